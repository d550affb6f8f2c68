// The online dialogs against the recording connection: the chains they
// build, their checks, and the entry points.

#include <QComboBox>
#include <QFile>
#include <QTest>

#include "VRKOnlineEntries.h"
#include "dialogs/online/core/VRKCompareDeleteDialogs.h"
#include "dialogs/online/core/VRKLoadPLCInfoDialog.h"
#include "dialogs/online/core/VRKPasswordDialog.h"
#include "dialogs/online/core/VRKPortChoiceDialog.h"
#include "dialogs/online/tests/online_fixture.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKPasswordCode.h"
#include "platform/plugin_library.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"

namespace {

using kv::comm::testing::RecordingCommManager;
using online_test::click;
using online_test::control;
using online_test::shownMessages;
using online_test::text;

// Gives each test a connection that records the chains passed to WriteComm instead of needing a
// controller, and collects message boxes in boxes. Replies are fed in by hand with deliverReply.
class Recorded : public online_test::ShippedMap {
 protected:
  void SetUp() override {
    // The base goes first, because the device map it holds is handed to comm by address on the
    // next line.
    ShippedMap::SetUp();
    comm.SetOrvane(&devices.map);
    ASSERT_EQ(comm.Create(&frame), 1);
  }
  // Members are destroyed in reverse order of declaration, so frame has to stay above comm.
  kv::testing::ReplyForwarder frame;  // outlives the connection
  RecordingCommManager comm;
  kv::testing::ScopedMessageBoxes boxes;
};

// Opening the dialog is enough to send the chain. The order of the six calls matters, because the
// answers are given back by position.
TEST_F(Recorded, InformationAsksForEverythingInOneChain) {
  CVRKLoadPLCInfoDialog dialog(&comm);
  ASSERT_EQ(comm.records.size(), 1u);
  EXPECT_EQ(comm.records[0].flag, 1);
  const QStringList calls = comm.calls(0);
  ASSERT_EQ(calls.size(), 6);
  EXPECT_EQ(calls[0], QStringLiteral("ReadVersion(1)"));
  EXPECT_EQ(calls[1], QStringLiteral("ReadVersion(2)"));
  EXPECT_EQ(calls[2], QStringLiteral("ReadVersion(3)"));
  EXPECT_EQ(calls[3], QStringLiteral("ReadMoudule()"));
  EXPECT_TRUE(calls[4].startsWith(QStringLiteral("ReadWordDeviceValue("))) << calls[4].toStdString();
  EXPECT_EQ(calls[5], QStringLiteral("ModeRead()"));
  // The scan-time read starts at F0110's word.
  CVRKMakeCommEx* chain = comm.chain(0);
  ASSERT_NE(chain, nullptr);
  // The chain must name the dialog as its receiver and its commands must share one reply ID, or
  // the answers would not find their way back.
  EXPECT_EQ(chain->GetReceiveWindow(), &dialog);
  for (int i = 0; i < chain->GetCommDataSize(); ++i) EXPECT_EQ(chain->GetCommData(i)->GetReplyID(), 1064);
  CVRKDeviceEntity* bit = devices.map.GetDeviceEntity(QStringLiteral("F0110"), 1);
  ASSERT_NE(bit, nullptr);
  ASSERT_NE(bit->GetWordDeviceEntity(), nullptr);
  EXPECT_EQ(bit->GetWordDeviceEntity()->GetDirectAddr(), 6411);
}

TEST_F(Recorded, InformationWithoutTheScanDeviceAsksForFiveThings) {
  // Without a device map F0110 cannot be looked up, so the dialog leaves out the scan-time read
  // and ModeRead moves from index 5 to index 4.
  comm.SetOrvane(nullptr);
  CVRKLoadPLCInfoDialog dialog(&comm);
  ASSERT_EQ(comm.records.size(), 1u);
  const QStringList calls = comm.calls(0);
  EXPECT_EQ(calls.size(), 5);
  EXPECT_EQ(calls.value(4), QStringLiteral("ModeRead()"));
  comm.deliverReply(0,
                    {{RecordingCommManager::dataFrame(10, QStringLiteral("x"))}});  // one answer for five requests
  // A reply with fewer answers than requests must not fill in the field.
  EXPECT_TRUE(text(&dialog, "17041").isEmpty());
}

TEST_F(Recorded, ScanTimesOfOtherThanFourWordsStopTheReply) {
  CVRKLoadPLCInfoDialog dialog(&comm);
  ASSERT_EQ(comm.records.size(), 1u);
  const auto data = [](int code, const QByteArray& payload) {
    return QStringList{RecordingCommManager::dataFrame(code, QString::fromLatin1(payload))};
  };
  CVRKMakeCommEx* chain = comm.chain(0);
  std::vector<QStringList> answers;
  std::vector<int> codes;
  // The request codes come from the recorded chain, so each answer frame carries the code of the
  // request at its position.
  for (int i = 0; i < chain->GetCommDataSize(); ++i) codes.push_back(chain->GetCommData(i)->GetRequestCode());
  // The answers the library's own builders would expect, made by hand for
  // the version, name and modules; three words for the scan times.
  answers.push_back({});
  comm.deliverReply(0, {data(codes[0], "8241"), data(codes[1], "1.05"), data(codes[2], "VS-E"),
                        data(codes[3], kv::comm::payload::modules({})),
                        data(codes[4], kv::comm::payload::words({12, 10, 30})), data(codes[5], "32")});
  // Both fields stay empty, although the answers for version, name and modules came before the
  // short one.
  EXPECT_EQ(text(&dialog, "17037"), QString());
  EXPECT_EQ(text(&dialog, "17041"), QString());
}

TEST_F(Recorded, PasswordChangeBeforeTheReadSendsNothing) {
  CVRKPasswordDialog dialog(&comm);
  ASSERT_EQ(comm.records.size(), 1u);
  EXPECT_EQ(comm.calls(0), QStringList{QStringLiteral("ReadPassword()")});
  // No reply to the read has been delivered, so Change and Delete must both stop with message
  // 5000, and the read stays the one recorded chain.
  click(&dialog, "1");
  click(&dialog, "21008");
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{5000, 5000}));
  EXPECT_EQ(comm.records.size(), 1u);
}

TEST(PasswordRule, PreviousPasswordMatchesOnlyItsFullCode) {
  quint32 code1234 = 0;
  // Leading zeros count: 12 and 0012 need different codes, which the fifth and sixth cases below
  // rely on.
  quint32 code0012 = 0;
  ASSERT_EQ(CVRKPasswordCode::Transform(QStringLiteral("1234"), code1234), 1);
  ASSERT_EQ(CVRKPasswordCode::Transform(QStringLiteral("0012"), code0012), 1);
  struct Case {
    const char* typed;
    quint64 stored;
    bool matches;
  };
  // The empty text matches just the 64-bit all-ones marker. With 0xFFFFFFFF the high half is 0, so
  // that value is a password like others, and a typed 1234 fails against the marker because its
  // high half is not 0.
  const Case cases[] = {
      {"", CVRKPasswordDialog::kNoPassword, true},
      {"", code1234, false},
      {"1234", code1234, true},
      {"1234", (quint64{1} << 32) | code1234, false},  // the high half must be 0
      {"12", code0012, false},
      {"0012", code0012, true},
      {"1234", CVRKPasswordDialog::kNoPassword, false},
      {"", 0xFFFFFFFFu, false},  // low half all ones, high half 0: a password
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CVRKPasswordDialog::PreviousMatches(QString::fromLatin1(c.typed), c.stored), c.matches)
        << c.typed << " " << c.stored;
  }
}

TEST_F(Recorded, PasswordEditsAreDigitOnlyPasswordsAndEnterPressesNothing) {
  CVRKPasswordDialog dialog(&comm);
  for (const char* id : {"17037", "17039", "17040"}) {
    auto* edit = control<QLineEdit>(&dialog, id);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // Ten keys are typed: the validator drops the a, leaving nine digits, and the length limit of
    // 8 drops the 9.
    QTest::keyClicks(edit, QStringLiteral("12a3456789"));
    EXPECT_EQ(edit->text(), QStringLiteral("12345678")) << id;
    // Return travels from the edit to the dialog's keyPressEvent. If it pressed Change, message
    // 5000 would show up below; if it pressed Close, the dialog would go away.
    QTest::keyClick(edit, Qt::Key_Return);
  }
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(comm.records.size(), 1u);
  EXPECT_EQ(dialog.result(), 0);
}

TEST_F(Recorded, CompareChecksItsChoicesAndStartsTheCompare) {
  {
    CVRKPLCCompareDialog dialog;
    EXPECT_TRUE(control<QAbstractButton>(&dialog, "17030")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>(&dialog, "17029")->isChecked());
    EXPECT_EQ(control<QLineEdit>(&dialog, "17005")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>(&dialog, "17007")->text(), QStringLiteral("99999"));
    // With neither choice checked, OK has nothing to compare: it shows no message and leaves the
    // dialog open.
    control<QAbstractButton>(&dialog, "17030")->setChecked(false);
    click(&dialog, "1");
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(boxes.shown().empty());
    control<QAbstractButton>(&dialog, "17029")->setChecked(true);
    // From 100 to 50 runs backwards, which gives message 5010 and keeps the dialog open.
    control<QLineEdit>(&dialog, "17005")->setText(QStringLiteral("100"));
    control<QLineEdit>(&dialog, "17007")->setText(QStringLiteral("50"));
    click(&dialog, "1");
    EXPECT_EQ(shownMessages(boxes), std::vector<int>{5010});
    EXPECT_EQ(dialog.result(), 0);
    // From -5 to 50 is in order again. A negative start is accepted and handed on unchanged.
    control<QLineEdit>(&dialog, "17005")->setText(QStringLiteral("-5"));
    click(&dialog, "1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetFromStep(), -5);
    EXPECT_EQ(dialog.GetParamFlag(), 1);
    EXPECT_EQ(dialog.GetProgramFlag(), 0);
  }
  kv::PluginLibrary library(QStringLiteral("VRKOnline"));
  ASSERT_TRUE(library.isLoaded());
  const auto compare = library.entryPoint<VRKOnlineConnectionFn>("VRKOnline_Compare");
  int stepsRan = 0;
  // The entry point runs the dialog modally and does not return until it ends, so the step that
  // presses OK has to be registered before the call.
  kv::testing::onNextModal(QStringLiteral("dialog17007"), [&stepsRan](QDialog* d) {
    ++stepsRan;
    click(d, "1");
  });
  comm.jobResult = 1;
  EXPECT_EQ(compare(&comm), 1);
  EXPECT_EQ(stepsRan, 1);
  // The untouched defaults: 17030 on gives the 1, 17029 off the first 0, and then come steps 0 to
  // 99999. The job's result, 1, is what the entry point returned.
  EXPECT_EQ(comm.jobs, QStringList{QStringLiteral("DoCompare(null, 1, 0, 0, 99999)")});
  EXPECT_EQ(compare(nullptr), 0);
}

TEST_F(Recorded, DataDeletionRowsAndClearTexts) {
  CVRKPLCDataDeleteDialog dialog(&comm);
  QStringList names;
  for (const QStringList& row : online_test::rows(&dialog, "17036")) names << row.value(0);
  EXPECT_EQ(names, (QStringList{"ALL", "Input relay (X)", "Output relay (Y)", "Internal relay (M)",
                                "Step relay (S)", "Link register (L)", "Timer (T)", "Counter (C)",
                                "Data register (D)", "Index register (Z)", "Virtual device (V)"}));
  auto* list = control<QTreeWidget>(&dialog, "17036");
  ASSERT_NE(list, nullptr);
  // Checks and unchecks row 0, which passes its state on to the other rows, so each call starts
  // from an empty selection. Then it checks the one row asked for and returns the text for it.
  const auto checkOnly = [&](int row) {
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    for (int i = 1; i < list->topLevelItemCount(); ++i) {
      EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Unchecked);
    }
    if (row > 0) list->topLevelItem(row)->setCheckState(0, Qt::Checked);
    return dialog.ClearText();
  };
  EXPECT_EQ(checkOnly(1), QStringLiteral("1080"));
  EXPECT_EQ(checkOnly(5), QStringLiteral("98"));
  list->topLevelItem(0)->setCheckState(0, Qt::Checked);
  for (int i = 1; i < list->topLevelItemCount(); ++i) EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Checked);
  // The parts of the rows are joined: the text begins with 1080 from row 1 and holds the 98 of row
  // 5 further on.
  EXPECT_EQ(dialog.ClearText(), QStringLiteral("10801484188820909830A050B0C0C80FF0"));
  click(&dialog, "1");
  ASSERT_EQ(comm.records.size(), 1u);
  EXPECT_EQ(comm.calls(0), QStringList{QStringLiteral("ClearDevice(\"10801484188820909830A050B0C0C80FF0\")")});

  CVRKPLCDataDeleteDialog nothing(&comm);
  // With no row checked, OK closes the dialog and sends nothing, so the count stays at the one
  // chain from before.
  click(&nothing, "1");
  EXPECT_EQ(nothing.result(), QDialog::Accepted);
  EXPECT_EQ(comm.records.size(), 1u);
}

TEST_F(Recorded, ProgramAndParameterDeletionChains) {
  struct Case {
    bool program;
    bool param;
    QStringList calls;
  };
  // The program adds 9 to the text and the parameters add 2, in the order 2 then 9 for both.
  // Deleting the program also puts DeletePassword in the same chain; deleting parameters alone
  // leaves the password.
  const Case cases[] = {
      {true, true, {"ClearProgram(\"29\")", "DeletePassword()"}},
      {true, false, {"ClearProgram(\"9\")", "DeletePassword()"}},
      {false, true, {"ClearProgram(\"2\")"}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so index 0 below is the chain of this case.
    comm.records.clear();
    CVRKPLCProgParamDeleteDialog dialog(&comm);
    control<QAbstractButton>(&dialog, "21002")->setChecked(c.program);
    control<QAbstractButton>(&dialog, "17029")->setChecked(c.param);
    click(&dialog, "1");
    if (c.calls.isEmpty()) {
      EXPECT_TRUE(comm.records.empty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    } else {
      ASSERT_EQ(comm.records.size(), 1u);
      EXPECT_EQ(comm.calls(0), c.calls);
      // Sending does not close the dialog; it waits for the reply, and none is delivered here.
      EXPECT_EQ(dialog.result(), 0);
    }
  }
}

TEST_F(Recorded, DeletionFailuresAreNotReportedAsSuccess) {
  // WriteComm refuses the chain.
  comm.writeCommResults.push_back(0);
  CVRKPLCProgParamDeleteDialog refused(&comm);
  control<QAbstractButton>(&refused, "17029")->setChecked(true);
  click(&refused, "1");
  EXPECT_EQ(shownMessages(boxes), std::vector<int>{5021});
  EXPECT_EQ(refused.result(), 0);

  // The chain came back unsent, then one came back refused, then acknowledged.
  CVRKPLCProgParamDeleteDialog dialog(&comm);
  control<QAbstractButton>(&dialog, "17029")->setChecked(true);
  // One dialog goes through all three rounds, so each failure must leave it open and able to send
  // again.
  for (int round = 0; round < 3; ++round) {
    click(&dialog, "1");
    ASSERT_FALSE(comm.records.empty());
    const int last = static_cast<int>(comm.records.size()) - 1;
    if (round == 0) comm.deliverReply(last, {}, 0);
    if (round == 1) comm.deliverReply(last, {{RecordingCommManager::refusalFrame(24, 1)}});
    if (round == 2) comm.deliverReply(last, {{RecordingCommManager::ackFrame(24)}});
  }
  // The first 5021 belongs to the refused dialog above, the next two to rounds 0 and 1. The
  // acknowledgement in round 2 gives 5030 and closes the dialog.
  EXPECT_EQ(shownMessages(boxes), (std::vector<int>{5021, 5021, 5021, 5030}));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(PortChoice, PresetFromTheProfileAndWrittenOnlyWhenChanged) {
  kv::testing::ProgramTempDir dir;
  const QString previous = kv::settingsDirectory();
  // The profile moves to an empty temporary folder, so the preset falls back to COM1 and the
  // user's own settings stay untouched. The old folder is put back at the end.
  kv::setSettingsDirectory(dir.path());
  const QString file = kv::Profile::application().filePath();
  {
    CVRKPortChoiceDialog dialog;
    EXPECT_EQ(control<QComboBox>(&dialog, "21001")->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(control<QComboBox>(&dialog, "21001")->count(), 32);
    click(&dialog, "1");
    // OK on the unchanged COM1 must not even create the profile file.
    EXPECT_FALSE(QFile::exists(file));
  }
  {
    CVRKPortChoiceDialog dialog;
    control<QComboBox>(&dialog, "21001")->setCurrentText(QStringLiteral("COM3"));
    click(&dialog, "1");
  }
  EXPECT_EQ(
      kv::Profile::application().readString(QStringLiteral("COMMUNICATION_SETUP"), QStringLiteral("COMPORT")),
      QStringLiteral("COM3"));
  {
    CVRKPortChoiceDialog dialog;
    EXPECT_EQ(control<QComboBox>(&dialog, "21001")->currentText(), QStringLiteral("COM3"));
  }
  kv::PluginLibrary library(QStringLiteral("VRKOnline"));
  ASSERT_TRUE(library.isLoaded());
  int stepsRan = 0;
  kv::testing::onNextModal(QStringLiteral("dialog21000"), [&stepsRan](QDialog* d) {
    ++stepsRan;
    // Leaves through Cancel; the entry point returns 1 all the same.
    click(d, "2");
  });
  EXPECT_EQ(library.entryPoint<VRKOnlineCommOptionFn>("VRKOnline_CommOption")(), 1);
  EXPECT_EQ(stepsRan, 1);
  kv::setSettingsDirectory(previous);
}

TEST(Exports, AllSevenResolveByName) {
  kv::PluginLibrary library(QStringLiteral("VRKOnline"));
  ASSERT_TRUE(library.isLoaded());
  for (const char* name : {"VRKOnline_PLCInfo", "VRKOnline_Password", "VRKOnline_Compare", "VRKOnline_DelData",
                           "VRKOnline_DelParam", "VRKOnline_FirmwareDownload", "VRKOnline_CommOption"}) {
    // The pointer type does not matter here, as the pointers are compared with null and not
    // called.
    EXPECT_NE(library.entryPoint<void (*)()>(name), nullptr) << name;
  }
  for (const char* name : {"VRKOnline_PLCInfo", "VRKOnline_Password", "VRKOnline_DelData", "VRKOnline_DelParam"}) {
    // These four must return 0 for a null connection. The same check for VRKOnline_Compare is in
    // the compare test.
    EXPECT_EQ(library.entryPoint<VRKOnlineConnectionFn>(name)(nullptr), 0) << name;
  }
}

}  // namespace
