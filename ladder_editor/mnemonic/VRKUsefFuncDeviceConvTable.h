#pragma once
// One device of a selection registered as a user function, with the virtual
// device that replaces it in the library file.

#include "foundation/device_map/ObArray.h"

class CVRKDeviceEntity;
class CVRKUsedDeviceEntity;

class CVRKUsefFuncDeviceConvTable : public CObject {
 public:
  int operandCount = 0;                           // the function's operand count
  CVRKUsedDeviceEntity* selectionDevice = nullptr;  // not owned
  CVRKDeviceEntity* virtualDevice = nullptr;        // owned by the device map
};
