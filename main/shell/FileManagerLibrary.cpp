/*
 * Passes each project-file operation straight to a FileMGR_ function, with the arguments unchanged
 * and its int result returned as it comes. The class adds no checks and holds no state, so codes,
 * null handling and results are settled by those functions, and callers see only the
 * ProjectFileLibrary interface.
 */
#include "main/shell/FileManagerLibrary.h"

#include "file_manager/dialogs/VRKFileManager.h"

namespace kv {

int FileManagerLibrary::ProjectSave(CVRKProjectInfo* info, int write) { return FileMGR_ProjectSave(info, write); }

int FileManagerLibrary::ProjectSaveAs(CVRKProjectInfo* info, int write) {
  return FileMGR_ProjectSaveAs(info, write);
}

int FileManagerLibrary::ProjectCreate(CVRKProjectInfo* info, int seriesCode, int typeCode) {
  return FileMGR_ProjectCreate(info, seriesCode, typeCode);
}

int FileManagerLibrary::ProjectNew(CVRKProjectInfo* info) { return FileMGR_ProjectNew(info); }

int FileManagerLibrary::ProjectOpen(CVRKProjectInfo* info) { return FileMGR_ProjectOpen(info); }

int FileManagerLibrary::ProjectImportNew(CVRKProjectInfo* info) { return FileMGR_ProjectImportNew(info); }

int FileManagerLibrary::ProjectImportOpen(CVRKProjectInfo* info) { return FileMGR_ProjectImportOpen(info); }

int FileManagerLibrary::ChangePLCType(CVRKProjectInfo* info, int seriesCode, int typeCode) {
  return FileMGR_ChangePLCType(info, seriesCode, typeCode);
}

}  // namespace kv
