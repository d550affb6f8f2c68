// The used-device view's counting and table layouts on programs of the
// shipped 8241 controller.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <vector>

#include "foundation/shared_data/VRKUsedDeviceViewInfo.h"
#include "main/views/testing/used_device_fixture.h"
#include "main/views/used_device_usage.h"

namespace {

using usedev_test::Shipped8241;

// Checks how operands of a ladder program are counted per device and laid out as tables of marks.
// The ViewProgram tests load one small program, ask for a list by device symbol and look up single
// rows by their first cell. The UsedDeviceCounting tests feed hand-built uses and records straight
// to the counter, which lets them reach codes and indexes no program would give. A mark string has
// four places, input, output, set and reset, and several uses of one bit add up in it.
QString U(const char* s) { return QString::fromUtf8(s); }

// The row whose device text is the name; empty when none.
QStringList RowOf(const UsedDeviceList& list, const char* name) {
  for (const QStringList& row : list.rows) {
    // The empty test comes first because row[0] on an empty list is out of range.
    if (!row.isEmpty() && row[0] == U(name)) return row;
  }
  return {};
}

struct ViewProgram : ::testing::Test {
  // A failed ASSERT here makes the test fail before its body runs, so the bodies can rely on the
  // program being in place.
  void SetUp() override {
    ASSERT_TRUE(p.loaded);
    // SET takes no input relay: the bit read and set is Y00013.
    ASSERT_TRUE(p.Program({"LOAD X00013", "SET Y00013", "LOAD Y00013", "OUT Y00000", "LOAD T016",
                           "MOV D0012 D0013", "OUT S010.10", "OUT S005.05"}));
  }
  UsedDeviceList Show(const char* symbol) {
    UsedDeviceList list;
    EXPECT_EQ(usage.Show(U(symbol), p.map(), p.nm, list), 1) << symbol;
    return list;
  }

  Shipped8241 p;
  // Must stay below p: members are built in declaration order, and this initializer takes an
  // address inside the configuration that p holds.
  kv::UsedDeviceUsage usage{&p.info.deviceConfig->usedDeviceViews};
};

TEST_F(ViewProgram, LayoutAShowsWordsAndBitMarksOfX) {
  const UsedDeviceList list = Show("X");
  ASSERT_EQ(list.columns.size(), 18u);
  EXPECT_EQ(list.columns[0].title, U("Device"));
  EXPECT_EQ(list.columns[1].title, U("Word"));
  EXPECT_EQ(list.columns[2].title, U("F"));
  EXPECT_EQ(list.columns[17].title, U("0"));
  EXPECT_EQ(std::vector<int>({list.columns[0].width, list.columns[1].width, list.columns[2].width}),
            std::vector<int>({100, 50, 40}));
  // X0000 to X0063: the last word has its row.
  ASSERT_EQ(list.rows.size(), 64u);
  EXPECT_EQ(list.rows.back()[0], U("X0063"));
  const QStringList x1 = RowOf(list, "X0001");
  ASSERT_EQ(x1.size(), 18);
  EXPECT_EQ(x1[1], U("."));           // used only through its bits
  // The bit titles run from F in column 2 to 0 in column 17, so bit n is in column 17 - n. X00013
  // is word 1, bit 3, which gives column 14, the one skipped in the loop below.
  EXPECT_EQ(x1[17 - 3], U("I..."));   // read by LOAD
  for (int c = 2; c < 18; ++c) {
    if (c != 14) {
      EXPECT_EQ(x1[c], U("....")) << c;
    }
  }
  EXPECT_EQ(RowOf(list, "X0000")[17], U("...."));
}

TEST_F(ViewProgram, OutputAndSetMarksOfY) {
  const UsedDeviceList list = Show("Y");
  EXPECT_EQ(RowOf(list, "Y0000")[17], U(".O.."));
  EXPECT_EQ(RowOf(list, "Y0001")[17 - 3], U("I.S."));
  EXPECT_EQ(RowOf(list, "Y0001")[1], U("."));
  EXPECT_EQ(RowOf(list, "Y0000")[16], U("...."));
}

TEST_F(ViewProgram, LayoutBPutsTheRowsFirstAddressRightmost) {
  const UsedDeviceList list = Show("D");
  ASSERT_EQ(list.columns.size(), 11u);
  EXPECT_EQ(list.columns[1].title, U("9"));
  EXPECT_EQ(list.columns[10].title, U("0"));
  EXPECT_EQ(list.columns[1].width, 70);
  const QStringList row = RowOf(list, "D0010");
  ASSERT_EQ(row.size(), 11);
  // D0012 is column 10 - 2 = 8, D0013 column 7.
  for (int c = 1; c <= 10; ++c) {
    EXPECT_EQ(row[c], (c == 8 || c == 7) ? U("Use") : U(".")) << c;
  }
  EXPECT_EQ(list.rows.size(), 1000u);  // D0000 to D9999, ten a row
}

TEST_F(ViewProgram, LayoutCShowsTimerContactsUnderTheirOwnNumber) {
  const UsedDeviceList list = Show("T");
  const QStringList t10 = RowOf(list, "T010");
  ASSERT_EQ(t10.size(), 11);
  EXPECT_EQ(t10[10 - 6], U("./I..."));  // T016
  EXPECT_EQ(t10[10], U("."));           // T010 is not used
}

TEST_F(ViewProgram, LayoutDShowsStepMarksByEntry) {
  const UsedDeviceList list = Show("S");
  // Row S010.10 shows entries 10 (column 10) to 19 (column 1).
  const QStringList row = RowOf(list, "S010.10");
  ASSERT_EQ(row.size(), 11);
  EXPECT_EQ(row[10], U(".O.."));
  for (int c = 1; c < 10; ++c) EXPECT_EQ(row[c], U("....")) << c;
  EXPECT_EQ(RowOf(list, "S010.00")[10], U("...."));
  // S005.05 is entry 5 of the row that starts at S005.00, hence column 10 - 5 = 5.
  EXPECT_EQ(RowOf(list, "S005.00")[10 - 5], U(".O.."));
  // Ten rows a step word: S000.00 to S127.90.
  EXPECT_EQ(list.rows.size(), 1280u);
  EXPECT_EQ(list.rows.back()[0], U("S127.90"));
}

TEST_F(ViewProgram, UnknownSymbolOrHiddenLayoutLeavesTheList) {
  UsedDeviceList list = Show("X");
  const size_t rows = list.rows.size();
  // Show is handed a list that already holds X. A return of 0 promises that its rows are as they
  // were, so a caller can keep showing the old table.
  EXPECT_EQ(usage.Show(U("Q"), p.map(), p.nm, list), 0);
  EXPECT_EQ(list.rows.size(), rows);
  CVRKUsedDeviceViewInfo hidden;
  hidden.name = U("Y");
  // The name matches here, so it is the -1 and not a missing record that makes Show return 0.
  hidden.secondNumber = -1;
  kv::UsedDeviceUsage other(std::vector<const CVRKUsedDeviceViewInfo*>{&hidden});
  EXPECT_EQ(other.Show(U("Y"), p.map(), p.nm, list), 0);
  EXPECT_EQ(list.rows.size(), rows);
  EXPECT_EQ(list.rows[0][0], U("X0000"));
}

TEST_F(ViewProgram, ShowingAgainCountsFromScratch) {
  Show("X");
  // The same counter object serves both calls; the uses of the first must not be left over in the
  // second.
  const UsedDeviceList again = Show("X");
  EXPECT_EQ(RowOf(again, "X0001")[14], U("I..."));
}

TEST(UsedDeviceCounting, MarksByInstruction) {
  CVRKUsedDeviceViewInfo x;
  x.name = U("X");
  x.firstCode = 0x10;
  x.secondCode = 0x80;
  kv::UsedDeviceUsage usage(std::vector<const CVRKUsedDeviceViewInfo*>{&x});
  struct Case {
    int commandId;
    bool output;
    const char* marks;
  };
  const Case cases[] = {{0x01, false, "I..."}, {0x05, true, ".O.."}, {0x43, true, "..S."}, {0x44, true, "...R"},
                        {0x43, false, "I..."}, {51, true, ".O.."}, {52, true, ".O.."}};
  for (const Case& c : cases) {
    usage.Clear();
    kv::UsedDeviceUse use;
    use.code = 0x10;
    use.word = 2;
    use.bit = 5;
    use.bitDevice = true;
    use.commandId = c.commandId;
    use.output = c.output;
    usage.Count(use);
    // At gives null for a slot that nothing was counted in, so this must hold before the pointer
    // is used.
    ASSERT_NE(usage.At(0, 2), nullptr);
    EXPECT_EQ(usage.At(0, 2)->Marks(5), U(c.marks)) << c.commandId;
    EXPECT_EQ(usage.At(0, 2)->wordUsed, 0);
  }
  // Codes without a record, codes outside 0-255 and indexes outside the
  // slots count nothing.
  usage.Clear();
  // 0x80 is the second code of the record, so the last two pairs are turned away for their index
  // and the first three for their code.
  for (auto [code, word] : {std::pair{0x11, 1}, {-1, 1}, {300, 1}, {0x80, 32768}, {0x80, -1}}) {
    kv::UsedDeviceUse use;
    use.code = code;
    use.word = word;
    usage.Count(use);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(usage.At(0, i), nullptr);
  EXPECT_EQ(usage.At(0, 32768), nullptr);
}

TEST(UsedDeviceCounting, MoreThan32RecordsAreIgnored) {
  // The vector gets its full size at once because the pointers taken below would dangle if it grew
  // later.
  std::vector<CVRKUsedDeviceViewInfo> records(34);
  std::vector<const CVRKUsedDeviceViewInfo*> pointers;
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].name = QString::number(i);
    records[i].secondCode = static_cast<int>(i);
    pointers.push_back(&records[i]);
  }
  kv::UsedDeviceUsage usage(pointers);
  EXPECT_EQ(usage.RecordCount(), 32);
  // Records 0 to 31 are kept, so the one named 33 can't be found.
  EXPECT_EQ(usage.FindRecord(U("33")), -1);
}

TEST(UsedDevicePages, FortyRowsAPage) {
  // The page count is the rows divided by 40 and rounded up: 40 rows fill one page, 41 need a
  // second, and no rows give no page.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {40, 1}, {41, 2}, {64, 2}, {81, 3}};
  for (auto [rows, pages] : cases) EXPECT_EQ(kv::UsedDeviceUsage::PageCount(rows), pages) << rows;
}

}  // namespace
