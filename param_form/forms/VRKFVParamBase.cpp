/*
 * Shows the common parameters of a project and writes user changes straight into the shared
 * parameter data. The host supplies the data and the device map by window message, and
 * OnInitialUpdate then copies the data into the controls. From there the form's handlers store one
 * value each and end in Changed, which rebuilds the binary image and marks the data modified.
 * Until data has arrived data_ is null and the handlers return without effect. The grids are
 * created by OnInitialUpdate, since they need the data pointer.
 */
#include "param_form/forms/VRKFVParamBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "VRKParamData.h"
#include "VRKTagInfo.h"
#include "param_form/forms/CommonFormRules.h"
#include "param_form/forms/FormControlId.h"
#include "param_form/forms/LatchGridCtrl.h"
#include "param_form/forms/TIntGridGtrl.h"
#include "param_form/forms/TimertGridGtrl.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"

namespace common_rules = kv::common_form;

namespace {

using kv::param_forms::Id;

}  // namespace

CVRKFVParamBase::CVRKFVParamBase(QWidget* parent) : QWidget(parent) {
  setObjectName(Id(kIdd));
  BuildControls();
}

CVRKFVParamBase::~CVRKFVParamBase() = default;

// The caller gets a plain pointer; with a parent given, Qt deletes the form together with that
// parent.
QWidget* CVRKFVParamBase::CreateObject(QWidget* parent) { return new CVRKFVParamBase(parent); }

void CVRKFVParamBase::BuildControls() {
  // Time-driven operation and output while debugging.
  timeDriven_ = new QCheckBox(QStringLiteral("Time Driven Operation"));
  timeDriven_->setObjectName(Id(kTimeDriven));
  scanPeriod_ = new QLineEdit;
  scanPeriod_->setObjectName(Id(kScanPeriod));
  scanPeriod_->setAlignment(Qt::AlignCenter);
  // The pattern keeps out everything but digits and sets no upper limit, which ApplyScanPeriod
  // checks instead. It also lets the field become empty while the user types.
  scanPeriod_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), scanPeriod_));
  scanPeriod_->setFixedWidth(70);
  debugOutput_ = new QCheckBox(QStringLiteral("Output while Debugging"));
  debugOutput_->setObjectName(Id(kDebugOutput));
  auto* debugModes = new QWidget;  // the two modes form their own radio group
  debugRealTime_ = new QRadioButton(QStringLiteral("Real-time Output while debugging"), debugModes);
  debugRealTime_->setObjectName(Id(kDebugRealTime));
  debugAfterScan_ = new QRadioButton(QStringLiteral("Output after completing the scan"), debugModes);
  debugAfterScan_->setObjectName(Id(kDebugAfterScan));
  auto* modesLayout = new QVBoxLayout(debugModes);
  modesLayout->setContentsMargins(20, 0, 0, 0);
  modesLayout->addWidget(debugRealTime_);
  modesLayout->addWidget(debugAfterScan_);

  auto* scanBox = new QGroupBox;
  auto* scanLayout = new QVBoxLayout(scanBox);
  auto* periodRow = new QHBoxLayout;
  periodRow->addWidget(timeDriven_);
  periodRow->addWidget(scanPeriod_);
  periodRow->addWidget(new QLabel(QStringLiteral("msec")));
  periodRow->addStretch();
  scanLayout->addLayout(periodRow);
  scanLayout->addWidget(debugOutput_);
  scanLayout->addWidget(debugModes);

  // Extension modules and the default filter.
  auto* extBox = new QGroupBox(QStringLiteral("Operating Condition for Extended Module"));
  // These two buttons become children of the group box through its layout, so they exclude each
  // other without affecting the debug mode pair.
  extStopMode_ = new QRadioButton(QStringLiteral("Operating in stop mode"));
  extStopMode_->setObjectName(Id(kExtStopMode));
  extRunOnly_ = new QRadioButton(QStringLiteral("Operating only in run mode"));
  extRunOnly_->setObjectName(Id(kExtRunOnly));
  auto* extLayout = new QVBoxLayout(extBox);
  extLayout->addWidget(extStopMode_);
  extLayout->addWidget(extRunOnly_);

  auto* filterBox = new QGroupBox(QStringLiteral("Default Filter Value"));
  defaultFilter_ = new QComboBox;
  defaultFilter_->setObjectName(Id(kDefaultFilter));
  defaultFilter_->setEditable(false);
  auto* filterLayout = new QVBoxLayout(filterBox);
  filterLayout->addWidget(defaultFilter_);

  // The three grids are made by the initial update.
  latchBox_ = new QGroupBox(QStringLiteral("Device Latch Range Settings"));
  timerBox_ = new QGroupBox(QStringLiteral("Timer Range Settings"));
  tintBox_ = new QGroupBox(QStringLiteral("Time Interrupt"));
  for (QGroupBox* box : {latchBox_, timerBox_, tintBox_})
    (new QVBoxLayout(box))->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  auto* left = new QVBoxLayout;
  left->addWidget(scanBox);
  left->addWidget(extBox);
  left->addWidget(filterBox);
  left->addWidget(tintBox_);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(latchBox_);
  right->addWidget(timerBox_);
  right->addStretch();
  auto* page = new QHBoxLayout(this);
  page->addLayout(left);
  page->addLayout(right);
  page->addStretch();

  // Handlers run for the user's changes only: clicked, textEdited and
  // activated are not raised by the form's own writes.
  connect(timeDriven_, &QCheckBox::clicked, this, &CVRKFVParamBase::OnTimeDrivenClicked);
  connect(scanPeriod_, &QLineEdit::textEdited, this, [this] { ApplyScanPeriod(); });
  connect(debugOutput_, &QCheckBox::clicked, this, &CVRKFVParamBase::OnDebugOutputClicked);
  // The values match what OnInitialUpdate reads back: nonzero selects real-time output, 0 output
  // after the scan.
  connect(debugRealTime_, &QRadioButton::clicked, this, [this] { SetDebugMode(1); });
  connect(debugAfterScan_, &QRadioButton::clicked, this, [this] { SetDebugMode(0); });
  // Here 1 stands for operating in stop mode as well, and 0 for run mode only.
  connect(extStopMode_, &QRadioButton::clicked, this, [this] { SetExtCondition(1); });
  connect(extRunOnly_, &QRadioButton::clicked, this, [this] { SetExtCondition(0); });
  connect(defaultFilter_, &QComboBox::activated, this, &CVRKFVParamBase::OnDefaultFilterChosen);
}

// Handles three messages from the host and leaves the others to QWidget. A handled message is
// accepted and carries its answer in the result.
bool CVRKFVParamBase::event(QEvent* event) {
  if (event->type() != kv::WindowMessageEvent::eventType()) return QWidget::event(event);
  auto* message = static_cast<kv::WindowMessageEvent*>(event);
  switch (message->message()) {
    case kv::UM_PARAM_SET_DATALIST:
      // This only takes over the pointers; the controls are not refilled here.
      kv::TakeParamDataList(*message, data_, deviceMap_);
      message->setResult(1);
      break;
    case kv::UM_PARAM_RELEASE_DATA:
      message->setResult(1);  // every change is in the data already
      break;
    case kv::UM_PARAM_PARSE_UPLOAD:
      // Without data or an uploaded image nothing is parsed, and the result is 0 in both cases.
      // After parsing, the whole form is refilled so that it does not show values from before the
      // upload.
      if (data_ != nullptr && data_->GetParameter() != nullptr) {
        data_->ParsingBin(data_->GetParameter(), kParamImageCapacity);
        OnInitialUpdate();
      }
      message->setResult(0);
      break;
    default:
      return QWidget::event(event);
  }
  message->accept();
  return true;
}

// Copies the data into the controls, and can run again after each parse. It ends by clearing the
// modified mark, so changes that still matter to the caller must be noted before the call.
void CVRKFVParamBase::OnInitialUpdate() {
  if (data_ == nullptr) return;

  // Default filter.
  defaultFilter_->clear();
  // This stays at -1, and the box shows no choice, when no tag carries the stored filter code.
  int selected = -1;
  for (int i = 0; i < data_->GetTagSize(CVRKParamData::kFilterTags); ++i) {
    const CVRKTagInfo* tag = data_->GetTag(CVRKParamData::kFilterTags, i);
    if (tag == nullptr) continue;
    defaultFilter_->addItem(tag->GetName(), tag->GetCode());
    // The list position can differ from i because null tags are skipped: if tag 0 is null, tag 1
    // becomes item 0. If two tags share the code, the later one is selected.
    if (tag->GetCode() == data_->GetDefaultFilter()) selected = defaultFilter_->count() - 1;
  }
  defaultFilter_->setCurrentIndex(selected);

  // Latch grid, made anew.
  latchGrid_.reset();
  latchGrid_ = std::make_unique<CLatchGridCtrl>(data_, deviceMap_);
  latchGrid_->setObjectName(Id(kLatchGrid));
  latchGrid_->Fill();
  latchGrid_->FitToRows(9, false);
  // The box becomes the Qt parent, but latchGrid_ still owns the grid. Members are destroyed
  // before the QWidget base deletes its children, so the grid is deleted once.
  latchBox_->layout()->addWidget(latchGrid_.get());

  // Output while debugging.
  debugOutput_->setChecked(data_->GetDebugOutUse() != 0);
  // The two modes can be chosen only while output during debugging is on; their stored value is
  // shown either way.
  debugRealTime_->setEnabled(debugOutput_->isChecked());
  debugAfterScan_->setEnabled(debugOutput_->isChecked());
  (data_->GetDebugModeOutput() != 0 ? debugRealTime_ : debugAfterScan_)->setChecked(true);

  // Extension modules.
  (data_->GetExtIOFuncCondition() != 0 ? extStopMode_ : extRunOnly_)->setChecked(true);

  // Time-driven operation.
  timeDriven_->setChecked(data_->GetConstScanRun() != 0);
  // One number holds both the switch and the period: 0 shows an unticked box and a locked field,
  // 20 a ticked box and "20".
  scanPeriod_->setEnabled(timeDriven_->isChecked());
  scanPeriod_->setText(QString::number(data_->GetConstScanRun()));

  // Time interrupts and timers: made once, refilled each time.
  if (!tintGrid_) {
    tintGrid_ = std::make_unique<CTIntGridGtrl>(data_, kGridWidth - 2);
    tintGrid_->setObjectName(Id(kTimeInterruptGrid));
    tintGrid_->FitToRows(CVRKParamData::kTimeInterruptCount + 1, false);
    tintBox_->layout()->addWidget(tintGrid_.get());
  }
  tintGrid_->Refresh();
  if (!timerGrid_) {
    timerGrid_ = std::make_unique<CTimertGridGtrl>(data_);
    timerGrid_->setObjectName(Id(kTimerGrid));
    timerGrid_->FitToRows(3, false);
    timerBox_->layout()->addWidget(timerGrid_.get());
  }
  timerGrid_->Refresh();
  // A freshly shown or freshly parsed form counts as not modified; the host
  // that shows it keeps the state its project had before.
  data_->SetModified(0, 0);
}

// Ends the form's edits. The value must be stored before the call, because MakeBin builds the
// image from the data as it stands, and callers must have checked data_ for null.
void CVRKFVParamBase::Changed(int lParam) {
  data_->MakeBin();
  data_->SetModified(1, lParam);
}

void CVRKFVParamBase::OnTimeDrivenClicked(bool checked) {
  if (data_ == nullptr) return;
  // Unticking stores 0 but leaves the text in the field. With "20" there, ticking the box again
  // stores 20 without new typing.
  scanPeriod_->setEnabled(checked);
  if (checked)
    ApplyScanPeriod();
  else
    data_->SetConstScanRun(0);
  Changed(1);
}

// Runs on each edit of the field, not at its end: typing 150 stores 1, then 15, then 150, and
// rebuilds the image each time.
void CVRKFVParamBase::ApplyScanPeriod() {
  if (data_ == nullptr) return;
  const QString text = scanPeriod_->text();
  const quint64 value = common_rules::NumberOf(text);
  // 65535 is accepted and 65536 refused. The value is compared in 64 bits, before it is narrowed
  // for storing.
  if (!common_rules::IsDigits(text) || value >= 65536) {
    kv::showMessageBox(common_rules::kScanPeriodTooLong);
    // Puts back the last stored period. setText does not raise textEdited, so this does not call
    // the method again.
    scanPeriod_->setText(QString::number(data_->GetConstScanRun()));
    return;
  }
  if (value != data_->GetConstScanRun()) data_->SetConstScanRun(static_cast<unsigned int>(value));
  Changed(0);
}

void CVRKFVParamBase::OnDebugOutputClicked(bool checked) {
  if (data_ == nullptr) return;
  debugRealTime_->setEnabled(checked);
  debugAfterScan_->setEnabled(checked);
  // Only the switch is stored; the chosen mode stays in the data and applies again when output is
  // turned back on.
  data_->SetDebugOutUse(checked ? 1 : 0);
  Changed(1);
}

void CVRKFVParamBase::SetDebugMode(int mode) {
  if (data_ == nullptr) return;
  data_->SetDebugModeOutput(mode);
  Changed(1);
}

void CVRKFVParamBase::SetExtCondition(int condition) {
  if (data_ == nullptr) return;
  data_->SetExtIOFuncCondition(condition);
  Changed(1);
}

void CVRKFVParamBase::OnDefaultFilterChosen(int index) {
  if (data_ == nullptr || index < 0) return;
  // The item's data is the tag code added in OnInitialUpdate; the index itself is just a list
  // position and must not be stored.
  data_->SetDefaultFilter(defaultFilter_->itemData(index).toInt());
  Changed(1);
}
