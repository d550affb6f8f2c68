// The entry points of the online library. Each runs its dialog modally,
// owned by the application's main window.

#include <QApplication>
#include <QWidget>

#include "VRKOnlineEntries.h"
#include "comm/VRKCommManager.h"
#include "dialogs/online/core/VRKCompareDeleteDialogs.h"
#include "dialogs/online/core/VRKFirmwareDownloadDialog.h"
#include "dialogs/online/core/VRKLoadPLCInfoDialog.h"
#include "dialogs/online/core/VRKPasswordDialog.h"
#include "dialogs/online/core/VRKPortChoiceDialog.h"
#include "platform/window_messages.h"

namespace {

// Widgets need a QApplication. The cast gives null both when no application object exists and when
// it is only a QCoreApplication.
bool CanShowDialogs() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Null when there is no main window or it is no widget; the dialog then opens without a parent.
QWidget* Owner() { return qobject_cast<QWidget*>(kv::mainWindow()); }

// Returns 0 when no dialog can be shown. The caller picks the results for an accepted and for any
// other ending, so 0 is ambiguous if otherResult is 0 too.
template <typename Dialog>
int RunWithConnection(CVRKCommManager* connection, int okResult, int otherResult) {
  if (connection == nullptr || !CanShowDialogs()) return 0;
  Dialog dialog(connection, Owner());
  return dialog.exec() == QDialog::Accepted ? okResult : otherResult;
}

}  // namespace

extern "C" {

// Both endings give 1, so 0 means that the dialog never ran.
int VRKOnline_PLCInfo(CVRKCommManager* connection) {
  return RunWithConnection<CVRKLoadPLCInfoDialog>(connection, 1, 1);
}

int VRKOnline_Password(CVRKCommManager* connection) {
  return RunWithConnection<CVRKPasswordDialog>(connection, 1, 0);
}

int VRKOnline_Compare(CVRKCommManager* connection) {
  if (connection == nullptr || !CanShowDialogs()) return 0;
  CVRKPLCCompareDialog dialog(Owner());
  // The comparison starts only after the dialog is accepted. Its choices are read from the closed
  // dialog, which lives until the function returns.
  if (dialog.exec() != QDialog::Accepted) return 0;
  if (CVRKCommCompare* compare = connection->GetClassCompare()) {
    compare->DoCompare(nullptr, dialog.GetProgramFlag(), dialog.GetParamFlag(), dialog.GetFromStep(),
                       dialog.GetToStep());
  }
  return 1;
}

int VRKOnline_DelData(CVRKCommManager* connection) {
  return RunWithConnection<CVRKPLCDataDeleteDialog>(connection, 1, 1);
}

int VRKOnline_DelParam(CVRKCommManager* connection) {
  return RunWithConnection<CVRKPLCProgParamDeleteDialog>(connection, 1, 1);
}

// Needs no connection manager, so only the missing application gives 0.
int VRKOnline_FirmwareDownload(QString addressText, qint32 offset) {
  if (!CanShowDialogs()) return 0;
  CVRKFirmwareDownloadDialog dialog(addressText, offset, Owner());
  dialog.exec();
  return 1;
}

int VRKOnline_CommOption() {
  if (!CanShowDialogs()) return 0;
  CVRKPortChoiceDialog dialog(Owner());
  dialog.exec();
  return 1;
}

}  // extern "C"
