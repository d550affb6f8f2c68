#pragma once
// The reader of a controller type's "spdevices.xml": its special devices.
// Lines up to and including the first one containing "SPECIAL_DEVICE_ENTITY"
// are passed over; from the next line on, values 1 to 4 of each line (code as
// hex byte, address decimal, variable name, comment) make one entry appended
// to the target; the first line that lacks one of them ends the reading.
// Loading failures: see VRKXMLDeviceInfo.h.

#include <QString>

#include <memory>
#include <vector>

#include "file_manager/core/XMLFile.h"
#include "foundation/shared_data/VRKSpecialDeviceInfo.h"

class CVRKXMLSpecialDevice : public CXMLFile {
 public:
  using Array = std::vector<std::unique_ptr<CVRKSpecialDeviceInfo>>;

  CVRKXMLSpecialDevice() = default;
  ~CVRKXMLSpecialDevice() override = default;

  // The target array (not owned), the specialDevices of a device configuration.
  void SetSpecialDevices(Array* array) { specialDevices = array; }

  // Reads the controller's spdevices.xml into the target; 1 on success, 0
  // after a loading message or without a target.
  int LoadSpecialDevices(int seriesCode, int typeCode);
  int LoadSpecialDevicesFile(const QString& path);

 private:
  Array* specialDevices = nullptr;
};
