/*
 * Dialogs for forcing I/O devices on a controller and for choosing its mode. The settings dialog
 * edits m_list in memory, redraws the tree from it with ShowRows, and sends the table only when
 * Application is pressed. Requests go out as chains through WriteComm; answers arrive later as
 * window messages, which event() unpacks and ReadForcedReply interprets. The device and mode
 * dialogs are modal pickers whose results are read after exec(). The single-device dialog bypasses
 * the list, sends a table of one entry and closes once the write is confirmed.
 */
#include "dialogs/debug/core/VRKEffectIODialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "dialogs/debug/core/DebugDialogParts.h"
#include "dialogs/debug/core/VRKDebugMessages.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/message_traits.h"

using kv::debug::ShowDebugMessage;
using kv::debug::MakeDebugButton;
using kv::debug::MakeDebugRadio;

using kv::debug::ForcedIOList;
using kv::debug::ForcedReply;

namespace {

// Every request here uses this one number, so a reply's contents, not its id, tell a mode read, a
// table read and a write apart.
constexpr unsigned kReplyId = kv::UM_COMM_REPLY;

// Takes the reply's chain out of a window message numbered `id`; null for
// any other event.
std::unique_ptr<CVRKMakeCommEx> TakeReply(QEvent* e) {
  // The type test must come first, since the cast below is valid only for a WindowMessageEvent.
  if (e->type() != kv::WindowMessageEvent::eventType()) return nullptr;
  auto* m = static_cast<kv::WindowMessageEvent*>(e);
  if (m->message() != static_cast<int>(kReplyId)) return nullptr;
  m->accept();
  // The message carries a raw pointer that the receiver must free. Call this once per event,
  // because a second call would give the same chain two owners.
  return std::unique_ptr<CVRKMakeCommEx>(kv::argsOf<kv::ChainReply>(*m).lParam);

}

// Recognises a reply without taking its chain, so that event() can consume the message even when
// the pointer in it is null.
bool IsReply(QEvent* e) {
  return e->type() == kv::WindowMessageEvent::eventType() &&
         static_cast<kv::WindowMessageEvent*>(e)->message() == static_cast<int>(kReplyId);
}

}  // namespace

// ---- Forced I/O Device ----

CVRKEffectIODeviceDialog::CVRKEffectIODeviceDialog(CVRKDeviceContainer* devices, int listed, const QString& name,
                                                   bool changeMode, bool hideCount, QWidget* parent)
    : QDialog(parent), m_pDevices(devices), m_nListed(listed) {
  setObjectName(QStringLiteral("dialog19007"));
  setWindowTitle(QStringLiteral("Forced I/O Device"));
  m_pName = new QLineEdit(this);
  m_pName->setObjectName(QStringLiteral("19006"));
  auto* countLabel = new QLabel(QStringLiteral("The numbers of Register :"), this);
  countLabel->setObjectName(QStringLiteral("19080"));
  m_pCount = new QLineEdit(QStringLiteral("1"), this);
  m_pCount->setObjectName(QStringLiteral("19030"));
  auto* maxLabel = new QLabel(QStringLiteral("(Max.63)"), this);
  maxLabel->setObjectName(QStringLiteral("19081"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Device : "), this), 0, 0);
  grid->addWidget(m_pName, 0, 1, 1, 2);
  grid->addWidget(countLabel, 1, 0);
  grid->addWidget(m_pCount, 1, 1);
  grid->addWidget(maxLabel, 1, 2);
  kv::OkCancelButtons buttons;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  // OK does not accept by itself; OnOK checks the input first and may keep the dialog open.
  layout->addLayout(kv::MakeOkCancelRow(this, &buttons, {.autoDefault = false, .okAccepts = false}));
  connect(buttons.ok, &QPushButton::clicked, this, &CVRKEffectIODeviceDialog::OnOK);

  if (changeMode) {
    m_pName->setText(name);
    // Changing a row replaces one device with one, so the count is locked at its initial 1, which
    // OnOK still passes on.
    m_pCount->setEnabled(false);
  }
  if (hideCount) {
    countLabel->hide();
    m_pCount->hide();
    maxLabel->hide();
  }
}

// Before a successful OK this is the raw typed text, afterwards the name of the first chosen
// device.
QString CVRKEffectIODeviceDialog::GetName() const {
  return m_chosen.empty() ? m_pName->text() : m_chosen.front()->GetName();
}

// The number of rows already listed goes into the check so that the count can be held against the
// room left: with 60 of 63 rows used, 3 more fit. A nonzero message number means refusal; the
// dialog then stays open and m_chosen is unchanged.
void CVRKEffectIODeviceDialog::OnOK() {
  kv::debug::ForcedDevicePick pick = kv::debug::PickForcedDevices(m_pDevices, m_pName->text(), m_pCount->text(), m_nListed);
  if (pick.message != 0) {
    ShowDebugMessage(pick.message);
    return;
  }
  m_chosen = std::move(pick.chosen);
  accept();
}

// ---- PLC mode ----

CVRKPLCModeDialog::CVRKPLCModeDialog(const QString& mode, QWidget* parent)
    : QDialog(parent), m_strMode(mode), m_strOpened(mode) {
  setObjectName(QStringLiteral("dialog19012"));
  setWindowTitle(QStringLiteral("PLC mode"));
  auto* group = new QGroupBox(QStringLiteral("Set mode"), this);
  group->setObjectName(QStringLiteral("19112"));
  auto* radios = new QVBoxLayout(group);
  auto* exclusive = new QButtonGroup(this);
  const struct {
    const char* id;
    const char* text;
    const char* letter;
  } kModes[] = {{"19058", "Run", "R"}, {"19062", "Stop", "S"}, {"19060", "Pause", "P"}, {"19061", "Debug", "D"}};
  for (const auto& m : kModes) {
    QRadioButton* radio = MakeDebugRadio(group, m.id, m.text);
    exclusive->addButton(radio);
    radios->addWidget(radio);
    const QString letter = QString::fromLatin1(m.letter);
    // A mode letter outside the table leaves all radios unchecked, and OK without a click then
    // counts as no change.
    if (letter == mode) radio->setChecked(true);
    connect(radio, &QRadioButton::clicked, this, [this, letter] { m_strMode = letter; });
  }
  kv::OkCancelButtons buttons;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(kv::MakeOkCancelRow(this, &buttons, {.autoDefault = false, .okAccepts = false}));
  // OK with the mode the dialog opened with ends as a rejection, so the caller sends no command.
  // Opened in R, clicking Stop, then Run, then OK changes nothing.
  connect(buttons.ok, &QPushButton::clicked, this, [this] {
    if (m_strMode == m_strOpened) {
      reject();
    } else {
      accept();
    }
  });
}

// ---- Forced I/O Settings ----

CVRKEffectIOSetupDialog::CVRKEffectIOSetupDialog(CVRKDeviceContainer* devices, CVRKCommManager* connection,
                                                 QWidget* parent)
    : QDialog(parent),
      m_pDevices(devices),
      m_pConnection(connection),
      m_bConnected(connection != nullptr && connection->IsConnected() != 0),
      m_list(devices) {
  setObjectName(QStringLiteral("dialog19006"));
  setWindowTitle(QStringLiteral("Forced I/O Settings"));

  m_pRows = new QTreeWidget(this);
  m_pRows->setObjectName(QStringLiteral("19014"));
  m_pRows->setRootIsDecorated(false);
  m_pRows->setItemsExpandable(false);
  m_pRows->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pRows->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_pRows->setAllColumnsShowFocus(true);
  m_pRows->setHeaderLabels({QStringLiteral("No"), QStringLiteral("Device"), QStringLiteral("Value")});
  m_pRows->header()->setStretchLastSection(false);
  m_pRows->setColumnWidth(0, 50);
  m_pRows->setColumnWidth(1, 120);
  m_pRows->setColumnWidth(2, 70);
  m_pRows->setMinimumSize(260, 280);

  m_pRegistration = MakeDebugButton(this, "19015", "Registration");
  m_pDelete = MakeDebugButton(this, "19016", "Delete");
  m_pDeleteAll = MakeDebugButton(this, "19017", "Delete All");
  m_pChange = MakeDebugButton(this, "19018", "Change");
  QPushButton* on = MakeDebugButton(this, "19005", "On");
  QPushButton* off = MakeDebugButton(this, "19004", "Off");
  QPushButton* free = MakeDebugButton(this, "19021", "Free");
  QPushButton* allOn = MakeDebugButton(this, "19022", "All On");
  QPushButton* allOff = MakeDebugButton(this, "19023", "All Off");
  QPushButton* allFree = MakeDebugButton(this, "19024", "All Free");
  // These six are enabled and disabled together by UpdateButtons.
  m_stateButtons = {on, off, free, allOn, allOff, allFree};
  QPushButton* refresh = MakeDebugButton(this, "19025", "Refresh");
  QPushButton* mode = MakeDebugButton(this, "19026", "PLC Mode");
  mode->hide();
  QPushButton* apply = MakeDebugButton(this, "19027", "Application");
  QPushButton* close = MakeDebugButton(this, "19029", "Close");
  auto* status = new QLineEdit(this);
  status->setObjectName(QStringLiteral("19028"));
  status->setReadOnly(true);

  auto* buttons = new QGridLayout;
  buttons->addWidget(m_pRegistration, 0, 0);
  buttons->addWidget(m_pChange, 0, 1);
  buttons->addWidget(m_pDelete, 1, 0);
  buttons->addWidget(m_pDeleteAll, 1, 1);
  buttons->addWidget(on, 2, 0);
  buttons->addWidget(allOn, 2, 1);
  buttons->addWidget(off, 3, 0);
  buttons->addWidget(allOff, 3, 1);
  buttons->addWidget(free, 4, 0);
  buttons->addWidget(allFree, 4, 1);
  buttons->addWidget(refresh, 5, 0);
  buttons->addWidget(mode, 5, 1);
  buttons->setRowStretch(6, 1);
  buttons->addWidget(apply, 7, 0);
  buttons->addWidget(close, 7, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(m_pRows, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(status);

  connect(m_pRegistration, &QPushButton::clicked, this, &CVRKEffectIOSetupDialog::OnRegistration);
  connect(m_pChange, &QPushButton::clicked, this, &CVRKEffectIOSetupDialog::OnChange);
  connect(m_pDelete, &QPushButton::clicked, this, &CVRKEffectIOSetupDialog::OnDelete);
  connect(m_pDeleteAll, &QPushButton::clicked, this, &CVRKEffectIOSetupDialog::OnDeleteAll);
  // State codes are 0 Off, 1 On and 2 Free; the flag selects all rows instead of the selected
  // ones.
  connect(on, &QPushButton::clicked, this, [this] { OnState(1, false); });
  connect(off, &QPushButton::clicked, this, [this] { OnState(0, false); });
  connect(free, &QPushButton::clicked, this, [this] { OnState(2, false); });
  connect(allOn, &QPushButton::clicked, this, [this] { OnState(1, true); });
  connect(allOff, &QPushButton::clicked, this, [this] { OnState(0, true); });
  connect(allFree, &QPushButton::clicked, this, [this] { OnState(2, true); });
  connect(refresh, &QPushButton::clicked, this, &CVRKEffectIOSetupDialog::OnRefresh);
  connect(mode, &QPushButton::clicked, this, &CVRKEffectIOSetupDialog::OnPLCMode);
  connect(apply, &QPushButton::clicked, this, &CVRKEffectIOSetupDialog::OnApplication);
  connect(close, &QPushButton::clicked, this, &CVRKEffectIOSetupDialog::reject);
  connect(m_pRows, &QTreeWidget::itemSelectionChanged, this, &CVRKEffectIOSetupDialog::UpdateButtons);

  UpdateButtons();
  // The watch runs only if there was a connection at the start, and polls it four times a second.
  if (m_bConnected) {
    m_connectionWatch.setInterval(250);
    connect(&m_connectionWatch, &QTimer::timeout, this, &CVRKEffectIOSetupDialog::CheckConnection);
    m_connectionWatch.start();
  }
  CVRKOnline* online = m_pConnection->GetClassOnline();
  // The mode read is built first and passed into ReadEffectIO, so both requests travel as one
  // chain. The answer reaches event() after the constructor, and the list is empty until then.
  Send(online->ReadEffectIO(online->ModeRead(nullptr, this, kReplyId), this, kReplyId), false);
}

// Closes the dialog without a message once the connection is lost. While another modal window is
// in front it does nothing but leaves the timer running, so a later tick tries again.
void CVRKEffectIOSetupDialog::CheckConnection() {
  if (!m_bConnected || m_pConnection->IsConnected() != 0) return;
  // A dialog or question of its own that is up is answered first; what
  // asked for it then finds the connection gone (ConnectionEnded).
  if (QApplication::activeModalWidget() != this) return;
  m_connectionWatch.stop();
  done(QDialog::Rejected);
}

// Called after a nested dialog returns, because CheckConnection holds back while that dialog is
// up. When this returns true the dialog has already been closed, so the caller must return at
// once.
bool CVRKEffectIOSetupDialog::ConnectionEnded() {
  if (!m_bConnected || m_pConnection->IsConnected() != 0) return false;
  kv::debug::RefuseEndedConnection(m_pConnection, m_bConnected);
  m_connectionWatch.stop();
  done(QDialog::Rejected);
  return true;
}

// Takes ownership of the chain on every path, so callers must not use it afterwards. The write
// flag adds a connection check beforehand and a message if the chain is not queued; a failed read
// stays silent.
void CVRKEffectIOSetupDialog::Send(CVRKMakeCommEx* chain, bool write) {
  if (write && m_bConnected && m_pConnection->IsConnected() == 0) {
    // The chain never reaches WriteComm on this path, so it has to be freed here.
    delete chain;
    ConnectionEnded();
    return;
  }
  // WriteComm deletes a chain it does not queue.
  if (m_pConnection->GetClassOnline()->WriteComm(chain, 1) == 0 && write) {
    ShowDebugMessage(VRKDebugMessages::kForcedNotConfirmed);
  }
}

std::vector<int> CVRKEffectIOSetupDialog::SelectedRows() const {
  std::vector<int> rows;
  for (QTreeWidgetItem* item : m_pRows->selectedItems()) {
    const int row = m_pRows->indexOfTopLevelItem(item);
    if (row >= 0) rows.push_back(row);
  }
  // Qt does not promise selected items in row order, so sorting gives callers ascending indices.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Rebuilds the tree from m_list and restores the selection by row index, not by device. A caller
// that removes or inserts rows must clear the selection first, or other devices end up selected.
void CVRKEffectIOSetupDialog::ShowRows() {
  // Must be read before clear(), which destroys the items.
  const std::vector<int> selected = SelectedRows();
  m_pRows->clear();
  int number = 1;
  for (const ForcedIOList::Row& row : m_list.rows()) {
    new QTreeWidgetItem(m_pRows, {QString::number(number++), row.name, row.state});
  }
  for (int r : selected) {
    // An index past the end of a shortened list yields null and is skipped.
    if (QTreeWidgetItem* item = m_pRows->topLevelItem(r)) item->setSelected(true);
  }
  // Adding rows emits no selection signal, so the buttons, which also depend on the row count, are
  // updated explicitly.
  UpdateButtons();
}

// Derives every enabled state from just two numbers, total rows and selected rows, so it must run
// after either changes.
void CVRKEffectIOSetupDialog::UpdateButtons() {
  const kv::debug::ForcedButtons b =
      kv::debug::ForcedButtonRule(m_pRows->topLevelItemCount(), static_cast<int>(m_pRows->selectedItems().size()));
  m_pRegistration->setEnabled(b.registration);
  m_pDelete->setEnabled(b.remove);
  m_pDeleteAll->setEnabled(b.removeAll);
  m_pChange->setEnabled(b.change);
  for (QPushButton* button : m_stateButtons) button->setEnabled(b.states);
}

bool CVRKEffectIOSetupDialog::event(QEvent* e) {
  if (IsReply(e)) {
    std::unique_ptr<CVRKMakeCommEx> chain = TakeReply(e);
    // OnReply only borrows the chain, which is destroyed when this block ends.
    if (chain) OnReply(chain.get());
    return true;
  }
  return QDialog::event(e);
}

// One chain can answer several requests, so each part is tested on its own; the opening request,
// for example, asks for both mode and table.
void CVRKEffectIOSetupDialog::OnReply(const CVRKMakeCommEx* chain) {
  const ForcedReply reply = kv::debug::ReadForcedReply(chain);
  if (reply.hasMode) m_strMode = kv::debug::ModeLetterFromRead(reply.mode);
  if (reply.hasTable) {
    // The old row numbers may not fit the list once the read table is in, so ShowRows must find
    // nothing to restore.
    m_pRows->clearSelection();
    m_list.insertRead(reply.table);
    ShowRows();
  }
  if (reply.hasWrite) ShowDebugMessage(reply.writeConfirmed ? VRKDebugMessages::kForcedWritten
                                                       : VRKDebugMessages::kForcedNotConfirmed);
}

void CVRKEffectIOSetupDialog::OnRegistration() {
  if (m_list.isFull()) {
    ShowDebugMessage(VRKDebugMessages::kForcedListFull);
    return;
  }
  CVRKEffectIODeviceDialog pick(m_pDevices, m_list.rowCount(), QString(), false, false, this);
  // The connection is tested only after an accepted pick; after a cancel, the timer closes the
  // dialog on its next tick.
  if (pick.exec() != QDialog::Accepted || ConnectionEnded()) return;
  m_list.registerDevices(pick.GetChosen());
  ShowRows();
}

void CVRKEffectIOSetupDialog::OnChange() {
  const std::vector<int> selected = SelectedRows();
  if (selected.size() != 1) return;
  const int row = selected.front();
  // A copy, not a reference, because a reply handled while the picker is open can alter the list.
  const QString old = m_list.rows()[static_cast<std::size_t>(row)].name;
  // The row being changed does not count against the list's limit.
  CVRKEffectIODeviceDialog pick(m_pDevices, m_list.rowCount() - 1, old, true, false, this);
  if (pick.exec() != QDialog::Accepted || pick.GetChosen().empty() || ConnectionEnded()) return;
  // Confirms that the row still exists and still holds the same device, since the index dates from
  // before the picker opened. Otherwise the change is dropped.
  if (row >= m_list.rowCount() || m_list.rows()[static_cast<std::size_t>(row)].name != old) return;
  const QString name = pick.GetChosen().front()->GetName();
  if (name == old) return;
  // A nonzero result means the new name is already in the list, and the row is not redrawn.
  if (m_list.rename(row, name) != 0) {
    QString text;
    // The text is fetched separately because the device name has to stand in front of it, which a
    // message shown by number alone cannot do.
    CVRKMessageStr().VRKGetMessage(text, VRKDebugMessages::kAlreadyForced);
    CVRKMessageStr().VRKMessageBox(name + QLatin1Char(' ') + text, 100, nullptr, kv::Buttons::Ok);
    return;
  }
  ShowRows();
}

void CVRKEffectIOSetupDialog::OnDelete() {
  const std::vector<int> selected = SelectedRows();
  if (selected.empty()) return;
  m_list.remove(selected);
  // Without this, ShowRows would select whatever moved up: after deleting row 1 of rows 0 to 3,
  // the former row 2 would appear selected.
  m_pRows->clearSelection();
  ShowRows();
}

void CVRKEffectIOSetupDialog::OnDeleteAll() {
  m_list.clear();
  ShowRows();
}

// Changes only the list in memory. ShowRows keeps the selection, so another state can be given to
// the same rows straight away.
void CVRKEffectIOSetupDialog::OnState(int state, bool all) {
  if (all) {
    m_list.setAllStates(state);
  } else {
    m_list.setState(SelectedRows(), state);
  }
  ShowRows();
}

// Discards local edits that were not applied. The list is emptied before the request goes out and
// stays empty until a table arrives.
void CVRKEffectIOSetupDialog::OnRefresh() {
  m_pRows->clearSelection();
  m_list.clear();
  ShowRows();
  Send(m_pConnection->GetClassOnline()->ReadEffectIO(nullptr, this, kReplyId), false);
}

void CVRKEffectIOSetupDialog::OnApplication() {
  QString text;
  int bad = -1;
  // If a row cannot be written, nothing is sent at all; the offending row is selected and scrolled
  // into view before the message appears.
  if (!m_list.buildText(&text, &bad)) {
    m_pRows->clearSelection();
    if (QTreeWidgetItem* item = m_pRows->topLevelItem(bad)) {
      item->setSelected(true);
      m_pRows->scrollToItem(item);
    }
    ShowDebugMessage(VRKDebugMessages::kForcedRowInvalid);
    return;
  }
  // Sends the text built from the list as one write; OnReply later reports whether it was
  // confirmed.
  Send(m_pConnection->GetClassOnline()->SetEffectIO(nullptr, this, text, kReplyId), true);
}

void CVRKEffectIOSetupDialog::OnPLCMode() {
  CVRKPLCModeDialog dialog(m_strMode, this);
  if (dialog.exec() != QDialog::Accepted || ConnectionEnded()) return;
  // The new letter is stored when the command is issued, without waiting for the reply.
  m_strMode = dialog.GetMode();
  CVRKOnline* online = m_pConnection->GetClassOnline();
  CVRKMakeCommEx* chain = nullptr;
  if (m_strMode == QLatin1String("R")) chain = online->ModeRun(nullptr, this, kReplyId);
  if (m_strMode == QLatin1String("S")) chain = online->ModeStop(nullptr, this, kReplyId);
  if (m_strMode == QLatin1String("P")) chain = online->ModePause(nullptr, this, kReplyId);
  if (m_strMode == QLatin1String("D")) chain = online->ModeDebug(nullptr, this, kReplyId);
  // The chain stays null for a letter other than R, S, P or D, and then nothing is sent.
  if (chain != nullptr) Send(chain, false);
}

// ---- Single device ----

CVRKEffectIOWriteDialog::CVRKEffectIOWriteDialog(CVRKDeviceContainer* devices, CVRKCommManager* connection,
                                                 CVRKDeviceEntity* device, QWidget* parent)
    : QDialog(parent),
      m_pDevices(devices),
      m_pConnection(connection),
      m_bConnected(connection != nullptr && connection->IsConnected() != 0),
      m_pDevice(device) {
  setObjectName(QStringLiteral("dialog19018"));
  setWindowTitle(QStringLiteral("Force Device"));
  QRadioButton* bit = MakeDebugRadio(this, "19010", "Bit");
  QRadioButton* word = MakeDebugRadio(this, "19011", "Word");
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(bit);
  kinds->addButton(word);
  auto* name = new QLineEdit(this);
  name->setObjectName(QStringLiteral("19006"));
  name->setMaxLength(10);
  name->setReadOnly(true);
  if (device != nullptr) name->setText(device->GetName());
  m_pValue = new QLineEdit(this);
  m_pValue->setObjectName(QStringLiteral("19009"));
  // Kind and state radios share the dialog as parent, so they need separate groups to stay
  // independent.
  auto* states = new QButtonGroup(this);
  const char* ids[] = {"19116", "19117", "19118"};
  const char* texts[] = {"Off", "On", "Free"};
  // The loop index doubles as the state code, 0 Off, 1 On and 2 Free, so the order of both arrays
  // must match those codes.
  for (int s = 0; s < 3; ++s) {
    QRadioButton* radio = MakeDebugRadio(this, ids[s], texts[s]);
    states->addButton(radio);
    m_states.push_back(radio);
    connect(radio, &QRadioButton::clicked, this, [this, s] { m_nState = s; });
  }
  m_states.front()->setChecked(true);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Kind :"), this), 0, 0);
  grid->addWidget(bit, 0, 1);
  grid->addWidget(word, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Device :"), this), 1, 0);
  grid->addWidget(name, 1, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("State :"), this), 2, 0);
  for (int s = 0; s < 3; ++s) grid->addWidget(m_states[static_cast<std::size_t>(s)], 2, s + 1);
  grid->addWidget(new QLabel(QStringLiteral("Value :"), this), 3, 0);
  grid->addWidget(m_pValue, 3, 1, 1, 3);
  kv::OkCancelButtons buttons;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(kv::MakeOkCancelRow(
      this, &buttons, {.cancelText = QStringLiteral("Close"), .autoDefault = false, .okAccepts = false}));
  connect(buttons.ok, &QPushButton::clicked, this, &CVRKEffectIOWriteDialog::OnOK);
  connect(bit, &QRadioButton::clicked, this, [this] { ApplyKind(false); });
  connect(word, &QRadioButton::clicked, this, [this] { ApplyKind(true); });

  const bool isWord = device != nullptr && device->IsBitDevice() == 0;
  (isWord ? word : bit)->setChecked(true);
  // Called directly because setChecked does not emit clicked, which would otherwise leave the
  // wrong fields enabled at the start.
  ApplyKind(isWord);
}

// Switches only which fields are enabled. The device stays the one given to the constructor, and
// OnOK judges that device, not the radio.
void CVRKEffectIOWriteDialog::ApplyKind(bool word) {
  for (QRadioButton* radio : m_states) radio->setEnabled(!word);
  m_pValue->setEnabled(word);
}

void CVRKEffectIOWriteDialog::OnOK() {
  // The null test must stay first, as the later conditions use the pointer.
  if (m_pDevice == nullptr || m_pDevice->IsBitDevice() == 0 || !kv::debug::IsForceableCode(m_pDevice->GetCode())) {
    ShowDebugMessage(VRKDebugMessages::kNotForceable);
    return;
  }
  if (kv::debug::RefuseEndedConnection(m_pConnection, m_bConnected)) return;
  const QString text = kv::debug::ForcedIOText({{m_pDevice, m_nState}});
  // A result of 0 means the request was not queued, so the failure is reported now. Otherwise the
  // dialog stays open and event() handles the answer.
  if (m_pConnection->GetClassOnline()->WriteComm(
          m_pConnection->GetClassOnline()->SetEffectIO(nullptr, this, text, kReplyId), 1) == 0) {
    ShowDebugMessage(VRKDebugMessages::kForcedNotConfirmed);
  }
}

bool CVRKEffectIOWriteDialog::event(QEvent* e) {
  if (IsReply(e)) {
    std::unique_ptr<CVRKMakeCommEx> chain = TakeReply(e);
    if (!chain) return true;
    const ForcedReply reply = kv::debug::ReadForcedReply(chain.get());
    // The chain is freed before any message box opens; this works only because the flags used
    // below are held in reply itself.
    chain.reset();
    if (!reply.hasWrite) return true;
    if (reply.writeConfirmed) {
      ShowDebugMessage(VRKDebugMessages::kForcedWritten);
      // Only a confirmed write closes the dialog; after a refusal it stays open and OK can be
      // pressed again.
      done(1);
    } else {
      ShowDebugMessage(VRKDebugMessages::kForcedNotConfirmed);
    }
    return true;
  }
  return QDialog::event(e);
}
