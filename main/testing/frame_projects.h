#pragma once
// For tests of the main window (they link VRKKelvarionCore): a new project
// put in the window as the New Project dialog leaves it: unmodified, in the
// workspace tree and the active project.

#include <memory>

#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/MainFrm.h"
#include "main/shell/VRKProjectExplorer.h"

namespace kv::testing {

// `project` (already added to the frame's document manager) unmodified,
// in the tree and active.
inline void MakeActive(CMainFrame& frame, CVRKDocEntity& project) {
  project.SetModified(0);
  frame.GetProjectTree().AddProject(&project);
  frame.SetActiveProjectID(frame.GetProjectTree().SelectProject(project.GetProjectID()));
}

// Adds a project of `info` and makes it active; null when it cannot be added.
inline CVRKDocEntity* AddActiveProject(CMainFrame& frame, std::unique_ptr<CVRKProjectInfo> info) {
  if (info == nullptr) return nullptr;
  CVRKDocEntity* project = frame.GetDocManager().AddNewProject(std::move(info));
  if (project != nullptr) MakeActive(frame, *project);
  return project;
}

}  // namespace kv::testing
