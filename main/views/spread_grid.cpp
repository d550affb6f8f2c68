/*
 * Shows a fixed grid on a QTableWidget and turns the 1-based cell addresses of GridSurface into
 * Qt's 0-based ones, with address 0 going to the header items. The constructor creates the items
 * up front, so the other methods use them without creating any. An edit needs SetEditCell first
 * and StartEdit second; the view then calls the delegate, which stores the new line edit and its
 * address in the grid. SetCellText and SetStaticCell consult that record to update or close the
 * open editor.
 */
#include "main/views/spread_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
// Item data role that carries the length limit from SetEditCell to the delegate; SetStaticCell
// clears it.
constexpr int kMaxLengthRole = Qt::UserRole + 1;
constexpr Qt::ItemFlags kStaticFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}  // namespace

// Gives an edit cell's editor its length limit and tells the grid which
// editor is open.
class SpreadGrid::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(SpreadGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    auto* edit = new QLineEdit(parent);
    // An item without the role gives an invalid QVariant, which toInt turns into 0, so the line
    // edit keeps its default limit.
    const int maxLength = index.data(kMaxLengthRole).toInt();
    if (maxLength > 0) edit->setMaxLength(maxLength);
    edit->setFrame(false);
    (void)option;
    grid_->editor_ = edit;
    // Stored 1-based so that it compares directly with the addresses callers pass: index column 0
    // becomes 1.
    grid_->editorColumn_ = index.column() + 1;
    grid_->editorRow_ = index.row() + 1;
    return edit;
  }

 private:
  SpreadGrid* grid_;
};

SpreadGrid::SpreadGrid(QWidget* parent) : QTableWidget(kRows, kColumns, parent) {
  // Must precede the closeEditor connection below, which is made to whatever delegate is installed
  // at that moment.
  setItemDelegate(new Delegate(this));
  // Keys and clicks open no editor by themselves; StartEdit does it through editItem.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setMinimumSectionSize(1);
  // A new QTableWidget has null items, and SetCellText, CellText and FitText dereference them
  // unchecked.
  for (int c = 0; c < kColumns; ++c) setHorizontalHeaderItem(c, new QTableWidgetItem());
  for (int r = 0; r < kRows; ++r) {
    setVerticalHeaderItem(r, new QTableWidgetItem());
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem();
      item->setFlags(kStaticFlags);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      setItem(r, c, item);
    }
  }
  connect(this, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
    if (onDoubleClick) onDoubleClick();
  });
  connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this](QWidget*) {
    // Cleared first, so the callback already sees Editor() as null.
    editor_ = nullptr;
    if (onEditEnded) onEditEnded();
  });
  connect(this, &QTableWidget::currentCellChanged, this, [this](int, int, int previousRow, int previousColumn) {
    // Qt passes -1 for the previous cell when there was no current one, so no cell was left.
    if (previousRow < 0 || previousColumn < 0) return;
    if (onCellLeft) onCellLeft(previousColumn + 1, previousRow + 1);
  });
  Layout();
}

SpreadGrid::~SpreadGrid() = default;

QTableWidgetItem* SpreadGrid::ValueItem(int column, int row) const {
  // Header addresses give null as well: (4, 4) is item(3, 3), while (0, 1) has no value item.
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return nullptr;
  return item(row - 1, column - 1);
}

void SpreadGrid::SetCellText(int column, int row, const QString& text) {
  if (column < 0 || column > kColumns || row < 0 || row > kRows) return;
  if (row == 0) {
    if (column > 0) horizontalHeaderItem(column - 1)->setText(text);
    return;
  }
  if (column == 0) {
    verticalHeaderItem(row - 1)->setText(text);
    return;
  }
  QTableWidgetItem* cell = ValueItem(column, row);
  cell->setText(text);
  // Comes after setText because FitText measures the text stored in the item.
  FitText(cell);
  // A refresh writes over what is being typed.
  if (editor_ != nullptr && editorColumn_ == column && editorRow_ == row) editor_->setText(text);
}

QString SpreadGrid::CellText(int column, int row) const {
  if (column < 0 || column > kColumns || row < 0 || row > kRows) return {};
  if (row == 0) return column > 0 ? horizontalHeaderItem(column - 1)->text() : QString();
  if (column == 0) return verticalHeaderItem(row - 1)->text();
  return ValueItem(column, row)->text();
}

void SpreadGrid::SetStaticCell(int column, int row) {
  QTableWidgetItem* cell = ValueItem(column, row);
  if (cell == nullptr) return;
  // The view may have closed the editor itself (it hides it, then deletes
  // it later).
  if (editor_ != nullptr && !editor_->isHidden() && editorColumn_ == column && editorRow_ == row) {
    QWidget* open = editor_;
    // Forgotten before closing, so that code reached from closeEditor finds no open editor.
    editor_ = nullptr;
    closeEditor(open, QAbstractItemDelegate::RevertModelCache);
  }
  cell->setFlags(kStaticFlags);
  cell->setData(kMaxLengthRole, QVariant());
}

void SpreadGrid::SetEditCell(int column, int row, int maxLength) {
  QTableWidgetItem* cell = ValueItem(column, row);
  if (cell == nullptr) return;
  cell->setFlags(kStaticFlags | Qt::ItemIsEditable);
  cell->setData(kMaxLengthRole, maxLength);
}

bool SpreadGrid::IsEditCell(int column, int row) const {
  const QTableWidgetItem* cell = ValueItem(column, row);
  return cell != nullptr && (cell->flags() & Qt::ItemIsEditable) != 0;
}

bool SpreadGrid::GetActiveCell(int& column, int& row) const {
  // Without a current cell Qt reports -1; column and row are then left untouched.
  if (currentRow() < 0 || currentColumn() < 0) return false;
  column = currentColumn() + 1;
  row = currentRow() + 1;
  return true;
}

void SpreadGrid::StartEdit() {
  QTableWidgetItem* cell = currentItem();
  if (cell == nullptr || (cell->flags() & Qt::ItemIsEditable) == 0) return;
  editItem(cell);
}

// A text wider than its column (a bit pattern, a long signed double word)
// is shown in a smaller font rather than cut.
void SpreadGrid::FitText(QTableWidgetItem* cell) const {
  const QFont base = font();
  // Keeps 12 pixels of the column free: a 100-pixel column offers 88 to the text.
  const int available = columnWidth(cell->column()) - 12;
  if (QFontMetrics(base).horizontalAdvance(cell->text()) <= available || available <= 0 ||
      base.pointSizeF() <= 0) {
    // Drops a smaller font left by an earlier, longer text, and writes nothing when there is none.
    if (cell->data(Qt::FontRole).isValid()) cell->setData(Qt::FontRole, QVariant());
    return;
  }
  QFont smaller = base;
  // Steps down by half a point: from 9.0 it tries 8.5, 8.0 and so on to 5.0, and keeps 5.0 if even
  // that is too wide. A base size below 5.5 skips the loop and stays unchanged.
  for (double size = base.pointSizeF() - 0.5; size >= 5.0; size -= 0.5) {
    smaller.setPointSizeF(size);
    if (QFontMetrics(smaller).horizontalAdvance(cell->text()) <= available) break;
  }
  cell->setFont(smaller);
}

void SpreadGrid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  Layout();
}

// Shares the inner width and height between the header and the values.
void SpreadGrid::Layout() {
  const int width = std::max(0, this->width() - 2 * frameWidth());
  const int height = std::max(0, this->height() - 2 * frameWidth());
  // One unit is the width divided by the sum of the shares, 18.6 + 4 * 28 = 130.6. An inner width
  // of 660 gives about 5.05 per unit, so 141 per value column after rounding down.
  const double columnUnit = width / (kHeaderColumnShare + kColumns * kValueColumnShare);
  const double rowUnit = height / (kHeaderRowShare + kRows * kValueRowShare);
  const int valueWidth = static_cast<int>(std::floor(columnUnit * kValueColumnShare));
  const int valueHeight = static_cast<int>(std::floor(rowUnit * kValueRowShare));
  // The header takes the pixels lost to rounding, so no strip stays empty at the edge: 660 - 4 *
  // 141 = 96.
  verticalHeader()->setFixedWidth(std::max(1, width - kColumns * valueWidth));
  horizontalHeader()->setFixedHeight(std::max(1, height - kRows * valueHeight));
  for (int c = 0; c < kColumns; ++c) setColumnWidth(c, valueWidth);
  for (int r = 0; r < kRows; ++r) setRowHeight(r, valueHeight);
  // The column widths may have changed, so the font of each text is chosen anew.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) FitText(item(r, c));
  }
}

}  // namespace kv
