// The present-value, forced-I/O and PLC mode dialogs driven through their
// controls, against the recording connection and the main frame's reply
// forwarding, and through the plug-in's entry points.

#include <QApplication>
#include <QTest>

#include "VRKDebug.h"
#include "comm/VRKOnline.h"
#include "comm/testing/reply_forwarder.h"
#include "comm/testing/sim_connection.h"
#include "dialogs/debug/core/VRKChangeValueDialog.h"
#include "dialogs/debug/core/VRKEffectIODialogs.h"
#include "dialogs/debug/tests/debug_fixture.h"
#include "platform/plugin_library.h"
#include "platform/testing/modal_step.h"

namespace {

using debug_test::click;
using debug_test::control;
using debug_test::selectRows;
using debug_test::shownMessages;
using debug_test::shownRows;
using kv::comm::testing::RecordingCommManager;
namespace payload = kv::comm::payload;

// Replaces the selection by the rows from the first index up to, but not including, the second: 60
// and 63 pick the last three of 63 rows. The rows must exist, as the tree returns null for an
// index past its end.
void selectRowsFrom(QWidget* dialog, int from, int to) {
  auto* tree = control<QTreeWidget>(dialog, "19014");
  tree->clearSelection();
  for (int r = from; r < to; ++r) tree->topLevelItem(r)->setSelected(true);
}

class ForcedDialogTest : public debug_test::ShippedMap {
 protected:
  // Requests are recorded, not sent to a controller. Each one gets the next index from 0, and a
  // test plays the controller by delivering a reply to that index through the frame.
  void SetUp() override {
    ShippedMap::SetUp();
    ASSERT_EQ(comm.Create(&frame), 1);
  }

  // Builds the controller's answer to the table read, command 89. In the rows it produces, state 1
  // shows as On and 2 as Free. The names must be bit devices of the map, because their code and
  // address are taken from the entity.
  QString tableAnswer(const std::vector<std::pair<const char*, int>>& entries) {
    std::vector<payload::EffectIO> items;
    for (const auto& [name, state] : entries) {
      CVRKDeviceEntity* d = bit(name);
      items.push_back({d->GetCode(), static_cast<quint32>(d->GetAddr()), 0, 0, state});
    }
    return RecordingCommManager::dataFrame(89, QString::fromLatin1(payload::effectIOAnswer(items)));
  }

  // Registers through the device dialog that Registration opens.
  void registerThrough(QWidget* dialog, const char* name, const char* count) {
    int stepsRan = 0;
    kv::testing::onNextModal(QStringLiteral("dialog19007"), [&](QDialog* d) {
      ++stepsRan;
      control<QLineEdit>(d, "19006")->setText(QString::fromLatin1(name));
      control<QLineEdit>(d, "19030")->setText(QString::fromLatin1(count));
      click(d, "1");
      // A refused entry leaves the device dialog open, and the click below would then never
      // return. Rejecting it here lets one helper serve both accepted and refused names.
      if (d->isVisible()) d->reject();  // refused: the message was shown
    });
    click(dialog, "19015");
    // The dialog must open even when the entry is going to be refused, so this helper does not fit
    // a list that is already full.
    EXPECT_EQ(stepsRan, 1);
  }

  kv::testing::ReplyForwarder frame;  // outlives the connection
  RecordingCommManager comm{1, nullptr, &devices.map};
};

// ---- Change Present value ----

TEST_F(ForcedDialogTest, ChangeValueOpensWithTheDevicesKindAndValue) {
  // The values are set on the map's own entities before any dialog exists, since the dialog takes
  // its opening value from the device.
  bit("X0001")->SetCurrValue(1);
  word("D0010")->SetCurrValue(42);
  const struct {
    CVRKDeviceEntity* device;
    const char* kindRadio;
    bool on;
    const char* value;
  } cases[] = {
      {bit("X0001"), "19010", true, "0"}, {word("D0010"), "19011", false, "42"}, {nullptr, "19010", false, "0"}};
  for (const auto& c : cases) {
    // Without a device the dialog falls back to the bit kind, Off and an empty name.
    CVRKChangeValueDialog dialog(&devices.map, &comm, c.device);
    EXPECT_EQ(dialog.objectName(), "dialog19004");
    EXPECT_EQ(dialog.windowTitle(), "Change Present value");
    EXPECT_TRUE(control<QRadioButton>(&dialog, c.kindRadio)->isChecked());
    EXPECT_EQ(control<QLineEdit>(&dialog, "19006")->text(), c.device ? c.device->GetName() : QString());
    // This local hides the fixture's word() for the rest of the loop body.
    const bool word = QLatin1String(c.kindRadio) == QLatin1String("19011");
    if (word) {
      EXPECT_EQ(control<QLineEdit>(&dialog, "19123")->text(), QString::fromLatin1(c.value));
    } else {
      EXPECT_TRUE(control<QRadioButton>(&dialog, c.on ? "19122" : "19121")->isChecked());
    }
    // The dialog is never shown, so isVisible() would be false for all its controls. isVisibleTo()
    // tells whether a control would appear if the dialog were shown.
    EXPECT_EQ(control<QLineEdit>(&dialog, "19123")->isVisibleTo(&dialog), word);
    EXPECT_EQ(control<QRadioButton>(&dialog, "19122")->isVisibleTo(&dialog), !word);
  }
}

TEST_F(ForcedDialogTest, SwitchingTheTypeEmptiesTheName) {
  bit("X0001")->SetCurrValue(1);
  CVRKChangeValueDialog dialog(&devices.map, &comm, bit("X0001"));
  // A name of the old kind no longer fits after the switch, so the name, the device and the value
  // are all reset. Going back does not restore them: the bit had been On, but the radio returns to
  // Off.
  click(&dialog, "19011");
  EXPECT_TRUE(control<QLineEdit>(&dialog, "19006")->text().isEmpty());
  EXPECT_EQ(control<QLineEdit>(&dialog, "19123")->text(), "0");
  EXPECT_EQ(dialog.GetDevice(), nullptr);
  control<QLineEdit>(&dialog, "19006")->setText(QStringLiteral("D0010"));
  control<QLineEdit>(&dialog, "19123")->setText(QStringLiteral("7"));
  click(&dialog, "19010");
  EXPECT_TRUE(control<QLineEdit>(&dialog, "19006")->text().isEmpty());
  EXPECT_TRUE(control<QRadioButton>(&dialog, "19121")->isChecked());
  EXPECT_TRUE(comm.records.empty());
}

TEST_F(ForcedDialogTest, ChangeWritesWordValuesOrRefusesTheText) {
  kv::testing::ScopedMessageBoxes boxes;
  const struct {
    const char* text;
    bool sent;
    quint32 value;
  } cases[] = {{"100", true, 100},  {"H64", true, 100}, {"1A", true, 26}, {"-5", true, 0xFFFB}, {"", true, 0},
               {"70000", false, 0}, {"12G", false, 0},  {"H", false, 0},  {"H12345", false, 0}};
  // Plain digits are decimal; a leading H or a hexadecimal letter makes the text hexadecimal, so
  // H64 is 100 and 1A is 26. Negative numbers wrap to 16 bits: -5 is 65536 - 5 = 65531, or 0xFFFB.
  // Empty text is 0. 70000 and H12345 exceed 16 bits, 12G has a bad digit and H has none.
  CVRKChangeValueDialog dialog(&devices.map, &comm, word("D0010"));
  std::size_t expectedBoxes = 0;
  for (const auto& c : cases) {
    const std::size_t before = comm.records.size();
    control<QLineEdit>(&dialog, "19123")->setText(QString::fromLatin1(c.text));
    click(&dialog, "1");
    // A refused text sends nothing and shows one message. The dialog stays in use, so the same
    // instance serves all the cases in turn.
    if (!c.sent) {
      EXPECT_EQ(comm.records.size(), before) << c.text;
      ++expectedBoxes;
      EXPECT_EQ(shownMessages(boxes).size(), expectedBoxes) << c.text;
      EXPECT_EQ(shownMessages(boxes).back(), VRKDebugMessages::kBadValueText) << c.text;
      continue;
    }
    ASSERT_EQ(comm.records.size(), before + 1) << c.text;
    const RecordingCommManager::Record& r = comm.records.back();
    EXPECT_EQ(r.flag, 0);
    // The write names no receive window, so the dialog does not hear how it ended.
    EXPECT_EQ(r.chain->GetReceiveWindow(), nullptr);
    EXPECT_EQ(r.chain->GetCommData(0)->GetReplyID(), 1124);
    EXPECT_EQ(r.calls.size(), 1);
    EXPECT_TRUE(r.calls.value(0).startsWith(QStringLiteral("WriteWordDeviceValue(D0010, 1")))
        << r.calls.value(0).toStdString();
    EXPECT_TRUE(r.calls.value(0).contains(QString::number(c.value)))
        << r.calls.value(0).toStdString() << " " << c.text;
  }
  EXPECT_EQ(shownMessages(boxes).size(), 4u);
}

TEST_F(ForcedDialogTest, ChangeWritesABitAndEnterWritesNothing) {
  CVRKChangeValueDialog dialog(&devices.map, &comm, nullptr);
  control<QLineEdit>(&dialog, "19006")->setText(QStringLiteral("Y0002"));
  click(&dialog, "19122");
  // Qt dialogs normally press their default button on Return. Here that must not write to the
  // controller, so finishing a name with Return has no such effect and only the button itself
  // writes.
  QTest::keyClick(control<QLineEdit>(&dialog, "19006"), Qt::Key_Return);
  EXPECT_TRUE(comm.records.empty());
  click(&dialog, "1");
  ASSERT_EQ(comm.records.size(), 1u);
  // The first 29 characters end right after the 1 that follows the name, which leaves the rest of
  // the call out of the comparison.
  EXPECT_EQ(comm.records[0].calls.value(0).left(29), "WriteBitDeviceValue(Y00002, 1");
  EXPECT_TRUE(comm.records[0].calls.value(0).contains(QStringLiteral("\"1\"")))
      << comm.records[0].calls.value(0).toStdString();
  EXPECT_EQ(comm.records[0].flag, 0);
  EXPECT_EQ(comm.records[0].chain->GetReceiveWindow(), nullptr);
  EXPECT_EQ(comm.records[0].chain->GetCommData(0)->GetReplyID(), 1123);
  EXPECT_EQ(control<QLineEdit>(&dialog, "19006")->text(), "Y00002");  // the device's own name
}

TEST_F(ForcedDialogTest, AnUnknownNameGivesOneBoxPerChange) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKChangeValueDialog dialog(&devices.map, &comm, nullptr);
  dialog.show();
  // Focus events reach the controls only in an active window, and the check on leaving the name
  // depends on them.
  QApplication::setActiveWindow(&dialog);
  auto* name = control<QLineEdit>(&dialog, "19006");
  name->setFocus();
  QTest::keyClicks(name, QStringLiteral("Q9"));
  // A mouse press can take the focus from the name before it presses the button, so the check on
  // leaving and the check of the button may both see the bad name. Together they must show a
  // single message.
  QTest::mouseClick(control<QPushButton>(&dialog, "1"), Qt::LeftButton);
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{VRKDebugMessages::kValueUnknownDevice});
  EXPECT_TRUE(comm.records.empty());
  // Leaving the name for another control checks it too.
  name->setFocus();
  control<QRadioButton>(&dialog, "19122")->setFocus();
  EXPECT_EQ(shownMessages(boxes).size(), 2u);
}

// ---- Forced I/O Settings ----

TEST_F(ForcedDialogTest, OpeningReadsModeAndTableAndShowsKnownRows) {
  CVRKEffectIOSetupDialog dialog(&devices.map, &comm);
  EXPECT_EQ(dialog.objectName(), "dialog19006");
  EXPECT_EQ(dialog.windowTitle(), "Forced I/O Settings");
  // The button that opens the mode dialog is hidden in this dialog, although its handler works and
  // has a test further down.
  EXPECT_FALSE(control<QPushButton>(&dialog, "19026")->isVisibleTo(&dialog));
  // Constructing the dialog is enough to send the read. Mode and table go out as two calls in one
  // request, so they are answered together and in that order.
  ASSERT_EQ(comm.records.size(), 1u);
  EXPECT_EQ(comm.calls(0), (QStringList{"ModeRead()", "ReadEffectIO()"}));
  EXPECT_EQ(comm.records[0].flag, 1);
  EXPECT_EQ(comm.chain(0)->GetReceiveWindow(), &dialog);
  EXPECT_EQ(comm.chain(0)->GetCommData(0)->GetReplyID(), 1064);
  EXPECT_EQ(comm.chain(0)->GetCommData(1)->GetReplyID(), 1064);

  // Code 0x77 belongs to no device of the map. Its entry is skipped without leaving a gap in the
  // numbering, so the third entry becomes row 2.
  std::vector<payload::EffectIO> items{
      {bit("X0001")->GetCode(), static_cast<quint32>(bit("X0001")->GetAddr()), 0, 0, 1},
      {0x77, 3, 0, 0, 0},
      {bit("Y0000")->GetCode(), static_cast<quint32>(bit("Y0000")->GetAddr()), 0, 0, 2}};
  // One list of frames per call, in the order of the calls: first the mode, then the table. The
  // mode is hexadecimal text, so "22" is 34, which the dialog reports as D.
  comm.deliverReply(0,
                    {{RecordingCommManager::dataFrame(30, QStringLiteral("22"))},
                     {RecordingCommManager::dataFrame(89, QString::fromLatin1(payload::effectIOAnswer(items)))}});
  EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"1", "X00001", "On"}, {"2", "Y00000", "Free"}}));
  EXPECT_EQ(dialog.GetPLCMode(), "D");
}

// On a slow link the table read at opening can answer after the user has
// registered a device: the registered row stays.
TEST_F(ForcedDialogTest, ATableReadAnsweredAfterARegistrationKeepsTheRegisteredRow) {
  CVRKEffectIOSetupDialog dialog(&devices.map, &comm);
  // The registration happens while request 0 is still unanswered. The new row has no state yet,
  // hence the empty last column.
  registerThrough(&dialog, "X0000", "1");
  ASSERT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"1", "X00000", ""}}));
  // The table in this answer is empty, so a dialog that simply replaced its rows would lose X00000
  // here.
  comm.deliverReply(0, {{RecordingCommManager::dataFrame(30, QStringLiteral("20"))}, {tableAnswer({})}});
  EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"1", "X00000", ""}}));

  // Refresh starts from the controller's table alone.
  click(&dialog, "19025");
  // Refresh empties the list at once, before the answer arrives, so the registered row is given up
  // on purpose.
  EXPECT_TRUE(shownRows(&dialog).empty());
  comm.deliverReply(1, {{tableAnswer({{"X0001", 1}})}});
  EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"1", "X00001", "On"}}));
}

TEST_F(ForcedDialogTest, FailedOrUnreadableRepliesChangeNothing) {
  CVRKEffectIOSetupDialog dialog(&devices.map, &comm);
  // The final 0 marks the transfer as failed. The table that comes with it is readable and must
  // still be ignored.
  comm.deliverReply(0, {{}, {tableAnswer({{"X0001", 1}})}}, 0);
  EXPECT_TRUE(shownRows(&dialog).empty());
  click(&dialog, "19025");
  // An unreadable mode answer stops before the table.
  comm.deliverReply(1, {{QStringLiteral("garbage")}, {tableAnswer({{"X0001", 1}})}});
  EXPECT_TRUE(shownRows(&dialog).empty());
  // Nothing was dropped on the way, so the replies did reach the dialog and the empty list is its
  // own decision.
  EXPECT_EQ(frame.droppedReplies, 0);
}

TEST_F(ForcedDialogTest, RegistrationChecksCountDuplicatesAndKinds) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKEffectIOSetupDialog dialog(&devices.map, &comm);
  // 58 rows from the controller.
  std::vector<std::pair<const char*, int>> many;
  // The entries in many are bare pointers into these strings, so the strings must stay unchanged
  // until the answer has been built.
  std::vector<QByteArray> names;
  // The digits of Y names are hexadecimal, so the 58 names run from Y0000 to Y0039, as 57 is 0x39.
  for (int i = 0; i < 58; ++i) names.push_back(QStringLiteral("Y%1").arg(i, 4, 16, QLatin1Char('0')).toLatin1());
  for (const QByteArray& n : names) many.push_back({n.constData(), 0});
  comm.deliverReply(0, {{RecordingCommManager::dataFrame(30, QStringLiteral("20"))}, {tableAnswer(many)}});
  ASSERT_EQ(shownRows(&dialog).size(), 58u);

  // A count of 5 registers consecutive devices, bringing 58 rows to 63. New rows go to the end, so
  // index 58 holds number 59. At 63 the list is full and the button is disabled.
  registerThrough(&dialog, "X0000", "5");
  EXPECT_EQ(shownRows(&dialog).size(), 63u);
  EXPECT_EQ(shownRows(&dialog)[58], (QStringList{"59", "X00000", ""}));
  EXPECT_FALSE(control<QPushButton>(&dialog, "19015")->isEnabled());
  EXPECT_TRUE(boxes.shown().empty());

  // Pressed anyway at 63.
  control<QPushButton>(&dialog, "19015")->setEnabled(true);
  click(&dialog, "19015");
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{VRKDebugMessages::kForcedListFull});

  // Down to 60 rows: five more do not fit.
  selectRowsFrom(&dialog, 60, 63);
  click(&dialog, "19016");
  ASSERT_EQ(shownRows(&dialog).size(), 60u);
  // 60 + 5 = 65 rows would be too many. None of the five is added, not even those that would still
  // fit.
  registerThrough(&dialog, "X0010", "5");
  // X00000 is the same device as the X0000 registered above. The duplicate is passed over without
  // a message, which is why only four messages are expected at the end.
  registerThrough(&dialog, "X00000", "1");  // listed already: no row
  registerThrough(&dialog, "D0010", "1");
  registerThrough(&dialog, "Q1", "1");
  EXPECT_EQ(shownRows(&dialog).size(), 60u);
  EXPECT_EQ(shownMessages(boxes),
            (std::vector<int>{VRKDebugMessages::kForcedListFull, VRKDebugMessages::kForceCount,
                              VRKDebugMessages::kNotForceable, VRKDebugMessages::kForceUnknownDevice}));
}

TEST_F(ForcedDialogTest, ChangeDeleteAndStatesEditTheRows) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKEffectIOSetupDialog dialog(&devices.map, &comm);
  comm.deliverReply(0, {{RecordingCommManager::dataFrame(30, QStringLiteral("20"))},
                        {tableAnswer({{"X0000", 1}, {"X0001", 0}, {"Y0000", 2}})}});
  // Replaces the device in the first row through the same dialog that registers new ones. The
  // count is disabled because a change concerns a single row.
  const auto changeTo = [&](const char* name) {
    int stepsRan = 0;
    kv::testing::onNextModal(QStringLiteral("dialog19007"), [&](QDialog* d) {
      ++stepsRan;
      EXPECT_EQ(control<QLineEdit>(d, "19006")->text(), shownRows(&dialog)[0][1]);
      EXPECT_FALSE(control<QLineEdit>(d, "19030")->isEnabled());
      control<QLineEdit>(d, "19006")->setText(QString::fromLatin1(name));
      // There is no reject() after this click, unlike in registerThrough: OK closes the device
      // dialog even for a duplicate, and the list is checked afterwards.
      click(d, "1");
    });
    selectRows(&dialog, {0});
    click(&dialog, "19018");
    EXPECT_EQ(stepsRan, 1);
  };
  changeTo("Y0000");  // listed already
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown().back().text, "Y00000 is already in the forced I/O list.");
  EXPECT_EQ(shownRows(&dialog)[0], (QStringList{"1", "X00000", "On"}));
  changeTo("X0005");
  // The new device takes over the row with its number and its state, here On from X00000.
  EXPECT_EQ(shownRows(&dialog)[0], (QStringList{"1", "X00005", "On"}));

  selectRows(&dialog, {1, 2});
  click(&dialog, "19005");  // On
  EXPECT_EQ(shownRows(&dialog)[1][2], "On");
  EXPECT_EQ(shownRows(&dialog)[2][2], "On");
  click(&dialog, "19023");  // All Off
  for (const QStringList& row : shownRows(&dialog)) EXPECT_EQ(row[2], "Off");
  selectRows(&dialog, {0});
  click(&dialog, "19021");  // Free
  click(&dialog, "19016");  // Delete
  // The freed row was the one deleted. The remaining two move up and are numbered again from 1,
  // and nothing is selected any more.
  EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"1", "X00001", "Off"}, {"2", "Y00000", "Off"}}));
  EXPECT_FALSE(control<QPushButton>(&dialog, "19024")->isEnabled());  // nothing selected
  selectRows(&dialog, {0});
  click(&dialog, "19024");  // All Free
  // All Free needs a selection before it can be pressed but then acts on the whole list: the
  // second row changes although only the first was selected.
  EXPECT_EQ(shownRows(&dialog)[1][2], "Free");
  click(&dialog, "19017");  // Delete All
  EXPECT_TRUE(shownRows(&dialog).empty());
  // An empty list leaves nothing to delete, so both delete buttons are disabled.
  EXPECT_FALSE(control<QPushButton>(&dialog, "19017")->isEnabled());
  EXPECT_FALSE(control<QPushButton>(&dialog, "19016")->isEnabled());
}

TEST_F(ForcedDialogTest, ApplicationSendsTheTextOnlyWhenEveryRowHasAState) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKEffectIOSetupDialog dialog(&devices.map, &comm);
  comm.deliverReply(0,
                    {{RecordingCommManager::dataFrame(30, QStringLiteral("20"))}, {tableAnswer({{"Y0000", 1}})}});
  registerThrough(&dialog, "X0001", "1");
  // The registered row has no state yet, so nothing is sent and the record count stays at the one
  // opening read. The dialog selects the offending row, index 1, so that the state button pressed
  // next applies to it.
  click(&dialog, "19027");
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{VRKDebugMessages::kForcedRowInvalid});
  EXPECT_EQ(comm.records.size(), 1u);
  auto* tree = control<QTreeWidget>(&dialog, "19014");
  ASSERT_EQ(tree->selectedItems().size(), 1);
  EXPECT_EQ(tree->indexOfTopLevelItem(tree->selectedItems().front()), 1);

  click(&dialog, "19005");  // On for the selected stateless row
  click(&dialog, "19027");
  ASSERT_EQ(comm.records.size(), 2u);
  // Two digits give the number of rows, then each row has its code in two hexadecimal digits, its
  // address in five digits and its state in one. So 02 is followed by 14 00000 1 for Y00000 and 10
  // 00001 1 for X00001.
  EXPECT_EQ(comm.calls(1), QStringList{"SetEffectIO(\"021400000110000011\")"});
  EXPECT_EQ(comm.records[1].flag, 1);
  EXPECT_EQ(comm.chain(1)->GetReceiveWindow(), &dialog);
  EXPECT_EQ(comm.chain(1)->GetCommData(0)->GetReplyID(), 1064);

  // Only an acknowledgement counts as written. A refusal, a failed transfer and a request that
  // could not be queued all give the same message, the last one without waiting for a reply.
  comm.deliverReply(1, {{RecordingCommManager::ackFrame(87)}});
  click(&dialog, "19027");
  comm.deliverReply(2, {{RecordingCommManager::refusalFrame(87, 2)}});
  click(&dialog, "19027");
  comm.deliverReply(3, {{}}, 0);  // the transfer failed
  // From here on the connection turns requests away, so this has to come after the cases that need
  // a reply.
  comm.defaultWriteCommResult = 0;
  click(&dialog, "19027");  // not queued
  EXPECT_EQ(shownMessages(boxes),
            (std::vector<int>{VRKDebugMessages::kForcedRowInvalid, VRKDebugMessages::kForcedWritten,
                              VRKDebugMessages::kForcedNotConfirmed, VRKDebugMessages::kForcedNotConfirmed,
                              VRKDebugMessages::kForcedNotConfirmed}));
}

TEST_F(ForcedDialogTest, PLCModeDialogPreselectsAndConfirmsAChange) {
  const struct {
    const char* mode;
    const char* checked;  // null: none
    const char* press;    // null: OK as opened
    int result;
  } cases[] = {{"S", "19062", nullptr, QDialog::Rejected},
               {"S", "19062", "19058", QDialog::Accepted},
               {"X", nullptr, nullptr, QDialog::Rejected},
               {"D", "19061", "19060", QDialog::Accepted}};
  for (const auto& c : cases) {
    CVRKPLCModeDialog dialog(QString::fromLatin1(c.mode));
    EXPECT_EQ(dialog.objectName(), "dialog19012");
    // All four radios are compared, so a second one checked by mistake would show. The unknown
    // mode X must leave all of them unchecked.
    for (const char* id : {"19058", "19062", "19060", "19061"}) {
      EXPECT_EQ(control<QRadioButton>(&dialog, id)->isChecked(),
                c.checked && QLatin1String(id) == QLatin1String(c.checked))
          << c.mode << " " << id;
    }
    if (c.press != nullptr) click(&dialog, c.press);
    // OK without a different mode gives Rejected, so the caller can take Accepted to mean that a
    // mode change has to be sent.
    click(&dialog, "1");
    EXPECT_EQ(dialog.result(), c.result) << c.mode;
  }
}

TEST_F(ForcedDialogTest, ModeButtonSendsTheChosenMode) {
  CVRKEffectIOSetupDialog dialog(&devices.map, &comm);
  comm.deliverReply(0, {{RecordingCommManager::dataFrame(30, QStringLiteral("22"))}, {tableAnswer({})}});
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19012"), [&stepsRan](QDialog* d) {
    ++stepsRan;
    EXPECT_TRUE(control<QRadioButton>(d, "19061")->isChecked());  // read mode 34
    click(d, "19058");
    click(d, "1");
  });
  click(&dialog, "19026");
  EXPECT_EQ(stepsRan, 1);
  // The new mode is shown as soon as the request is sent: request 1 has not been answered at this
  // point.
  EXPECT_EQ(dialog.GetPLCMode(), "R");
  ASSERT_EQ(comm.records.size(), 2u);
  EXPECT_EQ(comm.calls(1), QStringList{"ModeRun()"});
  EXPECT_EQ(comm.records[1].flag, 1);
  EXPECT_EQ(comm.chain(1)->GetReceiveWindow(), &dialog);
  EXPECT_EQ(comm.chain(1)->GetCommData(0)->GetReplyID(), 1064);
}

// The settings opened on a connection close as Close closes them when the
// connection ends, also while they run modally; opened without one, they
// stay open.
TEST_F(ForcedDialogTest, SettingsCloseWhenTheirConnectionEnds) {
  kv::testing::SimConnection connected(&devices.map);
  ASSERT_TRUE(connected.connect());
  {
    CVRKEffectIOSetupDialog dialog(&devices.map, &comm);
    // The recording connection was never connected, so there is no connection whose end could be
    // watched. Calling the check by hand must then leave the dialog open.
    EXPECT_FALSE(dialog.ConnectionWatch().isActive());
    dialog.show();
    dialog.CheckConnection();
    EXPECT_TRUE(dialog.isVisible());
  }
  CVRKEffectIOSetupDialog dialog(&devices.map, &connected.manager);
  ASSERT_TRUE(dialog.ConnectionWatch().isActive());
  // A timer of 0 fires once the event loop runs, which here is the loop inside exec(). The
  // connection therefore ends while the dialog is modal.
  QTimer::singleShot(0, &dialog, [&] { connected.manager.DisConnect(); });
  // Should the dialog stay open, the test ends it with a result of its own.
  constexpr int kStillOpen = 2;
  // The result 2 differs from both Rejected, 0, and Accepted, 1, so a dialog that failed to close
  // is told apart from one that closed itself. The dialog is the timer's context, so a pending
  // shot ends with it.
  QTimer::singleShot(20000, &dialog, [&] { dialog.done(kStillOpen); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_FALSE(dialog.ConnectionWatch().isActive());
}

// ---- The entry points ----

class ForcedExports : public ForcedDialogTest {
 protected:
  template <typename F>
  F fn(const char* name) {
    // The library is checked here and not in SetUp, so each lookup reports a failed load with its
    // reason.
    EXPECT_TRUE(library.isLoaded()) << library.errorString().toStdString();
    return library.entryPoint<F>(name);
  }
  kv::PluginLibrary library{QStringLiteral("VRKDebug.dll")};
};

TEST_F(ForcedExports, SingleDeviceForcingEndsOnAcknowledgement) {
  kv::testing::ScopedMessageBoxes boxes;
  const auto run = fn<VRKDebugEffectIOSetEntityFn>("VRKDebug_EffectIOSetEntity");
  ASSERT_NE(run, nullptr);
  CObArray device;
  // No step is queued for this call because an empty selection must return before any dialog
  // opens.
  EXPECT_EQ(run(&devices.map, &comm, &device), 0);  // empty: no dialog
  EXPECT_TRUE(comm.records.empty());

  device.Add(bit("Y0000"));
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19018"), [&](QDialog* d) {
    ++stepsRan;
    EXPECT_EQ(control<QLineEdit>(d, "19006")->text(), "Y00000");
    EXPECT_TRUE(control<QRadioButton>(d, "19010")->isChecked());
    EXPECT_FALSE(control<QLineEdit>(d, "19009")->isEnabled());
    click(d, "19117");
    click(d, "1");
    ASSERT_EQ(comm.records.size(), 1u);
    // The same text format as in the settings dialog, for one row: 01, then code 14, address 00000
    // and state 1.
    EXPECT_EQ(comm.calls(0), QStringList{"SetEffectIO(\"0114000001\")"});
    EXPECT_EQ(comm.records[0].flag, 1);
    EXPECT_EQ(comm.chain(0)->GetReceiveWindow(), d);
    comm.deliverReply(0, {{RecordingCommManager::refusalFrame(87, 2)}});
    EXPECT_TRUE(d->isVisible());  // a refusal keeps it open
    click(d, "1");
    // The acknowledgement itself closes the dialog. The step presses nothing after it, so the
    // result of 1 below comes from the reply.
    comm.deliverReply(1, {{RecordingCommManager::ackFrame(87)}});
  });
  EXPECT_EQ(run(&devices.map, &comm, &device), 1);
  EXPECT_EQ(stepsRan, 1);
  EXPECT_EQ(shownMessages(boxes),
            (std::vector<int>{VRKDebugMessages::kForcedNotConfirmed, VRKDebugMessages::kForcedWritten}));

  // Refused, then closed: 0. A word device sends nothing.
  CObArray words;
  words.Add(word("D0010"));
  int wordStepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19018"), [&](QDialog* d) {
    ++wordStepsRan;
    EXPECT_TRUE(control<QRadioButton>(d, "19011")->isChecked());
    // A word device has no forced state: OK shows the message and sends nothing, and the dialog
    // waits for the second button, which makes the result 0.
    click(d, "1");
    click(d, "2");
  });
  EXPECT_EQ(run(&devices.map, &comm, &words), 0);
  EXPECT_EQ(wordStepsRan, 1);
  EXPECT_EQ(comm.records.size(), 2u);
  EXPECT_EQ(shownMessages(boxes).back(), VRKDebugMessages::kNotForceable);
  // RemoveAll only empties the array. A CObArray does not delete its elements, so the entities
  // stay with the map.
  device.RemoveAll();
  words.RemoveAll();
}

TEST_F(ForcedExports, ValueChangeAndSettingsRunModally) {
  const auto change = fn<VRKDebugCurrentValueChangeFn>("VRKDebug_CurrentValueChange");
  const auto settings = fn<VRKDebugEffectIOSetFn>("VRKDebug_EffectIOSet");
  ASSERT_NE(change, nullptr);
  ASSERT_NE(settings, nullptr);
  CObArray selection;
  selection.Add(word("D0010"));
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19004"), [&stepsRan](QDialog* d) {
    ++stepsRan;
    EXPECT_TRUE(control<QRadioButton>(d, "19011")->isChecked());
    control<QLineEdit>(d, "19123")->setText(QStringLiteral("-5"));
    // Return must neither write nor close the dialog. The single record expected below comes from
    // the click that follows.
    QTest::keyClick(d, Qt::Key_Return);
    click(d, "1");
    click(d, "2");
  });
  // The result is 0 although a value was written, because the dialog was left with the closing
  // button. The selection passed in keeps its one device.
  EXPECT_EQ(change(&devices.map, &selection, &comm), 0);
  EXPECT_EQ(stepsRan, 1);
  EXPECT_EQ(selection.GetSize(), 1);
  EXPECT_EQ(selection.GetAt(0), word("D0010"));
  ASSERT_EQ(comm.records.size(), 1u);

  int moreRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19006"), [&moreRan](QDialog* d) {
    ++moreRan;
    click(d, "19029");
  });
  EXPECT_EQ(settings(&devices.map, &comm), 0);
  EXPECT_EQ(moreRan, 1);
  // The second record is the read that the settings dialog sends when it opens. The two calls with
  // null arguments that follow return 0 with no step queued, as no dialog may open.
  EXPECT_EQ(comm.records.size(), 2u);
  EXPECT_EQ(settings(nullptr, &comm), 0);
  EXPECT_EQ(change(&devices.map, &selection, nullptr), 0);
  selection.RemoveAll();
}

}  // namespace
