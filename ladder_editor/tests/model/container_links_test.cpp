// The container's link cells and the lines of user-function regions.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKDelLineInfo.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "ladder_editor/testing/grid_cells.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

using grid_test::Contact;
using grid_test::Link;

namespace {

// Lines: 2 a rung comment, 4 the END line, 6 opens and 8 closes a
// user-function region; the others are plain ladder lines.
struct Links : ::testing::Test {
  kv::testing::ScopedMainWindow main;
  CVRKLadderEntityContainer box;

  void SetUp() override {
    grid().GetCmtLine(2)->SetLineKind(1);
    CDiagramEntity* end = grid_test::BoxPiece(1, 1, 0, 0, 2);
    end->SetLadderCode(128);
    end->SetCommandID(0xFFFF);
    grid_test::Put(grid(), 4, 39, end);
    grid().GetCmtLine(6)->SetUserFuncKind(1);
    grid().GetCmtLine(8)->SetUserFuncKind(3);
    main.receiver.received.clear();
  }
  void TearDown() override {
    for (int l = 0; l < 12; ++l) EXPECT_EQ(grid().GetCmtLine(l)->GetSize(), 40) << l;
  }
  CVRKLadderCmtManager& grid() { return *box.GetLadderCmtManager(); }
  int changes() const { return main.receiver.count(kv::UM_PROGRAM_CHANGED); }
};

TEST_F(Links, EnableRules) {
  struct Case {
    int line, other, flag, expect;
    const char* why;
  };
  const Case cases[] = {
      {2, 2, 1, 0, "rung-comment line refuses"},
      {4, 4, 1, 0, "END line refuses"},
      {6, 6, 1, 0, "region opening line refuses"},
      {8, 8, 1, 0, "region closing line refuses"},
      {0, 5, 1, 1, "line 0 gives the flag"},
      {0, 5, 0, 0, "line 0 gives the flag (0)"},
      {5, 5, 0, 1, "other = line"},
      {3, 2, 1, 0, "rung comment at other"},
      {5, 4, 1, 1, "END at other gives the flag"},
      {5, 4, 0, 0, "END at other gives the flag (0)"},
      {7, 6, 0, 0, "opening line at other gives the flag (0)"},
      {7, 6, 1, 1, "opening line at other gives the flag"},
      {5, 3, 0, 1, "plain line above"},
      {3, 9, 1, 0, "rung comment above"},
      {5, 9, 0, 0, "END above gives the flag (0)"},
      {5, 9, 1, 1, "END above gives the flag"},
      {9, 12, 0, 0, "closing line above gives the flag (0)"},
      {9, 12, 1, 1, "closing line above gives the flag"},
      {10, 12, 0, 1, "plain line above"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.CheckVHLineEnable(c.line, 0, c.other, 0, c.flag), c.expect) << c.why;
  }
}

TEST_F(Links, SetAndClear) {
  // The last column takes no link.
  EXPECT_EQ(box.SetVHLine(0, 5, 39, 5, 0, 1, 1), 0);
  EXPECT_EQ(box.GetAtCmt(5, 39), nullptr);
  // Nor does a rung-comment line.
  EXPECT_EQ(box.SetVHLine(0, 2, 3, 2, 0, 1, 1), 0);
  EXPECT_EQ(box.GetAtCmt(2, 3), nullptr);
  EXPECT_EQ(changes(), 0);

  // A new link on an empty slot, for each direction.
  for (int direction : {1, 0}) {
    const int col = 3 + direction;
    EXPECT_EQ(box.SetVHLine(0, 5, col, 5, 0, direction, 1), 1);
    CDiagramEntity* link = box.GetAtCmt(5, col);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetLadderCode(), 32);
    EXPECT_EQ(link->GetFirstCellFlag(), 1);
    EXPECT_EQ(link->GetLineNo(), 5);
    EXPECT_EQ(link->GetColNo(), col);
    EXPECT_EQ(link->GetHLadderFlag(), direction);
    EXPECT_EQ(link->GetVLadderFlag(), 1 - direction);
  }
  EXPECT_GT(changes(), 0);
  // Clearing an empty slot changes nothing.
  EXPECT_EQ(box.SetVHLine(0, 5, 9, 5, 0, 1, 0), 1);
  EXPECT_EQ(box.GetAtCmt(5, 9), nullptr);
}

TEST_F(Links, ClearingTheLastFlagDeletesALink) {
  grid_test::Put(grid(), 5, 1, Link(1, 0));
  grid_test::Put(grid(), 5, 2, Link(1, 1));
  grid_test::Put(grid(), 5, 3, Contact(0));
  // Horizontal flag cleared, no vertical flag: the link goes (the sanitizer
  // sees it deleted).
  EXPECT_EQ(box.SetVHLine(0, 5, 1, 5, 0, 1, 0), 1);
  EXPECT_EQ(box.GetAtCmt(5, 1), nullptr);
  // The vertical flag keeps it.
  EXPECT_EQ(box.SetVHLine(0, 5, 2, 5, 0, 1, 0), 1);
  ASSERT_NE(box.GetAtCmt(5, 2), nullptr);
  EXPECT_EQ(box.GetAtCmt(5, 2)->GetHLadderFlag(), 0);
  EXPECT_EQ(box.GetAtCmt(5, 2)->GetVLadderFlag(), 1);
  // A vertical request sets the flag of any cell; a horizontal one leaves a
  // contact alone.
  EXPECT_EQ(box.SetVHLine(0, 5, 3, 5, 0, 0, 1), 1);
  EXPECT_EQ(box.GetAtCmt(5, 3)->GetVLadderFlag(), 1);
  EXPECT_EQ(box.SetVHLine(0, 5, 3, 5, 0, 1, 1), 1);
  EXPECT_EQ(box.GetAtCmt(5, 3)->GetHLadderFlag(), 0);
  // Clearing the vertical flag of a link without horizontal flag deletes it.
  box.SetVHLine(0, 5, 2, 5, 0, 1, 0);
  grid_test::Put(grid(), 7, 1, Link(0, 1));
  EXPECT_EQ(box.SetVHLine(0, 7, 1, 7, 0, 0, 0), 1);
  EXPECT_EQ(box.GetAtCmt(7, 1), nullptr);
}

TEST_F(Links, UserFunctionCellsOfASelectionAndNamedLines) {
  std::vector<std::unique_ptr<CDiagramEntity>> cells;
  CVRKSelectObjArray sel;
  auto add = [&](int line, int col) {
    cells.emplace_back(Contact());
    cells.back()->SetLineNo(line);
    cells.back()->SetColNo(col);
    sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, cells.back().get()));
    return cells.back().get();
  };
  CDiagramEntity* opening = add(6, 0);
  add(6, 1);  // same line: passed
  add(7, 0);  // inside the region: passed
  CDiagramEntity* closing = add(8, 2);
  CObArray found;
  EXPECT_EQ(box.GetUserFunctionBlock(sel, found), 2);
  ASSERT_EQ(found.GetSize(), 2);
  EXPECT_EQ(found.GetAt(0), opening);
  EXPECT_EQ(found.GetAt(1), closing);

  CObArray infos;
  EXPECT_EQ(CVRKLadderEntityContainer::CheckDelLine(infos, grid().GetCmtLine(6)), 1);
  CVRKDelLineInfo info;
  info.m_pLine = grid().GetCmtLine(6);
  EXPECT_EQ(info.m_nWhole, 1);
  infos.Add(&info);
  EXPECT_EQ(CVRKLadderEntityContainer::CheckDelLine(infos, grid().GetCmtLine(6)), 0);
  EXPECT_EQ(CVRKLadderEntityContainer::CheckDelLine(infos, grid().GetCmtLine(7)), 1);
}

TEST_F(Links, DeletingAMarkedUserFunctionLine) {
  auto fake = std::make_unique<kv::testing::FakeLadderCmtNMManager>();
  kv::testing::FakeLadderCmtNMManager* list = fake.get();
  box.SetLadderCmtNMManager(std::move(fake));
  list->calls.clear();
  CVRKLadderCmtViewManager views;
  grid_test::Put(grid(), 7, 0, Contact());
  grid_test::Put(grid(), 8, 0, Contact());
  // Without its delete flag the line stays and the list is not touched.
  box.DelUserFunctionBlock(views, 7, 7);
  EXPECT_NE(box.GetAtCmt(7, 0), nullptr);
  EXPECT_TRUE(list->calls.empty());
  // Marked: the line goes, the list drops its block and renumbers after it.
  grid().GetCmtLine(7)->SetDelFlag(1);
  CDiagramEntity* below = box.GetAtCmt(8, 0);
  box.DelUserFunctionBlock(views, 7, 7);
  EXPECT_EQ(box.GetAtCmt(7, 0), below);
  EXPECT_EQ(grid().GetCmtLine(7)->GetDelFlag(), 0);
  EXPECT_EQ(list->calls,
            (std::vector<QString>{QStringLiteral("BX_DeleteBlockFromLineNo(7)"), QStringLiteral("BX_UpdateLineNo(7,1,0)")}));
}

}  // namespace
