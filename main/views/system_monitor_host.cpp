/*
 * Keeps at most one monitor dialog alive for the frame. Open closes the old dialog before building
 * the next, and ProjectClosing closes it when it shares data with the given project.
 */
#include "main/views/system_monitor_host.h"

#include <QWidget>

#include "comm/VRKCommManager.h"
#include "main/project/VRKDocEntity.h"
#include "main/views/VRKSystemDeviceMonitorDialog.h"

namespace kv {

SystemMonitorHost::~SystemMonitorHost() { Close(); }

bool SystemMonitorHost::IsCommandEnabled(const CVRKDocEntity* activeProject, const CVRKCommManager* connection) {
  return activeProject != nullptr && connection != nullptr && connection->GetMonitorMode() != 0;
}

CVRKSystemDeviceMonitorDialog* SystemMonitorHost::Open(CVRKCommManager* connection, CVRKDocEntity* activeProject) {
  Close();
  if (connection == nullptr) return nullptr;
  auto* dialog = new CVRKSystemDeviceMonitorDialog(frame_);
  dialog_ = dialog;
  dialog->SetDeviceContainer(connection->GetOrvane());
  dialog->SetMainFrame(frame_, activeProject != nullptr ? activeProject->GetSystemMonitorList() : nullptr);
  // Runs after the device map and list are handed over, and before the dialog is centred and
  // shown.
  dialog->OnInitDialog();
  if (frame_ != nullptr) {
    QRect area = dialog->frameGeometry();
    area.moveCenter(frame_->frameGeometry().center());
    dialog->move(area.topLeft());
  }
  dialog->show();
  return dialog;
}

void SystemMonitorHost::Close() {
  CVRKSystemDeviceMonitorDialog* dialog = dialog_;
  // Cleared before the delete, so Dialog() returns null while the destructor runs.
  dialog_ = nullptr;
  delete dialog;
}

void SystemMonitorHost::ProjectClosing(const CVRKDocEntity* project) {
  if (dialog_ == nullptr || project == nullptr) return;
  // The null tests keep two missing lists or maps from counting as a match; one shared object is
  // enough.
  const bool bound = (project->GetSystemMonitorList() != nullptr &&
                      dialog_->GetMonitorList() == project->GetSystemMonitorList()) ||
                     (project->GetDeviceContainer() != nullptr &&
                      dialog_->GetDeviceContainer() == project->GetDeviceContainer());
  if (bound) Close();
}

}  // namespace kv
