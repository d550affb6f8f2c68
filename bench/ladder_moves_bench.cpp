// Moving a three-line rung below the next rung and back through the
// container's InsertLineCol in line-block mode, each move with its undo
// record, must not grow with the program: it touches the moved lines, the
// lines around them and the undo record's range only.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "bench/ladder_program.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"

namespace {

struct RungMove {
  CVRKLadderEntityContainer program;
  CVRKLadderCmtViewManager views{&program, nullptr};
  CVRKSelectObjArray selection;
  std::array<CDiagramEntity*, 6> cells{};
  int middle = 0;

  explicit RungMove(int used) {
    CVRKLadderCmtManager& grid = *program.GetLadderCmtManager();
    kv::bench::FillContactCoilLines(grid, used);
    program.AddViewLineInfo(&views);
    // One view row per model line.
    for (int line = 0; line < grid.GetSize(); ++line) {
      auto* row = new CVRKCurrentWorkArea;
      row->m_nLineNo = line;
      row->m_nLastCol = grid.GetColumnCount() - 1;
      row->m_nLineRowCount = 1;
      views.Add(row);
    }
    // Lines middle .. middle + 2 joined into one rung; the next rung is the
    // single line after it.
    middle = used / 2;
    grid.GetEntity(middle + 1, 0)->SetVLadderFlag(1);
    grid.GetEntity(middle + 2, 0)->SetVLadderFlag(1);
    for (int j = 0; j < 3; ++j) {
      cells[static_cast<std::size_t>(2 * j)] = grid.GetEntity(middle + j, 0);
      cells[static_cast<std::size_t>(2 * j + 1)] = grid.GetEntity(middle + j, grid.GetColumnCount() - 1);
    }
    for (CDiagramEntity* c : cells) {
      c->SetEditInfo(1);
      selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, c));
    }
  }
  ~RungMove() { program.RemoveViewLineInfo(&views); }
  RungMove(const RungMove&) = delete;
  RungMove& operator=(const RungMove&) = delete;

  // Moves the rung at `from` before the line `to`, with its undo record.
  int Move(int from, int to) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 2; ++k) {
        CDiagramEntity* c = cells[static_cast<std::size_t>(2 * j + k)];
        c->SetOrgLineNo(from + j);
        c->SetWAOrgLineNo(from + j);
        c->SetOrgColNo(c->GetColNo());
        c->SetWAOrgColNo(c->GetColNo());
        c->SetLineNo(to + j);
        c->SetWALineNo(to + j);
        c->SetWAColNo(c->GetColNo());
      }
    }
    program.CreateUndo(3, 1, 0, 0);
    program.PushUndoLadderData(from, 0, 3, to, 0, 3);
    int lineBlock = 1;
    const int result = program.InsertLineCol(views, nullptr, 0, 0, 0, 0, to, 0, selection, lineBlock, 1);
    program.ReleaseUndoLadderData();
    return result;
  }
};

void BM_MoveRungWithUndo(benchmark::State& state) {
  RungMove fixture(static_cast<int>(state.range(0)));
  const int m = fixture.middle;
  for (auto _ : state) {
    // Down below the next rung (which then stands at m), and back up.
    if (fixture.Move(m, m + 4) != 1 || fixture.Move(m + 1, m) != 1) {
      state.SkipWithError("the rung did not move");
      break;
    }
  }
}
BENCHMARK(BM_MoveRungWithUndo)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

}  // namespace
