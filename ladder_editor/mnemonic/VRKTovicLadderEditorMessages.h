#pragma once
// The numbered messages that the ladder-editor library shows. Every number
// must be present in the installed catalogue "VRKMSG_ENG.XML"; the caption of
// every box is VRKMessageMessages::kCaption.

#include <array>

namespace VRKTovicLadderEditorMessages {

// Selection in the ladder editor.
inline constexpr int kSelectionIntoEnd = 7201;  // a band from ordinary lines reached the END line

// Line editing and erasing.
inline constexpr int kDeleteUserFunctions = 7300;  // Yes/No/Cancel: delete the user-defined function blocks too?
inline constexpr int kRangeCutsBox = 7303;         // the line range cuts an instruction box of several lines
inline constexpr int kLineInsideBox = 7304;        // lines cannot go inside an instruction box of several lines
inline constexpr int kNoRoomForLine = 7306;        // the program reaches the grid's last line: no line can go in
inline constexpr std::array kLineEdit{kDeleteUserFunctions, kRangeCutsBox, kLineInsideBox, kNoRoomForLine};

// Moving, copying and pasting in the ladder editor.
inline constexpr int kCopyCutsBox = 7305;  // the line range to copy cuts an instruction box of several lines
inline constexpr std::array kMoves{kCopyCutsBox};

// Edits written into the running controller.
inline constexpr int kOnlineEditConfirm = 7536;  // Yes/No/Cancel: write the change while the PLC runs?

// Instruction-list editing.
inline constexpr int kRangeNotFound = 7560;  // typed instructions cannot join a rung here; nothing changes
inline constexpr int kEnteredBeforeEnd = 7565;  // typed over or after END: it went in before END
inline constexpr int kSecondEnd = 7566;         // END typed into a program that already ends with END
inline constexpr int kEndKept = 7567;           // END among the rows to delete stays

// Upload of a program from the controller.
inline constexpr int kUploadLineCommentTooLong = 7532;  // a line comment longer than 64 bytes
inline constexpr int kUploadNoRungForComment = 7533;    // no rung to place a rung comment at
inline constexpr int kUploadBadLabel = 7534;            // a label operand flag or number is wrong
inline constexpr int kUploadLabelNameMissing = 7535;    // the text ends where a label name belongs
inline constexpr int kInstructionNotDrawable = 7561;    // an instruction kept in an error rung

// User functions and their library files.
inline constexpr int kNotAUserFunction = 7522;  // the name is a label or subroutine, not a user function
inline constexpr int kLibraryLoadFailed = 7524;  // the library file could not be read
inline constexpr int kNotALibraryFile = 7537;    // the file is no user-function library

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kSelectionIntoEnd, kOnlineEditConfirm, kRangeNotFound, kEnteredBeforeEnd, kSecondEnd, kEndKept, kUploadLineCommentTooLong, kUploadNoRungForComment, kUploadBadLabel,
                                 kUploadLabelNameMissing, kInstructionNotDrawable, kNotAUserFunction, kLibraryLoadFailed, kNotALibraryFile};

// The cell property dialogs (device input, application instructions).
inline constexpr int kBasicInstructionInBox = 7514;      // a contact or coil instruction typed into a box
inline constexpr int kManyUseRegistered = 7515;          // the instruction is a frequently used one now
inline constexpr int kManyUseDeleteConfirm = 7516;       // Yes/No/Cancel: delete the selected one?
inline constexpr int kManyUseDeleted = 7517;             // the selected one was deleted
inline constexpr int kManyUseDeleteAllConfirm = 7518;    // Yes/No/Cancel: delete them all?
inline constexpr int kManyUseAllDeleted = 7519;          // all were deleted
inline constexpr int kDeviceNotForInstruction = 7520;    // the catalogue refused the contact or coil, giving no reason
inline constexpr int kManyUseListEmpty = 7538;           // nothing to delete
inline constexpr int kManyUseNoSelection = 7539;         // no instruction selected to delete
inline constexpr int kInstructionEmpty = 7540;           // OK with an empty instruction edit
inline constexpr int kHelpNoViewer = 7541;               // the help document could not be opened
inline constexpr int kHelpMissing = 7542;                // the help document is not installed
inline constexpr std::array kCellPropertyDialogs{
    kBasicInstructionInBox, kManyUseRegistered,  kManyUseDeleteConfirm, kManyUseDeleted,    kManyUseDeleteAllConfirm,
    kManyUseAllDeleted,     kDeviceNotForInstruction, kManyUseListEmpty, kManyUseNoSelection, kInstructionEmpty,
    kHelpNoViewer,          kHelpMissing};

// The user-function dialogs (registration, function list).
inline constexpr int kPointerInFunction = 7505;    // a selected cell uses a pointer or an index register
inline constexpr int kLibraryExists = 7506;        // Yes/No/Cancel: replace the existing library file?
inline constexpr int kNoOperand = 7507;            // operand count 0 or less
inline constexpr int kOperandNotChosen = 7508;     // an operand without a device
inline constexpr int kOperandChosenTwice = 7509;   // one device chosen for two operands
inline constexpr int kNoVirtualDevice = 7510;      // the virtual area has no room for a device
inline constexpr int kFunctionNameLength = 7511;   // the name is not 3 to 14 characters long
inline constexpr int kFunctionNameFirst = 7512;    // the name does not begin with a letter
inline constexpr int kFunctionNameChars = 7513;    // the name holds a character other than letters, digits, "_"
inline constexpr int kNoLibraryFolder = 7523;      // the LIB folder is missing
inline constexpr int kLibraryNotWritten = 7590;    // the library file %s cannot be written
inline constexpr std::array kUserFunctionDialogs{kPointerInFunction, kLibraryExists,      kNoOperand,
                                                 kOperandNotChosen,  kOperandChosenTwice, kNoVirtualDevice,
                                                 kFunctionNameLength, kFunctionNameFirst, kFunctionNameChars,
                                                 kNoLibraryFolder,   kLibraryNotWritten};

// Cell input and modification in the ladder editor.
inline constexpr int kRungCommentNotHere = 7200;        // no rung comment may be entered above this line
inline constexpr int kLineBeyondProgram = 7250;         // the cursor line lies beyond the grid or below END
inline constexpr int kInstructionInCommentArea = 7251;  // a tool armed in the comment area
inline constexpr int kOutsideLadder = 7252;             // the cursor column lies beyond the comment area
inline constexpr int kNoInstructionArmed = 7253;        // Enter or a click without a tool
inline constexpr int kCannotPlace = 7254;               // the new cells cannot stand there
inline constexpr int kChangedDoesNotFit = 7255;         // the changed cells do not fit in place of the old one
inline constexpr int kChangeNotPossible = 7302;         // the change is not possible here
inline constexpr std::array kCellInput{kRungCommentNotHere, kLineBeyondProgram, kInstructionInCommentArea,
                                       kOutsideLadder,      kNoInstructionArmed, kCannotPlace,
                                       kChangedDoesNotFit,  kChangeNotPossible};

// Editing in the instruction-list editor.
inline constexpr int kEnterWithExtendedBlock = 7010;  // an instruction typed while several rows are selected
inline constexpr int kPasteWithoutTarget = 7020;      // paste without a row to paste at
inline constexpr std::array kNmemonicEditing{kEnterWithExtendedBlock, kPasteWithoutTarget};

// Online display and debugging in the ladder editor.
inline constexpr int kStepNotShown = 7120;  // follows an instruction name: the step's cells cannot be shown
inline constexpr std::array kOnlineDebug{kStepNotShown};

// Find, find step and replace.
inline constexpr int kFindDeviceUnknown = 7041;        // the text names no device of the kind asked
inline constexpr int kFindTextEmpty = 7042;            // the find text is empty
inline constexpr int kReplaceTextEmpty = 7043;         // the replacement text is empty
inline constexpr int kFindConstantBad = 7044;          // the find text is not a number
inline constexpr int kReplaceConstantBad = 7045;       // the replacement text is not a number
inline constexpr int kFindStepNotFound = 7501;         // no block holds the step
inline constexpr int kChangeAllDone = 7502;            // Change All ended after at least one replacement
inline constexpr int kChangeAllRefused = 7503;         // Yes/No/Cancel: a replacement was refused
inline constexpr int kReplaceSearchAgain = 7504;       // Yes/No: nothing more found; again from the top?
inline constexpr std::array kFindReplace{kFindDeviceUnknown, kFindTextEmpty,    kReplaceTextEmpty,
                                         kFindConstantBad,   kReplaceConstantBad, kFindStepNotFound,
                                         kChangeAllDone,     kChangeAllRefused,  kReplaceSearchAgain};

// The ladder editor's find step, replacement, user-function registration
// and the timer/counter set-value dialogs.
inline constexpr int kStepNotFound = 7121;                // no instruction holds the step
inline constexpr int kNothingToRegister = 7400;           // no cells selected to register
inline constexpr int kRegistrationNotCompleted = 7401;    // the registration dialog ended without OK
inline constexpr int kReplacedInstructionInvalid = 7527;  // format: the rewritten text, then the replacement
inline constexpr int kTcDeviceUnknown = 11004;            // the text names no word device
inline constexpr int kTcValuesNotWritten = 11005;         // Yes/No/Cancel after "Change"
inline constexpr std::array kLadderCommands{kStepNotFound,       kNothingToRegister, kRegistrationNotCompleted,
                                            kReplacedInstructionInvalid, kTcDeviceUnknown, kTcValuesNotWritten};

}  // namespace VRKTovicLadderEditorMessages
