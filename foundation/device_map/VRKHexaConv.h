#pragma once
// Hex and decimal text conversion. Hexadecimal constants in program texts
// carry the prefix "H" (H1A is 26). Stateless: make one on the stack where
// it is needed.

#include <QString>

#include <cstdint>

class CVRKHexaConv {
 public:
  CVRKHexaConv() = default;
  virtual ~CVRKHexaConv() = default;

  // Decimal text read like the C runtime: leading blanks and a sign, stops at
  // the first non-digit, 0 when nothing is read, clamped on overflow.
  int AsciiToInt32(const QString& text) const;
  int AsciiToInt32(const QString& text, int start, int count) const;
  qint64 AsciiToInt64(const QString& text) const;
  qint64 AsciiToInt64(const QString& text, int start, int count) const;

  // Width 0: empty text; 1 to 9: zero-padded to that width; otherwise no
  // padding. Radix 16 writes upper-case hex digits, any other radix decimal.
  QString DecimalToString(int value, int radix, int width) const;
  // The same text written to `out`, which has room for kDecimalTextRoom
  // characters; returns its length. Makes no text, for a caller that joins
  // it with others into one.
  static constexpr int kDecimalTextRoom = 24;
  int DecimalToText(int value, int radix, int width, char16_t* out) const;

  // A decimal or "H" constant rewritten as decimal ("%d") or as "H%04X";
  // empty for a text that is neither.
  QString Get10DigitStr(const QString& text) const;
  QString Get16DigitStr(const QString& text) const;

  quint8 HexaAsciiToBin(QChar c) const;
  quint8 HexaAsciiToByte(const QString& text) const;
  quint8 HexaAsciiToByte(const QString& text, int position) const;
  quint16 HexaAsciiToWord(const QString& text) const;
  quint16 HexaAsciiToWord(const QString& text, int position) const;
  quint32 HexaAsciiToDWord(const QString& text) const;
  quint32 HexaAsciiToDWord(const QString& text, int position) const;
  qint64 HexaAsciiToDouble(const QString& text) const;
  qint64 HexaAsciiToDouble(const QString& text, int position) const;
  char HexaValueToChar(int value) const;

  // Appends what "%0<width>X" writes of the value: upper-case hex digits, at
  // least `width` of them (the instruction and device codes of the download
  // texts, written for every instruction of a program).
  static void AppendHex(QString& text, quint32 value, int width) {
    char digits[8];
    int n = HexDigits(value, digits);
    // Written in one piece: a text appended to character by character
    // checks its room for each.
    char written[24];
    const int pad = width > n ? width - n : 0;
    if (pad + n > static_cast<int>(sizeof written)) {
      for (int i = 0; i < pad; ++i) text += QLatin1Char('0');
      while (n > 0) text += QLatin1Char(digits[--n]);
      return;
    }
    int k = 0;
    while (k < pad) written[k++] = '0';
    while (n > 0) written[k++] = digits[--n];
    text.append(QLatin1StringView(written, k));
  }

  // Whether the text holds, from `at`, what AppendHex writes of the value;
  // `at` then moves past it.
  static bool MatchHex(QStringView text, qsizetype& at, quint32 value, int width) {
    char digits[8];
    int n = HexDigits(value, digits);
    const int pad = width > n ? width - n : 0;
    if (text.size() - at < pad + n) return false;
    for (int i = 0; i < pad; ++i) {
      if (text[at++] != QLatin1Char('0')) return false;
    }
    while (n > 0) {
      if (text[at++] != QLatin1Char(digits[--n])) return false;
    }
    return true;
  }

  // Where a download code goes as it is made piece by piece: appended to a
  // text, or held against a text that should hold it (a stored code
  // checked without making it).
  struct CodeWriter {
    QString& out;
    bool Text(QLatin1StringView piece) {
      out += piece;
      return true;
    }
    bool Hex(quint32 value, int width) {
      AppendHex(out, value, width);
      return true;
    }
  };
  struct CodeMatcher {
    QStringView text;
    qsizetype& at;
    bool Text(QLatin1StringView piece) {
      if (text.size() - at < piece.size() || text.sliced(at, piece.size()) != piece) return false;
      at += piece.size();
      return true;
    }
    bool Hex(quint32 value, int width) { return MatchHex(text, at, value, width); }
  };

  int Is10Digit(const QString& text) const;
  int Is16Digit(const QString& text) const;
  int IsNumeric(const QString& text) const;

  quint8 XOR(quint8 a, quint8 b) const { return static_cast<quint8>(a ^ b); }

 private:
  QString TrimZero(const QString& text) const;
  // The upper-case hex digits of the value, lowest first; their count.
  static int HexDigits(quint32 value, char (&digits)[8]) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    int n = 0;
    do {
      digits[n++] = kDigits[value & 0xFu];
      value >>= 4;
    } while (value != 0);
    return n;
  }
};
