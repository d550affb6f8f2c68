#include "param_form/forms/IoContactRunner.h"

#include <utility>

namespace kv {

namespace {
IoContactRunner& Installed() {
  static IoContactRunner runner;
  return runner;
}
}  // namespace

int runIoContactDialog(QWidget* parent, int typeCode, CVRKSlotInfo& record, CVRKDeviceContainer* map,
                       const QString& optionFile, int capability) {
  if (!Installed()) return 0;
  return Installed()(parent, typeCode, record, map, optionFile, capability) == 1 ? 1 : 0;
}

IoContactRunner setIoContactRunner(IoContactRunner runner) { return std::exchange(Installed(), std::move(runner)); }

}  // namespace kv
