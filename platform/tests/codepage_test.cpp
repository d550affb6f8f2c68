#include <gtest/gtest.h>

#include <QString>

#include <thread>
#include <vector>

#include "platform/codepage.h"

namespace {

TEST(Codepage, KoreanTextRoundTrips) {
  const QString text = QStringLiteral("한글 주석");
  const QByteArray bytes = MultiByteFromWide(text);
  EXPECT_EQ(bytes.size(), 9);  // four syllables of two bytes, one blank
  EXPECT_EQ(WideFromMultiByte(bytes), text);
}

TEST(Codepage, KnownEncoding) {
  // 가 is B0 A1 in the Korean code page.
  EXPECT_EQ(MultiByteFromWide(QStringLiteral("A가")), QByteArray("A\xB0\xA1"));
  EXPECT_EQ(WideFromMultiByte(QByteArray("A\xB0\xA1")), QStringLiteral("A가"));
}

TEST(Codepage, TwentySyllablesMakeFortyBytes) {
  const QString text = QString(QStringLiteral("가")).repeated(20);
  EXPECT_EQ(MultiByteFromWide(text).size(), 40);
}

TEST(Codepage, UnrepresentableCharacterEndsText) {
  // Thai and emoji characters are not in the Korean code page.
  EXPECT_EQ(MultiByteFromWide(QStringLiteral("AB\u0E01CD")), QByteArray("AB"));
  EXPECT_EQ(MultiByteFromWide(QStringLiteral("가") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("나")),
            QByteArray("\xB0\xA1"));
}

TEST(Codepage, EmbeddedZeroEndsText) {
  QString text = QStringLiteral("AB");
  text.append(QChar(0));
  text.append(QStringLiteral("CD"));
  EXPECT_EQ(MultiByteFromWide(text), QByteArray("AB"));
  EXPECT_EQ(WideFromMultiByte(QByteArray("AB\0CD", 5)), QStringLiteral("AB"));
  // Whatever stands before or after the zero.
  EXPECT_EQ(MultiByteFromWide(text + QStringLiteral("가")), QByteArray("AB"));
  EXPECT_EQ(MultiByteFromWide(QStringLiteral("가") + text), QByteArray("\xB0\xA1" "AB"));
  EXPECT_EQ(MultiByteFromWide(QString(QChar(0)) + QStringLiteral("가")), QByteArray());
}

TEST(Codepage, CutOffLeadByteEndsDecodedText) {
  EXPECT_EQ(WideFromMultiByte(QByteArray("\xB0\xA1\xB0")), QStringLiteral("가"));
  EXPECT_EQ(WideFromMultiByte(QByteArray("AB\xB0")), QStringLiteral("AB"));
}

TEST(Codepage, InvalidSequenceEndsDecodedText) {
  // 0xFF is never a lead byte.
  EXPECT_EQ(WideFromMultiByte(QByteArray("AB\xFF"
                                         "CD")),
            QStringLiteral("AB"));
}

TEST(Codepage, AsciiIsItsOwnCode) {
  QByteArray bytes;
  QString text;
  for (int c = 1; c < 0x80; ++c) {
    bytes.append(static_cast<char>(c));
    text.append(QChar(c));
  }
  EXPECT_EQ(MultiByteFromWide(text), bytes);
  EXPECT_EQ(WideFromMultiByte(bytes), text);
  // Past the first character above ASCII the code page takes over.
  EXPECT_EQ(MultiByteFromWide(text + QStringLiteral("가")), bytes + QByteArray("\xB0\xA1"));
  EXPECT_EQ(WideFromMultiByte(bytes + QByteArray("\xB0\xA1")), text + QStringLiteral("가"));
}

// MultiByteReadsAs answers what comparing WideFromMultiByte's text would:
// ASCII compared in place, the field ending at its first zero, anything else
// decoded.
TEST(Codepage, MultiByteReadsAsTheTextItDecodesTo) {
  struct Case {
    QByteArray bytes;
    QString text;
    bool reads;
  };
  const Case cases[] = {
      {QByteArray("X0001"), QStringLiteral("X0001"), true},
      {QByteArray("X0001\0\0\0", 8), QStringLiteral("X0001"), true},
      {QByteArray("X0001\0GARBAGE", 13), QStringLiteral("X0001"), true},
      {QByteArray("X0001"), QStringLiteral("X0002"), false},
      {QByteArray("X000"), QStringLiteral("X0001"), false},
      {QByteArray("X0001"), QStringLiteral("X000"), false},
      {QByteArray("x0001"), QStringLiteral("X0001"), false},
      {QByteArray("\0X0001", 6), QString(), true},
      {QByteArray(), QString(), true},
      {QByteArray(), QStringLiteral("A"), false},
      // Latin-1 is not the code page: a byte above ASCII is never itself.
      {QByteArray("\xE9"), QString(QChar(0xE9)), false},
      {QByteArray("A\xB0\xA1"), QStringLiteral("A가"), true},
      {QByteArray("A\xB0\xA1\0B", 5), QStringLiteral("A가"), true},
      {QByteArray("A\xB0\xA1"), QStringLiteral("A나"), false},
      {QByteArray("AB\xFF" "CD"), QStringLiteral("AB"), true},
      // An ASCII byte that differs decides before the code page is asked.
      {QByteArray("XB\xB0\xA1"), QStringLiteral("AB가"), false},
      {QByteArray("ABC\xB0\xA1"), QStringLiteral("AB"), false},
      {QByteArray("AB\0", 3), QStringLiteral("AB") + QChar(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString() + " / " + c.text.toStdString());
    EXPECT_EQ(MultiByteReadsAs(c.bytes, c.text), c.reads);
    EXPECT_EQ(MultiByteReadsAs(c.bytes, c.text), WideFromMultiByte(c.bytes) == c.text);
  }
}

TEST(Codepage, EmptyTexts) {
  EXPECT_TRUE(MultiByteFromWide(QString()).isEmpty());
  EXPECT_TRUE(WideFromMultiByte(QByteArray()).isEmpty());
}

TEST(Codepage, WorksFromSeveralThreads) {
  const QString text = QStringLiteral("주석 코멘트 %1");
  std::vector<int> failures(2, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const QString s = text.arg(i + t * 100000);
        if (WideFromMultiByte(MultiByteFromWide(s)) != s) ++failures[static_cast<size_t>(t)];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
}

// A field's verdict on a text: whole, too long (counted in code-page bytes,
// a Korean character two), or refused for a character the code page lacks,
// which decides before the length and is named with its code point.
TEST(CodepageField, VerdictsAtAndPastTheLimit) {
  const QString emoji = QString::fromUcs4(U"\U0001F600");
  const struct {
    const char* name;
    QString text;
    int field;
    kv::CodePageFit::Verdict verdict;
    QString character;
    qsizetype index;
    qsizetype bytes;
  } cases[] = {
      {"empty", QString(), 16, kv::CodePageFit::kFits, {}, -1, 0},
      {"eight syllables fill sixteen bytes", QStringLiteral("가나다라마바사아"), 16, kv::CodePageFit::kFits, {}, -1, 16},
      {"nine syllables are eighteen", QStringLiteral("가나다라마바사아자"), 16, kv::CodePageFit::kTooLong, {}, -1, 18},
      {"the limit inside a syllable", QStringLiteral("a가나다라마바사아"), 16, kv::CodePageFit::kTooLong, {}, -1, 17},
      {"ASCII to the byte", QString(16, QLatin1Char('x')), 16, kv::CodePageFit::kFits, {}, -1, 16},
      {"won sign", QStringLiteral("abc\u20A9d"), 16, kv::CodePageFit::kNoCodePageForm, QStringLiteral("\u20A9"), 3, 3},
      {"Chinese", QStringLiteral("가\u4EEC"), 16, kv::CodePageFit::kNoCodePageForm, QStringLiteral("\u4EEC"), 1, 2},
      {"accented letter", QStringLiteral("caf\u00E9"), 16, kv::CodePageFit::kNoCodePageForm, QStringLiteral("\u00E9"), 3, 3},
      {"emoji, a surrogate pair", QStringLiteral("ab") + emoji, 16, kv::CodePageFit::kNoCodePageForm, emoji, 2, 2},
      {"the character decides before the length", QString(40, QLatin1Char('x')) + QStringLiteral("\u20A9"), 16,
       kv::CodePageFit::kNoCodePageForm, QStringLiteral("\u20A9"), 40, 40},
      {"fullwidth won is in the code page", QStringLiteral("\uFFE6"), 2, kv::CodePageFit::kFits, {}, -1, 2},
      {"line breaks are bytes", QStringLiteral("a\r\nb"), 4, kv::CodePageFit::kFits, {}, -1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const kv::CodePageFit fit = kv::FitCodePageField(c.text, c.field);
    EXPECT_EQ(fit.verdict, c.verdict);
    EXPECT_EQ(fit.fits(), c.verdict == kv::CodePageFit::kFits);
    EXPECT_EQ(fit.character, c.character);
    EXPECT_EQ(fit.characterIndex, c.index);
    EXPECT_EQ(fit.bytes, c.bytes);
    qsizetype index = -2;
    EXPECT_EQ(kv::FirstCharacterWithoutCodePageForm(c.text, &index), c.character);
    EXPECT_EQ(index, c.index);
  }
}

TEST(CodepageField, ACharacterIsNamedWithItsCodePoint) {
  EXPECT_EQ(kv::NamedCharacter(QStringLiteral("\u20A9")), QStringLiteral("\"\u20A9\" (U+20A9)"));
  EXPECT_EQ(kv::NamedCharacter(QString::fromUcs4(U"\U0001F600")),
            QStringLiteral("\"") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("\" (U+1F600)"));
  // One that cannot be seen is named by its code alone.
  EXPECT_EQ(kv::NamedCharacter(QString(QChar(0))), QStringLiteral("U+0000"));
  EXPECT_EQ(kv::NamedCharacter(QStringLiteral("\u200B")), QStringLiteral("U+200B"));
}

}  // namespace
