// The factory the program container makes its instruction list with.

#include "ladder_editor/model/LadderInstructionList.h"

namespace {

kv::LadderInstructionListFactory& InstalledInstructionListFactory() {
  // A function-local static is initialised on first use, so a factory installed during another
  // source's static initialisation is not overwritten later.
  static kv::LadderInstructionListFactory factory = nullptr;
  return factory;
}

}  // namespace

// A later call replaces the earlier factory; null uninstalls it.
void kv::SetLadderInstructionListFactory(LadderInstructionListFactory factory) {
  InstalledInstructionListFactory() = factory;
}

std::unique_ptr<kv::LadderInstructionList> kv::MakeLadderInstructionList() {
  const LadderInstructionListFactory factory = InstalledInstructionListFactory();
  return factory != nullptr ? factory() : nullptr;
}
