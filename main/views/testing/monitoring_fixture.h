#pragma once
// For the monitoring window's tests: a whole project of the shipped 8241
// (id 7), program-window services that name it as the active project, and
// helpers for its monitoring list.

#include <QString>

#include <memory>

#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/VRKFileManager.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "main/project/VRKDocEntity.h"
#include "main/views/testing/recording_program_services.h"

namespace montest {

struct MonitoringProject {
  MonitoringProject() : project(nullptr, 7) {
    CVRKDocEntity::SetSharedToolOption(&options);
    auto info = std::make_unique<CVRKProjectInfo>();
    loaded = FileMGR_ProjectCreate(info.get(), 130, 0x41) == 1;
    info->property->fileName = QStringLiteral("monitor.kvp");
    built = project.BuildProject(std::move(info));
    services.project = &project;
  }
  ~MonitoringProject() { CVRKDocEntity::SetSharedToolOption(nullptr); }
  MonitoringProject(const MonitoringProject&) = delete;
  MonitoringProject& operator=(const MonitoringProject&) = delete;

  CVRKDeviceContainer& map() { return *project.GetDeviceContainer(); }
  CVRKDataArray& list() { return *project.GetMonitorList(); }
  // A device by name (word unless `isBit`).
  CVRKDeviceEntity* Device(const char* name, int isBit = 0) {
    return map().GetDeviceEntity(QString::fromLatin1(name), isBit);
  }
  // Appends an entry for the device to the monitoring list, as a saved
  // project holds it.
  CVRKMonitorDeviceEntity* AddEntry(const char* name, int section = 1) {
    auto entry = std::make_unique<CVRKMonitorDeviceEntity>();
    entry->firstDevice = Device(name, section == 0 ? 1 : 0);
    entry->secondDevice = entry->firstDevice != nullptr ? entry->firstDevice->GetLinkDeviceEntity() : nullptr;
    entry->option = section;
    list().Add(entry.get());
    return entry.release();
  }
  // Names the device (variable and comment) in the device map.
  void Name(const char* device, const char* variable, const char* comment) {
    CVRKDeviceEntity* d = Device(device);
    d->SetVariable(QString::fromLatin1(variable));
    d->SetComment(QString::fromLatin1(comment));
    map().AddVariableDeviceEntity(d);
  }

  CVRKToolOption options;
  CVRKDocEntity project;
  kv::testing::RecordingProgramServices services;
  bool loaded = false;
  int built = 0;
};

}  // namespace montest
