// The instruction list kept in step with the ladder: rungs converted again
// after edits, line shifts, rung-comment blocks and the block primitives, on
// small programs drawn into a grid of the program size. After an edit and
// its refresh calls the list must equal one rebuilt from the grid.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/app_command/testing/catalogue_fixture.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/block_view.h"
#include "ladder_editor/testing/fake_ladder_array_dialog.h"
#include "ladder_editor/testing/fake_user_function_coder.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_program_fixture.h"

namespace {

using kv::testing::DrawLadder;
using kv::testing::FakeLadderArrayDialog;
using kv::testing::FakeUserFunctionCoder;
using kv::testing::MakeProgramGrid;

using Block = CVRKBlockNmemonicData;

QString L(const char* s) { return QString::fromLatin1(s); }

using kv::testing::BlockView;

// What a block shows of itself: kind, lines, steps, instruction names and
// rung OK.
constexpr kv::testing::BlockViewParts kParts{.rungOK = true};
// Both overloads use kParts, so a view of one block and the views of a whole list carry the same
// parts and can be compared with ==.
BlockView ViewOf(const Block* block) { return kv::testing::ViewOf(block, kParts); }
std::vector<BlockView> ViewOf(CVRKLadderCmtNMManager& nm) { return kv::testing::ViewOf(nm, kParts); }

// Every block starts where the one before it ends, the first at step 0.
void ExpectContiguousSteps(CVRKLadderCmtNMManager& nm) {
  int step = 0;
  for (int i = 0; i < nm.GetBlockCount(); ++i) {
    const Block* block = nm.GetBlockNmemonicDataFromIndex(i);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetBlockStartStepNo(), step) << "block " << i;
    // Goes on from the start the block really has, not the expected one. A shift shared by all
    // later blocks is therefore reported once, at the block where it begins.
    step = block->GetBlockStartStepNo() + block->GetBlockStepCount();
  }
}

// A grid, a catalogue and a manager bound to them. Cells named after a
// device get it.
struct Program {
  // The grid gets the catalogue before the manager is bound to it. The list stays empty here; a
  // test draws first and then calls AllRefreshRealNmemonic.
  Program() : grid(MakeProgramGrid()) {
    grid->SetAppCommand(&cat.cmd);
    Bind(nm);
  }

  void Bind(CVRKLadderCmtNMManager& m) {
    m.SetVRKLadderCmtManager(grid.get());
    m.SetAppCommand(&cat.cmd);
    m.SetUserFunctionCallHook(&coder);
  }

  // Changes the grid and leaves the list alone. Until a refresh call follows, nm still shows the
  // earlier state, which several tests rely on.
  void Draw(int first, const std::vector<QString>& lines) {
    kv::testing::DrawProgramLines(*grid, cat.c.map, first, lines);
  }
  // Empties the cells but leaves the line in the grid, so the lines below keep their numbers. The
  // pointer has to be read and deleted before SetEntity overwrites it with null; deleting a null
  // cell does nothing.
  void Clear(int line) {
    for (int col = 0; col < grid->GetColumnCount(); ++col) {
      delete grid->GetEntity(line, col);
      grid->SetEntity(nullptr, line, col);
    }
  }
  // Mode 1 puts the comment on the line as it stands and moves nothing: after Comment(1, ...) on
  // the base drawing the rungs are still expected at 2, 6 and 8. The grid's mode 2, used further
  // down, pushes lines down instead.
  void Comment(int line, const char* text) { grid->AddRungComment(line, L(text), 1); }

  // The list a fresh manager builds from the grid.
  std::vector<BlockView> Rebuilt() {
    // The second manager shares the grid, catalogue and coder with nm but none of its blocks, so
    // stale state in nm cannot leak into the expectation. The returned views outlive it and so
    // must not point into its blocks.
    CVRKLadderCmtNMManager fresh;
    Bind(fresh);
    fresh.AllRefreshRealNmemonic();
    return ViewOf(fresh);
  }

  // Takes a position in the list, not a line, and comment blocks count too. GetBlockNmemonicData
  // is the lookup by line. The list keeps ownership of the block.
  const Block* At(int i) { return nm.GetBlockNmemonicDataFromIndex(i); }

  // Declaration order matters: nm is handed pointers to the grid, the catalogue and the coder, so
  // it is declared last and destroyed first, and the grid goes before the catalogue it was given.
  appcmd_test::Catalogue cat;
  FakeUserFunctionCoder coder;
  std::unique_ptr<CVRKLadderCmtManager> grid;
  CVRKLadderCmtNMManager nm;
};

// Rung A at 0, rung B at 2..4 (two contacts in parallel under its first),
// rung C at 6, rung D at 8.
void DrawBase(Program& p) {
  p.Draw(0, {"C:X0001 ~ O:Y0001"});
  p.Draw(2, {"C:X0002 C:X0003 ~ O:Y0002", "C:X0004^", "C:X0005^"});
  p.Draw(6, {"C:X0006 ~ O:Y0003"});
  p.Draw(8, {"C:X0009 ~ O:Y0009"});
}

// ---------------------------------------------------------------- the rebuild

TEST(ListFromGrid, CommentsRungsAndEndLine) {
  Program p;
  DrawBase(p);
  // Takes rung A away so that its line can hold a comment. What remains is two comments, rungs B,
  // C and D and the END line: six blocks.
  p.Clear(0);
  p.Comment(0, "first");
  p.Comment(5, "second");
  ASSERT_EQ(p.grid->AddEndAppCmd(10), 1);
  ASSERT_EQ(p.nm.AllRefreshRealNmemonic(), 1);

  const std::vector<BlockView> v = ViewOf(p.nm);
  ASSERT_EQ(v.size(), 6U);
  // Kind 1 is a comment block and 0 a rung block; the END line counts as a rung of its own.
  const int kinds[] = {1, 0, 1, 0, 0, 0};
  const int starts[] = {0, 2, 5, 6, 8, 10};
  const int ends[] = {0, 4, 5, 6, 8, 10};
  for (std::size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v[i].kind, kinds[i]);
    EXPECT_EQ(v[i].startLine, starts[i]);
    EXPECT_EQ(v[i].endLine, ends[i]);
    EXPECT_EQ(v[i].rungOK, 1);
  }
  EXPECT_EQ(v[0].text, L("first"));
  EXPECT_EQ(v[0].steps, 0);
  // The parallel contacts under the first cell come before the next contact in series: X0002,
  // X0004 and X0005 are joined first, then AND X0003 applies to the whole group.
  EXPECT_EQ(v[1].text, L("LOAD X0002,OR X0004,OR X0005,AND X0003,OUT Y0002"));
  EXPECT_EQ(v[5].text, L("END"));
  ExpectContiguousSteps(p.nm);

  // The pending comment fields hold the last rung: a, 0, a, b.
  int line = 0, column = 0, first = 0, last = 0;
  p.nm.GetFirstCmtIndex(line, column, first, last);
  EXPECT_EQ(line, 10);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(last, 10);
}

TEST(ListFromGrid, DropsPlainBlocks) {
  Program p;
  DrawBase(p);
  // Nothing has been converted yet, so the list starts with the filler and block 0 is plain. The
  // rebuild has to throw that away and leave just the four rungs of the grid.
  p.nm.FillNOP(3);
  ASSERT_EQ(p.At(0)->GetBlockKind(), Block::kKindPlain);
  p.nm.AllRefreshRealNmemonic();
  for (const BlockView& b : ViewOf(p.nm)) EXPECT_NE(b.kind, Block::kKindPlain) << b;
  EXPECT_EQ(ViewOf(p.nm).size(), 4U);
}

TEST(ListFromGrid, EmptyGridGivesEmptyList) {
  Program p;
  p.nm.AllRefreshRealNmemonic();
  EXPECT_EQ(p.nm.GetBlockCount(), 0);
  // A manager that was never given a grid must accept the call as well, and it still reports 1.
  CVRKLadderCmtNMManager unbound;
  EXPECT_EQ(unbound.AllRefreshRealNmemonic(), 1);
}

// ---------------------------------------------------------------- edits

struct Edit {
  const char* name;
  std::function<void(Program&)> draw;      // after DrawBase, before the list is built
  std::function<void(Program&)> edit;      // the grid change
  std::function<void(Program&)> refresh;   // the refresh calls
  // Start and end line of each block in list order, comment blocks included.
  std::vector<std::pair<int, int>> lines;  // the rung blocks' lines afterwards
};

TEST(RefreshAfterEdit, EqualsTheListRebuiltFromTheGrid) {
  const std::vector<Edit> edits = {
      {"cell edited inside a three-line rung (kept lines)",
       nullptr,
       [](Program& p) { p.Draw(2, {"C:X0002 C:X0003 C:X0007 ~ O:Y0002"}); },
       [](Program& p) { p.nm.RefreshRealNmemonic(3, 0); },
       {{0, 0}, {2, 4}, {6, 6}, {8, 8}}},
      {"link cut inside a rung of lines 10-12",
       [](Program& p) {
         p.Draw(10, {"C:X0010 ~ O:Y0010", "C:X0011^", "C:X0012^ ~ O:Y0012"});
         p.Draw(14, {"C:X0014 ~ O:Y0014"});
       },
       [](Program& p) { p.grid->GetEntity(11, 0)->SetVLadderFlag(0); },
       [](Program& p) { p.nm.RefreshRealNmemonic(10, 0); },
       {{0, 0}, {2, 4}, {6, 6}, {8, 8}, {10, 10}, {11, 12}, {14, 14}}},
      {"two one-line rungs linked",
       [](Program& p) { p.Draw(7, {"C:X0007 ~ O:Y0004"}); },
       [](Program& p) {
         p.Clear(7);
         p.Draw(7, {"C:X0007^"});
       },
       [](Program& p) { p.nm.RefreshRealNmemonic(7, 0); },
       {{0, 0}, {2, 4}, {6, 7}, {8, 8}}},
      {"a new rung on an empty line between two rungs",
       nullptr,
       [](Program& p) { p.Draw(1, {"C:X0008 ~ O:Y0008"}); },
       [](Program& p) { p.nm.RefreshRealNmemonic(1, 0); },
       {{0, 0}, {1, 1}, {2, 4}, {6, 6}, {8, 8}}},
      {"the only line of a one-line rung emptied",
       nullptr,
       [](Program& p) { p.Clear(6); },
       [](Program& p) { p.nm.RefreshRealNmemonic(6, 0); },
       {{0, 0}, {2, 4}, {8, 8}}},
      {"a rung-comment line without a block",
       nullptr,
       [](Program& p) { p.Comment(1, "note"); },
       [](Program& p) { p.nm.RefreshRealNmemonic(1, 0); },
       {{0, 0}, {1, 1}, {2, 4}, {6, 6}, {8, 8}}},
      {"a rung grown downwards over an empty line",
       nullptr,
       [](Program& p) { p.Draw(5, {"C:X000A^"}); },
       [](Program& p) { p.nm.RefreshRealNmemonic(2, 0); },
       {{0, 0}, {2, 5}, {6, 6}, {8, 8}}},
      {"the first line of a rung of lines 10-12 emptied",
       [](Program& p) {
         p.Draw(10, {"C:X0010 ~ O:Y0010", "C:X0011^ ~ O:Y0011", "C:X0012^"});
         p.Draw(14, {"C:X0014 ~ O:Y0014"});
       },
       [](Program& p) {
         p.Clear(10);
         p.grid->GetEntity(11, 0)->SetVLadderFlag(0);
       },
       [](Program& p) { p.nm.RefreshRealNmemonic(11, 0); },
       {{0, 0}, {2, 4}, {6, 6}, {8, 8}, {11, 12}, {14, 14}}},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    Program p;
    DrawBase(p);
    // The extra drawing belongs to the starting state, so it has to come before the first
    // conversion. Cases without one have a null function here, which tests as false.
    if (e.draw) e.draw(p);
    p.nm.AllRefreshRealNmemonic();
    const std::vector<BlockView> before = ViewOf(p.nm);
    e.edit(p);
    e.refresh(p);
    const std::vector<BlockView> after = ViewOf(p.nm);
    EXPECT_EQ(after, p.Rebuilt());
    std::vector<std::pair<int, int>> lines;
    for (const BlockView& b : after) lines.emplace_back(b.startLine, b.endLine);
    // The rebuild runs the same conversion code, so the two lists could agree and both be wrong.
    // The written-out lines pin the result independently.
    EXPECT_EQ(lines, e.lines);
    ExpectContiguousSteps(p.nm);
    // Guards against an edit that changes nothing, for which the comparison with the rebuild would
    // hold without any refresh.
    EXPECT_NE(after, before);
  }
}

TEST(RefreshAfterEdit, KeptLinesReplaceTheBlockInPlaceAndMoveLaterSteps) {
  Program p;
  DrawBase(p);
  p.nm.AllRefreshRealNmemonic();
  // The block pointers of the untouched rungs are kept to show later that the refresh left these
  // very objects in the list. For rung B just the step count is copied, as its block may be
  // replaced.
  const Block* a = p.At(0);
  const Block* c = p.At(2);
  const Block* d = p.At(3);
  const int oldSteps = p.At(1)->GetBlockStepCount();
  const int cStart = c->GetBlockStartStepNo();
  const int dStart = d->GetBlockStartStepNo();

  p.Draw(2, {"C:X0002 C:X0003 C:X0007 ~ O:Y0002"});
  p.nm.RefreshRealNmemonic(4, 0);

  // The change is measured instead of written as a number, because the step count of an
  // instruction comes from the catalogue. It must be positive, as rung B gained one contact.
  const int change = p.At(1)->GetBlockStepCount() - oldSteps;
  EXPECT_GT(change, 0);
  EXPECT_EQ(p.At(0), a);
  EXPECT_EQ(p.At(2), c);
  EXPECT_EQ(p.At(3), d);
  EXPECT_EQ(c->GetBlockStartStepNo(), cStart + change);
  EXPECT_EQ(d->GetBlockStartStepNo(), dStart + change);
  EXPECT_EQ(ViewOf(p.At(1)).text, L("LOAD X0002,OR X0004,OR X0005,AND X0003,AND X0007,OUT Y0002"));
}

TEST(RefreshAfterEdit, EmptiedRungDropsLaterStepsByItsSteps) {
  Program p;
  DrawBase(p);
  p.nm.AllRefreshRealNmemonic();
  // Read before the refresh, which takes rung C's block out of the list. D then moves from index 3
  // to index 2 as the same object, and its start step falls by exactly these steps.
  const int steps = p.At(2)->GetBlockStepCount();
  const Block* d = p.At(3);
  const int dStart = d->GetBlockStartStepNo();
  p.Clear(6);
  p.nm.RefreshRealNmemonic(6, 0);
  ASSERT_EQ(p.nm.GetBlockCount(), 3);
  EXPECT_EQ(p.At(2), d);
  EXPECT_EQ(d->GetBlockStartStepNo(), dStart - steps);
}

TEST(RefreshAfterEdit, CommentLineWithoutBlockGetsACommentBlockOfNoSteps) {
  Program p;
  DrawBase(p);
  p.nm.AllRefreshRealNmemonic();
  p.Comment(1, "note");
  p.nm.RefreshRealNmemonic(1, 0);
  ASSERT_EQ(p.nm.GetBlockCount(), 5);
  const BlockView v = ViewOf(p.At(1));
  EXPECT_EQ(v.kind, 1);
  EXPECT_EQ(v.text, L("note"));
  EXPECT_EQ(v.steps, 0);
  // Rung A starts at step 0, so its step count is also the step where the comment block begins.
  // With no steps of its own, the comment leaves rung B's start unchanged.
  EXPECT_EQ(v.startStep, p.At(0)->GetBlockStepCount());
  EXPECT_EQ(v.rungOK, 1);
}

// Ladder -> Mnemonic: the column -99 is not read; the rung at line 0 only.
TEST(RefreshAfterEdit, LadderCommandReconvertsOnlyTheRungAtLineZero) {
  Program p;
  DrawBase(p);
  p.nm.AllRefreshRealNmemonic();
  // Both rungs change in the grid, but just the first is converted again. Rung C's block keeps its
  // old text and is out of step with the grid on purpose, so this test does not compare with the
  // rebuild.
  p.Draw(0, {"C:X0001 N:X0003 ~ O:Y0001"});
  p.Draw(6, {"C:X0006 N:X0003 ~ O:Y0003"});
  p.nm.RefreshRealNmemonic(0, -99);
  EXPECT_TRUE(ViewOf(p.At(0)).text.contains(L("X0003"))) << ViewOf(p.At(0));
  EXPECT_EQ(ViewOf(p.At(2)).text, L("LOAD X0006,OUT Y0003"));
  ExpectContiguousSteps(p.nm);
}

TEST(RefreshAfterEdit, BadRungKeepsItsVerdict) {
  Program p;
  DrawBase(p);
  p.nm.AllRefreshRealNmemonic();
  p.Clear(6);
  p.Draw(6, {"C:X0006 C:X0007"});  // no output: the rung does not convert cleanly
  p.nm.RefreshRealNmemonic(6, 0);
  EXPECT_EQ(ViewOf(p.nm), p.Rebuilt());
  // Looks the block up by line. A rung that fails to convert keeps its place in the list with
  // verdict 0; it is not dropped like an emptied one.
  const Block* c = p.nm.GetBlockNmemonicData(6);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->IsRungOK(), 0);
}

// ---------------------------------------------------------------- insertion

TEST(RefreshInsert, NewRungBeforeTheBlockThatHeldTheLine) {
  const struct {
    const char* name;
    int line;
    bool draw;  // a rung is drawn at the line
    int shift;  // how far the later blocks move
    // Expected in the first argument of RefreshRealNmemonicInsert: the line after the inserted
    // one. It is line + 1 in each case, even where the later blocks move by three.
    int next;
    std::vector<std::pair<int, int>> lines;
  } cases[] = {
      // The editor has pushed rung C down by the held block's line count.
      {"at a block's first line", 6, true, 1, 7, {{0, 0}, {2, 4}, {6, 6}, {7, 7}, {9, 9}}},
      {"at a three-line block", 2, true, 3, 3, {{0, 0}, {2, 2}, {5, 7}, {9, 9}, {11, 11}}},
      {"on a line no block holds", 1, true, 1, 2, {{0, 0}, {1, 1}, {3, 5}, {7, 7}, {9, 9}}},
      {"nothing converted", 1, false, 1, 2, {{0, 0}, {3, 5}, {7, 7}, {9, 9}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawBase(p);
    p.nm.AllRefreshRealNmemonic();
    const Block* held = p.nm.GetBlockNmemonicData(c.line);
    const int count = held != nullptr ? held->GetBlockEndLineNo() - held->GetBlockStartLineNo() + 1 : 1;
    EXPECT_EQ(count, c.shift);
    for (int i = 0; i < c.shift; ++i) ASSERT_EQ(p.grid->AddLine(c.line), 1);
    p.grid->RefreshLineColNumber();
    // Without a drawing the new line stays empty and gets no block. The call still returns 1 and
    // moves the later blocks, because the grid has grown by that line all the same.
    if (c.draw) p.Draw(c.line, {"C:X000B ~ O:Y000B"});
    int next = -1;
    EXPECT_EQ(p.nm.RefreshRealNmemonicInsert(next, c.line, 0), 1);
    EXPECT_EQ(next, c.next);
    std::vector<std::pair<int, int>> lines;
    for (const BlockView& b : ViewOf(p.nm)) lines.emplace_back(b.startLine, b.endLine);
    EXPECT_EQ(lines, c.lines);
    ExpectContiguousSteps(p.nm);
    EXPECT_EQ(ViewOf(p.nm), p.Rebuilt());
  }
}

// ---------------------------------------------------------------- line shifts

TEST(LineShift, AddLineInsideARung) {
  Program p;
  DrawBase(p);
  p.nm.AllRefreshRealNmemonic();
  const Block* b = p.At(1);
  // Instructions store their line as an offset from the block's start. The offsets are copied now
  // because AddLine changes them in place.
  std::vector<int> offsets;
  for (int k = 0; k < b->GetDataCount(); ++k) offsets.push_back(b->GetAtData(k)->GetOffsetLineNo());

  EXPECT_EQ(p.nm.AddLine(3), 1);
  EXPECT_EQ(b->GetBlockStartLineNo(), 2);
  EXPECT_EQ(b->GetBlockEndLineNo(), 5);
  for (int k = 0; k < b->GetDataCount(); ++k) {
    const int before = offsets[static_cast<std::size_t>(k)];
    EXPECT_EQ(b->GetAtData(k)->GetOffsetLineNo(), 2 + before >= 3 ? before + 1 : before) << k;
  }
  EXPECT_EQ(p.At(0)->GetBlockStartLineNo(), 0);
  EXPECT_EQ(p.At(2)->GetBlockStartLineNo(), 7);
  EXPECT_EQ(p.At(3)->GetBlockEndLineNo(), 9);
  // X0004 moved with its line: the instruction at (4, 0) is found there.
  const CVRKRealNmemonicData* x4 = p.nm.GetRealNmemonicData(4, 0);
  ASSERT_NE(x4, nullptr);
  EXPECT_EQ(x4->GetNMemonicName(), L("OR X0004"));
}

TEST(LineShift, TableOfShifts) {
  const struct {
    const char* name;
    std::function<int(CVRKLadderCmtNMManager&)> call;
    // The return values differ when nothing lies below the line: DelLine still gives 1,
    // BX_UpdateLineNo gives 0.
    int result;
    std::vector<std::pair<int, int>> lines;
  } cases[] = {
      {"AddLine before every block",
       [](CVRKLadderCmtNMManager& m) { return m.AddLine(0); },
       1,
       {{1, 1}, {3, 5}, {7, 7}, {9, 9}}},
      {"DelLine above a rung",
       [](CVRKLadderCmtNMManager& m) { return m.DelLine(1); },
       1,
       {{0, 0}, {1, 3}, {5, 5}, {7, 7}}},
      {"DelLine at a rung's start line",
       [](CVRKLadderCmtNMManager& m) { return m.DelLine(2); },
       1,
       {{0, 0}, {2, 3}, {5, 5}, {7, 7}}},
      {"DelLine below every block",
       [](CVRKLadderCmtNMManager& m) { return m.DelLine(20); },
       1,
       {{0, 0}, {2, 4}, {6, 6}, {8, 8}}},
      {"BX_UpdateLineNo below every block",
       [](CVRKLadderCmtNMManager& m) { return m.BX_UpdateLineNo(20, 1, 1); },
       0,
       {{0, 0}, {2, 4}, {6, 6}, {8, 8}}},
      {"RefreshStartLineNo by two",
       [](CVRKLadderCmtNMManager& m) { return m.RefreshStartLineNo(5, 2, 1); },
       1,
       {{0, 0}, {2, 4}, {8, 8}, {10, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawBase(p);
    p.nm.AllRefreshRealNmemonic();
    EXPECT_EQ(c.call(p.nm), c.result);
    std::vector<std::pair<int, int>> lines;
    for (const BlockView& b : ViewOf(p.nm)) lines.emplace_back(b.startLine, b.endLine);
    EXPECT_EQ(lines, c.lines);
    // A line shift must leave the steps alone, whichever blocks it moves or shrinks.
    ExpectContiguousSteps(p.nm);
  }
}

// A list long enough that its blocks stand in many runs sharing a line and
// step shift: after every edit (lines added and removed in the grid and the
// list together, rungs drawn, emptied and grown, each followed by its
// refresh) it equals the list rebuilt from the grid, wherever the edit lands.
TEST(LineShift, LongListEqualsTheRebuildAfterEveryEdit) {
  Program p;
  for (int r = 0; r < 300; ++r) {
    // Four upper-case hexadecimal digits that repeat after 64 rungs: r = 10 gives 000A, r = 63
    // gives 003F and r = 64 gives 0000 again. Both %1 marks in the drawing text below take the
    // same name.
    const QString device = QStringLiteral("%1").arg(r % 64, 4, 16, QLatin1Char('0')).toUpper();
    p.Draw(2 * r, {QStringLiteral("C:X%1 ~ O:Y%1").arg(device)});
    if (r % 40 == 39) p.Comment(2 * r + 1, "c");
  }
  p.nm.AllRefreshRealNmemonic();
  ASSERT_GT(p.nm.GetBlockCount(), 300);
  const struct {
    const char* name;
    std::function<void(Program&)> edit;
  } edits[] = {
      {"a line added near the start",
       [](Program& q) {
         q.grid->AddLine(3);
         q.nm.AddLine(3);
       }},
      {"a line added in the middle",
       [](Program& q) {
         q.grid->AddLine(401);
         q.nm.AddLine(401);
       }},
      {"an empty line removed past the middle",
       [](Program& q) {
         q.grid->DelLine(451, 1);
         q.nm.DelLine(451);
       }},
      {"a rung drawn on the added middle line",
       [](Program& q) {
         q.Draw(401, {"C:X0001 C:X0002 ~ O:Y0003"});
         q.nm.RefreshRealNmemonic(401, 0);
       }},
      {"a rung near the start emptied",
       [](Program& q) {
         q.Clear(6);
         q.nm.RefreshRealNmemonic(6, 0);
       }},
      {"a rung near the end grown by a contact",
       [](Program& q) {
         q.Draw(560, {"C:X0003 C:X0004 C:X0005 ~ O:Y0006"});
         q.nm.RefreshRealNmemonic(560, 0);
       }},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    // The edits build on one another in a single program. Their line numbers count from the state
    // the earlier ones left, so changing the order or dropping one changes what the others hit.
    e.edit(p);
    EXPECT_EQ(ViewOf(p.nm), p.Rebuilt());
    ExpectContiguousSteps(p.nm);
  }
  // A block taken out of the list keeps its numbers.
  CVRKBlockNmemonicDataList& list = *p.nm.GetBlockNmemonicDataList();
  Block* taken = list.GetBlockNmemonicDataFromIndex(250);
  ASSERT_NE(taken, nullptr);
  const BlockView held = ViewOf(taken);
  // RemoveAt does not delete the block: the test owns it from here and deletes it at the end.
  // Block 250 lies below the lines added and removed above, so its numbers include shifts made
  // while it was in the list, and they must survive the removal.
  list.RemoveAt(250);
  EXPECT_EQ(ViewOf(taken), held);
  delete taken;
}

TEST(LineShift, PlainBlocksMoveOnlyWithRefreshStartLineNo) {
  for (const bool refresh : {false, true}) {
    SCOPED_TRACE(refresh);
    Program p;
    DrawBase(p);
    p.nm.AllRefreshRealNmemonic();
    auto plain = std::make_unique<Block>();
    plain->SetBlockKind(Block::kKindPlain);
    plain->SetBlockStartLineNo(-1);
    plain->SetBlockEndLineNo(-1);
    const Block* added = plain.get();
    // The list takes over the block, and added stays valid as a plain pointer for the checks. Rung
    // C moves from index 2 to 3 through this insertion.
    p.nm.GetBlockNmemonicDataList()->InsertAt(2, plain.release());
    if (refresh) {
      p.nm.RefreshStartLineNo(1, 1, 1);
    } else {
      p.nm.AddLine(1);
    }
    EXPECT_EQ(added->GetBlockStartLineNo(), refresh ? 0 : -1);
    EXPECT_EQ(p.At(3)->GetBlockStartLineNo(), 7);
  }
}

// ---------------------------------------------------------------- rung comments

TEST(RungComments, AddRungCommentModes) {
  const struct {
    const char* name;
    int line;
    int mode;
    // 1 means that a block was added. 0 is not always a refusal: mode 1 also returns it after
    // changing the text of an existing comment block, as the next test shows.
    int result;
    std::vector<std::pair<int, int>> lines;
    int commentAt;  // index of the new comment block, -1 for none
  } cases[] = {
      {"mode 0 on an empty line", 1, 0, 1, {{0, 0}, {1, 1}, {2, 4}, {6, 6}, {8, 8}}, 1},
      {"mode 3 on an empty line", 5, 3, 1, {{0, 0}, {2, 4}, {5, 5}, {6, 6}, {8, 8}}, 2},
      {"mode 3 after every block", 12, 3, 1, {{0, 0}, {2, 4}, {6, 6}, {8, 8}, {12, 12}}, 4},
      {"mode 2 pushes the rungs down", 2, 2, 1, {{0, 0}, {2, 2}, {3, 5}, {7, 7}, {9, 9}}, 1},
      {"mode 1 on a rung block's line", 6, 1, 0, {{0, 0}, {2, 4}, {6, 6}, {8, 8}}, -1},
      {"an unknown mode", 1, 7, 0, {{0, 0}, {2, 4}, {6, 6}, {8, 8}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    DrawBase(p);
    p.nm.AllRefreshRealNmemonic();
    const std::vector<BlockView> before = ViewOf(p.nm);
    // Called on the list alone; the grid gets no comment. The expected lines are therefore written
    // out and not taken from a rebuild.
    EXPECT_EQ(p.nm.AddRungComment(c.line, L("remark"), c.mode), c.result);
    std::vector<std::pair<int, int>> lines;
    for (const BlockView& b : ViewOf(p.nm)) lines.emplace_back(b.startLine, b.endLine);
    EXPECT_EQ(lines, c.lines);
    ExpectContiguousSteps(p.nm);
    if (c.commentAt < 0) {
      EXPECT_EQ(ViewOf(p.nm), before);
    } else {
      const BlockView v = ViewOf(p.At(c.commentAt));
      EXPECT_EQ(v.kind, 1);
      EXPECT_EQ(v.text, L("remark"));
      EXPECT_EQ(v.steps, 0);
      EXPECT_EQ(v.rungOK, 1);
    }
  }
}

TEST(RungComments, ModeOneChangesTheTextOfACommentBlock) {
  Program p;
  DrawBase(p);
  p.Comment(1, "old");
  p.nm.AllRefreshRealNmemonic();
  EXPECT_EQ(p.nm.AddRungComment(1, L("new"), 1), 0);
  EXPECT_EQ(p.At(1)->GetRungComment(), L("new"));
}

// The comment always lands on the line the grid's comment line has; the
// rung that stood there moves down one line, whether it is the first block
// or not.
TEST(RungComments, InsertWithShiftBeforeARungAtTheLine) {
  for (const bool first : {false, true}) {
    SCOPED_TRACE(first);
    Program p;
    if (!first) p.Draw(0, {"C:X0001 ~ O:Y0001"});
    p.Draw(5, {"C:X0006 ~ O:Y0003"});
    p.nm.AllRefreshRealNmemonic();
    const int rung = first ? 0 : 1;
    ASSERT_EQ(p.At(rung)->GetBlockStartLineNo(), 5);
    EXPECT_EQ(p.nm.InsertRungCommentBlock(L("text"), 5, 1), 1);
    EXPECT_EQ(p.At(rung)->IsRungCommentBlock(), 1);
    EXPECT_EQ(p.At(rung)->GetBlockStartLineNo(), 5);
    EXPECT_EQ(p.At(rung)->GetBlockEndLineNo(), 5);
    EXPECT_EQ(p.At(rung + 1)->GetBlockStartLineNo(), 6);
    EXPECT_EQ(p.At(rung + 1)->GetBlockEndLineNo(), 6);
    ExpectContiguousSteps(p.nm);
  }
}

// The grid's own mode 2 and the list's follow each other: the result equals
// the list rebuilt from the grid.
TEST(RungComments, InsertedCommentLineMatchesTheRebuild) {
  Program p;
  DrawBase(p);
  p.nm.AllRefreshRealNmemonic();
  // The grid is changed first, then the list by the same mode. Each shifts its own lines: rung C
  // goes from 6 to 7 and D from 8 to 9 on both sides, and a shift missing on one side would show
  // in the comparison.
  ASSERT_EQ(p.grid->AddRungComment(6, L("inserted"), 2), 1);
  p.grid->RefreshLineColNumber();
  EXPECT_EQ(p.nm.AddRungComment(6, L("inserted"), 2), 1);
  EXPECT_EQ(ViewOf(p.nm), p.Rebuilt());
}

// ---------------------------------------------------------------- working file

TEST(WorkingFileRead, RefreshCallsLeaveTheListAlone) {
  Program p;
  DrawBase(p);
  p.nm.AllRefreshRealNmemonic();
  const std::vector<BlockView> before = ViewOf(p.nm);
  p.Draw(1, {"C:X0008 ~ O:Y0008"});
  p.Clear(6);
  p.nm.SetIsWorkingFileRead(1);
  p.nm.RefreshRealNmemonic(1, 0);
  p.nm.RefreshRealNmemonic(6, 0);
  int next = 99;
  EXPECT_EQ(p.nm.RefreshRealNmemonicInsert(next, 1, 0), 0);
  EXPECT_EQ(p.nm.AddRungComment(3, L("x"), 0), 0);
  EXPECT_EQ(p.nm.AddRungComment(1, L("x"), 2), 0);
  EXPECT_EQ(ViewOf(p.nm), before);
  p.nm.SetIsWorkingFileRead(0);
  p.nm.RefreshRealNmemonic(6, 0);
  EXPECT_EQ(p.nm.GetBlockCount(), 3);
}

// ---------------------------------------------------------------- diagnostics

TEST(RefreshDebug, ShowsTheArrayWindowEmptyAndConvertsNothing) {
  Program p;
  DrawBase(p);
  p.nm.RefreshRealNmemonicDebug(0, -99);  // no window registered
  {
    // The window is never passed to the manager; it counts as registered while it exists, hence
    // the inner scope. Column 0 must not show it, column -99 shows it once, with an empty array
    // since the list has no blocks.
    FakeLadderArrayDialog window;
    p.nm.RefreshRealNmemonicDebug(0, 0);
    EXPECT_TRUE(window.shown.empty());
    p.nm.RefreshRealNmemonicDebug(0, -99);
    ASSERT_EQ(window.shown.size(), 1U);
    EXPECT_TRUE(window.shown[0].isEmpty());
  }
  EXPECT_EQ(p.nm.GetBlockCount(), 0);
}

// ---------------------------------------------------------------- the program

// The program container holds the real list: it follows refreshes while the
// run-block flag is set, and inserted and deleted lines.
TEST(ProgramContainer, RealListFollowsTheContainer) {
  appcmd_test::Catalogue cat;
  CVRKLadderEntityContainer box;
  box.SetAppCommand(&cat.cmd);
  CVRKLadderCmtManager& grid = *box.GetLadderCmtManager();
  CVRKLadderCmtNMManager& nm = *box.GetLadderCmtNMManager();
  const auto draw = [&](int first, const std::vector<QString>& lines) {
    const kv::testing::LadderDrawing d = DrawLadder(grid, first, lines);
    // Leaves the lambda alone, not the test, so after a failed drawing the test runs on with
    // devices missing.
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    for (const auto& [name, cell] : d.cells) {
      // Tries the lookup with 1 first and falls back to 0. Cells whose name matches no device are
      // left as they are.
      CVRKDeviceEntity* e = cat.c.map.GetDeviceEntity(name, 1);
      if (e == nullptr) e = cat.c.map.GetDeviceEntity(name, 0);
      if (e != nullptr) cell->GetUsedDeviceEntity()->SetDeviceEntity(e);
    }
  };
  const auto rebuilt = [&] {
    CVRKLadderCmtNMManager fresh;
    fresh.SetVRKLadderCmtManager(&grid);
    fresh.SetAppCommand(&cat.cmd);
    fresh.AllRefreshRealNmemonic();
    return ViewOf(fresh);
  };
  const auto lines = [&] {
    std::vector<std::pair<int, int>> out;
    for (const BlockView& b : ViewOf(nm)) out.emplace_back(b.startLine, b.endLine);
    return out;
  };
  draw(0, {"C:X0001 ~ O:Y0001"});
  draw(2, {"C:X0002 C:X0003 ~ O:Y0002", "C:X0004^"});
  draw(5, {"C:X0006 ~ O:Y0003"});
  EXPECT_EQ(box.AllRefreshRealNmemonic(), 1);
  EXPECT_EQ(lines(), (std::vector<std::pair<int, int>>{{0, 0}, {2, 3}, {5, 5}}));

  draw(1, {"C:X0008 ~ O:Y0008"});
  box.SetRunBlockFlag(0);
  box.RefreshRealNmemonic(1, 0);
  EXPECT_EQ(nm.GetBlockCount(), 3);
  box.SetRunBlockFlag(1);
  box.RefreshRealNmemonic(1, 0);
  EXPECT_EQ(lines(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 3}, {5, 5}}));
  EXPECT_EQ(ViewOf(nm), rebuilt());

  ASSERT_EQ(box.AddLine(3), 1);
  EXPECT_EQ(lines(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 4}, {6, 6}}));
  EXPECT_EQ(ViewOf(nm), rebuilt());
  // The line inserted inside the rung goes again.
  ASSERT_EQ(box.DelLine(3), 1);
  EXPECT_EQ(lines(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 3}, {5, 5}}));
  EXPECT_EQ(ViewOf(nm), rebuilt());
  ExpectContiguousSteps(nm);
}

// A refused program image leaves the list to be rebuilt from the loaded
// ladder.
TEST(ProgramImage, RefusedImageIsRebuiltFromTheLadder) {
  Program p;
  DrawBase(p);
  // The length is given explicitly because the data contains zero bytes, at which a plain C string
  // would end.
  const QByteArray damaged("\x05\x00\x00", 3);
  EXPECT_EQ(p.nm.ParsingBin(damaged, nullptr), 0);
  EXPECT_EQ(p.nm.GetBlockCount(), 0);
  p.nm.BuildDiagramEntityBeforeFileLoad();
  EXPECT_EQ(ViewOf(p.nm), p.Rebuilt());
  EXPECT_EQ(p.nm.GetBlockCount(), 4);
}

// ---------------------------------------------------------------- primitives

// An instruction of the given steps and verdict on a line, without cells.
CVRKRealNmemonicData* Instr(const char* name, int steps, int line, int ok = 1) {
  // The caller owns the new instruction until it goes into an array handed to the list. The line
  // is the one in the grid; the block calls turn it into an offset from their first line.
  auto* d = new CVRKRealNmemonicData;
  d->SetNMemonicName(L(name));
  d->SetStepCount(steps);
  d->SetLineNo(line);
  d->SetRungOK(ok);
  return d;
}

TEST(BlockPrimitives, MadeFromArrays) {
  Program p;
  p.Comment(3, "c");
  CVRKBlockNmemonicDataList& list = *p.nm.GetBlockNmemonicDataList();

  CObArray a;
  a.Add(Instr("LOAD X0001", 1, 0));
  a.Add(Instr("OUT Y0001", 2, 1));
  EXPECT_EQ(list.BX_AppendBlock(a, 0, 1), 1);
  // The instructions now belong to the block, so the array is emptied and can be filled again for
  // the next call.
  EXPECT_EQ(a.GetSize(), 0);
  const Block* first = list.GetBlockNmemonicDataFromIndex(0);
  EXPECT_EQ(first->GetBlockStartStepNo(), 0);
  EXPECT_EQ(first->GetBlockStepCount(), 3);
  EXPECT_EQ(first->GetAtData(1)->GetOffsetLineNo(), 1);
  EXPECT_EQ(first->GetAtData(1)->GetStepAZ(), 1);
  EXPECT_EQ(first->GetAtData(1)->GetRealStepNo(), 1);
  EXPECT_EQ(first->IsRungOK(), 1);

  // A comment block with a stale start step does not count.
  EXPECT_EQ(list.InsertRungCommentBlock(L("c"), 3, 0), 1);
  list.GetBlockNmemonicDataFromIndex(1)->SetBlockStartStepNo(40);
  a.Add(Instr("LOAD X0002", 1, 4));
  a.Add(Instr("OUT Y0002", 1, 4, 0));
  EXPECT_EQ(list.AppendBlock(a, 4, 4), 1);
  const Block* third = list.GetBlockNmemonicDataFromIndex(2);
  // Block 0 ends at 0 + 3 = 3. Counting on from the comment block would have given 40. One
  // instruction with verdict 0 is enough to give the whole rung 0.
  EXPECT_EQ(third->GetBlockStartStepNo(), 3);
  EXPECT_EQ(third->IsRungOK(), 0);

  // InsertBlock at 1 starts after block 0 and renumbers the rungs after it;
  // the comment keeps its start step.
  a.Add(Instr("LOAD X0003", 2, 2));
  EXPECT_EQ(list.InsertBlock(a, 1, 2, 2), 1);
  EXPECT_EQ(list.GetBlockNmemonicDataFromIndex(1)->GetBlockStartStepNo(), 3);
  EXPECT_EQ(list.GetBlockNmemonicDataFromIndex(2)->GetBlockStartStepNo(), 40);
  // The inserted rung starts at 3 and has 2 steps, so the rung behind the comment moves from 3 to
  // 5, while the comment in between still says 40.
  EXPECT_EQ(list.GetBlockNmemonicDataFromIndex(3)->GetBlockStartStepNo(), 5);

  // Past the end: nothing inserted, the array's instructions deleted.
  a.Add(Instr("LOAD X0004", 1, 9));
  EXPECT_EQ(list.InsertBlock(a, 9, 9, 9), 0);
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(list.GetSize(), 4);

  // BX_InsertBlock reads the grid: line 3 is a comment line.
  a.Add(Instr("LOAD X0005", 1, 3));
  EXPECT_EQ(list.BX_InsertBlock(a, 2, 3, 3), 1);
  const Block* made = list.GetBlockNmemonicDataFromIndex(2);
  EXPECT_EQ(made->IsRungCommentBlock(), 1);
  EXPECT_EQ(made->GetRungComment(), L("c"));
  EXPECT_EQ(made->GetDataCount(), 0);
  EXPECT_EQ(made->IsRungOK(), 1);
  // The block before it starts at 3 and has 2 steps. As the grid line is a comment, the
  // instruction passed in is not used and the block holds no data.
  EXPECT_EQ(made->GetBlockStartStepNo(), 5);
}

TEST(BlockPrimitives, RefusalsChangeNothing) {
  Program p;
  DrawBase(p);
  p.nm.AllRefreshRealNmemonic();
  CVRKBlockNmemonicDataList& list = *p.nm.GetBlockNmemonicDataList();
  const std::vector<BlockView> before = ViewOf(p.nm);
  const struct {
    const char* name;
    std::function<int()> call;
  } cases[] = {
      {"BX_DeleteBlock (-1)", [&] { return list.BX_DeleteBlock(-1); }},
      {"BX_DeleteBlock past the end", [&] { return list.BX_DeleteBlock(4); }},
      {"BX_EndMoveLineNo of a line no block holds", [&] { return list.BX_EndMoveLineNo(1, 5); }},
      {"BX_DeleteBlockFromLineNo of a line no block holds", [&] { return list.BX_DeleteBlockFromLineNo(7); }},
      {"BX_ChangeEditBlock past the end",
       [&] {
         CObArray a;
         a.Add(Instr("LOAD X0001", 1, 0));
         return list.BX_ChangeEditBlock(a, 4, 0, 0);
       }},
      {"BX_ChangeEditBlock (-1)",
       [&] {
         CObArray a;
         a.Add(Instr("LOAD X0001", 1, 0));
         return list.BX_ChangeEditBlock(a, -1, 0, 0);
       }},
      {"BX_InsertBlock without a grid line",
       [&] {
         // Index 1 is valid here; it is the line missing from the grid that makes the call refuse.
         CObArray a;
         a.Add(Instr("LOAD X0001", 1, 9000));
         return list.BX_InsertBlock(a, 1, 9000, 9000);
       }},
      {"BX_ChangeEditBlock without a grid line",
       [&] {
         CObArray a;
         a.Add(Instr("LOAD X0001", 1, 9000));
         return list.BX_ChangeEditBlock(a, 1, 9000, 9000);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(ViewOf(p.nm), before);
  }
}

TEST(BlockPrimitives, DeletionsAndMovesByLine) {
  Program p;
  DrawBase(p);
  p.nm.AllRefreshRealNmemonic();
  const int aSteps = p.At(0)->GetBlockStepCount();

  // The second argument is a line of the block to move and the first is its new start. Rung C goes
  // from 6 to 7 with its end following.
  EXPECT_EQ(p.nm.BX_EndMoveLineNo(7, 6), 1);
  EXPECT_EQ(p.At(2)->GetBlockStartLineNo(), 7);
  EXPECT_EQ(p.At(2)->GetBlockEndLineNo(), 7);

  EXPECT_EQ(p.nm.BX_DeleteBlockFromLineNo(3), 1);
  ASSERT_EQ(p.nm.GetBlockCount(), 3);
  EXPECT_EQ(p.At(1)->GetBlockStartStepNo(), aSteps);
  ExpectContiguousSteps(p.nm);

  // The 0 is no refusal here: the call leaves the list empty. The rebuild below fills it again
  // from the grid.
  EXPECT_EQ(p.nm.BX_MoveLine(8, 0), 0);
  EXPECT_EQ(p.nm.GetBlockCount(), 0);

  p.nm.AllRefreshRealNmemonic();
  EXPECT_EQ(p.nm.BX_DeleteBlockFromLineNo(1, 6), 1);
  ASSERT_EQ(p.nm.GetBlockCount(), 2);
  EXPECT_EQ(p.At(1)->GetBlockStartLineNo(), 8);
  ExpectContiguousSteps(p.nm);
}

TEST(BlockPrimitives, StepRenumbering) {
  Program p;
  DrawBase(p);
  p.Comment(5, "c");
  p.nm.AllRefreshRealNmemonic();
  CVRKBlockNmemonicDataList& list = *p.nm.GetBlockNmemonicDataList();
  ASSERT_EQ(p.At(2)->IsRungCommentBlock(), 1);
  const int commentStart = p.At(2)->GetBlockStartStepNo();

  // UpdateBlockStartStepNo skips comment blocks.
  list.UpdateBlockStartStepNo(0, 100);
  EXPECT_EQ(p.At(1)->GetBlockStartStepNo(), 100);
  EXPECT_EQ(p.At(2)->GetBlockStartStepNo(), commentStart);
  EXPECT_EQ(p.At(3)->GetBlockStartStepNo(), 100 + p.At(1)->GetBlockStepCount());

  // BX_UpdateBlockStartStepNo puts every block after the one before it.
  list.BX_UpdateBlockStartStepNo(1);
  ExpectContiguousSteps(p.nm);
}

}  // namespace
