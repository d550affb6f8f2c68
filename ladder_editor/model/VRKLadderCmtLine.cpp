/*
 * Answers where the contact part, the wire and the output box of a ladder line begin and end, and
 * moves and renumbers lines in the model array. The column searches mostly scan from the right
 * end, because the output box stands there and the wire leads to it. GetOutLadderIndex is the base
 * test: it looks at the last slot alone, and GetLadderLastIndex and GetVLineLadderLastIndex build
 * on its answer. A result of -1 means no such column. Deleting the array deletes its lines, and
 * each line deletes its cells, so whatever takes a cell or line over must first clear its slot.
 */
#include "ladder_editor/model/VRKLadderCmtLine.h"

#include <algorithm>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"

namespace {

using kv::ladder_cells::kLinkCode;
using kv::ladder_cells::kAnchorLeft;
using kv::ladder_cells::kAnchorOutput;
using kv::ladder_cells::IsLinkCell;
using kv::ladder_cells::IsOutput;

// The horizontal flag is not looked at, so a link with horizontal flag 0 passes too.
bool IsLinkWithoutVLink(const CDiagramEntity* c) { return IsLinkCell(c) && c->GetVLadderFlag() == 0; }

}  // namespace

// ---------------------------------------------------------------- line

CVRKLadderCmtLine::~CVRKLadderCmtLine() {
  for (CObject* cell : *this) delete cell;
  RemoveAll();
}

CDiagramEntity* CVRKLadderCmtLine::GetCell(int col) const { return static_cast<CDiagramEntity*>(GetAt(col)); }

CVRKLadderCmtLine* CVRKLadderCmtLine::Clone(CDiagramEntityContainer*, CVRKLadderCmtViewManager*) {
  auto* line = new CVRKLadderCmtLine;
  CopyTo(line);
  return line;
}

// A null target or the line itself is left alone. The user function pointer is shared with the
// target, not duplicated.
void CVRKLadderCmtLine::CopyTo(CVRKLadderCmtLine* target) const {
  if (target == nullptr || target == this) return;
  target->m_nRungCommentLineNo = m_nRungCommentLineNo;
  target->m_nRungCommentColNo = m_nRungCommentColNo;
  target->m_nRungCommentOrgLineNo = m_nRungCommentOrgLineNo;
  target->m_nRungCommentOrgColNo = m_nRungCommentOrgColNo;
  for (int v = 0; v < kViewCount; ++v) {
    target->SetWARungCommentLineNo(v, GetWARungCommentLineNo(v));
    target->SetWARungCommentColNo(v, GetWARungCommentColNo(v));
    target->SetWARungCommentOrgLineNo(v, GetWARungCommentOrgLineNo(v));
    target->SetWARungCommentOrgColNo(v, GetWARungCommentOrgColNo(v));
    target->SetWALineNo(v, GetWALineNo(v));
    target->SetWALineCount(v, GetWALineCount(v));
  }
  target->SetLineKind(m_nLineKind);
  target->m_strRungComment = m_strRungComment;
  target->m_nUserFuncKind = m_nUserFuncKind;
  target->m_pUserFunc = m_pUserFunc;
}

int CVRKLadderCmtLine::IsNull(int& isComment) const {
  if (m_nLineKind == 1) {
    isComment = 1;
    return 1;
  }
  isComment = 0;
  for (CObject* cell : *this) {
    if (cell != nullptr) return 0;
  }
  return 1;
}

// 1 means the line has content, the opposite of IsNull, except that both give 1 for a rung-comment
// line.
int CVRKLadderCmtLine::IsNothing() const {
  if (m_nLineKind == 1) return 1;
  for (CObject* cell : *this) {
    if (cell != nullptr) return 1;
  }
  return 0;
}

int CVRKLadderCmtLine::IsLadderNull() const {
  if (m_nLineKind == 1) return 1;
  for (int i = 0; i < GetSize(); ++i) {
    const CDiagramEntity* c = GetCell(i);
    if (c != nullptr && !IsLinkCell(c)) return 0;
  }
  return 1;
}

int CVRKLadderCmtLine::IsVLadderFlag() const {
  for (int i = 0; i < GetSize(); ++i) {
    const CDiagramEntity* c = GetCell(i);
    if (c == nullptr) continue;
    if (c->GetVLadderFlag() == 1) return 1;
    // A box of 3 lines has offsets 0, 1 and 2: its top cell does not count, the two below do,
    // since they hang on the line above.
    if (c->GetLineCnt() > 1 && c->GetLineOffsetNo() != 0) return 1;
  }
  return 0;
}

int CVRKLadderCmtLine::IsCurrentLineOutLaddert() const {
  for (int i = 0; i < GetSize(); ++i) {
    if (IsOutput(GetCell(i))) return 1;
  }
  return 0;
}

// Starts one column left of col, but not below 0. When col - 1 is past the last slot nothing is
// checked and the result is 1.
int CVRKLadderCmtLine::IsOutStream(int col) const {
  for (int i = std::max(col - 1, 0); i < GetSize(); ++i) {
    const CDiagramEntity* c = GetCell(i);
    if (!IsLinkCell(c) && !IsOutput(c)) return 0;
  }
  return 1;
}

int CVRKLadderCmtLine::GetOutLadderIndex(int& colCount) const {
  int start = -1;
  GetOutLadderIndex(colCount, start);
  return start;
}

CDiagramEntity* CVRKLadderCmtLine::GetOutLadderIndex(int& colCount, int& startCol) const {
  CDiagramEntity* last = GetCell(GetSize() - 1);
  if (!IsOutput(last)) {
    colCount = 0;
    startCol = -1;
    return nullptr;
  }
  colCount = last->GetColCnt();
  // The box fills the last columns, so with 10 slots and a box of 3 columns it starts at 7.
  startCol = GetSize() - colCount;
  return last;
}

int CVRKLadderCmtLine::GetLadderLastCol() const {
  for (int i = GetSize() - 1; i >= 0; --i) {
    const CDiagramEntity* c = GetCell(i);
    if (c != nullptr && !IsOutput(c) && !IsLinkWithoutVLink(c)) return i;
  }
  return -1;
}

// Unlike GetLadderLastCol, an output cell ends this search. With 10 slots and the last such cell
// at column 7, after is 2.
int CVRKLadderCmtLine::GetLadderLastIndexNormal(int& after) const {
  for (int i = GetSize() - 1; i >= 0; --i) {
    const CDiagramEntity* c = GetCell(i);
    if (c != nullptr && !IsLinkWithoutVLink(c)) {
      after = GetSize() - i - 1;
      return i;
    }
  }
  after = GetSize() - 1;
  return -1;
}

// multiLineOut is only ever set to 1, never cleared, so the caller must set it to 0 first.
int CVRKLadderCmtLine::GetLadderLastIndex(int width, int& multiLineOut) const {
  int outCols = 0;
  const bool hasOut = GetOutLadderIndex(outCols) >= 0;
  if (!hasOut) {
    bool emptySeen = false;
    for (int i = GetSize() - 1; i >= 0; --i) {
      const CDiagramEntity* c = GetCell(i);
      if (c == nullptr) {
        emptySeen = true;
        continue;
      }
      if (IsOutput(c)) return width - 1;
      if (!IsLinkWithoutVLink(c)) return i;
      // A plain link counts as the end only when an empty slot lies to its right; links that run
      // unbroken to the line end are skipped.
      if (emptySeen) return i;
    }
    return -1;
  }
  for (int i = GetSize() - 1; i >= 0; --i) {
    const CDiagramEntity* c = GetCell(i);
    // With an output present, an empty slot breaks the wire, and its own column is the result.
    if (c == nullptr) return i;
    if (IsLinkWithoutVLink(c)) continue;
    if (IsOutput(c)) {
      if (c->GetLineCnt() >= 2) multiLineOut = 1;
      continue;
    }
    return i;
  }
  return -1;
}

int CVRKLadderCmtLine::GetVLineLadderLastIndex(const CVRKLadderCmtLine* upper, int width) const {
  if (upper == nullptr) return -1;
  int upperOutCols = 0;
  const int upperOut = upper->GetOutLadderIndex(upperOutCols);
  int multi = 0;
  const int upperLast = upper->GetLadderLastIndex(width, multi);
  int found = -1;
  for (int i = GetSize() - 1; i >= 0; --i) {
    const CDiagramEntity* c = GetCell(i);
    if (c == nullptr) continue;
    // When the upper output box spans several lines, a cell at or left of the upper contact end
    // also counts, even without a vertical flag.
    if (c->GetVLadderFlag() == 1 || (multi == 1 && i <= upperLast)) {
      found = i;
      break;
    }
  }
  if (found < 0) return -1;
  if (upperOut < 0 || upperLast >= found) return found;
  int ownOutCols = 0;
  GetOutLadderIndex(ownOutCols);
  // With width 10, found 6 and an own box of 6 columns, 5 < 6 holds; an upper box of 2 columns
  // then gives candidate 7, which wins over 6.
  if (width - found + 1 < ownOutCols) {
    const int candidate = width - upperOutCols - 1;
    return candidate > found ? candidate : found;
  }
  return found;
}

// Counts one of two things, chosen by the last slot. Contact, empty, empty gives 2 trailing empty
// slots; contact, link, link, one output cell gives 3 columns of wire and output.
int CVRKLadderCmtLine::GetLadderStreamCount() const {
  const int size = GetSize();
  if (size == 0) return 0;
  int n = 0;
  if (GetCell(size - 1) == nullptr) {
    for (int i = size - 1; i >= 0 && GetCell(i) == nullptr; --i) ++n;
    return n;
  }
  for (int i = size - 1; i >= 0; --i) {
    const CDiagramEntity* c = GetCell(i);
    if (!IsOutput(c) && !IsLinkWithoutVLink(c)) break;
    ++n;
  }
  return n;
}

// Counts records, not boxes, and takes kCell records only, whereas the paste queries below also
// accept kViewCell.
int CVRKLadderCmtLine::GetOutLadderCount(CVRKLadderCmtViewManager*, CVRKSelectObjArray& selection) const {
  int n = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const CVRKSelectObj* r = selection.GetRecord(i);
    if (r != nullptr && r->m_kind == CVRKSelectObj::kCell && IsOutput(r->m_entity)) ++n;
  }
  return n;
}

namespace {

// Selection order decides when several cells match the view row and anchor.
CDiagramEntity* FirstAnchored(CVRKSelectObjArray& selection, int viewRow, int anchor) {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const CVRKSelectObj* r = selection.GetRecord(i);
    if (r == nullptr || r->m_entity == nullptr) continue;
    if (r->m_kind != CVRKSelectObj::kCell && r->m_kind != CVRKSelectObj::kViewCell) continue;
    if (r->m_entity->GetWALineNo() == viewRow && r->m_entity->GetStartPosFlag() == anchor) return r->m_entity;
  }
  return nullptr;
}

}  // namespace

CDiagramEntity* CVRKLadderCmtLine::GetOutLadderInPasteLadder(CVRKSelectObjArray& selection, int viewRow) const {
  return FirstAnchored(selection, viewRow, kAnchorOutput);
}

CDiagramEntity* CVRKLadderCmtLine::GetLeftLadderInPasteLadder(CVRKSelectObjArray& selection, int viewRow) const {
  return FirstAnchored(selection, viewRow, kAnchorLeft);
}

CVRKSelectObj* CVRKLadderCmtLine::GetDeletedEntity(CVRKSelectObjArray& selection, CDiagramEntity* cell) const {
  for (int i = 0; i < selection.GetSize(); ++i) {
    CVRKSelectObj* r = selection.GetRecord(i);
    if (r == nullptr || r->m_entity != cell) continue;
    if (r->m_kind != CVRKSelectObj::kCell && r->m_kind != CVRKSelectObj::kViewCell) continue;
    // Returning at once keeps the loop from running on over shifted indexes; a second record of
    // the same cell stays in the array.
    selection.RemoveAt(i);
    return r;
  }
  return nullptr;
}

int CVRKLadderCmtLine::GetStartFlag(int count, CObArray* rowArrays, CVRKCurrentWorkArea*, int, int index) const {
  if (rowArrays == nullptr) return -1;
  for (int a = 0; a < count; ++a) {
    const CObArray& rows = rowArrays[a];
    // Arrays too short for the index are skipped, so they cannot turn the result into 0.
    if (rows.GetSize() <= index) continue;
    const auto* row = dynamic_cast<const CVRKCurrentWorkArea*>(rows.GetAt(index));
    if (row != nullptr && row->m_nCutComplete == 0) return 0;
  }
  return -2;
}

int CVRKLadderCmtLine::GetEndPos(int hasOut, int col, int outCols, int width) const {
  // Each further row adds width - 2 columns; narrower rows never reach on.
  if (width <= 2) return -1;
  const int out = hasOut == 1 ? outCols : 0;
  int end = width - out - 1;
  // For width 10 without output and col 20, end goes 9, 15, 23 and 23 is returned. At width 2 the
  // formula would stay at -1 and the loop would never end, hence the guard above.
  for (int k = 1; end < col; ++k) end = width * (k + 1) - 2 * k - out - 3;
  return end;
}

// ---------------------------------------------------------------- lines

CVRKLadderCmt::~CVRKLadderCmt() {
  for (CObject* line : *this) delete line;
  RemoveAll();
}

void CVRKLadderCmt::ChangeIndex(int to, int from) {
  if (to == from || from < 0 || from >= GetSize() || to < 0 || to > GetSize()) return;
  CObject* line = GetAt(from);
  if (to > from) {
    // Inserting first keeps from valid, because the new slot lies behind it.
    InsertAt(to, line);
    RemoveAt(from);
  } else {
    RemoveAt(from);
    InsertAt(to, line);
  }
}

// Pointers are collected first, since the slots shift during the move. Only the moved lines get
// new numbers; lines that shift to make room keep theirs.
void CVRKLadderCmt::ChangeIndex(int to, int from, int count) {
  if (to == from || count <= 0 || from < 0 || from + count > GetSize() || to < 0 || to > GetSize()) return;
  // A block moved down into itself has nowhere to go.
  if (to > from && to < from + count) return;
  std::vector<CObject*> moved;
  for (int j = 0; j < count; ++j) moved.push_back(GetAt(from + j));
  if (to < from) {
    RemoveAt(from, count);
    for (int j = 0; j < count; ++j) {
      InsertAt(to + j, moved[static_cast<std::size_t>(j)]);
      UpdateLineNo(static_cast<CVRKLadderCmtLine*>(moved[static_cast<std::size_t>(j)]), to + j);
    }
    return;
  }
  for (int j = 0; j < count; ++j) InsertAt(to + j, moved[static_cast<std::size_t>(j)]);
  RemoveAt(from, count);
  // The moved lines now stand at to - count + j; their cells say so.
  for (int j = 0; j < count; ++j) {
    // Removing the old block in front pulls the copies up by count: 2 lines moved from 1 to 5 end
    // at 3 and 4. Numbering therefore waits until after the removal.
    UpdateLineNo(static_cast<CVRKLadderCmtLine*>(moved[static_cast<std::size_t>(j)]), to + j - count);
  }
}

// The original positions are overwritten along with the current ones, so the former place is lost.
// The per-view rows are not touched.
void CVRKLadderCmt::UpdateLineNo(CVRKLadderCmtLine* line, int n) {
  if (line == nullptr) return;
  if (line->GetLineKind() == 1) {
    line->SetRungCommentLineNo(n);
    line->SetRungCommentOrgLineNo(n);
    line->SetRungCommentColNo(0);
    line->SetRungCommentOrgColNo(0);
    return;
  }
  for (int i = 0; i < line->GetSize(); ++i) {
    CDiagramEntity* c = line->GetCell(i);
    if (c == nullptr) continue;
    c->SetLineNo(n);
    c->SetOrgLineNo(n);
    c->SetLineCommentLineNo(n);
    c->SetOrgLineCommentLineNo(n);
  }
}

// ---------------------------------------------------------------- view row

CVRKCurrentWorkArea::~CVRKCurrentWorkArea() {
  for (CObject* object : m_fillCells) {
    auto* record = static_cast<CVRKSelectObj*>(object);
    if (record == nullptr) continue;
    // The cell is reached through its record, so it must be deleted first.
    delete record->m_entity;
    delete record;
  }
  m_fillCells.RemoveAll();
  m_fillColumns.clear();
}
