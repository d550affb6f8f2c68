#pragma once
// One extension module of a controller type's module catalogue: its code,
// its name and its versions in the order of the module description.

#include <QString>

#include <memory>
#include <vector>

#include "VRKVersionInfo.h"
#include "foundation/device_map/ObArray.h"

class CVRKModuleInfo : public CObject {
 public:
  CVRKModuleInfo() = default;
  CVRKModuleInfo(int code, const QString& name) { SetMouduleInfo(code, name); }
  CVRKModuleInfo(const CVRKModuleInfo&) = delete;
  CVRKModuleInfo& operator=(const CVRKModuleInfo&) = delete;

  // The code keeps one byte.
  int GetCode() const { return code_; }
  void SetCode(int code) { code_ = static_cast<unsigned char>(code); }
  QString GetName() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  void GetMouduleInfo(int& code, QString& name) const {
    code = code_;
    name = name_;
  }
  void SetMouduleInfo(int code, const QString& name) {
    SetCode(code);
    name_ = name;
  }

  // Versions: appended in order; null is ignored.
  int GetSize() const { return static_cast<int>(versions_.size()); }
  void AddVersion(std::unique_ptr<CVRKVersionInfo> version);
  // The version at the index; null outside 0 to GetSize() - 1.
  CVRKVersionInfo* GetVersion(int index) const;
  // The first version whose version word equals the text read as hex
  // ("0065" and "H0065" both name word 101); null when none has it.
  CVRKVersionInfo* GetVersion(const QString& text) const;

 private:
  unsigned char code_ = 0;
  QString name_;
  std::vector<std::unique_ptr<CVRKVersionInfo>> versions_;
};
