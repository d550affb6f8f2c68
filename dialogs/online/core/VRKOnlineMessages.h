#pragma once
// The numbered messages that the online library shows. Every number must be
// present in the installed catalogue "VRKMSG_ENG.XML"; the caption of every
// box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKOnlineMessages {

// Password dialog.
inline constexpr int kPasswordNotRead = 5000;    // Change or Delete before the PLC's code arrived
inline constexpr int kPasswordVerify = 5002;     // new password and verification differ
inline constexpr int kPasswordSet = 5003;        // the PLC accepted the new password
inline constexpr int kPasswordFailed = 5004;     // the PLC did not accept a change or deletion
inline constexpr int kPasswordDeleted = 5005;    // the PLC deleted its password

// Compare dialog.
inline constexpr int kStepRange = 5010;  // the last step is less than the first

// Deletion dialogs.
inline constexpr int kDataDeleted = 5020;
inline constexpr int kDeleteNotConfirmed = 5021;  // the PLC did not acknowledge a deletion
inline constexpr int kProgramDeleted = 5030;

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kPasswordNotRead, kPasswordVerify, kPasswordSet,        kPasswordFailed,
                                 kPasswordDeleted, kStepRange,      kDataDeleted,        kDeleteNotConfirmed,
                                 kProgramDeleted};

}  // namespace VRKOnlineMessages
