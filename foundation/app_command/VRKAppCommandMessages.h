#pragma once
// The numbered messages that the instruction catalogue's library shows. Every
// number must be present in the installed catalogue "VRKMSG_ENG.XML"; the
// caption of every box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKAppCommandMessages {

// Draw-table file of the instruction-box layout.
inline constexpr int kLayoutRecordSize = 1002;  // a record has the wrong size; the file is not written
inline constexpr int kLayoutNotOpened = 1010;   // the file cannot be opened or read
inline constexpr int kLayoutNotCreated = 1011;  // the file cannot be created or written

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kLayoutRecordSize, kLayoutNotOpened, kLayoutNotCreated};

}  // namespace VRKAppCommandMessages
