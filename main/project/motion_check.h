#pragma once
// Motion instructions and the controller types that run them.
//
// Types whose letter is 'A' to 'D', 'a' or 'b' have motion control; a
// program for any other type must hold no cell whose instruction text
// contains "MT". Used by the change of PLC type and before a download.

#include <QString>

class CVRKLadderCmtManager;

namespace kv {

// 1 when the controller type (its type code, a letter) runs motion
// instructions.
int TypeHasMotion(int typeCode);

// Searches the ladder grid, line 0 to its last cell line, for the first
// cell whose instruction text contains "MT": 1 and that text in `found`,
// or 0 when there is none (also for a null or empty grid).
int FindMotionInstruction(const CVRKLadderCmtManager* grid, QString& found);

}  // namespace kv
