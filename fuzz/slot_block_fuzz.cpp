// A slot record reading an arbitrary 512-byte block of a parameter image in
// both device forms; what it read writes back to a block of the same size.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "VRKSlotInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CVRKDeviceContainer narrow(1, 130);
  static CVRKDeviceContainer wide(1, 138);
  const char* block = reinterpret_cast<const char*>(data);
  for (CVRKDeviceContainer* map : {&narrow, &wide}) {
    CVRKSlotInfo slot(0, 0, 0, map);
    const int read = slot.ParsingBin(block, static_cast<int>(size));
    if (read != 0 && read != CVRKSlotInfo::kBlockSize) __builtin_trap();
    QByteArray again(CVRKSlotInfo::kBlockSize, '\0');
    if (slot.MakeBin(again.data(), map->m_nSeriesCode) != CVRKSlotInfo::kBlockSize) __builtin_trap();
  }
  return 0;
}
