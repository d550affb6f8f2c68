#pragma once
// One special device of a controller type (spdevices.xml). When a project is
// built, an entry with a code of 0 or more whose device exists in the device
// map marks that device as special and gives it the variable name and
// comment; entries with code -1 are never looked up.

#include <QString>

class CVRKSpecialDeviceInfo {
 public:
  CVRKSpecialDeviceInfo() = default;
  ~CVRKSpecialDeviceInfo() = default;

  int code = -1;
  int address = 0;
  QString variable;
  QString comment;
};
