// The main frame's variable windows: document kind 3 for the registry, the
// project's variable view for the project object, and the print commands
// of an active variable window.

#include <QMdiArea>
#include <QMdiSubWindow>

#include "main/project/VRKDocManager.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/variable_view.h"

void CMainFrame::InstallVariableWindows() {
  registry_->SetKindFactory(CVRKDocManager::kVariable, [](int, int) -> QWidget* { return new CChildFrmVar; });
}

bool CMainFrame::RouteVariableWindowCommand(int id) {
  if (id != kv::ladder_cmd::kPrint && id != kv::ladder_cmd::kPreview) return false;
  QMdiSubWindow* child = logo_->currentSubWindow();
  auto* frame = child != nullptr ? dynamic_cast<CChildFrmVar*>(child->widget()) : nullptr;
  if (frame == nullptr || frame->GetView() == nullptr) return false;
  if (id == kv::ladder_cmd::kPrint) {
    frame->GetView()->OnFilePrint();
  } else {
    frame->GetView()->OnFilePrintPreview();
  }
  return true;
}

kv::ProjectVariableView* CVRKMdiDocumentRegistry::FindVariableView(int projectId) {
  for (QMdiSubWindow* child : area_->subWindowList()) {
    auto* frame = dynamic_cast<CChildFrmVar*>(child->widget());
    if (frame != nullptr && DocumentProject(child) == projectId) return frame->GetView();
  }
  return nullptr;
}
