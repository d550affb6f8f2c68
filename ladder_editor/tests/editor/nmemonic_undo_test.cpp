// The instruction-list editor's undo on real programs (the programs of
// ladder_editor/testing/nmemonic_edit_fixture.h): its own records and the
// ladder editor's restore the grid and the list, a group goes in one
// command, and the modes and records it refuses.

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <vector>

#include "comm/testing/recording_comm_manager.h"
#include "ladder_editor/editor/LadderCommentEdit.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/ProgramAgreement.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "ladder_editor/testing/nmemonic_edit_fixture.h"
#include "platform/message_traits.h"

namespace {

using namespace nmemonic_edit_test;

using kv::comm::testing::RecordingCommManager;

// In insert mode: END typed on the row, then the rows typed one by one in
// front of it.
void TypeInFrontOfEnd(Program& p, int row, const std::vector<const char*>& rows) {
  p.editor.SetEditorInsertMode(1);
  p.editor.SetCurSel(row);
  ASSERT_EQ(p.Enter("END"), 1);
  for (const char* text : rows) {
    p.editor.SetCurSel(row++);
    ASSERT_EQ(p.Enter(text), 1) << text;
  }
}

// ---------------------------------------------------------------- undo

// An edit that changes the lines of a rung moves the later rungs, their
// instructions' places with them, even when nothing renumbers the list from
// the ladder afterwards: undoing an edit of a later rung binds the
// instructions it restores to their own cells.
TEST(NmemonicUndo, InstructionsOfLaterRungsKeepTheirPlaces) {
  Program p;
  p.Bind();
  p.editor.SetEditorInsertMode(1);
  p.Select(0);
  ASSERT_EQ(p.Enter("END"), 1);
  const auto type = [&p](int row, const std::vector<const char*>& rows) {
    for (const char* text : rows) {
      p.editor.SetCurSel(row++);
      ASSERT_EQ(p.Enter(text), 1) << text;
    }
  };
  type(0, {"LOAD X0000", "MPUSH", "OUT Y0000", "MPOP", "OUT Y0001"});
  // A rung of two lines typed in front moves the first one down.
  type(0, {"LOAD X0002", "MPUSH", "OUT Y0002", "MPOP", "OUT Y0003"});
  for (int b = 0; b < p.nm().GetBlockCount(); ++b) {
    const Block* block = p.nm().GetBlockNmemonicDataFromIndex(b);
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* data = block->GetAtData(k);
      if (const CDiagramEntity* cell = data->GetAtDiagramEntity(0)) {
        EXPECT_EQ(data->GetLineNo(), cell->GetLineNo()) << data->GetNmemonicCode().toStdString();
      }
    }
  }
  const QStringList before = GridText(p.grid());
  for (int row = 9; row >= 5; --row) {
    SCOPED_TRACE(row);
    p.Select(row);
    p.editor.OnNMEditDelline();
    EXPECT_EQ(GridText(p.grid()), RebuiltGridText(p)) << "deleted";
    p.editor.OnNMEditUndo();
    EXPECT_EQ(GridText(p.grid()), before) << "undone";
    EXPECT_EQ(GridText(p.grid()), RebuiltGridText(p)) << "undone";
  }
}

TEST(NmemonicUndo, RefusedInPauseWithTheTextOnTheOutputBar) {
  Program p;
  DrawThree(p);
  RecordingCommManager comm(0, nullptr, &p.cat->c.map, &p.cat->cmd);
  p.Select(1);
  p.editor.OnNMEditDelline();
  p.box.SetCommManager(&comm);
  comm.SetPLCMode(33);
  p.editor.OnNMEditUndo();
  EXPECT_EQ(p.output, QStringList{L("It is unable to undo in DEBUG/PAUSE mode.")});
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  p.box.SetCommManager(nullptr);
}

TEST(NmemonicUndo, ClearsTheLadderSelectionThroughTheFrame) {
  Program p;
  DrawThree(p);
  auto* frame = new RecordingWidget;
  p.view->setParent(frame);
  p.Select(1);
  p.editor.OnNMEditDelline();
  frame->messages.clear();
  p.editor.OnNMEditUndo();
  EXPECT_GE(frame->count(kv::UM_CLEAR_LADDER_SELECTION), 1);
  p.view->setParent(&p.frame);
  delete frame;
}

TEST(NmemonicUndo, AReplaceAllGroupGoesInOneCommand) {
  Program p;
  DrawThree(p);
  const auto replaceStep = [&p](unsigned long group) {
    CObArray one;
    one.Add(p.nm().GetBlockNmemonicDataFromIndex(0));
    p.box.CreateUndo(9, 0, 0, 0);
    p.box.PushUndoNmemonicData(&one, 0, 0);
    p.box.ReleaseUndoNmemonicData(0, 0, group);
  };
  replaceStep(7);  // unrelated run
  for (int i = 0; i < 3; ++i) replaceStep(42);
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 4);
  p.editor.OnNMEditUndo();
  ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  EXPECT_EQ(p.box.GetUndoManager()->GetAt(0)->m_nGroupId, 7U);
}

// Ladder edits made between the container's undo calls, as the ladder
// editor makes them, then undone here.
TEST(NmemonicUndo, LadderRecordsRestoreGridAndList) {
  struct Case {
    const char* name;
    int type;
    int inserted;
    // Fills the pending record and edits the program.
    std::function<void(Program&)> edit;
  };
  const auto link = []() {
    auto* cell = new CVRKLadderEntityVHLine;
    cell->SetHLadderFlag(1);
    return cell;
  };
  const Case cases[] = {
      {"1 edit", 1, 0,
       [&link](Program& p) {
         p.box.PushUndoLadderData(3, 0, 1);
         delete p.grid().GetEntity(3, 1);
         p.grid().SetEntity(link(), 3, 1);
         p.box.RefreshRealNmemonic(3, 0);
       }},
      {"9 replace all", 9, 0,
       [&link](Program& p) {
         p.box.PushUndoLadderData(3, 0, 1);
         delete p.grid().GetEntity(3, 1);
         p.grid().SetEntity(link(), 3, 1);
         p.box.RefreshRealNmemonic(3, 0);
       }},
      {"3 move", 3, 0,
       [](Program& p) {
         // Rung A (line 0) and rung C (line 3) change places.
         p.box.PushUndoLadderData(0, 0, 1, 3, 0, 1);
         p.Draw(0, {"C:X0004 C:X0005 ~ O:Y0003"});
         p.Draw(3, {"C:X0001 . ~ O:Y0001"});
         // The drawing leaves an empty column as it stood.
         delete p.grid().GetEntity(3, 1);
         p.grid().SetEntity(nullptr, 3, 1);
         p.box.AllRefreshRealNmemonic();
       }},
      {"4 line insert", 4, 0,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         ASSERT_EQ(p.box.AddLine(1), 1);
       }},
      {"4 line insert with its rung", 4, 1,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         ASSERT_EQ(p.box.AddLine(1), 1);
         p.Draw(1, {"C:X0007 ~ O:Y0007"});
         int next = 0;
         p.box.RefreshRealNmemonicInsert(next, 1, 0);
       }},
      {"2 delete", 2, 0,
       [](Program& p) {
         p.box.PushUndoLadderData(3, 0, 1);
         p.box.BX_DeleteBlockFromLineNo(3);
         ASSERT_EQ(p.box.DelLine(3), 1);
       }},
      {"5 paste insert", 5, 0,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         ASSERT_EQ(p.box.AddLine(1), 1);
         p.Draw(1, {"C:X0007 ~ O:Y0007"});
         p.box.RefreshRealNmemonic(1, 0);
         ASSERT_EQ(ViewOf(p.nm()), p.Converted());
       }},
      {"6 user function", 6, 0,
       [](Program& p) {
         // What entering a user-function call does: the call's line, then
         // the lines the function's header, body and return take.
         CVRKLadderCmtViewManager views(&p.box, nullptr);
         p.box.AddViewLineInfo(&views);
         views.CreateWAInfoAllLines(8, 1);
         p.box.PushUndoLadderData(4, 0, 1, -1, -1, -1);
         auto* call = new CVRKLadderEntityUserFunction;
         call->SetStartPosFlag(2);
         call->SetColCnt(1);
         call->SetLineCnt(1);
         call->SetFirstCellFlag(1);
         call->SetParent(&p.box);
         ASSERT_EQ(p.grid().AddLineObArray(4), 1);
         p.grid().SetEntity(call, 4, 39);
         CVRKUserFuncEntity function;
         auto* header = new CVRKLadderEntityAppCmd;
         header->SetColCnt(1);
         header->SetLineCnt(1);
         header->SetFirstCellFlag(1);
         function.GetHeader()->Add(header);
         auto* body = new CVRKLadderEntityOpen;
         body->SetColCnt(1);
         body->SetLineCnt(1);
         body->SetFirstCellFlag(1);
         body->SetLineNo(1);
         function.GetBody()->Add(body);
         auto* ret = new CVRKLadderEntityCoil;
         ret->SetStartPosFlag(2);
         ret->SetColCnt(1);
         ret->SetLineCnt(1);
         ret->SetFirstCellFlag(1);
         ret->SetLineNo(2);
         function.GetReturn()->Add(ret);
         int first = -1, head = -1, bodyFirst = -1, bodyLast = -1, last = -1;
         p.box.GetUserFunctionInfo(views, first, head, bodyFirst, bodyLast, last, 0, 0, &function);
         ASSERT_GE(first, 0);
         ASSERT_GE(last, first);
         p.box.PushUndoLadderData(-1, -1, -1, first, 0, last - first + 1);
         ASSERT_EQ(p.box.AddUserFunction(views, first, head, bodyFirst, bodyLast, last, 0, 0, &function), 1);
         for (int l = 4; l <= last; ++l) p.box.RefreshRealNmemonic(l, 0);
         p.box.RemoveViewLineInfo(&views);
       }},
      {"10 expand", 10, 0,
       [](Program& p) {
         p.box.PushUndoLadderData(-1, -1, 1, 3, 0, 1);
         ASSERT_EQ(p.box.AddLine(4), 1);
         p.Draw(4, {"C:X0006^"});
         p.box.RefreshRealNmemonic(3, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawThree(p);
    Snapshot before(p);
    p.box.CreateUndo(c.type, 1, 0, c.inserted);
    c.edit(p);
    p.box.ReleaseUndoLadderData();
    ASSERT_NE(GridText(p.grid()), before.lines);
    p.editor.OnEditUndo();
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
    EXPECT_EQ(p.redraws.back(), (Redraw{1, 0, -1, -1}));
  }
}

// Ladder edits of an empty line between two rungs whose cells join or
// change the rung above, the rung below or both: each record names only the
// edited line, which had no block, yet its undo gives back the blocks of
// those rungs as they were.
TEST(NmemonicUndo, LadderEditsGiveBackTheRungsTheirCellsJoinOrTouch) {
  struct Case {
    const char* name;
    int type;
    std::function<void(Program&)> edit;
  };
  const Case cases[] = {
      {"a contact linked up into the rung above, the rung below linked up to it", CVRKUndoData::kEdit,
       [](Program& p) { p.Draw(1, {"C:X0002^"}); }},
      {"a rung the rung below links up to", CVRKUndoData::kEdit,
       [](Program& p) { p.Draw(1, {"C:X0002 ~ O:Y0002"}); }},
      {"a bare link up into the rung above", CVRKUndoData::kEdit, [](Program& p) { p.Draw(1, {". . |"}); }},
      {"the empty line deleted: the rung below moves up into the rung above", CVRKUndoData::kDelete,
       [](Program& p) { ASSERT_EQ(p.box.DelLine(1), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.Draw(0, {"C:X0001 C:X0003 ~ O:Y0001"});
    // Line 1 stays empty; the rung on line 2 links up to it.
    p.Draw(2, {"C:X0004^ ~ O:Y0003"});
    p.Draw(4, {"C:X0005 ~ O:Y0004"});
    p.Bind();
    Snapshot before(p);
    const std::vector<BlockView> rungs = ViewOf(p.nm());
    p.box.CreateUndo(c.type, 1, 0, 0);
    p.box.PushUndoLadderData(1, 0, 1);
    c.edit(p);
    // The rungs are converted again, the ones the edit joined among them.
    p.box.AllRefreshRealNmemonic();
    p.box.ReleaseUndoLadderData();
    const std::vector<BlockView> edited = ViewOf(p.nm());
    const auto kept = [&edited](const BlockView& block) {
      return std::find(edited.begin(), edited.end(), block) != edited.end();
    };
    ASSERT_FALSE(kept(rungs[0]) && kept(rungs[1])) << "the edit changes a rung beside its line";
    p.editor.OnEditUndo();
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
  }
}

// NOP rows typed in front of rung B, below rung A, then a ladder edit of
// rung A that converts it again (its block taken out first, as a placed
// cell does): the rung goes in after the NOP rows, which now stand above
// it. The undo gives back the list as it was, each NOP row once and below
// the rung, and the undo of the NOP rows then takes out the NOP rows, not
// the rung. A NOP row at the list's start, in front of rung A, stays as it
// is.
TEST(NmemonicUndo, NopRowsALadderEditMovedAboveTheRungGoBackBelowIt) {
  struct Case {
    const char* name;
    bool nopAtStart;
    std::function<void(Program&)> edit;  // of line 0, rung A
  };
  const auto clearLine0 = [](Program& p) {
    const CVRKLadderCmtLine* line = p.grid().GetCmtLine(0);
    for (int col = 0; line != nullptr && col < line->GetSize(); ++col) {
      delete p.grid().GetEntity(0, col);
      p.grid().SetEntity(nullptr, 0, col);
    }
  };
  const Case cases[] = {
      {"a contact changed", false, [](Program& p) { p.Draw(0, {"C:X0006 ~ O:Y0001"}); }},
      {"a contact changed, a NOP row at the start", true, [](Program& p) { p.Draw(0, {"C:X0006 ~ O:Y0001"}); }},
      {"the rung's cells taken out", false, clearLine0},
      {"the rung's cells taken out, a NOP row at the start", true, clearLine0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawThree(p);
    const Snapshot original(p);
    const auto nopRow = [&p](int blockIndex) {
      p.Select(p.nm().GetBlockNmemonicDataFromIndex(blockIndex)->GetiItemBegin());
      p.editor.OnNMEditAddline();
    };
    int nopRecords = 0;
    if (c.nopAtStart) {
      nopRow(0);  // in front of rung A
      ++nopRecords;
    }
    const int rungA = c.nopAtStart ? 1 : 0;
    nopRow(rungA + 1);  // in front of rung B
    ++nopRecords;
    ASSERT_EQ(p.nm().GetBlockNmemonicDataFromIndex(rungA + 1)->GetBlockKind(), Block::kKindPlain);
    const Snapshot before(p);

    p.box.CreateUndo(CVRKUndoData::kEdit, 1, 0, 0);
    p.box.PushUndoLadderData(0, 0, 1);
    c.edit(p);
    p.box.BX_DeleteBlockFromLineNo(0);
    p.box.RefreshRealNmemonic(0, 0);
    p.box.ReleaseUndoLadderData();
    // The case: the NOP row stands in front of what was rung A.
    ASSERT_EQ(p.nm().GetBlockNmemonicDataFromIndex(rungA)->GetBlockKind(), Block::kKindPlain);
    ASSERT_NE(ViewOf(p.nm()), before.list);

    p.editor.OnEditUndo();
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
    for (int i = 0; i < nopRecords; ++i) p.editor.OnNMEditUndo();
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(ViewOf(p.nm()), original.list);
    EXPECT_EQ(GridText(p.grid()), original.lines);
    // Every cell an instruction names is one of the grid's (compared as
    // pointers: a freed one must not be read).
    std::set<const CObject*> gridCells;
    for (int l = 0; l < p.grid().GetSize(); ++l) {
      const CVRKLadderCmtLine* line = p.grid().GetCmtLine(l);
      for (int col = 0; line != nullptr && col < line->GetSize(); ++col) gridCells.insert(line->GetCell(col));
    }
    for (int b = 0; b < p.nm().GetBlockCount(); ++b) {
      const Block* block = p.nm().GetBlockNmemonicDataFromIndex(b);
      for (int k = 0; k < block->GetDataCount(); ++k) {
        const CVRKRealNmemonicData* data = block->GetAtData(k);
        for (const CObject* cell : *data->GetDiagramEntityPtr())
          EXPECT_EQ(gridCells.count(cell), 1U) << data->GetNmemonicCode().toStdString();
      }
    }
  }
}

// A cell entered on the END line goes on a line inserted above END: Insert
// Line's record, then the placement's on the new line. The two become one
// record, whose undo gives back the rung above as it was (a link drawn up
// into it joins it) and takes the new line out, with the line a tall
// placement added below it. The rung on line 1 stands for END.
TEST(NmemonicUndo, ALineInsertedForAPlacementGoesWithThePlacementsRecord) {
  struct Case {
    const char* name;
    int type;
    std::function<void(Program&)> place;
  };
  const Case cases[] = {
      {"a bare link up into the rung above", CVRKUndoData::kEdit,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         p.Draw(1, {". . |"});
       }},
      {"a contact linked up into the rung above", CVRKUndoData::kEdit,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         p.Draw(1, {"C:X0002^"});
       }},
      {"a rung of its own", CVRKUndoData::kEdit,
       [](Program& p) {
         p.box.PushUndoLadderData(1, 0, 1);
         p.Draw(1, {"C:X0002 ~ O:Y0002"});
       }},
      {"a rung of two lines, the second added", CVRKUndoData::kExpanded,
       [](Program& p) {
         p.box.PushUndoLadderData(-1, -1, 1, 1, 0, 1);
         ASSERT_EQ(p.box.AddLine(2), 1);
         p.Draw(1, {"C:X0002 ~ O:Y0002", "C:X0003^"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.Draw(0, {"C:X0001 C:X0003 ~ O:Y0001"});
    p.Draw(1, {"C:X0005 ~ O:Y0004"});
    p.Bind();
    p.box.SetModified(0);
    Snapshot before(p);
    CVRKUndoManager* undo = p.box.GetUndoManager();
    p.box.CreateUndo(CVRKUndoData::kLineInsert, 1, 0, 0);
    p.box.SetUndoCursorPos(0, 0, 4, 1, 0, 0);
    p.box.PushUndoLadderData(1, 0, 1);
    ASSERT_EQ(p.box.AddLine(1), 1);
    p.box.ReleaseUndoLadderData();
    p.box.SetModified(1);
    p.box.CreateUndo(c.type, 1, 0, 0);
    p.box.SetUndoCursorPos(0, 0, 5, 2, 1, 0);
    c.place(p);
    p.box.AllRefreshRealNmemonic();
    p.box.ReleaseUndoLadderData();
    ASSERT_EQ(undo->GetCount(), 2);

    ASSERT_EQ(undo->JoinInsertedLineWithPlacement(), 1);
    ASSERT_EQ(undo->GetCount(), 1);
    EXPECT_EQ(undo->GetAt(0)->m_nType, CVRKUndoData::kExpanded);
    EXPECT_EQ(undo->GetAt(0)->m_nWithPrevious, 0);
    // The cursor where the action began.
    EXPECT_EQ(std::vector<int>(std::begin(undo->GetAt(0)->m_nCursor), std::end(undo->GetAt(0)->m_nCursor)),
              (std::vector<int>{4, 1, 0, 0}));
    // Nothing below to join with any more.
    EXPECT_EQ(undo->JoinInsertedLineWithPlacement(), 0);
    p.editor.OnEditUndo();
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
    EXPECT_EQ(p.box.IsModified(), 0) << "the program as it was before the line went in";
  }
}

// Records that are not a line inserted and a placement on it stay as they
// are: a placement on another line, and a line insert of two lines.
TEST(NmemonicUndo, RecordsThatAreNotALineAndItsPlacementAreNotJoined) {
  const struct {
    const char* name;
    int placedLine;
    int insertedLines;
  } cases[] = {{"a placement on the line above", 0, 1}, {"two lines inserted", 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.Draw(0, {"C:X0001 ~ O:Y0001"});
    p.Bind();
    CVRKUndoManager* undo = p.box.GetUndoManager();
    p.box.CreateUndo(CVRKUndoData::kLineInsert, 1, 0, 0);
    p.box.PushUndoLadderData(1, 0, c.insertedLines);
    p.box.ReleaseUndoLadderData();
    p.box.CreateUndo(CVRKUndoData::kEdit, 1, 0, 0);
    p.box.PushUndoLadderData(c.placedLine, 0, 1);
    p.box.ReleaseUndoLadderData();
    EXPECT_EQ(undo->JoinInsertedLineWithPlacement(), 0);
    ASSERT_EQ(undo->GetCount(), 2);
    EXPECT_EQ(undo->GetAt(0)->m_nType, CVRKUndoData::kLineInsert);
    EXPECT_EQ(undo->GetAt(1)->m_nType, CVRKUndoData::kEdit);
  }
}

// A rung comment the ladder's popup stores on the line of a row the list
// holds in error (a stack instruction alone, which has no cells): the
// ladder editor, seeing no cells, opened an edit of the line, but the
// comment goes in on a line of its own above the row. Undone, the line goes
// again and the rows below, END among them, move back up to their lines.
// The same for a comment above such a row the popup then edits or clears,
// and for a comment above rows drawn in cells, for which the editor opens a
// line insert.
TEST(NmemonicUndo, ARungCommentThePopupStoresAboveRowsWithoutCellsGoesBackWithItsLine) {
  const struct {
    const char* name;
    std::vector<const char*> rows;  // typed after rung A, in front of END
    bool cells;                     // the commented line shows cells
    const char* change;             // the popup's second commit on the comment; null for none
    int records = 2;                // the undo records after the second commit
  } cases[] = {
      {"MLOAD", {"MLOAD"}, false, nullptr},
      {"MPUSH", {"MPUSH"}, false, nullptr},
      {"MPOP", {"MPOP"}, false, nullptr},
      {"NOT, which draws a cell", {"NOT"}, true, nullptr},
      {"two stack rows", {"MPUSH", "MPOP"}, false, nullptr},
      {"a rung drawn in cells", {"LOAD X0002", "OUT Y0002"}, true, nullptr},
      {"MLOAD, the comment edited", {"MLOAD"}, false, "alarm 2"},
      // The MLOAD, in error, is drawn again after rung A once the comment
      // goes, under a record taken back with the delete's.
      {"MLOAD, the comment cleared", {"MLOAD"}, false, "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.Draw(0, {"C:X0001 ~ O:Y0001"});
    p.Bind();
    ASSERT_NO_FATAL_FAILURE(TypeInFrontOfEnd(p, 2, c.rows));
    const CVRKBlockNmemonicData* typed = p.nm().GetBlockNmemonicDataFromIndex(1);
    ASSERT_NE(typed, nullptr);
    const int line = typed->GetBlockStartLineNo();
    ASSERT_EQ(line, 1);
    const CVRKLadderCmtLine* shown = p.grid().GetCmtLine(line);
    int isComment = 0;
    ASSERT_EQ(shown == nullptr || shown->IsLadderNull() == 1 || shown->IsNull(isComment) == 1, !c.cells);
    p.box.GetUndoManager()->DeleteAllUndo();

    RecordingWidget ladder;
    kv::LadderCommentEdit popup;
    // What the ladder editor does as it opens the popup on the line and the
    // popup's commit.
    const auto comment = [&](int type, const char* text) {
      p.box.CreateUndo(type, 1, 0, type == CVRKUndoData::kLineInsert ? 1 : 0);
      p.box.SetUndoCursorPos(0, 0, 0, line, 0, 0);
      p.box.PushUndoLadderData(-1, -1, -1, line, 0, 1);
      popup.Setup(nullptr, 0, &p.box, kv::LadderCommentEdit::kRungCommentLimit, line, 0,
                  kv::LadderCommentEdit::kRungComment, 1.0, &ladder, 0, 0, line, 0);
      popup.Commit(L(text), 0);
    };
    Snapshot before(p);
    comment(c.cells ? CVRKUndoData::kLineInsert : CVRKUndoData::kEdit, "alarm");
    ASSERT_EQ(p.grid().GetCmtLine(line)->GetLineKind(), 1);
    ASSERT_EQ(p.nm().GetBlockNmemonicData(line + 1), p.nm().GetBlockNmemonicDataFromIndex(2));
    // The rows held in error after the comment are drawn again as the head
    // of a list is, under a record joined to the comment's.
    const int commented = p.box.GetUndoManager()->GetCount();
    ASSERT_GE(commented, 1);
    ASSERT_LE(commented, 2);
    if (commented == 2) {
      EXPECT_EQ(p.box.GetUndoManager()->GetAt(1)->m_nWithPrevious, 1);
    }
    if (c.change != nullptr) {
      // The comment line itself: the editor opens an edit of it.
      Snapshot commentedProgram(p);
      comment(CVRKUndoData::kEdit, c.change);
      ASSERT_EQ(p.box.GetUndoManager()->GetCount(), commented + c.records - 1);
      p.editor.OnEditUndo();
      EXPECT_EQ(ViewOf(p.nm()), commentedProgram.list) << "the change undone";
      EXPECT_EQ(GridText(p.grid()), commentedProgram.lines) << "the change undone";
    }
    ASSERT_EQ(p.box.GetUndoManager()->GetCount(), commented);
    p.editor.OnEditUndo();
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
  }
}

// Rows the list holds in error are drawn after the rows before them: a CTU
// typed after a LOAD and an OUT takes its input from the LOAD. A new rung
// comment in front of the CTU, typed in the list or stored by the ladder's
// popup, or in front of the LOAD: what follows the comment is drawn as the
// head of a list is, so the rows after it are drawn again, and the ladder
// and the list agree as the open-time check finds them. One undo takes back
// the comment and the rows drawn again, and gives the program back as it
// was.
TEST(NmemonicUndo, ANewRungCommentDrawsTheRowsInErrorAfterItAgain) {
  const struct {
    const char* name;
    int row;  // the list row of the comment (OUT Y0001 0, LOAD X0001 1, CTU 2)
    bool popup;
  } cases[] = {
      {"typed in the list in front of the CTU", 2, false},
      {"typed in the list in front of the LOAD", 1, false},
      {"stored by the popup in front of the CTU", 2, true},
      {"stored by the popup in front of the LOAD", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.Bind();
    ASSERT_NO_FATAL_FAILURE(TypeInFrontOfEnd(p, 0, {"OUT Y0001", "LOAD X0001", "CTU C0001 5"}));
    ASSERT_TRUE(kv::CheckProgramAgreement(p.nm()).agrees);
    const CVRKBlockNmemonicData* held = p.nm().GetBlockByiItem(c.row);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->IsRungOK(), 0);
    const int line = held->GetBlockStartLineNo();
    p.box.GetUndoManager()->DeleteAllUndo();
    p.box.SetModified(0);
    Snapshot before(p);

    if (c.popup) {
      // What the ladder editor does as it opens the popup on the rung's
      // line, and the popup's commit.
      RecordingWidget ladder;
      kv::LadderCommentEdit popup;
      p.box.CreateUndo(CVRKUndoData::kLineInsert, 1, 0, 1);
      p.box.SetUndoCursorPos(0, 0, 0, line, 0, 0);
      p.box.PushUndoLadderData(-1, -1, -1, line, 0, 1);
      popup.Setup(nullptr, 0, &p.box, kv::LadderCommentEdit::kRungCommentLimit, line, 0,
                  kv::LadderCommentEdit::kRungComment, 1.0, &ladder, 0, 0, line, 0);
      ASSERT_EQ(popup.Commit(L("alarm"), 0), kv::LadderCommentEdit::Outcome::kStored);
      // The editor lays out every line again: those after the comment moved.
      EXPECT_EQ(ladder.count(kv::UM_UPDATE_RUNG_COMMENT_INFO), 2);
    } else {
      ASSERT_EQ(p.editor.AddRungComment(c.row, L("alarm")), 1);
    }
    EXPECT_TRUE(p.boxes.shown().empty());
    ASSERT_EQ(p.grid().GetCmtLine(line)->GetLineKind(), 1);
    EXPECT_EQ(p.grid().GetCmtLine(line)->GetRungComment(), L("alarm"));
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.nm());
    EXPECT_TRUE(agreement.agrees) << "parted at line " << agreement.line;
    EXPECT_EQ(p.grid().GetFreeLineCount(), 8000 - 6);
    // The rows drawn again: a record of their own, joined to the comment's.
    ASSERT_EQ(p.box.GetUndoManager()->GetCount(), 2);
    EXPECT_EQ(p.box.GetUndoManager()->GetAt(1)->m_nWithPrevious, 1);
    EXPECT_EQ(p.box.IsModified(), 1);

    p.editor.OnEditUndo();
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(ViewOf(p.nm()), before.list);
    EXPECT_EQ(GridText(p.grid()), before.lines);
    EXPECT_TRUE(kv::CheckProgramAgreement(p.nm()).agrees);
  }
}

// The same rows with the comment in front of the CTU, then changed or
// cleared by the ladder's popup. Changed, it stays a comment and nothing is
// drawn again. Cleared, its line stays empty and the rows on both sides of
// it join again: they are drawn again as one run, as a list edit draws
// them, and one undo brings the comment back as it stood.
TEST(NmemonicUndo, ARungCommentThePopupChangesOrClearsBetweenRowsInError) {
  const struct {
    const char* name;
    const char* text;
    kv::LadderCommentEdit::Outcome outcome;
  } cases[] = {
      {"changed", "pump", kv::LadderCommentEdit::Outcome::kStored},
      {"cleared", "", kv::LadderCommentEdit::Outcome::kDeleted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.Bind();
    ASSERT_NO_FATAL_FAILURE(TypeInFrontOfEnd(p, 0, {"OUT Y0001", "LOAD X0001", "CTU C0001 5"}));
    ASSERT_EQ(p.editor.AddRungComment(2, L("alarm")), 1);
    ASSERT_TRUE(kv::CheckProgramAgreement(p.nm()).agrees);
    const int line = 2;
    ASSERT_EQ(p.grid().GetCmtLine(line)->GetLineKind(), 1);
    p.box.GetUndoManager()->DeleteAllUndo();
    Snapshot commented(p);

    // What the ladder editor does as it opens the popup on a comment line,
    // and the popup's commit.
    RecordingWidget ladder;
    kv::LadderCommentEdit popup;
    p.box.CreateUndo(CVRKUndoData::kEdit, 1, 0, 0);
    p.box.SetUndoCursorPos(0, 0, 0, line, 0, 0);
    p.box.PushUndoLadderData(-1, -1, -1, line, 0, 1);
    popup.Setup(nullptr, 0, &p.box, kv::LadderCommentEdit::kRungCommentLimit, line, 0,
                kv::LadderCommentEdit::kRungComment, 1.0, &ladder, 0, 0, line, 0);
    ASSERT_EQ(popup.Commit(L(c.text), 0), c.outcome);
    const kv::ProgramAgreement agreement = kv::CheckProgramAgreement(p.nm());
    EXPECT_TRUE(agreement.agrees) << "parted at line " << agreement.line;
    for (int i = 0; i < p.nm().GetBlockCount(); ++i)
      EXPECT_EQ(p.nm().GetBlockNmemonicDataFromIndex(i)->IsRungCommentBlock() != 0, *c.text != 0 && i == 2) << i;
    p.editor.OnEditUndo();
    EXPECT_EQ(p.box.IsUndoEmpty(), 1);
    EXPECT_EQ(ViewOf(p.nm()), commented.list);
    EXPECT_EQ(GridText(p.grid()), commented.lines);
  }
}

// A comment in front of a rung the ladder drew, or one changed in place,
// draws nothing again: the comment's record stands alone.
TEST(NmemonicUndo, ACommentInFrontOfNoRowsInErrorDrawsNothingAgain) {
  Program p;
  DrawThree(p);
  p.box.GetUndoManager()->DeleteAllUndo();
  ASSERT_EQ(p.editor.AddRungComment(2, L("note")), 1);
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 1);
  ASSERT_EQ(p.editor.AddRungComment(2, L("other")), 1);
  EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 2);
  EXPECT_EQ(p.box.GetUndoManager()->GetAt(1)->m_nWithPrevious, 0);
  EXPECT_TRUE(kv::CheckProgramAgreement(p.nm()).agrees);
}

TEST(NmemonicUndo, ARecordOfAnUnknownTypeIsDroppedWhole) {
  Program p;
  DrawThree(p);
  Snapshot before(p);
  // A ladder record of a kind without a replay (type 8 makes none; take
  // a saved type-1 record and retag it).
  p.box.CreateUndo(1, 1, 0, 0);
  p.box.PushUndoLadderData(0, 0, 1);
  p.box.ReleaseUndoLadderData();
  p.box.GetUndoManager()->GetAt(0)->m_nType = 12;
  p.editor.OnNMEditUndo();
  EXPECT_EQ(p.box.IsUndoEmpty(), 1);
  EXPECT_EQ(ViewOf(p.nm()), before.list);
}

// Undo is refused in PAUSE and DEBUG, and runs in H/W STOP, where editing
// is allowed.
TEST(NmemonicUndo, ControllerModesThatRefuseIt) {
  const struct {
    int mode;
    bool refused;
  } cases[] = {{33, true}, {34, true}, {35, false}, {32, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Program p;
    DrawThree(p);
    Snapshot before(p);
    RecordingCommManager comm(0, nullptr, &p.cat->c.map, &p.cat->cmd);
    p.Select(1);
    p.editor.OnNMEditDelline();
    p.box.SetCommManager(&comm);
    comm.SetPLCMode(c.mode);
    p.editor.OnNMEditUndo();
    if (c.refused) {
      EXPECT_EQ(p.output, QStringList{L("It is unable to undo in DEBUG/PAUSE mode.")});
      EXPECT_EQ(p.box.GetUndoManager()->GetCount(), 1);
    } else {
      EXPECT_TRUE(p.output.isEmpty());
      EXPECT_EQ(p.box.IsUndoEmpty(), 1);
      EXPECT_EQ(ViewOf(p.nm()), before.list);
    }
    p.box.SetCommManager(nullptr);
  }
}

}  // namespace
