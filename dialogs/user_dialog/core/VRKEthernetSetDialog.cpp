/*
 * Edits the controller's address and port and fills a table with the controllers that answer a
 * broadcast. Open loads the stored settings, starts a listener, lists the network cards and sends
 * the first request through Search. Answers come back as window message events, which event passes
 * on to controllerFound or searchMessage. The listener reports to this widget, so it is stopped
 * before the widget goes and before a new one is made. Found addresses only fill the table; a
 * double click copies one into the destination, and OnOK stores the fields.
 */
#include "dialogs/user_dialog/core/VRKEthernetSetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "comm/BroadCastServer.h"
#include "dialogs/user_dialog/core/AddressField.h"
#include "dialogs/user_dialog/core/CommSetup.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/codepage.h"
#include "platform/message_traits.h"

using namespace kv::userdlg;

namespace {

QLabel* label(QWidget* parent, const QString& text, int x, int y, int width) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, width, 24);
  return l;
}

quint32 parseDotted(const QString& text) {
  const QStringList parts = AddressField::normalized(text).split(QLatin1Char('.'));
  quint32 value = 0;
  for (const QString& p : parts) value = (value << 8) | static_cast<quint32>(p.toUInt());
  return value;
}

}  // namespace

CVRKEthernetSetDialog::CVRKEthernetSetDialog(SearchEnvironment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)) {
  setObjectName(QStringLiteral("17019"));
  found_ = new QTableWidget(this);
  found_->setObjectName(QStringLiteral("17092"));
  found_->setGeometry(20, 10, 330, 140);
  found_->setSelectionBehavior(QAbstractItemView::SelectRows);
  found_->setSelectionMode(QAbstractItemView::SingleSelection);
  found_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  found_->setShowGrid(true);
  found_->verticalHeader()->hide();
  found_->horizontalHeader()->setStretchLastSection(false);
  connect(found_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    if (QTableWidgetItem* item = found_->item(row, 0)) destination_->setAddress(item->text());
  });

  auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
  refresh->setObjectName(QStringLiteral("17093"));
  refresh->setGeometry(270, 156, 80, 26);
  connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });

  label(this, QStringLiteral("Lan Card IP :"), 20, 192, 100);
  cards_ = new QComboBox(this);
  cards_->setObjectName(QStringLiteral("17094"));
  cards_->setGeometry(130, 192, 160, 24);
  // activated fires only when the user picks an entry, so filling the list in Open does not start
  // searches of its own.
  connect(cards_, &QComboBox::activated, this, [this] { CardChosen(); });

  label(this, QStringLiteral("Dest IP :"), 20, 224, 100);
  destination_ = new AddressField(this);
  destination_->setObjectName(QStringLiteral("17096"));
  destination_->setGeometry(130, 224, 160, 24);

  portLabel_ = label(this, QStringLiteral("PORT NO:"), 20, 256, 100);
  portLabel_->setObjectName(QStringLiteral("17101"));
  port_ = new QLineEdit(this);
  port_->setObjectName(QStringLiteral("17097"));
  port_->setGeometry(130, 256, 80, 24);

  sSeries_ = new QCheckBox(QStringLiteral("S Series"), this);
  sSeries_->setObjectName(QStringLiteral("17098"));
  sSeries_->setGeometry(230, 256, 100, 24);
  // clicked is not raised by setChecked, so Open and PlaceForSeries have to set the port field
  // themselves.
  connect(sSeries_, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) port_->setText(QStringLiteral("9000"));
    port_->setEnabled(!checked);
  });

  searchAgain_.setSingleShot(true);
  connect(&searchAgain_, &QTimer::timeout, this, [this] {
    clearList();
    Search();
  });
}

// Timer and listener both call back into this widget, so they are ended while its members still
// exist.
CVRKEthernetSetDialog::~CVRKEthernetSetDialog() {
  searchAgain_.stop();
  stopListener();
}

// Does nothing when no listener exists, so Open and the destructor can call it unconditionally.
void CVRKEthernetSetDialog::stopListener() {
  if (!listener_) return;
  listener_->stop();
  listener_.reset();
}

void CVRKEthernetSetDialog::Open() {
  const StoredEthernet stored = StoredEthernet::read(kv::Profile::application());
  destination_->setAddress(stored.address);
  found_->clear();
  found_->setRowCount(0);
  found_->setColumnCount(1);
  auto* header = new QTableWidgetItem(QStringLiteral("IP ADDRESS"));
  header->setTextAlignment(Qt::AlignCenter);
  found_->setHorizontalHeaderItem(0, header);
  found_->setColumnWidth(0, 323);
  port_->setText(stored.port);

  // The old listener has to release its port before the new one starts. Clearing hostKnown_ makes
  // the next answer look up the host's address again, in case it has changed.
  stopListener();
  hostKnown_ = false;
  if (environment_.makeListener) listener_ = environment_.makeListener(this);
  if (listener_) listener_->run();

  cards_->clear();
  std::vector<quint32> addresses;
  if (listener_) listener_->interfaces(addresses);
  for (quint32 a : addresses) {
    const QString text = dottedAddress(a);
    // The loopback is left out because a request sent from it would not reach the network.
    if (text != QLatin1String("127.0.0.1")) cards_->addItem(text);
  }
  // Without a card the index is -1, which Search takes as nothing to send from.
  cards_->setCurrentIndex(cards_->count() > 0 ? 0 : -1);
  // Sent only after the listener runs, so that quick answers are not missed.
  Search();

  sSeries_->setChecked(stored.sSeries);
  // S Series fixes the port at 9000, so a stored port of, say, 10000 is replaced in the field and
  // the field is locked.
  if (stored.sSeries) port_->setText(QStringLiteral("9000"));
  port_->setEnabled(!stored.sSeries);
}

// Call after Open, which would overwrite these values with the stored ones. In the other series
// the hidden check box still matters, because OnOK reads its state.
void CVRKEthernetSetDialog::PlaceForSeries(int series) {
  if (series == 138) {
    portLabel_->show();
    port_->show();
    sSeries_->setChecked(false);
    port_->setEnabled(true);
    port_->setText(QStringLiteral("9000"));
  } else {
    portLabel_->hide();
    port_->hide();
    sSeries_->setChecked(true);
  }
  sSeries_->hide();
}

void CVRKEthernetSetDialog::OnOK() const {
  StoredEthernet e;
  e.address = destination_->dottedText();
  e.port = port_->text();
  e.sSeries = sSeries_->isChecked();
  e.write(kv::Profile::application());
}

qint64 CVRKEthernetSetDialog::Search() {
  // Without a card besides the loopback there is nothing to send from.
  if (cards_->currentIndex() < 0 || !environment_.makeSender) return -1;
  std::unique_ptr<SearchSender> sender = environment_.makeSender();
  // Binding to the card's address makes it the source of the request. The text comes from
  // dottedAddress, so parsing it gives back the same number.
  if (!sender->bind(parseDotted(cards_->currentText()))) {
    sender->close();
    return -1;
  }
  // Has to follow bind, since UdpSearchSender ignores the call while the socket has no descriptor.
  sender->setBroadcast(true);
  // The size is passed explicitly, so the length of the request does not depend on a terminating
  // zero.
  const qint64 sent = sender->send(QByteArray(CBroadCastServer::kRequest, CBroadCastServer::kRequestSize),
                                   environment_.destinationAddress, environment_.destinationPort);
  sender->close();
  return sent;
}

void CVRKEthernetSetDialog::Refresh() {
  clearList();
  Search();
}

void CVRKEthernetSetDialog::CardChosen() {
  clearList();
  Search();
  // Starting a running timer restarts it. With the default 600 ms, cards chosen at 0 and 400 ms
  // each search at once, but the repeat comes only at 1000 ms, for the second card.
  searchAgain_.start(environment_.cardChangeWaitMs);
}

// Removes the rows but keeps the column and its header, which QTableWidget::clear would wipe.
void CVRKEthernetSetDialog::clearList() { found_->setRowCount(0); }

// Only the two search messages are consumed here; other events and unknown messages go on to
// QWidget.
bool CVRKEthernetSetDialog::event(QEvent* e) {
  if (e->type() != kv::WindowMessageEvent::eventType()) return QWidget::event(e);
  auto* m = static_cast<kv::WindowMessageEvent*>(e);
  switch (m->message()) {
    case kv::UM_CONTROLLER_FOUND: controllerFound(kv::argsOf<kv::wm::UM_CONTROLLER_FOUND>(*m).lParam); break;
    case kv::UM_SEARCH_MESSAGE: searchMessage(m->data(), kv::argsOf<kv::wm::UM_SEARCH_MESSAGE>(*m).lParam); break;

    default: return QWidget::event(e);
  }
  m->accept();
  return true;
}

// Lists a sender once, newest on top: answers from .5, .7 and .5 again leave .5 above .7. The
// program's own machine is left out, whether recognised by host name look-up or by the listener's
// address.
void CVRKEthernetSetDialog::controllerFound(quint32 sender) {
  if (!hostKnown_) {
    const quint32 host = environment_.hostAddress ? environment_.hostAddress() : 0;
    // A failed look-up leaves the text empty, which matches no dotted address, so nothing is
    // filtered by it. The result is kept, since a name look-up can be slow and answers may come in
    // quick succession.
    host_ = host != 0 ? dottedAddress(host) : QString();
    hostKnown_ = true;
  }
  const QString text = dottedAddress(sender);
  if (text == host_) return;
  if (listener_ && sender == listener_->serverAddress()) return;
  // Runs from the bottom up because removing a row shifts the ones below it.
  for (int row = found_->rowCount() - 1; row >= 0; --row) {
    if (found_->item(row, 0) != nullptr && found_->item(row, 0)->text() == text) found_->removeRow(row);
  }
  found_->insertRow(0);
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  found_->setItem(0, 0, item);
  // Highlights the newest answer without touching the destination field.
  found_->selectRow(0);
  found_->setCurrentCell(0, 0);
  found_->setFocus();
}

// Code 1 asks for a full restart and its text is not shown. Open then reloads the stored settings,
// so edits not yet confirmed with OK are replaced. With other codes the text is converted from
// multi-byte and shown in a message box.
void CVRKEthernetSetDialog::searchMessage(const QByteArray& text, qintptr code) {
  if (code == 1) {
    Open();
    return;
  }
  CVRKMessageStr messages;
  messages.VRKMessageBox(WideFromMultiByte(text), 100, this);
}
