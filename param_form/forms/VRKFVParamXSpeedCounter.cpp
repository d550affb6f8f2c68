/*
 * Shows the high-speed counter block in a grid and stores the user's edits back into it. The form
 * takes the block from the parameter data when the data list message arrives, and the initial
 * update turns it into grid texts. An ended edit runs through the rule functions on a copy of
 * those texts; if accepted, the grid is rewritten and a message is posted to the form, which
 * stores the whole grid and marks the parameters modified. The data list has to arrive before the
 * initial update, because that update runs once.
 */
#include "param_form/forms/VRKFVParamXSpeedCounter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "VRKParamData.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "param_form/forms/DeviceChooser.h"
#include "param_form/forms/FormControlId.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"

namespace xc = kv::xcounter;

namespace {
using kv::param_forms::Id;
}  // namespace

// ---- Grid ----

CGridGtrlEx::CGridGtrlEx(QWidget* form, QWidget* parent) : ParamGrid(parent), form_(form) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  SetGridSize(xc::kRows, xc::kCols);
  // The rules work with kCols columns, so the widths are read by the same index as the headings
  // and texts.
  for (int col = 0; col < xc::kCols; ++col) SetFixedColumnWidth(col, xc::kWidths[static_cast<std::size_t>(col)]);
  SetLeftHeader();
  // The editors carry the grid's control ids.
  connect(this, &kv::ParamGrid::editStarted, this, [this](int row, int col) {
    // The cell's rule is asked again here because the widget alone does not tell whether it is the
    // list or the text editor.
    if (QWidget* editor = OpenEditor()) {
      const bool list = CellEditor(row, col).kind == kv::GridCellEditor::Kind::List;
      editor->setObjectName(Id(list ? kListId : kEditId));
    }
  });
}

void CGridGtrlEx::SetLeftHeader() {
  for (int col = 0; col < xc::kCols; ++col) SetCellText(0, col, xc::Headings()[col]);
  // In the taller layout the shared labels stop before the first port row, because both port rows
  // then get labels of their own. Otherwise the loop includes that row and gives it the single
  // port label.
  const int labelled = rowCount() == xc::kPhase2Rows ? xc::kPort1Row : xc::kPort1Row + 1;
  for (int row = 1; row < labelled; ++row) {
    SetCellText(row, 0, xc::RowLabels()[row - 1]);
    SetCellAlignment(row, 0, Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (rowCount() == xc::kPhase2Rows) {
    SetCellText(xc::kPort1Row, 0, xc::kPort1Label);
    SetCellText(xc::kPort2Row, 0, xc::kPort2Label);
    SetCellAlignment(xc::kPort1Row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    SetCellAlignment(xc::kPort2Row, 0, Qt::AlignLeft | Qt::AlignVCenter);
  }
}

xc::GridTexts CGridGtrlEx::Texts() const {
  xc::GridTexts texts;
  // Any row count other than kPhase2Rows is read as the short layout, so the rules see one of two
  // shapes.
  texts.rows = rowCount() == xc::kPhase2Rows ? xc::kPhase2Rows : xc::kRows;
  for (int row = 0; row < texts.rows; ++row)
    for (int col = 0; col < xc::kCols; ++col) texts.at(row, col) = CellText(row, col);
  return texts;
}

// Makes the table match the texts, row count first, since a phase change can add or remove the
// second port row. The left labels are set last because they depend on the new row count.
void CGridGtrlEx::SetTexts(const xc::GridTexts& texts) {
  if (rowCount() != texts.rows) {
    const int old = rowCount();
    setRowCount(texts.rows);
    // Rows added by setRowCount hold no items, so flags, alignment and colour are set up here for
    // the new rows. Existing rows keep their items, and when the grid shrinks this loop does not
    // run.
    for (int row = old; row < texts.rows; ++row) {
      for (int col = 0; col < xc::kCols; ++col) {
        auto* item = new QTableWidgetItem;
        if (IsFixedCell(row, col)) {
          item->setFlags(Qt::ItemIsEnabled);
          item->setBackground(palette().color(QPalette::Button));
        } else {
          item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
          item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
          item->setBackground(EditableColor());
        }
        setItem(row, col, item);
      }
    }
  }
  for (int row = 0; row < texts.rows; ++row)
    for (int col = 0; col < xc::kCols; ++col) SetCellText(row, col, texts.at(row, col));
  SetLeftHeader();
}

kv::GridCellEditor CGridGtrlEx::CellEditor(int row, int col) { return xc::EditorFor(Texts(), row, col); }

// Applies the edit to a copy of the texts, so a refused value shows the error box without writing
// to the grid or notifying the form. An accepted edit rewrites all cells, because choosing a phase
// can also clear modes, match values and ports.
void CGridGtrlEx::OnEndEditCell(int row, int col, const QString& text, int, int) {
  xc::GridTexts texts = Texts();
  if (!xc::EndEdit(texts, row, col, text)) {
    kv::showMessageBox(xc::kInputError);
    return;
  }
  SetTexts(texts);
  viewport()->update();
  // Posted, not sent, so the form stores the grid after this handler has returned and the new
  // texts are in place.
  kv::postMessage(form_, kCounterEdited);
}

// ---- Form ----

CVRKFVParamXSpeedCounter::CVRKFVParamXSpeedCounter(QWidget* parent) : QWidget(parent) {
  setObjectName(Id(kIdd));
  auto* box = new QGroupBox(QStringLiteral("High Speed Counter"));
  grid_ = new CGridGtrlEx(this);
  grid_->setObjectName(Id(kGridId));
  int width = 4;
  for (int w : xc::kWidths) width += w;
  grid_->setFixedWidth(width);
  // Room for the taller layout is reserved from the start, so switching to it does not need a
  // higher grid.
  grid_->setMinimumHeight(grid_->rowHeight(0) * xc::kPhase2Rows + 4);
  useDevice_ = new QCheckBox(QStringLiteral("Using Internal Device"));
  useDevice_->setObjectName(Id(kUseDeviceId));
  deviceButton_ = new QPushButton(QStringLiteral("Device"));
  deviceButton_->setObjectName(Id(kDeviceButtonId));
  deviceEdit_ = new QLineEdit;
  deviceEdit_->setObjectName(Id(kDeviceEditId));
  // The button and the edit start disabled to match the unchecked box; SetGridData and
  // OnChkUseMDev keep the three in step afterwards.
  deviceButton_->setEnabled(false);
  deviceEdit_->setEnabled(false);

  auto* deviceRow = new QHBoxLayout;
  deviceRow->addWidget(useDevice_);
  deviceRow->addWidget(deviceButton_);
  deviceRow->addWidget(deviceEdit_);
  deviceRow->addStretch(1);
  auto* inner = new QVBoxLayout(box);
  inner->addWidget(grid_, 0, Qt::AlignLeft);
  inner->addLayout(deviceRow);
  inner->addStretch(1);
  auto* page = new QVBoxLayout(this);
  page->addWidget(box);

  // clicked is not raised by the form's own writes.
  connect(useDevice_, &QCheckBox::clicked, this, [this] { OnChkUseMDev(); });
  connect(deviceButton_, &QPushButton::clicked, this, [this] { OnBnClickedBtnXcountDev(); });
}

CVRKFVParamXSpeedCounter::~CVRKFVParamXSpeedCounter() = default;

QWidget* CVRKFVParamXSpeedCounter::CreateObject(QWidget* parent) { return new CVRKFVParamXSpeedCounter(parent); }

void CVRKFVParamXSpeedCounter::OnInitialUpdate() {
  if (initialised_) return;
  // Set even when no block is there yet, so a later call would not fill the grid.
  initialised_ = true;
  SetLeftHeader();
  SetGridData();
}

void CVRKFVParamXSpeedCounter::SetLeftHeader() { grid_->SetLeftHeader(); }

// Loads the block into the controls. Device address 0, a missing device map or an unknown device
// leaves the edit empty. BlockToGrid may also normalise the phase codes in the block itself.
void CVRKFVParamXSpeedCounter::SetGridData() {
  if (block_ == nullptr) return;
  useDevice_->setChecked(block_->useInternalDevice != 0);
  const bool use = block_->useInternalDevice != 0;
  deviceButton_->setEnabled(use);
  deviceEdit_->setEnabled(use);
  if (use) {
    const CVRKDeviceEntity* device = deviceMap_ != nullptr && block_->deviceAddress != 0
                                         ? deviceMap_->GetDeviceEntity(block_->deviceCode,
                                                                       static_cast<int>(block_->deviceAddress))
                                         : nullptr;
    deviceEdit_->setText(device != nullptr ? device->GetName() : QString());
  }
  xc::GridTexts texts = xc::EmptyGrid();
  xc::BlockToGrid(*block_, texts);
  grid_->SetTexts(texts);
}

// Stores the check box and the grid in the block before MakeBin runs. It serves both the release
// message and an accepted grid edit, and does nothing without a block.
void CVRKFVParamXSpeedCounter::OnWMUReleaseParamData() {
  if (block_ == nullptr) return;
  block_->useInternalDevice = useDevice_->isChecked() ? 1 : 0;
  xc::GridToBlock(grid_->Texts(), *block_);
  if (data_ != nullptr) data_->MakeBin();
}

// Changes the controls and marks the parameters modified; the flag itself reaches the block when
// OnWMUReleaseParamData next runs.
void CVRKFVParamXSpeedCounter::OnChkUseMDev() {
  const bool use = useDevice_->isChecked();
  deviceButton_->setEnabled(use);
  deviceEdit_->setEnabled(use);
  if (!use) deviceEdit_->clear();
  if (data_ != nullptr) data_->SetModified(1, 1);
}

void CVRKFVParamXSpeedCounter::OnBnClickedBtnXcountDev() {
  const std::optional<QString> chosen =
      kv::chooseDevice(this, {QStringLiteral("M")}, 0, deviceMap_, deviceEdit_->text());
  // No result leaves the block and the edit untouched. An empty or unknown name is different: it
  // resets the block to kDefaultDeviceCode with address 0 and empties the edit.
  if (!chosen) return;
  const CVRKDeviceEntity* device =
      deviceMap_ != nullptr && !chosen->isEmpty() ? deviceMap_->GetDeviceEntity(*chosen, 0) : nullptr;
  if (block_ != nullptr) {
    block_->deviceCode = device != nullptr ? static_cast<unsigned short>(device->GetCode()) : kDefaultDeviceCode;
    block_->deviceAddress = device != nullptr ? static_cast<unsigned int>(device->GetAddr()) : 0u;
  }
  deviceEdit_->setText(device != nullptr ? *chosen : QString());
  if (data_ != nullptr) data_->SetModified(1, 1);
}

bool CVRKFVParamXSpeedCounter::event(QEvent* event) {
  if (event->type() != kv::WindowMessageEvent::eventType()) return QWidget::event(event);
  auto* message = static_cast<kv::WindowMessageEvent*>(event);
  switch (message->message()) {
    case kv::UM_PARAM_SET_DATALIST:
      kv::TakeParamDataList(*message, data_, deviceMap_);
      // The block belongs to the data, so the pointer is fetched anew with each data list and is
      // null when there is no data.
      block_ = data_ != nullptr ? data_->GetSpeedCounterBlock() : nullptr;
      message->setResult(1);
      break;
    case kv::UM_PARAM_RELEASE_DATA:
      OnWMUReleaseParamData();
      message->setResult(1);
      break;
    case kv::UM_PARAM_PARSE_UPLOAD: message->setResult(data_ != nullptr ? 1 : 0); break;
    case CGridGtrlEx::kCounterEdited:
      // Stored before the modified mark, so whoever reacts to the mark finds the new values in the
      // block.
      OnWMUReleaseParamData();
      if (data_ != nullptr) data_->SetModified(1, 1);
      message->setResult(0);
      break;
    default: return QWidget::event(event);
  }
  message->accept();
  return true;
}
