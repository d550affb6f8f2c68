// Program text uploaded from the controller: the device map's reading of an
// operand's address field and the catalogue's parsing of instructions, on two
// shipped controller types. Input: a selector byte (bit 0: the type; the
// rest: the device code for the address field), then the text.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "fuzz/shipped_project.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kv::fuzz::shippedProject(0);
  kv::fuzz::shippedProject(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  kv::fuzz::ShippedProject& project = kv::fuzz::shippedProject(data[0]);
  // An exact copy with its terminating zero, so a read past it shows.
  const QByteArray text = kv::fuzz::bytes(data + 1, size - 1);
  const int code = data[0] & 0xFE;
  project.map().AnalUploadCode(code, text.constData());
  project.map().AnalUploadCode(code | 0x80, text.constData());

  // Walk the text instruction by instruction as an upload does.
  const char* at = text.constData();
  const char* end = at + text.size();
  while (at < end) {
    const int used = project.catalogue.ParsingProgram(at);
    if (used <= 0) break;
    at += used;
  }
  return 0;
}
