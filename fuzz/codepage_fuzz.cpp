// The Korean code page in both directions. Input: bytes read as multibyte
// text, and the same bytes as UTF-16 code units written as multibyte text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString wide = WideFromMultiByte(kv::fuzz::bytes(data, size));
  // What was decoded is representable: it writes back to multibyte text that
  // decodes to the same characters.
  const QByteArray narrow = MultiByteFromWide(wide);
  if (WideFromMultiByte(narrow) != wide) std::abort();
  MultiByteFromWide(kv::fuzz::utf16(data, size));
  return 0;
}
