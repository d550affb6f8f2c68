#pragma once
// The settings library VRKUserDialog, loaded by its file name for one
// command and freed after it. Each entry point runs one modal dialog with no
// owner and returns 1 for OK (confirmation), else 0. Look them up by name:
//
//   kv::PluginLibrary library(QStringLiteral("VRKUserDialog.dll"));
//   auto setup = library.entryPoint<UserDLG_ComportSetupFn>("UserDLG_ComportSetup");
//   if (setup != nullptr && setup(seriesCode) == 1) ...

#include <cstdint>

class CVRKToolOption;

// "Communication Options": the controller series code (0 when none).
using UserDLG_ComportSetupFn = int (*)(int seriesCode);
// "Checking Program Options".
using UserDLG_ExamOptionSetupFn = int (*)();
// "Color Settings": the shared editor colours, changed in place.
using UserDLG_ColorSetupFn = int (*)(CVRKToolOption* toolOption);
// "External Program Connection".
using UserDLG_RegistProgramFn = int (*)();
// "Change PLC type"; the argument is not used.
using UserDLG_ChangePLCFn = int (*)(std::uint32_t unused);

inline constexpr const char* kUserDialogLibrary = "VRKUserDialog.dll";
