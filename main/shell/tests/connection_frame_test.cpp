// The main window's connection end to end: a project of the shipped 8241
// description, the Online commands and the frame's messages, against the
// simulated controller in this process and against kvsim over TCP.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <memory>

#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/sim_controller.h"
#include "comm/testing/kvsim_process.h"
#include "foundation/shared_data/VRKPasswordCode.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKConnection.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/connected_frame_fixture.h"
#include "main/testing/project_test_support.h"
#include "platform/message_traits.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

namespace cmd = kv::online_command;

// Expected both when the simulated link drops and when the kvsim process is killed, since either
// way a request stays unanswered.
const QString kNoResponseLine =
    QStringLiteral("There is no response from the main device. The communication has been disconnected.");

class FrameConnection : public kv::testing::ConnectedFrameTest {
 protected:
  // Mode changes arrive as replies through the event loop, so the pane is polled while events run;
  // false after 30 seconds.
  bool WaitPane(const QString& text) {
    return QTest::qWaitFor([&] { return frame->GetPaneText(1) == text; }, 30000);
  }
  static QString StandInLog() { return QString::fromUtf8(qgetenv("KV_DIALOG_STANDIN_LOG")); }
};

// The program check's report comes first, then the confirmation.
QStringList ConfirmedLines(const QString& model) {
  // Tests compare the whole output with this list, so an extra, missing or reordered line fails.
  // It fits a connection with a project whose check finds no error and a controller in stop mode.
  return {QStringLiteral("The program checking has been completed."),
          QStringLiteral("There is no error detected."),
          QStringLiteral("The connection has been confirmed."),
          QStringLiteral("It is connected to the %1 model.").arg(model),
          QStringLiteral("Currently the PLC is STOP mode"),
          QStringLiteral("The communication was connected.")};
}

TEST_F(FrameConnection, OnlineMenuHoldsTheCommands) {
  QMenu* online = nullptr;
  for (QAction* menu : frame->menuBar()->actions()) {
    if (menu->text() == QStringLiteral("Online(&O)")) online = menu->menu();
  }
  ASSERT_NE(online, nullptr);
  const struct {
    int id;
    const char* text;
  } entries[] = {{cmd::kConnect, "Connecting"},
                 {cmd::kDisconnect, "Disconnecting"},
                 {cmd::kRun, "Run"},
                 {cmd::kStop, "Stop"},
                 {cmd::kPause, "Pause"},
                 {cmd::kDebug, "Debug"},
                 {cmd::kReadInformation, "Read Information"},
                 {cmd::kChangePassword, "Change Password"},
                 {cmd::kVerify, "Verify"},
                 {cmd::kDeleteData, "Data"},
                 {cmd::kDeleteProgram, "Program/Parameter"},
                 {cmd::kCommunicationOption, "Communication Option"}};
  // Actions are looked up by command id, and the object name must be that id in decimal.
  for (const auto& e : entries) {
    QAction* action = frame->GetCommandAction(e.id);
    ASSERT_NE(action, nullptr) << e.id;
    EXPECT_EQ(action->text(), QLatin1String(e.text));
    EXPECT_EQ(action->objectName(), QString::number(e.id));
  }
  EXPECT_TRUE(Enabled(cmd::kConnect));
  EXPECT_TRUE(Enabled(cmd::kCommunicationOption));
  // These need a connection, so they stay disabled in a frame that has just started.
  for (int id : {cmd::kDisconnect, cmd::kRun, cmd::kStop, cmd::kVerify, cmd::kReadInformation})
    EXPECT_FALSE(Enabled(id)) << id;
}

// Follows one connection through its whole life: confirmation, each mode, a mode change by
// message, and the disconnect that releases the manager and both libraries.
TEST_F(FrameConnection, ConnectConfirmsRunsAndDisconnects) {
  CVRKDocEntity* project = AddShippedProject();
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  frame->OnCommand(cmd::kConnect);
  ASSERT_TRUE(WaitConfirmed());
  EXPECT_EQ(Output(), ConfirmedLines(project->GetModelName()));
  EXPECT_EQ(frame->GetPaneText(1), QStringLiteral("STOP"));
  CVRKCommManager* manager = frame->GetCommManager(id);
  ASSERT_NE(manager, nullptr);
  // The lookup is by project id: an id other than the connected project's gets null, not the
  // current manager.
  EXPECT_EQ(frame->GetCommManager(id + 1), nullptr);
  EXPECT_EQ(project->GetCommManager(), manager);
  EXPECT_EQ(manager->GetMonitorMode(), 0);
  EXPECT_EQ(manager->IsDebugMode(), 0);
  EXPECT_EQ(StandInLog(), QStringLiteral("online:load;debug:load;"));
  // Mode codes as used here: 32 is stop and 31 is run. The series and type below are those of the
  // shipped project, 130 and 'A'.
  EXPECT_EQ(kv::send<kv::wm::UM_QUERY_PLC_MODE>(frame.get()), 32);
  EXPECT_EQ(kv::send<kv::wm::UM_GET_SERIES_CODE>(frame.get()), 130);
  EXPECT_EQ(kv::send<kv::wm::UM_QUERY_TYPE_CODE>(frame.get()), 'A');
  EXPECT_FALSE(Enabled(cmd::kConnect));
  EXPECT_TRUE(Enabled(cmd::kDisconnect));
  // The controller is already stopped, so Run is offered and Stop is not.
  EXPECT_TRUE(Enabled(cmd::kRun));
  EXPECT_FALSE(Enabled(cmd::kStop));
  EXPECT_TRUE(Enabled(cmd::kDeleteData));

  const struct {
    int command;
    const char* pane;
    const char* line;
  } modes[] = {{cmd::kRun, "RUN", "It has been switched to the run mode."},
               {cmd::kPause, "PAUSE", "It has been shifted to pause mode."},
               {cmd::kStop, "STOP", "It has been switched to the stop mode."}};
  // Stop comes last, which is why the simulator must report 32 after the loop. Each round waits
  // for the pane first, and by then the matching output line must already be the last one.
  for (const auto& m : modes) {
    frame->OnCommand(m.command);
    ASSERT_TRUE(WaitPane(QLatin1String(m.pane))) << m.pane;
    EXPECT_EQ(Output().last(), QLatin1String(m.line));
  }
  EXPECT_EQ(sim->mode(), 32);
  // The message carries the mode code itself instead of a command id, and must reach the
  // controller just as the menu command does.
  kv::send<kv::wm::UM_CHANGE_PLC_MODE>(frame.get(), 31);
  ASSERT_TRUE(WaitPane(QStringLiteral("RUN")));
  EXPECT_EQ(sim->mode(), 31);

  frame->OnCommand(cmd::kDisconnect);
  // Nothing is waited for here: the manager must be gone from both the frame and the project when
  // OnCommand returns.
  EXPECT_EQ(frame->GetCommManager(), nullptr);
  EXPECT_EQ(project->GetCommManager(), nullptr);
  EXPECT_FALSE(connection().IsOnlineLibraryLoaded());
  EXPECT_FALSE(connection().IsDebugLibraryLoaded());
  // Only the presence of each unload is checked, so the order in which the two libraries go is
  // left open.
  EXPECT_TRUE(StandInLog().contains(QStringLiteral("online:unload;")));
  EXPECT_TRUE(StandInLog().contains(QStringLiteral("debug:unload;")));
  EXPECT_TRUE(Enabled(cmd::kConnect));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FrameConnection, AnotherModelEndsTheConnection) {
  CVRKDocEntity* project = AddShippedProject();
  ASSERT_NE(project, nullptr);
  // The project is a 130 'A', so a controller that answers as 138 'B' must be refused.
  kv::comm::SimController::Identity identity;
  identity.series = 138;
  identity.type = 'B';
  sim->setIdentity(identity);
  frame->OnCommand(cmd::kConnect);
  const QString error =
      QStringLiteral("[Error] It is not %1 model. It is unable to communicate.").arg(project->GetModelName());
  ASSERT_TRUE(WaitForOutput(error));
  EXPECT_EQ(frame->GetCommManager(), nullptr);
  EXPECT_EQ(project->GetCommManager(), nullptr);
  // An empty log shows that the libraries are loaded only once the model has been accepted; a
  // refused connection never touches them.
  EXPECT_EQ(StandInLog(), QString());
  EXPECT_FALSE(Output().contains(QStringLiteral("The communication was connected.")));
}

TEST_F(FrameConnection, WithoutAProjectTheModelIsNotChecked) {
  kv::comm::SimController::Identity identity;
  // With a 130 project open this series would end the connection; with no project there is nothing
  // to compare it with.
  identity.series = 138;
  sim->setIdentity(identity);
  frame->OnCommand(cmd::kConnect);
  ASSERT_TRUE(WaitConfirmed());
  // No program check ran: there is no project.
  EXPECT_EQ(Output(), (QStringList{QStringLiteral("The connection has been confirmed."),
                                   QStringLiteral("Currently the PLC is STOP mode"),
                                   QStringLiteral("The communication was connected.")}));
  // Without a project the connection is found under id 0.
  EXPECT_EQ(frame->GetCommManager(0), frame->GetCommManager());
  // Series and type come from the project, not from the controller: the simulator says 138, yet
  // the answer is 0.
  EXPECT_EQ(kv::send<kv::wm::UM_GET_SERIES_CODE>(frame.get()), 0);
  EXPECT_EQ(kv::send<kv::wm::UM_GET_TYPE_CODE>(frame.get()), 0);
}

TEST_F(FrameConnection, RefusedConnectShowsNothing) {
  ASSERT_NE(AddShippedProject(), nullptr);
  // The fault has to be in place before the command, because connecting is the step it breaks.
  sim->inject(0, kv::comm::Fault::ConnectRefused);
  frame->OnCommand(cmd::kConnect);
  // No output line is expected, so there is none to wait for; the checks for absence come after
  // Quiet() instead.
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(frame->GetCommManager(), nullptr);
  EXPECT_TRUE(Output().isEmpty());
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FrameConnection, LibraryFailures) {
  ASSERT_NE(AddShippedProject(), nullptr);
  // A missing file.
  connection().SetLibraryNames(QStringLiteral("kvnosuchonline"), QStringLiteral("kvdebugstandin"));
  frame->OnCommand(cmd::kConnect);
  ASSERT_TRUE(WaitConfirmed());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("VRKComm.dll Initialize Error"));
  EXPECT_FALSE(connection().IsOnlineLibraryLoaded());
  EXPECT_TRUE(connection().IsDebugLibraryLoaded());
  frame->OnCommand(cmd::kDisconnect);

  // A debugging library without VRKDebug_TimeChart: refused and freed, the
  // online library stays.
  unsetenv("KV_DIALOG_STANDIN_LOG");
  // The log was cleared just above, so the exact comparison at the end covers this second
  // connection alone.
  connection().SetLibraryNames(QStringLiteral("kvonlinestandin"), QStringLiteral("kvdebugstandinnochart"));
  frame->OnCommand(cmd::kConnect);
  ASSERT_TRUE(WaitConfirmed());
  // Shown boxes add up over the test: index 0 is from the first connection, index 1 from this one.
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("VRKDEBUG DLL Library Load Error"));
  EXPECT_TRUE(connection().IsOnlineLibraryLoaded());
  EXPECT_FALSE(connection().IsDebugLibraryLoaded());
  // The library was freed, so its entry pointers must be null; a kept one would point into
  // unloaded code.
  EXPECT_EQ(connection().GetDebugEntries().trace, nullptr);
  EXPECT_EQ(StandInLog(), QStringLiteral("online:load;debug:load;debug:unload;"));
}

TEST_F(FrameConnection, AFatalErrorKeepsTheLibrariesForTheNextConnection) {
  CVRKDocEntity* project = AddShippedProject();
  ASSERT_NE(project, nullptr);
  frame->OnCommand(cmd::kConnect);
  ASSERT_TRUE(WaitConfirmed());
  sim->inject(0, kv::comm::Fault::LinkDrop);
  frame->OnCommand(cmd::kRun);
  ASSERT_TRUE(WaitForOutput(kNoResponseLine));
  EXPECT_EQ(frame->GetCommManager(), nullptr);
  EXPECT_EQ(project->GetCommManager(), nullptr);
  // A lost link drops the manager but not the libraries, unlike the Disconnect command, which
  // unloads them.
  EXPECT_TRUE(connection().IsOnlineLibraryLoaded());

  frame->OnCommand(cmd::kConnect);
  ASSERT_TRUE(WaitConfirmed());
  // A single pair of loads after two connections proves that the second one reused the loaded
  // libraries.
  EXPECT_EQ(StandInLog(), QStringLiteral("online:load;debug:load;"));
}

TEST_F(FrameConnection, ClosingTheFrameDisconnectsFirst) {
  CVRKDocEntity* project = AddShippedProject();
  ASSERT_NE(project, nullptr);
  frame->OnCommand(cmd::kConnect);
  ASSERT_TRUE(WaitConfirmed());
  frame->OnCommand(cmd::kRun);  // a reply still on its way
  // From here on the frame must not be used. The wait below keeps running events, so the
  // disconnect can finish without it, and reads only the environment.
  frame.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return StandInLog().contains(QStringLiteral("online:unload;")); }, 30000));
}

TEST_F(FrameConnection, CommunicationOptionLoadsTheSettingsLibraryForTheActiveSeries) {
  // With no project open, a library that cannot be loaded must give one message box and nothing
  // else.
  frame->SetUserDialogLibrary(QStringLiteral("kvnosuchsettings"));
  frame->OnCommand(cmd::kCommunicationOption);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("VRKUserDialog.dll Initialize Error"));
  ASSERT_NE(AddShippedProject(), nullptr);
  frame->SetUserDialogLibrary(QStringLiteral("kvuserdialogstandin"));
  qputenv("KV_USERDIALOG_STANDIN_RESULT", "1");
  // Cleared first, so that the 130 read below can only come from this call.
  unsetenv("KV_USERDIALOG_STANDIN_SERIES");
  frame->OnCommand(cmd::kCommunicationOption);
  unsetenv("KV_USERDIALOG_STANDIN_RESULT");
  EXPECT_EQ(qgetenv("KV_USERDIALOG_STANDIN_SERIES"), QByteArray("130"));
  // The count is still the one from the missing library: the successful call added no box.
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// The password read before a program read, with codes kept by the
// simulated controller.
TEST_F(FrameConnection, UploadPasswordAgainstTheController) {
  ASSERT_NE(AddShippedProject(), nullptr);
  std::vector<int> reads;
  // The hook takes the place of the program read and records its flag, so the test sees only
  // whether the password check let the read through.
  connection().GetHooks().readProgram = [&reads](int flag) { reads.push_back(flag); };
  frame->OnCommand(cmd::kConnect);
  ASSERT_TRUE(WaitConfirmed());
  // The reply id travels with the request and comes back with the answer, which is how the frame
  // knows what the password was read for.
  auto readPassword = [this](unsigned replyId) {
    CVRKOnline* online = frame->GetCommManager()->GetClassOnline();
    online->WriteComm(online->ReadPassword(nullptr, frame.get(), replyId), 1);
  };
  // Must be called before the request, because the modal dialog blocks until it is closed. It
  // fills in the password and presses button 1. A wrong password leaves the dialog open, so button
  // 2 then cancels it; otherwise the modal loop would never end.
  auto type = [](const char* password, bool cancelAfter) {
    kv::testing::onNextModal(QStringLiteral("214"), [password, cancelAfter](QDialog* d) {
      d->findChild<QLineEdit*>(QStringLiteral("1079"))->setText(QLatin1String(password));
      d->findChild<QPushButton*>(QStringLiteral("1"))->click();
      if (cancelAfter && d->isVisible()) d->findChild<QPushButton*>(QStringLiteral("2"))->click();
    });
  };
  quint32 code1234 = 0;
  quint32 code12 = 0;
  // The controller keeps codes, not text, so the typed passwords are transformed the same way
  // before they are stored.
  ASSERT_EQ(CVRKPasswordCode::Transform(QStringLiteral("1234"), code1234), 1);
  ASSERT_EQ(CVRKPasswordCode::Transform(QStringLiteral("12"), code12), 1);

  // No password: the program is read at once.
  sim->setPassword(kv::comm::SimController::kNoPassword);
  readPassword(1086);
  ASSERT_TRUE(QTest::qWaitFor([&] { return reads.size() == 1; }, 30000));
  EXPECT_EQ(reads[0], 1);

  // The right password opens. "0012" does not open the code of "12", so leading zeros count. The
  // last code has bit 32 set above the code of "1234": its low 32 bits match, so a comparison cut
  // to 32 bits would wrongly accept it.
  const struct {
    quint64 stored;
    const char* typed;
    bool opens;
  } cases[] = {{code1234, "1234", true}, {code12, "0012", false}, {(quint64{1} << 32) | code1234, "1234", false}};
  for (const auto& c : cases) {
    // Reads and boxes pile up across the cases, so each case compares with the counts from before
    // it.
    const std::size_t before = reads.size();
    const std::size_t boxesBefore = boxes.shown().size();
    sim->setPassword(c.stored);
    type(c.typed, true);
    readPassword(1085);
    // Waits for either outcome, a read or a box, so a wrong result fails in the checks below and
    // not by timeout. Quiet() then leaves room for a late second outcome before both counts are
    // checked.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return reads.size() > before || boxes.shown().size() > boxesBefore; }, 30000));
    ASSERT_TRUE(Quiet());
    EXPECT_EQ(reads.size() > before, c.opens) << c.typed;
    EXPECT_EQ(boxes.shown().size() > boxesBefore, !c.opens) << c.typed;
    // Cancel keeps the connection.
    EXPECT_NE(frame->GetCommManager(), nullptr);
  }
  // The stored code must not show up in the output pane, not even as a decimal number.
  const QString digits = QString::number(code1234);
  for (const QString& line : Output()) EXPECT_FALSE(line.contains(digits)) << line.toStdString();
}

TEST_F(FrameConnection, KvsimOverTcpEndToEnd) {
  // A separate process, so this test goes through a real socket instead of the simulator inside
  // the test program.
  kv::testing::KvsimProcess kvsim;
  ASSERT_TRUE(kvsim.started());
  UseProfileSetup();
  CVRKDocEntity* project = AddShippedProject();
  ASSERT_NE(project, nullptr);

  ASSERT_TRUE(Connect()) << Output().join('\n').toStdString();
  EXPECT_EQ(Output(), ConfirmedLines(project->GetModelName()));
  frame->OnCommand(cmd::kRun);
  ASSERT_TRUE(WaitPane(QStringLiteral("RUN")));
  frame->OnCommand(cmd::kDisconnect);
  EXPECT_EQ(frame->GetCommManager(), nullptr);

  // kvsim goes while connected: the next request finds no one.
  ASSERT_TRUE(Connect());
  // Killing the process does not itself end the connection here; the Stop request that gets no
  // answer does.
  kvsim.kill();
  frame->OnCommand(cmd::kStop);
  ASSERT_TRUE(WaitForOutput(kNoResponseLine)) << Output().join('\n').toStdString();
  EXPECT_EQ(frame->GetCommManager(), nullptr);
  EXPECT_EQ(project->GetCommManager(), nullptr);
  // The frame belongs to the fixture and would outlive the local kvsim object, so it is destroyed
  // first.
  frame.reset();
}

}  // namespace
