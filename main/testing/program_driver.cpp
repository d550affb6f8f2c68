/*
 * Runs the whole program inside the test process and works it as a user would. ProgramDriver
 * starts the services and the main frame on a home and settings folder of its own, sends keys and
 * mouse events, and looks up windows and editors afresh on each call, so a test need not hold
 * pointers across changes. A modal dialog blocks the call that opened it; DialogDriver therefore
 * polls from a timer, which also fires in the dialog's loop, and gives each dialog to the next
 * queued answer. WaitFor keeps events running while a test waits for a result.
 */
#include "main/testing/program_driver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <cstdlib>

#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/VRKFileManager.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKProjectSteps.h"
#include "main/project/parameter_library.h"
#include "main/shell/MainFrm.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/testing/shared_tool_option.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/program_document.h"
#include "platform/gui/message_box_widgets.h"
#include "platform/message_box.h"
#include "platform/settings.h"

namespace kv::testing {

// Polls the condition while events run, so it must be free to be called many times. It is asked
// before the first wait: if it already holds, no event is processed at all.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    // A last look, for a condition that came true between the loop's test and the deadline's.
    if (deadline.hasExpired()) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // qWait gives up the processor between rounds instead of spinning, and also runs deferred
    // deletions, which processEvents alone may leave pending.
    QTest::qWait(5);
  }
  return true;
}

// ---------------------------------------------------------------------------
// ProgramDriver

struct ProgramDriver::Tools {
  SharedToolOption shared;
};

ProgramDriver::ProgramDriver() : ProgramDriver(Options{}) {}

ProgramDriver::ProgramDriver(Options options) {
  // Everything the program stores goes below a home of its own.
  hadHome_ = qEnvironmentVariableIsSet("HOME");
  // qgetenv gives an empty value both for an unset and for an empty variable; hadHome_ tells the
  // two apart for the destructor.
  oldHome_ = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home_.path()));
  oldSettings_ = kv::settingsDirectory();
  // Set before the services and the frame are created, so that settings they read or write at
  // start already belong to this folder.
  kv::setSettingsDirectory(home_.path() + QStringLiteral("/settings"));

  // main(): the services, the shared tool options, the main frame.
  oldPlugin_ = kv::setParameterPlugin(nullptr);
  if (options.realMessageBoxes) {
    oldBoxes_ = kv::setMessageBoxService(std::make_unique<kv::QtMessageBoxService>());
    // The swap is noted in a flag, not read from oldBoxes_, so that a null former service would be
    // put back as well.
    boxesReplaced_ = true;
  }
  CVRKKelvarionApp::InstallServices();
  tools_ = std::make_unique<Tools>();
  frame_ = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  frame_->show();
  frame_->activateWindow();
  QApplication::setActiveWindow(frame_.get());
  // A constructor has no result to return, so the failure is reported to the running test, which
  // goes on.
  if (!QTest::qWaitForWindowActive(frame_.get())) ADD_FAILURE() << "the main window did not become active";
}

ProgramDriver::~ProgramDriver() {
  // The frame goes first, while the tool options, the plugin, the message boxes and the settings
  // folder it ran with are still in place. Restoring those earlier would let its closing act on
  // the state that belongs outside the driver.
  frame_.reset();
  tools_.reset();
  kv::setParameterPlugin(std::move(oldPlugin_));
  if (boxesReplaced_) kv::setMessageBoxService(std::move(oldBoxes_));
  kv::setSettingsDirectory(oldSettings_);
  if (hadHome_) {
    qputenv("HOME", oldHome_);
  } else {
    qunsetenv("HOME");
  }
}

// Creates the project through the program's own steps, without the dialog, and ends with the focus
// in the ladder. False can come from any stage, so a project may already exist when it is
// returned.
bool ProgramDriver::NewProject(int seriesCode, int typeCode) {
  auto info = std::make_unique<CVRKProjectInfo>();
  if (FileMGR_ProjectCreate(info.get(), seriesCode, typeCode) != 1) return false;
  if (frame_->GetProjectSteps().NewProject(std::move(info)) != 1) return false;
  // Project() goes by this id from now on, even when another project becomes active; the window
  // and editor lookups follow the active program window instead.
  projectId_ = frame_->GetActiveProjectID();
  frame_->UpdateCommandStates();
  if (ProgramWindow() == nullptr || LadderEditor() == nullptr) return false;
  // The window's activation, which its timer runs a second after it opened,
  // runs now: a key typed later cannot lose the focus to it.
  ProgramWindow()->OnTimer(CChildFrame::kActivateTimer);
  return FocusLadder();
}

CVRKDocEntity* ProgramDriver::Project() const { return frame_->GetDocEntity(projectId_); }

CChildFrame* ProgramDriver::ProgramWindow() const { return frame_->GetActiveProgramFrame(); }

CVRKFlatTabbedViewView* ProgramDriver::TabView() const {
  CChildFrame* child = ProgramWindow();
  if (child == nullptr) return nullptr;
  const std::vector<CVRKFlatTabbedViewView*> tabs = child->TabViews();
  for (CVRKFlatTabbedViewView* tab : tabs) {
    // The tab that holds the active view wins. Before any view is active, the last tab in the list
    // is used.
    QWidget* active = child->GetActiveView();
    if (active != nullptr && (active == tab->GetLadderView() || active == tab->GetMnemonicView())) return tab;
  }
  return tabs.empty() ? nullptr : tabs.back();
}

CVRKTovicLadderView* ProgramDriver::LadderView() const {
  CVRKFlatTabbedViewView* tab = TabView();
  // This lookup and the three after it pass a null on, so they can be called with no program
  // window open.
  return tab != nullptr ? tab->GetLadderView() : nullptr;
}

CVRKLadderEditor* ProgramDriver::LadderEditor() const {
  CVRKTovicLadderView* view = LadderView();
  return view != nullptr ? view->GetLadderEditor() : nullptr;
}

CVRKTovicNmemonicFormView* ProgramDriver::ListView() const {
  CVRKFlatTabbedViewView* tab = TabView();
  return tab != nullptr ? tab->GetMnemonicView() : nullptr;
}

CVRKNmemonicEditor* ProgramDriver::ListEditor() const {
  CVRKTovicNmemonicFormView* view = ListView();
  return view != nullptr ? view->GetNmemonicEditor() : nullptr;
}

int ProgramDriver::CurrentTab() const {
  CVRKFlatTabbedViewView* tab = TabView();
  // 0 is the ladder and 1 the instruction list, as FocusLadder and FocusList select them; -1 means
  // no tab view.
  return tab != nullptr ? tab->CurrentTab() : -1;
}

bool ProgramDriver::FocusLadder() {
  CVRKFlatTabbedViewView* tab = TabView();
  if (tab == nullptr) return false;
  if (tab->CurrentTab() != 0) tab->SelectTab(0);
  CVRKLadderEditor* editor = LadderEditor();
  if (editor == nullptr) return false;
  editor->setFocus(Qt::MouseFocusReason);
  // Both must hold: keys go to the focus widget, while TabView finds its tab by the active view.
  // Returning on the focus alone could leave the next lookup with another tab.
  return WaitFor([&] {
    return QApplication::focusWidget() == editor && ProgramWindow()->GetActiveView() == LadderView();
  });
}

bool ProgramDriver::FocusList() {
  CVRKFlatTabbedViewView* tab = TabView();
  if (tab == nullptr) return false;
  if (tab->CurrentTab() != 1) tab->SelectTab(1);
  // Looked up after the tab was selected, then focused with the reason a mouse click would give.
  CVRKNmemonicEditor* editor = ListEditor();
  if (editor == nullptr) return false;
  editor->setFocus(Qt::MouseFocusReason);
  return WaitFor([&] {
    return QApplication::focusWidget() == editor && ProgramWindow()->GetActiveView() == ListView();
  });
}

// Reads the instruction list from the model, one text a row, with a rung comment block as a single
// "; " row. Without notes only NOPs at the end are dropped: LD, NOP, OUT, NOP becomes LD, NOP,
// OUT. With notes every NOP goes, and line comments and marks for faulty rungs are added. A null
// project gives no rows.
QStringList InstructionListOf(const CVRKDocEntity* project, bool notes) {
  QStringList rows;
  CVRKLadderEntityContainer* program = project != nullptr ? project->GetProgramContainer() : nullptr;
  CVRKLadderCmtNMManager* list = program != nullptr ? program->GetLadderCmtNMManager() : nullptr;
  if (list == nullptr) return rows;
  for (int i = 0; i < list->GetBlockCount(); ++i) {
    const CVRKBlockNmemonicData* block = list->GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr) continue;
    if (block->IsRungCommentBlock() != 0) {
      rows << QStringLiteral("; ") + block->GetRungComment();
      continue;
    }
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* data = block->GetAtData(k);
      // The text the list editor draws for the row.
      QString row = data != nullptr ? data->GetNmemonicCode().simplified() : QStringLiteral("null");
      if (notes) {
        // Tested before anything is appended: with a comment or a mark behind it the row would no
        // longer equal "NOP".
        if (row == QStringLiteral("NOP")) continue;
        if (data != nullptr && !data->GetLineComment().isEmpty()) row += QStringLiteral(" // ") + data->GetLineComment();
        // The mark belongs to the rung, so each row of the block gets it, behind the comment: "LD
        // X00000 // start !".
        if (block->IsRungOK() == 0) row += QStringLiteral(" !");
      }
      rows << row;
    }
  }
  while (!rows.isEmpty() && rows.back() == QStringLiteral("NOP")) rows.removeLast();
  return rows;
}

QStringList ProgramDriver::InstructionList() const { return InstructionListOf(Project()); }

int ProgramDriver::CursorLine() const {
  CVRKLadderEditor* editor = LadderEditor();
  // -1 means no editor; it is not a grid line.
  return editor != nullptr ? editor->GetCurrLineNo() : -1;
}

int ProgramDriver::CursorColumn() const {
  CVRKLadderEditor* editor = LadderEditor();
  return editor != nullptr ? editor->GetCurrColNo() : -1;
}

QWidget* ProgramDriver::KeyTarget() const {
  // The focus widget first, then the active window, then the main frame, so a key has a target
  // even while nothing holds the focus.
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return frame_.get();
}

namespace {

// A user's key waits in the queue behind what the program has posted so far
// (paints, the activation of a window just shown or closed), so it reaches
// the widget that has the focus once those ran.
void RunPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace

void ProgramDriver::Key(QKeyCombination key) {
  // Must come before KeyTarget() is asked: the pending events may still move the focus.
  RunPendingEvents();
  QTest::keyClick(KeyTarget(), key.key(), key.keyboardModifiers());
}

void ProgramDriver::Type(const QString& text) {
  // The target is found again for each character, since the first may open a field that takes the
  // focus and should receive the rest.
  for (const QChar c : text) {
    RunPendingEvents();
    QTest::keyClicks(KeyTarget(), QString(c));
  }
}

QAction* ProgramDriver::Action(int commandId) const { return frame_->GetCommandAction(commandId); }

QToolBar* ProgramDriver::ToolBar(int id) const { return frame_->GetToolBar(id); }

bool ProgramDriver::ClickToolButton(int toolBarId, int commandId) {
  QToolBar* bar = ToolBar(toolBarId);
  QAction* action = Action(commandId);
  // The action may exist without being on this bar, so the bar is asked as well.
  if (bar == nullptr || action == nullptr || !bar->actions().contains(action)) return false;
  auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
  // A hidden or disabled button takes no click from a user; false tells the test that nothing was
  // pressed.
  if (button == nullptr || !button->isVisible() || !button->isEnabled()) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  return true;
}

void ProgramDriver::UpdateCommandStates() { frame_->UpdateCommandStates(); }

QPoint ProgramDriver::LadderCellCentre(int line, int column) const {
  CVRKLadderEditor* editor = LadderEditor();
  // (-1, -1) stands for "no such cell"; the mouse helpers test x for it.
  if (editor == nullptr) return {-1, -1};
  // The line's first view row (lines above may take several rows each),
  // then the row of the line that shows the column.
  editor->EnsureViewRows();
  const CVRKLadderCmtViewManager& views = *editor->GetLadderCmtViewManager();
  int first = -1;
  for (int r = 0; r < views.GetLineSize() && first < 0; ++r) {
    const CVRKCurrentWorkArea* row = views.GetAt(r);
    if (row != nullptr && row->m_nLineNo == line) first = r;
  }
  int viewLine = -1;
  // viewLine is filled in by the call: the view row that shows the column, which can lie below
  // `first` when the line is wrapped.
  if (first < 0 || editor->GetCurrentWorkAreaFromCmtColIndex(viewLine, first, column) == nullptr || viewLine < 0)
    return {-1, -1};
  const kv::LadderViewGeometry& g = editor->Geometry();
  // The centre of the cell, counted from the scrolled origin: with marginLeft 20, hScroll 2 and
  // width 60, column 5 lies at 20 + 3 * 60 + 30 = 230. The row works the same way with vScroll and
  // the height.
  const int x = g.marginLeft + (column - g.hScroll) * g.LadderWidth() + g.LadderWidth() / 2;
  const int y = g.marginTop + (viewLine - g.vScroll) * g.LadderHeight() + g.LadderHeight() / 2;
  return g.VirtualToScreen(QPoint(x, y));
}

bool ProgramDriver::ClickLadderCell(int line, int column, Qt::KeyboardModifiers modifiers) {
  CVRKLadderEditor* editor = LadderEditor();
  const QPoint at = LadderCellCentre(line, column);
  // This also turns down a cell whose centre lies left of the viewport. Nothing here scrolls a
  // cell into view.
  if (editor == nullptr || at.x() < 0) return false;
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, modifiers, at);
  return true;
}

bool ProgramDriver::DragLadder(int fromLine, int fromColumn, int toLine, int toColumn) {
  CVRKLadderEditor* editor = LadderEditor();
  // Both ends are worked out before the button goes down, so scrolling during the drag does not
  // shift the target.
  const QPoint from = LadderCellCentre(fromLine, fromColumn);
  const QPoint to = LadderCellCentre(toLine, toColumn);
  if (editor == nullptr || from.x() < 0 || to.x() < 0) return false;
  QWidget* viewport = editor->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
  // A few steps on the way, as a hand moves.
  for (int i = 1; i <= 4; ++i) {
    // The last step lands on the target itself: from x 50 to 250 the moves go to 100, 150, 200 and
    // 250.
    const QPoint p = from + (to - from) * i / 4;
    // A move changes no button but reports the left one as held, which is how a widget tells a
    // drag from a passing pointer.
    QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
  return true;
}

QImage ProgramDriver::Grab() const { return frame_->grab().toImage(); }

bool ProgramDriver::SaveScreenshot(const QString& path) const { return Grab().save(path); }

// ---------------------------------------------------------------------------
// DialogDriver

DialogDriver::DialogDriver(int unansweredMs) : unansweredMs_(unansweredMs) {
  timer_.setInterval(10);
  // The connection ends with timer_, a member, so the captured `this` cannot be called after the
  // driver is gone.
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

DialogDriver::~DialogDriver() { timer_.stop(); }

void DialogDriver::Queue(Answer answer) { answers_.push_back(std::move(answer)); }

// Done means that the queue is empty and that the last dialog has closed too. With nothing queued
// and no dialog open it is true at once, so the answer is queued and the dialog caused before this
// call.
bool DialogDriver::WaitUntilAnswered(int timeoutMs) const {
  const bool answered =
      WaitFor([this] { return answers_.empty() && QApplication::activeModalWidget() == nullptr; }, timeoutMs);
  // The window under the dialog takes the activation back (at once, or
  // never when nothing had the focus there).
  WaitFor([] { return QApplication::activeWindow() != nullptr; }, 500);
  return answered;
}

void DialogDriver::Poll() {
  // An answer may run events itself, as ChooseFile does while it waits, and the timer then fires
  // inside it. Without this test the next answer would be spent on the same dialog. Until the
  // answer returns, no other dialog is looked at either.
  if (answering_) return;
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (dialog == nullptr || !dialog->isVisible()) {
    waiting_ = nullptr;
    return;
  }
  if (!answers_.empty()) {
    // Taken off the queue before it runs, since events handled during the answer may reach the
    // queue again. The title is noted first as well, while the dialog is sure to exist.
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    seen_ << dialog->windowTitle().trimmed();
    waiting_ = nullptr;
    answering_ = true;
    answer(*dialog);
    answering_ = false;
    return;
  }
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The time runs from the first tick that finds this dialog with no answer queued; another dialog
  // starts it anew.
  if (waiting_ != dialog) {
    waiting_ = dialog;
    waitingSince_ = now;
    return;
  }
  // With a limit of 5000, a dialog first noticed at 1000 ms is rejected on the first tick from
  // 6000 ms on. That releases the blocked call, and the "unanswered: " entry tells the test which
  // dialog it was.
  if (now - waitingSince_ >= unansweredMs_) {
    seen_ << QStringLiteral("unanswered: ") + dialog->windowTitle().trimmed();
    waiting_ = nullptr;
    dialog->reject();
  }
}

DialogDriver::Answer DialogDriver::TypeAndOk(const QString& objectName, const QString& text) {
  return [objectName, text](QDialog& dialog) {
    // EXPECT, not ASSERT: OK is pressed even when the field is missing, so that the dialog does
    // not stay open.
    EXPECT_TRUE(TypeInto(dialog, objectName, text)) << "no field " << objectName.toStdString();
    EXPECT_TRUE(PressOk(dialog));
  };
}

DialogDriver::Answer DialogDriver::TypeFocusAndOk(const QString& text) {
  return [text](QDialog& dialog) {
    EXPECT_TRUE(TypeIntoFocus(dialog, text));
    EXPECT_TRUE(PressOk(dialog));
  };
}

DialogDriver::Answer DialogDriver::Ok() {
  return [](QDialog& dialog) { EXPECT_TRUE(PressOk(dialog)); };
}

DialogDriver::Answer DialogDriver::Cancel() {
  return [](QDialog& dialog) { EXPECT_TRUE(PressCancel(dialog)); };
}

bool DialogDriver::TypeInto(QDialog& dialog, const QString& objectName, const QString& text) {
  auto* edit = dialog.findChild<QLineEdit*>(objectName);
  if (edit == nullptr || !edit->isEnabled()) return false;
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  // Clears the selected old text by key. This matters when `text` is empty, as typing nothing
  // would leave the old text in place.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
  // The field may refuse keys through a validator or a length limit: "12345" in a field of four
  // characters leaves "1234" and gives false.
  return edit->text() == text;
}

bool DialogDriver::TypeIntoFocus(QDialog& dialog, const QString& text) {
  // The dialog's own focus child, known even while the window is not active.
  QWidget* focus = dialog.focusWidget();
  if (focus == nullptr) return false;
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
  }
  // Only a line edit was cleared; other widgets get the keys as they stand. True means that the
  // keys were sent, not that the text was taken.
  QTest::keyClicks(focus, text);
  return true;
}

namespace {

QAbstractButton* NumberedButton(QDialog& dialog, const char* number) {
  auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(number));
  // A hidden or disabled button counts as none, so the callers go on to their next way of closing
  // the dialog.
  return button != nullptr && button->isVisible() && button->isEnabled() ? button : nullptr;
}

}  // namespace

// Tries the button named "1", then the OK of a button box, then the default button, which covers
// dialogs whose confirming button has another name.
bool DialogDriver::PressOk(QDialog& dialog) {
  if (QAbstractButton* ok = NumberedButton(dialog, "1")) {
    QTest::mouseClick(ok, Qt::LeftButton);
    return true;
  }
  for (auto* box : dialog.findChildren<QDialogButtonBox*>()) {
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) {
      QTest::mouseClick(ok, Qt::LeftButton);
      return true;
    }
  }
  for (auto* button : dialog.findChildren<QPushButton*>()) {
    if (button->isDefault() && button->isVisible() && button->isEnabled()) {
      QTest::mouseClick(button, Qt::LeftButton);
      return true;
    }
  }
  // The dialog is still open now, so the next tick of Poll offers it to the next queued answer, or
  // starts its time limit when none is left.
  return false;
}

bool DialogDriver::PressCancel(QDialog& dialog) {
  if (QAbstractButton* cancel = NumberedButton(dialog, "2")) {
    QTest::mouseClick(cancel, Qt::LeftButton);
    return true;
  }
  for (auto* box : dialog.findChildren<QDialogButtonBox*>()) {
    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel)) {
      QTest::mouseClick(cancel, Qt::LeftButton);
      return true;
    }
  }
  // Escape makes a QDialog reject itself by default. There is always this last way, so the result
  // is true in each case and does not prove that the dialog closed.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  return true;
}

}  // namespace kv::testing
