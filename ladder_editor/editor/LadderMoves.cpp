// Moving, copying and pasting selected parts of the ladder (see
// LadderMoves.h).

#include "ladder_editor/editor/LadderMoves.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_set>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/editor/LadderCellInput.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/editor/LadderViewRows.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUpdateLineInfo.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "platform/wait_cursor.h"

namespace kv {

namespace msg = VRKTovicLadderEditorMessages;

const char* const LadderMoves::kUnableToMove = "It is unable to move.";

namespace {

bool IsKind(const CVRKSelectObj* r, int kind) { return r != nullptr && r->m_kind == kind; }

bool IsCellRecord(const CVRKSelectObj* r) {
  return r != nullptr && (r->m_kind == CVRKSelectObj::kCell || r->m_kind == CVRKSelectObj::kViewCell) &&
         r->m_entity != nullptr;
}

bool LinkOnly(const CDiagramEntity* c) { return c->GetSelLadder() == 0 && c->GetSelVLadder() == 1; }

bool BareLink(const CDiagramEntity* c) {
  return c->GetLadderCode() == ladder_cells::kLinkCode && c->GetHLadderFlag() != 1;
}

// The first record with the smallest line `lineOf` gives (records it
// gives no line for are passed over); nullptr when none has one.
template <typename LineOf>
const CVRKSelectObj* TopmostPastedRecord(const CVRKSelectObjArrayEx& array, int& top, LineOf lineOf) {
  const CVRKSelectObj* best = nullptr;
  for (int i = 0; i < array.GetSize(); ++i) {
    const CVRKSelectObj* r = array.GetRecord(i);
    if (r == nullptr) continue;
    const std::optional<int> line = lineOf(r);
    if (line && (best == nullptr || *line < top)) {
      best = r;
      top = *line;
    }
  }
  return best;
}

void StretchSpan(int& lo, int& hi, int value) {
  if (value < 0) return;
  if (lo < 0 || value < lo) lo = value;
  if (hi < 0 || value > hi) hi = value;
}

}  // namespace

// ---------------------------------------------------------------- helpers

int LadderMoves::Width() const { return m_geo != nullptr ? m_geo->workAreaWidth : 8; }

int LadderMoves::Columns() const {
  const CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  return grid != nullptr ? grid->GetColumnCount() : 40;
}

int LadderMoves::ViewIndex() const {
  return m_container != nullptr && m_views != nullptr ? m_container->GetViewLineInfoIndex(m_views) : -1;
}

bool LadderMoves::LineForm() const {
  return m_sel != nullptr && (m_sel->m_lineSelection == 1 || m_sel->m_pasteLineBlock == 1);
}

int LadderMoves::ModelLineOfView(int viewLine) const {
  if (m_views == nullptr || viewLine < 0) return -1;
  const int rows = m_views->GetLineSize();
  if (viewLine < rows) {
    const CVRKCurrentWorkArea* wa = m_views->GetAt(viewLine);
    return wa != nullptr ? wa->m_nLineNo : -1;
  }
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
  return wa->m_nFirstCol + viewCol - wa->m_nLeadingMarker;
}

int LadderMoves::TargetColumn(CDiagramEntity* c, int mode) const {
  if (c->GetStartPosFlag() == ladder_cells::kAnchorOutput) {
    if (mode == kMove) return c->GetOrgColNo();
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

void LadderMoves::Own(CDiagramEntity* cell) {
  if (cell != nullptr && std::find(m_ownedCells.begin(), m_ownedCells.end(), cell) == m_ownedCells.end())
    m_ownedCells.push_back(cell);
}

void LadderMoves::Own(CVRKLadderCmtLine* line) {
  if (line != nullptr && std::find(m_ownedLines.begin(), m_ownedLines.end(), line) == m_ownedLines.end())
    m_ownedLines.push_back(line);
}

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
  m_dragFirst = m_dragLast = -1;
  m_renumberFirst = m_renumberLast = -1;
  m_linesBefore.clear();
}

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
      if (now.GetAt(l) != m_linesBefore[static_cast<std::size_t>(l)]) moved = l;
    }
    if (moved < 0 && now.GetSize() != static_cast<int>(m_linesBefore.size())) moved = common;
    if (moved >= 0) {
      StretchSpan(first, last, moved);
      StretchSpan(first, last, grid->GetLastCellLine());
    }
  } else {
    NoteSelectionLines(first, last);
  }
  if (first < 0) return;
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
      ++c;
    }
  }
}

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

void LadderMoves::LeaveLinkCell(CVRKLadderCmtManager* grid, int line, int col) const {
  CDiagramEntity* keep = NewLinkCell();
  grid->SetEntity(keep, line, col);
  keep->SetLineNo(line);
  keep->SetColNo(col);
  keep->SetOrgLineNo(line);
  keep->SetOrgColNo(col);
}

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

int LadderMoves::AutoCloneSelectObjArray() {
  if (m_container == nullptr) return 0;
  const int view = ViewIndex();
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
    RestoreOrigins();
    if (m_undoOpen != 0) m_container->ReleaseUndoLadderData();
    m_undoOpen = 0;
    if (m_host != nullptr) {
      m_host->ResetWindow(1);
      m_host->ShowError(QString::fromLocal8Bit(e.what()).left(1024));
    }
    DeleteLeftovers();
  }
  EndRenumbering();
}

namespace {

// The window's insert mode set for one operation and put back after it.
class InsertModeForPaste {
 public:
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

bool LadderMoves::PastedSlotsFree() const {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr) return false;
  const CVRKSelectObjArray& sel = m_container->GetSelectArray();
  bool any = false;
  for (int i = 0; i < sel.GetSize(); ++i) {
    const CVRKSelectObj* r = sel.GetRecord(i);
    if (!IsCellRecord(r)) continue;
    CDiagramEntity* c = r->m_entity;
    const int tLine = ModelLineOfView(c->GetWALineNo());
    const int tCol = TargetColumn(c, kPaste);
    if (tLine < 0 || tCol < 0 || tCol >= Columns() || grid->IsEndLine(tLine) == 1) return false;
    const CVRKLadderCmtLine* target = grid->GetCmtLine(tLine);
    if (target == nullptr || target->GetLineKind() == 1) return false;
    const CDiagramEntity* there = target->GetCell(tCol);
    // Free: nothing, or only a vertical link the placed cell carries on.
    if (there != nullptr && !BareLink(there)) return false;
    any = true;
  }
  return any;
}

bool LadderMoves::PastedLineCommentsFindOutputs() const {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  if (grid == nullptr) return false;
  const CVRKSelectObjArray& sel = m_container->GetSelectArray();
  for (int i = 0; i < sel.GetSize(); ++i) {
    const CVRKSelectObj* r = sel.GetRecord(i);
    if (!IsKind(r, CVRKSelectObj::kLineComment) || r->m_entity == nullptr) continue;
    const int tLine = ModelLineOfView(r->m_entity->GetWALineCommentLineNo());
    if (tLine < 0) return false;
    bool output = false;
    // An output of the block that lands on the line...
    for (int k = 0; k < sel.GetSize() && !output; ++k) {
      const CVRKSelectObj* o = sel.GetRecord(k);
      output = IsCellRecord(o) && o->m_entity->GetStartPosFlag() == ladder_cells::kAnchorOutput &&
               ModelLineOfView(o->m_entity->GetWALineNo()) == tLine;
    }
    // ... or one standing there.
    if (!output) {
      const CVRKLadderCmtLine* target = grid->GetCmtLine(tLine);
      const CDiagramEntity* last = target != nullptr ? target->GetCell(Columns() - 1) : nullptr;
      output = last != nullptr && last->GetStartPosFlag() == ladder_cells::kAnchorOutput;
    }
    if (!output) return false;
  }
  return true;
}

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
    accepted = m_cellInput->IsLadderBlockPositionOK(col, line, sel, mode, 1, lineForm ? 1 : 0);
  }
  if (accepted != 1) {
    m_lineMoved = 0;
    Refuse(true);
    return;
  }
  const int movesEnd = mode == kMove ? IsMovingEndLadder(sel) : 0;
  if (lineForm) {
    m_moveFirstLine = ModelLineOfView(m_sel->m_selLineFrom);
    m_moveLastLine = ModelLineOfView(m_sel->m_selLineTo);
  } else {
    m_moveFirstLine = ModelLineOfView(m_sel->m_selStartLine);
    m_moveLastLine = ModelLineOfView(m_sel->m_selEndLine);
  }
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
  for (CDiagramEntity* c : doomed) delete c;
}

void LadderMoves::Finish(int mode, int refreshFull, int a1, int a2, int b1, int b2, int shiftAt, int shiftBy) {
  for (const int l : {a1, a2, b1, b2}) StretchSpan(m_renumberFirst, m_renumberLast, l);
  if (m_changed != 0 && m_host != nullptr) {
    if (refreshFull == 1 && shiftAt >= 0 && shiftBy != 0 && m_views != nullptr) {
      // Lines went in at one place: the later rows move along, the touched
      // lines' rows are built again, and the other views start afresh.
      ShiftViewRows(m_container, m_views, Width(), shiftAt, shiftBy);
      m_host->RefreshRealViewLine(0, mode == kMove ? 1 : 0, a1, a2, b1, b2, LineForm() ? 1 : 0);
      m_host->UpdateViews(-1, -1);
    } else {
      m_host->RefreshRealViewLine(refreshFull, mode == kMove ? 1 : 0, a1, a2, b1, b2, LineForm() ? 1 : 0);
    }
  }
  if (m_lineMoved == 1 || m_changed != 0) {
    m_sel->ClearSelectObjArray();
    if (m_undoOpen != 0) m_container->ReleaseUndoLadderData();
  } else {
    RestoreOrigins();
    m_sel->ClearSelectObjArray();
    if (m_undoOpen != 0) m_container->CancelUndoLadderData();
  }
  m_undoOpen = 0;
  SlotNumbers(m_savedPending);
  m_savedPending = false;
  if (m_host != nullptr) m_host->ResetWindow(1);
  DeleteLeftovers();
}

void LadderMoves::InsertPath(int line, int col, int mode, int copied, int movesEnd) {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const LadderSelection& s = *m_sel;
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
  if (first < 0) first = ModelLineOfView(line);
  if (last < first) last = first;
  const int target = ModelLineOfView(line);
  // Cells copied onto the END line add a line there first: the record
  // reaches one line further so that undo takes it back. (Whole lines go
  // in before the END line without one.)
  int count = last - first + 1;
  if (!lineForm && mode != kMove && grid != nullptr && grid->IsEndLine(last + 1) == 1) ++count;
  if (lineForm) {
    int lines = 0;
    const CVRKLineSelectObjArray& ls = m_container->GetLineSelectArray();
    for (int i = 0; i < ls.GetSize(); ++i)
      if (ls.GetRecord(i) != nullptr) ++lines;
    count = std::max(count, lines);
  }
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
      WithNeighbourLines(from, lines);
      m_container->PushUndoLadderData(-1, -1, -1, from, 0, lines);
    }
    m_container->SetUndoCursorPos(0, 0, 0, 0, v, h);
    m_undoOpen = 1;
  }
  CVRKUpdateLineInfo update;
  int p = lineForm ? 1 : 0;
  int targetCol = ModelColumnOfView(line, col);
  if (targetCol < 0) targetCol = 0;
  if (grid != nullptr) grid->ClearDelVHLineObjArrary();
  // The modified flag tells whether an insertion that stopped part way
  // changed rows; it is put back when nothing changed.
  const int wasModified = m_container->IsModified();
  m_container->SetModified(0);
  const int endBefore = grid != nullptr ? grid->GetEndLadderLineNo() : -1;
  const int result = m_container->InsertLineCol(*m_views, &update, 0, copied, movesEnd, m_state.insertMode, target,
                                                targetCol, records, p, mode == kMove ? 1 : 0);
  m_changed = result == 1 || m_container->IsModified() != 0 ? 1 : 0;
  if (m_changed == 0 && wasModified != 0) m_container->SetModified(1);
  m_lineMoved = m_changed;
  // Records of links the grid deleted are dropped unread.
  if (grid != nullptr) {
    const CObArray& removed = grid->GetDelVHLineObjArray();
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

void LadderMoves::ClearOrgLadderPosition(int lineForm) {
  CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetDataCmt() : nullptr;
  if (grid == nullptr) return;
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  if (lineForm == 1) {
    CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
    if (lines.GetSize() == 0) return;
    CVRKLineSelectObj* firstRecord = lines.GetRecord(0);
    const int distance = firstRecord != nullptr ? ModelLineOfView(firstRecord->m_viewLine) -
                                                      ModelLineOfView(firstRecord->m_orgViewLine)
                                                : 0;
    const int n = lines.GetSize();
    for (int k = 0; k < n; ++k) {
      CVRKLineSelectObj* r = lines.GetRecord(distance > 0 ? n - 1 - k : k);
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
    if (grid->IsEndLine(sLine) == 1 && !BareLink(c)) continue;
    const int tLine = ModelLineOfView(c->GetWALineNo());
    const int tCol = TargetColumn(c, kMove);
    if (tLine == sLine && tCol == sCol) continue;
    if (c->GetStartPosFlag() == ladder_cells::kAnchorOutput &&
        c->GetColOffsetNo() == std::max(c->GetColCnt(), 1) - 1) {
      CObArray scratch;
      grid->ReSetOriginOutLadderEx(sel, scratch, sLine);
    } else if (c->GetStartPosFlag() == ladder_cells::kAnchorLeft &&
               c->GetColOffsetNo() == std::max(c->GetColCnt(), 1) - 1) {
      CObArray scratch;
      grid->ReSetOriginLeftLadderEx(sel, scratch, sLine);
    }
    if (LinkOnly(c) && !BareLink(c)) continue;  // the cell stays; its link moves
    if (grid->GetEntity(sLine, sCol) == c) grid->SetEntity(nullptr, sLine, sCol);
  }
}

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
      if (piece != found && (piece->GetLineCnt() != found->GetLineCnt() || piece->GetColCnt() != found->GetColCnt()))
        continue;
      const bool link = piece->GetVLadderFlag() == 1;
      grid->SetEntity(nullptr, l, c);
      doomed.push_back(piece);
      if (!link) continue;
      if (l == line && c == col && heir != nullptr) {
        heir->SetVLadderFlag(1);
      } else {
        LeaveLinkCell(grid, l, c);
      }
    }
  }
}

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
  const int end = grid->GetEndLadderLineNo();
  m_container->SetEndLineNo(end);
}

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
    if (BareLink(cell) && (moving || copied == 1 || mode == kPaste)) {
      // The bare link cell itself goes over.
      carrier = cell;
    } else {
      carrier = NewLinkCell();
    }
    grid->SetEntity(carrier, tLine, tCol);
  } else {
    there->SetVLadderFlag(1);
    carrier = there;
  }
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
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    if (r != nullptr && r->m_entity == cell) r->m_entity = carrier;
  }
  carrier->Select(0);
}

void LadderMoves::PlaceCell(CDiagramEntity* cell, int mode, int copied, std::vector<CDiagramEntity*>& doomed) {
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  const int tLine = ModelLineOfView(cell->GetWALineNo());
  const int tCol = TargetColumn(cell, mode);
  const bool moving = mode == kMove && copied == 0;
  if (tLine < 0 || tCol < 0 || tLine >= grid->GetMaxLineCount() || tCol >= Columns()) return;
  if (mode == kPaste && grid->IsEndLine(tLine) == 1) return;  // skipped; deleted with the leftovers
  if (moving && grid->IsEndLine(cell->GetOrgLineNo()) == 1 && !BareLink(cell)) {
    MoveEnd(cell, tLine);
    return;
  }
  if (grid->GetCmtLine(tLine) == nullptr) grid->AddLineObArray(tLine);
  if (LinkOnly(cell)) {
    PlaceLink(cell, mode, copied, doomed, tLine, tCol);
    return;
  }
  const int sLine = cell->GetOrgLineNo();
  const int sCol = cell->GetOrgColNo();
  if (moving && tLine == sLine && tCol == sCol) {
    if (grid->GetEntity(sLine, sCol) == nullptr) grid->SetEntity(cell, sLine, sCol);
    return;
  }
  int link = cell->GetVLadderFlag();
  if (link == 1 && cell->GetSelVLadder() == 0) {
    // The horizontal part moves without its link: the link stays behind.
    if (moving) {
      CDiagramEntity* atSource = grid->GetEntity(sLine, sCol);
      if (atSource != nullptr) {
        atSource->SetVLadderFlag(1);
      } else {
        LeaveLinkCell(grid, sLine, sCol);
      }
    }
    cell->SetVLadderFlag(0);
  }
  CDiagramEntity* there = grid->GetEntity(tLine, tCol);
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
  if (cell->GetStartPosFlag() == ladder_cells::kAnchorOutput && cell->GetColOffsetNo() == cols - 1)
    grid->ReSetNewLineOutLadderEx(m_container->GetSelectArray(), tLine, cell->GetWALineNo(), cell->GetWAColNo());
  else if (cell->GetStartPosFlag() == ladder_cells::kAnchorLeft && cell->GetColOffsetNo() == cols - 1)
    grid->ReSetNewLineLeftLadderEx(m_container->GetSelectArray(), tLine, cell->GetWALineNo(), cell->GetWAColNo());
}

int LadderMoves::PlaceLineComment(CDiagramEntity* owner, int mode, int copied) {
  if (owner == nullptr || owner->GetLineOffsetNo() != 0) return 0;
  const bool moving = mode == kMove && copied == 0;
  const int viewLine = owner->GetWALineCommentLineNo();
  if (moving && viewLine == owner->GetWAOrgLineCommentLineNo() &&
      owner->GetWALineCommentColNo() == owner->GetWAOrgLineCommentColNo())
    return 0;
  if (m_views == nullptr || viewLine < 0 || viewLine >= m_views->GetLineSize()) return 0;
  const CVRKCurrentWorkArea* wa = m_views->GetAt(viewLine);
  if (wa == nullptr || wa->m_nOutStartCol < 0) return 0;
  const int tLine = wa->m_nLineNo;
  CDiagramEntity* last = m_container->GetAtCmt(tLine, Columns() - 1);
  if (last == nullptr || last->GetStartPosFlag() != ladder_cells::kAnchorOutput) return 0;
  CDiagramEntity* target = m_container->GetAtCmt(tLine, wa->m_nOutStartCol);
  if (target == nullptr) return 0;
  const QString text = owner->GetLineComment();
  if (text.isEmpty()) return 0;
  m_lineMoved = 1;
  m_changed = 1;
  const int sLine = owner->GetLineNo();
  const int sCol = owner->GetColNo();
  if (moving) {
    owner->SetLineComment(QString());
    if (CVRKRealNmemonicData* data = m_container->GetRealNmemonicData(sLine, sCol)) data->SetLineComment(QString());
  }
  target->SetLineComment(text);
  if (CVRKRealNmemonicData* data = m_container->GetRealNmemonicData(tLine, wa->m_nOutStartCol))
    data->SetLineComment(text);
  if (moving) {
    owner->SetOrgLineCommentLineNo(tLine);
    owner->SetWAOrgLineCommentLineNo(viewLine);
  }
  m_container->RefreshRealNmemonic(sLine, 0);
  m_container->RefreshRealNmemonic(tLine, 0);
  return 1;
}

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
    if (moving && tLine < sLine) return 0;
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
  if (moving && line != target) {
    line->SetRungComment(QString());
    line->SetLineKind(0);
  }
  m_lineMoved = 1;
  m_changed = 1;
  return 1;
}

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
    int count = last - first + 1 + (addsLine ? 1 : 0);
    // END moves shift the lines between.
    if (endMoves && endLine >= 0) {
      StretchSpan(first, last, endLine);
      count = last - first + 1 + (addsLine ? 1 : 0);
    }
    const int h = m_geo != nullptr ? m_geo->hScroll : 0;
    const int v = m_geo != nullptr ? m_geo->vScroll : 0;
    if (mode == kMove) {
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
  if (moving) ClearOrgLadderPosition(0);
  // Copies and pasted cells are placed in order; the END line moves last.
  std::vector<CDiagramEntity*> cells;
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    if (r == nullptr) continue;
    if (r->m_kind == CVRKSelectObj::kViewCell && mode != kPaste) continue;  // drawn by the view rows only
    if (IsCellRecord(r)) cells.push_back(r->m_entity);
  }
  bool endMoved = false;
  for (CDiagramEntity* c : cells) {
    if (moving && grid->IsEndLine(c->GetOrgLineNo()) == 1 && !BareLink(c)) {
      if (!endMoved) MoveEnd(c, ModelLineOfView(c->GetWALineNo()));
      endMoved = true;
      continue;
    }
    PlaceCell(c, mode, copied, doomed);
  }
  for (int i = 0; i < sel.GetSize(); ++i) {
    CVRKSelectObj* r = sel.GetRecord(i);
    if (IsKind(r, CVRKSelectObj::kLineComment)) {
      PlaceLineComment(r->m_entity, mode, copied);
    } else if (IsKind(r, CVRKSelectObj::kRungComment)) {
      PlaceRungComment(r->m_cmtLine, mode, copied);
    }
  }
  // Doomed cells leave the selection before it is cleared.
  if (!doomed.empty()) {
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
  const int lo = std::min(first >= 0 ? first : orgMin, orgMin >= 0 ? orgMin : first);
  // Only a moved END line or an added line shifts lines: then the rows up
  // to the END line are built again, else the touched lines' rows only.
  const bool shifts = endMoves || addsLine;
  const int hi = std::max({last, orgMax, shifts ? std::max(endLine, grid->GetEndLadderLineNo()) : -1});
  Finish(mode, shifts ? 1 : 0, lo, hi, orgMin, orgMax);
}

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
    if (IsKind(r, CVRKSelectObj::kRungComment)) PlaceRungComment(r->m_cmtLine, mode, copied);
  }
  // Cells of the selection's records that went are no longer named.
  for (int i = sel.GetSize() - 1; i >= 0; --i) {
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
  for (CDiagramEntity* c : doomed) delete c;
}

// ---------------------------------------------------------------- clipboard

// The rung comments of the band's rows: the Delete key clears them with
// the band, so they travel with it.
void LadderMoves::AddBandRungComments(CVRKSelectObjArray& records) const {
  const int view = ViewIndex();
  if (m_views == nullptr || view < 0) return;
  const int first = std::max(std::min(m_sel->m_anchorLine, m_sel->m_curLine), 0);
  const int last = std::min(std::max(m_sel->m_anchorLine, m_sel->m_curLine), m_views->GetLineSize() - 1);
  for (int v = first; v <= last; ++v) {
    const CVRKCurrentWorkArea* wa = m_views->GetAt(v);
    if (wa == nullptr || m_container->IsRungComment(wa->m_nLineNo) == 0) continue;
    CVRKLadderCmtLine* line = m_container->GetCmtLine(wa->m_nLineNo);
    if (line == nullptr) continue;
    bool known = false;
    for (int i = 0; i < records.GetSize() && !known; ++i)
      known = IsKind(records.GetRecord(i), CVRKSelectObj::kRungComment) && records.GetRecord(i)->m_cmtLine == line;
    if (known) continue;
    line->SetRungCommentLineNo(wa->m_nLineNo);
    line->SetRungCommentOrgLineNo(wa->m_nLineNo);
    line->SetRungCommentColNo(0);
    line->SetRungCommentOrgColNo(0);
    // Its first row, however many it takes.
    const int firstRow = v - wa->m_nRowIndex;
    line->SetWARungCommentLineNo(view, firstRow);
    line->SetWARungCommentOrgLineNo(view, firstRow);
    line->SetWARungCommentColNo(view, 0);
    line->SetWARungCommentOrgColNo(view, 0);
    line->SetWAPasteRungLineNo(firstRow);
    line->SetWAOrgPasteRungLineNo(firstRow);
    auto* record = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
    record->m_cmtLine = line;
    records.Add(record);
  }
}

void LadderMoves::CopyLadder() {
  m_copied = 0;
  if (m_container == nullptr || m_sel == nullptr) return;
  const ScopedWaitCursor wait;
  const int curCol = m_sel->m_curCol;
  const int curLine = m_sel->m_curLine;
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  if (sel.GetSize() == 0 && m_container->GetLineSelectArray().GetSize() == 0) m_sel->SelectObjArray(1);
  CVRKSelectObjArray records;
  int lmin = -1;
  int lmax = -1;
  m_sel->GetSelectedObjArray(records, lmin, lmax);
  if (!LineForm()) AddBandRungComments(records);
  m_sel->ClearSelectObjArray(m_container->GetSelectArray());
  bool refused = false;
  if (LineForm()) {
    // The band from the anchor to the cursor.
    const int first = ModelLineOfView(std::max(std::min(m_sel->m_anchorLine, m_sel->m_curLine), 0));
    const int last = ModelLineOfView(std::max(std::max(m_sel->m_anchorLine, m_sel->m_curLine), 0));
    if (first >= 0 && last >= 0 && m_sel->CheckEditMultiLineBlock(first, last) == 0) {
      refused = true;
      if (m_host != nullptr) m_host->ShowMessage(msg::kCopyCutsBox);
    }
  }
  if (!refused && records.GetSize() > 0) {
    m_container->CopyAllSelected(m_views, &records);
    m_copied = 1;
  }
  LadderSelection::SetAllEditInfo(records, 0);
  m_sel->m_curCol = curCol;
  m_sel->m_curLine = curLine;
  records.DeleteAll();
}

void LadderMoves::CutLadder() {
  if (m_container == nullptr || m_sel == nullptr || m_container->IsPossibleEditMode() == 0) return;
  const ScopedWaitCursor wait;
  CopyLadder();
  // Only what went onto the clipboard is deleted.
  if (m_copied == 0) return;
  QRect range;
  if (m_host != nullptr) m_host->DeleteBand(range);
  m_sel->ClearSelectObjArray();
  LadderSelection& s = *m_sel;
  s.m_anchorCol = s.m_curCol;
  s.m_anchorLine = s.m_curLine;
  s.m_lineBlockMode = s.m_bandState = s.m_moveArmed = 0;
  s.m_downOnVLink = s.m_anchorOnVLink = s.m_cursorOnVLink = 0;
  if (m_host != nullptr) {
    m_host->Repaint();
    m_host->UpdateViews(range.top(), range.bottom());
  }
}

void LadderMoves::GiveLineCommentsToTheirOutputs(CVRKSelectObjArrayEx& array) {
  for (int i = array.GetSize() - 1; i >= 0; --i) {
    CVRKSelectObj* r = array.GetRecord(i);
    if (!IsKind(r, CVRKSelectObj::kLineComment) || r->m_entity == nullptr) continue;
    const QString text = r->m_entity->GetLineComment();
    CDiagramEntity* output = nullptr;
    for (int k = 0; k < array.GetSize() && output == nullptr; ++k) {
      CVRKSelectObj* o = array.GetRecord(k);
      if (!IsCellRecord(o)) continue;
      CDiagramEntity* out = o->m_entity;
      if (out->GetStartPosFlag() == ladder_cells::kAnchorOutput && out->GetLineOffsetNo() == 0 &&
          out->GetColOffsetNo() == 0 && out->GetLineNo() == r->m_entity->GetLineCommentLineNo())
        output = out;
    }
    if (output == nullptr) continue;
    if (output->GetLineComment().isEmpty()) output->SetLineComment(text);
    // The output carries it now: the record of its own goes.
    delete r->m_entity;
    delete r;
    array.RemoveAt(i);
  }
}

int LadderMoves::DropUnusablePasted(CVRKSelectObjArrayEx& array) {
  int dropped = 0;
  for (int i = array.GetSize() - 1; i >= 0; --i) {
    CVRKSelectObj* r = array.GetRecord(i);
    bool keep = false;
    if (r != nullptr) {
      switch (r->m_kind) {
        case CVRKSelectObj::kCell:
        case CVRKSelectObj::kLineComment:
        case CVRKSelectObj::kViewCell: keep = r->m_entity != nullptr; break;
        case CVRKSelectObj::kRungComment: keep = r->m_cmtLine != nullptr; break;
        default: break;
      }
    }
    if (keep) continue;
    if (r != nullptr) {
      delete r->m_entity;
      delete r->m_cmtLine;
      delete r;
    }
    array.RemoveAt(i);
    ++dropped;
  }
  return dropped;
}

void LadderMoves::GetFirstLadderObjectOffsetEx(CVRKSelectObjArrayEx* array, int withRungComments, int line, int col,
                                               int& dLine, int& dCol, int& dViewLine, int& dViewCol) const {
  dLine = dCol = dViewLine = dViewCol = 0;
  if (array == nullptr || line < 0) return;
  int bestLine = 0;
  const CVRKSelectObj* best =
      TopmostPastedRecord(*array, bestLine, [withRungComments](const CVRKSelectObj* r) -> std::optional<int> {
        if (IsCellRecord(r)) return r->m_entity->GetWALineNo();
        if (IsKind(r, CVRKSelectObj::kLineComment) && r->m_entity != nullptr)
          return r->m_entity->GetWALineCommentLineNo();
        if (IsKind(r, CVRKSelectObj::kRungComment) && r->m_cmtLine != nullptr && withRungComments == 1)
          return r->m_cmtLine->GetWAOrgPasteRungLineNo();
        return std::nullopt;
      });
  if (best == nullptr) return;
  const int targetModel = ModelLineOfView(line);
  const CVRKCurrentWorkArea* wa =
      m_views != nullptr && line < m_views->GetLineSize() ? m_views->GetAt(line) : nullptr;
  const int firstCol = wa != nullptr ? wa->m_nFirstCol : 0;
  if (IsCellRecord(best)) {
    const CDiagramEntity* c = best->m_entity;
    dLine = targetModel - c->GetLineNo();
    dCol = (firstCol + col) - c->GetColNo();
    dViewLine = line - c->GetWALineNo();
    dViewCol = col - c->GetWAColNo();
  } else if (best->m_kind == CVRKSelectObj::kLineComment) {
    const CDiagramEntity* c = best->m_entity;
    dLine = targetModel - c->GetLineCommentLineNo();
    dCol = c->GetLineCommentColNo();
    dViewLine = line - c->GetWALineCommentLineNo();
    dViewCol = col - Width();
  } else {
    const CVRKLadderCmtLine* l = best->m_cmtLine;
    dLine = targetModel - l->GetRungCommentLineNo();
    dCol = ModelColumnOfView(line, col);
    dViewLine = line - l->GetWAOrgPasteRungLineNo();
    dViewCol = col;
    // A rung comment stands in column 0 whatever the band's first column:
    // the block's columns go by its topmost cell, which lands on the
    // cursor's column.
    int cellTop = 0;
    const CVRKSelectObj* cell = TopmostPastedRecord(*array, cellTop, [](const CVRKSelectObj* r) -> std::optional<int> {
      if (IsCellRecord(r)) return r->m_entity->GetWALineNo();
      return std::nullopt;
    });
    if (cell != nullptr) {
      dViewCol = col - cell->m_entity->GetWAColNo();
      dCol = (firstCol + col) - cell->m_entity->GetColNo();
    }
  }
}

void LadderMoves::GetFirstLadderObjectOffset(CVRKSelectObjArrayEx* array, int line, int col, int& dLine, int& dCol,
                                             int& dViewLine, int& dViewCol) const {
  dLine = dCol = dViewLine = dViewCol = 0;
  if (array == nullptr || line < 0) return;
  int bestLine = 0;
  const CVRKSelectObj* best = TopmostPastedRecord(*array, bestLine, [](const CVRKSelectObj* r) -> std::optional<int> {
    if (IsCellRecord(r)) return r->m_entity->GetLineNo();
    if (IsKind(r, CVRKSelectObj::kLineComment) && r->m_entity != nullptr) return r->m_entity->GetLineCommentLineNo();
    if (IsKind(r, CVRKSelectObj::kRungComment) && r->m_cmtLine != nullptr)
      return r->m_cmtLine->GetRungCommentLineNo();
    return std::nullopt;
  });
  if (best == nullptr) return;
  const int targetModel = ModelLineOfView(line);
  dLine = targetModel - bestLine;
  if (IsCellRecord(best)) {
    dViewLine = line - best->m_entity->GetWALineNo();
    dViewCol = col - best->m_entity->GetWAColNo();
    dCol = ModelColumnOfView(line, col) - best->m_entity->GetColNo();
  } else if (best->m_kind == CVRKSelectObj::kLineComment) {
    dViewLine = line - best->m_entity->GetWALineCommentLineNo();
    dViewCol = col - Width();
    dCol = best->m_entity->GetLineCommentColNo();
  } else {
    dViewLine = line - best->m_cmtLine->GetWAOrgPasteRungLineNo();
    dViewCol = col;
    dCol = ModelColumnOfView(line, col);
  }
}

int LadderMoves::SetPasteCellSelect(CVRKSelectObjArrayEx* array, int col, int line) {
  if (array == nullptr || array->GetSize() == 0 || m_container == nullptr || m_sel == nullptr) return 0;
  CVRKLadderCmtManager* grid = m_container->GetDataCmt();
  m_sel->ClearSelectObjArray();
  int dLine = 0, dCol = 0, dViewLine = 0, dViewCol = 0;
  GetFirstLadderObjectOffsetEx(array, 1, line, col, dLine, dCol, dViewLine, dViewCol);
  int dLine2 = 0, dCol2 = 0, dViewLine2 = 0, dViewCol2 = 0;
  GetFirstLadderObjectOffset(array, line, col, dLine2, dCol2, dViewLine2, dViewCol2);
  dLine = dLine2;
  m_sel->m_pasteLineBlock = grid != nullptr && grid->GetModeLineBlockEx(*array) == 1 ? 1 : 0;
  m_pasteLineCount = -1;
  const bool lineBlock = m_sel->m_pasteLineBlock == 1 || m_sel->m_lineSelection == 1;
  CVRKSelectObjArray& sel = m_container->GetSelectArray();
  CVRKLineSelectObjArray& lines = m_container->GetLineSelectArray();
  const int view = ViewIndex();
  const int W = Width();
  int minLine = -1, maxLine = -1, minCol = -1, maxCol = -1;
  if (lineBlock) {
    for (int i = 0; i < array->GetSize(); ++i) {
      CVRKSelectObj* r = array->GetRecord(i);
      if (!IsKind(r, CVRKSelectObj::kCell) || r->m_entity == nullptr) continue;
      CDiagramEntity* c = r->m_entity;
      const int orgLine = c->GetLineNo();
      CVRKLineSelectObj* record = nullptr;
      for (int k = 0; k < lines.GetSize() && record == nullptr; ++k) {
        CVRKLineSelectObj* x = lines.GetRecord(k);
        if (x != nullptr && x->m_orgLineNo == dLine + orgLine) record = x;
      }
      if (record == nullptr) {
        record = new CVRKLineSelectObj;
        record->m_viewLine = c->GetWALineNo() + dViewLine;
        record->m_orgViewLine = c->GetWAOrgLineNo() + dViewLine;
        record->m_orgLineNo = record->m_lineNo = dLine + orgLine;
        lines.Add(record);
      }
      c->SetParent(m_container);
      c->SetWALineNo(record->m_viewLine);
      c->SetWAOrgLineNo(record->m_orgViewLine);
      c->SetLineNo(record->m_lineNo);
      c->SetOrgLineNo(record->m_lineNo);
      c->SetOrgColNo(c->GetColNo());
      record->m_cells.Add(c);
      record->m_kind = r->m_kind;
      StretchSpan(minLine, maxLine, record->m_viewLine);
    }
  }
  for (int i = 0; i < array->GetSize(); ++i) {
    CVRKSelectObj* r = array->GetRecord(i);
    if (r == nullptr) continue;
    if (IsCellRecord(r)) {
      CDiagramEntity* c = r->m_entity;
      if (!lineBlock) {
        c->Select(1);
        c->SetParent(m_container);
        c->SetTitle(QStringLiteral("AAAAAAA"));
        const int v = c->GetWALineNo() + dViewLine;
        const int vc = c->GetWAColNo() + dViewCol;
        c->SetWALineNo(v);
        c->SetWAOrgLineNo(v);
        c->SetWAColNo(vc);
        c->SetWAOrgColNo(vc);
        if (c->GetVLadderFlag() == 1 && m_pVLine != nullptr) c->SetVLine(m_pVLine);
        if (v >= 0) {
          const int ml = ModelLineOfView(v);
          int mc = ModelColumnOfView(v, vc);
          if (mc < 0) mc = vc;
          c->SetLineNo(ml);
          c->SetOrgLineNo(ml);
          c->SetColNo(mc);
          c->SetOrgColNo(mc);
        }
        StretchSpan(minLine, maxLine, v);
        StretchSpan(minCol, maxCol, vc);
      }
    } else if (r->m_kind == CVRKSelectObj::kLineComment) {
      CDiagramEntity* c = r->m_entity;
      c->LineCommentSelect(1);
      c->SetParent(m_container);
      const int v = c->GetWALineCommentLineNo() + dViewLine;
      c->SetWALineCommentLineNo(v);
      c->SetWAOrgLineCommentLineNo(v);
      c->SetWALineCommentColNo(W);
      c->SetWAOrgLineCommentColNo(W);
      if (v >= 0) {
        c->SetLineCommentLineNo(ModelLineOfView(v));
        c->SetOrgLineCommentLineNo(ModelLineOfView(v));
        c->SetLineCommentColNo(Columns());
        c->SetOrgLineCommentColNo(Columns());
      }
      StretchSpan(minLine, maxLine, v);
      StretchSpan(minCol, maxCol, W);
    } else if (r->m_kind == CVRKSelectObj::kRungComment) {
      CVRKLadderCmtLine* l = r->m_cmtLine;
      l->SetSelect(1);
      const int v = l->GetWAOrgPasteRungLineNo() + dViewLine;
      if (view >= 0) {
        l->SetWARungCommentLineNo(view, v);
        l->SetWARungCommentOrgLineNo(view, v);
        l->SetWARungCommentColNo(view, 0);
        l->SetWARungCommentOrgColNo(view, 0);
      }
      l->SetWAPasteRungLineNo(v);
      l->SetWAOrgPasteRungLineNo(v);
      l->SetEditInfo(0);
      const int ml = l->GetRungCommentOrgLineNo() + dLine;
      l->SetRungCommentLineNo(ml);
      l->SetRungCommentOrgLineNo(ml);
      l->SetRungCommentColNo(0);
      l->SetRungCommentOrgColNo(0);
      StretchSpan(minLine, maxLine, v);
      StretchSpan(minCol, maxCol, 0);
    }
    sel.Add(r);
  }
  array->RemoveAll();  // the container's selection holds the records now
  LadderSelection& s = *m_sel;
  if (lineBlock) {
    m_pasteLineCount = maxLine >= minLine && minLine >= 0 ? maxLine - minLine + 1 : -1;
    s.SetSelPositionInfo(minLine, 0, maxLine, W - 1);
  } else {
    s.SetSelPositionInfo(minLine, minCol, maxLine, maxCol);
  }
  s.m_selLineFrom = s.m_moveLineFrom = minLine;
  s.m_selLineTo = s.m_moveLineTo = maxLine;
  s.m_moveStartLine = s.m_selStartLine;
  s.m_moveEndLine = s.m_selEndLine;
  s.m_moveStartCol = s.m_selStartCol;
  s.m_moveEndCol = s.m_selEndCol;
  return 1;
}

void LadderMoves::OnPasteProcess(int col, int line) {
  LadderSelection& s = *m_sel;
  const int anchorCol = s.m_anchorCol;
  const int anchorLine = s.m_anchorLine;
  s.m_anchorCol = m_pasteAnchorCol;
  s.m_anchorLine = m_pasteAnchorLine;
  const int ok = MoveCellSelectedObjList();
  s.m_anchorCol = anchorCol;
  s.m_anchorLine = anchorLine;
  if (ok != 1) {
    Refuse(true);
    return;
  }
  MovedCellSelectedObjList(line, col, kPaste);
}

void LadderMoves::PasteLadder(const QPoint& mouse) {
  (void)mouse;
  if (m_container == nullptr || m_sel == nullptr || m_container->IsPossibleEditMode() == 0) return;
  const ScopedWaitCursor wait;
  CVRKSelectObjArrayEx array;
  m_container->PasteLadder(m_views, &array);
  DropUnusablePasted(array);
  if (array.GetSize() == 0) return;
  GiveLineCommentsToTheirOutputs(array);
  // Everything pasted is ours until the grid takes it.
  for (int i = 0; i < array.GetSize(); ++i) {
    CVRKSelectObj* r = array.GetRecord(i);
    if (r->m_entity != nullptr) Own(r->m_entity);
    if (r->m_cmtLine != nullptr) Own(r->m_cmtLine);
  }
  m_sel->ClearSelectObjArray();
  LadderSelection& s = *m_sel;
  if (s.m_curCol < 0 || s.m_curLine < 0) {
    array.DeleteAll();
    DeleteLeftovers();
    if (m_host != nullptr) {
      m_host->ResetWindow(1);
      m_host->Repaint();
    }
    return;
  }
  if (SetPasteCellSelect(&array, s.m_curCol, s.m_curLine) == 1) {
    s.m_lineBlockMode = 0;
    s.m_moveArmed = 1;
  }
  m_pasteAnchorCol = s.m_anchorCol;
  m_pasteAnchorLine = s.m_anchorLine;
  OnPasteProcess(s.m_curCol, s.m_curLine);
  const bool lineForm = LineForm();
  // Whatever the placement left selected goes before its cells.
  m_sel->ClearSelectObjArray();
  DeleteLeftovers();
  if (lineForm && m_host != nullptr) m_host->ResetWindow(1);
  s.m_moveArmed = s.m_lineBlockMode = s.m_bandState = s.m_pasteLineBlock = s.m_lineSelection = 0;
  if (m_host != nullptr) {
    const int l = ModelLineOfView(std::max(s.m_curLine, 0));
    m_host->UpdateViews(l, l);
    m_host->Repaint();
  }
}

}  // namespace kv
