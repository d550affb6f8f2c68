// The main frame's variable windows: document kind 3 opens the variable
// window on the active project, the project reaches its view through the
// registry, and 57607/57609 print the active variable window.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTableWidget>

#include <memory>
#include <typeinfo>
#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/document_registry.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/testing/frame_projects.h"
#include "main/testing/project_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/views/variable_view.h"

namespace {

// Opens variable windows through the main frame and checks that they are tied to the active
// project. One test follows the registry from no view to the opened view, then adds and removes
// devices through the project and reads the rows of the list. The other sends the print and
// preview commands and records which dialogs arrive. Each test makes its own frame and project and
// closes the project's documents at the end, while both still exist.
class VariableWindowFrame : public ::testing::Test {
 protected:
  CVRKDocEntity* AddProject(CMainFrame& frame) {
    return kv::testing::AddActiveProject(frame, kv::testing::HandMadeProjectInfo(QStringLiteral("line1")));
  }

  project_test::SharedToolOption tools;
};

TEST_F(VariableWindowFrame, KindThreeOpensTheWindowThatTheProjectUpdates) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  CVRKDeviceEntity* d1 = project->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("D0001"), 0);
  ASSERT_NE(d1, nullptr);
  d1->SetVariable(QStringLiteral("pump"));
  // The device enters the list before a window exists, so the row checked later shows that the
  // view reads the present list when it opens.
  project->GetVariableList()->Add(d1);

  const int id = project->GetProjectID();
  EXPECT_EQ(kv::documentRegistry().FindVariableView(id), nullptr);
  ASSERT_EQ(frame->OpenProjectDocument(id, CVRKDocManager::kVariable), 1);
  QMdiArea* area = frame->logoWindow();
  ASSERT_EQ(area->subWindowList().size(), 1);
  auto* window = dynamic_cast<CChildFrmVar*>(area->subWindowList()[0]->widget());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(area->subWindowList()[0]->windowTitle(), QStringLiteral("Variable/Comment( line1 )"));
  EXPECT_EQ(window->GetDocument().projectID, id);
  CVRKKelvarionVariableView* view = window->GetView();
  EXPECT_EQ(kv::documentRegistry().FindVariableView(id), view);
  // The registry answers by project id: an id without a variable window gives null, not the one
  // view that is open.
  EXPECT_EQ(kv::documentRegistry().FindVariableView(id + 1), nullptr);
  QTableWidget* list = view->GetList();
  // One row is for the device and the last one is the "*" row, so one device gives 2 rows.
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("pump"));

  // A device named in the ladder editor shows at once, and leaves again.
  CVRKDeviceEntity* d2 = project->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("D0002"), 0);
  ASSERT_NE(d2, nullptr);
  d2->SetComment(QStringLiteral("spare"));
  project->AddVariableDevice(d2);
  // The new device goes in ahead of the "*" row: D0001 at 0, D0002 at 1, "*" at 2.
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(list->item(1, 0)->text(), QStringLiteral("D0002"));
  EXPECT_EQ(list->item(2, 0)->text(), QStringLiteral("*"));
  project->RemoveVariableDevice(d2);
  EXPECT_EQ(list->rowCount(), 2);
  project->CloseDocuments();
}

TEST_F(VariableWindowFrame, PrintAndPreviewReachTheActiveVariableWindow) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(frame->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kVariable), 1);
  auto* window = dynamic_cast<CChildFrmVar*>(frame->logoWindow()->currentSubWindow()->widget());
  ASSERT_NE(window, nullptr);
  std::vector<const char*> dialogs;
  window->GetView()->SetPrintDialogRunner([&dialogs](QDialog& dialog) {
    // A dialog of neither kind would leave no entry, so the size check below would miss it while a
    // wrong order shows in the texts.
    if (dynamic_cast<QPrintDialog*>(&dialog) != nullptr) dialogs.push_back("print");
    if (dynamic_cast<QPrintPreviewDialog*>(&dialog) != nullptr) dialogs.push_back("preview");
    // Rejecting both dialogs ends the commands at the dialog, without output to a printer.
    return static_cast<int>(QDialog::Rejected);
  });
  frame->UpdateCommandStates();
  for (int command : {57607, 57609}) EXPECT_TRUE(frame->GetCommandAction(command)->isEnabled()) << command;
  frame->OnCommand(57607);
  frame->OnCommand(57609);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_STREQ(dialogs[0], "print");
  EXPECT_STREQ(dialogs[1], "preview");
  project->CloseDocuments();
}

}  // namespace
