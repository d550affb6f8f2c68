// The ladder editor window's keys, tool gestures and right and middle
// buttons offscreen, with QTest key events and held-button mouse events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cstddef>
#include <memory>
#include <vector>

#include "comm/testing/recording_comm_manager.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderEditState.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "ladder_editor/testing/grid_cells.h"
#include "ladder_editor/testing/recording_comment_popup.h"
#include "platform/testing/test_support.h"

namespace {

using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;
using grid_test::Put;

// The arguments of one MovedCellSelectedObjList() call, without its point pointer.
struct Moved {
  int line, col, mode;
};

// An editor whose program-changing operations are replaced by recorders. The overrides do not call
// the base, so key and mouse handling runs for real while the grid stays as the fixture built it,
// and the tests check which operation was asked for and with what arguments.
class TestEditor : public CVRKLadderEditor {
 public:
  std::vector<std::array<int, 4>> viewUpdates;
  std::vector<int> deletes;
  std::vector<QString> messages;
  // Stored as (column, line), the reverse of AddLadder()'s argument order, to match the cursor
  // cell's QPoint.
  std::vector<QPoint> added;
  std::vector<const CDiagramEntity*> addedCells;
  // Owns the cells that AddLadder() accepted, which keeps the raw pointers to them in addedCells
  // valid for the comparisons after the gesture.
  std::vector<std::unique_ptr<CDiagramEntity>> taken;
  std::vector<Moved> moved;
  std::vector<QPoint> popups;
  std::vector<QPoint> enters;
  std::vector<QPoint> pasteClicks;
  // What InputLadder() answers. 1 makes the press count as a change to the program and 0, the
  // default, as none.
  int inputResult = 0;
  int vhBlocks = 0;
  int inputs = 0;
  int moveChecks = 0;
  // The verdict MoveCellSelectedObjList() returns; with the default 0 a dragged selection is
  // refused.
  int moveAllowed = 0;
  int autoScrolls = 0;

  // The left button as a press left it, for releases built by hand.
  void HoldButton() { m_editState.leftButton = 1; }
  kv::LadderEditState& EditState() { return m_editState; }
  using CDiagramEditor::OnKeyDown;

  void OnDelKeyDown(QRect&, unsigned key, unsigned, unsigned, int mode) override {
    // Packs key and mode into one number, so a single comparison checks both: Delete with mode 0
    // is stored as Qt::Key_Delete * 10, and mode 1 would end in 1.
    deletes.push_back(static_cast<int>(key) * 10 + mode);
  }
  void UpdateLadderAllView_Cmt(int a, int b, int c, int d) override { viewUpdates.push_back({a, b, c, d}); }
  void ShowEditorMessage(const QString& text) override { messages.push_back(text); }
  int AddVHLineBlock() override {
    ++vhBlocks;
    return 1;
  }
  // A link cell stays the caller's; any other cell is taken, as the grid
  // takes it.
  int AddLadder(int line, int col, CDiagramEntity* cell) override {
    added.emplace_back(col, line);
    addedCells.push_back(cell);
    // Taking ownership of a link cell here would free it twice, since its caller keeps it.
    if (cell != nullptr && cell->GetLadderCode() != 32) taken.emplace_back(cell);
    return 1;
  }
  int MoveCellSelectedObjList() override {
    ++moveChecks;
    return moveAllowed;
  }
  void MovedCellSelectedObjList(QPoint*, int line, int col, int mode) override { moved.push_back({line, col, mode}); }
  void ShowPopup(const QPoint& screen) override { popups.push_back(screen); }
  int InputLadder(int&, int, int, int&) override {
    ++inputs;
    return inputResult;
  }
  int OnEnterModifyLadderObject(int row, int col) override {
    enters.emplace_back(col, row);
    return 1;
  }
  void DoPasteMouseClick(const QPoint& point) override { pasteClicks.push_back(point); }
  // Returning 0 without calling the base means no runner starts, so no timed scrolling disturbs
  // the gesture tests.
  int GoAutoScroll(const QPoint&, int) override {
    ++autoScrolls;
    return 0;
  }
};

// Lines 0 .. 2: contacts in columns 0 .. 3 (a link on (1, 1)), links, a coil;
// line 3 the END line; work area 8 columns, margin 60.
struct KeyFixture {
  KeyFixture() {
    auto made = std::make_unique<CVRKLadderCmtManager>();
    made->AddLineObArray(9);
    // Kept before the move below empties `made`. The container owns the manager; this pointer just
    // lets the tests look at cells.
    grid = made.get();
    box.SetLadderCmtManager(std::move(made));
    box.SetLadderCmtNMManager(std::make_unique<kv::testing::FakeLadderCmtNMManager>());
    for (int l = 0; l < 3; ++l) {
      for (int c = 0; c < 4; ++c) Put(*grid, l, c, Contact(l == 1 && c == 1 ? 1 : 0));
      // Each line is filled through column 39, with links as the wire between the contacts and the
      // coil.
      for (int c = 4; c < 39; ++c) Put(*grid, l, c, Link(1, 0));
      Put(*grid, l, 39, Coil());
    }
    for (int c = 0; c < 39; ++c) Put(*grid, 3, c, Link(1, 0));
    CDiagramEntity* end = grid_test::BoxPiece(1, 1, 0, 0, 2);
    end->SetCommandID(0xFFFF);
    Put(*grid, 3, 39, end);
    host.resize(900, 500);
    editor = std::make_unique<TestEditor>();
    editor->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    editor->SetMargins(60, 0, 0, 0);
    editor->SetupScrollbars();
    editor->show();
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // Cells are 80 by 35 px after a left margin of 60. The offset (30, 17) lands in the body of the
  // cell, clear of the link band at its right side. Cell(1, 2) is (60 + 160 + 30, 35 + 17) = (250,
  // 52).
  static QPoint Cell(int line, int col) { return {60 + 80 * col + 30, 35 * line + 17}; }
  // `buttons` is the state after the event, so a release passes NoButton there and names the
  // released one in `button`. sendEvent() delivers at once, so the results can be checked on the
  // next line.
  void Send(QEvent::Type type, const QPoint& p, Qt::MouseButtons buttons, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(p), editor->viewport()->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &e);
  }
  // With equal points this is a plain click, which the tests use to select a single cell.
  void Drag(const QPoint& from, const QPoint& to) {
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    Send(QEvent::MouseMove, to, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(editor.get(), key, mods); }
  const kv::LadderSelection& Sel() const { return editor->SelectionState(); }
  int Records() { return box.GetSelectArray().GetSize(); }

  kv::testing::ScopedMainWindow main;
  kv::testing::RecordingCommentPopups commentPopups;
  CVRKLadderEntityContainer box;
  CVRKLadderCmtManager* grid = nullptr;
  QWidget host;
  // Declared last so that it is destroyed before the host and the container it was created with.
  std::unique_ptr<TestEditor> editor;
};

// ---------------------------------------------------------------- keys

TEST(LadderKeys, ArrowsMoveTheCursorAndShiftExtendsTheBand) {
  // The cursor visits a contact with a vertical link in two stops, first the cell and then its
  // link, so Right needs two presses to leave (1, 1).
  KeyFixture f;
  ASSERT_EQ(f.editor->GetCursorCell(), QPoint(0, 0));
  f.Key(Qt::Key_Right);
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(1, 0));
  f.Key(Qt::Key_Down);
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(1, 1));
  // Without Shift the anchor follows the cursor and nothing is selected.
  EXPECT_EQ(f.Sel().m_anchorLine, 1);
  EXPECT_EQ(f.Sel().m_anchorCol, 1);
  EXPECT_EQ(f.Records(), 0);
  // Right on the contact with a link: onto the link, then on.
  EXPECT_EQ(f.editor->GetCellSelectionRect(0), QRect(QPoint(140, 35), QPoint(220, 70)));
  f.Key(Qt::Key_Right);
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(1, 1));
  // The cell is the same but the frame shrinks from x = 140 .. 220 to 212 .. 228, which is 8 px on
  // either side of the cell's right edge at 60 + 80 * 2 = 220.
  EXPECT_EQ(f.editor->GetOnVLink(), 1);
  // The cursor frame sits on the link.
  EXPECT_EQ(f.editor->GetCellSelectionRect(0), QRect(QPoint(212, 35), QPoint(228, 70)));
  f.Key(Qt::Key_Right);
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(2, 1));
  EXPECT_EQ(f.editor->GetOnVLink(), 0);
  // Shift+Down: two rows of one column.
  f.Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(2, 2));
  EXPECT_EQ(f.Sel().m_bandState, 1);
  ASSERT_EQ(f.Records(), 2);
  EXPECT_EQ(f.grid->GetEntity(1, 2)->IsSelected(), 1);
  EXPECT_EQ(f.grid->GetEntity(2, 2)->IsSelected(), 1);
  // Shift+Left widens it from the same anchor.
  f.Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(f.Records(), 4);
  // A plain key drops it.
  f.Key(Qt::Key_Up);
  EXPECT_EQ(f.Records(), 0);
  // Dropping the band has to clear the flag on the cells as well as the records, or they would
  // still count as selected.
  EXPECT_EQ(f.grid->GetEntity(1, 2)->IsSelected(), 0);
  EXPECT_EQ(f.Sel().m_bandState, 0);
}

TEST(LadderKeys, CtrlOrSpaceHeldMovesOnlyTheCursor) {
  KeyFixture f;
  // The cursor cell and the selection's own position are separate. Ctrl moves the first and leaves
  // the anchor and the current cell of the selection where they were.
  f.Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(1, 0));
  EXPECT_EQ(f.Sel().m_anchorCol, 0);
  EXPECT_EQ(f.Sel().m_curCol, 0);
  // Space held from its press to its release; repeats change nothing.
  QTest::keyPress(f.editor.get(), Qt::Key_Space);
  EXPECT_EQ(f.editor->IsSpaceHeld(), 1);
  // The last argument marks the release as auto-repeat. A held key can produce such pairs of
  // release and press, and taking one for the real release would end the hold too early.
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(f.editor.get(), &repeatRelease);
  EXPECT_EQ(f.editor->IsSpaceHeld(), 1);
  f.Key(Qt::Key_Down);
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(1, 1));
  EXPECT_EQ(f.Sel().m_curLine, 0);
  QTest::keyRelease(f.editor.get(), Qt::Key_Space);
  EXPECT_EQ(f.editor->IsSpaceHeld(), 0);
  f.Key(Qt::Key_Down);
  EXPECT_EQ(f.Sel().m_curLine, 2);
  EXPECT_EQ(f.Sel().m_anchorLine, 2);
  // Focus out forgets a held Space.
  QTest::keyPress(f.editor.get(), Qt::Key_Space);
  // The real release may go to another window once focus has left, so waiting for it could leave
  // Space held for good.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(f.editor.get(), &out);
  EXPECT_EQ(f.editor->IsSpaceHeld(), 0);
}

TEST(LadderKeys, EscapeClearsADragSelectionAndThePositions) {
  KeyFixture f;
  f.Key(Qt::Key_Down, Qt::ShiftModifier);
  f.Key(Qt::Key_Right, Qt::ShiftModifier);
  // From (0, 0), one step down and one right with Shift gives a band of two by two cells.
  ASSERT_EQ(f.Records(), 4);
  f.editor->SetPasteMovePositions(5);
  f.Key(Qt::Key_Escape);
  EXPECT_EQ(f.Records(), 0);
  EXPECT_EQ(f.grid->GetEntity(0, 0)->IsSelected(), 0);
  EXPECT_EQ(f.grid->GetEntity(1, 1)->IsSelected(), 0);
  EXPECT_EQ(f.Sel().m_bandState, 0);
  // -1 is the cleared value of each stored position.
  for (int v : f.editor->GetPasteMovePositions()) EXPECT_EQ(v, -1);
}

TEST(LadderKeys, DuringPastePlacementAnyKeyOnlyCancels) {
  KeyFixture f;
  CDiagramEntity* pasted = f.grid->GetEntity(2, 2);
  // Flag and record are set by hand here, so the two can be checked separately after the key: the
  // record must go and the flag must stay. Escape on a drag selection, by contrast, clears both.
  pasted->Select(1);
  f.box.GetSelectArray().Add(new CVRKSelectObj(CVRKSelectObj::kCell, pasted));
  f.editor->SetPastePlacement(1);
  f.editor->SetPasteMovePositions(3);
  f.Key(Qt::Key_Right);
  // The key that cancels is used up by it and does not move the cursor as well.
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(0, 0));
  EXPECT_EQ(f.Records(), 0);
  EXPECT_EQ(f.editor->IsPastePlacement(), 0);
  for (int v : f.editor->GetPasteMovePositions()) EXPECT_EQ(v, -1);
  // The records went without touching the cells they named.
  EXPECT_EQ(pasted->IsSelected(), 1);
  // The next key moves again.
  f.Key(Qt::Key_Right);
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(1, 0));
}

TEST(LadderKeys, DeleteOnlyWhileEditingAndRefreshesAroundTheEnd) {
  KeyFixture f;
  f.Key(Qt::Key_Down);
  f.Key(Qt::Key_Down);
  f.Key(Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(f.Records(), 2);
  kv::comm::testing::RecordingCommManager comm(0, nullptr, nullptr, nullptr);
  comm.SetPLCMode(33);  // PAUSE: no editing
  f.box.SetCommManager(&comm);
  f.editor->OnKeyDown(Qt::Key_Delete, 1, 0);
  EXPECT_TRUE(f.editor->deletes.empty());
  // A refused Delete leaves the selection alone, so the user can still act on it.
  EXPECT_EQ(f.Records(), 2);
  // Lifts the block on editing, and also keeps the container from holding the address of `comm`,
  // which is destroyed before the fixture.
  f.box.SetCommManager(nullptr);
  f.editor->OnKeyDown(Qt::Key_Delete, 1, 0);
  ASSERT_EQ(f.editor->deletes, std::vector<int>{Qt::Key_Delete * 10});
  EXPECT_EQ(f.Records(), 0);
  // The selection collapses to a single position: the anchor joins the current column, and the
  // band and the link stop are given up.
  EXPECT_EQ(f.Sel().m_anchorCol, f.Sel().m_curCol);
  EXPECT_EQ(f.Sel().m_bandState, 0);
  EXPECT_EQ(f.editor->GetOnVLink(), 0);
  EXPECT_TRUE(f.editor->GetEntityArrayInClient().empty());
  // The views are told about the lines around the end's line (2).
  ASSERT_EQ(f.editor->viewUpdates.size(), 1u);
  EXPECT_EQ(f.editor->viewUpdates[0], (std::array<int, 4>{1, 3, -1, -1}));
}

// The Delete key ends whatever gesture was under way (the button word goes
// back to 0) and leaves the insert mode as it was.
TEST(LadderKeys, DeleteEndsTheGestureAndKeepsTheInsertMode) {
  for (const int insertMode : {0, 1}) {
    SCOPED_TRACE(insertMode);
    KeyFixture f;
    f.editor->SetInsertMode(insertMode);
    kv::LadderEditState& state = f.editor->EditState();
    // A nonzero word stands for a gesture in progress. No selection was made here, so Delete acts
    // with the cursor cell alone.
    state.leftButton = 3;
    f.editor->OnKeyDown(Qt::Key_Delete, 1, 0);
    ASSERT_EQ(f.editor->deletes, std::vector<int>{Qt::Key_Delete * 10});
    EXPECT_EQ(state.leftButton, 0);
    EXPECT_EQ(f.editor->GetInsertMode(), insertMode);
  }
}

TEST(LadderKeys, AKeyOnARowOutsideTheViewLinesIsIgnored) {
  KeyFixture f;
  // SetCursorCell() accepts a row far past the view lines without clamping it, so the key handling
  // has to check the row before it uses it. Both a moving key and Delete are tried.
  f.editor->SetCursorCell(QPoint(0, 500));
  f.Key(Qt::Key_Right);
  f.Key(Qt::Key_Delete);
  EXPECT_EQ(f.editor->GetCursorCell(), QPoint(0, 500));
  EXPECT_TRUE(f.editor->deletes.empty());
}

TEST(LadderKeys, EnterHandsTheCursorCellOn) {
  KeyFixture f;
  f.grid->GetCmtLine(5)->SetLineKind(1);
  f.grid->GetCmtLine(5)->SetRungComment(QStringLiteral("Note"));
  f.editor->GetLadderCmtViewManager()->CreateWAInfoAllLines(8, 1);
  f.editor->SetupScrollbars();
  // On a contact: its property dialog.
  f.Key(Qt::Key_Return);
  ASSERT_EQ(f.editor->enters.size(), 1u);
  EXPECT_EQ(f.editor->enters[0], QPoint(0, 0));
  // On the END line: nothing.
  f.editor->SetCursorCell(QPoint(0, 3));
  f.Key(Qt::Key_Return);
  // The count is still the 1 from the contact, so Return on the END line asked for no dialog.
  EXPECT_EQ(f.editor->enters.size(), 1u);
  // With a cell armed: it is placed.
  f.editor->SetCursorCell(QPoint(1, 1));
  f.editor->StartDrawingLadderObject(Contact(), 80);
  f.Key(Qt::Key_Return);
  // The cell at (1, 1) is a contact too, but an armed cell takes precedence and Return goes to
  // InputLadder().
  EXPECT_EQ(f.editor->inputs, 1);
  // With the erase tool: Delete.
  f.editor->StartDrawingLadderObject(nullptr, 16);
  f.Key(Qt::Key_Return);
  EXPECT_EQ(f.editor->deletes.size(), 1u);
}

// ---------------------------------------------------------------- gestures

TEST(LadderGestures, LinkToolDragDrawsOnReleaseAndMarksTheLinks) {
  for (int vertical : {0, 1}) {
    SCOPED_TRACE(vertical);
    KeyFixture f;
    f.editor->StartDrawingLadderObject(Link(vertical == 0 ? 1 : 0, vertical), 32);
    f.Send(QEvent::MouseButtonPress, KeyFixture::Cell(0, 4), Qt::LeftButton);
    // The press passes through InputLadder() once; drawing the block is left to the release, as
    // the vhBlocks checks show.
    EXPECT_EQ(f.editor->inputs, 1);
    const QPoint to = vertical == 0 ? KeyFixture::Cell(0, 6) : KeyFixture::Cell(2, 4);
    f.Send(QEvent::MouseMove, to, Qt::LeftButton);
    // The end follows the pointer along the link's own direction only.
    EXPECT_EQ(f.Sel().m_curCol, vertical == 0 ? 6 : 4);
    EXPECT_EQ(f.Sel().m_curLine, vertical == 0 ? 0 : 2);
    EXPECT_EQ(f.editor->vhBlocks, 0);
    f.Send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_EQ(f.editor->vhBlocks, 1);
    // Both ends are marked as lying on a vertical link just when the armed link is vertical.
    EXPECT_EQ(f.Sel().m_anchorOnVLink, vertical);
    EXPECT_EQ(f.Sel().m_cursorOnVLink, vertical);
    // AddVHLineBlock() answered 1, so the release marks the program modified and refreshes the
    // views once.
    EXPECT_EQ(f.editor->IsModified(), 1);
    EXPECT_EQ(f.editor->viewUpdates.size(), 1u);
    EXPECT_EQ(f.Records(), 0);
  }
}

TEST(LadderGestures, EraseDragOnlyComputesAndEveryMoveAutoScrolls) {
  KeyFixture f;
  f.editor->StartDrawingLadderObject(nullptr, 16);
  f.Send(QEvent::MouseMove, KeyFixture::Cell(1, 1), Qt::NoButton);
  EXPECT_EQ(f.editor->autoScrolls, 1);
  // The press erases (line editing's erase tool); the drag and the
  // release only compute positions.
  f.Send(QEvent::MouseButtonPress, KeyFixture::Cell(0, 1), Qt::LeftButton);
  // The press may refresh the views itself, so its count is the baseline for the drag and the
  // release.
  const size_t updatesAfterPress = f.editor->viewUpdates.size();
  f.Send(QEvent::MouseMove, KeyFixture::Cell(2, 3), Qt::LeftButton);
  EXPECT_EQ(f.editor->autoScrolls, 2);
  // The current cell is still the pressed (0, 1), although the pointer is now over (2, 3).
  EXPECT_EQ(f.Sel().m_curLine, 0);
  EXPECT_EQ(f.Sel().m_curCol, 1);
  f.Send(QEvent::MouseButtonRelease, KeyFixture::Cell(2, 3), Qt::NoButton);
  EXPECT_EQ(f.editor->vhBlocks, 0);
  EXPECT_EQ(f.Records(), 0);
  EXPECT_EQ(f.editor->viewUpdates.size(), updatesAfterPress);
}

TEST(LadderGestures, ArmedCellDuringAMoveFillsTheBandUnderOneUndoRecord) {
  struct Case {
    const char* name;
    int fromLine, fromCol, toLine, toCol;
    size_t placed;
  };
  const Case cases[] = {
      {"two by two", 0, 1, 1, 2, 4},
      {"below the program", 40, 1, 41, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyFixture f;
    // Empties the undo list first, so IsUndoEmpty() below speaks for this release alone.
    f.box.DeleteAllUndo();
    kv::LadderSelection& s = f.editor->Selection();
    s.m_anchorLine = c.fromLine;
    s.m_anchorCol = c.fromCol;
    s.m_curLine = c.toLine;
    s.m_curCol = c.toCol;
    s.m_moveArmed = 1;
    f.editor->StartDrawingLadderObject(Contact(), 0);
    // The selection is filled in by hand and no press was sent, so the button state has to be set
    // for the release to end a gesture.
    f.editor->HoldButton();
    f.Send(QEvent::MouseButtonRelease, KeyFixture::Cell(c.toLine % 4, c.toCol), Qt::NoButton);
    EXPECT_EQ(f.editor->added.size(), c.placed);
    // When nothing could be placed, no empty undo record may remain.
    EXPECT_EQ(f.box.IsUndoEmpty(), c.placed == 0 ? 1 : 0);
    // Each position gets a contact of its own; the armed one stays armed.
    const CDiagramEntity* armed = f.editor->GetDrawingObject();
    ASSERT_NE(armed, nullptr);
    // A placed cell is owned by whoever took it, so handing out the armed cell itself, or one copy
    // twice, would end in a double delete. Hence the comparison with the armed cell and with each
    // earlier one.
    for (std::size_t i = 0; i < f.editor->addedCells.size(); ++i) {
      const CDiagramEntity* cell = f.editor->addedCells[i];
      ASSERT_NE(cell, nullptr);
      EXPECT_NE(cell, armed);
      EXPECT_EQ(cell->GetLadderCode(), armed->GetLadderCode());
      for (std::size_t j = 0; j < i; ++j) EXPECT_NE(f.editor->addedCells[j], cell);
    }
    if (c.placed == 4) {
      EXPECT_EQ(f.editor->added.front(), QPoint(1, 0));
      EXPECT_EQ(f.editor->added.back(), QPoint(2, 1));
    }
  }
}

TEST(LadderGestures, DraggingTheSelectionEndsInTheMoveOrItsRefusal) {
  for (int allowed : {0, 1}) {
    SCOPED_TRACE(allowed);
    KeyFixture f;
    f.editor->moveAllowed = allowed;
    f.Drag(KeyFixture::Cell(1, 2), KeyFixture::Cell(1, 2));
    ASSERT_EQ(f.Records(), 1);
    // A press on the selection and a release in place: no move.
    f.Drag(KeyFixture::Cell(1, 2), KeyFixture::Cell(1, 2));
    // The press did arm a move, but with the pointer still on its starting cell the release does
    // not even ask whether moving is allowed.
    EXPECT_EQ(f.editor->moveChecks, 0);
    EXPECT_EQ(f.Records(), 1);
    // Dragged one line down and one column right.
    f.Send(QEvent::MouseButtonPress, KeyFixture::Cell(1, 2), Qt::LeftButton);
    ASSERT_EQ(f.Sel().m_moveArmed, 1);
    f.Send(QEvent::MouseMove, KeyFixture::Cell(2, 3), Qt::LeftButton);
    EXPECT_EQ(f.Sel().m_moveStartLine, 2);
    EXPECT_EQ(f.Sel().m_moveStartCol, 3);
    EXPECT_EQ(f.Sel().m_selStartLine, 1);
    f.Send(QEvent::MouseButtonRelease, KeyFixture::Cell(2, 3), Qt::NoButton);
    EXPECT_EQ(f.editor->moveChecks, 1);
    EXPECT_EQ(f.Sel().m_moveArmed, 0);
    EXPECT_EQ(f.editor->GetCursorCell(), QPoint(3, 2));
    if (allowed == 0) {
      ASSERT_EQ(f.editor->messages.size(), 1u);
      EXPECT_EQ(f.editor->messages[0], QStringLiteral("It is unable to move."));
      EXPECT_TRUE(f.editor->moved.empty());
      // A refusal also drops the selection, both the record and the flag on the cell, so the next
      // press starts afresh.
      EXPECT_EQ(f.Records(), 0);
      EXPECT_EQ(f.grid->GetEntity(1, 2)->IsSelected(), 0);
    } else {
      EXPECT_TRUE(f.editor->messages.empty());
      ASSERT_EQ(f.editor->moved.size(), 1u);
      EXPECT_EQ(f.editor->moved[0].line, 2);
      EXPECT_EQ(f.editor->moved[0].col, 3);
      EXPECT_EQ(f.editor->moved[0].mode, 1);
      EXPECT_EQ(f.editor->viewUpdates.size(), 1u);
    }
    // The program is the move operation's alone to change.
    EXPECT_EQ(f.grid->GetEntity(1, 2)->GetLadderCode(), CVRKLadderEntityOpen().GetLadderCode());
  }
}

// ---------------------------------------------------------------- buttons

TEST(LadderButtons, RightAndMiddleButtons) {
  KeyFixture f;
  f.Drag(KeyFixture::Cell(1, 2), KeyFixture::Cell(1, 2));
  // Both are set to nonzero values first, so the zeros after the press show that the right button
  // reset them.
  f.editor->SetInteractMode(3);
  f.editor->SetPanning(1);
  f.Send(QEvent::MouseButtonPress, KeyFixture::Cell(0, 0), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(f.editor->GetInteractMode(), 0);
  EXPECT_EQ(f.editor->GetPanning(), 0);
  EXPECT_EQ(f.editor->IsDrawing(), 0);
  // The ladder selection is not the diagram objects'.
  EXPECT_EQ(f.grid->GetEntity(1, 2)->IsSelected(), 1);
  // The release shows the popup at the point on the screen.
  f.Send(QEvent::MouseButtonRelease, QPoint(100, 50), Qt::NoButton, Qt::RightButton);
  // The list was filled by the release; the popup gets screen coordinates, not the viewport point
  // of the event.
  ASSERT_EQ(f.editor->popups.size(), 1u);
  EXPECT_EQ(f.editor->popups[0], f.editor->viewport()->mapToGlobal(QPoint(100, 50)));
  // The middle button toggles panning (the window has its vertical bar).
  f.Send(QEvent::MouseButtonPress, QPoint(100, 50), Qt::MiddleButton, Qt::MiddleButton);
  EXPECT_EQ(f.editor->GetPanning(), 1);
  // Sent without a release in between: each press flips the state.
  f.Send(QEvent::MouseButtonPress, QPoint(100, 50), Qt::MiddleButton, Qt::MiddleButton);
  EXPECT_EQ(f.editor->GetPanning(), 0);
}

// ---------------------------------------------------------------- presses

TEST(LadderPress, DuringPastePlacementAPressOnlyPlacesTheBlock) {
  KeyFixture f;
  f.editor->SetPastePlacement(1);
  f.Send(QEvent::MouseButtonPress, KeyFixture::Cell(1, 2), Qt::LeftButton);
  // The work-area point (margins off) goes to the placement.
  ASSERT_EQ(f.editor->pasteClicks.size(), 1u);
  // The viewport point is (250, 52); taking off the left margin of 60 leaves (190, 52).
  EXPECT_EQ(f.editor->pasteClicks[0], QPoint(80 * 2 + 30, 35 + 17));
  EXPECT_EQ(f.Records(), 0);
  EXPECT_EQ(f.Sel().m_anchorLine, 0);
  EXPECT_EQ(f.editor->OutlineTimer().isActive(), false);
  f.Send(QEvent::MouseButtonRelease, KeyFixture::Cell(1, 2), Qt::NoButton);
  EXPECT_EQ(f.Records(), 0);
}

TEST(LadderPress, APressThatChangedTheProgramTellsTheOtherWindowsLater) {
  for (int result : {0, 1}) {
    SCOPED_TRACE(result);
    KeyFixture f;
    // A made-up address that points to no object. It serves as an identity, and nothing on this
    // path may read through it.
    f.box.SetDocument(reinterpret_cast<CDocument*>(0x2000));
    std::vector<std::array<int, 4>> lines;
    f.main.receiver.handler = [&](const kv::testing::ReceivedMessage& m) -> qintptr {
      // Other messages reach the same handler and are passed over, so the list holds just the
      // deferred view updates.
      if (m.message == kv::UM_SYNC_DOCUMENT_VIEWS_LATER) {
        const CVRKMessageEventInfo* info = m.args<kv::wm::UM_SYNC_DOCUMENT_VIEWS_LATER>().lParam;
        lines.push_back({info->m_lines[0], info->m_lines[1], info->m_lines[2], info->m_lines[3]});
      }
      return 0;
    };
    f.editor->inputResult = result;
    f.editor->StartDrawingLadderObject(Contact(), 80);
    f.Send(QEvent::MouseButtonPress, KeyFixture::Cell(2, 1), Qt::LeftButton);
    EXPECT_EQ(f.editor->inputs, 1);
    if (result == 1) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], (std::array<int, 4>{2, 2, -1, -1}));
    } else {
      EXPECT_TRUE(lines.empty());
    }
    f.Send(QEvent::MouseButtonRelease, KeyFixture::Cell(2, 1), Qt::NoButton);
    // The handler refers to `lines` and `f` in this scope. `lines` goes before the fixture does,
    // so a message sent while the fixture is torn down would otherwise write to a destroyed
    // vector.
    f.main.receiver.handler = nullptr;
  }
}

TEST(LadderGestures, DragStartOnACell) {
  KeyFixture f;
  // These cells are not put in the grid, so the test has to own them itself.
  std::unique_ptr<CDiagramEntity> linked(Contact(1));
  std::unique_ptr<CDiagramEntity> plain(Contact(0));
  std::unique_ptr<CDiagramEntity> vertical(Link(0, 1));
  std::unique_ptr<CDiagramEntity> horizontal(Link(1, 0));
  const QPoint body(30, 17);  // work-area point in column 0
  const QPoint link(76, 17);  // in the link band of column 0 (72 .. 80)
  // The answer is 0 for nothing to drag, 1 for the cell and 2 for its vertical link. The link band
  // counts when the cell has such a link: the plain contact gives 1 even there. A purely vertical
  // link has no body, so a point outside the band gives 0.
  EXPECT_EQ(f.editor->IsDragStartPoint(nullptr, body), 0);
  EXPECT_EQ(f.editor->IsDragStartPoint(linked.get(), link), 2);
  EXPECT_EQ(f.editor->IsDragStartPoint(linked.get(), body), 1);
  EXPECT_EQ(f.editor->IsDragStartPoint(plain.get(), link), 1);
  EXPECT_EQ(f.editor->IsDragStartPoint(vertical.get(), link), 2);
  EXPECT_EQ(f.editor->IsDragStartPoint(vertical.get(), body), 0);
  EXPECT_EQ(f.editor->IsDragStartPoint(horizontal.get(), body), 1);
}

}  // namespace
