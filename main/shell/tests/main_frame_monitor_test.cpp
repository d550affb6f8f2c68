// The main window's part of the system-device monitor: command 33039, its
// enabling, and the monitor going with the frame's close and before the
// project it reads goes.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>

#include "comm/VRKCommManager.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectSteps.h"
#include "main/project/project_services.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/frame_projects.h"
#include "main/testing/project_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/views/VRKSystemDeviceMonitorDialog.h"
#include "platform/settings.h"

namespace {

constexpr int kSystemDevice = 33039;

class FrameMonitor : public ::testing::Test {
 protected:
  void SetUp() override { ClearProfiles(); }
  void TearDown() override { ClearProfiles(); }

  static void ClearProfiles() {
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
  }

  // A new project of the hand-made controller, in the tree and active.
  static CVRKDocEntity* AddProject(CMainFrame& frame, const QString& name) {
    return kv::testing::AddActiveProject(frame, kv::testing::HandMadeProjectInfo(name));
  }

  // A connection that monitors, over the project's device map. The frame
  // has no connection of its own yet, so the monitor is opened through the
  // frame's host with this one.
  static std::unique_ptr<CVRKCommManager> Monitoring(CVRKDocEntity* project) {
    auto connection = std::make_unique<CVRKCommManager>(1, nullptr, project->GetDeviceContainer(), nullptr);
    connection->MonitorStart(1);
    return connection;
  }

  project_test::SharedToolOption tools;
};

TEST_F(FrameMonitor, CommandFollowsTheActiveProjectAndAMonitoringConnection) {
  const struct {
    bool possible;
    bool enabled;
  } rules[] = {{false, false}, {true, true}};
  for (const auto& rule : rules) {
    CMainFrame::CommandState state;
    state.treeActiveProject = 1;
    state.openProjects = 1;
    state.connected = true;
    state.systemMonitorPossible = rule.possible;
    EXPECT_EQ(CMainFrame::IsCommandEnabled(kSystemDevice, state), rule.enabled) << rule.possible;
  }

  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  QAction* action = frame->GetCommandAction(kSystemDevice);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QStringLiteral("System Device"));
  QMenu* online = nullptr;
  for (QAction* menu : frame->menuBar()->actions()) {
    if (menu->text() == QStringLiteral("Online(&O)")) online = menu->menu();
  }
  ASSERT_NE(online, nullptr);
  EXPECT_TRUE(online->actions().contains(action));

  // No project, then a project but no connection: disabled, and the
  // command opens nothing.
  frame->UpdateCommandStates();
  EXPECT_FALSE(action->isEnabled());
  ASSERT_NE(AddProject(*frame, QStringLiteral("line1")), nullptr);
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->GetCommandState().systemMonitorPossible);
  EXPECT_FALSE(action->isEnabled());
  frame->OnCommand(kSystemDevice);
  EXPECT_EQ(frame->GetSystemMonitor().Dialog(), nullptr);
}

// The frame's close destroys the monitor first, also when the save
// question then keeps the frame open; the monitor's going empties the list
// it registered its page in.
TEST_F(FrameMonitor, ClosingTheFrameDestroysTheMonitor) {
  for (const int goOn : {0, 1}) {
    auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
    CVRKDocEntity* project = AddProject(*frame, QStringLiteral("line1"));
    ASSERT_NE(project, nullptr);
    auto connection = Monitoring(project);
    EXPECT_TRUE(kv::SystemMonitorHost::IsCommandEnabled(project, connection.get()));
    QPointer<CVRKSystemDeviceMonitorDialog> dialog = frame->GetSystemMonitor().Open(connection.get(), project);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->parentWidget(), frame.get());
    EXPECT_FALSE(project->GetSystemMonitorList()->IsEmpty());
    frame->SetSaveAllModifiedHandler([goOn] { return goOn; });
    frame->show();
    EXPECT_EQ(frame->close(), goOn == 1);
    EXPECT_TRUE(dialog.isNull()) << goOn;
    EXPECT_TRUE(project->GetSystemMonitorList()->IsEmpty());
    frame.reset();
    connection.reset();
  }
}

TEST_F(FrameMonitor, DestroyingTheFrameWithAnOpenMonitor) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  CVRKDocEntity* project = AddProject(*frame, QStringLiteral("line1"));
  ASSERT_NE(project, nullptr);
  auto connection = Monitoring(project);
  QPointer<CVRKSystemDeviceMonitorDialog> dialog = frame->GetSystemMonitor().Open(connection.get(), project);
  ASSERT_FALSE(dialog.isNull());
  frame.reset();
  EXPECT_TRUE(dialog.isNull());
}

// Closing the project the monitor reads destroys the monitor before the
// project's list and map go (the sanitizer sees a late read); closing
// another project leaves it.
TEST_F(FrameMonitor, ClosingTheBoundProjectDestroysTheMonitor) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  CVRKDocEntity* one = AddProject(*frame, QStringLiteral("one"));
  CVRKDocEntity* two = AddProject(*frame, QStringLiteral("two"));
  ASSERT_TRUE(one != nullptr && two != nullptr);
  auto connection = Monitoring(two);
  QPointer<CVRKSystemDeviceMonitorDialog> dialog = frame->GetSystemMonitor().Open(connection.get(), two);
  ASSERT_FALSE(dialog.isNull());
  ASSERT_EQ(frame->GetDocManager().CloseProject(one), 1);
  EXPECT_FALSE(dialog.isNull());
  ASSERT_EQ(frame->GetDocManager().CloseProject(two), 1);
  EXPECT_TRUE(dialog.isNull());
}

// The project steps close the monitor through the frame's shell.
TEST_F(FrameMonitor, TheShellClosesTheMonitor) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  CVRKDocEntity* project = AddProject(*frame, QStringLiteral("line1"));
  ASSERT_NE(project, nullptr);
  auto connection = Monitoring(project);
  QPointer<CVRKSystemDeviceMonitorDialog> dialog = frame->GetSystemMonitor().Open(connection.get(), project);
  ASSERT_FALSE(dialog.isNull());
  frame->GetProjectSteps().GetShell()->CloseSystemMonitor();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_TRUE(project->GetSystemMonitorList()->IsEmpty());
  EXPECT_EQ(frame->GetProjectCount(), 1);
}

}  // namespace
