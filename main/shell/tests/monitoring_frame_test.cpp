// The main frame's part of the monitoring window: document kind 4 opens it,
// and the view's commands and their states go through the frame's menus.

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/testing/frame_projects.h"
#include "main/testing/project_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/views/monitoring_view.h"

namespace {

// Opens the monitoring window through the frame for a hand-made project and checks that its
// document carries that project's id and monitor list. It then sends a view command through the
// frame and reads the result in two places: the number format held by the document, and the marks
// on the frame's menu actions, which are compared only after a call to UpdateCommandStates.
TEST(MonitoringFrame, KindFourOpensTheMonitoringWindowAndTakesItsCommands) {
  project_test::SharedToolOption tools;
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  CVRKDocEntity* project =
      frame->GetDocManager().AddNewProject(kv::testing::HandMadeProjectInfo(QStringLiteral("line1")));
  ASSERT_NE(project, nullptr);
  kv::testing::MakeActive(*frame, *project);

  frame->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kMonitoring);
  QMdiArea* area = frame->logoWindow();
  ASSERT_EQ(area->subWindowList().size(), 1);
  auto* window = CChildFrmMonitoring::Of(area->subWindowList()[0]);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(area->subWindowList()[0]->windowTitle(), QStringLiteral("Monitoring( line1 )"));
  EXPECT_EQ(window->GetDocument()->GetProjectID(), project->GetProjectID());
  EXPECT_EQ(window->GetDocument()->GetMonitorList(), project->GetMonitorList());
  area->setActiveSubWindow(area->subWindowList()[0]);

  namespace c = kv::monitor_cmd;
  frame->UpdateCommandStates();
  // Without a connection "Change Present value" is greyed.
  ASSERT_NE(frame->GetCommandAction(c::kChangePresentValue), nullptr);
  EXPECT_FALSE(frame->GetCommandAction(c::kChangePresentValue)->isEnabled());
  EXPECT_TRUE(frame->GetCommandAction(c::kHexadecimalView)->isChecked());
  EXPECT_FALSE(frame->GetCommandAction(c::kSignedView)->isChecked());

  // One command changes two marks. The view starts as hexadecimal, and after Signed View the
  // format reads -10, so the next refresh must check both the decimal and the signed entry and
  // clear the hexadecimal one.
  frame->OnCommand(c::kSignedView);
  EXPECT_EQ(window->GetDocument()->GetNumberFormat(), -10);
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->GetCommandAction(c::kDecimalView)->isChecked());
  EXPECT_TRUE(frame->GetCommandAction(c::kSignedView)->isChecked());
  EXPECT_FALSE(frame->GetCommandAction(c::kHexadecimalView)->isChecked());
  // Closes the project's documents while the frame and the project still exist; the frame itself
  // goes when the test returns.
  project->CloseDocuments();
}

}  // namespace
