// The page logic of the system-device monitor on a recording grid.

#include <QStringList>

#include <functional>

#include <vector>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "main/views/system_device_page.h"
#include "main/views/testing/recording_grid.h"
#include "main/views/tests/monitor_fixture.h"

namespace {

using kv::SystemDevicePage;
using monitor_test::AddKind;

// One page row: the row header and four values. A null QString compares equal to an empty one, so
// this matches blank cells in either form.
QStringList EmptyRow() { return {QString(), QString(), QString(), QString(), QString()}; }

// Tests add kinds to the map, bind map and list to the page with Start, then write map words and
// read the result from two places: the cell texts in the recording grid and the entities in the
// list. Word n of a kind sits at map word directWord + n, so with the default 1000 the value of D9
// is written to map word 1009.
class PageTest : public ::testing::Test {
 protected:
  // The code argument is 0xA0 plus the number of groups already in the map, so kinds added in turn
  // to one map can be told apart by their codes.
  CVRKDeviceGroup* Kind(const QString& symbol, int lastWord, int directWord = 1000, bool bitsOnly = false) {
    return AddKind(map, symbol, lastWord, directWord, 0xA0 + map.GetGroupCount(), bitsOnly);
  }
  // Map and list are set before the group is selected, so the selection itself can draw and
  // register the first page. Tests rely on the list being filled as soon as Start returns.
  void Start(CVRKDeviceGroup* group) {
    page.SetDeviceContainer(&map);
    page.SetMonitorList(&list);
    page.SelectGroup(group);
  }
  // The word numbers of the registered entities.
  std::vector<int> Registered() const {
    std::vector<int> words;
    for (CObject* o : list) {
      // An entry of another class gives -1. No expected range holds a negative number, so such an
      // entry fails the comparison instead of being skipped.
      const auto* device = dynamic_cast<const CVRKDeviceEntity*>(o);
      words.push_back(device != nullptr ? device->GetWordAddr() : -1);
    }
    return words;
  }
  // Both ends are included: Range(0, 15) is the 16 words of one single-word page, four rows of
  // four.
  static std::vector<int> Range(int first, int last) {
    std::vector<int> words;
    for (int w = first; w <= last; ++w) words.push_back(w);
    return words;
  }

  // The page keeps working with the map, the list and the grid through pointers. It is declared
  // last so that it is destroyed before them.
  CVRKDeviceContainer map{1, 0x82};
  CVRKDataArray list;
  kv::testing::RecordingGrid grid;
  SystemDevicePage page{&grid};
};

TEST_F(PageTest, ShortKindShowsItsWordsAndEmptyCellsAndRows) {
  CVRKDeviceGroup* d = Kind(QStringLiteral("D"), 9);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->GetEndWordAddr(), 9);
  // D9 falls in the third row, since 9 / 4 = 2 counted from 0, and in its second value cell, since
  // 9 % 4 = 1. The two cells after it lie past the last word and stay blank.
  map.SetCurrWordValue(1000 + 9, 99);
  Start(d);
  EXPECT_EQ(grid.Headers(), (QStringList{"0", "+1", "+2", "+3"}));
  EXPECT_EQ(grid.Row(1), (QStringList{"D0000", "0", "0", "0", "0"}));
  EXPECT_EQ(grid.Row(2), (QStringList{"D0004", "0", "0", "0", "0"}));
  EXPECT_EQ(grid.Row(3), (QStringList{"D0008", "0", "99", "", ""}));
  EXPECT_EQ(grid.Row(4), EmptyRow());
  // Ten words fit in the sixteen cells of the first page, so there is nothing to page to either
  // way.
  EXPECT_FALSE(page.CanPageBack());
  EXPECT_FALSE(page.CanPageForward());
  // Only words that exist are registered: ten here, not the sixteen that the page has room for.
  EXPECT_EQ(Registered(), Range(0, 9));
}

TEST_F(PageTest, Paging) {
  struct Case {
    const char* name;
    int lastWord;
    bool doubleWord;
    int startAt;           // reached with ">>" before the checked steps
    bool forward;          // the step taken
    std::vector<int> starts;  // page start after each step
    bool enabledAtEnd;     // the step's own button after the last step
  };
  // The last page is kept full instead of starting at a multiple of the page size. With words 0 to
  // 100 it starts at 101 - 16 = 85, not 96. With words 0 to 90 in double words it starts at 91 -
  // 32 = 59, not 64.
  const std::vector<Case> cases = {
      {"single forward to the end", 100, false, 80, true, {85}, false},
      {"double forward", 90, true, 0, true, {32, 59}, false},
      {"back to the first page", 100, false, 16, false, {0}, false},
      {"double back", 200, true, 64, false, {32, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own map, list, grid and page, so neither the position nor the double-word
    // setting carries over.
    CVRKDeviceContainer caseMap{1, 0x82};
    CVRKDataArray caseList;
    kv::testing::RecordingGrid caseGrid;
    SystemDevicePage casePage(&caseGrid);
    casePage.SetDeviceContainer(&caseMap);
    casePage.SetMonitorList(&caseList);
    casePage.SelectGroup(AddKind(caseMap, QStringLiteral("D"), c.lastWord, 1000, 0xC0));
    // Set before paging because it decides the step: 64 is two steps of 32 words in double words,
    // but four of 16 in single words.
    casePage.CheckDoubleWord(c.doubleWord);
    while (casePage.GetPageStart() < c.startAt) casePage.PageForward();
    // Paging can pass a start that is not a multiple of the step. The case ends here then, because
    // its expected starts count from this position.
    ASSERT_EQ(casePage.GetPageStart(), c.startAt);
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
      EXPECT_TRUE(c.forward ? casePage.CanPageForward() : casePage.CanPageBack()) << "before step " << i;
      c.forward ? casePage.PageForward() : casePage.PageBack();
      EXPECT_EQ(casePage.GetPageStart(), c.starts[i]) << "step " << i;
    }
    // After the last step the page is at the end it was moving to, so the button for that
    // direction must be off.
    EXPECT_EQ(c.forward ? casePage.CanPageForward() : casePage.CanPageBack(), c.enabledAtEnd);
    if (c.doubleWord) {
      EXPECT_EQ(caseGrid.Headers(), (QStringList{"0", "+2", "+4", "+6"}));
    }
  }
}

// Four double words take eight words, so row n starts at word 8 * (n - 1); the fourth row starts
// at 24.
TEST_F(PageTest, DoubleWordRowsAdvanceByEightWords) {
  Start(Kind(QStringLiteral("D"), 90));
  page.CheckDoubleWord(true);
  EXPECT_EQ(grid.Text(0, 1), "D0000");
  EXPECT_EQ(grid.Text(0, 2), "D0008");
  EXPECT_EQ(grid.Text(0, 4), "D0024");
}

TEST_F(PageTest, RowHeaders) {
  struct Case {
    QString symbol;
    bool bitsOnly;
    QString header;  // of the second row
  };
  // The zero padding differs between the symbols: four digits for D and X, three for ABCD, five
  // for ABCDE. The second row starts at word 4 in each case.
  const std::vector<Case> cases = {
      {QStringLiteral("D"), false, QStringLiteral("D0004")},
      {QStringLiteral("ABCD"), false, QStringLiteral("ABCD004")},
      {QStringLiteral("ABCDE"), false, QStringLiteral("ABCDE00004")},
      {QStringLiteral("X"), true, QStringLiteral("X0004")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol.toStdString());
    // The kinds share map word 1000 as their start. That does not matter here, as only the headers
    // are compared and no values.
    CVRKDeviceGroup* group = Kind(c.symbol, 40, 1000, c.bitsOnly);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(SystemDevicePage::RowHeader(*group, 4), c.header);
    page.SetDeviceContainer(&map);
    page.SelectGroup(group);
    EXPECT_EQ(grid.Text(0, 2), c.header);
  }
}

TEST_F(PageTest, FormatsOfTheShownValues) {
  struct Case {
    std::vector<quint16> words;  // from D0000 on
    bool doubleWord;
    int format;
    QString shown;  // the first value cell
  };
  // A double word has its low word first: 0x0001, 0x0002 is 0x00020001, or 2 * 65536 + 1 = 131073.
  // Its sign comes from the high word, so 0xFFFE with 0xFFFF is -2, but with 0x0000 it is 65534.
  const std::vector<Case> cases = {
      {{0xFFFE}, false, SystemDevicePage::kUnsigned, "65534"},
      {{0xFFFE}, false, SystemDevicePage::kHex, "FFFE"},
      {{0xFFFE}, false, SystemDevicePage::kBinary, "1111111111111110"},
      {{0xFFFE}, false, SystemDevicePage::kSigned, "-2"},
      {{0x0005}, false, SystemDevicePage::kHex, "0005"},
      {{0x0001, 0x0002}, true, SystemDevicePage::kUnsigned, "131073"},
      {{0x0001, 0x0002}, true, SystemDevicePage::kHex, "00020001"},
      {{0xFFFE, 0xFFFF}, true, SystemDevicePage::kSigned, "-2"},
      {{0xFFFE, 0xFFFF}, true, SystemDevicePage::kUnsigned, "4294967294"},
      {{0xFFFE, 0x0000}, true, SystemDevicePage::kSigned, "65534"},
  };
  Start(Kind(QStringLiteral("D"), 40));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    // Words left by an earlier case do no harm: a single-word case checks only D0, and the
    // double-word cases set both halves.
    for (std::size_t i = 0; i < c.words.size(); ++i) map.SetCurrWordValue(1000 + static_cast<int>(i), c.words[i]);
    page.CheckDoubleWord(c.doubleWord);
    page.ChooseFormat(c.format);
    page.Refresh();
    EXPECT_EQ(grid.Text(1, 1), c.shown);
  }
}

TEST_F(PageTest, BitPatternTurnsDoubleWordsOffAndAnotherFormatRestoresThem) {
  Start(Kind(QStringLiteral("D"), 100));
  page.CheckDoubleWord(true);
  ASSERT_EQ(Registered().size(), 32u);
  page.ChooseFormat(SystemDevicePage::kBinary);
  // The tick stays but has no effect while the bit pattern is shown. The kept tick is what lets
  // the next format bring the double words back.
  EXPECT_FALSE(page.IsDoubleWordEnabled());
  EXPECT_TRUE(page.IsDoubleWordChecked());
  EXPECT_EQ(page.IsDoubleWord(), 0);
  EXPECT_EQ(grid.Headers(), (QStringList{"0", "+1", "+2", "+3"}));
  EXPECT_EQ(Registered(), Range(0, 15));
  // Cleared so that the 1 expected below can come only from the change of format.
  list.SetOnlineMonitorRegist(0);
  page.ChooseFormat(SystemDevicePage::kHex);
  EXPECT_TRUE(page.IsDoubleWordEnabled());
  EXPECT_EQ(page.IsDoubleWord(), 1);
  EXPECT_EQ(grid.Headers(), (QStringList{"0", "+2", "+4", "+6"}));
  EXPECT_EQ(Registered(), Range(0, 31));
  EXPECT_EQ(list.IsOnlineMonitorRegist(), 1);
  // Checking the box in the bit-pattern format returns to unsigned.
  page.ChooseFormat(SystemDevicePage::kBinary);
  // The tick is still set from above, so it is taken off first to make the next call a real
  // change.
  page.CheckDoubleWord(false);
  page.CheckDoubleWord(true);
  EXPECT_EQ(page.GetViewOption(), SystemDevicePage::kUnsigned);
  EXPECT_EQ(page.IsDoubleWord(), 1);
}

TEST_F(PageTest, EveryChangeRegistersTheShownPage) {
  CVRKDeviceGroup* d = Kind(QStringLiteral("D"), 100);
  CVRKDeviceGroup* w = Kind(QStringLiteral("W"), 100, 2000);
  Start(d);
  EXPECT_EQ(Registered(), Range(0, 15));
  EXPECT_EQ(list.IsOnlineMonitorRegist(), 1);
  const auto* first = dynamic_cast<const CVRKDeviceEntity*>(list.GetAt(0));
  ASSERT_NE(first, nullptr);
  // Word numbers alone cannot tell kinds apart, since D and W both register 0 to 15. The code
  // shows which kind was registered.
  EXPECT_EQ(first->GetCode(), d->GetWordCode());

  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<int> words;
  };
  // The steps build on one another. Switching to double words keeps the start at 16 and widens the
  // page to word 47; going back 32 words from 16 stops at 0. Reordering them changes the expected
  // ranges.
  const std::vector<Step> steps = {
      {"forward", [&] { page.PageForward(); }, Range(16, 31)},
      {"double words", [&] { page.CheckDoubleWord(true); }, Range(16, 47)},
      {"back", [&] { page.PageBack(); }, Range(0, 31)},
      {"single words", [&] { page.CheckDoubleWord(false); }, Range(0, 15)},
      {"another kind", [&] { page.SelectGroup(w); }, Range(0, 15)},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    list.SetOnlineMonitorRegist(0);
    s.act();
    EXPECT_EQ(Registered(), s.words);
    EXPECT_EQ(list.IsOnlineMonitorRegist(), 1);
  }
  const auto* last = dynamic_cast<const CVRKDeviceEntity*>(list.GetAt(0));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetCode(), w->GetWordCode());
}

// Choosing the kind already shown must not go back to its first page.
TEST_F(PageTest, SameKindAgainKeepsThePage) {
  CVRKDeviceGroup* d = Kind(QStringLiteral("D"), 100);
  Start(d);
  page.PageForward();
  page.SelectGroup(d);
  EXPECT_EQ(page.GetPageStart(), 16);
}

TEST_F(PageTest, WithoutAListNothingIsRegisteredButThePageIsDrawn) {
  CVRKDeviceGroup* d = Kind(QStringLiteral("D"), 100);
  map.SetCurrWordValue(1001, 7);
  // The fixture's list is not handed over here, so paging and Unregister run without one. It must
  // still be empty at the end.
  page.SetDeviceContainer(&map);
  page.SelectGroup(d);
  page.PageForward();
  page.PageBack();
  page.Unregister();
  EXPECT_EQ(grid.Row(1), (QStringList{"D0000", "0", "7", "0", "0"}));
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(PageTest, PauseShowsTheImageOfItsMomentAlsoAfterPaging) {
  Start(Kind(QStringLiteral("D"), 100));
  map.SetCurrWordValue(1000, 11);
  // Map word 1016 is D16, the first cell of the second page. It is not on the page shown at the
  // pause, so the image has to cover more than the visible words.
  map.SetCurrWordValue(1016, 22);
  page.Pause();
  map.SetCurrWordValue(1000, 111);
  map.SetCurrWordValue(1016, 222);
  page.Refresh();
  EXPECT_EQ(grid.Text(1, 1), "11");
  page.PageForward();
  EXPECT_EQ(grid.Text(1, 1), "22");
  page.Run();
  page.Refresh();
  EXPECT_EQ(grid.Text(1, 1), "222");
}

TEST_F(PageTest, PausedReadsPastTheImageGiveZero) {
  // The kind's words sit at the image's last word: its double word would
  // take its high half from beyond the image.
  Start(Kind(QStringLiteral("D"), 9, 65535));
  map.SetCurrWordValue(65535, 0x1234);
  page.Pause();
  page.Refresh();
  EXPECT_EQ(grid.Text(1, 1), QString::number(0x1234));
  // D1 would be map word 65536, one past the last, and reads as 0.
  EXPECT_EQ(grid.Text(2, 1), "0");
  page.CheckDoubleWord(true);
  // The whole double word becomes 0 when its high half is out of range; the low half 0x1234 is not
  // shown alone.
  EXPECT_EQ(grid.Text(1, 1), "0");
  page.Run();
  page.Refresh();
  EXPECT_EQ(grid.Text(1, 1), "0");
}

TEST_F(PageTest, EditingTheActiveCellAndResettingIt) {
  Start(Kind(QStringLiteral("D"), 100));
  page.EditActiveCell();
  EXPECT_EQ(grid.editsStarted, 0);  // no active cell
  grid.activeColumn = 2;
  grid.activeRow = 3;
  page.EditActiveCell();
  // The grid addresses cells as column, then row. A length of 0, as after the reset, means that
  // the cell is not set up for editing.
  EXPECT_EQ(grid.EditLength(2, 3), SystemDevicePage::kEditLength);
  EXPECT_EQ(grid.editsStarted, 1);
  page.ResetActiveCell();
  EXPECT_EQ(grid.EditLength(2, 3), 0);
}

}  // namespace
