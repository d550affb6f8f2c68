// The editor's selection seen by model line and view row: kinds, extents,
// sorting and column images. Nothing here changes the grid.

#include <algorithm>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/DiagramEntityContainer.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"

namespace {

using kv::ladder_cells::kAnchorOutput;
using kv::ladder_cells::kLinkCode;
using kv::ladder_cells::IsOutput;

using Rec = CVRKSelectObj;

// A cell record may have no entity, in which case it stands for an empty column. Callers that read
// the entity filter with this first.
bool IsCellRecord(const Rec* r) { return r != nullptr && r->m_kind == Rec::kCell && r->m_entity != nullptr; }

// Rung comments are asked for their view position by this index. The result is -1 when there is no
// view or the view has no container.
int ViewIndex(const CVRKLadderCmtViewManager* views) {
  if (views == nullptr || views->GetEntityContainer() == nullptr) return -1;
  return views->GetEntityContainer()->GetViewLineInfoIndex(views);
}

// A record's positions by kind; -1 where the kind has none.
struct Place {
  // Line and col are model positions, row and viewCol are positions in the view, and each has a
  // counterpart taken from the matching Org getter.
  int line = -1;
  int orgLine = -1;
  int col = -1;
  int orgCol = -1;
  int row = -1;
  int orgRow = -1;
  int viewCol = -1;
  int orgViewCol = -1;
};

Place PlaceOf(const Rec* r, int view) {
  Place p;
  if (r == nullptr) return p;
  const CDiagramEntity* c = r->m_entity;
  if (r->m_kind == Rec::kCell && c != nullptr) {
    // The values fill Place in the order of its fields, so a field moved or added there must be
    // moved or added in both of these lists.
    p = {c->GetLineNo(),   c->GetOrgLineNo(),   c->GetColNo(),   c->GetOrgColNo(),
         c->GetWALineNo(), c->GetWAOrgLineNo(), c->GetWAColNo(), c->GetWAOrgColNo()};
  } else if (r->m_kind == Rec::kLineComment && c != nullptr) {
    p = {c->GetLineCommentLineNo(),   c->GetOrgLineCommentLineNo(), c->GetLineCommentColNo(),
         c->GetOrgLineCommentColNo(), c->GetWALineCommentLineNo(),  c->GetWAOrgLineCommentLineNo(),
         c->GetWALineCommentColNo(),  c->GetWAOrgLineCommentColNo()};
  } else if (r->m_kind == Rec::kRungComment && r->m_cmtLine != nullptr) {
    const CVRKLadderCmtLine* l = r->m_cmtLine;
    // A rung comment sits at model column 0, and its orgCol and orgViewCol stay at -1. Code that
    // computes an entry from a column must therefore treat this kind apart. The view index matters
    // for this kind alone, as cells and line comments are not asked by view.
    p.line = l->GetRungCommentLineNo();
    p.orgLine = l->GetRungCommentOrgLineNo();
    p.col = 0;
    p.row = l->GetWARungCommentLineNo(view);
    p.orgRow = l->GetWARungCommentOrgLineNo(view);
    p.viewCol = l->GetWARungCommentColNo(view);
  }
  return p;
}

// A bound of -1 means that nothing has been taken in yet, so the first value sets both. The values
// 5, 3 and 7 give 5 to 5, then 3 to 5, then 3 to 7.
void Widen(int value, int& min, int& max) {
  if (min == -1 || value < min) min = value;
  if (max == -1 || value > max) max = value;
}

Rec* CopyOf(const Rec* r) {
  // The copy is a new record that the receiver must delete, but it points to the same entity and
  // comment line as the original. A m_dropLink mark is not carried over.
  auto* copy = new Rec(r->m_kind, r->m_entity);
  copy->m_cmtLine = r->m_cmtLine;
  return copy;
}

// Puts a copy of the record at the entry; entries outside the image pass.
bool PutCopy(CVRKSelectObjArray& image, int entry, const Rec* r) {
  if (entry < 0 || entry >= image.GetSize()) return false;
  // The image owns its records, so the one being replaced is deleted first; when two records fall
  // on the same entry, the later one stays. For this reason an image must not hold records shared
  // with the selection.
  delete image.GetAt(entry);
  image.SetAt(entry, CopyOf(r));
  return true;
}

// The nulls go to the end while PutCopy counts entries from 0, so an image has to be empty when a
// method starts to fill it.
void AppendNulls(CVRKSelectObjArray& image, int count) {
  for (int i = 0; i < count; ++i) image.Add(nullptr);
}

// Translates a view row to the model line shown there. A negative row, or one without a work area,
// gives -1.
int ModelLineOfRow(const CVRKLadderCmtViewManager& views, int row) {
  if (row < 0) return -1;
  const CVRKCurrentWorkArea* wa = views.GetAt(row);
  return wa != nullptr ? wa->m_nLineNo : -1;
}

}  // namespace

// ---------------------------------------------------------------- kinds and marks

int CVRKLadderCmtManager::GetSelObjLineKind(CVRKSelectObjArray& selection, int, int) const {
  int cells = 0;
  int lineComments = 0;
  int rungLines = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    if (r->m_kind == Rec::kCell) ++cells;
    if (r->m_kind == Rec::kLineComment) ++lineComments;
    if (r->m_kind == Rec::kRungComment) ++rungLines;
  }
  // Cells outrank line comments: two cells and one line comment give 3. Rung comments do not mix
  // with the other kinds, so any such mixture gives -1, as does an empty selection. Line comments
  // alone give 2 and rung comments alone give 1.
  if (cells > 0 && rungLines == 0) return 3;
  if (lineComments > 0 && cells == 0 && rungLines == 0) return 2;
  if (rungLines > 0 && cells == 0 && lineComments == 0) return 1;
  return -1;
}

// Looks for one record whose cell or comment line has its edit info at 1, and leaves that mark
// alone. GetModeLineBlockEx asks the same but resets what it finds.
int CVRKLadderCmtManager::GetModeLineBlock(CVRKSelectObjArray& selection) const {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    if ((r->m_kind == Rec::kCell || r->m_kind == Rec::kLineComment) && r->m_entity != nullptr &&
        r->m_entity->GetEditInfo() == 1) {
      return 1;
    }
    if (r->m_kind == Rec::kRungComment && r->m_cmtLine != nullptr && r->m_cmtLine->GetEditInfo() == 1) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::GetModeLineBlockEx(CVRKSelectObjArrayEx& selection) const {
  int found = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    if ((r->m_kind == Rec::kCell || r->m_kind == Rec::kLineComment) && r->m_entity != nullptr &&
        r->m_entity->GetEditInfo() == 1) {
      // The mark is cleared as it is found, so asking again about the same cells gives a different
      // answer. The scan goes on after a cell or a line comment, whereas a marked rung comment
      // ends it at once.
      r->m_entity->SetEditInfo(0);
      found = 1;
    }
    if (r->m_kind == Rec::kRungComment && r->m_cmtLine != nullptr && r->m_cmtLine->GetEditInfo() == 1) {
      r->m_cmtLine->SetEditInfo(0);
      return 1;
    }
  }
  return found;
}

int CVRKLadderCmtManager::CheckEqualLineBlock(CVRKLadderCmtViewManager& views,
                                              CVRKSelectObjArray& selection) const {
  const int view = ViewIndex(&views);
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    const Place p = PlaceOf(r, view);
    // One record whose line equals its org line is enough for 1; the result does not say that the
    // whole selection stayed on its line.
    if (p.line == p.orgLine) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::CheckEqualLineBlock(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection,
                                              int line) const {
  const int view = ViewIndex(&views);
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    // Here the org line is compared with the line given by the caller, and the current line of the
    // record does not matter.
    if (r != nullptr && PlaceOf(r, view).orgLine == line) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::CheckEqualWALineBlock(CVRKLadderCmtViewManager& views,
                                                CVRKSelectObjArray& selection) const {
  const int view = ViewIndex(&views);
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    const Place p = PlaceOf(r, view);
    // Same test as CheckEqualLineBlock on view rows. The view index is needed because a rung
    // comment has a row of its own in each view.
    if (p.row == p.orgRow) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::CheckMyBlocksCurLine(CVRKSelectObjArray& selection, int line, int, int) const {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    // The org line is compared, not the current one, so this tells whether a cell of the selection
    // belongs to line by its org position. Comments are not considered.
    if (IsCellRecord(r) && r->m_entity->GetOrgLineNo() == line) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::CheckMyBlocksCur1Line(CVRKSelectObjArray& selection, int, int from, int to) const {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (!IsCellRecord(r)) continue;
    const int org = r->m_entity->GetOrgLineNo();
    // The sense is the reverse of CheckMyBlocksCurLine: a cell with its org line in from to to,
    // both included, gives 0, and 1 means that none has.
    if (org >= from && org <= to) return 0;
  }
  return 1;
}

int CVRKLadderCmtManager::CheckLadderOverIndex(CVRKLadderCmtViewManager& views,
                                               CVRKSelectObjArray& selection) const {
  const int view = ViewIndex(&views);
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    if ((r->m_kind == Rec::kCell || r->m_kind == Rec::kLineComment) && r->m_entity != nullptr) {
      // A line comment is judged by the view position of its cell, not by that of the comment. One
      // negative row or column fails the whole selection, while records without an entity or
      // comment line are passed.
      if (r->m_entity->GetWALineNo() < 0 || r->m_entity->GetWAColNo() < 0) return 0;
    } else if (r->m_kind == Rec::kRungComment && r->m_cmtLine != nullptr) {
      if (r->m_cmtLine->GetWARungCommentLineNo(view) < 0 || r->m_cmtLine->GetWARungCommentColNo(view) < 0)
        return 0;
    }
  }
  return 1;
}

// ---------------------------------------------------------------- extents

int CVRKLadderCmtManager::GetLineCount(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection, int& min,
                                       int& max) const {
  const int view = ViewIndex(views);
  min = -1;
  max = -1;
  bool first = true;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    const int v = PlaceOf(r, view).line;
    // The first record sets both bounds, whatever its value. Unlike in Widen, -1 is then an
    // ordinary value, so a record without a position pulls min down to -1.
    if (first) {
      min = max = v;
      first = false;
    }
    min = std::min(min, v);
    max = std::max(max, v);
  }
  return first ? 1 : max - min + 1;
}

int CVRKLadderCmtManager::GetWALineCount(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection, int& min,
                                         int& max) const {
  // Works as GetLineCount does, but on view rows, and also gives 1 for an empty selection.
  const int view = ViewIndex(views);
  min = -1;
  max = -1;
  bool first = true;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    const int v = PlaceOf(r, view).row;
    if (first) {
      min = max = v;
      first = false;
    }
    min = std::min(min, v);
    max = std::max(max, v);
  }
  return first ? 1 : max - min + 1;
}

int CVRKLadderCmtManager::GetWALineCount(CVRKLadderCmtViewManager&, CVRKSelectObjArray& selection, int row) const {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    // Unlike the other overload, this one answers 1 or 0: whether a cell that is not an output
    // lies on the row. GetInsertColCount uses it as a factor.
    if (IsCellRecord(r) && !IsOutput(r->m_entity) && r->m_entity->GetWALineNo() == row) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::GetColCount(int line, CVRKSelectObjArray& selection) const {
  int n = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    // Cell records are counted, not distinct columns, so two records in one column count twice.
    if (IsCellRecord(r) && r->m_entity->GetLineNo() == line) ++n;
  }
  return n;
}

namespace {

// Span of one position over the records of kinds 1, 2 and 4 (others -1).
template <class Pick>
int LineSpan(CVRKSelectObjArray& selection, int view, int& min, int& max, Pick pick) {
  min = -1;
  max = -1;
  int seen = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    ++seen;
    const bool known = r->m_kind == Rec::kCell || r->m_kind == Rec::kLineComment || r->m_kind == Rec::kRungComment;
    Widen(known ? pick(PlaceOf(r, view)) : -1, min, max);
  }
  return seen == 0 ? 0 : max - min + 1;
}

// Span of a column over kinds 1 and 2; kind 4 passed, others -1.
template <class Pick>
int ColSpan(CVRKSelectObjArray& selection, int& max, int& min, Pick pick) {
  // The bounds come in as max, then min, the reverse of LineSpan and of Widen. The public column
  // methods below pass them on in this order, and a swap would compile without complaint.
  min = -1;
  max = -1;
  int seen = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    ++seen;
    // A rung comment counts as seen but gives no column. A selection of nothing else therefore
    // leaves both bounds at -1 and the result at 1.
    if (r->m_kind == Rec::kRungComment) continue;
    const bool known = r->m_kind == Rec::kCell || r->m_kind == Rec::kLineComment;
    Widen(known ? pick(PlaceOf(r, -1)) : -1, min, max);
  }
  return seen == 0 ? 0 : max - min + 1;
}

}  // namespace

int CVRKLadderCmtManager::GetInsertLadderMaxLineCount(CVRKSelectObjArray& selection, int& min, int& max) const {
  // The model line of a rung comment does not depend on the view, so -1 is enough as the view
  // index here and in the next method.
  return LineSpan(selection, -1, min, max, [](const Place& p) { return p.orgLine; });
}

int CVRKLadderCmtManager::GetInsertLadderMaxNewLineCount(CVRKSelectObjArray& selection, int& min, int& max) const {
  return LineSpan(selection, -1, min, max, [](const Place& p) { return p.line; });
}

int CVRKLadderCmtManager::GetInsertWALadderMaxLineCount(CVRKLadderCmtViewManager& views,
                                                        CVRKSelectObjArray& selection, int& min, int& max) const {
  // Rows of rung comments do depend on the view, so this one has to pass the real index.
  return LineSpan(selection, ViewIndex(&views), min, max, [](const Place& p) { return p.orgRow; });
}

int CVRKLadderCmtManager::GetInsertLadderMaxColCount(CVRKSelectObjArray& selection, int& max, int& min) const {
  return ColSpan(selection, max, min, [](const Place& p) { return p.col; });
}

int CVRKLadderCmtManager::GetInsertLadderMaxColCount(CVRKSelectObjArray& selection, int& max, int& min,
                                                     int& maxOrg, int& minOrg) const {
  // The first call is made for its two bounds and its width is dropped; the width returned is that
  // of the current columns. The view variant below follows the same pattern.
  ColSpan(selection, maxOrg, minOrg, [](const Place& p) { return p.orgCol; });
  return ColSpan(selection, max, min, [](const Place& p) { return p.col; });
}

int CVRKLadderCmtManager::GetInsertWALadderMaxColCount(CVRKSelectObjArray& selection, int& max, int& min) const {
  return ColSpan(selection, max, min, [](const Place& p) { return p.viewCol; });
}

int CVRKLadderCmtManager::GetInsertWALadderMaxColCount(CVRKSelectObjArray& selection, int& max, int& min,
                                                       int& maxOrg, int& minOrg) const {
  ColSpan(selection, maxOrg, minOrg, [](const Place& p) { return p.orgViewCol; });
  return ColSpan(selection, max, min, [](const Place& p) { return p.viewCol; });
}

int CVRKLadderCmtManager::GetMinColAndCount(CVRKLadderCmtViewManager&, CVRKSelectObjArray& selection, int& min,
                                            int& max, int& minOrg, int& maxOrg) const {
  min = max = minOrg = maxOrg = -1;
  int seen = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    // Outputs are left out, so an output at the right end of the line does not stretch the span.
    // With no other cell in the selection the result is 0 and all four bounds are -1.
    if (!IsCellRecord(r) || IsOutput(r->m_entity)) continue;
    ++seen;
    Widen(r->m_entity->GetWAColNo(), min, max);
    Widen(r->m_entity->GetWAOrgColNo(), minOrg, maxOrg);
  }
  return seen == 0 ? 0 : max - min + 1;
}

int CVRKLadderCmtManager::GetInsertStartCol(CVRKLadderCmtViewManager&, CVRKSelectObjArray& selection, int,
                                            int row) const {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    // The record is found by view row, but the column returned is the model column. It belongs to
    // the first match in selection order, which is the leftmost cell only if the selection is
    // sorted that way.
    if (IsCellRecord(r) && r->m_entity->GetWALineNo() == row) return r->m_entity->GetColNo();
  }
  return -1;
}

int CVRKLadderCmtManager::GetInsertColCount(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& cells,
                                            CVRKSelectObjArray& outputs, CVRKSelectObjArray&, CVRKSelectObjArray&,
                                            int row, int span) const {
  // The row count is 1 or 0 here, so span is added once if the row has a cell that is not an
  // output. With a span of 4 and one output the result is 5, or 1 when the row has no such cell.
  return span * GetWALineCount(views, cells, row) + outputs.GetSize();
}

// ---------------------------------------------------------------- sorting

namespace {

// Adds the record (shared) to the array its kind sorts into; false when none.
bool Sort(Rec* r, CVRKSelectObjArray& cells, CVRKSelectObjArray& outputs, CVRKSelectObjArray& rungComments,
          CVRKSelectObjArray& lineComments) {
  // The record itself is added, so it then sits in the selection and in the sorted array at once,
  // and just one of them may delete it. A record without its entity or comment line goes nowhere
  // and is not counted.
  if (r->m_kind == Rec::kCell && r->m_entity != nullptr) {
    (IsOutput(r->m_entity) ? outputs : cells).Add(r);
    return true;
  }
  if (r->m_kind == Rec::kLineComment && r->m_entity != nullptr) {
    lineComments.Add(r);
    return true;
  }
  if (r->m_kind == Rec::kRungComment && r->m_cmtLine != nullptr) {
    rungComments.Add(r);
    return true;
  }
  return false;
}

}  // namespace

int CVRKLadderCmtManager::GetSelObjsByLine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& cells,
                                           CVRKSelectObjArray& outputs, CVRKSelectObjArray& rungComments,
                                           CVRKSelectObjArray& lineComments, CVRKSelectObjArray& selection,
                                           int line) const {
  const int view = ViewIndex(&views);
  int n = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    const int row = PlaceOf(r, view).row;
    // The line is taken from the view row of the record and not from its own line number, so
    // records on any row that shows this model line are gathered. The row is checked first because
    // a record outside the view has none.
    if (row < 0 || ModelLineOfRow(views, row) != line) continue;
    if (Sort(r, cells, outputs, rungComments, lineComments)) ++n;
  }
  return n;
}

int CVRKLadderCmtManager::GetSelObjsByWALine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& cells,
                                             CVRKSelectObjArray& outputs, CVRKSelectObjArray& rungComments,
                                             CVRKSelectObjArray& lineComments, CVRKSelectObjArray& selection,
                                             int row) const {
  const int view = ViewIndex(&views);
  int n = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    Rec* r = selection.GetRecord(i);
    // Compares the row directly, so other rows that show the same model line are not included as
    // they are in GetSelObjsByLine.
    if (r == nullptr || PlaceOf(r, view).row != row) continue;
    if (Sort(r, cells, outputs, rungComments, lineComments)) ++n;
  }
  return n;
}

// ---------------------------------------------------------------- column images

namespace {

// The kinds on a line are combined as bits: cells with a line comment give 1 + 2 = 3, and a rung
// comment adds 4.
int KindBit(const Rec* r) {
  switch (r->m_kind) {
    case Rec::kCell: return 1;
    case Rec::kLineComment: return 2;
    case Rec::kRungComment: return 4;
    default: return 0;
  }
}

// Passes the records that have something to show: a rung comment needs its comment line, the other
// two kinds their entity. The image methods rely on this before they read either pointer.
bool Usable(const Rec* r) {
  if (r == nullptr) return false;
  if (r->m_kind == Rec::kRungComment) return r->m_cmtLine != nullptr;
  return (r->m_kind == Rec::kCell || r->m_kind == Rec::kLineComment) && r->m_entity != nullptr;
}

}  // namespace

int CVRKLadderCmtManager::GetSelObjsByLine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& image,
                                           CVRKSelectObjArray& selection, int& kinds, int& orgLine, int line,
                                           int count, int, int firstCol) const {
  const int view = ViewIndex(&views);
  AppendNulls(image, count);
  // This is the answer when nothing is placed; otherwise the last record placed sets it. The bits
  // in kinds are added to what the caller passed, so kinds has to start at 0.
  orgLine = line;
  int records = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    // The count returned covers all records of the selection, on whatever line, and not those
    // placed. The other image methods return the number placed.
    ++records;
    if (!Usable(r)) continue;
    const Place p = PlaceOf(r, view);
    // A line comment goes with the line of its cell.
    const int onLine = r->m_kind == Rec::kLineComment ? r->m_entity->GetLineNo() : p.line;
    if (onLine != line) continue;
    // Entries are columns relative to firstCol: column 5 with firstCol 2 goes to entry 3. A rung
    // comment takes entry 0, whatever firstCol is.
    const int entry = r->m_kind == Rec::kRungComment ? 0 : p.col - firstCol;
    // A record outside the image is skipped before kinds and orgLine change, so both describe what
    // the image holds.
    if (!PutCopy(image, entry, r)) continue;
    kinds |= KindBit(r);
    orgLine = p.orgLine;
  }
  return records;
}

int CVRKLadderCmtManager::GetSelObjsByLineForCmtLineBlock(CVRKLadderCmtViewManager& views,
                                                          CVRKSelectObjArray& image, CVRKSelectObjArray& selection,
                                                          int& kinds, int& orgLine, int line, int count, int,
                                                          int firstCol) const {
  const int view = ViewIndex(&views);
  AppendNulls(image, count + 1);
  orgLine = line;
  int placed = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (!Usable(r)) continue;
    const Place p = PlaceOf(r, view);
    // Selects and places by org line and org column, giving the selection as it stood by its org
    // positions. GetSelObjsByNewLineForCmtLineBlock does the same by current ones.
    if (p.orgLine != line) continue;
    const int entry = r->m_kind == Rec::kRungComment ? 0 : p.orgCol - firstCol;
    if (!PutCopy(image, entry, r)) continue;
    kinds |= KindBit(r);
    ++placed;
  }
  return placed;
}

int CVRKLadderCmtManager::GetSelObjsByNewLineForCmtLineBlock(CVRKLadderCmtViewManager& views,
                                                             CVRKSelectObjArray& image,
                                                             CVRKSelectObjArray& selection, int& kinds,
                                                             int& orgLine, int line, int count, int,
                                                             int firstCol) const {
  const int view = ViewIndex(&views);
  AppendNulls(image, count + 1);
  orgLine = line;
  int placed = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (!Usable(r)) continue;
    const Place p = PlaceOf(r, view);
    if (p.line != line) continue;
    int entry = p.col - firstCol;
    if (r->m_kind == Rec::kRungComment) entry = 0;
    // The image has count + 1 entries, and the last is set aside for the line comment, whatever
    // its column. With a count of 10, cells use entries 0 to 9 and the comment goes to 10.
    if (r->m_kind == Rec::kLineComment) entry = count;
    if (!PutCopy(image, entry, r)) continue;
    kinds |= KindBit(r);
    ++placed;
  }
  return placed;
}

int CVRKLadderCmtManager::GetSelObjsByLineForLineBlock(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& image,
                                                       CVRKSelectObjArray& selection, int& kinds, int& orgLine,
                                                       int row, int count, int, int firstCol) const {
  const int view = ViewIndex(&views);
  AppendNulls(image, count);
  const int line = ModelLineOfRow(views, row);
  orgLine = line;
  int placed = 0;
  // A row that shows no line still leaves the caller an image of count null entries, with orgLine
  // at -1.
  if (line < 0) return 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (!Usable(r)) continue;
    const Place p = PlaceOf(r, view);
    if (p.row < 0 || ModelLineOfRow(views, p.row) != line) continue;
    const int entry = r->m_kind == Rec::kRungComment ? 0 : p.col - firstCol;
    if (!PutCopy(image, entry, r)) continue;
    kinds |= KindBit(r);
    // The org row is translated by the view as it is now, so this is the line that row shows at
    // present. It may be -1 if the row no longer shows one.
    orgLine = ModelLineOfRow(views, p.orgRow);
    ++placed;
  }
  return placed;
}

int CVRKLadderCmtManager::GetSelWAObjsByLine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& image,
                                             CVRKSelectObjArray& selection, int& kinds, int& orgRow, int& rowOut,
                                             int row, int count, int, int firstWACol) const {
  const int view = ViewIndex(&views);
  AppendNulls(image, count);
  orgRow = -1;
  rowOut = -1;
  int placed = 0;
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (!Usable(r)) continue;
    const Place p = PlaceOf(r, view);
    if (p.row != row) continue;
    orgRow = p.orgRow;
    // Comments on the row report their position through orgRow and rowOut but take no entry, and
    // outputs do not even set rowOut. The image therefore holds the other cells of the row alone,
    // and kinds can gain only bit 1.
    if (r->m_kind != Rec::kCell) {
      rowOut = p.row;
      continue;
    }
    if (IsOutput(r->m_entity)) continue;
    if (!PutCopy(image, p.viewCol - firstWACol, r)) continue;
    rowOut = p.row;
    kinds |= 1;
    ++placed;
  }
  return placed;
}

int CVRKLadderCmtManager::GetInsertLadderArraye(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& image,
                                                int row, int maxCol, int minCol,
                                                CVRKSelectObjArray& selection) const {
  if (selection.GetSize() == 0) return 0;
  int minLine = -1;
  int maxLine = -1;
  GetLineCount(views, selection, minLine, maxLine);
  int prev = minCol - 1;
  int length = 0;
  const int width = maxCol - minCol + 1;
  // The image is padded to the selection's width once its cells are laid
  // out: padding after each cell would push the next cell of the same row
  // (or a row after other rows' records) past its column.
  bool sawCell = false;
  auto pad = [&] {
    if (!sawCell) return;
    for (; length < width; ++length) image.Add(new Rec(Rec::kCell, nullptr));
    sawCell = false;
  };
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r == nullptr || r->m_entity == nullptr) continue;
    if (r->m_kind == Rec::kCell) {
      const CDiagramEntity* c = r->m_entity;
      if (c->GetWALineNo() == row) {
        // When the selection covers several model lines, skipped columns become empty records so
        // that cells stay under each other. On a single line the cells are set side by side
        // without the gaps.
        if (minLine != maxLine) {
          // With minCol 2 and cells at 3 and 5, prev starts at 1: the first gap is 1 and the
          // second is 5 - 3 - 1 = 1, so four entries are added. With maxCol 6, pad then adds one
          // more to reach a width of 5. The cells must come in ascending column order, since a
          // negative gap adds nothing.
          const int gap = c->GetWAOrgColNo() - prev - 1;
          for (int k = 0; k < gap; ++k) image.Add(new Rec(Rec::kCell, nullptr));
          length += std::max(gap, 0);
        }
        image.Add(CopyOf(r));
        ++length;
        prev = c->GetWAOrgColNo();
      }
      // Set for cells of other rows too, so a row without any cell of its own still gets an image
      // of full width.
      sawCell = true;
    } else if (r->m_kind == Rec::kLineComment) {
      // The padding comes first so that the line comment lands after the last cell column and not
      // among the cells.
      pad();
      image.Add(CopyOf(r));
      ++length;
    }
  }
  pad();
  return length;
}

// ---------------------------------------------------------------- other

int CVRKLadderCmtManager::RefreshOriginOutLadder(CVRKSelectObjArray& out, CVRKSelectObjArray& selection) const {
  CObArray kept;
  int wireLine = -1;
  // Walks from the end so that an output is met before the links that lead to it. For a contact,
  // two links and an output on one line, the output sets wireLine, both links are marked and left
  // out, and the contact is kept and ends the run. Inserting at the front restores the order of
  // the selection.
  for (int i = selection.GetSize() - 1; i >= 0; --i) {
    Rec* r = selection.GetRecord(i);
    if (r == nullptr) continue;
    const CDiagramEntity* c = r->m_entity;
    if (r->m_kind == Rec::kCell && c != nullptr) {
      if (IsOutput(c)) {
        wireLine = c->GetLineNo();
        // A link with a vertical flag is not dropped, as it joins another line; it is kept and
        // ends the run.
        kept.InsertAt(0, r);
      } else if (c->GetLadderCode() == kLinkCode && c->GetVLadderFlag() == 0 && c->GetLineNo() == wireLine) {
        r->m_dropLink = 1;
      } else {
        kept.InsertAt(0, r);
        wireLine = -1;
      }
    } else if (r->m_kind == Rec::kLineComment && c != nullptr) {
      // A line comment on the line of the output is left out as well, but without a mark, and it
      // does not end the run.
      if (c->GetLineCommentLineNo() != wireLine) kept.InsertAt(0, r);
    } else if (r->m_kind == Rec::kRungComment) {
      kept.InsertAt(0, r);
      wireLine = -1;
    }
  }
  // The records are shared with the selection, not copied. The size returned includes whatever out
  // held before the call.
  out.Append(kept);
  return out.GetSize();
}

int CVRKLadderCmtManager::GetCmtLineNoListFromWALineNo(CVRKLadderCmtViewManager& views,
                                                       std::vector<unsigned int>& lines, int fromRow,
                                                       int toRow) const {
  int n = 0;
  for (int row = std::max(fromRow, 0); row <= toRow; ++row) {
    const int line = ModelLineOfRow(views, row);
    if (line < 0 || CheckNewLineNo(lines, line) == 1) continue;
    lines.push_back(static_cast<unsigned int>(line));
    ++n;
  }
  return n;
}

int CVRKLadderCmtManager::CheckNewLineNo(const std::vector<unsigned int>& lines, int value) {
  // A result of 1 means that the value is already in the list. Negative values are refused before
  // the cast, which would turn them into large unsigned numbers that could match an entry.
  if (value < 0) return 0;
  return std::find(lines.begin(), lines.end(), static_cast<unsigned int>(value)) != lines.end() ? 1 : 0;
}

int CVRKLadderCmtManager::CreateSelectObjArray(CVRKSelectObjArray& selection, CObArray* cells) {
  if (cells == nullptr) return 1;
  // The records are new and belong to the selection, while the cells stay with their owner. The
  // cast is unchecked, so the array must hold diagram entities; a null entry becomes an empty cell
  // record.
  for (CObject* o : *cells) selection.Add(new Rec(Rec::kCell, static_cast<CDiagramEntity*>(o)));
  return 1;
}

void CVRKLadderCmtManager::ClearObjArray(CObArray& selection) {
  for (CObject* o : selection) {
    auto* r = static_cast<Rec*>(o);
    if (r == nullptr) continue;
    // The selection mark is taken off the cell, line comment or comment line before its record
    // goes, since the record is the way to reach it.
    if (r->m_kind == Rec::kCell && r->m_entity != nullptr) r->m_entity->Select(0);
    if (r->m_kind == Rec::kLineComment && r->m_entity != nullptr) r->m_entity->LineCommentSelect(0);
    if (r->m_kind == Rec::kRungComment && r->m_cmtLine != nullptr) r->m_cmtLine->SetSelect(0);
    // Deletes the record but not what it points to. An array that shares these records, such as
    // one filled by GetSelObjsByWALine, must not be used afterwards, and the array passed in has
    // to own them.
    delete r;
  }
  selection.RemoveAll();
}
