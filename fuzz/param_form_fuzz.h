#pragma once
// Set-up shared by the fuzz targets of the parameter plug-in's readers: a
// core application, silent message boxes and a data folder of its own for
// the run, into which each input is written as a description file.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "file_manager/core/VRKFileManagerPaths.h"
#include "platform/message_box.h"

namespace kv::fuzz::param_form {

// Boxes are part of the readers' failure paths: answered at once, shown
// nowhere.
class SilentBoxes : public kv::MessageBoxService {
 public:
  kv::Answer show(const QString&, const QString&, kv::Buttons, kv::Icon) override { return kv::Answer::Ok; }
};

// The data folder of the run, with the description folder "8241"; made on
// first use together with the application and the box service.
inline const QTemporaryDir& dataFolder() {
  static int argc = 1;
  static char name[] = "kv_fuzz";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QCoreApplication> app =
      QCoreApplication::instance() == nullptr ? std::make_unique<QCoreApplication>(argc, argv) : nullptr;
  static QTemporaryDir dir;
  static const bool ready = [] {
    kv::setMessageBoxService(std::make_unique<SilentBoxes>());
    VRKFileManagerPaths::SetDataDirectory(dir.path());
    return QDir(dir.path()).mkpath(QStringLiteral("8241"));
  }();
  (void)ready;
  return dir;
}

// Writes the input as the file "8241/<fileName>" of the data folder.
inline bool writeDescription(const QString& fileName, const uint8_t* data, size_t size) {
  QFile file(dataFolder().filePath(QStringLiteral("8241/") + fileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  return file.write(bytes) == bytes.size();
}

}  // namespace kv::fuzz::param_form
