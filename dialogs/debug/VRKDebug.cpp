// The entry points of the debugging library. Each runs its dialog modally,
// owned by the application's main window, and returns what the dialog gave.

#include "VRKDebug.h"

#include <QApplication>
#include <QWidget>

#include "dialogs/debug/core/DebugDialogParts.h"
#include "dialogs/debug/core/VRKChangeValueDialog.h"
#include "dialogs/debug/core/VRKEffectIODialogs.h"
#include "dialogs/debug/core/VRKRunBreakDialog.h"
#include "dialogs/debug/core/VRKRunDialogs.h"
#include "dialogs/debug/core/VRKTimeChart.h"
#include "dialogs/debug/core/VRKTrigger.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "platform/window_messages.h"

namespace {

// Dialogs need the program's widget application.
bool CanShowDialogs() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QWidget* Owner() { return qobject_cast<QWidget*>(kv::mainWindow()); }

template <typename Dialog>
int RunBreakList(CVRKDeviceContainer* devices, CVRKCommManager* connection, CObArray* breaks) {
  if (devices == nullptr || connection == nullptr || breaks == nullptr || !CanShowDialogs()) return 0;
  Dialog dialog(devices, connection, breaks, Owner());
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace

extern "C" {

int VRKDebug_BitRun(CVRKDeviceContainer* devices, CVRKCommManager* connection, CObArray* breaks) {
  return RunBreakList<CVRKRunBitDialog>(devices, connection, breaks);
}

int VRKDebug_WordRun(CVRKDeviceContainer* devices, CVRKCommManager* connection, CObArray* breaks) {
  return RunBreakList<CVRKRunWordDialog>(devices, connection, breaks);
}

int VRKDebug_ScanRun(int* scanCount, int* startStep) {
  if (scanCount == nullptr || startStep == nullptr || !CanShowDialogs()) return 0;
  CVRKRunScanDialog dialog(*startStep, Owner());
  if (dialog.exec() != QDialog::Accepted) return 0;
  *scanCount = dialog.GetScanCount();
  *startStep = dialog.GetStartStep();
  return 1;
}

int VRKDebug_StepRun(int* startStep, int* endStep) {
  if (startStep == nullptr || endStep == nullptr || !CanShowDialogs()) return 0;
  CVRKRunStepDialog dialog(*startStep, Owner());
  if (dialog.exec() != QDialog::Accepted) return 0;
  *endStep = dialog.GetEndStep();
  *startStep = dialog.GetStartStep();
  return 1;
}

// The selection's first device is preselected; the selection is left as it
// was. Writes go out while the dialog is open: the result is always 0.
int VRKDebug_CurrentValueChange(CVRKDeviceContainer* devices, CObArray* selection, CVRKCommManager* connection) {
  if (devices == nullptr || connection == nullptr || !CanShowDialogs()) return 0;
  CVRKDeviceEntity* device =
      selection != nullptr ? dynamic_cast<CVRKDeviceEntity*>(selection->GetAt(0)) : nullptr;
  CVRKChangeValueDialog dialog(devices, connection, device, Owner());
  dialog.exec();
  return 0;
}

int VRKDebug_EffectIOSet(CVRKDeviceContainer* devices, CVRKCommManager* connection) {
  if (devices == nullptr || connection == nullptr || !CanShowDialogs()) return 0;
  CVRKEffectIOSetupDialog dialog(devices, connection, Owner());
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

// Forces the array's first device; 1 once the controller acknowledged it.
int VRKDebug_EffectIOSetEntity(CVRKDeviceContainer* devices, CVRKCommManager* connection, CObArray* device) {
  if (devices == nullptr || connection == nullptr || device == nullptr || !CanShowDialogs()) return 0;
  auto* entity = dynamic_cast<CVRKDeviceEntity*>(device->GetAt(0));
  if (entity == nullptr) return 0;
  CVRKEffectIOWriteDialog dialog(devices, connection, entity, Owner());
  return dialog.exec() == 1 ? 1 : 0;
}

// The chart runs until closed; 1 when it was shown.
int VRKDebug_TimeChart(CVRKDeviceContainer* devices, CVRKCommManager* connection, CVRKDataArray* chartDevices) {
  if (devices == nullptr || connection == nullptr || chartDevices == nullptr || !CanShowDialogs()) return 0;
  CVRKTimeChartDialog dialog(devices, connection, chartDevices, Owner());
  dialog.exec();
  return 1;
}

// 1 when a trigger device was chosen (the run then watches it until its
// edge comes or it is cancelled), 0 on Cancel and when the connection
// ended while the device was being chosen (no watch starts then).
int VRKDebug_Trigger(CVRKDeviceContainer* devices, CVRKCommManager* connection, CVRKDataArray* triggerDevices) {
  if (devices == nullptr || connection == nullptr || triggerDevices == nullptr || !CanShowDialogs()) return 0;
  const bool connected = connection->IsConnected() != 0;
  CVRKTriggerDialog dialog(devices, triggerDevices, Owner());
  if (dialog.exec() != QDialog::Accepted || dialog.GetDevice() == nullptr) return 0;
  if (kv::debug::RefuseEndedConnection(connection, connected)) return 0;
  CVRKTriggerRunDialog run(connection, dialog.GetDevice(), dialog.GetEdge(), dialog.GetDevice()->GetCurrValue(),
                           Owner());
  run.exec();
  return 1;
}


int VRKDebug_Go(qint32, qint32) { return 1; }
int VRKDebug_LineRun(qint32, qint32, qint32) { return 1; }
int VRKDebug_Stop(qint32) { return 1; }
int VRKDebug_Trace(qint32, qint32, qint32) { return 1; }

}  // extern "C"
