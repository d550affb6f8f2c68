// The main frame's used-device commands: 32917 opens the project's
// used-device window or fronts it, 33097 opens the status dialog and needs an
// active project.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include <memory>

#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/testing/project_fixture.h"
#include "main/views/VRKUsedDeviceView.h"
#include "main/views/VRKUsedDevicesDlg.h"
#include "platform/settings.h"
#include "project_test_support.h"

namespace {

constexpr int kUsedDeviceWindow = 32917;
constexpr int kUsedDevices = 33097;

// Each test builds its own main frame, so what could carry over is on disk. Both profile files are
// removed before and after every test, and QFile::remove merely returns false when a file is not
// there.
class UsedDeviceFrame : public ::testing::Test {
 protected:
  void SetUp() override { ClearUsedDeviceProfiles(); }
  void TearDown() override { ClearUsedDeviceProfiles(); }
  static void ClearUsedDeviceProfiles() {
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
  }

  // Registers the project, clears its modified flag, adds it to the tree and then selects it
  // there. The tree entry has to exist before SelectProject, whose result becomes the active
  // project ID. Returns null if the manager adds nothing, so callers assert on the result.
  CVRKDocEntity* AddUsedDeviceProject(CMainFrame& frame) {
    CVRKDocEntity* project = frame.GetDocManager().AddNewProject(kv::testing::HandMadeProjectInfo(QStringLiteral("line1")));
    if (project == nullptr) return nullptr;
    project->SetModified(0);
    frame.GetProjectTree().AddProjectId(project->GetProjectID());
    frame.SetActiveProjectID(frame.GetProjectTree().SelectProject(project->GetProjectID()));
    return project;
  }

  project_test::SharedToolOption tools;
};

// Gives the texts of the menu's own entries, not those inside submenus. A missing menu gives an
// empty list, so the caller's contains checks fail instead of dereferencing null.
QStringList ViewMenuTexts(CMainFrame& frame) {
  QStringList texts;
  QMenu* view = frame.menuBar()->findChild<QMenu*>(QStringLiteral("ViewMenu"));
  if (view == nullptr) return texts;
  for (QAction* action : view->actions()) texts << action->text();
  return texts;
}

TEST_F(UsedDeviceFrame, CommandsAreInTheViewMenuAndFollowTheProject) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  const QStringList texts = ViewMenuTexts(*frame);
  EXPECT_TRUE(texts.contains(QStringLiteral("Used device")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Used Devices")));

  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->GetCommandAction(kUsedDevices)->isEnabled());
  EXPECT_FALSE(frame->GetCommandAction(kUsedDeviceWindow)->isEnabled());
  // Without a project the dialog does not open.
  int runs = 0;
  frame->SetUsedDevicesDialogRunner([&runs](QDialog&) { ++runs; });
  // Sent straight to the frame, because triggering a disabled QAction would do nothing and prove
  // nothing about the command itself.
  frame->OnCommand(kUsedDevices);
  EXPECT_EQ(runs, 0);

  ASSERT_NE(AddUsedDeviceProject(*frame), nullptr);
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->GetCommandAction(kUsedDevices)->isEnabled());
  EXPECT_TRUE(frame->GetCommandAction(kUsedDeviceWindow)->isEnabled());
}

TEST_F(UsedDeviceFrame, WindowOpensThenComesToTheFront) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  CVRKDocEntity* project = AddUsedDeviceProject(*frame);
  ASSERT_NE(project, nullptr);
  QMdiArea* area = frame->logoWindow();
  frame->OnCommand(kUsedDeviceWindow);
  ASSERT_EQ(area->subWindowList().size(), 1);
  auto* window = dynamic_cast<CVRKUsedDeviceFrame*>(area->subWindowList()[0]->widget());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetDocument().project, project);
  EXPECT_EQ(window->GetDocument().projectID, project->GetProjectID());
  EXPECT_EQ(area->subWindowList()[0]->windowTitle(), QStringLiteral("Device( line1 )"));

  // A second document takes the front, so the next command has something to bring the first window
  // forward from. The count must stay at 2, and index 0 is still the used-device window because
  // subWindowList gives creation order by default.
  frame->OpenProjectDocument(project->GetProjectID(), 1);
  ASSERT_EQ(area->subWindowList().size(), 2);
  frame->OnCommand(kUsedDeviceWindow);
  EXPECT_EQ(area->subWindowList().size(), 2);
  EXPECT_EQ(area->currentSubWindow(), area->subWindowList()[0]);
  project->CloseDocuments();
}

TEST_F(UsedDeviceFrame, DialogOpensOnTheActiveProject) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  ASSERT_NE(AddUsedDeviceProject(*frame), nullptr);
  int runs = 0;
  // The runner receives the dialog in place of a modal loop that would block the test. ASSERT_NE
  // leaves only this lambda, so runs is raised before it and checked again outside.
  frame->SetUsedDevicesDialogRunner([&runs](QDialog& dialog) {
    ++runs;
    auto* used = dynamic_cast<CVRKUsedDevicesDlg*>(&dialog);
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(used->isModal());
    EXPECT_EQ(used->GetTabs()->count(), 11);
  });
  frame->OnCommand(kUsedDevices);
  EXPECT_EQ(runs, 1);
}

}  // namespace
