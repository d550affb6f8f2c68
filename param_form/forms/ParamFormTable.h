#pragma once
// The forms the parameter plug-in hands out, by index: 0 COMMON, 1
// EXTENSION, 2 MOTION, 3 the high-speed counter form, then a null entry.
// A form not built yet has a null entry.

#include "VRKTovicPlcParamForm.h"

namespace kv {

inline constexpr int kParamFormTableSize = 5;

// The factory at the index; null outside the table.
ParamFormFactory ParamFormTableEntry(int index);

}  // namespace kv
