/*
 * Converts between numbers and their decimal or hex text for the device map. The hex readers share
 * readHex and differ in how many digits they take and how far they cut the result; the decimal
 * readers share readDecimal, which clamps instead of wrapping. Readers report no errors, so text
 * that may be malformed has to go through Is10Digit, Is16Digit or IsNumeric first.
 */
#include "foundation/device_map/VRKHexaConv.h"

#include <algorithm>
#include <limits>

namespace {

bool isHexPrefix(QChar c) { return c == QLatin1Char('H') || c == QLatin1Char('h'); }
bool isSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }
bool isDecimalDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isHexDigit(QChar c) {
  return isDecimalDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

// Reads the characters as hex digits into an unsigned 64-bit value; the
// caller cuts it to its width, so extra digits shift the high ones out.
quint64 readHex(QStringView text) {
  const CVRKHexaConv conv;
  quint64 value = 0;
  // A character that is no hex digit adds 0 but still takes a place, so "1G" reads as 16.
  for (QChar c : text) value = (value << 4) + conv.HexaAsciiToBin(c);
  return value;
}

QStringView mid(const QString& text, int position, int length) {
  // A start outside the text gives an empty view, which the readers turn into 0.
  if (position < 0 || position >= text.size()) return {};
  return QStringView(text).mid(position, length);
}

// The C runtime's decimal reading, clamped to the range of T.
template <typename T>
T readDecimal(QStringView text) {
  // Skips blanks and the control characters 9 to 13, takes one optional sign, then stops at the
  // first non-digit: "12A" reads as 12 and empty text as 0.
  qsizetype i = 0;
  while (i < text.size() && (text[i] == QLatin1Char(' ') || (text[i].unicode() >= 9 && text[i].unicode() <= 13)))
    ++i;
  bool negative = false;
  if (i < text.size() && isSign(text[i])) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  // Accumulate as a negative number so the minimum is reachable.
  constexpr T lowest = std::numeric_limits<T>::min();
  T value = 0;
  bool overflow = false;
  for (; i < text.size() && isDecimalDigit(text[i]); ++i) {
    const T digit = static_cast<T>(text[i].unicode() - u'0');
    if (overflow) continue;
    // Tests before multiplying, since signed overflow is undefined. For int, -214748364 followed
    // by 8 just reaches the minimum, while a following 9 gives a bound of -214748363 and counts as
    // overflow.
    if (value < (lowest + digit) / 10) {
      overflow = true;
      continue;
    }
    value = static_cast<T>(value * 10 - digit);
  }
  if (overflow) return negative ? lowest : std::numeric_limits<T>::max();
  if (negative) return value;
  // The minimum has no positive counterpart, so 2147483648 without a minus sign becomes
  // 2147483647.
  return value == lowest ? std::numeric_limits<T>::max() : static_cast<T>(-value);
}

}  // namespace

int CVRKHexaConv::AsciiToInt32(const QString& text) const { return readDecimal<int>(text); }

int CVRKHexaConv::AsciiToInt32(const QString& text, int start, int count) const {
  return readDecimal<int>(mid(text, start, count));
}

qint64 CVRKHexaConv::AsciiToInt64(const QString& text) const { return readDecimal<qint64>(text); }

qint64 CVRKHexaConv::AsciiToInt64(const QString& text, int start, int count) const {
  return readDecimal<qint64>(mid(text, start, count));
}

QString CVRKHexaConv::DecimalToString(int value, int radix, int width) const {
  if (width == 0) return QString();
  char16_t text[kDecimalTextRoom];
  const int length = DecimalToText(value, radix, width, text);
  return QString(reinterpret_cast<const QChar*>(text), length);
}

// Builds the digits from the end of a local buffer and copies them to out without a terminating
// zero; the returned length is the only mark of the end. Width 0 writes nothing.
int CVRKHexaConv::DecimalToText(int value, int radix, int width, char16_t* out) const {
  if (width == 0) return 0;
  // As printf's "%0*X" (unsigned) and "%0*d" with widths 1..9, unpadded
  // otherwise; written by hand since a new device map names every device it
  // makes through here.
  const bool hex = radix == 16;
  // Hex shows the raw 32 bits, so -1 becomes "FFFFFFFF"; only decimal gets a minus sign.
  const bool negative = !hex && value < 0;
  const unsigned base = hex ? 16U : 10U;
  // Negated as unsigned, which also gives the right magnitude for the smallest int.
  unsigned rest = negative ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  char16_t text[kDecimalTextRoom];
  int at = kDecimalTextRoom;
  // Runs at least once so that 0 yields the digit "0".
  do {
    const unsigned digit = rest % base;
    text[--at] = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'A' + (digit - 10));
    rest /= base;
  } while (rest != 0);
  const int padded = width >= 1 && width <= 9 ? width : 0;
  // The sign counts towards the width: -5 with width 4 gets two zeros and becomes "-005".
  for (int fill = padded - (kDecimalTextRoom - at) - (negative ? 1 : 0); fill > 0; --fill) text[--at] = u'0';
  if (negative) text[--at] = u'-';
  const int length = kDecimalTextRoom - at;
  std::copy(text + at, text + kDecimalTextRoom, out);
  return length;
}

namespace {

// The constant as a number: decimal text, or "H" and hex digits padded to
// four digits. Returns false for any other text.
bool constantValue(const CVRKHexaConv& conv, const QString& text, int& value) {
  // Decimal is tried first, so "12" is twelve. Empty text passes this test and counts as 0.
  if (conv.Is10Digit(text)) {
    value = conv.AsciiToInt32(text);
    return true;
  }
  if (conv.Is16Digit(text)) {
    QString padded = text;
    while (padded.size() < 5) padded.insert(1, QLatin1Char('0'));
    // Skips the prefix and reads four digits: "H1F" is padded to "H001F" and gives 31.
    value = conv.HexaAsciiToWord(padded.mid(1, 4));
    return true;
  }
  return false;
}

}  // namespace

QString CVRKHexaConv::Get10DigitStr(const QString& text) const {
  int value = 0;
  return constantValue(*this, text, value) ? QString::asprintf("%d", value) : QString();
}

QString CVRKHexaConv::Get16DigitStr(const QString& text) const {
  int value = 0;
  // Four digits is a minimum: 31 gives "H001F", but -1 gives "HFFFFFFFF".
  return constantValue(*this, text, value) ? QString::asprintf("H%04X", static_cast<unsigned>(value)) : QString();
}

quint8 CVRKHexaConv::HexaAsciiToBin(QChar c) const {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return static_cast<quint8>(u - u'0');
  if (u >= u'A' && u <= u'F') return static_cast<quint8>(u - u'A' + 10);
  if (u >= u'a' && u <= u'f') return static_cast<quint8>(u - u'a' + 10);
  // Looks the same as the digit 0, so a caller cannot tell bad input from zero here.
  return 0;
}

quint8 CVRKHexaConv::HexaAsciiToByte(const QString& text) const {
  return static_cast<quint8>(readHex(QStringView(text).left(2)));
}

quint8 CVRKHexaConv::HexaAsciiToByte(const QString& text, int position) const {
  return static_cast<quint8>(readHex(mid(text, position, 2)));
}

quint16 CVRKHexaConv::HexaAsciiToWord(const QString& text) const {
  // With a prefix all digits are read and the low 16 bits kept, so "H12345" gives hex 2345.
  // Without one the first four digits count, so "12345" gives hex 1234.
  if (!text.isEmpty() && isHexPrefix(text[0])) return static_cast<quint16>(readHex(QStringView(text).mid(1)));
  return static_cast<quint16>(readHex(QStringView(text).left(4)));
}

quint16 CVRKHexaConv::HexaAsciiToWord(const QString& text, int position) const {
  return static_cast<quint16>(readHex(mid(text, position, 4)));
}

quint32 CVRKHexaConv::HexaAsciiToDWord(const QString& text) const {
  // Zeros go first so that they do not use up the nine-digit limit; the cast then keeps the low 32
  // bits.
  const QString trimmed = TrimZero(text);
  if (!trimmed.isEmpty() && isHexPrefix(trimmed[0]))
    return static_cast<quint32>(readHex(QStringView(trimmed).mid(1)));
  return static_cast<quint32>(readHex(QStringView(trimmed).left(9)));
}

quint32 CVRKHexaConv::HexaAsciiToDWord(const QString& text, int position) const {
  return static_cast<quint32>(readHex(mid(text, position, 8)));
}

qint64 CVRKHexaConv::HexaAsciiToDouble(const QString& text) const {
  // Sixteen digits fill all 64 bits, so sixteen F digits give -1. The result is an integer, not a
  // floating-point number.
  return static_cast<qint64>(readHex(QStringView(text).left(16)));
}

qint64 CVRKHexaConv::HexaAsciiToDouble(const QString& text, int position) const {
  return static_cast<qint64>(readHex(mid(text, position, 16)));
}

char CVRKHexaConv::HexaValueToChar(int value) const {
  if (value < 0 || value > 15) return '\0';
  return "0123456789ABCDEF"[value];
}

int CVRKHexaConv::Is10Digit(const QString& text) const {
  // Empty text passes, which lets an empty address part read as 0; a sign alone does not.
  if (text.isEmpty()) return 1;
  qsizetype i = 0;
  if (isSign(text[0])) {
    if (text.size() == 1) return 0;
    i = 1;
  } else if (isHexPrefix(text[0])) {
    return 0;
  }
  for (; i < text.size(); ++i) {
    if (!isDecimalDigit(text[i])) return 0;
  }
  return 1;
}

int CVRKHexaConv::Is16Digit(const QString& text) const {
  // The prefix is optional, and both empty text and a lone "H" pass.
  qsizetype i = (!text.isEmpty() && isHexPrefix(text[0])) ? 1 : 0;
  for (; i < text.size(); ++i) {
    if (!isHexDigit(text[i])) return 0;
  }
  return 1;
}

int CVRKHexaConv::IsNumeric(const QString& text) const {
  if (text.isEmpty()) return 0;
  // Stricter than the two tests it uses: empty text fails, and hex letters need the prefix, so
  // "1F" is refused and "H1F" accepted.
  return isHexPrefix(text[0]) ? Is16Digit(text) : Is10Digit(text);
}

QString CVRKHexaConv::TrimZero(const QString& text) const {
  if (text.isEmpty()) return text;
  QString prefix;
  qsizetype i = 0;
  if (isSign(text[0]) || isHexPrefix(text[0])) {
    prefix = text.left(1);
    i = 1;
  }
  while (i < text.size() && text[i] == QLatin1Char('0')) ++i;
  // Keeps one zero when nothing else is left: "H000" becomes "H0", while "-007" becomes "-7".
  if (i >= text.size()) return prefix + QLatin1Char('0');
  return prefix + text.mid(i);
}
