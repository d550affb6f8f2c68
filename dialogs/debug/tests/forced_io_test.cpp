// The rules of the present-value and forced-I/O dialogs, without widgets:
// value texts, the forced-I/O text, the list and its buttons, mode letters.

#include <memory>

#include "comm/VRKCommData.h"
#include "comm/VRKOnline.h"
#include "comm/payload.h"
#include "dialogs/debug/core/ForcedIO.h"
#include "dialogs/debug/core/VRKDebugMessages.h"
#include "dialogs/debug/tests/debug_fixture.h"

namespace {

using namespace kv::debug;
using kv::comm::testing::RecordingCommManager;

// Plain digits are read as decimal, while a letter A to F or a leading H makes the text hex: "100"
// is 100, but "H64" is also 100 and "1A" is 26. The range is -32768 to 65535, with negatives
// stored as 16-bit two's complement. Empty text counts as 0, but a lone "H" or "-" is refused, and
// so are digits of other scripts.
TEST(ValueTextTest, AcceptsDecimalAndHexWordsOnly) {
  const struct {
    const char* text;
    bool ok;
    quint32 value;
  } cases[] = {
      {"100", true, 100},      {"H64", true, 100},     {"h64", true, 100},       {"1A", true, 26},
      {"-5", true, 0xFFFB},    {"", true, 0},          {"65535", true, 65535},   {"-32768", true, 0x8000},
      {"+7", true, 7},         {"HFFFF", true, 0xFFFF}, {"FFFF", true, 0xFFFF},
      {"70000", false, 0},     {"12G", false, 0},      {"H", false, 0},          {"H12345", false, 0},
      {"-32769", false, 0},    {"65536", false, 0},    {"-", false, 0},          {"1 2", false, 0},
      {"99999999999999999999", false, 0},              {"-H5", false, 0},        {"\u0661", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects 12345, so an accepted text that left the value unwritten would fail the
    // comparison.
    quint32 value = 12345;
    EXPECT_EQ(ReadValueText(QString::fromUtf8(c.text), &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Checks the forced-I/O text from both ends: ForcedIOText writes it, and the communication classes
// read it back into entries.
class ForcedTextTest : public debug_test::ShippedMap {
 protected:
  // What the communication stand-in makes of the text: the entries it sends.
  std::vector<kv::comm::payload::EffectIO> parsedBack(CVRKDeviceContainer& map, const QString& text) {
    RecordingCommManager comm{1, nullptr, &map};
    // The returned chain belongs to the caller, so the unique_ptr frees it on every way out.
    std::unique_ptr<CVRKMakeCommEx> chain(comm.GetClassOnline()->SetEffectIO(nullptr, nullptr, text, 1064));
    std::vector<kv::comm::payload::EffectIO> items;
    const CVRKCommData* item = chain ? chain->GetCommData(0) : nullptr;
    // ASSERT macros cannot be used in a function that returns a value, so a refusal is recorded by
    // hand and gives an empty list. The size check in the test then stops it.
    if (item == nullptr || item->isBadArgument()) {
      ADD_FAILURE() << "refused: " << text.toStdString();
      return items;
    }
    EXPECT_TRUE(kv::comm::payload::readEffectIO(item->payload(), items));
    return items;
  }
};

// The text is a two-digit entry count, then a two-digit device code, the address and one state
// digit for each entry. X00183 is word 18, bit 3, which is 12 and 3 in hex, so "0110001231" reads
// 01, 10, 00123, 1. No entries give "00".
TEST_F(ForcedTextTest, TextsAreParsedBackToTheSameEntries) {
  // For this series and type the address takes nine digits instead of five: eight for the word and
  // one for the bit.
  kv::testing::ShippedDeviceMap wide{0x8A, 0x41};
  ASSERT_TRUE(wide.Loaded());
  const struct {
    CVRKDeviceContainer* map;
    std::vector<std::pair<const char*, int>> entries;
    const char* text;
  } cases[] = {
      {&devices.map, {{"X00183", 1}}, "0110001231"},
      {&devices.map, {{"X00000", 1}, {"X00001", 0}}, "021000000110000010"},
      {&devices.map, {}, "00"},
      {&devices.map, {{"Y00000", 2}}, "0114000002"},
      {&wide.map, {{"X00183", 1}}, "01" "10" "00000012" "3" "1"},
  };
  for (const auto& c : cases) {
    std::vector<ForcedEntry> entries;
    for (const auto& [name, state] : c.entries) {
      CVRKDeviceEntity* d = c.map->GetDeviceEntity(QString::fromLatin1(name), 1);
      ASSERT_NE(d, nullptr) << name;
      entries.push_back({d, state});
    }
    const QString text = ForcedIOText(entries);
    EXPECT_EQ(text, QString::fromLatin1(c.text));
    // Parsed with the map that produced the text, because the address width depends on it.
    const auto back = parsedBack(*c.map, text);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(back.size(), entries.size()) << c.text;
    for (std::size_t i = 0; i < back.size(); ++i) {
      EXPECT_EQ(back[i].code, entries[i].device->GetCode());
      EXPECT_EQ(back[i].address, static_cast<quint32>(entries[i].device->GetAddr()));
      EXPECT_EQ(back[i].state, entries[i].state);
    }
  }
}

using debug_test::deviceNames;

// Message 0 means that the pick succeeded; any other message comes with an empty choice. The list
// holds at most 63 rows: 58 listed plus 5 is accepted, 59 plus 5 is refused. Consecutive devices
// are taken from the named one on, and spaces before the name are ignored.
TEST_F(ForcedTextTest, DevicePickChecksNameKindAndCount) {
  const struct {
    const char* name;
    const char* count;
    int listed;
    int message;
    QStringList chosen;
  } cases[] = {
      {"X0000", "5", 58, 0, {"X00000", "X00001", "X00002", "X00003", "X00004"}},
      {"X0000", "5", 59, VRKDebugMessages::kForceCount, {}},
      {"X0000", "5", 60, VRKDebugMessages::kForceCount, {}},
      {"X0000", "0", 0, VRKDebugMessages::kForceCount, {}},
      {"X0000", "", 0, VRKDebugMessages::kForceCount, {}},
      {"X0000", "x", 0, VRKDebugMessages::kForceCount, {}},
      {"X0000", "1", 62, 0, {"X00000"}},
      {"  Y0001", "2", 0, 0, {"Y00001", "Y00002"}},
      {"D0010", "1", 0, VRKDebugMessages::kNotForceable, {}},
      {"Q1", "1", 0, VRKDebugMessages::kForceUnknownDevice, {}},
      {"", "1", 0, VRKDebugMessages::kForceUnknownDevice, {}},
  };
  for (const auto& c : cases) {
    const ForcedDevicePick pick =
        PickForcedDevices(&devices.map, QString::fromLatin1(c.name), QString::fromLatin1(c.count), c.listed);
    EXPECT_EQ(pick.message, c.message) << c.name << " " << c.count << " " << c.listed;
    EXPECT_EQ(deviceNames(pick.chosen), c.chosen) << c.name;
  }
}

// Registration ends at 63 rows, the same limit as in the pick. Remove and the state buttons need
// at least one selected row, change needs exactly one, and remove-all only needs a row to exist.
TEST(ForcedButtonsTest, FollowRowsAndSelection) {
  const struct {
    int rows, selected;
    ForcedButtons expected;  // registration, remove, removeAll, change, states
  } cases[] = {
      {0, 0, {true, false, false, false, false}},
      {3, 0, {true, false, true, false, false}},
      {3, 1, {true, true, true, true, true}},
      {3, 2, {true, true, true, false, true}},
      {63, 1, {false, true, true, true, true}},
      {62, 0, {true, false, true, false, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ForcedButtonRule(c.rows, c.selected), c.expected) << c.rows << "/" << c.selected;
  }
}

class ForcedListTest : public debug_test::ShippedMap {
 protected:
  // Gives each row as "name=state". A row without a state ends at the equals sign, as in
  // "X00001=".
  QStringList describe() const {
    QStringList out;
    for (const ForcedIOList::Row& r : list.rows()) out << r.name + QLatin1Char('=') + r.state;
    return out;
  }
  ForcedIOList list{&devices.map};
};

// Rows are counted from 0. The states used here are 0 for Off, 1 for On and 2 for Free; a newly
// registered row has none.
TEST_F(ForcedListTest, RegisterRenameRemoveAndStates) {
  EXPECT_EQ(list.registerDevices({bit("X0000"), bit("X0001")}), 2);
  EXPECT_EQ(list.registerDevices({bit("X0001"), bit("Y0000")}), 1);  // X00001 is listed already
  list.setState({0}, 1);
  EXPECT_EQ(describe(), (QStringList{"X00000=On", "X00001=", "Y00000="}));

  // Taking the name of another row is refused and leaves the list as it was. A rename that
  // succeeds keeps the state of the row.
  EXPECT_EQ(list.rename(0, QStringLiteral("Y00000")), VRKDebugMessages::kAlreadyForced);
  EXPECT_EQ(list.rename(0, QStringLiteral("X00005")), 0);
  EXPECT_EQ(describe(), (QStringList{"X00005=On", "X00001=", "Y00000="}));

  list.setAllStates(2);
  list.setState({1, 2}, 0);
  EXPECT_EQ(describe(), (QStringList{"X00005=Free", "X00001=Off", "Y00000=Off"}));
  // Both indexes mean rows as they stood before the call, so removing 2 and 0 leaves the former
  // row 1.
  list.remove({2, 0});
  EXPECT_EQ(describe(), (QStringList{"X00001=Off"}));
}

TEST_F(ForcedListTest, TextNeedsAStateAndAForceableDeviceOnEveryRow) {
  list.registerDevices({bit("X0000"), bit("X0001"), bit("Y0000")});
  list.setState({0, 2}, 1);
  // Neither start value is a possible result, so the checks show that a failed build clears the
  // text and sets the row index.
  QString text = QStringLiteral("unchanged");
  int bad = -2;
  EXPECT_FALSE(list.buildText(&text, &bad));  // X00001 has no state: it never takes X00000's
  EXPECT_EQ(bad, 1);
  EXPECT_TRUE(text.isEmpty());

  list.setState({1}, 0);
  ASSERT_TRUE(list.buildText(&text, &bad));
  EXPECT_EQ(text, "03" "10" "00000" "1" "10" "00001" "0" "14" "00000" "1");
  // -1 means that no row is at fault.
  EXPECT_EQ(bad, -1);

  // A name that is no bit device any more (changed to an unforceable one).
  list.rename(2, QStringLiteral("D0010"));
  // The list takes the new name without complaint, and only building the text rejects it. Row 2
  // still has its state, so the device is the reason.
  EXPECT_FALSE(list.buildText(&text, &bad));
  EXPECT_EQ(bad, 2);

  list.clear();
  ASSERT_TRUE(list.buildText(&text, &bad));
  // An empty list is no error: its text is a count of zero.
  EXPECT_EQ(text, "00");
}

// Code 0x77 matches no device of the map. The table therefore covers an unknown entry, one that is
// already listed in the second half, and state 3, shown as Release.
TEST_F(ForcedListTest, ControllerTableGoesInAtItsPlacesAndSkipsUnknownAndListedDevices) {
  CVRKDeviceEntity* y = bit("Y0000");
  CVRKDeviceEntity* x = bit("X0001");
  CVRKDeviceEntity* listed = bit("X0009");
  const std::vector<ForcedIOList::ReadEntry> table{{y->GetCode(), y->GetAddr(), 0},
                                                   {0x77, 5, 1},
                                                   {listed->GetCode(), listed->GetAddr(), 1},
                                                   {x->GetCode(), x->GetAddr(), 3}};
  // Into an empty list (opening, Refresh): the table as read.
  list.insertRead(table);
  // The skipped entry leaves no gap, and an entry whose place lies past the end is appended.
  EXPECT_EQ(describe(), (QStringList{"Y00000=Off", "X00009=On", "X00001=Release"}));

  // Rows registered before the table arrived stay; entry i goes in as row i.
  list.clear();
  list.registerDevices({bit("X0009"), bit("X000A")});
  list.setAllStates(2);
  list.insertRead(table);
  // Entry 0 goes in as row 0 and pushes the two registered rows down. Entry 1 is unknown. Entry 2
  // is already listed, so its row keeps Free instead of taking On from the table. Entry 3 lands in
  // row 3, at the end.
  EXPECT_EQ(describe(), (QStringList{"Y00000=Off", "X00009=Free", "X0000A=Free", "X00001=Release"}));

  // An empty table leaves the registered rows as they are.
  list.insertRead({});
  EXPECT_EQ(list.rowCount(), 4);
}

// A mode outside 31 to 34 gives an empty letter, and an empty or unknown letter gives no radio
// button.
TEST(ModeLetterTest, ReadModesAndRadios) {
  const struct {
    int read;
    const char* letter;
    const char* radio;
  } cases[] = {{31, "R", "19058"}, {32, "S", "19062"}, {33, "P", "19060"}, {34, "D", "19061"},
               {35, "", nullptr},  {0, "", nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(ModeLetterFromRead(c.read), QString::fromLatin1(c.letter)) << c.read;
    const char* radio = ModeRadioId(ModeLetterFromRead(c.read));
    // EXPECT_STREQ takes two null pointers as equal, which covers the modes without a radio
    // button.
    EXPECT_STREQ(radio, c.radio) << c.read;
  }
  EXPECT_EQ(ModeRadioId(QStringLiteral("X")), nullptr);
}

}  // namespace
