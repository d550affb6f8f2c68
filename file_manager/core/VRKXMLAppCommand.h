#pragma once
// The reader of a controller type's "appcmd.xml": the ids of the instructions
// the type accepts. Lines up to and including the first one containing
// "APP_COMMANDS" are passed over; from the next line on, each line's first
// quoted value is read as a hex word and appended to the target; the first
// line without a quoted value ends the reading. Loading failures: see
// VRKXMLDeviceInfo.h.

#include <QString>

#include <vector>

#include "file_manager/core/XMLFile.h"

class CVRKXMLAppCommand : public CXMLFile {
 public:
  CVRKXMLAppCommand() = default;
  ~CVRKXMLAppCommand() override = default;

  // The target list (not owned).
  void SetAppCommands(std::vector<quint16>* list) { appCommands = list; }

  // Reads the controller's appcmd.xml into the target; 1 on success, 0 after
  // a loading message or without a target.
  int LoadAppCommands(int seriesCode, int typeCode);
  int LoadAppCommandsFile(const QString& path);

 private:
  std::vector<quint16>* appCommands = nullptr;
};
