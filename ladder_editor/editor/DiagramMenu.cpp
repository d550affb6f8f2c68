/*
 * Builds the ladder editor's context menu from one static table of commands. Build turns the table
 * into actions for both menus this object owns: the plain one, without icons or connections, and
 * the loaded one, whose actions hand their id to a command target. Each menu is made afresh on
 * request and replaces its predecessor, so a pointer from an earlier call to the same method
 * dangles afterwards.
 */
#include "ladder_editor/editor/DiagramMenu.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr int kIconCount = 15;

// The id goes into both the objectName and the data, so an action can be found by name or read by
// value. With a null target the actions stay unconnected.
void Build(QMenu& menu, kv::LadderCommandTarget* target, bool icons) {
  for (const CDiagramMenu::Item& item : CDiagramMenu::Items()) {
    if (item.id == 0) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromUtf8(item.text));
    action->setObjectName(QString::number(item.id));
    action->setData(item.id);
    if (icons) action->setIcon(CDiagramMenu::Icon(item.icon));
    if (target != nullptr) {
      const int id = item.id;
      // The lambda holds the raw target pointer, so the target must outlive the menu. The action
      // as context ends the connection with it.
      QObject::connect(action, &QAction::triggered, action, [target, id] { target->OnLadderCommand(id); });
    }
  }
}

}  // namespace

const std::vector<CDiagramMenu::Item>& CDiagramMenu::Items() {
  static const std::vector<Item> items = {
      {kIdLadderArrow, "Select Ladder(&s)", 0},
      {0, "", -1},
      {kIdLadderCancel, "Cancel", 1},
      {kIdLadderCut, "Cut", 2},
      {kIdLadderCopy, "Copy", 3},
      {kIdLadderPaste, "Paste", 4},
      {0, "", -1},
      {kIdLadderErase, "Delete", 5},
      {kIdLadderSelectAll, "Select All", 6},
      {kIdLadderAddLine, "Insert Line", 7},
      {kIdLadderDelLine, "Delete Line", 8},
      {0, "", -1},
      {kIdLadderRungCommentEdit, "Edit Rung Comment", 9},
      {0, "", -1},
      {kIdLadderChangeCurrValue, "Change Present Value", 12},
      {0, "", -1},
      {kIdLadderSearch, "Find", 10},
      {kIdLadderReplace, "Replace", 11},
      {kIdLadderStepSearch, "Find Step", 14},
      {0, "", -1},
      {kIdLadderRegUserFunc, "Register User Defined Function", 13},
  };
  return items;
}

QIcon CDiagramMenu::Icon(int index) {
  if (index < 0 || index >= kIconCount) return QIcon();
  // The index is padded to two digits: 3 gives icon_03.png.
  return QIcon(QStringLiteral(":/ladder_menu/icon_%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

CDiagramMenu::CDiagramMenu() = default;
CDiagramMenu::~CDiagramMenu() = default;

QMenu* CDiagramMenu::GetPopupMenu() {
  // The assignment below destroys the old menu, so a shown pointer to it is cleared first.
  if (m_pShownPopup == m_plainMenu.get()) m_pShownPopup = nullptr;
  m_plainMenu = std::make_unique<QMenu>();
  m_plainMenu->setObjectName(QStringLiteral("LADDER-CONTEXTMENU"));
  Build(*m_plainMenu, nullptr, false);
  return m_plainMenu.get();
}

QMenu* CDiagramMenu::LoadPopupMenu(kv::LadderCommandTarget* editor) {
  if (m_pShownPopup == m_loadedMenu.get()) m_pShownPopup = nullptr;
  m_loadedMenu = std::make_unique<QMenu>();
  m_loadedMenu->setObjectName(QStringLiteral("LADDER-CONTEXTMENU"));
  Build(*m_loadedMenu, editor, true);
  return m_loadedMenu.get();
}
