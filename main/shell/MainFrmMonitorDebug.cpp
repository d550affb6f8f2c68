// The main window's part of monitoring and debugging: the commands' menu
// entries, the frame's parts the commands use and the services for views.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "DiagramEditor.h"
#include "main/project/VRKDocManager.h"
#include "main/project/document_registry.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"

namespace {

namespace mc = kv::monitor_command;

// A program view of the frame's own documents. Until the views report
// their devices they ask for nothing; they are repainted, and a ladder
// editor follows the debug stop.
class EditorView : public kv::MonitorProgramView {
 public:
  EditorView(QWidget* editor, bool ladder) : editor_(editor), ladder_(ladder) {}
  int CheckOnlineUpData() override { return 0; }
  void GetOnlineUpData(std::vector<quint32>* /*addresses*/, int /*flag*/) override {}
  void GetMonitoringDevice(CObArray* /*devices*/, int /*flag*/) override {}
  int IsLadderView() const override { return ladder_ ? 1 : 0; }
  void FindPositionView(int line, int column, int kind) override {
    if (auto* editor = dynamic_cast<CDiagramEditor*>(editor_)) editor->FindPositionView(line, column, kind);
  }
  void ViewTrace(int /*row*/, int /*flag*/) override {}
  void InvalidateView() override {
    if (editor_ != nullptr) editor_->update();
  }

 private:
  QWidget* editor_;
  bool ladder_;
};

class FrameMonitorHost : public kv::MonitorDebugHost {
 public:
  explicit FrameMonitorHost(CMainFrame* frame) : frame_(frame) {}
  CVRKConnection& Connection() override { return frame_->GetConnection(); }
  QObject* ReplyWindow() override { return frame_; }
  CVRKDocEntity* FindProject(int projectId) override { return frame_->GetDocManager().FindProject(projectId); }
  void OutputLine(const QString& line) override { frame_->GetOutputBar()->AddLine(line); }

  // Without a source set: the ladder and instruction-list editors of the
  // project's program document, valid until the next call.
  std::vector<kv::MonitorProgramView*> ProgramViews(int projectId) override {
    if (views_ != nullptr) return views_->ProgramViews(projectId);
    editorViews_.clear();
    kv::DocumentRegistry& registry = kv::documentRegistry();
    for (kv::ProjectLadderView* view : registry.LadderViews(projectId)) {
      if (view != nullptr) editorViews_.push_back(std::make_unique<EditorView>(view->GetEditorWindow(), true));
    }
    for (QWidget* editor : registry.MnemonicEditors(projectId)) {
      editorViews_.push_back(std::make_unique<EditorView>(editor, false));
    }
    std::vector<kv::MonitorProgramView*> found;
    for (const auto& view : editorViews_) found.push_back(view.get());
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
    const QMdiSubWindow* child = frame_->logoWindow()->currentSubWindow();
    return CVRKMdiDocumentRegistry::DocumentKind(child) == CVRKDocManager::kProgram
               ? CVRKMdiDocumentRegistry::DocumentProject(child)
               : 0;
  }

  kv::MonitorViewSource* views_ = nullptr;

 private:
  std::vector<std::unique_ptr<EditorView>> editorViews_;
  CMainFrame* frame_;
};

}  // namespace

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
  static_cast<FrameMonitorHost*>(monitorDebugHost_.get())->views_ = views;
}

int CMainFrame::ChangeCurrentValue(CObArray* devices) { return monitorDebug_->ChangeCurrentValue(devices); }

int CMainFrame::SetEffectIOEntity(CObArray* devices) { return monitorDebug_->SetEffectIOEntity(devices); }
