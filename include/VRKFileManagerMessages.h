#pragma once
// The numbered messages that the project-file library shows. Every number
// must be present in the installed catalogue "VRKMSG_ENG.XML"; the caption of
// every box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKFileManagerMessages {

// Controller list "VRKLIST.XML".
inline constexpr int kListReaderNotCreated = 6020;  // the XML reader cannot be made
inline constexpr int kListNotLoaded = 6021;         // the file cannot be read or parsed
inline constexpr int kListEmpty = 6022;             // the document has no line

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kListReaderNotCreated, kListNotLoaded, kListEmpty};

}  // namespace VRKFileManagerMessages
