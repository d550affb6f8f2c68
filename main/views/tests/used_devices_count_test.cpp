// The used-devices status counting: kinds, headers, counts and colours from
// the ladder cells of 8241 programs, direct addresses and the use list.

#include <gtest/gtest.h>

#include <QString>

#include <vector>

#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "main/views/testing/used_device_fixture.h"
#include "main/views/used_devices_count.h"

namespace {

using kv::UsedDevicesCount;
using usedev_test::Shipped8241;

// Checks the table behind the status dialog, which counts the uses of one device kind at a time.
// Row n + 1 stands for address n, column 0 holds its label, column 1 its word uses and columns 2
// to 17 its bits. SelectKind empties the table and writes the labels, so it comes before any
// counting; CountProgram then takes the operands from the ladder cells, while CountOperand takes a
// single one. ListUses goes the other way, from a table cell back to the operands that were
// counted there.
QString Q(const char* s) { return QString::fromUtf8(s); }

// The values are positions in the table of kinds, which also has Z, F, V and L at 6 to 9; R
// therefore has to be 10.
enum Kind { kX = 0, kY = 1, kM = 2, kD = 3, kT = 4, kC = 5, kR = 10 };

// The text of a cell, "" without a record.
QString TextAt(const UsedDevicesCount& count, int row, int column) {
  const kv::UsedDevicesCell* cell = count.Cell(row, column);
  return cell != nullptr ? cell->text : QString();
}

QColor ColorAt(const UsedDevicesCount& count, int row, int column) {
  const kv::UsedDevicesCell* cell = count.Cell(row, column);
  // Without a record this gives an invalid colour, which is unequal to the colours the tests
  // expect.
  return cell != nullptr ? cell->background : QColor();
}

// The rows 1 to the kind's count and columns 1 to 17 that hold a record.
int CountedCells(const UsedDevicesCount& count) {
  int n = 0;
  for (int r = 1; r <= count.KindRows(); ++r) {
    // Arrow cells are records as well, so one counted word adds 17 here: its count and sixteen
    // arrows. Column 0 is left out because labels are there from the start.
    for (int c = 1; c < UsedDevicesCount::kColumns; ++c) n += count.Cell(r, c) != nullptr ? 1 : 0;
  }
  return n;
}

TEST(UsedDevicesSetUp, KindsHeadersAndLabels) {
  UsedDevicesCount count;
  const char* symbols[] = {"X", "Y", "M", "D", "T", "C", "Z", "F", "V", "L", "R"};
  const int rows[] = {256, 256, 10000, 10000, 256, 256, 256, 256, 256, 1000, 4000};
  for (int k = 0; k < 11; ++k) {
    count.SelectKind(k);
    EXPECT_EQ(count.KindSymbol(), Q(symbols[k]));
    EXPECT_EQ(count.KindRows(), rows[k]);
    // The last row is labelled with the count less one, padded to four digits: 256 rows end in
    // X0255 and 10000 rows in M9999.
    EXPECT_EQ(TextAt(count, count.KindRows(), 0), Q(symbols[k]) + QString::number(rows[k] - 1).rightJustified(4, '0'));
    // One row past the end gives null, so a caller may ask for it without checking the range.
    EXPECT_EQ(count.Cell(count.KindRows() + 1, 0), nullptr);
    EXPECT_EQ(CountedCells(count), 0);
  }
  EXPECT_EQ(kv::UsedDevicesKinds()[kR].wordCode, 44);

  count.SelectKind(kX);
  EXPECT_EQ(TextAt(count, 0, 0), Q("Device name"));
  EXPECT_EQ(TextAt(count, 0, 1), Q("Word/Double"));
  EXPECT_EQ(TextAt(count, 0, 2), Q("0bit"));
  EXPECT_EQ(TextAt(count, 0, 17), Q("Fbit"));
  EXPECT_EQ(ColorAt(count, 0, 5), QColor(255, 203, 149));
  EXPECT_EQ(TextAt(count, 1, 0), Q("X0000"));
  EXPECT_EQ(TextAt(count, 256, 0), Q("X0255"));
  EXPECT_EQ(ColorAt(count, 1, 0), QColor(Qt::white));
  // A timer or counter has one contact and no sixteen bits, so its kind uses column 2 alone and
  // heads the others with a dash.
  for (int k : {kT, kC}) {
    count.SelectKind(k);
    EXPECT_EQ(TextAt(count, 0, 2), Q(" bit "));
    for (int c = 3; c < 18; ++c) EXPECT_EQ(TextAt(count, 0, c), Q(" - ")) << c;
  }
  const auto& legends = kv::UsedDevicesLegends();
  EXPECT_EQ(Q(legends[0].text), Q("No Use"));
  EXPECT_EQ(Q(legends[2].text), Q("Half Word(1Byte-8Bit)"));
  EXPECT_EQ(legends[3].background, QColor(170, 170, 255));
  EXPECT_EQ(legends[4].background, QColor(255, 255, 0));
}

// One program, one kind, one cell and what it must hold.
struct CountCase {
  const char* name;
  std::vector<const char*> program;
  int kind;
  int row;
  int column;
  const char* text;
  QColor color;
};

TEST(UsedDevicesCounting, ProgramsGiveCellsAndColours) {
  const QColor red(255, 0, 0);
  const QColor word(170, 170, 255);
  // Rows and columns below follow from the address. X00123 is word 12, bit 3, so row 13 and column
  // 3 + 2 = 5; Y0063F is word 63, bit 15, so row 64 and column 17. A word operand such as D0010
  // puts its count in column 1 of row 11 and arrows in the bit columns beside it.
  const std::vector<CountCase> cases = {
      {"contact", {"LOAD X00003", "OUT Y00000"}, kX, 1, 5, "1", red},
      {"coil", {"LOAD X00003", "OUT Y00000"}, kY, 1, 2, "1", red},
      {"second contact", {"LOAD X00003", "AND X00003", "OUT Y00000"}, kX, 1, 5, "2", red},
      {"hex word digits", {"LOAD X00123", "OUT Y00000"}, kX, 13, 5, "1", red},
      {"word operand", {"LOAD X00000", "MOV D0010 D0011"}, kD, 11, 1, "1", word},
      {"arrow in the word's bits", {"LOAD X00000", "MOV D0010 D0011"}, kD, 11, 17, "\u2190", word},
      {"timer contact", {"LOAD T020", "OUT Y00000"}, kT, 21, 2, "1", red},
      // Bits of words 10 and up stand on their word's row: the map's address
      // is word x 16 + bit, not the word's digits read as hexadecimal.
      {"bit of word 10", {"LOAD X00105", "OUT Y00000"}, kX, 11, 7, "1", red},
      {"bit of word 16", {"LOAD X00160", "OUT Y00000"}, kX, 17, 2, "1", red},
      {"coil of the last word", {"LOAD X00000", "OUT Y0063F"}, kY, 64, 17, "1", red},
      // Timer and counter contacts on the row of their number, in the one
      // bit column; the columns headed " - " stay empty.
      {"timer contact below 16", {"LOAD T005", "OUT Y00000"}, kT, 6, 2, "1", red},
      {"timer contact 255", {"LOAD T255", "OUT Y00000"}, kT, 256, 2, "1", red},
      {"counter contact", {"LOAD C040", "OUT Y00000"}, kC, 41, 2, "1", red},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case loads its own controller, so no cell of an earlier program can add to a count.
    Shipped8241 p;
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.ProgramOf(c.program));
    // Operands of a ladder program are resolved through the device map, which is why this counter
    // gets one and those fed by Operand do not.
    UsedDevicesCount count(&p.map());
    count.SelectKind(c.kind);
    count.CountProgram(*p.grid);
    EXPECT_EQ(TextAt(count, c.row, c.column), Q(c.text));
    EXPECT_EQ(ColorAt(count, c.row, c.column), c.color);
    if (c.kind == kT || c.kind == kC) {
      for (int r = 1; r <= count.KindRows(); ++r) {
        for (int col = 3; col < 18; ++col) EXPECT_EQ(count.Cell(r, col), nullptr) << r << " " << col;
      }
      // One contact must make exactly one record, with no arrows beside it and no second row
      // touched.
      EXPECT_EQ(CountedCells(count), 1);
    }
  }
}

CVRKUsedDeviceEntity Operand(int type, int code, int address) {
  CVRKUsedDeviceEntity operand;
  // The type selects how wide the use is. In the tests below 0 goes with a bit address, 1 with a
  // word and 2 with a double word.
  operand.SetType(type);
  operand.SetDeviceEntity(code, address);
  return operand;
}

TEST(UsedDevicesCounting, DoubleWordsDirectAddressesAndEdges) {
  const QColor yellow(255, 255, 0);
  UsedDevicesCount count;
  count.SelectKind(kD);
  // A double word at 20 covers D0020 and D0021. The count goes on row 21, and row 22 gets an arrow
  // in its word column; the bit columns of both rows get arrows too.
  count.CountOperand(Operand(2, 192, 20));
  EXPECT_EQ(TextAt(count, 21, 1), Q("1"));
  EXPECT_EQ(ColorAt(count, 21, 1), yellow);
  EXPECT_EQ(TextAt(count, 22, 1), UsedDevicesCount::Arrow());
  EXPECT_EQ(TextAt(count, 21, 9), UsedDevicesCount::Arrow());
  EXPECT_EQ(ColorAt(count, 22, 9), yellow);
  EXPECT_EQ(count.Cell(23, 1), nullptr);

  // The last row: only that row is marked.
  count.CountOperand(Operand(4, 192, 9999));
  EXPECT_EQ(TextAt(count, 10000, 1), Q("1"));
  EXPECT_EQ(count.Cell(10001, 1), nullptr);
  // A word counted on a row whose bits hold arrows already keeps them.
  count.CountOperand(Operand(1, 192, 20));
  EXPECT_EQ(TextAt(count, 21, 1), Q("2"));
  EXPECT_EQ(ColorAt(count, 21, 9), yellow);

  // UW40010 is D word 10; UB addresses outside the table count nothing.
  count.SelectKind(kD);
  // The direct address is turned into a kind and an address first: 40010 less 40000 is 10, hence
  // row 11.
  count.CountOperand(Operand(1, UsedDevicesCount::kUWCode, 40010));
  EXPECT_EQ(TextAt(count, 11, 1), Q("1"));
  count.CountOperand(Operand(0, UsedDevicesCount::kUBCode, 5));
  count.CountOperand(Operand(1, UsedDevicesCount::kUWCode, 60000));
  EXPECT_EQ(CountedCells(count), 17);  // row 11: the count and 16 arrows

  // Types without a rule, and operands without a type, count nothing.
  count.SelectKind(kD);
  count.CountOperand(Operand(40, 192, 3));
  count.CountOperand(Operand(-1, 192, 3));
  count.CountOperand(Operand(30, 192, 3));
  EXPECT_EQ(CountedCells(count), 0);
}

TEST(UsedDevicesCounting, DirectTable) {
  struct Case {
    bool bit;
    int value;
    bool decoded;
    int code;
    int address;
  };
  // Words are looked up by range: 7000 to 7255 belong to code 128, so 7255 gives address 255 and
  // 6999 gives nothing. Bit values count sixteen to a word, so the bits of word 7000 begin at 7000
  // x 16 = 112000, and 112035 gives address 35 under code 16. In the same way 640000 is 40000 x
  // 16, and 640016 is the first bit of D word 1.
  const Case cases[] = {
      {false, 7000, true, 128, 0},   {false, 7255, true, 128, 255}, {false, 40010, true, 192, 10},
      {false, 13005, true, 160, 5},  {false, 18255, true, 176, 255}, {false, 2000, true, 44, 0},
      {false, 6999, false, 0, 0},    {false, 60000, false, 0, 0},  {true, 112000 + 35, true, 16, 35},
      {true, 160000 + 20, true, 48, 20}, {true, 240240, true, 80, 240}, {true, 640000 + 16, true, 0, 16},
      {true, 5, false, 0, 0},        {true, 180096, false, 0, 0},
  };
  for (const Case& c : cases) {
    const kv::UsedDevicesDirect d = c.bit ? UsedDevicesCount::DecodeBit(c.value) : UsedDevicesCount::DecodeWord(c.value);
    EXPECT_EQ(d.decoded, c.decoded) << c.value;
    // Code and address carry a result only when decoded is set, so they aren't compared otherwise.
    if (c.decoded) {
      EXPECT_EQ(d.code, c.code) << c.value;
      EXPECT_EQ(d.address, c.address) << c.value;
    }
  }
  // For a UB name the last digit is the bit and the rest is the word. UB4001A is word 4001, bit A;
  // 4001 less 2000 is 2001, which gives R2001A. A UB or UW name that can't be decoded gives an
  // empty text, and a plain device name comes back as it is.
  const std::pair<const char*, const char*> names[] = {
      {"UW7002", "X0002"},   {"UW40010", "D0010"}, {"UW13005", "T0005"}, {"UW99999", ""},
      {"UB70023", "X00023"}, {"UB4001A", "R2001A"}, {"UB400010", "D00010"}, {"UB1", ""},         {"UBxyz", ""},
      {"X0002", "X0002"},
  };
  for (auto [text, name] : names) EXPECT_EQ(UsedDevicesCount::AliasName(Q(text)), Q(name)) << text;
}

TEST(UsedDevicesCounting, OperandWithoutCodeIsCountedButNotChanged) {
  Shipped8241 p;
  ASSERT_TRUE(p.loaded);
  CVRKUsedDeviceEntity operand;
  operand.SetType(1);
  // The operand has just its text, so the counter must find code and address through the map. It
  // may not store them in the operand, which the three checks on -1 and null confirm.
  operand.SetValue(Q("D0010"));
  UsedDevicesCount count(&p.map());
  count.SelectKind(kD);
  count.CountOperand(operand);
  EXPECT_EQ(TextAt(count, 11, 1), Q("1"));
  EXPECT_EQ(operand.GetDeviceCode(), -1);
  EXPECT_EQ(operand.GetDeviceAddr(), -1);
  EXPECT_EQ(operand.GetDeviceEntity(), nullptr);
  // Another kind's symbol is not read.
  count.SelectKind(kX);
  count.CountOperand(operand);
  EXPECT_EQ(CountedCells(count), 0);
}

TEST(UsedDevicesCounting, EmptyProgramShowsLabelsOnly) {
  Shipped8241 p;
  ASSERT_TRUE(p.loaded);
  UsedDevicesCount count(&p.map());
  count.SelectKind(kX);
  // Counting a program without instructions must leave the labels that SelectKind wrote.
  count.CountProgram(*p.grid);
  EXPECT_EQ(CountedCells(count), 0);
  EXPECT_EQ(TextAt(count, 1, 0), Q("X0000"));
}

TEST(UsedDevicesUses, DeviceNames) {
  UsedDevicesCount count;
  struct Case {
    int kind;
    int row;
    int column;
    const char* name;
  };
  // Row 3 is address 2. Column 1 names the word, and a bit column adds its digit in hexadecimal,
  // so column 5 gives X00023 and column 17 gives X0002F. For a timer the word name has three
  // digits and the contact name four. The label column, the dashed columns, the heading row and
  // rows past the end have no name.
  const Case cases[] = {{kX, 3, 1, "X0002"}, {kX, 3, 5, "X00023"}, {kX, 3, 17, "X0002F"}, {kX, 3, 0, ""},
                        {kT, 21, 1, "T020"}, {kT, 21, 2, "T0020"}, {kT, 21, 3, ""},       {kX, 0, 1, ""},
                        {kX, 257, 1, ""}};
  for (const Case& c : cases) {
    count.SelectKind(c.kind);
    EXPECT_EQ(count.DeviceName(c.row, c.column), Q(c.name)) << c.row << " " << c.column;
  }
}

TEST(UsedDevicesUses, ListsMatchingCellsWithTheirTexts) {
  Shipped8241 p;
  ASSERT_TRUE(p.loaded);
  // X0020 is address 20, on row 21, and must not be taken for X0002 or for the bit X00023. The
  // indexed operand X0002Z1 is listed under its base device X0002.
  ASSERT_TRUE(p.ProgramOf({"LOAD X00023", "MOV X0002 D0001", "MOV X0002Z1 D0002", "MOV X0020 D0003"}));
  UsedDevicesCount count(&p.map());
  count.SelectKind(kX);
  count.CountProgram(*p.grid);

  std::vector<kv::UsedDevicesUse> uses = count.ListUses(*p.grid, 3, 1, nullptr, 0);
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].text, Q("X0002"));
  EXPECT_EQ(uses[1].text, Q("X0002Z0001"));  // indexed
  EXPECT_EQ(uses[0].io, Q("Input"));
  EXPECT_EQ(uses[0].address, Q("X Address: 2, UW7002"));
  // The null argument means there is no editor to ask for a place, so the position stays empty
  // while the other texts are filled.
  EXPECT_TRUE(uses[0].position.isEmpty());
  EXPECT_FALSE(uses[0].type.isEmpty());

  // Column 5 asks for bit 3, so the MOV uses of the whole word are left out and just the LOAD
  // remains.
  uses = count.ListUses(*p.grid, 3, 5, nullptr, 0);
  ASSERT_EQ(uses.size(), 1u);
  EXPECT_EQ(uses[0].text, Q("X00023"));
  EXPECT_EQ(uses[0].address, Q("X Address: 23, UB70023"));

  count.SelectKind(kY);
  // The same row and column now mean Y0002, which the program doesn't use.
  EXPECT_TRUE(count.ListUses(*p.grid, 3, 1, nullptr, 0).empty());
}

}  // namespace
