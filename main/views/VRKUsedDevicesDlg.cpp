/*
 * Counts how the program uses the devices of one kind and lists the places behind a clicked cell.
 * A tab change leads to SelectKind, which recounts the program in count_ and resets the model; the
 * model stores no cells itself and reads them from count_. A click in the usage grid leads to
 * OnUsageCellClicked, which asks count_ for the uses of that cell and fills the lower grid. Both
 * empty the lower grid first, so uses from an earlier selection do not linger.
 */
#include "main/views/VRKUsedDevicesDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"

namespace {

const char* const kPositionHeaders[5] = {"Device name", "Pos", "I/O", "Type", "Address"};
// The widths add up to 850, the width the constructor gives the position grid.
constexpr int kPositionWidths[5] = {100, 100, 100, 150, 400};

// Leaving out Qt::ItemIsEditable makes the item read-only. The caller puts it into a table, which
// then owns it.
QTableWidgetItem* ReadOnlyItem(const QString& text, const QColor& background) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setBackground(background);
  item->setForeground(Qt::black);
  return item;
}

void StyleGrid(QTableView* grid) {
  grid->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(100, 100, 100); background: white; }"));
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setDragEnabled(false);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(22);
}

// Null without a project or program; the callers then skip counting or listing.
CVRKLadderCmtManager* LinesOf(CVRKDocEntity* project) {
  if (project == nullptr || project->GetProgramContainer() == nullptr) return nullptr;
  return project->GetProgramContainer()->GetLadderCmtManager();
}

}  // namespace

int CVRKUsedDevicesModel::rowCount(const QModelIndex& parent) const {
  // Row 0 holds the headings, so a kind with 20 rows gives 21. A valid parent has no children
  // because the table is flat.
  return parent.isValid() ? 0 : count_->KindRows() + 1;
}

int CVRKUsedDevicesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kv::UsedDevicesCount::kColumns;
}

QVariant CVRKUsedDevicesModel::data(const QModelIndex& index, int role) const {
  const kv::UsedDevicesCell* cell = count_->Cell(index.row(), index.column());
  // An invalid QVariant tells the view that there is nothing to show for this cell.
  if (cell == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole: return cell->text;
    case Qt::BackgroundRole: return cell->background;
    case Qt::ForegroundRole: return cell->foreground;
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
  }
}

// Column titles and their background come from row 0 of count_, the row SelectKind hides in the
// grid. Vertical headers, other roles and null cells fall through to the base class.
QVariant CVRKUsedDevicesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    const kv::UsedDevicesCell* cell = count_->Cell(0, section);
    if (cell != nullptr && role == Qt::DisplayRole) return cell->text;
    if (cell != nullptr && role == Qt::BackgroundRole) return cell->background;
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CVRKUsedDevicesModel::flags(const QModelIndex& index) const {
  return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

// The model cannot notice a recount, since the cells live in count_. The reset makes attached
// views ask again for the row count and the cells.
void CVRKUsedDevicesModel::Reset() {
  beginResetModel();
  endResetModel();
}

CVRKUsedDevicesDlg::CVRKUsedDevicesDlg(CVRKDocEntity* project, CDiagramEditor* ladderEditor, QWidget* parent)
    : QDialog(parent), project_(project), ladderEditor_(ladderEditor) {
  setObjectName(QStringLiteral("281"));
  setWindowTitle(QStringLiteral("Status of Used Devices"));
  setModal(true);
  resize(890, 470);
  // Has to exist before the model, which is handed a plain pointer to it.
  count_ = std::make_unique<kv::UsedDevicesCount>(project != nullptr ? project->GetDeviceContainer() : nullptr);

  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("1129"));
  tabs_->setGeometry(20, 10, 840, 28);
  // Adding the first tab makes it current and emits currentChanged. The signal is connected only
  // at the end of the constructor, when the grids that SelectKind needs exist, and kind 0 is then
  // selected explicitly.
  for (const kv::UsedDevicesKind& kind : kv::UsedDevicesKinds()) tabs_->addTab(QString::fromLatin1(kind.symbol));

  model_ = new CVRKUsedDevicesModel(count_.get(), this);
  usageGrid_ = new QTableView(this);
  usageGrid_->setObjectName(QStringLiteral("1024"));
  usageGrid_->setGeometry(20, 40, 840, 220);
  StyleGrid(usageGrid_);
  usageGrid_->setModel(model_);
  usageGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  usageGrid_->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { background-color: rgb(255, 203, 149); }"));
  // Column widths take effect only after setModel has given the header its columns.
  usageGrid_->setColumnWidth(0, 100);
  usageGrid_->setColumnWidth(1, 100);
  for (int c = 2; c < kv::UsedDevicesCount::kColumns; ++c) usageGrid_->setColumnWidth(c, 43);
  // The row is passed on as the model numbers it: with row 0 hidden, the first visible row arrives
  // as 1.
  connect(usageGrid_, &QTableView::clicked, this,
          [this](const QModelIndex& index) { OnUsageCellClicked(index.row(), index.column()); });

  positionGrid_ = new QTableWidget(this);
  positionGrid_->setObjectName(QStringLiteral("positionGrid"));
  positionGrid_->setGeometry(20, 280, 850, 105);
  StyleGrid(positionGrid_);
  positionGrid_->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { background-color: rgb(192, 192, 192); }"));
  SetUpPositionHeader();

  auto* label = new QLabel(QStringLiteral("Color Index"), this);
  label->setGeometry(20, 398, 200, 20);
  legendGrid_ = new QTableWidget(1, 5, this);
  legendGrid_->setObjectName(QStringLiteral("legendGrid"));
  legendGrid_->setGeometry(20, 420, 850, 30);
  StyleGrid(legendGrid_);
  legendGrid_->horizontalHeader()->hide();
  const auto& legends = kv::UsedDevicesLegends();
  for (int c = 0; c < 5; ++c) {
    // Five columns of 168 make 840, which fits the grid's 850.
    legendGrid_->setColumnWidth(c, 168);
    legendGrid_->setItem(0, c, ReadOnlyItem(QString::fromLatin1(legends[static_cast<size_t>(c)].text),
                                            legends[static_cast<size_t>(c)].background));
  }

  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { SelectKind(index); });
  SelectKind(0);
}

CVRKUsedDevicesDlg::~CVRKUsedDevicesDlg() = default;

// clear() removes the headings together with the items, so they are set again on each call. With
// the row count at 0, the list is empty until a cell is clicked.
void CVRKUsedDevicesDlg::SetUpPositionHeader() {
  positionGrid_->clear();
  positionGrid_->setRowCount(0);
  positionGrid_->setColumnCount(5);
  for (int c = 0; c < 5; ++c) {
    positionGrid_->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kPositionHeaders[c])));
    positionGrid_->setColumnWidth(c, kPositionWidths[c]);
  }
}

void CVRKUsedDevicesDlg::SelectKind(int kind) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetUpPositionHeader();
  count_->SelectKind(kind);
  // Without a program the kind still changes, but nothing is counted.
  if (const CVRKLadderCmtManager* lines = LinesOf(project_)) count_->CountProgram(*lines);
  model_->Reset();
  // Row 0 holds the headers, which the grid's header shows.
  usageGrid_->setRowHidden(0, true);
  // Brings the tab bar in line when the call did not come from it. SelectKind(2) with tab 0
  // current moves the tab, which emits currentChanged and runs SelectKind(2) again inside this
  // call; that pass finds tab and kind equal and goes no deeper. Override cursors stack, so each
  // pass restores its own.
  if (tabs_->currentIndex() != count_->Kind()) tabs_->setCurrentIndex(count_->Kind());
  QApplication::restoreOverrideCursor();
}

void CVRKUsedDevicesDlg::OnUsageCellClicked(int row, int column) {
  SetUpPositionHeader();
  const CVRKLadderCmtManager* lines = LinesOf(project_);
  if (lines == nullptr) return;
  // Runs before the view manager is fetched and handed to ListUses. Without a ladder editor,
  // ListUses gets null views and a width of 0.
  if (ladderEditor_ != nullptr) ladderEditor_->EnsureViewRows();
  const CVRKLadderCmtViewManager* views = ladderEditor_ != nullptr ? ladderEditor_->GetLadderCmtViewManager() : nullptr;
  const int width = ladderEditor_ != nullptr ? ladderEditor_->GetWorkAreaHCellCnt() : 0;
  const std::vector<kv::UsedDevicesUse> uses = count_->ListUses(*lines, row, column, views, width);
  // The rows must exist before setItem, which accepts only cells within the table's size.
  positionGrid_->setRowCount(static_cast<int>(uses.size()));
  for (int r = 0; r < static_cast<int>(uses.size()); ++r) {
    const kv::UsedDevicesUse& use = uses[static_cast<size_t>(r)];
    const QString texts[5] = {use.text, use.position, use.io, use.type, use.address};
    for (int c = 0; c < 5; ++c) positionGrid_->setItem(r, c, ReadOnlyItem(texts[c], Qt::white));
  }
}
