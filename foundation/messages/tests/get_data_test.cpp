/*
 * Checks the two GetData overloads that read apostrophe-quoted values out of a flattened line: one
 * continues from an index, the other looks up an attribute name. The table-driven cases preset the
 * value to "kept" and compare both the returned index and the value, so a failed read must give -1
 * and leave the caller's string alone. Indices count from the line start in the first overload and
 * from the end of the key in the second.
 */
#include <gtest/gtest.h>

#include <QString>

#include "foundation/messages/VRKMessageStr.h"

namespace {

// The apostrophes stand at 2, 4, 8 and 11, so the walk returns 5 and then 12, the length of the
// line. Passing the result back as the next start keeps a closing apostrophe from being taken for
// an opening one.
TEST(GetDataFromStart, WalksTheQuotedValuesOfALine) {
  const QString line = QStringLiteral("a='A' b='12'");
  QString value;
  const int first = GetData(line, 0, value);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(value, QStringLiteral("A"));
  const int second = GetData(line, first, value);
  EXPECT_EQ(second, 12);
  EXPECT_EQ(value, QStringLiteral("12"));
  value = QStringLiteral("kept");
  EXPECT_EQ(GetData(line, second, value), -1);
  EXPECT_EQ(value, QStringLiteral("kept"));
}

struct StartCase {
  const char* line;
  int start;
  int result;
  const char* value;  // expected value; "kept" when unchanged
};

class GetDataFromStartCases : public ::testing::TestWithParam<StartCase> {};

TEST_P(GetDataFromStartCases, GivesValueAndNextIndex) {
  const StartCase& c = GetParam();
  QString value = QStringLiteral("kept");
  EXPECT_EQ(GetData(QString::fromUtf8(c.line), c.start, value), c.result) << c.line;
  EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.line;
}

// A start outside the line (6 with length 5, or -1) must fail just like a missing apostrophe. From
// 4 in "a='' b='x'" the next apostrophes are at 7 and 9, hence 10.
INSTANTIATE_TEST_SUITE_P(Lines, GetDataFromStartCases,
                         ::testing::Values(StartCase{"no apostrophes here", 0, -1, "kept"},  //
                                           StartCase{"a='open only", 0, -1, "kept"},         //
                                           StartCase{"a='' b='x'", 0, 4, ""},  // adjacent apostrophes: empty value
                                           StartCase{"a='' b='x'", 4, 10, "x"},  //
                                           StartCase{"'t' ", 0, 3, "t"},         // text of an element
                                           StartCase{"a='1'", 6, -1, "kept"},    // past the end
                                           StartCase{"a='1'", -1, -1, "kept"},   //
                                           StartCase{"", 0, -1, "kept"}));

struct KeyCase {
  const char* line;
  const char* key;
  int result;
  const char* value;
};

class GetDataAfterKeyCases : public ::testing::TestWithParam<KeyCase> {};

// In "A x='1' y='2' " the key x ends at 3 and its value closes at 6, so the result is 7 - 3 = 4. A
// caller that wants an index in the line must add the key's end.
TEST_P(GetDataAfterKeyCases, GivesValueAndIndexFromKeyEnd) {
  const KeyCase& c = GetParam();
  QString value = QStringLiteral("kept");
  EXPECT_EQ(GetData(QString::fromUtf8(c.line), QString::fromUtf8(c.key), value), c.result)
      << c.line << " / " << c.key;
  EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.line << " / " << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GetDataAfterKeyCases,
    ::testing::Values(
        KeyCase{"A x='1' y='2' ", "x", 4, "1"},  //
        KeyCase{"A x='1' y='2' ", "y", 4, "2"},  //
        KeyCase{"A x='1' y='2' ", "z", -1, "kept"},
        KeyCase{"A x=", "x", -1, "kept"},  // no apostrophes after the key
        KeyCase{"A x='' y='2' ", "x", 3, ""},
        // An attribute without value has no quoted value: the next one belongs to the following attribute.
        KeyCase{"A x=y='2' ", "x", 6, "2"},  //
        KeyCase{"A x=y='2' ", "y", 4, "2"},
        // A key is a whole attribute name: not a part of a longer one, and never inside a value.
        KeyCase{"D startUWAddr='1' startAddr='2' ", "startAddr", 4, "2"},
        KeyCase{"D UWstartAddr='1' startAddr='2' ", "startAddr", 4, "2"},
        KeyCase{"D comment='startAddr=' startAddr='5' ", "startAddr", 4, "5"},
        KeyCase{"D comment='see startAddr' ", "startAddr", -1, "kept"},
        KeyCase{"KIND x='1' ", "KIND", -1, "kept"},  // an element name is no attribute
        KeyCase{"A x='1' ", "", -1, "kept"}));

// The long value opens at 7 and closes at 5008, so next is 5009 and the second value ends 10
// further on. Counted from the end of "name" at 6, the same place is 5003.
TEST(GetData, ReadsALongValueWhole) {
  const QString longValue(5000, QLatin1Char('v'));
  const QString line = QStringLiteral("A name='") + longValue + QStringLiteral("' code='8A' ");
  QString value;
  const int next = GetData(line, 0, value);
  EXPECT_EQ(value, longValue);
  EXPECT_EQ(GetData(line, next, value), next + 10);
  EXPECT_EQ(value, QStringLiteral("8A"));
  EXPECT_EQ(GetData(line, QStringLiteral("name"), value), 5003);
  EXPECT_EQ(value, longValue);
}

}  // namespace
