#pragma once
// One USED_DEVICE_VIEW entry of a controller description: how the used-device
// view shows one device kind. The view finds the entry of a device code
// through firstCode and secondCode (-1 names no device).
//
// As the used-device view reads them: name is the kind's symbol, firstCode
// and secondCode its two codes, flag says a layout-0 kind is shown as a
// 16-bit table, firstNumber is the number of cells a row fills and
// secondNumber the layout (0, 1 or 2; -1 shows nothing).

#include <QString>

class CVRKUsedDeviceViewInfo {
 public:
  CVRKUsedDeviceViewInfo() = default;
  ~CVRKUsedDeviceViewInfo() = default;

  QString name;
  int firstCode = -1;
  int secondCode = -1;
  int flag = 1;  // 1 when the description says "TRUE"
  int firstNumber = 16;
  int secondNumber = 0;
};
