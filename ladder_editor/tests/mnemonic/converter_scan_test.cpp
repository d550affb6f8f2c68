// The converter's scan of a rung into blocks, its branch tags, its helpers
// and its structure checks, on rungs drawn into a grid of the program size.

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/testing/ladder_drawing.h"

namespace {

using kv::testing::DrawLadder;
using kv::testing::LadderDrawing;
using kv::testing::MakeProgramGrid;

// One grid, one drawing from line 0, one converter ready for the rung at 0.
struct Rung {
  explicit Rung(const std::vector<QString>& lines, int firstLine = 0)
      : grid(MakeProgramGrid()),
        cells(DrawLadder(*grid, firstLine, lines)),
        tool(grid.get()),
        array(grid.get(), nullptr, 0, 1) {
    EXPECT_TRUE(cells.ok) << cells.error.toStdString();
    EXPECT_EQ(tool.BeginRun(firstLine, 0, 1), 1);
  }
  // The scan of the rung's first line, as a run starts it.
  int Scan(int line = 0) {
    int branch = 1;
    return tool.GetTovicBlockArrayNmemonicData(0, 0, branch, &array, nullptr, 1, -1, line, 0, -1);
  }
  CDiagramEntity* operator[](const char* name) const { return cells[QString::fromLatin1(name)]; }
  // The cells of each line record of each block, as names.
  std::vector<std::vector<std::vector<QString>>> Blocks() const {
    std::vector<std::vector<std::vector<QString>>> out;
    for (int b = 0; b < array.GetSize(); ++b) {
      auto& block = out.emplace_back();
      for (int r = 0; r < array.GetAt(b)->GetSize(); ++r) {
        auto& rec = block.emplace_back();
        const CVRKCVTNmemonicLineData* line = array.GetAt(b)->GetAt(r);
        for (int k = 0; k < line->GetSize(); ++k) rec.push_back(line->GetAt(k)->GetDiagramEntity()->GetName());
      }
    }
    return out;
  }

  std::unique_ptr<CVRKLadderCmtManager> grid;
  LadderDrawing cells;
  CVRKLadderNmemonicCvtTool tool;
  CVRKCVTNmemonicBlockDataArray array;
};

using Names = std::vector<std::vector<std::vector<QString>>>;
QString N(const char* s) { return QString::fromLatin1(s); }

// ---------------------------------------------------------------- the scan

TEST(ConverterScan, ParallelPairThenSeries) {
  Rung r({"C:a C:b ~ O:c", "C:d^"});
  EXPECT_EQ(r.Scan(), 40);
  const Names expected{{{N("a")}, {N("d")}}, {{N("b"), N("c")}}};
  EXPECT_EQ(r.Blocks(), expected);
  EXPECT_EQ(r.tool.GetStructureOK(), 1);
  EXPECT_EQ(r.array.GetArrayOK(), 1);
  EXPECT_EQ(r.array.GetAt(0)->GetBlockOK(), 1);

  // Every taken cell carries the mark and its element's place.
  const struct {
    const char* name;
    int line;
    int col;
  } taken[] = {{"a", 0, 0}, {"d", 1, 0}, {"b", 0, 1}, {"c", 0, 39}};
  for (const auto& t : taken) {
    SCOPED_TRACE(t.name);
    const CDiagramEntity* cell = r[t.name];
    EXPECT_EQ(cell->GetCvtTool(), 1);
    EXPECT_EQ(cell->GetLineNo(), t.line);
    EXPECT_EQ(cell->GetColNo(), t.col);
  }
  // The coil's element is on the output side, the contacts' are not.
  const CVRKCVTNmemonicLineData* series = r.array.GetAt(1)->GetAt(0);
  EXPECT_EQ(series->GetAt(0)->GetOutSide(), 0);
  EXPECT_EQ(series->GetAt(1)->GetOutSide(), 1);
  EXPECT_EQ(series->GetAt(1)->GetLine(), 0);
  EXPECT_EQ(series->GetAt(1)->GetCol(), 39);
  EXPECT_EQ(r.array.GetAt(0)->GetAt(1)->GetLine(), 1);
}

TEST(ConverterScan, SeriesRungIsOneBlockAndMarksAreNotTakenTwice) {
  Rung r({"C:a C:b ~ O:c"});
  EXPECT_EQ(r.Scan(), 40);
  const Names expected{{{N("a"), N("b"), N("c")}}};
  EXPECT_EQ(r.Blocks(), expected);
  EXPECT_EQ(r.array.GetAt(0)->GetEndColLimit(), 39);

  // A second scan of the same line finds every cell converted.
  CVRKCVTNmemonicBlockDataArray again(r.grid.get(), nullptr, 0, 1);
  int branch = 1;
  r.tool.GetTovicBlockArrayNmemonicData(0, 0, branch, &again, nullptr, 1, -1, 0, 0, -1);
  EXPECT_EQ(again.GetSize(), 0);
}

TEST(ConverterScan, EmptyCellStopsTheLineAfterTheLinesBelow) {
  // The empty column 1 of line 0 is looked for on the lines below, then the
  // scan of line 0 stops there.
  Rung r({"C:a . ~ O:c", "C:d^", "C:f^"});
  EXPECT_EQ(r.Scan(), 1);
  const Names expected{{{N("a")}, {N("d")}, {N("f")}}};
  EXPECT_EQ(r.Blocks(), expected);
  EXPECT_EQ(r["c"]->GetCvtTool(), 0);
  // Scanning on from the next column, as a run does, finds the coil.
  CVRKCVTNmemonicBlockDataArray rest(r.grid.get(), nullptr, 0, 1);
  int branch = 1;
  EXPECT_EQ(r.tool.GetTovicBlockArrayNmemonicData(0, 0, branch, &rest, nullptr, 1, -1, 0, 2, -1), 40);
  ASSERT_EQ(rest.GetSize(), 1);
  EXPECT_EQ(rest.GetAt(0)->GetAt(0)->GetAt(0)->GetDiagramEntity(), r["c"]);
  // A line past the grid does not exist.
  EXPECT_EQ(r.tool.GetTovicBlockArrayNmemonicData(0, 0, branch, &rest, nullptr, 1, -1, 8000, 0, -1), -1);
}

TEST(ConverterScan, ParallelPairAfterASeriesPart) {
  const struct {
    const char* lower;
    Names blocks;
    int firstBlockOK;
  } cases[] = {
      // d over e, the branch leaving at the right edge of b: the join closes
      // a-b, so d and e make their own parallel block.
      {". |^ C:e^", {{{N("a"), N("b")}}, {{N("d")}, {N("e")}}, {{N("c")}}}, 1},
      // e hanging in the air left of the join: a new block, and the gap is
      // noted on the block it joins.
      {". . C:e^", {{{N("a"), N("b"), N("d")}}, {{N("e")}}, {{N("c")}}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lower);
    Rung r({"C:a C:b C:d ~ O:c", QString::fromLatin1(c.lower)});
    r.Scan();
    EXPECT_EQ(r.Blocks(), c.blocks);
    EXPECT_EQ(r.array.GetAt(0)->GetBlockOK(), c.firstBlockOK);
  }
}

TEST(ConverterScan, OutputsBelowAnOutputAreCollected) {
  Rung r({"C:a ~ O:c1", "|^ ~ O:c2", "|^ ~ O:c3"});
  r.Scan();
  const auto& others = r.array.GetOtherOutBlocks();
  // The search below c2 (made while c2's line is scanned) ends first.
  ASSERT_EQ(others.size(), 2U);
  EXPECT_EQ(others[0]->GetAt(0)->GetAt(0)->GetDiagramEntity(), r["c3"]);
  EXPECT_EQ(others[1]->GetAt(0)->GetAt(0)->GetDiagramEntity(), r["c2"]);
  for (const auto* block : others) EXPECT_EQ(block->GetOtherOut(), 1);
  EXPECT_EQ(r.array.GetAt(0)->GetOtherOut(), 0);
  for (const char* c : {"c1", "c2", "c3"}) EXPECT_EQ(r[c]->GetCvtTool(), 1) << c;
}

TEST(ConverterRun, BeginRunFindsTheRungAndClearsItsMarks) {
  Rung r({"C:a ~ O:c1", "|^ ~ O:c2", "", "C:z ~ O:y"});
  EXPECT_EQ(r.tool.GetStartLine(), 0);
  EXPECT_EQ(r.tool.GetEndLine(), 1);
  r.Scan();
  ASSERT_EQ(r["c1"]->GetPushLoadPop(), 1);
  r["z"]->SetCvtTool(1);  // another rung's mark stays

  EXPECT_EQ(r.tool.BeginRun(1, 0, 1), 1);
  EXPECT_EQ(r.tool.GetReconvert(), 0);
  EXPECT_EQ(r.tool.GetStructureOK(), 1);
  EXPECT_EQ(r.tool.GetTagOK(), 1);
  for (const char* name : {"a", "c1", "c2"}) {
    EXPECT_EQ(r[name]->GetCvtTool(), 0) << name;
    EXPECT_EQ(r[name]->GetPushLoadPop(), 0) << name;
    EXPECT_EQ(r[name]->GetSubPushLoadPop(), 0) << name;
  }
  EXPECT_EQ(r["z"]->GetCvtTool(), 1);
  // Scanning again gives the same blocks and tags.
  CVRKCVTNmemonicBlockDataArray again(r.grid.get(), nullptr, 0, 1);
  int branch = 1;
  r.tool.GetTovicBlockArrayNmemonicData(0, 0, branch, &again, nullptr, 1, -1, 0, 0, -1);
  EXPECT_EQ(again.GetSize(), r.array.GetSize());
  EXPECT_EQ(r["c2"]->GetPushLoadPop(), 3);

  EXPECT_EQ(r.tool.BeginRun(8000, 0, 1), 0);
  CVRKLadderNmemonicCvtTool noGrid;
  EXPECT_EQ(noGrid.BeginRun(0, 0, 1), 0);
  EXPECT_EQ(noGrid.IsRungOK(), 1);
  noGrid.IncrementErrorLadderCnt();
  EXPECT_EQ(noGrid.IsRungOK(), 0);
  noGrid.ClearErrorLadderCnt();
  EXPECT_EQ(noGrid.IsRungOK(), 1);
}

// ---------------------------------------------------------------- tags

TEST(ConverterTags, OutputBranchesGetPushLoadPop) {
  const struct {
    std::vector<QString> lines;
    std::vector<std::pair<const char*, int>> tags;
  } cases[] = {
      {{"C:a ~ O:c1"}, {{"c1", 0}}},
      {{"C:a ~ O:c1", "|^ ~ O:c2"}, {{"c1", 1}, {"c2", 3}}},
      {{"C:a ~ O:c1", "|^ ~ O:c2", "|^ ~ O:c3"}, {{"c1", 1}, {"c2", 2}, {"c3", 3}}},
      {{"C:a ~ O:c1", "|^ ~ O:c2", "|^ ~ O:c3", "|^ ~ O:c4"}, {{"c1", 1}, {"c2", 2}, {"c3", 2}, {"c4", 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.size());
    Rung r(c.lines);
    r.Scan();
    EXPECT_EQ(r.tool.GetTagOK(), 1);
    for (const auto& [name, tag] : c.tags) {
      EXPECT_EQ(r[name]->GetPushLoadPop(), tag) << name;
      EXPECT_EQ(r[name]->GetSubPushLoadPop(), tag != 0 ? 1 : 0) << name;
    }
    EXPECT_EQ(r["a"]->GetPushLoadPop(), 0);
  }
}

TEST(ConverterTags, AnAlreadyTaggedDeviceStopsTheTagging) {
  Rung r({"C:a ~ O:c1", "|^ ~ O:c2", "|^ ~ O:c3"});
  r["c2"]->SetPushLoadPop(2);
  r.tool.SetPushLoadPopTag(0, 0);
  EXPECT_EQ(r["c1"]->GetPushLoadPop(), 1);
  EXPECT_EQ(r["c2"]->GetPushLoadPop(), 2);
  EXPECT_EQ(r["c3"]->GetPushLoadPop(), 0);
  EXPECT_EQ(r["c3"]->GetSubPushLoadPop(), 0);
}

TEST(ConverterTags, MissingBranchCellClearsTagOK) {
  Rung r({"C:a . ~ O:c1", "|^ ~ O:c2"});
  EXPECT_EQ(r.tool.GetTagOK(), 1);
  r.tool.SetPushLoadPopTag(0, 1);
  EXPECT_EQ(r.tool.GetTagOK(), 0);
  EXPECT_EQ(r["c1"]->GetPushLoadPop(), 0);
}

TEST(ConverterTags, ClearPushLoadPopTagResetsTheWholeRung) {
  Rung r({"C:a ~ O:c1", "|^ ~ O:c2", "|^ ~ O:c3"});
  r.Scan();
  ASSERT_EQ(r["c3"]->GetPushLoadPop(), 3);
  r.tool.ClearPushLoadPopTag();
  for (int line = 0; line <= 2; ++line) {
    for (int col = 0; col < 40; ++col) {
      const CDiagramEntity* cell = r.grid->GetEntity(line, col);
      if (cell == nullptr) continue;
      EXPECT_EQ(cell->GetPushLoadPop(), 0);
      EXPECT_EQ(cell->GetSubPushLoadPop(), 0);
      EXPECT_EQ(cell->GetCvtTool(), 0);
    }
  }
}

// ---------------------------------------------------------------- flags

TEST(ConverterFlags, LinkLeavingABoxFromInside) {
  const struct {
    const char* lower;
    int ok;
  } cases[] = {
      {". . C:x^", 0},    // under the middle column of the 3-column box
      {"C:x - - -^", 1},  // under its last column
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lower);
    Rung r({"C:a B3x1:box = = ~ O:c", QString::fromLatin1(c.lower)});
    r.Scan();
    ASSERT_GE(r.array.GetSize(), 1);
    EXPECT_EQ(r.tool.GetStructureOK(), c.ok);
    EXPECT_EQ(r.array.GetArrayOK(), c.ok);
    EXPECT_EQ(r.array.GetAt(0)->GetBlockOK(), c.ok);
  }
}

// ---------------------------------------------------------------- helpers

TEST(ConverterHelpers, IsAppCmdLast) {
  auto grid = MakeProgramGrid();
  DrawLadder(*grid, 0, {"C:a B3x2:box = = . B3x2R:out = =", ". = = = . = = ="});
  CVRKLadderNmemonicCvtTool tool(grid.get());
  EXPECT_EQ(tool.IsAppCmdLast(grid->GetEntity(0, 0)), 1);
  for (int line = 0; line <= 1; ++line) {
    for (int dx = 0; dx < 3; ++dx) {
      SCOPED_TRACE(line * 10 + dx);
      EXPECT_EQ(tool.IsAppCmdLast(grid->GetEntity(line, 1 + dx)), line == 1 && dx == 2 ? 1 : 0);
      EXPECT_EQ(tool.IsAppCmdLast(grid->GetEntity(line, 5 + dx)), dx == 2 ? 1 : 0);
    }
  }
}

TEST(ConverterHelpers, GetNextLineVLadderFlag) {
  Rung r({"C:a ~ O:c", "C:d^ . . . . B2x1R = . ~ C"});
  const struct {
    int line;
    int col;
    int flag;
  } cases[] = {
      {2, 0, 0},   // below the rung
      {1, -1, 1},  // left of the grid
      {1, 39, 2},  // the last column
      {1, 60, 2},  // past it
      {1, 2, 0},   // an empty cell
      {1, 0, 1},   // the cell's own vertical link
      {1, 5, 0},   // a right-end box's first column
      {1, 6, 1},   // its last column
      {1, 8, 0},   // a plain link
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.tool.GetNextLineVLadderFlag(c.line, c.col), c.flag) << c.line << "," << c.col;
  }
}

TEST(ConverterHelpers, GetStartColNo) {
  auto grid = MakeProgramGrid();
  DrawLadder(*grid, 0, {"C C C C", "C -^ C C", "C . C C", "| C C", "C - C"});
  CVRKLadderNmemonicCvtTool tool(grid.get());
  const struct {
    int line;
    int col;
    int start;
    int gap;
    int count;
  } cases[] = {
      {0, 10, -99, 0, 0},  // empty cell
      {3, 0, -99, 0, 0},   // a bare link
      {0, 3, 0, 0, 3},     // contacts back to the rail
      {1, 3, 2, 0, 1},     // a vertical link at 1
      {2, 3, 2, 1, 1},     // an empty cell at 1
      {3, 2, -99, 0, 1},   // a bare link on the way
      {4, 2, 0, 0, 1},     // links do not count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    int count = -1;
    int gap = -1;
    EXPECT_EQ(tool.GetStartColNo(c.line, c.col, count, gap), c.start);
    EXPECT_EQ(gap, c.gap);
    EXPECT_EQ(count, c.count);
  }
}

// ---------------------------------------------------------------- checks

TEST(ConverterChecks, NotMustFollowSomething) {
  const struct {
    const char* line;
    int ok;
  } cases[] = {{"! ~ O:c", 0}, {"C:a ! ~ O:c", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Rung r({QString::fromLatin1(c.line)});
    r.Scan();
    EXPECT_EQ(r.tool.CheckLadderReverse(&r.array), c.ok);
  }
}

TEST(ConverterChecks, LineChecks) {
  const struct {
    const char* line;
    int leftRight;
    int colRange;
  } cases[] = {
      {"L3 = = ~", 1, 1}, {"L3 = = C ~", 0, 1}, {"C . ~ O", 1, 0}, {"C ~ O", 1, 1}, {"C C C", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Rung r({QString::fromLatin1(c.line)});
    EXPECT_EQ(r.tool.CheckLeftRightLadderPosition(0), c.leftRight);
    EXPECT_EQ(r.tool.CheckLadderColRange(0, 0, 0, 0, 39), c.colRange);
  }
  Rung r({"C ~ O"});
  EXPECT_EQ(r.tool.CheckLeftRightLadderPosition(9000), 1);
}

TEST(ConverterChecks, BranchLineColRange) {
  Rung good({"C:a ~ O:c1", "|^ ~ O:c2"});
  EXPECT_EQ(good.tool.CheckLadderColRange(0, 1, 0, 0, 39), 1);
  EXPECT_EQ(good.tool.CheckLadderColRange(0, 1, 1, 0, 39), 1);
  // Wire on the branch line with a gap before it reaches the join.
  Rung gap({"C:a C:b ~ O:c1", ". -^ ~ O:c2"});
  EXPECT_EQ(gap.tool.CheckLadderColRange(0, 1, 1, 0, 39), 0);
  // A wire that carries a lower parallel part (joined at column 1) up to
  // line 0 passes; a wire from the left rail up past a contact shorts it.
  Rung carried({"C C C ~ O", "C C -^", "C C^"});
  EXPECT_EQ(carried.tool.CheckLadderColRange(0, 2, 1, 0, 39), 1);
  Rung shorted({"C C ~ O", "-^ C^"});
  EXPECT_EQ(shorted.tool.CheckLadderColRange(0, 1, 1, 0, 39), 0);
}

TEST(ConverterChecks, MultiLineVFlag) {
  const struct {
    std::vector<QString> lines;
    int refused;
    int multi;
  } cases[] = {
      {{"C -^ B2x2 = ~ O", ". . = ="}, 1, 1},
      {{"- ~ B2x2R = =", ". ~ = = ="}, 1, 1},
      {{"C ~ B2x2R = =", ". ~ = = ="}, 0, 1},
      {{"C ~ O"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0].toStdString());
    auto grid = MakeProgramGrid();
    ASSERT_TRUE(DrawLadder(*grid, 0, c.lines).ok);
    CVRKLadderNmemonicCvtTool tool(grid.get());
    int multi = -1;
    EXPECT_EQ(tool.CheckMultiLineVFlag(0, multi), c.refused);
    EXPECT_EQ(multi, c.multi);
  }
}

// ---------------------------------------------------------------- robustness

TEST(ConverterRobustness, RungAsTallAsTheGrid) {
  auto grid = MakeProgramGrid();
  std::vector<QString> lines{QStringLiteral("C:a ~ O:c")};
  for (int i = 1; i < grid->GetMaxLineCount(); ++i) lines.push_back(QStringLiteral("C^"));
  ASSERT_TRUE(DrawLadder(*grid, 0, lines).ok);
  CVRKLadderNmemonicCvtTool tool(grid.get());
  ASSERT_EQ(tool.BeginRun(0, 0, 1), 1);
  ASSERT_EQ(tool.GetEndLine(), 7999);
  CVRKCVTNmemonicBlockDataArray array(grid.get(), nullptr, 0, 1);
  int branch = 1;
  EXPECT_EQ(tool.GetTovicBlockArrayNmemonicData(0, 0, branch, &array, nullptr, 1, -1, 0, 0, -1), 40);
  ASSERT_GE(array.GetSize(), 1);
  EXPECT_EQ(array.GetAt(0)->GetSize(), 8000);
  EXPECT_EQ(grid->GetEntity(7999, 0)->GetCvtTool(), 1);
}

TEST(ConverterRobustness, CellsAtTheEdgeAreNeverReadOutOfRange) {
  auto grid = MakeProgramGrid();
  ASSERT_TRUE(DrawLadder(*grid, 0, {"C ~ C^ C", "~ C^ |^", "~ |^ C^"}).ok);
  // A box piece claiming columns past the grid's end, and one past its bottom.
  auto* wide = new CVRKLadderEntityAppCmd;
  wide->SetColCnt(5);
  wide->SetLineCnt(3);
  wide->SetFirstCellFlag(1);
  delete grid->GetEntity(1, 39);
  grid->SetEntity(wide, 1, 39);
  auto* low = new CVRKLadderEntityAppCmd;
  low->SetColCnt(2);
  low->SetLineCnt(4);
  low->SetStartPosFlag(2);
  low->SetLineOffsetNo(1);
  grid->Add(7999, 39, low);

  CVRKLadderNmemonicCvtTool tool(grid.get());
  for (int start : {0, 7999}) {
    tool.BeginRun(start, 0, 1);
    for (int line : {start, start + 1, start + 2}) {
      CVRKCVTNmemonicBlockDataArray array(grid.get(), nullptr, 0, 1);
      int branch = 1;
      tool.GetTovicBlockArrayNmemonicData(0, 0, branch, &array, nullptr, 1, -1, line, 0, -1);
      tool.GetTovicBlockArrayNmemonicData(0, 0, branch, &array, nullptr, 1, -1, line, 38, 80);
      tool.GetOtherOutLadderBlock(&array, -1, line, 39);
      tool.SetPushLoadPopTag(line, 39);
      int multi = 0;
      tool.CheckMultiLineVFlag(line, multi);
      tool.CheckLeftRightLadderPosition(line);
      tool.CheckLadderColRange(start, start + 2, line, 0, 39);
      tool.CheckLadderColRange(start, start + 2, line, -3, 60);
      tool.CheckCurNextVLine(start + 2, line, 39);
      int count = 0;
      int gap = 0;
      for (int col : {-1, 0, 39, 40, 1000}) {
        tool.GetStartColNo(line, col, count, gap);
        tool.GetNextLineVLadderFlag(line, col);
        int next = line;
        tool.GetNextLadderLine(8100, next, col);
        next = line;
        tool.GetNextLadderLineEx(8100, next, col);
        next = line;
        tool.GetOutNextLadderLine(next, col);
      }
    }
  }
  SUCCEED();
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the drawing helper

TEST(LadderDrawingHelper, TokensAndErrors) {
  auto grid = MakeProgramGrid();
  const LadderDrawing d = DrawLadder(*grid, 3, {"C:a |^ ~ B3x2R:box = =", ". . ~ = = ="});
  ASSERT_TRUE(d.ok) << d.error.toStdString();
  EXPECT_EQ(d[QStringLiteral("a")], grid->GetEntity(3, 0));
  EXPECT_EQ(grid->GetEntity(3, 1)->GetHLadderFlag(), 0);
  EXPECT_EQ(grid->GetEntity(3, 1)->GetVLadderFlag(), 1);
  EXPECT_EQ(grid->GetEntity(3, 2)->GetHLadderFlag(), 1);
  const CDiagramEntity* corner = grid->GetEntity(4, 39);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->GetColOffsetNo(), 2);
  EXPECT_EQ(corner->GetLineOffsetNo(), 1);
  EXPECT_EQ(corner->GetStartPosFlag(), 2);
  EXPECT_EQ(d[QStringLiteral("box")], grid->GetEntity(3, 37));
  EXPECT_EQ(grid->GetEntity(4, 0), nullptr);

  for (const char* bad :
       {"C X", "~ B3x1 =", "C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C C"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DrawLadder(*grid, 10, {QString::fromLatin1(bad)}).ok);
  }
  EXPECT_FALSE(DrawLadder(*grid, 7999, {"B2x2 ="}).ok);
}

}  // namespace
