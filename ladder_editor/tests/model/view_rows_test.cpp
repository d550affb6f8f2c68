// A ladder line laid out in view rows, and the row operations.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/testing/grid_cells.h"

namespace {

using grid_test::BoxPiece;
using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;

// A 40-slot line: contacts in 0..lastContact, links up to the output box of
// outCols columns at the end (no output when outCols is 0); no cell at all
// for (-1, 0).
std::unique_ptr<CVRKLadderCmtLine> Line(int lastContact, int outCols) {
  // Line(5, 1) gives contacts in 0..5, links in 6..38 and a coil in 39. Line(39, 0) fills all 40
  // slots with contacts, so the link loop does not run.
  auto line = std::make_unique<CVRKLadderCmtLine>();
  line->SetSize(40);
  for (int c = 0; c <= lastContact; ++c) line->SetAt(c, Contact());
  if (lastContact < 0 && outCols == 0) return line;  // an empty line
  for (int c = lastContact + 1; c < 40 - outCols; ++c) line->SetAt(c, Link(1, 0));
  if (outCols == 1) line->SetAt(39, Coil());
  if (outCols > 1) {
    // The box ends exactly at slot 39: with four columns its pieces k = 0..3 land in 36..39.
    for (int k = 0; k < outCols; ++k) line->SetAt(40 - outCols + k, BoxPiece(outCols, 1, k, 0, 2));
  }
  return line;
}

// Frees the row objects that GetWAInfo appends. CObArray holds plain pointers and would only drop
// them.
struct Rows {
  ~Rows() {
    for (CObject* r : rows) delete r;
  }
  const CVRKCurrentWorkArea& operator[](int i) const { return *static_cast<CVRKCurrentWorkArea*>(rows.GetAt(i)); }
  CObArray rows;
};

// The fields follow the order of the brace lists in Layouts. A row that goes on has next 0,
// outStart -1 and outCols -1; the last row has next -1, and outCols 0 when the line has no output.
struct Expected {
  int first, last, index, prev, next, outStart, outCols, marker, lastView;
};

void ExpectRow(const CVRKCurrentWorkArea& r, const Expected& e) {
  EXPECT_EQ(r.m_nFirstCol, e.first);
  EXPECT_EQ(r.m_nLastCol, e.last);
  EXPECT_EQ(r.m_nRowIndex, e.index);
  EXPECT_EQ(r.m_nPrevRow, e.prev);
  EXPECT_EQ(r.m_nNextRow, e.next);
  EXPECT_EQ(r.m_nOutStartCol, e.outStart);
  EXPECT_EQ(r.m_nOutColCount, e.outCols);
  EXPECT_EQ(r.m_nLeadingMarker, e.marker);
  EXPECT_EQ(r.m_nLastViewCol, e.lastView);
}

TEST(ViewRows, Layouts) {
  struct Case {
    const char* name;
    int lastContact, outCols;
    std::vector<Expected> rows;
  };
  // With 32 view columns, a wrapped first row shows line columns 0..30 and keeps view column 31
  // for its trailing marker. In the box case 29 contacts and 4 box columns need 33 cells, so the
  // box goes to a second row. That row holds no other column, which shows as first 30 beyond last
  // 29.
  const Case cases[] = {
      {"fits", 5, 1, {{0, 31, 0, -1, -1, 39, 1, 0, -1}}},
      {"coil wraps", 35, 1, {{0, 30, 0, -1, 0, -1, -1, 0, 30}, {31, 35, 1, 0, -1, 39, 1, 1, 31}}},
      {"box needs a row of its own", 28, 4, {{0, 29, 0, -1, 0, -1, -1, 0, 30}, {30, 29, 1, 0, -1, 36, 4, 1, 31}}},
      {"no output", 39, 0, {{0, 30, 0, -1, 0, -1, -1, 0, 30}, {31, 39, 1, 0, -1, -1, 0, 1, 31}}},
      {"empty", -1, 0, {{0, 31, 0, -1, -1, -1, 0, 0, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto line = Line(c.lastContact, c.outCols);
    Rows rows;
    int notEmpty = 0;
    // 7 is the line number each row must carry, 32 the view width, and -1 asks for no particular
    // column to stay in view.
    EXPECT_EQ(line->GetWAInfo(notEmpty, line.get(), rows.rows, 7, 32, -1), static_cast<int>(c.rows.size()));
    EXPECT_EQ(notEmpty, c.lastContact >= 0 ? 1 : 0);
    // ASSERT, not EXPECT: the loop below indexes the array by the expected count.
    ASSERT_EQ(rows.rows.GetSize(), static_cast<int>(c.rows.size()));
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectRow(rows[static_cast<int>(i)], c.rows[i]);
      EXPECT_EQ(rows[static_cast<int>(i)].m_nLineNo, 7);
      EXPECT_EQ(rows[static_cast<int>(i)].m_nRungFirstLine, 7);
      EXPECT_EQ(rows[static_cast<int>(i)].m_nRungRowCount, 0);
    }
  }
}

TEST(ViewRows, EmptyLineLeavesNotEmptyAsItWas) {
  const auto line = Line(-1, 0);
  Rows rows;
  // 5 is neither 0 nor 1, so a write of either value by GetWAInfo would show.
  int notEmpty = 5;
  line->GetWAInfo(notEmpty, line.get(), rows.rows, 0, 32, -1);
  EXPECT_EQ(notEmpty, 5);
}

TEST(ViewRows, BoxAtTheRowEndMovesWholeToTheNextRow) {
  // Contacts 0..28, a three-column box in 29..31 (left-anchored), contacts
  // on to 35, a coil at 39.
  auto line = Line(35, 1);
  for (int k = 0; k < 3; ++k) {
    // The contact in the slot is deleted by hand before the box piece takes its place.
    delete line->GetCell(29 + k);
    line->SetAt(29 + k, BoxPiece(3, 1, k, 0, 1));
  }
  Rows rows;
  int notEmpty = 0;
  EXPECT_EQ(line->GetWAInfo(notEmpty, line.get(), rows.rows, 0, 32, -1), 2);
  // Column 29 would still fit, but the box reaches 31, where the trailing marker stands. The row
  // therefore ends at 28, and the cut count is the full three columns of the box.
  EXPECT_EQ(rows[0].m_nLastCol, 28);
  EXPECT_EQ(rows[0].m_nCutComplete, 0);
  EXPECT_EQ(rows[0].m_nCutColCount, 3);
  EXPECT_EQ(rows[1].m_nFirstCol, 29);
}

TEST(ViewRows, BoxWiderThanARowStillEndsTheLayout) {
  // A twelve-column box in 2..13 on a line shown eight cells wide.
  auto line = Line(20, 1);
  for (int k = 0; k < 12; ++k) {
    delete line->GetCell(2 + k);
    line->SetAt(2 + k, BoxPiece(12, 1, k, 0, 1));
  }
  Rows rows;
  int notEmpty = 0;
  const int n = line->GetWAInfo(notEmpty, line.get(), rows.rows, 0, 8, -1);
  ASSERT_GT(n, 1);
  EXPECT_EQ(rows[n - 1].m_nOutStartCol, 39);
  // Each row must start further right than the one before. A layout that kept retrying the box,
  // which fits no row of eight cells, would repeat a first column.
  for (int r = 1; r < n; ++r) EXPECT_GT(rows[r].m_nFirstCol, rows[r - 1].m_nFirstCol) << r;
}

// The same line takes one row in the "fits" case. Asking for column 35, beyond the 32 cells of one
// row, forces a second.
TEST(ViewRows, MinLastKeepsAColumnInView) {
  const auto line = Line(5, 1);
  Rows rows;
  int notEmpty = 0;
  EXPECT_EQ(line->GetWAInfo(notEmpty, line.get(), rows.rows, 0, 32, 35), 2);
}

TEST(ViewRows, ColumnConversions) {
  const auto line = Line(35, 1);
  Rows rows;
  int notEmpty = 0;
  line->GetWAInfo(notEmpty, line.get(), rows.rows, 3, 32, -1);
  const CVRKCurrentWorkArea& first = rows[0];
  const CVRKCurrentWorkArea& second = rows[1];
  struct Case {
    const CVRKCurrentWorkArea* row;
    int waCol, line, col;
  };
  // The second row starts at column 31 behind a marker in view column 0, so view column 2 stands
  // for 31 + 2 - 1 = 32. The coil is tied to the last view column instead: 31 gives 39, not 61.
  const Case cases[] = {
      {&second, 0, -9, -2},  // leading marker: the line is not touched
      {&first, 31, -9, -3},  // trailing marker
      {&first, 5, 3, 5},     //
      {&second, 2, 3, 32},   //
      {&second, 31, 3, 39},  // the coil
      {&first, 30, 3, 30},   //
  };
  for (const Case& c : cases) {
    // Start values that no case expects for the column, and that the marker cases expect to find
    // again in the line number.
    int l = -9;
    int col = -99;
    c.row->GetWAColToCmtCol(l, col, 0, c.waCol, 40, 32);
    EXPECT_EQ(l, c.line) << c.waCol;
    EXPECT_EQ(col, c.col) << c.waCol;
  }
  // The way back for the same row: 33 - 31 + 1 = 3.
  EXPECT_EQ(second.GetCmtColToWACol(33, 32), 3);
  EXPECT_EQ(second.GetCmtColToWACol(10, 32), 31);  // left of the row: the output's view column
  EXPECT_EQ(first.GetCmtColToWACol(35, 32), 33);   // a row without output: width + 1
}

TEST(ViewRows, ColumnsOfTheLastRowOfALineWithoutOutput) {
  const auto line = Line(39, 0);
  Rows rows;
  int notEmpty = 0;
  ASSERT_EQ(line->GetWAInfo(notEmpty, line.get(), rows.rows, 2, 32, -1), 2);
  struct Case {
    int waCol, col;
  };
  // The row shows columns 31..39 from view column 1 on, so view column 5 gives 35. View column 9
  // answers 40, the size of the line, and view column 31 answers -4, as there is no output to hit.
  for (const Case c : {Case{5, 35}, Case{9, 40}, Case{31, -4}, Case{0, -2}}) {
    int l = -9;
    int col = -99;
    rows[1].GetWAColToCmtCol(l, col, 0, c.waCol, 40, 32);
    EXPECT_EQ(col, c.col) << c.waCol;
  }
}

TEST(ViewRows, FillCells) {
  CVRKCurrentWorkArea row;
  row.m_nFirstCol = 31;
  // The first argument is the first column of the row the cell is meant for, the second its view
  // column. Only the cell added with 31 matches this row, so column 6, just before it, counts as
  // reserved and column 8, before the other, does not.
  row.AddHLineEntity(31, 7);
  row.AddHLineEntity(12, 9);
  CDiagramEntity* at7 = row.GetEntityByWACol(7);
  ASSERT_NE(at7, nullptr);
  EXPECT_EQ(at7->GetHLadderFlag(), 1);
  EXPECT_EQ(at7->GetVLadderFlag(), 0);
  EXPECT_EQ(row.GetEntityByWACol(6), nullptr);
  EXPECT_EQ(row.IsWAColReserved(6, 0), 1);
  EXPECT_EQ(row.IsWAColReserved(8, 0), 0);  // added for another first column
  // Flag 1 also deletes the cell, so at7 must not be used after this call.
  row.DeleteEntity(at7, 1);
  EXPECT_EQ(row.GetEntityByWACol(7), nullptr);
  EXPECT_EQ(row.m_fillColumns.size(), 1u);
  // Flag 0 only takes the cell out of the row, so the test has to own it. The last call passes 1
  // for a cell the row no longer holds; deleting it there would free it twice.
  std::unique_ptr<CDiagramEntity> kept(row.GetEntityByWACol(9));
  row.DeleteEntity(kept.get(), 0);
  EXPECT_EQ(row.m_fillCells.GetSize(), 0);
  row.DeleteEntity(kept.get(), 1);  // no longer a fill cell: nothing
}

}  // namespace
