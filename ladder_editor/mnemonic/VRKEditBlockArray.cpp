/*
 * Keeps an ordered array of blocks, some only linked and some owned, with the owned ones noted a
 * second time in m_owned. GetBlock and the base array make no difference between the two; IsOwned
 * and Clear go by m_owned alone.
 */
#include "ladder_editor/mnemonic/VRKEditBlockArray.h"

#include <algorithm>

#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"

CVRKEditBlockArray::~CVRKEditBlockArray() { Clear(); }

CVRKBlockNmemonicData* CVRKEditBlockArray::GetBlock(int i) const {
  return dynamic_cast<CVRKBlockNmemonicData*>(GetAt(i));
}

void CVRKEditBlockArray::AddLink(CVRKBlockNmemonicData* block) {
  if (block != nullptr) Add(block);
}

void CVRKEditBlockArray::AddOwned(std::unique_ptr<CVRKBlockNmemonicData> block) {
  if (block == nullptr) return;
  // Noted before release(), after which get() would give null.
  m_owned.push_back(block.get());
  Add(block.release());
}

void CVRKEditBlockArray::InsertOwned(int index, std::unique_ptr<CVRKBlockNmemonicData> block) {
  if (block == nullptr) return;
  m_owned.push_back(block.get());
  InsertAt(index, block.release());
}

int CVRKEditBlockArray::IsOwned(const CVRKBlockNmemonicData* block) const {
  return std::find(m_owned.begin(), m_owned.end(), block) != m_owned.end() ? 1 : 0;
}

void CVRKEditBlockArray::Clear() {
  RemoveAll();
  std::vector<CVRKBlockNmemonicData*> owned;
  // The swap empties m_owned before the first delete, so no deleted block is still listed as
  // owned.
  owned.swap(m_owned);
  for (CVRKBlockNmemonicData* block : owned) DeleteOwned(block);
}

void CVRKEditBlockArray::DeleteOwned(CVRKBlockNmemonicData* block) {
  // A part cut out of a list block: its instructions are the list block's.
  if (block->IsCreatedPasteProc() != 0) block->RemoveAllItemDataArray();
  delete block;
}
