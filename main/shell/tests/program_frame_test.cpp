// The program window inside the main window: opening it for a project,
// command routing and states, the function keys, the detail bar, edits
// kept in step between the panes, the mnemonic language and closing.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/frame_projects.h"
#include "main/testing/project_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/program_document.h"
#include "main/views/testing/recording_ladder_view_editor.h"
#include "main/views/testing/recording_mnemonic_view_editor.h"
#include "platform/message_traits.h"
#include "platform/settings.h"

namespace {

// Builds a main frame for each test, opens a project's program window in it through OpenProgram,
// and then acts on it with commands, actions, tab switches or key presses. Where a test must see
// what reaches a view, it replaces that view's editor operations with a recording double and
// compares the recorded calls. Shortcuts, enabled states and texts follow from
// UpdateCommandStates, so a test calls it after changing something and before reading them,
// instead of waiting for the timer. The project pointer is usable only once OpenProgram has run.
class ProgramFrame : public ::testing::Test {
 protected:
  // The settings files are deleted before the frame is created, so nothing an earlier test stored
  // in them can reach the new frame. A file that does not exist makes the removal return false,
  // which is ignored.
  void SetUp() override {
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
    frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  }
  // Destroys the frame while the other fixture members are still alive; the project pointer must
  // not be followed after this.
  void TearDown() override { frame.reset(); }

  // A project of the hand-made controller, active, with its program window.
  CChildFrame* OpenProgram(int language = 0) {
    auto info = kv::testing::HandMadeProjectInfo(QStringLiteral("line1"));
    // Set while the info is still held here, because the next line moves it away. 0 opens the
    // panes on tab 0 and 1 opens them on tab 1.
    info->property->language = language;
    project = frame->GetDocManager().AddNewProject(std::move(info));
    if (project == nullptr) return nullptr;
    frame->show();
    kv::testing::MakeActive(*frame, *project);
    // Success is exactly 1. Any other result becomes a null child, which the tests catch with
    // their first assertion.
    if (frame->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kProgram) != 1) return nullptr;
    CChildFrame* child = frame->GetActiveProgramFrame();
    // Runs the activation timer's handler directly, so a test need not spin the event loop until
    // the timer fires.
    if (child != nullptr) child->OnTimer(CChildFrame::kActivateTimer);
    // What the frame's update timer does every 200 ms.
    frame->UpdateCommandStates();
    return child;
  }

  // The labels of the detail bar are found by object name, which is their id in decimal: 33000 is
  // looked up as "33000". An unknown id gives null, but the tool bar itself must exist because its
  // pointer is followed unchecked.
  QLabel* Field(int id) { return frame->GetToolBar(234)->findChild<QLabel*>(QString::number(id)); }

  // Declared before the frame, so it is constructed first and destroyed last and covers the
  // frame's whole life.
  project_test::SharedToolOption tools;
  std::unique_ptr<CMainFrame> frame;
  // A plain pointer to what AddNewProject returned, null until OpenProgram runs; the fixture does
  // not delete it.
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
  // The panes are listed row by row, so the last one is row 1, column 1. It is the active view
  // after opening, which is why later tests put their recorder into back().
  EXPECT_EQ(frame->GetActiveProgramView(), child->LadderViews().back());

  kv::DocumentRegistry& registry = frame->GetDocumentRegistry();
  EXPECT_EQ(registry.LadderViews(project->GetProjectID()).size(), 4u);
  EXPECT_EQ(registry.MnemonicEditors(project->GetProjectID()).size(), 4u);
  // The next id up belongs to no project here, so the registry has to answer with an empty list
  // and not with some other project's views.
  EXPECT_TRUE(registry.LadderViews(project->GetProjectID() + 1).empty());
  EXPECT_EQ(registry.FindProgramDocument(project->GetProjectID()), child);

  // The insert mode reaches the four ladder editors.
  const int mode = frame->GetInsertMode();
  // The mode is 0 or 1, so after one toggle the editors must report 1 - mode: a start value of 1
  // gives 0, and 0 gives 1. Reading the start value first keeps the test independent of the
  // default.
  frame->ToggleInsertMode();
  for (CVRKTovicLadderView* view : child->LadderViews()) EXPECT_EQ(view->GetLadderEditor()->GetInsertMode(), 1 - mode);
  // Opening the window and switching the insert mode concern only the view and must not mark the
  // project as changed.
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
  // The plain pointer is taken before the move, since ops is null afterwards. The view owns the
  // recorder from then on.
  auto* rec = ops.get();
  view->SetEditorOps(std::move(ops));

  frame->OnCommand(32838);
  EXPECT_EQ(rec->calls, (QStringList{"SetZoom 1", "RedrawNow"}));
  // Emptied so that the next comparison sees only the second command; otherwise the list would
  // still begin with the zoom call.
  rec->calls.clear();
  // The states are refreshed first because triggering a disabled QAction does nothing. This second
  // command goes through its action, the first went straight to OnCommand, and both must reach the
  // same view.
  frame->UpdateCommandStates();
  frame->GetCommandAction(32980)->trigger();
  EXPECT_EQ(rec->calls, (QStringList{"SetWorkAreaHCellCnt 10", "RedrawNow"}));

  // Display modes 1 to 4 belong to commands 32814, 32817, 32819 and 32821 in that order, so mode 3
  // must check 32819 and leave 32814 unchecked.
  rec->displayMode = 3;
  frame->UpdateCommandStates();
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
  // Switching the tab also changes the frame's active view, which the assertion below confirms
  // before a recorder is put into it.
  tab->SelectTab(1);
  CVRKTovicNmemonicFormView* view = tab->GetMnemonicView();
  ASSERT_EQ(frame->GetActiveProgramView(), view);
  auto ops = std::make_unique<kv::testing::RecordingMnemonicViewEditor>();
  auto* rec = ops.get();
  view->SetEditorOps(std::move(ops));

  for (int id : {32794, 57634, 32973}) frame->OnCommand(id);
  EXPECT_EQ(rec->calls, (QStringList{"OnEditDelline", "OnEditCopy", "OnViewProgRebuild"}));
  // The mnemonic view counts its modes from 0: its mode 2 checks 32819, the same command that the
  // ladder view checks for display mode 3.
  rec->viewMode = 2;
  frame->UpdateCommandStates();
  // The text names the view that is not showing: "Ladder" while the mnemonic tab is up, "Mnemonic"
  // while the ladder is.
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

// F3 belongs to the tool command 32808 or to the quick insert 33051, never to both at once. If two
// enabled actions of one window held the same key, Qt would treat it as ambiguous and trigger
// neither, so the tests check that one shortcut is empty whenever the other is set.
TEST_F(ProgramFrame, FunctionKeysInsertInAProgramWindowAndArmToolsElsewhere) {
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
  // Shortcuts need an active window. On a platform that grants none within five seconds the key
  // press is skipped, and the shortcut checks above still count.
  if (QTest::qWaitForWindowActive(frame.get(), 5000)) {
    QSignalSpy quick(frame->GetCommandAction(33051), &QAction::triggered);
    QTest::keyClick(frame.get(), Qt::Key_F3);
    EXPECT_EQ(quick.count(), 1);
    // value(0) gives an empty string when nothing was recorded, so a lost key press fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(rec->calls.value(0), QStringLiteral("StartDrawingLadderObject 1 0x0"));
  }

  // This is the only program window, so once it is closed the next state update has to hand F3
  // back to the tool command.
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
  // Filled in before the recorder moves into the view, because ops can no longer be used after
  // that.
  ops->detail = {QStringLiteral("LOAD"), QStringLiteral("X0"), QStringLiteral("Start"), QStringLiteral("Start key")};
  child->LadderViews().back()->SetEditorOps(std::move(ops));
  frame->UpdateCommandStates();
  // Paired with the texts by index: 33000 shows "LOAD" and 33013 shows "Start key".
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
  // Gives the left column a width so that pane 2 is laid out; the events run next so that the new
  // width is in place before it is read.
  child->GetSplitter()->MoveColumnDivider(250);
  QCoreApplication::processEvents();
  EXPECT_GT(child->TabViews()[2]->width(), 0);  // row 1 column 0 shows now

  // The other pane's editor records what reaches it.
  auto ops = std::make_unique<kv::testing::RecordingLadderViewEditor>();
  auto* other = ops.get();
  // Only pane 2 gets a recorder. The last pane keeps its real editor, because the command below
  // has to make a real edit for the other pane to hear of.
  child->LadderViews()[2]->SetEditorOps(std::move(ops));
  CVRKTovicLadderView* mine = child->LadderViews().back();
  ASSERT_TRUE(mine->OnCommand(33051));  // a contact at the cursor, as F3 puts it
  // Its selection is let go before its lines are built again (it may name
  // cells the edit replaced), then the lines come.
  QStringList calls = other->calls;
  while (!calls.isEmpty() && calls.first() == QStringLiteral("ClearSelectObjArray")) calls.removeFirst();
  // The list must not be empty here, since first() on an empty list is invalid. With the leading
  // ClearSelectObjArray entries dropped, the first entry left has to be the line update.
  ASSERT_FALSE(calls.isEmpty()) << other->calls.join('|').toStdString();
  EXPECT_TRUE(calls.first().startsWith(QStringLiteral("OnUpdateViewLineInfo"))) << other->calls.join('|').toStdString();
  // Either way of asking for a repaint is accepted; the test fixes only that one was asked for.
  EXPECT_TRUE(other->calls.contains(QStringLiteral("RedrawNow")) || other->calls.contains(QStringLiteral("InvalidateErase")));

  // A record that names no document changes nothing.
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_SYNC_DOCUMENT_VIEWS>(nullptr, nullptr), 0);
}

TEST_F(ProgramFrame, ClosingTheWindowLeavesTheProject) {
  CChildFrame* child = OpenProgram();
  ASSERT_NE(child, nullptr);
  // Kept so that the project can be shown to hold the very same container after the window is
  // gone, and a new window to bind to it.
  CVRKLadderEntityContainer* program = project->GetProgramContainer();
  frame->GetDocumentRegistry().CloseDocumentFrame(child);
  EXPECT_TRUE(frame->logoWindow()->subWindowList().isEmpty());
  // Carries out pending deleteLater calls now, which processEvents alone may leave waiting. The
  // checks below are meant to run once the window's objects are really gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame->GetDocEntity(project->GetProjectID()), project);
  EXPECT_EQ(project->GetProgramContainer(), program);
  // The container outlives the window, so its links to the document and the current editor must be
  // cleared or they would point at destroyed objects.
  EXPECT_EQ(program->GetDocument(), nullptr);
  EXPECT_EQ(program->GetCurEditor(), nullptr);
  EXPECT_EQ(project->IsModified(), 0);
  // A new window binds again.
  ASSERT_EQ(frame->OpenProjectDocument(project->GetProjectID(), 1), 1);
  EXPECT_EQ(frame->GetActiveProgramFrame()->LadderViews().front()->GetLadderEditor()->GetDiagramEntityContainer(),
            program);
}

TEST_F(ProgramFrame, ActivateChildBringsAProgramWindowToTheFront) {
  CChildFrame* first = OpenProgram();
  ASSERT_NE(first, nullptr);
  CVRKDocEntity* second = frame->GetDocManager().AddNewProject(kv::testing::HandMadeProjectInfo(QStringLiteral("line2")));
  ASSERT_NE(second, nullptr);
  frame->GetProjectTree().AddProject(second);
  ASSERT_EQ(frame->OpenProjectDocument(second->GetProjectID(), CVRKDocManager::kProgram), 1);
  CChildFrame* other = frame->GetActiveProgramFrame();
  // Two projects have two separate windows; without this the activation checks below would prove
  // nothing.
  ASSERT_NE(other, first);
  frame->ActivateChild(first);
  EXPECT_EQ(frame->GetActiveProgramFrame(), first);
  // Null is accepted and leaves the front window as it was.
  frame->ActivateChild(nullptr);
  EXPECT_EQ(frame->GetActiveProgramFrame(), first);
  frame->ActivateChild(other);
  EXPECT_EQ(frame->GetActiveProgramFrame(), other);
}

TEST_F(ProgramFrame, AFrameClosedOnItsOwnTakesItsTab) {
  CChildFrame* child = OpenProgram();
  ASSERT_NE(child, nullptr);
  // A QPointer turns null when its object is destroyed, so the deletion can be checked later
  // without touching the dead window.
  QPointer<QMdiSubWindow> window = frame->logoWindow()->subWindowList().value(0);
  ASSERT_TRUE(child->close());
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame->logoWindow()->subWindowList().isEmpty());
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(frame->GetDocEntity(project->GetProjectID()), project);
}

TEST_F(ProgramFrame, AcceleratorTableOfTheMainWindow) {
  const struct {
    QKeyCombination key;
    int command;
  } table[] = {
      {Qt::ALT | Qt::Key_Plus, 32984},     {Qt::ALT | Qt::Key_Minus, 32980},   {Qt::CTRL | Qt::Key_A, 57642},
      {Qt::CTRL | Qt::Key_C, 57634},       {Qt::CTRL | Qt::Key_Insert, 57634}, {Qt::CTRL | Qt::Key_D, 32826},
      {Qt::CTRL | Qt::Key_E, 32900},       {Qt::CTRL | Qt::Key_F, 57636},      {Qt::CTRL | Qt::Key_G, 32902},
      {Qt::CTRL | Qt::Key_H, 57641},       {Qt::CTRL | Qt::Key_I, 32895},      {Qt::CTRL | Qt::Key_L, 32824},
      {Qt::CTRL | Qt::Key_N, 32904},       {Qt::CTRL | Qt::Key_O, 32905},      {Qt::CTRL | Qt::Key_P, 57607},
      {Qt::CTRL | Qt::Key_S, 32906},       {Qt::CTRL | Qt::Key_V, 57637},      {Qt::SHIFT | Qt::Key_Insert, 57637},
      {Qt::CTRL | Qt::Key_X, 57635},       {Qt::SHIFT | Qt::Key_Delete, 57635}, {Qt::CTRL | Qt::Key_Z, 57643},
      {Qt::ALT | Qt::Key_Backspace, 57643}, {Qt::CTRL | Qt::Key_F1, 32952},    {Qt::ALT | Qt::Key_F1, 32974},
      {Qt::CTRL | Qt::Key_F2, 32844},      {Qt::CTRL | Qt::Key_F5, 32866},     {Qt::CTRL | Qt::SHIFT | Qt::Key_F5, 33046},
      {Qt::CTRL | Qt::Key_F9, 33047},      {Qt::CTRL | Qt::Key_F10, 32888},    {Qt::SHIFT | Qt::Key_F10, 32833},
      {QKeyCombination(Qt::Key_F11), 32946}, {Qt::CTRL | Qt::Key_F11, 32976}, {Qt::CTRL | Qt::SHIFT | Qt::Key_F11, 32978},
      {QKeyCombination(Qt::Key_F12), 32887},
  };
  const QKeySequence shiftE(Qt::SHIFT | Qt::Key_E);
  // Run once without and once with a program window, since the table must hold in both states. A
  // failed ASSERT inside the lambda leaves only the lambda, and the test itself goes on.
  const auto check = [&](bool programWindow) {
    for (const auto& row : table) {
      QAction* action = frame->GetCommandAction(row.command);
      ASSERT_NE(action, nullptr) << row.command;
      // Looks through the whole shortcut list because a command may have several keys: 57634 has
      // both Ctrl+C and Ctrl+Insert, while shortcut() would return only the first.
      EXPECT_TRUE(action->shortcuts().contains(QKeySequence(row.key)))
          << row.command << " " << QKeySequence(row.key).toString().toStdString();
    }
    // The erase tool's key goes with the drawing tools' keys.
    EXPECT_EQ(frame->GetCommandAction(32815)->shortcut(), programWindow ? QKeySequence() : shiftE);
  };
  check(false);
  CChildFrame* child = OpenProgram();
  ASSERT_NE(child, nullptr);
  check(true);

  // A key reaches the active view through its command.
  auto ops = std::make_unique<kv::testing::RecordingLadderViewEditor>();
  auto* rec = ops.get();
  child->LadderViews().back()->SetEditorOps(std::move(ops));
  QApplication::setActiveWindow(frame.get());
  if (QTest::qWaitForWindowActive(frame.get(), 5000)) {
    QTest::keyClick(frame.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(frame.get(), Qt::Key_Minus, Qt::AltModifier);
    // By the table Ctrl+F is command 57636 and Alt+Minus is 32980. Entry 1 can belong to the
    // second key only if the first recorded exactly one call.
    EXPECT_EQ(rec->calls.value(0), QStringLiteral("OnEditFind"));
    EXPECT_TRUE(rec->calls.value(1).startsWith(QStringLiteral("SetWorkAreaHCellCnt"))) << rec->calls.join('|').toStdString();
  }
}

}  // namespace
