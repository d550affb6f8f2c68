// The main frame's used-device windows: the window of document kind 5 and
// the "Status of Used Devices" dialog.

#include "ladder_editor/editor/DiagramEditor.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/document_registry.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/views/VRKUsedDeviceView.h"
#include "main/views/VRKUsedDevicesDlg.h"

namespace {

constexpr int kUsedDeviceKind = 5;

}  // namespace

void CMainFrame::InstallUsedDeviceWindows() {
  registry_->SetKindFactory(kUsedDeviceKind, [this](int, int projectId) -> QWidget* {
    CVRKDocEntity* project = GetDocEntity(projectId);
    return project != nullptr ? new CVRKUsedDeviceFrame(project, projectId) : nullptr;
  });
}

void CMainFrame::OnUsedDevices() {
  const int projectId = GetActiveProjectID();
  CVRKDocEntity* project = GetDocEntity(projectId);
  if (project == nullptr) return;
  // Positions come through the ladder editor of this project's program
  // window; without one the position column stays empty.
  CDiagramEditor* editor = nullptr;
  for (kv::ProjectLadderView* view : kv::documentRegistry().LadderViews(projectId)) {
    if (view == nullptr) continue;
    if (auto* found = dynamic_cast<CDiagramEditor*>(view->GetEditorWindow())) editor = found;
  }
  CVRKUsedDevicesDlg dialog(project, editor, this);
  if (usedDevicesRunner_) {
    usedDevicesRunner_(dialog);
  } else {
    dialog.exec();
  }
}
