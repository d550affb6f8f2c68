// The main window's part of the connection: the Online menu, the frame's
// parts the connection uses and the services views and editors ask for.

#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <set>

#include "comm/VRKCommManager.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/views/program_document.h"
#include "platform/window_messages.h"

namespace {

namespace cmd = kv::online_command;

// The connection knows the window only through this adapter. Each call looks the frame's part up
// at the moment it is made, so the project tree, the document manager and the output bar need not
// exist yet when the host is built, only when the connection first uses them.
class FrameConnectionHost : public kv::ConnectionHost {
 public:
  explicit FrameConnectionHost(CMainFrame* frame) : frame_(frame) {}
  QObject* ReplyWindow() override { return frame_; }
  int ActiveProjectId() override { return frame_->GetProjectTree().GetActiveProjectID(); }
  CVRKDocEntity* FindProject(int projectId) override { return frame_->GetDocManager().FindProject(projectId); }
  void OutputLine(const QString& line) override { frame_->GetOutputBar()->AddLine(line); }
  void SetPaneText(int pane, const QString& text) override { frame_->SetPaneText(pane, text); }
  void InvalidateProgramViews() override { InvalidateViews(0); }
  void RepaintProjectViews(int projectId) override {
    // Project 0 stops here because InvalidateViews reads 0 as every project; without the test a
    // repaint asked for no project would repaint the views of all of them.
    if (projectId != 0) InvalidateViews(projectId);
  }

 private:
  // Every ladder and mnemonic view of the project's program documents (of
  // every project for 0), without erasing.
  static void InvalidateViews(int projectId) {
    kv::DocumentRegistry& registry = kv::documentRegistry();
    // The registry hands out views by project, not by document, so each project needs one pass
    // only. Program documents of projects 1, 1 and 2 give two passes, for 1 and for 2.
    std::set<int> done;
    for (const kv::ProjectDocument& document : registry.ProjectDocuments()) {
      // The insert has to stay the last test. It runs only for a program document of a wanted
      // project, so a document of another kind that comes first cannot mark its project as done.
      if (document.kind != CVRKDocManager::kProgram || (projectId != 0 && document.projectId != projectId) ||
          !done.insert(document.projectId).second) {
        continue;
      }
      for (kv::ProjectLadderView* view : registry.LadderViews(document.projectId)) {
        kv::InvalidateEditorWindow(view->GetEditorWindow());
      }
      for (QObject* editor : registry.MnemonicEditors(document.projectId)) kv::InvalidateEditorWindow(editor);
    }
  }

  // Not owned; the frame itself holds this host.
  CMainFrame* frame_;
};

}  // namespace

void CMainFrame::CreateConnection() {
  // The host comes first because the connection is given a plain pointer to it and does not own
  // it.
  connectionHost_ = std::make_unique<FrameConnectionHost>(this);
  connection_ = std::make_unique<CVRKConnection>(connectionHost_.get());
}

void CMainFrame::CreateOnlineMenu(QMenu* online) {
  online->addAction(AddCommand(cmd::kConnect, QStringLiteral("Connecting")));
  online->addAction(AddCommand(cmd::kDisconnect, QStringLiteral("Disconnecting")));
  online->addSeparator();
  online->addAction(AddCommand(cmd::kRun, QStringLiteral("Run")));
  online->addAction(AddCommand(cmd::kStop, QStringLiteral("Stop")));
  online->addAction(AddCommand(cmd::kPause, QStringLiteral("Pause")));
  online->addAction(AddCommand(cmd::kDebug, QStringLiteral("Debug")));
  online->addSeparator();
  online->addAction(AddCommand(cmd::kReadInformation, QStringLiteral("Read Information")));
  online->addAction(AddCommand(cmd::kChangePassword, QStringLiteral("Change Password")));
  online->addAction(AddCommand(cmd::kVerify, QStringLiteral("Verify")));
  QMenu* remove = online->addMenu(QStringLiteral("Delete"));
  remove->addAction(AddCommand(cmd::kDeleteData, QStringLiteral("Data")));
  remove->addAction(AddCommand(cmd::kDeleteProgram, QStringLiteral("Program/Parameter")));
  // The entries of the submenu get their enabled state anew each time it opens.
  connect(remove, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  online->addSeparator();
  online->addAction(AddCommand(cmd::kCommunicationOption, QStringLiteral("Communication Option")));
  online->addSeparator();
}

// Until CreateConnection has run there is no connection object, and the answer is 0, as it is when
// not connected.
int CMainFrame::IsConnected() const { return connection_ ? connection_->IsConnected() : 0; }

CVRKCommManager* CMainFrame::GetCommManager() const {
  return connection_ ? connection_->GetCommManager() : nullptr;
}

CVRKCommManager* CMainFrame::GetCommManager(int projectId) const {
  return connection_ ? connection_->GetCommManager(projectId) : nullptr;
}

void CMainFrame::SetPaneText(int pane, const QString& text) {
  // A pane number outside 0 to kPanes - 1 is ignored, so callers need not check it.
  if (pane >= 0 && pane < kPanes) panes_[pane]->setText(text);
}

void CMainFrame::OnCommunicationOption() { connection_->OnCommunicationOption(userDialogLibrary_); }
