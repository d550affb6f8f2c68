// The main window's part of the workspace tree and the shell dialogs: the
// tree's links to the project steps, the project detail step and the zoom
// slider's view of the active MDI child.

#include <QMdiSubWindow>

#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectSteps.h"
#include "main/project/document_registry.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/ShellDialogs.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/shell/VRKToolBars.h"

void CMainFrame::ConnectWorkspace() {
  tree_->SetProjectCommands(steps_.get(), commands_.get());
  tree_->SetProjectDetailHandler([this](int projectId) { ProjectDetail(projectId); });
  ladderBar_->SetActiveViewFinder([this] {
    CVRKToolLadder::ActiveView view;
    QMdiSubWindow* child = logo_->currentSubWindow();
    if (child == nullptr || child->widget() == nullptr) return view;
    view.present = true;
    // The ladder view whose editor holds the child's focus.
    QWidget* focus = child->focusWidget();
    const int projectId = CVRKMdiDocumentRegistry::DocumentProject(child);
    for (kv::ProjectLadderView* ladder : kv::documentRegistry().LadderViews(projectId)) {
      QWidget* editor = ladder->GetEditorWindow();
      if (editor != nullptr && focus != nullptr && (editor == focus || editor->isAncestorOf(focus))) {
        view.ladder = ladder;
        break;
      }
    }
    return view;
  });
}

void CMainFrame::ProjectDetail(int projectId) {
  CVRKDocEntity* project = GetDocEntity(projectId);
  if (project == nullptr) return;
  int interval = autoSaveInterval_;
  const int undo = CVRKProjectDetail::Run(*project, interval, this);
  if (undo < 0) return;
  autoSaveInterval_ = interval;
  undoCount_ = undo;
  docManager_->SetAutoSaveMinutes(interval);
  docManager_->SetUndoCount(undo);
}
