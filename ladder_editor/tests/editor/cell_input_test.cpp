// Cell input and modification headless: arming, entering contacts, coils
// and boxes at the cursor with their placement rules and undo steps, the
// refusals, replacing cells through their dialogs, the comment entry
// points, the target checks of new cells and the popup's rectangle (the
// rules themselves: model/placement_rules_test.cpp). The cell primitives
// are tested in cell_input_place_test.cpp, the online-edit bracket and the
// undo of every kind of entry in cell_input_online_undo_test.cpp; the bench
// they share is ladder_editor/testing/cell_input_fixture.h.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ladder_editor/editor/LadderCellInput.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "ladder_editor/testing/block_view.h"
#include "ladder_editor/testing/cell_input_fixture.h"
#include "ladder_editor/testing/fake_property_dialog.h"
#include "ladder_editor/testing/ladder_undo_replay.h"

namespace {

using namespace cell_input_test;

// ---------------------------------------------------------------- arming

TEST(CellInputArming, ToolsSetDrawModeCursorKindAndInteractMode) {
  // For a link tool the cursor kind comes from the prototype's flags, not from the tool number 32:
  // the horizontal flag gives 48 (0x30) even with the vertical flag set, and the vertical flag
  // alone gives 64 (0x40). The draw mode then has the same value. The interact mode is 4 in the
  // cases with a prototype, also under tool 0, and 0 for the eraser, which has none.
  struct Case {
    const char* name;
    std::function<CDiagramEntity*()> make;
    int tool;
    int cursorKind;
    int interact;
    int hvMode;
  } cases[] = {
      {"coil", [] { return NewCoil(); }, 112, 112, 4, 0},
      {"horizontal link",
       [] {
         auto* c = new CVRKLadderEntityVHLine;
         c->SetHLadderFlag(1);
         c->SetVLadderFlag(1);
         return c;
       },
       32, 48, 4, 0x30},
      {"vertical link only",
       [] {
         auto* c = new CVRKLadderEntityVHLine;
         c->SetVLadderFlag(1);
         return c;
       },
       32, 64, 4, 0x40},
      {"armed with tool 0", [] { return NewContact(); }, 0, 0, 4, 0},
      {"erase", [] { return nullptr; }, 16, 16, 0, 0},
  };
  for (const Case& c : cases) {
    Bench b;
    b.Build();
    b.Arm(c.make(), c.tool);
    EXPECT_EQ(b.in.m_nTool, c.tool) << c.name;
    EXPECT_EQ(b.in.m_nCursorKind, c.cursorKind) << c.name;
    EXPECT_EQ(b.in.m_nInteractMode, c.interact) << c.name;
    EXPECT_EQ(b.in.GetHVLineLadderDrawMode(), c.hvMode) << c.name;
  }
}

TEST(CellInputArming, ReArmingDeletesTheOldPrototype) {
  Bench b;
  b.Build();
  // A contact whose destructor reports through a pointer, so the test can see the moment the input
  // deletes it. The flag has to live until then, which here is the second Arm.
  struct Watched : CVRKLadderEntityOpen {
    explicit Watched(bool* gone) : gone_(gone) {}
    ~Watched() override { *gone_ = true; }
    bool* gone_;
  };
  bool gone = false;
  b.Arm(new Watched(&gone), 80);
  EXPECT_FALSE(gone);
  b.Arm(NewCoil(), 112);
  EXPECT_TRUE(gone);
  EXPECT_EQ(b.in.Prototype()->GetLadderCode(), 112);
}

// ---------------------------------------------------------------- entering

TEST(CellInputEntering, OverwriteContactStandsAtTheCursorWithOneEditStep) {
  Bench b;
  b.Draw(3, {"C:X0001 ~ O:Y0001"});
  b.Build();
  const std::vector<QString> before = b.Snapshot();
  const std::vector<BlockView> listBefore = ListOf(b.nm());
  b.Arm(NewContact(), 80);
  // The lambda builds a new cell when the dialog is answered. Once placed, the cell belongs to the
  // grid, so the test does not delete it.
  b.Answer([&b] {
    CDiagramEntity* c = NewContact();
    c->GetUsedDeviceEntity()->SetDeviceEntity(b.Device(L("X0002")));
    return std::vector<CDiagramEntity*>{c};
  });
  int ok = 0;
  ASSERT_EQ(b.Enter(3, 5, ok), 1);
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(b.host.messages.empty());
  ASSERT_EQ(b.dialogs->dialogs.size(), 1u);
  EXPECT_EQ(b.dialogs->dialogs[0]->isNew, 1);
  const CDiagramEntity* placed = b.grid().GetEntity(3, 5);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetLadderCode(), 80);
  // Overwriting replaces the link in column 5 and shifts nothing to the right, so the coil still
  // stands in the last column, 39.
  EXPECT_EQ(b.grid().GetEntity(3, 39)->GetLadderCode(), 112);
  ASSERT_EQ(b.UndoCount(), 1);
  EXPECT_EQ(b.box.GetUndoManager()->GetAt(0)->m_nType, CVRKUndoData::kEdit);
  EXPECT_EQ(ListOf(b.nm()), b.Rebuilt());
  EXPECT_TRUE(b.host.log.contains(L("Run1(0,3,3,3,3,0,0,0)")));
  EXPECT_TRUE(b.host.log.contains(L("Run2(3,3,3,3,0)")));
  // Undo gives the grid and the list back.
  ASSERT_EQ(kv::testing::UndoNewest(b.box), 1);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(ListOf(b.nm()), listBefore);
  EXPECT_EQ(ListOf(b.nm()), b.Rebuilt());
}

TEST(CellInputEntering, CancelledDialogChangesNothing) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ O:Y0001"});
  b.Build();
  const std::vector<QString> before = b.Snapshot();
  b.Arm(NewContact(), 80);
  b.Answer([] { return std::vector<CDiagramEntity*>{}; }, 2);
  int ok = 0;
  // The two results mean different things: Enter returns 1 although the dialog was cancelled, and
  // it is ok staying 0 that tells the caller nothing was placed.
  EXPECT_EQ(b.Enter(0, 2, ok), 1);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(b.UndoCount(), 0);
  // The undo manager keeps the record being built apart from the stored ones, so a cancelled entry
  // has to leave both places empty.
  EXPECT_EQ(b.box.GetUndoManager()->GetPending(), nullptr);
  EXPECT_TRUE(b.host.messages.empty());
}

TEST(CellInputEntering, NotIsBuiltWithoutDialog) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ O:Y0001"});
  b.Build();
  // No dialog answer is prepared, since this entry has to succeed without asking for one.
  b.Arm(new CVRKLadderEntityReverse, 97);
  int ok = 0;
  ASSERT_EQ(b.Enter(0, 2, ok), 1);
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(b.dialogs->dialogs.empty());
  ASSERT_NE(b.grid().GetEntity(0, 2), nullptr);
  EXPECT_EQ(b.grid().GetEntity(0, 2)->GetLadderCode(), 97);
  EXPECT_EQ(ListOf(b.nm()), b.Rebuilt());
}

TEST(CellInputEntering, OverwriteCoilOnAnEmptyLineGoesToTheLastColumnWithLinks) {
  Bench b;
  b.Build();
  b.Arm(NewCoil(), 112);
  b.Answer([] { return std::vector<CDiagramEntity*>{NewCoil()}; });
  int ok = 0;
  // The cursor picks the line but not the column of a coil: column 3 is entered, the coil goes to
  // 39, and the 39 slots from 0 to 38 are filled with horizontal links to reach it.
  ASSERT_EQ(b.Enter(2, 3, ok), 1);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(b.grid().GetEntity(2, 39)->GetLadderCode(), 112);
  for (int c = 0; c < 39; ++c) {
    const CDiagramEntity* x = b.grid().GetEntity(2, c);
    ASSERT_NE(x, nullptr) << c;
    EXPECT_TRUE(LadderCellInput::IsPlainLine(x)) << c;
    EXPECT_EQ(x->GetHLadderFlag(), 1) << c;
  }
  EXPECT_EQ(ListOf(b.nm()), b.Rebuilt());
}

TEST(CellInputEntering, LinksOfANewCoilStartRightOfAVerticalLinkFromBelow) {
  Bench b;
  // Line 3 holds a contact at column 20 whose link rises to line 2.
  b.Draw(3, {". . . . . . . . . . . . . . . . . . . . C:X0001^ ~ O:Y0001"});
  b.Build();
  b.Arm(NewCoil(), 112);
  b.Answer([] { return std::vector<CDiagramEntity*>{NewCoil()}; });
  int ok = 0;
  ASSERT_EQ(b.Enter(2, 1, ok), 1);
  for (int c = 0; c <= 20; ++c) EXPECT_EQ(b.grid().GetEntity(2, c), nullptr) << c;
  for (int c = 21; c < 39; ++c) EXPECT_NE(b.grid().GetEntity(2, c), nullptr) << c;
  EXPECT_EQ(b.grid().GetEntity(2, 39)->GetLadderCode(), 112);
}

TEST(CellInputEntering, LeftAnchoredBoxGoesToColumnZeroWithLinksToTheEnd) {
  Bench b;
  b.Build();
  b.Arm(new CVRKLadderEntityAppCmd, 128);
  // NewBox takes the columns, the lines and the start-position flag, where 1 anchors the box at
  // the left end and 2 at the right. This one is three columns by one line, so it fills columns 0
  // to 2 although the cursor is in column 2.
  b.Answer([] { return NewBox(3, 1, 1); });
  int ok = 0;
  ASSERT_EQ(b.Enter(4, 2, ok), 1);
  EXPECT_EQ(ok, 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(b.grid().GetEntity(4, c)->GetLadderCode(), 128) << c;
  for (int c = 3; c < 40; ++c) EXPECT_TRUE(LadderCellInput::IsPlainLine(b.grid().GetEntity(4, c))) << c;
}

// The pieces of "LABEL <name>" as the instruction dialog builds them: a
// left-anchored box of two columns, the name in the second.
std::vector<CDiagramEntity*> NewLabelBox() {
  // The pieces are plain pointers without an owner; placing them hands them to the grid.
  std::vector<CDiagramEntity*> out;
  for (int c = 0; c < 2; ++c) {
    auto* x = new CVRKLadderEntityAppCmdLabel;
    x->SetColCnt(2);
    x->SetLineCnt(1);
    // Both pieces repeat the size of the box and the full command text. The offsets tell them
    // apart, and the piece at offset 0 alone carries the first-cell mark.
    x->SetColOffsetNo(c);
    x->SetLineOffsetNo(0);
    x->SetFirstCellFlag(c == 0 ? 1 : 0);
    // The target check refuses a box with the not-input flag on a line that holds a contact, so a
    // label needs a line without one.
    x->SetNotInputFlag(1);
    x->SetNotOutputFlag(1);
    x->SetStartPosFlag(1);
    x->SetSymbolString(c == 0 ? L("LABEL") : L("AAA"));
    x->SetCmdString(L("LABEL AAA"));
    out.push_back(x);
  }
  return out;
}

// A label on an empty line keeps both its pieces, the name in the second
// column; the rest of its line is wire (the first link placed after the box
// fills it), and the list gets the label.
TEST(CellInputEntering, LabelOnAnEmptyLineKeepsItsNamePieceAndWiresTheRest) {
  Bench b;
  b.Draw(3, {"C:X0001 ~ O:Y0001"});
  b.Build();
  b.Arm(new CVRKLadderEntityAppCmd, 128);
  b.Answer([] { return NewLabelBox(); });
  int ok = 0;
  ASSERT_EQ(b.Enter(4, 0, ok), 1);
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(b.host.messages.empty());
  const CDiagramEntity* first = b.grid().GetEntity(4, 0);
  const CDiagramEntity* name = b.grid().GetEntity(4, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(name, nullptr);
  // The tool was armed with 128, yet the grid holds code 130: the placed cells are those the
  // dialog handed over, not copies of the prototype.
  EXPECT_EQ(first->GetLadderCode(), 130);
  EXPECT_EQ(first->GetFirstCellFlag(), 1);
  EXPECT_EQ(name->GetLadderCode(), 130);
  EXPECT_EQ(name->GetColOffsetNo(), 1);
  EXPECT_EQ(name->GetFirstCellFlag(), 0);
  for (int c = 2; c < 40; ++c) EXPECT_TRUE(LadderCellInput::IsPlainLine(b.grid().GetEntity(4, c))) << c;
  EXPECT_EQ(b.UndoCount(), 1);
  // The list: the rung above, then the label as a rung of its own line.
  const std::vector<BlockView> list = ListOf(b.nm());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].text, L("LABEL AAA"));
  EXPECT_EQ(list[1].startLine, 4);
  EXPECT_EQ(list[1].endLine, 4);
}

// The same through AddUpdateLadder itself: the caller's array holds the
// cells the grid holds, none of them selected.
TEST(CellInputEntering, AddUpdateLadderLeavesThePlacedCellsInTheCallersArray) {
  Bench b;
  b.Build();
  CObArray cells;
  for (CDiagramEntity* c : NewLabelBox()) cells.Add(c);
  int line = -1;
  int column = -1;
  ASSERT_EQ(b.in.AddUpdateLadder(line, column, b.Row(4), 2, &cells, 1), 1);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(column, 0);
  ASSERT_EQ(cells.GetSize(), 2);
  for (int c = 0; c < 2; ++c) {
    auto* kept = static_cast<CDiagramEntity*>(cells.GetAt(c));
    // The grid takes the very objects from the array, without cloning them as it does with an
    // armed link.
    EXPECT_EQ(b.grid().GetEntity(4, c), kept) << c;
    EXPECT_EQ(kept->IsSelected(), 0) << c;
  }
  cells.RemoveAll();  // the grid owns them
}

TEST(CellInputEntering, TallOutputAboveARungCommentInsertsLinesInOneExpandedStep) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ O:Y0001"});
  b.grid().AddRungComment(2, L("next"), 1);
  b.Draw(5, {"C:X0002 ~ O:Y0002"});
  b.Build();
  const std::vector<QString> before = b.Snapshot();
  const std::vector<BlockView> listBefore = ListOf(b.nm());
  b.Arm(new CVRKLadderEntityAppCmd, 128);
  b.Answer([] { return NewBox(3, 3, 2); });
  int ok = 0;
  ASSERT_EQ(b.Enter(1, 1, ok), 1) << (b.host.messages.empty() ? -1 : b.host.messages[0]);
  EXPECT_EQ(ok, 1);
  // Two lines were inserted below line 1; the comment moved to line 4.
  EXPECT_TRUE(b.grid().IsRungComment(4));
  for (int l = 1; l <= 3; ++l) {
    const CDiagramEntity* x = b.grid().GetEntity(l, 39);
    ASSERT_NE(x, nullptr) << l;
    EXPECT_EQ(x->GetLadderCode(), 128);
    EXPECT_EQ(x->GetLineOffsetNo(), l - 1);
  }
  ASSERT_EQ(b.UndoCount(), 1);
  // The inserted lines and the box share one record of the expanded kind, so a single undo below
  // takes back both. An entry that moves no lines is recorded as kEdit.
  EXPECT_EQ(b.box.GetUndoManager()->GetAt(0)->m_nType, CVRKUndoData::kExpanded);
  EXPECT_EQ(ListOf(b.nm()), b.Rebuilt());
  ASSERT_EQ(kv::testing::UndoNewest(b.box), 1);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(ListOf(b.nm()), listBefore);
}

TEST(CellInputEntering, UserFunctionCallIsInsertedByTheContainerWithItsOwnUndoStep) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ O:Y0001"});
  b.Build();
  // The dialog hands over the address of this local object, so it has to stay alive until the
  // entry is finished.
  CVRKUserFuncEntity function;
  function.SetCellSize(12);  // wider than the work area of 8
  CDiagramEntity* header = NewBox(1, 1, 1)[0];
  header->SetLineNo(0);
  header->SetColNo(0);
  function.GetHeader()->Add(header);
  CDiagramEntity* body = NewContact();
  body->SetLineNo(1);
  body->SetColNo(0);
  function.GetBody()->Add(body);
  CDiagramEntity* ret = NewCoil();
  ret->SetLineNo(2);
  ret->SetColNo(0);  // return cells are laid out from the line's end
  function.GetReturn()->Add(ret);
  b.Arm(new CVRKLadderEntityUserFunction, 2432);
  // The hook is set directly instead of through Answer because the dialog has to return two
  // things, the call cell and the function it belongs to.
  b.dialogs->whileOpen = [&b, &function](PropertyDialog*) {
    auto* call = new CVRKLadderEntityUserFunction;
    call->SetStartPosFlag(2);
    call->SetColCnt(1);
    call->SetLineCnt(1);
    call->SetFirstCellFlag(1);
    b.dialogs->dialogs.back()->cells->Add(call);
    *b.dialogs->dialogs.back()->function = &function;
  };
  int ok = 0;
  ASSERT_EQ(b.Enter(2, 1, ok), 1) << (b.host.messages.empty() ? -1 : b.host.messages[0]);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(b.grid().GetEntity(2, 39)->GetLadderCode(), 2432);
  // The function's lines follow the program: header, body and return.
  EXPECT_NE(b.grid().GetEntity(3, 0), nullptr);
  EXPECT_NE(b.grid().GetEntity(4, 0), nullptr);
  EXPECT_NE(b.grid().GetEntity(5, 39), nullptr);
  ASSERT_EQ(b.UndoCount(), 1);
  EXPECT_EQ(b.box.GetUndoManager()->GetAt(0)->m_nType, CVRKUndoData::kUserFunc);
  // The function is 12 cells wide and the work area 8, so the area has to grow; the host is given
  // 13, one more than the function's width. Since that changes how lines are laid out in rows, the
  // log must also show a refresh of all views.
  EXPECT_EQ(b.host.width, 13);
  EXPECT_TRUE(b.host.log.contains(L("AllViews")));
}

// The real instruction list, noting which re-rendering of constants ran.
class RadixRecordingList : public CVRKLadderCmtNMManager {
 public:
  // The base method still runs after the call is noted, so the list behaves as usual during the
  // entry.
  void ChangeConst10Digit(int unsignedForm) override {
    calls.push_back(unsignedForm == 1 ? "decimal unsigned" : "decimal signed");
    CVRKLadderCmtNMManager::ChangeConst10Digit(unsignedForm);
  }
  void ChangeConstHexaCode() override {
    calls.push_back("hexadecimal");
    CVRKLadderCmtNMManager::ChangeConstHexaCode();
  }
  std::vector<std::string> calls;
};

TEST(CellInputEntering, RadixSixteenRerendersConstants) {
  // The list is asked to re-render constants in the editor's radix.
  struct Case {
    // The sign of the radix carries the signedness: 10 asks for unsigned decimal and -10 for
    // signed decimal.
    int radix;
    const char* rendering;
  } cases[] = {{16, "hexadecimal"}, {10, "decimal unsigned"}, {-10, "decimal signed"}};
  for (const Case& c : cases) {
    Bench b;
    auto list = std::make_unique<RadixRecordingList>();
    // The container takes ownership of the list in the next step, so this plain pointer is kept
    // for reading the record and is valid as long as the container keeps that list.
    RadixRecordingList* recorded = list.get();
    b.box.SetLadderCmtNMManager(std::move(list));
    b.box.SetAppCommand(&b.cat.cmd);
    b.box.SetDeviceContainer(&b.cat.c.map);
    b.box.SetViewDegitMode(c.radix);
    b.Build();
    b.Arm(NewContact(), 80);
    b.Answer([] { return std::vector<CDiagramEntity*>{NewContact()}; });
    int ok = 0;
    ASSERT_EQ(b.Enter(0, 0, ok), 1);
    EXPECT_EQ(ok, 1) << c.radix;
    // Comparing the whole vector also proves the count: one rendering over the build and the entry
    // together, and none in another radix.
    EXPECT_EQ(recorded->calls, std::vector<std::string>{c.rendering}) << c.radix;
  }
}

// ---------------------------------------------------------------- refusals

TEST(CellInputRefusals, PositionsOutsideTheLadder) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ O:Y0001"});
  b.Build();
  const std::vector<QString> before = b.Snapshot();
  int ok = 0;
  int out = 0;
  // No tool: 7253.
  EXPECT_EQ(b.in.InputLadder(ok, b.Row(1), 2, out), 0);
  EXPECT_EQ(b.host.messages, std::vector<int>{7253});
  // A tool and the third column right of the work area of an output row:
  // 7251, then the line-comment popup.
  b.host.messages.clear();
  b.Arm(NewContact(), 80);
  EXPECT_EQ(b.in.InputLadder(ok, b.Row(0), 10, out), 0);
  EXPECT_EQ(b.host.messages, std::vector<int>{7251});
  EXPECT_TRUE(b.popupLog.contains(L("Setup(24,0,39,1)"))) << b.popupLog.join(L(" ")).toStdString();
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(b.UndoCount(), 0);
}

TEST(CellInputRefusals, ColumnBeyondTheCommentStrip) {
  Bench b;
  // A long line wraps; its later rows start at high columns.
  b.Draw(0, {"C:X0001 C:X0002 C:X0003 C:X0004 C:X0005 C:X0006 C:X0007 C:X0008 C:X0009 C:X000A C:X000B "
             "C:X000C C:X000D C:X000E C:X000F C:X0010 C:X0011 C:X0012 C:X0013 C:X0014 C:X0015 C:X0016 "
             "C:X0017 C:X0018 C:X0019 C:X001A C:X001B C:X001C C:X001D C:X001E C:X001F C:X0020 C:X0021 "
             "C:X0022 C:X0023 C:X0024 C:X0025 C:X0026 C:X0027"});
  b.Build();
  b.Arm(NewContact(), 80);
  // Find a cursor inside the work area whose column computes to 42 or more.
  int row = -1;
  int col = -1;
  // The row is searched for instead of written down, because where a long line wraps depends on
  // the width of the work area. The inner break leaves the column loop, and the row < 0 condition
  // then ends the outer one.
  for (int r = 0; r < b.views->GetLineSize() && row < 0; ++r) {
    const CVRKCurrentWorkArea* wa = b.views->GetAt(r);
    for (int c = 0; c < b.geo.workAreaWidth; ++c)
      if (b.in.LadderColumnOf(wa, c) >= 42) {
        row = r;
        col = c;
        break;
      }
  }
  if (row < 0) GTEST_SKIP() << "no wrapped row reaches column 42";
  int ok = 0;
  int out = 0;
  EXPECT_EQ(b.in.InputLadder(ok, row, col, out), 0);
  EXPECT_EQ(b.host.messages, std::vector<int>{7252});
}

TEST(CellInputRefusals, LineBeyondTheGrid) {
  Bench b;
  ASSERT_EQ(b.grid().AddLineObArray(8000), 0);  // the grid keeps 8,000 lines
  b.Build();
  b.Arm(NewContact(), 80);
  // A view row on line 8000: the grid left at 8,001 lines.
  CVRKCurrentWorkArea* wa = b.views->GetAt(b.views->GetLineSize() - 1);
  // The row belongs to the bench's view list, so its true line number is kept and put back once
  // the refusal has been checked.
  const int saved = wa->m_nLineNo;
  wa->m_nLineNo = 8000;
  int ok = 0;
  int out = 0;
  EXPECT_EQ(b.in.InputLadder(ok, b.views->GetLineSize() - 1, 0, out), 0);
  EXPECT_EQ(b.host.messages, std::vector<int>{7250});
  wa->m_nLineNo = saved;
}

TEST(CellInputRefusals, TallBoxOverAnOccupiedLastSlot) {
  Bench b;
  b.Draw(1, {"C:X0001 ~ O:Y0001"});
  b.Build();
  const std::vector<QString> before = b.Snapshot();
  b.Arm(new CVRKLadderEntityAppCmd, 128);
  b.Answer([] { return NewBox(3, 3, 2); });
  int ok = 0;
  // This refusal returns 0, where a cancelled dialog returns 1 with ok at 0.
  EXPECT_EQ(b.Enter(0, 1, ok), 0);
  EXPECT_EQ(b.host.messages, std::vector<int>{7254});
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(b.UndoCount(), 0);
}

TEST(CellInputRefusals, ContactPastTheLimitOfALineWithAnOutputBox) {
  Bench b;
  // 37 contacts, then a right-anchored box of three columns: the line wraps
  // and its last row shows the box right-aligned after columns 3x.
  QString line;
  // The contacts take columns 0 to 36, which leaves exactly 37 to 39 for the box.
  for (int c = 0; c < 37; ++c) line += L("C ");
  b.Draw(0, {line + L("B3x1R:box = =")});
  b.Build();
  const std::vector<QString> before = b.Snapshot();
  b.Arm(NewContact(), 80);
  b.Answer([] { return std::vector<CDiagramEntity*>{NewContact()}; });
  // A cursor whose plain column lies on the box (38), inside the work area.
  int row = -1;
  int col = -1;
  for (int r = 0; r < b.views->GetLineSize() && row < 0; ++r) {
    const CVRKCurrentWorkArea* wa = b.views->GetAt(r);
    if (wa->m_nLineNo != 0) continue;
    // The plain column is the row's first column plus the cursor's offset, less the leading marker
    // of a wrapped row. For example, a row starting at column 32 with one marker shows column 38
    // at offset 7, since 32 + 7 - 1 = 38.
    for (int c = 0; c < b.geo.workAreaWidth; ++c)
      if (wa->m_nFirstCol + c - wa->m_nLeadingMarker == 38) {
        row = r;
        col = c;
      }
  }
  if (row < 0) GTEST_SKIP() << "no row shows column 38";
  int ok = 0;
  int out = 0;
  EXPECT_EQ(b.in.InputLadder(ok, row, col, out), 0);
  EXPECT_EQ(b.host.messages, std::vector<int>{7254});
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(b.UndoCount(), 0);
  EXPECT_EQ(b.box.GetUndoManager()->GetPending(), nullptr);
}

// ---------------------------------------------------------------- target checks

TEST(CellInputChecks, TargetChecksForCellInput) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ O:Y0001"});
  ASSERT_EQ(b.grid().AddEndAppCmd(2), 1);
  b.Build();
  // IsAddLadder reads its target from the cursor fields, so they are set first, with the grid line
  // turned into its view row. It answers without taking the cell, and CObArray does not delete
  // what its pointers refer to, so the lambda frees the cell itself.
  auto check = [&b](int line, int col, CDiagramEntity* cell) {
    b.in.m_nCursorRow = b.Row(line);
    b.in.m_nCursorCol = col;
    CObArray cells;
    cells.Add(cell);
    const int r = b.in.IsAddLadder(&cells, 1);
    delete cell;
    return r;
  };
  EXPECT_EQ(check(1, 3, NewContact()), 1);
  EXPECT_EQ(check(2, 3, NewContact()), 0);  // the END line
  // A not-input instruction on a line with a contact.
  auto* notInput = NewBox(1, 1, 2)[0];
  notInput->SetNotInputFlag(1);
  EXPECT_EQ(check(0, 2, notInput), 0);
  auto* alone = NewBox(1, 1, 2)[0];
  alone->SetNotInputFlag(1);
  EXPECT_EQ(check(1, 2, alone), 1);
}

TEST(CellInputChecks, AContactCannotGoIntoTheLastColumn) {
  Bench b;
  b.geo.workAreaWidth = 40;  // every column of a line on one view row
  b.Build();
  for (int col : {38, 39}) {
    b.in.m_nCursorRow = b.Row(1);
    b.in.m_nCursorCol = col;
    CObArray cells;
    cells.Add(NewContact());
    // Column 39 is left to outputs: the same contact on the same empty line is accepted at 38 and
    // refused at 39.
    EXPECT_EQ(b.in.IsAddLadder(&cells, 1), col == 38 ? 1 : 0) << col;
    delete static_cast<CDiagramEntity*>(cells.GetAt(0));
  }
}

TEST(CellInputChecks, InsertModeAnswersThroughTheContainerAndChangesNothing) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ O:Y0001"});
  b.Build();
  b.state.insertMode = 1;
  const std::vector<QString> before = b.Snapshot();
  b.in.m_nCursorRow = b.Row(0);
  b.in.m_nCursorCol = 1;
  CObArray cells;
  cells.Add(NewContact());
  EXPECT_EQ(b.in.IsAddLadder(&cells, 1), 1);
  // The question may not leave a trace: asking whether the contact fits between the existing cells
  // must not shift them.
  EXPECT_EQ(b.Snapshot(), before);
  delete static_cast<CDiagramEntity*>(cells.GetAt(0));
}

// ---------------------------------------------------------------- modifying

TEST(CellInputModify, EnterOnAContactReplacesItThroughItsDialog) {
  Bench b;
  b.Draw(0, {"C:X0001 C:X0002 ~ O:Y0001"});
  b.Build();
  const std::vector<QString> before = b.Snapshot();
  const std::vector<BlockView> listBefore = ListOf(b.nm());
  b.Answer([&b] {
    // Code 96 differs from the 80 of the old contact, so the replacement can be told from the cell
    // that stood there.
    CDiagramEntity* c = NewContact(96);
    c->GetUsedDeviceEntity()->SetDeviceEntity(b.Device(L("X0003")));
    return std::vector<CDiagramEntity*>{c};
  });
  EXPECT_EQ(b.in.OnEnterModifyLadderObject(b.Row(0), 1), 1);
  ASSERT_EQ(b.dialogs->dialogs.size(), 1u);
  // A replacement opens the dialog with isNew at 0; entering a new cell opens it with 1.
  EXPECT_EQ(b.dialogs->dialogs[0]->isNew, 0);
  EXPECT_EQ(b.grid().GetEntity(0, 1)->GetLadderCode(), 96);
  EXPECT_EQ(b.in.m_nDevicesChanged, 1);
  ASSERT_EQ(b.UndoCount(), 1);
  EXPECT_EQ(ListOf(b.nm()), b.Rebuilt());
  // The sixth value, the modify mark, is 1 for a replacement.
  EXPECT_TRUE(b.host.log.contains(L("Run1(0,0,0,0,0,1,0,0)")));
  ASSERT_EQ(kv::testing::UndoNewest(b.box), 1);
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(ListOf(b.nm()), listBefore);
}

TEST(CellInputModify, ReplacingAContactWithAVerticalLinkKeepsTheLink) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ O:Y0001", "C:X0002^ ~ O:Y0002"});
  b.Build();
  b.Answer([] { return std::vector<CDiagramEntity*>{NewContact(96)}; });
  EXPECT_EQ(b.in.OnEnterModifyLadderObject(b.Row(1), 0), 1);
  const CDiagramEntity* x = b.grid().GetEntity(1, 0);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->GetLadderCode(), 96);
  EXPECT_EQ(x->GetVLadderFlag(), 1);
  EXPECT_EQ(x->GetVLine(), &b.vline);
}

TEST(CellInputModify, ANotIsNeverReopened) {
  Bench b;
  b.Draw(0, {"C:X0001 ! ~ O:Y0001"});
  b.Build();
  // The call still returns 1, so the missing dialog and the missing undo record are what show that
  // nothing happened.
  EXPECT_EQ(b.in.OnEnterModifyLadderObject(b.Row(0), 1), 1);
  EXPECT_TRUE(b.dialogs->dialogs.empty());
  EXPECT_EQ(b.UndoCount(), 0);
}

TEST(CellInputModify, ChangingTheAnchorKindIsRefusedWithoutAnUndoStep) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ O:Y0001"});
  b.Build();
  const std::vector<QString> before = b.Snapshot();
  // A contact stands at a free column while a coil is tied to the right end, so one cannot take
  // the other's slot.
  b.Answer([] { return std::vector<CDiagramEntity*>{NewCoil()}; });  // a coil for a contact
  EXPECT_EQ(b.in.OnEnterModifyLadderObject(b.Row(0), 0), 1);
  EXPECT_EQ(b.host.messages, std::vector<int>{7302});
  EXPECT_EQ(b.Snapshot(), before);
  EXPECT_EQ(b.UndoCount(), 0);
}

TEST(CellInputModify, EnterOnARungCommentOpensThePopup) {
  Bench b;
  b.grid().AddRungComment(1, L("hello"), 1);
  b.Draw(2, {"C:X0001 ~ O:Y0001"});
  b.Build();
  EXPECT_EQ(b.in.OnEnterModifyLadderObject(b.Row(1), 0), 1);
  EXPECT_TRUE(b.popupLog.contains(L("Setup(127,1,0,0)"))) << b.popupLog.join(L(" ")).toStdString();
  ASSERT_NE(b.box.GetUndoManager()->GetPending(), nullptr);
  // The record stays pending while the popup is open. It is a plain edit, because the comment
  // already has its line; a new comment from the step-number strip needs a line of its own and so
  // opens a line-insert record.
  EXPECT_EQ(b.box.GetUndoManager()->GetPending()->m_nType, CVRKUndoData::kEdit);
}

TEST(CellInputModify, DoubleClickInTheStepNumberStrip) {
  {
    Bench b;
    b.Draw(0, {"C:X0001 ~ O:Y0001"});
    ASSERT_EQ(b.grid().AddEndAppCmd(1), 1);
    b.Build();
    // The END line: nothing.
    EXPECT_EQ(b.in.OnModifyLadderObject(b.views->GetAt(b.Row(1)), QPoint(10, 5), b.Row(1), 0), 0);
    EXPECT_TRUE(b.popupLog.filter(L("Setup")).isEmpty());
    // A line with cells: a rung comment with a line-insert step.
    EXPECT_EQ(b.in.OnModifyLadderObject(b.views->GetAt(b.Row(0)), QPoint(10, 5), b.Row(0), 0), 0);
    EXPECT_TRUE(b.popupLog.contains(L("Setup(127,0,0,0)")));
    ASSERT_NE(b.box.GetUndoManager()->GetPending(), nullptr);
    EXPECT_EQ(b.box.GetUndoManager()->GetPending()->m_nType, CVRKUndoData::kLineInsert);
  }
  {
    // Inside a rung: no rung comment above line 1.
    Bench b;
    b.Draw(0, {"C:X0001 ~ O:Y0001", "C:X0002^"});
    b.Build();
    EXPECT_EQ(b.in.OnModifyLadderObject(b.views->GetAt(b.Row(1)), QPoint(10, 5), b.Row(1), 0), 0);
    EXPECT_EQ(b.host.messages, std::vector<int>{7200});
  }
}

TEST(CellInputModify, DoubleClickInTheCommentStripCutsTheLineCommentTo24) {
  Bench b;
  b.Draw(0, {"C:X0001 ~ O:Y0001"});
  b.Build();
  // The text has 26 letters and 4 digits, 30 characters in all; cut to 24 it ends with x.
  b.grid().GetEntity(0, 39)->SetLineComment(L("abcdefghijklmnopqrstuvwxyz0123"));
  const int row = b.Row(0);
  const CVRKCurrentWorkArea* wa = nullptr;
  // A line can take several view rows when it wraps. The comment strip belongs to the row that
  // shows the output, which is the one with m_nOutStartCol at 0 or more.
  int r = row;
  for (; r < b.views->GetLineSize(); ++r)
    if (b.views->GetAt(r)->m_nLineNo == 0 && b.views->GetAt(r)->m_nOutStartCol >= 0) {
      wa = b.views->GetAt(r);
      break;
    }
  ASSERT_NE(wa, nullptr);
  // With eight columns in the work area, 0 to 7, column 8 is the first one to its right, and x 800
  // lies inside the strip that begins at 700.
  EXPECT_EQ(b.in.OnModifyLadderObject(wa, QPoint(800, 5), r, 8), 0);
  EXPECT_TRUE(b.popupLog.contains(L("Setup(24,0,39,1)"))) << b.popupLog.join(L(" ")).toStdString();
  EXPECT_TRUE(b.popupLog.contains(L("SetText(abcdefghijklmnopqrstuvwx)")));
}

// ---------------------------------------------------------------- popup rectangle

TEST(CellInputPopup, CommentDlgRect) {
  Bench b;
  // The client starts out large enough that the first two rectangles are neither clipped nor
  // moved.
  b.geo.clientWidth = 2000;
  b.geo.clientHeight = 2000;
  b.Build();
  // QRect::right() and bottom() give the last pixel inside, so adding 1 yields the outer edges.
  auto edges = [](const QRect& r) { return std::vector<int>{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; };
  QRect r;
  b.in.GetCommentDlgRect(r, 2, 0, 39, 1);
  // A line comment's popup covers the strip, 160 wide from 700 to 860. A rung comment's covers the
  // work area from 60 to 700, eight columns of 80. Both are 52 high.
  EXPECT_EQ(edges(r), (std::vector<int>{700, 70, 860, 122}));
  b.in.GetCommentDlgRect(r, 2, 0, 0, 0);
  EXPECT_EQ(edges(r), (std::vector<int>{60, 70, 700, 122}));
  b.geo.clientWidth = 800;
  b.in.GetCommentDlgRect(r, 2, 0, 39, 1);
  // The right edge is clipped from 860 to the client's 800, while the left edge stays.
  EXPECT_EQ(edges(r), (std::vector<int>{700, 70, 800, 122}));
  // With a text: below the client it moves up; starting above 0 it is the client.
  b.geo.clientHeight = 100;
  b.in.GetCommentDlgRect(L("x"), r, 2, 0, 0, 0);
  EXPECT_EQ(r.bottom() + 1, 100);
  // The popup would end at 122, below the client's 100, so it moves up to 100 - 52 = 48. With a
  // height of 40 the top would be 40 - 52 = -12, and the whole client is used instead.
  EXPECT_EQ(r.top(), 100 - 52);
  b.geo.clientHeight = 40;
  b.in.GetCommentDlgRect(L("x"), r, 2, 0, 0, 0);
  EXPECT_EQ(edges(r), (std::vector<int>{0, 0, 800, 40}));
}

TEST(CellInputPopup, RungCommentStoredRefreshesRows) {
  Bench b;
  b.Build();
  b.host.log.clear();
  // With 1 as the first argument the other views are told to refresh; with 0, as further down, the
  // input rebuilds its own rows and logs nothing.
  EXPECT_EQ(b.in.OnUpdateRungCommentInfo(1, 5), 0);
  EXPECT_EQ(b.host.log, QStringList{L("AllViews")});
  b.host.log.clear();
  // A comment put on a new line 5 of the grid: the rows of lines 4 .. 6
  // are rebuilt, the other views were told by the popup.
  const int rowsBefore = b.views->GetLineSize();
  b.grid().AddRungComment(5, L("five"), 1);
  EXPECT_EQ(b.in.OnUpdateRungCommentInfo(0, 5), 0);
  EXPECT_TRUE(b.host.log.isEmpty());
  EXPECT_EQ(b.views->GetAt(b.Row(5))->m_nLineNo, 5);
  EXPECT_GE(b.views->GetLineSize(), rowsBefore);
}

}  // namespace
