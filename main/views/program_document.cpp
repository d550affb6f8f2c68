/*
 * Builds and runs a project's program window. The frame owns a document and a splitter whose four
 * panes each hold a tab view with a ladder and a mnemonic view; the frame finds them again by
 * filtering the document's view list by type. A tab change travels as a message to the tab view,
 * then up the parent chain to the frame, which moves the active view and the focus. Views must be
 * destroyed while the document lives, because tab views take themselves off its list.
 */
#include "main/views/program_document.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/LadderDocData.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/program_view_services.h"
#include "platform/message_traits.h"

// ---- Document ----

CVRKTovicLadderDoc::CVRKTovicLadderDoc() : docData(std::make_unique<CLadderDocData>()) {}

// Defined here because the header only declares CLadderDocData, and unique_ptr needs the full type
// to delete it.
CVRKTovicLadderDoc::~CVRKTovicLadderDoc() = default;

// Compares pointers without following them, so a view may call this from its own destructor. A
// view not on the list changes nothing.
void CVRKTovicLadderDoc::RemoveView(QWidget* view) {
  views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

// ---- Splitter ----

class CFlatSplitterWnd::Splitter : public QSplitter {
 public:
  Splitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    setHandleWidth(kBarWidth);
    // Lets a pane shrink to nothing, as the initial sizes of the first row and column require.
    setChildrenCollapsible(true);
    setOpaqueResize(true);
  }
  // moveSplitter is protected in QSplitter. Handle 1 is the bar between the two panes, and moving
  // it emits splitterMoved just as a drag does.
  void Move(int position) { moveSplitter(position, 1); }

 protected:
  // The first pane keeps its size; the last takes the rest.
  void resizeEvent(QResizeEvent* event) override {
    // Read before the base class shares out the new space, which would lose the first pane's old
    // size.
    const QList<int> before = sizes();
    QSplitter::resizeEvent(event);
    if (count() != 2 || before.size() != 2) return;
    const int total = orientation() == Qt::Horizontal ? contentsRect().width() : contentsRect().height();
    const int space = total - handleWidth();
    if (space <= 0) return;
    // With sizes {300, 500} and a new width of 1004, space is 1000 and the result {300, 700}. At a
    // width of 204, space is 200, so the first pane is cut to 200 and the last gets 0.
    const int first = std::min(before[0], space);
    setSizes({first, space - first});
  }
};

CFlatSplitterWnd::CFlatSplitterWnd(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  rows_ = new Splitter(Qt::Vertical, this);
  top_ = new Splitter(Qt::Horizontal, rows_);
  bottom_ = new Splitter(Qt::Horizontal, rows_);
  rows_->addWidget(top_);
  rows_->addWidget(bottom_);
  layout->addWidget(rows_);
  for (Splitter* row : {top_, bottom_}) {
    // Placeholders, so that SetPane has a widget at each index to replace.
    row->addWidget(new QWidget(row));
    row->addWidget(new QWidget(row));
    row->setStretchFactor(0, 0);
    row->setStretchFactor(1, 1);
  }
  rows_->setStretchFactor(0, 0);
  rows_->setStretchFactor(1, 1);
  // The first row and column start empty.
  rows_->setSizes({0, 1});
  top_->setSizes({0, 1});
  bottom_->setSizes({0, 1});
  // Only the column dividers are linked; the row divider belongs to rows_ alone.
  connect(top_, &QSplitter::splitterMoved, this, [this] { CopyColumns(top_, bottom_); });
  connect(bottom_, &QSplitter::splitterMoved, this, [this] { CopyColumns(bottom_, top_); });
}

void CFlatSplitterWnd::CopyColumns(QSplitter* from, QSplitter* to) {
  // Stops a copy from starting another one in the opposite direction while it is still under way.
  if (copying_) return;
  copying_ = true;
  to->setSizes(from->sizes());
  copying_ = false;
}

// The splitter takes over the widget and the one it displaces is deleted, so pointers to the old
// pane become invalid. A bad index or null widget is ignored, and the caller then still owns the
// widget.
void CFlatSplitterWnd::SetPane(int row, int column, QWidget* widget) {
  if (row < 0 || row > 1 || column < 0 || column > 1 || widget == nullptr) return;
  Splitter* line = row == 0 ? top_ : bottom_;
  // Saved and set again so that swapping a pane leaves the divider where it was.
  const QList<int> sizes = line->sizes();
  QWidget* old = line->replaceWidget(column, widget);
  delete old;
  line->setSizes(sizes);
}

QWidget* CFlatSplitterWnd::GetPane(int row, int column) const {
  if (row < 0 || row > 1 || column < 0 || column > 1) return nullptr;
  return (row == 0 ? top_ : bottom_)->widget(column);
}

QList<int> CFlatSplitterWnd::RowSizes() const { return rows_->sizes(); }
QList<int> CFlatSplitterWnd::ColumnSizes() const { return bottom_->sizes(); }
// Moving the bottom row's bar is enough: its splitterMoved signal copies the sizes to the top row.
void CFlatSplitterWnd::MoveColumnDivider(int position) { bottom_->Move(position); }
void CFlatSplitterWnd::MoveRowDivider(int position) { rows_->Move(position); }

void CFlatSplitterWnd::paintEvent(QPaintEvent*) {
  // The outer border: shadow top-left, highlight bottom-right.
  QPainter p(this);
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// ---- Child frame ----

CChildFrame::CChildFrame(int projectId, QWidget* parent)
    : QWidget(parent), doc_(std::make_unique<CVRKTovicLadderDoc>()) {
  doc_->SetProjectID(projectId);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new CFlatSplitterWnd(this);
  layout->addWidget(splitter_);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      // The tab view's constructor registers its views with the document, so this loop order fixes
      // the order of the view list.
      splitter_->SetPane(row, column, new CVRKFlatTabbedViewView(doc_.get(), this));
    }
  }
  // Runs only after all four panes exist, first for the ladder views and then for the mnemonic
  // views.
  for (CVRKTovicLadderView* view : LadderViews()) view->OnInitialUpdate();
  for (CVRKTovicNmemonicFormView* view : MnemonicViews()) view->OnInitialUpdate();

  activateTimer_.setSingleShot(true);
  activateTimer_.setInterval(kActivateDelayMs);
  connect(&activateTimer_, &QTimer::timeout, this, [this] { OnTimer(kActivateTimer); });
  repaintTimer_.setSingleShot(true);
  repaintTimer_.setInterval(kRepaintDelayMs);
  connect(&repaintTimer_, &QTimer::timeout, this, [this] { OnTimer(kRepaintTimer); });
  // The signal reports focus changes across the whole application; OnFocusChanged picks out those
  // inside this frame.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
  activateTimer_.start();
}

CChildFrame::~CChildFrame() {
  // Comes first, since destroying a focused view moves the focus and would call back into a frame
  // being torn down.
  disconnect(qApp, nullptr, this, nullptr);
  // Must happen in the destructor body: doc_ is freed before QWidget deletes its children, and the
  // tab views still use the document as they go.
  DestroyViews();
}

// Runs on close and again from the destructor. The second run finds splitter_ and the program
// container null and has nothing left to destroy.
void CChildFrame::DestroyViews() {
  activateTimer_.stop();
  repaintTimer_.stop();
  activeView_ = nullptr;
  if (splitter_ != nullptr) {
    // The editors go while the project's container is certainly alive.
    delete splitter_;
    splitter_ = nullptr;
  }
  if (CVRKLadderEntityContainer* c = doc_->GetProgramContainer()) {
    // Cleared only if the container still names this document, so a link to another document is
    // left alone.
    if (c->GetDocument() == doc_->Handle()) c->SetDocument(nullptr);
    // The program belongs to the project, which may go before this window.
    doc_->SetProgramContainer(nullptr);
  }
}

// The list is in creation order, so the pane at (row, column) is element row * 2 + column; (1, 0)
// is element 2.
std::vector<CVRKFlatTabbedViewView*> CChildFrame::TabViews() const {
  std::vector<CVRKFlatTabbedViewView*> out;
  for (QWidget* view : doc_->GetViews()) {
    if (auto* tab = dynamic_cast<CVRKFlatTabbedViewView*>(view)) out.push_back(tab);
  }
  return out;
}

std::vector<CVRKTovicLadderView*> CChildFrame::LadderViews() const {
  std::vector<CVRKTovicLadderView*> out;
  for (QWidget* view : doc_->GetViews()) {
    if (auto* ladder = dynamic_cast<CVRKTovicLadderView*>(view)) out.push_back(ladder);
  }
  return out;
}

std::vector<CVRKTovicNmemonicFormView*> CChildFrame::MnemonicViews() const {
  std::vector<CVRKTovicNmemonicFormView*> out;
  for (QWidget* view : doc_->GetViews()) {
    if (auto* mnemonic = dynamic_cast<CVRKTovicNmemonicFormView*>(view)) out.push_back(mnemonic);
  }
  return out;
}

// A null view clears the active view and leaves the focus alone. activeView_ is a QPointer, so it
// becomes null by itself when the view is deleted.
void CChildFrame::SetActiveView(QWidget* view, bool focus) {
  activeView_ = view;
  if (focus && view != nullptr) view->setFocus(Qt::OtherFocusReason);
}

// Climbs from the focused widget to the nearest ladder or mnemonic view. Focus on a tab bar, in
// another window or nowhere finds none, and the last active view stays.
void CChildFrame::OnFocusChanged(QWidget* now) {
  for (QWidget* w = now; w != nullptr && w != this; w = w->parentWidget()) {
    if (dynamic_cast<CVRKTovicLadderView*>(w) != nullptr || dynamic_cast<CVRKTovicNmemonicFormView*>(w) != nullptr) {
      if (std::find(doc_->GetViews().begin(), doc_->GetViews().end(), w) != doc_->GetViews().end()) {
        activeView_ = w;
      }
      return;
    }
  }
}

// The view being left closes its find and replace dialogs before the other one takes the focus.
// Indexes other than 0 and 1 do nothing.
void CChildFrame::ActivateTab(int index, CVRKFlatTabbedViewView* tabView) {
  if (tabView == nullptr) return;
  if (index == 0) {
    CVRKTovicNmemonicFormView* mnemonic = tabView->GetMnemonicView();
    if (mnemonic != nullptr && mnemonic->GetNmemonicEditor() != nullptr) {
      mnemonic->GetNmemonicEditor()->CloseFindDialog();
      mnemonic->GetNmemonicEditor()->CloseReplaceDialog();
    }
    SetActiveView(tabView->GetLadderView(), true);
  } else if (index == 1) {
    if (CVRKTovicLadderView* ladder = tabView->GetLadderView()) {
      ladder->EditorOps().CloseFindDialog();
      ladder->EditorOps().CloseReplaceDialog();
    }
    SetActiveView(tabView->GetMnemonicView(), true);
  }
}

void CChildFrame::ClearLadderSelection() {
  for (CVRKTovicLadderView* view : LadderViews()) kv::send<kv::wm::UM_CLEAR_LADDER_SELECTION>(view);
}

void CChildFrame::RepaintViews() {
  for (QWidget* view : doc_->GetViews()) {
    view->update();
    if (auto* ladder = dynamic_cast<CVRKTovicLadderView*>(view)) {
      kv::InvalidateEditorWindow(ladder->GetLadderEditor());
    } else if (auto* mnemonic = dynamic_cast<CVRKTovicNmemonicFormView*>(view)) {
      kv::InvalidateEditorWindow(mnemonic->GetNmemonicEditor());
    }
  }
}

void CChildFrame::OnTimer(int id) {
  if (id == kActivateTimer) {
    activateTimer_.stop();
    const std::vector<CVRKTovicLadderView*> ladders = LadderViews();
    // The last ladder view is the bottom right pane's, the one that has room while the first row
    // and column are at 0. The focus is not moved.
    if (!ladders.empty()) SetActiveView(ladders.back());
  } else if (id == kRepaintTimer) {
    repaintTimer_.stop();
    RepaintViews();
  }
}

bool CChildFrame::event(QEvent* event) {
  if (event->type() == kv::WindowMessageEvent::eventType()) {
    auto* message = static_cast<kv::WindowMessageEvent*>(event);
    if (message->message() == kv::UM_CLEAR_LADDER_SELECTION) {
      ClearLadderSelection();
      message->setResult(0);
      message->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Starting a running timer restarts it, so a burst of resizes ends in one repaint 100 ms after
  // the last.
  if (!closed_) repaintTimer_.start();
}

void CChildFrame::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  auto* child = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (child == nullptr) return;
  if (!child->isMaximized()) child->showMaximized();
  kv::FollowChildActivation(this, activationChild_, closed_);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (!event->isAccepted() || closed_) return;
  // Set before the views go, so that resizes and activations during the teardown are ignored and a
  // second close does nothing.
  closed_ = true;
  DestroyViews();
  kv::programViewServices().RemoveChildTab(this);
}

// ---- Tab view ----

CVRKFlatTabbedViewView::CVRKFlatTabbedViewView(CVRKTovicLadderDoc* doc, QWidget* parent)
    : QWidget(parent), doc_(doc) {
  // Registers before making its two views, which keeps the tab view ahead of them in the
  // document's list.
  doc_->AddView(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  layout->addWidget(tabs_);

  ladderView_ = new CVRKTovicLadderView(doc_, this);
  mnemonicView_ = new CVRKTovicNmemonicFormView(doc_, this);
  // Binding the two views of the tab.
  ladderView_->SetNmemonicEditor(mnemonicView_->GetNmemonicEditor());
  mnemonicView_->SetLadderView(ladderView_);
  mnemonicView_->SetLadderEditor(ladderView_->GetLadderEditor());

  // The order matters: ActivateTab takes index 0 as Ladder and 1 as Mnemonic.
  tabs_->addTab(ladderView_, QStringLiteral("Ladder"));
  tabs_->addTab(mnemonicView_, QStringLiteral("Mnemonic"));
  // Connected after the tabs are added, because adding the first one emits currentChanged while
  // the frame is still being built.
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this](int index) { kv::send<kv::wm::UM_TAB_CHANGED>(this, index); });
}

CVRKFlatTabbedViewView::~CVRKFlatTabbedViewView() {
  // Deleting a page changes the current tab, which would otherwise send a message to this
  // half-destroyed view.
  disconnect(tabs_, nullptr, this, nullptr);
  // The two views go first, then this one leaves the document.
  delete ladderView_;
  ladderView_ = nullptr;
  delete mnemonicView_;
  mnemonicView_ = nullptr;
  doc_->RemoveView(this);
}

int CVRKFlatTabbedViewView::CurrentTab() const { return tabs_->currentIndex(); }

// Selecting the tab already shown emits no signal, so the frame hears nothing.
void CVRKFlatTabbedViewView::SelectTab(int index) { tabs_->setCurrentIndex(index); }

void CVRKFlatTabbedViewView::OnTabChanged(int index) {
  // The splitters lie between this view and its frame, so the frame is searched for upwards rather
  // than taken as the direct parent.
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* frame = dynamic_cast<CChildFrame*>(w)) {
      frame->ActivateTab(index, this);
      return;
    }
  }
}

bool CVRKFlatTabbedViewView::event(QEvent* event) {
  if (event->type() == kv::WindowMessageEvent::eventType()) {
    auto* message = static_cast<kv::WindowMessageEvent*>(event);
    if (message->message() == kv::UM_TAB_CHANGED) {
      OnTabChanged(kv::argsOf<kv::wm::UM_TAB_CHANGED>(*message).wParam);
      message->setResult(0);
      message->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

namespace kv {

void InvalidateEditorWindow(QObject* window) {
  if (auto* ladder = dynamic_cast<CDiagramEditor*>(window)) {
    ladder->Redraw();
  } else if (auto* list = dynamic_cast<CVRKNmemonicEditor*>(window)) {
    list->Redraw();
  } else if (auto* widget = qobject_cast<QWidget*>(window)) {
    widget->update();
  }
}

}  // namespace kv
