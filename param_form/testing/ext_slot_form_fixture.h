#pragma once
// For the tests of the EXTENSION form and the form viewer: parameter data of
// the shipped 130/'A' (8241) type over a project buffer, with a module
// catalogue of two modules, 10 "AA" (version words 0064 "V1.00" with option
// file "8241\aa1.xml" and capability 0003, 00C8 "V2.00" with "8241\aa2.xml"
// and 001F) and 20 "BB" (0064 "B1.00", capability 0), and user slots 0 (AA
// V2.00), 2 (BB) and 5 (AA V1.00), written into the image. The form gets the
// data and the map as the parameter window gives them.

#include <QByteArray>
#include <QString>

#include <memory>

#include "VRKModuleInfo.h"
#include "VRKParamData.h"
#include "VRKSlotInfo.h"
#include "VRKVersionInfo.h"
#include "param_form/forms/VRKFVParamExtSlot.h"
#include "param_form/testing/shipped_device_map.h"
#include "platform/message_traits.h"

namespace kv::testing {

class ExtSlotFormFixture {
 public:
  static constexpr int kSeries = 130;
  static constexpr int kType = 'A';
  static constexpr int kAA = 10;
  static constexpr int kBB = 20;

  ExtSlotFormFixture() : shipped(kSeries, kType), buffer(kParamImageCapacity, '\0') {
    data = std::make_unique<CVRKParamData>(&shipped.map, buffer.data(), nullptr, &modified, kSeries, kType);
    auto aa = std::make_unique<CVRKModuleInfo>(kAA, QStringLiteral("AA"));
    aa->AddVersion(Version(kAA, 0x0064, "V1.00", "8241\\aa1.xml", 0x0003));
    aa->AddVersion(Version(kAA, 0x00C8, "V2.00", "8241\\aa2.xml", 0x001F));
    auto bb = std::make_unique<CVRKModuleInfo>(kBB, QStringLiteral("BB"));
    bb->AddVersion(Version(kBB, 0x0064, "B1.00", "8241\\bb.xml", 0));
    loaded = shipped.Loaded() && data->AddModule(std::move(aa)) == 1 && data->AddModule(std::move(bb)) == 1;
    data->ParsingBin(buffer.constData(), static_cast<int>(buffer.size()));
    Store(0, kAA, 0x00C8);
    Store(2, kBB, 0x0064);
    Store(5, kAA, 0x0064);
    data->MakeBin();
  }

  static std::unique_ptr<CVRKVersionInfo> Version(int module, unsigned short word, const char* name,
                                                  const char* file, unsigned short capability) {
    auto v = std::make_unique<CVRKVersionInfo>();
    v->SetModuleCode(module);
    v->SetVersion(word);
    v->SetName(QString::fromLatin1(name));
    v->SetIOFile(QString::fromLatin1(file));
    v->SetCapability(capability);
    return v;
  }

  void Store(int slot, int module, unsigned short version) {
    auto previous = data->SetUserSlotInfo(slot, std::make_unique<CVRKSlotInfo>(slot, module, version, &shipped.map));
  }
  void StoreUploaded(int slot, int module, unsigned short version) {
    auto previous = data->SetPLCSlotInfo(slot, std::make_unique<CVRKSlotInfo>(slot, module, version, &shipped.map));
  }

  // A form with the data and the map, after its initial update.
  std::unique_ptr<CVRKFVParamExtSlot> MakeForm() {
    auto form = std::make_unique<CVRKFVParamExtSlot>();
    kv::send<kv::wm::UM_PARAM_SET_DATALIST>(form.get(), 0, data.get());
    kv::send<kv::wm::UM_PARAM_SET_DATALIST_DEVICE_MAP>(form.get(), 1, &shipped.map);
    form->OnInitialUpdate();
    return form;
  }

  // The user slot count in the image.
  unsigned ImageSlotCount() const {
    auto b = [this](int i) { return unsigned{static_cast<unsigned char>(buffer.at(i))}; };
    return (b(500) << 24) | (b(501) << 16) | (b(502) << 8) | b(503);
  }

  ShippedDeviceMap shipped;
  QByteArray buffer;
  int modified = 0;
  std::unique_ptr<CVRKParamData> data;
  bool loaded = false;
};

}  // namespace kv::testing
