// The main window: start-up, bars and panes, profiles, the auto-save timer,
// insert mode, the numbered messages, the document registry, the command
// rules and keys, the font settings, the settings library's commands, help
// and closing.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "kv_version.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/shell/ExternalPrograms.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/frame_projects.h"
#include "main/testing/project_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/views/testing/scripted_param_library.h"
#include "platform/message_traits.h"
#include "platform/recent_file_list.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

using project_test::SharedToolOption;

// Each test starts from empty profiles.
void ClearProfiles() {
  // The profile files outlive a frame, so a layout or interval stored by one test would change how
  // the next frame starts. Removing a file that does not exist just fails, and the result is
  // ignored.
  for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
}

// Clears the profiles on both sides of a test and leaves making the frame to the test body. That
// order lets a test write profile values first and then watch a new frame read them.
class MainFrame : public ::testing::Test {
 protected:
  void SetUp() override { ClearProfiles(); }
  void TearDown() override { ClearProfiles(); }

  // Goes through the program's own start-up path, with the program name as the only argument. The
  // caller owns the frame and decides when it is destroyed, which matters to the tests that build
  // a second one and look at what the first left in the profiles.
  std::unique_ptr<CMainFrame> Make() {
    return CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  }

  // A new project of the hand-made controller, in the tree and active.
  CVRKDocEntity* AddProject(CMainFrame& frame, const QString& name = QStringLiteral("line1")) {
    return kv::testing::AddActiveProject(frame, kv::testing::HandMadeProjectInfo(name));
  }

  // The options object the frame works on by address, not a copy; ToolOptionsAreReadAtCreation
  // compares the pointers. As a member of the fixture it outlives every frame held in a test body.
  SharedToolOption tools;
};

// ---- Start-up ----

TEST_F(MainFrame, StartsWithNoProjectWhateverTheCommandLine) {
  // The second list also names a project file. The frame must come up without a project all the
  // same, so both passes expect the same state.
  for (const QStringList& args : {QStringList{QStringLiteral("VRKKelvarion")},
                                  QStringList{QStringLiteral("VRKKelvarion"), QStringLiteral("x.kvp")}}) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    auto frame = CVRKKelvarionApp::CreateMainFrame(args);
    ASSERT_TRUE(frame);
    EXPECT_EQ(kv::mainWindow(), frame.get());
    EXPECT_EQ(frame->GetProjectCount(), 0);
    EXPECT_EQ(frame->GetActiveProjectID(), 0);
    EXPECT_TRUE(frame->logoWindow()->subWindowList().isEmpty());
    EXPECT_EQ(frame->centralWidget(), frame->logoWindow());
    EXPECT_EQ(frame->logoWindow()->viewMode(), QMdiArea::TabbedView);
  }
  // Each pass destroyed its frame when the loop body ended, so the global main window must be
  // unset again.
  EXPECT_EQ(kv::mainWindow(), nullptr);
}

TEST_F(MainFrame, PanesToolbarsAndDocks) {
  auto frame = Make();
  // Status panes: the indicator panes keep their names as tool tips' width
  // holders; pane 1 is empty, pane 2 shows overwrite, the lock keys nothing.
  EXPECT_EQ(frame->GetPaneText(1), QString());
  EXPECT_EQ(frame->GetPaneText(2), QStringLiteral("OVR"));
  for (int pane = 3; pane < CMainFrame::kPanes; ++pane) EXPECT_EQ(frame->GetPaneText(pane), QString());
  EXPECT_EQ(frame->GetInsertMode(), 0);

  const struct {
    int id;
    const char* title;
    bool hidden;
  } bars[] = {{103, "ToolBar", false}, {154, "Ladder", false},      {173, "Online", false},
              {236, "Edit", false},    {235, "View Option", false}, {175, "Debug", false},
              {277, "ETCITEM", true},  {167, "Execution", false},   {234, "Detail", true}};
  for (const auto& b : bars) {
    SCOPED_TRACE(b.title);
    QToolBar* bar = frame->GetToolBar(b.id);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), QString::fromLatin1(b.title));
    EXPECT_EQ(bar->objectName(), QString::number(b.id));
    // isHidden() is asked and not isVisible(), because this frame is never shown: every child of
    // an unshown window is invisible, but a bar counts as hidden only when it was hidden
    // explicitly.
    EXPECT_EQ(bar->isHidden(), b.hidden);
  }
  auto* slider = frame->findChild<QSlider*>(QStringLiteral("32991"));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->minimum(), 0);
  EXPECT_EQ(slider->maximum(), 6);
  // 3 is the middle of the seven positions 0 to 6; the zoom label must start at 100% along with
  // it.
  EXPECT_EQ(slider->value(), 3);
  EXPECT_EQ(slider->parentWidget(), frame->GetToolBar(154));
  auto* zoom = frame->findChild<QLabel*>(QStringLiteral("32992"));
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->text(), QStringLiteral("100%"));
  const struct {
    const char* id;
    const char* text;
  } fields[] = {{"33000", ""}, {"33006", ""}, {"33010", ""}, {"33013", ""}};
  // Without a ladder view the detail fields are empty and disabled.
  for (const auto& f : fields) {
    auto* label = frame->GetToolBar(234)->findChild<QLabel*>(QString::fromLatin1(f.id));
    ASSERT_NE(label, nullptr) << f.id;
    EXPECT_EQ(label->text(), QString::fromLatin1(f.text));
    EXPECT_FALSE(label->isEnabled());
  }

  CVRKOutPut* output = frame->GetOutputBar();
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->windowTitle(), QStringLiteral("Output"));
  EXPECT_EQ(frame->dockWidgetArea(output), Qt::BottomDockWidgetArea);
  QDockWidget* workspace = frame->GetWorkspaceBar();
  EXPECT_EQ(workspace->objectName(), QStringLiteral("2454"));
  EXPECT_EQ(workspace->windowTitle(), QStringLiteral("Workspace"));
  EXPECT_EQ(frame->dockWidgetArea(workspace), Qt::LeftDockWidgetArea);

  // Menu 128: the project menu and help with their captions.
  QStringList menus;
  for (QAction* a : frame->menuBar()->actions()) menus << a->text();
  // Only the first and the last caption are fixed, so a menu added between them does not break
  // this test.
  EXPECT_EQ(menus.front(), QStringLiteral("Project(&F)"));
  EXPECT_EQ(menus.back(), QStringLiteral("Help(&H)"));
  const struct {
    int id;
    const char* text;
  } entries[] = {
      {32904, "New Project(&N)"},     {32905, "Open Project(&O)"},          {33035, "Open from PLC"},
      {32906, "Save Project(&S)"},    {32800, "Save Project As(&A)"},       {32907, "Close Project(&C)"},
      {32979, "Close all projects"},  {32908, "New Project(&N)"},           {32909, "Saved Project(&R)"},
      {33036, "Open from PLC"},       {32910, "Change PLC Type(&C)"},       {57665, "Exit(&X)"},
      {33092, "Kelvarion Help"},      {57664, "Kelvarion Information(&A)"}, {32921, "Font Settings"},
      {32795, "Express in XP theme"}, {32796, "Express in 2003 theme"}};
  // Captions repeat, for example 32904 and 32908 are both "New Project(&N)", so an entry is told
  // apart by its id alone. The object name is that id as decimal text, the same scheme by which
  // the slider and the labels above are found.
  for (const auto& e : entries) {
    QAction* action = frame->GetCommandAction(e.id);
    ASSERT_NE(action, nullptr) << e.id;
    EXPECT_EQ(action->text(), QString::fromLatin1(e.text));
    EXPECT_EQ(action->objectName(), QString::number(e.id));
  }
}

TEST_F(MainFrame, BarLayoutIsSavedAndRestored) {
  {
    // Both commands move a bar away from its starting state, in which the output bar is shown and
    // the detail bar hidden. The second frame can therefore look like this only by reading the
    // stored layout.
    auto frame = Make();
    frame->OnCommand(32939);  // output bar off
    frame->OnCommand(32930);  // detail bar on
    EXPECT_TRUE(frame->GetOutputBar()->isHidden());
    EXPECT_TRUE(frame->close());
  }
  auto frame = Make();
  EXPECT_TRUE(frame->GetOutputBar()->isHidden());
  EXPECT_FALSE(frame->GetToolBar(234)->isHidden());
  frame->UpdateCommandStates();
  // No bar command was run on this second frame yet, so the check marks have to come from the
  // restored bars.
  EXPECT_FALSE(frame->GetCommandAction(32939)->isChecked());
  EXPECT_TRUE(frame->GetCommandAction(32930)->isChecked());
  frame->OnCommand(32790);  // the second id of the output bar
  EXPECT_FALSE(frame->GetOutputBar()->isHidden());
}

TEST_F(MainFrame, StylesSwitchAndAreStored) {
  auto frame = Make();
  // 32769 is the style with empty profiles. Command 32796 leads to 32770, and 32795 leads back to
  // 32769.
  EXPECT_EQ(frame->GetFrameStyle(), 32769);
  frame->OnCommand(32796);
  frame->UpdateCommandStates();
  EXPECT_EQ(frame->GetFrameStyle(), 32770);
  EXPECT_TRUE(frame->GetCommandAction(32796)->isChecked());
  EXPECT_FALSE(frame->GetCommandAction(32795)->isChecked());
  // Destroys the old frame before the new one is built. With the assignment alone, Make() would
  // run first and the two frames would exist side by side.
  frame.reset();
  frame = Make();
  EXPECT_EQ(frame->GetFrameStyle(), 32770);
  frame->OnCommand(32795);
  EXPECT_EQ(frame->GetFrameStyle(), 32769);
}

// ---- Profiles and the timer ----

TEST_F(MainFrame, IntervalAndUndoDepthComeFromTheWindowsProfile) {
  const kv::Profile win = kv::Profile::windows();
  {
    auto frame = Make();
    // The values used when the profile has no entry: no auto-save, and ten undo steps.
    EXPECT_EQ(frame->GetAutoSaveInterval(), 0);
    EXPECT_EQ(frame->GetDocManager().GetAutoSaveMinutes(), 0);
    EXPECT_EQ(frame->GetDocManager().GetUndoCount(), 10);
  }
  // Written after the block above ended the first frame, so the next frame finds the values when
  // it is created. They are stored as text and must come back as the numbers 120 and 3.
  win.writeString(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), QStringLiteral("120"));
  win.writeString(QStringLiteral("UNDO_INFO"), QStringLiteral("UNDO_COUNT"), QStringLiteral("3"));
  auto frame = Make();
  EXPECT_EQ(frame->GetAutoSaveInterval(), 120);
  EXPECT_EQ(frame->GetDocManager().GetAutoSaveMinutes(), 120);
  EXPECT_EQ(frame->GetDocManager().GetUndoCount(), 3);
}

TEST_F(MainFrame, ToolOptionsAreReadAtCreation) {
  kv::Profile::application().writeString(QStringLiteral("TOOLOPTION"), QStringLiteral("FONT_NAME"),
                                         QStringLiteral("Nanum Gothic"));
  kv::Profile::application().writeInt(QStringLiteral("TOOLOPTION"), QStringLiteral("COLOR_BACKGROUND"), 0x00FF00);
  auto frame = Make();
  EXPECT_EQ(frame->GetToolOption(), &tools.options);  // the application's shared one
  EXPECT_EQ(tools.options.GetFontName(), QStringLiteral("Nanum Gothic"));
  EXPECT_EQ(tools.options.GetColorBackground(), 0x00FF00u);
  // This colour was not written above, so it shows the default: a missing key does not disturb the
  // two that were read.
  EXPECT_EQ(tools.options.GetColorSelectArea(), 0xCBCD98u);
}

TEST_F(MainFrame, TimerAutoSavesOnlyWithAnInterval) {
  const kv::Profile win = kv::Profile::windows();
  for (int interval : {0, 2}) {
    SCOPED_TRACE(interval);
    win.writeInt(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), interval);
    auto frame = Make();
    // The ten-second timer has to run for both intervals. Whether a tick saves anything is decided
    // in OnTimer(), not by leaving the timer out.
    const QList<QTimer*> timers = frame->findChildren<QTimer*>();
    EXPECT_TRUE(std::any_of(timers.begin(), timers.end(),
                            [](const QTimer* t) { return t->isActive() && t->interval() == 10000; }));
    std::vector<int> calls;
    // Takes the place of the real save and notes the minutes it is given.
    frame->SetAutoSaveFunction([&calls](int minutes) { calls.push_back(minutes); });
    // The ticks are delivered by hand with timer id 998, so nothing waits ten seconds. Interval 0
    // makes no call; interval 2 makes one call at each tick, both with 2, which gives {2, 2}. The
    // frame itself thus does not hold a call back until the minutes have passed.
    frame->OnTimer(998);
    frame->OnTimer(998);
    const std::vector<int> expected = interval == 0 ? std::vector<int>{} : std::vector<int>{2, 2};
    EXPECT_EQ(calls, expected);
  }
}

// ---- Insert mode ----

class RecordingEditor : public CDiagramEditor {
 public:
  // Notes the mode and then passes it on, so the editor still changes its mode like an ordinary
  // one. The order of the notes is the order in which the frame told it.
  void SetInsertMode(int mode) override {
    told.push_back(mode);
    CDiagramEditor::SetInsertMode(mode);
  }
  std::vector<int> told;
};

// A ladder view reduced to what the insert-mode test needs: its editor window is the recording
// editor. The editor is a member, so the pointer handed out is good for as long as the view lives.
class RecordingLadderView : public kv::ProjectLadderView {
 public:
  QWidget* GetEditorWindow() override { return &editor; }
  void StartDebugDisplay(int) override {}
  void EndDebugDisplay() override {}
  RecordingEditor editor;
};

// One program document of project 5 with two ladder views.
class TwoViewsRegistry : public kv::DocumentRegistry {
 public:
  // Both rows belong to project 5 and carry the same document object, once as kind 1 and once as
  // kind 2. Code that walks the rows therefore meets the same project twice.
  std::vector<kv::ProjectDocument> ProjectDocuments() override {
    return {{&document, 1, 5, QStringLiteral("Program( a )")},
            {&document, 2, 5, QStringLiteral("Parameter( a )")}};
  }
  std::vector<QObject*> MnemonicEditors(int) override { return {}; }
  // Answers for id 5 only. The frame in the test has no project of its own, so the editors can be
  // reached only with the id that ProjectDocuments() reports.
  std::vector<kv::ProjectLadderView*> LadderViews(int id) override {
    return id == 5 ? std::vector<kv::ProjectLadderView*>{&one, &two} : std::vector<kv::ProjectLadderView*>{};
  }
  std::vector<QObject*> ParameterTabViews(int) override { return {}; }
  kv::ProjectVariableView* FindVariableView(int) override { return nullptr; }
  QObject* FindProgramDocument(int) override { return nullptr; }
  QObject* FindProjectDocument(int) override { return nullptr; }
  int CloseDocumentFrame(QObject*) override { return 1; }

  QObject document;
  RecordingLadderView one, two;
};

TEST_F(MainFrame, InsertModeToggleTellsEveryLadderEditor) {
  auto frame = Make();
  auto registry = std::make_unique<TwoViewsRegistry>();
  TwoViewsRegistry* views = registry.get();
  // Installing a registry hands over its ownership and gives back the one that was installed
  // before. The raw pointer kept above is the test's way to the editors while its registry is in
  // place.
  auto frames = kv::setDocumentRegistry(std::move(registry));

  frame->ToggleInsertMode();
  EXPECT_EQ(frame->GetInsertMode(), 1);
  EXPECT_EQ(frame->GetPaneText(2), QStringLiteral("INS"));
  // The caption names the mode the command would switch to, not the current one: in insert mode it
  // offers overwrite. The part after the tab is the key shown at the right of the menu entry.
  EXPECT_EQ(frame->GetCommandAction(32894)->text(), QStringLiteral("Overwrite Mode\tInsert"));
  frame->OnCommand(32894);
  EXPECT_EQ(frame->GetInsertMode(), 0);
  EXPECT_EQ(frame->GetPaneText(2), QStringLiteral("OVR"));
  EXPECT_EQ(frame->GetCommandAction(32894)->text(), QStringLiteral("Insert Mode\tInsert"));
  // One entry for each toggle, although project 5 is listed in two rows. Asking for the views once
  // per row would tell each editor twice and give {1, 1, 0, 0}.
  EXPECT_EQ(views->one.editor.told, (std::vector<int>{1, 0}));
  EXPECT_EQ(views->two.editor.told, (std::vector<int>{1, 0}));

  // Puts the former registry back while the frame still exists. The returned test registry is not
  // kept and dies here, so the raw pointer to it must not be used afterwards.
  kv::setDocumentRegistry(std::move(frames));
}

TEST_F(MainFrame, InsertModeNeedsAnActiveProgramChild) {
  auto frame = Make();
  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  QAction* insert = frame->GetCommandAction(32894);
  frame->UpdateCommandStates();
  EXPECT_FALSE(insert->isEnabled());
  // Kind 3 is the "Variable/Comment" window and kind 1 the "Program" window. The command needs a
  // program window as the active child; an open one in the background is not enough, so fronting
  // kind 3 again in the last step disables it.
  ASSERT_EQ(frame->OpenProjectDocument(project->GetProjectID(), 3), 1);
  frame->UpdateCommandStates();
  EXPECT_FALSE(insert->isEnabled());
  ASSERT_EQ(frame->OpenProjectDocument(project->GetProjectID(), 1), 1);
  frame->UpdateCommandStates();
  EXPECT_TRUE(insert->isEnabled());
  ASSERT_EQ(frame->ActivateProjectDocument(project->GetProjectID(), 3), 1);
  frame->UpdateCommandStates();
  EXPECT_FALSE(insert->isEnabled());
}

// ---- Messages ----

TEST_F(MainFrame, OutputMessages) {
  auto frame = Make();
  QListWidget* list = frame->GetOutputBar()->GetMessageList();
  // Reads the list anew at each call, so one helper serves every step below.
  auto lines = [list] {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  };

  QString text = QStringLiteral("first");
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_OUTPUT_TEXT>({}, &text), 0);
  EXPECT_EQ(lines(), QStringList{QStringLiteral("first")});

  QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
  // With 1 as the first argument the lines replace what was there: "first" is gone and the last
  // new line becomes the current one.
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_OUTPUT_LINES>(1, &ab), 0);
  EXPECT_EQ(lines(), ab);
  EXPECT_EQ(list->currentItem()->text(), QStringLiteral("b"));
  // An empty list and a null pointer are both answered with 0 and leave the two lines standing.
  // The old text goes only when there is something to put in its place.
  QStringList empty;
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_OUTPUT_LINES>(1, &empty), 0);
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_OUTPUT_LINES>(1, nullptr), 0);
  EXPECT_EQ(lines(), ab);

  QString step = QStringLiteral("LD X0");
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_CONVERSION_LOG>(0, &step), 0);
  EXPECT_EQ(lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("LD X0")}));
  // With 0 the step was added below the existing lines. With 1 a new log begins: the list is
  // emptied and gets the start line alone, and the text passed along does not appear.
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_CONVERSION_LOG>(1, &step), 0);
  EXPECT_EQ(lines(), QStringList{QStringLiteral("===== Mnemonic conversion start =====")});

  // The message library writes into the same list once it was handed over.
  CVRKMessageStr messages;
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_SET_OUTPUT_LISTBOX>({}, &messages), 1);
  EXPECT_EQ(messages.GetListBoxPtr(), frame->GetOutputBar()->GetOutputSink());
  messages.VRKMessageToList(9031);
  // The message is added below the start line and not put in its place, so the count goes from 1
  // to 2, and the new row 1 becomes the current one.
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentRow(), 1);

  // These numbers are answered with 0 whatever their arguments are, and the list keeps its two
  // lines.
  for (int ignored :
       {kv::UM_FRAME_IGNORED_1075, kv::UM_FRAME_IGNORED_1076, kv::UM_FRAME_IGNORED_1095, kv::UM_FRAME_LOAD_MENU}) {
    SCOPED_TRACE(ignored);
    EXPECT_EQ(kv::sendToMainWindow(ignored, 1, 2), 0);
  }
  EXPECT_EQ(list->count(), 2);
}

TEST_F(MainFrame, FindDeviceAsksTheActiveProject) {
  auto frame = Make();
  QString name = QStringLiteral("D10");
  // There is no project yet, so there is no device map to search and the answer is null.
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_FIND_DEVICE>(&name, 0), nullptr);
  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  CVRKDeviceEntity* d10 = project->GetDeviceContainer()->GetDeviceEntity(name, 0);
  ASSERT_NE(d10, nullptr);
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_FIND_DEVICE>(&name, 0), d10);
  // A name the controller's device map does not have gives null as well, so a caller cannot tell
  // an unknown device from a missing project by the answer.
  QString unknown = QStringLiteral("Q99");
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_FIND_DEVICE>(&unknown, 0), nullptr);
  // The project stays open and only the active id is cleared. The same name that was found above
  // now gives null: the search goes by the active id, not by the projects that are open.
  frame->SetActiveProjectID(0);
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_FIND_DEVICE>(&name, 0), nullptr);
}

// ---- Registry ----

TEST_F(MainFrame, ProjectWindowsOpenFrontRetitleAndClose) {
  auto frame = Make();
  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  QMdiArea* area = frame->logoWindow();

  EXPECT_EQ(frame->OpenProjectDocument(id + 1, 1), 0);  // no such project
  // The project exists but has no window yet. Activating only brings an existing window to the
  // front; it opens none and answers 0, as it does for kind 2 further down.
  EXPECT_EQ(frame->ActivateProjectDocument(id, 1), 0);
  ASSERT_EQ(frame->OpenProjectDocument(id, 1), 1);
  ASSERT_EQ(frame->OpenProjectDocument(id, 4), 1);
  // By default subWindowList() gives the order of creation, not of stacking. Index 0 therefore
  // stays the program window and index 1 the monitoring window, whichever is in front.
  ASSERT_EQ(area->subWindowList().size(), 2);
  EXPECT_EQ(area->subWindowList()[0]->windowTitle(), QStringLiteral("Program( line1 )"));
  EXPECT_EQ(area->subWindowList()[1]->windowTitle(), QStringLiteral("Monitoring( line1 )"));
  EXPECT_EQ(frame->ActivateProjectDocument(id, 1), 1);
  EXPECT_EQ(area->currentSubWindow(), area->subWindowList()[0]);
  EXPECT_EQ(frame->ActivateProjectDocument(id, 2), 0);

  // The tree's node asks for a window: the existing one comes to the front,
  // a missing kind is opened.
  CVRKTreeData* data = frame->GetProjectTree().FindTreeData(id);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_ACTIVATE_PROJECT>(4, data), 0);
  EXPECT_EQ(area->currentSubWindow(), area->subWindowList()[1]);
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_ACTIVATE_PROJECT>(3, data), 0);
  ASSERT_EQ(area->subWindowList().size(), 3);
  EXPECT_EQ(area->subWindowList()[2]->windowTitle(), QStringLiteral("Variable/Comment( line1 )"));

  // A change marks every title of the project.
  project->SetModified(1);
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>({}, 0), 0);
  // The mark goes directly behind the project name, inside the brackets. In the tree it ends the
  // text of the node.
  EXPECT_EQ(area->subWindowList()[0]->windowTitle(), QStringLiteral("Program( line1* )"));
  EXPECT_EQ(area->subWindowList()[1]->windowTitle(), QStringLiteral("Monitoring( line1* )"));
  EXPECT_TRUE(frame->GetProjectTree().ProjectNode(id)->text(0).endsWith(QLatin1Char('*')));

  // The first parameter window closes on request; the others stay.
  CVRKMdiDocumentRegistry& registry = frame->GetDocumentRegistry();
  // The registry builds the library itself, so the test steers it through a script kept outside
  // the library object. Resetting it first drops what an earlier test left there.
  kv::testing::ResetParamLibraryScript();
  registry.SetParamLibraryFactory([] { return std::make_unique<kv::testing::ScriptedParamLibrary>(); });
  QObject* parameters = registry.OpenDocument(2, id, QStringLiteral("Parameter( line1 )"), 0);
  QObject* mnemonic = registry.OpenDocument(1, id, QStringLiteral("Program( line1 )"), 1);
  ASSERT_TRUE(parameters && mnemonic);
  // The last argument of OpenDocument() was 1 for this window, and it comes back as this property.
  EXPECT_EQ(mnemonic->property(CVRKMdiDocumentRegistry::kMnemonicTabProperty).toInt(), 1);
  // Three windows were open and both calls add one, giving 3 + 2 = 5, although the project already
  // had a program window. OpenDocument() does not look for an existing window of the same kind.
  ASSERT_EQ(area->subWindowList().size(), 5);
  registry.CloseFirstParameterWindow();
  ASSERT_EQ(area->subWindowList().size(), 4);
  // Two program windows of the project are open at this point, and the search answers with the one
  // opened first.
  EXPECT_EQ(registry.FindProgramDocument(id), area->subWindowList()[0]->widget());

  project->CloseDocuments();
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(MainFrame, TheParameterWindowAnswersTheProjectAndClosesOnlyWhenItsFormsAgree) {
  auto frame = Make();
  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  QMdiArea* area = frame->logoWindow();
  CVRKMdiDocumentRegistry& registry = frame->GetDocumentRegistry();
  auto& script = kv::testing::ResetParamLibraryScript();
  registry.SetParamLibraryFactory([] { return std::make_unique<kv::testing::ScriptedParamLibrary>(); });

  // Without a window: 1, 1, 0.
  EXPECT_EQ(project->MakeParamMotionData(), 1);
  EXPECT_EQ(project->IsParamMotionDownloadOK(), 1);
  EXPECT_EQ(project->ReleaseParamWindowData(), 0);

  // (The registry directly: the hand-made project names no library file.)
  ASSERT_NE(registry.OpenDocument(2, id, QStringLiteral("Parameter( line1 )"), 0), nullptr);
  ASSERT_EQ(area->subWindowList().size(), 1);
  QMdiSubWindow* child = area->subWindowList()[0];
  EXPECT_TRUE(child->isMaximized());
  EXPECT_EQ(child->windowTitle(), QStringLiteral("Parameter( line1 )"));
  EXPECT_EQ(registry.ParameterTabViews(id).size(), 1u);

  // The three operations reach the MOTION form; commit gives 1.
  script.formLog.clear();
  // Without a window the first two calls answered 1. The different values 8 and 7 show that the
  // calls now get as far as the open window.
  EXPECT_EQ(project->MakeParamMotionData(), 8);
  EXPECT_EQ(project->IsParamMotionDownloadOK(), 7);
  EXPECT_EQ(project->ReleaseParamWindowData(), 1);
  // The three calls together leave a single entry, and it is for form 2.
  EXPECT_EQ(script.formLog, (std::vector<QString>{"2 1026 0"}));

  // Re-reading reaches every form.
  script.formLog.clear();
  project->ReparseParameterViews();
  // The first number is the index of the form, so message 1028 went to the forms 0, 1 and 2 in
  // turn, while 1026 above went to form 2 alone.
  EXPECT_EQ(script.formLog, (std::vector<QString>{"0 1028 0", "1 1028 0", "2 1028 0"}));

  // A refusing form keeps the window, and the project, open.
  script.releaseAnswers = {1, 0};
  {
    kv::testing::ScopedMessageBoxes boxes;
    // The script lets the first form agree with 1 and the second refuse with 0. One refusal is
    // enough: a single box comes up and the window stays.
    child->close();
    EXPECT_EQ(boxes.shown().size(), 1u);
  }
  ASSERT_EQ(area->subWindowList().size(), 1);
  // The log has not grown since the window was opened: the refusal came before any parameter data
  // was released or the library unloaded.
  EXPECT_EQ(script.log, (std::vector<std::string>{"load", "Init"}));
  // The scripted refusal held for one attempt, so this close goes through.
  child->close();
  // The closed window is deleted by a deferred delete, which otherwise waits for the event loop.
  // Sending those events here makes the deletion happen before the checks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area->subWindowList().isEmpty());
  // The order counts: releasing and deleting the data are calls into the library, so they have to
  // come before it is unloaded.
  EXPECT_EQ(script.log, (std::vector<std::string>{"load", "Init", "ReleaseParamData", "DeleteParamData", "unload"}));
}

// The parameter window's title follows the modified state; print and preview
// of the frame reach its view; a form that refuses keeps the project's close
// from going on: one 9146, the window and the project stay.
TEST_F(MainFrame, TheParameterWindowTitlePrintsAndKeepsItsProjectOpenOnARefusal) {
  auto frame = Make();
  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  QMdiArea* area = frame->logoWindow();
  CVRKMdiDocumentRegistry& registry = frame->GetDocumentRegistry();
  auto& script = kv::testing::ResetParamLibraryScript();
  registry.SetParamLibraryFactory([] { return std::make_unique<kv::testing::ScriptedParamLibrary>(); });
  const QString title = CVRKDocManager::DocumentTitle(2, project->GetProjectName(), 0);
  EXPECT_EQ(title, QStringLiteral("Parameter( line1 )"));
  ASSERT_NE(registry.OpenDocument(2, id, title, 0), nullptr);
  QMdiSubWindow* child = area->subWindowList()[0];
  project->SetModified(1);
  kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>({}, 0);
  EXPECT_EQ(child->windowTitle(), QStringLiteral("Parameter( line1* )"));
  project->SetModified(0);
  kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>({}, 0);
  EXPECT_EQ(child->windowTitle(), QStringLiteral("Parameter( line1 )"));

  // 57607 and 57609 of the main window: the MOTION form writes back, then
  // the view prepares its lines (none here, so no dialog opens).
  auto* window = dynamic_cast<CChildFrameParam*>(child->widget());
  ASSERT_NE(window, nullptr);
  int dialogs = 0;
  // Counts the dialogs instead of running them. The answer Rejected keeps a modal loop from
  // blocking the test and stops the printing there.
  window->GetView()->SetDialogRunner([&dialogs](QDialog&) {
    ++dialogs;
    return static_cast<int>(QDialog::Rejected);
  });
  for (int command : {57607, 57609}) {
    SCOPED_TRACE(command);
    script.formLog.clear();
    script.log.clear();
    // The print commands go to the active child window, so the parameter window is made active
    // before the command states are worked out.
    area->setActiveSubWindow(child);
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->GetCommandAction(command)->isEnabled());
    frame->OnCommand(command);
    EXPECT_EQ(script.formLog, (std::vector<QString>{"2 1026 0"}));
    EXPECT_EQ(script.log, (std::vector<std::string>{"GetPrintData"}));
  }
  // With one line to print, the dialog is reached. The loop above had no lines and opened none, so
  // the count of 1 below belongs to this command alone.
  script.printLines << QStringLiteral("1. Parameter : Common Items");
  frame->OnCommand(57609);
  EXPECT_EQ(dialogs, 1);

  script.log.clear();
  script.releaseAnswers = {1, 0};
  {
    kv::testing::ScopedMessageBoxes boxes;
    EXPECT_EQ(frame->GetDocManager().CloseProject(project), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    QString invalid;
    // The expected text is fetched by its message number, so the check follows the message table
    // and not a copy of the wording.
    CVRKMessageStr().VRKGetMessage(invalid, VRKKelvarionMessages::kParamFormValueInvalid);
    EXPECT_EQ(boxes.shown()[0].text, invalid);
  }
  ASSERT_EQ(area->subWindowList().size(), 1);
  // The refusal of one form stops the whole close: the project is still registered, its node is
  // still in the tree, and the empty log below shows that nothing was released.
  EXPECT_EQ(frame->GetDocManager().FindProject(id), project);
  EXPECT_EQ(frame->GetProjectTree().ProjectIds(), std::vector<int>{id});
  EXPECT_TRUE(script.log.empty());

  EXPECT_EQ(frame->GetDocManager().CloseProject(project), 1);
  // As in the test before, the window and with it the library go only when the deferred delete is
  // carried out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area->subWindowList().isEmpty());
  EXPECT_EQ(script.log, (std::vector<std::string>{"ReleaseParamData", "DeleteParamData", "unload"}));
}

TEST_F(MainFrame, DocumentsOfAFactoryAreFoundLikePlaceholders) {
  auto frame = Make();
  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  QLabel* made = nullptr;
  frame->GetDocumentRegistry().SetKindFactory(3, {});  // the variable window's own factory steps aside
  frame->GetDocumentRegistry().SetDocumentFactory([&made](int kind, int) -> QWidget* {
    // A null answer means that this factory does not make the kind. The registry then falls back
    // to its placeholder, which is what the program window opened below turns out to be.
    if (kind != 3) return nullptr;
    made = new QLabel(QStringLiteral("variables"));
    return made;
  });
  ASSERT_EQ(frame->OpenProjectDocument(project->GetProjectID(), 3), 1);
  ASSERT_EQ(frame->OpenProjectDocument(project->GetProjectID(), 1), 1);
  ASSERT_NE(made, nullptr);
  const auto documents = frame->GetDocumentRegistry().ProjectDocuments();
  ASSERT_EQ(documents.size(), 2u);
  // The registry lists the factory's own widget as the document, not the window around it, so the
  // pointers can be compared directly.
  EXPECT_EQ(documents[0].document, made);
  EXPECT_EQ(documents[0].kind, 3);
  EXPECT_EQ(documents[0].projectId, project->GetProjectID());
  EXPECT_EQ(documents[0].title, QStringLiteral("Variable/Comment( line1 )"));
  EXPECT_NE(dynamic_cast<CVRKPlaceholderDocument*>(documents[1].document), nullptr);
  EXPECT_EQ(frame->ActivateProjectDocument(project->GetProjectID(), 3), 1);
}

TEST_F(MainFrame, RecentProjectsMenuShowsTheList) {
  kv::RecentFileList recent;
  recent.add(QStringLiteral("/p/one.kvp"));
  recent.add(QStringLiteral("/p/two.kvp"));
  auto frame = Make();
  // The menu is found through its first entry: associatedObjects() lists the objects an action was
  // added to. An empty list gives null here, so that front() is not called on it.
  QMenu* menu = frame->GetCommandAction(57616)->associatedObjects().isEmpty()
                    ? nullptr
                    : qobject_cast<QMenu*>(frame->GetCommandAction(57616)->associatedObjects().front());
  ASSERT_NE(menu, nullptr);
  // The entries get their texts when the menu is about to open. Emitting the signal does that
  // without a popup on the screen.
  emit menu->aboutToShow();
  // The file added last is listed first: two.kvp was added after one.kvp and so gets number 1.
  EXPECT_EQ(frame->GetCommandAction(57616)->text(), QStringLiteral("&1 /p/two.kvp"));
  EXPECT_EQ(frame->GetCommandAction(57617)->text(), QStringLiteral("&2 /p/one.kvp"));
  EXPECT_TRUE(frame->GetCommandAction(57617)->isVisible());
  // Two files fill the first two entries, and the entries left over are hidden.
  EXPECT_FALSE(frame->GetCommandAction(57618)->isVisible());
  EXPECT_FALSE(frame->GetCommandAction(57619)->isVisible());
}

TEST_F(MainFrame, ClosingAProjectClosesItsWindowsAndTreeNode) {
  auto frame = Make();
  CVRKDocEntity* one = AddProject(*frame, QStringLiteral("one"));
  CVRKDocEntity* two = AddProject(*frame, QStringLiteral("two"));
  ASSERT_TRUE(one && two);
  frame->OpenProjectDocument(one->GetProjectID(), 1);
  frame->OpenProjectDocument(two->GetProjectID(), 1);
  const int twoId = two->GetProjectID();
  ASSERT_EQ(frame->GetDocManager().CloseProject(one), 1);
  ASSERT_EQ(frame->logoWindow()->subWindowList().size(), 1);
  // The window that is left must be the one of the other project; a count of 1 alone would not
  // show which of the two was closed.
  EXPECT_EQ(CVRKMdiDocumentRegistry::DocumentProject(frame->logoWindow()->subWindowList()[0]), twoId);
  EXPECT_EQ(frame->GetProjectTree().ProjectIds(), std::vector<int>{twoId});
}

// ---- Variables ----

TEST_F(MainFrame, VariableMessagesReachTheProjectOfTheId) {
  auto frame = Make();
  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  CVRKDeviceEntity* d10 = project->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("D10"), 0);
  ASSERT_NE(d10, nullptr);
  // The list need not be empty for a new project, so the checks compare with its size at the
  // start.
  const int before = project->GetVariableList()->GetSize();
  const auto id = static_cast<quintptr>(project->GetProjectID());
  // An id without a project is answered with 0, just like a message that worked. Only the size of
  // the list tells the two apart.
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_VARIABLE_ADDED>(id + 1, d10), 0);  // unknown id
  EXPECT_EQ(project->GetVariableList()->GetSize(), before);
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_VARIABLE_ADDED>(id, d10), 0);
  EXPECT_EQ(project->GetVariableList()->GetSize(), before + 1);
  EXPECT_EQ(kv::sendToMain<kv::wm::UM_VARIABLE_REMOVED>(id, d10), 0);
  EXPECT_EQ(project->GetVariableList()->GetSize(), before);
}

// ---- Commands ----

TEST_F(MainFrame, UpdateRulesFollowTheTreeAndTheOpenProjects) {
  auto frame = Make();
  // These commands need an active node in the tree. Saving (32906) needs only an open project, and
  // a new project (32904) needs nothing. The test walks through all three states: no project, one
  // open without an active node, and one active.
  const int needActive[] = {32800, 32908, 32909, 32910, 32921, 32979, 32907};
  frame->UpdateCommandStates();
  for (int id : needActive) EXPECT_FALSE(frame->GetCommandAction(id)->isEnabled()) << id;
  EXPECT_FALSE(frame->GetCommandAction(32906)->isEnabled());
  EXPECT_TRUE(frame->GetCommandAction(32904)->isEnabled());

  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  frame->GetProjectTree().SetActiveProjectID(0);  // open, but no active node
  frame->UpdateCommandStates();
  for (int id : needActive) EXPECT_FALSE(frame->GetCommandAction(id)->isEnabled()) << id;
  EXPECT_TRUE(frame->GetCommandAction(32906)->isEnabled());

  frame->GetProjectTree().SelectProject(project->GetProjectID());
  frame->UpdateCommandStates();
  for (int id : needActive) EXPECT_TRUE(frame->GetCommandAction(id)->isEnabled()) << id;
}

TEST_F(MainFrame, ProjectCommandsRunThroughTheProjectCommands) {
  auto frame = Make();
  kv::testing::ScopedMessageBoxes boxes;
  frame->OnCommand(32910);  // change of PLC type without an active project
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, project_test::MessageText(9151));

  // Closing the active project through the menu: the tree, the windows and
  // the active id follow.
  CVRKDocEntity* one = AddProject(*frame, QStringLiteral("one"));
  CVRKDocEntity* two = AddProject(*frame, QStringLiteral("two"));
  ASSERT_TRUE(one && two);
  const int oneId = one->GetProjectID();
  frame->OpenProjectDocument(two->GetProjectID(), 1);
  frame->OpenProjectDocument(oneId, 1);
  // The window of "one" was opened last, but the active id is set to "two". The command has to
  // close the project of the active id, not the one whose window was opened last.
  frame->SetActiveProjectID(two->GetProjectID());
  frame->OnCommand(32907);
  EXPECT_EQ(frame->GetProjectCount(), 1);
  // With "two" gone, the remaining project becomes the active one by itself.
  EXPECT_EQ(frame->GetActiveProjectID(), oneId);
  EXPECT_EQ(frame->GetProjectTree().ProjectIds(), std::vector<int>{oneId});
  ASSERT_EQ(frame->logoWindow()->subWindowList().size(), 1);
  EXPECT_EQ(frame->logoWindow()->subWindowList()[0]->windowTitle(), QStringLiteral("Program( one )"));
  EXPECT_EQ(boxes.shown().size(), 1u);  // nothing was modified: no question
}

TEST_F(MainFrame, NewProjectFromTheMenuOpensItsProgramWindow) {
  auto frame = Make();
  // Has to be set up before the command is triggered: the dialog is modal, so trigger() does not
  // return until the step has closed it.
  kv::testing::onNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Project Information"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(ok, nullptr);
    ok->click();
  });
  frame->GetCommandAction(32904)->trigger();
  ASSERT_EQ(frame->GetProjectCount(), 1);
  CVRKDocEntity* project = frame->GetActiveDocEntity();
  ASSERT_NE(project, nullptr);
  // A new project counts as modified from the start. That is why leaving it further down raises
  // the save question.
  EXPECT_EQ(project->IsModified(), 1);
  EXPECT_EQ(frame->GetProjectTree().ProjectIds(), std::vector<int>{project->GetProjectID()});
  const QList<QMdiSubWindow*> children = frame->logoWindow()->subWindowList();
  ASSERT_EQ(children.size(), 1);
  EXPECT_EQ(CVRKMdiDocumentRegistry::DocumentKind(children[0]), 1);
  EXPECT_EQ(CVRKMdiDocumentRegistry::DocumentProject(children[0]), project->GetProjectID());
  EXPECT_TRUE(children[0]->windowTitle().startsWith(QStringLiteral("Program(")));
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->GetCommandAction(32906)->isEnabled());
  EXPECT_TRUE(frame->GetCommandAction(32894)->isEnabled());

  // Leaving without saving.
  kv::testing::ScopedMessageBoxes boxes;
  // No gives up the changes. The result 1 means that closing may go on, and the projects and their
  // windows are gone by then.
  boxes.answer(kv::Answer::No);
  EXPECT_EQ(frame->SaveAllModified(), 1);
  EXPECT_EQ(frame->GetProjectCount(), 0);
  EXPECT_TRUE(frame->logoWindow()->subWindowList().isEmpty());
}

TEST_F(MainFrame, ProjectCommandsReachTheHandlerAlsoByKey) {
  auto frame = Make();
  std::vector<int> commands;
  // The handler takes the place of the real project commands, so the ids are only collected and no
  // dialog opens.
  frame->SetProjectCommandHandler([&commands](int id) { commands.push_back(id); });
  AddProject(*frame);
  // A disabled action does not react to its key, and saving is enabled only with a project open.
  // Without this step Ctrl+S could be missing from the list.
  frame->UpdateCommandStates();
  frame->show();
  frame->activateWindow();
  // Window shortcuts work only in the active window, so the keys are sent after the frame has
  // become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(commands, (std::vector<int>{32904, 32905, 32906}));

  commands.clear();
  // The ids 57616 and 57619 are entries of the recent-file list; they go to the same handler as
  // the fixed project commands.
  for (int id : {32800, 32907, 32979, 32908, 32909, 32910, 33035, 33036, 57616, 57619}) {
    frame->GetCommandAction(id)->trigger();
  }
  EXPECT_EQ(commands, (std::vector<int>{32800, 32907, 32979, 32908, 32909, 32910, 33035, 33036, 57616, 57619}));
}

// ---- Font ----

TEST_F(MainFrame, FontSettingsStoreOnlyANewFace) {
  const QStringList families = QFontDatabase::families();
  // The test needs a face to start with and a different one to change to.
  ASSERT_GE(families.size(), 2);
  auto frame = Make();
  tools.options.SetFontName(families[0]);
  const kv::Profile app = kv::Profile::application();

  kv::testing::onNextModal(QStringLiteral("IDD_XFONTDIALOG"), [](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Font Settings"));
    dialog->accept();
  });
  frame->OnCommand(32921);
  // Accepting the face that is already set writes nothing: the profile was empty at the start and
  // still lacks the key.
  EXPECT_FALSE(app.contains(QStringLiteral("TOOLOPTION"), QStringLiteral("FONT_NAME")));

  kv::testing::onNextModal(QStringLiteral("IDD_XFONTDIALOG"), [&families](QDialog* dialog) {
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("1136"));
    ASSERT_NE(list, nullptr);
    list->setCurrentItem(list->findItems(families[1], Qt::MatchExactly).front());
    dialog->accept();
  });
  frame->OnCommand(32921);
  EXPECT_EQ(tools.options.GetFontName(), families[1]);
  EXPECT_EQ(app.readString(QStringLiteral("TOOLOPTION"), QStringLiteral("FONT_NAME")), families[1]);
  // A new face stores the whole set of options, not just the name. This colour was never touched
  // and is in the profile all the same.
  EXPECT_TRUE(app.contains(QStringLiteral("TOOLOPTION"), QStringLiteral("COLOR_MONITOR_TEXT")));

  // Cancel keeps the face.
  kv::testing::onNextModal(QStringLiteral("IDD_XFONTDIALOG"), [](QDialog* dialog) { dialog->reject(); });
  frame->OnCommand(32921);
  EXPECT_EQ(tools.options.GetFontName(), families[1]);
}

// ---- Settings library commands ----

// A view that counts its paints.
class PaintCounter : public QWidget {
 public:
  PaintCounter() { resize(40, 20); }
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// A ladder view whose editor window is the counter, so a repaint of the ladder can be read off as
// a number.
class CountingLadderView : public kv::ProjectLadderView {
 public:
  QWidget* GetEditorWindow() override { return &editor; }
  void StartDebugDisplay(int) override {}
  void EndDebugDisplay() override {}
  PaintCounter editor;
};

// One program document of project 5 with a ladder view and an
// instruction-list view.
class PaintingViewsRegistry : public kv::DocumentRegistry {
 public:
  std::vector<kv::ProjectDocument> ProjectDocuments() override {
    return {{&document, 1, 5, QStringLiteral("Program( a )")}};
  }
  // The ladder view and the instruction list are reached through different calls, each answering
  // for project 5 only. A repaint of every view has to use both.
  std::vector<QObject*> MnemonicEditors(int id) override {
    return id == 5 ? std::vector<QObject*>{&mnemonic} : std::vector<QObject*>{};
  }
  std::vector<kv::ProjectLadderView*> LadderViews(int id) override {
    return id == 5 ? std::vector<kv::ProjectLadderView*>{&ladder} : std::vector<kv::ProjectLadderView*>{};
  }
  std::vector<QObject*> ParameterTabViews(int) override { return {}; }
  kv::ProjectVariableView* FindVariableView(int) override { return nullptr; }
  QObject* FindProgramDocument(int) override { return nullptr; }
  QObject* FindProjectDocument(int) override { return nullptr; }
  int CloseDocumentFrame(QObject*) override { return 1; }

  QObject document;
  // The views are members and have no parent, so they are destroyed with the registry. That
  // happens when the test puts the former registry back.
  CountingLadderView ladder;
  PaintCounter mnemonic;
};

// The settings library's stand-in: it answers with the result set here and
// records its calls in the environment.
class UserDialogStandIn {
 public:
  UserDialogStandIn() { answer(0); }
  ~UserDialogStandIn() {
    // Later tests run in the same process and would otherwise still find the variables set.
    for (const char* name : {kResult, kCalls, kOptions}) qunsetenv(name);
  }
  // Setting an answer also forgets the recorded calls, so calls() counts from the latest answer()
  // on. A test can use one object for several passes.
  void answer(int result) {
    qputenv(kResult, QByteArray::number(result));
    qunsetenv(kCalls);
    qunsetenv(kOptions);
  }
  // A variable that is not set reads as 0, which is the right count before the first call.
  int calls() const { return qEnvironmentVariableIntValue(kCalls); }
  QString options() const { return qEnvironmentVariable(kOptions); }
  // The environment holds only text, so an address is compared in its "%p" form; the library has
  // to write it in the same way.
  static QString Address(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return QLatin1String(text);
  }

 private:
  static constexpr const char* kResult = "KV_USERDIALOG_STANDIN_RESULT";
  static constexpr const char* kCalls = "KV_USERDIALOG_STANDIN_CALLS";
  static constexpr const char* kOptions = "KV_USERDIALOG_STANDIN_OPTIONS";
};

// On Linux /proc/self/maps lists the files mapped into the process, loaded libraries among them.
// If it cannot be opened the answer is false, the same as for a library that is not loaded.
bool ModuleMapped(const char* fileName) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName);
}

TEST_F(MainFrame, ColorSettingsSaveOnOneAndRepaintEveryView) {
  UserDialogStandIn standIn;
  auto frame = Make();
  frame->SetUserDialogLibrary(QStringLiteral("kvuserdialogstandin.dll"));
  auto registry = std::make_unique<PaintingViewsRegistry>();
  PaintingViewsRegistry* views = registry.get();
  auto frames = kv::setDocumentRegistry(std::move(registry));
  // A widget that is not on the screen gets no paint events, so both have to be exposed before
  // repaints can be counted.
  for (PaintCounter* view : {&views->ladder.editor, &views->mnemonic}) {
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  }
  const kv::Profile app = kv::Profile::application();
  const QString section = QStringLiteral("TOOLOPTION");

  for (int result : {0, 1}) {
    SCOPED_TRACE(result);
    // Removed in each pass, so a key found afterwards was written in this pass.
    QFile::remove(app.filePath());
    // Lets paints that are still waiting run before the counters go back to zero; otherwise a late
    // first paint could pass for the repaint under test.
    QCoreApplication::processEvents();
    views->ladder.editor.paints = views->mnemonic.paints = 0;
    standIn.answer(result);
    frame->OnCommand(32923);
    EXPECT_EQ(standIn.calls(), 1);
    // The library is given the address of the very options object the frame uses, not of a copy.
    EXPECT_EQ(standIn.options(), UserDialogStandIn::Address(frame->GetToolOption()));
    EXPECT_EQ(app.contains(section, QStringLiteral("FONT_NAME")), result == 1);
    EXPECT_EQ(app.contains(section, QStringLiteral("COLOR_MONITOR_TEXT")), result == 1);
    // The repaint comes with either result, also when nothing was stored. Paint events are queued,
    // so QTRY_VERIFY keeps the event loop running until they arrive.
    QTRY_VERIFY(views->ladder.editor.paints > 0);
    QTRY_VERIFY(views->mnemonic.paints > 0);
  }
  kv::setDocumentRegistry(std::move(frames));
}

TEST_F(MainFrame, SettingsCommandsReportALibraryThatFails) {
  auto frame = Make();
  struct Case {
    int command;
    const char* library;
    const char* shown;
  };
  // The first three name a library that cannot be loaded and share one text. The last three name
  // one that loads but does not serve the command; their text depends on the command, and 32923
  // and 32850 have the same one.
  const Case cases[] = {
      {32923, "VRKNoSuchLibrary.dll", "VRKUserDialog.dll Initialize Error"},
      {33065, "VRKNoSuchLibrary.dll", "VRKUserDialog.dll Initialize Error"},
      {32850, "VRKNoSuchLibrary.dll", "VRKUserDialog.dll Initialize Error"},
      {32923, "kvtestplugin.dll", "Change PLC Type DLL Library Load Error"},
      {33065, "kvtestplugin.dll", "Exam Option Setup DLL Library Load Error"},
      {32850, "kvtestplugin.dll", "Change PLC Type DLL Library Load Error"},
  };
  const kv::Profile app = kv::Profile::application();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SCOPED_TRACE(c.library);
    kv::testing::ScopedMessageBoxes boxes;
    // The name takes effect with the next command, so one frame can go through all the cases.
    frame->SetUserDialogLibrary(QLatin1String(c.library));
    frame->OnCommand(c.command);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QLatin1String(c.shown));
    EXPECT_FALSE(ModuleMapped("kvtestplugin"));  // freed after the error
    EXPECT_FALSE(app.contains(QStringLiteral("TOOLOPTION"), QStringLiteral("FONT_NAME")));
  }
  // An empty name brings the default library back.
  frame->SetUserDialogLibrary(QString());
  EXPECT_EQ(frame->GetUserDialogLibrary(), QStringLiteral("VRKUserDialog.dll"));
}

TEST_F(MainFrame, ExamOptionsAndExternalProgramsRunTheirEntryPoints) {
  UserDialogStandIn standIn;
  auto frame = Make();
  frame->SetUserDialogLibrary(QStringLiteral("kvuserdialogstandin"));

  standIn.answer(1);
  frame->OnCommand(33065);
  EXPECT_EQ(standIn.calls(), 1);

  // The stored paths are read again although the dialog returned 0.
  const kv::Profile ini = kv::Profile::iniFile(QStringLiteral("DARUZIDU.INI"));
  const QString path = QStringLiteral("/tmp/a b;c/run.sh");
  ini.writeString(QStringLiteral("EXE_FILES"), QStringLiteral("PROGRAM_2"), path);
  // The frame took its paths over before this value was written, so the tool tip still differs.
  // PROGRAM_2 belongs to command 32852 as PROGRAM_1 belongs to 32851: the number is the distance
  // from 32850.
  EXPECT_NE(frame->GetCommandAction(32852)->toolTip(), path);
  standIn.answer(0);
  frame->OnCommand(32850);
  EXPECT_EQ(standIn.calls(), 1);
  EXPECT_EQ(frame->GetCommandAction(32852)->toolTip(), path);
  // This file is not among the two that ClearProfiles() removes, so the test has to delete it
  // itself.
  QFile::remove(ini.filePath());
}

TEST_F(MainFrame, RealSettingsLibraryStoresAProgramTheButtonStartsWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("a b;c/run.sh"));
  // The blank and the semicolon in the folder name would show up any place that cuts the path into
  // pieces.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a b;c")));
  QFile program(path);
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  const kv::Profile ini = kv::Profile::iniFile(QStringLiteral("DARUZIDU.INI"));
  // Drops paths left from before, so the value read back below can only be the one typed into the
  // dialog.
  QFile::remove(ini.filePath());

  auto frame = Make();
  QStringList started;
  // Notes the path instead of starting a process, and reports success.
  frame->GetExternalPrograms().SetLauncher([&started](const QString& p) {
    started << p;
    return true;
  });
  kv::testing::onNextModal(QStringLiteral("17011"), [&path](QDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("17063"));
    ASSERT_NE(edit, nullptr);
    edit->setText(path);  // typed by hand: the dialog returns 0
    dialog->accept();
  });
  frame->OnCommand(32850);
  EXPECT_EQ(ini.readString(QStringLiteral("EXE_FILES"), QStringLiteral("PROGRAM_1")), path);
  EXPECT_EQ(frame->GetCommandAction(32851)->toolTip(), path);
  frame->OnCommand(32851);
  // The launcher must be called once, with the path as one unbroken string.
  EXPECT_EQ(started, QStringList{path});
  QFile::remove(ini.filePath());
}

TEST_F(MainFrame, SettingsCommandsNeedAnActiveProject) {
  auto frame = Make();
  frame->UpdateCommandStates();
  EXPECT_FALSE(frame->GetCommandAction(32923)->isEnabled());
  EXPECT_FALSE(frame->GetCommandAction(33065)->isEnabled());
  // The setup of the external programs belongs to no project, so it is enabled from the start.
  EXPECT_TRUE(frame->GetCommandAction(32850)->isEnabled());
  ASSERT_NE(AddProject(*frame), nullptr);
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->GetCommandAction(32923)->isEnabled());
  EXPECT_TRUE(frame->GetCommandAction(33065)->isEnabled());
  // Each has a menu entry; 32850 is also the first button of "Execution".
  for (int id : {32923, 33065, 32850}) {
    QAction* action = frame->GetCommandAction(id);
    const auto menus = frame->menuBar()->findChildren<QMenu*>();
    // findChildren() also goes down into submenus, so it does not matter how deep the entry sits.
    EXPECT_TRUE(std::any_of(menus.begin(), menus.end(), [action](QMenu* m) { return m->actions().contains(action); }))
        << id;
  }
  // value(0) gives null for an empty bar where an index would be out of range, so the check fails
  // cleanly.
  EXPECT_EQ(frame->GetToolBar(167)->actions().value(0), frame->GetCommandAction(32850));
}

// ---- Help and about ----

TEST_F(MainFrame, MissingHelpFileNamesItsPath) {
  auto frame = Make();
  QStringList opened;
  frame->SetHelpOpener([&opened](const QString& path) {
    opened << path;
    return true;
  });
  // A condition of the test: with a help file in place the command would have nothing to complain
  // about.
  ASSERT_FALSE(QFileInfo::exists(CMainFrame::HelpFilePath()));
  EXPECT_TRUE(CMainFrame::HelpFilePath().endsWith(QStringLiteral("/Help/Help.chm")));
  kv::testing::ScopedMessageBoxes boxes;
  frame->OnCommand(33092);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(CMainFrame::HelpFilePath()));
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::Ok);
  // The check for the file comes before the opener, so a missing file is never handed on.
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainFrame, AboutDialogIs200PixelsHigh) {
  auto frame = Make();
  kv::testing::onNextModal(QStringLiteral("100"), [](QDialog* dialog) {
    EXPECT_EQ(dialog->height(), 200);
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Kelvarion")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kelvarion V" KV_VERSION)));
    dialog->accept();
  });
  frame->OnCommand(57664);
}

// ---- Closing ----

TEST_F(MainFrame, ClosingAsksToSaveAndCancelKeepsTheWindow) {
  auto frame = Make();
  CVRKDocEntity* project = AddProject(*frame);
  ASSERT_NE(project, nullptr);
  project->SetModified(1);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  {
    kv::testing::ScopedMessageBoxes boxes;
    // Cancel at the save question makes the frame refuse the close, so close() returns false and
    // both the window and the project stay.
    boxes.answer(kv::Answer::Cancel);
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("line1")));
  }
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->GetProjectCount(), 1);
  {
    kv::testing::ScopedMessageBoxes boxes;
    // No lets the frame close without saving, and the project is gone afterwards even though it
    // was modified.
    boxes.answer(kv::Answer::No);
    EXPECT_TRUE(frame->close());
  }
  EXPECT_EQ(frame->GetProjectCount(), 0);
}

TEST_F(MainFrame, AnInstalledSaveQuestionDecidesTheClose) {
  auto frame = Make();
  int asked = 0;
  // The installed handler takes the place of the frame's own question: 0 keeps the window open and
  // 1 lets it close. The count is raised before it is compared, so the first close gets 0 and the
  // second gets 1.
  frame->SetSaveAllModifiedHandler([&asked] { return ++asked == 2 ? 1 : 0; });
  frame->show();
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(asked, 2);
}

}  // namespace
