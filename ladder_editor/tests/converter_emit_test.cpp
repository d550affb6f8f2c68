// The converter's runs: the block tree, the instructions it emits, the
// records it builds through the instruction catalogue, the rung's verdict
// and user-function calls, on rungs drawn into a grid of the program size.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "DiagramEntity.h"
#include "VRKLadderCmtManager.h"
#include "VRKLadderCmtNMManager.h"
#include "VRKRealNmemonicData.h"
#include "foundation/app_command/tests/catalogue_fixture.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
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
  void SetBox(int line, int col, int width, const char* statement, std::vector<std::pair<int, const char*>> ops = {},
              int code = 0) {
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
                  {Node::kBranch, 2, 1}, {Node::kLeaf, 2, 1},  {Node::kLeaf, 0, -1}};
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

}  // namespace
