// Dropping and pasting selected cells and lines: the grid's insertion, the
// container's insertion and the user-function regions of view rows.

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKDelLineInfo.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUpdateLineInfo.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "ladder_editor/testing/grid_cells.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

using grid_test::Contact;
using grid_test::Link;

namespace {

// The real instruction list, recording the calls that keep it in step.
class RecordingList : public CVRKLadderCmtNMManager {
 public:
  using CVRKLadderCmtNMManager::BX_DeleteBlockFromLineNo;
  int BX_DeleteBlockFromLineNo(int line) override {
    calls.push_back(QStringLiteral("BX_DeleteBlockFromLineNo(%1)").arg(line));
    return CVRKLadderCmtNMManager::BX_DeleteBlockFromLineNo(line);
  }
  void RefreshRealNmemonic(int line, int unused) override {
    calls.push_back(QStringLiteral("RefreshRealNmemonic(%1)").arg(line));
    CVRKLadderCmtNMManager::RefreshRealNmemonic(line, unused);
  }
  int BX_UpdateLineNo(int line, int count, int insert) override {
    calls.push_back(QStringLiteral("BX_UpdateLineNo(%1,%2,%3)").arg(line).arg(count).arg(insert));
    return CVRKLadderCmtNMManager::BX_UpdateLineNo(line, count, insert);
  }
  std::vector<QString> calls;
};

// What a slot holds, for comparing lines before and after.
QString Print(const CVRKLadderCmtLine* line) {
  if (line == nullptr) return QStringLiteral("missing");
  QString out = QStringLiteral("k%1 %2|").arg(line->GetLineKind()).arg(line->GetRungComment());
  for (int c = 0; c < line->GetSize(); ++c) {
    const CDiagramEntity* e = line->GetCell(c);
    if (e == nullptr) {
      out += QStringLiteral(".");
    } else {
      out += QStringLiteral("[%1 h%2 v%3 a%4 o%5 %6]")
                 .arg(e->GetLadderCode())
                 .arg(e->GetHLadderFlag())
                 .arg(e->GetVLadderFlag())
                 .arg(e->GetStartPosFlag())
                 .arg(e->GetColOffsetNo())
                 .arg(e->GetLineComment());
    }
  }
  return out;
}

struct Moves : ::testing::Test {
  kv::testing::ScopedMainWindow main;
  CVRKLadderEntityContainer box;
  CVRKLadderCmtViewManager views{&box, nullptr};
  RecordingList* list = nullptr;
  CVRKSelectObjArray sel;
  // Pasted cells the grid did not take.
  std::vector<std::unique_ptr<CDiagramEntity>> spare;

  void SetUp() override {
    auto l = std::make_unique<RecordingList>();
    list = l.get();
    box.SetLadderCmtNMManager(std::move(l));
    box.AddViewLineInfo(&views);
    for (int line = 0; line < 40; ++line) AddRow(line, 0, 39, 1);
    main.receiver.received.clear();
  }
  void TearDown() override {
    for (int l = 0; l < 40; ++l) EXPECT_EQ(grid().GetCmtLine(l)->GetSize(), 40) << l;
    box.RemoveViewLineInfo(&views);
  }

  CVRKLadderCmtManager& grid() { return *box.GetLadderCmtManager(); }
  int changes() const { return main.receiver.count(kv::UM_PROGRAM_CHANGED); }

  CVRKCurrentWorkArea* AddRow(int line, int first, int last, int rowsOfLine, int marker = 0) {
    auto* row = new CVRKCurrentWorkArea;
    row->m_nLineNo = line;
    row->m_nFirstCol = first;
    row->m_nLastCol = last;
    row->m_nLeadingMarker = marker;
    row->m_nLastViewCol = rowsOfLine == 1 ? -1 : 31;
    row->m_nLineRowCount = rowsOfLine;
    views.Add(row);
    return row;
  }

  // Contact at 0, links 1..38, coil at 39.
  void ContactLinksCoil(int line) {
    grid_test::Put(grid(), line, 0, Contact());
    for (int c = 1; c < 39; ++c) grid_test::Put(grid(), line, c, Link(1, 0));
    grid_test::Put(grid(), line, 39, grid_test::Coil());
  }

  // Selects the cell (which stands at its line and column, shown one row
  // per line) for a drop at (row, col).
  CDiagramEntity* Drag(CDiagramEntity* c, int row, int col) {
    c->SetOrgLineNo(c->GetLineNo());
    c->SetOrgColNo(c->GetColNo());
    c->SetWAOrgLineNo(c->GetLineNo());
    c->SetWAOrgColNo(c->GetColNo());
    c->SetLineNo(views.GetAt(row)->m_nLineNo);
    c->SetColNo(views.GetAt(row)->m_nFirstCol + col);
    c->SetWALineNo(row);
    c->SetWAColNo(col);
    sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, c));
    return c;
  }
  // A fresh cell pasted at (row, col), copied from (orgRow, orgCol).
  CDiagramEntity* Paste(CDiagramEntity* fresh, int row, int col, int orgRow = 0, int orgCol = 0) {
    spare.emplace_back(fresh);
    fresh->SetLineNo(orgRow);
    fresh->SetColNo(orgCol);
    return Drag(fresh, row, col);
  }
  // Pasted cells now in a slot belong to the grid.
  void Settle() {
    for (auto& c : spare) {
      if (!c) continue;
      const CVRKLadderCmtLine* line = grid().GetCmtLine(c->GetLineNo());
      if (line != nullptr && line->GetCell(c->GetColNo()) == c.get()) (void)c.release();
    }
  }

  int Drop(int move, int check = 0, int target = 0) {
    int rows[4] = {-1, -1, -1, -1};
    int lineBlock = 0;
    const int result = grid().InsertLineCol(views, check, 0, 0, 0, target, 0, sel, lineBlock, rows[0], rows[1],
                                            rows[2], rows[3], move);
    Settle();
    return result;
  }
};

TEST_F(Moves, AContactTakesALinkInFrontOfTheCoil) {
  ContactLinksCoil(5);
  CDiagramEntity* coil = box.GetAtCmt(5, 39);
  CDiagramEntity* pasted = Paste(Contact(), 5, 1);
  EXPECT_EQ(Drop(0), 1);
  EXPECT_EQ(box.GetAtCmt(5, 1), pasted);
  EXPECT_EQ(pasted->GetLineNo(), 5);
  EXPECT_EQ(pasted->GetColNo(), 1);
  EXPECT_EQ(box.GetAtCmt(5, 39), coil);
  for (int c = 2; c < 39; ++c) EXPECT_EQ(box.GetAtCmt(5, c)->GetLadderCode(), 32) << c;
  // The link given up is deleted and named in the removed-link list.
  EXPECT_EQ(grid().GetDelVHLineObjArray().GetSize(), 1);
}

TEST_F(Moves, MovingACellBetweenLinesAndRepairingTheWire) {
  ContactLinksCoil(5);
  ContactLinksCoil(7);
  CDiagramEntity* moved = box.GetAtCmt(7, 0);
  Drag(moved, 5, 1);
  EXPECT_EQ(Drop(1), 1);
  EXPECT_EQ(box.GetAtCmt(5, 1), moved);
  EXPECT_EQ(box.GetAtCmt(7, 0), nullptr);
  EXPECT_EQ(moved->GetOrgLineNo(), 5);
  EXPECT_EQ(moved->GetOrgColNo(), 1);
}

TEST_F(Moves, MovingWithinALineClosesUpAndKeepsTheLinks) {
  ContactLinksCoil(5);
  CDiagramEntity* second = Contact();
  box.RemoveAtCmt(5, 1);
  grid_test::Put(grid(), 5, 1, second);
  CDiagramEntity* first = box.GetAtCmt(5, 0);
  Drag(first, 5, 5);
  EXPECT_EQ(Drop(1), 1);
  // The cell leaves column 0, the line closes up, and the cell goes in
  // before the cell that stood at column 5.
  EXPECT_EQ(box.GetAtCmt(5, 0), second);
  EXPECT_EQ(box.GetAtCmt(5, 4), first);
  EXPECT_EQ(first->GetColNo(), 4);
  EXPECT_EQ(second->GetColNo(), 0);
  int links = 0;
  for (int c = 0; c < 40; ++c) links += box.GetAtCmt(5, c) != nullptr && box.GetAtCmt(5, c)->GetLadderCode() == 32;
  EXPECT_EQ(links, 37);
  EXPECT_TRUE(grid().GetDelVHLineObjArray().IsEmpty());
}

TEST_F(Moves, TheModelLineFormPastesByLine) {
  ContactLinksCoil(5);
  for (int c = 0; c < 39; ++c) {
    box.RemoveAtCmt(6, c);
    grid_test::Put(grid(), 6, c, Contact());
  }
  CDiagramEntity* pasted = Paste(Contact(), 5, 1);
  EXPECT_EQ(grid().CheckInsertObjs(views, sel, 0, 0, 0, 0, 0, 5, 5), 1);
  EXPECT_EQ(grid().InsertGo(views, 0, sel, 0, 0, 0, 5, 5), 1);
  Settle();
  EXPECT_EQ(box.GetAtCmt(5, 1), pasted);
  // A full line has no room.
  sel.DeleteAll();
  Paste(Contact(), 6, 1);
  EXPECT_EQ(grid().CheckInsertObjs(views, sel, 0, 0, 0, 0, 0, 6, 6), 0);
  const QString before = Print(grid().GetCmtLine(6));
  EXPECT_EQ(grid().InsertGo(views, 0, sel, 0, 0, 0, 6, 6), 0);
  EXPECT_EQ(Print(grid().GetCmtLine(6)), before);
}

TEST_F(Moves, UserFunctionPlacementIsTheGrids) {
  CVRKUserFuncEntity function;
  int a = -1;
  int b = -1;
  int c = -1;
  int d = -1;
  int e = -1;
  EXPECT_EQ(box.GetUserFunctionInfo(views, a, b, c, d, e, 0, 0, &function), 0);
  EXPECT_EQ(box.AddUserFunction(views, 3, b, c, d, e, 0, 0, &function), 0);
  auto* header = new CVRKLadderEntityUserFunction;
  header->SetLineNo(0);
  header->SetColNo(0);
  function.GetHeader()->Add(header);
  EXPECT_EQ(box.GetUserFunctionInfo(views, a, b, c, d, e, 0, 0, &function), 1);
  EXPECT_EQ(a, grid().GetLastCmtIndex() + 1);
}

TEST_F(Moves, ACoilOntoALineWithAnOutputIsRefused) {
  ContactLinksCoil(5);
  ContactLinksCoil(7);
  const QString before = Print(grid().GetCmtLine(5)) + Print(grid().GetCmtLine(7));
  Drag(box.GetAtCmt(7, 39), 5, 39);
  EXPECT_EQ(grid().CheckInsertWAObjs(views, sel, 0, 0, 0, 0, 1, 5, 5), 0);
  EXPECT_EQ(Drop(1), 0);
  EXPECT_EQ(Print(grid().GetCmtLine(5)) + Print(grid().GetCmtLine(7)), before);
}

TEST_F(Moves, AnUnselectedVerticalLinkStaysBehind) {
  ContactLinksCoil(5);
  CDiagramEntity* cell = Contact(1);
  grid_test::Put(grid(), 6, 2, cell);
  cell->SetSelLadder(1);
  cell->SetSelVLadder(0);
  Drag(cell, 9, 2);
  EXPECT_EQ(Drop(1), 1);
  EXPECT_EQ(box.GetAtCmt(9, 2), cell);
  EXPECT_EQ(cell->GetVLadderFlag(), 0);
  CDiagramEntity* left = box.GetAtCmt(6, 2);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->GetLadderCode(), 32);
  EXPECT_EQ(left->GetVLadderFlag(), 1);
  EXPECT_EQ(left->GetSelVLadder(), 1);
  EXPECT_EQ(left->GetLineNo(), 6);
  EXPECT_EQ(left->GetColNo(), 2);
  EXPECT_EQ(left->GetParent(), &box);
}

TEST_F(Moves, OnlyALinkMoves) {
  struct Case {
    bool targetHoldsContact;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.targetHoldsContact);
    sel.DeleteAll();
    CDiagramEntity* link = Link(1, 1);
    grid_test::Put(grid(), 6, 3, link);
    link->SetSelLadder(0);
    link->SetSelVLadder(1);
    CDiagramEntity* there = nullptr;
    if (c.targetHoldsContact) {
      there = Contact();
      grid_test::Put(grid(), 9, 3, there);
    }
    Drag(link, 9, 3);
    EXPECT_EQ(Drop(1), 1);
    EXPECT_EQ(box.GetAtCmt(6, 3), link);
    EXPECT_EQ(link->GetVLadderFlag(), 0);
    CDiagramEntity* target = box.GetAtCmt(9, 3);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetVLadderFlag(), 1);
    if (there != nullptr) {
      EXPECT_EQ(target, there);
    } else {
      EXPECT_EQ(target->GetLadderCode(), 32);
    }
    box.RemoveAtCmt(6, 3);
    box.RemoveAtCmt(9, 3);
  }
}

TEST_F(Moves, ALineCommentGoesToAnOutputWithoutOne) {
  ContactLinksCoil(5);
  ContactLinksCoil(7);
  ContactLinksCoil(9);
  CDiagramEntity* from = box.GetAtCmt(7, 39);
  from->SetLineComment(QStringLiteral("pump on"));
  box.GetAtCmt(9, 39)->SetLineComment(QStringLiteral("taken"));
  auto comment = [&](int toRow) {
    sel.DeleteAll();
    from->SetWALineNo(7);
    from->SetWAColNo(39);
    from->SetWALineCommentLineNo(toRow);
    from->SetWAOrgLineCommentLineNo(7);
    from->SetLineCommentLineNo(toRow);
    from->SetOrgLineCommentLineNo(7);
    sel.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, from));
  };
  comment(9);
  EXPECT_EQ(Drop(1), 0);
  EXPECT_EQ(box.GetAtCmt(9, 39)->GetLineComment(), QStringLiteral("taken"));
  comment(5);
  EXPECT_EQ(Drop(1), 1);
  EXPECT_EQ(box.GetAtCmt(5, 39)->GetLineComment(), QStringLiteral("pump on"));
  EXPECT_TRUE(from->GetLineComment().isEmpty());
}

TEST_F(Moves, ACheckChangesNothing) {
  ContactLinksCoil(5);
  ContactLinksCoil(7);
  const QString before = Print(grid().GetCmtLine(5)) + Print(grid().GetCmtLine(7));
  Drag(box.GetAtCmt(7, 0), 5, 1);
  EXPECT_EQ(Drop(1, 1), 1);
  EXPECT_EQ(Print(grid().GetCmtLine(5)) + Print(grid().GetCmtLine(7)), before);
  EXPECT_EQ(changes(), 0);
}

TEST_F(Moves, MovingLinesBeforeALaterLineRefreshesAroundBoth) {
  for (int l = 10; l <= 12; ++l) {
    CDiagramEntity* c = Contact();
    grid_test::Put(grid(), l, 0, c);
    c->SetEditInfo(1);
    Drag(c, 20, 0);
    c->SetLineNo(20 + l - 10);
  }
  const CDiagramEntity* first = box.GetAtCmt(10, 0);
  list->calls.clear();
  EXPECT_EQ(Drop(1, 0, 20), 1);
  EXPECT_EQ(box.GetAtCmt(17, 0), first);
  EXPECT_EQ(first->GetLineNo(), 17);
  std::vector<QString> expected;
  for (int l = 7; l <= 23; ++l) expected.push_back(QStringLiteral("BX_DeleteBlockFromLineNo(%1)").arg(l));
  for (int l = 7; l <= 23; ++l) expected.push_back(QStringLiteral("RefreshRealNmemonic(%1)").arg(l));
  EXPECT_EQ(list->calls, expected);
}

TEST_F(Moves, CopyingLinesMakesNewLines) {
  for (int l = 3; l <= 4; ++l) {
    CDiagramEntity* c = Contact();
    grid_test::Put(grid(), l, 2, c);
    c->SetEditInfo(1);
    Drag(c, 10, 2);
    c->SetLineNo(10 + l - 3);
  }
  const int before = grid().GetSize();
  list->calls.clear();
  EXPECT_EQ(Drop(0, 0, 10), 1);
  // The new lines take the places of empty lines at the bottom: the grid
  // keeps its line count.
  EXPECT_EQ(grid().GetSize(), before);
  for (int l : {10, 11}) {
    CDiagramEntity* copy = box.GetAtCmt(l, 2);
    ASSERT_NE(copy, nullptr) << l;
    EXPECT_NE(copy, box.GetAtCmt(l - 7, 2));  // a clone, not the line's own cell
    EXPECT_EQ(copy->GetLineNo(), l);
    EXPECT_EQ(copy->GetEditInfo(), 0);
  }
  EXPECT_EQ(list->calls, (std::vector<QString>{QStringLiteral("BX_UpdateLineNo(10,1,1)"),
                                               QStringLiteral("BX_UpdateLineNo(11,1,1)")}));
}

// Copied lines need as many empty lines at the bottom of the grid: with a
// cell on its last line they would push it out, and the copy is refused.
TEST_F(Moves, CopyingLinesIntoAFullGridIsRefused) {
  CDiagramEntity* last = Contact();
  grid_test::Put(grid(), grid().GetSize() - 1, 0, last);
  for (int l = 3; l <= 4; ++l) {
    CDiagramEntity* c = Contact();
    grid_test::Put(grid(), l, 2, c);
    c->SetEditInfo(1);
    Drag(c, 10, 2);
    c->SetLineNo(10 + l - 3);
  }
  const int before = grid().GetSize();
  list->calls.clear();
  EXPECT_EQ(Drop(0, 0, 10), 0);
  EXPECT_EQ(grid().GetSize(), before);
  EXPECT_EQ(box.GetAtCmt(before - 1, 0), last);
  EXPECT_EQ(box.GetAtCmt(10, 2), nullptr);
  EXPECT_TRUE(list->calls.empty());
}

TEST_F(Moves, TheEndLineBlockMoveRefusesOnTheFullGrid) {
  Drag(Contact(), 3, 0);
  spare.emplace_back(sel.GetRecord(0)->m_entity);
  EXPECT_EQ(grid().MoveEndLadderMoving(sel, 3, 3, 1), 0);
}

TEST(MovesBlock, ChangeIndexEndLadder) {
  struct Case {
    int to, from, count;
    int regionAt;  // line opening a user-function region, -1 none
    std::vector<int> expected;  // tags by index after the move
  };
  const Case cases[] = {
      {1, 4, 2, -1, {0, 4, 5, 1, 2, 3, 6, 7, 8, 9}},
      {6, 1, 2, -1, {0, 3, 4, 5, 6, 7, 1, 2, 8, 9}},
      {6, 1, 2, 4, {0, 3, -1, -1, 1, 2, 4, 5, 6, 7, 8, 9}},
      {3, 3, 2, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    CVRKLadderCmtManager grid;
    grid.AddLineObArray(9);
    for (int l = 0; l < 10; ++l) {
      CDiagramEntity* tag = Contact();
      tag->SetLineComment(QString::number(l));
      grid_test::Put(grid, l, 0, tag);
    }
    if (c.regionAt >= 0) grid.GetCmtLine(c.regionAt)->SetUserFuncKind(1);
    grid.ChangeIndexEndLadder(c.to, c.from, c.count);
    ASSERT_EQ(grid.GetSize(), static_cast<int>(c.expected.size())) << c.to << " " << c.from;
    for (int i = 0; i < grid.GetSize(); ++i) {
      const CDiagramEntity* cell = grid.GetEntity(i, 0);
      EXPECT_EQ(cell != nullptr ? cell->GetLineComment().toInt() : -1, c.expected[static_cast<std::size_t>(i)])
          << "to " << c.to << " from " << c.from << " at " << i;
      const int tag = cell != nullptr ? cell->GetLineComment().toInt() : -1;
      if (tag >= c.from && tag < c.from + c.count) {
        EXPECT_EQ(cell->GetLineNo(), i) << "moved line " << tag;
      }
      EXPECT_EQ(grid.GetCmtLine(i)->GetSize(), 40);
    }
  }
}

// Line 5 shown on two rows (columns 0..19 and 20..39); its only free column
// is 30, which both rows' insertions would need.
struct PartialMoves : Moves {
  void SetUp() override {
    Moves::SetUp();
    views.DeleteWAInfoAllLines();
    for (int l = 0; l < 5; ++l) AddRow(l, 0, 39, 1);
    AddRow(5, 0, 19, 2);
    AddRow(5, 20, 39, 2);
    for (int l = 6; l < 40; ++l) AddRow(l, 0, 39, 1);
    for (int c = 0; c < 39; ++c) grid_test::Put(grid(), 5, c, c == 30 ? Link(1, 0) : Contact());
    grid_test::Put(grid(), 5, 39, grid_test::Coil());
    ContactLinksCoil(9);
    box.RemoveAtCmt(9, 1);
    grid_test::Put(grid(), 9, 1, Contact());
    main.receiver.received.clear();
  }
  // Rows 5 and 6 show line 5; row r + 1 shows line r for r >= 6.
  CDiagramEntity* DragTo(CDiagramEntity* c, int fromLine, int fromCol, int row, int col) {
    c->SetOrgLineNo(fromLine);
    c->SetOrgColNo(fromCol);
    c->SetWAOrgLineNo(fromLine + 1);
    c->SetWAOrgColNo(fromCol);
    c->SetLineNo(5);
    c->SetColNo(views.GetAt(row)->m_nFirstCol + col);
    c->SetWALineNo(row);
    c->SetWAColNo(col);
    sel.Add(new CVRKSelectObj(CVRKSelectObj::kCell, c));
    return c;
  }
  std::vector<QString> Snapshot() {
    std::vector<QString> out;
    for (int l = 0; l < 16; ++l) out.push_back(Print(grid().GetCmtLine(l)));
    return out;
  }
  void PutBack(CVRKUndoDataSaved& record) {
    ASSERT_GE(record.m_nFirstSavedLine, 0);
    EXPECT_EQ(grid().InsertLine(record.m_nFirstSavedLine, record.m_arrSavedLines.GetSize(), &record.m_arrSavedLines),
              1);
    record.ClearSavedData();
  }
};

TEST_F(PartialMoves, APasteStopsAtTheFirstRowWithoutRoomAndUndoGivesItBack) {
  const std::vector<QString> before = Snapshot();
  ASSERT_EQ(box.CreateUndo(1, 1, 0, 0), 1);
  box.PushUndoLadderData(-1, -1, -1, 5, 0, 1);
  CDiagramEntity* a = Paste(Contact(), 5, 2);
  CDiagramEntity* b = Paste(Contact(), 6, 2);
  // Each row has room on its own.
  int p = 0;
  EXPECT_EQ(box.InsertLineCol(views, nullptr, 1, 0, 0, 0, 5, 0, sel, p, 0), 1);
  EXPECT_EQ(changes(), 0);
  CVRKUpdateLineInfo update;
  EXPECT_EQ(box.InsertLineCol(views, &update, 0, 0, 0, 0, 5, 0, sel, p, 0), 0);
  Settle();
  EXPECT_EQ(box.GetAtCmt(5, 2), a);
  for (int c = 0; c < 40; ++c) EXPECT_NE(box.GetAtCmt(5, c), b);
  EXPECT_EQ(box.IsModified(), 1);
  EXPECT_EQ(changes(), 1);
  box.ReleaseUndoLadderData();
  std::unique_ptr<CVRKUndoData> record = box.PopUndo();
  auto* saved = dynamic_cast<CVRKUndoDataSaved*>(record.get());
  ASSERT_NE(saved, nullptr);
  PutBack(*saved);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PartialMoves, AMoveStopsPartWayAndUndoGivesBothLinesBack) {
  const std::vector<QString> before = Snapshot();
  ASSERT_EQ(box.CreateUndo(3, 1, 0, 0), 1);
  box.PushUndoLadderData(9, 0, 1, 5, 0, 1);
  CDiagramEntity* a = DragTo(box.GetAtCmt(9, 0), 9, 0, 5, 2);
  CDiagramEntity* b = DragTo(box.GetAtCmt(9, 1), 9, 1, 6, 2);
  int p = 0;
  EXPECT_EQ(box.InsertLineCol(views, nullptr, 0, 0, 0, 0, 5, 0, sel, p, 1), 0);
  EXPECT_EQ(box.GetAtCmt(5, 2), a);
  EXPECT_EQ(box.GetAtCmt(9, 0), nullptr);
  EXPECT_EQ(box.GetAtCmt(9, 1), b);  // its row had no room: it stays
  EXPECT_EQ(changes(), 1);
  box.ReleaseUndoLadderData();
  std::unique_ptr<CVRKUndoData> record = box.PopUndo();
  auto* saved = dynamic_cast<CVRKUndoDataSaved*>(record.get());
  ASSERT_NE(saved, nullptr);
  PutBack(*saved);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Moves, RungCommentDrops) {
  CVRKLadderCmtLine* comment = grid().GetCmtLine(3);
  comment->SetLineKind(1);
  comment->SetRungComment(QStringLiteral("start"));
  ContactLinksCoil(8);
  auto pick = [&](int toRow) {
    sel.DeleteAll();
    comment->SetRungCommentLineNo(toRow);
    comment->SetRungCommentOrgLineNo(3);
    comment->SetWARungCommentLineNo(0, toRow);
    comment->SetWARungCommentOrgLineNo(0, 3);
    comment->SetWARungCommentColNo(0, 0);
    auto* r = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
    r->m_cmtLine = comment;
    sel.Add(r);
  };
  // A copy onto a line with cells is refused.
  pick(8);
  EXPECT_EQ(grid().CheckInsertWARungComment(views, sel, 0, 0, 0, 0, 0, 8, 8), 0);
  EXPECT_EQ(Drop(0), 0);
  EXPECT_EQ(grid().GetCmtLine(8)->GetLineKind(), 0);
  // Onto an empty ladder line it is accepted.
  pick(6);
  EXPECT_EQ(Drop(0), 1);
  EXPECT_EQ(grid().GetCmtLine(6)->GetLineKind(), 1);
  EXPECT_EQ(grid().GetCmtLine(6)->GetRungComment(), QStringLiteral("start"));
  // A move onto a line with cells puts the comment line before it.
  pick(8);
  EXPECT_EQ(Drop(1), 1);
  EXPECT_EQ(grid().GetCmtLine(7), comment);
  EXPECT_NE(box.GetAtCmt(8, 0), nullptr);
}

// Rows: line 2 is wrapped over rows 2 and 3, so row r shows line r - 1
// from row 3 on.
struct ContainerInsert : Moves {
  void SetUp() override {
    Moves::SetUp();
    views.DeleteWAInfoAllLines();
    AddRow(0, 0, 39, 1);
    AddRow(1, 0, 39, 1);
    AddRow(2, 0, 29, 2);
    AddRow(2, 30, 39, 2, 1);
    for (int l = 3; l < 40; ++l) AddRow(l, 0, 39, 1);
    CDiagramEntity* end = grid_test::BoxPiece(1, 1, 0, 0, 2);
    end->SetLadderCode(128);
    end->SetCommandID(0xFFFF);
    grid_test::Put(grid(), 6, 39, end);
    main.receiver.received.clear();
  }
};

TEST_F(ContainerInsert, APasteOntoTheEndLineAddsALineAndReportsModelLines) {
  box.SetRunBlockFlag(1);
  CDiagramEntity* pasted = Paste(Contact(), 7, 0, 0, 0);
  pasted->SetOrgLineNo(3);  // shown on row 3, which is line 2
  list->calls.clear();
  CVRKUpdateLineInfo update;
  update.m_flag = 7;
  int p = 0;
  EXPECT_EQ(box.InsertLineCol(views, &update, 0, 0, 0, 0, 6, 0, sel, p, 0), 1);
  Settle();
  EXPECT_EQ(box.GetAtCmt(6, 0), pasted);
  EXPECT_EQ(grid().IsEndLine(7), 1);
  EXPECT_NE(std::find(list->calls.begin(), list->calls.end(), QStringLiteral("RefreshRealNmemonic(6)")),
            list->calls.end());
  EXPECT_NE(std::find(list->calls.begin(), list->calls.end(), QStringLiteral("RefreshRealNmemonic(7)")),
            list->calls.end());
  EXPECT_EQ(update.m_line1, 6);
  EXPECT_EQ(update.m_line2, 6);
  EXPECT_EQ(update.m_line3, 2);
  EXPECT_EQ(update.m_line4, 2);
  EXPECT_EQ(update.m_flag, 7);
  EXPECT_EQ(box.IsModified(), 1);
  EXPECT_GE(changes(), 1);
}

TEST_F(ContainerInsert, ACheckGivesTheGridsAnswerAndALineBlockClearsTheFlag) {
  ContactLinksCoil(10);
  CDiagramEntity* c = box.GetAtCmt(10, 0);
  c->SetEditInfo(1);
  Drag(c, 12, 0);
  c->SetOrgLineNo(10);
  c->SetLineNo(12);
  int p = 0;
  EXPECT_EQ(box.InsertLineCol(views, nullptr, 1, 0, 0, 0, 12, 0, sel, p, 0), 1);
  EXPECT_EQ(changes(), 0);
  EXPECT_EQ(box.GetAtCmt(12, 0), nullptr);
  CVRKUpdateLineInfo update;
  update.m_flag = 3;
  EXPECT_EQ(box.InsertLineCol(views, &update, 0, 0, 0, 0, 13, 0, sel, p, 0), 1);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(update.m_flag, 0);
  ASSERT_NE(box.GetAtCmt(12, 0), nullptr);
  EXPECT_NE(box.GetAtCmt(12, 0), c);
  EXPECT_EQ(changes(), 1);
}

// User-function regions: line 4 opens and line 8 closes one; line 3 is
// wrapped over two rows.
struct Regions : Moves {
  void SetUp() override {
    Moves::SetUp();
    views.DeleteWAInfoAllLines();
    for (int l = 0; l < 3; ++l) AddRow(l, 0, 39, 1);
    AddRow(3, 0, 29, 2);
    AddRow(3, 30, 39, 2, 1);
    for (int l = 4; l < 40; ++l) AddRow(l, 0, 39, 1);
    grid().GetCmtLine(4)->SetUserFuncKind(1);
    for (int l = 5; l < 8; ++l) grid().GetCmtLine(l)->SetUserFuncKind(2);
    grid().GetCmtLine(8)->SetUserFuncKind(3);
    for (int l = 0; l < 12; ++l) grid_test::Put(grid(), l, 0, Contact());
  }
  static void Free(CObArray& infos) {
    for (CObject* o : infos) delete o;
    infos.RemoveAll();
  }
  std::vector<int> Flagged() {
    std::vector<int> out;
    for (int l = 0; l < 12; ++l)
      if (grid().GetCmtLine(l)->GetDelFlag() == 1) out.push_back(l);
    return out;
  }
};

TEST_F(Regions, ARegionOpenedAboveTheRowsIsWalkedBackExactly) {
  // Rows 8 and 9 show lines 7 and 8 (the closing line).
  for (int measure : {1, 0}) {
    SCOPED_TRACE(measure);
    CObArray infos;
    int firstLine = -1;
    int lastLine = -1;
    int regionFirst = -1;
    int regionLast = -1;
    EXPECT_EQ(box.GetUserFunctionBlock(0, views, infos, firstLine, lastLine, measure, 8, 9, regionFirst, regionLast),
              1);
    EXPECT_EQ(regionFirst, 4);
    EXPECT_EQ(regionLast, 9);
    if (measure == 1) {
      EXPECT_EQ(infos.GetSize(), 0);
      EXPECT_TRUE(Flagged().empty());
    } else {
      EXPECT_EQ(infos.GetSize(), 5);
      EXPECT_EQ(Flagged(), (std::vector<int>{4, 5, 6, 7, 8}));
      EXPECT_EQ(firstLine, 4);
      EXPECT_EQ(lastLine, 8);
    }
    Free(infos);
  }
}

TEST_F(Regions, ARegionStillOpenWalksOnToItsClosingLine) {
  for (int measure : {1, 0}) {
    SCOPED_TRACE(measure);
    CObArray infos;
    int firstLine = -1;
    int lastLine = -1;
    int regionFirst = -1;
    int regionLast = -1;
    // Rows 5 and 6 show lines 4 and 5.
    EXPECT_EQ(box.GetUserFunctionBlock(0, views, infos, firstLine, lastLine, measure, 5, 6, regionFirst, regionLast),
              1);
    EXPECT_EQ(regionFirst, 5);
    EXPECT_EQ(regionLast, 8);
    if (measure == 0) {
      EXPECT_EQ(Flagged(), (std::vector<int>{4, 5, 6, 7, 8}));
      EXPECT_EQ(lastLine, 8);
    }
    Free(infos);
  }
}

TEST_F(Regions, APartOfAWrappedLineIsRecordedAsAPart) {
  CObArray infos;
  int firstLine = -1;
  int lastLine = -1;
  int regionFirst = -1;
  int regionLast = -1;
  // Row 3 is the first of the two rows of line 3.
  EXPECT_EQ(box.GetUserFunctionBlock(0, views, infos, firstLine, lastLine, 0, 3, 3, regionFirst, regionLast), 0);
  ASSERT_EQ(infos.GetSize(), 1);
  const auto* info = static_cast<CVRKDelLineInfo*>(infos.GetAt(0));
  EXPECT_EQ(info->m_nWhole, 0);
  EXPECT_EQ(info->m_pRow, views.GetAt(3));
  EXPECT_TRUE(Flagged().empty());
  Free(infos);
}

TEST_F(Regions, DeletingWholeLinesAndParts) {
  // A part of wrapped line 3: the row's columns and its fill cells go.
  CVRKCurrentWorkArea* part = views.GetAt(4);  // columns 30..39 of line 3
  grid_test::Put(grid(), 3, 31, Contact());
  grid_test::Put(grid(), 3, 20, Contact());
  part->AddHLineEntity(30, 5);
  ASSERT_EQ(part->m_fillCells.GetSize(), 1);
  // A whole line: line 9, marked.
  grid().GetCmtLine(9)->SetDelFlag(1);
  const CDiagramEntity* below = box.GetAtCmt(10, 0);
  CObArray infos;
  auto* whole = new CVRKDelLineInfo;
  whole->m_pLine = grid().GetCmtLine(9);
  infos.Add(whole);
  auto* piece = new CVRKDelLineInfo;
  piece->m_pLine = grid().GetCmtLine(3);
  piece->m_nWhole = 0;
  piece->m_pRow = part;
  infos.Add(piece);
  list->calls.clear();
  box.DelUserFunctionBlockEx(views, infos, 0, 12, 0, 0, 0);
  EXPECT_EQ(infos.GetSize(), 0);
  EXPECT_EQ(box.GetAtCmt(3, 31), nullptr);
  EXPECT_NE(box.GetAtCmt(3, 20), nullptr);  // another row's column stays
  EXPECT_NE(box.GetAtCmt(3, 0), nullptr);
  EXPECT_EQ(part->m_fillCells.GetSize(), 0);
  EXPECT_EQ(box.GetAtCmt(9, 0), below);
  EXPECT_EQ(list->calls, (std::vector<QString>{QStringLiteral("BX_DeleteBlockFromLineNo(9)"),
                                               QStringLiteral("BX_UpdateLineNo(9,1,0)")}));
  EXPECT_GE(changes(), 3);
}

TEST_F(Regions, AnOutputRowLosesItsOutputColumns) {
  CVRKCurrentWorkArea* part = views.GetAt(4);
  part->m_nOutStartCol = 38;
  part->m_nOutColCount = 2;
  grid_test::Put(grid(), 3, 33, Contact());
  grid_test::Put(grid(), 3, 38, grid_test::BoxPiece(2, 1, 0, 0, 2));
  grid_test::Put(grid(), 3, 39, grid_test::BoxPiece(2, 1, 1, 0, 2));
  CObArray infos;
  auto* piece = new CVRKDelLineInfo;
  piece->m_pLine = grid().GetCmtLine(3);
  piece->m_nWhole = 0;
  piece->m_pRow = part;
  infos.Add(piece);
  box.DelUserFunctionBlockEx(views, infos, 4, 4, 0, 0, 0);
  EXPECT_EQ(box.GetAtCmt(3, 38), nullptr);
  EXPECT_EQ(box.GetAtCmt(3, 39), nullptr);
  EXPECT_NE(box.GetAtCmt(3, 33), nullptr);
}

}  // namespace

// Room checks of a drop. Line 2 is wrapped over rows 2 (columns 0..29) and 3
// (columns 30..39 behind a leading marker), so row r shows line r - 1 from
// row 4 on. Line 2: contacts, plain links at 10..14 and 33..37, a coil at
// 39. Line 1: a coil alone. Line 4 (row 5): contacts 0..38. Line 6 (row 7):
// a rung comment. Line 7 (row 8): contacts 0..39. Line 9 (row 10): contacts
// with links at 10..14, the one at 12 with a vertical link.
struct RoomChecks : Moves {
  void SetUp() override {
    Moves::SetUp();
    views.DeleteWAInfoAllLines();
    AddRow(0, 0, 39, 1);
    AddRow(1, 0, 39, 1);
    AddRow(2, 0, 29, 2);
    AddRow(2, 30, 39, 2, 1);
    for (int l = 3; l < 40; ++l) AddRow(l, 0, 39, 1);
    grid_test::Put(grid(), 1, 39, grid_test::Coil());
    for (int c = 0; c < 39; ++c) {
      const bool link = (c >= 10 && c <= 14) || (c >= 33 && c <= 37);
      grid_test::Put(grid(), 2, c, link ? Link(1, 0) : Contact());
      grid_test::Put(grid(), 4, c, Contact());
      grid_test::Put(grid(), 9, c, c >= 10 && c <= 14 ? Link(1, c == 12 ? 1 : 0) : Contact());
    }
    grid_test::Put(grid(), 2, 39, grid_test::Coil());
    for (int c = 0; c < 40; ++c) grid_test::Put(grid(), 7, c, Contact());
    grid().GetCmtLine(6)->SetLineKind(1);
    main.receiver.received.clear();
  }
  void Fresh() {
    sel.DeleteAll();
  }
};

TEST_F(RoomChecks, TheStreamCountByLineNeedsARunOnEveryLadderLine) {
  struct Case {
    int first, last, minCol, need, expected;
  };
  const Case cases[] = {
      {2, 2, 0, 5, 1},    // links 10..14
      {2, 2, 0, 6, 0},    // no run of six
      {2, 2, 15, 5, 1},   // the run at 33..37
      {2, 2, 34, 5, 0},   // only 34..37 from there
      {9, 9, 0, 2, 1},    // 10..11 before the vertical link
      {9, 9, 0, 3, 0},    // a link with a vertical link breaks the run
      {0, 0, 0, 40, 1},   // an empty line is one run
      {6, 6, 0, 5, 1},    // a rung-comment line is passed
      {2, 4, 0, 5, 0},    // line 4 has no free column
      {0, 3, 0, 5, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(grid().GetInsertOKCellCountStream(views, sel, c.first, c.last, 0, c.minCol, 0, c.need), c.expected)
        << c.first << ".." << c.last << " from " << c.minCol << " need " << c.need;
  // A line that ends with an output takes no further output.
  Paste(grid_test::Coil(), 2, 39);
  EXPECT_EQ(grid().GetInsertOKCellCountStream(views, sel, 2, 2, 0, 0, 0, 1), 0);
  Fresh();
  Paste(grid_test::Coil(), 5, 39);
  EXPECT_EQ(grid().GetInsertOKCellCountStream(views, sel, 4, 4, 0, 38, 0, 1), 1);
  EXPECT_EQ(grid().GetInsertOKCellCountStream(views, sel, 4, 4, 0, 38, 0, 2), 0);
}

TEST_F(RoomChecks, TheStreamCountByViewRowCountsFromTheRowsColumns) {
  struct Case {
    int first, last, minCol, need, expected;
  };
  const Case cases[] = {
      {2, 2, 10, 5, 1},   // row 2 starts at column 0
      {3, 3, 4, 5, 1},    // view column 4 of row 3 is column 33
      {3, 3, 5, 5, 0},    // column 34: four free columns left
      {3, 3, 1, 5, 1},    // from column 30 the run at 33 is found
      {2, 3, 10, 5, 0},   // row 3 from column 39: the coil
      {2, 3, 4, 5, 1},
      {5, 5, 0, 1, 1},    // line 4: its last column is free
      {5, 5, 0, 2, 0},
      {7, 7, 0, 5, 1},    // a rung-comment line is passed
      {2, 5, 0, 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(grid().GetInsertOKWACellCountStream(views, sel, c.first, c.last, 0, c.minCol, 0, c.need), c.expected)
        << c.first << ".." << c.last << " from " << c.minCol << " need " << c.need;
  Paste(grid_test::Coil(), 3, 9);
  EXPECT_EQ(grid().GetInsertOKWACellCountStream(views, sel, 3, 3, 0, 4, 0, 1), 0);
  Fresh();
  Paste(grid_test::Coil(), 5, 39);
  EXPECT_EQ(grid().GetInsertOKWACellCountStream(views, sel, 5, 5, 0, 0, 0, 1), 1);
}

TEST_F(RoomChecks, OverColSizeByViewRowKeepsTheCellsInsideTheLine) {
  struct Case {
    int row, col, anchor, expected;
  };
  const Case cases[] = {
      {0, 38, 0, 1},
      {0, 39, 0, 0},   // would run into the last column
      {0, 39, 1, 1},   // a left-anchored cell is not measured
      {1, 37, 0, 1},   // the coil's column is not usable
      {1, 38, 0, 0},
      {3, 8, 0, 1},    // row 3: view column 8 is column 37
      {3, 9, 0, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    CDiagramEntity* cell = Paste(Contact(), c.row, c.col);
    cell->SetStartPosFlag(c.anchor);
    EXPECT_EQ(grid().CheckOverColSize(views, 0, 0, 39, sel, 0, 0), c.expected) << c.row << ":" << c.col;
  }
  // Two cells are measured by their count from the leftmost one.
  Fresh();
  Paste(Contact(), 0, 37);
  Paste(Contact(), 0, 38);
  EXPECT_EQ(grid().CheckOverColSize(views, 0, 0, 39, sel, 0, 0), 1);
  Fresh();
  Paste(Contact(), 0, 30);
  Paste(Contact(), 0, 31);
  Paste(Contact(), 0, 38);
  EXPECT_EQ(grid().CheckOverColSize(views, 0, 0, 39, sel, 0, 0), 1);
  Fresh();
  Paste(Contact(), 0, 37);
  Paste(Contact(), 0, 38);
  Paste(Contact(), 0, 39);
  EXPECT_EQ(grid().CheckOverColSize(views, 0, 0, 39, sel, 0, 0), 0);
  // An output needs the line's end free of other cells.
  const struct {
    int row, expected;
  } outputs[] = {{0, 1}, {5, 1}, {8, 0}};
  for (const auto& o : outputs) {
    Fresh();
    Paste(grid_test::Coil(), o.row, 39);
    EXPECT_EQ(grid().CheckOverColSize(views, 0, 0, 39, sel, 0, 0), o.expected) << o.row;
  }
  EXPECT_EQ(grid().CheckOverColSize(views, 0, 0, -1, sel, 0, 0), 0);
}

TEST_F(RoomChecks, OverColSizeByLineCountsTheFreeEnd) {
  // Line 1: the coil alone. Line 4 (row 5): contacts 0..38, one free column.
  struct Case {
    int row, cells, coil, orgRow, sameLine, allowOutput, expected;
  };
  const Case cases[] = {
      {1, 0, 1, 0, 0, 0, 0},   // a second output
      {1, 0, 1, 0, 0, 1, 1},   // allowed
      {5, 1, 0, 0, 0, 0, 1},
      {5, 2, 0, 0, 0, 0, 1},   // one free column, one more tolerated
      {5, 3, 0, 0, 0, 0, 0},
      {5, 3, 0, 5, 1, 0, 1},   // cells of the line itself are not measured
      {5, 3, 0, 0, 1, 0, 0},   // from another line they are
  };
  for (const Case& c : cases) {
    Fresh();
    for (int i = 0; i < c.cells; ++i) Paste(Contact(), c.row, i, c.orgRow, 20 + i);
    if (c.coil == 1) Paste(grid_test::Coil(), c.row, 39, c.orgRow, 39);
    EXPECT_EQ(grid().CheckOverColSize(views, 1, 0, 39, sel, c.sameLine, c.allowOutput), c.expected)
        << "row " << c.row << " cells " << c.cells << " coil " << c.coil << " same " << c.sameLine;
  }
  EXPECT_EQ(grid().CheckOverColSize(views, 1, 0, -1, sel, 0, 1), 0);
}

// The model-line paste uses the stream form where every target line has a
// run of free columns for the cells: the line comment pasted with them then
// goes to the line's output. Without a run the cells still go in by the
// ordinary rule and the comment stays where it was.
TEST_F(Moves, TheModelLinePasteUsesARunOfFreeColumns) {
  struct Case {
    bool run;
    const char* comment;
  };
  const Case cases[] = {{true, "pump"}, {false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run ? "run" : "scattered");
    for (int col = 0; col < 40; ++col) {
      if (box.GetAtCmt(5, col) != nullptr) box.RemoveAtCmt(5, col);
    }
    ContactLinksCoil(5);
    if (!c.run) {
      // Links left only at 10 and 12.
      for (int col = 1; col < 39; ++col) {
        if (col == 10 || col == 12) continue;
        box.RemoveAtCmt(5, col);
        grid_test::Put(grid(), 5, col, Contact());
      }
    }
    CDiagramEntity* coil = box.GetAtCmt(5, 39);
    sel.DeleteAll();
    CDiagramEntity* a = Paste(Contact(), 5, 1);
    CDiagramEntity* b = Paste(Contact(), 5, 2);
    // The copied output's comment, pasted beside the cells.
    auto* carrier = new CVRKLadderEntityCoil;
    spare.emplace_back(carrier);
    carrier->SetLineNo(5);
    carrier->SetLineComment(QStringLiteral("pump"));
    carrier->SetLineCommentLineNo(5);
    carrier->SetOrgLineCommentLineNo(0);
    carrier->SetLineCommentColNo(3);
    carrier->SetOrgLineCommentColNo(3);
    sel.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, carrier));

    EXPECT_EQ(grid().InsertGo(views, 0, sel, 0, 0, 0, 5, 5), 1);
    Settle();
    EXPECT_EQ(box.GetAtCmt(5, 1), a);
    EXPECT_EQ(box.GetAtCmt(5, 2), b);
    EXPECT_EQ(box.GetAtCmt(5, 39), coil);
    EXPECT_EQ(coil->GetLineComment(), QString::fromLatin1(c.comment));
    EXPECT_EQ(carrier->GetLineComment(), QStringLiteral("pump"));
    EXPECT_EQ(grid().GetCmtLine(5)->GetSize(), 40);
    int contacts = 0;
    for (int col = 0; col < 40; ++col) {
      const CDiagramEntity* e = box.GetAtCmt(5, col);
      contacts += e != nullptr && e->GetLadderCode() != 32 && col != 39 ? 1 : 0;
    }
    EXPECT_EQ(contacts, c.run ? 3 : 39);
  }
}
