// Placing cells for the cell input (see LadderCellInput.h): a new cell's
// or box's place found and taken (what stands there goes, anchored boxes get
// their rails), and the cell primitives that add and delete single cells and
// whole boxes in the grid.

#include "ladder_editor/editor/LadderCellInput.h"

#include <memory>

#include "ladder_editor/editor/LadderCellInputCells.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUpdateLineInfo.h"

namespace kv {

namespace {

namespace msg = VRKTovicLadderEditorMessages;

using ladder_cells::kAnchorLeft;
using ladder_cells::kAnchorOutput;

// A plain horizontal line: a link cell with its horizontal part only.
bool IsHorizontalLine(const CDiagramEntity* c) {
  // A null cell gives false, and so does a link cell that also carries a vertical part: flags H=1,
  // V=1 do not count as a plain line.
  return c != nullptr && c->GetLadderCode() == LadderCellInput::kLinkCell && c->GetHLadderFlag() == 1 &&
         c->GetVLadderFlag() == 0;
}

}  // namespace

// A new link cell (ladder code 32) with its horizontal part.
static CDiagramEntity* NewPlainLine() {
  // The caller owns the returned cell. AddLadder places only a copy of a link cell, so the callers
  // here keep it in a unique_ptr that frees it after the call.
  auto* made = new CVRKLadderEntityVHLine;
  made->SetHLadderFlag(1);
  made->SetVLadderFlag(0);
  return made;
}

// Empty slots between the last element in front of a right-anchored box and
// the box get horizontal lines; the gap ends at a vertical link (on the line
// or rising from the line below) or at any element.
static void FillOutputGap(LadderCellInput& in, CVRKLadderCmtManager* grid, int line, int boxFirstCol) {
  // Stays 0 when the scan meets nothing that ends the gap, so the whole line up to the box is
  // filled.
  int start = 0;
  // Runs leftward from the box. With the box at column 8 and a contact at column 4, the scan
  // passes 7, 6 and 5, stops at 4 and sets start to 5; columns 5 to 7 are then filled.
  for (int c = boxFirstCol - 1; c >= 0; --c) {
    const CDiagramEntity* cell = grid->GetEntity(line, c);
    const CDiagramEntity* below = grid->GetEntity(line + 1, c);
    if ((cell != nullptr && (cell->GetVLadderFlag() == 1 || !IsHorizontalLine(cell))) ||
        (below != nullptr && below->GetVLadderFlag() == 1)) {
      start = c + 1;
      break;
    }
  }
  for (int c = start; c < boxFirstCol; ++c) {
    // The scan passes over plain horizontal lines, so some slots in the gap may be taken already;
    // they stay as they are.
    if (grid->GetEntity(line, c) != nullptr) continue;
    const std::unique_ptr<CDiagramEntity> link(NewPlainLine());
    in.AddLadder(line, c, link.get());  // a link cell is placed as a copy
  }
}

// ---- Placement ----

int LadderCellInput::SetAutoPositionAppCmd(int viewRow, int viewCol, int, CObArray* cells) {
  // Cleared here and not in AddUpdateLadder, so after a 0 from this method a non-zero value means
  // the user has already been shown the reason.
  m_nPlacementMessage = 0;
  if (cells == nullptr || cells->GetSize() == 0) return 0;
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const CVRKCurrentWorkArea* wa = RowRecord(viewRow);
  if (grid == nullptr || wa == nullptr) return 0;
  CDiagramEntity* first = CellOf(cells, 0);
  const int code = first->GetLadderCode();
  const int kind = first->GetStartPosFlag();

  // In insert mode the container's InsertLineCol does the whole placement and AddUpdateLadder is
  // not reached. Only a result of 1 counts as placed.
  if (m_state.insertMode == 1) {
    CVRKSelectObjArray selection;
    CVRKLadderCmtManager::CreateSelectObjArray(selection, cells);
    CVRKUpdateLineInfo update;
    int p = 0;  // cells, not whole lines
    const int result = m_container->InsertLineCol(*m_views, &update, 0, m_state.insertMode, 0, m_state.insertMode,
                                                  wa->m_nLineNo, 0, selection, p, 0);
    selection.DeleteAll();
    return result == 1 ? 1 : 0;
  }

  // A left-anchored output (or call) that is not an output of its line
  // needs room up to the line's end first.
  if (kind == kAnchorLeft && (IsOutputCode(code) || code == kUserFunction) && first->GetNotOutputFlag() == 1 &&
      Rules().CheckOutLadderColEnd(wa->m_nLineNo, 0, cells) != 1)
    return 0;
  int line = -1;
  int column = -1;
  return AddUpdateLadder(line, column, viewRow, viewCol, cells, 1) == 1 ? 1 : 0;
}

// Finds the target, checks it, clears it, then places the cells and fills the line up to an
// anchored box. After a 0, line and column are still -1 if the call ended before the target was
// worked out, and otherwise hold the position that was refused. A 1 does not promise that each
// piece was placed: the caller has to look at what is left in `cells`.
int LadderCellInput::AddUpdateLadder(int& line, int& column, int viewRow, int viewCol, CObArray* cells, int isNew) {
  line = -1;
  column = -1;
  if (cells == nullptr || cells->GetSize() == 0 || m_container == nullptr) return 0;
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const CVRKCurrentWorkArea* wa = RowRecord(viewRow);
  if (grid == nullptr || wa == nullptr) return 0;
  CDiagramEntity* first = CellOf(cells, 0);
  const int kind = first->GetStartPosFlag();
  const int columns = grid->GetColumnCount();

  // 1. The cell at the view position.
  const int viewLadderCol = LadderColumnOf(wa, viewCol);
  CDiagramEntity* old = grid->GetEntity(wa->m_nLineNo, viewLadderCol);
  // A replacement must keep the anchoring of the cell it replaces, so a right-anchored box cannot
  // take the place of a plain cell. An empty slot passes.
  if (isNew == 0 && old != nullptr && old->GetStartPosFlag() != kind) {
    Message(msg::kChangeNotPossible);
    m_nPlacementMessage = msg::kChangeNotPossible;
    return 0;
  }
  // An unanchored box wider than one column is placed at the column number it already carries, so
  // the caller must set that first. Other cells get their column from the view position.
  int col = kind == 0 && Cols(first) > 1 ? first->GetColNo() : ladder::PlacementRules::PlainColumn(wa, viewCol);

  // 2. A tall output needs free lines below its first line.
  const int boxLines = Lines(first);
  const int baseLine = wa->m_nLineNo - (old != nullptr ? old->GetLineOffsetNo() : 0);
  int inserted = 0;
  if (kind == kAnchorOutput && boxLines > (old != nullptr ? Lines(old) : 1)) {
    int need = 0;
    // Looks for the first line below that cannot be used. For a box of 4 lines with another output
    // starting at baseLine + 2, f is 2 and need is 4 - 2 = 2: the one free line and two new ones
    // make the three lines required.
    for (int f = 1; f < boxLines; ++f) {
      const int l = baseLine + f;
      const CVRKLadderCmtLine* lineObj = grid->GetCmtLine(l);
      // A right-anchored box ends in the last column, so the last cell of a line shows whether an
      // output stands there. The line offset of 0 picks the line where that output begins and
      // passes over its lower rows.
      const CDiagramEntity* last = lineObj != nullptr ? lineObj->GetCell(lineObj->GetSize() - 1) : nullptr;
      if (grid->IsRungComment(l) || (last != nullptr && last->GetStartPosFlag() == kAnchorOutput &&
                                     last->GetLineOffsetNo() == 0)) {
        need = boxLines - f;
        break;
      }
    }
    for (int i = 0; i < need; ++i) {
      // Each line is added at the same index, directly below the first line of the box. A failure
      // ends the loop, and `inserted` counts only the lines really made.
      if (m_container->AddLine(baseLine + 1) != 1) break;
      Reconvert(baseLine + 1);
      RefreshRows(baseLine, baseLine + 2);
      ++inserted;
    }
  }

  // 3. The target line.
  line = baseLine;
  column = col;

  // 4. The limit of the line.
  const CVRKLadderCmtLine* lineObj = grid->GetCmtLine(line);
  if (lineObj == nullptr || lineObj->GetSize() == 0) return 0;
  const int size = lineObj->GetSize();
  const CDiagramEntity* lastCell = lineObj->GetCell(size - 1);
  // The last column the new cell may reach. A line of 11 slots gives 10; if it ends in an output 3
  // columns wide it gives 11 - 3 = 8.
  const int limit =
      lastCell != nullptr && lastCell->GetStartPosFlag() == kAnchorOutput ? size - Cols(lastCell) : size - 1;
  // Tested with the column that came from the view position; an anchored box is moved to its edge
  // only after this.
  if (column + Cols(first) - 1 > limit) {
    Message(msg::kCannotPlace);
    m_nPlacementMessage = msg::kCannotPlace;
    return 0;
  }

  // 5. Anchored boxes.
  if (kind == kAnchorOutput) column = columns - Cols(first);
  if (kind == kAnchorLeft) column = 0;

  // 6. What stands in the box's slots goes; a vertical link crossing it stays.
  int deleted = 0;
  int lastV = 0;
  for (int l = line; l < line + boxLines; ++l) {
    // Goes from right to left, so lastV ends up with the flag of the leftmost cell found on the
    // first line. Each hit removes the whole block the cell belongs to, so the block's other slots
    // are empty when the loop reaches them.
    for (int c = column + Cols(first) - 1; c >= column; --c) {
      CDiagramEntity* x = grid->GetEntity(l, c);
      if (x == nullptr) continue;
      // Read before the delete below, after which x must not be used.
      if (l == line) lastV = x->GetVLadderFlag();
      int fl = -1;
      int fc = -1;
      DelBlockObjectCmt(x, fl, fc);
      ++deleted;
    }
  }
  // The new pieces take over the vertical flag of what was removed, so the branch stays connected.
  // If nothing was removed, they keep the flags they came with.
  if (deleted > 0) {
    for (CObject* o : *cells) {
      auto* c = static_cast<CDiagramEntity*>(o);
      c->SetVLadderFlag(lastV);
      c->SetVLine(lastV == 1 ? m_pVLine : nullptr);
    }
  }

  // 7. The cells go in; the rails are wired to anchored boxes. A piece the
  // grid did not take is gone from `cells` afterwards, `first` may be too.
  const int firstCols = Cols(first);
  AddLadder(viewRow, viewCol, line, kind == kAnchorLeft ? 0 : column, cells);
  if (kind == kAnchorOutput) {
    for (int l = line; l < line + boxLines; ++l) FillOutputGap(*this, grid, l, column);
  } else if (kind == kAnchorLeft) {
    for (int l = line; l < line + boxLines; ++l) {
      // Links run from the box's right edge to the last column on each of its lines. A box 3
      // columns wide in a grid of 11 gets them in columns 3 to 10, except where a cell already
      // stands.
      for (int c = firstCols; c < columns; ++c) {
        if (grid->GetEntity(l, c) != nullptr) continue;
        const std::unique_ptr<CDiagramEntity> link(NewPlainLine());
        AddLadder(l, c, link.get());
      }
    }
  }

  // 8. Selection off, the rung reconverted.
  for (CObject* o : *cells) static_cast<CDiagramEntity*>(o)->Select(0);
  Reconvert(line);
  // Added lines move the view rows below them, so the row table is rebuilt before the scroll bars
  // and the other views are brought up to date.
  if (inserted > 0) {
    m_views->CreateWAInfoAllLines(Width(), 1);
    if (m_host != nullptr) {
      m_host->SetupScrollbars();
      m_host->UpdateAllViews();
    }
  }
  return 1;
}

// ---- Cell primitives ----

int LadderCellInput::AddLadder(int viewRow, int viewCol, int line, int column, CObArray* cells) {
  if (cells == nullptr) return 0;
  // A cell deleted on the way leaves the array at once: later pieces and
  // the caller see only cells the grid holds.
  for (int i = 0; i < cells->GetSize();) {
    auto* c = static_cast<CDiagramEntity*>(cells->GetAt(i));
    if (c == nullptr) {
      cells->RemoveAt(i);
      continue;
    }
    // The view position follows from the piece's offset in its box: with the box at view row 5, a
    // piece with line offset 2 gets row 7.
    c->SetWALineNo(viewRow + c->GetLineOffsetNo());
    c->SetWAColNo(viewCol + c->GetColOffsetNo());
    bool dropped = false;
    AddLadderCell(line + c->GetLineOffsetNo(), column + c->GetColOffsetNo(), c, dropped);
    if (dropped)
      cells->RemoveAt(i);
    else
      ++i;
  }
  return 1;
}

// The result does not tell whether the cell was deleted, so the caller must not use a cell other
// than a link after a 1 unless it finds it in the grid.
int LadderCellInput::AddLadder(int line, int column, CDiagramEntity* cell) {
  bool dropped = false;
  return AddLadderCell(line, column, cell, dropped);
}

// Returns 0 only when there is no cell, container or grid, and then nothing has been taken. A 1
// also covers a cell that was merged, found to be there already or refused by the grid.
int LadderCellInput::AddLadderCell(int line, int column, CDiagramEntity* cell, bool& dropped) {
  dropped = false;
  if (cell == nullptr || m_container == nullptr || m_container->GetDataCmt() == nullptr) return 0;
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const bool linkTool = cell->GetLadderCode() == kLinkCell;
  CDiagramEntity* existing = grid->GetEntity(line, column);
  CDiagramEntity* placed = nullptr;
  if (existing != nullptr) {
    // Link on link is a merge that only adds parts: a vertical link drawn on a horizontal one
    // leaves a single cell with both flags at 1.
    if (existing->GetLadderCode() == kLinkCell && linkTool) {
      m_container->PostEventCmtIndex(line, column);
      if (cell->GetVLadderFlag() == 1) {
        existing->SetVLadderFlag(1);
        existing->SetVLine(m_pVLine);
      }
      if (cell->GetHLadderFlag() == 1) existing->SetHLadderFlag(1);
      m_container->RefreshRealNmemonic(line, column);
      m_container->SetModified(1);
      return 1;
    }
    // The same kind of cell stands here already. It stays unchanged, nothing is copied from the
    // new one, and the new one is deleted because it was handed over.
    if (existing->GetLadderCode() == cell->GetLadderCode()) {
      if (!linkTool) {
        delete cell;
        dropped = true;
      }
      return 1;
    }
    // A vertical link does not replace a contact or box: the cell stays and only gets the vertical
    // flag.
    if (linkTool && cell->GetVLadderFlag() == 1) {
      m_container->PostEventCmtIndex(line, column);
      existing->SetVLadderFlag(1);
      existing->SetVLine(m_pVLine);
      m_container->RefreshRealNmemonic(line, column);
      m_container->SetModified(1);
      return 1;
    }
    // Saved before the delete, because the vertical link belongs to the branch and has to pass to
    // the new cell. If the old cell is part of a box, DelLadder removes the whole box.
    const int v = existing->GetVLadderFlag();
    DelLadder(line, column);
    placed = linkTool ? cell->Clone().release() : cell;
    placed->SetVLadderFlag(v);
    placed->SetVLine(v == 1 ? m_pVLine : nullptr);
  } else {
    m_container->SetModified(1);
    placed = linkTool ? cell->Clone().release() : cell;
    if (linkTool && placed->GetVLadderFlag() == 1) placed->SetVLine(m_pVLine);
  }
  placed->SetParent(m_container);
  placed->SetLineNo(line);
  placed->SetColNo(column);
  // With cell and grid checked above, this fails only for a position outside the grid. Nothing
  // else holds the cell then, so it is deleted here.
  if (AddObjectCmt(placed, line, column) != 1) {
    delete placed;
    dropped = !linkTool;  // a link tool's copy was ours, the tool stays the caller's
  }
  return 1;
}

int LadderCellInput::AddLadder(const QPoint& point, CDiagramEntity* cell) {
  if (m_geo == nullptr) return 0;
  // The geometry gives the index within the visible part; adding the scroll position makes it an
  // absolute view row, and likewise for the column. If no row is found, the cell is not taken and
  // stays the caller's.
  const int viewRow = m_geo->WALineIndex(point.y()) + m_geo->vScroll;
  const int viewCol = m_geo->WAColIndex(point.y(), point.x()) + m_geo->hScroll;
  const CVRKCurrentWorkArea* wa = RowRecord(viewRow);
  if (wa == nullptr) return 0;
  return AddLadder(wa->m_nLineNo, LadderColumnOf(wa, viewCol), cell);
}

int LadderCellInput::DelLadder(int line, int column) { return DelObjectCmt(line, column); }

// Where the press landed decides which part goes: on the vertical link's strip only the vertical
// part, elsewhere the cell or the horizontal part, so one press does not break the other
// connection.
int LadderCellInput::DelLadder(int line, int column, const QPoint& point) {
  if (m_container == nullptr || m_container->GetDataCmt() == nullptr) return 0;
  CDiagramEntity* cell = m_container->GetDataCmt()->GetEntity(line, column);
  if (cell == nullptr) return 0;
  const bool onStrip = m_geo != nullptr && m_geo->PtInVLineRect(point.y(), point.x());
  const bool link = cell->GetLadderCode() == kLinkCell;
  // A link cell with only a vertical part is left out here: clearing its flag would leave a cell
  // with no parts, so it is deleted whole further down.
  if (onStrip && (!link || cell->GetHLadderFlag() == 1)) {
    cell->SetVLadderFlag(0);
    cell->SetVLine(nullptr);
    m_container->PostEventCmtIndex(line, column);
    m_container->SetModified(1);
    return 1;
  }
  if (!link) {
    const int v = cell->GetVLadderFlag();
    DelLadder(line, column);
    if (v == 1) {
      // The contact or box is gone but its vertical link must stay, so a link cell with only the
      // vertical part takes over the slot.
      CDiagramEntity* carrier = NewLinkCell(0, 1);
      carrier->SetParent(m_container);
      carrier->SetLineNo(line);
      carrier->SetColNo(column);
      if (AddObjectCmt(carrier, line, column) != 1) delete carrier;
    }
  } else if (cell->GetVLadderFlag() == 1 && !onStrip) {
    // Off the strip, a link with both parts goes from H=1, V=1 to H=0, V=1 and remains in the
    // grid.
    cell->SetHLadderFlag(0);
    m_container->PostEventCmtIndex(line, column);
    m_container->SetModified(1);
  } else {
    // A plain line, or a link cell that had only the vertical part erased.
    DelLadder(line, column);
  }
  return 1;
}

int LadderCellInput::DelLadder(const QPoint& point) {
  if (m_geo == nullptr) return 0;
  const int viewRow = m_geo->WALineIndex(point.y()) + m_geo->vScroll;
  const int viewCol = m_geo->WAColIndex(point.y(), point.x()) + m_geo->hScroll;
  const CVRKCurrentWorkArea* wa = RowRecord(viewRow);
  if (wa == nullptr) return 0;
  return DelLadder(wa->m_nLineNo, LadderColumnOf(wa, viewCol), point);
}

// Frees the cells the grid does not hold and empties the array in every case. With keepLayout at
// 0, a right-anchored cell also has the output layout of its line reset.
void LadderCellInput::DelLadder(CObArray* cells, int keepLayout) {
  if (cells == nullptr) return;
  CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  for (CObject* o : *cells) {
    auto* c = static_cast<CDiagramEntity*>(o);
    if (c == nullptr) continue;
    // Compares the pointer itself, at the position the cell carries. Without this test a cell
    // still standing in the grid would be freed under it.
    if (grid != nullptr && grid->GetEntity(c->GetLineNo(), c->GetColNo()) == c) continue;  // the grid's
    if (keepLayout == 0 && grid != nullptr && c->GetStartPosFlag() == kAnchorOutput) {
      CObArray removed;
      grid->ReSetOriginOutLadder(removed, c->GetLineNo());
      for (CObject* r : removed) delete r;
    }
    delete c;
  }
  cells->RemoveAll();
}

void LadderCellInput::AddObject(CDiagramEntity* cell) {
  if (m_container != nullptr && cell != nullptr) m_container->Add(cell);
}

// On 0 the cell was not taken and the caller still has to free it. The upper line bound is the
// grid's maximum line count, not the number of lines in use.
int LadderCellInput::AddObjectCmt(CDiagramEntity* cell, int line, int column) {
  if (m_container == nullptr || cell == nullptr) return 0;
  const CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr || column < 0 || column >= grid->GetColumnCount() || line < 0 ||
      line >= grid->GetMaxLineCount())
    return 0;
  // Marks the link as the start of its own block, so DelBlockObjectCmt takes its position directly
  // without using its offsets.
  if (cell->GetLadderCode() == kLinkCell) cell->SetFirstCellFlag(1);
  m_container->AddCmt(cell, line, column);
  return 1;
}

int LadderCellInput::DelObjectCmt(int line, int column) {
  if (m_container == nullptr || m_container->GetDataCmt() == nullptr) return 0;
  const CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (column < 0 || column >= grid->GetColumnCount() || line < 0 || line >= grid->GetMaxLineCount()) return 0;
  CDiagramEntity* cell = grid->GetEntity(line, column);
  if (cell == nullptr) return 0;
  // DelBlockObjectCmt works out the block's start from the numbers stored in the cell, so they are
  // first set to the slot where the cell was found.
  cell->SetLineNo(line);
  cell->SetColNo(column);
  int firstLine = -1;
  int firstColumn = -1;
  return DelBlockObjectCmt(cell, firstLine, firstColumn);
}

int LadderCellInput::DelBlockObjectCmt(CDiagramEntity* cell, int& firstLine, int& firstColumn) {
  if (cell == nullptr || m_container == nullptr || m_container->GetDataCmt() == nullptr) return 0;
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const CDiagramEntity* origin = cell;
  if (cell->GetFirstCellFlag() == 1 || (cell->GetLineOffsetNo() == 0 && cell->GetColOffsetNo() == 0)) {
    firstLine = cell->GetLineNo();
    firstColumn = cell->GetColNo();
  } else {
    firstLine = cell->GetLineNo() - cell->GetLineOffsetNo();
    firstColumn = cell->GetColNo() - cell->GetColOffsetNo();
    origin = grid->GetEntity(firstLine, firstColumn);
    if (origin == nullptr) return 0;
  }
  // The size is read before the loop, because the first slot deleted is the origin itself.
  const int lines = Lines(origin);
  const int cols = Cols(origin);
  for (int l = firstLine; l < firstLine + lines; ++l) {
    for (int c = firstColumn; c < firstColumn + cols; ++c) {
      const CDiagramEntity* x = grid->GetEntity(l, c);
      if (x == nullptr) continue;
      // For an anchored piece the line's layout is reset before the slot is cleared. The cells
      // handed back in `removed` are owned here and freed.
      if (x->GetStartPosFlag() == kAnchorOutput || x->GetStartPosFlag() == kAnchorLeft) {
        CObArray removed;
        if (x->GetStartPosFlag() == kAnchorOutput)
          grid->ReSetOriginOutLadder(removed, l);
        else
          grid->ReSetOriginLeftLadder(removed, l);
        for (CObject* r : removed) delete r;
      }
      m_container->DelCmt(l, c);
    }
  }
  return 1;
}

}  // namespace kv
