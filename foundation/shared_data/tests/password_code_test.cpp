/*
 * Checks that text of up to eight digits becomes a code that depends on its length as well as its
 * value, and that refused text leaves the caller's variable untouched.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/shared_data/VRKPasswordCode.h"

namespace {

quint32 codeOf(const QString& text) {
  quint32 code = 0xDEADBEEF;
  EXPECT_EQ(CVRKPasswordCode::Transform(text, code), 1) << text.toStdString();
  return code;
}

TEST(PasswordCode, LeadingZerosCountAndEmptyIsZero) {
  EXPECT_NE(codeOf(QStringLiteral("0012")), codeOf(QStringLiteral("12")));
  EXPECT_NE(codeOf(QStringLiteral("012")), codeOf(QStringLiteral("0012")));
  EXPECT_EQ(codeOf(QString()), CVRKPasswordCode::Scramble(0));
  // A lone "0" maps to 100000000, just above the largest eight-digit value 99999999, so it cannot
  // meet the 0 of the empty text.
  EXPECT_EQ(codeOf(QStringLiteral("0")), CVRKPasswordCode::Scramble(100000000u));
  EXPECT_EQ(codeOf(QStringLiteral("12345678")), CVRKPasswordCode::Scramble(12345678u));
  // The same text always gives the same code.
  EXPECT_EQ(codeOf(QStringLiteral("4711")), codeOf(QStringLiteral("4711")));
}

TEST(PasswordCode, RefusesWhatIsNotUpToEightDigits) {
  // The last entry holds full-width digits, which Unicode also classes as decimal digits, so a
  // general digit test would let them through.
  for (const char* bad : {"123456789", "12a4", " 12", "-1", "１２"}) {
    quint32 code = 77;
    EXPECT_EQ(CVRKPasswordCode::Transform(QString::fromUtf8(bad), code), 0) << bad;
    EXPECT_EQ(code, 77u) << bad;
  }
}

TEST(PasswordCode, DistinctInputsGiveDistinctCodes) {
  std::set<quint32> codes;
  for (int i = 0; i < 1000; ++i) codes.insert(codeOf(QString::number(i * 7919)));
  EXPECT_EQ(codes.size(), 1000u);
  // The scramble is one-to-one over a run of numbers with zeros in front too.
  std::set<quint32> padded;
  for (int i = 0; i < 1000; ++i) padded.insert(codeOf(QStringLiteral("00") + QString::number(i)));
  EXPECT_EQ(padded.size(), 1000u);
}

}  // namespace
