#pragma once
// The numbered messages that the main program shows. Every number must be
// present in the installed catalogue "VRKMSG_ENG.XML"; the caption of every
// box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKKelvarionMessages {

// Projects.
inline constexpr int kParamLibraryNotLoaded =
    9143;  // the parameter library cannot be loaded or lacks an entry point

// Parameter window.
inline constexpr int kParamWindowLibraryNotLoaded = 9145;  // the PLC type's parameter library cannot be loaded
inline constexpr int kParamFormValueInvalid = 9146;        // a value on the tab shown is not valid

// Open projects.
inline constexpr int kProjectNotOpen = 9030;        // a project to close is not open
inline constexpr int kSaveModifiedProject = 9031;   // "%s": the project name; Yes, No, Cancel

// Project commands.
inline constexpr int kRecentProjectMissing = 9071;  // the recent-project entry's file is gone
inline constexpr int kNewProjectRefused = 9120;     // the workspace refused a new project
inline constexpr int kOpenProjectRefused = 9121;    // the workspace refused an opened project
inline constexpr int kTooManyProjects = 9149;       // five projects are open
inline constexpr int kNoActiveProject = 9151;       // change of PLC type without an active project
inline constexpr int kMakeLoadedActive = 9163;      // Yes, No, Cancel: the loaded project becomes active
inline constexpr int kChangeTypeFailed = 9166;      // the new type's description cannot be read
inline constexpr int kMotionInstructionUsed = 9168; // "%s": the instruction text

// Workspace tree.
inline constexpr int kSameProjectOpen = 9147;  // a loaded project's name is shown already

// Writing and reading programs.
inline constexpr int kProgramCheckFailed = 9159;    // the check before a download found errors
inline constexpr int kUploadProjectNotMade = 9160;  // no project for an uploaded program
inline constexpr int kUploadNotRead = 9161;         // the uploaded texts cannot be parsed
inline constexpr int kMotionDataNotBuilt = 9167;    // the parameter window made no motion data

// Program window.
inline constexpr int kOptimizationDone = 9148;  // after Program Optimization

// Monitoring and debugging.
inline constexpr int kMonitorChecksumDiffers = 9155;  // monitoring not started: the programs differ
inline constexpr int kDebugChecksumDiffers = 9156;    // debug mode not started: the programs differ

// Monitoring window.
inline constexpr int kDeleteMonitorDevices = 9152;  // Yes, No, Cancel: delete the selected monitoring devices

// Variable window.
inline constexpr int kDeleteVariables = 9154;  // Yes, No, Cancel: delete the selected devices' names and comments

// The project file.
inline constexpr int kProjectFileOpenFailed = 9010;  // the file cannot be opened
inline constexpr int kProjectFileDamaged = 9011;     // the file is damaged
inline constexpr int kProjectFilePartsDisagree = 9012;  // its ladder and instruction list disagree
inline constexpr int kProjectFileNoTemp = 9020;      // no temporary file for a save
inline constexpr int kProjectFileWriteFailed = 9021; // writing the file failed
inline constexpr int kProjectFileBadMagic = 9144;    // not a project file

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kParamLibraryNotLoaded, kParamWindowLibraryNotLoaded, kParamFormValueInvalid, kProjectFileOpenFailed,
                                 kProjectFileDamaged,    kProjectFilePartsDisagree, kProjectFileNoTemp,
                                 kProjectFileWriteFailed, kProjectFileBadMagic,
                                 kProjectNotOpen,        kSaveModifiedProject,
                                 kRecentProjectMissing,  kNewProjectRefused,
                                 kDeleteMonitorDevices,  // monitoring window
                                 kOpenProjectRefused,    kTooManyProjects,
                                 kNoActiveProject,       kMakeLoadedActive,
                                 kChangeTypeFailed,      kMotionInstructionUsed,
                                 kSameProjectOpen,       kOptimizationDone,      kMonitorChecksumDiffers,
                                 kDebugChecksumDiffers,  kProgramCheckFailed,    kUploadProjectNotMade,
                                 kUploadNotRead,         kMotionDataNotBuilt,
                                 kDeleteVariables};

}  // namespace VRKKelvarionMessages
