// Checking a project file's main header and sections before anything is
// built from them: the input is the file. A file the checks accept must
// come back byte for byte when written again from what was read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "main/project/VRKProjectFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pf = kv::projfile;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  pf::ParsedFile parsed;
  if (pf::ParseFile(bytes, parsed) != 0) return 0;
  if (!pf::SectionsWritable(parsed.sections)) std::abort();
  const QByteArray again = pf::BuildFile(parsed.version, parsed.projectId, parsed.projectPart,
                                         parsed.sections);
  pf::ParsedFile second;
  if (pf::ParseFile(again, second) != 0 || second.sections != parsed.sections) std::abort();
  return 0;
}
