/*
 * Builds the dockable tree of open projects and turns clicks, keys and menu choices on its nodes
 * into project commands. A project's root node and its children store one shared data pointer, and
 * almost every lookup walks the root nodes and reads the project back through it. Mouse and key
 * events enter through the tree control, which passes them to the explorer; the explorer then
 * sends a message to the main window or calls the project steps and commands set beforehand. The
 * active id is kept here and also in the steps, so menu code hands the result of SelectProject on
 * to the steps. Nodes must be deleted before the data they point to.
 */
#include "main/shell/VRKProjectExplorer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/VRKProjectCommands.h"
#include "main/project/VRKProjectSteps.h"
#include "platform/message_traits.h"

namespace {

constexpr int kTabWindowId = 39321;
constexpr int kTreeCtrlId = 2;
constexpr int kContextMenuId = 203;

// Order matters: index + 1 is the kind that NodeKind returns, the icon number and the value stored
// in the node's second role. "Variable/Comment" at index 2 is therefore kind 3.
const char* const kChildTexts[] = {"Program", "Parameter", "Variable/Comment", "Monitoring"};

// Image 0 is for the project node and 1 to 4 for its children; 4 has no case of its own and takes
// the default icon.
QIcon NodeIcon(const QStyle* style, int image) {
  switch (image) {
    case 0: return style->standardIcon(QStyle::SP_DirIcon);
    case 1: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 2: return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case 3: return style->standardIcon(QStyle::SP_FileDialogListView);
    default: return style->standardIcon(QStyle::SP_ComputerIcon);
  }
}

// Works on a copy of the item's font, so only the weight changes and the rest of the font stays.
void SetBold(QTreeWidgetItem* item, bool bold) {
  QFont font = item->font(0);
  font.setBold(bold);
  item->setFont(0, font);
}

}  // namespace

// ---------------------------------------------------------------------------
// CVRKTreeData

int CVRKTreeData::GetProjectID() const { return project != nullptr ? project->GetProjectID() : 0; }

QString CVRKTreeData::GetProjectName() const { return project != nullptr ? project->GetProjectName() : QString(); }

void CVRKTreeData::SetProjectName(const QString& name) {
  if (project != nullptr) project->SetProjectName(name);
}

int CVRKTreeData::IsLadderLanguage() const { return project != nullptr ? project->IsLadderLanguage() : 1; }

// ---------------------------------------------------------------------------
// CVRKExplorerTreeCtrl

CVRKExplorerTreeCtrl::CVRKExplorerTreeCtrl(CVRKProjectExplorer* explorer, QWidget* parent)
    : QTreeWidget(parent), explorer_(explorer) {
  setObjectName(QString::number(kTreeCtrlId));
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setItemsExpandable(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The base double-click handler still runs before OpenNode, and with this on it would also fold
  // or unfold the node.
  setExpandsOnDoubleClick(false);
}

// A right press settles the target before the menu appears, because ShowContextMenu acts on the
// current item and not on the mouse position. The base handler is skipped, so the selection is
// exactly what is set here.
void CVRKExplorerTreeCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The node under the cursor becomes the selected one; elsewhere none is.
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (item != nullptr) {
      setCurrentItem(item);
    } else {
      clearSelection();
      // Clearing the selection alone can leave a current item behind, and the menu commands read
      // the current item.
      setCurrentItem(nullptr);
    }
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void CVRKExplorerTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) explorer_->OpenNode(item);
}

void CVRKExplorerTreeCtrl::keyPressEvent(QKeyEvent* event) {
  // Return is the main key and Enter the one on the keypad. With no current item OpenNode gets
  // null and does nothing.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    explorer_->OpenNode(currentItem());
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void CVRKExplorerTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // The position only places the menu; the node it applies to is the tree's current item.
  explorer_->ShowContextMenu(event->globalPos());
  event->accept();
}

// ---------------------------------------------------------------------------
// CVRKProjectExplorer

int CVRKProjectExplorer::NodeKind(const QString& text) {
  // The whole text must match. A project node never does, even for a project named "Program",
  // because its text always carries the model in parentheses, as in "Program (M1)".
  for (int i = 0; i < 4; ++i) {
    if (text == QLatin1String(kChildTexts[i])) return i + 1;
  }
  return 0;
}

QString CVRKProjectExplorer::NodeText(const QString& name, const QString& model, int modified) {
  // The two-argument arg fills both places in one pass, so a project name that itself contains
  // "%2" is kept as it is and not replaced by the model.
  QString text = QStringLiteral("%1 (%2)").arg(name, model);
  if (modified) text += QLatin1Char('*');
  return text;
}

// A child node disables just the commands that concern its project as a whole; adding, loading and
// the temporary files entry stay enabled, as does any id not listed.
bool CVRKProjectExplorer::IsMenuCommandEnabled(int commandId, bool childNode) {
  if (!childNode) return true;
  switch (commandId) {
    case kActivate:
    case kSave:
    case kSaveAs:
    case kClose:
    case kRegisteredInfo: return false;
    default: return true;
  }
}

QString CVRKProjectExplorer::ConnectedActivationText() {
  return QStringLiteral("You are unable to chagne project activations under the communication connection.");
}

CVRKProjectExplorer::CVRKProjectExplorer(QWidget* parent)
    : QDockWidget(QStringLiteral("Workspace"), parent), tabs_(new QTabWidget(this)) {
  tabs_->setObjectName(QString::number(kTabWindowId));
  tabs_->setTabPosition(QTabWidget::South);
  tree_ = new CVRKExplorerTreeCtrl(this, tabs_);
  tree_->setIconSize(QSize(16, 16));
  tabs_->addTab(tree_, QStringLiteral("Project"));
  setWidget(tabs_);
  setWindowIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
  // The default runner blocks until the menu closes. The chosen action's object name holds the
  // command id that ShowContextMenu put there; a dismissed menu gives null and so 0.
  runMenu_ = [](QMenu& menu, const QPoint& pos) {
    const QAction* chosen = menu.exec(pos);
    return chosen != nullptr ? chosen->objectName().toInt() : 0;
  };
}

// The data vector is a member and would be destroyed before the base class deletes the child
// widgets, so the tree is emptied by hand while the data still exists.
CVRKProjectExplorer::~CVRKProjectExplorer() {
  // The nodes go before the data they point to.
  tree_->clear();
}

// Both pointers are borrowed and never deleted here, so they must stay valid as long as menu
// commands can run.
void CVRKProjectExplorer::SetProjectCommands(CVRKProjectSteps* steps, CVRKProjectCommands* commands) {
  steps_ = steps;
  commands_ = commands;
}

// The pointer travels as an integer in the user role. An item without that role gives 0 and so
// null; otherwise the result is valid only while the explorer still holds the data.
CVRKTreeData* CVRKProjectExplorer::DataOf(const QTreeWidgetItem* item) {
  if (item == nullptr) return nullptr;
  return reinterpret_cast<CVRKTreeData*>(item->data(0, Qt::UserRole).value<quintptr>());
}

// Each entry is allocated separately, so the returned pointer stays valid when the vector grows.
CVRKTreeData* CVRKProjectExplorer::NewTreeData(CVRKDocEntity* project) {
  data_.push_back(std::make_unique<CVRKTreeData>(project));
  return data_.back().get();
}

// ---- Nodes ----

void CVRKProjectExplorer::AddProjectNode(CVRKTreeData* treeData) {
  if (treeData == nullptr) return;
  // The tree owns every node's data.
  if (std::none_of(data_.begin(), data_.end(), [treeData](const auto& d) { return d.get() == treeData; })) {
    // Data from NewTreeData is already in the list; only a pointer from elsewhere is adopted.
    // Adding one twice would delete it twice.
    data_.emplace_back(treeData);
  }
  const QVariant link = QVariant::fromValue(reinterpret_cast<quintptr>(treeData));
  CVRKDocEntity* project = treeData->GetProject();
  auto* node = new QTreeWidgetItem(tree_);
  // The node starts without the star; RefreshProjectNodes adds it when the project is modified.
  node->setText(0, NodeText(treeData->GetProjectName(), project != nullptr ? project->GetModelName() : QString(), 0));
  node->setIcon(0, NodeIcon(style(), 0));
  node->setData(0, Qt::UserRole, link);
  node->setData(0, Qt::UserRole + 1, 0);
  SetBold(node, false);
  for (int i = 0; i < 4; ++i) {
    auto* child = new QTreeWidgetItem(node);
    child->setText(0, QLatin1String(kChildTexts[i]));
    child->setIcon(0, NodeIcon(style(), i + 1));
    child->setData(0, Qt::UserRole, link);
    child->setData(0, Qt::UserRole + 1, i + 1);
  }
  node->setExpanded(true);
}

// Must run before the project's node is added, because an empty tree restarts the numbering. Three
// new projects become "New Project", "New Project2" and "New Project3"; a new project added after
// a saved one starts at "New Project2". Numbers of closed projects are not reused while the tree
// has nodes.
void CVRKProjectExplorer::NameNewProject(CVRKDocEntity* project) {
  if (project == nullptr || !project->IsNewProject() || !project->GetProjectName().isEmpty()) return;
  QString name = QStringLiteral("New Project");
  if (tree_->topLevelItemCount() == 0) {
    newProjectCounter = 2;
  } else {
    name += QString::number(newProjectCounter++);
  }
  project->SetProjectName(name);
}

int CVRKProjectExplorer::AddProject(CVRKDocEntity* project) {
  if (project == nullptr) return 0;
  NameNewProject(project);
  AddProjectNode(NewTreeData(project));
  return 1;
}

int CVRKProjectExplorer::AddSavedProject(CVRKDocEntity* project) {
  if (project == nullptr) return 0;
  const QString name = project->GetProjectName();
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    const CVRKTreeData* treeData = DataOf(tree_->topLevelItem(i));
    // Names are compared exactly, including case. A match returns before any data or node is made,
    // so the tree is unchanged.
    if (treeData != nullptr && treeData->GetProject() != nullptr && treeData->GetProjectName() == name) {
      CVRKMessageStr().VRKMessageBox(VRKKelvarionMessages::kSameProjectOpen, VRKMessageMessages::kCaption);
      return 0;
    }
  }
  AddProjectNode(NewTreeData(project));
  return 1;
}

// Empties the tree even when the project is null, and then returns 0. Only nodes and their data
// are freed, not the projects. The new node is neither bold nor active until SelectProject is
// called.
int CVRKProjectExplorer::ReplaceAll(CVRKDocEntity* project) {
  tree_->clear();
  data_.clear();
  newProjectCounter = 2;
  activeProjectId = 0;
  return AddProject(project);
}

void CVRKProjectExplorer::RemoveProjectNodes(int projectId) {
  // The active project is one the tree shows: a closed one is active no more
  // (the commands that need an active project follow).
  if (activeProjectId == projectId) activeProjectId = 0;
  // A project has one root node; any further one of the id goes too.
  for (;;) {
    // The search starts again from the first root after each deletion, because deleting a node
    // shifts the indexes. The id is read through the project, so the project must still exist when
    // this runs. An id of 0 also matches roots whose data has no project.
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < tree_->topLevelItemCount() && node == nullptr; ++i) {
      const CVRKTreeData* treeData = DataOf(tree_->topLevelItem(i));
      if (treeData != nullptr && treeData->GetProjectID() == projectId) node = tree_->topLevelItem(i);
    }
    if (node == nullptr) return;
    CVRKTreeData* treeData = DataOf(node);
    delete node;  // its children with it
    // The data goes with the last node that carries it.
    bool carried = false;
    // Two roots may share one data object through AddProjectNode; freeing it while another root
    // still points to it would leave that node dangling.
    for (int i = 0; i < tree_->topLevelItemCount() && !carried; ++i) carried = DataOf(tree_->topLevelItem(i)) == treeData;
    if (carried) continue;
    const auto it = std::find_if(data_.begin(), data_.end(), [treeData](const auto& d) { return d.get() == treeData; });
    if (it != data_.end()) data_.erase(it);
  }
}

CVRKTreeData* CVRKProjectExplorer::FindTreeData(int projectId) const {
  QTreeWidgetItem* node = ProjectNode(projectId);
  return node != nullptr ? DataOf(node) : nullptr;
}

// Roots without a project are passed over, so their id of 0 is never taken for a match.
QTreeWidgetItem* CVRKProjectExplorer::ProjectNode(int projectId) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree_->topLevelItem(i);
    const CVRKTreeData* treeData = DataOf(node);
    if (treeData != nullptr && treeData->GetProject() != nullptr && treeData->GetProjectID() == projectId) return node;
  }
  return nullptr;
}

// Visits every root so that the old bold one is reset in the same pass. The first match wins, and
// -1 takes the first root. With projects 4 and 7, asking for 7 makes it bold and returns 7; asking
// for 9 leaves both plain and returns 0. The tree's current item does not change.
int CVRKProjectExplorer::SelectProject(int projectId) {
  QTreeWidgetItem* chosen = nullptr;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree_->topLevelItem(i);
    const CVRKTreeData* treeData = DataOf(node);
    const bool match = chosen == nullptr && (projectId == -1 || (treeData != nullptr && treeData->GetProjectID() == projectId));
    if (match) chosen = node;
    SetBold(node, match);
  }
  activeProjectId = chosen != nullptr ? DataOf(chosen)->GetProjectID() : 0;
  return activeProjectId;
}

int CVRKProjectExplorer::RenameProjectNode(int projectId) {
  QTreeWidgetItem* node = ProjectNode(projectId);
  if (node == nullptr) return 0;
  // ProjectNode returns only roots that have data and a project, so neither is tested again.
  const CVRKDocEntity* project = DataOf(node)->GetProject();
  node->setText(0, NodeText(project->GetProjectName(), project->GetModelName(), 0));
  return 1;
}

void CVRKProjectExplorer::RefreshProjectNodes() {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree_->topLevelItem(i);
    const CVRKTreeData* treeData = DataOf(node);
    if (treeData == nullptr || treeData->GetProject() == nullptr) continue;
    const CVRKDocEntity* project = treeData->GetProject();
    node->setText(0, NodeText(project->GetProjectName(), project->GetModelName(), project->IsModified()));
  }
}

std::vector<int> CVRKProjectExplorer::ProjectIds() const {
  std::vector<int> ids;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    // A root whose data has no project contributes 0.
    if (const CVRKTreeData* treeData = DataOf(tree_->topLevelItem(i))) ids.push_back(treeData->GetProjectID());
  }
  return ids;
}

// ---- Opening and the context menu ----

void CVRKProjectExplorer::OpenNode(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const int kind = NodeKind(item->text(0));
  // Kind 0 is a project node, which has no window of its own to open.
  if (kind == 0) return;
  kv::sendToMain<kv::wm::UM_ACTIVATE_PROJECT>(kind, DataOf(item));
}

void CVRKProjectExplorer::ShowContextMenu(const QPoint& globalPos) {
  QTreeWidgetItem* item = tree_->currentItem();
  // An item can be current without being selected, so both are checked.
  if (item == nullptr || !item->isSelected()) return;
  const bool child = item->parent() != nullptr;
  QMenu menu(this);
  menu.setObjectName(QString::number(kContextMenuId));
  const struct {
    int id;
    const char* caption;
    QStyle::StandardPixmap icon;
  } entries[] = {
      {kActivate, "Project Activation(&A)", QStyle::SP_DialogApplyButton},
      {kSave, "Save Project", QStyle::SP_DialogSaveButton},
      {kSaveAs, "Save Project As", QStyle::SP_DriveFDIcon},
      {kClose, "Close Project", QStyle::SP_DialogCloseButton},
      {kAddNew, "Add New Project(&N)", QStyle::SP_FileIcon},
      {kLoadExisting, "Load Existing Project(&R)", QStyle::SP_DialogOpenButton},
      {kRegisteredInfo, "Project Registered Information", QStyle::SP_FileDialogInfoView},
      {kTemporaryFiles, "Temporary Project Files", QStyle::SP_DirIcon},
  };
  for (const auto& entry : entries) {
    QAction* action = menu.addAction(style()->standardIcon(entry.icon), QString::fromLatin1(entry.caption));
    // The object name is how the runner reports which entry was chosen.
    action->setObjectName(QString::number(entry.id));
    action->setEnabled(IsMenuCommandEnabled(entry.id, child));
    // The separators split the entries into groups of four, two and two.
    if (entry.id == kClose || entry.id == kLoadExisting) menu.addSeparator();
  }
  const int command = runMenu_ ? runMenu_(menu, globalPos) : 0;
  if (command != 0) OnMenuCommand(command);
}

// The commands work on the active project, so the id is switched for the length of the call. The
// project pointer is taken first because the id may change: if active project 5 is saved as 8, the
// active id becomes 8; if project 3 was active, 3 is restored.
void CVRKProjectExplorer::RunAsActive(int projectId, const std::function<void()>& command) {
  CVRKDocEntity* project = steps_->GetDocEntity(projectId);
  const int before = steps_->GetActiveProjectID();
  steps_->SetActiveProjectID(projectId);
  command();
  // A save under a new name gives the project a new id; the active id
  // follows it when this project was the active one.
  const bool sameProject = before == projectId;
  if (sameProject && project != nullptr && steps_->GetDocEntity(project->GetProjectID()) == project) {
    steps_->SetActiveProjectID(project->GetProjectID());
  } else {
    steps_->SetActiveProjectID(before);
  }
}

void CVRKProjectExplorer::CloseFromMenu(int projectId) {
  CVRKDocEntity* project = steps_->GetDocEntity(projectId);
  if (project == nullptr) return;
  const int before = steps_->GetActiveProjectID();
  // Any answer other than 1 ends the closing with nothing closed.
  if (steps_->SaveModifiedProjects(projectId) != 1) return;
  // The question may have saved the project under a new id.
  const int closingId = project->GetProjectID();
  // If the closed project was the active one, keep equals the closing id and the first remaining
  // root becomes active. With 3 active and 5 closed, 3 stays active. When no root remains,
  // SelectProject gives 0 and no project is active.
  const int keep = before == projectId ? closingId : before;
  steps_->CloseProject(project);
  if (keep != closingId && steps_->GetDocEntity(keep) != nullptr) {
    steps_->SetActiveProjectID(SelectProject(keep));
  } else {
    steps_->SetActiveProjectID(SelectProject(-1));
  }
}

void CVRKProjectExplorer::OnMenuCommand(int commandId) {
  const CVRKTreeData* treeData = DataOf(tree_->currentItem());
  // Every command needs a node with a project, including adding and loading, which do not use its
  // id.
  if (treeData == nullptr || treeData->GetProject() == nullptr || steps_ == nullptr) return;
  const int projectId = treeData->GetProjectID();
  switch (commandId) {
    case kActivate:
      // An existing communication manager means a connection is open, and the active project must
      // not change under it.
      if (steps_->GetConnection()->GetCommManager() != nullptr) {
        CVRKMessageStr().VRKMessageBox(ConnectedActivationText(), VRKMessageMessages::kCaption);
        return;
      }
      steps_->SetActiveProjectID(SelectProject(projectId));
      return;
    case kSave:
      if (commands_ != nullptr) RunAsActive(projectId, [this] { commands_->OnProjectSave(); });
      return;
    case kSaveAs:
      if (commands_ != nullptr) RunAsActive(projectId, [this] { commands_->OnProjectSaveAs(); });
      return;
    case kClose: CloseFromMenu(projectId); return;
    case kAddNew:
      if (commands_ != nullptr) commands_->OnLoadNewProject();
      return;
    case kLoadExisting:
      if (commands_ != nullptr) commands_->OnLoadSavedProject();
      return;
    case kRegisteredInfo:
      // Calling an empty std::function would throw, so without a handler the command does nothing.
      if (detail_) detail_(projectId);
      return;
    default: return;  // 32975 and anything else: nothing
  }
}
