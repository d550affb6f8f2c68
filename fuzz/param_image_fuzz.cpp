// The parameter image reader over arbitrary bytes, for a narrow-series and a
// wide-series motion type and a type without motion. An accepted image x is
// written again as y; reading y must be accepted and writing it again must
// give y byte for byte.

#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "VRKModuleInfo.h"
#include "VRKParamData.h"
#include "VRKTagInfo.h"
#include "VRKVersionInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/messages/VRKMessageStr.h"
#include "fuzz/param_form_fuzz.h"

namespace {

struct Type {
  CVRKDeviceContainer* map;
  int series;
  int type;
};

// A model with a small catalogue: one module with a version, two latch
// devices and a default filter.
std::unique_ptr<CVRKParamData> Model(const Type& t) {
  auto model = std::make_unique<CVRKParamData>(t.map, nullptr, nullptr, nullptr, t.series, t.type);
  auto module = std::make_unique<CVRKModuleInfo>(0x10, QStringLiteral("BASE IO"));
  auto version = std::make_unique<CVRKVersionInfo>();
  version->SetModuleCode(0x10);
  version->SetVersion(0x65);
  module->AddVersion(std::move(version));
  model->AddModule(std::move(module));
  model->AddTag(CVRKParamData::kLatchTags, std::make_unique<CVRKTagInfo>(0x88, QStringLiteral("M"), 0, 512, 1023));
  model->AddTag(CVRKParamData::kLatchTags,
                std::make_unique<CVRKTagInfo>(0xC0, QStringLiteral("D"), 0, 5000, 9999));
  model->AddTag(CVRKParamData::kFilterTags, std::make_unique<CVRKTagInfo>(0x01, QStringLiteral("1 ms"), 0));
  return model;
}

// A small message catalogue of the run, so that each refusal does not parse
// the installed one.
void UseSmallCatalogue() {
  static const bool done = [] {
    const QString path = kv::fuzz::param_form::dataFolder().filePath(QStringLiteral("messages.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(
        "<M><MESSAGE ID=\"100\">K</MESSAGE><MESSAGE ID=\"8010\">%s</MESSAGE>"
        "<MESSAGE ID=\"8011\">damaged</MESSAGE><MESSAGE ID=\"8012\">%s</MESSAGE></M>");
    file.close();
    CVRKMessageStr::SetCataloguePath(path);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UseSmallCatalogue();  // with the application and silent boxes
  static CVRKDeviceContainer narrow(1, 130);
  static CVRKDeviceContainer wide(1, 138);
  const Type types[] = {{&narrow, 130, 'A'}, {&wide, 138, 'a'}, {&narrow, 130, 'E'}};
  // Room for any image a read can produce (the fixed part, sixteen slots, a
  // default motion part and no more motion bytes than the input), so that
  // the writer never refuses for length.
  const int length = size > (1u << 24) ? (1 << 24) : static_cast<int>(size);
  const int kRoom = length + 4600 + 16 * 512 + 4096;

  for (const Type& t : types) {
    auto model = Model(t);
    if (model->ParsingBin(reinterpret_cast<const char*>(data), length) == 0) continue;
    QByteArray y(kRoom, '\0');
    const int written = model->MakeBin(y.data(), kRoom);
    if (written <= 0) __builtin_trap();
    y.truncate(written);

    auto again = Model(t);
    if (again->ParsingBin(y.constData(), written) == 0) __builtin_trap();
    QByteArray z(kRoom, '\0');
    if (again->MakeBin(z.data(), kRoom) != written) __builtin_trap();
    z.truncate(written);
    if (z != y) __builtin_trap();
  }
  return 0;
}
