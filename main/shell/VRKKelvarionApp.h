#pragma once
// The application object: starts the process and owns what all projects share.

#include <QApplication>

#include <memory>

class CMainFrame;

class CVRKKelvarionApp : public QApplication {
 public:
  CVRKKelvarionApp(int& argc, char** argv);
  ~CVRKKelvarionApp() override;

  // Start-up: profile, main frame, first show. The command line is not acted
  // on: the program always starts with no project open. Returns false when
  // the main frame cannot be created.
  bool InitInstance();

  CMainFrame* mainFrame() const { return mainFrame_.get(); }

 private:
  std::unique_ptr<CMainFrame> mainFrame_;
};
