// The hex/decimal conversions on any text. Input: a byte for the numeric
// arguments, then the text.

#include <cstddef>
#include <cstdint>

#include "foundation/device_map/VRKHexaConv.h"
#include "fuzz/fuzz_support.h"

// No result is checked, so an input fails only when a conversion itself crashes or hangs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int arg = data[0];
  const QString text = kv::fuzz::utf8(data + 1, size - 1);
  const CVRKHexaConv conv;
  // Neither nibble is limited to the text's length: 0xF2 gives start 2 and count 15 even for a
  // one-character text.
  const int start = arg & 0x0F;
  const int count = arg >> 4;
  conv.AsciiToInt32(text);
  conv.AsciiToInt32(text, start, count);
  conv.AsciiToInt64(text);
  conv.AsciiToInt64(text, start, count);
  // Bytes below 128 make the value negative: four characters with 126 give -8, base 16, count 7.
  conv.DecimalToString(static_cast<int>(text.size()) * (arg - 128), (arg % 3 == 0) ? 16 : 10, count);
  conv.Get10DigitStr(text);
  conv.Get16DigitStr(text);
  // front() must not be called on an empty string.
  if (!text.isEmpty()) conv.HexaAsciiToBin(text.front());
  conv.HexaAsciiToByte(text);
  conv.HexaAsciiToByte(text, start);
  conv.HexaAsciiToWord(text);
  conv.HexaAsciiToWord(text, start);
  conv.HexaAsciiToDWord(text);
  conv.HexaAsciiToDWord(text, start);
  conv.HexaAsciiToDouble(text);
  conv.HexaAsciiToDouble(text, start);
  conv.HexaValueToChar(arg - 16);
  conv.Is10Digit(text);
  conv.Is16Digit(text);
  conv.IsNumeric(text);
  return 0;
}
