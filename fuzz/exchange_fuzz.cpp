// A whole exchange with the simulated controller as kvsim serves it:
// several connections send request records (frames built from the input,
// or raw bytes), the controller changes mode, and connections close and
// come back. Each connection reads its own stream; a stream that cannot be
// read closes its connection. No answer may be longer than a frame, and
// what the controller holds for requests stays within its bounds.
//
// Input: the first byte picks the mode; then steps, each an operation
// byte (connection = bits 0-1, kind = bits 2-3, hex payload = bit 7)
// followed by its bytes.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "comm/envelope.h"
#include "comm/protocol.h"
#include "comm/sim_controller.h"

namespace {

struct FuzzConnection {
  int id = 0;
  kv::comm::envelope::Reader reader;
};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return pos_ < size_; }
  int byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  QByteArray bytes(int count, bool hex) {
    QByteArray out;
    for (int i = 0; i < count && more(); ++i) {
      const int b = byte();
      out += hex ? "0123456789ABCDEF"[b & 15] : static_cast<char>(b);
    }
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Input in(data, size);
  kv::comm::SimController controller;
  controller.setMode(31 + in.byte() % 4);
  FuzzConnection connections[4];
  for (FuzzConnection& c : connections) c.id = controller.newClient();
  const auto close = [&](FuzzConnection& c) {
    controller.clientClosed(c.id);
    c.reader = kv::comm::envelope::Reader();
    c.id = controller.newClient();
  };
  while (in.more()) {
    const int op = in.byte();
    FuzzConnection& c = connections[op & 3];
    const bool hex = (op & 0x80) != 0;
    switch ((op >> 2) & 3) {
      case 0: {  // a whole request frame
        const int code = 10 + in.byte() % 80;
        const int base = in.byte();
        const int length = base * (1 + in.byte() % 4);
        c.reader.append(kv::comm::envelope::request(kv::comm::makeRequest(code, op % 16, in.bytes(length, hex))));
        break;
      }
      case 1:  // raw bytes on the stream
        c.reader.append(in.bytes(in.byte(), hex));
        break;
      case 2:  // the connection closes; another takes its place
        close(c);
        break;
      default:
        controller.setMode(31 + in.byte() % 4);
        break;
    }
    kv::comm::envelope::Record record;
    for (;;) {
      const auto status = c.reader.next(record);
      if (status == kv::comm::envelope::Reader::Status::NeedMore) break;
      if (status == kv::comm::envelope::Reader::Status::Bad || record.kind != 'Q') {
        close(c);
        break;
      }
      const kv::comm::SimController::Answer a = controller.handle(record.frames.front(), c.id);
      if (a.drop) {
        close(c);
        break;
      }
      for (const QByteArray& frame : a.frames) {
        if (frame.size() > kv::comm::envelope::kMaxFrame) std::abort();
      }
    }
    if (controller.heldBytes() >
        kv::comm::SimController::kLogBytes + 8 * kv::comm::SimController::kDownloadBytes) {
      std::abort();
    }
  }
  (void)controller.checksum();
  return 0;
}
