// Request frames as the simulated controller reads them. The first byte
// picks the controller's mode, so mode-bound requests are reached too; a
// program a request brought (an online patch carries execution forms) then
// runs for two scans, or a debug run goes over it.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "comm/sim_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kv::comm::SimController controller;
  controller.setMode(31 + data[0] % 4);
  const QByteArray request(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  controller.handle(request);
  // A second request after the first changed the state.
  controller.handle(request);
  controller.advanceScans(2);
  controller.advanceSteps(64);
  (void)controller.checksum();
  return 0;
}
