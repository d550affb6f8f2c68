// The ladder's copy, cut and paste through the clipboard (see
// LadderPaste.h): the band's records copied, the pasted records checked and
// placed at the cursor.

#include "ladder_editor/editor/LadderPaste.h"

#include <algorithm>
#include <optional>

#include "ladder_editor/editor/LadderMoves.h"
#include "ladder_editor/editor/LadderMovesRecords.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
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

// ---------------------------------------------------------------- clipboard

// The rung comments of the band's rows: the Delete key clears them with
// the band, so they travel with it.
void LadderPaste::AddBandRungComments(CVRKSelectObjArray& records) const {
  // The method only adds to the records it is given. It does nothing without view lines or a valid
  // view index.
  const int view = m_moves.ViewIndex();
  if (m_moves.m_views == nullptr || view < 0) return;
  // The band may have been drawn upwards, so its ends are put in order and held to the existing
  // rows. With the anchor at 7, the cursor at 3 and six rows, the loop covers 3 to 5. A band
  // wholly below the last row gives first greater than last, and nothing is added.
  const int first = std::max(std::min(m_moves.m_sel->m_anchorLine, m_moves.m_sel->m_curLine), 0);
  const int last = std::min(std::max(m_moves.m_sel->m_anchorLine, m_moves.m_sel->m_curLine),
                            m_moves.m_views->GetLineSize() - 1);
  for (int v = first; v <= last; ++v) {
    const CVRKCurrentWorkArea* wa = m_moves.m_views->GetAt(v);
    if (wa == nullptr || m_moves.m_container->IsRungComment(wa->m_nLineNo) == 0) continue;
    CVRKLadderCmtLine* line = m_moves.m_container->GetCmtLine(wa->m_nLineNo);
    if (line == nullptr) continue;
    bool known = false;
    // A comment that takes several view rows is met once for each of them, and the selection may
    // already hold it. Comparing the line pointer keeps it to one record.
    for (int i = 0; i < records.GetSize() && !known; ++i)
      known = IsKind(records.GetRecord(i), CVRKSelectObj::kRungComment) && records.GetRecord(i)->m_cmtLine == line;
    if (known) continue;
    // Its first row, however many it takes.
    const int firstRow = v - wa->m_nRowIndex;
    // The band may begin in the middle of a comment: view row 9 with row index 2 gives first row
    // 7. The paste later measures its shift from this stored row, so it must be the comment's top
    // and not the row the band happened to touch.
    m_moves.m_sel->SetRungCommentPositions(line, wa->m_nLineNo, firstRow);
    line->SetWAPasteRungLineNo(firstRow);
    line->SetWAOrgPasteRungLineNo(firstRow);
    auto* record = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
    record->m_cmtLine = line;
    records.Add(record);
  }
}

// Gathers the selected records, hands them to the container's CopyAllSelected and reports through
// m_copied. The flag is cleared before the first return, so a Copy that stops early cannot leave
// CutLadder with the result of an earlier one.
void LadderPaste::CopyLadder() {
  m_copied = 0;
  if (m_moves.m_container == nullptr || m_moves.m_sel == nullptr) return;
  const ScopedWaitCursor wait;
  // The cursor is kept here and put back at the end, so that the selection calls in between cannot
  // leave it elsewhere.
  const int curCol = m_moves.m_sel->m_curCol;
  const int curLine = m_moves.m_sel->m_curLine;
  CVRKSelectObjArray& sel = m_moves.m_container->GetSelectArray();
  // Only when neither cells nor lines are selected is a selection made first; an existing one is
  // copied as it stands.
  if (sel.GetSize() == 0 && m_moves.m_container->GetLineSelectArray().GetSize() == 0)
    m_moves.m_sel->SelectObjArray(1);
  CVRKSelectObjArray records;
  int lmin = -1;
  int lmax = -1;
  m_moves.m_sel->GetSelectedObjArray(records, lmin, lmax);
  if (!m_moves.LineForm()) AddBandRungComments(records);
  m_moves.m_sel->ClearSelectObjArray(m_moves.m_container->GetSelectArray());
  bool refused = false;
  if (m_moves.LineForm()) {
    // The band from the anchor to the cursor.
    const int first =
        m_moves.ModelLineOfView(std::max(std::min(m_moves.m_sel->m_anchorLine, m_moves.m_sel->m_curLine), 0));
    const int last =
        m_moves.ModelLineOfView(std::max(std::max(m_moves.m_sel->m_anchorLine, m_moves.m_sel->m_curLine), 0));
    // A result of 0 for the band's grid lines refuses the whole copy, with a message if there is a
    // host. The check is left out when either end has no grid line.
    if (first >= 0 && last >= 0 && m_moves.m_sel->CheckEditMultiLineBlock(first, last) == 0) {
      refused = true;
      if (m_moves.m_host != nullptr) m_moves.m_host->ShowMessage(msg::kCopyCutsBox);
    }
  }
  if (!refused && records.GetSize() > 0) {
    m_moves.m_container->CopyAllSelected(m_moves.m_views, &records);
    m_copied = 1;
  }
  // This clean-up also runs after a refusal or with no records, so the edit marks and the cursor
  // are reset on each path that got past the first check.
  LadderSelection::SetAllEditInfo(records, 0);
  m_moves.m_sel->m_curCol = curCol;
  m_moves.m_sel->m_curLine = curLine;
  records.DeleteAll();
}

// Cut is a Copy followed by the host's deletion of the band. It needs an editable container, which
// Copy alone does not ask for.
void LadderPaste::CutLadder() {
  if (m_moves.m_container == nullptr || m_moves.m_sel == nullptr || m_moves.m_container->IsPossibleEditMode() == 0)
    return;
  const ScopedWaitCursor wait;
  // Must come before the deletion, and m_copied is read straight after it: a refused or empty copy
  // leaves the ladder untouched.
  CopyLadder();
  // Only what went onto the clipboard is deleted.
  if (m_copied == 0) return;
  QRect range;
  if (m_moves.m_host != nullptr) m_moves.m_host->DeleteBand(range);
  m_moves.m_sel->ClearSelectObjArray();
  LadderSelection& s = *m_moves.m_sel;
  // The band shrinks to the cursor cell, because the rows and cells it covered have been deleted.
  // The block, drag and link states that belonged to it are cleared with it.
  s.m_anchorCol = s.m_curCol;
  s.m_anchorLine = s.m_curLine;
  s.m_lineBlockMode = s.m_bandState = s.m_moveArmed = 0;
  s.m_downOnVLink = s.m_anchorOnVLink = s.m_cursorOnVLink = 0;
  if (m_moves.m_host != nullptr) {
    m_moves.m_host->Repaint();
    m_moves.m_host->UpdateViews(range.top(), range.bottom());
  }
}

// Matches each line comment record with the first cell of an output on the same grid line. It
// compares the line numbers the block arrived with, so it has to run before SetPasteCellSelect
// renumbers them and empties the array.
void LadderPaste::GiveLineCommentsToTheirOutputs(CVRKSelectObjArrayEx& array) {
  // Walking backwards keeps the index valid: RemoveAt(i) shifts only records that have already
  // been visited.
  for (int i = array.GetSize() - 1; i >= 0; --i) {
    CVRKSelectObj* r = array.GetRecord(i);
    if (!IsKind(r, CVRKSelectObj::kLineComment) || r->m_entity == nullptr) continue;
    const QString text = r->m_entity->GetLineComment();
    CDiagramEntity* output = nullptr;
    for (int k = 0; k < array.GetSize() && output == nullptr; ++k) {
      CVRKSelectObj* o = array.GetRecord(k);
      if (!IsCellRecord(o)) continue;
      CDiagramEntity* out = o->m_entity;
      // Zero line and column offsets pick the anchor cell of the output, so an output made of
      // several cells takes the comment once, on that cell.
      if (out->GetStartPosFlag() == ladder_cells::kAnchorOutput && out->GetLineOffsetNo() == 0 &&
          out->GetColOffsetNo() == 0 && out->GetLineNo() == r->m_entity->GetLineCommentLineNo())
        output = out;
    }
    if (output == nullptr) continue;
    // A comment the output already has wins over the separate one. The separate record is removed
    // in both cases.
    if (output->GetLineComment().isEmpty()) output->SetLineComment(text);
    // The output carries it now: the record of its own goes.
    delete r->m_entity;
    delete r;
    array.RemoveAt(i);
  }
}

// Later steps rely on this filter: PasteLadder reads the records without a null test, and
// SetPasteCellSelect uses the entity or comment line according to the kind alone.
int LadderPaste::DropUnusablePasted(CVRKSelectObjArrayEx& array) {
  int dropped = 0;
  for (int i = array.GetSize() - 1; i >= 0; --i) {
    CVRKSelectObj* r = array.GetRecord(i);
    // Starts as false, so an empty slot or an unknown kind is dropped without a case of its own.
    // Empty slots count in the result too.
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

void LadderPaste::GetFirstLadderObjectOffsetEx(CVRKSelectObjArrayEx* array, int withRungComments, int line,
                                               int col, int& dLine, int& dCol, int& dViewLine,
                                               int& dViewCol) const {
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
  const int targetModel = m_moves.ModelLineOfView(line);
  const CVRKCurrentWorkArea* wa =
      m_moves.m_views != nullptr && line < m_moves.m_views->GetLineSize() ? m_moves.m_views->GetAt(line) : nullptr;
  // A view row can begin at a later grid column, so grid shifts add the row's first column. With
  // first column 12, cursor column 2 and a cell from grid column 5, dCol is 12 + 2 - 5 = 9.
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
    // Line comments stand in the view column just past the cells, numbered Width(), so the shift
    // is measured from there and is negative for a cursor among the cells.
    dViewCol = col - m_moves.Width();
  } else {
    const CVRKLadderCmtLine* l = best->m_cmtLine;
    dLine = targetModel - l->GetRungCommentLineNo();
    dCol = m_moves.ModelColumnOfView(line, col);
    dViewLine = line - l->GetWAOrgPasteRungLineNo();
    dViewCol = col;
    // A rung comment stands in column 0 whatever the band's first column:
    // the block's columns go by its topmost cell, which lands on the
    // cursor's column.
    int cellTop = 0;
    // This second search looks at cells only and is wanted for its record; the line it puts in
    // cellTop is not used. In a block without cells the column shifts set above remain.
    const CVRKSelectObj* cell =
        TopmostPastedRecord(*array, cellTop, [](const CVRKSelectObj* r) -> std::optional<int> {
          if (IsCellRecord(r)) return r->m_entity->GetWALineNo();
          return std::nullopt;
        });
    if (cell != nullptr) {
      dViewCol = col - cell->m_entity->GetWAColNo();
      dCol = (firstCol + col) - cell->m_entity->GetColNo();
    }
  }
}

// Differs from GetFirstLadderObjectOffsetEx in choosing the topmost record by grid line instead of
// stored view line, and in letting rung comments take part without a switch. The two may therefore
// settle on different records.
void LadderPaste::GetFirstLadderObjectOffset(CVRKSelectObjArrayEx* array, int line, int col, int& dLine, int& dCol,
                                             int& dViewLine, int& dViewCol) const {
  dLine = dCol = dViewLine = dViewCol = 0;
  if (array == nullptr || line < 0) return;
  int bestLine = 0;
  const CVRKSelectObj* best =
      TopmostPastedRecord(*array, bestLine, [](const CVRKSelectObj* r) -> std::optional<int> {
        if (IsCellRecord(r)) return r->m_entity->GetLineNo();
        if (IsKind(r, CVRKSelectObj::kLineComment) && r->m_entity != nullptr)
          return r->m_entity->GetLineCommentLineNo();
        if (IsKind(r, CVRKSelectObj::kRungComment) && r->m_cmtLine != nullptr)
          return r->m_cmtLine->GetRungCommentLineNo();
        return std::nullopt;
      });
  if (best == nullptr) return;
  const int targetModel = m_moves.ModelLineOfView(line);
  dLine = targetModel - bestLine;
  if (IsCellRecord(best)) {
    dViewLine = line - best->m_entity->GetWALineNo();
    dViewCol = col - best->m_entity->GetWAColNo();
    dCol = m_moves.ModelColumnOfView(line, col) - best->m_entity->GetColNo();
  } else if (best->m_kind == CVRKSelectObj::kLineComment) {
    dViewLine = line - best->m_entity->GetWALineCommentLineNo();
    dViewCol = col - m_moves.Width();
    dCol = best->m_entity->GetLineCommentColNo();
  } else {
    dViewLine = line - best->m_cmtLine->GetWAOrgPasteRungLineNo();
    dViewCol = col;
    dCol = m_moves.ModelColumnOfView(line, col);
  }
}

// Moves the pasted records to the cursor and makes them the container's selection, ready for the
// drop. Returns 0, with array and selection unchanged, when there is nothing to place or no
// container or selection; otherwise returns 1 and leaves array empty.
int LadderPaste::SetPasteCellSelect(CVRKSelectObjArrayEx* array, int col, int line) {
  if (array == nullptr || array->GetSize() == 0 || m_moves.m_container == nullptr || m_moves.m_sel == nullptr)
    return 0;
  CVRKLadderCmtManager* grid = m_moves.m_container->GetDataCmt();
  m_moves.m_sel->ClearSelectObjArray();
  int dLine = 0, dCol = 0, dViewLine = 0, dViewCol = 0;
  GetFirstLadderObjectOffsetEx(array, 1, line, col, dLine, dCol, dViewLine, dViewCol);
  int dLine2 = 0, dCol2 = 0, dViewLine2 = 0, dViewCol2 = 0;
  GetFirstLadderObjectOffset(array, line, col, dLine2, dCol2, dViewLine2, dViewCol2);
  // The view shifts come from the first call and the grid line shift from the second, which goes
  // by grid lines. The second call's other results are not used.
  dLine = dLine2;
  m_moves.m_sel->m_pasteLineBlock = grid != nullptr && grid->GetModeLineBlockEx(*array) == 1 ? 1 : 0;
  m_pasteLineCount = -1;
  // The block counts as whole lines when the grid says so for these records or when a line
  // selection was still active.
  const bool lineBlock = m_moves.m_sel->m_pasteLineBlock == 1 || m_moves.m_sel->m_lineSelection == 1;
  CVRKSelectObjArray& sel = m_moves.m_container->GetSelectArray();
  CVRKLineSelectObjArray& lines = m_moves.m_container->GetLineSelectArray();
  const int view = m_moves.ViewIndex();
  const int W = m_moves.Width();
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
        // The first cell met on a line fixes its view rows, and later cells of that line take them
        // over from the record, so the line stays together.
        record->m_viewLine = c->GetWALineNo() + dViewLine;
        record->m_orgViewLine = c->GetWAOrgLineNo() + dViewLine;
        record->m_orgLineNo = record->m_lineNo = dLine + orgLine;
        lines.Add(record);
      }
      c->SetParent(m_moves.m_container);
      c->SetWALineNo(record->m_viewLine);
      c->SetWAOrgLineNo(record->m_orgViewLine);
      c->SetLineNo(record->m_lineNo);
      c->SetOrgLineNo(record->m_lineNo);
      // A line block moves only up or down; its cells keep their grid columns.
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
      // Cells of a line block were placed by the loop above. Shifting them again here would move
      // them twice, so they are only added to the selection below.
      if (!lineBlock) {
        c->Select(1);
        c->SetParent(m_moves.m_container);
        c->SetTitle(QStringLiteral("AAAAAAA"));
        const int v = c->GetWALineNo() + dViewLine;
        const int vc = c->GetWAColNo() + dViewCol;
        c->SetWALineNo(v);
        c->SetWAOrgLineNo(v);
        c->SetWAColNo(vc);
        c->SetWAOrgColNo(vc);
        if (c->GetVLadderFlag() == 1 && m_moves.m_pVLine != nullptr) c->SetVLine(m_moves.m_pVLine);
        // A row shifted above the top of the view has no grid line to look up, so such a cell
        // keeps the grid position it came with.
        if (v >= 0) {
          const int ml = m_moves.ModelLineOfView(v);
          int mc = m_moves.ModelColumnOfView(v, vc);
          // Where the view column maps to no grid column, the view column itself is used, so a
          // negative column is not stored from the lookup.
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
      c->SetParent(m_moves.m_container);
      const int v = c->GetWALineCommentLineNo() + dViewLine;
      c->SetWALineCommentLineNo(v);
      c->SetWAOrgLineCommentLineNo(v);
      // The column is set outright and not shifted: a line comment belongs past the cells wherever
      // the cursor's column is.
      c->SetWALineCommentColNo(W);
      c->SetWAOrgLineCommentColNo(W);
      if (v >= 0) {
        c->SetLineCommentLineNo(m_moves.ModelLineOfView(v));
        c->SetOrgLineCommentLineNo(m_moves.ModelLineOfView(v));
        c->SetLineCommentColNo(m_moves.Columns());
        c->SetOrgLineCommentColNo(m_moves.Columns());
      }
      StretchSpan(minLine, maxLine, v);
      StretchSpan(minCol, maxCol, W);
    } else if (r->m_kind == CVRKSelectObj::kRungComment) {
      CVRKLadderCmtLine* l = r->m_cmtLine;
      l->SetSelect(1);
      // Measured from the row that AddBandRungComments stored as the comment's first, or the one
      // that came with the pasted record.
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
      // Unlike cells, which look their grid line up from the view row, a rung comment adds dLine
      // to its original line: 5 with a shift of 3 becomes 8.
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
  LadderSelection& s = *m_moves.m_sel;
  if (lineBlock) {
    // Both ends count, so view rows 4 to 6 give 3. The count is -1 when no line was recorded or
    // the block starts above the view.
    m_pasteLineCount = maxLine >= minLine && minLine >= 0 ? maxLine - minLine + 1 : -1;
    s.SetSelPositionInfo(minLine, 0, maxLine, W - 1);
  } else {
    s.SetSelPositionInfo(minLine, minCol, maxLine, maxCol);
  }
  s.m_selLineFrom = s.m_moveLineFrom = minLine;
  s.m_selLineTo = s.m_moveLineTo = maxLine;
  // These copy what SetSelPositionInfo has just set, so they must follow it. The move then starts
  // from the span of the pasted block.
  s.m_moveStartLine = s.m_selStartLine;
  s.m_moveEndLine = s.m_selEndLine;
  s.m_moveStartCol = s.m_selStartCol;
  s.m_moveEndCol = s.m_selEndCol;
  return 1;
}

// Runs the pasted selection through the same check and drop as a move. The parameters are column
// then line, while MovedCellSelectedObjList takes line then column.
void LadderPaste::OnPasteProcess(int col, int line) {
  LadderSelection& s = *m_moves.m_sel;
  const int anchorCol = s.m_anchorCol;
  const int anchorLine = s.m_anchorLine;
  // MoveCellSelectedObjList runs with the anchor PasteLadder saved. The current anchor is put back
  // before the result is looked at, so a refusal restores it as well.
  s.m_anchorCol = m_pasteAnchorCol;
  s.m_anchorLine = m_pasteAnchorLine;
  const int ok = m_moves.MoveCellSelectedObjList();
  s.m_anchorCol = anchorCol;
  s.m_anchorLine = anchorLine;
  if (ok != 1) {
    m_moves.Refuse(true);
    return;
  }
  m_moves.MovedCellSelectedObjList(line, col, LadderMoves::kPaste);
}

// The steps depend on their order: unusable records are dropped, comments joined to outputs,
// ownership taken, the block placed, and what the grid did not take deleted last. The cursor, not
// the mouse position, decides where the block goes.
void LadderPaste::PasteLadder(const QPoint& mouse) {
  (void)mouse;
  if (m_moves.m_container == nullptr || m_moves.m_sel == nullptr || m_moves.m_container->IsPossibleEditMode() == 0)
    return;
  const ScopedWaitCursor wait;
  CVRKSelectObjArrayEx array;
  m_moves.m_container->PasteLadder(m_moves.m_views, &array);
  DropUnusablePasted(array);
  if (array.GetSize() == 0) return;
  // Runs before the Own calls below because it deletes entities; one already handed over would be
  // left as a dangling pointer.
  GiveLineCommentsToTheirOutputs(array);
  // Everything pasted is ours until the grid takes it.
  for (int i = 0; i < array.GetSize(); ++i) {
    CVRKSelectObj* r = array.GetRecord(i);
    if (r->m_entity != nullptr) m_moves.Own(r->m_entity);
    if (r->m_cmtLine != nullptr) m_moves.Own(r->m_cmtLine);
  }
  m_moves.m_sel->ClearSelectObjArray();
  LadderSelection& s = *m_moves.m_sel;
  // Without a cursor the block has no place to go. The records are deleted, and the cells and
  // lines just handed to the moves go through DeleteLeftovers.
  if (s.m_curCol < 0 || s.m_curLine < 0) {
    array.DeleteAll();
    m_moves.DeleteLeftovers();
    if (m_moves.m_host != nullptr) {
      m_moves.m_host->ResetWindow(1);
      m_moves.m_host->Repaint();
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
  const bool lineForm = m_moves.LineForm();
  // Whatever the placement left selected goes before its cells.
  m_moves.m_sel->ClearSelectObjArray();
  m_moves.DeleteLeftovers();
  if (lineForm && m_moves.m_host != nullptr) m_moves.m_host->ResetWindow(1);
  // Cleared after a refused paste as well. A line selection or paste block left set would make the
  // next paste be treated as whole lines or carry on a finished move.
  s.m_moveArmed = s.m_lineBlockMode = s.m_bandState = s.m_pasteLineBlock = s.m_lineSelection = 0;
  if (m_moves.m_host != nullptr) {
    const int l = m_moves.ModelLineOfView(std::max(s.m_curLine, 0));
    m_moves.m_host->UpdateViews(l, l);
    m_moves.m_host->Repaint();
  }
}

}  // namespace kv
