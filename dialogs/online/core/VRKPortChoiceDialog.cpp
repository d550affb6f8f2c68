#include "dialogs/online/core/VRKPortChoiceDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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
  m_pPort->setCurrentText(m_strStored);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Port :"), m_pPort);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("2"));
  connect(ok, &QPushButton::clicked, this, &CVRKPortChoiceDialog::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

QString CVRKPortChoiceDialog::GetPort() const { return m_pPort->currentText(); }

void CVRKPortChoiceDialog::OnOK() {
  const QString port = GetPort();
  if (port != m_strStored) kv::Profile::application().writeString(kSection, kKey, port);
  accept();
}
