// Line editing and erasing headless: Insert Line, Delete Line, the Delete
// key, drawing links, the erase tool and the online-edit bracket, on small
// programs in a real container with its instruction list.

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "comm/testing/chain_keeper.h"
#include "comm/testing/recording_comm_manager.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/editor/LadderEditState.h"
#include "ladder_editor/editor/LadderLineEdit.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/block_view.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "ladder_editor/testing/ladder_view_rows.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace {

using kv::comm::testing::RecordingCommManager;
using kv::testing::DrawLadder;

// Width of a view row in columns. Column kW - 1 = 7 of a row is the output column, which stands
// for grid slot 39, and kW = 8 and beyond is the line-comment strip. A cursor column is therefore
// a view column, while Slot and GetAtCmt take grid columns 0..39.
constexpr int kW = 8;

[[maybe_unused]] QString L(const char* s) { return QString::fromLatin1(s); }

// Records each callback in call order, so a test compares the whole list and an extra or missing
// message fails as well as a wrong one. answer decides what each question returns; window stays
// null until an online test supplies one.
struct Host : kv::LadderLineEditHost {
  void ShowMessage(int id) override { messages.push_back(id); }
  bool AskYesNoCancel(int id) override {
    questions.push_back(id);
    return answer;
  }
  void ShowText(const QString& text) override { texts.push_back(text); }
  QWidget* OnlineWindow() override { return window; }
  // Only the first argument is kept.
  void UpdateViews(int a, int, int, int) override { updates.push_back(a); }
  std::vector<int> messages;
  std::vector<int> questions;
  std::vector<QString> texts;
  std::vector<int> updates;
  bool answer = true;
  QWidget* window = nullptr;
};

// The shared ladder program without a device map, one view of width kW and
// the line edit bound to them.
struct Program : kv::testing::LadderProgram {
  // The view manager takes the box, and the edit keeps to box, views and host by pointer. The edit
  // is declared last, so it is destroyed before the views, the host and the base's box.
  Program() : LadderProgram(DeviceMap::kUnbound) {
    views = std::make_unique<CVRKLadderCmtViewManager>(&box, nullptr);
    edit.Bind(&box, views.get(), &host, kW);
  }
  void Draw(int first, const std::vector<QString>& lines) {
    kv::testing::DrawProgramLines(*grid(), cat.c.map, first, lines);
  }
  // Converts the grid to the instruction list, then makes the view rows. Draw changes neither of
  // them, so a test that draws again has to call Build again before it uses RowOf or reads the
  // list.
  void Build() {
    box.AllRefreshRealNmemonic();
    views->CreateWAInfoAllLines(kW, 1);
  }
  CVRKLadderCmtManager* grid() { return box.GetLadderCmtManager(); }

  std::unique_ptr<CVRKLadderCmtViewManager> views;
  Host host;
  kv::LadderEditState state;
  kv::LadderLineEdit edit;
};

using kv::testing::BlockView;

// What a block shows of itself: kind, lines, steps, instruction names and
// their line comments.
std::vector<BlockView> ViewOf(CVRKLadderCmtNMManager& nm) {
  // Line comments are part of the comparison, so a comment removed from its cell but left on its
  // instruction shows up as a difference.
  return kv::testing::ViewOf(nm, {.lineComments = true});
}

// The code of the cell at a slot: 0 for none, with 1000 added for a
// vertical link and 2000 for a horizontal link flag.
int Slot(Program& p, int line, int col) {
  // The parts add up without overlapping: a contact linked upwards is 80 + 1000 = 1080, a bare
  // vertical link 32 + 1000 = 1032, a bare horizontal link 32 + 2000 = 2032. A 0 means there is no
  // cell object at all, not a cell without an instruction.
  const CDiagramEntity* c = p.box.GetAtCmt(line, col);
  if (c == nullptr) return 0;
  return c->GetLadderCode() + 1000 * c->GetVLadderFlag() + 2000 * c->GetHLadderFlag();
}

constexpr int kContact = 80;
// A cell of this code carries links only. Deleting a linked contact turns its slot from kContact +
// kV into kLink + kV.
constexpr int kLink = 32;
constexpr int kV = 1000;
constexpr int kH = 2000;

// The list equals one rebuilt from the grid, the steps are contiguous, the
// rows equal a full rebuild and every line has its 40 slots.
void ExpectConsistent(Program& p) {
  // Converted from the grid alone, without the incremental updates the edit made, so a block the
  // edit forgot to convert again or failed to shift differs here.
  CVRKLadderCmtNMManager fresh;
  p.ConvertAll(fresh);
  EXPECT_EQ(ViewOf(p.nm()), ViewOf(fresh));
  // The first block has to start at step 0 and each later one where its predecessor ended: after a
  // rung of 6 steps at 0 the next block starts at 6.
  int step = 0;
  for (const BlockView& b : ViewOf(p.nm())) {
    EXPECT_EQ(b.startStep, step) << b;
    step = b.startStep + b.steps;
  }
  const std::vector<kv::testing::ViewRow> rows = kv::testing::ViewRowsOf(*p.views);
  EXPECT_EQ(rows, kv::testing::FullRebuildRows(&p.box, *p.views, kW)) << "rows differ from a full rebuild";
  for (int l = 0; l < p.grid()->GetSize(); l += 97) EXPECT_EQ(p.grid()->GetCmtLine(l)->GetSize(), 40) << l;
  // The grid has a fixed number of lines: an insert must drop as many at the bottom as it adds,
  // and a delete must refill what it takes.
  EXPECT_EQ(p.grid()->GetSize(), 8000);
}

int UndoCount(Program& p) { return p.box.GetUndoManager()->GetCount(); }
const CVRKUndoData* LastUndo(Program& p) {
  // Null when nothing was recorded. A dynamic_cast of that null gives null again, so the ASSERT_NE
  // after such a cast also catches a missing record.
  return UndoCount(p) > 0 ? p.box.GetUndoManager()->GetAt(UndoCount(p) - 1) : nullptr;
}

// The first view row of a line.
int RowOf(Program& p, int line) {
  // Rows and lines part as soon as a long line wraps onto a continuation row, so tests look the
  // row up instead of using the line number. The result holds only until the next edit or Build;
  // -1 means that no row shows the line.
  for (int r = 0; r < p.views->GetLineSize(); ++r)
    if (p.views->GetAt(r) != nullptr && p.views->GetAt(r)->m_nLineNo == line) return r;
  return -1;
}

// A cursor without a selection: the anchor equals the cursor, so the edit sees one cell, or one
// row when whole lines are handled.
kv::LadderLineEditCursor At(int row, int col) {
  kv::LadderLineEditCursor c;
  c.row = c.anchorRow = row;
  c.col = c.anchorCol = col;
  return c;
}
// The first pair is the anchor and the second the moving end. The second may lie above the first,
// as in Band(4, 0, 2, 0), which the edit has to put in order itself.
kv::LadderLineEditCursor Band(int row1, int col1, int row2, int col2) {
  kv::LadderLineEditCursor c;
  c.anchorRow = row1;
  c.anchorCol = col1;
  c.row = row2;
  c.col = col2;
  return c;
}

// Rung A at 0, rung B at 2..3, rung C at 5, END at 7.
void DrawBase(Program& p) {
  p.Draw(0, {"C:X0001 ~ O:Y0001"});
  p.Draw(2, {"C:X0002 ~ O:Y0002", "C:X0003^"});
  p.Draw(5, {"C:X0005 ~ O:Y0005"});
  // END is added before Build so that it gets a block of its own, {7, 7}. A failing ASSERT returns
  // from this helper only, not from the calling test.
  ASSERT_EQ(p.grid()->AddEndAppCmd(7), 1);
  p.Build();
}

// Start and end line of each block in list order. Empty lines have no block, so DrawBase gives
// {0,0}, {2,3}, {5,5}, {7,7}, and the gaps show where lines were inserted or taken out.
std::vector<std::pair<int, int>> BlockLines(Program& p) {
  std::vector<std::pair<int, int>> out;
  for (const BlockView& b : ViewOf(p.nm())) out.emplace_back(b.startLine, b.endLine);
  return out;
}

// ---------------------------------------------------------------- insert line

TEST(InsertLine, OneRowInsertsOneEmptyLineAtTheCursorLine) {
  Program p;
  DrawBase(p);
  // Row 2 shows line 1 (rung A takes row 0, the empty line 1 row 1).
  ASSERT_EQ(p.views->GetAt(2)->m_nLineNo, 2);
  EXPECT_EQ(p.edit.InsertLines(At(2, 3)), 1);
  EXPECT_EQ(BlockLines(p), (std::vector<std::pair<int, int>>{{0, 0}, {3, 4}, {6, 6}, {8, 8}}));
  EXPECT_EQ(p.grid()->GetCmtLine(2)->IsNothing(), 0);  // 0: empty
  EXPECT_EQ(Slot(p, 3, 0), kContact);
  ASSERT_EQ(UndoCount(p), 1);
  const auto* record = dynamic_cast<const CVRKUndoDataLineInsert*>(LastUndo(p));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_nType, 4);
  // One line to take out again, and no instruction block with it.
  EXPECT_EQ(record->m_nReqLineCount, 1);
  EXPECT_EQ(record->m_nInserted, 0);
  EXPECT_TRUE(p.host.messages.empty());
  ExpectConsistent(p);
}

TEST(InsertLine, ThreeSelectedRowsInsertThreeLinesAtTheFirstRow) {
  Program p;
  DrawBase(p);
  EXPECT_EQ(p.edit.InsertLines(Band(4, 0, 2, 0)), 1);
  EXPECT_EQ(BlockLines(p), (std::vector<std::pair<int, int>>{{0, 0}, {5, 6}, {8, 8}, {10, 10}}));
  const auto* record = dynamic_cast<const CVRKUndoDataLineInsert*>(LastUndo(p));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_nReqLineCount, 3);
  EXPECT_EQ(record->m_nInserted, 0);
  ExpectConsistent(p);
}

TEST(InsertLine, InsideABoxOfTwoLinesIsRefused) {
  Program p;
  p.Draw(0, {"C:X0001 ~ B3x2R:t = =", "C:X0002^"});
  p.Build();
  const std::vector<BlockView> before = ViewOf(p.nm());
  const int row = RowOf(p, 1);
  EXPECT_EQ(p.edit.InsertLines(At(row, 0)), 0);
  EXPECT_EQ(p.host.messages, std::vector<int>{7304});
  EXPECT_EQ(ViewOf(p.nm()), before);
  EXPECT_EQ(UndoCount(p), 0);
  EXPECT_EQ(p.box.GetUndoManager()->GetPending(), nullptr);
  // On the box's first line the line goes in above it.
  EXPECT_EQ(p.edit.InsertLines(At(0, 0)), 1);
  EXPECT_NE(p.box.GetAtCmt(1, 0), nullptr);
  ExpectConsistent(p);
}

TEST(InsertLine, FullGridChangesNothing) {
  Program p;
  DrawBase(p);
  p.Draw(7999, {"C:X0009"});
  p.Build();
  const std::vector<BlockView> before = ViewOf(p.nm());
  EXPECT_EQ(p.edit.InsertLines(At(0, 0)), 0);
  EXPECT_EQ(ViewOf(p.nm()), before);
  EXPECT_EQ(Slot(p, 0, 0), kContact);
  EXPECT_EQ(UndoCount(p), 0);
  EXPECT_EQ(p.box.GetUndoManager()->GetPending(), nullptr);
}

// ---------------------------------------------------------------- delete line


TEST(DeleteLine, LinesOfTwoRungsGoAndLaterBlocksMoveUp) {
  Program p;
  DrawBase(p);
  QRect range;
  // The last argument 1 selects whole lines, 0 single cells. range is filled in by the call with
  // the lines taken, as its top and bottom.
  EXPECT_EQ(p.edit.DeleteKey(range, Band(RowOf(p, 0), 0, RowOf(p, 3), 0), 1), 1);
  EXPECT_EQ(range.top(), 0);
  EXPECT_EQ(range.bottom(), 3);
  // Four lines, 0..3, are gone, so rung C moves from 5 to 1 and END from 7 to 3.
  EXPECT_EQ(BlockLines(p), (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}}));
  EXPECT_EQ(LastUndo(p)->m_nType, CVRKUndoData::kDelete);
  ExpectConsistent(p);
}

TEST(DeleteLine, RangeStartingInsideAThreeLineBoxIsRefused) {
  Program p;
  p.Draw(0, {"C:X0001 ~ B3x3R:t = =", "C:X0002^", "C:X0003^"});
  p.Draw(4, {"C:X0005 ~ O:Y0005"});
  p.Build();
  const std::vector<BlockView> before = ViewOf(p.nm());
  QRect range;
  EXPECT_EQ(p.edit.DeleteKey(range, Band(RowOf(p, 1), 0, RowOf(p, 4), 0), 1), 0);
  EXPECT_EQ(p.host.messages, std::vector<int>{7303});
  EXPECT_EQ(ViewOf(p.nm()), before);
  EXPECT_EQ(UndoCount(p), 0);
  EXPECT_EQ(p.box.GetUndoManager()->GetPending(), nullptr);
}

TEST(DeleteLine, EndLineStays) {
  struct Case {
    const char* name;
    int from, to;
    int result;
    std::vector<std::pair<int, int>> lines;
    int records;
  } cases[] = {
      {"range over the END line deletes up to it", 5, 9, 1, {{0, 0}, {2, 3}, {5, 5}}, 1},
      {"range starting on the END line deletes nothing", 7, 9, 0, {{0, 0}, {2, 3}, {5, 5}, {7, 7}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawBase(p);
    QRect range;
    EXPECT_EQ(p.edit.DeleteKey(range, Band(RowOf(p, c.from), 0, RowOf(p, c.to), 0), 1), c.result);
    EXPECT_EQ(BlockLines(p), c.lines);
    EXPECT_EQ(UndoCount(p), c.records);
    EXPECT_EQ(p.grid()->GetEndLadderLineNo(), c.result == 1 ? 5 : 7);
    ExpectConsistent(p);
  }
}

TEST(DeleteLine, UserFunctionBlockAsksAndYesDeletesItsWholeRegion) {
  // The question 7300 comes in both runs; only the answer differs. No has to leave list and undo
  // as they were.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    Program p;
    DrawBase(p);
    // Lines 2..3 form a user-function region opened on 2 and closed on 3.
    p.grid()->GetCmtLine(2)->SetUserFuncKind(1);
    p.grid()->GetCmtLine(3)->SetUserFuncKind(3);
    p.host.answer = yes;
    const std::vector<BlockView> before = ViewOf(p.nm());
    QRect range;
    // Rows of lines 1..2 only: the region reaches one line further.
    EXPECT_EQ(p.edit.DeleteKey(range, Band(RowOf(p, 1), 0, RowOf(p, 2), 0), 1), yes ? 1 : 0);
    EXPECT_EQ(p.host.questions, std::vector<int>{7300});
    if (yes) {
      EXPECT_EQ(BlockLines(p), (std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {4, 4}}));
      EXPECT_EQ(range.bottom(), 3);
      ExpectConsistent(p);
    } else {
      EXPECT_EQ(ViewOf(p.nm()), before);
      EXPECT_EQ(UndoCount(p), 0);
    }
  }
}

// ---------------------------------------------------------------- delete key

// Rung A: X0001 X0002 to Y0001 on line 0 with X0003 X0004 in parallel on
// line 1 (X0004 linked up); rung B on lines 3..4 with X0007 on line 4
// (in parallel with X0005); rung C on 5 (carrying a line
// comment); END on 6.
void DrawCells(Program& p) {
  p.Draw(0, {"C:X0001 C:X0002 ~ O:Y0001", "C:X0003 C:X0004^"});
  p.Draw(3, {"C:X0005 C:X0006 ~ O:Y0003", "C:X0007^"});
  p.Draw(5, {"C:X0008 ~ O:Y0005"});
  // The line comment belongs to the cell in the output slot 39. It is set before Build so that the
  // conversion carries it over to the instruction as well.
  p.box.GetAtCmt(5, 39)->SetLineComment(L("lamp"));
  ASSERT_EQ(p.grid()->AddEndAppCmd(6), 1);
  p.Build();
}

// onStrip applies to a cursor on a single cell, left and right to the two ends of a wider band. On
// the strip of a cell the vertical link is meant, elsewhere the cell itself.
kv::LadderLineEditCursor Strips(kv::LadderLineEditCursor c, int onStrip, int left, int right) {
  c.onStrip = onStrip;
  c.leftOnStrip = left;
  c.rightOnStrip = right;
  return c;
}

// Cell deletion distinguishes the body of a cell from its link strip. Each case draws a fresh
// program and lists the slots it expects afterwards, including neighbours that must not change.
TEST(DeleteKey, CellModeTable) {
  struct Change {
    int line, col, slot;
  };
  struct Case {
    const char* name;
    // A function rather than a value, because the row of a line is known only once the case's
    // program is drawn and its view built.
    std::function<kv::LadderLineEditCursor(Program&)> cursor;
    std::vector<Change> after;
  } cases[] = {
      {"contact with link, cursor on its body: a link-only cell stays",
       [](Program& p) { return At(RowOf(p, 1), 1); },
       {{1, 1, kLink + kV}, {1, 0, kContact}}},
      {"contact with link, cursor on its strip: only the link goes",
       [](Program& p) { return Strips(At(RowOf(p, 1), 1), 1, 1, 1); },
       {{1, 1, kContact}}},
      {"bare link cell on the strip: deleted",
       [](Program& p) {
         p.Draw(4, {"C:X0007^ |^"});
         p.Build();
         return Strips(At(RowOf(p, 4), 1), 1, 1, 1);
       },
       {{4, 1, 0}, {4, 0, kContact + kV}}},
      {"wider band: cells deleted, the right-most one's link stays",
       [](Program& p) { return Band(RowOf(p, 1), 0, RowOf(p, 1), 1); },
       {{1, 0, 0}, {1, 1, kLink + kV}}},
      {"wider band, right end on a strip: the right-most cell goes with its link",
       [](Program& p) { return Strips(Band(RowOf(p, 1), 0, RowOf(p, 1), 1), 0, 0, 1); },
       {{1, 0, 0}, {1, 1, 0}}},
      {"wider band, left end on a strip: a cell with link loses it",
       [](Program& p) { return Strips(Band(RowOf(p, 1), 1, RowOf(p, 1), 2), 0, 1, 0); },
       {{1, 1, kContact}}},
      {"wider band, left end on a strip: a cell without link stays",
       [](Program& p) { return Strips(Band(RowOf(p, 0), 1, RowOf(p, 0), 2), 0, 1, 0); },
       {{0, 1, kContact}, {0, 2, 0}, {0, 0, kContact}}},
      {"band over the END line: END cells stay",
       [](Program& p) { return Band(RowOf(p, 5), 0, RowOf(p, 6), 0); },
       {{5, 0, 0}, {6, 0, kLink + kH}, {6, 39, 128}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawCells(p);
    QRect range;
    EXPECT_EQ(p.edit.DeleteKey(range, c.cursor(p), 0), 1);
    for (const Change& ch : c.after) EXPECT_EQ(Slot(p, ch.line, ch.col), ch.slot) << ch.line << "," << ch.col;
    ASSERT_EQ(UndoCount(p), 1);
    EXPECT_EQ(LastUndo(p)->m_nType, CVRKUndoData::kEdit);
    // The selection gathered for the deletion must not outlive it.
    EXPECT_EQ(p.box.GetSelectArray().GetSize(), 0);
    ExpectConsistent(p);
  }
}

TEST(DeleteKey, RungCommentLineBecomesAnEmptyLadderLine) {
  Program p;
  DrawCells(p);
  p.grid()->AddRungComment(2, L("note"), 1);
  p.Build();
  ASSERT_EQ(ViewOf(p.nm())[1].kind, 1);
  QRect range;
  EXPECT_EQ(p.edit.DeleteKey(range, At(RowOf(p, 2), 0), 0), 1);
  const CVRKLadderCmtLine* line = p.grid()->GetCmtLine(2);
  // Cell mode does not take the line out: its kind goes back to 0 and its text is emptied, and the
  // block of the comment disappears from the list.
  EXPECT_EQ(line->GetLineKind(), 0);
  EXPECT_TRUE(line->GetRungComment().isEmpty());
  for (const BlockView& b : ViewOf(p.nm())) EXPECT_NE(b.kind, 1) << b;
  ExpectConsistent(p);
}

TEST(DeleteKey, CommentStripEmptiesTheLineCommentInCellAndInstruction) {
  Program p;
  DrawCells(p);
  const CVRKRealNmemonicData* out = p.box.GetRealNmemonicData(5, 39);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->GetLineComment(), L("lamp"));
  QRect range;
  // Column kW = 8 is the first one past the cells 0..7, so the key addresses the line comment and
  // not the output beside it.
  EXPECT_EQ(p.edit.DeleteKey(range, At(RowOf(p, 5), kW), 0), 1);
  EXPECT_TRUE(p.box.GetAtCmt(5, 39)->GetLineComment().isEmpty());
  // The instruction is looked up again and not read through out, so the check does not depend on
  // the edit keeping the old instruction object.
  EXPECT_TRUE(p.box.GetRealNmemonicData(5, 39)->GetLineComment().isEmpty());
  EXPECT_EQ(Slot(p, 5, 39), 112);
  ExpectConsistent(p);
}

TEST(DeleteKey, ArrowColumnsAndUserFunctionLinesAreLeftAlone) {
  Program p;
  // Nine contacts do not fit into a row of 8 columns. Row 0 shows seven of them in columns 0..6
  // and an arrow in column 7; row 1 goes on after an arrow in column 0. The arrows exist in the
  // view only and have no grid cell.
  p.Draw(0, {"C:X0001 C:X0002 C:X0003 C:X0004 C:X0005 C:X0006 C:X0007 C:X0010 C:X0011 ~ O:Y0001"});
  p.Draw(2, {"C:X0012 ~ O:Y0002"});
  p.grid()->GetCmtLine(2)->SetUserFuncKind(1);
  p.Build();
  ASSERT_EQ(p.views->GetAt(1)->m_nLineNo, 0);  // the continuation row
  const std::vector<BlockView> before = ViewOf(p.nm());
  QRect range;
  // The continuation arrows: the last column of row 0, column 0 of row 1.
  EXPECT_EQ(p.edit.DeleteKey(range, At(0, kW - 1), 0), 1);
  EXPECT_EQ(p.edit.DeleteKey(range, At(1, 0), 0), 1);
  EXPECT_EQ(ViewOf(p.nm()), before);
  for (int c = 0; c < 9; ++c) EXPECT_EQ(Slot(p, 0, c), kContact) << c;
  // A user-function line is no row to handle: no record.
  const int records = UndoCount(p);
  EXPECT_EQ(p.edit.DeleteKey(range, At(RowOf(p, 2), 0), 0), 0);
  EXPECT_EQ(Slot(p, 2, 0), kContact);
  EXPECT_EQ(UndoCount(p), records);
  EXPECT_EQ(p.box.GetUndoManager()->GetPending(), nullptr);
}

// A box of several lines is one rung, so a change on any of its lines has to convert all of them
// again. ExpectConsistent runs after each of the two deletions to show that.
TEST(DeleteKey, CellOfAThreeLineBoxReconvertsTheWholeBox) {
  Program p;
  p.Draw(0, {"C:X0001 ~ B3x3R:t = =", "C:X0002^", "C:X0003^"});
  p.Draw(4, {"C:X0005 ~ O:Y0005"});
  p.Build();
  QRect range;
  // The middle line's contact; then the box itself from its last line.
  EXPECT_EQ(p.edit.DeleteKey(range, At(RowOf(p, 1), 0), 0), 1);
  // X0002 was linked upwards, so its contact goes and the link stays: 32 + 1000.
  EXPECT_EQ(Slot(p, 1, 0), kLink + kV);
  ExpectConsistent(p);
  // Column kW - 1 of the last line lies on the box. Deleting from there has to clear slot 39 on
  // all three lines, not only on the cursor's own.
  EXPECT_EQ(p.edit.DeleteKey(range, At(RowOf(p, 2), kW - 1), 0), 1);
  for (int l = 0; l < 3; ++l) EXPECT_EQ(p.box.GetAtCmt(l, 39), nullptr) << l;
  ExpectConsistent(p);
}

// ---------------------------------------------------------------- links

std::unique_ptr<CDiagramEntity> LinkTool(int h, int v) {
  auto tool = std::make_unique<CVRKLadderEntityVHLine>();
  tool->SetHLadderFlag(h);
  tool->SetVLadderFlag(v);
  return tool;
}

TEST(DrawLinks, HorizontalToolIntoTheOutputColumnIsRefused) {
  Program p;
  DrawCells(p);
  const std::vector<BlockView> before = ViewOf(p.nm());
  const auto tool = LinkTool(1, 0);
  // The band ends in the output column of a line that belongs to a rung. The whole band is refused
  // with a text, not a message id, and slot 2 below shows that no part of it was drawn.
  EXPECT_EQ(p.edit.DrawLinks(Band(RowOf(p, 1), 0, RowOf(p, 1), kW - 1), tool.get()), 0);
  EXPECT_EQ(p.host.texts, std::vector<QString>{L("It is unable to input in output location.")});
  EXPECT_EQ(ViewOf(p.nm()), before);
  EXPECT_EQ(Slot(p, 1, 2), 0);
  EXPECT_EQ(UndoCount(p), 0);
}

TEST(DrawLinks, HorizontalToolOnAnEmptyLineDrawsUpToTheOutputColumn) {
  Program p;
  DrawCells(p);
  const auto tool = LinkTool(1, 0);
  EXPECT_EQ(p.edit.DrawLinks(Band(RowOf(p, 2), 0, RowOf(p, 2), kW - 1), tool.get()), 1);
  for (int c = 0; c < kW - 1; ++c) EXPECT_EQ(Slot(p, 2, c), kLink + kH) << c;
  EXPECT_EQ(Slot(p, 2, kW - 1), 0);
  EXPECT_EQ(LastUndo(p)->m_nType, CVRKUndoData::kEdit);
  ExpectConsistent(p);
}

TEST(DrawLinks, VerticalToolMergesIntoLinksAndAddsOntoCells) {
  Program p;
  DrawCells(p);
  const auto tool = LinkTool(0, 1);
  // Line 4: a contact at 0, a bare link at 1, nothing at 2; line 3 above.
  p.Draw(4, {"C:X0007^ |^"});
  p.Build();
  EXPECT_EQ(p.edit.DrawLinks(Band(RowOf(p, 4), 0, RowOf(p, 4), 2), tool.get()), 1);
  // The three kinds of target side by side: the contact keeps its code and has the link flag
  // (1080), the bare link stays one link (1032), and the empty slot gets a new link cell (1032).
  EXPECT_EQ(Slot(p, 4, 0), kContact + kV);
  EXPECT_EQ(Slot(p, 4, 1), kLink + kV);
  EXPECT_EQ(Slot(p, 4, 2), kLink + kV);
  // A link drawn by the edit carries the edit's current vertical line value.
  EXPECT_EQ(p.box.GetAtCmt(4, 0)->GetVLine(), p.edit.GetVLine());
  ExpectConsistent(p);
}

// Every slot of the first lines (by default 16): kind, code, flags, device
// and texts.
QStringList GridSnapshot(Program& p, int lines = 16);

// A rung-comment row, the END row, a user-function row and a row below END
// (which would never run: told with 7250).
TEST(DrawLinks, CommentEndUserFunctionAndBelowEndRowsRefuse) {
  for (const int which : {0, 1, 2, 3}) {
    SCOPED_TRACE(which);
    Program p;
    DrawCells(p);
    if (which == 0) p.grid()->AddRungComment(2, L("note"), 1);
    if (which == 2) p.grid()->GetCmtLine(2)->SetUserFuncKind(3);
    p.Build();
    const int line = which == 1 ? 6 : which == 3 ? 7 : 2;
    const std::vector<BlockView> before = ViewOf(p.nm());
    const QStringList grid = GridSnapshot(p);
    const auto tool = LinkTool(1, 0);
    EXPECT_EQ(p.edit.DrawLinks(Band(RowOf(p, line), 0, RowOf(p, line), 2), tool.get()), 0);
    EXPECT_EQ(GridSnapshot(p), grid);
    EXPECT_EQ(p.host.messages, which == 3 ? std::vector<int>{7250} : std::vector<int>{});
    EXPECT_EQ(ViewOf(p.nm()), before);
    EXPECT_EQ(UndoCount(p), 0);
    EXPECT_EQ(p.box.GetUndoManager()->GetPending(), nullptr);
  }
}

// ---------------------------------------------------------------- erase

TEST(Erase, Table) {
  // The place to erase is given in view columns, the slot checked afterwards in grid columns:
  // waCol kW - 1 = 7 on the END line goes with slot 39. A result of 1 also means exactly one undo
  // record, so result serves as the expected count.
  struct Case {
    const char* name;
    int line;
    int waCol;
    int onStrip;
    int result;
    int slotLine, slotCol, slot;
    bool bareLink = false;  // line 4 gets a bare link at column 1
  } cases[] = {
      {"contact with link: a link-only cell stays", 1, 1, 0, 1, 1, 1, kLink + kV},
      {"contact with link on its strip: the link goes", 1, 1, 1, 1, 1, 1, kContact},
      {"bare link off the strip loses nothing it has not", 4, 1, 0, 1, 4, 1, kLink + kV, true},
      {"plain contact: deleted", 0, 0, 0, 1, 0, 0, 0},
      {"END line: nothing", 6, kW - 1, 0, 0, 6, 39, 128},
      {"empty slot: nothing", 2, 3, 0, 0, 2, 3, 0},
      {"comment strip: the output stays", 5, kW, 0, 1, 5, 39, 112},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawCells(p);
    if (c.bareLink) {
      p.Draw(4, {"C:X0007^ |^"});
      p.Build();
    }
    // Erase may answer 1 and record an edit even where the slot looks the same afterwards, as for
    // the bare link hit off its strip.
    EXPECT_EQ(p.edit.Erase(RowOf(p, c.line), c.waCol, c.onStrip), c.result);
    EXPECT_EQ(Slot(p, c.slotLine, c.slotCol), c.slot);
    EXPECT_EQ(UndoCount(p), c.result);
    EXPECT_EQ(p.box.GetUndoManager()->GetPending(), nullptr);
    ExpectConsistent(p);
  }
}

TEST(Erase, CommentsAndProtectedLines) {
  Program p;
  DrawCells(p);
  p.grid()->AddRungComment(2, L("note"), 1);
  p.Draw(8, {"C:X0012 ~ O:Y0012"});
  p.grid()->GetCmtLine(8)->SetUserFuncKind(1);
  p.Build();
  EXPECT_EQ(p.edit.Erase(RowOf(p, 2), 0, 0), 1);
  EXPECT_EQ(p.grid()->GetCmtLine(2)->GetLineKind(), 0);
  // The comment strip is wider than one column: kW + 1 empties the line comment just as kW does.
  EXPECT_EQ(p.edit.Erase(RowOf(p, 5), kW + 1, 0), 1);
  EXPECT_TRUE(p.box.GetAtCmt(5, 39)->GetLineComment().isEmpty());
  EXPECT_TRUE(p.box.GetRealNmemonicData(5, 39)->GetLineComment().isEmpty());
  EXPECT_EQ(p.edit.Erase(RowOf(p, 8), 0, 0), 0);
  EXPECT_EQ(Slot(p, 8, 0), kContact);
  // One record for the rung comment and one for the line comment; the refused user-function line
  // adds none.
  EXPECT_EQ(UndoCount(p), 2);
  ExpectConsistent(p);
}

// Unlike the Delete key, which answers 1 on these two places, Erase reports 0 for a continuation
// arrow. The nine contacts of the wrapped line stay.
TEST(Erase, ContinuationArrowDoesNothing) {
  Program p;
  p.Draw(0, {"C:X0001 C:X0002 C:X0003 C:X0004 C:X0005 C:X0006 C:X0007 C:X0010 C:X0011 ~ O:Y0001"});
  p.Build();
  EXPECT_EQ(p.edit.Erase(0, kW - 1, 0), 0);
  EXPECT_EQ(p.edit.Erase(1, 0, 0), 0);
  EXPECT_EQ(UndoCount(p), 0);
  for (int c = 0; c < 9; ++c) EXPECT_EQ(Slot(p, 0, c), kContact) << c;
}

// ---------------------------------------------------------------- undo

QStringList GridSnapshot(Program& p, int lines) {
  // Writes one string per line: kind, user-function kind and rung comment, then for each cell its
  // column, code, vertical and horizontal flag, line and column offset, device and line comment.
  // Empty slots add nothing.
  QStringList out;
  for (int l = 0; l < lines; ++l) {
    const CVRKLadderCmtLine* line = p.grid()->GetCmtLine(l);
    QString text = QString::asprintf("%d kind %d uf %d \"", l, line->GetLineKind(), line->GetUserFuncKind()) +
                   line->GetRungComment() + L("\":");
    for (int c = 0; c < line->GetSize(); ++c) {
      CDiagramEntity* cell = line->GetCell(c);
      if (cell == nullptr) continue;
      const CVRKDeviceEntity* device =
          cell->GetUsedDeviceEntity() != nullptr ? cell->GetUsedDeviceEntity()->GetDeviceEntity() : nullptr;
      // The device is printed as a pointer, so two snapshots agree only if the cells refer to the
      // very same device object. Snapshots are comparable within one Program only.
      text += QString::asprintf(" %d=%d/%d%d/%d.%d/%p/", c, cell->GetLadderCode(), cell->GetVLadderFlag(),
                                cell->GetHLadderFlag(), cell->GetLineOffsetNo(), cell->GetColOffsetNo(),
                                static_cast<const void*>(device)) +
              cell->GetLineComment();
    }
    out << text;
  }
  return out;
}

// Replays the newest ladder record of types 1, 2 and 4 on the grid the way
// the shared undo replay does, then rebuilds the list.
void ReplayLadderUndo(Program& p) {
  // Popping hands the record to this function, which destroys it on return.
  std::unique_ptr<CVRKUndoData> record = p.box.PopUndo();
  ASSERT_NE(record, nullptr);
  CVRKLadderCmtManager* grid = p.grid();
  if (const auto* insert = dynamic_cast<const CVRKUndoDataLineInsert*>(record.get())) {
    for (int i = 0; i < insert->m_nReqLineCount; ++i) grid->DelLine(insert->m_nReqFirstLine, 1);
  } else {
    auto* saved = dynamic_cast<CVRKUndoDataSaved*>(record.get());
    ASSERT_NE(saved, nullptr);
    CObArray lines;
    // The saved lines are collected before ClearSavedData empties the record, since they go back
    // into the grid below.
    for (int i = 0; i < saved->m_arrSavedLines.GetSize(); ++i) lines.Add(saved->m_arrSavedLines.GetAt(i));
    // A delete left the saved lines it did not take; an edit left them all.
    const int present = record->m_nType == CVRKUndoData::kDelete ? lines.GetSize() - saved->m_nSavedLineCount
                                                                 : lines.GetSize();
    saved->m_arrSavedBlocks.DeleteAll();  // the list is rebuilt below
    saved->ClearSavedData();
    // present is the number of saved lines that still stand in the grid in their edited form.
    // After a cell edit that is all of them; after a deletion of 3 lines out of 4 saved it would
    // be 1.
    ASSERT_EQ(grid->InsertLine(saved->m_nFirstSavedLine, present, &lines), 1);
  }
  // The lines put back may stand at new positions, so the cells are renumbered before the list is
  // built from them. The snapshot compares these offsets too.
  grid->RefreshLineColNumber();
  p.nm().AllRefreshRealNmemonic();
}

// Runs each kind of edit, replays its record and demands the old grid and list back. The type
// column tells the records apart: 4 for inserted lines, 2 for deleted lines, 1 for changed cells.
TEST(LineEditUndo, ReplayRestoresTheProgram) {
  struct Case {
    const char* name;
    std::function<int(Program&)> edit;
    int type;
  } cases[] = {
      {"insert one line", [](Program& p) { return p.edit.InsertLines(At(RowOf(p, 1), 0)); }, 4},
      {"insert three lines", [](Program& p) { return p.edit.InsertLines(Band(RowOf(p, 3), 0, RowOf(p, 5), 0)); }, 4},
      {"delete lines of two rungs",
       [](Program& p) {
         QRect r;
         return p.edit.DeleteKey(r, Band(RowOf(p, 1), 0, RowOf(p, 4), 0), 1);
       },
       2},
      {"delete a linked contact",
       [](Program& p) {
         QRect r;
         return p.edit.DeleteKey(r, At(RowOf(p, 1), 1), 0);
       },
       1},
      {"delete a band with a rung comment and a line comment",
       [](Program& p) {
         QRect r;
         return p.edit.DeleteKey(r, Band(RowOf(p, 2), 0, RowOf(p, 5), kW), 0);
       },
       1},
      {"erase a coil", [](Program& p) { return p.edit.Erase(RowOf(p, 0), kW - 1, 0); }, 1},
      {"draw links",
       [](Program& p) {
         const auto tool = LinkTool(1, 0);
         return p.edit.DrawLinks(Band(RowOf(p, 1), 2, RowOf(p, 1), 5), tool.get());
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawCells(p);
    p.grid()->AddRungComment(2, L("note"), 1);
    p.Build();
    const QStringList grid = GridSnapshot(p);
    const std::vector<BlockView> list = ViewOf(p.nm());
    ASSERT_EQ(c.edit(p), 1);
    // An edit that changed nothing would make the comparison after the replay succeed without
    // proving anything.
    ASSERT_NE(GridSnapshot(p), grid);
    ASSERT_EQ(UndoCount(p), 1);
    EXPECT_EQ(LastUndo(p)->m_nType, c.type);
    ReplayLadderUndo(p);
    EXPECT_EQ(GridSnapshot(p), grid);
    EXPECT_EQ(ViewOf(p.nm()), list);
  }
}

// ---------------------------------------------------------------- online edit

// The program of DrawCells on a controller in online-edit mode (monitoring,
// RUN) through a recording connection; the question before a write is
// answered Yes.
struct OnlineProgram : Program {
  // The members are built in the order of their declaration, not of this list. clock comes first
  // among them, so the connection is already created under the test's time.
  OnlineProgram() : clock(FreshTick()), comm(0, nullptr, &cat.c.map, &cat.cmd) {
    // Written explicitly so that the program check does not depend on a setting left by another
    // test.
    kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
    box.SetLadderLabelManager(&labels);
    box.SetMaxSteps(8000);
    host.window = &window;
    boxes->defaultAnswer = kv::Answer::Yes;
    // Picks the lines of the program check out of the messages to the main window and copies them,
    // so a failing assertion can print why the check refused.
    main.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_OUTPUT_LINES) output = *m.args<kv::wm::UM_OUTPUT_LINES>().lParam;
      return 0;
    };
  }
  // Kept apart from the constructor, so that a test can draw and build its program offline first.
  // The box gets the connection only after monitoring, mode and job result are set.
  void GoOnline() {
    comm.MonitorStart(1);
    comm.SetPLCMode(31);
    comm.jobResult = 1;
    box.SetCommManager(&comm);
    box.SetAppCommand(&cat.cmd);
  }
  // Each call is 1,000,000 later than the one before, starting at 2,000,000, so no program in this
  // process starts at an earlier time than its predecessors.
  static qint64 FreshTick() {
    static qint64 tick = 1'000'000;
    tick += 1'000'000;
    return tick;
  }
  // The builder calls of every chain sent, in order.
  QStringList Calls() const {
    QStringList out;
    for (const auto& r : comm.records) out << r.calls;
    return out;
  }
  // Callers pass the name with its opening parenthesis, so a longer name with the same beginning
  // does not match.
  bool Sent(const char* prefix) const {
    for (const QString& call : Calls())
      if (call.startsWith(QLatin1String(prefix))) return true;
    return false;
  }
  // A whole-program download shows up in the job list and not among the recorded chains, so it is
  // searched for there.
  bool Downloaded() const { return comm.jobs.join(L(";")).contains(L("DoDownload(")); }

  kv::testing::ScopedClock clock;
  kv::testing::ScopedMainWindow main;
  kv::testing::ScopedMessageBoxes boxes;
  CVRKLadderLabelManager labels;
  RecordingCommManager comm;
  QWidget window;
  QStringList output;  // the lines of the last program check
};

// Line 1 holds X0003 under X0001 and X0004 under X0002: taking X0003 away
// leaves its vertical link, so the program stays sound.
void ParallelBranch(OnlineProgram& p) { p.Draw(1, {"C:X0003^ C:X0004^"}); }

// Small changes go out as a single command: a patch of the steps, or the removal of one comment.
// When a rung comment and ladder lines go together, the whole program is sent instead.
TEST(OnlineDelete, EachKindOfDeletionReachesTheControllerAsItShould) {
  struct Case {
    const char* name;
    std::function<void(OnlineProgram&)> draw;  // before the list is built
    std::function<int(OnlineProgram&)> edit;
    const char* sent;  // the builder sent, or null for the whole program
    int flag;          // the online-edit flag afterwards
  } cases[] = {
      {"rung comment alone",
       [](OnlineProgram& p) { p.grid()->AddRungComment(2, L("note"), 1); },
       [](OnlineProgram& p) {
         QRect r;
         return p.edit.DeleteKey(r, At(RowOf(p, 2), 0), 0);
       },
       "DeleteRungComment(", 1},
      {"rung comment with the cells of a rung",
       [](OnlineProgram& p) {
         p.grid()->AddRungComment(2, L("note"), 1);
         p.box.DelCmt(4, 0);
       },
       [](OnlineProgram& p) {
         QRect r;
         return p.edit.DeleteKey(r, Band(RowOf(p, 2), 0, RowOf(p, 3), kW - 1), 0);
       },
       nullptr, 1},
      {"line comment alone",
       nullptr,
       [](OnlineProgram& p) {
         QRect r;
         return p.edit.DeleteKey(r, At(RowOf(p, 5), kW), 0);
       },
       "DeleteLineComment(", 1},
      {"a contact",
       ParallelBranch,
       [](OnlineProgram& p) {
         QRect r;
         return p.edit.DeleteKey(r, At(RowOf(p, 1), 0), 0);
       },
       "ProgramPatch(", 1},
      {"Delete Line over a rung",
       nullptr,
       [](OnlineProgram& p) {
         QRect r;
         return p.edit.DeleteKey(r, At(RowOf(p, 5), 0), 1);
       },
       "ProgramPatch(", 1},
      {"Delete Line over rung-comment and ladder lines",
       [](OnlineProgram& p) { p.grid()->AddRungComment(2, L("note"), 1); },
       [](OnlineProgram& p) {
         QRect r;
         return p.edit.DeleteKey(r, Band(RowOf(p, 2), 0, RowOf(p, 4), 0), 1);
       },
       nullptr, 1},
      {"erase a contact",
       ParallelBranch, [](OnlineProgram& p) { return p.edit.Erase(RowOf(p, 1), 0, 0); }, "ProgramPatch(", 1},
      {"erase a line comment",
       nullptr, [](OnlineProgram& p) { return p.edit.Erase(RowOf(p, 5), kW, 0); }, "DeleteLineComment(", 1},
      {"erase a rung comment",
       [](OnlineProgram& p) { p.grid()->AddRungComment(2, L("note"), 1); },
       [](OnlineProgram& p) { return p.edit.Erase(RowOf(p, 2), 0, 0); }, "DeleteRungComment(", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineProgram p;
    DrawCells(p);
    // Cases without extra drawing hold a null function, which must not be called.
    if (c.draw) c.draw(p);
    p.Build();
    p.GoOnline();
    ASSERT_EQ(p.box.IsOnlineEditMode(), 1);
    // The program has to pass the check before the edit. Otherwise a missing command afterwards
    // could be due to the drawing and not to the deletion.
    ASSERT_EQ(p.nm().DownloadProgramCheck(0), 1) << p.output.join(L("; ")).toStdString() << ::testing::PrintToString(ViewOf(p.nm()));
    EXPECT_EQ(c.edit(p), 1);
    if (c.sent != nullptr) {
      EXPECT_TRUE(p.Sent(c.sent)) << p.Calls().join(L("; ")).toStdString();
      EXPECT_FALSE(p.Downloaded());
    } else {
      EXPECT_TRUE(p.Downloaded()) << p.comm.jobs.join(L("; ")).toStdString() << p.output.join(L("; ")).toStdString();
      // Patch and download exclude each other: whichever path a case expects, the other must not
      // have been used as well.
      EXPECT_FALSE(p.Sent("ProgramPatch("));
    }
    EXPECT_EQ(p.box.m_nOnlineEditPatch, c.flag);
    ExpectConsistent(p);
  }
}

TEST(OnlineDelete, PatchRangeIsTheOldRangeOfTheRungs) {
  OnlineProgram p;
  DrawCells(p);
  p.Build();
  p.GoOnline();
  // Rung C (X0008, Y0005) starts after rungs A (6 steps) and B.
  const CVRKBlockNmemonicData* c = p.box.GetBlockNmemonicData(5);
  ASSERT_NE(c, nullptr);
  // Both values are read before the deletion, which removes the block c points to. The end is
  // exclusive: a rung of 4 steps starting at step 12 would be patched as 12, 16.
  const int from = c->GetBlockStartStepNo();
  const int to = from + c->GetBlockStepCount();
  QRect r;
  ASSERT_EQ(p.edit.DeleteKey(r, At(RowOf(p, 5), 0), 1), 1);
  const QStringList calls = p.Calls();
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_TRUE(calls.join(L(";")).contains(QString::asprintf("ProgramPatch(%d, %d,", from, to)))
      << calls.join(L("; ")).toStdString();
}

// GoOnline is not called, so the box never gets the connection. The three edits succeed locally
// and must leave no chain and no job behind.
TEST(OnlineDelete, OfflineSendsNothing) {
  OnlineProgram p;
  DrawCells(p);
  p.grid()->AddRungComment(2, L("note"), 1);
  p.Build();
  QRect r;
  EXPECT_EQ(p.edit.DeleteKey(r, At(RowOf(p, 2), 0), 0), 1);
  EXPECT_EQ(p.edit.DeleteKey(r, At(RowOf(p, 0), 1), 1), 1);
  EXPECT_EQ(p.edit.Erase(RowOf(p, 0), 0, 0), 1);
  EXPECT_TRUE(p.comm.records.empty());
  EXPECT_TRUE(p.comm.jobs.isEmpty());
}

// The coil of a rung in front of rows the list holds in error deleted while
// the controller runs: the rows, drawn again after the rung as the list
// draws them now, complete it (LOAD X0000, OR X0001, OUT Y0001), and the
// edit goes to the controller. Drawn as they were when the program was sent,
// the program check still found them in error and nothing went.
TEST(OnlineDelete, RowsInErrorTheDeleteCompletesAreDrawnAgainBeforeTheEditGoes) {
  // Built by hand from the parts of OnlineProgram, because the program here is typed as
  // instructions instead of drawn.
  kv::testing::ScopedClock clock(OnlineProgram::FreshTick());
  kv::testing::TypedProgram<> p;
  p.Type({"LOAD X0000", "OUT Y0000", "OR X0001", "OUT Y0001"});
  // The typed OR X0001 has no LOAD in front of it in its own rung, so the check must fail at
  // first. If it passed, the deletion would have nothing to complete.
  ASSERT_NE(p.nm().DownloadProgramCheck(0), 1);
  CVRKLadderLabelManager labels;
  p.box.SetLadderLabelManager(&labels);
  RecordingCommManager comm(0, nullptr, &p.cat.c.map, &p.cat.cmd);
  comm.MonitorStart(1);
  comm.SetPLCMode(31);
  comm.jobResult = 1;
  p.box.SetCommManager(&comm);
  ASSERT_EQ(p.box.IsOnlineEditMode(), 1);
  CVRKLadderCmtViewManager views(&p.box, nullptr);
  views.CreateWAInfoAllLines(kW, 1);
  QWidget window;
  Host host;
  host.window = &window;
  kv::LadderLineEdit edit;
  edit.Bind(&p.box, &views, &host, kW);
  // The coil sits in the last grid column, 40 - 1 = 39, which the cursor below addresses as view
  // column kW - 1 = 7 of row 0.
  const CDiagramEntity* coil = p.box.GetAtCmt(0, kv::LadderLineEdit::kColumns - 1);
  ASSERT_NE(coil, nullptr);
  ASSERT_EQ(coil->GetSymbolString(), L("Y0000"));

  QRect r;
  ASSERT_EQ(edit.DeleteKey(r, At(0, kW - 1), 0), 1);
  const CVRKBlockNmemonicData* rung = p.nm().GetBlockNmemonicDataFromIndex(0);
  ASSERT_NE(rung, nullptr);
  // LOAD, OR and OUT now make one rung; before the deletion the first rung ended at its own OUT
  // Y0000.
  EXPECT_EQ(rung->GetDataCount(), 3);
  EXPECT_NE(rung->IsRungOK(), 0);
  EXPECT_EQ(p.nm().DownloadProgramCheck(0), 1);
  // Either way of sending is accepted, patch or whole program; what counts is that the edit went
  // out at all.
  EXPECT_TRUE(!comm.records.empty() || comm.jobs.join(L(";")).contains(L("DoDownload(")))
      << comm.jobs.join(L("; ")).toStdString();
}

// In the rows tried the flag is cleared where two of the three arguments are set and becomes 1
// where at most one is. With flag 1 the bracket also keeps the program text and the first step for
// the later comparison.
TEST(OnlineBracket, OpeningClearsTheFlagOrKeepsTheText) {
  struct Case {
    int modify, a, b;
    int flag;
  } cases[] = {{0, 1, 1, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.modify << c.a << c.b);
    OnlineProgram p;
    DrawCells(p);
    p.Build();
    // Without a controller in online-edit mode the bracket does not open, whatever the arguments
    // are.
    EXPECT_EQ(p.edit.Run1(0, 1, c.modify, c.a, c.b), 0);  // offline: nothing
    p.GoOnline();
    EXPECT_EQ(p.edit.Run1(0, 1, c.modify, c.a, c.b), 1);
    EXPECT_EQ(p.box.m_nOnlineEditPatch, c.flag);
    if (c.flag == 1) {
      EXPECT_FALSE(p.edit.KeptText().isEmpty());
      EXPECT_EQ(p.box.m_nOnlineEditFirstStep, 0);
    }
  }
}

TEST(OnlineBracket, ClosingWithCompareSendsOnlyAChangedText) {
  OnlineProgram p;
  DrawCells(p);
  p.Build();
  p.GoOnline();
  ASSERT_EQ(p.edit.Run1(0, 1, 0, 0, 0), 1);
  // Nothing changed between opening and closing, so the comparison finds equal texts: the bracket
  // closes with 1 and sends nothing.
  EXPECT_EQ(p.edit.Run2(0, 1, 1), 1);
  EXPECT_FALSE(p.Downloaded());
  ASSERT_EQ(p.edit.Run1(0, 1, 0, 0, 0), 1);
  p.box.GetAtCmt(0, 1)->GetUsedDeviceEntity()->SetDeviceEntity(p.cat.c.map.GetDeviceEntity(L("X0009"), 1));
  p.box.BX_DeleteBlockFromLineNo(0);
  p.box.RefreshRealNmemonic(0, 0);
  EXPECT_EQ(p.edit.Run2(0, 1, 1), 1);
  EXPECT_TRUE(p.Downloaded());
  // Without compare the whole program goes in any case.
  p.comm.jobs.clear();
  ASSERT_EQ(p.edit.Run1(0, 1, 0, 0, 0), 1);
  EXPECT_EQ(p.edit.Run2(0, 1, 0), 1);
  EXPECT_TRUE(p.Downloaded());
  // While online, another close with no Run1 in between answers 1 as well.
  EXPECT_EQ(p.edit.Run2(0, 1, 0), 1);
}

// Closing the bracket answers 1 only when one was open (0 offline), and
// leaves the window's edit state alone: the insert mode and the button stay
// either way.
TEST(OnlineBracket, ClosingLeavesTheEditStateAlone) {
  OnlineProgram p;
  DrawCells(p);
  p.Build();
  const auto hold = [&p] {
    p.state.insertMode = 0;
    p.state.leftButton = 1;
  };
  hold();
  EXPECT_EQ(p.edit.Run2(0, 1, 0), 0);
  EXPECT_EQ(p.state.insertMode, 0);
  EXPECT_EQ(p.state.leftButton, 1);
  p.GoOnline();
  ASSERT_EQ(p.edit.Run1(0, 1, 0, 0, 0), 1);
  // The values are set again so that the second close is judged from the same starting state as
  // the first.
  hold();
  EXPECT_EQ(p.edit.Run2(0, 1, 1), 1);
  EXPECT_EQ(p.state.insertMode, 0);
  EXPECT_EQ(p.state.leftButton, 1);
}

// ---------------------------------------------------------------- user-function blocks

// Delete Line over rows at, inside and around a user-function block on lines
// 2..4 (opening 2, body 3, closing 4): whatever part of the block the rows
// touch, the question comes and Yes takes the whole block with the rows'
// other lines; No leaves everything, no line marked for deletion.
TEST(DeleteLine, UserFunctionBlockGoesWholeWhereverTheRowsTouchIt) {
  // from and to are the lines selected, first and last those deleted once the block is added. For
  // rows 1..3 the block 2..4 extends the range to 1..4; four lines go, so rung C moves from 5 to 1
  // and END from 7 to 3.
  struct Case {
    const char* name;
    int from, to;                             // the rows' lines
    int first, last;                          // the lines deleted
    std::vector<std::pair<int, int>> blocks;  // the blocks' lines afterwards
  } cases[] = {
      {"at the opening line", 2, 2, 2, 4, {{0, 0}, {2, 2}, {4, 4}}},
      {"on the body line only", 3, 3, 2, 4, {{0, 0}, {2, 2}, {4, 4}}},
      {"at the closing line", 4, 4, 2, 4, {{0, 0}, {2, 2}, {4, 4}}},
      {"from the line above into the body", 1, 3, 1, 4, {{0, 0}, {1, 1}, {3, 3}}},
      {"from the body past the block", 3, 5, 2, 5, {{0, 0}, {3, 3}}},
  };
  for (const bool yes : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (yes ? " yes" : " no"));
      Program p;
      DrawBase(p);
      p.grid()->GetCmtLine(2)->SetUserFuncKind(1);
      p.grid()->GetCmtLine(3)->SetUserFuncKind(2);
      p.grid()->GetCmtLine(4)->SetUserFuncKind(3);
      p.host.answer = yes;
      const std::vector<BlockView> before = ViewOf(p.nm());
      QRect range;
      EXPECT_EQ(p.edit.DeleteKey(range, Band(RowOf(p, c.from), 0, RowOf(p, c.to), 0), 1), yes ? 1 : 0);
      EXPECT_EQ(p.host.questions, std::vector<int>{7300});
      // The deletion works with a mark on each line. No mark may remain after either answer, or a
      // later deletion could take these lines along.
      for (int l = 0; l < 10; ++l) EXPECT_EQ(p.grid()->GetCmtLine(l)->GetDelFlag(), 0) << l;
      if (!yes) {
        EXPECT_EQ(ViewOf(p.nm()), before);
        EXPECT_EQ(p.grid()->GetEndLadderLineNo(), 7);
        EXPECT_EQ(UndoCount(p), 0);
        continue;
      }
      EXPECT_EQ(range.top(), c.first);
      EXPECT_EQ(range.bottom(), c.last);
      EXPECT_EQ(BlockLines(p), c.blocks);
      // For the range 2..4 this is 7 - (4 - 2 + 1) = 4.
      EXPECT_EQ(p.grid()->GetEndLadderLineNo(), 7 - (c.last - c.first + 1));
      // The user-function kinds must go with their lines and not stay at the positions that rung C
      // and END move into.
      for (int l = 0; l < 8; ++l) EXPECT_EQ(p.grid()->GetCmtLine(l)->GetUserFuncKind(), 0) << l;
      ASSERT_EQ(UndoCount(p), 1);
      EXPECT_EQ(LastUndo(p)->m_nType, CVRKUndoData::kDelete);
      ExpectConsistent(p);
    }
  }
}

// A user-function block refused for cutting a box of several lines leaves
// no line marked for deletion.
TEST(DeleteLine, UserFunctionRangeCuttingABoxIsRefusedWithoutMarks) {
  Program p;
  p.Draw(0, {"C:X0001 ~ B3x3R:t = =", "C:X0002^", "C:X0003^"});
  p.Draw(4, {"C:X0005 ~ O:Y0005"});
  p.Build();
  // The block closes on line 1, inside the box: the range starts there.
  p.grid()->GetCmtLine(1)->SetUserFuncKind(1);
  p.grid()->GetCmtLine(2)->SetUserFuncKind(3);
  const std::vector<BlockView> before = ViewOf(p.nm());
  QRect range;
  EXPECT_EQ(p.edit.DeleteKey(range, Band(RowOf(p, 2), 0, RowOf(p, 4), 0), 1), 0);
  EXPECT_EQ(p.host.questions, std::vector<int>{7300});
  EXPECT_EQ(p.host.messages, std::vector<int>{7303});
  for (int l = 0; l < 6; ++l) EXPECT_EQ(p.grid()->GetCmtLine(l)->GetDelFlag(), 0) << l;
  EXPECT_EQ(ViewOf(p.nm()), before);
  EXPECT_EQ(UndoCount(p), 0);
  EXPECT_EQ(p.box.GetUndoManager()->GetPending(), nullptr);
}

// ---------------------------------------------------------------- controller checksum

// Delete Line in online-edit mode against the in-process simulated
// controller: the patch of the old range leaves the controller's program
// with the checksum of the editor's own image, the line comment after it
// moved with its step.
TEST(OnlineDelete, DeleteLineLeavesTheControllerWithTheProgramChecksum) {
  kv::testing::ScopedClock clock(OnlineProgram::FreshTick());
  kv::testing::ScopedMainWindow main;
  kv::testing::ScopedMessageBoxes boxes;
  boxes->defaultAnswer = kv::Answer::Yes;
  kv::Profile::application().writeInt(QStringLiteral("EXAM_OPTION"), QStringLiteral("DUAL_COIL"), 0);
  Program p;
  CVRKLadderLabelManager labels;
  p.box.SetLadderLabelManager(&labels);
  p.box.SetMaxSteps(8000);
  QWidget window;
  p.host.window = &window;
  DrawCells(p);
  p.Build();

  kv::testing::ManualSimConnection connection(&p.cat.c.map, &p.cat.cmd);
  ASSERT_TRUE(connection.ConnectEditingWhileRunning());
  const auto& sim = connection.sim;
  const auto& frame = connection.frame;
  CVRKCommManager& real = connection.manager;
  p.box.SetCommManager(&real);
  ASSERT_EQ(p.box.IsOnlineEditMode(), 1);

  // The controller starts with the project's program and line comment.
  std::vector<kv::comm::SimController::Instruction> image;
  // The image is built from the list itself, one entry per instruction with its step number, step
  // count and download code, in list order.
  for (int b = 0; b < p.nm().GetBlockCount(); ++b) {
    const CVRKBlockNmemonicData* block = p.nm().GetBlockNmemonicDataFromIndex(b);
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* data = block->GetAtData(k);
      image.emplace_back(data->GetRealStepNo(), data->GetStepCount(), data->GetDownloadCode().toLatin1());
    }
  }
  sim->setProgram(image);
  const int lamp = p.box.GetStepNo(5, 39);
  ASSERT_GE(lamp, 0);
  sim->setLineComment(lamp, QByteArrayLiteral("lamp\r"));
  // Both checksums agree before the edit, so their agreement afterwards shows that the patch
  // changed the controller exactly as the list changed.
  ASSERT_EQ(sim->checksum(), p.nm().GetProgramCRC());
  const int oldSteps = p.nm().GetBlockNmemonicData(5)->GetBlockStartStepNo();

  // Delete Line on X0007, the parallel line of rung B: the rung loses steps.
  QRect range;
  ASSERT_EQ(p.edit.DeleteKey(range, At(RowOf(p, 4), 0), 1), 1);
  // Drives the connection by hand until the reply arrives. The limit of 100 rounds turns a missing
  // reply into a failed assertion instead of an endless loop.
  for (int i = 0; i < 100 && frame.messages.empty(); ++i) real.pump();
  ASSERT_EQ(frame.messages, std::vector<int>{kv::UM_COMM_REPLY});
  ASSERT_NE(frame.chains[0], nullptr);
  EXPECT_EQ(frame.chains[0]->IsSendedPackitOK(), 1);
  EXPECT_EQ(p.box.m_nOnlineEditPatch, 1);
  const int newSteps = p.nm().GetBlockNmemonicData(4)->GetBlockStartStepNo();
  ASSERT_LT(newSteps, oldSteps);
  EXPECT_EQ(sim->checksum(), p.nm().GetProgramCRC());
  const auto comments = sim->lineComments();
  // The comment moves down by as many steps as rung B lost: if rung C started at 12 and now starts
  // at 10, a comment at step 14 is expected at 12.
  EXPECT_EQ(comments.count(lamp - (oldSteps - newSteps)), 1u);
  ExpectConsistent(p);
}

}  // namespace
