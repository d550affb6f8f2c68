/*
 * Shows motion data in three grids and writes the cells back into the record lists. Fill lays out
 * a grid and copies the records in; Store goes the other way. In the common and action grids an
 * ended edit runs Store at once and marks the data modified, while the pattern grid's handlers
 * change cells only and leave the list to a later Store. The common grid updates its records in
 * place; the other two replace them, so pointers to their old records dangle after a Store. Fill
 * and Store accept a null list.
 */
#include "param_form/forms/MotionGridCtrl.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "VRKMotionCommonItem.h"
#include "VRKParamData.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/ObjArray.h"
#include "param_form/forms/InPlaceEdit.h"
#include "param_form/forms/MotionInPlaceEdit.h"
#include "param_form/forms/VRKMotionEditWnd.h"
#include "param_form/model/VRKMoitonActItem.h"
#include "param_form/model/VRKMotionPatternItem.h"

namespace motion_rules = kv::motion_form;

namespace {

// How near a row's lower edge a press in the fixed column grabs the divider.
constexpr int kDividerGrip = 3;
// With the 3-pixel grip, a row of this height can still be caught at offsets 1 to 3 and dragged
// open again.
constexpr int kMinimumRowHeight = 4;

// A CObjArray deletes its objects itself. For a plain CObArray they are deleted here, and
// RemoveAll must follow so that no dangling pointers stay in the list.
void DeleteAll(CObArray* list) {
  if (auto* owning = dynamic_cast<CObjArray*>(list)) {
    owning->DeleteAll();
    return;
  }
  for (CObject* object : *list) delete object;
  list->RemoveAll();
}

}  // namespace

// ---- CMotionGridBase ----

CMotionGridBase::CMotionGridBase(CVRKParamData* paramData, CObArray* list, QWidget* parent)
    : ParamGrid(parent), data_(paramData), list_(list) {
  connect(this, &kv::ParamGrid::editStarted, this, [this] { MarkStarted(); });
}

void CMotionGridBase::Layout(int rows, int cols, const int* widths, const QStringList& headings) {
  SetGridSize(rows, cols);
  for (int c = 0; c < cols; ++c) {
    SetFixedColumnWidth(c, widths[c]);
    SetCellText(0, c, c < headings.size() ? headings[c] : QString());
  }
}

void CMotionGridBase::MarkStarted() {
  // The drop-down list is control 1001, as the numeric editor is 8.
  if (auto* list = qobject_cast<CInPlaceList*>(OpenEditor())) list->setObjectName(QStringLiteral("1001"));
  if (data_ != nullptr) data_->SetModified(1, 0);
}

kv::GridCellEditor CMotionGridBase::ChoiceEditor(const QStringList& choices) {
  std::vector<kv::GridListEntry> entries;
  for (int i = 0; i < choices.size(); ++i) entries.push_back({choices[i], i});
  return kv::GridCellEditor::list(std::move(entries));
}

// ---- CMotionCommonConfigGridCtrl ----

void CMotionCommonConfigGridCtrl::Fill() {
  Layout(motion_rules::kCommonRows, motion_rules::kCommonCols, motion_rules::kCommonWidths.data(), motion_rules::CommonHeadings());
  const QStringList& names = motion_rules::CommonItemNames();
  for (int r = 1; r < motion_rules::kCommonRows; ++r) {
    SetCellText(r, 0, names[r - 1]);
    SetCellAlignment(r, 0, Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (list_ == nullptr) return;
  for (const CObject* object : *list_) {
    const auto* item = static_cast<const CVRKMotionCommonItem*>(object);
    if (item == nullptr) continue;
    // The axis index picks the column, 0 for "Ch1 Axis" and 1 for "Ch2 Axis"; a record of a higher
    // axis has no column and is skipped.
    const int col = item->GetAxisIndex() + 1;
    if (col >= motion_rules::kCommonCols) continue;
    const QStringList texts = motion_rules::CommonColumnTexts(*item);
    for (int r = 1; r < motion_rules::kCommonRows; ++r) SetCellText(r, col, texts[r - 1]);
  }
}

// Matches records by list position, not by axis as Fill does, and gives each the axis index of the
// column it takes. A list with axis 1 before axis 0 ends up renumbered, while each axis keeps its
// values.
void CMotionCommonConfigGridCtrl::Store() {
  if (list_ == nullptr) return;
  for (int i = 0; i < list_->GetSize() && i < motion_rules::kCommonCols - 1; ++i) {
    auto* item = static_cast<CVRKMotionCommonItem*>(list_->GetAt(i));
    if (item == nullptr) continue;
    item->SetAxisIndex(static_cast<unsigned short>(i));
    QStringList texts;
    for (int r = 1; r < rowCount(); ++r) texts << CellText(r, i + 1);
    motion_rules::StoreCommonColumn(texts, *item);
  }
}

kv::GridCellEditor CMotionCommonConfigGridCtrl::CellEditor(int row, int col) {
  if (col < 1 || col >= motion_rules::kCommonCols) return kv::GridCellEditor::none();
  const QStringList choices = motion_rules::CommonRowChoices(row);
  if (!choices.isEmpty()) return ChoiceEditor(choices);
  return kv::GridCellEditor::text();
}

kv::GridTextEdit* CMotionCommonConfigGridCtrl::CreateTextEditor(QWidget* parent, int row, int col,
                                                                const QString& text, int firstKey) {
  return new CMotionInPlaceEdit(this, parent, row, col, text, firstKey, motion_rules::CommonRowRule(row));
}

void CMotionCommonConfigGridCtrl::OnEndEditCell(int row, int col, const QString& text, int lastKey, int value) {
  ParamGrid::OnEndEditCell(row, col, text, lastKey, value);
  // Store reads the cells and not the text argument, so it has to follow the base handler.
  Store();
  if (data_ != nullptr) data_->SetModified(1, 1);
}

// ---- CMotionActGridCtrl ----

CMotionActGridCtrl::CMotionActGridCtrl(CVRKParamData* paramData, CObArray* list, QWidget* parent)
    : CMotionGridBase(paramData, list, parent) {
  setMouseTracking(true);  // the divider cursor
}

void CMotionActGridCtrl::Fill() {
  Layout(motion_rules::kActionRows, motion_rules::kActionCols, motion_rules::kActionWidths.data(), motion_rules::ActionHeadings());
  // A default record supplies the texts of unused rows, so they are already complete when Store
  // reads them.
  const QStringList fresh = motion_rules::ActionRowTexts(CVRKMoitonActItem());
  for (int r = 1; r < motion_rules::kActionRows; ++r) {
    SetCellText(r, motion_rules::kActNumberCol, QString::number(r));
    for (int c = 1; c < motion_rules::kActionCols; ++c) SetCellText(r, c, fresh[c]);
  }
  if (list_ == nullptr) return;
  int row = 1;
  for (const CObject* object : *list_) {
    if (row >= motion_rules::kActionRows) break;
    const auto* item = static_cast<const CVRKMoitonActItem*>(object);
    if (item == nullptr) continue;
    const QStringList texts = motion_rules::ActionRowTexts(*item);
    for (int c = 0; c < motion_rules::kActionCols; ++c) SetCellText(row, c, texts[c]);
    ++row;
  }
}

// Rebuilds the whole list. Rows untouched since Fill carry a drive type too and are stored as
// well: a filled grid of 100 rows gives 99 records. An empty drive type ends the list, and rows
// below it are not kept.
void CMotionActGridCtrl::Store() {
  if (list_ == nullptr) return;
  DeleteAll(list_);
  for (int r = 1; r < rowCount(); ++r) {
    if (CellText(r, motion_rules::kDriveTypeCol).isEmpty()) break;
    QStringList texts;
    for (int c = 0; c < columnCount(); ++c) texts << CellText(r, c);
    list_->Add(motion_rules::ActionFromRow(texts).release());
  }
}

int CMotionActGridCtrl::IsExistActNum(int number) const {
  QStringList numbers;
  for (int r = 1; r < rowCount(); ++r) numbers << CellText(r, motion_rules::kActNumberCol);
  return motion_rules::HasActionNumber(numbers, number);
}

kv::GridCellEditor CMotionActGridCtrl::CellEditor(int, int col) {
  if (col < 1 || col >= motion_rules::kActionCols) return kv::GridCellEditor::none();
  const QStringList choices = motion_rules::ActionColumnChoices(col);
  if (!choices.isEmpty()) return ChoiceEditor(choices);
  return kv::GridCellEditor::text();
}

kv::GridTextEdit* CMotionActGridCtrl::CreateTextEditor(QWidget* parent, int row, int col, const QString& text,
                                                       int firstKey) {
  return new CMotionInPlaceEdit(this, parent, row, col, text, firstKey, motion_rules::ActionColumnRule(col));
}

void CMotionActGridCtrl::OnEndEditCell(int row, int col, const QString& text, int lastKey, int value) {
  ParamGrid::OnEndEditCell(row, col, text, lastKey, value);
  Store();
  if (data_ != nullptr) data_->SetModified(1, 1);
}

// Finds the row whose lower edge is near the point, from either side of that edge. With a row at y
// 40 and height 20, y 57 to 59 gives that row and 40 to 43 the row above. The row's own edge is
// tested first, so it wins where both grips overlap in a low row. The top of row 0 has no row
// above and gives -1.
int CMotionActGridCtrl::DividerAt(const QPoint& point) const {
  if (columnAt(point.x()) != 0) return -1;
  const int row = rowAt(point.y());
  if (row < 0) return -1;
  const int top = rowViewportPosition(row);
  if (top + rowHeight(row) - point.y() <= kDividerGrip) return row;
  if (point.y() - top <= kDividerGrip && row > 0) return row - 1;
  return -1;
}

// A press on a divider is kept from the base class, so it does not also select a cell.
void CMotionActGridCtrl::mousePressEvent(QMouseEvent* event) {
  const int row = event->button() == Qt::LeftButton ? DividerAt(event->position().toPoint()) : -1;
  if (row >= 0) {
    resizingRow_ = row;
    resizeOrigin_ = event->position().toPoint().y();
    resizeStartHeight_ = rowHeight(row);
    event->accept();
    return;
  }
  CMotionGridBase::mousePressEvent(event);
}

void CMotionActGridCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (resizingRow_ >= 0) {
    // Measured from the press and not from the last move, so hitting the minimum loses nothing:
    // from height 20, a drag 28 pixels up gives 4, and returning to the press point gives 20
    // again.
    const int height = resizeStartHeight_ + event->position().toPoint().y() - resizeOrigin_;
    setRowHeight(resizingRow_, qMax(kMinimumRowHeight, height));
    event->accept();
    return;
  }
  if (DividerAt(event->position().toPoint()) >= 0)
    viewport()->setCursor(Qt::SplitVCursor);
  else
    viewport()->unsetCursor();
  CMotionGridBase::mouseMoveEvent(event);
}

void CMotionActGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (resizingRow_ >= 0 && event->button() == Qt::LeftButton) {
    resizingRow_ = -1;
    event->accept();
    return;
  }
  CMotionGridBase::mouseReleaseEvent(event);
}

// ---- CMotionPatternGridCtrl ----

CMotionPatternGridCtrl::CMotionPatternGridCtrl(CVRKParamData* paramData, CObArray* list, QWidget* parent)
    : CMotionGridBase(paramData, list, parent), menu_(std::make_unique<QMenu>()) {
  menu_->setObjectName(QString::number(kMenuId));
  menu_->setTitle(QStringLiteral("pt_popup"));
  QAction* add = menu_->addAction(QStringLiteral("Add Item"));
  add->setObjectName(QString::number(kAddItem));
  connect(add, &QAction::triggered, this, &CMotionPatternGridCtrl::OnAddItem);
  QAction* del = menu_->addAction(QStringLiteral("Del Item"));
  del->setObjectName(QString::number(kDelItem));
  connect(del, &QAction::triggered, this, &CMotionPatternGridCtrl::OnDelItem);
}

// The edit window was given this grid, so it must not outlive it. With none open the pointer is
// null and delete does nothing.
CMotionPatternGridCtrl::~CMotionPatternGridCtrl() { delete editWnd_.data(); }

void CMotionPatternGridCtrl::Fill() {
  Layout(motion_rules::kPatternRows, motion_rules::kPatternCols, motion_rules::kPatternWidths.data(), motion_rules::PatternHeadings());
  for (int r = 1; r < motion_rules::kPatternRows; ++r) {
    SetCellText(r, 0, QString::number(r));
    SetCellAlignment(r, 1, Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (list_ == nullptr) return;
  int row = 1;
  for (const CObject* object : *list_) {
    if (row >= motion_rules::kPatternRows) break;
    const auto* item = static_cast<const CVRKMotionPatternItem*>(object);
    if (item == nullptr) continue;
    SetCellText(row, 0, QString::number(item->GetPatternNo()));
    SetCellText(row, 1, item->GetPatternString());
    ++row;
  }
}

// Stores each row below the heading, including those with an empty pattern string. Row numbers are
// cut to 16 bits.
void CMotionPatternGridCtrl::Store() {
  if (list_ == nullptr) return;
  DeleteAll(list_);
  for (int r = 1; r < rowCount(); ++r) {
    const auto number = static_cast<unsigned short>(motion_rules::ReadNumber(CellText(r, 0)));
    list_->Add(new CVRKMotionPatternItem(number, CellText(r, 1)));
  }
}

// Opens a separate window instead of an in-place editor, so each path returns false to tell the
// view that no cell editor was opened. AllEditTriggers is what Qt passes when code calls
// edit(index), and it skips the trigger check. editWnd_ tracks a single window, so a second is
// refused while one is open.
bool CMotionPatternGridCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!index.isValid() || index.column() != 1 || IsFixedCell(index.row(), index.column())) return false;
  if (trigger != AllEditTriggers && (editTriggers() & trigger) == 0) return false;
  if (!editWnd_.isNull()) return false;
  QString typed;
  // The key that started the edit would otherwise be lost, so its first character, if printable,
  // is handed to the window.
  if (trigger == AnyKeyPressed && event != nullptr && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (!text.isEmpty() && text.at(0).isPrint()) typed = text.left(1);
  }
  if (currentIndex() != index) setCurrentIndex(index);
  scrollTo(index);
  editWnd_ =
      new CVRKMotionEditWnd(this, index.row(), index.column(), CellText(index.row(), index.column()), typed);
  emit editStarted(index.row(), index.column());
  editWnd_->show();
  editWnd_->Edit()->setFocus(Qt::PopupFocusReason);
  return false;
}

void CMotionPatternGridCtrl::PatternEditEnded(int row, int col, const QString& text) {
  // Cleared before the key event below, so that edit() does not take the closing window for an
  // open one.
  editWnd_.clear();  // it deletes itself
  SetCellText(row, col, text);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  keyPressEvent(&down);
  viewport()->update();
}

void CMotionPatternGridCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const QModelIndex next = moveCursor(MoveDown, Qt::NoModifier);
    if (next.isValid()) setCurrentIndex(next);
    event->accept();
    return;
  }
  CMotionGridBase::keyPressEvent(event);
}

void CMotionPatternGridCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.row() >= 1) {
      // popup() returns at once and the choice arrives later, so the row is remembered for
      // OnDelItem. A press on the heading row or outside the cells opens no menu.
      menuRow_ = index.row();
      menu_->popup(event->globalPosition().toPoint());
    }
    event->accept();
    return;
  }
  CMotionGridBase::mousePressEvent(event);
}

// insertRow leaves the new row without items, so flags, alignment and colours are set up here. The
// table owns each item after setItem.
void CMotionPatternGridCtrl::MakeRowItems(int row) {
  for (int c = 0; c < columnCount(); ++c) {
    auto* cell = new QTableWidgetItem;
    if (IsFixedCell(row, c)) {
      cell->setFlags(Qt::ItemIsEnabled);
      cell->setTextAlignment(Qt::AlignCenter);
      cell->setBackground(palette().color(QPalette::Button));
    } else {
      cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
      cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      cell->setBackground(EditableColor());
    }
    setItem(row, c, cell);
  }
}

void CMotionPatternGridCtrl::NumberRows() {
  for (int r = 1; r < rowCount(); ++r) SetCellText(r, 0, QString::number(r));
}

void CMotionPatternGridCtrl::OnAddItem() {
  // Taken before the insert, the count is the new row's index and, as row 0 is the heading, also
  // its number: 100 rows give row 100.
  const int row = rowCount();
  insertRow(row);
  MakeRowItems(row);
  SetCellText(row, 0, QString::number(row));
  scrollToBottom();
}

// Refusing row 0 protects the headings. Resetting menuRow_ keeps a second trigger from deleting
// the row that moved up. The remaining rows are renumbered, so after deleting row 3 the former row
// 4 shows 3.
void CMotionPatternGridCtrl::OnDelItem() {
  if (menuRow_ < 1 || menuRow_ >= rowCount()) return;
  removeRow(menuRow_);
  menuRow_ = -1;
  NumberRows();
}
