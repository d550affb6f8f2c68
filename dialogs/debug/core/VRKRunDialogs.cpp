/*
 * Asks for the parameters of a scan run or a step run and keeps them for the caller to read after
 * OK. A shared base supplies the choice of start step, and each derived dialog adds one number
 * field. Input is checked in accept(), which stores the results only when the check passes.
 */
#include "dialogs/debug/core/VRKRunDialogs.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/debug/core/DebugChecks.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/gui/dialog_buttons.h"

namespace {

QHBoxLayout* LabelledEdit(QWidget* parent, const QString& label, QLineEdit* edit) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(label, parent));
  row->addWidget(edit, 1);
  return row;
}

}  // namespace

// The start step is preset to the broken step, so GetStartStep() has a defined value even before
// OK.
CVRKRunStartDialog::CVRKRunStartDialog(int brokenStep, QWidget* parent)
    : QDialog(parent), m_nBrokenStep(brokenStep), m_nStartStep(brokenStep) {}

QWidget* CVRKRunStartDialog::MakeStartGroup() {
  auto* group = new QGroupBox(QStringLiteral("Debug Start Step"), this);
  group->setObjectName(QStringLiteral("19112"));
  m_pFirst = new QRadioButton(QStringLiteral("From the first step"), group);
  m_pFirst->setObjectName(QStringLiteral("19007"));
  m_pBroken = new QRadioButton(QStringLiteral("From the broken step"), group);
  m_pBroken->setObjectName(QStringLiteral("19008"));
  m_pBroken->setChecked(true);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(m_pFirst);
  layout->addWidget(m_pBroken);
  return group;
}

// Needs MakeStartGroup() to have run, as it reads that group's radio. With a broken step of 12 it
// returns 0 for the first choice and 12 for the second.
int CVRKRunStartDialog::ChosenStart() const { return m_pFirst->isChecked() ? 0 : m_nBrokenStep; }

CVRKRunScanDialog::CVRKRunScanDialog(int brokenStep, QWidget* parent) : CVRKRunStartDialog(brokenStep, parent) {
  setObjectName(QStringLiteral("dialog19001"));
  setWindowTitle(QStringLiteral("Debug-Scan"));
  m_pCount = new QLineEdit(QString::number(m_nScanCount), this);
  m_pCount->setObjectName(QStringLiteral("19030"));
  m_pCount->setValidator(new kv::debug::NumberValidator(m_pCount));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(LabelledEdit(this, QStringLiteral("The number of scan : "), m_pCount));
  layout->addWidget(MakeStartGroup());
  // This dialog's buttons carry Korean captions.
  layout->addWidget(
      kv::MakeOkCancelBox(this, nullptr, {.okText = QStringLiteral("확인"), .cancelText = QStringLiteral("취소")}));
}

void CVRKRunScanDialog::accept() {
  int count = 0;
  // A nonzero result is the id of the message to show. Returning without QDialog::accept() keeps
  // the dialog open and the stored values unchanged.
  if (const int message = kv::debug::CheckScanCount(m_pCount->text(), &count)) {
    CVRKMessageStr().VRKMessageBox(message, 100);
    return;
  }
  m_nScanCount = count;
  m_nStartStep = ChosenStart();
  QDialog::accept();
}

CVRKRunStepDialog::CVRKRunStepDialog(int brokenStep, QWidget* parent) : CVRKRunStartDialog(brokenStep, parent) {
  setObjectName(QStringLiteral("dialog19000"));
  setWindowTitle(QStringLiteral("Debug"));
  // The field starts one past the broken step, so 4 is shown as 5. The sum is made in 64 bits
  // because adding 1 to the largest int would overflow.
  m_pStep = new QLineEdit(QString::number(static_cast<qint64>(brokenStep) + 1), this);
  m_pStep->setObjectName(QStringLiteral("19000"));
  m_pStep->setValidator(new kv::debug::NumberValidator(m_pStep));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(LabelledEdit(this, QStringLiteral("Step no. :"), m_pStep));
  layout->addWidget(MakeStartGroup());
  layout->addWidget(kv::MakeOkCancelBox(this));
}

void CVRKRunStepDialog::accept() {
  int step = 0;
  // As in the scan dialog, a message id means refusal: nothing is stored and the user can correct
  // the text.
  if (const int message = kv::debug::CheckStepNumber(m_pStep->text(), &step)) {
    CVRKMessageStr().VRKMessageBox(message, 100);
    return;
  }
  m_nEndStep = step;
  m_nStartStep = ChosenStart();
  QDialog::accept();
}
