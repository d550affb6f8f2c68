// The rules behind the COMMON form and the grid editors, without widgets:
// number checks, the text editor's length rule, and latch rows.

#include <gtest/gtest.h>

#include "VRKRatchInfo.h"
#include "VRKTagInfo.h"
#include "param_form/forms/CommonFormRules.h"

namespace {

namespace rules = kv::common_form;
using rules::LatchRow;

// An empty text passes the digit check and reads as 0, so a cell in the middle of being cleared is
// not taken for a wrong character. Signs, blanks and a decimal point fail it.
TEST(CommonFormRules, NumbersAreDigitsOnlyAndSaturate) {
  EXPECT_TRUE(rules::IsDigits(QString()));
  EXPECT_TRUE(rules::IsDigits(QStringLiteral("0123456789")));
  for (const char* text : {"1a", "-1", " 1", "1.5", "+2"}) EXPECT_FALSE(rules::IsDigits(QLatin1String(text))) << text;
  EXPECT_EQ(rules::NumberOf(QString()), 0u);
  EXPECT_EQ(rules::NumberOf(QStringLiteral("65535")), 65535u);
  // A long run of digits stays beyond every 32-bit limit instead of wrapping.
  EXPECT_GT(rules::NumberOf(QStringLiteral("99999999999999999999999")), 0xFFFFFFFFull);
}

TEST(CommonFormRules, TextEditorRefusesOnlyWhatWouldPassFourteen) {
  // The check is made for one more character, which replaces the selected ones. With 14 characters
  // and none selected the result would be 15, so it is refused; with one selected it stays at 14
  // and passes.
  struct Case {
    int length, selected;
    bool accepted;
  } const cases[] = {{0, 0, true}, {13, 0, true}, {14, 0, false}, {14, 1, true}, {15, 0, false}, {14, 14, true}};
  for (const Case& c : cases)
    EXPECT_EQ(rules::TextEditAccepts(c.length, c.selected, 14), c.accepted) << c.length << "/" << c.selected;
}

TEST(CommonFormRules, TimerEntries) {
  // Row 1, column 2 is the last 100ms timer and row 2, column 1 the first 10ms timer. The 10ms
  // range ends at 255 and needs at least one timer, so 254 is the highest entry for the first
  // cell. 255 there gets the 100ms message, while 256 is beyond the timers altogether and gets the
  // general range message.
  struct Case {
    int row, col;
    const char* text;
    bool atEnd;
    QString refusal;
  } const cases[] = {
      {1, 2, "254", false, QString()},
      {1, 2, "255", false, rules::kTimer100msRange},
      {2, 1, "255", false, QString()},
      {1, 2, "256", false, rules::kTimerRange},
      {2, 1, "999", false, rules::kTimerRange},
      {2, 1, "0", false, rules::kTimer10msMinimum},
      {2, 1, "1", false, QString()},
      {1, 2, "0", false, QString()},
      {1, 2, "1a", false, rules::kPositiveNumber},
      {1, 2, "", false, QString()},
      {2, 1, "", false, QString()},  // nothing to check while the cell is being emptied
      {1, 2, "", true, QString()},   // counts as 0
      {2, 1, "", true, rules::kTimer10msMinimum},
      {2, 1, "x", true, rules::kPositiveNumber},
  };
  // The two functions differ on empty text: while typing it passes, at the end of the edit it is
  // judged as 0. That is why the cell at row 2, column 1 appears twice with "" and two outcomes.
  for (const Case& c : cases) {
    const QString text = QLatin1String(c.text);
    const QString refusal =
        c.atEnd ? rules::RefuseTimerEnd(c.row, c.col, text) : rules::RefuseTimerTyped(c.row, c.col, text);
    EXPECT_EQ(refusal, c.refusal) << c.row << "," << c.col << " '" << c.text << "' end " << c.atEnd;
  }
}

// 65535 is the largest value a 16-bit word can hold. A wrong character is reported as such, before
// the question of range comes up.
TEST(CommonFormRules, TimeInterruptEntries) {
  EXPECT_EQ(rules::RefuseTimeInterrupt(QStringLiteral("65535")), QString());
  EXPECT_EQ(rules::RefuseTimeInterrupt(QStringLiteral("65536")), rules::kTimeInterruptRange);
  EXPECT_EQ(rules::RefuseTimeInterrupt(QStringLiteral("12x")), rules::kPositiveNumber);
  EXPECT_EQ(rules::RefuseTimeInterrupt(QString()), QString());
}

TEST(CommonFormRules, LatchEndOfEdit) {
  // The field isStart tells which end was edited, and other is the value at the opposite end.
  // Equal ends are accepted, giving a range of one address. The device area is checked before the
  // order of the ends: a start of 10000 against an end of 9999 breaks both rules and gets the area
  // message.
  struct Case {
    bool isStart;
    const char* text;
    int other;
    QString refusal;
  } const cases[] = {
      {true, "6000", 9999, QString()},
      {true, "9999", 9999, QString()},
      {true, "7000", 6000, rules::kStartAboveEnd},
      {false, "4000", 5000, rules::kEndBelowStart},
      {false, "5000", 5000, QString()},
      {true, "10000", 9999, QStringLiteral("The possbile latch[D] area of device is 0~9999.")},
      {false, "99999999999", 0, QStringLiteral("The possbile latch[D] area of device is 0~9999.")},
      {true, "1x", 9999, rules::kPositiveNumber},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules::RefuseLatchEnd(c.isStart, QLatin1String(c.text), c.other, QStringLiteral("D"), 0, 9999),
              c.refusal)
        << c.text;
}

TEST(CommonFormRules, LatchRowsFollowTheClicks) {
  const CVRKTagInfo tag(0xC0, QStringLiteral("D"), 0, 5000, 9999);
  const LatchRow latched{true, false, QStringLiteral("5000"), QStringLiteral("9999")};
  const LatchRow off{false, false, rules::kNoRange, rules::kNoRange};

  // At the initial update: no record or use flag off, the tag's range, the user's range.
  EXPECT_EQ(rules::InitialLatchRow(tag, nullptr), off);
  // The record holds 6000-7000 from the start, and the flags are then switched on one by one. They
  // decide what is shown: with the use flag alone the row still has the tag's 5000-9999, and the
  // record's own addresses appear once the user range flag is set too.
  CVRKRatchInfo record;
  record.SetDeviceCode(0xC0);
  record.SetStartAddr(6000);
  record.SetEndAddr(7000);
  record.SetUseLatchDevice(0);
  EXPECT_EQ(rules::InitialLatchRow(tag, &record), off);
  record.SetUseLatchDevice(1);
  EXPECT_EQ(rules::InitialLatchRow(tag, &record), latched);
  record.SetUseUserRange(1);
  const LatchRow user{true, true, QStringLiteral("6000"), QStringLiteral("7000")};
  EXPECT_EQ(rules::InitialLatchRow(tag, &record), user);

  // "Use" either way clears "Modify".
  EXPECT_EQ(rules::ClickLatchUse(user, false, tag), off);
  EXPECT_EQ(rules::ClickLatchUse(off, true, tag), latched);
  // "Modify" keeps the shown range when switched on, puts the default back when off.
  LatchRow modifying = latched;
  // Built from the latched row with one flag changed, so the comparison below also proves that
  // both range texts stay as they were.
  modifying.modify = true;
  EXPECT_EQ(rules::ClickLatchModify(latched, true, tag), modifying);
  EXPECT_EQ(rules::ClickLatchModify(user, false, tag), latched);
  // The flags form a chain: the range can be edited when "Modify" is on, and "Modify" can be
  // clicked when "Use" is on.
  EXPECT_TRUE(modifying.RangeEditable());
  EXPECT_FALSE(latched.RangeEditable());
  EXPECT_FALSE(off.ModifyEnabled());
}

TEST(CommonFormRules, LatchRecordOfARow) {
  const CVRKTagInfo tag(0x88, QStringLiteral("M"), 0, 512, 1023);
  // A row that is off carries the no-range text instead of numbers; its record gets 0 for both
  // addresses but keeps the device code, so the entry can still be found by code.
  struct Case {
    LatchRow row;
    int use, user, start, end;
  } const cases[] = {
      {{false, false, rules::kNoRange, rules::kNoRange}, 0, 0, 0, 0},
      {{true, false, QStringLiteral("512"), QStringLiteral("1023")}, 1, 0, 512, 1023},
      {{true, true, QStringLiteral("600"), QStringLiteral("700")}, 1, 1, 600, 700},
  };
  for (const Case& c : cases) {
    const auto record = rules::LatchRecord(c.row, tag, nullptr);
    EXPECT_EQ(record->GetDeviceCode(), 0x88);
    EXPECT_EQ(record->GetUseLatchDevice(), c.use);
    EXPECT_EQ(record->GetUseUserRange(), c.user);
    EXPECT_EQ(record->GetStartAddr(), c.start);
    EXPECT_EQ(record->GetEndAddr(), c.end);
  }
}

}  // namespace
