// The instruction-list editor window: painting through the recording
// painter, the cursor and block from keys, wheel and mouse, the cell editor,
// the context menu and the binding to the program container.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/device_map/testing/device_map_fixture.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicCellEdit.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/recording_painter.h"
#include "ladder_editor/testing/recording_search_dialog.h"
#include "platform/gui/input_state.h"
#include "platform/message_traits.h"

namespace {

using kv::testing::RecordingPainter;
using Op = RecordingPainter::Op;

// Stands for the form view: records the numbered messages with their text.
class RecordingView : public QWidget {
 public:
  struct Message {
    int message;
    quintptr wParam;
    QString text;
  };
  // Window messages are taken here, accepted and reported as handled, while ordinary Qt events go
  // on to QWidget so that showing, resizing and focus keep working. The tests read what the editor
  // sent from `messages`, in order of arrival.
  bool event(QEvent* e) override {
    if (e->type() == kv::WindowMessageEvent::eventType()) {
      auto* m = static_cast<kv::WindowMessageEvent*>(e);
      // The payload is read as a string for UM_SET_INSTRUCTION_TEXT alone. Any other message is
      // recorded with an empty text, because its lParam need not point to a QString.
      const QString* text =
          m->message() == kv::UM_SET_INSTRUCTION_TEXT ? kv::argsOf<kv::wm::UM_SET_INSTRUCTION_TEXT>(*m).lParam : nullptr;
      // The text is stored as a QString of its own, so a record stays valid after the sender's
      // string is gone.
      messages.push_back({m->message(), m->wParam(), text != nullptr ? *text : QString()});
      m->accept();
      return true;
    }
    return QWidget::event(e);
  }
  int count(int message) const {
    int n = 0;
    for (const auto& m : messages) n += m.message == message ? 1 : 0;
    return n;
  }
  std::vector<Message> messages;
};

// The editor with the editing handlers that this window only routes.
class TestEditor : public CVRKNmemonicEditor {
 public:
  // Keeps the text the cell editor hands over and answers with `comboAnswer`. In the cell editor
  // test -1 refuses the text and leaves the cell open, and 0 takes it and closes the cell.
  int Toolbar_EditComboBoxText(quintptr /*wParam*/, QString* text) override {
    comboTexts.push_back(text != nullptr ? *text : QString());
    return comboAnswer;
  }
  void CheckOnlineDownload() override { ++onlineChecks; }
  void OnEditUndo() override { commands.push_back(kCmdUndo); }
  void OnEditCopy() override { commands.push_back(kCmdEditCopy); }
  void OnNMEditFindStep() override { commands.push_back(kCmdFindStep); }
  std::vector<QString> comboTexts;
  int comboAnswer = 0;
  int onlineChecks = 0;
  // The command ids in call order, so one comparison checks both which handlers ran and their
  // sequence.
  std::vector<int> commands;
};

using Instr = CVRKRealNmemonicData;
using Block = CVRKBlockNmemonicData;

// A ladder program built in memory: the device map, the container and helpers that append blocks.
// Each helper renumbers the list after its change, so a test can use row numbers straight away.
struct Program {
  devmap_test::Controller ctl;
  CVRKLadderEntityContainer box;
  // Initialised from `box`, so it has to stay declared after it.
  CVRKLadderCmtNMManager* manager = box.GetLadderCmtNMManager();

  // Builds one instruction without putting it in the list. `steps` is what it adds to the step
  // numbers of the instructions after it.
  Instr* MakeInstr(const QString& name, const QStringList& ops, int steps = 1) {
    auto* instr = new Instr;
    instr->SetCommandName(name);
    // "MOV" with D0010 and D0011 gives "MOV D0010 D0011". An empty operand list gives the bare
    // name with no trailing blank, as for "NOP".
    instr->SetNmemonicCode(ops.isEmpty() ? name : name + QLatin1Char(' ') + ops.join(QLatin1Char(' ')));
    instr->SetStepCount(steps);
    for (int i = 0; i < ops.size(); ++i) instr->SetOpName(i, ops[i]);
    return instr;
  }
  // Appends a block in which each instruction takes one row. Passing 0 for `ok` makes a failed
  // rung, which the paint marks at the left edge if the kind is a rung.
  Block* Rung(std::vector<Instr*> instrs, int ok = 1, int kind = Block::kKindRung) {
    auto* block = new Block;
    block->SetBlockKind(kind);
    block->SetIsRungOK(ok);
    for (Instr* i : instrs) block->AddNew(0, i);
    manager->GetBlockNmemonicDataList()->Add(block);
    // Renumbering after each block keeps rows and start steps current. Without it a lookup by row
    // would work from the numbers of the previous list.
    manager->RebuildDataList();
    return block;
  }
  // Appends a comment block. It takes one row, however many text lines it has, and adds no steps:
  // the first instruction after it still shows step 0.
  Block* Comment(const QString& text) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRungComment);
    block->SetRungComment(text);
    manager->GetBlockNmemonicDataList()->Add(block);
    manager->RebuildDataList();
    return block;
  }
  // n rungs of one "LD X" instruction each.
  void Rungs(int n) {
    // Rung i gets operand P<i>, so in a program made by this call alone the text names its row:
    // "LD P4" can only be row 4. The step number equals the row as well.
    for (int i = 0; i < n; ++i) Rung({MakeInstr(QStringLiteral("LD"), {QStringLiteral("P%1").arg(i)})});
  }
  // Creates an operand on a device of the map and keeps it in `operands`. The raw pointer returned
  // stays valid as long as this Program lives, and the instruction it is set on must not outlast
  // that use.
  CVRKUsedDeviceEntity* Operand(const char* name, int isBit, int type) {
    auto operand = std::make_unique<CVRKUsedDeviceEntity>();
    operand->SetDeviceEntity(ctl.map.GetDeviceEntity(QString::fromLatin1(name), isBit));
    operand->SetType(type);
    operands.push_back(std::move(operand));
    return operands.back().get();
  }
  // Held through unique_ptr so that growth of the vector moves the owners and not the operands,
  // whose addresses the instructions hold.
  std::vector<std::unique_ptr<CVRKUsedDeviceEntity>> operands;
};

// The members are destroyed in reverse order, so the editor goes before the view and the program
// it points to. Keep `editor` declared after both.
class NmemonicEditorTest : public ::testing::Test {
 protected:
  // Stops short of binding the program: a test first fills it and then calls Bind, or leaves it
  // unbound to check the empty state. The parent view is set here, so the announcements of a later
  // Bind or Paint are recorded.
  void SetUp() override {
    view.resize(900, 400);
    editor = std::make_unique<TestEditor>();
    editor->Create(&view, 1000);
    editor->CreateEditor();
    editor->SetParentView(&view);
    editor->resize(900, 300);
  }
  void Bind() { editor->SetLadderEntityContainer(&program.box); }
  int Bottom() const { return editor->viewport()->height(); }
  // Paints at the viewport's size and drops the earlier calls first, so `dc` holds the result of
  // the last paint alone.
  void Paint() {
    dc.Clear();
    editor->PaintTo(&dc, editor->viewport()->width(), Bottom());
  }
  std::vector<RecordingPainter::Call> Texts() const { return dc.Of(Op::Text); }
  // The text drawn in the column rectangle that starts at x, on the row at top.
  QString TextAt(int left, int top) const {
    // Both the left edge and the top must match exactly, and the first hit wins. The text edge
    // lies one pixel further right for each column before it: column edges 20, 80, 160, 220 and
    // 280 give 21, 82, 163, 224 and 285.
    for (const auto& c : dc.Of(Op::Text)) {
      if (c.rect.left == left && c.rect.top == top) return c.text;
    }
    // A marker no cell contains, so that a text that was not drawn differs from one drawn empty.
    return QStringLiteral("<none>");
  }

  Program program;
  RecordingView view;
  std::unique_ptr<TestEditor> editor;
  RecordingPainter dc;
};

// The rows start at y 20. An empty list still has one row, the blank end row, and that is where
// the cursor lands.
TEST_F(NmemonicEditorTest, EmptyProgramPaintsOnlyTheBlankEndRowAndAnnouncesTheCursorOnce) {
  Bind();
  Paint();
  const auto colours = editor->GetSystemColors();
  const auto rects = dc.Of(Op::Rectangle);
  // An assertion rather than an expectation, because the lines below index both rectangles.
  ASSERT_EQ(rects.size(), 2u);
  // The blank end row is the cursor row: highlighted, 16 high.
  EXPECT_EQ(rects[0].rect.top, 20);
  EXPECT_EQ(rects[0].rect.bottom, 36);
  EXPECT_EQ(rects[0].brush.colour, colours.highlight);
  // Then the empty space below, white.
  EXPECT_EQ(rects[1].rect.top, 36);
  EXPECT_EQ(rects[1].rect.bottom, Bottom());
  EXPECT_EQ(rects[1].brush.colour, kv::kColorWhite);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(editor->GetCursorRow(), 0);
  EXPECT_EQ(editor->GetBlockBegin(), 0);
  EXPECT_EQ(editor->GetBlockEnd(), 0);
  ASSERT_EQ(view.count(kv::UM_SET_INSTRUCTION_TEXT), 1);
  EXPECT_EQ(view.messages[0].text, QStringLiteral("NOP"));
  // wParam carries the length of the text: 3 for "NOP", and 5 for "LD P4" in the key test.
  EXPECT_EQ(view.messages[0].wParam, 3u);
  // A second paint with an unchanged cursor must not announce the row again.
  Paint();
  EXPECT_EQ(view.count(kv::UM_SET_INSTRUCTION_TEXT), 1);
  // Empty space counts in 16-pixel rows.
  EXPECT_EQ(editor->GetVisibleRowCount(), 1 + (Bottom() - 36) / 16);
  EXPECT_EQ(editor->GetScrollSize(), 0);
}

// Without a container the paint leaves before its first drawing call, so not even the white
// background appears, and the cursor stays at -1.
TEST_F(NmemonicEditorTest, NothingIsPaintedWithoutAProgram) {
  Paint();
  EXPECT_TRUE(dc.calls.empty());
  EXPECT_EQ(editor->GetCursorRow(), -1);
}

TEST_F(NmemonicEditorTest, CommentRowTakesItsLinesAndMovesLaterRowsDown) {
  program.Comment(QStringLiteral("first\nsecond\nthird"));
  program.Rungs(2);
  Bind();
  Paint();
  // charHeight 16 a line: three lines make 48.
  ASSERT_GE(editor->GetRowHeights().size(), 4u);
  EXPECT_EQ(editor->GetRowHeights()[0], 48);
  EXPECT_EQ(editor->GetRowHeights()[1], 16);
  // The first instruction starts at 20 + 48 = 68 and the second at 68 + 16 = 84. Their steps are 0
  // and 1, since the comment has none.
  EXPECT_EQ(TextAt(21, 68), QStringLiteral("0"));
  EXPECT_EQ(TextAt(21, 84), QStringLiteral("1"));
  EXPECT_EQ(TextAt(82, 68), QStringLiteral("LD"));
  // The comment is drawn with word breaks, 600 wide, from the column's edge.
  const auto texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, QStringLiteral("first\nsecond\nthird"));
  EXPECT_EQ(texts[0].rect.left, 82);
  EXPECT_EQ(texts[0].rect.right, 682);
  EXPECT_TRUE(texts[0].format & kv::kTextWordBreak);
  // The hit test uses the stored heights.
  int dir = 0;
  // Row 0 covers y 20 to 67, so 67 still hits the comment and 68 is the first pixel of row 1. The
  // blank end row starts at 100 and is row 3.
  EXPECT_EQ(editor->GetCurSel(QPoint(5, 67), dir), 0);
  EXPECT_EQ(editor->GetCurSel(QPoint(5, 68), dir), 1);
  EXPECT_EQ(editor->GetCurSel(QPoint(5, 100), dir), 3);
  EXPECT_EQ(editor->GetCurSel(QPoint(5, 200), dir), 3);  // below the list: the row count
  // A long comment wraps at 600 pixels (10 pixels a character).
  program.Comment(QString(50, QLatin1Char('a')) + QLatin1Char(' ') + QString(50, QLatin1Char('b')) +
                  QLatin1Char(' ') + QString(30, QLatin1Char('c')));
  // The helper has renumbered the program's list, and this call makes the already bound editor
  // take up the new row before the next paint.
  editor->RebuildDataListForLadder();
  Paint();
  // The a's and b's together need 101 characters or 1010 pixels, and the b's and c's 81 or 810,
  // both over 600. Each group gets its own line: 3 * 16 = 48. The comment sits at row 3, where the
  // blank end row was.
  EXPECT_EQ(editor->GetRowHeights()[3], 48);  // a's | b's c's too wide | c's
}

TEST_F(NmemonicEditorTest, EmptySpaceCountsInTheScrollSize) {
  // 30 instructions and the blank end row make 31 rows. The window is shrunk below so that they
  // don't all fit.
  program.Rungs(30);
  Bind();
  editor->resize(900, 200);
  Paint();
  const int rows = (Bottom() - 20) / 16;
  EXPECT_EQ(editor->GetVisibleRowCount(), rows);
  // The scroll size is the number of rows that don't fit. With 10 visible rows it would be 21, and
  // position 21 shows rows 21 to 30, the last being the blank end row.
  EXPECT_EQ(editor->GetScrollSize(), 31 - rows);
  // Scrolled to the end: the blank end row, then empty rows.
  editor->verticalScrollBar()->setValue(editor->GetScrollSize());
  Paint();
  EXPECT_EQ(editor->GetFirstVisibleRow(), 31 - rows);
  EXPECT_EQ(editor->GetVisibleRowCount(), rows);
  // The size must be the same when painted at the end of the list. If it shrank there, the scroll
  // bar would pull back the position it had just reached.
  EXPECT_EQ(editor->GetScrollSize(), 31 - rows);
}

TEST_F(NmemonicEditorTest, RowFillsAndTextColours) {
  program.Rungs(6);
  Bind();
  Paint();
  const auto colours = editor->GetSystemColors();
  // One step of red away from the break point circle's 0x4040C0, so the two colours can be told
  // apart in the recorded calls.
  constexpr COLORREF kDebug = 0x4040C2;
  struct Case {
    const char* what;
    int debugMode;
    int debugRow;
    int cursor;
    int b, e;
    int row;
    COLORREF fill;
    COLORREF text;
  };
  // The table fixes which state wins. On the cursor row the debug colour beats the highlight,
  // elsewhere in the block the highlight beats the debug colour, and the debug row counts only in
  // debug mode. Filled rows use the window colour for text, and plain rows use windowText.
  const std::vector<Case> cases = {
      {"cursor row", 0, -1, 2, 2, 2, 2, colours.highlight, colours.window},
      {"cursor row, debug row", 1, 2, 2, 2, 2, 2, kDebug, colours.window},
      {"debug row outside the block", 1, 4, 2, 2, 2, 4, kDebug, colours.window},
      {"debug row without debug mode", 0, 4, 2, 2, 2, 4, colours.window, colours.windowText},
      {"in the block", 0, -1, 1, 1, 3, 3, colours.highlight, colours.window},
      {"debug row in the block", 1, 3, 1, 1, 3, 3, colours.highlight, colours.window},
      {"other row", 0, -1, 1, 1, 3, 5, colours.window, colours.windowText},
  };
  for (const Case& c : cases) {
    program.box.SetDebugMode(c.debugMode);
    program.box.SetiItemDebugStepNo(c.debugRow);
    // The block has no direct setter here, so it is built by keys. For begin 1 and end 3, Home and
    // one Down put cursor and block on row 1, and two Shift+Down stretch the block to [1, 3].
    editor->SetCurSel(c.cursor);
    editor->OnEditSelectAll();  // then narrowed by the keys below
    // Set the block through Shift+Down from its begin.
    editor->SetCurSel(c.b);
    {
      // The override replaces the real keyboard state, so a key held down while the tests run
      // can't change the result. It ends with the braces, before the shifted part starts.
      kv::ScopedLeftShiftOverride plain(false);
      editor->KeyDown(Qt::Key_Home);
      for (int r = 0; r < c.b; ++r) editor->KeyDown(Qt::Key_Down);
    }
    {
      kv::ScopedLeftShiftOverride shift(true);
      for (int r = c.b; r < c.e; ++r) editor->KeyDown(Qt::Key_Down);
    }
    // Moves the cursor back into place without touching the block, which the two assertions below
    // confirm.
    editor->SetCurSel(c.cursor);
    // The row positions below are computed from row 0 at the top, so any scrolling done by the
    // keys has to be undone.
    editor->verticalScrollBar()->setValue(0);
    ASSERT_EQ(editor->GetBlockBegin(), c.b) << c.what;
    ASSERT_EQ(editor->GetBlockEnd(), c.e) << c.what;
    Paint();
    const int top = 20 + 16 * c.row;
    bool found = false;
    for (const auto& r : dc.Of(Op::Rectangle)) {
      // The row's own fill is the first rectangle that starts at x 0 and has the full row height.
      // Its pen must match its brush, or the row would show an outline.
      if (r.rect.top == top && r.rect.left == 0 && r.rect.bottom == top + 16) {
        EXPECT_EQ(r.brush.colour, c.fill) << c.what;
        EXPECT_EQ(r.pen.colour, c.fill) << c.what;
        found = true;
        break;
      }
    }
    // Without this a row that was never filled would pass, since the loop above would compare
    // nothing.
    EXPECT_TRUE(found) << c.what;
    for (const auto& t : Texts()) {
      if (t.rect.top == top) {
        EXPECT_EQ(t.textColour, c.text) << c.what;
        EXPECT_TRUE(t.transparent) << c.what;
      }
    }
  }
}

// Rows 0 and 1 are the good rung, row 2 the failed rung, row 3 the plain block and row 4 the blank
// end row.
TEST_F(NmemonicEditorTest, BreakPointCircleAndFailedRungMarker) {
  Instr* withBreak = program.MakeInstr(QStringLiteral("LD"), {QStringLiteral("P1")});
  program.Rung({program.MakeInstr(QStringLiteral("LD"), {QStringLiteral("P0")}), withBreak});
  program.Rung({program.MakeInstr(QStringLiteral("OUT"), {QStringLiteral("P2")})}, 0);
  program.Rung({program.MakeInstr(QStringLiteral("NOP"), {})}, 0, Block::kKindPlain);
  withBreak->SetBreakPoint(1);
  Bind();
  const auto colours = editor->GetSystemColors();

  // Not in debug mode: no circle.
  Paint();
  EXPECT_TRUE(dc.Of(Op::Ellipse).empty());
  program.box.SetDebugMode(1);
  // The rows end at 4, so step 5 lies on none of them and the circle is drawn on a normal row.
  program.box.SetiItemDebugStepNo(5);
  Paint();
  auto circles = dc.Of(Op::Ellipse);
  ASSERT_EQ(circles.size(), 1u);
  // The circle starts 3 pixels below the row's top, 36 + 3 = 39, and is 11 pixels wide and high.
  EXPECT_EQ(circles[0].rect, (CellRect{3, 39, 14, 50}));  // row 1: top 36, bottom 52, height 16
  EXPECT_EQ(circles[0].brush.colour, 0x4040C0u);
  // On the debug row the circle takes the window colour.
  program.box.SetiItemDebugStepNo(1);
  Paint();
  circles = dc.Of(Op::Ellipse);
  ASSERT_EQ(circles.size(), 1u);
  // The debug row is filled with almost the same red as the normal circle, which would vanish on
  // it.
  EXPECT_EQ(circles[0].brush.colour, colours.window);
  program.box.SetDebugMode(0);

  // The failed rung (row 2) is marked in every view mode; the plain NOP
  // block (row 3) never is.
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    if (mode == 0) editor->InitViewDeviceOnly();
    if (mode == 1) editor->InitViewVariableOnly();
    if (mode == 2) editor->InitViewDeviceVariable();
    if (mode == 3) editor->InitViewDeviceComment();
    Paint();
    std::vector<CellRect> markers;
    for (const auto& r : dc.Of(Op::Rectangle)) {
      // The markers are picked by their brush colour, which no other fill in this test has.
      if (r.brush.colour == 0x0000C0u) markers.push_back(r.rect);
    }
    ASSERT_EQ(markers.size(), 1u);
    // Row 2 runs from 20 + 2 * 16 = 52 to 68, and the marker is a strip 5 pixels wide at its left
    // edge.
    EXPECT_EQ(markers[0], (CellRect{0, 52, 5, 68}));
  }
}

TEST_F(NmemonicEditorTest, StepAndOperandTexts) {
  program.Rung({program.MakeInstr(QStringLiteral("LD"), {QStringLiteral("P0")}, 1),
                program.MakeInstr(QStringLiteral("MOV"), {QStringLiteral("D0010"), QStringLiteral("D0011")}, 3)});
  Instr* named = program.MakeInstr(QStringLiteral("OUT"), {QStringLiteral("P0002")}, 1);
  program.Rung({named});
  // The variable and the comment belong to the device entity, not to the instruction. The editor
  // can show them only because the operand is linked to the instruction below.
  CVRKUsedDeviceEntity* withVariable = program.Operand("P0002", 1, 0);
  withVariable->GetDeviceEntity()->SetVariable(QStringLiteral("Lamp"));
  withVariable->GetDeviceEntity()->SetComment(QStringLiteral("Door lamp"));
  named->SetUsedDeviceEntity(0, withVariable);
  Instr* plain = program.MakeInstr(QStringLiteral("OUT"), {QStringLiteral("P0003")}, 1);
  // This operand is linked to a device but has no variable, which is the case that falls back to
  // the device name in mode 1.
  plain->SetUsedDeviceEntity(0, program.Operand("P0003", 1, 0));
  program.Rung({plain});
  Bind();
  Paint();
  // Step: the block's start step plus the offset (LD 1 step, MOV 3).
  EXPECT_EQ(TextAt(21, 20), QStringLiteral("0"));
  EXPECT_EQ(TextAt(21, 36), QStringLiteral("1"));
  // The second rung starts after 1 + 3 = 4 steps, and its first instruction has offset 0.
  EXPECT_EQ(TextAt(21, 52), QStringLiteral("4"));
  EXPECT_EQ(TextAt(82, 36), QStringLiteral("MOV"));
  EXPECT_EQ(TextAt(163, 36), QStringLiteral("D0010"));
  EXPECT_EQ(TextAt(224, 36), QStringLiteral("D0011"));
  EXPECT_EQ(TextAt(163, 52), QStringLiteral("P0002"));
  // Mode 1: the variable, or the device without one.
  editor->InitViewVariableOnly();
  Paint();
  EXPECT_EQ(TextAt(163, 52), QStringLiteral("Lamp"));
  EXPECT_EQ(TextAt(163, 68), QStringLiteral("P0003"));
  // Mode 2 and 3: the second column of the group.
  editor->InitViewDeviceVariable();
  Paint();
  EXPECT_EQ(TextAt(163, 52), QStringLiteral("P0002"));
  // In these modes each operand takes two columns, so the column at 224 belongs to the first
  // operand here and no longer to the second one as in mode 0.
  EXPECT_EQ(TextAt(224, 52), QStringLiteral("Lamp"));
  editor->InitViewDeviceComment();
  Paint();
  EXPECT_EQ(TextAt(224, 52), QStringLiteral("Door lamp"));
}

// The paint collects the addresses that need monitoring, in row order and within a row in operand
// order.
TEST_F(NmemonicEditorTest, MonitoredAddressesAndValueColumn) {
  Instr* dword = program.MakeInstr(QStringLiteral("DMOV"), {QStringLiteral("D0010"), QStringLiteral("UW1020")}, 3);
  CVRKUsedDeviceEntity* d10 = program.Operand("D0010", 0, 2);  // a double word
  CVRKUsedDeviceEntity* uw = program.Operand("UW1020", 0, 1);
  dword->SetUsedDeviceEntity(0, d10);
  dword->SetUsedDeviceEntity(1, uw);
  Instr* indexed = program.MakeInstr(QStringLiteral("MOV"), {QStringLiteral("D0005Z")}, 2);
  CVRKUsedDeviceEntity* withIndex = program.Operand("D0005", 0, 1);
  withIndex->SetIndexRegister(program.ctl.map.GetDeviceEntity(QStringLiteral("D0030"), 0));
  indexed->SetUsedDeviceEntity(0, withIndex);
  program.Rung({dword, indexed});
  Bind();
  CVRKDeviceEntity* uwEntity = uw->GetDeviceEntity();
  ASSERT_NE(uwEntity, nullptr);
  // The linked device is made before the paint, because the expected address for UW1020 is that of
  // its link and not its own.
  uwEntity->MakeLinkDeviceEntity();
  ASSERT_NE(uwEntity->GetLinkDeviceEntity(), nullptr);
  Paint();
  const int d10Addr = d10->GetDeviceEntity()->GetDirectAddr();
  // A double word adds its own address and the next one. UW1020 adds its link's address, and an
  // indexed operand adds the device and then the index register, which makes five entries from
  // three operands.
  const std::vector<int> expected = {d10Addr, d10Addr + 1, uwEntity->GetLinkDeviceEntity()->GetDirectAddr(),
                                     withIndex->GetDeviceEntity()->GetDirectAddr(),
                                     withIndex->GetIndexRegister()->GetDirectAddr()};
  EXPECT_EQ(editor->GetMonitoredAddresses(), expected);

  // Monitoring on: the value column follows each operand column.
  editor->GetHeader()->SetMonitorColumn(1);
  {
    kv::ScopedLeftShiftOverride plain(false);
    // Takes the cursor off row 0. On the cursor row the text would have the window colour, and the
    // value's own colour couldn't be checked.
    editor->KeyDown(Qt::Key_End);  // cursor and block on row 1
  }
  Paint();
  const auto colours = editor->GetSystemColors();
  bool sawValue = false;
  for (const auto& t : Texts()) {
    if (t.rect.left == 224 && t.rect.top == 20) {  // OP1's value column on row 0
      EXPECT_EQ(t.textColour, colours.highlight);
      // Compared with what the operand itself returns, so the test doesn't depend on how a value
      // is formatted.
      EXPECT_EQ(t.text, d10->GetMonitorValue(16, 0));
      sawValue = true;
    }
  }
  EXPECT_TRUE(sawValue);
  // With value columns the second operand moves one column to the right, from 224 to 285.
  EXPECT_EQ(TextAt(285, 20), QStringLiteral("UW1020"));
}

// The paint sets the flag and the caller clears it. The test clears it after each check so that
// the next paint has to set it again.
TEST_F(NmemonicEditorTest, VisibleRangeFlagOnlyWhenTheRangeMoves) {
  program.Rungs(60);
  Bind();
  Paint();
  // The first paint counts as a change, because no range was known before it.
  EXPECT_EQ(editor->IsVisibleRangeChanged(), 1);
  editor->SetVisibleRangeChanged(0);
  Paint();
  EXPECT_EQ(editor->IsVisibleRangeChanged(), 0);
  editor->verticalScrollBar()->setValue(3);
  Paint();
  EXPECT_EQ(editor->IsVisibleRangeChanged(), 1);
  editor->SetVisibleRangeChanged(0);
  // The first row stays at 3, but a height of 150 has room for only (150 - 20) / 16 = 8 whole
  // rows, so the end of the range moves.
  editor->PaintTo(&dc, 900, 150);  // a shorter window: the last drawn row moves

  EXPECT_EQ(editor->IsVisibleRangeChanged(), 1);
}

TEST_F(NmemonicEditorTest, ItemRectAndDraggedDivider) {
  program.Rungs(40);
  Bind();
  CellRect rect;
  // Row rectangles come from the last paint, so a lookup before the first one reports 0.
  EXPECT_EQ(editor->GetItemRect(2, rect), 0);  // nothing laid out yet
  Paint();
  ASSERT_EQ(editor->GetItemRect(2, rect), 1);
  // Row 2 starts at 20 + 2 * 16 = 52. The bottom is 67 and not 68: the rectangle ends one pixel
  // short of the next row.
  EXPECT_EQ(rect, (CellRect{80, 52, 640, 67}));
  // A row below the last whole one has no rectangle, and neither has a row scrolled off the top,
  // as checked further down.
  EXPECT_EQ(editor->GetItemRect(editor->GetLastWholeRow() + 1, rect), 0);
  editor->verticalScrollBar()->setValue(5);
  Paint();
  EXPECT_EQ(editor->GetItemRect(4, rect), 0);
  // Dragging the divider after "Step" moves the later columns.
  editor->verticalScrollBar()->setValue(0);
  // The Step column grows from 60 to 100, so everything behind it moves by 40. The rectangle keeps
  // its width of 560, and the text goes from 82 to 122.
  editor->GetHeader()->resizeSection(1, 100);
  Paint();
  ASSERT_EQ(editor->GetItemRect(2, rect), 1);
  EXPECT_EQ(rect.left, 120);
  EXPECT_EQ(rect.right, 680);
  EXPECT_EQ(TextAt(122, 20), QStringLiteral("LD"));
}

TEST_F(NmemonicEditorTest, HeaderColumnsFollowModeAndMonitoring) {
  CVRKHeaderCtrl* header = editor->GetHeader();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->objectName(), QStringLiteral("1001"));
  EXPECT_EQ(editor->GetViewMode(), 0);
  // Three leading columns and 16 for operands. Two columns per operand give 3 + 32 = 35, and a
  // value column for each gives 3 + 48 = 51.
  EXPECT_EQ(header->count(), 19);
  EXPECT_EQ(header->GetTotalWidth(), 1120);
  editor->InitViewDeviceVariable();
  header->SetMonitorColumn(1);
  EXPECT_EQ(header->count(), 51);
  // Columns 0 to 2 come first, then 3 and 4 hold the first operand's device and variable, so its
  // value is column 5.
  EXPECT_EQ(header->GetColumnText(5), QStringLiteral("Present value"));
  const int rebuilds = header->GetRebuildCount();
  // Setting the state it already has must not rebuild the header. A real change rebuilds it
  // exactly once, as the last check shows.
  header->SetMonitorColumn(1);
  EXPECT_EQ(header->GetRebuildCount(), rebuilds);
  header->SetMonitorColumn(0);
  EXPECT_EQ(header->count(), 35);
  EXPECT_EQ(header->GetRebuildCount(), rebuilds + 1);
}

TEST_F(NmemonicEditorTest, KeysMoveTheCursorAndAnnounceIt) {
  program.Rungs(5);
  Bind();
  Paint();
  // Holds for the whole test. The inner overrides take over for their braces, and then this one
  // applies again.
  kv::ScopedLeftShiftOverride plain(false);
  editor->KeyDown(Qt::Key_End);
  // End goes to the last instruction, row 4. The blank end row is reached with one more Down.
  EXPECT_EQ(editor->GetCursorRow(), 4);
  editor->KeyDown(Qt::Key_Down);
  EXPECT_EQ(editor->GetCursorRow(), 5);  // the blank end row
  const int announced = view.count(kv::UM_SET_INSTRUCTION_TEXT);
  // Down on the last row leaves the cursor in place and sends nothing, because only a changed row
  // is announced.
  editor->KeyDown(Qt::Key_Down);
  EXPECT_EQ(editor->GetCursorRow(), 5);
  EXPECT_EQ(view.count(kv::UM_SET_INSTRUCTION_TEXT), announced);
  EXPECT_EQ(view.messages.back().text, QStringLiteral("NOP"));
  editor->KeyDown(Qt::Key_Up);
  EXPECT_EQ(view.messages.back().text, QStringLiteral("LD P4"));
  EXPECT_EQ(view.messages.back().wParam, 5u);

  // Left Shift extends; the right Shift alone only moves.
  {
    kv::ScopedLeftShiftOverride left(true);
    editor->KeyDown(Qt::Key_Up);
    editor->KeyDown(Qt::Key_Up);
  }
  // Two steps up from row 4 give the cursor row 2, and the block runs from there to the row where
  // Shift was first used.
  EXPECT_EQ(editor->GetBlockBegin(), 2);
  EXPECT_EQ(editor->GetBlockEnd(), 4);
  EXPECT_EQ(editor->IsBlockMode(), 1);
  // A move without the left Shift collapses the block to the new cursor row.
  editor->KeyDown(Qt::Key_Up);  // right Shift: the override says not left
  EXPECT_EQ(editor->GetCursorRow(), 1);
  EXPECT_EQ(editor->GetBlockBegin(), 1);
  EXPECT_EQ(editor->GetBlockEnd(), 1);

  // Home with Shift: [0, old B].
  editor->KeyDown(Qt::Key_Down);
  // Two Downs take the cursor from row 1 to row 3, the block begin that Shift+Home then turns into
  // the block's end.
  editor->KeyDown(Qt::Key_Down);
  {
    kv::ScopedLeftShiftOverride left(true);
    editor->KeyDown(Qt::Key_Home);
  }
  EXPECT_EQ(editor->GetBlockBegin(), 0);
  EXPECT_EQ(editor->GetBlockEnd(), 3);

  // The instruction box's keys take the same table.
  kv::send<kv::wm::UM_TOOLBAR_COMBO_KEYDOWN>(editor.get(), Qt::Key_End);
  EXPECT_EQ(editor->GetCursorRow(), 4);
  kv::send<kv::wm::UM_TOOLBAR_COMBO_KEYDOWN>(editor.get(), Qt::Key_Escape);
  EXPECT_EQ(editor->GetCursorRow(), 4);
  QTest::keyClick(editor.get(), Qt::Key_Home);
  EXPECT_EQ(editor->GetCursorRow(), 0);
}

TEST_F(NmemonicEditorTest, PageKeysScrollInRows) {
  program.Rungs(100);
  Bind();
  Paint();
  const int visible = editor->GetVisibleRowCount();
  kv::ScopedLeftShiftOverride plain(false);
  editor->KeyDown(Qt::Key_PageDown);
  // The first Page Down stays inside the window and stops at its last whole row. Only the next one
  // scrolls.
  EXPECT_EQ(editor->GetCursorRow(), editor->GetLastWholeRow());
  editor->KeyDown(Qt::Key_PageDown);
  // With 17 visible rows the cursor goes from 16 to 33 and the scroll position from 0 to 17.
  EXPECT_EQ(editor->GetCursorRow(), visible - 1 + visible);
  EXPECT_EQ(editor->verticalScrollBar()->value(), visible);
  // Lays the rows out for the new scroll position before the next page key.
  Paint();
  {
    kv::ScopedLeftShiftOverride left(true);
    editor->KeyDown(Qt::Key_PageUp);
  }
  // Page Up goes to the top row of the window. With 17 visible rows that is 33 to 17, and the
  // block covers both ends.
  EXPECT_EQ(editor->GetCursorRow(), visible);
  EXPECT_EQ(editor->GetBlockBegin(), visible);
  EXPECT_EQ(editor->GetBlockEnd(), 2 * visible - 1);
  editor->KeyDown(Qt::Key_End);
  EXPECT_EQ(editor->GetCursorRow(), 99);
  // Puts row 99 on the last visible line. The blank end row stays just below the window.
  EXPECT_EQ(editor->verticalScrollBar()->value(), 100 - visible);
  // End on a list shorter than the window stays at position 0.
  Program shortProgram;
  shortProgram.Rungs(2);
  editor->SetLadderEntityContainer(&shortProgram.box);
  editor->verticalScrollBar()->setValue(0);
  editor->SetCurSel(0);
  Paint();
  editor->KeyDown(Qt::Key_End);
  EXPECT_EQ(editor->verticalScrollBar()->value(), 0);
  EXPECT_EQ(editor->GetCursorRow(), 1);
  // `shortProgram` is destroyed at the end of this test while the editor lives on in the fixture,
  // so the editor must be bound to the lasting program first.
  editor->SetLadderEntityContainer(&program.box);
}

TEST_F(NmemonicEditorTest, MouseClicksDragsAndWheel) {
  program.Rungs(40);
  Bind();
  view.show();
  editor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  Paint();
  auto find = std::make_unique<kv::testing::RecordingSearchDialog>();
  auto replace = std::make_unique<kv::testing::RecordingSearchDialog>();
  // The editor takes ownership of both dialogs below, so raw pointers are kept for reading their
  // records.
  auto* findDialog = find.get();
  auto* replaceDialog = replace.get();
  editor->SetFindDialog(std::move(find));
  editor->SetReplaceDialog(std::move(replace));
  QWidget* vp = editor->viewport();
  // The middle of a row counted from the top of the window, not from the start of the list. With
  // the scroll bar at 10, row 5 here means list row 15.
  const auto rowPoint = [](int row) { return QPoint(100, 20 + 16 * row + 8); };

  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(3));
  EXPECT_EQ(editor->GetCursorRow(), 3);
  EXPECT_EQ(findDialog->listRows, std::vector<int>{3});
  EXPECT_EQ(replaceDialog->currentRows, std::vector<int>{3});
  QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, rowPoint(6));
  EXPECT_EQ(editor->GetBlockBegin(), 3);
  EXPECT_EQ(editor->GetBlockEnd(), 6);
  // Extending with Shift does not tell the find dialog, so its list still has the one entry from
  // the plain click.
  EXPECT_EQ(findDialog->listRows.size(), 1u);
  // Ctrl+Shift is a plain click.
  QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, rowPoint(5));
  EXPECT_EQ(editor->GetBlockBegin(), 5);
  EXPECT_EQ(editor->GetBlockEnd(), 5);
  EXPECT_EQ(findDialog->listRows.back(), 5);

  // Dragging above the window: one row per 20 pixels, plus one.
  editor->verticalScrollBar()->setValue(10);
  Paint();
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(5));
  EXPECT_EQ(editor->GetCursorRow(), 15);
  QTest::mouseMove(vp, QPoint(100, -25));
  // From the list's top edge at y 20, the point at -25 is 45 pixels away, and 45 / 20 + 1 gives 3
  // rows: 15 goes to 12. The view scrolls along, so row 12 becomes the first visible one.
  EXPECT_EQ(editor->GetCursorRow(), 12);
  EXPECT_EQ(editor->GetBlockBegin(), 12);
  EXPECT_EQ(editor->GetBlockEnd(), 15);
  EXPECT_EQ(editor->verticalScrollBar()->value(), 12);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(100, -25));
  // Read after the release, so that the following move is measured against the final position.
  const int cursor = editor->GetCursorRow();
  QTest::mouseMove(vp, QPoint(100, -100));
  EXPECT_EQ(editor->GetCursorRow(), cursor);  // not dragging any more

  // The wheel: Shift alone extends.
  Paint();
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(2));
  const int start = editor->GetCursorRow();
  // An angle delta of 120 is one notch of a standard wheel, and it moves the cursor by one row.
  QWheelEvent down(QPointF(50, 50), vp->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(vp, &down);
  EXPECT_EQ(editor->GetCursorRow(), start + 1);
  EXPECT_EQ(editor->GetBlockBegin(), start);
  EXPECT_EQ(editor->GetBlockEnd(), start + 1);
  // With Ctrl held as well the wheel moves without extending, and the block collapses to the
  // cursor row.
  QWheelEvent up(QPointF(50, 50), vp->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::ShiftModifier | Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(vp, &up);
  EXPECT_EQ(editor->GetCursorRow(), start);
  EXPECT_EQ(editor->GetBlockBegin(), start);
  EXPECT_EQ(editor->GetBlockEnd(), start);

  // A double click opens the cell editor on the row.
  QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, rowPoint(4));
  ASSERT_NE(editor->GetCellEditor(), nullptr);
  EXPECT_TRUE(editor->GetCellEditor()->isVisible());
  // The drag left the scroll position at 12, which is the 10 + 2 here, and the click is on the
  // fourth row below it: row 16 with the text "LD P16".
  EXPECT_EQ(editor->GetCellEditor()->GetEdit()->text(), QStringLiteral("LD P%1").arg(10 + 4 + 2));
}

// Eight instructions take rows 0 to 7, so row 8 is the blank end row and the furthest a drag can
// go.
TEST_F(NmemonicEditorTest, DragBelowJumpsToTheBlankEndRow) {
  program.Rungs(8);
  Bind();
  editor->resize(900, 120);
  Paint();
  QWidget* vp = editor->viewport();
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(100, 28));
  ASSERT_EQ(editor->GetCursorRow(), 0);
  // 25 pixels below the window give 25 / 20 + 1 = 2 rows from the current cursor. Each move starts
  // from where the last one left it.
  QTest::mouseMove(vp, QPoint(100, Bottom() + 25));  // cursor + 1 + 1
  EXPECT_EQ(editor->GetCursorRow(), 2);
  QTest::mouseMove(vp, QPoint(100, Bottom() + 105));  // 2 + 5 + 1 = 8: the last row reached
  EXPECT_EQ(editor->GetCursorRow(), 8);
  EXPECT_EQ(editor->GetBlockBegin(), 0);
  EXPECT_EQ(editor->GetBlockEnd(), 8);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(100, Bottom() + 105));
}

TEST_F(NmemonicEditorTest, SetCurSelAnnouncesOnlyChanges) {
  program.Comment(QStringLiteral("note"));
  program.Rung({program.MakeInstr(QStringLiteral("LD"), {QStringLiteral("P0")})});
  Bind();
  editor->SetCurSel(1);
  // The second call with the same row must stay silent, which the count of 1 confirms.
  editor->SetCurSel(1);
  ASSERT_EQ(view.count(kv::UM_SET_INSTRUCTION_TEXT), 1);
  EXPECT_EQ(view.messages.back().text, QStringLiteral("LD P0"));
  editor->SetCurSel(-4);  // becomes 0, the comment row
  EXPECT_EQ(editor->GetCursorRow(), 0);
  // A comment row has no instruction, so it is announced as "NOP" like the blank end row.
  EXPECT_EQ(view.messages.back().text, QStringLiteral("NOP"));
  EXPECT_EQ(view.count(kv::UM_SET_INSTRUCTION_TEXT), 2);
  // Without a parent view nothing is sent and nothing breaks.
  editor->SetParentView(nullptr);
  editor->SetCurSel(1);
  EXPECT_EQ(view.count(kv::UM_SET_INSTRUCTION_TEXT), 2);
}

TEST_F(NmemonicEditorTest, CellEditorEnterEscapeAndFocus) {
  program.Rungs(6);
  Bind();
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  Paint();
  editor->SetCurSel(2);
  editor->KeyDown(Qt::Key_Return);
  CVRKNmemonicCellEdit* cell = editor->GetCellEditor();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->objectName(), QStringLiteral("9082"));
  EXPECT_EQ(cell->GetEdit()->objectName(), QStringLiteral("9001"));
  EXPECT_EQ(cell->GetEdit()->text(), QStringLiteral("LD P2"));
  EXPECT_TRUE(cell->isVisible());
  CellRect rect;
  ASSERT_EQ(editor->GetItemRect(2, rect), 1);
  // The cell is placed in screen coordinates and not in those of the viewport, so the row's corner
  // has to be mapped before comparing.
  EXPECT_EQ(cell->geometry().topLeft(), editor->viewport()->mapToGlobal(QPoint(rect.left, rect.top)));
  EXPECT_EQ(cell->width(), rect.right - rect.left);

  // Enter in the editor while it is open hands its text to the form view.
  editor->KeyDown(Qt::Key_Return);
  EXPECT_EQ(view.messages.back().message, kv::UM_SET_INSTRUCTION_TEXT);
  EXPECT_EQ(view.messages.back().text, QStringLiteral("LD P2"));

  // Refused (-1): stays open, caret at the end.
  cell->GetEdit()->setText(QStringLiteral("OUT P9"));
  // The caret is put at the start so that its move to 6, the length of "OUT P9", can be seen.
  cell->GetEdit()->setCursorPosition(0);
  editor->comboAnswer = -1;
  QTest::keyClick(cell->GetEdit(), Qt::Key_Return);
  ASSERT_EQ(editor->comboTexts.size(), 1u);
  EXPECT_EQ(editor->comboTexts[0], QStringLiteral("OUT P9"));
  EXPECT_TRUE(cell->isVisible());
  EXPECT_EQ(cell->GetEdit()->cursorPosition(), 6);
  // Ctrl+Enter does not send.
  QTest::keyClick(cell->GetEdit(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(editor->comboTexts.size(), 1u);
  // Taken (0): closes and queues one online check.
  editor->comboAnswer = 0;
  QTest::keyClick(cell->GetEdit(), Qt::Key_Return);
  EXPECT_FALSE(cell->isVisible());
  // The check is queued and not called directly, so it is still 0 here and runs when the events
  // are processed.
  EXPECT_EQ(editor->onlineChecks, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->onlineChecks, 1);

  // Escape closes.
  editor->OnLButtonDblClk(3, QPoint(-999, -999));
  cell = editor->GetCellEditor();
  ASSERT_TRUE(cell->isVisible());
  EXPECT_EQ(cell->GetEdit()->text(), QStringLiteral("LD P3"));
  QTest::keyClick(cell->GetEdit(), Qt::Key_Escape);
  EXPECT_FALSE(cell->isVisible());

  // The focus going to another window hides it.
  editor->OpenCellEditor(1);
  cell = editor->GetCellEditor();
  QApplication::setActiveWindow(cell);
  cell->GetEdit()->setFocus();
  QCoreApplication::processEvents();
  // If the edit never had the focus, the hiding checked below would prove nothing about losing it.
  ASSERT_TRUE(cell->GetEdit()->hasFocus());
  QWidget other;
  QLineEdit otherEdit(&other);
  other.show();
  QApplication::setActiveWindow(&other);
  otherEdit.setFocus();
  // The hiding follows from events, so the queue is worked off twice before the result is read.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(cell->isVisible());
  // A cancel message hides it too; a new cursor row hides it.
  editor->OpenCellEditor(1);
  EXPECT_TRUE(editor->GetCellEditor()->isVisible());
  EXPECT_EQ(editor->CancelNMCellEdit(), 0);
  EXPECT_FALSE(editor->GetCellEditor()->isVisible());
  editor->OpenCellEditor(1);
  editor->SetCurSel(4);
  EXPECT_FALSE(editor->GetCellEditor()->isVisible());
}

TEST_F(NmemonicEditorTest, ContextMenu) {
  Bind();
  std::unique_ptr<QMenu> menu = editor->MakeContextMenu();
  struct Item {
    int id;
    const char* text;
  };
  // The entries in display order. An entry without text is a separator, and for the others the id
  // must be the action's object name.
  const std::vector<Item> items = {
      {32780, "Undo               \tCtrl+Z"},
      {0, nullptr},
      {32782, "Cut\tCtrl+X"},
      {32786, "Copy\tCtrl+C"},
      {32790, "Paste\tCtrl+V"},
      {32794, "Delete\tDel"},
      {0, nullptr},
      {32798, "Find\tCtrl+F"},
      {32802, "Replace\tCtrl+H"},
      {32778, "Find Step"},
      {0, nullptr},
      {32796, "Change Present value\tCtrl+I"},
  };
  const QList<QAction*> actions = menu->actions();
  // The loop and the fixed positions below index the list, so a different length has to stop the
  // test here.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const QAction* a = actions[static_cast<qsizetype>(i)];
    if (items[i].text == nullptr) {
      EXPECT_TRUE(a->isSeparator()) << i;
      continue;
    }
    EXPECT_EQ(a->objectName(), QString::number(items[i].id));
    EXPECT_EQ(a->text(), QString::fromLatin1(items[i].text));
    // The key named after the tab is one a user can read and press.
    const QString key = a->text().section(QLatin1Char('\t'), 1);
    if (!key.isEmpty()) {
      EXPECT_EQ(QKeySequence::fromString(key).count(), 1) << items[i].text;
    }
    EXPECT_FALSE(a->icon().isNull()) << items[i].text;
    EXPECT_EQ(a->icon().pixmap(16, 16).size(), QSize(16, 16));
  }
  // Undo: greyed with an empty stack. Present value: greyed offline.
  EXPECT_FALSE(actions[0]->isEnabled());
  // The positions count the separators: 0 is Undo, 3 is Copy and 11 is Change Present value.
  EXPECT_FALSE(actions[11]->isEnabled());
  EXPECT_TRUE(actions[3]->isEnabled());
  // The chosen command runs at once.
  editor->OnContextCommand(CVRKNmemonicEditor::kCmdChangePresentValue);
  // The present value command goes to the parent view as a message, while Copy and Find Step end
  // in the editor's own handlers.
  EXPECT_EQ(view.count(kv::UM_CHANGE_PRESENT_VALUE), 1);
  editor->OnContextCommand(CVRKNmemonicEditor::kCmdEditCopy);
  editor->OnContextCommand(CVRKNmemonicEditor::kCmdFindStep);
  EXPECT_EQ(editor->commands, (std::vector<int>{CVRKNmemonicEditor::kCmdEditCopy, CVRKNmemonicEditor::kCmdFindStep}));
}

TEST_F(NmemonicEditorTest, FocusRegistrationAndSharedClipboard) {
  CVRKLadderEntityContainer other;
  CObArray clipboard;
  auto* ownBlock = new Block;
  clipboard.Add(ownBlock);
  // Records which program the copied blocks came from. That decides whether they survive the end
  // of an editor.
  SetNmemonicClipboardSource(&clipboard, &other);
  editor->SetClipboardPtr(&clipboard);
  Bind();
  // Binding registers the editor as the container's focus window, with kind 0.
  EXPECT_EQ(program.box.GetCurrFocusWindow(), editor.get());
  int kind = -1;
  program.box.GetCurrFocusWindow(kind);
  EXPECT_EQ(kind, 0);
  // Another window takes the registration, and the focus event must bring it back to the editor.
  program.box.SetCurrFocusWindow(1, &view);
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(editor.get(), &in);
  EXPECT_EQ(program.box.GetCurrFocusWindow(), editor.get());
  // Another program's blocks stay.
  editor.reset();
  // The editor has to sign off when it is destroyed, or the container would keep a pointer to a
  // dead window.
  EXPECT_EQ(program.box.GetCurrFocusWindow(), nullptr);
  EXPECT_EQ(clipboard.GetSize(), 1);
  // The program's own blocks go with its editor.
  SetNmemonicClipboardSource(&clipboard, &program.box);
  editor = std::make_unique<TestEditor>();
  editor->CreateEditor();
  editor->SetClipboardPtr(&clipboard);
  Bind();
  editor.reset();
  // The block's source is now the editor's own program, so destroying the editor empties the
  // clipboard and also forgets its source.
  EXPECT_EQ(clipboard.GetSize(), 0);
  EXPECT_EQ(GetNmemonicClipboardSource(&clipboard), nullptr);
}

TEST_F(NmemonicEditorTest, MissingLinksDoNothing) {
  // No program: keys, wheel, clicks and the menu do nothing harmful.
  editor->KeyDown(Qt::Key_Down);
  editor->KeyDown(Qt::Key_Return);
  editor->MouseWheelDown(Qt::NoModifier, Qt::NoButton, QPoint());
  editor->OnEditSelectAll();
  EXPECT_EQ(editor->GetCurrCursorDeviceEntity(), nullptr);
  EXPECT_EQ(editor->GetItemCount(), 0);
  EXPECT_EQ(editor->GetViewNo(), -1);
  std::unique_ptr<QMenu> menu = editor->MakeContextMenu();
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  editor->SetParentView(nullptr);
  editor->OnContextCommand(CVRKNmemonicEditor::kCmdChangePresentValue);
  // This editor has not even had CreateEditor called, so it has no view mode and opening the cell
  // creates nothing.
  CVRKNmemonicEditor bare;
  EXPECT_EQ(bare.GetViewMode(), -1);
  CellRect rect;
  EXPECT_EQ(bare.GetItemRect(0, rect), 0);
  bare.OpenCellEditor(0);
  EXPECT_EQ(bare.GetCellEditor(), nullptr);
}

TEST_F(NmemonicEditorTest, ViewNumberOfTheLadderEditor) {
  Bind();
  EXPECT_EQ(editor->GetViewNo(), -1);  // no ladder editor
  CVRKLadderEditor first;
  CVRKLadderEditor second;
  program.box.AddViewLineInfo(first.GetLadderCmtViewManager());
  program.box.AddViewLineInfo(second.GetLadderCmtViewManager());
  editor->SetLadderEditor(&second);
  // The number is the position of the ladder editor's view among those added to the container: 0
  // for the first added and 1 for the second.
  EXPECT_EQ(editor->GetViewNo(), 1);
  editor->SetLadderEditor(&first);
  EXPECT_EQ(editor->GetViewNo(), 0);
  // Both ladder editors are locals and the container outlives them, so their entries are taken out
  // before they are destroyed. The editor's own link is cleared for the same reason.
  program.box.RemoveViewLineInfo(first.GetLadderCmtViewManager());
  program.box.RemoveViewLineInfo(second.GetLadderCmtViewManager());
  editor->SetLadderEditor(nullptr);
}

TEST_F(NmemonicEditorTest, CursorDeviceAndSelectAll) {
  Instr* out = program.MakeInstr(QStringLiteral("OUT"), {QStringLiteral("K1"), QStringLiteral("P0005")});
  out->SetUsedDeviceEntity(1, program.Operand("P0005", 1, 0));
  program.Rungs(2);
  program.Rung({out});
  Bind();
  editor->SetCurSel(2);
  ASSERT_NE(editor->GetCurrCursorDeviceEntity(), nullptr);
  // The first operand, K1, has no device linked to it. The lookup passes over it and returns the
  // second operand's device.
  EXPECT_EQ(editor->GetCurrCursorDeviceEntity()->GetName(), QStringLiteral("P0005"));
  editor->SetCurSel(0);
  EXPECT_EQ(editor->GetCurrCursorDeviceEntity(), nullptr);
  editor->OnEditSelectAll();
  EXPECT_EQ(editor->GetBlockBegin(), 0);
  // The block includes the blank end row 3, while the item count covers the three instructions
  // alone.
  EXPECT_EQ(editor->GetBlockEnd(), 3);
  EXPECT_EQ(editor->GetItemCount(), 3);
  EXPECT_EQ(editor->GetStepCount(), 3);
}

// Uses the real painter in place of the recording one, so the colours are checked as pixels.
TEST_F(NmemonicEditorTest, PaintsOnAnImage) {
  program.Comment(QStringLiteral("Start of the program"));
  program.Rungs(3);
  program.Rung({program.MakeInstr(QStringLiteral("OUT"), {QStringLiteral("P9")})}, 0);
  Bind();
  QImage image(editor->viewport()->size(), QImage::Format_RGB32);
  // Black is none of the expected colours, so a spot that was not painted shows up.
  image.fill(Qt::black);
  {
    // The painter must be finished before the pixels are read and before a second one opens on the
    // same image, hence the braces.
    QPainter painter(&image);
    kv::QtPainter qdc(&painter);
    editor->PaintTo(&qdc, image.width(), image.height());
  }
  const auto colours = editor->GetSystemColors();
  // The cursor row (row 0, the comment) is highlighted; the failed rung's
  // marker is red; the space below the list is white.
  EXPECT_EQ(image.pixelColor(400, 22), kv::ColorFromRef(colours.highlight));
  const int failedTop = 20 + editor->GetRowHeights()[0] + 3 * 16;
  // x 2 lies inside the 5 pixel marker, and the row's middle is 8 below its top. In a COLORREF red
  // is the low byte, so 0x0000C0 is red 192.
  EXPECT_EQ(image.pixelColor(2, failedTop + 8), QColor(192, 0, 0));
  EXPECT_EQ(image.pixelColor(400, image.height() - 2), QColor(Qt::white));

  // A comment that wraps is as tall as the lines the painter draws.
  Program wrapped;
  const QString words = QStringLiteral("the motor runs once the guard door is closed ").repeated(6);
  wrapped.Comment(words);
  editor->SetLadderEntityContainer(&wrapped.box);
  {
    QPainter painter(&image);
    kv::QtPainter qdc(&painter);
    editor->PaintTo(&qdc, image.width(), image.height());
    kv::FontSpec arial;
    arial.face = QStringLiteral("Arial");
    arial.height = 14;
    // Measures the same words with Qt's own word wrap at the comment's width of 600, as an
    // independent figure for the row height.
    const QFontMetrics metrics(kv::QtFontFor(arial));
    const QRect drawn = metrics.boundingRect(QRect(0, 0, 600, 10000), Qt::TextWordWrap | Qt::AlignLeft, words);
    // Makes sure the text really wraps in this font. With a single line the comparison below would
    // say nothing about wrapping.
    EXPECT_GE(drawn.height(), 2 * metrics.height());
    EXPECT_EQ(editor->GetRowHeights()[0], drawn.height());
  }
  // `wrapped` ends with this test body, so the editor is bound to the fixture's program again
  // before that.
  editor->SetLadderEntityContainer(&program.box);
}

// Lookups by row use the index of the last renumbering and agree with the
// walk, also after the list changed without one.
TEST(NmemonicRowIndex, LookupsByRowAgreeWithTheList) {
  Program program;
  program.Comment(QStringLiteral("c"));
  program.Rungs(50);
  CVRKBlockNmemonicDataList* list = program.manager->GetBlockNmemonicDataList();
  // The comment and 50 instructions fill rows 0 to 50, so row 51 is the first without a block.
  // Each block has one row here, which is why the index equals the row.
  for (int row = 0; row < 52; ++row) {
    int index = -1;
    CVRKBlockNmemonicData* block = list->FindBlockByiItem(row, index);
    if (row >= 51) {
      EXPECT_EQ(block, nullptr) << row;
      continue;
    }
    ASSERT_NE(block, nullptr) << row;
    EXPECT_EQ(index, row) << row;
    EXPECT_EQ(block->IsIniItem(row), 1) << row;
  }
  // A block taken out without renumbering: the walk answers.
  CObject* removed = list->GetAt(10);
  // The later blocks keep their old row numbers but move down one place in the list: row 20 is now
  // found at index 19, and row 10 belongs to no block.
  list->RemoveAt(10);
  int index = -1;
  EXPECT_EQ(list->FindBlockByiItem(20, index), list->GetAt(19));
  EXPECT_EQ(index, 19);
  EXPECT_EQ(list->FindBlockByiItem(10, index), nullptr);
  // RemoveAt takes the block out of the list without freeing it, so the test deletes it.
  delete removed;
  program.manager->RebuildDataList();
  // After renumbering, the block that had row 11 has row 10, and row and list index agree again.
  EXPECT_EQ(list->FindBlockByiItem(10, index), list->GetAt(10));
  EXPECT_EQ(index, 10);
}

}  // namespace
