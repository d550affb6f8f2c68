/*
 * Lets the user give a device a variable name and a comment, and stores them in the device only
 * once the checks have passed. The caller sets the public members, calls InitDialog to copy them
 * into the controls, and reads them back after OK. On OK, accept copies the controls into the
 * members and leaves the decision to VarDescCheck::Accept, which works on the device map alone. A
 * failed check leaves the dialog open at the edit it names.
 */
#include "main/views/variable_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/gui/code_page_limit.h"
#include "platform/gui/dialog_buttons.h"

namespace kv {

VarDescCheck VarDescCheck::Accept(CVRKDeviceContainer* map, const QString& deviceText, int isBit,
                                  const QString& variableText, const QString& commentText) {
  VarDescCheck result;
  // The focus is set ahead of each group of checks, so an early return already names the right
  // edit. Without a map the error text stays empty.
  result.focus = Field::Device;
  if (map == nullptr) return result;
  CVRKDeviceEntity* device = map->GetDeviceEntity(deviceText, isBit);
  if (device == nullptr) {
    result.error = map->GetErrorCodeString();
    return result;
  }
  result.device = device;
  result.focus = Field::Variable;
  // The first failing check ends the chain, so the error text read below is not replaced by a
  // later check. The device is changed only after all four pass.
  if (map->ConfirmVariable(variableText) == 0 || map->IsDuplicateVariableName(device, variableText) == 0 ||
      map->ConfirmVarCommentMinLength(variableText, commentText) == 0 ||
      map->ConfirmDeviceLength(variableText, commentText) == 0) {
    result.error = map->GetErrorCodeString();
    return result;
  }
  device->SetVariable(variableText);
  device->SetComment(commentText);
  result.ok = 1;
  result.focus = Field::None;
  result.deviceName = device->GetName();
  return result;
}

}  // namespace kv

CVRKVarDescDialog::CVRKVarDescDialog(QWidget* parent) : QDialog(parent) {
  // Object names here are the numeric control ids as text, so the device edit is found as "1027".
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("Device"));
  auto* grid = new QGridLayout(this);
  device_ = new QLineEdit(this);
  device_->setObjectName(QString::number(kDeviceEdit));
  bit_ = new QRadioButton(QStringLiteral("BIT"), this);
  bit_->setObjectName(QString::number(kBitRadio));
  word_ = new QRadioButton(QStringLiteral("WORD"), this);
  word_->setObjectName(QString::number(kWordRadio));
  variable_ = new QLineEdit(this);
  variable_->setObjectName(QString::number(kVariableEdit));
  comment_ = new QLineEdit(this);
  comment_->setObjectName(QString::number(kCommentEdit));
  kv::OkCancelButtons made;
  QHBoxLayout* buttons = kv::MakeOkCancelRow(this, &made);
  ok_ = made.ok;
  cancel_ = made.cancel;

  grid->addWidget(new QLabel(QStringLiteral("Device : "), this), 0, 0);
  grid->addWidget(device_, 0, 1);
  auto* radios = new QHBoxLayout;
  radios->addWidget(bit_);
  radios->addWidget(word_);
  grid->addLayout(radios, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Variable Name : "), this), 1, 0);
  grid->addWidget(variable_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Comment : "), this), 2, 0);
  grid->addWidget(comment_, 2, 1, 1, 2);
  grid->addLayout(buttons, 3, 0, 1, 3);

  // setChecked does not emit clicked, so InitDialog can set the radios without these handlers
  // changing isBit.
  connect(bit_, &QRadioButton::clicked, this, [this] { isBit = bit_->isChecked() ? 1 : 0; });
  connect(word_, &QRadioButton::clicked, this, [this] { isBit = word_->isChecked() ? 0 : 1; });
}

void CVRKVarDescDialog::InitDialog() {
  // This limit counts characters, and since it comes before setText it also cuts a longer preset
  // text.
  device_->setMaxLength(kDeviceLimit);
  // The project file's variable record holds the name in 20 bytes and the
  // comment in 30, of the code page.
  kv::LimitToCodePageBytes(variable_, kVariableLimit);
  kv::LimitToCodePageBytes(comment_, kCommentLimit);
  device_->setText(deviceText);
  variable_->setText(variableText);
  comment_->setText(commentText);
  // A preset device overrides the caller's isBit, so this must come before the radios are set.
  if (presetDevice != nullptr) isBit = presetDevice->IsBitDevice();
  bit_->setChecked(isBit != 0);
  word_->setChecked(isBit == 0);
  if (!deviceText.isEmpty()) {
    device_->setReadOnly(true);
    bit_->setEnabled(false);
    word_->setEnabled(false);
    variable_->setFocus();
  } else {
    device_->setFocus();
  }
}

void CVRKVarDescDialog::accept() {
  // The members take the entry even if a check then fails. isBit is not read here because the
  // radio handlers keep it current.
  deviceText = device_->text();
  variableText = variable_->text();
  commentText = comment_->text();
  const kv::VarDescCheck check =
      kv::VarDescCheck::Accept(deviceContainer, deviceText, isBit, variableText, commentText);
  if (check.ok == 0) {
    CVRKMessageStr().VRKMessageBox(check.error, VRKMessageMessages::kCaption, this);
    // A failure past the device check leads to the variable edit, even when the comment caused it.
    QLineEdit* field = check.focus == kv::VarDescCheck::Field::Device ? device_ : variable_;
    field->setFocus();
    field->selectAll();
    // Returning without QDialog::accept keeps the dialog open for another try.
    return;
  }
  presetDevice = check.device;
  // The device's own name replaces the typed text, so that is what the caller reads.
  deviceText = check.deviceName;
  device_->setText(deviceText);
  QDialog::accept();
}
