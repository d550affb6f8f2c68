#pragma once
// One group of monitored devices: a number and a list of device entities
// (not owned; they belong to the device map).

#include "foundation/device_map/ObArray.h"

class CVRKMonitorData : public CObject {
 public:
  CVRKMonitorData() = default;
  ~CVRKMonitorData() override = default;
  CVRKMonitorData(const CVRKMonitorData&) = delete;
  CVRKMonitorData& operator=(const CVRKMonitorData&) = delete;

  // 1 when both groups list the same entities in the same order and that
  // list is not empty; 0 otherwise (also for a null group).
  int IsSameData(const CVRKMonitorData* other) const;

  int option = 0;
  CObArray devices;
};
