/*
 * Turns the ladder rung around a given grid line into mnemonic texts and records and decides
 * whether the result is good. GetTovicArrayNmemonicData leads: BeginRun fixes the rung's bounds,
 * clears its cells' marks and sizes the memo tables; the lines are then scanned, ConvertArray
 * turns the blocks found into code, and the layout checks and JudgePowerFlow settle the verdict. A
 * line scan can call for lower lines and outputs below, which RunFrames handles as frames on its
 * own stack. The steps share the marks on the cells, m_nTagOK, m_nStructureOK and m_nTakes, so
 * BeginRun must come first.
 */
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"

#include <algorithm>
#include <deque>

#include "ladder_editor/mnemonic/RungPowerFlow.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

namespace {

// Boxes may cover several columns and lines of the grid, with a cell for each position;
// IsAppCmdLast picks the cell at which the scan takes them. Other codes count as single cells.
bool IsBox(const CDiagramEntity* c) {
  switch (c->GetLadderCode()) {
    case kLadderAppCmd:
    case kLadderAppCmdInput:
    case kLadderAppCmdLabel:
    case kLadderUserFunction: return true;
    default: return false;
  }
}
// A link cell need not have a horizontal line: one with GetHLadderFlag() other than 1 carries
// nothing sideways, so callers test that flag as well.
bool IsLink(const CDiagramEntity* c) { return c->GetLadderCode() == kLadderVHLine; }
// The flag sits on the lower of the two lines: set at (n, col) it means a link at the right edge
// of col going up to line n - 1. Null counts as no link, so a result of Cell can be passed in
// unchecked.
bool HasV(const CDiagramEntity* c) { return c != nullptr && c->GetVLadderFlag() == 1; }
// A link cell with a horizontal line through it, or any other cell.
bool Carries(const CDiagramEntity* c) { return c != nullptr && (!IsLink(c) || c->GetHLadderFlag() == 1); }
// A cell of a box more than one column wide that is not in its last column.
bool IsInnerBoxColumn(const CDiagramEntity* c) {
  // In a box three columns wide the offsets 0 and 1 are inner and offset 2 is not.
  return c != nullptr && c->GetColCnt() > 1 && c->GetColOffsetNo() != c->GetColCnt() - 1;
}

}  // namespace

// The block owns its records. AppendRecords empties this array when it hands them to the caller,
// so those are not deleted a second time here.
CVRKCVTNmemonicBlockData::~CVRKCVTNmemonicBlockData() {
  for (int i = 0; i < m_records.GetSize(); ++i) delete m_records.GetAt(i);
}

// Spans from the start of the first line record to the end of the last, so it relies on their
// order and is no bounding box of those between. An empty block gives -1 throughout, which makes
// loops down to its bottom line run zero times.
CellRect CVRKCVTNmemonicBlockData::GetRect() const {
  if (m_items.empty()) return CellRect(-1, -1, -1, -1);
  const auto& first = *m_items.front();
  const auto& last = *m_items.back();
  return CellRect(first.GetStartCol(), first.GetLine(), last.GetEndCol(), last.GetEndLine());
}

// ---------------------------------------------------------------- state

CVRKLadderNmemonicCvtTool::CVRKLadderNmemonicCvtTool() { CvtInit(); }
CVRKLadderNmemonicCvtTool::CVRKLadderNmemonicCvtTool(CVRKLadderCmtManager* grid) : m_pGrid(grid) { CvtInit(); }
CVRKLadderNmemonicCvtTool::CVRKLadderNmemonicCvtTool(CVRKLadderCmtManager* grid, CVRKLadderCmtNMManager* nm)
    : m_pGrid(grid), m_pNMManager(nm) {
  CvtInit();
}
CVRKLadderNmemonicCvtTool::CVRKLadderNmemonicCvtTool(CVRKLadderCmtNMManager* nm) : m_pNMManager(nm) { CvtInit(); }

CVRKLadderNmemonicCvtTool::~CVRKLadderNmemonicCvtTool() {
  for (auto& a : m_enableRung) ClearCvtTool(a.get());
}

void CVRKLadderNmemonicCvtTool::CvtInit() {
  m_nTagOK = 1;
  // With 1 the scan takes cells that are already marked as converted. BeginRun sets it to 0, so
  // that within a rung a marked cell is passed over.
  m_nReconvert = 1;
  m_nOutType = 0;
  m_nOutKind = 0;
  m_nErrorLadderCnt = 0;
  m_error.clear();
}

// Prepares a conversion of the rung holding `line`; 0 when there is no grid or no such rung. In
// that case marks, tags and memo tables are left as they were, though the line bounds may have
// changed.
int CVRKLadderNmemonicCvtTool::BeginRun(int line, int outForm, int outKind) {
  if (m_pGrid == nullptr) return 0;
  m_nStartLine = m_pGrid->GetStartBlockLineNo(line);
  m_nEndLine = m_pGrid->GetEndBlockLineNo(line);
  if (m_nStartLine == -1 || m_nEndLine == -1) return 0;
  // Asked for an empty line that the lines below link up into: those lines
  // are a rung of their own, which the walk up from them finds starting
  // below the empty line.
  int isComment = 0;
  if (const CVRKLadderCmtLine* first = m_pGrid->GetCmtLine(m_nStartLine);
      m_nStartLine < m_nEndLine && first != nullptr && first->IsNull(isComment) == 1)
    ++m_nStartLine;
  // The grid answers bounds for the line just past its end too; a rung with
  // no line in the grid is no rung.
  if (m_pGrid->GetCmtLine(m_nStartLine) == nullptr) return 0;
  // CvtInit puts m_nReconvert to 1 and the output form and kind to 0, so the settings below have
  // to follow it.
  CvtInit();
  // Needs the bounds found above. Besides the branch tags it clears the converted marks; if those
  // of an earlier run stayed, ScanCell would skip the cells and the rung would come out empty.
  ClearPushLoadPopTag();
  m_nOutType = outForm;
  m_nOutKind = outKind;
  m_nTagOK = 1;
  m_nStructureOK = 1;
  m_nReconvert = 0;
  // A fresh memo of the tag walks for this rung.
  m_tagMemo = TagMemo{};
  m_tagMemo.first = m_nStartLine;
  m_tagMemo.lines = std::max(m_nEndLine - m_nStartLine + 1, 0);
  // One column more than the grid has, so a walk asked for at col + 1 from the last column still
  // falls inside the tables.
  m_tagMemo.cols = ColumnCount() + 1;
  const auto cells = static_cast<std::size_t>(m_tagMemo.lines) * static_cast<std::size_t>(m_tagMemo.cols);
  // The start values mean "not known yet" and differ from any stored answer: a walk answers 0 or
  // 1, and the -2 tables hold line numbers. A device lookup that found null is simply repeated.
  m_tagMemo.walk.assign(cells, -1);
  m_tagMemo.device.assign(cells, nullptr);
  m_tagMemo.runEnd.assign(cells, -2);
  m_walkStop.assign(cells, -2);
  m_nTakes = 0;
  return 1;
}

int CVRKLadderNmemonicCvtTool::IsRungOK() const {
  return m_error.empty() && m_nErrorLadderCnt == 0 && m_nTagOK == 1 ? 1 : 0;
}

// The array stays owned by this tool; an index outside the list gives null.
CVRKCVTNmemonicBlockDataArray* CVRKLadderNmemonicCvtTool::GetEnableRungBlockDataArray(int i) const {
  return i >= 0 && i < static_cast<int>(m_enableRung.size()) ? m_enableRung[static_cast<std::size_t>(i)].get()
                                                             : nullptr;
}

void CVRKLadderNmemonicCvtTool::ClearDataArray() {
  m_error.clear();
  // The arrays keep their places in m_enableRung and lose just their contents, so indexes given to
  // GetEnableRungBlockDataArray stay valid.
  for (auto& a : m_enableRung) ClearCvtTool(a.get());
}

void CVRKLadderNmemonicCvtTool::ClearCvtTool(CVRKCVTNmemonicBlockDataArray* array) {
  if (array != nullptr) array->RemoveAll();
}

// ---------------------------------------------------------------- helpers

inline CDiagramEntity* CVRKLadderNmemonicCvtTool::Cell(int line, int col) const {
  // The grid's GetEntity, without the calls.
  const CVRKLadderCmtLine* l = m_pGrid != nullptr ? m_pGrid->GetCmtLine(line, col) : nullptr;
  // Null can mean no grid, a line the grid does not give, or an empty cell. Where the difference
  // matters, callers ask GetCmtLine for the line first.
  return l != nullptr ? static_cast<CDiagramEntity*>(l->GetAt(col)) : nullptr;
}

inline int CVRKLadderNmemonicCvtTool::ColumnCount() const {
  if (m_pGrid == nullptr) return 0;
  const CVRKLadderCmtLine* first = m_pGrid->GetCmtLine(0);
  return first != nullptr && first->GetSize() > 0 ? first->GetSize() : m_pGrid->GetColumnCount();
}

// Marks the refusal at three levels. m_nStructureOK lasts until the next BeginRun, so one refused
// array spoils the verdict of the whole scan even if later arrays are fine.
void CVRKLadderNmemonicCvtTool::ClearOK(CVRKCVTNmemonicBlockDataArray* array, CVRKCVTNmemonicBlockData* block) {
  if (block != nullptr) block->SetBlockOK(0);
  if (array != nullptr) array->SetArrayOK(0);
  m_nStructureOK = 0;
}

// Says whether the scan may take an element at this cell. A box of 3 columns and 2 lines is taken
// at column offset 2, line offset 1. A box with start position 2, an output, answers 1 in the last
// column of each of its lines, and ScanCell sorts out the top one.
int CVRKLadderNmemonicCvtTool::IsAppCmdLast(const CDiagramEntity* cell) const {
  if (cell == nullptr) return 0;
  if (!IsBox(cell)) return 1;
  const bool lastCol = cell->GetColOffsetNo() >= cell->GetColCnt() - 1;
  if (cell->GetStartPosFlag() == 2) return lastCol ? 1 : 0;
  return lastCol && cell->GetLineOffsetNo() >= cell->GetLineCnt() - 1 ? 1 : 0;
}

// Asks whether `line` links up at the right edge of col: 0 for no, 1 for yes, 2 when col is the
// last column or beyond. Callers that test for non-zero treat 2 as a join too, while JoinLowerLine
// sets branch tags for 1 alone.
int CVRKLadderNmemonicCvtTool::GetNextLineVLadderFlag(int line, int col) const {
  if (m_pGrid == nullptr || line > m_nEndLine) return 0;
  const CVRKLadderCmtLine* l = m_pGrid->GetCmtLine(line);
  if (l == nullptr || l->GetLineKind() == 1) return 0;
  if (col < 0) return 1;
  if (col >= ColumnCount() - 1) return 2;
  const CDiagramEntity* c = Cell(line, col);
  if (c == nullptr) return 0;
  // The last column of an output box counts as linked even without the flag, when the box ends
  // before the grid's last column.
  if (IsBox(c) && c->GetStartPosFlag() == 2 && c->GetColOffsetNo() == c->GetColCnt() - 1) return 1;
  return HasV(c) ? 1 : 0;
}

// Walks left from col to the first column of the segment that ends there. With a link flag at
// column 2 and col 5 the answer is 3. `count` gets the cells left of col without a horizontal-line
// flag, and `gap` is 1 when an empty cell ended the walk. kNoSegment means no line arrives at col.
int CVRKLadderNmemonicCvtTool::GetStartColNo(int line, int col, int& count, int& gap) const {
  count = 0;
  gap = 0;
  const CDiagramEntity* at = Cell(line, col);
  if (at == nullptr || (IsLink(at) && at->GetHLadderFlag() != 1)) return kNoSegment;
  for (int k = std::min(col, ColumnCount()) - 1; k >= 0; --k) {
    const CDiagramEntity* c = Cell(line, k);
    if (c == nullptr) {
      gap = 1;
      return k + 1;
    }
    // Tested before the bare-link case below: a cell with a vertical link bounds the segment even
    // when it has no horizontal line, instead of voiding it.
    if (HasV(c)) return k + 1;
    if (IsLink(c) && c->GetHLadderFlag() != 1) return kNoSegment;
    if (c->GetHLadderFlag() != 1) ++count;
  }
  return 0;
}

// The line at which a walk down the link at col, starting from `line`, comes to a halt: the link
// ends there or a segment arrives. One past the rung's last line means neither happened; -1 means
// there is no table for this position. No limit enters into it, so the answer can be kept.
int CVRKLadderNmemonicCvtTool::WalkStop(int line, int col) const {
  const int end = m_tagMemo.first + m_tagMemo.lines;
  if (m_walkStop.empty() || MemoIndex(line, col) < 0) return -1;
  // Kept in the layout of the tag walks.
  const auto at = [&](int n) -> int& { return m_walkStop[static_cast<std::size_t>(MemoIndex(n, col))]; };
  int stop = end;
  int n = line;
  for (; n < end; ++n) {
    if (at(n) != -2) {
      stop = at(n);
      break;
    }
    int count = 0;
    int gap = 0;
    if (!HasV(Cell(n, col)) || GetStartColNo(n, col, count, gap) != kNoSegment) {
      stop = n;
      break;
    }
  }
  for (int k = line; k < n; ++k) at(k) = stop;
  if (n < end) at(n) = stop;
  return stop;
}

// Follows the link at col down from `line`. 1 leaves `line` at the first line where a segment
// arrives; 0 leaves it at the last linked line when the link broke off, or at limit + 1 when the
// limit came first.
int CVRKLadderNmemonicCvtTool::GetNextLadderLine(int limit, int& line, int col) const {
  int from = line;
  if (const int stop = WalkStop(line, col); stop >= 0) {
    if (stop > limit) {
      m_walkBeyond = std::min(m_walkBeyond, stop);
      line = limit + 1;
      return 0;
    }
    if (stop < m_tagMemo.first + m_tagMemo.lines) {
      m_walkReach = std::max(m_walkReach, stop);
      if (!HasV(Cell(stop, col))) {
        line = stop - 1;
        return 0;
      }
      line = stop;
      return 1;
    }
    // Past the rung's last line the walk goes on line by line.
    from = stop;
  }
  // Reached for lines past the rung, and for the whole walk when WalkStop gave -1.
  for (int n = from; n <= limit; ++n) {
    if (!HasV(Cell(n, col))) {
      line = n - 1;
      m_walkReach = std::max(m_walkReach, n);
      return 0;
    }
    int count = 0;
    int gap = 0;
    if (GetStartColNo(n, col, count, gap) != kNoSegment) {
      line = n;
      m_walkReach = std::max(m_walkReach, n);
      return 1;
    }
  }
  m_walkBeyond = std::min(m_walkBeyond, limit + 1);
  line = limit + 1;
  return 0;
}

int CVRKLadderNmemonicCvtTool::GetNextLadderLineEx(int limit, int& line, int col) const {
  const int found = GetNextLadderLine(limit, line, col);
  // A failed walk can leave limit + 1 behind; callers of this variant go on to use the line and
  // must not pass the limit.
  line = std::min(line, limit);
  return found;
}

// Looks down column col for the next cell with start position 2, down to the rung's last line.
// `line` is unchanged when none is found.
int CVRKLadderNmemonicCvtTool::GetOutNextLadderLine(int& line, int col) const {
  for (int n = std::max(line, 0); n <= m_nEndLine; ++n) {
    const CDiagramEntity* c = Cell(n, col);
    if (c != nullptr && c->GetStartPosFlag() == 2) {
      line = n;
      return 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------- the scan

struct CVRKLadderNmemonicCvtTool::ScanState {
  // Handed to the blocks this scan makes. JoinLowerLine sets it to 0 when the lower segment starts
  // in the same column as the current one, and to 1 otherwise.
  int mode = 0;
  // Shared by a scan and the scans below it: it points into the outermost caller or into an
  // output-search frame, so a change made on a lower line is seen above.
  int* branch = nullptr;
  CVRKCVTNmemonicBlockDataArray* array = nullptr;
  CVRKCVTNmemonicBlockData* block = nullptr;
  // 1 makes the first element taken open a new block even when `block` is set.
  int newBlock = 1;
  int limit = -1;
  int e = -1;
  int from = 0;
  int to = -1;
  CVRKCVTNmemonicLineData* rec = nullptr;  // the open line record, or none
  // The record a join closed, while nothing has been taken after it: the
  // link that carries the segment up to the line above still ends it.
  CVRKCVTNmemonicLineData* joined = nullptr;
  // Becomes 1 at the first output and stays so for the rest of the line.
  int outSide = 0;
  int firstMade = 0;
  // The first column of the current segment; it moves past column i after each join there.
  int segStart = 0;
};

// A suspended call of either a line scan or an output search. The two call each other as deep as
// the rung has branches and outputs below, and keeping them here means that a tall rung does not
// deepen the C++ call stack.
struct CVRKLadderNmemonicCvtTool::Frame {
  enum Kind { kScan, kOtherOut } kind = kScan;
  // 0 for a fresh frame. A scan stores the code ScanCell returned, 1 to 3; an output search stores
  // 1.
  int resume = 0;  // what to do when the child returns
  int result = 0;
  // A scan.
  ScanState st;
  int i = 0;
  // A search for outputs below an output.
  CVRKCVTNmemonicBlockDataArray* array = nullptr;
  int limit = -1;
  int e = -1;
  int col = 0;
  int b = 0;
  // The size of the array before the child ran, which is also the index of the first block the
  // child adds.
  int before = 0;
  int branch = 1;  // the branch flag handed to the line scans
};

void CVRKLadderNmemonicCvtTool::InitScanFrame(Frame& f, int mode, int* branch,
                                              CVRKCVTNmemonicBlockDataArray* array,
                                              CVRKCVTNmemonicBlockData* block, int newBlock, int limit, int e,
                                              int from, int to) const {
  f = Frame{};
  f.kind = Frame::kScan;
  const CVRKLadderCmtLine* line = m_pGrid != nullptr ? m_pGrid->GetCmtLine(e) : nullptr;
  if (line == nullptr || array == nullptr) {
    // Nothing to scan: the frame ends at once.
    f.st.to = -1;
    // With `to` at -1 the loop in StepScan does not run, and it leaves a result of -1 alone, so
    // the caller can tell a missing line from a finished scan.
    f.result = -1;
    return;
  }
  const int last = std::min(line->GetSize(), ColumnCount()) - 1;
  // A negative `to` asks for the whole line.
  if (to < 0 || to > last) to = last;
  if (from < 0) from = 0;
  f.st.mode = mode;
  f.st.branch = branch;
  f.st.array = array;
  f.st.block = block;
  f.st.newBlock = newBlock;
  f.st.limit = limit;
  f.st.e = e;
  f.st.from = from;
  f.st.to = to;
  f.st.segStart = from;
  f.i = from;
}

void CVRKLadderNmemonicCvtTool::InitOtherOutFrame(Frame& f, CVRKCVTNmemonicBlockDataArray* array, int limit, int e,
                                                  int col) const {
  f = Frame{};
  f.kind = Frame::kOtherOut;
  f.array = array;
  f.limit = limit;
  f.e = e;
  f.col = col;
  f.b = e + 1;
}

// Runs the root frame to its end. A step returns non-zero when it needs `child` done first; the
// child goes on top, and the parent continues at its resume point once it is popped. Results of
// nested frames are dropped, as the parents work from the shared array instead.
int CVRKLadderNmemonicCvtTool::RunFrames(Frame& root) {
  // The kept end identifies its array by address, and a new array may get the address of one
  // already freed, so nothing may be carried over from an earlier run.
  m_lastOtherOut = OtherOutEnd{};
  // A deque keeps every frame in place while frames are pushed above it, so
  // a child may point at its parent's branch flag.
  std::deque<Frame> stack;
  stack.push_back(root);
  Frame child;
  while (!stack.empty()) {
    Frame& f = stack.back();
    const int call = f.kind == Frame::kScan ? StepScan(f, child) : StepOtherOut(f, child);
    if (call != 0) {
      stack.push_back(child);
      continue;
    }
    if (stack.size() == 1) root.result = f.result;
    stack.pop_back();
  }
  return root.result;
}

// Scans line e between the two columns. The result is `to` + 1 after a full pass, or the column of
// the empty cell at which the scan gave way to the lines below; the caller goes on one column
// after it. -1 means there was nothing to scan.
int CVRKLadderNmemonicCvtTool::GetTovicBlockArrayNmemonicData(int mode, int, int& branch,
                                                              CVRKCVTNmemonicBlockDataArray* array,
                                                              CVRKCVTNmemonicBlockData* block, int newBlock,
                                                              int limit, int e, int from, int to) {
  if (m_pGrid == nullptr || array == nullptr || m_pGrid->GetCmtLine(e) == nullptr) return -1;
  Frame root;
  InitScanFrame(root, mode, &branch, array, block, newBlock, limit, e, from, to);
  return RunFrames(root);
}

void CVRKLadderNmemonicCvtTool::GetOtherOutLadderBlock(CVRKCVTNmemonicBlockDataArray* array, int limit, int e,
                                                       int col) {
  if (array == nullptr || m_pGrid == nullptr) return;
  Frame root;
  InitOtherOutFrame(root, array, limit, e, col);
  RunFrames(root);
}

// Advances a scan until it ends (0) or needs another frame first (1, with `child` filled in). The
// switch finishes the column at which the scan was interrupted before the loop moves on.
int CVRKLadderNmemonicCvtTool::StepScan(Frame& f, Frame& child) {
  ScanState& st = f.st;
  switch (f.resume) {
    // The scan ends at this column rather than going on: what lies to the right is left to the
    // caller, which starts again after the returned column.
    case 1:  // the lines below an empty cell were scanned
      f.result = f.i;
      return 0;
    case 2:  // the lower line of a join was scanned
      if (st.rec != nullptr) st.rec->Close(st.e, f.i);
      // The record is closed but remembered, so that a link following directly can still extend
      // its end; the next element taken opens a new one.
      st.joined = st.rec;
      st.rec = nullptr;
      st.segStart = f.i + 1;
      ++f.i;
      break;
    case 3:  // the outputs below were collected
      ++f.i;
      break;
    default: break;
  }
  f.resume = 0;
  while (f.i <= st.to) {
    // 0 moves to the next column, 1 to 3 ask for a child and say how to resume, 4 ends the scan
    // here.
    const int act = ScanCell(st, f.i, child);
    if (act == 0) {
      ++f.i;
      continue;
    }
    if (act == 4) {
      f.result = f.i;
      return 0;
    }
    f.resume = act;
    return 1;
  }
  if (f.result != -1) f.result = st.to + 1;
  return 0;
}

// One column of the scan.
int CVRKLadderNmemonicCvtTool::ScanCell(ScanState& st, int i, Frame& child) {
  const int e = st.e;
  CDiagramEntity* cell = Cell(e, i);

  // An empty cell: the rest of this column is found on the lines below.
  if (cell == nullptr) {
    if (e >= m_nEndLine) {
      st.rec = nullptr;
      return 0;
    }
    int next = e + 1;
    if (!HasV(Cell(next, i))) {
      // Just column i is scanned on the next line. If that cell is empty too, the child goes down
      // a further line in the same way.
      InitScanFrame(child, st.mode, st.branch, st.array, st.block, 1, st.limit, next, i, i);
      return 1;
    }
    // A vertical link reaching up into the empty cell: follow it down.
    if (GetNextLadderLineEx(LastLimit(st.limit), next, i) != 0 && next >= m_nStartLine) {
      InitScanFrame(child, st.mode, st.branch, st.array, st.block, 1, st.limit, next, i, i);
      return 1;
    }
    return 4;
  }

  // A link may not leave a box from inside.
  if (IsInnerBoxColumn(cell) && HasV(Cell(e + 1, i))) ClearOK(st.array, st.block);

  // A box is taken at its closing cell, and a marked cell was already dealt with in this rung. The
  // mark matters because a line can be reached both from a join above and from the main loop, and
  // would otherwise yield its elements twice.
  if (IsAppCmdLast(cell) != 1 || (cell->GetCvtTool() != 0 && m_nReconvert == 0)) return 0;

  bool take = true;
  const int o = m_pGrid->GetOutLadder(e, i);
  if (o == 0) {
    // The open record ends here without being closed again; the next element taken starts another.
    st.rec = nullptr;
    return 0;
  }
  if (o == 99) {
    if (m_pGrid->GetAppCmdLastPoint(e, i) == 99) {
      if (st.rec != nullptr) st.rec->Close(e, i);
      st.outSide = 1;
    } else {
      take = false;
    }
  }
  // Wires yield no element, nor do cells with a horizontal-line flag ahead of the outputs. They
  // still go through the steps after the take, since a lower line may join at a wire.
  if (take && (IsLink(cell) || (cell->GetHLadderFlag() == 1 && st.outSide == 0))) take = false;

  if (take) {
    if (st.rec == nullptr) {
      int multiRow = 0;
      const int columns = ColumnCount();
      // Looks from the start of the segment to the end of the line, not merely to the end of the
      // segment.
      for (int k = st.segStart; k < columns && multiRow == 0; ++k) {
        const CDiagramEntity* c = Cell(e, k);
        if (c != nullptr && c->GetLineCnt() > 1) multiRow = 1;
      }
      if (st.newBlock == 1 || st.block == nullptr) {
        auto made = std::make_unique<CVRKCVTNmemonicBlockData>();
        made->SetMode(st.mode);
        made->SetMultiRow(multiRow);
        made->SetLine(e);
        // The column limit goes to the first block this scan makes; blocks it opens later do not
        // get one.
        if (st.firstMade == 0) {
          made->SetEndColLimit(st.to);
          st.firstMade = 1;
        }
        st.block = st.array->Add(std::move(made));
      }
      auto rec = std::make_unique<CVRKCVTNmemonicLineData>(multiRow, e, st.segStart, st.outSide);
      st.rec = rec.get();
      st.joined = nullptr;
      m_pLastLine = st.rec;
      st.block->SetOutSide(st.outSide);
      st.block->Add(std::move(rec));
    }
    // The counter shows whether anything was taken between two moments, which is what the reuse of
    // quiet scans compares.
    ++m_nTakes;
    auto element = std::make_unique<CVRKCVTNmemonicData>(st.outSide, e, i, cell);
    m_pLastData = element.get();
    // The position and the mark are written into the drawing's own cell and outlive this scan;
    // ClearPushLoadPopTag resets the mark.
    cell->SetLineNo(e);
    cell->SetColNo(i);
    cell->SetCvtTool(1);
    st.rec->Add(std::move(element));
  }

  // After the cell.
  if (st.outSide != 0) {
    const bool topRow = cell->GetLineOffsetNo() == 0;
    if (topRow && st.rec != nullptr) {
      // The column at hand is the box's last one: with 3 columns ending at column 9 the start is 9
      // - 3 + 1 = 7.
      st.rec->SetStartCol(i - std::max(cell->GetColCnt(), 1) + 1);
      st.rec->Close(e, i);
    }
    // An output closes its record, so a further output on this line gets its own. The search for
    // outputs below starts from the top row alone, or a tall box would start it once per line.
    st.rec = nullptr;
    if (!topRow) return 0;
    InitOtherOutFrame(child, st.array, st.limit, e, i);
    return 3;
  }
  if (st.rec != nullptr)
    st.rec->Close(e, i);
  else if (st.joined != nullptr && HasV(cell))
    st.joined->Close(e, i);
  // No join below: a wire that was not taken is marked too, so later scans pass over it. With a
  // join below, a wire stays unmarked and the join is looked at below.
  if (GetNextLineVLadderFlag(e + 1, i) == 0) {
    cell->SetCvtTool(1);
    return 0;
  }
  return JoinLowerLine(st, i, child);
}

// A lower line joins line e at the right edge of column i.
int CVRKLadderNmemonicCvtTool::JoinLowerLine(ScanState& st, int i, Frame& child) {
  const int e = st.e;
  const int v = GetNextLineVLadderFlag(e + 1, i);
  const CDiagramEntity* above = Cell(e - 1, i);
  // A box on the line above that runs on past column i would be cut by this join, so the array is
  // refused.
  if (above != nullptr && IsBox(above) && IsInnerBoxColumn(above) && e - 1 >= m_nStartLine) {
    ClearOK(st.array, st.block);
  }
  // Only a join short of the last column is a branch point. Once the tags have failed there is no
  // use in setting more.
  if (v == 1 && m_nTagOK == 1) SetPushLoadPopTag(e, i);

  // The lower segment that ends at column i.
  int lower = e + 1;
  int count = 0;
  int gap = 0;
  int s = GetStartColNo(lower, i, count, gap);
  if (s == kNoSegment) {
    // Line e + 1 may hold nothing but the link passing through, in which case the segment is
    // looked for further down, from e + 2.
    lower = e + 2;
    if (GetNextLadderLine(LastLimit(st.limit), lower, i) != 0) s = GetStartColNo(lower, i, count, gap);
    if (s == kNoSegment) {
      st.rec = nullptr;
      st.segStart = i + 1;
      return 0;
    }
  }

  // A lower segment that begins behind an empty cell spoils its block alone. One that begins at a
  // link or bare start where line e has no cell to the left refuses the whole array.
  if (gap == 1) {
    if (st.block != nullptr) st.block->SetBlockOK(0);
  } else if (s > 0 && Cell(e, s - 1) == nullptr) {
    ClearOK(st.array, st.block);
  }

  int lowerNew = 0;
  // Same start and same end: the lower segment lies parallel to the current one. With a different
  // start it is a structure of its own and gets a new block in the branch below.
  if (s == st.segStart) {
    st.mode = 0;
    if (i - st.segStart + 1 > 1) {
      if (m_pGrid->GetCmtLine(lower + 1) == nullptr) {
        *st.branch = 0;
        st.rec = nullptr;
        st.segStart = i + 1;
        return 0;
      }
      for (int k = s; k < i; ++k) {
        // A line that links up inside the lower segment, short of column i, means the segment has
        // parallel parts itself, so it needs its own block.
        if (HasV(Cell(lower + 1, k))) lowerNew = 1;
      }
    }
    for (int k = st.from; k < st.to; ++k) {
      if (HasV(Cell(lower, k))) {
        *st.branch = 0;
        break;
      }
    }
  } else {
    st.mode = 1;
    lowerNew = 1;
    *st.branch = 1;
  }
  // Callers start the flag at 1, so the lower line shares the current block only after one of the
  // scans has put it to 0.
  if (*st.branch == 1) lowerNew = 1;

  InitScanFrame(child, st.mode, st.branch, st.array, st.block, lowerNew, st.limit, lower, s, i);
  return 2;
}

// Walks down the lines below an output and scans each line with a further output. A child scan may
// itself meet an output and search below that, so the searches nest.
int CVRKLadderNmemonicCvtTool::StepOtherOut(Frame& f, Frame& child) {
  CVRKCVTNmemonicBlockDataArray* array = f.array;
  if (f.resume != 0) {
    if (array->GetSize() > f.before) {
      // The first block the child added is flagged and listed, so that GetTovicArrayNmemonicData
      // can emit its code after the lines above it. It remains in the array as well.
      CVRKCVTNmemonicBlockData* block = array->GetAt(f.before);
      block->SetOtherOut(1);
      array->AddOtherOutBlock(block);
    }
    f.resume = 0;
    ++f.b;
    const OtherOutEnd& inner = m_lastOtherOut;
    if (m_nReconvert == 0 && inner.array == array && inner.limit == f.limit && inner.col == f.col &&
        inner.from == f.b)
      f.b = inner.end;
  }
  const auto ended = [this, &f, from = f.e + 1](int at) {
    m_lastOtherOut = OtherOutEnd{f.array, f.limit, f.col, from, at};
    return 0;
  };
  if (f.b > m_nEndLine || m_pGrid->GetCmtLine(f.b) == nullptr) return ended(f.b);
  int d = 0;
  // OtherOutStart can move f.b even when it fails, so the line is saved first and recorded as the
  // end.
  if (const int at = f.b; OtherOutStart(array, f.b, f.col, d) == 0) return ended(at);
  f.before = array->GetSize();
  f.branch = 1;
  InitScanFrame(child, 0, &f.branch, array, nullptr, 1, f.limit, f.b, d, f.col);
  f.resume = 1;
  return 1;
}

// Sets the line and start column of the next output scan, from line b on; 0 when there is none. If
// a segment arrives at col on line b itself, that line is used and b stays.
int CVRKLadderNmemonicCvtTool::OtherOutStart(CVRKCVTNmemonicBlockDataArray* array, int& b, int col, int& d) {
  const int columns = ColumnCount();
  int count = 0;
  int gap = 0;
  d = GetStartColNo(b, col, count, gap);
  if (d == kNoSegment) {
    int found = b + 1;
    if (GetOutNextLadderLine(found, col) == 0) return 0;
    const int examined = found - 1;
    const int start = GetStartColNo(found, col, count, gap);
    bool shared = false;
    for (int k = 0; k < columns; ++k) {
      // The output found lower down hangs on the same link as the line above it when both have a
      // link up in one column. Then the scan starts at its segment, otherwise at column 0.
      if (HasV(Cell(examined, k)) && HasV(Cell(found, k))) shared = true;
      if (start >= 0 && k > start && Cell(examined, k) == nullptr) {
        array->SetArrayOK(0);
        m_nStructureOK = 0;
      }
    }
    b = found;
    d = shared ? start : 0;
    if (d < 0) {
      // An output below that no segment reaches: not a drawing the editor
      // makes. Refuse it rather than guess a start.
      m_nStructureOK = 0;
      return 0;
    }
  }
  if (d > 0) {
    // Something must lead into the start column: a link up or a horizontal line in the cell to its
    // left.
    const CDiagramEntity* left = Cell(b, d - 1);
    if (left == nullptr || (!HasV(left) && left->GetHLadderFlag() != 1)) array->SetArrayOK(0);
  }
  return 1;
}

// ---------------------------------------------------------------- branch tags

int CVRKLadderNmemonicCvtTool::MemoIndex(int line, int col) const {
  const TagMemo& m = m_tagMemo;
  if (m.lines == 0 || line < m.first || line >= m.first + m.lines || col < 0 || col >= m.cols) return -1;
  return (line - m.first) * m.cols + col;
}

// The walk can also clear m_nTagOK. A kept answer does not repeat that, which is enough because
// the flag stays 0 until BeginRun, where the table is renewed too.
int CVRKLadderNmemonicCvtTool::TagWalk(int line, int col) {
  const int k = MemoIndex(line, col);
  if (k < 0) return RecursiveSetPushLoadPopTag(line, col);
  auto& v = m_tagMemo.walk[static_cast<std::size_t>(k)];
  if (v < 0) v = static_cast<signed char>(RecursiveSetPushLoadPopTag(line, col));
  return v;
}

CDiagramEntity* CVRKLadderNmemonicCvtTool::TagDevice(int line, int col) {
  const int k = MemoIndex(line, col);
  if (k < 0) return m_pGrid->GetRightEntityForFirstLadder(line, col);
  auto& d = m_tagMemo.device[static_cast<std::size_t>(k)];
  if (d == nullptr) d = m_pGrid->GetRightEntityForFirstLadder(line, col);
  return d;
}

// The last line of the run of lines from `line` down whose cell at col
// carries the vertical-link flag; line - 1 when `line` has none.
int CVRKLadderNmemonicCvtTool::LinkRunEnd(int line, int col) {
  int n = line;
  int walked = line;  // the lines before it were walked and get the answer
  while (HasV(Cell(n, col))) {
    const int k = MemoIndex(n, col);
    if (k >= 0 && m_tagMemo.runEnd[static_cast<std::size_t>(k)] != -2) {
      walked = n;
      n = m_tagMemo.runEnd[static_cast<std::size_t>(k)] + 1;
      break;
    }
    ++n;
    walked = n;
  }
  const int end = n - 1;
  for (int l = line; l < walked; ++l) {
    const int k = MemoIndex(l, col);
    if (k >= 0) m_tagMemo.runEnd[static_cast<std::size_t>(k)] = end;
  }
  return end;
}

// Tags the branches leaving the link at the right edge of col. Lines whose walk from col + 1
// reaches an output, or an open end, give their first device; the devices are collected before any
// is tagged, so a missing one leaves the drawing untouched.
void CVRKLadderNmemonicCvtTool::SetPushLoadPopTag(int line, int col) {
  if (Cell(line, col) == nullptr) {
    m_nTagOK = 0;
    return;
  }
  std::vector<CDiagramEntity*> devices;
  const int end = std::max(line, LinkRunEnd(line + 1, col));
  for (int l = line; l <= end; ++l) {
    if (TagWalk(l, col + 1) != 1) continue;
    CDiagramEntity* device = TagDevice(l, col);
    if (device == nullptr) return;
    // The first branch tagged already (from a branch point above on the
    // same link): the tags below are left as they are, whatever follows.
    if (devices.empty() && device->GetPushLoadPop() != 0) return;
    devices.push_back(device);
  }
  const std::size_t n = devices.size();
  // A single branch needs no tag.
  if (n < 2) return;
  for (std::size_t k = 0; k < n; ++k) {
    CDiagramEntity* d = devices[k];
    if (d->GetPushLoadPop() != 0) return;
    // The first branch gets 1, the last 3 and those between 2: four branches give 1, 2, 2, 3, and
    // two give 1, 3.
    d->SetPushLoadPop(k == 0 ? 1 : k == n - 1 ? 3 : 2);
    d->SetSubPushLoadPop(1);
  }
}

// Goes right from col and answers 1 when the line leads to an output and 0 when it joins another
// line first. It clears m_nTagOK where the wiring makes no sense as a branch.
int CVRKLadderNmemonicCvtTool::RecursiveSetPushLoadPopTag(int line, int col) {
  const int columns = ColumnCount();
  int passed = 0;
  for (int c = std::max(col, 0); c < columns; ++c) {
    const CDiagramEntity* cell = Cell(line, c);
    // A branch that ends open after its contacts (and does not go on down
    // to the line below) is still being drawn: it leaves the condition of
    // its branch point as an output would, so it takes its place in the
    // stack like one.
    if (cell == nullptr) return passed != 0 && !HasV(Cell(line + 1, c - 1)) ? 1 : 0;
    if (HasV(cell)) {
      // The line rejoins the one above after some device, so it is a parallel part and not a
      // branch of its own.
      if (passed != 0) return 0;
      // Links without any device up to this join lead nowhere.
      bool wire = false;
      bool device = false;
      for (int k = c - 1; k >= 0; --k) {
        const CDiagramEntity* left = Cell(line, k);
        if (left == nullptr || HasV(left)) break;
        if (!IsLink(left))
          device = true;
        else if (left->GetHLadderFlag() == 1)
          wire = true;
      }
      if (wire && !device) m_nTagOK = 0;
      return 0;
    }
    if (cell->GetHLadderFlag() != 1) {
      if (IsLink(cell) && passed == 0 && HasV(Cell(line + 1, c))) {
        m_nTagOK = 0;
        return 0;
      }
      if (m_pGrid->GetOutLadder(line, c) == 99) return 1;
    }
    if (!IsLink(cell)) ++passed;
  }
  // The right edge was reached without an output, an open end or a join.
  m_nTagOK = 0;
  return 0;
}

// Also drops the converted marks, so the cells can be taken again. It runs at the start of a
// conversion and again when the tags turn out unusable, so that no partly tagged rung stays in the
// drawing.
void CVRKLadderNmemonicCvtTool::ClearPushLoadPopTag() {
  if (m_pGrid == nullptr || m_nStartLine < 0) return;
  for (int l = m_nStartLine; l <= m_nEndLine; ++l) {
    const CVRKLadderCmtLine* line = m_pGrid->GetCmtLine(l);
    if (line == nullptr) break;
    for (int c = 0; c < line->GetSize(); ++c) {
      if (CDiagramEntity* cell = line->GetCell(c)) {
        cell->SetPushLoadPop(0);
        cell->SetSubPushLoadPop(0);
        cell->SetCvtTool(0);
      }
    }
  }
}

// ---------------------------------------------------------------- checks

int CVRKLadderNmemonicCvtTool::CheckLadderReverse(const CVRKCVTNmemonicBlockDataArray* array) const {
  if (array == nullptr) return 1;
  for (int b = 0; b < array->GetSize(); ++b) {
    const CVRKCVTNmemonicBlockData* block = array->GetAt(b);
    // Output blocks are exempt from the rule.
    if (block->GetOutSide() != 0) continue;
    for (int r = 0; r < block->GetSize(); ++r) {
      const CVRKCVTNmemonicLineData* rec = block->GetAt(r);
      for (int k = 0; k < rec->GetSize(); ++k) {
        const CDiagramEntity* cell = rec->GetAt(k)->GetDiagramEntity();
        if (cell == nullptr) continue;
        if (cell->GetLadderCode() == kLadderReverse && !(block->GetSize() == 1 && b > 0)) return 0;
        break;
      }
    }
  }
  return 1;
}

// Boxes tied to one side leave no room for anything else on their line: a left-end box without
// output may be followed by plain wire alone, and a right-end box without input may be preceded by
// nothing but plain wire.
int CVRKLadderNmemonicCvtTool::CheckLeftRightLadderPosition(int line) const {
  if (m_pGrid == nullptr || m_pGrid->GetCmtLine(line) == nullptr) return 1;
  const int columns = ColumnCount();
  const auto plainWire = [](const CDiagramEntity* c) {
    return IsLink(c) && c->GetHLadderFlag() == 1 && c->GetVLadderFlag() != 1;
  };
  const CDiagramEntity* first = Cell(line, 0);
  if (first != nullptr && first->GetStartPosFlag() == 1 && first->GetNotOutputFlag() == 1) {
    // The last column is not looked at: with 12 columns the loop covers 0 to 10.
    for (int c = 0; c <= columns - 2; ++c) {
      const CDiagramEntity* cell = Cell(line, c);
      if (cell == nullptr) return 0;
      const bool leftBox = IsBox(cell) && cell->GetStartPosFlag() == 1;
      if (!leftBox && !plainWire(cell)) return 0;
    }
  }
  const CDiagramEntity* lastCell = Cell(line, columns - 1);
  if (lastCell != nullptr && lastCell->GetStartPosFlag() == 2 && lastCell->GetNotInputFlag() == 1) {
    for (int c = 0; c < columns; ++c) {
      const CDiagramEntity* cell = Cell(line, c);
      if (cell == nullptr) return 0;
      if (IsBox(cell) && cell->GetStartPosFlag() == 2) break;
      if (!plainWire(cell)) return 0;
    }
  }
  return 1;
}

// Splits the line into stretches, each ending at a vertical link, and counts the wires and devices
// in it; 0 refuses the line. With `startLine` just the links from below end a stretch, otherwise
// links up do as well.
int CVRKLadderNmemonicCvtTool::ColRangeWalk(int first, int last, int line, int from, int to,
                                            bool startLine) const {
  if (m_pGrid == nullptr || m_pGrid->GetCmtLine(line) == nullptr) return 1;
  from = std::max(from, 0);
  to = std::min(to, ColumnCount() - 1);
  int wires = 0;
  int devices = 0;
  bool gap = false;
  // The last stretch ended where a lower parallel part joined this line
  // behind devices: a plain wire from there up to the line above carries
  // that part on and shorts nothing.
  bool afterLowerJoin = false;
  for (int c = from; c <= to; ++c) {
    const CDiagramEntity* cell = Cell(line, c);
    if (cell == nullptr) {
      // An empty cell may come before the line starts, but not after a wire or device of the same
      // stretch.
      if (startLine || wires != 0 || devices != 0) return 0;
      gap = true;
    } else if (IsLink(cell)) {
      if (cell->GetHLadderFlag() == 1)
        ++wires;
      else
        gap = true;
    } else {
      ++devices;
    }
    const bool fromBelow = line != last && HasV(Cell(line + 1, c));
    if (startLine) {
      if (!fromBelow) continue;
      // A branch at this point with no device before it and nothing after it on this line leads
      // nowhere.
      if ((line == first || line == last) && devices == 0 && Cell(line, c + 1) == nullptr) return 0;
    } else {
      if (!fromBelow && !HasV(cell)) continue;
      if (wires != 0 && gap) return 0;
      const bool carriedUp = afterLowerJoin && wires != 0 && HasV(cell);
      if (devices == 0 && !carriedUp) {
        // A stretch of wire alone between two links shorts the line it runs beside: wires in
        // columns 0 to 2 with a link up at 2 give wires 3, devices 0 and a refusal. A stretch
        // without wires depends on what the vertical line itself meets further down.
        if (wires != 0) return 0;
        if (c < to && CheckCurNextVLine(last, line, c) == 0) return 0;
      }
      afterLowerJoin = fromBelow && !HasV(cell) && devices != 0;
    }
    wires = 0;
    devices = 0;
    gap = false;
  }
  return 1;
}

int CVRKLadderNmemonicCvtTool::CheckLadderColRange(int first, int last, int line, int from, int to) const {
  if (ColRangeWalk(first, last, line, from, to, false) == 0) return 0;
  // The start-line walk applies to the rung's first line and to lines that end in a box of more
  // than one line.
  if (line != first) {
    const CDiagramEntity* end = Cell(line, to);
    if (end == nullptr || end->GetLineCnt() <= 1) return 1;
  }
  return CheckLadderColRangeStartLine(first, last, line, 0, to);
}

int CVRKLadderNmemonicCvtTool::CheckLadderColRangeStartLine(int first, int last, int line, int from,
                                                            int to) const {
  return ColRangeWalk(first, last, line, from, to, true);
}

// The downward walk of CheckCurNextVLine with its answers kept: 0 refuses, 1 accepts, 2 leaves the
// decision to the column on the right. There is a table for each state of bareRun, because the
// same cell can give a different answer once a link without neighbours has been passed.
int CVRKLadderNmemonicCvtTool::KeptVLineWalk(int line, int col) const {
  VLineMemo& m = m_vline;
  const int last = m.first + m.lines - 1;
  m.path.clear();
  bool bareRun = false;
  int answer = 2;
  for (int k = line; k <= last; ++k) {
    signed char& kept =
        m.walk[bareRun ? 1 : 0][static_cast<std::size_t>(k - m.first) * static_cast<std::size_t>(m.cols) +
                                static_cast<std::size_t>(col)];
    if (kept >= 0) {
      answer = kept;
      break;
    }
    m.path.push_back(&kept);
    const CDiagramEntity* cell = Cell(k, col);
    if (cell != nullptr) {
      if (!IsLink(cell) || cell->GetHLadderFlag() == 1) {
        answer = 1;
        break;
      }
      if (!HasV(cell)) continue;
      const bool side = Carries(Cell(k, col - 1)) || Carries(Cell(k, col + 1));
      const bool down = HasV(Cell(k + 1, col));
      // A link with nothing beside it and no further link below hangs loose.
      if (!side && !down) {
        answer = 0;
        break;
      }
      if (!side) bareRun = true;
    } else if (bareRun && !Carries(Cell(k, col + 1))) {
      answer = 0;
      break;
    }
  }
  // From each line passed the walk would have gone the same way, so they all take the final
  // answer.
  for (signed char* kept : m.path) *kept = static_cast<signed char>(answer);
  return answer;
}

bool CVRKLadderNmemonicCvtTool::KeptVLineRight(int line, int col) const {
  VLineMemo& m = m_vline;
  const int last = m.first + m.lines - 1;
  const auto at = [&](int k) -> signed char& {
    return m.right[static_cast<std::size_t>(k - m.first) * static_cast<std::size_t>(m.cols) +
                   static_cast<std::size_t>(col)];
  };
  int k = line;
  bool right = false;
  for (; k <= last && at(k) < 0; ++k) {
  }
  if (k <= last) right = at(k) != 0;
  while (--k >= line) {
    right = right || Carries(Cell(k, col + 1));
    at(k) = right ? 1 : 0;
  }
  return right;
}

int CVRKLadderNmemonicCvtTool::CheckCurNextVLine(int last, int line, int col) const {
  // The tables describe walks down to the rung's last line and exist while the verdict is formed.
  // For a different `last` or outside that time the walk below does the work directly.
  if (m_vline.lines > 0 && last == m_vline.first + m_vline.lines - 1 && line >= m_vline.first && line <= last &&
      col >= 0 && col < m_vline.cols) {
    const int answer = KeptVLineWalk(line, col);
    if (answer != 2) return answer;
    return KeptVLineRight(line, col) ? 1 : 0;
  }
  bool right = false;
  for (int k = line; k <= last; ++k) {
    if (Carries(Cell(k, col + 1))) right = true;
  }
  bool bareRun = false;
  for (int k = line; k <= last; ++k) {
    const CDiagramEntity* cell = Cell(k, col);
    if (cell != nullptr) {
      if (!IsLink(cell) || cell->GetHLadderFlag() == 1) return 1;
      if (!HasV(cell)) continue;
      const bool side = Carries(Cell(k, col - 1)) || Carries(Cell(k, col + 1));
      const bool down = HasV(Cell(k + 1, col));
      if (k == last - 1 && !side && !down) return 0;
      if (!side && !down) return 0;
      if (!side) bareRun = true;
    } else if (bareRun && !Carries(Cell(k, col + 1))) {
      return 0;
    }
  }
  return right ? 1 : 0;
}

// Here 1 means refused, the reverse of the other line checks. Refused are a cell of a multi-line
// box behind a link up on the same line, and a line with such a cell but no device apart from
// output boxes.
int CVRKLadderNmemonicCvtTool::CheckMultiLineVFlag(int line, int& multi) const {
  multi = 0;
  const int columns = ColumnCount();
  bool linkSeen = false;
  bool refused = false;
  int devices = 0;
  for (int c = 0; c < columns; ++c) {
    const CDiagramEntity* cell = Cell(line, c);
    if (cell == nullptr) continue;
    if (cell->GetLineCnt() > 1) {
      multi = 1;
      if (linkSeen) refused = true;
    }
    // Noted after the test above, so a cell's own link does not count against it.
    if (HasV(cell)) linkSeen = true;
    if (!IsLink(cell) && !(IsBox(cell) && cell->GetStartPosFlag() == 2)) ++devices;
  }
  return refused || (multi == 1 && devices == 0) ? 1 : 0;
}

// ---------------------------------------------------------------- a run

namespace {

void DeleteRecords(CObArray& records) {
  for (int i = 0; i < records.GetSize(); ++i) delete records.GetAt(i);
  // The array does not delete what its pointers refer to, so they must not stay in it once the
  // records are gone.
  records.RemoveAll();
}

// Moves the records: emptying the source leaves a single owner.
void AppendRecords(CObArray& to, CObArray& from) {
  for (int i = 0; i < from.GetSize(); ++i) to.Add(from.GetAt(i));
  from.RemoveAll();
}

// The rung's verdict against what its drawing computes, for rungs of
// contacts, links and outputs: a list that computes something else at an
// output is never good. A plain series-parallel rung gets the list of its
// drawing when the scan's list is refused or wrong; a rung where a link
// shorts a device, or that is no series-parallel network, is refused.
int JudgePowerFlow(CVRKLadderCmtManager* grid, CVRKLadderCmtNMManager* nm, int first, int last, int outForm,
                   CObArray& records, int firstRecord, int verdict) {
  using kv::ladder::RungPowerFlow;
  const RungPowerFlow flow(*grid, first, last);
  switch (flow.GetShape()) {
    // A rung this model does not cover keeps the verdict of the scan and the layout checks.
    case RungPowerFlow::Shape::kOther: return verdict;
    case RungPowerFlow::Shape::kShorted:
    case RungPowerFlow::Shape::kTangled: return 0;
    case RungPowerFlow::Shape::kStub: return flow.Computes(records, firstRecord) ? verdict : 0;
    case RungPowerFlow::Shape::kPlain: break;
  }
  // A list that computes what the drawing does is good even if the scan's verdict was 0.
  if (flow.Computes(records, firstRecord)) return 1;
  const std::vector<RungPowerFlow::Step> steps = flow.Steps();
  if (steps.empty()) return 0;
  CObArray own;
  CVRKCVTNmemonicBlockDataArray array(grid, nm, outForm, 1);
  for (const RungPowerFlow::Step& step : steps) {
    QString text;
    array.GetNmemonicString(text, step.cell, step.mode);
    // A step without a cell is an instruction that belongs to no place in the drawing, so it is
    // added without an element.
    if (step.cell == nullptr) {
      array.AddArrayNmemonicData(own, nullptr, text);
    } else {
      const CVRKCVTNmemonicData element(0, step.line, step.col, step.cell);
      array.AddArrayNmemonicData(own, &element, text);
    }
  }
  // The replacement has to pass the same test. If it fails, the scan's records stay in place and
  // the rung is refused.
  if (!flow.Computes(own, 0)) {
    DeleteRecords(own);
    return 0;
  }
  // Records before firstRecord were in the caller's array already and are left alone: with
  // firstRecord 5 and 9 records, 5 to 8 are deleted and then removed from the end.
  for (int i = firstRecord; i < records.GetSize(); ++i) delete records.GetAt(i);
  while (records.GetSize() > firstRecord) records.RemoveAt(records.GetSize() - 1);
  AppendRecords(records, own);
  return 1;
}

}  // namespace

// Emits the code of one scanned array and lowers `ok` when something is wrong with it. `ok` is not
// raised again, so one bad array decides for the rung.
void CVRKLadderNmemonicCvtTool::ConvertArray(CVRKCVTNmemonicBlockDataArray* array, QStringList& texts,
                                             CObArray& records, int& ok) {
  array->GetNmemonicTreeBlockListMain(texts, records);
  if (array->GetArrayOK() == 0 || m_nStructureOK == 0)
    ok = 0;
  else if (ok == 1)
    ok = CheckLadderReverse(array);
  // Nodes the main pass did not reach make the rung bad, but their code is still emitted, so the
  // instructions are not lost from the list.
  if (array->GetEmittedCount() != array->GetTreeNodeCount()) {
    ok = 0;
    // Each pass emits at least the node it starts from.
    while (CVRKCVTNmemonicTreeBlock* node = array->RestartTreeBlockPtr())
      array->CreateNmemonicTreeBlockCode(node, 1, texts, records);
  }
}

// Converts the rung holding `line`, appending to `texts` and `records`. The result is -1 when
// there is no rung and 0 otherwise, also for a refused one: the verdict is found in the records'
// rung flag.
int CVRKLadderNmemonicCvtTool::GetTovicArrayNmemonicData(QStringList& texts, CObArray& records, int outForm,
                                                         int outKind, int, int line, int fromCol, int toCol) {
  if (BeginRun(line, outForm, outKind) == 0) return -1;
  const int firstRecord = records.GetSize();
  const int last = toCol < 0 ? ColumnCount() - 1 : toCol;
  const int from = std::max(fromCol, 0);
  int ok = 1;
  ArrayList run;
  const bool wantRecords = outKind == 1;
  // The scans of the lines below an output repeat for every output above
  // them (each output's lines reach back up to the top line). A scan that
  // took nothing takes nothing again and stops at the same column while no
  // cell has been taken since, under any limit its walks down a link go the
  // same way under (m_walkReach): its answer is kept per line and column
  // and used again then. Lines whose scans all took nothing are passed over
  // together: `quietLines` holds the last of the lines after the top line
  // known so, and the limits all their scans go the same way under.
  struct QuietScan {
    // m_nTakes starts at 0 for a rung, so a fresh entry with -1 does not match.
    int takes = -1;
    int reach = -1;
    int beyond = 0;
    int stop = 0;
    // With reach 7 and beyond 10 the answer holds for limits 7, 8 and 9, as long as no element has
    // been taken since.
    bool Holds(int takesNow, int limit) const { return takes == takesNow && limit >= reach && limit < beyond; }
  };
  struct QuietLines {
    int top = -1;  // the line they are below
    int last = -1;
    QuietScan scans;
  } quietLines;
  std::vector<QuietScan> quiet;
  const int quietColumns = last + 2;
  const auto quietAt = [&](int l, int cc) -> QuietScan& {
    // The table is made at the first output found below another; rungs without one do without it.
    if (quiet.empty())
      quiet.resize(static_cast<std::size_t>(m_nEndLine - m_nStartLine + 1) *
                   static_cast<std::size_t>(quietColumns));
    return quiet[static_cast<std::size_t>(l - m_nStartLine) * static_cast<std::size_t>(quietColumns) +
                 static_cast<std::size_t>(cc)];
  };

  for (int t = m_nStartLine; t <= m_nEndLine; ++t) {
    int c = from;
    while (c <= last) {
      auto array = std::make_unique<CVRKCVTNmemonicBlockDataArray>(m_pGrid, m_pNMManager, outForm, outKind);
      int branch = 1;
      const int stop = GetTovicBlockArrayNmemonicData(0, 0, branch, array.get(), nullptr, 1, -1, t, c, last);
      if (stop < 0) break;
      if (array->GetSize() == 0) {
        // Moves at least one column on, even if the scan stopped at or before c.
        c = std::max(stop, c) + 1;
        continue;
      }
      ConvertArray(array.get(), texts, records, ok);
      CVRKCVTNmemonicBlockDataArray* done = array.get();
      // The arrays live until the end of the run because `done` and the listed blocks point into
      // them. Their number counts too: more than one array spoils the verdict.
      run.push_back(std::move(array));

      // The outputs found below an output, last one first, each after the
      // lines below it.
      const auto& others = done->GetOtherOutBlocks();
      for (auto it = others.rbegin(); it != others.rend(); ++it) {
        CVRKCVTNmemonicBlockData* block = *it;
        const CellRect rect = block->GetRect();
        const int limit = LastLimit(rect.bottom);
        int l = t + 1;
        // Starts out valid for any limit; each scan passed below narrows the range.
        QuietScan passed{m_nTakes, -1, std::numeric_limits<int>::max(), 0};
        if (quietLines.top == t && quietLines.scans.Holds(m_nTakes, limit)) {
          l = quietLines.last + 1;
          passed = quietLines.scans;
        }
        for (; l <= rect.bottom && l <= m_nEndLine; ++l) {
          int cc = from;
          while (cc <= last) {
            QuietScan& kept = quietAt(l, cc);
            if (kept.Holds(m_nTakes, limit)) {
              passed.reach = std::max(passed.reach, kept.reach);
              passed.beyond = std::min(passed.beyond, kept.beyond);
              if (kept.stop < 0) break;
              cc = std::max(kept.stop, cc) + 1;
              continue;
            }
            auto sub = std::make_unique<CVRKCVTNmemonicBlockDataArray>(m_pGrid, m_pNMManager, outForm, outKind);
            int subBranch = 1;
            const int takes = m_nTakes;
            // Reset before the scan, so that the two values describe its walks alone.
            m_walkReach = -1;
            m_walkBeyond = std::numeric_limits<int>::max();
            const int subStop =
                GetTovicBlockArrayNmemonicData(0, 0, subBranch, sub.get(), nullptr, 1, rect.bottom, l, cc, last);
            // An empty result is not enough: the scan must also have left the counter unchanged to
            // be kept as quiet.
            if (sub->GetSize() == 0 && m_nTakes == takes) {
              kept = QuietScan{m_nTakes, m_walkReach, m_walkBeyond, subStop};
              passed.reach = std::max(passed.reach, kept.reach);
              passed.beyond = std::min(passed.beyond, kept.beyond);
            }
            if (subStop < 0) break;
            if (sub->GetSize() == 0) {
              cc = std::max(subStop, cc) + 1;
              continue;
            }
            QStringList subTexts;
            CObArray subRecords;
            ConvertArray(sub.get(), subTexts, subRecords, ok);
            run.push_back(std::move(sub));
            if (subStop + 1 <= last) {
              texts.append(subTexts);
              AppendRecords(records, subRecords);
              t = std::max(t, rect.bottom);
              cc = subStop + 1;
              continue;
            }
            // These records are not handed on, and the array would not free them.
            DeleteRecords(subRecords);
            break;
          }
        }
        // Remembered only if nothing was taken during the whole pass; otherwise the lines may
        // answer differently next time.
        if (m_nTakes == passed.takes) quietLines = QuietLines{t, l - 1, passed};
        if (wantRecords)
          AppendRecords(records, block->GetRecords());
        else
          texts.append(block->GetTexts());
      }
      if (stop + 1 > last) break;
      c = stop + 1;
    }
  }

  // The verdict.
  int f = m_nStructureOK == 1 && run.size() < 2 ? ok : 0;
  if (f == 1) {
    // A rung whose lines are all without ladder cells is refused after the loop.
    bool allNull = true;
    m_vline.first = m_nStartLine;
    m_vline.lines = m_nEndLine - m_nStartLine + 1;
    m_vline.cols = ColumnCount() + 1;
    const auto cells = static_cast<std::size_t>(m_vline.lines) * static_cast<std::size_t>(m_vline.cols);
    // Sets up the tables used by CheckCurNextVLine. The checks in the loop do not change the
    // drawing, so the answers hold from line to line.
    for (auto& walk : m_vline.walk) walk.assign(cells, -1);
    m_vline.right.assign(cells, -1);
    for (int l = m_nStartLine; l <= m_nEndLine; ++l) {
      const CVRKLadderCmtLine* cmt = m_pGrid->GetCmtLine(l);
      if (cmt != nullptr && cmt->IsLadderNull() == 0) allNull = false;
      if (CheckRungLine(l) == 0) {
        f = 0;
        break;
      }
    }
    // Switches the tables off again, as the drawing may change after this run.
    m_vline.lines = 0;
    if (allNull) f = 0;
  }
  if (m_nTagOK == 0) {
    ClearPushLoadPopTag();
    f = 0;
  }
  // The power flow is judged for the full width of the rung and for records; a conversion of some
  // columns, or to text alone, keeps the verdict reached so far. For a plain rung this step may
  // turn a refusal into a good verdict.
  if (wantRecords && m_pGrid != nullptr && toCol < 0 && fromCol <= 0)
    f = JudgePowerFlow(m_pGrid, m_pNMManager, m_nStartLine, m_nEndLine, outForm, records, firstRecord, f);
  for (int i = 0; i < records.GetSize(); ++i)
    if (auto* r = dynamic_cast<CVRKRealNmemonicData*>(records.GetAt(i)); r != nullptr) r->SetRungOK(f);
  return 0;
}

// The layout checks for one line, 0 when any refuses it. They read the bounds set by BeginRun.
int CVRKLadderNmemonicCvtTool::CheckRungLine(int line) const {
  if (CheckLeftRightLadderPosition(line) == 0) return 0;
  const int columns = ColumnCount();
  // A box reaching below the rung's last line is never taken: its bottom
  // right cell lies outside the rung, and its instruction would be lost.
  for (int i = 0; i < columns; ++i) {
    const CDiagramEntity* c = Cell(line, i);
    if (c != nullptr && IsBox(c) && line - c->GetLineOffsetNo() + c->GetLineCnt() - 1 > m_nEndLine) return 0;
  }
  if (CheckLadderColRange(m_nStartLine, m_nEndLine, line, 0, columns - 1) == 0) return 0;
  if (line == 0) {
    for (int i = 0; i < columns; ++i)
      if (HasV(Cell(line, i))) return 0;
  }
  int multi = 0;
  if (CheckMultiLineVFlag(line, multi) != 0) return 0;
  // An output box needs something in front of it. A link up from the
  // rung's first line leads out of the rung (to an empty line or a rung
  // comment) and brings nothing.
  int count = 0;
  for (int i = 0; i < columns; ++i) {
    const CDiagramEntity* c = Cell(line, i);
    if (c == nullptr) continue;
    // Only the first output box that takes an input is looked at. What counts before it is a
    // device, or a wire with a link up, which brings the condition from the line above.
    if (c->GetStartPosFlag() == 2 && c->GetNotInputFlag() == 0) {
      if (count == 0) return 0;
      break;
    }
    if (!IsLink(c) || (HasV(c) && line != m_nStartLine)) ++count;
  }
  // A left-end box needs a device after it, unless it has no output.
  const CDiagramEntity* first = Cell(line, 0);
  if (first != nullptr && first->GetStartPosFlag() == 1) {
    bool device = false;
    // Goes back from the right edge to the box; an empty cell on the way breaks the line and
    // refuses it.
    for (int i = columns - 1; i >= 0; --i) {
      const CDiagramEntity* c = Cell(line, i);
      if (c == nullptr) return 0;
      if (IsBox(c) && c->GetStartPosFlag() == 1) break;
      if (!IsLink(c)) device = true;
    }
    if (!device && first->GetNotOutputFlag() != 1) return 0;
  }
  return 1;
}
