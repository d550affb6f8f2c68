// The rebuilder (instruction records drawn back into ladder cells) and the
// upload parsers, driven through the real catalogue of the small operand
// controller.

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTempRungManager.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "platform/codepage.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

namespace {

using appcmd_test::Catalogue;
using appcmd_test::L;

// Each test builds its own fixture and drives it one way: catalogue lines become hex codes,
// ParsingUploadData reads the codes, and the result is checked in the grid through At and in the
// instruction blocks through Instr. The manager holds raw pointers to the grid and the catalogue,
// so the member order matters: m is declared last, is destroyed first, and so never outlives what
// it points to.
struct Upload {
  Upload() {
    m.SetVRKLadderCmtManager(grid.get());
    m.SetAppCommand(&t.cmd);
    m.SetDeviceContainer(&t.c.map);
  }
  QString Code(const char* line) { return t.cmd.GetNmemonicCode(L(line)); }
  // Joins the codes with nothing between them; the program parser finds where one instruction ends
  // by itself. EXPECT_FALSE does not leave the function, so a line the catalogue cannot encode is
  // reported by its text and the remaining lines are still added.
  QString Codes(std::initializer_list<const char*> lines) {
    QString text;
    for (const char* line : lines) {
      const QString code = Code(line);
      EXPECT_FALSE(code.isEmpty()) << line;
      text += code;
    }
    return text;
  }
  // Uploads as kind 1, the program text. The string list lives only for the duration of the call.
  // A test that wants to see the progress notifications passes a receiver object.
  int Program(std::initializer_list<const char*> lines, QObject* progress = nullptr) {
    const QStringList texts{Codes(lines)};
    return m.ParsingUploadData(progress, 1, &texts, nullptr);
  }
  // The kinds used with real content here are 1 for the program, 3 for line comments, 4 for rung
  // comments, 5 for variables and 6 for labels. Only kind 5 is given an array, in which the
  // devices it found are returned.
  int Kind(int kind, const QString& text, CVRKDataArray* vars = nullptr) {
    const QStringList texts{text};
    return m.ParsingUploadData(nullptr, kind, &texts, vars);
  }
  // Gives null where the grid has no cell. Several tests rely on this to show that a line was left
  // empty after its block moved away.
  CDiagramEntity* At(int line, int col) const { return grid->GetEntity(line, col); }
  // Looks an instruction up by block and by its position inside that block, not by its index in
  // the whole list. Only a missing block is answered with null here; the position is passed on as
  // it is.
  CVRKRealNmemonicData* Instr(int block, int i) {
    CVRKBlockNmemonicData* b = m.GetBlockNmemonicDataFromIndex(block);
    return b != nullptr ? b->GetAtData(i) : nullptr;
  }
  int Columns() const { return grid->GetColumnCount(); }

  Catalogue t;
  std::unique_ptr<CVRKLadderCmtManager> grid = kv::testing::MakeProgramGrid();
  CVRKLadderCmtNMManager m;
};

// Exactly one box was shown, holding the numbered message.
void ExpectOneMessage(const kv::testing::ScopedMessageBoxes& boxes, int number) {
  // A fatal assertion only leaves this helper, not the test that called it. The count has to be
  // checked first because the text of the first box is read below.
  ASSERT_EQ(boxes.shown().size(), 1u);
  const CVRKMessageStr messages;
  QString text;
  ASSERT_TRUE(messages.VRKGetMessage(text, number));
  EXPECT_EQ(boxes.shown()[0].text, text) << number;
}

// Looks at the link cell's horizontal flag only. A cell that also carries a vertical still counts
// as a link, so tests that care about a join check GetVLadderFlag separately.
bool IsHLink(const CDiagramEntity* c) {
  return c != nullptr && c->GetLadderCode() == 32 && c->GetHLadderFlag() == 1;
}

// A record with one cell of the given kind, as the catalogue would hand it.
template <typename Cell>
std::unique_ptr<CVRKRealNmemonicData> OneCell(int id, int output = 0) {
  auto rec = std::make_unique<CVRKRealNmemonicData>();
  rec->SetCommandID(id);
  rec->IsOutputCommand(output);
  CObArray cells;
  cells.Add(new Cell);
  rec->SetDiagramEntity(cells);
  // The cell was made with new and nothing in this helper deletes it, so the record is marked as
  // the one responsible for its cells.
  rec->SetDeleteDiagramEntity(1);
  return rec;
}

// ---------------------------------------------------------------- placements

TEST(Rebuild, SeriesContactsAndARightAlignedCoil) {
  Upload u;
  // Contacts fill the columns from the left while the output is pushed to the last one. With c
  // columns, X0 and X1 take 0 and 1, the coil takes c - 1, and the gap from 2 to c - 2 is filled
  // with link cells.
  ASSERT_EQ(u.Program({"LOAD X0", "AND X1", "OUT Y0"}), 1);
  const int c = u.Columns();
  ASSERT_EQ(u.m.GetBlockCount(), 1);
  EXPECT_EQ(u.At(0, 0)->GetLadderCode(), 80);
  EXPECT_EQ(u.At(0, 1)->GetLadderCode(), 80);
  for (int col = 2; col <= c - 2; ++col) EXPECT_TRUE(IsHLink(u.At(0, col))) << col;
  EXPECT_EQ(u.At(0, c - 1)->GetLadderCode(), 112);
  EXPECT_EQ(u.At(1, 0), nullptr);
  const CVRKRealNmemonicData* b = u.Instr(0, 1);
  EXPECT_EQ(b->GetLadderLineNo(), 0);
  EXPECT_EQ(b->GetLadderColNo(), 1);
  // The link column is where the next element continues. X1 is one cell wide at column 1, so it
  // links at 2, and the coil's fill below starts at that same column.
  EXPECT_EQ(b->GetLinkColNo(), 2);
  const CVRKRealNmemonicData* coil = u.Instr(0, 2);
  EXPECT_EQ(coil->GetLadderColNo(), c - 1);
  EXPECT_EQ(coil->GetFillHLineStartColNo(), 2);
  EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(0)->IsRungOK(), 1);
  EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(0)->GetBlockEndLineNo(), 0);
}

TEST(Rebuild, ParallelContactJoinsAlongTheRightEdgeOfColumnZero) {
  Upload u;
  ASSERT_EQ(u.Program({"LOAD X0", "OR X2", "OUT Y0"}), 1);
  ASSERT_NE(u.At(1, 0), nullptr);
  EXPECT_EQ(u.At(1, 0)->GetLadderCode(), 80);
  EXPECT_EQ(u.At(1, 0)->GetVLadderFlag(), 1);
  EXPECT_EQ(u.At(0, 0)->GetVLadderFlag(), 0);
  EXPECT_EQ(u.At(0, u.Columns() - 1)->GetLadderCode(), 112);
  const CVRKRealNmemonicData* d = u.Instr(0, 1);
  EXPECT_EQ(d->GetLadderLineNo(), 1);
  EXPECT_EQ(d->GetLinkLineNo(), 0);
  EXPECT_EQ(d->GetLinkColNo(), 1);
  EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(0)->GetBlockEndLineNo(), 1);
}

TEST(Rebuild, BranchRowsOfMPushAndMPop) {
  Upload u;
  ASSERT_EQ(u.Program({"LOAD X0", "MPUSH", "OUT Y0", "MPOP", "OUT Y1"}), 1);
  const int c = u.Columns();
  EXPECT_EQ(u.At(0, c - 1)->GetLadderCode(), 112);
  ASSERT_NE(u.At(1, 0), nullptr);
  EXPECT_EQ(u.At(1, 0)->GetLadderCode(), 32);
  EXPECT_EQ(u.At(1, 0)->GetVLadderFlag(), 1);
  for (int col = 1; col <= c - 2; ++col) EXPECT_TRUE(IsHLink(u.At(1, col))) << col;
  EXPECT_EQ(u.At(1, c - 1)->GetLadderCode(), 112);
  const CVRKRealNmemonicData* pop = u.Instr(0, 3);
  EXPECT_EQ(pop->GetLadderLineNo(), 1);
  EXPECT_EQ(pop->GetLadderColNo(), 1);
  EXPECT_EQ(u.m.GetBlockCount(), 1);
}

TEST(Rebuild, NotAndInstructionsAfterAnOutput) {
  // One expected cell. Only the cells that tell the cases apart are listed; the wire between them
  // is not checked in full.
  struct Cell {
    int line;
    int col;  // -1: the last column
    int code;
    int vflag;
  };
  const struct {
    const char* name;
    std::initializer_list<const char*> lines;
    std::vector<Cell> cells;
  } cases[] = {
      {"NOT in series",
       {"LOAD X0", "NOT", "OUT Y0"},
       {{0, 0, 80, 0}, {0, 1, 97, 0}, {0, 2, 32, 0}, {0, -1, 112, 0}}},
      {"parallel outputs",
       {"LOAD X0", "OUT Y0", "OUT Y1"},
       {{0, -1, 112, 0}, {1, 0, 32, 1}, {1, 1, 32, 0}, {1, -1, 112, 0}}},
      {"a contact after an output",
       {"LOAD X0", "OUT Y0", "AND X1", "OUT Y1"},
       {{1, 0, 32, 1}, {1, 1, 80, 0}, {1, 2, 32, 0}, {1, -1, 112, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Upload u;
    ASSERT_EQ(u.Program(c.lines), 1);
    EXPECT_EQ(u.m.GetBlockCount(), 1);
    EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(0)->GetBlockError(), 0);
    for (const Cell& cell : c.cells) {
      // The column count is known only once the grid exists, so the table writes the last column
      // as -1 and it is resolved here.
      const CDiagramEntity* e = u.At(cell.line, cell.col < 0 ? u.Columns() - 1 : cell.col);
      ASSERT_NE(e, nullptr) << cell.line << "," << cell.col;
      EXPECT_EQ(e->GetLadderCode(), cell.code) << cell.line << "," << cell.col;
      EXPECT_EQ(e->GetVLadderFlag(), cell.vflag) << cell.line << "," << cell.col;
    }
  }
}

// A rung is first built in a temporary table and gets its place in the program later. The line
// number is held in three places, the block, the instruction record and the cell, and
// RelocateToLine has to move all of them together; the three checks after it cover one each.
TEST(Rebuild, RelocationMovesBlocksCellsAndInstructions) {
  Upload u;
  CTempRungManager r;
  r.SetColumnCount(u.Columns());
  auto load = std::make_unique<CVRKRealNmemonicData>();
  load->SetCommandID(0x10);
  CObArray cells;
  cells.Add(new CVRKLadderEntityOpen);
  load->SetDiagramEntity(cells);
  load->SetDeleteDiagramEntity(1);
  ASSERT_EQ(r.AddCommand(0, load.get(), 1), 1);
  r.RelocateToLine(5);
  EXPECT_EQ(r.GetBlock(0)->GetBlockStartLineNo(), 5);
  EXPECT_EQ(r.GetBlock(0)->GetAtData(0)->GetLadderLineNo(), 5);
  EXPECT_EQ(r.GetTable().GetAt(0, 0)->GetLineNo(), 5);
  EXPECT_EQ(r.ReplaceLadderLines(5, 1, u.grid.get()), 1);
  EXPECT_EQ(u.At(5, 0)->GetLadderCode(), 80);
  EXPECT_EQ(r.GetUsedLineCount(), 0);
}

TEST(Rebuild, AndLoadMovesTheSecondBlockUpOntoTheFirst) {
  Upload u;
  ASSERT_EQ(u.Program({"LOAD X0", "LOAD X1", "ANDL", "OUT Y0"}), 1);
  ASSERT_EQ(u.m.GetBlockCount(), 1);
  EXPECT_EQ(u.At(0, 1)->GetLadderCode(), 80);
  EXPECT_EQ(u.At(1, 0), nullptr);
  EXPECT_EQ(u.Instr(0, 1)->GetLadderLineNo(), 0);
  EXPECT_EQ(u.Instr(0, 1)->GetLadderColNo(), 1);
  EXPECT_EQ(u.Instr(0, 2)->GetLadderLineNo(), -1);  // ANDL has no cells
  EXPECT_EQ(u.At(0, u.Columns() - 1)->GetLadderCode(), 112);
}

TEST(Rebuild, OrLoadPadsTheNarrowerBlockAndJoins) {
  Upload u;
  ASSERT_EQ(u.Program({"LOAD X0", "AND X3", "LOAD X1", "ORL", "OUT Y0"}), 1);
  ASSERT_EQ(u.m.GetBlockCount(), 1);
  EXPECT_EQ(u.At(1, 0)->GetLadderCode(), 80);
  ASSERT_TRUE(IsHLink(u.At(1, 1)));
  EXPECT_EQ(u.At(1, 1)->GetVLadderFlag(), 1);
  const CVRKRealNmemonicData* orl = u.Instr(0, 3);
  EXPECT_EQ(orl->GetLadderLineNo(), 0);
  EXPECT_EQ(orl->GetLadderColNo(), 2);
  EXPECT_EQ(u.Instr(0, 4)->GetFillHLineStartColNo(), 2);
}

TEST(Rebuild, TwoInputBoxMergesItsBlocks) {
  // A box whose operands join both blocks: each block's line runs to it.
  CTempRungManager r;
  // Ten columns make the positions easy to follow: a box two columns wide is right-aligned at
  // columns 8 and 9, and the wire of each operand line runs from column 1 to 7.
  r.SetColumnCount(10);
  auto make = [](int id, int inputs, int output) {
    auto rec = std::make_unique<CVRKRealNmemonicData>();
    rec->SetCommandID(id);
    rec->IsOutputCommand(output);
    CObArray cells;
    if (id == 0x10) {
      cells.Add(new CVRKLadderEntityOpen);
    } else {
      for (int k = 0; k < 2 * inputs; ++k) {
        auto* piece = new CVRKLadderEntityAppCmd;
        piece->SetColCnt(2);
        piece->SetLineCnt(inputs);
        piece->SetColOffsetNo(k % 2);
        piece->SetLineOffsetNo(k / 2);
        piece->SetInputFlag(k % 2 == 0 ? 1 : 0);
        cells.Add(piece);
      }
    }
    rec->SetDiagramEntity(cells);
    rec->SetDeleteDiagramEntity(1);
    return rec;
  };
  auto a = make(0x10, 0, 0);
  auto b = make(0x10, 0, 0);
  auto box = make(0x3000, 2, 1);
  EXPECT_EQ(r.AddCommand(0, a.get(), 1), 1);
  EXPECT_EQ(r.AddCommand(1, b.get(), 1), 1);
  EXPECT_EQ(r.AddCommand(2, box.get(), 1), 1);
  ASSERT_EQ(r.GetBlockCount(), 1);
  const CVRKBlockNmemonicData* block = r.GetBlock(0);
  EXPECT_EQ(block->GetDataCount(), 3);
  EXPECT_EQ(block->GetBlockEndLineNo(), 1);
  EXPECT_EQ(r.GetTable().GetAt(0, 8)->GetLadderCode(), 128);
  EXPECT_TRUE(IsHLink(r.GetTable().GetAt(1, 1)));
  EXPECT_TRUE(IsHLink(r.GetTable().GetAt(0, 7)));
}

TEST(Rebuild, LabelAndOnlyThisTakeALineOfTheirOwn) {
  Upload u;
  u.t.AddLabel(3, "LOOP");
  // The label instruction as the controller sends it: its number, 3.
  ASSERT_EQ(u.Kind(1, L("0901FF000003") + u.Codes({"LOAD X0", "OUT Y0", "END"})), 1);
  ASSERT_EQ(u.m.GetBlockCount(), 3);
  const CVRKBlockNmemonicData* label = u.m.GetBlockNmemonicDataFromIndex(0);
  EXPECT_EQ(label->IsRungOK(), 1);
  EXPECT_EQ(label->GetBlockStartLineNo(), 0);
  EXPECT_TRUE(IsHLink(u.At(0, u.Columns() - 1)));
  const CVRKBlockNmemonicData* end = u.m.GetBlockNmemonicDataFromIndex(2);
  EXPECT_EQ(end->IsRungOK(), 1);
  EXPECT_EQ(end->GetBlockStartLineNo(), 2);
  EXPECT_TRUE(IsHLink(u.At(2, 0)));
}

TEST(Rebuild, WhatDoesNotFitBecomesErrorBlocks) {
  {
    SCOPED_TRACE("AND without LOAD, and what follows piles up below");
    Upload u;
    ASSERT_EQ(u.Program({"AND X1", "AND X2"}), 1);
    ASSERT_EQ(u.m.GetBlockCount(), 2);
    for (int b = 0; b < 2; ++b) {
      EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(b)->GetBlockError(), 1);
      EXPECT_EQ(u.Instr(b, 0)->GetLadderLineNo(), b);
      EXPECT_EQ(u.Instr(b, 0)->GetLadderColNo(), 0);
    }
  }
  {
    SCOPED_TRACE("AND past the last column");
    CTempRungManager r;
    r.SetColumnCount(3);
    auto rec = [](int id) {
      auto d = std::make_unique<CVRKRealNmemonicData>();
      d->SetCommandID(id);
      CObArray cells;
      cells.Add(new CVRKLadderEntityOpen);
      d->SetDiagramEntity(cells);
      d->SetDeleteDiagramEntity(1);
      return d;
    };
    auto a = rec(0x10);
    auto b = rec(0x20);
    auto c = rec(0x20);
    r.AddCommand(0, a.get(), 1);
    r.AddCommand(1, b.get(), 1);
    r.AddCommand(2, c.get(), 1);  // column 2 is the last: no room
    ASSERT_EQ(r.GetBlockCount(), 2);
    EXPECT_EQ(r.GetBlock(1)->GetBlockError(), 1);
    EXPECT_EQ(r.GetBlock(1)->GetBlockStartLineNo(), 1);
  }
}

TEST(Rebuild, AnOutputJoinsTheRungOpenedLastAtOrBeforeItsIndex) {
  // The caller numbers the instructions; the coil's cells go behind the
  // operand block, but its record belongs to the rung opened last at or
  // before its own index, or to a new, incomplete rung when there is none.
  const struct {
    const char* name;
    // The list indexes passed with the first and the second LOAD. They need not rise: the table
    // uses falling ones to separate the order of adding from the order of indexes.
    int loadIndexes[2];
    int outIndex;
    int blocks;
    int owner;        // the block holding the coil
    int ownerFirst;   // that block's first list index
    int ownerCount;   // instructions in it
    int ownerEndLine;
  } cases[] = {
      {"in program order", {0, 1}, 2, 2, 1, 1, 2, 1},
      {"an earlier rung opened at a higher index", {2, 0}, 3, 2, 0, 2, 2, 1},
      {"no rung opened at or before it", {5, 4}, 3, 3, 2, 3, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempRungManager r;
    r.SetColumnCount(10);
    auto a = OneCell<CVRKLadderEntityOpen>(0x10);
    auto b = OneCell<CVRKLadderEntityOpen>(0x10);
    auto coil = OneCell<CVRKLadderEntityCoil>(0x40, 1);
    ASSERT_EQ(r.AddCommand(c.loadIndexes[0], a.get(), 1), 1);
    ASSERT_EQ(r.AddCommand(c.loadIndexes[1], b.get(), 1), 1);
    ASSERT_EQ(r.AddCommand(c.outIndex, coil.get(), 1), 1);
    // Drawn behind the operand block (the second LOAD, line 1) either way.
    ASSERT_NE(r.GetTable().GetAt(1, 9), nullptr);
    EXPECT_EQ(r.GetTable().GetAt(1, 9)->GetLadderCode(), 112);
    EXPECT_TRUE(IsHLink(r.GetTable().GetAt(1, 1)));
    ASSERT_EQ(r.GetBlockCount(), c.blocks);
    const CVRKBlockNmemonicData* owner = r.GetBlock(c.owner);
    EXPECT_EQ(r.GetBlockFirstIndex(c.owner), c.ownerFirst);
    ASSERT_EQ(owner->GetDataCount(), c.ownerCount);
    EXPECT_EQ(owner->GetLastData()->GetLadderLineNo(), 1);
    EXPECT_EQ(owner->GetLastData()->GetFillHLineStartColNo(), 1);
    EXPECT_EQ(owner->GetBlockEndLineNo(), c.ownerEndLine);
    // A block shown while the list is still read is counted and judged.
    EXPECT_EQ(owner->IsRungOK(), c.ownerCount == 1 ? 0 : 1);
    EXPECT_EQ(owner->GetStoredItemCount(), c.ownerCount);
    EXPECT_EQ(owner->GetLastData()->GetParentBlockData(), owner);
    for (int i = 0; i < r.GetBlockCount(); ++i) {
      if (i != c.owner) {
        EXPECT_EQ(r.GetBlock(i)->GetDataCount(), 1) << i;
      }
    }
  }
}

// A label block reports first index 0 whatever index it was added with. Here the labels come in at
// 4 and 5, yet the first indexes read 3, 0, 0, 6. Code that looks a rung up by its first index
// must therefore not assume that the values rise from block to block.
TEST(Rebuild, LabelBlocksStartAtListIndexZero) {
  CTempRungManager r;
  r.SetColumnCount(10);
  auto load = OneCell<CVRKLadderEntityOpen>(0x10);
  auto label = OneCell<CVRKLadderEntityAppCmdLabel>(0x901);
  auto sub = OneCell<CVRKLadderEntityAppCmdLabel>(0x903);
  auto load2 = OneCell<CVRKLadderEntityOpen>(0x10);
  ASSERT_EQ(r.AddCommand(3, load.get(), 1), 1);
  ASSERT_EQ(r.AddCommand(4, label.get(), 1), 1);
  ASSERT_EQ(r.AddCommand(5, sub.get(), 1), 1);
  ASSERT_EQ(r.AddCommand(6, load2.get(), 1), 1);
  ASSERT_EQ(r.GetBlockCount(), 4);
  EXPECT_EQ(r.GetBlockFirstIndex(0), 3);
  EXPECT_EQ(r.GetBlockFirstIndex(1), 0);
  EXPECT_EQ(r.GetBlockFirstIndex(2), 0);
  EXPECT_EQ(r.GetBlockFirstIndex(3), 6);
  EXPECT_EQ(r.GetBlock(1)->IsRungOK(), 1);
}

TEST(Rebuild, OrLoadLeavesTheNarrowerLinePlainWireUpToTheJoin) {
  // A vertical flag left on the narrower block's line before the join
  // column would short it to the line above; the join has one vertical,
  // at the column left of the join column.
  CTempRungManager r;
  r.SetColumnCount(10);
  auto a = OneCell<CVRKLadderEntityOpen>(0x10);
  auto a2 = OneCell<CVRKLadderEntityOpen>(0x20);
  auto a3 = OneCell<CVRKLadderEntityOpen>(0x20);
  auto b = OneCell<CVRKLadderEntityOpen>(0x10);
  auto orl = std::make_unique<CVRKRealNmemonicData>();
  orl->SetCommandID(0x34);
  ASSERT_EQ(r.AddCommand(0, a.get(), 1), 1);
  ASSERT_EQ(r.AddCommand(1, a2.get(), 1), 1);
  ASSERT_EQ(r.AddCommand(2, a3.get(), 1), 1);
  ASSERT_EQ(r.AddCommand(3, b.get(), 1), 1);
  // Plants two leftover verticals on the narrower line, one on a link cell at column 1 and one on
  // the contact at column 0, so that ORL has something to clear.
  auto* stale = new CVRKLadderEntityVHLine;
  stale->SetVLadderFlag(1);
  r.GetTable().SetAt(1, 1, stale);
  r.GetTable().GetAt(1, 0)->SetVLadderFlag(1);
  ASSERT_EQ(r.AddCommand(4, orl.get(), 1), 1);
  ASSERT_EQ(r.GetBlockCount(), 1);
  EXPECT_EQ(r.GetBlock(0)->GetBlockError(), 0);
  // The upper block is three contacts wide, so the join column is 3 and the single vertical
  // belongs at column 2. Columns 0 and 1 must have lost the planted flags, and columns 1 and 2
  // must be wire.
  for (int col = 0; col < 3; ++col) {
    const CDiagramEntity* cell = r.GetTable().GetAt(1, col);
    ASSERT_NE(cell, nullptr) << col;
    EXPECT_EQ(cell->GetVLadderFlag(), col == 2 ? 1 : 0) << col;
    if (col > 0) {
      EXPECT_TRUE(IsHLink(cell)) << col;
    }
  }
  // The vertical belongs to the lower line alone; the upper line's cell at the same column stays
  // unflagged.
  EXPECT_EQ(r.GetTable().GetAt(0, 2)->GetVLadderFlag(), 0);
}

TEST(Rebuild, AnErrorWithoutCellsMarksItsLine) {
  // ANDL, ORL and the stack instructions have no cells: their error rung
  // gets a link cell carrying no line at column 0, so the ladder shows the
  // rung and the program check finds it there.
  const struct {
    std::initializer_list<const char*> lines;
    int line;
  } cases[] = {
      {{"ANDL", "LOAD X0", "OUT Y0"}, 0},
      {{"LOAD X0", "ORL", "OUT Y0"}, 1},
      {{"MPOP"}, 0},
  };
  for (const auto& c : cases) {
    Upload u;
    ASSERT_EQ(u.Program(c.lines), 1);
    SCOPED_TRACE(c.line);
    CVRKBlockNmemonicData* error = nullptr;
    for (int b = 0; b < u.m.GetBlockCount(); ++b)
      if (u.m.GetBlockNmemonicDataFromIndex(b)->GetBlockError() == 1) error = u.m.GetBlockNmemonicDataFromIndex(b);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetBlockStartLineNo(), c.line);
    EXPECT_EQ(error->GetBlockEndLineNo(), c.line);
    // The record itself has no cells; the mark found in the grid was added for the block. It is
    // told apart from real wire by both flags being 0, and nothing is drawn to the right of it.
    EXPECT_EQ(error->GetAtData(0)->GetSizeOfDiagramEntity(), 0);
    const CDiagramEntity* mark = u.At(c.line, 0);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetLadderCode(), 32);
    EXPECT_EQ(mark->GetHLadderFlag(), 0);
    EXPECT_EQ(mark->GetVLadderFlag(), 0);
    EXPECT_EQ(u.At(c.line, 1), nullptr);
    // What follows starts below it.
    const CVRKBlockNmemonicData* last = u.m.GetBlockNmemonicDataFromIndex(u.m.GetBlockCount() - 1);
    // In the list made of MPOP alone the error block is also the last one, so there is nothing
    // below it to compare.
    if (last != error) {
      EXPECT_GT(last->GetBlockStartLineNo(), c.line);
    }
  }
}

TEST(Rebuild, AnUnhandledInstructionIsKeptInAnErrorBlockAndReportedOnce) {
  Upload u;
  kv::testing::ScopedMessageBoxes boxes;
  CObArray records;
  // Two records with command numbers the rebuilder does not handle. The second one shows that the
  // message names only the first, although both are kept.
  for (int i = 0; i < 2; ++i) {
    auto* odd = new CVRKRealNmemonicData;
    odd->SetCommandID(0x7770 + i);
    odd->SetCommandName(i == 0 ? L("ODD") : L("ODDER"));
    records.Add(odd);
  }
  CTempRungManager r;
  // The result 0 tells the caller that the instruction was not handled, and the index remembered
  // is the one the caller passed in, 4, not the position in the manager. The instruction is still
  // kept, in an error block.
  EXPECT_EQ(r.AddCommand(4, static_cast<CVRKRealNmemonicData*>(records.GetAt(0)), 1), 0);
  EXPECT_EQ(r.GetUnhandledIndexes(), std::vector<int>{4});
  EXPECT_EQ(r.GetBlock(0)->GetBlockError(), 1);
  EXPECT_EQ(u.m.BuildUploadData(&records), 1);
  ASSERT_EQ(u.m.GetBlockCount(), 2);
  EXPECT_EQ(u.Instr(1, 0)->GetCommandName(), L("ODDER"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The blank after the name matters: without it, a message naming ODDER would match as well.
  EXPECT_TRUE(boxes.shown()[0].text.contains(L("ODD "))) << boxes.shown()[0].text.toStdString();
}

TEST(Rebuild, LeadingNopsMakeOnePlainBlock) {
  Upload u;
  ASSERT_EQ(u.Program({"NOP", "NOP", "LOAD X0", "OUT Y0"}), 1);
  ASSERT_EQ(u.m.GetBlockCount(), 2);
  const CVRKBlockNmemonicData* nops = u.m.GetBlockNmemonicDataFromIndex(0);
  EXPECT_EQ(nops->GetBlockKind(), CVRKBlockNmemonicData::kKindPlain);
  EXPECT_EQ(nops->GetDataCount(), 2);
  EXPECT_EQ(nops->GetBlockStartLineNo(), -1);
  EXPECT_EQ(nops->GetBlockEndLineNo(), -1);
  EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(1)->GetBlockStartLineNo(), 0);
}

// Uploads a program, then lets the converter read the ladder back from the grid and compares the
// two instruction lists. Where back is null, the uploaded form must come back unchanged. Otherwise
// the drawing has more than one spelling, and back gives the one the converter writes.
TEST(Rebuild, RebuiltRungsConvertBackToTheSameInstructions) {
  const struct {
    std::vector<const char*> lines;
    const char* back;  // the converter's form when it differs
  } programs[] = {
      {{"LOAD X0", "AND X1", "OUT Y0"}, nullptr},
      {{"LOAD X0", "OR X2", "OUT Y0"}, nullptr},
      {{"LOAD X0", "NOT", "OUT Y0"}, nullptr},
      // Coils stacked behind one condition draw the same with or without the
      // stack instructions; the converter writes them in the stack form.
      {{"LOAD X0", "OUT Y0", "OUT Y1"}, "LOAD X0000,MPUSH,OUT Y0000,MPOP,OUT Y0001"},
      {{"LOAD X0", "OUT Y0", "OUT Y1", "OUT Y2"}, "LOAD X0000,MPUSH,OUT Y0000,MLOAD,OUT Y0001,MPOP,OUT Y0002"},
      {{"LOAD X0", "OUT Y0", "AND X1", "OUT Y1"}, "LOAD X0000,MPUSH,OUT Y0000,MPOP,AND X0001,OUT Y0001"},
      {{"LOAD X0", "MPUSH", "OUT Y0", "MPOP", "OUT Y1"}, nullptr},
      {{"LOAD X0", "MPUSH", "OUT Y0", "MLOAD", "OUT Y1", "MPOP", "OUT Y2"}, nullptr},
      {{"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MPOP", "AND X2", "OUT Y1"}, nullptr},
      {{"LOAD X0", "AND X1", "LOAD X2", "AND X3", "ORL", "OUT Y0"}, nullptr},
      {{"LOAD X0", "LOAD X1", "OR X2", "ANDL", "OUT Y0"}, nullptr},
  };
  for (const auto& p : programs) {
    const auto& lines = p.lines;
    Upload u;
    QString text;
    for (const char* line : lines) text += u.Code(line);
    ASSERT_EQ(u.Kind(1, text), 1);
    // The expected list is taken from the uploaded records rather than from the typed lines,
    // because the catalogue writes operands in full: X0 is typed, X0000 comes back.
    QStringList want;
    for (int i = 0; i < u.m.GetBlockNmemonicDataFromIndex(0)->GetDataCount(); ++i)
      want << u.Instr(0, i)->GetNmemonicCode();
    if (p.back != nullptr) want = L(p.back).split(QLatin1Char(','));
    SCOPED_TRACE(want.join(QLatin1Char(',')).toStdString());
    CVRKLadderNmemonicCvtTool tool(u.grid.get(), &u.m);
    QStringList texts;
    CObArray records;
    tool.GetTovicArrayNmemonicData(texts, records, 0, 1, -1, 0, 0, -1);
    QStringList got;
    for (CObject* o : records) {
      got << static_cast<CVRKRealNmemonicData*>(o)->GetNMemonicName();
      // The converter leaves its records to the caller, and the array does not delete what it
      // points to. The name has to be read before the record goes.
      delete o;
    }
    EXPECT_EQ(got, want);
  }
}

// A rung comment stands on a line of its own above the rung below it: what
// follows it is drawn as at the head of a list, whatever the blocks before
// it hold, and the blocks before it stay as they were drawn. A series,
// parallel, join, branch or output that took its operand from above the
// comment drew its links through the comment's line into the rung above.
TEST(Rebuild, WhatFollowsARungCommentIsDrawnAsAtTheHeadOfAList) {
  // The lines on either side of the comment. Many of the second lists begin with something that
  // needs an operand, such as AND, ORL or OUT, and would reach into the first list if the comment
  // did not stop it.
  const struct {
    std::vector<const char*> before;
    std::vector<const char*> after;
  } cases[] = {
      {{"LOAD X3"}, {"OR X2"}},
      {{"LOAD X3"}, {"OR>= D0 5", "LOAD X3"}},
      {{"LOAD X0"}, {"AND X1", "OUT Y0"}},
      {{"LOAD X0"}, {"NOP", "AND X1"}},
      {{"LOAD X0"}, {"NOT"}},
      {{"LOAD X0"}, {"OUT Y0"}},
      {{"LOAD X0", "LOAD X1"}, {"ORL"}},
      {{"LOAD X0", "OR X2"}, {"LOAD X1", "ANDL"}},
      {{"LOAD X0", "MPUSH"}, {"OUT Y0", "MPOP", "OUT Y1"}},
      {{"LOAD X0"}, {"MPUSH"}},
      {{"LOAD X0"}, {"LOAD X1", "CTU C0 5"}},
      {{"LOAD X0", "OUT Y0"}, {"AND X1", "OUT Y1"}},
  };
  // The records of the lines, in the order given; deleted with the owner.
  struct Records {
    // In a case, both Records are declared before the rung managers and so are destroyed after
    // them; the records are still alive while the managers are taken down.
    ~Records() {
      for (CObject* o : list) delete o;
    }
    CObArray list;
  };
  // Turns the lines into one code text and has the manager parse it into records, which land in
  // the owner passed in. Nothing goes into the grid; the cases below feed the records to rung
  // managers themselves.
  const auto read = [](Upload& u, const std::vector<const char*>& lines, Records& out) {
    QString codes;
    for (const char* line : lines) codes += u.Code(line);
    return codes.isEmpty() || u.m.ReadProgramCodes(nullptr, codes, out.list, false) != 0;
  };
  // Compares what a line looks like: which columns are empty, the kind of each cell and both of
  // its link flags. Line numbers are left out because the two lines usually stand at different
  // heights.
  const auto sameLine = [](const CTempCMT& a, int lineA, const CTempCMT& b, int lineB, int columns) {
    for (int c = 0; c < columns; ++c) {
      const CDiagramEntity* x = a.GetAt(lineA, c);
      const CDiagramEntity* y = b.GetAt(lineB, c);
      if ((x == nullptr) != (y == nullptr)) return false;
      if (x == nullptr) continue;
      if (x->GetLadderCode() != y->GetLadderCode() || x->GetHLadderFlag() != y->GetHLadderFlag() ||
          x->GetVLadderFlag() != y->GetVLadderFlag())
        return false;
    }
    return true;
  };
  // Blocks [fromA, ...) of a against blocks [fromB, ...) of b, a's lines
  // `shift` below b's.
  const auto sameBlocks = [](const CTempRungManager& a, int fromA, int countA, const CTempRungManager& b,
                             int shift) {
    // The range taken from the first manager has to match all the blocks of the second, so an
    // extra or a missing block fails before the blocks are compared one by one.
    if (countA != b.GetBlockCount()) return false;
    for (int i = 0; i < countA; ++i) {
      const CVRKBlockNmemonicData* x = a.GetBlock(fromA + i);
      const CVRKBlockNmemonicData* y = b.GetBlock(i);
      const auto moved = [shift](int line) { return line < 0 ? line : line + shift; };
      if (x->GetBlockKind() != y->GetBlockKind() || x->GetBlockError() != y->GetBlockError() ||
          x->IsRungOK() != y->IsRungOK() || x->GetDataCount() != y->GetDataCount() ||
          x->GetBlockStartLineNo() != moved(y->GetBlockStartLineNo()) ||
          x->GetBlockEndLineNo() != moved(y->GetBlockEndLineNo()))
        return false;
    }
    return true;
  };
  // One case; a fatal failure ends the case, not the table.
  const auto check = [&](const std::vector<const char*>& beforeLines, const std::vector<const char*>& afterLines) {
    Upload u;
    Records before;
    Records after;
    ASSERT_TRUE(read(u, beforeLines, before));
    ASSERT_TRUE(read(u, afterLines, after));
    const int columns = u.Columns();
    const auto builder = [columns]() {
      auto r = std::make_unique<CTempRungManager>(0);
      r->SetColumnCount(columns);
      return r;
    };
    // Both parts in one run, with the comment between them.
    auto whole = builder();
    int index = 0;
    for (CObject* o : before.list) whole->AddCommand(index++, static_cast<CVRKRealNmemonicData*>(o), 1);
    const int beforeBlocks = whole->GetBlockCount();
    // Taken before the comment is added, this is the first free line and so the one the comment
    // must occupy.
    const int commentLine = whole->GetUsedLineCount();
    whole->AddRungComment(L("pump"));
    // The comment uses up a list index as well. With one record before it, that record has index
    // 0, the comment has 1, and what follows starts at 2.
    ++index;
    for (CObject* o : after.list) whole->AddCommand(index++, static_cast<CVRKRealNmemonicData*>(o), 1);
    // Each part alone.
    auto head = builder();
    index = 0;
    for (CObject* o : before.list) head->AddCommand(index++, static_cast<CVRKRealNmemonicData*>(o), 1);
    // This manager starts again at index 0 with nothing drawn, which makes it the model for how
    // the second part must look below the comment.
    auto tail = builder();
    index = 0;
    for (CObject* o : after.list) tail->AddCommand(index++, static_cast<CVRKRealNmemonicData*>(o), 1);

    ASSERT_EQ(whole->GetUsedLineCount(), commentLine + 1 + tail->GetUsedLineCount());
    ASSERT_GT(whole->GetBlockCount(), beforeBlocks);
    EXPECT_TRUE(sameBlocks(*whole, 0, beforeBlocks, *head, 0));
    const CVRKBlockNmemonicData* comment = whole->GetBlock(beforeBlocks);
    EXPECT_EQ(comment->IsRungCommentBlock(), 1);
    EXPECT_EQ(comment->GetBlockStartLineNo(), commentLine);
    EXPECT_TRUE(sameBlocks(*whole, beforeBlocks + 1, whole->GetBlockCount() - beforeBlocks - 1, *tail,
                           commentLine + 1));
    for (int line = 0; line < commentLine; ++line)
      EXPECT_TRUE(sameLine(whole->GetTable(), line, head->GetTable(), line, columns)) << "line " << line;
    EXPECT_EQ(whole->GetTable().GetLine(commentLine)->GetLineKind(), 1);
    // The comment's line must hold no cell at all: a vertical passing through it would need a link
    // cell here.
    for (int col = 0; col < columns; ++col) EXPECT_EQ(whole->GetTable().GetAt(commentLine, col), nullptr) << col;
    for (int line = 0; line < tail->GetUsedLineCount(); ++line)
      EXPECT_TRUE(sameLine(whole->GetTable(), commentLine + 1 + line, tail->GetTable(), line, columns))
          << "line " << commentLine + 1 + line;
  };
  for (const auto& c : cases) {
    std::string name;
    for (const char* line : c.before) name += std::string(line) + ", ";
    name += "; comment";
    for (const char* line : c.after) name += ", " + std::string(line);
    SCOPED_TRACE(name);
    check(c.before, c.after);
  }
}

// ---------------------------------------------------------------- program

TEST(UploadProgram, ResultsAndProgress) {
  {
    Upload u;
    // An upload with no text at all succeeds for each kind. Kinds 2 and 7 also accept a text
    // without adding blocks, whereas a program text that cannot be read gives 0.
    for (int kind = 0; kind <= 8; ++kind) {
      const QStringList none;
      EXPECT_EQ(u.m.ParsingUploadData(nullptr, kind, &none, nullptr), 1) << kind;
    }
    EXPECT_EQ(u.Kind(2, L("ABCD")), 1);
    EXPECT_EQ(u.Kind(7, L("ABCD")), 1);
    EXPECT_EQ(u.m.GetBlockCount(), 0);
    EXPECT_EQ(u.Kind(1, L("FFF")), 0);
  }
  {
    Upload u;
    ASSERT_EQ(u.Program({"LOAD X0", "OUT Y0"}), 1);
    // Puts an unreadable code between two good instructions. The LOAD X1 before it has already
    // been read when the fault is met, yet none of it may reach the program: the block, its code
    // and the cell checked below are still those of the earlier upload.
    const QString bad = u.Codes({"LOAD X1"}) + L("7E7E") + u.Codes({"OUT Y1"});
    EXPECT_EQ(u.Kind(1, bad), 0);
    ASSERT_EQ(u.m.GetBlockCount(), 1);
    EXPECT_EQ(u.Instr(0, 0)->GetDownloadCode(), u.Code("LOAD X0"));
    EXPECT_EQ(u.At(0, 0)->GetLadderCode(), 80);
    // A function definition read before the rejected text leaves the
    // function's operand devices as they were.
    CVRKLadderLabelData* fn = u.t.AddLabel(5, "FN", {0, 1});
    EXPECT_EQ(u.Kind(1, L("0905FF000005") + L("7E7E")), 0);
    EXPECT_EQ(fn->operandDevices.GetSize(), 0);
    EXPECT_EQ(u.t.labels.GetLabelCount(), 1);
    EXPECT_EQ(u.m.GetBlockCount(), 1);
    // The same definition without the unreadable rest is accepted, and the two operands declared
    // for the function now get their two devices.
    EXPECT_EQ(u.Kind(1, L("0905FF000005")), 1);
    EXPECT_EQ(fn->operandDevices.GetSize(), 2);
  }
  {
    Upload u;
    kv::testing::RecordingReceiver progress;
    const QString load = u.Code("LOAD X0");
    const QString out = u.Code("OUT Y0");
    ASSERT_EQ(u.Program({"LOAD X0", "OUT Y0"}, &progress), 1);
    // The receiver gets a range, a reset and then one step for each instruction, four messages for
    // two instructions. Range and steps are counted in characters of the code text, so the two
    // step sizes, the lengths of the LOAD and OUT codes, add up to the range.
    ASSERT_EQ(progress.received.size(), 4u);
    EXPECT_EQ(progress.received[0].message, kv::UM_PROGRESS_RANGE);
    EXPECT_EQ(progress.received[0].lParam, load.size() + out.size());
    EXPECT_EQ(progress.received[1].message, kv::UM_PROGRESS_RESET);
    EXPECT_EQ(progress.received[2].message, kv::UM_PROGRESS_STEP);
    EXPECT_EQ(progress.received[2].wParam, static_cast<quintptr>(load.size()));
    EXPECT_EQ(progress.received[2].lParam, load.size());
    EXPECT_EQ(progress.received[3].lParam, out.size());
  }
}

TEST(UploadProgram, ReferenceNumbers) {
  // Jumps and calls carry the reference number from character 8, FOR from
  // character 16.
  const struct {
    // In the JMP text, 0900FF00 fills characters 0 to 7 and the digits after it are 0003, giving
    // 3. In the FOR text the first sixteen characters are 0920FF00000A0000, and the 0007 after
    // them gives 7.
    const char* text;
    int reference;
  } cases[] = {
      {"0900FF000003", 3},                  // JMP
      {"0902FF000004", 4},                  // CALL
      {"0904FF000005" "0000" "0002" "05000000" "A8000000", 5},  // FCALL FN M0 D0
      {"0920FF00000A00000007", 7},          // FOR
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Upload u;
    u.t.AddLabel(3, "LOOP");
    u.t.AddLabel(4, "SUB");
    u.t.AddLabel(5, "FN", {0, 1});
    ASSERT_EQ(u.Kind(1, L(c.text)), 1);
    CObArray all;
    // Which block the instruction lands in does not matter, so the numbers are collected from all
    // of them. Comparing with a list of one also shows that the text was read as a single
    // instruction, operands included.
    u.m.GetBlockArrayAll(all);
    std::vector<int> refs;
    for (CObject* o : all)
      for (int i = 0; i < static_cast<CVRKBlockNmemonicData*>(o)->GetDataCount(); ++i)
        refs.push_back(static_cast<CVRKBlockNmemonicData*>(o)->GetAtData(i)->GetReferenceNo());
    EXPECT_EQ(refs, (std::vector<int>{c.reference}));
  }
}

// ---------------------------------------------------------------- comments

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

TEST(UploadComments, RungComments) {
  {
    Upload u;
    ASSERT_EQ(u.Program({"LOAD X0", "OUT Y0", "LOAD X1", "OUT Y1"}), 1);
    // The step is asked of the uploaded rung instead of being written as a number, since it
    // depends on how many steps the instructions before it take.
    const int step = u.m.GetBlockNmemonicDataFromIndex(1)->GetBlockStartStepNo();
    const QString s = QString::asprintf("%04X", step);
    // Each entry is the step in four hex digits, one more digit, the comment's bytes in hex, and a
    // CR. Both entries name the same step; the one with digit 0 ends up above the one with digit
    // 1.
    ASSERT_EQ(u.Kind(4, s + L("0") + Hex("first") + L("\r") + s + L("1") + Hex("second") + L("\r")), 1);
    ASSERT_EQ(u.m.GetBlockCount(), 4);
    EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(1)->GetRungComment(), L("first"));
    EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(2)->GetRungComment(), L("second"));
    EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(1)->GetBlockStartLineNo(), 1);
    EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(2)->GetBlockStartLineNo(), 2);
    EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(3)->GetBlockStartLineNo(), 3);
    EXPECT_EQ(u.grid->GetCmtLine(1)->GetLineKind(), 1);
    EXPECT_EQ(u.grid->GetCmtLine(2)->GetRungComment(), L("second"));
    EXPECT_EQ(u.At(3, 0)->GetLadderCode(), 80);
    // Past the last rung: the line after its end line.
    ASSERT_EQ(u.Kind(4, L("0FFF0") + Hex("tail") + L("\r")), 1);
    EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(4)->GetBlockStartLineNo(), 4);
  }
  {
    Upload u;
    kv::testing::ScopedMessageBoxes boxes;
    // No program has been read into this fixture, so the comment has no rung to stand above and
    // the upload is refused with one message.
    EXPECT_EQ(u.Kind(4, L("00100") + Hex("x") + L("\r")), 0);
    ExpectOneMessage(boxes, VRKTovicLadderEditorMessages::kUploadNoRungForComment);
  }
}

// A rung comment as long as the project file keeps one (256 bytes: 128
// Korean syllables, 512 hex digits) comes back whole, and the comment after
// it on its own rung; a longer field (a damaged text) is cut at the last
// whole character of its first 256 bytes and moves nothing either.
TEST(UploadComments, ALongRungCommentKeepsTheNextOneInItsPlace) {
  // Eight syllables repeated sixteen times make 128, at two bytes each in the Korean code page.
  const QString syllables = QStringLiteral("가나다라마바사아").repeated(16);
  const struct {
    const char* what;
    QString hex;
    // The comment expected back. For a letter and 128 syllables the field is 257 bytes long: the
    // letter and 127 syllables take 255, and byte 256 would be half of the last syllable, so that
    // syllable is dropped whole. The 300 letters are simply cut to 256.
    QString comes;
  } cases[] = {
      {"128 syllables", Hex(MultiByteFromWide(syllables)), syllables},
      {"127 syllables and a letter", Hex(MultiByteFromWide(syllables.left(127) + L("A"))), syllables.left(127) + L("A")},
      {"256 letters", Hex(QByteArray(256, 'W')), QString(256, QLatin1Char('W'))},
      {"a letter and 128 syllables", Hex("A" + MultiByteFromWide(syllables)), L("A") + syllables.left(127)},
      {"300 letters", Hex(QByteArray(300, 'W')), QString(256, QLatin1Char('W'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Upload u;
    ASSERT_EQ(u.Program({"LOAD X0", "OUT Y0", "LOAD X1", "OUT Y1"}), 1);
    const QString first = QString::asprintf("%04X", u.m.GetBlockNmemonicDataFromIndex(0)->GetBlockStartStepNo());
    const QString second = QString::asprintf("%04X", u.m.GetBlockNmemonicDataFromIndex(1)->GetBlockStartStepNo());
    ASSERT_EQ(u.Kind(4, first + L("0") + c.hex + L("\r") + second + L("0") + Hex("second") + L("\r")), 1);
    ASSERT_EQ(u.m.GetBlockCount(), 4);
    EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(0)->GetRungComment(), c.comes);
    EXPECT_EQ(u.m.GetBlockNmemonicDataFromIndex(2)->GetRungComment(), L("second"));
    EXPECT_EQ(u.grid->GetCmtLine(0)->GetRungComment(), c.comes);
    EXPECT_EQ(u.grid->GetCmtLine(1)->GetLineKind(), 0);
    EXPECT_EQ(u.grid->GetCmtLine(2)->GetRungComment(), L("second"));
    EXPECT_EQ(u.grid->GetCmtLine(3)->GetLineKind(), 0);
  }
}

TEST(UploadComments, LineComments) {
  Upload u;
  ASSERT_EQ(u.Program({"LOAD X0", "OUT Y0"}), 1);
  const QString korean = QString::fromUtf8("\xEC\xBD\x94\xEB\xA9\x98\xED\x8A\xB8");
  // A line comment belongs to a single instruction, so it is addressed by that instruction's own
  // step and not by the start of the rung.
  const int outStep = u.Instr(0, 1)->GetRealStepNo();
  // Unlike a rung comment, the entry has no extra digit between the step and the text. The second
  // entry names step 0200, which no instruction here has: it is passed over and the upload still
  // succeeds.
  const QString text = QString::asprintf("%04X", outStep) + Hex(MultiByteFromWide(korean)) + L("\r") + L("0200") +
                       Hex("none") + L("\r");
  ASSERT_EQ(u.Kind(3, text), 1);
  EXPECT_EQ(u.Instr(0, 1)->GetLineComment(), korean);
  EXPECT_TRUE(u.Instr(0, 0)->GetLineComment().isEmpty());
  kv::testing::ScopedMessageBoxes boxes;
  // 130 hex digits stand for 65 bytes, which is more than a line comment may have. Here the upload
  // is refused with a message, whereas a rung comment that is too long is cut.
  EXPECT_EQ(u.Kind(3, L("0000") + QString(130, QLatin1Char('4')) + L("\r")), 0);
  ExpectOneMessage(boxes, VRKTovicLadderEditorMessages::kUploadLineCommentTooLong);
}

TEST(UploadVariables, UnknownDevicesAreSkipped) {
  Upload u;
  CVRKDataArray vars;
  CVRKDeviceEntity* x0 = u.t.c.bit("X0");
  const QString x = QString::asprintf("%02X", x0->GetCode());
  // Names and comments arrive as hex of their bytes in the Korean code
  // page, zero bytes padding them as the download side writes them.
  const QString korean = QString::fromUtf8("\xEC\x8B\x9C\xEC\x9E\x91");
  // An entry is the device code in two hex digits, two zeros, the address in four digits, the
  // letter B, then the name and the comment in hex, each closed by a CR. The zero bytes after
  // START must not become part of the name.
  const QString entry = x + L("00") + QString::asprintf("%04X", x0->GetAddr()) + L("B") + Hex("START") +
                        L("0000\r") + Hex(MultiByteFromWide(korean)) + L("\r");
  const QString missing = L("EE000000B") + Hex("NONE") + L("\r") + Hex("no") + L("\r");
  // The unknown device comes first on purpose: the parser has to step over both of its text fields
  // to find the start of the next entry.
  EXPECT_EQ(u.Kind(5, missing + entry, &vars), 1);
  ASSERT_EQ(vars.GetSize(), 1);
  // The array holds the device map's own entity, not a copy, so the name and comment checked below
  // have been set on the device the rest of the program sees.
  EXPECT_EQ(vars.GetAt(0), x0);
  EXPECT_EQ(x0->GetVariable(), L("START"));
  EXPECT_EQ(x0->GetComment(), korean);
}

TEST(UploadLabels, EntriesAndFailures) {
  {
    Upload u;
    // An entry is the number and the operand count in two hex digits each, one flag for each
    // operand, then the name as plain text up to the CR. In 050201FN the number is 5, the count is
    // 2, the flags are 0 and 1, and the name is FN. LOOP has count 00, so its name follows at
    // once.
    ASSERT_EQ(u.Kind(6, L("050201FN\r0300LOOP\r")), 1);
    const CVRKLadderLabelData* fn = u.t.labels.GetEntity(5);
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn->name, L("FN"));
    EXPECT_EQ(fn->userFunc, 1);
    EXPECT_EQ(fn->operandCount, 2);
    EXPECT_EQ(fn->operandKinds.GetAt(0), 0);
    EXPECT_EQ(fn->operandKinds.GetAt(1), 1);
    EXPECT_EQ(fn->typeCode, 5);
    ASSERT_NE(u.t.labels.GetEntity(3), nullptr);
    EXPECT_EQ(u.t.labels.GetEntity(3)->typeCode, 3);
  }
  const struct {
    const char* text;
    // 7535 is expected where the text ends too early, 7534 where an entry is complete but its
    // content is not accepted.
    int message;
  } failures[] = {
      {"0502021FN\r", 7534},                          // operand flag "2"
      {"0300", 7535},                                 // the text ends before the name
      {"0502", 7535},           {"8000BIG\r", 7534},  // number 128
      {"0300A\r0300B\r", 7534},                       // number already held
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.text);
    // A new fixture for each case starts with no labels, so the duplicate number in the last case
    // can only come from its own text.
    Upload u;
    kv::testing::ScopedMessageBoxes boxes;
    EXPECT_EQ(u.Kind(6, L(f.text)), 0);
    ExpectOneMessage(boxes, f.message);
  }
  Upload u;
  kv::testing::ScopedMessageBoxes boxes;
  EXPECT_EQ(u.Kind(6, L("0300A\r0300B\r")), 0);
  // Labels are taken over one by one as they are read. The first entry stays when the second is
  // refused, and it is not overwritten; a refused program text, by contrast, leaves nothing of
  // itself behind.
  ASSERT_NE(u.t.labels.GetEntity(3), nullptr);
  EXPECT_EQ(u.t.labels.GetEntity(3)->name, L("A"));
}

TEST(Upload, EveryKindCutShortEndsCleanly) {
  Upload base;
  const QString kinds[] = {
      base.Codes({"LOAD X0", "AND X1", "OUT Y0"}),
      L("0000") + Hex("abc") + L("\r"),
      L("00000") + Hex("abc") + L("\r"),
      L("0A0000000BNAME\rCMT\r"),
      L("050201FN\r"),
  };
  // Runs parallel to the texts above: entry k is the upload kind under which text k is read. A new
  // text needs its kind added here and the loop bound raised.
  const int kindNo[] = {1, 3, 4, 5, 6};
  for (int k = 0; k < 5; ++k) {
    // Tries each text at each length from one character up to the whole. The results are not fixed
    // one by one, because some cuts fall on the end of a field and are accepted; the point is that
    // the parser stops at the end of the text and returns 0 or 1.
    for (qsizetype n = 1; n <= kinds[k].size(); ++n) {
      Upload u;
      kv::testing::ScopedMessageBoxes boxes;
      // A small program is loaded first, so that the comment texts find a rung and an instruction
      // at step 0 and their parsers run further than the lookup.
      ASSERT_EQ(u.Program({"LOAD X0", "OUT Y0"}), 1);
      CVRKDataArray vars;
      const int r = u.Kind(kindNo[k], kinds[k].left(n), &vars);
      EXPECT_TRUE(r == 0 || r == 1) << kindNo[k] << " " << n;
    }
  }
}

TEST(Upload, GetTextCrStopsAtCrNulAndKeepsUpToTheLimit) {
  QString field;
  // The result is the number of characters passed over, with the CR counted in, so the caller can
  // add it to its position and stand on the next field. For AB, CR, CD that is 3, while the field
  // itself holds only AB.
  EXPECT_EQ(CVRKLadderCmtNMManager::GetTextCr("AB\rCD", field), 3);
  EXPECT_EQ(field, L("AB"));
  EXPECT_EQ(CVRKLadderCmtNMManager::GetTextCr("", field), 0);
  // With a length given, reading ends there even though neither a CR nor a zero has been met, and
  // no CR is counted.
  EXPECT_EQ(CVRKLadderCmtNMManager::GetTextCr("ABC", 2, field), 2);
  EXPECT_EQ(field, L("AB"));
  // At most 512 characters are kept; a longer field is passed over up to
  // and with its CR, so that the next field starts after it.
  for (const int length : {511, 512, 513, 600}) {
    SCOPED_TRACE(length);
    const QByteArray text = QByteArray(length, 'A') + "\rNEXT";
    // For 513 characters the result is 514, although only 512 are kept. Both overloads have to
    // agree on this, the one that is told the length and the one that stops at the zero byte.
    EXPECT_EQ(CVRKLadderCmtNMManager::GetTextCr(text.constData(), text.size(), field), length + 1);
    EXPECT_EQ(field, QString(std::min(length, 512), QLatin1Char('A')));
    EXPECT_EQ(CVRKLadderCmtNMManager::GetTextCr(text.constData(), field), length + 1);
    EXPECT_EQ(field.size(), std::min(length, 512));
  }
  const QByteArray longText(600, 'A');
  // With no CR in the text the whole length is passed over and nothing is added for one, while the
  // kept part is still limited to 512.
  EXPECT_EQ(CVRKLadderCmtNMManager::GetTextCr(longText.constData(), longText.size(), field), 600);
  EXPECT_EQ(field.size(), 512);
  QString hex = L("414243");
  // Replaces the hex text with the characters it stands for, in the same string, and returns the
  // number of bytes: 41, 42 and 43 become ABC, which is 3.
  EXPECT_EQ(CVRKLadderCmtNMManager::ConvertHexaCodeToComment(hex), 3);
  EXPECT_EQ(hex, L("ABC"));
}

}  // namespace
