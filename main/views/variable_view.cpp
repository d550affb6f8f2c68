/*
 * Puts the variable rows on screen and on paper. Each edit, deletion and project change follows
 * one path: ReadSelection copies the table's selection into rows_, rows_ does the work, and
 * ShowRows writes the result back to the table. Printing reads rows_ directly, with DrawPage
 * serving both printer and preview. The table exists only after OnInitialUpdate, which the frame
 * calls from its constructor, so the methods that use it check for it.
 */
#include "main/views/variable_view.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Painter.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/editor/QtPainter.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/views/print_page_frame.h"
#include "main/views/program_view_services.h"
#include "main/views/variable_dialog.h"

namespace {

// The list control: Enter and a double-click edit, Delete deletes.
class VariableListControl : public QTableWidget {
 public:
  VariableListControl(CVRKKelvarionVariableView* view, QWidget* parent) : QTableWidget(parent), view_(view) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: view_->OnEditVariable(); return;
      case Qt::Key_Delete: view_->OnDeleteVariables(); return;
      default: QTableWidget::keyPressEvent(event);
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // The table handles the click first, so the selection is settled when OnEditVariable reads it.
    QTableWidget::mouseDoubleClickEvent(event);
    view_->OnEditVariable();
  }

 private:
  CVRKKelvarionVariableView* view_;
};

constexpr unsigned int kVarHeaderText = kv::kTextCenter | kv::kTextVCenter | kv::kTextSingleLine;
constexpr unsigned int kVarCellText = kv::kTextLeft | kv::kTextVCenter | kv::kTextSingleLine;

// Pages of the variable list on a printer: 0.1 mm units, y growing upward.
void PrintVariablePages(const CVRKKelvarionVariableView& view, QPrinter* printer) {
  QPainter painter(printer);
  const QRectF page = printer->pageRect(QPrinter::Millimeter);
  // Device pixels per 0.1 mm: a page 200 mm wide with 4000 pixels gives 4000 / 2000 = 2. A page
  // without a width falls back to 1 instead of dividing by zero.
  const double scale = page.width() > 0 ? printer->pageRect(QPrinter::DevicePixel).width() / (page.width() * 10.0) : 1.0;
  for (int n = 1; n <= view.GetPageCount(); ++n) {
    // The painter already stands on the first page; a newPage there would put out a blank sheet.
    if (n > 1) printer->newPage();
    painter.save();
    // The negative y factor turns the axis upward, so positions on the page are negative: y = -395
    // lies 39.5 mm below the top. The scale multiplies with the one in force, hence the save and
    // restore around each page.
    painter.scale(scale, -scale);
    kv::QtPainter surface(&painter);
    view.DrawPage(surface, n);
    painter.restore();
  }
}

}  // namespace

CVRKKelvarionVariableView::CVRKKelvarionVariableView(CVRKKelvarionVarDoc* doc, QWidget* parent)
    : QWidget(parent), doc_(doc) {}

CVRKKelvarionVariableView::~CVRKKelvarionVariableView() = default;

void CVRKKelvarionVariableView::OnInitialUpdate() {
  if (doc_ != nullptr) doc_->BindActiveProject();
  if (list_ == nullptr) {
    list_ = new VariableListControl(this, this);
    list_->setGeometry(rect());
    list_->setColumnCount(3);
    list_->setHorizontalHeaderLabels({QStringLiteral("Device"), QStringLiteral("Variable"), QStringLiteral("Comment")});
    list_->setColumnWidth(0, kDeviceWidth);
    list_->setColumnWidth(1, kVariableWidth);
    list_->setColumnWidth(2, kCommentWidth);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(20);
    list_->setShowGrid(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);  // full-row selection
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTabKeyNavigation(false);
    list_->show();
  }
  rows_.Fill(doc_ != nullptr ? doc_->variableList : nullptr);
  ShowRows();
}

void CVRKKelvarionVariableView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (list_ != nullptr) list_->setGeometry(rect());
}

void CVRKKelvarionVariableView::ReadSelection() {
  if (list_ == nullptr) return;
  std::vector<int> selected;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows()) selected.push_back(index.row());
  rows_.SetSelection(std::move(selected), list_->currentRow());
}

void CVRKKelvarionVariableView::ShowRows() {
  if (list_ == nullptr) return;
  list_->setUpdatesEnabled(false);
  // The select calls below only add to the selection, so the old one has to go first.
  list_->clearSelection();
  list_->setRowCount(rows_.Count());
  for (int r = 0; r < rows_.Count(); ++r) {
    const kv::VariableRow& row = rows_.Row(r);
    const QString texts[3] = {row.device, row.variable, row.comment};
    for (int c = 0; c < 3; ++c) {
      QTableWidgetItem* item = list_->item(r, c);
      if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        list_->setItem(r, c, item);
      }
      if (item->text() != texts[c]) item->setText(texts[c]);
    }
    // The device's address is kept as a number on the first column; it is 0 for the new-entry row.
    list_->item(r, 0)->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(row.entity)));
  }
  QItemSelectionModel* selection = list_->selectionModel();
  if (rows_.Current() >= 0) {
    // NoUpdate moves the focus alone; the selection is set separately because it can hold several
    // rows, or none.
    selection->setCurrentIndex(list_->model()->index(rows_.Current(), 0), QItemSelectionModel::NoUpdate);
  }
  for (int r : rows_.Selected()) {
    selection->select(list_->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  if (rows_.Current() >= 0) list_->scrollToItem(list_->item(rows_.Current(), 0));
  list_->setUpdatesEnabled(true);
}

bool CVRKKelvarionVariableView::RunEditDialog(kv::VariableEntry& entry) {
  CVRKVarDescDialog dialog(this);
  dialog.deviceContainer = doc_ != nullptr ? doc_->deviceContainer : nullptr;
  dialog.deviceText = entry.device;
  dialog.variableText = entry.variable;
  dialog.commentText = entry.comment;
  dialog.presetDevice = entry.found;
  dialog.InitDialog();
  const int result = editRunner_ ? editRunner_(dialog) : dialog.exec();
  if (result != QDialog::Accepted) return false;
  // The entry is written only on OK. A null presetDevice comes back as a null found, which ends
  // the series in EditSeries.
  entry = {dialog.deviceText, dialog.variableText, dialog.commentText, dialog.presetDevice};
  return true;
}

void CVRKKelvarionVariableView::OnEditVariable() {
  if (doc_ == nullptr || list_ == nullptr) return;
  // Read once, before the series: from then on EditSeries moves the selection itself and ShowRows
  // shows it.
  ReadSelection();
  // Each entry made is listed, and selected, while the next one is typed.
  rows_.EditSeries(*doc_, [this](kv::VariableEntry& entry) {
    ShowRows();
    return RunEditDialog(entry);
  });
  ShowRows();
  list_->setFocus();
}

void CVRKKelvarionVariableView::OnDeleteVariables() {
  if (doc_ == nullptr || list_ == nullptr) return;
  ReadSelection();
  // DeleteSelected returns 0 both for a refusal and when no row could be deleted, so the answer is
  // kept here. Only after a Yes can the rows or their selection have changed.
  bool confirmed = false;
  rows_.DeleteSelected(*doc_, [this, &confirmed] {
    confirmed = CVRKMessageStr().VRKMessageBox(VRKKelvarionMessages::kDeleteVariables, VRKMessageMessages::kCaption,
                                               this, kv::Buttons::YesNoCancel, kv::Icon::Question) ==
                static_cast<int>(kv::Answer::Yes);
    return confirmed;
  });
  if (!confirmed) return;
  ShowRows();
  list_->setFocus();
}

void CVRKKelvarionVariableView::UpdateDeviceRow(CVRKDeviceEntity* device) {
  // Fetches the user's current selection first; ShowRows would otherwise put back the one from the
  // last command.
  ReadSelection();
  rows_.UpdateDeviceRow(device);
  ShowRows();
}

void CVRKKelvarionVariableView::DeleteDeviceRow(CVRKDeviceEntity* device) {
  ReadSelection();
  rows_.DeleteDeviceRow(device);
  ShowRows();
}

// ---------------------------------------------------------------------------
// Printing

void CVRKKelvarionVariableView::DrawPage(kv::Painter& p, int page) const {
  const int pages = GetPageCount();
  kv::PageFooter footer;
  CVRKDocEntity* project = doc_ != nullptr ? kv::programViewServices().GetDocEntity(doc_->projectID) : nullptr;
  if (project != nullptr && project->GetProjectInfo() != nullptr && project->GetProjectInfo()->property) {
    const CVRKProjectProperty& property = *project->GetProjectInfo()->property;
    footer = {property.title, property.company, property.writer, property.writtenDate};
  }
  const QFont listFont = list_ != nullptr ? list_->font() : font();
  p.SetFont(kv::FontSpec{listFont.family(), 36, listFont.bold() ? 700 : 400, listFont.italic(), false});
  p.SetTransparentBackground();
  p.SetTextColor(kv::kColorBlack);
  p.SetBrush(kv::BrushSpec{false, kv::kColorWhite});

  // The body box starts below the header boxes.
  kv::PrintPageFrame::Draw(&p, QStringLiteral("Variable name/Comment"), footer, page, pages,
                           CellRect(155, -395, 1795, -2410));
  p.SetPen(kv::PenSpec{kv::kColorBlack, 2, kv::PenStyle::Solid});
  const struct {
    CellRect box;
    const char* title;
  } headers[] = {{CellRect(155, -325, 450, -390), "Device"},
                 {CellRect(455, -325, 950, -390), "Variable name"},
                 {CellRect(955, -325, 1795, -390), "Comment"}};
  for (const auto& header : headers) {
    p.Rectangle(header.box);
    p.DrawText(QString::fromLatin1(header.title), header.box, kVarHeaderText);
  }

  p.SetPen(kv::PenSpec{kv::kColorBlack, 1, kv::PenStyle::Solid});
  // 32 rules for 31 rows: from -395 down to -395 - 65 * 31 = -2410, the top and bottom of the body
  // box.
  for (int k = 0; k <= kv::VariableRows::kRowsPerPage; ++k) {
    const int y = -395 - 65 * k;
    p.Line(155, y, 1795, y);
  }
  // Each divider runs in the gap between two header boxes, 450 to 455 and 950 to 955.
  for (int x : {453, 953}) p.Line(x, -395, x, -2410);

  // Pages count from 1, so page 2 starts at row 31. Since the "*" row counts, 31 devices make 32
  // rows and a second page that holds only "*".
  const int first = (page - 1) * kv::VariableRows::kRowsPerPage;
  for (int k = 0; k < kv::VariableRows::kRowsPerPage; ++k) {
    const int r = first + k;
    if (r < 0 || r >= rows_.Count()) break;
    const kv::VariableRow& row = rows_.Row(r);
    // The text box is one row high but starts 5 units above the row's upper rule: row 0 has its
    // text from -390 to -455 and its rules at -395 and -460.
    const int t = -390 - 65 * k;
    p.DrawText(row.device, CellRect(165, t, 445, t - 65), kVarCellText);
    p.DrawText(row.variable, CellRect(465, t, 945, t - 65), kVarCellText);
    p.DrawText(row.comment, CellRect(965, t, 1790, t - 65), kVarCellText);
  }
}

void CVRKKelvarionVariableView::OnFilePrint() {
  // Declared first so that it is destroyed last: the dialog and the painting use its printer by
  // reference.
  kv::PrinterInUse inUse;
  QPrinter& printer = inUse.get();
  QPrintDialog dialog(&printer, this);
  const int result = printRunner_ ? printRunner_(dialog) : dialog.exec();
  if (result == QDialog::Accepted) PrintVariablePages(*this, &printer);
}

void CVRKKelvarionVariableView::OnFilePrintPreview() {
  kv::PrinterInUse inUse;
  QPrintPreviewDialog preview(&inUse.get(), this);
  // The preview can ask for painting more than once, for instance after a change of paper, so the
  // drawing must not alter the view.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { PrintVariablePages(*this, printer); });
  if (printRunner_) {
    printRunner_(preview);
  } else {
    preview.exec();
  }
}

// ---------------------------------------------------------------------------
// The frame

CChildFrmVar::CChildFrmVar(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The view keeps a plain pointer to doc_. As a child widget it is deleted by the QWidget base,
  // after doc_ has gone, so its destructor must not touch the document.
  view_ = new CVRKKelvarionVariableView(&doc_, this);
  layout->addWidget(view_);
  view_->OnInitialUpdate();
}

CChildFrmVar::~CChildFrmVar() = default;

void CChildFrmVar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  kv::FollowChildActivation(this, activationChild_, closed_);
}

void CChildFrmVar::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A refused close keeps the tab. closed_ is set before the tab is removed, so a second close
  // event, even one caused by the removal, ends at this check.
  if (!event->isAccepted() || closed_) return;
  closed_ = true;
  kv::programViewServices().RemoveChildTab(this);
}
