#include "main/shell/VRKKelvarionApp.h"

#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/VRKCellPropertyDialogs.h"
#include "ladder_editor/editor/VRKDiagnosticWindows.h"

#include "main/project/VRKDocEntity.h"
#include "main/project/parameter_library.h"
#include "main/shell/MainFrm.h"
#include "main/shell/Resource.h"
#include "platform/gui/message_box_widgets.h"
#include "platform/gui/wait_cursor_widgets.h"
#include "platform/settings.h"

CVRKKelvarionApp::CVRKKelvarionApp(int& argc, char** argv) : QApplication(argc, argv) {
  setOrganizationName(QLatin1String(kv::kProfileKey));
  setApplicationName(QStringLiteral("Kelvarion"));
  setApplicationVersion(QStringLiteral(KV_VERSION));
}

CVRKKelvarionApp::~CVRKKelvarionApp() {
  mainFrame_.reset();
  CVRKDocEntity::SetSharedToolOption(nullptr);
}

std::unique_ptr<CMainFrame> CVRKKelvarionApp::CreateMainFrame(const QStringList& arguments) {
  (void)arguments;  // parsed by nobody: no project is opened from it
  return std::make_unique<CMainFrame>();
}

void CVRKKelvarionApp::InstallServices() {
  // Long operations show the wait cursor over the whole application.
  kv::setCursorService(std::make_unique<kv::QtCursorService>());
  // Ladder cells run their property dialogs through this factory.
  InstallCellPropertyDialogs();
  // The instruction-list managers' diagnostic list windows.
  kv::RegisterDiagnosticWindows();
  // A project reaches its controller's parameter library through this.
  kv::setParameterPlugin(std::make_unique<kv::LibraryParameterPlugin>());
}

bool CVRKKelvarionApp::InitInstance() {
  // The libraries' message boxes become Qt message boxes over the main window.
  kv::setMessageBoxService(std::make_unique<kv::QtMessageBoxService>());
  InstallServices();
  toolOption_ = std::make_unique<CVRKToolOption>();
  CVRKDocEntity::SetSharedToolOption(toolOption_.get());
  mainFrame_ = CreateMainFrame(arguments());
  if (!mainFrame_) return false;
  mainFrame_->show();
  return true;
}
