// Rung bounds, vertical links, neighbours and output cells of the grid.

#include <gtest/gtest.h>

#include <memory>

#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/grid_cells.h"

namespace {

using grid_test::BoxPiece;
using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;
using grid_test::Put;

// Lines 10-12 form a rung (11 and 12 linked up); line 14 is joined up to the
// rung comment on 13; line 20 has a contact at 6 after links at 3-5; line 21
// holds a two-line output box with line 22.
struct RungGrid {
  RungGrid() {
    grid.AddLineObArray(29);
    Put(grid, 10, 0, Contact());
    for (int c = 1; c < 39; ++c) Put(grid, 10, c, Link(1, 0));
    Put(grid, 10, 39, Coil());
    Put(grid, 11, 0, Contact());
    Put(grid, 11, 1, Link(0, 1));
    Put(grid, 12, 0, Contact());
    Put(grid, 12, 1, Link(1, 1));
    grid.AddRungComment(13, QStringLiteral("r"), 1);
    // The upward join is set here although a comment stands above, so the expected start of 14
    // shows that a rung comment ends the search whatever the flag says.
    Put(grid, 14, 0, Contact(1));
    for (int c = 3; c < 6; ++c) Put(grid, 20, c, Link(1, 0));
    Put(grid, 20, 6, Contact());
    for (int k = 0; k < 3; ++k) {
      Put(grid, 21, 37 + k, BoxPiece(3, 2, k, 0, 2));
      Put(grid, 22, 37 + k, BoxPiece(3, 2, k, 1, 2));
    }
    Put(grid, 21, 0, Contact());
    Put(grid, 22, 0, Contact());
  }
  CVRKLadderCmtManager grid;
};

TEST(RungQueries, Table) {
  RungGrid g;
  const CVRKLadderCmtManager& m = g.grid;
  struct Case {
    const char* what;
    int got, expected;
  };
  const Case cases[] = {
      {"start of 12", m.GetStartBlockLineNo(12), 10},
      {"start of 11", m.GetStartBlockLineNo(11), 10},
      {"end of 10", m.GetEndBlockLineNo(10), 12},
      {"end of 12", m.GetEndBlockLineNo(12), 12},
      {"start below a rung comment", m.GetStartBlockLineNo(14), 14},
      {"start of the rung comment", m.GetStartBlockLineNo(13), 13},
      {"end of 21 (two-line output)", m.GetEndBlockLineNo(21), 22},
      {"start of 22", m.GetStartBlockLineNo(22), 21},
      {"start past the grid", m.GetStartBlockLineNo(31), -1},
      {"start of -1", m.GetStartBlockLineNo(-1), -1},
      {"anything on an empty line", m.GetStartBlockLineNoForAnything(15), -1},
      {"anything on a line with a cell", m.GetStartBlockLineNoForAnything(14), 1},
      {"block null 15-19", m.IsLadderBlockNull(15, 19), 1},
      {"block null 13-19", m.IsLadderBlockNull(13, 19), 0},
      {"block null 12-19", m.IsLadderBlockNull(12, 19), 0},
      {"start left, none", m.GetVLineStartPositonLeft(10, 5), 0},
      {"left, none", m.GetVLinePositonLeft(10, 5), -1},
      {"left from 5 on 12", m.GetVLinePositonLeft(12, 1), 1},
      {"left stops at a gap", m.GetVLinePositonLeft(11, 5), -1},
      {"right on 11", m.GetVLinePositonRight(11, 0), 1},
      {"start left on 11 over a gap", m.GetVLineStartPositonLeft(11, 30), 1},
      {"lower box cell counts", m.GetVLinePositonRight(22, 37), 37},
      {"out: top of a two-line box", m.GetOutLadder(21, 37), 99},
      {"out: bottom of the box", m.GetOutLadder(22, 38), 99},
      {"out: contact", m.GetOutLadder(20, 6), 1},
      {"out: empty", m.GetOutLadder(20, 7), 0},
      {"last point: box end", m.GetAppCmdLastPoint(22, 39), 99},
      {"last point: box middle", m.GetAppCmdLastPoint(22, 38), 0},
      {"last point: contact", m.GetAppCmdLastPoint(20, 6), 1},
      {"out ex: coil", m.GetOutLadderEx(10, 39), 99},
      {"line comment at the coil", m.CheckOutLadderForLineComment(10, 0, 40), 39},
      {"line comment at the box", m.CheckOutLadderForLineComment(21, 0, 40), 37},
      {"line comment on a missing line", m.CheckOutLadderForLineComment(40, 0, 40), -1},
      {"v line on this line", m.IsVLineOnthisLine(20, 3), 1},
      {"v line: empty slot", m.IsVLineOnthisLine(20, 7), 0},
      {"check out: coil at 39", m.CheckOutLadder(10, 39), 1},
      {"check out: not last", m.CheckOutLadder(10, 38), 0},
      {"or ladder 11", m.IsORLadder(11, 0), 1},
      {"or ladder 11 from 2", m.IsORLadder(11, 2), 0},
      {"or ladder rung comment", m.IsORLadder(13, 0), 0},
      {"or ladder box bottom", m.IsORLadder(22, 0), 1},
      {"next v flag 11", m.IsNextCurrentVLineFlag(11, 1), 1},
      {"left ok 10-12 at 1", m.IsBlockRectLeftOK(10, 12, 1), 1},
      {"left ok 10-12 at 2", m.IsBlockRectLeftOK(10, 12, 2), 0},
      {"right ok 10-12 at 1", m.IsBlockRectRightOK(10, 12, 1, 0), 1},
      {"right ok: no link at 2", m.IsBlockRectRightOK(10, 12, 2, 1), 0},
      {"out multi 21", m.IsOutLadderMultiLine(m.GetCmtLine(21)), 0},
      {"out multi 10", m.IsOutLadderMultiLine(m.GetCmtLine(10)), 1},
      {"last col", m.IsLastColNo(0, 39), 1},
      {"last col over", m.IsLastColNoOver(0, 40), 1},
      {"last col over tmp", m.IsLastColNoOverTmp(0, 39), 1},
  };
  // A failed EXPECT lets the loop go on, so one run reports each wrong row by its text.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(RungQueries, PrevAndNextLinks) {
  RungGrid g;
  const CVRKLadderCmtManager& m = g.grid;
  // The start value -7 is no valid answer, so the 11 expected below must have been written by the
  // call.
  int out = -7;
  EXPECT_EQ(m.IsORLadderPrev(m.GetCmtLine(11), 11, out, 0), 1);
  EXPECT_EQ(out, 11);
  EXPECT_EQ(m.IsORLadderPrev(m.GetCmtLine(14), 14, out, 0), 0);  // the line above is a rung comment
  EXPECT_EQ(m.IsORLadderPrev(m.GetCmtLine(13), 13, out, 0), 0);
  out = -7;
  EXPECT_EQ(m.IsORLadderNext(m.GetCmtLine(11), 11, out, 0), 1);  // 12 continues at column 1
  EXPECT_EQ(out, 0);
  // No reset is needed before this call: out holds 0 from the previous one, so reading 1 proves a
  // write. For the two lines tried, out is the opposite of the returned value.
  EXPECT_EQ(m.IsORLadderNext(m.GetCmtLine(12), 12, out, 0), 0);
  EXPECT_EQ(out, 1);
}

TEST(RungQueries, Neighbours) {
  RungGrid g;
  const CVRKLadderCmtManager& m = g.grid;
  EXPECT_EQ(m.GetLeftEntity(20, 5, 1), nullptr);  // links back to an empty slot
  EXPECT_EQ(m.GetLeftEntity(10, 5, 1), m.GetEntity(10, 0));
  // With 0 as the last argument the wired link at 5 is itself the answer; with 1, as in the call
  // above, links 5 to 1 are passed until the contact at 0.
  EXPECT_EQ(m.GetLeftEntity(10, 5, 0), m.GetEntity(10, 5));
  EXPECT_EQ(m.GetLeftEntity(11, 1, 0), nullptr);  // a link without wire through it
  EXPECT_EQ(m.GetLeftEntity(13, 0, 1), nullptr);
  // The start slot 2 is empty and does not end the search, which begins to its right and follows
  // the links at 3-5.
  EXPECT_EQ(m.GetRightEntity(20, 2, 1), m.GetEntity(20, 6));
  EXPECT_EQ(m.GetRightEntity(10, 0, 1), m.GetEntity(10, 39));
  EXPECT_EQ(m.GetRightEntityForFirstLadder(21, 0), nullptr);  // empty slot at 1
  EXPECT_EQ(m.GetRightEntityForFirstLadder(10, 0), m.GetEntity(10, 39));
  // Up and down are not mirror images at column 0. Going up from the contact on 11 finds the one
  // on 10, yet going down from 10 at column 0 finds nothing, because the join stands at column 1.
  EXPECT_EQ(m.GetUpEntity(11, 0, 0), m.GetEntity(10, 0));
  EXPECT_EQ(m.GetUpEntity(11, 0, 1), nullptr);
  EXPECT_EQ(m.GetUpEntity(14, 0, 0), nullptr);
  EXPECT_EQ(m.GetDownEntity(10, 1, 0), m.GetEntity(11, 1));
  EXPECT_EQ(m.GetDownEntity(10, 0, 0), nullptr);
}

TEST(RungQueries, BoxCellTakesTheBoxsLastCellFromTheRight) {
  CVRKLadderCmtManager grid;
  grid.AddLineObArray(0);
  Put(grid, 0, 0, Contact());
  Put(grid, 0, 1, Link(1, 0));
  // The pieces stand at columns 2-4. The wire from 0 meets the piece at 2 first, but the answer is
  // the last one, 2 + 3 - 1 = 4.
  for (int k = 0; k < 3; ++k) Put(grid, 0, 2 + k, BoxPiece(3, 1, k, 0, 1));
  EXPECT_EQ(grid.GetRightEntityForFirstLadder(0, 0), grid.GetEntity(0, 4));
}

TEST(RungQueries, OneOutputPerLine) {
  CVRKLadderCmtManager grid;
  grid.AddLineObArray(1);
  Put(grid, 0, 39, Coil());
  // This cell is never put into the grid, so the test owns it; the record in sel only points to it
  // and is destroyed first.
  std::unique_ptr<CDiagramEntity> coil(BoxPiece(1, 1, 0, 0, 2));
  coil->SetLineNo(0);
  CVRKSelectObjArray sel;
  sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, coil.get()));
  EXPECT_EQ(grid.CheckOutLadderSingle(sel, 0, grid.GetCmtLine(0)), 0);
  EXPECT_EQ(grid.CheckOutLadderSingle(sel, 0, grid.GetCmtLine(1)), 1);  // last slot empty
  EXPECT_EQ(grid.CheckOutLadderSingle(sel, 0, nullptr), 1);
  Put(grid, 1, 39, Contact());
  EXPECT_EQ(grid.CheckOutLadderSingle(sel, 0, grid.GetCmtLine(1)), 1);
}

}  // namespace
