// The undo records and the undo stack of a program container.

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "foundation/device_map/ObjArray.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "ladder_editor/testing/grid_cells.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

using grid_test::BoxPiece;
using grid_test::Contact;
using grid_test::Put;
using kv::testing::FakeLadderCmtNMManager;

namespace {

// A settings folder of the test's own, so the stored depth starts absent.
using ScopedSettings = kv::testing::ScopedSettingsDirectory;

// The value goes in as text rather than as a number, so a test can also store digits past the
// limit or something that is no number at all.
void StoreDepth(const QString& text) {
  kv::Profile::windows().writeString(QStringLiteral("UNDO_INFO"), QStringLiteral("MAX_COUNT"), text);
}

// Members are built in declaration order and destroyed in reverse, so the settings folder and the
// main window exist before the container and outlast it. `list` is only a borrowed pointer: the
// container owns the fake once it has been handed over.
struct Fixture {
  ScopedSettings settings;
  kv::testing::ScopedMainWindow main;
  CVRKLadderEntityContainer box;
  FakeLadderCmtNMManager* list = nullptr;

  // Replaces the instruction list by a recording one.
  FakeLadderCmtNMManager& fake() {
    // The first call builds the fake and keeps a raw pointer before ownership moves into the
    // container. Later calls reuse that fake and only empty its call log, so a reference from an
    // earlier call stays valid.
    if (list == nullptr) {
      auto made = std::make_unique<FakeLadderCmtNMManager>();
      list = made.get();
      box.SetLadderCmtNMManager(std::move(made));
    }
    list->calls.clear();
    return *list;
  }
  CVRKLadderCmtManager& grid() { return *box.GetLadderCmtManager(); }
  CVRKUndoManager& undo() { return *box.GetUndoManager(); }
  // One record of the type made, filled for lines first..first+count-1 and
  // pushed.
  void Record(int type, int extra, int first = 0, int count = 1) {
    // A failed ASSERT in a helper returns from the helper only, so the test itself would go on
    // with nothing pushed.
    ASSERT_EQ(box.CreateUndo(type, 1, extra, 0), 1);
    // The first three arguments name a source range and the last three the requested lines. The -1
    // values mean that there is no source, as for any record that is not a move.
    box.PushUndoLadderData(-1, -1, -1, first, 0, count);
    box.ReleaseUndoLadderData();
  }
};

// Gives null both when nothing is pending and when the pending record is of another class, so
// callers check the result before reading it. The manager goes on owning the record.
template <class T>
T* Pending(Fixture& f) {
  return dynamic_cast<T*>(f.undo().GetPending());
}

// A block of the instruction list with instructions.
std::unique_ptr<CVRKBlockNmemonicData> MakeBlock(int kind, int startLine, int endLine, int instructions) {
  auto block = std::make_unique<CVRKBlockNmemonicData>();
  block->SetBlockKind(kind);
  block->SetBlockStartLineNo(startLine);
  block->SetBlockEndLineNo(endLine);
  block->SetBlockStartStepNo(startLine * 10);
  for (int i = 0; i < instructions; ++i) {
    auto data = std::make_unique<CVRKRealNmemonicData>();
    data->SetCommandID(static_cast<quint16>(0x10 + i));
    data->SetLineNo(startLine + i);
    // The unique_ptr gives up the instruction here, because the block's list takes a raw pointer.
    block->GetRealNmemonicDataList()->Add(data.release());
  }
  return block;
}

}  // namespace

// ---- Depth ----

TEST(UndoDepth, ReadOnceFromTheProfileAndHeldToTenToHundred) {
  struct Case {
    // An empty optional leaves the key unwritten, which is a different case from a stored text
    // that holds no number.
    std::optional<QString> stored;
    int depth;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 10},
      {QStringLiteral("5"), 10},
      {QStringLiteral("250"), 100},
      {QStringLiteral("42"), 42},
      {QStringLiteral("12345"), 100},  // only "1234" is read
      {QStringLiteral("00421"), 42},   // "0042"
      {QStringLiteral("x"), 10},
  };
  for (const Case& c : cases) {
    // Each case gets a folder of its own, otherwise the 77 written at the end of one case would be
    // the stored depth of the next.
    ScopedSettings settings;
    // The text must be stored before the container exists, so that the first read finds it,
    // whether that happens on construction or on the first query.
    if (c.stored) StoreDepth(*c.stored);
    kv::testing::ScopedMainWindow main;
    CVRKLadderEntityContainer box;
    EXPECT_EQ(box.GetUndoManager()->GetUndoCount(), c.depth) << (c.stored ? c.stored->toStdString() : "absent");
    // 77 lies within 10 to 100, so a second read would take it unchanged and show up as a
    // different depth.
    StoreDepth(QStringLiteral("77"));  // read once only
    EXPECT_EQ(box.GetUndoManager()->GetUndoCount(), c.depth);
  }
}

TEST(UndoDepth, SetUndoCountIsNotClampedAndIsStored) {
  Fixture f;
  // 5 is below the lower limit of 10 that applies to a stored depth, so it would come back as 10
  // if this path were clamped too.
  f.box.SetUndoCount(5);
  EXPECT_EQ(f.undo().GetUndoCount(), 5);
  EXPECT_EQ(kv::Profile::windows().readString(QStringLiteral("UNDO_INFO"), QStringLiteral("MAX_COUNT")),
            QStringLiteral("5"));
  // m_nExtra serves as a serial number. Seven records, 0 to 6, go onto a stack of five, so 0 and 1
  // fall off and the oldest one left is 2.
  for (int i = 0; i < 7; ++i) f.Record(CVRKUndoData::kEdit, i);
  ASSERT_EQ(f.undo().GetCount(), 5);
  EXPECT_EQ(f.undo().GetAt(0)->m_nExtra, 2);
}

TEST(UndoDepth, AFullStackDropsTheOldestOnPush) {
  Fixture f;
  // The settings folder is empty, so the depth is the default of 10 and these ten records fill the
  // stack exactly without dropping one.
  for (int i = 0; i < 10; ++i) f.Record(CVRKUndoData::kEdit, i);
  ASSERT_EQ(f.undo().GetCount(), 10);
  EXPECT_EQ(f.undo().GetAt(0)->m_nExtra, 0);
  // The eleventh push removes serial 0 and leaves 1 to 10, so the count stays at 10 while both
  // ends move by one.
  f.Record(CVRKUndoData::kEdit, 10);
  ASSERT_EQ(f.undo().GetCount(), 10);
  EXPECT_EQ(f.undo().GetAt(0)->m_nExtra, 1);
  EXPECT_EQ(f.undo().GetAt(9)->m_nExtra, 10);
}

TEST(UndoDepth, AReplaceAllRunCountsOnceWhenTrimming) {
  // Ten replace-all steps, then the depth is lowered below the stack: the
  // steps of one run count as one, ten lone steps as ten.
  for (const bool grouped : {true, false}) {
    // A fresh fixture for each variant keeps the first run's records and its lowered depth out of
    // the second.
    Fixture f;
    for (int i = 0; i < 10; ++i) {
      ASSERT_EQ(f.box.CreateUndo(CVRKUndoData::kReplaceAll, 1, i, 0), 1);
      f.box.PushUndoLadderData(-1, -1, -1, i, 0, 1);
      // The group number passed at release is what ties the steps into one run. Without it each
      // record is a lone step, although the type is replace-all in both variants.
      if (grouped) {
        f.box.ReleaseUndoLadderData(7UL);
      } else {
        f.box.ReleaseUndoLadderData();
      }
    }
    ASSERT_EQ(f.undo().GetCount(), 10);
    // The stack now holds more records than the depth allows. Grouped, the next push gives 10 - 1
    // + 1 = 10; with lone steps it gives 10 - 2 + 1 = 9. The surplus is therefore not cut down to
    // five in one go.
    f.box.SetUndoCount(5);
    f.Record(CVRKUndoData::kEdit, 99);
    // Grouped: only the push drops one. Lone steps: the trim drops one more.
    EXPECT_EQ(f.undo().GetCount(), grouped ? 10 : 9) << grouped;
    // Trimming takes from the old end, so the record just pushed is the last one in both variants.
    EXPECT_EQ(f.undo().GetAt(f.undo().GetCount() - 1)->m_nExtra, 99);
  }
}

// ---- Making records ----

TEST(UndoCreate, EachTypeMakesItsRecord) {
  struct Case {
    int type;
    // 1 asks for a record of the ladder editor and 0 for one of the instruction list. The same
    // type can give different classes: type 1 makes an edit record for the ladder and an
    // instruction-list record otherwise.
    int ladder;
    // Only the line insert record keeps this number, so the other rows leave it at 0.
    int inserted;
    const std::type_info* kind;  // null: no record
    const char* name;
  };
  // Types 7 and 11 exist for the instruction list only: with ladder 1 they make nothing, and with
  // ladder 0 their record has an empty name.
  const std::vector<Case> cases = {
      {1, 1, 0, &typeid(CVRKUndoDataEdit), "VRK_UNDO_EDIT"},
      {9, 1, 0, &typeid(CVRKUndoDataEdit), "VRK_UNDO_REPLACEALL"},
      {2, 1, 0, &typeid(CVRKUndoDataDelete), "VRK_UNDO_DELETE"},
      {3, 1, 0, &typeid(CVRKUndoDataMoved), "VRK_UNDO_MOVED"},
      {4, 1, 5, &typeid(CVRKUndoDataLineInsert), "VRK_UNDO_LINEINSERT"},
      {5, 1, 0, &typeid(CVRKUndoDataPasteInsert), "VRK_UNDO_PASTEINSERT"},
      {6, 1, 0, &typeid(CVRKUndoDataUserFunc), "VRK_UNDO_USERFUNC"},
      {10, 1, 0, &typeid(CVRKUndoDataExpanded), "VRK_UNDO_EXPANDED"},
      {7, 1, 0, nullptr, ""},
      {11, 1, 0, nullptr, ""},
      {7, 0, 0, &typeid(CVRKUndoDataNmemonic), ""},
      {11, 0, 0, &typeid(CVRKUndoDataNmemonic), ""},
      {1, 0, 0, &typeid(CVRKUndoDataNmemonic), "VRK_UNDO_EDIT"},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The flag is set before the record is made, because the record notes the state at creation. A
    // 1 also differs from a field that was left at zero.
    f.box.SetModified(1);
    const int made = f.box.CreateUndo(c.type, c.ladder, 3, c.inserted);
    CVRKUndoData* record = f.undo().GetPending();
    const std::string label = std::to_string(c.type) + "," + std::to_string(c.ladder);
    if (c.kind == nullptr) {
      EXPECT_EQ(made, 0) << label;
      EXPECT_EQ(record, nullptr) << label;
      continue;
    }
    EXPECT_EQ(made, 1) << label;
    // This has to stop the test, since the next check dereferences the pointer. Applied to the
    // object, typeid gives its exact class, whereas a dynamic_cast would accept a derived one as
    // well.
    ASSERT_NE(record, nullptr) << label;
    EXPECT_EQ(typeid(*record), *c.kind) << label;
    EXPECT_EQ(record->m_strName, QString::fromLatin1(c.name)) << label;
    EXPECT_EQ(record->m_nType, c.type) << label;
    EXPECT_EQ(record->m_nLadder, c.ladder) << label;
    EXPECT_EQ(record->m_nExtra, 3) << label;
    EXPECT_EQ(record->m_nModified, 1) << label;
    EXPECT_EQ(record->m_nGroup, 0) << label;
    EXPECT_EQ(record->m_nListCursor, -1) << label;
    // The cast succeeds for one row of the table only; the other classes have no m_nInserted to
    // compare.
    if (auto* insert = dynamic_cast<CVRKUndoDataLineInsert*>(record)) {
      EXPECT_EQ(insert->m_nInserted, 5);
    }
    // Creating a record leaves it pending. It reaches the stack on release, so the stack still
    // counts as empty here.
    EXPECT_EQ(f.box.IsUndoEmpty(), 1) << label;
  }
}

TEST(UndoCreate, ASecondCreateReplacesThePendingRecordUnpushed) {
  Fixture f;
  ASSERT_EQ(f.box.CreateUndo(1, 1, 0, 0), 1);
  // The pending slot holds one record. The type 1 record made above is dropped here and does not
  // reach the stack, which is why the count below is 1 and not 2.
  ASSERT_EQ(f.box.CreateUndo(2, 1, 0, 0), 1);
  ASSERT_NE(Pending<CVRKUndoDataDelete>(f), nullptr);
  EXPECT_EQ(f.box.IsUndoEmpty(), 1);
  // The record was not filled by any push, yet release still puts it on the stack.
  f.box.ReleaseUndoLadderData();
  ASSERT_EQ(f.undo().GetCount(), 1);
  EXPECT_EQ(f.undo().GetAt(0)->m_nType, 2);
}

TEST(UndoCreate, CursorPositionsGoToThePendingRecord) {
  Fixture f;
  f.box.SetUndoCursorPos(4);  // nothing pending: nothing happens
  f.box.SetUndoCursorPos(1, 2, 3, 4, 5, 6);
  ASSERT_EQ(f.box.CreateUndo(1, 1, 0, 0), 1);
  // Six different numbers make a swapped argument visible. The last four, 3 to 6, end up in
  // m_nCursor[0] to m_nCursor[3].
  f.box.SetUndoCursorPos(1, 2, 3, 4, 5, 6);
  // The one-argument form sets the instruction list's cursor and must leave the four ladder
  // numbers from the call before as they are.
  f.box.SetUndoCursorPos(17);
  const CVRKUndoData* record = f.undo().GetPending();
  EXPECT_EQ(record->m_nCursor[0], 3);
  EXPECT_EQ(record->m_nCursor[1], 4);
  EXPECT_EQ(record->m_nCursor[2], 5);
  EXPECT_EQ(record->m_nCursor[3], 6);
  EXPECT_EQ(record->m_nListCursor, 17);
}

// ---- Filling records ----

TEST(UndoPush, AnEditInsideATwoLineBoxSavesBothLines) {
  Fixture f;
  Put(f.grid(), 2, 0, BoxPiece(1, 2, 0, 0, 0));
  Put(f.grid(), 3, 0, BoxPiece(1, 2, 0, 1, 0));
  Put(f.grid(), 3, 1, Contact());
  ASSERT_EQ(f.box.CreateUndo(1, 1, 0, 0), 1);
  EXPECT_EQ(f.box.PushUndoLadderData(-1, -1, -1, 3, 7, 1), 1);
  auto* record = Pending<CVRKUndoDataEdit>(f);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_nReqFirstLine, 3);
  EXPECT_EQ(record->m_nPosition, 7);
  EXPECT_EQ(record->m_nReqLineCount, 1);
  EXPECT_EQ(record->m_nFirstSavedLine, 2);
  EXPECT_EQ(record->m_nLastSavedLine, 3);
  EXPECT_EQ(record->m_nSavedLineCount, 2);
  ASSERT_EQ(record->m_arrSavedLines.GetSize(), 2);

  // Deep copies: the cells are other objects, and the grid's later changes
  // leave them.
  auto* saved3 = static_cast<CVRKLadderCmtLine*>(record->m_arrSavedLines.GetAt(1));
  ASSERT_NE(saved3, nullptr);
  EXPECT_NE(saved3, f.grid().GetCmtLine(3));
  ASSERT_NE(saved3->GetCell(1), nullptr);
  EXPECT_NE(saved3->GetCell(1), f.grid().GetEntity(3, 1));
  EXPECT_EQ(saved3->GetCell(1)->GetLadderCode(), 80);
  EXPECT_EQ(saved3->GetCell(0)->GetLineOffsetNo(), 1);
  f.grid().DelLine(3, 1);
  f.grid().DelLine(2, 1);
  // Read again after the grid has lost both lines: a copy that shared its cells with the grid
  // would not hold up here.
  EXPECT_EQ(saved3->GetCell(1)->GetLadderCode(), 80);
  EXPECT_EQ(saved3->GetSize(), 40);
}

TEST(UndoPush, PushAndReleaseWithoutAPendingRecordDoNothing) {
  Fixture f;
  EXPECT_EQ(f.box.PushUndoLadderData(-1, -1, -1, 0, 0, 1), 0);
  EXPECT_EQ(f.box.PushUndoLadderData(0, 0, 1), 0);
  CObArray none;
  // The empty array serves only as a valid argument. The result is 0 because no record is pending,
  // not because there are no blocks.
  EXPECT_EQ(f.box.PushUndoNmemonicData(&none, 0, 0), 0);
  f.box.ReleaseUndoLadderData();
  f.box.ReleaseUndoLadderData(3UL);
  f.box.ReleaseUndoNmemonicData(1, 2);
  f.box.ReleaseUndoNmemonicData(1, 2, 3UL);
  f.box.CancelUndoLadderData();
  EXPECT_EQ(f.box.IsUndoEmpty(), 1);
  EXPECT_EQ(f.box.PopUndo(), nullptr);

  // A record of the other editor is not filled by this one's push.
  ASSERT_EQ(f.box.CreateUndo(1, 0, 0, 0), 1);
  EXPECT_EQ(f.box.PushUndoLadderData(0, 0, 1), 0);
  // No cancel is needed in between, since making a record replaces the one still pending.
  ASSERT_EQ(f.box.CreateUndo(1, 1, 0, 0), 1);
  EXPECT_EQ(f.box.PushUndoNmemonicData(&none, 0, 0), 0);
  f.box.CancelUndoLadderData();
  EXPECT_EQ(f.undo().GetPending(), nullptr);
  // The cancelled record must be gone for good: if release still found it, the stack would no
  // longer be empty.
  f.box.ReleaseUndoLadderData();
  EXPECT_EQ(f.box.IsUndoEmpty(), 1);
}

TEST(UndoPush, MoveSavesSourceAndTargetWithinTheGrid) {
  struct Case {
    int source, sourceCount, target, targetCount;
    // The expected range runs from the smaller start to the larger end, whichever of source and
    // target comes first. For 10..12 and 20..22 that is 10..22. In the last row the target would
    // end at 7998 + 5 - 1 = 8002 and is cut to 7999.
    int first, last;
  };
  const std::vector<Case> cases = {
      {10, 3, 20, 3, 10, 22},
      {20, 3, 10, 3, 10, 22},
      {7990, 3, 7995, 3, 7990, 7997},
      {7995, 3, 7998, 5, 7995, 7999},  // a target past the end is cut at the last line
  };
  for (const Case& c : cases) {
    Fixture f;
    ASSERT_EQ(f.box.CreateUndo(3, 1, 0, 0), 1);
    EXPECT_EQ(f.box.PushUndoLadderData(c.source, 1, c.sourceCount, c.target, 2, c.targetCount), 1);
    auto* record = Pending<CVRKUndoDataMoved>(f);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_nReqFirstLine, c.source);
    EXPECT_EQ(record->m_nReqLineCount, c.sourceCount);
    EXPECT_EQ(record->m_nTargetFirstLine, c.target);
    EXPECT_EQ(record->m_nTargetPosition, 2);
    EXPECT_EQ(record->m_nTargetLineCount, c.targetCount);
    EXPECT_EQ(record->m_nFirstSavedLine, c.first) << c.source;
    EXPECT_EQ(record->m_nLastSavedLine, c.last) << c.source;
    // The lines between source and target are saved as well, because a move shifts them. For
    // 10..22 that makes 13 lines, not 6.
    EXPECT_EQ(record->m_arrSavedLines.GetSize(), c.last - c.first + 1) << c.source;
    EXPECT_EQ(record->m_nSavedLineCount, c.last - c.first + 1) << c.source;
  }
}

TEST(UndoPush, DeleteListsTheLinesAndReleaseKeepsThoseTakenOut) {
  Fixture f;
  FakeLadderCmtNMManager& list = f.fake();
  // The addresses are taken before anything is deleted, since a line number means another line
  // afterwards. The pointers are only compared and not read through, as the deletion may end the
  // line's life.
  const CVRKLadderCmtLine* line5 = f.grid().GetCmtLine(5);
  const CVRKLadderCmtLine* line6 = f.grid().GetCmtLine(6);
  ASSERT_EQ(f.box.CreateUndo(2, 1, 0, 0), 1);
  f.box.PushUndoLadderData(-1, -1, -1, 5, 0, 2);
  auto* record = Pending<CVRKUndoDataDelete>(f);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_deletedLines, (std::vector<const CVRKLadderCmtLine*>{line5, line6}));
  EXPECT_EQ(record->m_arrSavedLines.GetSize(), 2);
  f.grid().DelLine(5, 1);  // line 6 moves up to 5
  // Clears what the push and the deletion may have logged, so that only the lookup made by release
  // is left.
  list.calls.clear();
  f.box.ReleaseUndoLadderData();
  ASSERT_EQ(f.undo().GetCount(), 1);
  auto* pushed = dynamic_cast<CVRKUndoDataDelete*>(f.undo().GetAt(0));
  ASSERT_NE(pushed, nullptr);
  EXPECT_EQ(pushed->m_deletedLines, (std::vector<const CVRKLadderCmtLine*>{line5}));
  // The count falls from 2 to 1 with the list, and the lookup below covers that one line, 5..5.
  EXPECT_EQ(pushed->m_nSavedLineCount, 1);
  EXPECT_EQ(list.calls, (std::vector<QString>{QStringLiteral("GetBlockArrayWithIndex(&,5,5)")}));
}

TEST(UndoPush, BlocksAreCopiedWithTheirInstructions) {
  Fixture f;
  FakeLadderCmtNMManager& list = f.fake();
  // The three blocks cover the cases the copy has to handle: a comment text without instructions,
  // a rung with two instructions, and a block with no lines at all.
  const auto comment = MakeBlock(CVRKBlockNmemonicData::kKindRungComment, 1, 1, 0);
  comment->SetRungComment(QStringLiteral("설명"));
  const auto rung = MakeBlock(CVRKBlockNmemonicData::kKindRung, 2, 8, 2);
  const auto empty = MakeBlock(CVRKBlockNmemonicData::kKindPlain, -1, -1, 0);
  // The fake gets bare pointers, and the unique_ptrs above stay the owners. They must live as long
  // as the fake may still answer with them.
  list.blockArrayAnswer = {comment.get(), rung.get(), empty.get()};
  // Results are looked up by method name. The 4 is the index of the first block found and comes
  // back below as m_nFirstBlockIndex.
  list.results[QStringLiteral("GetBlockArrayFromPrevBlock")] = 4;

  ASSERT_EQ(f.box.CreateUndo(1, 1, 0, 0), 1);
  f.box.PushUndoLadderData(-1, -1, -1, 3, 0, 2);
  // The blocks of lines 3..4 and of the lines next to them, which a link
  // drawn on 3..4 may join.
  EXPECT_EQ(list.calls, (std::vector<QString>{QStringLiteral("GetBlockArrayFromPrevBlock(&,2,5)")}));
  auto* record = Pending<CVRKUndoDataEdit>(f);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_nFirstBlockIndex, 4);
  EXPECT_EQ(record->m_nBlockCount, 3);
  // The covered range reaches the blocks' lines; the plain block has none.
  EXPECT_EQ(record->m_nCoveredFirstLine, 1);
  // The request 3..4 grows to 1..8: the comment block begins at 1 and the rung ends at 8. The
  // plain block's -1 must be left out, or it would win as the smallest first line.
  EXPECT_EQ(record->m_nCoveredLastLine, 8);
  ASSERT_EQ(record->m_arrSavedBlocks.GetSize(), 3);
  const auto* copyComment = static_cast<CVRKBlockNmemonicData*>(record->m_arrSavedBlocks.GetAt(0));
  auto* copyRung = static_cast<CVRKBlockNmemonicData*>(record->m_arrSavedBlocks.GetAt(1));
  const auto* copyEmpty = static_cast<CVRKBlockNmemonicData*>(record->m_arrSavedBlocks.GetAt(2));
  EXPECT_NE(copyRung, rung.get());
  EXPECT_EQ(copyComment->GetRungComment(), QStringLiteral("설명"));
  EXPECT_EQ(copyComment->GetDataCount(), 0);
  EXPECT_EQ(copyEmpty->GetDataCount(), 0);
  ASSERT_EQ(copyRung->GetDataCount(), 2);
  EXPECT_EQ(copyRung->GetBlockStartLineNo(), 2);
  EXPECT_EQ(copyRung->GetBlockStartStepNo(), 20);
  // Comparing the second instruction's address shows that the copy goes down to the instructions
  // and does not merely duplicate the block around them.
  EXPECT_NE(copyRung->GetAtData(1), rung->GetAtData(1));
  EXPECT_EQ(copyRung->GetAtData(1)->GetCommandID(), 0x11);

  list.calls.clear();
  f.box.ReleaseUndoLadderData();
  // Release asks for the covered range 1..8 and not for the requested 3..4, so that the blocks
  // found afterwards can be set against all those that were saved.
  EXPECT_EQ(list.calls, (std::vector<QString>{QStringLiteral("GetBlockArrayWithIndex(&,1,8)")}));
  const auto* pushed = dynamic_cast<CVRKUndoDataEdit*>(f.undo().GetAt(0));
  EXPECT_EQ(pushed->m_nAfterBlockIndex, 0);
  EXPECT_EQ(pushed->m_nAfterBlockCount, 3);  // the fake answers the same blocks
  // The record's copies outlive the list's blocks; ClearSavedData hands them over.
  CObjArray taken;
  // The pointers must be appended before ClearSavedData. Cleared first, the arrays would have
  // nothing left to hand over.
  taken.Append(pushed->m_arrSavedBlocks);
  taken.Append(pushed->m_arrSavedLines);
  f.undo().GetAt(0)->ClearSavedData();
  EXPECT_EQ(pushed->m_arrSavedBlocks.GetSize(), 0);
  EXPECT_EQ(pushed->m_arrSavedLines.GetSize(), 0);
  // Three blocks and two lines are still there, so clearing the record emptied its arrays without
  // destroying what they pointed to.
  EXPECT_EQ(taken.GetNonNullCount(), 5);
}

TEST(UndoPush, PasteInsertSavesBlocksOnly) {
  Fixture f;
  FakeLadderCmtNMManager& list = f.fake();
  const auto rung = MakeBlock(CVRKBlockNmemonicData::kKindRung, 4, 5, 1);
  list.blockArrayAnswer = {rung.get()};
  Put(f.grid(), 4, 0, Contact());
  ASSERT_EQ(f.box.CreateUndo(5, 1, 0, 0), 1);
  f.box.PushUndoLadderData(-1, -1, -1, 4, 0, 2);
  auto* record = Pending<CVRKUndoDataPasteInsert>(f);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_arrSavedLines.GetSize(), 0);
  EXPECT_EQ(record->m_arrSavedBlocks.GetSize(), 1);
  // The range 4..5 is noted even though no line is copied, so these fields do not tell whether
  // m_arrSavedLines holds anything.
  EXPECT_EQ(record->m_nFirstSavedLine, 4);
  EXPECT_EQ(record->m_nLastSavedLine, 5);
}

TEST(UndoRelease, EachTypeLooksUpTheBlocksItsRangePrescribes) {
  struct Case {
    int type;
    std::vector<int> push;  // a1..a6, pushed in sixes
    std::vector<QString> lookups;
  };
  const std::vector<Case> cases = {
      {1, {-1, -1, -1, 4, 0, 3}, {QStringLiteral("GetBlockArrayWithIndex(&,4,6)")}},
      {9, {-1, -1, -1, 4, 0, 3}, {QStringLiteral("GetBlockArrayWithIndex(&,4,6)")}},
      {2, {-1, -1, -1, 4, 0, 3}, {QStringLiteral("GetBlockArrayWithIndex(&,4,6)")}},  // nothing taken out
      {3, {10, 0, 2, 4, 0, 2}, {QStringLiteral("GetBlockArrayWithIndex(&,4,11)")}},
      {4, {-1, -1, -1, 4, 0, 3}, {}},
      {5, {-1, -1, -1, 4, 0, 3}, {QStringLiteral("GetBlockArrayWithIndex(&,4,9)")}},
      {6,
       {4, 0, 2, -1, -1, -1, -1, -1, -1, 20, 0, 5},
       {QStringLiteral("GetBlockArrayWithIndex(&,4,5)"), QStringLiteral("GetBlockArrayWithIndex(&,20,24)")}},
      {10, {-1, -1, 2, 4, 0, 3}, {QStringLiteral("GetBlockArrayWithIndex(&,4,8)")}},
  };
  for (const Case& c : cases) {
    Fixture f;
    FakeLadderCmtNMManager& list = f.fake();
    ASSERT_EQ(f.box.CreateUndo(c.type, 1, 0, 0), 1);
    // Each round needs six values, so the condition tests the last index it will read; type 6 gets
    // two rounds and the other types one.
    for (std::size_t i = 0; i + 5 < c.push.size(); i += 6) {
      f.box.PushUndoLadderData(c.push[i], c.push[i + 1], c.push[i + 2], c.push[i + 3], c.push[i + 4],
                               c.push[i + 5]);
    }
    // The push looks up blocks on its own account, and those calls must not be counted as made by
    // release.
    list.calls.clear();
    f.box.ReleaseUndoLadderData();
    EXPECT_EQ(list.calls, c.lookups) << c.type;
    EXPECT_EQ(f.undo().GetCount(), 1) << c.type;
    EXPECT_EQ(f.undo().GetPending(), nullptr) << c.type;
  }
}

TEST(UndoRelease, InstructionListRecords) {
  Fixture f;
  const auto a = MakeBlock(CVRKBlockNmemonicData::kKindRung, 2, 3, 1);
  const auto b = MakeBlock(CVRKBlockNmemonicData::kKindRung, 4, 6, 2);
  // CObArray stores plain pointers and does not delete them. The blocks belong to `a` and `b`,
  // which last until the end of the test.
  CObArray blocks;
  blocks.Add(a.get());
  blocks.Add(b.get());

  // Types 7 and 9: the range given at release, counted from the saved ones.
  for (const int type : {7, 9}) {
    ASSERT_EQ(f.box.CreateUndo(type, 0, 0, 0), 1);
    // The saved lines follow from the blocks and not from the arguments: 2..3 and 4..6 together
    // give 2..6, which is five lines.
    EXPECT_EQ(f.box.PushUndoNmemonicData(&blocks, 4, 2), 1);
    auto* record = Pending<CVRKUndoDataNmemonic>(f);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_nReqFirstLine, 4);
    EXPECT_EQ(record->m_nPosition, 2);
    EXPECT_EQ(record->m_nReqLineCount, 2);
    EXPECT_EQ(record->m_nFirstBlockIndex, 4);
    EXPECT_EQ(record->m_nBlockCount, 2);
    EXPECT_EQ(record->m_nFirstSavedLine, 2);
    EXPECT_EQ(record->m_nLastSavedLine, 6);
    EXPECT_EQ(record->m_arrSavedLines.GetSize(), 5);
    // Both types are released with group 5, but only type 9 becomes part of a run. Type 7 keeps
    // m_nGroup at 0, and the query for group 5 then answers 0.
    f.box.ReleaseUndoNmemonicData(10, 20, 5UL);
    const auto* pushed = dynamic_cast<CVRKUndoDataNmemonic*>(f.undo().GetAt(f.undo().GetCount() - 1));
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->m_nCoveredFirstLine, 10);
    EXPECT_EQ(pushed->m_nCoveredLastLine, 20);
    EXPECT_EQ(pushed->m_nReleaseA, 7);   // 10 - 4 + 1
    EXPECT_EQ(pushed->m_nReleaseB, 19);  // 20 - 2 + 1
    EXPECT_EQ(pushed->m_nGroup, type == 9 ? 1 : 0);
    EXPECT_EQ(f.box.IsUndoPrevReplaceAll(5UL), type == 9 ? 1 : 0);
  }

  // Types 1 to 3 keep the two ints; type 11 saves the blocks only.
  ASSERT_EQ(f.box.CreateUndo(2, 0, 0, 0), 1);
  f.box.PushUndoNmemonicData(&blocks, 0, 2);
  f.box.ReleaseUndoNmemonicData(8, 9);
  const auto* del = dynamic_cast<CVRKUndoDataNmemonic*>(f.undo().GetAt(f.undo().GetCount() - 1));
  EXPECT_EQ(del->m_nReleaseA, 8);
  EXPECT_EQ(del->m_nReleaseB, 9);
  ASSERT_EQ(f.box.CreateUndo(11, 0, 0, 0), 1);
  f.box.PushUndoNmemonicData(&blocks, 0, 2);
  const auto* add = Pending<CVRKUndoDataNmemonic>(f);
  EXPECT_EQ(add->m_arrSavedBlocks.GetSize(), 2);
  EXPECT_EQ(add->m_arrSavedLines.GetSize(), 0);
  // With no lines saved, the first saved line stays at -1, so a reader must not use it as an index
  // for type 11.
  EXPECT_EQ(add->m_nFirstSavedLine, -1);
}

TEST(UndoRelease, ReplaceAllRunsAreRecognised) {
  Fixture f;
  ASSERT_EQ(f.box.CreateUndo(9, 1, 0, 0), 1);
  f.box.PushUndoLadderData(0, 0, 1);
  f.box.ReleaseUndoLadderData(7UL);
  // The query looks at the newest record only, and both the replace-all mark and the group number
  // have to match.
  EXPECT_EQ(f.box.IsUndoPrevReplaceAll(7UL), 1);
  EXPECT_EQ(f.box.IsUndoPrevReplaceAll(8UL), 0);
  EXPECT_EQ(f.undo().GetAt(0)->m_nGroupId, 7u);
  // Any other type released with a group is an ordinary record.
  f.Record(1, 0);
  EXPECT_EQ(f.box.IsUndoPrevReplaceAll(7UL), 0);
  ASSERT_EQ(f.box.CreateUndo(1, 1, 0, 0), 1);
  f.box.ReleaseUndoLadderData(7UL);
  EXPECT_EQ(f.undo().GetAt(2)->m_nGroup, 0);
}

// ---- Popping ----

TEST(UndoPop, RestoresTheModifiedFlagOfTheRecord) {
  Fixture f;
  ASSERT_EQ(f.box.IsModified(), 0);
  // The order matters: a record notes the flag as it was before the change it belongs to, so this
  // one is made first and the flag is set afterwards.
  f.Record(1, 0);        // made unmodified
  f.box.SetModified(1);  // the edit changed the program
  f.Record(1, 1);        // made modified
  // Drops the messages sent so far, so that the count below covers the two pops alone.
  f.main.receiver.received.clear();

  // The popped record leaves the stack and belongs to the caller from here on.
  std::unique_ptr<CVRKUndoData> newest = f.box.PopUndo();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->m_nExtra, 1);
  // This record was made while the program was already modified, so undoing it must not make the
  // program look unchanged.
  EXPECT_EQ(f.box.IsModified(), 1);
  std::unique_ptr<CVRKUndoData> oldest = f.box.PopUndo();
  ASSERT_NE(oldest, nullptr);
  EXPECT_EQ(oldest->m_nExtra, 0);
  EXPECT_EQ(f.box.IsModified(), 0);
  // Each pop sends one message, even the first, which leaves the flag at 1.
  EXPECT_EQ(f.main.receiver.count(kv::UM_PROGRAM_CHANGED), 2);
  EXPECT_EQ(f.box.PopUndo(), nullptr);
  EXPECT_EQ(f.box.IsUndoEmpty(), 1);
}

TEST(UndoPop, DeleteAllKeepsThePendingRecord) {
  Fixture f;
  f.Record(1, 0);
  f.Record(1, 1);
  ASSERT_EQ(f.box.CreateUndo(2, 1, 0, 0), 1);
  // Clears the stack but not the pending slot, so an edit that has begun can still be finished.
  f.box.DeleteAllUndo();
  EXPECT_EQ(f.box.IsUndoEmpty(), 1);
  ASSERT_NE(f.undo().GetPending(), nullptr);
  f.box.ReleaseUndoLadderData();
  // The count is 1 and not 3: the two older records are gone and the pending one arrives on an
  // empty stack.
  EXPECT_EQ(f.undo().GetCount(), 1);
}
