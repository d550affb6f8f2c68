/*
 * Lets the user name one device, choose bit or word mode and write a single value to the
 * controller. The mode flag m_bWord decides which value widgets show, which kind of device a name
 * may resolve to and which write OnChange builds. A typed name becomes m_pDevice in ResolveName,
 * once when the field loses focus and again when Change is pressed. OnChange then checks the
 * connection, reads the value and hands a write chain to WriteComm, leaving the dialog open.
 */
#include "dialogs/debug/core/VRKChangeValueDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "dialogs/debug/core/DebugDialogParts.h"
#include "dialogs/debug/core/ForcedIO.h"
#include "dialogs/debug/core/VRKDebugMessages.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"

using kv::debug::ShowDebugMessage;
using kv::debug::MakeDebugRadio;

namespace {

constexpr unsigned kReplyWriteBit = 1123;
constexpr unsigned kReplyWriteWord = 1124;

}  // namespace

CVRKChangeValueDialog::CVRKChangeValueDialog(CVRKDeviceContainer* devices, CVRKCommManager* connection,
                                             CVRKDeviceEntity* device, QWidget* parent)
    : QDialog(parent),
      m_pDevices(devices),
      m_pConnection(connection),
      m_bConnected(connection != nullptr && connection->IsConnected() != 0) {
  setObjectName(QStringLiteral("dialog19004"));
  setWindowTitle(QStringLiteral("Change Present value"));

  m_pBit = MakeDebugRadio(this, "19010", "BIT");
  m_pWordRadio = MakeDebugRadio(this, "19011", "WORD");
  // All four radios have the dialog as parent, so without two separate groups Qt would let only
  // one of them be checked, and picking ON would uncheck BIT.
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(m_pBit);
  kinds->addButton(m_pWordRadio);
  m_pName = new QLineEdit(this);
  m_pName->setObjectName(QStringLiteral("19006"));
  m_pName->installEventFilter(this);
  m_pOff = MakeDebugRadio(this, "19121", "OFF");
  m_pOn = MakeDebugRadio(this, "19122", "ON");
  auto* values = new QButtonGroup(this);
  values->addButton(m_pOff);
  values->addButton(m_pOn);
  m_pValue = new QLineEdit(QStringLiteral("0"), this);
  m_pValue->setObjectName(QStringLiteral("19123"));

  m_pChange = new QPushButton(QStringLiteral("Change"), this);
  m_pChange->setObjectName(QStringLiteral("1"));
  m_pChange->setDefault(true);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("2"));
  close->setAutoDefault(false);

  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(m_pBit);
  typeRow->addWidget(m_pWordRadio);
  typeRow->addStretch();
  auto* valueRow = new QHBoxLayout;
  valueRow->addWidget(m_pOff);
  valueRow->addWidget(m_pOn);
  valueRow->addWidget(m_pValue);
  valueRow->addStretch();
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Type :"), typeRow);
  form->addRow(QStringLiteral("Device :"), m_pName);
  form->addRow(QStringLiteral("Value :"), valueRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_pChange);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  if (device != nullptr) {
    m_pDevice = device;
    m_pName->setText(device->GetName());
    // The mode follows the preset device's kind, and any nonzero present value of a bit device
    // counts as ON: 5 gives m_nBitValue 1.
    m_bWord = device->IsBitDevice() == 0;
    if (m_bWord) {
      m_pValue->setText(QString::number(device->GetCurrValue()));
    } else {
      m_nBitValue = device->GetCurrValue() != 0 ? 1 : 0;
    }
  }
  (m_bWord ? m_pWordRadio : m_pBit)->setChecked(true);
  (m_nBitValue != 0 ? m_pOn : m_pOff)->setChecked(true);
  ShowMode();

  // The clicked signal comes from the user, not from setChecked, so code that checks a radio must
  // also set the matching member itself, as SetMode does.
  connect(m_pBit, &QRadioButton::clicked, this, [this] { SetMode(false); });
  connect(m_pWordRadio, &QRadioButton::clicked, this, [this] { SetMode(true); });
  connect(m_pOff, &QRadioButton::clicked, this, [this] { m_nBitValue = 0; });
  connect(m_pOn, &QRadioButton::clicked, this, [this] { m_nBitValue = 1; });
  connect(m_pChange, &QPushButton::clicked, this, &CVRKChangeValueDialog::OnChange);
  connect(close, &QPushButton::clicked, this, &CVRKChangeValueDialog::reject);
}

void CVRKChangeValueDialog::ShowMode() {
  m_pOff->setVisible(!m_bWord);
  m_pOn->setVisible(!m_bWord);
  m_pValue->setVisible(m_bWord);
}

// Clicking the mode already active returns early and keeps the typed name. A real switch drops
// name and device, because a bit device must not reach the word write or the reverse.
void CVRKChangeValueDialog::SetMode(bool word) {
  if (word == m_bWord) return;
  m_bWord = word;
  m_pDevice = nullptr;
  m_pName->clear();
  if (word) {
    m_pValue->setText(QStringLiteral("0"));
  } else {
    m_nBitValue = 0;
    m_pOff->setChecked(true);
  }
  ShowMode();
}

// Strips leading spaces only, then looks the name up for the current mode. A blank name fails
// without a message even when warn is set. Success replaces the text with the device's own name;
// every failure leaves m_pDevice null.
bool CVRKChangeValueDialog::ResolveName(bool warn) {
  QString name = m_pName->text();
  while (name.startsWith(QLatin1Char(' '))) name.remove(0, 1);
  if (name.isEmpty()) {
    m_pDevice = nullptr;
    return false;
  }
  CVRKDeviceEntity* device = m_pDevices->GetDeviceEntity(name, m_bWord ? 0 : 1);
  if (device == nullptr) {
    m_pDevice = nullptr;
    if (warn) ShowDebugMessage(VRKDebugMessages::kValueUnknownDevice);
    return false;
  }
  m_pDevice = device;
  m_pName->setText(device->GetName());
  return true;
}

bool CVRKChangeValueDialog::eventFilter(QObject* watched, QEvent* e) {
  // Leaving the name for the Change button leaves the check to Change, so
  // one press shows one box.
  if (watched == m_pName && e->type() == QEvent::FocusOut && QApplication::focusWidget() != m_pChange) {
    ResolveName(true);
  }
  return QDialog::eventFilter(watched, e);
}

// QDialog would press the default button on Enter, so the key is swallowed here to keep Enter in
// the name or value field from writing to the controller.
void CVRKChangeValueDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void CVRKChangeValueDialog::OnChange() {
  // Ensures one message per press: an unknown name is reported inside ResolveName, while a blank
  // one, which ResolveName passes over silently, is reported here.
  const bool hadText = !m_pName->text().trimmed().isEmpty();
  if (!ResolveName(hadText)) {
    if (!hadText) ShowDebugMessage(VRKDebugMessages::kValueUnknownDevice);
    return;
  }
  if (kv::debug::RefuseEndedConnection(m_pConnection, m_bConnected)) return;
  CVRKOnline* online = m_pConnection->GetClassOnline();
  CVRKMakeCommEx* chain = nullptr;
  if (m_bWord) {
    quint32 value = 0;
    // Parsing comes before the chain is built, so a bad text returns with nothing to free.
    if (!kv::debug::ReadValueText(m_pValue->text().trimmed(), &value)) {
      ShowDebugMessage(VRKDebugMessages::kBadValueText);
      return;
    }
    chain = online->WriteWordDeviceValue(nullptr, nullptr, m_pDevice, 1, value, kReplyWriteWord);
  } else {
    // The bit write takes its value as the text 1 or 0, unlike the word write, which takes a
    // number.
    chain = online->WriteBitDeviceValue(nullptr, nullptr, m_pDevice, 1,
                                        m_nBitValue != 0 ? QStringLiteral("1") : QStringLiteral("0"), kReplyWriteBit);
  }
  online->WriteComm(chain, 0);
}
