/*
 * Each key goes to the base editor first, and only the text that results is judged, so a refused
 * text stays on show. The verdict is kept in restore_, which EndEdit reads later to choose between
 * cancelling and the ordinary end.
 */
#include "param_form/forms/MotionInPlaceEdit.h"

#include <QKeyEvent>

namespace motion_rules = kv::motion_form;

namespace {

// Keys the base editor acts on without changing the text.
bool IsControlKey(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
  }
}

}  // namespace

CMotionInPlaceEdit::CMotionInPlaceEdit(kv::ParamGrid* grid, QWidget* parent, int row, int col, const QString& text,
                                       int firstKey, motion_rules::CellRule rule)
    : GridTextEdit(grid, parent, row, col, text, firstKey), rule_(rule) {
  setObjectName(QString::number(kControlId));
}

void CMotionInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & Qt::AltModifier) != 0) {
    event->accept();
    return;
  }
  // Tab, Enter and Escape carry a non-empty event text, so without this early return the check
  // below would also run for them, although the text did not change.
  if (IsControlKey(event->key())) {
    GridTextEdit::keyPressEvent(event);
    return;
  }
  const QString before = text();
  const QString typed = event->text();
  GridTextEdit::keyPressEvent(event);
  if (text() == before && typed.isEmpty()) return;  // a caret move or the like
  restore_ = false;
  const QString refusal = motion_rules::RefuseTyped(rule_, text());
  if (refusal.isEmpty()) return;
  restore_ = true;
  ShowMessageKeepingOpen(refusal);
}

QString CMotionInPlaceEdit::RefuseEnd(QString& text) const {
  const QString refusal = motion_rules::RefuseLeaving(rule_, text);
  if (!refusal.isEmpty()) return refusal;
  // The text is a reference, so the replacement reaches the caller; the rule has already judged
  // the empty text.
  if (text.isEmpty()) text = QStringLiteral("0");
  return QString();
}

void CMotionInPlaceEdit::EndEdit(int lastKey) {
  if (restore_) {
    CancelEdit(lastKey);
    return;
  }
  GridTextEdit::EndEdit(lastKey);
}
