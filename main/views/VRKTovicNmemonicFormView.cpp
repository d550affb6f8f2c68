/*
 * Hosts the mnemonic list editor of a program window, together with a hidden instruction box and
 * four hidden column buttons. The first OnInitialUpdate creates the editor and hands it the
 * project's containers, catalogue and clipboard; created_ then lets the resize, focus, key and
 * wheel handlers act on it. An event filter on the whole application takes navigation keys and the
 * wheel away from this view's children and gives them to the editor. Commands run through
 * commands_, which is given the sibling ladder view's operations before each use. A print-out is
 * prepared once, and the resulting page range is then drawn.
 */
#include "main/views/VRKTovicNmemonicFormView.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/mnemonic_view_editor.h"
#include "main/views/program_document.h"
#include "main/views/program_view_services.h"
#include "platform/message_traits.h"

namespace {

// The column-view buttons in their order on the form: id, text, x.
struct MnemonicFormButton {
  // The id serves both as the command sent on a click and, in decimal, as the button's object
  // name.
  int id;
  const char* text;
  int x;
};
// The position in this table is also the index into buttons_: the constructor, OnInitialUpdate and
// GetButton walk both side by side with a fixed count of four, so a new row needs that count and
// the array changed too.
constexpr MnemonicFormButton kMnemonicFormButtons[] = {
    {kv::mnemonic_cmd::kButtonDevice, "D", 410},
    {kv::mnemonic_cmd::kButtonVariable, "V", 440},
    {kv::mnemonic_cmd::kButtonDeviceVariable, "DV", 470},
    {kv::mnemonic_cmd::kButtonDeviceComment, "DC", 500},
};

// The keys the application filter redirects to the editor. Other keys take the normal way through
// the focus widget.
bool IsMnemonicViewKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
  }
}

}  // namespace

// commands_ starts without a ladder editor; OnCommand and CommandState supply it, since the
// sibling view is set only later.
CVRKTovicNmemonicFormView::CVRKTovicNmemonicFormView(CVRKTovicLadderDoc* doc, QWidget* parent)
    : QWidget(parent),
      doc_(doc),
      editor_(std::make_unique<CVRKNmemonicEditor>()),
      ops_(std::make_unique<kv::NmemonicViewEditorOps>(editor_.get())),
      commands_(ops_.get(), nullptr, this) {
  doc_->AddView(this);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);

  // The form's controls: a sorted drop-down list of instruction names and
  // the column-view buttons, all hidden.
  combo_ = new QComboBox(this);
  combo_->setObjectName(QString::number(kv::mnemonic_cmd::kComboBox));
  combo_->setEditable(true);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setEnabled(false);
  combo_->hide();
  for (int i = 0; i < 4; ++i) {
    const MnemonicFormButton& b = kMnemonicFormButtons[i];
    buttons_[i] = new QPushButton(QString::fromLatin1(b.text), this);
    buttons_[i]->setObjectName(QString::number(b.id));
    buttons_[i]->hide();
    // Captured by value, as the click comes long after the loop has ended. A click runs the same
    // OnCommand as any other command.
    const int id = b.id;
    connect(buttons_[i], &QPushButton::clicked, this, [this, id] { OnCommand(id); });
  }
  // On the application object the filter sees events before the widgets they are meant for, which
  // is how keys typed in child widgets can be redirected.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

// The filter goes first, so that no event reaches a half-destroyed view. The print records are
// dropped while the operations still exist, and ops_ goes before the editor it points to.
CVRKTovicNmemonicFormView::~CVRKTovicNmemonicFormView() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  commands_.ClearPrintRecords();
  ops_.reset();
  editor_.reset();
  doc_->RemoveView(this);
}

// A null argument is ignored. commands_ is kept and only pointed at the new object, so its other
// state, such as the print range, survives the exchange.
void CVRKTovicNmemonicFormView::SetEditorOps(std::unique_ptr<kv::MnemonicViewEditor> ops) {
  if (!ops) return;
  ops_ = std::move(ops);
  commands_.SetEditor(ops_.get());
}

// Call this before the first OnInitialUpdate: ops_ receives the ladder editor only there, while
// editor_ gets it here at once.
void CVRKTovicNmemonicFormView::SetLadderEditor(CVRKLadderEditor* editor) {
  ladderEditor_ = editor;
  editor_->SetLadderEditor(editor);
}

void CVRKTovicNmemonicFormView::RebuildList() {
  ++rebuilds_;
  editor_->RebuildDataListForLadder();
}

// Null for an id that is not in the button table.
QPushButton* CVRKTovicNmemonicFormView::GetButton(int id) const {
  for (int i = 0; i < 4; ++i) {
    if (kMnemonicFormButtons[i].id == id) return buttons_[i];
  }
  return nullptr;
}

CChildFrame* CVRKTovicNmemonicFormView::Frame() const {
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* frame = dynamic_cast<CChildFrame*>(w)) return frame;
  }
  return nullptr;
}

// Asked for anew at each use, because the ladder view's SetEditorOps can replace and destroy the
// object behind this pointer.
kv::LadderViewEditor* CVRKTovicNmemonicFormView::LadderOps() const {
  return ladderView_ != nullptr ? &ladderView_->EditorOps() : nullptr;
}

// ---- Initial update ----

void CVRKTovicNmemonicFormView::OnInitialUpdate() {
  combo_->setGeometry(0, 0, 400, 200);
  // Buttons 25 wide at x 410, 440, 470 and 500 leave gaps of 5. The controls are placed on every
  // call; all that follows the created_ test happens once.
  for (int i = 0; i < 4; ++i) buttons_[i]->setGeometry(kMnemonicFormButtons[i].x, 0, 25, 24);
  if (created_) return;

  CVRKNmemonicEditor* e = editor_.get();
  e->Create(this, kv::mnemonic_cmd::kEditorWindow);
  e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Created empty; it fills the client area as the view's size is known.
  e->setGeometry(0, 0, width(), height());
  e->show();
  e->CreateEditor();
  // From here on resizing, focus, keys and the wheel reach the editor.
  created_ = true;

  // The document's own project; the active one when the document has none.
  kv::ProgramViewServices& services = kv::programViewServices();
  int projectId = doc_->GetProjectID();
  // An id of 0 means that the document belongs to no project.
  if (projectId == 0) projectId = services.GetActiveProjectID();
  CVRKDocEntity* project = services.GetDocEntity(projectId);
  // Without a project the catalogue and the program container are null; the editor is still set
  // up, with an empty instruction list.
  CVRKAppCommand* catalogue = project != nullptr ? project->GetAppCommand() : nullptr;
  ops_->SetParentView(this);
  ops_->SetLadderEntityContainer(project != nullptr ? project->GetProgramContainer() : nullptr);
  ops_->SetDeviceContainer(services.GetDeviceContainer(projectId));
  ops_->SetAppCommand(catalogue);
  ops_->SetClipboardPtr(services.GetNmemonicClipboard());
  // The frame is searched among the parents, so the view must already sit in its window when this
  // runs.
  ops_->SetTovicDocument(Frame());
  ops_->SetLadderEditor(ladderEditor_);
  // The main window's insert or overwrite mode, as the ladder view takes it.
  ops_->SetEditorInsertMode(services.GetInsertMode());
  FillComboBox(catalogue);
}

void CVRKTovicNmemonicFormView::FillComboBox(CVRKAppCommand* catalogue) {
  combo_->clear();
  // The old names are gone by now, so a null catalogue leaves the box empty.
  if (catalogue == nullptr) return;
  QStringList names;
  const int count = catalogue->GetAppCommandEntityCount();
  for (int i = 0; i < count; ++i) {
    const CVRKAppCommandEntity* entity = catalogue->GetAppCommandEntity(i);
    // The list ends at the first missing entry, even if the count promised more.
    if (entity == nullptr) break;
    names << entity->GetName();
  }
  // A sorted list, as the box keeps it.
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  // The sort ignores case, so names that differ only in case end up side by side, in no fixed
  // order between them.
  combo_->addItems(names);
}

// ---- For the main window ----

void CVRKTovicNmemonicFormView::SetInsertMode(int mode) { ops_->SetEditorInsertMode(mode); }

// This and the two queries below ask editor_ directly, not ops_, so operations exchanged through
// SetEditorOps have no influence on them.
int CVRKTovicNmemonicFormView::CheckOnlineUpData() const { return editor_->Online_CheckOnlineUpData(); }

int CVRKTovicNmemonicFormView::GetMonitoringDevice(CObArray* out, int mode) {
  return editor_->Online_GetMonitoringDevice(out, mode);
}

int CVRKTovicNmemonicFormView::GetOnlineUpData(std::vector<quint32>* out) {
  return editor_->Online_GetOnlineUpData(out, 0);
}

bool CVRKTovicNmemonicFormView::OnCommand(int id) {
  // Refreshed before each command, and likewise in CommandState, so that commands_ never works
  // with a pointer the ladder view has since replaced. It is null while no ladder view is set.
  commands_.SetLadderEditor(LadderOps());
  return commands_.OnCommand(id);
}

kv::LadderCommandState CVRKTovicNmemonicFormView::CommandState(int id) const {
  commands_.SetLadderEditor(LadderOps());
  return commands_.CommandState(id);
}

// ---- Host ----

void CVRKTovicNmemonicFormView::RepaintDocumentViews() { InvalidateProgramViews(); }

// Takes the last tab view registered before this view, as OnSwitchToMnemonic does in the ladder
// view, and relies on the same order: a tab view joins the document before the views it holds.
void CVRKTovicNmemonicFormView::SwitchToLadder() {
  CVRKFlatTabbedViewView* holder = nullptr;
  for (QWidget* view : doc_->GetViews()) {
    if (auto* tab = dynamic_cast<CVRKFlatTabbedViewView*>(view)) holder = tab;
    if (view == this) break;
  }
  if (holder != nullptr) holder->SelectTab(0);
}

int CVRKTovicNmemonicFormView::RunPrintDialog(int command, kv::PrintRange& range) {
  return kv::programViewServices().RunPrintDialog(command, range);
}

void CVRKTovicNmemonicFormView::StartPrinting(int command) {
  kv::programViewServices().StartMnemonicPrinting(this, command);
}

// Decides whether a print-out goes ahead: 1 for yes, 0 for no. A preview, or a call while printer_
// is null, goes ahead unasked. Otherwise the replaceable runner is asked if one is set, else the
// system's print dialog; only a result of 1 from the runner counts as yes.
int CVRKTovicNmemonicFormView::DoPreparePrinting(bool preview) {
  if (preview || printer_ == nullptr) return 1;
  if (printDialogRunner_) return printDialogRunner_(*printer_) == 1 ? 1 : 0;
  QPrintDialog dialog(printer_, this);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

CVRKCommManager* CVRKTovicNmemonicFormView::GetCommManager() {
  return kv::programViewServices().GetCommManager(doc_->GetProjectID());
}

// A null device still reaches the service, as an empty list; SetEffectIOEntity below does the
// same.
void CVRKTovicNmemonicFormView::ChangeCurrentValue(CVRKDeviceEntity* device) {
  CObArray devices;
  if (device != nullptr) devices.Add(device);
  kv::programViewServices().ChangeCurrentValue(&devices);
}

void CVRKTovicNmemonicFormView::SetEffectIOEntity(CVRKDeviceEntity* device) {
  CObArray devices;
  if (device != nullptr) devices.Add(device);
  kv::programViewServices().SetEffectIOEntity(&devices);
}

// ---- Printing ----

kv::FontSpec CVRKTovicNmemonicFormView::PageFont() const {
  // Family, weight, italic and underline follow the widget's font, but the height is a fixed one
  // for the page. Preparation and drawing both use this font, so that the page division fits what
  // is drawn.
  const QFont f = font();
  return kv::FontSpec{f.family(), kv::MnemonicViewCommands::kFontHeight, static_cast<int>(f.weight()), f.italic(),
                      f.underline()};
}

int CVRKTovicNmemonicFormView::PreparePrinting(kv::PrintPages& pages, bool preview) {
  return commands_.OnPreparePrinting(pages, preview, PageFont());
}

void CVRKTovicNmemonicFormView::PrintPage(kv::Painter* dc, const kv::PrintPages& pages) const {
  // Stays empty when the project, its information or its property record is missing.
  kv::PageFooter footer;
  if (CVRKDocEntity* project = kv::programViewServices().GetDocEntity(doc_->GetProjectID())) {
    if (CVRKProjectInfo* info = project->GetProjectInfo(); info != nullptr && info->property != nullptr) {
      const CVRKProjectProperty& p = *info->property;
      footer = kv::PageFooter{p.title, p.company, p.writer, p.writtenDate};
    }
  }
  commands_.PrintPage(dc, pages, footer, PageFont());
}

// Draws a range that PreparePrinting has already worked out. A range whose last page lies before
// its first prints nothing, and the device is not started.
void CVRKTovicNmemonicFormView::PrintTo(QPagedPaintDevice* device, const kv::PrintPages& pages) const {
  if (device == nullptr || pages.maxPage < pages.minPage) return;
  QPainter painter;
  if (!painter.begin(device)) return;
  // Page units of 0.1 mm, y growing upward.
  const double perTenthMm = device->logicalDpiX() / 254.0;
  // At 300 dpi one unit is 300 / 254 = 1.181 dots. As y grows upward from the top edge, a point 10
  // mm down the page has y = -100 and lands at dot 118. The factor logicalDpiY / logicalDpiX
  // allows for devices whose two resolutions differ.
  painter.scale(perTenthMm, -perTenthMm * device->logicalDpiY() / device->logicalDpiX());
  kv::QtPainter dc(&painter);
  // A copy, because the current page changes with each turn while the caller's range stays as it
  // is.
  kv::PrintPages page = pages;
  for (int p = pages.minPage; p <= pages.maxPage; ++p) {
    // The first page is already open when the painter starts.
    if (p != pages.minPage) device->newPage();
    page.currentPage = p;
    PrintPage(&dc, page);
  }
  painter.end();
}

void CVRKTovicNmemonicFormView::RunPrinter(bool preview) {
  kv::PrinterInUse inUse;
  QPrinter& printer = inUse.get();
  kv::PrintPages pages;
  // Set just for the preparation, so that DoPreparePrinting has a printer to show its dialog for.
  // It is cleared straight after; a leftover value would make PrintDirect ask as well.
  printer_ = &printer;
  const int ok = PreparePrinting(pages, preview);
  printer_ = nullptr;
  if (ok != 1) return;
  if (preview) {
    QPrintPreviewDialog dialog(&printer, this);
    // The prepared range is captured by value, so each repaint of the preview draws the same pages
    // without preparing again.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, pages](QPrinter* p) { PrintTo(p, pages); });
    dialog.exec();
    return;
  }
  PrintTo(&printer, pages);
}

void CVRKTovicNmemonicFormView::PrintDirect() {
  // The whole list, at once: without printer_ the preparation asks nothing.
  commands_.SetPrintRange(0, 99999);
  kv::PrinterInUse inUse;
  kv::PrintPages pages;
  // The range set above has to be in place before this call, which turns it into pages.
  if (PreparePrinting(pages, false) != 1) return;
  PrintTo(&inUse.get(), pages);
}

// ---- Qt ----

bool CVRKTovicNmemonicFormView::event(QEvent* event) {
  if (event->type() == kv::WindowMessageEvent::eventType()) {
    auto* message = static_cast<kv::WindowMessageEvent*>(event);
    bool handled = true;
    switch (message->message()) {
      case kv::UM_SET_INSTRUCTION_TEXT:
        // A message without text leaves the box as it was.
        if (const QString* text = kv::argsOf<kv::wm::UM_SET_INSTRUCTION_TEXT>(*message).lParam) combo_->setEditText(*text);
        // The box is hidden and disabled: the focus stays where it is.
        combo_->setFocus(Qt::OtherFocusReason);
        break;
      // Coming to another tab redraws the document's ladder and mnemonic views, as each may show
      // changes made in the other.
      case kv::UM_TAB_CHANGED: InvalidateProgramViews(); break;
      // Taken without any action, so that it does not go on to QWidget.
      case kv::UM_MONITOR_VALUES: break;
      case kv::UM_CHANGE_PRESENT_VALUE: OnCommand(kv::ladder_cmd::kChangePresentValue); break;
      case kv::UM_FORCE_IO_AT_CURSOR: SetEffectIOEntity(ops_->GetCurrCursorDeviceEntity()); break;
      default: handled = false; break;
    }
    if (handled) {
      // Handled messages report 0 and stop here.
      message->setResult(0);
      message->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void CVRKTovicNmemonicFormView::InvalidateProgramViews() {
  // Covers all ladder and mnemonic views of the document, not just the pair in this window; other
  // views, such as the tab holders, are passed over. The editors are redrawn separately because
  // they are windows of their own.
  for (QWidget* view : doc_->GetViews()) {
    if (auto* ladder = dynamic_cast<CVRKTovicLadderView*>(view)) {
      ladder->update();
      if (CVRKLadderEditor* editor = ladder->GetLadderEditor()) editor->Redraw();
    } else if (auto* mnemonic = dynamic_cast<CVRKTovicNmemonicFormView*>(view)) {
      mnemonic->update();
      // A mnemonic view that has not had its initial update yet has no editor window to redraw.
      if (mnemonic->created_) mnemonic->editor_->Redraw();
    }
  }
}

bool CVRKTovicNmemonicFormView::eventFilter(QObject* watched, QEvent* event) {
  // The application filter sees the instruction box's events too.
  if (watched == combo_) {
    // The box taking the focus closes an open rung comment window. The event itself goes on to the
    // box unchanged.
    if (event->type() == QEvent::FocusIn) ops_->KillRungCommentWnd();
    return false;
  }
  const QEvent::Type type = event->type();
  // The filter is called for every event of the application, so uninteresting types leave first.
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::Wheel) return false;
  // Objects that are not widgets can receive events too; the test must come before the cast below.
  if (!created_ || !watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  // The view and what lies inside its window; other windows keep theirs.
  if (target != this && !isAncestorOf(target)) return false;
  if (type == QEvent::Wheel) return PreTranslateWheel(target, static_cast<QWheelEvent*>(event));
  auto* key = static_cast<QKeyEvent*>(event);
  if (!IsMnemonicViewKey(key->key())) return false;
  // Qt asks with this event before it looks for a shortcut. Accepting it makes Qt send the key as
  // a KeyPress, which comes through this filter again and then reaches PreTranslateKey.
  if (type == QEvent::ShortcutOverride) {
    // The key comes as a key press, not as a shortcut of the main window.
    key->accept();
    return true;
  }
  return PreTranslateKey(key);
}

// Returning true ends the delivery, so keyPressEvent does not run for these keys and the editor
// does not act twice on one press.
bool CVRKTovicNmemonicFormView::PreTranslateKey(QKeyEvent* event) {
  // Enter goes to the editor as its key too: it opens the row's cell editor,
  // where the instruction is typed. The hidden box only mirrors the cursor
  // row's text; entered, it would put a copy of the row into the program.
  const int key = event->key();
  kv::send<kv::wm::UM_TOOLBAR_COMBO_KEYDOWN>(editor_.get(), key);
  event->accept();
  return true;
}

// Returns false to let the event take its normal way, true once the editor has been stepped.
bool CVRKTovicNmemonicFormView::PreTranslateWheel(QWidget* target, QWheelEvent* event) {
  // The editor's own surface handles its wheel itself.
  if (target == editor_.get() || target == editor_->viewport()) return false;
  const QPoint delta = event->angleDelta();
  // A sideways wheel is not the vertical wheel the editor steps with.
  if (delta.y() == 0 && delta.x() != 0) return false;
  // The event's own position is relative to the widget under the pointer, so the point is taken
  // from the global position and converted for the editor.
  const QPoint point = editor_->mapFromGlobal(event->globalPosition().toPoint());
  // A y delta of 120 steps up and -120 steps down. An event with both deltas 0 passes the test
  // above and counts as down.
  if (delta.y() <= 0) {
    editor_->MouseWheelDown(event->modifiers(), event->buttons(), point);
  } else {
    editor_->MouseWheelUp(event->modifiers(), event->buttons(), point);
  }
  event->accept();
  return true;
}

void CVRKTovicNmemonicFormView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (created_) editor_->setGeometry(0, 0, width(), height());
}

// Sees the keys the application filter lets through. The editor gets the key with its repeat
// count; the base class is called afterwards and by default leaves the event ignored, so that the
// parent may still use it.
void CVRKTovicNmemonicFormView::keyPressEvent(QKeyEvent* event) {
  if (!created_) {
    QWidget::keyPressEvent(event);
    return;
  }
  editor_->KeyDown(event->key(), event->count(), 0);
  QWidget::keyPressEvent(event);
}

// Applies the same rules as PreTranslateWheel to wheel events delivered to the view itself:
// sideways movement goes to the base class, and a vertical delta of 0 or less steps down. A change
// of these rules belongs in both places.
void CVRKTovicNmemonicFormView::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  if (!created_ || (delta.y() == 0 && delta.x() != 0)) {
    QWidget::wheelEvent(event);
    return;
  }
  const QPoint point = editor_->mapFromGlobal(event->globalPosition().toPoint());
  if (delta.y() <= 0) {
    editor_->MouseWheelDown(event->modifiers(), event->buttons(), point);
  } else {
    editor_->MouseWheelUp(event->modifiers(), event->buttons(), point);
  }
  event->accept();
}

void CVRKTovicNmemonicFormView::focusInEvent(QFocusEvent* event) {
  // The view keeps no focus of its own once the editor exists; keys typed afterwards go to the
  // editor.
  if (created_) editor_->setFocus(Qt::OtherFocusReason);
  QWidget::focusInEvent(event);
}
