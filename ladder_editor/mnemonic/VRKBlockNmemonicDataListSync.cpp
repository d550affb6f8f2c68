// The block list's operations that keep it in step with the ladder grid:
// blocks made from converted rungs, deletions by grid line, line shifts
// after inserted and deleted grid lines, and rung-comment blocks.

#include <algorithm>
#include <memory>

#include "ladder_editor/mnemonic/NmemonicRecordKinds.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"

using kv::nmemonic_records::IsPlainBlock;

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;

// Deletes what the array holds and empties it.
void DeleteInstructions(CObArray& instructions) {
  // The array holds bare pointers, so each object is deleted before RemoveAll forgets it. The
  // block builders below use this on the paths where the instructions end up in no block.
  for (CObject* object : instructions) delete object;
  instructions.RemoveAll();
}

}  // namespace

// ---- Blocks made from converted rungs ----

std::unique_ptr<CVRKBlockNmemonicData> CVRKBlockNmemonicDataList::MakeRungBlock(CObArray& instructions,
                                                                                int& stepCount, int startLine) {
  // Takes over the instructions: those of the expected type move into the new block's own list,
  // and the input array ends up empty. Start step, step count and line range are left for the
  // caller to set, as the three callers that add blocks do.
  auto block = std::make_unique<Block>();
  block->SetBlockKind(Block::kKindRung);
  int steps = 0;
  int ok = 1;
  CObjArray* owned = block->GetRealNmemonicDataList();
  for (CObject* object : instructions) {
    auto* data = dynamic_cast<Instr*>(object);
    // Something of another type has no place in the block, and the array is emptied below, so it
    // has to be deleted here or it would leak.
    if (data == nullptr) {
      delete object;
      continue;
    }
    data->SetOffsetLineNo(data->GetLineNo() - startLine);
    // Step position within the block, taken before this instruction's own steps are added. Step
    // counts of 1, 2 and 1 give positions 0, 1 and 3 and a total of 4; a negative count adds
    // nothing.
    data->SetStepAZ(steps);
    data->SetParentBlockData(block.get());
    steps += std::max(data->GetStepCount(), 0);
    if (data->GetRungOK() == 0) ok = 0;
    owned->Add(data);
  }
  instructions.RemoveAll();
  block->SetIsRungOK(ok);
  // The item count is at least 1, even for a rung without instructions.
  block->SetiItemCount(owned->GetSize() > 0 ? owned->GetSize() : 1);
  stepCount = steps;
  return block;
}

// Returns null when there is no grid or no such line, and then leaves the instructions with the
// caller, who must delete them. Otherwise they have been used up, either moved into the block or
// deleted.
std::unique_ptr<CVRKBlockNmemonicData> CVRKBlockNmemonicDataList::BX_CreateBlock(CObArray& instructions,
                                                                                 int& stepCount, int startLine,
                                                                                 int /*endLine*/) const {
  stepCount = 0;
  const CVRKLadderCmtLine* gridLine = m_pGrid != nullptr ? m_pGrid->GetCmtLine(startLine) : nullptr;
  if (gridLine == nullptr) return nullptr;
  const QString comment = gridLine->GetRungComment();
  // A rung comment on the start line decides the block's kind: the block then holds just the
  // comment, takes no steps, and the instructions passed in are dropped.
  if (!comment.isEmpty()) {
    DeleteInstructions(instructions);
    auto block = std::make_unique<Block>();
    block->SetBlockKind(Block::kKindRungComment);
    block->SetRungComment(comment);
    block->SetBlockStepCount(0);
    block->SetIsRungOK(1);
    block->SetiItemCount(1);
    return block;
  }
  return MakeRungBlock(instructions, stepCount, startLine);
}

int CVRKBlockNmemonicDataList::BX_InsertBlock(CObArray& instructions, int index, int startLine, int endLine) {
  // Asked before the list changes, because the answer is about the old order; InsertKeepingOrder
  // gets it together with the new block.
  const bool ordered = LineOrderKnown();
  int steps = 0;
  std::unique_ptr<Block> block = BX_CreateBlock(instructions, steps, startLine, endLine);
  if (block == nullptr) {
    DeleteInstructions(instructions);
    return 0;
  }
  // An index outside the list means append here, unlike InsertBlock, which refuses it.
  const int at = index < 0 || index > GetSize() ? GetSize() : index;
  block->SetBlockStartStepNo(BX_GetTotalStepNo(at));
  block->SetBlockStepCount(steps);
  block->SetBlockStartLineNo(startLine);
  block->SetBlockEndLineNo(endLine);
  InsertKeepingOrder(at, block.release(), ordered);
  // The new block already has its start step from the blocks before it, so renumbering begins with
  // the block after it.
  BX_UpdateBlockStartStepNo(at + 1);
  return 1;
}

int CVRKBlockNmemonicDataList::BX_ChangeEditBlock(CObArray& instructions, int index, int startLine, int endLine) {
  const bool ordered = LineOrderKnown();
  Block* old = GetBlockNmemonicDataFromIndex(index);
  // With no block at the index, or none that can be made, the list stays as it was and the old
  // block lives on. The instructions are deleted in both cases, so a caller may not use them after
  // a 0.
  if (old == nullptr) {
    DeleteInstructions(instructions);
    return 0;
  }
  int steps = 0;
  std::unique_ptr<Block> block = BX_CreateBlock(instructions, steps, startLine, endLine);
  if (block == nullptr) {
    DeleteInstructions(instructions);
    return 0;
  }
  block->SetBlockStartStepNo(BX_GetTotalStepNo(index));
  block->SetBlockStepCount(steps);
  block->SetBlockStartLineNo(startLine);
  block->SetBlockEndLineNo(endLine);
  ReplaceKeepingOrder(index, block.release(), ordered);
  // The old block is freed after its place in the list has been given to the new one, so the list
  // does not point to a freed block in between.
  delete old;
  BX_UpdateBlockStartStepNo(index);
  return 1;
}

int CVRKBlockNmemonicDataList::BX_AppendBlock(CObArray& instructions, int startLine, int endLine) {
  // The new block starts where the last real rung ends, passing over null entries and rung
  // comments. A last rung with start step 10 and 4 steps gives 14; with no rung before it the
  // start is 0.
  int start = 0;
  for (int i = GetSize() - 1; i >= 0; --i) {
    const Block* before = GetBlockNmemonicDataFromIndex(i);
    if (before == nullptr || before->IsRungCommentBlock() != 0) continue;
    start = before->GetBlockStartStepNo() + before->GetBlockStepCount();
    break;
  }
  int steps = 0;
  std::unique_ptr<Block> block = MakeRungBlock(instructions, steps, startLine);
  block->SetBlockStartStepNo(start);
  block->SetBlockStepCount(steps);
  block->SetBlockStartLineNo(startLine);
  block->SetBlockEndLineNo(endLine);
  Add(block.release());
  return 1;
}

int CVRKBlockNmemonicDataList::InsertBlock(CObArray& instructions, int index, int startLine, int endLine) {
  if (index < 0 || index > GetSize()) {
    DeleteInstructions(instructions);
    return 0;
  }
  int start = 0;
  for (int i = index - 1; i >= 0; --i) {
    const Block* before = GetBlockNmemonicDataFromIndex(i);
    if (before == nullptr || before->IsRungCommentBlock() != 0) continue;
    start = before->GetBlockStartStepNo() + before->GetBlockStepCount();
    break;
  }
  int steps = 0;
  std::unique_ptr<Block> block = MakeRungBlock(instructions, steps, startLine);
  block->SetBlockStartStepNo(start);
  block->SetBlockStepCount(steps);
  block->SetBlockStartLineNo(startLine);
  block->SetBlockEndLineNo(endLine);
  InsertAt(index, block.release());
  UpdateBlockStartStepNo(index, start + steps);
  return 1;
}

int CVRKBlockNmemonicDataList::BX_DeleteBlock(int index) {
  Block* block = GetBlockNmemonicDataFromIndex(index);
  if (block == nullptr) return 0;
  // Taken out of the list before it is deleted. Afterwards the index names the block that
  // followed, which is where the steps have to close up.
  RemoveAt(index);
  BX_DeleteBlock(block);
  BX_UpdateBlockStartStepNo(index);
  return 1;
}

// Frees the block without touching the list, so the caller must have removed it first. A null
// block passes through harmlessly: the helper checks for it, and deleting null does nothing.
int CVRKBlockNmemonicDataList::BX_DeleteBlock(CVRKBlockNmemonicData* block) {
  BX_DeleteRealNmemonicData(block);
  delete block;
  return 1;
}

int CVRKBlockNmemonicDataList::BX_DeleteRealNmemonicData(CVRKBlockNmemonicData* block) {
  if (block != nullptr) block->SetSize(0);
  return 1;
}

// ---- Blocks by line ----

int CVRKBlockNmemonicDataList::BX_DeleteBlockFromLineNo(int line) {
  const int index = BX_GetBlockIndexFromLineNo(line);
  return index < 0 ? 0 : BX_DeleteBlock(index);
}

int CVRKBlockNmemonicDataList::BX_DeleteBlockFromLineNo(int fromLine, int toLine) {
  // Removes at most one block per line number and reports 1 even when no line had a block.
  for (int line = fromLine; line <= toLine; ++line) BX_DeleteBlockFromLineNo(line);
  return 1;
}

int CVRKBlockNmemonicDataList::BX_MoveLine(int a, int b) {
  BX_DeleteBlockFromLineNo(std::min(a, b), std::max(a, b));
  return 0;
}

int CVRKBlockNmemonicDataList::BX_EndMoveLineNo(int line, int oldLine) {
  Block* block = GetBlockNmemonicData(oldLine);
  if (block == nullptr) return 0;
  block->SetBlockStartLineNo(line);
  block->SetBlockEndLineNo(line);
  return 1;
}

int CVRKBlockNmemonicDataList::BX_DeleteBlocksKeepingSteps(int firstLine, int lastLine) {
  // Becomes the lowest index at which a block was removed, or stays -1 when none was. The start
  // steps are left stale on purpose of this variant, so the caller needs that index to know where
  // renumbering has to begin.
  int at = -1;
  for (int line = firstLine; line <= lastLine; ++line) {
    int index = -1;
    Block* block = BX_GetBlockNmemonicData(line, index);
    if (block == nullptr) continue;
    RemoveAt(index);
    BX_DeleteBlock(block);
    at = at < 0 ? index : std::min(at, index);
  }
  return at;
}

int CVRKBlockNmemonicDataList::DeleteBlocksInLines(int firstLine, int lastLine, int index, bool keep) {
  if (firstLine > lastLine) return index;
  // In line order the blocks in the lines stand together from the first one
  // that ends in or after them.
  const bool ordered = IsInLineOrder();
  for (int i = GetFirstIndexEndingFrom(firstLine); i < GetSize();) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (ordered && block != nullptr && !IsPlainBlock(block) && block->GetBlockStartLineNo() > lastLine) break;
    const bool inRange = block != nullptr && !IsPlainBlock(block) && block->GetBlockStartLineNo() <= lastLine &&
                         block->GetBlockEndLineNo() >= firstLine;
    if (!inRange || (keep && i == index)) {
      // The index advances just for blocks that stay; after a deletion the next block has slid
      // into the same place.
      ++i;
      continue;
    }
    BX_DeleteBlock(i);
    // Keeps the caller's index on the same block: deleting at 2 turns 5 into 4. With keep set,
    // this is also what lets the test above go on recognising the protected block.
    if (index > i) --index;
  }
  return index;
}

// ---- Line shifts ----

int CVRKBlockNmemonicDataList::ShiftLines(int line, int count, int mode, bool skipPlain) {
  const int delta = mode == 1 ? count : -count;
  const bool ordered = skipPlain && LineOrderKnown();
  for (int i = ordered ? SearchEndingFrom(line) : 0; i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || (skipPlain && IsPlainBlock(block))) continue;
    // Blocks that end above the changed line are untouched. The first one that reaches it is
    // adjusted by itself, and those after it move as a whole.
    if (block->GetBlockEndLineNo() < line) continue;
    const int start = block->GetBlockStartLineNo();
    const int end = block->GetBlockEndLineNo();
    if (line > start) {
      // The change lies inside the block: its instructions below it move.
      for (int k = 0; k < block->GetDataCount(); ++k) {
        Instr* data = block->GetAtData(k);
        if (data != nullptr && start + data->GetOffsetLineNo() >= line) {
          data->SetOffsetLineNo(data->GetOffsetLineNo() + delta);
        }
      }
    }
    const bool startMoves = mode == 1 ? line <= start : line < start;
    block->SetBlockStartLineNo(startMoves ? start + delta : start);
    block->SetBlockEndLineNo(end + delta);
    if (skipPlain) {
      BX_UpdateStartLineNo(i + 1, count, mode);
    } else {
      UpdateStartLineNo(i + 1, count, mode);
    }
    // The blocks after this one moved together: the order holds when this
    // one still fits between its neighbours.
    KeepLineOrder(ordered, i);
    return 1;
  }
  return 0;
}

int CVRKBlockNmemonicDataList::BX_UpdateLineNo(int line, int count, int mode) {
  return ShiftLines(line, count, mode, true);
}

int CVRKBlockNmemonicDataList::UpdateLineNo(int line, int count, int mode) {
  return ShiftLines(line, count, mode, false);
}

void CVRKBlockNmemonicDataList::BX_UpdateStartLineNo(int index, int count, int mode) {
  ShiftFrom(std::max(index, 0), mode == 1 ? count : -count, 0);
}

void CVRKBlockNmemonicDataList::BX_UpdateBlockStartStepNo(int index) {
  const int from = std::max(index, 0);
  // The first block to renumber starts where the nearest non-null block before it ends, or at 0
  // when there is none.
  int step = 0;
  for (int i = from - 1; i >= 0; --i) {
    const Block* before = GetBlockNmemonicDataFromIndex(i);
    if (before == nullptr) continue;
    step = before->GetBlockStartStepNo() + before->GetBlockStepCount();
    break;
  }
  const bool known = StepBreaksKnown();
  // When the blocks after the first one follow on from each other, they
  // move together by what the first one's end moved.
  Block* first = GetBlockNmemonicDataFromIndex(from);
  // The quick way needs known breaks with none beyond from + 1. A break names the later block of a
  // pair that does not follow on, so one at from + 1 is allowed: the shift below closes it.
  if (known && first != nullptr && (m_stepBreaks.empty() || m_stepBreaks.back() <= from + 1) && EnsureRuns()) {
    // The stored number leaves out the shift the block already carries. For a wanted start of 20
    // and a shift of 5, 15 is stored.
    first->m_nStartStepNo = step - first->StepShift();
    if (const Block* next = GetBlockNmemonicDataFromIndex(from + 1)) {
      // If the first block now starts at 20 with 4 steps and the next one still starts at 22, the
      // rest moves by 2.
      ShiftFrom(from + 1, 0, step + first->GetBlockStepCount() - next->GetBlockStartStepNo());
    }
    m_stepBreaks.erase(std::lower_bound(m_stepBreaks.begin(), m_stepBreaks.end(), std::max(from, 1)),
                       m_stepBreaks.end());
  } else {
    bool gaps = from > 0 && GetBlockNmemonicDataFromIndex(from - 1) == nullptr;
    for (int i = from; i < GetSize(); ++i) {
      Block* block = GetBlockNmemonicDataFromIndex(i);
      if (block == nullptr) {
        gaps = true;
        continue;
      }
      block->m_nStartStepNo = step - block->StepShift();
      step += block->GetBlockStepCount();
    }
    // Every pair from the first block on follows on now; the pairs before
    // it are as they were. Without null entries in between, breaks known
    // before stay known (a scan of the list here would make adding blocks
    // one by one grow with the square of the list).
    if (!known || gaps) {
      ForgetStepBreaks();
      return;
    }
    m_stepBreaks.erase(std::lower_bound(m_stepBreaks.begin(), m_stepBreaks.end(), std::max(from, 1)),
                       m_stepBreaks.end());
  }
  NoteStepBreaks();
}

// ---- Rung comments ----

int CVRKBlockNmemonicDataList::InsertRungCommentBlock(const QString& text, int line, int shift) {
  const int k = shift != 0 ? GetBlockIndex(line) : GetBlockOverIndex(line);
  auto block = std::make_unique<Block>();
  block->SetBlockKind(Block::kKindRungComment);
  block->SetRungComment(text);
  block->SetBlockStartStepNo(0);
  block->SetBlockStepCount(0);
  block->SetIsRungOK(1);
  block->SetiItemCount(1);
  // The grid holds the comment at the line itself, with or without shift.
  block->SetBlockStartLineNo(line);
  block->SetBlockEndLineNo(line);
  if (k == -1) {
    block->SetBlockStartStepNo(std::max(GetLastStepNo(), 0));
    Add(block.release());
    return 1;
  }
  const Block* at = GetBlockNmemonicDataFromIndex(k);
  // The block is still owned by the local pointer here, so it is freed on this return.
  if (at == nullptr) return 0;
  // Having no steps, the comment shares the start step of the block it is put before, and no later
  // block needs a new step number.
  block->SetBlockStartStepNo(at->GetBlockStartStepNo());
  InsertAt(k, block.release());
  if (shift != 0) UpdateStartLineNo(k + 1, 1, 1);
  return 1;
}
