/*
 * Runs the I/O contact dialog, or a function installed in its place, and reduces the outcome to 1
 * or 0. One function object shared by the whole process, empty at first, decides which of the two
 * runs.
 */
#include "param_form/forms/IoContactRunner.h"

#include <utility>

#include "param_form/forms/ParamIOSetDialog.h"

namespace kv {

namespace {

int RunIoContactDialog(QWidget* parent, int typeCode, CVRKSlotInfo& record, CVRKDeviceContainer* map,
              const QString& optionFile, int capability) {
  CParamIOSetDialog dialog(parent, typeCode);
  // The dialog gets the address of the caller's record, so the record must outlive exec().
  dialog.SetSlotInfo(&record);
  dialog.SetDeviceMap(map);
  dialog.SetIOFile(optionFile, capability);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

IoContactRunner& InstalledIoContactRunner() {
  // Built on first use, so a runner can be installed even during static initialisation.
  static IoContactRunner runner;
  return runner;
}
}  // namespace

int runIoContactDialog(QWidget* parent, int typeCode, CVRKSlotInfo& record, CVRKDeviceContainer* map,
                       const QString& optionFile, int capability) {
  if (!InstalledIoContactRunner()) return RunIoContactDialog(parent, typeCode, record, map, optionFile, capability);
  // Any result other than 1 counts as Cancel.
  return InstalledIoContactRunner()(parent, typeCode, record, map, optionFile, capability) == 1 ? 1 : 0;
}

IoContactRunner setIoContactRunner(IoContactRunner runner) {
  return std::exchange(InstalledIoContactRunner(), std::move(runner));
}

}  // namespace kv
