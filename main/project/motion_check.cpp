#include "main/project/motion_check.h"

#include <algorithm>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

namespace kv {

int TypeHasMotion(int typeCode) {
  return (typeCode >= 'A' && typeCode <= 'D') || typeCode == 'a' || typeCode == 'b' ? 1 : 0;
}

int FindMotionInstruction(const CVRKLadderCmtManager* grid, QString& found) {
  if (grid == nullptr) return 0;
  // The last line holding a cell; with none this is the line count, which
  // the bound below keeps inside the grid.
  const int last = std::min(grid->GetLastCmtIndex(), grid->GetSize() - 1);
  for (int line = 0; line <= last; ++line) {
    const CVRKLadderCmtLine* cells = grid->GetCmtLine(line);
    if (cells == nullptr) continue;
    int isComment = 0;
    if (cells->IsNull(isComment) != 0) continue;
    for (int col = 0; col < cells->GetSize(); ++col) {
      const CDiagramEntity* cell = cells->GetCell(col);
      if (cell == nullptr) continue;
      const QString text = cell->GetCmdString();
      if (text.contains(QLatin1String("MT"))) {
        found = text;
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace kv
