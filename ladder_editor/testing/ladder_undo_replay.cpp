/*
 * Reverts one undo record on the instruction list and the grid, choosing the steps by record type.
 * Within a type the blocks are handled before the grid lines, and the index behind the restored
 * blocks tells where a line shift has to start. After a replayed type, the cells are renumbered
 * from their slots and then the list is rebuilt. List and grid may each be null, in which case the
 * other is still restored.
 */
#include "ladder_editor/testing/ladder_undo_replay.h"

#include <memory>

#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKEditBlockArray.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"

namespace kv::testing {

namespace {

// The record's result block range out, its saved blocks in.
// Returns the index after the blocks put back (-1 when none were).
int PutBlocksBack(CVRKLadderCmtNMManager* list, CVRKUndoDataSaved& record, int afterIndex, int afterCount) {
  if (list == nullptr) return -1;
  // A negative result index falls back to the record's first block index; when both are negative
  // the list stays untouched.
  const int index = afterIndex >= 0 ? afterIndex : record.m_nFirstBlockIndex;
  if (index < 0) return -1;
  list->DeleteBlockRange(index, afterCount > 0 ? afterCount : 0);
  VRKBlockVector blocks;
  for (CObject* o : record.m_arrSavedBlocks) blocks.emplace_back(static_cast<CVRKBlockNmemonicData*>(o));
  // The record lets go of the pointers because the list receives these blocks below.
  record.m_arrSavedBlocks.RemoveAll();
  // Counted before the move, since a moved-from vector no longer tells its size reliably.
  const int count = static_cast<int>(blocks.size());
  list->InsertBlockRange(index, std::move(blocks));
  return index + count;
}

// `count` grid lines at the record's first saved line are replaced by its
// saved lines.
void PutLinesBack(CVRKLadderCmtManager* grid, CVRKUndoDataSaved& record, int count) {
  if (grid == nullptr || record.m_nFirstSavedLine < 0) return;
  grid->InsertLine(record.m_nFirstSavedLine, count, &record.m_arrSavedLines);
  record.m_arrSavedLines.RemoveAll();
}

}  // namespace

int ReplayLadderUndo(CVRKLadderEntityContainer& box, CVRKUndoData& record) {
  CVRKLadderCmtManager* grid = box.GetDataCmt();
  CVRKLadderCmtNMManager* list = box.GetLadderCmtNMManager();
  switch (record.m_nType) {
    case CVRKUndoData::kEdit:
    case CVRKUndoData::kMoved: {
      auto* saved = dynamic_cast<CVRKUndoDataSaved*>(&record);
      if (saved == nullptr) return 0;
      PutBlocksBack(list, *saved, saved->m_nAfterBlockIndex, saved->m_nAfterBlockCount);
      // As many lines go out as come in, so the lines below keep their numbers.
      PutLinesBack(grid, *saved, saved->m_arrSavedLines.GetSize());
      break;
    }
    case CVRKUndoData::kExpanded: {
      auto* expand = dynamic_cast<CVRKUndoDataExpanded*>(&record);
      if (expand == nullptr) return 0;
      const int next = PutBlocksBack(list, *expand, expand->m_nAfterBlockIndex, expand->m_nAfterBlockCount);
      // The lines the edit added below the box's first line go again: the
      // blocks after the ones put back move up by them (those put back
      // carry their lines from before the edit already).
      if (list != nullptr && next >= 0 && expand->m_nAddedLines > 0)
        list->ChangeCalcLineNo(next, -expand->m_nAddedLines);
      // With 2 saved lines and 1 added, 3 grid lines are replaced by 2.
      PutLinesBack(grid, *expand, expand->m_arrSavedLines.GetSize() + expand->m_nAddedLines);
      break;
    }
    case CVRKUndoData::kLineInsert: {
      auto* insert = dynamic_cast<CVRKUndoDataLineInsert*>(&record);
      if (insert == nullptr) return 0;
      if (list != nullptr) {
        if (insert->m_nInserted != 0)
          list->DeleteBlock(insert->m_nReqFirstLine, 1, 1);
        else
          list->BX_UpdateLineNo(insert->m_nReqFirstLine, insert->m_nReqLineCount, 0);
      }
      // An empty replacement takes the lines out without putting others in.
      CObArray none;
      if (grid != nullptr) grid->InsertLine(insert->m_nReqFirstLine, insert->m_nReqLineCount, &none);
      break;
    }
    case CVRKUndoData::kPasteInsert: {
      // The pasted lines go again; the blocks after them move back up.
      auto* saved = dynamic_cast<CVRKUndoDataSaved*>(&record);
      if (saved == nullptr) return 0;
      const int start = saved->m_nFirstSavedLine;
      // A negative count becomes 0, because negating it below would push the blocks down instead
      // of up.
      const int count = saved->m_nSavedLineCount > 0 ? saved->m_nSavedLineCount : 0;
      saved->m_arrSavedLines.DeleteAll();
      const int next = PutBlocksBack(list, *saved, saved->m_nAfterBlockIndex, saved->m_nAfterBlockCount);
      if (list != nullptr && next >= 0) list->ChangeCalcLineNo(next, -count);
      CObArray none;
      if (grid != nullptr && start >= 0) grid->InsertLine(start, count, &none);
      break;
    }
    case CVRKUndoData::kUserFunc: {
      auto* function = dynamic_cast<CVRKUndoDataUserFunc*>(&record);
      if (function == nullptr) return 0;
      // A negative second start means there is no second range to take out. The second range goes
      // first because its block index and line are used as stored, and restoring the first range
      // can shift both.
      if (function->m_nSecondStart >= 0) {
        if (list != nullptr && function->m_nSecondAfterBlockIndex >= 0)
          list->DeleteBlockRange(function->m_nSecondAfterBlockIndex, function->m_nSecondAfterBlockCount);
        CObArray none;
        if (grid != nullptr) grid->InsertLine(function->m_nSecondStart, function->m_nSecondCount, &none);
      }
      PutBlocksBack(list, *function, function->m_nAfterBlockIndex, function->m_nAfterBlockCount);
      PutLinesBack(grid, *function, function->m_arrSavedLines.GetSize());
      break;
    }
    default:
      // An unknown type leaves before the renumbering, with list and grid untouched.
      return 0;
  }
  if (grid != nullptr) {
    // Every cell's line and column := its slot.
    for (int l = 0; l < grid->GetSize(); ++l) {
      const CVRKLadderCmtLine* line = grid->GetCmtLine(l);
      // The null test sits in the loop condition, so a missing line is skipped without reading its
      // size.
      for (int c = 0; line != nullptr && c < line->GetSize(); ++c) {
        if (CDiagramEntity* cell = line->GetCell(c)) {
          cell->SetLineNo(l);
          cell->SetColNo(c);
        }
      }
    }
    grid->RefreshLineColNumber();
  }
  if (list != nullptr) list->RebuildDataListForLadder();
  return 1;
}

int UndoNewest(CVRKLadderEntityContainer& box) {
  std::unique_ptr<CVRKUndoData> record = box.PopUndo();
  if (!record) return 0;
  // The record has already left the stack and is destroyed on return, even when the replay refuses
  // it.
  return ReplayLadderUndo(box, *record);
}

}  // namespace kv::testing
