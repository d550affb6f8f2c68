/*
 * Finds the program's own folder and turns stored path spellings into ones that open on a
 * case-sensitive file system. resolvePath() builds its result from the left, one component at a
 * time, so each folder is looked up under the spelling already found on disk.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kv {

QString executableDirectory() {
  if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  const QString target = self.symLinkTarget();
  return target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
}

QString resolvePath(const QString& path) {
  QString normalized = path;
  normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (normalized.isEmpty()) return normalized;

  const bool absolute = normalized.startsWith(QLatin1Char('/'));
  // Skipping empty parts folds doubled separators into one; it also loses the leading and trailing
  // ones, which are put back separately.
  const QStringList parts = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  bool matching = true;
  for (const QString& part : parts) {
    QString chosen = part;
    if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
      const QString base = current.isEmpty() ? QStringLiteral(".") : current;
      // A name that exists exactly as written wins; the folder is listed only when that fails.
      if (!QFileInfo::exists(base + QLatin1Char('/') + part)) {
        const QStringList entries =
            QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&part](const QString& e) { return e.compare(part, Qt::CaseInsensitive) == 0; });
        if (it != entries.end()) {
          chosen = *it;
        } else {
          // From here on the remaining components are copied without further lookups.
          matching = false;
        }
      }
    }
    if (!current.isEmpty() && !current.endsWith(QLatin1Char('/'))) current += QLatin1Char('/');
    current += chosen;
  }
  if (normalized.endsWith(QLatin1Char('/')) && !current.endsWith(QLatin1Char('/'))) current += QLatin1Char('/');
  return current;
}

}  // namespace kv
