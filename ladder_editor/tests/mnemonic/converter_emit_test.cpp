// The converter's runs: the block tree, the instructions it emits, the
// records it builds through the instruction catalogue, the rung's verdict
// and user-function calls, on rungs drawn into a grid of the program size.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKOperandType.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/testing/fake_user_function_coder.h"
#include "ladder_editor/testing/ladder_drawing.h"

namespace {

using kv::testing::DrawLadder;
using kv::testing::FakeUserFunctionCoder;
using kv::testing::LadderDrawing;
using kv::testing::MakeProgramGrid;

QString L(const char* s) { return QString::fromLatin1(s); }

// A grid, a catalogue and an instruction-list manager linking them. Cells
// named after a device (X0001, M0002, ...) get that device.
struct Program {
  Program() : grid(MakeProgramGrid()) {
    nm.SetAppCommand(&cat.cmd);
    nm.SetUserFunctionCallHook(&coder);
  }
  ~Program() { Free(); }

  LadderDrawing Draw(const std::vector<QString>& lines, int first = 0) {
    LadderDrawing d = DrawLadder(*grid, first, lines);
    EXPECT_TRUE(d.ok) << d.error.toStdString();
    for (const auto& [name, cell] : d.cells) Bind(cell, name);
    return d;
  }
  void Bind(CDiagramEntity* cell, const QString& device) {
    CVRKDeviceEntity* e = cat.c.map.GetDeviceEntity(device, 1);
    if (e == nullptr) e = cat.c.map.GetDeviceEntity(device, 0);
    if (e != nullptr) cell->GetUsedDeviceEntity()->SetDeviceEntity(e);
  }
  // The box whose top-left cell is at (line, col): every cell gets the
  // statement; cells at the given columns get the devices.
  void SetBox(int line, int col, int width, const char* statement,
              std::vector<std::pair<int, const char*>> ops = {}, int code = 0) {
    for (int c = col; c < col + width; ++c) {
      CDiagramEntity* cell = grid->GetEntity(line, c);
      ASSERT_NE(cell, nullptr);
      cell->SetCmdString(L(statement));
      if (code != 0) cell->SetLadderCode(code);
    }
    for (const auto& [c, dev] : ops) Bind(grid->GetEntity(line, c), L(dev));
  }

  // One run on the rung holding the line, records wanted.
  int Run(int line = 0) {
    Free();
    CVRKLadderNmemonicCvtTool tool(grid.get(), &nm);
    return tool.GetTovicArrayNmemonicData(texts, records, 0, 1, -1, line, 0, -1);
  }
  CVRKRealNmemonicData* Rec(int i) const { return static_cast<CVRKRealNmemonicData*>(records.GetAt(i)); }
  QStringList Names() const {
    QStringList out;
    for (int i = 0; i < records.GetSize(); ++i) out.append(Rec(i)->GetNMemonicName());
    return out;
  }
  // The rung-OK flag of every record: -1 when they differ or there are none.
  int Verdict() const {
    int v = -1;
    for (int i = 0; i < records.GetSize(); ++i) {
      if (i == 0) v = Rec(i)->GetRungOK();
      if (Rec(i)->GetRungOK() != v) return -1;
    }
    return v;
  }
  void Free() {
    for (int i = 0; i < records.GetSize(); ++i) delete records.GetAt(i);
    records.RemoveAll();
    texts.clear();
  }

  appcmd_test::Catalogue cat;
  FakeUserFunctionCoder coder;
  std::unique_ptr<CVRKLadderCmtManager> grid;
  CVRKLadderCmtNMManager nm;
  QStringList texts;
  CObArray records;
};

QStringList Split(const char* s) { return L(s).split(QLatin1Char(',')); }

// ---------------------------------------------------------------- conversions

TEST(ConverterRun, ConvertsRungsInProgramOrder) {
  const struct {
    std::vector<QString> lines;
    const char* records;
  } cases[] = {
      {{"C:X0001 C:X0002 ~ O:Y0001"}, "LOAD X0001,AND X0002,OUT Y0001"},
      {{"C:X0001 C:X0002 ~ O:Y0001", "C:X0004^"}, "LOAD X0001,OR X0004,AND X0002,OUT Y0001"},
      {{"C:X0001 C:X0002 C:X0004 ~ O:Y0001", ". |^ C:X0005^"},
       "LOAD X0001,AND X0002,LOAD X0004,OR X0005,ANDL,OUT Y0001"},
      {{"C:X0001 C:X0002 C:X0003 ~ O:Y0001", "C:X0004 C:X0005^"},
       "LOAD X0001,AND X0002,LOAD X0004,AND X0005,ORL,AND X0003,OUT Y0001"},
      {{"C:X0001 ~ O:Y0001", "|^ ~ O:Y0002"}, "LOAD X0001,MPUSH,OUT Y0001,MPOP,OUT Y0002"},
      {{"C:X0001 ~ O:Y0001", "|^ ~ O:Y0002", "|^ ~ O:Y0003"},
       "LOAD X0001,MPUSH,OUT Y0001,MLOAD,OUT Y0002,MPOP,OUT Y0003"},
      // A contact on a branch below an output is in series with the
      // condition at the branch point.
      {{"C:X0001 ~ O:Y0001", "|^ C:X0002 ~ O:Y0002"}, "LOAD X0001,MPUSH,OUT Y0001,MPOP,AND X0002,OUT Y0002"},
      {{"C:X0001 C:X0002 ~ O:Y0001", "|^ C:X0003 ~ O:Y0002"},
       "LOAD X0001,MPUSH,AND X0002,OUT Y0001,MPOP,AND X0003,OUT Y0002"},
      {{"C:X0001 C:X0002 ~ O:Y0001", "|^ ~ O:Y0002", "|^ C:X0003 C:X0004 ~ O:Y0003"},
       "LOAD X0001,MPUSH,AND X0002,OUT Y0001,MLOAD,OUT Y0002,MPOP,AND X0003,AND X0004,OUT Y0003"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    Program p;
    p.Draw(c.lines);
    ASSERT_EQ(p.Run(), 0);
    EXPECT_EQ(p.Names(), Split(c.records));
    EXPECT_EQ(p.Verdict(), 1);
  }
}

// ---------------------------------------------------------------- the tree

TEST(ConverterTree, ParallelBranchesAndGroups) {
  const struct {
    std::vector<QString> lines;
    const char* texts;
  } cases[] = {
      // A one-contact branch is ORed directly; a two-contact branch is
      // loaded and ORed as a block; the parallel part is ANDed on.
      {{"C:X0001 C:X0002 C:X0003 ~ O:Y0001", "|^ C:X0004 C:X0005^", "|^ C:X0006 -^"},
       "LOAD X0001,LOAD X0002,AND X0003,LOAD X0004,AND X0005,ORL,OR X0006,ANDL,OUT Y0001"},
      {{"C:X0001 C:X0002 ~ O:Y0001", "|^ C:X0004^", "|^ C:X0006^"},
       "LOAD X0001,LOAD X0002,OR X0004,OR X0006,ANDL,OUT Y0001"},
      {{"C:X0001 C:X0002 C:X0003 ~ O:Y0001", "|^ C:X0004 C:X0005^", "|^ C:X0006 C:X0007^"},
       "LOAD X0001,LOAD X0002,AND X0003,LOAD X0004,AND X0005,ORL,LOAD X0006,AND X0007,ORL,ANDL,OUT Y0001"},
      // Lines 1 and 2 join at column 1 and then line 0 at column 2: a group
      // of two branches, the second a parallel block.
      {{"C:X0001 C:X0002 C:X0003 ~ O:Y0001", "C:X0004 C:X0005 -^", "C:X0006 C:X0007^"},
       "LOAD X0001,AND X0002,AND X0003,LOAD X0004,AND X0005,LOAD X0006,AND X0007,ORL,ORL,OUT Y0001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts);
    Program p;
    p.Draw(c.lines);
    CVRKLadderNmemonicCvtTool tool(p.grid.get(), &p.nm);
    ASSERT_EQ(tool.GetTovicArrayNmemonicData(p.texts, p.records, 0, 0, -1, 0, 0, -1), 0);
    EXPECT_EQ(p.texts, Split(c.texts));
    EXPECT_EQ(p.records.GetSize(), 0);
  }
}

TEST(ConverterTree, GroupNodesCarryBranchCountsAndIndexes) {
  Program p;
  p.Draw({"C:X0001 C:X0002 C:X0003 ~ O:Y0001", "C:X0004 C:X0005 -^", "C:X0006 C:X0007^"});
  CVRKLadderNmemonicCvtTool tool(p.grid.get(), &p.nm);
  ASSERT_EQ(tool.BeginRun(0, 0, 0), 1);
  CVRKCVTNmemonicBlockDataArray array(p.grid.get(), &p.nm, 0, 0);
  int branch = 1;
  tool.GetTovicBlockArrayNmemonicData(0, 0, branch, &array, nullptr, 1, -1, 0, 0, -1);
  array.GetNmemonicTreeBlockListMain(p.texts, p.records);

  using Node = CVRKCVTNmemonicTreeBlock;
  const auto& list = array.GetTreeList();
  const struct {
    int kind;
    int count;
    int index;
  } expected[] = {{Node::kGroup, 0, -1}, {Node::kBranch, 2, 0}, {Node::kLeaf, 2, 0},
                  {Node::kBranch, 2, 1}, {Node::kLeaf, 2, 1},   {Node::kLeaf, 0, -1}};
  ASSERT_EQ(list.size(), std::size(expected));
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i]->kind, expected[i].kind);
    EXPECT_EQ(list[i]->branchCount, expected[i].count);
    EXPECT_EQ(list[i]->branchIndex, expected[i].index);
    EXPECT_EQ(list[i]->emitted, 1);
  }
  EXPECT_EQ(list[0]->children, (std::vector<Node*>{list[1], list[3]}));
  EXPECT_EQ(list[1]->parent, list[0]);
  EXPECT_EQ(list[2]->parent, list[1]);
  EXPECT_EQ(list[0]->succ, list[5]);
  EXPECT_EQ(array.GetEmittedCount(), array.GetTreeNodeCount());
}

// Three branches of one group, each a series of two contacts, the lower
// two each a parallel block of two lines joined before the group's end.
TEST(ConverterTree, ThreeBranchGroup) {
  Program p;
  p.Draw({"C:X0001 C:X0002 C:X0003 ~ O:Y0001", "C:X0004 C:X0005 -^", "C:X0006 C:X0007^ |^", "C:X0008 C:X0009 -^",
          "C:X000A C:X000B^"});
  CVRKLadderNmemonicCvtTool tool(p.grid.get(), &p.nm);
  ASSERT_EQ(tool.BeginRun(0, 0, 0), 1);
  CVRKCVTNmemonicBlockDataArray array(p.grid.get(), &p.nm, 0, 0);
  int branch = 1;
  tool.GetTovicBlockArrayNmemonicData(0, 0, branch, &array, nullptr, 1, -1, 0, 0, -1);
  array.GetNmemonicTreeBlockListMain(p.texts, p.records);

  using Node = CVRKCVTNmemonicTreeBlock;
  const auto& list = array.GetTreeList();
  const struct {
    int kind;
    int count;
    int index;
  } expected[] = {{Node::kGroup, 0, -1}, {Node::kBranch, 2, 0}, {Node::kLeaf, 2, 0}, {Node::kBranch, 2, 1},
                  {Node::kLeaf, 2, 1},   {Node::kBranch, 3, 2}, {Node::kLeaf, 3, 2}, {Node::kLeaf, 0, -1}};
  ASSERT_EQ(list.size(), std::size(expected));
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i]->kind, expected[i].kind);
    EXPECT_EQ(list[i]->branchCount, expected[i].count);
    EXPECT_EQ(list[i]->branchIndex, expected[i].index);
  }
  EXPECT_EQ(list[0]->children, (std::vector<Node*>{list[1], list[3], list[5]}));
  EXPECT_EQ(array.GetArrayOK(), 1);
  EXPECT_EQ(array.GetEmittedCount(), array.GetTreeNodeCount());

  // ORL after the second and the third branch; the rung is good.
  ASSERT_EQ(p.Run(), 0);
  EXPECT_EQ(p.Names(), Split("LOAD X0001,AND X0002,AND X0003,LOAD X0004,AND X0005,LOAD X0006,AND X0007,ORL,ORL,"
                             "LOAD X0008,AND X0009,LOAD X000A,AND X000B,ORL,ORL,OUT Y0001"));
  EXPECT_EQ(p.Verdict(), 1);
}

// A box two lines tall: each line's input is loaded on its own, never ORed.
// A box in mid-line that no link ties to its lower line leaves that line out
// of the rung, so the box is never converted and the rung is bad.
TEST(ConverterTree, TallerBoxLoadsEveryLine) {
  const struct {
    std::vector<QString> lines;
    int col;
    const char* records;
    int verdict;
  } cases[] = {
      {{"C:X0001 ~ B3x2R:box = =", "C:X0002 ~ = = ="}, 37, "LOAD X0001,LOAD X0002,MOV D0000 D0001", 1},
      {{"C:X0001 B3x2:box = = ~ O:Y0001", "C:X0002 = = ="}, 1, "LOAD X0001,OUT Y0001", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    Program p;
    p.Draw(c.lines);
    p.SetBox(0, c.col, 3, "MOV D0000 D0001", {{c.col + 1, "D0000"}, {c.col + 2, "D0001"}});
    p.SetBox(1, c.col, 3, "MOV D0000 D0001");
    ASSERT_EQ(p.Run(), 0);
    EXPECT_EQ(p.Names(), Split(c.records));
    EXPECT_FALSE(p.Names().contains(L("ORL")));
    EXPECT_EQ(p.Verdict(), c.verdict);
  }
}

// ---------------------------------------------------------------- verdicts

// A comparison box of the catalogue's input type at columns 1 to 3.
void CompareBox(Program& p, int line, int col) {
  p.SetBox(line, col, 3, "LOAD= D0000 D0001", {{col + 1, "D0000"}, {col + 2, "D0001"}}, kLadderAppCmdInput);
}

TEST(ConverterVerdict, RungVerdicts) {
  const struct {
    const char* what;
    std::vector<QString> lines;
    bool box;
    int verdict;
  } cases[] = {
      {"NOT first", {"! C:X0001 ~ O:Y0001"}, false, 0},
      {"NOT after a contact", {"C:X0001 ! ~ O:Y0001"}, false, 1},
      {"link from inside a box", {"C:X0001 B3x1:box = = ~ O:Y0001", ". . C:X0002^"}, true, 0},
      {"link from the box's last column", {"C:X0001 B3x1:box = = ~ O:Y0001", "C:X0002 - - -^"}, true, 1},
      {"stray contact", {"C:X0001 C:X0002 ~ O:Y0001", "C:X0003^ . C:X0004"}, false, 0},
      // Lines 1 and 2 join at column 1, then line 0 at column 2.
      {"nested join", {"C:X0001 C:X0002 C:X0003 ~ O:Y0001", "C:X0004 C:X0005 -^", "C:X0006 C:X0007^"}, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    p.Draw(c.lines);
    if (c.box) CompareBox(p, 0, 1);
    ASSERT_EQ(p.Run(), 0);
    EXPECT_GT(p.records.GetSize(), 0);
    EXPECT_EQ(p.Verdict(), c.verdict) << p.Names().join(QLatin1Char(',')).toStdString();
  }
}

TEST(ConverterVerdict, StrayContactIsStillDelivered) {
  Program p;
  p.Draw({"C:X0001 C:X0002 ~ O:Y0001", "C:X0003^ . C:X0004"});
  ASSERT_EQ(p.Run(), 0);
  EXPECT_TRUE(p.Names().contains(L("LOAD X0004")) || p.Names().contains(L("AND X0004")))
      << p.Names().join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(p.Verdict(), 0);
}

TEST(ConverterVerdict, VerticalLinkOnProgramLineZero) {
  for (const int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    Program p;
    p.Draw({"C:X0001 C:X0002 ~ O:Y0001", "C:X0003^"});
    p.grid->GetEntity(0, 1)->SetVLadderFlag(flag);
    ASSERT_EQ(p.Run(0), 0);
    EXPECT_EQ(p.Verdict(), flag == 0 ? 1 : 0);
  }
}

// A link up from a rung's first line leads nowhere: coils behind such links
// alone have nothing in front of them (the list written would push nothing
// for their branches). Behind a contact the link changes nothing.
TEST(ConverterVerdict, VerticalLinkOutOfTheRungsTop) {
  const struct {
    const char* what;
    int first;
    bool comment;
  } cases[] = {
      {"under a rung comment", 3, true},
      {"under an empty line", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    p.Draw({"C:X0000 ~ O:Y0000"});
    if (c.comment) {
      p.grid->GetCmtLine(c.first - 1)->SetLineKind(1);
      p.grid->GetCmtLine(c.first - 1)->SetRungComment(L("motor 2"));
    }
    p.Draw({"-^ ~ O:Y0001", "-^ ~ O:Y0002"}, c.first);
    ASSERT_EQ(p.Run(c.first + 1), 0);
    EXPECT_EQ(p.Verdict(), 0) << p.Names().join(QLatin1Char(',')).toStdString();
    // The same coils under a contact are a sound rung, the link up on the
    // contact or not.
    for (const char* top : {"C:X0001 ~ O:Y0001", "C:X0001^ ~ O:Y0001"}) {
      p.Draw({L(top), "|^ ~ O:Y0002"}, c.first);
      ASSERT_EQ(p.Run(c.first), 0);
      EXPECT_EQ(p.Names(), QStringList({L("LOAD X0001"), L("MPUSH"), L("OUT Y0001"), L("MPOP"), L("OUT Y0002")}))
          << top;
      EXPECT_EQ(p.Verdict(), 1) << top;
    }
    // The rung above is not touched by the link.
    ASSERT_EQ(p.Run(0), 0);
    EXPECT_EQ(p.Verdict(), 1);
  }
}

// Lines linking up into an empty line are a rung of their own, whichever of
// its lines the converter is asked for: the empty line above too.
TEST(ConverterRun, AnEmptyLineAboveARungLinkedUpToItConvertsThatRung) {
  Program p;
  p.Draw({"C:X0000 ~ O:Y0000"});
  p.Draw({"C:X0002 -^", "C:X0003 -^"}, 2);
  ASSERT_EQ(p.Run(2), 0);
  const QStringList rung = p.Names();
  const int verdict = p.Verdict();
  EXPECT_EQ(rung, QStringList({L("LOAD X0002"), L("OR X0003")}));
  for (const int line : {1, 3}) {
    SCOPED_TRACE(line);
    ASSERT_EQ(p.Run(line), 0);
    EXPECT_EQ(p.Names(), rung);
    EXPECT_EQ(p.Verdict(), verdict);
  }
}

TEST(ConverterVerdict, NoRungAndEmptyRung) {
  Program p;
  EXPECT_EQ(p.Run(8000), -1);
  EXPECT_EQ(p.records.GetSize(), 0);
  EXPECT_EQ(p.Run(3), 0);
  EXPECT_EQ(p.records.GetSize(), 0);
}

TEST(ConverterVerdict, RunsRepeatAndForgetTheLastVerdict) {
  Program p;
  p.Draw({"! C:X0001 ~ O:Y0001"});
  p.Draw({"C:X0002 ! ~ O:Y0002"}, 1);
  ASSERT_EQ(p.Run(0), 0);
  const QStringList first = p.Names();
  EXPECT_EQ(p.Verdict(), 0);
  ASSERT_EQ(p.Run(0), 0);
  EXPECT_EQ(p.Names(), first);
  EXPECT_EQ(p.Verdict(), 0);
  ASSERT_EQ(p.Run(1), 0);
  EXPECT_EQ(p.Names(), Split("LOAD X0002,NOT,OUT Y0002"));
  EXPECT_EQ(p.Verdict(), 1);
  // Texts only, from the same rung, give the same texts.
  CVRKLadderNmemonicCvtTool tool(p.grid.get(), &p.nm);
  QStringList texts;
  CObArray none;
  ASSERT_EQ(tool.GetTovicArrayNmemonicData(texts, none, 0, 0, -1, 1, 0, -1), 0);
  EXPECT_EQ(texts, Split("LOAD X0002,NOT,OUT Y0002"));
}

// ---------------------------------------------------------------- boxes and records

TEST(ConverterRecords, InputBoxTakesTheFormOfItsPlace) {
  const struct {
    std::vector<QString> lines;
    int line;
    int col;
    const char* texts;
  } cases[] = {
      {{"B3x1:box = = ~ O:Y0001"}, 0, 0, "LOAD= D0000 D0001,OUT Y0001"},
      {{"C:X0001 B3x1:box = = ~ O:Y0001"}, 0, 1, "LOAD X0001,AND= D0000 D0001,OUT Y0001"},
      {{"C:X0001 C:X0002 C:X0003 ~ O:Y0001", "B3x1:box = = -^"},
       1,
       0,
       "LOAD X0001,AND X0002,AND X0003,OR= D0000 D0001,OUT Y0001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts);
    Program p;
    p.Draw(c.lines);
    CompareBox(p, c.line, c.col);
    ASSERT_EQ(p.Run(), 0);
    EXPECT_EQ(p.Names(), Split(c.texts));
    EXPECT_EQ(p.Verdict(), 1);
  }
}

TEST(ConverterRecords, RightAnchoredBoxRecord) {
  Program p;
  p.Draw({"C:X0001 ~ B3x1R:mov = ="});
  p.SetBox(0, 37, 3, "MOV D0000 D0001", {{38, "D0000"}, {39, "D0001"}});
  p.grid->GetEntity(0, 37)->SetLineComment(L("fill the buffer"));
  ASSERT_EQ(p.Run(), 0);
  ASSERT_EQ(p.records.GetSize(), 2);
  const CVRKRealNmemonicData* r = p.Rec(1);
  EXPECT_EQ(r->GetNMemonicName(), L("MOV D0000 D0001"));
  ASSERT_EQ(r->GetSizeOfDiagramEntity(), 3);
  for (int i = 0; i < 3; ++i) {
    CDiagramEntity* cell = p.grid->GetEntity(0, 37 + i);
    EXPECT_EQ(r->GetAtDiagramEntity(i), cell);
    EXPECT_EQ(cell->GetCommandID(), 0x2003);
    EXPECT_EQ(cell->GetCommandName(), L("MOV"));
    EXPECT_EQ(cell->GetCmdString(), r->GetNmemonicCode());
  }
  ASSERT_EQ(r->GetOperandNames().size(), 2);
  EXPECT_EQ(r->GetOperandCellIndex()->GetAt(0), 1);
  EXPECT_EQ(r->GetOperandCellIndex()->GetAt(1), 2);
  for (int i = 0; i < 2; ++i) {
    CDiagramEntity* holder = p.grid->GetEntity(0, 38 + i);
    EXPECT_EQ(r->GetUsedDeviceEntity(i), holder->GetUsedDeviceEntity());
    EXPECT_EQ(r->GetOpName(i), holder->GetUsedDeviceEntity()->GetTextDevice());
  }
  EXPECT_EQ(r->GetOpName(0), L("D0000"));
  EXPECT_EQ(r->GetOpName(1), L("D0001"));
  EXPECT_EQ(r->GetLineComment(), L("fill the buffer"));
  EXPECT_EQ(r->GetLineNo(), 0);
  EXPECT_EQ(r->GetColNo(), 37);
  EXPECT_EQ(r->GetLadderLineNo(), 0);
  EXPECT_EQ(r->GetLadderColNo(), 37);
  EXPECT_EQ(r->GetLadderWidth(), 3);
  EXPECT_EQ(r->GetLadderHeight(), 1);
  // The catalogue's values.
  p.cat.cmd.AppCommandAnal(L("MOV D0000 D0001"));
  EXPECT_EQ(r->GetCommandID(), 0x2003);
  EXPECT_EQ(r->GetStepCount(), p.cat.cmd.GetStepCount());
  EXPECT_EQ(r->GetStoredDownloadCode(), p.cat.cmd.GetDownloadCode());
  EXPECT_EQ(r->IsOutputCommand(), p.cat.cmd.GetIsOutputCommand());
  EXPECT_EQ(r->IsOnlyThisCommand(), p.cat.cmd.GetIsOnlyThisCommand());
  EXPECT_EQ(p.Verdict(), 1);
}

// A constant keeps the form its cell shows ("H0064", as the display radix
// or the user wrote it) in the list's text and in the box's cells, through
// any number of runs; the catalogue's own spelling ("H64") is only its
// analysis. Devices and decimal constants read the same either way.
TEST(ConverterRecords, ConstantsKeepTheFormTheirCellsShow) {
  const struct {
    const char* statement;
    const char* shown;  // the constant's text in its cell
    qint64 value;
    const char* code;
  } cases[] = {
      {"MOV H0064 D0001", "H0064", 100, "MOV H0064 D0001"},
      {"MOV H64 D0001", "H0064", 100, "MOV H0064 D0001"},
      {"MOV 100 D0001", "100", 100, "MOV 100 D0001"},
      {"MOV H0064 D0001", "100", 100, "MOV 100 D0001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    Program p;
    p.Draw({"C:X0001 ~ B3x1R:mov = ="});
    p.SetBox(0, 37, 3, c.statement, {{39, "D0001"}});
    CVRKUsedDeviceEntity* constant = p.grid->GetEntity(0, 38)->GetUsedDeviceEntity();
    constant->SetType(VRKOperandType::kWordOrConstant);
    constant->SetValue(L(c.shown), c.value);
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      ASSERT_EQ(p.Run(), 0);
      ASSERT_EQ(p.records.GetSize(), 2);
      const CVRKRealNmemonicData* r = p.Rec(1);
      EXPECT_EQ(r->GetNmemonicCode(), L(c.code));
      EXPECT_EQ(r->GetOpName(0), L(c.shown));
      for (int i = 0; i < 3; ++i) EXPECT_EQ(p.grid->GetEntity(0, 37 + i)->GetCmdString(), L(c.code));
      // What goes to the controller is the catalogue's.
      p.cat.cmd.AppCommandAnal(L(c.statement));
      EXPECT_EQ(r->GetStoredDownloadCode(), p.cat.cmd.GetDownloadCode());
      EXPECT_EQ(r->GetStepCount(), p.cat.cmd.GetStepCount());
      EXPECT_EQ(p.Verdict(), 1);
    }
  }
}

TEST(ConverterRecords, StackAndBlockRecordsHaveNoCells) {
  Program p;
  p.Draw({"C:X0001 C:X0006 ~ O:Y0001", "|^ ~ O:Y0002", "C:X0002 C:X0003 C:X0004 ~ O:Y0003", ". |^ C:X0005^"}, 0);
  ASSERT_EQ(p.Run(0), 0);
  EXPECT_EQ(p.Names(), Split("LOAD X0001,MPUSH,AND X0006,OUT Y0001,MPOP,OUT Y0002"));
  int plain = 0;
  for (int i = 0; i < p.records.GetSize(); ++i) {
    const CVRKRealNmemonicData* r = p.Rec(i);
    if (r->IsMPush() || r->IsMPop() || r->IsAndLoad() || r->IsOrLoad()) {
      ++plain;
      EXPECT_EQ(r->GetSizeOfDiagramEntity(), 0);
      EXPECT_EQ(r->GetOperandNames().size(), 0);
      EXPECT_EQ(r->GetUsedDeviceEntityCount(), 0);
    } else {
      EXPECT_GT(r->GetSizeOfDiagramEntity(), 0);
    }
  }
  EXPECT_EQ(plain, 2);
  ASSERT_EQ(p.Run(2), 0);
  EXPECT_EQ(p.Names(), Split("LOAD X0002,AND X0003,LOAD X0004,OR X0005,ANDL,OUT Y0003"));
  EXPECT_TRUE(p.Rec(4)->IsAndLoad());
  EXPECT_EQ(p.Rec(4)->GetSizeOfDiagramEntity(), 0);
}

// ---------------------------------------------------------------- refusals and calls

TEST(ConverterRefusals, RefusedTextsMakeEmptyRecordsAndABadRung) {
  const struct {
    const char* what;
    const char* statement;  // for the box at columns 37 to 39, if any
    int code;
    const char* answer;  // of the fake coder
    const char* name;    // the refused record's mnemonic name
  } cases[] = {
      {"contact without device", nullptr, 0, "", ""},
      {"unknown instruction", "NOSUCH D0000 D0001", kLadderAppCmd, "", ""},
      {"call refused by the coder", "FCALL F_1 D0000 M0001", kLadderUserFunction, "", ""},
      {"call code the catalogue lacks", "FCALL F_1 D0000 M0001", kLadderUserFunction, "0904FFFF", "0904FFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    if (c.statement == nullptr) {
      p.Draw({"C:X0001 C ~ O:Y0001"});
    } else {
      p.Draw({"C:X0001 ~ B3x1R:box = ="});
      p.SetBox(0, 37, 3, c.statement, {{38, "D0000"}, {39, "D0001"}}, c.code);
    }
    const QString answer = L(c.answer);
    p.coder.answer = [answer](const QString&) { return answer; };
    ASSERT_EQ(p.Run(), 0);
    ASSERT_EQ(p.records.GetSize(), c.statement == nullptr ? 3 : 2);
    const CVRKRealNmemonicData* r = p.Rec(1);
    EXPECT_EQ(r->GetCommandID(), 0);
    EXPECT_EQ(r->GetStepCount(), 0);
    EXPECT_TRUE(r->GetStoredDownloadCode().isEmpty());
    EXPECT_EQ(r->GetNMemonicName(), L(c.name));
    EXPECT_EQ(p.Verdict(), 0);
  }
}

TEST(ConverterCalls, AcceptedCallTakesTheCataloguesAnalysis) {
  Program p;
  p.cat.AddLabel(2, "F_1", {1, 0});
  p.Draw({"C:X0001 ~ B3x1R:box = ="});
  p.SetBox(0, 37, 3, "FCALL F_1 D0000 M0001", {{38, "D0000"}, {39, "M0001"}}, kLadderUserFunction);
  CVRKAppCommand* catalogue = &p.cat.cmd;
  p.coder.answer = [catalogue](const QString&) {
    return catalogue->AppCommandAnal(L("FCALL F_1 D0000 M0001")) ? catalogue->GetDownloadCode() : QString();
  };
  ASSERT_EQ(p.Run(), 0);
  EXPECT_EQ(p.coder.received, QStringList{L("FCALL F_1 D0000 M0001")});
  ASSERT_EQ(p.records.GetSize(), 2);
  const CVRKRealNmemonicData* r = p.Rec(1);
  catalogue->AppCommandAnal(L("FCALL F_1 D0000 M0001"));
  EXPECT_EQ(r->GetCommandName(), L("FCALL"));
  EXPECT_EQ(r->GetNMemonicName(), catalogue->GetNmemonicCode());
  EXPECT_EQ(r->GetStoredDownloadCode(), catalogue->GetDownloadCode());
  EXPECT_EQ(r->GetOperandCount(), 3);
  EXPECT_EQ(r->GetStepCount(), catalogue->GetStepCount());
  EXPECT_EQ(p.Verdict(), 1);
}

TEST(ConverterCalls, NoCoderRefusesTheCall) {
  Program p;
  p.nm.SetUserFunctionCallHook(nullptr);
  p.Draw({"C:X0001 ~ B3x1R:box = ="});
  p.SetBox(0, 37, 3, "FCALL F_1 D0000 M0001", {}, kLadderUserFunction);
  ASSERT_EQ(p.Run(), 0);
  ASSERT_EQ(p.records.GetSize(), 2);
  EXPECT_EQ(p.Rec(1)->GetCommandID(), 0);
  EXPECT_EQ(p.Verdict(), 0);
}

TEST(ConverterRun, EndLineConvertsToEnd) {
  Program p;
  p.Draw({"~ B1x1R:end"}, 4);
  p.SetBox(4, 39, 1, "END");
  p.grid->GetEntity(4, 39)->SetCommandID(0xFFFF);
  p.grid->GetEntity(4, 39)->SetNotInputFlag(1);
  ASSERT_EQ(p.Run(4), 0);
  EXPECT_EQ(p.Names(), QStringList{L("END")});
  EXPECT_EQ(p.Rec(0)->GetCommandID(), 0xFFFF);
  EXPECT_EQ(p.Verdict(), 1);
}

}  // namespace
