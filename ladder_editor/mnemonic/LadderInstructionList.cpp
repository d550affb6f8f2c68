// The instruction-list manager behind the ladder model's interface: the
// factory it installs for the program containers and what the model asks of
// the list's records.

#include "ladder_editor/model/LadderInstructionList.h"

#include <memory>

#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"

namespace {

std::unique_ptr<kv::LadderInstructionList> NewInstructionListManager() {
  return std::make_unique<CVRKLadderCmtNMManager>();
}

// Installed when the library loads, before any container is made.
[[maybe_unused]] const bool kInstructionListFactoryInstalled = [] {
  kv::SetLadderInstructionListFactory(&NewInstructionListManager);
  return true;
}();

}  // namespace

// ---- The records, for the model ----

int CVRKLadderCmtNMManager::GetBlockKindByLineNo(int line, int& kind) {
  const CVRKBlockNmemonicData* block = GetBlockNmemonicData(line);
  if (block == nullptr) return 0;
  kind = block->GetBlockKind();
  return 1;
}

int CVRKLadderCmtNMManager::SetLineCommentByStepNo(int step, const QString& text) {
  CVRKBlockNmemonicData* block = nullptr;
  CVRKRealNmemonicData* data = GetRealNmemonicData(&block, step);
  if (data == nullptr) return 0;
  data->SetLineComment(text);
  if (CDiagramEntity* first = data->GetAtDiagramEntity(0)) first->SetLineComment(text);
  return 1;
}

void CVRKLadderCmtNMManager::SetBreakPointByStepNo(int step, int flag) {
  CVRKRealNmemonicData* data = GetFirstRealNmemonicData(step);
  if (data == nullptr) return;
  data->SetBreakPoint(flag);  // also marks its first cell
}

std::unique_ptr<CObject> CVRKLadderCmtNMManager::CopyBlockForUndo(CObject* object, int& startLine,
                                                                  int& endLine) const {
  auto* block = dynamic_cast<CVRKBlockNmemonicData*>(object);
  if (block == nullptr) return nullptr;
  auto copy = std::make_unique<CVRKBlockNmemonicData>();
  block->CopyTo(copy.get());
  // An empty block counts one row and holds no instruction.
  if (block->GetBlockKind() != CVRKBlockNmemonicData::kKindRungComment) {
    const int rows = block->GetiItemCount();
    for (int i = 0; i < rows; ++i) {
      const CVRKRealNmemonicData* data = block->GetAtData(i);
      if (data == nullptr) continue;
      auto instruction = std::make_unique<CVRKRealNmemonicData>();
      data->CopyTo(instruction.get(), 0);
      copy->GetRealNmemonicDataList()->Add(instruction.release());
    }
  }
  startLine = block->GetBlockStartLineNo();
  endLine = block->GetBlockEndLineNo();
  return copy;
}
