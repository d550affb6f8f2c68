/*
 * Keeps blocks in sequence, numbers them by row and step, and finds them by line, row, step or
 * grid position. Renumber hands out rows and steps in one pass, and the lookups then use what is
 * remembered: whether the lines rise, which neighbours' steps do not follow on, and which rows
 * each block had. These memories are compared with a change counter, an epoch or the blocks
 * themselves before use, and a walk over the list replaces those that no longer hold. Blocks may
 * also share a shift by runs, so that ShiftFrom can move many later blocks with few writes.
 */
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "foundation/device_map/DeleteEachOnce.h"
#include "ladder_editor/mnemonic/NmemonicRecordKinds.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"

using kv::nmemonic_records::IsPlainBlock;

namespace {

using Block = CVRKBlockNmemonicData;

}  // namespace

// A block's changes raise the epochs only while this count is above 0. The block must still be
// alive here, so removal comes before deletion; null is passed over by the cast.
void CVRKBlockNmemonicDataList::Hold(CObject* object, int delta) {
  if (auto* block = dynamic_cast<Block*>(object)) block->m_nListRefs += delta;
}

// The blocks point at shifts owned by m_runs, so they must get their full numbers back before the
// runs are freed.
CVRKBlockNmemonicDataList::~CVRKBlockNmemonicDataList() { DropRuns(); }

int CVRKBlockNmemonicDataList::Add(CVRKBlockNmemonicData* block) {
  if (block == nullptr) return -1;
  // Asked before the change, because raising m_nChanges makes LineOrderKnown answer false.
  const bool ordered = LineOrderKnown();
  const bool known = StepBreaksKnown();
  const int index = CObArray::Add(block);
  Hold(block, 1);
  ++m_nChanges;
  JoinRun(index);
  KeepLineOrder(ordered, index);
  if (known) {
    // An appended block has no follower, so only the pair with the block before it is new.
    CheckPair(index);
    NoteStepBreaks();
  }
  return index;
}

void CVRKBlockNmemonicDataList::InsertAt(int index, CVRKBlockNmemonicData* block) {
  InsertKeepingOrder(index, block, LineOrderKnown());
}

// The caller says whether the order was known, which lets it ask before making changes of its own
// that would void the answer.
void CVRKBlockNmemonicDataList::InsertKeepingOrder(int index, CVRKBlockNmemonicData* block, bool wasOrdered) {
  if (block == nullptr) return;
  const bool known = StepBreaksKnown();
  // In a list of 5 blocks, index -3 becomes 0 and 99 becomes 5.
  const int at = std::clamp(index, 0, GetSize());
  CObArray::InsertAt(at, block);
  Hold(block, 1);
  ++m_nChanges;
  JoinRun(at);
  KeepLineOrder(wasOrdered, at);
  if (known) {
    // The pairs after the new block move up by one.
    for (int& i : m_stepBreaks) {
      // Break i stands for blocks i - 1 and i. After an insertion at 3, the old break 3 is listed
      // as 4 and pair 3 is judged afresh.
      if (i >= at) ++i;
    }
    // The new block splits one pair into two, so both sides are checked.
    CheckPair(at);
    CheckPair(at + 1);
    NoteStepBreaks();
  }
}

void CVRKBlockNmemonicDataList::ReplaceKeepingOrder(int index, CVRKBlockNmemonicData* block, bool wasOrdered) {
  if (index < 0 || index >= GetSize()) return;
  const bool known = StepBreaksKnown();
  // The old block leaves while its entry still stands, so that it keeps no pointer to a run it no
  // longer belongs to. It is not deleted here.
  if (m_bRuns) LeaveRun(GetBlockNmemonicDataFromIndex(index));
  Hold(GetAt(index), -1);
  CObArray::SetAt(index, block);
  Hold(block, 1);
  ++m_nChanges;
  if (block != nullptr) {
    JoinRun(index);
  } else {
    // Runs need a block in every entry, so a null entry ends them.
    DropRuns();
  }
  KeepLineOrder(wasOrdered && block != nullptr, index);
  if (known && block != nullptr) {
    CheckPair(index);
    CheckPair(index + 1);
    NoteStepBreaks();
  }
}

void CVRKBlockNmemonicDataList::SetAt(int index, CObject* object) {
  // The cast is unchecked: the object must be a block or null.
  ReplaceKeepingOrder(index, static_cast<Block*>(object), LineOrderKnown());
}

void CVRKBlockNmemonicDataList::RemoveAt(int index, int count) {
  if (index < 0 || index >= GetSize() || count <= 0) return;
  const bool ordered = LineOrderKnown();
  const bool known = StepBreaksKnown();
  const int last = std::min(GetSize(), index + count);
  for (int i = index; i < last; ++i) {
    // Gives the block its full numbers back, so that it can live on outside the list.
    if (m_bRuns) LeaveRun(GetBlockNmemonicDataFromIndex(i));
    Hold(GetAt(i), -1);
  }
  CObArray::RemoveAt(index, last - index);
  ++m_nChanges;
  // Taking blocks out leaves the others in their order.
  if (ordered) NoteLineOrder(1);
  if (known) {
    const int removed = last - index;
    std::vector<int> kept;
    // Removing 2 blocks at index 3 makes last 5: breaks 3 to 5 involve a removed block and go,
    // break 6 becomes 4, and pair 3, now the old blocks 2 and 5, is checked anew.
    for (const int i : m_stepBreaks) {
      if (i < index) {
        kept.push_back(i);
      } else if (i > last) {
        kept.push_back(i - removed);
      }
    }
    m_stepBreaks = std::move(kept);
    CheckPair(index);
    NoteStepBreaks();
  }
}

void CVRKBlockNmemonicDataList::RemoveAll() {
  // Must run while the entries are still there, since it walks them.
  DropRuns();
  for (CObject* object : *this) Hold(object, -1);
  CObArray::RemoveAll();
  ++m_nChanges;
  // An empty list is in line order and has no pairs that could break.
  NoteLineOrder(1);
  m_stepBreaks.clear();
  NoteStepBreaks();
}

void CVRKBlockNmemonicDataList::SetSize(int size) {
  DropRuns();
  // Blocks cut off are only counted down, not deleted.
  for (int i = std::max(size, 0); i < GetSize(); ++i) Hold(GetAt(i), -1);
  CObArray::SetSize(size);
  // The line order is not noted again, so the next question about it walks the list.
  ++m_nChanges;
  ForgetStepBreaks();
}

// ---- Runs of blocks sharing a shift ----

CVRKBlockNmemonicDataList::Run* CVRKBlockNmemonicDataList::RunOf(const CVRKBlockNmemonicData* block) {
  // The shift of a block in this list's runs is one of its runs.
  return block != nullptr ? static_cast<Run*>(const_cast<CVRKBlockShift*>(block->m_pShift)) : nullptr;
}

bool CVRKBlockNmemonicDataList::EnsureRuns() {
  if (m_bRuns) return true;
  // A refusal is remembered with the change number, so that an unsuitable list is not walked again
  // until it changes.
  if (m_nRunsRefused == m_nChanges) return false;
  // Every entry is tested before any is attached, so a refusal leaves no block pointing at a run.
  for (CObject* object : *this) {
    const Block* block = static_cast<const Block*>(object);
    if (block == nullptr || block->m_pShift != nullptr) {
      m_nRunsRefused = m_nChanges;
      return false;
    }
  }
  m_runs.clear();
  Run* run = nullptr;
  for (CObject* object : *this) {
    if (run == nullptr || run->size == kRunSize) {
      m_runs.push_back(std::make_unique<Run>());
      run = m_runs.back().get();
    }
    // A fresh run shifts nothing: the block's numbers stay as they are.
    static_cast<Block*>(object)->m_pShift = run;
    ++run->size;
  }
  m_bRuns = true;
  return true;
}

// Writes each shift into its blocks before the runs are freed: a start step stored as 5 under
// shift 3 becomes a stored 8. The spoken numbers stay the same, so no epoch is raised.
void CVRKBlockNmemonicDataList::DropRuns() {
  if (!m_bRuns) return;
  for (CObject* object : *this) {
    auto* block = static_cast<Block*>(object);
    if (block != nullptr) block->TakeShift(nullptr);
  }
  m_runs.clear();
  m_bRuns = false;
}

void CVRKBlockNmemonicDataList::JoinRun(int index) {
  if (!m_bRuns) return;
  Block* block = GetBlockNmemonicDataFromIndex(index);
  if (block == nullptr || block->m_pShift != nullptr) {
    // A block of another list's run: its shift stays that list's.
    if (block != nullptr) {
      // DropRuns clears the shift of every block it meets, so the foreign block is kept out of its
      // sight for the moment.
      CObArray::SetAt(index, nullptr);
      DropRuns();
      CObArray::SetAt(index, block);
    }
    // Callers raise m_nChanges before joining, so this refusal holds for the list as it now
    // stands.
    m_nRunsRefused = m_nChanges;
    return;
  }
  // Joining a neighbour's run keeps each run's blocks side by side and the runs in list order,
  // which SplitRun and ShiftFrom rely on.
  Run* run = index > 0 ? RunOf(GetBlockNmemonicDataFromIndex(index - 1))
                       : RunOf(GetBlockNmemonicDataFromIndex(index + 1));
  if (run == nullptr) {
    m_runs.push_back(std::make_unique<Run>());
    run = m_runs.back().get();
  }
  // The block's spoken numbers stay: start step 40 joining a run with shift 10 is stored as 30.
  block->TakeShift(run);
  ++run->size;
  if (run->size > 2 * kRunSize) SplitRun(run);
}

// Call it only while this list has runs; otherwise the shift may belong to another list.
void CVRKBlockNmemonicDataList::LeaveRun(CVRKBlockNmemonicData* block) {
  Run* run = RunOf(block);
  if (run == nullptr) return;
  // Comes before the erase below, which would free the shift the block still points at.
  block->TakeShift(nullptr);
  if (--run->size == 0) {
    m_runs.erase(std::find_if(m_runs.begin(), m_runs.end(),
                              [run](const std::unique_ptr<Run>& r) { return r.get() == run; }));
  }
}

void CVRKBlockNmemonicDataList::SplitRun(Run* run) {
  int first = 0;
  auto it = m_runs.begin();
  // The sizes of the earlier runs add up to the index of this run's first block. With runs of 60
  // and 70 blocks, splitting the second gives first 60 and keep 35, so blocks 95 to 129 move to
  // the new run.
  for (; it != m_runs.end() && it->get() != run; ++it) first += (*it)->size;
  if (it == m_runs.end()) return;
  // The second half goes to a run with the same shift: its blocks' numbers
  // stay as they are.
  auto half = std::make_unique<Run>();
  half->lines = run->lines;
  half->steps = run->steps;
  const int keep = run->size / 2;
  for (int i = first + keep; i < first + run->size; ++i) GetBlockNmemonicDataFromIndex(i)->m_pShift = half.get();
  half->size = run->size - keep;
  run->size = keep;
  // Placed right behind the old run, so that the order of runs still follows the order of blocks.
  m_runs.insert(it + 1, std::move(half));
}

// Moves the block at index and those after it. With runs over blocks 0-9, 10-19 and 20-29, a shift
// from 7 writes blocks 7 to 9 singly and then adds once to each of the two later runs.
void CVRKBlockNmemonicDataList::ShiftFrom(int index, int lines, int steps) {
  if (index < 0 || index >= GetSize() || (lines == 0 && steps == 0)) return;
  // Runs worn down to a few blocks each are made again.
  if (m_bRuns && m_runs.size() > static_cast<std::size_t>(GetSize() / (kRunSize / 4) + 4)) DropRuns();
  Run* run = EnsureRuns() ? RunOf(GetBlockNmemonicDataFromIndex(index)) : nullptr;
  // The blocks of the first run one by one (without runs: every block)...
  int i = index;
  for (; i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    // A run's blocks stand together, so the first block of another run ends the single steps.
    if (RunOf(block) != run) break;
    // Written into the block and not into the run's shift, because blocks of the same run before
    // index must stay where they are.
    block->m_nStartStepNo += steps;
    // Plain blocks keep their lines, just as LineShift gives them no shift.
    if (!IsPlainBlock(block)) {
      block->m_nStartLineNo += lines;
      block->m_nEndLineNo += lines;
    }
  }
  // ... the runs after it at once.
  if (i < GetSize()) {
    auto it = std::find_if(m_runs.begin(), m_runs.end(),
                           [run](const std::unique_ptr<Run>& r) { return r.get() == run; });
    for (++it; it != m_runs.end(); ++it) {
      (*it)->lines += lines;
      (*it)->steps += steps;
    }
  }
  // The lines were written past the setters, so the epoch is raised by hand. Steps raise none:
  // both blocks of each later pair move alike, and only the pair at index can change.
  if (lines != 0) ++Block::s_nLayoutEpoch;
}

// ---- Steps that follow on ----

bool CVRKBlockNmemonicDataList::PairFollowsOn(int i) const {
  // A block at step 10 with 4 steps needs its follower to start at 14. A null on either side
  // counts as a break.
  const Block* before = GetBlockNmemonicDataFromIndex(i - 1);
  const Block* block = GetBlockNmemonicDataFromIndex(i);
  // Steps read from a file may be anything: the sum is taken wide.
  return before != nullptr && block != nullptr &&
         qint64{block->GetBlockStartStepNo()} ==
             qint64{before->GetBlockStartStepNo()} + qint64{before->GetBlockStepCount()};
}

bool CVRKBlockNmemonicDataList::StepBreaksKnown() const {
  // The change counter is not part of this test, so a method that moves entries has to mend
  // m_stepBreaks itself.
  return m_bStepBreaksKnown && m_nStepBreaksEpoch == Block::StepEpoch();
}

void CVRKBlockNmemonicDataList::NoteStepBreaks() {
  // Beyond the limit the whole list is given up, since a shortened one would pass off unlisted
  // breaks as pairs that follow on.
  if (m_stepBreaks.size() > kMaxStepBreaks) {
    ForgetStepBreaks();
    return;
  }
  m_bStepBreaksKnown = true;
  m_nStepBreaksEpoch = Block::StepEpoch();
}

void CVRKBlockNmemonicDataList::ForgetStepBreaks() {
  m_stepBreaks.clear();
  m_bStepBreaksKnown = false;
}

// Keeps m_stepBreaks sorted and without duplicates by inserting at the lower bound. Index 0 and
// GetSize() name no pair and are never listed, so callers may pass index + 1 without a range test.
void CVRKBlockNmemonicDataList::CheckPair(int i) {
  const auto at = std::lower_bound(m_stepBreaks.begin(), m_stepBreaks.end(), i);
  const bool listed = at != m_stepBreaks.end() && *at == i;
  const bool breaks = i >= 1 && i < GetSize() && !PairFollowsOn(i);
  if (breaks && !listed) {
    m_stepBreaks.insert(at, i);
  } else if (!breaks && listed) {
    m_stepBreaks.erase(at);
  }
}

void CVRKBlockNmemonicDataList::CheckPairsUpTo(int to) {
  m_stepBreaks.clear();
  // Goes upwards, so the list comes out sorted as CheckPair needs it.
  for (int i = 1; i <= std::min(to, GetSize() - 1); ++i) {
    if (!PairFollowsOn(i)) m_stepBreaks.push_back(i);
  }
}

// ---- Line order ----

bool CVRKBlockNmemonicDataList::LineOrderKnown() const {
  // State 1 means in order, 2 not in order and 0 unknown. The change counter covers the list's
  // entries and the epoch the blocks' own lines; both must match. False can therefore also mean
  // that nobody has looked yet.
  return m_nLineOrder == 1 && m_nLineOrderChanges == m_nChanges && m_nLineOrderEpoch == Block::LayoutEpoch();
}

void CVRKBlockNmemonicDataList::NoteLineOrder(int state) const {
  m_nLineOrder = state;
  m_nLineOrderChanges = m_nChanges;
  m_nLineOrderEpoch = Block::LayoutEpoch();
}

void CVRKBlockNmemonicDataList::KeepLineOrder(bool wasOrdered, int index) const {
  // A misfit is noted as unknown, not as disorder, because wasOrdered may be false merely for want
  // of knowledge.
  NoteLineOrder(wasOrdered && FitsInLineOrder(index) ? 1 : 0);
}

// Looks only at the nearest neighbours with lines, which is enough if the list was in order
// without this block. Blocks may not share a line: after a block ending at 4 the next may start at
// 5 but not at 4.
bool CVRKBlockNmemonicDataList::FitsInLineOrder(int index) const {
  const Block* block = GetBlockNmemonicDataFromIndex(index);
  if (block == nullptr) return false;
  if (IsPlainBlock(block)) return block->GetBlockStartLineNo() < 0 && block->GetBlockEndLineNo() < 0;
  const int start = block->GetBlockStartLineNo();
  const int end = block->GetBlockEndLineNo();
  if (start < 0 || end < start) return false;
  for (int i = index - 1; i >= 0; --i) {
    const Block* before = GetBlockNmemonicDataFromIndex(i);
    if (before == nullptr) return false;
    if (IsPlainBlock(before)) continue;
    if (before->GetBlockEndLineNo() >= start) return false;
    break;
  }
  for (int i = index + 1; i < GetSize(); ++i) {
    const Block* after = GetBlockNmemonicDataFromIndex(i);
    if (after == nullptr) return false;
    if (IsPlainBlock(after)) continue;
    return end < after->GetBlockStartLineNo();
  }
  return true;
}

bool CVRKBlockNmemonicDataList::IsInLineOrder() const {
  if (m_nLineOrder != 0 && m_nLineOrderChanges == m_nChanges && m_nLineOrderEpoch == Block::LayoutEpoch())
    return m_nLineOrder == 1;
  bool ordered = true;
  // Starting from -1 makes the first block need a line of 0 or more. Blocks at 0-2, 3-3 and 5-8
  // are in order, as gaps are allowed; 0-2 followed by 2-4 is not.
  int previousEnd = -1;
  for (int i = 0; i < GetSize() && ordered; ++i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) {
      ordered = false;
    } else if (IsPlainBlock(block)) {
      ordered = block->GetBlockStartLineNo() < 0 && block->GetBlockEndLineNo() < 0;
    } else {
      const int start = block->GetBlockStartLineNo();
      const int end = block->GetBlockEndLineNo();
      ordered = start > previousEnd && end >= start;
      previousEnd = end;
    }
  }
  NoteLineOrder(ordered ? 1 : 2);
  return ordered;
}

int CVRKBlockNmemonicDataList::SearchEndingFrom(int line) const {
  // The ends of the blocks with lines grow with the index; plain blocks
  // between them are stepped over.
  int lo = 0;
  int hi = GetSize();
  int found = GetSize();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    int j = mid;
    while (j < hi && IsPlainBlock(GetBlockNmemonicDataFromIndex(j))) ++j;
    if (j == hi) {
      // Only plain blocks stand from mid to hi, so nothing there can be the answer.
      hi = mid;
    } else if (GetBlockNmemonicDataFromIndex(j)->GetBlockEndLineNo() >= line) {
      found = j;
      hi = mid;
    } else {
      lo = j + 1;
    }
  }
  return found;
}

int CVRKBlockNmemonicDataList::GetFirstIndexEndingFrom(int line) const {
  // The walk below does not skip plain blocks. In an ordered list their ends are negative, so for
  // a line of 0 or more both ways agree.
  if (line >= 0 && IsInLineOrder()) return SearchEndingFrom(line);
  for (int i = 0; i < GetSize(); ++i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block != nullptr && block->GetBlockEndLineNo() >= line) return i;
  }
  return GetSize();
}

CVRKBlockNmemonicData* CVRKBlockNmemonicDataList::GetBlockNmemonicDataFromIndex(int index) const {
  // Only blocks go into the list (its Add and InsertAt take blocks and hide
  // the array's untyped ones), so the lookups that walk it, by line or step,
  // need no checked cast.
  return static_cast<CVRKBlockNmemonicData*>(GetAt(index));
}

bool CVRKBlockNmemonicDataList::HoldsLine(const CVRKBlockNmemonicData* block, int line) {
  return block != nullptr && !IsPlainBlock(block) && block->GetBlockStartLineNo() <= line &&
         line <= block->GetBlockEndLineNo();
}

// ---- Numbering ----

void CVRKBlockNmemonicDataList::Renumber(bool forLadder) {
  // A rung of three one-step instructions, a comment and another rung begin at rows 0, 3 and 4 and
  // at steps 0, 3 and 3.
  int rows = 0;
  int steps = 0;
  int commentRun = 0;
  bool gaps = false;
  m_rowIndex.assign(static_cast<std::size_t>(GetSize()), RowEntry{nullptr, 0, 0});
  for (int i = 0; i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) {
      gaps = true;
      continue;
    }
    block->SetiItemBegin(rows);
    block->SetBlockStartStepNo(steps);
    if (block->IsRungCommentBlock() != 0) {
      // Two comments in a row get 0 and 1; the next block that is no comment sets the count back.
      block->SetRungCommentIndex(commentRun++);
      block->SetBlockStepCount(0);
    } else {
      if (forLadder) {
        // The ladder variant recounts lines but takes the step counts and offsets as they are.
        block->RebuildForLadder();
      } else {
        block->Rebuild();
      }
      commentRun = 0;
    }
    // GetiItemCount also stores the count in the block, which FindByRowIndex later compares with
    // this entry.
    m_rowIndex[static_cast<std::size_t>(i)] = RowEntry{block, rows, block->GetiItemCount()};
    rows += block->GetiItemCount();
    steps += block->GetBlockStepCount();
  }
  m_niItemCount = rows;
  m_nStepCount = steps;
  // Every block starts where the one before it ends (null entries aside).
  if (gaps) {
    // A null entry breaks the pairs on both its sides, so the pairs have to be judged one by one.
    CheckPairsUpTo(GetSize() - 1);
  } else {
    m_stepBreaks.clear();
  }
  // Must follow the loop: the setters in it raise the step epoch and would void an earlier note.
  NoteStepBreaks();
}

void CVRKBlockNmemonicDataList::RebuildDataList() { Renumber(false); }

void CVRKBlockNmemonicDataList::RebuildDataListForLadder() { Renumber(true); }

// Gives the step just after the last block: start 20 with 5 steps gives 25.
int CVRKBlockNmemonicDataList::GetLastStepNo() const {
  const Block* last = GetBlockNmemonicDataFromIndex(GetSize() - 1);
  if (last == nullptr) return -1;
  return last->GetBlockStartStepNo() + last->GetBlockStepCount();
}

int CVRKBlockNmemonicDataList::BX_GetTotalStepNo(int index) const {
  // The index may equal GetSize(), which gives the end of the whole list; index 0 has nothing
  // before it and gives 0.
  if (index < 1 || index > GetSize()) return 0;
  const Block* before = GetBlockNmemonicDataFromIndex(index - 1);
  if (before == nullptr) return 0;
  return before->GetBlockStartStepNo() + before->GetBlockStepCount();
}

int CVRKBlockNmemonicDataList::BX_GetTotalStepNoFromLineNo(int line) const {
  if (GetSize() == 0) return 0;
  // If no block starts at or after the line, the size stays and the answer is the end of the last
  // block.
  int k = GetSize();
  for (int i = 0; i < GetSize(); ++i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block != nullptr && block->GetBlockStartLineNo() >= line) {
      k = i;
      break;
    }
  }
  return BX_GetTotalStepNo(k);
}

int CVRKBlockNmemonicDataList::GetUndoStepNo(int index, int count, int& first, int& last) const {
  first = -1;
  last = -1;
  if (count <= 0 || index < 0 || index + count > GetSize()) return 0;
  const Block* a = GetBlockNmemonicDataFromIndex(index);
  const Block* b = GetBlockNmemonicDataFromIndex(index + count - 1);
  if (a == nullptr || b == nullptr) return 0;
  first = a->GetBlockStartStepNo();
  // The last step is exclusive: a single block at 10 with 4 steps gives 10 and 14. A comment adds
  // nothing.
  last = b->GetBlockStartStepNo() + (b->IsRungCommentBlock() != 0 ? 0 : b->GetBlockStepCount());
  return 1;
}

// ---- Blocks by line ----

CVRKBlockNmemonicData* CVRKBlockNmemonicDataList::BX_GetBlockNmemonicData(int line, int& index) const {
  index = -1;
  if (IsInLineOrder()) {
    // The first block with lines ending at or after the line holds it or
    // starts after it.
    const int i = SearchEndingFrom(line);
    if (i >= GetSize()) return nullptr;
    Block* block = GetBlockNmemonicDataFromIndex(i);
    index = i;
    return block->GetBlockStartLineNo() <= line ? block : nullptr;
  }
  for (int i = 0; i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || IsPlainBlock(block)) continue;
    if (block->GetBlockStartLineNo() > line) {
      index = i;
      return nullptr;
    }
    if (HoldsLine(block, line)) {
      index = i;
      return block;
    }
  }
  return nullptr;
}

CVRKBlockNmemonicData* CVRKBlockNmemonicDataList::GetBlockNmemonicData(int line) const {
  int index = -1;
  return BX_GetBlockNmemonicData(line, index);
}

// Between two blocks this answers the following one, where BX_GetBlockIndexFromLineNo answers -1.
int CVRKBlockNmemonicDataList::GetBlockIndex(int line) const {
  if (IsInLineOrder()) {
    const int i = SearchEndingFrom(line);
    return i < GetSize() ? i : -1;
  }
  for (int i = 0; i < GetSize(); ++i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || IsPlainBlock(block)) continue;
    if (block->GetBlockStartLineNo() > line || HoldsLine(block, line)) return i;
  }
  return -1;
}

int CVRKBlockNmemonicDataList::GetBlockOverIndex(int line) const {
  for (int i = 0; i < GetSize(); ++i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block != nullptr && block->GetBlockStartLineNo() > line) return i;
  }
  return -1;
}

int CVRKBlockNmemonicDataList::BX_GetBlockIndexFromLineNo(int line) const {
  int index = -1;
  return BX_GetBlockNmemonicData(line, index) != nullptr ? index : -1;
}

CVRKRealNmemonicData* CVRKBlockNmemonicDataList::GetRealNmemonicData(int line, int column) const {
  return GetRealNmemonicData(nullptr, line, column);
}

CVRKRealNmemonicData* CVRKBlockNmemonicDataList::GetRealNmemonicData(CVRKBlockNmemonicData** blockOut, int line,
                                                                     int column) const {
  if (blockOut != nullptr) *blockOut = nullptr;
  // In line order one block at most holds the line.
  const int from = IsInLineOrder() ? SearchEndingFrom(line) : 0;
  for (int i = from; i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || IsPlainBlock(block)) continue;
    // The first block starting after the line ends the search, even if a later block in an
    // unordered list holds the line. MapRealNmemonicDataByPosition copies this rule.
    if (block->GetBlockStartLineNo() > line) break;
    if (!HoldsLine(block, line)) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      CVRKRealNmemonicData* data = block->GetAtData(k);
      if (data == nullptr) continue;
      if (block->GetBlockStartLineNo() + data->GetOffsetLineNo() == line && data->GetColNo() == column) {
        if (blockOut != nullptr) *blockOut = block;
        return data;
      }
    }
  }
  return nullptr;
}

// Builds in one walk the answers that GetRealNmemonicData gives position by position, as a sorted
// vector with one entry per line and column.
CVRKBlockNmemonicDataList::PositionMap CVRKBlockNmemonicDataList::MapRealNmemonicDataByPosition() const {
  PositionMap found;
  std::vector<PositionMap::value_type>& entries = found.entries_;
  std::size_t count = 0;
  for (int i = 0; i < GetSize(); ++i) {
    if (const Block* block = GetBlockNmemonicDataFromIndex(i)) count += static_cast<std::size_t>(block->GetDataCount());
  }
  entries.reserve(count);
  // The lookup for a line walks the blocks in order and stops at the first
  // one starting after the line: a block is reached for a line only when no
  // block before it starts after that line, and the first match wins.
  bool anyBefore = false;
  int latestStartBefore = 0;
  for (int i = 0; i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || IsPlainBlock(block)) continue;
    const int start = block->GetBlockStartLineNo();
    for (int k = 0; k < block->GetDataCount(); ++k) {
      CVRKRealNmemonicData* data = block->GetAtData(k);
      if (data == nullptr) continue;
      // Added in 64 bits, because start plus offset may pass the range of int; such a line is
      // dropped by the next test.
      const qint64 line = static_cast<qint64>(start) + data->GetOffsetLineNo();
      if (line < start || line > std::numeric_limits<int>::max()) continue;
      if (anyBefore && line < latestStartBefore) continue;
      if (!HoldsLine(block, static_cast<int>(line))) continue;
      entries.emplace_back(PositionKey(static_cast<int>(line), data->GetColNo()), data);
    }
    latestStartBefore = anyBefore ? std::max(latestStartBefore, start) : start;
    anyBefore = true;
  }
  // In walking order; the first entry of a position is the one found.
  const auto byKey = [](const PositionMap::value_type& a, const PositionMap::value_type& b) {
    return a.first < b.first;
  };
  if (!std::is_sorted(entries.begin(), entries.end(), byKey)) {
    // The sort must be stable, so that entries of equal position stay in walking order and unique
    // keeps the first.
    std::stable_sort(entries.begin(), entries.end(), byKey);
  }
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const PositionMap::value_type& a, const PositionMap::value_type& b) {
                              return a.first == b.first;
                            }),
                entries.end());
  return found;
}

int CVRKBlockNmemonicDataList::GetStepNo(int line, int column) const {
  Block* block = nullptr;
  const CVRKRealNmemonicData* data = GetRealNmemonicData(&block, line, column);
  if (data == nullptr) return -1;
  // The offset counts from the block's start: start 100 and offset 3 give step 103.
  return block->GetBlockStartStepNo() + data->GetStepAZ();
}

int CVRKBlockNmemonicDataList::GetBlockStepNo(int& step1, int& step2, int line1, int column1, int line2,
                                              int column2) const {
  const int a = GetStepNo(line1, column1);
  const int b = GetStepNo(line2, column2);
  // One miss voids both answers, so a caller never gets half a range.
  if (a < 0 || b < 0) {
    step1 = -1;
    step2 = -1;
    return 0;
  }
  step1 = a;
  step2 = b;
  return 1;
}

void CVRKBlockNmemonicDataList::BX_GetNmemonicArrayStartEndLineNo(const CObArray& instructions, int& first,
                                                                  int& last) const {
  first = -1;
  last = -1;
  for (CObject* object : instructions) {
    const auto* data = dynamic_cast<const CVRKRealNmemonicData*>(object);
    // Instructions without cells have no place on the grid. If none has cells, both results stay
    // -1.
    if (data == nullptr || data->GetSizeOfDiagramEntity() == 0) continue;
    const int line = data->GetLineNo();
    if (first == -1 || line < first) first = line;
    if (last == -1 || line > last) last = line;
  }
}

// ---- Blocks by row ----

int CVRKBlockNmemonicDataList::FindByRowIndex(int row) const {
  // -1 means only that the index cannot tell; FindBlockByiItem then walks the list.
  if (static_cast<int>(m_rowIndex.size()) != GetSize()) return -1;
  // The last entry whose first row is at or before the row (null entries
  // keep first row 0 and are skipped by the check below).
  auto it = std::upper_bound(m_rowIndex.begin(), m_rowIndex.end(), row,
                             [](int r, const RowEntry& e) { return r < e.begin; });
  while (it != m_rowIndex.begin()) {
    --it;
    if (it->block == nullptr) continue;
    const int i = static_cast<int>(it - m_rowIndex.begin());
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    // Trusted only while the block, its rows and its neighbour before are as
    // the renumbering left them.
    if (block != it->block || block->GetiItemBegin() != it->begin || block->GetStoredItemCount() != it->count) {
      return -1;
    }
    if (i > 0) {
      const Block* before = GetBlockNmemonicDataFromIndex(i - 1);
      // If the block before claims the row as well, the walk would meet that one first, so the
      // index gives way to it.
      if (before != nullptr && before->IsIniItem(row) != 0) return -1;
    }
    return block->IsIniItem(row) != 0 ? i : -1;
  }
  return -1;
}

CVRKBlockNmemonicData* CVRKBlockNmemonicDataList::FindBlockByiItem(int row, int& index) const {
  index = -1;
  const int indexed = FindByRowIndex(row);
  if (indexed >= 0) {
    index = indexed;
    return GetBlockNmemonicDataFromIndex(indexed);
  }
  for (int i = 0; i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block != nullptr && block->IsIniItem(row) != 0) {
      index = i;
      return block;
    }
  }
  return nullptr;
}

CVRKBlockNmemonicData* CVRKBlockNmemonicDataList::GetBlockByiItem(int row) const {
  // The total dates from the last renumbering, so rows added since then are not found until the
  // next one.
  if (row >= m_niItemCount) return nullptr;
  int index = -1;
  return FindBlockByiItem(row, index);
}

// ---- Blocks and instructions by step ----

int CVRKBlockNmemonicDataList::GetBlockIndexFromStepNo(int step) const {
  for (int i = 0; i < GetSize(); ++i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    // Relies on start steps that do not fall along the list. Comments and blocks without steps
    // hold no step and are passed over.
    if (block->GetBlockStartStepNo() > step) break;
    if (block->IsInStepNo(step) != 0) return i;
  }
  return -1;
}

CVRKRealNmemonicData* CVRKBlockNmemonicDataList::GetRealNmemonicData(CVRKBlockNmemonicData** blockOut,
                                                                     int step) const {
  Block* reaching = nullptr;
  for (int i = 0; i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    const int start = block->GetBlockStartStepNo();
    if (start > step) break;
    // Here the end is included: a block at 10 with 4 steps is still reached by step 14. If no
    // instruction starts at the step, the first block reached goes to blockOut.
    if (step > start + block->GetBlockStepCount()) continue;
    if (reaching == nullptr) reaching = block;
    if (CVRKRealNmemonicData* data = block->GetItemByStepNo(step)) {
      if (blockOut != nullptr) *blockOut = block;
      return data;
    }
  }
  if (blockOut != nullptr) *blockOut = reaching;
  return nullptr;
}

CVRKRealNmemonicData* CVRKBlockNmemonicDataList::GetRealNmemonicDataFromStepNo(int step, int& index) const {
  // The index is both where the search begins and where the hit was; a miss leaves it unchanged.
  for (int i = std::max(index, 0); i < GetSize(); ++i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    if (CVRKRealNmemonicData* data = block->GetItemByStepNo(step)) {
      index = i;
      return data;
    }
  }
  return nullptr;
}

int CVRKBlockNmemonicDataList::GetNextRungStepNo(int step) const {
  const Block* next = GetBlockNmemonicDataFromIndex(GetBlockIndexFromStepNo(step) + 1);
  return next != nullptr ? next->GetBlockStartStepNo() : -1;
}

// Counts the unbroken run of comments directly above the block that holds the step.
int CVRKBlockNmemonicDataList::GetRungBlockCount(int step) const {
  const int k = GetBlockIndexFromStepNo(step);
  if (k < 0) return 0;
  int count = 0;
  for (int i = k - 1; i >= 0; --i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() == 0) break;
    ++count;
  }
  return count;
}

int CVRKBlockNmemonicDataList::BX_GetStepNoFromEntity(CVRKBlockNmemonicData* block, CDiagramEntity* cell) const {
  if (block == nullptr || cell == nullptr) return 0;
  for (int k = 0; k < block->GetDataCount(); ++k) {
    const CVRKRealNmemonicData* data = block->GetAtData(k);
    if (data != nullptr && data->GetDiagramEntityPtr()->Find(cell) >= 0) return data->GetRealStepNo();
  }
  // A miss answers 0, not -1 as GetStepNo does.
  return 0;
}

// ---- Comments and labels ----

int CVRKBlockNmemonicDataList::GetRungComment(QString& text, int& line, int step, int n) const {
  const int k = GetBlockIndexFromStepNo(step);
  if (k < 0) return 0;
  const int m = GetRungBlockCount(step);
  if (n >= m) {
    text = QStringLiteral("NOTHING");
    return 0;
  }
  // n counts from the topmost comment: for block 7 with 3 comments above it, n 0 is block 4 and n
  // 2 is block 6.
  const Block* block = GetBlockNmemonicDataFromIndex(k - m + n);
  if (n < 0 || block == nullptr || block->IsRungCommentBlock() == 0) return 0;
  block->GetRungComment(text);
  line = block->GetBlockStartLineNo();
  return 1;
}

int CVRKBlockNmemonicDataList::FindLabelName(const QString& name) const {
  for (int i = 0; i < GetSize(); ++i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsCommand() == 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* data = block->GetAtData(k);
      if (data != nullptr && data->IsLabel() != 0 && data->GetLabelName() == name) return 1;
    }
  }
  return 0;
}

int CVRKBlockNmemonicDataList::BX_GetDownloadCodeString(QString& text, CVRKBlockNmemonicData* first,
                                                        CVRKBlockNmemonicData* last) const {
  text.clear();
  bool fromFirst = false;
  for (int i = 0; i < GetSize(); ++i) {
    const Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    if (!fromFirst && block == first) fromFirst = true;
    // If last stands before first, only the text of last is given. If last is not in the list, the
    // text runs from first to the end and the result is 0.
    if (fromFirst || block == last) block->GetDownloadCode(text);
    if (block == last) return 1;
  }
  return 0;
}

// ---- Changes ----

void CVRKBlockNmemonicDataList::UpdateBlockStartStepNo(int index, int step) {
  // The index names the block before the first one renumbered, so -1 starts at the front. Comments
  // are passed over and keep their start step.
  for (int i = std::max(index + 1, 0); i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    block->SetBlockStartStepNo(step);
    step += block->GetBlockStepCount();
  }
}

void CVRKBlockNmemonicDataList::UpdateStartLineNo(int index, int count, int mode) {
  const int delta = mode == 1 ? count : -count;
  for (int i = std::max(index, 0); i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    block->SetBlockStartLineNo(block->GetBlockStartLineNo() + delta);
    block->SetBlockEndLineNo(block->GetBlockEndLineNo() + delta);
  }
}

int CVRKBlockNmemonicDataList::DeleteBlock(int index) {
  Block* block = GetBlockNmemonicDataFromIndex(index);
  if (block == nullptr) return 0;
  // Read before the block goes, because its followers take over from this step: after deleting a
  // block at 10, the next rung starts at 10.
  const int start = block->GetBlockStartStepNo();
  // Comes before the delete, since RemoveAt still writes to the block.
  RemoveAt(index);
  delete block;
  if (index < GetSize()) UpdateBlockStartStepNo(index - 1, start);
  return 1;
}

int CVRKBlockNmemonicDataList::DeleteBlock(int line, int mode, int withLines) {
  if (line < 0) return -1;  // not a grid line: plain blocks carry -1
  for (int i = 0; i < GetSize(); ++i) {
    Block* block = GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    if (block->GetBlockEndLineNo() < block->GetBlockStartLineNo()) {
      // The end is corrected in the block itself and stays so even when nothing gets deleted.
      block->SetBlockEndLineNo(block->GetBlockStartLineNo());
    }
    // Mode 1 compares the start line, other modes the end line, and only an exact match deletes.
    // Passing the line ends the search with -1.
    const int at = mode == 1 ? block->GetBlockStartLineNo() : block->GetBlockEndLineNo();
    if (at > line) return -1;
    if (at != line) continue;
    const int start = block->GetBlockStartStepNo();
    RemoveAt(i);
    delete block;
    UpdateBlockStartStepNo(i - 1, start);
    // The deleted block is already out, so i is now its follower, and the blocks from there on
    // move up by one line.
    if (withLines == 1) UpdateStartLineNo(i, 1, 0);
    return i;
  }
  return -1;
}

// Deletes the blocks themselves, whereas RemoveAll only lets go of them.
void CVRKBlockNmemonicDataList::ClearAll() { kv::DeleteEachOnce(*this); }
