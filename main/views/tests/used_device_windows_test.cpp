// The used-device window and the used-devices status dialog as widgets, on
// a whole 8241 project, offscreen.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "ladder_editor/testing/recording_painter.h"
#include "main/views/VRKUsedDeviceView.h"
#include "main/views/VRKUsedDevicesDlg.h"
#include "main/views/testing/used_device_fixture.h"

namespace {

using usedev_test::ShippedProject;

// Drives the used-device window and the status dialog through their real widgets, on a project
// whose program the fixture replaces. The window starts empty and fills its list when its timer
// fires; the tests stop that timer and call its handler themselves, then switch device kinds by
// clicking the buttons. Printing is checked by drawing pages into a recording painter and reading
// back its calls. The dialog recounts when its tab changes, and a click on a counted cell fills
// the position grid.
QString W(const char* s) { return QString::fromUtf8(s); }

QString ListText(const QTableWidget* list, int row, int column) {
  // A row of -1 from RowNamed has no item either, so a device that isn't found shows up as an
  // empty text in the failing comparison and not as a crash.
  const QTableWidgetItem* item = list->item(row, column);
  return item != nullptr ? item->text() : QString();
}

int RowNamed(const QTableWidget* list, const char* name) {
  for (int r = 0; r < list->rowCount(); ++r) {
    if (ListText(list, r, 0) == W(name)) return r;
  }
  return -1;
}

struct WindowProject : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.built, 1);
    // Both windows read the ladder when they count, so the program has to be in place before a
    // test builds one.
    ASSERT_TRUE(p.Program({"LOAD X00013", "SET Y00013", "LOAD Y00013", "OUT Y00000", "LOAD T016",
                           "MOV D0012 D0013"}));
  }
  ShippedProject p;
};

TEST_F(WindowProject, ShowsXAfterTheTimerThenSwitchesKinds) {
  CVRKUsedDeviceFrame frame(&p.project, 7);
  frame.resize(900, 500);
  frame.show();
  CVRKUsedDeviceView* view = frame.GetView();
  QTableWidget* list = view->GetList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->objectName(), W("1000"));
  EXPECT_EQ(frame.GetBar()->objectName(), W("1025"));
  // -1 means that no kind has been shown yet; the first timer run moves it to 0, which is X.
  EXPECT_EQ(view->GetCurrentKind(), -1);
  EXPECT_TRUE(view->GetTimer()->isActive());
  EXPECT_EQ(view->GetTimer()->interval(), 1000);
  EXPECT_EQ(list->rowCount(), 0);

  // Stopping first keeps the event loop from running the handler a second time during the clicks
  // below, and saves the test the wait of a second.
  view->GetTimer()->stop();
  view->OnTimer1();  // what the timer does
  EXPECT_FALSE(view->GetTimer()->isActive());
  EXPECT_EQ(view->GetCurrentKind(), 0);
  EXPECT_EQ(view->GetColumnCount(), 18);
  EXPECT_EQ(list->columnCount(), 18);
  EXPECT_EQ(list->horizontalHeaderItem(2)->text(), W("F"));
  EXPECT_EQ(list->rowCount(), 64);
  const int x1 = RowNamed(list, "X0001");
  ASSERT_GE(x1, 0);
  EXPECT_EQ(ListText(list, x1, 1), W("."));
  // X00013 is bit 3 of word 1, and bit n has column 17 - n, so 14.
  EXPECT_EQ(ListText(list, x1, 14), W("I..."));
  // The list fills the view.
  EXPECT_EQ(list->geometry(), view->rect());

  // The ids skip 1066. In the clicks below the kind equals the id less 1058: Y gives 1, T gives 5
  // and D gives 9, not 8.
  const std::pair<int, const char*> buttons[] = {{1058, "X"}, {1059, "Y"}, {1060, "M"}, {1061, "S"}, {1062, "L"},
                                                 {1063, "T"}, {1064, "C"}, {1065, "F"}, {1067, "D"}, {1068, "Refresh"}};
  for (auto [id, text] : buttons) {
    ASSERT_NE(frame.GetButton(id), nullptr) << id;
    EXPECT_EQ(frame.GetButton(id)->text(), W(text));
  }
  QTest::mouseClick(frame.GetButton(1059), Qt::LeftButton);
  EXPECT_EQ(view->GetCurrentKind(), 1);
  EXPECT_EQ(ListText(list, RowNamed(list, "Y0001"), 14), W("I.S."));
  QTest::mouseClick(frame.GetButton(1063), Qt::LeftButton);
  EXPECT_EQ(view->GetCurrentKind(), 5);
  EXPECT_EQ(list->columnCount(), 11);
  // T016 is the seventh timer of the row T010, whose first address is rightmost: column 10 - 6 =
  // 4.
  EXPECT_EQ(ListText(list, RowNamed(list, "T010"), 4), W("./I..."));
  QTest::mouseClick(frame.GetButton(1067), Qt::LeftButton);
  EXPECT_EQ(ListText(list, RowNamed(list, "D0010"), 8), W("Use"));
  // Refresh repeats D.
  list->clear();
  // clear() drops the items but keeps the row count, so the row D0010 can be found below only if
  // the button has really written the cells again.
  QTest::mouseClick(frame.GetButton(1068), Qt::LeftButton);
  EXPECT_EQ(view->GetCurrentKind(), 9);
  EXPECT_EQ(ListText(list, RowNamed(list, "D0010"), 7), W("Use"));
}

TEST_F(WindowProject, PrintsFortyRowsAPageInTheFrame) {
  CVRKUsedDeviceFrame frame(&p.project, 7);
  CVRKUsedDeviceView* view = frame.GetView();
  view->GetTimer()->stop();
  view->OnTimer1();
  // An ASSERT, as the second page is drawn below and has to exist.
  ASSERT_EQ(view->GetPageCount(), 2);  // 64 rows: 40 and 24

  kv::testing::RecordingPainter first;
  view->DrawPage(first, 1);
  kv::testing::RecordingPainter second;
  view->DrawPage(second, 2);
  const auto texts = [](const kv::testing::RecordingPainter& painter) {
    QStringList out;
    for (const auto& call : painter.calls) {
      // The painter records two kinds of text call, and both must be gathered or a title drawn
      // with the other kind would seem to be absent.
      if (call.op == kv::testing::RecordingPainter::Op::Text || call.op == kv::testing::RecordingPainter::Op::TextOut) {
        out << call.text;
      }
    }
    return out;
  };
  const QStringList one = texts(first);
  const QStringList two = texts(second);
  EXPECT_TRUE(one.contains(W("Used Device")));
  EXPECT_TRUE(one.contains(W("Page : 1/2")));
  EXPECT_TRUE(two.contains(W("Page : 2/2")));
  EXPECT_TRUE(one.contains(W("Program : Line 4")));
  // Page 1 takes rows 0 to 39, so the break falls between X0039 and X0040.
  EXPECT_TRUE(one.contains(W("X0039")));
  EXPECT_FALSE(one.contains(W("X0040")));
  EXPECT_TRUE(two.contains(W("X0040")));
  EXPECT_TRUE(two.contains(W("X0063")));
  EXPECT_EQ(first.Font().face, W("Arial"));
  EXPECT_EQ(first.Font().height, 30);
  // The frame: outer rectangle with a 2-unit pen.
  const auto rects = first.Of(kv::testing::RecordingPainter::Op::Rectangle);
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].rect, CellRect(150, -250, 1800, -2610));
  EXPECT_EQ(rects[0].pen.width, 2);
  // Row k of the page spans -400 - 50k to -450 - 50k; the last row of page 2
  // is row 23.
  bool lastRow = false;
  for (const auto& call : second.calls) {
    if (call.op == kv::testing::RecordingPainter::Op::Text && call.text == W("X0063")) {
      // X0063 is row 63 - 40 = 23 of its page, so its top is -400 - 1150 = -1550 and its bottom
      // -1600; y values fall as the page goes down. Should the text be drawn more than once, the
      // last call decides.
      lastRow = call.rect.left == 180 && call.rect.right == 300 && call.rect.top == -400 - 50 * 23 &&
                call.rect.bottom == -450 - 50 * 23;
    }
  }
  EXPECT_TRUE(lastRow);
}

TEST_F(WindowProject, DialogCountsThroughTheModelAndListsUses) {
  CVRKUsedDevicesDlg dialog(&p.project, nullptr);
  EXPECT_EQ(dialog.objectName(), W("281"));
  EXPECT_EQ(dialog.windowTitle(), W("Status of Used Devices"));
  QTabBar* tabs = dialog.GetTabs();
  EXPECT_EQ(tabs->objectName(), W("1129"));
  ASSERT_EQ(tabs->count(), 11);
  EXPECT_EQ(tabs->tabText(0), W("X"));
  EXPECT_EQ(tabs->tabText(10), W("R"));
  EXPECT_EQ(dialog.GetUsageGrid()->objectName(), W("1024"));

  // The cells are read through the model. Its row 0 holds the headings, so address n is on row n +
  // 1 and 256 devices make 257 rows.
  QAbstractItemModel* model = dialog.GetUsageGrid()->model();
  EXPECT_EQ(model->rowCount(), 257);
  EXPECT_EQ(model->columnCount(), 18);
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), W("0bit"));
  EXPECT_EQ(model->data(model->index(2, 5)).toString(), W("1"));  // X00013: row 2, bit 3
  EXPECT_EQ(model->data(model->index(2, 5), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(model->data(model->index(256, 0)).toString(), W("X0255"));
  // A cell without a count gives an invalid value, not a "0".
  EXPECT_FALSE(model->data(model->index(3, 5)).isValid());

  // Setting the tab is enough to recount and to resize the model. D0012 is then on row 12 + 1 =
  // 13, with its word count in column 1.
  tabs->setCurrentIndex(3);  // D
  EXPECT_EQ(dialog.GetCount().Kind(), 3);
  EXPECT_EQ(model->rowCount(), 10001);
  EXPECT_EQ(model->data(model->index(13, 1)).toString(), W("1"));
  EXPECT_EQ(model->data(model->index(13, 1), Qt::BackgroundRole).value<QColor>(), QColor(170, 170, 255));

  // The tab must go back to X first, because a clicked row and column are read as a device of the
  // selected kind.
  tabs->setCurrentIndex(0);
  dialog.OnUsageCellClicked(2, 5);
  QTableWidget* positions = dialog.GetPositionGrid();
  // LOAD is the one instruction that names X00013, so the click gives a single line, marked as an
  // input.
  ASSERT_EQ(positions->rowCount(), 1);
  EXPECT_EQ(positions->item(0, 0)->text(), W("X00013"));
  EXPECT_EQ(positions->item(0, 1)->text(), QString());  // no ladder editor
  EXPECT_EQ(positions->item(0, 2)->text(), W("Input"));
  // The address drops the leading zeros of X00013, while the direct name keeps them: UB7 followed
  // by 0013.
  EXPECT_EQ(positions->item(0, 4)->text(), W("X Address: 13, UB70013"));
  EXPECT_EQ(positions->horizontalHeaderItem(4)->text(), W("Address"));

  QTableWidget* legend = dialog.GetLegendGrid();
  ASSERT_EQ(legend->columnCount(), 5);
  EXPECT_EQ(legend->item(0, 1)->text(), W("Bit(1Bit)"));
  EXPECT_EQ(legend->item(0, 1)->background().color(), QColor(255, 0, 0));
}

TEST(UsedDevicesDialog, WithoutAProjectShowsLabelsOnly) {
  CVRKUsedDevicesDlg dialog(nullptr, nullptr);
  QAbstractItemModel* model = dialog.GetUsageGrid()->model();
  EXPECT_EQ(model->rowCount(), 257);
  EXPECT_EQ(model->data(model->index(1, 0)).toString(), W("X0000"));
  // With no project there is no program to search; the click must be harmless and leave the
  // position grid empty.
  dialog.OnUsageCellClicked(1, 1);
  EXPECT_EQ(dialog.GetPositionGrid()->rowCount(), 0);
}

}  // namespace
