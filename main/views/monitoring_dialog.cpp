/*
 * Builds the registration dialog and turns its input into a list of devices to monitor. The
 * constructor fills the widgets from the device map and the preset device, and OnVariableChosen
 * copies a picked variable into the name field. On OK, accept() reads the section and the name,
 * has kv::CheckMonitorDeviceInput judge them, and keeps the resulting devices for the caller. The
 * caller reads section and devices after exec() returns.
 */
#include "main/views/monitoring_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "main/views/monitoring_rows.h"
#include "platform/gui/dialog_buttons.h"

// The section is clamped because it later picks a radio button: -1 becomes 0 and 5 becomes 2.
CVRKDialogMonitorDeviceReg::CVRKDialogMonitorDeviceReg(CVRKDeviceContainer* deviceContainer,
                                                       CVRKDeviceEntity* presetDevice, int section, QWidget* parent)
    : QDialog(parent), deviceContainer_(deviceContainer), section_(std::clamp(section, 0, 2)) {
  setObjectName(QStringLiteral("273"));
  setWindowTitle(QStringLiteral("Register Monitor Device"));

  auto* group = new QGroupBox(QStringLiteral("Monitoring Device Type"), this);
  auto* groupLayout = new QHBoxLayout(group);
  const char* const titles[3] = {"Bit Device", "Word Device", "Double Word Device"};
  for (int i = 0; i < 3; ++i) {
    radios_[i] = new QRadioButton(QString::fromLatin1(titles[i]), group);
    // Object names follow the id constants, which run in step with the index: i = 2 gives 1122,
    // kDoubleWordRadio.
    radios_[i]->setObjectName(QString::number(kBitRadio + i));
    groupLayout->addWidget(radios_[i]);
  }

  deviceEdit_ = new QLineEdit(this);
  deviceEdit_->setObjectName(QString::number(kDeviceEdit));
  deviceEdit_->setMaxLength(kMaxNameLength);
  variables_ = new QComboBox(this);
  variables_->setObjectName(QString::number(kVariableList));
  variables_->setEditable(false);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Device Name : "), deviceEdit_);
  form->addRow(QStringLiteral("Variable Name : "), variables_);

  QDialogButtonBox* buttons = kv::MakeOkCancelBox(this, nullptr, {.okText = QStringLiteral("Register")});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(form);
  layout->addWidget(buttons);

  // The variables, sorted by name, each with its device.
  std::vector<std::pair<QString, CVRKDeviceEntity*>> items;
  if (deviceContainer_ != nullptr && deviceContainer_->GetArrayVariable() != nullptr) {
    for (CObject* element : *deviceContainer_->GetArrayVariable()) {
      auto* device = dynamic_cast<CVRKDeviceEntity*>(element);
      if (device != nullptr) items.emplace_back(device->GetVariable(), device);
    }
  }
  // A stable sort keeps variables whose names differ only in case in the order the container lists
  // them.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
  });
  for (const auto& [name, device] : items) {
    // The device pointer travels as a void* in the item data; OnVariableChosen must cast it back
    // to the same type.
    variables_->addItem(name, QVariant::fromValue(static_cast<void*>(device)));
    if (device == presetDevice) variables_->setCurrentIndex(variables_->count() - 1);
  }
  // A combo box that is not editable selects its first item as soon as it is added, so without a
  // preset the choice is cleared again.
  if (presetDevice == nullptr) variables_->setCurrentIndex(-1);
  if (presetDevice != nullptr) deviceEdit_->setText(presetDevice->GetName());
  SetSection(section_);
  // activated fires on a user's choice and not on setCurrentIndex, so neither the preset above nor
  // the call inside OnVariableChosen triggers the handler again.
  connect(variables_, &QComboBox::activated, this, [this](int index) { OnVariableChosen(index); });
}

QString CVRKDialogMonitorDeviceReg::GetDeviceName() const { return deviceEdit_->text(); }

void CVRKDialogMonitorDeviceReg::SetSection(int section) {
  section_ = section;
  if (section >= 0 && section < 3) radios_[section]->setChecked(true);
}

// The radios are the source while the dialog is open; section_ is the fallback when none is
// checked.
int CVRKDialogMonitorDeviceReg::ReadSection() const {
  for (int i = 0; i < 3; ++i) {
    if (radios_[i]->isChecked()) return i;
  }
  return section_;
}

void CVRKDialogMonitorDeviceReg::OnVariableChosen(int index) {
  auto* device = static_cast<CVRKDeviceEntity*>(variables_->itemData(index).value<void*>());
  if (device == nullptr) return;
  variables_->setCurrentIndex(index);
  deviceEdit_->setText(device->GetName());
  // The check looks a name up as a bit device just for section 0, so a bit device switches the
  // radio to match. Other devices leave the user's section alone.
  if (device->IsBitDevice() != 0) SetSection(0);
}

void CVRKDialogMonitorDeviceReg::accept() {
  section_ = ReadSection();
  // Cleared on each attempt, so a refused input leaves no devices from an earlier one.
  selectedDevices_.clear();
  if (deviceContainer_ == nullptr) return;
  kv::MonitorDeviceInput input = kv::CheckMonitorDeviceInput(*deviceContainer_, deviceEdit_->text(), section_);
  // Message and acceptance are independent. A range that stops at a device without a link comes
  // back with a text and accepted = 1: the text is shown and the dialog still closes with the
  // devices found before the stop.
  if (!input.message.isEmpty()) {
    CVRKMessageStr().VRKMessageBox(input.message, VRKMessageMessages::kCaption, this, kv::Buttons::Ok,
                                   kv::Icon::Warning);
  }
  if (input.accepted == 0) {
    deviceEdit_->setFocus();
    return;
  }
  selectedDevices_ = std::move(input.devices);
  QDialog::accept();
}
