// Widget tests of the monitoring window: the frame with its four views, the
// registration dialog, keys, the context menu, formats and new values.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "comm/VRKCommManager.h"
#include "foundation/messages/VRKMessageStr.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/views/monitoring_dialog.h"
#include "main/views/monitoring_view.h"
#include "main/views/program_document.h"
#include "main/views/testing/monitoring_fixture.h"
#include "platform/message_traits.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

namespace c = kv::monitor_cmd;
using montest::MonitoringProject;

// A cell without an item reads as an empty text, so the tests need not tell a missing item from a
// blank one.
QStringList TableColumn(const QTableWidget& table, int column) {
  QStringList texts;
  for (int i = 0; i < table.rowCount(); ++i) texts << (table.item(i, column) ? table.item(i, column)->text() : QString());
  return texts;
}

// Asks row by row, so the result is in ascending order however the selection was made.
std::vector<int> TableSelection(const QTableWidget& table) {
  std::vector<int> rows;
  for (int i = 0; i < table.rowCount(); ++i) {
    if (table.selectionModel()->isRowSelected(i, QModelIndex())) rows.push_back(i);
  }
  return rows;
}

// Sends the event straight to the view, so the test does not depend on the window system giving it
// real focus. The handler has finished when this returns.
void FocusIn(QWidget* view) {
  QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(view, &event);
}

// Answers the next registration dialog: types each input in turn and
// presses "Register"; the last is expected to close it.
void AnswerDialog(QStringList inputs, int section = -1) {
  // Has to be called before the key that opens the dialog, because that key press returns only
  // after the dialog has closed. The inputs are captured by value since the step runs after this
  // function has returned.
  kv::testing::onNextModal(QStringLiteral("273"), [inputs, section](QDialog* dialog) {
    // The radios are named by consecutive numbers, so the section is added to the number of the
    // bit radio. The default of -1 leaves the dialog's preset section alone.
    if (section >= 0) {
      dialog->findChild<QRadioButton*>(QString::number(CVRKDialogMonitorDeviceReg::kBitRadio + section))->setChecked(true);
    }
    for (const QString& input : inputs) {
      dialog->findChild<QLineEdit*>(QStringLiteral("1123"))->setText(input);
      dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    }
    // A dialog still open after the last input would keep its modal loop running and hang the
    // test, so the failure is recorded and the dialog is closed.
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      dialog->reject();
    }
  });
}

// The tests fill the project's list first and then call Open, so that the window starts on known
// entries. A connection is made separately with Connect, because several tests check the window
// without one.
class MonitoringWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.loaded);
    ASSERT_EQ(f.built, 1);
  }
  void Open() {
    // The window finds its list and device map through project number 7, the same number the
    // communication manager gets in Connect.
    frame = std::make_unique<CChildFrmMonitoring>(7);
    frame->resize(900, 400);
    frame->show();
    view = frame->Views().front();
    other = frame->Views().back();
  }
  // With false the manager exists but monitoring is not started, a state the window must tell
  // apart from a running one.
  void Connect(bool monitoring = true) {
    comm = std::make_unique<CVRKCommManager>(7, &f.project, &f.map(), nullptr);
    if (monitoring) comm->MonitorStart(1);
    // The services get a bare pointer; the fixture keeps ownership.
    f.services.comm = comm.get();
  }
  void Disconnect() {
    // The pointer is withdrawn before the manager is destroyed, so the window cannot reach a dead
    // one. The call also works when Connect was never made.
    f.services.comm = nullptr;
    if (comm) comm->MonitorStart(0);
    comm.reset();
  }
  void TearDown() override {
    // The frame goes first, while the manager its views may ask for still exists.
    frame.reset();
    Disconnect();
  }

  MonitoringProject f;
  std::unique_ptr<CVRKCommManager> comm;
  std::unique_ptr<CChildFrmMonitoring> frame;
  // Both views belong to the frame, so these pointers are valid only while its views exist. The
  // first serves as the pane being worked in, the second shows what reaches the others.
  CVRKKelvarionMonitorView* view = nullptr;
  CVRKKelvarionMonitorView* other = nullptr;
};

TEST_F(MonitoringWindowTest, OpensOnTheProjectsListSortedInFourViews) {
  f.Name("D0010", "FLOW", "pump flow");
  // The entries are added in reverse order so that the sorted rows below cannot come from the list
  // order by chance.
  f.AddEntry("D0020");
  f.AddEntry("D0010");
  Open();
  EXPECT_EQ(frame->GetDocument()->GetProjectID(), 7);
  // The document works on the project's own list and not on a copy, which is why the tests can
  // check results in the fixture's list.
  EXPECT_EQ(frame->GetDocument()->GetMonitorList(), &f.list());
  EXPECT_EQ(frame->GetDocument()->GetDeviceContainer(), &f.map());
  EXPECT_EQ(frame->GetDocument()->GetNumberFormat(), 16);
  ASSERT_EQ(frame->Views().size(), 4u);
  // Only the first view's pane has size at first.
  EXPECT_EQ(frame->GetSplitter()->GetPane(1, 1), view);
  EXPECT_GT(view->width(), 100);
  EXPECT_EQ(frame->GetSplitter()->GetPane(0, 0)->width(), 0);
  // The panes without size are filled as well, so they are right as soon as the user drags a
  // splitter open.
  for (CVRKKelvarionMonitorView* v : frame->Views()) {
    EXPECT_EQ(TableColumn(*v, 0), QStringList({"D0010", "D0020"}));
    EXPECT_EQ(TableColumn(*v, 3), QStringList({"FLOW", ""}));
  }
  for (int i = 0; i < kv::kMonitorColumnCount; ++i) {
    EXPECT_EQ(view->horizontalHeaderItem(i)->text(), QString::fromLatin1(kv::MonitorColumns()[i].title));
    EXPECT_EQ(view->columnWidth(i), kv::MonitorColumns()[i].width);
  }
  EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(MonitoringWindowTest, EnterRegistersThroughTheDialogAndRebuildsTheOtherPanes) {
  kv::testing::ScopedMessageBoxes boxes;
  Open();
  // A refused input keeps the dialog open; the next closes it.
  AnswerDialog({"-D0001", "D0010-D0008"}, 1);
  // The key press runs the whole dialog, both inputs included, before it returns.
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "The device was not correctly input.");
  EXPECT_EQ(TableColumn(*view, 0), QStringList({"D0008", "D0009", "D0010"}));
  // The registration was made in the first view, so this shows that the other pane was rebuilt
  // from the shared list.
  EXPECT_EQ(TableColumn(*other, 0), QStringList({"D0008", "D0009", "D0010"}));
  EXPECT_EQ(f.list().GetSize(), 3);
  EXPECT_EQ(f.list().IsOnlineMonitorRegist(), 1);
  // The rows just registered are left selected, here the whole range.
  EXPECT_EQ(TableSelection(*view), std::vector<int>({0, 1, 2}));

  // Cancel changes nothing.
  kv::testing::onNextModal(QStringLiteral("273"), [](QDialog* dialog) { dialog->reject(); });
  // With nothing selected Enter adds devices instead of revising a row.
  view->clearSelection();
  QTest::keyClick(view, Qt::Key_Enter);
  EXPECT_EQ(view->rowCount(), 3);
}

TEST_F(MonitoringWindowTest, EnterOnOneRowRevisesItsEntry) {
  f.AddEntry("D0001", 2);
  f.AddEntry("D0005");
  Open();
  // The pointer is kept to show later that the revision changed this entry and did not replace it.
  CObject* entry = f.list().GetAt(0);
  view->selectRow(0);
  kv::testing::onNextModal(QStringLiteral("273"), [](QDialog* dialog) {
    // Preset with the row's device and section.
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("1123"))->text(), "D0001");
    EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("1122"))->isChecked());
    // Changes the section from double word to word along with the device, so both parts of the
    // entry are revised.
    dialog->findChild<QRadioButton*>(QStringLiteral("1121"))->setChecked(true);
    dialog->findChild<QLineEdit*>(QStringLiteral("1123"))->setText(QStringLiteral("D0009"));
    dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(TableColumn(*view, 0), QStringList({"D0005", "D0009"}));
  EXPECT_EQ(TableColumn(*view, 2), QStringList({"Word", "Word"}));
  ASSERT_EQ(f.list().GetSize(), 2);
  // D0009 sorts behind D0005, so the entry moved from place 0 to 1 in the list too, not just in
  // the table.
  EXPECT_EQ(f.list().GetAt(1), entry);  // the same entry, now for D0009
  EXPECT_EQ(static_cast<CVRKMonitorDeviceEntity*>(entry)->firstDevice, f.Device("D0009"));
  // The selection follows the revised row to its new index.
  EXPECT_EQ(TableSelection(*view), std::vector<int>({1}));
}

TEST_F(MonitoringWindowTest, DialogPresetsAndVariableChoice) {
  f.Name("D0010", "FLOW", "pump flow");
  CVRKDeviceEntity* lamp = f.Device("M00003", 1);
  lamp->SetVariable(QStringLiteral("LAMP"));
  // The device has to be added to the map's variables besides getting its name; the dialog's list
  // is expected to hold both FLOW and LAMP.
  f.map().AddVariableDeviceEntity(lamp);

  // The dialog is built but not run, so its controls can be set and its handler called without a
  // modal loop.
  CVRKDialogMonitorDeviceReg dialog(&f.map(), f.Device("D0010"), 1);
  EXPECT_EQ(dialog.windowTitle(), "Register Monitor Device");
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("1123"));
  auto* list = dialog.findChild<QComboBox*>(QStringLiteral("1124"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(edit->maxLength(), 17);
  EXPECT_EQ(edit->text(), "D0010");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(0), "FLOW");  // sorted
  EXPECT_EQ(list->currentText(), "FLOW");
  EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("1121"))->isChecked());

  // A word device's variable leaves the radios; a bit device's selects "Bit Device".
  dialog.findChild<QRadioButton*>(QStringLiteral("1122"))->setChecked(true);
  dialog.OnVariableChosen(0);
  EXPECT_EQ(edit->text(), "D0010");
  EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("1122"))->isChecked());
  // Index 1 is LAMP, a bit device, for which a word section would not fit; the choice therefore
  // moves the radio to the bit section.
  dialog.OnVariableChosen(1);
  EXPECT_EQ(edit->text(), "M00003");
  EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("1120"))->isChecked());
  EXPECT_EQ(dialog.GetSection(), 0);

  // Without a preset nothing is chosen and the device is empty.
  CVRKDialogMonitorDeviceReg empty(&f.map(), nullptr, 0);
  EXPECT_EQ(empty.findChild<QComboBox*>(QStringLiteral("1124"))->currentIndex(), -1);
  EXPECT_EQ(empty.findChild<QLineEdit*>(QStringLiteral("1123"))->text(), "");
  EXPECT_TRUE(empty.findChild<QRadioButton*>(QStringLiteral("1120"))->isChecked());
}

TEST_F(MonitoringWindowTest, DeleteAsksAndRemovesTheSelectedRows) {
  kv::testing::ScopedMessageBoxes boxes;
  for (const char* name : {"D0001", "D0002", "D0003", "D0004"}) f.AddEntry(name);
  Open();
  view->selectRow(2);
  // Adds row 3 to the selection, where another selectRow would replace row 2.
  view->selectionModel()->select(view->model()->index(3, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);

  // The answer has to be set before the key press, since the question is answered while the key is
  // being handled.
  boxes.answer(kv::Answer::No);
  QTest::keyClick(view, Qt::Key_Delete);
  ASSERT_EQ(boxes.shown().size(), 1u);
  QString question;
  // The expected text is looked up by its message number, so the test does not repeat the wording.
  CVRKMessageStr().VRKGetMessage(question, VRKKelvarionMessages::kDeleteMonitorDevices);
  EXPECT_EQ(boxes.shown()[0].text, question);
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
  EXPECT_EQ(view->rowCount(), 4);
  EXPECT_EQ(f.list().GetSize(), 4);

  boxes.answer(kv::Answer::Yes);
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_EQ(TableColumn(*view, 0), QStringList({"D0001", "D0002"}));
  EXPECT_EQ(TableColumn(*other, 0), QStringList({"D0001", "D0002"}));
  EXPECT_EQ(f.list().GetSize(), 2);
  EXPECT_EQ(f.list().IsModified(), 1);
  // Rows 2 and 3 were deleted, so the selection moves to the last remaining row, 1.
  EXPECT_EQ(TableSelection(*view), std::vector<int>({1}));

  view->selectAll();
  boxes.answer(kv::Answer::Yes);
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_EQ(view->rowCount(), 0);
  EXPECT_TRUE(TableSelection(*view).empty());

  // Nothing selected (and nothing left): no question.
  QTest::keyClick(view, Qt::Key_Delete);
  // The three questions are the refused one and the two confirmed ones; the last key press added
  // none.
  EXPECT_EQ(boxes.shown().size(), 3u);
}

TEST_F(MonitoringWindowTest, ValuesAppearOnFocusAndNewValuesWriteOnlyChanges) {
  f.AddEntry("D0020");
  f.AddEntry("D0010");
  f.Device("D0010")->SetCurrValue(0x10);
  f.Device("D0020")->SetCurrValue(0x20);
  Open();
  // Without a connection no value is written.
  FocusIn(view);
  EXPECT_EQ(TableColumn(*view, 4), QStringList({"", ""}));

  Connect();
  FocusIn(view);
  // Focus went to one view, but the values appear in the four panes alike.
  for (CVRKKelvarionMonitorView* v : frame->Views()) EXPECT_EQ(TableColumn(*v, 4), QStringList({"H0010", "H0020"}));

  // New values, as the main frame posts them to the document.
  f.Device("D0020")->SetCurrValue(0x21);
  // The counters are cleared so that they show just the writes caused by the next message.
  for (CVRKKelvarionMonitorView* v : frame->Views()) v->ResetTableWrites();
  kv::post<kv::wm::UM_MONITOR_VALUES>(frame.get(), 7);
  // The message is posted, not sent, so it is handled only when the event loop runs.
  QApplication::processEvents();
  EXPECT_EQ(TableColumn(*view, 4), QStringList({"H0010", "H0021"}));  // each beside its own device
  // Of the two values only that of D0020 changed, so one cell is written and D0010 is left alone.
  EXPECT_EQ(view->TableWrites(), 1);
  for (CVRKKelvarionMonitorView* v : frame->Views()) v->ResetTableWrites();
  view->selectRow(1);  // the user's selection stays
  kv::post<kv::wm::UM_MONITOR_VALUES>(frame.get(), 7);
  QApplication::processEvents();
  // The values are the same as before, so no pane writes a cell, and the selection checked next is
  // not disturbed.
  for (CVRKKelvarionMonitorView* v : frame->Views()) EXPECT_EQ(v->TableWrites(), 0);
  EXPECT_EQ(TableSelection(*view), std::vector<int>({1}));
}

TEST_F(MonitoringWindowTest, FormatCommandsRewriteOnlyTheirPane) {
  f.AddEntry("D0010");
  f.Device("D0010")->SetCurrValue(0xFFFF);
  Open();
  Connect();
  FocusIn(view);
  auto checked = [this](int id) { return view->CommandState(id).checked; };
  EXPECT_TRUE(checked(c::kHexadecimalView));
  EXPECT_FALSE(checked(c::kDecimalView) || checked(c::kSignedView) || checked(c::kUnsignedView));

  // The active view is offered the command before the frame, which is why just this pane is
  // rewritten.
  frame->SetActiveView(view);
  ASSERT_TRUE(frame->OnCommand(c::kSignedView));
  EXPECT_TRUE(checked(c::kDecimalView) && checked(c::kSignedView));
  EXPECT_FALSE(checked(c::kUnsignedView) || checked(c::kHexadecimalView));
  EXPECT_EQ(TableColumn(*view, 4), QStringList({"-1"}));
  EXPECT_EQ(TableColumn(*other, 4), QStringList({"HFFFF"}));  // until its next values
  ASSERT_TRUE(frame->OnCommand(c::kUnsignedView));
  EXPECT_TRUE(checked(c::kDecimalView) && checked(c::kUnsignedView));
  EXPECT_EQ(TableColumn(*view, 4), QStringList({"65535"}));

  // The frame's own commands, with no view taking them, rewrite every view.
  frame->SetActiveView(nullptr);
  ASSERT_TRUE(frame->OnCommand(c::kHexadecimalView));
  EXPECT_EQ(frame->GetDocument()->GetNumberFormat(), 16);
  for (CVRKKelvarionMonitorView* v : frame->Views()) EXPECT_EQ(TableColumn(*v, 4), QStringList({"HFFFF"}));
  // The frame takes the hexadecimal and decimal commands itself but not the signed one, so without
  // an active view that command is reported as not handled.
  EXPECT_FALSE(frame->OnCommand(c::kSignedView));
  // ... and without a connection only set the format.
  Disconnect();
  ASSERT_TRUE(frame->OnCommand(c::kDecimalView));
  EXPECT_EQ(frame->GetDocument()->GetNumberFormat(), 10);
  // The format is now decimal, but the cells keep their old hexadecimal texts because nothing
  // rewrites them without a connection.
  for (CVRKKelvarionMonitorView* v : frame->Views()) EXPECT_EQ(TableColumn(*v, 4), QStringList({"HFFFF"}));
}

TEST_F(MonitoringWindowTest, ChangePresentValueNeedsMonitoringAndPassesTheSelectedDevice) {
  f.AddEntry("D0001");
  f.AddEntry("D0002");
  Open();
  // Builds a new menu for each question, because the enabled state is taken from the connection at
  // the time the menu is made. The menu owns its actions, so the state is read before it is
  // destroyed.
  auto menuEnabled = [this] {
    std::unique_ptr<QMenu> menu = view->MakeContextMenu();
    const QList<QAction*> actions = menu->actions();
    EXPECT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "Add & Revise Device ");
    EXPECT_EQ(actions[1]->text(), "Change Present value");
    return actions[1]->isEnabled();
  };
  EXPECT_FALSE(menuEnabled());
  EXPECT_FALSE(view->CommandState(c::kChangePresentValue).enabled);
  // A manager without running monitoring is not enough; the command becomes available after
  // MonitorStart.
  Connect(false);
  EXPECT_FALSE(menuEnabled());
  comm->MonitorStart(1);
  EXPECT_TRUE(menuEnabled());
  EXPECT_TRUE(view->CommandState(c::kChangePresentValue).enabled);

  view->clearSelection();
  // Without a selection the command is still handled and passes an empty device list instead of
  // doing nothing.
  ASSERT_TRUE(view->OnCommand(c::kChangePresentValue));
  view->selectRow(1);
  ASSERT_TRUE(view->OnCommand(c::kChangePresentValue));
  ASSERT_EQ(f.services.changeValueCalls.size(), 2u);
  EXPECT_TRUE(f.services.changeValueCalls[0].empty());
  // Row 1 stands for D0002, and what is passed on is the device itself, not the list's entry for
  // it.
  EXPECT_EQ(f.services.changeValueCalls[1], std::vector<CObject*>{f.Device("D0002")});
}

TEST_F(MonitoringWindowTest, BecomingTheActiveMdiChildHasTheMainWindowActivateIt) {
  QMdiArea area;
  area.resize(600, 400);
  // The sub-windows of the area take over these frames, so the fixture's own frame stays unused
  // here and must not own them.
  auto* first = new CChildFrmMonitoring(7);
  auto* second = new CChildFrmMonitoring(7);
  QMdiSubWindow* firstChild = area.addSubWindow(first);
  QMdiSubWindow* secondChild = area.addSubWindow(second);
  area.show();
  firstChild->show();
  secondChild->show();
  area.setActiveSubWindow(secondChild);
  // Showing the windows may already have logged activations, so the log is emptied to leave those
  // of the switches below.
  f.services.activated.clear();
  area.setActiveSubWindow(firstChild);
  EXPECT_EQ(f.services.activated, std::vector<QWidget*>{first});
  area.setActiveSubWindow(secondChild);
  EXPECT_EQ(f.services.activated, (std::vector<QWidget*>{first, second}));
  f.services.activated.clear();
  ASSERT_TRUE(secondChild->close());
  EXPECT_EQ(f.services.removedTabs, std::vector<QWidget*>{second});
  // Closing the second window may activate the first one, which is fine. The closing window itself
  // must not be activated again after its tab is gone.
  EXPECT_EQ(std::count(f.services.activated.begin(), f.services.activated.end(), second), 0);
}

TEST_F(MonitoringWindowTest, ClosingTellsTheMainWindowAndKeepsTheList) {
  f.AddEntry("D0001");
  Open();
  frame->close();
  // The fixture still owns the frame after closing, so its address can be compared, but its views
  // are gone and the view pointers must not be used any more.
  EXPECT_EQ(f.services.removedTabs, std::vector<QWidget*>{frame.get()});
  EXPECT_TRUE(frame->Views().empty());
  EXPECT_EQ(f.list().GetSize(), 1);
}

}  // namespace
