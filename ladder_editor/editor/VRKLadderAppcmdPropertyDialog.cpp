/*
 * Edits an instruction line with the help of a tabbed catalogue list. Choosing a tab refills the
 * list through ChangeTitle, and typing in the line selects the matching row. Both end in
 * OnSelchangeList, which shows the syntax and usable devices of the selected entry. The rows of
 * m_pList and the entries of m_shown run in parallel, so whatever changes one must change the
 * other. List signals are blocked during such changes and OnSelchangeList is called by hand
 * afterwards. OnOK lets the form judge the text and closes unless the form wants the dialog to
 * stay open.
 */
#include "ladder_editor/editor/VRKLadderAppcmdPropertyDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/app_command/VRKAppCommandEntity.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "platform/gui/dialog_buttons.h"

using kv::cellprops::Ending;
using kv::cellprops::InstructionForm;

namespace {

QPushButton* MakeButton(QWidget* parent, const QString& caption, int id) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::number(id));
  // Push buttons in a QDialog are auto-default, so Enter could trigger one of these instead of OK.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

CVRKLadderAppcmdPropertyDialog::CVRKLadderAppcmdPropertyDialog(QWidget* parent)
    : CDiagramPropertyDlg(kTemplateId, parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(QStringLiteral("Edit Ladder(Application Instructions)"));

  m_pCommand = new QLineEdit(this);
  m_pCommand->setObjectName(QStringLiteral("18022"));

  m_pTabs = new QTabBar(this);
  m_pTabs->setObjectName(QStringLiteral("18023"));
  m_pTabs->setExpanding(false);
  m_pTabs->setUsesScrollButtons(true);

  m_pList = new QListWidget(this);
  m_pList->setObjectName(QStringLiteral("18041"));
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* usable = new QGroupBox(QStringLiteral("Usable Devices"), this);
  usable->setObjectName(QStringLiteral("9060"));
  m_pDevices = new QListWidget(usable);
  m_pDevices->setObjectName(QStringLiteral("18026"));
  m_pDevices->setSelectionMode(QAbstractItemView::NoSelection);
  auto* usableLayout = new QVBoxLayout(usable);
  usableLayout->addWidget(m_pDevices);

  m_pSyntax = new QLabel(this);
  m_pSyntax->setObjectName(QStringLiteral("18039"));
  m_pSyntax->setFrameShape(QFrame::StyledPanel);
  m_pSyntax->setMinimumHeight(24);

  m_pRegister = MakeButton(this, QStringLiteral("Register"), 18028);
  m_pDelete = MakeButton(this, QStringLiteral("Delete"), 18029);
  m_pDeleteAll = MakeButton(this, QStringLiteral("Delete All"), 18030);
  m_pHelp = MakeButton(this, QStringLiteral("Instruction Help"), 18038);

  m_pChLabel = new QLabel(QStringLiteral("CH Setting"), this);
  m_pChLabel->setObjectName(QStringLiteral("9035"));
  m_pChLabel->hide();
  m_pChCombo = new QComboBox(this);
  m_pChCombo->setObjectName(QStringLiteral("9083"));
  m_pChCombo->hide();

  kv::OkCancelButtons made;
  QHBoxLayout* buttons = kv::MakeOkCancelRow(this, &made, {.okAccepts = false, .cancelRejects = false});
  m_pOk = made.ok;
  m_pCancel = made.cancel;
  m_pCancel->setAutoDefault(false);

  auto* right = new QVBoxLayout;
  right->addWidget(m_pSyntax);
  right->addWidget(usable, 1);
  auto* manyUse = new QHBoxLayout;
  manyUse->addWidget(m_pRegister);
  manyUse->addWidget(m_pDelete);
  manyUse->addWidget(m_pDeleteAll);
  right->addLayout(manyUse);
  auto* help = new QHBoxLayout;
  help->addWidget(m_pHelp);
  help->addStretch();
  help->addWidget(m_pChLabel);
  help->addWidget(m_pChCombo);
  right->addLayout(help);

  auto* middle = new QHBoxLayout;
  m_pList->setMinimumWidth(150);
  middle->addWidget(m_pList);
  middle->addLayout(right, 1);


  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pCommand);
  layout->addWidget(m_pTabs);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);
  resize(640, 420);

  // The tabs are added before the signals are connected: the first addTab changes the current tab
  // and would otherwise run OnSelchangeTab on a form that has not been opened.
  for (const QString& title : InstructionForm::TabTitles()) m_pTabs->addTab(title);

  connect(m_pCommand, &QLineEdit::textChanged, this, [this] { OnChangeCommand(); });
  connect(m_pList, &QListWidget::currentRowChanged, this, [this] { OnSelchangeList(); });
  connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnDblclkList(); });
  connect(m_pTabs, &QTabBar::currentChanged, this, [this] { OnSelchangeTab(); });
  connect(m_pRegister, &QPushButton::clicked, this, [this] { OnRegister(); });
  connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(m_pDeleteAll, &QPushButton::clicked, this, [this] { OnDeleteAll(); });
  connect(m_pHelp, &QPushButton::clicked, this, [this] { OnHelpView(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CVRKLadderAppcmdPropertyDialog::~CVRKLadderAppcmdPropertyDialog() = default;

void CVRKLadderAppcmdPropertyDialog::OnInitDialog() {
  // The form must be opened first, because ChangeTitle and InitialText read from it.
  m_form.Open(m_pEntity, m_pDeviceMap);
  {
    // The tab signal is blocked and ChangeTitle called explicitly. Relying on the signal would
    // leave the list unfilled whenever tab 0 is already current.
    const QSignalBlocker block(m_pTabs);
    m_pTabs->setCurrentIndex(0);
  }
  ChangeTitle(InstructionForm::kAllCode);
  // Set after the list is filled: the text change runs OnChangeCommand, which looks for its match
  // in m_shown.
  m_pCommand->setText(m_form.InitialText());
  m_pCommand->selectAll();
  m_pCommand->setFocus();
}

void CVRKLadderAppcmdPropertyDialog::ChangeTitle(int code) {
  m_nTabCode = code;
  {
    // Clearing and adding can move the current row, and the handler would then read m_shown while
    // it does not yet fit the rows.
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    m_shown = m_form.Entries(code);
    for (CVRKAppCommandEntity* entry : m_shown) m_pList->addItem(entry->GetName());
  }
  m_pRegister->setEnabled(InstructionForm::RegisterEnabled(code));
  m_pDelete->setEnabled(InstructionForm::DeleteEnabled(code));
  m_pDeleteAll->setEnabled(InstructionForm::DeleteEnabled(code));
  // The blocked signals left the old syntax and devices on show, so they are refreshed here.
  OnSelchangeList();
}

// The entry behind the current row, or null. A current row need not be selected in Qt, so both are
// checked; an unselected row counts as no choice.
CVRKAppCommandEntity* CVRKLadderAppcmdPropertyDialog::SelectedEntry() const {
  const int row = m_pList->currentRow();
  if (row < 0 || row >= static_cast<int>(m_shown.size())) return nullptr;
  const QListWidgetItem* item = m_pList->item(row);
  if (item == nullptr || !item->isSelected()) return nullptr;
  return m_shown[static_cast<std::size_t>(row)];
}

void CVRKLadderAppcmdPropertyDialog::OnChangeCommand() {
  const int hit = m_form.TextEdited(m_pCommand->text(), m_shown);
  // A negative result means no row to select and leaves the list as it is. For a hit the blocker
  // avoids a second refresh, since OnSelchangeList runs below in either case.
  if (hit >= 0) {
    const QSignalBlocker block(m_pList);
    m_pList->setCurrentRow(hit);
    m_pList->scrollToItem(m_pList->item(hit));
  }
  OnSelchangeList();
}

void CVRKLadderAppcmdPropertyDialog::OnSelchangeList() {
  m_pDevices->clear();
  m_pSyntax->clear();
  const CVRKAppCommandEntity* entry = SelectedEntry();
  if (entry == nullptr) return;
  m_pSyntax->setText(InstructionForm::SyntaxText(entry));
  m_pDevices->addItems(InstructionForm::UsableDevices(entry));
}

void CVRKLadderAppcmdPropertyDialog::OnDblclkList() {
  const CVRKAppCommandEntity* entry = SelectedEntry();
  if (entry == nullptr) return;
  // The trailing space lets the user type operands straight away. Setting the text also runs
  // OnChangeCommand, so the selection is worked out again from the new line.
  m_pCommand->setText(entry->GetName() + QLatin1Char(' '));
  m_pCommand->setFocus();
}

void CVRKLadderAppcmdPropertyDialog::OnSelchangeTab() { ChangeTitle(InstructionForm::TabCode(m_pTabs->currentIndex())); }

void CVRKLadderAppcmdPropertyDialog::OnRegister() { m_form.Register(SelectedEntry(), m_pCommand->text()); }

void CVRKLadderAppcmdPropertyDialog::OnDelete() {
  CVRKAppCommandEntity* entry = SelectedEntry();
  // The view changes only after the form has agreed to the deletion.
  if (!m_form.Delete(entry)) return;
  // The row is read before takeItem, which can move the current row. The same index is then
  // removed from m_shown: after deleting row 2 of 5, old rows 3 and 4 are 2 and 3 on both sides.
  const int row = m_pList->currentRow();
  const QSignalBlocker block(m_pList);
  // takeItem gives up ownership of the item, so it has to be deleted here.
  delete m_pList->takeItem(row);
  m_shown.erase(m_shown.begin() + row);
  // No neighbour becomes selected, so a second click on Delete cannot silently take the next
  // entry.
  m_pList->setCurrentRow(-1);
  OnSelchangeList();
}

void CVRKLadderAppcmdPropertyDialog::OnDeleteAll() {
  if (!m_form.DeleteAll(m_pList->count() == 0)) return;
  const QSignalBlocker block(m_pList);
  m_pList->clear();
  m_shown.clear();
  OnSelchangeList();
}

void CVRKLadderAppcmdPropertyDialog::OnHelpView() { InstructionForm::OpenHelp(); }

void CVRKLadderAppcmdPropertyDialog::OnOK() {
  // The form gets the caller's cell array along with the line. StayOpen puts the focus back into
  // the edit; any ending other than Ok closes with kIdCancel.
  const Ending ending = m_form.Accept(m_pCommand->text(), m_pCells);
  if (ending == Ending::StayOpen) {
    m_pCommand->setFocus();
    return;
  }
  done(ending == Ending::Ok ? kIdOk : kIdCancel);
}
