// Edit ranges of the instruction-list editor, the block helpers it uses and
// the block-list operations.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKEditBlockArray.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "platform/testing/test_support.h"

namespace {

using Block = CVRKBlockNmemonicData;
using Data = CVRKRealNmemonicData;

// Instructions with just what the range walks read.
enum class I { L, A, AL, OL, O, Out, Out2, Only, MPS, MRD, MPP, Nop };

// Builds one instruction and gives it to the caller. The step count starts at 1 and only Out2
// raises it, to 3. Only the two outputs get input cells, one for Out and two for Out2. The
// expected ranges depend on that number: an AND may continue a rung ended by Out, but not one
// ended by Out2.
std::unique_ptr<Data> Make(I kind) {
  auto d = std::make_unique<Data>();
  d->SetStepCount(1);
  int inputs = 0;
  switch (kind) {
    case I::L: d->SetCommandID(0x10); break;
    case I::A: d->SetCommandID(0x20); break;
    case I::AL: d->SetCommandID(0x24); break;
    case I::OL: d->SetCommandID(0x34); break;
    case I::O: d->SetCommandID(0x30); break;
    case I::Out:
      d->SetCommandID(0x40);
      d->IsOutputCommand(1);
      inputs = 1;
      break;
    case I::Out2:
      d->SetCommandID(0x0B00);
      d->IsOutputCommand(1);
      d->SetStepCount(3);
      inputs = 2;
      break;
    case I::Only:
      d->SetCommandID(0x0902);
      d->IsOnlyThisCommand(1);
      break;
    case I::MPS: d->SetCommandID(Data::kIdMPush); break;
    case I::MRD: d->SetCommandID(Data::kIdMLoad); break;
    case I::MPP: d->SetCommandID(Data::kIdMPop); break;
    case I::Nop:
      d->SetCommandID(Data::kIdNop);
      d->SetDownloadCode(QStringLiteral("0000"));
      break;
  }
  // Input cells, owned by the instruction.
  d->SetDeleteDiagramEntity(1);
  // The cells come from a bare new and are stored in slots 0 to inputs - 1. The delete flag set
  // just before makes the instruction responsible for them, so no test frees a cell itself. With
  // inputs at 0 the loop adds nothing.
  for (int i = 0; i < inputs; ++i) {
    auto* cell = new CVRKLadderEntityCoil;
    cell->SetInputFlag(1);
    d->SetDiagramEntity(i, cell);
  }
  return d;
}

// Passed to SetIsRungOK. A complete rung stops most of the walks over open rungs, while an
// incomplete one can be joined by what is typed or pasted after it.
constexpr int kComplete = 1;
constexpr int kIncomplete = 0;

// A program built block by block: rungs take two grid lines each, rung
// comments one; plain blocks none.
class RangeProgram {
 public:
  Block* Rung(int ok, std::initializer_list<I> instrs) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRung);
    block->SetIsRungOK(ok);
    block->SetBlockStartLineNo(m_line);
    block->SetBlockEndLineNo(m_line + 1);
    for (I k : instrs) {
      std::unique_ptr<Data> d = Make(k);
      d->SetLineNo(m_line);
      block->GetRealNmemonicDataList()->Add(d.release());
    }
    m_line += 2;
    return Put(block);
  }
  // A comment holds no instructions, yet it counts as one row in the row numbering and adds no
  // step. After a two-instruction rung it is row 2, and the next rung starts at row 3.
  Block* Comment(const QString& text = QStringLiteral("note")) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRungComment);
    block->SetIsRungOK(1);
    block->SetRungComment(text);
    block->SetBlockStartLineNo(m_line);
    block->SetBlockEndLineNo(m_line);
    ++m_line;
    return Put(block);
  }
  // Sets no line numbers, so the block keeps the -1 it starts with, and the line counter does not
  // move. Its rows and steps still count. With nops at 0 it adds a block without rows.
  Block* Plain(int nops) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindPlain);
    for (int i = 0; i < nops; ++i) block->GetRealNmemonicDataList()->Add(Make(I::Nop).release());
    return Put(block);
  }
  // Rebuilds the list data after each added block, so that row, step and block numbers are current
  // when the test calls a range method. The list takes the bare pointer, and the same pointer is
  // returned for later comparisons.
  Block* Put(Block* block) {
    m.GetBlockNmemonicDataList()->Add(block);
    m.RebuildDataList();
    return block;
  }
  // Lines no block holds (lines left empty in the ladder).
  void Skip(int lines) { m_line += lines; }
  // Takes a snapshot of the block pointers in list order, so a whole list can be compared in one
  // expectation. The pointers are borrowed and go stale once the list deletes a block.
  std::vector<Block*> Blocks() {
    std::vector<Block*> out;
    for (int i = 0; i < m.GetBlockCount(); ++i) out.push_back(m.GetBlockNmemonicDataFromIndex(i));
    return out;
  }

  // Public because the tests call the manager directly. RangeProgram only builds its content.
  CVRKLadderCmtNMManager m;

 private:
  // The next free ladder line. Only Rung, Comment and Skip advance it. Changes made later through
  // the manager do not reach it.
  int m_line = 0;
};

// Reads the manager's current block range as {start, end}. An end of -1 with a start of 0 or more
// means that no block is taken and a new one goes in at start. {-1, -1} means there is no range at
// all.
std::pair<int, int> Range(const CVRKLadderCmtNMManager& m) { return {m.GetStartIndex(), m.GetEndIndex()}; }

// A block outside every list, owned by the returned pointer, with no instructions and no line
// numbers set. Tests hand it to the operations that take ownership.
std::unique_ptr<Block> LooseBlock(int kind = Block::kKindRung) {
  auto b = std::make_unique<Block>();
  b->SetBlockKind(kind);
  return b;
}

// Makes one block per given address, in order, and writes each block's pointer there. The
// addresses stay right when the vector is moved into a list, because moving a unique_ptr does not
// move the block it points to.
VRKBlockVector Loose(std::initializer_list<Block**> out) {
  VRKBlockVector blocks;
  for (Block** p : out) {
    blocks.push_back(LooseBlock());
    *p = blocks.back().get();
  }
  return blocks;
}

// ---------------------------------------------------------------------------
// Appending an instruction after the last block

struct AppendCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table capture nothing and each case builds its
  // own fresh program.
  void (*build)(RangeProgram&);
  I typed;
  std::pair<int, int> range;  // as computed
  std::pair<int, int> taken;  // after GetEditIndexBlockData lowered the end
};

// The expected numbers are block indexes. When a range reaches the end of the list, the computed
// end is one past the last block. With a single block an AND gives {0, 1}, and
// GetEditIndexBlockData lowers that to {0, 0}, one block taken. A pair such as {1, -1} takes
// nothing and puts the new rung at index 1.
const AppendCase kAppendCases[] = {
    {"AND after an incomplete LOAD rung", [](RangeProgram& p) { p.Rung(kIncomplete, {I::L}); }, I::A, {0, 1}, {0, 0}},
    {"AND after a complete rung of a one-input output",
     [](RangeProgram& p) {
       // The output has one input cell, so the condition in front of it can be carried on by the
       // AND and block 0 is taken, although the rung is complete.
       p.Rung(kComplete, {I::L, I::Out});
     },
     I::A,
     {0, 1},
     {0, 0}},
    {"AND after an output of two input cells",
     [](RangeProgram& p) {
       // The same program except for the second input cell. The rung then offers no single
       // condition to continue, and the AND starts a rung of its own at index 1.
       p.Rung(kComplete, {I::L, I::Out2});
     },
     I::A,
     {1, -1},
     {1, -1}},
    {"AND after an only-this instruction",
     [](RangeProgram& p) { p.Rung(kComplete, {I::Only}); },
     I::A,
     {1, -1},
     {1, -1}},
    {"AND after a rung comment", [](RangeProgram& p) { p.Comment(); }, I::A, {1, -1}, {1, -1}},
    {"AND after an incomplete rung not led by a load",
     [](RangeProgram& p) { p.Rung(kIncomplete, {I::A}); },
     I::A,
     {1, -1},
     {1, -1}},
    {"AND passes plain blocks", [](RangeProgram& p) { p.Rung(kIncomplete, {I::L}), p.Plain(2); }, I::A, {0, 2}, {0, 1}},
    {"AND after an empty rung", [](RangeProgram& p) { p.Rung(kComplete, {I::Nop}); }, I::A, {1, -1}, {1, -1}},
    {"ANDL takes a complete rung and an incomplete LOAD rung",
     [](RangeProgram& p) {
       // ANDL needs two conditions. The incomplete LOAD rung gives one and the complete rung in
       // front of it gives the other, so both blocks are taken.
       p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::L});
     },
     I::AL,
     {0, 2},
     {0, 1}},
    {"ANDL after a rung comment and an incomplete LOAD rung",
     [](RangeProgram& p) { p.Comment(), p.Rung(kIncomplete, {I::L}); },
     I::AL,
     {2, -1},
     {2, -1}},
    {"ANDL with two incomplete LOAD rungs",
     [](RangeProgram& p) { p.Rung(kIncomplete, {I::L}), p.Rung(kIncomplete, {I::L}); },
     I::AL,
     {0, 2},
     {0, 1}},
    {"ANDL over an empty rung",
     [](RangeProgram& p) {
       // The rung at index 1 has no instructions and so no LOAD to offer. The walk finds no pair
       // of conditions, and the new rung goes to index 2.
       p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {});
     },
     I::AL,
     {2, -1},
     {2, -1}},
    {"ORL after the only, incomplete rung",
     [](RangeProgram& p) { p.Rung(kIncomplete, {I::L}); },
     I::OL,
     {1, -1},
     {1, -1}},
    {"ORL joins the second incomplete LOAD rung",
     [](RangeProgram& p) {
       // ORL also needs two conditions and finds them in blocks 2 and 1. The complete rung at
       // index 0 is not needed, so the range starts at 1.
       p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::L}), p.Rung(kIncomplete, {I::L});
     },
     I::OL,
     {1, 3},
     {1, 2}},
    {"OR joins an incomplete LOAD rung", [](RangeProgram& p) { p.Rung(kIncomplete, {I::L}); }, I::O, {0, 1}, {0, 0}},
    {"OR after a complete rung",
     [](RangeProgram& p) {
       // Unlike an AND typed after the same program, an OR does not reopen a complete rung. The
       // range is {1, -1} here, where the AND gives {0, 1}.
       p.Rung(kComplete, {I::L, I::Out});
     },
     I::O,
     {1, -1},
     {1, -1}},
    {"LOAD starts a rung", [](RangeProgram& p) { p.Rung(kIncomplete, {I::L}); }, I::L, {1, -1}, {1, -1}},
    {"NOP after a rung starts a block", [](RangeProgram& p) { p.Rung(kIncomplete, {I::L}); }, I::Nop, {1, -1}, {1, -1}},
    {"NOP after a plain block fills it",
     [](RangeProgram& p) { p.Rung(kIncomplete, {I::L}), p.Plain(1); },
     I::Nop,
     {1, 1},
     {1, 1}},
    {"only-this instruction starts a rung",
     [](RangeProgram& p) { p.Rung(kIncomplete, {I::L}); },
     I::Only,
     {1, -1},
     {1, -1}},
    {"MLOAD joins a rung with an open MPUSH",
     [](RangeProgram& p) {
       // No MPP follows the MPS, so the push is still open and an MRD can belong to this rung. The
       // instructions between them do not matter.
       p.Rung(kIncomplete, {I::L, I::MPS, I::A, I::Out});
     },
     I::MRD,
     {0, 1},
     {0, 0}},
    {"MPOP joins a rung with an open MPUSH",
     [](RangeProgram& p) {
       // An MPP is accepted for the same reason, and it would close the push.
       p.Rung(kIncomplete, {I::L, I::MPS, I::Out});
     },
     I::MPP,
     {0, 1},
     {0, 0}},
    {"MLOAD after a closed MPUSH",
     [](RangeProgram& p) {
       // Here the MPP has already closed the push. The MRD has nothing to read and goes to a new
       // rung at index 1.
       p.Rung(kIncomplete, {I::L, I::MPS, I::Out, I::MPP, I::Out});
     },
     I::MRD,
     {1, -1},
     {1, -1}},
    {"MLOAD after a rung comment", [](RangeProgram& p) { p.Comment(); }, I::MRD, {1, -1}, {1, -1}},
    {"two-input output joins the second incomplete LOAD rung",
     [](RangeProgram& p) { p.Comment(), p.Rung(kIncomplete, {I::L}), p.Rung(kIncomplete, {I::L}); },
     I::Out2,
     {1, 3},
     {1, 2}},
    {"two-input output stopped by a complete rung",
     [](RangeProgram& p) {
       // Out2 needs two incomplete LOAD rungs. The walk counts block 1, then meets the complete
       // rung and stops one short. ANDL accepts this same pair of blocks, which makes the two
       // rules easy to confuse.
       p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::L});
     },
     I::Out2,
     {2, -1},
     {2, -1}},
};

// Runs both stages on every case: first the computed range, then the range and the blocks after
// GetEditIndexBlockData. The second call reads the state left by the first, so their order
// matters.
TEST(EditRange, AppendRules) {
  for (const AppendCase& c : kAppendCases) {
    SCOPED_TRACE(c.name);
    RangeProgram p;
    c.build(p);
    const std::unique_ptr<Data> typed = Make(c.typed);
    // The row equals the item count, which is one past the last row. That is what makes this an
    // append and not an edit of an existing row.
    EXPECT_EQ(p.m.GetEditIndexRangeByiItem(p.m.GetiItemCount(), typed.get(), 0), 0);
    EXPECT_EQ(Range(p.m), c.range);
    CObArray taken;
    EXPECT_EQ(p.m.GetEditIndexBlockData(taken), 0);
    // The end is lowered only where it lies past the last block. A NOP typed after a plain block
    // gives {1, 1} in a list of two, and this pair stays as it is.
    EXPECT_EQ(Range(p.m), c.taken);
    // Both ends are inclusive at this point: {0, 1} gives 2 blocks, {0, 0} gives 1, and an end of
    // -1 gives 0.
    const int count = c.taken.second < 0 ? 0 : c.taken.second - c.taken.first + 1;
    EXPECT_EQ(p.m.GetIndexCount(), count);
    ASSERT_EQ(taken.GetSize(), count);
    // With nothing taken the array is empty, and reading element 0 would be out of range.
    if (count > 0) {
      EXPECT_EQ(taken.GetAt(0), p.m.GetBlockNmemonicDataFromIndex(c.taken.first));
    }
  }
}

// Calls the counting step alone. The first argument is the end of the range, one past the last
// block, and the second is the number of incomplete LOAD rungs to collect while walking back.
TEST(EditRange, ConditionMultiOutputCountsIncompleteLoadRungs) {
  RangeProgram p;
  p.Rung(kIncomplete, {I::L});
  p.Rung(kIncomplete, {I::L});
  p.Plain(1);
  p.Rung(kIncomplete, {I::L});
  // From the end, block 3 is the first rung found, the plain block 2 is passed without being
  // counted, and block 1 is the second. The range therefore starts at 1.
  p.m.GetConditionMultiOutput(4, 2);
  EXPECT_EQ(Range(p.m), std::make_pair(1, 4));
  p.m.GetConditionMultiOutput(4, 3);
  EXPECT_EQ(Range(p.m), std::make_pair(0, 4));
  // The list holds only three such rungs. Asking for a fourth clears both ends and does not keep
  // the three that were found.
  p.m.GetConditionMultiOutput(4, 4);
  EXPECT_EQ(Range(p.m), std::make_pair(-1, -1));
}

// An ANDL typed after a single incomplete rung lacks its second condition. This is told apart from
// starting a new rung: the start is -1 too, and the user gets a message.
TEST(EditRange, NoRungToJoinShowsMessageAndTakesNothing) {
  RangeProgram p;
  p.Rung(kIncomplete, {I::L});
  const std::unique_ptr<Data> andLoad = Make(I::AL);
  p.m.GetEditIndexRangeByiItem(1, andLoad.get(), 0);
  EXPECT_EQ(Range(p.m), std::make_pair(-1, -1));
  EXPECT_EQ(p.m.GetStartLineNo(), -1);
  EXPECT_EQ(p.m.GetEditStartStepNo(), -1);

  // Created after the range call, so the single box counted below comes from
  // GetEditIndexBlockData.
  kv::testing::ScopedMessageBoxes boxes;
  CObArray taken;
  // The return value is 0 even though no range was found. A caller has to look at the empty array
  // or the index count to notice it.
  EXPECT_EQ(p.m.GetEditIndexBlockData(taken), 0);
  EXPECT_EQ(taken.GetSize(), 0);
  EXPECT_EQ(p.m.GetIndexCount(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The expected text and caption are read from the message table, so the test holds for whatever
  // wording the table has.
  const CVRKMessageStr messages;
  QString text;
  QString caption;
  ASSERT_TRUE(messages.VRKGetMessage(text, VRKTovicLadderEditorMessages::kRangeNotFound));
  ASSERT_TRUE(messages.VRKGetMessage(caption, 100));
  EXPECT_EQ(boxes.shown()[0].text, text);
  EXPECT_EQ(boxes.shown()[0].caption, caption);
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::Ok);
}

TEST(EditRange, LinesAndStepsOfTheRange) {
  RangeProgram p;
  p.Rung(kComplete, {I::L, I::Out});  // lines 0-1, steps 0-1
  p.Plain(2);                         // steps 2-3
  p.Rung(kIncomplete, {I::L});        // lines 2-3, step 4
  const std::unique_ptr<Data> andLoad = Make(I::AL);
  p.m.GetEditIndexRangeByiItem(p.m.GetiItemCount(), andLoad.get(), 0);
  CObArray taken;
  // Needed before the range is read: as in the other appends, the computed end lies past the last
  // block, and this call brings it down to 2.
  p.m.GetEditIndexBlockData(taken);
  EXPECT_EQ(Range(p.m), std::make_pair(0, 2));
  EXPECT_EQ(p.m.GetStartLineNo(), 0);
  EXPECT_EQ(p.m.GetEndLineNo(), 3);
  EXPECT_EQ(p.m.GetEditStartStepNo(), 0);
  EXPECT_EQ(p.m.GetEditEndStepNo(), 5);

  // A new rung after the last: no lines taken, it starts below the last rung.
  const std::unique_ptr<Data> load = Make(I::L);
  // The new rung takes no blocks, so its start line is the last rung's end line plus one, 3 + 1 =
  // 4. The start and end steps are both 5, an empty stretch at the end of the program.
  p.m.GetEditIndexRangeByiItem(p.m.GetiItemCount(), load.get(), 0);
  EXPECT_EQ(Range(p.m), std::make_pair(3, -1));
  EXPECT_EQ(p.m.GetStartLineNo(), 4);
  EXPECT_EQ(p.m.GetEndLineNo(), -1);
  EXPECT_EQ(p.m.GetEditStartStepNo(), 5);
  EXPECT_EQ(p.m.GetEditEndStepNo(), 5);

  // The empty list: a new rung at line 0.
  RangeProgram empty;
  // There is no last rung to count from, so the start line falls back to 0 and not to -1.
  empty.m.GetEditIndexRangeByiItem(0, load.get(), 0);
  EXPECT_EQ(Range(empty.m), std::make_pair(0, -1));
  EXPECT_EQ(empty.m.GetStartLineNo(), 0);
  EXPECT_EQ(empty.m.GetEndLineNo(), -1);
}

// ---------------------------------------------------------------------------
// Editing inside the list

TEST(EditRange, InsideTheList) {
  struct Case {
    const char* name;
    void (*build)(RangeProgram&);
    // The row that is edited, counted over the whole list with one row for a rung comment.
    int row;
    I typed;
    // 0 puts the typed instruction in place of the row, 1 puts it in front of the row. The same
    // row can give different ranges for the two.
    int insert;
    std::pair<int, int> range;
  };
  // Ranges inside the list have an inclusive end from the start. {0, 1} means blocks 0 and 1,
  // unlike the appended ranges, whose end may lie one past the last block.
  const Case cases[] = {
      {"AND replacing the LOAD of an incomplete rung joins the rung before",
       [](RangeProgram& p) {
         // Row 2 is the LOAD of block 1. With an AND in its place the rung reads AND, AND and has
         // no condition of its own, so it takes block 0.
         p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::L, I::A});
       },
       2,
       I::A,
       0,
       {0, 1}},
      {"the same without a candidate rung",
       [](RangeProgram& p) {
         // The rung would need a condition here too, but the output of two input cells offers
         // none. Only the edited rung is taken.
         p.Rung(kComplete, {I::L, I::Out2}), p.Rung(kIncomplete, {I::L, I::A});
       },
       2,
       I::A,
       0,
       {1, 1}},
      {"LOAD in its place needs nothing before",
       [](RangeProgram& p) {
         p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::L, I::A});
       },
       2,
       I::L,
       0,
       {1, 1}},
      {"overwriting takes the typed instruction in place of the row's",
       [](RangeProgram& p) {
         // Row 3 is the second LOAD. Overwriting it leaves LOAD, AND, ANDL: one load for an
         // instruction that joins two. The missing one must come from block 0.
         p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::L, I::L, I::AL});
       },
       3,
       I::A,
       0,
       {0, 1}},
      {"inserting takes the typed instruction and then the row's",
       [](RangeProgram& p) {
         // Inserting keeps the second LOAD, giving LOAD, AND, LOAD, ANDL. Both operands of the
         // ANDL are now in the rung itself, so block 0 is left alone.
         p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::L, I::L, I::AL});
       },
       3,
       I::A,
       1,
       {1, 1}},
      {"an only-this instruction ends the walk",
       [](RangeProgram& p) {
         // The AND in row 3 would ask for a condition, but the walk stops at the only-this
         // instruction in row 2 and does not get that far.
         p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::Only, I::A});
       },
       2,
       I::Only,
       0,
       {1, 1}},
      {"OR before a rung with outputs does not join",
       [](RangeProgram& p) {
         // The rung would now begin with an OR, and a complete rung is no partner for it, just as
         // when an OR is appended.
         p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::L, I::A});
       },
       2,
       I::O,
       0,
       {1, 1}},
      {"the run takes incomplete rungs on both sides",
       [](RangeProgram& p) {
         // The edited row 3 lies in the plain block at index 2. The run spreads to the incomplete
         // rungs at 1 and 3 and stops at the complete ones at 0 and 4.
         p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::L}), p.Plain(1), p.Rung(kIncomplete, {I::L}),
             p.Rung(kComplete, {I::L, I::Out});
       },
       3,
       I::Nop,
       0,
       {1, 3}},
      {"inserting at a rung's first row works around the block before",
       [](RangeProgram& p) {
         // Row 1 is the first row of block 1. An insertion there could belong to either block, and
         // the incomplete rung before it wins.
         p.Rung(kIncomplete, {I::L}), p.Rung(kComplete, {I::L, I::Out});
       },
       1,
       I::L,
       1,
       {0, 0}},
      {"inserting at the first row of the first block stays at block 0",
       [](RangeProgram& p) {
         // There is no block before index 0, so the step back to the previous block is not made.
         p.Rung(kIncomplete, {I::L}), p.Rung(kComplete, {I::L, I::Out});
       },
       0,
       I::L,
       1,
       {0, 0}},
      {"overwriting at a rung's first row takes the rung's own run",
       [](RangeProgram& p) {
         // Overwriting changes block 1 itself, so it is part of the range, and the incomplete rung
         // in front of it joins the run.
         p.Rung(kIncomplete, {I::L}), p.Rung(kComplete, {I::L, I::Out});
       },
       1,
       I::L,
       0,
       {0, 1}},
      {"a rung-comment row at block 0",
       [](RangeProgram& p) {
         // A comment has no instructions to replace. The typed LOAD becomes a new rung at index 0
         // and no block is taken.
         p.Comment(), p.Rung(kComplete, {I::L, I::Out});
       },
       0,
       I::L,
       0,
       {0, -1}},
      {"a rung-comment row walks on to the next complete rung",
       [](RangeProgram& p) {
         // The walk goes from the comment at index 1 past the incomplete rung at 2 and ends at the
         // complete rung at 3. The new rung goes in there.
         p.Rung(kComplete, {I::L, I::Out}), p.Comment(), p.Rung(kIncomplete, {I::L}),
             p.Rung(kComplete, {I::L, I::Out});
       },
       2,
       I::L,
       0,
       {3, -1}},
      {"a rung-comment row stops at a plain block",
       [](RangeProgram& p) {
         p.Rung(kComplete, {I::L, I::Out}), p.Comment(), p.Plain(1);
       },
       2,
       I::L,
       0,
       {2, -1}},
      {"a rung-comment row as the last block",
       [](RangeProgram& p) {
         // With no block after the comment the walk finds no place, and the range is cleared to
         // {-1, -1}.
         p.Rung(kComplete, {I::L, I::Out}), p.Comment();
       },
       2,
       I::L,
       0,
       {-1, -1}},
      // Inserting at the first row after a rung comment: the row stays below
      // the comment and in front of the rows that followed it.
      {"inserting on the rung-comment row at block 0 goes in front of the comment",
       [](RangeProgram& p) {
         p.Comment(), p.Rung(kComplete, {I::L, I::Out});
       },
       0,
       I::L,
       1,
       {0, -1}},
      {"inserting right after a rung comment at block 0 goes in after the comment",
       [](RangeProgram& p) {
         p.Comment(), p.Rung(kComplete, {I::L, I::Out});
       },
       1,
       I::L,
       1,
       {1, -1}},
      {"inserting right after a rung comment in front of a complete rung",
       [](RangeProgram& p) {
         // Row 3 is the first row of block 2, right behind the comment. The complete rung is not
         // taken, and the new one goes in between the two at index 2.
         p.Rung(kComplete, {I::L, I::Out}), p.Comment(), p.Rung(kComplete, {I::L, I::Out});
       },
       3,
       I::O,
       1,
       {2, -1}},
      {"inserting right after a rung comment in front of an incomplete rung takes its run",
       [](RangeProgram& p) {
         // The incomplete rung behind the comment can take the row, so its run is used: blocks 2
         // to 4 with the plain block between them. The comment at 1 and the complete rung at 5 are
         // its limits.
         p.Rung(kComplete, {I::L, I::Out}), p.Comment(), p.Rung(kIncomplete, {I::L}), p.Plain(1),
             p.Rung(kIncomplete, {I::L}), p.Rung(kComplete, {I::L, I::Out});
       },
       3,
       I::O,
       1,
       {2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RangeProgram p;
    c.build(p);
    const std::unique_ptr<Data> typed = Make(c.typed);
    EXPECT_EQ(p.m.GetEditIndexRangeByiItem(c.row, typed.get(), c.insert), 0);
    EXPECT_EQ(Range(p.m), c.range);
  }
}

// The first argument is a block index. The list has one block, so -1 lies before it, 1 is just
// past it and 7 is far past it. All three clear the range without reporting a failure.
TEST(EditRange, EditModeOutsideTheListTakesNothing) {
  RangeProgram p;
  p.Rung(kComplete, {I::L, I::Out});
  const std::unique_ptr<Data> typed = Make(I::A);
  for (int index : {-1, 1, 7}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(p.m.GetEditIndexRangeEditMode(index, 0, typed.get(), 0), 0);
    EXPECT_EQ(Range(p.m), std::make_pair(-1, -1));
  }
  EXPECT_EQ(p.m.GetEditIndexRangeBottom(), 0);
}

// ---------------------------------------------------------------------------
// The run of incomplete rungs after a rung a ladder edit converted again

struct RunAfterCase {
  const char* name;
  void (*build)(RangeProgram&);
  int line;                   // a line of the converted rung
  int result;                 // 0, or -1 when no run follows
  std::pair<int, int> range;  // block indexes
  std::pair<int, int> lines;  // the range's lines
};

// A rung the list drew in error.
Block* InError(Block* block) {
  // Marks the rung and returns it, so the call can wrap p.Rung directly in a table entry. The flag
  // decides the outcome: an incomplete rung without it is left as drawn and gives -1.
  block->SetBlockError(1);
  return block;
}

const RunAfterCase kRunAfterCases[] = {
    {"an AND row takes the condition of the complete rung",
     [](RangeProgram& p) { p.Rung(kComplete, {I::L, I::Out}), InError(p.Rung(kIncomplete, {I::A})); }, 0, 0, {0, 1},
     {0, 3}},
    {"the rung's second line names it too",
     [](RangeProgram& p) { p.Rung(kComplete, {I::L, I::Out}), InError(p.Rung(kIncomplete, {I::A})); }, 1, 0, {0, 1},
     {0, 3}},
    {"a LOAD row stands alone after a complete rung",
     [](RangeProgram& p) { p.Rung(kComplete, {I::L, I::Out}), InError(p.Rung(kIncomplete, {I::L})); }, 0, 0, {1, 1},
     {2, 3}},
    {"a rung of an output of two inputs gives no condition",
     [](RangeProgram& p) { p.Rung(kComplete, {I::L, I::Out2}), InError(p.Rung(kIncomplete, {I::A})); }, 0, 0,
     {1, 1}, {2, 3}},
    {"an incomplete rung is drawn again with the rows after it",
     [](RangeProgram& p) {
       p.Rung(kIncomplete, {I::L}), InError(p.Rung(kIncomplete, {I::A})), InError(p.Rung(kIncomplete, {I::A}));
     },
     0, 0, {0, 2}, {0, 5}},
    {"back to the complete rung before the incomplete ones",
     [](RangeProgram& p) {
       p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::L}), InError(p.Rung(kIncomplete, {I::A}));
     },
     2, 0, {1, 2}, {2, 5}},
    {"plain blocks are passed",
     [](RangeProgram& p) { p.Rung(kComplete, {I::L, I::Out}), p.Plain(1), InError(p.Rung(kIncomplete, {I::L})); }, 0,
     0, {1, 2}, {2, 3}},
    {"an open rung the ladder drew stays as drawn",
     [](RangeProgram& p) { p.Rung(kComplete, {I::L, I::Out}), p.Rung(kIncomplete, {I::A}); }, 0, -1, {-1, -1},
     {-1, -1}},
    {"a complete rung follows",
     [](RangeProgram& p) { p.Rung(kComplete, {I::L, I::Out}), p.Rung(kComplete, {I::L, I::Out}); }, 0, -1, {-1, -1},
     {-1, -1}},
    {"a rung comment follows",
     [](RangeProgram& p) { p.Rung(kComplete, {I::L, I::Out}), p.Comment(), InError(p.Rung(kIncomplete, {I::A})); },
     0, -1, {-1, -1}, {-1, -1}},
    {"nothing follows", [](RangeProgram& p) { InError(p.Rung(kIncomplete, {I::L})); }, 0, -1, {-1, -1}, {-1, -1}},
};

// The line range is checked with the block range, because a caller redraws by lines. When no run
// follows, both pairs must be cleared to -1 and not keep older values.
TEST(RunRange, AfterTheRungALadderEditConverted) {
  for (const RunAfterCase& c : kRunAfterCases) {
    SCOPED_TRACE(c.name);
    RangeProgram p;
    c.build(p);
    EXPECT_EQ(p.m.GetRunRangeAfterLine(c.line), c.result);
    EXPECT_EQ(Range(p.m), c.range);
    EXPECT_EQ(std::make_pair(p.m.GetStartLineNo(), p.m.GetEndLineNo()), c.lines);
  }
}

// The rung is found by its line wherever it stands: after other rungs, with
// empty lines around the rungs, or with the line below every block.
const RunAfterCase kRunAfterByLineCases[] = {
    {"the converted rung is a later one",
     [](RangeProgram& p) {
       p.Rung(kComplete, {I::L, I::Out}), p.Rung(kComplete, {I::L, I::Out}), InError(p.Rung(kIncomplete, {I::A}));
     },
     3, 0, {1, 2}, {2, 5}},
    {"a line no rung holds names the rung above it",
     [](RangeProgram& p) {
       p.Rung(kComplete, {I::L, I::Out}), p.Skip(2), InError(p.Rung(kIncomplete, {I::A}));
     },
     3, 0, {0, 1}, {0, 5}},
    {"a line in front of every rung names none",
     [](RangeProgram& p) { p.Skip(2), p.Rung(kComplete, {I::L, I::Out}), InError(p.Rung(kIncomplete, {I::A})); }, 1,
     -1, {-1, -1}, {-1, -1}},
    {"a line below every block names the last rung",
     [](RangeProgram& p) { p.Rung(kComplete, {I::L, I::Out}), InError(p.Rung(kIncomplete, {I::A})); }, 9, -1,
     {-1, -1}, {-1, -1}},
    {"plain blocks in front of the rows in error, the line between the rungs",
     [](RangeProgram& p) {
       p.Comment(), p.Rung(kComplete, {I::L, I::Out}), p.Plain(1), p.Plain(2), p.Skip(1),
           InError(p.Rung(kIncomplete, {I::L})), InError(p.Rung(kIncomplete, {I::O}));
     },
     3, 0, {2, 5}, {4, 7}},
};

TEST(RunRange, FindsTheConvertedRungByItsLine) {
  for (const RunAfterCase& c : kRunAfterByLineCases) {
    SCOPED_TRACE(c.name);
    RangeProgram p;
    c.build(p);
    // A precondition of the cases: the skipped lines and plain blocks must leave the list in line
    // order, since a list out of order is searched in another way.
    ASSERT_TRUE(p.m.GetBlockNmemonicDataList()->IsInLineOrder());
    EXPECT_EQ(p.m.GetRunRangeAfterLine(c.line), c.result);
    EXPECT_EQ(Range(p.m), c.range);
    EXPECT_EQ(std::make_pair(p.m.GetStartLineNo(), p.m.GetEndLineNo()), c.lines);
  }
}

// A list out of line order (here a plain block that names lines, last in
// the list, where it changes no run) is searched block by block: for every
// line it gives what the same list in line order gives.
TEST(RunRange, AListOutOfLineOrderGivesTheSameRuns) {
  // Holds pointers into the two constant tables, which outlive the vector, so the cases are not
  // copied.
  std::vector<const RunAfterCase*> cases;
  for (const RunAfterCase& c : kRunAfterCases) cases.push_back(&c);
  for (const RunAfterCase& c : kRunAfterByLineCases) cases.push_back(&c);
  for (const RunAfterCase* c : cases) {
    SCOPED_TRACE(c->name);
    RangeProgram ordered;
    RangeProgram unordered;
    c->build(ordered);
    c->build(unordered);
    // The ordered list gets the same extra block, only without lines. Otherwise the lists would
    // differ in length as well as in order.
    ordered.Plain(1);
    Block* named = unordered.Plain(1);
    named->SetBlockStartLineNo(40);
    named->SetBlockEndLineNo(40);
    ASSERT_TRUE(ordered.m.GetBlockNmemonicDataList()->IsInLineOrder());
    ASSERT_FALSE(unordered.m.GetBlockNmemonicDataList()->IsInLineOrder());
    for (int line = -1; line < 14; ++line) {
      SCOPED_TRACE(line);
      EXPECT_EQ(ordered.m.GetRunRangeAfterLine(line), unordered.m.GetRunRangeAfterLine(line));
      EXPECT_EQ(Range(ordered.m), Range(unordered.m));
      EXPECT_EQ(std::make_pair(ordered.m.GetStartLineNo(), ordered.m.GetEndLineNo()),
                std::make_pair(unordered.m.GetStartLineNo(), unordered.m.GetEndLineNo()));
    }
  }
}

// ---------------------------------------------------------------------------
// Pasting

TEST(PasteRange, JoinsTheRungBeforeOnlyWhenThePasteNeedsIt) {
  RangeProgram pasted;
  pasted.Rung(kIncomplete, {I::A, I::Out});
  CObArray andHeaded;
  // The array gets pointers to the blocks of pasted, so pasted has to stay alive as long as the
  // array is used.
  pasted.m.GetBlockArrayAll(andHeaded);

  RangeProgram rung;
  rung.Rung(kComplete, {I::L, I::Out});
  // The paste starts with an AND and row 2 is the end of the list, so the complete rung is taken
  // for its condition. The end is already inclusive here, {0, 0}, where typing an AND gives {0,
  // 1}.
  EXPECT_EQ(rung.m.GetInsertIndexRangeByiItem(2, andHeaded), 0);
  EXPECT_EQ(Range(rung.m), std::make_pair(0, 0));

  RangeProgram comment;
  comment.Comment();
  // A comment offers no condition. The pasted rows go into a new rung at index 1, even though they
  // begin with an AND.
  comment.m.GetInsertIndexRangeByiItem(1, andHeaded);
  EXPECT_EQ(Range(comment.m), std::make_pair(1, -1));

  // A LOAD-headed paste in the middle of a rung takes only that rung.
  RangeProgram load;
  load.Rung(kComplete, {I::L, I::Out});
  load.Rung(kIncomplete, {I::L, I::A, I::Out});
  RangeProgram loadPaste;
  loadPaste.Rung(kIncomplete, {I::L});
  CObArray loadHeaded;
  loadPaste.m.GetBlockArrayAll(loadHeaded);
  // Row 3 is the AND of the second rung, which covers rows 2-4. The paste brings its own LOAD, so
  // the complete rung before it is not drawn in.
  load.m.GetInsertIndexRangeByiItem(3, loadHeaded);
  EXPECT_EQ(Range(load.m), std::make_pair(1, 1));

  RangeProgram empty;
  empty.m.GetInsertIndexRangeByiItem(0, andHeaded);
  EXPECT_EQ(Range(empty.m), std::make_pair(0, -1));
  EXPECT_EQ(empty.m.GetStartLineNo(), 0);
  EXPECT_EQ(empty.m.GetEndLineNo(), -1);
  EXPECT_EQ(empty.m.GetIndexCount(), 0);
}

TEST(PasteRange, SplitsTheRangeAtTheRow) {
  RangeProgram p;
  p.Rung(kComplete, {I::L, I::Out});                       // rows 0-1
  Block* cut = p.Rung(kIncomplete, {I::L, I::A, I::Out});  // rows 2-4
  Block* later = p.Rung(kIncomplete, {I::L});              // row 5
  p.Rung(kComplete, {I::L, I::Out});                       // rows 6-7
  RangeProgram pasted;
  pasted.Rung(kIncomplete, {I::L});
  CObArray blocks;
  pasted.m.GetBlockArrayAll(blocks);
  // The paste goes in before row 3, inside block 1. The incomplete rung at index 2 belongs to the
  // same run and the complete one at 3 ends it.
  p.m.GetInsertIndexRangeByiItem(3, blocks);
  ASSERT_EQ(Range(p.m), std::make_pair(1, 2));

  CVRKEditBlockArray before;
  CVRKEditBlockArray after;
  // Divides the range set by the previous call at the same row. Block 1 covers rows 2-4, so row 2
  // goes to the before part and rows 3-4 to the after part.
  EXPECT_EQ(p.m.GetEditIndexBlockData(3, before, after), 0);
  ASSERT_EQ(before.GetSize(), 1);
  const Block* head = before.GetBlock(0);
  EXPECT_EQ(head->IsCreatedPasteProc(), 1);
  EXPECT_EQ(head->GetBlockKind(), Block::kKindRung);
  ASSERT_EQ(head->GetDataCount(), 1);
  // The part points to the very instruction the list holds, with no copy made. Deleting the part
  // must therefore leave its instructions alone, and the paste flag marks such blocks.
  EXPECT_EQ(head->GetAtData(0), cut->GetAtData(0));
  EXPECT_EQ(before.IsOwned(head), 1);

  ASSERT_EQ(after.GetSize(), 2);
  const Block* tail = after.GetBlock(0);
  EXPECT_EQ(tail->IsCreatedPasteProc(), 1);
  ASSERT_EQ(tail->GetDataCount(), 2);
  EXPECT_EQ(tail->GetAtData(0), cut->GetAtData(1));
  EXPECT_EQ(tail->GetAtData(1), cut->GetAtData(2));
  // A block entirely behind the row is not cut. The array only links to it and must not delete it.
  EXPECT_EQ(after.GetBlock(1), later);
  EXPECT_EQ(after.IsOwned(later), 0);
  // The list keeps its blocks and instructions; the parts go with the arrays.
  EXPECT_EQ(cut->GetDataCount(), 3);
  EXPECT_EQ(p.m.GetBlockCount(), 4);
}

TEST(PasteRange, WholeBlocksAndNoAfterPartForANewRung) {
  RangeProgram p;
  Block* first = p.Rung(kComplete, {I::L, I::Out2});  // rows 0-1
  p.Rung(kComplete, {I::L, I::Out});                  // rows 2-3
  RangeProgram pasted;
  pasted.Rung(kIncomplete, {I::L, I::Out});
  CObArray blocks;
  pasted.m.GetBlockArrayAll(blocks);

  // At the first row of a rung: a new rung goes in before it.
  p.m.GetInsertIndexRangeByiItem(2, blocks);
  // The paste begins with a LOAD and the row is the first of block 1, so no existing block has to
  // be reworked and both parts come out empty.
  ASSERT_EQ(Range(p.m), std::make_pair(1, -1));
  CVRKEditBlockArray before;
  CVRKEditBlockArray after;
  p.m.GetEditIndexBlockData(2, before, after);
  EXPECT_EQ(before.GetSize(), 0);
  EXPECT_EQ(after.GetSize(), 0);

  // A range of whole blocks before the row.
  RangeProgram q;
  Block* a = q.Rung(kComplete, {I::L, I::Out});
  Block* b = q.Rung(kIncomplete, {I::L, I::A});
  // Used only to get a range of two whole blocks. Removing the LOAD in row 2 leaves the AND
  // without a condition, which pulls in block 0. The call marks the row but does not remove it.
  q.m.GetDeleteIndexRangeByiItem(2, 2);
  ASSERT_EQ(Range(q.m), std::make_pair(0, 1));
  CVRKEditBlockArray qBefore;
  CVRKEditBlockArray qAfter;
  // Row 4 is one past the last row, so both blocks lie before it. They are linked whole, with no
  // created parts.
  q.m.GetEditIndexBlockData(4, qBefore, qAfter);
  ASSERT_EQ(qBefore.GetSize(), 2);
  EXPECT_EQ(qBefore.GetBlock(0), a);
  EXPECT_EQ(qBefore.GetBlock(1), b);
  EXPECT_EQ(qAfter.GetSize(), 0);
  (void)first;
}

// ---------------------------------------------------------------------------
// Deleting

TEST(DeleteRange, MarksTheRowsAndWidens) {
  RangeProgram p;
  p.Rung(kComplete, {I::L, I::Out});                      // rows 0-1
  Block* comment = p.Comment();                           // row 2
  Block* rung = p.Rung(kComplete, {I::L, I::A, I::Out});  // rows 3-5
  // Only the output would remain of the rung. The comment directly before it blocks any widening,
  // so the range is block 2 alone.
  EXPECT_EQ(p.m.GetDeleteIndexRangeByiItem(3, 4), 0);
  EXPECT_EQ(Range(p.m), std::make_pair(2, 2));
  EXPECT_EQ(rung->GetAtData(0)->IsDeleteItem(), 1);
  EXPECT_EQ(rung->GetAtData(1)->IsDeleteItem(), 1);
  EXPECT_EQ(rung->GetAtData(2)->IsDeleteItem(), 0);
  EXPECT_EQ(comment->IsDeleteItem(), 0);

  // Without the comment and the LOAD, the AND needs the rung before.
  EXPECT_EQ(p.m.GetDeleteIndexRangeByiItem(2, 3), 0);
  // With the comment in the deletion nothing separates the rungs any longer. The remaining AND and
  // output take the condition of block 0.
  EXPECT_EQ(Range(p.m), std::make_pair(0, 2));
  EXPECT_EQ(comment->IsDeleteItem(), 1);
  EXPECT_EQ(rung->GetAtData(0)->IsDeleteItem(), 1);
  // This row was marked by the first call. The marks are set anew on each call and do not add up.
  EXPECT_EQ(rung->GetAtData(1)->IsDeleteItem(), 0);

  // A last row past the list takes the list to its end.
  EXPECT_EQ(p.m.GetDeleteIndexRangeByiItem(5, 40), 0);
  EXPECT_EQ(Range(p.m), std::make_pair(2, 2));
}

TEST(DeleteRange, JoinsTheCandidateRungWhenTheRemainingRowsNeedIt) {
  struct Case {
    // First and last row are both inclusive, so equal numbers delete a single row.
    int first;
    int last;
    std::pair<int, int> range;
  };
  // A complete rung (rows 0-1), an incomplete one (rows 2-3: LOAD, AND) and
  // a second incomplete one (row 4).
  const Case cases[] = {
      {2, 2, {0, 2}},  // the AND left without its LOAD takes the rung before
      {3, 3, {1, 2}},  // deleting the AND leaves LOADs only
      {4, 4, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // Built anew for each case, so that the delete marks of one case do not reach the next.
    RangeProgram p;
    p.Rung(kComplete, {I::L, I::Out});
    p.Rung(kIncomplete, {I::L, I::A});
    p.Rung(kIncomplete, {I::L});
    EXPECT_EQ(p.m.GetDeleteIndexRangeByiItem(c.first, c.last), 0);
    EXPECT_EQ(Range(p.m), c.range);
  }
}

TEST(DeleteRange, NothingToDelete) {
  RangeProgram p;
  Block* rung = p.Rung(kComplete, {I::L, I::Out});
  // The rung has rows 0 and 1. The pairs are a reversed range, one that starts past the last row,
  // and one with a negative first row. The last is refused as a whole and not cut down to 0..1.
  for (const auto& [first, last] : std::vector<std::pair<int, int>>{{1, 0}, {2, 3}, {-1, 1}}) {
    SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
    // A refused call returns -1, clears the range and marks no row.
    EXPECT_EQ(p.m.GetDeleteIndexRangeByiItem(first, last), -1);
    EXPECT_EQ(Range(p.m), std::make_pair(-1, -1));
    EXPECT_EQ(rung->GetAtData(0)->IsDeleteItem(), 0);
    EXPECT_EQ(rung->GetAtData(1)->IsDeleteItem(), 0);
  }
  RangeProgram empty;
  EXPECT_EQ(empty.m.GetDeleteIndexRangeByiItem(0, 0), -1);
}

// ---------------------------------------------------------------------------
// Filling, copying and cutting

TEST(FillNop, PadsTheListWithPlainNops) {
  RangeProgram p;
  p.Rung(kComplete, {I::L, I::Out, I::L, I::Out, I::L, I::Out, I::L});  // 7 rows
  // The argument is the wanted total of rows, not the number to add. With 7 rows present, 3 NOPs
  // are added in a new plain block.
  p.m.FillNOP(10);
  ASSERT_EQ(p.m.GetBlockCount(), 2);
  const Block* plain = p.m.GetBlockNmemonicDataFromIndex(1);
  EXPECT_EQ(plain->GetBlockKind(), Block::kKindPlain);
  EXPECT_EQ(plain->GetBlockStartLineNo(), -1);
  EXPECT_EQ(plain->GetBlockEndLineNo(), -1);
  ASSERT_EQ(plain->GetDataCount(), 3);
  EXPECT_EQ(plain->GetBlockStepCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const Data* nop = plain->GetAtData(i);
    EXPECT_EQ(nop->IsNop(), 1);
    EXPECT_EQ(nop->GetCommandName(), QStringLiteral("NOP"));
    EXPECT_EQ(nop->GetNmemonicCode(), QStringLiteral("NOP"));
    EXPECT_EQ(nop->GetDownloadCode(), QStringLiteral("0000"));
    EXPECT_EQ(nop->GetStepCount(), 1);
    // The step offset counts from the start of the block: 0, 1 and 2, although seven steps come
    // before it in the program.
    EXPECT_EQ(nop->GetStepAZ(), i);
  }

  RangeProgram full;
  full.Rung(kComplete, {I::L, I::Out, I::L, I::Out, I::L, I::Out});
  full.Rung(kComplete, {I::L, I::Out, I::L, I::Out, I::L, I::Out});  // 12 rows
  // Twelve rows are already more than ten. Nothing is added and nothing is cut off.
  full.m.FillNOP(10);
  EXPECT_EQ(full.m.GetBlockCount(), 2);
  EXPECT_EQ(full.m.GetBlockNmemonicDataFromIndex(1)->GetDataCount(), 6);

  RangeProgram plainEnd;
  plainEnd.Rung(kComplete, {I::L, I::Out});
  Block* last = plainEnd.Plain(1);
  // The list has 3 rows and ends in a plain block, so the two missing NOPs go into that block,
  // making it 3 rows long, and no second plain block appears.
  plainEnd.m.FillNOP(5);
  EXPECT_EQ(plainEnd.m.GetBlockCount(), 2);
  EXPECT_EQ(last->GetDataCount(), 3);
}

TEST(OptimizedDeleteNop, RemovesNopsKeepsCommentsAndInstructions) {
  RangeProgram p;
  Block* rung = p.Rung(kComplete, {I::L, I::Nop, I::Out});
  // Kept before the call, to show that the same instruction objects are still in use afterwards
  // and have not been cloned.
  Data* load = rung->GetAtData(0);
  Data* out = rung->GetAtData(2);
  p.Plain(2);
  Block* comment = p.Comment(QStringLiteral("kept"));
  p.Plain(0);
  // The NOP inside the rung goes as well as those in the plain block. Both plain blocks then
  // disappear, the empty one included, and the rung and the comment are left.
  p.m.OptimizedDeleteNop();
  ASSERT_EQ(p.m.GetBlockCount(), 2);
  const Block* copy = p.m.GetBlockNmemonicDataFromIndex(0);
  EXPECT_EQ(copy->GetBlockKind(), Block::kKindRung);
  EXPECT_EQ(copy->IsRungOK(), 1);
  ASSERT_EQ(copy->GetDataCount(), 2);
  EXPECT_EQ(copy->GetAtData(0), load);
  EXPECT_EQ(copy->GetAtData(1), out);
  // The parent link has to follow the instruction into the block that now holds it.
  EXPECT_EQ(out->GetParentBlockData(), copy);
  EXPECT_EQ(p.m.GetBlockNmemonicDataFromIndex(1), comment);
  // Two instructions and the comment make three rows, but the comment has no step, so the step
  // count is 2.
  EXPECT_EQ(p.m.GetiItemCount(), 3);
  EXPECT_EQ(p.m.GetStepCount(), 2);
}

TEST(CopyRows, CopiesCommentsAndInstructionsWithClonedCells) {
  RangeProgram p;
  p.Rung(kComplete, {I::L, I::Out});                              // rows 0-1
  p.Comment(QStringLiteral("heading"));                           // row 2
  Block* rung = p.Rung(kComplete, {I::L, I::A, I::Out, I::Out});  // rows 3-6
  CVRKEditBlockArray clipboard;
  // Rows 2 to 5, both inclusive: the comment and the first three instructions of the rung. The
  // second output in row 6 stays out, so the copied rung is shorter than its source.
  EXPECT_EQ(p.m.Copy(clipboard, 2, 5), 1);
  ASSERT_EQ(clipboard.GetSize(), 2);
  const Block* comment = clipboard.GetBlock(0);
  EXPECT_EQ(comment->IsRungCommentBlock(), 1);
  EXPECT_EQ(comment->GetRungComment(), QStringLiteral("heading"));
  const Block* copy = clipboard.GetBlock(1);
  EXPECT_EQ(copy->GetBlockKind(), Block::kKindRung);
  ASSERT_EQ(copy->GetDataCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(copy->GetAtData(i), rung->GetAtData(i));
    EXPECT_EQ(copy->GetAtData(i)->GetCommandID(), rung->GetAtData(i)->GetCommandID());
    // Each copy is responsible for its own cells. If it shared them with the source, both would
    // delete the same ones.
    EXPECT_EQ(copy->GetAtData(i)->GetDeleteDiagramEntity(), 1);
  }
  EXPECT_EQ(copy->GetBlockStepCount(), 3);
  // The output's cell is a clone: changing it leaves the original alone.
  CDiagramEntity* cloned = copy->GetAtData(2)->GetAtDiagramEntity(0);
  CDiagramEntity* original = rung->GetAtData(2)->GetAtDiagramEntity(0);
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, original);
  cloned->SetInputFlag(0);
  EXPECT_EQ(original->GetInputFlag(), 1);

  CVRKEditBlockArray none;
  // A last row before the first copies nothing, which the return value 0 reports.
  EXPECT_EQ(p.m.Copy(none, 5, 2), 0);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST(BlockSplite, CutsOnlyInsideABlock) {
  RangeProgram p;
  p.Rung(kComplete, {I::L, I::Out});
  Block* rung = p.Rung(kComplete, {I::L, I::A, I::Out});  // rows 2-4
  p.Comment();
  // Row 2 is the first row of its block. A cut there would leave an empty block, so nothing
  // changes, and the return value is 0 just as it is for a real cut.
  EXPECT_EQ(p.m.BlockSplite(2), 0);
  EXPECT_EQ(p.m.GetBlockCount(), 3);
  EXPECT_EQ(rung->GetDataCount(), 3);
  EXPECT_EQ(p.m.BlockSplite(5), 0);  // a rung comment holds no instructions to cut
  EXPECT_EQ(p.m.GetBlockCount(), 3);

  Data* second = rung->GetAtData(1);
  // Row 3 is the second row of the rung. Row 2 stays in the old block, while rows 3-4 move to a
  // new block right behind it, with the same instruction objects.
  EXPECT_EQ(p.m.BlockSplite(3), 0);
  ASSERT_EQ(p.m.GetBlockCount(), 4);
  EXPECT_EQ(rung->GetDataCount(), 1);
  const Block* tail = p.m.GetBlockNmemonicDataFromIndex(2);
  EXPECT_EQ(tail->GetBlockKind(), Block::kKindRung);
  ASSERT_EQ(tail->GetDataCount(), 2);
  EXPECT_EQ(tail->GetAtData(0), second);
  EXPECT_EQ(tail->GetiItemBegin(), 3);
  // Steps 0-1 belong to the first rung and step 2 to what is left of the second. The new block is
  // given no ladder lines.
  EXPECT_EQ(tail->GetBlockStartStepNo(), 3);
  EXPECT_EQ(tail->GetBlockStartLineNo(), -1);
  // The comment has moved from index 2 to 3 but keeps row 5, since a cut adds no rows.
  EXPECT_EQ(p.m.GetBlockNmemonicDataFromIndex(3)->GetiItemBegin(), 5);
}

TEST(SetItemData, ReplacesInsertsOrAddsARung) {
  RangeProgram p;
  p.Rung(kComplete, {I::L, I::Out});                // rows 0-1
  Block* comment = p.Comment();                     // row 2
  Block* rung = p.Rung(kIncomplete, {I::L, I::A});  // rows 3-4
  CVRKEditBlockArray blocks;
  // The blocks are only linked: the list still owns them, and edits through the array change the
  // list's blocks directly. Block 0 is left out, so its rows cannot be found through the array.
  blocks.AddLink(comment);
  blocks.AddLink(rung);

  Data* oldAnd = rung->GetAtData(1);
  (void)oldAnd;
  std::unique_ptr<Data> orData = Make(I::O);
  // The address is taken before ownership moves into the call, after which orData is null.
  Data* typed = orData.get();
  EXPECT_EQ(p.m.SetItemData(4, std::move(orData), blocks, 0), 0);
  ASSERT_EQ(rung->GetDataCount(), 2);
  EXPECT_EQ(rung->GetAtData(1), typed);
  // The stored count must follow the edit: it stays 2 after a replacement and becomes 3 after the
  // insertion below.
  EXPECT_EQ(rung->GetStoredItemCount(), 2);

  std::unique_ptr<Data> loadData = Make(I::L);
  Data* inserted = loadData.get();
  // With insert at 1 the new LOAD goes in front of the one in row 3, and the old rows move down.
  p.m.SetItemData(3, std::move(loadData), blocks, 1);
  ASSERT_EQ(rung->GetDataCount(), 3);
  EXPECT_EQ(rung->GetAtData(0), inserted);
  EXPECT_EQ(rung->GetStoredItemCount(), 3);

  // A rung-comment row: a new rung before the comment, owned by the array.
  p.m.SetItemData(2, Make(I::L), blocks, 0);
  ASSERT_EQ(blocks.GetSize(), 3);
  const Block* added = blocks.GetBlock(0);
  EXPECT_EQ(added->GetBlockKind(), Block::kKindRung);
  EXPECT_EQ(added->GetDataCount(), 1);
  EXPECT_EQ(blocks.IsOwned(added), 1);
  EXPECT_EQ(blocks.GetBlock(1), comment);

  // A row no block of the array holds: a new rung at the end.
  p.m.SetItemData(40, Make(I::A), blocks, 1);
  ASSERT_EQ(blocks.GetSize(), 4);
  EXPECT_EQ(blocks.IsOwned(blocks.GetBlock(3)), 1);
  // The two added rungs exist only in the array. The program list keeps its three blocks.
  EXPECT_EQ(p.m.GetBlockCount(), 3);
}

// ---------------------------------------------------------------------------
// Block-list operations

TEST(BlockListOperations, InsertAndRemoveRungs) {
  RangeProgram p;
  Block* a = p.Rung(kComplete, {I::L, I::Out});
  Block* b = p.Rung(kComplete, {I::L, I::Out});
  Block* x = nullptr;
  Block* y = nullptr;
  // The new blocks go in front of the block at the given index and keep their own order.
  p.m.InsertRungs(1, Loose({&x, &y}));
  EXPECT_EQ(p.Blocks(), (std::vector<Block*>{a, x, y, b}));
  Block* z = nullptr;
  // An index past the end, 9 in a list of four, appends.
  p.m.InsertRungs(9, Loose({&z}));
  EXPECT_EQ(p.Blocks(), (std::vector<Block*>{a, x, y, b, z}));

  // The second argument is a count, and the removed blocks are handed back to the caller, who then
  // owns them.
  VRKBlockVector removed = p.m.RemoveRungs(1, 2);
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[0].get(), x);
  EXPECT_EQ(removed[1].get(), y);
  EXPECT_EQ(p.Blocks(), (std::vector<Block*>{a, b, z}));
  // A count of 0 removes nothing. Were it a last index, block a would go.
  EXPECT_TRUE(p.m.RemoveRungs(0, 0).empty());
  EXPECT_TRUE(p.m.RemoveRungs(3, 1).empty());
  // Only one block is left from index 2 on, so the count of 8 is cut down to 1.
  EXPECT_EQ(p.m.RemoveRungs(2, 8).size(), 1u);
  // The pair -1, -1 empties the whole list. The result is empty all the same, so the two blocks it
  // removed are not handed back.
  EXPECT_TRUE(p.m.RemoveRungs(-1, -1).empty());
  EXPECT_EQ(p.m.GetBlockCount(), 0);
}

TEST(BlockListOperations, ReplaceRungs) {
  {
    RangeProgram p;
    Block* a = p.Rung(kComplete, {I::L, I::Out});
    Block* b = p.Rung(kComplete, {I::L, I::Out});
    Block* x = nullptr;
    Block* y = nullptr;
    EXPECT_EQ(p.m.ReplaceRungs(a, Loose({&x, &y})), 1);
    EXPECT_EQ(p.Blocks(), (std::vector<Block*>{x, y, b}));
    // A block the caller hands over that is not in the list: deleted, and the
    // new blocks go to the front.
    Block* z = nullptr;
    EXPECT_EQ(p.m.ReplaceRungs(LooseBlock(), Loose({&z})), 0);
    EXPECT_EQ(p.Blocks(), (std::vector<Block*>{z, x, y, b}));
    // A block that is not the list's is left to its owner.
    Block outside;
    Block* w = nullptr;
    // The return value 0 tells that the block was not found, yet the new block is still put in at
    // the front.
    EXPECT_EQ(p.m.ReplaceRungs(&outside, Loose({&w})), 0);
    EXPECT_EQ(p.m.GetBlockNmemonicDataFromIndex(0), w);
  }
  {
    RangeProgram empty;
    Block* x = nullptr;
    empty.m.ReplaceRungs(LooseBlock(), Loose({&x}));
    EXPECT_EQ(empty.Blocks(), (std::vector<Block*>{x}));
  }
  {
    RangeProgram p;
    Block* a = p.Rung(kComplete, {I::L, I::Out});
    Block* b = p.Rung(kComplete, {I::L, I::Out});
    Block* c = p.Rung(kComplete, {I::L, I::Out});
    Block* d = p.Rung(kComplete, {I::L, I::Out});
    CObArray old;
    EXPECT_EQ(p.m.ReplaceRungs(old, Loose({})), 0);  // nothing to replace
    old.Add(b);
    old.Add(c);
    Block* x = nullptr;
    // The two neighbours b and c give way to one block, which takes the place of the first. The
    // numbers of old and new blocks need not match.
    EXPECT_EQ(p.m.ReplaceRungs(old, Loose({&x})), 1);
    EXPECT_EQ(p.Blocks(), (std::vector<Block*>{a, x, d}));
    Block outside;
    CObArray foreign;
    foreign.Add(&outside);
    Block* y = nullptr;
    // Differs from the call with a single block: if the array's blocks are not in the list,
    // nothing goes in. The pointer y then names no block of the list and is not used.
    EXPECT_EQ(p.m.ReplaceRungs(foreign, Loose({&y})), 0);
    EXPECT_EQ(p.Blocks(), (std::vector<Block*>{a, x, d}));
  }
  {
    RangeProgram empty;
    Block outside;
    CObArray old;
    old.Add(&outside);
    Block* x = nullptr;
    // An empty list is the exception: the new blocks go in and the result is 1, although the old
    // block was not found.
    EXPECT_EQ(empty.m.ReplaceRungs(old, Loose({&x})), 1);
    EXPECT_EQ(empty.Blocks(), (std::vector<Block*>{x}));
  }
}

TEST(BlockListOperations, InsertDeleteAndRanges) {
  RangeProgram p;
  Block* a = p.Rung(kComplete, {I::L, I::Out});
  Block* b = p.Rung(kComplete, {I::L, I::Out});
  Block outside;
  Block* x = nullptr;
  // Inserts before b. The block is moved out of a temporary vector, which lives until the call is
  // complete.
  p.m.InsertBlock(b, std::move(Loose({&x})[0]));
  EXPECT_EQ(p.Blocks(), (std::vector<Block*>{a, x, b}));
  Block* y = nullptr;
  // A reference block that is not in the list means the end of the list.
  p.m.InsertBlock(&outside, std::move(Loose({&y})[0]));
  EXPECT_EQ(p.Blocks(), (std::vector<Block*>{a, x, b, y}));
  Block* u = nullptr;
  Block* v = nullptr;
  p.m.InsertBlockRange(1, Loose({&u, &v}));
  EXPECT_EQ(p.Blocks(), (std::vector<Block*>{a, u, v, x, b, y}));
  // Three blocks from index 1 on: u, v and x.
  p.m.DeleteBlockRange(1, 3);
  EXPECT_EQ(p.Blocks(), (std::vector<Block*>{a, b, y}));
  // Three calls without effect: a start past the end, a count of 0, and the pair -1, -1. The last
  // empties the list in RemoveRungs but does nothing here.
  p.m.DeleteBlockRange(3, 1);
  p.m.DeleteBlockRange(0, 0);
  p.m.DeleteBlockRange(-1, -1);
  EXPECT_EQ(p.m.GetBlockCount(), 3);
  // Returns 3, the index of the appended comment.
  EXPECT_EQ(p.m.AddRungCommentAtLast(LooseBlock(Block::kKindRungComment)), 3);
  p.m.DeleteBlockArray();
  EXPECT_EQ(p.m.GetBlockCount(), 0);
  EXPECT_EQ(p.m.IsInItemEndForRange(0, 10), 0);
}

TEST(BlockListOperations, LineShifts) {
  RangeProgram p;
  Block* r0 = p.Rung(kComplete, {I::L, I::Out});  // lines 0-1
  Block* r1 = p.Rung(kComplete, {I::L, I::Out});  // lines 2-3
  // An instruction without a line. The shifts below have to leave the -1 alone and not turn it
  // into a line number.
  r1->GetAtData(1)->SetLineNo(-1);
  Block* plain = p.Plain(1);
  Block* c = p.Comment();  // line 4

  // Shifts the blocks from index 1 on and returns how many changed. The rung and the comment
  // count, and the plain block without lines does not.
  EXPECT_EQ(p.m.ChangeCalcLineNo(1, 10), 2);
  EXPECT_EQ(r1->GetBlockStartLineNo(), 12);
  EXPECT_EQ(c->GetBlockEndLineNo(), 14);
  EXPECT_EQ(plain->GetBlockStartLineNo(), -1);
  EXPECT_EQ(r0->GetBlockStartLineNo(), 0);
  EXPECT_EQ(r1->GetAtData(0)->GetLineNo(), 2);  // instructions stay
  p.m.ChangeCalcLineNo(1, -10);

  // A block added at line 2 goes before r1 and moves it down one line.
  auto added = LooseBlock();
  added->SetBlockStartLineNo(2);
  added->SetBlockEndLineNo(2);
  Block* addedPtr = added.get();
  EXPECT_EQ(p.m.AddBlockDataAtLineNo(std::move(added), 2), 1);
  EXPECT_EQ(p.Blocks(), (std::vector<Block*>{r0, addedPtr, r1, plain, c}));
  EXPECT_EQ(r1->GetBlockStartLineNo(), 3);
  EXPECT_EQ(r1->GetBlockEndLineNo(), 4);
  EXPECT_EQ(r1->GetAtData(0)->GetLineNo(), 3);
  EXPECT_EQ(r1->GetAtData(0)->GetLadderLineNo(), 3);
  EXPECT_EQ(r1->GetAtData(1)->GetLineNo(), -1);
  EXPECT_EQ(plain->GetBlockStartLineNo(), -1);
  EXPECT_EQ(c->GetBlockStartLineNo(), 5);
  EXPECT_EQ(r0->GetBlockStartLineNo(), 0);
  Block* tail = nullptr;
  p.m.AddBlockDataAtLineNo(std::move(Loose({&tail})[0]), 99);
  EXPECT_EQ(p.m.GetBlockNmemonicDataFromIndex(5), tail);

  // A comment before r1 moves r1 and the later blocks down.
  auto comment = LooseBlock(Block::kKindRungComment);
  Block* commentPtr = comment.get();
  // The comment takes one line: r1 goes from 3 to 4 and the comment c from 5 to 6. Blocks before
  // r1 keep their lines.
  p.m.AddRungCommentBeforeCurrBlock(r1, std::move(comment));
  EXPECT_EQ(p.m.GetBlockNmemonicDataFromIndex(2), commentPtr);
  EXPECT_EQ(r1->GetBlockStartLineNo(), 4);
  EXPECT_EQ(r1->GetAtData(0)->GetLineNo(), 4);
  EXPECT_EQ(c->GetBlockStartLineNo(), 6);
  EXPECT_EQ(addedPtr->GetBlockStartLineNo(), 2);
  Block outside;
  Block* last = nullptr;
  // If the given block is not in the list, the comment is appended.
  p.m.AddRungCommentBeforeCurrBlock(&outside, std::move(Loose({&last})[0]));
  EXPECT_EQ(p.m.GetBlockNmemonicDataFromIndex(p.m.GetBlockCount() - 1), last);
}

TEST(BlockListOperations, ReleaseAndReplaceLines) {
  RangeProgram p;
  Block* r0 = p.Rung(kComplete, {I::L, I::Out});  // rows 0-1, lines 0-1
  Block* r1 = p.Rung(kComplete, {I::L, I::Out});  // rows 2-3, lines 2-3
  Block* c = p.Comment();                         // row 4, line 4

  // The arguments are the row, a block and the number of lines to release.
  p.m.ReleaseLineNoForDelete(2, r0, 1);  // only without a block
  EXPECT_EQ(r1->GetBlockStartLineNo(), 2);

  p.m.ReleaseLineNoForDelete(2, nullptr, 1);
  EXPECT_EQ(r0->GetBlockStartLineNo(), -1);     // every block's lines drop
  EXPECT_EQ(r0->GetAtData(0)->GetLineNo(), 0);  // instructions only from the row on
  EXPECT_EQ(r1->GetBlockStartLineNo(), 1);
  EXPECT_EQ(r1->GetAtData(0)->GetLineNo(), 1);
  EXPECT_EQ(c->GetBlockStartLineNo(), 3);

  // Blocks move by the last argument minus the one before it, 5 - 3 = 2. So r1 goes from 1 to 3
  // and c from 3 to 5.
  p.m.ReplaceLines(0, 0, 3, 5);  // the blocks after the one holding row 0
  EXPECT_EQ(r1->GetBlockStartLineNo(), 3);
  EXPECT_EQ(r1->GetAtData(1)->GetLineNo(), 3);
  EXPECT_EQ(c->GetBlockStartLineNo(), 5);
  // With a block given, that block stays and those after it move by 4 - 5 = -1. Only c changes.
  p.m.ReplaceLines(r1, 0, 5, 4);
  EXPECT_EQ(r1->GetBlockStartLineNo(), 3);
  EXPECT_EQ(c->GetBlockStartLineNo(), 4);
}

TEST(EditBlockArray, DeletesWhatItOwnsOnly) {
  RangeProgram p;
  Block* rung = p.Rung(kComplete, {I::L, I::Out});
  {
    CVRKEditBlockArray blocks;
    blocks.AddLink(rung);
    auto part = LooseBlock();
    // This block shares an instruction with the rung in the list. The flag marks it as a part that
    // must not delete what it holds, and without it the checks after the scope would read a
    // deleted instruction.
    part->SetCreatedPasteProc(1);
    part->GetRealNmemonicDataList()->Add(rung->GetAtData(0));
    blocks.AddOwned(std::move(part));
    auto own = LooseBlock();
    // This block holds an instruction of its own, which goes with the block when the array is
    // destroyed at the end of the scope.
    own->AddNew(0, Make(I::A).release());
    blocks.InsertOwned(0, std::move(own));
    EXPECT_EQ(blocks.GetSize(), 3);
    EXPECT_EQ(blocks.IsOwned(rung), 0);
  }
  // The list block and its instructions outlive the array.
  EXPECT_EQ(rung->GetAtData(0)->IsLoad(), 1);
  EXPECT_EQ(p.m.GetBlockCount(), 1);
}

}  // namespace
