/*
 * Edits the device, variable and comment of a ladder cell, with a list of devices to pick from.
 * User edits and list choices go to the form, which works out the related texts and whether OK is
 * allowed; ShowTexts then copies its state back to the widgets. The radio buttons select which
 * devices the list offers. OnOK hands the final texts to the form, which decides whether the
 * dialog closes and with what result.
 */
#include "ladder_editor/editor/VRKLadderLadderPropertyDialog.h"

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

#include "foundation/device_map/VRKDeviceEntity.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "platform/gui/code_page_limit.h"
#include "platform/gui/dialog_buttons.h"

namespace {

const QString kTitle = QStringLiteral("Device Input ");

QLineEdit* MakeEdit(QWidget* parent, int id, int limit) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::number(id));
  edit->setMaxLength(limit);
  return edit;
}

// Writing equal text would still move the cursor to the end and drop the selection, which would
// disturb someone typing in the middle of a field.
void SetIfDifferent(QLineEdit* edit, const QString& text) {
  if (edit->text() != text) edit->setText(text);
}

}  // namespace

CVRKLadderLadderPropertyDialog::CVRKLadderLadderPropertyDialog(QWidget* parent)
    : CDiagramPropertyDlg(kTemplateId, parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(kTitle);

  m_pDevice = MakeEdit(this, 18040, 10);
  m_pVariable = MakeEdit(this, 18034, 20);
  m_pComment = MakeEdit(this, 18035, 30);
  // The variable name and the device comment are stored in 20 and 30 bytes
  // of the code page.
  kv::LimitToCodePageBytes(m_pVariable, 20);
  // The maximum length set above counts characters, not bytes: 30 two-byte characters would pass
  // it but need 60 bytes, while only 15 of them fit.
  kv::LimitToCodePageBytes(m_pComment, 30);

  auto* edits = new QGridLayout;
  edits->addWidget(new QLabel(QStringLiteral("Device"), this), 0, 0);
  edits->addWidget(m_pDevice, 0, 1);
  edits->addWidget(new QLabel(QStringLiteral("Variable"), this), 1, 0);
  edits->addWidget(m_pVariable, 1, 1);
  edits->addWidget(new QLabel(QStringLiteral("Comment"), this), 2, 0);
  edits->addWidget(m_pComment, 2, 1);

  auto* modes = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  const QString captions[3] = {QStringLiteral("Not Display"), QStringLiteral("Variable/Comment"),
                               QStringLiteral("Flag")};
  for (int i = 0; i < 3; ++i) {
    m_pModes[i] = new QRadioButton(captions[i], this);
    m_pModes[i]->setObjectName(QString::number(18049 + i));
    group->addButton(m_pModes[i], i);
    modes->addWidget(m_pModes[i]);
  }
  modes->addStretch();

  m_pList = new QTreeWidget(this);
  m_pList->setObjectName(QStringLiteral("18041"));
  m_pList->setColumnCount(3);
  m_pList->setHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Device"), QStringLiteral("Comment")});
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->header()->setStretchLastSection(false);
  // Needed so that OnListMode can hide the variable column by giving it width 0.
  m_pList->header()->setMinimumSectionSize(0);
  m_pList->setColumnWidth(0, 100);
  m_pList->setColumnWidth(1, 100);
  m_pList->setColumnWidth(2, 150);
  m_pList->setMinimumWidth(370);

  kv::OkCancelButtons made;
  QHBoxLayout* buttons = kv::MakeOkCancelRow(this, &made, {.okAccepts = false, .cancelRejects = false});
  m_pOk = made.ok;
  m_pCancel = made.cancel;

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(edits);
  layout->addLayout(modes);
  layout->addWidget(m_pList);
  layout->addLayout(buttons);

  // textEdited fires for user input but not for setText, so ShowTexts can fill the fields without
  // calling back into the form.
  connect(m_pDevice, &QLineEdit::textEdited, this, [this](const QString& t) { OnDeviceEdited(t); });
  connect(m_pVariable, &QLineEdit::textEdited, this, [this](const QString& t) { OnVariableEdited(t); });
  connect(m_pComment, &QLineEdit::textEdited, this, [this](const QString& t) { OnCommentEdited(t); });
  // idClicked reports clicks only; checking the first button in OnInitDialog therefore does not
  // switch the list mode.
  connect(group, &QButtonGroup::idClicked, this, [this](int mode) { OnListMode(mode); });
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { OnListSelection(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { done(kIdCancel); });
}

CVRKLadderLadderPropertyDialog::~CVRKLadderLadderPropertyDialog() = default;

void CVRKLadderLadderPropertyDialog::OnInitDialog() {
  m_form.Open(m_pEntity, m_pDeviceMap, m_nIsNew);
  m_pModes[0]->setChecked(true);
  m_pList->clear();
  // An earlier run may have left this column hidden at width 0.
  m_pList->setColumnWidth(0, 100);
  ShowTexts();
  // ShowTexts has just applied the form's own state; OK is switched off after it, so it stays
  // disabled until the user edits a text or picks a row.
  m_pOk->setEnabled(false);
  setWindowTitle(kv::cellprops::DeviceInputForm::Title(kTitle, m_pEntity != nullptr ? m_pEntity->GetLadderCode() : 0));
  m_pDevice->setFocus();
}

void CVRKLadderLadderPropertyDialog::ShowTexts() {
  SetIfDifferent(m_pDevice, m_form.device);
  SetIfDifferent(m_pVariable, m_form.variable);
  SetIfDifferent(m_pComment, m_form.comment);
  m_pOk->setEnabled(m_form.okEnabled);
}

void CVRKLadderLadderPropertyDialog::OnDeviceEdited(const QString& text) {
  m_form.DeviceEdited(text);
  ShowTexts();
}

void CVRKLadderLadderPropertyDialog::OnVariableEdited(const QString& text) {
  // The other fields are rewritten only when the form reports true, but the OK state can change
  // with each keystroke and is always applied.
  if (m_form.VariableEdited(text)) ShowTexts();
  m_pOk->setEnabled(m_form.okEnabled);
}

void CVRKLadderLadderPropertyDialog::OnCommentEdited(const QString& text) {
  m_form.CommentEdited(text);
  m_pOk->setEnabled(m_form.okEnabled);
}

void CVRKLadderLadderPropertyDialog::OnListMode(int mode) {
  // On false the rows and column widths stay as they are.
  if (!m_form.SetListMode(mode)) return;
  // The width is reset only if the column was hidden, so a width the user dragged is kept.
  if (mode == kv::cellprops::DeviceInputForm::kListVariables && m_pList->columnWidth(0) == 0)
    m_pList->setColumnWidth(0, 100);
  if (mode == kv::cellprops::DeviceInputForm::kListSpecial) m_pList->setColumnWidth(0, 0);
  FillList();
}

void CVRKLadderLadderPropertyDialog::FillList() {
  // Clearing the list drops the selection, which would otherwise call OnListSelection in the
  // middle of the refill.
  const QSignalBlocker block(m_pList);
  m_pList->clear();
  for (CVRKDeviceEntity* device : m_form.Rows()) {
    auto* item = new QTreeWidgetItem(m_pList, {device->GetVariable(), device->GetName(), device->GetComment()});
    // The row keeps a plain pointer to its device and does not own it. OnListSelection casts it
    // back, so the type stored here and the one read there must agree.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(device)));
  }
}

void CVRKLadderLadderPropertyDialog::OnListSelection() {
  const QList<QTreeWidgetItem*> rows = m_pList->selectedItems();
  // A cleared selection also arrives here and must leave the texts alone.
  if (rows.size() != 1) return;
  m_form.RowChosen(static_cast<CVRKDeviceEntity*>(rows.front()->data(0, Qt::UserRole).value<void*>()));
  ShowTexts();
}

void CVRKLadderLadderPropertyDialog::OnOK() {
  // The form takes the texts from the fields once more, so that Accept judges exactly what is on
  // show.
  m_form.device = m_pDevice->text();
  m_form.variable = m_pVariable->text();
  m_form.comment = m_pComment->text();
  const kv::cellprops::Ending ending = m_form.Accept(m_pCells);
  if (ending == kv::cellprops::Ending::StayOpen) {
    // The form names the field to correct; with any other focus value the focus does not move.
    if (m_form.focus == kv::cellprops::DeviceInputForm::kFocusDevice) m_pDevice->setFocus();
    if (m_form.focus == kv::cellprops::DeviceInputForm::kFocusVariable) m_pVariable->setFocus();
    return;
  }
  // Accept may have changed the device text, so the field is brought into line before closing.
  SetIfDifferent(m_pDevice, m_form.device);
  done(ending == kv::cellprops::Ending::Ok ? kIdOk : kIdCancel);
  // Reached only when the dialog closes; a refused OK returns earlier and keeps the channel for
  // the next attempt.
  m_form.ResetCounterChannel();
}
