// Opening a project file through the file-manager functions: the input is
// the file.

#include <cstddef>
#include <cstdint>

#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kv::fuzz::ensureApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = kv::fuzz::scratchFile(QStringLiteral("INPUT.kvp"));
  if (!kv::fuzz::writeFile(path, kv::fuzz::bytes(data, size))) return 0;
  CVRKProjectInfo info;
  FileMGR_ProjectImportOpenEx(path, &info);
  return 0;
}
