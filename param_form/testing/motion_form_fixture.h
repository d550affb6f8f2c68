#pragma once
// For the tests of the MOTION form and the form viewer: parameter data of
// the shipped 130/'A' (8241) type over a zeroed project buffer, made the way
// the plug-in's Init makes it (the type's module description read, the
// defaults of an empty image, the image written into the buffer). The form
// gets the data and the map as the parameter window gives them:
// UM_PARAM_SET_DATALIST 0 and 1, then the initial update.

#include <QByteArray>

#include <memory>

#include "VRKParamData.h"
#include "param_form/forms/VRKFVParamMotion.h"
#include "param_form/model/VRKXMLParamCommon.h"
#include "param_form/testing/shipped_device_map.h"
#include "platform/message_traits.h"

namespace kv::testing {

class MotionFormFixture {
 public:
  static constexpr int kSeries = 130;
  static constexpr int kType = 'A';

  MotionFormFixture() : shipped(kSeries, kType), buffer(kParamImageCapacity, '\0') {
    data = std::make_unique<CVRKParamData>(&shipped.map, buffer.data(), nullptr, &modified, kSeries, kType);
    CVRKXMLParamCommon reader(kSeries, kType);
    reader.SetParamData(data.get());
    const bool described = reader.LoadXMLData() == 1;
    data->ParsingBin(buffer.constData(), static_cast<int>(buffer.size()));
    shipped.map.m_nSeriesCode = kSeries;
    shipped.map.m_nTypeCode = kType;
    loaded = shipped.Loaded() && described && data->MakeBin() != 0;
  }

  // A form with the data and the map, after its initial update.
  std::unique_ptr<CVRKFVParamMotion> MakeForm() {
    auto form = std::make_unique<CVRKFVParamMotion>();
    kv::send<kv::wm::UM_PARAM_SET_DATALIST>(form.get(), 0, data.get());
    kv::send<kv::wm::UM_PARAM_SET_DATALIST_DEVICE_MAP>(form.get(), 1, &shipped.map);
    form->OnInitialUpdate();
    return form;
  }

  unsigned char Byte(int offset) const { return static_cast<unsigned char>(buffer.at(offset)); }

  ShippedDeviceMap shipped;
  QByteArray buffer;
  int modified = 0;
  std::unique_ptr<CVRKParamData> data;
  bool loaded = false;
};

}  // namespace kv::testing
