#pragma once
// The ladder editor window's draw modes (the armed tool; a cell tool's mode
// is the ladder code of the cell it draws) and the key flag its mouse
// handlers test.

namespace kv::diagram_tools {

constexpr int kEraseTool = 16;
constexpr int kLinkTool = 32;
constexpr int kAppBoxTool = 128;
constexpr int kUserFunctionTool = 2432;

// The mouse handlers' flag for a held Shift key (MK_SHIFT).
constexpr int kShiftKeyFlag = 0x0004;

}  // namespace kv::diagram_tools
