// Moving, copying and pasting in the ladder editor headless: drags in
// overwrite and insert mode, Ctrl copies, refusals, comments, the END line,
// Copy, Cut and Paste through the clipboard, the untrusted clipboard, and
// undo giving every program back.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/editor/LadderCellInput.h"
#include "ladder_editor/editor/LadderEditState.h"
#include "ladder_editor/editor/LadderMoves.h"
#include "ladder_editor/editor/LadderPaste.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/block_view.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "ladder_editor/testing/ladder_undo_replay.h"
#include "ladder_editor/testing/ladder_view_rows.h"
#include "ladder_editor/testing/quiet_cell_input_host.h"

namespace {

using kv::LadderMoves;

QString Ml(const char* s) { return QString::fromLatin1(s); }

// What the moves asked of the window. The view-line rebuild reconverts the
// named ranges and rebuilds the rows as the window does: every row for a
// full rebuild, else the rows of the named ranges only.
class MovesRecordingHost : public kv::LadderMovesHost {
 public:
  void ShowMessage(int id) override { messages.push_back(id); }
  void ShowText(const QString& text) override { texts << text; }
  void ShowError(const QString& text) override { errors << text; }
  bool CtrlDown() override { return ctrl; }
  void ResetWindow(int clearSelection) override {
    ++resets;
    if (clearSelection == 1 && sel != nullptr) sel->ClearSelectObjArray();
  }
  void RefreshRealViewLine(int full, int kind, int a1, int a2, int b1, int b2, int lineBlock) override {
    log << QStringLiteral("Refresh(%1,%2,%3,%4,%5,%6,%7)").arg(full).arg(kind).arg(a1).arg(a2).arg(b1).arg(b2).arg(
        lineBlock);
    for (const auto& [from, to] : {std::pair{a1, a2}, std::pair{b1, b2}}) {
      if (from < 0) continue;
      for (int l = std::max(from - 1, 0); l <= to + 1; ++l) box->RefreshRealNmemonic(l, 0);
    }
    if (full == 1)
      views->CreateWAInfoAllLines(width, 1);
    else
      views->RefreshUpdateViewLineInfo_Cmt(width, a1, a2, b1, b2);
  }
  void DeleteBand(QRect& range) override {
    ++deletes;
    range = QRect();
  }
  void Repaint() override {}
  void UpdateViews(int first, int last) override { log << QStringLiteral("Views(%1,%2)").arg(first).arg(last); }

  bool ctrl = false;
  std::vector<int> messages;
  QStringList texts;
  QStringList errors;
  QStringList log;
  int resets = 0;
  int deletes = 0;
  kv::LadderSelection* sel = nullptr;
  CVRKLadderEntityContainer* box = nullptr;
  CVRKLadderCmtViewManager* views = nullptr;
  int width = 8;
};

using kv::testing::BlockView;

// What a block shows of itself: kind, lines, start step, instruction names
// and their line comments.
std::vector<BlockView> MovesListOf(CVRKLadderCmtNMManager& nm) {
  return kv::testing::ViewOf(nm, {.steps = false, .lineComments = true});
}

// A line as text: one token a column (code, h, v, comment).
QString MovesPrint(const CVRKLadderCmtLine* line) {
  if (line == nullptr) return Ml("<none>");
  QStringList out;
  if (line->GetLineKind() == 1) out << Ml("#") + line->GetRungComment();
  for (int c = 0; c < line->GetSize(); ++c) {
    const CDiagramEntity* x = line->GetCell(c);
    out << (x == nullptr ? Ml(".")
                         : QStringLiteral("%1%2%3%4")
                               .arg(x->GetLadderCode())
                               .arg(x->GetHLadderFlag() == 1 ? "h" : "")
                               .arg(x->GetVLadderFlag() == 1 ? "v" : "")
                               .arg(x->GetLineComment().isEmpty() ? QString() : Ml("'") + x->GetLineComment()));
  }
  return out.join(QLatin1Char(' '));
}

// A program in a container with the real instruction list (the shared
// ladder program), one view of width 8, the selection, cell input and moves
// bound to all of them.
struct MovesBench : kv::testing::LadderProgram {
  MovesBench() {
    geo.workAreaWidth = 8;
    geo.marginLeft = 60;
    geo.clientWidth = 2000;
    geo.clientHeight = 2000;
  }
  ~MovesBench() {
    if (views) box.RemoveViewLineInfo(views.get());
  }
  MovesBench(const MovesBench&) = delete;
  MovesBench& operator=(const MovesBench&) = delete;

  void Draw(int first, const std::vector<QString>& lines) {
    kv::testing::DrawProgramLines(grid(), cat.c.map, first, lines, &box, &named);
  }
  void Build() {
    grid().RefreshLineColNumber();
    box.SetEndLineNo(grid().GetEndLadderLineNo());
    nm().AllRefreshRealNmemonic();
    views = std::make_unique<CVRKLadderCmtViewManager>(&box, nullptr);
    box.AddViewLineInfo(views.get());
    views->CreateWAInfoAllLines(geo.workAreaWidth, 1);
    sel.Bind(&box, views.get(), &geo);
    in.Bind(&box, views.get(), &geo, &sel, &cellHost, &armed, nullptr, nullptr);
    moves.Bind(&box, views.get(), &geo, &sel, &in, &host);
    host.sel = &sel;
    host.box = &box;
    host.views = views.get();
    box.GetUndoManager()->SetUndoCount(50);
  }
  int Row(int line) const {
    for (int r = 0; r < views->GetLineSize(); ++r)
      if (views->GetAt(r)->m_nLineNo == line) return r;
    return -1;
  }
  std::vector<BlockView> Rebuilt() {
    CVRKLadderCmtNMManager fresh;
    ConvertAll(fresh);
    return MovesListOf(fresh);
  }
  std::vector<QString> Snapshot(int from = 0, int to = 14) {
    std::vector<QString> out;
    for (int l = from; l <= to; ++l)
      out.push_back(QStringLiteral("%1: %2").arg(l).arg(MovesPrint(grid().GetCmtLine(l))));
    return out;
  }
  // Every slot's cell carries that slot's line and column; every line has
  // 40 slots; the rows equal a full rebuild.
  void ExpectCellsAtTheirSlots(int from = 0, int to = 20) {
    const std::vector<kv::testing::ViewRow> rows = kv::testing::ViewRowsOf(*views);
    EXPECT_EQ(rows, kv::testing::FullRebuildRows(&box, *views, geo.workAreaWidth)) << "rows differ from a full rebuild";
    for (int l = from; l <= to; ++l) {
      const CVRKLadderCmtLine* line = grid().GetCmtLine(l);
      ASSERT_NE(line, nullptr) << l;
      EXPECT_EQ(line->GetSize(), 40) << l;
      for (int c = 0; c < line->GetSize(); ++c) {
        const CDiagramEntity* x = line->GetCell(c);
        if (x == nullptr) continue;
        EXPECT_EQ(x->GetLineNo(), l) << "slot " << l << "," << c;
        EXPECT_EQ(x->GetColNo(), c) << "slot " << l << "," << c;
      }
    }
  }
  // The band from (line, col) to (line2, col2) in view positions of the
  // lines' first rows.
  void Select(int line, int col, int line2, int col2) {
    sel.m_anchorLine = Row(line);
    sel.m_anchorCol = col;
    sel.m_curLine = Row(line2);
    sel.m_curCol = col2;
    sel.SelectObjArray(1);
  }
  // Drags from the cell at (line, col) to the view cell (row, col2) and
  // drops with the given mode: 1 when the target positions were accepted.
  int Drag(int line, int col, int toRow, int toCol) {
    sel.m_anchorLine = Row(line);
    sel.m_anchorCol = col;
    sel.m_curLine = toRow;
    sel.m_curCol = toCol;
    sel.MoveSelectPoint();
    if (moves.MoveCellSelectedObjList() != 1) return 0;
    moves.MovedCellSelectedObjList(toRow, toCol, LadderMoves::kMove);
    return 1;
  }
  int UndoCount() { return box.GetUndoManager()->GetCount(); }
  int TopType() {
    CVRKUndoManager* u = box.GetUndoManager();
    std::unique_ptr<CVRKUndoData> top = u->PopUndo();
    if (!top) return -1;
    const int type = top->m_nType;
    pending.push_back(std::move(top));
    return type;
  }
  // Pops and replays the newest record (including one TopType looked at).
  int Undo() {
    if (!pending.empty()) {
      std::unique_ptr<CVRKUndoData> r = std::move(pending.back());
      pending.pop_back();
      return kv::testing::ReplayLadderUndo(box, *r);
    }
    return kv::testing::UndoNewest(box);
  }

  std::unique_ptr<CVRKLadderCmtViewManager> views;
  kv::LadderViewGeometry geo;
  kv::LadderSelection sel;
  kv::testing::QuietCellInputHost cellHost;
  std::unique_ptr<CDiagramEntity> armed;
  // Overwrite mode unless a test says otherwise.
  kv::LadderEditState state{.insertMode = 0};
  kv::LadderCellInput in{state};
  MovesRecordingHost host;
  LadderMoves moves{state};
  kv::LadderPaste paste{moves};
  std::map<QString, CDiagramEntity*> named;
  std::vector<std::unique_ptr<CVRKUndoData>> pending;
};

// The common rung for drags: a contact at 0, links, a coil at 39; END below.
void DrawRungs(MovesBench& b) {
  b.Draw(2, {Ml("C:X0001 - - - ~ O:Y0001"), Ml("C:X0002 ~ O:Y0002")});
  ASSERT_EQ(b.grid().AddEndAppCmd(6), 1);
  b.Build();
}

// ---------------------------------------------------------------- overwrite moves

TEST(LadderMovesOverwrite, ContactOneColumnRightLeavesItsSlotEmptyWithOneMoveRecord) {
  MovesBench b;
  DrawRungs(b);
  const std::vector<QString> before = b.Snapshot();
  const std::vector<BlockView> listBefore = MovesListOf(b.nm());
  b.Select(2, 0, 2, 0);
  CDiagramEntity* contact = b.grid().GetEntity(2, 0);
  ASSERT_NE(contact, nullptr);
  ASSERT_EQ(b.box.GetSelectArray().GetSize(), 1);
  ASSERT_EQ(b.Drag(2, 0, b.Row(2), 1), 1);
  EXPECT_EQ(b.grid().GetEntity(2, 0), nullptr);
  EXPECT_EQ(b.grid().GetEntity(2, 1), contact);
  EXPECT_TRUE(b.host.texts.isEmpty()) << b.host.texts.join(Ml("|")).toStdString();
  // A contact re-wires nothing: the links after it stay.
  EXPECT_EQ(b.grid().GetEntity(2, 2)->GetLadderCode(), 32);
  EXPECT_EQ(b.box.GetSelectArray().GetSize(), 0);
  b.ExpectCellsAtTheirSlots();
  EXPECT_EQ(MovesListOf(b.nm()), b.Rebuilt());
  ASSERT_EQ(b.UndoCount(), 1);
  EXPECT_EQ(b.TopType(), CVRKUndoData::kMoved);
  ASSERT_EQ(b.Undo(), 1);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(MovesListOf(b.nm()), listBefore);
}

TEST(LadderMovesOverwrite, CtrlDragKeepsTheOriginalAndAddsACloneWithOneEditRecord) {
  MovesBench b;
  DrawRungs(b);
  const std::vector<QString> before = b.Snapshot();
  const std::vector<BlockView> listBefore = MovesListOf(b.nm());
  CDiagramEntity* contact = b.grid().GetEntity(3, 0);
  b.Select(3, 0, 3, 0);
  b.host.ctrl = true;
  ASSERT_EQ(b.Drag(3, 0, b.Row(2), 2), 1);
  EXPECT_EQ(b.grid().GetEntity(3, 0), contact);
  CDiagramEntity* clone = b.grid().GetEntity(2, 2);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, contact);
  EXPECT_EQ(clone->GetLadderCode(), contact->GetLadderCode());
  b.ExpectCellsAtTheirSlots();
  EXPECT_EQ(MovesListOf(b.nm()), b.Rebuilt());
  ASSERT_EQ(b.UndoCount(), 1);
  EXPECT_EQ(b.TopType(), CVRKUndoData::kEdit);
  ASSERT_EQ(b.Undo(), 1);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(MovesListOf(b.nm()), listBefore);
}

TEST(LadderMovesOverwrite, RefusedTargetsChangeNothingAndLeaveNoRecord) {
  struct Case {
    const char* name;
    bool ctrl;
    int line;
    int col;
    int toLine;  // model line of the target row
    int toCol;
  } cases[] = {
      {"contact onto the output column of a line", false, 3, 0, 2, 7},
      {"contact onto the END line", false, 3, 0, 6, 1},
      {"Ctrl copy onto the END line", true, 3, 0, 6, 1},
  };
  for (const Case& c : cases) {
    MovesBench b;
    DrawRungs(b);
    const std::vector<QString> before = b.Snapshot();
    b.Select(c.line, c.col, c.line, c.col);
    b.host.ctrl = c.ctrl;
    b.Drag(c.line, c.col, b.Row(c.toLine), c.toCol);
    EXPECT_EQ(b.Snapshot(), before) << c.name;
    EXPECT_EQ(b.UndoCount(), 0) << c.name;
    EXPECT_EQ(b.host.texts, QStringList{Ml(LadderMoves::kUnableToMove)}) << c.name;
    EXPECT_EQ(b.box.GetSelectArray().GetSize(), 0) << c.name;
    b.ExpectCellsAtTheirSlots();
  }
}

TEST(LadderMovesOverwrite, ReleaseAtThePressPointRecordsNothing) {
  MovesBench b;
  DrawRungs(b);
  const std::vector<QString> before = b.Snapshot();
  b.Select(2, 0, 2, 0);
  ASSERT_EQ(b.Drag(2, 0, b.Row(2), 0), 1);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(b.UndoCount(), 0);
  EXPECT_EQ(b.box.GetUndoManager()->GetPending(), nullptr);
}

TEST(LadderMovesOverwrite, AboveTheFirstViewLineIsRefusedByTheTargetPositions) {
  MovesBench b;
  DrawRungs(b);
  b.Select(2, 0, 2, 0);
  b.sel.m_anchorLine = b.Row(2);
  b.sel.m_anchorCol = 0;
  b.sel.m_curLine = b.Row(2) - 5;  // two lines above view line 0
  b.sel.m_curCol = 0;
  EXPECT_EQ(b.moves.MoveCellSelectedObjList(), 0);
}

TEST(LadderMovesOverwrite, EndLineAloneDraggedDownMovesTheEnd) {
  MovesBench b;
  DrawRungs(b);
  const std::vector<QString> before = b.Snapshot();
  b.sel.m_anchorLine = b.Row(6);
  b.sel.m_anchorCol = 0;
  b.sel.m_curLine = b.Row(6);
  b.sel.m_curCol = 0;
  // The END line is no band's: its cell is selected alone.
  CDiagramEntity* end = b.grid().GetEntity(6, 0);
  ASSERT_NE(end, nullptr);
  end->SetOrgLineNo(6);
  end->SetOrgColNo(0);
  end->SetWALineNo(b.Row(6));
  end->SetWAColNo(0);
  end->SetWAOrgLineNo(b.Row(6));
  end->SetWAOrgColNo(0);
  end->SetSelLadder(1);
  b.box.GetSelectArray().Add(new CVRKSelectObj(CVRKSelectObj::kCell, end));
  b.sel.SetSelPositionInfo(b.Row(6), 0, b.Row(6), 0);
  ASSERT_EQ(b.Drag(6, 0, b.Row(6) + 3, 0), 1);
  EXPECT_EQ(b.grid().GetEndLadderLineNo(), 9);
  EXPECT_EQ(b.box.GetEndLineNo(), 9);
  EXPECT_EQ(MovesListOf(b.nm()), b.Rebuilt());
  ASSERT_EQ(b.UndoCount(), 1);
  ASSERT_EQ(b.Undo(), 1);
  EXPECT_EQ(b.Snapshot(), before);
}

// The target checks are the placement rules' (model/placement_rules_test.cpp);
// the cell input tells the user the refusal the rules ask to be told (7302
// for a move onto a rung-comment line) and no other.
TEST(LadderMovesTargets, TheRefusalTheRulesAskForIsShown) {
  struct Case {
    const char* name;
    int mode;
    int cell;  // 0 the contact of line 3, 1 the coil of line 3
    int toLine;
    int toCol;
    int notInput;
    int accepted;
    bool message7302;
  } cases[] = {
      {"move onto a rung-comment line", 1, 0, 2, 1, 0, 0, true},
      {"copied not-input output onto a line with a contact", 0, 1, 4, 7, 1, 0, false},
      {"plain move", 1, 0, 4, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovesBench b;
    b.Draw(3, {Ml("C:X0001 ~ O:Y0001"), Ml("C:X0002 ~ O:Y0002")});
    ASSERT_EQ(b.grid().AddEndAppCmd(7), 1);
    ASSERT_EQ(b.box.AddRungComment(2, Ml("note"), 0), 1);
    b.Build();
    CDiagramEntity* cell = b.grid().GetEntity(3, c.cell == 0 ? 0 : 39);
    cell->SetNotInputFlag(c.notInput);
    cell->SetOrgLineNo(3);
    cell->SetOrgColNo(cell->GetColNo());
    cell->SetWAOrgLineNo(b.Row(3));
    cell->SetWAOrgColNo(c.cell == 0 ? 0 : 7);
    cell->SetWALineNo(b.Row(c.toLine));
    cell->SetWAColNo(c.toCol);
    CVRKSelectObjArray array;
    array.Add(new CVRKSelectObj(CVRKSelectObj::kCell, cell));
    EXPECT_EQ(b.in.IsLadderBlockPositionOK(c.toCol, b.Row(c.toLine), array, c.mode, 1), c.accepted);
    EXPECT_EQ(b.cellHost.messages, c.message7302 ? std::vector<int>{7302} : std::vector<int>{});
  }
}

// ---------------------------------------------------------------- insert moves

TEST(LadderMovesInsert, LineBlockCuttingATallBoxShows7304AndChangesNothing) {
  MovesBench b;
  b.Draw(2, {Ml("C:X0001 ~ B3x3R:t = ="), Ml("C:X0002 ~ = = ="), Ml("C:X0003 ~ = = ="), Ml("C:X0004 ~ O:Y0001")});
  ASSERT_EQ(b.grid().AddEndAppCmd(7), 1);
  b.Build();
  b.state.insertMode = 1;
  const std::vector<QString> before = b.Snapshot();
  b.sel.m_lineSelection = 1;
  b.sel.m_selLineFrom = b.sel.m_selLineTo = b.sel.m_moveLineTo = b.Row(3);
  b.sel.m_anchorLine = b.sel.m_curLine = b.Row(3);
  b.sel.SelectLineObjArray(1);
  ASSERT_GT(b.box.GetLineSelectArray().GetSize(), 0);
  b.sel.m_curLine = b.Row(6);
  b.sel.MoveSelectPoint();
  ASSERT_EQ(b.moves.MoveCellSelectedObjList(), 1);
  b.moves.MovedCellSelectedObjList(b.Row(6), 0, LadderMoves::kMove);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(b.UndoCount(), 0);
  EXPECT_EQ(b.host.messages, std::vector<int>{7304});
}

// ---------------------------------------------------------------- comments

TEST(LadderMovesComments, RungCommentOntoAnEmptyLineMovesItOntoALineWithCellsIsRefused) {
  for (const bool ontoCells : {false, true}) {
    MovesBench b;
    b.Draw(3, {Ml("C:X0001 ~ O:Y0001")});
    ASSERT_EQ(b.grid().AddEndAppCmd(8), 1);
    ASSERT_EQ(b.box.AddRungComment(2, Ml("pump"), 0), 1);
    b.Build();
    const std::vector<QString> before = b.Snapshot();
    const int row = b.Row(2);
    ASSERT_GE(row, 0);
    b.sel.m_anchorLine = b.sel.m_curLine = row;
    b.sel.m_anchorCol = b.sel.m_curCol = 0;
    ASSERT_EQ(b.sel.SelectCommentAt(row, 0), 1);
    const int target = ontoCells ? b.Row(3) : b.Row(5);
    b.sel.m_curLine = target;
    b.sel.MoveSelectPoint();
    ASSERT_EQ(b.moves.MoveCellSelectedObjList(), 1);
    b.moves.MovedCellSelectedObjList(target, 0, LadderMoves::kMove);
    if (ontoCells) {
      EXPECT_EQ(b.Snapshot(), before);
      EXPECT_EQ(b.UndoCount(), 0);
      EXPECT_FALSE(b.host.texts.isEmpty());
      continue;
    }
    const CVRKLadderCmtLine* moved = b.grid().GetCmtLine(b.views->GetAt(target)->m_nLineNo);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetLineKind(), 1);
    EXPECT_EQ(moved->GetRungComment(), Ml("pump"));
    EXPECT_EQ(b.grid().GetCmtLine(2)->GetLineKind(), 0);
    EXPECT_EQ(MovesListOf(b.nm()), b.Rebuilt());
    ASSERT_EQ(b.UndoCount(), 1);
    ASSERT_EQ(b.Undo(), 1);
    EXPECT_EQ(b.Snapshot(), before);
  }
}

TEST(LadderMovesComments, LineCommentOntoAnOutputReplacesItsCommentOntoALineWithoutOutputIsRefused) {
  for (const bool ontoOutput : {true, false}) {
    MovesBench b;
    b.Draw(2, {Ml("C:X0001 ~ O:Y0001"), Ml("C:X0002 ~ O:Y0002"), Ml("C:X0003")});
    ASSERT_EQ(b.grid().AddEndAppCmd(6), 1);
    b.grid().GetEntity(2, 39)->SetLineComment(Ml("pump on"));
    b.grid().GetEntity(3, 39)->SetLineComment(Ml("old"));
    b.Build();
    const std::vector<QString> before = b.Snapshot();
    const std::vector<BlockView> listBefore = MovesListOf(b.nm());
    const int W = b.geo.workAreaWidth;
    b.sel.m_anchorLine = b.sel.m_curLine = b.Row(2);
    b.sel.m_anchorCol = b.sel.m_curCol = W;
    ASSERT_EQ(b.sel.SelectCommentAt(b.Row(2), W), 1);
    const int target = b.Row(ontoOutput ? 3 : 4);
    b.sel.m_curLine = target;
    b.sel.MoveSelectPoint();
    ASSERT_EQ(b.moves.MoveCellSelectedObjList(), 1);
    b.moves.MovedCellSelectedObjList(target, W, LadderMoves::kMove);
    if (!ontoOutput) {
      EXPECT_EQ(b.Snapshot(), before);
      EXPECT_EQ(b.UndoCount(), 0);
      EXPECT_EQ(b.host.texts, QStringList{Ml(LadderMoves::kUnableToMove)});
      continue;
    }
    EXPECT_EQ(b.grid().GetEntity(2, 39)->GetLineComment(), QString());
    EXPECT_EQ(b.grid().GetEntity(3, 39)->GetLineComment(), Ml("pump on"));
    EXPECT_EQ(b.box.GetRealNmemonicData(3, 39)->GetLineComment(), Ml("pump on"));
    EXPECT_EQ(b.box.GetRealNmemonicData(2, 39)->GetLineComment(), QString());
    ASSERT_EQ(b.UndoCount(), 1);
    ASSERT_EQ(b.Undo(), 1);
    EXPECT_EQ(b.Snapshot(), before);
    EXPECT_EQ(MovesListOf(b.nm()), listBefore);
  }
}

TEST(LadderMovesOverwrite, ALinkAloneGoesToAnEmptySlotAsALinkCellOrToTheCellThere) {
  for (const bool occupied : {false, true}) {
    MovesBench b;
    b.Draw(2, {Ml("C:X0001 C:X0002 ~ O:Y0001"), Ml("C:X0003 C:X0004^ ~ O:Y0002"), Ml("C:X0005 ~ O:Y0003")});
    ASSERT_EQ(b.grid().AddEndAppCmd(6), 1);
    b.Build();
    const std::vector<QString> before = b.Snapshot();
    // The link of the contact at (3, 1) alone.
    CDiagramEntity* source = b.grid().GetEntity(3, 1);
    ASSERT_EQ(source->GetVLadderFlag(), 1);
    source->SetSelLadder(0);
    source->SetSelVLadder(1);
    source->SetOrgLineNo(3);
    source->SetOrgColNo(1);
    source->SetWALineNo(b.Row(3));
    source->SetWAOrgLineNo(b.Row(3));
    source->SetWAColNo(1);
    source->SetWAOrgColNo(1);
    b.box.GetSelectArray().Add(new CVRKSelectObj(CVRKSelectObj::kCell, source));
    b.sel.SetSelPositionInfo(b.Row(3), 1, b.Row(3), 1);
    // Onto (4, 0): the contact there, or (4, 2): an empty slot... (4, 1) is a link.
    const int toCol = occupied ? 0 : 3;
    if (!occupied) {
      delete b.grid().GetEntity(4, 3);
      b.grid().SetEntity(nullptr, 4, 3);
    }
    const std::vector<QString> start = b.Snapshot();
    CDiagramEntity* emptied = nullptr;
    (void)emptied;
    ASSERT_EQ(b.Drag(3, 1, b.Row(4), toCol), 1);
    EXPECT_TRUE(b.host.texts.isEmpty()) << b.host.texts.join(Ml("|")).toStdString();
    EXPECT_EQ(source->GetVLadderFlag(), 0);
    EXPECT_EQ(b.grid().GetEntity(3, 1), source);
    CDiagramEntity* carrier = b.grid().GetEntity(4, toCol);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->GetVLadderFlag(), 1);
    if (occupied) {
      EXPECT_EQ(carrier->GetLadderCode(), 80);
    } else {
      EXPECT_EQ(carrier->GetLadderCode(), 32);
      EXPECT_EQ(carrier->GetHLadderFlag(), 0);
    }
    b.ExpectCellsAtTheirSlots();
    ASSERT_EQ(b.UndoCount(), 1);
    ASSERT_EQ(b.Undo(), 1);
    EXPECT_EQ(b.Snapshot(), start);
  }
}

// Insert-mode moves: a cell dropped onto a line pushes its cells right; a
// line block goes below the next rung. Each: the cells of the two slots
// named after it, one move record, undo gives the program back.
TEST(LadderMovesInsert, DropsPushCellsOrLinesAside) {
  struct Case {
    const char* name;
    std::function<void(MovesBench&)> drop;
    // (line, column) of two cells before the drop, and where each stands after.
    int aLine, aCol, bLine, bCol;
    int aLineAfter, aColAfter, bLineAfter, bColAfter;
  } cases[] = {
      {"cell dropped onto a line",
       [](MovesBench& b) {
         b.Select(3, 0, 3, 0);
         ASSERT_EQ(b.Drag(3, 0, b.Row(2), 0), 1);
       },
       3, 0, 2, 0, 2, 0, 2, 1},
      {"line block moved below the next rung",
       [](MovesBench& b) {
         b.sel.m_lineSelection = 1;
         b.sel.m_selLineFrom = b.sel.m_selLineTo = b.sel.m_moveLineTo = b.Row(2);
         b.sel.SelectLineObjArray(1);
         ASSERT_GT(b.box.GetLineSelectArray().GetSize(), 0);
         b.sel.m_anchorLine = b.Row(2);
         b.sel.m_curLine = b.Row(4);
         b.sel.MoveSelectPoint();
         ASSERT_EQ(b.moves.MoveCellSelectedObjList(), 1);
         b.moves.MovedCellSelectedObjList(b.Row(4), 0, LadderMoves::kMove);
       },
       2, 0, 3, 0, 3, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovesBench b;
    b.Draw(2, {Ml("C:X0001 - - - ~ O:Y0001"), Ml("C:X0002 ~ O:Y0002"), Ml("C:X0003 ~ O:Y0003")});
    ASSERT_EQ(b.grid().AddEndAppCmd(6), 1);
    b.Build();
    b.state.insertMode = 1;
    const std::vector<QString> before = b.Snapshot();
    const std::vector<BlockView> listBefore = MovesListOf(b.nm());
    CDiagramEntity* first = b.grid().GetEntity(c.aLine, c.aCol);
    CDiagramEntity* second = b.grid().GetEntity(c.bLine, c.bCol);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    c.drop(b);
    EXPECT_TRUE(b.host.texts.isEmpty()) << b.host.texts.join(Ml("|")).toStdString();
    EXPECT_EQ(b.grid().GetEntity(c.aLineAfter, c.aColAfter), first);
    EXPECT_EQ(b.grid().GetEntity(c.bLineAfter, c.bColAfter), second);
    b.ExpectCellsAtTheirSlots();
    EXPECT_EQ(MovesListOf(b.nm()), b.Rebuilt());
    ASSERT_EQ(b.UndoCount(), 1);
    EXPECT_EQ(b.TopType(), CVRKUndoData::kMoved);
    ASSERT_EQ(b.Undo(), 1);
    EXPECT_EQ(b.Snapshot(), before);
    EXPECT_EQ(MovesListOf(b.nm()), listBefore);
  }
}

// ---------------------------------------------------------------- copy, cut, paste

TEST(LadderMovesClipboard, CopyWithNothingSelectedCopiesTheCursorCellAndClearsTheSelection) {
  MovesBench b;
  DrawRungs(b);
  QGuiApplication::clipboard()->clear();
  b.sel.m_anchorLine = b.sel.m_curLine = b.Row(2);
  b.sel.m_anchorCol = b.sel.m_curCol = 0;
  b.paste.CopyLadder();
  EXPECT_EQ(b.paste.m_copied, 1);
  EXPECT_EQ(b.box.CheckPasteLadder(b.views.get()), 1);
  EXPECT_EQ(b.box.GetSelectArray().GetSize(), 0);
  EXPECT_EQ(b.UndoCount(), 0);
  CVRKSelectObjArrayEx pasted;
  b.box.PasteLadder(b.views.get(), &pasted);
  ASSERT_EQ(pasted.GetSize(), 1);
  EXPECT_EQ(pasted.GetRecord(0)->m_entity->GetLadderCode(), 80);
  delete pasted.GetRecord(0)->m_entity;
}

TEST(LadderMovesClipboard, PastedCellsLandAtTheCursorOffsetFromTheirCopiedPlace) {
  MovesBench b;
  b.Draw(2, {Ml("C:X0001 - ~ O:Y0001"), Ml("C:X0002 ~ O:Y0002"), Ml("C:X0003 ~ O:Y0003"), Ml(""), Ml(""), Ml(""),
             Ml(""), Ml("- - - - - - ~ O:Y0004"), Ml("- - - - - - ~ O:Y0005")});
  ASSERT_EQ(b.grid().AddEndAppCmd(13), 1);
  b.Build();
  // Three contacts in a column: top-left at view (row of line 2, 0).
  b.Select(2, 0, 4, 0);
  ASSERT_EQ(b.box.GetSelectArray().GetSize(), 3);
  b.paste.CopyLadder();
  ASSERT_EQ(b.paste.m_copied, 1);
  const std::vector<QString> before = b.Snapshot(0, 14);
  const std::vector<BlockView> listBefore = MovesListOf(b.nm());
  b.sel.m_anchorLine = b.sel.m_curLine = b.Row(9);
  b.sel.m_anchorCol = b.sel.m_curCol = 2;
  b.paste.PasteLadder(QPoint(0, 0));
  EXPECT_TRUE(b.host.texts.isEmpty()) << b.host.texts.join(Ml("|")).toStdString();
  for (int k = 0; k < 3; ++k) {
    const CDiagramEntity* x = b.grid().GetEntity(9 + k, 2);
    ASSERT_NE(x, nullptr) << k;
    EXPECT_EQ(x->GetLadderCode(), 80) << k;
  }
  b.ExpectCellsAtTheirSlots();
  EXPECT_EQ(MovesListOf(b.nm()), b.Rebuilt());
  ASSERT_EQ(b.UndoCount(), 1);
  EXPECT_EQ(b.TopType(), CVRKUndoData::kEdit);
  ASSERT_EQ(b.Undo(), 1);
  EXPECT_EQ(b.Snapshot(0, 14), before);
  EXPECT_EQ(MovesListOf(b.nm()), listBefore);
}

TEST(LadderMovesClipboard, NegativeCursorOrNoEditingDiscardsTheBlock) {
  MovesBench b;
  DrawRungs(b);
  b.Select(2, 0, 2, 0);
  b.paste.CopyLadder();
  const std::vector<QString> before = b.Snapshot();
  b.sel.m_curLine = -1;
  b.paste.PasteLadder(QPoint(0, 0));
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(b.UndoCount(), 0);
  EXPECT_EQ(b.box.GetSelectArray().GetSize(), 0);
}

TEST(LadderMovesClipboard, CutDeletesOnlyWhatCopyPutOnTheClipboard) {
  MovesBench b;
  DrawRungs(b);
  b.Select(2, 0, 2, 0);
  b.paste.CutLadder();
  EXPECT_EQ(b.host.deletes, 1);
  // A line range that cuts a tall box: 7305, nothing deleted.
  MovesBench t;
  t.Draw(2, {Ml("C:X0001 ~ B3x3R:t = ="), Ml("C:X0002 ~ = = ="), Ml("C:X0003 ~ = = =")});
  ASSERT_EQ(t.grid().AddEndAppCmd(6), 1);
  t.Build();
  t.sel.m_lineSelection = 1;
  t.sel.m_selLineFrom = t.Row(3);
  t.sel.m_selLineTo = t.sel.m_moveLineTo = t.Row(3);
  t.sel.m_anchorLine = t.sel.m_curLine = t.Row(3);
  t.sel.SelectLineObjArray(1);
  t.paste.CutLadder();
  EXPECT_EQ(t.host.messages, std::vector<int>{7305});
  EXPECT_EQ(t.host.deletes, 0);
  EXPECT_EQ(t.paste.m_copied, 0);
}

// Whole lines copied: the view rows first..last selected as lines, Ctrl+C,
// the selection let go.
void CopyLineRows(MovesBench& b, int first, int last) {
  b.sel.m_lineSelection = 1;
  b.sel.m_selLineFrom = first;
  b.sel.m_selLineTo = b.sel.m_moveLineTo = last;
  b.sel.SelectLineObjArray(1);
  b.paste.CopyLadder();
  ASSERT_EQ(b.paste.m_copied, 1);
  b.sel.ClearSelectObjArray();
  b.sel.m_lineSelection = 0;
}

// Ctrl+V with the cursor on the first column of the view row.
void PasteAtRow(MovesBench& b, int row) {
  b.sel.m_anchorLine = b.sel.m_curLine = row;
  b.sel.m_anchorCol = b.sel.m_curCol = 0;
  b.paste.PasteLadder(QPoint(0, 0));
}

TEST(LadderMovesClipboard, WholeLinesPastedInInsertModeGoInAtTheCursorLineWithOnePasteRecord) {
  MovesBench b;
  b.Draw(2, {Ml("C:X0001 ~ O:Y0001"), Ml("C:X0002 ~ O:Y0002")});
  ASSERT_EQ(b.grid().AddEndAppCmd(6), 1);
  b.Build();
  b.state.insertMode = 1;
  ASSERT_NO_FATAL_FAILURE(CopyLineRows(b, b.Row(2), b.Row(2)));
  const std::vector<QString> before = b.Snapshot();
  const std::vector<BlockView> listBefore = MovesListOf(b.nm());
  PasteAtRow(b, b.Row(3));
  EXPECT_TRUE(b.host.texts.isEmpty()) << b.host.texts.join(Ml("|")).toStdString();
  EXPECT_EQ(MovesPrint(b.grid().GetCmtLine(3)), MovesPrint(b.grid().GetCmtLine(2)));
  EXPECT_EQ(b.grid().GetEndLadderLineNo(), 7);
  b.ExpectCellsAtTheirSlots();
  EXPECT_EQ(MovesListOf(b.nm()), b.Rebuilt());
  ASSERT_EQ(b.UndoCount(), 1);
  EXPECT_EQ(b.TopType(), CVRKUndoData::kPasteInsert);
  ASSERT_EQ(b.Undo(), 1);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(MovesListOf(b.nm()), listBefore);
}

TEST(LadderMovesClipboard, OverwritePasteOfAnOutputLandsInTheLastColumnsAContactThereIsRefused) {
  MovesBench b;
  b.Draw(2, {Ml("C:X0001 ~ O:Y0001"), Ml("C:X0002 - - -")});
  ASSERT_EQ(b.grid().AddEndAppCmd(6), 1);
  b.Build();
  // The coil alone.
  b.Select(2, 7, 2, 7);
  ASSERT_EQ(b.box.GetSelectArray().GetSize(), 1);
  b.paste.CopyLadder();
  ASSERT_EQ(b.paste.m_copied, 1);
  b.sel.m_anchorLine = b.sel.m_curLine = b.Row(3);
  b.sel.m_anchorCol = b.sel.m_curCol = 2;
  b.paste.PasteLadder(QPoint(0, 0));
  EXPECT_TRUE(b.host.texts.isEmpty()) << b.host.texts.join(Ml("|")).toStdString();
  ASSERT_NE(b.grid().GetEntity(3, 39), nullptr);
  EXPECT_EQ(b.grid().GetEntity(3, 39)->GetLadderCode(), 112);
  EXPECT_EQ(b.grid().GetEntity(3, 2)->GetLadderCode(), 32);
  b.ExpectCellsAtTheirSlots();
  EXPECT_EQ(MovesListOf(b.nm()), b.Rebuilt());
  EXPECT_EQ(b.UndoCount(), 1);

  // A contact aimed at the output column is refused with nothing changed.
  b.Select(2, 0, 2, 0);
  b.paste.CopyLadder();
  const std::vector<QString> before = b.Snapshot();
  b.sel.m_anchorLine = b.sel.m_curLine = b.Row(2);
  b.sel.m_anchorCol = b.sel.m_curCol = 7;
  b.paste.PasteLadder(QPoint(0, 0));
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(b.UndoCount(), 1);
  EXPECT_EQ(b.host.texts, QStringList{Ml(LadderMoves::kUnableToMove)});
}

// ---------------------------------------------------------------- untrusted clipboard

TEST(LadderMovesClipboard, UnusablePastedRecordsAreDroppedWithWhatTheyCarry) {
  struct Case {
    const char* name;
    int kind;
    bool cell;
    bool line;
    bool kept;
  } cases[] = {
      {"kind 4 without line", 4, false, false, false}, {"kind 4 with line", 4, false, true, true},
      {"kind 0", 0, true, false, false},               {"kind 16", 16, true, true, false},
      {"kind 1 without cell", 1, false, false, false}, {"kind 2 without cell", 2, false, false, false},
      {"kind 8 without cell", 8, false, true, false},  {"kind 1 with cell", 1, true, false, true},
  };
  for (const Case& c : cases) {
    CVRKSelectObjArrayEx array;
    auto* r = new CVRKSelectObj(c.kind, c.cell ? new CVRKLadderEntityOpen : nullptr);
    if (c.line) r->m_cmtLine = new CVRKLadderCmtLine;
    array.Add(r);
    EXPECT_EQ(kv::LadderPaste::DropUnusablePasted(array), c.kept ? 0 : 1) << c.name;
    EXPECT_EQ(array.GetSize(), c.kept ? 1 : 0) << c.name;
    if (c.kept) {
      delete r->m_entity;
      delete r->m_cmtLine;
    }
  }
}

// Damaged images at cursors across the program (random ones: the fuzz
// target ladder_paste): every line keeps its slots, nothing stays selected
// and no undo record is left open.
TEST(LadderMovesClipboard, DamagedClipboardImagesPastedAtAnyCursorStayInsideTheGrid) {
  struct Case {
    const char* name;
    int insert;
    int line, col;
    // The image: the copy of two rungs, whole (keep -1), cut to `keep` bytes
    // or to half (-2), with the bytes at `changed` (from the end when
    // negative) set to 0xFF; or `noise` bytes of a fixed pattern.
    int keep;
    std::vector<int> changed;
    int noise;
    // Every item twice: two cells for each slot.
    bool twice = false;
  } cases[] = {
      {"noise at the top left", 0, 0, 0, -1, {}, 97},
      {"noise inserted at the END line", 1, 6, 9, -1, {}, 13},
      {"an empty image", 1, 2, 0, 0, {}, 0},
      {"the image cut in half", 0, 5, 9, -2, {}, 0},
      {"the first bytes raised", 0, 11, 3, -1, {0, 1, 2, 3}, 0},
      {"bytes changed in the middle, inserted", 1, 3, 7, -1, {17, 40, 41, 90}, 0},
      {"the last bytes raised, inserted past the program", 1, 11, 9, -1, {-1, -2, -3}, 0},
      {"every item twice, into free slots", 1, 4, 0, -1, {}, 0, true},
  };
  for (const Case& c : cases) {
    MovesBench b;
    DrawRungs(b);
    b.state.insertMode = c.insert;
    b.Select(2, 0, 3, 3);
    b.paste.CopyLadder();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr) << c.name;
    const QString format = copied->formats().value(0);
    ASSERT_FALSE(format.isEmpty()) << c.name;
    QByteArray image = copied->data(format);
    ASSERT_GT(image.size(), 8) << c.name;
    if (c.noise > 0) {
      image = QByteArray(c.noise, '\0');
      for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 37 + 11);
    } else if (c.keep >= 0) {
      image = image.left(c.keep);
    } else if (c.keep == -2) {
      image = image.left(image.size() / 2);
    }
    if (c.twice) image = image.left(image.size() - image.size() % CVRKLadderAnal::kImageItemSize).repeated(2);
    for (const int at : c.changed) image[(at % image.size() + image.size()) % image.size()] = '\xFF';
    auto* data = new QMimeData;
    data->setData(format, image);
    QGuiApplication::clipboard()->setMimeData(data);
    b.sel.m_anchorLine = b.sel.m_curLine = c.line;
    b.sel.m_anchorCol = b.sel.m_curCol = c.col;
    b.paste.PasteLadder(QPoint(0, 0));
    for (int l = 0; l < 20; ++l) EXPECT_EQ(b.grid().GetCmtLine(l)->GetSize(), 40) << c.name;
    EXPECT_EQ(b.box.GetSelectArray().GetSize(), 0) << c.name;
    EXPECT_EQ(b.box.GetUndoManager()->GetPending(), nullptr) << c.name;
  }
}

// ---------------------------------------------------------------- line blocks and tall boxes

// Rungs on lines 1, 2 and 3, a box three lines tall on 4 .. 6, a rung on 7,
// END on 9.
void DrawRungsAroundATallBox(MovesBench& b) {
  b.Draw(1, {Ml("C:X0001 ~ O:Y0001"), Ml("C:X0002 ~ O:Y0002"), Ml("C:X0003 ~ O:Y0003"),
             Ml("C:X0004 ~ B3x3R:t = ="), Ml("C:X0005 ~ = = ="), Ml("C:X0006 ~ = = ="), Ml("C:X0007 ~ O:Y0004")});
  ASSERT_EQ(b.grid().AddEndAppCmd(9), 1);
  b.Build();
}

// Lines first .. last selected as a line block and dragged so that the
// first goes to line `to`.
void DragLineBlock(MovesBench& b, int first, int last, int to) {
  b.sel.m_lineSelection = 1;
  b.sel.m_selLineFrom = b.Row(first);
  b.sel.m_selLineTo = b.sel.m_moveLineTo = b.Row(last + 1) - 1;
  b.sel.m_anchorLine = b.sel.m_curLine = b.Row(first);
  b.sel.SelectLineObjArray(1);
  ASSERT_EQ(b.box.GetLineSelectArray().GetSize(), last - first + 1);
  b.sel.m_curLine = b.Row(to);
  b.sel.MoveSelectPoint();
  ASSERT_EQ(b.moves.MoveCellSelectedObjList(), 1);
}

// A block of whole lines must leave every tall box whole. Overwriting
// replaces the target lines, so no box may run into the first of them nor
// on below the last; inserting puts the lines in before the target line,
// so only a box running into that line is cut, and lines inserted right
// above a tall box (the box's own lines move down with it) are accepted.
TEST(LadderMovesTargets, LineBlocksLeaveTallBoxesWhole) {
  struct Case {
    const char* name;
    int insert;
    int mode;
    int first, last, to;
    int accepted;
  } cases[] = {
      {"insert one line right above the box", 1, LadderMoves::kMove, 1, 1, 4, 1},
      {"insert two lines right above the box", 1, LadderMoves::kMove, 1, 2, 4, 1},
      {"copy two lines in right above the box", 1, LadderMoves::kCopy, 1, 2, 4, 1},
      {"insert between the box's first and second line", 1, LadderMoves::kMove, 1, 1, 5, 0},
      {"insert between the box's second and third line", 1, LadderMoves::kMove, 1, 2, 6, 0},
      {"insert right below the box", 1, LadderMoves::kMove, 1, 1, 7, 1},
      {"overwrite the box's first line", 0, LadderMoves::kMove, 1, 1, 4, 0},
      {"overwrite lines ending on the box's first line", 0, LadderMoves::kMove, 2, 3, 3, 0},
      {"overwrite from inside the box", 0, LadderMoves::kMove, 1, 2, 5, 0},
      {"overwrite the box's three lines", 0, LadderMoves::kMove, 1, 3, 4, 1},
      {"overwrite lines right above the box", 0, LadderMoves::kMove, 1, 1, 3, 1},
      {"box moved one line down over its own lines", 0, LadderMoves::kMove, 4, 6, 5, 1},
      {"box copied one line down over its own lines", 0, LadderMoves::kCopy, 4, 6, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovesBench b;
    DrawRungsAroundATallBox(b);
    DragLineBlock(b, c.first, c.last, c.to);
    b.state.insertMode = c.insert;
    EXPECT_EQ(b.in.IsLadderBlockPositionOK(b.box.GetSelectArray(), c.mode, 1), c.accepted);
  }
}

// The whole move: a line inserted right above the tall box goes in, the
// box moves down whole, and one undo gives the program back.
TEST(LadderMovesInsert, LineBlockRightAboveATallBoxGoesIn) {
  MovesBench b;
  DrawRungsAroundATallBox(b);
  b.state.insertMode = 1;
  const std::vector<QString> before = b.Snapshot();
  const std::vector<BlockView> listBefore = MovesListOf(b.nm());
  CDiagramEntity* moved = b.grid().GetEntity(1, 0);
  CDiagramEntity* boxTop = b.grid().GetEntity(4, 39);
  ASSERT_NE(boxTop, nullptr);
  ASSERT_EQ(boxTop->GetLineCnt(), 3);
  DragLineBlock(b, 1, 1, 4);
  b.moves.MovedCellSelectedObjList(b.Row(4), 0, LadderMoves::kMove);
  EXPECT_TRUE(b.host.texts.isEmpty()) << b.host.texts.join(Ml("|")).toStdString();
  EXPECT_TRUE(b.host.messages.empty());
  // Line 1 went out above and in right above the box: the rungs of lines
  // 2 and 3 move up, the moved rung stands on 3, the box on 4 .. 6.
  int movedLine = -1;
  for (int l = 0; l < 10; ++l)
    if (b.grid().GetEntity(l, 0) == moved) movedLine = l;
  ASSERT_EQ(movedLine, 3);
  EXPECT_EQ(b.grid().GetEntity(movedLine + 1, 39), boxTop);
  for (int k = 0; k < 3; ++k) {
    const CDiagramEntity* piece = b.grid().GetEntity(movedLine + 1 + k, 39);
    ASSERT_NE(piece, nullptr) << k;
    EXPECT_EQ(piece->GetLineOffsetNo(), k);
  }
  b.ExpectCellsAtTheirSlots();
  EXPECT_EQ(MovesListOf(b.nm()), b.Rebuilt());
  ASSERT_EQ(b.UndoCount(), 1);
  ASSERT_EQ(b.Undo(), 1);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(MovesListOf(b.nm()), listBefore);
}

}  // namespace

// A view of width 8 shows the coil of a rung's first line on a row after
// the rung's last line. Whole lines pasted right above that row: the paste
// record counts the lines that went in, not the view rows below the target,
// so the undo takes out the pasted lines alone.
TEST(LadderMovesClipboard, WholeLinesPastedAboveAWrappedRowAreUndoneAlone) {
  MovesBench b;
  b.Draw(2, {Ml("C:X0001 - - - - - - - - C:X0004 ~ O:Y0001"), Ml("C:X0002^"), Ml("C:X0003^")});
  ASSERT_EQ(b.grid().AddEndAppCmd(6), 1);
  b.Build();
  ASSERT_EQ(b.views->GetAt(b.Row(4) + 1)->m_nLineNo, 2);
  b.state.insertMode = 1;
  ASSERT_NO_FATAL_FAILURE(CopyLineRows(b, b.Row(3), b.Row(4)));
  const std::vector<QString> before = b.Snapshot();
  const std::vector<BlockView> listBefore = MovesListOf(b.nm());
  PasteAtRow(b, b.Row(4));
  EXPECT_TRUE(b.host.texts.isEmpty()) << b.host.texts.join(Ml("|")).toStdString();
  EXPECT_EQ(MovesPrint(b.grid().GetCmtLine(4)), MovesPrint(b.grid().GetCmtLine(3)));
  EXPECT_EQ(QStringLiteral("4: ") + MovesPrint(b.grid().GetCmtLine(6)), before[4]);
  EXPECT_EQ(b.grid().GetEndLadderLineNo(), 8);
  ASSERT_EQ(b.UndoCount(), 1);
  EXPECT_EQ(b.TopType(), CVRKUndoData::kPasteInsert);
  ASSERT_EQ(b.Undo(), 1);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(b.grid().GetEndLadderLineNo(), 6);
  EXPECT_EQ(MovesListOf(b.nm()), listBefore);
}
