#pragma once
// The application object: starts the process and owns what all projects share.

#include <QApplication>
#include <QStringList>

#include <memory>

class CMainFrame;
class CVRKToolOption;

class CVRKKelvarionApp : public QApplication {
 public:
  CVRKKelvarionApp(int& argc, char** argv);
  ~CVRKKelvarionApp() override;

  // Start-up: services, the shared tool options, the main frame, first
  // show. Returns false when the main frame cannot be created.
  bool InitInstance();

  // The process-wide services the libraries reach: the wait cursor, the
  // cell property dialogs, the diagnostic list windows and the parameter
  // plug-in. InitInstance installs them (and the Qt message boxes) before
  // the main frame; test drivers of the whole program call it too.
  static void InstallServices();

  // Makes the main window for the command line. The command line is not
  // acted on: the program always starts with no project open.
  static std::unique_ptr<CMainFrame> CreateMainFrame(const QStringList& arguments);

  CMainFrame* mainFrame() const { return mainFrame_.get(); }
  CVRKToolOption* toolOption() const { return toolOption_.get(); }

 private:
  // The editors' colours and font, shared by every project.
  std::unique_ptr<CVRKToolOption> toolOption_;
  std::unique_ptr<CMainFrame> mainFrame_;
};
