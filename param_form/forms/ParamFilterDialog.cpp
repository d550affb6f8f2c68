/*
 * Shows the input filter settings of one parameter record and writes each tick or list choice into
 * that record as soon as the user makes it. OnInitDialog loads the widgets and needs a record,
 * while the handlers do nothing without one. ApplyUse then derives which widgets are enabled and
 * passes on to ApplyDeviceUse for the device field. The handlers hang on clicked and activated,
 * which Qt emits for user actions only, so loading the widgets does not write back.
 */
#include "param_form/forms/ParamFilterDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "VRKSlotInfo.h"
#include "VRKTagInfo.h"

namespace io = kv::io_contact;
using L = CVRKXMLParamIO;

CParamFilterDialog::CParamFilterDialog(QWidget* parent) : CParamIOPage(parent, kIdd, io::PageKind::Filter) {
  use_ = MakeCheck(kUseFilter, QStringLiteral("Using Filter"));
  auto* rows = new QGroupBox(this);
  auto* grid = new QGridLayout(rows);
  for (int i = 0; i < io::kFilterRows; ++i) {
    auto* label = new QLabel(rows);
    label->setObjectName(QString::number(kFirstLabel + i));
    QComboBox* list = MakeList(kFirstList + i);
    list->setParent(rows);
    labels_[static_cast<std::size_t>(i)] = label;
    lists_[static_cast<std::size_t>(i)] = list;
    // Four rows to a column pair: row 5 puts its label at grid row 1, column 2 and its list at
    // column 3.
    grid->addWidget(label, i % 4, (i / 4) * 2);
    grid->addWidget(list, i % 4, (i / 4) * 2 + 1);
    connect(list, &QComboBox::activated, this, [this, i, list](int) {
      const CVRKTagInfo* entry = Selected(list, L::kFilterOptions);
      if (entry == nullptr || record_ == nullptr) return;
      const io::PortPlace place = io::FilterPlace(i);
      record_->SetFilter(place.port, place.index, entry->GetCode());
    });
  }
  useDevice_ = MakeCheck(kUseDevice, QStringLiteral("Using Internal Device"));
  MakeDeviceField(kDeviceEdit, {QStringLiteral("M")},
                  {&CVRKSlotInfo::GetFilterInnerDeviceCode, &CVRKSlotInfo::GetFilterInnerDeviceAddr,
                   &CVRKSlotInfo::SetFilterInnerDeviceCode, &CVRKSlotInfo::SetFilterInnerDeviceAddr});
  auto* device = new QHBoxLayout;
  device->addWidget(useDevice_);
  device->addWidget(DeviceEdit());
  device->addWidget(DeviceButton());

  auto* page = new QVBoxLayout(this);
  page->addWidget(use_);
  page->addWidget(rows);
  page->addLayout(device);
  page->addStretch(1);

  connect(use_, &QCheckBox::clicked, this, [this](bool checked) {
    if (record_ == nullptr) return;
    record_->SetFilterUsedFlag(checked ? 1 : 0);
    ApplyUse(checked);
  });
  connect(useDevice_, &QCheckBox::clicked, this, [this](bool checked) {
    if (record_ == nullptr) return;
    record_->SetFilterInnerDeviceUsedFlag(checked ? 1 : 0);
    ApplyDeviceUse();
  });
}

// The cap keeps row numbers inside labels_ and lists_: an option list of ten names gives 8, one of
// three gives 3.
int CParamFilterDialog::ShownRows() const { return qMin(List(L::kFilterTagName).GetSize(), io::kFilterRows); }

void CParamFilterDialog::OnInitDialog() {
  use_->setChecked(record_->GetFilterUsedFlag() != 0);
  useDevice_->setChecked(record_->GetFilterInnerDeviceUsedFlag() != 0);
  ShowDevice();
  const int shown = ShownRows();
  for (int i = 0; i < io::kFilterRows; ++i) {
    QLabel* label = labels_[static_cast<std::size_t>(i)];
    QComboBox* list = lists_[static_cast<std::size_t>(i)];
    // Surplus rows are disabled as well as hidden, and ApplyUse stops at the same count, so it
    // does not enable them again.
    if (i >= shown) {
      label->setVisible(false);
      label->setEnabled(false);
      list->setVisible(false);
      list->setEnabled(false);
      continue;
    }
    const auto* tag = static_cast<const CVRKTagInfo*>(List(L::kFilterTagName).GetAt(i));
    // A null entry leaves the label blank, but the row still counts as shown and its list is
    // filled.
    label->setText(tag != nullptr ? tag->GetName() : QString());
    const io::PortPlace place = io::FilterPlace(i);
    FillList(list, L::kFilterOptions, record_->GetFilter(place.port, place.index));
  }
  // Comes after both boxes are set, because the enabling reads their ticks.
  ApplyUse(use_->isChecked());
}

void CParamFilterDialog::ApplyUse(bool used) {
  // For some series and type codes the list of row 0 stays disabled even while filters are in use.
  const bool lockFirst = io::LocksFirstInputs(SeriesCode(), TypeCode());
  const int shown = ShownRows();
  // Rows the option file does not name stay disabled.
  for (int i = 0; i < shown; ++i) lists_[static_cast<std::size_t>(i)]->setEnabled(used && !(i == 0 && lockFirst));
  useDevice_->setEnabled(used);
  ApplyDeviceUse();
}

// Clearing the filter box disables the device field but leaves the device box's tick, so ticking
// the filter box again brings the field back.
void CParamFilterDialog::ApplyDeviceUse() { EnableDeviceField(use_->isChecked() && useDevice_->isChecked()); }

bool CParamFilterDialog::CheckValid() {
  // The message stays in error_ after the check; a page without a record counts as valid.
  error_ = record_ != nullptr ? io::FilterError(*record_) : QString();
  return error_.isEmpty();
}
