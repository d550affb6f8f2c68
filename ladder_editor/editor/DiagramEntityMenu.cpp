// The widget side of a cell's popup menu: the plain menu of CDiagramEntity
// and the form that shows it, installed when the editor library loads (the
// ladder model has no widgets).
#include <QAction>
#include <QMenu>
#include <QString>

#include <memory>

#include "ladder_editor/model/DiagramEntity.h"

std::unique_ptr<QMenu> CDiagramEntity::CreatePopupMenu(QWidget* parent) const {
  auto menu = std::make_unique<QMenu>(parent);
  const auto add = [&menu](const QString& text, int command) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::number(command));
    action->setData(command);
  };
  add(QStringLiteral("Cut"), kCmdCut);
  add(QStringLiteral("Copy"), kCmdCopy);
  add(QStringLiteral("Duplicate"), kCmdDuplicate);
  menu->addSeparator();
  add(QStringLiteral("Up"), kCmdUp);
  add(QStringLiteral("Down"), kCmdDown);
  add(QStringLiteral("To front"), kCmdFront);
  add(QStringLiteral("To back"), kCmdBottom);
  menu->addSeparator();
  add(QStringLiteral("Properties"), kCmdProperties);
  return menu;
}

namespace {

// Shows CreatePopupMenu at the point and answers the command chosen.
class CellPopupMenuOfWidgets final : public kv::EntityPopupMenu {
 public:
  int ShowEntityPopup(const CDiagramEntity& entity, const QPoint& point, QWidget* window) override {
    const std::unique_ptr<QMenu> menu = entity.CreatePopupMenu(window);
    const QAction* chosen = menu->exec(point);
    return chosen != nullptr ? chosen->data().toInt() : 0;
  }
};

CellPopupMenuOfWidgets g_cellPopupMenuOfWidgets;
[[maybe_unused]] const bool g_cellPopupMenuInstalled = (kv::SetEntityPopupMenu(&g_cellPopupMenuOfWidgets), true);

}  // namespace
