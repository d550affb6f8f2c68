// The line checks of a ladder line and the target checks of a block of
// cells (see PlacementRules.h).

#include "ladder_editor/model/PlacementRules.h"

#include <QSize>

#include <algorithm>
#include <vector>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"

namespace kv::ladder {

namespace {

using ladder_cells::kAnchorLeft;
using ladder_cells::kAnchorOutput;

// Columns and lines an item covers (at least one).
int PlacedCols(const CDiagramEntity* c) { return std::max(1, c->GetColCnt()); }
int PlacedLines(const CDiagramEntity* c) { return std::max(1, c->GetLineCnt()); }

}  // namespace

bool PlacementRules::IsOutputCode(int code) {
  return (code >= kLadderCoil && code <= kLadderCoilF) || (code >= kLadderAppCmd && code <= kLadderAppCmdLabel) ||
         code == kLadderSet || code == kLadderReset;
}

bool PlacementRules::IsPlainLine(const CDiagramEntity* cell) {
  return cell != nullptr && cell->GetLadderCode() == kLadderVHLine && cell->GetVLadderFlag() == 0;
}

const CVRKCurrentWorkArea* PlacementRules::RowRecord(int row) const {
  if (m_views == nullptr || row < 0 || row >= m_views->GetLineSize()) return nullptr;
  return m_views->GetAt(row);
}

int PlacementRules::LineOfRow(int row) const {
  const CVRKCurrentWorkArea* wa = RowRecord(row);
  return wa != nullptr ? wa->m_nLineNo : -1;
}

bool PlacementRules::InSelectionArea(int line) const {
  return m_settings.selStartLine >= 0 && line >= m_settings.selStartLine && line <= m_settings.selEndLine;
}

// ---- Positions ----

int PlacementRules::PlainColumn(const CVRKCurrentWorkArea* row, int viewCol) {
  return row->m_nFirstCol + viewCol - row->m_nLeadingMarker;
}

int PlacementRules::LadderColumnOf(const CVRKCurrentWorkArea* row, int viewCol) const {
  if (row == nullptr) return -1;
  const int w = m_settings.workAreaWidth;
  if (row->m_nOutStartCol >= 0 && row->m_nOutColCount > 0) {
    if (viewCol >= w) return row->m_nOutStartCol + row->m_nOutColCount + (viewCol - w);
    if (viewCol >= w - row->m_nOutColCount) return row->m_nOutStartCol;
  }
  return PlainColumn(row, viewCol);
}

// ---- Line checks ----

int PlacementRules::CheckNotInpuut(CDiagramEntity*, int line, int, int emptyAnswer) const {
  const CVRKLadderCmtLine* lineObj = m_container->GetCmtLine(line);
  if (lineObj == nullptr) return emptyAnswer == 1 ? 1 : 0;
  for (int c = 0; c < lineObj->GetSize(); ++c) {
    const CDiagramEntity* x = lineObj->GetCell(c);
    if (x != nullptr && !IsPlainLine(x)) return 0;
  }
  return 1;
}

int PlacementRules::CheckNotInpuut(int line, int column, CObArray* cells) const {
  if (cells == nullptr) return 1;
  for (CObject* o : *cells) {
    const int l = line + static_cast<CDiagramEntity*>(o)->GetLineOffsetNo();
    if (m_container->GetCmtLine(l) != nullptr && CheckNotInpuut(nullptr, l, column, 1) != 1) return 0;
  }
  return 1;
}

int PlacementRules::CheckOutLadderColEnd(int line, int, CObArray* cells) const {
  if (cells == nullptr) return 1;
  for (CObject* o : *cells) {
    const auto* cell = static_cast<CDiagramEntity*>(o);
    const CVRKLadderCmtLine* lineObj = m_container->GetCmtLine(line + cell->GetLineOffsetNo());
    if (lineObj == nullptr) continue;
    for (int c = PlacedCols(cell); c < lineObj->GetSize(); ++c) {
      const CDiagramEntity* x = lineObj->GetCell(c);
      if (x != nullptr && !IsPlainLine(x)) return 0;
    }
  }
  return 1;
}

int PlacementRules::CheckOutLadderColEnd(CDiagramEntity* cell, int line, int, int emptyAnswer) const {
  const CVRKLadderCmtLine* lineObj = m_container->GetCmtLine(line);
  if (lineObj == nullptr || cell == nullptr) return 1;
  for (int c = PlacedCols(cell); c < lineObj->GetSize(); ++c) {
    const CDiagramEntity* x = lineObj->GetCell(c);
    if (x == nullptr) return emptyAnswer == 1 ? 1 : 0;
    if (!IsPlainLine(x)) return 0;
  }
  return 1;
}

int PlacementRules::CheckDoubleLadder(int line) const { return CheckNotInpuut(nullptr, line, 0, 1); }

int PlacementRules::CheckSingleLadder(CDiagramEntity* cell, int line) const {
  const CVRKLadderCmtLine* lineObj = m_container->GetCmtLine(line);
  if (lineObj == nullptr || cell == nullptr) return 1;
  if (cell->GetStartPosFlag() == kAnchorOutput) {
    const CVRKCurrentWorkArea* wa = RowRecord(cell->GetWALineNo());
    if (wa != nullptr && (wa->m_nOutStartCol >= 0 || wa->m_nLeadingMarker != 0)) return 0;
    int after = 0;
    return lineObj->GetLadderLastIndexNormal(after) >= PlacedCols(cell) ? 1 : 0;
  }
  for (int c = 0; c < lineObj->GetSize(); ++c) {
    const CDiagramEntity* x = lineObj->GetCell(c);
    if (x == nullptr || x->GetHLadderFlag() != 0) continue;
    if ((cell->GetNotInputFlag() == 1 || x->GetNotInputFlag() == 1) && CheckDoubleLadder(line) != 1) return 0;
    if (x->GetNotOutputFlag() == 1 && cell->GetNotOutputFlag() == 1) return 0;
  }
  return 1;
}

int PlacementRules::CheckLadderOutputForExpand(int line, int n) const {
  const CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr) return 0;
  if (grid->IsRungComment(line)) return n;
  const CVRKLadderCmtLine* lineObj = grid->GetCmtLine(line);
  const CDiagramEntity* last = lineObj != nullptr ? lineObj->GetCell(lineObj->GetSize() - 1) : nullptr;
  int c = last != nullptr ? PlacedLines(last) : 1;
  for (int l = line + c; c < n; ++l, ++c) {
    const CVRKLadderCmtLine* next = grid->GetCmtLine(l);
    if (next == nullptr || grid->IsRungComment(l)) break;
    const CDiagramEntity* x = next->GetCell(next->GetSize() - 1);
    if (x != nullptr && x->GetLadderCode() != kLadderVHLine) break;
  }
  return std::max(0, n - c);
}

int PlacementRules::IsNullOfColObject(const CVRKLadderCmtLine* line) const {
  if (line == nullptr) return 1;
  for (int c = 0; c < line->GetSize(); ++c)
    if (line->GetCell(c) != nullptr) return 0;
  return 1;
}

int PlacementRules::IsOROnlyOfColObject(const CVRKLadderCmtLine* line) const {
  if (line == nullptr) return 0;
  for (int c = 0; c < line->GetSize(); ++c) {
    const CDiagramEntity* x = line->GetCell(c);
    if (x == nullptr) continue;
    if (x->GetLadderCode() != kLadderVHLine || x->GetVLadderFlag() != 1 || x->GetHLadderFlag() != 0) return 0;
  }
  return 1;
}

int PlacementRules::GetColCntOfNotNullObject(const CVRKLadderCmtLine* line, int kind) const {
  if (line == nullptr || kind == 1) return m_settings.workAreaWidth;
  return line->GetSize();
}

// ---- Target checks ----

int PlacementRules::CheckOverColSize(int, int line, CVRKSelectObjArray& array, int mode, int lineForm) const {
  // In overwrite mode the cells replace what stands at the target; the
  // per-record checks decide. In insert mode the block and the cells it
  // pushes right must fit into the grid's columns.
  if (m_settings.insertMode != 1) return 1;
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr) return 0;
  return grid->CheckOverColSize(*m_views, lineForm, line, line, array, 0, mode == 2 ? 1 : 0);
}

int PlacementRules::IsLadderBlockPositionOK(int col, int line, CVRKSelectObjArray& array, int mode,
                                            int missingLine) {
  m_notice = Notice::kNone;
  if (line < 0 || m_container == nullptr || m_views == nullptr) return 0;
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr) return 0;
  // Nothing goes after END: a program whose instructions follow it is not
  // what anyone meant. Only END itself may be moved down there.
  const int end = grid->GetEndLadderLineNo();
  const CVRKCurrentWorkArea* targetRow = RowRecord(line);
  if (end >= 0 && (targetRow == nullptr || targetRow->m_nLineNo > end)) {
    bool endMoves = false;
    for (int i = 0; i < array.GetSize() && !endMoves; ++i) {
      const CVRKSelectObj* r = array.GetRecord(i);
      endMoves = r != nullptr && r->m_kind == CVRKSelectObj::kCell && r->m_entity != nullptr &&
                 r->m_entity->GetOrgLineNo() == end;
    }
    if (!endMoves) return 0;
  }
  const int lineForm = m_settings.insertMode == 1 && m_settings.lineSelection == 1 ? 1 : 0;
  if (CheckOverColSize(col, line, array, mode, lineForm) != 1) return 0;
  if (IsLadderBlockPositionOK(array, mode) != 1) return 0;
  if (m_settings.insertMode == 1 && array.GetSize() > 0) {
    const CVRKCurrentWorkArea* wa = RowRecord(line);
    if (wa == nullptr) return 0;
    const int targetCol = wa->m_nOutStartCol >= 0 && col >= m_settings.workAreaWidth - wa->m_nOutColCount
                              ? wa->m_nOutStartCol
                              : PlainColumn(wa, col);
    int p = m_settings.lineSelection;
    return m_container->InsertLineCol(*m_views, nullptr, 1, 1, 0, m_settings.insertMode, wa->m_nLineNo, targetCol,
                                      array, p, mode == 1 ? 1 : 0) == 1
               ? 1
               : 0;
  }
  const int columns = grid->GetColumnCount();
  for (int i = 0; i < array.GetSize(); ++i) {
    const CVRKSelectObj* r = array.GetRecord(i);
    if (r == nullptr) continue;
    if (r->m_kind == CVRKSelectObj::kCell && r->m_entity != nullptr) {
      CDiagramEntity* c = r->m_entity;
      const CVRKCurrentWorkArea* wa = RowRecord(c->GetWALineNo());
      if (wa == nullptr) return 0;
      const int tLine = wa->m_nLineNo;
      const int tCol =
          c->GetStartPosFlag() == kAnchorOutput ? c->GetOrgColNo() : LadderColumnOf(wa, c->GetWAColNo());
      if (grid->IsEndLine(tLine) == 1) return 0;
      // A pasted cell never lands on a rung-comment line: the line would
      // hold a comment and cells at once.
      if (mode == 2 && grid->IsRungComment(tLine)) return 0;
      if (mode == 1 && grid->IsRungComment(tLine)) {
        if (!InSelectionArea(tLine)) {
          m_notice = Notice::kChangeNotPossible;
          return 0;
        }
      }
      if (mode == 1 && tLine == c->GetOrgLineNo() && tCol == c->GetOrgColNo()) continue;
      // A user-function call stands at the end of its line like an output.
      if (IsOutputCode(c->GetLadderCode()) || c->GetLadderCode() == kLadderUserFunction) {
        if (mode == 0 && c->GetNotInputFlag() == 1 && CheckNotInpuut(c, tLine, tCol, missingLine) != 1) return 0;
        if (c->GetStartPosFlag() == kAnchorOutput) {
          if (mode != 2 && (tCol < columns - PlacedCols(c) || tCol > columns - 1)) return 0;
        } else if (c->GetStartPosFlag() == kAnchorLeft && c->GetNotOutputFlag() == 1) {
          if (tCol != c->GetColOffsetNo()) return 0;
        }
      } else if (tCol >= columns - PlacedCols(c)) {
        return 0;
      }
    } else if (r->m_kind == CVRKSelectObj::kLineComment && mode == 1) {
      if (IsLineCommentPositionOK(r->m_entity) != 1) return 0;
    } else if (r->m_kind == CVRKSelectObj::kRungComment) {
      // A pasted rung comment needs a line of its own: an empty line (or
      // the END line, which moves down), never one holding cells.
      if (IsRungCommentPositionOK(r->m_cmtLine) != 1) {
        if (mode == 2) return 0;
        const int idx = m_container->GetViewLineInfoIndex(m_views);
        const int target = r->m_cmtLine != nullptr ? LineOfRow(r->m_cmtLine->GetWARungCommentLineNo(idx)) : -1;
        if (!InSelectionArea(target)) {
          if (mode == 1) m_notice = Notice::kChangeNotPossible;
          return 0;
        }
      }
    }
  }
  return 1;
}

int PlacementRules::IsLadderBlockPositionOK(CVRKSelectObjArray& array, int mode) const {
  CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  if (grid == nullptr) return 0;
  const QSize size = grid->GetCmtSize();
  const int columns = grid->GetColumnCount();
  const int maxLines = grid->GetMaxLineCount();
  (void)size;
  // A block of whole lines answers for the tall items at its target itself.
  const int lineBlock = LineBlockKeepsTallItems(array, mode);
  if (lineBlock == 0) return 0;
  int answer = 1;
  bool leftOutputSeen = false;
  bool firstRecord = true;
  for (int i = 0; i < array.GetSize(); ++i) {
    const CVRKSelectObj* r = array.GetRecord(i);
    if (r == nullptr || r->m_kind != CVRKSelectObj::kCell || r->m_entity == nullptr) continue;
    const CDiagramEntity* c = r->m_entity;
    if (c->GetWALineNo() < 0) return 0;
    if (firstRecord && c->GetWAColNo() >= m_settings.workAreaWidth) return 0;
    firstRecord = false;
    const CVRKCurrentWorkArea* wa = RowRecord(c->GetWALineNo());
    const int tLine = wa != nullptr ? wa->m_nLineNo : -1;
    const int tCol = c->GetStartPosFlag() == kAnchorOutput ? c->GetOrgColNo()
                     : wa != nullptr                       ? LadderColumnOf(wa, c->GetWAColNo())
                                                           : -1;
    if (c->GetWAOrgLineNo() < 0 || tLine < 0 || tCol < 0) return 0;
    const CVRKLadderCmtLine* lineObj = grid->GetCmtLine(tLine);
    if (lineObj == nullptr || lineObj->GetSize() == 0) return 0;
    const CDiagramEntity* at = lineObj->GetCell(tCol);
    const CDiagramEntity* last = lineObj->GetCell(lineObj->GetSize() - 1);
    if (c->GetStartPosFlag() == kAnchorOutput && lineBlock != 1) {
      // A tall item at the target may only be the record's own item. In
      // insert mode a record that lands on its own item's first line is
      // accepted at once: the item goes back where it stood, so its first
      // line is no obstacle.
      bool ownFirstLine = false;
      for (const CDiagramEntity* x : {at, last}) {
        if (x == nullptr || PlacedLines(x) < 2) continue;
        if (!IsOwnItem(array, x)) return 0;
        if (x->GetLineOffsetNo() == 0) ownFirstLine = true;
      }
      if (m_settings.insertMode == 1 && ownFirstLine) continue;
    }
    if (m_settings.insertMode == 1) {
      if (c->GetStartPosFlag() == kAnchorLeft) {
        const CDiagramEntity* firstSlot = lineObj->GetCell(0);
        if (firstSlot != nullptr && firstSlot->GetStartPosFlag() == kAnchorLeft) return 0;
        for (int k = tCol; k < tCol + PlacedCols(c); ++k) {
          const CDiagramEntity* x = lineObj->GetCell(k);
          if (x != nullptr && x->GetLadderCode() != kLadderVHLine) return 0;
        }
      }
      continue;
    }
    const int source = c->GetOrgLineNo();
    if (mode == 1 && source >= 0 && grid->IsRungComment(source)) return 0;
    if (source >= 0 && grid->IsEndLine(source) == 1) continue;
    // The source line's own user-function kind: 1 opens, 3 closes a region.
    if (const CVRKLadderCmtLine* from = source >= 0 ? grid->GetCmtLine(source) : nullptr) {
      const int uf = from->GetUserFuncKind();
      if (uf == 1 || uf == 3) return 0;
    }
    if ((tLine >= maxLines || tCol >= columns) && c->GetStartPosFlag() != kAnchorOutput) answer = 0;
    const int code = c->GetLadderCode();
    if (IsOutputCode(code) || code == kLadderUserFunction) {
      if (c->GetStartPosFlag() == kAnchorLeft) leftOutputSeen = true;
      continue;
    }
    if (tCol >= columns - PlacedCols(c) && !leftOutputSeen) return 0;
  }
  return answer;
}

bool PlacementRules::IsOwnItem(const CVRKSelectObjArray& array, const CDiagramEntity* piece) {
  if (piece == nullptr) return false;
  for (int j = 0; j < array.GetSize(); ++j) {
    const CVRKSelectObj* r = array.GetRecord(j);
    if (r != nullptr && r->m_entity == piece) return true;
  }
  return false;
}

int PlacementRules::LineBlockKeepsTallItems(const CVRKSelectObjArray& array, int mode) const {
  if (m_settings.lineSelection != 1 || m_container == nullptr) return 2;
  const CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr) return 2;
  const CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
  // The block's target line range and its cells.
  int first = -1;
  int last = -1;
  std::vector<const CObject*> blockCells;
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CVRKLineSelectObj* r = lines.GetRecord(i);
    if (r == nullptr || r->m_kind != 1 || r->m_lineNo < 0) continue;
    first = first < 0 ? r->m_lineNo : std::min(first, r->m_lineNo);
    last = std::max(last, r->m_lineNo);
    for (int k = 0; k < r->m_cells.GetSize(); ++k) blockCells.push_back(r->m_cells.GetAt(k));
  }
  if (first < 0) return 2;
  auto inBlock = [&blockCells](const CObject* x) {
    return std::find(blockCells.begin(), blockCells.end(), x) != blockCells.end();
  };
  // Cells being placed that are not the line block's (a cell entered while
  // lines stay selected) are no line form.
  for (int i = 0; i < array.GetSize(); ++i) {
    const CVRKSelectObj* r = array.GetRecord(i);
    if (r != nullptr && r->m_kind == CVRKSelectObj::kCell && r->m_entity != nullptr && !inBlock(r->m_entity))
      return 2;
  }
  // The piece of a tall item in the line's last slot; in a move the block's
  // own items leave their lines first and stand in no one's way.
  const int lastCol = grid->GetColumnCount() - 1;
  auto tallAt = [&](int line) -> const CDiagramEntity* {
    const CVRKLadderCmtLine* l = grid->GetCmtLine(line);
    const CDiagramEntity* x = l != nullptr && lastCol < l->GetSize() ? l->GetCell(lastCol) : nullptr;
    if (x == nullptr || PlacedLines(x) < 2) return nullptr;
    if (mode == 1 && inBlock(x)) return nullptr;
    return x;
  };
  // No item may run into the first target line from above: the block would
  // go in between (insert) or overwrite its lower part (overwrite).
  if (const CDiagramEntity* x = tallAt(first); x != nullptr && x->GetLineOffsetNo() != 0) return 0;
  // Inserted lines go in before the target line and push it down whole with
  // the items it starts, so a tall box right below the insertion point is
  // no obstacle. Overwritten lines replace the target lines: an item may
  // not go on below the last of them.
  if (m_settings.insertMode == 1) return 1;
  if (const CDiagramEntity* x = tallAt(last); x != nullptr && x->GetLineOffsetNo() != PlacedLines(x) - 1) return 0;
  return 1;
}

int PlacementRules::IsLineCommentPositionOK(CDiagramEntity* owner) const {
  if (owner == nullptr) return 0;
  if (owner->IsSelected() == 1) return 1;
  // The comment's own view position (the owner cell stays where it is).
  if (owner->GetWALineCommentColNo() < 0) return 0;
  const CVRKCurrentWorkArea* wa = RowRecord(owner->GetWALineCommentLineNo());
  if (wa == nullptr || wa->m_nOutStartCol < 0) return 0;
  const CDiagramEntity* out = m_container->GetDataCmt()->GetEntity(wa->m_nLineNo, wa->m_nOutStartCol);
  if (out == nullptr || out->GetStartPosFlag() != kAnchorOutput || out->GetLineOffsetNo() != 0) return 0;
  return out->GetLineComment().isEmpty() || m_settings.insertMode == 0 ? 1 : 0;
}

int PlacementRules::IsRungCommentPositionOK(CVRKLadderCmtLine* line) const {
  if (line == nullptr || m_container == nullptr) return 0;
  const int idx = m_container->GetViewLineInfoIndex(m_views);
  if (line->GetRungCommentColNo() != 0) return 0;
  const int row = line->GetWARungCommentLineNo(idx);
  if (row < 0 || line->GetWARungCommentOrgLineNo(idx) < 0) return 0;
  const int target = LineOfRow(row);
  const CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const CVRKLadderCmtLine* targetLine = grid != nullptr ? grid->GetCmtLine(target) : nullptr;
  if (targetLine == nullptr) return 0;
  int isComment = 0;
  return targetLine->IsNull(isComment) == 1 || grid->IsEndLine(target) == 1 ? 1 : 0;
}

}  // namespace kv::ladder
