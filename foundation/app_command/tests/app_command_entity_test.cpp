/*
 * Checks a single instruction definition, CVRKAppCommandEntity, without a catalogue around it.
 * Definitions are filled from short texts or from table rows, which split into a piece per
 * operand: type letters, allowed devices, value ranges and step options. The tests then ask the
 * definition the questions an analysis needs answered, such as whether a value is in range,
 * whether a device is allowed and how many steps the operands take. Setters overlap, since type
 * letters also set default ranges, so the order of the calls decides which value remains. The last
 * tests cover what a copy and the binary image keep and what they leave out.
 */
#include <gtest/gtest.h>

#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/VRKAppCommandOperand.h"
#include "foundation/app_command/testing/app_command_fixture.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"

using appcmd_test::Definition;
using appcmd_test::FromRow;
using appcmd_test::L;
using appcmd_test::RowById;
using devmap_test::OperandController;

namespace {

// The word range joins the signed and the unsigned 16-bit range, from -32768 to 65535, so a value
// may be written either way. The double range does the same for 32 bits and therefore needs
// qint64.
constexpr qint64 kEntityWordMin = -32768;
constexpr qint64 kEntityWordMax = 65535;
constexpr qint64 kDoubleMin = -2147483648LL;
constexpr qint64 kDoubleMax = 4294967295LL;

void ExpectRange(const CVRKAppCommandEntity& e, int i, qint64 minValue, qint64 maxValue) {
  // Failures in this helper would all point to the same two lines. The trace adds the operand that
  // was checked.
  SCOPED_TRACE("operand " + std::to_string(i));
  EXPECT_EQ(e.GetRangeMinValue(i), minValue);
  EXPECT_EQ(e.GetRangeMaxValue(i), maxValue);
}

// ---------------------------------------------------------------------------
// Construction and names

TEST(AppCommandEntity, StartsEmptyWithWordRanges) {
  CVRKAppCommandEntity e;
  EXPECT_EQ(e.GetGroupCode(), 0xFFFF);
  EXPECT_EQ(e.GetID(), 0);
  EXPECT_EQ(e.GetOpSize(), 0);
  EXPECT_EQ(e.GetStep(), 0);
  EXPECT_EQ(e.GetCommandEnable(), 1);
  EXPECT_EQ(e.GetManyUseCommand(), 0);
  EXPECT_TRUE(e.GetName().isEmpty());
  EXPECT_TRUE(e.GetDisplayName().isEmpty());
  // All the operand slots exist from the start, even with an operand count of 0, so each can be
  // read with its default.
  for (int i = 0; i < CVRKAppCommandEntity::kMaxOperand; ++i) {
    EXPECT_EQ(e.GetOperandType(i), 0);
    EXPECT_TRUE(e.GetUseForDevice(i).isEmpty());
    ASSERT_NE(e.GetRange(i), nullptr);
    // Type 3 goes with the word limits checked on the next line.
    EXPECT_EQ(e.GetRange(i)->GetType(), 3);
    ExpectRange(e, i, kEntityWordMin, kEntityWordMax);
  }
}

TEST(AppCommandEntity, ComparisonNamesJoinTheWordAndTheComparison) {
  const struct {
    const char* table;
    const char* name;
    const char* display;
  } cases[] = {
      {"LOAD|=", "LOAD=", "="},
      {"DLOAD|<>", "DLOAD<>", "<>"},
      {"MOV", "MOV", "MOV"},
      {"|=", "|=", "|="},
      {"", "", ""},
  };
  // The bar separates the contact word from the comparison: "LOAD|=" gives the name "LOAD=" and
  // the display name "=". With nothing before the bar, as in "|=", the text is taken as it stands.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    CVRKAppCommandEntity e;
    e.SetName(L(c.table));
    EXPECT_EQ(e.GetName(), L(c.name));
    EXPECT_EQ(e.GetDisplayName(), L(c.display));
  }

  // The same from the table row.
  const VRK_APP_COMMAND_INFO* row = RowById(0x1030);
  ASSERT_NE(row, nullptr);
  // FromRow goes through the whole row, so this shows that the split also happens when a
  // definition is filled from the table.
  auto load = FromRow(*row);
  EXPECT_EQ(load->GetName(), L("LOAD="));
  EXPECT_EQ(load->GetDisplayName(), L("="));
  EXPECT_EQ(load->GetCommandType(), 5);
  EXPECT_EQ(load->GetIsOutputCommand(), 0);
}

// ---------------------------------------------------------------------------
// Operand kinds and ranges from the table

TEST(AppCommandEntity, OperandKindsAndDefaultRangesFromTableRows) {
  const struct {
    quint16 id;
    const char* name;
    int opSize;
    quint16 types[3];
    qint64 ranges[3][2];
  } cases[] = {
      // CTU: counter letter, then 3.
      {0x0800, "CTU", 2, {31, 3, 0}, {{kEntityWordMin, kEntityWordMax}, {kEntityWordMin, kEntityWordMax}, {kEntityWordMin, kEntityWordMax}}},
      // STR2ASC: string letter, then 1.
      {0x500C, "STR2ASC", 2, {40, 1, 0}, {{0, 256}, {kEntityWordMin, kEntityWordMax}, {kEntityWordMin, kEntityWordMax}}},
      {0x2003, "MOV", 2, {3, 1, 0}, {{kEntityWordMin, kEntityWordMax}, {kEntityWordMin, kEntityWordMax}, {kEntityWordMin, kEntityWordMax}}},
      {0x0900, "JMP", 1, {41, 0, 0}, {{0, 256}, {kEntityWordMin, kEntityWordMax}, {kEntityWordMin, kEntityWordMax}}},
      {0x0010, "LOAD", 1, {0, 0, 0}, {{0, 1}, {kEntityWordMin, kEntityWordMax}, {kEntityWordMin, kEntityWordMax}}},
      {0x0920, "FOR", 1, {3, 0, 0}, {{0, 65535}, {kEntityWordMin, kEntityWordMax}, {kEntityWordMin, kEntityWordMax}}},
  };
  // Slots after the operand count have type 0 but the word range, while LOAD's real bit operand
  // has type 0 and the range 0 to 1. The bit range comes with the type letter, so type 0 alone
  // does not imply it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const VRK_APP_COMMAND_INFO* row = RowById(c.id);
    ASSERT_NE(row, nullptr);
    auto e = FromRow(*row);
    EXPECT_EQ(e->GetName(), L(c.name));
    EXPECT_EQ(e->GetOpSize(), c.opSize);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(e->GetOperandType(i), c.types[i]) << "operand " << i;
      // FOR is a word operand too, but its range starts at 0, not at -32768.
      ExpectRange(*e, i, c.ranges[i][0], c.ranges[i][1]);
    }
  }
}

TEST(AppCommandEntity, SixOperandRangeTextSetsTheFirstFive) {
  // Every operand a double word, so the untouched sixth shows its default.
  auto e = Definition("444444", "", "1_2|0_4294967295|0_65535|0_65535|0_65535");
  // The range text has five pieces for six operands, so operand 5 keeps the double word default
  // that came with its type letter.
  ExpectRange(*e, 0, 1, 2);
  ExpectRange(*e, 1, 0, kDoubleMax);
  ExpectRange(*e, 2, 0, 65535);
  ExpectRange(*e, 3, 0, 65535);
  ExpectRange(*e, 4, 0, 65535);
  ExpectRange(*e, 5, kDoubleMin, kDoubleMax);
  EXPECT_EQ(e->GetConstRangeList(), L("1_2|0_4294967295|0_65535|0_65535|0_65535"));

  // The table's MTVDM row: operand 1 is a bit operand whose range is widened
  // by the text; operand 5 keeps the word default.
  const VRK_APP_COMMAND_INFO* row = RowById(0x7000);
  ASSERT_NE(row, nullptr);
  auto mtvdm = FromRow(*row);
  EXPECT_EQ(mtvdm->GetOpSize(), 6);
  // The type letter and the range text are independent: operand 1 stays a bit although its upper
  // limit is 4294967295.
  EXPECT_EQ(mtvdm->GetOperandType(1), 0);
  ExpectRange(*mtvdm, 0, 1, 2);
  ExpectRange(*mtvdm, 1, 0, kDoubleMax);
  ExpectRange(*mtvdm, 4, 0, 65535);
  ExpectRange(*mtvdm, 5, kEntityWordMin, kEntityWordMax);
  // Both limits belong to the range 1 to 2, so 2 passes and 3 does not.
  EXPECT_EQ(mtvdm->IsInRange(0, 2), 1);
  EXPECT_EQ(mtvdm->IsInRange(0, 3), 0);
  // 4294967296 would become 0 if it were cut to 32 bits, and would then pass.
  EXPECT_EQ(mtvdm->IsInRange(1, kDoubleMax + 1), 0);
}

TEST(AppCommandEntity, RangeTextsAreReadPerOperand) {
  const struct {
    const char* types;
    const char* ranges;
    int operand;
    qint64 minValue;
    qint64 maxValue;
  } cases[] = {
      {"3", "0_7", 0, 0, 7},
      {"33", "0_7", 1, kEntityWordMin, kEntityWordMax},     // no piece for operand 1
      {"33", "1_2|", 1, kEntityWordMin, kEntityWordMax},    // an empty last piece changes nothing
      {"44", "", 0, kDoubleMin, kDoubleMax},    // empty text: defaults
      {"3", "5", 0, kEntityWordMin, kEntityWordMax},        // no "_": unchanged
      {"3", "1_2|0_9", 1, kEntityWordMin, kEntityWordMax},  // beyond the operand count
      {"33", "-10_10|-5_5", 1, -5, 5},
  };
  // Pieces are matched to operands by position. In "-10_10|-5_5" operand 1 gets -5 to 5, so a
  // minus sign does not disturb the split at the underscore.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.types) + " " + c.ranges);
    auto e = Definition(c.types, "", c.ranges);
    ExpectRange(*e, c.operand, c.minValue, c.maxValue);
  }
}

TEST(AppCommandEntity, OperandTypeLettersAndCounts) {
  CVRKAppCommandEntity e;
  // Setting the count gives every operand within it type 1. Index 3 is the first one outside and
  // stays 0.
  e.SetOpSize(3);
  EXPECT_EQ(e.GetOperandType(0), 1);
  EXPECT_EQ(e.GetOperandType(2), 1);
  EXPECT_EQ(e.GetOperandType(3), 0);
  // Each letter sets the type and its default range; letters beyond the
  // operand count are converted too; operands beyond the text keep theirs.
  e.SetOperandType(L("01234TCSLx?2"));
  // T, C, S and L become 30, 31, 40 and 41. A character that is not a known letter, here x and ?,
  // becomes type 1.
  const quint16 expected[] = {0, 1, 2, 3, 4, 30, 31, 40, 41, 1, 1, 2};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(e.GetOperandType(i), expected[i]) << i;
  ExpectRange(e, 0, 0, 1);
  ExpectRange(e, 2, kDoubleMin, kDoubleMax);
  ExpectRange(e, 8, 0, 256);
  // The text has twelve letters, so index 12 is the first one it does not reach.
  EXPECT_EQ(e.GetOperandType(12), 0);

  // The count alone does not touch the ranges; the per-operand setter neither.
  e.SetOpSize(2);
  // Operand 0 goes from type 0 back to type 1 but keeps the bit range 0 to 1. A caller who sets
  // the count after the letters loses the types within that count.
  EXPECT_EQ(e.GetOperandType(0), 1);
  ExpectRange(e, 0, 0, 1);
  // Only the type changes here: operand 2 is now a label type with the limits of a double word.
  e.SetOperandType(2, 41);
  EXPECT_EQ(e.GetOperandType(2), 41);
  ExpectRange(e, 2, kDoubleMin, kDoubleMax);

  // Pointer marks, position by position.
  e.SetPointerType(L("*_*"));
  // Only a star sets the mark. Any other character just holds its position.
  EXPECT_EQ(e.GetPointerType(0), 1);
  EXPECT_EQ(e.GetPointerType(1), 0);
  EXPECT_EQ(e.GetPointerType(2), 1);
  EXPECT_EQ(e.GetPointerType(3), 0);

  // Timer and counter operands name the position before them.
  auto tc = Definition("3T3C", "");
  // -1 means that the operand has no base value. In "3T3C" the timer at position 1 refers to
  // position 0 and the counter at position 3 to position 2.
  EXPECT_EQ(tc->GetBaseValuePos(0), -1);
  EXPECT_EQ(tc->GetBaseValuePos(1), 0);
  EXPECT_EQ(tc->GetBaseValuePos(3), 2);
  EXPECT_EQ(tc->GetBaseValuePos(2), -1);
}

TEST(AppCommandEntity, AllowedDevicesPerOperand) {
  CVRKAppCommandEntity e;
  e.SetUseForDevice(L("OP1 C,UW|OP2 X,Y,M,S,T,C,D,Z,F,UW,INT"));
  // Each piece keeps its heading, such as "OP1 ", so code that reads it has to skip that part
  // itself.
  EXPECT_EQ(e.GetUseForDevice(0), L("OP1 C,UW"));
  EXPECT_EQ(e.GetUseForDevice(1), L("OP2 X,Y,M,S,T,C,D,Z,F,UW,INT"));
  EXPECT_TRUE(e.GetUseForDevice(2).isEmpty());
  EXPECT_EQ(e.GetUseForDeviceList(), L("OP1 C,UW|OP2 X,Y,M,S,T,C,D,Z,F,UW,INT"));

  const VRK_APP_COMMAND_INFO* row = RowById(0x2003);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(FromRow(*row)->GetUseForDevice(0), L("OP1 X,Y,F,Z,T,C,M,S,L,D,UW,INT"));
}

TEST(AppCommandEntity, WholeEntriesOfTheAllowedList) {
  const struct {
    const char* allowed;
    const char* word;
    int expected;
  } cases[] = {
      {"OP1 X,M,D,Z,UW,INT", "D", 1},
      {"OP1 X,M,D,Z,UW,INT", "INT", 1},
      {"OP1 X,M,D,Z,UW,INT", "T", 0},
      {"OP1 X,M,D,Z,UW,INT", "N", 0},
      {"OP1 X,M,D,Z,UW,INT", "W", 0},
      {"OP1 X,M,D,Z,UW,INT", "X", 1},
      {"OP1 LABEL", "L", 0},
      {"OP1 LABEL", "LABEL", 1},
      {"OP1 STRING", "S", 0},
      {"X,Y,M,D,INT", "T", 0},
      {"X,Y,M,D,INT", "X", 1},
      {"X, Y", "Y", 1},
      {"OP12 Y", "Y", 1},
      {"OP1 Y", "OP1", 0},
      {"OP1 x,y", "Y", 1},
      {"", "X", 0},
      {"OP1 X", "", 0},
  };
  // An entry counts only as a whole: T is not found inside INT, nor L inside LABEL. The heading is
  // not an entry, a blank after a comma is ignored, and a lower-case list still matches.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.allowed) + " / " + c.word);
    EXPECT_EQ(CVRKAppCommandEntity::IsAllowedEntry(L(c.allowed), L(c.word)), c.expected);
  }
}

TEST(AppCommandEntity, AvailableData) {
  OperandController c;
  const char* const deviceRefused = "This device is unable to use.";
  const char* const typeRefused = "The operand type is incorrect.";
  const struct {
    const char* allowed;
    const char* device;  // word device name, or null
    const char* text;
    int expected;
    const char* error;
  } cases[] = {
      {"OP1 X,M,D,Z,UW,INT", "D5", "", 1, ""},
      // A timer is not allowed because of the T in INT.
      {"OP1 X,M,D,Z,UW,INT", "T5", "", 0, deviceRefused},
      {"OP1 X,M,D,Z,UW,INT", "C5", "", 0, deviceRefused},
      {"OP1 Y,M,UB", "UW0001", "", 0, deviceRefused},
      {"OP1 D", "VW0001", "", 1, ""},  // virtual devices always pass
      {"", "D5", "", 0, deviceRefused},
      {"OP1 X,M,D,Z,UW,INT", nullptr, "123", 1, ""},
      {"OP1 X,M,D,Z,UW,INT", nullptr, "-5", 1, ""},
      {"OP1 X,M,D,Z,UW,INT", nullptr, "H1F", 1, ""},
      {"OP1 X,M,D,Z,UW,INT", nullptr, "1.5", 0, typeRefused},
      {"OP1 STRING", nullptr, "hello", 1, ""},
      {"OP1 LABEL", nullptr, "LOOP", 1, ""},
      {"OP1 X,Y", nullptr, "LOOP", 0, typeRefused},
      {"OP1 X,Y,POINT", nullptr, "5", 0, typeRefused},
  };
  // With a device the text plays no part. Without one the text is tested as a constant or a name,
  // so 123, -5 and H1F need an INT entry, and the letters INT inside POINT do not count.
  for (const auto& e : cases) {
    SCOPED_TRACE(std::string(e.allowed) + " / " + (e.device ? e.device : e.text));
    CVRKAppCommandEntity def;
    def.SetUseForDevice(L(e.allowed));
    CVRKDeviceEntity* device = e.device ? c.word(e.device) : nullptr;
    if (e.device) {
      ASSERT_NE(device, nullptr);
    }
    EXPECT_EQ(def.IsAvailableData(0, device, L(e.text)), e.expected);
    // An accepted operand leaves the error empty.
    EXPECT_EQ(def.GetLastError(), L(e.error));
  }

  // An operand index outside the definition is refused, never read.
  CVRKAppCommandEntity def;
  def.SetUseForDevice(L("OP1 D,INT"));
  // 32 is the first index after the last operand slot. The error still depends on the call: the
  // device text when a device is given, the type text when it is not.
  EXPECT_EQ(def.IsAvailableData(32, c.word("D5"), QString()), 0);
  EXPECT_EQ(def.GetLastError(), L(deviceRefused));
  EXPECT_EQ(def.IsAvailableData(-1, nullptr, L("5")), 0);
  EXPECT_EQ(def.GetLastError(), L(typeRefused));
}

TEST(AppCommandEntity, IndicesOutsideTheDefinitionAreRefused) {
  auto e = Definition("33", "OP1 D|OP2 D", "0_7|0_9");
  e->SetStepOptionString(L("D=3"));
  // Takes one index below the slots, the first one above them and one far outside.
  for (int i : {-1, 32, 1000}) {
    SCOPED_TRACE(i);
    // The answer is a value of its own, because 0 would mean a bit operand.
    EXPECT_EQ(e->GetOperandType(i), CVRKAppCommandEntity::kNoOperandType);
    EXPECT_TRUE(e->GetUseForDevice(i).isEmpty());
    EXPECT_EQ(e->IsInRange(i, 0), 0);
    EXPECT_EQ(e->GetRangeMinValue(i), 0);
    EXPECT_EQ(e->GetRangeMaxValue(i), 0);
    EXPECT_EQ(e->GetRange(i), nullptr);
    EXPECT_EQ(e->GetBaseValuePos(i), -1);
    // Setters with a bad index must do nothing. The checks after the loops look at valid slots for
    // stray writes.
    e->SetOperandType(i, 4);
    e->SetUseForDevice(i, L("X"));
  }
  // There are five step options, 0 to 4, so 5 is the first index outside.
  for (int i : {-1, 5}) {
    EXPECT_EQ(e->GetStepOptionCount(i), 0);
    EXPECT_TRUE(e->GetStepOptionString(i).isEmpty());
    e->SetStepOptionCount(i, 9);
    e->SetStepOptionString(i, L("X"));
  }
  // The option from "D=3" was not overwritten by the calls with -1 and 5.
  EXPECT_EQ(e->GetStepOptionCount(0), 3);
  EXPECT_EQ(e->GetOperandType(31), 0);
}

// ---------------------------------------------------------------------------
// Step options

TEST(AppCommandEntity, StepOptionsSkipPiecesWithoutEquals) {
  CVRKAppCommandEntity e;
  e.SetStepOptionString(L("D=3|K|W=5|Z=x|A=1|B=2|C=3|E=4"));
  // The text is kept whole, including the pieces that did not become options.
  EXPECT_EQ(e.GetStepOptionList(), L("D=3|K|W=5|Z=x|A=1|B=2|C=3|E=4"));
  const struct {
    const char* name;
    int count;
  } expected[] = {{"D", 3}, {"W", 5}, {"Z", 0}, {"A", 1}, {"B", 2}};
  // K has no equals sign and takes no slot, so W moves up to slot 1. The count "x" is read as 0.
  // D, W, Z, A and B fill the five slots, and C and E find no room.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(e.GetStepOptionString(i), L(expected[i].name)) << i;
    EXPECT_EQ(e.GetStepOptionCount(i), expected[i].count) << i;
  }
}

TEST(AppCommandEntity, StepCountChosenByTheOperandsDevices) {
  OperandController c;
  auto def = Definition("33", "OP1 D,M,X,INT|OP2 D,M,X,INT");
  def->SetStep(4);
  // Operand 0 is compared with option 0 and operand 1 with option 1. An M device as operand 0
  // therefore does not match M=3, which is option 1.
  def->SetStepOptionString(L("D=7|M=3|X=9"));

  const struct {
    const char* first;
    const char* second;
    int step;
  } cases[] = {
      {"D5", "D6", 7},        // operand 0's device is in option 0
      {"M0001", "M0002", 3},  // operand 1's device is in option 1
      {"X0001", "5", 9},      // no match: the option after the operands
      {"5", "6", 9},          // constants have no device
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(std::string(e.first) + " " + e.second);
    CVRKAppCommandOperand first(&c.map);
    CVRKAppCommandOperand second(&c.map);
    QString a = L(e.first);
    QString b = L(e.second);
    // The operands are analysed first because the step count looks at the devices that this finds.
    ASSERT_EQ(first.AnalOperand(0, 3, a, def.get()), 1) << first.GetLastError().toStdString();
    ASSERT_EQ(second.AnalOperand(1, 3, b, def.get()), 1) << second.GetLastError().toStdString();
    CObArray operands;
    operands.Add(&first);
    operands.Add(&second);
    // For X0001 and 5 neither operand matches its option. The two operands then select option 2,
    // the next one after them, which gives 9.
    EXPECT_EQ(def->GetStep(operands), e.step);

    // The operands' own entities work the same.
    CObArray entities;
    entities.Add(first.GetUsedDeviceEntity());
    entities.Add(second.GetUsedDeviceEntity());
    EXPECT_EQ(def->GetStep(entities), e.step);
  }

  // Five operands without a match: the definition's own count.
  CObArray five;
  // The array stores only pointers, so one entity without a device can stand for all five
  // operands.
  CVRKUsedDeviceEntity blank;
  for (int i = 0; i < 5; ++i) five.Add(&blank);
  // Option 5 would come next, but the slots end at 4, so the count from SetStep is used.
  EXPECT_EQ(def->GetStep(five), 4);
}

// ---------------------------------------------------------------------------
// Copies and the binary image

TEST(AppCommandEntity, CopyLeavesTheFrequentlyUsedMark) {
  const VRK_APP_COMMAND_INFO* row = RowById(0x7000);
  ASSERT_NE(row, nullptr);
  auto source = FromRow(*row);
  // The values set here differ from those of a new definition, so the copy cannot match by
  // accident.
  source->SetManyUseCommand(1);
  source->SetStepOptionString(L("D=3"));
  source->SetCommandEnable(0);
  source->SetPointerDevice(1);
  const CVRKAppCommandEntity copy(*source);
  EXPECT_EQ(copy.GetManyUseCommand(), 0);
  EXPECT_EQ(copy.GetName(), source->GetName());
  EXPECT_EQ(copy.GetDesc(), source->GetDesc());
  EXPECT_EQ(copy.GetID(), 0x7000);
  EXPECT_EQ(copy.GetGroupCode(), 14);
  EXPECT_EQ(copy.GetStep(), source->GetStep());
  EXPECT_EQ(copy.GetOpSize(), 6);
  EXPECT_EQ(copy.GetCommandEnable(), 0);
  EXPECT_EQ(copy.GetPointerDevice(), 1);
  // The split options are copied as well, not just the text they came from.
  EXPECT_EQ(copy.GetStepOptionString(0), L("D"));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(copy.GetOperandType(i), source->GetOperandType(i));
    EXPECT_EQ(copy.GetUseForDevice(i), source->GetUseForDevice(i));
    ExpectRange(copy, i, source->GetRangeMinValue(i), source->GetRangeMaxValue(i));
  }
}

TEST(AppCommandEntity, BinaryImageRoundTrip) {
  // Six operands with five range pieces, because the image has room for five ranges. The second
  // piece has a negative minimum and a maximum above the signed 32-bit limit.
  auto source = Definition("3C444S", "OP1 D,INT|OP2 C,UW|OP3 STRING", "1_2|-5_4294967295|0_9|0_8|0_7");
  source->SetGroupCode(6);
  source->SetID(0x2003);
  source->SetName(L("LOAD|<>"));
  source->SetDesc(QStringLiteral("설명 text"));
  source->SetSyntax(L("OP1 OP2 OP3 OP4 OP5 OP6"));
  source->SetStep(5);
  source->SetStepOptionString(QStringLiteral("D=3|장치=4"));
  source->SetPointerType(L("**"));
  // A syntax text that fills its field keeps all of it.
  const QString full = QString(32, QLatin1Char('S'));
  // Replaces operand 5's text, which had been empty, with 32 characters, so that a reader that
  // relied on a closing zero would run on.
  source->SetUseForDevice(5, full);

  QByteArray image;
  ASSERT_EQ(source->MakeString(image), CVRKAppCommandEntity::kImageSize);
  ASSERT_EQ(image.size(), 1476);
  // The number follows the two bytes of the group code with its low byte first: 0x2003 is stored
  // as 03 20.
  EXPECT_EQ(static_cast<quint8>(image[2]), 0x03);
  EXPECT_EQ(static_cast<quint8>(image[3]), 0x20);
  // The name is stored already joined, without the bar. That is why the display name cannot be
  // restored from the image.
  EXPECT_EQ(image.mid(4, 6), QByteArray("LOAD<>"));

  CVRKAppCommandEntity read;
  ASSERT_EQ(read.Parsing(image), 1476);
  EXPECT_EQ(read.GetGroupCode(), 6);
  EXPECT_EQ(read.GetID(), 0x2003);
  EXPECT_EQ(read.GetName(), L("LOAD<>"));
  EXPECT_TRUE(read.GetDisplayName().isEmpty());  // not in the image
  EXPECT_EQ(read.GetDesc(), QStringLiteral("설명 text"));
  EXPECT_EQ(read.GetOpSize(), 6);
  EXPECT_EQ(read.GetSyntax(), L("OP1 OP2 OP3 OP4 OP5 OP6"));
  EXPECT_EQ(read.GetStep(), 5);
  EXPECT_EQ(read.GetStepOptionString(1), QStringLiteral("장치"));
  EXPECT_EQ(read.GetStepOptionCount(1), 4);
  EXPECT_EQ(read.GetPointerType(0), 0);  // not in the image
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(read.GetOperandType(i), source->GetOperandType(i)) << i;
    EXPECT_EQ(read.GetUseForDevice(i), source->GetUseForDevice(i)) << i;
  }
  EXPECT_EQ(read.GetUseForDevice(5), full);
  // Stops at 5, one fewer than the loop above: the types and device texts of all six operands are
  // in the image, but only five ranges.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(read.GetRange(i)->GetType(), source->GetRange(i)->GetType()) << i;
    ExpectRange(read, i, source->GetRangeMinValue(i), source->GetRangeMaxValue(i));
  }
  ExpectRange(read, 1, -5, kDoubleMax);
  // Range 5 is not part of the image.
  EXPECT_EQ(read.GetRange(5)->GetType(), 3);

  // A short buffer is refused and changes nothing.
  CVRKAppCommandEntity untouched;
  untouched.SetName(L("KEEP"));
  // One byte short of the 1476 is enough for a refusal. The size is tested before any field is
  // changed, so the name set above remains.
  EXPECT_EQ(untouched.Parsing(image.left(1475)), 0);
  EXPECT_EQ(untouched.GetName(), L("KEEP"));
  EXPECT_EQ(untouched.Parsing(QByteArray()), 0);
}

}  // namespace
