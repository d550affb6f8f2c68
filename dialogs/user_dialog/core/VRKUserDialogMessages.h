#pragma once
// The numbered messages that the settings library shows. Every number must
// be present in the installed catalogue "VRKMSG_ENG.XML"; the caption of
// every box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKUserDialogMessages {

inline constexpr int kChangePLCConfirm = 12001;  // change the controller type? (Yes/No/Cancel)

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kChangePLCConfirm};

}  // namespace VRKUserDialogMessages
