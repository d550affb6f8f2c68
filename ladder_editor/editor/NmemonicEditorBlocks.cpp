// Editing blocks of rows in the instruction-list editor: deleting rows,
// copy, cut and paste of instruction blocks and the program-wide commands.
// Each edit rebuilds its range as NmemonicEditorEdit.cpp describes.

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/app_command/VRKAppCommand.h"
#include "ladder_editor/editor/NmemonicEditRange.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKEditBlockArray.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTempRungManager.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace {

const char* const kNmePasteStepLimit =
    "This instruction is unable to execute when you paste it because  the step exceeds %d.";

// Ladder code by which the line join below tells a link cell from an instruction cell.
constexpr int kNmeLinkCode = 32;

// A copy of a block whose instructions own clones of their cells and take
// their operand records from those clones: it stays whole when the program
// it came from changes. END is left out (a program holds one, its own).
std::unique_ptr<NmeBlock> NmeSelfContainedCopy(const NmeBlock* source) {
  auto copy = std::make_unique<NmeBlock>();
  source->CopyTo(copy.get());
  if (source->IsRungCommentBlock() == 0) {
    for (int i = 0; i < source->GetDataCount(); ++i) {
      const NmeData* data = source->GetAtData(i);
      if (data == nullptr || NmeIsEnd(data)) continue;
      auto instruction = std::make_unique<NmeData>();
      data->CopyTo(instruction.get(), 1);
      instruction->SetDeleteDiagramEntity(1);
      CObArray cells;
      // The cell list is copied out first, so that SetDiagramEntity is not handed the
      // instruction's own array while it sets that array anew.
      cells.Copy(*instruction->GetDiagramEntityPtr());
      if (cells.GetSize() > 0) instruction->SetDiagramEntity(cells);
      copy->GetRealNmemonicDataList()->Add(instruction.release());
    }
  }
  copy->Rebuild();
  return copy;
}

}  // namespace

// ---- Deleting rows ----

bool CVRKNmemonicEditor::BuildNmemonicDelete(int /*row*/, CObArray* blocks, int firstBlock, int endBlock,
                                            int blockCount, int startLine, int endLine, int /*oldLineCount*/) {
  // Both steps are read before the rebuild changes the list, because OnlineEdit at the end needs
  // the range as it was before the edit.
  const int fromStep = m_pNMManager->GetEditStartStepNo();
  const int toStep = m_pNMManager->GetEditEndStepNo();
  std::vector<NmeFeed> feed;
  for (int i = 0; blocks != nullptr && i < blocks->GetSize(); ++i) {
    const CVRKBlockNmemonicData* block = NmeBlockAt(blocks, i);
    // A rung comment on a deleted row goes; one the range only passes stays.
    if (block == nullptr || (block->IsRungCommentBlock() != 0 && block->IsDeleteItem() != 0)) continue;
    // NOPs are fed again and keep their rows; only instructions marked as deleted are left out.
    NmeFeedBlock(feed, block, false, true);
  }
  // The ladder's selection may name cells of the lines built again.
  ClearLadderSelectionOfFrame(m_pParentView);
  const NmeBuilt built = NmeRebuildRange(m_pContainer, m_pGrid, m_pNMManager, feed, firstBlock, endBlock, blockCount,
                                         startLine, endLine, startLine >= 0);
  // Leaves before anything is refreshed or marked modified. The caller still has to clear the
  // delete marks and drop its undo record.
  if (built.refused) return false;
  m_arrRebuiltBlocks = built.rungs;
  RefreshLadderLineColNo(0);
  m_pNMManager->RebuildDataList();
  NmeReportUnhandled(built.firstUnhandled);
  RedrawLadderMessage(-1, -1);
  OnlineEdit(fromStep, toStep);
  m_pContainer->SetModified(1);
  return true;
}

// Works in a fixed order: mark the rows, read the edit range the manager found for them, save its
// blocks for undo, then rebuild without the marked rows. If the rebuild is refused, the marks and
// the undo record are taken back, so the list is as before.
void CVRKNmemonicEditor::OnNMEditDelline() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pContainer->IsPossibleEditMode() == 0) return;
  const int begin = std::min(GetBlockBegin(), GetBlockEnd());
  int last = std::max(GetBlockBegin(), GetBlockEnd());
  if (begin < 0) return;
  // END ends the program and stays: the other rows go.
  const int endRow = GetEndRow();
  const bool endKept = endRow >= begin && endRow <= last;
  if (endKept) {
    // The selection may reach below the last row. With END in row 20 as the last of 21 items, a
    // selection of 18 to 25 is cut to 18 to 19, while 20 to 25 holds nothing but END and deletes
    // nothing.
    const int lastInstruction = std::min(last, GetItemCount() - 1);
    if (begin == endRow && lastInstruction == endRow) {
      NmeOutputNumbered(VRKTovicLadderEditorMessages::kEndKept);
      SetCursorAndBlock(begin, 1);
      viewport()->update();
      return;
    }
    if (lastInstruction == endRow) last = endRow - 1;
  }
  if (m_pNMManager->GetDeleteIndexRangeByiItem(begin, last) == -1) {
    SetCursorAndBlock(begin, 1);
    viewport()->update();
    return;
  }
  if (endKept) {
    // When rows follow END, it lies inside the range and was marked with the others. The mark must
    // go before the rebuild, which drops what is marked.
    if (CVRKRealNmemonicData* end = m_pNMManager->GetAtiItem(endRow)) end->SetDeleteItem(0);
  }
  CObArray blocks;
  m_pNMManager->GetEditIndexBlockData(blocks);
  const int first = m_pNMManager->GetStartIndex();
  const int end = m_pNMManager->GetEndIndex();
  const int count = m_pNMManager->GetIndexCount();
  const int startLine = m_pNMManager->GetStartLineNo();
  const int endLine = m_pNMManager->GetEndLineNo();
  // The record is filled while the old blocks are still in the list; after the rebuild they have
  // been replaced.
  m_pContainer->CreateUndo(2, 0, 0, 0);
  m_pContainer->PushUndoNmemonicData(&blocks, first, startLine);
  m_pContainer->SetUndoCursorPos(GetCursorRow());
  if (!BuildNmemonicDelete(begin, &blocks, first, end, count, startLine, endLine, endLine - startLine + 1)) {
    // What is left draws on more lines than the grid has free: the rows
    // stay, unmarked, and nothing is recorded.
    for (int i = 0; i < blocks.GetSize(); ++i) {
      // Block and row marks are both cleared, since the feed of a deletion looks at both. Marks
      // left behind would make the next deletion over these blocks drop the rows too.
      CVRKBlockNmemonicData* block = NmeBlockAt(&blocks, i);
      if (block == nullptr) continue;
      block->SetDeleteItem(0);
      for (int k = 0; k < block->GetDataCount(); ++k) {
        if (CVRKRealNmemonicData* row = block->GetAtData(k)) row->SetDeleteItem(0);
      }
    }
    m_pContainer->CancelUndoLadderData();
    NmeRefuseNoRoom();
    SetCursorAndBlock(begin, 1);
    viewport()->update();
    return;
  }
  SetCursorAndBlock(begin, 1);
  if (endKept) NmeOutputNumbered(VRKTovicLadderEditorMessages::kEndKept);
  viewport()->update();
}

void CVRKNmemonicEditor::OnEditErase() {
  if (m_pContainer != nullptr && m_pContainer->IsPossibleEditMode() != 0) OnNMEditDelline();
}

void CVRKNmemonicEditor::OnEditDelete() { OnEditErase(); }

void CVRKNmemonicEditor::OnNMEditDelete(int copyFirst) {
  if (m_pContainer == nullptr || m_pContainer->IsPossibleEditMode() == 0) return;
  if (copyFirst != 0) {
    // The rows go only if the copy succeeded. A selection holding nothing but END copies nothing
    // and returns 0, so nothing is deleted either.
    if (OnNMEditCopy() != 0) OnNMEditDelline();
    return;
  }
  OnNMEditDelline();
}

// ---- Copy, cut and paste ----

void CVRKNmemonicEditor::ClearClipboard() {
  if (m_pClipboard == nullptr) return;
  // OnNMEditCopy released these blocks into the array, so they are deleted here before RemoveAll
  // drops the pointers.
  for (int i = 0; i < m_pClipboard->GetSize(); ++i) delete m_pClipboard->GetAt(i);
  m_pClipboard->RemoveAll();
  SetNmemonicClipboardSource(m_pClipboard, nullptr);
}

int CVRKNmemonicEditor::OnNMEditCopy() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pClipboard == nullptr) return 0;
  if (m_pContainer->IsPossibleEditMode() == 0 || GetCursorRow() == -1) return 0;
  // The checks above leave the old clipboard as it was; from here on it is gone, even if the copy
  // then yields nothing.
  ClearClipboard();
  CVRKEditBlockArray copies;
  const int result = m_pNMManager->Copy(copies, std::min(GetBlockBegin(), GetBlockEnd()),
                                        std::max(GetBlockBegin(), GetBlockEnd()));
  for (int i = 0; i < copies.GetSize(); ++i) {
    const CVRKBlockNmemonicData* block = copies.GetBlock(i);
    if (block == nullptr) continue;
    std::unique_ptr<NmeBlock> copy = NmeSelfContainedCopy(block);
    // A rung that held only END is not copied.
    if (copy->IsRungCommentBlock() == 0 && copy->GetDataCount() == 0 && block->GetDataCount() > 0) continue;
    m_pClipboard->Add(copy.release());
  }
  if (m_pClipboard->GetSize() == 0) return 0;
  // Remembers which program the blocks came from; OnNMEditPaste compares it to choose between
  // pasting them directly and entering them again.
  SetNmemonicClipboardSource(m_pClipboard, m_pContainer);
  return result;
}

void CVRKNmemonicEditor::OnEditCopy() { OnNMEditCopy(); }

void CVRKNmemonicEditor::OnEditCut() {
  if (m_pContainer == nullptr || m_pContainer->IsPossibleEditMode() == 0) return;
  if (OnNMEditCopy() != 0) OnNMEditDelline();
}

void CVRKNmemonicEditor::OnEditPaste() { OnNMEditPaste(); }

// Builds the clipboard's blocks anew for this program from the mnemonic text of each instruction.
// It is all or nothing: the first instruction the catalogue rejects shows the catalogue's error
// and returns null, and what was built so far is freed. The clipboard itself is only read.
std::unique_ptr<CVRKEditBlockArray> CVRKNmemonicEditor::ReenterClipboard() {
  auto blocks = std::make_unique<CVRKEditBlockArray>();
  CVRKAppCommand* catalogue = m_pAppCommand != nullptr ? m_pAppCommand : m_pContainer->GetAppCommand();
  if (catalogue == nullptr) return nullptr;
  for (int i = 0; i < m_pClipboard->GetSize(); ++i) {
    const CVRKBlockNmemonicData* source = NmeBlockAt(m_pClipboard, i);
    if (source == nullptr) continue;
    auto block = std::make_unique<CVRKBlockNmemonicData>();
    source->CopyTo(block.get());
    if (source->IsRungCommentBlock() == 0) {
      for (int k = 0; k < source->GetDataCount(); ++k) {
        const CVRKRealNmemonicData* instr = source->GetAtData(k);
        if (instr == nullptr) continue;
        if (catalogue->AppCommandAnal(instr->GetNmemonicCode()) == 0) {
          NmeShowText(catalogue->GetLastError());
          return nullptr;
        }
        // The record is made from what AppCommandAnal just left in the catalogue, so the two calls
        // must stay paired, with no other analysis between them.
        std::unique_ptr<CVRKRealNmemonicData> record = MakeRecordFromCatalogue(catalogue);
        if (record == nullptr) return nullptr;
        // The line comment is not part of the mnemonic text that was analysed, so it is carried
        // over separately.
        record->SetLineComment(instr->GetLineComment());
        block->GetRealNmemonicDataList()->Add(record.release());
      }
    }
    block->Rebuild();
    blocks->AddOwned(std::move(block));
  }
  return blocks;
}

void CVRKNmemonicEditor::OnNMEditPaste() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pClipboard == nullptr) return;
  if (m_pContainer->IsPossibleEditMode() == 0 || m_pClipboard->GetSize() == 0) return;
  int row = std::min(GetBlockBegin(), GetBlockEnd());
  if (row == -1) {
    NmeShowNumbered(VRKTovicLadderEditorMessages::kPasteWithoutTarget);
    return;
  }
  // Pasted after END, the rows go in before it: END stays last.
  const int endRow = GetEndRow();
  // Only a row below END is moved. With END in row 20, a paste at 25 goes in at 20, while one at
  // 20 already lands before END and shows no message.
  const bool beforeEnd = endRow >= 0 && row > endRow;
  if (beforeEnd) row = endRow;
  int steps = 0;
  for (int i = 0; i < m_pClipboard->GetSize(); ++i) {
    const CVRKBlockNmemonicData* block = NmeBlockAt(m_pClipboard, i);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      if (const CVRKRealNmemonicData* instr = block->GetAtData(k)) steps += instr->GetStepCount();
    }
  }
  const int maximum = m_pContainer->GetMaxSteps();
  // Checked before anything changes. With a maximum of 1000 and 990 steps in the program, 10 more
  // fit and 11 are refused; rung comments were not counted.
  if (maximum < steps + GetStepCount()) {
    NmeShowText(QString::asprintf(kNmePasteStepLimit, maximum));
    return;
  }
  // Blocks of another program are bound to its device map: they are
  // entered again through this program's catalogue.
  if (GetNmemonicClipboardSource(m_pClipboard) != m_pContainer) {
    std::unique_ptr<CVRKEditBlockArray> own = ReenterClipboard();
    if (own == nullptr || !BuildNmemonicPaste(row, own.get())) return;
  } else if (!BuildNmemonicPaste(row, m_pClipboard)) {
    return;
  }
  if (beforeEnd) NmeOutputNumbered(VRKTovicLadderEditorMessages::kEnteredBeforeEnd);
}

// Inserts by rebuilding the whole edit range: the part before the row, the pasted blocks and the
// part after it are fed as one sequence, so pasted instructions can join the rungs around them.
// Returns false when no range is found or the grid has no room. The pasted blocks are only read
// and stay with the caller.
bool CVRKNmemonicEditor::BuildNmemonicPaste(int row, CObArray* pasted) {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || pasted == nullptr) return false;
  if (row > m_pNMManager->GetiItemCount()) {
    // A paste below the last row first fills the gap with NOPs. The list is rebuilt at once so
    // that the range search below finds those rows.
    m_pNMManager->FillNOP(row);
    m_pNMManager->RebuildDataList();
  }
  // Sets the edit range in the manager that the getters below read, so it must come before them.
  m_pNMManager->GetInsertIndexRangeByiItem(row, *pasted);
  CObArray blocks;
  m_pNMManager->GetEditIndexBlockData(blocks);
  // Only both indexes negative means no range. An end index of -1 alone is valid and asks
  // NmeRebuildRange to insert before the first index.
  if (m_pNMManager->GetStartIndex() < 0 && m_pNMManager->GetEndIndex() < 0) return false;
  const int first = m_pNMManager->GetStartIndex();
  const int end = m_pNMManager->GetEndIndex();
  const int count = m_pNMManager->GetIndexCount();
  const int startLine = m_pNMManager->GetStartLineNo();
  const int endLine = m_pNMManager->GetEndLineNo();
  const int fromStep = m_pNMManager->GetEditStartStepNo();
  const int toStep = m_pNMManager->GetEditEndStepNo();
  m_pContainer->CreateUndo(1, 0, 1, 0);
  m_pContainer->PushUndoNmemonicData(&blocks, first, startLine);
  m_pContainer->SetUndoCursorPos(GetCursorRow());

  CVRKEditBlockArray before;
  CVRKEditBlockArray after;
  m_pNMManager->GetEditIndexBlockData(row, before, after);
  std::vector<NmeFeed> feed;
  for (int i = 0; i < before.GetSize(); ++i) NmeFeedBlock(feed, before.GetBlock(i), false, false);
  for (int i = 0; i < pasted->GetSize(); ++i) NmeFeedBlock(feed, NmeBlockAt(pasted, i), false, false);
  for (int i = 0; i < after.GetSize(); ++i) NmeFeedBlock(feed, after.GetBlock(i), false, false);
  ClearLadderSelectionOfFrame(m_pParentView);
  const NmeBuilt built =
      NmeRebuildRange(m_pContainer, m_pGrid, m_pNMManager, feed, first, end, count, startLine, endLine, true);
  if (built.refused) {
    // The pasted rows need more lines than the grid has free; the list's
    // blocks were only read.
    m_pContainer->CancelUndoLadderData();
    NmeRefuseNoRoom();
    return false;
  }
  m_arrRebuiltBlocks = built.rungs;
  RefreshLadderLineColNo(0);
  m_pNMManager->RebuildDataList();
  NmeReportUnhandled(built.firstUnhandled);
  const int newEnd = startLine + built.newLineCount;
  if (newEnd == endLine + 1) {
    RedrawLadderMessage(startLine, newEnd);
  } else {
    RedrawLadderMessage(-1, -1);
  }
  OnlineEdit(fromStep, toStep);
  m_pContainer->SetModified(1);
  return true;
}

// ---- Program-wide commands ----

void CVRKNmemonicEditor::OnViewProgCheck() {
  if (m_pNMManager != nullptr) m_pNMManager->DownloadProgramCheck(0);
}

void CVRKNmemonicEditor::OnViewProgDeleteNop() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr) return;
  m_pNMManager->OptimizedDeleteNop();
  RedrawLadderMessage(0, -1);
  // Undo records hold block indexes and line numbers from before this command, which no longer fit
  // the shortened list.
  m_pContainer->DeleteAllUndo();
  m_pContainer->SetModified(1);
  viewport()->update();
}

// Feeds the whole program through one builder and swaps the result in for all blocks and all grid
// lines. NOPs are dropped on the way and rows marked as deleted are kept. Unlike a range edit it
// records no undo and clears the existing records.
void CVRKNmemonicEditor::OnViewProgRebuild() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pGrid == nullptr) return;
  const int count = m_pNMManager->GetBlockCount();
  if (count < 1) return;
  ClearLadderSelectionOfFrame(m_pParentView);
  CTempRungManager builder(0);
  builder.SetDiagramEntityContainer(m_pContainer);
  builder.SetLadderCmtManager(m_pGrid);
  builder.SetLadderCmtNMManager(m_pNMManager);
  builder.SetColumnCount(m_pGrid->GetColumnCount());
  QString firstUnhandled;
  int row = 0;
  for (int i = 0; i < count; ++i) {
    const CVRKBlockNmemonicData* block = m_pNMManager->GetBlockNmemonicDataFromIndex(i);
    std::vector<NmeFeed> feed;
    NmeFeedBlock(feed, block, true, false);
    for (const NmeFeed& item : feed) {
      if (item.data == nullptr) {
        builder.AddRungComment(item.comment);
      } else if (builder.AddCommand(row, item.data, 1) == 0 && firstUnhandled.isEmpty()) {
        firstUnhandled = item.data->GetCommandName();
      }
      ++row;
    }
  }
  builder.RelocateToLine(0);
  // The old rungs leave the list before the new ones go in at the same index; `old` holds them
  // until then and is emptied before the grid's lines are replaced.
  VRKBlockVector old = m_pNMManager->RemoveRungs(0, count);
  m_pNMManager->InsertRungs(0, builder.TakeBlocks());
  old.clear();
  builder.ReplaceLadderLines(0, m_pGrid->GetCmtSize().height(), m_pGrid);
  RefreshLadderLineColNo(0);
  m_pNMManager->RebuildDataList();
  NmeReportUnhandled(firstUnhandled);
  RedrawLadderMessage(-1, -1);
  m_pContainer->DeleteAllUndo();
  m_pContainer->SetModified(1);
  viewport()->update();
}

// Closes gaps in the wiring of rungs that are not OK. Each input cell is wired leftwards and each
// output cell rightwards, to the nearest instruction or vertical link. A rung that changed is then
// converted back into the instruction list.
void CVRKNmemonicEditor::OnViewProgLadderLineJoin() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pGrid == nullptr) return;
  const auto isLink = [](const CDiagramEntity* cell) { return cell != nullptr && cell->GetLadderCode() == kNmeLinkCode; };
  // An existing link gets its horizontal wire; an empty slot a new link.
  const auto fill = [this, &isLink](int line, int col) {
    CDiagramEntity* cell = m_pGrid->GetEntity(line, col);
    if (isLink(cell)) {
      cell->SetHLadderFlag(1);
      return;
    }
    if (cell != nullptr) return;
    auto link = std::make_unique<CVRKLadderEntityVHLine>();
    link->SetParent(m_pContainer);
    link->SetHLadderFlag(1);
    link->SetVLadderFlag(0);
    // The grid takes the link over only when SetEntity succeeds; otherwise the unique_ptr still
    // owns it and frees it.
    if (m_pGrid->SetEntity(link.get(), line, col) != 0) link.release();
  };
  const int columns = m_pGrid->GetColumnCount();
  for (int b = 0; b < m_pNMManager->GetBlockCount(); ++b) {
    CVRKBlockNmemonicData* block = m_pNMManager->GetBlockNmemonicDataFromIndex(b);
    if (block == nullptr || block->GetBlockKind() != CVRKBlockNmemonicData::kKindRung || block->IsRungOK() != 0)
      continue;
    const int startLine = block->GetBlockStartLineNo();
    if (startLine < 0) continue;
    bool filled = false;
    for (int line = startLine; line <= block->GetBlockEndLineNo(); ++line) {
      for (int j = 0; j < columns; ++j) {
        CDiagramEntity* cell = m_pGrid->GetEntity(line, j);
        if (cell == nullptr || isLink(cell)) continue;
        if (cell->GetInputFlag() != 0) {
          int k = j - 1;
          // Stops at the nearest instruction or vertical link. For an input in column 5 with a
          // cell in column 2, columns 3 and 4 are filled; with nothing to the left, k ends at -1
          // and the wire starts at column 0.
          for (; k >= 0; --k) {
            const CDiagramEntity* left = m_pGrid->GetEntity(line, k);
            if (left != nullptr && (!isLink(left) || left->GetVLadderFlag() == 1)) break;
          }
          for (int c = k + 1; c < j; ++c) {
            // Tested before the fill, which would hide the gap. Only a real change sets `filled`,
            // so a rung without gaps is not converted again.
            if (m_pGrid->GetEntity(line, c) == nullptr || !m_pGrid->GetEntity(line, c)->GetHLadderFlag()) filled = true;
            fill(line, c);
          }
        }
        if (cell->GetOutputFlag() != 0 && cell->GetVLadderFlag() == 0) {
          // Starts behind the cell's full width, at least one column: a cell in column 3 that is 2
          // wide starts at 5.
          const int from = j + std::max(cell->GetColCnt(), 1);
          int k = -1;
          for (int c = from; c < columns; ++c) {
            const CDiagramEntity* right = m_pGrid->GetEntity(line, c);
            if (right != nullptr && (!isLink(right) || right->GetVLadderFlag() == 1)) {
              k = c;
              break;
            }
          }
          // With nothing found to the right, k is still -1 and no wire is drawn, unlike on the
          // input side. The stop column is included here: a vertical link there gets its
          // horizontal wire, an instruction is skipped.
          for (int c = from; k >= 0 && c <= k; ++c) {
            const CDiagramEntity* at = m_pGrid->GetEntity(line, c);
            if (at != nullptr && !isLink(at)) continue;
            if (at == nullptr || at->GetHLadderFlag() == 0) filled = true;
            fill(line, c);
          }
        }
      }
    }
    if (filled) {
      RefreshLadderLineColNo(0);
      // The list is brought in line with the changed grid. This may replace blocks, so `block` is
      // not used afterwards and the loop reads count and block afresh each time.
      m_pContainer->RefreshRealNmemonic(startLine, 0);
      m_pNMManager->RebuildDataList();
    }
  }
  RedrawLadderMessage(0, -1);
  m_pContainer->DeleteAllUndo();
  m_pContainer->SetModified(1);
  viewport()->update();
}
