/*
 * Answers questions about a ladder program's instruction list, asked by step, by grid line or by
 * row, either by passing them to m_list or by scanning its blocks. Scans treat rung comment
 * blocks, plain blocks and the rest differently, so the kind tests at the top of each loop decide
 * what a result can contain. The grid, catalogue, rung bounds and debug cursor are plain pointers,
 * and several methods give a reduced answer while one is null. Walking the instructions keeps its
 * place in the object: GetFirstRealNmemonicData sets it, GetNextRealNmemonicData moves it, and
 * GetRangeNmemonicData uses the same place.
 */
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"

#include <algorithm>
#include <memory>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKCommentData.h"
#include "platform/message_traits.h"

namespace {

using Block = CVRKBlockNmemonicData;

// One factory serves every manager. It is held as a plain pointer, so it has to stay alive for as
// long as it is set; while it is null no list window is made.
VRKNmemonicListDialogFactory* g_listDialogFactory = nullptr;

// A UW/UB device stands for its linked real device, when it has one.
const CVRKDeviceEntity* RealDevice(const CVRKDeviceEntity* device) {
  // One link is followed, not a chain. Null comes back as null, so callers can test the result
  // alone.
  if (device != nullptr && device->IsUWUBDeviceEntity() != 0 && device->GetLinkDeviceEntity() != nullptr) {
    return device->GetLinkDeviceEntity();
  }
  return device;
}

}  // namespace

void SetNmemonicListDialogFactory(VRKNmemonicListDialogFactory* factory) { g_listDialogFactory = factory; }

CVRKLadderCmtNMManager::CVRKLadderCmtNMManager() = default;

CVRKLadderCmtNMManager::~CVRKLadderCmtNMManager() {
  // The window was created with a pointer to this manager, so it goes while the list still has its
  // blocks.
  m_pListDialog.reset();
  m_list.ClearAll();
}

// ---- Links ----

void CVRKLadderCmtNMManager::SetVRKLadderCmtManager(CVRKLadderCmtManager* grid) {
  m_pGrid = grid;
  // The list keeps the grid pointer as well; a new grid has to come in through here or the two
  // would differ.
  m_list.SetCmtManager(grid);
}

void CVRKLadderCmtNMManager::SetDiagramEntityContainer(CDiagramEntityContainer* container) {
  m_pContainer = container;
}

void CVRKLadderCmtNMManager::SetAppCommand(CVRKAppCommand* catalogue) { m_pAppCommand = catalogue; }

void CVRKLadderCmtNMManager::SetDeviceContainer(CVRKDeviceContainer* deviceMap) { m_pDeviceMap = deviceMap; }

void CVRKLadderCmtNMManager::SetCommManager(CVRKCommManager* comm) { m_pComm = comm; }

void CVRKLadderCmtNMManager::SaveFirstCmtIndex(int line, int column, int blockFirstLine, int blockLastLine) {
  m_nCmtLine = line;
  m_nCmtColumn = column;
  m_nCmtBlockFirstLine = blockFirstLine;
  m_nCmtBlockLastLine = blockLastLine;
}

void CVRKLadderCmtNMManager::GetFirstCmtIndex(int& line, int& column, int& blockFirstLine,
                                              int& blockLastLine) const {
  line = m_nCmtLine;
  column = m_nCmtColumn;
  blockFirstLine = m_nCmtBlockFirstLine;
  blockLastLine = m_nCmtBlockLastLine;
}

// ---- Ladder edits ----

int CVRKLadderCmtNMManager::DelBlockNmemonic(int line) {
  // The list's own result is dropped: the 1 does not tell whether a block was deleted. DeleteBlock
  // passes that result on.
  m_list.DeleteBlock(line, 1, 1);
  return 1;
}

int CVRKLadderCmtNMManager::DeleteBlock(int line, int mode, int withLines) {
  return m_list.DeleteBlock(line, mode, withLines);
}

// ---- Steps ----

int CVRKLadderCmtNMManager::GetRangeNmemonicData(QStringList& out, int asCodes, int fromStep, int toStep) {
  // A toStep of -1 means up to the last step. If that is -1 as well there is nothing to list, and
  // 0 is returned with out untouched.
  if (toStep == -1) toStep = GetLastStepNo();
  if (toStep == -1) return 0;
  // A fromStep of -1 starts at step 0. When no instruction is found at the starting step, the loop
  // does not run and the result is still 1, with nothing appended.
  CVRKRealNmemonicData* data = GetFirstRealNmemonicData(fromStep == -1 ? 0 : fromStep);
  while (data != nullptr) {
    const QString text = data->GetNMemonicName();
    if (asCodes == 0) {
      out.append(text);
    } else {
      // Without a catalogue an empty string goes in, so out still gets one entry for each
      // instruction visited.
      out.append(m_pAppCommand != nullptr ? m_pAppCommand->GetNmemonicCode(text) : QString());
    }
    // Tested after the append, so an instruction that starts at toStep is itself included.
    if (data->GetRealStepNo() >= toStep) break;
    // On to the step after the instruction; a walk inside it meets no start.
    const int next = data->GetRealNextStepNo();
    // A next step that does not lie beyond the current one would find the same instruction again
    // and never end the loop.
    if (next <= m_nWalkStep) break;
    // GetNextRealNmemonicData adds one before it looks. For an instruction at step 4 whose next
    // step is 7, the walk is put at 6 and the lookup happens at 7.
    m_nWalkStep = next - 1;
    data = GetNextRealNmemonicData();
  }
  return 1;
}

int CVRKLadderCmtNMManager::GetBlockStepNo(int& step1, int& step2, int line1, int column1, int line2,
                                           int column2) {
  return m_list.GetBlockStepNo(step1, step2, line1, column1, line2, column2);
}

int CVRKLadderCmtNMManager::GetStepNo(int line, int column) { return m_list.GetStepNo(line, column); }

int CVRKLadderCmtNMManager::GetNextRungStepNo(int step) { return m_list.GetNextRungStepNo(step); }

int CVRKLadderCmtNMManager::GetRungBlockCount(int step) { return m_list.GetRungBlockCount(step); }

// Finds which comment of a rung stands at the given line. The cell leads to its instruction, the
// instruction's step to the rung's block, and from there the blocks above are compared by start
// line. On a return of 0, step and seq are left as they were.
int CVRKLadderCmtNMManager::GetRungCommentSeqNo(int& step, int& seq, int line, int column) {
  Block* block = nullptr;
  const CVRKRealNmemonicData* data = m_list.GetRealNmemonicData(&block, line, column);
  if (data == nullptr) return 0;
  const int s = data->GetRealStepNo();
  const int m = m_list.GetRungBlockCount(s);
  const int k = m_list.GetBlockIndexFromStepNo(s);
  for (int i = 0; i < m; ++i) {
    // Goes upwards from the block just above the rung, while seq counts from the top. With m = 3,
    // the nearest block (i = 0) has seq 2 and the farthest (i = 2) has seq 0.
    const Block* comment = m_list.GetBlockNmemonicDataFromIndex(k - 1 - i);
    if (comment != nullptr && comment->GetBlockStartLineNo() == line) {
      step = s;
      seq = m - i - 1;
      return 1;
    }
  }
  return 0;
}

// Kind 0 reads the rung comment number n of the step; kind 1 reads the line comment of the
// instruction at the step and ignores n. Any other kind, or a step without an instruction, returns
// 0 and leaves text alone.
int CVRKLadderCmtNMManager::GetComment(QString& text, int step, int n, int kind) {
  if (kind == 0) return GetRungComment(text, step, n);
  if (kind != 1) return 0;
  const CVRKRealNmemonicData* data = m_list.GetRealNmemonicData(nullptr, step);
  if (data == nullptr) return 0;
  text = data->GetLineComment();
  return 1;
}

int CVRKLadderCmtNMManager::GetRungComment(QString& text, int step, int n) {
  // The list also reports a line, which callers of this method do not get.
  int line = -1;
  return m_list.GetRungComment(text, line, step, n);
}

int CVRKLadderCmtNMManager::GetStartStepLineNoByStepNo(int step, int& startStep, int& startLine) {
  // A step past the end is answered as if the last step had been asked for.
  step = std::min(step, GetLastStepNo());
  for (int i = 0; i < m_list.GetSize(); ++i) {
    const Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    // Rung comment blocks carry a start step too, so they are passed over to make the answer come
    // from a block with instructions.
    if (block == nullptr || block->IsRungCommentBlock() != 0 || block->IsInStepNo(step) == 0) continue;
    startStep = block->GetBlockStartStepNo();
    startLine = block->GetBlockStartLineNo();
    return startStep;
  }
  return -1;
}

int CVRKLadderCmtNMManager::GetEndStepLineNoByStepNo(int step, int& endStep, int& endLine) {
  step = std::min(step, GetLastStepNo());
  for (int i = 0; i < m_list.GetSize(); ++i) {
    const Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0 || block->IsInStepNo(step) == 0) continue;
    // The end step is the one just after the block: a block starting at step 10 with 4 steps gives
    // 14. The end line, in contrast, is the block's own last line.
    endStep = block->GetBlockStartStepNo() + block->GetBlockStepCount();
    endLine = block->GetBlockEndLineNo();
    return endStep;
  }
  return -1;
}

// ---- Instructions and blocks ----

CVRKRealNmemonicData* CVRKLadderCmtNMManager::WalkFind() {
  // A negative index means that the walk's first step belonged to no block; each further call then
  // gives null until a new walk is started.
  if (m_nWalkIndex < 0) return nullptr;
  return m_list.GetRealNmemonicDataFromStepNo(m_nWalkStep, m_nWalkIndex);
}

// Starts a walk and discards the place of any walk in progress, so two walks on one manager cannot
// be interleaved.
CVRKRealNmemonicData* CVRKLadderCmtNMManager::GetFirstRealNmemonicData(int step) {
  m_nWalkStep = step;
  m_nWalkIndex = m_list.GetBlockIndexFromStepNo(step);
  return WalkFind();
}

// Moves on by one step, not by one instruction. Null can therefore mean a step inside a longer
// instruction and not only the end of the program.
CVRKRealNmemonicData* CVRKLadderCmtNMManager::GetNextRealNmemonicData() {
  ++m_nWalkStep;
  return WalkFind();
}

CVRKRealNmemonicData* CVRKLadderCmtNMManager::GetRealNmemonicData(int line, int column) {
  return m_list.GetRealNmemonicData(line, column);
}

CVRKRealNmemonicData* CVRKLadderCmtNMManager::GetRealNmemonicData(CVRKBlockNmemonicData** block, int line,
                                                                  int column) {
  return m_list.GetRealNmemonicData(block, line, column);
}

CVRKRealNmemonicData* CVRKLadderCmtNMManager::GetRealNmemonicData(CVRKBlockNmemonicData** block, int step) {
  return m_list.GetRealNmemonicData(block, step);
}

CVRKBlockNmemonicData* CVRKLadderCmtNMManager::GetBlockNmemonicData(int line) {
  return m_list.GetBlockNmemonicData(line);
}

CVRKBlockNmemonicData* CVRKLadderCmtNMManager::GetBlockNmemonicDataFromIndex(int index) {
  return m_list.GetBlockNmemonicDataFromIndex(index);
}

CVRKBlockNmemonicData* CVRKLadderCmtNMManager::GetBlockDataByLineNo(int line) {
  for (int i = 0; i < m_list.GetSize(); ++i) {
    Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    // Plain blocks take up no lines, so their line numbers must not be matched.
    if (block == nullptr || block->GetBlockKind() == Block::kKindPlain) continue;
    if (block->GetBlockStartLineNo() <= line && line <= block->GetBlockEndLineNo()) return block;
  }
  return nullptr;
}

// Adds at most one block to out without emptying it first. When no block is found, index keeps the
// caller's value, so set it beforehand or check the size of out.
void CVRKLadderCmtNMManager::GetBlockDataInLineNo(int line, CObArray& out, int& index) {
  int found = -1;
  if (Block* block = m_list.BX_GetBlockNmemonicData(line, found)) {
    out.Add(block);
    index = found;
  }
}

int CVRKLadderCmtNMManager::GetBlockLineCount(int line, int& count) {
  const Block* block = m_list.GetBlockNmemonicData(line);
  if (block == nullptr) return 0;
  count = block->GetBlockEndLineNo() - block->GetBlockStartLineNo() + 1;
  return 1;
}

int CVRKLadderCmtNMManager::GetStepNoByLineNo(int line) {
  const Block* block = m_list.GetBlockNmemonicData(line);
  return block != nullptr ? block->GetBlockStartStepNo() : -1;
}

int CVRKLadderCmtNMManager::GetIndexNoByBlockData(CVRKBlockNmemonicData* block) const {
  return block != nullptr ? m_list.Find(block) : -1;
}

// Counts back from the end, starting at 0 and leaving out plain blocks: n = 0 is the last such
// block, n = 1 the one before it. With too few blocks the result is null and index is -1.
CVRKBlockNmemonicData* CVRKLadderCmtNMManager::GetLastRungNotNOP(int n, int& index) {
  int seen = 0;
  for (int i = m_list.GetSize() - 1; i >= 0; --i) {
    Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->GetBlockKind() == Block::kKindPlain) continue;
    if (seen++ == n) {
      index = i;
      return block;
    }
  }
  index = -1;
  return nullptr;
}

// ---- Rows ----

CVRKBlockNmemonicData* CVRKLadderCmtNMManager::GetRungByiItem(int row) {
  int index = -1;
  return m_list.FindBlockByiItem(row, index);
}

int CVRKLadderCmtNMManager::GetBlockIndexByiItem(int row) {
  int index = -1;
  // For a row in no block the list size is returned, one past the last index. Callers must not
  // take the result for a valid index without a check.
  return m_list.FindBlockByiItem(row, index) != nullptr ? index : m_list.GetSize();
}

CVRKRealNmemonicData* CVRKLadderCmtNMManager::GetAtiItem(int row) {
  const Block* block = GetRungByiItem(row);
  return block != nullptr ? block->GetiItem(row) : nullptr;
}

int CVRKLadderCmtNMManager::GetStepNoByiItem(int row) {
  const Block* block = GetRungByiItem(row);
  // Rows of a rung comment block stand for text, not for an instruction, so they have no step.
  if (block == nullptr || block->IsRungCommentBlock() != 0) return -1;
  const CVRKRealNmemonicData* data = block->GetiItem(row);
  return data != nullptr ? data->GetRealStepNo() : -1;
}

CVRKBlockNmemonicData* CVRKLadderCmtNMManager::GetPrevRung(int row) {
  if (m_list.GetSize() == 0) return nullptr;
  int index = -1;
  // A row that lies in no block, such as one below the last, is taken to follow the whole list,
  // which makes the last block the previous one.
  if (m_list.FindBlockByiItem(row, index) == nullptr)
    return m_list.GetBlockNmemonicDataFromIndex(m_list.GetSize() - 1);
  return m_list.GetBlockNmemonicDataFromIndex(index - 1);
}

// Collects up to n blocks that end with the row's own block, which is included, and returns how
// many there are. A row in block 5 with n = 3 gives blocks 3, 4 and 5.
int CVRKLadderCmtNMManager::GetPrevNotRung(int row, int n, CObArray& out) {
  out.RemoveAll();
  int index = -1;
  if (m_list.FindBlockByiItem(row, index) == nullptr) {
    const Block* last = m_list.GetBlockNmemonicDataFromIndex(m_list.GetSize() - 1);
    // Only a row below the last block may count from the end; for any other row without a block
    // out stays empty.
    if (last == nullptr || row <= last->GetiItemEnd()) return 0;
    index = m_list.GetSize() - 1;
  }
  for (int i = index; i >= 0 && out.GetSize() < n; --i) {
    // The scan runs backwards, so each block goes in at the front to leave out in list order.
    if (Block* block = m_list.GetBlockNmemonicDataFromIndex(i)) out.InsertAt(0, block);
  }
  return out.GetSize();
}

// Gives the row of the instruction that starts at the step, or -1 when none does, as for a step in
// the middle of a longer instruction. With select set, it also moves the debug cursor as it goes.
int CVRKLadderCmtNMManager::GetIndexByStepNo(int step, int select) {
  for (int i = 0; i < m_list.GetSize(); ++i) {
    Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0 || block->IsInStepNo(step) == 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      CVRKRealNmemonicData* data = block->GetAtData(k);
      if (data == nullptr) continue;
      const bool found = data->GetRealStepNo() == step;
      if (select != 0 && m_pDebugCursor != nullptr && data->GetAtDiagramEntity(0) != nullptr) {
        // The mark is taken off the old cell before the new one gets it. The order matters when
        // both are the same cell: the other way round it would end up unmarked.
        if (CDiagramEntity* old = m_pDebugCursor->GetDebugCursorEntity()) old->SetCurBreak(0);
        CDiagramEntity* first = data->GetAtDiagramEntity(0);
        first->SetCurBreak(1);
        m_pDebugCursor->SetDebugCursorEntity(first);
      }
      // Each instruction takes one row, empty slots included: in a block whose rows begin at 20,
      // the instruction with k = 2 is on row 22.
      if (found) return block->GetiItemBegin() + k;
    }
  }
  return -1;
}

// ---- Comment refreshes and the real-time window ----

void CVRKLadderCmtNMManager::RefreshLineComment(const QString& /*text*/, int /*n*/) {}

void CVRKLadderCmtNMManager::RefreshRungComment(const QString& /*text*/, int /*n*/) {}

void CVRKLadderCmtNMManager::DisplayRealNmemonicWindow() {}

int CVRKLadderCmtNMManager::BX_GetStepNoFromEntity(CVRKBlockNmemonicData* block, CDiagramEntity* cell) {
  return m_list.BX_GetStepNoFromEntity(block, cell);
}

int CVRKLadderCmtNMManager::BX_GetTotalStepNoFromLineNo(int line) {
  return m_list.BX_GetTotalStepNoFromLineNo(line);
}

int CVRKLadderCmtNMManager::BX_GetDownloadCodeString(QString& text, CVRKBlockNmemonicData* first,
                                                     CVRKBlockNmemonicData* last) {
  return m_list.BX_GetDownloadCodeString(text, first, last);
}

// ---- Comments ----

int CVRKLadderCmtNMManager::GetRungCommentData(int fromStep, int toStep, CVRKRungCommentDataList& out) {
  for (int i = 0; i < m_list.GetSize(); ++i) {
    const Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() == 0) continue;
    const int step = block->GetBlockStartStepNo();
    // Both ends of the step range are included.
    if (step < fromStep || step > toStep) continue;
    auto record = std::make_unique<CVRKRungCommentData>();
    record->SetStepNo(step);
    record->SetSeqNo(block->GetRungCommentIndex());
    record->SetLineNo(block->GetBlockStartLineNo());
    record->SetRungComment(block->GetRungComment());
    // The list gets the bare pointer; nothing in this method deletes the record afterwards.
    out.Add(record.release());
  }
  // This is the size of the whole list, so records that were in out before the call are counted.
  // GetLineCommentData returns only the number it added.
  return out.GetSize();
}

int CVRKLadderCmtNMManager::GetLineCommentData(int fromStep, int toStep, CVRKLineCommentDataList& out) {
  // One walk over the instructions in program order instead of a lookup per
  // step: each step in the range is decided by the first instruction found at
  // it, and a later instruction at a step already decided is passed over.
  int appended = 0;
  // Needed because lastStep starts at 0: without the flag, an instruction at step 0 would count as
  // already decided.
  bool decided = false;
  int lastStep = 0;
  for (int i = 0; i < m_list.GetSize(); ++i) {
    const Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* data = block->GetAtData(k);
      if (data == nullptr) continue;
      const int step = data->GetRealStepNo();
      if (step < fromStep || step > toStep || (decided && step <= lastStep)) continue;
      // Set before the comment is looked at, so an instruction without one still settles its step
      // and a later one at the same step cannot supply the text.
      decided = true;
      lastStep = step;
      const CDiagramEntity* first = data->GetAtDiagramEntity(0);
      if (first == nullptr) continue;
      const QString text = first->GetLineComment();
      if (text.isEmpty()) continue;
      auto record = std::make_unique<CVRKLineCommentData>();
      record->SetStepNo(step);
      record->SetLineComment(text);
      out.Add(record.release());
      ++appended;
    }
  }
  return appended;
}

// ---- Block arrays ----

int CVRKLadderCmtNMManager::GetBlockArray(CObArray& out, int lineA, int lineB) {
  // Collects the blocks between two lines given in either order. With rung bounds set, the range
  // first grows to the start of the upper line's block and the end of the lower line's block;
  // without them the lines are used as they are.
  out.RemoveAll();
  const int low = std::min(lineA, lineB);
  const int high = std::max(lineA, lineB);
  const int lo = m_pRungBounds != nullptr ? m_pRungBounds->GetStartBlockLineNo(low) : low;
  const int hi = m_pRungBounds != nullptr ? m_pRungBounds->GetEndBlockLineNo(high) : high;
  // An empty range is not a failure: out is empty and the result is 1.
  if (hi < lo) return 1;
  int line = lo;
  while (line <= hi) {
    int index = -1;
    Block* block = m_list.BX_GetBlockNmemonicData(line, index);
    if (block == nullptr) {
      ++line;
      continue;
    }
    // A block that has steps but is not OK ends the collection with 0. Blocks found before it
    // remain in out, so callers have to look at the result before using them. A block without
    // steps passes whatever its state.
    if (block->IsRungOK() == 0 && block->GetBlockStepCount() > 0) return 0;
    out.Add(block);
    const Block* next = m_list.GetBlockNmemonicDataFromIndex(index + 1);
    if (next == nullptr) break;
    // A following plain block has no lines: go on below this block.
    line = std::max(next->GetBlockStartLineNo(), block->GetBlockEndLineNo() + 1);
  }
  return 1;
}

int CVRKLadderCmtNMManager::GetBlockArrayWithIndex(CObArray& out, int firstLine, int lastLine) {
  int first = -1;
  for (int i = m_list.GetFirstIndexEndingFrom(firstLine); i < m_list.GetSize(); ++i) {
    Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    if (first < 0) {
      if (block->GetBlockEndLineNo() < firstLine) continue;
      first = i;
    }
    // Stopping here relies on the blocks standing in line order.
    if (block->GetBlockStartLineNo() > lastLine) break;
    out.Add(block);
  }
  return first < 0 ? m_list.GetSize() : first;
}

int CVRKLadderCmtNMManager::GetBlockArrayIsInLineNo(CObArray& out, int firstLine, int lastLine) {
  return GetBlockArrayWithIndex(out, firstLine, lastLine);
}

int CVRKLadderCmtNMManager::GetBlockArrayFromPrevBlock(CObArray& out, int firstLine, int lastLine) {
  // A separate array, because out may already hold blocks and the size must count this selection
  // alone.
  CObArray selection;
  int first = GetBlockArrayWithIndex(selection, firstLine, lastLine);
  if (selection.GetSize() == 0) return first;
  // Works out the last index from the count, which holds as long as the selected blocks are
  // neighbours in the list.
  const int last = first + selection.GetSize() - 1;
  // Back to the first block before that is not a plain block, and on to the
  // first after that is not one.
  int from = first;
  for (int i = first - 1; i >= 0; --i) {
    // Set before the test, so the block that ends the search is included. If blocks 4 and 5 are
    // selected, 3 is plain and 2 and 6 are not, then blocks 2 to 6 are added. Where only plain
    // blocks precede the selection, the range reaches index 0.
    from = i;
    const Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block != nullptr && block->GetBlockKind() != Block::kKindPlain) break;
  }
  int to = last;
  for (int i = last + 1; i < m_list.GetSize(); ++i) {
    to = i;
    const Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block != nullptr && block->GetBlockKind() != Block::kKindPlain) break;
  }
  for (int i = from; i <= to; ++i) {
    if (Block* block = m_list.GetBlockNmemonicDataFromIndex(i)) out.Add(block);
  }
  return from;
}

int CVRKLadderCmtNMManager::GetBlockArrayAll(CObArray& out) {
  for (CObject* block : m_list) out.Add(block);
  return out.GetSize();
}

// Here n limits the total size of out, not the number added: with 2 blocks already in out and n =
// 5, at most 3 more go in. A negative index starts at 0.
int CVRKLadderCmtNMManager::GetBlockArrayByCount(CObArray& out, int index, int n) {
  for (int i = std::max(index, 0); i < m_list.GetSize() && out.GetSize() < n; ++i) out.Add(m_list.GetAt(i));
  return out.GetSize();
}

// ---- Monitoring and display ----

int CVRKLadderCmtNMManager::GetMonitoringData(int fromRow, int toRow, CObArray* devices, int pointersOnly) {
  // Lists the devices to watch for a range of rows, both ends included. Rows without an
  // instruction are skipped, and a device used by several operands is listed once for each use.
  if (fromRow < 0 || devices == nullptr) return 0;
  for (int row = fromRow; row <= toRow; ++row) {
    const Block* block = GetRungByiItem(row);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    CVRKRealNmemonicData* data = block->GetiItem(row);
    if (data == nullptr) continue;
    for (int k = 0; k < data->GetOperandCount(); ++k) {
      const CVRKUsedDeviceEntity* operand = data->GetUsedDeviceEntity(k);
      if (operand == nullptr) continue;
      if (pointersOnly != 0) {
        // In this mode only operands reached through a pointer or an index register count, and
        // each gives its monitor device in place of its own device and register.
        if (operand->GetPointerDevice() != 0 || operand->GetIndexRegister() != nullptr) {
          if (CVRKDeviceEntity* watched = operand->GetMonitorDeviceEntity()) devices->Add(watched);
        }
        continue;
      }
      if (operand->GetDeviceEntity() != nullptr) devices->Add(operand->GetDeviceEntity());
      if (operand->GetIndexRegister() != nullptr) devices->Add(operand->GetIndexRegister());
    }
  }
  return devices->GetSize();
}

// Follows the same row and operand rules as the overload for devices, but gives word addresses,
// with linked UW/UB devices replaced by their real ones when pointersOnly is 0.
int CVRKLadderCmtNMManager::GetMonitoringData(int fromRow, int toRow, CWordArray* words, int pointersOnly) {
  if (fromRow < 0 || words == nullptr) return 0;
  for (int row = fromRow; row <= toRow; ++row) {
    const Block* block = GetRungByiItem(row);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    CVRKRealNmemonicData* data = block->GetiItem(row);
    if (data == nullptr) continue;
    for (int k = 0; k < data->GetOperandCount(); ++k) {
      const CVRKUsedDeviceEntity* operand = data->GetUsedDeviceEntity(k);
      if (operand == nullptr) continue;
      if (pointersOnly != 0) {
        if (operand->GetPointerDevice() != 0 || operand->GetIndexRegister() != nullptr) {
          if (const CVRKDeviceEntity* watched = operand->GetMonitorDeviceEntity()) {
            // The cast keeps the low 16 bits of the address.
            words->Add(static_cast<quint16>(watched->GetDirectAddr()));
          }
        }
        continue;
      }
      if (const CVRKDeviceEntity* device = RealDevice(operand->GetDeviceEntity())) {
        words->Add(static_cast<quint16>(device->GetDirectAddr()));
        // A double word takes two neighbouring addresses: a device at 100 adds 100 and 101.
        if (operand->IsDoubleWordDeviceEntity() != 0)
          words->Add(static_cast<quint16>(device->GetDirectAddr() + 1));
      }
      if (const CVRKDeviceEntity* index = RealDevice(operand->GetIndexRegister())) {
        words->Add(static_cast<quint16>(index->GetDirectAddr()));
      }
    }
  }
  return words->GetSize();
}

// Rewrites the numeric operands of every instruction to decimal (10) or hexadecimal (16). It
// changes the operand texts stored in the list, so whatever reads them later sees the new form.
// Other modes do nothing.
void CVRKLadderCmtNMManager::SetViewDigitMode(int mode) {
  if (mode != 10 && mode != 16) return;
  const CVRKHexaConv conv;
  for (int i = 0; i < m_list.GetSize(); ++i) {
    const Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int r = 0; r < block->GetDataCount(); ++r) {
      CVRKRealNmemonicData* data = block->GetAtData(r);
      if (data == nullptr) continue;
      for (int k = 0; k < data->GetOperandCount(); ++k) {
        const CVRKUsedDeviceEntity* operand = data->GetUsedDeviceEntity(k);
        // An operand with a device shows the device's name, which must not be converted even if it
        // reads like a number. A missing operand entry is no obstacle: its text is still examined.
        if (operand != nullptr && operand->GetDeviceEntity() != nullptr) continue;
        const QString text = data->GetOpName(k);
        if (conv.IsNumeric(text) == 0) continue;
        // A decimal text is made of hex digits too: only the H prefix marks
        // a text as hexadecimal already.
        const bool isHex = text.startsWith(QLatin1Char('H'), Qt::CaseInsensitive);
        // Text that is already decimal is left alone, so setting the same mode twice does not
        // convert it again.
        if (mode == 10 && conv.Is10Digit(text) == 0) data->SetOpName(k, conv.Get10DigitStr(text));
        if (mode == 16 && !isHex) data->SetOpName(k, conv.Get16DigitStr(text));
      }
    }
  }
}

// ---- List window and conversion log ----

void CVRKLadderCmtNMManager::CreateNmemonicListDialog() {
  // A second call while the window exists does nothing, so there is at most one window for each
  // manager.
  if (m_pListDialog != nullptr || g_listDialogFactory == nullptr) return;
  m_pListDialog = g_listDialogFactory->Create(this);
  if (m_pListDialog != nullptr) m_pListDialog->ResetContent();
}

// Gives up the pointer without deleting the window. Without this the destructor would delete it a
// second time; with the pointer null, CreateNmemonicListDialog can make a new one.
void CVRKLadderCmtNMManager::NmemonicListDialogClose() {
  (void)m_pListDialog.release();  // the closing window deletes itself
}

void CVRKLadderCmtNMManager::AddNemonic(const QString& text) { RealNmemonicDebugDisplay(text, 0); }

// Sends 1 with an empty text, where AddNemonic sends 0 with the line to add; the number is what
// tells the two requests apart.
void CVRKLadderCmtNMManager::ClearList() { RealNmemonicDebugDisplay(QString(), 1); }

void CVRKLadderCmtNMManager::RealNmemonicDebugDisplay(const QString& text, int wParam) {
  // The message carries the address of this local copy, which is gone once the method returns. The
  // receiver has to read or copy the text while the call is running and must not keep the pointer.
  QString line = text;
  kv::sendToMain<kv::wm::UM_CONVERSION_LOG>(wParam, &line);
}
