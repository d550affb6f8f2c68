/*
 * Shows and edits a list of bit or word break points held in a BreakList, and exchanges it with
 * the controller through CVRKOnline. The constructor shows the project's rows and then asks for
 * the controller's list. Replies come back later as window messages that event() receives, so the
 * rows can change at any return to the event loop, including while a nested dialog is open. Tree
 * row i must stay equal to list row i, because handlers use the tree index to address m_pList. One
 * failed transfer sets m_bConnectionDead, which ends reading and applying but leaves local editing
 * and closing usable.
 */
#include "dialogs/debug/core/VRKRunBreakDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "dialogs/debug/core/DebugDialogParts.h"
#include "dialogs/debug/core/VRKBreakSetDevice.h"
#include "dialogs/debug/core/VRKDebugMessages.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"
#include "platform/message_traits.h"

using kv::debug::MakeDebugButton;
using kv::debug::ShowDebugMessage;
using kv::debug::BreakKind;
using kv::debug::BreakList;

// m_bConnected records the state at opening, so that ConnectionLost() can later tell a connection
// that ended from a transfer that merely failed. The rows are shown before SendRead() because a
// refused request calls ConnectionLost() at once, which needs both m_pRefresh and m_pApply to
// exist.
CVRKRunBreakDialog::CVRKRunBreakDialog(BreakKind kind, CVRKDeviceContainer* devices, CVRKCommManager* connection,
                                       CObArray* breaks, QWidget* parent)
    : QDialog(parent),
      m_pDevices(devices),
      m_pConnection(connection),
      m_bConnected(connection != nullptr && connection->IsConnected() != 0),
      m_pBreaks(breaks),
      m_pList(std::make_unique<BreakList>(kind, devices, breaks)) {
  const bool bit = kind == BreakKind::Bit;
  setObjectName(bit ? QStringLiteral("dialog19002") : QStringLiteral("dialog19003"));
  setWindowTitle(bit ? QStringLiteral("Debug-Bit") : QStringLiteral("Debug-Word"));

  m_pRows = new QTreeWidget(this);
  m_pRows->setObjectName(QStringLiteral("19014"));
  m_pRows->setRootIsDecorated(false);
  m_pRows->setItemsExpandable(false);
  m_pRows->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pRows->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_pRows->setAllColumnsShowFocus(true);
  m_pRows->header()->setStretchLastSection(false);
  if (bit) {
    m_pRows->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Conditon setting value")});
    m_pRows->setColumnWidth(0, 150);
    m_pRows->setColumnWidth(1, 120);
  } else {
    m_pRows->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Value(DEC)"), QStringLiteral("Value(HEXA)")});
    m_pRows->setColumnWidth(0, 120);
    m_pRows->setColumnWidth(1, 110);
    m_pRows->setColumnWidth(2, 110);
  }
  // The tree takes the keyboard focus, so its key presses are filtered here to let the Delete key
  // act like the Delete button.
  m_pRows->installEventFilter(this);
  m_pRows->setMinimumSize(bit ? 290 : 360, 260);

  QPushButton* reg = MakeDebugButton(this, "19099", "Register");
  QPushButton* del = MakeDebugButton(this, "19016", "Delete");
  QPushButton* delAll = MakeDebugButton(this, "19101", "Delete All");
  QPushButton* edit = MakeDebugButton(this, "19090", "Edit");
  m_pRefresh = MakeDebugButton(this, "19103", "Refresh");
  m_pApply = MakeDebugButton(this, "19104", "Apply to PLC");
  QPushButton* close = MakeDebugButton(this, "1", "Close");

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {reg, del, delAll, edit, m_pRefresh, m_pApply}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_pRows, 1);
  layout->addLayout(buttons);

  connect(reg, &QPushButton::clicked, this, &CVRKRunBreakDialog::OnRegister);
  connect(del, &QPushButton::clicked, this, &CVRKRunBreakDialog::OnDelete);
  connect(delAll, &QPushButton::clicked, this, &CVRKRunBreakDialog::OnDeleteAll);
  connect(edit, &QPushButton::clicked, this, &CVRKRunBreakDialog::OnEdit);
  connect(m_pRefresh, &QPushButton::clicked, this, &CVRKRunBreakDialog::OnRefresh);
  connect(m_pApply, &QPushButton::clicked, this, &CVRKRunBreakDialog::OnApply);
  connect(close, &QPushButton::clicked, this, &CVRKRunBreakDialog::accept);
  connect(m_pRows, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });

  ShowRows();
  SendRead();
}

CVRKRunBreakDialog::~CVRKRunBreakDialog() {
  // A dialog destroyed without being closed still leaves its rows.
  if (!m_bClosed) m_pList->close();
}

// event() matches incoming messages against this id, so it must stay the same as the one
// SendRead() passes for the same kind.
int CVRKRunBreakDialog::ReadReplyId() const {
  return IsBit() ? kv::UM_REPLY_READ_BIT_BREAKS : kv::UM_REPLY_READ_WORD_BREAKS;
}

int CVRKRunBreakDialog::SetReplyId() const {
  return IsBit() ? kv::UM_REPLY_SET_BIT_BREAKS : kv::UM_REPLY_SET_WORD_BREAKS;
}

void CVRKRunBreakDialog::done(int result) {
  // done() can be followed by the destructor, and m_bClosed makes the list close only once. The
  // handlers also test it after a nested dialog returns and when a late read reply arrives.
  if (!m_bClosed) {
    m_bClosed = true;
    m_pList->close();
    m_pRows->clear();
  }
  QDialog::done(result);
}

bool CVRKRunBreakDialog::event(QEvent* e) {
  if (e->type() == kv::WindowMessageEvent::eventType()) {
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    if (m->message() == ReadReplyId() || m->message() == SetReplyId()) {
      // The reply's request is ours now, whatever happens to it.
      std::unique_ptr<CVRKMakeCommEx> chain(kv::argsOf<kv::ChainReply>(*m).lParam);

      m->accept();
      // A reply without a chain is still consumed, since there is no result to look at.
      if (!chain) return true;
      // A read reply is passed on even when its transfer failed, because replaceFromReply() sorts
      // out the outcome. A set reply carries no rows, so only its send status matters.
      if (m->message() == ReadReplyId()) {
        OnReadReply(chain.get());
      } else if (chain->IsSendedPackitOK() == 0) {
        ConnectionLost();
      }
      return true;
    }
  }
  return QDialog::event(e);
}

bool CVRKRunBreakDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == m_pRows && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    OnDelete();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

// Rebuilds the whole tree in list order, which restores the matching indices but drops the
// selection. The buttons are set again from m_bConnectionDead, so a rebuild cannot re-enable them
// after a failure.
void CVRKRunBreakDialog::ShowRows() {
  m_pRows->clear();
  for (int i = 0; i < m_pList->rowCount(); ++i) new QTreeWidgetItem(m_pRows, m_pList->texts(i));
  m_pRefresh->setEnabled(!m_bConnectionDead);
  m_pApply->setEnabled(!m_bConnectionDead);
}

// Returns the topmost selected row, or -1 when nothing is selected. selectedItems() promises no
// row order, so the smallest index is searched for: items at rows 5, 2 and 7 give 2.
int CVRKRunBreakDialog::FirstSelectedRow() const {
  int first = -1;
  for (QTreeWidgetItem* item : m_pRows->selectedItems()) {
    const int row = m_pRows->indexOfTopLevelItem(item);
    if (row >= 0 && (first < 0 || row < first)) first = row;
  }
  return first;
}

void CVRKRunBreakDialog::Write(CVRKMakeCommEx* chain) {
  // WriteComm deletes a chain it does not queue.
  if (m_pConnection->GetClassOnline()->WriteComm(chain, 1) == 0) ConnectionLost();
}

// The null first argument starts a new chain, and `this` receives the reply in event(). The rows
// stay as they are until that reply arrives.
void CVRKRunBreakDialog::SendRead() {
  if (m_bConnectionDead) return;
  CVRKOnline* online = m_pConnection->GetClassOnline();
  Write(IsBit() ? online->ReadBreakPointBitDevice(nullptr, this, kv::UM_REPLY_READ_BIT_BREAKS)
                : online->ReadBreakPointWordDevice(nullptr, this, kv::UM_REPLY_READ_WORD_BREAKS));
}

void CVRKRunBreakDialog::ConnectionLost() {
  if (m_bConnectionDead) return;
  // Set before any message is shown, so a further failure arriving meanwhile returns at the top
  // and the user is told only once.
  m_bConnectionDead = true;
  m_pRefresh->setEnabled(false);
  m_pApply->setEnabled(false);
  // The connection that ended while the dialog was up says so; a transfer
  // that failed on a connection still there leaves the project's list.
  if (!kv::debug::RefuseEndedConnection(m_pConnection, m_bConnected)) {
    ShowDebugMessage(VRKDebugMessages::kListNotRead);
  }
}

void CVRKRunBreakDialog::OnReadReply(const CVRKMakeCommEx* chain) {
  // A reply may arrive after done() has closed the list and cleared the tree; it must not fill
  // them again.
  if (m_bClosed) return;
  switch (m_pList->replaceFromReply(chain)) {
    case BreakList::ReadResult::Replaced: ShowRows(); break;
    // The connection stays in use in this case, so Refresh can try again; only a failed transfer
    // goes to ConnectionLost().
    case BreakList::ReadResult::NotRead: ShowDebugMessage(VRKDebugMessages::kListNotRead); break;
    case BreakList::ReadResult::TransferFailed: ConnectionLost(); break;
  }
}

void CVRKRunBreakDialog::OnRegister() {
  if (m_pList->isFull()) {
    ShowDebugMessage(IsBit() ? VRKDebugMessages::kBitListFull : VRKDebugMessages::kWordListFull);
    return;
  }
  // The second argument is 1 for bit and 0 for word devices, unlike the 1 and 2 that OnApply()
  // passes for clearing.
  CVRKBreakSetDevice pick(m_pDevices, IsBit() ? 1 : 0, nullptr, 0, this);
  if (pick.exec() != QDialog::Accepted || m_bClosed) return;
  const BreakList::Registered added = m_pList->registerDevices(pick.GetChosen(), pick.GetCondition());
  ShowRows();
  // Devices that did not fit are reported after the tree shows the ones that did.
  if (added.dropped > 0) ShowDebugMessage(IsBit() ? VRKDebugMessages::kBitListFilled : VRKDebugMessages::kWordListFilled);
}

void CVRKRunBreakDialog::OnEdit() {
  // With no selection the index is -1, and the edit ends on the null record.
  CVRKBreakPointInfo* record = m_pList->record(FirstSelectedRow());
  if (record == nullptr) return;
  CVRKBreakSetDevice pick(m_pDevices, IsBit() ? 1 : 0, record->GetDeviceEntity(), record->GetOptionValue(), this);
  if (pick.exec() != QDialog::Accepted || m_bClosed) return;
  // A list read may have replaced the rows meanwhile.
  const int row = m_pList->indexOf(record);
  if (row < 0) return;
  if (m_pList->edit(row, pick.GetDevice(), pick.GetCondition()) == 0) return;
  const QStringList texts = m_pList->texts(row);
  QTreeWidgetItem* item = m_pRows->topLevelItem(row);
  for (int column = 0; item != nullptr && column < texts.size(); ++column) item->setText(column, texts.at(column));
}

void CVRKRunBreakDialog::OnDelete() {
  const int row = FirstSelectedRow();
  if (row < 0) return;
  m_pList->removeAt(row);
  // Taking the item out hands its ownership to the caller, hence the delete. List and tree lose
  // the same index, so later rows shift together.
  delete m_pRows->takeTopLevelItem(row);
}

void CVRKRunBreakDialog::OnDeleteAll() {
  if (m_pList->rowCount() == 0) return;
  const int answer =
      ShowDebugMessage(IsBit() ? VRKDebugMessages::kBitDeleteAll : VRKDebugMessages::kWordDeleteAll, kv::Buttons::YesNoCancel);
  // No and Cancel both keep the rows.
  if (answer != static_cast<int>(kv::Answer::Yes) || m_bClosed) return;
  m_pList->removeAll();
  ShowRows();
}

void CVRKRunBreakDialog::OnRefresh() { SendRead(); }

void CVRKRunBreakDialog::OnApply() {
  if (m_bConnectionDead) return;
  // The set request is built from m_pBreaks, the project's array, so the edited rows have to be
  // stored there first.
  m_pList->storeToProject();
  CVRKOnline* online = m_pConnection->GetClassOnline();
  const int kind = IsBit() ? 1 : 2;
  // The clear request opens the chain and the set request is added to it, so one Write() sends
  // both, with the clearing ahead of the new list. Both carry the set reply id, which makes
  // event() check either for a failed send.
  CVRKMakeCommEx* chain = online->ClearAllDeviceBreakPoint(nullptr, this, kind, SetReplyId());
  chain = IsBit() ? online->SetBreakPointBitDevice(chain, this, m_pBreaks, SetReplyId())
                  : online->SetBreakPointWordDevice(chain, this, m_pBreaks, SetReplyId());
  Write(chain);
}
