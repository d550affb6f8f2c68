#include "main/shell/VRKKelvarionApp.h"

#include "VRKCellPropertyDialogs.h"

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

CVRKKelvarionApp::~CVRKKelvarionApp() = default;

bool CVRKKelvarionApp::InitInstance() {
  // The libraries' message boxes become Qt message boxes over the main window.
  kv::setMessageBoxService(std::make_unique<kv::QtMessageBoxService>());
  // Long operations show the wait cursor over the whole application.
  kv::setCursorService(std::make_unique<kv::QtCursorService>());
  // Ladder cells run their property dialogs through this factory.
  InstallCellPropertyDialogs();
  mainFrame_ = std::make_unique<CMainFrame>();
  mainFrame_->show();
  return true;
}
