#pragma once
// The frequently used instructions of the installation, kept in step with
// the file "MNUSECMD.BIN" in the program directory (shared by every project
// and controller type). The instruction catalogue creates one manager,
// loads it once and forwards its add and delete operations here.
//
// The file has no header: the commands' 34-byte records follow each other
// in list order (see CVRKManyUseCommand).
//
// Changes are all-or-nothing: when the file cannot be written, both the file
// and the list stay as they were and the operation returns 0.

#include <QString>

#include <memory>
#include <vector>

#include "foundation/shared_data/VRKManyUseCommand.h"

class CVRKManyUseManager {
 public:
  static constexpr const char* kFileName = "MNUSECMD.BIN";

  // The manager of the program directory's file.
  CVRKManyUseManager();
  // The manager of the file at `filePath` (a stored path is resolved as the
  // system does).
  explicit CVRKManyUseManager(const QString& filePath);
  ~CVRKManyUseManager() = default;
  CVRKManyUseManager(const CVRKManyUseManager&) = delete;
  CVRKManyUseManager& operator=(const CVRKManyUseManager&) = delete;

  QString GetFilePath() const { return filePath_; }

  // Appends every complete record of the file to the list, in file order;
  // a trailing part shorter than a record is ignored. 1 when the file was
  // read; 0 when it could not be opened, and the list does not change.
  int Load();
  // Rewrites the file from the list (an empty list leaves an empty file).
  // 1 on success; 0 when the file could not be written, which leaves the
  // old file as it was.
  int Save() const;

  // Appends a command and saves; 1. When the file cannot be written the
  // command is not added and the result is 0. The same id may occur twice.
  int Add(int id, const QString& name);
  // 1 when a command with the id is in the list.
  int IsManyUseCommand(int id) const;
  // Removes the first command with the id and saves; 1. 0 when none has the
  // id (nothing is written) or when the file cannot be written (the command
  // stays).
  int Delete(int id);
  // Deletes the file (a missing file is no error) and empties the list; 1.
  // 0 when the file exists and cannot be deleted, and nothing changes.
  int DeleteAll();

  int GetSize() const { return static_cast<int>(commands_.size()); }
  // The command at the index; null outside the list.
  CVRKManyUseCommand* GetAt(int index) const;

 private:
  int SaveList(const std::vector<std::unique_ptr<CVRKManyUseCommand>>& list) const;

  QString filePath_;
  std::vector<std::unique_ptr<CVRKManyUseCommand>> commands_;
};
