// Opening a project file into a project of a shipped controller type: the
// input is the file. A file the checks accept must build a project that
// writes its sections again without going over a limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QByteArray>

#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "fuzz/fuzz_support.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKProjectFileFormat.h"
#include "platform/message_box.h"

namespace {

// Refusals show a numbered message; nothing is on screen here.
class SilentBoxes : public kv::MessageBoxService {
 public:
  kv::Answer show(const QString&, const QString&, kv::Buttons, kv::Icon) override { return kv::Answer::Ok; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pf = kv::projfile;
  kv::fuzz::ensureApplication();
  static const bool ready = [] {
    kv::setMessageBoxService(std::make_unique<SilentBoxes>());
    static CVRKToolOption options;
    CVRKDocEntity::SetSharedToolOption(&options);
    return true;
  }();
  (void)ready;

  const QByteArray bytes = kv::fuzz::bytes(data, size);
  pf::ParsedFile parsed;
  if (pf::ParseFile(bytes, parsed) != 0) return 0;

  // Opened as the program opens a file: the project is built with its path
  // and reads it.
  const QString path = kv::fuzz::scratchFile(QStringLiteral("input.kvp"));
  if (!kv::fuzz::writeFile(path, bytes)) std::abort();
  auto info = std::make_unique<CVRKProjectInfo>();
  if (FileMGR_ProjectCreate(info.get(), 130, 'A') != 1) std::abort();
  info->property->fileName = QStringLiteral("input.kvp");
  info->property->pathName = path;
  CVRKDocEntity project(nullptr, 1);
  if (project.BuildProject(std::move(info)) != 1) return 0;
  QByteArray again;
  if (project.MakeProjectFileImage(pf::kVersionSave, 1, again) != 1) std::abort();
  return 0;
}
