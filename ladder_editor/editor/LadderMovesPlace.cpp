// Placing the carried cells of a move, a copy or a paste (see
// LadderMoves.h): the insert path, the origins cleared, links, cells and
// comments placed, the overwrite of cells or whole lines, and the checks a
// pasted block passes before it is placed.

#include "ladder_editor/editor/LadderMoves.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_set>

#include "ladder_editor/editor/LadderCellInput.h"
#include "ladder_editor/editor/LadderMovesRecords.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/editor/LadderViewRows.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUpdateLineInfo.h"
#include "platform/wait_cursor.h"

namespace kv {

namespace msg = VRKTovicLadderEditorMessages;

namespace {

// Turns selection records, whose cells already carry the view positions they were dropped on, into
// changes of the grid. InsertPath leaves the shifting of rows to the container's InsertLineCol,
// while OverwriteCells and OverwriteLines write the slots themselves. These three open an undo
// record before the grid changes and pass the touched span to Finish. The placing methods below
// them raise m_changed and m_lineMoved as they write, and collect displaced cells in a doomed list
// instead of deleting them on the spot. The checks at the end read the same records and the grid
// without writing.
bool LinkOnly(const CDiagramEntity* c) { return c->GetSelLadder() == 0 && c->GetSelVLadder() == 1; }

}  // namespace

// The position is given as a view row and column and is turned into a model line and column here.
// Each way out runs RestoreOrigins, Finish or both, so the carried cells are not left with
// half-updated positions.
void LadderMoves::InsertPath(int line, int col, int mode, int copied, int movesEnd) {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const LadderSelection& s = *m_sel;
  // A move that ends where it was anchored has nothing to insert, so it returns before an undo
  // record is opened.
  if (mode == kMove && s.m_anchorLine == s.m_curLine && s.m_anchorCol == s.m_curCol) {
    RestoreOrigins();
    return;
  }
  const bool lineForm = LineForm();
  CVRKSelectObjArray records;
  int lmin = -1;
  int lmax = -1;
  m_sel->GetSelectedObjArray(records, lmin, lmax);
  LadderSelection::SetAllEditInfo(records, 0);
  // A result of 0 refuses the drop. No undo record is open yet, so restoring the origins, telling
  // the host and dropping the leftovers is enough.
  if (lineForm && m_moveFirstLine >= 0 && m_sel->CheckAddMultiLineBlock(m_moveFirstLine) == 0) {
    records.DeleteAll();  // fresh records; the cells are the selection's
    RestoreOrigins();
    if (m_host != nullptr) {
      m_host->ResetWindow(1);
      m_host->ShowMessage(msg::kLineInsideBox);
    }
    DeleteLeftovers();
    return;
  }
  if (records.GetSize() == 0) {
    Finish(mode, 0, -1, -1, -1, -1);
    return;
  }
  m_lineMoved = 1;
  int orgMin = -1, orgMax = -1, first = -1, last = -1;
  m_sel->GetStartEndLineNo(records, orgMin, orgMax, first, last);
  // Records that name no target line fall back to the line under the view row, and last never lies
  // before first, so the count below starts at 1 or more.
  if (first < 0) first = ModelLineOfView(line);
  if (last < first) last = first;
  const int target = ModelLineOfView(line);
  // Cells copied onto the END line add a line there first: the record
  // reaches one line further so that undo takes it back. (Whole lines go
  // in before the END line without one.)
  int count = last - first + 1;
  // With first 4, last 6 and the END line at 7, the count goes from 3 to 4.
  if (!lineForm && mode != kMove && grid != nullptr && grid->IsEndLine(last + 1) == 1) ++count;
  if (lineForm) {
    int lines = 0;
    const CVRKLineSelectObjArray& ls = m_container->GetLineSelectArray();
    for (int i = 0; i < ls.GetSize(); ++i)
      if (ls.GetRecord(i) != nullptr) ++lines;
    // The view span and the number of line records can differ. The larger one is taken here,
    // before a paste replaces it with the grid's own count.
    count = std::max(count, lines);
    // Pasted lines go in as the grid counts them, by the lines the records
    // name. Their view rows were laid out for the copied lines: where the
    // view wraps a row of the rungs at the target differently, those rows
    // name other lines, and an undo taking out more lines than went in
    // would take the lines after the paste with them.
    int minNew = -1;
    int maxNew = -1;
    if (mode == kPaste && grid != nullptr && grid->GetInsertLadderMaxNewLineCount(records, minNew, maxNew) > 0 &&
        minNew >= 0 && maxNew >= minNew)
      count = maxNew - minNew + 1;
  }
  // The record has to be pushed before InsertLineCol runs, while the lines still hold their old
  // content. A target that maps to no model line opens no record, though the insertion is still
  // tried.
  if (target >= 0) {
    const int h = m_geo != nullptr ? m_geo->hScroll : 0;
    const int v = m_geo != nullptr ? m_geo->vScroll : 0;
    if (mode == kCopy) {
      m_container->CreateUndo(CVRKUndoData::kEdit, 1, 0, 0);
      m_container->PushUndoLadderData(-1, -1, -1, target, 0, count + 1);
    } else if (mode == kMove) {
      const int lo = std::min(orgMin >= 0 ? orgMin : first, target);
      const int hi = std::max({orgMax, last, target + count});
      m_container->CreateUndo(CVRKUndoData::kMoved, 1, 0, 0);
      m_container->PushUndoLadderData(lo, 0, hi - lo + 1, lo, 0, hi - lo + 1);
    } else if (lineForm) {
      m_container->CreateUndo(CVRKUndoData::kPasteInsert, 1, 1, 0);
      m_container->PushUndoLadderData(target, -1, 0, target, 0, count);
    } else {
      m_container->CreateUndo(CVRKUndoData::kEdit, 1, 1, 0);
      int from = target;
      int lines = count + 1;
      // A view that wraps a rung shows a row of its first line after its
      // last: cells pasted from the target down may land on a line above it.
      if (first >= 0 && first < target) {
        lines += target - first;
        from = first;
      }
      WithNeighbourLines(from, lines);
      m_container->PushUndoLadderData(-1, -1, -1, from, 0, lines);
    }
    m_container->SetUndoCursorPos(0, 0, 0, 0, v, h);
    m_undoOpen = 1;
  }
  CVRKUpdateLineInfo update;
  int p = lineForm ? 1 : 0;
  int targetCol = ModelColumnOfView(line, col);
  // A view column without a model column counts as the leftmost one.
  if (targetCol < 0) targetCol = 0;
  // Emptied beforehand so that what the list holds after InsertLineCol comes from this insertion
  // alone.
  if (grid != nullptr) grid->ClearDelVHLineObjArrary();
  // The modified flag tells whether an insertion that stopped part way
  // changed rows; it is put back when nothing changed.
  const int wasModified = m_container->IsModified();
  m_container->SetModified(0);
  const int endBefore = grid != nullptr ? grid->GetEndLadderLineNo() : -1;
  const int result = m_container->InsertLineCol(*m_views, &update, 0, copied, movesEnd, m_state.insertMode, target,
                                                targetCol, records, p, mode == kMove ? 1 : 0);
  // A result other than 1 may still have changed rows. The modified flag, set to 0 just before the
  // call, shows whether it did.
  m_changed = result == 1 || m_container->IsModified() != 0 ? 1 : 0;
  if (m_changed == 0 && wasModified != 0) m_container->SetModified(1);
  m_lineMoved = m_changed;
  // Records of links the grid deleted are dropped unread.
  if (grid != nullptr) {
    const CObArray& removed = grid->GetDelVHLineObjArray();
    // Compares addresses only, because the removed entities must not be dereferenced any more. The
    // walk runs backwards so that RemoveAt does not make it skip a record. Both arrays need this
    // pass, as the fresh records and the container's own may name the same link.
    auto dropDeleted = [&removed](CVRKSelectObjArray& array) {
      for (int i = array.GetSize() - 1; i >= 0; --i) {
        CVRKSelectObj* r = array.GetRecord(i);
        if (r == nullptr || r->m_entity == nullptr) continue;
        bool gone = false;
        for (int k = 0; k < removed.GetSize() && !gone; ++k) gone = removed.GetAt(k) == r->m_entity;
        if (gone) {
          delete r;
          array.RemoveAt(i);
        }
      }
    };
    dropDeleted(records);
    dropDeleted(m_container->GetSelectArray());
  }
  records.DeleteAll();
  if (result != 1) {
    // A refused insertion changes nothing; one that stopped part way keeps
    // its rows and stays undoable.
    if (m_changed == 0) RestoreOrigins();
    if (m_host != nullptr) m_host->ShowText(QString::fromLatin1(kUnableToMove));
  }
  // Every cell the insertion moved carries its slot again (when the
  // operation finishes), its saved position too.
  m_savedPending = true;
  // Whole lines copied or pasted in before the target, the END line pushed
  // down by as many: only the rows from the target on change.
  int shiftBy = 0;
  if (result == 1 && grid != nullptr && lineForm && mode != kMove && target >= 0 && endBefore > target) {
    const int endAfter = grid->GetEndLadderLineNo();
    if (endAfter > endBefore && endAfter - endBefore <= count) shiftBy = endAfter - endBefore;
  }
  Finish(mode, 1, std::min(first, target), std::max(last, target + count), orgMin, orgMax, shiftBy != 0 ? target : -1,
         shiftBy);
  if (grid != nullptr) grid->ClearDelVHLineObjArrary();
}

// Empties the slots a move came from and deletes nothing, since the cells are placed again
// afterwards. It has to run for the whole block before the first cell is placed. A lineForm of 1
// works from the line records, another value from the cell records.
void LadderMoves::ClearOrgLadderPosition(int lineForm) {
  CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  if (grid == nullptr) return;
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  if (lineForm == 1) {
    CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
    if (lines.GetSize() == 0) return;
    CVRKLineSelectObj* firstRecord = lines.GetRecord(0);
    // The sign of the distance picks the walking order: a block going down starts at its last
    // record, one going up at its first. Three records moved down by 2 lines are handled in the
    // order 2, 1, 0.
    const int distance = firstRecord != nullptr ? ModelLineOfView(firstRecord->m_viewLine) -
                                                      ModelLineOfView(firstRecord->m_orgViewLine)
                                                : 0;
    const int n = lines.GetSize();
    for (int k = 0; k < n; ++k) {
      CVRKLineSelectObj* r = lines.GetRecord(distance > 0 ? n - 1 - k : k);
      // Records of another kind carry no grid line to empty.
      if (r == nullptr || r->m_kind != 1) continue;
      CVRKLadderCmtLine* source = grid->GetCmtLine(r->m_orgLineNo);
      for (int c = 0; source != nullptr && c < source->GetSize(); ++c) grid->SetEntity(nullptr, r->m_orgLineNo, c);
    }
    return;
  }
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    if (!IsKind(r, CVRKSelectObj::kCell) || r->m_entity == nullptr) continue;
    CDiagramEntity* c = r->m_entity;
    const int sLine = c->GetOrgLineNo();
    const int sCol = c->GetOrgColNo();
    // Cells of the END line keep their slots here, because MoveEnd moves that line as a whole. A
    // bare link on it travels like an ordinary cell.
    if (grid->IsEndLine(sLine) == 1 && !BareLink(c)) continue;
    const int tLine = ModelLineOfView(c->GetWALineNo());
    const int tCol = TargetColumn(c, kMove);
    // A cell whose target is its origin keeps its slot, which matches the early return in
    // PlaceCell.
    if (tLine == sLine && tCol == sCol) continue;
    // An item may span several columns, one piece in each. Only the piece in its last column
    // triggers the reset, so an item of 3 columns does it at offset 2 and not three times per
    // line. A column count of 0 is read as 1.
    if (c->GetStartPosFlag() == ladder_cells::kAnchorOutput &&
        c->GetColOffsetNo() == std::max(c->GetColCnt(), 1) - 1) {
      // The call needs an array to fill, but its content is not used here.
      CObArray scratch;
      grid->ReSetOriginOutLadderEx(sel, scratch, sLine);
    } else if (c->GetStartPosFlag() == ladder_cells::kAnchorLeft &&
               c->GetColOffsetNo() == std::max(c->GetColCnt(), 1) - 1) {
      CObArray scratch;
      grid->ReSetOriginLeftLadderEx(sel, scratch, sLine);
    }
    if (LinkOnly(c) && !BareLink(c)) continue;  // the cell stays; its link moves
    // The slot is emptied only while it still holds this cell, so another cell standing there by
    // now is left alone.
    if (grid->GetEntity(sLine, sCol) == c) grid->SetEntity(nullptr, sLine, sCol);
  }
}

// Takes the whole item out of the grid, not just the piece at line and col, because a remainder
// would be an item with a hole. The pieces go to doomed and stay alive until the list's owner
// deletes them.
void LadderMoves::ClearItemAt(int line, int col, CDiagramEntity* heir, std::vector<CDiagramEntity*>& doomed) {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  CDiagramEntity* found = grid->GetEntity(line, col);
  if (found == nullptr) return;
  const int firstLine = line - found->GetLineOffsetNo();
  const int firstCol = col - found->GetColOffsetNo();
  const int lines = std::max(found->GetLineCnt(), 1);
  const int cols = std::max(found->GetColCnt(), 1);
  for (int dl = 0; dl < lines; ++dl) {
    for (int dc = 0; dc < cols; ++dc) {
      const int l = firstLine + dl;
      const int c = firstCol + dc;
      CDiagramEntity* piece = grid->GetEntity(l, c);
      if (piece == nullptr) continue;
      // A piece whose line or column count differs from the found one is taken as part of another
      // item and stays.
      if (piece != found && (piece->GetLineCnt() != found->GetLineCnt() || piece->GetColCnt() != found->GetColCnt()))
        continue;
      const bool link = piece->GetVLadderFlag() == 1;
      grid->SetEntity(nullptr, l, c);
      doomed.push_back(piece);
      // A vertical link outlives the item that carried it, or the rung connection would break. The
      // heir takes it over at the slot it is about to fill; elsewhere a link cell is left in
      // place.
      if (!link) continue;
      if (l == line && c == col && heir != nullptr) {
        heir->SetVLadderFlag(1);
      } else {
        LeaveLinkCell(grid, l, c);
      }
    }
  }
}

// One cell stands for the whole END line here: its origin line tells where the line is now and
// tLine where it goes. A target equal to the origin or below 0 does nothing, and a failed move
// leaves the change flags untouched.
void LadderMoves::MoveEnd(CDiagramEntity* cell, int tLine) {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const int from = cell->GetOrgLineNo();
  if (tLine == from || tLine < 0) return;
  int ok = 0;
  if (tLine > from) {
    ok = m_container->MoveEndLadder(from, tLine);
  } else {
    ok = grid->MoveEndToLastLine(0, from, tLine);
  }
  if (ok == 0) return;
  m_changed = 1;
  m_lineMoved = 1;
  // The line number is read back from the grid after the move instead of being assumed to equal
  // tLine.
  const int end = grid->GetEndLadderLineNo();
  m_container->SetEndLineNo(end);
}

// Places the vertical link alone. An occupied target slot just gets the link flag on the cell
// standing there; an empty one receives either the bare link cell itself or a new link cell.
void LadderMoves::PlaceLink(CDiagramEntity* cell, int mode, int copied, std::vector<CDiagramEntity*>& doomed,
                            int tLine, int tCol) {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const bool moving = mode == kMove && copied == 0;
  const int sLine = cell->GetOrgLineNo();
  const int sCol = cell->GetOrgColNo();
  if (moving && tLine == sLine && tCol == sCol) return;
  CDiagramEntity* there = grid->GetEntity(tLine, tCol);
  CDiagramEntity* carrier = nullptr;
  if (there == nullptr) {
    // The cell itself can go over only if it has no horizontal part to leave behind. In a copy
    // with copied at 0 it is not used either, and a new link cell carries the link.
    if (BareLink(cell) && (moving || copied == 1 || mode == kPaste)) {
      // The bare link cell itself goes over.
      carrier = cell;
    } else {
      carrier = NewLinkCell();
    }
    // In a move, ClearOrgLadderPosition has already emptied the source slot of a bare link, so the
    // cell does not end up in two slots.
    grid->SetEntity(carrier, tLine, tCol);
  } else {
    there->SetVLadderFlag(1);
    carrier = there;
  }
  // The origin becomes the target as well, so a later move starts from where the link now stands.
  carrier->SetLineNo(tLine);
  carrier->SetColNo(tCol);
  carrier->SetOrgLineNo(tLine);
  carrier->SetOrgColNo(tCol);
  m_changed = 1;
  m_lineMoved = 1;
  if (carrier != cell) {
    if (moving) {
      // The source cell loses its link (a bare link cell goes whole).
      if (BareLink(cell)) {
        if (grid->GetEntity(sLine, sCol) == cell) grid->SetEntity(nullptr, sLine, sCol);
        doomed.push_back(cell);
      } else {
        // The horizontal part never left its slot, so only the flag goes, and the model and view
        // positions changed by the drag return to their origin values.
        cell->SetVLadderFlag(0);
        cell->SetLineNo(sLine);
        cell->SetColNo(sCol);
        cell->SetWALineNo(cell->GetWAOrgLineNo());
        cell->SetWAColNo(cell->GetWAOrgColNo());
      }
    }
    // A clone or pasted carrier not in the grid goes with the leftovers.
  }
  // The record names the cell that carries the link now.
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  // OverwriteCells drops records that name doomed cells. Without this renaming, a bare link merged
  // into another cell would fall out of the selection.
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    if (r != nullptr && r->m_entity == cell) r->m_entity = carrier;
  }
  carrier->Select(0);
}

// Places one carried cell, or hands it on to MoveEnd or PlaceLink. For a move the origin slots
// must have been cleared before. What stood at the target goes to doomed.
void LadderMoves::PlaceCell(CDiagramEntity* cell, int mode, int copied, std::vector<CDiagramEntity*>& doomed) {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const int tLine = ModelLineOfView(cell->GetWALineNo());
  const int tCol = TargetColumn(cell, mode);
  const bool moving = mode == kMove && copied == 0;
  // A target outside the grid leaves the cell unplaced and the change flags as they were.
  if (tLine < 0 || tCol < 0 || tLine >= grid->GetMaxLineCount() || tCol >= Columns()) return;
  if (mode == kPaste && grid->IsEndLine(tLine) == 1) return;  // skipped; deleted with the leftovers
  if (moving && grid->IsEndLine(cell->GetOrgLineNo()) == 1 && !BareLink(cell)) {
    MoveEnd(cell, tLine);
    return;
  }
  // The line's cell array has to exist before a slot on it can be set.
  if (grid->GetCmtLine(tLine) == nullptr) grid->AddLineObArray(tLine);
  if (LinkOnly(cell)) {
    PlaceLink(cell, mode, copied, doomed, tLine, tCol);
    return;
  }
  const int sLine = cell->GetOrgLineNo();
  const int sCol = cell->GetOrgColNo();
  if (moving && tLine == sLine && tCol == sCol) {
    // The slot is filled again only if it was emptied, so a cell already standing there is kept.
    if (grid->GetEntity(sLine, sCol) == nullptr) grid->SetEntity(cell, sLine, sCol);
    return;
  }
  int link = cell->GetVLadderFlag();
  if (link == 1 && cell->GetSelVLadder() == 0) {
    // The horizontal part moves without its link: the link stays behind.
    if (moving) {
      CDiagramEntity* atSource = grid->GetEntity(sLine, sCol);
      // The clearing pass emptied the source slot, but an earlier cell of the same block may have
      // landed on it since. That cell then takes the link; otherwise a link cell is put there.
      if (atSource != nullptr) {
        atSource->SetVLadderFlag(1);
      } else {
        LeaveLinkCell(grid, sLine, sCol);
      }
    }
    cell->SetVLadderFlag(0);
  }
  CDiagramEntity* there = grid->GetEntity(tLine, tCol);
  // This has to follow the clearing of the link flag above: a link displaced at the target is
  // handed to this cell and would be wiped again in the other order. It also has to come before
  // SetEntity, because it empties the slot.
  if (there != nullptr && there != cell) ClearItemAt(tLine, tCol, cell, doomed);
  grid->SetEntity(cell, tLine, tCol);
  cell->SetLineNo(tLine);
  cell->SetColNo(tCol);
  cell->SetOrgLineNo(tLine);
  cell->SetOrgColNo(tCol);
  cell->SetParent(m_container);
  m_changed = 1;
  m_lineMoved = 1;
  const int cols = std::max(cell->GetColCnt(), 1);
  // As when the origins are cleared, only the piece in the last column triggers the reset. An item
  // of one column does so at offset 0.
  if (cell->GetStartPosFlag() == ladder_cells::kAnchorOutput && cell->GetColOffsetNo() == cols - 1)
    grid->ReSetNewLineOutLadderEx(m_container->GetSelectArray(), tLine, cell->GetWALineNo(), cell->GetWAColNo());
  else if (cell->GetStartPosFlag() == ladder_cells::kAnchorLeft && cell->GetColOffsetNo() == cols - 1)
    grid->ReSetNewLineLeftLadderEx(m_container->GetSelectArray(), tLine, cell->GetWALineNo(), cell->GetWAColNo());
}

// Returns 1 if the comment was written and 0 if it was not. Only the first line of an item owns a
// line comment, and the text goes to the cell where the output of the target row starts.
int LadderMoves::PlaceLineComment(CDiagramEntity* owner, int mode, int copied) {
  if (owner == nullptr || owner->GetLineOffsetNo() != 0) return 0;
  const bool moving = mode == kMove && copied == 0;
  const int viewLine = owner->GetWALineCommentLineNo();
  // A move that leaves both the row and the column of the comment unchanged has nothing to write.
  if (moving && viewLine == owner->GetWAOrgLineCommentLineNo() &&
      owner->GetWALineCommentColNo() == owner->GetWAOrgLineCommentColNo())
    return 0;
  if (m_views == nullptr || viewLine < 0 || viewLine >= m_views->GetLineSize()) return 0;
  const CVRKCurrentWorkArea* wa = m_views->GetAt(viewLine);
  // A view row with a negative output start has no output to hold the comment.
  if (wa == nullptr || wa->m_nOutStartCol < 0) return 0;
  const int tLine = wa->m_nLineNo;
  // The last column has to hold an output, or there is nothing on the line to attach the comment
  // to.
  CDiagramEntity* last = m_container->GetAtCmt(tLine, Columns() - 1);
  if (last == nullptr || last->GetStartPosFlag() != ladder_cells::kAnchorOutput) return 0;
  CDiagramEntity* target = m_container->GetAtCmt(tLine, wa->m_nOutStartCol);
  if (target == nullptr) return 0;
  const QString text = owner->GetLineComment();
  if (text.isEmpty()) return 0;
  m_lineMoved = 1;
  m_changed = 1;
  // OverwriteCells places line comments after the cells, so this is where the owner stands now,
  // not where it was picked up.
  const int sLine = owner->GetLineNo();
  const int sCol = owner->GetColNo();
  // The owner is emptied before the target is written. If both are the same cell, the text held
  // above is written back, while the opposite order would lose it.
  if (moving) {
    owner->SetLineComment(QString());
    if (CVRKRealNmemonicData* data = m_container->GetRealNmemonicData(sLine, sCol)) data->SetLineComment(QString());
  }
  target->SetLineComment(text);
  // The text is kept in the cell and in the mnemonic data of its slot, where that exists, so both
  // have to be written.
  if (CVRKRealNmemonicData* data = m_container->GetRealNmemonicData(tLine, wa->m_nOutStartCol))
    data->SetLineComment(text);
  if (moving) {
    owner->SetOrgLineCommentLineNo(tLine);
    owner->SetWAOrgLineCommentLineNo(viewLine);
  }
  // The source line lost the text in a move and the target line gained it, so both are refreshed.
  m_container->RefreshRealNmemonic(sLine, 0);
  m_container->RefreshRealNmemonic(tLine, 0);
  return 1;
}

// Returns 1 if the comment was written. A line kind of 1 marks a line holding a rung comment, and
// the source line goes back to 0 once its comment has moved away.
int LadderMoves::PlaceRungComment(CVRKLadderCmtLine* line, int mode, int copied) {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const int view = ViewIndex();
  if (line == nullptr || view < 0) return 0;
  const bool moving = mode == kMove && copied == 0;
  const int viewLine = line->GetWARungCommentLineNo(view);
  if (moving && viewLine == line->GetWARungCommentOrgLineNo(view)) return 0;
  int tLine = ModelLineOfView(viewLine);
  if (tLine < 0 || tLine >= grid->GetMaxLineCount()) return 0;
  const int sLine = line->GetRungCommentOrgLineNo();
  if (grid->IsEndLine(tLine) == 1) {
    // The END line lies above the comment's own line here, and such a move up onto it is refused.
    if (moving && tLine < sLine) return 0;
    // The inserted line pushes the END line down and makes room for the comment, which is why the
    // end line number is read again afterwards.
    if (m_container->InsertLine(tLine) == 0) return 0;
    m_container->SetEndLineNo(grid->GetEndLadderLineNo());
  }
  if (m_container->AddLineObArray(tLine) == 0) return 0;
  CVRKLadderCmtLine* target = grid->GetCmtLine(tLine);
  if (target == nullptr) return 0;
  target->SetRungComment(line->GetRungComment());
  target->SetLineKind(1);
  target->SetRungCommentLineNo(tLine);
  target->SetRungCommentColNo(0);
  target->SetRungCommentOrgLineNo(tLine);
  target->SetRungCommentOrgColNo(0);
  // The comment may land on its own line object; clearing it then would wipe the text just
  // written.
  if (moving && line != target) {
    line->SetRungComment(QString());
    line->SetLineKind(0);
  }
  m_lineMoved = 1;
  m_changed = 1;
  return 1;
}

// Spans are measured first, while the cells still hold their old origins, because placing a cell
// overwrites them. Then come the undo record, the emptied origins, the cells and the comments, in
// that order. The caller owns doomed and deletes its cells.
void LadderMoves::OverwriteCells(int mode, int copied, std::vector<CDiagramEntity*>& doomed) {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  int orgMin = -1, orgMax = -1, first = -1, last = -1;
  m_sel->GetStartEndLineNo(sel, orgMin, orgMax, first, last);
  // Rung comments dropped on the END line add a line: the record covers it.
  bool addsLine = false;
  const int view = ViewIndex();
  for (int i = 0; i < sel.GetSize(); ++i) {
    const CVRKSelectObj* r = sel.GetRecord(i);
    if (IsKind(r, CVRKSelectObj::kRungComment) && r->m_cmtLine != nullptr && view >= 0) {
      const int t = ModelLineOfView(r->m_cmtLine->GetWARungCommentLineNo(view));
      if (grid->IsEndLine(t) == 1) addsLine = true;
      StretchSpan(first, last, t);
    } else if (IsKind(r, CVRKSelectObj::kLineComment) && r->m_entity != nullptr) {
      StretchSpan(first, last, ModelLineOfView(r->m_entity->GetWALineCommentLineNo()));
      // A moved line comment is taken from its owner, so the owner's line has to be in the source
      // span for undo to bring the text back.
      StretchSpan(orgMin, orgMax, r->m_entity->GetLineNo());
    } else if (IsCellRecord(r)) {
      StretchSpan(first, last, ModelLineOfView(r->m_entity->GetWALineNo()));
    }
  }
  const bool moving = mode == kMove && copied == 0;
  // The END line moves when one of its cells (a bare link aside) moves.
  bool endMoves = false;
  for (int i = 0; moving && i < sel.GetSize() && !endMoves; ++i) {
    const CVRKSelectObj* r = sel.GetRecord(i);
    endMoves = IsCellRecord(r) && r->m_kind != CVRKSelectObj::kViewCell && grid->IsEndLine(r->m_entity->GetOrgLineNo()) == 1 &&
               !BareLink(r->m_entity);
  }
  const int endLine = grid->GetEndLadderLineNo();
  if (first >= 0) {
    // With targets 5 to 7 and a rung comment dropped on the END line at 7, the count is 3 + 1 = 4.
    int count = last - first + 1 + (addsLine ? 1 : 0);
    // END moves shift the lines between.
    if (endMoves && endLine >= 0) {
      // Targets 4 to 6 with the END line at 12 widen to 4 to 12, so the count becomes 9.
      StretchSpan(first, last, endLine);
      count = last - first + 1 + (addsLine ? 1 : 0);
    }
    const int h = m_geo != nullptr ? m_geo->hScroll : 0;
    const int v = m_geo != nullptr ? m_geo->vScroll : 0;
    if (mode == kMove) {
      // Without a source span the target line stands in, so the source count is at least 1.
      if (orgMin < 0) orgMin = first;
      if (orgMax < orgMin) orgMax = orgMin;
      m_container->CreateUndo(CVRKUndoData::kMoved, 1, 0, 0);
      m_container->PushUndoLadderData(orgMin, 0, orgMax - orgMin + 1, first, 0, count);
    } else {
      m_container->CreateUndo(CVRKUndoData::kEdit, 1, 0, 0);
      int from = first;
      int lines = count;
      WithNeighbourLines(from, lines);
      m_container->PushUndoLadderData(-1, -1, -1, from, 0, lines);
    }
    m_container->SetUndoCursorPos(0, 0, 0, 0, v, h);
    m_undoOpen = 1;
  }
  // A block moved from columns 2 to 4 to columns 3 to 5 lands partly on its own origins. Emptying
  // them after placing would remove cells that had just arrived.
  if (moving) ClearOrgLadderPosition(0);
  // Copies and pasted cells are placed in order; the END line moves last.
  std::vector<CDiagramEntity*> cells;
  // The cells are collected before placing, because PlaceLink changes the entities named by the
  // records.
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    if (r == nullptr) continue;
    if (r->m_kind == CVRKSelectObj::kViewCell && mode != kPaste) continue;  // drawn by the view rows only
    if (IsCellRecord(r)) cells.push_back(r->m_entity);
  }
  bool endMoved = false;
  for (CDiagramEntity* c : cells) {
    if (moving && grid->IsEndLine(c->GetOrgLineNo()) == 1 && !BareLink(c)) {
      // MoveEnd takes the whole line along, so it runs at most once, for the first END cell met.
      if (!endMoved) MoveEnd(c, ModelLineOfView(c->GetWALineNo()));
      endMoved = true;
      continue;
    }
    PlaceCell(c, mode, copied, doomed);
  }
  // Comments follow the cells because a line comment needs an output on its target line, and that
  // output may have arrived with this block.
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    if (IsKind(r, CVRKSelectObj::kLineComment)) {
      PlaceLineComment(r->m_entity, mode, copied);
    } else if (IsKind(r, CVRKSelectObj::kRungComment)) {
      PlaceRungComment(r->m_cmtLine, mode, copied);
    }
  }
  // Doomed cells leave the selection before it is cleared, and a pasted
  // cell that another pasted cell displaced (a damaged image may name one
  // slot twice) is no leftover of the paste: the caller deletes it once.
  if (!doomed.empty()) {
    const std::unordered_set<const CDiagramEntity*> gone(doomed.begin(), doomed.end());
    m_ownedCells.erase(std::remove_if(m_ownedCells.begin(), m_ownedCells.end(),
                                      [&gone](const CDiagramEntity* c) { return gone.count(c) != 0; }),
                       m_ownedCells.end());
    // Walking backwards keeps the indexes still to be visited valid after a removal.
    for (int i = sel.GetSize() - 1; i >= 0; --i) {
      CVRKSelectObj* r = sel.GetRecord(i);
      if (r == nullptr || r->m_entity == nullptr) continue;
      if (std::find(doomed.begin(), doomed.end(), r->m_entity) != doomed.end()) {
        delete r;
        sel.RemoveAt(i);
      }
    }
  }
  if (m_changed != 0) {
    m_container->SetModified(1);
    m_savedPending = true;
  }
  // If one span is empty the other stands in, so lo is -1 only when both are.
  const int lo = std::min(first >= 0 ? first : orgMin, orgMin >= 0 ? orgMin : first);
  // Only a moved END line or an added line shifts lines: then the rows up
  // to the END line are built again, else the touched lines' rows only.
  const bool shifts = endMoves || addsLine;
  // When lines shift, the END line's place before and after is considered, so the range reaches
  // the further of the two.
  const int hi = std::max({last, orgMax, shifts ? std::max(endLine, grid->GetEndLadderLineNo()) : -1});
  Finish(mode, shifts ? 1 : 0, lo, hi, orgMin, orgMax);
}

// Works by whole lines: the cells keep their columns and take the model line of their line record.
// The displaced cells are owned here and deleted at the very end.
void LadderMoves::OverwriteLines(int mode, int copied) {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  int orgMin = -1, orgMax = -1, first = -1, last = -1;
  m_sel->GetStartEndLineNoForLineBlock(orgMin, orgMax, first, last);
  CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CVRKLineSelectObj* r = lines.GetRecord(i);
    if (r != nullptr) StretchSpan(first, last, r->m_lineNo);
  }
  const bool moving = mode == kMove && copied == 0;
  if (first >= 0) {
    const int h = m_geo != nullptr ? m_geo->hScroll : 0;
    const int v = m_geo != nullptr ? m_geo->vScroll : 0;
    if (mode == kMove) {
      // As for cells, the target stands in for a missing source span.
      if (orgMin < 0) orgMin = first;
      if (orgMax < orgMin) orgMax = orgMin;
      m_container->CreateUndo(CVRKUndoData::kMoved, 1, 0, 0);
      m_container->PushUndoLadderData(orgMin, 0, orgMax - orgMin + 1, first, 0, last - first + 1);
    } else {
      m_container->CreateUndo(CVRKUndoData::kEdit, 1, 0, 0);
      m_container->PushUndoLadderData(-1, -1, -1, first, 0, last - first + 1);
    }
    m_container->SetUndoCursorPos(0, 0, 0, 0, v, h);
    m_undoOpen = 1;
  }
  if (moving) ClearOrgLadderPosition(1);
  std::vector<CDiagramEntity*> doomed;
  // The set holds the addresses of all carried cells. A carried cell found on a target line must
  // not become doomed, or it would be placed and then deleted at the end.
  const std::unordered_set<const void*> placing = [&lines] {
    std::unordered_set<const void*> out;
    for (int i = 0; i < lines.GetSize(); ++i)
      if (const CVRKLineSelectObj* r = lines.GetRecord(i))
        for (int k = 0; k < r->m_cells.GetSize(); ++k) out.insert(r->m_cells.GetAt(k));
    return out;
  }();
  // What the target lines hold goes (cells of the block itself aside).
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CVRKLineSelectObj* r = lines.GetRecord(i);
    // Only line records that were given both a view row and a model line take part; the placing
    // loop below applies the same test.
    if (r == nullptr || r->m_kind != 1 || r->m_viewLine < 0 || r->m_lineNo < 0) continue;
    const CVRKLadderCmtLine* target = grid->GetCmtLine(r->m_lineNo);
    for (int c = 0; target != nullptr && c < target->GetSize(); ++c) {
      CDiagramEntity* there = target->GetCell(c);
      if (there == nullptr || placing.count(there) != 0) continue;
      grid->SetEntity(nullptr, r->m_lineNo, c);
      doomed.push_back(there);
    }
  }
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CVRKLineSelectObj* r = lines.GetRecord(i);
    if (r == nullptr || r->m_kind != 1 || r->m_viewLine < 0 || r->m_lineNo < 0) continue;
    if (r->m_lineNo >= grid->GetMaxLineCount()) continue;
    if (grid->GetCmtLine(r->m_lineNo) == nullptr) grid->AddLineObArray(r->m_lineNo);
    for (int k = 0; k < r->m_cells.GetSize(); ++k) {
      auto* c = static_cast<CDiagramEntity*>(r->m_cells.GetAt(k));
      if (c == nullptr) continue;
      // The column comes from the cell itself, and a cell outside the column range is not placed.
      const int col = c->GetColNo();
      if (col < 0 || col >= Columns()) continue;
      grid->SetEntity(c, r->m_lineNo, col);
      c->SetLineNo(r->m_lineNo);
      c->SetOrgLineNo(r->m_lineNo);
      c->SetOrgColNo(col);
      c->SetParent(m_container);
      m_changed = 1;
      m_lineMoved = 1;
    }
  }
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    // Rung comments are not among the cells of a line record, so they are placed from the
    // selection's own records.
    if (IsKind(r, CVRKSelectObj::kRungComment)) PlaceRungComment(r->m_cmtLine, mode, copied);
  }
  // Cells of the selection's records that went are no longer named.
  for (int i = sel.GetSize() - 1; i >= 0; --i) {
    // This has to happen before the deletion at the end, or the selection would keep pointers to
    // freed cells.
    CVRKSelectObj* r = sel.GetRecord(i);
    if (r != nullptr && r->m_entity != nullptr &&
        std::find(doomed.begin(), doomed.end(), r->m_entity) != doomed.end()) {
      delete r;
      sel.RemoveAt(i);
    }
  }
  if (m_changed != 0) {
    m_container->SetModified(1);
    m_savedPending = true;
  }
  Finish(mode, 1, std::min(first, orgMin >= 0 ? orgMin : first), std::max(last, orgMax), orgMin, orgMax);
  // Deleted last, when neither the grid nor the selection's records name these cells and Finish
  // has run.
  for (CDiagramEntity* c : doomed) delete c;
}

// ---------------------------------------------------------------- the pasted block's checks

bool LadderMoves::PastedSlotsFree() const {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr) return false;
  const CVRKSelectObjArray& sel = m_container->GetSelectArray();
  // Stays false when the selection has no cell record, so a block of comments alone does not count
  // as fitting into free slots.
  bool any = false;
  for (int i = 0; i < sel.GetSize(); ++i) {
    const CVRKSelectObj* r = sel.GetRecord(i);
    if (!IsCellRecord(r)) continue;
    CDiagramEntity* c = r->m_entity;
    const int tLine = ModelLineOfView(c->GetWALineNo());
    const int tCol = TargetColumn(c, kPaste);
    // One cell that maps to no slot, or that lands on the END line, makes the whole answer false.
    if (tLine < 0 || tCol < 0 || tCol >= Columns() || grid->IsEndLine(tLine) == 1) return false;
    const CVRKLadderCmtLine* target = grid->GetCmtLine(tLine);
    // A line that does not exist yet counts as not free, although PlaceCell would create it. A
    // line kind of 1 means that a rung comment occupies the line.
    if (target == nullptr || target->GetLineKind() == 1) return false;
    const CDiagramEntity* there = target->GetCell(tCol);
    // Free: nothing, or only a vertical link the placed cell carries on.
    if (there != nullptr && !BareLink(there)) return false;
    any = true;
  }
  return any;
}

bool LadderMoves::TargetsBelowEnd(int line) const {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const int end = grid != nullptr ? grid->GetEndLadderLineNo() : -1;
  if (end < 0) return false;
  // Whole lines go in before the target line.
  if (LineForm()) return ModelLineOfView(line) > end;
  const CVRKSelectObjArray& sel = m_container->GetSelectArray();
  for (int i = 0; i < sel.GetSize(); ++i) {
    const CVRKSelectObj* r = sel.GetRecord(i);
    int viewLine = -1;
    if (IsCellRecord(r)) {
      viewLine = r->m_entity->GetWALineNo();
    } else if (IsKind(r, CVRKSelectObj::kLineComment) && r->m_entity != nullptr) {
      viewLine = r->m_entity->GetWALineCommentLineNo();
    } else if (IsKind(r, CVRKSelectObj::kRungComment) && r->m_cmtLine != nullptr) {
      viewLine = r->m_cmtLine->GetWAPasteRungLineNo();
    }
    // Records without a view row are passed over and do not affect the answer.
    if (viewLine >= 0 && ModelLineOfView(viewLine) > end) return true;
  }
  return false;
}

// Tests before placing what PlaceLineComment will require, namely an output on the target line. A
// selection without line comments passes.
bool LadderMoves::PastedLineCommentsFindOutputs() const {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr) return false;
  const CVRKSelectObjArray& sel = m_container->GetSelectArray();
  for (int i = 0; i < sel.GetSize(); ++i) {
    const CVRKSelectObj* r = sel.GetRecord(i);
    if (!IsKind(r, CVRKSelectObj::kLineComment) || r->m_entity == nullptr) continue;
    const int tLine = ModelLineOfView(r->m_entity->GetWALineCommentLineNo());
    // A comment whose view row maps to no model line has no place to go, and one such comment
    // fails the block.
    if (tLine < 0) return false;
    bool output = false;
    // An output of the block that lands on the line...
    for (int k = 0; k < sel.GetSize() && !output; ++k) {
      const CVRKSelectObj* o = sel.GetRecord(k);
      // The block is not in the grid yet, so its own outputs have to be looked for in the records,
      // by the line they will land on.
      output = IsCellRecord(o) && o->m_entity->GetStartPosFlag() == ladder_cells::kAnchorOutput &&
               ModelLineOfView(o->m_entity->GetWALineNo()) == tLine;
    }
    // ... or one standing there.
    if (!output) {
      const CVRKLadderCmtLine* target = grid->GetCmtLine(tLine);
      // An output already standing there is recognised by the anchor in the last column, the same
      // test PlaceLineComment makes.
      const CDiagramEntity* last = target != nullptr ? target->GetCell(Columns() - 1) : nullptr;
      output = last != nullptr && last->GetStartPosFlag() == ladder_cells::kAnchorOutput;
    }
    if (!output) return false;
  }
  return true;
}

}  // namespace kv
