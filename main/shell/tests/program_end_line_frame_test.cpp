// Edits near the END line of a program whose first rung is wider than the
// ladder view and so is drawn on several view rows: pastes, copies and moves
// by drag and cell input onto the END line, onto the line above it and onto
// the empty area below it, in narrow and wide views and every display mode;
// and the quick insert of a horizontal link on a continuation row.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>


#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "main/project/VRKDocEntity.h"
#include "main/shell/MainFrm.h"
#include "main/shell/tests/program_window_fixture.h"
#include "platform/testing/test_support.h"

namespace {

using program_window::ProgramWindow;

constexpr int kDisplayModeCommands[] = {32814, 32817, 32819, 32821};

// A project of the shipped controller whose program is a rung of twelve
// contacts and a coil (wider than a narrow view), a one-contact rung and END,
// in its program window in the main window, the view `width` columns wide in
// display mode `mode` (1 to 4) and in insert mode.
struct EndProgram : ProgramWindow {
  EndProgram(int width, int mode)
      : ProgramWindow({QStringLiteral("C:M0001 C:M0002 C:M0003 C:M0004 C:M0005 C:M0006 C:M0007 C:M0008 C:M0009 "
                                      "C:M0011 C:M0012 C:M0013 ~ O:M0100"),
                       QStringLiteral("C:M0020 ~ O:M0101")}) {
    if (!Ready()) return;
    if (frame->GetInsertMode() != 1) frame->ToggleInsertMode();
    editor->SetWorkAreaHCellCnt(width);
    Command(kDisplayModeCommands[mode - 1]);
  }
  // The first rung's first contact copied, then pasted at the target.
  void CopyFirstAndPasteAt(int row, int col) {
    Click(0, 0);
    Command(57634);
    Click(row, col);
    Command(57637);
  }
  // The contact of the quick insert at the target, its device typed.
  void QuickContactAt(int row, int col, bool dialogComes) {
    Click(row, col);
    if (dialogComes) program_window::AnswerDeviceDialog(QStringLiteral("M0030"));
    Command(33051);
  }
};

enum class Target { kEnd, kLineAbove, kLastRowOfWideRung };
enum class Edit { kPaste, kCopyDrag, kMoveDrag, kCellInput };

const char* Name(Target t) {
  switch (t) {
    case Target::kEnd: return "the END line";
    case Target::kLineAbove: return "the line above END";
    default: return "the last row of the wide rung";
  }
}
const char* Name(Edit e) {
  switch (e) {
    case Edit::kPaste: return "paste";
    case Edit::kCopyDrag: return "copy by drag";
    case Edit::kMoveDrag: return "move by drag";
    default: return "cell input";
  }
}

// In insert mode a contact pasted, copied or moved onto the END line goes
// onto a new line that pushes END down; onto any other row it joins that
// row's ladder line and END stays. The first rung takes several rows in a
// narrow view, so view rows and ladder lines differ from its second row on.
// One edit of the first rung's first contact onto a target near END:
void EditNearEnd(int width, int mode, Edit edit, Target target) {
  SCOPED_TRACE(testing::Message() << "width " << width << ", display mode " << mode << ", " << Name(edit)
                                  << " onto " << Name(target));
  EndProgram p(width, mode);
  ASSERT_TRUE(p.Ready());
  kv::testing::ScopedMessageBoxes boxes;
  ASSERT_EQ(p.frame->GetInsertMode(), 1);
  ASSERT_EQ(p.EndLine(), 2);
  const int endRow = p.RowOfLine(2);
  ASSERT_GT(endRow, 1);
  if (width == 8) {
    ASSERT_GT(p.RowOfLine(1), 1) << "the first rung wraps";
  }
  const int row = target == Target::kEnd ? endRow : target == Target::kLineAbove ? endRow - 1 : p.RowOfLine(1) - 1;
  // The ladder line and column the target cell shows (view column
  // 1: a continuation row starts with its marker).
  int line = -1;
  int col = -1;
  const CVRKCurrentWorkArea* wa = p.Rows().GetAt(row);
  ASSERT_NE(wa, nullptr);
  wa->GetWAColToCmtCol(line, col, 0, 1, 40, width);
  ASSERT_GE(line, 0);
  ASSERT_GE(col, 0);
  // The first rung's first contact is moved, copied or pasted.
  switch (edit) {
    case Edit::kPaste: p.CopyFirstAndPasteAt(row, 1); break;
    case Edit::kCopyDrag: p.Drag(0, 0, row, 1, true); break;
    case Edit::kMoveDrag: p.Drag(0, 0, row, 1, false); break;
    case Edit::kCellInput: p.QuickContactAt(row, 1, true); break;
  }
  EXPECT_EQ(p.EndLine(), target == Target::kEnd ? 3 : 2);
  if (!(edit == Edit::kMoveDrag && line == 0)) {
    const CDiagramEntity* placed = p.Grid().GetEntity(line, col);
    ASSERT_NE(placed, nullptr) << "line " << line << " column " << col;
    EXPECT_EQ(placed->GetLadderCode(), 80);
  }
  // No empty ladder line came before END.
  for (int l = 0; l < p.EndLine(); ++l) {
    int isComment = 0;
    const CVRKLadderCmtLine* cl = p.Grid().GetCmtLine(l);
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->IsNull(isComment), 0) << "line " << l << " is empty";
  }
  EXPECT_EQ(p.project->IsModified(), 1);
  for (const kv::testing::ShownBox& box : boxes.shown()) ADD_FAILURE() << box.text.toStdString();
}

TEST(ProgramEndLineNarrow, EditsOntoAndAboveEndInsertALineOnlyOnEnd) {
  for (const int mode : {1, 2, 3, 4}) {
    for (const Edit edit : {Edit::kPaste, Edit::kCopyDrag, Edit::kMoveDrag, Edit::kCellInput}) {
      for (const Target target : {Target::kEnd, Target::kLineAbove}) EditNearEnd(8, mode, edit, target);
      if (mode == 1) EditNearEnd(8, mode, edit, Target::kLastRowOfWideRung);
    }
  }
}

TEST(ProgramEndLineWide, EditsOntoAndAboveEndInsertALineOnlyOnEnd) {
  for (const int mode : {1, 3}) {
    for (const Edit edit : {Edit::kPaste, Edit::kCopyDrag, Edit::kMoveDrag, Edit::kCellInput}) {
      for (const Target target : {Target::kEnd, Target::kLineAbove, Target::kLastRowOfWideRung})
        EditNearEnd(32, mode, edit, target);
    }
  }
}

}  // namespace

namespace {

// The quick insert of a horizontal link moves the cursor right only while
// the cursor's ladder column is left of the view's last column: on the
// first row of the wide rung it moves, on a continuation row (whose ladder
// columns lie right of the view's width) it stays.
TEST(ProgramEndLineNarrow, HorizontalLinkQuickInsertMovesRightByTheLadderColumn) {
  EndProgram p(8, 1);
  ASSERT_TRUE(p.Ready());
  kv::testing::ScopedMessageBoxes boxes;
  const int continuation = p.RowOfLine(0) + 1;
  ASSERT_EQ(p.LineOfRow(continuation), 0);
  const struct {
    int row;
    int movedTo;
  } cases[] = {{0, 3}, {continuation, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    p.Click(c.row, 2);
    ASSERT_EQ(p.editor->GetCursorCell(), QPoint(2, c.row));
    ASSERT_TRUE(p.Command(33060));
    EXPECT_EQ(p.editor->GetCursorCell(), QPoint(c.movedTo, c.row));
  }
}

}  // namespace

namespace {

// A paste onto the empty area below END is refused with the move's
// message: nothing may follow END.
TEST(ProgramEndLineWide, APasteBelowEndIsRefused) {
  EndProgram p(32, 1);
  ASSERT_TRUE(p.Ready());
  kv::testing::ScopedMessageBoxes boxes;
  const int below = p.RowOfLine(2) + 2;
  p.CopyFirstAndPasteAt(below, 1);
  EXPECT_EQ(p.EndLine(), 2);
  for (int l = 3; l < 8; ++l) {
    int isComment = 0;
    const CVRKLadderCmtLine* cl = p.Grid().GetCmtLine(l);
    if (cl != nullptr) {
      EXPECT_EQ(cl->IsNull(isComment), 1) << "line " << l;
    }
  }
  EXPECT_EQ(p.project->IsModified(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("It is unable to move."));
}

}  // namespace
