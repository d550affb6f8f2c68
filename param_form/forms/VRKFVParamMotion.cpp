/*
 * Shows one project's motion settings: two internal device options and three grids for common,
 * action and pattern data. The options go into data_ as the user changes them, while the grids are
 * written back by their Store calls in Commit. The grids exist only after OnInitialUpdate has run
 * with data. MakeMotionData compiles the pattern rows and, if that succeeds, sends the form its
 * own UM_PARAM_RELEASE_DATA, so it passes through Commit too. Both build the image through
 * RebuildImage.
 */
#include "param_form/forms/VRKFVParamMotion.h"

#include <QByteArray>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "VRKParamData.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "param_form/forms/DeviceChooser.h"
#include "param_form/forms/FormControlId.h"
#include "param_form/forms/MotionFormRules.h"
#include "param_form/forms/MotionGridCtrl.h"
#include "param_form/forms/VRKMotionEditWnd.h"
#include "param_form/model/MotionDataMaker.h"
#include "platform/codepage.h"
#include "platform/message_traits.h"

namespace motion_rules = kv::motion_form;

namespace {

using kv::param_forms::Id;

}  // namespace

CVRKFVParamMotion::CVRKFVParamMotion(QWidget* parent) : QWidget(parent) {
  setObjectName(Id(kIdd));
  BuildControls();
}

// The grid members are destroyed before QWidget deletes its children. A destroyed widget leaves
// its parent, so no grid is deleted twice.
CVRKFVParamMotion::~CVRKFVParamMotion() = default;

QWidget* CVRKFVParamMotion::CreateObject(QWidget* parent) { return new CVRKFVParamMotion(parent); }

// Fills option with new controls and returns the row holding them. The row has no parent yet; the
// caller must add it to a layout.
QWidget* CVRKFVParamMotion::OptionRow(Option& option, int boxId, int editId, int buttonId) {
  option.box = new QCheckBox(QStringLiteral("Using Internal Device"));
  option.box->setObjectName(Id(boxId));
  option.edit = new QLineEdit;
  option.edit->setObjectName(Id(editId));
  option.edit->setFixedWidth(90);
  option.button = new QPushButton(QStringLiteral("Device"));
  option.button->setObjectName(Id(buttonId));
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(option.box);
  layout->addWidget(option.edit);
  layout->addWidget(option.button);
  layout->addStretch();
  return row;
}

void CVRKFVParamMotion::BuildControls() {
  commonBox_ = new QGroupBox(QStringLiteral("Common Configuration"));
  // The grids need data that arrives later by message, so a placeholder with the grid's id holds
  // each place until the first OnInitialUpdate.
  commonPlaceholder_ = new QLabel;
  commonPlaceholder_->setObjectName(Id(kCommonGrid));
  auto* commonLayout = new QVBoxLayout(commonBox_);
  commonLayout->addWidget(commonPlaceholder_);
  commonLayout->addWidget(OptionRow(common_, kCommonInSystem, kCommonDevice, kCommonDeviceButton));

  actBox_ = new QGroupBox(QStringLiteral("Action List"));
  actPlaceholder_ = new QGroupBox;
  actPlaceholder_->setObjectName(Id(kActGrid));
  auto* actLayout = new QVBoxLayout(actBox_);
  actLayout->addWidget(actPlaceholder_);
  actLayout->addWidget(OptionRow(act_, kActInSystem, kActDevice, kActDeviceButton));

  patternBox_ = new QGroupBox(QStringLiteral("Pattern List"));
  patternPlaceholder_ = new QGroupBox;
  patternPlaceholder_->setObjectName(Id(kPatternGrid));
  checkGrammar_ = new QPushButton(QStringLiteral("Check pattern string grammar"));
  checkGrammar_->setObjectName(Id(kCheckGrammar));
  auto* patternLayout = new QVBoxLayout(patternBox_);
  patternLayout->addWidget(patternPlaceholder_);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(checkGrammar_);
  patternLayout->addLayout(buttonRow);

  auto* page = new QGridLayout(this);
  page->addWidget(commonBox_, 0, 0, Qt::AlignTop | Qt::AlignLeft);
  page->addWidget(patternBox_, 0, 1, Qt::AlignTop | Qt::AlignLeft);
  page->addWidget(actBox_, 1, 0, 1, 2, Qt::AlignTop | Qt::AlignLeft);
  page->setColumnStretch(2, 1);
  page->setRowStretch(2, 1);

  for (Option* option : {&common_, &act_}) {
    option->edit->setEnabled(false);
    option->button->setEnabled(false);
  }
  // The handlers run for the user's changes only: clicked and textEdited are
  // not raised by the form's own writes.
  connect(common_.box, &QCheckBox::clicked, this, [this] { CommonEditChk(1); });
  connect(act_.box, &QCheckBox::clicked, this, [this] { ActEditChk(1); });
  connect(common_.edit, &QLineEdit::textEdited, this, [this] { OnChangeAddrEdit(true); });
  connect(act_.edit, &QLineEdit::textEdited, this, [this] { OnChangeAddrEdit(false); });
  connect(common_.button, &QPushButton::clicked, this, [this] { OnAddrBtn(true); });
  connect(act_.button, &QPushButton::clicked, this, [this] { OnAddrBtn(false); });
  connect(checkGrammar_, &QPushButton::clicked, this, [this] { MakeMotionData(); });
}

bool CVRKFVParamMotion::event(QEvent* event) {
  if (event->type() != kv::WindowMessageEvent::eventType()) return QWidget::event(event);
  auto* message = static_cast<kv::WindowMessageEvent*>(event);
  switch (message->message()) {
    case kv::UM_PARAM_SET_DATALIST:
      kv::TakeParamDataList(*message, data_, deviceMap_);
      message->setResult(1);
      break;
    case kv::UM_PARAM_RELEASE_DATA: message->setResult(Commit()); break;
    case kv::UM_PARAM_PARSE_UPLOAD:
      // After parsing, the refill makes new grids from the lists as they now stand. Without a
      // buffer the form stays as it is.
      if (data_ != nullptr && data_->GetParameter() != nullptr) {
        data_->ParsingBin(data_->GetParameter(), kParamImageCapacity);
        OnInitialUpdate();
      }
      message->setResult(0);
      break;
    default: return QWidget::event(event);
  }
  message->accept();
  return true;
}

// replaceWidget returns the layout item of old, which the caller must delete. The widget old
// itself lives on until OnInitialUpdate disposes of it. grid must be a kv::ParamGrid, as the cast
// is unchecked.
void CVRKFVParamMotion::PlaceGrid(QGroupBox* box, QWidget* old, QWidget* grid, int id, int visibleRows) {
  grid->setObjectName(Id(id));
  static_cast<kv::ParamGrid*>(grid)->FitToRows(visibleRows, true);
  delete box->layout()->replaceWidget(old, grid);
}

void CVRKFVParamMotion::OnInitialUpdate() {
  if (data_ == nullptr) return;

  // The options, shown as stored.
  common_.box->setChecked(data_->GetIsUsedCommonDataInSystem() != 0);
  act_.box->setChecked(data_->GetIsUsedActDataInSystem() != 0);
  // EditChk reads the boxes, so they must be set first.
  CommonEditChk(0);
  ActEditChk(0);

  // The grids, made anew in place of their placeholders (or predecessors).
  auto common = std::make_unique<CMotionCommonConfigGridCtrl>(data_, data_->GetMotionCommonList());
  common->Fill();
  PlaceGrid(commonBox_, commonGrid_ ? static_cast<QWidget*>(commonGrid_.get()) : commonPlaceholder_, common.get(),
            kCommonGrid, 14);
  auto act = std::make_unique<CMotionActGridCtrl>(data_, data_->GetMotionActList());
  act->Fill();
  PlaceGrid(actBox_, actGrid_ ? static_cast<QWidget*>(actGrid_.get()) : actPlaceholder_, act.get(), kActGrid, 8);
  auto pattern = std::make_unique<CMotionPatternGridCtrl>(data_, data_->GetMotionPatternList());
  pattern->Fill();
  PlaceGrid(patternBox_, patternGrid_ ? static_cast<QWidget*>(patternGrid_.get()) : patternPlaceholder_,
            pattern.get(), kPatternGrid, 14);
  // They have left the layouts by now. On later calls the pointers are null and delete does
  // nothing.
  delete commonPlaceholder_;
  delete actPlaceholder_;
  delete patternPlaceholder_;
  commonPlaceholder_ = actPlaceholder_ = patternPlaceholder_ = nullptr;
  // These assignments destroy the earlier grids, which had to live until PlaceGrid had replaced
  // them.
  commonGrid_ = std::move(common);
  actGrid_ = std::move(act);
  patternGrid_ = std::move(pattern);
}

void CVRKFVParamMotion::CommonEditChk(int notify) { EditChk(true, notify); }

void CVRKFVParamMotion::ActEditChk(int notify) { EditChk(false, notify); }

// Brings one option in line with its box. With notify 0 it shows the stored address; with notify 1
// it follows a click and also writes the choice to the data.
void CVRKFVParamMotion::EditChk(bool common, int notify) {
  Option& option = common ? common_ : act_;
  const bool checked = option.box->isChecked();
  option.edit->setEnabled(checked);
  option.button->setEnabled(checked);
  if (data_ == nullptr) return;
  const unsigned int word = common ? data_->GetCommonDataDeviceAddr() : data_->GetActDataDeviceAddr();
  if (notify == 0) {
    // Showing what is stored changes nothing.
    option.edit->setText(checked ? motion_rules::DeviceNameOfWord(deviceMap_, word) : QString());
    return;
  }
  if (common)
    data_->SetIsUsedCommonDataInSystem(checked ? 1 : 0);
  else
    data_->SetIsUsedActDataInSystem(checked ? 1 : 0);
  if (checked) {
    option.edit->setText(motion_rules::DeviceNameOfWord(deviceMap_, word));
  } else {
    // clear() raises no textEdited, so the address is stored by a direct call.
    option.edit->clear();
    OnChangeAddrEdit(common);
  }
  data_->SetModified(1, notify);
}

// Offers M devices for the common data and D devices for the actions. An empty answer changes
// nothing. setText raises no textEdited, hence the direct call to OnChangeAddrEdit.
void CVRKFVParamMotion::OnAddrBtn(bool common) {
  if (data_ == nullptr) return;
  Option& option = common ? common_ : act_;
  const QStringList kinds{common ? QStringLiteral("M") : QStringLiteral("D")};
  const std::optional<QString> chosen = kv::chooseDevice(this, kinds, 0, deviceMap_, option.edit->text());
  if (!chosen) return;
  option.edit->setText(*chosen);
  OnChangeAddrEdit(common);
  data_->SetModified(1, 1);
}

// Stores the word for whatever the edit holds. Typing D100 key by key converts D, D1, D10 and D100
// in turn, and the last result stays.
void CVRKFVParamMotion::OnChangeAddrEdit(bool common) {
  if (data_ == nullptr) return;
  const quint32 word = motion_rules::DeviceWordOfName(deviceMap_, (common ? common_ : act_).edit->text());
  if (common)
    data_->SetCommonDataDeviceAddr(word);
  else
    data_->SetActDataDeviceAddr(word);
}

// Judges the controls as shown, not the stored values, so it needs no data.
int CVRKFVParamMotion::CheckMotionDownDataOption() {
  return motion_rules::DownDataOption(common_.box->isChecked(), common_.edit->text(), act_.box->isChecked(),
                               act_.edit->text());
}

int CVRKFVParamMotion::IsExistActNum(int number) const { return actGrid_ ? actGrid_->IsExistActNum(number) : 0; }

void CVRKFVParamMotion::StoreDataInCommonGrid() {
  if (commonGrid_) commonGrid_->Store();
}

void CVRKFVParamMotion::StoreDataInActGrid() {
  if (actGrid_) actGrid_->Store();
}

void CVRKFVParamMotion::StoreDataInPatternGrid() {
  if (patternGrid_) patternGrid_->Store();
}

// Builds the image under the device map's series code, then restores the data's own module code,
// even if MakeBin returns 0. With own 3 and series 5, the code is 5 during MakeBin and 3
// afterwards. Without a device map nothing is switched. Callers must have checked data_.
int CVRKFVParamMotion::RebuildImage() {
  const int own = data_->GetModuleCode();
  const int series = deviceMap_ != nullptr ? deviceMap_->m_nSeriesCode : own;
  if (series != own) data_->SetModuleCode(series);
  const int length = data_->MakeBin();
  if (series != own) data_->SetModuleCode(own);
  return length != 0 ? 1 : 0;
}

// The grids must be stored before RebuildImage, or the image would lack their edits. The options
// need no step here, as their handlers have already written them. No data counts as success.
int CVRKFVParamMotion::Commit() {
  if (data_ == nullptr) return 1;
  StoreDataInCommonGrid();
  StoreDataInActGrid();
  StoreDataInPatternGrid();
  return RebuildImage();
}

int CVRKFVParamMotion::MakeMotionData() {
  if (data_ == nullptr || !patternGrid_) return 0;
  // Declared before maker, which is given a pointer into it, so that it outlives maker.
  QByteArray area(kMotionDataCapacity, '\0');
  MotionDataMaker maker(area.data(), static_cast<int>(area.size()), this);
  maker.SetErrorFlag(0);
  int total = 0;
  // Row 0 is skipped. Column 0 gives the item number and column 1 the pattern string, compiled
  // with a newline added.
  for (int r = 1; r < patternGrid_->rowCount(); ++r) {
    maker.SetPatternItemNo(static_cast<int>(motion_rules::ReadNumber(patternGrid_->CellText(r, 0))));
    const QByteArray text = MultiByteFromWide(patternGrid_->CellText(r, 1) + QLatin1Char('\n'));
    const int result = maker.CompilePatternString(text);
    // The last nonzero result wins: 12, 0 and 30 leave 30, which goes to SetPatternData with the
    // area.
    if (result != 0) total = result;
  }
  if (maker.HasError() == 0) {
    // The image is written before success is reported.
    kv::send<kv::wm::UM_PARAM_RELEASE_DATA>(this);
    // The release above built the image with the earlier pattern data, so it is built again once
    // the new data is in. If SetPatternData returns 0, the rebuild is skipped.
    if (data_->SetPatternData(area.constData(), total) != 0 && RebuildImage() != 0) {
      QStringList lines{motion_rules::kPatternsMade};
      kv::sendToMain<kv::wm::UM_OUTPUT_LINES>(0, &lines);
      data_->SetModified(1, 1);
      return 1;
    }
  }
  // Reached after a compile error, refused pattern data or a failed image build; the compiled
  // patterns are not kept in any of these cases.
  data_->SetPatternData(nullptr, 0);
  return 0;
}
