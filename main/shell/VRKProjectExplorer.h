#pragma once
// The "Workspace" bar: one tab, "Project", holding the tree of the open
// projects. Each project has a root node "name (model)" ("*" appended while
// it is modified) with the four children "Program", "Parameter",
// "Variable/Comment" and "Monitoring"; the active project's node is bold.
// A double-click or Enter on a child asks the main window to bring that
// window of the project to the front or to open it (UM_ACTIVATE_PROJECT);
// the context menu runs the project commands on the node's project.
//
//   CVRKProjectExplorer explorer(frame);        // the dock's content
//   docManager.SetProjectTree(&explorer);
//   explorer.SetProjectCommands(&steps, &commands);
//
// Every node carries the project's CVRKTreeData; the explorer owns those,
// never the projects.
//
// GUI thread only. Nothing here throws.

#include <QDockWidget>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

#include "main/project/project_services.h"

class CVRKDocEntity;
class CVRKProjectCommands;
class CVRKProjectSteps;
class QMenu;
class QTabWidget;
class QTreeWidgetItem;

// What a project's nodes carry: a link to the project (not owned). The
// project node and its four children share one.
class CVRKTreeData {
 public:
  explicit CVRKTreeData(CVRKDocEntity* linked = nullptr) : project(linked) {}

  CVRKDocEntity* GetProject() const { return project; }
  // 0 without a project.
  int GetProjectID() const;
  QString GetProjectName() const;
  void SetProjectName(const QString& name);
  // 1 also when there is no project.
  int IsLadderLanguage() const;

 private:
  CVRKDocEntity* project;
};

class CVRKProjectExplorer;

// The tree control (control 2). Right button: the node under the cursor is
// selected, a click elsewhere clears the selection; the context menu shows
// only with a node selected. Double-click and Enter open the node's window.
class CVRKExplorerTreeCtrl : public QTreeWidget {
 public:
  explicit CVRKExplorerTreeCtrl(CVRKProjectExplorer* explorer, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CVRKProjectExplorer* explorer_;
};

class CVRKProjectExplorer : public QDockWidget, public kv::ProjectTree {
 public:
  // The context menu's commands.
  enum MenuCommand {
    kActivate = 32955,
    kSave = 32906,
    kSaveAs = 32800,
    kClose = 32907,
    kAddNew = 32908,
    kLoadExisting = 32909,
    kRegisteredInfo = 32958,
    kTemporaryFiles = 32975,
  };
  // The kind a child node's text stands for (1 program ... 4 monitoring),
  // 0 for any other text.
  static int NodeKind(const QString& text);
  // "%s (%s)" of name and model, "*" appended when modified.
  static QString NodeText(const QString& name, const QString& model, int modified);
  // Whether the menu's command is enabled on a project node or a child.
  static bool IsMenuCommandEnabled(int commandId, bool childNode);
  // The box 32955 shows while connected (the program's own spelling).
  static QString ConnectedActivationText();

  explicit CVRKProjectExplorer(QWidget* parent = nullptr);
  ~CVRKProjectExplorer() override;

  // The steps and commands the context menu runs; the connection is the
  // steps'. Until set, the menu's commands do nothing.
  void SetProjectCommands(CVRKProjectSteps* steps, CVRKProjectCommands* commands);
  // The main frame's project detail step for 32958.
  void SetProjectDetailHandler(std::function<void(int projectId)> handler) { detail_ = std::move(handler); }
  // Runs the menu at the point and gives the chosen command (0: none). The
  // default runs it modally; tests answer without a menu.
  using MenuRunner = std::function<int(QMenu& menu, const QPoint& globalPos)>;
  void SetMenuRunner(MenuRunner runner) { runMenu_ = std::move(runner); }

  CVRKExplorerTreeCtrl* GetTreeCtrl() const { return tree_; }
  QTabWidget* GetTabWindow() const { return tabs_; }

  // ---- Nodes ----
  // Appends the project node of `treeData` (not bold, expanded) with its
  // four children; the tree owns the data from now on.
  void AddProjectNode(CVRKTreeData* treeData);
  // A never-saved project without a name is named "New Project", then
  // "New Project2" and so on. 0 for no project.
  int AddProject(CVRKDocEntity* project) override;
  // 9147 and 0 when a root node shows a project of the same name.
  int AddSavedProject(CVRKDocEntity* project) override;
  int ReplaceAll(CVRKDocEntity* project) override;
  // Every node of the project, with its tree data; the active project id
  // becomes 0 when it was the project's.
  void RemoveProjectNodes(int projectId);
  CVRKTreeData* FindTreeData(int projectId) const;
  int SelectProject(int projectId) override;
  // The project node's text from its current name and model: 1, or 0 when
  // the project has no node.
  int RenameProjectNode(int projectId);
  void RefreshProjectNodes();
  int GetActiveProjectId() const { return activeProjectId; }
  void SetActiveProjectId(int projectId) { activeProjectId = projectId; }
  // The root nodes' project ids in order.
  std::vector<int> ProjectIds() const;
  // The root node of the project, or null.
  QTreeWidgetItem* ProjectNode(int projectId) const;

  // ---- kv::ProjectTree ----
  void RenameProject(int projectId) override { RenameProjectNode(projectId); }
  void CloseProject(int projectId) override { RemoveProjectNodes(projectId); }
  int GetActiveProjectID() override { return activeProjectId; }
  void SetActiveProjectID(int projectId) override { activeProjectId = projectId; }
  int ReselectActiveProject() override { return SelectProject(activeProjectId); }
  int HasProject(int projectId) override { return FindTreeData(projectId) != nullptr ? 1 : 0; }
  void RefreshProjects() override { RefreshProjectNodes(); }

  // ---- Opening and the context menu ----
  // Double-click or Enter on the node: UM_ACTIVATE_PROJECT to the main
  // window for a child node; nothing for a project node.
  void OpenNode(QTreeWidgetItem* item);
  // Shows the context menu at the point when a node is selected and runs
  // the chosen command.
  void ShowContextMenu(const QPoint& globalPos);
  // Runs the menu's command on the selected node's project (as the menu
  // does, enabled or not).
  void OnMenuCommand(int commandId);

 private:
  static CVRKTreeData* DataOf(const QTreeWidgetItem* item);
  CVRKTreeData* NewTreeData(CVRKDocEntity* project);
  void NameNewProject(CVRKDocEntity* project);
  // Runs `command` with the frame's active id set to `projectId`, then
  // restores the id that was active (following a save's new id).
  void RunAsActive(int projectId, const std::function<void()>& command);
  void CloseFromMenu(int projectId);

  QTabWidget* tabs_;
  CVRKExplorerTreeCtrl* tree_;
  std::vector<std::unique_ptr<CVRKTreeData>> data_;
  int activeProjectId = 0;
  int newProjectCounter = 2;
  CVRKProjectSteps* steps_ = nullptr;
  CVRKProjectCommands* commands_ = nullptr;
  std::function<void(int)> detail_;
  MenuRunner runMenu_;
};

// A double-click on a node: wParam the node's kind, lParam its tree data;
// answers what the project steps answer.
#include "platform/message_traits.h"

template <> struct kv::MessageTraits<kv::wm::UM_ACTIVATE_PROJECT> : kv::MessageTypes<int, const CVRKTreeData*, int> {};
