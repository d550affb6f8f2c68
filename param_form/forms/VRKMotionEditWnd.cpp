/*
 * Runs the pop-up edit over a pattern cell and hands its text to the grid when the window goes
 * away. Keys pass through an event filter, and closing leads through the hide event to one common
 * finishing step, which reports the text once.
 */
#include "param_form/forms/VRKMotionEditWnd.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "param_form/forms/MotionGridCtrl.h"

CVRKMotionEditWnd::CVRKMotionEditWnd(CMotionPatternGridCtrl* grid, int row, int col, const QString& cellText,
                                     const QString& typed)
    : QWidget(grid, Qt::Popup | Qt::FramelessWindowHint),
      grid_(grid),
      edit_(new QLineEdit(this)),
      row_(row),
      col_(col),
      previous_(cellText) {
  setObjectName(QString::number(kIdd));
  setAttribute(Qt::WA_DeleteOnClose);
  edit_->setObjectName(QString::number(kEditId));
  edit_->setMaxLength(kMaxLength);
  edit_->setFont(grid->font());
  edit_->setText(typed.isEmpty() ? cellText : typed);
  edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
  // The filter sees Enter and Escape before the line edit does, so the pop-up decides what they
  // do.
  edit_->installEventFilter(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_);

  // Exactly over the cell, in screen coordinates.
  const QModelIndex index = grid->model()->index(row, col);
  const QRect cell = grid->visualRect(index);
  setGeometry(QRect(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
  setFocusProxy(edit_);
}

CVRKMotionEditWnd::~CVRKMotionEditWnd() = default;

bool CVRKMotionEditWnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Escape:
        // Escape ends on the same path as Enter: the old text is restored first, because closing
        // writes whatever the edit holds.
        edit_->setText(previous_);
        close();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: close(); return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CVRKMotionEditWnd::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  Finish();
}

void CVRKMotionEditWnd::Finish() {
  if (finished_) return;
  // Set before the grid is called and the window closed, since closing hides the window and comes
  // back here through hideEvent.
  finished_ = true;
  QPointer<CMotionPatternGridCtrl> grid(grid_);
  const QString text = edit_->text();
  if (!grid.isNull()) grid->PatternEditEnded(row_, col_, text);
  if (isVisible()) close();
}
