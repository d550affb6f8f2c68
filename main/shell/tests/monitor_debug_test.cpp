// Monitoring and debugging through the main window: the checksum-gated
// starts, the monitoring queries, the debug runs and their replies, against
// the simulated controller in this process (and kvsim over TCP), with
// recording program views.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/link.h"
#include "comm/payload.h"
#include "comm/protocol.h"
#include "comm/sim_controller.h"
#include "comm/testing/kvsim_process.h"
#include "comm/testing/recording_link.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/VRKFileManager.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKConnection.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/shell/VRKMonitorDebug.h"
#include "main/shell/VRKTransfer.h"
#include "main/testing/frame_projects.h"
#include "main/testing/project_file_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/testing/recording_documents.h"
#include "main/testing/recording_program_views.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/monitoring_view.h"
#include "main/views/program_document.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/scoped_input_state.h"
#include "platform/testing/test_support.h"

namespace {

namespace mc = kv::monitor_command;
namespace oc = kv::online_command;

using kv::testing::RecordingLink;
using kv::testing::RequestLog;

// A manager whose write-in-progress answer the test sets.
class BusyManager : public CVRKCommManager {
 public:
  using CVRKCommManager::CVRKCommManager;
  // A set flag answers 1 at once. With the flag clear the real state counts, so the waits on the
  // end of a write work on this manager too.
  int IsWriteCommThread() const override { return busy ? 1 : CVRKCommManager::IsWriteCommThread(); }
  // Static, since the managers are made inside the factory and the tests reach them only as
  // CVRKCommManager. The value outlives the manager and the test, so whoever sets it has to clear
  // it again.
  static inline bool busy = false;
};

// The codes of the requests.
QStringList Codes(const QStringList& sent) {
  // A logged request is its code, a colon and its data: "70:00020000" gives "70", and "72:", which
  // has no data, gives "72".
  QStringList codes;
  for (const QString& request : sent) codes << request.section(QLatin1Char(':'), 0, 0);
  return codes;
}

// Fixture with a main frame whose connection ends at a simulated controller in this process.
// Commands go in through OnCommand. What they cause is read from the request log, the controller's
// state, the output bar, the message boxes and the recording views. The replies arrive through the
// event loop, so a test waits with the helpers below before it checks what a reply changes.
class MonitorDebugFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings files go before the frame is created, so that nothing an earlier test stored
    // shapes this one.
    ClearProfiles();
    // The environment belongs to the whole process and steers the test libraries, so what another
    // test left there has to be cleared first.
    unsetenv("KV_DIALOG_STANDIN_LOG");
    unsetenv("KV_DIALOG_STANDIN_ERROR");
    unsetenv("KV_DIALOG_STANDIN_RESULT");
    unsetenv("KV_DIALOG_STANDIN_RUN");
    setenv("KV_DIALOG_STANDIN_ARGS", "1", 1);
    frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
    connection().SetConnectDelay(0);
    connection().SetLibraryNames(QStringLiteral("kvonlinestandin"), QStringLiteral("kvdebugstandin"));
    // Set before a project is connected, so that the monitoring queries ask the recording views
    // from the start.
    frame->SetMonitorViewSource(&views);
    // The factory captures copies of the two shared pointers and not the fixture. Each manager it
    // makes talks to the same controller and writes to the same log, so a second connection in one
    // test meets the controller as the first one left it.
    std::shared_ptr<kv::comm::SimController> controller = sim;
    std::shared_ptr<RequestLog> log = requests;
    connection().SetManagerFactory(
        [controller, log](int id, CVRKDocEntity* p, CVRKDeviceContainer* d, CVRKAppCommand* c) {
          auto manager = std::make_unique<BusyManager>(id, p, d, c);
          manager->SetReplyTimeout(2000);
          manager->SetLink(std::make_unique<RecordingLink>(controller, log));
          return manager;
        });
  }
  void TearDown() override {
    // The frame goes first: the settings files are removed after it, together with anything it
    // stores while it closes.
    frame.reset();
    unsetenv("KV_DIALOG_STANDIN_ARGS");
    unsetenv("KV_DIALOG_STANDIN_RUN");
    ClearProfiles();
  }

  static void ClearProfiles() {
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
  }

  CVRKConnection& connection() { return frame->GetConnection(); }
  CVRKMonitorDebug& monitor() { return frame->GetMonitorDebug(); }

  CVRKDocEntity* AddShippedProject(const char* name = "line1") {
    auto info = std::make_unique<CVRKProjectInfo>();
    // A failed creation gives a null project, which the callers assert on before they go on.
    if (FileMGR_ProjectCreate(info.get(), 130, 'A') != 1) return nullptr;
    info->property->fileName = QLatin1String(name);
    return kv::testing::AddActiveProject(*frame, std::move(info));
  }

  // A confirmed connection of a new project; the program views are its
  // active views.
  CVRKDocEntity* Connected() {
    // The result is null when the project can't be made or when the connection isn't confirmed
    // within 30 seconds. Each call adds a new project, so a test that connects in a loop removes
    // the project at the end of each pass.
    CVRKDocEntity* project = AddShippedProject();
    if (project == nullptr) return nullptr;
    frame->OnCommand(oc::kConnect);
    if (!QTest::qWaitFor([&] { return connection().IsConfirmed() == 1; }, 30000)) return nullptr;
    // Debug commands run only while the active views belong to the connected project. A test
    // closes that gate by setting another id here.
    views.activeProject = project->GetProjectID();
    return project;
  }

  // Makes the controller's program differ from the project's.
  void ChangeProgramBehindTheTool() {
    // One more instruction is put in front of a copy of the controller's program, and the copy is
    // written back. The project keeps its own program, so the next checksum comparison finds a
    // difference.
    std::vector<kv::comm::SimController::Instruction> program = sim->program();
    program.insert(program.begin(), kv::comm::SimController::Instruction(0, 1, QByteArrayLiteral("00010002")));
    sim->setProgram(program);
  }

  QStringList Output() const {
    QStringList lines;
    QListWidget* list = frame->GetOutputBar()->GetMessageList();
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  // The line may stand anywhere in the list, so one left by an earlier action also ends the wait.
  bool WaitForOutput(const QString& line) {
    return QTest::qWaitFor([&] { return Output().contains(line); }, 30000);
  }
  // Both conditions are needed: the mode has to be reached and the checksum answer must no longer
  // be awaited, otherwise the next command could fall into a start that is still under way.
  bool WaitMonitoring(CVRKCommManager* manager, int on) {
    return QTest::qWaitFor([&] { return manager->GetMonitorMode() == on && monitor().GetWaitState() == 0; },
                           30000);
  }
  // The boxes pile up until a test clears them, so n is the total so far: a test that expects a
  // second box waits for 2.
  bool WaitBoxes(std::size_t n) {
    return QTest::qWaitFor([&] { return boxes.shown().size() >= n; }, 30000);
  }
  // Enters debug mode through the checksum check.
  bool EnterDebug(CVRKCommManager* manager) {
    // The command only asks for the checksum. The mode changes when the answers have come in, so
    // the flag is polled while events are handled.
    frame->OnCommand(oc::kDebug);
    return QTest::qWaitFor([&] { return manager->IsDebugMode() == 1; }, 30000);
  }
  // The test libraries write their calls into an environment variable, which makes them readable
  // in this process. With the variable unset the result is an empty string, which is how a test
  // sees that no call was made.
  static QString StandInLog() { return QString::fromUtf8(qgetenv("KV_DIALOG_STANDIN_LOG")); }
  static void ClearLog() { unsetenv("KV_DIALOG_STANDIN_LOG"); }
  // Formats three addresses as the test libraries log their arguments, so a test can tell that a
  // call got these very objects and not equal ones.
  static QString Pointers(const void* a, const void* b, const void* c) {
    char text[128];
    std::snprintf(text, sizeof text, "%p,%p,%p", a, b, c);
    return QString::fromLatin1(text);
  }

  project_test::SharedToolOption tools;
  // Shared with the link of each manager, so it lives on when a connection ends and can be changed
  // or read at any time.
  std::shared_ptr<kv::comm::SimController> sim = std::make_shared<kv::comm::SimController>();
  // Take() hands out the requests logged so far and empties the log. Tests call it once before the
  // action they look at, to drop the requests of connecting.
  std::shared_ptr<RequestLog> requests = std::make_shared<RequestLog>();
  kv::testing::RecordingMonitorViews views;
  // Declared after the controller, the log and the views, so it would be destroyed before them
  // even without the reset in TearDown.
  std::unique_ptr<CMainFrame> frame;
  // Constructed with the fixture, before SetUp creates the frame, so boxes raised during creation
  // are recorded as well.
  kv::testing::ScopedMessageBoxes boxes;
};

QString Message(int number) { return project_test::MessageText(number); }

// ---- Starting ----

TEST_F(MonitorDebugFrame, EqualChecksumStartsMonitoring) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  CVRKCommManager* manager = frame->GetCommManager();
  frame->OnCommand(mc::kStartMonitoring);
  // 1 means that the checksum answer is still awaited. It can be checked right after the command
  // because the answer needs the event loop.
  EXPECT_EQ(monitor().GetWaitState(), 1);
  ASSERT_TRUE(WaitMonitoring(manager, 1));
  EXPECT_EQ(manager->IsDebugMode(), 0);
  EXPECT_EQ(project->GetProgramContainer()->GetMonMode(), 1);
  // A fresh start marks the list as changed, so that the addresses are collected before the first
  // poll.
  EXPECT_EQ(monitor().IsMonitorListChanged(), 1);
  EXPECT_TRUE(boxes.shown().empty());

  // Stop Monitoring is the connection's.
  frame->OnCommand(mc::kStopMonitoring);
  // Checked without a wait: stopping takes effect within the command, unlike starting, which has
  // to hear from the controller first.
  EXPECT_EQ(manager->GetMonitorMode(), 0);
  EXPECT_EQ(project->GetProgramContainer()->GetMonMode(), 0);
}

TEST_F(MonitorDebugFrame, ProgramChangedBehindTheToolRefusesBothStarts) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  CVRKCommManager* manager = frame->GetCommManager();
  // Changed after the connection is confirmed, so the difference is first met by the checksum
  // comparison of the start command.
  ChangeProgramBehindTheTool();
  frame->OnCommand(mc::kStartMonitoring);
  ASSERT_TRUE(WaitBoxes(1));
  EXPECT_EQ(boxes.shown().back().text, Message(VRKKelvarionMessages::kMonitorChecksumDiffers));
  EXPECT_EQ(manager->GetMonitorMode(), 0);
  // A refusal also ends the waiting. Were the state to stay at 1, the debug start below would
  // begin with an old answer still pending.
  EXPECT_EQ(monitor().GetWaitState(), 0);

  frame->OnCommand(oc::kDebug);
  ASSERT_TRUE(WaitBoxes(2));
  // The two refusals have different texts, so the reply has to remember which start asked for the
  // checksum.
  EXPECT_EQ(boxes.shown().back().text, Message(VRKKelvarionMessages::kDebugChecksumDiffers));
  EXPECT_EQ(manager->IsDebugMode(), 0);
  // The comparison comes before the mode switch: after a refusal the controller is still in its
  // stop mode.
  EXPECT_EQ(sim->mode(), kv::plc_mode::kStop);
  EXPECT_EQ(monitor().GetWaitState(), 0);
}

TEST_F(MonitorDebugFrame, EqualChecksumSwitchesToDebugMode) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  CVRKCommManager* manager = frame->GetCommManager();
  ASSERT_TRUE(EnterDebug(manager));
  EXPECT_EQ(sim->mode(), kv::plc_mode::kDebug);
  EXPECT_EQ(monitor().GetWaitState(), 0);
  EXPECT_TRUE(Output().contains(QStringLiteral("It has been shifted to debug mode.")));
  EXPECT_TRUE(boxes.shown().empty());
}

// ---- Enabling ----

TEST_F(MonitorDebugFrame, FrameEnablingTable) {
  // The state is built up from one check to the next, so the order of the lines matters: each step
  // changes one condition and looks at the commands that depend on it.
  kv::OnlineState s;
  // The return value tells whether the command belongs to this class, and the answer itself comes
  // back in the last argument. It starts as true, so a false has to be written by the call.
  const auto enabled = [&s](int id, bool debug) {
    bool on = true;
    EXPECT_TRUE(CVRKMonitorDebug::IsCommandEnabled(id, s, debug, on)) << id;
    return on;
  };
  EXPECT_FALSE(enabled(mc::kStartMonitoring, false));
  s.activeProject = true;
  EXPECT_FALSE(enabled(mc::kStartMonitoring, false)) << "no connection";
  s.connected = true;
  EXPECT_TRUE(enabled(mc::kStartMonitoring, false));
  EXPECT_FALSE(enabled(mc::kStopMonitoring, false));
  s.monitoring = true;
  EXPECT_FALSE(enabled(mc::kStartMonitoring, false));
  EXPECT_TRUE(enabled(mc::kStopMonitoring, false));
  // In debug mode monitoring can't be stopped by itself, although it is on; Stop Debugging is the
  // command used there.
  EXPECT_FALSE(enabled(mc::kStopMonitoring, true)) << "debug flag on";
  EXPECT_FALSE(enabled(mc::kForcedIO, true)) << "not confirmed";
  s.confirmed = true;
  // Forced I/O needs the confirmed connection, monitoring and the debug flag together. The lines
  // around this one take the three away one at a time.
  EXPECT_TRUE(enabled(mc::kForcedIO, true));
  EXPECT_FALSE(enabled(mc::kForcedIO, false));
  s.monitoring = false;
  EXPECT_FALSE(enabled(mc::kForcedIO, true));
  s.monitoring = true;
  // At this point connection, confirmation, monitoring and debug flag are all on, and these
  // commands are still disabled.
  for (int id : {32895, 32897, 32899, 32893, 32865, 32891, 32889, 32903, 32866, 33046, 32888, 33047, 32976, 32978,
                 33048, 57643}) {
    EXPECT_FALSE(enabled(id, true)) << id;
  }
  bool on = true;
  // A command of another group is answered with false, which leaves the decision to the caller.
  EXPECT_FALSE(CVRKMonitorDebug::IsCommandEnabled(oc::kConnect, s, false, on));

  // The frame's actions follow.
  ASSERT_NE(Connected(), nullptr);
  // The actions keep their last state until this call, so it has to follow the connection.
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->GetCommandAction(mc::kStartMonitoring)->isEnabled());
  EXPECT_FALSE(frame->GetCommandAction(mc::kStopMonitoring)->isEnabled());
  EXPECT_FALSE(frame->GetCommandAction(mc::kDebugOneScan)->isEnabled());
  EXPECT_EQ(frame->GetCommandAction(mc::kStartMonitoring)->text(), QStringLiteral("Start Monitoring"));
}

// ---- Monitoring queries ----

TEST_F(MonitorDebugFrame, MayPollTable) {
  // Takes over the tracked keys and buttons for this test, so the poll answer doesn't depend on
  // what is really held down.
  kv::testing::ScopedInputState input;
  EXPECT_EQ(kv::send<kv::wm::UM_MONITOR_MAY_POLL>(frame.get()), 0) << "no connection";
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  kv::testing::RecordingProgramView* view = views.Add(id, true);
  // The frame is asked through its window message, the way the polling side asks it, and not by a
  // direct call to the monitor object.
  const auto poll = [this] { return kv::send<kv::wm::UM_MONITOR_MAY_POLL>(frame.get()); };
  EXPECT_EQ(poll(), 0) << "nothing to fetch";

  // Each case sets up one reason to poll, or one reason against it. reset has to undo all of set,
  // because the loop expects 0 after it and the next case starts from there.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<void()> reset;
    qintptr answer;
  };
  const std::vector<Case> cases = {
      {"list changed",
       [this] {
         // Starts monitoring without the checksum round, so the list is marked as changed at once
         // and the answer can be read without waiting.
         monitor().StartMonitoringNow();
         frame->GetCommManager()->MonitorStart(0);
       },
       [this] {
         // Collecting the addresses is what clears the changed mark; the collected values
         // themselves aren't used.
         std::vector<quint32> a;
         monitor().OnCollectMonitorAddresses(&a);
       },
       1},
      {"trigger", [project] { project->GetTriggerList()->SetOnlineMonitorRegist(1); },
       [project] { project->GetTriggerList()->SetOnlineMonitorRegist(0); }, 1},
      {"time chart", [project] { project->GetTimeChartList()->SetOnlineMonitorRegist(1); },
       [project] { project->GetTimeChartList()->SetOnlineMonitorRegist(0); }, 1},
      {"monitoring list", [project] { project->GetMonitorList()->SetOnlineMonitorRegist(1); },
       [project] { project->GetMonitorList()->SetOnlineMonitorRegist(0); }, 1},
      {"system list", [project] { project->GetSystemMonitorList()->SetOnlineMonitorRegist(1); },
       [project] { project->GetSystemMonitorList()->SetOnlineMonitorRegist(0); }, 1},
      {"view to update", [view] { view->upData = 1; }, [view] { view->upData = 0; }, 1},
      {"Page Down held",
       [&input, view] {
         // The view has something to fetch, so the 0 can only come from the held key.
         view->upData = 1;
         input.setKey(Qt::Key_PageDown, true);
       },
       [&input, view] {
         view->upData = 0;
         input.setKey(Qt::Key_PageDown, false);
       },
       0},
      {"Page Down newly pressed",
       [&input, view] {
         view->upData = 1;
         // The last argument marks the key as newly pressed. Polling is held back while the key
         // stays down, but not for the press itself, so the answer is 1 here and 0 in the case
         // before.
         input.setKey(Qt::Key_PageDown, true, true);
       },
       [&input, view] {
         view->upData = 0;
         input.setKey(Qt::Key_PageDown, false);
       },
       1},
      {"left button held",
       [&input, view] {
         // As with the held key, the view wants new data, and the button alone turns the answer to
         // 0.
         view->upData = 1;
         input.setButtons(Qt::LeftButton);
       },
       [&input, view] {
         view->upData = 0;
         input.setButtons(Qt::NoButton);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_EQ(poll(), c.answer);
    c.reset();
    EXPECT_EQ(poll(), 0);
  }

  // A connected project that is not open.
  view->upData = 1;
  // The connection stays up while its project is closed and taken out of the manager. The view
  // still has data to fetch, so the 0 shows that the query looks for the open project first.
  frame->GetProjectTree().CloseProject(project->GetProjectID());
  frame->GetDocManager().RemoveProject(project);
  EXPECT_EQ(poll(), 0);
  // The project is gone but its connection isn't, so it's ended here and not left to the
  // destruction of the frame.
  frame->OnCommand(oc::kDisconnect);
}

TEST_F(MonitorDebugFrame, AddressesInOrderAndFlagsCleared) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  CVRKDeviceContainer* map = project->GetDeviceContainer();
  const auto device = [map](const char* name) { return map->GetDeviceEntity(QLatin1String(name), 0); };
  CVRKDeviceEntity* t = device("M0000");
  CVRKDeviceEntity* c = device("M0001");
  CVRKDeviceEntity* d10 = device("D0010");
  CVRKDeviceEntity* d20 = device("D0020");
  CVRKDeviceEntity* s = device("F0000");
  ASSERT_TRUE(t && c && d10 && d20 && s);
  project->GetTriggerList()->Add(t);
  project->GetTimeChartList()->Add(c);
  // Both entries live on the stack, and the monitoring list gets their addresses. It has to be
  // emptied before they go out of scope.
  CVRKMonitorDeviceEntity word;
  word.firstDevice = d10;
  word.option = 1;
  CVRKMonitorDeviceEntity dword;
  // The two entries differ in the option: with 1 a device takes one address, with 2 it takes two
  // consecutive ones.
  dword.firstDevice = d20;
  dword.option = 2;
  project->GetMonitorList()->Add(&word);
  project->GetMonitorList()->Add(&dword);
  project->GetSystemMonitorList()->Add(s);
  kv::testing::RecordingProgramView* e1 = views.Add(project->GetProjectID(), true);
  kv::testing::RecordingProgramView* e2 = views.Add(project->GetProjectID(), false);
  // Made-up addresses that no device of this test is meant to have, so the place of each view in
  // the answer can be recognised.
  e1->addresses = {1001};
  e2->addresses = {1002};
  // All four lists ask to be read again, so that the loop after the query can show each mark
  // cleared.
  for (CVRKDataArray* list : {project->GetTriggerList(), project->GetTimeChartList(), project->GetMonitorList(),
                              project->GetSystemMonitorList()}) {
    list->SetOnlineMonitorRegist(1);
  }
  monitor().StartMonitoringNow();
  frame->GetCommManager()->MonitorStart(0);

  std::vector<quint32> addresses;
  EXPECT_EQ(kv::send<kv::wm::UM_MONITOR_ADDRESSES>(frame.get(), {}, &addresses), 1);
  const auto a = [](const CVRKDeviceEntity* e) { return static_cast<quint32>(e->GetDirectAddr()); };
  // The order is trigger list, time chart list, the views in turn, monitoring list, system list.
  // D0010 with option 1 gives one address, while D0020 with option 2 gives its own and the next,
  // so six devices or views on the lists' side and two views' values make eight entries.
  EXPECT_EQ(addresses, (std::vector<quint32>{a(t), a(c), 1001, 1002, a(d10), a(d20), a(d20) + 1, a(s)}));
  EXPECT_EQ(e1->calls, QStringList{QStringLiteral("GetOnlineUpData(0)")});
  for (CVRKDataArray* list : {project->GetTriggerList(), project->GetTimeChartList(), project->GetMonitorList(),
                              project->GetSystemMonitorList()}) {
    EXPECT_EQ(list->IsOnlineMonitorRegist(), 0);
  }
  // The one query clears the marks of the lists and the changed mark together, so the next poll
  // doesn't collect the same addresses again.
  EXPECT_EQ(monitor().IsMonitorListChanged(), 0);
  // Takes out the two stack entries while they still exist.
  project->GetMonitorList()->RemoveAll();

  // Devices of the views.
  e1->devices = {t};
  // One device in the first view and two in the second give the 3 that the query returns.
  e2->devices = {c, s};
  CObArray devices;
  EXPECT_EQ(kv::send<kv::wm::UM_MONITOR_DEVICES>(frame.get(), {}, &devices), 3);
  EXPECT_EQ(e2->calls.last(), QStringLiteral("GetMonitoringDevice(1)"));

  // Without a connection nothing is appended.
  frame->OnCommand(oc::kDisconnect);
  // Emptied first, so that an empty vector after the call shows that nothing was appended and not
  // that old values were kept.
  addresses.clear();
  EXPECT_EQ(kv::send<kv::wm::UM_MONITOR_ADDRESSES>(frame.get(), {}, &addresses), 0);
  EXPECT_TRUE(addresses.empty());
  CObArray none;
  EXPECT_EQ(kv::send<kv::wm::UM_MONITOR_DEVICES>(frame.get(), {}, &none), 0);
}

TEST_F(MonitorDebugFrame, ValuesArriveAndRepaintTheProjectsViews) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  kv::testing::RecordingProgramView* own = views.Add(project->GetProjectID(), true);
  // A view of a project id that isn't connected. The values must not repaint it.
  kv::testing::RecordingProgramView* other = views.Add(project->GetProjectID() + 1, true);
  kv::testing::RecordingEditor monitoringView;
  views.monitoring[project->GetProjectID()] = {&monitoringView};
  CVRKDeviceEntity* x0 = project->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("X0000"), 0);
  ASSERT_NE(x0, nullptr);
  own->devices = {x0};
  frame->OnCommand(mc::kStartMonitoring);
  // At least two repaints are awaited, so a single one at the start of monitoring isn't enough to
  // pass.
  ASSERT_TRUE(QTest::qWaitFor([&] { return own->invalidated >= 2; }, 30000));
  EXPECT_EQ(other->invalidated, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return monitoringView.count(kv::UM_MONITOR_VALUES) >= 1; }, 30000));
  // The message carries the project id, by which a receiver can tell whose values have changed.
  EXPECT_EQ(monitoringView.received.back().wParam, static_cast<quintptr>(project->GetProjectID()));
}

// ---- Debug runs ----

TEST_F(MonitorDebugFrame, DebugOneScanShowsTheStop) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  CVRKCommManager* manager = frame->GetCommManager();
  ASSERT_TRUE(EnterDebug(manager));
  // Takes the place of the focused editor and records the messages sent to it. The container keeps
  // only a pointer, so it's taken back below before this object goes.
  kv::testing::RecordingEditor focus;
  project->GetProgramContainer()->SetCurrFocusWindow(1, &focus);
  kv::testing::RecordingProgramView* ladder = views.Add(project->GetProjectID(), true);
  kv::testing::RecordingProgramView* list = views.Add(project->GetProjectID(), false);
  frame->OnCommand(mc::kDebugOneScan);
  // The stop is reported by the controller after the run, so this line comes later than the
  // command and has to be waited for.
  ASSERT_TRUE(WaitForOutput(QStringLiteral("Debug has been executed up to 0 step.")));
  const QStringList out = Output();
  EXPECT_LT(out.indexOf(QStringLiteral("The scan instruction execution has been started.")),
            out.indexOf(QStringLiteral("Debug has been executed up to 0 step.")));
  ASSERT_EQ(focus.count(kv::UM_DEBUG_STEP_RETURN), 1);
  // The message hands the step where the run stopped to the focused editor: step 0, the same as in
  // the output line.
  EXPECT_EQ(focus.received.back().lParam, 0);
  // An instruction list view is moved to the instruction step of the stop, which the container
  // holds and which need not be the program step in the output line.
  EXPECT_TRUE(list->calls.contains(
      QStringLiteral("ViewTrace(%1,1)").arg(project->GetProgramContainer()->GetiItemDebugStepNo())));
  // The stop clears the run flag. While it's set, scan runs aren't sent, so without this no
  // further run could start.
  EXPECT_EQ(project->GetProgramContainer()->Comm_GetDebugPLCRunF5(), 0);
  EXPECT_GT(ladder->invalidated, 0);
  project->GetProgramContainer()->SetCurrFocusWindow(0, nullptr);

  // Stop Debugging.
  frame->OnCommand(mc::kStopDebugging);
  // The tool leaves debug mode at once. The controller follows later, which is why its mode is
  // checked only after the output line has come.
  EXPECT_EQ(manager->IsDebugMode(), 0);
  EXPECT_EQ(project->GetProgramContainer()->GetDebugMode(), 0);
  ASSERT_TRUE(WaitForOutput(QStringLiteral("It has been switched to the stop mode.")));
  EXPECT_EQ(sim->mode(), kv::plc_mode::kStop);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MonitorDebugFrame, ScanAndStepRunsSendWhatTheLibraryReturns) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  CVRKCommManager* manager = frame->GetCommManager();
  ASSERT_TRUE(EnterDebug(manager));
  CVRKLadderEntityContainer* program = project->GetProgramContainer();
  (void)requests->Take();

  // With the run flag on, neither the one-scan nor the scan run sends.
  program->Comm_SetDebugPLCRunF5(1);
  // Sets the pair of numbers that the run call of the test library gives back. The requests below
  // are built from this pair.
  setenv("KV_DIALOG_STANDIN_RUN", "2,0", 1);
  // The number of output lines is remembered, since a run that was wrongly sent would show itself
  // by one more line.
  const int before = static_cast<int>(Output().size());
  frame->OnCommand(mc::kDebugOneScan);
  frame->OnCommand(mc::kDebugScan);
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager->IsWriteCommThread() == 0; }, 30000));
  // Replies are posted as events. They're delivered here, so that a late one would be counted by
  // the next check.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Output().size(), before);
  // The library is still asked for the scan run; the run flag holds back only what would be sent
  // afterwards.
  EXPECT_TRUE(StandInLog().contains(QStringLiteral("VRKDebug_ScanRun(0,0)")));
  program->Comm_SetDebugPLCRunF5(0);

  EXPECT_TRUE(requests->Take().isEmpty());

  // Step with an end beyond the last step: the range ends at 0.
  ClearLog();
  setenv("KV_DIALOG_STANDIN_RUN", "2,99999", 1);
  frame->OnCommand(mc::kDebugStep);
  // The library is called with an end of -1, and its answer 2,99999 is what sets the range to
  // send.
  EXPECT_TRUE(StandInLog().contains(QStringLiteral("VRKDebug_StepRun(0,-1)")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager->IsWriteCommThread() == 0; }, 30000));
  // The data is two numbers of four hex digits: start 0002 and end 0000. The returned end 99999
  // lies beyond the program and becomes 0.
  EXPECT_EQ(requests->Take(), QStringList{QStringLiteral("70:00020000")}) << "GoStartEnd(2, 0)";

  // Scan runs: a step of 0 goes on with Go, another with GoStart.
  const struct {
    // The pair returned by the library. Its first number goes into request 76 as 00000002. Its
    // second chooses what follows: 0 sends 72 without data, while 3 sends 71 with 0003.
    const char* run;
    QStringList sent;
  } scans[] = {{"2,0", {QStringLiteral("76:00000002"), QStringLiteral("72:")}},
               {"2,3", {QStringLiteral("76:00000002"), QStringLiteral("71:0003")}}};
  for (const auto& scan : scans) {
    SCOPED_TRACE(scan.run);
    // The acknowledgement of the pass before has set the flag, and a set flag would keep this scan
    // run from being sent.
    program->Comm_SetDebugPLCRunF5(0);
    // A value other than -1, so that the reset made by the acknowledgement can be seen.
    program->SetiItemDebugStepNo(4);
    setenv("KV_DIALOG_STANDIN_RUN", scan.run, 1);
    frame->OnCommand(mc::kDebugScan);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->IsWriteCommThread() == 0; }, 30000));
    EXPECT_EQ(requests->Take(), scan.sent);
    // The acknowledgement starts the run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->Comm_GetDebugPLCRunF5() == 1; }, 30000));
    // While a run is going there is no stop position, so both the instruction step and the cursor
    // cell are taken away.
    EXPECT_EQ(program->GetiItemDebugStepNo(), -1);
    EXPECT_EQ(program->GetDebugCursorEntity(), nullptr);
  }
  // The run in progress stops by itself: the stop shows, and the runs can
  // start again.
  sim->advanceSteps(1000);
  // The controller is moved on until its run ends. The tool learns of it through the reply that
  // clears the flag.
  ASSERT_TRUE(QTest::qWaitFor([&] { return program->Comm_GetDebugPLCRunF5() == 0; }, 30000));
  EXPECT_TRUE(Output().last().startsWith(QStringLiteral("Debug has been executed up to ")))
      << Output().last().toStdString();
  EXPECT_EQ(program->GetDebugStepNo(), sim->debugStep());
  frame->OnCommand(mc::kDebugOneScan);
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager->IsWriteCommThread() == 0; }, 30000));
  // Proof that the runs are open again: with the flag cleared by the stop, a one-scan run sends
  // its single request 86.
  EXPECT_EQ(Codes(requests->Take()), QStringList{QStringLiteral("86")});
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MonitorDebugFrame, GateSendsNothingOutsideTheConnectedProjectsViews) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  CVRKCommManager* manager = frame->GetCommManager();
  // Debug flag 0.
  frame->OnCommand(mc::kDebugBit);
  // The log holds the loading of the two libraries and no call: outside debug mode the command
  // ends before it reaches the debug library.
  EXPECT_EQ(StandInLog(), QStringLiteral("online:load;debug:load;"));
  ASSERT_TRUE(EnterDebug(manager));
  ClearLog();
  // Debug mode is on, but the active views now belong to another project id, which is the only
  // thing that closes the gate here.
  views.activeProject = project->GetProjectID() + 1;
  for (int id : {mc::kDebugBit, mc::kDebugWord, mc::kTrigger, mc::kTimeChart, mc::kDebugScan, mc::kDebugStep})
    frame->OnCommand(id);
  EXPECT_EQ(StandInLog(), QString());
  // Forced I/O is outside the gate.
  frame->OnCommand(mc::kForcedIO);
  // Its call is logged although the gate is closed for the commands above.
  EXPECT_TRUE(StandInLog().contains(QStringLiteral("VRKDebug_EffectIOSet;")));
}

TEST_F(MonitorDebugFrame, LibraryCallsGetTheConnectedProjectsParts) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  CVRKCommManager* manager = frame->GetCommManager();
  ASSERT_TRUE(EnterDebug(manager));
  ClearLog();
  CVRKDeviceContainer* map = project->GetDeviceContainer();
  // Left empty, because only its address is compared with the logged arguments.
  CObArray selection;
  frame->OnCommand(mc::kDebugBit);
  frame->OnCommand(mc::kDebugWord);
  frame->OnCommand(mc::kTimeChart);
  frame->OnCommand(mc::kTrigger);
  EXPECT_EQ(frame->ChangeCurrentValue(&selection), 1);
  EXPECT_EQ(frame->SetEffectIOEntity(&selection), 1);
  // Read once after all six calls: the log grows with each call, and the checks look for each
  // entry in it regardless of order.
  const QString log = StandInLog();
  EXPECT_TRUE(
      log.contains(QStringLiteral("VRKDebug_BitRun(%1)").arg(Pointers(map, manager, project->GetBitBreakList()))))
      << log.toStdString();
  EXPECT_TRUE(log.contains(
      QStringLiteral("VRKDebug_WordRun(%1)").arg(Pointers(map, manager, project->GetWordBreakList()))));
  EXPECT_TRUE(log.contains(
      QStringLiteral("VRKDebug_TimeChart(%1)").arg(Pointers(map, manager, project->GetTimeChartList()))));
  EXPECT_TRUE(
      log.contains(QStringLiteral("VRKDebug_Trigger(%1)").arg(Pointers(map, manager, project->GetTriggerList()))));
  // This call takes the selection before the manager; in the forced I/O call below they're the
  // other way round.
  EXPECT_TRUE(
      log.contains(QStringLiteral("VRKDebug_CurrentValueChange(%1)").arg(Pointers(map, &selection, manager))));
  EXPECT_TRUE(
      log.contains(QStringLiteral("VRKDebug_EffectIOSetEntity(%1)").arg(Pointers(map, manager, &selection))));

  // Without the library nothing runs.
  connection().FreeDebugLibrary();
  // Cleared after the release, so that anything logged by the release itself doesn't count as a
  // call.
  ClearLog();
  frame->OnCommand(mc::kDebugBit);
  EXPECT_EQ(frame->ChangeCurrentValue(&selection), 0);
  EXPECT_EQ(StandInLog(), QString());
}

// ---- Replies ----

TEST_F(MonitorDebugFrame, AnalyseDebugAnswerShowsTheStop) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  kv::testing::RecordingEditor focus;
  project->GetProgramContainer()->SetCurrFocusWindow(1, &focus);
  // Set by hand, since no run is started here; the answer has to clear it.
  project->GetProgramContainer()->Comm_SetDebugPLCRunF5(1);
  // An answer built like one from the controller, with the step number 5 as its data.
  QString answer = QString::fromLatin1(kv::comm::makeData(90, 0, kv::comm::payload::number(5, 8)));
  // Sent and not posted, so the answer has been handled by the time the call returns and the
  // checks need no wait.
  kv::send<kv::wm::UM_ANALYSE_DEBUG_ANSWER>(frame.get(), 0, &answer);
  EXPECT_TRUE(Output().contains(QStringLiteral("Debug has been executed up to 5 step.")));
  ASSERT_EQ(focus.count(kv::UM_DEBUG_STEP_RETURN), 1);
  EXPECT_EQ(focus.received.back().lParam, 5);
  EXPECT_EQ(project->GetProgramContainer()->Comm_GetDebugPLCRunF5(), 0);
  EXPECT_EQ(project->GetProgramContainer()->GetDebugStepNo(), 5);
  project->GetProgramContainer()->SetCurrFocusWindow(0, nullptr);
}

TEST_F(MonitorDebugFrame, FailedDebugRunEndsTheConnection) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  // A chain with no items that isn't marked as sent counts as a failed run. The table of reply
  // codes below marks its chains as sent and keeps its connection.
  auto chain = std::make_unique<CVRKMakeCommEx>(nullptr);
  monitor().OnDebugRunReply(std::move(chain));
  EXPECT_EQ(frame->GetCommManager(), nullptr);
  // Both the frame and the project have to let go of the manager, or one of them would keep a
  // pointer to it after the connection has ended.
  EXPECT_EQ(project->GetCommManager(), nullptr);
}

// However the connection ends, what it kept of the debugging ends with it:
// no debug run goes on, the controller stopped nowhere, no checksum answer
// is awaited and no list waits to be read again.
TEST_F(MonitorDebugFrame, EveryEndOfTheConnectionEndsItsDebugging) {
  // The functions look up the frame's current state when they're called, so each one ends the
  // connection made in its own pass.
  const struct {
    const char* way;
    std::function<void()> end;
  } ways[] = {
      {"Disconnect", [&] { frame->OnCommand(oc::kDisconnect); }},
      {"a fatal error", [&] { connection().OnCommError(-1, nullptr); }},
      {"a failed debug run", [&] { monitor().OnDebugRunReply(std::make_unique<CVRKMakeCommEx>(nullptr)); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    CVRKDocEntity* project = Connected();
    ASSERT_NE(project, nullptr);
    CVRKCommManager* manager = frame->GetCommManager();
    ASSERT_TRUE(EnterDebug(manager));
    frame->OnCommand(mc::kStartMonitoring);
    // Monitoring is asked for but not waited for, so the connection ends while a checksum answer
    // is still outstanding.
    ASSERT_EQ(monitor().GetWaitState(), 1);
    CVRKLadderEntityContainer* program = project->GetProgramContainer();
    // Run flag and stop step are given values other than 0, so the checks after the end show them
    // being reset and not merely unset.
    program->Comm_SetDebugPLCRunF5(1);
    program->SetDebugStepNo(5);
    w.end();
    EXPECT_EQ(frame->GetCommManager(), nullptr);
    EXPECT_EQ(program->Comm_GetDebugPLCRunF5(), 0);
    EXPECT_EQ(program->GetDebugStepNo(), 0);
    EXPECT_EQ(program->GetDebugMode(), 0);
    EXPECT_EQ(monitor().GetWaitState(), 0);
    EXPECT_EQ(monitor().IsMonitorListChanged(), 0);
    // The recording views are tied to the project of this pass, and Connected makes a new project
    // in the next one.
    views.projects.clear();
    frame->GetProjectTree().CloseProject(project->GetProjectID());
    frame->GetDocManager().RemoveProject(project);
  }
}

TEST_F(MonitorDebugFrame, DebugRunReplyCodesTable) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  CVRKLadderEntityContainer* program = project->GetProgramContainer();
  const QString ack = QString::fromLatin1(kv::comm::makeAck(0, 0));
  const QString notRegistered =
      QStringLiteral("The using debug instruction has not been registered in MAIN_FRAME.");
  // For each request code, the effect of its acknowledgement: 75, 78 and 85 raise the box, 71 and
  // 72 set the run flag, 77 clears it, 76 and 86 write the scan line, and 70 changes none of
  // these.
  const struct {
    int code;
    int runFlagBefore;
    int runFlagAfter;
    bool box;
    bool scanLine;
  } cases[] = {{75, 0, 0, true, false},  {78, 0, 0, true, false},  {85, 0, 0, true, false},
               {71, 0, 1, false, false}, {72, 0, 1, false, false}, {77, 1, 0, false, false},
               {76, 0, 0, false, true},  {86, 0, 0, false, true},  {70, 0, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    program->Comm_SetDebugPLCRunF5(c.runFlagBefore);
    program->SetiItemDebugStepNo(4);
    // Boxes and lines are kept from pass to pass, so each pass compares with the counts it started
    // from.
    const std::size_t boxesBefore = boxes.shown().size();
    const auto linesBefore = Output().size();
    auto chain = std::make_unique<CVRKMakeCommEx>(nullptr);
    auto item = std::make_unique<CVRKCommData>(c.code, kv::reply_id::kDebugRun, QByteArray(), QString());
    item->setRecvDataArray({ack});
    chain->Add(std::move(item));
    // Marks the chain as sent successfully. Without it the reply would be taken as a failed run
    // and end the connection.
    chain->SetSendedPackitOK(1);
    monitor().OnDebugRunReply(std::move(chain));  // the sanitizer checks it is deleted
    EXPECT_EQ(program->Comm_GetDebugPLCRunF5(), c.runFlagAfter);
    EXPECT_EQ(boxes.shown().size(), boxesBefore + (c.box ? 1 : 0));
    if (c.box) {
      EXPECT_EQ(boxes.shown().back().text, notRegistered);
    }
    EXPECT_EQ(Output().size(), linesBefore + (c.scanLine ? 1 : 0));
    if (c.scanLine) {
      EXPECT_EQ(Output().last(), QStringLiteral("The scan instruction execution has been started."));
    }
    // Only the two codes that start a run forget the stop position; the 4 set above becomes -1.
    if (c.code == 71 || c.code == 72) {
      EXPECT_EQ(program->GetiItemDebugStepNo(), -1);
    }
  }
  // After all acknowledgements, also those that raise a box, the connection is still there.
  EXPECT_NE(frame->GetCommManager(), nullptr);
}

TEST_F(MonitorDebugFrame, StopDebuggingTable) {
  for (const int runFlag : {1, 0}) {
    SCOPED_TRACE(runFlag);
    CVRKDocEntity* project = Connected();
    ASSERT_NE(project, nullptr);
    CVRKCommManager* manager = frame->GetCommManager();
    ASSERT_TRUE(EnterDebug(manager));
    kv::testing::RecordingProgramView* view = views.Add(project->GetProjectID(), true);
    (void)requests->Take();
    // Only the flag is set and no run is started: the flag alone decides whether the run has to be
    // stopped first.
    project->GetProgramContainer()->Comm_SetDebugPLCRunF5(runFlag);
    frame->OnCommand(mc::kStopDebugging);
    EXPECT_EQ(manager->IsDebugMode(), 0);
    EXPECT_EQ(project->GetProgramContainer()->GetDebugMode(), 0);
    EXPECT_GT(view->invalidated, 0);
    ASSERT_TRUE(WaitForOutput(QStringLiteral("It has been switched to the stop mode.")));
    // With a run in progress request 77 goes out ahead of 31 and 32; without one, only these two
    // are sent.
    const QStringList expected =
        runFlag ? QStringList{QStringLiteral("77"), QStringLiteral("31"), QStringLiteral("32")}
                : QStringList{QStringLiteral("31"), QStringLiteral("32")};
    EXPECT_EQ(Codes(requests->Take()), expected);
    // The connection is ended before its project is closed and removed, so that the next pass can
    // connect a project of its own.
    frame->OnCommand(oc::kDisconnect);
    views.projects.clear();
    frame->GetProjectTree().CloseProject(project->GetProjectID());
    frame->GetDocManager().RemoveProject(project);
  }
}

TEST_F(MonitorDebugFrame, DebugLineOnEndAndWhileWriting) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  CVRKCommManager* manager = frame->GetCommManager();
  ASSERT_TRUE(EnterDebug(manager));
  (void)requests->Take();
  // Debugging stands at step 0, which is END in this program, so both start and end of the request
  // are 0.
  project->GetProgramContainer()->SetDebugStepNo(0);
  frame->OnCommand(mc::kDebugLine);
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager->IsWriteCommThread() == 0; }, 30000));
  EXPECT_EQ(requests->Take(), QStringList{QStringLiteral("70:00000000")}) << "S on END ends at 0";
  BusyManager::busy = true;
  frame->OnCommand(mc::kDebugLine);
  // Cleared before the wait below, which asks the same function: with the flag still set it would
  // run until its time is up.
  BusyManager::busy = false;
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager->IsWriteCommThread() == 0; }, 30000));
  // Delivers whatever the refused command might have posted, so that an empty log really means
  // nothing was sent.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(requests->Take().isEmpty());
}

// Blocks of a hand-made list: (kind, start, step count, instruction
// steps relative to the start, END at the last one?).
// ---- The program window's own views, with a downloaded program ----

// Counts the values arrivals at the frame and notes, for each, whether the
// device's bit showed on.
class ArrivalWatch : public QObject {
 public:
  // Keeps a plain pointer, so the device has to outlive the watch.
  explicit ArrivalWatch(const CVRKDeviceEntity* device) : device_(device) {}
  // A filter on the frame runs before the frame handles the event, so the value noted is the one
  // the device already has when the message arrives. The base result is returned, which lets the
  // frame handle the message as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type is compared first, because the cast is valid only for this kind of event.
    if (event->type() == kv::WindowMessageEvent::eventType() &&
        static_cast<kv::WindowMessageEvent*>(event)->message() == kv::UM_MONITOR_VALUES) {
      onAtArrival.push_back(device_->GetCurrValue() != 0);
    }
    return QObject::eventFilter(watched, event);
  }
  std::vector<bool> onAtArrival;

 private:
  const CVRKDeviceEntity* device_;
};

// The same connection and controller, but with the frame's real program windows in place of the
// recording views. The helpers build a small program, download it and open its window, so that
// monitoring works from what is really painted.
class MonitorProgramWindow : public MonitorDebugFrame {
 protected:
  void SetUp() override {
    MonitorDebugFrame::SetUp();
    // Undoes the source set by the base fixture; it has to come after the base SetUp, which would
    // set it again.
    frame->SetMonitorViewSource(nullptr);  // the frame's own program windows
  }
  void TearDown() override {
    unsetenv("KV_DIALOG_STANDIN_FORCE");
    MonitorDebugFrame::TearDown();
  }

  // A project whose program is LOAD X0000 / OUT Y0000.
  CVRKDocEntity* ProgramProject() {
    CVRKDocEntity* project = AddShippedProject();
    if (project == nullptr) return nullptr;
    project_fixture::MakeRoom(*project, 1);
    // Draw gives the drawn cells by device name. The coil's cell is kept, because a test later
    // uses it as the place of a debug stop.
    coil = project_fixture::Draw(*project, 0, {QStringLiteral("C:X0000 ~ O:Y0000")})[QStringLiteral("Y0000")];
    project_fixture::Convert(*project);
    // Drawing has changed the program. The mark is taken back, so the project counts as unmodified
    // from here on.
    project->SetModified(0);
    return project;
  }
  // Opens the project's program window and paints its shown ladder view.
  bool OpenWindow(CVRKDocEntity* project) {
    frame->show();
    if (frame->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kProgram) != 1) return false;
    child = frame->GetActiveProgramFrame();
    if (child == nullptr) return false;
    // The handler of the activation timer is called directly, so the test doesn't have to wait for
    // the timer.
    child->OnTimer(CChildFrame::kActivateTimer);
    // The shown editor paints.
    return QTest::qWaitForWindowExposed(frame.get()) &&
           QTest::qWaitFor([this] { return child->LadderViews().back()->CheckOnlineUpData() == 1; }, 30000);
  }
  // The program downloaded to the controller, which runs it, and the
  // program window open.
  CVRKDocEntity* Running() {
    // The order matters: the download needs the confirmed connection, and the controller is put
    // into run mode only once the download is reported complete, so that it runs this program. Any
    // step that fails gives null.
    CVRKDocEntity* project = ProgramProject();
    if (project == nullptr) return nullptr;
    frame->OnCommand(oc::kConnect);
    if (!QTest::qWaitFor([&] { return connection().IsConfirmed() == 1; }, 30000)) return nullptr;
    frame->OnCommand(kv::transfer_command::kDownload);
    if (!WaitForOutput(QStringLiteral("The download has been completed."))) return nullptr;
    sim->setMode(kv::plc_mode::kRun);
    return OpenWindow(project) ? project : nullptr;
  }
  CVRKDeviceEntity* Device(CVRKDocEntity* project, const char* name) {
    return project_fixture::Dev(*project, QLatin1String(name));
  }
  void SetInput(CVRKDeviceEntity* x, bool on) {
    // A bit device lies in 16-bit words: the word is its direct address plus the bit address
    // divided by 16, and the remainder is the bit. Bit address 18 gives the next word and bit 2,
    // so the mask is 4.
    const int word = x->GetDirectAddr() + x->GetBitAddr() / 16;
    const auto mask = static_cast<quint16>(1u << (x->GetBitAddr() % 16));
    // The word is read first and only the one bit is changed, so the other 15 devices in it keep
    // their state.
    const quint16 value = sim->memory(word);
    sim->poke(word, static_cast<quint16>(on ? (value | mask) : (value & ~mask)));
  }
  bool ControllerBit(CVRKDeviceEntity* d) {
    // Finds the word and bit as SetInput does, but reads the controller's memory and not the value
    // the tool last received.
    return ((sim->memory(d->GetDirectAddr() + d->GetBitAddr() / 16) >> (d->GetBitAddr() % 16)) & 1u) != 0;
  }

  CChildFrame* child = nullptr;
  CDiagramEntity* coil = nullptr;  // Y0000's cell
  // Nothing held, whatever earlier tests left in the tracked keys and button.
  kv::testing::ScopedInputState input;
};

TEST_F(MonitorProgramWindow, ThePaintedLadderViewNamesItsDevicesToMonitoring) {
  CVRKDocEntity* project = Running();
  ASSERT_NE(project, nullptr) << Output().join(QLatin1Char('\n')).toStdString();
  CVRKDeviceEntity* x0 = Device(project, "X0000");
  CVRKDeviceEntity* y0 = Device(project, "Y0000");
  ASSERT_NE(x0, nullptr);
  ASSERT_NE(y0, nullptr);
  // The last ladder view is the pane that is shown. The first has no room, so it isn't painted and
  // has no devices to offer.
  CVRKTovicLadderView* shown = child->LadderViews().back();
  EXPECT_EQ(shown->CheckOnlineUpData(), 1);
  EXPECT_EQ(child->LadderViews().front()->CheckOnlineUpData(), 0) << "a pane without room shows nothing";
  EXPECT_EQ(monitor().OnCanPollMonitor(), 1) << "the shown view waits to be collected";

  // The frame's answer holds the shown devices once and clears the view's flag.
  std::vector<quint32> addresses;
  EXPECT_EQ(kv::send<kv::wm::UM_MONITOR_ADDRESSES>(frame.get(), {}, &addresses), 1);
  // Counts the occurrences, so a result of 1 says both that the address is there and that it isn't
  // listed twice.
  const auto has = [&addresses](int a) {
    return std::count(addresses.begin(), addresses.end(), static_cast<quint32>(a));
  };
  EXPECT_EQ(has(x0->GetDirectAddr()), 1);
  EXPECT_EQ(has(y0->GetDirectAddr()), 1);
  // Collecting clears the view's flag, and with it the last reason to poll, until the view asks
  // again.
  EXPECT_EQ(shown->CheckOnlineUpData(), 0);
  EXPECT_EQ(monitor().OnCanPollMonitor(), 0);
  // Plain contacts and coils have no monitored pointer devices.
  CObArray devices;
  EXPECT_EQ(kv::send<kv::wm::UM_MONITOR_DEVICES>(frame.get(), {}, &devices), 0);
}

TEST_F(MonitorProgramWindow, AnInputPokedOnShowsTheOutputWithinTwoCycles) {
  CVRKDocEntity* project = Running();
  ASSERT_NE(project, nullptr) << Output().join(QLatin1Char('\n')).toStdString();
  CVRKDeviceEntity* x0 = Device(project, "X0000");
  CVRKDeviceEntity* y0 = Device(project, "Y0000");
  ASSERT_NE(y0, nullptr);
  // A local object used as a filter on the longer-lived frame, so it's taken off again at the end
  // of the test.
  ArrivalWatch watch(y0);
  // Installed before monitoring starts, so that the first arrival is already counted.
  frame->installEventFilter(&watch);
  CVRKCommManager* manager = frame->GetCommManager();
  frame->OnCommand(mc::kStartMonitoring);
  ASSERT_TRUE(WaitMonitoring(manager, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return watch.onAtArrival.size() >= 2; }, 30000));
  EXPECT_FALSE(watch.onAtArrival.back()) << "X0000 is off";

  SetInput(x0, true);
  // One scan lets the program carry X0000 over to Y0000. The controller's own bit is checked next,
  // so a failure further down lies in the monitoring and not in the program.
  sim->advanceScans(1);
  ASSERT_TRUE(ControllerBit(y0));
  // Taken once the output is on in the controller. The next arrival may still carry values read
  // before that, so the bit has to show in one of the following two.
  const std::size_t poked = watch.onAtArrival.size();
  ASSERT_TRUE(QTest::qWaitFor([&] { return watch.onAtArrival.size() >= poked + 2; }, 30000));
  EXPECT_TRUE(watch.onAtArrival[poked] || watch.onAtArrival[poked + 1]);
  EXPECT_EQ(y0->GetCurrValue(), 1u);
  frame->removeEventFilter(&watch);
}

TEST_F(MonitorProgramWindow, AForcedOutputShowsOffWhileTheProgramDrivesItOn) {
  CVRKDocEntity* project = Running();
  ASSERT_NE(project, nullptr) << Output().join(QLatin1Char('\n')).toStdString();
  CVRKDeviceEntity* x0 = Device(project, "X0000");
  CVRKDeviceEntity* y0 = Device(project, "Y0000");
  ASSERT_NE(y0, nullptr);
  CVRKCommManager* manager = frame->GetCommManager();
  // The input is switched on before monitoring starts, so that the output is first seen on and the
  // later off can only come from the forcing.
  SetInput(x0, true);
  sim->advanceScans(1);
  frame->OnCommand(mc::kStartMonitoring);
  ASSERT_TRUE(WaitMonitoring(manager, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return y0->GetCurrValue() == 1; }, 30000));

  // Y0000 forced off, as the dialog sends it.
  const QString text = QStringLiteral("01") + QString::asprintf("%02X", static_cast<unsigned>(y0->GetCode())) +
                       y0->GetDownloadCodeBreakPoint() + QStringLiteral("0");
  setenv("KV_DIALOG_STANDIN_FORCE", text.toLatin1().constData(), 1);
  ClearLog();
  CObArray array;
  array.Add(y0);
  EXPECT_EQ(frame->SetEffectIOEntity(&array), 1);
  EXPECT_TRUE(StandInLog().contains(
      QStringLiteral("VRKDebug_EffectIOSetEntity(%1)").arg(Pointers(project->GetDeviceContainer(), manager, &array))));
  EXPECT_TRUE(StandInLog().contains(QStringLiteral("SetEffectIO:1"))) << StandInLog().toStdString();
  // The library call returns before the controller has the entry, so its table of forced devices
  // is polled until it holds one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim->effectIO().size() == 1; }, 30000))
      << text.toStdString() << " " << requests->Take().filter(QStringLiteral("87:")).join('|').toStdString();
  const kv::comm::payload::EffectIO entry = sim->effectIO().front();
  EXPECT_EQ(entry.code, y0->GetCode());
  EXPECT_EQ(entry.address, static_cast<quint32>(y0->GetAddr()));
  EXPECT_EQ(entry.state, 0);

  // The program still drives Y0000 on; the controller and monitoring keep it off.
  sim->advanceScans(2);
  // Two more scans have run with the input still on, so the program would have set the output
  // again if the forcing didn't hold.
  EXPECT_FALSE(ControllerBit(y0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return y0->GetCurrValue() == 0; }, 30000));
  // The input still shows on, so the output is off because it's forced and not because its
  // condition has gone.
  EXPECT_EQ(x0->GetCurrValue(), 1u);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MonitorProgramWindow, TheDebugStopMovesTheShownEditorToTheStopCell) {
  CVRKDocEntity* project = Running();
  ASSERT_NE(project, nullptr) << Output().join(QLatin1Char('\n')).toStdString();
  ASSERT_NE(coil, nullptr);
  CVRKLadderEditor* editor = child->LadderViews().back()->GetLadderEditor();
  // The cursor starts in the first column. The coil stands further right, so any column above 0
  // shows that the stop moved it.
  ASSERT_EQ(editor->GetCursorCell().x(), 0);
  // The place of the stop is set by hand, so ShowDebugStep can be tried without a debug run.
  project->GetProgramContainer()->SetDebugCursorEntity(coil);
  monitor().ShowDebugStep(1);
  EXPECT_GT(editor->GetCursorCell().x(), 0) << "on the coil";
  EXPECT_EQ(editor->GetCursorCell().y(), 0);
  EXPECT_TRUE(Output().contains(QStringLiteral("Debug has been executed up to 1 step.")));
  // The cursor cell is a plain pointer into the ladder, so it's taken back before the project
  // goes.
  project->GetProgramContainer()->SetDebugCursorEntity(nullptr);
}

TEST_F(MonitorProgramWindow, DetailBarShowsTheRealEditorsCell) {
  CVRKDocEntity* project = ProgramProject();
  ASSERT_NE(project, nullptr);
  CVRKDeviceEntity* x0 = Device(project, "X0000");
  ASSERT_NE(x0, nullptr);
  // Name and comment are set before the window opens, so the bar finds them when it's first
  // filled.
  x0->SetVariable(QStringLiteral("Start"));
  x0->SetComment(QStringLiteral("Start key"));
  ASSERT_TRUE(OpenWindow(project));
  // The fields are filled along with the command states, so the labels are read only after this
  // call.
  frame->UpdateCommandStates();
  const int ids[] = {33000, 33006, 33010, 33013};
  QStringList texts;
  for (int id : ids) {
    // Each label has its control number as object name. The texts are collected in the order of
    // the numbers, and the checks below rely on that order.
    auto* field = frame->GetToolBar(234)->findChild<QLabel*>(QString::number(id));
    ASSERT_NE(field, nullptr) << id;
    EXPECT_TRUE(field->isEnabled()) << id;
    texts << field->text();
  }
  EXPECT_FALSE(texts[0].isEmpty()) << "the instruction";
  EXPECT_TRUE(texts[1].startsWith(QLatin1Char('X'))) << texts[1].toStdString();
  EXPECT_EQ(texts[2], QStringLiteral("Start"));
  EXPECT_EQ(texts[3], QStringLiteral("Start key"));
}

TEST(MonitorDebugLine, EndOfTheRunTable) {
  // Describes one block of the list. items holds instruction steps counted from the block's start,
  // so an instruction 1 in a block that starts at 3 stands at step 4.
  struct BlockSpec {
    int kind;
    int start;
    int steps;
    std::vector<int> items;
    bool end;
  };
  const std::vector<BlockSpec> spec = {
      {CVRKBlockNmemonicData::kKindRung, 0, 3, {0, 1, 2}, false},
      {CVRKBlockNmemonicData::kKindRungComment, 3, 0, {}, false},
      {CVRKBlockNmemonicData::kKindRung, 3, 2, {0, 1}, false},
      {CVRKBlockNmemonicData::kKindRung, 5, 1, {}, false},  // empty
      {CVRKBlockNmemonicData::kKindRung, 6, 1, {0}, true},
  };
  CVRKBlockNmemonicDataList list;
  // Owns the blocks, while the list only points to them.
  std::vector<std::unique_ptr<CVRKBlockNmemonicData>> owned;
  for (const BlockSpec& b : spec) {
    owned.push_back(std::make_unique<CVRKBlockNmemonicData>());
    CVRKBlockNmemonicData* block = owned.back().get();
    block->SetBlockKind(b.kind);
    block->SetBlockStartStepNo(b.start);
    block->SetBlockStepCount(b.steps);
    for (int az : b.items) {
      auto* data = new CVRKRealNmemonicData();
      data->SetParentBlockData(block);
      // The step is stored relative to its block; the block's start step has to be added to get
      // the program step.
      data->SetStepAZ(az);
      data->SetStepCount(1);
      // The command id 0xFFFF marks the END instruction; any other id would do for the rest.
      data->SetCommandID(b.end ? 0xFFFF : 1);
      block->GetRealNmemonicDataList()->Add(data);  // the block owns it
    }
    list.Add(block);
  }
  const struct {
    int step;
    // A run goes up to the first step after its rung. Steps 0 to 2 lie in the rung that starts at
    // 0 with 3 steps, so they end at 3; steps 3 and 4 end at 3 + 2 = 5. The empty rung at 5, END
    // at 6 and the unknown step 99 all give 0.
    int end;
  } cases[] = {{0, 3}, {1, 3}, {2, 3}, {3, 5}, {4, 5}, {5, 0}, {6, 0}, {99, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CVRKMonitorDebug::DebugLineEnd(list, c.step), c.end) << c.step;
  }
  // The list is emptied while the blocks still exist: owned is declared after it and would be
  // destroyed first.
  list.RemoveAll();
}

// The whole path over TCP, against kvsim.
TEST(MonitorDebugKvsim, MonitorDebugOneScanAndStop) {
  // This case runs without the fixture, so it sets up its own shared option and its own recording
  // of message boxes.
  project_test::SharedToolOption tools;
  kv::testing::ScopedMessageBoxes boxes;
  unsetenv("KV_DIALOG_STANDIN_LOG");
  kv::testing::KvsimProcess kvsim;
  ASSERT_TRUE(kvsim.started());
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  kv::testing::RecordingMonitorViews views;
  // No manager factory is set here, so the connection makes its usual manager and link and the
  // requests travel over TCP.
  frame->SetMonitorViewSource(&views);
  CVRKConnection& connection = frame->GetConnection();
  connection.SetConnectDelay(0);
  connection.SetLibraryNames(QStringLiteral("kvonlinestandin"), QStringLiteral("kvdebugstandin"));
  auto info = std::make_unique<CVRKProjectInfo>();
  ASSERT_EQ(FileMGR_ProjectCreate(info.get(), 130, 'A'), 1);
  CVRKDocEntity* project = frame->GetDocManager().AddNewProject(std::move(info));
  ASSERT_NE(project, nullptr);
  kv::testing::MakeActive(*frame, *project);
  views.activeProject = project->GetProjectID();
  kv::testing::RecordingProgramView* view = views.Add(project->GetProjectID(), true);
  // Gives monitoring a device to read values for, since the recording view has no ladder of its
  // own.
  view->devices = {project->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("X0000"), 0)};
  auto output = [&frame] {
    QStringList lines;
    QListWidget* list = frame->GetOutputBar()->GetMessageList();
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  };
  const auto waitLine = [&output](const char* line) {
    return QTest::qWaitFor([&] { return output().contains(QLatin1String(line)); }, 30000);
  };

  frame->OnCommand(oc::kConnect);
  ASSERT_TRUE(QTest::qWaitFor([&] { return connection.IsConfirmed() == 1; }, 30000));
  frame->OnCommand(mc::kStartMonitoring);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->invalidated >= 2; }, 30000))
      << "values arrive; boxes: " << boxes.shown().size();
  // Fetched after the connection is confirmed, when the frame has its manager.
  CVRKCommManager* manager = frame->GetCommManager();
  frame->OnCommand(oc::kDebug);
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager->IsDebugMode() == 1; }, 30000));
  frame->OnCommand(mc::kDebugOneScan);
  ASSERT_TRUE(waitLine("Debug has been executed up to 0 step.")) << output().join('\n').toStdString();
  frame->OnCommand(mc::kStopDebugging);
  ASSERT_TRUE(waitLine("It has been switched to the stop mode."));
  EXPECT_EQ(manager->IsDebugMode(), 0);
  EXPECT_TRUE(boxes.shown().empty());
  frame->OnCommand(oc::kDisconnect);
  // The frame is destroyed explicitly: the recording views were declared after it and would
  // otherwise go first, while it still points to them.
  frame.reset();
}

// ---- Monitoring window ----

TEST_F(MonitorProgramWindow, TheMonitoringWindowShowsTheControllersValues) {
  CVRKDocEntity* project = Connected();
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(frame->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kMonitoring), 1);
  ASSERT_EQ(frame->logoWindow()->subWindowList().size(), 1);
  auto* window = CChildFrmMonitoring::Of(frame->logoWindow()->subWindowList()[0]);
  ASSERT_NE(window, nullptr);
  CVRKKelvarionMonitorView* view = window->Views().front();
  // Registered before the command that opens the dialog: the dialog keeps control until it's
  // closed, so the code after the command runs too late to fill it in.
  kv::testing::onNextModal(QStringLiteral("273"), [](QDialog* dialog) {
    dialog->findChild<QRadioButton*>(QStringLiteral("1121"))->setChecked(true);
    dialog->findChild<QLineEdit*>(QStringLiteral("1123"))->setText(QStringLiteral("D0010"));
    dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
  ASSERT_TRUE(view->OnCommand(kv::monitor_cmd::kAddReviseDevice));
  // The one row shows that the dialog was accepted and D0010 was taken into the list.
  ASSERT_EQ(view->rowCount(), 1);
  CVRKDeviceEntity* d10 = project->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("D0010"), 0);
  // Written straight into the controller's memory, so the project knows nothing of the value and
  // can only get it by polling. It has to appear in the row as H1234.
  sim->poke(d10->GetDirectAddr(), 0x1234);

  CVRKCommManager* manager = frame->GetCommManager();
  frame->OnCommand(mc::kStartMonitoring);
  ASSERT_TRUE(WaitMonitoring(manager, 1));
  // The frame polls the list's device and posts the new values to the window.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return view->item(0, kv::kMonPresentValue)->text() == QStringLiteral("H1234"); }, 30000));
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->GetCommandAction(kv::monitor_cmd::kChangePresentValue)->isEnabled());
  frame->OnCommand(mc::kStopMonitoring);
  // The action keeps its old state until it's updated again, so the stop alone wouldn't show it
  // disabled.
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->GetCommandAction(kv::monitor_cmd::kChangePresentValue)->isEnabled());
}

}  // namespace
