// Moving and copying selected parts of the ladder: the target positions,
// the clones and the move carried out (see LadderMoves.h); the cells are
// placed in LadderMovesPlace.cpp, the clipboard's copy, cut and paste are
// LadderPaste.cpp.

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
#include "ladder_editor/editor/NmemonicEditRange.h"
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

// Carries a drag, copy or paste of selected cells, whole lines and comments from target position
// to finished edit. MoveCellSelectedObjList writes the targets into the selected objects, counted
// from their Org numbers. MovedCellSelectedObjList then runs MovedCore, which clones for a Ctrl
// drag, checks the target and chooses inserting or overwriting. Finish refreshes the rows, settles
// the undo step, numbers the cells by their slots again and frees what found no place. These steps
// share the container's selection arrays, the span of lines to renumber and the lists of owned
// cells and lines.
const char* const LadderMoves::kUnableToMove = "It is unable to move.";

// ---------------------------------------------------------------- helpers

int LadderMoves::Width() const { return m_geo != nullptr ? m_geo->workAreaWidth : 8; }

int LadderMoves::Columns() const {
  const CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  return grid != nullptr ? grid->GetColumnCount() : 40;
}

// Gives -1 without a container or view manager. The rung comment code tests for that before it
// uses the index, because rung comments keep a separate view position for each view.
int LadderMoves::ViewIndex() const {
  return m_container != nullptr && m_views != nullptr ? m_container->GetViewLineInfoIndex(m_views) : -1;
}

// A pasted block of lines counts as whole lines just as a line selection does, so both take the
// same branches for targets, cloning and placing.
bool LadderMoves::LineForm() const {
  return m_sel != nullptr && (m_sel->m_lineSelection == 1 || m_sel->m_pasteLineBlock == 1);
}

// Gives -1 for a negative row, a missing row or no view manager. Rows below the last one still get
// a line, so that a drop under the program has a target.
int LadderMoves::ModelLineOfView(int viewLine) const {
  if (m_views == nullptr || viewLine < 0) return -1;
  const int rows = m_views->GetLineSize();
  if (viewLine < rows) {
    const CVRKCurrentWorkArea* wa = m_views->GetAt(viewLine);
    return wa != nullptr ? wa->m_nLineNo : -1;
  }
  // With no rows at all, view rows and model lines are taken as one to one.
  if (rows == 0) return viewLine;
  const CVRKCurrentWorkArea* last = m_views->GetAt(rows - 1);
  return last != nullptr ? last->m_nLineNo + (viewLine - rows + 1) : -1;
}

int LadderMoves::ModelColumnOfView(int viewLine, int viewCol) const {
  if (m_views == nullptr || viewLine < 0 || viewCol < 0) return -1;
  if (viewLine >= m_views->GetLineSize()) return viewCol;
  const CVRKCurrentWorkArea* wa = m_views->GetAt(viewLine);
  if (wa == nullptr) return -1;
  if (m_cellInput != nullptr) return m_cellInput->LadderColumnOf(wa, viewCol);
  // Without the cell input helper the column is worked out from the row itself. A row that starts
  // at ladder column 10 with one leading marker gives 10 + 3 - 1 = 12 for view column 3.
  return wa->m_nFirstCol + viewCol - wa->m_nLeadingMarker;
}

// Anchored cells ignore the column they were dropped on; other cells take the ladder column under
// their view target. The view position must therefore have been written into the cell before this
// is called.
int LadderMoves::TargetColumn(CDiagramEntity* c, int mode) const {
  if (c->GetStartPosFlag() == ladder_cells::kAnchorOutput) {
    if (mode == kMove) return c->GetOrgColNo();
    // Counts back from the right edge by the box width, then adds the cell's place in the box.
    // With 40 columns, a 3 wide box and offset 1 this gives 40 - 3 + 1 = 38. The max treats a
    // width of 0 as 1, so the result stays inside the grid.
    return Columns() - std::max(c->GetColCnt(), 1) + c->GetColOffsetNo();
  }
  if (c->GetStartPosFlag() == ladder_cells::kAnchorLeft) return c->GetColOffsetNo();
  return ModelColumnOfView(c->GetWALineNo(), c->GetWAColNo());
}

void LadderMoves::WithNeighbourLines(int& first, int& count) const {
  if (first < 0 || count <= 0) return;
  if (first > 0) {
    --first;
    ++count;
  }
  ++count;
}

// Records a cell made for this operation, so that DeleteLeftovers can free it if it ends up
// outside the grid. The search keeps each pointer in the list once; a second entry would mean
// deleting the cell twice.
void LadderMoves::Own(CDiagramEntity* cell) {
  if (cell != nullptr && std::find(m_ownedCells.begin(), m_ownedCells.end(), cell) == m_ownedCells.end())
    m_ownedCells.push_back(cell);
}

void LadderMoves::Own(CVRKLadderCmtLine* line) {
  if (line != nullptr && std::find(m_ownedLines.begin(), m_ownedLines.end(), line) == m_ownedLines.end())
    m_ownedLines.push_back(line);
}

// Frees the owned cells and lines that did not end up in the grid, then empties both lists.
// Ownership of those that did passes to the grid. Without a grid nothing can have been placed, so
// everything in the lists is deleted.
void LadderMoves::DeleteLeftovers() {
  CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  if (grid != nullptr && (!m_ownedCells.empty() || !m_ownedLines.empty())) {
    // Links the grid deleted itself are no longer ours either.
    std::unordered_set<const void*> gone;
    const CObArray& removed = grid->GetDelVHLineObjArray();
    for (int i = 0; i < removed.GetSize(); ++i) gone.insert(removed.GetAt(i));
    // A cell in the grid stands at the slot its numbers name; only when one
    // does not is every slot looked at.
    std::unordered_set<const void*> seen;
    bool scanned = false;
    // Tries the slot the cell's own numbers name first, which is one lookup. The full scan runs at
    // most once per call and fills a set that answers for the remaining cells.
    auto inGrid = [&](const CDiagramEntity* cell) {
      if (grid->GetEntity(cell->GetLineNo(), cell->GetColNo()) == cell) return true;
      if (!scanned) {
        scanned = true;
        for (int l = 0; l < grid->GetSize(); ++l) {
          const CVRKLadderCmtLine* line = grid->GetCmtLine(l);
          for (int c = 0; line != nullptr && c < line->GetSize(); ++c)
            if (const CDiagramEntity* x = line->GetCell(c)) seen.insert(x);
        }
      }
      return seen.count(cell) != 0;
    };
    std::unordered_set<const void*> lines;
    if (!m_ownedLines.empty())
      for (int l = 0; l < grid->GetSize(); ++l) lines.insert(grid->GetCmtLine(l));
    // The removed list must be tested first: inGrid reads the cell's line and column, and a cell
    // the grid has already deleted must not be touched. For such a cell only the pointer value is
    // compared.
    for (CDiagramEntity* cell : m_ownedCells)
      if (gone.count(cell) == 0 && !inGrid(cell)) delete cell;
    for (CVRKLadderCmtLine* line : m_ownedLines)
      if (lines.count(line) == 0) delete line;
  } else {
    for (CDiagramEntity* cell : m_ownedCells) delete cell;
    for (CVRKLadderCmtLine* line : m_ownedLines) delete line;
  }
  m_ownedCells.clear();
  m_ownedLines.clear();
}

// Widens lo and hi over the lines the selection names, both current and original. Both are needed
// because a moved cell affects the line it leaves as well as the one it goes to.
void LadderMoves::NoteSelectionLines(int& lo, int& hi) const {
  if (m_container == nullptr) return;
  const CVRKSelectObjArray& sel = m_container->GetSelectArray();
  for (int i = 0; i < sel.GetSize(); ++i) {
    const CVRKSelectObj* r = sel.GetRecord(i);
    if (r == nullptr) continue;
    if (r->m_entity != nullptr) {
      StretchSpan(lo, hi, r->m_entity->GetLineNo());
      StretchSpan(lo, hi, r->m_entity->GetOrgLineNo());
    }
    if (r->m_cmtLine != nullptr) {
      StretchSpan(lo, hi, r->m_cmtLine->GetRungCommentLineNo());
      StretchSpan(lo, hi, r->m_cmtLine->GetRungCommentOrgLineNo());
    }
  }
  const CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CVRKLineSelectObj* r = lines.GetRecord(i);
    if (r == nullptr) continue;
    StretchSpan(lo, hi, r->m_lineNo);
    StretchSpan(lo, hi, r->m_orgLineNo);
    for (int k = 0; k < r->m_cells.GetSize(); ++k) {
      if (const auto* c = static_cast<const CDiagramEntity*>(r->m_cells.GetAt(k))) {
        StretchSpan(lo, hi, c->GetLineNo());
        StretchSpan(lo, hi, c->GetOrgLineNo());
      }
    }
  }
}

// Must run before the grid changes. It starts from the span noted by MoveCellSelectedObjList, adds
// the present selection and keeps the order of the line pointers, which SlotNumbers later compares
// to find where lines were inserted or removed.
void LadderMoves::BeginRenumbering() {
  m_renumberFirst = m_dragFirst;
  m_renumberLast = m_dragLast;
  NoteSelectionLines(m_renumberFirst, m_renumberLast);
  m_linesBefore.clear();
  if (const CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr)
    m_linesBefore.assign(grid->GetLines()->begin(), grid->GetLines()->end());
  m_renumbering = true;
  m_renumberAll = false;
  m_savedPending = false;
}

void LadderMoves::EndRenumbering() {
  m_renumbering = false;
  m_renumberAll = false;
  m_savedPending = false;
  // The drag span is dropped too, so that a following paste, which may come without a drag, does
  // not start from the lines of this move.
  m_dragFirst = m_dragLast = -1;
  m_renumberFirst = m_renumberLast = -1;
  m_linesBefore.clear();
}

// Makes the numbers in the cells agree with the slots they stand in, the grid being the authority.
// The range is the whole grid when everything must be renumbered, the tracked span plus shifted
// lines during an operation, and otherwise just the lines the selection names. With saved set, the
// Save numbers follow as well.
void LadderMoves::SlotNumbers(bool saved) {
  CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  if (grid == nullptr) return;
  int first = -1;
  int last = -1;
  if (m_renumberAll) {
    first = 0;
    last = grid->GetSize() - 1;
  } else if (m_renumbering) {
    first = m_renumberFirst;
    last = m_renumberLast;
    // From the first line that is not the one standing there before, lines
    // moved: every line down to the last one holding a cell.
    const CVRKLadderCmt& now = *grid->GetLines();
    const int common = std::min(now.GetSize(), static_cast<int>(m_linesBefore.size()));
    int moved = -1;
    for (int l = 0; l < common && moved < 0; ++l) {
      // Lines are compared by pointer, not by content. If A, B, C became A, X, B, C, the first
      // difference is at index 1, so lines from 1 down have new numbers.
      if (now.GetAt(l) != m_linesBefore[static_cast<std::size_t>(l)]) moved = l;
    }
    // All common lines are the same but the length differs, so the change is at the end. Going
    // from 3 lines to 5 gives moved = 3.
    if (moved < 0 && now.GetSize() != static_cast<int>(m_linesBefore.size())) moved = common;
    if (moved >= 0) {
      StretchSpan(first, last, moved);
      StretchSpan(first, last, grid->GetLastCellLine());
    }
  } else {
    NoteSelectionLines(first, last);
  }
  if (first < 0) return;
  // The noted span can reach past the grid, for example when a target lies below the last line or
  // lines were removed.
  last = std::min(last, grid->GetSize() - 1);
  for (int l = first; l <= last; ++l) {
    const CVRKLadderCmtLine* line = grid->GetCmtLine(l);
    if (line == nullptr) continue;
    int c = 0;
    for (CObject* object : *line) {
      if (object != nullptr) {
        auto* cell = static_cast<CDiagramEntity*>(object);
        cell->SetLineNo(l);
        cell->SetColNo(c);
        cell->SetOrgLineNo(l);
        cell->SetOrgColNo(c);
        if (saved) {
          cell->SetSaveLineNo(l);
          cell->SetSaveColNo(c);
        }
      }
      // Empty slots are counted too, because the column number is the index in the line.
      ++c;
    }
  }
}

// Undoes the targets written into the selected cells and line records. It reads those objects
// through the selection arrays, so it must run before the selection is cleared and before
// DeleteLeftovers frees any of them.
void LadderMoves::RestoreOrigins() {
  CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  if (grid == nullptr) return;
  auto restore = [](CDiagramEntity* c) {
    c->SetLineNo(c->GetOrgLineNo());
    c->SetColNo(c->GetOrgColNo());
    c->SetWALineNo(c->GetWAOrgLineNo());
    c->SetWAColNo(c->GetWAOrgColNo());
  };
  const CVRKSelectObjArray& sel = m_container->GetSelectArray();
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    if (IsCellRecord(r)) restore(r->m_entity);
  }
  const CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
  for (int i = 0; i < lines.GetSize(); ++i) {
    CVRKLineSelectObj* r = lines.GetRecord(i);
    if (r == nullptr) continue;
    r->m_lineNo = r->m_orgLineNo;
    r->m_viewLine = r->m_orgViewLine;
    for (int k = 0; k < r->m_cells.GetSize(); ++k)
      if (auto* c = static_cast<CDiagramEntity*>(r->m_cells.GetAt(k))) restore(c);
  }
  // A Ctrl drag wrote the target into the originals too: the slot decides.
  SlotNumbers();
}

// Builds a one by one cell that carries a vertical link and no horizontal one. The caller owns it
// until it is put into a grid.
CDiagramEntity* LadderMoves::NewLinkCell() const {
  auto* link = new CVRKLadderEntityVHLine;
  link->SetLadderCode(ladder_cells::kLinkCode);
  link->SetHLadderFlag(0);
  link->SetVLadderFlag(1);
  link->SetColCnt(1);
  link->SetLineCnt(1);
  link->SetFirstCellFlag(1);
  link->SetParent(m_container);
  return link;
}

// Puts a vertical link into a slot, so that a connection running through it stays when its cell
// goes. The Org numbers are set to the same slot because the new cell has no earlier position. It
// is not entered in the owned list, since it goes straight into the grid.
void LadderMoves::LeaveLinkCell(CVRKLadderCmtManager* grid, int line, int col) const {
  CDiagramEntity* keep = NewLinkCell();
  grid->SetEntity(keep, line, col);
  keep->SetLineNo(line);
  keep->SetColNo(col);
  keep->SetOrgLineNo(line);
  keep->SetOrgColNo(col);
}

// The common way out for a rejected target. The order matters: the origins are restored while the
// selected objects still exist, the window is reset, and only then are the unplaced clones and
// pasted cells freed.
void LadderMoves::Refuse(bool showText) {
  // Cells of the grid carry their own slot again; the clones and pasted
  // cells still in the selection go with it.
  RestoreOrigins();
  if (m_host != nullptr) m_host->ResetWindow(1);
  DeleteLeftovers();
  if (showText && m_host != nullptr) m_host->ShowText(QString::fromLatin1(kUnableToMove));
}

// ---------------------------------------------------------------- target positions

int LadderMoves::MoveCellSelectedObjList() {
  if (m_container == nullptr || m_sel == nullptr) return 0;
  // Where the selected cells stand, before the targets (and with Ctrl the
  // originals) are written into them.
  m_dragFirst = m_dragLast = -1;
  NoteSelectionLines(m_dragFirst, m_dragLast);
  const LadderSelection& s = *m_sel;
  const int dLine = s.m_curLine - s.m_anchorLine;
  int dCol = s.m_curCol - s.m_anchorCol;
  const int dModel = ModelLineOfView(s.m_curLine) - ModelLineOfView(s.m_anchorLine);
  const bool ctrl = m_host != nullptr && m_host->CtrlDown();
  const bool lineForm = LineForm();
  const int view = ViewIndex();

  if (lineForm) {
    // Whole lines move up and down only. Clearing the column distance here also holds for the cell
    // and comment records handled further down.
    dCol = 0;
    CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
    for (int i = 0; i < lines.GetSize(); ++i) {
      CVRKLineSelectObj* r = lines.GetRecord(i);
      if (r == nullptr || r->m_kind != 1) continue;
      for (int k = 0; k < r->m_cells.GetSize(); ++k) {
        auto* c = static_cast<CDiagramEntity*>(r->m_cells.GetAt(k));
        if (c == nullptr) continue;
        c->SetLineNo(c->GetOrgLineNo() + dModel);
        c->SetWALineNo(c->GetWAOrgLineNo() + dLine);
        if (ctrl) {
          // With Ctrl the target becomes the new origin. The cell then no longer tells where it
          // came from, which is why the source lines were noted at the start of the method.
          c->SetOrgLineNo(c->GetLineNo());
          c->SetWAOrgLineNo(c->GetWALineNo());
        }
      }
      r->m_lineNo = r->m_orgLineNo + dModel;
      r->m_viewLine = r->m_orgViewLine + dLine;
      if (ctrl) r->m_orgViewLine = r->m_viewLine;
    }
  }
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    if (r == nullptr) continue;
    if (r->m_kind == CVRKSelectObj::kCell || r->m_kind == CVRKSelectObj::kViewCell) {
      if (r->m_entity == nullptr || (lineForm && ctrl)) continue;
      CDiagramEntity* c = r->m_entity;
      const int viewLine = c->GetWAOrgLineNo() + dLine;
      // A target above the first view row ends the call with 0. For a rung comment, further down,
      // the record is only skipped.
      if (viewLine < 0) return 0;
      c->SetWALineNo(viewLine);
      c->SetWAColNo(c->GetWAOrgColNo() + dCol);
      c->SetLineNo(c->GetOrgLineNo() + dModel);
      c->SetColNo(c->GetOrgColNo() + dCol);
      if (ctrl) {
        c->SetWAOrgLineNo(c->GetWALineNo());
        c->SetWAOrgColNo(c->GetWAColNo());
        c->SetOrgLineNo(c->GetLineNo());
        c->SetOrgColNo(c->GetColNo());
      }
    } else if (r->m_kind == CVRKSelectObj::kLineComment) {
      if (r->m_entity == nullptr) continue;
      CDiagramEntity* c = r->m_entity;
      const int viewLine = c->GetWAOrgLineCommentLineNo() + dLine;
      if (viewLine < 0) return 0;
      c->SetWALineCommentLineNo(viewLine);
      c->SetWALineCommentColNo(c->GetWAOrgLineCommentColNo() + dCol);
      // The model line is looked up from the target row and not counted from an origin, so it is
      // the line actually shown there.
      c->SetLineCommentLineNo(ModelLineOfView(viewLine));
      if (ctrl) {
        c->SetWAOrgLineCommentLineNo(viewLine);
        c->SetWAOrgLineCommentColNo(c->GetWALineCommentColNo());
      }
    } else if (r->m_kind == CVRKSelectObj::kRungComment) {
      CVRKLadderCmtLine* line = r->m_cmtLine;
      if (line == nullptr || view < 0) continue;
      const int viewLine = line->GetWARungCommentOrgLineNo(view) + dLine;
      const int pasteLine = line->GetWAOrgPasteRungLineNo() + dLine;
      if (viewLine < 0 || pasteLine < 0) continue;
      line->SetWARungCommentLineNo(view, viewLine);
      line->SetWAPasteRungLineNo(pasteLine);
      line->SetWARungCommentColNo(view, 0);
      line->SetRungCommentLineNo(line->GetRungCommentOrgLineNo() + dModel);
      line->SetRungCommentColNo(0);
      if (ctrl) {
        line->SetWARungCommentOrgLineNo(view, viewLine);
        line->SetWAOrgPasteRungLineNo(pasteLine);
        line->SetRungCommentOrgLineNo(line->GetRungCommentLineNo());
        line->SetRungCommentOrgColNo(0);
      }
    }
  }
  return 1;
}

// ---------------------------------------------------------------- cloning

CDiagramEntity* LadderMoves::Clone(CDiagramEntity* cell) const {
  if (cell == nullptr) return nullptr;
  std::unique_ptr<CDiagramEntity> copy;
  // The clone method is chosen by the ladder code, and codes not listed use the general Clone. The
  // result belongs to the caller, who has to register it with Own or place it; null comes back for
  // a null cell or when the clone method yields nothing.
  switch (cell->GetLadderCode()) {
    case 32: copy = cell->CloneVHLine(); break;
    case 80: copy = cell->CloneOpen(); break;
    case 96: copy = cell->CloneNotOpen(); break;
    case 97: copy = cell->CloneReverse(); break;
    case 112: copy = cell->CloneCoil(); break;
    case 113: copy = cell->CloneCoilP(); break;
    case 114: copy = cell->CloneCoilF(); break;
    case 128: copy = cell->CloneAppCmd(); break;
    case 129: copy = cell->CloneAppCmdInput(); break;
    case 130: copy = cell->CloneLabel(); break;
    case 256: copy = cell->CloneUpPulse(); break;
    case 257: copy = cell->CloneDownPulse(); break;
    case 258: copy = cell->CloneSet(); break;
    case 259: copy = cell->CloneReset(); break;
    default: copy = cell->Clone(); break;
  }
  if (!copy) return nullptr;
  copy->SetParent(m_container);
  return copy.release();
}

// Swaps the originals in the selection for clones, so the later steps place the clones while the
// originals stay in the grid. Each clone is made before its original is reset, because it takes
// the target position from it. A record whose clone fails keeps its original.
int LadderMoves::AutoCloneSelectObjArray() {
  if (m_container == nullptr) return 0;
  const int view = ViewIndex();
  // After a Ctrl drag the Org numbers may already hold the target, so this alone need not bring a
  // cell back to its slot. The final numbering by slot, which covers the noted drag span, does
  // that.
  auto back = [](CDiagramEntity* original) {
    original->SetLineNo(original->GetOrgLineNo());
    original->SetColNo(original->GetOrgColNo());
    original->SetWALineNo(original->GetWAOrgLineNo());
    original->SetWAColNo(original->GetWAOrgColNo());
    original->Select(0);
  };
  if (LineForm()) {
    CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
    for (int i = 0; i < lines.GetSize(); ++i) {
      CVRKLineSelectObj* r = lines.GetRecord(i);
      if (r == nullptr) continue;
      for (int k = 0; k < r->m_cells.GetSize(); ++k) {
        auto* original = static_cast<CDiagramEntity*>(r->m_cells.GetAt(k));
        CDiagramEntity* clone = Clone(original);
        if (clone == nullptr) continue;
        Own(clone);
        clone->Select(1);
        r->m_cells.SetAt(k, clone);
        // The clone keeps the target; the original its own slot.
        const int line = original->GetOrgLineNo();
        original->SetLineNo(line);
        original->Select(0);
      }
    }
  }
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    if (r == nullptr) continue;
    if (IsCellRecord(r)) {
      CDiagramEntity* original = r->m_entity;
      CDiagramEntity* clone = Clone(original);
      if (clone == nullptr) continue;
      Own(clone);
      clone->SetSelLadder(original->GetSelLadder());
      clone->SetSelVLadder(original->GetSelVLadder());
      clone->Select(1);
      r->m_entity = clone;
      back(original);
    } else if (r->m_kind == CVRKSelectObj::kLineComment && r->m_entity != nullptr) {
      CDiagramEntity* owner = r->m_entity;
      CDiagramEntity* clone = Clone(owner);
      if (clone == nullptr) continue;
      Own(clone);
      clone->SetLineComment(owner->GetLineComment());
      clone->SetLineNo(owner->GetLineNo());
      clone->SetColNo(owner->GetColNo());
      clone->SetWALineCommentLineNo(owner->GetWALineCommentLineNo());
      clone->SetWALineCommentColNo(owner->GetWALineCommentColNo());
      // The clone's comment takes the target as its origin as well, so it has no link to the old
      // place. These reads must come before the owner's comment is put back below.
      clone->SetWAOrgLineCommentLineNo(owner->GetWALineCommentLineNo());
      clone->SetWAOrgLineCommentColNo(owner->GetWALineCommentColNo());
      clone->SetLineCommentLineNo(owner->GetLineCommentLineNo());
      clone->SetOrgLineCommentLineNo(owner->GetLineCommentLineNo());
      clone->LineCommentSelect(1);
      owner->LineCommentSelect(0);
      owner->SetWALineCommentLineNo(owner->GetWAOrgLineCommentLineNo());
      owner->SetWALineCommentColNo(owner->GetWAOrgLineCommentColNo());
      owner->SetLineCommentLineNo(owner->GetOrgLineCommentLineNo());
      r->m_entity = clone;
    } else if (r->m_kind == CVRKSelectObj::kRungComment && r->m_cmtLine != nullptr) {
      CVRKLadderCmtLine* original = r->m_cmtLine;
      CVRKLadderCmtLine* clone = original->Clone(m_container, m_views);
      if (clone == nullptr) continue;
      Own(clone);
      clone->SetRungComment(original->GetRungComment());
      clone->SetLineKind(1);
      clone->SetRungCommentLineNo(original->GetRungCommentLineNo());
      clone->SetRungCommentOrgLineNo(original->GetRungCommentLineNo());
      clone->SetRungCommentColNo(0);
      if (view >= 0) {
        clone->SetWARungCommentLineNo(view, original->GetWARungCommentLineNo(view));
        // As with line comments, the clone takes the target for both positions before the original
        // returns to its own row.
        clone->SetWARungCommentOrgLineNo(view, original->GetWARungCommentLineNo(view));
        original->SetWARungCommentLineNo(view, original->GetWARungCommentOrgLineNo(view));
      }
      clone->SetSelect(1);
      original->SetSelect(0);
      original->SetRungCommentLineNo(original->GetRungCommentOrgLineNo());
      r->m_cmtLine = clone;
    }
  }
  return 1;
}

// Gives 1 only when every selected record is a cell whose original line is the END line. An empty
// selection or a single cell from another line gives 0, so a mixed block is handled as an ordinary
// move.
int LadderMoves::IsMovingEndLadder(const CVRKSelectObjArray& array) const {
  const CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  if (grid == nullptr || array.GetSize() == 0) return 0;
  for (int i = 0; i < array.GetSize(); ++i) {
    const CVRKSelectObj* r = array.GetRecord(i);
    if (!IsKind(r, CVRKSelectObj::kCell) || r->m_entity == nullptr) return 0;
    if (grid->IsEndLine(r->m_entity->GetOrgLineNo()) != 1) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- carrying out

void LadderMoves::MovedCellSelectedObjList(int line, int col, int mode) {
  if (m_container == nullptr || m_sel == nullptr || m_container->IsPossibleEditMode() == 0) return;
  const ScopedWaitCursor wait;
  m_lineMoved = 0;
  m_undoOpen = 0;
  m_changed = 0;
  BeginRenumbering();
  try {
    MovedCore(line, col, mode);
  } catch (const std::exception& e) {
    // The edit stays usable: what changed is kept and undoable; every cell
    // is numbered by its slot again.
    m_renumberAll = true;
    // Relies on the renumber-all flag set just before: it ends in SlotNumbers, which then covers
    // the whole grid, as it is unknown how far the edit got.
    RestoreOrigins();
    // The open undo step is closed and kept, not cancelled, so the user can take back the part
    // that was carried out.
    if (m_undoOpen != 0) m_container->ReleaseUndoLadderData();
    m_undoOpen = 0;
    if (m_host != nullptr) {
      m_host->ResetWindow(1);
      m_host->ShowError(QString::fromLocal8Bit(e.what()).left(1024));
    }
    DeleteLeftovers();
  }
  // Reached after success, refusal and a caught exception alike, so the tracked span and the kept
  // line pointers do not outlive the operation.
  EndRenumbering();
}

namespace {

// The window's insert mode set for one operation and put back after it.
class InsertModeForPaste {
 public:
  // Holds a reference to the state, which must outlive this object. The destructor puts the old
  // mode back on every way out, including early returns and exceptions.
  InsertModeForPaste(LadderEditState& state, int mode) : m_state(state), m_saved(state.insertMode) {
    state.insertMode = mode;
  }
  ~InsertModeForPaste() { m_state.insertMode = m_saved; }
  InsertModeForPaste(const InsertModeForPaste&) = delete;
  InsertModeForPaste& operator=(const InsertModeForPaste&) = delete;

 private:
  LadderEditState& m_state;
  int m_saved;
};

}  // namespace

void LadderMoves::MovedCore(int line, int col, int mode) {
  // How a paste goes in. Whole lines go in before the target line in either
  // mode: written over the lines there they would take rungs nobody
  // selected with them. Cells in insert mode fill their slots in place when
  // those are free (a cut leaves them so), so the cells and links around
  // them stay where they stand; otherwise they push the line's cells right.
  // A line comment needs an output on its line.
  std::optional<InsertModeForPaste> pasteMode;
  if (mode == kPaste) {
    if (LineForm()) {
      pasteMode.emplace(m_state, 1);
    } else {
      if (!PastedLineCommentsFindOutputs()) {
        Refuse(true);
        return;
      }
      if (m_state.insertMode == 1 && PastedSlotsFree()) pasteMode.emplace(m_state, 0);
    }
  }
  int copied = 0;
  if (mode == kMove && m_host != nullptr && m_host->CtrlDown()) {
    if (AutoCloneSelectObjArray() == 0) return;
    // From here on the clones are placed as a copy, so the sources are not treated as moved away.
    // Setting m_lineMoved makes Finish keep the undo step even if nothing else reports a change.
    mode = kCopy;
    m_lineMoved = 1;
    copied = 1;
  }
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  const bool lineForm = LineForm();
  int accepted = 0;
  if (m_cellInput != nullptr && m_state.insertMode == 1 && lineForm && mode != kPaste) {
    // Whole lines go in before the target line: nothing is pushed right, so
    // only the records and the line are checked; the insertion itself
    // refuses a target inside the block.
    accepted = line >= 0 && m_cellInput->IsLadderBlockPositionOK(sel, mode, lineForm ? 1 : 0) == 1 ? 1 : 0;
  } else if (m_cellInput != nullptr) {
    // This check takes the column before the line, the reverse of this method's own parameters.
    // Without a cell input helper accepted stays 0 and the operation is refused.
    accepted = m_cellInput->IsLadderBlockPositionOK(col, line, sel, mode, 1, lineForm ? 1 : 0);
  }
  if (accepted != 1) {
    m_lineMoved = 0;
    Refuse(true);
    return;
  }
  // Worked out before the test below, because moving the END line itself is the one case allowed
  // past it. A copy always gets 0.
  const int movesEnd = mode == kMove ? IsMovingEndLadder(sel) : 0;
  // Nothing goes below END, where it would never run.
  if (movesEnd == 0 && TargetsBelowEnd(line)) {
    m_lineMoved = 0;
    Refuse(true);
    return;
  }
  if (lineForm) {
    m_moveFirstLine = ModelLineOfView(m_sel->m_selLineFrom);
    m_moveLastLine = ModelLineOfView(m_sel->m_selLineTo);
  } else {
    m_moveFirstLine = ModelLineOfView(m_sel->m_selStartLine);
    m_moveLastLine = ModelLineOfView(m_sel->m_selEndLine);
  }
  // A move of the END line takes the overwrite path even in insert mode.
  if (m_state.insertMode == 1 && movesEnd == 0) {
    InsertPath(line, col, mode, copied, movesEnd);
    return;
  }
  if (lineForm) {
    OverwriteLines(mode, copied);
    return;
  }
  std::vector<CDiagramEntity*> doomed;
  OverwriteCells(mode, copied, doomed);
  // The cells handed back in doomed are deleted only after OverwriteCells has returned, so
  // pointers to them stay valid while it runs.
  for (CDiagramEntity* c : doomed) delete c;
}

// Closes an operation. a1 to a2 and b1 to b2 are the two touched line ranges; shiftAt and shiftBy
// say where and by how many lines later rows move. The ranges are added to the renumber span
// first, so that SlotNumbers below covers them.
void LadderMoves::Finish(int mode, int refreshFull, int a1, int a2, int b1, int b2, int shiftAt, int shiftBy) {
  for (const int l : {a1, a2, b1, b2}) StretchSpan(m_renumberFirst, m_renumberLast, l);
  if (m_changed != 0 && m_host != nullptr) {
    if (refreshFull == 1 && shiftAt >= 0 && shiftBy != 0 && m_views != nullptr) {
      // Lines went in at one place: the later rows move along, the touched
      // lines' rows are built again, and the other views start afresh.
      ShiftViewRows(m_container, m_views, Width(), shiftAt, shiftBy);
      // Passes 0 for the full refresh because ShiftViewRows has already moved the later rows,
      // leaving just the touched lines to be rebuilt.
      m_host->RefreshRealViewLine(0, mode == kMove ? 1 : 0, a1, a2, b1, b2, LineForm() ? 1 : 0);
      m_host->UpdateViews(-1, -1);
    } else {
      m_host->RefreshRealViewLine(refreshFull, mode == kMove ? 1 : 0, a1, a2, b1, b2, LineForm() ? 1 : 0);
    }
  }
  bool committed = false;
  if (m_lineMoved == 1 || m_changed != 0) {
    m_sel->ClearSelectObjArray();
    if (m_undoOpen != 0) m_container->ReleaseUndoLadderData();
    committed = m_undoOpen != 0;
  } else {
    // Nothing changed, so the targets are taken back while the selection still names the cells,
    // and the open undo step is dropped, leaving no empty one behind.
    RestoreOrigins();
    m_sel->ClearSelectObjArray();
    if (m_undoOpen != 0) m_container->CancelUndoLadderData();
  }
  m_undoOpen = 0;
  SlotNumbers(m_savedPending);
  m_savedPending = false;
  if (m_host != nullptr) m_host->ResetWindow(1);
  DeleteLeftovers();
  // The rows in error after the rungs converted again, drawn after them as
  // they were, are drawn again (once what the move held is let go: they may
  // be its cells): after the later range first, so that the earlier one's
  // line still names its rung.
  bool redrawn = false;
  if (committed) {
    const int upper = std::max(a2, b2) + 1;
    const int lower = std::min(a2, b2) + 1;
    if (upper > 0) redrawn = NmeRedrawRunAfterLine(m_container, upper);
    // The call stands left of the or on purpose: with redrawn first, a hit in the upper range
    // would skip the lower one.
    if (lower > 0 && lower != upper) redrawn = NmeRedrawRunAfterLine(m_container, lower) || redrawn;
  }
  if (redrawn && m_views != nullptr) {
    // The redraw can change rows outside the touched ranges, so all row information is built again
    // and the other views are told that everything changed.
    m_views->CreateWAInfoAllLines(Width(), 1);
    if (m_host != nullptr) m_host->UpdateViews(-1, -1);
  }
}

}  // namespace kv
