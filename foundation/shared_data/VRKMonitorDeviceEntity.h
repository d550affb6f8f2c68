#pragma once
// One entry of a project's monitoring list. The main program fills and reads
// the fields directly: the monitored device, its UW/UB alias (or null) and
// how the value is read (0 bit, 1 word, 2 double word). The entities belong
// to the device map; the monitoring list's owner deletes the entry.

#include "foundation/device_map/ObArray.h"

class CVRKDeviceEntity;

class CVRKMonitorDeviceEntity : public CObject {
 public:
  CVRKMonitorDeviceEntity() = default;
  ~CVRKMonitorDeviceEntity() override = default;

  CVRKDeviceEntity* firstDevice = nullptr;
  CVRKDeviceEntity* secondDevice = nullptr;
  int option = 0;
};
