// The program window inside the main window: opening it for a project,
// command routing and states, the function keys, the detail bar, edits
// kept in step between the panes, the mnemonic language and closing.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>

#include "VRKLadderCmtManager.h"
#include "VRKLadderCmtViewManager.h"
#include "VRKLadderEditor.h"
#include "VRKLadderEntityContainer.h"
#include "VRKNmemonicEditor.h"
#include "VRKProjectInfo.h"
#include "VRKProjectProperty.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/testing/project_fixture.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/program_document.h"
#include "main/views/testing/recording_ladder_view_editor.h"
#include "main/views/testing/recording_mnemonic_view_editor.h"
#include "platform/settings.h"
#include "platform/window_messages.h"
#include "project_test_support.h"

namespace {

// Drives a program window inside a real main window, made anew for each test, by command ids,
// shared actions and timer handlers called by hand. OpenProgram builds a project, registers and
// selects it, opens its window and leaves the states refreshed. Tests then often swap one view's
// editor operations for a recorder, send a command through the frame or the view, and read back
// the recorded calls. States shown on actions and in the detail bar follow the active view after
// UpdateCommandStates, so a test that changes a mode, a tab or the windows calls it before
// checking them.
class ProgramFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both settings files are removed before the main window is created, so nothing stored in them
    // by an earlier run can reach it. On a first run there is nothing to remove, and QFile::remove
    // then just returns false.
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
    frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  }
  void TearDown() override { frame.reset(); }

  // A project of the hand-made controller, active, with its program window.
  CChildFrame* OpenProgram(int language = 0) {
    auto info = kv::testing::HandMadeProjectInfo(QStringLiteral("line1"));
    info->property->language = language;
    project = frame->GetDocManager().AddNewProject(std::move(info));
    // A null result means that a step of the opening failed, so callers assert on the returned
    // child before using it.
    if (project == nullptr) return nullptr;
    // Clears the flag after the project is added, so a later IsModified() check measures only what
    // happens from here on.
    project->SetModified(0);
    frame->show();
    frame->GetProjectTree().AddProject(project);
    frame->SetActiveProjectID(frame->GetProjectTree().SelectProject(project->GetProjectID()));
    if (frame->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kProgram) != 1) return nullptr;
    CChildFrame* child = frame->GetActiveProgramFrame();
    // Calls the timer handler directly, so the helper need not wait for the event loop to deliver
    // the timer.
    if (child != nullptr) child->OnTimer(CChildFrame::kActivateTimer);
    // What the frame's update timer does every 200 ms.
    frame->UpdateCommandStates();
    return child;
  }

  // Finds a detail field by its object name, which is the id in decimal, for example "33006".
  // findChild returns null when no label has that name.
  QLabel* Field(int id) { return frame->GetToolBar(234)->findChild<QLabel*>(QString::number(id)); }

  // Declared before the frame because members are destroyed in reverse order: the tool options
  // exist before the window is made and outlive it.
  project_test::SharedToolOption tools;
  std::unique_ptr<CMainFrame> frame;
  CVRKDocEntity* project = nullptr;
};

TEST_F(ProgramFrame, OpeningGivesOneMaximisedChildWithFourLadderTabs) {
  CChildFrame* child = OpenProgram();
  ASSERT_NE(child, nullptr);
  const auto children = frame->logoWindow()->subWindowList();
  ASSERT_EQ(children.size(), 1);
  EXPECT_EQ(children[0]->widget(), child);
  EXPECT_TRUE(children[0]->isMaximized());
  EXPECT_EQ(children[0]->windowTitle(), QStringLiteral("Program( line1 )"));
  ASSERT_EQ(child->TabViews().size(), 4u);
  for (CVRKFlatTabbedViewView* tab : child->TabViews()) EXPECT_EQ(tab->CurrentTab(), 0);
  // The last of the four ladder views is the active one after opening, which is why later tests
  // put their recorder into back() when commands should reach it.
  EXPECT_EQ(frame->GetActiveProgramView(), child->LadderViews().back());

  kv::DocumentRegistry& registry = frame->GetDocumentRegistry();
  EXPECT_EQ(registry.LadderViews(project->GetProjectID()).size(), 4u);
  EXPECT_EQ(registry.MnemonicEditors(project->GetProjectID()).size(), 4u);
  EXPECT_TRUE(registry.LadderViews(project->GetProjectID() + 1).empty());
  EXPECT_EQ(registry.FindProgramDocument(project->GetProjectID()), child);

  // The insert mode reaches the four ladder editors.
  const int mode = frame->GetInsertMode();
  frame->ToggleInsertMode();
  // The mode is 0 or 1, so 1 - mode is its toggled value: a start at 0 must give 1 in each editor,
  // and a start at 1 must give 0.
  for (CVRKTovicLadderView* view : child->LadderViews()) EXPECT_EQ(view->GetLadderEditor()->GetInsertMode(), 1 - mode);
  EXPECT_EQ(project->IsModified(), 0);
}

TEST_F(ProgramFrame, AMnemonicLanguageProjectOpensOnTheMnemonicTabs) {
  CChildFrame* child = OpenProgram(1);
  ASSERT_NE(child, nullptr);
  for (CVRKFlatTabbedViewView* tab : child->TabViews()) EXPECT_EQ(tab->CurrentTab(), 1);
}

TEST_F(ProgramFrame, CommandsAndStatesGoToTheActiveView) {
  CChildFrame* child = OpenProgram();
  ASSERT_NE(child, nullptr);
  auto* view = child->LadderViews().back();
  auto ops = std::make_unique<kv::testing::RecordingLadderViewEditor>();
  // The raw pointer is taken before the move, since the view owns the recorder afterwards. It may
  // be used only while the view keeps that recorder.
  auto* rec = ops.get();
  view->SetEditorOps(std::move(ops));

  frame->OnCommand(32838);
  EXPECT_EQ(rec->calls, (QStringList{"SetZoom 1", "RedrawNow"}));
  rec->calls.clear();
  // QAction::trigger does nothing on a disabled action, so the states are brought in line with the
  // new recorder first.
  frame->UpdateCommandStates();
  frame->GetCommandAction(32980)->trigger();
  EXPECT_EQ(rec->calls, (QStringList{"SetWorkAreaHCellCnt 10", "RedrawNow"}));

  rec->displayMode = 3;
  frame->UpdateCommandStates();
  // The label names the view to switch to, not the one shown: "Mnemonic" on the ladder tab,
  // "Ladder" on the mnemonic tab.
  EXPECT_EQ(frame->GetCommandAction(32974)->text(), QStringLiteral("Mnemonic"));
  EXPECT_TRUE(frame->GetCommandAction(32819)->isChecked());
  EXPECT_FALSE(frame->GetCommandAction(32814)->isChecked());
  EXPECT_FALSE(frame->GetCommandAction(32903)->isEnabled());
  // No connection: the debug commands of the view and of the frame are off.
  for (int id : {32866, 32889, 32895}) EXPECT_FALSE(frame->GetCommandAction(id)->isEnabled()) << id;
  EXPECT_FALSE(frame->GetCommandAction(32956)->isEnabled());
}

TEST_F(ProgramFrame, TheMnemonicTabTakesItsCommandsAndStates) {
  CChildFrame* child = OpenProgram();
  ASSERT_NE(child, nullptr);
  // Every instruction-list editor shares the frame's clipboard.
  for (CVRKTovicNmemonicFormView* view : child->MnemonicViews()) {
    EXPECT_EQ(view->GetNmemonicEditor()->GetClipboardPtr(), frame->GetNmemonicClipboard());
  }
  CVRKFlatTabbedViewView* tab = child->TabViews().back();
  // The tab must change before the recorder goes in and commands are sent, because the frame
  // routes them to the view of the current tab.
  tab->SelectTab(1);
  CVRKTovicNmemonicFormView* view = tab->GetMnemonicView();
  ASSERT_EQ(frame->GetActiveProgramView(), view);
  auto ops = std::make_unique<kv::testing::RecordingMnemonicViewEditor>();
  auto* rec = ops.get();
  view->SetEditorOps(std::move(ops));

  for (int id : {32794, 57634, 32973}) frame->OnCommand(id);
  EXPECT_EQ(rec->calls, (QStringList{"OnEditDelline", "OnEditCopy", "OnViewProgRebuild"}));
  // The two kinds of view number their modes differently: 2 checks action 32819 here, while the
  // ladder view needs 3 for the same action.
  rec->viewMode = 2;
  frame->UpdateCommandStates();
  EXPECT_EQ(frame->GetCommandAction(32974)->text(), QStringLiteral("Ladder"));
  EXPECT_TRUE(frame->GetCommandAction(32819)->isChecked());
  EXPECT_FALSE(frame->GetCommandAction(32814)->isChecked());
  EXPECT_FALSE(frame->GetCommandAction(57637)->isEnabled());
  EXPECT_FALSE(frame->GetCommandAction(32866)->isEnabled());
  // A ladder-only command has nothing to act on here.
  EXPECT_FALSE(frame->GetCommandAction(32920)->isEnabled());

  // Ladder View brings the tab back; the ladder view takes the commands.
  ASSERT_NE(frame->GetCommandAction(32875), nullptr);
  frame->GetCommandAction(32875)->trigger();
  EXPECT_EQ(tab->CurrentTab(), 0);
  EXPECT_EQ(frame->GetActiveProgramView(), tab->GetLadderView());
  frame->UpdateCommandStates();
  EXPECT_EQ(frame->GetCommandAction(32974)->text(), QStringLiteral("Mnemonic"));
}

TEST_F(ProgramFrame, FunctionKeysInsertInAProgramWindowAndArmToolsElsewhere) {
  // F3 has to move between the two actions rather than be set on both: Qt treats a shortcut shared
  // by two enabled actions as ambiguous and triggers neither.
  const QKeySequence f3(Qt::Key_F3);
  EXPECT_EQ(frame->GetCommandAction(32808)->shortcut(), f3);
  EXPECT_TRUE(frame->GetCommandAction(33051)->shortcut().isEmpty());

  CChildFrame* child = OpenProgram();
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(frame->ProgramFunctionKeys());
  EXPECT_EQ(frame->GetCommandAction(33051)->shortcut(), f3);
  EXPECT_TRUE(frame->GetCommandAction(32808)->shortcut().isEmpty());
  EXPECT_EQ(frame->GetCommandAction(33059)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F9));

  // F3 runs the quick insert on the active view.
  auto ops = std::make_unique<kv::testing::RecordingLadderViewEditor>();
  auto* rec = ops.get();
  child->LadderViews().back()->SetEditorOps(std::move(ops));
  frame->show();
  QApplication::setActiveWindow(frame.get());
  // Shortcuts need an active window. Where the platform does not activate it within 5 seconds, the
  // key press is skipped and the checks after this block still run.
  if (QTest::qWaitForWindowActive(frame.get(), 5000)) {
    QSignalSpy quick(frame->GetCommandAction(33051), &QAction::triggered);
    QTest::keyClick(frame.get(), Qt::Key_F3);
    EXPECT_EQ(quick.count(), 1);
    EXPECT_EQ(rec->calls.value(0), QStringLiteral("StartDrawingLadderObject 1 0x0"));
  }

  ASSERT_TRUE(frame->logoWindow()->subWindowList().value(0)->close());
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->ProgramFunctionKeys());
  EXPECT_EQ(frame->GetCommandAction(32808)->shortcut(), f3);
  EXPECT_TRUE(frame->GetCommandAction(33051)->shortcut().isEmpty());
}

TEST_F(ProgramFrame, DetailBarShowsTheLadderCursorAndEmptiesOnTheMnemonicTab) {
  CChildFrame* child = OpenProgram();
  ASSERT_NE(child, nullptr);
  auto ops = std::make_unique<kv::testing::RecordingLadderViewEditor>();
  ops->detail = {QStringLiteral("LOAD"), QStringLiteral("X0"), QStringLiteral("Start"), QStringLiteral("Start key")};
  child->LadderViews().back()->SetEditorOps(std::move(ops));
  frame->UpdateCommandStates();
  // Ids and texts are paired by index, in the order of the recorder's detail: at i = 1, field
  // 33006 must show "X0".
  const int ids[] = {33000, 33006, 33010, 33013};
  const QStringList texts{"LOAD", "X0", "Start", "Start key"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(Field(ids[i]), nullptr);
    EXPECT_EQ(Field(ids[i])->text(), texts[i]);
    EXPECT_TRUE(Field(ids[i])->isEnabled());
  }
  child->TabViews().back()->SelectTab(1);
  frame->UpdateCommandStates();
  for (int id : ids) {
    EXPECT_TRUE(Field(id)->text().isEmpty());
    EXPECT_FALSE(Field(id)->isEnabled());
  }
}

TEST_F(ProgramFrame, AnEditInOnePaneAppearsInTheOther) {
  CChildFrame* child = OpenProgram();
  ASSERT_NE(child, nullptr);
  frame->show();
  // Moving the divider gives the left column some width, and the pending events are then processed
  // so that the layout is done before the width is read.
  child->GetSplitter()->MoveColumnDivider(250);
  QCoreApplication::processEvents();
  EXPECT_GT(child->TabViews()[2]->width(), 0);  // row 1 column 0 shows now

  // The other pane's editor records what reaches it.
  auto ops = std::make_unique<kv::testing::RecordingLadderViewEditor>();
  // Only the receiving pane gets a recorder. The pane that takes the command keeps its real
  // editor, so a real edit is what travels across.
  auto* other = ops.get();
  child->LadderViews()[2]->SetEditorOps(std::move(ops));
  CVRKTovicLadderView* mine = child->LadderViews().back();
  ASSERT_TRUE(mine->OnCommand(33051));  // a contact at the cursor, as F3 puts it
  ASSERT_FALSE(other->calls.isEmpty());
  // The line information must arrive ahead of any repaint, or the pane would draw from outdated
  // lines. Either kind of repaint is accepted below.
  EXPECT_TRUE(other->calls.first().startsWith(QStringLiteral("OnUpdateViewLineInfo"))) << other->calls.join('|').toStdString();
  EXPECT_TRUE(other->calls.contains(QStringLiteral("RedrawNow")) || other->calls.contains(QStringLiteral("InvalidateErase")));

  // A record that names no document changes nothing.
  EXPECT_EQ(kv::sendToMainWindow(kv::UM_SYNC_DOCUMENT_VIEWS, 0, 0), 0);
}

TEST_F(ProgramFrame, ClosingTheWindowLeavesTheProject) {
  CChildFrame* child = OpenProgram();
  ASSERT_NE(child, nullptr);
  CVRKLadderEntityContainer* program = project->GetProgramContainer();
  frame->GetDocumentRegistry().CloseDocumentFrame(child);
  EXPECT_TRUE(frame->logoWindow()->subWindowList().isEmpty());
  // Objects released with deleteLater go only when their deferred-delete events run. Sending these
  // events here lets the checks below see the project with such window objects already gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame->GetDocEntity(project->GetProjectID()), project);
  EXPECT_EQ(project->GetProgramContainer(), program);
  // The program container outlives its window, so it must hold no pointer to the closed frame or
  // to one of its editors.
  EXPECT_EQ(program->GetDocument(), nullptr);
  EXPECT_EQ(program->GetCurEditor(), nullptr);
  EXPECT_EQ(project->IsModified(), 0);
  // A new window binds again.
  ASSERT_EQ(frame->OpenProjectDocument(project->GetProjectID(), 1), 1);
  // The new window must show the very container the first one used, not a copy, so the pointers
  // are compared.
  EXPECT_EQ(frame->GetActiveProgramFrame()->LadderViews().front()->GetLadderEditor()->GetDiagramEntityContainer(),
            program);
}

}  // namespace
