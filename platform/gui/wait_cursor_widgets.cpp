/*
 * Pushes and pops Qt's override cursor, which is a stack, so each showWaitCursor() needs its own
 * restoreCursor() before the earlier cursor returns.
 */
#include "platform/gui/wait_cursor_widgets.h"

#include <QCursor>
#include <QGuiApplication>

namespace kv {

void QtCursorService::showWaitCursor() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtCursorService::restoreCursor() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace kv
