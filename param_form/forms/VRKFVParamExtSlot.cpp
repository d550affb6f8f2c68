/*
 * Shows one project's user slot records in rows of lists and turns the user's choices back into
 * records. Window messages drive it: one hands over data_ and deviceMap_, others refill the rows
 * through OnInitialUpdate, and the release runs ReleaseData. In between, the lists may differ from
 * the records: ShownModule and ShownVersion read the screen, GetUserSlotInfo the data. OnSettings
 * and ReleaseData bring the two together as the slot_rules decisions tell them. After a record
 * changes, MakeBin must follow, or the image keeps the old slots.
 */
#include "param_form/forms/VRKFVParamExtSlot.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "VRKModuleInfo.h"
#include "VRKParamData.h"
#include "VRKSlotInfo.h"
#include "VRKVersionInfo.h"
#include "param_form/forms/FormControlId.h"
#include "param_form/forms/IoContactRunner.h"
#include "param_form/forms/VRKSlotCopyDialog.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"

namespace slot_rules = kv::ext_slot;

namespace {
using kv::param_forms::Id;
}  // namespace

CVRKFVParamExtSlot::CVRKFVParamExtSlot(QWidget* parent) : QWidget(parent) {
  setObjectName(Id(kIdd));
  BuildControls();
}

CVRKFVParamExtSlot::~CVRKFVParamExtSlot() = default;

QWidget* CVRKFVParamExtSlot::CreateObject(QWidget* parent) { return new CVRKFVParamExtSlot(parent); }

// In both grids row 0 is the heading and slot index k sits in row k + 1, so with sixteen slots
// "Copy" lands in row 17. The layouts give the widgets their Qt parents; rows_ merely points at
// them.
void CVRKFVParamExtSlot::BuildControls() {
  auto* userGroup = new QGroupBox(QStringLiteral("User Defined Slot(Information to be downloaded)"));
  auto* userGrid = new QGridLayout(userGroup);
  userGrid->addWidget(new QLabel(QStringLiteral("Slot Information")), 0, 1, 1, 3, Qt::AlignCenter);
  uploadedGroup_ = new QGroupBox(QStringLiteral("PLC Setting Information(Uploading information)"));
  auto* upGrid = new QGridLayout(uploadedGroup_);
  upGrid->addWidget(new QLabel(QStringLiteral("Slot Information")), 0, 1, 1, 3, Qt::AlignCenter);

  for (int k = 0; k < slot_rules::kRows; ++k) {
    const slot_rules::RowIds& ids = slot_rules::kRowIds[static_cast<std::size_t>(k)];
    Row& row = rows_[static_cast<std::size_t>(k)];
    row.module = new QComboBox;
    row.module->setObjectName(Id(ids.module));
    row.module->setMinimumWidth(160);
    row.version = new QComboBox;
    row.version->setObjectName(Id(ids.version));
    row.version->setMinimumWidth(90);
    row.settings = new QPushButton(QStringLiteral("Settings"));
    row.settings->setObjectName(Id(ids.settings));
    // Inside a QDialog, Enter pressed in another control could otherwise trigger this button.
    row.settings->setAutoDefault(false);
    // Only row 1 is edited by hand.
    for (QWidget* w : {static_cast<QWidget*>(row.module), static_cast<QWidget*>(row.version),
                       static_cast<QWidget*>(row.settings)})
      w->setEnabled(k == 0);
    userGrid->addWidget(new QLabel(QString::number(k + 1)), k + 1, 0);
    userGrid->addWidget(row.module, k + 1, 1);
    userGrid->addWidget(row.version, k + 1, 2);
    userGrid->addWidget(row.settings, k + 1, 3);

    row.uploadedModule = new QLineEdit;
    row.uploadedModule->setObjectName(Id(ids.uploadedModule));
    row.uploadedVersion = new QLineEdit;
    row.uploadedVersion->setObjectName(Id(ids.uploadedVersion));
    for (QLineEdit* e : {row.uploadedModule, row.uploadedVersion}) e->setReadOnly(true);
    row.uploadedSettings = new QPushButton(QStringLiteral("Settings"));
    row.uploadedSettings->setObjectName(Id(ids.uploadedSettings));
    row.uploadedSettings->setAutoDefault(false);
    upGrid->addWidget(new QLabel(QString::number(k + 1)), k + 1, 0);
    upGrid->addWidget(row.uploadedModule, k + 1, 1);
    upGrid->addWidget(row.uploadedVersion, k + 1, 2);
    upGrid->addWidget(row.uploadedSettings, k + 1, 3);

    // activated is raised by the user's choice alone; currentIndexChanged would also fire during a
    // refill and mark the row as changed. k is captured by value because the loop variable is gone
    // when the handler runs.
    connect(row.module, &QComboBox::activated, this, [this, k](int index) { OnModuleChosen(k, index); });
    connect(row.settings, &QPushButton::clicked, this, [this, k] { OnSettings(k); });
    connect(row.uploadedSettings, &QPushButton::clicked, this, [this, k] { OnUploadedSettings(k); });
  }
  copy_ = new QPushButton(QStringLiteral("Copy"));
  copy_->setObjectName(Id(kCopy));
  copy_->setAutoDefault(false);
  upGrid->addWidget(copy_, slot_rules::kRows + 1, 3);
  connect(copy_, &QPushButton::clicked, this, &CVRKFVParamExtSlot::OnCopy);
  // The uploaded group is built hidden and never shown.
  uploadedGroup_->setVisible(false);

  auto* page = new QHBoxLayout(this);
  page->addWidget(userGroup, 0, Qt::AlignTop);
  page->addWidget(uploadedGroup_, 0, Qt::AlignTop);
  page->addStretch();
}

bool CVRKFVParamExtSlot::event(QEvent* event) {
  if (event->type() != kv::WindowMessageEvent::eventType()) return QWidget::event(event);
  auto* message = static_cast<kv::WindowMessageEvent*>(event);
  switch (message->message()) {
    case kv::UM_PARAM_SET_DATALIST:
      kv::TakeParamDataList(*message, data_, deviceMap_);
      message->setResult(1);
      break;
    case kv::UM_PARAM_RELEASE_DATA:
      message->setResult(ReleaseData());
      break;
    case kv::UM_PARAM_PARSE_UPLOAD:
      if (data_ != nullptr) OnInitialUpdate();
      message->setResult(0);
      break;
    case kv::UM_PARAM_REFRESH_SLOTS:
      if (data_ != nullptr) {
        // The image is rebuilt from the records. Choices still waiting in the lists are dropped,
        // since the refill reads the records again.
        data_->MakeBin();
        OnInitialUpdate();
      }
      message->setResult(0);
      break;
    default:
      return QWidget::event(event);
  }
  message->accept();
  return true;
}

// Resets the rows from the data, so it can run repeatedly. A slot without a record shows [NONE],
// and so does one whose module code GetModule does not find, though that record stays in the data.
void CVRKFVParamExtSlot::OnInitialUpdate() {
  if (data_ == nullptr) return;
  const std::vector<CVRKModuleInfo*> catalogue = slot_rules::Catalogue(*data_);
  for (int k = 0; k < slot_rules::kRows; ++k) {
    Row& row = rows_[static_cast<std::size_t>(k)];
    row.moduleChanged = false;
    row.module->clear();
    // The -1 stands for no module: ShownModule turns a negative code into null.
    row.module->addItem(slot_rules::kNone, -1);
    for (const CVRKModuleInfo* module : catalogue) row.module->addItem(module->GetName(), module->GetCode());
    row.module->setCurrentIndex(0);
    row.version->clear();
    const CVRKSlotInfo* record = data_->GetUserSlotInfo(k);
    const CVRKModuleInfo* module = record != nullptr ? data_->GetModule(record->GetModuleCode()) : nullptr;
    if (module != nullptr) {
      row.module->setCurrentIndex(row.module->findData(module->GetCode()));
      FillVersions(k, module);
      row.version->setCurrentIndex(slot_rules::VersionIndex(*module, record->GetVersion()));
    }

    row.uploadedModule->setText(slot_rules::kNone);
    row.uploadedVersion->clear();
    const CVRKSlotInfo* uploaded = data_->GetPLCSlotInfo(k);
    const CVRKModuleInfo* upModule = uploaded != nullptr ? data_->GetModule(uploaded->GetModuleCode()) : nullptr;
    if (upModule != nullptr) {
      row.uploadedModule->setText(upModule->GetName());
      if (const CVRKVersionInfo* version = slot_rules::FindVersion(*upModule, uploaded->GetVersion()))
        row.uploadedVersion->setText(version->GetName());
    }
  }
}

// Items carry the version's index in the module because null versions are skipped: if version 1 of
// 0 to 2 is null, list position 1 carries 2. ShownVersion therefore reads the item data, not the
// position.
void CVRKFVParamExtSlot::FillVersions(int k, const CVRKModuleInfo* module) {
  QComboBox* list = rows_[static_cast<std::size_t>(k)].version;
  list->clear();
  if (module == nullptr) return;
  for (int i = 0; i < module->GetSize(); ++i) {
    if (const CVRKVersionInfo* version = module->GetVersion(i)) list->addItem(version->GetName(), i);
  }
  // QComboBox selects the first item added to an empty list; undoing that makes ShownVersion
  // return null until a version is chosen.
  list->setCurrentIndex(-1);
}

// Null without data, without a selection, or for the [NONE] entry.
CVRKModuleInfo* CVRKFVParamExtSlot::ShownModule(int k) const {
  const QComboBox* list = rows_[static_cast<std::size_t>(k)].module;
  if (data_ == nullptr || list->currentIndex() < 0) return nullptr;
  const int code = list->currentData().toInt();
  return code < 0 ? nullptr : data_->GetModule(code);
}

CVRKVersionInfo* CVRKFVParamExtSlot::ShownVersion(int k) const {
  const CVRKModuleInfo* module = ShownModule(k);
  const QComboBox* list = rows_[static_cast<std::size_t>(k)].version;
  if (module == nullptr || list->currentIndex() < 0) return nullptr;
  return module->GetVersion(list->currentData().toInt());
}

// Choosing a module empties the version choice and leaves the old record to OnSettings or
// ReleaseData. Choosing [NONE] deletes the record at once.
void CVRKFVParamExtSlot::OnModuleChosen(int k, int index) {
  if (data_ == nullptr || k < 0 || k >= slot_rules::kRows) return;
  Row& row = rows_[static_cast<std::size_t>(k)];
  row.moduleChanged = true;
  // Serves direct calls with another index; setCurrentIndex raises no activated, so the handler
  // does not run again.
  if (row.module->currentIndex() != index) row.module->setCurrentIndex(index);
  const CVRKModuleInfo* module = ShownModule(k);
  FillVersions(k, module);
  if (module != nullptr) return;  // the record is not touched
  // "[NONE]": the slot is emptied in place.
  if (data_->GetUserSlotInfo(k) == nullptr) return;
  data_->DeleteUserSlotInfo(k);
  data_->MakeBin();
  data_->SetModified(1, 1);
}

// The dialog gets a working record, so leaving it without accepting keeps the stored one.
// SettingsDecision picks between a clone and a new record. Its answer must be Nothing without a
// version and Clone only with a record, since both pointers are used unchecked afterwards.
void CVRKFVParamExtSlot::OnSettings(int k) {
  if (data_ == nullptr || k < 0 || k >= slot_rules::kRows) return;
  const CVRKVersionInfo* version = ShownVersion(k);
  const CVRKSlotInfo* record = data_->GetUserSlotInfo(k);
  std::unique_ptr<CVRKSlotInfo> working;
  switch (slot_rules::SettingsDecision(version, record)) {
    case slot_rules::SettingsStep::Nothing:
      return;
    case slot_rules::SettingsStep::Clone:
      working = record->Clone();
      break;
    case slot_rules::SettingsStep::Ask:
      if (kv::showMessageBox(slot_rules::kInconsistent, QString(), kv::Buttons::YesNoCancel, kv::Icon::Question) !=
          kv::Answer::Yes)
        return;
      working = slot_rules::NewRecord(k, *version, deviceMap_);
      break;
    case slot_rules::SettingsStep::New:
      working = slot_rules::NewRecord(k, *version, deviceMap_);
      break;
  }
  if (kv::runIoContactDialog(this, data_->GetVerCode(), *working, deviceMap_, version->GetIOFile(),
                             version->GetCapability()) != 1)
    return;  // the working record goes; the slot keeps its record
  // Ownership of the new record moves to the data, and whatever comes back is destroyed here.
  // Treat record as gone from this point on.
  std::unique_ptr<CVRKSlotInfo> previous = data_->SetUserSlotInfo(k, std::move(working));
  previous.reset();
  data_->MakeBin();
  data_->SetModified(1, 1);
}

// Opens the dialog only if the uploaded record's module and version are both found and the
// capability is not 0. The data is neither changed nor marked modified.
void CVRKFVParamExtSlot::OnUploadedSettings(int k) {
  if (data_ == nullptr || k < 0 || k >= slot_rules::kRows) return;
  const CVRKSlotInfo* uploaded = data_->GetPLCSlotInfo(k);
  const CVRKModuleInfo* module = uploaded != nullptr ? data_->GetModule(uploaded->GetModuleCode()) : nullptr;
  const CVRKVersionInfo* version = module != nullptr ? slot_rules::FindVersion(*module, uploaded->GetVersion()) : nullptr;
  if (version == nullptr || version->GetCapability() == 0) return;
  // Shown only: the clone goes whatever the answer.
  std::unique_ptr<CVRKSlotInfo> clone = uploaded->Clone();
  kv::runIoContactDialog(this, data_->GetVerCode(), *clone, deviceMap_, version->GetIOFile(), version->GetCapability());
}

// Applies CommitDecision row by row, then builds the image once for all of them. If no row
// changed, the image and the modified mark stay as they are.
int CVRKFVParamExtSlot::ReleaseData() {
  if (data_ == nullptr) return 1;
  bool changed = false;
  for (int k = 0; k < slot_rules::kRows; ++k) {
    const Row& row = rows_[static_cast<std::size_t>(k)];
    const CVRKVersionInfo* version = ShownVersion(k);
    const CVRKSlotInfo* record = data_->GetUserSlotInfo(k);
    // False for an empty slot and for a record whose module is not found. Both show [NONE], so the
    // lists alone could not tell CommitDecision which it is.
    const bool known = record != nullptr && data_->GetModule(record->GetModuleCode()) != nullptr;
    switch (slot_rules::CommitDecision(version, record, known, row.moduleChanged)) {
      case slot_rules::CommitStep::Keep:
        break;
      case slot_rules::CommitStep::Delete:
        data_->DeleteUserSlotInfo(k);
        changed = true;
        break;
      case slot_rules::CommitStep::MakeDefault: {
        // The row gets a new record without the dialog. version is used unchecked, so MakeDefault
        // must imply a shown version.
        std::unique_ptr<CVRKSlotInfo> previous = data_->SetUserSlotInfo(k, slot_rules::NewRecord(k, *version, deviceMap_));
        previous.reset();
        changed = true;
        break;
      }
    }
  }
  if (!changed) return 1;
  // The answer is 0 only if MakeBin returns 0 while a parameter buffer exists; 0 without a buffer
  // still answers 1. Either way the changed records stay and the data is marked modified.
  const int written = data_->MakeBin();
  data_->SetModified(1, 1);
  // An image too big for the project keeps the window open.
  return written != 0 || data_->GetParameter() == nullptr ? 1 : 0;
}

// The dialog works on the data directly and its answer is ignored. The rows are refilled by
// UM_PARAM_REFRESH_SLOTS, not here.
void CVRKFVParamExtSlot::OnCopy() {
  if (data_ == nullptr) return;
  CVRKSlotCopyDialog dialog(this, data_);
  dialog.exec();
}
