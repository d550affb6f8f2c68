// The main window's part of monitoring and debugging: the commands' menu
// entries, the frame's parts the commands use and the services for views.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "main/project/VRKDocManager.h"
#include "main/project/document_registry.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/program_document.h"

namespace {

namespace mc = kv::monitor_command;

// The ladder view of a program window, as monitoring and the debug display
// reach it: the view answers the queries from its editor, which follows the
// debug stop.
class LadderViewLink : public kv::MonitorProgramView {
 public:
  explicit LadderViewLink(CVRKTovicLadderView* view) : view_(view) {}
  int CheckOnlineUpData() override { return view_->CheckOnlineUpData(); }
  // The ladder view's query has no flag, so the flag of the interface is dropped here; the
  // mnemonic link passes it on.
  void GetOnlineUpData(std::vector<quint32>* addresses, int /*flag*/) override { view_->GetOnlineUpData(addresses); }
  void GetMonitoringDevice(CObArray* devices, int flag) override { view_->GetMonitoringDevice(devices, flag); }
  int IsLadderView() const override { return 1; }
  void FindPositionView(int line, int column, int kind) override {
    // Without an editor in the view the request is dropped.
    if (CVRKLadderEditor* editor = view_->GetLadderEditor()) editor->FindPositionView(line, column, kind);
  }
  // A ladder view follows the debugger by line and column through FindPositionView, so a trace by
  // row does nothing here. MnemonicViewLink is the reverse, and IsLadderView tells the caller
  // which of the two calls has an effect.
  void ViewTrace(int /*row*/, int /*flag*/) override {}
  void InvalidateView() override {
    // The view and its editor are repainted separately, and the view is updated even if it has no
    // editor.
    view_->update();
    if (CVRKLadderEditor* editor = view_->GetLadderEditor()) editor->Redraw();
  }

 private:
  CVRKTovicLadderView* view_;
};

// The mnemonic view of a program window: its instruction-list editor
// answers and traces to the debug step.
class MnemonicViewLink : public kv::MonitorProgramView {
 public:
  explicit MnemonicViewLink(CVRKNmemonicEditor* editor) : editor_(editor) {}
  int CheckOnlineUpData() override { return editor_->Online_CheckOnlineUpData(); }
  void GetOnlineUpData(std::vector<quint32>* addresses, int flag) override {
    editor_->Online_GetOnlineUpData(addresses, flag);
  }
  void GetMonitoringDevice(CObArray* devices, int flag) override { editor_->Online_GetMonitoringDevice(devices, flag); }
  int IsLadderView() const override { return 0; }
  void FindPositionView(int /*line*/, int /*column*/, int /*kind*/) override {}
  void ViewTrace(int row, int flag) override { editor_->ViewTrace(row, flag); }
  void InvalidateView() override { editor_->Redraw(); }

 private:
  // Not owned. ProgramViews creates a link only for an editor that exists, so the methods use it
  // without a test.
  CVRKNmemonicEditor* editor_;
};

// Forwards to the frame what monitoring and debugging need from it. The three questions about
// views go to a separate source once one is set, and are answered from the frame's own windows
// otherwise.
class FrameMonitorHost : public kv::MonitorDebugHost {
 public:
  explicit FrameMonitorHost(CMainFrame* frame) : frame_(frame) {}
  CVRKConnection& Connection() override { return frame_->GetConnection(); }
  QObject* ReplyWindow() override { return frame_; }
  CVRKDocEntity* FindProject(int projectId) override { return frame_->GetDocManager().FindProject(projectId); }
  void OutputLine(const QString& line) override { frame_->GetOutputBar()->AddLine(line); }

  // Without a source set: the ladder and mnemonic views of the project's
  // program windows, in each document's view order; valid until the next
  // call.
  std::vector<kv::MonitorProgramView*> ProgramViews(int projectId) override {
    if (views_ != nullptr) return views_->ProgramViews(projectId);
    // This destroys the links of the previous call, whatever project it was for. After
    // ProgramViews(1), a call of ProgramViews(2) leaves the first list with dead pointers, so
    // callers must not keep a list across calls.
    links_.clear();
    for (CChildFrame* frame : frame_->ProgramFrames()) {
      // A window without the property reads as project 0 and is passed over for every other
      // project.
      if (frame->property(CVRKMdiDocumentRegistry::kProjectProperty).toInt() != projectId) continue;
      for (QWidget* view : frame->GetDocument()->GetViews()) {
        // The type of the view decides which link it gets. Views of other types, and mnemonic
        // views that have no editor yet, are left out of the result.
        if (auto* ladder = dynamic_cast<CVRKTovicLadderView*>(view)) {
          links_.push_back(std::make_unique<LadderViewLink>(ladder));
        } else if (auto* mnemonic = dynamic_cast<CVRKTovicNmemonicFormView*>(view)) {
          if (CVRKNmemonicEditor* editor = mnemonic->GetNmemonicEditor())
            links_.push_back(std::make_unique<MnemonicViewLink>(editor));
        }
      }
    }
    // The result holds plain pointers while links_ keeps the ownership, so callers must not delete
    // them.
    std::vector<kv::MonitorProgramView*> found;
    for (const auto& link : links_) found.push_back(link.get());
    return found;
  }
  std::vector<QObject*> MonitoringViews(int projectId) override {
    if (views_ != nullptr) return views_->MonitoringViews(projectId);
    std::vector<QObject*> found;
    for (const kv::ProjectDocument& document : kv::documentRegistry().ProjectDocuments()) {
      if (document.kind == CVRKDocManager::kMonitoring && document.projectId == projectId && document.document)
        found.push_back(document.document);
    }
    return found;
  }
  int ActiveProgramViewProject() override {
    if (views_ != nullptr) return views_->ActiveProgramViewProject();
    // With a window of another kind in front, such as a monitoring window, the answer is 0 even if
    // program windows are open behind it.
    const QMdiSubWindow* child = frame_->logoWindow()->currentSubWindow();
    return CVRKMdiDocumentRegistry::DocumentKind(child) == CVRKDocManager::kProgram
               ? CVRKMdiDocumentRegistry::DocumentProject(child)
               : 0;
  }

  // Not owned, so the source has to outlive its use here. Null means the frame's own windows are
  // used.
  kv::MonitorViewSource* views_ = nullptr;

 private:
  // Owns the links that the last call of ProgramViews handed out.
  std::vector<std::unique_ptr<kv::MonitorProgramView>> links_;
  CMainFrame* frame_;
};

}  // namespace

// The host is built first because the debugging object gets a plain pointer to it. The Debug menu
// has to be created before CompleteMenusAndBars runs, which finds it by exactly this title and
// adds the program windows' commands above and below these entries.
void CMainFrame::CreateMonitorDebug(QMenu* online) {
  monitorDebugHost_ = std::make_unique<FrameMonitorHost>(this);
  monitorDebug_ = std::make_unique<CVRKMonitorDebug>(monitorDebugHost_.get());
  online->addAction(AddCommand(mc::kStartMonitoring, QStringLiteral("Start Monitoring")));
  online->addAction(AddCommand(mc::kStopMonitoring, QStringLiteral("Stop Monitoring")));
  QMenu* debug = menuBar()->addMenu(QStringLiteral("Debug(&D)"));
  debug->addAction(AddCommand(mc::kDebugOneScan, QStringLiteral("Debug-1 scan")));
  debug->addAction(AddCommand(mc::kDebugBit, QStringLiteral("Debug-Bit")));
  debug->addAction(AddCommand(mc::kDebugWord, QStringLiteral("Debug-Word")));
  debug->addAction(AddCommand(mc::kDebugLine, QStringLiteral("Debug-Line")));
  debug->addAction(AddCommand(mc::kDebugScan, QStringLiteral("Debug-Scan")));
  debug->addAction(AddCommand(mc::kDebugStep, QStringLiteral("Debug-Step")));
  debug->addAction(AddCommand(mc::kStopDebugging, QStringLiteral("Stop Debugging")));
  debug->addSeparator();
  debug->addAction(AddCommand(mc::kForcedIO, QStringLiteral("Forced I/O Settings")));
  // Trigger and time chart have no menu entry; their commands come from views.
  AddCommand(mc::kTrigger, QString());
  AddCommand(mc::kTimeChart, QString());
}

void CMainFrame::SetMonitorViewSource(kv::MonitorViewSource* views) {
  // The cast holds because CreateMonitorDebug stores no other type of host; it must have run
  // before this call. Passing null returns to the frame's own windows.
  static_cast<FrameMonitorHost*>(monitorDebugHost_.get())->views_ = views;
}

int CMainFrame::ChangeCurrentValue(CObArray* devices) { return monitorDebug_->ChangeCurrentValue(devices); }

int CMainFrame::SetEffectIOEntity(CObArray* devices) { return monitorDebug_->SetEffectIOEntity(devices); }
