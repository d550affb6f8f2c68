// The high-speed counter rules apart from any widget: block to grid, grid to
// block, which editor a cell opens, and the end of an edit.

#include <gtest/gtest.h>

#include <QStringList>

#include "VRKParamData.h"
#include "param_form/forms/XSpeedCounterRules.h"

namespace xc = kv::xcounter;
using Kind = kv::GridCellEditor::Kind;

namespace {

// Starts from EmptyGrid because BlockToGrid writes into a grid that already has its headings and
// labels. The block is taken by value, so the caller's copy stays as it was.
xc::GridTexts GridOf(XSpeedCounterBlock block) {
  xc::GridTexts grid = xc::EmptyGrid();
  xc::BlockToGrid(block, grid);
  return grid;
}

// Keeps the order of the entries, since the place in the list is also the code that gets stored.
QStringList Choices(const kv::GridCellEditor& editor) {
  QStringList texts;
  for (const auto& entry : editor.entries) texts << entry.text;
  return texts;
}

}  // namespace

TEST(XSpeedCounterRules, EmptyGridHasHeadingsAndLabelsWithTheirBlanks) {
  const xc::GridTexts grid = xc::EmptyGrid();
  EXPECT_EQ(grid.rows, 7);
  EXPECT_EQ(grid.at(0, 0), "Item");
  EXPECT_EQ(grid.at(0, 1), "Ch1 Axis");
  EXPECT_EQ(grid.at(0, 2), "Ch2 Axis");
  const QStringList labels{"  Phase", "  Mode", "  Match Value 1", "  Match Value 2", "  Match Value 3",
                           "  Input port"};
  // Row 0 holds the headings, so row n takes label n - 1. The two leading blanks are part of the
  // text and have to match.
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(grid.at(row, 0), labels[row - 1]) << row;
}

// Going through the grid is not neutral for an unset block. A phase of -1 shows as the off choice,
// and reading that text back gives 2 for channel 1 and 1 for channel 2, never -1 again. Unset
// ports show as empty cells and do come back as -1.
TEST(XSpeedCounterRules, DefaultBlockShowsStdOutOnBothChannelsAndStoresPhases2And1) {
  CVRKParamData data;
  XSpeedCounterBlock& block = *data.GetSpeedCounterBlock();
  EXPECT_EQ(block.useInternalDevice, 0);
  EXPECT_EQ(block.deviceCode, 136);
  EXPECT_EQ(block.deviceAddress, 0u);
  for (short v : {block.ch1Phase, block.ch1Mode, block.ch1Port1, block.ch1Port2, block.ch2Phase, block.ch2Mode,
                  block.ch2Port1, block.ch2Port2})
    EXPECT_EQ(v, -1);
  xc::GridTexts grid = xc::EmptyGrid();
  xc::BlockToGrid(block, grid);
  EXPECT_EQ(grid.at(1, 1), "Std.Out(OFF)");
  EXPECT_EQ(grid.at(1, 2), "Std.Out(OFF)");
  EXPECT_EQ(grid.at(2, 1), "");
  EXPECT_EQ(grid.at(6, 1), "");
  xc::GridToBlock(grid, block);
  EXPECT_EQ(block.ch1Phase, 2);
  EXPECT_EQ(block.ch2Phase, 1);
  EXPECT_EQ(block.ch1Port1, -1);
  EXPECT_EQ(block.ch2Port1, -1);
}

// Each case lists only the cells it cares about as row, column and text. Modes are shown one
// higher than stored, ports as "X" and the number, and a port of -1 as an empty cell.
TEST(XSpeedCounterRules, BlockToGridTable) {
  struct Case {
    const char* name;
    XSpeedCounterBlock block;
    int rows;
    std::vector<std::tuple<int, int, QString>> cells;
  };
  XSpeedCounterBlock phase1;
  phase1.ch1Phase = 0;
  phase1.ch1Mode = 1;
  phase1.ch1Match1 = 1234;
  phase1.ch1Match2 = -7;
  // The largest int has to appear with all its digits.
  phase1.ch1Match3 = 2147483647;
  phase1.ch1Port1 = -1;
  phase1.ch2Phase = 0;
  phase1.ch2Mode = 0;
  phase1.ch2Match1 = 99;
  phase1.ch2Port1 = 3;
  // Phase 2 allows modes 0 to 3, so 3 shows as "4". It also adds row 7 for the second port and
  // renames the label of the first.
  XSpeedCounterBlock phase2;
  phase2.ch1Phase = 1;
  phase2.ch1Mode = 3;
  phase2.ch1Port1 = 2;
  phase2.ch1Port2 = 5;
  // Mode 2 would be valid for channel 1 in Phase 2. In Phase 1 it is out of range, and the cell is
  // left empty instead of showing "3".
  XSpeedCounterBlock badModes;
  badModes.ch1Phase = 0;
  badModes.ch1Mode = 2;  // only 0 and 1 in Phase 1
  badModes.ch2Phase = 0;
  badModes.ch2Mode = 2;
  const std::vector<Case> cases{
      {"phase1", phase1, 7,
       {{1, 1, "Phase 1"}, {2, 1, "2"}, {3, 1, "1234"}, {4, 1, "-7"}, {5, 1, "2147483647"}, {6, 1, ""},
        {1, 2, "Phase 1"}, {2, 2, "1"}, {3, 2, "99"}, {6, 2, "X3"}, {6, 0, "  Input port"}}},
      {"phase2", phase2, 8,
       {{1, 1, "Phase 2"}, {2, 1, "4"}, {6, 1, "X2"}, {7, 1, "X5"}, {6, 0, "  Input port1"}, {7, 0, "  Input port2"}}},
      {"badModes", badModes, 7, {{2, 1, ""}, {2, 2, ""}}},
  };
  for (const Case& c : cases) {
    const xc::GridTexts grid = GridOf(c.block);
    EXPECT_EQ(grid.rows, c.rows) << c.name;
    for (const auto& [row, col, text] : c.cells) EXPECT_EQ(grid.at(row, col), text) << c.name << " " << row << "," << col;
  }
}

// The phase text decides how the rest of its column is read, so each case sets it along with the
// cells that depend on it.
TEST(XSpeedCounterRules, GridToBlockTable) {
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, QString>> cells;
    int rows;
    std::function<void(const XSpeedCounterBlock&)> check;
  };
  const std::vector<Case> cases{
      {"phase2 mode 1", {{1, 1, "Phase 2"}, {2, 1, "1"}, {6, 1, "X0"}, {7, 1, "X7"}}, 8,
       [](const XSpeedCounterBlock& b) {
         EXPECT_EQ(b.ch1Phase, 1);
         // The shown mode "1" is stored as 0, while "X0" keeps its number.
         EXPECT_EQ(b.ch1Mode, 0);
         EXPECT_EQ(b.ch1Port1, 0);
         EXPECT_EQ(b.ch1Port2, 7);
       }},
      {"phase2 empty mode", {{1, 1, "Phase 2"}, {2, 1, ""}}, 8,
       [](const XSpeedCounterBlock& b) { EXPECT_EQ(b.ch1Mode, -1); }},
      {"stdout ports", {{1, 1, "Std.Out(OFF)"}, {6, 1, "X4"}, {1, 2, "Std.Out(OFF)"}, {6, 2, "X6"}}, 7,
       [](const XSpeedCounterBlock& b) {
         EXPECT_EQ(b.ch1Phase, 2);
         // The port cells hold "X4" and "X6", but a channel that is switched off stores -1
         // whatever its port cell says.
         EXPECT_EQ(b.ch1Port1, -1);
         EXPECT_EQ(b.ch1Port2, -1);
         EXPECT_EQ(b.ch2Phase, 1);
         EXPECT_EQ(b.ch2Port1, -1);
         EXPECT_EQ(b.ch2Port2, -1);
       }},
      {"phase1 values", {{1, 1, "Phase 1"}, {2, 1, "2"}, {3, 1, "-5"}, {4, 1, "abc"}, {5, 1, "12x"}, {6, 1, "X7"},
                          {1, 2, "Phase 1"}, {2, 2, "2"}, {3, 2, "8"}, {6, 2, ""}},
       7,
       [](const XSpeedCounterBlock& b) {
         EXPECT_EQ(b.ch1Phase, 0);
         EXPECT_EQ(b.ch1Mode, 1);
         // Negative values pass here: the refusal belongs to EndEdit, and GridToBlock stores what
         // the cell holds.
         EXPECT_EQ(b.ch1Match1, -5);
         EXPECT_EQ(b.ch1Match2, 0);  // not a number
         // "12x" is read up to the first character that is not a digit.
         EXPECT_EQ(b.ch1Match3, 12);
         EXPECT_EQ(b.ch1Port1, 7);
         EXPECT_EQ(b.ch2Phase, 0);
         EXPECT_EQ(b.ch2Mode, 1);
         EXPECT_EQ(b.ch2Match1, 8);
         EXPECT_EQ(b.ch2Port1, -1);
       }},
      {"unknown phase", {{1, 1, "Phase 9"}, {1, 2, ""}}, 7,
       [](const XSpeedCounterBlock& b) {
         // A phase text that is not among the choices, or an empty one, is stored as -1, not as
         // the off code.
         EXPECT_EQ(b.ch1Phase, -1);
         EXPECT_EQ(b.ch2Phase, -1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xc::GridTexts grid = xc::EmptyGrid();
    // Set before the cells are filled, because the Phase 2 cases need row 7, the eighth row.
    grid.SetRows(c.rows);
    for (const auto& [row, col, text] : c.cells) grid.at(row, col) = text;
    XSpeedCounterBlock block;
    xc::GridToBlock(grid, block);
    c.check(block);
  }
}

// Both directions have to shift the mode by the same one: 0 shows as "1" and comes back as 0. If
// only one side shifted, the mode would drift with every pass, which the second conversion would
// show.
TEST(XSpeedCounterRules, Phase2ModeRoundTripsThroughTheGrid) {
  XSpeedCounterBlock block;
  block.ch1Phase = 1;
  block.ch1Mode = 0;
  xc::GridTexts grid = GridOf(block);
  EXPECT_EQ(grid.at(2, 1), "1");
  XSpeedCounterBlock back;
  xc::GridToBlock(grid, back);
  EXPECT_EQ(back.ch1Mode, 0);
  EXPECT_EQ(GridOf(back).at(2, 1), "1");
}

// The editor depends on the cell and on the phase texts in row 1. A channel that is off offers
// only its phase cell, and channel 2 offers nothing while channel 1 is in Phase 2, even if its own
// cell still says Phase 1.
TEST(XSpeedCounterRules, WhichEditorTable) {
  struct Case {
    QString ch1Phase;
    QString ch2Phase;
    int row;
    int col;
    Kind kind;
    QStringList choices;
  };
  const QStringList ports{"X0", "X1", "X2", "X3", "X4", "X5", "X6", "X7"};
  const QString p1 = "Phase 1", p2 = "Phase 2", off = "Std.Out(OFF)";
  const std::vector<Case> cases{
      {p1, p1, 1, 1, Kind::List, {p1, p2, off}},
      {off, p1, 1, 1, Kind::List, {p1, p2, off}},
      {p1, p1, 2, 1, Kind::List, {"1", "2"}},
      {p2, "", 2, 1, Kind::List, {"1", "2", "3", "4"}},
      {off, p1, 2, 1, Kind::None, {}},
      {p1, p1, 3, 1, Kind::Text, {}},
      {p2, "", 5, 1, Kind::Text, {}},
      {off, p1, 4, 1, Kind::None, {}},
      {p1, p1, 6, 1, Kind::List, ports},
      {p2, "", 7, 1, Kind::List, ports},
      {off, p1, 6, 1, Kind::None, {}},
      // Channel 2: nothing while channel 1 is in Phase 2.
      {p2, p1, 1, 2, Kind::None, {}},
      {p2, p1, 3, 2, Kind::None, {}},
      {p1, off, 1, 2, Kind::List, {p1, off}},
      {off, p1, 1, 2, Kind::List, {p1, off}},
      {p1, p1, 2, 2, Kind::List, {"1", "2"}},
      {p1, off, 2, 2, Kind::None, {}},
      {p1, p1, 4, 2, Kind::Text, {}},
      {p1, off, 4, 2, Kind::None, {}},
      {p1, p1, 6, 2, Kind::List, ports},
      {p1, off, 6, 2, Kind::None, {}},
      // Fixed cells and cells outside the grid.
      {p1, p1, 0, 1, Kind::None, {}},
      {p1, p1, 1, 0, Kind::None, {}},
      {p1, p1, 7, 1, Kind::None, {}},
  };
  for (const Case& c : cases) {
    xc::GridTexts grid = xc::EmptyGrid();
    // Row 7 exists only in Phase 2. With seven rows, a request for row 7 lies outside the grid and
    // must give no editor.
    grid.SetRows(c.ch1Phase == p2 ? 8 : 7);
    grid.at(1, 1) = c.ch1Phase;
    grid.at(1, 2) = c.ch2Phase;
    const kv::GridCellEditor editor = xc::EditorFor(grid, c.row, c.col);
    const QString where = c.ch1Phase + "/" + c.ch2Phase + " " + QString::number(c.row) + "," + QString::number(c.col);
    EXPECT_EQ(editor.kind, c.kind) << qPrintable(where);
    EXPECT_EQ(Choices(editor), c.choices) << qPrintable(where);
    // Entry values run from 0 in list order. The off choice is therefore 2 for channel 1, which
    // has three entries, and 1 for channel 2, which has two.
    for (std::size_t i = 0; i < editor.entries.size(); ++i) EXPECT_EQ(editor.entries[i].value, static_cast<int>(i));
  }
}

// EndEdit answers false and leaves the old "12" in place. The phase cells are empty here, so the
// refusal does not depend on a phase being chosen.
TEST(XSpeedCounterRules, NegativeMatchValue1And2AreRefusedAndValue3IsKept) {
  for (int row : {3, 4}) {
    for (int col : {1, 2}) {
      xc::GridTexts grid = xc::EmptyGrid();
      grid.at(row, col) = "12";
      EXPECT_FALSE(xc::EndEdit(grid, row, col, "-5")) << row << "," << col;
      EXPECT_EQ(grid.at(row, col), "12");
    }
  }
  xc::GridTexts grid = xc::EmptyGrid();
  EXPECT_TRUE(xc::EndEdit(grid, 5, 1, "-5"));
  EXPECT_EQ(grid.at(5, 1), "-5");
  // Zero is the lowest value accepted for match value 1.
  EXPECT_TRUE(xc::EndEdit(grid, 3, 1, "0"));
  EXPECT_EQ(grid.at(3, 1), "0");
}

// The first three steps run on one grid, each starting from what the step before left, so their
// order cannot be changed freely. The block gives every field that should be cleared a value other
// than its cleared one.
TEST(XSpeedCounterRules, PhaseTransitionsReshapeAndClear) {
  XSpeedCounterBlock block;
  block.ch1Phase = 0;
  block.ch1Mode = 1;
  block.ch1Match1 = 11;
  block.ch1Port1 = 4;
  block.ch2Phase = 0;
  block.ch2Mode = 1;
  block.ch2Match1 = 21;
  block.ch2Match2 = 22;
  block.ch2Match3 = 23;
  block.ch2Port1 = 6;
  xc::GridTexts grid = GridOf(block);

  // To Phase 2: eight rows, channel 1 mode emptied, channel 2 cleared.
  ASSERT_TRUE(xc::EndEdit(grid, 1, 1, "Phase 2"));
  EXPECT_EQ(grid.rows, 8);
  EXPECT_EQ(grid.at(6, 0), "  Input port1");
  EXPECT_EQ(grid.at(7, 0), "  Input port2");
  EXPECT_EQ(grid.at(2, 1), "");
  // Switching between phases keeps channel 1's match values and first port; only the mode is
  // dropped, as the two phases offer different modes.
  EXPECT_EQ(grid.at(3, 1), "11");
  EXPECT_EQ(grid.at(6, 1), "X4");
  EXPECT_EQ(grid.at(1, 2), "");
  EXPECT_EQ(grid.at(2, 2), "");
  // Match values are cleared to "0", while modes and ports are cleared to an empty text.
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(grid.at(row, 2), "0");
  EXPECT_EQ(grid.at(6, 2), "");

  // Back to Phase 1: seven rows, one port label, mode emptied.
  grid.at(2, 1) = "3";
  grid.at(7, 1) = "X1";
  ASSERT_TRUE(xc::EndEdit(grid, 1, 1, "Phase 1"));
  EXPECT_EQ(grid.rows, 7);
  EXPECT_EQ(grid.at(6, 0), "  Input port");
  EXPECT_EQ(grid.at(2, 1), "");
  // Row 7 is still readable with seven rows, and the old "X1" must not linger there and return
  // with the next Phase 2.
  EXPECT_EQ(grid.at(7, 1), "");

  // To Std.Out(OFF) from Phase 2: seven rows, mode, matches and port cleared.
  ASSERT_TRUE(xc::EndEdit(grid, 1, 1, "Phase 2"));
  ASSERT_EQ(grid.rows, 8);
  grid.at(2, 1) = "2";
  ASSERT_TRUE(xc::EndEdit(grid, 1, 1, "Std.Out(OFF)"));
  EXPECT_EQ(grid.rows, 7);
  EXPECT_EQ(grid.at(6, 0), "  Input port");
  EXPECT_EQ(grid.at(2, 1), "");
  // Unlike a change of phase, switching off also resets the match values and the port of channel
  // 1.
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(grid.at(row, 1), "0");
  EXPECT_EQ(grid.at(6, 1), "");

  // Channel 2 to Std.Out(OFF).
  xc::GridTexts second = GridOf(block);
  ASSERT_TRUE(xc::EndEdit(second, 1, 2, "Std.Out(OFF)"));
  EXPECT_EQ(second.at(1, 2), "Std.Out(OFF)");
  EXPECT_EQ(second.at(2, 2), "");
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(second.at(row, 2), "0");
  EXPECT_EQ(second.at(6, 2), "");
  EXPECT_EQ(second.at(3, 1), "11");  // channel 1 untouched
}

// Leading blanks and a sign are accepted, reading stops at the first character that is not a
// digit, and text without digits gives 0. Values too large for an int stop at its limits:
// 99999999999 gives 2147483647. The lower limit is written as a subtraction because 2147483648
// does not fit an int literal.
TEST(XSpeedCounterRules, ReadNumberReadsLikeAtoi) {
  const std::vector<std::pair<QString, int>> cases{
      {"12", 12}, {"-5", -5}, {" 7", 7}, {"+3", 3}, {"12ab", 12}, {"ab", 0}, {"", 0}, {"-", 0},
      {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const auto& [text, value] : cases) EXPECT_EQ(xc::ReadNumber(text), value) << qPrintable(text);
}
