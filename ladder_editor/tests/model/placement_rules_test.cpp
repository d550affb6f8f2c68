// Where cells may go: the line checks of a ladder line and the target checks
// of a block of cells, over a drawn program and a view of it.

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/PlacementRules.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/testing/ladder_drawing.h"

namespace {

using kv::ladder::PlacementRules;
using kv::ladder::PlacementSettings;

QString Pl(const char* s) { return QString::fromLatin1(s); }

// A program drawn into a container's grid (with the instruction catalogue
// and its device map, so END can go in) and one view of it.
struct PlacedProgram {
  PlacedProgram() {
    box.SetAppCommand(&cat.cmd);
    box.SetDeviceContainer(&cat.c.map);
    box.SetRunBlockFlag(1);
    box.AddViewLineInfo(&views);
  }
  ~PlacedProgram() { box.RemoveViewLineInfo(&views); }
  PlacedProgram(const PlacedProgram&) = delete;
  PlacedProgram& operator=(const PlacedProgram&) = delete;

  CVRKLadderCmtManager& grid() { return *box.GetDataCmt(); }
  void Draw(int first, const std::vector<QString>& lines) {
    const kv::testing::LadderDrawing d = kv::testing::DrawLadder(grid(), first, lines);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
  }
  void Build() {
    grid().RefreshLineColNumber();
    box.SetEndLineNo(grid().GetEndLadderLineNo());
    views.CreateWAInfoAllLines(width, 1);
  }
  // The first view row of the line.
  int Row(int line) const {
    for (int r = 0; r < views.GetLineSize(); ++r)
      if (views.GetAt(r)->m_nLineNo == line) return r;
    return -1;
  }
  PlacementRules Rules(int insertMode, int lineSelection = 0) {
    PlacementSettings settings;
    settings.insertMode = insertMode;
    settings.lineSelection = lineSelection;
    settings.workAreaWidth = width;
    return PlacementRules(&box, &views, settings);
  }

  int width = 8;
  appcmd_test::Catalogue cat;
  CVRKLadderEntityContainer box;
  CVRKLadderCmtViewManager views{&box, nullptr};
};

// A one-slot coil as the tools make it.
std::unique_ptr<CDiagramEntity> NewPlacedCoil() {
  auto c = std::make_unique<CVRKLadderEntityCoil>();
  c->SetStartPosFlag(2);
  c->SetColCnt(1);
  c->SetLineCnt(1);
  c->SetFirstCellFlag(1);
  return c;
}

// ---------------------------------------------------------------- line checks

TEST(PlacementLineChecks, PlainLinesOnlyAndRoomUpToTheLineEnd) {
  PlacedProgram p;
  p.Draw(0, {Pl("- - -"), Pl(". C:X0001 -"), Pl("|^"), Pl(". - |^")});
  p.grid().AddRungComment(6, Pl("c"), 1);
  p.Build();
  const PlacementRules rules = p.Rules(0);
  EXPECT_EQ(rules.CheckDoubleLadder(0), 1);
  EXPECT_EQ(rules.CheckDoubleLadder(1), 0);
  EXPECT_EQ(rules.CheckNotInpuut(nullptr, 1, 0, 0), 0);
  EXPECT_EQ(rules.CheckNotInpuut(nullptr, 9000, 0, 1), 1);  // missing line
  EXPECT_EQ(rules.CheckNotInpuut(nullptr, 9000, 0, 0), 0);
  EXPECT_EQ(rules.IsNullOfColObject(p.grid().GetCmtLine(4)), 1);
  EXPECT_EQ(rules.IsNullOfColObject(nullptr), 1);
  EXPECT_EQ(rules.IsNullOfColObject(p.grid().GetCmtLine(0)), 0);
  EXPECT_EQ(rules.IsOROnlyOfColObject(p.grid().GetCmtLine(2)), 1);
  EXPECT_EQ(rules.IsOROnlyOfColObject(p.grid().GetCmtLine(3)), 0);
  EXPECT_EQ(rules.IsOROnlyOfColObject(nullptr), 0);
  EXPECT_EQ(rules.GetColCntOfNotNullObject(p.grid().GetCmtLine(0), 0), 40);
  EXPECT_EQ(rules.GetColCntOfNotNullObject(p.grid().GetCmtLine(0), 1), 8);
  EXPECT_EQ(rules.GetColCntOfNotNullObject(nullptr, 0), 8);
  // Lines to insert for a tall output.
  EXPECT_EQ(rules.CheckLadderOutputForExpand(6, 3), 3);  // a rung-comment line
  EXPECT_EQ(rules.CheckLadderOutputForExpand(5, 3), 2);  // the comment line follows
  EXPECT_EQ(rules.CheckLadderOutputForExpand(8, 3), 0);  // free lines below
  const std::unique_ptr<CDiagramEntity> coil = NewPlacedCoil();
  EXPECT_EQ(rules.CheckOutLadderColEnd(coil.get(), 0, 0, 0), 0);  // an empty slot, empty answer 0
  EXPECT_EQ(rules.CheckOutLadderColEnd(coil.get(), 0, 0, 1), 1);
  EXPECT_EQ(rules.CheckOutLadderColEnd(coil.get(), 1, 0, 1), 0);  // a contact after the box's width
}

// The array forms look at line + each cell's line offset.
TEST(PlacementLineChecks, ArrayFormsFollowTheCellsLineOffsets) {
  PlacedProgram p;
  p.Draw(0, {Pl("- - -"), Pl(". C:X0001 -"), Pl("- - -")});
  p.Build();
  const PlacementRules rules = p.Rules(0);
  std::vector<std::unique_ptr<CDiagramEntity>> owned;
  auto piece = [&owned](int lineOffset) {
    owned.push_back(NewPlacedCoil());
    owned.back()->SetLineOffsetNo(lineOffset);
    return owned.back().get();
  };
  CObArray upper;
  upper.Add(piece(0));
  CObArray both;
  both.Add(piece(0));
  both.Add(piece(1));
  EXPECT_EQ(rules.CheckNotInpuut(0, 0, &upper), 1);
  EXPECT_EQ(rules.CheckNotInpuut(0, 0, &both), 0);     // line 1 holds a contact
  EXPECT_EQ(rules.CheckNotInpuut(9000, 0, &both), 1);  // missing lines pass
  EXPECT_EQ(rules.CheckNotInpuut(0, 0, nullptr), 1);
  EXPECT_EQ(rules.CheckOutLadderColEnd(0, 0, &upper), 1);
  EXPECT_EQ(rules.CheckOutLadderColEnd(0, 0, &both), 0);
  EXPECT_EQ(rules.CheckOutLadderColEnd(2, 0, &upper), 1);
  EXPECT_EQ(rules.CheckOutLadderColEnd(9000, 0, &both), 1);
}

// ---------------------------------------------------------------- target checks

TEST(PlacementTargets, ChecksByMode) {
  struct Case {
    const char* name;
    int mode;
    // The cell: 0 the contact of line 3, 1 the coil of line 3.
    int cell;
    int toLine;
    int toCol;
    int userFunctionSource;  // the source line's user-function kind
    int notInput;
    int accepted;
    bool notPossible;  // the refusal is to be told
  } cases[] = {
      {"move onto a rung-comment line", 1, 0, 2, 1, 0, 0, 0, true},
      {"copy onto a rung-comment line", 0, 0, 2, 1, 0, 0, 1, false},
      {"pasted output anywhere on a ladder line", 2, 1, 4, 3, 0, 0, 1, false},
      {"moved output onto another line's output", 1, 1, 4, 7, 0, 0, 1, false},
      {"plain move", 1, 0, 4, 1, 0, 0, 1, false},
      // A copied output with the not-input flag needs a target line that
      // holds only links.
      {"copied not-input output onto a line with a contact", 0, 1, 4, 7, 0, 1, 0, false},
      {"copied not-input output onto an empty line", 0, 1, 5, 7, 0, 1, 1, false},
      {"moved not-input output onto a line with a contact", 1, 1, 4, 7, 0, 1, 1, false},
      // A source line that opens or closes a user-function region.
      {"move out of a user-function opening line", 1, 0, 4, 1, 1, 0, 0, false},
      {"copy out of a user-function closing line", 0, 0, 4, 1, 3, 0, 0, false},
      {"copy out of a line inside a user function", 0, 0, 4, 1, 2, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlacedProgram p;
    p.Draw(3, {Pl("C:X0001 ~ O:Y0001"), Pl("C:X0002 ~ O:Y0002")});
    ASSERT_EQ(p.grid().AddEndAppCmd(7), 1);
    ASSERT_EQ(p.box.AddRungComment(2, Pl("note"), 0), 1);
    p.Build();
    p.grid().GetCmtLine(3)->SetUserFuncKind(c.userFunctionSource);
    CDiagramEntity* cell = p.grid().GetEntity(3, c.cell == 0 ? 0 : 39);
    ASSERT_NE(cell, nullptr);
    cell->SetNotInputFlag(c.notInput);
    cell->SetOrgLineNo(3);
    cell->SetOrgColNo(cell->GetColNo());
    cell->SetWAOrgLineNo(p.Row(3));
    cell->SetWAOrgColNo(c.cell == 0 ? 0 : 7);
    cell->SetWALineNo(p.Row(c.toLine));
    cell->SetWAColNo(c.toCol);
    CVRKSelectObjArray array;
    array.Add(new CVRKSelectObj(CVRKSelectObj::kCell, cell));
    PlacementRules rules = p.Rules(0);
    EXPECT_EQ(rules.IsLadderBlockPositionOK(c.toCol, p.Row(c.toLine), array, c.mode, 1), c.accepted);
    EXPECT_EQ(rules.LastNotice() == PlacementRules::Notice::kChangeNotPossible, c.notPossible);
  }
}

// A move onto a rung-comment line is fine inside the selection area: the
// comment line moves with the block.
TEST(PlacementTargets, ARungCommentLineInsideTheSelectionAreaTakesAMovedCell) {
  for (const int areaCoversIt : {0, 1}) {
    SCOPED_TRACE(areaCoversIt);
    PlacedProgram p;
    p.Draw(3, {Pl("C:X0001 ~ O:Y0001")});
    ASSERT_EQ(p.grid().AddEndAppCmd(7), 1);
    ASSERT_EQ(p.box.AddRungComment(2, Pl("note"), 0), 1);
    p.Build();
    CDiagramEntity* cell = p.grid().GetEntity(3, 0);
    ASSERT_NE(cell, nullptr);
    cell->SetOrgLineNo(3);
    cell->SetOrgColNo(0);
    cell->SetWAOrgLineNo(p.Row(3));
    cell->SetWAOrgColNo(0);
    cell->SetWALineNo(p.Row(2));
    cell->SetWAColNo(1);
    CVRKSelectObjArray array;
    array.Add(new CVRKSelectObj(CVRKSelectObj::kCell, cell));
    PlacementSettings settings;
    settings.workAreaWidth = p.width;
    if (areaCoversIt == 1) {
      settings.selStartLine = 2;
      settings.selEndLine = 3;
    }
    PlacementRules rules(&p.box, &p.views, settings);
    EXPECT_EQ(rules.IsLadderBlockPositionOK(1, p.Row(2), array, 1, 1), areaCoversIt);
    EXPECT_EQ(rules.LastNotice() == PlacementRules::Notice::kChangeNotPossible, areaCoversIt == 0);
  }
}

// The pieces of a tall box given back their own lines: in insert mode the
// box's own first line (and the rest of it) is no obstacle, another tall
// box is. `accepted` is the records' answer, `placed` the whole check's
// (with the container's insertion check in insert mode).
TEST(PlacementTargets, ATallBoxMayLandOnItselfButNotOnAnotherTallBox) {
  struct Case {
    const char* name;
    int insert;
    int shift;  // lines from the box's own first line (4) to its target
    int accepted;
    int placed;
  } cases[] = {
      {"insert: back onto its own lines", 1, 0, 1, 1},
      {"overwrite: back onto its own lines", 0, 0, 1, 1},
      // Its last line would land on line 7, which has an output of its own.
      {"insert: one line down, over its own lower lines", 1, 1, 1, 0},
      {"insert: onto the other box", 1, 5, 0, 0},
      {"overwrite: onto the other box", 0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlacedProgram p;
    p.Draw(1,
           {Pl("C:X0001 ~ O:Y0001"), Pl("C:X0002 ~ O:Y0002"), Pl("C:X0003 ~ O:Y0003"), Pl("C:X0004 ~ B3x3R:a = ="),
            Pl("C:X0005 ~ = = ="), Pl("C:X0006 ~ = = ="), Pl("C:X0007 ~ O:Y0004"), Pl("C:X0008 ~ O:Y0005"),
            Pl("C:X0009 ~ B3x3R:b = ="), Pl("C:X000A ~ = = ="), Pl("C:X000B ~ = = =")});
    ASSERT_EQ(p.grid().AddEndAppCmd(13), 1);
    p.Build();
    CVRKSelectObjArray array;
    for (int l = 4; l <= 6; ++l)
      for (int col = 37; col <= 39; ++col) {
        CDiagramEntity* piece = p.grid().GetEntity(l, col);
        ASSERT_NE(piece, nullptr);
        ASSERT_EQ(piece->GetLineCnt(), 3);
        piece->SetOrgLineNo(l);
        piece->SetOrgColNo(col);
        piece->SetWAOrgLineNo(p.Row(l));
        piece->SetWALineNo(p.Row(l + c.shift));
        piece->SetWAOrgColNo(p.width - 40 + col);
        piece->SetWAColNo(p.width - 40 + col);
        array.Add(new CVRKSelectObj(CVRKSelectObj::kCell, piece));
      }
    PlacementRules rules = p.Rules(c.insert);
    EXPECT_EQ(rules.IsLadderBlockPositionOK(array, 1), c.accepted);
    const int outputCol = p.width - 3;
    EXPECT_EQ(rules.IsLadderBlockPositionOK(outputCol, p.Row(4 + c.shift), array, 1, 1), c.placed);
    EXPECT_EQ(rules.LastNotice(), PlacementRules::Notice::kNone);
  }
}

// ---------------------------------------------------------------- positions

TEST(PlacementPositions, ViewColumnsOfARowShowingAnOutput) {
  PlacedProgram p;
  p.Draw(0, {Pl("C:X0001 ~ B3x1R:box = =")});
  p.Build();
  const PlacementRules rules = p.Rules(0);
  const CVRKCurrentWorkArea* row = p.views.GetAt(p.Row(0));
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->m_nOutStartCol, 37);
  ASSERT_EQ(row->m_nOutColCount, 3);
  EXPECT_EQ(rules.LadderColumnOf(row, 0), 0);
  EXPECT_EQ(rules.LadderColumnOf(row, 4), 4);
  // The output's three view columns stand for its origin column; the
  // comment strip right of the work area continues after its last column.
  for (int viewCol : {5, 6, 7}) EXPECT_EQ(rules.LadderColumnOf(row, viewCol), 37) << viewCol;
  EXPECT_EQ(rules.LadderColumnOf(row, 8), 40);
  EXPECT_EQ(rules.LadderColumnOf(row, 9), 41);
  EXPECT_EQ(rules.LadderColumnOf(nullptr, 3), -1);
}

}  // namespace
