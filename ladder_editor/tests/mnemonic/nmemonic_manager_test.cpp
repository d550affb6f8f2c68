// The block list and the instruction-list manager.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/device_map/testing/device_map_fixture.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKCommentData.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/testing/fake_nmemonic_links.h"
#include "platform/testing/test_support.h"

namespace {

using Block = CVRKBlockNmemonicData;
using kv::testing::FakeDebugCursor;
using kv::testing::FakeRungBounds;

// The defaults make a bare {} a one-step instruction at the first line and first column of its
// rung, so {{}, {}} builds a rung of two steps. offsetLine counts from the rung's start line, not
// from the top of the program.
struct Instr {
  int steps = 1;
  int offsetLine = 0;
  int column = 0;
  QString name = QStringLiteral("LOAD M0");
};

// Builds a program block by block; Renumber() runs the list's renumbering.
class Program {
 public:
  Block* Rung(int startLine, int endLine, std::initializer_list<Instr> instrs, int rungOK = 1) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRung);
    block->SetBlockStartLineNo(startLine);
    block->SetBlockEndLineNo(endLine);
    block->SetIsRungOK(rungOK);
    for (const Instr& in : instrs) {
      auto* data = new CVRKRealNmemonicData;
      data->SetCommandID(0x10);
      data->SetStepCount(in.steps);
      data->SetOffsetLineNo(in.offsetLine);
      data->SetColNo(in.column);
      data->SetLineNo(startLine + in.offsetLine);
      data->SetNMemonicName(in.name);
      // The code is cut from the name so that a test can foresee the joined text: "LOAD M0" gives
      // "LOAD", "OUT T0" gives "OUT " with its blank, and the shorter "END" stays whole.
      data->SetDownloadCode(in.name.left(4));
      block->GetRealNmemonicDataList()->Add(data);
    }
    manager.GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  // A rung comment covers one line and holds no instructions, so it takes a row when renumbered
  // but adds no steps.
  Block* Comment(int line, const QString& text) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRungComment);
    block->SetBlockStartLineNo(line);
    block->SetBlockEndLineNo(line);
    block->SetRungComment(text);
    block->SetIsRungOK(1);
    manager.GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  // Appends a plain block of one-step instructions, each with the code 0000. Its lines are left
  // unset and read as -1, which is why the lookups by line have to pass over such blocks. With
  // nops 0 the block is empty but still takes one row.
  Block* Plain(int nops) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindPlain);
    for (int i = 0; i < nops; ++i) {
      auto* data = new CVRKRealNmemonicData;
      data->SetStepCount(1);
      data->SetDownloadCode(QStringLiteral("0000"));
      block->GetRealNmemonicDataList()->Add(data);
    }
    manager.GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  // Call this after the last block is added and before asking for steps, rows or comment indexes;
  // blocks added later need another call.
  void Renumber() { manager.RebuildDataList(); }

  // The manager deletes its blocks when it goes, so Block pointers kept by a test are good for as
  // long as the Program lives.
  CVRKLadderCmtNMManager manager;
};

// A rung (lines 0-1: 2 rows, 3 steps), two rung comments (lines 2, 3), a
// rung (line 4: 1 row, 1 step).
struct SmallProgram : Program {
  // Numbers that the tests below rely on: LOAD is step 0, OUT covers steps 1 and 2, both comments
  // stand at step 3 and END is step 3 too. Rows run 0 and 1 for the first rung, 2 and 3 for the
  // comments and 4 for END.
  SmallProgram() {
    first = Rung(0, 1, {{1, 0, 0, "LOAD M0"}, {2, 1, 3, "OUT T0"}});
    c1 = Comment(2, QStringLiteral("first"));
    c2 = Comment(3, QStringLiteral("second"));
    last = Rung(4, 4, {{1, 0, 0, "END"}});
    Renumber();
  }
  Block* first;
  Block* c1;
  Block* c2;
  Block* last;
};

// Comments take rows but no steps. After the first rung's 1 + 2 steps both comments and the last
// rung therefore share start step 3, while their first rows are 2, 3 and 4. The totals are 5 rows
// and 4 steps for 4 blocks.
TEST(BlockNmemonicDataList, RenumberingNumbersRowsStepsAndCommentRuns) {
  SmallProgram p;
  EXPECT_EQ(p.c1->GetRungCommentIndex(), 0);
  EXPECT_EQ(p.c2->GetRungCommentIndex(), 1);
  EXPECT_EQ(p.c1->GetBlockStartStepNo(), 3);
  EXPECT_EQ(p.c2->GetBlockStartStepNo(), 3);
  EXPECT_EQ(p.last->GetBlockStartStepNo(), 3);
  EXPECT_EQ(p.last->GetiItemBegin(), 4);
  EXPECT_EQ(p.c1->GetiItemBegin(), 2);
  EXPECT_EQ(p.c2->GetiItemBegin(), 3);
  EXPECT_EQ(p.manager.GetiItemCount(), 5);
  EXPECT_EQ(p.manager.GetStepCount(), 4);
  EXPECT_EQ(p.manager.GetBlockCount(), 4);
  EXPECT_EQ(p.first->GetAtData(1)->GetStepAZ(), 1);
  // Renumbering also ties each instruction back to the block that holds it.
  EXPECT_EQ(p.first->GetAtData(1)->GetParentBlockData(), p.first);

  // A rung between comments restarts the run; an empty block takes one row.
  Program q;
  q.Comment(0, QStringLiteral("a"));
  q.Rung(1, 1, {{}});
  Block* b = q.Comment(2, QStringLiteral("b"));
  Block* empty = q.Plain(0);
  q.Renumber();
  EXPECT_EQ(b->GetRungCommentIndex(), 0);
  // The empty block stores one item although it has no instruction, so the rows add up to 1 + 1 +
  // 1 + 1 = 4.
  EXPECT_EQ(empty->GetStoredItemCount(), 1);
  EXPECT_EQ(q.manager.GetiItemCount(), 4);
}

TEST(BlockNmemonicDataList, RenumberingForLadderTakesLinesFromCellsAndKeepsOffsets) {
  Program p;
  Block* rung = p.Rung(0, 0, {{2}, {1}});
  // The cells are locals handed over by address, and they go before the program does. The
  // instructions just point at them and must not delete them.
  CVRKLadderEntityOpen a;
  CVRKLadderEntityCoil b;
  a.SetLineNo(6);
  b.SetLineNo(7);
  b.SetColNo(39);
  rung->GetAtData(0)->SetDiagramEntity(0, &a);
  rung->GetAtData(1)->SetDiagramEntity(0, &b);
  // This renumbering trusts the offsets and the block's step count instead of working them out, so
  // the test sets them by hand: offsets 0 and 2 for instructions of 2 and 1 steps, 3 steps in the
  // block.
  rung->GetAtData(0)->SetStepAZ(0);
  rung->GetAtData(1)->SetStepAZ(2);
  rung->SetBlockStepCount(3);
  p.manager.RebuildDataListForLadder();
  EXPECT_EQ(rung->GetBlockStartLineNo(), 6);
  EXPECT_EQ(rung->GetBlockEndLineNo(), 7);
  EXPECT_EQ(rung->GetAtData(1)->GetColNo(), 39);
  EXPECT_EQ(rung->GetAtData(1)->GetStepAZ(), 2);
  EXPECT_EQ(p.manager.GetStepCount(), 3);
  EXPECT_EQ(p.manager.GetiItemCount(), 2);
}

// A null block is refused by both ways in: Add answers -1 and InsertAt leaves the list as it was.
// Code that walks the list can thus use each entry without a null check, and an index outside the
// list gives null.
TEST(BlockNmemonicDataList, NeverHoldsNull) {
  CVRKLadderCmtNMManager manager;
  CVRKBlockNmemonicDataList* list = manager.GetBlockNmemonicDataList();
  EXPECT_EQ(list->Add(static_cast<Block*>(nullptr)), -1);
  list->InsertAt(0, static_cast<Block*>(nullptr));
  EXPECT_EQ(list->GetSize(), 0);
  EXPECT_EQ(manager.GetBlockNmemonicDataFromIndex(-1), nullptr);
  EXPECT_EQ(manager.GetBlockNmemonicDataFromIndex(0), nullptr);
}

// The last step number is the one just after the final instruction: END starts at step 3 with one
// step, so the answer is 4. A comment at the end starts at that same step and does not raise it.
// An empty program answers -1, not 0.
TEST(NmemonicManager, LastStepNo) {
  Program empty;
  EXPECT_EQ(empty.manager.GetLastStepNo(), -1);
  SmallProgram p;
  EXPECT_EQ(p.manager.GetLastStepNo(), 4);
  Block* tail = p.Comment(5, QStringLiteral("tail"));
  p.Renumber();
  EXPECT_EQ(tail->GetBlockStartStepNo(), 4);
  EXPECT_EQ(p.manager.GetLastStepNo(), 4);
}

TEST(NmemonicManager, TotalStepsByIndexAndLine) {
  SmallProgram p;
  struct Case {
    int index, expected;
  };
  // The total is the sum of the steps in the blocks before the index. Index 3 gives 3, since the
  // two comments add nothing, and index 4, equal to the block count, gives the whole program's 4.
  // Index -1 or 5 lies outside and gives 0.
  for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{1, 3}, Case{3, 3}, Case{4, 4}, Case{5, 0}}) {
    EXPECT_EQ(p.manager.BX_GetTotalStepNo(c.index), c.expected) << "index " << c.index;
  }
  struct LineCase {
    int line, expected;
  };
  for (const LineCase& c : {LineCase{-3, 0}, LineCase{0, 0}, LineCase{1, 3}, LineCase{2, 3}, LineCase{4, 3},
                            LineCase{5, 4}, LineCase{900, 4}}) {
    EXPECT_EQ(p.manager.BX_GetTotalStepNoFromLineNo(c.line), c.expected) << "line " << c.line;
  }
  EXPECT_EQ(Program().manager.BX_GetTotalStepNoFromLineNo(3), 0);

  int first = 0;
  int last = 0;
  EXPECT_EQ(p.manager.GetUndoStepNo(0, 3, first, last), 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);  // ends on a rung comment: its start step
  // Blocks 1 to 3 end on a rung, so the last step is its start plus its steps, 3 + 1 = 4. Compare
  // the range above, which ends on a comment without steps.
  EXPECT_EQ(p.manager.GetUndoStepNo(1, 3, first, last), 1);
  EXPECT_EQ(last, 4);
  // A zero count, a negative index and a range that runs over the end (3 + 2 blocks against 4) all
  // fail. Both outputs are then set to -1, so values from an earlier call don't linger.
  for (auto [index, count] : {std::pair{0, 0}, std::pair{-1, 1}, std::pair{3, 2}}) {
    EXPECT_EQ(p.manager.GetUndoStepNo(index, count, first, last), 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
  }
}

TEST(NmemonicManager, BlocksByLine) {
  SmallProgram p;
  Block* plain = p.Plain(2);  // index 4, no lines
  Block* far = p.Rung(8, 9, {{}});
  p.Renumber();
  CVRKBlockNmemonicDataList* list = p.manager.GetBlockNmemonicDataList();
  struct Case {
    int line;
    Block* holder;
    int holderIndex;  // BX_GetBlockNmemonicData's index
    int blockIndex;   // GetBlockIndex
    int overIndex;    // GetBlockOverIndex
  };
  const Case cases[] = {
      {-1, nullptr, 0, 0, 0}, {0, p.first, 0, 0, 1}, {1, p.first, 0, 0, 1}, {2, p.c1, 1, 1, 2},
      {4, p.last, 3, 3, 5},   {5, nullptr, 5, 5, 5}, {9, far, 5, 5, -1},    {10, nullptr, -1, -1, -1},
  };
  for (const Case& c : cases) {
    // 99 is no possible answer, so a lookup that left the index unset on a miss would show up.
    int index = 99;
    EXPECT_EQ(list->BX_GetBlockNmemonicData(c.line, index), c.holder) << c.line;
    EXPECT_EQ(index, c.holderIndex) << c.line;
    EXPECT_EQ(p.manager.GetBlockNmemonicData(c.line), c.holder) << c.line;
    EXPECT_EQ(list->BX_GetBlockIndexFromLineNo(c.line), c.holder != nullptr ? c.holderIndex : -1) << c.line;
    EXPECT_EQ(list->GetBlockIndex(c.line), c.blockIndex) << c.line;
    EXPECT_EQ(list->GetBlockOverIndex(c.line), c.overIndex) << c.line;
    EXPECT_EQ(p.manager.GetBlockDataByLineNo(c.line), c.holder) << c.line;
    EXPECT_EQ(p.manager.GetStepNoByLineNo(c.line), c.holder != nullptr ? c.holder->GetBlockStartStepNo() : -1);
  }
  EXPECT_EQ(plain->GetBlockStartLineNo(), -1);
  int count = 0;
  EXPECT_EQ(p.manager.GetBlockLineCount(1, count), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(p.manager.GetBlockLineCount(6, count), 0);
  CObArray found;
  int index = -1;
  p.manager.GetBlockDataInLineNo(3, found, index);
  p.manager.GetBlockDataInLineNo(6, found, index);
  ASSERT_EQ(found.GetSize(), 1);
  EXPECT_EQ(found.GetAt(0), p.c2);
  EXPECT_EQ(index, 2);
}

// An instruction is found when both its line and its column match. The first rung has one at (0,
// 0) and one at (1, 3), so mixing the two places finds nothing.
TEST(NmemonicManager, InstructionsByGridPosition) {
  SmallProgram p;
  CVRKRealNmemonicData* out = p.first->GetAtData(1);  // line 1 (offset 1), column 3
  EXPECT_EQ(p.manager.GetRealNmemonicData(1, 3), out);
  Block* block = nullptr;
  EXPECT_EQ(p.manager.GetRealNmemonicData(&block, 1, 3), out);
  EXPECT_EQ(block, p.first);
  EXPECT_EQ(p.manager.GetRealNmemonicData(0, 3), nullptr);  // first line, wrong column
  EXPECT_EQ(p.manager.GetRealNmemonicData(1, 0), nullptr);  // second line, first column
  EXPECT_EQ(p.manager.GetStepNo(1, 3), 1);
  EXPECT_EQ(p.manager.GetStepNo(4, 0), 3);
  EXPECT_EQ(p.manager.GetStepNo(2, 0), -1);
  int s1 = 0;
  int s2 = 0;
  EXPECT_EQ(p.manager.GetBlockStepNo(s1, s2, 0, 0, 4, 0), 1);
  EXPECT_EQ(s1, 0);
  EXPECT_EQ(s2, 3);
  // Both corners must hold an instruction. (0, 0) does, but (3, 0) is a comment line, and then
  // both steps are reset to -1, also the one that could have been found.
  EXPECT_EQ(p.manager.GetBlockStepNo(s1, s2, 0, 0, 3, 0), 0);
  EXPECT_EQ(s1, -1);
  EXPECT_EQ(s2, -1);

  CVRKLadderEntityCoil cell;
  out->SetDiagramEntity(0, &cell);
  EXPECT_EQ(p.manager.BX_GetStepNoFromEntity(p.first, &cell), 1);
  // A cell that is not in the given block, and a null block, give 0. That is also a valid step
  // number, so 0 alone does not tell a caller that the cell was found.
  EXPECT_EQ(p.manager.BX_GetStepNoFromEntity(p.last, &cell), 0);
  EXPECT_EQ(p.manager.BX_GetStepNoFromEntity(nullptr, &cell), 0);

  CObArray instructions;
  instructions.Add(p.first->GetAtData(0));
  instructions.Add(out);
  int first = 0;
  int last = 0;
  p.manager.GetBlockNmemonicDataList()->BX_GetNmemonicArrayStartEndLineNo(instructions, first, last);
  EXPECT_EQ(first, 1);  // only the instruction with a cell counts
  EXPECT_EQ(last, 1);
  // With the one instruction that has a cell taken out, the array is not empty but has nothing to
  // count, and both lines become -1.
  instructions.RemoveAt(1);
  p.manager.GetBlockNmemonicDataList()->BX_GetNmemonicArrayStartEndLineNo(instructions, first, last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
}

// Rows number what the list shows: one for each instruction, one for each comment and one for an
// empty block. The empty plain block therefore adds row 5 to the five rows of the small program.
TEST(NmemonicManager, RowLookups) {
  SmallProgram p;
  Block* empty = p.Plain(0);  // row 5
  p.Renumber();
  EXPECT_EQ(p.manager.GetiItemCount(), 6);
  struct Case {
    int row;
    CVRKRealNmemonicData* atRow;
    int step;
    int blockIndex;
  };
  // Comment rows and the empty block's row have no instruction and no step, yet they do belong to
  // a block. A row outside the list, 6 or -1, gives the block count 5 as its index rather than -1,
  // so callers have to compare with the count before using it.
  const Case cases[] = {
      {0, p.first->GetAtData(0), 0, 0},
      {1, p.first->GetAtData(1), 1, 0},
      {2, nullptr, -1, 1},
      {3, nullptr, -1, 2},
      {4, p.last->GetAtData(0), 3, 3},
      {5, nullptr, -1, 4},
      {6, nullptr, -1, 5},
      {-1, nullptr, -1, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.manager.GetAtiItem(c.row), c.atRow) << c.row;
    EXPECT_EQ(p.manager.GetStepNoByiItem(c.row), c.step) << c.row;
    EXPECT_EQ(p.manager.GetBlockIndexByiItem(c.row), c.blockIndex) << c.row;
  }
  // Despite the name, the answer is the block holding the row, whatever its kind; here it is a
  // plain one.
  EXPECT_EQ(p.manager.GetRungByiItem(5), empty);
  EXPECT_EQ(p.manager.GetBlockByiItem(5), empty);
  EXPECT_EQ(p.manager.GetBlockByiItem(6), nullptr);

  // Row 4 lies in block 3, and the block before it is the second comment: the kind of the previous
  // block does not matter. Row 0 lies in the first block, which has none before it.
  EXPECT_EQ(p.manager.GetPrevRung(4), p.c2);
  EXPECT_EQ(p.manager.GetPrevRung(0), nullptr);
  EXPECT_EQ(p.manager.GetPrevRung(40), empty);  // no block holds it: the last block
  EXPECT_EQ(Program().manager.GetPrevRung(0), nullptr);

  CObArray blocks;
  blocks.Add(p.first);
  // Up to three blocks ending with the row's own are collected in list order: the second comment,
  // the last rung and the empty block. What the array held before is dropped, or the first rung
  // would still be at index 0.
  EXPECT_EQ(p.manager.GetPrevNotRung(40, 3, blocks), 3);  // starts at the last block
  EXPECT_EQ(blocks.GetAt(0), p.c2);
  EXPECT_EQ(blocks.GetAt(2), empty);
  // Row 2 is the first comment, block 1, so just two blocks are there to take and the count
  // returned is 2, not the 3 asked for.
  EXPECT_EQ(p.manager.GetPrevNotRung(2, 3, blocks), 2);
  EXPECT_EQ(blocks.GetAt(0), p.first);
  EXPECT_EQ(blocks.GetAt(1), p.c1);
  EXPECT_EQ(p.manager.GetPrevNotRung(-1, 3, blocks), 0);
}

// Turns a step into a row. Step 3 gives row 4 because the comments take rows 2 and 3 without
// taking steps. A step matches where an instruction starts, not inside it.
TEST(NmemonicManager, IndexByStepCountsCommentRows) {
  SmallProgram p;
  EXPECT_EQ(p.manager.GetIndexByStepNo(0, 0), 0);
  EXPECT_EQ(p.manager.GetIndexByStepNo(1, 0), 1);
  EXPECT_EQ(p.manager.GetIndexByStepNo(2, 0), -1);  // inside the two-step instruction
  EXPECT_EQ(p.manager.GetIndexByStepNo(3, 0), 4);   // after two comment rows
  // Step 4 is the end of the program; no instruction starts there.
  EXPECT_EQ(p.manager.GetIndexByStepNo(4, 0), -1);
}

// With the second argument set, the search also drags the debug cursor along. It visits each
// instruction from the start that has a cell until the step is reached; the middle instruction has
// none and leaves no trace in the history.
TEST(NmemonicManager, IndexByStepWithSelectMovesTheDebugCursor) {
  Program p;
  Block* rung = p.Rung(0, 0, {{}, {}, {}});
  p.Renumber();
  CVRKLadderEntityOpen a;
  CVRKLadderEntityCoil c;
  CVRKLadderEntityOpen old;
  rung->GetAtData(0)->SetDiagramEntity(0, &a);
  rung->GetAtData(2)->SetDiagramEntity(0, &c);  // the second has no cells
  FakeDebugCursor cursor;
  cursor.cursor = &old;
  old.SetCurBreak(1);
  p.manager.SetDebugCursor(&cursor);
  EXPECT_EQ(p.manager.GetIndexByStepNo(2, 1), 2);
  EXPECT_EQ(cursor.history, (std::vector<CDiagramEntity*>{&a, &c}));
  EXPECT_EQ(cursor.cursor, &c);
  // Each move clears the break mark of the cell it leaves and sets it on the new one, so the cell
  // that had the cursor before and the one passed on the way both end up unmarked.
  EXPECT_EQ(old.GetCurBreak(), 0);
  EXPECT_EQ(a.GetCurBreak(), 0);
  EXPECT_EQ(c.GetCurBreak(), 1);

  // Up to the one found only.
  cursor.history.clear();
  // The cursor stands on the last cell now. Searching for step 0 starts again at the top, so it
  // moves back to the first cell and stops there.
  EXPECT_EQ(p.manager.GetIndexByStepNo(0, 1), 0);
  EXPECT_EQ(cursor.history, (std::vector<CDiagramEntity*>{&a}));
  EXPECT_EQ(c.GetCurBreak(), 0);
  EXPECT_EQ(a.GetCurBreak(), 1);
}

TEST(NmemonicManager, StepLookups) {
  SmallProgram p;
  CVRKBlockNmemonicDataList* list = p.manager.GetBlockNmemonicDataList();
  struct Case {
    int step, blockIndex, nextRung, commentsBefore;
  };
  // Step 2 is inside OUT, which covers 1 and 2, and still belongs to block 0. At step 3 the rung
  // answers, not the comments that start at the same step, and those two comments are counted as
  // standing before it. No rung follows, hence -1. For steps that no block holds, the last two
  // answers are 0.
  for (const Case& c :
       {Case{0, 0, 3, 0}, Case{2, 0, 3, 0}, Case{3, 3, -1, 2}, Case{4, -1, 0, 0}, Case{-1, -1, 0, 0}}) {
    EXPECT_EQ(list->GetBlockIndexFromStepNo(c.step), c.blockIndex) << c.step;
    EXPECT_EQ(p.manager.GetNextRungStepNo(c.step), c.nextRung) << c.step;
    EXPECT_EQ(p.manager.GetRungBlockCount(c.step), c.commentsBefore) << c.step;
  }

  // The block's end counts in: at the program's end the last block answers.
  Block* block = nullptr;
  EXPECT_EQ(p.manager.GetRealNmemonicData(&block, 4), nullptr);
  EXPECT_EQ(block, p.last);
  // Step 3 is the end of the first rung and the start of the last one. The lookup must settle on
  // the last rung, where an instruction begins.
  EXPECT_EQ(p.manager.GetRealNmemonicData(&block, 3), p.last->GetAtData(0));
  EXPECT_EQ(block, p.last);
  EXPECT_EQ(p.manager.GetRealNmemonicData(&block, 1), p.first->GetAtData(1));
  EXPECT_EQ(block, p.first);
  // Step 9 lies beyond every block's end, so the block is set back to null as well.
  EXPECT_EQ(p.manager.GetRealNmemonicData(&block, 9), nullptr);
  EXPECT_EQ(block, nullptr);

  int startStep = 0;
  int startLine = 0;
  int endStep = 0;
  int endLine = 0;
  EXPECT_EQ(p.manager.GetStartStepLineNoByStepNo(2, startStep, startLine), 0);
  EXPECT_EQ(startLine, 0);
  EXPECT_EQ(p.manager.GetEndStepLineNoByStepNo(2, endStep, endLine), 3);
  EXPECT_EQ(endLine, 1);
  EXPECT_EQ(p.manager.GetStartStepLineNoByStepNo(3, startStep, startLine), 3);
  EXPECT_EQ(startLine, 4);
  // A step past the program is held to its last step.
  EXPECT_EQ(p.manager.GetStartStepLineNoByStepNo(400, startStep, startLine),
            p.manager.GetStartStepLineNoByStepNo(p.manager.GetLastStepNo(), startStep, startLine));
}

// The walk goes forward by one step number at each call, not by one instruction. A null answer can
// therefore mean that the step lies inside an instruction, and a caller must not take it for the
// end of the program.
TEST(NmemonicManager, InstructionWalk) {
  Program p;
  p.Rung(0, 0, {{1, 0, 0, "LOAD M0"}, {3, 0, 1, "AND M1"}});  // steps 0..3
  p.Comment(1, QStringLiteral("c"));
  p.Rung(2, 2, {{2, 0, 0, "LOADP M2"}, {1, 0, 1, "OUT Y0"}});  // LOADP at step 4
  p.Renumber();
  // Step 5 is the second step of LOADP, so nothing starts there. The walk is placed all the same,
  // and the next call looks at step 6 and finds OUT.
  EXPECT_EQ(p.manager.GetFirstRealNmemonicData(5), nullptr);
  CVRKRealNmemonicData* next = p.manager.GetNextRealNmemonicData();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetRealStepNo(), 6);
  EXPECT_EQ(p.manager.GetNextRealNmemonicData(), nullptr);  // past the end

  CVRKRealNmemonicData* first = p.manager.GetFirstRealNmemonicData(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNMemonicName(), QStringLiteral("AND M1"));
  // AND covers steps 1 to 3, so the calls for steps 2 and 3 give null before step 4 gives LOADP.
  // The comment between the rungs takes no step and costs no call.
  EXPECT_EQ(p.manager.GetNextRealNmemonicData(), nullptr);
  EXPECT_EQ(p.manager.GetNextRealNmemonicData(), nullptr);
  EXPECT_EQ(p.manager.GetNextRealNmemonicData()->GetNMemonicName(), QStringLiteral("LOADP M2"));
  // Step 7 is the end of the program: nothing starts there, and going on finds nothing either.
  EXPECT_EQ(p.manager.GetFirstRealNmemonicData(7), nullptr);
  EXPECT_EQ(p.manager.GetNextRealNmemonicData(), nullptr);
}

// This walk, unlike the one above, jumps by each instruction's step count: LOAD at 0, MOV at 1,
// LOADP at 4, OUT at 6. It stops where no instruction starts.
TEST(NmemonicManager, RangeOfInstructionTexts) {
  Program p;
  p.Rung(0, 0, {{1, 0, 0, "LOAD M0"}, {3, 0, 1, "MOV D0 D1"}});
  p.Comment(1, QStringLiteral("c"));
  p.Rung(2, 2, {{2, 0, 0, "LOADP M2"}, {1, 0, 1, "OUT Y0"}});
  p.Renumber();
  struct Case {
    int from, to, result;
    QStringList texts;
  };
  // -1 leaves an end of the range open, and the upper end counts in: 1 to 4 takes LOADP, which
  // starts at 4. Starting at 2, inside MOV, or at 40 gathers nothing but still answers 1, so the
  // result does not say whether texts were found.
  const Case cases[] = {
      {-1, -1, 1, {"LOAD M0", "MOV D0 D1", "LOADP M2", "OUT Y0"}},
      {1, 4, 1, {"MOV D0 D1", "LOADP M2"}},
      {0, 0, 1, {"LOAD M0"}},
      {2, -1, 1, {}},   // inside an instruction
      {40, -1, 1, {}},  // held by no block
  };
  for (const Case& c : cases) {
    QStringList out;
    EXPECT_EQ(p.manager.GetRangeNmemonicData(out, 0, c.from, c.to), c.result) << c.from << ".." << c.to;
    EXPECT_EQ(out, c.texts) << c.from << ".." << c.to;
  }
  QStringList out;
  // Just a program without blocks answers 0.
  EXPECT_EQ(Program().manager.GetRangeNmemonicData(out, 0, -1, -1), 0);
  EXPECT_TRUE(out.isEmpty());
  // An instruction without steps ends the walk.
  Program zero;
  // BAD is still added, but with 0 steps the walk could not move past step 1 and would go round
  // for ever. It ends there, and OUT, which also starts at step 1, is not reached.
  zero.Rung(0, 0, {{1, 0, 0, "LOAD M0"}, {0, 0, 1, "BAD"}, {1, 0, 2, "OUT Y0"}});
  zero.Renumber();
  EXPECT_EQ(zero.manager.GetRangeNmemonicData(out, 0, 0, -1), 1);
  EXPECT_EQ(out, (QStringList{"LOAD M0", "BAD"}));
}

// In mode 1 the codes are worked out from the instruction texts through the catalogue. The codes
// that Rung() stored, such as "MOV ", do not appear.
TEST(NmemonicManager, RangeAsDownloadCodes) {
  Program p;
  p.Rung(0, 0, {{5, 0, 0, "MOV D0 D1"}, {1, 0, 1, "MOV D0"}});
  p.Rung(1, 1, {{1, 0, 0, "END"}});
  p.Renumber();
  QStringList out;
  // Without a catalogue the codes are empty.
  EXPECT_EQ(p.manager.GetRangeNmemonicData(out, 1, 0, -1), 1);
  EXPECT_EQ(out, (QStringList{"", "", ""}));
  appcmd_test::Catalogue catalogue;
  // The manager is handed the address of the catalogue's command object, so the catalogue has to
  // stay alive while codes are asked for.
  p.manager.SetAppCommand(&catalogue.cmd);
  out.clear();
  EXPECT_EQ(p.manager.GetRangeNmemonicData(out, 1, 0, -1), 1);
  EXPECT_EQ(out, (QStringList{"2003A8000000A8000001", "", "FFFF"}));  // an invalid text has none
}

TEST(NmemonicManager, RungComments) {
  SmallProgram p;
  QString text;
  int line = -1;
  CVRKBlockNmemonicDataList* list = p.manager.GetBlockNmemonicDataList();
  // The last argument picks a comment from the run before the rung that holds the step, counted
  // from 0. With two comments, number 2 does not exist: the call answers 0 and puts NOTHING into
  // the text.
  EXPECT_EQ(list->GetRungComment(text, line, 3, 2), 0);
  EXPECT_EQ(text, QStringLiteral("NOTHING"));
  EXPECT_EQ(list->GetRungComment(text, line, 3, 0), 1);
  EXPECT_EQ(text, QStringLiteral("first"));
  EXPECT_EQ(line, 2);
  EXPECT_EQ(list->GetRungComment(text, line, 3, 1), 1);
  EXPECT_EQ(text, QStringLiteral("second"));
  EXPECT_EQ(line, 3);
  text.clear();
  // The two failures differ in the text. It stays empty here, whereas a rung that is found but has
  // no such comment gives NOTHING.
  EXPECT_EQ(list->GetRungComment(text, line, 9, 0), 0);  // no block holds the step
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(list->GetRungComment(text, line, 0, 0), 0);  // no comment before the first rung
  EXPECT_EQ(text, QStringLiteral("NOTHING"));

  EXPECT_EQ(p.manager.GetRungComment(text, 3, 1), 1);
  EXPECT_EQ(text, QStringLiteral("second"));

  p.last->GetAtData(0)->SetLineComment(QStringLiteral("the end"));
  struct Case {
    int step, n, kind, result;
    const char* text;
  };
  // Kind 0 asks for a rung comment by number, and kind 1 for the line comment of the instruction
  // at the step. Step 2 lies inside OUT, so kind 1 finds no instruction and leaves the text empty.
  // Kind 2 is not answered at all.
  for (const Case& c : {Case{3, 0, 0, 1, "first"}, Case{3, 2, 0, 0, "NOTHING"}, Case{3, 0, 1, 1, "the end"},
                        Case{2, 0, 1, 0, ""}, Case{3, 0, 2, 0, ""}}) {
    text.clear();
    EXPECT_EQ(p.manager.GetComment(text, c.step, c.n, c.kind), c.result) << c.step << "," << c.kind;
    EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.step << "," << c.kind;
  }
}

TEST(NmemonicManager, RungCommentSeqNo) {
  // The instruction asked for is looked up at (line, column); among the run
  // of rung comments before its block the one on that line answers.
  SmallProgram p;
  int step = -1;
  int seq = -1;
  EXPECT_EQ(p.manager.GetRungCommentSeqNo(step, seq, 4, 0), 0);  // no comment on the rung's line
  EXPECT_EQ(p.manager.GetRungCommentSeqNo(step, seq, 2, 0), 0);  // no instruction on a comment line
  p.c2->SetBlockStartLineNo(4);
  p.c2->SetBlockEndLineNo(4);
  p.last->SetBlockStartLineNo(4);
  EXPECT_EQ(p.manager.GetRungCommentSeqNo(step, seq, 4, 0), 1);
  EXPECT_EQ(step, 3);
  EXPECT_EQ(seq, 1);
}

// A rung comment (line 0), a rung (lines 1-2) whose instructions carry their
// line comments in different places, two rung comments (lines 3, 4) and a
// last rung (line 5). Steps: comment 0 at 0; LOAD 0, OUT 1-2, AND 3; the two
// comments at 4 with indexes 0 and 1; END 4.
struct CommentedProgram : Program {
  // The steps are numbered before cells and comments are attached. The first rung then holds the
  // cases the line comment lookup must tell apart: a comment on the instruction with a cell, one
  // on the second cell, and one on an instruction without a cell.
  CommentedProgram() {
    head = Comment(0, QStringLiteral("head"));
    rung = Rung(1, 2, {{1, 0, 0, "LOAD M0"}, {2, 1, 0, "OUT T0"}, {1, 1, 3, "AND M1"}});
    Comment(3, QStringLiteral("mid a"));
    Comment(4, QStringLiteral("mid b"));
    last = Rung(5, 5, {{1, 0, 0, "END"}});
    Renumber();
    rung->GetAtData(0)->SetDiagramEntity(0, &load);
    rung->GetAtData(0)->SetLineComment(QStringLiteral("start"));
    // Only the second cell of OUT has a comment: it does not count.
    rung->GetAtData(1)->SetDiagramEntity(0, &outFirst);
    rung->GetAtData(1)->SetDiagramEntity(1, &outSecond);
    outSecond.SetLineComment(QStringLiteral("second cell"));
    // AND has a comment of its own but no cell to carry it.
    rung->GetAtData(2)->SetLineComment(QStringLiteral("no cell"));
    // END's comment is on its cell only.
    last->GetAtData(0)->SetDiagramEntity(0, &end);
    end.SetLineComment(QStringLiteral("the end"));
  }
  // The cells are members of this struct and so are destroyed before the manager in the base
  // struct. Deleting the blocks must not touch them.
  CVRKLadderEntityOpen load;
  CVRKLadderEntityCoil outFirst;
  CVRKLadderEntityOpen outSecond;
  CVRKLadderEntityCoil end;
  Block* head;
  Block* rung;
  Block* last;
};

// A copy of one record's values, so that whole results can be compared, order included, with a
// single check.
struct RungCommentRecord {
  int step, seq, line;
  QString text;
  bool operator==(const RungCommentRecord&) const = default;
  // GoogleTest finds this function by argument type and uses it to show the values when a
  // comparison fails.
  friend void PrintTo(const RungCommentRecord& r, std::ostream* os) {
    *os << "{" << r.step << ", " << r.seq << ", " << r.line << ", " << r.text.toStdString() << "}";
  }
};

// Copies the records out in list order. The overload for line comments below does the same, and
// the type of the list picks between them.
std::vector<RungCommentRecord> RecordsOf(const CVRKRungCommentDataList& list) {
  std::vector<RungCommentRecord> out;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CVRKRungCommentData* r = list.GetRecord(i);
    out.push_back({r->GetStepNo(), r->GetSeqNo(), r->GetLineNo(), r->GetRungComment()});
  }
  return out;
}

struct LineCommentRecord {
  int step;
  QString text;
  bool operator==(const LineCommentRecord&) const = default;
  friend void PrintTo(const LineCommentRecord& r, std::ostream* os) {
    *os << "{" << r.step << ", " << r.text.toStdString() << "}";
  }
};

std::vector<LineCommentRecord> RecordsOf(const CVRKLineCommentDataList& list) {
  std::vector<LineCommentRecord> out;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CVRKLineCommentData* r = list.GetRecord(i);
    out.push_back({r->GetStepNo(), r->GetLineComment()});
  }
  return out;
}

TEST(NmemonicManager, RungCommentDataOfAStepRange) {
  CommentedProgram p;
  const RungCommentRecord head{0, 0, 0, QStringLiteral("head")};
  const RungCommentRecord midA{4, 0, 3, QStringLiteral("mid a")};
  const RungCommentRecord midB{4, 1, 4, QStringLiteral("mid b")};
  struct Case {
    int from, to;
    std::vector<RungCommentRecord> records;
  };
  // A comment belongs to the range when its start step does, with both ends counted in. From 4 to
  // 4 takes both middle comments, from 1 leaves out the head at step 0, and a reversed range such
  // as 4 to 0 takes none. A range may reach outside the program on either side.
  for (const Case& c : {Case{0, 4, {head, midA, midB}}, Case{0, 3, {head}}, Case{1, 4, {midA, midB}},
                        Case{4, 4, {midA, midB}}, Case{-1, 0, {head}}, Case{5, 100, {}}, Case{4, 0, {}}}) {
    CVRKRungCommentDataList list;
    EXPECT_EQ(p.manager.GetRungCommentData(c.from, c.to, list), static_cast<int>(c.records.size()))
        << c.from << ".." << c.to;
    EXPECT_EQ(RecordsOf(list), c.records) << c.from << ".." << c.to;
  }

  // Records are appended after what the list holds; the answer is its size.
  CVRKRungCommentDataList list;
  list.Add(new CVRKRungCommentData);
  // One record was there and two were added, so the answer is 3.
  EXPECT_EQ(p.manager.GetRungCommentData(4, 4, list), 3);
  EXPECT_EQ(RecordsOf(list).back(), midB);

  CVRKLadderCmtNMManager empty;
  CVRKRungCommentDataList none;
  EXPECT_EQ(empty.GetRungCommentData(0, 100, none), 0);
}

TEST(NmemonicManager, LineCommentDataOfAStepRange) {
  CommentedProgram p;
  const LineCommentRecord start{0, QStringLiteral("start")};
  const LineCommentRecord end{4, QStringLiteral("the end")};
  struct Case {
    int from, to;
    std::vector<LineCommentRecord> records;
  };
  // An instruction counts if it has a first cell and the comment is on the instruction or on that
  // cell. LOAD at step 0 and END at step 4 qualify; OUT, commented on its second cell, and AND,
  // without a cell, do not, which leaves the range 1 to 3 empty.
  for (const Case& c : {Case{0, 4, {start, end}}, Case{-5, 100, {start, end}}, Case{0, 0, {start}}, Case{1, 3, {}},
                        Case{2, 4, {end}}, Case{4, 0, {}}, Case{5, 100, {}}}) {
    CVRKLineCommentDataList list;
    EXPECT_EQ(p.manager.GetLineCommentData(c.from, c.to, list), static_cast<int>(c.records.size()))
        << c.from << ".." << c.to;
    EXPECT_EQ(RecordsOf(list), c.records) << c.from << ".." << c.to;
  }

  // The answer counts only what was appended.
  CVRKLineCommentDataList list;
  list.Add(new CVRKLineCommentData);
  // Two records were added to a list that held one. The answer is 2, whereas GetRungCommentData
  // would give the new size, 3.
  EXPECT_EQ(p.manager.GetLineCommentData(0, 4, list), 2);
  EXPECT_EQ(list.GetSize(), 3);
}

TEST(NmemonicManager, LabelNames) {
  Program p;
  // The rung's first instruction has no operand, so the search must go on past it to reach P10.
  Block* rung = p.Rung(0, 0, {{}, {}});
  rung->GetAtData(1)->SetCommandID(0x901);
  rung->GetAtData(1)->AddOperandName(QStringLiteral("P10"));
  Block* plain = p.Plain(1);
  plain->GetAtData(0)->SetCommandID(0x903);
  plain->GetAtData(0)->AddOperandName(QStringLiteral("P20"));
  EXPECT_EQ(p.manager.FindLabelName(QStringLiteral("P10")), 1);
  EXPECT_EQ(p.manager.FindLabelName(QStringLiteral("P20")), 0);  // not in a rung
  EXPECT_EQ(p.manager.FindLabelName(QStringLiteral("P30")), 0);
}

// The text is the codes of the blocks joined without separators: "LOAD" and "OUT " give "LOADOUT
// ", and a plain block of two adds "0000" twice. The comments between the rungs add nothing.
TEST(NmemonicManager, DownloadTextOfABlockRange) {
  SmallProgram p;
  Block* plain = p.Plain(2);
  p.Renumber();
  struct Case {
    Block* first;
    Block* last;
    int result;
    const char* text;
  };
  // This block is in no list, so a walk that waits for it runs to the end. The answer is then 0,
  // though the text keeps what was gathered from the first block on.
  Block never;
  const Case cases[] = {
      {p.first, p.first, 1, "LOADOUT "},
      {p.first, p.last, 1, "LOADOUT END"},
      {p.last, plain, 1, "END00000000"},
      {p.last, p.first, 1, "LOADOUT "},  // the last block met first ends the walk
      {p.first, &never, 0, "LOADOUT END00000000"},
      {nullptr, &never, 0, ""},
  };
  for (const Case& c : cases) {
    // Old content must be replaced even when nothing is gathered.
    QString text = QStringLiteral("stale");
    EXPECT_EQ(p.manager.BX_GetDownloadCodeString(text, c.first, c.last), c.result) << (&c - cases);
    EXPECT_EQ(text, QString::fromLatin1(c.text)) << (&c - cases);
  }
}

TEST(NmemonicManager, BlockArraysByIndexAndLines) {
  SmallProgram p;
  Block* plain = p.Plain(1);              // index 4
  Block* far = p.Rung(8, 9, {{}});        // index 5
  Block* plainAfter = p.Plain(1);         // index 6
  Block* farther = p.Rung(12, 12, {{}});  // index 7
  p.Renumber();

  CObArray out;
  EXPECT_EQ(p.manager.GetBlockArrayAll(out), 8);
  out.RemoveAll();
  // Five blocks are asked for from index 6, but the list ends after two, so two are added and
  // counted.
  EXPECT_EQ(p.manager.GetBlockArrayByCount(out, 6, 5), 2);
  EXPECT_EQ(out.GetAt(0), plainAfter);

  int index = -1;
  // The number counts back from the end of the list and passes over plain blocks: 0 is the rung at
  // index 7 and 1 the rung at index 5. A number that is too large gives null and sets the index to
  // -1.
  EXPECT_EQ(p.manager.GetLastRungNotNOP(0, index), farther);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(p.manager.GetLastRungNotNOP(1, index), far);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(p.manager.GetLastRungNotNOP(9, index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(p.manager.GetIndexNoByBlockData(far), 5);
  EXPECT_EQ(p.manager.GetIndexNoByBlockData(nullptr), -1);
  EXPECT_EQ(p.manager.GetRung(7), farther);
  EXPECT_EQ(p.manager.GetRung(8), nullptr);

  out.RemoveAll();
  EXPECT_EQ(p.manager.GetBlockArrayWithIndex(out, 3, 8), 2);
  // c2, last, the plain block, far, and the plain block after it: a plain
  // block has no start line, so it never starts after the range.
  ASSERT_EQ(out.GetSize(), 5);
  EXPECT_EQ(out.GetAt(2), plain);
  EXPECT_EQ(out.GetAt(3), far);
  EXPECT_EQ(out.GetAt(4), plainAfter);
  out.RemoveAll();
  EXPECT_EQ(p.manager.GetBlockArrayIsInLineNo(out, 20, 30), 8);
  EXPECT_EQ(out.GetSize(), 0);

  out.RemoveAll();
  // The range itself holds just the rung at index 5. It grows on both sides past the plain blocks
  // to the nearest block with lines, so indexes 3 to 7 are taken, and the answer is the first of
  // them.
  EXPECT_EQ(p.manager.GetBlockArrayFromPrevBlock(out, 8, 9), 3);  // widened over the plain blocks
  ASSERT_EQ(out.GetSize(), 5);
  EXPECT_EQ(out.GetAt(0), p.last);
  EXPECT_EQ(out.GetAt(4), farther);
}

TEST(NmemonicManager, BlockArrayOfRungsForOnlineEdit) {
  Program p;
  Block* c = p.Comment(0, QStringLiteral("c"));
  Block* a = p.Rung(1, 2, {{}});
  Block* bad = p.Rung(3, 3, {{}}, 0);
  Block* plain = p.Plain(1);
  Block* b = p.Rung(6, 7, {{}});
  p.Renumber();
  FakeRungBounds bounds;
  // The rung bounds come from outside the list; they let a line inside a rung be widened to the
  // rung's first and last lines.
  bounds.rungs = {{1, 2}, {3, 3}, {6, 7}};
  p.manager.SetRungBounds(&bounds);

  CObArray out;
  out.Add(bad);                                      // emptied first
  EXPECT_EQ(p.manager.GetBlockArray(out, 2, 0), 1);  // widened to whole rungs, comments included
  EXPECT_EQ(out.GetSize(), 2);
  EXPECT_EQ(out.GetAt(0), c);
  EXPECT_EQ(out.GetAt(1), a);

  // What was gathered before the failing rung stays in the array, so the result has to be checked
  // before the blocks are used.
  EXPECT_EQ(p.manager.GetBlockArray(out, 0, 6), 0);  // fails at the rung that did not convert
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_EQ(out.GetAt(1), a);

  bad->SetIsRungOK(1);
  // The plain block after a rung has no lines: the walk goes on below the rung.
  EXPECT_EQ(p.manager.GetBlockArray(out, 3, 7), 1);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_EQ(out.GetAt(0), bad);
  EXPECT_EQ(out.GetAt(1), b);
  EXPECT_EQ(plain->GetBlockStartLineNo(), -1);

  // A failed rung without steps is taken.
  bad->SetIsRungOK(0);
  // The same rung failed the walk while it still had a step. With a step count of 0 it is
  // accepted, although its flag still says it did not convert.
  bad->SetBlockStepCount(0);
  EXPECT_EQ(p.manager.GetBlockArray(out, 3, 3), 1);
  EXPECT_EQ(out.GetSize(), 1);
}

TEST(NmemonicManager, DelBlockNmemonicDeletesTheBlockStartingAtTheLine) {
  struct Case {
    int line;
    std::vector<int> startLines;  // afterwards
    std::vector<int> startSteps;
  };
  const Case cases[] = {
      // The first comment: the rest move up a line (the plain block's -1 too).
      {2, {0, 2, 3, -2}, {0, 3, 3, 4}},
      // The first rung: later rungs and plain blocks renumbered from its start.
      {0, {1, 2, 3, -2}, {3, 3, 0, 1}},
      // Inside a rung: the walk meets the comment at line 2 first.
      {1, {0, 2, 3, 4, -1}, {0, 3, 3, 3, 4}},
      {9, {0, 2, 3, 4, -1}, {0, 3, 3, 3, 4}},   // no block there
      {-1, {0, 2, 3, 4, -1}, {0, 3, 3, 3, 4}},  // not a line: the plain block stays
  };
  for (const Case& c : cases) {
    SmallProgram p;
    p.Plain(1);
    p.Renumber();
    // The answer is 1 even when no block was deleted, so the check has to look at the blocks that
    // remain.
    EXPECT_EQ(p.manager.DelBlockNmemonic(c.line), 1);
    std::vector<int> lines;
    std::vector<int> steps;
    for (int i = 0; i < p.manager.GetBlockCount(); ++i) {
      lines.push_back(p.manager.GetBlockNmemonicDataFromIndex(i)->GetBlockStartLineNo());
      steps.push_back(p.manager.GetBlockNmemonicDataFromIndex(i)->GetBlockStartStepNo());
    }
    EXPECT_EQ(lines, c.startLines) << "line " << c.line;
    EXPECT_EQ(steps, c.startSteps) << "line " << c.line;
  }
}

TEST(NmemonicManager, DeleteBlockByEndLine) {
  SmallProgram p;
  // The 0 does not mean failure: the first rung is gone afterwards. Its three steps go with it, so
  // the last rung moves from step 3 to step 0.
  EXPECT_EQ(p.manager.DeleteBlock(1, 0, 0), 0);  // the rung ending at line 1
  EXPECT_EQ(p.manager.GetBlockCount(), 3);
  EXPECT_EQ(p.manager.GetBlockNmemonicDataFromIndex(0), p.c1);
  EXPECT_EQ(p.last->GetBlockStartStepNo(), 0);
  EXPECT_EQ(p.last->GetBlockStartLineNo(), 4);  // lines stay
  // The list's own DeleteBlock takes an index, not a line, and answers 1 when it deleted a block.
  // Indexes outside the list change nothing.
  EXPECT_EQ(p.manager.GetBlockNmemonicDataList()->DeleteBlock(7), 0);
  EXPECT_EQ(p.manager.GetBlockNmemonicDataList()->DeleteBlock(-1), 0);
  EXPECT_EQ(p.manager.GetBlockNmemonicDataList()->DeleteBlock(0), 1);
  EXPECT_EQ(p.manager.GetBlockCount(), 2);
}

TEST(NmemonicManager, ManagerDeletesItsBlocks) {
  int deaths = 0;
  // Counts its own destruction. The list deletes blocks through their base type, so the count also
  // shows that the derived destructor runs, and a total of 2 for two blocks means one run each.
  class CountedBlock : public Block {
   public:
    explicit CountedBlock(int* d) : d_(d) {}
    ~CountedBlock() override { ++*d_; }

   private:
    int* d_;
  };
  {
    CVRKLadderCmtNMManager manager;
    manager.GetBlockNmemonicDataList()->Add(new CountedBlock(&deaths));
    manager.GetBlockNmemonicDataList()->Add(new CountedBlock(&deaths));
  }
  EXPECT_EQ(deaths, 2);
}

// ---- Monitoring and display ----

class MonitoringTest : public ::testing::Test {
 protected:
  // Asking for the same name again gives the same record, which lets the tests compare devices by
  // pointer.
  CVRKDeviceEntity* Device(const char* name) { return c.map.GetDeviceEntity(QString::fromLatin1(name), 0); }

  // An instruction at the row whose operands are the given records.
  void Operands(CVRKRealNmemonicData* data, std::initializer_list<CVRKUsedDeviceEntity*> operands) {
    data->SetOperandCount(static_cast<int>(operands.size()));
    int k = 0;
    for (CVRKUsedDeviceEntity* operand : operands) {
      data->SetUsedDeviceEntity(k, operand);
      data->SetOpName(k, operand->GetTextDevice());
      ++k;
    }
  }

  // The device map comes before the program so that it is destroyed after it: the operands refer
  // to devices that the map holds.
  devmap_test::Controller c;
  Program p;
};

TEST_F(MonitoringTest, DevicesOfTheRows) {
  // The operand records are locals. The instructions point to them without owning them, since the
  // program outlives the test body.
  CVRKUsedDeviceEntity d1;
  d1.SetDeviceEntity(Device("D0001"));
  d1.SetType(1);
  CVRKUsedDeviceEntity indexed;
  indexed.SetDeviceEntity(Device("D0002"));
  indexed.SetIndexRegister(Device("D0020"));
  indexed.SetType(1);
  CVRKUsedDeviceEntity constant;
  constant.SetValue(QStringLiteral("100"), 100);
  CVRKUsedDeviceEntity d4;
  d4.SetDeviceEntity(Device("D0004"));

  p.Rung(0, 0, {{}, {}, {}, {}});          // rows 0-3
  Block* second = p.Rung(1, 1, {{}, {}});  // rows 4 and 5
  p.Comment(2, QStringLiteral("c"));       // row 6
  Block* third = p.Rung(3, 3, {{}});       // row 7
  p.Renumber();
  Operands(p.manager.GetBlockNmemonicDataFromIndex(0)->GetAtData(3), {&d4});
  Operands(second->GetAtData(0), {&d4});  // row 4: outside the range
  Operands(second->GetAtData(1), {&d1, &indexed});
  Operands(third->GetAtData(0), {&constant, &d1});

  CObArray devices;
  // Row 5 gives D0001, then D0002 and its index register D0020; row 6 is a comment; row 7 has a
  // constant, which is skipped, and D0001 again. Repeats are kept, which makes 4. Rows 3 and 4 lie
  // before the range.
  EXPECT_EQ(p.manager.GetMonitoringData(5, 7, &devices, 0), 4);
  const std::vector<CObject*> expected{Device("D0001"), Device("D0002"), Device("D0020"), Device("D0001")};
  EXPECT_EQ(std::vector<CObject*>(devices.begin(), devices.end()), expected);
  EXPECT_EQ(p.manager.GetMonitoringData(-1, 7, &devices, 0), 0);

  // Pointers only: the watched device of an operand with a pointer or an
  // index register.
  CObArray watched;
  // Row 4 is inside the range now, but its D0004 has neither a pointer nor an index register, so
  // one device remains.
  EXPECT_EQ(p.manager.GetMonitoringData(4, 7, &watched, 1), 1);
  EXPECT_EQ(watched.GetAt(0), indexed.GetMonitorDeviceEntity());
  ASSERT_NE(watched.GetAt(0), nullptr);
}

TEST_F(MonitoringTest, WordAddressesOfTheRows) {
  CVRKUsedDeviceEntity general;  // UW1012 stands for D0012
  general.SetDeviceEntity(Device("UW1012"));
  general.SetType(1);
  CVRKUsedDeviceEntity dword;  // a double word watches two words
  dword.SetDeviceEntity(Device("D0030"));
  dword.SetIndexRegister(Device("UW1020"));
  dword.SetType(2);
  p.Rung(0, 0, {{}, {}});
  p.Renumber();
  Block* rung = p.manager.GetBlockNmemonicDataFromIndex(0);
  Operands(rung->GetAtData(0), {&general});
  Operands(rung->GetAtData(1), {&dword});
  // The word addresses below depend on this link, so it is checked first: UW1012 is watched
  // through D0012, not under its own address.
  ASSERT_EQ(Device("UW1012")->GetLinkDeviceEntity(), Device("D0012"));

  CWordArray words;
  EXPECT_EQ(p.manager.GetMonitoringData(0, 1, &words, 0), 4);
  const int d30 = Device("D0030")->GetDirectAddr();
  CWordArray expected;
  // One word for the linked device, two neighbouring words for the double word D0030 and one for
  // the index register, which is followed to D0020 in the same way: 1 + 2 + 1 = 4.
  for (int w : {Device("D0012")->GetDirectAddr(), d30, d30 + 1, Device("D0020")->GetDirectAddr()}) {
    expected.Add(static_cast<quint16>(w));
  }
  EXPECT_EQ(words, expected);
  EXPECT_EQ(p.manager.GetMonitoringData(-2, 1, &words, 0), 0);

  CWordArray watched;
  // With pointers only, the first operand drops out, and the double word gives the single address
  // of its watched device rather than two.
  EXPECT_EQ(p.manager.GetMonitoringData(0, 1, &watched, 1), 1);
  ASSERT_NE(dword.GetMonitorDeviceEntity(), nullptr);
  EXPECT_EQ(watched.GetAt(0), dword.GetMonitorDeviceEntity()->GetDirectAddr());
}

TEST_F(MonitoringTest, ViewDigitModeRespellsConstants) {
  CVRKUsedDeviceEntity device;
  device.SetDeviceEntity(Device("D0100"));
  p.Rung(0, 0, {{}});
  Block* plain = p.Plain(1);
  p.Comment(1, QStringLiteral("100"));
  p.Renumber();
  CVRKRealNmemonicData* data = p.manager.GetBlockNmemonicDataFromIndex(0)->GetAtData(0);
  data->SetOperandCount(4);
  data->SetUsedDeviceEntity(0, &device);
  data->SetOpName(0, QStringLiteral("D0100"));
  data->SetOpName(1, QStringLiteral("100"));
  data->SetOpName(2, QStringLiteral("H0064"));
  data->SetOpName(3, QStringLiteral("\"STOP\""));
  data->SetDownloadCode(QStringLiteral("0010A80064"));
  CVRKRealNmemonicData* nop = plain->GetAtData(0);
  nop->SetOperandCount(1);
  nop->SetOpName(0, QStringLiteral("20"));

  // 100 is written H0064 and 20 is written H0014. The constant already in that form, the device
  // name and the quoted text stay as they are, and the stored download code does not follow the
  // display.
  p.manager.SetViewDigitMode(16);
  EXPECT_EQ(data->GetOperandNames(), (QStringList{"D0100", "H0064", "H0064", "\"STOP\""}));
  EXPECT_EQ(nop->GetOpName(0), QStringLiteral("H0014"));  // plain blocks too
  EXPECT_EQ(data->GetDownloadCode(), QStringLiteral("0010A80064"));
  p.manager.SetViewDigitMode(8);
  // Mode 8 leaves the operand reading H0064.
  EXPECT_EQ(data->GetOpName(1), QStringLiteral("H0064"));
  p.manager.SetViewDigitMode(10);
  // Both constants come back as 100, also the one first written as H0064: the original spelling is
  // not remembered.
  EXPECT_EQ(data->GetOperandNames(), (QStringList{"D0100", "100", "100", "\"STOP\""}));
  p.manager.SetViewDigitMode(10);
  EXPECT_EQ(data->GetOpName(1), QStringLiteral("100"));
}

// ---- The list window and the conversion log ----

TEST(NmemonicManager, ConversionLogGoesToTheMainWindow) {
  kv::testing::ScopedMainWindow window;
  std::vector<std::pair<quintptr, QString>> seen;
  window.receiver.handler = [&seen](const kv::testing::ReceivedMessage& m) -> qintptr {
    const auto [fresh, line] = m.args<kv::wm::UM_CONVERSION_LOG>();
    // The message carries a pointer to the text, so the text is copied here while the message is
    // being handled.
    seen.emplace_back(fresh, *line);
    return 0;
  };
  CVRKLadderCmtNMManager manager;
  manager.AddNemonic(QStringLiteral("x"));
  manager.ClearList();
  manager.RealNmemonicDebugDisplay(QStringLiteral("y"), 5);
  EXPECT_EQ(window.receiver.count(kv::UM_CONVERSION_LOG), 3);
  // The first value tells the receiver what to do with the line: a plain line sends 0, clearing
  // the list sends 1 with an empty text, and the debug display passes its own number on.
  const std::vector<std::pair<quintptr, QString>> expected{{0, "x"}, {1, ""}, {5, "y"}};
  EXPECT_EQ(seen, expected);
}

TEST(NmemonicManager, FixedAndNeutralAnswers) {
  CVRKLadderCmtNMManager manager;
  EXPECT_EQ(manager.GetStartLineNoByiItem(), -999);
  EXPECT_EQ(manager.GetStartLineNoByIndex(), -999);
  EXPECT_EQ(manager.GetEndLineSizeByArray(), -999);
  EXPECT_EQ(manager.GetVRKLadderCmtManager(), nullptr);
  EXPECT_EQ(manager.GetDiagramEntityContainer(), nullptr);
  EXPECT_EQ(manager.GetCommManager(), nullptr);
  EXPECT_EQ(manager.IsWorkingFileRead(), 0);
  EXPECT_EQ(manager.GetStartIndex(), -1);
  EXPECT_EQ(manager.GetOldStartStepNo(), -1);
  // The four start at 0 so that the -1 values checked below must have been written by the call.
  int a = 0;
  int b = 0;
  int c = 0;
  int d = 0;
  manager.GetFirstCmtIndex(a, b, c, d);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({-1, -1, -1, -1}));
  manager.SaveFirstCmtIndex(1, 2, 3, 4);
  manager.GetFirstCmtIndex(a, b, c, d);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({1, 2, 3, 4}));
  // Without a factory no window is made.
  manager.CreateNmemonicListDialog();
  EXPECT_EQ(manager.GetNmemonicListDialog(), nullptr);
}

TEST(NmemonicManager, ListWindowComesFromTheFactory) {
  // The window reports through pointers to the factory's counters, so the counts can still be read
  // after the window is gone. The factory must outlive its windows.
  struct Window : CVRKNmemonicListDialog {
    explicit Window(int* resets, int* deaths) : resets_(resets), deaths_(deaths) {}
    ~Window() override { ++*deaths_; }
    void ResetContent() override { ++*resets_; }
    int* resets_;
    int* deaths_;
  };
  struct Factory : VRKNmemonicListDialogFactory {
    std::unique_ptr<CVRKNmemonicListDialog> Create(CVRKLadderCmtNMManager* owner) override {
      owners.push_back(owner);
      return std::make_unique<Window>(&resets, &deaths);
    }
    std::vector<CVRKLadderCmtNMManager*> owners;
    int resets = 0;
    int deaths = 0;
  } factory;
  SetNmemonicListDialogFactory(&factory);
  {
    CVRKLadderCmtNMManager manager;
    manager.CreateNmemonicListDialog();
    manager.CreateNmemonicListDialog();  // one window at a time
    // The second call made no window, and the one that is open was reset once, not twice.
    EXPECT_EQ(factory.owners, std::vector<CVRKLadderCmtNMManager*>{&manager});
    EXPECT_EQ(factory.resets, 1);
    // The window closes: it deletes itself after telling the manager.
    std::unique_ptr<CVRKNmemonicListDialog> closing(manager.GetNmemonicListDialog());
    manager.NmemonicListDialogClose();
    closing.reset();
    EXPECT_EQ(factory.deaths, 1);
    manager.CreateNmemonicListDialog();
    EXPECT_EQ(factory.owners.size(), 2u);
  }
  EXPECT_EQ(factory.deaths, 2);  // the open one goes with the manager
  // The registered factory is a local object, so it is taken back before it goes out of scope.
  // Otherwise later tests, such as those that expect no window, would reach a dead object.
  SetNmemonicListDialogFactory(nullptr);
}

TEST(NmemonicManager, GridLinkReachesTheList) {
  CVRKLadderCmtNMManager manager;
  auto* grid = reinterpret_cast<CVRKLadderCmtManager*>(&manager);  // only stored, never read
  manager.SetVRKLadderCmtManager(grid);
  EXPECT_EQ(manager.GetVRKLadderCmtManager(), grid);
  // Setting the link on the manager also hands it to the block list.
  EXPECT_EQ(manager.GetBlockNmemonicDataList()->GetCmtManager(), grid);
}

// What a walk in list order answers for a line: the first block with lines
// that holds it or starts after it, and its index.
std::pair<Block*, int> WalkedBlockOfLine(const CVRKBlockNmemonicDataList& list, int line) {
  for (int i = 0; i < list.GetSize(); ++i) {
    Block* b = list.GetBlockNmemonicDataFromIndex(i);
    // A plain block's end line of -1 would otherwise let it answer for line -1.
    if (b->GetBlockKind() == Block::kKindPlain) continue;
    if (b->GetBlockStartLineNo() > line) return {nullptr, i};
    if (b->GetBlockEndLineNo() >= line) return {b, i};
  }
  return {nullptr, -1};
}

// Lookups by line search by halves only while the blocks stand in line
// order; a block whose lines change, or one put in out of order, sends them
// back to the walk, and the list finds its order again once it is restored.
TEST(BlockNmemonicDataList, LookupsByLineAgreeWithTheWalkInAndOutOfLineOrder) {
  SmallProgram p;
  p.Plain(2);
  Block* far = p.Rung(8, 9, {{}});
  p.Renumber();
  CVRKBlockNmemonicDataList* list = p.manager.GetBlockNmemonicDataList();
  // Compares the lookups with the walk on the list as it is at the time of the call, from a line
  // before the first block to lines past the last one.
  auto expectWalk = [&](const char* state) {
    for (int line = -1; line <= 11; ++line) {
      const auto [holder, at] = WalkedBlockOfLine(*list, line);
      int index = 99;
      EXPECT_EQ(list->BX_GetBlockNmemonicData(line, index), holder) << state << " line " << line;
      EXPECT_EQ(index, at) << state << " line " << line;
      EXPECT_EQ(list->GetBlockIndex(line), at) << state << " line " << line;
      CObArray found;
      const int first = p.manager.GetBlockArrayWithIndex(found, line, line);
      // When no block ends at or below the line, the expected answer is the list's size.
      int walkedFirst = list->GetSize();
      for (int i = 0; i < list->GetSize(); ++i) {
        if (list->GetBlockNmemonicDataFromIndex(i)->GetBlockEndLineNo() >= line) {
          walkedFirst = i;
          break;
        }
      }
      EXPECT_EQ(first, walkedFirst) << state << " line " << line;
    }
  };
  // The changes build on each other: each row acts on the list left by the row before, and each
  // break is followed by its repair. The rows cannot be reordered or left out singly.
  struct Case {
    const char* name;
    std::function<void()> change;
    bool ordered;
  } cases[] = {
      {"as built", [] {}, true},
      {"the first rung moved below the others by its setters",
       [&] {
         p.first->SetBlockStartLineNo(6);
         p.first->SetBlockEndLineNo(7);
       },
       false},
      {"moved back", [&] {
         p.first->SetBlockStartLineNo(0);
         p.first->SetBlockEndLineNo(1);
       },
       true},
      {"a rung ending before it starts", [&] { far->SetBlockEndLineNo(7); }, false},
      {"mended", [&] { far->SetBlockEndLineNo(9); }, true},
      {"a plain block given lines", [&] { list->GetBlockNmemonicDataFromIndex(4)->SetBlockStartLineNo(5); }, false},
      {"its lines taken again", [&] { list->GetBlockNmemonicDataFromIndex(4)->SetBlockStartLineNo(-1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_EQ(list->IsInLineOrder(), c.ordered);
    expectWalk(c.name);
  }
  // A block put in at a place that breaks the order, then taken out.
  auto* stray = new Block;
  stray->SetBlockStartLineNo(3);
  stray->SetBlockEndLineNo(3);
  list->InsertAt(0, stray);
  EXPECT_FALSE(list->IsInLineOrder());
  expectWalk("stray block first");
  // RemoveAt takes the block out without deleting it; it is changed and added again below, after
  // which the list owns it.
  list->RemoveAt(0);
  EXPECT_TRUE(list->IsInLineOrder());
  // Set up before it went in, a block that fits keeps the order known.
  stray->SetBlockStartLineNo(10);
  stray->SetBlockEndLineNo(10);
  list->Add(stray);
  EXPECT_TRUE(list->IsInLineOrder());
  expectWalk("fitting block last");
  // Changed while in the list, it is looked at again.
  stray->SetBlockStartLineNo(9);
  EXPECT_FALSE(list->IsInLineOrder());
  expectWalk("last block overlapping");
}

}  // namespace

// The map of instructions by place agrees with the lookup by place at every
// place, for lists in order and out of order, with overlapping rungs, rung
// comments and plain blocks.
TEST(BlockNmemonicDataList, MapByPositionAgreesWithLookup) {
  const auto build = [](Program& p, int variant) {
    switch (variant) {
      case 0:
        p.Rung(0, 1, {{1, 0, 0, "LOAD M0"}, {2, 1, 3, "OUT T0"}});
        p.Comment(2, QStringLiteral("c"));
        p.Rung(3, 5, {{1, 0, 0, "LOAD M1"}, {1, 2, 1, "OUT M2"}, {1, 2, 1, "OUT M3"}});
        p.Plain(2);
        break;
      case 1:
        // Out of order: the later rung starts before the earlier one.
        p.Rung(6, 7, {{1, 0, 0, "LOAD M0"}, {1, 1, 2, "OUT M1"}});
        p.Rung(2, 8, {{1, 0, 0, "LOAD M2"}, {1, 5, 2, "OUT M3"}, {1, 4, 1, "OUT M4"}});
        break;
      default:
        // Overlapping rungs, an offset past the rung's end and one before it.
        p.Rung(0, 4, {{1, 0, 0, "LOAD M0"}, {1, 2, 1, "OUT M1"}, {1, 9, 0, "OUT M2"}});
        p.Rung(1, 3, {{1, 1, 1, "LOAD M3"}, {1, 2, 2, "OUT M4"}, {1, -1, 0, "OUT M5"}});
        break;
    }
  };
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    Program p;
    // The list is not renumbered: places come from the rungs' lines and the instructions' offsets
    // and columns, which are set while building.
    build(p, variant);
    const CVRKBlockNmemonicDataList& list = *p.manager.GetBlockNmemonicDataList();
    const auto map = list.MapRealNmemonicDataByPosition();
    size_t hits = 0;
    for (int line = -1; line <= 12; ++line) {
      for (int column = 0; column <= 4; ++column) {
        const auto at = map.find(CVRKBlockNmemonicDataList::PositionKey(line, column));
        // A place missing from the map has to match a null answer from the lookup.
        CVRKRealNmemonicData* mapped = at != map.end() ? at->second : nullptr;
        EXPECT_EQ(mapped, list.GetRealNmemonicData(line, column)) << line << "," << column;
        if (mapped != nullptr) ++hits;
      }
    }
    // As many hits as entries means that the map holds no place outside the scanned lines and
    // columns, which the comparison above could not see. The check below keeps two empty results
    // from passing as agreement.
    EXPECT_EQ(hits, map.size());
    EXPECT_GT(hits, 0u);
  }
}
