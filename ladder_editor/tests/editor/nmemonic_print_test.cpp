// The instruction list's print records: the blocks of a step range in
// order, one record per instruction and per further operand, rung comments
// split into lines.

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/NmemonicPrintSpool.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/editor/VRKNmemonicPrint.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"

namespace {

using Block = CVRKBlockNmemonicData;

QString U8(const char* s) { return QString::fromUtf8(s); }

// One operand: its text and, for a device, the device's name in the map.
struct Operand {
  const char* text;
  const char* device;  // null: a constant (no device), "": no operand record
};

struct Instruction {
  const char* name;
  int steps;
  std::vector<Operand> operands;
};

// A list of blocks filled by the test.
struct Spool {
  // The block counts its steps from its instructions' step counts.
  Block* Rung(int step, const std::vector<Instruction>& instructions) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRung);
    block->SetStartStepNo(step);
    for (const Instruction& i : instructions) {
      auto* data = new CVRKRealNmemonicData;
      data->SetCommandName(U8(i.name));
      data->SetStepCount(i.steps);
      for (int k = 0; k < static_cast<int>(i.operands.size()); ++k) {
        const Operand& o = i.operands[static_cast<std::size_t>(k)];
        data->AddOperandName(U8(o.text));
        if (o.device != nullptr && *o.device == '\0') continue;
        auto used = std::make_unique<CVRKUsedDeviceEntity>();
        if (o.device != nullptr) used->SetDeviceEntity(Device(o.device));
        data->SetUsedDeviceEntity(k, used.get());
        operands.push_back(std::move(used));
      }
      block->AddNew(0, data);
    }
    nm.GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  Block* Comment(int step, const char* text) {
    auto* block = new Block;
    block->SetBlockKind(Block::kKindRungComment);
    block->SetStartStepNo(step);
    block->SetRungComment(U8(text));
    nm.GetBlockNmemonicDataList()->Add(block);
    return block;
  }
  CVRKDeviceEntity* Device(const char* name) {
    CVRKDeviceEntity* d = cat.c.map.GetDeviceEntity(U8(name), 1);
    if (d == nullptr) d = cat.c.map.GetDeviceEntity(U8(name), 0);
    EXPECT_NE(d, nullptr) << name;
    return d;
  }
  // The records of the range, taken out of the array and deleted by the
  // vector's owner.
  std::vector<std::unique_ptr<CVRKNmemonicPrint>> Make(int from, int to) {
    CObArray out;
    kv::MakeNmemonicPrintSpool(&nm, &out, from, to);
    std::vector<std::unique_ptr<CVRKNmemonicPrint>> records;
    for (int i = 0; i < out.GetSize(); ++i) records.emplace_back(dynamic_cast<CVRKNmemonicPrint*>(out.GetAt(i)));
    return records;
  }

  appcmd_test::Catalogue cat;
  std::vector<std::unique_ptr<CVRKUsedDeviceEntity>> operands;
  CVRKLadderCmtNMManager nm;
};

struct Row {
  int comment;
  QString step, command, device, var, text;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.comment << ", " << r.step.toStdString() << ", " << r.command.toStdString() << ", "
            << r.device.toStdString() << ", " << r.var.toStdString() << ", " << r.text.toStdString() << "}";
}

std::vector<Row> Rows(const std::vector<std::unique_ptr<CVRKNmemonicPrint>>& records) {
  std::vector<Row> rows;
  for (const auto& r : records) {
    EXPECT_NE(r, nullptr);
    if (r == nullptr) continue;
    rows.push_back({r->GetIsRungComment(), r->GetStepNo(), r->GetCommand(), r->GetDeviceName(), r->GetVar(),
                    r->GetComment()});
  }
  return rows;
}

// Comment "head" (step 0), rung A (steps 0..2), comment "A\r\nB" (step 3),
// rung B (steps 3..8) with a three-operand instruction, rung C (9..10).
void Base(Spool& s) {
  s.Device("X0001")->SetVariable(U8("start"));
  s.Device("X0001")->SetComment(U8("start button"));
  s.Device("D0001")->SetVariable(U8("count"));
  s.Device("D0001")->SetComment(U8("parts counted"));
  s.Comment(0, "head");
  s.Rung(0, {{"LOAD", 1, {{"X0001", "X0001"}}}, {"OUT", 2, {{"Y0001", "Y0001"}}}});
  s.Comment(3, "A\r\nB");
  s.Rung(3, {{"LOAD", 1, {{"X0002", "X0002"}}}, {"ADD", 5, {{"D0001", "D0001"}, {"K100", nullptr}, {"D0002", ""}}}});
  s.Rung(9, {{"LOAD", 1, {{"X0003", "X0003"}}}, {"OUT", 1, {{"Y0003", "Y0003"}}}});
}

TEST(NmemonicPrintSpool, WholeListInOrder) {
  Spool s;
  Base(s);
  const std::vector<Row> rows = Rows(s.Make(0, 99999));
  const std::vector<Row> expected{
      // The comment above the first rung is printed too.
      {1, U8(""), U8("head"), U8(""), U8(""), U8("")},
      {0, U8("0"), U8("LOAD"), U8("X0001"), U8("start"), U8("start button")},
      {0, U8("1"), U8("OUT"), U8("Y0001"), U8(""), U8("")},
      {1, U8(""), U8("A"), U8(""), U8(""), U8("")},
      {1, U8(""), U8("B"), U8(""), U8(""), U8("")},
      {0, U8("3"), U8("LOAD"), U8("X0002"), U8(""), U8("")},
      {0, U8("4"), U8("ADD"), U8("D0001"), U8("count"), U8("parts counted")},
      // The further operands: a constant keeps only its text; an operand
      // without operand device gives an empty record.
      {0, U8(""), U8(""), U8("K100"), U8(""), U8("")},
      {0, U8(""), U8(""), U8(""), U8(""), U8("")},
      {0, U8("9"), U8("LOAD"), U8("X0003"), U8(""), U8("")},
      {0, U8("10"), U8("OUT"), U8("Y0003"), U8(""), U8("")},
  };
  EXPECT_EQ(rows, expected);
}

TEST(NmemonicPrintSpool, RangeStartsAtTheRungHoldingTheFirstStepAndEndsBeyondTheLast) {
  Spool s;
  Base(s);
  struct Case {
    int from, to;
    std::vector<QString> commands;
  };
  const std::vector<Case> cases{
      // Inside rung B: the whole rung, not the comment above it.
      {5, 5, {U8("LOAD"), U8("ADD"), U8(""), U8("")}},
      // Up to a step inside rung C: C starts at or before it.
      {4, 9, {U8("LOAD"), U8("ADD"), U8(""), U8(""), U8("LOAD"), U8("OUT")}},
      // Rung A and the comment block that starts at step 3 ends the walk
      // only when beyond the to step: here it is printed, rung B too.
      {1, 3, {U8("LOAD"), U8("OUT"), U8("A"), U8("B"), U8("LOAD"), U8("ADD"), U8(""), U8("")}},
      // A range starting with a rung takes the comments right above it.
      {0, 2, {U8("head"), U8("LOAD"), U8("OUT")}},
      {3, 3, {U8("A"), U8("B"), U8("LOAD"), U8("ADD"), U8(""), U8("")}},
      // A first step that no block holds prints nothing.
      {11, 99, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    std::vector<QString> commands;
    for (const Row& r : Rows(s.Make(c.from, c.to))) commands.push_back(r.command);
    EXPECT_EQ(commands, c.commands);
  }
}

TEST(NmemonicPrintSpool, TheEditorAppendsRecordsTheCallerDeletes) {
  Spool s;
  Base(s);
  CVRKNmemonicEditor editor;
  CObArray out;
  // Without a program the editor has no list: nothing is appended.
  editor.MakePrintSpool(&out, 0, 99999);
  EXPECT_EQ(out.GetSize(), 0);
  kv::MakeNmemonicPrintSpool(&s.nm, &out, 9, 9);
  kv::MakeNmemonicPrintSpool(&s.nm, &out, 9, 9);
  EXPECT_EQ(out.GetSize(), 4);
  CVRKNmemonicPrint::DeleteAll(out);
  EXPECT_EQ(out.GetSize(), 0);
}

TEST(NmemonicPrintSpool, RecordStepTexts) {
  CVRKNmemonicPrint record;
  EXPECT_EQ(record.GetIsRungComment(), 0);
  record.SetStepNo(120);
  EXPECT_EQ(record.GetStepNo(), U8("120"));
  record.SetStepNo(U8("x"));
  EXPECT_EQ(record.GetStepNo(), U8("x"));
}

TEST(PrintSpliteRungCommentCR, SplitsAtLineEnds) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  const std::vector<Case> cases{
      {"A\r\nB", {U8("A"), U8("B")}},
      {"A\r\n", {U8("A"), U8("")}},
      {"A\rXB", {U8("A"), U8("XB")}},
      {"", {U8("")}},
      {"one line", {U8("one line")}},
      {"A\r\n\r\nB", {U8("A"), U8(""), U8("B")}},
      {"A\r", {U8("A"), U8("")}},
      {"가\r\n나", {U8("가"), U8("나")}},
  };
  CVRKNmemonicEditor editor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QStringList out;
    EXPECT_EQ(editor.PrintSpliteRungCommentCR(U8(c.text), &out), static_cast<int>(c.lines.size()));
    EXPECT_EQ(out, c.lines);
  }
  // The count includes what the array held already.
  QStringList out{U8("kept")};
  EXPECT_EQ(editor.PrintSpliteRungCommentCR(U8("A\r\nB"), &out), 3);
  EXPECT_EQ(out, (QStringList{U8("kept"), U8("A"), U8("B")}));
  EXPECT_EQ(kv::SplitRungCommentCR(U8("A"), nullptr), 0);
}

}  // namespace
