/*
 * A grid with one row per latch tag below a title row, where check boxes and two number cells set
 * each tag's latched range. Grid row r belongs to tag r - 1, and rows_ and the two box lists use
 * the same index; Fill sizes them and must run before anything else is used. A click or a finished
 * edit changes the row's state in rows_, and StoreRow writes it to the parameter data at once. To
 * open an editor, CellEditor first vets the cell and leaves the tag's name and word limits in the
 * pending fields, which CreateTextEditor then passes on.
 */
#include "param_form/forms/LatchGridCtrl.h"

#include <QHBoxLayout>

#include "VRKParamData.h"
#include "VRKTagInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "platform/message_box.h"

namespace common_rules = kv::common_form;

// ---- CLatchInPlaceCheck ----

CLatchInPlaceCheck::CLatchInPlaceCheck(int row, int col, QWidget* parent)
    : QCheckBox(parent), row_(row), col_(col) {
  // Row 1 gives "9". The column is not part of the name, so the Use and Modify boxes of a row
  // share it.
  setObjectName(QString::number(8 + row));
  // The box alone, without a text: as small as the style draws it.
  setFixedSize(sizeHint());
  // The box takes no keyboard focus by click or Tab.
  setFocusPolicy(Qt::NoFocus);
}

// ---- CLatchInPlaceEdit ----

CLatchInPlaceEdit::CLatchInPlaceEdit(kv::ParamGrid* grid, QWidget* parent, int row, int col, const QString& text,
                                     int firstKey, int start, int end, const QString& tagName, int firstWord,
                                     int lastWord)
    : GridTextEdit(grid, parent, row, col, text, firstKey),
      start_(start),
      end_(end),
      tagName_(tagName),
      firstWord_(firstWord),
      lastWord_(lastWord) {}

// Tests the whole candidate text; a refusal makes the base class restore the starting text and end
// the edit.
QString CLatchInPlaceEdit::RefuseTyped(const QString& candidate) const {
  return common_rules::IsDigits(candidate) ? QString() : common_rules::kPositiveNumber;
}

QString CLatchInPlaceEdit::RefuseEnd(QString& text) const {
  // Changes the caller's string, so "0" is also what the grid receives and stores.
  if (text.isEmpty()) text = QStringLiteral("0");
  // The entry is checked against the opposite end as it stood when the editor opened: a new START
  // against end_, a new END against start_.
  const bool isStart = Col() == CLatchGridCtrl::kStart;
  return common_rules::RefuseLatchEnd(isStart, text, isStart ? end_ : start_, tagName_, firstWord_, lastWord_);
}

// ---- CLatchGridCtrl ----

CLatchGridCtrl::CLatchGridCtrl(CVRKParamData* paramData, CVRKDeviceContainer* deviceMap, QWidget* parent)
    : ParamGrid(parent), data_(paramData), deviceMap_(deviceMap) {
  // Box clicks come back through the grid's own signal, so one slot serves both columns in every
  // row.
  connect(this, &CLatchGridCtrl::latchCheckClicked, this, &CLatchGridCtrl::OnCheckClicked);
}

void CLatchGridCtrl::Fill() {
  // Without parameter data only the title row is left.
  const int tags = data_ != nullptr ? data_->GetTagSize(CVRKParamData::kLatchTags) : 0;
  SetGridSize(tags + 1, kColumns);
  const int widths[kColumns] = {100, 60, 60, 70, 70};
  const char* titles[kColumns] = {"DEVICE", "Use", "Modify", "START", "END"};
  for (int c = 0; c < kColumns; ++c) {
    SetFixedColumnWidth(c, widths[c]);
    SetCellText(0, c, QLatin1String(titles[c]));
  }
  // Assigning anew discards the state and box pointers of an earlier Fill.
  rows_.assign(static_cast<std::size_t>(tags), common_rules::LatchRow());
  useBoxes_.assign(static_cast<std::size_t>(tags), nullptr);
  modifyBoxes_.assign(static_cast<std::size_t>(tags), nullptr);
  for (int r = 1; r <= tags; ++r) {
    const CVRKTagInfo* tag = RowTag(r);
    // A missing tag leaves its row blank but keeps its place in the lists, so r - 1 stays right
    // for the rows below.
    if (tag == nullptr) continue;
    SetCellText(r, kDevice, tag->GetName());
    // The stored latch is looked up by the tag's code, not by its row.
    rows_[static_cast<std::size_t>(r - 1)] = common_rules::InitialLatchRow(*tag, data_->GetLatchByCode(tag->GetCode()));
    for (int c : {kUse, kModify}) {
      auto* cell = new QWidget;
      auto* layout = new QHBoxLayout(cell);
      layout->setContentsMargins(0, 0, 0, 0);
      auto* box = new CLatchInPlaceCheck(r, c, cell);
      layout->addWidget(box, 0, Qt::AlignCenter);
      // clicked comes from user action and not from setChecked, so ShowRow can set the boxes
      // without storing the row again.
      connect(box, &QCheckBox::clicked, this, [this, r, c](bool checked) { emit latchCheckClicked(r, c, checked); });
      // The grid takes ownership of the cell widget, and the box is deleted along with it.
      setCellWidget(r, c, cell);
      (c == kUse ? useBoxes_ : modifyBoxes_)[static_cast<std::size_t>(r - 1)] = box;
    }
    ShowRow(r);
  }
}

// Null for the title row, for other columns and for rows whose tag is missing, so callers test the
// result.
CLatchInPlaceCheck* CLatchGridCtrl::CheckBox(int row, int col) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return nullptr;
  if (col == kUse) return useBoxes_[static_cast<std::size_t>(row - 1)];
  if (col == kModify) return modifyBoxes_[static_cast<std::size_t>(row - 1)];
  return nullptr;
}

const CVRKTagInfo* CLatchGridCtrl::RowTag(int row) const {
  return data_ != nullptr ? data_->GetTag(CVRKParamData::kLatchTags, row - 1) : nullptr;
}

const CVRKTagInfo* CLatchGridCtrl::TagByName(const QString& name) const {
  if (data_ == nullptr) return nullptr;
  for (int i = 0; i < data_->GetTagSize(CVRKParamData::kLatchTags); ++i) {
    const CVRKTagInfo* tag = data_->GetTag(CVRKParamData::kLatchTags, i);
    if (tag != nullptr && tag->GetName().compare(name, Qt::CaseInsensitive) == 0) return tag;
  }
  return nullptr;
}

// Brings the whole row in line with its state, because one click can change the other box and the
// range cells as well.
void CLatchGridCtrl::ShowRow(int row) {
  const common_rules::LatchRow& state = Row(row);
  if (CLatchInPlaceCheck* use = CheckBox(row, kUse)) use->setChecked(state.use);
  if (CLatchInPlaceCheck* modify = CheckBox(row, kModify)) {
    modify->setChecked(state.modify);
    modify->setEnabled(state.ModifyEnabled());
  }
  SetCellReadOnly(row, kUse, false);
  SetCellColor(row, kUse, EditableColor());
  SetCellColor(row, kModify, state.ModifyEnabled() ? EditableColor() : ReadOnlyColor());
  for (int c : {kStart, kEnd}) {
    SetCellText(row, c, c == kStart ? state.start : state.end);
    SetCellReadOnly(row, c, !state.RangeEditable());
    SetCellColor(row, c, state.RangeEditable() ? EditableColor() : ReadOnlyColor());
  }
}

void CLatchGridCtrl::StoreRow(int row) {
  const CVRKTagInfo* tag = RowTag(row);
  if (tag == nullptr) return;
  // The record goes in first so that MakeBin works on data that already holds it.
  data_->AddLatch(common_rules::LatchRecord(Row(row), *tag, deviceMap_));
  data_->MakeBin();
  data_->SetModified(1, 1);
  viewport()->update();
}

// The click rules take the old state and return a complete new one. Any other column returns
// before anything is shown or stored.
void CLatchGridCtrl::OnCheckClicked(int row, int col, bool checked) {
  const CVRKTagInfo* tag = RowTag(row);
  if (tag == nullptr || row < 1 || row > static_cast<int>(rows_.size())) return;
  common_rules::LatchRow& state = rows_[static_cast<std::size_t>(row - 1)];
  if (col == kUse)
    state = common_rules::ClickLatchUse(state, checked, *tag);
  else if (col == kModify)
    state = common_rules::ClickLatchModify(state, checked, *tag);
  else
    return;
  ShowRow(row);
  StoreRow(row);
}

kv::GridCellEditor CLatchGridCtrl::CellEditor(int row, int col) {
  // The tag is found by the name shown in the row, ignoring case. Tag and device group are tested
  // before the column, so their messages come first.
  const CVRKTagInfo* tag = TagByName(CellText(row, kDevice));
  if (tag == nullptr) {
    kv::showMessageBox(common_rules::kNoLatchInfo);
    return kv::GridCellEditor::none();
  }
  const CVRKDeviceGroup* group = deviceMap_ != nullptr ? deviceMap_->GetGroupByWordDeviceCode(tag->GetCode()) : nullptr;
  if (group == nullptr) {
    kv::showMessageBox(common_rules::kNoDeviceGroup);
    return kv::GridCellEditor::none();
  }
  if (col != kStart && col != kEnd) {
    kv::showMessageBox(common_rules::kColumnNotSupported);
    return kv::GridCellEditor::none();
  }
  // Set only when an editor is granted, and read by CreateTextEditor for that same edit; opening a
  // text editor without this call would use the limits of an earlier cell.
  pendingTagName_ = tag->GetName();
  pendingFirstWord_ = group->GetStartWordAddr();
  pendingLastWord_ = group->GetEndWordAddr();
  return kv::GridCellEditor::text();
}

kv::GridTextEdit* CLatchGridCtrl::CreateTextEditor(QWidget* parent, int row, int col, const QString& text,
                                                   int firstKey) {
  // Both numbers come from the cells as shown, so the editor knows the end that is not being
  // edited.
  const int start = static_cast<int>(common_rules::NumberOf(CellText(row, kStart)));
  const int end = static_cast<int>(common_rules::NumberOf(CellText(row, kEnd)));
  return new CLatchInPlaceEdit(this, parent, row, col, text, firstKey, start, end, pendingTagName_,
                               pendingFirstWord_, pendingLastWord_);
}

void CLatchGridCtrl::OnEndEditCell(int row, int col, const QString& text, int, int) {
  if (row < 1 || row > static_cast<int>(rows_.size()) || (col != kStart && col != kEnd)) return;
  // Cell and row state must both take the text: StoreRow builds its record from the state, and a
  // later ShowRow would otherwise bring the old number back.
  SetCellText(row, col, text);
  common_rules::LatchRow& state = rows_[static_cast<std::size_t>(row - 1)];
  (col == kStart ? state.start : state.end) = text;
  StoreRow(row);
}
