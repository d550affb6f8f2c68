#pragma once
// One version of an extension module, as the module description lists it.
//
// The version word reads as a decimal number major * 100 + minor: hex 0065
// (101) is version 1.01. The capability word says which contact functions
// the version offers (CVRKVersionInfo::kFilter ... kSerialOutput); it has all
// bits set until the description sets it. The option file is the version's
// I/O option file in stored form, relative to the data folder
// ("8241\io16.xml").

#include <QString>

#include "foundation/device_map/ObArray.h"

class CVRKVersionInfo : public CObject {
 public:
  // Capability bits.
  static constexpr int kFilter = 0x01;
  static constexpr int kInterrupt = 0x02;
  static constexpr int kMatrix = 0x04;
  static constexpr int kSevenSegment = 0x08;
  static constexpr int kSerialOutput = 0x10;

  CVRKVersionInfo() = default;

  int GetModuleCode() const { return moduleCode_; }
  void SetModuleCode(int code) { moduleCode_ = static_cast<unsigned char>(code); }
  // Setting the version word also sets the major and minor number.
  unsigned short GetVersion() const { return version_; }
  void SetVersion(unsigned short version) {
    version_ = version;
    major_ = static_cast<unsigned char>(version / 100);
    minor_ = static_cast<unsigned char>(version % 100);
  }
  int GetMajorVersion() const { return major_; }
  int GetMinorVersion() const { return minor_; }
  QString GetName() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  unsigned short GetCapability() const { return capability_; }
  void SetCapability(unsigned short capability) { capability_ = capability; }
  QString GetIOFile() const { return ioFile_; }
  void SetIOFile(const QString& storedPath) { ioFile_ = storedPath; }

 private:
  unsigned char moduleCode_ = 0;
  unsigned short version_ = 0;
  unsigned char major_ = 0;
  unsigned char minor_ = 0;
  QString name_;
  unsigned short capability_ = 0xFFFF;
  QString ioFile_;
};
