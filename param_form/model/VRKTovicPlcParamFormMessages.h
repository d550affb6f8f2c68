#pragma once
// The numbered messages that the parameter plug-in shows. Every number must
// be present in the installed catalogue "VRKMSG_ENG.XML"; the caption of
// every box is VRKMessageMessages::kCaption. The module description and
// option files report their loading failures with the description-file
// messages of VRKFileManagerMessages (6030 to 6032).

#include <array>

namespace VRKTovicPlcParamFormMessages {

// Module description "moduleinfo.xml".
inline constexpr int kDuplicateModuleCode = 8001;  // a module code is listed twice; the first entry is used

// The slot copy dialog.
inline constexpr int kCopyNoSource = 8002;  // no uploaded slot chosen
inline constexpr int kCopyNoTarget = 8003;  // no user slot chosen
inline constexpr int kCopyReplace = 8004;   // the user slot holds a module: replace it? (Yes/No/Cancel)
inline constexpr int kCopyDone = 8005;      // the copy is done

// The parameter image. 8010 and 8012 fill one value into their "%s".
inline constexpr int kImageTooLong = 8010;    // the image needs more bytes (%s) than a project keeps
inline constexpr int kImageDamaged = 8011;    // a stored image breaks its layout; the defaults are used
inline constexpr int kPatternTooLong = 8012;  // pattern %s is longer than 255 bytes

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kDuplicateModuleCode, kCopyNoSource, kCopyNoTarget, kCopyReplace, kCopyDone,
                                kImageTooLong, kImageDamaged, kPatternTooLong};

}  // namespace VRKTovicPlcParamFormMessages
