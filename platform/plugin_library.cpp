#include "platform/plugin_library.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include "platform/paths.h"

namespace kv {

namespace {

// The holders of each loaded file in this process. Qt shares one module
// among the QLibrary objects of a file and frees it at the first unload of
// any of them; only the last holder here unloads, so that a library loaded
// for one call leaves a window that holds the same library working.
// Both live to the end of the process: an object that goes away during exit
// still finds them.
QMutex& holdersLock() {
  static auto* lock = new QMutex;
  return *lock;
}

QHash<QString, int>& holders() {
  static auto* counts = new QHash<QString, int>;
  return *counts;
}

// The suffix of the libraries this platform loads.
constexpr QLatin1String kLibrarySuffix(".so");

bool isBareFileName(const QString& name) {
  if (name.isEmpty()) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
  if (name.contains(QLatin1String(".."))) return false;
  // A zero character would end the name early when it is handed to the loader.
  return !name.contains(QChar(u'\0'));
}

QString withPlatformSuffix(const QString& name) {
  if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) return name.chopped(4) + kLibrarySuffix;
  if (!name.contains(QLatin1Char('.'))) return name + kLibrarySuffix;
  return name;
}

}  // namespace

QString PluginLibrary::filePathFor(const QString& storedName) {
  if (!isBareFileName(storedName)) return QString();
  const QString directory = executableDirectory();
  if (directory.isEmpty()) return QString();
  return resolvePath(directory + QLatin1Char('/') + withPlatformSuffix(storedName));
}

bool PluginLibrary::fileExists(const QString& storedName) {
  const QString path = filePathFor(storedName);
  return !path.isEmpty() && QFileInfo(path).isFile();
}

bool PluginLibrary::load(const QString& storedName) {
  unload();
  if (!isBareFileName(storedName)) {
    error_ = LoadError::Refused;
    errorString_ = QStringLiteral("not a bare library file name");
    return false;
  }
  filePath_ = filePathFor(storedName);
  if (filePath_.isEmpty() || !QFileInfo(filePath_).isFile()) {
    error_ = LoadError::FileMissing;
    errorString_ = QStringLiteral("no such file");
    return false;
  }
  library_.setFileName(filePath_);
  if (!library_.load()) {
    error_ = LoadError::NotLoadable;
    errorString_ = library_.errorString();
    return false;
  }
  loaded_ = true;
  const QMutexLocker lock(&holdersLock());
  ++holders()[filePath_];
  return true;
}

void PluginLibrary::unload() {
  if (loaded_) {
    const QMutexLocker lock(&holdersLock());
    const auto holder = holders().find(filePath_);
    if (holder == holders().end() || --holder.value() <= 0) {
      if (holder != holders().end()) holders().erase(holder);
      library_.unload();
    }
  }
  loaded_ = false;
  error_ = LoadError::None;
  errorString_.clear();
  filePath_.clear();
}

QFunctionPointer PluginLibrary::resolve(const char* entryPoint) const {
  if (!loaded_ || entryPoint == nullptr) return nullptr;
  return library_.resolve(entryPoint);
}

}  // namespace kv
