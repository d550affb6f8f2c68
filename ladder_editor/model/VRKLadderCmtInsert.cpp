// Dropping a dragged selection or a paste at a view position: the checks,
// whole-line moves and copies, and cell insertion row by row.

#include <algorithm>
#include <memory>
#include <vector>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/LadderInstructionList.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtMove.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"

namespace {

using kv::ladder_cells::kAnchorLeft;
using kv::ladder_cells::kAnchorOutput;
using kv::ladder_cells::IsOutput;

using Rec = CVRKSelectObj;

// Records shared with another array: emptied, never deleted.
class SharedRecords : public CVRKSelectObjArray {
 public:
  SharedRecords() = default;
  // Runs before the base destructor, which then finds an empty array and has no records left to
  // free; the array they came from still holds them.
  ~SharedRecords() override { RemoveAll(); }
  SharedRecords(const SharedRecords&) = delete;
  SharedRecords& operator=(const SharedRecords&) = delete;
};

// The four sorted shares of one view row or model line.
struct Shares {
  // GetSelObjsByWALine and GetSelObjsByLine fill the four shares through arguments in this same
  // order, so keep the fields and the calls in step.
  SharedRecords cells;
  SharedRecords outputs;
  SharedRecords rungComments;
  SharedRecords lineComments;
};

// Accepts a row of -1 or one past the end and answers null, so a row number from a failed lookup
// can be passed in untested.
const CVRKCurrentWorkArea* ViewRow(const CVRKLadderCmtViewManager& views, int row) {
  return row >= 0 && row < views.GetSize() ? views.GetAt(row) : nullptr;
}

// -1 stands for a row that does not exist.
int LineOfRow(const CVRKLadderCmtViewManager& views, int row) {
  const CVRKCurrentWorkArea* r = ViewRow(views, row);
  return r != nullptr ? r->m_nLineNo : -1;
}

// The model column of a view column in the row.
int ModelCol(const CVRKCurrentWorkArea* row, int viewCol) {
  // With a first column of 10, one leading marker and view column 3 this gives 10 - 1 + 3 = 12.
  return row->m_nFirstCol - row->m_nLeadingMarker + viewCol;
}

// The target's output: the first cell of the output box ending the line.
CDiagramEntity* OutputOf(const CVRKLadderCmtLine* line) {
  if (line == nullptr) return nullptr;
  int colCount = 0;
  int startCol = -1;
  // A null result means the line has no output; startCol is then not used.
  if (line->GetOutLadderIndex(colCount, startCol) == nullptr) return nullptr;
  return line->GetCell(startCol);
}

// Compares by pointer, so an equal copy of a cell does not count as standing in the line. An empty
// share gives true, which is why the caller tests its size first.
bool AllStandIn(const CVRKSelectObjArray& records, const CVRKLadderCmtLine* line) {
  for (int i = 0; i < records.GetSize(); ++i) {
    const Rec* r = records.GetRecord(i);
    bool found = false;
    for (int c = 0; c < line->GetSize() && !found; ++c) found = line->GetCell(c) == r->m_entity;
    if (!found) return false;
  }
  return true;
}

// What a target line says to the share of the selection landing on it, as
// both insertion checks ask: kRefuse, kSkip (nothing of it needs room there)
// or kCountRoom.
enum class LineVerdict { kRefuse, kSkip, kCountRoom };

// The order of the tests matters. A rung comment settles the verdict first, because its own check
// handles it; after that a comment line (kind 1) refuses whatever else lands on it.
LineVerdict JudgeTargetLine(const CVRKLadderCmtLine* line, const Shares& s) {
  if (s.rungComments.GetSize() > 0) return LineVerdict::kSkip;
  const bool bringsAny = s.cells.GetSize() + s.outputs.GetSize() + s.lineComments.GetSize() > 0;
  if (line->GetLineKind() == 1 && bringsAny) return LineVerdict::kRefuse;
  // A line takes one output (an output moved within its own line excepted).
  if (s.outputs.GetSize() > 0 && line->IsCurrentLineOutLaddert() == 1 && !AllStandIn(s.outputs, line))
    return LineVerdict::kRefuse;
  // Line comments without outputs need an output in the target to hang on, and that output must
  // not have a comment yet. When outputs come along, they carry the comment and this test does not
  // apply.
  if (s.outputs.GetSize() == 0 && s.lineComments.GetSize() > 0) {
    const CDiagramEntity* output = OutputOf(line);
    if (output == nullptr || !output->GetLineComment().isEmpty()) return LineVerdict::kRefuse;
  }
  // A share of line comments alone passes without a room count, since it takes up no columns.
  return s.cells.GetSize() + s.outputs.GetSize() == 0 ? LineVerdict::kSkip : LineVerdict::kCountRoom;
}

}  // namespace

// ---------------------------------------------------------------- top level

int CVRKLadderCmtManager::InsertLineCol(CVRKLadderCmtViewManager& views, int checkOnly, int p2, int, int,
                                        int target, int p6, CVRKSelectObjArray& selection, int& lineBlock,
                                        int& firstRow, int& lastRow, int& firstLine, int& lastLine, int move,
                                        int* changed) {
  // Cleared before the first return, so a refused call reports no change.
  if (changed != nullptr) *changed = 0;
  if (target >= m_nMaxLine) return 0;
  // The checks and the cell insertion read w, the selection as RefreshOriginOutLadder hands it on,
  // while a line block is given the original selection.
  SharedRecords w;
  RefreshOriginOutLadder(w, selection);
  int rowFirst = -1;
  int rowLast = -1;
  const int rows = GetWALineCount(&views, w, rowFirst, rowLast);
  if (rows < 1) return 0;
  int minLine = -1;
  int maxLine = -1;
  // A check leaves both at -1 and also returns without writing the row and line results to the
  // caller.
  if (checkOnly == 0) GetInsertLadderMaxLineCount(w, minLine, maxLine);

  // Line mode is taken when the caller already asks for it or the selection itself amounts to it.
  // InsertLineBlock applies its own limits, so a check ends here and the cell checks below are
  // passed by.
  if (lineBlock == 1 || GetModeLineBlock(w) == 1) {
    if (checkOnly != 0) return 1;
    lineBlock = 1;
    // Written before the insertion, so the caller has the ranges even when InsertLineBlock returns
    // 0.
    firstRow = rowFirst;
    lastRow = rowLast;
    firstLine = minLine;
    lastLine = maxLine;
    const int result = InsertLineBlock(views, p2, selection, target, rowFirst, rowLast, rows, move);
    if (changed != nullptr) *changed = result;
    return result;
  }

  if (CheckWALadderOverIndex(views, w) == 0) return 0;
  // The move flag arrives as kindArg here and as stopAtBlock in the next call; the zeros before it
  // fill parameters the two checks do not read.
  if (CheckInsertWARungComment(views, w, 0, 0, 0, move, 0, rowFirst, rowLast) == 0) return 0;
  if (CheckInsertWAObjs(views, w, 0, 0, 0, 0, move, rowFirst, rowLast) == 0) return 0;
  if (checkOnly != 0) return 1;
  // PlaceCells and the ReSetOrigin calls of InsertWARow work on this one list, so it must start
  // empty, or links from an earlier insertion would be mixed in.
  m_removedLinks.RemoveAll();
  const int result = InsertWAGo(views, p2, w, target, p6, move, rowFirst, rowLast, changed);
  firstRow = rowFirst;
  lastRow = rowLast;
  firstLine = minLine;
  lastLine = maxLine;
  return result;
}

// ---------------------------------------------------------------- checks

int CVRKLadderCmtManager::CheckInsertWARungComment(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection,
                                                   int, int, int, int kindArg, int, int firstRow,
                                                   int lastRow) const {
  // Refuses a range that has rows but starts before the view, such as -1 to -1. An empty range
  // gets past this test, runs no loop turn and ends in 1.
  if (lastRow >= firstRow && firstRow < 0) return 0;
  // A move inserts the comment line before its target; a copy or paste
  // turns the target into the comment line, which only an empty ladder
  // line may become.
  if (kindArg == 1) return 1;
  for (int r = std::max(firstRow, 0); r <= lastRow; ++r) {
    Shares s;
    GetSelObjsByWALine(views, s.cells, s.outputs, s.rungComments, s.lineComments, selection, r);
    if (s.rungComments.GetSize() == 0) continue;
    const CVRKLadderCmtLine* line = GetCmtLine(LineOfRow(views, r));
    if (line == nullptr || line->GetLineKind() == 1 || line->IsNothing() == 1) return 0;
  }
  return 1;
}

int CVRKLadderCmtManager::CheckInsertWAObjs(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int,
                                            int, int, int, int stopAtBlock, int firstRow, int lastRow) const {
  for (int r = firstRow; r <= lastRow; ++r) {
    const int lineNo = LineOfRow(views, r);
    const CVRKLadderCmtLine* line = GetCmtLine(lineNo);
    // A row without a model line is passed over and does not refuse the drop.
    if (line == nullptr) continue;
    Shares s;
    GetSelObjsByWALine(views, s.cells, s.outputs, s.rungComments, s.lineComments, selection, r);
    const LineVerdict verdict = JudgeTargetLine(line, s);
    if (verdict == LineVerdict::kRefuse) return 0;
    if (verdict == LineVerdict::kSkip) continue;
    // A negative start column means the cells have no place to begin in this row.
    if (s.cells.GetSize() > 0 && GetInsertStartCol(views, selection, 0, r) < 0) return 0;
    // Room, counted by the rule the insertion takes it by.
    if (const_cast<CVRKLadderCmtManager*>(this)->InsertWARow(views, selection, r, stopAtBlock, false) == 0)
      return 0;
  }
  return 1;
}

int CVRKLadderCmtManager::CheckInsertRungComment(CVRKSelectObjArray& selection, int, int, int, int, int,
                                                 int firstLine, int lastLine) const {
  if (GetSelObjLineKind(selection, 0, 0) != 1) return 0;
  for (int l = std::max(firstLine, 0); l <= lastLine; ++l) {
    const CVRKLadderCmtLine* line = GetCmtLine(l);
    // Lines that do not exist yet are no obstacle to the comment.
    if (line == nullptr) continue;
    if (line->GetLineKind() == 1 || line->IsNothing() == 1) return 0;
  }
  return 1;
}

// Looks at no target at all: it answers 1 as soon as one record of the selection refers to a
// comment line, otherwise 0.
int CVRKLadderCmtManager::CheckInsertRungComment(CVRKSelectObjArray& selection) const {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const Rec* r = selection.GetRecord(i);
    if (r != nullptr && r->m_cmtLine != nullptr && r->m_cmtLine->GetLineKind() == 1) return 1;
  }
  return 0;
}

// Two ways of counting: by view row, or with byLine set to 1 by model line. The rows come from the
// selection, with firstRow as a lower bound; lastRow serves just the early return for a negative
// value.
int CVRKLadderCmtManager::CheckOverColSize(CVRKLadderCmtViewManager& views, int byLine, int firstRow, int lastRow,
                                           CVRKSelectObjArray& selection, int sameLine, int allowOutput) const {
  if (lastRow < 0) return 0;
  SharedRecords w;
  RefreshOriginOutLadder(w, selection);
  int rowFirst = -1;
  int rowLast = -1;
  GetWALineCount(&views, w, rowFirst, rowLast);
  rowFirst = std::max(rowFirst, firstRow);
  int m = -1;
  int maxCol = -1;
  int minOrg = -1;
  int maxOrg = -1;
  GetMinColAndCount(views, w, m, maxCol, minOrg, maxOrg);
  if (byLine != 1) {
    for (int r = std::max(rowFirst, 0); r <= rowLast; ++r) {
      const CVRKCurrentWorkArea* row = ViewRow(views, r);
      const CVRKLadderCmtLine* line = row != nullptr ? GetCmtLine(row->m_nLineNo) : nullptr;
      if (line == nullptr) continue;
      Shares s;
      GetSelObjsByWALine(views, s.cells, s.outputs, s.rungComments, s.lineComments, w, r);
      const int g = line->GetSize();
      int outCols = 0;
      // The columns in front of the output, or the whole line when it has none.
      const int usable = line->GetOutLadderIndex(outCols) >= 0 ? g - outCols : g;
      const int k = s.cells.GetSize();
      // The last cell must end at least one column short of the usable end. With 12 columns and a
      // 3-column output, usable is 9; three cells starting at column 5 end at 7 and fit, four end
      // at 8 and are refused. A share beginning with a left-anchored cell is exempt.
      if (k > 0 && s.cells.GetRecord(0)->m_entity->GetStartPosFlag() != kAnchorLeft &&
          row->m_nFirstCol + m + k - row->m_nLeadingMarker - 1 >= usable - 1)
        return 0;
      // The outputs go to the end of the line, so its last occupied column must lie before them:
      // with 12 columns and 3 output cells, column 8 passes and 9 is refused.
      if (s.outputs.GetSize() > 0 && line->GetLadderLastCol() >= g - s.outputs.GetSize()) return 0;
    }
    return 1;
  }
  std::vector<unsigned int> lines;
  GetCmtLineNoListFromWALineNo(views, lines, rowFirst, rowLast);
  for (unsigned int l : lines) {
    const int lineNo = static_cast<int>(l);
    const CVRKLadderCmtLine* line = GetCmtLine(lineNo);
    if (line == nullptr) continue;
    Shares s;
    GetSelObjsByLine(views, s.cells, s.outputs, s.rungComments, s.lineComments, w, lineNo);
    if (line->IsCurrentLineOutLaddert() == 1 && s.outputs.GetSize() > 0 && allowOutput == 0) return 0;
    // One record is enough to find the view row that gives the start column; a cell is preferred
    // and an output stands in when there are no cells.
    const Rec* first = s.cells.GetSize() > 0 ? s.cells.GetRecord(0)
                                              : (s.outputs.GetSize() > 0 ? s.outputs.GetRecord(0) : nullptr);
    if (first == nullptr) continue;
    const CVRKCurrentWorkArea* v = ViewRow(views, first->m_entity->GetWALineNo());
    if (v == nullptr) continue;
    // With sameLine set, cells that come from this very line bring nothing new to it, so no room
    // is counted.
    if (sameLine == 1 && LineOfRow(views, first->m_entity->GetWAOrgLineNo()) == lineNo) continue;
    const int free = line->GetInsertCellCount(views, s.outputs.GetSize() > 0 ? 1 : 0,
                                              v->m_nFirstCol + m - v->m_nLeadingMarker, sameLine);
    // One column fewer than the records still passes: three cells and one output need 3 free
    // columns, and 2 are refused.
    if (free + 1 < s.cells.GetSize() + s.outputs.GetSize()) return 0;
  }
  return 1;
}

// Despite the name this is a yes or no: 1 when each ladder line in the range has a run of at least
// need columns, 0 at the first that falls short. Missing lines and comment lines are passed over,
// so an empty range also gives 1.
int CVRKLadderCmtManager::GetInsertOKCellCountStream(CVRKLadderCmtViewManager& views,
                                                     CVRKSelectObjArray& selection, int firstLine, int lastLine,
                                                     int, int minCol, int mode, int need) const {
  for (int l = std::max(firstLine, 0); l <= lastLine; ++l) {
    const CVRKLadderCmtLine* line = GetCmtLine(l);
    if (line == nullptr || line->GetLineKind() == 1) continue;
    Shares s;
    GetSelObjsByLine(views, s.cells, s.outputs, s.rungComments, s.lineComments, selection, l);
    // An output arriving at a line that has one refuses the run outright, even when the output
    // comes from that same line.
    if (line->IsCurrentLineOutLaddert() == 1 && s.outputs.GetSize() > 0) return 0;
    int runStart = -1;
    if (line->GetInsertOKCellCountStream(minCol, runStart, need, mode, s.outputs.GetSize()) < need) return 0;
  }
  return 1;
}

// The same question put by view row: the line is found through the row's line number, and the row
// itself is passed on for the count.
int CVRKLadderCmtManager::GetInsertOKWACellCountStream(CVRKLadderCmtViewManager& views,
                                                       CVRKSelectObjArray& selection, int firstRow, int lastRow,
                                                       int, int minCol, int mode, int need) const {
  for (int r = std::max(firstRow, 0); r <= lastRow; ++r) {
    const CVRKCurrentWorkArea* row = ViewRow(views, r);
    const CVRKLadderCmtLine* line = row != nullptr ? GetCmtLine(row->m_nLineNo) : nullptr;
    if (line == nullptr || line->GetLineKind() == 1) continue;
    CVRKSelectObjArray image;
    int kinds = 0;
    int orgRow = -1;
    int rowOut = -1;
    GetSelWAObjsByLine(views, image, selection, kinds, orgRow, rowOut, r, 0, 0, minCol);
    Shares s;
    GetSelObjsByWALine(views, s.cells, s.outputs, s.rungComments, s.lineComments, selection, r);
    if (line->IsCurrentLineOutLaddert() == 1 && s.outputs.GetSize() > 0) return 0;
    int runStart = -1;
    if (line->GetInsertOKWACellCountStream(const_cast<CVRKCurrentWorkArea*>(row), minCol, runStart, need, mode,
                                           s.outputs.GetSize()) < need)
      return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- cell mode

int CVRKLadderCmtManager::InsertWARow(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& w, int r, int move,
                                      bool commit) {
  // The result is 1 for placed, 0 for no room and -1 for nothing to do in this row. With commit
  // false the same path runs as a trial, which is how CheckInsertWAObjs asks for room.
  const CVRKCurrentWorkArea* row = ViewRow(views, r);
  const int lineNo = row != nullptr ? row->m_nLineNo : -1;
  CVRKLadderCmtLine* target = GetCmtLine(lineNo);
  if (target == nullptr || target->GetLineKind() == 1) return -1;

  int minCol = -1;
  int maxCol = -1;
  int minOrg = -1;
  int maxOrg = -1;
  // Measured over the whole selection and not over this row's share, so the rows keep their
  // columns relative to one another when they land.
  const int span = GetMinColAndCount(views, w, minCol, maxCol, minOrg, maxOrg);
  Shares s;
  GetSelObjsByWALine(views, s.cells, s.outputs, s.rungComments, s.lineComments, w, r);
  CVRKSelectObjArray image;
  int kinds = 0;
  int orgRow = -1;
  int rowOut = -1;
  GetSelWAObjsByLine(views, image, w, kinds, orgRow, rowOut, r, span, 0, minCol);
  // Without a row of origin there is nothing to bring here.
  if (orgRow < 0) return -1;
  const CVRKCurrentWorkArea* org = ViewRow(views, orgRow);
  const int sourceNo = org != nullptr ? org->m_nLineNo : -1;
  CVRKLadderCmtLine* source = GetCmtLine(sourceNo);

  // A rung-comment line: copied onto the target, or moved before it.
  if (s.rungComments.GetSize() > 0) {
    if (!commit) return 1;
    // A line holds one rung comment, so the first record decides.
    CVRKLadderCmtLine* comment = s.rungComments.GetRecord(0)->m_cmtLine;
    if (move != 1) {
      // In a copy the target line itself turns into the comment line; the source line keeps its
      // place and has its origin set to the target.
      target->SetLineKind(1);
      target->SetRungComment(comment->GetRungComment());
      comment->SetEditInfo(0);
      comment->SetRungCommentOrgLineNo(lineNo);
      comment->SetRungCommentOrgColNo(0);
    } else {
      // The comment line is found by pointer. One that is not in the grid, or already stands at
      // the target, gives -1 and leaves the order alone.
      const int from = m_lines->Find(comment);
      if (from < 0 || from == lineNo) return -1;
      m_lines->ChangeIndex(lineNo, from, 1);
    }
    return 1;
  }

  int result = -1;
  // Line comments: with outputs they travel with them; alone they go to the
  // target's output when it has none.
  QString kept;
  if (s.lineComments.GetSize() > 0) {
    CDiagramEntity* carrier = s.lineComments.GetRecord(0)->m_entity;
    if (s.outputs.GetSize() > 0) {
      // Read before PlaceCells touches the output cells and written to the target's output once
      // they stand there.
      kept = carrier->GetLineComment();
    } else if (CDiagramEntity* output = OutputOf(target); output != nullptr && output->GetLineComment().isEmpty()) {
      if (commit) {
        // The text is fetched before the carrier is cleared, or a move would hand on an empty
        // comment. The carrier is left alone when it is the target's output itself.
        const QString text = carrier->GetLineComment();
        if (move == 1 && carrier != output) carrier->SetLineComment(QString());
        output->SetLineComment(text);
      }
      // Set in a trial run too, so that both runs give the same answer for a share of line
      // comments alone.
      result = 1;
    }
  }

  if (s.cells.GetSize() + s.outputs.GetSize() == 0) return result;
  int targetCol = ModelCol(row, std::max(minCol, 0));
  // A drop on the middle of a wide cell is drawn back to that cell's first column: on column 7
  // with offset 2 the insertion starts at 5. Output cells are left out of this.
  if (CDiagramEntity* at = target->GetCell(targetCol); at != nullptr && !IsOutput(at) && at->GetColOffsetNo() > 0)
    targetCol -= at->GetColOffsetNo();
  const int sourceCol = org != nullptr ? ModelCol(org, std::max(minOrg, 0)) : -1;
  if (move == 1) {
    if (source == nullptr) return result;
    const bool nothingMoves = source == target && r == orgRow && targetCol == sourceCol;
    // A move back onto its own place is dropped, but outputs still go through PlaceCells even when
    // the columns agree.
    if (nothingMoves && s.outputs.GetSize() == 0) return result;
  }
  // Output cells ride along at the end of the image.
  for (int i = 0; i < s.outputs.GetSize(); ++i) {
    const Rec* o = s.outputs.GetRecord(i);
    // The image gets a record of its own around the same entity, because the record in s belongs
    // to another array and must not be freed twice.
    auto* copy = new Rec(o->m_kind, o->m_entity);
    image.Add(copy);
  }
  bool leftMoves = false;
  // Noted before placement, while the cells are as selected; the repair of the source line below
  // depends on it.
  for (int i = 0; i < s.cells.GetSize(); ++i) leftMoves |= s.cells.GetRecord(i)->m_entity->GetStartPosFlag() == kAnchorLeft;

  kv::ladder::CellPlacement p;
  p.target = target;
  p.lineNo = lineNo;
  p.source = source;
  p.image = &image;
  p.targetCol = targetCol;
  p.move = move == 1 ? 1 : 0;
  p.parent = GetDiagramEntityContainer();
  p.removed = &m_removedLinks;
  // Trial and real run share this one call with the same placement, so the check cannot apply a
  // different rule from the insertion.
  if (kv::ladder::PlaceCells(p, commit) == 0) return 0;
  if (!commit) return 1;

  // The line the cells left needs its output or left side restored, using the links PlaceCells was
  // given to fill. A copy takes nothing away, and within one line the resets below do the work.
  if (move == 1 && source != target) {
    CVRKSelectObjArray none;
    if (s.outputs.GetSize() > 0) ReSetOriginOutLadderEx(none, m_removedLinks, sourceNo);
    if (leftMoves) ReSetOriginLeftLadderEx(none, m_removedLinks, sourceNo);
  }
  if (!kept.isEmpty()) {
    if (CDiagramEntity* output = OutputOf(target)) output->SetLineComment(kept);
  }
  ReSetNewLineOutLadderReal(lineNo);
  ReSetNewLineLeftLadderReal(lineNo);
  return 1;
}

// Stops at the first row without room and returns 0. Rows placed before it stay placed, and
// changed then remains 1, so the caller must not read 0 as an untouched model.
int CVRKLadderCmtManager::InsertWAGo(CVRKLadderCmtViewManager& views, int, CVRKSelectObjArray& selection, int,
                                     int, int move, int firstRow, int lastRow, int* changed) {
  if (changed != nullptr) *changed = 0;
  int any = 0;
  for (int r = firstRow; r <= lastRow; ++r) {
    const int result = InsertWARow(views, selection, r, move, true);
    if (result == 0) return 0;
    if (result == 1) {
      any = 1;
      if (changed != nullptr) *changed = 1;
    }
  }
  return any;
}

// ---------------------------------------------------------------- model-line form

int CVRKLadderCmtManager::InsertGoLine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int l,
                                       int move, bool commit, bool stream) {
  // The counterpart of InsertWARow for model lines, with the same results: 1 done, 0 no room, -1
  // nothing to do here.
  int maxCol = -1;
  int minCol = -1;
  int maxOrg = -1;
  int minOrg = -1;
  // This call takes each maximum before its minimum, the reverse of GetMinColAndCount; swapping
  // them would go unnoticed by the compiler.
  const int span = GetInsertLadderMaxColCount(selection, maxCol, minCol, maxOrg, minOrg);
  CVRKLadderCmtLine* line = GetCmtLine(l);
  if (line == nullptr || line->GetLineKind() == 1 || span < 1) return -1;
  CVRKSelectObjArray image;
  int kinds = 0;
  int orgLine = l;
  GetSelObjsByLine(views, image, selection, kinds, orgLine, l, span, 0, minCol);
  // Bit 4 marks a rung comment in the image and bit 1, tested below, marks cells. The comment goes
  // first and ends the call, so cells in the same image are not placed.
  if ((kinds & 4) != 0) {
    if (!commit) return 1;
    for (int i = 0; i < image.GetSize(); ++i) {
      const Rec* r = image.GetRecord(i);
      if (r == nullptr || r->m_kind != Rec::kRungComment) continue;
      if (move == 1) {
        const int from = m_lines->Find(r->m_cmtLine);
        if (from >= 0 && from != l) m_lines->ChangeIndex(l, from, 1);
      } else {
        line->MoveInsRungComment(views, 0, l, nullptr, image, 0, 0);
      }
      break;
    }
    return 1;
  }
  // Without cells the answer is -1, which InsertGo does not take for a failure.
  if ((kinds & 1) == 0) return -1;
  CVRKLadderCmtLine* source = GetCmtLine(orgLine);
  // A move needs a source line and a real change of place; a copy may go on without a source.
  if (move == 1 && (source == nullptr || (source == line && minCol == minOrg))) return -1;
  if (stream && commit) {
    int outs = 0;
    for (int i = 0; i < image.GetSize(); ++i) {
      const Rec* r = image.GetRecord(i);
      outs += r != nullptr && r->m_kind == Rec::kCell && r->m_entity != nullptr && IsOutput(r->m_entity) ? 1 : 0;
    }
    int runStart = -1;
    // Measured again right before placing, because lines InsertGo has already handled may have
    // changed since it asked for the whole range.
    if (line->GetInsertOKCellCountStream(minCol, runStart, span, move, outs) < span) return 0;
    if (line->MoveInsLadderCellStream(views, 0, l, source, image, span, minCol, 0, minOrg, maxOrg, move == 1 ? 1 : 0,
                                      0, &m_removedLinks) == 0)
      return 0;
    ReSetNewLineOutLadderReal(l);
    ReSetNewLineLeftLadderReal(l);
    return 1;
  }
  kv::ladder::CellPlacement p;
  p.target = line;
  p.lineNo = l;
  p.source = source;
  p.image = &image;
  // Already a model column, so it needs no conversion through a view row as in InsertWARow.
  p.targetCol = minCol;
  p.move = move == 1 ? 1 : 0;
  p.parent = GetDiagramEntityContainer();
  p.removed = &m_removedLinks;
  if (kv::ladder::PlaceCells(p, commit) == 0) return 0;
  if (commit) {
    ReSetNewLineOutLadderReal(l);
    ReSetNewLineLeftLadderReal(l);
  }
  return 1;
}

int CVRKLadderCmtManager::InsertGo(CVRKLadderCmtViewManager& views, int, CVRKSelectObjArray& selection, int, int,
                                   int move, int first, int) {
  int minNew = -1;
  int maxNew = -1;
  GetInsertLadderMaxNewLineCount(selection, minNew, maxNew);
  const int firstLine = std::max(LineOfRow(views, first), minNew);
  if (firstLine < 0) return 0;
  int maxCol = -1;
  int minCol = -1;
  int maxOrg = -1;
  int minOrg = -1;
  const int span = GetInsertLadderMaxColCount(selection, maxCol, minCol, maxOrg, minOrg);
  // Where every target line has a run of free columns for the cells, they
  // go into it.
  const bool stream =
      span > 0 && GetInsertOKCellCountStream(views, selection, firstLine, maxNew, maxCol, minCol, move, span) == 1;
  for (int l = firstLine; l <= maxNew; ++l) {
    // Must come before InsertGoLine, which answers -1 for a missing line and would let it drop out
    // silently.
    if (AddLineObArray(l) == 0) return 0;
    if (InsertGoLine(views, selection, l, move, true, stream) == 0) return 0;
  }
  return 1;
}

int CVRKLadderCmtManager::CheckInsertObjs(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int, int,
                                          int, int, int stopAtBlock, int firstRow, int) const {
  int minNew = -1;
  int maxNew = -1;
  GetInsertLadderMaxNewLineCount(selection, minNew, maxNew);
  // Room is counted by the rule InsertGo takes it by (a run of free columns
  // alone is not enough: InsertGo does not place into runs).
  for (int l = std::max(LineOfRow(views, firstRow), minNew); l <= maxNew; ++l) {
    const CVRKLadderCmtLine* line = GetCmtLine(l);
    // A line not in the grid yet passes, since InsertGo asks for it with AddLineObArray before
    // placing.
    if (line == nullptr) continue;
    Shares s;
    GetSelObjsByLine(views, s.cells, s.outputs, s.rungComments, s.lineComments, selection, l);
    const LineVerdict verdict = JudgeTargetLine(line, s);
    if (verdict == LineVerdict::kRefuse) return 0;
    if (verdict == LineVerdict::kSkip) continue;
    // With stream and commit both false the call ends in a trial PlaceCells at the latest and
    // changes no line.
    if (const_cast<CVRKLadderCmtManager*>(this)->InsertGoLine(views, selection, l, stopAtBlock, false) == 0)
      return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- line blocks

int CVRKLadderCmtManager::InsertLineBlock(CVRKLadderCmtViewManager& views, int, CVRKSelectObjArray& selection,
                                          int target, int, int, int rowCount, int move) {
  int minLine = -1;
  int maxLine = -1;
  const int count = GetInsertLadderMaxLineCount(selection, minLine, maxLine);
  int minNew = -1;
  int maxNew = -1;
  GetInsertLadderMaxNewLineCount(selection, minNew, maxNew);
  if (target < 0 || count < 1) return 0;

  if (move == 1) {
    // The grid is extended first so that the block has lines to land on.
    if (AddLineObArray(count + target) == 0) return 0;
    if (target >= minLine && target <= maxLine) return 0;
    m_lines->ChangeIndex(minNew, minLine, count);
    if (m_pNMManager != nullptr) {
      // The range covers both the old and the new place with a margin of the block's length. Two
      // lines moved from 10 to 3 give 1 to 12.
      const int from = std::max(std::min(target, minLine) - count, 0);
      const int to = std::max(target, minLine) + count;
      // The blocks of the whole range are deleted before the first one is rebuilt, as the lines
      // have already changed numbers.
      for (int l = from; l <= to; ++l) m_pNMManager->BX_DeleteBlockFromLineNo(l);
      for (int l = from; l <= to; ++l) m_pNMManager->RefreshRealNmemonic(l, 0);
    }
    return 1;
  }

  if (rowCount + target >= m_nMaxLine || minNew < 0) return 0;
  // The new lines take the places of empty lines at the bottom of the grid:
  // a block the grid has no room for would push the program's last lines,
  // END among them, out of it.
  const int newLines = maxNew - minNew + 1;
  int room = 0;
  // Counts empty lines upwards from the bottom and stops at the first used line or at the target.
  // With 100 lines, the last 5 empty and the target at 90, room is 5, so a block of 6 is refused.
  for (int l = GetSize() - 1; l >= target && IsEmptyLadderLine(l) == 1; --l) ++room;
  if (room < newLines) return 0;
  // Every new line asks from the line it goes in before upwards, past the
  // new lines above it (which open and close no region): all of them get
  // what the first one gets.
  const int userKind = GetMyUserFunctionKind(minNew);
  for (int i = minNew; i <= maxNew; ++i) {
    CVRKSelectObjArray image;
    int kinds = 0;
    int orgLine = i;
    // The image is read by position: slots 0 to m_nColCount - 1 belong to the columns, and slot
    // m_nColCount holds the line comment. Empty slots give null.
    GetSelObjsByNewLineForCmtLineBlock(views, image, selection, kinds, orgLine, i, m_nColCount, 0, 0);
    auto line = std::unique_ptr<CVRKLadderCmtLine>(NewLine());
    line->SetUserFuncKind(userKind);
    CDiagramEntity* output = nullptr;
    for (int k = 0; k < m_nColCount; ++k) {
      const Rec* r = image.GetRecord(k);
      if (r == nullptr) continue;
      if (r->m_kind == Rec::kRungComment && r->m_cmtLine != nullptr) {
        line->SetLineKind(1);
        line->SetRungComment(r->m_cmtLine->GetRungComment());
        r->m_cmtLine->SetEditInfo(0);
        r->m_cmtLine->SetRungCommentOrgLineNo(i);
        r->m_cmtLine->SetRungCommentOrgColNo(0);
        continue;
      }
      if (r->m_kind != Rec::kCell || r->m_entity == nullptr) continue;
      CDiagramEntity* cell = r->m_entity;
      // Cells keep the column they came from; a block changes line numbers alone. If two cells
      // claim one column, the first stays.
      const int col = cell->GetOrgColNo();
      if (col < 0 || col >= m_nColCount || line->GetCell(col) != nullptr) continue;
      // A cell still standing in the grid is copied, never shared.
      if (GetEntity(cell->GetOrgLineNo(), col) == cell || GetEntity(cell->GetLineNo(), cell->GetColNo()) == cell) {
        std::unique_ptr<CDiagramEntity> clone = cell->Clone();
        if (clone == nullptr) continue;
        cell = clone.release();
      }
      // Current and original position are both set to the new place, so the cell counts as
      // belonging there and not as dragged from elsewhere.
      cell->SetEditInfo(0);
      cell->SetLineNo(i);
      cell->SetOrgLineNo(i);
      cell->SetColNo(col);
      cell->SetOrgColNo(col);
      if (cell->GetParent() == nullptr) cell->SetParent(m_pContainer);
      line->SetAt(col, cell);
      // The first cell of an output box carries the line comment, the same cell OutputOf looks
      // for.
      if (IsOutput(cell) && cell->GetColOffsetNo() == 0) output = cell;
    }
    if (const Rec* r = image.GetRecord(m_nColCount);
        r != nullptr && r->m_kind == Rec::kLineComment && r->m_entity != nullptr && output != nullptr) {
      // Done after the columns, when the output is known. Without an output in the new line the
      // comment is not taken over.
      output->SetLineComment(r->m_entity->GetLineComment());
      output->SetLineCommentLineNo(i);
      output->SetOrgLineCommentLineNo(i);
      output->SetLineCommentColNo(m_nColCount);
      output->SetOrgLineCommentColNo(m_nColCount);
    }
    if (m_pNMManager != nullptr) m_pNMManager->BX_UpdateLineNo(i, 1, 1);
    // The list takes over the line here. The lines behind it shift down by one, and as i counts
    // upwards the next new line goes right after this one.
    m_lines->InsertAt(i, static_cast<CObject*>(line.release()));
  }
  // Takes away as many empty lines at the bottom as were added, so the grid keeps its length.
  // RemoveAt drops just the pointer, which is why the line is deleted first.
  for (int k = 0; k < newLines && IsEmptyLadderLine(GetSize() - 1) == 1; ++k) {
    delete GetCmtLine(GetSize() - 1);
    m_lines->RemoveAt(GetSize() - 1);
  }
  return 1;
}

// The limits are tested before AddLineObArray, so a move that cannot fit does not lengthen the
// grid.
int CVRKLadderCmtManager::MoveEndLadderMoving(CVRKSelectObjArray& selection, int to, int refreshTo, int count) {
  if (count + to >= m_nMaxLine || GetSize() >= m_nMaxLine - 1) return 0;
  if (AddLineObArray(count + to) == 0) return 0;
  int minOrg = -1;
  int maxOrg = -1;
  const int lines = GetInsertLadderMaxLineCount(selection, minOrg, maxOrg);
  if (lines < 1 || minOrg < 0) return 0;
  ChangeIndexEndLadder(to, minOrg, lines);
  if (m_pNMManager != nullptr) {
    const int from = std::min(to, minOrg);
    const int last = std::max(maxOrg, refreshTo);
    for (int l = from; l <= last; ++l) m_pNMManager->BX_DeleteBlockFromLineNo(l);
    for (int l = from; l <= last; ++l) m_pNMManager->RefreshRealNmemonic(l, 0);
  }
  return 1;
}

void CVRKLadderCmtManager::ChangeIndexEndLadder(int to, int from, int count) {
  if (count <= 0 || to == from || from < 0 || from + count > GetSize() || to < 0) return;
  // The pointers are saved first, because taking lines out of the list does not delete them and
  // they go back in by pointer.
  std::vector<CVRKLadderCmtLine*> moved;
  for (int j = 0; j < count; ++j) moved.push_back(GetCmtLine(from + j));
  if (to < from) {
    m_lines->RemoveAt(from, count);
    for (int j = 0; j < count; ++j) m_lines->InsertAt(to + j, static_cast<CObject*>(moved[static_cast<std::size_t>(j)]));
  } else {
    if (GetCmtLine(to) == nullptr) return;
    // A block moved down across the line that opens a user-function region
    // stops in front of that line, after empty lines standing for the lines
    // it passed over.
    int opening = -1;
    for (int j = from; j < to && opening < 0; ++j) {
      if (GetCmtLine(j)->GetUserFuncKind() == 1) opening = j;
    }
    int at = to + count;
    if (opening >= 0) {
      for (int j = opening; j < to; ++j) m_lines->InsertAt(j, static_cast<CObject*>(NewLine()));
      at = to;
    }
    for (int k = 0; k < count; ++k) m_lines->InsertAt(at + k, static_cast<CObject*>(moved[static_cast<std::size_t>(k)]));
    m_lines->RemoveAt(from, count);
  }
  // Every moved line and its cells carry the place the line ends at.
  for (CVRKLadderCmtLine* line : moved) m_lines->UpdateLineNo(line, m_lines->Find(line));
}
