#pragma once
// Drives the assembled program as a user does, for tests of whole user
// paths: the real main window with its real views, libraries and the
// plug-ins of the program directory, keys sent through Qt's shortcut
// system, modal dialogs answered from a queue.
//
//   kv::testing::ProgramDriver program;            // main window up, active
//   ASSERT_TRUE(program.NewProject(130, 'A'));      // program window, ladder focused
//   kv::testing::DialogDriver dialogs;
//   dialogs.Queue(kv::testing::DialogDriver::TypeAndOk("18040", "X0"));
//   program.Key(Qt::Key_F3);                        // routed by the shortcut map
//   ASSERT_TRUE(dialogs.WaitUntilAnswered());
//   EXPECT_EQ(program.InstructionList(), (QStringList{"LOAD X0000", "END"}));
//
// ProgramDriver
// - Start-up is main()'s: the application's services (cell property
//   dialogs, diagnostic windows, the parameter plug-in, the wait cursor),
//   the shared tool options and CVRKKelvarionApp::CreateMainFrame; the
//   frame is shown and made the active window. Message boxes stay with the
//   test program's service (an unexpected box fails the test) unless
//   Options::realMessageBoxes asks for the program's own Qt boxes.
// - HOME and the settings folder point into a temporary folder for the
//   driver's life, so nothing the program stores reaches the user's
//   profile; both are restored afterwards.
// - NewProject makes a project of a controller type from the shipped
//   controller descriptions (what "New Project" does after its dialog) and
//   opens its program window with the "Ladder" and "Mnemonic" tabs; the
//   window's activation (its timer's, a second later) runs at once, and the
//   ladder editor of the pane the program window starts on gets the focus,
//   as a click into it would give it (the cursor stays where it is).
// - Key and Type send QTest key clicks to the widget with the keyboard
//   focus (else the active window): the shortcut map sees them first, so a
//   key bound to a menu command runs that command, and every other key
//   reaches the focused widget.
//   Events the program posted before the key (paints, a window's
//   activation) run first, as they come before a user's key in the queue.
// - InstructionList is the program's instruction list as the "Mnemonic"
//   tab lists it: one "NAME OPERANDS" text per instruction, rung comments
//   as "; text", trailing NOP rows left out.
//
// DialogDriver
// - While it lives, a timer looks for the active modal dialog every 10 ms
//   (also inside the dialog's own event loop) and gives it the next queued
//   answer. Every modal dialog seen is logged with its title. A dialog that
//   finds no answer queued is logged and rejected after `unansweredMs`, so
//   a test never hangs on one.
// - TypeInto types into the line edit named by objectName (a control's
//   number), TypeIntoFocus into the focused widget; PressOk and PressCancel
//   press button "1" / "2" (the dialogs' numbered OK and Cancel), else a
//   button box's OK / Cancel, else the default button / Escape.
//
// WaitFor polls a condition with a deadline while events run (no fixed
// sleeps). GUI thread only; one ProgramDriver at a time.

#include <QDialog>
#include <QImage>
#include <QKeyCombination>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class CChildFrame;
class CMainFrame;
class CVRKDocEntity;
class CVRKFlatTabbedViewView;
class CVRKLadderEditor;
class CVRKNmemonicEditor;
class CVRKTovicLadderView;
class CVRKTovicNmemonicFormView;
class QAction;
class QToolBar;

namespace kv {
class ParameterPlugin;
class MessageBoxService;
}  // namespace kv

namespace kv::testing {

// Polls `condition` while events run until it holds or `timeoutMs` passed.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// The project's instruction list as the "Mnemonic" tab draws it, one
// "NAME OPERANDS" text a row, rung comments as "; text", trailing NOP rows
// left out; for any open project. With `notes`, what the program computes
// besides: an instruction's line comment after it (" // text"), the rows of
// a rung that did not convert marked " !", and no NOP row anywhere.
QStringList InstructionListOf(const CVRKDocEntity* project, bool notes = false);

class ProgramDriver {
 public:
  struct Options {
    bool realMessageBoxes = false;  // the program's Qt message boxes
  };

  ProgramDriver();
  explicit ProgramDriver(Options options);
  ~ProgramDriver();
  ProgramDriver(const ProgramDriver&) = delete;
  ProgramDriver& operator=(const ProgramDriver&) = delete;

  CMainFrame& Frame() const { return *frame_; }
  // The temporary home folder.
  QString Home() const { return home_.path(); }

  // ---- Projects and the program window ----
  // A new project of the controller type (series 130 or 138, a type letter)
  // with its program window; false when it cannot be made.
  bool NewProject(int seriesCode = 130, int typeCode = 'A');
  CVRKDocEntity* Project() const;
  CChildFrame* ProgramWindow() const;
  // The tab view holding the program window's active view (its last one
  // before any view was active).
  CVRKFlatTabbedViewView* TabView() const;
  CVRKTovicLadderView* LadderView() const;
  CVRKLadderEditor* LadderEditor() const;
  CVRKTovicNmemonicFormView* ListView() const;
  CVRKNmemonicEditor* ListEditor() const;
  // Gives the ladder (list) editor of the active tab view the focus, as a
  // click on its tab and into it does; true once it has it.
  bool FocusLadder();
  bool FocusList();
  // The tab shown in the active tab view: 0 Ladder, 1 Mnemonic.
  int CurrentTab() const;

  // ---- Reading the program ----
  QStringList InstructionList() const;  // of Project(), by InstructionListOf
  // The ladder editor's cursor: grid line and column.
  int CursorLine() const;
  int CursorColumn() const;

  // ---- Keys, commands, bars ----
  // Where a key goes: the focus widget, else the active window, else the frame.
  QWidget* KeyTarget() const;
  void Key(QKeyCombination key);
  void Type(const QString& text);
  // The frame's command action (menus, toolbars and keys share it), or null.
  QAction* Action(int commandId) const;
  QToolBar* ToolBar(int id) const;
  // Clicks the toolbar's button of the command; false when it has none.
  bool ClickToolButton(int toolBarId, int commandId);
  // What the frame's 200 ms timer does, now.
  void UpdateCommandStates();
  // Clicks the ladder editor at a grid cell of the line's first view row.
  bool ClickLadderCell(int line, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  bool DragLadder(int fromLine, int fromColumn, int toLine, int toColumn);
  // The cell's centre in the editor's viewport, or (-1, -1).
  QPoint LadderCellCentre(int line, int column) const;

  // ---- Looking ----
  QImage Grab() const;
  bool SaveScreenshot(const QString& path) const;

 private:
  QTemporaryDir home_;
  QByteArray oldHome_;
  bool hadHome_ = false;
  QString oldSettings_;
  std::unique_ptr<kv::ParameterPlugin> oldPlugin_;
  std::unique_ptr<kv::MessageBoxService> oldBoxes_;
  bool boxesReplaced_ = false;
  struct Tools;
  std::unique_ptr<Tools> tools_;
  std::unique_ptr<CMainFrame> frame_;
  int projectId_ = 0;
};

class DialogDriver {
 public:
  using Answer = std::function<void(QDialog&)>;

  explicit DialogDriver(int unansweredMs = 10000);
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // The next modal dialog gets `answer`.
  void Queue(Answer answer);
  // Answers not given yet.
  int Pending() const { return static_cast<int>(answers_.size()); }
  // Waits until every queued answer was given and no modal dialog is up.
  bool WaitUntilAnswered(int timeoutMs = 10000) const;
  // The titles of the modal dialogs seen, in order; an unanswered one is
  // logged as "unanswered: <title>".
  const QStringList& Seen() const { return seen_; }
  void ClearSeen() { seen_.clear(); }

  // ---- Answers ----
  static Answer TypeAndOk(const QString& objectName, const QString& text);
  static Answer TypeFocusAndOk(const QString& text);
  static Answer Ok();
  static Answer Cancel();

  // ---- What answers do ----
  static bool TypeInto(QDialog& dialog, const QString& objectName, const QString& text);
  static bool TypeIntoFocus(QDialog& dialog, const QString& text);
  static bool PressOk(QDialog& dialog);
  static bool PressCancel(QDialog& dialog);

 private:
  void Poll();

  QTimer timer_;
  std::deque<Answer> answers_;
  QStringList seen_;
  QPointer<QWidget> waiting_;  // the modal dialog waiting for an answer
  qint64 waitingSince_ = 0;
  int unansweredMs_;
  bool answering_ = false;
};

}  // namespace kv::testing
