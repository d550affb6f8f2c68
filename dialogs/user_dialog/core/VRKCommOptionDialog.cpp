/*
 * Shows the stored serial settings in four lists and hands back what was chosen. Open has to run
 * before OnOK: it fills the lists and keeps the settings as read, and OnOK compares the current
 * choice with that copy so that unchanged keys are left alone. Parity and stop bits travel as
 * codes attached to the list items, port and speed as the visible text.
 */
#include "dialogs/user_dialog/core/VRKCommOptionDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace kv::userdlg;

namespace {

// Label and list are children of the page, which deletes them; the returned pointer does not own
// the list.
QComboBox* makeList(QWidget* parent, const char* id, const QString& caption, int y) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(20, y, 110, 24);
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(id));
  list->setGeometry(140, y, 190, 24);
  list->setMaxVisibleItems(12);
  return list;
}

}  // namespace

CVRKCommOptionDialog::CVRKCommOptionDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("17012"));
  port_ = makeList(this, "17065", QStringLiteral("Port"), 20);
  speed_ = makeList(this, "17066", QStringLiteral("Speed(bps) :"), 60);
  parity_ = makeList(this, "17068", QStringLiteral("PARITY"), 100);
  stopBits_ = makeList(this, "17069", QStringLiteral("STOP BIT"), 140);
  auto* sDefault = new QPushButton(QStringLiteral("S Series Default"), this);
  sDefault->setObjectName(QStringLiteral("17099"));
  sDefault->setGeometry(140, 190, 190, 28);
  connect(sDefault, &QPushButton::clicked, this, [this] { SetSSeriesDefault(); });
  // The page's own OK and Cancel exist but are never shown: the kind
  // dialog's buttons end it.
  for (const char* id : {"1", "2"}) {
    auto* hidden = new QPushButton(this);
    hidden->setObjectName(QString::fromLatin1(id));
    hidden->hide();
  }
}

void CVRKCommOptionDialog::Open() {
  port_->clear();
  port_->addItems(serialPorts());
  speed_->clear();
  speed_->addItems(serialSpeeds());
  parity_->clear();
  for (const ListEntry& e : kParityEntries) parity_->addItem(QString::fromLatin1(e.text), e.value);
  stopBits_->clear();
  // The code goes along as item data because it can differ from the row: "2" is row 1 but has code
  // 2.
  for (const ListEntry& e : kStopBitEntries) stopBits_->addItem(QString::fromLatin1(e.text), e.value);

  stored_ = StoredSerial::read(kv::Profile::application());
  // MatchFixedString ignores case, so "com3" selects "COM3". A port outside the list, such as
  // "COM40", is appended as row 32 and selected, so that OK does not replace it with another port.
  int row = port_->findText(stored_.port, Qt::MatchFixedString);
  if (row < 0) {
    port_->addItem(stored_.port);
    row = port_->count() - 1;
  }
  port_->setCurrentIndex(row);
  // An unlisted speed gives -1 and leaves nothing selected. Choice then returns a null speed, and
  // writeSerial stops after the port until the user picks one.
  speed_->setCurrentIndex(speed_->findText(stored_.baudRate, Qt::MatchFixedString));
  parity_->setCurrentIndex(stored_.parityRow());
  stopBits_->setCurrentIndex(stored_.stopBitRow());
}

// These are rows, not codes: row 2 is EVEN and row 0 is one stop bit. Nothing is stored until OK.
void CVRKCommOptionDialog::SetSSeriesDefault() {
  parity_->setCurrentIndex(2);
  stopBits_->setCurrentIndex(0);
}

// The texts stay null, not merely empty, without a selection; writeSerial tests for exactly that.
SerialChoice CVRKCommOptionDialog::Choice() const {
  SerialChoice c;
  if (port_->currentIndex() >= 0) c.port = port_->currentText();
  if (speed_->currentIndex() >= 0) c.baudRate = speed_->currentText();
  c.parity = parity_->currentData().toInt();
  c.stopBits = stopBits_->currentData().toInt();
  return c;
}

void CVRKCommOptionDialog::OnOK() const { writeSerial(kv::Profile::application(), stored_, Choice()); }
