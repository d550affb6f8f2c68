#pragma once
// The ladder editor's context menu: fifteen commands in seven groups, each
// with its 16 x 16 icon, the command id as the action's objectName. The
// editor makes one on its first right click, keeps it until it is destroyed,
// greys the commands that cannot run before showing it, and handles the
// commands through its command target.

#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

class QMenu;

// Ids of the ladder editor's context-menu commands.
enum LadderMenuCommand : int {
  kIdLadderArrow = 32813,
  kIdLadderCancel = 32774,
  kIdLadderCut = 32775,
  kIdLadderCopy = 32776,
  kIdLadderPaste = 32777,
  kIdLadderErase = 32792,
  kIdLadderSelectAll = 32801,
  kIdLadderAddLine = 32780,
  kIdLadderDelLine = 32781,
  kIdLadderRungCommentEdit = 32785,
  kIdLadderChangeCurrValue = 32798,
  kIdLadderSearch = 32789,
  kIdLadderReplace = 32791,
  kIdLadderStepSearch = 32793,
  kIdLadderRegUserFunc = 32795,
};

namespace kv {

// What receives the commands of the ladder popup menu (the ladder editor).
class LadderCommandTarget {
 public:
  virtual ~LadderCommandTarget() = default;
  virtual void OnLadderCommand(int id) = 0;
};

}  // namespace kv

class CDiagramMenu {
 public:
  // One command of the menu; id 0 is a separator.
  struct Item {
    int id;
    const char* text;
    int icon;
  };
  // The menu's entries in order.
  static const std::vector<Item>& Items();
  // The icon of the index (0 to 14) from the library's resources.
  static QIcon Icon(int index);

  CDiagramMenu();
  virtual ~CDiagramMenu();
  CDiagramMenu(const CDiagramMenu&) = delete;
  CDiagramMenu& operator=(const CDiagramMenu&) = delete;

  // The menu without icons, built on each call into this object's plain
  // menu; no commands are connected.
  virtual QMenu* GetPopupMenu();
  // The menu the editor shows, built on each call into this object's loaded
  // menu: the commands with their icons, each handing its id to the target
  // (which may be null) when triggered.
  QMenu* LoadPopupMenu(kv::LadderCommandTarget* editor);

  // The popup the editor last showed (not owned).
  QMenu* GetShownPopup() const { return m_pShownPopup; }
  void SetShownPopup(QMenu* menu) { m_pShownPopup = menu; }

 private:
  std::unique_ptr<QMenu> m_plainMenu;
  std::unique_ptr<QMenu> m_loadedMenu;
  QMenu* m_pShownPopup = nullptr;
};
