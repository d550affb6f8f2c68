#pragma once
// The project-file library of the program: the file manager itself
// (VRKFileManager), whose FileMGR_ functions run its dialogs. The main
// window hands it to its projects; the project library, which links
// only the file manager's widget-free core, knows it as a
// kv::ProjectFileLibrary (main/project/project_services.h).

#include "main/project/project_services.h"

namespace kv {

class FileManagerLibrary : public ProjectFileLibrary {
 public:
  int ProjectSave(CVRKProjectInfo* info, int write) override;
  int ProjectSaveAs(CVRKProjectInfo* info, int write) override;
  int ProjectCreate(CVRKProjectInfo* info, int seriesCode, int typeCode) override;
  int ProjectNew(CVRKProjectInfo* info) override;
  int ProjectOpen(CVRKProjectInfo* info) override;
  int ProjectImportNew(CVRKProjectInfo* info) override;
  int ProjectImportOpen(CVRKProjectInfo* info) override;
  int ChangePLCType(CVRKProjectInfo* info, int seriesCode, int typeCode) override;
};

}  // namespace kv
