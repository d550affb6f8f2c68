/*
 * Asks for the device, count and condition of a break point, starting from a preset device if one
 * is given. The constructor builds the controls and fills in the starting values; accept() checks
 * the input and only then stores the outcome in m_pDevice, m_nCondition and m_chosen. Until then
 * m_pDevice and m_nCondition hold what the constructor was given. m_nIsBit decides which condition
 * control is used and how the name is resolved.
 */
#include "dialogs/debug/core/VRKBreakSetDevice.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

#include "dialogs/debug/core/DebugChecks.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/gui/dialog_buttons.h"

CVRKBreakSetDevice::CVRKBreakSetDevice(CVRKDeviceContainer* devices, int isBit, CVRKDeviceEntity* preset,
                                       quint32 condition, QWidget* parent)
    : QDialog(parent), m_pDevices(devices), m_nIsBit(isBit ? 1 : 0), m_pDevice(preset), m_nCondition(condition) {
  setObjectName(QStringLiteral("dialog19017"));
  setWindowTitle(QStringLiteral("Register INSERT BREAK POINT"));

  m_pName = new QLineEdit(this);
  m_pName->setObjectName(QStringLiteral("19107"));
  m_pCount = new QLineEdit(QStringLiteral("1"), this);
  m_pCount->setObjectName(QStringLiteral("19030"));
  // No bounds are given, so numbers outside 1 to 32 can be typed; accept() applies that limit
  // through PickBreakDevices.
  m_pCount->setValidator(new kv::debug::NumberValidator(m_pCount));
  m_pValue = new QLineEdit(this);
  m_pValue->setObjectName(QStringLiteral("19009"));
  m_pValue->setValidator(new kv::debug::NumberValidator(m_pValue, std::numeric_limits<qint32>::min(),
                                                        std::numeric_limits<qint32>::max()));
  m_pOff = new QRadioButton(QStringLiteral("Off"), this);
  m_pOff->setObjectName(QStringLiteral("19004"));
  m_pOn = new QRadioButton(QStringLiteral("On"), this);
  m_pOn->setObjectName(QStringLiteral("19005"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Device name : "), this), 0, 0);
  grid->addWidget(m_pName, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("The numbers : "), this), 1, 0);
  grid->addWidget(m_pCount, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("(Max. 32)"), this), 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Conditon setting value : "), this), 2, 0);
  auto* condition_row = new QHBoxLayout;
  condition_row->addWidget(m_pOff);
  condition_row->addWidget(m_pOn);
  condition_row->addWidget(m_pValue);
  condition_row->addStretch();
  grid->addLayout(condition_row, 2, 1, 1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(kv::MakeOkCancelBox(this));

  // The condition control of the other kind is hidden and disabled.
  if (m_nIsBit) {
    m_pValue->setVisible(false);
    m_pValue->setEnabled(false);
    (m_nCondition != 0 ? m_pOn : m_pOff)->setChecked(true);
  } else {
    m_pOff->setVisible(false);
    m_pOff->setEnabled(false);
    m_pOn->setVisible(false);
    m_pOn->setEnabled(false);
    // Shown as signed, so a condition of 0xFFFFFFFF appears as -1, which ReadBreakValue turns back
    // into the same 32 bits.
    m_pValue->setText(QString::number(static_cast<qint32>(m_nCondition)));
  }
  if (m_pDevice != nullptr) {
    m_pName->setText(m_pDevice->GetName());
    // The count stays at its initial "1", so a preset leads to at most one chosen device; the name
    // can still be changed.
    m_pCount->setEnabled(false);
  }
}

void CVRKBreakSetDevice::accept() {
  const kv::debug::BreakDevicePick pick =
      kv::debug::PickBreakDevices(m_pDevices, m_pName->text().trimmed(), m_pCount->text(), m_nIsBit);
  if (pick.message != 0) {
    CVRKMessageStr().VRKMessageBox(pick.message, 100);
    // Returning without QDialog::accept() keeps the dialog open with the input in place.
    return;
  }
  quint32 condition = 0;
  if (m_nIsBit) {
    condition = m_pOn->isChecked() ? 1 : 0;
  } else if (!kv::debug::ReadBreakValue(m_pValue->text(), &condition)) {
    // Only text set around the edit's validator gets here.
    m_pValue->setFocus();
    m_pValue->selectAll();
    return;
  }
  // Assigned after the last check, so a refused input leaves the earlier values; it must also
  // precede QDialog::accept(), which ends the dialog.
  m_pDevice = pick.device;
  m_nCondition = condition;
  m_chosen = pick.chosen;
  QDialog::accept();
}
