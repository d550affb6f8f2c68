#pragma once
// The numbered messages that the main program shows. Every number must be
// present in the installed catalogue "VRKMSG_ENG.XML"; the caption of every
// box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKKelvarionMessages {

// Projects.
inline constexpr int kParamLibraryNotLoaded =
    9143;  // the parameter library cannot be loaded or lacks an entry point

// Open projects.
inline constexpr int kProjectNotOpen = 9030;        // a project to close is not open
inline constexpr int kSaveModifiedProject = 9031;   // "%s": the project name; Yes, No, Cancel

// The project file.
inline constexpr int kProjectFileOpenFailed = 9010;  // the file cannot be opened
inline constexpr int kProjectFileDamaged = 9011;     // the file is damaged
inline constexpr int kProjectFileNoTemp = 9020;      // no temporary file for a save
inline constexpr int kProjectFileWriteFailed = 9021; // writing the file failed
inline constexpr int kProjectFileBadMagic = 9144;    // not a project file

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kParamLibraryNotLoaded, kProjectFileOpenFailed,
                                 kProjectFileDamaged,    kProjectFileNoTemp,
                                 kProjectFileWriteFailed, kProjectFileBadMagic,
                                 kProjectNotOpen,        kSaveModifiedProject};

}  // namespace VRKKelvarionMessages
