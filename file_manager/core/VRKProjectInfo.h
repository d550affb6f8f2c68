#pragma once
// What the main program and the project-file library exchange about one
// project: its property record, the device configuration and instruction ids
// of its controller type, and whether it has never been saved or read. The
// main program makes one for every project it creates, opens or changes and
// hands it to the FileMGR_ functions (VRKFileManager.h), which fill it; it
// then reads the fields directly.

#include <QString>

#include <memory>
#include <vector>

#include "foundation/shared_data/VRKDeviceConfig.h"
#include "foundation/shared_data/VRKProjectProperty.h"

class CVRKProjectInfo {
 public:
  CVRKProjectInfo();
  ~CVRKProjectInfo();
  CVRKProjectInfo(const CVRKProjectInfo&) = delete;
  CVRKProjectInfo& operator=(const CVRKProjectInfo&) = delete;

  // The project file's name and full path, as kept in the property.
  QString GetFileName() const { return property->fileName; }
  void GetFileName(QString& name) const { name = property->fileName; }
  void SetFileName(const QString& name) { property->fileName = name; }
  QString GetPathName() const { return property->pathName; }
  void GetPathName(QString& path) const { path = property->pathName; }
  void SetPathName(const QString& path) { property->pathName = path; }

  int IsNewProject() const { return newProject; }
  void SetNewProject(int value) { newProject = value; }

  std::unique_ptr<CVRKProjectProperty> property;   // never null
  std::unique_ptr<CVRKDeviceConfig> deviceConfig;  // never null
  std::vector<quint16> appCommands;                // instruction ids of the controller type (appcmd.xml)
  int newProject = 1;                              // 1: never saved to or read from a file
};
