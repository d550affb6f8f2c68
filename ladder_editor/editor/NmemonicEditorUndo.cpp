// The instruction-list editor's undo: the replay of the undo stack it
// shares with the ladder editor, of the list's own records and of the
// ladder's.

#include <QString>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

#include "ladder_editor/editor/NmemonicLayout.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKEditBlockArray.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "platform/message_traits.h"

namespace {

const char* const kNmeUndoRefused = "It is unable to undo in DEBUG/PAUSE mode.";

}  // namespace

// ---- Undo ----

void CVRKNmemonicEditor::SetCursorAndBlock(int row, int withBlock) {
  SetCurSel(row);
  if (withBlock != 0) m_cursor->SetBlock(m_cursor->Cursor(), m_cursor->Cursor());
}

void CVRKNmemonicEditor::OnEditUndo() { OnNMEditUndo(); }

void CVRKNmemonicEditor::OnNMEditUndo() {
  if (m_pContainer == nullptr || m_pNMManager == nullptr || m_pGrid == nullptr) return;
  if (m_pContainer->IsPossibleEditMode() == 0) {
    QString text = QString::fromLatin1(kNmeUndoRefused);
    kv::sendToMain<kv::wm::UM_OUTPUT_TEXT>({}, &text);
    return;
  }
  // A replace-all run is taken back as a whole.
  while (UndoOne() != 0) {
  }
  viewport()->update();
}

// Replaces count blocks at index by the record's saved blocks and lineCount grid lines by its
// saved lines; a negative lineCount leaves the grid and the saved lines alone. Restored blocks
// pass from the record to the list. m_arrRebuiltBlocks keeps plain pointers to them for the
// callers, which clear it first.
void CVRKNmemonicEditor::RestoreSaved(CVRKUndoDataSaved* record, int index, int count, int lineCount) {
  m_pNMManager->DeleteBlockRange(index, std::max(count, 0));
  VRKBlockVector blocks;
  std::vector<CVRKBlockNmemonicData*> restored;
  for (int i = 0; i < record->m_arrSavedBlocks.GetSize(); ++i) {
    auto* block = dynamic_cast<CVRKBlockNmemonicData*>(record->m_arrSavedBlocks.GetAt(i));
    if (block == nullptr) {
      // An object of another class cannot go into the block list, and RemoveAll below drops the
      // record's pointer to it, so it is freed here.
      delete record->m_arrSavedBlocks.GetAt(i);
      continue;
    }
    restored.push_back(block);
    blocks.emplace_back(block);
  }
  // The blocks have been handed to the vector, so the record has to forget them: they must have
  // one owner.
  record->m_arrSavedBlocks.RemoveAll();
  m_pNMManager->InsertBlockRange(std::max(index, 0), std::move(blocks));
  m_arrRebuiltBlocks.insert(m_arrRebuiltBlocks.begin(), restored.begin(), restored.end());
  if (lineCount >= 0 && record->m_nFirstSavedLine >= 0) {
    CObArray lines;
    for (int i = 0; i < record->m_arrSavedLines.GetSize(); ++i) lines.Add(record->m_arrSavedLines.GetAt(i));
    record->m_arrSavedLines.RemoveAll();
    if (m_pGrid->InsertLine(record->m_nFirstSavedLine, lineCount, &lines) == 0) {
      // The grid took nothing: the lines are still ours.
      for (int i = 0; i < lines.GetSize(); ++i) delete lines.GetAt(i);
    }
  }
}

// Takes the blocks out of the record the undo manager still holds as pending, then drops that
// record. The grid stays as it is, since lineCount is -1. The cancel has to come after the
// restore, which still reads the record; the data list is rebuilt even when nothing was put back.
void CVRKNmemonicEditor::PutBackPendingBlocks(int index, int count) {
  auto* pending = dynamic_cast<CVRKUndoDataSaved*>(m_pContainer->GetUndoManager()->GetPending());
  if (pending != nullptr && count > 0) {
    // Pointers to blocks of the range go with them.
    m_arrRebuiltBlocks.clear();
    RestoreSaved(pending, std::max(index, 0), count, -1);
    CObArray restored;
    for (CVRKBlockNmemonicData* block : m_arrRebuiltBlocks) restored.Add(block);
    SetNmemonicOperand(&restored);
  }
  m_pContainer->CancelUndoLadderData();
  m_pNMManager->RebuildDataListForLadder();
}

// Starts at the parent of view, not at view itself, and sends to each widget up to the topmost; a
// null view sends nothing.
void CVRKNmemonicEditor::ClearLadderSelectionOfFrame(QWidget* view) {
  for (QWidget* w = view != nullptr ? view->parentWidget() : nullptr; w != nullptr; w = w->parentWidget())
    kv::send<kv::wm::UM_CLEAR_LADDER_SELECTION>(w);
}

// Takes back one record and returns 1 when the next one belongs to the same action, which keeps
// the loop in OnNMEditUndo going; 0 ends it, also on an empty stack. Records that return 1 skip
// the message redraw and OnlineEdit, so these run once, at the end of the action.
int CVRKNmemonicEditor::UndoOne() {
  std::unique_ptr<CVRKUndoData> record = m_pContainer->PopUndo();
  if (record == nullptr) return 0;
  ClearLadderSelectionOfFrame(m_pParentView);
  if (record->m_nLadder != 0) return UndoLadder(record.get());

  m_arrRebuiltBlocks.clear();
  auto* saved = dynamic_cast<CVRKUndoDataNmemonic*>(record.get());
  int fromStep = -1;
  int toStep = -1;
  const int type = record->m_nType;
  if (saved != nullptr && (type == 1 || type == 2 || type == 3 || type == 7 || type == 9 || type == 11)) {
    // Type 11 replaces exactly one block and leaves the grid lines alone; the other kinds go by
    // the record's counts, a negative one counting as 0.
    const int count = type == 11 ? 1 : std::max(saved->m_nReleaseA, 0);
    // Both sizes are read before RestoreSaved empties the arrays. An edit that turned 3 lines into
    // 5 has linesBefore 3 and linesAfter 5, so the blocks after the range move by -2 below.
    const int restored = saved->m_arrSavedBlocks.GetSize();
    const int linesBefore = saved->m_arrSavedLines.GetSize();
    const int linesAfter = std::max(saved->m_nReleaseB, 0);
    m_pNMManager->GetUndoStepNo(saved->m_nFirstBlockIndex, count, fromStep, toStep);
    RestoreSaved(saved, saved->m_nFirstBlockIndex, count, type == 11 ? -1 : linesAfter);
    // The edit moved the blocks after its range by the lines it added or
    // took; they move back (a rung comment's block, or a block of stack
    // instructions drawn in error, has no cells to read its line from
    // again).
    if ((type == CVRKUndoData::kEdit || type == CVRKUndoData::kDelete || type == CVRKUndoData::kAddRungComment) &&
        saved->m_nFirstSavedLine >= 0 && linesBefore != linesAfter)
      m_pNMManager->ChangeCalcLineNo(std::max(saved->m_nFirstBlockIndex, 0) + restored, linesBefore - linesAfter);
    if (saved->m_nListCursor >= 0) SetCursorAndBlock(saved->m_nListCursor, 1);
  }
  RefreshLadderLineColNo(0);
  CObArray restored;
  for (CVRKBlockNmemonicData* block : m_arrRebuiltBlocks) restored.Add(block);
  SetNmemonicOperand(&restored);
  m_pNMManager->RebuildDataListForLadder();
  if (record->m_nGroup == 1 && m_pContainer->IsUndoPrevReplaceAll(record->m_nGroupId) != 0) {
    if (IsPossibleOnlineEdit() != 0) SetOnlineEditRungOK(0);
    return 1;
  }
  // The rows in error a ladder edit drew again go back with that edit.
  if (record->m_nWithPrevious != 0 && m_pContainer->IsUndoEmpty() == 0) return 1;
  RedrawLadderMessage(-1, -1);
  OnlineEdit(fromStep, toStep);
  return 0;
}

// Replays a record made by the ladder editor, with the same return value as UndoOne. Each case
// restores blocks and lines in its own way and may set follow to choose what OnlineEdit is told;
// the refresh and rebuild after the switch are shared. A record whose class does not fit its type
// is dropped with 0.
int CVRKNmemonicEditor::UndoLadder(CVRKUndoData* record) {
  m_arrRebuiltBlocks.clear();
  auto* saved = dynamic_cast<CVRKUndoDataSaved*>(record);
  const int type = record->m_nType;
  int fromStep = -1;
  int toStep = -1;
  // Has to run before the blocks are replaced, since it asks about the range the edit left. A
  // negative index keeps both steps at -1.
  const auto stepsOf = [&](int index, int count) {
    if (index >= 0) m_pNMManager->GetUndoStepNo(index, std::max(count, 0), fromStep, toStep);
  };
  // The cursor goes back after the views are told (their view lines are
  // the ones the position counts in).
  int ladderCursor = -1;  // -1 none, else 1 with the block, 0 the cursor only
  // Only the list's cursor moves at once. ladderCursor notes that the ladder's is due, and
  // ladderCursorBack moves it after RedrawLadderMessage.
  const auto cursorFromRecord = [&](int withBlock) {
    if (record->m_nListCursor >= 0) SetCursorAndBlock(record->m_nListCursor, withBlock);
    ladderCursor = withBlock;
  };
  const auto ladderCursorBack = [&]() {
    if (m_pLadderEditor == nullptr || ladderCursor < 0) return;
    m_pLadderEditor->RestoreUndoCursor(record->m_nCursor[0], record->m_nCursor[1], record->m_nCursor[2],
                                       record->m_nCursor[3], ladderCursor);
  };
  const int afterIndex =
      saved != nullptr ? (saved->m_nAfterBlockIndex >= 0 ? saved->m_nAfterBlockIndex : saved->m_nFirstBlockIndex) : -1;
  const int afterCount = saved != nullptr ? saved->m_nAfterBlockCount : 0;
  int follow = 0;  // 0 step range, 1 flag cleared and (0, 0), 2 (-1, -1)
  switch (type) {
    case CVRKUndoData::kEdit:
    case CVRKUndoData::kReplaceAll:
    case CVRKUndoData::kMoved:
    case CVRKUndoData::kExpanded: {
      if (saved == nullptr) return 0;
      stepsOf(afterIndex, afterCount);
      // As many grid lines are replaced as were saved, plus those an expansion added: 2 saved
      // lines and 3 added ones mean that 5 lines give way to 2.
      int lines = saved->m_arrSavedLines.GetSize();
      if (type == CVRKUndoData::kExpanded) {
        if (auto* expand = dynamic_cast<CVRKUndoDataExpanded*>(saved)) lines += expand->m_nAddedLines;
      }
      RestoreSaved(saved, afterIndex, afterCount, lines);
      cursorFromRecord(type == CVRKUndoData::kReplaceAll ? 0 : 1);
      if (type == CVRKUndoData::kMoved) follow = 1;
      break;
    }
    case CVRKUndoData::kDelete: {
      auto* del = dynamic_cast<CVRKUndoDataDelete*>(record);
      if (del == nullptr) return 0;
      stepsOf(afterIndex, afterCount);
      // The delete took m_nSavedLineCount of the saved lines out; those that
      // stayed are replaced by all of them.
      const int remaining = std::max(0, del->m_arrSavedLines.GetSize() - del->m_nSavedLineCount);
      // Counted before RestoreSaved empties the array. With 4 saved lines of which the delete took
      // 1, the 3 remaining lines are replaced by 4, and the blocks after the restored ones move by
      // 1.
      const int restoredBlocks = del->m_arrSavedBlocks.GetSize();
      RestoreSaved(del, afterIndex, afterCount, remaining);
      m_pNMManager->ChangeCalcLineNo(std::max(afterIndex, 0) + restoredBlocks, del->m_nSavedLineCount);
      cursorFromRecord(0);
      break;
    }
    case CVRKUndoData::kLineInsert: {
      auto* insert = dynamic_cast<CVRKUndoDataLineInsert*>(record);
      if (insert == nullptr) return 0;
      const int start = insert->m_nReqFirstLine;
      const int count = std::max(insert->m_nReqLineCount, 0);
      if (insert->m_nInserted != 0) {
        m_pNMManager->DeleteBlock(start, 1, 1);
      } else {
        m_pNMManager->GetBlockNmemonicDataList()->UpdateLineNo(start, count, 0);
      }
      // An empty array in place of count lines takes those lines out of the grid.
      CObArray none;
      if (start >= 0) m_pGrid->InsertLine(start, count, &none);
      cursorFromRecord(1);
      follow = 2;
      break;
    }
    case CVRKUndoData::kPasteInsert: {
      if (saved == nullptr) return 0;
      stepsOf(afterIndex, afterCount);
      const int start = saved->m_nFirstSavedLine;
      const int count = std::max(saved->m_nSavedLineCount, 0);
      // Pasted lines are removed, not replaced, so the saved ones are freed here and RestoreSaved
      // gets -1 to leave the grid to the call below.
      saved->m_arrSavedLines.DeleteAll();
      RestoreSaved(saved, afterIndex, afterCount, -1);
      CObArray none;
      if (start >= 0) m_pGrid->InsertLine(start, count, &none);
      // The saved array is empty by now, so the number of restored blocks comes from
      // m_arrRebuiltBlocks, cleared at the start of this method. Removing 2 pasted lines moves the
      // later blocks by -2.
      m_pNMManager->ChangeCalcLineNo(std::max(afterIndex, 0) + static_cast<int>(m_arrRebuiltBlocks.size()), -count);
      cursorFromRecord(1);
      break;
    }
    case CVRKUndoData::kUserFunc: {
      auto* function = dynamic_cast<CVRKUndoDataUserFunc*>(record);
      if (function == nullptr) return 0;
      // The second range goes first, while its block index and line still count in the list and
      // grid as the edit left them.
      if (function->m_nSecondStart >= 0) {
        m_pNMManager->DeleteBlockRange(function->m_nSecondAfterBlockIndex, function->m_nSecondAfterBlockCount);
        CObArray none;
        m_pGrid->InsertLine(function->m_nSecondStart, std::max(function->m_nSecondCount, 0), &none);
      }
      RestoreSaved(function, afterIndex, afterCount, function->m_arrSavedLines.GetSize());
      cursorFromRecord(1);
      follow = 1;
      break;
    }
    default:
      // A record of a kind this editor does not replay is dropped whole.
      return 0;
  }
  RefreshLadderLineColNo(0);
  CObArray restored;
  for (CVRKBlockNmemonicData* block : m_arrRebuiltBlocks) restored.Add(block);
  SetNmemonicOperand(&restored);
  m_pNMManager->RebuildDataListForLadder();
  // An edit made as one action with the record below goes back with it; the
  // views follow once both are undone.
  if (record->m_nWithPrevious != 0 && m_pContainer->IsUndoEmpty() == 0) return 1;
  // A replace-all calls OnlineEdit only when online editing is possible, unlike the kinds below,
  // and does so once, after the last record of its run.
  if (type == CVRKUndoData::kReplaceAll) {
    if (record->m_nGroup == 1 && m_pContainer->IsUndoPrevReplaceAll(record->m_nGroupId) != 0) return 1;
    RedrawLadderMessage(-1, -1);
    ladderCursorBack();
    if (IsPossibleOnlineEdit() != 0) {
      SetOnlineEditRungOK(0);
      OnlineEdit(0, 0);
    }
    return 0;
  }
  RedrawLadderMessage(-1, -1);
  ladderCursorBack();
  switch (follow) {
    case 1:
      if (IsPossibleOnlineEdit() != 0) SetOnlineEditRungOK(0);
      OnlineEdit(0, 0);
      break;
    case 2: OnlineEdit(-1, -1); break;
    default: OnlineEdit(fromStep, toStep); break;
  }
  return 0;
}
