/*
 * Helpers with which a test works the running program through keys, clicks and dialogs and then
 * reads back what came of it. The dialog helpers return closures that a DialogDriver runs later
 * from its timer, inside the dialog's own modal loop, so an answer is queued before the key that
 * opens the dialog. Effects that arrive through the event loop are polled with WaitFor, so a step
 * that never comes ends in a failure or false, not a hang. The readers turn the output window, the
 * painted ladder and the ladder model into lists of text that a test can compare.
 */
#include "main/testing/engineer_path_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include "comm/VRKCommManager.h"
#include "comm/protocol.h"
#include "comm/sim_controller.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/LadderScreenPainter.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/VRKConnection.h"
#include "main/views/program_document.h"

namespace kv::testing {

// ---------------------------------------------------------------------------
// PaintCounter

PaintCounter::PaintCounter(QWidget* widget) : widget_(widget) {
  // The filter is asked before the widget handles an event, so the count rises just before the
  // widget paints.
  if (widget != nullptr) widget->installEventFilter(this);
}

PaintCounter::~PaintCounter() {
  // widget_ is a QPointer: it has turned null by itself if the widget was destroyed before the
  // counter.
  if (widget_ != nullptr) widget_->removeEventFilter(this);
}

// `seen` is a Count() taken before the change. With 3 passed in, the wait ends at the fourth
// paint; a paint that already came counts too, so nothing is missed between the change and the
// call.
bool PaintCounter::WaitForMore(int seen, int timeoutMs) const {
  return WaitFor([&] { return count_ > seen; }, timeoutMs);
}

// Returning false lets the event go on to the widget; true would swallow it and the widget would
// not paint. The state is asked at the moment of each paint, and without one every paint counts.
bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_ && event->type() == QEvent::Paint && (!state_ || state_())) ++count_;
  return false;
}

// ---------------------------------------------------------------------------
// Files

int PdfPageCount(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  // Latin-1 turns each byte into one character, so binary parts of the file cannot upset the
  // search.
  const QString text = QString::fromLatin1(file.readAll());
  // The lookahead keeps the page tree node "/Type /Pages" out of the count: a file with three
  // "/Type /Page" objects and one "/Type /Pages" gives 3.
  static const QRegularExpression kPage(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  return static_cast<int>(text.count(kPage));
}

// ---------------------------------------------------------------------------
// Dialog answers

DialogDriver::Answer ChooseFile(const QString& path) {
  // The path is captured by value, because the closure runs long after ChooseFile has returned.
  return [path](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    auto* nameField = files != nullptr ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    // Rejecting a dialog of the wrong kind ends its modal loop; left open, it would keep the test
    // blocked in the call that showed it.
    if (nameField == nullptr) {
      ADD_FAILURE() << "expected a file dialog, got \"" << dialog.windowTitle().toStdString() << "\"";
      dialog.reject();
      return;
    }
    const QFileInfo chosen(path);
    // The check below compares plain strings, so the path is made absolute and normal first:
    // "/t/a/../b.kvp" becomes "/t/b.kvp".
    const QString wanted = QDir::cleanPath(chosen.absoluteFilePath());
    // The folder comes first, since only the bare file name is selected and typed afterwards and
    // the dialog resolves it against its current folder.
    files->setDirectory(chosen.absolutePath());
    // selectFile drops the list's selection but leaves the name field alone
    // once the shown dialog gave it the keyboard focus; the name is typed
    // into the field as well, as a user does.
    files->selectFile(chosen.fileName());
    nameField->setText(chosen.fileName());
    // The dialog names the file before its Save / Open button is pressed;
    // one that names its folder only changes folder.
    if (!WaitFor([&] { return files->selectedFiles() == QStringList{wanted}; })) {
      ADD_FAILURE() << "the file dialog names \"" << files->selectedFiles().join(QLatin1Char(',')).toStdString()
                    << "\", not \"" << wanted.toStdString() << "\"";
      dialog.reject();
      return;
    }
    // Through the slot, as the dialog's Save / Open button calls it.
    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
    // The direct call has finished by now, and an accepted dialog is hidden; one still visible has
    // refused the file.
    if (files->isVisible()) ADD_FAILURE() << "the file dialog stayed open on \"" << wanted.toStdString() << "\"";
  };
}

DialogDriver::Answer PrintToPdf(const QString& path) {
  return [path](QDialog& dialog) {
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    if (print == nullptr || print->printer() == nullptr) {
      ADD_FAILURE() << "expected a print dialog, got \"" << dialog.windowTitle().toStdString() << "\"";
      dialog.reject();
      return;
    }
    // With the format set explicitly, the output is PDF whatever suffix the path has.
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(path);
    // The dialog's own accept would take the printer it lists instead.
    print->QDialog::done(QDialog::Accepted);
  };
}

DialogDriver::Answer PressButton(const QString& objectName) {
  return [objectName](QDialog& dialog) {
    auto* button = dialog.findChild<QAbstractButton*>(objectName);
    // A disabled button is treated like a missing one: click() does nothing on it, and the dialog
    // would stay open without a word.
    if (button == nullptr || !button->isEnabled()) {
      ADD_FAILURE() << "no button " << objectName.toStdString() << " in \"" << dialog.windowTitle().toStdString()
                    << "\"";
      dialog.reject();
      return;
    }
    button->click();
  };
}

// The list is held by pointer and written when the dialog appears, so it must outlive the queued
// answer. Null is allowed and just cancels.
DialogDriver::Answer NoteAndCancel(QStringList* titles) {
  return [titles](QDialog& dialog) {
    if (titles != nullptr) *titles << dialog.windowTitle();
    DialogDriver::PressCancel(dialog);
  };
}

QWidget* FindShownTopLevel(const QString& objectName) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // Hidden widgets are passed over, as a closed modeless dialog can live on under the same
    // object name.
    if (widget->objectName() == objectName && widget->isVisible()) return widget;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The main window

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  // An empty file and an unreadable one give the same result here.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool PutFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A short write counts as failure. The file is closed when the function returns, so the bytes
  // can be read back at once.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString CatalogueText(int number) {
  QString text;
  CVRKMessageStr().VRKGetMessage(text, number);
  return text;
}

QStringList OutputLines(const CMainFrame& frame) {
  QStringList lines;
  CVRKOutPut* bar = frame.GetOutputBar();
  QListWidget* list = bar != nullptr ? bar->GetMessageList() : nullptr;
  // A missing bar or list reads like an empty window.
  if (list == nullptr) return lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

bool WaitForOutput(const CMainFrame& frame, const QString& line, int timeoutMs) {
  // The line must match as a whole, unlike the part searched for by OutputContaining. A line
  // already in the window ends the wait at once.
  return WaitFor([&] { return OutputLines(frame).contains(line); }, timeoutMs);
}

void ClearOutputForTest(const CMainFrame& frame) {
  CVRKOutPut* bar = frame.GetOutputBar();
  if (QListWidget* list = bar != nullptr ? bar->GetMessageList() : nullptr) list->clear();
}

QStringList OutputContaining(const CMainFrame& frame, const QString& part) {
  return OutputLines(frame).filter(part);
}


CVRKDocEntity* ActiveProject(const CMainFrame& frame) { return frame.GetActiveDocEntity(); }

// ---------------------------------------------------------------------------
// The connection

bool ConnectByKey(ProgramDriver& program, int timeoutMs) {
  // The confirmation chain goes at once instead of after the 3 s the frame
  // gives a user to read the program check: the tests connect often, and
  // the wait itself is the connection's tests' (ConnectionRules).
  program.Frame().GetConnection().SetConnectDelay(0);
  // A disabled action ignores its shortcut, so the states are brought up to date before the key is
  // sent.
  program.UpdateCommandStates();
  program.Key(Qt::Key_F11);
  return WaitFor([&] { return program.Frame().GetConnection().IsConfirmed() == 1; }, timeoutMs);
}

bool Trigger(ProgramDriver& program, int commandId) {
  program.UpdateCommandStates();
  QAction* action = program.Action(commandId);
  // trigger() on a disabled action does nothing and reports nothing; the check turns that into a
  // false the test can see.
  if (action == nullptr || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

int ControllerMode(const CMainFrame& frame) {
  CVRKCommManager* manager = frame.GetCommManager();
  return manager != nullptr ? manager->GetPLCMode() : 0;
}

void SwitchOnTheControllerInsideTheProgram() {
  auto controller = kv::comm::SimController::processDefault();
  // This controller outlives the single test, so the mode and the words an earlier test left are
  // wiped, from word 0 to kMemoryWords - 1.
  controller->setMode(kv::plc_mode::kStop);
  for (int word = 0; word < kv::comm::kMemoryWords; ++word) controller->poke(word, 0);
}

}  // namespace kv::testing

namespace kv::testing {

void TypeText(QWidget* widget, const QString& text) {
  if (widget == nullptr) return;
  for (const QChar c : text) {
    // Below 0x80 a character goes as a key: 'A' (0x41) is clicked, while a Hangul syllable such as
    // U+AC00 is committed whole.
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
      continue;
    }
    QInputMethodEvent commit;
    commit.setCommitString(QString(c));
    QApplication::sendEvent(widget, &commit);
  }
}

}  // namespace kv::testing

namespace kv::testing {

bool ClickOnMainWindow(ProgramDriver& program) {
  QWidget* frame = &program.Frame();
  frame->activateWindow();
  // activateWindow() only asks the window system, which may answer late or not at all; this sets
  // the active window within Qt, and the wait confirms it.
  QApplication::setActiveWindow(frame);
  return WaitFor([&] { return QApplication::activeWindow() == frame; }, 2000);
}

bool OpenByKey(ProgramDriver& program, const QString& path) {
  DialogDriver dialogs(5000);
  // Queued before the key, because Key() may not return until the dialog it opened has closed.
  dialogs.Queue(ChooseFile(path));
  if (!ClickOnMainWindow(program)) return false;
  program.Key(Qt::CTRL | Qt::Key_O);
  return dialogs.WaitUntilAnswered() && WaitFor([&] { return ActiveProject(program.Frame()) != nullptr; });
}

bool ClickBackIntoLadder(ProgramDriver& program) {
  ClickOnMainWindow(program);
  // The activation's own result is not needed: FocusLadder succeeds only once the editor really
  // holds the focus.
  return program.FocusLadder();
}

bool ClickBackIntoList(ProgramDriver& program) {
  ClickOnMainWindow(program);
  return program.FocusList();
}

bool TypeIntoList(ProgramDriver& program, const QStringList& rows) {
  if (!ClickBackIntoList(program)) return false;
  for (const QString& row : rows) {
    program.Key(Qt::Key_End);
    program.Key(Qt::Key_Return);
    // Type sends to whatever has the focus, so the text waits for the cell editor; sent earlier,
    // it would reach the list itself.
    if (!WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; })) return false;
    program.Type(row);
    program.Key(Qt::Key_Return);
    // The next End must go to the list. A cell editor that keeps the focus ends the typing here
    // with false.
    if (!WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); })) return false;
  }
  return ClickBackIntoLadder(program);
}

}  // namespace kv::testing

namespace kv::testing {

QStringList PaintedLadderRows(ProgramDriver& program) {
  QStringList rows;
  // The failure is returned as a row, so a failed comparison prints the reason.
  if (!program.FocusLadder()) return {QStringLiteral("the Ladder tab cannot be shown")};
  WaitFor([&] { return !program.ProgramWindow()->RepaintTimer().isActive(); });
  CVRKLadderEditor* editor = program.LadderEditor();
  // repaint() paints before it returns, so the record read below belongs to the present state.
  editor->viewport()->repaint();
  const kv::LadderViewGeometry& g = editor->Geometry();
  const int w = g.LadderWidth();
  const int h = g.LadderHeight();
  for (const kv::LadderPaintedCell& painted : editor->PaintRecord().paintedCells) {
    // Pixels back to grid numbers: with marginTop 10, height 40 and y 90 the row is 80 / 40 = 2,
    // and the list grows to three texts. View rows with nothing painted before a later one stay as
    // empty texts.
    const int row = (painted.y - g.marginTop) / h;
    const int column = (painted.x - g.marginLeft) / w;
    while (rows.size() <= row) rows << QString();
    QString what;
    switch (painted.kind) {
      case kv::LadderPaintedCell::kCell: {
        const CDiagramEntity* cell = painted.cell;
        const QString device = const_cast<CDiagramEntity*>(cell)->GetUsedDeviceEntity()->GetTextDevice();
        what = QStringLiteral("%1 %2 %3/%4")
                   .arg(cell->GetLadderCode())
                   .arg(device.isEmpty() ? cell->GetCmdString() : device)
                   .arg(cell->GetLineOffsetNo())
                   .arg(cell->GetColOffsetNo());
        if (cell->GetHLadderFlag() != 0) what += QLatin1Char('-');
        if (cell->GetVLadderFlag() != 0) what += QLatin1Char('|');
        break;
      }
      case kv::LadderPaintedCell::kRowLink: what = QStringLiteral("~"); break;
      case kv::LadderPaintedCell::kArrowLeft: what = QStringLiteral("<%1").arg(painted.label); break;
      case kv::LadderPaintedCell::kArrowRight: what = QStringLiteral(">%1").arg(painted.label); break;
      case kv::LadderPaintedCell::kRungComment: {
        // For a rung comment the label holds the grid line number, not a text to print.
        const CVRKLadderCmtLine* line = editor->GetDiagramEntityContainer()->GetLadderCmtManager()->GetCmtLine(painted.label);
        what = QStringLiteral("; ") + (line != nullptr ? line->GetRungComment() : QStringLiteral("?"));
        break;
      }
      default: what = QStringLiteral("?"); break;
    }
    // Two spaces follow each entry, the last one too, so a lone row link in column 0 reads "0:~
    // ".
    rows[row] += QStringLiteral("%1:%2  ").arg(column).arg(what);
  }
  return rows;
}

std::string JoinLines(const QStringList& texts) { return texts.join(QLatin1Char('\n')).toStdString(); }

QStringList LadderLines(const CVRKDocEntity* project) {
  QStringList lines;
  CVRKLadderEntityContainer* program = project != nullptr ? project->GetProgramContainer() : nullptr;
  CVRKLadderCmtManager* grid = program != nullptr ? program->GetLadderCmtManager() : nullptr;
  if (grid == nullptr) return lines;
  const int endLine = grid->GetEndLadderLineNo();
  // The END line itself is left out.
  for (int l = 0; l < endLine; ++l) {
    const CVRKLadderCmtLine* line = grid->GetCmtLine(l);
    QStringList cells;
    // A missing line still adds an empty text, so the index in the result stays the grid line
    // number.
    for (int c = 0; line != nullptr && c < line->GetSize(); ++c) {
      CDiagramEntity* cell = line->GetCell(c);
      if (cell == nullptr) continue;
      QString text = cell->GetUsedDeviceEntity()->GetTextDevice();
      if (text.isEmpty()) text = cell->GetLadderCode() == 32 ? QStringLiteral("-") : cell->GetCmdString();
      if (cell->GetVLadderFlag() != 0) text += QLatin1Char('^');
      // The "^" is added before this test, so a joined link breaks a run: "-", "-", "-^", "-"
      // comes out as "- -^ -".
      if (text == QLatin1String("-") && !cells.isEmpty() && cells.last() == text) continue;
      cells << text;
    }
    lines << cells.join(QLatin1Char(' '));
  }
  return lines;
}

}  // namespace kv::testing
