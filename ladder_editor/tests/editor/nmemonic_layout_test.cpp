// The plain logic of the instruction-list editor window: the column layout,
// the row layout and hit test, the block extension and the key table.

#include <gtest/gtest.h>

#include <vector>

#include "ladder_editor/editor/NmemonicLayout.h"

namespace {

using kv::nm::NmCursor;
using kv::nm::NmKey;
using kv::nm::NmRowLayout;
using kv::nm::NmView;

// The count is 3 fixed columns plus 16 operands times the columns per operand: one in modes 0 and
// 1, two in modes 2 and 3, and one more with monitoring. Mode 3 with monitoring gives 3 + 16 * 3 =
// 51.
TEST(NmemonicColumns, LayoutPerViewModeAndMonitoring) {
  struct Case {
    int mode;
    int monitoring;
    int count;
    const char* op1;
    // With one column per operand, index 4 is the second operand; with two or three it still
    // belongs to the first and shows its variable, comment or present value.
    const char* fourth;  // column 4
    // The fixed columns take 20 + 60 + 80 = 160 pixels and each operand column 60, so 16 of them
    // give 160 + 960 = 1120.
    int total;
  };
  const std::vector<Case> cases = {
      {0, 0, 19, "OP1", "OP2", 1120},
      {1, 0, 19, "OP1(Variable)", "OP2(Variable)", 1120},
      {2, 0, 35, "OP1", "Variable", 160 + 32 * 60},
      {3, 0, 35, "OP1", "Comment", 160 + 32 * 60},
      {0, 1, 35, "OP1", "Present value", 160 + 32 * 60},
      {2, 1, 51, "OP1", "Variable", 160 + 48 * 60},
      {3, 1, 51, "OP1", "Comment", 160 + 48 * 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " monitoring " << c.monitoring);
    const auto columns = kv::nm::BuildColumns(c.mode, c.monitoring, 16);
    // Fatal on a mismatch, because the checks below index the vector without testing its size.
    ASSERT_EQ(static_cast<int>(columns.size()), c.count);
    EXPECT_EQ(columns[0].text, QString());
    EXPECT_EQ(columns[1].text, QStringLiteral("Step"));
    EXPECT_EQ(columns[2].text, QStringLiteral("Instruction"));
    EXPECT_EQ(columns[3].text, QString::fromLatin1(c.op1));
    EXPECT_EQ(columns[4].text, QString::fromLatin1(c.fourth));
    int total = 0;
    for (const auto& column : columns) total += column.width;
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(columns[0].width, 20);
    EXPECT_EQ(columns[1].width, 60);
    EXPECT_EQ(columns[2].width, 80);
  }
  // Mode 2 with monitoring: each operand is OP, Variable, Present value.
  const auto full = kv::nm::BuildColumns(2, 1, 16);
  // With three columns per operand, operand n starts at index 3 + 3 * (n - 1), so the sixteenth
  // starts at 48 and ends the list at 50.
  EXPECT_EQ(full[48].text, QStringLiteral("OP16"));
  EXPECT_EQ(full[49].text, QStringLiteral("Variable"));
  EXPECT_EQ(full[50].text, QStringLiteral("Present value"));
}

// Rows 0..9, row 2 a comment of 48 pixels; the window bottom at 120.
struct LaidOut {
  NmRowLayout layout;
  std::vector<NmRowLayout::Row> rows;
  int emptyTop = -1;
  bool complete = false;
  // The height callback is asked by list row number, not by position in the window, so a layout
  // starting at row 3 has no tall row.
  LaidOut(int first, int count, int bottom) {
    complete = layout.Layout(
        first, count, bottom, [](int r) { return r == 2 ? 48 : 16; }, &rows, &emptyTop);
  }
};

TEST(NmemonicRows, LayoutCountsWholeRowsAndEmptySpace) {
  LaidOut a(0, 10, 120);
  ASSERT_TRUE(a.complete);
  // 20-36, 36-52, 52-100 (comment), 100-116, 116-132 (cut).
  ASSERT_EQ(a.rows.size(), 5u);
  EXPECT_EQ(a.rows[3].top, 100);
  // Row 3 ends at 116, inside the bottom of 120. Row 4 would end at 132, so it counts as drawn but
  // not as whole.
  EXPECT_EQ(a.layout.LastWhole(), 3);
  EXPECT_EQ(a.layout.LastDrawn(), 4);
  EXPECT_EQ(a.layout.VisibleCount(), 4);
  // The blank end row makes 11 rows to reach; less the 4 visible ones, 7 scroll steps remain.
  EXPECT_EQ(a.layout.ScrollSize(10), 7);

  // A short list: rows 0, 1, the blank end row 2 (16 high), then empty
  // space counted in 16-pixel rows.
  NmRowLayout shortList;
  std::vector<NmRowLayout::Row> rows;
  int emptyTop = -1;
  ASSERT_TRUE(shortList.Layout(
      0, 2, 120, [](int) { return 16; }, &rows, &emptyTop));
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(emptyTop, 68);
  // The three rows end at 20 + 3 * 16 = 68. The 52 pixels left hold 3 whole rows of 16, the
  // remaining 4 pixels being dropped, so 6 rows count as visible and the last whole one is 5.
  EXPECT_EQ(shortList.VisibleCount(), 3 + (120 - 68) / 16);
  EXPECT_EQ(shortList.LastWhole(), 2 + (120 - 68) / 16);
  // Three rows with the blank one, less 6 visible, would be negative; the size stops at 0.
  EXPECT_EQ(shortList.ScrollSize(2), 0);
  EXPECT_EQ(shortList.Heights().size(), 6u);

  // A row the list has no block for stops the layout.
  NmRowLayout broken;
  rows.clear();
  EXPECT_FALSE(broken.Layout(
      0, 5, 120, [](int r) { return r == 1 ? -1 : 16; }, &rows, &emptyTop));
  // Row 0 was stored before row 1 failed, so a false result can leave a partly filled vector.
  EXPECT_EQ(rows.size(), 1u);
}

// Inside the rows the hit follows the laid out heights. Outside them it counts from the cursor in
// 16-pixel steps, a started step counting as one: y -25 is 45 pixels above the top at 20, which is
// 3 steps, so cursor 5 goes to row 2. Below, y 145 is 25 past the bottom, 2 steps, giving row 7.
TEST(NmemonicRows, HitTest) {
  LaidOut a(0, 10, 120);
  struct Case {
    const char* what;
    int y;
    int cursor;
    int row;
    // The sign of the move for a point outside the rows, and 0 for a hit inside them or when the
    // cursor is already at row 0.
    int dir;
  };
  const std::vector<Case> cases = {
      {"above, cursor 5", 10, 5, 4, -1},
      {"far above, cursor 5", -25, 5, 2, -1},
      {"above, never below 0", -200, 5, 0, -1},
      {"above at cursor 0", 5, 0, 0, 0},
      {"first row", 20, 5, 0, 0},
      {"inside the comment row", 99, 5, 2, 0},
      {"row after the comment", 100, 5, 3, 0},
      {"cut row", 118, 5, 4, 0},
      {"below by one step", 125, 5, 6, 1},
      {"below by two steps", 145, 5, 7, 1},
      {"below reaching the last instruction", 165, 7, 10, 1},
  };
  for (const Case& c : cases) {
    // A value outside -1..1, so a HitTest that leaves the direction unwritten fails the check.
    int dir = 99;
    EXPECT_EQ(a.layout.HitTest(c.y, 120, c.cursor, 10, &dir), c.row) << c.what;
    EXPECT_EQ(dir, c.dir) << c.what;
  }
}

TEST(NmemonicRows, RowRectOnlyForWholeVisibleRows) {
  LaidOut a(3, 10, 120);  // rows 3..8 at 16 each: 20..116 whole
  CellRect rect;
  EXPECT_FALSE(a.layout.RowRect(2, 80, 640, &rect));
  // Row 9 is drawn from 116 but would end at 132, so it gets no rectangle although part of it
  // shows.
  EXPECT_FALSE(a.layout.RowRect(9, 80, 640, &rect));
  ASSERT_TRUE(a.layout.RowRect(5, 80, 640, &rect));
  EXPECT_EQ(rect.top, 52);
  // The bottom is inclusive: row 5 starts at 20 + 2 * 16 = 52 and its last pixel is 52 + 16 - 1 =
  // 67.
  EXPECT_EQ(rect.bottom, 67);
  EXPECT_EQ(rect.left, 80);
  EXPECT_EQ(rect.right, 640);
}

// The end of the block at the old row moves and the other end stays as the anchor; the result is
// put in ascending order. For block 1..3 moved from 1 to 6, the anchor is 3 and the block becomes
// 3..6.
TEST(NmemonicCursor, BlockExtension) {
  struct Case {
    int b, e, oldRow, newRow, wantB, wantE;
  };
  const std::vector<Case> cases = {
      {3, 3, 3, 1, 1, 3}, {1, 3, 1, 6, 3, 6}, {3, 6, 6, 1, 1, 3}, {3, 3, 3, 5, 3, 5},
      {1, 3, 1, 2, 2, 3}, {3, 6, 6, 4, 3, 4}, {3, 6, 4, 9, 3, 6},  // the old row at neither end: unchanged
  };
  for (const Case& c : cases) {
    NmCursor cursor;
    cursor.SetBlock(c.b, c.e);
    cursor.Extend(c.oldRow, c.newRow);
    EXPECT_EQ(cursor.BlockBegin(), c.wantB) << c.b << "," << c.e << " " << c.oldRow << "->" << c.newRow;
    EXPECT_EQ(cursor.BlockEnd(), c.wantE) << c.b << "," << c.e << " " << c.oldRow << "->" << c.newRow;
  }
}

// Without Shift the block collapses onto the new cursor row. Scrolling down puts the cursor on the
// last of the 10 visible rows, so row 15 needs position 15 - 10 + 1 = 6. Page Down from row 14
// moves the position a full page to 15, while the cursor stops at the blank end row 20.
TEST(NmemonicCursor, KeyTable) {
  // 20 rows; rows 5..14 visible as whole rows, scroll position 5.
  const NmView view{5, 14, 10, 5};
  struct Case {
    const char* what;
    NmKey key;
    bool shift;
    // The cursor may lie inside the block, as row 8 in 6..9. Shift+Home then selects from 0 to the
    // old block begin, and Shift+End from the old block end to 19, the last instruction rather
    // than the blank row.
    int cursor, b, e;
    int wantCursor, wantB, wantE, wantPosition;
  };
  const std::vector<Case> cases = {
      {"Up", NmKey::Up, false, 8, 6, 9, 7, 7, 7, 5},
      {"Up at the top scrolls", NmKey::Up, false, 5, 5, 5, 4, 4, 4, 4},
      {"Up at row 0, above the window", NmKey::Up, false, 0, 0, 0, 0, 0, 0, 4},
      {"Shift+Up extends", NmKey::Up, true, 8, 8, 8, 7, 7, 8, 5},
      {"Shift+Up shrinks", NmKey::Up, true, 9, 6, 9, 8, 6, 8, 5},
      {"Shift+Up at row 0", NmKey::Up, true, 0, 0, 3, 0, 0, 3, 5},
      {"Down", NmKey::Down, false, 8, 6, 9, 9, 9, 9, 5},
      {"Down past the last whole row", NmKey::Down, false, 14, 14, 14, 15, 15, 15, 6},
      {"Down to the blank end row", NmKey::Down, false, 19, 19, 19, 20, 20, 20, 11},
      {"Down at the blank end row", NmKey::Down, false, 20, 20, 20, 20, 20, 20, 11},
      {"Shift+Down extends", NmKey::Down, true, 8, 8, 8, 9, 8, 9, 5},
      {"Shift+Down shrinks", NmKey::Down, true, 6, 6, 9, 7, 7, 9, 5},
      {"Shift+Down at the end row", NmKey::Down, true, 20, 18, 20, 20, 18, 20, 5},
      {"Page Up to the first visible", NmKey::PageUp, false, 9, 9, 9, 5, 5, 5, 5},
      {"Page Up from the first visible", NmKey::PageUp, false, 5, 5, 5, 0, 0, 0, 0},
      {"Shift+Page Up", NmKey::PageUp, true, 9, 9, 9, 5, 5, 9, 5},
      {"Shift+Page Up past the block", NmKey::PageUp, true, 9, 7, 9, 5, 5, 7, 5},
      {"Page Down to the last whole", NmKey::PageDown, false, 8, 8, 8, 14, 14, 14, 5},
      {"Page Down from the last whole", NmKey::PageDown, false, 14, 14, 14, 20, 20, 20, 15},
      {"Shift+Page Down", NmKey::PageDown, true, 8, 8, 8, 14, 8, 14, 5},
      {"Shift+Page Down past the block", NmKey::PageDown, true, 8, 8, 10, 14, 10, 14, 5},
      {"Home", NmKey::Home, false, 8, 6, 9, 0, 0, 0, 0},
      {"Shift+Home", NmKey::Home, true, 8, 6, 9, 0, 0, 6, 0},
      {"End", NmKey::End, false, 8, 8, 8, 19, 19, 19, 10},
      {"Shift+End", NmKey::End, true, 8, 6, 9, 19, 9, 19, 10},
  };
  for (const Case& c : cases) {
    NmCursor cursor;
    cursor.SetCurSel(c.cursor);
    cursor.SetBlock(c.b, c.e);
    int announced = 0;
    // The returned scroll position can change while the cursor stays: Up at row 0 with the window
    // at 5 still gives 4.
    const int position = cursor.Key(c.key, c.shift, 20, view, [&announced]() { ++announced; });
    EXPECT_EQ(cursor.Cursor(), c.wantCursor) << c.what;
    EXPECT_EQ(cursor.BlockBegin(), c.wantB) << c.what;
    EXPECT_EQ(cursor.BlockEnd(), c.wantE) << c.what;
    EXPECT_EQ(position, c.wantPosition) << c.what;
    // The callback runs once when the cursor row changes and not at all when the key leaves it in
    // place, as Down on the blank end row does.
    EXPECT_EQ(announced, c.wantCursor != c.cursor ? 1 : 0) << c.what;
  }
}

}  // namespace
