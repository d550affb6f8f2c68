// The ladder's copy, cut and paste through the clipboard (see
// LadderMoves.h): the band's records copied, the pasted records checked and
// placed at the cursor.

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

}  // namespace

// ---------------------------------------------------------------- the pasted block's checks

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
    if (viewLine >= 0 && ModelLineOfView(viewLine) > end) return true;
  }
  return false;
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
    // Its first row, however many it takes.
    const int firstRow = v - wa->m_nRowIndex;
    m_sel->SetRungCommentPositions(line, wa->m_nLineNo, firstRow);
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
