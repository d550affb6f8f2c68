/*
 * Shows which devices a project uses, one kind at a time, in a table and on paper. The frame
 * builds a button bar over the view; a kind button, the one-shot start timer and Refresh all lead
 * to ShowKind, which lets the usage object fill data_ and then copies that into the table.
 * Printing reads data_ and not the table. OnInitialUpdate has to run first, because it creates the
 * table and the usage object and starts the timer.
 */
#include "main/views/VRKUsedDeviceView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "Painter.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/views/print_page_frame.h"
#include "main/views/program_view_services.h"

namespace {

// The index is the kind number, and the frame adds it to kFirstButton to get the control id: "D"
// at index 9 has 1058 + 9 = 1067. Moving an entry therefore changes its button's id.
constexpr const char* kSymbols[10] = {"X", "Y", "M", "S", "L", "T", "C", "F", "", "D"};

constexpr unsigned int kCentred = kv::kTextCenter | kv::kTextVCenter | kv::kTextSingleLine;

}  // namespace

QString CVRKUsedDeviceView::KindSymbol(int kind) {
  return kind >= 0 && kind < 10 ? QString::fromLatin1(kSymbols[kind]) : QString();
}

// The timer is only prepared here; OnInitialUpdate starts it, and it fires once, 1000 ms later.
CVRKUsedDeviceView::CVRKUsedDeviceView(CVRKUsedDeviceDoc* doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &CVRKUsedDeviceView::OnTimer1);
}

CVRKUsedDeviceView::~CVRKUsedDeviceView() = default;

void CVRKUsedDeviceView::OnInitialUpdate() {
  list_ = new QTableWidget(this);
  list_->setObjectName(QStringLiteral("1000"));
  // The table starts without any area; resizeEvent stretches it over the view.
  list_->setGeometry(0, 0, 0, 0);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(20);
  list_->show();
  CVRKDocEntity* project = doc_ != nullptr ? doc_->project : nullptr;
  usage_ = std::make_unique<kv::UsedDeviceUsage>(project != nullptr ? project->GetUsedDeviceViewInfo() : nullptr);
  timer_->start();
}

void CVRKUsedDeviceView::OnTimer1() {
  timer_->stop();
  ShowKind(0);
}

void CVRKUsedDeviceView::ShowKind(int kind) {
  // Stored before the checks, so that Refresh tries this kind again even if the call returns
  // early, for instance because the project has no program.
  currentKind_ = kind;
  CVRKDocEntity* project = doc_ != nullptr ? doc_->project : nullptr;
  const QString symbol = KindSymbol(kind);
  if (project == nullptr || usage_ == nullptr || symbol.isEmpty()) return;
  CVRKLadderEntityContainer* program = project->GetProgramContainer();
  CVRKDeviceContainer* map = project->GetDeviceContainer();
  if (program == nullptr || map == nullptr || program->GetLadderCmtNMManager() == nullptr) return;
  // Set after the last early return, because override cursors stack and each one needs its own
  // restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Any result other than 1 leaves the table as it was.
  if (usage_->Show(symbol, *map, *program->GetLadderCmtNMManager(), data_) == 1) FillList();
  QApplication::restoreOverrideCursor();
}

void CVRKUsedDeviceView::OnRefresh() {
  // The kind is -1 until the first ShowKind, so an earlier Refresh does nothing.
  if (currentKind_ >= 0) ShowKind(currentKind_);
}

void CVRKUsedDeviceView::FillList() {
  if (list_ == nullptr) return;
  // clear() drops items and headers but keeps the table's dimensions, hence the separate reset of
  // the row count.
  list_->clear();
  list_->setRowCount(0);
  columnCount_ = static_cast<int>(data_.columns.size());
  list_->setColumnCount(columnCount_);
  for (int c = 0; c < columnCount_; ++c) {
    list_->setHorizontalHeaderItem(c, new QTableWidgetItem(data_.columns[static_cast<size_t>(c)].title));
    list_->setColumnWidth(c, data_.columns[static_cast<size_t>(c)].width);
  }
  list_->setRowCount(static_cast<int>(data_.rows.size()));
  for (int r = 0; r < static_cast<int>(data_.rows.size()); ++r) {
    const QStringList& row = data_.rows[static_cast<size_t>(r)];
    // A row may differ in length from the header: missing cells get no item, surplus ones are
    // dropped.
    for (int c = 0; c < row.size() && c < columnCount_; ++c) {
      auto* item = new QTableWidgetItem(row[c]);
      item->setTextAlignment(Qt::AlignCenter);
      list_->setItem(r, c, item);
    }
  }
}

void CVRKUsedDeviceView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize can arrive before OnInitialUpdate has created the table.
  if (list_ != nullptr) list_->setGeometry(rect());
}

// Draws in 0.1 mm units with y growing upward, so lower lines have more negative y. A page past
// the end of the data still gets its frame and column headings, but no rows.
void CVRKUsedDeviceView::DrawPage(kv::Painter& p, int page) const {
  const int pages = GetPageCount();
  const CVRKProjectProperty* property = nullptr;
  if (doc_ != nullptr && doc_->project != nullptr && doc_->project->GetProjectInfo() != nullptr) {
    property = doc_->project->GetProjectInfo()->property.get();
  }
  p.SetFont(kv::PrintPageFrame::PageFont());
  p.SetTransparentBackground();
  p.SetTextColor(kv::kColorBlack);
  kv::PageFooter footer;
  if (property != nullptr) footer = {property->title, property->company, property->writer, property->writtenDate};
  kv::PrintPageFrame::Draw(&p, QStringLiteral("Used Device"), footer, page, pages);

  const int columns = static_cast<int>(data_.columns.size());
  // Eighteen columns mean device, word and 16 numbered cells; any other count is laid out as
  // device and ten cells. The wide cells end at 400 + 16 * 85 = 1760, the narrow ones at 300 + 10
  // * 140 = 1700.
  const bool wide = columns == 18;
  const int cellWidth = wide ? 85 : 140;
  const int firstCell = wide ? 400 : 300;
  const int numbers = wide ? 16 : 10;
  p.SetPen({kv::kColorBlack, 1});
  p.DrawText(QStringLiteral("Device"), CellRect(180, -350, 300, -395), kCentred);
  if (wide) p.DrawText(QStringLiteral("Word"), CellRect(300, -350, 400, -395), kCentred);
  for (int n = 0; n < numbers; ++n) {
    const int x = firstCell + n * cellWidth;
    p.DrawText(QString::number(n + 1), CellRect(x, -350, x + cellWidth, -395), kCentred);
  }
  // At 40 rows a page, page 2 starts at row 40.
  const int first = (page - 1) * kv::UsedDeviceUsage::kRowsPerPage;
  for (int k = 0; k < kv::UsedDeviceUsage::kRowsPerPage; ++k) {
    const int r = first + k;
    if (r < 0 || r >= static_cast<int>(data_.rows.size())) break;
    const QStringList& row = data_.rows[static_cast<size_t>(r)];
    // Each row is 5 mm high: k = 0 spans -400 to -450, k = 39 spans -2350 to -2400.
    const int top = -400 - 50 * k;
    const int bottom = -450 - 50 * k;
    // Columns missing from a short row print as empty cells.
    const auto text = [&row](int c) { return c < row.size() ? row[c] : QString(); };
    p.DrawText(text(0), CellRect(180, top, 300, bottom), kCentred);
    int c = 1;
    if (wide) {
      p.Rectangle(CellRect(300, top, 400, bottom));
      p.DrawText(text(1), CellRect(300, top, 400, bottom), kCentred);
      c = 2;
    }
    for (int n = 0; n < numbers; ++n, ++c) {
      const CellRect cell(firstCell + n * cellWidth, top, firstCell + (n + 1) * cellWidth, bottom);
      p.Rectangle(cell);
      p.DrawText(text(c), cell, kCentred);
    }
  }
}

namespace {

// Pages of the view on a printer: 0.1 mm units, y growing upward.
void PrintPages(const CVRKUsedDeviceView& view, QPrinter* printer) {
  QPainter painter(printer);
  const QRectF page = printer->pageRect(QPrinter::Millimeter);
  // Device pixels per 0.1 mm: a page 200 mm and 4000 pixels wide gives 4000 / 2000 = 2. The
  // fallback of 1 avoids a division by zero.
  const double scale = page.width() > 0 ? printer->pageRect(QPrinter::DevicePixel).width() / (page.width() * 10.0) : 1.0;
  for (int n = 1; n <= view.GetPageCount(); ++n) {
    // The printer already stands on its first page, so only later pages need a new one.
    if (n > 1) printer->newPage();
    painter.save();
    // The negative factor flips the device's downward y axis. Saving and restoring around it keeps
    // the scale from multiplying with each page.
    painter.scale(scale, -scale);
    kv::QtPainter surface(&painter);
    view.DrawPage(surface, n);
    painter.restore();
  }
}

}  // namespace

int CVRKUsedDeviceView::RunDialog(QDialog& dialog) { return dialogRunner_ ? dialogRunner_(dialog) : dialog.exec(); }

void CVRKUsedDeviceView::OnFilePrint() {
  // Declared before the dialog, so it outlives both the dialog and the printing that use its
  // printer.
  kv::PrinterInUse inUse;
  QPrinter& printer = inUse.get();
  QPrintDialog dialog(&printer, this);
  if (RunDialog(dialog) == QDialog::Accepted) PrintPages(*this, &printer);
}

void CVRKUsedDeviceView::OnFilePrintPreview() {
  kv::PrinterInUse inUse;
  QPrintPreviewDialog preview(&inUse.get(), this);
  // The preview can ask for the pages repeatedly, for instance after a change of page setup, so
  // PrintPages must be repeatable.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PrintPages(*this, printer); });
  RunDialog(preview);
}

CVRKUsedDeviceFrame::CVRKUsedDeviceFrame(CVRKDocEntity* project, int projectId, QWidget* parent) : QWidget(parent) {
  doc_.project = project;
  doc_.projectID = projectId;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("1025"));
  auto* buttons = new QHBoxLayout(bar_);
  buttons->setContentsMargins(4, 2, 4, 2);
  // Created before the buttons, whose connections use the view as context and end with it. The
  // view keeps the pointer to doc_, which is already filled in.
  view_ = new CVRKUsedDeviceView(&doc_, this);
  for (int kind = 0; kind < 10; ++kind) {
    const QString symbol = CVRKUsedDeviceView::KindSymbol(kind);
    if (symbol.isEmpty()) continue;
    auto* button = new QPushButton(symbol, bar_);
    button->setObjectName(QString::number(CVRKUsedDeviceView::kFirstButton + kind));
    connect(button, &QPushButton::clicked, view_, [this, kind] { view_->ShowKind(kind); });
    buttons->addWidget(button);
  }
  auto* refresh = new QPushButton(QStringLiteral("Refresh"), bar_);
  refresh->setObjectName(QString::number(CVRKUsedDeviceView::kRefreshButton));
  connect(refresh, &QPushButton::clicked, view_, [this] { view_->OnRefresh(); });
  buttons->addWidget(refresh);
  buttons->addStretch(1);
  layout->addWidget(bar_);
  layout->addWidget(view_, 1);
  view_->OnInitialUpdate();
}

CVRKUsedDeviceFrame::~CVRKUsedDeviceFrame() = default;

QPushButton* CVRKUsedDeviceFrame::GetButton(int id) const {
  // Relies on the constructor naming each button after its control id in decimal.
  return bar_->findChild<QPushButton*>(QString::number(id));
}
