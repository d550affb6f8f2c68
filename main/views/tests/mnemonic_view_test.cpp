// The "Mnemonic" tab of a program window on a project of the shipped
// controller with a small program (two rungs, END): its hidden controls,
// the binding of its instruction-list editor, the instruction box, the keys
// and the wheel it turns into editor messages, its messages, the commands
// it forwards and the instruction-list print-out.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/editor/VRKNmemonicPrint.h"
#include "ladder_editor/model/DiagramClipboardHandler.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/recording_painter.h"
#include "main/project/VRKDocEntity.h"
#include "main/testing/project_file_fixture.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/program_document.h"
#include "main/views/testing/recording_ladder_view_editor.h"
#include "main/views/testing/recording_mnemonic_view_editor.h"
#include "main/views/testing/recording_program_services.h"
#include "platform/message_traits.h"

namespace {

using kv::testing::RecordingMnemonicViewEditor;

// What reaches an editor window: its instruction-box messages and its keys,
// kept and stopped there.
class EditorInbox : public QObject {
 public:
  // A Qt event filter sees events before the object it is installed on, so `got` shows what would
  // have reached the editor. Only the editor itself is watched; a key sent to its viewport, header
  // or scroll bar appears here if it was forwarded.
  explicit EditorInbox(QObject* editor) { editor->installEventFilter(this); }

  QStringList got;

 protected:
  // Returning true stops an event at the inbox, so a recorded key or box message has no effect on
  // the editor. Whatever is not recorded, other window messages included, goes on to it unchanged.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == kv::WindowMessageEvent::eventType()) {
      auto* m = static_cast<kv::WindowMessageEvent*>(event);
      if (m->message() == kv::UM_TOOLBAR_COMBO_TEXT) {
        const QString* text = kv::argsOf<kv::wm::UM_TOOLBAR_COMBO_TEXT>(*m).lParam;
        // A null text is written as "(null)" so that it cannot be mistaken for an empty string.
        got << QStringLiteral("1277 %1").arg(text != nullptr ? *text : QStringLiteral("(null)"));
        m->accept();
        return true;
      }
      if (m->message() == kv::UM_TOOLBAR_COMBO_KEYDOWN) {
        got << QStringLiteral("1279 %1").arg(QKeySequence(kv::argsOf<kv::wm::UM_TOOLBAR_COMBO_KEYDOWN>(*m).wParam).toString());
        m->accept();
        return true;
      }
      return false;
    }
    if (event->type() == QEvent::KeyPress) {
      // The prefix separates the two routes: "1279 Up" arrived as an instruction-box message, "key
      // Left" as an ordinary key press.
      got << QStringLiteral("key %1").arg(QKeySequence(static_cast<QKeyEvent*>(event)->key()).toString());
      return true;
    }
    return false;
  }
};

// Paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  // Counts and returns false, so the widget still paints as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct MnemonicView : ::testing::Test {
  // The shared tool option is set before the project is built, and the project is filled before
  // any window can open on it. The null check is an EXPECT because gtest's fatal assertions cannot
  // be used in a constructor.
  MnemonicView() {
    CVRKDocEntity::SetSharedToolOption(&tools);
    auto info = project_fixture::ShippedInfo(QStringLiteral("list.kvp"));
    EXPECT_NE(info, nullptr);
    project.BuildProject(std::move(info));
    project_fixture::FillEverySection(project);
    services.project = &project;
    services.clipboard = &ladderClipboard;
    services.nmemonicClipboard = &clipboard;
  }
  // The order matters: the window goes while the project, the clipboards and the shared option
  // still exist, then the shared pointer is cleared before `tools`, a member, is destroyed.
  ~MnemonicView() override {
    frame.reset();
    CVRKDocEntity::SetSharedToolOption(nullptr);
  }

  // The fixed size gives the panes room before anything is measured. The reference is good until
  // `frame` is reset, or replaced by another call of this method.
  CChildFrame& Open() {
    frame = std::make_unique<CChildFrame>(project.GetProjectID());
    frame->resize(800, 600);
    frame->show();
    return *frame;
  }
  // The bottom-right pane's tab view showing "Mnemonic".
  CVRKTovicNmemonicFormView* ShownView() {
    // Needs `Open` first, since it goes straight through `frame`. Events are processed after the
    // tab is switched, so that pending layout and painting are done when the test starts to look.
    CVRKFlatTabbedViewView* tab = frame->TabViews().back();
    tab->SelectTab(1);
    CVRKTovicNmemonicFormView* view = tab->GetMnemonicView();
    QCoreApplication::processEvents();
    return view;
  }

  CVRKToolOption tools;
  CDiagramClipboardHandler ladderClipboard;
  // The one array that the instruction-list editors share. Tests read it directly to see what a
  // copy has put there.
  CObArray clipboard;
  kv::testing::RecordingProgramServices services;
  CVRKDocEntity project{nullptr, 52};
  std::unique_ptr<CChildFrame> frame;
};

TEST_F(MnemonicView, HiddenControlsAndAnEditorOverTheWholeView) {
  CChildFrame& f = Open();
  CVRKTovicNmemonicFormView* view = ShownView();
  QComboBox* combo = view->GetComboBox();
  EXPECT_EQ(combo->objectName(), QStringLiteral("1069"));
  EXPECT_EQ(combo->geometry(), QRect(0, 0, 400, 200));
  EXPECT_TRUE(combo->isHidden());
  EXPECT_FALSE(combo->isEnabled());
  // The buttons are 25 wide and stand 30 apart, starting 10 to the right of the 400 wide box.
  const struct {
    int id;
    const char* text;
    int x;
  } buttons[] = {{1053, "D", 410}, {1056, "V", 440}, {1055, "DV", 470}, {1054, "DC", 500}};
  for (const auto& b : buttons) {
    QPushButton* button = view->findChild<QPushButton*>(QString::number(b.id));
    ASSERT_NE(button, nullptr) << b.id;
    // The same button must be found by its object name and through `GetButton`, so both ways of
    // reaching it have to stay in step.
    EXPECT_EQ(button, view->GetButton(b.id));
    EXPECT_EQ(button->text(), QString::fromLatin1(b.text));
    EXPECT_EQ(button->geometry(), QRect(b.x, 0, 25, 24));
    EXPECT_TRUE(button->isHidden());
  }

  CVRKNmemonicEditor* editor = view->GetNmemonicEditor();
  EXPECT_EQ(editor->objectName(), QStringLiteral("1000"));
  EXPECT_EQ(editor->parentWidget(), view);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_NE(editor->GetHeader(), nullptr);
  // The hidden controls take no space: the editor fills the view's whole rectangle and has to
  // follow it when the window is resized.
  EXPECT_EQ(editor->geometry(), view->rect());
  f.resize(900, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->geometry(), view->rect());
  EXPECT_GT(editor->width(), 0);

  // A second initial update lays out the controls only.
  CVRKHeaderCtrl* header = editor->GetHeader();
  // The box is moved out of place so that the second update has something to put right; otherwise
  // the check below would pass even if nothing was laid out again.
  combo->move(30, 30);
  view->OnInitialUpdate();
  EXPECT_EQ(combo->geometry(), QRect(0, 0, 400, 200));
  // Direct children alone are counted, so a second editor window made by the repeated update would
  // show up as a size of 2.
  const auto windows = view->findChildren<QWidget*>(QStringLiteral("1000"), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(windows.size(), 1);
  EXPECT_EQ(windows.front(), editor);
  EXPECT_EQ(editor->GetHeader(), header);
}

TEST_F(MnemonicView, TheEditorIsBoundInOrderToTheProjectTheClipboardTheDocumentAndTheLadderEditor) {
  CChildFrame& f = Open();
  CVRKLadderEditor* ladder = f.LadderViews().front()->GetLadderEditor();
  // A further view of the window, bound by hand to see the order.
  auto* view = new CVRKTovicNmemonicFormView(f.GetDocument(), &f);
  auto ops = std::make_unique<RecordingMnemonicViewEditor>();
  // Ownership moves to the view on the next line, so a plain pointer is kept for reading the
  // recorded calls. It is valid until the view is deleted.
  RecordingMnemonicViewEditor* n = ops.get();
  // The recorder must be in place before `OnInitialUpdate`, because that is where the binding
  // calls are made.
  view->SetEditorOps(std::move(ops));
  view->SetLadderEditor(ladder);
  view->OnInitialUpdate();
  EXPECT_EQ(n->calls, (QStringList{"SetParentView set", "SetLadderEntityContainer set", "SetDeviceContainer set",
                                   "SetAppCommand set", "SetClipboardPtr set", "SetTovicDocument set",
                                   "SetLadderEditor set", "SetEditorInsertMode 0"}));
  // The names above show which setters ran and in what order; these addresses show what each was
  // given. Seven links match the first seven calls, and the insert mode, the eighth, has no
  // pointer.
  EXPECT_EQ(n->links, (std::vector<const void*>{view, project.GetProgramContainer(), project.GetDeviceContainer(),
                                                project.GetAppCommand(), &clipboard, &f, ladder}));
  // The extra view is deleted by hand once it has been checked. Qt takes a deleted child off its
  // parent's list, so the frame does not delete it a second time.
  delete view;

  // The real editors of the window: every one shares the one clipboard.
  for (CVRKFlatTabbedViewView* tab : f.TabViews()) {
    CVRKNmemonicEditor* e = tab->GetMnemonicView()->GetNmemonicEditor();
    EXPECT_EQ(e->GetClipboardPtr(), &clipboard);
    EXPECT_EQ(e->GetContainer(), project.GetProgramContainer());
    EXPECT_EQ(e->GetTovicDocument(), &f);
    // Each instruction list is paired with the ladder editor of its own tab view, while clipboard,
    // program and document are common to the window.
    EXPECT_EQ(e->GetLadderEditor(), tab->GetLadderView()->GetLadderEditor());
    // The program has five instructions, LOAD, OUT, LOADN, OUT and END; the rung comment can add a
    // row, hence at least 5.
    EXPECT_GE(e->GetItemCount(), 5);
  }
}

TEST_F(MnemonicView, TheInstructionBoxHoldsTheCatalogueNamesUpToAMissingDefinition) {
  Open();
  CVRKTovicNmemonicFormView* view = ShownView();
  CVRKAppCommand* catalogue = project.GetAppCommand();
  const int count = catalogue->GetAppCommandEntityCount();
  ASSERT_GT(count, 10);
  EXPECT_EQ(view->GetComboBox()->count(), count);
  EXPECT_NE(view->GetComboBox()->findText(catalogue->GetAppCommandEntity(0)->GetName()), -1);

  // The catalogue's list with a hole at index 5 (put back before it goes).
  auto& list = const_cast<CObArray&>(catalogue->GetArrayCommand());
  CObject* fifth = list.GetAt(5);
  // Filling stops at the missing entry and does not skip it: indexes 0 to 4 are added, which gives
  // the count of 5 below.
  list.SetAt(5, nullptr);
  CVRKTovicLadderDoc doc;
  // The project ID is enough for a view without a window to find the project and its catalogue.
  doc.SetProjectID(project.GetProjectID());
  {
    CVRKTovicNmemonicFormView other(&doc);
    other.OnInitialUpdate();
    EXPECT_EQ(other.GetComboBox()->count(), 5);
  }
  // The catalogue belongs to the project, so the entry has to be back in its place before the
  // fixture takes the project down.
  list.SetAt(5, fifth);
}

TEST_F(MnemonicView, KeysAimedInsideTheViewBecomeInstructionBoxMessages) {
  CChildFrame& f = Open();
  CVRKTovicNmemonicFormView* view = ShownView();
  CVRKNmemonicEditor* editor = view->GetNmemonicEditor();
  editor->setFocus();
  // Remembered before the text message is sent, to compare with the focus afterwards.
  QWidget* focused = f.focusWidget();
  EditorInbox inbox(editor);

  QString text = QStringLiteral("LOAD X0000");
  EXPECT_EQ(kv::send<kv::wm::UM_SET_INSTRUCTION_TEXT>(view, text.size(), &text),
            0);
  EXPECT_EQ(view->GetComboBox()->currentText(), text);
  // The hidden, disabled box takes no focus.
  EXPECT_EQ(f.focusWidget(), focused);

  struct Case {
    Qt::Key key;
    QWidget* target;
    QStringList got;
  };
  QWidget* header = editor->GetHeader();
  // Two groups of keys: Enter, Escape, Page Up, Page Down, Up and Down become instruction-box
  // messages wherever in the view they land, while Left, End and Home stay ordinary keys. The
  // targets vary to cover the editor, its viewport, header and scroll bar, and the view itself.
  const Case cases[] = {
      // Enter is the editor's key (its cell editor opens): the box's text,
      // a mirror of the cursor row, is not entered again.
      {Qt::Key_Return, editor, {"1279 Return"}},
      {Qt::Key_Enter, editor->viewport(), {"1279 Enter"}},
      {Qt::Key_Return, view, {"1279 Return"}},
      {Qt::Key_Escape, editor, {"1279 Esc"}},
      {Qt::Key_PageUp, editor, {"1279 PgUp"}},
      {Qt::Key_PageDown, header, {"1279 PgDown"}},
      {Qt::Key_Up, editor, {"1279 Up"}},
      {Qt::Key_Down, view, {"1279 Down"}},
      {Qt::Key_Down, editor->verticalScrollBar(), {"1279 Down"}},
      {Qt::Key_Left, editor, {"key Left"}},
      {Qt::Key_End, editor, {"key End"}},
      {Qt::Key_Home, editor, {"key Home"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << QKeySequence(c.key).toString().toStdString() << " on "
                                    << c.target->metaObject()->className());
    inbox.got.clear();
    // A click is a press and a release. The inbox records presses alone, so a single entry shows
    // that the key was neither doubled nor handled by two routes.
    QTest::keyClick(c.target, c.key);
    EXPECT_EQ(inbox.got, c.got);
  }

  // Another tab view's keys go to its own editor.
  CVRKTovicNmemonicFormView* hidden = f.TabViews().front()->GetMnemonicView();
  inbox.got.clear();
  QTest::keyClick(hidden->GetNmemonicEditor(), Qt::Key_Down);
  EXPECT_TRUE(inbox.got.isEmpty());
}

TEST_F(MnemonicView, EnterInTheCellEditorSendsTheCellsOwnText) {
  Open();
  CVRKTovicNmemonicFormView* view = ShownView();
  CVRKNmemonicEditor* editor = view->GetNmemonicEditor();
  // The box is given a different text from the one typed into the cell below, so the recorded
  // message tells which of the two was sent.
  QString boxText = QStringLiteral("LOAD X0000");
  kv::send<kv::wm::UM_SET_INSTRUCTION_TEXT>(view, 0, &boxText);
  editor->OpenCellEditor(1);
  auto* cell = editor->findChild<QDialog*>(QStringLiteral("9082"));
  ASSERT_NE(cell, nullptr);
  // The cell editor is a child of the list and yet a window of its own, so it is looked up through
  // the editor but is not drawn inside it.
  ASSERT_TRUE(cell->isWindow());
  auto* line = cell->findChild<QLineEdit*>(QStringLiteral("9001"));
  ASSERT_NE(line, nullptr);
  line->setText(QStringLiteral("LOAD M0003"));
  EditorInbox inbox(editor);
  QTest::keyClick(line, Qt::Key_Return);
  // Exactly one message is expected: the key must not also arrive as a "1279 Return" next to the
  // text.
  EXPECT_EQ(inbox.got, QStringList{"1277 LOAD M0003"});
  // Escape closes it without reaching the list.
  editor->OpenCellEditor(1);
  inbox.got.clear();
  // `line` is still the pointer found before the first close, so the test relies on the dialog
  // being kept and opened again, not rebuilt.
  QTest::keyClick(line, Qt::Key_Escape);
  EXPECT_TRUE(inbox.got.isEmpty());
  EXPECT_FALSE(cell->isVisible());
}

TEST_F(MnemonicView, AWheelOverAnotherWindowOfTheViewStepsTheEditorOnce) {
  Open();
  CVRKTovicNmemonicFormView* view = ShownView();
  CVRKNmemonicEditor* editor = view->GetNmemonicEditor();
  editor->SetCurSel(0);
  // Without an angle the turn is vertical by `delta`. An angle that is not zero replaces it, which
  // is how the sideways case is made. The event is delivered at once, so the cursor row can be
  // read straight after.
  auto wheel = [](QWidget* target, int delta, QPoint angle = {}) {
    const QPoint local(5, 5);
    if (angle.isNull()) angle = QPoint(0, delta);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  };
  struct Case {
    const char* over;
    QWidget* target;
    int delta;
    int row;  // the cursor row after it
  };
  // The rows add up from row 0: down to 1, down to 2, up to 1, down to 2, and then a wheel with no
  // turn still moves down, to 3. A step counted twice would show in the row number at once.
  const Case cases[] = {
      {"header down", editor->GetHeader(), -120, 1},
      {"rows down", editor->viewport(), -120, 2},
      {"scroll bar up", editor->verticalScrollBar(), 120, 1},
      {"view down", view, -120, 2},
      {"header, no turn", editor->GetHeader(), 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    wheel(c.target, c.delta);
    EXPECT_EQ(editor->GetCursorRow(), c.row);
  }
  // A sideways wheel is not the editor's step.
  wheel(editor->GetHeader(), 0, QPoint(-120, 0));
  // The vertical turn is 0 here too, as in the last row of the table, but the sideways part keeps
  // this one from counting as a step, so the row stays 3.
  EXPECT_EQ(editor->GetCursorRow(), 3);
}

TEST_F(MnemonicView, MessagesOfTheViewAndTheCursorDevice) {
  CChildFrame& f = Open();
  // Every pane on screen, two on each tab.
  f.GetSplitter()->MoveColumnDivider(350);
  f.GetSplitter()->MoveRowDivider(250);
  f.TabViews()[0]->SelectTab(1);
  f.TabViews()[3]->SelectTab(1);
  QCoreApplication::processEvents();
  std::vector<std::unique_ptr<PaintCounter>> counters;
  for (CVRKFlatTabbedViewView* tab : f.TabViews()) {
    // A scroll area paints on its viewport, so the counter has to sit there, on whichever editor
    // the pane's current tab shows.
    QWidget* surface = tab->CurrentTab() == 0
                           ? static_cast<QAbstractScrollArea*>(tab->GetLadderView()->GetLadderEditor())->viewport()
                           : tab->GetMnemonicView()->GetNmemonicEditor()->viewport();
    ASSERT_TRUE(surface->isVisible());
    // Installed after the events above were processed, so the first painting of the panes is not
    // counted.
    counters.push_back(std::make_unique<PaintCounter>(surface));
  }
  CVRKTovicNmemonicFormView* view = f.TabViews()[3]->GetMnemonicView();
  EXPECT_EQ(kv::send<kv::wm::UM_TAB_CHANGED>(view, 1), 0);
  QCoreApplication::processEvents();
  // The message went to one view, yet all four panes must have repainted, ladder and instruction
  // list alike.
  for (size_t i = 0; i < counters.size(); ++i) EXPECT_GT(counters[i]->paints, 0) << i;

  auto ops = std::make_unique<RecordingMnemonicViewEditor>();
  RecordingMnemonicViewEditor* n = ops.get();
  // Replacing the editor after the view was set up leaves the recorder without the binding calls,
  // so its list starts empty.
  view->SetEditorOps(std::move(ops));
  EXPECT_EQ(kv::send<kv::wm::UM_MONITOR_VALUES>(view, 0), 0);
  EXPECT_TRUE(n->calls.isEmpty());
  EXPECT_TRUE(services.changeValueCalls.empty());

  // The instruction box taking the focus closes the rung-comment window.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(view->GetComboBox(), &focusIn);
  EXPECT_EQ(n->calls, QStringList{"KillRungCommentWnd"});

  // No cursor device: empty arrays; then the cursor's.
  EXPECT_EQ(kv::send<kv::wm::UM_CHANGE_PRESENT_VALUE>(view), 0);
  EXPECT_EQ(kv::send<kv::wm::UM_FORCE_IO_AT_CURSOR>(view), 0);
  CVRKDeviceEntity* m1 = project_fixture::M(project, 1);
  n->cursorDevice = m1;
  kv::send<kv::wm::UM_CHANGE_PRESENT_VALUE>(view);
  kv::send<kv::wm::UM_FORCE_IO_AT_CURSOR>(view);
  ASSERT_EQ(services.changeValueCalls.size(), 2u);
  ASSERT_EQ(services.forceCalls.size(), 2u);
  EXPECT_TRUE(services.changeValueCalls[0].empty());
  EXPECT_TRUE(services.forceCalls[0].empty());
  // The second call of each kind carries the device set in between; the first stayed empty.
  EXPECT_EQ(services.changeValueCalls[1], std::vector<CObject*>{m1});
  EXPECT_EQ(services.forceCalls[1], std::vector<CObject*>{m1});
}

TEST_F(MnemonicView, TheRealEditorsCursorDeviceGoesToPresentValue) {
  Open();
  CVRKTovicNmemonicFormView* view = ShownView();
  CVRKNmemonicEditor* editor = view->GetNmemonicEditor();
  // Row 0 is the rung comment, 1 and 2 are LOAD and OUT of the first rung, and row 3 is the LOADN
  // that opens the second.
  editor->SetCurSel(3);  // after the rung comment and the first rung: M0002 "START"
  ASSERT_NE(editor->GetCurrCursorDeviceEntity(), nullptr);
  EXPECT_EQ(editor->GetCurrCursorDeviceEntity()->GetVariable(), QStringLiteral("START"));
  // The same request as the message in the test above, but started by the command and with the
  // real editor supplying the device.
  EXPECT_TRUE(view->OnCommand(32895));
  ASSERT_EQ(services.changeValueCalls.size(), 1u);
  EXPECT_EQ(services.changeValueCalls[0], std::vector<CObject*>{editor->GetCurrCursorDeviceEntity()});
}

TEST_F(MnemonicView, CommandsReachTheEditorsTheButtonsAndTheTabs) {
  CChildFrame& f = Open();
  CVRKFlatTabbedViewView* tab = f.TabViews()[2];
  tab->SelectTab(1);
  CVRKTovicNmemonicFormView* view = tab->GetMnemonicView();
  CVRKNmemonicEditor* editor = view->GetNmemonicEditor();

  // The column view through the buttons and the commands.
  const struct {
    int button;
    int command;
    int mode;
  } columns[] = {{1056, 32817, 1}, {1055, 32819, 2}, {1054, 32821, 3}, {1053, 32814, 0}};
  // Each button is clicked and then the state of the matching menu command is asked for, so both
  // have to read the editor's one view mode. Mode 0 comes last, so its click has to bring the
  // editor back from mode 3.
  for (const auto& c : columns) {
    SCOPED_TRACE(c.button);
    view->GetButton(c.button)->click();
    EXPECT_EQ(editor->GetViewMode(), c.mode);
    EXPECT_TRUE(view->CommandState(c.command).checked);
  }

  // The radix lives in the shared program.
  CVRKLadderEntityContainer* c = project.GetProgramContainer();
  ASSERT_TRUE(view->OnCommand(33001));
  // Read from the project's program and not from the view: -10 is signed decimal, which is why
  // both the signed and the decimal command are checked below.
  EXPECT_EQ(c->GetViewDegitMode(), -10);
  EXPECT_TRUE(view->CommandState(33001).checked);
  EXPECT_TRUE(view->CommandState(32941).checked);
  ASSERT_TRUE(view->OnCommand(32943));
  EXPECT_EQ(c->GetViewDegitMode(), 16);
  EXPECT_TRUE(view->CommandState(32943).checked);

  // Insert mode.
  view->SetInsertMode(1);
  EXPECT_EQ(editor->GetEditorInsertMode(), 1);
  view->SetInsertMode(0);
  EXPECT_EQ(editor->GetEditorInsertMode(), 0);

  // Ladder: the tab view holding this view goes back to tab 0.
  for (int id : {32974, 32875}) {
    // Selected again on each round, because the command before it has just gone back to tab 0.
    tab->SelectTab(1);
    ASSERT_TRUE(view->OnCommand(id));
    EXPECT_EQ(tab->CurrentTab(), 0) << id;
  }
  EXPECT_EQ(view->CommandState(32974).text, QStringLiteral("Ladder"));

  // Paste follows the shared clipboard.
  EXPECT_FALSE(view->CommandState(57637).enabled);
  editor->SetCurSel(0);
  ASSERT_TRUE(view->OnCommand(57634));
  EXPECT_GT(clipboard.GetSize(), 0);
  EXPECT_TRUE(view->CommandState(57637).enabled);
  // The copy was made in pane 2, but paste is now enabled in pane 0 as well, since both look at
  // the same array.
  EXPECT_TRUE(f.TabViews()[0]->GetMnemonicView()->CommandState(57637).enabled);
}

// ---- Printing ----

TEST_F(MnemonicView, TheFixtureProgramPrintsOnOnePage) {
  Open();
  CVRKTovicNmemonicFormView* view = ShownView();
  kv::PrintPages pages;
  ASSERT_EQ(view->PreparePrinting(pages, true), 1);
  // Kept as a reference and read again after the second preparation, so the array has to be
  // refilled in place and not replaced by another one.
  const CObArray& records = view->Commands().PrintRecords();
  // The rung comment above the first rung, LOAD, OUT, LOADN, OUT, END.
  ASSERT_EQ(records.GetSize(), 6);
  EXPECT_EQ(pages.minPage, 1);
  EXPECT_EQ(pages.maxPage, 1);
  auto* comment = dynamic_cast<CVRKNmemonicPrint*>(records.GetAt(0));
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->GetIsRungComment(), 1);
  auto* loadn = dynamic_cast<CVRKNmemonicPrint*>(records.GetAt(3));
  ASSERT_NE(loadn, nullptr);
  EXPECT_EQ(loadn->GetVar(), QStringLiteral("START"));

  kv::testing::RecordingPainter p;
  pages.currentPage = 1;
  view->PrintPage(&p, pages);
  const kv::testing::RecordingPainter::Call* start = nullptr;
  bool title = false;
  for (const auto& call : p.calls) {
    title = title || call.text == QStringLiteral("Mnemonic Program");
    if (call.text == QStringLiteral("START")) start = &call;
  }
  EXPECT_TRUE(title);
  ASSERT_NE(start, nullptr);
  // LOADN is record 3, so its row starts 3 * 65 = 195 below the first one: top -585, bottom -650,
  // in the variable column.
  EXPECT_EQ(start->rect, CellRect(805, -390 - 3 * 65, 1200, -455 - 3 * 65));
  EXPECT_EQ(start->font.height, 36);
  EXPECT_EQ(start->font.face, view->font().family());

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("list.pdf"));
  {
    // The inner scope ends the writer before the file is read, since a PDF is complete once its
    // writer has finished.
    QPdfWriter writer(path);
    view->PrintTo(&writer, pages);
  }
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  // The character after "Page" matters: without it the count would also take in "/Type /Pages",
  // the page tree of the file.
  EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);

  // An empty step range: no page, nothing sent to the printer.
  view->Commands().SetPrintRange(90000, 99999);
  ASSERT_EQ(view->PreparePrinting(pages, true), 1);
  EXPECT_EQ(pages.maxPage, 0);
  EXPECT_EQ(records.GetSize(), 0);
  const QString none = dir.filePath(QStringLiteral("none.pdf"));
  {
    QPdfWriter writer(none);
    view->PrintTo(&writer, pages);
  }
  // `QFileInfo` also gives 0 for a file that does not exist, so this holds whether the file was
  // never made or was left empty.
  EXPECT_EQ(QFileInfo(none).size(), 0);
}

TEST_F(MnemonicView, PrintCommandsRunDialog221AndTheCancelledPrinterDialogEmptiesTheRecords) {
  Open();
  CVRKTovicNmemonicFormView* view = ShownView();
  services.runMnemonicPrinter = true;
  // The leading 1 makes the limits count, so steps 0 to 3 are printed and END, the fifth
  // instruction, is left out.
  services.printRange = {1, 0, 3};
  int dialogs = 0;
  // Takes the place of the printer dialog, which would otherwise wait for a user. It counts how
  // often it runs, and its 0 means cancelled.
  view->SetPrintDialogRunner([&dialogs](QPrinter&) {
    ++dialogs;
    return 0;
  });
  ASSERT_TRUE(view->OnCommand(57607));
  EXPECT_EQ(services.printDialogs, std::vector<int>{57607});
  EXPECT_EQ(services.mnemonicPrinted, std::vector<int>{57607});
  EXPECT_EQ(view->Commands().PrintFromStep(), 0);
  EXPECT_EQ(view->Commands().PrintToStep(), 3);
  // One run of the dialog for one print command; a second would mean that the user is asked twice.
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(view->Commands().PrintRecords().GetSize(), 0);

  // Records prepared and left behind go with the view.
  kv::PrintPages pages;
  // The range chosen before the cancelled print is still in force, so this preview gathers four
  // steps and the comment line.
  ASSERT_EQ(view->PreparePrinting(pages, true), 1);
  EXPECT_EQ(view->Commands().PrintRecords().GetSize(), 5);  // the rung comment and steps 0 to 3
  // The window is closed here while the view still holds its five records, so freeing them falls
  // to the view's own destruction.
  frame.reset();
}

}  // namespace
