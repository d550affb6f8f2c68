// The instruction and block records of the instruction list.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/device_map/DeleteEachOnce.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

// The ids are the lowest values of the ranges the predicates accept: a load is 0x10 to 0x13, an
// AND 0x20 to 0x23. The three stack ids are neighbours, so an off-by-one in a predicate would
// mistake one for the next.
constexpr int kLoad = 0x10;
constexpr int kAnd = 0x20;
constexpr int kOut = 0x40;
constexpr int kMPush = 0xA07;
constexpr int kMLoad = 0xA08;
constexpr int kMPop = 0xA09;
// The value is only a marker for Make, which turns it into a real id. Passed to SetCommandID
// directly, -1 would be stored as 0xFFFF.
constexpr int kQ = -1;  // an output instruction in the tables below

// A new instruction with the id (kQ: OUT with the output flag) and step count.
CVRKRealNmemonicData* Make(int id, int steps = 1) {
  // The caller gets a raw pointer and must hand it on. In these tests it goes into a block, whose
  // destructor deletes it.
  auto* data = new CVRKRealNmemonicData;
  if (id == kQ) {
    data->SetCommandID(kOut);
    // With an argument IsOutputCommand sets the flag; without one it reads it. The id alone is not
    // relied on to mark an instruction as an output.
    data->IsOutputCommand(1);
  } else {
    data->SetCommandID(id);
  }
  data->SetStepCount(steps);
  return data;
}

// A block holding instructions of the ids, one step each.
std::unique_ptr<CVRKBlockNmemonicData> MakeBlock(std::initializer_list<int> ids, int kind = 0) {
  auto block = std::make_unique<CVRKBlockNmemonicData>();
  block->SetBlockKind(kind);
  // Adding straight to the list bypasses AddNew and Append, so the step offsets, the counts and
  // the parent pointers are not set until the test calls Rebuild or something else that recounts.
  for (int id : ids) block->GetRealNmemonicDataList()->Add(Make(id));
  return block;
}

// A cell that adds one to the test's counter when it is destroyed, which shows who deleted it and
// how often. The counter must outlive the cell, so tests declare it first.
class CountedCell : public CVRKLadderEntityOpen {
 public:
  explicit CountedCell(int* deaths) : deaths_(deaths) {}
  ~CountedCell() override { ++*deaths_; }

 private:
  int* deaths_;
};

// The same counter for instructions. Deletion through a base pointer still reaches this destructor
// because it overrides a virtual one.
class CountedInstruction : public CVRKRealNmemonicData {
 public:
  explicit CountedInstruction(int* deaths) : deaths_(deaths) {}
  ~CountedInstruction() override { ++*deaths_; }

 private:
  int* deaths_;
};

// For numbers and positions -1 means not set, while flags and counts start at 0. The id starts at
// 0 too, which is the NOP id, so a new instruction already reads as a NOP.
TEST(RealNmemonicData, NewInstructionDefaults) {
  // Being const, the object selects the const GetOperandCount, which counts the operand texts
  // instead of returning the number stored by SetOperandCount.
  const CVRKRealNmemonicData data;
  EXPECT_EQ(data.GetCommandID(), 0);
  EXPECT_EQ(data.IsNop(), 1);
  EXPECT_EQ(data.GetParentBlockData(), nullptr);
  EXPECT_EQ(data.GetStepCount(), -1);
  EXPECT_EQ(data.GetStepAZ(), -1);
  EXPECT_EQ(data.GetSpareNo(), -1);
  EXPECT_EQ(data.GetLineNo(), -1);
  EXPECT_EQ(data.GetColNo(), -1);
  EXPECT_EQ(data.GetOffsetLineNo(), 0);
  EXPECT_EQ(data.GetFillHLineStartColNo(), -1);
  for (int v : {data.GetLadderLineNo(), data.GetLadderColNo(), data.GetLadderHeight(), data.GetLadderWidth(),
                data.GetLinkLineNo(), data.GetLinkColNo(), data.GetReferenceNo()}) {
    EXPECT_EQ(v, -1);
  }
  for (int v : {data.GetRungOK(), data.IsBreakPoint(), data.IsOnlyThisCommand(), data.IsOutputCommand(),
                data.IsLeftSideCommand(), data.IsDeleteItem(), data.GetUserFuncKind(), data.GetChangeMCRCode(),
                data.GetDeleteDiagramEntity(), data.GetOperandCount(), data.GetSizeOfDiagramEntity(),
                data.GetUsedDeviceEntityCount()}) {
    EXPECT_EQ(v, 0);
  }
  for (const QString& t : {data.GetCommandName(), data.GetNmemonicCode(), data.GetNMemonicName(),
                           data.GetSpareText(), data.GetDownloadCode(), data.GetLineComment()}) {
    EXPECT_TRUE(t.isEmpty());
  }
  EXPECT_TRUE(data.GetOperandCellIndex()->IsEmpty());
}

// Only the low 16 bits survive: 0x10010 comes back as 0x10, and -1 as 0xFFFF. A stored id
// therefore never reads back negative, and a test for -1 on the getter could not succeed.
TEST(RealNmemonicData, CommandIdKeepsSixteenBits) {
  CVRKRealNmemonicData data;
  data.SetCommandID(0xFFFF);
  EXPECT_EQ(data.GetCommandID(), 65535);
  data.SetCommandID(0x1'0010);
  EXPECT_EQ(data.GetCommandID(), 0x10);
  data.SetCommandID(-1);
  EXPECT_EQ(data.GetCommandID(), 0xFFFF);
}

// Each range is probed at its first and last accepted id and at the ids just outside. Labels are
// no range: 0x901, 0x903 and 0x905 count, while the even ids between them do not.
TEST(RealNmemonicData, PredicatesAtBothEndsOfEachRange) {
  using Pred = int (CVRKRealNmemonicData::*)() const;
  struct Case {
    const char* name;
    // A pointer to a const member function lets one loop drive all the predicates. The declared
    // type also picks the overload that takes no argument.
    Pred pred;
    std::vector<int> yes, no;
  };
  const Case cases[] = {
      {"IsNop", &CVRKRealNmemonicData::IsNop, {0}, {1}},
      {"IsLoad", &CVRKRealNmemonicData::IsLoad, {0x10, 0x13}, {0x0F, 0x14}},
      {"IsAnd", &CVRKRealNmemonicData::IsAnd, {0x20, 0x23}, {0x1F, 0x24}},
      {"IsAndLoad", &CVRKRealNmemonicData::IsAndLoad, {0x24}, {0x23, 0x25}},
      {"IsOr", &CVRKRealNmemonicData::IsOr, {0x30, 0x33}, {0x2F, 0x34}},
      {"IsOrLoad", &CVRKRealNmemonicData::IsOrLoad, {0x34}, {0x33, 0x35}},
      {"IsMPush", &CVRKRealNmemonicData::IsMPush, {0xA07}, {0xA06, 0xA08}},
      {"IsMLoad", &CVRKRealNmemonicData::IsMLoad, {0xA08}, {0xA07, 0xA09}},
      {"IsMPop", &CVRKRealNmemonicData::IsMPop, {0xA09}, {0xA08, 0xA0A}},
      {"IsLabel", &CVRKRealNmemonicData::IsLabel, {0x901, 0x903, 0x905}, {0x900, 0x902, 0x904, 0x906}},
  };
  for (const Case& c : cases) {
    CVRKRealNmemonicData data;
    for (int id : c.yes) {
      data.SetCommandID(id);
      // The predicates return int, and the comparison is with exactly 1, so a result that is
      // merely nonzero would fail here.
      EXPECT_EQ((data.*c.pred)(), 1) << c.name << " " << id;
    }
    for (int id : c.no) {
      data.SetCommandID(id);
      EXPECT_EQ((data.*c.pred)(), 0) << c.name << " " << id;
    }
  }
}

// The label name is the first operand text, but only for certain ids. 0x900 gives a name although
// IsLabel is 0 for it, so the name cannot be guarded by IsLabel alone. Outside the accepted ids
// the operand is present and the result is still empty.
TEST(RealNmemonicData, LabelNameOfJumpsCallsAndLabels) {
  struct Case {
    int id;
    bool named;
  };
  const Case cases[] = {{0x900, true}, {0x901, true},  {0x905, true},  {0x906, false},
                        {0x940, true}, {0x941, true},  {0x942, false}, {0x966, true},
                        {0x967, true}, {0x968, false}, {0x8FF, false}, {kOut, false}};
  for (const Case& c : cases) {
    CVRKRealNmemonicData data;
    data.SetCommandID(c.id);
    data.AddOperandName(QStringLiteral("P12"));
    EXPECT_EQ(data.GetLabelName(), c.named ? QStringLiteral("P12") : QString()) << c.id;
  }
  // A jump id with no operand text must give an empty name and not read the first entry of an
  // empty list.
  CVRKRealNmemonicData jumpWithoutOperand;
  jumpWithoutOperand.SetCommandID(0x900);
  EXPECT_TRUE(jumpWithoutOperand.GetLabelName().isEmpty());
}

TEST(RealNmemonicData, OperandTexts) {
  CVRKRealNmemonicData data;
  data.AddOperandName(QStringLiteral("M0"));
  // Writing past the end pads the list with empty texts: one text plus a write at index 3 gives
  // four entries, with 1 and 2 empty. A negative index is ignored.
  data.SetOpName(3, QStringLiteral("D5"));
  EXPECT_EQ(data.GetOperandNames(), (QStringList{"M0", "", "", "D5"}));
  data.SetOpName(1, QStringLiteral("K1"));
  data.SetOpName(-1, QStringLiteral("lost"));
  EXPECT_EQ(data.GetOperandNames(), (QStringList{"M0", "K1", "", "D5"}));
  const CVRKRealNmemonicData& constData = data;
  EXPECT_EQ(constData.GetOperandCount(), 4);  // the const form counts the texts

  QString text = QStringLiteral("old");
  EXPECT_TRUE(data.GetOpName(9).isEmpty());
  EXPECT_TRUE(data.GetOpName(-1).isEmpty());
  // An index out of range clears the caller's string, so the earlier text "old" cannot be mistaken
  // for an operand.
  data.GetOperandName(text, 9);
  EXPECT_TRUE(text.isEmpty());
  data.GetOperandName(text, 3);
  EXPECT_EQ(text, QStringLiteral("D5"));

  // Both records live on the stack and are destroyed before the instruction, which was declared
  // earlier. The instruction may only hold their addresses and must not delete them.
  CVRKUsedDeviceEntity a;
  CVRKUsedDeviceEntity b;
  EXPECT_EQ(data.GetUsedDeviceEntity(0), nullptr);  // none yet
  // Unlike SetOpName, this setter does not pad: index 5 on an empty list lands at index 0. A
  // caller that sets records out of order therefore loses the match between index and operand.
  data.SetUsedDeviceEntity(5, &a);                  // past the end: appended
  data.SetUsedDeviceEntity(-1, &b);
  EXPECT_EQ(data.GetUsedDeviceEntityCount(), 1);
  data.SetUsedDeviceEntity(0, &b);
  EXPECT_EQ(data.GetUsedDeviceEntity(0), &b);
  EXPECT_EQ(data.GetUsedDeviceEntity(1), nullptr);
  EXPECT_EQ(data.GetUsedDeviceEntity(-1), nullptr);

  data.SetOperandCount(2);
  data.AddOperandCellIndex(0);
  data.AddOperandCellIndex(1);
  // Only the texts and the device records go. The stored operand count and the cell indexes stay,
  // so SetDiagramEntity with an array can later fill the operands again from the same cells.
  data.DeleteAllOperandInfo();
  EXPECT_EQ(data.GetOperandCount(), 2);
  EXPECT_EQ(data.GetOperandCellIndex()->GetSize(), 2);
  EXPECT_TRUE(data.GetOperandNames().isEmpty());
  EXPECT_EQ(data.GetUsedDeviceEntityCount(), 0);
}

// The pairs are not symmetric. Either line setter changes both line fields, but SetColNo leaves
// the ladder column alone while SetLadderColNo writes both columns. Where the two columns should
// differ, SetColNo has to come last.
TEST(RealNmemonicData, LineSettersWriteTheLadderFields) {
  CVRKRealNmemonicData data;
  data.SetLineNo(4);
  EXPECT_EQ(data.GetLadderLineNo(), 4);
  data.SetLadderLineNo(6);
  EXPECT_EQ(data.GetLineNo(), 6);
  data.SetColNo(2);
  EXPECT_EQ(data.GetLadderColNo(), -1);
  data.SetLadderColNo(3);
  EXPECT_EQ(data.GetColNo(), 3);
  EXPECT_EQ(data.GetLadderColNo(), 3);
}

// An offset of 2 and a count of 3 are not enough for an absolute step number, because the start
// step is held by the parent block. Without a parent both getters give -1.
TEST(RealNmemonicData, StepsNeedAParent) {
  CVRKRealNmemonicData data;
  data.SetStepAZ(2);
  data.SetStepCount(3);
  EXPECT_EQ(data.GetRealStepNo(), -1);
  EXPECT_EQ(data.GetRealNextStepNo(), -1);
}

// The start step and the lines begin at -1, meaning not set, while the step count and the stored
// row count begin at 0.
TEST(BlockNmemonicData, NewBlockDefaults) {
  CVRKBlockNmemonicData block;
  EXPECT_EQ(block.GetBlockKind(), 0);
  EXPECT_EQ(block.GetBlockStartStepNo(), -1);
  EXPECT_EQ(block.GetBlockStepCount(), 0);
  EXPECT_EQ(block.GetBlockStartLineNo(), -1);
  EXPECT_EQ(block.GetBlockEndLineNo(), -1);
  EXPECT_EQ(block.GetiItemBegin(), 0);
  EXPECT_EQ(block.GetStoredItemCount(), 0);
  EXPECT_EQ(block.IsRungOK(), 0);
  EXPECT_EQ(block.GetRungCommentIndex(), 0);
  EXPECT_EQ(block.GetBlockError(), 0);
  EXPECT_EQ(block.IsDeleteItem(), 0);
  EXPECT_EQ(block.IsCreatedPasteProc(), 0);
  EXPECT_TRUE(block.GetRungComment().isEmpty());
  EXPECT_EQ(block.GetDataCount(), 0);
}

TEST(BlockNmemonicData, RowCountOfEmptyAndCommentBlocks) {
  CVRKBlockNmemonicData block;
  // Asking for the row count of an empty block returns 1 and also stores it, as the next check
  // shows: the stored count was 0 before this call. The getter thus changes the block, and Rebuild
  // puts the count back to 0.
  EXPECT_EQ(block.GetiItemCount(), 1);
  EXPECT_EQ(block.GetStoredItemCount(), 1);
  block.Rebuild();
  EXPECT_EQ(block.GetStoredItemCount(), 0);
  EXPECT_EQ(block.IsIniItem(0), 0);  // no rows

  CVRKBlockNmemonicData comment;
  comment.SetBlockKind(CVRKBlockNmemonicData::kKindRungComment);
  // Rebuild does not keep this 7. A rung comment occupies one row but no steps, so it ends with a
  // row count of 1 and a block step count of 0.
  comment.SetStepCount(7);
  comment.Rebuild();
  EXPECT_EQ(comment.GetStoredItemCount(), 1);
  EXPECT_EQ(comment.GetBlockStepCount(), 0);
  EXPECT_EQ(comment.IsIniItem(0), 1);
  EXPECT_EQ(comment.IsIniItem(1), 0);
}

TEST(BlockNmemonicData, RebuildCountsStepsAndSetsParents) {
  auto block = std::make_unique<CVRKBlockNmemonicData>();
  // The step counts 1, 2, 1 make the offsets 0, 1 and 3 and the total 4, since each offset is the
  // sum of the counts before it.
  for (int steps : {1, 2, 1}) block->GetRealNmemonicDataList()->Add(Make(kLoad, steps));
  block->Rebuild();
  EXPECT_EQ(block->GetBlockStepCount(), 4);
  EXPECT_EQ(block->GetStoredItemCount(), 3);
  const int offsets[] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(block->GetAtData(i)->GetStepAZ(), offsets[i]);
    EXPECT_EQ(block->GetAtData(i)->GetParentBlockData(), block.get());
  }
  // Absolute steps are worked out on request from the start step, so no second Rebuild is needed.
  // The third instruction is at 10 + 3 = 13 and the next step is 14; the second is at 11 and,
  // being two steps long, is followed by 13.
  block->SetBlockStartStepNo(10);
  EXPECT_EQ(block->GetAtData(2)->GetRealStepNo(), 13);
  EXPECT_EQ(block->GetAtData(2)->GetRealNextStepNo(), 14);
  EXPECT_EQ(block->GetAtData(1)->GetRealNextStepNo(), 13);

  EXPECT_EQ(block->IsInStepNo(10), 1);
  EXPECT_EQ(block->IsInStepNo(13), 1);
  EXPECT_EQ(block->IsInStepNo(14), 0);  // the end is outside
  EXPECT_EQ(block->IsInStepNo(9), 0);
  EXPECT_EQ(block->GetItemByStepNo(11), block->GetAtData(1));
  EXPECT_EQ(block->GetItemByStepNo(12), nullptr);  // inside the two-step instruction
  // Changing the kind alone is enough to switch off the step lookups. The instructions and the
  // count of 4 are still there, yet a rung comment answers for no step.
  block->SetBlockKind(CVRKBlockNmemonicData::kKindRungComment);
  EXPECT_EQ(block->GetItemByStepNo(10), nullptr);
  EXPECT_EQ(block->IsInStepNo(10), 0);
}

// The table fixes the rule for a complete rung. An ordinary rung (kind 0) must begin with a load,
// NOPs aside, and keep its stack instructions balanced, unless its last instruction that is no NOP
// carries the only-this or left-side flag. Rung comments and plain blocks pass without these
// checks.
TEST(BlockNmemonicData, CompileGoodRung) {
  // Markers for the table only. The loop below replaces them with an ordinary id and sets the
  // matching flag, so they are never stored as ids.
  constexpr int kOnlyThis = -2;
  constexpr int kLeftSide = -3;
  struct Case {
    std::vector<int> ids;
    int kind;
    int expected;
  };
  // In the first row MPUSH raises the depth to 1, an output follows, and MPOP brings the depth
  // back to 0 before the last output, so the rung passes. Dropping the output between them, or the
  // MPOP, makes it fail, as the next two rows show.
  const Case cases[] = {
      {{kLoad, kMPush, kQ, kMPop, kQ}, 0, 1},
      {{kLoad, kMPush, kMPop, kQ}, 0, 0},  // MPOP right after MPUSH
      {{kLoad, kMPush, kQ}, 0, 0},         // depth left at 1
      {{kLoad, kMLoad, kQ}, 0, 0},         // MLOAD without MPUSH
      {{kAnd, kQ}, 0, 0},                  // does not begin with a load
      {{kLoad, kAnd}, 0, 1},               // no output at all
      {{0, kLoad, kQ}, 0, 1},              // leading NOP
      {{0x1030, kQ}, 0, 1},                // comparison load
      {{0x104F, kQ}, 0, 1},
      {{0x1050, kQ}, 0, 0},
      {{0, 0}, 0, 0},     // only NOPs
      {{}, 0, 0},         // empty rung
      {{}, 1, 1},         // rung comment
      {{kAnd}, -999, 1},  // plain block
      {{kAnd, kOnlyThis}, 0, 1},
      {{kAnd, kLeftSide}, 0, 1},
      {{kAnd, kOnlyThis, 0}, 0, 1},  // trailing NOP skipped
  };
  for (const Case& c : cases) {
    CVRKBlockNmemonicData block;
    block.SetBlockKind(c.kind);
    for (int id : c.ids) {
      // Both flag markers share the id 0x1234, so the outcome in those rows depends on the flag
      // and not on the id.
      CVRKRealNmemonicData* data = Make(id == kOnlyThis || id == kLeftSide ? 0x1234 : id);
      if (id == kOnlyThis) data->IsOnlyThisCommand(1);
      if (id == kLeftSide) data->IsLeftSideCommand(1);
      block.GetRealNmemonicDataList()->Add(data);
    }
    // The stored result starts as the opposite of the expected one. The IsRungOK check can then
    // pass only if CompileGoodRung really writes its result into the block and does not just
    // return it.
    block.SetIsRungOK(1 - c.expected);
    // The loop variable is a reference into the table, so the pointer difference gives the row
    // number for the message. With a copy it would be meaningless.
    EXPECT_EQ(block.CompileGoodRung(), c.expected) << "case " << (&c - cases);
    EXPECT_EQ(block.IsRungOK(), c.expected) << "case " << (&c - cases);
  }
}

TEST(BlockNmemonicData, FirstLastAndFirstLoadSkipNops) {
  // The NOPs at both ends set apart the two ways of looking: the first and last data skip them and
  // give indexes 1 and 2, while IsLastNOP looks at the last entry itself.
  auto block = MakeBlock({0, 0x104F, kAnd, 0});
  EXPECT_EQ(block->GetFirstData(), block->GetAtData(1));
  EXPECT_EQ(block->GetLastData(), block->GetAtData(2));
  EXPECT_EQ(block->IsFirstLoadCommand(), 1);
  EXPECT_EQ(block->IsLastNOP(), 1);
  // Two id ranges count as a load at the start of a rung. 0x104F is the last of the comparison
  // loads and 0x13 the last of the plain ones; the value after each is refused.
  block->GetAtData(1)->SetCommandID(0x1050);
  EXPECT_EQ(block->IsFirstLoadCommand(), 0);
  block->GetAtData(1)->SetCommandID(0x13);
  EXPECT_EQ(block->IsFirstLoadCommand(), 1);
  block->GetAtData(1)->SetCommandID(0x14);
  EXPECT_EQ(block->IsFirstLoadCommand(), 0);

  // With nothing but NOPs there is no first or last data, so callers must be ready for null.
  // IsFirstLoadCommand copes with that and returns 0.
  auto nops = MakeBlock({0, 0});
  EXPECT_EQ(nops->GetFirstData(), nullptr);
  EXPECT_EQ(nops->GetLastData(), nullptr);
  EXPECT_EQ(nops->IsFirstLoadCommand(), 0);
  EXPECT_EQ(nops->IsAllNOP(), 1);
  // An empty block counts as all NOP, but a rung comment does not, although it is empty too. The
  // kind is decided before the contents, and the same holds for IsLastNOP on a comment that
  // contains a NOP.
  EXPECT_EQ(CVRKBlockNmemonicData().IsAllNOP(), 1);
  EXPECT_EQ(MakeBlock({}, 1)->IsAllNOP(), 0);
  EXPECT_EQ(MakeBlock({0}, 1)->IsLastNOP(), 0);
}

TEST(BlockNmemonicData, ContentPredicates) {
  // The temporary block lives until the end of the full expression, so calling through the unnamed
  // pointer is valid here.
  EXPECT_EQ(MakeBlock({kLoad, kMLoad})->IsInMxxxCommand(), 1);
  EXPECT_EQ(MakeBlock({kLoad, kAnd})->IsInMxxxCommand(), 0);
  EXPECT_EQ(MakeBlock({kLoad, kQ})->IsInOutputCommand(), 1);
  EXPECT_EQ(MakeBlock({kLoad, kQ})->IsInLeastOneOutput(), 1);
  auto onlyThis = MakeBlock({kLoad, kAnd});
  // The only-this flag separates two similar questions: IsInOutputCommand accepts the flag as an
  // output, while IsInLeastOneOutput wants the output flag itself.
  onlyThis->GetAtData(1)->IsOnlyThisCommand(1);
  EXPECT_EQ(onlyThis->IsInOutputCommand(), 1);
  EXPECT_EQ(onlyThis->IsInLeastOneOutput(), 0);
  // The only instruction here is a load without the output flag, and the answer is still 1. Just
  // the empty block gives 0.
  EXPECT_EQ(MakeBlock({kLoad})->LastBlockIsOutput(), 1);
  EXPECT_EQ(MakeBlock({})->LastBlockIsOutput(), 0);
}

// Both lines are included, so 3 to 5 is 5 - 3 + 1 = 3 lines. If either end is -1 the size is 0;
// plain arithmetic would give 7 for -1 to 5.
TEST(BlockNmemonicData, LadderLineSize) {
  struct Case {
    int start, end, expected;
  };
  for (const Case& c : {Case{3, 5, 3}, Case{4, 4, 1}, Case{-1, 5, 0}, Case{3, -1, 0}}) {
    CVRKBlockNmemonicData block;
    block.SetBlockStartLineNo(c.start);
    block.SetBlockEndLineNo(c.end);
    EXPECT_EQ(block.GetLadderLineSize(), c.expected) << c.start << ".." << c.end;
  }
}

TEST(BlockNmemonicData, RowsAndIndexesOutsideTheArray) {
  auto block = MakeBlock({kLoad, kAnd, kQ});
  // Rows are counted over the whole list and indexes within the block. With the first row at 10
  // and three instructions, the last row is 10 + 3 - 1 = 12, and row 11 is index 1.
  block->SetiItemBegin(10);
  block->Rebuild();
  EXPECT_EQ(block->GetiItemEnd(), 12);
  EXPECT_EQ(block->IsIniItem(10), 1);
  EXPECT_EQ(block->IsIniItem(12), 1);
  EXPECT_EQ(block->IsIniItem(13), 0);
  EXPECT_EQ(block->IsIniItem(9), 0);
  EXPECT_EQ(block->GetiItem(11), block->GetAtData(1));
  EXPECT_EQ(block->GetiItem(13), nullptr);
  EXPECT_EQ(block->GetiItem(9), nullptr);
  EXPECT_EQ(block->GetAtData(3), nullptr);
  EXPECT_EQ(block->GetAtData(-1), nullptr);

  // This object is on the stack. If an index out of range were accepted, the block would hold its
  // address and later try to delete it.
  CVRKRealNmemonicData outside;
  block->SetAtData(3, &outside);
  block->SetAtData(-1, &outside);
  // DeleteItem takes a row, so 13 and 9 are just past and just before the block. RemoveAtItem
  // takes an index and a count; an index past the end or a count of 0 changes nothing.
  block->DeleteItem(13);
  block->DeleteItem(9);
  block->RemoveAtItem(5, 1);
  block->RemoveAtItem(0, 0);
  EXPECT_EQ(block->GetDataCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(block->GetAtData(i), &outside);
}

// Follows six instructions through the calls that delete and the calls that only let go.
// DeleteItem and a shrinking SetSize delete; RemoveAtItem, SetAtData and RemoveAllItemDataArray do
// not, so their callers must keep the pointer first or leak the object.
TEST(BlockNmemonicData, OwnershipOfInstructions) {
  int deaths = 0;
  auto block = std::make_unique<CVRKBlockNmemonicData>();
  std::vector<CountedInstruction*> made;
  for (int i = 0; i < 6; ++i) {
    made.push_back(new CountedInstruction(&deaths));
    block->GetRealNmemonicDataList()->Add(made.back());
  }
  block->DeleteItem(0);  // deleted
  EXPECT_EQ(deaths, 1);

  // Handed over, not deleted: the test now holds them.
  std::unique_ptr<CVRKRealNmemonicData> taken(block->GetAtData(0));
  block->RemoveAtItem(0, 1);
  // The old entry has to be picked up before SetAtData overwrites the slot, because the setter
  // drops the old pointer without deleting it.
  std::unique_ptr<CVRKRealNmemonicData> replaced(block->GetAtData(0));
  block->SetAtData(0, new CountedInstruction(&deaths));
  EXPECT_EQ(deaths, 1);
  taken.reset();
  replaced.reset();
  EXPECT_EQ(deaths, 3);

  // Growing adds null entries; shrinking deletes what it drops.
  block->SetSize(6);
  EXPECT_EQ(block->GetDataCount(), 6);
  EXPECT_EQ(block->GetAtData(5), nullptr);
  // The block held the replacement, made[3], made[4], made[5] and two nulls. Cutting to two drops
  // made[4] and made[5], which takes the deaths from 3 to 5; the nulls are passed over.
  block->SetSize(2);
  EXPECT_EQ(deaths, 5);
  EXPECT_EQ(block->GetDataCount(), 2);

  // An instruction inserted before the block is not taken.
  block->SetiItemBegin(4);
  // The block starts at row 4, so row 3 is refused and the test stays the owner. Had the block
  // taken the pointer, both would delete it. A caller of InsertItem cannot assume that ownership
  // has passed.
  auto kept = std::make_unique<CVRKRealNmemonicData>();
  block->InsertItem(3, kept.get());
  EXPECT_EQ(block->GetDataCount(), 2);
  // Row 5 with the first row at 4 is index 1, between the two that remain. The stored row count
  // follows at once, without a Rebuild.
  block->InsertItem(5, new CountedInstruction(&deaths));   // between
  block->InsertItem(99, new CountedInstruction(&deaths));  // past the end: appended
  EXPECT_EQ(block->GetDataCount(), 4);
  EXPECT_EQ(block->GetStoredItemCount(), 4);

  std::vector<std::unique_ptr<CVRKRealNmemonicData>> handedBack;
  // The pointers are collected before the list is emptied, since RemoveAllItemDataArray forgets
  // them without deleting. Destroying the block afterwards leaves the deaths at 5, and the four
  // held here bring them to 9.
  for (int i = 0; i < block->GetDataCount(); ++i) handedBack.emplace_back(block->GetAtData(i));
  block->RemoveAllItemDataArray();
  EXPECT_EQ(block->GetDataCount(), 0);
  block.reset();  // holds nothing now
  EXPECT_EQ(deaths, 5);
  handedBack.clear();
  EXPECT_EQ(deaths, 9);  // X, Y, the third made and Z
}

TEST(BlockNmemonicData, DestructorDeletesInstructions) {
  int deaths = 0;
  {
    CVRKBlockNmemonicData block;
    block.AddNew(0, new CountedInstruction(&deaths));
    block.AddNew(0, new CountedInstruction(&deaths));
    // A null entry may stand in the list, as it does after SetSize grows it, so the destructor has
    // to get past it.
    block.GetRealNmemonicDataList()->Add(nullptr);
  }
  EXPECT_EQ(deaths, 2);
}

// AddNew appends and recounts on its own: steps 2 and 3 total 5, the second offset is 2 and the
// parent is set, all without a call to Rebuild. The 7 is not used as a position, since the second
// instruction sits at index 1.
TEST(BlockNmemonicData, AddNewRecounts) {
  CVRKBlockNmemonicData block;
  EXPECT_EQ(block.AddNew(7, Make(kLoad, 2)), 1);
  EXPECT_EQ(block.AddNew(7, Make(kQ, 3)), 1);
  EXPECT_EQ(block.GetBlockStepCount(), 5);
  EXPECT_EQ(block.GetAtData(1)->GetStepAZ(), 2);
  EXPECT_EQ(block.GetAtData(1)->GetParentBlockData(), &block);
}

TEST(BlockNmemonicData, MoveArrayMovesTheTailAndRecountsBoth) {
  auto source = MakeBlock({kLoad, kAnd, kQ, kQ});
  source->SetiItemBegin(20);
  source->Rebuild();
  auto target = MakeBlock({kLoad});
  target->Rebuild();
  CVRKRealNmemonicData* third = source->GetAtData(2);
  // The first argument is a row: 22 with the first row at 20 is index 2, so the last two
  // instructions move to the end of the target. Both blocks are recounted, the source to 2 steps
  // and the target to 1 + 2 = 3.
  source->MoveArray(22, target.get());
  EXPECT_EQ(source->GetDataCount(), 2);
  EXPECT_EQ(source->GetBlockStepCount(), 2);
  EXPECT_EQ(target->GetDataCount(), 3);
  EXPECT_EQ(target->GetBlockStepCount(), 3);
  EXPECT_EQ(target->GetAtData(1), third);
  EXPECT_EQ(third->GetParentBlockData(), target.get());
  EXPECT_EQ(third->GetStepAZ(), 1);

  source->MoveArray(19, target.get());  // before the block: nothing
  // Row 20 would move the whole block. With no target the call must leave the source as it is, or
  // its instructions would be lost.
  source->MoveArray(20, nullptr);
  EXPECT_EQ(source->GetDataCount(), 2);
  EXPECT_EQ(target->GetDataCount(), 3);
}

// A builder's appends leave the counts to one Rebuild at the end; the
// instructions know their block at once, wherever they move.
TEST(BlockNmemonicData, AppendsCountOnlyWhenRebuilt) {
  CVRKBlockNmemonicData target;
  target.Append(Make(kLoad, 2));
  auto source = MakeBlock({kAnd, kQ});
  // The null entry moves along with the others and keeps its place. It adds an entry but no steps,
  // so the total after Rebuild is 2 + 1 + 1 = 4 for four entries.
  source->GetRealNmemonicDataList()->Add(nullptr);
  CVRKRealNmemonicData* q = source->GetAtData(1);
  source->MoveAllTo(&target);
  source->MoveAllTo(nullptr);
  EXPECT_EQ(source->GetDataCount(), 0);
  ASSERT_EQ(target.GetDataCount(), 4);
  EXPECT_EQ(target.GetAtData(2), q);
  EXPECT_EQ(target.GetAtData(3), nullptr);
  EXPECT_EQ(q->GetParentBlockData(), &target);
  // The target already holds all the entries, yet its step count is still the initial 0. Anything
  // that reads steps or offsets has to wait for the Rebuild.
  EXPECT_EQ(target.GetBlockStepCount(), 0);
  target.Rebuild();
  EXPECT_EQ(target.GetBlockStepCount(), 4);
  EXPECT_EQ(q->GetStepAZ(), 3);
}

TEST(BlockNmemonicData, CopyToCopiesFieldsOnly) {
  CVRKBlockNmemonicData source;
  // The instruction is added before the setters because AddNew recounts and would overwrite the
  // step and row counts set below.
  source.AddNew(0, Make(kLoad));
  source.SetBlockKind(1);
  source.SetRungComment(QStringLiteral("pump"));
  source.SetRungCommentIndex(2);
  source.SetBlockStartStepNo(10);
  // Set to disagree with the single one-step instruction. A target that reads 4 shows that the
  // number was copied and not counted afresh.
  source.SetBlockStepCount(4);
  source.SetBlockStartLineNo(3);
  source.SetBlockEndLineNo(5);
  source.SetBlockError(1);
  source.SetiItemBegin(7);
  source.SetiItemCount(2);
  source.SetIsRungOK(1);
  source.SetDeleteItem(1);
  source.SetCreatedPasteProc(1);

  CVRKBlockNmemonicData target;
  // Preset so that the later 0 proves the copy clears the flag in the target. Merely not copying
  // it would leave the 1.
  target.SetDeleteItem(1);
  source.CopyTo(&target);
  EXPECT_EQ(target.GetBlockKind(), 1);
  EXPECT_EQ(target.GetRungComment(), QStringLiteral("pump"));
  EXPECT_EQ(target.GetRungCommentIndex(), 2);
  EXPECT_EQ(target.GetBlockStartStepNo(), 10);
  EXPECT_EQ(target.GetBlockStepCount(), 4);
  EXPECT_EQ(target.GetBlockStartLineNo(), 3);
  EXPECT_EQ(target.GetBlockEndLineNo(), 5);
  EXPECT_EQ(target.GetBlockError(), 1);
  EXPECT_EQ(target.GetiItemBegin(), 7);
  EXPECT_EQ(target.GetStoredItemCount(), 2);
  EXPECT_EQ(target.IsRungOK(), 1);
  EXPECT_EQ(target.IsDeleteItem(), 0);
  EXPECT_EQ(target.IsCreatedPasteProc(), 0);
  EXPECT_EQ(target.GetDataCount(), 0);
}

// An instruction with every copied field set to a value of its own.
void Fill(CVRKRealNmemonicData& d) {
  d.SetRungOK(1);
  d.SetSpareNo(5);
  d.SetStepCount(3);
  d.SetStepAZ(4);
  d.SetCommandID(0x900);
  d.SetCommandName(QStringLiteral("JMP"));
  d.SetNmemonicCode(QStringLiteral("JMP P1"));
  // Differs from the code above only by a second space, so a copy that mixed up the two fields
  // would be noticed.
  d.SetNMemonicName(QStringLiteral("JMP  P1"));
  d.SetSpareText(QStringLiteral("spare"));
  d.SetDownloadCode(QStringLiteral("0900"));
  d.SetOperandCount(1);
  d.AddOperandCellIndex(1);
  d.SetLineComment(QStringLiteral("jump"));
  d.SetLineNo(8);
  d.SetColNo(2);
  d.SetOffsetLineNo(1);
  d.SetFillHLineStartColNo(6);
  d.IsOnlyThisCommand(1);
  d.IsOutputCommand(1);
  d.IsLeftSideCommand(1);
  // The ladder setters write the plain line and column as well, so these values repeat the 8 and 2
  // from above. Different ones would overwrite the earlier fields.
  d.SetLadderLineNo(8);
  d.SetLadderColNo(2);
  d.SetLadderHeight(2);
  d.SetLadderWidth(3);
  d.SetLinkLineNo(9);
  d.SetLinkColNo(4);
  d.SetReferenceNo(12);
  // This flag, the MCR code and the break point below are set here although a copy does not take
  // them over. The test can then tell a field that is left out from one that was 0 anyway.
  d.SetDeleteItem(1);
  d.SetUserFuncKind(3);
  d.SetChangeMCRCode(1);
  d.SetBreakPoint(1);
}

TEST(RealNmemonicData, CopyToWithoutFull) {
  CVRKRealNmemonicData source;
  Fill(source);
  CVRKBlockNmemonicData parent;
  source.SetParentBlockData(&parent);
  CVRKUsedDeviceEntity operand;
  source.AddOperandName(QStringLiteral("P1"));
  source.SetUsedDeviceEntity(0, &operand);
  CVRKLadderEntityOpen cell;
  source.SetDiagramEntity(0, &cell);

  CVRKRealNmemonicData target;
  // An index already in the target shows that the copy appends: the result is 7 followed by 1. A
  // caller reusing a target has to clear its indexes first.
  target.AddOperandCellIndex(7);
  // Both flags start at 1 in the target, so the zeros checked later come from the copy clearing
  // them.
  target.SetDeleteItem(1);
  target.SetBreakPoint(1);
  // The 0 asks for the short copy: the plain fields and cell indexes, without the operand texts,
  // device records, cells or parent.
  source.CopyTo(&target, 0);
  EXPECT_EQ(target.GetRungOK(), 1);
  EXPECT_EQ(target.GetSpareNo(), 5);
  EXPECT_EQ(target.GetStepCount(), 3);
  EXPECT_EQ(target.GetStepAZ(), 4);
  EXPECT_EQ(target.GetCommandID(), 0x900);
  EXPECT_EQ(target.GetCommandName(), QStringLiteral("JMP"));
  EXPECT_EQ(target.GetNmemonicCode(), QStringLiteral("JMP P1"));
  EXPECT_EQ(target.GetNMemonicName(), QStringLiteral("JMP  P1"));
  EXPECT_EQ(target.GetSpareText(), QStringLiteral("spare"));
  EXPECT_EQ(target.GetStoredDownloadCode(), QStringLiteral("0900"));
  EXPECT_EQ(target.GetOperandCount(), 1);
  EXPECT_EQ(target.GetLineComment(), QStringLiteral("jump"));
  EXPECT_EQ(target.GetLineNo(), 8);
  EXPECT_EQ(target.GetColNo(), 2);
  EXPECT_EQ(target.GetOffsetLineNo(), 1);
  EXPECT_EQ(target.GetFillHLineStartColNo(), 6);
  EXPECT_EQ(target.IsOnlyThisCommand(), 1);
  EXPECT_EQ(target.IsOutputCommand(), 1);
  EXPECT_EQ(target.IsLeftSideCommand(), 1);
  EXPECT_EQ(target.GetLadderLineNo(), 8);
  EXPECT_EQ(target.GetLadderColNo(), 2);
  EXPECT_EQ(target.GetLadderHeight(), 2);
  EXPECT_EQ(target.GetLadderWidth(), 3);
  EXPECT_EQ(target.GetLinkLineNo(), 9);
  EXPECT_EQ(target.GetLinkColNo(), 4);
  EXPECT_EQ(target.GetReferenceNo(), 12);
  EXPECT_EQ(target.GetUserFuncKind(), 3);
  // Cleared or not copied.
  EXPECT_EQ(target.IsBreakPoint(), 0);
  EXPECT_EQ(target.IsDeleteItem(), 0);
  EXPECT_EQ(target.GetParentBlockData(), nullptr);
  EXPECT_EQ(target.GetChangeMCRCode(), 0);
  EXPECT_EQ(target.GetDeleteDiagramEntity(), 0);
  // Cell indexes appended; no operands, no cells.
  ASSERT_EQ(target.GetOperandCellIndex()->GetSize(), 2);
  EXPECT_EQ(target.GetOperandCellIndex()->GetAt(0), 7);
  EXPECT_EQ(target.GetOperandCellIndex()->GetAt(1), 1);
  EXPECT_TRUE(target.GetOperandNames().isEmpty());
  EXPECT_EQ(target.GetUsedDeviceEntityCount(), 0);
  EXPECT_EQ(target.GetSizeOfDiagramEntity(), 0);
}

TEST(RealNmemonicData, FullCopyClonesCellsAndSharesOperands) {
  CVRKRealNmemonicData source;
  CVRKLadderEntityOpen first;
  CVRKLadderEntityCoil second;
  first.SetLineNo(3);
  second.SetLineNo(3);
  // An unusual column in the second cell, to show that a clone carries its position and not just
  // its kind.
  second.SetColNo(39);
  source.SetDiagramEntity(0, &first);
  source.SetDiagramEntity(1, &second);
  source.SetBreakPoint(1);
  // The source's cells are on the stack, so its ownership flag has to stay 0 or its destructor
  // would try to delete them.
  source.SetDeleteDiagramEntity(0);
  CVRKUsedDeviceEntity a;
  CVRKUsedDeviceEntity b;
  source.AddOperandName(QStringLiteral("M0"));
  source.AddOperandName(QStringLiteral("Y0"));
  source.SetUsedDeviceEntity(0, &a);
  source.SetUsedDeviceEntity(1, &b);

  CVRKRealNmemonicData target;
  // One text and one record are already present, so the copied operands start at index 1. Both
  // lists grow from one to three entries and stay in step.
  target.AddOperandName(QStringLiteral("old"));
  target.SetUsedDeviceEntity(0, &b);
  source.CopyTo(&target, 1);
  // The copy made new cells on the heap. Without this flag the target's destructor would leave
  // them undeleted.
  target.SetDeleteDiagramEntity(1);  // the caller takes the clones

  EXPECT_EQ(target.IsBreakPoint(), 0);
  EXPECT_EQ(target.GetOperandNames(), (QStringList{"old", "M0", "Y0"}));
  ASSERT_EQ(target.GetUsedDeviceEntityCount(), 3);
  EXPECT_EQ(target.GetUsedDeviceEntity(1), &a);  // the same objects
  EXPECT_EQ(target.GetUsedDeviceEntity(2), &b);
  ASSERT_EQ(target.GetSizeOfDiagramEntity(), 2);
  EXPECT_NE(target.GetAtDiagramEntity(0), &first);
  EXPECT_NE(target.GetAtDiagramEntity(1), &second);
  // The clones keep the concrete kind of their originals: an open contact and a coil, not two
  // cells of one base type.
  EXPECT_EQ(target.GetAtDiagramEntity(0)->GetLadderCode(), kLadderOpen);
  EXPECT_EQ(target.GetAtDiagramEntity(1)->GetLadderCode(), kLadderCoil);
  EXPECT_EQ(target.GetAtDiagramEntity(1)->GetColNo(), 39);
  // The source keeps its own.
  EXPECT_EQ(source.GetAtDiagramEntity(0), &first);
  EXPECT_EQ(source.GetAtDiagramEntity(1), &second);
  EXPECT_EQ(source.GetOperandNames().size(), 2);
}

TEST(RealNmemonicData, FullCopyStopsAtANullCellAndKeepsTheSource) {
  CVRKRealNmemonicData source;
  CVRKLadderEntityOpen first;
  CVRKLadderEntityOpen third;
  source.SetDiagramEntity(0, &first);
  source.SetDiagramEntity(1, nullptr);
  source.SetDiagramEntity(2, &third);
  CVRKRealNmemonicData target;
  // Cloning ends at the first null, so the third cell is not copied and the target has one cell,
  // not three. Positions after a gap cannot be relied on in a full copy. The source list is left
  // untouched, null included.
  source.CopyTo(&target, 1);
  target.SetDeleteDiagramEntity(1);
  EXPECT_EQ(target.GetSizeOfDiagramEntity(), 1);
  ASSERT_EQ(source.GetSizeOfDiagramEntity(), 3);
  EXPECT_EQ(source.GetAtDiagramEntity(0), &first);
  EXPECT_EQ(source.GetAtDiagramEntity(2), &third);
}

TEST(RealNmemonicData, CellsBelongToTheInstructionOnlyWithTheFlag) {
  int deaths = 0;
  auto* owned1 = new CountedCell(&deaths);
  auto* owned2 = new CountedCell(&deaths);
  {
    CVRKRealNmemonicData data;
    // The flag makes the instruction the owner of its cells, which must then come from the heap.
    // Its value matters when the instruction is destroyed.
    data.SetDeleteDiagramEntity(1);
    data.SetDiagramEntity(0, owned1);
    data.SetDiagramEntity(1, owned2);
    data.SetDiagramEntity(2, owned2);  // listed twice, deleted once
    data.SetDiagramEntity(3, nullptr);
  }
  EXPECT_EQ(deaths, 2);

  // These cells are on the stack and the flag stays at its default of 0. If the instruction
  // deleted them anyway, they would be destroyed a second time at the end of the test.
  CountedCell grid1(&deaths);
  CountedCell grid2(&deaths);
  {
    CVRKRealNmemonicData data;
    data.SetDiagramEntity(0, &grid1);
    data.SetDiagramEntity(1, &grid2);
  }
  EXPECT_EQ(deaths, 2);  // the grid's cells are left alone
}

// Counts its deaths and notes when the array it was listed in still held
// something as it died.
class ListedObject : public CObject {
 public:
  // The object keeps addresses of the test's counter, array and flag, so all three have to outlive
  // it. The array is read again in the destructor.
  ListedObject(int* deaths, const CObArray* list, bool* sawFilledList)
      : deaths_(deaths), list_(list), sawFilledList_(sawFilledList) {}
  ~ListedObject() override {
    ++*deaths_;
    // An array that still has entries at this moment could lead a destructor to objects already
    // deleted. DeleteEachOnce therefore has to empty the array before it deletes the first object.
    if (!list_->IsEmpty()) *sawFilledList_ = true;
  }

 private:
  int* deaths_;
  const CObArray* list_;
  bool* sawFilledList_;
};

TEST(DeleteEachOnce, EveryObjectOnceAndTheArrayEmptyFirstOnBothSidesOfTheShortLimit) {
  struct Case {
    int distinct;
    int repeats;  // further entries of objects already listed
    int nulls;
  };
  // Several cases sit at 16 or 17 entries in total, reached in different ways: 8 + 8, 16 + 0 and
  // 15 + 1 against 17 + 0 and 10 + 7. Duplicates are thus tried on both sides of that size, as
  // well as in a long list.
  for (const Case c : {Case{0, 0, 0}, Case{0, 0, 3}, Case{1, 0, 0}, Case{1, 2, 1}, Case{8, 8, 0}, Case{16, 0, 0},
                       Case{15, 1, 0}, Case{17, 0, 0}, Case{10, 7, 0}, Case{16, 4, 3}, Case{200, 150, 9}}) {
    SCOPED_TRACE(testing::Message() << c.distinct << " objects, " << c.repeats << " repeats, " << c.nulls
                                    << " nulls");
    CObArray list;
    int deaths = 0;
    bool sawFilledList = false;
    std::vector<CObject*> objects;
    for (int i = 0; i < c.distinct; ++i) objects.push_back(new ListedObject(&deaths, &list, &sawFilledList));
    // Objects first, then repeats (the last object first, so that a repeat
    // sits far from its first entry), nulls spread in between.
    for (CObject* o : objects) list.Add(o);
    // Steps of 7 scatter the repeats: with 10 objects and 7 repeats the indexes are 9, 2, 5, 8, 1,
    // 4, 7. The remainder needs at least one object, so a case without objects must have no
    // repeats.
    for (int r = 0; r < c.repeats; ++r)
      list.Add(objects[static_cast<std::size_t>(c.distinct - 1 - (r * 7) % c.distinct)]);
    for (int k = 0; k < c.nulls; ++k) list.InsertAt(k * 3, static_cast<CObject*>(nullptr));
    ASSERT_EQ(list.GetSize(), c.distinct + c.repeats + c.nulls);

    kv::DeleteEachOnce(list);
    // Each object counts its own death, so repeats must not raise the number above the count of
    // distinct objects.
    EXPECT_EQ(deaths, c.distinct);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(sawFilledList);
  }
}

TEST(BlockNmemonicData, DeletesEachOfItsInstructionsOnce) {
  // The extra entry added below makes the list one longer than n, so 16 instructions give 17
  // entries. The expected deaths are still n.
  for (const int n : {1, 16, 17, 40}) {
    SCOPED_TRACE(n);
    int deaths = 0;
    {
      CVRKBlockNmemonicData block;
      std::vector<CObject*> instructions;
      for (int i = 0; i < n; ++i) instructions.push_back(new CountedInstruction(&deaths));
      for (CObject* o : instructions) block.GetRealNmemonicDataList()->Add(o);
      block.GetRealNmemonicDataList()->Add(instructions.front());  // listed twice
    }
    EXPECT_EQ(deaths, n);
  }
}

TEST(RealNmemonicData, CellIndexesAndReplacement) {
  CVRKRealNmemonicData data;
  CVRKLadderEntityOpen a;
  CVRKLadderEntityOpen b;
  data.SetDiagramEntity(5, &a);  // past the end: appended
  data.SetDiagramEntity(-1, &b);
  ASSERT_EQ(data.GetSizeOfDiagramEntity(), 1);
  // Replacing an entry does not delete the old cell. Both cells are on the stack and the ownership
  // flag is 0, so the instruction only swaps addresses.
  data.SetDiagramEntity(0, &b);
  EXPECT_EQ(data.GetAtDiagramEntity(0), &b);
  EXPECT_EQ(data.GetAtDiagramEntity(1), nullptr);
  EXPECT_EQ(data.GetAtDiagramEntity(-1), nullptr);
  EXPECT_EQ(data.GetDiagramEntityPtr()->GetSize(), 1);
}

TEST(RealNmemonicData, BreakPointAndLineCommentReachTheFirstCell) {
  CVRKRealNmemonicData bare;
  // With no cells there is nothing to pass the flag on to, and the call must not reach for a first
  // cell.
  bare.SetBreakPoint(1);  // no cell: only the flag
  bare.SetLineComment(QStringLiteral("c"));
  EXPECT_EQ(bare.IsBreakPoint(), 1);
  EXPECT_EQ(bare.GetLineComment(), QStringLiteral("c"));

  CVRKRealNmemonicData data;
  CVRKLadderEntityOpen first;
  CVRKLadderEntityOpen second;
  first.SetLineNo(12);
  first.SetColNo(4);
  // The original position starts at 1, 1, away from the current 12, 4. That makes it visible that
  // setting the line comment also copies the cell's current position into its original one.
  first.SetOrgLineNo(1);
  first.SetOrgColNo(1);
  data.SetDiagramEntity(0, &first);
  data.SetDiagramEntity(1, &second);
  // The break point is passed to the first cell alone; the second one stays at 0. Clearing it
  // takes the same path.
  data.SetBreakPoint(1);
  EXPECT_EQ(first.GetBreakPoint(), 1);
  EXPECT_EQ(second.GetBreakPoint(), 0);
  data.SetBreakPoint(0);
  EXPECT_EQ(first.GetBreakPoint(), 0);

  data.SetLineComment(QStringLiteral("pump on"));
  EXPECT_EQ(first.GetLineComment(), QStringLiteral("pump on"));
  EXPECT_TRUE(second.GetLineComment().isEmpty());
  EXPECT_EQ(first.GetOrgLineNo(), 12);
  EXPECT_EQ(first.GetOrgColNo(), 4);
}

TEST(RealNmemonicData, SetDiagramEntityTakesOperandsFromTheNamedCells) {
  CVRKLadderEntityAppCmd c0;
  CVRKLadderEntityAppCmd c1;
  CVRKLadderEntityAppCmd c2;
  c1.GetUsedDeviceEntity()->SetValue(QStringLiteral("K10"));
  c2.GetUsedDeviceEntity()->SetValue(QStringLiteral("K20"));
  CObArray cells;
  cells.Add(&c0);
  cells.Add(&c1);
  cells.Add(&c2);

  CVRKRealNmemonicData data;
  data.AddOperandName(QStringLiteral("stale"));
  // The indexes say which cells are operands. Cell 0 is not named, so it is stored as a cell but
  // gives no operand.
  data.AddOperandCellIndex(1);
  data.AddOperandCellIndex(2);
  // The array overload replaces the cells and, as there are cell indexes, builds the operands
  // anew: "stale" disappears and K10 and K20 are read from cells 1 and 2. The records are the
  // cells' own, so they are valid only as long as the cells are.
  data.SetDiagramEntity(cells);
  ASSERT_EQ(data.GetSizeOfDiagramEntity(), 3);
  EXPECT_EQ(data.GetAtDiagramEntity(2), &c2);
  ASSERT_EQ(data.GetUsedDeviceEntityCount(), 2);
  EXPECT_EQ(data.GetUsedDeviceEntity(0), c1.GetUsedDeviceEntity());
  EXPECT_EQ(data.GetUsedDeviceEntity(1), c2.GetUsedDeviceEntity());
  EXPECT_EQ(data.GetOperandNames(), (QStringList{"K10", "K20"}));

  // An index naming no cell keeps its place with a null record.
  data.AddOperandCellIndex(7);
  // A second call starts over instead of appending, which is why there are three operands and not
  // five. Index 7 is beyond the three cells; its null record and empty text keep records and texts
  // at matching positions.
  data.SetDiagramEntity(cells);
  ASSERT_EQ(data.GetUsedDeviceEntityCount(), 3);
  EXPECT_EQ(data.GetUsedDeviceEntity(2), nullptr);
  EXPECT_EQ(data.GetOperandNames(), (QStringList{"K10", "K20", ""}));

  // Without cell indexes the operands stay as they are.
  CVRKRealNmemonicData plain;
  plain.AddOperandName(QStringLiteral("M0"));
  plain.SetDiagramEntity(cells);
  EXPECT_EQ(plain.GetOperandNames(), (QStringList{"M0"}));
  EXPECT_EQ(plain.GetSizeOfDiagramEntity(), 3);
}

TEST(RealNmemonicData, InputAndOutputCountsFromTheCells) {
  CVRKLadderEntityAppCmd a;
  CVRKLadderEntityAppCmd b;
  CVRKLadderEntityAppCmd c;
  a.SetInputFlag(1);
  b.SetInputFlag(1);
  // One cell may be both input and output and is then counted on both sides, giving 2 inputs and 1
  // output. The null cell and the cell without flags add nothing.
  b.SetOutputFlag(1);
  CVRKRealNmemonicData data;
  data.SetDiagramEntity(0, &a);
  data.SetDiagramEntity(1, &b);
  data.SetDiagramEntity(2, nullptr);
  data.SetDiagramEntity(3, &c);
  EXPECT_EQ(data.GetInputCount(), 2);
  EXPECT_EQ(data.GetOutputCount(), 1);
}

TEST(BlockNmemonicData, RebuildForLadderTakesLinesFromTheCells) {
  // Three instructions: cells on lines 5 / 7 and 6 / none; the first cell met
  // gives the start line, the largest the end line.
  CVRKLadderEntityOpen a0;
  CVRKLadderEntityOpen a1;
  CVRKLadderEntityOpen b0;
  a0.SetLineNo(5);
  a0.SetColNo(1);
  a1.SetLineNo(7);
  a1.SetColNo(2);
  b0.SetLineNo(6);
  b0.SetColNo(3);
  auto block = MakeBlock({kLoad, kAnd, kQ});
  block->GetAtData(0)->SetDiagramEntity(0, &a0);
  block->GetAtData(0)->SetDiagramEntity(1, &a1);
  block->GetAtData(1)->SetDiagramEntity(0, &b0);
  // The offset 9 and the step count 42 fit nothing in the block. They would change if
  // RebuildForLadder recounted steps the way Rebuild does.
  block->GetAtData(0)->SetStepAZ(9);
  block->SetBlockStepCount(42);
  block->RebuildForLadder();
  EXPECT_EQ(block->GetBlockStartLineNo(), 5);
  // The end line is the largest of 5, 7 and 6, found on the second cell of the first instruction,
  // so looking at first cells only would give 6.
  EXPECT_EQ(block->GetBlockEndLineNo(), 7);
  EXPECT_EQ(block->GetStoredItemCount(), 3);
  EXPECT_EQ(block->GetAtData(0)->GetLineNo(), 5);
  EXPECT_EQ(block->GetAtData(0)->GetLadderLineNo(), 5);
  EXPECT_EQ(block->GetAtData(0)->GetColNo(), 1);
  EXPECT_EQ(block->GetAtData(1)->GetLineNo(), 6);
  EXPECT_EQ(block->GetAtData(1)->GetColNo(), 3);
  EXPECT_EQ(block->GetAtData(2)->GetLineNo(), -1);  // no cell
  EXPECT_EQ(block->GetAtData(2)->GetParentBlockData(), block.get());
  // Steps are not touched.
  EXPECT_EQ(block->GetAtData(0)->GetStepAZ(), 9);
  EXPECT_EQ(block->GetBlockStepCount(), 42);

  // A rung comment has no instructions or cells, yet it still takes one row here, as it does after
  // Rebuild.
  auto comment = MakeBlock({}, 1);
  comment->RebuildForLadder();
  EXPECT_EQ(comment->GetStoredItemCount(), 1);
}

}  // namespace
