#pragma once
// User-function libraries for tests: a temporary library folder, and a small
// library saved into it.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKLadderLib.h"
#include "ladder_editor/mnemonic/VRKUsefFuncDeviceConvTable.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace kv::testing {

// Points the user-function libraries at a temporary folder while it lives.
class ScopedLibraryFolder {
 public:
  ScopedLibraryFolder() : previous_(CVRKLadderLib::SetLibraryDirectory(dir_.filePath(QStringLiteral("LIB")))) {
    QDir().mkpath(dir_.filePath(QStringLiteral("LIB")));
  }
  ~ScopedLibraryFolder() { CVRKLadderLib::SetLibraryDirectory(previous_); }
  ScopedLibraryFolder(const ScopedLibraryFolder&) = delete;
  ScopedLibraryFolder& operator=(const ScopedLibraryFolder&) = delete;

 private:
  QTemporaryDir dir_;
  QString previous_;
};

// Saves the library `name`: one word operand, standing for `operand` (a
// virtual device of the project), and a body of one contact. 1 when saved.
inline int SaveOneContactFunction(const QString& name, CVRKDeviceEntity* operand) {
  CVRKUsefFuncDeviceConvTable record;
  record.operandCount = 1;
  record.virtualDevice = operand;
  CObArray devices;
  devices.Add(&record);
  CVRKLadderEntityOpen contact;
  CObArray body;
  body.Add(&contact);
  CVRKLadderLib library;
  library.SetData(&body, &devices);
  return library.Save(CVRKLadderLib::GetLibraryFilePath(name), name);
}

}  // namespace kv::testing
