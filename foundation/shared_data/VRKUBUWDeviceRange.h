#pragma once
// One DEVICE_UBUW_RANGE entry of a controller description: a range of the
// general-purpose UB/UW area and the two device codes it links. The main
// program hands startAddr, endAddr, firstCode and secondCode, in this order,
// to the device map's range table; the name is not used.

#include <QString>

class CVRKUBUWDeviceRange {
 public:
  CVRKUBUWDeviceRange() = default;
  ~CVRKUBUWDeviceRange() = default;

  QString name;
  int startAddr = 0;
  int endAddr = 0;
  int firstCode = 0;
  int secondCode = 0;
};
