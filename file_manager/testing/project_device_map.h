/*
 * Sets up a complete device map in its constructor, so a test can use the map member at once. The
 * constructor copies codes from the configuration, creates the device groups and ranges, and only
 * then looks up the special devices in what it has built. The object also owns the three arrays
 * that the map is given by address.
 */
#pragma once
// For tests, fuzz targets and benchmarks: a project's device map built from
// a loaded controller description the way the main program builds one: the
// nine special codes, one group per definition, the UW/UB ranges, the symbol
// list, then the special devices.
//
//   CVRKProjectInfo info;
//   FileMGR_ProjectCreate(&info, 130, 0x41);
//   kv::testing::ProjectDeviceMap built(*info.deviceConfig, 130, 0x41);
//   built.map ...

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/XMLDeviceInfo.h"
#include "foundation/shared_data/VRKDeviceConfig.h"
#include "foundation/shared_data/VRKSpecialDeviceInfo.h"
#include "foundation/shared_data/VRKUBUWDeviceRange.h"

namespace kv::testing {

class ProjectDeviceMap {
 public:
  ProjectDeviceMap(const CVRKDeviceConfig& config, int seriesCode, int typeCode) : map(1, seriesCode) {
    map.m_nTypeCode = typeCode;
    map.SetArrayEffectIODevice(&forcedIo);
    // The configuration holds its codes as int. The cast keeps the low 16 bits, so -1 would arrive
    // as 65535.
    map.SetVirtualBitDeviceID(static_cast<unsigned short>(config.virtualBitCode));
    map.SetVirtualWordDeviceID(static_cast<unsigned short>(config.virtualWordCode));
    map.SetUnknownBitDeviceID(static_cast<unsigned short>(config.unknownBitCode));
    map.SetUnknownWordDeviceID(static_cast<unsigned short>(config.unknownWordCode));
    map.SetIndexRegisterDeviceID(static_cast<unsigned short>(config.indexRegisterCode));
    map.SetSpecialFlagBitDeviceID(static_cast<unsigned short>(config.specialFlagBitCode));
    map.SetSpecialFlagWordDeviceID(static_cast<unsigned short>(config.specialFlagWordCode));
    map.SetGpUBDeviceID(static_cast<unsigned short>(config.gpUBCode));
    map.SetGpUWDeviceID(static_cast<unsigned short>(config.gpUWCode));
    for (const auto& definition : config.deviceDefinitions) map.Create(*definition);
    for (const auto& range : config.ubuwRanges) {
      map.SetDeviceRange(range->startAddr, range->endAddr, static_cast<unsigned short>(range->firstCode),
                         static_cast<unsigned short>(range->secondCode));
    }
    // get() passes only the address and the configuration goes on owning the symbol, so keep the
    // configuration alive while the map is in use.
    for (const auto& symbol : config.deviceSymbols) symbols.Add(symbol.get());
    map.AddSymbol(&symbols);
    map.SetArrayVariable(&variables);
    for (const auto& special : config.specialDevices) {
      // A negative code marks an entry without a device, so it is skipped before the lookup.
      if (special->code < 0) continue;
      CVRKDeviceEntity* entity = map.GetDeviceEntity(special->code, special->address);
      if (entity == nullptr) continue;
      entity->SetSpecialDeviceEntity(1);
      entity->SetVariable(special->variable);
      entity->SetComment(special->comment);
      map.AddSpecialDevice(entity);
    }
  }
  // The map was given the addresses of this object's arrays, and a copied map could still refer to
  // those of its source.
  ProjectDeviceMap(const ProjectDeviceMap&) = delete;
  ProjectDeviceMap& operator=(const ProjectDeviceMap&) = delete;

  // Members are destroyed in reverse order, so the arrays declared before the map outlive it.
  CObArray forcedIo;
  CObArray variables;
  CObArray symbols;
  CVRKDeviceContainer map;
};

}  // namespace kv::testing
