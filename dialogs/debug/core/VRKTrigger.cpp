/*
 * Lets the user name a bit device and an edge, then watches that device until the edge comes.
 * CVRKTriggerDialog resolves the name and keeps device and edge for its caller, while the device
 * list passed in carries the last name into the next opening. CVRKTriggerRunDialog feeds the
 * device's current value to an EdgeWatch on timer ticks and ends with 1 on the edge, or Rejected
 * on Cancel or a lost connection. It can also write the opposite value; the reply comes back
 * through event().
 */
#include "dialogs/debug/core/VRKTrigger.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "dialogs/debug/core/VRKDebugMessages.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/message_traits.h"

namespace {

QString MessageText(int id) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, id);
  return text;
}

// Maps an edge to one of three consecutive message ids: the numeric value 1 gives the base id, 2
// the next, 3 the one after. The messages of a group must therefore keep the order of the enum.
int EdgeMessage(kv::debug::Edge edge, int rising) { return rising + static_cast<int>(edge) - 1; }

}  // namespace

CVRKTriggerDialog::CVRKTriggerDialog(CVRKDeviceContainer* devices, CVRKDataArray* list, QWidget* parent)
    : QDialog(parent), m_pDevices(devices), m_pList(list) {
  setObjectName(QStringLiteral("dialog19009"));
  setWindowTitle(QStringLiteral("Trigger"));
  m_pName = new QLineEdit(this);
  m_pName->setObjectName(QStringLiteral("19006"));
  m_pDescription = new QLabel(this);
  m_pDescription->setObjectName(QStringLiteral("19082"));
  m_pDescription->setWordWrap(true);

  auto* edges = new QHBoxLayout;
  const struct {
    const char* text;
    const char* id;
    kv::debug::Edge edge;
  } kRadios[] = {{"Rising", "19052", kv::debug::Edge::Rising},
                 {"Falling", "19053", kv::debug::Edge::Falling},
                 {"Reversing", "19054", kv::debug::Edge::Reversing}};
  for (const auto& r : kRadios) {
    auto* radio = new QRadioButton(QString::fromLatin1(r.text), this);
    radio->setObjectName(QString::fromLatin1(r.id));
    // setChecked() emits no clicked(), so the SetEdge call at the end of the constructor sets the
    // first edge and its description.
    radio->setChecked(r.edge == kv::debug::Edge::Rising);
    const kv::debug::Edge edge = r.edge;
    connect(radio, &QRadioButton::clicked, this, [this, edge] { SetEdge(edge); });
    edges->addWidget(radio);
  }
  edges->addStretch();

  QDialogButtonBox* buttons = kv::MakeOkCancelBox(this);

  auto* name_row = new QHBoxLayout;
  name_row->addWidget(new QLabel(QStringLiteral("Device name : "), this));
  name_row->addWidget(m_pName);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(name_row);
  layout->addLayout(edges);
  layout->addWidget(m_pDescription);
  layout->addWidget(buttons);

  // The list is emptied on opening, not on OK, so this dialog leaves it empty after a Cancel. A
  // first element of another type gives no name but is removed as well.
  if (m_pList != nullptr && m_pList->GetSize() > 0) {
    if (auto* first = dynamic_cast<CVRKDeviceEntity*>(m_pList->GetAt(0))) m_pName->setText(first->GetName());
    m_pList->RemoveAll();
  }
  SetEdge(kv::debug::Edge::Rising);
}

void CVRKTriggerDialog::SetEdge(kv::debug::Edge edge) {
  m_edge = edge;
  m_pDescription->setText(MessageText(EdgeMessage(edge, VRKDebugMessages::kEdgeRising)));
}

void CVRKTriggerDialog::accept() {
  const QString name = m_pName->text().trimmed();
  if (name.isEmpty()) {
    CVRKMessageStr().VRKMessageBox(VRKDebugMessages::kTriggerNoDeviceName, 100);
    return;
  }
  // The 1 asks for a bit device. m_pDevice is set only after this lookup succeeds, so GetDevice()
  // stays null while the input is refused.
  CVRKDeviceEntity* device = m_pDevices != nullptr ? m_pDevices->GetDeviceEntity(name, 1) : nullptr;
  if (device == nullptr) {
    CVRKMessageStr().VRKMessageBox(VRKDebugMessages::kTriggerUnknownDevice, 100);
    return;
  }
  m_pDevice = device;
  if (m_pList != nullptr) {
    // The constructor emptied the list, so this device becomes its first element, from which the
    // next dialog takes the name.
    m_pList->Add(device);
    m_pList->SetOnlineMonitorRegist(1);
  }
  QDialog::accept();
}

CVRKTriggerRunDialog::CVRKTriggerRunDialog(CVRKCommManager* connection, CVRKDeviceEntity* device,
                                           kv::debug::Edge edge, quint32 lastValue, QWidget* parent)
    : QDialog(parent),
      m_pConnection(connection),
      m_bConnected(connection != nullptr && connection->IsConnected() != 0),
      m_pDevice(device),
      m_watch(edge, lastValue) {
  setObjectName(QStringLiteral("dialog19010"));
  setWindowTitle(QStringLiteral("Execute triggers"));
  auto* text = new QLabel(this);
  text->setObjectName(QStringLiteral("19028"));
  text->setText((device != nullptr ? device->GetName() : QString()) + QLatin1Char(' ') +
                MessageText(EdgeMessage(edge, VRKDebugMessages::kWatchRising)));
  m_pProgress = new QProgressBar(this);
  m_pProgress->setObjectName(QStringLiteral("19053"));
  m_pProgress->setRange(0, 100);
  m_pProgress->setValue(0);
  m_pProgress->setTextVisible(false);

  auto* change = new QPushButton(QStringLiteral("Change Present value"), this);
  change->setObjectName(QStringLiteral("19057"));
  change->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setAutoDefault(false);
  connect(change, &QPushButton::clicked, this, &CVRKTriggerRunDialog::OnChangeValue);
  connect(cancel, &QPushButton::clicked, this, &CVRKTriggerRunDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(change);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(m_pProgress);
  layout->addLayout(buttons);

  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(1);
  connect(&m_timer, &QTimer::timeout, this, &CVRKTriggerRunDialog::OnTimer);
  m_timer.start();
}

// A lost connection ends the watch before the device value is looked at, and the bar moves only if
// no edge was found. m_bConnected is true only with a non-null manager, so the pointer needs no
// test of its own. A watch begun without a connection skips that check.
void CVRKTriggerRunDialog::OnTimer() {
  // The connection ended under the watch (the manager it was given may
  // outlive it until the watch closes): no edge can come any more, and the
  // watch ends as Cancel ends it.
  if (m_bConnected && m_pConnection->IsConnected() == 0) {
    done(QDialog::Rejected);
    return;
  }
  if (m_pDevice == nullptr) return;
  if (m_watch.Step(m_pDevice->GetCurrValue())) {
    // Stopped before the message box, which waits for the user while events go on: further ticks
    // could otherwise arrive behind it and open more boxes.
    m_timer.stop();
    CVRKMessageStr().VRKMessageBox(EdgeMessage(m_watch.GetEdge(), VRKDebugMessages::kFoundRising), 100);
    done(1);
    return;
  }
  // Shows activity, not progress: after 100 ticks the bar is full and the next tick puts it back
  // to 0.
  m_pProgress->setValue(m_pProgress->value() >= 100 ? 0 : m_pProgress->value() + 1);
}

void CVRKTriggerRunDialog::OnChangeValue() {
  if (m_pDevice == nullptr) return;
  const quint32 current = m_pDevice->GetCurrValue();
  // A non-zero value counts as on: 1 and 5 both give 0, and 0 gives 1. It is fixed before the
  // question, so the value written is the one the user was shown, even if the device changes
  // meanwhile.
  const quint32 inverse = current != 0 ? 0 : 1;
  QString question = MessageText(VRKDebugMessages::kChangeValue);
  // Fills the placeholders in turn: the first pass replaces the first %s with the current value,
  // the second finds the remaining one for the new value. A missing placeholder is passed over.
  for (quint32 value : {current, inverse}) {
    const qsizetype at = question.indexOf(QLatin1String("%s"));
    if (at >= 0) question.replace(at, 2, QString::number(value));
  }
  const int answer = CVRKMessageStr().VRKMessageBox(m_pDevice->GetName() + QLatin1Char(' ') + question, 100, this,
                                                     kv::Buttons::YesNoCancel);
  if (answer != static_cast<int>(kv::Answer::Yes)) return;
  if (m_pConnection == nullptr || m_pConnection->GetClassOnline() == nullptr) return;
  CVRKOnline* online = m_pConnection->GetClassOnline();
  CVRKMakeCommEx* chain = online->WriteBitDeviceValue(nullptr, this, m_pDevice, 1,
                                                      inverse != 0 ? QStringLiteral("1") : QStringLiteral("0"),
                                                      kv::UM_REPLY_TRIGGER_WRITE);
  online->WriteComm(chain, 1);
}

// QDialog::reject() ends in done() too, so Cancel, Esc, a lost connection and a found edge all
// stop the timer here.
void CVRKTriggerRunDialog::done(int result) {
  m_timer.stop();
  QDialog::done(result);
}

bool CVRKTriggerRunDialog::event(QEvent* e) {
  if (e->type() == kv::WindowMessageEvent::eventType()) {
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    if (m->message() == kv::UM_REPLY_TRIGGER_WRITE) {
      // The reply only needs deleting.
      std::unique_ptr<CVRKMakeCommEx> chain(kv::argsOf<kv::wm::UM_REPLY_TRIGGER_WRITE>(*m).lParam);

      m->accept();
      return true;
    }
  }
  return QDialog::event(e);
}
