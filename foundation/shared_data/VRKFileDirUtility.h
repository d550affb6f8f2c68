#pragma once
// File and directory helpers. GetExeModuleDirectory() is the program
// directory from which every installed data path starts.
//
// Paths may be given in their stored form (backslashes, any case); each
// operation resolves them as the file system here needs. The deleting and
// moving operations act only on absolute paths strictly inside the program
// directory and never follow symbolic links: any other path is left alone.

#include <QString>
#include <QStringList>

class CVRKFileDirUtility {
 public:
  CVRKFileDirUtility() = default;
  virtual ~CVRKFileDirUtility() = default;

  // The program directory with a trailing "/"; empty when unknown.
  QString GetExeModuleDirectory() const;

  // Creates every missing level of the path.
  void MakeDirectory(const QString& path) const;
  // 1 when `parent` holds a sub-directory whose name without extension
  // equals `name` without regard to case.
  int DirectoryExistCheck(const QString& parent, const QString& name) const;
  // Appends the names of the files (not folders) of `directory` that match
  // the wildcard `pattern`, case-insensitively, sorted by name.
  void FindFileList(const QString& directory, const QString& pattern, QStringList& names) const;
  // 1 when the file can be opened for reading.
  int FileExistCheck(const QString& path) const;

  // Copies every file (not sub-directories) of `source` into `target`,
  // creating `target` and replacing files there.
  void CopyDirectory(const QString& source, const QString& target) const;
  // The same for the one file named exactly `name`.
  void CopyNamedFile(const QString& source, const QString& target, const QString& name) const;
  // Moves the files, the symbolic links (as links) and, recursively, the
  // sub-directories of `source` into `target`, then removes `source`. 1 when
  // all of it moved; 0 when something could not be copied or removed (what
  // could not be moved stays in `source`, which then stays too) or the
  // source is refused.
  int MoveDirectory(const QString& source, const QString& target) const;
  // Copies every file whose name contains "_" into `target` as `prefix`
  // followed by the name from its first "_" on (OLD_main.kvp -> NEW_main.kvp).
  void RenameCopyDirectory(const QString& source, const QString& target, const QString& prefix) const;

  // Deletes the directory's contents recursively, and the directory itself.
  void DeleteDirIncludeSelDir(const QString& path) const;
  // Deletes the directory's contents recursively; the directory stays.
  void DeleteDirWithoutSelfDir(const QString& path) const;
  // Deletes the files directly in the directory, then the directory (which
  // stays while it still holds sub-directories).
  void DeleteDirectory(const QString& path) const;
  // Deletes the files of `directory` that match the wildcard `pattern`.
  void DleteFileFromSelDirectory(const QString& directory, const QString& pattern) const;
  // Deletes every sub-directory created before today (local time).
  void DleteTemporary(const QString& directory) const;

  // 1 when the deleting and moving operations may act on the path.
  static int IsGuardedPathAllowed(const QString& path);
};
