/*
 * Lists, copies, moves and deletes files and directories. Paths are first resolved to their local
 * form, and directories are then read through entries(), which returns a finished list, so a loop
 * may remove or replace files while it runs. Operations that empty a directory ask
 * IsGuardedPathAllowed about it first and do nothing when it answers 0. Most of the work is done
 * by small helpers that treat a symbolic link as an entry of its own. The void methods do not
 * report failures.
 */
#include "foundation/shared_data/VRKFileDirUtility.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace {

QString resolved(const QString& path) { return kv::resolvePath(path); }

// A wildcard as the system lists files: "*.*" also matches names without a dot.
QStringList nameFilters(const QString& pattern) {
  // An empty pattern, the default of entries(), selects everything as well.
  if (pattern.isEmpty() || pattern == QLatin1String("*.*")) return {QStringLiteral("*")};
  return {pattern};
}

// Entries of a directory, symbolic links reported as themselves.
QFileInfoList entries(const QString& directory, QDir::Filters filters, const QString& pattern = QString()) {
  QDir dir(directory);
  // Hidden and system entries must be listed because a directory can be removed only when nothing
  // is left in it; the System filter also brings in broken links. Without NoDotAndDotDot the
  // recursive callers would walk into the directory itself and its parent.
  dir.setFilter(filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  dir.setNameFilters(nameFilters(pattern));
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryInfoList();
}

// isDir() follows links, so a link to a folder would count as a folder without the second test.
bool isRealDirectory(const QFileInfo& info) { return info.isDir() && !info.isSymLink(); }

// Deletes what the directory holds; links are removed, never followed.
void deleteContents(const QString& directory) {
  for (const QFileInfo& info : entries(directory, QDir::AllEntries | QDir::System)) {
    if (isRealDirectory(info)) {
      // The contents go first, since rmdir() removes only an empty directory.
      deleteContents(info.absoluteFilePath());
      QDir().rmdir(info.absoluteFilePath());
    } else {
      QFile::remove(info.absoluteFilePath());
    }
  }
}

bool copyReplacing(const QString& from, const QString& to) {
  // QFile::copy refuses an existing destination, so that is removed beforehand. exists() follows
  // links and is false for a broken one, hence the separate link test.
  if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) QFile::remove(to);
  return QFile::copy(from, to);
}

// Moves a symbolic link itself (its target text as it stands, never what it
// points to), replacing what the destination held.
bool moveLink(const QString& from, const QString& to) {
  std::error_code error;
  const std::filesystem::path link = from.toStdString();
  const std::filesystem::path destination = to.toStdString();
  if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) QFile::remove(to);
  // Renaming acts on the link entry itself, but works only within one file system.
  std::filesystem::rename(link, destination, error);
  if (!error) return true;
  // Another file system: make the same link there, then remove this one.
  error.clear();
  const std::filesystem::path target = std::filesystem::read_symlink(link, error);
  if (error) return false;
  std::filesystem::create_symlink(target, destination, error);
  if (error) return false;
  // Reached only once the new link exists, so a failure in the steps above leaves the source link
  // in place.
  return std::filesystem::remove(link, error) && !error;
}

// The day a directory came into being as far as the file system tells:
// the earlier of its birth time (where recorded) and its last change.
QDate creationDate(const QFileInfo& info) {
  QDateTime when = info.lastModified();
  const QDateTime birth = info.birthTime();
  // A directory born on the 3rd and changed on the 5th counts as the 3rd; without a recorded birth
  // time it counts as the 5th.
  if (birth.isValid() && birth < when) when = birth;
  return when.toLocalTime().date();
}

}  // namespace

QString CVRKFileDirUtility::GetExeModuleDirectory() const {
  const QString dir = kv::executableDirectory();
  if (dir.isEmpty()) return QString();
  return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// Compares canonical paths, in which links and ".." are already resolved. With the program in
// /opt/app, an existing /opt/app/tmp gives 1, while /opt/app itself and /opt/application give 0
// because the prefix compared ends in a slash.
int CVRKFileDirUtility::IsGuardedPathAllowed(const QString& path) {
  if (path.isEmpty()) return 0;
  const QString target = resolved(path);
  if (!QDir::isAbsolutePath(target)) return 0;
  const QFileInfo info(QDir::cleanPath(target));
  if (info.isSymLink()) return 0;

  const QString program = QFileInfo(kv::executableDirectory()).canonicalFilePath();
  // An empty program path would reduce that prefix to "/", which every absolute path starts with.
  if (program.isEmpty() || program == QLatin1String("/")) return 0;
  // The canonical path resolves links in the folders above the target, so a
  // target reached through a link out of the program directory is refused.
  const QString canonical = info.canonicalFilePath();
  // The canonical path is empty when the target does not exist, so a missing path is refused.
  if (canonical.isEmpty()) return 0;
  return canonical.startsWith(program + QLatin1Char('/')) ? 1 : 0;
}

void CVRKFileDirUtility::MakeDirectory(const QString& path) const {
  if (path.isEmpty()) return;
  QDir().mkpath(resolved(path));
}

int CVRKFileDirUtility::DirectoryExistCheck(const QString& parent, const QString& name) const {
  for (const QFileInfo& info : entries(resolved(parent), QDir::Dirs)) {
    // Only the part after the last dot is cut off: a folder "Main.v1" answers to "main", and
    // "Main.v1.bak" to "main.v1".
    if (info.completeBaseName().compare(name, Qt::CaseInsensitive) == 0) return 1;
  }
  return 0;
}

void CVRKFileDirUtility::FindFileList(const QString& directory, const QString& pattern, QStringList& names) const {
  for (const QFileInfo& info : entries(resolved(directory), QDir::Files, pattern)) names.append(info.fileName());
}

int CVRKFileDirUtility::FileExistCheck(const QString& path) const {
  QFile file(resolved(path));
  // Opening tests read access and not just presence; the file closes again when the object goes
  // out of scope.
  return file.open(QIODevice::ReadOnly) ? 1 : 0;
}

void CVRKFileDirUtility::CopyDirectory(const QString& source, const QString& target) const {
  if (source.isEmpty() || target.isEmpty()) return;
  const QString from = resolved(source);
  const QString to = resolved(target);
  QDir().mkpath(to);
  for (const QFileInfo& info : entries(from, QDir::Files)) {
    copyReplacing(info.absoluteFilePath(), QDir(to).filePath(info.fileName()));
  }
}

void CVRKFileDirUtility::CopyNamedFile(const QString& source, const QString& target, const QString& name) const {
  if (source.isEmpty() || target.isEmpty()) return;
  const QString from = resolved(source);
  const QString to = resolved(target);
  QDir().mkpath(to);
  for (const QFileInfo& info : entries(from, QDir::Files)) {
    // Unlike the directory search above, this comparison respects case.
    if (info.fileName() == name) copyReplacing(info.absoluteFilePath(), QDir(to).filePath(info.fileName()));
  }
}

int CVRKFileDirUtility::MoveDirectory(const QString& source, const QString& target) const {
  if (!IsGuardedPathAllowed(source) || target.isEmpty()) return 0;
  const QString from = resolved(source);
  const QString to = resolved(target);
  if (!QDir().mkpath(to)) return 0;
  bool moved = true;
  for (const QFileInfo& info : entries(from, QDir::AllEntries | QDir::System)) {
    const QString destination = QDir(to).filePath(info.fileName());
    if (isRealDirectory(info)) {
      // The call stands left of &&, so an earlier failure does not skip it and the remaining
      // entries are still tried. Each level passes the path check again.
      moved = MoveDirectory(info.absoluteFilePath(), destination) && moved;
    } else if (info.isSymLink()) {
      moved = moveLink(info.absoluteFilePath(), destination) && moved;
    } else if (copyReplacing(info.absoluteFilePath(), destination)) {
      // The source file is deleted only after its copy succeeded.
      moved = QFile::remove(info.absoluteFilePath()) && moved;
    } else {
      moved = false;  // the file stays where it was
    }
  }
  // rmdir() is tried even after a failure; it then fails by itself while an entry remains in the
  // source.
  return (QDir().rmdir(from) && moved) ? 1 : 0;
}

void CVRKFileDirUtility::RenameCopyDirectory(const QString& source, const QString& target,
                                             const QString& prefix) const {
  const QString from = resolved(source);
  const QString to = resolved(target);
  QDir().mkpath(to);
  for (const QFileInfo& info : entries(from, QDir::Files)) {
    const QString name = info.fileName();
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    if (underscore < 0) continue;
    // mid() keeps the underscore, so the prefix is given without one: "OLD_main_2.kvp" with "NEW"
    // becomes "NEW_main_2.kvp".
    copyReplacing(info.absoluteFilePath(), QDir(to).filePath(prefix + name.mid(underscore)));
  }
}

void CVRKFileDirUtility::DeleteDirIncludeSelDir(const QString& path) const {
  if (!IsGuardedPathAllowed(path)) return;
  const QString dir = resolved(path);
  deleteContents(dir);
  QDir().rmdir(dir);
}

void CVRKFileDirUtility::DeleteDirWithoutSelfDir(const QString& path) const {
  if (!IsGuardedPathAllowed(path)) return;
  deleteContents(resolved(path));
}

void CVRKFileDirUtility::DeleteDirectory(const QString& path) const {
  if (!IsGuardedPathAllowed(path)) return;
  const QString dir = resolved(path);
  for (const QFileInfo& info : entries(dir, QDir::Files | QDir::System)) QFile::remove(info.absoluteFilePath());
  QDir().rmdir(dir);
}

void CVRKFileDirUtility::DleteFileFromSelDirectory(const QString& directory, const QString& pattern) const {
  if (!IsGuardedPathAllowed(directory)) return;
  for (const QFileInfo& info : entries(resolved(directory), QDir::Files | QDir::System, pattern)) {
    QFile::remove(info.absoluteFilePath());
  }
}

void CVRKFileDirUtility::DleteTemporary(const QString& directory) const {
  if (!IsGuardedPathAllowed(directory)) return;
  // Taken once, so a run that passes midnight judges all directories by the same day.
  const QDate today = QDate::currentDate();
  for (const QFileInfo& info : entries(resolved(directory), QDir::Dirs)) {
    // Whole days are compared: a directory from 23:59 yesterday goes, one from 00:01 today stays.
    if (isRealDirectory(info) && creationDate(info) < today) DeleteDirIncludeSelDir(info.absoluteFilePath());
  }
}
