#pragma once
// One DEVICE_LISTS entry of a controller description; the main program puts
// the whole list in front of the device map's symbol list
// (CVRKDeviceContainer::AddSymbol, which takes the entries as CObjects).

#include <QString>

#include "foundation/device_map/ObArray.h"

class CVRKDeviceSymbol : public CObject {
 public:
  CVRKDeviceSymbol() = default;
  ~CVRKDeviceSymbol() override = default;

  int number = -1;
  QString symbol;
  int firstCode = -1;   // -1: no code ("XX" in the description)
  int secondCode = -1;  // -1: no code
};
