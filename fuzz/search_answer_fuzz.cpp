// A datagram heard by the Ethernet search's listener.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "comm/BroadCastServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so a read past the datagram is caught.
  std::vector<char> datagram(data, data + size);
  const bool answer = CBroadCastServer::IsAnswer(datagram.data(), static_cast<qint64>(datagram.size()));
  if (answer && (size < 14 || size > 512 || std::memcmp(datagram.data(), CBroadCastServer::kRequest, 13) != 0)) {
    __builtin_trap();
  }
  return 0;
}
