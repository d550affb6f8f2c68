// The grid's read-only questions: rung bounds, vertical links, the
// neighbours of a cell and the output cells of a line.

#include <algorithm>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

namespace {

using kv::ladder_cells::kLinkCode;
using kv::ladder_cells::IsLinkCell;
using kv::ladder_cells::IsOutput;

// A null line and a line of kind 1 are both turned away here, so callers can pass on the result of
// GetCmtLine without a check of their own.
bool IsLadderLine(const CVRKLadderCmtLine* l) { return l != nullptr && l->GetLineKind() != 1; }
// A cell of a box of several lines that is not on the box's bottom line.
bool IsUpperBoxCell(const CDiagramEntity* c) {
  return c->GetLineCnt() > 1 && c->GetLineOffsetNo() != c->GetLineCnt() - 1;
}
// The lower lines of a box of code 128 or 2432 count as joined to the line above even without a
// vertical flag. The searches for a vertical line therefore accept such a cell as well as a
// flagged one.
bool IsLowerBoxCell(const CDiagramEntity* c) {
  const int code = c->GetLadderCode();
  return (code == 128 || code == 2432) && c->GetLineOffsetNo() != 0;
}

}  // namespace

// ---------------------------------------------------------------- rungs

int CVRKLadderCmtManager::GetStartBlockLineNo(int line) const {
  if (line > GetSize() || line < 0) return -1;
  int n = line;
  while (const CVRKLadderCmtLine* l = GetCmtLine(n)) {
    if (l->GetLineKind() == 1) break;
    int out = 0;
    if (IsORLadderPrev(l, n, out, 0) == 0 || n < 1) break;
    --n;
  }
  return n;
}

int CVRKLadderCmtManager::GetEndBlockLineNo(int line) const {
  if (line > GetSize() || line < 0) return -1;
  // A rung-comment line is a block of its own: a link on the line below it
  // does not join the rung there to it.
  if (const CVRKLadderCmtLine* l = GetCmtLine(line); l != nullptr && l->GetLineKind() == 1) return line;
  int n = line + 1;
  while (IsLadderLine(GetCmtLine(n)) && IsORLadder(GetCmtLine(n), n, 0) == 1) ++n;
  return n - 1;
}

int CVRKLadderCmtManager::GetStartBlockLineNoForAnything(int line) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line);
  if (l == nullptr) return -1;
  for (int c = 0; c < l->GetSize(); ++c) {
    if (l->GetCell(c) != nullptr) return 1;
  }
  return -1;
}

// Both ends are included. A missing line counts as empty, and so does a range with from above to,
// which skips the loop and gives 1.
int CVRKLadderCmtManager::IsLadderBlockNull(int from, int to) const {
  for (int l = from; l <= to; ++l) {
    const CVRKLadderCmtLine* line = GetCmtLine(l);
    int isComment = 0;
    if (line != nullptr && line->IsNull(isComment) != 1) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- vertical links

int CVRKLadderCmtManager::IsORLadder(const CVRKLadderCmtLine* line, int, int fromCol) const {
  // A line is joined upward by a cell with the vertical flag or by an output cell on a lower line
  // of its box. Either one from fromCol onward is enough, and empty columns are passed. The line
  // number plays no part here.
  if (!IsLadderLine(line)) return 0;
  for (int c = std::max(fromCol, 0); c < line->GetSize(); ++c) {
    const CDiagramEntity* cell = line->GetCell(c);
    if (cell == nullptr) continue;
    if (cell->GetVLadderFlag() == 1) return 1;
    if (IsOutput(cell) && cell->GetLineOffsetNo() != 0) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::IsORLadder(int line, int fromCol) const {
  if (line > GetSize()) return 0;
  return IsORLadder(GetCmtLine(line), line, fromCol);
}

int CVRKLadderCmtManager::IsORLadderPrev(const CVRKLadderCmtLine* line, int lineNo, int& out, int fromCol) const {
  if (!IsLadderLine(line)) return 0;
  out = lineNo;
  for (int c = std::max(fromCol, 0); c < line->GetSize(); ++c) {
    const CDiagramEntity* cell = line->GetCell(c);
    if (cell == nullptr) continue;
    // The first flagged cell settles the answer: the link holds if the line above exists and is
    // not empty. Later cells are not looked at, even when this one gives 0. A lower line of an
    // output box needs no such check of the line above.
    if (cell->GetVLadderFlag() == 1) {
      const CVRKLadderCmtLine* above = GetCmtLine(lineNo - 1);
      int isComment = 0;
      return above != nullptr && above->IsNull(isComment) != 1 ? 1 : 0;
    }
    if (IsOutput(cell) && cell->GetLineOffsetNo() != 0) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::IsORLadderNext(const CVRKLadderCmtLine* line, int lineNo, int& out, int fromCol) const {
  if (!IsLadderLine(line)) return 0;
  for (int c = std::max(fromCol, 0); c < line->GetSize(); ++c) {
    const CDiagramEntity* cell = line->GetCell(c);
    if (cell == nullptr) continue;
    // The first flagged cell decides, by comparing it with the cell of the same column one line
    // down. A missing line below or a flag there gives 1 with out at 0; otherwise the result is 0
    // with out at 1. On the other paths out is left as it was, so the caller should set it
    // beforehand.
    if (cell->GetVLadderFlag() == 1) {
      const CVRKLadderCmtLine* below = GetCmtLine(lineNo + 1);
      if (below == nullptr) {
        out = 0;
        return 1;
      }
      const CDiagramEntity* under = below->GetCell(c);
      if (under != nullptr && under->GetVLadderFlag() == 1) {
        out = 0;
        return 1;
      }
      out = 1;
      return 0;
    }
    if (IsOutput(cell) && cell->GetLineOffsetNo() != 0) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::IsCurrentVLineFlag(const CVRKLadderCmtLine* line, int col) const {
  if (!IsLadderLine(line)) return 0;
  const CDiagramEntity* cell = line->GetCell(col);
  return cell != nullptr && cell->GetVLadderFlag() == 1 ? 1 : 0;
}

int CVRKLadderCmtManager::IsNextCurrentVLineFlag(int line, int col) const {
  return IsCurrentVLineFlag(GetCmtLine(line + 1), col);
}

int CVRKLadderCmtManager::IsVLineOnthisLine(int line, int col) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line, col);
  if (l == nullptr || l->GetLineKind() == 1) return 0;
  for (int c = col; c < l->GetSize(); ++c) {
    const CDiagramEntity* cell = l->GetCell(c);
    // An empty column ends the search, because nothing beyond it is connected to the starting
    // column. Plain links are walked through, while a vertical flag or a cell that is not a link
    // answers 1.
    if (cell == nullptr) return 0;
    if (cell->GetVLadderFlag() == 1) return 1;
    if (!IsLinkCell(cell)) return 1;
    if (GetOutLadder(line, c) == 99) return 0;
  }
  return 0;
}

int CVRKLadderCmtManager::GetVLinePositonLeft(const CVRKLadderCmtLine* line, int col) const {
  if (!IsLadderLine(line)) return -1;
  // The start is cut to the last column, so a col past the end is allowed. An empty column breaks
  // the search with -1. GetVLineStartPositonLeft differs there: with a flag at column 2, a gap at
  // 4 and a start at 6, this method gives -1 and that one gives 2.
  for (int c = std::min(col, line->GetSize() - 1); c >= 0; --c) {
    const CDiagramEntity* cell = line->GetCell(c);
    if (cell == nullptr) return -1;
    if (cell->GetVLadderFlag() == 1 || IsLowerBoxCell(cell)) return c;
  }
  return -1;
}

int CVRKLadderCmtManager::GetVLinePositonLeft(int line, int col) const {
  if (line > GetSize()) return -1;
  return GetVLinePositonLeft(GetCmtLine(line), col);
}

int CVRKLadderCmtManager::GetVLinePositonRight(const CVRKLadderCmtLine* line, int col) const {
  if (!IsLadderLine(line)) return -1;
  // Mirror of the search to the left: a negative col starts at column 0, and a gap before the
  // vertical line gives -1.
  for (int c = std::max(col, 0); c < line->GetSize(); ++c) {
    const CDiagramEntity* cell = line->GetCell(c);
    if (cell == nullptr) return -1;
    if (cell->GetVLadderFlag() == 1 || IsLowerBoxCell(cell)) return c;
  }
  return -1;
}

int CVRKLadderCmtManager::GetVLinePositonRight(int line, int col) const {
  if (line > GetSize()) return -1;
  return GetVLinePositonRight(GetCmtLine(line), col);
}

int CVRKLadderCmtManager::GetVLineStartPositonLeft(const CVRKLadderCmtLine* line, int col) const {
  if (!IsLadderLine(line)) return -1;
  for (int c = std::min(col, line->GetSize() - 1); c >= 0; --c) {
    const CDiagramEntity* cell = line->GetCell(c);
    // Gaps are passed here, and a ladder line without any vertical line to the left gives 0, its
    // left end, rather than -1. The value -1 is left for a line that cannot be searched.
    if (cell == nullptr) continue;
    if (cell->GetVLadderFlag() == 1 || IsLowerBoxCell(cell)) return c;
  }
  return 0;
}

int CVRKLadderCmtManager::GetVLineStartPositonLeft(int line, int col) const {
  if (line > GetSize()) return -1;
  return GetVLineStartPositonLeft(GetCmtLine(line), col);
}

int CVRKLadderCmtManager::IsBlockRectLeftOK(int top, int bottom, int col) const {
  if (top == bottom) return 1;
  for (int l = bottom; l >= top + 1; --l) {
    if (IsCurrentVLineFlag(GetCmtLine(l), col) == 0) return 0;
  }
  return 1;
}

int CVRKLadderCmtManager::IsBlockRectRightOK(int top, int bottom, int col, int minCol) const {
  for (int l = bottom; l >= top + 1; --l) {
    if (IsCurrentVLineFlag(GetCmtLine(l), col) == 0) return 0;
  }
  // Besides the vertical side, the top line must have a cell in each column from minCol to col,
  // and at least one of them must lack the horizontal flag. A stretch made up wholly of flagged
  // cells gives 0, as does one with a gap.
  const CVRKLadderCmtLine* t = GetCmtLine(top);
  if (t == nullptr || col < minCol || col >= t->GetSize() || minCol < 0) return 0;
  bool notThrough = false;
  for (int c = col; c >= minCol; --c) {
    const CDiagramEntity* cell = t->GetCell(c);
    if (cell == nullptr) return 0;
    if (cell->GetHLadderFlag() != 1) notThrough = true;
  }
  return notThrough ? 1 : 0;
}

// ---------------------------------------------------------------- neighbours

CDiagramEntity* CVRKLadderCmtManager::GetLeftEntity(int line, int col, int follow) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line, col);
  if (l == nullptr || l->GetLineKind() == 1) return nullptr;
  // Here col is the cell just left of a boundary: this method starts at col itself and
  // GetRightEntity at col + 1. Without follow, one cell is looked at, and a link with no
  // horizontal flag counts as no neighbour.
  if (follow != 1) {
    CDiagramEntity* cell = l->GetCell(col);
    return cell == nullptr || (IsLinkCell(cell) && cell->GetHLadderFlag() == 0) ? nullptr : cell;
  }
  // Following runs through links that carry the horizontal flag until it meets a cell that is not
  // a link. A gap or a link without the flag breaks the connection.
  for (int c = col; c >= 0; --c) {
    CDiagramEntity* cell = l->GetCell(c);
    if (cell == nullptr) return nullptr;
    if (!IsLinkCell(cell)) return cell;
    if (cell->GetHLadderFlag() != 1) return nullptr;
  }
  return nullptr;
}

CDiagramEntity* CVRKLadderCmtManager::GetRightEntity(int line, int col, int follow) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line, col);
  if (l == nullptr || l->GetLineKind() == 1) return nullptr;
  if (follow != 1) {
    CDiagramEntity* cell = l->GetCell(col + 1);
    return cell == nullptr || (IsLinkCell(cell) && cell->GetHLadderFlag() == 0) ? nullptr : cell;
  }
  for (int c = col + 1; c < l->GetSize(); ++c) {
    CDiagramEntity* cell = l->GetCell(c);
    if (cell == nullptr) return nullptr;
    if (!IsLinkCell(cell)) return cell;
    if (cell->GetHLadderFlag() != 1) return nullptr;
  }
  return nullptr;
}

CDiagramEntity* CVRKLadderCmtManager::GetRightEntityForFirstLadder(int line, int col) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line);
  if (l == nullptr) return nullptr;
  for (int c = col + 1; c < l->GetSize(); ++c) {
    CDiagramEntity* cell = l->GetCell(c);
    if (cell == nullptr) return nullptr;
    if (IsLinkCell(cell)) {
      if (cell->GetHLadderFlag() != 1) return nullptr;
      continue;
    }
    if (IsUpperBoxCell(cell)) return nullptr;
    if (cell->GetColCnt() < 2) return cell;
    // A cell several columns wide is answered by its last column: one found at column 3 with a
    // width of 2 gives the cell at column 4. This relies on c being the first column of that cell.
    // Upper lines of a box of several lines were already refused above.
    return l->GetCell(c + cell->GetColCnt() - 1);
  }
  return nullptr;
}

CDiagramEntity* CVRKLadderCmtManager::GetUpEntity(int line, int col, int needV) const {
  const CVRKLadderCmtLine* above = GetCmtLine(line - 1);
  if (above == nullptr || above->GetLineKind() == 1) return nullptr;
  CDiagramEntity* cell = above->GetCell(col);
  if (cell == nullptr) return nullptr;
  // With needV at 1 the cell above must carry the vertical flag itself; the flag of the cell at
  // line is not consulted.
  if (needV == 1 && cell->GetVLadderFlag() != 1) return nullptr;
  return cell;
}

CDiagramEntity* CVRKLadderCmtManager::GetDownEntity(int line, int col, int) const {
  CDiagramEntity* cell = GetEntity(line + 1, col);
  // The cell below holds the flag for the link up to this line, so a cell there without the flag
  // is treated as not connected.
  return cell != nullptr && cell->GetVLadderFlag() == 1 ? cell : nullptr;
}

// ---------------------------------------------------------------- output cells

int CVRKLadderCmtManager::CheckOutLadder(int line, int col) const {
  if (col != m_nColCount - 1) return 0;
  const CDiagramEntity* cell = GetEntity(line, col);
  return cell != nullptr && !IsLinkCell(cell) ? 1 : 0;
}

int CVRKLadderCmtManager::GetOutLadder(int line, int col) const {
  const CDiagramEntity* cell = GetEntity(line, col);
  if (cell == nullptr) return 0;
  // The value 99 covers output cells and also any cell of a box that is above its bottom line,
  // whether or not it is an output. Other cells give 1 and an empty place 0.
  if (IsUpperBoxCell(cell) || IsOutput(cell)) return 99;
  return 1;
}

int CVRKLadderCmtManager::GetAppCmdLastPoint(int line, int col) const {
  const CDiagramEntity* cell = GetEntity(line, col);
  if (cell == nullptr) return 0;
  if (!IsOutput(cell)) return 1;
  // An output that covers several cells gives 99 at its bottom right corner alone. With 2 lines
  // and 3 columns that is line offset 1 and column offset 2; its other five cells give 0, the same
  // as an empty place.
  const bool last =
      cell->GetLineOffsetNo() == cell->GetLineCnt() - 1 && cell->GetColOffsetNo() == cell->GetColCnt() - 1;
  return last ? 99 : 0;
}

int CVRKLadderCmtManager::GetOutLadderEx(int line, int col) const {
  const CDiagramEntity* cell = GetEntity(line, col);
  if (cell == nullptr) return 0;
  return IsOutput(cell) ? GetAppCmdLastPoint(line, col) : 1;
}

int CVRKLadderCmtManager::CheckOutLadderForLineComment(int line, int from, int to) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line);
  if (l == nullptr) return -1;
  // The column to is not included. The answer is the column of the first match, or -1.
  for (int c = std::max(from, 0); c < to && c < l->GetSize(); ++c) {
    const CDiagramEntity* cell = l->GetCell(c);
    if (cell == nullptr) continue;
    switch (cell->GetLadderCode()) {
      case 112:
      case 113:
      case 114:
      case 258:
      case 259: return c;
      case 128:
      case 2432:
        // A cell of code 128 or 2432 is reported at the top left corner of its box, so its other
        // lines and columns are not taken for further outputs.
        if (cell->GetLineOffsetNo() == 0 && cell->GetColOffsetNo() == 0) return c;
        break;
      default: break;
    }
  }
  return -1;
}

int CVRKLadderCmtManager::CheckOutLadderSingle(CVRKSelectObjArray& selection, int line,
                                               const CVRKLadderCmtLine* lineObj) const {
  if (lineObj == nullptr) return 1;
  const CDiagramEntity* last = lineObj->GetCell(lineObj->GetSize() - 1);
  if (last == nullptr) return 1;
  // A line may hold one output. The one already in its last cell is counted first, then each
  // selected output on that line, so a second one gives 0. The first-cell flag keeps an output of
  // several cells from being counted once per cell.
  bool hasOutput = IsOutput(last);
  for (int i = 0; i < selection.GetSize(); ++i) {
    const CVRKSelectObj* r = selection.GetRecord(i);
    if (r == nullptr || r->m_kind != CVRKSelectObj::kCell || r->m_entity == nullptr) continue;
    const CDiagramEntity* cell = r->m_entity;
    if (cell->GetLineNo() != line || cell->GetFirstCellFlag() != 1 || !IsOutput(cell)) continue;
    if (hasOutput) return 0;
    hasOutput = true;
  }
  return 1;
}

int CVRKLadderCmtManager::IsOutLadderMultiLine(const CVRKLadderCmtLine* line) const {
  if (line == nullptr) return 1;
  const CDiagramEntity* last = line->GetCell(line->GetSize() - 1);
  if (last == nullptr) return 1;
  // The result is 0 when the last cell spans several lines and 1 otherwise, which includes a
  // missing line and an empty last column.
  return last->GetLineCnt() > 1 ? 0 : 1;
}

CDiagramEntity* CVRKLadderCmtManager::GetOutLadderInPasteLadder(CVRKSelectObjArray& selection, int viewRow) const {
  // The line object is made just to reach the line's own method; the search works on the selection
  // and the row passed in, not on a line of this grid. The next two methods do the same.
  const CVRKLadderCmtLine scratch;
  return scratch.GetOutLadderInPasteLadder(selection, viewRow);
}

CDiagramEntity* CVRKLadderCmtManager::GetLeftLadderInPasteLadder(CVRKSelectObjArray& selection,
                                                                 int viewRow) const {
  const CVRKLadderCmtLine scratch;
  return scratch.GetLeftLadderInPasteLadder(selection, viewRow);
}

CVRKSelectObj* CVRKLadderCmtManager::GetDeletedEntity(CVRKSelectObjArray& selection, CDiagramEntity* cell) const {
  const CVRKLadderCmtLine scratch;
  return scratch.GetDeletedEntity(selection, cell);
}
