// The container's link cells and the lines of user-function regions.

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderInstructionList.h"
#include "ladder_editor/model/VRKDelLineInfo.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"

namespace {
constexpr int kLinkCell = 32;

bool OpensOrClosesRegion(const CVRKLadderCmtLine* line) {
  return line != nullptr && (line->GetUserFuncKind() == 1 || line->GetUserFuncKind() == 3);
}
}  // namespace

int CVRKLadderEntityContainer::CheckVHLineEnable(int line, int, int other, int, int flag) const {
  const int onFlag = flag != 0 ? 1 : 0;
  const CVRKLadderCmtManager* grid = m_pGrid.get();
  if (grid == nullptr) return 0;
  auto isEnd = [grid](int l) { return grid->IsEndLine(l) == 1; };
  const CVRKLadderCmtLine* here = grid->GetCmtLine(line);
  // A line that does not exist yet passes this test, since SetVHLine creates it later.
  if (here != nullptr && (here->GetLineKind() == 1 || isEnd(line) || OpensOrClosesRegion(here))) return 0;
  if (line == 0) return onFlag;
  if (other == line) return 1;
  if (other < line) {
    const CVRKLadderCmtLine* that = grid->GetCmtLine(other);
    if (that != nullptr) {
      if (that->GetLineKind() == 1) return 0;
      if (isEnd(other) || OpensOrClosesRegion(that)) return onFlag;
    }
    return 1;
  }
  const CVRKLadderCmtLine* above = grid->GetCmtLine(line - 1);
  if (above == nullptr) return 1;
  if (above->GetLineKind() == 1) return 0;
  if (isEnd(line - 1) || OpensOrClosesRegion(above)) return onFlag;
  return 1;
}

int CVRKLadderEntityContainer::SetVHLine(int, int line, int col, int c, int d, int direction, int set) {
  if (CheckVHLineEnable(line, col, c, d, direction) == 0) return 0;
  // The last column takes no link: with ten columns, 0 to 8 are accepted.
  if (!m_pGrid || col < 0 || col >= GetColSize() - 1) return 0;
  if (line < 0 || m_pGrid->AddLineObArray(line) == 0 || m_pGrid->GetCmtLine(line) == nullptr) return 0;
  const int flag = set != 0 ? 1 : 0;
  CDiagramEntity* cell = m_pGrid->GetEntity(line, col);
  if (cell != nullptr) {
    if (direction == 1) {
      // Only a link cell takes the horizontal flag. Any other cell stays as it is, and the call
      // still answers 1.
      if (cell->GetLadderCode() == kLinkCell) cell->SetHLadderFlag(flag);
    } else {
      cell->SetVLadderFlag(flag);
    }
    // A link with neither direction left has no use. Its code 32 is not one of the two that DelCmt
    // spares, so the object is deleted along with its slot.
    if (cell->GetLadderCode() == kLinkCell && cell->GetVLadderFlag() == 0 && cell->GetHLadderFlag() == 0) {
      DelCmt(line, col);
    }
    return 1;
  }
  // Clearing a link in an empty slot creates nothing and still counts as success.
  if (flag == 1) {
    auto* link = new CVRKLadderEntityVHLine;
    link->SetParent(this);
    link->SetFirstCellFlag(1);
    SetAtCmt(link, line, col);
    link->SetLineNo(line);
    link->SetColNo(col);
    if (direction == 1) {
      link->SetHLadderFlag(1);
    } else {
      link->SetVLadderFlag(1);
    }
  }
  return 1;
}

int CVRKLadderEntityContainer::GetUserFunctionBlock(CVRKSelectObjArray& selection, CObArray& cells) const {
  if (!m_pGrid) return 0;
  int appended = 0;
  int lastLine = -1;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const CVRKSelectObj* r = selection.GetRecord(i);
    if (r == nullptr || r->m_kind != CVRKSelectObj::kCell || r->m_entity == nullptr) continue;
    const int line = r->m_entity->GetLineNo();
    if (appended > 0 && line == lastLine) continue;
    if (!OpensOrClosesRegion(m_pGrid->GetCmtLine(line))) continue;
    cells.Add(r->m_entity);
    lastLine = line;
    ++appended;
  }
  return appended;
}

// Answers 1 when the line is not listed yet and may be added, 0 when a record for it exists.
int CVRKLadderEntityContainer::CheckDelLine(CObArray& infos, CVRKLadderCmtLine* line) {
  for (int i = 0; i < infos.GetSize(); ++i) {
    const auto* info = dynamic_cast<const CVRKDelLineInfo*>(infos.GetAt(i));
    if (info != nullptr && info->m_pLine == line) return 0;
  }
  return 1;
}

// Deletes the line only if its delete flag is set, which GetUserFunctionBlock does while
// recording.
void CVRKLadderEntityContainer::DelUserFunctionBlock(CVRKLadderCmtViewManager&, int line, int) {
  CVRKLadderCmtLine* l = GetCmtLine(line);
  if (l == nullptr || l->GetDelFlag() == 0) return;
  // Cleared before the deletion, because the line object must not be used after it.
  l->SetDelFlag(0);
  if (DelLineOnly(line) != 1) return;
  if (m_pNMManager) {
    // DelLineOnly has changed the grid alone, so the list drops the block and then updates its
    // line numbers here.
    m_pNMManager->BX_DeleteBlockFromLineNo(line);
    m_pNMManager->BX_UpdateLineNo(line, 1, 0);
  }
}
