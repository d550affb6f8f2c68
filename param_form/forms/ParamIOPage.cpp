/*
 * Carries values between a slot record and the controls of the dialog's pages. Attach stores the
 * pointers and calls the page's OnInitDialog, which selects list entries by their stored codes;
 * user actions then write codes, flags and device values back through pointers to the record's
 * members. The device edit turns every loss of focus into a signal, and that signal runs the
 * lookup and stores its result. The register page is built wholly from a Spec, so a derived page
 * mostly supplies a table and its validity check.
 */
#include "param_form/forms/ParamIOPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

#include "VRKSlotInfo.h"
#include "VRKTagInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "param_form/forms/DeviceChooser.h"
#include "param_form/forms/FormControlId.h"

namespace io = kv::io_contact;

namespace {
using kv::param_forms::Id;
}  // namespace

// ---- Keys ----

bool kv::io_contact::HandleEnterEscape(QWidget* scope, QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
  // Accepting the event keeps it from travelling on to the parent, where a dialog would press its
  // default button or close.
  event->accept();
  // focusWidget remembers the child that last took the focus within the scope even while the
  // window is inactive, so hasFocus can still be false for it.
  QWidget* focus = scope->focusWidget();
  if (focus == nullptr || qobject_cast<QComboBox*>(focus) != nullptr) return true;
  if (auto* edit = qobject_cast<CIoDeviceEdit*>(focus)) {
    edit->LoseAndRegainFocus();
  } else if (focus->hasFocus()) {
    focus->clearFocus();
    focus->setFocus(Qt::OtherFocusReason);
  }
  return true;
}

void CIoDeviceEdit::LoseAndRegainFocus() {
  // Without the focus clearFocus would do nothing and no focusOutEvent would come, so the loss is
  // reported by hand. With the focus, focusOutEvent reports it, and each path signals once.
  if (!hasFocus()) {
    emit focusLost();
    return;
  }
  clearFocus();  // reported by focusOutEvent
  setFocus(Qt::OtherFocusReason);
}

void CIoDeviceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  emit focusLost();
}

// ---- CParamIOPage ----

CParamIOPage::CParamIOPage(QWidget* parent, int templateId, io::PageKind kind) : QWidget(parent), kind_(kind) {
  setObjectName(Id(templateId));
}

CParamIOPage::~CParamIOPage() = default;

void CParamIOPage::Attach(CVRKSlotInfo* record, CVRKDeviceContainer* map, const IoOptionLists* lists,
                          CParamIOPageHost* host) {
  record_ = record;
  map_ = map;
  lists_ = lists;
  host_ = host;
  // The pointers must be set before this call, since OnInitDialog reads them. It cannot run from
  // the constructor, where the derived page does not exist yet. A null record leaves the controls
  // unfilled.
  if (record_ != nullptr) OnInitDialog();
}

const CObjArray& CParamIOPage::List(int list) const {
  // Static because the function returns a reference that must outlive the call. Callers can loop
  // over the empty list without a check of their own.
  static const CObjArray kEmpty;
  if (lists_ == nullptr || list < 0 || list >= CVRKXMLParamIO::kListCount) return kEmpty;
  return (*lists_)[static_cast<std::size_t>(list)];
}

int CParamIOPage::SeriesCode() const { return map_ != nullptr ? map_->m_nSeriesCode : 0; }
int CParamIOPage::TypeCode() const { return map_ != nullptr ? map_->m_nTypeCode : 0; }

void CParamIOPage::MakeDeviceField(int editId, const QStringList& kinds, DeviceMembers members) {
  deviceEdit_ = new CIoDeviceEdit(this);
  deviceEdit_->setObjectName(Id(editId));
  deviceButton_ = new QPushButton(QStringLiteral("Device"), this);
  deviceButton_->setObjectName(Id(kDeviceButton));
  // Inside a dialog a push button is auto-default unless told otherwise, and Enter could then
  // press it.
  deviceButton_->setAutoDefault(false);
  deviceKinds_ = kinds;
  // Only pointers to members are kept; they are applied to whichever record is attached when the
  // field is read or stored.
  deviceMembers_ = members;
  connect(deviceEdit_, &CIoDeviceEdit::focusLost, this, &CParamIOPage::ApplyDevice);
  connect(deviceButton_, &QPushButton::clicked, this, &CParamIOPage::ChooseDevice);
}

void CParamIOPage::EnableDeviceField(bool enabled) {
  if (deviceEdit_ != nullptr) deviceEdit_->setEnabled(enabled);
  if (deviceButton_ != nullptr) deviceButton_->setEnabled(enabled);
}

void CParamIOPage::ShowDevice() {
  if (deviceEdit_ == nullptr || record_ == nullptr) return;
  deviceEdit_->setText(
      io::StoredDeviceName(map_, (record_->*deviceMembers_.code)(), (record_->*deviceMembers_.address)()));
}

void CParamIOPage::ApplyDevice() {
  if (deviceEdit_ == nullptr || record_ == nullptr) return;
  const io::DeviceValue value = io::LookUpDevice(map_, deviceEdit_->text());
  // The lookup's own form of the text replaces what was typed. It is set only when it differs,
  // because setText moves the cursor to the end and clears the undo history.
  if (deviceEdit_->text() != value.text) deviceEdit_->setText(value.text);
  (record_->*deviceMembers_.setCode)(value.code);
  (record_->*deviceMembers_.setAddress)(value.address);
}

void CParamIOPage::ChooseDevice() {
  if (deviceEdit_ == nullptr) return;
  const std::optional<QString> chosen = kv::chooseDevice(this, deviceKinds_, 0, map_, deviceEdit_->text());
  if (!chosen) return;
  deviceEdit_->setText(*chosen);
  // setText causes no loss of focus, so the chosen device has to be stored by an explicit call.
  ApplyDevice();
}

QCheckBox* CParamIOPage::MakeCheck(int id, const QString& text) {
  auto* box = new QCheckBox(text, this);
  box->setObjectName(Id(id));
  return box;
}

QComboBox* CParamIOPage::MakeList(int id) {
  auto* box = new QComboBox(this);
  box->setObjectName(Id(id));
  box->setEditable(false);
  box->setMinimumWidth(160);
  return box;
}

// Each item's data is its index in the full list, so a box that shows only some entries can still
// be mapped back by Selected. The selection made here does not raise activated, so nothing is
// stored.
void CParamIOPage::FillList(QComboBox* box, int list, const std::vector<int>& indexes, int code) {
  const CObjArray& entries = List(list);
  box->clear();
  for (int index : indexes) {
    const auto* tag = static_cast<const CVRKTagInfo*>(entries.GetAt(index));
    if (tag != nullptr) box->addItem(tag->GetName(), index);
  }
  box->setCurrentIndex(io::PositionOfCode(entries, indexes, code));
}

// Null entries are left out beforehand, so box positions match positions in the index vector. With
// entry 1 of four null, the vector is 0, 2, 3 and the second item carries 2.
void CParamIOPage::FillList(QComboBox* box, int list, int code) {
  std::vector<int> all;
  for (int i = 0; i < List(list).GetSize(); ++i)
    if (List(list).GetAt(i) != nullptr) all.push_back(i);
  FillList(box, list, all, code);
}

const CVRKTagInfo* CParamIOPage::Selected(const QComboBox* box, int list) const {
  // A box without a selection has index -1 and gives null; callers must expect that.
  if (box == nullptr || box->currentIndex() < 0) return nullptr;
  const CObjArray& entries = List(list);
  const int index = box->currentData().toInt();
  if (index < 0 || index >= entries.GetSize()) return nullptr;
  return static_cast<const CVRKTagInfo*>(entries.GetAt(index));
}

void CParamIOPage::keyPressEvent(QKeyEvent* event) {
  if (!io::HandleEnterEscape(this, event)) QWidget::keyPressEvent(event);
}

// ---- CParamIORegisterPage ----

CParamIORegisterPage::CParamIORegisterPage(QWidget* parent, Spec spec)
    : CParamIOPage(parent, spec.templateId, spec.kind), spec_(std::move(spec)) {
  // Read from spec_, since the parameter has been moved from. The base class took its id and kind
  // earlier, before the move.
  use_ = MakeCheck(kUseCheck, QString::fromLatin1(spec_.useText));
  auto* group = new QGroupBox(this);
  auto* grid = new QGridLayout(group);
  int row = 0;
  for (const RegisterSpec& reg : spec_.registers) {
    QComboBox* box = MakeList(reg.id);
    box->setParent(group);
    // Kept in the order of spec_.registers; OnInitDialog and Register pair the two by position.
    lists_.push_back(box);
    grid->addWidget(new QLabel(QString::fromLatin1(reg.text), group), row, 0);
    grid->addWidget(box, row, 1);
    ++row;
    // The id is captured and looked up when the signal comes. By then the derived page is
    // complete, so its override of OnRegisterChosen is the one that runs.
    connect(box, &QComboBox::activated, this, [this, box, id = reg.id](int index) {
      if (const RegisterSpec* r = SpecOf(id)) OnRegisterChosen(*r, box, index);
    });
  }
  extension_ = MakeCheck(spec_.extensionId, QStringLiteral("Device Extensions"));
  extension_->setParent(group);
  MakeDeviceField(spec_.editId, spec_.kinds, spec_.device);
  DeviceEdit()->setParent(group);
  DeviceButton()->setParent(group);
  auto* device = new QHBoxLayout;
  device->addWidget(DeviceEdit());
  if (spec_.editNote != nullptr) device->addWidget(new QLabel(QString::fromLatin1(spec_.editNote), group));
  device->addWidget(DeviceButton());
  // After the loop row is the number of registers, so this line follows the last list: with three
  // registers it is row 3.
  grid->addWidget(extension_, row, 0);
  grid->addLayout(device, row, 1);
  grid->setColumnStretch(1, 1);

  auto* page = new QVBoxLayout(this);
  page->addWidget(use_);
  page->addWidget(group);
  page->addStretch(1);

  connect(use_, &QCheckBox::clicked, this, [this](bool checked) {
    if (record_ == nullptr) return;
    std::invoke(spec_.setUsed, *record_, checked ? 1 : 0);
    EnableControls(checked);
  });
  connect(extension_, &QCheckBox::clicked, this, [this](bool checked) {
    if (record_ != nullptr) std::invoke(spec_.setExtension, *record_, checked ? 1 : 0);
  });
}

void CParamIORegisterPage::OnInitDialog() {
  // Filled in the order of the Spec. The 7-segment page relies on it, because its SEG choices
  // depend on the COM entry already selected. The record is not null here, as Attach checks it
  // first.
  for (std::size_t i = 0; i < spec_.registers.size(); ++i) FillRegister(spec_.registers[i], lists_[i]);
  extension_->setChecked((record_->*spec_.getExtension)() != 0);
  ShowDevice();
  const bool used = IsUsed();
  use_->setChecked(used);
  EnableControls(used);
}

void CParamIORegisterPage::FillRegister(const RegisterSpec& reg, QComboBox* box) {
  FillList(box, reg.list, (record_->*reg.get)());
}

void CParamIORegisterPage::OnRegisterChosen(const RegisterSpec& reg, QComboBox* box, int) {
  const CVRKTagInfo* entry = Selected(box, reg.list);
  if (entry != nullptr && record_ != nullptr) (record_->*reg.set)(entry->GetCode());
}

bool CParamIORegisterPage::IsUsed() const { return record_ != nullptr && (record_->*spec_.getUsed)() != 0; }

QComboBox* CParamIORegisterPage::Register(int id) const {
  for (std::size_t i = 0; i < spec_.registers.size(); ++i)
    if (spec_.registers[i].id == id) return lists_[i];
  return nullptr;
}

const CParamIORegisterPage::RegisterSpec* CParamIORegisterPage::SpecOf(int id) const {
  for (const RegisterSpec& reg : spec_.registers)
    if (reg.id == id) return &reg;
  return nullptr;
}

// The device field follows the use check alone; the extension check does not switch it. The use
// check itself stays enabled so that it can be set again.
void CParamIORegisterPage::EnableControls(bool used) {
  for (QComboBox* box : lists_) box->setEnabled(used);
  extension_->setEnabled(used);
  EnableDeviceField(used);
}

// Taken from the list on screen, not from the record: a stored code that matches no entry gives
// null.
const CVRKTagInfo* CParamIORegisterPage::SelectedOutputEntry() const {
  const RegisterSpec* reg = SpecOf(kOutputRegister);
  return reg != nullptr ? Selected(Register(kOutputRegister), reg->list) : nullptr;
}
