// The system-device monitor's widgets, offscreen: tabs, buttons, options,
// the grid's editing, close and replace through the frame's host.

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include "comm/VRKCommManager.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/testing/project_fixture.h"
#include "main/views/VRKSystemDeviceMonitorDialog.h"
#include "main/views/spread_grid.h"
#include "main/views/system_monitor_host.h"
#include "main/views/tests/monitor_fixture.h"
#include "platform/testing/dialog_control.h"

namespace {

// Widgets are found by their id strings. As the tests use them, "1110" is the format list, "1111"
// the double-word box, "1112" run, "1113" pause, "1114" back, "1115" forward, "1116" close and
// "1000" the grid.
template <typename T>
T* Control(QWidget* dialog, const char* id) {
  return kv::testing::DialogControl<T>(dialog, id);
}

// A control that is not found counts as disabled, so only a true result also shows that it exists.
bool Enabled(QWidget* dialog, const char* id) {
  auto* w = Control<QWidget>(dialog, id);
  return w != nullptr && w->isEnabled();
}

// Runs the real dialog on the shipped device map, with a list owned by the test. Tests click
// widgets or call the dialog's handlers, then compare the grid's texts, the button states and the
// registered entries. OnTimer is called directly to force a redraw without waiting for the timer.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a map that
    // failed to load.
    ASSERT_TRUE(devices.Loaded());
    frame.resize(900, 700);
    frame.show();
    // Starts monitoring on this connection; the host's command check depends on that state.
    connection.MonitorStart(1);
  }

  // Opens the monitor through the frame's host with a list of ours.
  CVRKSystemDeviceMonitorDialog* Open() {
    // The dialog is built directly here; the HostTest cases go through SystemMonitorHost instead.
    auto* dialog = new CVRKSystemDeviceMonitorDialog(&frame);
    owned.reset(dialog);
    // Map and list have to be in place before OnInitDialog, which builds the tabs from the map and
    // registers the first page in the list.
    dialog->SetDeviceContainer(&devices.map);
    dialog->SetMainFrame(&frame, &list);
    dialog->OnInitDialog();
    dialog->show();
    return dialog;
  }

  kv::testing::ShippedDeviceMap devices{monitor_test::kSeries, monitor_test::kType};
  QMainWindow frame;
  CVRKDataArray list;
  CVRKCommManager connection{1, nullptr, &devices.map, nullptr};
  // Declared last and so destroyed first: the dialog empties its list on destruction and needs
  // list, map and frame still alive. Being deleted before its parent frame, it is also not deleted
  // a second time by Qt.
  std::unique_ptr<CVRKSystemDeviceMonitorDialog> owned;
};

TEST_F(DialogTest, TabsFollowTheKindsThatShowUsedDevices) {
  CVRKSystemDeviceMonitorDialog* dialog = Open();
  EXPECT_EQ(dialog->objectName(), "241");
  EXPECT_EQ(dialog->windowTitle(), "Device monitor");
  QStringList expected;
  for (int i = 0; i < devices.map.GetGroupCount(); ++i) {
    CVRKDeviceGroup* group = devices.map.GetGroupByIndex(i);
    // The expected names come from the map in group order, so the test follows the shipped map
    // instead of a copied list of tabs.
    if (group->IsShowUsedDevice()) expected << group->GetUsedDeviceName();
  }
  // Without this check an empty map and an empty tab bar would compare as equal. The two named
  // kinds below pin one hidden and one shown case.
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_FALSE(expected.contains("Virtual device (V)"));
  EXPECT_TRUE(expected.contains("Data register (D)"));
  CVRKSystemDeviceTab* tab = dialog->Tab();
  EXPECT_EQ(tab->objectName(), "1104");
  QStringList shown;
  for (int i = 0; i < tab->Bar()->count(); ++i) {
    shown << tab->Bar()->tabText(i);
    // Selecting a tab picks its group by index, so tab i and group i must stay in step even though
    // hidden kinds are left out.
    ASSERT_NE(tab->GetGroup(i), nullptr);
    EXPECT_EQ(tab->GetGroup(i)->GetUsedDeviceName(), tab->Bar()->tabText(i));
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(tab->GetMinTabWidth(), 25);
  for (int i = 0; i < tab->Bar()->count(); ++i) EXPECT_GE(tab->Bar()->tabRect(i).width(), 25);
  // The monitor opens running, so the run button is off and the pause button on.
  EXPECT_FALSE(Enabled(dialog, "1112"));
  EXPECT_TRUE(Enabled(dialog, "1113"));
  EXPECT_TRUE(dialog->Timer().isActive());
  EXPECT_EQ(dialog->Timer().interval(), 500);
  EXPECT_EQ(dialog->Page().GetGroup(), tab->GetGroup(0));
  EXPECT_EQ(Control<QComboBox>(dialog, "1110")->currentText(), "Unsigned");
  EXPECT_EQ(Control<QComboBox>(dialog, "1110")->count(), 4);
  kv::SpreadGrid* grid = Control<kv::SpreadGrid>(dialog, "1000");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->parentWidget(), tab);
  // QRect takes both corner points as inside, so the grid is 414 - 15 + 1 = 400 wide and 237 - 49
  // + 1 = 189 high.
  EXPECT_EQ(grid->geometry(), QRect(QPoint(15, 49), QPoint(414, 237)));
  // The header column against a value column, 18.6 : 28.0.
  const double ratio = static_cast<double>(grid->verticalHeader()->width()) / grid->columnWidth(0);
  // The wanted ratio is about 0.664. The tolerance leaves room for widths rounded to whole pixels.
  EXPECT_NEAR(ratio, 18.6 / 28.0, 0.05);
}

TEST_F(DialogTest, ButtonsPageAndPauseAndTheTimerRedraws) {
  CVRKSystemDeviceMonitorDialog* dialog = Open();
  CVRKSystemDeviceTab* tab = dialog->Tab();
  int dTab = -1;
  for (int i = 0; i < tab->Bar()->count(); ++i) {
    // Found by its symbol, so the test does not depend on the order of the tabs; -1 remains if
    // there is no such tab.
    if (tab->GetGroup(i)->GetWordSymbol() == "D") dTab = i;
  }
  ASSERT_GE(dTab, 0);
  tab->Bar()->setCurrentIndex(dTab);
  CVRKDeviceGroup* d = tab->GetGroup(dTab);
  ASSERT_EQ(dialog->Page().GetGroup(), d);
  EXPECT_EQ(list.GetSize(), 16);
  kv::SpreadGrid* grid = dialog->Grid();
  EXPECT_EQ(grid->CellText(0, 1), "D0000");
  EXPECT_FALSE(Enabled(dialog, "1114"));
  EXPECT_TRUE(Enabled(dialog, "1115"));

  const int word = d->GetDirectWordAddr();
  // D17 is the second word of the page that starts at 16. Column 0 holds the row headers, so it
  // appears in column 2 of row 1.
  devices.map.SetCurrWordValue(word + 17, 4321);
  Control<QPushButton>(dialog, "1115")->click();
  EXPECT_EQ(grid->CellText(0, 1), "D0016");
  EXPECT_EQ(grid->CellText(2, 1), "4321");
  EXPECT_TRUE(Enabled(dialog, "1114"));

  Control<QPushButton>(dialog, "1113")->click();
  EXPECT_TRUE(Enabled(dialog, "1112"));
  EXPECT_FALSE(Enabled(dialog, "1113"));
  // Both words change after the pause. The timer redraw must keep 4321, and paging back must show
  // D1 as it was at the pause, 0, not the new 2.
  devices.map.SetCurrWordValue(word + 17, 1);
  devices.map.SetCurrWordValue(word + 1, 2);
  dialog->OnTimer();
  EXPECT_EQ(grid->CellText(2, 1), "4321");
  Control<QPushButton>(dialog, "1114")->click();
  EXPECT_EQ(grid->CellText(2, 1), "0");
  Control<QPushButton>(dialog, "1112")->click();
  // After run, the next redraw reads the live map again, so D1 now shows 2.
  dialog->OnTimer();
  EXPECT_EQ(grid->CellText(2, 1), "2");
}

TEST_F(DialogTest, BinaryDisablesDoubleWordsAndHexRestoresThem) {
  CVRKSystemDeviceMonitorDialog* dialog = Open();
  auto* combo = Control<QComboBox>(dialog, "1110");
  auto* box = Control<QCheckBox>(dialog, "1111");
  box->click();
  // The first tab's kind may have fewer than 32 words, and only existing words are registered.
  EXPECT_EQ(list.GetSize(), std::min(32, dialog->Page().GetGroup()->GetEndWordAddr() + 1));
  EXPECT_EQ(dialog->Grid()->CellText(2, 0), "+2");
  // Entry 0 is unsigned, 1 hexadecimal and 2 the bit pattern.
  combo->setCurrentIndex(2);
  EXPECT_FALSE(box->isEnabled());
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(dialog->Grid()->CellText(2, 0), "+1");
  combo->setCurrentIndex(1);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(dialog->Page().IsDoubleWord(), 1);
  EXPECT_EQ(dialog->Grid()->CellText(2, 0), "+2");
  // Checking the box again in the bit-pattern format returns the list to
  // "Unsigned".
  box->click();
  combo->setCurrentIndex(2);
  // The bit pattern has disabled the box, and click() does nothing on a disabled button. It is
  // enabled by hand to reach the handler in this state.
  box->setEnabled(true);
  box->click();
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(dialog->Page().IsDoubleWord(), 1);
}

TEST_F(DialogTest, DoubleClickEditsTheCellUntilRefreshAndEscape) {
  CVRKSystemDeviceMonitorDialog* dialog = Open();
  kv::SpreadGrid* grid = dialog->Grid();
  // Qt counts row, then column, from 0 without the headers. IsEditCell takes column, then row,
  // with the headers as 0, so (1, 2) here is (3, 2) there.
  grid->setCurrentCell(1, 2);
  const QRect cell = grid->visualItemRect(grid->item(1, 2));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_TRUE(grid->IsEditCell(3, 2));
  QLineEdit* editor = grid->Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->maxLength(), 16);
  editor->setText("typed");
  // A redraw replaces the text in the open editor with the cell's current value, so typed text
  // does not last beyond the next tick.
  dialog->OnTimer();
  EXPECT_EQ(editor->text(), grid->CellText(3, 2));
  EXPECT_NE(editor->text(), "typed");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_FALSE(grid->IsEditCell(3, 2));
  EXPECT_EQ(grid->Editor(), nullptr);
  // Escape on the grid itself is consumed: the monitor stays.
  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(DialogTest, LeavingAnEditedCellMakesItStatic) {
  CVRKSystemDeviceMonitorDialog* dialog = Open();
  kv::SpreadGrid* grid = dialog->Grid();
  grid->setCurrentCell(0, 0);
  // Called without a mouse event: it works on the current cell, which is (1, 1) when the headers
  // are counted.
  dialog->OnGridDoubleClick();
  ASSERT_TRUE(grid->IsEditCell(1, 1));
  // Moving the current cell is enough to end the editing of the one left behind.
  grid->setCurrentCell(3, 3);
  EXPECT_FALSE(grid->IsEditCell(1, 1));
}

TEST_F(DialogTest, BitPatternsFitTheirCells) {
  CVRKSystemDeviceMonitorDialog* dialog = Open();
  // This is the first word of the first tab's page; 0xA5A5 is 1010 0101 1010 0101, sixteen digits
  // that have to fit one column.
  devices.map.SetCurrWordValue(dialog->Page().GetGroup()->GetDirectWordAddr(), 0xA5A5);
  Control<QComboBox>(dialog, "1110")->setCurrentIndex(2);
  kv::SpreadGrid* grid = dialog->Grid();
  QTableWidgetItem* cell = grid->item(0, 0);
  ASSERT_EQ(cell->text(), "1010010110100101");
  EXPECT_LE(QFontMetrics(cell->font()).horizontalAdvance(cell->text()), grid->columnWidth(0));
  Control<QComboBox>(dialog, "1110")->setCurrentIndex(0);
  // The same item is asked again after the format change, so the test relies on cells being
  // rewritten in place. Any font set for the long pattern must be undone by then.
  EXPECT_EQ(cell->font(), grid->font());
}

TEST_F(DialogTest, CloseButtonOnlyHides) {
  CVRKSystemDeviceMonitorDialog* dialog = Open();
  const int registered = list.GetSize();
  ASSERT_GT(registered, 0);
  Control<QPushButton>(dialog, "1116")->click();
  EXPECT_FALSE(dialog->isVisible());
  // Hiding leaves the timer running and the page registered. Only destroying the dialog, as below,
  // takes its entries out of the list.
  EXPECT_TRUE(dialog->Timer().isActive());
  EXPECT_EQ(list.GetSize(), registered);
  owned.reset();
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(DialogTest, WithoutAFrameNothingIsTaken) {
  CVRKSystemDeviceMonitorDialog dialog;
  dialog.SetDeviceContainer(&devices.map);
  // Without a frame the list is refused and stays untouched, while the page is still drawn from
  // the map.
  dialog.SetMainFrame(nullptr, &list);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.GetMonitorList(), nullptr);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(dialog.Grid()->CellText(0, 1).isEmpty());
}

// ---------------------------------------------------------------------------
// The frame's host

class HostTest : public DialogTest {
 protected:
  void SetUp() override {
    // The base SetUp loads the map and starts the connection, which the host tests build on.
    DialogTest::SetUp();
    // The tool options are shared by all document entities and are set before the project is
    // built.
    CVRKDocEntity::SetSharedToolOption(&tools);
    ASSERT_EQ(project.BuildProject(kv::testing::HandMadeProjectInfo(QStringLiteral("line1.kvp"))), 1);
  }
  // The shared pointer would outlive this fixture's tools, so it is cleared before they are
  // destroyed.
  void TearDown() override { CVRKDocEntity::SetSharedToolOption(nullptr); }

  CVRKToolOption tools;
  CVRKDocEntity project{nullptr, 7};
  // Declared after the project, so the host and its monitor go first, while the project's list
  // still exists.
  kv::SystemMonitorHost host{&frame};
};

TEST_F(HostTest, CommandIsEnabledWithAnActiveProjectWhileMonitoring) {
  // Uses the same map as the other connection, but MonitorStart is not called on it.
  CVRKCommManager idle{1, nullptr, &devices.map, nullptr};
  EXPECT_TRUE(kv::SystemMonitorHost::IsCommandEnabled(&project, &connection));
  EXPECT_FALSE(kv::SystemMonitorHost::IsCommandEnabled(nullptr, &connection));
  EXPECT_FALSE(kv::SystemMonitorHost::IsCommandEnabled(&project, &idle));
  EXPECT_FALSE(kv::SystemMonitorHost::IsCommandEnabled(&project, nullptr));
}

TEST_F(HostTest, OpenCentresOnTheFrameAndASecondOneReplacesTheFirst) {
  CVRKDataArray* projectList = project.GetSystemMonitorList();
  ASSERT_NE(projectList, nullptr);
  // QPointer turns null when the dialog is deleted, which lets the test tell a destroyed monitor
  // from a hidden one.
  QPointer<CVRKSystemDeviceMonitorDialog> first = host.Open(&connection, &project);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->parentWidget(), &frame);
  EXPECT_EQ(first->GetMonitorList(), projectList);
  EXPECT_EQ(first->GetDeviceContainer(), &devices.map);
  // The distance is |dx| + |dy|, so the centres may differ by 4 pixels in total.
  EXPECT_LE((first->frameGeometry().center() - frame.frameGeometry().center()).manhattanLength(), 4);
  EXPECT_FALSE(projectList->IsEmpty());
  EXPECT_EQ(projectList->IsOnlineMonitorRegist(), 1);

  // Closing only hides the first monitor, so the second Open has to replace one that still exists.
  first->OnCloseButton();
  projectList->SetOnlineMonitorRegist(0);
  // The new one registers again after the old one emptied the list.
  QPointer<CVRKSystemDeviceMonitorDialog> second = host.Open(&connection, &project);
  EXPECT_TRUE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(host.Dialog(), second.data());
  EXPECT_FALSE(projectList->IsEmpty());

  projectList->SetOnlineMonitorRegist(0);
  host.Close();
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(projectList->IsEmpty());
  // Emptying the list also raises its flag again, just as registering a page does.
  EXPECT_EQ(projectList->IsOnlineMonitorRegist(), 1);
}

TEST_F(HostTest, WithoutAnActiveProjectNothingIsRegistered) {
  // The map comes from the connection, so the grid has row headers even though there is no project
  // to supply a list.
  CVRKSystemDeviceMonitorDialog* dialog = host.Open(&connection, nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetMonitorList(), nullptr);
  EXPECT_FALSE(dialog->Grid()->CellText(0, 1).isEmpty());
}

TEST_F(HostTest, ProjectClosingDestroysOnlyTheMonitorBoundToIt) {
  CVRKDocEntity other{nullptr, 8};
  ASSERT_EQ(other.BuildProject(kv::testing::HandMadeProjectInfo(QStringLiteral("line2.kvp"))), 1);
  QPointer<CVRKSystemDeviceMonitorDialog> dialog = host.Open(&connection, &project);
  // The host compares the closing project with the one its monitor was opened for; another project
  // leaves the monitor alone.
  host.ProjectClosing(&other);
  EXPECT_FALSE(dialog.isNull());
  host.ProjectClosing(&project);
  EXPECT_TRUE(dialog.isNull());
  EXPECT_TRUE(project.GetSystemMonitorList()->IsEmpty());
}

TEST_F(HostTest, HostGoingWithTheFrameDestroysTheMonitor) {
  QPointer<CVRKSystemDeviceMonitorDialog> dialog;
  {
    kv::SystemMonitorHost scoped(&frame);
    dialog = scoped.Open(&connection, &project);
    ASSERT_FALSE(dialog.isNull());
  }
  EXPECT_TRUE(dialog.isNull());
  EXPECT_TRUE(project.GetSystemMonitorList()->IsEmpty());
}

// Closing the project the monitor is bound to destroys the monitor first:
// its timer would otherwise read the project's deleted list and map.
TEST_F(HostTest, ClosingTheBoundProjectDestroysTheMonitorFirst) {
  CVRKDocManager projects;
  QStringList seen;
  projects.SetProjectGoingHook([&](const CVRKDocEntity* going) {
    // Records whether the project still has its list when the hook runs: "1" means that it does.
    // The monitor can empty the list only if the hook comes before the project is torn down.
    seen << QString::number(going->GetSystemMonitorList() != nullptr);
    host.ProjectClosing(going);
  });
  CVRKDocEntity* first = projects.AddNewProject(kv::testing::HandMadeProjectInfo(QStringLiteral("a.kvp")));
  CVRKDocEntity* second = projects.AddNewProject(kv::testing::HandMadeProjectInfo(QStringLiteral("b.kvp")));
  ASSERT_TRUE(first != nullptr && second != nullptr);
  QPointer<CVRKSystemDeviceMonitorDialog> dialog = host.Open(&connection, second);
  ASSERT_FALSE(dialog.isNull());
  // The monitor is bound to the second project, so removing the first must not touch it.
  EXPECT_EQ(projects.RemoveProject(first), 1);
  EXPECT_FALSE(dialog.isNull());
  EXPECT_EQ(projects.CloseProject(second), 1);
  EXPECT_TRUE(dialog.isNull());
  // One entry per project: both RemoveProject and CloseProject call the hook, once each.
  EXPECT_EQ(seen, (QStringList{"1", "1"}));
}

}  // namespace
