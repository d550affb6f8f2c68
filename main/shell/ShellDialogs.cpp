/*
 * Builds four small dialogs in code and moves values between their public fields and their
 * controls. The constructors show the fields' starting values, and the accept() overrides of the
 * three option dialogs copy the controls back, so a caller reads the fields after exec() returns
 * Accepted. The registration dialog also works on a profile and a project: it checks every box
 * before storing anything, writes its two numbers to the profile, and Run then hands the texts to
 * the project. The progress dialog has no input and is driven by posted or sent window message
 * events.
 */
#include "main/shell/ShellDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "platform/gui/code_page_limit.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/message_traits.h"

namespace {

QString Id(int id) { return QString::number(id); }

// The id becomes the objectName, by which the control can be found. A maxLength of 0 or less keeps
// QLineEdit's own default limit.
QLineEdit* Edit(QWidget* parent, int id, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(Id(id));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

void Box(const QString& text) { CVRKMessageStr().VRKMessageBox(text, VRKMessageMessages::kCaption); }

const QString kProjectSection = QStringLiteral("PROJECT");
const QString kIntervalKey = QStringLiteral("SAVE_INTERVAL");
const QString kUndoSection = QStringLiteral("UNDO_INFO");
const QString kUndoKey = QStringLiteral("UNDO_COUNT");

// A number of two digits at most, as typed: -1 when it is none.
int TwoDigitNumber(const QString& text) {
  // Blanks around the number are allowed: " 7 " gives 7, while an empty text, "x" or "-5" gives
  // -1. As -1 is outside 0 to 99, it cannot be mistaken for a value.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok && value >= 0 && value <= CVRKProjectDetail::kMaxNumber ? value : -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Program optimisation

CVRKProgramOptimizeDialog::CVRKProgramOptimizeDialog(QWidget* parent)
    : QDialog(parent), options_(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("dialog220"));
  setWindowTitle(QStringLiteral("Program Optimization"));
  auto* layout = new QVBoxLayout(this);
  const char* texts[] = {"Connect Ladder Line", "Rearrange the ladder in order of mnemonic code.", "Clear NOP"};
  // The index is both the button's id in the group and the value of option, so the order of the
  // texts must match the meaning of option. The object names run from 1088 to 1090.
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromLatin1(texts[i]), this);
    radio->setObjectName(Id(1088 + i));
    options_->addButton(radio, i);
    layout->addWidget(radio);
  }
  clearNopBox_ = new QCheckBox(QStringLiteral("Clear NOP"), this);
  clearNopBox_->setObjectName(Id(1086));
  layout->addWidget(clearNopBox_);
  // Shipped hidden: the rearrangement and the extra check box.
  options_->button(1)->hide();
  clearNopBox_->hide();
  layout->addWidget(kv::MakeOkCancelBox(this, nullptr, {.okText = QStringLiteral("Start")}));
  options_->button(option)->setChecked(true);
  clearNopBox_->setChecked(clearNop != 0);
  // Checking a button from code does not emit idClicked, so the check box's state is set by hand
  // for the starting option.
  OnOptionChosen(option);
  connect(options_, &QButtonGroup::idClicked, this, &CVRKProgramOptimizeDialog::OnOptionChosen);
}

// Option 2 is itself "Clear NOP", which leaves the extra check box nothing to add.
void CVRKProgramOptimizeDialog::OnOptionChosen(int id) { clearNopBox_->setEnabled(id != 2); }

void CVRKProgramOptimizeDialog::accept() {
  // checkedId() is -1 when no button is checked; that is stored as option 0.
  option = std::max(0, options_->checkedId());
  clearNop = clearNopBox_->isChecked() ? 1 : 0;
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// Progress

CVRKProgressDialog::CVRKProgressDialog(QWidget* parent) : QDialog(parent), bar_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("dialog232"));
  setWindowTitle(QStringLiteral("The conversion is currently proceeding."));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("The system has currently converting uploaded program. "), this));
  bar_->setObjectName(Id(1080));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  layout->addWidget(bar_);
}

// Only the three progress messages are handled here; other events, and other window messages, go
// on to QDialog.
bool CVRKProgressDialog::event(QEvent* event) {
  if (event->type() != kv::WindowMessageEvent::eventType()) return QDialog::event(event);
  auto* message = static_cast<kv::WindowMessageEvent*>(event);
  switch (message->message()) {
    case kv::UM_PROGRESS_STEP: {
      // The sum is made in 64 bits so that a large step cannot overflow int before it is clamped.
      const qint64 position = static_cast<qint64>(bar_->value()) + kv::argsOf<kv::wm::UM_PROGRESS_STEP>(*message).lParam;
      // QProgressBar ignores a value outside its range, so the clamp is what fills the bar at the
      // end: at 95 of 0 to 100, a step of 10 gives 105 and is shown as 100. Unclamped, the bar
      // would stay at 95.
      bar_->setValue(static_cast<int>(std::clamp<qint64>(position, bar_->minimum(), bar_->maximum())));
      break;
    }
    case kv::UM_PROGRESS_RESET: bar_->setValue(0); break;
    case kv::UM_PROGRESS_RANGE:
    {
      const auto [from, to] = kv::argsOf<kv::wm::UM_PROGRESS_RANGE>(*message);
      bar_->setRange(from, to);
      break;
    }

    default: return QDialog::event(event);
  }
  // The sender's result is 0 for all three messages. The accept() below is the event's, marking it
  // handled; it does not close the dialog.
  message->setResult(0);
  message->accept();
  return true;
}

// ---------------------------------------------------------------------------
// Project detail

CVRKProjectDetail::CVRKProjectDetail(QWidget* parent, const kv::Profile& profile)
    : QDialog(parent), profile_(profile) {
  setObjectName(QStringLiteral("dialog233"));
  setWindowTitle(QStringLiteral("Register Information"));
  auto* layout = new QVBoxLayout(this);
  auto* plc = new QHBoxLayout;
  seriesLabel_ = new QLabel(this);
  seriesLabel_->setObjectName(Id(1126));
  typeLabel_ = new QLabel(this);
  typeLabel_->setObjectName(Id(1127));
  plc->addWidget(new QLabel(QStringLiteral("PLC Series :"), this));
  plc->addWidget(seriesLabel_, 1);
  plc->addWidget(new QLabel(QStringLiteral("PLC Type   :"), this));
  plc->addWidget(typeLabel_, 1);
  layout->addLayout(plc);

  auto* form = new QFormLayout;
  // The limits given here are the same constants that PropertyTexts() hands to accept(); keep the
  // two in step when a box changes.
  writerEdit_ = Edit(this, 1100, kWriterLength);
  companyEdit_ = Edit(this, 1099, kCompanyLength);
  dateEdit_ = Edit(this, 1097, kDateLength);
  titleEdit_ = Edit(this, 1098, kTitleLength);
  commentEdit_ = Edit(this, 1101, kCommentLength);
  form->addRow(QStringLiteral("Writer"), writerEdit_);
  form->addRow(QStringLiteral("Company"), companyEdit_);
  form->addRow(QStringLiteral("Written date"), dateEdit_);
  form->addRow(QStringLiteral("Title"), titleEdit_);
  form->addRow(QStringLiteral("Comment"), commentEdit_);
  intervalEdit_ = Edit(this, 1102, 2);
  undoEdit_ = Edit(this, 1103, 2);
  intervalEdit_->setFixedWidth(40);
  undoEdit_->setFixedWidth(40);
  auto* interval = new QHBoxLayout;
  interval->addWidget(intervalEdit_);
  interval->addWidget(new QLabel(QStringLiteral("(Minute)"), this));
  interval->addWidget(new QLabel(QStringLiteral("(Not save when setting as '0')"), this), 1);
  form->addRow(QStringLiteral("Auto save"), interval);
  auto* undo = new QHBoxLayout;
  undo->addWidget(undoEdit_);
  undo->addWidget(new QLabel(QStringLiteral("(Times)"), this), 1);
  form->addRow(QStringLiteral("Undo"), undo);
  layout->addLayout(form);
  layout->addWidget(kv::MakeOkCancelBox(this));

  // Whole values as stored; the boxes hold two digits.
  saveInterval = std::clamp(profile_.readInt(kProjectSection, kIntervalKey, 0), 0, kMaxNumber);
  // A missing undo entry counts as 10, a missing interval as 0, which means no auto-save. Stored
  // values outside the range are pulled in, so 250 shows as 99 and -3 as 0.
  undoCount = std::clamp(profile_.readInt(kUndoSection, kUndoKey, 10), 0, kMaxNumber);
  // Needs all labels and boxes to exist, so it comes last. The property texts are still empty here
  // until SetFromProject fills them.
  ShowValues();
}

// Copies one way, from fields to controls, and so replaces whatever has been typed; accept() is
// the way back.
void CVRKProjectDetail::ShowValues() {
  seriesLabel_->setText(seriesName);
  typeLabel_->setText(typeName);
  writerEdit_->setText(writer);
  companyEdit_->setText(company);
  dateEdit_->setText(writtenDate);
  commentEdit_->setText(comment);
  titleEdit_->setText(title);
  intervalEdit_->setText(QString::number(saveInterval));
  undoEdit_->setText(QString::number(undoCount));
}

void CVRKProjectDetail::SetFromProject(const CVRKDocEntity& project) {
  const CVRKProjectInfo* info = project.GetProjectInfo();
  // Without a property record the fields and boxes keep what they had.
  if (info == nullptr || info->property == nullptr) return;
  const CVRKProjectProperty& p = *info->property;
  seriesName = p.seriesName;
  typeName = p.typeName;
  writtenDate = p.writtenDate;
  title = p.title;
  writer = p.writer;
  comment = p.comment;
  company = p.company;
  ShowValues();
}

// Takes the fields, not the boxes, so it belongs after a successful accept(). Series and type are
// only shown by this dialog and are not written back.
void CVRKProjectDetail::ApplyToProject(CVRKDocEntity& project) const {
  CVRKProjectInfo* info = project.GetProjectInfo();
  if (info == nullptr || info->property == nullptr) return;
  CVRKProjectProperty& p = *info->property;
  p.writtenDate = writtenDate;
  p.title = title;
  p.writer = writer;
  p.comment = comment;
  p.company = company;
  // Marked even when the texts are the same as before, since nothing is compared.
  if (CVRKLadderEntityContainer* container = project.GetProgramContainer()) container->SetModified(1);
}

std::vector<CVRKProjectDetail::PropertyText> CVRKProjectDetail::PropertyTexts() const {
  // The order here is the order of checking in accept(): with several bad texts, the first in this
  // list gets the message and the focus.
  return {{writerEdit_, kWriterLength, CVRKProjectProperty::kWriterBytes},
          {companyEdit_, kCompanyLength, CVRKProjectProperty::kCompanyBytes},
          {dateEdit_, kDateLength, CVRKProjectProperty::kWrittenDateBytes},
          {commentEdit_, kCommentLength, CVRKProjectProperty::kCommentBytes},
          {titleEdit_, kTitleLength, CVRKProjectProperty::kTitleBytes}};
}

void CVRKProjectDetail::accept() {
  // All checks come before the first assignment, so a refused OK leaves the fields, the profile
  // and the project as they were, with the cursor in the box to correct.
  for (const auto& [edit, length, bytes] : PropertyTexts()) {
    if (edit->text().size() > length) {
      Box(QStringLiteral("Enter no more than %1 characters.").arg(length));
      edit->setFocus();
      return;
    }
    // Within its characters, a text may still take more bytes than the
    // project file keeps, or hold a character the code page lacks.
    if (const QString refusal = kv::RefusalText(edit->text(), bytes); !refusal.isEmpty()) {
      Box(refusal);
      edit->setFocus();
      return;
    }
  }
  for (QLineEdit* edit : {intervalEdit_, undoEdit_}) {
    if (TwoDigitNumber(edit->text()) < 0) {
      Box(QStringLiteral("Enter an integer between 0 and %1.").arg(kMaxNumber));
      edit->setFocus();
      return;
    }
  }
  writer = writerEdit_->text();
  company = companyEdit_->text();
  writtenDate = dateEdit_->text();
  comment = commentEdit_->text();
  title = titleEdit_->text();
  // Parsed again after the check above, so neither can be -1 here. The number is stored rather
  // than the typed text: "07" goes to the profile as "7".
  saveInterval = TwoDigitNumber(intervalEdit_->text());
  undoCount = TwoDigitNumber(undoEdit_->text());
  // Written on any accepted dialog, before Run touches the project; a caller that uses the dialog
  // without Run still changes the profile.
  profile_.writeString(kProjectSection, kIntervalKey, QString::number(saveInterval));
  profile_.writeString(kUndoSection, kUndoKey, QString::number(undoCount));
  QDialog::accept();
}

int CVRKProjectDetail::Run(CVRKDocEntity& project, int& interval, QWidget* parent, const kv::Profile& profile) {
  CVRKProjectDetail dialog(parent, profile);
  dialog.SetFromProject(project);
  // -1 cannot clash with an undo depth, which is 0 to 99. On this path interval keeps the caller's
  // value.
  if (dialog.exec() != QDialog::Accepted) return -1;
  dialog.ApplyToProject(project);
  interval = dialog.saveInterval;
  return dialog.undoCount;
}

// ---------------------------------------------------------------------------
// Print options

CVRKProjectPrintDialog::CVRKProjectPrintDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog221"));
  auto* layout = new QVBoxLayout(this);
  // Each row points to the member that will hold the box, so the loop can create it and store it
  // there. The last column is the field's value at construction; changing a field later does not
  // move its box.
  const struct {
    QCheckBox** box;
    int id;
    const char* text;
    int value;
  } boxes[] = {{&ladderBox_, 1092, "Ladder program", ladderProgram},
               {&mnemonicBox_, 1093, "Mnemonic program", mnemonicProgram},
               {&parameterBox_, 1100, "Parameter", parameter},
               {&commentBox_, 1101, "Comment/Details", comment}};
  for (const auto& b : boxes) {
    *b.box = new QCheckBox(QString::fromLatin1(b.text), this);
    (*b.box)->setObjectName(Id(b.id));
    (*b.box)->setChecked(b.value != 0);
    (*b.box)->hide();  // shipped hidden: the ladder program is printed
    layout->addWidget(*b.box);
  }
  group_ = new QGroupBox(this);
  group_->setObjectName(QStringLiteral("printGroup"));
  auto* inner = new QVBoxLayout(group_);
  // These two captions last only until OnRangeChosen(0) runs at the end of the constructor, where
  // SetTexts() replaces them.
  whole_ = new QRadioButton(QStringLiteral("Print the whole program"), group_);
  whole_->setObjectName(Id(1095));
  parts_ = new QRadioButton(QStringLiteral("Print Parts"), group_);
  parts_->setObjectName(Id(1096));
  auto* range = new QButtonGroup(this);
  range->addButton(whole_, 0);
  range->addButton(parts_, 1);
  inner->addWidget(whole_);
  inner->addWidget(parts_);
  auto* steps = new QHBoxLayout;
  // Step numbers only: up to five digits.
  const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this);
  // Control ids are unique only within one dialog: 1097 is the start step here but the written
  // date in the registration dialog.
  startEdit_ = Edit(group_, 1097, 5);
  startEdit_->setValidator(digits);
  endEdit_ = Edit(group_, 1099, 5);
  endEdit_->setValidator(digits);
  steps->addWidget(new QLabel(QStringLiteral("Start step"), group_));
  steps->addWidget(startEdit_);
  steps->addWidget(new QLabel(QStringLiteral("End step"), group_));
  steps->addWidget(endEdit_);
  inner->addLayout(steps);
  layout->addWidget(group_);
  layout->addWidget(kv::MakeOkCancelBox(this));

  startEdit_->setText(QString::number(startStep));
  endEdit_->setText(QString::number(endStep));
  // printRange, the button ids in the group and the argument of OnRangeChosen share one numbering:
  // 0 whole program, 1 parts.
  whole_->setChecked(printRange == 0);
  parts_->setChecked(printRange == 1);
  connect(range, &QButtonGroup::idClicked, this, &CVRKProjectPrintDialog::OnRangeChosen);
  // Called directly because setChecked() emits no idClicked. With the default range 0 it disables
  // both step boxes and sets the texts for printing.
  OnRangeChosen(printRange);
}

void CVRKProjectPrintDialog::SetPrintCommand(int command) {
  printCommand = command;
  SetTexts();
}

void CVRKProjectPrintDialog::SetTexts() {
  // Any command other than kPreview gets the print wording.
  const bool preview = printCommand == kPreview;
  group_->setTitle(preview ? QStringLiteral("Preview") : QStringLiteral("Print Program"));
  whole_->setText(preview ? QStringLiteral("Preview whole program") : QStringLiteral("Print whole program"));
  parts_->setText(preview ? QStringLiteral("Preview parts") : QStringLiteral("Print parts"));
  setWindowTitle(preview ? QStringLiteral("Preview Print") : QStringLiteral("Print"));
}

void CVRKProjectPrintDialog::OnRangeChosen(int range) {
  if (range == 0) SetTexts();
  // The step boxes can be edited only for a partial print, but they keep their text while
  // disabled.
  startEdit_->setEnabled(range == 1);
  endEdit_->setEnabled(range == 1);
}

void CVRKProjectPrintDialog::accept() {
  const int ladder = ladderBox_->isChecked() ? 1 : 0;
  const int mnemonic = mnemonicBox_->isChecked() ? 1 : 0;
  const int param = parameterBox_->isChecked() ? 1 : 0;
  const int details = commentBox_->isChecked() ? 1 : 0;
  // Nothing chosen: the dialog stays open without a message, and no field has been changed yet. As
  // the four boxes are hidden, the ladder box, checked by default, normally lets OK through.
  if (ladder + mnemonic + param + details == 0) return;
  ladderProgram = ladder;
  mnemonicProgram = mnemonic;
  parameter = param;
  comment = details;
  printRange = parts_->isChecked() ? 1 : 0;
  // As typed; a start after the end is the caller's to judge.
  startStep = startEdit_->text().toInt();
  // The validator admits at most five digits, so the largest value is 99999, equal to kLastStep;
  // an emptied box gives 0. Both steps are read even for the whole program, so a caller must look
  // at printRange before using them.
  endStep = endEdit_->text().toInt();
  QDialog::accept();
}
