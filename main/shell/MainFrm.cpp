#include "main/shell/MainFrm.h"

#include "main/shell/LogoMdi.h"
#include "platform/window_messages.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), logo_(new CLogoMdi(this)) {
  setWindowTitle(QStringLiteral("Kelvarion"));
  setCentralWidget(logo_);
  resize(1024, 720);
  // Libraries reach the main program only through numbered messages to it.
  kv::setMainWindow(this);
}

CMainFrame::~CMainFrame() {
  if (kv::mainWindow() == this) kv::setMainWindow(nullptr);
}
