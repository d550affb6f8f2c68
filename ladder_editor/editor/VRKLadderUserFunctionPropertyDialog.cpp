/*
 * Lets the user pick a library function and builds its call statement for a cell. A pick from the
 * list or through the file chooser sets the statement text, the chosen file path and, for a name
 * not yet shown, the operand view. Typing works the other way round and moves the list selection
 * to a matching name. OnOK compares the statement's first word with the chosen file before it
 * builds the call. OnInitDialog has to run first, because the folder field it sets is what the
 * list and the check read.
 */
#include "ladder_editor/editor/VRKLadderUserFunctionPropertyDialog.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/mnemonic/VRKLadderLib.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/mnemonic/VRKUserFunctionAnal.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/DiagramEntityContainer.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "platform/gui/dialog_buttons.h"

using kv::userfunc::FunctionList;

namespace {

QString ChooseWithDialog(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QStringLiteral("LIB"));
  dialog.setNameFilter(QStringLiteral("Library files (*.lib);;All files (*)"));
  dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

// The one chooser slot is shared by all dialogs of this class and built on first use, so it can be
// replaced before any dialog exists.
CVRKLadderUserFunctionPropertyDialog::FileChooser& Chooser() {
  static CVRKLadderUserFunctionPropertyDialog::FileChooser chooser = ChooseWithDialog;
  return chooser;
}

}  // namespace

CVRKLadderUserFunctionPropertyDialog::FileChooser CVRKLadderUserFunctionPropertyDialog::SetFileChooser(
    FileChooser chooser) {
  // The old chooser is copied before the slot is overwritten. An empty argument stores
  // ChooseWithDialog instead, so the slot never holds an empty function and OnBrowse can call it
  // without a test.
  FileChooser previous = Chooser();
  Chooser() = chooser ? std::move(chooser) : FileChooser(ChooseWithDialog);
  return previous;
}

CVRKLadderUserFunctionPropertyDialog::CVRKLadderUserFunctionPropertyDialog(QWidget* parent)
    : CDiagramPropertyDlg(kTemplateId, parent) {
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(QStringLiteral("Function List"));

  m_pStatement = new QLineEdit(this);
  m_pStatement->setObjectName(QStringLiteral("9002"));
  m_pPath = new QLineEdit(this);
  m_pPath->setObjectName(QStringLiteral("9012"));
  // The field is disabled because FillList, OnSelchangeList and OnOK take the library folder from
  // its text; only OnInitDialog writes it.
  m_pPath->setEnabled(false);
  m_pBrowse = new QPushButton(QStringLiteral("..."), this);
  m_pBrowse->setObjectName(QStringLiteral("9040"));
  // Without this, Enter in the statement line could press the browse button instead of Select.
  m_pBrowse->setAutoDefault(false);
  m_pFunctions = new QListWidget(this);
  m_pFunctions->setObjectName(QStringLiteral("9050"));
  m_pFunctions->setSelectionMode(QAbstractItemView::SingleSelection);

  m_pOperandGroup = new QGroupBox(QStringLiteral(" Operand "), this);
  m_pOperandGroup->setObjectName(QStringLiteral("9013"));
  m_pFormat = new QLineEdit(m_pOperandGroup);
  m_pFormat->setObjectName(QStringLiteral("9070"));
  m_pFormat->setReadOnly(true);
  m_pOperands = new QListWidget(m_pOperandGroup);
  m_pOperands->setObjectName(QStringLiteral("9130"));
  m_pOperands->setSelectionMode(QAbstractItemView::NoSelection);
  auto* operandLayout = new QVBoxLayout(m_pOperandGroup);
  operandLayout->addWidget(m_pFormat);
  operandLayout->addWidget(m_pOperands);

  auto* comment = new QGroupBox(QStringLiteral("Comment"), this);
  comment->setObjectName(QStringLiteral("9014"));
  m_pInfo = new QPlainTextEdit(comment);
  m_pInfo->setObjectName(QStringLiteral("9001"));
  m_pInfo->setReadOnly(true);
  auto* commentLayout = new QVBoxLayout(comment);
  commentLayout->addWidget(m_pInfo);

  kv::OkCancelButtons made;
  // The buttons do not close the dialog themselves: OnOK may refuse and keep it open, and Cancel
  // ends with kIdCancel through the connections below.
  QHBoxLayout* buttons =
      kv::MakeOkCancelRow(this, &made, {.okText = QStringLiteral("Select"), .okAccepts = false, .cancelRejects = false});
  m_pOk = made.ok;
  m_pCancel = made.cancel;
  m_pCancel->setAutoDefault(false);

  auto* statementRow = new QHBoxLayout;
  statementRow->addWidget(new QLabel(QStringLiteral("Instruction Statement:"), this));
  statementRow->addWidget(m_pStatement, 1);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(new QLabel(QStringLiteral("Path name :"), this));
  pathRow->addWidget(m_pPath, 1);
  pathRow->addWidget(m_pBrowse);
  auto* right = new QVBoxLayout;
  right->addWidget(m_pOperandGroup, 1);
  right->addWidget(comment, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(m_pFunctions, 1);
  middle->addLayout(right, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(statementRow);
  layout->addLayout(pathRow);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);
  resize(520, 360);

  connect(m_pStatement, &QLineEdit::textChanged, this, [this] { OnChangeStatement(); });
  connect(m_pFunctions, &QListWidget::currentRowChanged, this, [this] { OnSelchangeList(); });
  connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { done(kIdCancel); });
}

CVRKLadderUserFunctionPropertyDialog::~CVRKLadderUserFunctionPropertyDialog() = default;

void CVRKLadderUserFunctionPropertyDialog::SetStatement(const QString& text) {
  // setText emits textChanged at once. The guard makes OnChangeStatement ignore it; otherwise text
  // written by OnSelchangeList would be searched for again and lead back into OnSelchangeList. It
  // is a plain flag, not a counter.
  m_nGuard = 1;
  m_pStatement->setText(text);
  m_nGuard = 0;
}

void CVRKLadderUserFunctionPropertyDialog::OnInitDialog() {
  SetStatement(QStringLiteral("F_"));
  if (m_pEntity != nullptr) SetStatement(m_pEntity->GetCmdString());
  // The path must be set before FillList, which reads the names from this folder.
  m_pPath->setText(CVRKLadderLib::GetLibraryDirectory());
  FillList();
  m_pStatement->setFocus();
}

void CVRKLadderUserFunctionPropertyDialog::FillList() {
  {
    // Clearing changes the current row, and that must not reach OnSelchangeList. The block ends
    // with this scope, before the message boxes run.
    const QSignalBlocker block(m_pFunctions);
    m_pFunctions->clear();
  }
  bool exists = false;
  // m_names and the list rows keep the same order, since OnChangeStatement uses an index into
  // m_names as a row number. Sorting one of them alone would select the wrong function.
  m_names = FunctionList::LibraryNames(m_pPath->text(), &exists);
  if (!exists) {
    // Without the folder the list stays empty and the path and the reason are shown one after the
    // other, but the dialog remains open, so a file can still be browsed for.
    m_names.clear();
    CVRKMessageStr().VRKMessageBox(m_pPath->text(), VRKMessageMessages::kCaption, this);
    CVRKMessageStr().VRKMessageBox(VRKTovicLadderEditorMessages::kNoLibraryFolder, VRKMessageMessages::kCaption, this);
    return;
  }
  const QSignalBlocker block(m_pFunctions);
  m_pFunctions->addItems(m_names);
}

void CVRKLadderUserFunctionPropertyDialog::ShowLibrary(const QString& name, const QString& path) {
  if (name.isEmpty()) {
    m_pOperands->clear();
    return;
  }
  // A name already shown is not read from disk again. The name is recorded before the file is
  // loaded, so the record holds even when the file gives no usable operand count.
  if (!m_list.NeedsReading(name)) return;
  m_list.SetShown(name);
  m_pOperands->clear();
  m_pFormat->clear();
  CVRKLadderLib library;
  const int count = library.LoadUserFunctionUsage(path);
  // A count outside 1 to kMaxOperands leaves the operand list and the format line empty.
  if (count < 1 || count > kv::userfunc::kMaxOperands) return;
  for (int i = 0; i < count; ++i) m_pOperands->addItem(kv::userfunc::OperandLine(i, library.IsBitDevice(i)));
  m_pFormat->setText(kv::userfunc::FormatText(count));
  m_pInfo->setPlainText(library.GetLibInfo());
}

void CVRKLadderUserFunctionPropertyDialog::OnChangeStatement() {
  if (m_nGuard != 0) return;
  const QString text = m_pStatement->text();
  const int hit = FunctionList::FindPrefix(m_names, text);
  if (hit >= 0) {
    // setCurrentRow emits nothing for the row that is already current, so OnSelchangeList is
    // called directly. Either way the typed text is replaced by the full name of the row.
    if (m_pFunctions->currentRow() == hit) {
      OnSelchangeList();
    } else {
      m_pFunctions->setCurrentRow(hit);
    }
    return;
  }
  // Text without a space is still a function name, and an unmatched one must not leave another
  // function selected. After a space operands are being typed, and the selection stays.
  if (!text.contains(QLatin1Char(' '))) {
    const QSignalBlocker block(m_pFunctions);
    m_pFunctions->setCurrentRow(-1);
    m_pFunctions->clearSelection();
  }
}

void CVRKLadderUserFunctionPropertyDialog::OnSelchangeList() {
  const int row = m_pFunctions->currentRow();
  if (row < 0 || row >= m_pFunctions->count()) return;
  const QString name = m_pFunctions->item(row)->text();
  SetStatement(name);
  m_pStatement->setFocus();
  // The path is put together from folder and name: folder C:/LIB and row F_ADD give
  // C:/LIB/F_ADD.LIB.
  m_strChosenPath = m_pPath->text() + QLatin1Char('/') + name + QStringLiteral(".LIB");
  ShowLibrary(name, m_strChosenPath);
}

void CVRKLadderUserFunctionPropertyDialog::OnBrowse() {
  const QString path = Chooser()(this, m_pPath->text());
  if (path.isEmpty()) return;
  const QString name = FunctionList::NameOfFile(path);
  SetStatement(name);
  // The chosen path is kept as picked, so the file may lie outside the library folder. A cancelled
  // chooser has returned above and changed nothing.
  m_strChosenPath = path;
  ShowLibrary(name, m_strChosenPath);
}

void CVRKLadderUserFunctionPropertyDialog::OnOK() {
  const QString statement = m_pStatement->text();
  const QString name = FunctionList::ChosenName(m_strChosenPath, m_pPath->text());
  // This refuses a statement whose function name was changed after the file was picked, so the
  // call is not built from one function's file under another's name.
  if (name.isEmpty() || FunctionList::FirstWord(statement) != name) {
    CVRKMessageStr().VRKMessageBox(kv::userfunc::NoSuchInstructionText(), VRKMessageMessages::kCaption, this);
    return;
  }
  // The program is the edited cell's parent; for a new cell it comes from the device map. It stays
  // null when neither is set.
  CDiagramEntityContainer* program = m_pEntity != nullptr ? m_pEntity->GetParent() : nullptr;
  if (program == nullptr && m_pDeviceMap != nullptr) program = m_pDeviceMap->m_pProgramContainer;
  // When the caller gave no output array the cells are built into scratch and deleted below, also
  // after a failed call. With an output array scratch stays empty and the loop does nothing.
  CObArray scratch;
  CObArray* cells = m_pCells != nullptr ? m_pCells : &scratch;
  VRKUserFunctionCall call = CallUserFunctionFromList(statement, m_strChosenPath, m_pEntity, program, cells);
  for (CObject* o : scratch) delete o;
  if (call.ok == 0) return;
  if (m_ppFunction != nullptr) {
    *m_ppFunction = call.record;
    // A record the program's manager does not hold goes to the caller.
    (void)call.ownedRecord.release();
  }
  done(kIdOk);
}
