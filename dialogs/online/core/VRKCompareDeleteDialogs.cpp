/*
 * Lets the user choose what to compare or delete on the controller, and carries out the deletions.
 * The compare dialog only checks its input and keeps it for the caller. A deletion runs in two
 * steps: OnOK builds a request chain and queues it through Send(), and the finished chain comes
 * back later as an event to the shared base class. That handler closes the dialog only when every
 * answer acknowledged its request; after a failure the dialog stays open.
 */
#include "dialogs/online/core/VRKCompareDeleteDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "dialogs/online/core/OnlineReply.h"
#include "dialogs/online/core/VRKOnlineMessages.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/gui/dialog_buttons.h"

// Lets a row hold its group pointer in a QVariant; it has to stand before the first use with
// fromValue or value.
Q_DECLARE_METATYPE(CVRKDeviceGroup*)

namespace {

void ShowCompareMessage(int id, QWidget* owner) { CVRKMessageStr().VRKMessageBox(id, VRKMessageMessages::kCaption, owner); }

QCheckBox* Check(const QString& caption, const char* id, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(id));
  return box;
}

// Item data role under which a row keeps its device group; the "ALL" row holds null there.
constexpr int kGroupRole = Qt::UserRole + 1;

}  // namespace

// ---- Compare ----

CVRKPLCCompareDialog::CVRKPLCCompareDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog17007"));
  setWindowTitle(QStringLiteral("Verification of Program/Parameter consistency"));
  m_pProgram = Check(QStringLiteral("Program"), "17030", this);
  m_pParam = Check(QStringLiteral("Parameter"), "17029", this);
  m_pProgram->setChecked(true);
  const auto stepEdit = [this](const char* id, int value) {
    auto* edit = new QLineEdit(QString::number(value), this);
    edit->setObjectName(QLatin1String(id));
    // At most nine digits, so the value always fits an int (999999999 is below 2147483647). An
    // empty field or a lone "-" is also accepted, and toInt() reads both as 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), edit));
    return edit;
  };
  m_pFrom = stepEdit("17005", m_nFromStep);
  m_pTo = stepEdit("17007", m_nToStep);

  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("from"), this));
  range->addWidget(m_pFrom);
  range->addWidget(new QLabel(QStringLiteral("up to"), this));
  range->addWidget(m_pTo);
  kv::OkCancelButtons okCancel;
  // OK leads to OnOK, which may refuse the input and keep the dialog open.
  QHBoxLayout* buttons = kv::MakeOkCancelRow(this, &okCancel, {.okAccepts = false});
  connect(okCancel.ok, &QPushButton::clicked, this, &CVRKPLCCompareDialog::OnOK);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pProgram);
  layout->addWidget(m_pParam);
  layout->addLayout(range);
  layout->addLayout(buttons);
}

// With neither box checked, OK does nothing. The range is tested even when only the parameters are
// chosen: 100 up to 50 shows the message, while 50 up to 50 passes. The members are written after
// both tests, so the getters never return a refused input.
void CVRKPLCCompareDialog::OnOK() {
  const int program = m_pProgram->isChecked() ? 1 : 0;
  const int param = m_pParam->isChecked() ? 1 : 0;
  if (program == 0 && param == 0) return;
  const int from = m_pFrom->text().toInt();
  const int to = m_pTo->text().toInt();
  if (to < from) {
    ShowCompareMessage(VRKOnlineMessages::kStepRange, this);
    return;
  }
  m_nProgram = program;
  m_nParam = param;
  m_nFromStep = from;
  m_nToStep = to;
  accept();
}

// ---- Deletion, shared ----

CVRKOnlineDeleteDialog::CVRKOnlineDeleteDialog(CVRKCommManager* connection, QWidget* parent)
    : QDialog(parent),
      m_pConnection(connection),
      m_pOnline(connection != nullptr ? connection->GetClassOnline() : nullptr) {}

// Success shows nothing here, because it only means the chain was queued; the outcome arrives in
// event(). A missing connection is reported like a refused chain.
void CVRKOnlineDeleteDialog::Send(CVRKMakeCommEx* chain) {
  if (m_pOnline == nullptr || m_pOnline->WriteComm(chain, 1) == 0) {
    ShowCompareMessage(VRKOnlineMessages::kDeleteNotConfirmed, this);
  }
}

// Events that are not replies go on to QDialog. A reply without a chain is consumed silently,
// since there is nothing to judge.
bool CVRKOnlineDeleteDialog::event(QEvent* e) {
  bool isReply = false;
  std::unique_ptr<CVRKMakeCommEx> chain = kv::online::TakeReply(e, &isReply);
  if (!isReply) return QDialog::event(e);
  if (!chain) return true;
  // The index and request code are ignored because a deletion expects the same plain
  // acknowledgement for every item. In a chain of two, one refusal is enough for the failure
  // message.
  const kv::online::Walk walk = kv::online::WalkReply(
      std::move(chain), [](int, int, const CVRKCommAnal& answer) { return kv::online::IsAcknowledged(answer); });
  if (walk == kv::online::Walk::Complete) {
    ShowCompareMessage(SuccessMessage(), this);
    accept();
  } else {
    ShowCompareMessage(VRKOnlineMessages::kDeleteNotConfirmed, this);
  }
  return true;
}

// ---- PLC data ----

CVRKPLCDataDeleteDialog::CVRKPLCDataDeleteDialog(CVRKCommManager* connection, QWidget* parent)
    : CVRKOnlineDeleteDialog(connection, parent) {
  setObjectName(QStringLiteral("dialog17008"));
  setWindowTitle(QStringLiteral("Delete PLC Data"));
  m_pList = new QTreeWidget(this);
  m_pList->setObjectName(QStringLiteral("17036"));
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setHeaderLabels({QStringLiteral("Device")});
  m_pList->headerItem()->setTextAlignment(0, Qt::AlignCenter);
  m_pList->setColumnWidth(0, 140);

  const auto addRow = [this](const QString& text, CVRKDeviceGroup* group) {
    auto* row = new QTreeWidgetItem(m_pList);
    row->setText(0, text);
    row->setTextAlignment(0, Qt::AlignCenter);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
    row->setData(0, kGroupRole, QVariant::fromValue(group));
  };
  // Must stay the first row: OnItemChanged recognises it by index 0, and ClearText starts at index
  // 1 to leave it out.
  addRow(QStringLiteral("ALL"), nullptr);
  if (CVRKDeviceContainer* devices = connection != nullptr ? connection->GetOrvane() : nullptr) {
    const int skipped[] = {devices->GetSpecialFlagBitDeviceID(), devices->GetSpecialFlagWordDeviceID(),
                           devices->GetGpUBDeviceID(),           devices->GetGpUWDeviceID(),
                           devices->GetUnknownBitDeviceID(),     devices->GetUnknownWordDeviceID()};
    for (int i = 0; i < devices->GetGroupCount(); ++i) {
      CVRKDeviceGroup* group = devices->GetGroupByIndex(i);
      if (group == nullptr) continue;
      bool skip = false;
      // One matching code, bit or word, is enough to keep the whole group out of the list.
      for (int code : skipped) skip = skip || group->GetBitCode() == code || group->GetWordCode() == code;
      if (!skip) addRow(group->GetUsedDeviceName(), group);
    }
  }
  // Connected after the rows are filled, so that setting their initial check states does not call
  // OnItemChanged.
  connect(m_pList, &QTreeWidget::itemChanged, this, &CVRKPLCDataDeleteDialog::OnItemChanged);

  kv::OkCancelButtons okCancel;
  QHBoxLayout* buttons = kv::MakeOkCancelRow(this, &okCancel, {.okAccepts = false});
  connect(okCancel.ok, &QPushButton::clicked, this, &CVRKPLCDataDeleteDialog::OnOK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList);
  layout->addLayout(buttons);
}

int CVRKPLCDataDeleteDialog::SuccessMessage() const { return VRKOnlineMessages::kDataDeleted; }

// Copies the state of the "ALL" row to all other rows. Each setCheckState emits itemChanged again,
// and m_bSpreading makes those nested calls return at once. It works one way only: unchecking a
// single row leaves "ALL" checked, which does not matter to ClearText.
void CVRKPLCDataDeleteDialog::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (m_bSpreading || column != 0 || m_pList->indexOfTopLevelItem(item) != 0) return;
  m_bSpreading = true;
  const Qt::CheckState state = item->checkState(0);
  for (int i = 1; i < m_pList->topLevelItemCount(); ++i) m_pList->topLevelItem(i)->setCheckState(0, state);
  m_bSpreading = false;
}

// Each code takes exactly two hex digits, so the text needs no separators. A checked group using
// both bit code 0x0A and word code 0x1F adds "0A1F"; if it uses only words, it adds "1F". The mask
// keeps a larger code from widening its field.
QString CVRKPLCDataDeleteDialog::ClearText() const {
  QString text;
  for (int i = 1; i < m_pList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = m_pList->topLevelItem(i);
    if (row->checkState(0) != Qt::Checked) continue;
    const auto* group = row->data(0, kGroupRole).value<CVRKDeviceGroup*>();
    if (group == nullptr) continue;
    if (group->IsUseBit()) text += QStringLiteral("%1").arg(group->GetBitCode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    if (group->IsUseWord()) {
      text += QStringLiteral("%1").arg(group->GetWordCode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    }
  }
  return text;
}

// With no codes to clear, the dialog closes as accepted and sends nothing. Without a connection,
// OK has no effect and the dialog stays open.
void CVRKPLCDataDeleteDialog::OnOK() {
  const QString text = ClearText();
  if (text.isEmpty()) {
    accept();
    return;
  }
  if (m_pOnline == nullptr) return;
  // Passing this dialog as the receiver with kReplyId is what brings the finished chain back to
  // event().
  Send(m_pOnline->ClearDevice(nullptr, this, text, kv::online::kReplyId));
}

// ---- Program and parameters ----

CVRKPLCProgParamDeleteDialog::CVRKPLCProgParamDeleteDialog(CVRKCommManager* connection, QWidget* parent)
    : CVRKOnlineDeleteDialog(connection, parent) {
  setObjectName(QStringLiteral("dialog17009"));
  setWindowTitle(QStringLiteral("Delete Program / Parameter"));
  m_pProgram = Check(QStringLiteral("PLC program"), "21002", this);
  m_pParam = Check(QStringLiteral("Parameter"), "17029", this);
  kv::OkCancelButtons okCancel;
  QHBoxLayout* buttons = kv::MakeOkCancelRow(this, &okCancel, {.okAccepts = false});
  connect(okCancel.ok, &QPushButton::clicked, this, &CVRKPLCProgParamDeleteDialog::OnOK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pProgram);
  layout->addWidget(m_pParam);
  layout->addLayout(buttons);
}

int CVRKPLCProgParamDeleteDialog::SuccessMessage() const { return VRKOnlineMessages::kProgramDeleted; }

// Nothing checked counts as done and closes the dialog without a request.
void CVRKPLCProgParamDeleteDialog::OnOK() {
  const bool program = m_pProgram->isChecked();
  const bool param = m_pParam->isChecked();
  if (!program && !param) {
    accept();
    return;
  }
  if (m_pOnline == nullptr) return;
  // Both boxes give "29", the program alone "9" and the parameters alone "2". A "9" in the text
  // also decides whether the password request is added.
  const QString area = program && param ? QStringLiteral("29") : program ? QStringLiteral("9") : QStringLiteral("2");
  // DeletePassword takes this chain and returns the one to send, so both requests go out together
  // and the success message needs both acknowledged.
  CVRKMakeCommEx* chain = m_pOnline->ClearProgram(nullptr, this, area, kv::online::kReplyId);
  // Erasing the program also removes the password.
  if (area.contains(QLatin1Char('9'))) chain = m_pOnline->DeletePassword(chain, this, kv::online::kReplyId);
  Send(chain);
}
