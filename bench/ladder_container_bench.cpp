// Inserting and deleting a line through the program container must not grow
// with the program beyond the grid's own line moves.

#include <benchmark/benchmark.h>

#include <memory>

#include "VRKLadderEntityContainer.h"
#include "ladder_program.h"

namespace {

// An instruction list that takes line edits and does nothing else.
class QuietList : public CVRKLadderCmtNMManager {
 public:
  int AddLine(int) override { return 1; }
  int DelLine(int) override { return 1; }
};

void BM_AddDelLine(benchmark::State& state) {
  CVRKLadderEntityContainer program;
  program.SetLadderCmtNMManager(std::make_unique<QuietList>());
  kv::bench::FillContactCoilLines(*program.GetLadderCmtManager(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(program.AddLine(10));
    benchmark::DoNotOptimize(program.DelLine(10));
  }
}
BENCHMARK(BM_AddDelLine)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

// The same with the real instruction list (empty: nothing converted yet).
void BM_AddDelLineRealList(benchmark::State& state) {
  CVRKLadderEntityContainer program;
  kv::bench::FillContactCoilLines(*program.GetLadderCmtManager(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(program.AddLine(10));
    benchmark::DoNotOptimize(program.DelLine(10));
  }
}
BENCHMARK(BM_AddDelLineRealList)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

}  // namespace
