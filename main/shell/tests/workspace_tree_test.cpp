// The workspace tree: project nodes and their texts, new-project names,
// the active project in bold, opening a project's windows from the tree,
// the right button and the context menu's commands.

#include <gtest/gtest.h>

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>
#include <vector>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/VRKProjectCommands.h"
#include "main/project/VRKProjectSteps.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/project_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/testing/recording_documents.h"
#include "main/testing/recording_project_services.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

namespace {

// The main window as the tree sees it: it records UM_ACTIVATE_PROJECT.
class TreeMessageWindow : public QObject {
 public:
  // The object is the registered main window for exactly its own lifetime, so a test creates it as
  // a local before it triggers anything in the tree.
  TreeMessageWindow() { kv::setMainWindow(this); }
  ~TreeMessageWindow() override { kv::setMainWindow(nullptr); }
  bool event(QEvent* e) override {
    // Ordinary Qt events keep their default handling. The type check is also what makes the
    // static_cast below valid.
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    // Only the tree's own message counts here.
    if (m->message() == kv::UM_ACTIVATE_PROJECT) received.push_back({m->message(), m->wParam(), m->lParam()});
    // A window message is accepted whether or not it was recorded.
    m->accept();
    return true;
  }
  // The fields are copied out because the event object does not outlive its delivery.
  struct Message {
    int message;
    quintptr wParam;
    qintptr lParam;
  };
  std::vector<Message> received;
};

// The library records the frame's active id whenever it is asked to save.
class ActiveIdLibrary : public kv::testing::RecordingFileLibrary {
 public:
  int ProjectSave(CVRKProjectInfo* info, int write) override {
    // The id is noted before the save is passed on. It has to be caught during the call, since the
    // steps put the earlier id back afterwards and a check made later would not see the switch.
    activeDuring.push_back(steps->GetActiveProjectID());
    return RecordingFileLibrary::ProjectSave(info, write);
  }
  int ProjectSaveAs(CVRKProjectInfo* info, int write) override {
    activeDuring.push_back(steps->GetActiveProjectID());
    return RecordingFileLibrary::ProjectSaveAs(info, write);
  }
  // Null until the fixture's constructor sets it. Both save overrides read through it, so it must
  // be set before a save can run.
  CVRKProjectSteps* steps = nullptr;
  std::vector<int> activeDuring;
};

// The explorer as the open projects' tree, with the steps and commands its
// menu runs.
class WorkspaceTree : public ::testing::Test {
 protected:
  // The library is built before the steps, which take its address, so the pointer back to the
  // steps can only be filled in here, once all members exist.
  WorkspaceTree() {
    library.steps = &steps;
    explorer.SetProjectCommands(&steps, &commands);
    explorer.SetMenuRunner([this](QMenu& menu, const QPoint&) {
      ++menusShown;
      // Cleared on each showing, so the map describes the latest menu alone.
      enabled.clear();
      for (QAction* action : menu.actions()) {
        // The action's object name holds its command number as text, which becomes the key:
        // "32955" is stored under 32955. Separators carry no command and are left out.
        if (!action->isSeparator()) enabled[action->objectName().toInt()] = action->isEnabled();
      }
      // The runner's return value stands for the entry the user picked, and 0 is used by the tests
      // that only look at the entries.
      return menuAnswer;
    });
  }

  // A never-modified project named `name` of type "VS-A", in the list and
  // the tree.
  CVRKDocEntity* Open(const QString& name) {
    CVRKDocEntity* project = projects.AddNewProject(kv::testing::HandMadeProjectInfo(name));
    if (project == nullptr) return nullptr;
    // The type name is set before the project goes to the tree, because the node's text is built
    // from it: "line1 (VS-A)".
    project->GetProjectInfo()->property->typeName = QStringLiteral("VS-A");
    project->SetModified(0);
    explorer.AddProject(project);
    return project;
  }
  // A project not in the list (its name empty unless given) marked new.
  std::unique_ptr<CVRKDocEntity> Loose(int id, const QString& name = QString()) {
    // The caller owns the result, while the tree's data refers to it. Its nodes therefore have to
    // leave the tree before the pointer goes out of scope. The id is the test's own choice, so the
    // expected ids can be written as plain numbers.
    auto project = std::make_unique<CVRKDocEntity>(nullptr, id);
    project->BuildProject(kv::testing::HandMadeProjectInfo(name));
    // The name is written after BuildProject, so an empty one is really empty when the tree
    // decides whether to give it a number.
    project->SetProjectName(name);
    project->SetModified(1);
    return project;
  }
  QTreeWidgetItem* Child(int projectId, int kind) {
    QTreeWidgetItem* node = explorer.ProjectNode(projectId);
    // Kinds count from 1 and child indexes from 0, so kind 3 is child 2, the "Variable/Comment"
    // node. An unknown project gives null.
    return node != nullptr ? node->child(kind - 1) : nullptr;
  }
  std::vector<int> BoldIds() {
    std::vector<int> ids;
    QTreeWidget* tree = explorer.GetTreeCtrl();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      // The index of a root node is used in ProjectIds() as well, which relies on that list having
      // one entry per root in tree order.
      if (tree->topLevelItem(i)->font(0).bold()) ids.push_back(explorer.ProjectIds()[static_cast<size_t>(i)]);
    }
    return ids;
  }
  // Selects the node and runs the menu's answer `command` through the menu.
  void RunMenu(QTreeWidgetItem* node, int command) {
    explorer.GetTreeCtrl()->setCurrentItem(node);
    // The answer must be in place before the menu is shown, because the runner returns it from
    // inside ShowContextMenu. The runner ignores the position.
    menuAnswer = command;
    explorer.ShowContextMenu(QPoint());
  }

  project_test::SharedToolOption tools;
  kv::testing::ScopedDocuments documents;
  kv::testing::ScopedMessageBoxes boxes;
  // Members are built in the order written and destroyed in reverse. The explorer, library,
  // connection and shell come before the objects that take their addresses, so they also outlive
  // them. Keep this order when adding a member.
  CVRKProjectExplorer explorer;
  ActiveIdLibrary library;
  kv::testing::ScriptedIdRandom random;
  kv::testing::RecordingConnection connection;
  kv::testing::RecordingShell shell;
  CVRKDocManager projects{&explorer, &library, &random};
  CVRKProjectSteps steps{&projects, &explorer, &library, &connection, &shell};
  CVRKProjectCommands commands{&steps, &library};
  int menuAnswer = 0;
  int menusShown = 0;
  std::map<int, bool> enabled;
};

// ---- Bar and nodes ----

TEST_F(WorkspaceTree, OneProjectTabHoldingTheTreeControl) {
  QTabWidget* tabs = explorer.GetTabWindow();
  EXPECT_EQ(explorer.windowTitle(), QStringLiteral("Workspace"));
  // The window numbers are kept as object names, so the controls are identified by text such as
  // "39321".
  EXPECT_EQ(tabs->objectName(), QStringLiteral("39321"));
  ASSERT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Project"));
  EXPECT_EQ(tabs->widget(0), explorer.GetTreeCtrl());
  EXPECT_EQ(explorer.GetTreeCtrl()->objectName(), QStringLiteral("2"));
}

TEST_F(WorkspaceTree, NodeTextsFollowNameModelAndModifiedState) {
  CVRKDocEntity* project = Open(QStringLiteral("line1"));
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  QTreeWidgetItem* node = explorer.ProjectNode(id);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text(0), QStringLiteral("line1 (VS-A)"));
  // The node has to be open from the start, since the mouse tests click on its children without
  // expanding it.
  EXPECT_TRUE(node->isExpanded());
  EXPECT_FALSE(node->font(0).bold());

  // The children: texts, order, and the parent's data.
  const char* texts[] = {"Program", "Parameter", "Variable/Comment", "Monitoring"};
  ASSERT_EQ(node->childCount(), 4);
  // One data object serves the whole project: the loop below expects each child to carry the same
  // pointer, not a copy.
  CVRKTreeData* data = explorer.FindTreeData(id);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetProject(), project);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(node->child(i)->text(0), QLatin1String(texts[i]));
    // The kind is found from the node's text, and the texts stand in kind order here, so "Program"
    // at index 0 must give 1 and "Monitoring" at index 3 must give 4. The project's own text is no
    // kind and gives 0.
    EXPECT_EQ(CVRKProjectExplorer::NodeKind(node->child(i)->text(0)), i + 1);
    // The item stores the pointer as an integer, which has to be cast back before the two can be
    // compared.
    EXPECT_EQ(reinterpret_cast<CVRKTreeData*>(node->child(i)->data(0, Qt::UserRole).value<quintptr>()), data);
  }
  EXPECT_EQ(CVRKProjectExplorer::NodeKind(node->text(0)), 0);

  // Modified: "*" once the nodes are refreshed; a rename writes it without.
  project->GetProgramContainer()->SetModified(1);
  EXPECT_EQ(node->text(0), QStringLiteral("line1 (VS-A)"));
  explorer.RefreshProjectNodes();
  EXPECT_EQ(node->text(0), QStringLiteral("line1 (VS-A)*"));

  // Save As gives a new name (and id): RenameProject shows it.
  project->SetProjectName(QStringLiteral("line2"));
  // The id is unchanged here, so the node is found by it. The container is still modified, yet the
  // renamed text comes without "*".
  EXPECT_EQ(explorer.RenameProjectNode(id), 1);
  EXPECT_EQ(node->text(0), QStringLiteral("line2 (VS-A)"));
  // An id with no node gives 0 and leaves the existing text alone.
  EXPECT_EQ(explorer.RenameProjectNode(id + 1), 0);
  EXPECT_EQ(node->text(0), QStringLiteral("line2 (VS-A)"));

  // The tree data without a project.
  const CVRKTreeData empty;
  EXPECT_EQ(empty.GetProjectID(), 0);
  EXPECT_EQ(empty.IsLadderLanguage(), 1);
}

TEST_F(WorkspaceTree, UnnamedNewProjectsAreNumberedFromAnEmptyTree) {
  // The vector keeps the projects alive for the whole test, as the tree does not own them.
  std::vector<std::unique_ptr<CVRKDocEntity>> loose;
  for (int id = 1; id <= 3; ++id) {
    loose.push_back(Loose(id));
    EXPECT_EQ(explorer.AddProject(loose.back().get()), 1);
  }
  // The first unnamed project gets the bare name and later ones their running number, starting
  // with 2 for the second.
  EXPECT_EQ(loose[0]->GetProjectName(), QStringLiteral("New Project"));
  EXPECT_EQ(loose[1]->GetProjectName(), QStringLiteral("New Project2"));
  EXPECT_EQ(loose[2]->GetProjectName(), QStringLiteral("New Project3"));

  // A named project keeps its name and takes no number.
  auto named = Loose(4, QStringLiteral("press"));
  explorer.AddProject(named.get());
  EXPECT_EQ(named->GetProjectName(), QStringLiteral("press"));
  auto next = Loose(5);
  explorer.AddProject(next.get());
  // This is the fifth project in the tree but the fourth unnamed one, so the number is 4: the
  // count follows the names given, not the nodes.
  EXPECT_EQ(next->GetProjectName(), QStringLiteral("New Project4"));

  // ReplaceAll starts again: counter and active id.
  explorer.SelectProject(2);
  EXPECT_EQ(explorer.GetActiveProjectId(), 2);
  auto fresh = Loose(6);
  EXPECT_EQ(explorer.ReplaceAll(fresh.get()), 1);
  EXPECT_EQ(explorer.ProjectIds(), std::vector<int>{6});
  // The new project is shown but not made active, so the old id 2 falls back to 0 instead of
  // naming a project that has left the tree.
  EXPECT_EQ(explorer.GetActiveProjectId(), 0);
  EXPECT_EQ(fresh->GetProjectName(), QStringLiteral("New Project"));
  auto after = Loose(7);
  explorer.AddProject(after.get());
  // A second number of 2 shows that the count was restarted, not continued from 4.
  EXPECT_EQ(after->GetProjectName(), QStringLiteral("New Project2"));
  explorer.ReplaceAll(nullptr);  // the loose projects go before the tree
}

TEST_F(WorkspaceTree, SavedProjectWithANameShownIsRefused) {
  CVRKDocEntity* first = Open(QStringLiteral("line1"));
  ASSERT_NE(first, nullptr);
  // The twin shares the name but not the id, so the refusal must come from comparing names.
  auto twin = Loose(99, QStringLiteral("line1"));
  EXPECT_EQ(explorer.AddSavedProject(twin.get()), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, project_test::MessageText(VRKKelvarionMessages::kSameProjectOpen));
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::Ok);
  EXPECT_EQ(explorer.ProjectIds(), std::vector<int>{first->GetProjectID()});

  auto other = Loose(98, QStringLiteral("line2"));
  EXPECT_EQ(explorer.AddSavedProject(other.get()), 1);
  EXPECT_EQ(explorer.ProjectIds(), (std::vector<int>{first->GetProjectID(), 98}));
  // The count is still 1 from the refusal, so accepting a project with a different name shows no
  // message.
  EXPECT_EQ(boxes.shown().size(), 1u);
  // `other` is destroyed at the end of this test, before the fixture's explorer, so its nodes are
  // taken out first.
  explorer.RemoveProjectNodes(98);
}

TEST_F(WorkspaceTree, SelectProjectBoldsExactlyTheChosenRoot) {
  EXPECT_EQ(explorer.SelectProject(-1), 0);  // empty tree
  EXPECT_EQ(explorer.GetActiveProjectId(), 0);
  CVRKDocEntity* a = Open(QStringLiteral("a"));
  CVRKDocEntity* b = Open(QStringLiteral("b"));
  ASSERT_TRUE(a && b);
  const int aId = a->GetProjectID();
  const int bId = b->GetProjectID();
  const struct {
    int select;
    int result;
    std::vector<int> bold;
  } cases[] = {{bId, bId, {bId}}, {-1, aId, {aId}}, {12345, 0, {}}, {aId, aId, {aId}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.select);
    EXPECT_EQ(explorer.SelectProject(c.select), c.result);
    EXPECT_EQ(explorer.GetActiveProjectId(), c.result);
    EXPECT_EQ(BoldIds(), c.bold);
  }
}

// Removing a project takes its nodes, its data and, when it was the active
// project, the active id.
TEST_F(WorkspaceTree, RemovingAProjectTakesAllItsNodesAndItsDataOnce) {
  auto one = Loose(1, QStringLiteral("one"));
  auto two = Loose(2, QStringLiteral("two"));
  explorer.AddProject(one.get());
  explorer.AddProject(two.get());
  ASSERT_EQ(explorer.SelectProject(1), 1);
  // A second root node of the same id: removed with the first.
  explorer.AddProjectNode(new CVRKTreeData(one.get()));  // the tree takes it over
  ASSERT_EQ(explorer.ProjectIds(), (std::vector<int>{1, 2, 1}));
  explorer.RemoveProjectNodes(1);
  EXPECT_EQ(explorer.ProjectIds(), std::vector<int>{2});
  EXPECT_EQ(explorer.GetActiveProjectId(), 0) << "the active project went with its nodes";
  EXPECT_EQ(explorer.FindTreeData(1), nullptr);
  EXPECT_NE(explorer.FindTreeData(2), nullptr);
  // Removing an id that has no nodes is allowed and changes nothing.
  explorer.RemoveProjectNodes(1);  // nothing left of it
  ASSERT_EQ(explorer.SelectProject(2), 2);
  explorer.RemoveProjectNodes(1);
  EXPECT_EQ(explorer.GetActiveProjectId(), 2) << "another project's removal keeps the active one";
  // One data on two root nodes: deleted once, with the last of them.
  explorer.AddProjectNode(explorer.FindTreeData(2));
  ASSERT_EQ(explorer.ProjectIds(), (std::vector<int>{2, 2}));
  explorer.RemoveProjectNodes(2);
  EXPECT_TRUE(explorer.ProjectIds().empty());
  EXPECT_EQ(explorer.GetActiveProjectId(), 0);
  // The projects themselves were never the tree's.
  EXPECT_EQ(one->GetProjectName(), QStringLiteral("one"));
}

// ---- Opening windows ----

TEST_F(WorkspaceTree, DoubleClickAndEnterOnAChildAskTheMainWindow) {
  TreeMessageWindow window;
  CVRKDocEntity* project = Open(QStringLiteral("line1"));
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  CVRKTreeData* data = explorer.FindTreeData(id);
  explorer.resize(300, 300);
  explorer.show();
  // The clicks below are aimed at item rectangles, which are meaningful only once the tree has
  // been shown and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&explorer));
  QTreeWidget* tree = explorer.GetTreeCtrl();

  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(Child(id, 4)).center());
  ASSERT_EQ(window.received.size(), 1u);
  EXPECT_EQ(window.received[0].message, kv::UM_ACTIVATE_PROJECT);
  // The message carries the node's kind in wParam, 4 for the fourth child, and the project's tree
  // data in lParam.
  EXPECT_EQ(window.received[0].wParam, 4u);
  EXPECT_EQ(kv::argsOf<kv::wm::UM_ACTIVATE_PROJECT>(window.received[0].wParam, window.received[0].lParam).lParam, data);

  tree->setFocus();
  tree->setCurrentItem(Child(id, 1));
  QTest::keyClick(tree, Qt::Key_Return);
  ASSERT_EQ(window.received.size(), 2u);
  EXPECT_EQ(window.received[1].wParam, 1u);
  EXPECT_EQ(kv::argsOf<kv::wm::UM_ACTIVATE_PROJECT>(window.received[1].wParam, window.received[1].lParam).lParam, data);

  // The project node itself opens nothing.
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(explorer.ProjectNode(id)).center());
  tree->setCurrentItem(explorer.ProjectNode(id));
  QTest::keyClick(tree, Qt::Key_Enter);
  // Still 2: neither the double click nor the Enter key on the project node sent a message.
  EXPECT_EQ(window.received.size(), 2u);
}

TEST_F(WorkspaceTree, RightButtonSelectsTheNodeOrClearsAndNoMenuShows) {
  CVRKDocEntity* project = Open(QStringLiteral("line1"));
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  explorer.resize(300, 400);
  explorer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&explorer));
  QTreeWidget* tree = explorer.GetTreeCtrl();
  // The project node starts as the current one, so the right press has to move the selection for
  // the next checks to hold.
  tree->setCurrentItem(explorer.ProjectNode(id));

  QTest::mousePress(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(Child(id, 3)).center());
  EXPECT_EQ(tree->currentItem(), Child(id, 3));
  EXPECT_TRUE(Child(id, 3)->isSelected());

  const QRect last = tree->visualItemRect(Child(id, 4));
  // 40 pixels below the last row is empty ground, and the height of 400 set above leaves room for
  // it.
  QTest::mousePress(tree->viewport(), Qt::RightButton, {}, QPoint(last.center().x(), last.bottom() + 40));
  EXPECT_TRUE(tree->selectedItems().isEmpty());
  explorer.ShowContextMenu(QPoint());
  // With no node selected ShowContextMenu returns without a menu. The 0 also covers the two
  // presses before it, which must not open one themselves.
  EXPECT_EQ(menusShown, 0);
}

// ---- Context menu ----

TEST_F(WorkspaceTree, MenuEntriesAreDisabledOnChildNodesOnly) {
  CVRKDocEntity* project = Open(QStringLiteral("line1"));
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  const int disabledOnChild[] = {32955, 32906, 32800, 32907, 32958};
  const int always[] = {32908, 32909, 32975};
  RunMenu(explorer.ProjectNode(id), 0);
  ASSERT_EQ(menusShown, 1);
  // The five commands that depend on the node and the three that do not make 8 entries, all
  // enabled on the project node.
  EXPECT_EQ(enabled.size(), 8u);
  for (const auto& [command, on] : enabled) EXPECT_TRUE(on) << command;
  RunMenu(Child(id, 2), 0);
  for (int command : disabledOnChild) EXPECT_FALSE(enabled[command]) << command;
  for (int command : always) EXPECT_TRUE(enabled[command]) << command;
}

TEST_F(WorkspaceTree, ActivationMovesTheBoldUnlessConnected) {
  CVRKDocEntity* a = Open(QStringLiteral("a"));
  CVRKDocEntity* b = Open(QStringLiteral("b"));
  ASSERT_TRUE(a && b);
  // The explorer and the steps each keep an active id. SelectProject returns the id it chose, and
  // passing that on gives both the same value.
  steps.SetActiveProjectID(explorer.SelectProject(a->GetProjectID()));

  connection.Connect(a);
  RunMenu(explorer.ProjectNode(b->GetProjectID()), 32955);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("You are unable to chagne project activations under the communication connection."));
  EXPECT_EQ(steps.GetActiveProjectID(), a->GetProjectID());
  // The refusal leaves the tree as well as the steps on a, so the bold text and the active id
  // still agree.
  EXPECT_EQ(BoldIds(), std::vector<int>{a->GetProjectID()});

  connection.Disconnect();
  RunMenu(explorer.ProjectNode(b->GetProjectID()), 32955);
  // The count stays at 1 from the refused attempt: once disconnected, the same command runs
  // without a message.
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(steps.GetActiveProjectID(), b->GetProjectID());
  EXPECT_EQ(explorer.GetActiveProjectId(), b->GetProjectID());
  EXPECT_EQ(BoldIds(), std::vector<int>{b->GetProjectID()});

  RunMenu(explorer.ProjectNode(a->GetProjectID()), 32975);  // nothing
  EXPECT_EQ(steps.GetActiveProjectID(), b->GetProjectID());
  EXPECT_TRUE(shell.lines.isEmpty());
}

TEST_F(WorkspaceTree, SaveRunsWithTheNodesProjectActiveAndRestoresTheOldId) {
  QTemporaryDir dir;
  CVRKDocEntity* a = Open(QStringLiteral("a"));
  CVRKDocEntity* b = Open(QStringLiteral("b"));
  ASSERT_TRUE(a && b);
  const int aId = a->GetProjectID();
  const int bId = b->GetProjectID();
  steps.SetActiveProjectID(aId);

  // Cancelled save dialog (b was never saved: Save runs Save As).
  library.results = {0};
  RunMenu(explorer.ProjectNode(bId), 32906);
  // The library saw b as the active project during the call, although a was active before it and
  // is again after it.
  EXPECT_EQ(library.activeDuring, std::vector<int>{bId});
  EXPECT_EQ(steps.GetActiveProjectID(), aId);

  // A save that succeeds: b takes a new id; a stays active.
  library.activeDuring.clear();
  library.chosenPath = dir.filePath(QStringLiteral("b.kvp"));
  library.chosenName = QStringLiteral("b.kvp");
  RunMenu(explorer.ProjectNode(bId), 32906);
  EXPECT_EQ(library.activeDuring, std::vector<int>{bId});
  EXPECT_NE(b->GetProjectID(), bId);
  EXPECT_EQ(steps.GetActiveProjectID(), aId);
  EXPECT_EQ(shell.lines.last(), CVRKProjectSteps::SavedText(b->GetProjectName()));
  // The save changed the id, so the node must now be found under the new one.
  EXPECT_NE(explorer.ProjectNode(b->GetProjectID()), nullptr);

  // Saving the active project under a new id: the active id follows it.
  steps.SetActiveProjectID(aId);
  library.chosenPath = dir.filePath(QStringLiteral("a.kvp"));
  library.chosenName = QStringLiteral("a.kvp");
  RunMenu(explorer.ProjectNode(aId), 32800);
  EXPECT_NE(a->GetProjectID(), aId);
  // Putting back the remembered aId would name a project that no longer has that id, so the saved
  // project's new id is kept when it was the active one.
  EXPECT_EQ(steps.GetActiveProjectID(), a->GetProjectID());
}

TEST_F(WorkspaceTree, CloseKeepsTheActiveProjectOrFallsBackToTheFirst) {
  CVRKDocEntity* a = Open(QStringLiteral("a"));
  CVRKDocEntity* b = Open(QStringLiteral("b"));
  CVRKDocEntity* c = Open(QStringLiteral("c"));
  ASSERT_TRUE(a && b && c);
  // The ids are copied up front and used in the later checks, so these do not depend on entities
  // that have been closed by then.
  const int aId = a->GetProjectID();
  const int bId = b->GetProjectID();
  const int cId = c->GetProjectID();
  steps.SetActiveProjectID(explorer.SelectProject(bId));

  // Cancel on the save question: nothing changes.
  b->SetModified(1);
  // The answer is queued before the command, because the question is asked while the menu's
  // command runs.
  boxes.answer(kv::Answer::Cancel);
  RunMenu(explorer.ProjectNode(bId), 32907);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(projects.GetCount(), 3);
  EXPECT_EQ(steps.GetActiveProjectID(), bId);
  EXPECT_EQ(BoldIds(), std::vector<int>{bId});
  // With the flag cleared again, the later close of b is not held up by the save question.
  b->SetModified(0);

  // Another project: the active one stays.
  RunMenu(explorer.ProjectNode(cId), 32907);
  EXPECT_EQ(projects.GetCount(), 2);
  EXPECT_EQ(explorer.ProjectIds(), (std::vector<int>{aId, bId}));
  EXPECT_EQ(steps.GetActiveProjectID(), bId);
  EXPECT_EQ(BoldIds(), std::vector<int>{bId});

  // The active one: the first left becomes active.
  RunMenu(explorer.ProjectNode(bId), 32907);
  EXPECT_EQ(explorer.ProjectIds(), std::vector<int>{aId});
  // With b gone, a is the first project left. The steps' id and the bold root must both move to
  // it.
  EXPECT_EQ(steps.GetActiveProjectID(), aId);
  EXPECT_EQ(BoldIds(), std::vector<int>{aId});

  // The last one: none.
  RunMenu(explorer.ProjectNode(aId), 32907);
  EXPECT_EQ(projects.GetCount(), 0);
  // With no project to fall back to, both active ids return to 0.
  EXPECT_EQ(steps.GetActiveProjectID(), 0);
  EXPECT_EQ(explorer.GetActiveProjectId(), 0);
}

TEST_F(WorkspaceTree, RegisteredInformationGoesToTheDetailStepWithTheNodesProject) {
  CVRKDocEntity* project = Open(QStringLiteral("line1"));
  ASSERT_NE(project, nullptr);
  std::vector<int> asked;
  explorer.SetProjectDetailHandler([&asked](int id) { asked.push_back(id); });
  RunMenu(explorer.ProjectNode(project->GetProjectID()), 32958);
  // One entry means the handler ran once, and it received the id of the node's project although no
  // project had been made active.
  EXPECT_EQ(asked, std::vector<int>{project->GetProjectID()});
}

}  // namespace
