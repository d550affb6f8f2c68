// The main window's part of the workspace tree and the shell dialogs: the
// tree's links to the project steps, the project detail step and the zoom
// slider's view of the active MDI child.

#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectSteps.h"
#include "main/project/document_registry.h"
#include "main/shell/FrameViewServices.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ShellDialogs.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/shell/VRKToolBars.h"
#include "main/views/ladder_view_commands.h"

void CMainFrame::ConnectWorkspace() {
  tree_->SetProjectCommands(steps_.get(), commands_.get());
  tree_->SetProjectDetailHandler([this](int projectId) { ProjectDetail(projectId); });
  ladderBar_->SetActiveViewFinder([this] {
    CVRKToolLadder::ActiveView view;
    QWidget* active = GetActiveProgramView();
    view.present = active != nullptr;
    view.ladder = dynamic_cast<kv::ProjectLadderView*>(active);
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

// ---- The program windows' dialogs ----

int CVRKFrameViewServices::RunOptimizeDialog(int& option) {
  CVRKProgramOptimizeDialog dialog(frame_);
  if (dialog.exec() != QDialog::Accepted) return 0;
  option = dialog.option;
  return 1;
}

int CVRKFrameViewServices::RunPrintDialog(int command, kv::PrintRange& range) {
  CVRKProjectPrintDialog dialog(frame_);
  dialog.SetPrintCommand(command);
  if (dialog.exec() != QDialog::Accepted) return 0;
  range.range = dialog.printRange;
  range.fromStep = dialog.startStep;
  range.toStep = dialog.endStep;
  return 1;
}
