/*
 * Builds the paths of installed controller data from one process-wide folder setting. Each call
 * reads the setting anew, so a change affects later paths but not those already handed out.
 */
#include "file_manager/core/VRKFileManagerPaths.h"

#include "foundation/shared_data/VRKFileDirUtility.h"
#include "platform/paths.h"

namespace {

QString& dataDirectoryOverride() {
  // Created on first use, so it is ready even for calls during static initialization.
  static QString directory;
  return directory;
}

}  // namespace

namespace VRKFileManagerPaths {

QString DataDirectory() {
  const QString& set = dataDirectoryOverride();
  return set.isEmpty() ? CVRKFileDirUtility().GetExeModuleDirectory() : set;
}

QString SetDataDirectory(const QString& directory) {
  // Copied before the change; passing it back later restores the former state, empty included.
  QString previous = dataDirectoryOverride();
  QString next = directory;
  if (!next.isEmpty() && !next.endsWith(QLatin1Char('/')) && !next.endsWith(QLatin1Char('\\'))) {
    next += QLatin1Char('/');
  }
  dataDirectoryOverride() = next;
  return previous;
}

QString DescriptionFolder(int seriesCode, int typeCode) {
  // Codes are padded, not cut: 0x05 gives "05", but 0x123 would give three digits.
  return QString::asprintf("%02x%02x", static_cast<unsigned>(seriesCode), static_cast<unsigned>(typeCode));
}

QString DescriptionFile(int seriesCode, int typeCode, const QString& fileName) {
  return kv::resolvePath(DataDirectory() + DescriptionFolder(seriesCode, typeCode) + QLatin1Char('/') + fileName);
}

QString ResolveStoredPath(const QString& storedPath) { return kv::resolvePath(DataDirectory() + storedPath); }

}  // namespace VRKFileManagerPaths
