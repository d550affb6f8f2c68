#include "main/shell/VRKKelvarionApp.h"

#include "main/shell/MainFrm.h"
#include "platform/settings.h"

CVRKKelvarionApp::CVRKKelvarionApp(int& argc, char** argv) : QApplication(argc, argv) {
  setOrganizationName(QLatin1String(kv::kProfileKey));
  setApplicationName(QStringLiteral("Kelvarion"));
  setApplicationVersion(QStringLiteral("2.1.45"));
}

CVRKKelvarionApp::~CVRKKelvarionApp() = default;

bool CVRKKelvarionApp::InitInstance() {
  mainFrame_ = std::make_unique<CMainFrame>();
  mainFrame_->show();
  return true;
}
