// The grid: its size, lines added, inserted and deleted, the END box, rung
// comments and user-function bodies.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "ladder_editor/testing/fake_diagram_entity_container.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "ladder_editor/testing/grid_cells.h"

namespace {

using grid_test::BoxPiece;
using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;
using grid_test::ProgramGrid;
using grid_test::Put;
using kv::testing::FakeDiagramEntityContainer;
using kv::testing::FakeLadderCmtNMManager;

// Counts the occupied slots over all lines the grid has now. Tests compare it before and after a
// refused call to show that no cell was placed or lost.
int CellCount(const CVRKLadderCmtManager& grid) {
  int n = 0;
  for (int l = 0; l < grid.GetSize(); ++l) {
    for (int c = 0; c < 40; ++c) n += grid.GetEntity(l, c) != nullptr ? 1 : 0;
  }
  return n;
}

// A program grid is made at its full size at once, with a line object for every index and null in
// each slot. ASSERT in the loops stops at the first bad slot instead of reporting up to 320000 of
// them.
TEST(LadderGrid, FreshProgramGridHoldsOnlyEmptySlots) {
  const auto grid = ProgramGrid();
  EXPECT_EQ(grid->GetSize(), 8000);
  EXPECT_EQ(grid->GetCmtSize(), QSize(40, 8000));
  for (int l = 0; l < grid->GetSize(); ++l) {
    const CVRKLadderCmtLine* line = grid->GetCmtLine(l);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetSize(), 40) << l;
    for (int c = 0; c < 40; ++c) ASSERT_EQ(line->GetAt(c), nullptr) << l << "," << c;
  }
  // The argument is a line index, not a count. With 8000 lines the highest index is 7999, so 8000
  // is refused.
  EXPECT_EQ(grid->AddLineObArray(8000), 0);
  EXPECT_EQ(grid->GetSize(), 8000);
  EXPECT_EQ(grid->GetCmtLine(8000), nullptr);
  EXPECT_EQ(grid->GetCmtLine(5, 40), nullptr);
  EXPECT_EQ(grid->GetEntity(-1, 0), nullptr);
  // Equals the line count here, one more than the index of the last line.
  EXPECT_EQ(grid->GetLastCmtIndex(), 8000);
}

TEST(LadderGrid, SetCmtSizeBoundsTheGrid) {
  CVRKLadderCmtManager grid;
  // Width is the number of columns and height the maximum number of lines. No line exists until
  // AddLineObArray makes some: index 9 makes ten, and index 10 would need an eleventh.
  grid.SetCmtSize(QSize(8, 10));
  EXPECT_EQ(grid.AddLineObArray(9), 1);
  EXPECT_EQ(grid.AddLineObArray(10), 0);
  EXPECT_EQ(grid.GetCmtSize(), QSize(8, 10));
  EXPECT_EQ(grid.GetCmtLine(0)->GetSize(), 8);
  // A clone starts without lines; the ten lines made above do not come along.
  EXPECT_EQ(grid.Clone()->GetSize(), 0);
}

// The grid is already at its maximum, so a new line fits only if an unused last line can be
// dropped for it. A refusal must leave the lines and cells where they were.
TEST(LadderGrid, AddLineRefusedWhenTheProgramIsFull) {
  auto grid = ProgramGrid();
  CDiagramEntity* last = Contact();
  Put(*grid, 7999, 3, last);
  CVRKLadderCmtLine* line10 = grid->GetCmtLine(10);
  EXPECT_EQ(grid->AddLine(10), 0);
  EXPECT_EQ(grid->GetSize(), 8000);
  EXPECT_EQ(grid->GetEntity(7999, 3), last);
  // The same line object at the same index shows that nothing was shifted before the refusal.
  EXPECT_EQ(grid->GetCmtLine(10), line10);

  // A rung-comment last line is no free line either.
  grid->GetCmtLine(7999)->SetAt(3, nullptr);
  // Clearing a slot does not free its cell, so the test deletes it, after the grid has let go of
  // the pointer.
  delete last;
  grid->AddRungComment(7999, QStringLiteral("x"), 1);
  EXPECT_EQ(grid->AddLine(10), 0);

  grid->GetCmtLine(7999)->SetLineKind(0);
  EXPECT_EQ(grid->AddLine(10), 1);
  EXPECT_EQ(grid->GetSize(), 8000);
  EXPECT_EQ(grid->GetCmtLine(11), line10);
}

// A line put in at 5 pushes the old one to 6. Where a cell there has a vertical link upwards, as
// in columns 2 and 7, the new line needs a vertical piece or the connection would be cut.
TEST(LadderGrid, AddLineContinuesVerticalLinks) {
  auto grid = ProgramGrid();
  Put(*grid, 5, 0, Contact());
  Put(*grid, 5, 1, Link(1, 0));
  Put(*grid, 5, 2, Link(1, 1));
  Put(*grid, 5, 7, Contact(1));
  Put(*grid, 5, 39, Coil());
  EXPECT_EQ(grid->AddLine(5), 1);
  for (int c = 0; c < 40; ++c) {
    const CDiagramEntity* cell = grid->GetEntity(5, c);
    if (c != 2 && c != 7) {
      EXPECT_EQ(cell, nullptr) << c;
      continue;
    }
    ASSERT_NE(cell, nullptr) << c;
    EXPECT_EQ(cell->GetLadderCode(), 32) << c;
    EXPECT_EQ(cell->GetVLadderFlag(), 1) << c;
    EXPECT_EQ(cell->GetHLadderFlag(), 0) << c;
    // The piece is a new cell. Two slots must not share one pointer, as each holds a cell of its
    // own.
    EXPECT_NE(cell, grid->GetEntity(6, c));
  }
  EXPECT_EQ(grid->GetEntity(6, 2)->GetHLadderFlag(), 1);  // the original is unchanged
}

TEST(LadderGrid, AddLineNeverSplitsABox) {
  auto grid = ProgramGrid();
  for (int k = 0; k < 3; ++k) {
    Put(*grid, 20, 37 + k, BoxPiece(3, 2, k, 0, 2));
    Put(*grid, 21, 37 + k, BoxPiece(3, 2, k, 1, 2));
  }
  // The result is 1 where a new line would cut through a box and 0 where it may go in, so a caller
  // has to test for 0 before adding.
  EXPECT_EQ(grid->CheckAddLineOK(21), 1);
  EXPECT_EQ(grid->CheckAddLineOK(20), 0);
  EXPECT_EQ(grid->AddLine(21), 0);
  EXPECT_EQ(grid->GetSize(), 8000);
  EXPECT_EQ(grid->AddLine(20), 1);
}

TEST(LadderGrid, SlotUsableOnlyOnLadderLines) {
  auto grid = ProgramGrid();
  // In spite of its name this returns 1 for a slot that can be used. It returns 0 outside the grid
  // and on a rung-comment line, even for a column that exists.
  EXPECT_EQ(grid->IsCmtIndexOver(3, 39), 1);
  EXPECT_EQ(grid->IsCmtIndexOver(3, 40), 0);
  EXPECT_EQ(grid->IsCmtIndexOver(8000, 0), 0);
  grid->AddRungComment(3, QStringLiteral("c"), 1);
  EXPECT_EQ(grid->IsCmtIndexOver(3, 39), 0);
  EXPECT_EQ(grid->IsRungComment(3), 1);
  EXPECT_EQ(grid->IsRungComment(-1), 0);
}

TEST(LadderGrid, SetEntityLeavesTheOldCellToTheCaller) {
  auto grid = ProgramGrid();
  // The cells stay owned by the test, because SetEntity replaces the pointer in the slot without
  // deleting the cell that was there.
  std::unique_ptr<CDiagramEntity> first(Contact());
  std::unique_ptr<CDiagramEntity> second(Contact());
  EXPECT_EQ(grid->SetEntity(first.get(), 4, 4), 1);
  EXPECT_EQ(grid->SetEntity(second.get(), 4, 4), 1);
  EXPECT_EQ(grid->GetEntity(4, 4), second.get());
  EXPECT_EQ(grid->SetEntity(first.get(), 4, 40), 0);
  // The slot must be emptied first: the unique pointers are declared after the grid, so they free
  // their cells before the grid is destroyed.
  grid->SetEntity(nullptr, 4, 4);
}

TEST(LadderGrid, DelLineHandsBackOrRefills) {
  auto grid = ProgramGrid();
  // Fetched before the call, because with 0 as second argument the removed line passes to the
  // caller, who has to delete it.
  CVRKLadderCmtLine* line = grid->GetCmtLine(9);
  EXPECT_EQ(grid->DelLine(9, 0), 1);
  EXPECT_EQ(grid->GetSize(), 7999);
  delete line;
  Put(*grid, 9, 0, Contact());
  // Starts from 7999 lines and ends with 8000, so the refill goes up to the full count and does
  // more than replace the one line removed.
  EXPECT_EQ(grid->DelLine(9, 1), 1);
  EXPECT_EQ(grid->GetSize(), 8000);
  EXPECT_EQ(grid->DelLine(8000, 1), 0);
  EXPECT_EQ(grid->DelLine(-1, 1), 0);
}

TEST(LadderGrid, RefreshLineColNumberSavesEachSlot) {
  auto grid = ProgramGrid();
  Put(*grid, 7, 5, Contact());
  grid->InsertLine(0);
  grid->RefreshLineColNumber();
  EXPECT_EQ(grid->GetEntity(8, 5)->GetSaveLineNo(), 8);
  EXPECT_EQ(grid->GetEntity(8, 5)->GetSaveColNo(), 5);
}

// ---------------------------------------------------------------- END

struct EndGrid {
  // The collaborators are members declared before the grid, so they exist when their addresses are
  // handed over here and are destroyed after it.
  EndGrid() : grid(ProgramGrid()) {
    grid->SetAppCommand(&t.cmd);
    grid->SetVRKLadderCmtNMManager(&nm);
    grid->SetDiagramEntityContainer(&container);
  }
  appcmd_test::Catalogue t;
  FakeLadderCmtNMManager nm;
  FakeDiagramEntityContainer container;
  std::unique_ptr<CVRKLadderCmtManager> grid;
};

TEST(LadderGridEnd, EndBoxStandsAtTheLastColumn) {
  EndGrid g;
  Put(*g.grid, 120, 39, Coil());  // overwritten and deleted
  ASSERT_EQ(g.grid->AddEndAppCmd(120), 1);
  const CDiagramEntity* end = g.grid->GetEntity(120, 39);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->GetLadderCode(), 128);
  EXPECT_EQ(end->GetCommandID(), 0xFFFF);
  EXPECT_EQ(end->GetColCnt(), 1);
  EXPECT_EQ(end->GetParent(), &g.container);
  EXPECT_EQ(end->GetLineNo(), 120);
  // The 39 slots before the box are filled with purely horizontal links, so the line runs unbroken
  // from the left edge to the END box.
  for (int c = 0; c < 39; ++c) {
    const CDiagramEntity* link = g.grid->GetEntity(120, c);
    ASSERT_NE(link, nullptr) << c;
    EXPECT_EQ(link->GetLadderCode(), 32);
    EXPECT_EQ(link->GetFirstCellFlag(), 1);
    EXPECT_EQ(link->GetHLadderFlag(), 1);
    EXPECT_EQ(link->GetVLadderFlag(), 0);
  }
  EXPECT_EQ(g.grid->GetCmtLine(120)->GetLineKind(), 0);
  // The mnemonic side is told once about the finished line, not once for each of the 40 cells.
  ASSERT_EQ(g.nm.calls.size(), 1u);
  EXPECT_EQ(g.nm.calls[0], QStringLiteral("RefreshRealNmemonic(120,0)"));

  EXPECT_EQ(g.grid->IsEndLine(120), 1);
  EXPECT_EQ(g.grid->IsEndLine(119), 0);
  EXPECT_EQ(g.grid->GetEndLadderLineNo(), 120);
  EXPECT_EQ(g.grid->GetRealEndLineCount(), 120);
  EXPECT_EQ(g.grid->GetEndLadderLineNo(0, 100), -1);
  EXPECT_EQ(g.grid->GetEndLadderLineNo(120, 200), 120);
}

TEST(LadderGridEnd, WithoutCatalogueNothingIsPlaced) {
  auto grid = ProgramGrid();
  EXPECT_EQ(grid->AddEndAppCmd(3), 0);
  // The refusal comes before anything is placed, so no row of links without an END box is left
  // behind.
  EXPECT_EQ(CellCount(*grid), 0);
  EXPECT_EQ(grid->GetEndLadderLineNo(), -1);
}

TEST(LadderGridEnd, OnlyAnEndCellOnALadderLineMakesTheEndLine) {
  EndGrid g;
  ASSERT_EQ(g.grid->AddEndAppCmd(50), 1);
  // The END cell is still in its slot, but on a line of kind 1 it no longer counts.
  g.grid->GetCmtLine(50)->SetLineKind(1);
  EXPECT_EQ(g.grid->IsEndLine(50), 0);
  CDiagramEntity* other = BoxPiece(1, 1, 0, 0, 2);
  // A box in the last column with another command id does not end the program, so the search over
  // the whole grid finds nothing.
  other->SetCommandID(0x0010);
  Put(*g.grid, 60, 39, other);
  EXPECT_EQ(g.grid->IsEndLine(60), 0);
  EXPECT_EQ(g.grid->GetEndLadderLineNo(), -1);
}

TEST(LadderGridEnd, MoveEndUpOverEmptyLines) {
  EndGrid g;
  ASSERT_EQ(g.grid->AddEndAppCmd(120), 1);
  // Drops the call recorded while the END was placed, so what follows is the move alone.
  g.nm.calls.clear();
  EXPECT_EQ(g.grid->MoveEndToLastLine(0, 120, 117), 1);
  EXPECT_EQ(g.grid->IsEndLine(117), 1);
  EXPECT_EQ(g.grid->GetEndLadderLineNo(), 117);
  EXPECT_EQ(g.grid->GetSize(), 8000);
  // The move deletes 120 - 117 = 3 lines, each time at index 117, because the lines below close up
  // after every deletion. The END arrives at 117 and the grid is refilled to 8000.
  const std::vector<QString> expected(3, QStringLiteral("DelLine(117)"));
  EXPECT_EQ(g.nm.calls, expected);
}

TEST(LadderGridEnd, MoveEndRefused) {
  struct Case {
    const char* name;
    int endLine, to;
    bool cellOn118;
  };
  // A move needs an END on the given line, a target from 0 up to the line before it, and no cells
  // in between. Each row breaks one of these conditions.
  const Case cases[] = {
      {"a cell between", 120, 117, true},    {"to at the END", 120, 120, false},
      {"to below the END", 120, 121, false}, {"negative to", 120, -1, false},
      {"no END there", 119, 117, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new grid for each case, so one case cannot change the starting point of the next.
    EndGrid g;
    ASSERT_EQ(g.grid->AddEndAppCmd(120), 1);
    if (c.cellOn118) Put(*g.grid, 118, 4, Contact());
    g.nm.calls.clear();
    const int cells = CellCount(*g.grid);
    EXPECT_EQ(g.grid->MoveEndToLastLine(0, c.endLine, c.to), 0);
    EXPECT_EQ(g.grid->GetEndLadderLineNo(), 120);
    EXPECT_EQ(CellCount(*g.grid), cells);
    EXPECT_EQ(g.grid->GetSize(), 8000);
    // No mnemonic line may be deleted either, or the instruction list would fall out of step with
    // the unchanged grid.
    EXPECT_TRUE(g.nm.calls.empty());
  }
}

// ---------------------------------------------------------------- insertion

CObArray* NewLines(int n, const CVRKLadderCmtManager& grid) {
  // The caller owns the array, but the lines in it pass to the grid on insertion. The tests
  // therefore free only the array.
  auto* lines = new CObArray;
  for (int i = 0; i < n; ++i) {
    auto* line = new CVRKLadderCmtLine;
    // Gives the line its empty slots to the grid's width; without them a cell could not be set in
    // it.
    grid.AddFullNULLCol(line);
    // The text serves as a label by which the tests recognise the line after it has moved into the
    // grid.
    line->SetRungComment(QStringLiteral("new%1").arg(i));
    lines->Add(line);
  }
  return lines;
}

TEST(LadderGrid, InsertLinesKeepsTheCountWhileTheLastLineIsEmpty) {
  auto grid = ProgramGrid();
  Put(*grid, 10, 0, Contact());  // replaced and deleted
  const std::unique_ptr<CObArray> lines(NewLines(3, *grid));
  // Two lines from 10 on are replaced by three, giving 8000 - 2 + 3 = 8001. The last line is empty
  // and is dropped, which brings the count back to 8000.
  EXPECT_EQ(grid->InsertLine(10, 2, lines.get()), 1);
  EXPECT_EQ(grid->GetSize(), 8000);
  EXPECT_EQ(grid->GetCmtLine(10)->GetRungComment(), QStringLiteral("new0"));
  EXPECT_EQ(grid->GetCmtLine(12)->GetRungComment(), QStringLiteral("new2"));
  EXPECT_EQ(CellCount(*grid), 0);
}

TEST(LadderGrid, InsertLinesNeverTrimsALineWithCells) {
  auto grid = ProgramGrid();
  CDiagramEntity* last = Contact();
  Put(*grid, 7999, 0, last);
  const std::unique_ptr<CObArray> lines(NewLines(3, *grid));
  EXPECT_EQ(grid->InsertLine(10, 2, lines.get()), 1);
  // Here the last line holds a cell, so the grid grows past its maximum rather than lose it, and
  // the cell moves from 7999 to 8000.
  EXPECT_EQ(grid->GetSize(), 8001);
  EXPECT_EQ(grid->GetEntity(8000, 0), last);

  // Fewer lines than replaced: the grid is refilled to its count.
  const std::unique_ptr<CObArray> one(NewLines(1, *grid));
  // Three lines out and one in leaves 7999, and empty lines then bring the grid back to the 8001
  // it had before the call, not to 8000.
  EXPECT_EQ(grid->InsertLine(20, 3, one.get()), 1);
  EXPECT_EQ(grid->GetSize(), 8001);
  EXPECT_EQ(grid->GetCmtLine(20)->GetRungComment(), QStringLiteral("new0"));
  EXPECT_EQ(grid->InsertLine(9000, 1, nullptr), 0);
}

// Cells that come with the lines belong to the grid's program from then on
// (a program rebuilt from an instruction list makes them outside it); a
// cell that has a container keeps it.
TEST(LadderGrid, InsertedLinesBindTheirCellsToTheProgram) {
  auto grid = ProgramGrid();
  FakeDiagramEntityContainer program;
  FakeDiagramEntityContainer elsewhere;
  grid->SetDiagramEntityContainer(&program);
  const std::unique_ptr<CObArray> lines(NewLines(2, *grid));
  CDiagramEntity* loose = Contact();
  CDiagramEntity* owned = Contact();
  owned->SetParent(&elsewhere);
  // The cells are put straight into lines that are not yet part of a grid, so they have no
  // container from this grid before InsertLine runs.
  static_cast<CVRKLadderCmtLine*>(lines->GetAt(0))->SetAt(0, loose);
  static_cast<CVRKLadderCmtLine*>(lines->GetAt(1))->SetAt(3, owned);
  ASSERT_EQ(grid->InsertLine(4, 0, lines.get()), 1);
  ASSERT_EQ(grid->GetEntity(4, 0), loose);
  EXPECT_EQ(loose->GetParent(), &program);
  ASSERT_EQ(grid->GetEntity(5, 3), owned);
  EXPECT_EQ(owned->GetParent(), &elsewhere);
  owned->SetParent(nullptr);
}

TEST(LadderGrid, InsertLineGrowsUpToTheMaximum) {
  CVRKLadderCmtManager grid;
  grid.SetCmtSize(QSize(40, 4));
  grid.AddLineObArray(1);
  EXPECT_EQ(grid.InsertLine(1, 2), 1);
  EXPECT_EQ(grid.GetSize(), 4);
  // The limit is tested against the index and not against the resulting count: 4 equals the
  // maximum and is refused, while 3 passes and makes a fifth line.
  EXPECT_EQ(grid.InsertLine(4), 0);
  EXPECT_EQ(grid.InsertLine(3), 1);  // below the maximum: it still grows
  EXPECT_EQ(grid.GetSize(), 5);
}

// The lines that can go in before something is pushed past the grid's last
// line: the empty lines below the last line in use, up to the maximum.
TEST(LadderGrid, FreeLinesAreTheEmptyOnesBelowTheLastLineInUse) {
  {
    const auto grid = ProgramGrid();
    EXPECT_EQ(grid->GetFreeLineCount(), 8000) << "a fresh grid";
  }
  {
    auto grid = ProgramGrid();
    Put(*grid, 10, 3, Contact());
    EXPECT_EQ(grid->GetFreeLineCount(), 7989) << "a cell on line 10";
    EXPECT_EQ(grid->AddLine(0), 1);
    EXPECT_EQ(grid->GetFreeLineCount(), 7988) << "a line went in above it";
  }
  {
    auto grid = ProgramGrid();
    grid->AddRungComment(7999, QStringLiteral("x"), 1);
    EXPECT_EQ(grid->GetFreeLineCount(), 0) << "a rung comment on the last line";
    EXPECT_EQ(grid->AddLine(0), 0) << "as Insert Line finds it";
  }
  {
    auto grid = ProgramGrid();
    Put(*grid, 7999, 0, Contact());
    const std::unique_ptr<CObArray> lines(NewLines(1, *grid));
    ASSERT_EQ(grid->InsertLine(0, 0, lines.get()), 1);
    ASSERT_EQ(grid->GetSize(), 8001);
    EXPECT_EQ(grid->GetFreeLineCount(), 0) << "a grid grown past its maximum";
  }
  {
    CVRKLadderCmtManager grid;
    grid.SetCmtSize(QSize(40, 10));
    grid.AddLineObArray(3);
    EXPECT_EQ(grid.GetFreeLineCount(), 10) << "lines not made yet count";
    Put(grid, 2, 0, Contact());
    EXPECT_EQ(grid.GetFreeLineCount(), 7);
  }
}

// ---------------------------------------------------------------- rung comments

TEST(LadderGrid, AddRungCommentModes) {
  struct Case {
    int mode, line;
    // The last column is compared only where the call succeeds; in the refused rows it is a
    // filler.
    int result, size, userKindAtLine;
  };
  // Mode 1 writes on an existing line, 2 inserts a line, and 3 creates the lines missing up to the
  // index. The grid starts with ten lines, so 9 is the last index that exists.
  const Case cases[] = {
      {2, 5, 1, 11, 2},   // inserted: the grid grows by one
      {3, 12, 1, 13, 0},  // lines created up to it
      {3, 9, 1, 10, 2},   // an existing line keeps its cells
      {1, 9, 1, 10, 2},   //
      {1, 10, 0, 10, 0},  // no such line
      {2, 11, 0, 10, 0},  // past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "@" << c.line);
    CVRKLadderCmtManager grid;
    grid.AddLineObArray(9);
    // Marks the existing lines so that they differ from newly created ones, which have 0. The line
    // inserted by mode 2 reads 2 as well, so it takes on the marking of the region it lands in.
    for (int l = 0; l < 10; ++l) grid.GetCmtLine(l)->SetUserFuncKind(2);
    Put(grid, 9, 0, Contact());
    EXPECT_EQ(grid.AddRungComment(c.line, QStringLiteral("rung"), c.mode), c.result);
    EXPECT_EQ(grid.GetSize(), c.size);
    // After a refusal the line may not exist, and GetCmtLine would then return null.
    if (c.result == 1) {
      EXPECT_EQ(grid.IsRungComment(c.line), 1);
      EXPECT_EQ(grid.GetCmtLine(c.line)->GetRungComment(), QStringLiteral("rung"));
      EXPECT_EQ(grid.GetCmtLine(c.line)->GetUserFuncKind(), c.userKindAtLine);
    }
  }
}

TEST(LadderGrid, UserFunctionRegion) {
  CVRKLadderCmtManager grid;
  grid.AddLineObArray(9);
  grid.GetCmtLine(2)->SetUserFuncKind(1);
  grid.GetCmtLine(3)->SetUserFuncKind(2);
  grid.GetCmtLine(5)->SetUserFuncKind(3);
  struct Case {
    int line, kind;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 2}, Case{3, 2}, Case{4, 2}, Case{5, 0}, Case{8, 0},
                       Case{50, 0}, Case{-1, 0}}) {
    EXPECT_EQ(grid.GetMyUserFunctionKind(c.line), c.kind) << c.line;
  }
}

// Sets a cell's position and returns the same pointer, so it can be used inside a call. For a
// function's cells the position is relative to the function, whose first line is 0.
CDiagramEntity* At(CDiagramEntity* cell, int line, int col) {
  cell->SetLineNo(line);
  cell->SetColNo(col);
  return cell;
}

TEST(LadderGrid, AddUserFunctionPlacesClones) {
  auto grid = ProgramGrid();
  CVRKUserFuncEntity f;
  // The function takes ownership of the cells it is given, which is why the grid has to place
  // clones of them.
  f.AddHeader(std::unique_ptr<CDiagramEntity>(At(Contact(), 0, 0)));
  f.AddHeader(std::unique_ptr<CDiagramEntity>(At(Contact(), 0, 1)));
  f.AddBody(std::unique_ptr<CDiagramEntity>(At(Contact(), 1, 0)));
  f.AddReturn(std::unique_ptr<CDiagramEntity>(At(Coil(), 2, 0)));
  // Left over from an earlier marking; placing the function over this line has to reset it to 0.
  grid->GetCmtLine(101)->SetUserFuncKind(2);
  Put(*grid, 102, 39, Contact());  // overwritten and deleted
  int header = -1, bodyFirst = -1, bodyLast = -1, ret = -1;
  ASSERT_EQ(grid->AddUserFunction(nullptr, 100, header, bodyFirst, bodyLast, ret, 0, 0, &f), 1);
  EXPECT_EQ(header, 100);
  EXPECT_EQ(bodyFirst, 101);
  EXPECT_EQ(bodyLast, 101);
  EXPECT_EQ(ret, 102);
  // The header line refers to the function object itself, unlike the cells, so the function has to
  // outlive any use of this pointer.
  EXPECT_EQ(grid->GetCmtLine(100)->GetUserFuncEntity(), &f);
  EXPECT_EQ(grid->GetCmtLine(101)->GetUserFuncKind(), 0);
  // The header row keeps its two contacts and is filled with links up to column 39. In the return
  // row the coil moves from column 0 to 39 with links before it. The body row gets its own cell
  // and no filling.
  for (int c = 0; c < 40; ++c) {
    const CDiagramEntity* h = grid->GetEntity(100, c);
    ASSERT_NE(h, nullptr) << c;
    EXPECT_EQ(h->GetLadderCode(), c < 2 ? 80 : 32) << c;
    EXPECT_NE(h, f.GetHeader()->GetAt(0));
    const CDiagramEntity* r = grid->GetEntity(102, c);
    ASSERT_NE(r, nullptr) << c;
    EXPECT_EQ(r->GetLadderCode(), c == 39 ? 112 : 32) << c;
    EXPECT_EQ(grid->GetEntity(101, c) != nullptr, c == 0) << c;
  }
  // The function's own cells stay where they were.
  EXPECT_EQ(static_cast<CDiagramEntity*>(f.GetReturn()->GetAt(0))->GetColNo(), 0);
  EXPECT_EQ(static_cast<CDiagramEntity*>(f.GetReturn()->GetAt(0))->GetLineNo(), 2);

  int first = -1;
  // Works out where the function would go without placing it: 103 is the first line below the last
  // one in use, and the three parts follow from there.
  ASSERT_EQ(grid->GetUserFunctionInfo(nullptr, first, header, bodyFirst, bodyLast, ret, 0, 0, &f), 1);
  EXPECT_EQ(first, 103);
  EXPECT_EQ(header, 103);
  EXPECT_EQ(bodyFirst, 104);
  EXPECT_EQ(ret, 105);

  // A function without cells is refused by both calls.
  CVRKUserFuncEntity empty;
  EXPECT_EQ(grid->AddUserFunction(nullptr, 200, header, bodyFirst, bodyLast, ret, 0, 0, &empty), 0);
  EXPECT_EQ(grid->GetUserFunctionInfo(nullptr, first, header, bodyFirst, bodyLast, ret, 0, 0, &empty), 0);
  // Three lines from 7999 on would run past the end of the grid, so the call is refused before
  // even the header, which would still fit, is placed.
  EXPECT_EQ(grid->AddUserFunction(nullptr, 7999, header, bodyFirst, bodyLast, ret, 0, 0, &f), 0);
  EXPECT_EQ(grid->GetEntity(7999, 0), nullptr);
}

}  // namespace
