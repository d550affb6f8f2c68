#pragma once
// Shared set-up of the fuzz targets: a core application (so the program
// directory and the settings are found as the program finds them), the
// input as text in the forms the readers take, and a project built once
// from the shipped data.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/settings.h"

namespace kv::fuzz {

// A scratch folder for the run, for readers that take a file path.
inline QString scratchFile(const QString& name) {
  static QTemporaryDir dir;
  return dir.filePath(name);
}

// A core application for the whole run, made on first use, with its
// settings in the scratch folder.
inline void ensureApplication() {
  static int argc = 1;
  static char name[] = "kv_fuzz";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QCoreApplication> app = [] {
    std::unique_ptr<QCoreApplication> made;
    if (QCoreApplication::instance() == nullptr) made = std::make_unique<QCoreApplication>(argc, argv);
    kv::setSettingsDirectory(scratchFile(QStringLiteral("settings")));
    return made;
  }();
}

inline QByteArray bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input as UTF-8 text (invalid sequences become replacement characters).
inline QString utf8(const uint8_t* data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

// The input as UTF-16 code units (an odd last byte is dropped), unpaired
// surrogates included: what a binary record or the clipboard can hold.
inline QString utf16(const uint8_t* data, size_t size) {
  return QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
}

inline bool writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(content) == content.size();
}

}  // namespace kv::fuzz
