// The monitoring window's rows, registration check, list operations and
// number formats, without widgets, on a project of the shipped 8241.

#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

#include "main/views/monitoring_rows.h"
#include "main/views/testing/monitoring_fixture.h"

namespace {

using montest::MonitoringProject;

// A null device is printed as "<null>", so a failed lookup shows up as a readable difference in
// the compared lists instead of a crash.
QStringList Names(const std::vector<CVRKDeviceEntity*>& devices) {
  QStringList names;
  for (const CVRKDeviceEntity* d : devices) names << (d != nullptr ? d->GetName() : QStringLiteral("<null>"));
  return names;
}

// Reads the cells through Text, so the tests compare what a user would see in row order, not the
// entries behind the rows.
QStringList Column(const kv::MonitorRows& rows, int column) {
  QStringList texts;
  for (int i = 0; i < rows.Count(); ++i) texts << rows.Text(i, column);
  return texts;
}

// The list's entries, in order.
std::vector<CObject*> ListEntries(const CVRKDataArray& list) { return {list.begin(), list.end()}; }
// The entries are widened to CObject pointers so that the result compares directly with
// ListEntries, by identity and order.
std::vector<CObject*> RowEntries(const kv::MonitorRows& rows) {
  std::vector<CObject*> entries;
  for (int i = 0; i < rows.Count(); ++i) entries.push_back(rows.Entry(i));
  return entries;
}

// The project fixture owns the list and the device map, while the rows belong to the test. The
// context only points to both, so a change made through it can be checked on the rows and on the
// saved list separately.
class MonitorRowsTest : public ::testing::Test {
 protected:
  // The ASSERTs stop the test body from running when the shipped map did not load or build. The
  // context's connection flag and number format keep their initial values, which the tests below
  // see as not connected and hexadecimal.
  void SetUp() override {
    ASSERT_TRUE(f.loaded);
    ASSERT_EQ(f.built, 1);
    context.rows = &rows;
    context.list = &f.list();
  }
  // Checks the input and registers what it gives; the check's result.
  kv::MonitorDeviceInput Register(const char* input, int section = 1, bool edit = false) {
    kv::MonitorDeviceInput result = kv::CheckMonitorDeviceInput(f.map(), QString::fromLatin1(input), section);
    // A refused input leaves rows and list untouched. An accepted one may still carry no devices,
    // as the range UW00001-UW00002 shows further down.
    if (result.accepted == 1) {
      kv::RegisterMonitorDevices(context, result.devices, section, edit, [this] { ++limitCalls; });
    }
    return result;
  }
  // Both flags stay set from an earlier registration. A test that wants to prove that a later
  // operation sets them has to clear them first, as the delete test does.
  void ExpectListInRowOrder() {
    EXPECT_EQ(ListEntries(f.list()), RowEntries(rows));
    EXPECT_EQ(f.list().IsModified(), 1);
    EXPECT_EQ(f.list().IsOnlineMonitorRegist(), 1);
  }

  MonitoringProject f;
  kv::MonitorRows rows;
  kv::MonitorListContext context;
  // Counts how often a registration reported the row limit. It adds up over the whole test, so
  // later checks expect the running total.
  int limitCalls = 0;
};

TEST(MonitorColumns, TitlesAndWidths) {
  const std::vector<std::pair<std::string, int>> expected{{"Device", 100},   {"UB/UW", 100},        {"Section", 100},
                                                          {"Variable", 150}, {"Present value", 150}, {"Comment", 300}};
  // The sizes must match before the loop, which indexes the real columns by the expected count.
  ASSERT_EQ(kv::MonitorColumns().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(kv::MonitorColumns()[i].title, expected[i].first);
    EXPECT_EQ(kv::MonitorColumns()[i].width, expected[i].second);
  }
  EXPECT_EQ(kv::MonitorSectionText(0), "Bit");
  EXPECT_EQ(kv::MonitorSectionText(1), "Word");
  EXPECT_EQ(kv::MonitorSectionText(2), "DoubleWord");
  // A section outside 0 to 2 gives an empty text.
  EXPECT_EQ(kv::MonitorSectionText(3), "");
}

// A format is one int: 16 is hexadecimal, 10 unsigned decimal and -10 signed decimal. The decimal
// mark therefore goes together with either the signed or the unsigned mark, and hexadecimal stands
// alone.
TEST(MonitorFormats, CheckMarksFollowTheFormat) {
  namespace c = kv::monitor_cmd;
  struct Case {
    int command;  // the format command given (0: none, the format at creation)
    bool decimal, hex, sign, unsign;
  };
  // The plain decimal command expects the same marks as the unsigned one, since decimal without a
  // sign choice means unsigned.
  for (const Case& k : {Case{0, false, true, false, false}, Case{c::kSignedView, true, false, true, false},
                        Case{c::kUnsignedView, true, false, false, true}, Case{c::kDecimalView, true, false, false, true},
                        Case{c::kHexadecimalView, false, true, false, false}}) {
    const int format = k.command == 0 ? 16 : kv::MonitorFormatOf(k.command);
    SCOPED_TRACE(k.command);
    EXPECT_EQ(kv::MonitorFormatChecked(c::kDecimalView, format), k.decimal);
    EXPECT_EQ(kv::MonitorFormatChecked(c::kHexadecimalView, format), k.hex);
    EXPECT_EQ(kv::MonitorFormatChecked(c::kSignedView, format), k.sign);
    EXPECT_EQ(kv::MonitorFormatChecked(c::kUnsignedView, format), k.unsign);
  }
  // A command that chooses no format gives 0, which is none of the format values.
  EXPECT_EQ(kv::MonitorFormatOf(c::kChangePresentValue), 0);
}

TEST_F(MonitorRowsTest, RegistrationInputGivesRowsOrItsMessage) {
  CVRKDeviceEntity* d10 = f.Device("D0010");
  ASSERT_NE(d10, nullptr);
  ASSERT_NE(d10->GetLinkDeviceEntity(), nullptr);
  const QString alias = d10->GetLinkDeviceEntity()->GetName();
  // The cases below keep bare char pointers, so this byte array has to live as long as they do. A
  // temporary would leave the alias case dangling.
  const QByteArray aliasText = alias.toLatin1();
  struct Case {
    const char* input;
    int section;
    int accepted;
    const char* message;
    QStringList devices;  // registered, in order
  };
  // Acceptance and message are checked separately, because a range without real devices is
  // accepted with a message and an empty device list. Ranges keep the typed direction, and a
  // double word range still steps by one device: D0003-D0005 in section 2 gives three devices.
  const std::vector<Case> cases{
      {"D0010", 1, 1, "", {"D0010"}},
      {aliasText.constData(), 1, 1, "", {"D0010"}},
      {"D0010-D0005", 1, 1, "", {"D0010", "D0009", "D0008", "D0007", "D0006", "D0005"}},
      {"D0003-D0005", 2, 1, "", {"D0003", "D0004", "D0005"}},
      {"D0001-M0005", 1, 0, "The last devices within the range are different from each other.", {}},
      {"-D0001", 1, 0, "The device was not correctly input.", {}},
      {"Q1-D5", 1, 0, "The start device within the range has not been input correctly.", {}},
      {"D1-Q5", 1, 0, "The last device within the range has not been input correctly.", {}},
      {"D0001", 0, 0, "The device was not correctly input.", {}},  // D has no bits
      {"", 1, 0, "The device was not correctly input.", {}},
      // A UW device outside every range stands for no real device.
      {"UW00001", 1, 0, "This device is not the actual data to be monitored.", {}},
      {"UW00001-UW00002", 1, 1, "This device is not the actual data to be monitored.", {}},
      {"UW40001-UW40003", 1, 1, "", {"D0001", "D0002", "D0003"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.input);
    // Calls the check directly and not through Register, so no case leaves rows behind for the
    // next one.
    const kv::MonitorDeviceInput result = kv::CheckMonitorDeviceInput(f.map(), QString::fromLatin1(k.input), k.section);
    EXPECT_EQ(result.accepted, k.accepted);
    EXPECT_EQ(result.message, QString::fromLatin1(k.message));
    EXPECT_EQ(Names(result.devices), k.devices);
  }
}

TEST_F(MonitorRowsTest, AWordDeviceGetsItsAliasSectionVariableAndComment) {
  // The name and comment are set before registering, because the row takes its texts when it is
  // written.
  f.Name("D0010", "FLOW", "pump flow");
  Register("D0010");
  ASSERT_EQ(rows.Count(), 1);
  const CVRKDeviceEntity* d10 = f.Device("D0010");
  EXPECT_EQ(rows.Text(0, kv::kMonDevice), "D0010");
  EXPECT_EQ(rows.Text(0, kv::kMonLink), d10->GetLinkDeviceEntity()->GetName());
  EXPECT_EQ(rows.Text(0, kv::kMonSection), "Word");
  EXPECT_EQ(rows.Text(0, kv::kMonVariable), "FLOW");
  // The context is not connected here, so registration leaves the value cell empty.
  EXPECT_EQ(rows.Text(0, kv::kMonPresentValue), "");
  EXPECT_EQ(rows.Text(0, kv::kMonComment), "pump flow");
  const auto* entry = rows.Entry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->firstDevice, d10);
  EXPECT_EQ(entry->secondDevice, d10->GetLinkDeviceEntity());
  // The entry keeps the section number as its option; 1 is what the section cell shows as "Word".
  EXPECT_EQ(entry->option, 1);
  EXPECT_TRUE(rows.IsSelected(0));
  EXPECT_EQ(rows.Current(), 0);
  ExpectListInRowOrder();
}

TEST_F(MonitorRowsTest, ADeviceWithoutAliasHasAnEmptyAliasCell) {
  // Every real device of the 8241 has an alias; this one loses its own, as
  // on a controller type without UW/UB ranges.
  CVRKDeviceEntity* device = f.Device("D0500");
  ASSERT_NE(device, nullptr);
  // Changes the map of this test's own project, so the other tests still find the alias.
  device->SetLinkDeviceEntity(nullptr);
  // The device is handed over directly, past the input check. The empty callback is enough because
  // one row stays far below the limit.
  kv::RegisterMonitorDevices(context, {device}, 1, false, {});
  ASSERT_EQ(rows.Count(), 1);
  EXPECT_EQ(rows.Text(0, kv::kMonDevice), "D0500");
  EXPECT_EQ(rows.Text(0, kv::kMonLink), "");
  EXPECT_EQ(rows.Entry(0)->secondDevice, nullptr);
  // Registration, rebuild and rewrite are tried in turn, since each fills the alias cell and must
  // cope with an entry whose second device is null.
  kv::RebuildMonitorRows(context);
  EXPECT_EQ(rows.Text(0, kv::kMonLink), "");
  context.connected = true;
  kv::RewriteMonitorRows(context);
  EXPECT_EQ(rows.Text(0, kv::kMonLink), "");
}

TEST_F(MonitorRowsTest, ARangeRegistersDownwardAndShowsSorted) {
  // This row is registered first but must end up last, which shows that new rows are sorted in
  // among the old ones and not appended.
  Register("D0020");
  const kv::MonitorDeviceInput result = Register("D0010-D0005");
  EXPECT_EQ(Names(result.devices), QStringList({"D0010", "D0009", "D0008", "D0007", "D0006", "D0005"}));
  EXPECT_EQ(Column(rows, kv::kMonDevice),
            QStringList({"D0005", "D0006", "D0007", "D0008", "D0009", "D0010", "D0020"}));
  ExpectListInRowOrder();
  // Sorting has to move the entry along with the texts; otherwise a row would show one device and
  // act on another.
  for (int i = 0; i < rows.Count(); ++i) EXPECT_EQ(rows.Entry(i)->firstDevice->GetName(), rows.Text(i, 0));
  EXPECT_EQ(limitCalls, 0);
}

TEST_F(MonitorRowsTest, SixtyRowsAtMost) {
  // 58 rows, then a range of five fills the list to 60 and tells once.
  Register("D0100-D0157");
  ASSERT_EQ(rows.Count(), 58);
  // Only two places are left, so D0000 and D0001 get in and the other three are dropped. The limit
  // is told once for the whole range, not once per dropped device.
  Register("D0000-D0004");
  EXPECT_EQ(rows.Count(), 60);
  EXPECT_EQ(limitCalls, 1);
  EXPECT_EQ(Column(rows, 0).mid(0, 2), QStringList({"D0000", "D0001"}));
  ExpectListInRowOrder();
  // A full list takes nothing more.
  Register("D0200");
  EXPECT_EQ(rows.Count(), 60);
  // The second call comes from D0200 alone, as the counter still holds the one from before.
  EXPECT_EQ(limitCalls, 2);
  EXPECT_EQ(f.list().GetSize(), 60);
}

TEST_F(MonitorRowsTest, EditKeepsTheEntryAndMovesTheRowToItsPlace) {
  Register("D0001-D0003");
  // Edit mode revises the selected row, so the selection left by the registration is narrowed to
  // D0001 first.
  rows.SelectOnly(0);  // D0001
  CVRKMonitorDeviceEntity* entry = rows.Entry(0);
  // A range in edit mode: the first device revises the row, the rest are added.
  Register("D0009-D0008", 2, true);
  EXPECT_EQ(Column(rows, 0), QStringList({"D0002", "D0003", "D0008", "D0009"}));
  // The entry is followed by its pointer because sorting moves its row from index 0 to 3.
  const int row = rows.RowOf(entry);
  ASSERT_EQ(row, 3);
  EXPECT_EQ(entry->firstDevice, f.Device("D0009"));
  EXPECT_EQ(entry->option, 2);
  EXPECT_EQ(rows.Text(row, kv::kMonSection), "DoubleWord");
  ExpectListInRowOrder();
  EXPECT_EQ(f.list().GetSize(), 4);

  // Edit mode without a selection does nothing.
  rows.SelectOnly(-1);
  // The flag is still set from the registrations above. Clearing it lets the last check show that
  // the refused edit did not mark the list again.
  f.list().SetOnlineMonitorRegist(0);
  EXPECT_EQ(kv::RegisterMonitorDevices(context, {f.Device("D0050")}, 1, true, {}), 0);
  EXPECT_EQ(rows.Count(), 4);
  EXPECT_EQ(f.list().IsOnlineMonitorRegist(), 0);
}

TEST_F(MonitorRowsTest, DeleteRemovesRowsAndEntriesAndSelectsTheNextRow) {
  Register("D0001-D0005");
  // Deleting the last two selects the new last row.
  rows.SelectOnly(3);
  rows.SetSelected(4, true);
  // Registration set both flags, so they are cleared to make ExpectListInRowOrder prove that the
  // deletion sets them itself.
  f.list().SetModified(0);
  f.list().SetOnlineMonitorRegist(0);
  EXPECT_EQ(kv::DeleteSelectedMonitorRows(context), 2);  // the entries go (the sanitizer watches)
  EXPECT_EQ(Column(rows, 0), QStringList({"D0001", "D0002", "D0003"}));
  ExpectListInRowOrder();
  // Rows 3 and 4 are gone and index 3 no longer exists, so the selection falls back to the last
  // row, 2.
  EXPECT_EQ(rows.SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(rows.Current(), 2);

  // A row in the middle: the row now at its index is selected.
  rows.SelectOnly(1);
  kv::DeleteSelectedMonitorRows(context);
  EXPECT_EQ(Column(rows, 0), QStringList({"D0001", "D0003"}));
  EXPECT_EQ(rows.SelectedRows(), std::vector<int>{1});

  // Nothing selected: nothing happens.
  rows.SelectOnly(-1);
  EXPECT_EQ(kv::DeleteSelectedMonitorRows(context), 0);
  EXPECT_EQ(rows.Count(), 2);

  // All rows: nothing is left selected.
  rows.SetSelected(0, true);
  rows.SetSelected(1, true);
  kv::DeleteSelectedMonitorRows(context);
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_TRUE(rows.SelectedRows().empty());
  EXPECT_EQ(rows.Current(), -1);
  EXPECT_EQ(f.list().GetSize(), 0);
}

TEST_F(MonitorRowsTest, ValuesStandBesideTheirOwnDevicesWhateverTheListOrder) {
  // A list saved in another order than the rows.
  f.AddEntry("D0020");
  f.AddEntry("D0010");
  f.AddEntry("M00003", 0);
  kv::RebuildMonitorRows(context);
  ASSERT_EQ(Column(rows, 0), QStringList({"D0010", "D0020", "M00003"}));
  f.Device("D0020")->SetCurrValue(0x20);
  f.Device("D0010")->SetCurrValue(0x10);
  f.Device("M00003", 1)->SetCurrValue(1);
  rows.ResetCellWrites();
  // Values are found through the row's entry. Going by list position would put H0020 beside D0010.
  // The result counts the changed cells, and this call writes even though the context is not
  // connected.
  EXPECT_EQ(kv::WriteMonitorValues(context), 3);
  EXPECT_EQ(Column(rows, kv::kMonPresentValue), QStringList({"H0010", "H0020", "ON"}));
  // The same values again write no cell.
  rows.ResetCellWrites();
  EXPECT_EQ(kv::WriteMonitorValues(context), 0);
  EXPECT_EQ(rows.CellWrites(), 0);
  // A new value and another format rewrite what changed.
  f.Device("D0020")->SetCurrValue(0xFFFF);
  context.numberFormat = -10;
  // The value and the format of D0020 both changed, yet its cell counts once. D0010 turns from
  // H0010 to 16, and the bit stays ON in either format, which makes two writes.
  EXPECT_EQ(kv::WriteMonitorValues(context), 2);
  EXPECT_EQ(Column(rows, kv::kMonPresentValue), QStringList({"16", "-1", "ON"}));

  // Rewrites go to the entry's row as well, values only when connected.
  kv::RebuildMonitorRows(context);
  // The rebuild has emptied the value cells, and without a connection the rewrite leaves them
  // empty.
  kv::RewriteMonitorRows(context);
  EXPECT_EQ(Column(rows, kv::kMonPresentValue), QStringList({"", "", ""}));
  context.connected = true;
  context.numberFormat = 10;
  kv::RewriteMonitorRows(context);
  EXPECT_EQ(Column(rows, kv::kMonPresentValue), QStringList({"16", "65535", "ON"}));
  EXPECT_EQ(Column(rows, kv::kMonSection), QStringList({"Word", "Word", "Bit"}));
}

TEST_F(MonitorRowsTest, RegistrationWritesValuesOnlyWhenConnected) {
  f.Device("D0001")->SetCurrValue(5);
  Register("D0001");
  EXPECT_EQ(rows.Text(0, kv::kMonPresentValue), "");
  context.connected = true;
  Register("D0002");
  // The second registration also fills the row of D0001, which was registered before the
  // connection, while D0002 still has the value 0.
  EXPECT_EQ(Column(rows, kv::kMonPresentValue), QStringList({"H0005", "H0000"}));
}

TEST_F(MonitorRowsTest, SelectedDeviceIsTheFirstSelectedRows) {
  EXPECT_EQ(kv::SelectedMonitorDevice(rows), nullptr);
  Register("D0001-D0003");
  // Registration selects its new rows, so the selection must be cleared to test rows without one.
  rows.SelectOnly(-1);
  EXPECT_EQ(kv::SelectedMonitorDevice(rows), nullptr);
  rows.SetSelected(2, true);
  rows.SetSelected(1, true);
  // Row 2 was selected before row 1, but the topmost selected row counts, not the one selected
  // first.
  EXPECT_EQ(kv::SelectedMonitorDevice(rows), f.Device("D0002"));
}

}  // namespace
