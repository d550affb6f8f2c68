#pragma once
// What the instruction list's sources tell apart about its blocks and
// instruction records.

#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"

namespace kv::nmemonic_records {

// A block of the plain kind (kKindPlain); false for none.
inline bool IsPlainBlock(const CVRKBlockNmemonicData* block) {
  return block != nullptr && block->GetBlockKind() == CVRKBlockNmemonicData::kKindPlain;
}

// The operand count the catalogue gave; a record read from a program image
// carries only its operand texts.
inline int OperandCount(CVRKRealNmemonicData* data) {
  const int count = data->GetOperandCount();
  return count > 0 ? count : static_cast<int>(data->GetOperandNames().size());
}

}  // namespace kv::nmemonic_records
