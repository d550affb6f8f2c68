/*
 * Undoes a ladder delete on the block list and the grid together. The record's pointers are copied
 * into local containers before the record is cleared, and the copies are then inserted. Cell
 * numbers and list steps are rebuilt last, when blocks and lines are both back in place.
 */
#include "ladder_editor/testing/ladder_undo_delete.h"

#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKEditBlockArray.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"

namespace kv::testing {

int ReplayLadderDelete(CVRKLadderEntityContainer& container, std::unique_ptr<CVRKUndoData> record) {
  auto* del = dynamic_cast<CVRKUndoDataDelete*>(record.get());
  CVRKLadderCmtManager* grid = container.GetLadderCmtManager();
  CVRKLadderCmtNMManager* list = container.GetLadderCmtNMManager();
  if (del == nullptr || del->m_nLadder == 0 || grid == nullptr || list == nullptr) return 0;

  // Blocks: the result range goes, the saved blocks come back in its place.
  const int index = del->m_nAfterBlockIndex >= 0 ? del->m_nAfterBlockIndex : del->m_nFirstBlockIndex;
  if (del->m_nAfterBlockCount > 0) list->DeleteBlockRange(index, del->m_nAfterBlockCount);
  VRKBlockVector blocks;
  for (CObject* object : del->m_arrSavedBlocks)
    blocks.emplace_back(dynamic_cast<CVRKBlockNmemonicData*>(object));
  const int restored = static_cast<int>(blocks.size());

  // Lines: those of the range still standing are replaced by the saved ones.
  CObArray lines;
  for (CObject* object : del->m_arrSavedLines) lines.Add(object);
  const int removed = del->m_nSavedLineCount;
  // With 5 saved lines of which the delete took out 2, 3 still stand; those 3 are replaced by all
  // 5, so the grid grows by 2.
  const int standing = lines.GetSize() - removed;
  del->ClearSavedData();
  list->InsertBlockRange(index < 0 ? 0 : index, std::move(blocks));
  grid->InsertLine(del->m_nFirstSavedLine, standing, &lines);
  // The shift starts behind the restored blocks, which are already in the list: index 4 with 2
  // restored blocks starts at 6.
  if (removed > 0) list->ChangeCalcLineNo((index < 0 ? 0 : index) + restored, removed);

  grid->RefreshLineColNumber();
  list->RebuildDataListForLadder();
  return 1;
}

}  // namespace kv::testing
