// The cells the catalogue builds for its last analysed line, and the
// positions of the cells that show the operands.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKDrawAttr.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/app_command/tests/recording_cell.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/WordArray.h"

using appcmd_test::Catalogue;
using appcmd_test::L;
using appcmd_test::RecordingCell;
using appcmd_test::TakeCells;

namespace {

using Cells = std::vector<std::unique_ptr<RecordingCell>>;

// The catalogue analyses the line and builds a contact or coil of the code.
Cells IOPoint(Catalogue& t, const char* line, int code, int modelCode = 80) {
  EXPECT_EQ(t.cmd.AppCommandAnal(L(line)), 1) << t.cmd.GetLastError().toStdString();
  RecordingCell model(modelCode);
  CObArray cells;
  EXPECT_EQ(t.cmd.MakeAttrIOPoint(code, nullptr, &model, cells), 0);
  return TakeCells(cells);
}

// The catalogue analyses the line and builds its instruction box.
Cells Box(Catalogue& t, const char* line, int modelCode = 128) {
  EXPECT_EQ(t.cmd.AppCommandAnal(L(line)), 1) << t.cmd.GetLastError().toStdString();
  RecordingCell model(modelCode);
  CObArray cells;
  EXPECT_EQ(t.cmd.MakeAttrCommand(&model, cells), 0);
  return TakeCells(cells);
}

// What one built cell must hold.
struct Expected {
  int line, col;  // offsets within the box
  const char* symbol;
  int input, output;
  const char* operand;  // the operand's device text; null: a blank operand
};

// Checks each cell's place, texts and operand against the expectation, and
// what every cell of one box shares.
void CheckBox(const Cells& cells, const std::vector<Expected>& expected, int lines, int cols, const char* madeBy,
              int code, int notInput, int notOutput, int start) {
  ASSERT_EQ(cells.size(), expected.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    const RecordingCell& c = *cells[i];
    const Expected& e = expected[i];
    EXPECT_EQ(c.madeBy, L(madeBy));
    EXPECT_EQ(c.ladderCode, code);
    EXPECT_EQ(c.lineCount, lines);
    EXPECT_EQ(c.colCount, cols);
    EXPECT_EQ(c.lineOffset, e.line);
    EXPECT_EQ(c.colOffset, e.col);
    EXPECT_EQ(c.firstCell, e.line == 0 && e.col == 0 ? 1 : 0);
    EXPECT_EQ(c.input, e.input);
    EXPECT_EQ(c.output, e.output);
    EXPECT_EQ(c.symbol, L(e.symbol));
    EXPECT_EQ(c.notInput, notInput);
    EXPECT_EQ(c.notOutput, notOutput);
    EXPECT_EQ(c.startPos, start);
    EXPECT_EQ(c.drawFormat, 1u);
    EXPECT_EQ(c.drawKind, 1);
    ASSERT_TRUE(c.operand);
    if (e.operand) {
      EXPECT_EQ(c.operand->GetTextDevice(), L(e.operand));
    } else {
      EXPECT_EQ(c.operand->IsNullDeviceEntity(), 1);
      EXPECT_EQ(c.operand->GetTextDevice(), QString());
    }
  }
}

// Every cell carries the catalogue's id, name and (for boxes) the normalised line.
void CheckInstruction(const Cells& cells, const Catalogue& t, bool commandText = true) {
  for (const auto& c : cells) {
    EXPECT_EQ(c->commandId, t.cmd.GetCommandID());
    EXPECT_EQ(c->commandName, t.cmd.GetCommandName());
    if (commandText) {
      EXPECT_EQ(c->cmdString, t.cmd.GetNmemonicCode());
    } else {
      EXPECT_FALSE(c->cmdString.has_value());
    }
  }
}

std::vector<int> Positions(Catalogue& t, int cellCode) {
  RecordingCell cell(cellCode);
  CWordArray positions;
  positions.Add(99);  // emptied first
  const int n = t.cmd.GetOperandPos(&cell, positions);
  std::vector<int> list;
  for (int i = 0; i < positions.GetSize(); ++i) list.push_back(positions.GetAt(i));
  EXPECT_EQ(n, positions.GetSize());
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// Contacts and coils

TEST(AppCommandLayout, ContactOrCoilIsOneCellOfTheModel) {
  Catalogue t;
  const struct {
    int code;
    int notOutput, start;
  } cases[] = {
      {80, 0, 0},  {96, 0, 0},  {256, 0, 0}, {257, 0, 0},               // contacts
      {112, 1, 2}, {113, 1, 2}, {114, 1, 2}, {258, 1, 2}, {259, 1, 2},  // coils
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.code);
    const Cells cells = IOPoint(t, "LOAD X0", e.code, e.code);
    CheckBox(cells, {{0, 0, "X0000", 1, 1, "X0000"}}, 1, 1, "Clone", e.code, 0, e.notOutput, e.start);
    CheckInstruction(cells, t, false);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->commandId, 0x0010);
    EXPECT_EQ(cells[0]->commandName, L("LOAD"));
    // The cell holds its own copy of the analysed operand.
    EXPECT_EQ(cells[0]->operandSource, t.cmd.GetUsedDeviceEntity(0));
    EXPECT_EQ(cells[0]->operand->GetDeviceEntity(), t.c.bit("X0"));
  }
}

TEST(AppCommandLayout, CodesWithoutARowBuildNothing) {
  Catalogue t;
  for (int code : {128, 129, 97, 2432, -1}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(IOPoint(t, "LOAD X0", code).empty());
  }
}

TEST(AppCommandLayout, ContactOfALineWithoutOperandHasABlankOne) {
  // END has no operand 0: the contact gets a blank operand and an empty symbol.
  Catalogue t;
  const Cells cells = IOPoint(t, "END", 80);
  CheckBox(cells, {{0, 0, "", 1, 1, nullptr}}, 1, 1, "Clone", 80, 0, 0, 0);
}

// ---------------------------------------------------------------------------
// One-line boxes

TEST(AppCommandLayout, ApplicationInstructionIsANameCellAndOneCellPerOperand) {
  Catalogue t;
  const Cells cells = Box(t, "MOV D0 D1");
  CheckBox(cells, {{0, 0, "MOV", 1, 0, nullptr}, {0, 1, "D0000", 0, 0, "D0000"}, {0, 2, "D0001", 0, 1, "D0001"}},
           1, 3, "Clone", 128, 0, 1, 2);
  CheckInstruction(cells, t);
  EXPECT_EQ(cells[0]->cmdString, L("MOV D0000 D0001"));
  EXPECT_EQ(cells[1]->operandSource, t.cmd.GetUsedDeviceEntity(0));
  EXPECT_EQ(cells[2]->operandSource, t.cmd.GetUsedDeviceEntity(1));
}

TEST(AppCommandLayout, BoxFlagsFollowTheDefinition) {
  Catalogue t;
  // END: only-this and output; one cell that is both ends of its box.
  CheckBox(Box(t, "END"), {{0, 0, "END", 1, 1, nullptr}}, 1, 1, "Clone", 128, 1, 1, 2);
  // NOT: neither only-this nor output, so an input-side cell.
  CheckBox(Box(t, "NOT"), {{0, 0, "NOT", 1, 1, nullptr}}, 1, 1, "CloneAppCmdInput", 129, 0, 0, 0);
  // JMP, CALL and FCALL are one-line boxes too.
  CheckBox(Box(t, "JMP LBL1"), {{0, 0, "JMP", 1, 0, nullptr}, {0, 1, "LBL1", 0, 1, "LBL1"}}, 1, 2, "Clone", 128, 0,
           1, 2);
}

TEST(AppCommandLayout, ComparisonContactIsInputSideOrReverse) {
  Catalogue t;
  const std::vector<Expected> expected{
      {0, 0, "=", 1, 0, nullptr}, {0, 1, "D0000", 0, 0, "D0000"}, {0, 2, "D0002", 0, 1, "D0002"}};
  const Cells input = Box(t, "LOAD= D0 D2", 128);
  CheckBox(input, expected, 1, 3, "CloneAppCmdInput", 129, 0, 0, 0);
  CheckInstruction(input, t);
  const Cells reverse = Box(t, "LOAD= D0 D2", 97);
  CheckBox(reverse, expected, 1, 3, "CloneReverse", 97, 0, 0, 0);
  CheckInstruction(reverse, t);
}

TEST(AppCommandLayout, UserFunctionCallShowsEveryOperand) {
  Catalogue t;
  t.AddLabel(2, "F_1", {1, 0});
  const Cells cells = Box(t, "FCALL F_1 D0 M1");
  CheckBox(cells,
           {{0, 0, "FCALL", 1, 0, nullptr},
            {0, 1, "F_1", 0, 0, "F_1"},
            {0, 2, "D0000", 0, 0, "D0000"},
            {0, 3, "M0001", 0, 1, "M0001"}},
           1, 4, "Clone", 128, 0, 1, 2);
}

// ---------------------------------------------------------------------------
// Label boxes

TEST(AppCommandLayout, LabelAndInterruptBoxesAreLabelCells) {
  Catalogue t;
  const struct {
    const char* line;
    const char* name;
    const char* operand;
  } cases[] = {
      {"LABEL LBL1", "LABEL", "LBL1"}, {"SUBRT SUB_A", "SUBRT", "SUB_A"}, {"FUNC F_9", "FUNC", "F_9"},
      {"TINT 1", "TINT", "1"},         {"EINT 15", "EINT", "15"},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.line);
    const Cells cells = Box(t, e.line);
    ASSERT_EQ(cells.size(), 2u);
    // The name cell keeps the model's operand; the layout does not set it.
    EXPECT_FALSE(cells[0]->operand);
    cells[0]->operand = std::make_unique<CVRKUsedDeviceEntity>();
    CheckBox(cells, {{0, 0, e.name, 1, 0, nullptr}, {0, 1, e.operand, 0, 1, e.operand}}, 1, 2, "CloneLabel", 130,
             1, 1, 1);
    CheckInstruction(cells, t);
  }
}

TEST(AppCommandLayout, LabelBoxWithoutItsNameOperandIsTheNameCellAlone) {
  // The analysis never passes a label line without its operand; the label
  // layout run on the state of a line without operands (END, whose build
  // leaves it set) builds the name cell and reads nothing.
  Catalogue t;
  ASSERT_EQ(t.cmd.AppCommandAnal(L("END")), 1);
  RecordingCell model(128);
  CObArray cells;
  ASSERT_EQ(t.cmd.MakeAttrCommand(&model, cells), 0);
  ASSERT_EQ(TakeCells(cells).size(), 1u);
  EXPECT_EQ(t.cmd.GetDrawAttr()->MakeAttrLabel(), 0);
  const Cells label = TakeCells(cells);
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(label[0]->madeBy, L("CloneLabel"));
  EXPECT_EQ(label[0]->symbol, L("END"));
  EXPECT_EQ(label[0]->colCount, 1);
  EXPECT_EQ(label[0]->input, 1);
  EXPECT_EQ(label[0]->output, 1);
}

// ---------------------------------------------------------------------------
// Counter boxes from the draw table

TEST(AppCommandLayout, CountersAreBoxesOfTheDrawTable) {
  Catalogue t;
  const std::vector<Expected> twoLines{{0, 0, "", 1, 0, nullptr},
                                       {0, 1, "C0000", 0, 1, "C0000"},
                                       {1, 0, "R <S>", 1, 0, nullptr},
                                       {1, 1, "100", 0, 1, "100"}};
  const struct {
    const char* line;
    const char* name;
  } cases[] = {{"CTU C0 100", "U CTU"}, {"CTD C0 100", "D CTD"}, {"CTR C0 100", "U CTR"}};
  for (const auto& e : cases) {
    SCOPED_TRACE(e.line);
    std::vector<Expected> expected = twoLines;
    expected[0].symbol = e.name;
    const Cells cells = Box(t, e.line);
    CheckBox(cells, expected, 2, 2, "Clone", 128, 0, 1, 2);
    CheckInstruction(cells, t);
  }

  const Cells ctud = Box(t, "CTUD C0 100");
  CheckBox(ctud,
           {{0, 0, "U CTUD", 1, 0, nullptr},
            {0, 1, "C0000", 0, 1, "C0000"},
            {1, 0, "D", 1, 0, nullptr},
            {1, 1, " ", 0, 0, nullptr},
            {2, 0, "R <S>", 1, 0, nullptr},
            {2, 1, "100", 0, 1, "100"}},
           3, 2, "Clone", 128, 0, 1, 2);
  CheckInstruction(ctud, t);
}

TEST(AppCommandLayout, CounterCellsTakeTheRowsShapeButDrawKindOne) {
  Catalogue t;
  CVRKDrawAttr* layout = t.cmd.GetDrawAttr();
  ASSERT_NE(layout, nullptr);
  for (int i = 14; i <= 17; ++i) layout->GetDrawEntity(i)->SetDrawKind(3);
  layout->GetDrawEntity(15)->SetDrawFormat(0x25);
  const Cells cells = Box(t, "CTU C0 100");
  ASSERT_EQ(cells.size(), 4u);
  for (const auto& c : cells) EXPECT_EQ(c->drawKind, 1);
  EXPECT_EQ(cells[0]->drawFormat, 1u);
  EXPECT_EQ(cells[1]->drawFormat, 0x25u);
}

TEST(AppCommandLayout, CounterRowNamingAMissingOperandGetsABlankOne) {
  Catalogue t;
  t.cmd.GetDrawAttr()->GetDrawEntity(17)->SetDisplayParam(9);  // operand 7 of two
  const Cells cells = Box(t, "CTU C0 100");
  ASSERT_EQ(cells.size(), 4u);
  ASSERT_TRUE(cells[3]->operand);
  EXPECT_EQ(cells[3]->operand->IsNullDeviceEntity(), 1);
  EXPECT_EQ(cells[3]->symbol, QString());
}

// ---------------------------------------------------------------------------
// What every build shares

TEST(AppCommandLayout, CellsAppendAfterWhatTheArrayHeld) {
  Catalogue t;
  ASSERT_EQ(t.cmd.AppCommandAnal(L("MOV D0 D1")), 1);
  RecordingCell model(128);
  RecordingCell kept(48);
  CObArray cells;
  cells.Add(&kept);
  EXPECT_EQ(t.cmd.MakeAttrCommand(nullptr, nullptr, &model, cells), 0);  // the long form
  ASSERT_EQ(cells.GetSize(), 4);
  EXPECT_EQ(cells.GetAt(0), &kept);
  cells.RemoveAt(0);
  EXPECT_EQ(TakeCells(cells).size(), 3u);
}

TEST(AppCommandLayout, CellOperandsOutliveTheAnalysis) {
  Catalogue t;
  const Cells cells = Box(t, "MOV D0 D1");
  ASSERT_EQ(cells.size(), 3u);
  ASSERT_EQ(t.cmd.AppCommandAnal(L("LOAD X0")), 1);  // the old operands are gone
  EXPECT_EQ(cells[1]->operand->GetTextDevice(), L("D0000"));
  EXPECT_EQ(cells[2]->operand->GetDeviceEntity(), t.c.word("D1"));
}

TEST(AppCommandLayout, NothingIsBuiltWithoutAnAnalysedInstruction) {
  Catalogue t;
  RecordingCell model(128);
  CObArray cells;
  // Before any analysis.
  EXPECT_EQ(t.cmd.MakeAttrIOPoint(80, nullptr, &model, cells), 0);
  EXPECT_EQ(t.cmd.MakeAttrCommand(&model, cells), 0);
  // After a failed analysis and after NOP (id 0).
  for (const char* line : {"MOV D0", "NOSUCH X0", "LOAD ZZZ", "NOP"}) {
    SCOPED_TRACE(line);
    t.cmd.AppCommandAnal(L(line));
    EXPECT_EQ(t.cmd.MakeAttrIOPoint(80, nullptr, &model, cells), 0);
    EXPECT_EQ(t.cmd.MakeAttrCommand(&model, cells), 0);
    EXPECT_EQ(t.cmd.MakeAttrIOPoint(80, nullptr, nullptr, cells), 0);
  }
  EXPECT_EQ(cells.GetSize(), 0);
  // A model without clones.
  RecordingCell barren(128);
  barren.noClones = true;
  for (const char* line : {"LOAD X0", "MOV D0 D1", "CTU C0 100", "LABEL LBL1"}) {
    SCOPED_TRACE(line);
    ASSERT_EQ(t.cmd.AppCommandAnal(L(line)), 1);
    EXPECT_EQ(t.cmd.MakeAttrIOPoint(80, nullptr, &barren, cells), 0);
    EXPECT_EQ(t.cmd.MakeAttrCommand(&barren, cells), 0);
  }
  EXPECT_EQ(cells.GetSize(), 0);
  // A catalogue before Create has no layout.
  CVRKAppCommand empty;
  EXPECT_EQ(empty.MakeAttrCommand(&model, cells), 0);
  EXPECT_EQ(cells.GetSize(), 0);
}

// ---------------------------------------------------------------------------
// Operand positions

TEST(AppCommandLayout, OperandPositions) {
  Catalogue t;
  t.AddLabel(2, "F_1", {1, 0});
  const struct {
    const char* line;  // null: no analysis at all
    int cellCode;
    std::vector<int> positions;
  } cases[] = {
      // Links and tools show no operand, contacts and coils theirs in 0,
      // whatever was analysed.
      {"MOV D0 D1", 48, {}},
      {"MOV D0 D1", 32, {}},
      {"MOV D0 D1", 0, {}},
      {"MOV D0 D1", 112, {0}},
      {"CTUD C0 100", 80, {0}},
      {nullptr, 259, {0}},
      // Boxes as laid out for the analysed line.
      {"MOV D0 D1", 128, {1, 2}},
      {"LOAD= D0 D2", 129, {1, 2}},
      {"CTU C0 100", 128, {1, 3}},
      {"CTD C0 100", 128, {1, 3}},
      {"CTUD C0 100", 128, {1, 5}},
      {"CTR C0 100", 128, {1, 3}},
      {"FCALL F_1 D0 M1", 2432, {1, 2, 3}},
      {"FCALL F_1 D0 M1", 128, {1, 2, 3}},
      {"JMP LBL1", 128, {1}},
      {"LABEL LBL1", 130, {1}},
      {"TINT 1", 130, {1}},
      {"END", 128, {}},
      {"NOP", 128, {}},
      {"MOV D0", 128, {}},  // refused
      {nullptr, 128, {}},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.line ? e.line : "(none)");
    SCOPED_TRACE(e.cellCode);
    if (e.line) {
      t.cmd.AppCommandAnal(L(e.line));
    } else {
      t.cmd.AppCommandAnal(QString());
    }
    EXPECT_EQ(Positions(t, e.cellCode), e.positions);
  }
  CWordArray positions;
  positions.Add(5);
  EXPECT_EQ(t.cmd.GetOperandPos(nullptr, positions), 0);
  EXPECT_EQ(positions.GetSize(), 0);
}
