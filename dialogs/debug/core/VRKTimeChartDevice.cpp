/*
 * Turns a device name and a count into device entities, and lets the user build the ordered rows a
 * time chart will show. PickChartDevices holds the input rules and touches no widgets;
 * CVRKDeviceSelection feeds it the entries and keeps its result. CVRKTimeChartDevice opens that
 * selection to add or replace a row. Its tree items carry the device pointers, so the list itself
 * is the working state until accept() copies it out for GetDevices().
 */
#include "dialogs/debug/core/VRKTimeChartDevice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/debug/core/DebugChecks.h"
#include "dialogs/debug/core/VRKDebugMessages.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/gui/dialog_buttons.h"

namespace kv::debug {

// Checks the name first, then the count, then the map, and stops at the first refusal, so devices
// are chosen only while message is 0. A null container counts as an unknown device, which also
// keeps the loop below from using a null pointer.
ChartDevicePick PickChartDevices(CVRKDeviceContainer* devices, const QString& name, const QString& countText,
                                 int isBit) {
  ChartDevicePick pick;
  if (name.isEmpty()) {
    pick.message = VRKDebugMessages::kChartNoDeviceName;
    return pick;
  }
  qint64 count = 0;
  if (!ParseNumber(countText, &count) || count < 1) {
    pick.message = VRKDebugMessages::kChartDeviceCount;
    return pick;
  }
  count = std::min<qint64>(count, kChartMaxDevices);
  CVRKDeviceEntity* device = devices != nullptr ? devices->GetDeviceEntity(name, isBit) : nullptr;
  if (device == nullptr) {
    pick.message = VRKDebugMessages::kChartUnknownDevice;
    return pick;
  }
  for (int i = 0; i < count; ++i) {
    // Step 0 looks the named device up again by code and address. A gap is skipped, not made up
    // for: address 5 with count 3 asks for 5, 6 and 7, and gives two devices if 6 does not exist.
    CVRKDeviceEntity* next = devices->GetDeviceEntity(device->GetCode(), device->GetAddr() + i);
    if (next != nullptr) pick.chosen.push_back(next);
  }
  return pick;
}

}  // namespace kv::debug

namespace {

QPushButton* Button(QWidget* parent, const char* text, const char* id) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setObjectName(QString::fromLatin1(id));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

CVRKDeviceSelection::CVRKDeviceSelection(CVRKDeviceContainer* devices, CVRKDeviceEntity* preset, QWidget* parent)
    : QDialog(parent), m_pDevices(devices) {
  setObjectName(QStringLiteral("dialog19016"));
  setWindowTitle(QStringLiteral("Device selection"));
  m_pName = new QLineEdit(this);
  m_pName->setObjectName(QStringLiteral("19006"));
  m_pCount = new QLineEdit(QStringLiteral("1"), this);
  m_pCount->setObjectName(QStringLiteral("19030"));
  m_pCount->setValidator(new kv::debug::NumberValidator(m_pCount));
  m_pBit = new QRadioButton(QStringLiteral("Bit"), this);
  m_pBit->setObjectName(QStringLiteral("19010"));
  m_pWord = new QRadioButton(QStringLiteral("Word"), this);
  m_pWord->setObjectName(QStringLiteral("19011"));
  m_pBit->setChecked(true);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Device name : "), this), 0, 0);
  grid->addWidget(m_pName, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("The numbers : "), this), 1, 0);
  grid->addWidget(m_pCount, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("(Max. 8)"), this), 1, 2);
  auto* kind = new QHBoxLayout;
  kind->addWidget(m_pBit);
  kind->addWidget(m_pWord);
  kind->addStretch();
  grid->addLayout(kind, 2, 1, 1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(kv::MakeOkCancelBox(this));

  // The disabled count keeps its initial 1, so replacing a row yields at most one device;
  // OnEditRow takes just the first.
  if (preset != nullptr) {
    m_pName->setText(preset->GetName());
    (preset->IsBitDevice() ? m_pBit : m_pWord)->setChecked(true);
    m_pCount->setEnabled(false);
  }
}

// On a refusal the message is shown and the base accept() is not reached, so the dialog stays open
// with the entries as typed. m_chosen changes only on success.
void CVRKDeviceSelection::accept() {
  const kv::debug::ChartDevicePick pick = kv::debug::PickChartDevices(
      m_pDevices, m_pName->text().trimmed(), m_pCount->text(), m_pBit->isChecked() ? 1 : 0);
  if (pick.message != 0) {
    CVRKMessageStr().VRKMessageBox(pick.message, 100);
    return;
  }
  m_chosen = pick.chosen;
  QDialog::accept();
}

CVRKTimeChartDevice::CVRKTimeChartDevice(CVRKDeviceContainer* devices, const std::vector<CVRKDeviceEntity*>& chosen,
                                         int interval, QWidget* parent)
    : QDialog(parent), m_pDevices(devices), m_nInterval(interval) {
  setObjectName(QStringLiteral("dialog19014"));
  setWindowTitle(QStringLiteral("Time chart device"));

  m_pList = new QTreeWidget(this);
  m_pList->setObjectName(QStringLiteral("19014"));
  m_pList->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Kind")});
  m_pList->setColumnWidth(0, 120);
  m_pList->setColumnWidth(1, 100);
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->installEventFilter(this);
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { OnEditRow(m_pList->indexOfTopLevelItem(item)); });

  m_pInterval = new QComboBox(this);
  m_pInterval->setObjectName(QStringLiteral("19085"));
  for (int ms : kv::debug::kChartIntervals) m_pInterval->addItem(QStringLiteral("%1msec").arg(ms));
  // Selected before the signal is connected, so setting up the box cannot change m_nInterval. An
  // interval that is not offered gives index -1: the box shows no entry and the value passed in
  // stays until the user picks one.
  m_pInterval->setCurrentIndex(m_pInterval->findText(QStringLiteral("%1msec").arg(m_nInterval)));
  connect(m_pInterval, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    // The number at the start of the entry.
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit()) ++digits;
    // The entry 200msec has three leading digits and gives 200. Text without a leading number
    // fails toInt() and leaves the last interval.
    bool ok = false;
    const int ms = text.left(digits).toInt(&ok);
    if (ok && ms > 0) m_nInterval = ms;
  });

  QPushButton* device = Button(this, "Device", "19090");
  QPushButton* up = Button(this, "Up", "19052");
  QPushButton* down = Button(this, "Down", "19053");
  QPushButton* del = Button(this, "Delete", "19016");
  connect(device, &QPushButton::clicked, this, &CVRKTimeChartDevice::OnDevice);
  connect(up, &QPushButton::clicked, this, &CVRKTimeChartDevice::OnUp);
  connect(down, &QPushButton::clicked, this, &CVRKTimeChartDevice::OnDown);
  connect(del, &QPushButton::clicked, this, &CVRKTimeChartDevice::OnDelete);
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {device, up, down, del}) side->addWidget(b);
  side->addStretch();

  QDialogButtonBox* buttons = kv::MakeOkCancelBox(this, nullptr, {.okDefault = false});

  auto* top = new QHBoxLayout;
  top->addWidget(m_pList, 1);
  top->addLayout(side);
  auto* interval_row = new QHBoxLayout;
  interval_row->addWidget(new QLabel(QStringLiteral("Sampling interval : "), this));
  interval_row->addWidget(m_pInterval);
  interval_row->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(interval_row);
  layout->addWidget(buttons);

  // Null entries are left out, so the rows close up: devices given at positions 0 and 3 with nulls
  // between them become rows 0 and 1.
  for (CVRKDeviceEntity* d : chosen) {
    if (d != nullptr && m_pList->topLevelItemCount() < kv::debug::kChartMaxDevices) AddRow(d);
  }
}

CVRKDeviceEntity* CVRKTimeChartDevice::RowDevice(int row) const {
  QTreeWidgetItem* item = m_pList->topLevelItem(row);
  return item != nullptr ? static_cast<CVRKDeviceEntity*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void CVRKTimeChartDevice::SetRow(int row, CVRKDeviceEntity* device) {
  QTreeWidgetItem* item = m_pList->topLevelItem(row);
  if (item == nullptr) return;
  item->setText(0, device->GetName());
  item->setText(1, device->IsBitDevice() ? QStringLiteral("BIT") : QStringLiteral("WORD"));
  // Stored as void* made from exactly this pointer type, because RowDevice casts it back to the
  // same type. The item only refers to the device and does not own it.
  item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(device)));
}

// The item goes into the tree before it has any text, because SetRow finds it by its row number. A
// negative position appends.
void CVRKTimeChartDevice::AddRow(CVRKDeviceEntity* device, int at) {
  auto* item = new QTreeWidgetItem;
  if (at < 0) {
    m_pList->addTopLevelItem(item);
  } else {
    m_pList->insertTopLevelItem(at, item);
  }
  SetRow(m_pList->indexOfTopLevelItem(item), device);
}

// The limit is tested twice: before the dialog opens and before each row. With six rows and four
// picked devices, two are added, the message comes once and the other two are dropped.
void CVRKTimeChartDevice::OnDevice() {
  if (m_pList->topLevelItemCount() >= kv::debug::kChartMaxDevices) {
    CVRKMessageStr().VRKMessageBox(VRKDebugMessages::kChartListFull, 100);
    return;
  }
  CVRKDeviceSelection selection(m_pDevices, nullptr, this);
  if (selection.exec() != QDialog::Accepted) return;
  for (CVRKDeviceEntity* d : selection.GetChosen()) {
    if (m_pList->topLevelItemCount() >= kv::debug::kChartMaxDevices) {
      CVRKMessageStr().VRKMessageBox(VRKDebugMessages::kChartListFilled, 100);
      break;
    }
    AddRow(d);
  }
}

void CVRKTimeChartDevice::OnEditRow(int row) {
  CVRKDeviceEntity* current = RowDevice(row);
  if (current == nullptr) return;
  CVRKDeviceSelection selection(m_pDevices, current, this);
  if (selection.exec() != QDialog::Accepted || selection.GetChosen().empty()) return;
  CVRKDeviceEntity* chosen = selection.GetChosen().front();
  if (chosen != current) SetRow(row, chosen);
}

// The target is counted after the item has been taken out: in a list of four, moving 2 to 3
// inserts behind the remaining three. Making the item current again lets repeated clicks move the
// same row.
void CVRKTimeChartDevice::MoveRow(int from, int to) {
  if (from < 0 || to < 0 || to >= m_pList->topLevelItemCount()) return;
  QTreeWidgetItem* item = m_pList->takeTopLevelItem(from);
  m_pList->insertTopLevelItem(to, item);
  m_pList->setCurrentItem(item);
}

void CVRKTimeChartDevice::OnUp() {
  const int row = m_pList->indexOfTopLevelItem(m_pList->currentItem());
  if (row > 0) MoveRow(row, row - 1);
}

void CVRKTimeChartDevice::OnDown() {
  const int row = m_pList->indexOfTopLevelItem(m_pList->currentItem());
  if (row >= 0) MoveRow(row, row + 1);
}

void CVRKTimeChartDevice::OnDelete() {
  QTreeWidgetItem* item = m_pList->currentItem();
  // takeTopLevelItem() hands the item over, so it must be deleted here; the device it points to is
  // untouched.
  if (item != nullptr) delete m_pList->takeTopLevelItem(m_pList->indexOfTopLevelItem(item));
}

bool CVRKTimeChartDevice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pList && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    OnDelete();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Rebuilt from the rows at each OK, so the order on screen is the order returned. m_nInterval
// follows the combo box at once and may have changed even after a Cancel.
void CVRKTimeChartDevice::accept() {
  m_devices.clear();
  for (int i = 0; i < m_pList->topLevelItemCount(); ++i) m_devices.push_back(RowDevice(i));
  QDialog::accept();
}
