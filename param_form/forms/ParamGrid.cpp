/*
 * Runs cell editing on a table that has at most one registered editor at a time. StartEdit or a Qt
 * trigger leads to edit(), which lets the opening key wait in pendingFirstKey_ while Qt asks the
 * delegate for a widget. The delegate builds what CellEditor names and registers it through
 * EditorOpened. The editor reports its end to EditorFinished, which frees openEditor_, hands over
 * an accepted text and may start the next cell. As long as openEditor_ is set, further edits are
 * refused.
 */
#include "param_form/forms/ParamGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "param_form/forms/InPlaceEdit.h"

namespace kv {

namespace {

// The read-only mark lives in the item's data, so SetGridSize, which makes new items, drops it.
constexpr int kReadOnlyRole = Qt::UserRole + 1;

}  // namespace

ParamGrid::ParamGrid(QWidget* parent) : QTableWidget(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  // The view does not own its delegate; the grid passed here becomes its parent and deletes it.
  setItemDelegate(new ParamGridDelegate(this));
}

ParamGrid::~ParamGrid() = default;

void ParamGrid::SetGridSize(int rows, int cols) {
  clear();
  setRowCount(rows);
  setColumnCount(cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      auto* item = new QTableWidgetItem;
      if (IsFixedCell(r, c)) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(palette().color(QPalette::Button));
      } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setBackground(EditableColor());
      }
      setItem(r, c, item);
    }
  }
  // Focus starts on the first ordinary cell; a grid of fixed cells alone has none to take it.
  if (rows > 1 && cols > 1) setCurrentCell(1, 1);
}

void ParamGrid::SetFixedColumnWidth(int col, int width) { setColumnWidth(col, width); }

QTableWidgetItem* ParamGrid::Cell(int row, int col) const { return item(row, col); }

void ParamGrid::SetCellText(int row, int col, const QString& text) {
  if (QTableWidgetItem* cell = Cell(row, col)) cell->setText(text);
}

// Measures widths and heights as they are now, so set them before this call. With ten rows and six
// visible, the height covers rows 0 to 5, fixed row included, and the width gains room for the
// bar.
void ParamGrid::FitToRows(int visibleRows, bool barAlwaysShown) {
  int width = 2 * frameWidth();
  for (int c = 0; c < columnCount(); ++c) width += columnWidth(c);
  if (barAlwaysShown || rowCount() > visibleRows) width += verticalScrollBar()->sizeHint().width();
  int height = 2 * frameWidth();
  const int rows = qMin(rowCount(), visibleRows);
  for (int r = 0; r < rows; ++r) height += rowHeight(r);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (barAlwaysShown) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFixedSize(width, height);
}

QString ParamGrid::CellText(int row, int col) const {
  const QTableWidgetItem* cell = Cell(row, col);
  return cell != nullptr ? cell->text() : QString();
}

void ParamGrid::SetCellAlignment(int row, int col, Qt::Alignment alignment) {
  if (QTableWidgetItem* cell = Cell(row, col)) cell->setTextAlignment(alignment);
}

void ParamGrid::SetCellColor(int row, int col, const QColor& color) {
  if (QTableWidgetItem* cell = Cell(row, col)) cell->setBackground(color);
}

QColor ParamGrid::CellColor(int row, int col) const {
  const QTableWidgetItem* cell = Cell(row, col);
  return cell != nullptr ? cell->background().color() : QColor();
}

void ParamGrid::SetCellReadOnly(int row, int col, bool readOnly) {
  if (QTableWidgetItem* cell = Cell(row, col)) cell->setData(kReadOnlyRole, readOnly);
}

bool ParamGrid::IsCellReadOnly(int row, int col) const {
  const QTableWidgetItem* cell = Cell(row, col);
  return cell != nullptr && cell->data(kReadOnlyRole).toBool();
}

GridCellEditor ParamGrid::CellEditor(int, int) { return GridCellEditor::text(); }

GridTextEdit* ParamGrid::CreateTextEditor(QWidget* parent, int row, int col, const QString& text, int firstKey) {
  return new ::CInPlaceEdit(this, parent, row, col, text, firstKey);
}

bool ParamGrid::StartEdit(int row, int col, int firstKey) {
  if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount()) return false;
  if (IsFixedCell(row, col) || IsCellReadOnly(row, col) || openEditor_ != nullptr) return false;
  const QModelIndex index = model()->index(row, col);
  // Done before the key is stored, because moving the focus cell runs currentChanged.
  if (currentIndex() != index) setCurrentIndex(index);
  pendingFirstKey_ = firstKey;
  // AllEditTriggers gets past the trigger settings and matches neither the key nor the mouse case
  // in edit(), so the key stored above survives until the delegate reads it.
  const bool opened = edit(index, AllEditTriggers, nullptr);
  pendingFirstKey_ = kFirstKeyReturn;
  // A derived grid may override edit(), so a true result alone is not enough; an editor must also
  // have been registered.
  return opened && openEditor_ != nullptr;
}

bool ParamGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!index.isValid()) return false;
  // Repeated from StartEdit because Qt calls edit() directly for double clicks and typed keys.
  if (IsFixedCell(index.row(), index.column()) || IsCellReadOnly(index.row(), index.column())) return false;
  if (openEditor_ != nullptr) return false;
  if (indexWidget(index) != nullptr) {
    // A cell showing its own widget takes no editor; the grid is still asked,
    // so it can say why.
    if (trigger == AllEditTriggers || (editTriggers() & trigger)) CellEditor(index.row(), index.column());
    return false;
  }
  const bool byKey = trigger == AnyKeyPressed && event != nullptr && event->type() == QEvent::KeyPress;
  const bool byMouse = trigger == DoubleClicked;
  if (byKey) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // Typing 5 stores its code 53; a key press without text counts as Enter.
    pendingFirstKey_ = typed.isEmpty() ? int{kFirstKeyReturn} : int{typed.at(0).unicode()};
  } else if (byMouse) {
    pendingFirstKey_ = kFirstKeyMouse;
  }
  const bool opened = QTableWidget::edit(index, trigger, event);
  // Resets only a key set here; one passed in by StartEdit is reset there.
  if (byKey || byMouse) pendingFirstKey_ = kFirstKeyReturn;
  return opened;
}

void ParamGrid::EditorOpened(QWidget* editor, int row, int col) {
  openEditor_ = editor;
  emit editStarted(row, col);
}

void ParamGrid::EditorFinished(QWidget* editor, int row, int col, const QString& text, int lastKey, int value,
                               bool accepted) {
  // Cleared before anything else: closing can move the focus, and MoveAfterEdit could not open the
  // next cell while an editor is still registered. The comparison keeps a report from another
  // editor from clearing the current one.
  if (editor == openEditor_) openEditor_ = nullptr;
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  if (accepted) OnEndEditCell(row, col, text, lastKey, value);
  // Sent before the move, so the end of this edit is reported ahead of editStarted for the next
  // cell. A cancelled edit is reported too, but does not move.
  emit editEnded(row, col, text, lastKey, value);
  if (accepted) MoveAfterEdit(lastKey);
}

void ParamGrid::OnEndEditCell(int row, int col, const QString& text, int, int) { SetCellText(row, col, text); }

bool ParamGrid::MoveAfterEdit(int lastKey) {
  CursorAction action;
  switch (lastKey) {
    case Qt::Key_Tab: action = MoveNext; break;
    case Qt::Key_Backtab: action = MovePrevious; break;
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Left: action = MoveLeft; break;
    case Qt::Key_Right: action = MoveRight; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    // Enter, and the 0 of a focus loss or a choice, leave the focus cell where it is.
    default: return false;
  }
  const QModelIndex next = moveCursor(action, Qt::NoModifier);
  // At the grid's edge the move can return the same cell; its editor is then not opened again.
  if (!next.isValid() || next == currentIndex()) return false;
  setCurrentIndex(next);
  // If the new cell is read-only, the focus still moves there but no editor opens.
  return StartEdit(next.row(), next.column(), kFirstKeyMove);
}

QModelIndex ParamGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  if (action == MovePrevious && current.isValid() && current.column() <= 1) {
    // Back from the first ordinary column goes to the end of the row above.
    if (current.row() <= 1) return current;
    return model()->index(current.row() - 1, columnCount() - 1);
  }
  QModelIndex next = QTableWidget::moveCursor(action, modifiers);
  if (!next.isValid()) return next;
  // Qt treats the fixed cells as ordinary ones, so its result is pushed out of row 0 and column 0.
  // Tab from the last column of row 2 lands on row 3, column 0, and becomes column 1. The inner
  // qMin keeps the index valid in a grid with a single row or column.
  const int row = qMax(next.row(), qMin(1, rowCount() - 1));
  const int col = qMax(next.column(), qMin(1, columnCount() - 1));
  return model()->index(row, col);
}

void ParamGrid::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Delete:
      event->accept();  // the cell keeps its text
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (currentIndex().isValid()) StartEdit(currentIndex().row(), currentIndex().column(), kFirstKeyReturn);
      // Accepted even when no editor opens, so Enter does not travel on to the parent widget.
      event->accept();
      return;
    default:
      QTableWidget::keyPressEvent(event);
  }
}

void ParamGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // A press on a fixed cell gives the grid the keyboard focus but never reaches Qt's handler,
  // which would make that cell the current one.
  if (index.isValid() && IsFixedCell(index.row(), index.column())) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTableWidget::mousePressEvent(event);
}

void ParamGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // An open editor ends before the focus cell moves, so its end is reported.
  if (openEditor_ != nullptr)
    if (auto* end = dynamic_cast<GridEditorEnd*>(openEditor_)) end->EndEdit(0);
  QTableWidget::currentChanged(current, previous);
}

// ---- Delegate ----

ParamGridDelegate::ParamGridDelegate(ParamGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

// Runs inside edit(), while the pending key is still set. CellEditor may show a message and answer
// None; the null result then tells Qt that no editor opens, and nothing is registered.
QWidget* ParamGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
  const int row = index.row();
  const int col = index.column();
  const QString text = grid_->CellText(row, col);
  const int firstKey = grid_->PendingFirstKey();
  GridCellEditor what = grid_->CellEditor(row, col);
  QWidget* editor = nullptr;
  switch (what.kind) {
    case GridCellEditor::Kind::None:
      return nullptr;
    case GridCellEditor::Kind::Text:
      editor = grid_->CreateTextEditor(parent, row, col, text, firstKey);
      break;
    case GridCellEditor::Kind::List:
      editor = new ::CInPlaceList(grid_, parent, row, col, what.entries, text, firstKey);
      break;
  }
  if (editor != nullptr) grid_->EditorOpened(editor, row, col);
  return editor;
}

void ParamGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
  // An editor that widened itself keeps its width when the grid lays out.
  QRect rect = option.rect;
  // In a cell 60 wide, a visible editor that grew to 110 keeps 110; one not yet visible takes the
  // cell's width.
  if (editor->isVisible() && editor->width() > rect.width()) rect.setWidth(editor->width());
  editor->setGeometry(rect);
}

}  // namespace kv
