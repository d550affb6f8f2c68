// The menus and toolbars of the assembled program: every key reaches a
// command that a menu also offers (with the key beside it), the drawing
// tools are armed from the "Ladder" bar and from the Tool menu and show
// their check marks, a click or a drag with an armed tool draws, the bars
// can be shown and hidden, the tabs switch by key, and the project
// commands are enabled while a project is open.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <set>
#include <string>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/MainFrm.h"
#include "main/shell/Resource.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/program_document.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

// Every action the menus hold, submenus included.
void CollectMenuActions(QMenu* menu, std::set<QAction*>& out) {
  for (QAction* action : menu->actions()) {
    if (action->menu() != nullptr) {
      CollectMenuActions(action->menu(), out);
    } else if (!action->isSeparator()) {
      out.insert(action);
    }
  }
}

std::set<QAction*> MenuActions(CMainFrame& frame) {
  std::set<QAction*> out;
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->menu() != nullptr) CollectMenuActions(top->menu(), out);
  }
  return out;
}

QStringList MenuTitles(CMainFrame& frame) {
  QStringList titles;
  for (QAction* top : frame.menuBar()->actions()) titles << top->text();
  return titles;
}

// Clicks the entry of the command in the menu as a user does: the menu
// opens, the entry is clicked.
bool ClickMenuEntry(QMenu* menu, QAction* action) {
  if (menu == nullptr || action == nullptr || !menu->actions().contains(action)) return false;
  menu->popup(QPoint(10, 10));
  if (!WaitFor([&] { return menu->isVisible(); })) return false;
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
  return WaitFor([&] { return !menu->isVisible(); });
}

QMenu* TopMenu(CMainFrame& frame, const QString& title) {
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->text() == title) return top->menu();
  }
  return nullptr;
}

class ProgramMenus : public ::testing::Test {
 protected:
  ProgramDriver program;
};

TEST_F(ProgramMenus, TheMenuBarFollowsDesktopHabits) {
  EXPECT_EQ(MenuTitles(program.Frame()),
            (QStringList{"Project(&F)", "Edit(&E)", "View(&V)", "Tool(&T)", "Online(&O)", "Debug(&D)", "Window(&W)",
                         "Help(&H)"}));
  const std::set<QAction*> inMenus = MenuActions(program.Frame());
  // The entries a user looks for, by command.
  const int expected[] = {32904, 32905, 32906, 32800, 32907, 57607, 57609, 57665,          // Project
                          57643, 57635, 57634, 57637, 32977, 57642, 57636, 57641, 32902,   // Edit
                          32824, 32826, 32900, 32894,                                     //
                          32974, 32814, 32817, 32819, 32821, 32943, 32941, 32835, 32841,   // View
                          32980, 32984, 32928, 32939, 32938,                              //
                          32804, 32808, 32811, 32879, 32985, 32986, 32919, 32987, 32988,   // Tool
                          33049, 33050, 32822, 32830, 32802, 32806, 32815, 33051, 33061,  //
                          32946, 32887, 32947, 32948, 32952, 32844,                       // Online
                          32866, 33046, 32888, 32976, 32978, 33047, 32889, 32895,         // Debug
                          32850, 33092, 57664};
  for (int id : expected) {
    QAction* action = program.Action(id);
    ASSERT_NE(action, nullptr) << id;
    EXPECT_TRUE(inMenus.count(action) == 1) << id;
    EXPECT_FALSE(action->text().isEmpty()) << id;
  }
  // Window: the MDI area's arrangements.
  QMenu* window = TopMenu(program.Frame(), QStringLiteral("Window(&W)"));
  ASSERT_NE(window, nullptr);
  QStringList texts;
  for (QAction* action : window->actions()) texts << action->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Cascade(&C)")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Tile(&T)")));
}

// Outside a program window and inside one: every key bound to a command
// reaches one a menu offers, and the menu shows that key beside it.
TEST_F(ProgramMenus, EveryKeyHasAMenuEntryShowingIt) {
  auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    const std::set<QAction*> inMenus = MenuActions(program.Frame());
    for (QAction* action : program.Frame().findChildren<QAction*>()) {
      if (action->shortcuts().isEmpty() || action->associatedObjects().isEmpty()) continue;
      // The MDI child's own system menu (its Ctrl+F4 has "Close Window").
      bool childOwn = false;
      for (QObject* o = action->parent(); o != nullptr && !childOwn; o = o->parent())
        childOwn = qobject_cast<QMdiSubWindow*>(o) != nullptr;
      if (childOwn) continue;
      EXPECT_TRUE(inMenus.count(action) == 1)
          << action->objectName().toStdString() << " " << action->shortcut().toString().toStdString();
    }
  };
  check("no project");
  EXPECT_EQ(program.Action(32808)->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_TRUE(program.Action(33051)->shortcut().isEmpty());
  ASSERT_TRUE(program.NewProject());
  check("program window");
  // Inside a program window the keys insert at the cursor.
  EXPECT_EQ(program.Action(33051)->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(program.Action(33055)->shortcut(), QKeySequence(Qt::Key_F9));
  EXPECT_EQ(program.Action(33047)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
  EXPECT_TRUE(program.Action(32808)->shortcut().isEmpty());
  // The editing keys show their usual form first.
  EXPECT_EQ(program.Action(57643)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(program.Action(57635)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
  EXPECT_EQ(program.Action(57637)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
}

TEST_F(ProgramMenus, TheToolbarsCarryTheirCommandsAndCanBeHidden) {
  const struct {
    int bar;
    int toggle;
    std::vector<int> commands;
  } bars[] = {
      {154, 32928, {32804, 32808, 32811, 32879, 32985, 32986, 32919, 32987, 32988, 33049, 33050, 32822, 32830, 32802,
                    32806, 32815}},
      {173, 32926, {32946, 32887, 32947, 32948, 32952, 32844}},
      {236, 32925, {57643, 57635, 57634, 57637, 32824, 32826, 57636, 32894}},
      {235, 33038, {32974, 32814, 32817, 32819, 32821, 32943, 32941}},
      {175, 32927, {32866, 33046, 32888, 32976, 32978, 33047}},
  };
  for (const auto& b : bars) {
    SCOPED_TRACE(b.bar);
    QToolBar* bar = program.ToolBar(b.bar);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    for (int id : b.commands) {
      QAction* action = program.Action(id);
      ASSERT_NE(action, nullptr) << id;
      EXPECT_TRUE(bar->actions().contains(action)) << id;
      EXPECT_FALSE(action->icon().isNull()) << id;
    }
    // The View menu's entry hides the bar and shows it again.
    QAction* toggle = program.Action(b.toggle);
    toggle->trigger();
    EXPECT_FALSE(bar->isVisible());
    program.UpdateCommandStates();
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(bar->isVisible());
  }
}

// A tool armed from the "Ladder" bar or the Tool menu: its entry is
// checked (and Arrows not), a click on the ladder places its cell; the
// line and erase tools draw and erase by their drags.
TEST_F(ProgramMenus, ToolsArmFromTheBarAndTheMenuAndDraw) {
  ASSERT_TRUE(program.NewProject());
  DialogDriver dialogs;
  CVRKLadderEditor* editor = program.LadderEditor();

  // The bar: the open contact, then a click on the END line's first cell.
  ASSERT_TRUE(program.ClickToolButton(154, 32808));
  EXPECT_EQ(editor->GetLadderDrawMode(), 0x50);
  program.UpdateCommandStates();
  EXPECT_TRUE(program.Action(32808)->isChecked());
  EXPECT_FALSE(program.Action(32804)->isChecked());
  dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QStringLiteral("X0")));
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  ASSERT_TRUE(dialogs.WaitUntilAnswered());
  EXPECT_EQ(program.InstructionList(), (QStringList{"LOAD X00000", "END"}));
  EXPECT_EQ(dialogs.Seen(), QStringList{QStringLiteral("Device Input  (-||-)")});

  // The Tool menu: the coil, clicked into the rung.
  ASSERT_TRUE(ClickMenuEntry(TopMenu(program.Frame(), QStringLiteral("Tool(&T)")), program.Action(32919)));
  EXPECT_EQ(editor->GetLadderDrawMode(), 0x70);
  program.UpdateCommandStates();
  EXPECT_TRUE(program.Action(32919)->isChecked());
  EXPECT_FALSE(program.Action(32808)->isChecked());
  dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QStringLiteral("Y0")));
  ASSERT_TRUE(program.ClickLadderCell(0, 3));
  ASSERT_TRUE(dialogs.WaitUntilAnswered());
  EXPECT_EQ(program.InstructionList(), (QStringList{"LOAD X00000", "OUT Y00000", "END"}));

  // Arrows disarms; a click then only moves the cursor.
  ASSERT_TRUE(program.ClickToolButton(154, 32804));
  EXPECT_EQ(editor->GetLadderDrawMode(), 0);
  program.UpdateCommandStates();
  EXPECT_TRUE(program.Action(32804)->isChecked());
  EXPECT_FALSE(program.Action(32919)->isChecked());

  // Ctrl+Z takes the coil back, then the contact with its line.
  ASSERT_TRUE(program.FocusLadder());
  program.Key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(program.InstructionList(), (QStringList{"LOAD X00000", "END"}));
  program.Key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(program.InstructionList(), QStringList{QStringLiteral("END")});
  EXPECT_EQ(editor->GetEndLineNo(), 0);
  EXPECT_TRUE(dialogs.Seen().size() == 2);
}

TEST_F(ProgramMenus, TheEraseToolErasesByItsDrag) {
  ASSERT_TRUE(program.NewProject());
  DialogDriver dialogs;
  dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QStringLiteral("X0")));
  program.Key(Qt::Key_F3);
  ASSERT_TRUE(dialogs.WaitUntilAnswered());
  dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QStringLiteral("Y0")));
  program.Key(Qt::Key_F9);
  ASSERT_TRUE(dialogs.WaitUntilAnswered());
  ASSERT_EQ(program.InstructionList(), (QStringList{"LOAD X00000", "OUT Y00000", "END"}));
  ASSERT_TRUE(program.ClickToolButton(154, 32815));
  EXPECT_EQ(program.LadderEditor()->GetLadderDrawMode(), 0x10);
  program.UpdateCommandStates();
  EXPECT_TRUE(program.Action(32815)->isChecked());
  ASSERT_TRUE(program.DragLadder(0, 0, 0, 0));
  EXPECT_TRUE(WaitFor([&] { return !program.InstructionList().contains(QStringLiteral("LOAD X00000")); }))
      << program.InstructionList().join(QLatin1Char('/')).toStdString();
}

// Alt+F1 switches between the tabs from either one, with no click first;
// the editor of the tab shown has the keyboard.
TEST_F(ProgramMenus, AltF1SwitchesTabsFromEitherTab) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_EQ(program.CurrentTab(), 0);
  program.Key(Qt::ALT | Qt::Key_F1);
  ASSERT_TRUE(WaitFor([&] { return program.CurrentTab() == 1; }));
  EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }));
  program.Key(Qt::ALT | Qt::Key_F1);
  ASSERT_TRUE(WaitFor([&] { return program.CurrentTab() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }));
  // A click on the "Mnemonic" tab, then the key at once.
  QTabWidget* tabs = program.TabView()->Tabs();
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
  ASSERT_TRUE(WaitFor([&] { return program.CurrentTab() == 1; }));
  program.Key(Qt::ALT | Qt::Key_F1);
  EXPECT_TRUE(WaitFor([&] { return program.CurrentTab() == 0; }));
}

// The Project menu's commands that act on a project follow the open one:
// disabled before any project is open, enabled while one is and disabled
// again once Project > Close closed it; for a file name in Latin letters
// and one in Korean letters.
TEST_F(ProgramMenus, ProjectCommandsAreEnabledOnlyWhileAProjectIsOpen) {
  const struct {
    int id;
    const char* what;
  } commands[] = {{CVRKProjectCommands::kSaveProject, "Save"},
                  {CVRKProjectCommands::kSaveProjectAs, "Save As"},
                  {CVRKProjectCommands::kCloseProject, "Close"},
                  {CVRKProjectCommands::kCloseAllProjects, "Close all"},
                  {CVRKProjectCommands::kChangePlcType, "Change PLC Type"},
                  {resource::ID_FILE_PRINT_SETUP, "Printer Setup"}};
  // The commands enabled, as the frame's timer leaves them, by name.
  const auto enabled = [&] {
    program.UpdateCommandStates();
    QStringList names;
    for (const auto& command : commands) {
      if (program.Action(command.id) != nullptr && program.Action(command.id)->isEnabled())
        names << QLatin1String(command.what);
    }
    return names.join(QStringLiteral(", ")).toStdString();
  };
  QStringList names;
  for (const auto& command : commands) names << QLatin1String(command.what);
  const std::string all = names.join(QStringLiteral(", ")).toStdString();
  const auto close = [&] {
    return kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject) &&
           WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; });
  };

  EXPECT_EQ(enabled(), "") << "before any project";
  QTemporaryDir dir;
  for (const QString& name : {QStringLiteral("plant.kvp"), QStringLiteral("설비 라인.kvp")}) {
    SCOPED_TRACE(name.toStdString());
    const QString path = dir.filePath(name);
    ASSERT_TRUE(program.NewProject());
    EXPECT_EQ(enabled(), all) << "a new project";
    {
      DialogDriver dialogs(5000);
      dialogs.Queue(kv::testing::ChooseFile(path));
      program.Key(Qt::CTRL | Qt::Key_S);
      ASSERT_TRUE(dialogs.WaitUntilAnswered());
    }
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_TRUE(close());
    EXPECT_EQ(enabled(), "") << "after the new project closed";

    ASSERT_TRUE(kv::testing::OpenByKey(program, path));
    EXPECT_EQ(kv::testing::ActiveProject(program.Frame())->GetProjectName(), name);
    EXPECT_EQ(enabled(), all) << "after open";
    ASSERT_TRUE(close());
    EXPECT_EQ(enabled(), "") << "after close";
    EXPECT_TRUE(program.Frame().GetProjectTree().ProjectIds().empty());
  }
}

}  // namespace
