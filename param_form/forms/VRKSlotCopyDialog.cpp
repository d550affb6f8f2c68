/*
 * Lets the user copy uploaded slot records over user slot records, one pair of lists per row. The
 * lists are filled once on construction, with the slot number kept as item data. A copy checks
 * both selections, asks before replacing a record, stores a renumbered clone and then brings the
 * target lists and the form up to date.
 */
#include "param_form/forms/VRKSlotCopyDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "VRKParamData.h"
#include "VRKSlotInfo.h"
#include "foundation/messages/VRKMessageStr.h"
#include "param_form/forms/ExtSlotRules.h"
#include "param_form/forms/FormControlId.h"
#include "param_form/model/VRKTovicPlcParamFormMessages.h"
#include "platform/message_traits.h"

namespace msg = VRKTovicPlcParamFormMessages;

namespace {
using kv::param_forms::Id;
constexpr int kCaption = 100;
}  // namespace

CVRKSlotCopyDialog::CVRKSlotCopyDialog(QWidget* form, CVRKParamData* paramData)
    : QDialog(form), form_(form), data_(paramData) {
  setObjectName(Id(kIdd));
  setWindowTitle(QStringLiteral("Copy uploaded slot information as the user defined slot."));

  auto* targetGroup = new QGroupBox(QStringLiteral("User Defined Slot"));
  auto* targetLayout = new QVBoxLayout(targetGroup);
  auto* buttonLayout = new QVBoxLayout;
  auto* sourceGroup = new QGroupBox(QStringLiteral("PLC Setting Information"));
  auto* sourceLayout = new QVBoxLayout(sourceGroup);
  for (int n = 0; n < kRows; ++n) {
    const auto i = static_cast<std::size_t>(n);
    targets_[i] = new QComboBox;
    targets_[i]->setObjectName(Id(kTargets[i]));
    targets_[i]->setMinimumWidth(160);
    targetLayout->addWidget(targets_[i]);
    sources_[i] = new QComboBox;
    sources_[i]->setObjectName(Id(kSources[i]));
    sources_[i]->setMinimumWidth(160);
    sourceLayout->addWidget(sources_[i]);
    auto* copy = new QPushButton(QStringLiteral("<<"));
    copy->setObjectName(Id(kCopyButtons[i]));
    // In a dialog, push buttons are auto-default, so Enter could otherwise start a copy.
    copy->setAutoDefault(false);
    buttonLayout->addWidget(copy);
    connect(copy, &QPushButton::clicked, this, [this, n] { OnCopy(n); });
  }
  buttonLayout->setContentsMargins(0, 16, 0, 0);

  auto* lists = new QHBoxLayout;
  lists->addWidget(targetGroup);
  lists->addLayout(buttonLayout);
  lists->addWidget(sourceGroup);

  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(Id(kClose));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Copy the uploaded slot information from PLC as target slot.")));
  bottom->addStretch();
  bottom->addWidget(close);

  auto* page = new QVBoxLayout(this);
  page->addLayout(lists);
  page->addLayout(bottom);
  // Last, because Fill writes into the combo boxes created above.
  Fill();
}

CVRKSlotCopyDialog::~CVRKSlotCopyDialog() = default;

void CVRKSlotCopyDialog::Fill() {
  if (data_ == nullptr) return;
  for (int n = 0; n < kRows; ++n) {
    const auto i = static_cast<std::size_t>(n);
    targets_[i]->clear();
    // Slots without a record are listed too, so the index in a target list equals the slot number.
    // OnCopy relies on this when it renames and selects entries.
    for (int slot = 0; slot < CVRKParamData::kSlotCount; ++slot)
      targets_[i]->addItem(kv::ext_slot::SlotText(*data_, slot, data_->GetUserSlotInfo(slot)), slot);
    // A combo box selects its first entry when filled; clearing that makes the user choose, and
    // OnCopy tests for -1.
    targets_[i]->setCurrentIndex(-1);
    sources_[i]->clear();
    for (int slot = 0; slot < CVRKParamData::kSlotCount; ++slot) {
      // Slots without an uploaded record are left out, so index and slot number can differ here.
      // If just slots 2 and 5 have records, entry 1 carries slot 5, which is why OnCopy reads the
      // item data.
      if (const CVRKSlotInfo* record = data_->GetPLCSlotInfo(slot))
        sources_[i]->addItem(kv::ext_slot::SlotText(*data_, slot, record), slot);
    }
    sources_[i]->setCurrentIndex(-1);
  }
}

void CVRKSlotCopyDialog::OnCopy(int n) {
  if (data_ == nullptr || n < 0 || n >= kRows) return;
  const auto i = static_cast<std::size_t>(n);
  const CVRKMessageStr messages;
  if (sources_[i]->currentIndex() < 0) {
    messages.VRKMessageBox(msg::kCopyNoSource, kCaption, this);
    return;
  }
  if (targets_[i]->currentIndex() < 0) {
    messages.VRKMessageBox(msg::kCopyNoTarget, kCaption, this);
    return;
  }
  const int source = sources_[i]->currentData().toInt();
  const int target = targets_[i]->currentData().toInt();
  const CVRKSlotInfo* record = data_->GetPLCSlotInfo(source);
  if (record == nullptr) return;
  // The question appears only when the target slot already has a record; No, Cancel or any answer
  // other than Yes leaves everything as it was.
  if (data_->GetUserSlotInfo(target) != nullptr &&
      messages.VRKMessageBox(msg::kCopyReplace, kCaption, this, kv::Buttons::YesNoCancel, kv::Icon::Question) !=
          static_cast<int>(kv::Answer::Yes))
    return;

  // A clone keeps the uploaded record available for further copies. It still carries the source's
  // slot number, so the target's number is set before it is stored.
  std::unique_ptr<CVRKSlotInfo> clone = record->Clone();
  clone->SetSlotNo(target);
  // Ownership of the clone passes to the data, which hands back the replaced record; it is
  // destroyed here, before the form is told to refresh.
  std::unique_ptr<CVRKSlotInfo> previous = data_->SetUserSlotInfo(target, std::move(clone));
  previous.reset();
  const QString text = kv::ext_slot::SlotText(*data_, target, data_->GetUserSlotInfo(target));
  // All rows list the same target slots, so each list needs the new text, while its own selection
  // is kept.
  for (QComboBox* list : targets_) {
    const int selected = list->currentIndex();
    list->setItemText(target, text);
    list->setCurrentIndex(selected);
  }
  targets_[i]->setCurrentIndex(target);
  if (form_ != nullptr) kv::send<kv::wm::UM_PARAM_REFRESH_SLOTS>(form_);
  data_->SetModified(1, 1);
  messages.VRKMessageBox(msg::kCopyDone, kCaption, this);
}
