/*
 * Runs the application's event loop, or exits with 1 when InitInstance fails.
 */
#include "main/shell/VRKKelvarionApp.h"

int main(int argc, char** argv) {
  CVRKKelvarionApp app(argc, argv);
  if (!app.InitInstance()) return 1;
  return CVRKKelvarionApp::exec();
}
