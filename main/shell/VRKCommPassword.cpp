/*
 * A modal prompt that takes up to eight digits and closes through OK only when they turn into the
 * code handed over before. The buttons lead to accept, which lets Matches decide, and showEvent
 * empties the field so that no earlier input remains.
 */
#include "main/shell/VRKCommPassword.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "foundation/shared_data/VRKPasswordCode.h"
#include "platform/message_box.h"

CVRKCommPassword::CVRKCommPassword(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("214"));
  setWindowTitle(QStringLiteral("Insert password"));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(QStringLiteral("The password has been set in PLC."), this);
  auto* row = new QHBoxLayout(frame);
  row->addWidget(new QLabel(QStringLiteral("Password : "), frame));
  m_pEdit = new QLineEdit(frame);
  m_pEdit->setObjectName(QStringLiteral("1079"));
  m_pEdit->setEchoMode(QLineEdit::Password);
  m_pEdit->setMaxLength(8);
  // Empty text fits the pattern too, so an empty field is judged by Matches and not here.
  m_pEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), m_pEdit));
  row->addWidget(m_pEdit);
  layout->addWidget(frame);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CVRKCommPassword::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CVRKCommPassword::reject);
  layout->addWidget(buttons);
}

// Text that Transform rejects matches nothing. A code of 0x100000005 is refused even for a typed
// code of 5, because its high half is 1.
bool CVRKCommPassword::Matches(const QString& typed, quint64 code) {
  quint32 typedCode = 0;
  if (!CVRKPasswordCode::Transform(typed, typedCode)) return false;
  return (code >> 32) == 0 && static_cast<quint32>(code & 0xFFFFFFFFu) == typedCode;
}

void CVRKCommPassword::accept() {
  // Returning without QDialog::accept keeps exec running and leaves the typed digits in the field.
  if (!Matches(m_pEdit->text(), m_nCode)) {
    kv::showMessageBox(QStringLiteral("암호가 틀렸습니다!"));
    return;
  }
  QDialog::accept();
}

void CVRKCommPassword::showEvent(QShowEvent* event) {
  m_pEdit->clear();
  m_pEdit->setFocus();
  QDialog::showEvent(event);
}
