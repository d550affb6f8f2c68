// The connection's rules over a recording connection manager and a
// recording frame: command enabling, the reply dispatch, the error table,
// mode acknowledgements and queries, the upload password path and the
// password prompt.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/testing/recording_comm_manager.h"
#include "foundation/shared_data/VRKPasswordCode.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/shell/VRKCommPassword.h"
#include "main/shell/VRKConnection.h"
#include "main/testing/project_test_support.h"
#include "platform/message_traits.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

using kv::comm::testing::RecordingCommManager;
namespace cmd = kv::online_command;

// ErrorTable abbreviates this text as "no response" in its rows and expands it again before
// comparing, so both spellings must be kept in step.
const QString kNoResponseText =
    QStringLiteral("There is no response from the main device. The communication has been disconnected.");

// The frame as the connection sees it: records what the connection does
// and hands the communication messages to it.
class RecordingFrame : public QObject, public kv::ConnectionHost {
 public:
  // The frame names itself as the reply window, so replies to the connection's own requests come
  // back through event() below and from there into OnWindowMessage.
  QObject* ReplyWindow() override { return this; }
  int ActiveProjectId() override { return activeId; }
  // Answers only for the id of the project that is set. With project left null, as in the tests
  // that bind none, each lookup fails.
  CVRKDocEntity* FindProject(int id) override {
    return project != nullptr && id == project->GetProjectID() ? project : nullptr;
  }
  void OutputLine(const QString& line) override { output << line; }
  // Only pane 1 is kept, because that is the pane whose text the tests compare with the
  // controller's mode. Texts for other panes are dropped.
  void SetPaneText(int pane, const QString& text) override {
    if (pane == 1) {
      pane1 = text;
      pane1History << text;
    }
  }
  void InvalidateProgramViews() override { ++invalidated; }
  void RepaintProjectViews(int id) override { repainted << id; }

  // Hands window messages to the connection and stores its answer in the event, which is how
  // kv::send in the tests gets a return value. A message the connection declines falls through to
  // QObject, as does each one that arrives before SetUp has set the connection pointer.
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType() || connection == nullptr) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    qintptr result = 0;
    if (!connection->OnWindowMessage(m->message(), m->wParam(), m->lParam(), result)) return QObject::event(e);
    m->setResult(result);
    m->accept();
    return true;
  }

  CVRKConnection* connection = nullptr;
  CVRKDocEntity* project = nullptr;
  int activeId = 0;
  QStringList output;
  QString pane1;
  QStringList pane1History;
  // A running total that is not reset between steps, so tests take its value first and compare the
  // difference afterwards.
  int invalidated = 0;
  QList<int> repainted;
};

// Wires the frame, the connection and the recording manager together. A test triggers a request,
// finds it in comm->records, and plays the controller by delivering a reply or an error for that
// record's index.
class ConnectionRules : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.connection = &connection;
    // Even with no delay the confirmation chain is not written inside OnOnlineConnect. Tests
    // therefore wait for the first record instead of reading it straight after the call.
    connection.SetConnectDelay(0);
    connection.SetLibraryNames(QStringLiteral("kvonlinestandin"), QStringLiteral("kvdebugstandin"));
    // Runs for each new manager. The connection takes ownership, and comm keeps a plain pointer
    // for the test to drive it. That pointer dangles once the connection drops the manager, so
    // after a disconnect or a fatal error ask GetCommManager() and not comm.
    connection.SetManagerFactory([this](int id, CVRKDocEntity* p, CVRKDeviceContainer* d, CVRKAppCommand* c) {
      auto m = std::make_unique<RecordingCommManager>(id, p, d, c);
      comm = m.get();
      return m;
    });
    unsetenv("KV_DIALOG_STANDIN_LOG");
    unsetenv("KV_DIALOG_STANDIN_ERROR");
  }

  // Connects over the recording manager and answers the confirmation chain
  // as a stopped controller of the project's model would.
  void ConnectConfirmed(int plcMode = 32) {
    connection.OnOnlineConnect();
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller would
    // carry on with an unconfirmed connection.
    ASSERT_NE(comm, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return comm->records.size() == 1; }, 30000));
    // The frames answer ENQ, ReadVersion(2), ReadVersion(1) and ModeRead in that order. The mode
    // travels as hex: 32 is sent as "20" and 33 as "21". In "00820041", 0x0082 is 130 and 0x41 is
    // 'A', the same series and type that ModeQueries expects of the built project.
    comm->deliverReply(0, {{RecordingCommManager::ackFrame(10)},
                           {RecordingCommManager::dataFrame(28, QStringLiteral("1.00"))},
                           {RecordingCommManager::dataFrame(27, QStringLiteral("00820041"))},
                           {RecordingCommManager::dataFrame(30, QString::number(plcMode, 16).toUpper())}});
    ASSERT_EQ(connection.IsConfirmed(), 1);
    // Emptied so that the test's own first request is record 0 and its first output line stands
    // alone. Pane 1 is left as it is, and later checks for "STOP" rely on that.
    comm->records.clear();
    frame.output.clear();
  }

  // A chain of the manager's builder, written as the frame's requests are.
  void WriteModeRun(QObject* window, unsigned replyId) {
    CVRKOnline* online = comm->GetClassOnline();
    online->WriteComm(online->ModeRun(nullptr, window, replyId), 1);
  }

  project_test::SharedToolOption tools;
  // Declared before the connection, which takes its address and is destroyed first. The host
  // therefore exists for the whole life of the connection, including its destructor.
  RecordingFrame frame;
  CVRKConnection connection{&frame};
  RecordingCommManager* comm = nullptr;  // owned by the connection
  kv::testing::ScopedMessageBoxes boxes;
};

TEST_F(ConnectionRules, EnablingFollowsConfirmationModeAndMonitoring) {
  struct Case {
    int id;
    bool active, connected, confirmed;
    int mode;
    bool monitoring, enabled;
  };
  // Columns are command, active project, connected, confirmed, mode, monitoring and the expected
  // answer. Modes 31, 32 and 33 are run, stop and pause. Neighbouring rows mostly vary the mode or
  // one flag: kStop is enabled in 31 and 33 but not in 32 or 34, and kDebug needs monitoring and
  // is refused in 34 even with it.
  const Case cases[] = {
      {cmd::kConnect, true, false, false, 0, false, true},
      {cmd::kConnect, true, true, false, 0, false, false},
      {cmd::kCommunicationOption, false, false, false, 0, false, true},
      {cmd::kCommunicationOption, false, true, true, 32, false, false},
      {cmd::kDisconnect, true, true, false, 0, false, false},
      {cmd::kDisconnect, false, true, true, 32, false, true},
      {cmd::kRun, true, true, true, 32, false, true},
      {cmd::kRun, true, true, true, 33, false, true},
      {cmd::kRun, true, true, true, 34, false, true},
      {cmd::kRun, true, true, true, 31, false, false},
      {cmd::kRun, true, true, false, 32, false, false},
      {cmd::kStop, true, true, true, 31, false, true},
      {cmd::kStop, true, true, true, 33, false, true},
      {cmd::kStop, true, true, true, 32, false, false},
      {cmd::kStop, true, true, true, 34, false, false},
      {cmd::kPause, true, true, true, 31, false, true},
      {cmd::kPause, true, true, true, 32, false, false},
      {cmd::kDebug, true, true, true, 31, true, true},
      {cmd::kDebug, true, true, true, 33, true, true},
      {cmd::kDebug, true, true, true, 34, true, false},
      {cmd::kDebug, true, true, true, 32, false, false},
      {cmd::kReadInformation, true, true, true, 32, false, true},
      {cmd::kReadInformation, false, true, true, 32, false, false},
      {cmd::kReadInformation, true, true, true, 32, true, false},
      {cmd::kChangePassword, false, true, true, 31, false, true},
      {cmd::kChangePassword, false, true, true, 31, true, false},
      {cmd::kVerify, true, true, true, 32, false, false},
      {cmd::kDeleteData, true, true, true, 32, false, true},
      {cmd::kDeleteData, true, true, true, 31, false, false},
      {cmd::kDeleteData, false, true, true, 32, false, false},
      {cmd::kDeleteProgram, true, true, true, 32, false, true},
      {cmd::kDeleteProgram, true, true, false, 32, false, false},
  };
  for (const Case& c : cases) {
    kv::OnlineState state;
    state.activeProject = c.active;
    state.connected = c.connected;
    state.confirmed = c.confirmed;
    state.mode = c.mode;
    state.monitoring = c.monitoring;
    // Starts as the opposite of the expected answer, so a call that returns true without writing
    // the result fails the check.
    bool enabled = !c.enabled;
    ASSERT_TRUE(CVRKConnection::IsCommandEnabled(c.id, state, enabled)) << c.id;
    EXPECT_EQ(enabled, c.enabled) << c.id << " mode " << c.mode << " monitoring " << c.monitoring;
  }
  bool enabled = false;
  // An id that is not one of the online commands is reported by the return value, which lets the
  // caller look elsewhere for its state.
  EXPECT_FALSE(CVRKConnection::IsCommandEnabled(33039, kv::OnlineState(), enabled));
}

TEST_F(ConnectionRules, ConnectSendsTheConfirmationChainToTheFrame) {
  connection.OnOnlineConnect();
  ASSERT_NE(comm, nullptr);
  EXPECT_TRUE(comm->connected);
  EXPECT_EQ(comm->GetWindow(), &frame);
  ASSERT_TRUE(QTest::qWaitFor([this] { return comm->records.size() == 1; }, 30000));
  EXPECT_EQ(comm->calls(0), (QStringList{QStringLiteral("ENQ()"), QStringLiteral("ReadVersion(2)"),
                                         QStringLiteral("ReadVersion(1)"), QStringLiteral("ModeRead()")}));
  EXPECT_EQ(comm->records[0].flag, 1);
  CVRKMakeCommEx* chain = comm->chain(0);
  EXPECT_EQ(chain->GetReceiveWindow(), &frame);
  // Each request in the chain carries the same reply id, 1084, so the answer to the chain is
  // recognised as the confirmation whichever item is looked at.
  for (int i = 0; i < chain->GetCommDataSize(); ++i) EXPECT_EQ(chain->GetCommData(i)->GetReplyID(), 1084);
  // A second Connecting changes nothing while the manager exists.
  RecordingCommManager* first = comm;
  // Had the factory run again, it would have stored the new manager in comm. An unchanged pointer
  // therefore shows that no second manager was made.
  connection.OnOnlineConnect();
  EXPECT_EQ(comm, first);
}

TEST_F(ConnectionRules, RefusedConnectLeavesNothing) {
  // This factory makes a manager whose connect fails. It does not set comm, because the manager is
  // gone by the time OnOnlineConnect returns. The refusal is silent: neither an output line nor a
  // message box.
  connection.SetManagerFactory([this](int id, CVRKDocEntity* p, CVRKDeviceContainer* d, CVRKAppCommand* c) {
    auto m = std::make_unique<RecordingCommManager>(id, p, d, c);
    m->connectResult = 0;
    return m;
  });
  connection.OnOnlineConnect();
  EXPECT_EQ(connection.GetCommManager(), nullptr);
  EXPECT_TRUE(frame.output.isEmpty());
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ConnectionRules, ClosingDuringTheWaitSendsNothing) {
  constexpr int kDelayMs = 50;
  connection.SetConnectDelay(kDelayMs);
  connection.OnOnlineConnect();
  // The manager exists from the start of the wait, before anything has been sent. The disconnect
  // below thus removes a live manager while its delayed step is still pending, and that step must
  // then find nothing to do.
  ASSERT_NE(connection.GetCommManager(), nullptr);
  connection.OnOnlineDisconnect();
  // Past the moment the connect delay would have ended: its connect never comes.
  kv::testing::RunTimersStartedBefore(kDelayMs);
  EXPECT_EQ(connection.GetCommManager(), nullptr);
  EXPECT_TRUE(frame.output.isEmpty());
}

// Errors: (connect chain, mode chain, no chain) x code -> text and whether
// the connection stays.
TEST_F(ConnectionRules, ErrorTable) {
  // What is outstanding when the error arrives: the unanswered confirmation chain, a mode request
  // on a confirmed connection, or nothing at all.
  enum Chain { kConnectChain, kModeChain, kNoChain };
  struct Case {
    Chain chain;
    int code;
    const char* text;  // null: nothing written
    bool kept;
  };
  // The same code has different effects depending on the chain. Code -3 ends the connection during
  // the confirmation, writes the detection error but keeps the connection during a mode request,
  // and is ignored when nothing is outstanding. Codes -1 and -2 end a confirmed connection with or
  // without a request.
  const Case cases[] = {
      {kConnectChain, -5, "no response", false},
      {kConnectChain, -3, "no response", false},
      {kModeChain, -5, "There is not part answer back in communication.", true},
      {kModeChain, -1, "no response", false},
      {kModeChain, -2, "no response", false},
      {kModeChain, -3, "The communication detection error was found.", true},
      {kModeChain, -4, "The communication detection error was found.", true},
      {kNoChain, -2, "no response", false},
      {kNoChain, -1, "no response", false},
      {kNoChain, -3, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chain << " " << c.code);
    if (c.chain == kConnectChain) {
      connection.OnOnlineConnect();
      ASSERT_TRUE(QTest::qWaitFor([this] { return comm->records.size() == 1; }, 30000));
      comm->deliverError(0, c.code);
    } else {
      ConnectConfirmed();
      if (c.chain == kModeChain) {
        connection.RequestMode(31);
        // ConnectConfirmed has emptied the records, so the mode request just made is record 0.
        comm->deliverError(0, c.code);
      } else {
        comm->deliverIdleError(c.code);
      }
    }
    // A null text becomes an empty string, which the next check turns into an empty list, meaning
    // that no line at all may be written.
    const QString expected = c.text == nullptr                        ? QString()
                             : QLatin1String(c.text) == "no response" ? kNoResponseText
                                                                      : QString::fromUtf8(c.text);
    EXPECT_EQ(frame.output, expected.isEmpty() ? QStringList() : QStringList{expected});
    EXPECT_EQ(connection.GetCommManager() != nullptr, c.kept);
    // In the rows that are not kept the connection has already ended, so this also requires a
    // disconnect without a manager to be harmless. The output is cleared afterwards so that the
    // next row starts empty, and comm is reset because it points to a deleted manager.
    connection.OnOnlineDisconnect();
    frame.output.clear();
    comm = nullptr;
  }
}

TEST_F(ConnectionRules, ModeRequestsGoToTheFrameWithReplyId1064) {
  ConnectConfirmed();
  // The order matters. The connection starts in stop mode, so run, pause and stop are each a real
  // change, and the last one leaves pane 1 at "STOP" for the refusal check after the loop.
  const struct {
    int command;
    const char* call;
    int mode;
    const char* pane;
    const char* text;
  } cases[] = {
      {cmd::kRun, "ModeRun()", 31, "RUN", "It has been switched to the run mode."},
      {cmd::kPause, "ModePause()", 33, "PAUSE", "It has been shifted to pause mode."},
      {cmd::kStop, "ModeStop()", 32, "STOP", "It has been switched to the stop mode."},
  };
  for (const auto& c : cases) {
    comm->records.clear();
    frame.output.clear();
    EXPECT_TRUE(connection.OnCommand(c.command));
    ASSERT_EQ(comm->records.size(), 1u);
    EXPECT_EQ(comm->calls(0), QStringList{QLatin1String(c.call)});
    EXPECT_EQ(comm->records[0].flag, 1);
    EXPECT_EQ(comm->chain(0)->GetReceiveWindow(), &frame);
    EXPECT_EQ(comm->chain(0)->GetFirstReplyID(), 1064);
    // The acknowledgement carries the number of the new mode. An answer of 31 sets pane 1 to
    // "RUN", writes the run text and makes GetPLCMode() return 31.
    comm->deliverReply(0, {{RecordingCommManager::ackFrame(c.mode)}});
    EXPECT_EQ(frame.pane1, QLatin1String(c.pane));
    EXPECT_EQ(frame.output, QStringList{QLatin1String(c.text)});
    EXPECT_EQ(comm->GetPLCMode(), c.mode);
  }
  // A refusal changes nothing.
  comm->records.clear();
  frame.output.clear();
  connection.RequestMode(31);
  comm->deliverReply(0, {{RecordingCommManager::refusalFrame(31, 1)}});
  EXPECT_EQ(frame.pane1, QStringLiteral("STOP"));
  EXPECT_TRUE(frame.output.isEmpty());
  // A failed mode reply ends the connection silently.
  connection.RequestMode(31);
  // The refused request still holds index 0, so this one is record 1. The reply has no frames and
  // a status of 0, which counts as a failure, unlike the refusal above, which is a proper answer
  // and keeps the connection.
  comm->deliverReply(1, {}, 0);
  EXPECT_EQ(connection.GetCommManager(), nullptr);
  EXPECT_TRUE(frame.output.isEmpty());
}

TEST_F(ConnectionRules, ModeQueries) {
  // Not confirmed: the mode query answers 0 and a change sends nothing.
  EXPECT_EQ(kv::send<kv::wm::UM_QUERY_PLC_MODE>(&frame), 0);
  // The answer is 1 although nothing is sent, so a sender cannot tell from it whether the mode
  // change was requested.
  EXPECT_EQ(kv::send<kv::wm::UM_CHANGE_PLC_MODE>(&frame, 31), 1);
  connection.OnOnlineConnect();
  ASSERT_TRUE(QTest::qWaitFor([this] { return comm->records.size() == 1; }, 30000));
  EXPECT_EQ(kv::send<kv::wm::UM_QUERY_PLC_MODE>(&frame), 0);
  EXPECT_EQ(kv::send<kv::wm::UM_CHANGE_PLC_MODE>(&frame, 31), 1);
  // The one record is the confirmation chain. The mode change asked for before confirmation has
  // added nothing, neither sent at once nor queued.
  EXPECT_EQ(comm->records.size(), 1u);
  connection.OnOnlineDisconnect();

  ConnectConfirmed(33);
  EXPECT_EQ(kv::send<kv::wm::UM_QUERY_PLC_MODE>(&frame), 33);
  const struct {
    int wParam;
    const char* call;  // null: nothing sent
  } cases[] = {{31, "ModeRun()"}, {32, "ModeStop()"}, {33, "ModePause()"},
               {34, nullptr},     {35, nullptr},      {0, nullptr}};
  // Only 31, 32 and 33 produce a request; 34, 35 and 0 are answered with 1 and dropped. No reply
  // is delivered here, so the connection stays in mode 33, and ModePause still goes out although
  // that mode is already set.
  for (const auto& c : cases) {
    comm->records.clear();
    EXPECT_EQ(kv::send<kv::wm::UM_CHANGE_PLC_MODE>(&frame, c.wParam), 1);
    if (c.call == nullptr) {
      EXPECT_TRUE(comm->records.empty()) << c.wParam;
    } else {
      ASSERT_EQ(comm->records.size(), 1u) << c.wParam;
      EXPECT_EQ(comm->calls(0), QStringList{QLatin1String(c.call)});
    }
  }
  // The model queries need an active project.
  for (int message :
       {kv::UM_QUERY_SERIES_CODE, kv::UM_QUERY_TYPE_CODE, kv::UM_GET_SERIES_CODE, kv::UM_GET_TYPE_CODE})
    EXPECT_EQ(kv::sendMessage(&frame, message), 0) << message;
  project_test::Built built;
  frame.project = &built.project;
  frame.activeId = built.project.GetProjectID();
  EXPECT_EQ(kv::send<kv::wm::UM_QUERY_SERIES_CODE>(&frame), 130);
  EXPECT_EQ(kv::send<kv::wm::UM_GET_SERIES_CODE>(&frame), 130);
  EXPECT_EQ(kv::send<kv::wm::UM_QUERY_TYPE_CODE>(&frame), 'A');
  EXPECT_EQ(kv::send<kv::wm::UM_GET_TYPE_CODE>(&frame), 'A');
  // The built project is local to this test, while the frame and the connection outlive it, so the
  // frame must let go of its address before it is destroyed.
  frame.project = nullptr;
  frame.activeId = 0;
}

// A debugging connection: the hand-made project bound, monitoring and
// debugging on.
class DebuggingConnection : public ConnectionRules {
 protected:
  // The base set-up comes first because it installs the factory and the link from the frame to the
  // connection. The project is bound before connecting, so the connection can find it by its id
  // while it confirms.
  void SetUp() override {
    ConnectionRules::SetUp();
    frame.project = &built.project;
    frame.activeId = built.project.GetProjectID();
    ConnectConfirmed(34);
    built.project.SetMonitorMode(1);
    built.project.SetDebugMode(1);
    // Checks that the flags set on the project have reached the manager and the program. Otherwise
    // the tests that expect them to drop to 0 would pass without anything having happened.
    ASSERT_EQ(comm->IsDebugMode(), 1);
    ASSERT_EQ(built.program().GetDebugMode(), 1);
  }
  void TearDown() override {
    // Disconnect while the frame can still find the project, so that it can be unbound. The
    // project belongs to this derived class and is destroyed before the connection in the base, so
    // leaving this to the destructors would be too late.
    connection.OnOnlineDisconnect();
    frame.project = nullptr;
  }
  // The 7 is the project's id, which comes back in the list of repainted projects when a stop is
  // acknowledged.
  project_test::Built built{QStringLiteral("line1.kvp"), 7};
};

// The debug flag and display go before pane 1 changes, so the pane rule
// finds debugging off and monitoring goes on.
TEST_F(DebuggingConnection, StopAcknowledgedEndsDebuggingBeforeThePane) {
  connection.RequestMode(32);
  comm->deliverReply(0, {{RecordingCommManager::ackFrame(32)}});
  EXPECT_EQ(comm->IsDebugMode(), 0);
  EXPECT_EQ(built.program().GetDebugMode(), 0);
  EXPECT_EQ(frame.pane1, QStringLiteral("STOP"));
  EXPECT_EQ(comm->GetMonitorMode(), 1);
  EXPECT_EQ(frame.repainted, QList<int>{7});
  EXPECT_EQ(frame.output, QStringList{QStringLiteral("It has been switched to the stop mode.")});
}

TEST_F(DebuggingConnection, ModeReadOfRunStopsMonitoring) {
  CVRKOnline* online = comm->GetClassOnline();
  online->WriteComm(online->ModeRead(nullptr, &frame, 1064), 1);
  const int invalidated = frame.invalidated;
  // "1F" is hex for 31, run mode. Here the mode is learned from a read and not from an
  // acknowledged change, and both monitoring and debugging end, whereas the acknowledged stop in
  // the test above leaves monitoring on.
  comm->deliverReply(0, {{RecordingCommManager::dataFrame(30, QStringLiteral("1F"))}});
  EXPECT_EQ(frame.pane1, QStringLiteral("RUN"));
  EXPECT_EQ(comm->GetPLCMode(), 31);
  EXPECT_EQ(comm->GetMonitorMode(), 0);
  EXPECT_EQ(comm->IsDebugMode(), 0);
  EXPECT_EQ(built.program().GetDebugMode(), 0);
  EXPECT_GT(frame.invalidated, invalidated);
  // A mode read of PAUSE leaves monitoring as it is.
}

TEST_F(DebuggingConnection, DisconnectUnbindsTheProjectAndFreesTheLibraries) {
  EXPECT_TRUE(connection.IsOnlineLibraryLoaded());
  EXPECT_TRUE(connection.IsDebugLibraryLoaded());
  const int invalidated = frame.invalidated;
  connection.OnOnlineDisconnect();
  EXPECT_EQ(connection.GetCommManager(), nullptr);
  EXPECT_EQ(built.project.GetCommManager(), nullptr);
  EXPECT_EQ(built.program().GetDebugMode(), 0);
  EXPECT_FALSE(connection.IsOnlineLibraryLoaded());
  EXPECT_FALSE(connection.IsDebugLibraryLoaded());
  // The entry points are cleared along with the unload, since addresses into an unloaded library
  // must not be called.
  EXPECT_EQ(connection.GetOnlineEntries().plcInfo, nullptr);
  EXPECT_EQ(connection.GetDebugEntries().timeChart, nullptr);
  EXPECT_GT(frame.invalidated, invalidated);
  EXPECT_TRUE(QString::fromUtf8(qgetenv("KV_DIALOG_STANDIN_LOG")).contains(QStringLiteral("online:unload")));
}

// A receiver of forwarded replies that records and deletes what it gets.
class ReplyReceiver : public kv::testing::RecordingReceiver {
 public:
  // The base class records first, because the message's arguments are needed for that. Whoever
  // receives a forwarded reply owns its chain and must delete it. The recorded lParam is
  // afterwards good only for comparing addresses.
  bool event(QEvent* e) override {
    const bool handled = RecordingReceiver::event(e);
    if (e->type() == kv::WindowMessageEvent::eventType())
      delete kv::argsOf<kv::ChainReply>(*static_cast<kv::WindowMessageEvent*>(e)).lParam;
    return handled;
  }
};

TEST_F(ConnectionRules, RepliesOfOtherWindowsAreForwardedWhileTheyExist) {
  ConnectConfirmed();
  // 1064 is also the id of the frame's own mode replies, so the pair shows that the receiving
  // window decides where these replies go, not the id.
  for (const unsigned replyId : {1064u, 1117u}) {
    ReplyReceiver dialog;
    WriteModeRun(&dialog, replyId);
    // Taken before the reply is delivered, because delivery passes the chain on and the receiver
    // deletes it. Below, the pointer is compared but not followed.
    const CVRKMakeCommEx* sent = comm->chain(0);
    comm->deliverReply(0, {{RecordingCommManager::ackFrame(31)}});
    ASSERT_EQ(dialog.received.size(), 1u) << replyId;
    EXPECT_EQ(dialog.received[0].message, static_cast<int>(replyId));
    EXPECT_EQ(dialog.received[0].args<kv::ChainReply>().wParam, 31);
    EXPECT_EQ(dialog.received[0].args<kv::ChainReply>().lParam, sent);
    comm->records.clear();
  }
  // A dialog closed before its reply came gets nothing; the chain is
  // deleted (the leak check would find it otherwise) and the frame's own
  // handling does not run.
  auto dialog = std::make_unique<ReplyReceiver>();
  WriteModeRun(dialog.get(), 1064);
  dialog.reset();
  comm->deliverReply(0, {{RecordingCommManager::ackFrame(31)}});
  // If the frame had treated the reply as its own, id 1064 with an acknowledgement of 31 would
  // have set the pane to "RUN" and written the run text.
  EXPECT_EQ(frame.pane1, QStringLiteral("STOP"));
  EXPECT_TRUE(frame.output.isEmpty());
  EXPECT_NE(connection.GetCommManager(), nullptr);
}

TEST_F(ConnectionRules, OnlineEditRepliesAreTheFramesWhateverTheirWindow) {
  ConnectConfirmed();
  int restarts = 0;
  connection.GetHooks().startMonitoringNow = [&restarts] { ++restarts; };
  // With the frame as window: the variable messages, by status.
  const struct {
    quintptr status;
    const char* text;
  } variable[] = {{52, "Edited variable name has been downloaded."},
                  {54, "Edited variable name has been downloaded."},
                  {53, "The deleted variable name has been downloaded."}};
  for (const auto& c : variable) {
    CVRKOnline* online = comm->GetClassOnline();
    online->WriteComm(online->ModeRead(nullptr, &frame, 1125), 1);
    auto chain = std::unique_ptr<CVRKMakeCommEx>(comm->chain(0));
    // The local pointer and the record both hold the same chain at this point. The record has to
    // give it up before the records are cleared, or the chain would be deleted twice. It is then
    // sent by hand, so that the status can be chosen, and the handler of the message becomes its
    // owner.
    comm->records[0].chain.release();
    comm->records.clear();
    kv::send<kv::wm::UM_COMM_REPLY>(&frame, c.status, chain.release());
    EXPECT_EQ(frame.output, QStringList{QLatin1String(c.text)});
    frame.output.clear();
  }
  EXPECT_EQ(restarts, 0);
  // An editor's chain: downloaded, and monitoring restarts.
  ReplyReceiver editor;
  // Same kind of request as in the forwarding test, but with reply id 1125. The editor gets
  // nothing even though it still exists; the frame handles the reply and restarts monitoring once.
  WriteModeRun(&editor, 1125);
  comm->deliverReply(0, {{RecordingCommManager::ackFrame(31)}});
  EXPECT_TRUE(editor.received.empty());
  EXPECT_EQ(frame.output, QStringList{QStringLiteral("The online editing contents have been downloaded.")});
  EXPECT_EQ(restarts, 1);
}

TEST_F(ConnectionRules, DebugRunsAndStopsReachTheirHandlers) {
  ConnectConfirmed();
  std::vector<int> stops;
  int runs = 0;
  connection.GetHooks().debugStop = [&stops](int step) { stops.push_back(step); };
  // The run hook receives ownership of the chain, which is deleted when the lambda returns. Adding
  // the comparison counts only calls that really brought a chain.
  connection.GetHooks().debugRun = [&runs](std::unique_ptr<CVRKMakeCommEx> chain) { runs += chain != nullptr; };
  // Reply id 1114 without a window goes to the run handler.
  CVRKOnline* online = comm->GetClassOnline();
  online->WriteComm(online->Go(nullptr, nullptr, 1114), 0);
  comm->deliverReply(0, {{RecordingCommManager::ackFrame(72)}});
  EXPECT_EQ(runs, 1);
  // A stop report in a frame reply, whatever the request.
  comm->records.clear();
  connection.RequestMode(31);
  // The step number is hex: "00000012" must arrive as 0x12, which is 18, and not as 12. The report
  // answers a plain mode request, so it is the frame's content that leads to the stop hook.
  comm->deliverReply(0, {{RecordingCommManager::dataFrame(90, QStringLiteral("00000012"))}});
  EXPECT_EQ(stops, std::vector<int>{0x12});
}

TEST_F(ConnectionRules, AnErrorDuringADialogEndsTheConnectionAfterTheCall) {
  ConnectConfirmed();
  // The stand-in reaches the frame as the libraries do, as main window.
  QObject* previous = kv::mainWindow();
  kv::setMainWindow(&frame);
  qputenv("KV_DIALOG_STANDIN_ERROR", "-2");
  EXPECT_TRUE(connection.OnCommand(cmd::kReadInformation));
  unsetenv("KV_DIALOG_STANDIN_ERROR");
  kv::setMainWindow(previous);
  const QString log = QString::fromUtf8(qgetenv("KV_DIALOG_STANDIN_LOG"));
  // The dialog still read its connection after the error.
  EXPECT_TRUE(log.contains(QStringLiteral("VRKOnline_PLCInfo;VRKOnline_PLCInfo:confirmed=1;")))
      << log.toStdString();
  EXPECT_EQ(connection.GetCommManager(), nullptr);
  EXPECT_EQ(frame.output, QStringList{kNoResponseText});
  // The libraries stay for the next connection.
  EXPECT_TRUE(connection.IsOnlineLibraryLoaded());
}

TEST_F(ConnectionRules, DialogCommandsDoNothingWithoutTheirLibrary) {
  ConnectConfirmed();
  connection.FreeOnlineLibrary();
  // Cleared after the library is freed, because the unload writes a log entry of its own and the
  // log has to be empty for the check below.
  unsetenv("KV_DIALOG_STANDIN_LOG");
  for (int id : {cmd::kReadInformation, cmd::kChangePassword, cmd::kVerify, cmd::kDeleteData, cmd::kDeleteProgram})
    EXPECT_TRUE(connection.OnCommand(id));
  EXPECT_TRUE(qgetenv("KV_DIALOG_STANDIN_LOG").isEmpty());
  EXPECT_TRUE(connection.LoadOnlineLibrary());
  for (int id : {cmd::kReadInformation, cmd::kChangePassword, cmd::kVerify, cmd::kDeleteData, cmd::kDeleteProgram})
    EXPECT_TRUE(connection.OnCommand(id));
  // The log lists the load and then one entry per command, in the order of the loop. No project is
  // active here, so OnCommand opens these dialogs without applying the enabling rules itself.
  EXPECT_EQ(QString::fromUtf8(qgetenv("KV_DIALOG_STANDIN_LOG")),
            QStringLiteral("online:load;VRKOnline_PLCInfo;VRKOnline_Password;VRKOnline_Compare;VRKOnline_DelData;"
                           "VRKOnline_DelParam;"));
}

TEST_F(ConnectionRules, CommunicationOption) {
  connection.OnCommunicationOption(QStringLiteral("kvnosuchlibrary"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("VRKUserDialog.dll Initialize Error"));
  // This library exists, as the online commands use it, but it is not the one for this dialog.
  // That gives a different message from a library that cannot be found. Shown boxes accumulate,
  // hence index 1.
  connection.OnCommunicationOption(QStringLiteral("kvonlinestandin"));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Comport Setup DLL Library Load Error"));

  project_test::Built built;
  frame.project = &built.project;
  frame.activeId = built.project.GetProjectID();
  for (const char* result : {"0", "1"}) {
    qputenv("KV_USERDIALOG_STANDIN_RESULT", result);
    const int invalidated = frame.invalidated;
    connection.OnCommunicationOption(QStringLiteral("kvuserdialogstandin"));
    EXPECT_EQ(qgetenv("KV_USERDIALOG_STANDIN_SERIES"), QByteArray("130"));
    // Program views are redrawn once when the dialog reports 1 and not at all when it reports 0.
    EXPECT_EQ(frame.invalidated - invalidated, QByteArray(result) == "1" ? 1 : 0);
  }
  unsetenv("KV_USERDIALOG_STANDIN_RESULT");
  // Without an active project the dialog still opens, but is given series 0 in place of 130.
  // Clearing the pointer also keeps the frame from holding the address of a local project.
  frame.project = nullptr;
  frame.activeId = 0;
  connection.OnCommunicationOption(QStringLiteral("kvuserdialogstandin"));
  EXPECT_EQ(qgetenv("KV_USERDIALOG_STANDIN_SERIES"), QByteArray("0"));
  EXPECT_EQ(boxes.shown().size(), 2u);
}

// ---- The password of a program read ----

quint32 PasswordCodeOf(const char* password) {
  quint32 code = 0;
  // A password that cannot be transformed fails the calling test here, so a zero code is not
  // mistaken for a real one.
  EXPECT_EQ(CVRKPasswordCode::Transform(QString::fromLatin1(password), code), 1);
  return code;
}

TEST(CommPassword, MatchesOnlyAZeroHighHalfAndTheTypedCode) {
  // Leading zeros count, so "0012" does not open the code of "12". Any bit in the upper 32 bits
  // refuses even the right password, as with 1 shifted up by 32. Input is not cut to fit: nine
  // digits do not open the code of the first eight, while an empty entry opens the code made from
  // an empty password.
  const struct {
    const char* typed;
    quint64 stored;
    bool opens;
  } cases[] = {
      {"1234", PasswordCodeOf("1234"), true},
      {"0012", PasswordCodeOf("12"), false},
      {"12", PasswordCodeOf("12"), true},
      {"1234", (quint64{1} << 32) | PasswordCodeOf("1234"), false},
      {"1234", (quint64{0xFFFFFFFF} << 32) | PasswordCodeOf("1234"), false},
      {"", PasswordCodeOf(""), true},
      {"123456789", PasswordCodeOf("12345678"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CVRKCommPassword::Matches(QString::fromLatin1(c.typed), c.stored), c.opens) << c.typed;
}

TEST(CommPassword, AWrongPasswordKeepsTheDialogOpen) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKCommPassword dialog;
  // The object name is how onNextModal finds the dialog, just as the names "1079", "1" and "2"
  // find its edit field, OK and Cancel.
  EXPECT_EQ(dialog.objectName(), QStringLiteral("214"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Insert password"));
  dialog.SetPasswordCode(PasswordCodeOf("12"));
  int tries = 0;
  std::function<void(QDialog*)> type;
  // Runs inside exec(). The first click uses a wrong password and must leave the dialog visible
  // with one message box; the second uses the right one and lets exec() return Accepted.
  type = [&](QDialog* d) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("1079"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->text().isEmpty());
    edit->setText(QStringLiteral("0012"));
    d->findChild<QPushButton*>(QStringLiteral("1"))->click();
    EXPECT_TRUE(d->isVisible());
    ++tries;
    edit->setText(QStringLiteral("12"));
    d->findChild<QPushButton*>(QStringLiteral("1"))->click();
  };
  // Registered before exec(), which blocks until the dialog closes. The count of tries later
  // confirms that the step really ran, and ran once.
  kv::testing::onNextModal(QStringLiteral("214"), type);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(tries, 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("암호가 틀렸습니다!"));
}

// The password read of a program read (reply id 1085 or 1086).
TEST_F(ConnectionRules, UploadPasswordPath) {
  std::vector<int> reads;
  connection.GetHooks().readProgram = [&reads](int flag) { reads.push_back(flag); };
  ConnectConfirmed();
  // Clears the records first, so each password read is record 0 when its reply is delivered.
  auto sendRead = [this](unsigned replyId) {
    comm->records.clear();
    CVRKOnline* online = comm->GetClassOnline();
    online->WriteComm(online->ReadPassword(nullptr, &frame, replyId), 1);
  };
  // No password: read at once, with the flag of the reply id.
  sendRead(1085);
  // Sixteen F digits stand for no password. They cannot collide with a real code, whose upper
  // eight digits must be zero for Matches to accept it.
  comm->deliverReply(0, {{RecordingCommManager::dataFrame(21, QStringLiteral("FFFFFFFFFFFFFFFF"))}});
  sendRead(1086);
  comm->deliverReply(0, {{RecordingCommManager::dataFrame(21, QStringLiteral("FFFFFFFFFFFFFFFF"))}});
  EXPECT_EQ(reads, (std::vector<int>{0, 1}));

  // A password: the prompt decides; Cancel ends the handling, the
  // connection stays. The code is never written out.
  const QString code = QStringLiteral("%1").arg(PasswordCodeOf("1234"), 16, 16, QLatin1Char('0')).toUpper();
  sendRead(1085);
  // The prompt opens while the reply is being delivered, so the step that answers it has to be in
  // place beforehand.
  kv::testing::onNextModal(QStringLiteral("214"),
                           [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("2"))->click(); });
  comm->deliverReply(0, {{RecordingCommManager::dataFrame(21, code)}});
  EXPECT_EQ(reads.size(), 2u);
  EXPECT_NE(connection.GetCommManager(), nullptr);

  sendRead(1086);
  kv::testing::onNextModal(QStringLiteral("214"), [](QDialog* d) {
    d->findChild<QLineEdit*>(QStringLiteral("1079"))->setText(QStringLiteral("1234"));
    d->findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
  // The code is padded to sixteen hex digits, which leaves its upper half zero as Matches
  // requires. The right password then triggers the read with flag 1, from reply id 1086. The
  // cancelled prompt before it added nothing, hence 0, 1, 1.
  comm->deliverReply(0, {{RecordingCommManager::dataFrame(21, code)}});
  EXPECT_EQ(reads, (std::vector<int>{0, 1, 1}));
  // Both the decimal form and the padded hex form are searched for, since either one in an output
  // line would reveal the code.
  const QString digits = QString::number(PasswordCodeOf("1234"));
  for (const QString& line : frame.output) {
    EXPECT_FALSE(line.contains(digits)) << line.toStdString();
    EXPECT_FALSE(line.contains(code)) << line.toStdString();
  }
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
