/*
 * Shows and edits the interrupt settings of a slot record: a type for each input, a use flag, and
 * an internal device with a flag of its own. The page is built with a bare widget in the grid's
 * place, because the record and the option lists arrive only with Attach; OnInitDialog then
 * creates the grid on those pointers and fills everything. From there grid and page write into the
 * same record as the user acts. The use check drives the state of the other controls: ApplyUse
 * passes it to the grid's cells and then to the device controls. CheckValid judges the record, not
 * the controls.
 */
#include "param_form/forms/ParamIOInterruptDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "VRKSlotInfo.h"
#include "VRKTagInfo.h"

namespace io = kv::io_contact;
using L = CVRKXMLParamIO;

namespace {
constexpr int kTypeColumn = 1;
// Grid row, not input number: row 5 is input 4, which is port 'A', input 4.
constexpr int kWideSeriesFreeRow = 5;
constexpr int kLockedRows = 8;
}  // namespace

// ---- CInterruptGridCtrl ----

CInterruptGridCtrl::CInterruptGridCtrl(CVRKSlotInfo* record, const CObjArray* tags, const CObjArray* options,
                                       QWidget* parent)
    : ParamGrid(parent), record_(record), tags_(tags), options_(options) {
  setObjectName(QString::number(CParamIOInterruptDialog::kGrid));
  // One row more than there are names, for the headings in row 0. Without a name list only the
  // heading row is left, so the loops that start at row 1 do nothing and never touch the null
  // list.
  SetGridSize((tags_ != nullptr ? tags_->GetSize() : 0) + 1, 2);
  SetFixedColumnWidth(0, kNameWidth);
  SetFixedColumnWidth(kTypeColumn, kTypeWidth);
  SetCellText(0, 0, QStringLiteral("Interrupt Address"));
  SetCellText(0, kTypeColumn, QStringLiteral("Type"));
}

// The first entry with the code wins. A code that no entry has gives an empty string, so the cell
// shows blank.
QString CInterruptGridCtrl::OptionName(int code) const {
  for (int i = 0; options_ != nullptr && i < options_->GetSize(); ++i) {
    const auto* tag = static_cast<const CVRKTagInfo*>(options_->GetAt(i));
    if (tag != nullptr && tag->GetCode() == code) return tag->GetName();
  }
  return {};
}

// Row 10, for example, is input 9 and reads port 'B', input 1. The row count comes from the name
// list, so GetAt(row - 1) stays within it.
void CInterruptGridCtrl::Fill() {
  for (int row = 1; row < rowCount(); ++row) {
    const auto* tag = static_cast<const CVRKTagInfo*>(tags_->GetAt(row - 1));
    SetCellText(row, 0, tag != nullptr ? tag->GetName() : QString());
    const std::optional<io::PortPlace> place = io::InterruptPlace(row - 1);
    SetCellText(
        row, kTypeColumn,
        place && record_ != nullptr ? OptionName(record_->GetInterrupt(place->port, place->index)) : QString());
  }
}

void CInterruptGridCtrl::SetTypeCell(int row, bool editable) {
  SetCellReadOnly(row, kTypeColumn, !editable);
  SetCellColor(row, kTypeColumn, editable ? EditableColor() : ReadOnlyColor());
}

// The steps build on each other: all type cells first follow the use flag, then the wide series
// may lock rows 1 to 8, and last its free row gets the use flag back. Moving the last step before
// the lock would leave row 5 read-only. With the use flag on and the lock in force, rows 1 to 4
// and 6 to 8 are read-only while row 5 and those from 9 on can be edited.
void CInterruptGridCtrl::ApplyUse(bool used, int seriesCode, int typeCode) {
  for (int row = 1; row < rowCount(); ++row) SetTypeCell(row, used);
  QPalette shade = palette();
  shade.setColor(QPalette::Base, used ? EditableColor() : ReadOnlyColor());
  setPalette(shade);
  if (seriesCode != io::kWideSeries) return;
  if (io::LocksFirstInputs(seriesCode, typeCode))
    for (int row = 1; row <= kLockedRows && row < rowCount(); ++row) SetTypeCell(row, false);
  if (kWideSeriesFreeRow < rowCount()) SetTypeCell(kWideSeriesFreeRow, used);
}

kv::GridCellEditor CInterruptGridCtrl::CellEditor(int, int col) {
  if (col != kTypeColumn || options_ == nullptr) return kv::GridCellEditor::none();
  std::vector<kv::GridListEntry> entries;
  for (int i = 0; i < options_->GetSize(); ++i) {
    const auto* tag = static_cast<const CVRKTagInfo*>(options_->GetAt(i));
    // Each entry carries its index in the option list, not its place in the drop-down. With a null
    // entry at index 1, the second line shown still carries 2, and OnEndEditCell finds the right
    // option by it.
    if (tag != nullptr) entries.push_back({tag->GetName(), i});
  }
  return kv::GridCellEditor::list(std::move(entries));
}

void CInterruptGridCtrl::OnEndEditCell(int row, int col, const QString&, int, int value) {
  // The value is the option index that CellEditor put into the entry, so it is checked against the
  // same list before use.
  if (col != kTypeColumn || options_ == nullptr || value < 0 || value >= options_->GetSize()) return;
  const auto* tag = static_cast<const CVRKTagInfo*>(options_->GetAt(value));
  if (tag == nullptr) return;
  SetCellText(row, col, tag->GetName());
  const std::optional<io::PortPlace> place = io::InterruptPlace(row - 1);
  if (place && record_ != nullptr) record_->SetInterrupt(place->port, place->index, tag->GetCode());
}

// ---- CParamIOInterruptDialog ----

CParamIOInterruptDialog::CParamIOInterruptDialog(QWidget* parent)
    : CParamIOPage(parent, kIdd, io::PageKind::Interrupt) {
  use_ = MakeCheck(kUseInterrupt, QStringLiteral("Using Interrupt"));
  // The grid takes the placeholder's place once the lists are known.
  placeholder_ = new QWidget(this);
  placeholder_->setObjectName(QString::number(kGrid));
  placeholder_->setMinimumSize(CInterruptGridCtrl::kNameWidth + CInterruptGridCtrl::kTypeWidth + 24, 200);
  useDevice_ = MakeCheck(kUseDevice, QStringLiteral("Using Internal device"));
  MakeDeviceField(kDeviceEdit, {QStringLiteral("M")},
                  {&CVRKSlotInfo::GetInterruptInnerDeviceCode, &CVRKSlotInfo::GetInterruptInnerDeviceAddr,
                   &CVRKSlotInfo::SetInterruptInnerDeviceCode, &CVRKSlotInfo::SetInterruptInnerDeviceAddr});
  auto* device = new QHBoxLayout;
  device->addWidget(useDevice_);
  device->addWidget(DeviceEdit());
  device->addWidget(DeviceButton());

  auto* page = new QVBoxLayout(this);
  page->addWidget(use_);
  page->addWidget(placeholder_, 1);
  page->addLayout(device);

  // The clicked signal comes from the user's act only; setChecked in OnInitDialog does not raise
  // it, so filling the page does not write the flag back.
  connect(use_, &QCheckBox::clicked, this, [this](bool checked) {
    if (record_ == nullptr) return;
    record_->SetInterruptUsedFlag(checked ? 1 : 0);
    ApplyUse(checked);
  });
  connect(useDevice_, &QCheckBox::clicked, this, [this](bool checked) {
    if (record_ == nullptr) return;
    record_->SetInterruptInnerDeviceUsedFlag(checked ? 1 : 0);
    ApplyDeviceUse();
  });
}

CParamIOInterruptDialog::~CParamIOInterruptDialog() = default;

void CParamIOInterruptDialog::OnInitDialog() {
  ShowDevice();
  if (grid_ == nullptr) {
    grid_ = new CInterruptGridCtrl(record_, &List(L::kInterruptTagName), &List(L::kInterruptOptions), this);
    // As wide as its two columns.
    grid_->setFixedWidth(CInterruptGridCtrl::kNameWidth + CInterruptGridCtrl::kTypeWidth +
                         2 * grid_->frameWidth() + grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // replaceWidget hands the old layout item to the caller, who must delete it. The item does not
    // own its widget, so the placeholder needs a delete of its own.
    delete layout()->replaceWidget(placeholder_, grid_);
    delete placeholder_;
    placeholder_ = nullptr;
  }
  grid_->Fill();
  use_->setChecked(record_->GetInterruptUsedFlag() != 0);
  useDevice_->setChecked(record_->GetInterruptInnerDeviceUsedFlag() != 0);
  // Must follow both setChecked calls, since the device field's state is read from the two check
  // boxes.
  ApplyUse(use_->isChecked());
}

void CParamIOInterruptDialog::ApplyUse(bool used) {
  if (grid_ != nullptr) grid_->ApplyUse(used, SeriesCode(), TypeCode());
  useDevice_->setEnabled(used);
  ApplyDeviceUse();
}

// Both checks are needed. Switching interrupts off disables the device field but leaves the device
// check and its stored flag as they are, so switching them on again brings the earlier state back.
void CParamIOInterruptDialog::ApplyDeviceUse() { EnableDeviceField(use_->isChecked() && useDevice_->isChecked()); }

bool CParamIOInterruptDialog::CheckValid() {
  // Without a record there is nothing to judge, and the page counts as valid.
  error_ = record_ != nullptr ? io::InterruptError(*record_) : QString();
  return error_.isEmpty();
}
