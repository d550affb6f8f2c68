#pragma once
// What the engineer's-path test needs beside the program driver: counting
// the paints a viewport receives, answering the program's file and print
// dialogs, the output window's lines, the instruction list of any open
// project, the connection's steps and the pages of a PDF file.
//
//   kv::testing::PaintCounter paints(program.LadderEditor()->viewport());
//   ...                                      // something changes
//   EXPECT_TRUE(paints.WaitForMore(0));      // the viewport was painted
//
//   dialogs.Queue(kv::testing::ChooseFile(dir.filePath("line1.kvp")));
//   program.Key(Qt::CTRL | Qt::Key_S);       // "Save As" answered
//
// GUI thread only.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

#include "main/testing/program_driver.h"

class CMainFrame;
class CVRKDocEntity;

namespace kv::testing {

// Counts the paint events a widget receives while the object lives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget);
  ~PaintCounter() override;
  PaintCounter(const PaintCounter&) = delete;
  PaintCounter& operator=(const PaintCounter&) = delete;

  int Count() const { return count_; }
  void Reset() { count_ = 0; }
  // Counts only the paints made while `state` holds (a paint of the new
  // state, not a late paint of the old one).
  void CountOnlyWhile(std::function<bool()> state) { state_ = std::move(state); }
  // Waits until more than `seen` paints came.
  bool WaitForMore(int seen, int timeoutMs = 5000) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> widget_;
  int count_ = 0;
  std::function<bool()> state_;
};

// Pages of a PDF file (its page objects); -1 when it cannot be read.
int PdfPageCount(const QString& path);

// ---- Dialog answers ----
// A file dialog: the path typed into its name field and confirmed once the
// dialog names it (a deadline, not at once: a shown dialog may still name its
// folder); a dialog that stays open afterwards fails the test.
DialogDriver::Answer ChooseFile(const QString& path);
// A print dialog: printed into a PDF file at `path`.
DialogDriver::Answer PrintToPdf(const QString& path);
// Presses the dialog's button with the object name (a control's number).
DialogDriver::Answer PressButton(const QString& objectName);
// Records the dialog's title and closes it with Cancel.
DialogDriver::Answer NoteAndCancel(QStringList* titles);

// A shown top-level widget (a modeless dialog) of the object name, or null.
QWidget* FindShownTopLevel(const QString& objectName);

// ---- Files and the message catalogue ----
// The bytes of a file; none when it cannot be read.
QByteArray FileBytes(const QString& path);
// Writes the bytes as the whole file; false when it cannot.
bool PutFileBytes(const QString& path, const QByteArray& bytes);
// The text of a numbered message of the catalogue.
QString CatalogueText(int number);

// ---- The main window ----
QStringList OutputLines(const CMainFrame& frame);
bool WaitForOutput(const CMainFrame& frame, const QString& line, int timeoutMs = 30000);
// Empties the output window, so that the next line waited for is new.
void ClearOutputForTest(const CMainFrame& frame);
// The output lines that contain `part`.
QStringList OutputContaining(const CMainFrame& frame, const QString& part);

// The active project of the workspace tree, or null.
CVRKDocEntity* ActiveProject(const CMainFrame& frame);

// ---- The connection ----
// Connects by the key (F11) and waits until the controller is confirmed;
// the confirmation chain goes without the frame's wait of 3 s.
bool ConnectByKey(ProgramDriver& program, int timeoutMs = 30000);
// Runs a frame command through its action (as its menu item does).
bool Trigger(ProgramDriver& program, int commandId);
// The connected manager's controller mode (0 when not connected).
int ControllerMode(const CMainFrame& frame);
// The controller inside the program, which lives as long as the test
// program, stopped with its device memory cleared, as a controller just
// switched on.
void SwitchOnTheControllerInsideTheProgram();

}  // namespace kv::testing

namespace kv::testing {
// Types text into the widget: ASCII as key clicks, anything else (Korean)
// committed as an input method commits it.
void TypeText(QWidget* widget, const QString& text);
}  // namespace kv::testing

namespace kv::testing {
// The main window made the active window again and the ladder (list)
// editor given the focus, as a click into it does after a dialog closed.
bool ClickBackIntoLadder(ProgramDriver& program);
// The main window made the active window again, as a click on it does.
bool ClickOnMainWindow(ProgramDriver& program);
// Opens the project file through Ctrl+O and the Open dialog; true once a
// project is the active one.
bool OpenByKey(ProgramDriver& program, const QString& path);
bool ClickBackIntoList(ProgramDriver& program);
// Rows typed into the instruction list in front of END (Enter opens the
// row's cell editor, Enter again takes the text), then the ladder given the
// focus again; false when a step did not come.
bool TypeIntoList(ProgramDriver& program, const QStringList& rows);
}  // namespace kv::testing

namespace kv::testing {
// The Ladder tab shown and painted now, and what its painting drew (the
// ladder editor's painted cells, not the model): a text per view row,
// each thing drawn as "column:what" ("ladder code device-or-text
// lineoffset/coloffset" for a cell with "-" and "|" for its links, "~" a
// view row's own link, "<n" and ">n" continuation arrows, "; text" a rung
// comment).
QStringList PaintedLadderRows(ProgramDriver& program);
// Texts as one text, a line each, for comparing and printing.
std::string JoinLines(const QStringList& texts);

// The ladder of the project, one text a grid line down to END: each cell's
// device ("X00000") or "-" for a link, "^" after a cell joined to the line
// above; cells from the left, runs of links as one "-".
QStringList LadderLines(const CVRKDocEntity* project);
}  // namespace kv::testing
