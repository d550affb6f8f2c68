#pragma once
// For tests: a temporary data folder that the project-file library reads the
// controller list and the description folders from while the object lives.
//
//   ScopedControllerData data;
//   data.writeList(R"(<VRKLIST><SERIESINFO series="8A" name="A"/>...</VRKLIST>)");
//   data.writeDescription("8a41", "deviceinfo.xml", "<DEVICEINFO>...</DEVICEINFO>");

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "file_manager/core/VRKFileManagerPaths.h"

namespace kv::testing {

class ScopedControllerData {
 public:
  ScopedControllerData() { previous_ = VRKFileManagerPaths::SetDataDirectory(dir_.path()); }
  ~ScopedControllerData() { VRKFileManagerPaths::SetDataDirectory(previous_); }
  ScopedControllerData(const ScopedControllerData&) = delete;
  ScopedControllerData& operator=(const ScopedControllerData&) = delete;

  QString path() const { return dir_.path(); }

  // "XML/VRKLIST.XML" with exactly these bytes.
  bool writeList(const QByteArray& content) const {
    return write(QStringLiteral("XML"), QStringLiteral("VRKLIST.XML"), content);
  }
  // A file of a description folder (the folder named as given, e.g. "8a41").
  bool writeDescription(const QString& folder, const QString& fileName, const QByteArray& content) const {
    return write(folder, fileName, content);
  }

 private:
  bool write(const QString& folder, const QString& fileName, const QByteArray& content) const {
    if (!QDir(dir_.path()).mkpath(folder)) return false;
    QFile file(dir_.filePath(folder + QLatin1Char('/') + fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(content) == content.size();
  }

  QTemporaryDir dir_;
  QString previous_;
};

}  // namespace kv::testing
