// Ladder commands of the program window reached through the main window:
// "Ladder -> Mnemonic" rebuilds the whole instruction list, "User defined
// functions" places a user-function call at the cursor, and every program
// container copies and pastes through the application's one ladder clipboard
// handler.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/VRKCellPropertyDialogs.h"
#include "ladder_editor/editor/VRKLadderAddUserFunctionDialog.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKLadderUserFunctionPropertyDialog.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderLib.h"
#include "ladder_editor/mnemonic/VRKUsefFuncDeviceConvTable.h"
#include "ladder_editor/model/DiagramClipboardHandler.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/PropertyDialog.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/user_function_library.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/frame_projects.h"
#include "main/testing/project_file_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/program_document.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

constexpr int kLadderToMnemonic = 32920;
constexpr int kUserFunctions = 32937;

// A project of the shipped controller with two one-line rungs, line 2 left
// empty above END, open in its program window.
class LadderCommandsFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
    // The cells' property dialogs, as the program's start-up installs them.
    previousDialogs = InstallCellPropertyDialogs();
    frame = CVRKKelvarionApp::CreateMainFrame({Q("VRKKelvarion")});
  }
  void TearDown() override {
    frame.reset();
    SetPropertyDialogFactory(std::move(previousDialogs));
  }

  CChildFrame* OpenProgram() {
    project = frame->GetDocManager().AddNewProject(project_fixture::ShippedInfo(Q("plant.kvp")));
    if (project == nullptr) return nullptr;
    project_fixture::MakeRoom(*project, 3);
    project_fixture::Draw(*project, 0, {Q("C:M0001 ~ O:M0010")});
    project_fixture::Draw(*project, 1, {Q("C:M0002 ~ O:M0011")});
    project_fixture::Convert(*project);
    frame->show();
    kv::testing::MakeActive(*frame, *project);
    if (frame->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kProgram) != 1) return nullptr;
    CChildFrame* child = frame->GetActiveProgramFrame();
    if (child != nullptr) child->OnTimer(CChildFrame::kActivateTimer);
    frame->UpdateCommandStates();
    return child;
  }

  CVRKLadderEntityContainer* Program() const { return project->GetProgramContainer(); }
  CVRKLadderEditor* Editor() const {
    auto* view = dynamic_cast<CVRKTovicLadderView*>(frame->GetActiveProgramView());
    return view != nullptr ? view->GetLadderEditor() : nullptr;
  }
  QStringList ListTexts() const {
    QStringList texts;
    Program()->GetLadderCmtNMManager()->GetRangeNmemonicData(texts, 0, -1, -1);
    return texts;
  }
  // Runs a command of the main window as its menu entry does.
  void Run(int id) {
    frame->UpdateCommandStates();
    QAction* action = frame->GetCommandAction(id);
    ASSERT_NE(action, nullptr) << id;
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
  }

  project_test::SharedToolOption tools;
  std::unique_ptr<PropertyDialogFactory> previousDialogs;
  std::unique_ptr<CMainFrame> frame;
  CVRKDocEntity* project = nullptr;
};

TEST_F(LadderCommandsFrame, LadderToMnemonicRebuildsEveryRung) {
  ASSERT_NE(OpenProgram(), nullptr);
  const QStringList converted = ListTexts();
  ASSERT_TRUE(converted.contains(Q("LOAD M00002"))) << converted.join(Q("|")).toStdString();

  // Both rungs changed in the ladder behind the list's back: the list is out
  // of step in the first rung and in the second.
  Program()->GetAtCmt(0, 0)->GetUsedDeviceEntity()->SetDeviceEntity(project_fixture::M(*project, 5));
  Program()->GetAtCmt(1, 0)->GetUsedDeviceEntity()->SetDeviceEntity(project_fixture::M(*project, 6));
  ASSERT_EQ(ListTexts(), converted);

  Run(kLadderToMnemonic);
  const QStringList rebuilt = ListTexts();
  EXPECT_TRUE(rebuilt.contains(Q("LOAD M00005"))) << rebuilt.join(Q("|")).toStdString();
  EXPECT_TRUE(rebuilt.contains(Q("LOAD M00006"))) << rebuilt.join(Q("|")).toStdString();
  EXPECT_FALSE(rebuilt.contains(Q("LOAD M00002")));
  EXPECT_EQ(rebuilt.size(), converted.size());
  // The list is what the project file keeps: the project asks to be saved.
  EXPECT_EQ(project->IsModified(), 1);

  // A list in step with the ladder comes out the same and changes nothing.
  project->SetModified(0);
  Run(kLadderToMnemonic);
  EXPECT_EQ(ListTexts(), rebuilt);
  EXPECT_EQ(project->IsModified(), 0);
}

TEST_F(LadderCommandsFrame, UserDefinedFunctionsPlacesACallAtTheCursor) {
  kv::testing::ScopedLibraryFolder lib;
  ASSERT_NE(OpenProgram(), nullptr);
  // A library F_AB of one word operand whose body is one contact.
  CVRKDeviceEntity* operand = project->GetDeviceContainer()->GetDeviceEntity(Q("V0000"), 0);
  ASSERT_NE(operand, nullptr);
  ASSERT_EQ(kv::testing::SaveOneContactFunction(Q("F_AB"), operand), 1);

  CVRKLadderEditor* editor = Editor();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->FindPositionView(2, 0, 0), 1);

  // Cancelled: nothing is placed and no registration dialog comes up.
  bool listed = false;
  kv::testing::onNextModal(QString::number(CVRKLadderUserFunctionPropertyDialog::kTemplateId),
                           [&listed](QDialog* dialog) {
                             listed = true;
                             auto* names = dialog->findChild<QListWidget*>(Q("9050"));
                             EXPECT_NE(names, nullptr);
                             if (names != nullptr) {
                               EXPECT_EQ(names->count(), 1);
                             }
                             dialog->reject();
                           });
  kv::testing::ScopedMessageBoxes boxes;
  Run(kUserFunctions);
  EXPECT_TRUE(listed);
  EXPECT_TRUE(boxes.shown().empty());
  for (int col = 0; col < 40; ++col) EXPECT_EQ(Program()->GetAtCmt(2, col), nullptr) << col;
  EXPECT_EQ(project->IsModified(), 0);

  // Chosen: the call box stands on the cursor line and the list calls it.
  kv::testing::onNextModal(QString::number(CVRKLadderUserFunctionPropertyDialog::kTemplateId), [](QDialog* dialog) {
    auto* names = dialog->findChild<QListWidget*>(Q("9050"));
    auto* statement = dialog->findChild<QLineEdit*>(Q("9002"));
    auto* select = dialog->findChild<QPushButton*>(Q("1"));
    if (names == nullptr || statement == nullptr || select == nullptr) {
      ADD_FAILURE() << "the function list lacks its controls";
      dialog->reject();
      return;
    }
    names->setCurrentRow(0);
    statement->setText(Q("F_AB D0010"));
    select->click();
  });
  Run(kUserFunctions);
  // The call box ends the cursor line at the right rail; the list calls the
  // function in the step before END.
  ASSERT_NE(Program()->GetAtCmt(2, 39), nullptr);
  EXPECT_EQ(Program()->GetAtCmt(2, 39)->GetLadderCode(), 128);
  EXPECT_EQ(Program()->GetAtCmt(2, 0)->GetLadderCode(), 32);
  const QStringList list = ListTexts();
  EXPECT_EQ(list.value(list.size() - 2), Q("FCALL F_AB D0010")) << list.join(Q("|")).toStdString();
  EXPECT_EQ(list.value(list.size() - 1), Q("END"));
  EXPECT_EQ(project->IsModified(), 1);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(LadderCommandsFrame, EveryProgramUsesTheApplicationsLadderClipboard) {
  ASSERT_NE(OpenProgram(), nullptr);
  CDiagramClipboardHandler* shared = frame->GetLadderClipboard();
  ASSERT_NE(shared, nullptr);
  EXPECT_NE(dynamic_cast<CVRKLadderClipboardHandler*>(shared), nullptr);
  EXPECT_EQ(Program()->GetClipboardHandler(), shared);

  // A second project shares it, so cells copied in one paste in the other.
  CVRKDocEntity* second = frame->GetDocManager().AddNewProject(project_fixture::ShippedInfo(Q("second.kvp")));
  ASSERT_NE(second, nullptr);
  frame->GetProjectTree().AddProject(second);
  ASSERT_EQ(frame->OpenProjectDocument(second->GetProjectID(), CVRKDocManager::kProgram), 1);
  EXPECT_EQ(second->GetProgramContainer()->GetClipboardHandler(), shared);

  // The ladder handler keeps the plain clone list to itself: a plain paste
  // adds nothing to the flat cell list.
  CVRKLadderEntityContainer* program = Program();
  const int cells = program->GetSize();
  program->Copy(program->GetAtCmt(0, 0));
  EXPECT_EQ(program->ObjectsInPaste(), 1);
  program->Paste();
  EXPECT_EQ(program->GetSize(), cells);
}

}  // namespace
