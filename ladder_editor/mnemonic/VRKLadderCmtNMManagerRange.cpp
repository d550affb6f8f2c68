// Edit ranges of the instruction-list editor, the helpers that fill, copy and
// cut blocks for it, and the block-list operations of the editor, its undo
// and the upload.
#include <algorithm>
#include <utility>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/mnemonic/NmemonicRecordKinds.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"

using kv::nmemonic_records::IsPlainBlock;

namespace {

using Block = CVRKBlockNmemonicData;
using Data = CVRKRealNmemonicData;

// These small tests accept null and answer false for it, so the walks below can use them on the
// result of a lookup that found nothing.
bool IsComment(const Block* b) { return b != nullptr && b->IsRungCommentBlock() != 0; }
bool IsRung(const Block* b) { return b != nullptr && b->GetBlockKind() == Block::kKindRung; }
// A rung without any instruction but NOP: always incomplete, never begins
// with a load and never the rung a range joins.
bool IsEmptyRung(const Block* b) { return IsRung(b) && b->GetFirstData() == nullptr; }
bool IsIncomplete(const Block* b) { return IsRung(b) && (b->IsRungOK() == 0 || IsEmptyRung(b)); }
// Complete and incomplete divide the rungs alone: a comment or a plain block is neither, so a
// false answer from one test does not mean that the other one holds.
bool IsComplete(const Block* b) { return IsRung(b) && !IsIncomplete(b); }
bool IsLoadHeaded(const Block* b) { return IsRung(b) && b->IsFirstLoadCommand() != 0; }
// Plain blocks and incomplete rungs: what runs of blocks are made of.
bool IsPassable(const Block* b) { return IsPlainBlock(b) || IsIncomplete(b); }

// A rung whose condition an edit may take over: its last instruction other
// than NOP is no only-this instruction and has at most one input cell.
bool IsCandidate(const Block* b) {
  // Empty rungs have to be ruled out first, because the last instruction is used below without a
  // null test.
  if (!IsRung(b) || IsEmptyRung(b)) return false;
  const Data* last = b->GetLastData();
  return last->IsOnlyThisCommand() == 0 && last->GetInputCount() <= 1;
}

// Takes the test as a member function, so one loop can count branch pushes as well as pops.
int CountOf(const Block* b, int (Data::*is)() const) {
  int n = 0;
  for (int i = 0; i < b->GetDataCount(); ++i) {
    const Data* d = b->GetAtData(i);
    if (d != nullptr && (d->*is)() != 0) ++n;
  }
  return n;
}

// The condition count walk: whether the instructions fed need the condition
// built by the previous rung.
class ConditionWalk {
 public:
  // kGo asks for the next instruction, kJoin says that the previous rung has to be rebuilt with
  // the range, and kNoJoin ends the feeding of the current block without a join.
  enum Result { kGo, kJoin, kNoJoin };

  explicit ConditionWalk(const Block* previous) : m_prev(previous) {}

  // m_open counts the conditions that a load has begun and nothing has merged yet. Load, load,
  // and-load takes it from 0 to 1, 2 and back to 1, so a following AND finds its condition. An AND
  // fed first finds 0 open and answers kJoin: its condition must come from the previous rung.
  Result Feed(const Data& x) {
    if (x.IsLoad() != 0) {
      ++m_open;
      return kGo;
    }
    if (x.IsAnd() != 0) return m_open < 1 ? kJoin : kGo;
    if (x.IsAndLoad() != 0) {
      // The merge needs two open conditions. With fewer, the missing one can come only from the
      // rung before.
      if (m_open < 2) return kJoin;
      --m_open;
      return kGo;
    }
    if (x.IsOrLoad() != 0) {
      // An or-load short of conditions is treated like an OR: the previous rung may still refuse,
      // where an and-load joins at once.
      if (m_open < 2) return PreviousRungTest();
      --m_open;
      return kGo;
    }
    if (x.IsOr() != 0) return m_open < 1 ? PreviousRungTest() : kGo;
    if (x.IsOutputCommand() != 0) {
      const int inputs = x.GetInputCount();
      if (m_open < inputs) return kJoin;
      // The output uses up its inputs and leaves one condition open for what follows: with 3 open
      // and 2 inputs, 2 remain.
      m_open = m_open - inputs + 1;
    }
    return kGo;
  }

 private:
  // An OR that finds no open condition takes the previous rung's, unless that
  // rung ends in outputs or uses the branch stack.
  Result PreviousRungTest() const {
    if (m_prev->GetDataCount() == 0) return kJoin;
    if (m_prev->IsInOutputCommand() != 0 || m_prev->IsInMxxxCommand() != 0) return kNoJoin;
    return kJoin;
  }

  const Block* m_prev;
  int m_open = 0;
};

// The run's last index walking forward from the block at `index`: plain
// blocks and incomplete rungs are passed, the last incomplete rung passed
// ends it (`index` when none).
int RunLastIndex(const CVRKBlockNmemonicDataList& list, int index) {
  // The returned index ends on an incomplete rung, so plain blocks behind it stay outside.
  // Example: after index 5 come a plain block, an incomplete rung, a plain block and a complete
  // rung; the result is 7. An index of -1 is allowed and starts the walk at the first block.
  int last = index;
  for (int i = index + 1; i < list.GetSize(); ++i) {
    const Block* blk = list.GetBlockNmemonicDataFromIndex(i);
    if (!IsPassable(blk)) break;
    if (IsIncomplete(blk)) last = i;
  }
  return last;
}

// The row after the block's last row.
int RowEnd(const Block* b) { return b->GetiItemBegin() + b->GetStoredItemCount(); }

std::unique_ptr<Block> NewBlock(int kind) {
  auto block = std::make_unique<Block>();
  block->SetBlockKind(kind);
  return block;
}

std::unique_ptr<Data> NewNop() {
  auto nop = std::make_unique<Data>();
  nop->SetCommandName(QStringLiteral("NOP"));
  nop->SetNmemonicCode(QStringLiteral("NOP"));
  nop->SetDownloadCode(QStringLiteral("0000"));
  nop->SetStepCount(1);
  return nop;
}

// Lines move by delta; a line that is not set (-1) stays unset.
int Shifted(int line, int delta) { return line < 0 ? line : line + delta; }

void ShiftBlockLines(Block* b, int delta) {
  b->SetBlockStartLineNo(Shifted(b->GetBlockStartLineNo(), delta));
  b->SetBlockEndLineNo(Shifted(b->GetBlockEndLineNo(), delta));
}

void ShiftInstructionLines(Block* b, int delta) {
  for (int i = 0; i < b->GetDataCount(); ++i) {
    Data* d = b->GetAtData(i);
    // The test looks at the instruction's own line and the shift changes its ladder line, which
    // Shifted leaves alone while it is unset.
    if (d != nullptr && d->GetLineNo() >= 0) d->SetLadderLineNo(Shifted(d->GetLadderLineNo(), delta));
  }
}

}  // namespace

// ---- Range fields ----

void CVRKLadderCmtNMManager::ResetEditRange(int steps) {
  // A start of -1 means that no range is set. StoreEditRangeLinesAndSteps returns at once in that
  // state, so the lines and steps given here stay.
  m_nEditStartIndex = -1;
  m_nEditEndIndex = -1;
  m_nEditIndexCount = 0;
  m_nEditStartLine = -1;
  m_nEditEndLine = -1;
  m_nEditStartStep = steps;
  m_nEditEndStep = steps;
}

// The end index is inclusive. A start of 0 or more with an end of -1 takes no block and marks the
// place where new blocks go in; -1 for both means that no range was found.
void CVRKLadderCmtNMManager::SetEditRange(int start, int end) {
  m_nEditStartIndex = start;
  m_nEditEndIndex = end;
}

void CVRKLadderCmtNMManager::StoreEditRangeLinesAndSteps() {
  const int start = m_nEditStartIndex;
  if (start < 0) return;
  // The end may be n, one past the last block, because the range functions for appended
  // instructions set it so. It is clipped here for the calculation, while the field itself keeps
  // its value.
  const int last = std::min(m_nEditEndIndex, m_list.GetSize() - 1);
  int startLine = -1;
  int endLine = -1;
  for (int i = start; i <= last; ++i) {
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (b == nullptr || IsPlainBlock(b)) continue;
    if (startLine < 0 && b->GetBlockStartLineNo() >= 0) startLine = b->GetBlockStartLineNo();
    endLine = std::max(endLine, b->GetBlockEndLineNo());
  }
  if (startLine < 0) {
    // No rung taken: the rebuilt rungs start below the rung before the range.
    startLine = 0;
    // The start may lie past the last block when something is appended, hence the clipping before
    // the walk back.
    for (int i = std::min(start, m_list.GetSize()) - 1; i >= 0; --i) {
      const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
      if (b == nullptr || IsPlainBlock(b) || b->GetBlockEndLineNo() < 0) continue;
      startLine = b->GetBlockEndLineNo() + 1;
      break;
    }
  }
  m_nEditStartLine = startLine;
  m_nEditEndLine = endLine;
  const Block* first = m_list.GetBlockNmemonicDataFromIndex(start);
  // When the range starts behind the last block there is no first block to ask, and the step after
  // the whole program is used.
  m_nEditStartStep = first != nullptr ? first->GetBlockStartStepNo() : m_list.GetLastStepCount();
  m_nEditEndStep = m_nEditStartStep;
  if (const Block* end = m_list.GetBlockNmemonicDataFromIndex(last); end != nullptr && last >= start) {
    // The end step is the one after the range, so a last block starting at 52 with 6 steps gives
    // 58. A comment takes no steps, and its start step is the end.
    m_nEditEndStep = end->GetBlockStartStepNo() + (IsComment(end) ? 0 : end->GetBlockStepCount());
  }
}

// ---- Range computations ----

int CVRKLadderCmtNMManager::GetEditIndexRangeByiItem(int row, const CVRKRealNmemonicData* data, int insert) {
  // The result lies in the range fields; the return value is 0 in each case. A null instruction
  // leaves the range unset.
  ResetEditRange(-1);
  if (data == nullptr) return 0;
  const int n = m_list.GetSize();
  if (n == 0) {
    SetEditRange(0, -1);
  } else {
    int k = -1;
    const Block* holder = m_list.FindBlockByiItem(row, k);
    if (holder == nullptr) {
      // The row lies behind the last block. What an instruction joins there depends on its kind,
      // but a NOP needs no condition: it goes into a plain block at the end, or else into a new
      // one.
      if (data->IsNop() == 0) {
        GetLastAddCommandIndexRange(data);
      } else if (IsPlainBlock(m_list.GetBlockNmemonicDataFromIndex(n - 1))) {
        SetEditRange(n - 1, n - 1);
      } else {
        SetEditRange(n, -1);
      }
    } else {
      // An insertion at a block's first row goes between two blocks, so the range is worked out
      // from the block before; at the front of the list index 0 stays. When the block before is a
      // comment, GetEditIndexRangeNextRungComment recognises the case by the row.
      if (insert == 1 && row == holder->GetiItemBegin()) k = std::max(k - 1, 0);
      GetEditIndexRangeEditMode(k, row, data, insert);
    }
  }
  StoreEditRangeLinesAndSteps();
  return 0;
}

int CVRKLadderCmtNMManager::GetEditIndexRangeEditMode(int index, int row, const CVRKRealNmemonicData* data,
                                                      int insert) {
  const Block* current = m_list.GetBlockNmemonicDataFromIndex(index);
  if (current == nullptr || data == nullptr) {
    SetEditRange(-1, -1);
    return 0;
  }
  if (IsComment(current)) return GetEditIndexRangeNextRungComment(index, row, data);
  SetRunRange(index, RunLastIndex(m_list, index), row, data, insert);
  return 0;
}

// Extends the start of the range back over its run, then plays the run through a ConditionWalk as
// it will look after the edit. If the walk asks for an earlier condition, the rung before the run
// is taken in too. Null data with row -1 tests the run as it stands.
void CVRKLadderCmtNMManager::SetRunRange(int index, int e, int row, const CVRKRealNmemonicData* data, int insert) {
  // b: back over plain blocks and incomplete rungs to just after the comment
  // or complete rung that stops the walk.
  int b = index;
  int lastIncomplete = -1;
  bool stopped = false;
  for (int i = index - 1; i >= 0; --i) {
    const Block* blk = m_list.GetBlockNmemonicDataFromIndex(i);
    if (IsPassable(blk)) {
      if (IsIncomplete(blk)) lastIncomplete = i;
      continue;
    }
    b = i + 1;
    stopped = true;
    break;
  }
  // The walk reached the front of the list without meeting a comment or complete rung. The range
  // then starts at the foremost incomplete rung passed, which leaves plain blocks in front of it
  // alone, or at index when there was none.
  if (!stopped) b = lastIncomplete >= 0 ? lastIncomplete : index;

  int p = -1;
  for (int i = b - 1; i >= 0; --i) {
    if (!IsPlainBlock(m_list.GetBlockNmemonicDataFromIndex(i))) {
      p = i;
      break;
    }
  }
  const Block* previous = m_list.GetBlockNmemonicDataFromIndex(p);
  // Without a previous rung, or with one whose condition cannot be taken over, the run is rebuilt
  // alone and no walk is needed.
  if (previous == nullptr || !IsCandidate(previous)) {
    SetEditRange(b, e);
    return;
  }

  ConditionWalk walk(previous);
  bool joined = false;
  bool ended = false;
  for (int i = b; i <= e && !joined && !ended; ++i) {
    const Block* blk = m_list.GetBlockNmemonicDataFromIndex(i);
    const int first = blk->GetiItemBegin();
    // A block without instructions still gets one turn, so that an instruction placed on its row
    // is fed.
    const int rows = std::max(blk->GetDataCount(), 1);
    for (int r = first; r < first + rows; ++r) {
      const Data* here = blk->GetiItem(r);
      const Data* feed[2] = {here, nullptr};
      // At the edited row the new instruction is fed in place of the old one, or, for an
      // insertion, in front of it. The walk therefore sees the order the rows will have after the
      // edit.
      if (data != nullptr && r == row) {
        feed[0] = data;
        feed[1] = insert == 1 ? here : nullptr;
      }
      ConditionWalk::Result result = ConditionWalk::kGo;
      for (const Data* x : feed) {
        if (x == nullptr) continue;
        // An only-this instruction takes no condition from before, so the search for a join ends
        // with it.
        if (x->IsOnlyThisCommand() != 0) {
          ended = true;
          break;
        }
        result = walk.Feed(*x);
        if (result != ConditionWalk::kGo) break;
      }
      if (ended) break;
      if (result == ConditionWalk::kJoin) {
        joined = true;
        break;
      }
      if (result == ConditionWalk::kNoJoin) break;  // on with the next block
    }
  }
  // Starting at p also takes the plain blocks between the previous rung and b, since a range has
  // no gaps.
  SetEditRange(joined ? p : b, e);
}

// Looks for incomplete rungs that follow the rung at the line and may now be completed by it. A
// return of -1 means there is nothing to rebuild and the range stays reset; 0 means the range
// fields are set.
int CVRKLadderCmtNMManager::GetRunRangeAfterLine(int line) {
  ResetEditRange(-1);
  const int n = m_list.GetSize();
  // The last block other than a plain one that starts at the line or above.
  int k = -1;
  // The quick lookup depends on blocks in line order. Otherwise the list is scanned from the front
  // up to the first block that starts below the line. Both ways leave k at -1 when no such block
  // exists.
  if (line >= 0 && m_list.IsInLineOrder()) {
    // Every block with lines starts after the end of the one before it: the
    // first one ending at the line or below holds the line, or else the one
    // before it is the last that starts above the line.
    const int i = m_list.GetFirstIndexEndingFrom(line);
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (i < n && b != nullptr && b->GetBlockStartLineNo() <= line) {
      k = i;
    } else {
      for (int j = std::min(i, n) - 1; j >= 0 && k < 0; --j) {
        if (!IsPlainBlock(m_list.GetBlockNmemonicDataFromIndex(j))) k = j;
      }
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
      if (b == nullptr || IsPlainBlock(b)) continue;
      if (b->GetBlockStartLineNo() > line) break;
      k = i;
    }
  }
  const int e = RunLastIndex(m_list, k);
  // Equal indexes mean that no incomplete rung follows, so there is nothing that the drawn rung
  // could complete.
  if (e == k) return -1;
  // Only rows the list drew in error were drawn after the rung; a rung the
  // ladder drew open stands as it was drawn.
  bool drawnInError = false;
  for (int i = k + 1; i <= e && !drawnInError; ++i) {
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    drawnInError = b != nullptr && b->GetBlockError() != 0;
  }
  if (!drawnInError) return -1;
  // The run's first block: the first after k that is no plain one.
  int index = k + 1;
  while (index < e && IsPlainBlock(m_list.GetBlockNmemonicDataFromIndex(index))) ++index;
  SetRunRange(index, e, -1, nullptr, 0);
  StoreEditRangeLinesAndSteps();
  return 0;
}

int CVRKLadderCmtNMManager::GetEditIndexRangeNextRungComment(int index, int row,
                                                             const CVRKRealNmemonicData* /*data*/) {
  // A row inserted at the first row of the block right after the comment
  // goes in at that row, below the comment: in front of that block, or,
  // when it is an incomplete rung, into its run, which is built again with
  // the row. Walking on past incomplete rungs would put the row after them.
  const Block* comment = m_list.GetBlockNmemonicDataFromIndex(index);
  const Block* next = m_list.GetBlockNmemonicDataFromIndex(index + 1);
  if (comment != nullptr && next != nullptr && row > comment->GetiItemBegin() && row == next->GetiItemBegin()) {
    SetEditRange(index + 1, IsIncomplete(next) ? RunLastIndex(m_list, index + 1) : -1);
    return 0;
  }
  // For a comment at the front of the list the new row goes in front of the comment itself: index
  // 0, with no block taken.
  if (index == 0) {
    SetEditRange(0, -1);
    return 0;
  }
  int start = -1;
  for (int i = index + 1; i < m_list.GetSize(); ++i) {
    const Block* blk = m_list.GetBlockNmemonicDataFromIndex(i);
    start = i;
    // The loop stops at the first block that is no incomplete rung. The end of -1 below leaves the
    // blocks there as they are and places the new row in front of the one found.
    if (!IsIncomplete(blk)) break;
  }
  SetEditRange(start, -1);
  return 0;
}

int CVRKLadderCmtNMManager::GetLastAddCommandIndexRange(const CVRKRealNmemonicData* data) {
  const int n = m_list.GetSize();
  if (data == nullptr) return 0;
  // These need no condition from an earlier rung, so they are appended behind the last block and
  // nothing is rebuilt.
  if (data->IsNop() != 0 || data->IsLoad() != 0 || data->IsOnlyThisCommand() != 0) {
    SetEditRange(n, -1);
  } else if (data->IsAnd() != 0) {
    GetConditionAnd(n);
  } else if (data->IsOr() != 0) {
    GetConditionOr(n);
  } else if (data->IsAndLoad() != 0) {
    GetConditionAndLoad(n);
  } else if (data->IsOrLoad() != 0) {
    GetConditionOrLoad(n);
  } else if (data->IsMPush() != 0) {
    GetConditionMPush(n);
  } else if (data->IsMLoad() != 0 || data->IsMPop() != 0) {
    GetConditionMLoad(n);
  } else if (data->GetInputCount() > 1) {
    GetConditionMultiOutput(n, data->GetInputCount());
  } else {
    // What is left needs a single condition at most and is attached like an AND.
    GetConditionAnd(n);
  }
  return 0;
}

// The nearest block that is not plain decides. A complete rung is joined unless it ends in an
// only-this instruction or one with several inputs; an incomplete one is joined when it begins
// with a load. After a comment, or in the other cases, a new rung starts at n.
int CVRKLadderCmtNMManager::GetConditionAnd(int n) {
  for (int i = std::min(n, m_list.GetSize()) - 1; i >= 0; --i) {
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (IsPlainBlock(b)) continue;
    bool newRung = IsComment(b);
    if (IsComplete(b)) {
      const Data* last = b->GetLastData();
      newRung = last->IsOnlyThisCommand() != 0 || last->GetInputCount() > 1;
    } else if (IsIncomplete(b)) {
      newRung = !IsLoadHeaded(b);
    }
    // The end n takes in plain blocks behind the rung and lies one past the list. With the rung at
    // 4, a plain block at 5 and n = 6 the range is 4 to 6, and GetEditIndexBlockData later cuts it
    // to 5.
    SetEditRange(newRung ? n : i, newRung ? -1 : n);
    return 0;
  }
  SetEditRange(-1, -1);  // the front of the list: nothing to join
  return 0;
}

int CVRKLadderCmtNMManager::GetConditionOr(int n) {
  for (int i = std::min(n, m_list.GetSize()) - 1; i >= 0; --i) {
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (IsPlainBlock(b)) continue;
    // Stricter than for an AND: a complete rung is not reopened by an appended OR, which then
    // begins a new rung.
    const bool join = IsIncomplete(b) && IsLoadHeaded(b);
    SetEditRange(join ? i : n, join ? n : -1);
    return 0;
  }
  SetEditRange(-1, -1);  // the front of the list: nothing to join
  return 0;
}

int CVRKLadderCmtNMManager::GetConditionMLoad(int n) {
  for (int i = std::min(n, m_list.GetSize()) - 1; i >= 0; --i) {
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (IsPlainBlock(b)) continue;
    // More pushes than pops mean that the rung still has an open branch to read or pop. With equal
    // counts the instruction has nothing to go back to and starts a new rung.
    const bool join = IsIncomplete(b) && IsLoadHeaded(b) && CountOf(b, &Data::IsMPush) > CountOf(b, &Data::IsMPop);
    SetEditRange(join ? i : n, join ? n : -1);
    return 0;
  }
  SetEditRange(n, -1);
  return 0;
}

// Two conditions are needed. The nearest must be an incomplete rung with a load; the second may be
// such a rung or a complete one. With a complete rung at 3, an incomplete one at 4 and n = 5,
// index 4 is counted, index 3 ends the walk, and the range is 3 to 5. A complete rung met first
// gives a new rung.
int CVRKLadderCmtNMManager::GetConditionAndLoad(int n) {
  int counted = 0;
  for (int i = std::min(n, m_list.GetSize()) - 1; i >= 0; --i) {
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (IsPlainBlock(b)) continue;
    if (IsComment(b) || (IsIncomplete(b) && !IsLoadHeaded(b))) {
      SetEditRange(n, -1);
      return 0;
    }
    if (IsComplete(b) || counted > 0) {
      SetEditRange(counted > 0 ? i : n, counted > 0 ? n : -1);
      return 0;
    }
    ++counted;
  }
  SetEditRange(-1, -1);  // the front of the list: nothing to join
  return 0;
}

// Both conditions have to be incomplete rungs beginning with a load. A complete rung or a comment
// met before the second one leads to a new rung, where the and-load accepts a complete rung as its
// second.
int CVRKLadderCmtNMManager::GetConditionOrLoad(int n) {
  int counted = 0;
  for (int i = std::min(n, m_list.GetSize()) - 1; i >= 0; --i) {
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (IsPlainBlock(b)) continue;
    if (!IsIncomplete(b) || !IsLoadHeaded(b)) break;
    if (++counted == 2) {
      SetEditRange(i, n);
      return 0;
    }
  }
  SetEditRange(n, -1);
  return 0;
}

// One incomplete rung with a load is needed for each input. For 3 inputs, such rungs at 5, 6 and 7
// and n = 8, the third one counted is index 5 and the range is 5 to 8. Any other kind of block met
// earlier, apart from plain ones, gives a new rung.
int CVRKLadderCmtNMManager::GetConditionMultiOutput(int n, int inputs) {
  int counted = 0;
  for (int i = std::min(n, m_list.GetSize()) - 1; i >= 0; --i) {
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (IsPlainBlock(b)) continue;
    if (!IsIncomplete(b) || !IsLoadHeaded(b)) {
      SetEditRange(n, -1);
      return 0;
    }
    if (++counted == inputs) {
      SetEditRange(i, n);
      return 0;
    }
  }
  SetEditRange(-1, -1);  // the front of the list: nothing to join
  return 0;
}

int CVRKLadderCmtNMManager::GetInsertIndexRangeByiItem(int row, const CObArray& pasted) {
  // Works in three moves: find the place, widen it over the neighbouring runs, then play the rows
  // before it, the pasted instructions and the rows after it through one ConditionWalk, so that
  // the previous rung is taken in if the finished order needs it.
  ResetEditRange(0);
  const int n = m_list.GetSize();
  if (n == 0) {
    SetEditRange(0, -1);
    m_nEditStartLine = 0;
    m_nEditEndLine = -1;
    return 0;
  }
  int k = -1;
  const Block* holder = m_list.FindBlockByiItem(row, k);
  int start = n;
  int end = -1;
  if (holder != nullptr) {
    start = k;
    // A paste at a block's first row, or on a comment, falls between blocks and takes none. A row
    // inside a block takes that block, because the paste cuts it in two.
    end = (IsComment(holder) || row == holder->GetiItemBegin()) ? -1 : k;
  }
  while (start > 0 && IsPassable(m_list.GetBlockNmemonicDataFromIndex(start - 1))) --start;
  for (int i = (end < 0 ? start : end + 1); i < n; ++i) {
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (!IsPassable(b)) break;
    // The end moves to incomplete rungs alone, so plain blocks behind the last of them are not
    // rebuilt.
    if (IsIncomplete(b)) end = i;
  }

  int p = -1;
  for (int i = start - 1; i >= 0; --i) {
    if (!IsPlainBlock(m_list.GetBlockNmemonicDataFromIndex(i))) {
      p = i;
      break;
    }
  }
  const Block* previous = m_list.GetBlockNmemonicDataFromIndex(p);
  if (previous != nullptr && IsCandidate(previous)) {
    ConditionWalk walk(previous);
    bool joined = false;
    // a. The rows before the paste row.
    const int lastBefore = holder != nullptr ? k : n - 1;
    for (int i = start; i <= lastBefore && !joined; ++i) {
      const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
      if (IsComment(b) || b->GetiItemBegin() == row) break;
      // The row test stops inside the block that the paste cuts; its remaining rows are fed after
      // the pasted ones.
      for (int j = 0; j < b->GetDataCount() && b->GetiItemBegin() + j < row; ++j) {
        const Data* x = b->GetAtData(j);
        if (x == nullptr) continue;
        const ConditionWalk::Result result = walk.Feed(*x);
        if (result == ConditionWalk::kJoin) joined = true;
        if (result != ConditionWalk::kGo) break;
      }
    }
    // b. The pasted instructions.
    bool stretchEnded = false;
    const int count = pasted.GetSize();
    for (int i = 0; i < count && !joined && !stretchEnded; ++i) {
      const Block* b = dynamic_cast<const Block*>(pasted.GetAt(i));
      if (b == nullptr || IsPlainBlock(b)) continue;
      if (IsComment(b)) break;
      // The first and the last pasted block meet the rows around them and are fed even when
      // complete. A complete block between them needs nothing from before, so the feeding stops
      // there.
      const bool edge = i == 0 || i == count - 1;
      if (!edge && IsComplete(b)) break;
      const Data* last = b->GetLastData();
      for (int j = 0; j < b->GetDataCount(); ++j) {
        const Data* x = b->GetAtData(j);
        if (x == nullptr) continue;
        if (edge && x == last && x->IsOnlyThisCommand() != 0) {
          stretchEnded = true;
          break;
        }
        const ConditionWalk::Result result = walk.Feed(*x);
        if (result == ConditionWalk::kJoin) joined = true;
        if (result != ConditionWalk::kGo) break;
      }
    }
    // c. The rows from the paste row on.
    if (!joined && end >= 0 && holder != nullptr) {
      bool done = false;
      for (int i = k; i <= end && !done && !joined; ++i) {
        const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
        if (IsComment(b)) break;
        for (int j = 0; j < b->GetDataCount(); ++j) {
          if (b->GetiItemBegin() + j < row) continue;
          const Data* x = b->GetAtData(j);
          if (x == nullptr) continue;
          const ConditionWalk::Result result = walk.Feed(*x);
          if (result == ConditionWalk::kJoin) joined = true;
          if (result != ConditionWalk::kGo) {
            done = true;
            break;
          }
        }
      }
    }
    if (joined) {
      start = p;
      // Nothing was taken so far, so the range gets the previous rung as its end as well as its
      // start.
      if (end < 0) end = p;
    }
  }
  SetEditRange(start, end);
  StoreEditRangeLinesAndSteps();
  return 0;
}

int CVRKLadderCmtNMManager::GetDeleteIndexRangeByiItem(int firstRow, int lastRow) {
  ResetEditRange(-1);
  const int n = m_list.GetSize();
  // An empty list or a reversed row range gives -1 and leaves the range reset, as does a first row
  // that no block holds.
  if (n == 0 || lastRow < firstRow) return -1;
  int start = -1;
  int end = -1;
  if (m_list.FindBlockByiItem(firstRow, start) == nullptr) return -1;
  if (m_list.FindBlockByiItem(lastRow, end) == nullptr) {
    // A last row beyond the row count is cut to the last block. A row within the count that no
    // block holds is refused instead.
    if (lastRow < m_list.GetiItemCount()) return -1;
    end = n - 1;
  }
  while (start > 0 && IsPassable(m_list.GetBlockNmemonicDataFromIndex(start - 1))) --start;
  while (end + 1 < n && IsPassable(m_list.GetBlockNmemonicDataFromIndex(end + 1))) ++end;

  const auto inRows = [firstRow, lastRow](int r) { return firstRow <= r && r <= lastRow; };
  for (int i = start; i <= end; ++i) {
    Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (IsComment(b)) {
      // The mark is written as 1 or 0 throughout the range, not just set, so that marks left from
      // an earlier call are cleared here.
      b->SetDeleteItem(inRows(b->GetiItemBegin()) ? 1 : 0);
      continue;
    }
    for (int j = 0; j < b->GetDataCount(); ++j) {
      if (Data* x = b->GetAtData(j)) x->SetDeleteItem(inRows(b->GetiItemBegin() + j) ? 1 : 0);
    }
  }

  int p = -1;
  for (int i = start - 1; i >= 0; --i) {
    if (!IsPlainBlock(m_list.GetBlockNmemonicDataFromIndex(i))) {
      p = i;
      break;
    }
  }
  const Block* previous = m_list.GetBlockNmemonicDataFromIndex(p);
  bool joined = false;
  if (previous != nullptr && IsCandidate(previous)) {
    ConditionWalk walk(previous);
    for (int i = start; i <= end && !joined; ++i) {
      const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
      if (IsComment(b)) continue;
      for (int j = 0; j < b->GetDataCount(); ++j) {
        const Data* x = b->GetAtData(j);
        // Marked instructions are passed over, so the walk judges what will remain. If a deleted
        // load leaves an AND at the front, the AND finds no open condition and the previous rung
        // joins.
        if (x == nullptr || x->IsDeleteItem() != 0) continue;
        const ConditionWalk::Result result = walk.Feed(*x);
        if (result == ConditionWalk::kJoin) joined = true;
        if (result != ConditionWalk::kGo) break;
      }
    }
  }
  SetEditRange(joined ? p : start, end);
  StoreEditRangeLinesAndSteps();
  return 0;
}

int CVRKLadderCmtNMManager::GetEditIndexBlockData(CObArray& out) {
  // Both indexes below 0 mean that no range was found, and the user is told. An end of -1 with a
  // valid start is no error: the loop below takes nothing and the count is 0.
  if (m_nEditStartIndex < 0 && m_nEditEndIndex < 0) {
    const CVRKMessageStr messages;
    messages.VRKMessageBox(VRKTovicLadderEditorMessages::kRangeNotFound, VRKMessageMessages::kCaption);
    m_nEditIndexCount = 0;
    return 0;
  }
  int taken = 0;
  int lastTaken = -1;
  for (int i = std::max(m_nEditStartIndex, 0); i <= m_nEditEndIndex; ++i) {
    Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (b == nullptr) break;
    // The blocks also stay in the list; out receives the same pointers, not copies.
    out.Add(b);
    ++taken;
    lastTaken = i;
  }
  m_nEditIndexCount = taken;
  // An end past the list, as the range functions for appended instructions set it, is cut to the
  // last block taken. The lines and steps are then worked out again from the final range.
  if (lastTaken >= 0 && lastTaken < m_nEditEndIndex) m_nEditEndIndex = lastTaken;
  StoreEditRangeLinesAndSteps();
  return 0;
}

// Divides the range at the row. Whole blocks are linked; a block that the row cuts is represented
// by a new part on each side. With rows 10 to 14 and row 12, before gets 10 and 11 and after gets
// 12 to 14. A comment is not cut.
int CVRKLadderCmtNMManager::GetEditIndexBlockData(int row, CVRKEditBlockArray& before, CVRKEditBlockArray& after) {
  const int start = std::max(m_nEditStartIndex, 0);
  const int end = m_nEditEndIndex;
  // A new part of a list block holding the block's instructions on the rows
  // the test picks; the instructions stay the list block's.
  const auto part = [](const Block* b, auto picks) {
    auto piece = NewBlock(b->GetBlockKind());
    piece->SetCreatedPasteProc(1);
    piece->SetBlockStartLineNo(b->GetBlockStartLineNo());
    piece->SetBlockEndLineNo(b->GetBlockEndLineNo());
    for (int j = 0; j < b->GetDataCount(); ++j) {
      if (picks(b->GetiItemBegin() + j)) piece->GetRealNmemonicDataList()->Add(b->GetAtData(j));
    }
    piece->SetiItemCount(piece->GetDataCount());
    return piece;
  };
  for (int i = start; i <= end; ++i) {
    Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (b == nullptr || b->GetiItemBegin() >= row) break;
    if (!IsComment(b) && row < RowEnd(b)) {
      before.AddOwned(part(b, [row](int r) { return r < row; }));
      break;
    }
    before.AddLink(b);
  }
  if (end < 0) return 0;
  for (int i = start; i <= end; ++i) {
    Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (b == nullptr) break;
    if (b->GetiItemBegin() >= row) {
      after.AddLink(b);
    } else if (!IsComment(b) && row < RowEnd(b)) {
      after.AddOwned(part(b, [row](int r) { return r >= row; }));
    }
  }
  return 0;
}

// ---- Filling, copying and cutting ----

int CVRKLadderCmtNMManager::SetItemData(int row, std::unique_ptr<CVRKRealNmemonicData> data,
                                        CVRKEditBlockArray& blocks, int insert) {
  // Ownership of the instruction passes to a block on each path below; null is ignored.
  if (data == nullptr) return 0;
  for (int i = 0; i < blocks.GetSize(); ++i) {
    Block* b = blocks.GetBlock(i);
    if (b == nullptr || b->IsIniItem(row) == 0) continue;
    // A comment block takes no instructions, so the new one gets a rung of its own in front of the
    // comment.
    if (IsComment(b)) {
      auto rung = NewBlock(Block::kKindRung);
      rung->AddNew(0, data.release());
      blocks.InsertOwned(i, std::move(rung));
      return 0;
    }
    const int j = row - b->GetiItemBegin();
    if (insert == 0) b->DeleteItem(row);
    // The position was worked out before the deletion and may now be past the end. Replacing the
    // last of 3 instructions gives j = 2 with 2 left, so it is added at the end, not inserted.
    if (j < b->GetDataCount()) {
      b->GetRealNmemonicDataList()->InsertAt(j, data.release());
    } else {
      b->GetRealNmemonicDataList()->Add(data.release());
    }
    b->SetiItemCount(b->GetDataCount());
    return 0;
  }
  // No block holds the row: the instruction becomes a new rung at the end.
  auto rung = NewBlock(Block::kKindRung);
  rung->AddNew(0, data.release());
  blocks.AddOwned(std::move(rung));
  return 0;
}

int CVRKLadderCmtNMManager::BlockSplite(int row) {
  int index = -1;
  Block* b = m_list.FindBlockByiItem(row, index);
  if (b == nullptr) {
    RebuildDataList();
    return 0;
  }
  b->SetiItemCount(b->GetDataCount());
  // A block with fewer than two instructions, or one that already starts at the row, needs no cut,
  // because a block border is there already.
  if (b->GetDataCount() < 2 || row == b->GetiItemBegin()) return 0;
  auto tail = NewBlock(b->GetBlockKind());
  // The instructions from the row on move into a new block of the same kind, which is put directly
  // behind the old one before the list is rebuilt.
  b->MoveArray(row, tail.get());
  m_list.InsertAt(index + 1, tail.release());
  RebuildDataList();
  return 0;
}

// A reversed range returns 0. A first row that no block holds returns 1 with out unchanged, so 1
// does not mean that something was copied.
int CVRKLadderCmtNMManager::Copy(CVRKEditBlockArray& out, int fromRow, int toRow) {
  if (toRow < fromRow) return 0;
  const int rows = toRow - fromRow + 1;
  int index = -1;
  if (m_list.FindBlockByiItem(fromRow, index) == nullptr) return 1;
  int copied = 0;
  for (int i = index; i < m_list.GetSize() && copied < rows; ++i) {
    const Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (b->GetiItemBegin() > toRow) break;
    // A comment is copied whole and counts as one row of the number wanted.
    if (IsComment(b)) {
      auto comment = std::make_unique<Block>();
      b->CopyTo(comment.get());
      comment->Rebuild();
      out.AddOwned(std::move(comment));
      ++copied;
      continue;
    }
    auto rung = NewBlock(Block::kKindRung);
    for (int j = 0; j < b->GetDataCount() && copied < rows; ++j) {
      const int r = b->GetiItemBegin() + j;
      const Data* x = b->GetAtData(j);
      if (x == nullptr || r < fromRow || r > toRow) continue;
      auto copy = std::make_unique<Data>();
      copy->SetDeleteDiagramEntity(1);
      x->CopyTo(copy.get(), 1);
      rung->GetRealNmemonicDataList()->Add(copy.release());
      ++copied;
    }
    rung->Rebuild();
    out.AddOwned(std::move(rung));
  }
  return 1;
}

void CVRKLadderCmtNMManager::FillNOP(int rows) {
  // Pads the list up to the wanted number of rows and does nothing when there are enough: 40
  // wanted and 37 present add 3 NOPs. They go into a plain block at the end, which is created if
  // the last block is of another kind.
  const int missing = rows - m_list.GetiItemCount();
  if (missing <= 0) return;
  Block* target = m_list.GetBlockNmemonicDataFromIndex(m_list.GetSize() - 1);
  if (!IsPlainBlock(target)) {
    auto plain = NewBlock(Block::kKindPlain);
    target = plain.get();
    m_list.Add(plain.release());
  }
  for (int i = 0; i < missing; ++i) target->AddNew(0, NewNop().release());
}

void CVRKLadderCmtNMManager::OptimizedDeleteNop() {
  std::vector<Block*> kept;
  std::vector<CObject*> old(m_list.begin(), m_list.end());
  // The list gives up its pointers before the loop, since each block is owned by a local pointer
  // during its turn and is deleted there unless it is kept.
  m_list.RemoveAll();
  for (CObject* object : old) {
    std::unique_ptr<Block> b(dynamic_cast<Block*>(object));
    if (b == nullptr) continue;
    if (IsComment(b.get())) {
      kept.push_back(b.release());
      continue;
    }
    if (b->IsAllNOP() != 0) continue;  // deleted with its NOPs
    auto copy = std::make_unique<Block>();
    b->CopyTo(copy.get());
    for (int j = 0; j < b->GetDataCount(); ++j) {
      Data* x = b->GetAtData(j);
      if (x != nullptr && x->IsNop() == 0) {
        // The instruction itself changes blocks. Its old slot has to be cleared in the next step,
        // or it would be deleted together with the old block at the end of this turn.
        copy->GetRealNmemonicDataList()->Add(x);
        b->SetAtData(j, nullptr);  // moved: the old block keeps only its NOPs
      }
    }
    kept.push_back(copy.release());
  }
  for (Block* b : kept) m_list.Add(b);
  RebuildDataList();
}

// ---- Block-list operations ----

void CVRKLadderCmtNMManager::InsertRungs(int index, VRKBlockVector blocks) {
  // The position advances only for blocks really inserted, so null entries leave no gap and the
  // given order is kept. An index at or past the end appends.
  int at = index;
  for (auto& block : blocks) {
    if (block == nullptr) continue;
    if (at >= 0 && at < m_list.GetSize()) {
      m_list.InsertAt(at, block.release());
    } else {
      m_list.Add(block.release());
    }
    ++at;
  }
}

// The removed blocks belong to the returned vector. The call with -1 for both clears the whole
// list instead and hands nothing back. A count that reaches too far is cut: index 8 and count 5 in
// a list of 10 remove 8 and 9.
VRKBlockVector CVRKLadderCmtNMManager::RemoveRungs(int index, int count) {
  VRKBlockVector removed;
  if (index == -1 && count == -1) {
    m_list.ClearAll();
    return removed;
  }
  if (count <= 0 || index < 0 || index >= m_list.GetSize()) return removed;
  const int last = std::min(index + count, m_list.GetSize());
  // The pointers have to be collected before RemoveAt closes the gap and the indexes change.
  for (int i = index; i < last; ++i) removed.emplace_back(m_list.GetBlockNmemonicDataFromIndex(i));
  m_list.RemoveAt(index, last - index);
  return removed;
}

int CVRKLadderCmtNMManager::ReplaceRungs(CVRKBlockNmemonicData* block, VRKBlockVector blocks) {
  const int index = block != nullptr ? m_list.Find(block) : -1;
  // A block that is not in the list is not deleted here; the new blocks go to the front and 0
  // tells the caller so.
  if (index < 0) {
    InsertRungs(0, std::move(blocks));
    return 0;
  }
  m_list.RemoveAt(index);
  delete block;
  InsertRungs(index, std::move(blocks));
  return 1;
}

int CVRKLadderCmtNMManager::ReplaceRungs(std::unique_ptr<CVRKBlockNmemonicData> block, VRKBlockVector blocks) {
  // A block found in the list is the list's after all: it is replaced there.
  if (block != nullptr && m_list.Find(block.get()) >= 0) return ReplaceRungs(block.release(), std::move(blocks));
  // The block is not in the list, so it is destroyed here and the new blocks go to the front. In
  // the other case its ownership was released first, which keeps it from being deleted twice.
  block.reset();
  InsertRungs(0, std::move(blocks));
  return 0;
}

int CVRKLadderCmtNMManager::ReplaceRungs(const CObArray& oldBlocks, VRKBlockVector newBlocks) {
  if (oldBlocks.GetSize() == 0) return 0;
  if (m_list.GetSize() == 0) {
    InsertRungs(0, std::move(newBlocks));
    return 1;
  }
  // Just the first old block is looked up, and as many blocks as the array holds are removed from
  // there. The old blocks therefore have to lie side by side in the list.
  const int index = m_list.Find(oldBlocks.GetAt(0));
  if (index < 0) return 0;
  DeleteBlockRange(index, oldBlocks.GetSize());
  InsertRungs(index, std::move(newBlocks));
  return 1;
}

void CVRKLadderCmtNMManager::InsertBlock(CVRKBlockNmemonicData* before,
                                         std::unique_ptr<CVRKBlockNmemonicData> block) {
  if (block == nullptr) return;
  const int index = before != nullptr ? m_list.Find(before) : -1;
  if (index < 0) {
    m_list.Add(block.release());
  } else {
    m_list.InsertAt(index, block.release());
  }
}

void CVRKLadderCmtNMManager::InsertBlockRange(int index, VRKBlockVector blocks) {
  if (blocks.empty()) return;
  InsertRungs(index, std::move(blocks));
}

void CVRKLadderCmtNMManager::DeleteBlockRange(int index, int count) {
  // This test also keeps an index and count of -1 from reaching RemoveRungs, where the pair clears
  // the whole list.
  if (index < 0) return;
  VRKBlockVector removed = RemoveRungs(index, count);  // deleted on leaving
}

void CVRKLadderCmtNMManager::DeleteBlockArray() { m_list.ClearAll(); }

// Moves the lines of the blocks from index on and returns how many were handled. The ladder lines
// of their instructions are not touched.
int CVRKLadderCmtNMManager::ChangeCalcLineNo(int index, int delta) {
  int changed = 0;
  for (int i = std::max(index, 0); i < m_list.GetSize(); ++i) {
    Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (IsPlainBlock(b)) continue;
    ShiftBlockLines(b, delta);
    ++changed;
  }
  return changed;
}

void CVRKLadderCmtNMManager::ReplaceLines(int row, int unused, int oldEndLine, int newEndLine) {
  int index = -1;
  ReplaceLines(m_list.FindBlockByiItem(row, index), unused, oldEndLine, newEndLine);
}

void CVRKLadderCmtNMManager::ReplaceLines(CVRKBlockNmemonicData* block, int /*unused*/, int oldEndLine,
                                          int newEndLine) {
  const int index = block != nullptr ? m_list.Find(block) : -1;
  if (index < 0) return;
  // The block's own lines stay; what lies behind it follows its new end. An end that moves from 7
  // to 9 shifts the later blocks and their instructions by 2, a smaller end pulls them up.
  const int delta = newEndLine - oldEndLine;
  for (int i = index + 1; i < m_list.GetSize(); ++i) {
    Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    ShiftBlockLines(b, delta);
    if (!IsComment(b)) ShiftInstructionLines(b, delta);
  }
}

void CVRKLadderCmtNMManager::ReleaseLineNoForDelete(int row, CVRKBlockNmemonicData* block, int count) {
  if (block != nullptr) return;
  for (int i = 0; i < m_list.GetSize(); ++i) {
    Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    ShiftBlockLines(b, -count);
    if (b->GetiItemBegin() >= row) ShiftInstructionLines(b, -count);
  }
}

int CVRKLadderCmtNMManager::AddBlockDataAtLineNo(std::unique_ptr<CVRKBlockNmemonicData> block, int line) {
  if (block == nullptr) return 0;
  int index = -1;
  for (int i = 0; i < m_list.GetSize(); ++i) {
    // The new block goes in front of the first one that starts at the line or below. If there is
    // none, it is appended and no line changes.
    if (m_list.GetBlockNmemonicDataFromIndex(i)->GetBlockStartLineNo() >= line) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    m_list.Add(block.release());
    return 1;
  }
  m_list.InsertAt(index, block.release());
  for (int i = index + 1; i < m_list.GetSize(); ++i) {
    Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    // Later blocks move down by exactly one line, whatever the height of the new block, so this
    // fits a block that takes one line.
    ShiftBlockLines(b, 1);
    if (!IsComment(b)) ShiftInstructionLines(b, 1);
  }
  return 1;
}

int CVRKLadderCmtNMManager::AddRungCommentAtLast(std::unique_ptr<CVRKBlockNmemonicData> block) {
  if (block == nullptr) return -1;
  return m_list.Add(block.release());
}

void CVRKLadderCmtNMManager::AddRungCommentBeforeCurrBlock(CVRKBlockNmemonicData* current,
                                                           std::unique_ptr<CVRKBlockNmemonicData> block) {
  if (block == nullptr) return;
  const int index = current != nullptr ? m_list.Find(current) : -1;
  if (index < 0) {
    m_list.Add(block.release());
    return;
  }
  m_list.InsertAt(index, block.release());
  // Index + 1 is where the current block now stands. It moves down with the blocks after it, while
  // the new comment keeps the lines it came with.
  AddRungCommentAfterLineNoRecalc(index + 1, 1);
}

void CVRKLadderCmtNMManager::AddRungCommentByiItem(int row, std::unique_ptr<CVRKBlockNmemonicData> block) {
  int index = -1;
  // A row that no block holds gives null here, and the comment is then appended at the end.
  AddRungCommentBeforeCurrBlock(m_list.FindBlockByiItem(row, index), std::move(block));
}

void CVRKLadderCmtNMManager::AddRungCommentAfterLineNoRecalc(int index, int delta) {
  for (int i = std::max(index, 0); i < m_list.GetSize(); ++i) {
    Block* b = m_list.GetBlockNmemonicDataFromIndex(i);
    if (IsPlainBlock(b)) continue;
    // Has to be read before the shift changes the start line. A rung without a line keeps its
    // instructions' ladder lines as they are.
    const bool placed = b->GetBlockStartLineNo() != -1;
    ShiftBlockLines(b, delta);
    if (IsRung(b) && placed) ShiftInstructionLines(b, delta);
  }
}

int CVRKLadderCmtNMManager::IsInItemEndForRange(int /*fromRow*/, int /*toRow*/) const { return 0; }
