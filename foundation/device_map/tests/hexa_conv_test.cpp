/*
 * Checks the conversions between numbers and their decimal or hex text, along with the digit tests
 * that go with them. Most tests are tables in which the conversion runs while the table is built
 * and a loop then compares result and expectation, with the call's text as label. Number writing
 * is also compared with printf formatting over many values and widths. The last test pairs
 * AppendHex with MatchHex, which has to accept exactly what the former wrote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

#include "foundation/device_map/VRKHexaConv.h"

namespace {

const CVRKHexaConv conv;

struct NumberCase {
  const char* call;
  // Results of different widths share this type. Brace initialization refuses narrowing, so a
  // conversion returning a floating type would not compile in the table.
  qint64 actual;
  qint64 expected;
};

TEST(HexaConv, ReadsNumbers) {
  // A leading H changes which digits count: H12345 gives the last four, 0x2345, while 12345 gives
  // the first four, 0x1234. A start past the end gives 0, and a character that is no hex digit
  // counts as 0, so G1 is 1. Decimal reading skips a leading space, stops at the first other
  // character and clamps to the limits of the 32-bit type. A length includes the sign: two
  // characters of +12 are +1.
  const NumberCase cases[] = {
      {"HexaAsciiToWord(H12345)", conv.HexaAsciiToWord(QStringLiteral("H12345")), 0x2345},
      {"HexaAsciiToWord(12345)", conv.HexaAsciiToWord(QStringLiteral("12345")), 0x1234},
      {"HexaAsciiToWord(h1a)", conv.HexaAsciiToWord(QStringLiteral("h1a")), 0x1A},
      {"HexaAsciiToWord(empty)", conv.HexaAsciiToWord(QString()), 0},
      {"HexaAsciiToWord(ABCDEF,2)", conv.HexaAsciiToWord(QStringLiteral("ABCDEF"), 2), 0xCDEF},
      {"HexaAsciiToWord(AB,5)", conv.HexaAsciiToWord(QStringLiteral("AB"), 5), 0},
      {"HexaAsciiToDWord(000FF)", conv.HexaAsciiToDWord(QStringLiteral("000FF")), 0xFF},
      {"HexaAsciiToDWord(H0001)", conv.HexaAsciiToDWord(QStringLiteral("H0001")), 1},
      {"HexaAsciiToDWord(123456789A)", conv.HexaAsciiToDWord(QStringLiteral("123456789A")), 0x23456789},
      {"HexaAsciiToDWord(0001E240,0)", conv.HexaAsciiToDWord(QStringLiteral("0001E240"), 0), 0x1E240},
      {"HexaAsciiToByte(F)", conv.HexaAsciiToByte(QStringLiteral("F")), 15},
      {"HexaAsciiToByte(A8C0)", conv.HexaAsciiToByte(QStringLiteral("A8C0")), 0xA8},
      {"HexaAsciiToByte(A8C0,2)", conv.HexaAsciiToByte(QStringLiteral("A8C0"), 2), 0xC0},
      {"HexaAsciiToByte(empty)", conv.HexaAsciiToByte(QString()), 0},
      {"HexaAsciiToByte(G1)", conv.HexaAsciiToByte(QStringLiteral("G1")), 1},
      {"HexaAsciiToDouble(FFFFFFFFFFFFFFFF)", conv.HexaAsciiToDouble(QStringLiteral("FFFFFFFFFFFFFFFF")), -1},
      {"HexaAsciiToDouble(empty)", conv.HexaAsciiToDouble(QString()), 0},
      {"AsciiToInt32( -12x)", conv.AsciiToInt32(QStringLiteral(" -12x")), -12},
      {"AsciiToInt32(x)", conv.AsciiToInt32(QStringLiteral("x")), 0},
      {"AsciiToInt32(99999999999)", conv.AsciiToInt32(QStringLiteral("99999999999")), INT32_MAX},
      {"AsciiToInt32(-2147483648)", conv.AsciiToInt32(QStringLiteral("-2147483648")), INT32_MIN},
      {"AsciiToInt32(-99999999999)", conv.AsciiToInt32(QStringLiteral("-99999999999")), INT32_MIN},
      {"AsciiToInt32(D0012,1,4)", conv.AsciiToInt32(QStringLiteral("D0012"), 1, 4), 12},
      {"AsciiToInt64(4294967296)", conv.AsciiToInt64(QStringLiteral("4294967296")), 4294967296LL},
      {"AsciiToInt64(-9223372036854775808)", conv.AsciiToInt64(QStringLiteral("-9223372036854775808")), INT64_MIN},
      {"AsciiToInt64(+12,0,2)", conv.AsciiToInt64(QStringLiteral("+12"), 0, 2), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.call;
}

struct TextCase {
  const char* call;
  QString actual;
  QString expected;
};

TEST(HexaConv, WritesTexts) {
  // Refused text gives an empty string, and QString compares null and empty as equal. An H marks
  // hex input, so H1F becomes 31. Hex output is padded to four digits after its H. Width 0 writes
  // nothing, while 12 writes the number without padding.
  const TextCase cases[] = {
      {"Get10DigitStr(H1F)", conv.Get10DigitStr(QStringLiteral("H1F")), QStringLiteral("31")},
      {"Get10DigitStr(-5)", conv.Get10DigitStr(QStringLiteral("-5")), QStringLiteral("-5")},
      {"Get10DigitStr(HFFFF)", conv.Get10DigitStr(QStringLiteral("HFFFF")), QStringLiteral("65535")},
      {"Get10DigitStr(1G)", conv.Get10DigitStr(QStringLiteral("1G")), QString()},
      {"Get16DigitStr(31)", conv.Get16DigitStr(QStringLiteral("31")), QStringLiteral("H001F")},
      {"Get16DigitStr(H1F)", conv.Get16DigitStr(QStringLiteral("H1F")), QStringLiteral("H001F")},
      {"Get16DigitStr(1G)", conv.Get16DigitStr(QStringLiteral("1G")), QString()},
      {"DecimalToString(26,16,4)", conv.DecimalToString(26, 16, 4), QStringLiteral("001A")},
      {"DecimalToString(7,10,0)", conv.DecimalToString(7, 10, 0), QString()},
      {"DecimalToString(7,10,12)", conv.DecimalToString(7, 10, 12), QStringLiteral("7")},
      {"DecimalToString(7,10,4)", conv.DecimalToString(7, 10, 4), QStringLiteral("0007")},
      {"DecimalToString(255,16,12)", conv.DecimalToString(255, 16, 12), QStringLiteral("FF")},
      {"DecimalToString(5,8,2)", conv.DecimalToString(5, 8, 2), QStringLiteral("05")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.call;
}

// The device names are built from these digits: every width and sign must
// come out as printf's zero-padded forms would (widths 1..9 pad, others not).
TEST(HexaConv, DecimalToStringMatchesPrintf) {
  // The values sit around changes in digit count for both radixes. The smallest int is included
  // because its negation does not fit in an int.
  const int values[] = {0, 1, 7, 9, 10, 15, 16, 255, 4095, 65535, 123456789, 2147483647,
                        -1, -5, -10, -255, -123456789, std::numeric_limits<int>::min()};
  // Width 0 is left out because it gives empty text, unlike printf. It is checked on its own at
  // the end.
  const int widths[] = {-3, -1, 1, 2, 3, 4, 5, 8, 9, 10, 12};
  for (const int value : values) {
    for (const int width : widths) {
      const bool padded = width >= 1 && width <= 9;
      // Hex shows the 32-bit pattern, so -1 becomes FFFFFFFF and has no sign.
      const QString hex = padded ? QString::asprintf("%0*X", width, static_cast<unsigned>(value))
                                 : QString::asprintf("%X", static_cast<unsigned>(value));
      // The sign takes up one place of the width: -5 at width 4 is -005.
      const QString dec = padded ? QString::asprintf("%0*d", width, value) : QString::asprintf("%d", value);
      EXPECT_EQ(conv.DecimalToString(value, 16, width), hex) << value << " width " << width;
      EXPECT_EQ(conv.DecimalToString(value, 10, width), dec) << value << " width " << width;
      // A radix other than 16 writes decimal: 9 at width 2 is 09 even for radix 8.
      EXPECT_EQ(conv.DecimalToString(value, 8, width), dec) << value << " width " << width;
      // The unmade form writes the same characters, and nothing past them.
      for (const int radix : {16, 10}) {
        // One unit more than the stated room, so that text[length] can still be read when the
        // number fills the room completely.
        char16_t text[CVRKHexaConv::kDecimalTextRoom + 1];
        std::fill(std::begin(text), std::end(text), u'#');
        const int length = conv.DecimalToText(value, radix, width, text);
        EXPECT_EQ(QString(reinterpret_cast<const QChar*>(text), length), radix == 16 ? hex : dec)
            << value << " width " << width;
        // The unit after the number must keep its filler. That also shows that no terminator is
        // written, so callers depend on the returned length.
        EXPECT_EQ(text[length], u'#');
      }
    }
  }
  char16_t none[CVRKHexaConv::kDecimalTextRoom];
  EXPECT_EQ(conv.DecimalToText(7, 10, 0, none), 0);
}

struct CheckCase {
  const char* text;
  int is10;
  int is16;
  int numeric;
};

TEST(HexaConv, DigitChecks) {
  // Empty text passes both digit checks but is not numeric. IsNumeric wants the H before hex
  // digits, so 1A passes Is16Digit and fails here, while H alone passes both. A sign is allowed
  // for decimal but needs a digit after it, and a leading space is refused.
  const CheckCase cases[] = {
      {"", 1, 1, 0},    {"-", 0, 0, 0},    {"+", 0, 0, 0},  {"-12", 1, 0, 1}, {"+7", 1, 0, 1},
      {"123", 1, 1, 1}, {"h1aF", 0, 1, 1}, {"H", 0, 1, 1},  {"H1G", 0, 0, 0}, {"1A", 0, 1, 0},
      {"12-", 0, 0, 0}, {"Hx", 0, 0, 0},   {" 1", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const QString t = QString::fromLatin1(c.text);
    EXPECT_EQ(conv.Is10Digit(t), c.is10) << "Is10Digit(" << c.text << ")";
    EXPECT_EQ(conv.Is16Digit(t), c.is16) << "Is16Digit(" << c.text << ")";
    EXPECT_EQ(conv.IsNumeric(t), c.numeric) << "IsNumeric(" << c.text << ")";
  }
}

TEST(HexaConv, SingleDigits) {
  EXPECT_EQ(conv.HexaAsciiToBin(QLatin1Char('f')), 15);
  // A character that is no hex digit gives 0, the same as the digit 0, so the result cannot show
  // an error.
  EXPECT_EQ(conv.HexaAsciiToBin(QLatin1Char('Z')), 0);
  EXPECT_EQ(conv.HexaValueToChar(11), 'B');
  EXPECT_EQ(conv.HexaValueToChar(16), '\0');
  EXPECT_EQ(conv.XOR(0xF0, 0x3C), 0xCC);
}

// AppendHex writes what "%0<width>X" writes; MatchHex finds it in a text
// from a place and moves past it, and refuses any other digits.
TEST(HexaConv, AppendsAndMatchesHex) {
  // The width is a minimum: 0xABC at width 2 keeps its three digits. Widths 20 and 30 go beyond
  // the eight digits a 32-bit value can have.
  const struct {
    quint32 value;
    int width;
    const char* text;
  } cases[] = {
      {0, 1, "0"},
      {0xA, 2, "0A"},
      {0xABC, 2, "ABC"},
      {0x12345, 5, "12345"},
      {0x12345, 9, "000012345"},
      {0xFFFFFFFF, 8, "FFFFFFFF"},
      {0xFFFFFFFF, 20, "000000000000FFFFFFFF"},
      {7, 30, "000000000000000000000000000007"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The text already holds a character, to show that AppendHex adds to it instead of replacing
    // it.
    QString written = QStringLiteral("x");
    CVRKHexaConv::AppendHex(written, c.value, c.width);
    EXPECT_EQ(written, QStringLiteral("x") + QString::fromLatin1(c.text));
    EXPECT_EQ(written.mid(1), QString::asprintf("%0*X", c.width, c.value));
    // The characters on both sides check that matching starts at the given place and stops right
    // after the last digit, on the y.
    const QString text = QStringLiteral("x") + QString::fromLatin1(c.text) + QStringLiteral("y");
    qsizetype at = 1;
    EXPECT_TRUE(CVRKHexaConv::MatchHex(text, at, c.value, c.width));
    EXPECT_EQ(at, text.size() - 1);
    at = 1;
    // The sum is unsigned, so for 0xFFFFFFFF it wraps to 0, which still differs from the text.
    EXPECT_FALSE(CVRKHexaConv::MatchHex(text, at, c.value + 1, c.width));
    at = 1;
    // Cutting two characters removes the y and the last digit, so the text ends before the match
    // is complete. For the one-digit case the start is then already the end of the text.
    EXPECT_FALSE(CVRKHexaConv::MatchHex(text.left(text.size() - 2), at, c.value, c.width));
    // Lower-case digits are not what AppendHex writes.
    if (const QString lower = text.toLower(); lower != text) {
      // Rows without the digits A to F are the same in lower case and do not get here. The
      // position is set again because an earlier call may have moved it.
      at = 1;
      EXPECT_FALSE(CVRKHexaConv::MatchHex(lower, at, c.value, c.width));
    }
  }
}

}  // namespace
