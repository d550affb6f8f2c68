#pragma once
// The numbered messages that the message library itself uses. Every number
// must be present in the installed catalogue "VRKMSG_ENG.XML".

#include <array>

namespace VRKMessageMessages {

// The caption of every numbered message box of the system.
inline constexpr int kCaption = 100;
// An online action whose question or dialog was up while the connection
// to the controller ended: nothing goes to the controller.
inline constexpr int kNotConnected = 101;

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kCaption, kNotConnected};

}  // namespace VRKMessageMessages
