/*
 * Collects a function name, an operand count, one device per operand and an information text, and
 * saves the selected cells as a library file. SetUp hands over the borrowed inputs, then DoModal
 * fills the fields through OnInitDialog and runs the dialog. Each change of the count decides
 * which combo boxes are enabled and what the format field shows. OnOK turns the choices into a
 * device list, lets the registration check it, and closes the dialog only after the file was
 * saved.
 */
#include "ladder_editor/editor/VRKLadderAddUserFunctionDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/mnemonic/VRKLadderLib.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace Msg = VRKTovicLadderEditorMessages;

CVRKLadderAddUserFunctionDialog::CVRKLadderAddUserFunctionDialog(QWidget* parent) : QDialog(parent) {
  setModal(true);
  setObjectName(QString::number(kTemplateId));
  setWindowTitle(QStringLiteral("Register User Defined Function"));

  m_pName = new QLineEdit(this);
  m_pName->setObjectName(QStringLiteral("9002"));
  m_pCount = new QLineEdit(this);
  m_pCount->setObjectName(QStringLiteral("9013"));
  m_pCount->setMaxLength(2);
  // Digits only, at most two of them; an empty field also passes. The upper limit on operands is
  // enforced in OnChangeCount, not here.
  m_pCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pCount));
  m_pFormat = new QLineEdit(this);
  m_pFormat->setObjectName(QStringLiteral("9070"));
  m_pFormat->setReadOnly(true);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Function name :"), this));
  nameRow->addWidget(m_pName, 1);
  nameRow->addWidget(new QLabel(QStringLiteral(".lib"), this));
  nameRow->addWidget(new QLabel(QStringLiteral("(Max: 7 Words)"), this));

  auto* operands = new QGroupBox(QStringLiteral("Operand Information"), this);
  operands->setObjectName(QStringLiteral("9014"));
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(new QLabel(QStringLiteral("The numbers"), operands));
  countRow->addWidget(m_pCount);
  countRow->addWidget(new QLabel(QStringLiteral("Format"), operands));
  countRow->addWidget(m_pFormat, 1);
  m_pCount->setMaximumWidth(60);
  auto* grid = new QGridLayout;
  for (std::size_t k = 0; k < kComboIds.size(); ++k) {
    auto* combo = new QComboBox(operands);
    combo->setObjectName(QString::number(kComboIds[k]));
    combo->setMinimumWidth(110);
    m_pCombos[k] = combo;
    // Eight operands per column, each taking a label cell and a combo cell: k = 9 (D10) gives row
    // 1, label column 2 and combo column 3.
    const int row = static_cast<int>(k % 8);
    const int column = static_cast<int>(k / 8) * 2;
    grid->addWidget(new QLabel(QStringLiteral("D%1:").arg(k + 1), operands), row, column);
    grid->addWidget(combo, row, column + 1);
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  auto* operandLayout = new QVBoxLayout(operands);
  operandLayout->addLayout(countRow);
  operandLayout->addLayout(grid);

  auto* information = new QGroupBox(QStringLiteral("Operand Information"), this);
  information->setObjectName(QStringLiteral("9015"));
  m_pInfo = new QPlainTextEdit(information);
  m_pInfo->setObjectName(QStringLiteral("9001"));
  m_pInfo->setMaximumHeight(70);
  auto* infoLayout = new QVBoxLayout(information);
  infoLayout->addWidget(m_pInfo);

  m_pHelp = new QPushButton(QStringLiteral("Help"), this);
  m_pHelp->setObjectName(QStringLiteral("9016"));
  m_pHelp->setAutoDefault(false);
  kv::OkCancelButtons made;
  // The row must not close the dialog by itself: OK goes through OnOK, which can refuse, and
  // Cancel is connected below.
  QHBoxLayout* buttons = kv::MakeOkCancelRow(this, &made, {.okAccepts = false, .cancelRejects = false});
  m_pOk = made.ok;
  m_pCancel = made.cancel;
  m_pCancel->setAutoDefault(false);
  buttons->insertWidget(0, m_pHelp);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addWidget(operands);
  layout->addWidget(information);
  layout->addLayout(buttons);

  connect(m_pCount, &QLineEdit::textChanged, this, [this] { OnChangeCount(); });
  connect(m_pInfo, &QPlainTextEdit::textChanged, this, [this] {
    // Longer text is cut to its first kMaxInfo characters. The blocker keeps setPlainText from
    // running this handler again, and the cursor goes back to the end because setPlainText moves
    // it to the start.
    if (m_pInfo->toPlainText().size() <= kMaxInfo) return;
    const QSignalBlocker block(m_pInfo);
    m_pInfo->setPlainText(m_pInfo->toPlainText().left(kMaxInfo));
    m_pInfo->moveCursor(QTextCursor::End);
  });
  connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { done(kIdCancel); });
}

CVRKLadderAddUserFunctionDialog::~CVRKLadderAddUserFunctionDialog() = default;

// Call this before DoModal. The pointers are kept without taking ownership, so the objects must
// outlive the run.
void CVRKLadderAddUserFunctionDialog::SetUp(CVRKDeviceContainer* deviceMap, CObArray* second, CObArray* selected) {
  m_pDeviceMap = deviceMap;
  m_pSecond = second;
  m_pSelected = selected;
}

int CVRKLadderAddUserFunctionDialog::DoModal() {
  OnInitDialog();
  return exec() == kIdOk ? kIdOk : kIdCancel;
}

void CVRKLadderAddUserFunctionDialog::OnInitDialog() {
  m_pName->setText(QStringLiteral("F_"));
  m_devices.clear();
  for (QComboBox* combo : m_pCombos) combo->clear();
  ShowCount(0);
  // Without selected cells the count stays 0, which leaves all combos empty and disabled.
  if (m_pSelected == nullptr || m_pSelected->GetSize() == 0) return;
  ShowCount(1);
  m_devices = kv::userfunc::Registration::DistinctDevices(m_pSelected);
  for (QComboBox* combo : m_pCombos) {
    // Each item carries its index in m_devices because the sort below reorders the rows. If
    // m_devices holds "B" then "A", "A" ends up in row 0 but keeps the value 1, and OnOK still
    // finds m_devices[1].
    for (std::size_t i = 0; i < m_devices.size(); ++i)
      combo->addItem(m_devices[i]->GetTextDevice(), QVariant::fromValue(static_cast<qulonglong>(i)));
    combo->model()->sort(0);
    // Adding items to an empty combo selects one; -1 undoes that, so an operand without a
    // deliberate choice can be recognised in OnOK.
    combo->setCurrentIndex(-1);
  }
}

// The text is written with m_bRestoring set, so the change signal does nothing, and OnChangeCount
// is then called directly. That way the combos and the format are refreshed even when the text was
// already the same and no signal came.
void CVRKLadderAddUserFunctionDialog::ShowCount(int count) {
  m_bRestoring = true;
  m_pCount->setText(QString::number(count));
  m_bRestoring = false;
  m_strLastCount = m_pCount->text();
  OnChangeCount();
}

void CVRKLadderAddUserFunctionDialog::OnChangeCount() {
  if (m_bRestoring) return;
  const int count = kv::userfunc::CountFromText(m_pCount->text());
  // A count above the limit is reported and the last accepted text put back. Combos and format
  // were not touched yet, so they still match that text; the flag keeps the restoring setText from
  // coming back in here.
  if (count > kv::userfunc::kMaxOperands) {
    CVRKMessageStr().VRKMessageBox(kv::userfunc::SixteenOperandsText(), VRKMessageMessages::kCaption, this);
    m_bRestoring = true;
    m_pCount->setText(m_strLastCount);
    m_bRestoring = false;
    return;
  }
  m_strLastCount = m_pCount->text();
  // A count of 3 enables indices 0, 1 and 2, that is D1 to D3.
  for (std::size_t k = 0; k < m_pCombos.size(); ++k) m_pCombos[k]->setEnabled(count > static_cast<int>(k));
  m_pFormat->setText(kv::userfunc::FormatText(count));
}

void CVRKLadderAddUserFunctionDialog::OnOK() {
  const QString name = m_pName->text();
  const int count = kv::userfunc::CountFromText(m_pCount->text());
  std::vector<CVRKUsedDeviceEntity*> chosen;
  // An operand without a choice is passed as null so that positions are kept: three operands with
  // D2 unset give {first, null, third}. The cap of one above the maximum still lets Prepare see
  // that there are too many.
  for (int k = 0; k < count && k < kv::userfunc::kMaxOperands + 1; ++k) {
    CVRKUsedDeviceEntity* entity = nullptr;
    if (k < static_cast<int>(m_pCombos.size())) {
      const QComboBox* combo = m_pCombos[static_cast<std::size_t>(k)];
      if (combo->currentIndex() >= 0) {
        const auto i = static_cast<std::size_t>(combo->currentData().toULongLong());
        if (i < m_devices.size()) entity = m_devices[i];
      }
    }
    chosen.push_back(entity);
  }
  const int refusal = m_registration.Prepare(name, chosen, m_pSelected, m_pDeviceMap);
  // A positive result is the number of a message to show; any other nonzero result ends the
  // attempt silently. Either way the dialog stays open.
  if (refusal > 0) CVRKMessageStr().VRKMessageBox(refusal, VRKMessageMessages::kCaption, this);
  if (refusal != 0) return;

  const QString folder = kv::resolvePath(CVRKLadderLib::GetLibraryDirectory());
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) QDir().mkpath(folder);
  const QString path = CVRKLadderLib::GetLibraryFilePath(name);
  const QString resolved = kv::resolvePath(path);
  if (!resolved.isEmpty() && QFileInfo::exists(resolved)) {
    const int answer = CVRKMessageStr().VRKMessageBox(Msg::kLibraryExists, VRKMessageMessages::kCaption, this,
                                                      kv::Buttons::YesNoCancel, kv::Icon::Question);
    // Replacing an existing library needs a clear Yes; No, Cancel or closing the box returns to
    // the dialog with nothing written.
    if (answer != static_cast<int>(kv::Answer::Yes)) return;
  }
  // Zero means the file was not written. The user sees the path in the message and can try again,
  // since the dialog remains open.
  if (m_registration.Save(path, name, m_pInfo->toPlainText().left(kMaxInfo)) == 0) {
    QString text;
    CVRKMessageStr().VRKGetMessage(text, Msg::kLibraryNotWritten);
    text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(path));
    CVRKMessageStr().VRKMessageBox(text, VRKMessageMessages::kCaption, this);
    return;
  }
  done(kIdOk);
}
