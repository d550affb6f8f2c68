#pragma once
// For the tests of the COMMON parameter form and the form viewer: a
// parameter data object of the shipped 130/'A' (8241) type over a project
// buffer, with a small module description written into a temporary data
// folder: latch tags D (code C0, 5000-9999) and M (code 88, 512-1023), and
// the default filters 01 "1 ms", 02 "5 ms", 03 "10 ms" (none of them the
// default code 0). The form gets the data and the map as the parameter
// window gives them: UM_PARAM_SET_DATALIST 0 and 1, then the initial update.

#include <QByteArray>
#include <QString>

#include <memory>

#include "VRKParamData.h"
#include "file_manager/testing/scoped_controller_data.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "param_form/forms/VRKFVParamBase.h"
#include "param_form/model/VRKXMLParamCommon.h"
#include "param_form/testing/shipped_device_map.h"
#include "platform/message_traits.h"

namespace kv::testing {

inline const QByteArray kCommonFormDescription =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MODULEINFO>\n"
    "<MODULE_DATABASE><ENTRY code=\"01\" name=\"XD16 Input\"/></MODULE_DATABASE>\n"
    "<RATCH_DEVICE_RANGE_SETTING>"
    "<ENTRY code=\"C0\" name=\"D\" start=\"5000\" end=\"9999\"/>"
    "<ENTRY code=\"88\" name=\"M\" start=\"512\" end=\"1023\"/>"
    "</RATCH_DEVICE_RANGE_SETTING>\n"
    "<DEFAULT_FILTER_SETTING>"
    "<ENTRY code=\"01\" name=\"1 ms\"/><ENTRY code=\"02\" name=\"5 ms\"/><ENTRY code=\"03\" name=\"10 ms\"/>"
    "</DEFAULT_FILTER_SETTING>\n</MODULEINFO>\n";

class CommonFormFixture {
 public:
  static constexpr int kSeries = 130;
  static constexpr int kType = 'A';

  // The map is read from the shipped data before the data folder moves.
  CommonFormFixture() : shipped(kSeries, kType), buffer(kParamImageCapacity, '\0') {
    dataFolder = std::make_unique<ScopedControllerData>();
    written = dataFolder->writeDescription(QStringLiteral("8241"), QStringLiteral("moduleinfo.xml"),
                                           kCommonFormDescription);
    data = std::make_unique<CVRKParamData>(&shipped.map, buffer.data(), nullptr, &modified, kSeries, kType);
    CVRKXMLParamCommon reader(kSeries, kType);
    reader.SetParamData(data.get());
    loaded = shipped.Loaded() && written && reader.LoadXMLData() == 1;
    // As a new project's parameters: the defaults of an empty image.
    data->ParsingBin(buffer.constData(), static_cast<int>(buffer.size()));
    data->MakeBin();
  }

  // A form with the data and the map, after its initial update.
  std::unique_ptr<CVRKFVParamBase> MakeForm() {
    auto form = std::make_unique<CVRKFVParamBase>();
    kv::send<kv::wm::UM_PARAM_SET_DATALIST>(form.get(), 0, data.get());
    kv::send<kv::wm::UM_PARAM_SET_DATALIST_DEVICE_MAP>(form.get(), 1, &shipped.map);
    form->OnInitialUpdate();
    return form;
  }

  unsigned char Byte(int offset) const { return static_cast<unsigned char>(buffer.at(offset)); }
  unsigned Word(int offset) const { return (unsigned{Byte(offset)} << 8) | Byte(offset + 1); }
  unsigned Long(int offset) const { return (Word(offset) << 16) | Word(offset + 2); }

  ShippedDeviceMap shipped;
  std::unique_ptr<ScopedControllerData> dataFolder;
  QByteArray buffer;
  int modified = 0;
  std::unique_ptr<CVRKParamData> data;
  bool written = false;
  bool loaded = false;
};

}  // namespace kv::testing
