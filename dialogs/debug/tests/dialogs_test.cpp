// The debugging dialogs driven through their controls, against the
// recording connection and the main frame's reply forwarding.

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "comm/testing/reply_forwarder.h"
#include "dialogs/debug/core/VRKBreakSetDevice.h"
#include "dialogs/debug/core/VRKRunBreakDialog.h"
#include "dialogs/debug/core/VRKRunDialogs.h"
#include "dialogs/debug/tests/debug_fixture.h"
#include "platform/testing/modal_step.h"

namespace {

using debug_test::click;
using debug_test::control;
using debug_test::selectRows;
using debug_test::CountedRecord;
using debug_test::listAnswer;
using debug_test::ProjectBreaks;
using debug_test::shownMessages;
using debug_test::shownRows;
using kv::comm::testing::RecordingCommManager;

// Fills in and confirms the break device dialog that `trigger` opens.
struct Registration {
  const char* name;
  // Applied only where the dialog leaves the count edit enabled; when an existing record is edited
  // it is disabled and this value is ignored.
  const char* count = "1";
  int on = 0;              // bit devices
  const char* value = "";  // word devices
};
// The step is set up before the click, because the dialog is modal and the click returns after it
// has closed. That also keeps the captured references valid while the step runs. The button is
// Register by default; passing 19090 goes through Edit instead.
void registerThrough(QWidget* list, const Registration& r, const char* button = "19099") {
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19017"), [&r, &stepsRan](QDialog* d) {
    ++stepsRan;
    control<QLineEdit>(d, "19107")->setText(QString::fromLatin1(r.name));
    if (control<QLineEdit>(d, "19030")->isEnabled())
      control<QLineEdit>(d, "19030")->setText(QString::fromLatin1(r.count));
    // The radio buttons are enabled for bit devices and disabled for word devices, so their state
    // tells which of the two inputs this dialog takes.
    if (control<QRadioButton>(d, "19005")->isEnabled()) {
      control<QRadioButton>(d, r.on ? "19005" : "19004")->setChecked(true);
    } else {
      control<QLineEdit>(d, "19009")->setText(QString::fromLatin1(r.value));
    }
    click(d, "1");
  });
  click(list, button);
  // Without this check a dialog that never opened would go unnoticed here and show up later as a
  // puzzling row mismatch.
  EXPECT_EQ(stepsRan, 1);
}

// Gives each test the device map, a recording connection tied to a frame that forwards replies,
// and an empty project list. A dialog under test sends its read on opening, so that read is record
// 0 and later chains follow from 1.
class ListDialogTest : public debug_test::ShippedMap {
 protected:
  // The live count is static and outlasts a test, so it is set back to zero before records are
  // made.
  void SetUp() override {
    ShippedMap::SetUp();
    CountedRecord::alive = 0;
    ASSERT_EQ(comm.Create(&frame), 1);
  }

  // Delivers the read the dialog sent (record `index`) with the controller's list.
  void answerRead(int index, bool word, const std::vector<debug_test::ListEntry>& entries) {
    // Confirms that the record really is a read of the expected kind. A mismatch leaves this
    // helper before the reply is delivered, but the calling test goes on.
    ASSERT_EQ(comm.calls(index), QStringList{word ? "ReadBreakPointWordDevice()" : "ReadBreakPointBitDevice()"});
    comm.deliverReply(index, {{listAnswer(word, entries)}});
  }

  kv::testing::ReplyForwarder frame;  // outlives the connection
  RecordingCommManager comm{1, nullptr, &devices.map};
  // Declared last and so destroyed first: its records are deleted while the connection and the
  // device map still exist.
  ProjectBreaks project;
};

// The constructor takes the map, the kind (1 bit, 0 word), the device to edit and its value. A
// null device means a new registration, with an empty name and an open count; a given device fills
// in the name and locks the count.
TEST_F(ListDialogTest, BreakDeviceDialogShowsWhatItsKindNeeds) {
  CVRKBreakSetDevice bitNew(&devices.map, 1, nullptr, 0);
  EXPECT_EQ(bitNew.objectName(), "dialog19017");
  EXPECT_EQ(bitNew.windowTitle(), "Register INSERT BREAK POINT");
  EXPECT_TRUE(control<QLineEdit>(&bitNew, "19107")->text().isEmpty());
  EXPECT_EQ(control<QLineEdit>(&bitNew, "19030")->text(), "1");
  EXPECT_TRUE(control<QLineEdit>(&bitNew, "19030")->isEnabled());
  EXPECT_TRUE(control<QRadioButton>(&bitNew, "19004")->isChecked());
  EXPECT_TRUE(control<QRadioButton>(&bitNew, "19005")->isEnabled());
  EXPECT_FALSE(control<QLineEdit>(&bitNew, "19009")->isEnabled());
  // The dialog is not shown here, so isVisible would be false for any of its controls. isHidden
  // tells whether this one was hidden explicitly.
  EXPECT_TRUE(control<QLineEdit>(&bitNew, "19009")->isHidden());

  CVRKBreakSetDevice wordEdit(&devices.map, 0, word("D0010"), 100);
  EXPECT_EQ(control<QLineEdit>(&wordEdit, "19107")->text(), "D0010");
  EXPECT_FALSE(control<QLineEdit>(&wordEdit, "19030")->isEnabled());
  EXPECT_EQ(control<QLineEdit>(&wordEdit, "19009")->text(), "100");
  for (const char* radio : {"19004", "19005"}) {
    EXPECT_TRUE(control<QRadioButton>(&wordEdit, radio)->isHidden());
    EXPECT_FALSE(control<QRadioButton>(&wordEdit, radio)->isEnabled());
  }
  // The label texts are compared letter for letter and in the order findChildren returns them, so
  // a changed wording or creation order fails here.
  QStringList labels;
  for (const QLabel* l : wordEdit.findChildren<QLabel*>()) labels << l->text();
  EXPECT_EQ(labels, (QStringList{"Device name : ", "The numbers : ", "(Max. 32)", "Conditon setting value : "}));

  CVRKBreakSetDevice bitEdit(&devices.map, 1, bit("X0003"), 1);
  EXPECT_TRUE(control<QRadioButton>(&bitEdit, "19005")->isChecked());
}

TEST_F(ListDialogTest, BreakDeviceDialogRefusesAndStaysOpen) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKBreakSetDevice dialog(&devices.map, 1, nullptr, 0);
  // The dialog has to be on screen, or the visibility check after a refused OK could not tell
  // staying open from closing.
  dialog.show();
  // The order of these rows is also the order of the messages expected after the loop. The typed
  // name must survive a refusal so that the user can correct it.
  const struct {
    const char* name;
    const char* count;
    int message;
  } refused[] = {{"", "1", 4000}, {"X0000", "", 4001}, {"X0000", "33", 4001}, {"Q1", "1", 4002}};
  for (const auto& r : refused) {
    control<QLineEdit>(&dialog, "19107")->setText(QString::fromLatin1(r.name));
    control<QLineEdit>(&dialog, "19030")->setText(QString::fromLatin1(r.count));
    click(&dialog, "1");
    EXPECT_TRUE(dialog.isVisible()) << r.name;
    EXPECT_EQ(control<QLineEdit>(&dialog, "19107")->text(), QString::fromLatin1(r.name));
  }
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{4000, 4001, 4001, 4002}));
  for (const kv::testing::ShownBox& b : boxes.shown()) EXPECT_EQ(b.caption, "Kelvarion");

  // The same dialog must still accept good input after four refusals. Count 3 from X0000 yields
  // X0000 to X0002, and GetDevice returns the first of them.
  control<QLineEdit>(&dialog, "19107")->setText("X0000");
  control<QLineEdit>(&dialog, "19030")->setText("3");
  control<QRadioButton>(&dialog, "19005")->setChecked(true);
  click(&dialog, "1");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetDevice(), bit("X0000"));
  EXPECT_EQ(dialog.GetCondition(), 1u);
  ASSERT_EQ(dialog.GetChosen().size(), 3u);
  EXPECT_EQ(dialog.GetChosen()[2], bit("X0002"));
}

// The dialog first shows the project's own records and sends a read at once; the answer then
// replaces those rows.
TEST_F(ListDialogTest, BitListOpensWithTheProjectsRecordsAndReadsTheControllers) {
  project.addBit(devices.map, "X0001", 1);
  project.addBit(devices.map, "X0002", 0);
  CVRKRunBitDialog dialog(&devices.map, &comm, &project.list);
  EXPECT_EQ(dialog.objectName(), "dialog19002");
  EXPECT_EQ(dialog.windowTitle(), "Debug-Bit");
  auto* tree = control<QTreeWidget>(&dialog, "19014");
  EXPECT_EQ(tree->headerItem()->text(0), "Device");
  EXPECT_EQ(tree->headerItem()->text(1), "Conditon setting value");
  EXPECT_EQ(tree->columnWidth(0), 150);
  EXPECT_EQ(tree->columnWidth(1), 120);
  EXPECT_EQ(tree->selectionBehavior(), QAbstractItemView::SelectRows);
  const struct {
    const char* id;
    const char* text;
  } buttons[] = {{"19099", "Register"}, {"19016", "Delete"},       {"19101", "Delete All"}, {"19090", "Edit"},
                 {"19103", "Refresh"},  {"19104", "Apply to PLC"}, {"1", "Close"}};
  for (const auto& b : buttons) EXPECT_EQ(control<QAbstractButton>(&dialog, b.id)->text(), b.text) << b.id;

  EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"X00001", "On"}, {"X00002", "Off"}}));
  ASSERT_EQ(comm.records.size(), 1u);
  EXPECT_EQ(comm.records[0].flag, 1);
  // The chain names the dialog as its receiver, which is how the frame knows where to forward
  // reply 1136.
  EXPECT_EQ(comm.chain(0)->GetReceiveWindow(), &dialog);
  EXPECT_EQ(comm.chain(0)->GetFirstReplyID(), 1136);

  answerRead(0, false, {{0x10, 5, 1}});
  EXPECT_EQ(frame.forwardedIds, std::vector<int>{1136});
  // The answer's entry has address 5 and value 1, which is shown as X00005 and On. The two rows
  // taken from the project are replaced, not added to.
  EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"X00005", "On"}}));
  EXPECT_EQ(CountedRecord::alive, 0);  // the replaced records are gone
  // The row just read is not yet in the project's list. Applying or closing puts the rows there,
  // as later tests show.
  EXPECT_EQ(project.list.GetSize(), 0);

  click(&dialog, "19103");
  EXPECT_EQ(comm.calls(1), QStringList{"ReadBreakPointBitDevice()"});
}

TEST_F(ListDialogTest, RegisterFillsUpToThirtyTwoRows) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKRunBitDialog dialog(&devices.map, &comm, &project.list);
  answerRead(0, false, {{0x10, 0x100, 0}, {0x10, 0x101, 0}, {0x10, 0x102, 0}, {0x10, 0x103, 0}, {0x10, 0x104, 0}});
  ASSERT_EQ(shownRows(&dialog).size(), 5u);

  // Five rows leave room for 27 of the 32 devices asked for. Those are X00000 to X0001A, since 26
  // is 1A in hexadecimal, and message 4061 tells that the rest did not fit.
  registerThrough(&dialog, {"X0000", "32", 1});
  std::vector<QStringList> rows = shownRows(&dialog);
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows[5], (QStringList{"X00000", "On"}));
  EXPECT_EQ(rows[31], (QStringList{"X0001A", "On"}));
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{4061});

  // Full: Register says so and opens nothing.
  bool opened = false;
  // If Register did open a dialog, this timer would fire inside its event loop and reject it, so
  // the test would fail instead of hanging.
  QTimer::singleShot(0, &dialog, [&opened] {
    if (auto* up = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = true;
      up->reject();
    }
  });
  click(&dialog, "19099");
  // With no dialog open the timer is still waiting, so it is run here before the flag is judged
  // and before the flag goes out of scope.
  QCoreApplication::processEvents();
  EXPECT_FALSE(opened);
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{4061, 4060}));
  EXPECT_EQ(shownRows(&dialog).size(), 32u);
}

TEST_F(ListDialogTest, EditKeepsOrChangesTheSelectedRecord) {
  CVRKBreakPointInfo* x1 = project.addBit(devices.map, "X0001", 0);
  project.addBit(devices.map, "X0002", 0);
  CVRKRunBitDialog dialog(&devices.map, &comm, &project.list);
  x1->stepNo = 55;  // never written by Edit: shows whether the record was set again

  // Confirming the dialog without a change must leave the record alone: the marker 55 in stepNo
  // would be lost if the record were set again.
  selectRows(&dialog, {0});
  int unchangedRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19017"), [&unchangedRan](QDialog* d) {
    ++unchangedRan;
    EXPECT_EQ(control<QLineEdit>(d, "19107")->text(), "X00001");
    EXPECT_FALSE(control<QLineEdit>(d, "19030")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(d, "19004")->isChecked());
    click(d, "1");
  });
  click(&dialog, "19090");
  ASSERT_EQ(unchangedRan, 1);
  EXPECT_EQ(x1->stepNo, 55);
  EXPECT_EQ(x1->GetOptionValue(), 0u);

  // The rows are selected as 1, then 0, yet Edit takes row 0: the position in the list decides,
  // not the order of selection.
  selectRows(&dialog, {1, 0});
  registerThrough(&dialog, {"X0001", "1", 1}, "19090");
  // Read through the pointer kept from the start, so this also shows that Edit changes the
  // existing record in place and does not put a new one in the list.
  EXPECT_EQ(x1->GetOptionValue(), 1u);
  EXPECT_EQ(x1->GetBreakOption(), CVRKBreakPointInfo::kBitDevice);
  EXPECT_EQ(shownRows(&dialog)[0], (QStringList{"X00001", "On"}));
  EXPECT_EQ(shownRows(&dialog)[1], (QStringList{"X00002", "Off"}));

  // A double click edits too; nothing selected, Edit does nothing.
  auto* tree = control<QTreeWidget>(&dialog, "19014");
  selectRows(&dialog, {1});
  int twiceRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19017"), [&twiceRan](QDialog* d) {
    ++twiceRan;
    d->reject();
  });
  // The signal is emitted directly, which spares the test from working out where the row lies on
  // screen.
  emit tree->itemDoubleClicked(tree->topLevelItem(1), 0);
  EXPECT_EQ(twiceRan, 1);
  tree->clearSelection();
  // No modal step is waiting at this point, so Edit must return by itself without opening the
  // dialog.
  click(&dialog, "19090");
}

TEST_F(ListDialogTest, DeleteTakesTheFirstSelectedRowAndDeleteAllAsks) {
  kv::testing::ScopedMessageBoxes boxes;
  for (const char* name : {"X0001", "X0002", "X0003", "X0004"}) project.addBit(devices.map, name, 1);
  CVRKRunBitDialog dialog(&devices.map, &comm, &project.list);
  dialog.show();

  // With rows 2 and 1 selected, Delete removes just row 1, X00002. The live count of 3 shows that
  // the record was deleted and not merely taken out of the list.
  selectRows(&dialog, {2, 1});
  click(&dialog, "19016");
  EXPECT_EQ(project.describe(), (QStringList{"X00001=1", "X00003=1", "X00004=1"}));
  EXPECT_EQ(CountedRecord::alive, 3);

  auto* tree = control<QTreeWidget>(&dialog, "19014");
  // Row 2 is now X00004, since the rows moved up after the first deletion. The tree needs the
  // focus because the key is sent to it.
  selectRows(&dialog, {2});
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_Delete);
  EXPECT_EQ(shownRows(&dialog).size(), 2u);
  EXPECT_EQ(project.describe(), (QStringList{"X00001=1", "X00003=1"}));
  EXPECT_EQ(CountedRecord::alive, 2);

  // No and Cancel must both leave rows and records untouched. The answer is set before the click
  // because the question is asked and answered within it.
  for (kv::Answer no : {kv::Answer::No, kv::Answer::Cancel}) {
    boxes.answer(no);
    click(&dialog, "19101");
    EXPECT_EQ(shownRows(&dialog).size(), 2u);
    EXPECT_EQ(project.list.GetSize(), 2);
  }
  boxes.answer(kv::Answer::Yes);
  click(&dialog, "19101");
  EXPECT_TRUE(shownRows(&dialog).empty());
  EXPECT_EQ(project.list.GetSize(), 0);
  EXPECT_EQ(CountedRecord::alive, 0);
  // The question was asked three times, for No, Cancel and Yes.
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{4062, 4062, 4062}));
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
  click(&dialog, "19101");  // no rows: no question
  EXPECT_EQ(boxes.shown().size(), 3u);
}

TEST_F(ListDialogTest, ApplyWritesTheRowsAndMakesThemTheProjectsList) {
  project.addBit(devices.map, "X0001", 1);
  CVRKRunBitDialog dialog(&devices.map, &comm, &project.list);
  registerThrough(&dialog, {"X0002", "2", 0});
  click(&dialog, "19104");
  // Record 0 is the read sent on opening, which stays unanswered here; record 1 is the write.
  ASSERT_EQ(comm.records.size(), 2u);
  // The clearing has to come before the setting in the chain, or it would wipe out the breaks just
  // written. Its argument is 1 for bit devices; the word list uses 2.
  EXPECT_EQ(comm.calls(1), (QStringList{"ClearAllDeviceBreakPoint(1)",
                                        "SetBreakPointBitDevice([X00001 On, X00002 Off, X00003 Off])"}));
  EXPECT_EQ(comm.records[1].flag, 1);
  CVRKMakeCommEx* chain = comm.chain(1);
  EXPECT_EQ(chain->GetReceiveWindow(), &dialog);
  // Both parts of the chain carry reply number 1134, which differs from the 1136 of a read, so the
  // dialog can tell the answer to a write from a new list.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(chain->GetCommData(i)->GetReplyID(), 1134);
  // The project's list is already updated here, before a reply to the write has been delivered.
  EXPECT_EQ(project.describe(), (QStringList{"X00001=1", "X00002=0", "X00003=0"}));
  EXPECT_EQ(shownRows(&dialog).size(), 3u);

  // The reply is only deleted; the rows stay.
  comm.deliverReply(1, {{RecordingCommManager::ackFrame(84)}, {RecordingCommManager::ackFrame(80)}});
  EXPECT_EQ(frame.forwardedIds, std::vector<int>{1134});
  EXPECT_EQ(shownRows(&dialog).size(), 3u);
  EXPECT_TRUE(control<QPushButton>(&dialog, "19104")->isEnabled());

  // A write whose transfer failed ends the use of the connection too.
  kv::testing::ScopedMessageBoxes boxes;
  click(&dialog, "19104");
  // No answers and a final 0 stand for a transfer that did not go through. The button is then
  // disabled and message 4063 shown, but the project keeps the rows handed over.
  comm.deliverReply(2, {}, 0);
  EXPECT_FALSE(dialog.IsConnectionUsable());
  EXPECT_FALSE(control<QPushButton>(&dialog, "19104")->isEnabled());
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{4063});
  EXPECT_EQ(project.describe(), (QStringList{"X00001=1", "X00002=0", "X00003=0"}));
}

// Walks one word list through registering, reading, filling up, deleting and applying; the row
// counts build on each other, so the order of the steps matters.
TEST_F(ListDialogTest, WordListShowsValuesAsRegisteredAndAsRead) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKRunWordDialog dialog(&devices.map, &comm, &project.list);
  EXPECT_EQ(dialog.objectName(), "dialog19003");
  EXPECT_EQ(dialog.windowTitle(), "Debug-Word");
  auto* tree = control<QTreeWidget>(&dialog, "19014");
  EXPECT_EQ(tree->headerItem()->text(0), "Device");
  EXPECT_EQ(tree->headerItem()->text(1), "Value(DEC)");
  EXPECT_EQ(tree->headerItem()->text(2), "Value(HEXA)");
  EXPECT_EQ(tree->columnWidth(0), 120);
  EXPECT_EQ(tree->columnWidth(1), 110);
  EXPECT_EQ(tree->columnWidth(2), 110);
  EXPECT_EQ(comm.calls(0), QStringList{"ReadBreakPointWordDevice()"});
  EXPECT_EQ(comm.chain(0)->GetFirstReplyID(), 1137);

  int openedRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19017"), [&openedRan](QDialog* d) {
    ++openedRan;
    EXPECT_EQ(control<QLineEdit>(d, "19009")->text(), "0");
    EXPECT_TRUE(control<QRadioButton>(d, "19004")->isHidden());
    control<QLineEdit>(d, "19107")->setText("D0010");
    control<QLineEdit>(d, "19009")->setText("100");
    click(d, "1");
  });
  click(&dialog, "19099");
  ASSERT_EQ(openedRan, 1);
  // A registered value is padded to five decimal places and its hexadecimal form ends in h. Rows
  // read from the controller, checked next, show 100 and 0064 instead.
  EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"D0010", "00100", "0064h"}}));

  // The controller's list replaces the registered row.
  answerRead(0, true, {{0xC0, 10, 100}, {0xC0, 20, 7}});
  EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"D0010", "100", "0064"}, {"D0020", "7", "0007"}}));

  // Two rows and 30 more make exactly 32, so no message appears. The value -2 is shown as -0002,
  // the sign counting as one of the five places, and as FFFFFFFEh in 32-bit two's complement.
  registerThrough(&dialog, {"D0100", "30", 0, "-2"});
  EXPECT_EQ(shownRows(&dialog).size(), 32u);
  EXPECT_EQ(shownRows(&dialog)[2], (QStringList{"D0100", "-0002", "FFFFFFFEh"}));
  // The list is full, so Register answers with 4090 and opens no dialog.
  click(&dialog, "19099");
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{4090}));
  // Deleting one row leaves 31, so of the two devices registered next just D0200 fits and 4091
  // reports the other.
  selectRows(&dialog, {0});
  click(&dialog, "19016");
  registerThrough(&dialog, {"D0200", "2", 0, "1"});
  boxes.answer(kv::Answer::No);
  click(&dialog, "19101");
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{4090, 4091, 4092}));

  click(&dialog, "19104");
  ASSERT_EQ(comm.records.size(), 2u);
  EXPECT_EQ(comm.calls(1).value(0), "ClearAllDeviceBreakPoint(2)");
  // D0020 comes first because the D0010 row was deleted. Only the start is compared, as the full
  // text would list 32 devices.
  EXPECT_TRUE(comm.calls(1).value(1).startsWith("SetBreakPointWordDevice([D0020=7, D0100="));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(comm.chain(1)->GetCommData(i)->GetReplyID(), 1135);
  EXPECT_EQ(project.list.GetSize(), 32);
}

// The Close button and the Escape key end the dialog with different results, but both must hand
// the rows to the project. The list carries over between the two rounds, so the second dialog
// starts with X00001 and X00002 and adds X00003.
TEST_F(ListDialogTest, ClosingLeavesTheRowsInTheProjectsList) {
  project.addBit(devices.map, "X0001", 1);
  for (const bool closeButton : {true, false}) {
    CVRKRunBitDialog dialog(&devices.map, &comm, &project.list);
    dialog.show();
    registerThrough(&dialog, {closeButton ? "X0002" : "X0003", "1", 0});
    if (closeButton) {
      click(&dialog, "1");
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    } else {
      QTest::keyClick(&dialog, Qt::Key_Escape);
      EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(dialog.isVisible());
    // The closed dialog holds no rows any more: they have passed to the project's list.
    EXPECT_TRUE(shownRows(&dialog).empty());
  }
  EXPECT_EQ(project.describe(), (QStringList{"X00001=1", "X00002=0", "X00003=0"}));
}

// ---- The project's list is never lost to a failed read ----

TEST_F(ListDialogTest, ClosingBeforeTheReplyKeepsTheProjectsRecords) {
  for (const char* name : {"X0001", "X0002", "X0003"}) project.addBit(devices.map, name, 1);
  // The pointers themselves are kept, so the comparison after closing fails even if equal records
  // had been put in place of the old ones.
  const std::vector<CObject*> before(project.list.begin(), project.list.end());
  {
    CVRKRunBitDialog dialog(&devices.map, &comm, &project.list);
    dialog.show();
    click(&dialog, "1");
  }
  EXPECT_EQ(std::vector<CObject*>(project.list.begin(), project.list.end()), before);
  EXPECT_EQ(CountedRecord::alive, 3);
  // The reply comes after the dialog is gone: the frame drops it.
  answerRead(0, false, {{0x10, 9, 1}});
  EXPECT_TRUE(frame.forwardedIds.empty());
  // The receiver of the chain no longer exists, so the frame counts the reply as dropped and the
  // late list cannot overwrite the project's records.
  EXPECT_EQ(frame.droppedReplies, 1);
  EXPECT_EQ(project.list.GetSize(), 3);
}

TEST_F(ListDialogTest, AFailedReadKeepsTheRowsAndSaysSo) {
  kv::testing::ScopedMessageBoxes boxes;
  for (const char* name : {"X0001", "X0002", "X0003"}) project.addBit(devices.map, name, 1);
  CVRKRunBitDialog dialog(&devices.map, &comm, &project.list);
  // Here the controller answers but refuses the read. The rows stay, 4063 is shown, and the
  // connection remains usable, unlike after the failed transfer below.
  comm.deliverReply(0, {{RecordingCommManager::refusalFrame(82, 1)}});
  EXPECT_EQ(shownRows(&dialog).size(), 3u);
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{4063});
  EXPECT_TRUE(dialog.IsConnectionUsable());

  // Refresh still works; then the transfer fails.
  click(&dialog, "19103");
  comm.deliverReply(1, {}, 0);
  EXPECT_FALSE(dialog.IsConnectionUsable());
  EXPECT_FALSE(control<QPushButton>(&dialog, "19103")->isEnabled());
  EXPECT_FALSE(control<QPushButton>(&dialog, "19104")->isEnabled());
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{4063, 4063}));
  EXPECT_EQ(shownRows(&dialog).size(), 3u);
  EXPECT_EQ(CountedRecord::alive, 3);

  // Editing goes on; the connection is used no more.
  registerThrough(&dialog, {"X0009", "1", 0});
  // Still the opening read and the one Refresh: registering a row sends nothing by itself.
  EXPECT_EQ(comm.records.size(), 2u);
  EXPECT_FALSE(control<QPushButton>(&dialog, "19103")->isEnabled());
  click(&dialog, "1");
  // The three kept rows and X0009 reach the project on closing, even though the connection failed.
  EXPECT_EQ(project.list.GetSize(), 4);
}

TEST_F(ListDialogTest, AChainTheConnectionRefusesEndsItsUse) {
  kv::testing::ScopedMessageBoxes boxes;
  project.addBit(devices.map, "X0001", 1);
  // Scripts the results of the next sends: the read on opening is accepted with 1, the write from
  // Apply is refused with 0.
  comm.writeCommResults = {1, 0};
  CVRKRunBitDialog dialog(&devices.map, &comm, &project.list);
  click(&dialog, "19104");  // refused: the library deleted the chain
  EXPECT_FALSE(dialog.IsConnectionUsable());
  EXPECT_FALSE(control<QPushButton>(&dialog, "19104")->isEnabled());
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{4063});
  // The read sent on opening still comes back, unsent: nothing more is shown.
  comm.deliverReply(0, {}, 0);
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{4063});
  // The refused write must not cost the project its record.
  EXPECT_EQ(project.describe(), QStringList{"X00001=1"});

  // This time the very first send is refused, so the dialog is already without a connection when
  // its constructor returns. It gets a list of its own because the bit dialog above is still alive
  // and using the project's.
  comm.writeCommResults = {0};
  ProjectBreaks other;
  CVRKRunWordDialog refusedAtOnce(&devices.map, &comm, &other.list);
  EXPECT_FALSE(refusedAtOnce.IsConnectionUsable());
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{4063, 4063}));
}

// ---- Run dialogs ----

TEST(RunDialogs, ScanAndStepShowTheirControls) {
  // The 17 passed in does not appear in the scan count, which starts at 1.
  CVRKRunScanDialog scan(17);
  EXPECT_EQ(scan.objectName(), "dialog19001");
  EXPECT_EQ(scan.windowTitle(), "Debug-Scan");
  EXPECT_EQ(control<QLineEdit>(&scan, "19030")->text(), "1");
  EXPECT_EQ(control<QGroupBox>(&scan, "19112")->title(), "Debug Start Step");
  EXPECT_FALSE(control<QRadioButton>(&scan, "19007")->isChecked());
  EXPECT_TRUE(control<QRadioButton>(&scan, "19008")->isChecked());
  EXPECT_EQ(control<QAbstractButton>(&scan, "1")->text(), QStringLiteral("확인"));
  EXPECT_EQ(control<QAbstractButton>(&scan, "2")->text(), QStringLiteral("취소"));

  // The step dialog shows the passed number plus one. For 2147483647 that is 2147483648, which
  // does not fit in an int, so the sum has to be formed in a wider type.
  const struct {
    int passed;
    const char* shown;
  } steps[] = {{0, "1"}, {41, "42"}, {2147483647, "2147483648"}};
  for (const auto& s : steps) {
    CVRKRunStepDialog step(s.passed);
    EXPECT_EQ(control<QLineEdit>(&step, "19000")->text(), QString::fromLatin1(s.shown));
  }
  CVRKRunStepDialog step(0);
  EXPECT_EQ(step.objectName(), "dialog19000");
  EXPECT_EQ(step.windowTitle(), "Debug");
  EXPECT_TRUE(control<QRadioButton>(&step, "19008")->isChecked());
  EXPECT_EQ(control<QAbstractButton>(&step, "1")->text(), "OK");
  EXPECT_EQ(control<QAbstractButton>(&step, "2")->text(), "Cancel");
}

}  // namespace
