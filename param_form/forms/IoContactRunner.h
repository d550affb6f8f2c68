#pragma once
// Running the I/O contact setting dialog for one slot record. The forms call
// kv::runIoContactDialog, which runs "I/O Contact Setting"
// (CParamIOSetDialog) modally; tests may install a recording runner in its
// place (param_form/testing/io_contact_runner_fake.h).

#include <QString>

#include <functional>

class CVRKDeviceContainer;
class CVRKSlotInfo;
class QWidget;

namespace kv {

// 1 for OK, 0 for Cancel. The record is the working record: the dialog
// writes its settings into it; the caller decides what happens to it.
using IoContactRunner = std::function<int(QWidget* parent, int typeCode, CVRKSlotInfo& record,
                                          CVRKDeviceContainer* map, const QString& optionFile, int capability)>;

int runIoContactDialog(QWidget* parent, int typeCode, CVRKSlotInfo& record, CVRKDeviceContainer* map,
                       const QString& optionFile, int capability);

// Replaces the runner and returns the previous one; an empty runner restores
// the dialog.
IoContactRunner setIoContactRunner(IoContactRunner runner);

}  // namespace kv
