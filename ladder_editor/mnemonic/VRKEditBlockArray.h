#pragma once
// The blocks one instruction-list edit works on, in order: links to blocks of
// the instruction list, and blocks made for the edit, which the array owns.
//
// An owned block is deleted with the array (or by Clear). A block cut out of a
// list block for a paste (created-by-paste flag set) shares that list block's
// instructions: the array deletes the block but never its instructions. Any
// other owned block deletes its instructions with itself.
//
// Links stay the list's: when the list hands its blocks over (RemoveRungs),
// the caller deletes them from what it got back, never through this array.

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"

class CVRKBlockNmemonicData;

class CVRKEditBlockArray : public CObArray {
 public:
  CVRKEditBlockArray() = default;
  ~CVRKEditBlockArray() override;
  CVRKEditBlockArray(const CVRKEditBlockArray&) = delete;
  CVRKEditBlockArray& operator=(const CVRKEditBlockArray&) = delete;

  // Block i; null outside the array.
  CVRKBlockNmemonicData* GetBlock(int i) const;
  // A link to a block somebody else owns.
  void AddLink(CVRKBlockNmemonicData* block);
  // A block the array takes over; null adds nothing.
  void AddOwned(std::unique_ptr<CVRKBlockNmemonicData> block);
  void InsertOwned(int index, std::unique_ptr<CVRKBlockNmemonicData> block);
  // 1 when the array owns the block.
  int IsOwned(const CVRKBlockNmemonicData* block) const;
  // Empties the array and deletes what it owns.
  void Clear();

 private:
  static void DeleteOwned(CVRKBlockNmemonicData* block);

  std::vector<CVRKBlockNmemonicData*> m_owned;
};

// Blocks handed from one owner to another.
using VRKBlockVector = std::vector<std::unique_ptr<CVRKBlockNmemonicData>>;
