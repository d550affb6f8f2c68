// The rules of the MOTION form apart from any widget: number reading, which
// check each cell gets, the device word, the records as cell texts and back,
// and the form's two questions.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "VRKMotionCommonItem.h"
#include "param_form/forms/MotionFormRules.h"
#include "param_form/model/VRKMoitonActItem.h"
#include "param_form/testing/shipped_device_map.h"

namespace {

namespace rules = kv::motion_form;
using rules::CellRule;

// Copies the word as it lies in memory, so expectations written with it describe byte order in
// storage and not the numeric value.
QByteArray Bytes(quint32 word) {
  QByteArray out(4, '\0');
  std::memcpy(out.data(), &word, 4);
  return out;
}

TEST(MotionFormRules, ReadNumberIsTheUsualStringToInteger) {
  struct Case {
    const char* text;
    qint64 value;
  };
  // Leading blanks and one sign are taken, then digits up to the first other character, so "1 2"
  // reads as 1. Text without digits reads as 0, and a number beyond 64 bits stops at the nearest
  // limit instead of wrapping. Other rules build on this: a cell holding "x" counts as 0.
  const Case cases[] = {
      {"", 0},
      {"-", 0},
      {"abc", 0},
      {"12ab", 12},
      {"  -7", -7},
      {"+5", 5},
      {"1 2", 1},
      {"-2147483648", -2147483648LL},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"99999999999999999999", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::numeric_limits<qint64>::min()},
      {"-99999999999999999999", std::numeric_limits<qint64>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(rules::ReadNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(MotionFormRules, EachCellHasItsRule) {
  // Indexed by grid row, heading included. The record's texts leave the heading out, so row n here
  // is text n - 1 in CommonColumnTexts.
  const CellRule commonRows[26] = {
      CellRule::None,  // 0 heading
      CellRule::None,  // 1 Enable Ch
      CellRule::SignedLong, CellRule::SignedLong, CellRule::StartSpeed, CellRule::SignedLong,
      CellRule::None,  // 6 direction
      CellRule::Word,       CellRule::Word,       CellRule::Word,       CellRule::Word,       CellRule::Word,
      CellRule::Word,       CellRule::Word,       CellRule::Word,       CellRule::Word,       CellRule::Word,
      CellRule::Speed,                                                                   // 17 jog speed
      CellRule::Word,       CellRule::Word,       CellRule::Word,       CellRule::Word,  // 18 to 21
      CellRule::Speed,                                                                   // 22 home speed
      CellRule::None,       CellRule::None,       CellRule::None};
  for (int row = 0; row < 26; ++row) EXPECT_EQ(rules::CommonRowRule(row), commonRows[row]) << row;
  // Only the destination (3), the speed (5) and the dwell time (8) are typed under a rule.
  const CellRule actionCols[9] = {CellRule::None,       CellRule::None, CellRule::None,
                                  CellRule::SignedLong, CellRule::None, CellRule::Speed,
                                  CellRule::None,       CellRule::None, CellRule::Dwell};
  for (int col = 0; col < 9; ++col) EXPECT_EQ(rules::ActionColumnRule(col), actionCols[col]) << col;

  // Drop-down cells are exactly the ones without a rule.
  for (int row = 1; row < 26; ++row)
    EXPECT_EQ(rules::CommonRowChoices(row).isEmpty(), commonRows[row] != CellRule::None) << row;
  // Starts at 1 because column 0, the action number, has no rule either and is left out of this
  // equivalence.
  for (int col = 1; col < 9; ++col)
    EXPECT_EQ(rules::ActionColumnChoices(col).isEmpty(), actionCols[col] != CellRule::None) << col;
  EXPECT_EQ(rules::CommonRowChoices(25), (QStringList{"H/W", "S/W"}));
  EXPECT_EQ(rules::ActionColumnChoices(1), (QStringList{"Speed", "Position"}));
  EXPECT_EQ(rules::ActionColumnChoices(7), (QStringList{"1", "2", "3", "4", "5"}));
}

TEST(MotionFormRules, TypedTextChecks) {
  struct Case {
    CellRule rule;
    const char* text;
    const char* refusal;  // empty: accepted
  };
  // Text is checked while it is being typed, so unfinished input such as "-" or an empty cell has
  // to pass. The signed range is symmetric: -2147483648 fits 32 bits but is refused. A minus
  // counts only in front, so "1-" fails. For Dwell the limit comes before the digit check:
  // "70000x" reads as 70000 and gets the limit message, while "7x" passes the limit and fails on
  // its letter.
  const Case cases[] = {
      {CellRule::SignedLong, "-", ""},
      {CellRule::SignedLong, "-12", ""},
      {CellRule::SignedLong, "1a", "Put Number"},
      {CellRule::SignedLong, "1-", "Put Number"},
      {CellRule::SignedLong, "2147483647", ""},
      {CellRule::SignedLong, "2147483648", "input number less than 2147483647"},
      {CellRule::SignedLong, "-2147483647", ""},
      {CellRule::SignedLong, "-2147483648", "input number bigger than -2147483647"},
      {CellRule::StartSpeed, "100000", ""},
      {CellRule::StartSpeed, "100001", "input number less than 100000"},
      {CellRule::StartSpeed, "x", ""},  // no digit check
      {CellRule::Word, "65535", ""},
      {CellRule::Word, "70000", "input number less than 65535"},
      {CellRule::Word, "-1", "Put in the possibility of being bigger 0 than."},
      {CellRule::Speed, "100000", ""},
      {CellRule::Speed, "100001", "input number less than 100000"},
      {CellRule::Speed, "1.5", "Put in the possibility of being bigger 0 than."},
      {CellRule::Dwell, "70000", "input number less than 65535"},
      {CellRule::Dwell, "70000x", "input number less than 65535"},  // the value is checked first
      {CellRule::Dwell, "7x", "Put in the possibility of being bigger 0 than."},
      {CellRule::None, "anything", ""},
      {CellRule::Word, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules::RefuseTyped(c.rule, QString::fromLatin1(c.text)), QString::fromLatin1(c.refusal)) << c.text;

  // The minimum of 30 applies only on leaving the cell. Applied while typing, it would refuse the
  // "3" on the way to "300". An empty cell reads as 0 and so is refused here too.
  EXPECT_EQ(rules::RefuseLeaving(CellRule::StartSpeed, "29"), "Put in the possibility of being bigger 30 than.");
  EXPECT_EQ(rules::RefuseLeaving(CellRule::StartSpeed, ""), "Put in the possibility of being bigger 30 than.");
  EXPECT_EQ(rules::RefuseLeaving(CellRule::StartSpeed, "30"), "");
  // The other speed cells have no minimum, so the same 29 may stay.
  EXPECT_EQ(rules::RefuseLeaving(CellRule::Speed, "29"), "");
}

TEST(MotionFormRules, DeviceWordHoldsCodeThenAddressHighByteFirst) {
  // The first byte is the code, and the next three are the address with its high byte first. On a
  // little-endian machine the number itself is therefore 0x0A000088, which is why the bytes are
  // compared and not the value.
  EXPECT_EQ(Bytes(rules::DeviceWord(0x88, 0x0A)), QByteArray::fromHex("8800000a"));
  // Three different address bytes show their order; a small address such as 0x0A could not tell a
  // swapped upper pair.
  EXPECT_EQ(Bytes(rules::DeviceWord(0xC0, 0x123456)), QByteArray::fromHex("c0123456"));
  const quint32 word = rules::DeviceWord(0xC0, 0x123456);
  EXPECT_EQ(rules::DeviceWordCode(word), 0xC0);
  EXPECT_EQ(rules::DeviceWordAddress(word), 0x123456);
  EXPECT_EQ(rules::Swap(0x11223344u), 0x44332211u);
}

TEST(MotionFormRules, DeviceWordThroughTheMap) {
  kv::testing::ShippedDeviceMap shipped(130, 'A');
  // Fatal, because each lookup below needs the loaded map.
  ASSERT_TRUE(shipped.Loaded());
  CVRKDeviceContainer* map = &shipped.map;
  // The digits of these names are decimal: M0010 has address 0x0A and D0100 has 0x64.
  EXPECT_EQ(Bytes(rules::DeviceWordOfName(map, "M0010")), QByteArray::fromHex("8800000a"));
  EXPECT_EQ(Bytes(rules::DeviceWordOfName(map, "D0100")), QByteArray::fromHex("c0000064"));
  // Zero stands for "no device": an empty name, a name the map does not know and a null map all
  // give it, and no error is raised. DeviceNameOfWord turns it back into an empty name.
  EXPECT_EQ(rules::DeviceWordOfName(map, ""), 0u);
  EXPECT_EQ(rules::DeviceWordOfName(map, "Q77"), 0u);
  EXPECT_EQ(rules::DeviceWordOfName(nullptr, "M0010"), 0u);

  // The way back restores the name with its leading zeros, so a stored word shows the same text
  // that was entered.
  EXPECT_EQ(rules::DeviceNameOfWord(map, rules::DeviceWordOfName(map, "M0010")), "M0010");
  EXPECT_EQ(rules::DeviceNameOfWord(map, rules::DeviceWordOfName(map, "D0100")), "D0100");
  EXPECT_EQ(rules::DeviceNameOfWord(map, 0), "");
  EXPECT_EQ(rules::DeviceNameOfWord(map, rules::DeviceWord(0x77, 5)), "");  // no such kind
}

TEST(MotionFormRules, CommonRecordAsTextsAndBack) {
  CVRKMotionCommonItem fresh(1);
  const QStringList shown = rules::CommonColumnTexts(fresh);
  // Fatal, since the indexes below reach up to 24 and would run past a shorter list.
  ASSERT_EQ(shown.size(), 25);
  EXPECT_EQ(shown[0], "FALSE");
  EXPECT_EQ(shown[1], "2147483647");
  EXPECT_EQ(shown[2], "-2147483647");
  EXPECT_EQ(shown[5], "Forward");
  EXPECT_EQ(shown[24], "H/W");

  // Nearly every number differs from the others, so two fields swapped on the way to text or back
  // would show up in the images.
  CVRKMotionCommonItem item(0);
  item.SetChannelEnable(1);
  item.SetSWUpperLimit(123456);
  item.SetSWLowerLimit(-654321);
  item.SetStartSpeed(300);
  item.SetOriginPoint(-5);
  item.SetHomeSearchDirection(0);
  for (int i = 0; i < 5; ++i) {
    item.SetAccelTime(i, static_cast<unsigned short>(100 + i));
    // 65530 to 65534 lie near the top of 16 bits; handled as signed 16-bit numbers they would turn
    // negative, 65530 into -6.
    item.SetDecelTime(i, static_cast<unsigned short>(65530 + i));
  }
  item.SetJogSpeed(99999);
  item.SetJogAccelTime(7);
  item.SetJogDecelTime(8);
  item.SetOriginAccelTime(9);
  item.SetOriginDecelTime(10);
  item.SetHomeSearchSpeed(11);
  item.SetSWLimitEnable(1);
  item.SetHWLimitEnable(1);
  item.SetOriginBackKind(1);
  CVRKMotionCommonItem back(0);
  rules::StoreCommonColumn(rules::CommonColumnTexts(item), back);
  char a[CVRKMotionCommonItem::kImageSize], b[CVRKMotionCommonItem::kImageSize];
  item.MakeBin(a);
  back.MakeBin(b);
  // Comparing the two images checks all fields that MakeBin writes at once, without a getter for
  // each.
  EXPECT_EQ(QByteArray(a, sizeof a), QByteArray(b, sizeof b));

  // A 16-bit field keeps the low bits of a wider number; a flag row counts
  // as set when it contains the set text.
  QStringList texts = rules::CommonColumnTexts(fresh);
  // Text 17 is the jog acceleration time. 70000 is 65536 + 4464, so 4464 is stored. RefuseTyped
  // would refuse this number for a Word cell, but StoreCommonColumn does not check it again.
  texts[17] = "70000";
  texts[0] = "xTRUEx";
  rules::StoreCommonColumn(texts, back);
  EXPECT_EQ(back.GetJogAccelTime(), 70000 - 65536);
  EXPECT_EQ(back.GetChannelEnable(), 1);
}

TEST(MotionFormRules, ActionRecordAsTextsAndBack) {
  // A fresh record already shows valid choices: both time numbers are 1, the first entry of their
  // drop-down, and not 0.
  EXPECT_EQ(rules::ActionRowTexts(CVRKMoitonActItem()),
            (QStringList{"0", "Position", "Absolute", "0", "Forward", "0", "1", "1", "0"}));
  CVRKMoitonActItem item;
  item.SetActionNo(42);
  // Zero selects "Speed", "Relative" and "Backward", the opposite of the fresh record in all
  // three, so a flag that is not carried over would be seen.
  item.SetDriveType(0);
  item.SetCoordinateType(0);
  // The destination, the speed and the dwell time sit at the outermost values that RefuseTyped
  // accepts, and they must survive the trip unchanged.
  item.SetDestination(-2147483647);
  item.SetDriveDirection(0);
  item.SetDriveSpeed(100000);
  item.SetAccelTimeNo(5);
  item.SetDecelTimeNo(3);
  item.SetDwellTime(65535);
  EXPECT_EQ(rules::ActionRowTexts(item),
            (QStringList{"42", "Speed", "Relative", "-2147483647", "Backward", "100000", "5", "3", "65535"}));
  const auto back = rules::ActionFromRow(rules::ActionRowTexts(item));
  char a[CVRKMoitonActItem::kImageSize], b[CVRKMoitonActItem::kImageSize];
  item.MakeBin(a);
  back->MakeBin(b);
  EXPECT_EQ(QByteArray(a, sizeof a), QByteArray(b, sizeof b));
}

TEST(MotionFormRules, Questions) {
  struct Case {
    bool commonChecked;
    const char* commonDevice;
    bool actChecked;
    const char* actDevice;
    int answer;
  };
  // The answer is 0 as soon as a checked option has no device name. An unchecked option's name
  // does not count, so the "Q" in the last case neither helps nor harms; the empty action device
  // decides. Whether a name exists is not asked.
  const Case cases[] = {
      {false, "", false, "", 1}, {true, "", false, "", 0},       {true, "M0010", false, "", 1},
      {false, "", true, "", 0},  {true, "M0010", true, "D1", 1}, {false, "Q", true, "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules::DownDataOption(c.commonChecked, c.commonDevice, c.actChecked, c.actDevice), c.answer);

  // Entries are compared as numbers read from the text and not as text, so "07" matches 7.
  const QStringList numbers{"1", "2", "07", "x"};
  EXPECT_EQ(rules::HasActionNumber(numbers, 7), 1);
  EXPECT_EQ(rules::HasActionNumber(numbers, 0), 1);  // "x" reads as 0
  EXPECT_EQ(rules::HasActionNumber(numbers, 3), 0);
}

}  // namespace
