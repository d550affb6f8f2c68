// Firmware files as the download dialog checks them: the whole-file record
// check and the information block, at the shipped address and offset and
// at an offset taken from the input.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "dialogs/online/core/FirmwareFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  kv::firmware::FirmwareInfo info;
  kv::firmware::CheckFirmwareFile(file, "S2240C0000", 10, info);
  (void)info.DateNumber();
  const int offset = size > 0 ? data[0] : 10;
  kv::firmware::ReadInformation(file, "S2", offset, info);
  (void)kv::firmware::LanguageName(info.language);
  (void)kv::firmware::SplitChunks(file).size();
  return 0;
}
