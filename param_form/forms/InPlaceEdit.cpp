/*
 * Editors laid over a grid cell: a line edit, a length-limited form of it and a drop-down list.
 * Key presses and focus changes lead to an end or a cancel, which reports to the grid through
 * EditorFinished with the cell, the text, the ending key, the list value (-1 for text) and whether
 * the entry counts. finished_ is set before that report and before a refusal's message box,
 * because both can move the focus and bring the editor back into its own handlers. An ending key
 * of 0 means no key ended the edit, as with focus loss, a choice from the list or a refused
 * character.
 */
#include "param_form/forms/InPlaceEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>

#include "param_form/forms/CommonFormRules.h"
#include "platform/message_box.h"

namespace kv {

namespace {

bool IsMoveKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The key a Tab press ends an edit with.
static int TabKey(const QKeyEvent* event) {
  // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift held; both give Key_Backtab, so
  // the grid has one code to handle.
  if (event->key() == Qt::Key_Backtab) return Qt::Key_Backtab;
  return (event->modifiers() & Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab;
}

// ---- GridTextEdit ----

GridTextEdit::GridTextEdit(ParamGrid* grid, QWidget* parent, int row, int col, const QString& text, int firstKey)
    : QLineEdit(text, parent),
      grid_(grid),
      row_(row),
      col_(col),
      startText_(text),
      exitOnArrows_(firstKey >= 0) {
  setFrame(false);
  setFont(grid->font());
  // A cell without an item keeps the line edit's own alignment; otherwise only the horizontal part
  // is taken over.
  if (const QTableWidgetItem* cell = grid->item(row, col))
    setAlignment(Qt::Alignment(cell->textAlignment()) & Qt::AlignHorizontal_Mask);
  selectAll();
}

// QWidget::event would use Tab and Backtab to move the focus before keyPressEvent saw them, so
// they are handed over here, and returning true ends their handling.
bool GridTextEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(event);
}

void GridTextEdit::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (finished_) return;
  const int key = event->key();
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return EndEdit(TabKey(event));
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return EndEdit(Qt::Key_Return);
  if (key == Qt::Key_Escape) return CancelEdit(Qt::Key_Escape);
  if (IsMoveKey(key)) {
    if (exitOnArrows_ || ctrl) return EndEdit(key);
    // Left and Right go on to QLineEdit; the other move keys are dropped.
    if (key != Qt::Key_Left && key != Qt::Key_Right) return;  // the caret stays in the cell
  }
  const QString typed = event->text();
  // Backspace and Delete carry no printable text and go straight to QLineEdit. Ctrl combinations
  // do too, so pasted text first meets a check in RefuseEnd.
  if (!typed.isEmpty() && typed.at(0).isPrint() && !ctrl) {
    // Nothing may touch the editor once KeepOut returns true: it may have been destroyed while the
    // message was open.
    if (KeepOut(typed)) return;
    // Builds the text the key would produce, so the check runs before the edit changes. With
    // "123", the "2" selected and 9 typed, from is 1, count is 1 and the candidate is "193".
    QString candidate = text();
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    const int count = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    candidate.replace(from, count, typed);
    const QString refusal = RefuseTyped(candidate);
    if (!refusal.isEmpty()) return Refuse(refusal);
  }
  QLineEdit::keyPressEvent(event);
  Widen();
}

void GridTextEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A popup such as the context menu takes the focus only for a while, and the message box of
  // ShowMessageKeepingOpen must not end the edit either.
  if (finished_ || keepingOpen_ || event->reason() == Qt::PopupFocusReason) return;
  EndEdit(0);
}

void GridTextEdit::EndEdit(int lastKey) {
  if (finished_) return;
  finished_ = true;
  QString entered = text();
  // RefuseEnd gets the text by reference and may rewrite it; the grid receives the rewritten form
  // while the line edit keeps what was typed.
  const QString refusal = RefuseEnd(entered);
  if (!refusal.isEmpty()) {
    // The starting text goes back before the message opens, so the cell already shows it behind
    // the box.
    setText(startText_);
    showMessageBox(refusal);
    grid_->EditorFinished(this, row_, col_, startText_, lastKey, -1, false);
    return;
  }
  grid_->EditorFinished(this, row_, col_, entered, lastKey, -1, true);
}

void GridTextEdit::CancelEdit(int lastKey) {
  if (finished_) return;
  finished_ = true;
  setText(startText_);
  grid_->EditorFinished(this, row_, col_, startText_, lastKey, -1, false);
}

void GridTextEdit::Refuse(const QString& message) {
  finished_ = true;
  setText(startText_);
  showMessageBox(message);
  grid_->EditorFinished(this, row_, col_, startText_, 0, -1, false);
}

void GridTextEdit::ShowMessageKeepingOpen(const QString& message) {
  // The message box runs its own event loop, in which the editor can be deleted; the guarded
  // pointer tells whether members may still be used afterwards.
  QPointer<GridTextEdit> self(this);
  keepingOpen_ = true;
  showMessageBox(message);
  if (self.isNull()) return;
  keepingOpen_ = false;
  // The edit may also have ended while the message was open; only a live one takes the focus back.
  if (!finished_ && !hasFocus()) setFocus(Qt::OtherFocusReason);
}

// Only ever grows the editor, up to the viewport's right edge. Wanting 120 at x 200 in a viewport
// 300 wide gives 100; at x 260 the room is 40, and an editor 60 wide stays at 60.
void GridTextEdit::Widen() {
  const int wanted = fontMetrics().horizontalAdvance(text() + QStringLiteral("  ")) + 6;
  if (wanted <= width()) return;
  const int room = grid_->viewport()->width() - x();
  resize(qMax(width(), qMin(wanted, room)), height());
}

}  // namespace kv

// ---- CInPlaceEdit ----

CInPlaceEdit::CInPlaceEdit(kv::ParamGrid* grid, QWidget* parent, int row, int col, const QString& text, int firstKey)
    : GridTextEdit(grid, parent, row, col, text, firstKey) {
  setMaxLength(kMaxLength);  // pasted text is cut
  // setMaxLength may have cut the text and dropped the selection made by the base constructor.
  selectAll();
}

// A typed character replaces the selection, so the selected count is passed along with the length.
// QLineEdit would drop an excess character without a word; checking first allows a message.
bool CInPlaceEdit::KeepOut(const QString&) {
  const int selected = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
  if (kv::common_form::TextEditAccepts(static_cast<int>(text().size()), selected, kMaxLength)) return false;
  ShowMessageKeepingOpen(kv::common_form::kLabelTooLong);
  return true;
}

// ---- CInPlaceList ----

CInPlaceList::CInPlaceList(kv::ParamGrid* grid, QWidget* parent, int row, int col,
                           const std::vector<kv::GridListEntry>& entries, const QString& text, int)
    : QComboBox(parent), grid_(grid), row_(row), col_(col), startText_(text) {
  setEditable(false);
  setFont(grid->font());
  setMaxVisibleItems(4);
  int widest = 0;
  for (const kv::GridListEntry& entry : entries) {
    addItem(entry.text, entry.value);
    widest = qMax(widest, fontMetrics().horizontalAdvance(entry.text));
  }
  // Room for the longest entry, two blanks and a scroll bar. Only the drop-down gets this width,
  // so long entries can be read from a narrow cell.
  const int dropWidth = widest + 2 * fontMetrics().horizontalAdvance(QLatin1Char(' ')) +
                        style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  view()->setMinimumWidth(dropWidth);
  const int index = findText(text, Qt::MatchExactly);
  // Adding the first entry made it current, so -1 must be set explicitly when the cell's text is
  // not in the list. The text then shows as a placeholder.
  setCurrentIndex(index);
  if (index < 0) setPlaceholderText(text);
  // activated follows a user's choice, even of the entry already current, but not the
  // setCurrentIndex call above.
  connect(this, &QComboBox::activated, this, [this](int) { EndEdit(0); });
}

bool CInPlaceList::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QComboBox::event(event);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event) {
  if (finished_) return event->accept();
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      event->accept();
      return EndEdit(kv::TabKey(event));
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return EndEdit(Qt::Key_Return);
    case Qt::Key_Escape:
      event->accept();
      return CancelEdit(Qt::Key_Escape);
    default:
      QComboBox::keyPressEvent(event);
  }
}

void CInPlaceList::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (finished_ || event->reason() == Qt::PopupFocusReason) return;
  // Only a grid that ends lists ends it; any other window leaves it open.
  QWidget* now = QApplication::focusWidget();
  if (now == nullptr || now == this) return;
  // The focus may land on the grid itself or on its viewport. Another child of the grid does not
  // count, hence the comparison with viewport().
  auto* grid = qobject_cast<kv::ParamGrid*>(now);
  if (grid == nullptr && now->parentWidget() != nullptr) {
    auto* owner = qobject_cast<kv::ParamGrid*>(now->parentWidget());
    if (owner != nullptr && owner->viewport() == now) grid = owner;
  }
  if (grid != nullptr && grid->EndsOpenLists()) EndEdit(0);
}

void CInPlaceList::EndEdit(int lastKey) {
  if (finished_) return;
  finished_ = true;
  // With no entry current, the starting text is reported with the value -1.
  const int index = currentIndex();
  const QString text = index >= 0 ? itemText(index) : startText_;
  const int value = index >= 0 ? itemData(index).toInt() : -1;
  grid_->EditorFinished(this, row_, col_, text, lastKey, value, true);
}

// The entry shown in the box is not put back; only the report carries the starting text.
void CInPlaceList::CancelEdit(int lastKey) {
  if (finished_) return;
  finished_ = true;
  grid_->EditorFinished(this, row_, col_, startText_, lastKey, -1, false);
}
