// The break-point lists against a simulated controller, through the real
// connection manager and a frame that forwards replies to their dialogs.

#include <QTest>

#include "VRKDebug.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "comm/testing/kvsim_process.h"
#include "comm/testing/reply_forwarder.h"
#include "comm/testing/sim_connection.h"
#include "dialogs/debug/core/VRKRunBreakDialog.h"
#include "dialogs/debug/tests/debug_fixture.h"
#include "platform/plugin_library.h"
#include "platform/testing/modal_step.h"

namespace {

using debug_test::click;
using debug_test::control;
using debug_test::CountedRecord;
using debug_test::ProjectBreaks;
using debug_test::shownMessages;
using debug_test::shownRows;

using debug_test::kWaitMs;

// Registers one device through the dialog that Register opens.
void registerOne(QDialog* list, const char* name, int on, const char* value) {
  // The click on 19099 returns only after the modal dialog has closed, so the step that drives the
  // dialog has to be queued before it. The count at the end proves the step ran, since its checks
  // would otherwise be skipped unnoticed.
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19017"), [&](QDialog* d) {
    ++stepsRan;
    control<QLineEdit>(d, "19107")->setText(QString::fromLatin1(name));
    // Typing the name decides which inputs are enabled: a bit device takes the On/Off radios, a
    // word device the value text. The argument that does not fit is ignored, so X0001 comes with 1
    // and an empty text, D0010 with 0 and "5".
    if (control<QRadioButton>(d, "19005")->isEnabled()) {
      control<QRadioButton>(d, on ? "19005" : "19004")->setChecked(true);
    } else {
      control<QLineEdit>(d, "19009")->setText(QString::fromLatin1(value));
    }
    click(d, "1");
  });
  click(list, "19099");
  EXPECT_EQ(stepsRan, 1);
}

// A connection to the in-process simulated controller, run by the worker
// thread, with the forwarding frame as its window.
class InProcess : public debug_test::ShippedMap {
 protected:
  // The record counter is shared by all tests and starts again from zero here. Mode 34 is set
  // before connecting because the controller refuses the break lists in mode 32, which would fail
  // the first read of each dialog.
  void SetUp() override {
    ShippedMap::SetUp();
    CountedRecord::alive = 0;
    sim->setMode(34);
    ASSERT_TRUE(connection.connect());
  }

  // The count is the total since the connection was made, not per dialog: a second dialog on the
  // same connection waits for 3 after the first has used 1 and 2.
  bool waitForwarded(std::size_t count) { return connection.waitForwarded(count, kWaitMs); }

  // Declared ahead of the three references below because they bind to its members, and members are
  // initialised in declaration order.
  kv::testing::SimConnection connection{&devices.map};
  std::shared_ptr<kv::comm::SimController>& sim = connection.sim;
  kv::testing::ReplyForwarder& frame = connection.frame;
  CVRKCommManager& manager = connection.manager;
  kv::PluginLibrary library{QStringLiteral("VRKDebug")};
};

TEST_F(InProcess, AppliedBreaksReachTheControllerAndComeBack) {
  ASSERT_TRUE(library.isLoaded());
  const auto bitRun = library.entryPoint<VRKDebugBitRunFn>("VRKDebug_BitRun");
  const auto wordRun = library.entryPoint<VRKDebugWordRunFn>("VRKDebug_WordRun");
  ProjectBreaks bits;
  ProjectBreaks words;

  {
    int stepsRan = 0;
    // Opening the dialog sends a read, so the step waits for that reply before registering; a late
    // list from the controller could otherwise meet the new row. The click on 19104 sends the rows
    // and brings the second reply.
    kv::testing::onNextModal(QStringLiteral("dialog19002"), [&](QDialog* d) {
      ++stepsRan;
      ASSERT_TRUE(waitForwarded(1));
      registerOne(d, "X0001", 1, "");
      click(d, "19104");
      ASSERT_TRUE(waitForwarded(2));
      click(d, "1");
    });
    EXPECT_EQ(bitRun(&devices.map, &manager, &bits.list), 1);
    EXPECT_EQ(stepsRan, 1);
  }
  {
    int stepsRan = 0;
    kv::testing::onNextModal(QStringLiteral("dialog19003"), [&](QDialog* d) {
      ++stepsRan;
      ASSERT_TRUE(waitForwarded(3));
      registerOne(d, "D0010", 0, "5");
      click(d, "19104");
      ASSERT_TRUE(waitForwarded(4));
      click(d, "1");
    });
    EXPECT_EQ(wordRun(&devices.map, &manager, &words.list), 1);
    EXPECT_EQ(stepsRan, 1);
  }
  // Each dialog contributes its read and then its write: 1136 and 1134 for bits, 1137 and 1135 for
  // words.
  EXPECT_EQ(frame.forwardedIds, (std::vector<int>{1136, 1134, 1137, 1135}));
  const auto simBits = sim->bitBreaks();
  ASSERT_EQ(simBits.size(), 1u);
  EXPECT_EQ(simBits[0].code, 0x10);
  EXPECT_EQ(simBits[0].address, 1u);
  EXPECT_EQ(simBits[0].value, 1u);
  const auto simWords = sim->wordBreaks();
  ASSERT_EQ(simWords.size(), 1u);
  EXPECT_EQ(simWords[0].code, 0xC0);
  // The digits of a D name are decimal, so D0010 is address 10.
  EXPECT_EQ(simWords[0].address, 10u);
  EXPECT_EQ(simWords[0].value, 5u);
  EXPECT_EQ(bits.describe(), QStringList{"X00001=1"});
  EXPECT_EQ(words.describe(), QStringList{"D0010=5"});

  // Reopened with empty project lists, the dialogs show the controller's.
  ProjectBreaks fresh;
  int reopenedRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog19002"), [&](QDialog* d) {
    ++reopenedRan;
    ASSERT_TRUE(waitForwarded(5));
    EXPECT_EQ(shownRows(d), (std::vector<QStringList>{{"X00001", "On"}}));
    click(d, "1");
  });
  // Both steps are queued up front, each named for its dialog, and wait until the two runs below
  // open them. They share one counter, which must end at 2.
  kv::testing::onNextModal(QStringLiteral("dialog19003"), [&](QDialog* d) {
    ++reopenedRan;
    ASSERT_TRUE(waitForwarded(6));
    EXPECT_EQ(shownRows(d), (std::vector<QStringList>{{"D0010", "5", "0005"}}));
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(bitRun(&devices.map, &manager, &fresh.list), 1);
  ProjectBreaks freshWords;
  // Escape gives 0, yet the list read from the controller stays in the project's list, as the last
  // check shows. The result tells how the dialog was closed, not whether the list changed.
  EXPECT_EQ(wordRun(&devices.map, &manager, &freshWords.list), 0);
  EXPECT_EQ(reopenedRan, 2);
  EXPECT_EQ(fresh.describe(), QStringList{"X00001=1"});
  EXPECT_EQ(freshWords.describe(), QStringList{"D0010=5"});
}

TEST_F(InProcess, ARefusedReadKeepsTheProjectsRecords) {
  kv::testing::ScopedMessageBoxes boxes;
  sim->setMode(32);  // break lists are refused outside DEBUG
  ProjectBreaks project;
  for (const char* name : {"X0001", "X0002", "X0003"}) project.addBit(devices.map, name, 1);
  CVRKRunBitDialog dialog(&devices.map, &manager, &project.list);
  dialog.show();
  // A refused read still counts as a forwarded reply. The dialog answers it with message 4063 and
  // leaves the three rows alone.
  ASSERT_TRUE(waitForwarded(1));
  EXPECT_EQ(shownRows(&dialog).size(), 3u);
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{4063});

  sim->setMode(34);
  click(&dialog, "19103");
  ASSERT_TRUE(waitForwarded(2));
  EXPECT_TRUE(shownRows(&dialog).empty());  // the controller's list is empty
  // A successful read replaces the rows even when the controller's list is empty. The three
  // project records are deleted with them, so none is left alive, and no second message appears.
  EXPECT_EQ(CountedRecord::alive, 0);
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{4063});
}

TEST_F(InProcess, AFailedTransferKeepsThemAndEndsTheUseOfTheConnection) {
  kv::testing::ScopedMessageBoxes boxes;
  ProjectBreaks project;
  for (const char* name : {"X0001", "X0002", "X0003"}) project.addBit(devices.map, name, 1);
  // The fault is set before the dialog exists because opening it already sends the read that the
  // fault is to hit.
  sim->inject(82, kv::comm::Fault::LinkDrop);
  CVRKRunBitDialog dialog(&devices.map, &manager, &project.list);
  dialog.show();
  // The opening read is lost with the link: the frame hears of it, the dialog does not.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.errors.empty(); }, kWaitMs));
  EXPECT_TRUE(boxes.shown().empty());
  // No reply reached the dialog, so it still takes the connection for usable. It learns of the
  // loss with the next request, whose failure is forwarded to it.
  EXPECT_TRUE(dialog.IsConnectionUsable());

  click(&dialog, "19103");
  ASSERT_TRUE(waitForwarded(1));
  EXPECT_FALSE(dialog.IsConnectionUsable());
  // After the failed refresh both buttons that need the controller are disabled, while the rows
  // can still be kept with OK: three records remain alive and in the project's list.
  EXPECT_FALSE(control<QPushButton>(&dialog, "19103")->isEnabled());
  EXPECT_FALSE(control<QPushButton>(&dialog, "19104")->isEnabled());
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{4063});
  EXPECT_EQ(shownRows(&dialog).size(), 3u);
  EXPECT_EQ(CountedRecord::alive, 3);
  click(&dialog, "1");
  EXPECT_EQ(project.list.GetSize(), 3);
}

TEST_F(InProcess, AReplyDelayedPastClosingArrivesNowhere) {
  ProjectBreaks project;
  project.addBit(devices.map, "X0001", 1);
  // The delay keeps the reply on its way until the inner block has closed and destroyed the
  // dialog.
  sim->inject(82, kv::comm::Fault::Delay, 1, 300);
  {
    CVRKRunBitDialog dialog(&devices.map, &manager, &project.list);
    dialog.show();
    click(&dialog, "1");
  }
  // The frame finds no dialog for the late reply and counts it as dropped. Waiting for that count
  // proves the reply did arrive, so the empty list of forwarded ids means something.
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.droppedReplies == 1; }, kWaitMs));
  EXPECT_TRUE(frame.forwardedIds.empty());
  EXPECT_EQ(project.describe(), QStringList{"X00001=1"});
}

// kvsim as its own process, over TCP.
TEST(OverTcp, ApplyThenRefreshShowsTheBreak) {
  kv::testing::ShippedDeviceMap devices(debug_test::kSeries, debug_test::kType);
  ASSERT_TRUE(devices.Loaded());
  kv::testing::KvsimProcess kvsim;
  ASSERT_TRUE(kvsim.started());
  // Declared before the manager that uses it as its window, so it is destroyed after it.
  kv::testing::ReplyForwarder frame;
  CVRKCommManager manager(1, nullptr, &devices.map, nullptr);
  ASSERT_EQ(manager.Create(&frame), 1);
  ASSERT_EQ(manager.Connect(), 1);
  CVRKOnline* online = manager.GetClassOnline();
  // The controller is a separate process, so its mode is changed by a command instead of directly.
  // The frame itself is the receiver: the answer lands in its own list and does not count among
  // the forwarded ids below.
  ASSERT_EQ(online->WriteComm(online->ModeDebug(nullptr, &frame, 1064), 1), 1);
  // The mode change must be answered before the dialog opens, since its first read would be
  // refused outside DEBUG.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.own.empty(); }, kWaitMs));

  ProjectBreaks project;
  CVRKRunBitDialog dialog(&devices.map, &manager, &project.list);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.forwardedIds.size() == 1; }, kWaitMs));
  registerOne(&dialog, "X0004", 1, "");
  click(&dialog, "19104");
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.forwardedIds.size() == 2; }, kWaitMs));
  // Empty the rows here, so only the controller can bring the break back.
  kv::testing::ScopedMessageBoxes boxes;
  // The click on 19101 asks before it empties the list, so the answer has to be ready beforehand.
  boxes.answer(kv::Answer::Yes);
  click(&dialog, "19101");
  ASSERT_TRUE(shownRows(&dialog).empty());
  click(&dialog, "19103");
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.forwardedIds.size() == 3; }, kWaitMs));
  // A read at opening, the write, then the read of the refresh.
  EXPECT_EQ(frame.forwardedIds, (std::vector<int>{1136, 1134, 1136}));
  EXPECT_EQ(shownRows(&dialog), (std::vector<QStringList>{{"X00004", "On"}}));
  click(&dialog, "1");
  EXPECT_EQ(project.describe(), QStringList{"X00004=1"});
  manager.DisConnect();
}

}  // namespace
