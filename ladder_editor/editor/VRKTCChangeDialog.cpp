/*
 * Builds and runs two modal dialogs: a list that gathers devices by name, and a small form that
 * edits one row's new value. A name typed in the list dialog's device edit is looked up in the
 * device map on Enter and becomes a row. Double-clicking a row copies its texts into the form, and
 * an accepted result goes back into the third column. The rows live only in the tree widget, so
 * the opener has to set the map pointer before the run for any name to be found.
 */
#include "ladder_editor/editor/VRKTCChangeDialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/gui/dialog_buttons.h"

namespace {

QString TcId(int id) { return QString::number(id); }

// Qt makes push buttons in a dialog auto-default, so a focused one would take Enter. Switching
// that off leaves Enter to the button explicitly made default.
QPushButton* TcButton(QWidget* parent, int id, const char* text) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(TcId(id));
  button->setAutoDefault(false);
  return button;
}

QLineEdit* TcEdit(QWidget* parent, int id, bool readOnly) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(TcId(id));
  edit->setReadOnly(readOnly);
  edit->setMinimumWidth(120);
  return edit;
}

}  // namespace

// ---- 213: the new value of one row ----

CVRKTCChangeExDialog::CVRKTCChangeExDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(TcId(kTemplateId));
  setWindowTitle(QStringLiteral("Change T/C setting value"));
  m_pDevice = TcEdit(this, kIdDevice, true);
  m_pBefore = TcEdit(this, kIdBefore, true);
  m_pAfter = TcEdit(this, kIdAfter, false);
  QHBoxLayout* buttons = kv::MakeOkCancelRow(this, nullptr, {.autoDefault = false});

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Device : "), this), 0, 0);
  grid->addWidget(m_pDevice, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Setting value before you changed : "), this), 1, 0);
  grid->addWidget(m_pBefore, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Setting value after you changed : "), this), 2, 0);
  grid->addWidget(m_pAfter, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
}

CVRKTCChangeExDialog::~CVRKTCChangeExDialog() = default;

// The texts are copied into the edits on each run, so the caller fills the three strings first. On
// cancel m_strAfter keeps the caller's value, because the edit is read back only after acceptance.
int CVRKTCChangeExDialog::DoModal() {
  m_pDevice->setText(m_strDevice);
  m_pBefore->setText(m_strBefore);
  m_pAfter->setText(m_strAfter);
  m_pAfter->setFocus(Qt::OtherFocusReason);
  if (exec() != QDialog::Accepted) return kIdCancel;
  m_strAfter = m_pAfter->text();
  return kIdOk;
}

// ---- 212: the list of devices ----

CVRKTCChangeDialog::CVRKTCChangeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(TcId(kTemplateId));
  setWindowTitle(QStringLiteral("Change T/C setting value"));

  auto* targets = new QGroupBox(this);
  // Both radio buttons have the group box as parent, which is what makes Qt treat them as mutually
  // exclusive.
  m_pTarget1 = new QRadioButton(QStringLiteral("Currently opened program"), targets);
  m_pTarget1->setObjectName(TcId(kIdTarget1));
  m_pTarget2 = new QRadioButton(QStringLiteral("Currently opened program + PLC program "), targets);
  m_pTarget2->setObjectName(TcId(kIdTarget2));
  auto* targetLayout = new QVBoxLayout(targets);
  targetLayout->addWidget(m_pTarget1);
  targetLayout->addWidget(m_pTarget2);
  m_pTarget1->setChecked(true);

  m_pChange = TcButton(this, kIdChange, "Change");
  m_pOk = TcButton(this, kIdOk, "OK");
  m_pOk->setDefault(true);
  m_pDisplay = TcButton(this, kIdDisplay, "Display set-up value");
  connect(m_pChange, &QPushButton::clicked, this, [this] { OnChange(); });
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);

  m_pDevice = TcEdit(this, kIdDevice, false);
  // The filter sees Enter before the edit does; without it the key would travel on to the dialog
  // and press the default OK button.
  m_pDevice->installEventFilter(this);

  m_pList = new QTreeWidget(this);
  m_pList->setObjectName(TcId(kIdList));
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setHeaderLabels({QStringLiteral("Device"), QStringLiteral("Setting value before you changed."),
                            QStringLiteral("Setting value after you changed."), QStringLiteral("Step")});
  const int widths[4] = {80, 120, 120, 60};
  for (int c = 0; c < 4; ++c) {
    m_pList->setColumnWidth(c, widths[c]);
    m_pList->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
  }
  m_pList->header()->setStretchLastSection(false);
  // The column widths add up to 380, and 24 more pixels leave room for the frame and a scroll bar,
  // giving a minimum of 404.
  m_pList->setMinimumWidth(80 + 120 + 120 + 60 + 24);
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblclkList(); });

  auto* deviceRow = new QHBoxLayout;
  deviceRow->addWidget(new QLabel(QStringLiteral("Device :"), this));
  deviceRow->addWidget(m_pDevice, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(m_pChange);
  buttons->addWidget(m_pDisplay);
  buttons->addStretch();
  buttons->addWidget(m_pOk);
  auto* left = new QVBoxLayout;
  left->addWidget(targets);
  left->addLayout(deviceRow);
  left->addWidget(m_pList, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
}

CVRKTCChangeDialog::~CVRKTCChangeDialog() = default;

// Each run starts with the first target chosen. The rows and the device text are not reset, so
// they carry over if the same object is run again.
int CVRKTCChangeDialog::DoModal() {
  m_pTarget1->setChecked(true);
  m_pTarget2->setChecked(false);
  return exec() == QDialog::Accepted ? kIdOk : 2;
}

bool CVRKTCChangeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pDevice) {
    switch (event->type()) {
      // Focus changes are only recorded here; they still fall through to the base class, so the
      // edit handles them as usual.
      case QEvent::FocusIn: m_nDeviceFocus = 1; break;
      case QEvent::FocusOut: m_nDeviceFocus = 0; break;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (m_nDeviceFocus == 1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
          AddItem();
          // Returning true consumes the key, so Enter adds a row and the dialog stays open.
          return true;
        }
        break;
      }
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CVRKTCChangeDialog::AddItem() {
  const QString text = m_pDevice->text();
  // A missing map is handled like an unknown name: the message appears, no row is added and the
  // typed text stays for correction.
  CVRKDeviceEntity* device = m_pDeviceMap != nullptr ? m_pDeviceMap->GetDeviceEntity(text, 0) : nullptr;
  if (device == nullptr) {
    const CVRKMessageStr messages;
    messages.VRKMessageBox(VRKTovicLadderEditorMessages::kTcDeviceUnknown, VRKMessageMessages::kCaption);
    return;
  }
  // Constructing the item with the tree as parent appends it and gives the tree ownership, so it
  // is not deleted here. Existing rows are not compared, so entering a device twice gives two
  // rows.
  auto* row = new QTreeWidgetItem(m_pList);
  // The row shows the name held by the entity found, which need not be spelled as it was typed.
  row->setText(0, device->GetName());
  // The number is padded to five places, so 0 is stored as four spaces and a zero.
  row->setText(1, QString::asprintf("%5d", 0));
  row->setText(2, QString());
  row->setText(3, QString());
  m_pDevice->clear();
}

void CVRKTCChangeDialog::OnDblclkList() {
  const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
  if (selected.isEmpty()) return;
  QTreeWidgetItem* row = selected.first();
  CVRKTCChangeExDialog dialog(nullptr);
  dialog.m_strDevice = row->text(0);
  dialog.m_strBefore = row->text(1);
  // A value entered earlier is offered again, so reopening a row continues from its last accepted
  // text.
  dialog.m_strAfter = row->text(2);
  if (dialog.DoModal() == CVRKTCChangeExDialog::kIdOk) row->setText(2, dialog.m_strAfter);
}

void CVRKTCChangeDialog::OnChange() {
  // An empty list returns without a message. Otherwise the box's answer is not used, so each
  // choice leaves the rows unchanged and the dialog open.
  if (m_pList->topLevelItemCount() < 1) return;
  const CVRKMessageStr messages;
  messages.VRKMessageBox(VRKTovicLadderEditorMessages::kTcValuesNotWritten, VRKMessageMessages::kCaption, nullptr,
                         kv::Buttons::YesNoCancel);
}
