// The online dialogs against the in-process simulated controller, through
// the real connection manager and a frame that forwards replies.

#include "VRKOnlineEntries.h"
#include "comm/testing/kvsim_process.h"
#include "dialogs/online/core/VRKLoadPLCInfoDialog.h"
#include "dialogs/online/tests/online_fixture.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKPasswordCode.h"
#include "platform/message_traits.h"
#include "platform/plugin_library.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

using online_test::click;
using online_test::control;
using online_test::shownMessages;
using online_test::text;

// Adds the dialogs' plug-in library and a recorder of message boxes to the connected simulator.
// Members are destroyed in reverse order, so the recorder and the library go before the connection
// that the base class holds.
class Simulated : public online_test::InProcess {
 protected:
  kv::PluginLibrary library{QStringLiteral("VRKOnline")};
  kv::testing::ScopedMessageBoxes boxes;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// transform the test goes on with whatever is in code, which starts at 0.
quint32 codeOf(const char* password) {
  quint32 code = 0;
  EXPECT_EQ(CVRKPasswordCode::Transform(QString::fromLatin1(password), code), 1);
  return code;
}

// No box, output line or log line holds the code of `password`, in decimal
// or hexadecimal digits.
void ExpectNoTraceOfCode(const char* password, const kv::testing::ScopedMessageBoxes& boxes,
                         const QStringList& output) {
  const quint32 code = codeOf(password);
  // QString::contains is case-sensitive by default, so the hexadecimal digits are searched for in
  // both lower and upper case.
  const QStringList forms{QString::number(code), QString::number(code, 16), QString::number(code, 16).toUpper()};
  QStringList texts = output + kv::testing::ScopedLog::Lines();
  for (const auto& box : boxes.shown()) texts << box.text << box.caption;
  for (const QString& text : texts) {
    for (const QString& form : forms) {
      EXPECT_FALSE(text.contains(form)) << "the code of " << password << " in: " << text.toStdString();
    }
  }
}

// Gives the simulator known values, opens the dialog through the library's entry point and
// compares each label with what was set.
TEST_F(Simulated, InformationShowsWhatTheControllerReports) {
  kv::comm::SimController::Identity id = sim->identity();
  id.name = QStringLiteral("VS-E");
  id.version = QStringLiteral("1.05");
  id.modules = {{0, 3, QStringLiteral("0102"), QStringLiteral("DI16")},
                {1, 7, QStringLiteral("0100"), QStringLiteral("DO16")}};
  sim->setIdentity(id);
  // The four values differ, so two swapped labels would fail. Addresses 6411 to 6414 appear in
  // that order in labels 17037 to 17040.
  const quint16 scans[4] = {12, 10, 30, 15};
  for (int i = 0; i < 4; ++i) sim->poke(6411 + i, scans[i]);
  sim->setMode(32);

  kv::testing::ScopedMainWindow main;
  std::vector<std::pair<quintptr, QString>> asked;
  // Stands in for the main window when the dialog asks for a module's type name. The answer goes
  // into texts[1], and the return value tells whether there is one: "0102" becomes "Input 16",
  // while "0100" gets 0 and its row reads "unknown".
  main.receiver.handler = [&](const kv::testing::ReceivedMessage& m) -> qintptr {
    if (m.message != kv::UM_EXT_MODULE_TYPE_NAME) return 0;
    const auto [code, texts] = m.args<kv::wm::UM_EXT_MODULE_TYPE_NAME>();
    asked.emplace_back(code, texts[0]);

    if (texts[0] != QStringLiteral("0102")) return 0;
    texts[1] = QStringLiteral("Input 16");
    return 1;
  };
  ASSERT_TRUE(library.isLoaded());
  int stepsRan = 0;
  // The step has to be registered before the entry point is called, because that call returns only
  // once the dialog has closed. An ASSERT that fails inside the lambda leaves the lambda only, not
  // the test.
  kv::testing::onNextModal(QStringLiteral("dialog17005"), [&](QDialog* d) {
    ++stepsRan;
    ASSERT_TRUE(waitForwarded(1));
    EXPECT_EQ(text(d, "17034"), QStringLiteral("VS-E"));
    EXPECT_EQ(text(d, "17035"), QStringLiteral("VER 1.05"));
    EXPECT_EQ(online_test::rows(d, "17036"),
              (std::vector<QStringList>{{"0", "DI16", "Input 16"}, {"1", "DO16", "unknown"}}));
    EXPECT_EQ(text(d, "17037"), QStringLiteral("12"));
    EXPECT_EQ(text(d, "17038"), QStringLiteral("10"));
    EXPECT_EQ(text(d, "17039"), QStringLiteral("30"));
    EXPECT_EQ(text(d, "17040"), QStringLiteral("15"));
    EXPECT_EQ(text(d, "17041"), QStringLiteral("STOP"));
    click(d, "1");
  });
  EXPECT_EQ(library.entryPoint<VRKOnlineConnectionFn>("VRKOnline_PLCInfo")(&manager), 1);
  // Without this count, a dialog that never opened would skip all the checks inside the step
  // unnoticed.
  EXPECT_EQ(stepsRan, 1);
  ASSERT_GE(asked.size(), 1u);
  // The first module was set up as {0, 3, ...}: its 3 arrives in the high word above a low word of
  // 0, so the value is 3 * 65536 = 196608.
  EXPECT_EQ(asked[0].first, (quintptr{3} << 16) | 0);
  EXPECT_EQ(asked[0].second, QStringLiteral("0102"));
}

// Builds the dialog directly instead of running it modally. Its constructor already sends the
// request, so waiting for one forwarded reply is enough to have the labels filled.
TEST_F(Simulated, NoModulesStillShowsScanTimesAndMode) {
  kv::comm::SimController::Identity id = sim->identity();
  id.modules.clear();
  sim->setIdentity(id);
  sim->poke(6411, 7);
  {
    CVRKLoadPLCInfoDialog dialog(&manager);
    ASSERT_TRUE(waitForwarded(1));
    EXPECT_TRUE(online_test::rows(&dialog, "17036").empty());
    EXPECT_EQ(text(&dialog, "17037"), QStringLiteral("7"));
    EXPECT_EQ(text(&dialog, "17041"), QStringLiteral("STOP"));
  }
  // A reply that comes after its dialog closed reaches nobody.
  sim->inject(0, kv::comm::Fault::Delay, 1, 200);
  { CVRKLoadPLCInfoDialog closed(&manager); }
  // The dialog is destroyed right after it is built, while its reply is still held back. The frame
  // then finds no receiver and counts the reply as dropped, and that count is all there is to wait
  // for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame.droppedReplies >= 1; }, online_test::kWaitMs));
}

// Runs the password dialog twice on one connection: the first run sets a password, the second
// fails two checks against it and then deletes it.
TEST_F(Simulated, PasswordSetCheckedAndDeleted) {
  ASSERT_TRUE(library.isLoaded());
  const auto password = library.entryPoint<VRKOnlineConnectionFn>("VRKOnline_Password");
  // All bits set is the controller's value for no password; the same value is expected again after
  // the deletion at the end.
  sim->setPassword(~quint64{0});
  // Forwarded replies are counted over the whole connection, so this total carries on from the
  // first dialog to the second: 1 on opening, 2 after setting, 3 on reopening, 4 after deleting.
  std::size_t replies = 0;
  const auto type = [](QDialog* d, const char* previous, const char* fresh, const char* verify) {
    control<QLineEdit>(d, "17037")->setText(QString::fromLatin1(previous));
    control<QLineEdit>(d, "17039")->setText(QString::fromLatin1(fresh));
    control<QLineEdit>(d, "17040")->setText(QString::fromLatin1(verify));
  };
  {
    int stepsRan = 0;
    kv::testing::onNextModal(QStringLiteral("dialog17006"), [&](QDialog* d) {
      ++stepsRan;
      // Opening the dialog brings a reply of its own, which must be in before anything is typed.
      ASSERT_TRUE(waitForwarded(++replies));
      // The new password and its repetition differ, so this click gives message 5002 and no reply.
      // The matching pair below gives 5003 and the second reply.
      type(d, "", "0012", "0013");
      click(d, "1");
      type(d, "", "0012", "0012");
      click(d, "1");
      ASSERT_TRUE(waitForwarded(++replies));
    });
    EXPECT_EQ(password(&manager), 1);
    EXPECT_EQ(stepsRan, 1);
  }
  EXPECT_EQ(sim->password(), codeOf("0012"));
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{5002, 5003}));
  {
    int stepsRan = 0;
    kv::testing::onNextModal(QStringLiteral("dialog17006"), [&](QDialog* d) {
      ++stepsRan;
      ASSERT_TRUE(waitForwarded(++replies));
      // "12" must not pass for the stored "0012": leading zeros count. The empty entry tried next
      // is turned down with the same mismatch text.
      type(d, "12", "1234", "1234");
      click(d, "1");
      type(d, "", "", "");
      click(d, "21008");
      // replies is still 3 here, so an equal count shows that neither rejected attempt reached the
      // controller.
      const std::size_t sent = frame.forwardedIds.size();
      EXPECT_EQ(sent, replies);  // nothing was sent
      type(d, "0012", "", "");
      click(d, "21008");
      ASSERT_TRUE(waitForwarded(++replies));
      EXPECT_TRUE(control<QLineEdit>(d, "17037")->text().isEmpty());
      click(d, "2");
    });
    // Closing with button 2 returns 0, even though the password was deleted while the dialog was
    // open.
    EXPECT_EQ(password(&manager), 0);
    EXPECT_EQ(stepsRan, 1);
  }
  EXPECT_EQ(sim->password(), ~quint64{0});
  // Two boxes from the first dialog and three from the second. This is an ASSERT because the lines
  // below index into the list.
  ASSERT_EQ(boxes.shown().size(), 5u);
  EXPECT_EQ(boxes.shown()[2].text, online_test::kMismatch);
  EXPECT_EQ(boxes.shown()[3].text, online_test::kMismatch);
  EXPECT_EQ(shownMessages(boxes)[4], 5005);
  // No box names a code.
  for (const auto& box : boxes.shown()) {
    EXPECT_FALSE(box.text.contains(QString::number(codeOf("0012")))) << box.text.toStdString();
  }
  ExpectNoTraceOfCode("0012", boxes, frame.output);
}

// Covers the first-time case: with no password on the controller, the previous field stays empty
// and the change is still accepted, with 5003 as the only box.
TEST_F(Simulated, PasswordSetWhereThereWasNone) {
  // Created before the dialog opens, so that the search for the code at the end also covers what
  // is logged during the change.
  kv::testing::ScopedLog log;
  ASSERT_TRUE(library.isLoaded());
  sim->setPassword(~quint64{0});
  int ran = 0;
  kv::testing::onNextModal(QStringLiteral("dialog17006"), [&](QDialog* d) {
    ++ran;
    ASSERT_TRUE(waitForwarded(1));
    EXPECT_TRUE(control<QLineEdit>(d, "17037")->text().isEmpty());
    control<QLineEdit>(d, "17039")->setText(QStringLiteral("1234"));
    control<QLineEdit>(d, "17040")->setText(QStringLiteral("1234"));
    click(d, "1");
    // Reply 1 came from opening the dialog; reply 2 answers the change. Waiting for it keeps the
    // step from ending before the result is in.
    ASSERT_TRUE(waitForwarded(2));
  });
  EXPECT_EQ(library.entryPoint<VRKOnlineConnectionFn>("VRKOnline_Password")(&manager), 1);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(sim->password(), quint64{codeOf("1234")});
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{5003});
  ExpectNoTraceOfCode("1234", boxes, frame.output);
}

// Puts a value into one device inside the checked group and one outside it, so the test shows both
// that the group is cleared and that its neighbour is left alone.
TEST_F(Simulated, DataDeletionClearsTheCheckedGroup) {
  CVRKDeviceEntity* d10 = devices.map.GetDeviceEntity(QStringLiteral("D0010"), 0);
  CVRKDeviceEntity* x = devices.map.GetDeviceEntity(QStringLiteral("X0000"), 0);
  // Both pointers are dereferenced for their addresses below, so a device missing from the map has
  // to end the test here.
  ASSERT_NE(d10, nullptr);
  ASSERT_NE(x, nullptr);
  sim->poke(d10->GetDirectAddr(), 77);
  sim->poke(x->GetDirectAddr(), 5);
  ASSERT_TRUE(library.isLoaded());
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog17008"), [&](QDialog* d) {
    ++stepsRan;
    // Row 8 is the group that holds D0010: afterwards D0010 reads 0, while X0000 keeps its 5.
    control<QTreeWidget>(d, "17036")->topLevelItem(8)->setCheckState(0, Qt::Checked);
    click(d, "1");
    // Unlike the password dialog, this one brings no reply on opening, so the first reply already
    // belongs to the deletion.
    ASSERT_TRUE(waitForwarded(1));
  });
  EXPECT_EQ(library.entryPoint<VRKOnlineConnectionFn>("VRKOnline_DelData")(&manager), 1);
  EXPECT_EQ(stepsRan, 1);
  EXPECT_EQ(sim->memory(d10->GetDirectAddr()), 0);
  EXPECT_EQ(sim->memory(x->GetDirectAddr()), 5);
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{5020});
}

// A refused deletion must not block the dialog: the same session goes on to set a new password.
TEST_F(Simulated, RefusedDeleteLeavesNoPasswordAndChangeGoesThrough) {
  sim->setPassword(codeOf("1234"));
  // Makes the controller refuse request code 23, the password deletion here, a single time. The
  // change that follows uses another request and is not affected.
  sim->inject(23, kv::comm::Fault::Refusal, 1, 1);
  ASSERT_TRUE(library.isLoaded());
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog17006"), [&](QDialog* d) {
    ++stepsRan;
    ASSERT_TRUE(waitForwarded(1));
    control<QLineEdit>(d, "17037")->setText(QStringLiteral("1234"));
    click(d, "21008");
    ASSERT_TRUE(waitForwarded(2));
    // The previous field is emptied after the refusal too. It is left empty for the change below,
    // which goes through without a mismatch box: only 5004 and then 5003 are shown.
    EXPECT_TRUE(control<QLineEdit>(d, "17037")->text().isEmpty());
    control<QLineEdit>(d, "17039")->setText(QStringLiteral("55"));
    control<QLineEdit>(d, "17040")->setText(QStringLiteral("55"));
    click(d, "1");
    ASSERT_TRUE(waitForwarded(3));
  });
  EXPECT_EQ(library.entryPoint<VRKOnlineConnectionFn>("VRKOnline_Password")(&manager), 1);
  EXPECT_EQ(stepsRan, 1);
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{5004, 5003}));
  EXPECT_EQ(sim->password(), codeOf("55"));
}

// The counterpart of the successful clear: the refusal gives 5021 instead of 5020 and the dialog
// remains open.
TEST_F(Simulated, RefusedClearIsReportedAndTheDialogStays) {
  sim->inject(25, kv::comm::Fault::Refusal, 1, 1);
  ASSERT_TRUE(library.isLoaded());
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog17008"), [&](QDialog* d) {
    ++stepsRan;
    control<QTreeWidget>(d, "17036")->topLevelItem(8)->setCheckState(0, Qt::Checked);
    click(d, "1");
    ASSERT_TRUE(waitForwarded(1));
    EXPECT_TRUE(d->isVisible());
    // Since the refusal does not close the dialog, the step has to close it, or the entry point
    // would not return.
    click(d, "2");
  });
  // The result is 1 here although button 2 closed the dialog, so it does not tell whether data was
  // deleted.
  EXPECT_EQ(library.entryPoint<VRKOnlineConnectionFn>("VRKOnline_DelData")(&manager), 1);
  EXPECT_EQ(stepsRan, 1);
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{5021});
}

// Deletes the parameters first and the program second, to show which of the two also resets the
// password and the project id.
TEST_F(Simulated, ProgramDeletionTakesThePasswordWithIt) {
  sim->setPassword(codeOf("1234"));
  sim->setProjectId(77);
  ASSERT_TRUE(library.isLoaded());
  // replies is the running total for the connection, not the number for one run, so the calls
  // below pass 1 and then 2.
  const auto run = [&](bool program, bool param, std::size_t replies) {
    int stepsRan = 0;
    kv::testing::onNextModal(QStringLiteral("dialog17009"), [&](QDialog* d) {
      ++stepsRan;
      // Both boxes are set explicitly, so the result does not depend on how the dialog preselects
      // them.
      control<QAbstractButton>(d, "21002")->setChecked(program);
      control<QAbstractButton>(d, "17029")->setChecked(param);
      click(d, "1");
      ASSERT_TRUE(waitForwarded(replies));
    });
    EXPECT_EQ(library.entryPoint<VRKOnlineConnectionFn>("VRKOnline_DelParam")(&manager), 1);
    EXPECT_EQ(stepsRan, 1);
  };
  // Parameters alone: the password and the project id have to survive.
  run(false, true, 1);
  EXPECT_EQ(sim->password(), codeOf("1234"));
  EXPECT_EQ(sim->projectId(), 77u);
  // With the program gone, the password returns to all bits set and the project id to 0, while one
  // program entry remains.
  run(true, false, 2);
  EXPECT_EQ(sim->password(), ~quint64{0});
  EXPECT_EQ(sim->projectId(), 0u);
  EXPECT_EQ(sim->program().size(), 1u);
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{5030, 5030}));
}

// Checks that a deletion is not reported as done when the connection is lost: the one box shown is
// 5021, and the success message 5030 does not appear.
TEST_F(Simulated, DeletionAfterTheLinkDroppedIsNotConfirmed) {
  sim->inject(0, kv::comm::Fault::LinkDrop, 1);
  sim->setProjectId(5);
  ASSERT_TRUE(library.isLoaded());
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog17009"), [&](QDialog* d) {
    ++stepsRan;
    control<QAbstractButton>(d, "17029")->setChecked(true);
    click(d, "1");  // the link drops under this chain
    // The second click has to wait until the frame has been told of the loss; otherwise its chain
    // might still meet a live link.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.errors.empty(); }, online_test::kWaitMs));
    click(d, "1");  // later chains come back unsent
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }, online_test::kWaitMs));
    EXPECT_TRUE(d->isVisible());
    click(d, "2");
  });
  EXPECT_EQ(library.entryPoint<VRKOnlineConnectionFn>("VRKOnline_DelParam")(&manager), 1);
  EXPECT_EQ(stepsRan, 1);
  // Two clicks lead to just one error, -2, and one box.
  EXPECT_EQ(frame.errors, std::vector<qintptr>{-2});
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{5021});
}

// Hands the simulator's own program text back as the program to compare with, so both sides are
// equal by construction.
TEST_F(Simulated, CompareOfALoneEndIsConsistent) {
  const auto program = sim->program();
  // Guards the access to program[0] below.
  ASSERT_EQ(program.size(), 1u);
  frame.compareConnection = &manager;
  frame.compareProgram = {QString::fromLatin1(program[0].text)};
  ASSERT_TRUE(library.isLoaded());
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog17007"), [&stepsRan](QDialog* d) {
    ++stepsRan;
    click(d, "1");
  });
  EXPECT_EQ(library.entryPoint<VRKOnlineConnectionFn>("VRKOnline_Compare")(&manager), 1);
  EXPECT_EQ(stepsRan, 1);
  // The entry point can return before the comparison has finished, so the result line is waited
  // for rather than read at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.output.isEmpty(); }, online_test::kWaitMs));
  EXPECT_EQ(frame.output, QStringList{QStringLiteral("Program consistent (steps 0-99999).")});
}

// A map without the special flags has no scan-time device: the dialog asks
// for the other five things, and the mode still shows.
TEST(WithoutScanDevice, InformationAsksForFiveThingsAndShowsTheMode) {
  // The third argument leaves the F devices out of the map; the two lookups below make sure of
  // that before the test relies on it.
  kv::testing::ShippedDeviceMap devices(online_test::kSeries, online_test::kType, QStringLiteral("F"));
  ASSERT_TRUE(devices.Loaded());
  ASSERT_EQ(devices.map.GetDeviceEntity(QStringLiteral("F0110"), 1), nullptr);
  ASSERT_EQ(devices.map.GetDeviceEntity(QStringLiteral("F0110"), 0), nullptr);
  kv::testing::SimConnection connection(&devices.map);
  connection.sim->setMode(32);
  // The memory does hold a scan time, so the empty labels below mean that it was not asked for,
  // not that it was zero.
  connection.sim->poke(6411, 12);
  ASSERT_TRUE(connection.connect());
  // Drops what connecting has logged, so the count of five below covers the dialog's requests
  // only.
  connection.sim->clearLog();
  {
    CVRKLoadPLCInfoDialog dialog(&connection.manager);
    ASSERT_TRUE(connection.waitForwarded(1, online_test::kWaitMs));
    EXPECT_EQ(connection.sim->log().size(), 5u);
    EXPECT_EQ(text(&dialog, "17041"), QStringLiteral("STOP"));
    for (const char* id : {"17037", "17038", "17039", "17040"}) EXPECT_TRUE(text(&dialog, id).isEmpty()) << id;
    EXPECT_FALSE(text(&dialog, "17034").isEmpty());
  }
}

// Takes only the device map from the fixture; the test builds its own frame and manager because
// the controller is a separate process here.
class OverTcp : public online_test::ShippedMap {};

TEST_F(OverTcp, InformationFromKvsim) {
  // Series 130 is kSeries in decimal: 0x82 = 8 * 16 + 2.
  kv::testing::KvsimProcess kvsim(
      {QStringLiteral("--series"), QStringLiteral("130"), QStringLiteral("--type"), QStringLiteral("E")});
  ASSERT_TRUE(kvsim.started());
  kv::testing::ReplyForwarder frame;
  // Declared after the frame and the process, so it is destroyed before both of them.
  CVRKCommManager manager(1, nullptr, &devices.map, nullptr);
  ASSERT_EQ(manager.Create(&frame), 1);
  ASSERT_EQ(manager.Connect(), 1);
  {
    CVRKLoadPLCInfoDialog dialog(&manager);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.forwardedIds.empty(); }, online_test::kWaitMs));
    EXPECT_FALSE(text(&dialog, "17034").isEmpty());
    EXPECT_TRUE(text(&dialog, "17035").startsWith(QStringLiteral("VER "))) << text(&dialog, "17035").toStdString();
    // "VER " alone has four characters, so a longer text means that a version follows. The values
    // come from the other process, so the checks ask only for their form or presence.
    EXPECT_GT(text(&dialog, "17035").size(), 4);
    EXPECT_FALSE(text(&dialog, "17041").isEmpty());
    EXPECT_FALSE(text(&dialog, "17037").isEmpty());
  }
  manager.DisConnect();
}

}  // namespace
