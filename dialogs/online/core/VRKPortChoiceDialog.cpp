/*
 * Offers a choice of serial port and keeps it in the application profile. The constructor
 * remembers the stored name, and OnOK compares the chosen text with it before writing.
 */
#include "dialogs/online/core/VRKPortChoiceDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/dialog_buttons.h"
#include "platform/settings.h"

namespace {
const QString kSection = QStringLiteral("COMMUNICATION_SETUP");
const QString kKey = QStringLiteral("COMPORT");
}  // namespace

CVRKPortChoiceDialog::CVRKPortChoiceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog21000"));
  setWindowTitle(QStringLiteral("Communication Port"));
  m_strStored = kv::Profile::application().readString(kSection, kKey, QStringLiteral("COM1"));
  m_pPort = new QComboBox(this);
  m_pPort->setObjectName(QStringLiteral("21001"));
  m_pPort->setEditable(true);
  for (int i = 1; i <= 32; ++i) m_pPort->addItem(QStringLiteral("COM%1").arg(i));
  // The box is editable, so a stored name outside the list, such as a device path, is shown as it
  // stands.
  m_pPort->setCurrentText(m_strStored);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Port :"), m_pPort);
  kv::OkCancelButtons buttons;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  // OK must not close the dialog by itself: OnOK stores the port first and then accepts.
  layout->addLayout(kv::MakeOkCancelRow(this, &buttons, {.okAccepts = false}));
  connect(buttons.ok, &QPushButton::clicked, this, &CVRKPortChoiceDialog::OnOK);
}

QString CVRKPortChoiceDialog::GetPort() const { return m_pPort->currentText(); }

void CVRKPortChoiceDialog::OnOK() {
  const QString port = GetPort();
  if (port != m_strStored) kv::Profile::application().writeString(kSection, kKey, port);
  accept();
}
