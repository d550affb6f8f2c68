// The quoted-value reader over a flattened XML line. Input: a key line, then
// the line to read.

#include <cstddef>
#include <cstdint>

#include "foundation/messages/VRKMessageStr.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = kv::fuzz::utf8(data, size);
  const qsizetype split = input.indexOf(QLatin1Char('\n'));
  const QString key = split < 0 ? QStringLiteral("ID") : input.left(split);
  const QString line = split < 0 ? input : input.mid(split + 1);
  QString value;
  GetData(line, key, value);
  // Walk every value of the line; each index is past the last.
  int at = 0;
  while (at >= 0 && at <= line.size()) {
    const int next = GetData(line, at, value);
    if (next <= at) break;
    at = next;
  }
  GetData(line, -1, value);
  GetData(line, static_cast<int>(line.size()) + 1, value);
  return 0;
}
