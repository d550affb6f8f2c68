#pragma once
// For tests: the device map of a shipped controller type, built from its
// installed description the way a project builds it (the special codes and
// one group per device definition, then the UB/UW ranges).

#include <memory>

#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"

namespace kv::testing {

class ShippedDeviceMap {
 public:
  // Reads the description of the type from the data folder in use; Loaded()
  // tells whether it was read. A device group whose word symbol is
  // `leaveOut` is not made, for tests of maps without it.
  ShippedDeviceMap(int seriesCode, int typeCode, const QString& leaveOut = QString()) : map(1, seriesCode) {
    map.m_nTypeCode = typeCode;
    CVRKProjectInfo info;
    loaded_ = FileMGR_ProjectCreate(&info, seriesCode, typeCode) == 1;
    const CVRKDeviceConfig& config = *info.deviceConfig;
    map.SetVirtualBitDeviceID(static_cast<unsigned short>(config.virtualBitCode));
    map.SetVirtualWordDeviceID(static_cast<unsigned short>(config.virtualWordCode));
    map.SetUnknownBitDeviceID(static_cast<unsigned short>(config.unknownBitCode));
    map.SetUnknownWordDeviceID(static_cast<unsigned short>(config.unknownWordCode));
    map.SetIndexRegisterDeviceID(static_cast<unsigned short>(config.indexRegisterCode));
    map.SetSpecialFlagBitDeviceID(static_cast<unsigned short>(config.specialFlagBitCode));
    map.SetSpecialFlagWordDeviceID(static_cast<unsigned short>(config.specialFlagWordCode));
    map.SetGpUBDeviceID(static_cast<unsigned short>(config.gpUBCode));
    map.SetGpUWDeviceID(static_cast<unsigned short>(config.gpUWCode));
    for (const auto& d : config.deviceDefinitions) {
      if (leaveOut.isEmpty() || d->wordSymbol != leaveOut) map.Create(*d);
    }
    for (const auto& range : config.ubuwRanges) {
      map.SetDeviceRange(range->startAddr, range->endAddr, static_cast<unsigned short>(range->firstCode),
                         static_cast<unsigned short>(range->secondCode));
    }
  }

  bool Loaded() const { return loaded_; }

  CVRKDeviceContainer map;

 private:
  bool loaded_ = false;
};

}  // namespace kv::testing
