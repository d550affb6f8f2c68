// The records of the TCP link as the link and kvsim read them, fed in
// pieces; every request record is handed to a simulated controller as
// kvsim hands it. The first byte picks the controller's mode and the size
// of the pieces.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "comm/envelope.h"
#include "comm/sim_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kv::comm::SimController controller;
  controller.setMode(31 + data[0] % 4);
  const qsizetype piece = 1 + data[0] / 4;
  const QByteArray stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  kv::comm::envelope::Reader reader;
  for (qsizetype at = 0; at < stream.size(); at += piece) {
    reader.append(stream.mid(at, piece));
    kv::comm::envelope::Record record;
    for (;;) {
      const auto status = reader.next(record);
      if (status != kv::comm::envelope::Reader::Status::Record) break;
      if (record.kind == 'Q') (void)controller.handle(record.frames.front(), 1);
    }
  }
  controller.advanceSteps(64);
  controller.advanceScans(2);
  return 0;
}
