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

// All numbers above, for checking them against the installed catalogue.
inline constexpr std::array kAll{kDuplicateModuleCode};

}  // namespace VRKTovicPlcParamFormMessages
