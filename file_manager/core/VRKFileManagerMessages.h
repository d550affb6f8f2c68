#pragma once
// The numbered messages that the project-file library shows. Every number
// must be present in the installed catalogue "VRKMSG_ENG.XML"; the caption of
// every box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKFileManagerMessages {

// Project files and their dialogs.
inline constexpr int kFileNotFound = 6000;      // open dialog: no file at the chosen path
inline constexpr int kFileExists = 6003;        // save dialog: replace the file "%s"? (Yes, No, Cancel)
inline constexpr int kFileNotWritten = 6004;    // the project file cannot be created or written
inline constexpr int kFileNotRead = 6005;       // the project file cannot be opened or read
inline constexpr int kNoControllerPath = 6011;  // new-project dialog: no description path for the choice

// Controller list "VRKLIST.XML".
inline constexpr int kListReaderNotCreated = 6020;  // the XML reader cannot be made
inline constexpr int kListNotLoaded = 6021;         // the file cannot be read or parsed
inline constexpr int kListEmpty = 6022;             // the document has no line

// Controller description files "deviceinfo.xml", "appcmd.xml", "spdevices.xml".
inline constexpr int kDescriptionReaderNotCreated = 6030;  // the XML reader cannot be made
inline constexpr int kDescriptionNotLoaded = 6031;         // the file cannot be read or parsed
inline constexpr int kDescriptionEmpty = 6032;             // the document has no line

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kFileNotFound,         kFileExists,       kFileNotWritten,
                                 kFileNotRead,          kNoControllerPath, kListReaderNotCreated,
                                 kListNotLoaded,        kListEmpty,        kDescriptionReaderNotCreated,
                                 kDescriptionNotLoaded, kDescriptionEmpty};

}  // namespace VRKFileManagerMessages
