#pragma once
// What the program window's classes reach of the main window: the open
// projects, the connection, the insert mode, the shared ladder clipboard,
// the present-value and forced-I/O commands, the MDI tab bar and the
// dialogs of the program commands. The main window installs its own; tests
// install recording ones. Until one is installed a plain set answers
// (no project, no connection, dialogs cancelled).
//
// GUI thread only.

#include <memory>

#include <QPointer>
#include <QString>

#include "main/views/ladder_view_commands.h"

class CDiagramClipboardHandler;
class CObArray;
class CVRKCommManager;
class CVRKDeviceContainer;
class CVRKDocEntity;
class CVRKTovicLadderView;
class CVRKTovicNmemonicFormView;
class QPrinter;
class QWidget;

namespace kv {

class ProgramViewServices {
 public:
  virtual ~ProgramViewServices() = default;

  virtual int GetActiveProjectID() { return 0; }
  virtual CVRKDocEntity* GetDocEntity(int /*projectId*/) { return nullptr; }
  virtual CVRKDeviceContainer* GetDeviceContainer(int /*projectId*/) { return nullptr; }
  // The connection when it is the project's, else null.
  virtual CVRKCommManager* GetCommManager(int /*projectId*/) { return nullptr; }
  virtual int GetInsertMode() { return 0; }
  // The application's ladder clipboard handler shared by every program.
  virtual CDiagramClipboardHandler* GetLadderClipboard() { return nullptr; }
  // The application's instruction-list clipboard shared by every
  // instruction-list editor (null: none).
  virtual CObArray* GetNmemonicClipboard() { return nullptr; }
  // The devices (an array holding the cursor's device, or empty) of the
  // present-value and forced-I/O commands.
  virtual void ChangeCurrentValue(CObArray* /*devices*/) {}
  virtual void SetEffectIOEntity(CObArray* /*devices*/) {}
  // The MDI child of a program window became active / is going.
  virtual void ActivateChild(QWidget* /*child*/) {}
  virtual void RemoveChildTab(QWidget* /*child*/) {}
  // The optimisation dialog (220): 1 OK with its option, 0 cancelled.
  virtual int RunOptimizeDialog(int& /*option*/) { return 0; }
  // The print dialog (221) opened by the command: 1 OK, 0 cancelled.
  virtual int RunPrintDialog(int /*command*/, PrintRange& /*range*/) { return 0; }
  // Prints (57607) or previews (57609) the view's program.
  virtual void StartPrinting(CVRKTovicLadderView* view, int command);
  // Prints (57607) or previews (57609) the instruction list of the view.
  virtual void StartMnemonicPrinting(CVRKTovicNmemonicFormView* view, int command);
  // A numbered message of the catalogue in an OK box.
  virtual void ShowMessage(int number);
};

// Replaces the services in use and returns the previous ones; null
// restores the plain set. Not owned.
ProgramViewServices* setProgramViewServices(ProgramViewServices* services);
ProgramViewServices& programViewServices();

// The application's one printer setting: Printer Setup edits it and every
// view's print, preview and direct print start from it. Null while no main
// window holds one; setSharedPrinter returns the previous one.
QPrinter* sharedPrinter();
QPrinter* setSharedPrinter(QPrinter* printer);

// The printer a print-out starts from: the shared one, or a printer of its
// own (A4, high resolution) when there is none.
class PrinterInUse {
 public:
  PrinterInUse();
  ~PrinterInUse();
  PrinterInUse(const PrinterInUse&) = delete;
  PrinterInUse& operator=(const PrinterInUse&) = delete;
  QPrinter& get() { return *printer_; }

 private:
  std::unique_ptr<QPrinter> own_;
  QPrinter* printer_ = nullptr;
};

// Has the main window bring `frame` to the front (ActivateChild) each time
// the MDI child holding it becomes the active one, until `closed` is set.
// Called from the frame's show event; `followed` remembers the child already
// followed, so a second show adds nothing.
void FollowChildActivation(QWidget* frame, QPointer<QWidget>& followed, const bool& closed);

}  // namespace kv
