#include "foundation/shared_data/VRKPasswordCode.h"

namespace {

// Bit i of the value moves to bit (i * 13 + 7) mod 32; 13 is odd, so every
// bit gets its own place.
constexpr int kStride = 13;
constexpr int kOffset = 7;
constexpr quint32 kAdded = 0x6B2F19C5u;

}  // namespace

quint32 CVRKPasswordCode::Scramble(quint32 value) {
  quint32 permuted = 0;
  for (int i = 0; i < 32; ++i) {
    if (value & (1u << i)) permuted |= 1u << ((i * kStride + kOffset) % 32);
  }
  return permuted + kAdded;  // wraps modulo 2^32
}

int CVRKPasswordCode::Transform(const QString& password, quint32& code) {
  if (password.size() > 8) return 0;
  quint32 number = 0;
  int leadingZeros = 0;
  bool leading = true;
  for (QChar c : password) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    const auto digit = static_cast<quint32>(c.unicode() - u'0');
    if (leading && digit == 0) {
      ++leadingZeros;
    } else {
      leading = false;
    }
    number = number * 10 + digit;
  }
  code = Scramble(number + static_cast<quint32>(leadingZeros) * 100000000u);
  return 1;
}
