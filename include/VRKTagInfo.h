#pragma once
// One row of a module description or of a module's I/O option file: a code,
// a name, a 32-bit value and, for the latch devices of the module
// description, the first and last word address of the latchable range.

#include <QString>

#include "foundation/device_map/ObArray.h"

class CVRKTagInfo : public CObject {
 public:
  CVRKTagInfo() = default;
  CVRKTagInfo(int code, const QString& name, int value, int startAddr = 0, int endAddr = 0)
      : code_(static_cast<unsigned char>(code)),
        name_(name),
        value_(value),
        startAddr_(startAddr),
        endAddr_(endAddr) {}

  // The code keeps one byte.
  int GetCode() const { return code_; }
  void SetCode(int code) { code_ = static_cast<unsigned char>(code); }
  QString GetName() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  int GetValue() const { return value_; }
  void SetValue(int value) { value_ = value; }
  int GetStartAddr() const { return startAddr_; }
  void SetStartAddr(int address) { startAddr_ = address; }
  int GetEndAddr() const { return endAddr_; }
  void SetEndAddr(int address) { endAddr_ = address; }

 private:
  unsigned char code_ = 0;
  QString name_;
  int value_ = 0;
  int startAddr_ = 0;
  int endAddr_ = 0;
};
