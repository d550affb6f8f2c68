// Free columns of a ladder line and repair of its wire: what an insertion
// can take from a line so that the line keeps its columns, and the links
// that join cells to the output (or follow a left-anchored box) after cells
// leave or arrive.

#include <algorithm>
#include <functional>
#include <vector>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

using kv::ladder_cells::kLinkCode;
using kv::ladder_cells::kAnchorLeft;
using kv::ladder_cells::kAnchorOutput;
using kv::ladder_cells::IsLinkCell;
using kv::ladder_cells::IsPlainHLink;
using kv::ladder_cells::IsOutput;

// A link with a horizontal wire.
bool IsHLink(const CDiagramEntity* c) { return IsLinkCell(c) && c->GetHLadderFlag() == 1; }
// Accepts null, so the line walks can test an empty slot without a separate check.
bool IsLeft(const CDiagramEntity* c) { return c != nullptr && c->GetStartPosFlag() == kAnchorLeft; }
// The first cell of a box (or a one-column cell).
bool IsBoxStart(const CDiagramEntity* c) { return c->GetColOffsetNo() == 0 || c->GetFirstCellFlag() == 1; }
// A missing line or an empty slot counts as having no vertical link. The flag is tested on
// whatever cell is there, not just on links.
bool HasVLink(const CVRKLadderCmtLine* line, int col) {
  const CDiagramEntity* c = line != nullptr ? line->GetCell(col) : nullptr;
  return c != nullptr && c->GetVLadderFlag() == 1;
}

// Makes a one-column piece of horizontal wire with no vertical part. Its column is left for the
// caller, which also takes the pointer and normally puts it straight into a line slot.
CDiagramEntity* NewLink(int lineNo) {
  auto* link = new CVRKLadderEntityVHLine;
  link->SetFirstCellFlag(1);
  link->SetHLadderFlag(1);
  link->SetVLadderFlag(0);
  link->SetLineNo(lineNo);
  link->SetOrgLineNo(lineNo);
  link->SetLineOffsetNo(0);
  link->SetColOffsetNo(0);
  return link;
}

// A new link for the slot, placed in the view.
CDiagramEntity* NewPlacedLink(int lineNo, int col, int waLine, int waCol) {
  CDiagramEntity* link = NewLink(lineNo);
  link->SetColNo(col);
  link->SetOrgColNo(col);
  link->SetWALineNo(waLine);
  link->SetWAOrgLineNo(waLine);
  // The repair walks lower waCol by one per column and can pass the left edge of the view:
  // starting at 1, the third column gives -1, which is stored as 0.
  link->SetWAColNo(std::max(waCol, 0));
  link->SetWAOrgColNo(std::max(waCol, 0));
  return link;
}

// Frees the column numbers but only forgets the cells, because those still belong to the line or
// have been dealt with by the caller.
void ClearColumns(CObArray& cols, CObArray& cells) {
  for (CObject* o : cols) delete o;
  cols.RemoveAll();
  cells.RemoveAll();
}

// The scan behind the counting forms. plainOnly: only a link without
// vertical flag is free. top: the first column scanned; emptyExcept: the
// column whose empty slot never counts; reservedPos: pos with reserved > 0.
int CountFree(const CVRKLadderCmtLine& line, bool plainOnly, int top, int bottom, int emptyExcept, int reservedPos,
              int& pos, int need, int stopAtBlock, int reserved) {
  // Stays -1 when the range is empty, for example when the line has no slots.
  pos = -1;
  int count = 0;
  // Runs from right to left and does not stop at need: with need 2 and four free wires in a row it
  // returns 4.
  for (int c = std::min(top, line.GetSize() - 1); c >= std::max(bottom, 0); --c) {
    pos = c;
    const CDiagramEntity* cell = line.GetCell(c);
    if (IsOutput(cell)) continue;
    if (cell == nullptr) {
      // With reserved columns the empty slots are not counted at all, only wire is. They do not
      // end the run in either case.
      if (reserved == 0 && c != emptyExcept) ++count;
      continue;
    }
    if (plainOnly ? IsPlainHLink(cell) : IsHLink(cell)) {
      ++count;
      continue;
    }
    // A block ends the scan once enough columns lie to its right. With an output at 9, wire at 8
    // and 7, a contact at 6 and need 2, count is 2 and pos becomes 7.
    if (stopAtBlock != 0 || count >= need) {
      pos = c + 1;
      break;
    }
    // Too few columns right of this block, so the count starts again to its left. The final result
    // is therefore one run between blocks, not a sum over the line.
    count = 0;
  }
  // Reserved columns override the position found by the scan and are added to the count even if
  // nothing else was free.
  if (reserved > 0) {
    pos = reservedPos;
    return reserved + count;
  }
  return count;
}

}  // namespace

// ---------------------------------------------------------------- line counts

int CVRKLadderCmtLine::GetInsertCellCount(CVRKLadderCmtViewManager&, int fromCol, int& pos, int need,
                                          int stopAtBlock, int reserved) const {
  pos = -1;
  if (m_nLineKind == 1) return 0;
  const int size = GetSize();
  // The last column is the exception for empty slots. With 10 columns and 3 reserved, pos is 7 and
  // the result is 3 plus the wire counted.
  return CountFree(*this, false, size - 1, fromCol, size - 1, size - reserved, pos, need, stopAtBlock, reserved);
}

// A simpler count without need or position: it looks strictly right of fromCol, takes each empty
// slot, the last column included, and stops at the first cell that is neither output nor
// horizontal wire. Output cells are counted only when skipOutput is 0.
int CVRKLadderCmtLine::GetInsertCellCount(CVRKLadderCmtViewManager&, int skipOutput, int fromCol, int) const {
  if (m_nLineKind == 1) return 0;
  int count = 0;
  for (int c = GetSize() - 1; c >= std::max(fromCol + 1, 0); --c) {
    const CDiagramEntity* cell = GetCell(c);
    if (IsOutput(cell)) {
      if (skipOutput == 0) ++count;
      continue;
    }
    if (cell != nullptr && !IsHLink(cell)) break;
    ++count;
  }
  return count;
}

int CVRKLadderCmtLine::GetInsertOKCellCount(CVRKLadderCmtViewManager&, int fromCol, int& pos, int need,
                                            int stopAtBlock, int reserved) const {
  pos = -1;
  if (m_nLineKind == 1) return 0;
  const int size = GetSize();
  // Passing true makes a link with a vertical flag act as a block, where GetInsertCellCount would
  // count it as free wire.
  return CountFree(*this, true, size - 1, fromCol, size - 1, size - reserved, pos, need, stopAtBlock, reserved);
}

// Counts in steps over several calls: m_nTmpInsertColSize remembers what earlier calls took, and
// each call looks only to the left of that. The total is not reset here, so a new count must start
// with it at 0.
int CVRKLadderCmtLine::GetInsertOKWACellCount(CVRKLadderCmtViewManager&, CVRKCurrentWorkArea* row, int fromWACol,
                                              int& pos, int need, int stopAtBlock, int reserved) {
  pos = -1;
  if (m_nLineKind == 1 || row == nullptr) return 0;
  const int size = GetSize();
  const int taken = m_nTmpInsertColSize;
  // With 12 columns and 2 already taken, top is 9, so columns 10 and 11 are not offered twice.
  const int top = size - taken - 1;
  // Turns a column of the work-area row into a column of the line: first column 10, leading marker
  // 1 and view column 3 give 12.
  const int bottom = row->m_nFirstCol + fromWACol - row->m_nLeadingMarker;
  const int n =
      CountFree(*this, false, top, bottom, top, size - taken - reserved, pos, need, stopAtBlock, reserved);
  // n includes the reserved columns, so they count as taken for the next call too.
  SetTmpInsertColSize(taken + n);
  return n;
}

// Searches from left to right for the first run of need free columns. A result of at least need
// means success; otherwise the result is the shorter run that was still open at the end of the
// line, and runStart stays -1.
int CVRKLadderCmtLine::GetInsertOKCellCountStream(int start, int& runStart, int need, int, int acceptStart) const {
  runStart = -1;
  if (m_nLineKind == 1 || start < 0) return 0;
  int run = 0;
  int first = start;
  for (int c = start; c < GetSize(); ++c) {
    const CDiagramEntity* cell = GetCell(c);
    // Only an empty slot or a link without a vertical flag is free. Output cells break the run
    // here, unlike in the scans from the right.
    if (cell != nullptr && !(IsLinkCell(cell) && cell->GetVLadderFlag() == 0)) {
      run = 0;
      continue;
    }
    if (run == 0) first = c;
    if (++run >= need) {
      runStart = first;
      break;
    }
  }
  // The caller may ask for its own start instead of the run's. With start 2, a contact at 3, free
  // columns 4 to 6 and need 3, runStart is 4, or 2 when acceptStart is set.
  if (run >= need && acceptStart != 0) runStart = start;
  return run;
}

int CVRKLadderCmtLine::GetInsertOKWACellCountStream(CVRKCurrentWorkArea* row, int start, int& runStart, int need,
                                                    int unused, int acceptStart) const {
  runStart = -1;
  if (row == nullptr || start < 0) return 0;
  // A negative start is refused above, before the shift to line columns; the called method tests
  // the shifted value again.
  return GetInsertOKCellCountStream(start + row->m_nFirstCol - row->m_nLeadingMarker, runStart, need, unused,
                                    acceptStart);
}

namespace {

// Judges only the cells of the selection, not the line they go to. Records that are not cells are
// passed over, so an empty selection is accepted.
int InsertOK(CVRKSelectObjArray& selection, const CVRKCurrentWorkArea* row) {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const CVRKSelectObj* r = selection.GetRecord(i);
    if (r == nullptr || r->m_kind != CVRKSelectObj::kCell || r->m_entity == nullptr) continue;
    const CDiagramEntity* c = r->m_entity;
    const int col = row != nullptr ? c->GetWAColNo() + row->m_nFirstCol - row->m_nLeadingMarker : c->GetColNo();
    // A left-anchored box has to begin at column 0, so each of its cells must sit at its own
    // offset: the third cell, with offset 2, is valid only in column 2.
    if (IsLeft(c) && col != c->GetColOffsetNo()) return 0;
    if (IsOutput(c) && c->GetColOffsetNo() >= c->GetColCnt()) return 0;
  }
  return 1;
}

// Asks whether the cells already on the line still fit after moving right by shift. strict tests
// where each cell would land; otherwise mainly the end of the inserted block, shift + width, is
// tested.
int InsertAfterOK(const CVRKLadderCmtLine& line, int shift, int width, int strict, int ignoreContacts) {
  const int last = line.GetSize() - 1;
  for (int j = last; j >= 0; --j) {
    const CDiagramEntity* cell = line.GetCell(j);
    if (cell == nullptr) continue;
    const int x = shift + j;
    if (x > last && (strict != 0 || shift + width > last)) return 0;
    if (!IsOutput(cell) && ignoreContacts == 0) {
      // The last column is kept for output. With 10 columns and shift 3, a contact at 6 would land
      // on 9 and is refused, while an output cell at 6 passes.
      if (strict != 0 && x >= last) return 0;
      if (strict == 0 && shift + width > last) return 0;
    }
  }
  return 1;
}

}  // namespace

int CVRKLadderCmtLine::GetInsertOKLadder(CVRKLadderCmtViewManager&, CVRKSelectObjArray& selection, int, int,
                                         int) const {
  return InsertOK(selection, nullptr);
}

int CVRKLadderCmtLine::GetInsertOKWALadder(CVRKLadderCmtViewManager&, CVRKCurrentWorkArea* row,
                                           CVRKSelectObjArray& selection, int, int, int) const {
  if (row == nullptr) return InsertOK(selection, nullptr);
  return InsertOK(selection, row);
}

int CVRKLadderCmtLine::GetInsertOKLadderAfter(CVRKLadderCmtViewManager&, CVRKSelectObjArray&, int, int, int shift,
                                              int width, int strict, int ignoreContacts) const {
  return InsertAfterOK(*this, shift, width, strict, ignoreContacts);
}

int CVRKLadderCmtLine::GetInsertOKWALadderAfter(CVRKLadderCmtViewManager&, CVRKCurrentWorkArea*,
                                                CVRKSelectObjArray&, int, int, int shift, int width, int mode,
                                                int ignoreContacts) const {
  // Modes 0 and 2 use the loose test; every other mode is strict.
  return InsertAfterOK(*this, shift, width, mode != 0 && mode != 2 ? 1 : 0, ignoreContacts);
}

// ---------------------------------------------------------------- line repair

void CVRKLadderCmtLine::ReSetOriginOutLadder(CObArray& removed, int, CVRKLadderCmtManager*) {
  // Takes up the wire in front of the output so that the boxes can move. With a contact at 0,
  // links at 1 and 2 and output at 3, slots 2 and 1 are emptied and the walk ends at 0. The links
  // are handed over in removed, not freed.
  for (int c = GetSize() - 1; c >= 0; --c) {
    CDiagramEntity* cell = GetCell(c);
    if (cell == nullptr || IsOutput(cell)) continue;
    if (!IsLinkCell(cell) || cell->GetVLadderFlag() != 0) break;
    SetAt(c, nullptr);
    removed.Add(cell);
  }
}

void CVRKLadderCmtLine::ReSetOriginLeftLadder(CObArray& removed, int, CVRKLadderCmtManager*) {
  // Mirror of the output form: starts at the left edge, passes over left-anchored boxes and ends
  // at the first contact or vertical link.
  for (int c = 0; c < GetSize(); ++c) {
    CDiagramEntity* cell = GetCell(c);
    if (cell == nullptr || IsLeft(cell)) continue;
    if (!IsLinkCell(cell) || cell->GetVLadderFlag() != 0) break;
    SetAt(c, nullptr);
    removed.Add(cell);
  }
}

void CVRKLadderCmtLine::ReSetOriginOutLadderEx(CVRKLadderCmtLine* lower, CVRKSelectObjArray& selection,
                                               CObArray& scratch, int) {
  for (int c = GetSize() - 1; c >= 0; --c) {
    // A vertical link in the line below joins this line at that column, so the wire from there
    // leftwards is still needed and stays.
    if (HasVLink(lower, c)) break;
    CDiagramEntity* cell = GetCell(c);
    if (cell == nullptr || IsOutput(cell)) continue;
    if (!IsLinkCell(cell) || cell->GetVLadderFlag() != 0) break;
    // The slot is emptied before the link is deleted, so the line does not keep a pointer to a
    // freed cell.
    SetAt(c, nullptr);
    // The selection is searched by the cell's address, so this has to come before the cell itself
    // is deleted.
    delete GetDeletedEntity(selection, cell);
    // The cell is freed right after this, so an entry in scratch records which link went. It must
    // not be followed or deleted again.
    scratch.Add(cell);
    delete cell;
  }
}

void CVRKLadderCmtLine::ReSetOriginLeftLadderEx(CVRKSelectObjArray& selection, CObArray& scratch, int) {
  // Has no test of the line below, unlike the output form: only this line's own cells end the
  // walk.
  for (int c = 0; c < GetSize(); ++c) {
    CDiagramEntity* cell = GetCell(c);
    if (cell == nullptr || IsLeft(cell)) continue;
    if (!IsLinkCell(cell) || cell->GetVLadderFlag() != 0) break;
    SetAt(c, nullptr);
    delete GetDeletedEntity(selection, cell);
    scratch.Add(cell);
    delete cell;
  }
}

void CVRKLadderCmtLine::ReSetNewLineOutLadder(int lineNo) {
  if (m_nLineKind == 1) return;
  // Fills each empty slot whatever stands beside it, unlike the other forms, which stop at a join
  // or wait for a box.
  for (int c = 0; c < GetSize(); ++c) {
    if (GetCell(c) == nullptr) SetAt(c, NewLink(lineNo));
  }
}

void CVRKLadderCmtLine::ReSetNewLineOutLadderReal(CVRKLadderCmtLine* lower, int lineNo) {
  if (m_nLineKind == 1) return;
  // Nothing is filled until the first cell of an output box has been passed, so gaps to the right
  // of the box stay empty.
  bool passedBox = false;
  for (int c = GetSize() - 1; c >= 0; --c) {
    // Tested before the slot is looked at, so a slot above a vertical link of the lower line is
    // not filled.
    if (HasVLink(lower, c)) break;
    CDiagramEntity* cell = GetCell(c);
    if (cell == nullptr) {
      if (passedBox) SetAt(c, NewLink(lineNo));
      continue;
    }
    if (IsOutput(cell)) {
      if (IsBoxStart(cell)) passedBox = true;
      continue;
    }
    // With a two-column output at 4 and 5, empty slots at 3 and 2 and a vertical link at 1, links
    // go into 3 and 2 and the walk ends here at 1.
    if (cell->GetVLadderFlag() == 1 || cell->GetHLadderFlag() != 1) break;
  }
}

void CVRKLadderCmtLine::ReSetNewLineLeftLadderReal(int lineNo) {
  if (m_nLineKind == 1) return;
  bool passedBox = false;
  for (int c = 0; c < GetSize(); ++c) {
    CDiagramEntity* cell = GetCell(c);
    if (cell == nullptr) {
      if (passedBox) SetAt(c, NewLink(lineNo));
      continue;
    }
    // Only a vertical flag ends this walk. Other cells are passed, so gaps beyond them are filled
    // as well once a left-anchored box has gone by.
    if (cell->GetVLadderFlag() == 1) break;
    if (IsLeft(cell) && IsBoxStart(cell)) passedBox = true;
  }
}

void CVRKLadderCmtLine::ReSetNewLineOutLadderEx(CVRKLadderCmtLine* lower, CVRKSelectObjArray&, int lineNo,
                                                int waLine, int waCol) {
  if (m_nLineKind == 1) return;
  // waCol must be the view column of the line's last column, since it goes down together with c.
  // No box is required first: filling begins at the right edge.
  for (int c = GetSize() - 1; c >= 0; --c, --waCol) {
    CDiagramEntity* cell = GetCell(c);
    if (cell == nullptr) {
      SetAt(c, NewPlacedLink(lineNo, c, waLine, waCol));
      continue;
    }
    if (IsOutput(cell)) continue;
    // Existing wire is passed only while no vertical link of the lower line meets it. An empty
    // slot is filled above without this test.
    if (IsPlainHLink(cell) && !HasVLink(lower, c)) continue;
    break;
  }
}

void CVRKLadderCmtLine::ReSetNewLineLeftLadderEx(CVRKSelectObjArray&, int lineNo, int waLine, int waCol) {
  if (m_nLineKind == 1) return;
  for (int c = GetSize() - 1; c >= 0; --c, --waCol) {
    CDiagramEntity* cell = GetCell(c);
    if (cell == nullptr) {
      SetAt(c, NewPlacedLink(lineNo, c, waLine, waCol));
      continue;
    }
    // Contacts do not end this walk, only a vertical flag does, so gaps on both sides of a contact
    // are filled.
    if (cell->GetVLadderFlag() == 1) break;
  }
}

// ---------------------------------------------------------------- grid checks

int CVRKLadderCmtManager::Check1LineStream(const CVRKLadderCmtLine* line, int fromCol) const {
  if (line == nullptr) return 0;
  // Tells whether the line is closed from fromCol to its end: no empty slot and no link without a
  // horizontal wire. The result is passed on as continuous to CheckDelColInfo, which has a
  // separate search for each case.
  for (int c = std::max(fromCol, 0); c < line->GetSize(); ++c) {
    const CDiagramEntity* cell = line->GetCell(c);
    if (cell == nullptr) return 0;
    if (IsLinkCell(cell) && cell->GetHLadderFlag() == 0) return 0;
  }
  return 1;
}

int CVRKLadderCmtManager::CheckOutLadderOK(CVRKSelectObjArray& image, int, int, int startCol,
                                           const CVRKLadderCmtLine* line, int exact) const {
  // If the line does not exist, the grid's column count serves as its width.
  const int size = line != nullptr ? line->GetSize() : m_nColCount;
  // True for the first cell and again after a left-anchored cell, so the exact test looks at an
  // output only where no contact precedes it.
  bool groupStart = true;
  for (int i = 0; i < image.GetSize(); ++i) {
    const CVRKSelectObj* r = image.GetRecord(i);
    if (r == nullptr || r->m_kind != CVRKSelectObj::kCell || r->m_entity == nullptr) continue;
    const CDiagramEntity* cell = r->m_entity;
    if (IsLeft(cell)) {
      groupStart = true;
      continue;
    }
    if (IsOutput(cell)) {
      // Such an output must already stand at the right edge: in 12 columns a three-column box has
      // to be at column 9.
      if (groupStart && exact != 0 && size - cell->GetColCnt() != cell->GetColNo()) return 0;
    } else if (startCol + i >= size - 1) {
      return 0;
    }
    groupStart = false;
  }
  return 1;
}

// Gives the last column left of the output box: 12 columns with a three-column output give 8. An
// empty last column gives 10, and a line that ends in another kind of cell gives -1.
int CVRKLadderCmtManager::GetNotRightLadderEndIndex(const CVRKLadderCmtLine* line) const {
  if (line == nullptr || line->GetSize() < 1) return -1;
  const int size = line->GetSize();
  const CDiagramEntity* last = line->GetCell(size - 1);
  if (last == nullptr) return size - 2;
  if (IsOutput(last)) return size - last->GetColCnt() - 1;
  return -1;
}

// Finds the rightmost cell that cannot give way, at fromCol or beyond. Empty slots, output and
// links without a vertical flag are passed; -1 means that nothing stands in the way.
int CVRKLadderCmtManager::GetMaxInsertEnableColCnt(const CVRKLadderCmtLine* line, int fromCol) const {
  if (line == nullptr) return -1;
  for (int c = line->GetSize() - 1; c >= std::max(fromCol, 0); --c) {
    const CDiagramEntity* cell = line->GetCell(c);
    if (cell == nullptr || IsOutput(cell)) continue;
    if (IsLinkCell(cell) && cell->GetVLadderFlag() == 0) continue;
    return c;
  }
  return -1;
}

int CVRKLadderCmtManager::DelColStartPosition(const CVRKLadderCmtLine* line, int fromCol, int count) const {
  if (line == nullptr) return -1;
  int n = 0;
  for (int c = line->GetSize() - 1; c >= std::max(fromCol, 0); --c) {
    const CDiagramEntity* cell = line->GetCell(c);
    if (IsOutput(cell)) continue;
    if (cell != nullptr && !IsHLink(cell)) return -1;
    // Returns the column where the count is reached: with output at 8 and 9 and free slots to the
    // left, a count of 2 gives 6.
    if (++n >= count) return c;
  }
  return -1;
}

int CVRKLadderCmtManager::DelOrgStartColPos(CObArray& cells) const {
  for (int k = 0; k < cells.GetSize(); ++k) {
    const auto* cell = static_cast<const CDiagramEntity*>(cells.GetAt(k));
    // The list holds consecutive columns, so its first cell fixes the origin of slot 0: origin
    // column 7 at index 2 gives 5. A list of empty slots gives -1.
    if (cell != nullptr) return cell->GetOrgColNo() - k;
  }
  return -1;
}

// Picks need columns that the line can give up and adds them to cols, with the matching cell or
// null at the same index in cells. The cells stay in the line; DelCol takes them out later. On
// failure both lists are put back to their size at entry.
int CVRKLadderCmtManager::CheckDelColInfo(int minCol, int continuous, CVRKLadderCmtLine* line,
                                          CVRKSelectObjArray& image, int lineNo, int startCol, int need,
                                          CObArray& cols, CObArray& cells, int sameLine) const {
  if (line == nullptr || line->GetLineKind() == 1 || need < 1) return 0;
  if (CheckOutLadderOK(image, need, lineNo, startCol, line, sameLine) == 0) return 0;
  const int size = line->GetSize();

  // Cells that come from this line free their columns when they leave: any
  // cell then restarts the collection; otherwise only a break in the wire.
  bool fromThisLine = false;
  if (sameLine == 1) {
    for (int i = 0; i < image.GetSize(); ++i) {
      const CVRKSelectObj* r = image.GetRecord(i);
      if (r != nullptr && r->m_kind == CVRKSelectObj::kCell && r->m_entity != nullptr &&
          r->m_entity->GetOrgLineNo() == lineNo) {
        fromThisLine = true;
        break;
      }
    }
  }
  // Cells leaving this line widen the search to the left by the size of the image: startCol 6 and
  // two records give 4. The search over closed wire still ends at startCol.
  int e = std::max(fromThisLine ? startCol - image.GetSize() : startCol, 0);
  auto restarts = [&](const CDiagramEntity* cell) {
    if (cell == nullptr || IsOutput(cell)) return false;
    if (fromThisLine) return !IsHLink(cell);
    return IsLinkCell(cell) && cell->GetHLadderFlag() == 0;
  };
  // Collected columns, each at most once.
  auto collected = [&](int col) {
    for (CObject* o : cols) {
      if (static_cast<CVRKColumnNo*>(o)->m_nCol == col) return true;
    }
    return false;
  };
  // Marks where this call's entries begin, so that reset() cannot throw away what the caller had
  // collected before.
  const int base = cols.GetSize();
  auto reset = [&]() {
    for (int i = cols.GetSize() - 1; i >= base; --i) delete cols.GetAt(i);
    cols.RemoveAt(base, cols.GetSize() - base);
    cells.RemoveAt(base, cells.GetSize() - base);
  };
  // The lists may hold the caller's earlier columns; need counts this call's.
  auto enough = [&]() { return cols.GetSize() - base >= need; };

  auto add = [&](int col, CDiagramEntity* cell) {
    cols.Add(new CVRKColumnNo(col));
    cells.Add(cell);
    return enough();
  };

  if (continuous == 1) {
    for (int c = size - 1; c >= e; --c) {
      if (c < startCol) break;
      CDiagramEntity* cell = line->GetCell(c);
      if (IsOutput(cell)) continue;
      // Columns right of a break are of no use, so the collection is dropped and the search goes
      // on to its left.
      if (restarts(cell)) {
        reset();
        continue;
      }
      if (IsHLink(cell)) {
        if (add(c, cell)) return 1;
        continue;
      }
      // An empty slot, or a contact that does not cause a restart, ends the search over closed
      // wire without success.
      break;
    }
    if (enough()) return 1;
    reset();
    return 0;
  }

  // Broken wire: the columns right of the last vertical link first.
  for (int c = size - 1; c > startCol; --c) {
    if (HasVLink(line, c)) {
      // Taking columns left of a vertical link would shift the join. With startCol 3 and a
      // vertical link at 6, the search covers only columns 7 and up.
      e = c + 1;
      break;
    }
  }
  for (int c = e; c < size; ++c) {
    // Empty slots go first because giving them up removes no wire. minCol is the first column
    // found on the target line, which keeps the other lines of the block from giving up slots
    // further left in this pass.
    if (c >= minCol && line->GetCell(c) == nullptr) {
      if (add(c, nullptr)) return 1;
    }
  }
  for (int c = size - 1; c >= e; --c) {
    CDiagramEntity* cell = line->GetCell(c);
    if (IsOutput(cell)) continue;
    if (restarts(cell)) {
      reset();
      continue;
    }
    if (IsHLink(cell)) {
      if (add(c, cell)) return 1;
      continue;
    }
    // Picks up empty slots that the first pass left out because of minCol. The last column is
    // excepted here, though the first pass may have taken it.
    if (cell == nullptr && c != size - 1 && !collected(c)) {
      if (add(c, nullptr)) return 1;
    }
  }
  // Frees this call's column numbers, so a failed search leaves nothing for the caller to clean
  // up.
  reset();
  return 0;
}

namespace {

// This is the first column listed, not the lowest: a search over closed wire lists from right to
// left.
int FirstColumn(const CObArray& cols) {
  return cols.GetSize() > 0 ? static_cast<const CVRKColumnNo*>(cols.GetAt(0))->m_nCol : -1;
}

}  // namespace

// Tests the target line first and then each line of the range against the column found there. The
// caller's lists grow only when every existing line passes, and they receive the target line's
// columns only.
int CVRKLadderCmtManager::CheckDelColInfoEx(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection,
                                            int firstLine, int lastLine, int maxCol, int minCol, int lineNo,
                                            int startCol, int need, CObArray& cols, CObArray& cells,
                                            int sameLine) const {
  CVRKSelectObjArray image;
  if (GetInsertLadderArraye(views, image, lineNo, maxCol, minCol, selection) < 1) return 0;
  CVRKLadderCmtLine* target = GetCmtLine(lineNo);
  CObArray foundCols;
  CObArray foundCells;
  auto fail = [&]() {
    ClearColumns(foundCols, foundCells);
    return 0;
  };
  if (CheckDelColInfo(-1, Check1LineStream(target, startCol), target, image, lineNo, startCol, need, foundCols,
                      foundCells, sameLine) == 0) {
    return fail();
  }
  for (int a = firstLine; a <= lastLine; ++a) {
    CVRKLadderCmtLine* line = GetCmtLine(a);
    if (line == nullptr) continue;
    CVRKSelectObjArray lineImage;
    if (GetInsertLadderArraye(views, lineImage, a, maxCol, minCol, selection) < 1) return fail();
    if (foundCols.GetSize() == 0) return fail();
    CObArray lineCols;
    CObArray lineCells;
    const int ok = CheckDelColInfo(FirstColumn(foundCols), 0, line, lineImage, a, startCol, need, lineCols,
                                   lineCells, sameLine);
    // Has to be read before ClearColumns empties the list.
    const bool found = lineCols.GetSize() > 0;
    ClearColumns(lineCols, lineCells);
    if (ok == 0) return fail();
    if (found) {
      const int r = GetNotRightLadderEndIndex(line);
      const int v = GetMaxInsertEnableColCnt(line, startCol);
      // Whatever cannot give way must still end left of the output after moving by need. With r =
      // 8 and v = 5, need 3 passes because 8 >= 8, while need 4 fails.
      if (!(r == -1 || v == -1 || r >= need + v)) return fail();
    }
  }
  // The column numbers now belong to the caller, which frees them as CheckInsertCol does with
  // ClearColumns. foundCols must not be cleared on this path.
  cols.Append(foundCols);
  cells.Append(foundCells);
  return 1;
}

int CVRKLadderCmtManager::CheckInsertCol(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection,
                                         int firstLine, int lastLine, int lineNo, int startCol, int maxCol,
                                         int minCol, int need, int sameLine) const {
  CObArray cols;
  CObArray cells;
  // A trial run that throws its lists away. The argument order differs between the two methods:
  // maxCol and minCol come before lineNo here.
  const int ok = CheckDelColInfoEx(views, selection, firstLine, lastLine, maxCol, minCol, lineNo, startCol, need,
                                   cols, cells, sameLine);
  ClearColumns(cols, cells);
  return ok;
}

// Tests every line of the block for n free columns, where n is the number of cells the selection
// brings to the given line. Nothing is changed.
int CVRKLadderCmtManager::CheckInsertColOK(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection,
                                           int line, int, int, int fromCol) const {
  int maxCol = -1;
  int minCol = -1;
  GetInsertLadderMaxColCount(selection, maxCol, minCol);
  CVRKSelectObjArray image;
  const int n = GetInsertLadderArraye(views, image, line, maxCol, minCol, selection);
  if (n < 1) return 0;
  const int first = GetStartBlockLineNo(line);
  const int last = GetEndBlockLineNo(line);
  for (int l = first; l <= last; ++l) {
    const CVRKLadderCmtLine* cmt = GetCmtLine(l);
    if (cmt == nullptr || cmt->GetLineKind() == 1) continue;
    int count = 0;
    for (int c = cmt->GetSize() - 1; c >= std::max(fromCol, 0); --c) {
      const CDiagramEntity* cell = cmt->GetCell(c);
      if (IsOutput(cell)) continue;
      if (cell == nullptr) {
        if (++count >= n) break;
        continue;
      }
      if (IsHLink(cell)) {
        ++count;
        continue;
      }
      // Only a cell that cannot give way makes the line fail. A scan that gets down to fromCol
      // without meeting one accepts the line whatever the count.
      if (count < n) return 0;
      break;
    }
  }
  return 1;
}

// ---------------------------------------------------------------- removal and insertion

int CVRKLadderCmtManager::DelCol(CVRKLadderCmtLine* line, CObArray& cols, CObArray&) {
  if (line == nullptr) return 0;
  // Highest column first, so that every listed column is still where it
  // was listed when its slot goes (the list is not always in order).
  std::vector<int> order;
  for (CObject* o : cols) order.push_back(static_cast<const CVRKColumnNo*>(o)->m_nCol);
  std::sort(order.begin(), order.end(), std::greater<>());
  // A column listed twice would otherwise take its right neighbour along on the second removal.
  order.erase(std::unique(order.begin(), order.end()), order.end());
  for (int col : order) {
    if (col >= 0 && col < line->GetSize()) line->RemoveAt(col);
  }
  // This is the length of the list, with duplicates and columns out of range included.
  // DelInsOutLadderBeforeVHLineEx therefore compares line sizes to learn how many slots went.
  return cols.GetSize();
}

// Makes room at startCol in every line of the block by removing free columns further along and
// putting as many slots in at startCol. Line lengths stay the same, so the columns remain lined up
// between the lines.
int CVRKLadderCmtManager::DelInsOutLadderBeforeVHLineEx(CVRKLadderCmtViewManager* views,
                                                        CVRKSelectObjArray& selection, int line, int, int,
                                                        int startCol, int sameLine) {
  CVRKLadderCmtLine* target = GetCmtLine(line);
  if (target == nullptr) return 0;
  const int first = GetStartBlockLineNo(line);
  const int last = GetEndBlockLineNo(line);
  int maxCol = -1;
  int minCol = -1;
  const int need = GetInsertLadderMaxColCount(selection, maxCol, minCol);
  if (need < 1) return 0;

  int firstCol = -1;
  {
    CVRKSelectObjArray image;
    GetInsertLadderArraye(views, image, line, maxCol, minCol, selection);
    CObArray cols;
    CObArray cells;
    // The target line is tested before any line is touched, so a refusal here leaves the grid as
    // it was. Its first column then limits the search in the other lines.
    const int ok = CheckDelColInfo(-1, Check1LineStream(target, startCol), target, image, line, startCol, need,
                                   cols, cells, sameLine);
    firstCol = FirstColumn(cols);
    ClearColumns(cols, cells);
    if (ok == 0) return 0;
  }
  // Cells moved within their own rung: the move itself makes the room.
  if (sameLine == 1 && CheckMyBlocksCur1Line(selection, 0, first, last) == 0) return 1;

  for (int i = first; i <= last; ++i) {
    CVRKLadderCmtLine* cmt = GetCmtLine(i);
    if (cmt == nullptr) continue;
    CVRKSelectObjArray image;
    GetInsertLadderArraye(views, image, i, maxCol, minCol, selection);
    CObArray cols;
    CObArray cells;
    // A line that cannot give up enough columns is left unchanged, and the result is still 1.
    if (CheckDelColInfo(firstCol, 0, cmt, image, i, startCol, need, cols, cells, sameLine) == 1) {
      const int before = cmt->GetSize();
      DelCol(cmt, cols, cells);
      const int removed = before - cmt->GetSize();
      // The slots given up held only wire or nothing: their links go.
      for (CObject* o : cells) {
        if (o == nullptr) continue;
        // The link has already left the line through DelCol. m_removedLinks records its address
        // only, as the cell is deleted at once.
        m_removedLinks.Add(o);
        delete o;
      }
      const CDiagramEntity* right = cmt->GetCell(startCol);
      // In the other lines of the block a wire or contact at startCol would be cut off by empty
      // slots, so the new slots get links there. In the target line they stay empty for the cells
      // to be inserted.
      const bool crossing = i != line && right != nullptr && (IsHLink(right) || !IsLinkCell(right));
      // Puts back exactly as many slots as were removed: two removed and two inserted push the
      // cells from startCol on two columns to the right.
      for (int k = 0; k < removed; ++k) {
        CDiagramEntity* link = nullptr;
        if (crossing) {
          link = NewLink(i);
          link->SetColNo(startCol + k);
          link->SetOrgColNo(startCol + k);
        }
        cmt->InsertAt(startCol, link);
      }
    }
    ClearColumns(cols, cells);
  }
  return 1;
}

void CVRKLadderCmtManager::InsertBeforeArray(const CVRKLadderCmtLine* line, int start, int count,
                                             CObArray& out) const {
  if (line == nullptr) return;
  // Empty slots are added as null, so position k in the list matches column start + k. The cells
  // still belong to the line.
  for (int c = start; c < start + count; ++c) out.Add(line->GetCell(c));
}

// ---------------------------------------------------------------- grid repair

void CVRKLadderCmtManager::ReSetOriginOutLadder(CObArray& removed, int lineNo) {
  if (CVRKLadderCmtLine* line = GetCmtLine(lineNo)) line->ReSetOriginOutLadder(removed, lineNo, this);
}

void CVRKLadderCmtManager::ReSetOriginLeftLadder(CObArray& removed, int lineNo) {
  if (CVRKLadderCmtLine* line = GetCmtLine(lineNo)) line->ReSetOriginLeftLadder(removed, lineNo, this);
}

void CVRKLadderCmtManager::ReSetOriginOutLadderEx(CVRKSelectObjArray& selection, CObArray& scratch, int lineNo) {
  CVRKLadderCmtLine* line = GetCmtLine(lineNo);
  CVRKLadderCmtLine* lower = GetCmtLine(lineNo + 1);
  // The output form has to look for vertical links in the line below, so nothing is done for the
  // last line of the grid.
  if (line == nullptr || lower == nullptr) return;
  line->ReSetOriginOutLadderEx(lower, selection, scratch, lineNo);
}

void CVRKLadderCmtManager::ReSetOriginLeftLadderEx(CVRKSelectObjArray& selection, CObArray& scratch, int lineNo) {
  if (CVRKLadderCmtLine* line = GetCmtLine(lineNo)) line->ReSetOriginLeftLadderEx(selection, scratch, lineNo);
}

void CVRKLadderCmtManager::ReSetNewLineOutLadder(int lineNo) {
  if (CVRKLadderCmtLine* line = GetCmtLine(lineNo)) line->ReSetNewLineOutLadder(lineNo);
}

void CVRKLadderCmtManager::ReSetNewLineOutLadderReal(int lineNo) {
  // Needs the lower line for the same reason as ReSetOriginOutLadderEx; without it the wire is not
  // renewed.
  CVRKLadderCmtLine* line = GetCmtLine(lineNo);
  CVRKLadderCmtLine* lower = GetCmtLine(lineNo + 1);
  if (line == nullptr || lower == nullptr) return;
  line->ReSetNewLineOutLadderReal(lower, lineNo);
}

void CVRKLadderCmtManager::ReSetNewLineLeftLadderReal(int lineNo) {
  if (CVRKLadderCmtLine* line = GetCmtLine(lineNo)) line->ReSetNewLineLeftLadderReal(lineNo);
}

void CVRKLadderCmtManager::ReSetNewLineOutLadderEx(CVRKSelectObjArray& selection, int lineNo, int waLine,
                                                   int waCol) {
  CVRKLadderCmtLine* line = GetCmtLine(lineNo);
  CVRKLadderCmtLine* lower = GetCmtLine(lineNo + 1);
  if (line == nullptr || lower == nullptr) return;
  line->ReSetNewLineOutLadderEx(lower, selection, lineNo, waLine, waCol);
}

void CVRKLadderCmtManager::ReSetNewLineLeftLadderEx(CVRKSelectObjArray& selection, int lineNo, int waLine,
                                                    int waCol) {
  if (CVRKLadderCmtLine* line = GetCmtLine(lineNo))
    line->ReSetNewLineLeftLadderEx(selection, lineNo, waLine, waCol);
}

namespace {

// True for one cell of each box, offset 2 in a three-column box, so the loops below act once per
// box and not once per column.
bool IsLastBoxCell(const CDiagramEntity* c) { return c->GetColOffsetNo() == c->GetColCnt() - 1; }

}  // namespace

void CVRKLadderCmtManager::ResetNewLineOutLadderCurCmtLine(CVRKLadderCmtViewManager&,
                                                           CVRKSelectObjArray& selection, int line) {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const CVRKSelectObj* r = selection.GetRecord(i);
    if (r == nullptr || r->m_kind != CVRKSelectObj::kCell || r->m_entity == nullptr) continue;
    const CDiagramEntity* c = r->m_entity;
    if (c->GetLineNo() != line || !IsOutput(c) || !IsLastBoxCell(c)) continue;
    // The walk begins at the line's last column, so the view position of the box's last cell fits
    // it when the box stands at the right edge.
    ReSetNewLineOutLadderEx(selection, line, c->GetWALineNo(), c->GetWAColNo());
  }
}

void CVRKLadderCmtManager::ResetNewLineLeftLadderCurCmtLine(CVRKLadderCmtViewManager&,
                                                            CVRKSelectObjArray& selection, int line) {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const CVRKSelectObj* r = selection.GetRecord(i);
    if (r == nullptr || r->m_kind != CVRKSelectObj::kCell || r->m_entity == nullptr) continue;
    const CDiagramEntity* c = r->m_entity;
    // The same choice for left-anchored boxes; the selection supplies the view position and the
    // line number picks the records.
    if (c->GetLineNo() != line || !IsLeft(c) || !IsLastBoxCell(c)) continue;
    ReSetNewLineLeftLadderEx(selection, line, c->GetWALineNo(), c->GetWAColNo());
  }
}

namespace {

// The origin lines of the last cells of the line's boxes with the anchor.
std::vector<int> LastBoxCells(const CVRKLadderCmtLine* line, int anchor) {
  std::vector<int> found;
  if (line == nullptr) return found;
  for (int c = 0; c < line->GetSize(); ++c) {
    const CDiagramEntity* cell = line->GetCell(c);
    if (cell != nullptr && cell->GetStartPosFlag() == anchor && IsLastBoxCell(cell)) {
      // The origin line is returned, not the current one, because a moved box left its wire behind
      // on the line it came from.
      found.push_back(cell->GetOrgLineNo());
    }
  }
  return found;
}

}  // namespace

void CVRKLadderCmtManager::LineBlockDelOutLadder(CVRKLadderCmtViewManager&, CVRKSelectObjArray& selection,
                                                 int start, int count) {
  for (int l = start; l < start + count; ++l) {
    // The list is complete before the first line is changed, so removing links does not disturb
    // the search for boxes. Each box has the wire of its origin line taken up.
    for (int org : LastBoxCells(GetCmtLine(l), kAnchorOutput))
      ReSetOriginOutLadderEx(selection, m_removedLinks, org);
  }
}

void CVRKLadderCmtManager::LineBlockDelLeftLadder(CVRKLadderCmtViewManager&, CVRKSelectObjArray& selection,
                                                  int start, int count) {
  for (int l = start; l < start + count; ++l) {
    // Works on origin lines as well, but through the left form, which does not need a line below.
    for (int org : LastBoxCells(GetCmtLine(l), kAnchorLeft))
      ReSetOriginLeftLadderEx(selection, m_removedLinks, org);
  }
}

void CVRKLadderCmtManager::LineBlockInsertOutLadder(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection,
                                                    int start, int count) {
  for (int l = start; l < start + count; ++l) {
    const std::size_t n = LastBoxCells(GetCmtLine(l), kAnchorOutput).size();
    // New wire is laid on the current line l, not on the origin line. One call already handles
    // every matching record, so repeats for further boxes find the slots filled.
    for (std::size_t k = 0; k < n; ++k) ResetNewLineOutLadderCurCmtLine(views, selection, l);
  }
}

void CVRKLadderCmtManager::LineBlockInsertLeftLadder(CVRKLadderCmtViewManager& views,
                                                     CVRKSelectObjArray& selection, int start, int count) {
  for (int l = start; l < start + count; ++l) {
    // Only the number of boxes matters here: a line without a left-anchored box is left alone.
    const std::size_t n = LastBoxCells(GetCmtLine(l), kAnchorLeft).size();
    for (std::size_t k = 0; k < n; ++k) ResetNewLineLeftLadderCurCmtLine(views, selection, l);
  }
}
