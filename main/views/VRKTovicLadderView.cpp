/*
 * Hosts one ladder editor inside a program window and connects it to the document's project, its
 * printing and its messages. The first OnInitialUpdate looks up the project's containers, binds
 * the editor to them and sets created_, which resizing and focus handling wait for; later calls
 * only clear the editor. Commands go through commands_, which works on the editor by way of ops_
 * and calls back into this view as its host for dialogs, messages and printing. Four program
 * commands are passed on to the sibling mnemonic editor. Printing prepares a page range, scales
 * the painter to tenths of a millimetre and draws page by page.
 */
#include "main/views/VRKTovicLadderView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/LadderDocData.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/ladder_view_editor.h"
#include "main/views/program_document.h"
#include "main/views/program_view_services.h"
#include "platform/message_traits.h"

// The members are initialised in the order the class declares them: ladderEditor, then ops_, then
// commands_. Each later one keeps a raw pointer to the one before, so that declaration order must
// stay. The editor exists from here on but has no window until OnInitialUpdate.
CVRKTovicLadderView::CVRKTovicLadderView(CVRKTovicLadderDoc* doc, QWidget* parent)
    : QWidget(parent),
      doc_(doc),
      ladderEditor(std::make_unique<CVRKLadderEditor>()),
      ops_(std::make_unique<kv::DiagramLadderViewEditor>(ladderEditor.get())),
      commands_(ops_.get(), this) {
  doc_->AddView(this);
  setFocusPolicy(Qt::StrongFocus);
}

CVRKTovicLadderView::~CVRKTovicLadderView() {
  // The editor window goes before this view's other children.
  ladderEditor.reset();
  doc_->RemoveView(this);
}

// A null argument leaves the present operations in place. Moving in the new object destroys the
// old one, so commands_ is rebuilt at once to drop its pointer to it; a print range set on the old
// commands_ is not carried over.
void CVRKTovicLadderView::SetEditorOps(std::unique_ptr<kv::LadderViewEditor> ops) {
  if (!ops) return;
  ops_ = std::move(ops);
  commands_ = kv::LadderViewCommands(ops_.get(), this);
}

// Finds the nearest enclosing frame by walking up the parents; null while the view is not placed
// in one.
CChildFrame* CVRKTovicLadderView::Frame() const {
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* frame = dynamic_cast<CChildFrame*>(w)) return frame;
  }
  return nullptr;
}

void CVRKTovicLadderView::OnInitialUpdate() {
  CVRKLadderEditor* e = ladderEditor.get();
  // The binding is made once. A repeated call keeps project, containers and window and only
  // empties the editor.
  if (created_) {
    e->Clear();
  } else {
    kv::ProgramViewServices& services = kv::programViewServices();
    // The document's own project; the active one when the document has none.
    int projectId = doc_->GetProjectID();
    if (projectId == 0) projectId = services.GetActiveProjectID();
    CVRKDocEntity* project = services.GetDocEntity(projectId);
    CVRKLadderEntityContainer* c = project != nullptr ? project->GetProgramContainer() : nullptr;
    // Binding a window is no change of the program.
    const int wasModified = project != nullptr ? project->IsModified() : 0;
    deviceContainer = services.GetDeviceContainer(projectId);
    doc_->GetDocData()->SetOrvane(deviceContainer);
    doc_->SetProgramContainer(c);
    // Without a project or program container the editor is still created, with a null container;
    // only the container's own set-up is left out.
    if (c != nullptr) {
      c->SetClipboardHandler(services.GetLadderClipboard());
      c->SetDocument(doc_->Handle());
      c->SetRunBlockFlag(1);
      c->SetCommManager(project->GetCommManager());
    }
    // The mnemonic editor is handed over only here, so SetNmemonicEditor must be called before the
    // first OnInitialUpdate. A later change reaches the Program commands below but not the ladder
    // editor.
    e->SetNmemonicEditor(nmemonicEditor);
    // A rung comment shows its whole text: it takes the rows it needs. Set
    // before the editor is bound, so that it lays the rows out once.
    e->SetRungCommentsFitText(true);
    // Of the window's panes only those shown keep their rows in step.
    e->SetRowsLaidOutWhenShown(true);
    // Should Create fail, created_ stays false: resizing and focus leave the editor alone, and the
    // next OnInitialUpdate tries the whole binding again.
    created_ = e->Create(rect(), this, doc_->GetDocData(), new CVRKLadderEntityHArrowLine, c);
    e->SetInsertMode(services.GetInsertMode());
    screenDpi = logicalDpiX();
    e->SetLadderScrollSize();
    e->SetScrollWheelMode(0);
    // Puts back the flag read before the binding; it is 0 when there is no project.
    e->SetModified(wasModified);
    e->SetGridSize(QSize(4, 4));
    e->ShowGrid(1);
    e->SetMargins(60, 0, 0, 0);
    e->ShowMargin(1);
    e->SetParentView(this);
    e->show();
  }
  // Runs after a clear as well as after the first binding, so the view comes up in base 16 each
  // time.
  ops_->SetViewDegitMode(16);
  if (ops_->HasContainer()) {
    // Opening a view shows the program in hexadecimal; that is no edit of it.
    CVRKLadderEntityContainer* c = ladderEditor->GetDiagramEntityContainer();
    const int wasModified = c != nullptr ? c->IsModified() : 0;
    ops_->ChangeConstHexaCode();
    // The flag is written only if the conversion changed it. A program that was already modified
    // before stays modified.
    if (c != nullptr && c->IsModified() != wasModified) c->SetModified(wasModified);
  }
  RepaintDocumentViews();
}

void CVRKTovicLadderView::SetInsertMode(int mode) { ladderEditor->SetInsertMode(mode); }

int CVRKTovicLadderView::CheckOnlineUpData() { return ladderEditor->Online_CheckOnlineUpData(); }

// A null list appends nothing and counts as 0 devices.
int CVRKTovicLadderView::GetMonitoringDevice(CObArray* devices, int mode) {
  return devices != nullptr ? ladderEditor->Online_GetMonitoringDevice(devices, mode) : 0;
}

int CVRKTovicLadderView::GetOnlineUpData(std::vector<quint32>* addresses) {
  return addresses != nullptr ? ladderEditor->Online_GetOnlineUpData(addresses, 0) : 0;
}

// Picks the last tab view registered with the document before this view. With the views tab A,
// ladder A, tab B, ladder B, a call from ladder B first holds tab A, then tab B, and stops at
// itself. This relies on a tab view being added to the document before the ladder view it holds.
void CVRKTovicLadderView::OnSwitchToMnemonic() {
  const std::vector<QWidget*>& views = doc_->GetViews();
  CVRKFlatTabbedViewView* holder = nullptr;
  for (QWidget* view : views) {
    if (auto* tab = dynamic_cast<CVRKFlatTabbedViewView*>(view)) holder = tab;
    if (view == this) break;
  }
  if (holder != nullptr) holder->SelectTab(1);
}

QWidget* CVRKTovicLadderView::GetEditorWindow() { return ladderEditor.get(); }

// ladderEditor is empty only once the destructor has released it, so this guard and the one in
// EndDebugDisplay matter for calls during tear-down.
void CVRKTovicLadderView::StartDebugDisplay(int hasFocus) {
  if (ladderEditor != nullptr) ladderEditor->Online_StartDebug(hasFocus);
}

void CVRKTovicLadderView::EndDebugDisplay() {
  if (ladderEditor != nullptr) ladderEditor->Online_EndDebug();
}

// ---- Host ----

void CVRKTovicLadderView::RepaintDocumentViews() {
  // The frame repaints its views together; outside a frame only this view is updated.
  if (CChildFrame* frame = Frame()) {
    frame->RepaintViews();
  } else {
    update();
  }
}

// This and the next three commands are carried out by the sibling mnemonic editor and do nothing
// until one has been set.
void CVRKTovicLadderView::ProgramCheck() {
  if (nmemonicEditor != nullptr) nmemonicEditor->OnViewProgCheck();
}

void CVRKTovicLadderView::ProgramLadderLineJoin() {
  if (nmemonicEditor != nullptr) nmemonicEditor->OnViewProgLadderLineJoin();
}

void CVRKTovicLadderView::ProgramRebuild() {
  if (nmemonicEditor != nullptr) nmemonicEditor->OnViewProgRebuild();
}

void CVRKTovicLadderView::ProgramDeleteNop() {
  if (nmemonicEditor != nullptr) nmemonicEditor->OnViewProgDeleteNop();
}

int CVRKTovicLadderView::RunOptimizeDialog(int& option) { return kv::programViewServices().RunOptimizeDialog(option); }

int CVRKTovicLadderView::RunPrintDialog(int command, kv::PrintRange& range) {
  return kv::programViewServices().RunPrintDialog(command, range);
}

void CVRKTovicLadderView::StartPrinting(int command) { kv::programViewServices().StartPrinting(this, command); }

void CVRKTovicLadderView::ShowMessage(int number) { kv::programViewServices().ShowMessage(number); }

CVRKCommManager* CVRKTovicLadderView::GetCommManager() {
  return kv::programViewServices().GetCommManager(doc_->GetProjectID());
}

// The service takes a list, so the single device is wrapped in one. A null device gives an empty
// list, and the service is still called. SetEffectIOEntity works the same way.
void CVRKTovicLadderView::ChangeCurrentValue(CVRKDeviceEntity* device) {
  CObArray devices;
  if (device != nullptr) devices.Add(device);
  kv::programViewServices().ChangeCurrentValue(&devices);
}

void CVRKTovicLadderView::SetEffectIOEntity(CVRKDeviceEntity* device) {
  CObArray devices;
  if (device != nullptr) devices.Add(device);
  kv::programViewServices().SetEffectIOEntity(&devices);
}

// ---- Printing ----

void CVRKTovicLadderView::PrintPage(kv::Painter* dc, kv::PrintPages& pages) {
  // Texts stay empty where the project, its information or its property record is missing; the
  // page is printed all the same.
  kv::LadderViewCommands::ProjectTexts texts;
  if (CVRKDocEntity* project = kv::programViewServices().GetDocEntity(doc_->GetProjectID())) {
    texts.plcType = project->GetModelName();
    if (CVRKProjectInfo* info = project->GetProjectInfo(); info != nullptr && info->property != nullptr) {
      const CVRKProjectProperty& p = *info->property;
      texts.title = p.title;
      texts.company = p.company;
      texts.writer = p.writer;
      texts.date = p.writtenDate;
      texts.comment = p.comment;
    }
  }
  commands_.PrintPage(dc, pages, texts);
}

// Prepares the page range itself, so each call, including each repaint of a preview, works out its
// pages afresh. Any result of the preparation other than 1 ends the print-out before the device is
// touched.
void CVRKTovicLadderView::PrintTo(QPagedPaintDevice* device) {
  if (device == nullptr) return;
  kv::PrintPages pages;
  if (PreparePrinting(pages) != 1) return;
  QPainter painter;
  if (!painter.begin(device)) return;
  // Page units of 0.1 mm, y growing upward.
  const double perTenthMm = device->logicalDpiX() / 254.0;
  // A 600 dpi device gives 600 / 254 = 2.362 dots per unit, so 254 units make one inch. The y
  // factor is the same value corrected by the ratio of the two resolutions: with 300 dpi
  // vertically it is -1.181. The minus sign turns the y axis upward.
  painter.scale(perTenthMm, -perTenthMm * device->logicalDpiY() / device->logicalDpiX());
  kv::QtPainter dc(&painter);
  // Called only once the painter has started, and matched by OnEndPrinting after the last page
  // while the painter is still active.
  ops_->OnBeginPrinting(&dc, pages);
  for (int page = pages.minPage; page <= pages.maxPage; ++page) {
    // The painter starts on the first page, so a new page is requested only between pages: pages 1
    // to 3 need two requests.
    if (page != pages.minPage) device->newPage();
    pages.currentPage = page;
    PrintPage(&dc, pages);
  }
  ops_->OnEndPrinting(&dc, pages);
  painter.end();
}

void CVRKTovicLadderView::RunPrinter(bool preview) {
  kv::PrinterInUse inUse;
  // inUse is declared before the dialogs and so outlives them; both work on its printer.
  QPrinter& printer = inUse.get();
  if (preview) {
    QPrintPreviewDialog dialog(&printer, this);
    // The preview may ask for its pages more than once, for instance after a change of paper, and
    // each request runs PrintTo again.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintTo(p); });
    dialog.exec();
    return;
  }
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintTo(&printer);
}

void CVRKTovicLadderView::PrintDirect() {
  // The whole program, at once, on the printer as it is set up.
  commands_.SetPrintRange(0, 99999);
  kv::PrinterInUse inUse;
  PrintTo(&inUse.get());
}

// ---- Qt ----

bool CVRKTovicLadderView::event(QEvent* event) {
  // A handled message gets result 0 and is accepted here; an unknown one goes on to QWidget like
  // an ordinary event.
  if (event->type() == kv::WindowMessageEvent::eventType()) {
    auto* message = static_cast<kv::WindowMessageEvent*>(event);
    bool handled = true;
    switch (message->message()) {
      case kv::UM_CLEAR_LADDER_SELECTION: ops_->ClearSelectObjArray(); break;
      case kv::UM_CHANGE_PRESENT_VALUE: OnCommand(kv::ladder_cmd::kChangePresentValue); break;
      // With no device at the cursor this passes null on, which becomes an empty list.
      case kv::UM_FORCE_IO_AT_CURSOR: SetEffectIOEntity(ops_->GetCurrCursorDeviceEntity()); break;
      default: handled = false; break;
    }
    if (handled) {
      message->setResult(0);
      message->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void CVRKTovicLadderView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The editor always fills the view, but has no window to size before created_ is set.
  if (created_) ladderEditor->setGeometry(0, 0, width(), height());
}

void CVRKTovicLadderView::keyPressEvent(QKeyEvent* event) {
  // Makes this view's editor the container's current one before the key is handled, as several
  // editors can share one program container.
  if (CVRKLadderEntityContainer* c = ladderEditor->GetDiagramEntityContainer()) c->SetCurEditor(ladderEditor.get());
  // The editor gets its own event with the key, modifiers and text. Auto-repeat and the repeat
  // count are not copied, so a held key arrives as single presses. The original is accepted
  // whatever the editor does with the copy, which keeps it from going on to the parent widget.
  QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
  QCoreApplication::sendEvent(ladderEditor.get(), &copy);
  event->accept();
}

void CVRKTovicLadderView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The editor takes the keyboard focus itself, so that keys normally reach it without passing
  // through keyPressEvent above.
  if (created_) ladderEditor->setFocus(Qt::OtherFocusReason);
}
