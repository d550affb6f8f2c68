// Controller replies to the firmware transfer as the dialog assembles them:
// the input cut into pieces (the first byte of each piece gives the next
// piece's length) and read in each of the three transfer states.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "dialogs/online/core/FirmwareTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (int state = 0; state < 3; ++state) {
    kv::firmware::TransferShared shared;
    shared.transferState = state;
    kv::firmware::ReplyReceiver receiver(shared, 500);
    qsizetype at = 0;
    while (at < input.size()) {
      const qsizetype length = 1 + static_cast<unsigned char>(input[at]) % 64;
      receiver.Receive(input.mid(at + 1, length));
      at += 1 + length;
    }
    (void)receiver.ControllerInfo().VersionNumber();
    (void)kv::firmware::AnalyseReply(input, state).acceptable;
  }
  return 0;
}
