// The controller parameter block as the program container reads it, and the
// container's text form, from arbitrary bytes. Every read must stay inside
// the bytes given.

#include <QString>

#include <cstdint>
#include <vector>

#include "ladder_editor/model/VRKLadderEntityContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CVRKLadderEntityContainer* program = new CVRKLadderEntityContainer;
  // An exact-size copy, so a read past the end is caught.
  const std::vector<unsigned char> block(data, data + size);
  program->SetParamData(block.data(), static_cast<int>(block.size()), 1);
  (void)program->GetParamVersion();
  const int width = program->GetVirtualWidth();
  const int height = program->GetVirtualHeight();
  if (program->FromString(QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))) ==
      0) {
    if (program->GetVirtualWidth() != width || program->GetVirtualHeight() != height) __builtin_trap();
  }
  return 0;
}
