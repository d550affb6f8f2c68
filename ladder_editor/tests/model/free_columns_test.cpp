// Free columns of a ladder line, the columns an insertion gives up, and the
// repair of the wire after cells leave or arrive.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/testing/grid_cells.h"

namespace {

using grid_test::BoxPiece;
using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;
using grid_test::Put;

constexpr int kCols = 40;

std::unique_ptr<CVRKLadderCmtManager> SmallGrid() {
  auto grid = std::make_unique<CVRKLadderCmtManager>();
  grid->AddLineObArray(9);
  return grid;
}

// Contact in column 0, horizontal links in 1..38, coil in 39.
void PutLineA(CVRKLadderCmtManager& grid, int line) {
  Put(grid, line, 0, Contact());
  for (int c = 1; c < kCols - 1; ++c) Put(grid, line, c, Link(1, 0));
  Put(grid, line, kCols - 1, Coil());
}

// Checks the rule that edits must keep: an ordinary line, kind 0, holds exactly 40 slots, an empty
// column being a null cell and not a missing slot. Null lines and other kinds are passed over.
void ExpectFortySlots(const CVRKLadderCmtManager& grid) {
  for (int l = 0; l < grid.GetSize(); ++l) {
    const CVRKLadderCmtLine* line = grid.GetCmtLine(l);
    if (line != nullptr && line->GetLineKind() == 0) {
      EXPECT_EQ(line->GetSize(), kCols) << "line " << l;
    }
  }
}

std::vector<int> Columns(const CObArray& cols) {
  std::vector<int> out;
  for (CObject* o : cols) out.push_back(static_cast<const CVRKColumnNo*>(o)->m_nCol);
  return out;
}

// Frees the column records, which belong to the caller, but only empties the cell list: its
// pointers refer to cells still in the grid or already deleted by the test.
void FreeColumns(CObArray& cols, CObArray& cells) {
  for (CObject* o : cols) delete o;
  cols.RemoveAll();
  cells.RemoveAll();
}

// A selected cell outside the grid, as the clipboard gives it.
CDiagramEntity* Selected(std::vector<std::unique_ptr<CDiagramEntity>>& keep, CDiagramEntity* cell, int line,
                         int col, int orgLine) {
  // keep owns the cell, so the pointers held by a selection are valid only while keep lives.
  keep.emplace_back(cell);
  cell->SetLineNo(line);
  cell->SetColNo(col);
  cell->SetOrgLineNo(orgLine);
  cell->SetOrgColNo(col);
  cell->SetWALineNo(line);
  cell->SetWAOrgLineNo(line);
  cell->SetWAColNo(col);
  cell->SetWAOrgColNo(col);
  return cell;
}

TEST(FreeColumns, UnbrokenWireCountsAndGivesUpItsRightmostLinks) {
  auto grid = SmallGrid();
  PutLineA(*grid, 0);
  CVRKLadderCmtViewManager views;
  CVRKLadderCmtLine* a = grid->GetCmtLine(0);

  // 1 stands for a wire without a gap. The same value goes to CheckDelColInfo as its second
  // argument; the broken wire in the next test passes 0.
  EXPECT_EQ(grid->Check1LineStream(a, 1), 1);
  int pos = 0;
  EXPECT_EQ(a->GetInsertCellCount(views, 1, pos, 3, 0, 0), 38);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(a->GetInsertCellCount(views, 0, 0, 0), 39);  // the coil counts
  EXPECT_EQ(a->GetInsertCellCount(views, 1, 0, 0), 38);

  CVRKSelectObjArray image;
  CObArray cols;
  CObArray cells;
  // Collection runs from right to left and stops at the three columns asked for. Nothing is
  // removed yet: the cells returned are still in the line.
  ASSERT_EQ(grid->CheckDelColInfo(-1, 1, a, image, 0, 1, 3, cols, cells, 0), 1);
  EXPECT_EQ(Columns(cols), (std::vector<int>{38, 37, 36}));
  ASSERT_EQ(cells.GetSize(), 3);
  EXPECT_EQ(cells.GetAt(0), a->GetCell(38));
  FreeColumns(cols, cells);
  ExpectFortySlots(*grid);
}

TEST(FreeColumns, BrokenWireRestartsTheCollectionAtTheBreak) {
  struct Case {
    int need;
    int ok;
    std::vector<int> first;  // the first columns collected
    int size;
  };
  // With the link at 20 broken, columns 21 to 38 offer 18. Three fit there; 19 do not, so the
  // collection starts again at 19 and runs down to 1, exactly 19 columns. Twenty fit on neither
  // side, and the list comes back empty.
  const Case cases[] = {
      {3, 1, {38, 37, 36}, 3},
      {19, 1, {19, 18, 17}, 19},
      {20, 0, {}, 0},
  };
  for (const Case& k : cases) {
    auto grid = SmallGrid();
    PutLineA(*grid, 0);
    grid->GetEntity(0, 20)->SetHLadderFlag(0);
    CVRKLadderCmtLine* a = grid->GetCmtLine(0);
    EXPECT_EQ(grid->Check1LineStream(a, 1), 0);
    CVRKSelectObjArray image;
    CObArray cols;
    CObArray cells;
    EXPECT_EQ(grid->CheckDelColInfo(-1, 0, a, image, 0, 1, k.need, cols, cells, 0), k.ok) << k.need;
    const std::vector<int> got = Columns(cols);
    ASSERT_EQ(static_cast<int>(got.size()), k.size) << k.need;
    for (std::size_t i = 0; i < k.first.size(); ++i) EXPECT_EQ(got[i], k.first[i]) << k.need;
    if (k.need == 19) {
      EXPECT_EQ(got.back(), 1);
    }
    FreeColumns(cols, cells);
    ExpectFortySlots(*grid);
  }
}

TEST(FreeColumns, ScanBoundStaysInsideTheLine) {
  // Cells moved within their own line lower the scan bound by the image
  // size; a bound below column 0 must not let a missing column count.
  auto grid = SmallGrid();
  Put(*grid, 0, 0, Link(1, 0));
  Put(*grid, 0, 1, Link(1, 0));
  Put(*grid, 0, kCols - 1, Coil());
  std::vector<std::unique_ptr<CDiagramEntity>> keep;
  CVRKSelectObjArray image;
  for (int i = 0; i < 5; ++i) image.Add(new CVRKSelectObj(1, Selected(keep, Contact(), 0, i, 0)));
  CObArray cols;
  CObArray cells;
  EXPECT_EQ(grid->CheckDelColInfo(-1, 0, grid->GetCmtLine(0), image, 0, 1, 40, cols, cells, 1), 0);
  EXPECT_EQ(cols.GetSize(), 0);
  FreeColumns(cols, cells);
  ExpectFortySlots(*grid);
}

TEST(FreeColumns, OutputPlacementChecks) {
  auto grid = SmallGrid();
  PutLineA(*grid, 0);
  const CVRKLadderCmtLine* a = grid->GetCmtLine(0);
  std::vector<std::unique_ptr<CDiagramEntity>> keep;
  {
    CVRKSelectObjArray image;
    image.Add(new CVRKSelectObj(1, Selected(keep, Contact(), 1, 0, 1)));
    EXPECT_EQ(grid->CheckOutLadderOK(image, 1, 0, 39, a, 0), 0);
    EXPECT_EQ(grid->CheckOutLadderOK(image, 1, 0, 38, a, 0), 1);
  }
  struct Case {
    int firstCol;
    int exact;
    int ok;
  };
  // A box of width 4 starting at 35 ends at 38, one short of the last column, and the exact form
  // refuses it; starting at 36 it ends at 39 and passes. Without exact, 35 is accepted too.
  for (const Case& k : {Case{35, 1, 0}, Case{36, 1, 1}, Case{35, 0, 1}}) {
    CVRKSelectObjArray image;
    image.Add(new CVRKSelectObj(1, Selected(keep, BoxPiece(4, 1, 0, 0, 2), 1, k.firstCol, 1)));
    EXPECT_EQ(grid->CheckOutLadderOK(image, 1, 0, 10, a, k.exact), k.ok) << k.firstCol << " " << k.exact;
  }
  ExpectFortySlots(*grid);
}

TEST(FreeColumns, LastColumnQueries) {
  auto grid = SmallGrid();
  Put(*grid, 0, 0, Contact());
  for (int k = 0; k < 4; ++k) Put(*grid, 0, 36 + k, BoxPiece(4, 1, k, 0, 2));  // output box
  Put(*grid, 1, 0, Contact());                                                 // last slot empty
  Put(*grid, 2, kCols - 1, Contact());                                         // ordinary last cell
  PutLineA(*grid, 3);
  Put(*grid, 4, 10, Link(0, 1));
  Put(*grid, 4, 20, Link(1, 0));

  // The answer is the last column in front of the output: a box over 36 to 39 gives 35, a coil or
  // an empty last slot gives 38. An ordinary cell in column 39 leaves no such column, hence -1.
  EXPECT_EQ(grid->GetNotRightLadderEndIndex(grid->GetCmtLine(0)), 35);
  EXPECT_EQ(grid->GetNotRightLadderEndIndex(grid->GetCmtLine(1)), 38);
  EXPECT_EQ(grid->GetNotRightLadderEndIndex(grid->GetCmtLine(2)), -1);
  EXPECT_EQ(grid->GetNotRightLadderEndIndex(grid->GetCmtLine(3)), 38);  // coil of one column
  EXPECT_EQ(grid->GetNotRightLadderEndIndex(nullptr), -1);

  // A column, not a count.
  EXPECT_EQ(grid->GetMaxInsertEnableColCnt(grid->GetCmtLine(3), 0), 0);
  EXPECT_EQ(grid->GetMaxInsertEnableColCnt(grid->GetCmtLine(3), 1), -1);
  // The plain link at 20 is passed over, and the link with the vertical flag at 10 gives the
  // answer.
  EXPECT_EQ(grid->GetMaxInsertEnableColCnt(grid->GetCmtLine(4), 0), 10);
  EXPECT_EQ(grid->GetMaxInsertEnableColCnt(nullptr, 0), -1);

  // Three columns ending at 38 start at 36. From 36 on there are only 36, 37 and 38, too few for
  // five, hence -1.
  EXPECT_EQ(grid->DelColStartPosition(grid->GetCmtLine(3), 1, 3), 36);
  EXPECT_EQ(grid->DelColStartPosition(grid->GetCmtLine(3), 36, 5), -1);
  ExpectFortySlots(*grid);
}

TEST(FreeColumns, StreamsAndReservedRows) {
  auto grid = SmallGrid();
  Put(*grid, 0, 0, Contact());
  Put(*grid, 0, 2, Contact());
  Put(*grid, 0, 4, Link(1, 0));
  for (int c = 0; c < kCols; ++c) Put(*grid, 1, c, Contact());
  const CVRKLadderCmtLine* l0 = grid->GetCmtLine(0);
  CVRKLadderCmtViewManager views0;

  int runStart = 0;
  // Column 1 is free but stands alone before the contact at 2, so the run is 3, 4 and 5. With the
  // last argument 1 the contact no longer breaks it, and the run starts at 1.
  EXPECT_EQ(l0->GetInsertOKCellCountStream(1, runStart, 3, 0, 0), 3);
  EXPECT_EQ(runStart, 3);
  EXPECT_EQ(l0->GetInsertOKCellCountStream(1, runStart, 3, 0, 1), 3);
  EXPECT_EQ(runStart, 1);
  // A line full of contacts and a negative start both give 0 and set runStart to -1, so the start
  // of an earlier run does not linger.
  EXPECT_EQ(grid->GetCmtLine(1)->GetInsertOKCellCountStream(0, runStart, 3, 0, 0), 0);
  EXPECT_EQ(runStart, -1);
  EXPECT_EQ(l0->GetInsertOKCellCountStream(-1, runStart, 3, 0, 0), 0);
  EXPECT_EQ(runStart, -1);
  // All 40 slots are empty, yet line kind 1 makes both counts 0.
  CVRKLadderCmtLine comment;
  comment.SetLineKind(1);
  comment.SetSize(kCols);
  int pos = 0;
  EXPECT_EQ(comment.GetInsertCellCount(views0, 0, pos, 3, 0, 0), 0);
  EXPECT_EQ(comment.GetInsertOKCellCountStream(0, runStart, 3, 0, 0), 0);

  // Two rows of one insertion: the second scans below what the first took.
  Put(*grid, 2, 0, Contact());
  Put(*grid, 2, 30, Contact());
  for (int c = 31; c < kCols - 1; ++c) Put(*grid, 2, c, Link(1, 0));
  Put(*grid, 2, kCols - 1, Coil());
  CVRKLadderCmtLine* l2 = grid->GetCmtLine(2);
  CVRKLadderCmtViewManager views;
  CVRKCurrentWorkArea row;
  // The free run is 31 to 38, hence 8. The line remembers the columns given out in its temporary
  // size, so the identical second call answers 1 and raises that size to 9.
  EXPECT_EQ(l2->GetInsertOKWACellCount(views, &row, 1, pos, 3, 1, 0), 8);
  EXPECT_EQ(pos, 31);
  EXPECT_EQ(l2->GetTmpInsertColSize(), 8);
  EXPECT_EQ(l2->GetInsertOKWACellCount(views, &row, 1, pos, 3, 1, 0), 1);
  EXPECT_EQ(l2->GetTmpInsertColSize(), 9);

  // A link that rises blocks the plain-link count.
  Put(*grid, 3, 38, Link(1, 0));
  Put(*grid, 3, 37, Link(1, 1));
  Put(*grid, 3, 36, Link(1, 0));
  // The first count accepts the three links in 36 to 38; the second stops at the rising link in 37
  // and is left with 38 alone.
  EXPECT_EQ(grid->GetCmtLine(3)->GetInsertCellCount(views, 36, pos, 9, 1, 0), 3);
  EXPECT_EQ(grid->GetCmtLine(3)->GetInsertOKCellCount(views, 36, pos, 9, 1, 0), 1);
  EXPECT_EQ(pos, 38);
  ExpectFortySlots(*grid);
}

TEST(WireRepair, OriginOutLadderHandsTheWireToTheCaller) {
  auto grid = SmallGrid();
  PutLineA(*grid, 0);
  CDiagramEntity* contact = grid->GetEntity(0, 0);
  CDiagramEntity* coil = grid->GetEntity(0, 39);
  CObArray removed;
  // Takes the links out without deleting them: their slots become null and the caller must delete
  // the cells, as the loop below does.
  grid->ReSetOriginOutLadder(removed, 0);
  EXPECT_EQ(removed.GetSize(), 38);
  EXPECT_EQ(grid->GetEntity(0, 0), contact);
  EXPECT_EQ(grid->GetEntity(0, 39), coil);
  for (int c = 1; c < 39; ++c) EXPECT_EQ(grid->GetEntity(0, c), nullptr);
  for (CObject* o : removed) delete o;
  grid->ReSetOriginOutLadder(removed, 99);  // missing line: nothing
  ExpectFortySlots(*grid);
}

TEST(WireRepair, NewLinksRunFromTheOutputToTheNextContactOrRisingLink) {
  struct Case {
    int riseAt;     // column of a vertical link on the line below, -1 none
    int firstLink;  // leftmost column refilled
  };
  for (const Case& k : {Case{-1, 11}, Case{20, 21}}) {
    auto grid = SmallGrid();
    Put(*grid, 0, 0, Contact());
    Put(*grid, 0, 10, Contact());  // the contact in front of the deleted one
    Put(*grid, 0, 39, Coil());
    if (k.riseAt >= 0) Put(*grid, 1, k.riseAt, Link(0, 1));
    grid->ReSetNewLineOutLadderReal(0);
    for (int c = 1; c < 39; ++c) {
      const CDiagramEntity* cell = grid->GetEntity(0, c);
      if (c >= k.firstLink) {
        ASSERT_NE(cell, nullptr) << c;
        EXPECT_EQ(cell->GetHLadderFlag(), 1);
        EXPECT_EQ(cell->GetVLadderFlag(), 0);
        EXPECT_EQ(cell->GetLineNo(), 0);
      } else if (c != 10) {
        EXPECT_EQ(cell, nullptr) << c;
      }
    }
    ExpectFortySlots(*grid);
  }
}

TEST(WireRepair, OriginOutLadderExTakesRecordsOutAndDeletesTheLinks) {
  auto grid = SmallGrid();
  Put(*grid, 0, 0, Contact());
  for (int c = 36; c < 39; ++c) Put(*grid, 0, c, Link(1, 0));
  Put(*grid, 0, 39, Coil());
  CVRKSelectObjArray selection;
  for (int c = 36; c < 40; ++c) selection.Add(new CVRKSelectObj(1, grid->GetEntity(0, c)));
  CObArray scratch;
  grid->ReSetOriginOutLadderEx(selection, scratch, 0);
  ASSERT_EQ(selection.GetSize(), 1);
  EXPECT_EQ(selection.GetRecord(0)->m_entity, grid->GetEntity(0, 39));
  EXPECT_EQ(scratch.GetSize(), 3);
  for (int c = 36; c < 39; ++c) EXPECT_EQ(grid->GetEntity(0, c), nullptr);
  ExpectFortySlots(*grid);
}

class InsertRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = SmallGrid();
    PutLineA(*grid, 0);
    // Line 1 joins line 0 at column 10; its wire passes column 5.
    Put(*grid, 1, 0, Contact());
    for (int c = 1; c < 10; ++c) Put(*grid, 1, c, Link(1, 0));
    Put(*grid, 1, 10, Link(0, 1));
  }
  void Select(int orgLine) {
    for (int i = 0; i < 3; ++i) selection.Add(new CVRKSelectObj(1, Selected(keep, Contact(), 0, i, orgLine)));
  }
  // Cells are compared by address, so a moved, removed or replaced cell shows up, but a changed
  // flag inside the same cell does not.
  std::vector<CDiagramEntity*> Snapshot() const {
    std::vector<CDiagramEntity*> out;
    for (int l = 0; l < 2; ++l) {
      for (int c = 0; c < kCols; ++c) out.push_back(grid->GetEntity(l, c));
    }
    return out;
  }
  std::unique_ptr<CVRKLadderCmtManager> grid;
  std::vector<std::unique_ptr<CDiagramEntity>> keep;
  // Declared last and so destroyed first, before the cells in keep that its records point to.
  CVRKSelectObjArray selection;
};

TEST_F(InsertRoom, EachLineOfTheRungGivesUpAndOpensTheSameColumns) {
  ASSERT_EQ(grid->GetStartBlockLineNo(0), 0);
  ASSERT_EQ(grid->GetEndBlockLineNo(0), 1);
  Select(7);
  CDiagramEntity* line1Right = grid->GetEntity(1, 5);
  EXPECT_EQ(grid->DelInsOutLadderBeforeVHLine(), 1);
  ASSERT_EQ(grid->DelInsOutLadderBeforeVHLineEx(nullptr, selection, 0, 0, 0, 5, 0), 1);

  for (int c = 5; c < 8; ++c) {
    EXPECT_EQ(grid->GetEntity(0, c), nullptr) << c;
    const CDiagramEntity* link = grid->GetEntity(1, c);
    ASSERT_NE(link, nullptr) << c;
    EXPECT_EQ(link->GetHLadderFlag(), 1);
    EXPECT_EQ(link->GetVLadderFlag(), 0);
  }
  EXPECT_EQ(grid->GetEntity(1, 8), line1Right);
  EXPECT_EQ(grid->GetEntity(1, 13)->GetVLadderFlag(), 1);  // the rise moved with its line
  EXPECT_NE(grid->GetEntity(0, 39), nullptr);              // the coil stays at the end
  EXPECT_EQ(grid->GetEntity(0, 39)->GetStartPosFlag(), 2);
  EXPECT_EQ(grid->GetDelVHLineObjArray().GetSize(), 3);
  ExpectFortySlots(*grid);
}

TEST_F(InsertRoom, CellsMovedWithinTheirRungChangeNothing) {
  Select(1);
  const std::vector<CDiagramEntity*> before = Snapshot();
  EXPECT_EQ(grid->DelInsOutLadderBeforeVHLineEx(nullptr, selection, 0, 0, 0, 5, 1), 1);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(grid->GetDelVHLineObjArray().GetSize(), 0);
  ExpectFortySlots(*grid);
}

TEST_F(InsertRoom, NoRoomFailsAndChangesNothing) {
  for (int c = 1; c < 39; ++c) grid->GetEntity(0, c)->SetHLadderFlag(0);  // no free column
  Select(7);
  const std::vector<CDiagramEntity*> before = Snapshot();
  EXPECT_EQ(grid->DelInsOutLadderBeforeVHLineEx(nullptr, selection, 0, 0, 0, 5, 0), 0);
  // A lack of room must be found before either line is altered, otherwise the rung would be left
  // half shifted.
  EXPECT_EQ(Snapshot(), before);
  ExpectFortySlots(*grid);
}

TEST(FreeColumns, DelColRemovesEveryListedColumnWhateverTheOrder) {
  auto grid = SmallGrid();
  PutLineA(*grid, 0);
  CVRKLadderCmtLine* a = grid->GetCmtLine(0);
  CObArray cols;
  CObArray cells;
  std::vector<CDiagramEntity*> taken;
  // The column numbers refer to the line as it was before the call. Each removal shifts what lies
  // to its right, so after taking 37 the old column 39 is at 38; the cell from 38 must end up in
  // slot 36.
  for (int c : {37, 39, 36}) {
    cols.Add(new CVRKColumnNo(c));
    cells.Add(a->GetCell(c));
    taken.push_back(a->GetCell(c));
  }
  CDiagramEntity* kept = a->GetCell(38);
  EXPECT_EQ(grid->DelCol(a, cols, cells), 3);
  EXPECT_EQ(a->GetSize(), 37);
  EXPECT_EQ(a->GetCell(36), kept);
  for (CDiagramEntity* c : taken) delete c;
  FreeColumns(cols, cells);
  // Puts back three empty slots, 37 + 3 = 40, so the line has its full length again before the
  // grid is destroyed.
  a->InsertAt(36, nullptr, 3);
}

}  // namespace

namespace {

TEST(InsertChecks, PositionsOfAnchoredCells) {
  auto grid = SmallGrid();
  CVRKLadderCmtViewManager views;
  const CVRKLadderCmtLine* line = grid->GetCmtLine(0);
  std::vector<std::unique_ptr<CDiagramEntity>> keep;
  struct Case {
    CDiagramEntity* cell;
    int col;
    int expected;
  };
  // A left box cell must stand in the column equal to its offset: 0 in column 0, 1 in column 1. An
  // output box of width 4 has offsets 0 to 3, so offset 3 fits column 39 and offset 4 is refused.
  // A plain contact is not tied to a column.
  const Case cases[] = {
      {BoxPiece(3, 1, 0, 0, 1), 0, 1},   // left box at the line start
      {BoxPiece(3, 1, 0, 0, 1), 2, 0},   // left box elsewhere
      {BoxPiece(3, 1, 1, 0, 1), 1, 1},   // its second cell in column 1
      {BoxPiece(4, 1, 4, 0, 2), 39, 0},  // output offset past its box
      {BoxPiece(4, 1, 3, 0, 2), 39, 1}, {Contact(), 7, 1},
  };
  for (const Case& k : cases) {
    CVRKSelectObjArray sel;
    sel.Add(new CVRKSelectObj(1, Selected(keep, k.cell, 3, k.col, 3)));
    EXPECT_EQ(line->GetInsertOKLadder(views, sel, 0, 0, 0), k.expected) << k.col;
  }
  // The view form reads the view column in the row.
  CVRKCurrentWorkArea row;
  row.m_nFirstCol = 0;
  row.m_nLeadingMarker = 1;
  CVRKSelectObjArray sel;
  // Grid column 5 would fail for the first cell of a left box. View column 1 passes while the row
  // starts at column 0 with a leading marker of 1; once the row starts at 8, the same cell is no
  // longer at the line start.
  CDiagramEntity* left = Selected(keep, BoxPiece(3, 1, 0, 0, 1), 3, 5, 3);
  left->SetWAColNo(1);
  sel.Add(new CVRKSelectObj(1, left));
  EXPECT_EQ(line->GetInsertOKWALadder(views, &row, sel, 0, 0, 0), 1);
  row.m_nFirstCol = 8;
  EXPECT_EQ(line->GetInsertOKWALadder(views, &row, sel, 0, 0, 0), 0);
  ExpectFortySlots(*grid);
}

TEST(InsertChecks, ShiftingTheLineRightKeepsItInside) {
  auto grid = SmallGrid();
  Put(*grid, 0, 30, Contact());
  Put(*grid, 0, 39, Coil());
  CVRKLadderCmtViewManager views;
  CVRKSelectObjArray sel;
  const CVRKLadderCmtLine* line = grid->GetCmtLine(0);
  struct Case {
    int shift, width, strict, ignore, expected;
  };
  // The strict form looks at the cells themselves: the coil would go to 39 + 5 = 44. The lenient
  // form adds shift and width: 5 + 2 = 7 fits, 38 + 2 = 40 does not. For the contact, 30 + 9 = 39
  // is the last column.
  const Case cases[] = {
      {5, 2, 1, 0, 0},   // the coil would leave the line
      {5, 2, 0, 0, 1},   // lenient: the span still fits
      {38, 2, 0, 0, 0},  // lenient, span too wide
      {9, 0, 1, 0, 0},   // strict: the contact would reach the last column
      {9, 0, 0, 1, 1},   // lenient, contacts ignored
  };
  for (const Case& k : cases) {
    EXPECT_EQ(line->GetInsertOKLadderAfter(views, sel, 0, 0, k.shift, k.width, k.strict, k.ignore), k.expected)
        << k.shift << " " << k.width << " " << k.strict;
  }
  CVRKCurrentWorkArea row;
  EXPECT_EQ(line->GetInsertOKWALadderAfter(views, &row, sel, 0, 0, 5, 2, 2, 0), 1);
  EXPECT_EQ(line->GetInsertOKWALadderAfter(views, &row, sel, 0, 0, 5, 2, 1, 0), 0);
  ExpectFortySlots(*grid);
}

TEST_F(InsertRoom, CheckInsertColAsksEveryLineAndChangesNothing) {
  Select(7);
  const std::vector<CDiagramEntity*> before = Snapshot();
  EXPECT_EQ(grid->CheckInsertCol(nullptr, selection, 0, 1, 0, 5, 2, 0, 3, 0), 1);
  EXPECT_EQ(grid->CheckInsertColOK(nullptr, selection, 0, 0, 0, 5), 1);
  EXPECT_EQ(Snapshot(), before);

  // A blocking cell near the end of the other line leaves no room there.
  Put(*grid, 1, 37, Contact());
  EXPECT_EQ(grid->CheckInsertCol(nullptr, selection, 0, 1, 0, 5, 2, 0, 3, 0), 0);
  // No free column on the target line.
  for (int c = 1; c < 39; ++c) grid->GetEntity(0, c)->SetHLadderFlag(0);
  EXPECT_EQ(grid->CheckInsertColOK(nullptr, selection, 0, 0, 0, 5), 0);
  ExpectFortySlots(*grid);
}

TEST(WireRepair, OutputBlockRemovalAndRefillRoundTrip) {
  auto grid = SmallGrid();
  PutLineA(*grid, 0);
  CDiagramEntity* coil = grid->GetEntity(0, 39);
  coil->SetWALineNo(0);
  coil->SetWAColNo(31);
  CVRKLadderCmtViewManager views;
  CVRKSelectObjArray sel;
  for (int c = 35; c < 40; ++c) sel.Add(new CVRKSelectObj(1, grid->GetEntity(0, c)));

  // Only 35 to 39 are selected, yet the whole wire back to the contact goes, and the records of
  // the removed links leave the selection with them.
  grid->LineBlockDelOutLadder(views, sel, 0, 1);
  for (int c = 1; c < 39; ++c) EXPECT_EQ(grid->GetEntity(0, c), nullptr) << c;
  ASSERT_EQ(sel.GetSize(), 1);  // only the coil's record is left
  EXPECT_EQ(sel.GetRecord(0)->m_entity, coil);
  EXPECT_EQ(grid->GetDelVHLineObjArray().GetSize(), 38);

  grid->LineBlockInsertOutLadder(views, sel, 0, 1);
  for (int c = 1; c < 39; ++c) {
    const CDiagramEntity* link = grid->GetEntity(0, c);
    ASSERT_NE(link, nullptr) << c;
    EXPECT_EQ(link->GetColNo(), c);
    EXPECT_EQ(link->GetWALineNo(), 0);
    // View columns count back from the coil's 31: column 38 gets 30, column 8 gets 0, and lower
    // columns, which would turn negative, are held at 0.
    EXPECT_EQ(link->GetWAColNo(), std::max(31 - (39 - c), 0));
  }
  EXPECT_EQ(grid->GetEntity(0, 39), coil);
  ExpectFortySlots(*grid);
}

TEST(WireRepair, LeftBoxWireIsRemovedAndRefilled) {
  auto grid = SmallGrid();
  for (int k = 0; k < 2; ++k) Put(*grid, 0, k, BoxPiece(2, 1, k, 0, 1));
  for (int c = 2; c < 6; ++c) Put(*grid, 0, c, Link(1, 0));
  Put(*grid, 0, 6, Contact());
  CObArray removed;
  // The left side mirrors the output side: the wire starts behind the two box cells and ends
  // before the contact at 6, so the links in 2 to 5 come out and the refill restores them.
  grid->ReSetOriginLeftLadder(removed, 0);
  EXPECT_EQ(removed.GetSize(), 4);
  for (CObject* o : removed) delete o;
  EXPECT_NE(grid->GetEntity(0, 6), nullptr);
  grid->ReSetNewLineLeftLadderReal(0);
  for (int c = 2; c < 6; ++c) EXPECT_NE(grid->GetEntity(0, c), nullptr) << c;
  ExpectFortySlots(*grid);
}

}  // namespace
