/*
 * Shows device values in a grid under one tab per device group, in a modeless dialog with run,
 * pause, paging and format controls. The tab widget pairs a bare QTabBar with the grid, keeps each
 * group's pointer in its tab and reports tab changes and cell edits to its owner. The dialog hands
 * user actions to the page object, then UpdateControls brings the buttons and the format list in
 * line with the page's state; a timer does the same at intervals. The device container has to be
 * set before OnInitDialog, which builds the tabs from it and starts the timer.
 */
#include "main/views/VRKSystemDeviceMonitorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "main/views/spread_grid.h"

// ---------------------------------------------------------------------------
// The tab control

// Tabs never narrower than the control's minimum width.
class CVRKSystemDeviceTab::MinWidthBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  int minWidth = 0;

 protected:
  // With minWidth 25, a tab that Qt would make 18 wide becomes 25, while one of 40 stays 40. The
  // initial 0 leaves Qt's widths alone.
  QSize tabSizeHint(int index) const override {
    QSize size = QTabBar::tabSizeHint(index);
    size.setWidth(std::max(size.width(), minWidth));
    return size;
  }
};

CVRKSystemDeviceTab::CVRKSystemDeviceTab(QWidget* parent)
    : QWidget(parent), bar(new MinWidthBar(this)), grid(new kv::SpreadGrid(this)) {
  setObjectName(QStringLiteral("1104"));
  bar->setUsesScrollButtons(true);
  bar->setExpanding(false);
  grid->setObjectName(QStringLiteral("1000"));
  grid->setGeometry(kGridLeft, kGridTop, kGridRight - kGridLeft, kGridBottom - kGridTop);
  // The left margin is used again on the right, so the grid sits evenly between the edges.
  setMinimumSize(kGridRight + kGridLeft, kGridBottom + 12);
}

CVRKSystemDeviceTab::~CVRKSystemDeviceTab() = default;

// To be called once per tab control: a second call would add another currentChanged connection,
// and each tab change would then reach the dialog twice. The callbacks read owner when they run,
// so a null owner just silences them.
void CVRKSystemDeviceTab::SetOwner(CVRKSystemDeviceMonitorDialog* dialog) {
  owner = dialog;
  grid->onDoubleClick = [this] {
    if (owner != nullptr) owner->OnGridDoubleClick();
  };
  grid->onEditEnded = [this] {
    if (owner != nullptr) owner->OnGridEditEnded();
  };
  grid->onCellLeft = [this](int column, int row) {
    // The cell left is static again, whatever became active.
    grid->SetStaticCell(column, row);
  };
  connect(bar, &QTabBar::currentChanged, this, [this](int index) {
    if (owner != nullptr) owner->OnSelectTab(index);
  });
}

// QTabBar makes the first inserted tab current and emits currentChanged at once, before the group
// is stored in it; the blocker keeps that signal from the dialog. An index past the end appends,
// so the group goes to the returned position: if group 1 is skipped, group 2 lands at tab 1.
void CVRKSystemDeviceTab::InsertItem(int index, const QString& text, CVRKDeviceGroup* group) {
  const QSignalBlocker quiet(bar);
  const int at = bar->insertTab(index, text);
  bar->setTabData(at, QVariant::fromValue(static_cast<void*>(group)));
}

int CVRKSystemDeviceTab::GetItemCount() const { return bar->count(); }

// Returns null for an index outside the bar, such as the -1 that QTabBar reports when it has no
// current tab, or 0 on an empty bar.
CVRKDeviceGroup* CVRKSystemDeviceTab::GetGroup(int index) const {
  if (index < 0 || index >= bar->count()) return nullptr;
  return static_cast<CVRKDeviceGroup*>(bar->tabData(index).value<void*>());
}

void CVRKSystemDeviceTab::SetMinTabWidth(int width) {
  // The cast holds because the constructor always creates the bar as a MinWidthBar.
  static_cast<MinWidthBar*>(bar)->minWidth = width;
  bar->adjustSize();
  bar->setGeometry(0, 0, this->width(), bar->sizeHint().height());
}

int CVRKSystemDeviceTab::GetMinTabWidth() const { return static_cast<const MinWidthBar*>(bar)->minWidth; }

void CVRKSystemDeviceTab::paintEvent(QPaintEvent*) {
  // Placed again at each paint so that the bar follows the control's width.
  bar->setGeometry(0, 0, width(), bar->sizeHint().height());
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  // The frame starts on the bar's last pixel row, so the two join without a gap: a bar 24 high
  // puts the frame's top at 23.
  frame.rect = rect().adjusted(0, bar->height() - 1, 0, 0);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = bar->size();
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

// ---------------------------------------------------------------------------
// The dialog

CVRKSystemDeviceMonitorDialog::CVRKSystemDeviceMonitorDialog(QWidget* parent)
    : QDialog(parent),
      tab(new CVRKSystemDeviceTab(this)),
      viewCombo(new QComboBox(this)),
      doubleWordBox(new QCheckBox(QStringLiteral("Double Word Monitoring"), this)),
      runButton(new QPushButton(QStringLiteral(">"), this)),
      pauseButton(new QPushButton(QStringLiteral("||"), this)),
      backButton(new QPushButton(QStringLiteral("<<"), this)),
      forwardButton(new QPushButton(QStringLiteral(">>"), this)),
      closeButton(new QPushButton(QStringLiteral("X"), this)),
      page(tab->Grid()) {
  setObjectName(QStringLiteral("241"));
  setWindowTitle(QStringLiteral("Device monitor"));
  setModal(false);
  constexpr int margin = 7;
  tab->setGeometry(margin, margin, CVRKSystemDeviceTab::kGridRight + CVRKSystemDeviceTab::kGridLeft,
                   CVRKSystemDeviceTab::kGridBottom + 12);
  const int below = tab->geometry().bottom() + 10;
  auto* label = new QLabel(QStringLiteral("View Options :"), this);
  label->setGeometry(margin, below, 90, 24);
  viewCombo->setObjectName(QStringLiteral("1110"));
  viewCombo->addItems({QStringLiteral("Unsigned"), QStringLiteral("Hex"), QStringLiteral("Binary"),
                       QStringLiteral("Signed")});
  viewCombo->setGeometry(margin + 92, below, 110, 24);
  doubleWordBox->setObjectName(QStringLiteral("1111"));
  doubleWordBox->setGeometry(margin + 215, below, 200, 24);
  const int buttons = below + 34;
  int x = margin;
  int id = 1112;
  // The list order sets both names and places: 1112 to 1115 from left to right, at x 7, 57, 107
  // and 157. Auto-default is off because QDialog would otherwise let Enter click a button.
  for (QPushButton* b : {runButton, pauseButton, backButton, forwardButton}) {
    b->setObjectName(QString::number(id++));
    b->setAutoDefault(false);
    b->setGeometry(x, buttons, 44, 26);
    x += 50;
  }
  closeButton->setObjectName(QStringLiteral("1116"));
  closeButton->setAutoDefault(false);
  // QRect::right() is the last pixel inside, so a button 44 wide starting at right - 43 ends flush
  // with the tab control.
  closeButton->setGeometry(tab->geometry().right() - 43, buttons, 44, 26);
  setFixedSize(tab->geometry().right() + 1 + margin, buttons + 26 + margin);

  timer.setInterval(kTimerMs);
  connect(&timer, &QTimer::timeout, this, [this] { OnTimer(); });
  connect(viewCombo, &QComboBox::currentIndexChanged, this, [this](int index) { OnViewOption(index); });
  connect(doubleWordBox, &QCheckBox::toggled, this, [this](bool checked) { OnDoubleWord(checked); });
  connect(runButton, &QPushButton::clicked, this, [this] { OnRun(); });
  connect(pauseButton, &QPushButton::clicked, this, [this] { OnPause(); });
  connect(backButton, &QPushButton::clicked, this, [this] { OnPageBack(); });
  connect(forwardButton, &QPushButton::clicked, this, [this] { OnPageForward(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { OnCloseButton(); });
}

CVRKSystemDeviceMonitorDialog::~CVRKSystemDeviceMonitorDialog() {
  timer.stop();
  // Unregisters only if SetMainFrame was given a frame.
  if (mainFrame != nullptr) page.Unregister();
}

kv::SpreadGrid* CVRKSystemDeviceMonitorDialog::Grid() const { return tab->Grid(); }

void CVRKSystemDeviceMonitorDialog::SetDeviceContainer(CVRKDeviceContainer* map) { page.SetDeviceContainer(map); }

// A null frame leaves everything as it was, the page's monitor list included.
void CVRKSystemDeviceMonitorDialog::SetMainFrame(QWidget* frame, CVRKDataArray* systemMonitorList) {
  if (frame == nullptr) return;
  mainFrame = frame;
  page.SetMonitorList(systemMonitorList);
}

void CVRKSystemDeviceMonitorDialog::OnInitDialog() {
  {
    // Blocked so that the starting format does not run OnViewOption before the page has a group.
    const QSignalBlocker quiet(viewCombo);
    viewCombo->setCurrentIndex(kv::SystemDevicePage::kUnsigned);
  }
  tab->SetMinTabWidth(25);
  tab->SetOwner(this);
  if (CVRKDeviceContainer* map = page.GetDeviceContainer()) {
    for (int i = 0; i < map->GetGroupCount(); ++i) {
      CVRKDeviceGroup* group = map->GetGroupByIndex(i);
      if (group == nullptr || !group->IsShowUsedDevice()) continue;
      tab->InsertItem(i, group->GetUsedDeviceName(), group);
    }
  }
  page.Run();
  timer.start();
  // Called directly because the tabs were inserted with signals blocked and the bar already stands
  // on tab 0, so setCurrentIndex(0) would emit nothing.
  OnSelectTab(0);
  {
    const QSignalBlocker quiet(tab->Bar());
    tab->Bar()->setCurrentIndex(0);
  }
  UpdateControls();
}

void CVRKSystemDeviceMonitorDialog::UpdateControls() {
  runButton->setEnabled(!page.IsLive());
  pauseButton->setEnabled(page.IsLive() != 0);
  backButton->setEnabled(page.CanPageBack());
  forwardButton->setEnabled(page.CanPageForward());
  doubleWordBox->setEnabled(page.IsDoubleWordEnabled());
  // The page's format wins over the list. Without the blocker, correcting the list would come back
  // through OnViewOption as if the user had chosen it.
  if (viewCombo->currentIndex() != page.GetViewOption()) {
    const QSignalBlocker quiet(viewCombo);
    viewCombo->setCurrentIndex(page.GetViewOption());
  }
}

// OnPause does not stop the timer, so this also runs while paused.
void CVRKSystemDeviceMonitorDialog::OnTimer() {
  page.Refresh();
  UpdateControls();
}

void CVRKSystemDeviceMonitorDialog::OnSelectTab(int index) {
  // The active cell is reset first, while the page still shows the group it belongs to.
  page.ResetActiveCell();
  page.SelectGroup(tab->GetGroup(index));
  UpdateControls();
}

void CVRKSystemDeviceMonitorDialog::OnViewOption(int index) {
  page.ChooseFormat(index);
  UpdateControls();
}

void CVRKSystemDeviceMonitorDialog::OnDoubleWord(bool checked) {
  page.CheckDoubleWord(checked);
  UpdateControls();
}

void CVRKSystemDeviceMonitorDialog::OnRun() {
  page.Run();
  UpdateControls();
}

void CVRKSystemDeviceMonitorDialog::OnPause() {
  page.Pause();
  UpdateControls();
}

void CVRKSystemDeviceMonitorDialog::OnPageBack() {
  page.PageBack();
  UpdateControls();
}

void CVRKSystemDeviceMonitorDialog::OnPageForward() {
  page.PageForward();
  UpdateControls();
}

// Hides the window only: the timer and the registered page stay until the
// main frame replaces the dialog.
void CVRKSystemDeviceMonitorDialog::OnCloseButton() { done(QDialog::Accepted); }

void CVRKSystemDeviceMonitorDialog::OnGridDoubleClick() { page.EditActiveCell(); }

void CVRKSystemDeviceMonitorDialog::OnGridEditEnded() { page.ResetActiveCell(); }

void CVRKSystemDeviceMonitorDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    // Other keys keep QDialog's handling; Escape must not get there, since QDialog would reject
    // and hide the window.
    QDialog::keyPressEvent(event);
    return;
  }
  // Escape never closes the monitor: it only ends the cell's editing.
  page.ResetActiveCell();
  event->accept();
}
