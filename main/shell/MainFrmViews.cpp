// The main window's part of the program windows: it makes them for the
// document registry, routes commands and their states to the active view,
// keeps the views of a document in step, fills the detail bar and switches
// the function keys between the drawing tools and the quick inserts.

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <map>
#include <memory>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/DiagramClipboardHandler.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/FrameViewServices.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/Resource.h"
#include "main/shell/VRKToolBars.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/VRKUsedDeviceView.h"
#include "main/views/document_sync.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/mnemonic_view_commands.h"
#include "main/views/monitoring_view.h"
#include "main/views/parameter_view.h"
#include "main/views/program_document.h"
#include "main/views/program_view_services.h"
#include "main/views/variable_view.h"
#include "platform/message_traits.h"

namespace r = resource;

namespace {

// The main window's accelerators other than the drawing tools' keys, which
// SwitchFunctionKeys sets with the active child. A command with two keys
// has two entries.
struct FrameAccelerator {
  QKeyCombination key;
  int command;
};

// A command's first row becomes its primary shortcut in Qt, the one a menu shows, so order counts:
// 57643 gets Alt+Backspace as primary and Ctrl+Z as its second key. Give each key one row, because
// two enabled actions holding the same key make it ambiguous and Qt triggers neither.
constexpr FrameAccelerator kFrameAccelerators[] = {
    {Qt::ALT | Qt::Key_Plus, 32984},          {Qt::ALT | Qt::Key_Minus, 32980},
    {Qt::CTRL | Qt::Key_A, 57642},            {Qt::CTRL | Qt::Key_C, 57634},
    {Qt::CTRL | Qt::Key_D, 32826},            {Qt::CTRL | Qt::Key_E, 32900},
    {Qt::CTRL | Qt::Key_F, 57636},            {Qt::CTRL | Qt::Key_G, 32902},
    {Qt::CTRL | Qt::Key_H, 57641},            {Qt::CTRL | Qt::Key_I, 32895},
    {Qt::CTRL | Qt::Key_L, 32824},            {Qt::CTRL | Qt::Key_N, 32904},
    {Qt::CTRL | Qt::Key_O, 32905},            {Qt::CTRL | Qt::Key_P, 57607},
    {Qt::CTRL | Qt::Key_S, 32906},            {Qt::CTRL | Qt::Key_V, 57637},
    {Qt::ALT | Qt::Key_Backspace, 57643},     {Qt::SHIFT | Qt::Key_Delete, 57635},
    {Qt::CTRL | Qt::Key_F1, 32952},           {Qt::ALT | Qt::Key_F1, 32974},
    {Qt::CTRL | Qt::Key_F10, 32888},          {Qt::SHIFT | Qt::Key_F10, 32833},
    {QKeyCombination(Qt::Key_F11), 32946},    {Qt::CTRL | Qt::Key_F11, 32976},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_F11, 32978}, {QKeyCombination(Qt::Key_F12), 32887},
    {Qt::CTRL | Qt::Key_F2, 32844},           {Qt::CTRL | Qt::Key_F5, 32866},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_F5, 33046}, {Qt::CTRL | Qt::Key_F9, 33047},
    {Qt::CTRL | Qt::Key_Insert, 57634},       {Qt::SHIFT | Qt::Key_Insert, 57637},
    {Qt::CTRL | Qt::Key_X, 57635},            {Qt::CTRL | Qt::Key_Z, 57643},
};

// The erase tool's key goes with the drawing tools' keys.
constexpr int kEraseToolCommand = 32815;
constexpr QKeyCombination kEraseToolKey = Qt::SHIFT | Qt::Key_E;

}  // namespace

// ---- Services ----

int CVRKFrameViewServices::GetActiveProjectID() { return frame_->GetActiveProjectID(); }
CVRKDocEntity* CVRKFrameViewServices::GetDocEntity(int projectId) { return frame_->GetDocEntity(projectId); }

// Yields null when the id has no project, so a caller has to test the result.
CVRKDeviceContainer* CVRKFrameViewServices::GetDeviceContainer(int projectId) {
  CVRKDocEntity* project = frame_->GetDocEntity(projectId);
  return project != nullptr ? project->GetDeviceContainer() : nullptr;
}

CVRKCommManager* CVRKFrameViewServices::GetCommManager(int projectId) { return frame_->GetCommManager(projectId); }
void CVRKFrameViewServices::ChangeCurrentValue(CObArray* devices) { frame_->ChangeCurrentValue(devices); }

int CVRKFrameViewServices::GetInsertMode() { return frame_->GetInsertMode(); }
CDiagramClipboardHandler* CVRKFrameViewServices::GetLadderClipboard() { return frame_->GetLadderClipboard(); }
CObArray* CVRKFrameViewServices::GetNmemonicClipboard() { return frame_->GetNmemonicClipboard(); }

void CVRKFrameViewServices::ActivateChild(QWidget* child) { frame_->ActivateChild(child); }
void CVRKFrameViewServices::RemoveChildTab(QWidget* child) { frame_->RemoveChildTab(child); }

// ---- Creation ----

void CMainFrame::CreateProgramViewCommands() {
  ladderClipboard_ = std::make_unique<CVRKLadderClipboardHandler>();
  SetProgramViewServices(nullptr);

  // The program window for the registry; a mnemonic-language project shows
  // every tab view on "Mnemonic".
  registry_->SetDocumentFactory([this](int kind, int projectId) -> QWidget* {
    if (kind == CVRKDocManager::kParameter) {
      // The parameter window; a failure has shown its box.
      auto frame = std::make_unique<CChildFrameParam>(GetDocEntity(projectId), projectId,
                                                       registry_->MakeParamLibrary());
      // A nonzero result means failure, and returning here lets the unique_ptr delete the frame.
      // On success release() gives up that ownership, so the frame then belongs to whoever called
      // the factory.
      if (frame->Create() != 0) return nullptr;
      return frame.release();
    }
    if (kind != CVRKDocManager::kProgram) return nullptr;
    auto* child = new CChildFrame(projectId);
    CVRKDocEntity* project = GetDocEntity(projectId);
    // Without a project the language is unknown, and the new frame's views stay as they were
    // built.
    if (project != nullptr && !project->IsLadderLanguage()) {
      for (CVRKTovicLadderView* view : child->LadderViews()) view->OnSwitchToMnemonic();
    }
    return child;
  });

  // Monitoring windows
  registry_->SetKindFactory(CVRKDocManager::kMonitoring,
                            [](int, int projectId) -> QWidget* { return new CChildFrmMonitoring(projectId); });

  // The commands of the views; the frame has no work of its own for them.
  auto add = [this](int id) {
    // An id that already has an action keeps it, along with its text. Adding a new action to the
    // window itself lets its shortcut work even though it stands in no menu.
    if (GetCommandAction(id) == nullptr) addAction(AddCommand(id, QString()));
  };
  // Both ends are included. A view command with an id outside 32700 to 33100 is not found by this
  // scan and has to be named in the list below it.
  for (int id = 32700; id <= 33100; ++id) {
    if (kv::LadderViewCommands::IsViewCommand(id) || kv::MnemonicViewCommands::IsViewCommand(id)) add(id);
  }
  for (int id : {kv::ladder_cmd::kFind, kv::ladder_cmd::kReplace, kv::ladder_cmd::kUndo, kv::ladder_cmd::kCopy,
                 kv::ladder_cmd::kCut, kv::ladder_cmd::kPaste, kv::ladder_cmd::kSelectAll, kv::ladder_cmd::kPrint,
                 kv::ladder_cmd::kPreview}) {
    add(id);
  }
  GetCommandAction(kv::ladder_cmd::kViewLadder)->setText(QStringLiteral("Ladder"));
  ApplyFrameAccelerators();
  SwitchFunctionKeys(false);
  // Qt also emits this signal with a null window when no child is active any more. The lambda
  // ignores the argument and asks for the current frame, so that case gives the keys back to the
  // drawing tools.
  connect(logo_, &QMdiArea::subWindowActivated, this, [this] { SwitchFunctionKeys(GetActiveProgramFrame() != nullptr); });
}

// Passing null installs the default services, which forward to this frame;
// CreateProgramViewCommands starts that way.
void CMainFrame::SetProgramViewServices(std::unique_ptr<kv::ProgramViewServices> services) {
  if (!services) services = std::make_unique<CVRKFrameViewServices>(this);
  viewServices_ = std::move(services);
  // The frame owns the services and hands out a bare pointer, so it must be passed on again after
  // every swap; the assignment above has already destroyed the previous object.
  kv::setProgramViewServices(viewServices_.get());
}

// ---- Program windows ----

void CMainFrame::ActivateChild(QWidget* child) {
  // The child must be the direct content of an MDI window. A widget nested deeper has another kind
  // of parent and is ignored, as is a window that belongs to a different MDI area.
  auto* window = child != nullptr ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr;
  if (window == nullptr || !logo_->subWindowList().contains(window)) return;
  if (logo_->activeSubWindow() != window) logo_->setActiveSubWindow(window);
}

void CMainFrame::RemoveChildTab(QWidget* child) {
  auto* window = child != nullptr ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr;
  if (window == nullptr) return;
  // A child window closing as a whole has left the tab bar when its close
  // ends; a frame closed on its own would leave an empty tab behind, so its
  // child window closes after it.
  QTimer::singleShot(0, window, [area = QPointer<QMdiArea>(logo_), window] {
    // The window is also the timer's context object, so Qt drops the call if the window is deleted
    // first; that is why a plain pointer can be captured here. The area has no such tie and needs
    // the QPointer.
    if (area != nullptr && area->subWindowList().contains(window)) window->close();
  });
}

CChildFrame* CMainFrame::GetActiveProgramFrame() const {
  // currentSubWindow still names the child while the application is inactive, when activeSubWindow
  // would be null. Commands and state updates therefore keep their target.
  QMdiSubWindow* child = logo_->currentSubWindow();
  return child != nullptr ? dynamic_cast<CChildFrame*>(child->widget()) : nullptr;
}

QWidget* CMainFrame::GetActiveProgramView() const {
  CChildFrame* frame = GetActiveProgramFrame();
  return frame != nullptr ? frame->GetActiveView() : nullptr;
}

std::vector<CChildFrame*> CMainFrame::ProgramFrames() const {
  std::vector<CChildFrame*> frames;
  for (QMdiSubWindow* child : logo_->subWindowList()) {
    if (auto* frame = dynamic_cast<CChildFrame*>(child->widget())) frames.push_back(frame);
  }
  return frames;
}

// Tries the possible targets in a fixed order and returns true once one has handled the command. A
// monitoring window ends the search even when it answers false, so nothing further down sees its
// commands.
bool CMainFrame::RouteCommandToView(int id) {
  // Monitoring windows
  if (auto* monitoring = CChildFrmMonitoring::Of(logo_->currentSubWindow())) return monitoring->OnCommand(id);
  // Takes print and preview alone, and just for an active variable window; otherwise it answers
  // false and the search goes on.
  if (RouteVariableWindowCommand(id)) return true;  // variable window
  // A used-device window prints its list.
  if (id == kv::ladder_cmd::kPrint || id == kv::ladder_cmd::kPreview) {
    QMdiSubWindow* child = logo_->currentSubWindow();
    auto* used = child != nullptr ? dynamic_cast<CVRKUsedDeviceFrame*>(child->widget()) : nullptr;
    if (used != nullptr && used->GetView() != nullptr) {
      if (id == kv::ladder_cmd::kPrint) {
        used->GetView()->OnFilePrint();
      } else {
        used->GetView()->OnFilePrintPreview();
      }
      return true;
    }
    // A parameter window prints through its view.
    auto* param = child != nullptr ? dynamic_cast<CChildFrameParam*>(child->widget()) : nullptr;
    if (param != nullptr && param->GetView() != nullptr) {
      if (id == kv::ladder_cmd::kPrint) {
        kv::send<kv::wm::UM_PARAM_VIEW_PRINT>(param->GetView());
      } else {
        kv::send<kv::wm::UM_PARAM_VIEW_PREVIEW>(param->GetView());
      }

      return true;
    }
  }
  // Like a monitoring window, an active mnemonic view gives the final answer. The ladder view is
  // asked when the active view is not a mnemonic one, and with no view at all the result is false.
  if (auto* mnemonic = dynamic_cast<CVRKTovicNmemonicFormView*>(GetActiveProgramView())) return mnemonic->OnCommand(id);
  auto* view = dynamic_cast<CVRKTovicLadderView*>(GetActiveProgramView());
  return view != nullptr && view->OnCommand(id);
}

// ---- Printer ----

void CMainFrame::OnPrintSetup() {
  // The dialog works on the frame's own printer object and writes accepted settings straight into
  // it, so the result of exec() needs no handling.
  QPageSetupDialog dialog(printer_.get(), this);
  dialog.setWindowTitle(QStringLiteral("Printer Setup"));
  dialog.exec();
}

void CMainFrame::OnFilePrintDirect() {
  // A parameter window is checked first, then the active program view. If none of the three types
  // matches, nothing is printed.
  QMdiSubWindow* child = logo_->currentSubWindow();
  auto* param = child != nullptr ? dynamic_cast<CChildFrameParam*>(child->widget()) : nullptr;
  if (param != nullptr && param->GetView() != nullptr) {
    param->GetView()->OnFilePrintDirect();
  } else if (auto* mnemonic = dynamic_cast<CVRKTovicNmemonicFormView*>(GetActiveProgramView())) {
    mnemonic->PrintDirect();
  } else if (auto* ladder = dynamic_cast<CVRKTovicLadderView*>(GetActiveProgramView())) {
    ladder->PrintDirect();
  }
}

// Walks over every registered action and asks the active view for its state. Commands that belong
// to no view are left alone, and a view that does not know a command either leaves the action as
// it was or, without a ladder view, sends it to the fallback rules below.
void CMainFrame::UpdateViewCommandStates() {
  auto* view = dynamic_cast<CVRKTovicLadderView*>(GetActiveProgramView());
  auto* monitoring = CChildFrmMonitoring::Of(logo_->currentSubWindow());  // Monitoring windows
  auto* mnemonic = dynamic_cast<CVRKTovicNmemonicFormView*>(GetActiveProgramView());
  // A parameter, used-device or variable window prints its own pages.
  QMdiSubWindow* activeChild = logo_->currentSubWindow();
  QWidget* activeWidget = activeChild != nullptr ? activeChild->widget() : nullptr;
  const bool childPrints = dynamic_cast<CChildFrameParam*>(activeWidget) != nullptr ||
                           dynamic_cast<CVRKUsedDeviceFrame*>(activeWidget) != nullptr ||
                           dynamic_cast<CChildFrmVar*>(activeWidget) != nullptr;
  for (const auto& [id, action] : actions_) {
    // The instruction list's commands, when its view is the active one.
    if (mnemonic != nullptr && kv::MnemonicViewCommands::IsViewCommand(id)) {
      const kv::LadderCommandState state = mnemonic->CommandState(id);
      if (!state.known) continue;
      action->setEnabled(state.enabled);
      action->setCheckable(state.checkable);
      if (state.checkable) action->setChecked(state.checked);
      if (!state.text.isEmpty()) action->setText(state.text);
      continue;
    }
    // With a mnemonic view active, its own commands were dealt with above. A command known just to
    // the ladder view still gets here, finds view null and is normally disabled by the fallback.
    const bool viewCommand = kv::LadderViewCommands::IsViewCommand(id);
    if (!viewCommand) continue;
    if (view == nullptr && childPrints && (id == kv::ladder_cmd::kPrint || id == kv::ladder_cmd::kPreview)) {
      action->setEnabled(true);
      continue;
    }
    const kv::LadderCommandState state = view != nullptr         ? view->CommandState(id)
                                         : monitoring != nullptr ? monitoring->CommandState(id)
                                                                 : kv::LadderCommandState{};
    // Also reached with a monitoring window active, for the commands that window does not know.
    if (view == nullptr && !state.known) {
      // The frame's own commands keep the frame's rules.
      if (kv::IsFrameDebugCommand(id) || id == kv::ladder_cmd::kVerify) continue;
      // Without a ladder view only the drawing tools stay (they wait for
      // one); the others have nothing to act on.
      const bool tool = kv::FindToolByCommand(id) != nullptr || id == kv::ladder_cmd::kArrow ||
                        id == kv::ladder_cmd::kErase;
      // Tools remain enabled but lose their check mark, so none looks selected while no ladder
      // view is there to use it.
      action->setEnabled(tool);
      if (action->isCheckable()) action->setChecked(false);
      continue;
    }
    // Only a ladder view can get this far with an unknown state; the action then keeps its present
    // state.
    if (!state.known) continue;
    action->setEnabled(state.enabled);
    // Checkable comes before checked because Qt shows a check mark only on a checkable action.
    // setChecked emits toggled but not triggered, so this refresh does not count as the user
    // choosing the command.
    action->setCheckable(state.checkable);
    if (state.checkable) action->setChecked(state.checked);
    if (!state.text.isEmpty()) action->setText(state.text);
  }
}

void CMainFrame::UpdateDetailBar() {
  QToolBar* bar = GetToolBar(r::IDR_DETAIL);
  if (bar == nullptr) return;
  // The order must match the four output arguments of GetDetailCurEntityInfo, since texts[i] goes
  // to the label whose object name is ids[i] in decimal.
  const int ids[] = {r::ID_DETAIL_INSTRUCTION, r::ID_DETAIL_DEVICE, r::ID_DETAIL_VARIABLE, r::ID_DETAIL_COMMENT};
  QString texts[4];
  auto* view = dynamic_cast<CVRKTovicLadderView*>(GetActiveProgramView());
  // Without a ladder view the four texts stay empty, so the loop clears the labels and disables
  // them.
  if (view != nullptr) view->EditorOps().GetDetailCurEntityInfo(texts[0], texts[1], texts[2], texts[3]);
  for (int i = 0; i < 4; ++i) {
    auto* field = bar->findChild<QLabel*>(QString::number(ids[i]));
    if (field == nullptr) continue;
    if (field->text() != texts[i]) field->setText(texts[i]);
    field->setEnabled(view != nullptr);
  }
}

void CMainFrame::UpdateZoomBar() {
  if (ladderBar_ == nullptr) return;
  QWidget* active = GetActiveProgramView();
  // No program view puts the display back to the default zoom. An active view that is not a ladder
  // view, such as the mnemonic one, leaves the last value standing.
  if (active == nullptr) {
    ladderBar_->ShowZoom(CVRKToolLadder::ZoomFactor(CVRKToolLadder::kDefaultPosition));
    return;
  }
  auto* ladder = dynamic_cast<CVRKTovicLadderView*>(active);
  if (ladder != nullptr && ladder->GetLadderEditor() != nullptr) ladderBar_->ShowZoom(ladder->GetLadderEditor()->GetZoom());
}

void CMainFrame::ApplyFrameAccelerators() {
  std::map<int, QList<QKeySequence>> keys;
  // Keys are gathered per command first because setShortcuts replaces an action's whole list.
  // Command 57634 collects Ctrl+C and Ctrl+Insert; setting them one at a time would leave just
  // Ctrl+Insert.
  for (const FrameAccelerator& accelerator : kFrameAccelerators) keys[accelerator.command] << QKeySequence(accelerator.key);
  for (const auto& [id, sequences] : keys) {
    QAction* action = GetCommandAction(id);
    if (action == nullptr) {
      action = AddCommand(id, QString());
      addAction(action);
    }
    action->setShortcuts(sequences);
  }
}

// Each row of the tool table has one key and two commands. In a program window the key triggers
// the quick insert, elsewhere it selects the drawing tool, and the other action is left without a
// key so that the two never compete.
void CMainFrame::SwitchFunctionKeys(bool programWindow) {
  programKeys_ = programWindow;
  // The erase tool has no quick counterpart, so in a program window Shift+E is simply released.
  if (QAction* erase = GetCommandAction(kEraseToolCommand)) erase->setShortcut(programWindow ? QKeySequence() : QKeySequence(kEraseToolKey));
  int count = 0;
  const kv::LadderTool* tools = kv::LadderTools(count);
  for (int i = 0; i < count; ++i) {
    const QKeySequence key(tools[i].key);
    // setShortcut discards all keys the action had. A command listed both here and in
    // kFrameAccelerators would lose its accelerator on the first switch.
    if (QAction* tool = GetCommandAction(tools[i].toolCommand)) tool->setShortcut(programWindow ? QKeySequence() : key);
    if (QAction* quick = GetCommandAction(tools[i].quickCommand)) quick->setShortcut(programWindow ? key : QKeySequence());
  }
}

void CMainFrame::SyncProgramViews(int mode, const QWidget* sender, const CVRKMessageEventInfo* info) {
  // The list holds the program windows of all projects, unfiltered; which of them change is left
  // to SyncDocumentViews.
  kv::SyncDocumentViews(ProgramFrames(), sender, info, mode);

}
