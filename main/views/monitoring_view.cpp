/*
 * Shows the project's monitoring list in four table views that share one document, inside a
 * splitter frame. Each view keeps its own kv::MonitorRows as the model: TakeSelection copies the
 * table's selection into it, a kv function changes it, and Render writes the result back to the
 * table. The document holds what the views share, namely project id, device map, monitoring list
 * and number format. After a registration or deletion in one view the others are rebuilt. The
 * frame passes commands to the active view and new-value messages to the document's views.
 */
#include "main/views/monitoring_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

#include "comm/VRKCommManager.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/views/monitoring_dialog.h"
#include "main/views/program_document.h"
#include "main/views/program_view_services.h"
#include "platform/message_traits.h"

namespace mcmd = kv::monitor_cmd;

// ---- Document ----

void CVRKKelvarionMonitoringDoc::RemoveView(CVRKKelvarionMonitorView* view) {
  views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

// ---- View ----

CVRKKelvarionMonitorView::CVRKKelvarionMonitorView(CVRKKelvarionMonitoringDoc* doc, QWidget* parent)
    : QTableWidget(parent), doc_(doc) {
  doc_->AddView(this);
  setColumnCount(kv::kMonitorColumnCount);
  QStringList titles;
  for (const kv::MonitorColumn& column : kv::MonitorColumns()) titles << QString::fromLatin1(column.title);
  setHorizontalHeaderLabels(titles);
  for (int i = 0; i < kv::kMonitorColumnCount; ++i) setColumnWidth(i, kv::MonitorColumns()[static_cast<size_t>(i)].width);
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);  // full-row selection
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

CVRKKelvarionMonitorView::~CVRKKelvarionMonitorView() { doc_->RemoveView(this); }

// Built afresh for each operation, so list, number format and connection state are those of the
// moment and not of an earlier call.
kv::MonitorListContext CVRKKelvarionMonitorView::Context() {
  kv::MonitorListContext context;
  context.rows = &rows_;
  context.list = doc_->GetMonitorList();
  context.numberFormat = doc_->GetNumberFormat();
  context.connected = Connected();
  return context;
}

bool CVRKKelvarionMonitorView::Connected() const {
  return kv::programViewServices().GetCommManager(doc_->GetProjectID()) != nullptr;
}

// Stricter than Connected(): the communication manager must exist and its monitor mode must not be
// 0. Changing a present value depends on this, while showing values needs just the connection.
bool CVRKKelvarionMonitorView::MonitoringOn() const {
  CVRKCommManager* comm = kv::programViewServices().GetCommManager(doc_->GetProjectID());
  return comm != nullptr && comm->GetMonitorMode() != 0;
}

void CVRKKelvarionMonitorView::OnInitialUpdate() {
  kv::ProgramViewServices& services = kv::programViewServices();
  const int projectId = services.GetActiveProjectID();
  doc_->SetProjectID(projectId);
  doc_->SetDeviceContainer(services.GetDeviceContainer(projectId));
  CVRKDocEntity* project = services.GetDocEntity(projectId);
  // Must be set before RebuildRows, which reads the list through Context(). Without a project the
  // list is null and the table comes out empty.
  doc_->SetMonitorList(project != nullptr ? project->GetMonitorList() : nullptr);
  RebuildRows();
}

void CVRKKelvarionMonitorView::RebuildRows() {
  kv::RebuildMonitorRows(Context());
  Render();
}

void CVRKKelvarionMonitorView::OnMonitorValues() {
  TakeSelection();  // the user's selection stays
  kv::WriteMonitorValues(Context());
  Render();
}

void CVRKKelvarionMonitorView::RewriteRows() {
  TakeSelection();
  kv::RewriteMonitorRows(Context());
  Render();
}

// The other views' rows still point to the entries they were built from. After a deletion some of
// those are gone, so this has to run before the other views use their rows again.
void CVRKKelvarionMonitorView::RebuildOtherViews() {
  for (CVRKKelvarionMonitorView* view : doc_->GetViews()) {
    if (view != this) view->RebuildRows();
  }
}

void CVRKKelvarionMonitorView::OnRegister() {
  TakeSelection();
  const std::vector<int> selected = rows_.SelectedRows();
  // Exactly one selected row means revise it; none or several mean add. The dialog is preset in
  // the first case only.
  const bool editMode = selected.size() == 1;
  CVRKDeviceEntity* preset = nullptr;
  int section = 0;
  if (editMode) {
    if (const CVRKMonitorDeviceEntity* entry = rows_.Entry(selected.front())) {
      preset = entry->firstDevice;
      section = entry->option;
    }
  }
  CVRKDialogMonitorDeviceReg dialog(doc_->GetDeviceContainer(), preset, section, this);
  // Cancel leaves rows and list untouched, since nothing is written before this point.
  if (dialog.exec() != QDialog::Accepted) return;
  const auto limitReached = [this] {
    CVRKMessageStr().VRKMessageBox(kv::MonitorLimitText(), VRKMessageMessages::kCaption, this, kv::Buttons::Ok,
                                   kv::Icon::Warning);
  };
  if (kv::RegisterMonitorDevices(Context(), dialog.GetSelectedDevices(), dialog.GetSection(), editMode,
                                 limitReached) == 0) {
    return;
  }
  Render();
  RebuildOtherViews();
}

void CVRKKelvarionMonitorView::OnDelete() {
  TakeSelection();
  if (rows_.SelectedRows().empty()) return;
  const int answer = CVRKMessageStr().VRKMessageBox(VRKKelvarionMessages::kDeleteMonitorDevices,
                                                    VRKMessageMessages::kCaption, this, kv::Buttons::YesNoCancel,
                                                    kv::Icon::Question);
  // No and Cancel both keep the rows.
  if (answer != static_cast<int>(kv::Answer::Yes)) return;
  // This deletes the entries themselves, so the rebuild of the other views below must follow it.
  kv::DeleteSelectedMonitorRows(Context());
  Render();
  RebuildOtherViews();
}

void CVRKKelvarionMonitorView::OnChangePresentValue() {
  TakeSelection();
  CObArray devices;
  // With several rows selected the first one's device is passed; with none the service is called
  // with an empty array.
  if (CVRKDeviceEntity* device = kv::SelectedMonitorDevice(rows_)) devices.Add(device);
  kv::programViewServices().ChangeCurrentValue(&devices);
}

bool CVRKKelvarionMonitorView::OnCommand(int id) {
  if (const int format = kv::MonitorFormatOf(id); format != 0) {
    // The format lives in the shared document, but just this view is rewritten here. The others
    // pick it up at their next value update or rewrite.
    doc_->SetNumberFormat(format);
    RewriteRows();
    return true;
  }
  switch (id) {
    case mcmd::kChangePresentValue: OnChangePresentValue(); return true;
    case mcmd::kAddReviseDevice: OnRegister(); return true;
    // False hands the command back to the frame, which may still handle it.
    default: return false;
  }
}

kv::LadderCommandState CVRKKelvarionMonitorView::CommandState(int id) const {
  kv::LadderCommandState state;
  if (kv::MonitorFormatOf(id) != 0) {
    state.known = true;
    state.checkable = true;
    state.checked = kv::MonitorFormatChecked(id, doc_->GetNumberFormat());
  } else if (id == mcmd::kChangePresentValue) {
    state.known = true;
    state.enabled = MonitoringOn();
  }
  return state;
}

std::unique_ptr<QMenu> CVRKKelvarionMonitorView::MakeContextMenu() {
  // The menu has this view as parent and is also owned by the returned pointer. Deleting it
  // through the pointer takes it off the parent, so it is not deleted twice.
  auto menu = std::make_unique<QMenu>(QStringLiteral("MONITOR"), this);
  QAction* add = menu->addAction(QStringLiteral("Add & Revise Device "));
  add->setData(mcmd::kAddReviseDevice);
  add->setObjectName(QString::number(mcmd::kAddReviseDevice));
  QAction* change = menu->addAction(QStringLiteral("Change Present value"));
  change->setData(mcmd::kChangePresentValue);
  change->setObjectName(QString::number(mcmd::kChangePresentValue));
  change->setEnabled(MonitoringOn());
  return menu;
}

bool CVRKKelvarionMonitorView::event(QEvent* event) {
  if (event->type() == kv::WindowMessageEvent::eventType()) {
    auto* message = static_cast<kv::WindowMessageEvent*>(event);
    // Sent to a view, the message updates that view alone; sent to the frame, it updates the
    // document's views.
    if (message->message() == kv::UM_MONITOR_VALUES) {
      OnMonitorValues();
      message->setResult(0);
      message->accept();
      return true;
    }
  }
  return QTableWidget::event(event);
}

void CVRKKelvarionMonitorView::focusInEvent(QFocusEvent* event) {
  QTableWidget::focusInEvent(event);
  // Focus entering one view rereads device names, variables and comments in all views of the
  // document. The loop runs over a copy of the view list.
  const std::vector<CVRKKelvarionMonitorView*> views = doc_->GetViews();
  for (CVRKKelvarionMonitorView* view : views) view->RewriteRows();
}

void CVRKKelvarionMonitorView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: OnRegister(); return;
    case Qt::Key_Delete: OnDelete(); return;
    default: QTableWidget::keyPressEvent(event);
  }
}

void CVRKKelvarionMonitorView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first click has normally set the selection already, so a double click on a row opens the
  // dialog for that row.
  OnRegister();
  QTableWidget::mouseDoubleClickEvent(event);
}

void CVRKKelvarionMonitorView::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu = MakeContextMenu();
  QAction* chosen = menu->exec(event->globalPos());
  if (chosen == nullptr) return;
  // The id is copied out before the menu is destroyed, because the chosen action belongs to the
  // menu.
  const int id = chosen->data().toInt();
  menu.reset();
  if (id == mcmd::kChangePresentValue) {
    OnChangePresentValue();
  } else if (id == mcmd::kAddReviseDevice) {
    OnRegister();
  }
}

// Must run before an operation that ends in Render, which sets the table's selection from rows_;
// without it, what the user selected since the last Render would be undone.
void CVRKKelvarionMonitorView::TakeSelection() {
  // The table and the rows can differ in length until Render has run, so just the rows both have
  // are read.
  const int count = std::min(rows_.Count(), rowCount());
  for (int i = 0; i < count; ++i) rows_.SetSelected(i, selectionModel()->isRowSelected(i, QModelIndex()));
  rows_.SetCurrent(currentIndex().isValid() ? currentIndex().row() : -1);
}

void CVRKKelvarionMonitorView::Render() {
  const int count = rows_.Count();
  // The row count is set first, because cells and selection indexes below need existing rows.
  if (rowCount() != count) setRowCount(count);
  for (int row = 0; row < count; ++row) {
    for (int column = 0; column < kv::kMonitorColumnCount; ++column) {
      const QString text = rows_.Text(row, column);
      QTableWidgetItem* cell = item(row, column);
      if (cell == nullptr) {
        setItem(row, column, new QTableWidgetItem(text));
        // Counts cells created or changed. Equal texts are skipped, so a value update that changes
        // two cells adds 2.
        ++tableWrites_;
      } else if (cell->text() != text) {
        cell->setText(text);
        ++tableWrites_;
      }
    }
  }
  QItemSelection selection;
  for (int row : rows_.SelectedRows()) {
    selection.select(model()->index(row, 0), model()->index(row, kv::kMonitorColumnCount - 1));
  }
  // ClearAndSelect replaces the old selection in one step; an empty selection clears it.
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  const int current = rows_.Current();
  selectionModel()->setCurrentIndex(current >= 0 ? model()->index(current, 0) : QModelIndex(),
                                    QItemSelectionModel::NoUpdate);
}

// ---- Frame ----

CChildFrmMonitoring::CChildFrmMonitoring(int projectId, QWidget* parent)
    : QWidget(parent), doc_(std::make_unique<CVRKKelvarionMonitoringDoc>()) {
  doc_->SetProjectID(projectId);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new CFlatSplitterWnd(this);
  layout->addWidget(splitter_);
  // The pane that has size at first takes the first view; a drag of a
  // divider shows the others.
  splitter_->SetPane(1, 1, new CVRKKelvarionMonitorView(doc_.get(), this));
  // Creation order matters: the views enter the document's list as they are made, and the front of
  // that list becomes the active view below.
  splitter_->SetPane(0, 0, new CVRKKelvarionMonitorView(doc_.get(), this));
  splitter_->SetPane(0, 1, new CVRKKelvarionMonitorView(doc_.get(), this));
  splitter_->SetPane(1, 0, new CVRKKelvarionMonitorView(doc_.get(), this));
  // Runs once the panes exist; each view fills itself from the active project.
  for (CVRKKelvarionMonitorView* view : Views()) view->OnInitialUpdate();
  activeView_ = Views().front();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

CChildFrmMonitoring::~CChildFrmMonitoring() {
  // Deleting the views can move the focus, so the connection is cut first; otherwise
  // OnFocusChanged could run on a frame that is being destroyed.
  disconnect(qApp, nullptr, this, nullptr);
  // Members are destroyed before the QWidget base deletes its children. Left to that order, doc_
  // would be gone when the view destructors call RemoveView.
  DestroyViews();
}

CChildFrmMonitoring* CChildFrmMonitoring::Of(QMdiSubWindow* child) {
  return child != nullptr ? dynamic_cast<CChildFrmMonitoring*>(child->widget()) : nullptr;
}

std::vector<CVRKKelvarionMonitorView*> CChildFrmMonitoring::Views() const { return doc_->GetViews(); }

// Can run twice, on close and again in the destructor: splitter_ is null the second time, and
// deleting null does nothing.
void CChildFrmMonitoring::DestroyViews() {
  activeView_ = nullptr;
  // The views leave the document while it is alive.
  delete splitter_;
  splitter_ = nullptr;
}

// Climbs from the focused widget to the frame and takes the first monitoring view on the way. When
// focus goes elsewhere, such as to another window, activeView_ is kept, so commands still reach
// the last used view.
void CChildFrmMonitoring::OnFocusChanged(QWidget* now) {
  for (QWidget* w = now; w != nullptr && w != this; w = w->parentWidget()) {
    if (auto* view = dynamic_cast<CVRKKelvarionMonitorView*>(w)) {
      const auto& views = doc_->GetViews();
      if (std::find(views.begin(), views.end(), view) != views.end()) activeView_ = view;
      return;
    }
  }
}

bool CChildFrmMonitoring::OnCommand(int id) {
  if (activeView_ != nullptr && activeView_->OnCommand(id)) return true;
  // A view handles these two itself, so this branch is reached when there is no active view.
  if (id == mcmd::kDecimalView || id == mcmd::kHexadecimalView) {
    OnFrameNumberFormat(kv::MonitorFormatOf(id));
    return true;
  }
  return false;
}

kv::LadderCommandState CChildFrmMonitoring::CommandState(int id) const {
  if (activeView_ != nullptr) return activeView_->CommandState(id);
  return {};
}

void CChildFrmMonitoring::OnFrameNumberFormat(int format) {
  doc_->SetNumberFormat(format);
  // The format is stored before this test, so it also holds for a later connection. Without one
  // there are no values to rewrite.
  if (kv::programViewServices().GetCommManager(doc_->GetProjectID()) == nullptr) return;
  for (CVRKKelvarionMonitorView* view : doc_->GetViews()) view->OnMonitorValues();
}

bool CChildFrmMonitoring::event(QEvent* event) {
  if (event->type() == kv::WindowMessageEvent::eventType()) {
    auto* message = static_cast<kv::WindowMessageEvent*>(event);
    if (message->message() == kv::UM_MONITOR_VALUES) {
      // Every view of the document writes its new values.
      const std::vector<CVRKKelvarionMonitorView*> views = doc_->GetViews();
      for (CVRKKelvarionMonitorView* view : views) view->OnMonitorValues();
      message->setResult(0);
      message->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void CChildFrmMonitoring::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Called on each show; activationChild_ and closed_ carry the state from one call to the next.
  kv::FollowChildActivation(this, activationChild_, closed_);
}

void CChildFrmMonitoring::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The base handler may refuse the close, and a second close event can arrive; closed_ makes the
  // teardown and the removal of the tab happen once.
  if (!event->isAccepted() || closed_) return;
  closed_ = true;
  DestroyViews();
  kv::programViewServices().RemoveChildTab(this);
}
