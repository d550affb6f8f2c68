// The selection passes of the ladder editor window.

#include "ladder_editor/editor/LadderSelection.h"

#include <algorithm>
#include <cstdlib>

#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "platform/wait_cursor.h"

namespace kv {

namespace {

// Ladder code that SelectObjArray treats specially: a cell with this code is taken as a cell only
// if its horizontal flag is 1, otherwise just its vertical link can be selected. On the END line
// it counts like an empty cell.
constexpr int kVHLineCode = 32;

}  // namespace

int LadderSelection::Width() const { return m_geo != nullptr ? m_geo->workAreaWidth : 8; }

// Index under which a rung comment line keeps its positions for this window's view lines. -1 means
// no container or no views, and callers then skip everything stored per view.
int LadderSelection::ViewIndex() const {
  return m_container != nullptr && m_views != nullptr ? m_container->GetViewLineInfoIndex(m_views) : -1;
}

// Several view rows can give the same model line, because a long ladder line wraps. -1 covers a
// row out of range as well as a row without a work area.
int LadderSelection::ModelLineOfView(int viewLine) const {
  const CVRKCurrentWorkArea* wa =
      m_views != nullptr && viewLine >= 0 && viewLine < m_views->GetLineSize() ? m_views->GetAt(viewLine) : nullptr;
  return wa != nullptr ? wa->m_nLineNo : -1;
}

bool LadderSelection::HasVLinkAt(int viewLine, int viewCol) const {
  const CDiagramEntity* cell = CellAt(viewLine, viewCol);
  return cell != nullptr && cell->GetVLadderFlag() == 1;
}

// Writes the model position first and the position in this window's view second. The model part is
// written even when ViewIndex gives -1. Current and original places are set equal, so the comment
// starts out unmoved.
void LadderSelection::SetRungCommentPositions(CVRKLadderCmtLine* line, int modelLine, int viewLine) const {
  line->SetRungCommentLineNo(modelLine);
  line->SetRungCommentColNo(0);
  line->SetRungCommentOrgLineNo(modelLine);
  line->SetRungCommentOrgColNo(0);
  const int view = ViewIndex();
  if (view < 0) return;
  line->SetWARungCommentLineNo(view, viewLine);
  line->SetWARungCommentColNo(view, 0);
  line->SetWARungCommentOrgLineNo(view, viewLine);
  line->SetWARungCommentOrgColNo(view, 0);
}

// Takes absolute view positions, with the scroll already added. Row bounds and a negative column
// are checked here, so the selection passes can probe places outside the view and just get null.
CDiagramEntity* LadderSelection::CellAt(int viewLine, int viewCol) const {
  if (m_views == nullptr || viewLine < 0 || viewLine >= m_views->GetLineSize() || viewCol < 0) return nullptr;
  return m_views->GetAtCmt(viewLine, viewCol);
}

// Finds the view place of one piece of a multi-cell item, given the place of the piece that was
// met. viewLine and viewCol come in as the place of `shown` and stay so if the piece is not found
// in the view. Both pointers must be non-null, and the container must exist for the row search.
void LadderSelection::PiecePlace(const CDiagramEntity* piece, const CDiagramEntity* shown, int& viewLine,
                                 int& viewCol) const {
  if (piece == shown || m_views == nullptr) return;
  // The rows show the item's lines in turn and each line's columns side by
  // side: the piece stands as far from the shown one as in the grid.
  const int line = viewLine + piece->GetLineOffsetNo() - shown->GetLineOffsetNo();
  // With `shown` at row 10, column 2 and offsets 0 and 0, a piece with offsets 1 and 1 is expected
  // at row 11, column 3. The guess is kept only if that very piece stands there, since wrapping
  // can push it elsewhere.
  const int col = viewCol + piece->GetColOffsetNo() - shown->GetColOffsetNo();
  if (CellAt(line, col) == piece) {
    viewLine = line;
    viewCol = col;
    return;
  }
  // A line wrapped over several rows: the rows of the piece's line.
  const int W = Width();
  const int lines = std::abs(piece->GetLineOffsetNo() - shown->GetLineOffsetNo()) + 1;
  // Bounds the search around the shown row instead of scanning the whole view. For a piece one
  // line away in a grid of 12 columns this is 2 * 13 = 26 rows each way.
  const int reach = lines * (m_container->GetColSize() + 1);
  const int last = std::min(viewLine + reach, m_views->GetLineSize() - 1);
  for (int l = std::max(viewLine - reach, 0); l <= last; ++l) {
    const CVRKCurrentWorkArea* wa = m_views->GetAt(l);
    if (wa == nullptr || wa->m_nLineNo != piece->GetLineNo()) continue;
    for (int c = 0; c < W; ++c) {
      if (CellAt(l, c) != piece) continue;
      viewLine = l;
      viewCol = c;
      return;
    }
  }
}

// Sets the selection and its moving copy to the same place, so a move starts with no offset;
// MoveSelectPoint later shifts the copy only. Four times -1 means no selection.
void LadderSelection::SetSelPositionInfo(int l1, int c1, int l2, int c2) {
  m_selStartLine = m_moveStartLine = l1;
  m_selStartCol = m_moveStartCol = c1;
  m_selEndLine = m_moveEndLine = l2;
  m_selEndCol = m_moveEndCol = c2;
  m_selLineFrom = m_moveLineFrom = l1;
  m_selLineTo = m_moveLineTo = l2;
}

// Orders anchor and cursor into top-left and bottom-right and makes them relative to the scroll
// position, ready for CellsInPixels. Passes that need absolute view positions must add vScroll and
// hScroll back. Values can be negative when the band starts above or left of the window.
void LadderSelection::GetCursorSelectionRect(int& l1, int& c1, int& l2, int& c2) const {
  l1 = std::min(m_anchorLine, m_curLine);
  l2 = std::max(m_anchorLine, m_curLine);
  c1 = std::min(m_anchorCol, m_curCol);
  c2 = std::max(m_anchorCol, m_curCol);
  if (m_geo != nullptr) {
    l1 -= m_geo->vScroll;
    l2 -= m_geo->vScroll;
    c1 -= m_geo->hScroll;
    c2 -= m_geo->hScroll;
  }
}

void LadderSelection::ClearSelectObjArray(CVRKSelectObjArray& array) {
  UnselectAndDelete(array);
  m_selFirstColVLink = m_selLastColVLink = 0;
  SetSelPositionInfo(-1, -1, -1, -1);
}

// The records are the way back to the marked cells and lines, so the marks have to be taken off
// before DeleteAll. The kind decides which mark: a cell and its line comment share one entity but
// carry separate selection marks.
void LadderSelection::UnselectAndDelete(CVRKSelectObjArray& array) {
  for (int i = 0; i < array.GetSize(); ++i) {
    CVRKSelectObj* record = array.GetRecord(i);
    if (record == nullptr) continue;
    if (record->m_kind == CVRKSelectObj::kCell || record->m_kind == CVRKSelectObj::kViewCell) {
      if (record->m_entity != nullptr) record->m_entity->Select(0);
    } else if (record->m_kind == CVRKSelectObj::kLineComment) {
      if (record->m_entity != nullptr) record->m_entity->LineCommentSelect(0);
    } else if (record->m_cmtLine != nullptr) {
      record->m_cmtLine->SetSelect(0);
    }
  }
  array.DeleteAll();
}

// Also takes off the add-line flag; a line left with it would be passed over by the next
// SelectLineObjArray.
void LadderSelection::UnselectAndDeleteLines(CVRKLineSelectObjArray& lines) {
  for (int i = 0; i < lines.GetSize(); ++i) {
    if (CVRKLineSelectObj* r = lines.GetRecord(i); r != nullptr && r->m_cmtLine != nullptr) {
      r->m_cmtLine->SetAddLineFlag(0);
      r->m_cmtLine->SetSelect(0);
    }
  }
  lines.DeleteAll();
}

// Drops the records without unmarking the lines and resets only the line ranges; the start and end
// cells stay. A caller that works from the stored line range must read it before calling this.
void LadderSelection::ClearLineSelectObjArray(CVRKLineSelectObjArray& array) {
  array.DeleteAll();
  m_selFirstColVLink = m_selLastColVLink = 0;
  m_selLineFrom = m_selLineTo = m_moveLineFrom = m_moveLineTo = -1;
}

void LadderSelection::ClearSelectObjArray() {
  if (m_container == nullptr) return;
  ClearSelectObjArray(m_container->GetSelectArray());
  ClearLineSelectObjArray(m_container->GetLineSelectArray());
  SetSelPositionInfo(-1, -1, -1, -1);
}

// The add flag marks the cell as recorded for the rest of the running pass, so meeting it again,
// or meeting another piece of its item, adds no second record. The pass that calls this must clear
// the flag at its end.
void LadderSelection::RecordCell(CVRKSelectObjArray& sel, CDiagramEntity* cell, int kind) {
  sel.Add(new CVRKSelectObj(kind, cell));
  cell->SetSelAddFlag(1);
}

// Turns the anchor-to-cursor band into selection records. It widens the band to whole items,
// checks it against the END line, records cells, vertical links and line comments, then clears the
// temporary flags and stores the final rectangle. It adds to the selection array without emptying
// it, so ExtendBandByKey clears that first. Returns 0, or -1 or -2 when the END line rules the
// band out; nothing is recorded in those two cases.
int LadderSelection::SelectObjArray(int) {
  if (m_container == nullptr || m_views == nullptr || m_container->GetLadderCmtManager() == nullptr) return 0;
  ScopedWaitCursor wait;
  CVRKLadderCmtManager* grid = m_container->GetLadderCmtManager();
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  m_selFirstColVLink = m_selLastColVLink = 0;
  ClearLineSelectObjArray(m_container->GetLineSelectArray());

  int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  GetCursorSelectionRect(l1, c1, l2, c2);
  const int vs = m_geo != nullptr ? m_geo->vScroll : 0;
  const int hs = m_geo != nullptr ? m_geo->hScroll : 0;
  if (l1 + vs < 0 || l2 + vs < 0 || c1 + hs < 0 || c2 + hs < 0) return 0;
  l1 += vs;
  l2 += vs;
  c1 += hs;
  c2 += hs;
  const int W = Width();

  // Grow to whole boxes.
  const int origL1 = l1, origL2 = l2, origC1 = c1, origC2 = c2;
  // Only the two edge columns are probed, and always the original ones, so growth found on one row
  // does not change what the next row looks at. Example: a band on column 4 alone that hits the
  // middle piece (offset 1) of a three-column item gets c1 = 4 - 1 = 3 and c2 = 4 - 1 + 3 - 1 = 5.
  for (int l = origL1; l <= origL2; ++l) {
    if (CDiagramEntity* first = CellAt(l, origC1)) {
      c1 = std::min(c1, origC1 - first->GetColOffsetNo());
      l1 = std::min(l1, l - first->GetLineOffsetNo());
    }
    if (CDiagramEntity* last = CellAt(l, origC2)) {
      c2 = std::max(c2, origC2 - last->GetColOffsetNo() + last->GetColCnt() - 1);
      l2 = std::max(l2, l - last->GetLineOffsetNo() + last->GetLineCnt() - 1);
    }
  }
  c1 = std::max(c1, 0);
  l1 = std::max(l1, 0);

  // The END line is never part of a band.
  int ordinary = 0;
  for (int l = l1; l <= l2 && l < m_views->GetLineSize(); ++l) {
    const CVRKCurrentWorkArea* wa = m_views->GetAt(l);
    if (wa == nullptr) continue;
    if (grid->IsEndLine(wa->m_nLineNo) != 0) {
      for (int c = c1; c <= c2; ++c) {
        CDiagramEntity* cell = CellAt(l, c);
        // An empty or plain link cell on the END line gives -2 even when ordinary lines came
        // before it, because the cells are looked at before the count. -1 is left for a band that
        // runs from ordinary lines into the END line's other cells. A band on those cells alone
        // passes, but the next loop records nothing for it.
        if (cell == nullptr || cell->GetLadderCode() == kVHLineCode) return -2;
      }
      if (ordinary > 0) return -1;
    } else {
      ++ordinary;
    }
  }

  int startFlag = m_anchorOnVLink;
  int endFlag = m_cursorOnVLink;
  // From here startFlag belongs to the left column and endFlag to the right one, whichever way the
  // band was drawn. In a shared column there is no swap; there ExtendBandByKey has set the anchor
  // flag to "both ends on the link" and the cursor flag to "at least one".
  if (m_anchorCol > m_curCol) std::swap(startFlag, endFlag);
  const bool oneColumn = c1 == c2;
  const bool sharedColumn = m_anchorCol == m_curCol;

  for (int l = l1; l <= l2 && l < m_views->GetLineSize(); ++l) {
    const CVRKCurrentWorkArea* wa = m_views->GetAt(l);
    if (wa == nullptr || grid->GetCmtLine(wa->m_nLineNo) == nullptr || grid->IsEndLine(wa->m_nLineNo) != 0) continue;
    const int modelLine = wa->m_nLineNo;
    for (int c = c1; c <= c2; ++c) {
      // Columns from the work-area width on hold no cells but the line comment of the row's
      // output. The comment is recorded once, at the output's first line, and the rest of the row
      // is then skipped.
      if (c >= W && wa->m_nOutStartCol != -1) {
        // The line-comment area of a line with an output.
        CDiagramEntity* out = m_container->GetAtCmt(modelLine, wa->m_nOutStartCol);
        if (out == nullptr || out->GetSelVAddFlag() == 1 || out->GetStartPosFlag() != 2 || out->GetLineOffsetNo() != 0)
          continue;
        if (out->GetLineComment().isEmpty()) break;
        sel.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, out));
        out->LineCommentSelect(1);
        out->SetLineCommentLineNo(modelLine);
        out->SetOrgLineCommentLineNo(modelLine);
        out->SetLineCommentColNo(m_container->GetColSize());
        out->SetWALineCommentLineNo(l);
        out->SetWAOrgLineCommentLineNo(l);
        out->SetWALineCommentColNo(W);
        out->SetWAOrgLineCommentColNo(W);
        // A mark of its own, apart from the cell's add flag, because the same entity can have both
        // a cell record and a line-comment record in one selection.
        out->SetSelVAddFlag(1);
        break;
      }
      CDiagramEntity* shown = CellAt(l, c);
      if (shown == nullptr) continue;
      const int firstLine = shown->GetLineNo() - shown->GetLineOffsetNo();
      const int firstCol = shown->GetColNo() - shown->GetColOffsetNo();
      const bool single = shown->GetLineCnt() <= 1 && shown->GetColCnt() <= 1;
      const int lines = std::max(shown->GetLineCnt(), 1);
      const int cols = std::max(shown->GetColCnt(), 1);
      for (int dl = 0; dl < lines; ++dl) {
        for (int dc = 0; dc < cols; ++dc) {
          // The whole item is recorded from whichever piece the band meets first. Pieces are
          // fetched by their model position, so those on rows or columns outside the band are
          // found too; the add flag then stops the item being recorded again when the loop reaches
          // its other pieces.
          CDiagramEntity* cell = single ? shown : m_container->GetAtCmt(firstLine + dl, firstCol + dc);
          if (cell == nullptr || cell->GetSelAddFlag() == 1) continue;
          cell->SetSelLadder(0);
          cell->SetSelVLadder(0);
          cell->SetOrgLineNo(cell->GetLineNo());
          cell->SetOrgColNo(cell->GetColNo());
          // Every piece of an item at its own place in the view: a move or
          // a paste puts the pieces side by side again by these places.
          int viewLine = l;
          int viewCol = c;
          PiecePlace(cell, shown, viewLine, viewCol);
          cell->SetWALineNo(viewLine);
          cell->SetWAColNo(viewCol);
          cell->SetWAOrgLineNo(viewLine);
          cell->SetWAOrgColNo(viewCol);
          if (cell->GetLadderCode() == kVHLineCode && cell->GetHLadderFlag() != 1) {
            cell->SetSelLadder(0);
          } else {
            // When the band begins on a vertical link, the cell in its left column lies before the
            // band's edge, so only its link may be selected.
            cell->SetSelLadder(c == c1 && startFlag == 1 ? 0 : 1);
          }
          bool appended = false;
          // A cell and its link share one record. `appended` tells the link part below that the
          // record already exists; the two selection flags on the cell say which parts are meant.
          if (cell->GetSelLadder() == 1) {
            cell->Select(1);
            RecordCell(sel, cell, CVRKSelectObj::kCell);
            appended = true;
          }
          if (cell->GetVLadderFlag() == 1) {
            // One column with the start flag set means both ends stand on the link: the link is
            // taken without its cell. With only the end flag set, cell and link are both taken.
            if (oneColumn && startFlag == 1) {
              cell->SetSelLadder(0);
              cell->SetSelVLadder(1);
              cell->Select(1);
            } else if (oneColumn && endFlag == 1) {
              cell->SetSelVLadder(1);
              // A cell's link stands on its right edge. In the band's last column it therefore
              // lies outside the band unless the band ends on the link, while links between inner
              // columns are always inside.
              cell->Select(1);
            } else if ((c == c1 && startFlag == 0 && sharedColumn) || (c == c2 && endFlag == 0)) {
              cell->SetSelVLadder(0);
            } else {
              cell->SetSelVLadder(1);
              cell->Select(1);
            }
            if (cell->GetSelVLadder() == 1) {
              if (!appended) RecordCell(sel, cell, CVRKSelectObj::kCell);
              // These two flags outlive the pass: GetSelectionInvertRect and GetVLineNormal read
              // them to move the left and right pixel edges onto the links.
              if (c == c1 && startFlag == 1) m_selFirstColVLink = 1;
              if (c == c2 && endFlag == 1) m_selLastColVLink = 1;
            }
          }
        }
      }
    }
  }

  // The add flags only prevent duplicates within one pass. Left set, they would make the next pass
  // skip these cells. Records without an entity have nothing to clear.
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* record = sel.GetRecord(i);
    if (record == nullptr || record->m_entity == nullptr) continue;
    if (record->m_kind == CVRKSelectObj::kLineComment) {
      record->m_entity->SetSelVAddFlag(0);
    } else {
      record->m_entity->SetSelAddFlag(0);
      record->m_entity->SetMoveEditInfo(0);
    }
  }
  SetSelPositionInfo(l1, c1, l2, c2);
  return 0;
}

// Selects the single comment at a view place: the line comment of an output in the two columns
// after the work area, otherwise the rung comment of the row. Returns 1 when one was selected. On
// 0 the earlier records stay, since the array is cleared only after all checks, but the line
// selection is already off.
int LadderSelection::SelectCommentAt(int viewLine, int viewCol) {
  if (m_container == nullptr || m_views == nullptr) return 0;
  const CVRKCurrentWorkArea* wa = viewLine >= 0 ? m_views->GetAt(viewLine) : nullptr;
  if (wa == nullptr) return 0;
  const int W = Width();
  const int hs = m_geo != nullptr ? m_geo->hScroll : 0;
  const int col = viewCol - hs;
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  m_lineSelection = 0;
  if (wa->m_nOutStartCol == -1 || (col != W && col != W + 1)) {
    if (m_container->IsRungComment(wa->m_nLineNo) == 0 || viewCol < 0 || viewCol >= W) return 0;
    CVRKLadderCmtLine* line = m_container->GetCmtLine(wa->m_nLineNo);
    if (line == nullptr) return 0;
    ClearSelectObjArray(sel);
    auto* record = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
    record->m_cmtLine = line;
    sel.Add(record);
    line->SetSelect(1);
    SetRungCommentPositions(line, wa->m_nLineNo, viewLine);
    m_moveArmed = 1;
    // Has to follow ClearSelectObjArray, which resets the stored place to -1. A rung comment takes
    // the full width, columns 0 to W - 1; a line comment takes columns W and W + 1.
    SetSelPositionInfo(viewLine, 0, viewLine, W - 1);
    return 1;
  }
  CDiagramEntity* out = m_container->GetAtCmt(wa->m_nLineNo, wa->m_nOutStartCol);
  if (out == nullptr || out->GetStartPosFlag() != 2 || out->GetLineComment().isEmpty()) return 0;
  ClearSelectObjArray(sel);
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, out));
  out->LineCommentSelect(1);
  out->SetLineCommentLineNo(wa->m_nLineNo);
  out->SetOrgLineCommentLineNo(wa->m_nLineNo);
  out->SetLineCommentColNo(m_container->GetColSize());
  out->SetWALineCommentLineNo(viewLine);
  out->SetWAOrgLineCommentLineNo(viewLine);
  out->SetWALineCommentColNo(W);
  out->SetWAOrgLineCommentColNo(W);
  m_moveArmed = 1;
  SetSelPositionInfo(viewLine, W, viewLine, W + 1);
  return 1;
}

// Selects whole ladder lines in two passes: first one line record per ladder line with its model
// cells, then a selection record for each cell, link and comment shown on the rows. With
// fromStored 1 the range comes from the stored lines and the band is set to match; otherwise it
// comes from anchor and cursor.
int LadderSelection::SelectLineObjArray(int fromStored) {
  if (m_container == nullptr || m_views == nullptr || m_container->GetLadderCmtManager() == nullptr) return 0;
  ScopedWaitCursor wait;
  CVRKLadderCmtManager* grid = m_container->GetLadderCmtManager();
  const int W = Width();
  int first = 0, last = 0, c1 = 0, c2 = W;
  if (fromStored == 1) {
    // Read before ClearLineSelectObjArray below, which sets the stored range to -1.
    first = m_selLineFrom;
    last = m_moveLineTo;
    m_lineSelection = 1;
    m_bandState = 1;
    m_anchorCol = 0;
    m_anchorLine = first;
    m_curCol = W;
    m_curLine = last;
  } else {
    GetCursorSelectionRect(first, c1, last, c2);
    const int vs = m_geo != nullptr ? m_geo->vScroll : 0;
    const int hs = m_geo != nullptr ? m_geo->hScroll : 0;
    first += vs;
    last += vs;
    c1 += hs;
    c2 += hs;
  }
  CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
  ClearLineSelectObjArray(lines);
  first = std::max(first, 0);
  last = std::max(last, 0);
  // The lower bound is applied first on purpose: with no view rows `last` ends as -1, below
  // `first`, and neither loop runs.
  last = std::min(last, m_views->GetLineSize() - 1);

  // One line record per ladder line (the END line excepted).
  for (int j = first; j <= last; ++j) {
    const CVRKCurrentWorkArea* wa = m_views->GetAt(j);
    if (wa == nullptr) continue;
    CVRKLadderCmtLine* line = grid->GetCmtLine(wa->m_nLineNo);
    // The add-line flag keeps a wrapped ladder line, which fills several view rows, from getting a
    // record for each row. Lines of another kind get no line record; rung comments are handled in
    // the second pass.
    if (line == nullptr || line->GetLineKind() != 0 || line->GetAddLineFlag() == 1 ||
        grid->IsEndLine(wa->m_nLineNo) != 0)
      continue;
    line->SetAddLineFlag(1);
    auto* record = new CVRKLineSelectObj;
    for (int col = 0; col < m_container->GetColSize(); ++col) {
      CDiagramEntity* cell = line->GetCell(col);
      if (cell == nullptr) continue;
      // Starts at the current row, so that row stands if the lookup leaves it unchanged. The first
      // cell found in the line fixes the record's view line, both current and original.
      int shownAt = j;
      m_views->GetCurrentWorkAreaFromCmtColIndex(shownAt, wa->m_nLineNo, col);
      if (record->m_viewLine < 0) record->m_viewLine = record->m_orgViewLine = shownAt;
      cell->SetOrgLineNo(wa->m_nLineNo);
      cell->SetOrgColNo(col);
      cell->SetWALineNo(shownAt);
      cell->SetWAOrgLineNo(shownAt);
      record->m_cells.Add(cell);
    }
    record->m_cmtLine = line;
    record->m_orgLineNo = record->m_lineNo = wa->m_nLineNo;
    record->m_kind = 1;
    lines.Add(record);
  }
  for (int i = 0; i < lines.GetSize(); ++i)
    if (CVRKLineSelectObj* r = lines.GetRecord(i); r != nullptr && r->m_cmtLine != nullptr) r->m_cmtLine->SetAddLineFlag(0);

  // The selection records of every view line.
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  for (int j = first; j <= last; ++j) {
    const CVRKCurrentWorkArea* wa = m_views->GetAt(j);
    if (wa == nullptr) continue;
    CVRKLadderCmtLine* line = grid->GetCmtLine(wa->m_nLineNo);
    if (line == nullptr) continue;
    if (m_container->IsRungComment(wa->m_nLineNo) != 0) {
      // One record a rung comment, however many rows it takes.
      bool recorded = false;
      for (int i = 0; i < sel.GetSize() && !recorded; ++i) {
        const CVRKSelectObj* r = sel.GetRecord(i);
        recorded = r != nullptr && r->m_kind == CVRKSelectObj::kRungComment && r->m_cmtLine == line;
      }
      if (recorded) continue;
      auto* record = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
      record->m_cmtLine = line;
      sel.Add(record);
      line->SetSelect(1);
      // The band may begin in the middle of a comment that takes several rows. Taking off the row
      // index gives its first row: meeting row 2 of the comment at view row 7 stores 5.
      SetRungCommentPositions(line, wa->m_nLineNo, j - wa->m_nRowIndex);
      continue;
    }
    // The link cells only this row draws: first on a row that draws its
    // output at the right end, after the model cells on other rows.
    auto recordFills = [&] {
      for (int k = 0; k < wa->m_fillCells.GetSize(); ++k) {
        const auto* fillRecord = static_cast<const CVRKSelectObj*>(wa->m_fillCells.GetAt(k));
        CDiagramEntity* cell = fillRecord != nullptr ? fillRecord->m_entity : nullptr;
        if (cell == nullptr || cell->GetSelAddFlag() == 1) continue;
        int modelLine = -1;
        int mapped = -1;
        wa->GetWAColToCmtCol(modelLine, mapped, 0, cell->GetWAColNo(), m_container->GetColSize(), W);
        cell->Select(1);
        cell->SetSelLadder(1);
        cell->SetHLadderFlag(1);
        cell->SetLineNo(wa->m_nLineNo);
        cell->SetOrgLineNo(wa->m_nLineNo);
        cell->SetColNo(mapped);
        cell->SetOrgColNo(mapped);
        cell->SetWALineNo(j);
        cell->SetWAOrgLineNo(j);
        cell->SetWAOrgColNo(cell->GetWAColNo());
        RecordCell(sel, cell, CVRKSelectObj::kViewCell);
      }
    };
    if (wa->m_nOutStartCol != -1) recordFills();
    for (int v = 0; v < W; ++v) {
      CDiagramEntity* cell = m_views->GetAtCmt(j, v);
      // Cells already recorded, and cells the row itself supplies for this column, are passed
      // over; the row's own link cells are the business of recordFills.
      if (cell == nullptr || cell->GetSelAddFlag() == 1 || wa->GetEntityByWACol(v) == cell) continue;
      cell->Select(1);
      cell->SetSelLadder(1);
      cell->SetSelVLadder(1);
      cell->SetWALineNo(j);
      cell->SetWAColNo(v);
      RecordCell(sel, cell, CVRKSelectObj::kCell);
      if (cell->GetLineCnt() > 1 && (j == first || j == last)) {
        // On the band's first and last line an item spanning several lines
        // is taken whole, its pieces on lines outside the band included.
        const int itemLine = cell->GetLineNo() - cell->GetLineOffsetNo();
        const int itemCol = cell->GetColNo() - cell->GetColOffsetNo();
        for (int dl = 0; dl < cell->GetLineCnt(); ++dl) {
          for (int dc = 0; dc < std::max(cell->GetColCnt(), 1); ++dc) {
            CDiagramEntity* piece = m_container->GetAtCmt(itemLine + dl, itemCol + dc);
            if (piece == nullptr || piece->GetSelAddFlag() == 1) continue;
            piece->Select(1);
            piece->SetSelLadder(1);
            piece->SetSelVLadder(1);
            RecordCell(sel, piece, CVRKSelectObj::kCell);
          }
        }
      }
      // Only the top-left piece of an output carries the test for a line comment, so an output of
      // several pieces gives one comment record.
      if (cell->GetStartPosFlag() == 2 && cell->GetLineOffsetNo() == 0 && cell->GetColOffsetNo() == 0 &&
          !cell->GetLineComment().isEmpty() && cell->GetSelVAddFlag() != 1) {
        sel.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, cell));
        cell->LineCommentSelect(1);
        // The comment's place, as the band selection gives it.
        cell->SetLineCommentLineNo(wa->m_nLineNo);
        cell->SetOrgLineCommentLineNo(wa->m_nLineNo);
        cell->SetLineCommentColNo(m_container->GetColSize());
        cell->SetOrgLineCommentColNo(m_container->GetColSize());
        cell->SetWALineCommentLineNo(j);
        cell->SetWAOrgLineCommentLineNo(j);
        cell->SetWALineCommentColNo(W);
        cell->SetWAOrgLineCommentColNo(W);
        cell->SetSelVAddFlag(1);
      }
    }
    if (wa->m_nOutStartCol == -1) recordFills();
  }
  // Both kinds of temporary mark are cleared, each by the kind of its record, so that the next
  // selection pass sees the cells as not yet recorded.
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* record = sel.GetRecord(i);
    if (record == nullptr || record->m_entity == nullptr) continue;
    if (record->m_kind == CVRKSelectObj::kLineComment)
      record->m_entity->SetSelVAddFlag(0);
    else
      record->m_entity->SetSelAddFlag(0);
  }
  SetSelPositionInfo(first, c1, last, c2);
  return 0;
}

// Works through the stored range: it writes rows 0 to the last one and has SelectLineObjArray take
// them with fromStored 1, which also stretches anchor and cursor over the program. With 40 view
// rows the range is 0 to 39.
void LadderSelection::SelectAll() {
  if (m_views == nullptr) return;
  SetSelPositionInfo(0, 0, m_views->GetLineSize() - 1, m_views->GetColScroll());
  SelectLineObjArray(1);
  m_selectAll = 1;
}

int LadderSelection::CheckEditMultiLineBlock(int first, int last) const {
  if (m_container == nullptr) return 1;
  const int lastCol = m_container->GetColSize() - 1;
  if (CDiagramEntity* a = m_container->GetAtCmt(first, lastCol); a != nullptr && a->GetLineCnt() > 1 &&
                                                                  a->GetLineOffsetNo() != 0)
    return 0;
  if (CDiagramEntity* b = m_container->GetAtCmt(last, lastCol); b != nullptr && b->GetLineCnt() > 1 &&
                                                                 b->GetLineCnt() != b->GetLineOffsetNo() + 1)
    return 0;
  return 1;
}

// Returns 0 when the line lies inside a multi-line item in the last column, below its top. The top
// line itself is accepted, as is an empty cell.
int LadderSelection::CheckAddMultiLineBlock(int line) const {
  if (m_container == nullptr) return 1;
  CDiagramEntity* a = m_container->GetAtCmt(line, m_container->GetColSize() - 1);
  return a != nullptr && a->GetLineCnt() > 1 && a->GetLineOffsetNo() != 0 ? 0 : 1;
}

// The result is in view cells, not pixels, and both corners are inclusive, as QRect takes them
// from two points. In line form the columns are fixed at 0 to W + 2, whatever columns were stored.
QRect LadderSelection::GetSelectionRect(int moving) const {
  const int W = Width();
  if (m_lineSelection == 1 || m_pasteLineBlock == 1) {
    if (moving == 1) return QRect(QPoint(0, m_moveLineFrom), QPoint(W + 2, m_moveLineTo));
    return QRect(QPoint(0, m_selLineFrom), QPoint(W + 2, m_selLineTo));
  }
  if (moving == 1) return QRect(QPoint(m_moveStartCol, m_moveStartLine), QPoint(m_moveEndCol, m_moveEndLine));
  return QRect(QPoint(m_selStartCol, m_selStartLine), QPoint(m_selEndCol, m_selEndLine));
}

// The +1 on right and bottom turns the inclusive last cell into its far edge. When the selection
// begins on a link, the left edge moves to one link width before the first cell's right edge; when
// it ends on one, the right edge goes one link width past the last cell.
QRect LadderSelection::GetSelectionInvertRect(int moving) const {
  if (m_geo == nullptr) return {};
  const QRect area = GetSelectionRect(moving);
  const double z = m_geo->zoom;
  const int cw = LadderViewGeometry::kCellWidth;
  const int ch = m_geo->LadderHeight();
  const int left = Rnd(z * (m_geo->marginLeft + cw * (area.left() - m_geo->hScroll)));
  const int top = Rnd(z * (m_geo->marginTop + ch * (area.top() - m_geo->vScroll)));
  int right = Rnd(z * (m_geo->marginLeft + cw * (area.right() - m_geo->hScroll + 1)));
  const int bottom = Rnd(z * (m_geo->marginTop + ch * (area.bottom() - m_geo->vScroll + 1)));
  int l = left;
  const int a = Rnd(z * LadderViewGeometry::kVLinkWidth);
  const int b = Rnd(z * cw);
  if (m_selFirstColVLink == 1) l += b - a;
  if (m_selLastColVLink == 1) right += a;
  return QRect(QPoint(l, top), QPoint(right, bottom));
}

// first and last are absolute view rows; the scroll is taken off here. The left edge stays at the
// margin however far the view is scrolled sideways, while the right edge moves with it and takes
// in the two line-comment columns after the work area.
QRect LadderSelection::GetLineSelectionInvertRect(int first, int last) const {
  if (m_geo == nullptr) return {};
  const double z = m_geo->zoom;
  const int ch = m_geo->LadderHeight();
  const int W = Width();
  return QRect(QPoint(Rnd(z * (m_geo->marginLeft + 2)), Rnd(z * (m_geo->marginTop + ch * (first - m_geo->vScroll)))),
               QPoint(Rnd(z * (m_geo->marginLeft + LadderViewGeometry::kCellWidth * (W - m_geo->hScroll + 2))),
                      Rnd(z * (m_geo->marginTop + ch * (last - m_geo->vScroll + 1)))));
}

// Takes cells relative to the scroll position, both ends inclusive. Each edge is rounded from its
// own unzoomed position, so neighbouring cells share the same pixel edge at any zoom.
QRect LadderSelection::CellsInPixels(int l1, int c1, int l2, int c2) const {
  if (m_geo == nullptr) return {};
  const double z = m_geo->zoom;
  const int cw = LadderViewGeometry::kCellWidth;
  const int ch = m_geo->LadderHeight();
  return QRect(QPoint(Rnd(z * (m_geo->marginLeft + cw * c1)), Rnd(z * (m_geo->marginTop + ch * l1))),
               QPoint(Rnd(z * (m_geo->marginLeft + cw * (c2 + 1))), Rnd(z * (m_geo->marginTop + ch * (l2 + 1)))));
}

// Adjusts a band rectangle for ends that stand on vertical links. A recorded selection uses the
// flags left by SelectObjArray; a live band uses those of anchor and cursor.
QRect LadderSelection::GetVLineNormal(const QRect& rect, bool hasSelection) const {
  if (m_geo == nullptr) return rect;
  const int a = Rnd(m_geo->zoom * LadderViewGeometry::kVLinkWidth);
  const int b = Rnd(m_geo->zoom * LadderViewGeometry::kCellWidth);
  int left = rect.left();
  int right = rect.right();
  if (hasSelection) {
    if (m_selFirstColVLink == 1) left += b - a;
    if (m_selLastColVLink == 1) right += a;
  } else if (m_anchorCol == m_curCol) {
    // Both ends on the link of one column leave only a strip around the cell's right edge. If a is
    // 6 and b is 40, a cell from 100 to 140 becomes 134 to 146. With one end on the link the cell
    // stays and the strip is added: 100 to 146.
    if (m_anchorOnVLink == 1 && m_cursorOnVLink == 1) {
      left += b - a;
      right += a;
    } else if (m_anchorOnVLink == 1 || m_cursorOnVLink == 1) {
      right += a;
    }
  } else if (m_bandState == 1) {
    const bool anchorLeft = m_anchorCol < m_curCol;
    const int leftFlag = anchorLeft ? m_anchorOnVLink : m_cursorOnVLink;
    const int rightFlag = anchorLeft ? m_cursorOnVLink : m_anchorOnVLink;
    if (leftFlag == 1) left += b - a;
    if (rightFlag == 1) right += a;
  } else if (m_anchorOnVLink == 1 || m_anchorCol < m_curCol) {
    if (m_anchorOnVLink == 1) left += b - a;
    if (m_cursorOnVLink == 1) right += a;
  } else if (m_cursorOnVLink == 1) {
    left += b - a;
  }
  return QRect(QPoint(left, rect.top()), QPoint(right, rect.bottom()));
}

QRect LadderSelection::GetDragSelectionInvertRect(int& single) const {
  int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  GetCursorSelectionRect(l1, c1, l2, c2);
  single = l1 == l2 && c1 == c2 ? 1 : 0;
  const QRect band = CellsInPixels(l1, c1, l2, c2);
  const QRect normal = GetVLineNormal(band, false);
  // Once a link has changed the rectangle it is no longer one plain cell. Without this
  // GetDragSelectionRgn would report no fill for a band within one column that takes in a link.
  if (normal != band) single = 0;
  return normal;
}

// Here `single` compares only the cell positions and is not changed by links. An anchor on a link
// gives -1 for all four edges; as a QRect that is not a null rectangle, so it has to be recognised
// by its coordinates.
QRect LadderSelection::GetDragOrgSelectionInvertRect(int& single) const {
  int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  GetCursorSelectionRect(l1, c1, l2, c2);
  single = l1 == l2 && c1 == c2 ? 1 : 0;
  if (m_anchorOnVLink == 1) return QRect(QPoint(-1, -1), QPoint(-1, -1));
  const int vs = m_geo != nullptr ? m_geo->vScroll : 0;
  const int hs = m_geo != nullptr ? m_geo->hScroll : 0;
  QRect r = CellsInPixels(m_anchorLine - vs, m_anchorCol - hs, m_anchorLine - vs, m_anchorCol - hs);
  if (m_anchorCol == m_curCol && m_cursorOnVLink == 1 && m_geo != nullptr) {
    const int a = Rnd(m_geo->zoom * LadderViewGeometry::kVLinkWidth);
    const int b = Rnd(m_geo->zoom * LadderViewGeometry::kCellWidth);
    r = QRect(QPoint(r.left() + b - a, r.top()), QPoint(r.right() + a, r.bottom()));
  }
  return r;
}

// Picks the area to fill in a fixed order: a finished selection, then a line block being drawn,
// then a live band. A live band of one plain cell gives 0, as do the cases where nothing is
// selected.
int LadderSelection::GetDragSelectionRgn(QRect& out, bool hasSelection) const {
  if (hasSelection && m_lineBlockMode == 0 && m_bandState != 1) {
    out = m_lineSelection == 1 ? GetLineSelectionInvertRect(m_selLineFrom, m_selLineTo) : GetSelectionInvertRect(0);
    return 1;
  }
  if (m_lineBlockMode == 1) {
    // Passes absolute rows, because GetLineSelectionInvertRect takes off the scroll itself. The
    // band below goes through GetCursorSelectionRect, which has already done so.
    out = GetLineSelectionInvertRect(std::min(m_anchorLine, m_curLine), std::max(m_anchorLine, m_curLine));
    return 1;
  }
  if (m_bandState != 0) {
    int single = 0;
    const QRect band = GetDragSelectionInvertRect(single);
    if (single == 0) {
      out = band;
      return 1;
    }
  }
  out = QRect();
  return 0;
}

// col and line must be relative to the scroll position; it is not taken off here. A link's frame
// is centred on the cell's right edge and 2 * vWidth wide: with cells 40 wide and vWidth 6, the
// link of column 0 runs from 34 to 46 past the margin, before zoom.
QRect LadderSelection::GetCellSelectionRect(int col, int line, bool onLink, int vWidth) const {
  if (m_geo == nullptr) return {};
  const double z = m_geo->zoom;
  const int cw = LadderViewGeometry::kCellWidth;
  const int ch = m_geo->LadderHeight();
  const int top = Rnd(z * (m_geo->marginTop + ch * line));
  const int bottom = Rnd(z * (m_geo->marginTop + ch * (line + 1)));
  if (onLink) {
    const int x = m_geo->marginLeft + cw * (col + 1) - vWidth;
    return QRect(QPoint(Rnd(z * x), top), QPoint(Rnd(z * (x + 2 * vWidth)), bottom));
  }
  return QRect(QPoint(Rnd(z * (m_geo->marginLeft + cw * col)), top),
               QPoint(Rnd(z * (m_geo->marginLeft + cw * (col + 1))), bottom));
}

// Drops the records only. Unlike UnselectAndDelete it leaves the selection marks on the cells and
// comments as they are.
void LadderSelection::CancelSelectObjArray(CVRKSelectObjArray& array) { array.DeleteAll(); }

// Rebuilds the selection after the cursor moved with the anchor held. The old records go first,
// because SelectObjArray only adds. The result is that of SelectObjArray, so -1 and -2 reach the
// caller.
int LadderSelection::ExtendBandByKey(int onLink) {
  if (m_container == nullptr) return 0;
  ClearSelectObjArray(m_container->GetSelectArray());
  m_cursorOnVLink = onLink == 1 && HasVLinkAt(m_curLine, m_curCol) ? 1 : 0;
  if (m_anchorCol == m_curCol) {
    // In one column the two flags change meaning: anchor says both ends are on the link, cursor
    // says at least one is. Anchor on the link and cursor on the cell (1, 0) becomes (0, 1), which
    // SelectObjArray reads as cell and link together.
    const int either = m_anchorOnVLink == 1 || m_cursorOnVLink == 1 ? 1 : 0;
    m_anchorOnVLink = m_anchorOnVLink == 1 && m_cursorOnVLink == 1 ? 1 : 0;
    m_cursorOnVLink = either;
  }
  m_bandState = 1;
  return SelectObjArray(1);
}

// Ends any band and puts the anchor on the cursor. The link flag is worked out after the anchor
// has moved, since the link is looked up at the new place, and it stays 0 if no link stands there.
void LadderSelection::MoveAnchorByKey(int onLink) {
  m_bandState = 0;
  if (m_container != nullptr) ClearSelectObjArray(m_container->GetSelectArray());
  m_anchorCol = m_curCol;
  m_anchorLine = m_curLine;
  if (m_geo != nullptr) {
    m_anchorScrollLine = m_geo->vScroll;
    m_anchorScrollCol = m_geo->hScroll;
  }
  m_anchorOnVLink = onLink == 1 && HasVLinkAt(m_anchorLine, m_anchorCol) ? 1 : 0;
  m_lineSelection = 0;
  m_lineBlockMode = 0;
}

void LadderSelection::MoveSelectPoint() {
  const int dLine = m_curLine - m_anchorLine;
  const int dCol = m_curCol - m_anchorCol;
  m_moveStartLine = m_selStartLine + dLine;
  m_moveEndLine = m_selEndLine + dLine;
  m_moveStartCol = m_selStartCol + dCol;
  m_moveEndCol = m_selEndCol + dCol;
  m_moveLineFrom = m_selLineFrom + dLine;
  m_moveLineTo = m_selLineTo + dLine;
}

// Turns a cell band into a line selection when it starts in column 0 and, on at least one row that
// is not a rung comment, its right edge stands on an output cell. Otherwise the selection is left
// alone.
void LadderSelection::SetLineBlockFlag() {
  if (m_container == nullptr || m_views == nullptr) return;
  int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  GetCursorSelectionRect(l1, c1, l2, c2);
  const int vs = m_geo != nullptr ? m_geo->vScroll : 0;
  const int hs = m_geo != nullptr ? m_geo->hScroll : 0;
  if (c1 + hs != 0) return;
  for (int j = l1 + vs; j <= l2 + vs; ++j) {
    if (j < 0) continue;
    const int modelLine = ModelLineOfView(j);
    if (modelLine < 0 || m_container->IsRungComment(modelLine) != 0) continue;
    const CDiagramEntity* cell = CellAt(j, c2 + hs);
    if (cell != nullptr && cell->GetStartPosFlag() == 2) {
      m_lineSelection = 1;
      // Clearing also resets the stored range, which does no harm: SelectLineObjArray(0) takes its
      // rows from anchor and cursor. The cell records must go first, or the line pass would add to
      // them.
      ClearSelectObjArray(m_container->GetSelectArray());
      SelectLineObjArray(0);
      return;
    }
  }
}

namespace {

// -1 means not set yet, so callers start both bounds at -1. The values 7, 4 and 9 in turn give 7
// to 7, 4 to 7 and 4 to 9.
void Widen(int& lo, int& hi, int value) {
  if (lo == -1 || value < lo) lo = value;
  if (hi == -1 || value > hi) hi = value;
}

}  // namespace

// A line comment has no edit mark of its own here; its record marks the output cell. A view-cell
// record takes the second branch and is left alone unless it has a comment line.
void LadderSelection::SetAllEditInfo(CVRKSelectObjArray& array, int value) {
  for (int i = 0; i < array.GetSize(); ++i) {
    CVRKSelectObj* r = array.GetRecord(i);
    if (r == nullptr) continue;
    if (r->m_kind == CVRKSelectObj::kCell || r->m_kind == CVRKSelectObj::kLineComment) {
      if (r->m_entity != nullptr) r->m_entity->SetEditInfo(value);
    } else if (r->m_cmtLine != nullptr) {
      r->m_cmtLine->SetEditInfo(value);
    }
  }
}

// Appends records of the selection to `out` and gives the range of model lines they cover, -1 when
// there are none. A band that covers whole lines is first turned into a line selection. Returns 1
// when every selected entity is an output cell and there is no rung comment, which includes an
// empty selection; otherwise 0.
int LadderSelection::GetSelectedObjArray(CVRKSelectObjArray& out, int& lineMin, int& lineMax) {
  lineMin = lineMax = -1;
  if (m_container == nullptr) return 1;
  ScopedWaitCursor wait;
  SetLineBlockFlag();
  const bool lineForm = m_lineSelection == 1 || m_pasteLineBlock == 1;
  if (lineForm) {
    const CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
    for (int i = 0; i < lines.GetSize(); ++i) {
      const CVRKLineSelectObj* line = lines.GetRecord(i);
      if (line == nullptr) continue;
      for (int c = 0; c < line->m_cells.GetSize(); ++c) {
        auto* cell = static_cast<CDiagramEntity*>(line->m_cells.GetAt(c));
        if (cell == nullptr) continue;
        cell->SetLineNo(line->m_lineNo);
        out.Add(new CVRKSelectObj(CVRKSelectObj::kCell, cell));
      }
      Widen(lineMin, lineMax, line->m_lineNo);
    }
    // Marks what `out` holds at this point, so it has to stay ahead of the loop below: the records
    // added there keep their edit marks.
    SetAllEditInfo(out, 1);
  }
  const int view = ViewIndex();
  bool rungComment = false;
  bool plainCell = false;
  const CVRKSelectObjArray& sel = m_container->GetSelectArray();
  for (int i = 0; i < sel.GetSize(); ++i) {
    const CVRKSelectObj* r = sel.GetRecord(i);
    if (r == nullptr) continue;
    if (r->m_kind == CVRKSelectObj::kRungComment) {
      rungComment = true;
      if (r->m_cmtLine != nullptr) Widen(lineMin, lineMax, r->m_cmtLine->GetRungCommentLineNo());
    } else {
      Widen(lineMin, lineMax, r->m_entity != nullptr ? r->m_entity->GetLineNo() : 0);
      if (r->m_entity == nullptr || r->m_entity->GetStartPosFlag() != 2) plainCell = true;
    }
    // In line form the cells already came from the line records, so taking them again would double
    // them. The skip stands after the range and the result flags, so these cells still count
    // towards both.
    if (lineForm && r->m_kind == CVRKSelectObj::kCell) continue;
    if (lineForm && r->m_kind == CVRKSelectObj::kRungComment && r->m_cmtLine != nullptr && view >= 0) {
      r->m_cmtLine->SetWAPasteRungLineNo(r->m_cmtLine->GetWARungCommentLineNo(view));
      r->m_cmtLine->SetWAOrgPasteRungLineNo(r->m_cmtLine->GetWARungCommentLineNo(view));
    }
    // A new record for the output array, pointing to the same cell and comment line as the
    // selected one. Changes made through either record reach the same objects.
    auto* copy = new CVRKSelectObj(r->m_kind, r->m_entity);
    copy->m_cmtLine = r->m_cmtLine;
    out.Add(copy);
  }
  return rungComment || plainCell ? 0 : 1;
}

// Gives two ranges of model lines: orgMin and orgMax from the original lines kept in the cells and
// comments, lineMin and lineMax from the view rows they now stand on. A record without a view row
// counts for neither.
void LadderSelection::GetStartEndLineNo(const CVRKSelectObjArray& array, int& orgMin, int& orgMax, int& lineMin,
                                        int& lineMax) const {
  orgMin = orgMax = lineMin = lineMax = -1;
  const int view = ViewIndex();
  for (int i = 0; i < array.GetSize(); ++i) {
    const CVRKSelectObj* r = array.GetRecord(i);
    if (r == nullptr) continue;
    int viewLine = -1;
    int org = -1;
    if (r->m_kind == CVRKSelectObj::kRungComment) {
      if (r->m_cmtLine == nullptr || view < 0) continue;
      viewLine = r->m_cmtLine->GetWARungCommentLineNo(view);
      org = r->m_cmtLine->GetRungCommentOrgLineNo();
    } else {
      if (r->m_entity == nullptr) continue;
      viewLine = r->m_entity->GetWALineNo();
      org = r->m_entity->GetOrgLineNo();
    }
    if (viewLine < 0) continue;
    const int model = ModelLineOfView(viewLine);
    // A view row past the end of the view has no model line. It is left out here, while the
    // original line below still counts.
    if (model >= 0) Widen(lineMin, lineMax, model);
    Widen(orgMin, orgMax, org);
  }
}

// Widens the ranges of the selection records by those of the line records. Here the original range
// also comes from a view row, looked up in the present view rows, so it follows the view as it
// stands at the time of the call.
void LadderSelection::GetStartEndLineNoForLineBlock(int& orgMin, int& orgMax, int& lineMin, int& lineMax) const {
  orgMin = orgMax = lineMin = lineMax = -1;
  if (m_container == nullptr) return;
  GetStartEndLineNo(m_container->GetSelectArray(), orgMin, orgMax, lineMin, lineMax);
  const CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CVRKLineSelectObj* r = lines.GetRecord(i);
    if (r == nullptr) continue;
    if (r->m_viewLine >= 0) {
      const int model = ModelLineOfView(r->m_viewLine);
      if (model >= 0) Widen(lineMin, lineMax, model);
    }
    if (r->m_orgViewLine >= 0) {
      const int model = ModelLineOfView(r->m_orgViewLine);
      if (model >= 0) Widen(orgMin, orgMax, model);
    }
  }
}

}  // namespace kv
