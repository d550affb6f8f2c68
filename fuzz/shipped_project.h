#pragma once
// A project of a shipped controller type for the fuzz targets: its loaded
// description, the device map built from it and its instruction catalogue,
// made once per run. Series 130 (S) type A and series 138 (A) type A cover
// both address formats.

#include <QString>

#include <memory>

#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/testing/project_device_map.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"
#include "fuzz/fuzz_support.h"

namespace kv::fuzz {

class ShippedProject {
 public:
  ShippedProject(int seriesCode, int typeCode) {
    ensureApplication();
    FileMGR_ProjectCreate(&info, seriesCode, typeCode);
    built = std::make_unique<kv::testing::ProjectDeviceMap>(*info.deviceConfig, seriesCode, typeCode);
    for (quint16 id : info.appCommands) ids.Add(id);
    catalogue.SetManyUseManager(std::make_unique<CVRKManyUseManager>(
        scratchFile(QStringLiteral("MNUSECMD_%1_%2.BIN").arg(seriesCode).arg(typeCode))));
    catalogue.Create(&ids, &built->map);
    built->map.m_pAppCommand = &catalogue;
  }
  ShippedProject(const ShippedProject&) = delete;
  ShippedProject& operator=(const ShippedProject&) = delete;

  CVRKDeviceContainer& map() { return built->map; }

  CVRKProjectInfo info;
  std::unique_ptr<kv::testing::ProjectDeviceMap> built;
  CWordArray ids;
  CVRKAppCommand catalogue;
};

// The two shipped projects the targets use; the input's first byte picks one.
inline ShippedProject& shippedProject(uint8_t selector) {
  static ShippedProject seriesS(130, 0x41);
  static ShippedProject seriesA(138, 0x41);
  return (selector & 1) ? seriesA : seriesS;
}

}  // namespace kv::fuzz
