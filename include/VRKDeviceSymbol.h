#pragma once
// One DEVICE_LISTS entry of a controller description; the main program puts
// the whole list in front of the device map's symbol list.

#include <QString>

class CVRKDeviceSymbol {
 public:
  CVRKDeviceSymbol() = default;
  ~CVRKDeviceSymbol() = default;

  int number = -1;
  QString symbol;
  int firstCode = -1;   // -1: no code ("XX" in the description)
  int secondCode = -1;  // -1: no code
};
