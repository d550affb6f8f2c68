// The ladder grid at 1,000 to 8,000 lines: building a full program, saving
// every cell's position, and the rung queries of every line with the END
// search. Each should grow linearly with the lines: time(8,000) /
// time(2,000) <= 6 (bench/bounds.txt; 4 when linear, 16 when quadratic; at
// 1,000 lines the grid still fits the caches); building, whose cells still
// meet the memory system's limits past 2,000 lines, time(8,000) /
// time(4,000) <= 3. So should building the view rows of an editor at widths
// 32 and 8.
//
// BM_EmptyGridBytes reports the bytes an empty 8,000 x 40 grid allocates,
// counted by the replaced operator new below; it fails from 16 MB on.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/cold_caches.h"
#include "bench/ladder_program.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"

namespace {

std::atomic<long long> g_allocated{0};

}  // namespace

void* operator new(std::size_t size) {
  g_allocated.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr long long kEmptyGridLimit = 16LL * 1024 * 1024;

void Sizes(benchmark::internal::Benchmark* b) {
  for (int lines : {1000, 2000, 4000, 8000}) b->Arg(lines);
}

void BM_BuildGrid(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CVRKLadderCmtManager grid;
    benchmark::DoNotOptimize(kv::bench::FillProgram(grid, lines));
  }
}
BENCHMARK(BM_BuildGrid)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_RefreshLineColNumber(benchmark::State& state) {
  CVRKLadderCmtManager grid;
  kv::bench::FillProgram(grid, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    kv::bench::EvictCaches(state);
    grid.RefreshLineColNumber();
  }
}
BENCHMARK(BM_RefreshLineColNumber)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_RungQueries(benchmark::State& state) {
  CVRKLadderCmtManager grid;
  const int end = kv::bench::FillProgram(grid, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    kv::bench::EvictCaches(state);
    long long sum = 0;
    for (int l = 0; l < grid.GetSize(); ++l) sum += grid.GetStartBlockLineNo(l) + grid.GetEndBlockLineNo(l);
    sum += grid.GetEndLadderLineNo() + grid.GetLastCmtIndex();
    benchmark::DoNotOptimize(sum);
  }
  if (grid.GetEndLadderLineNo() != end) state.SkipWithError("END line not found");
}
BENCHMARK(BM_RungQueries)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// Opening an editor on a program builds every view row.
void BM_CreateViewRows(benchmark::State& state, int width) {
  CVRKLadderCmtManager grid;
  kv::bench::FillProgram(grid, static_cast<int>(state.range(0)));
  kv::bench::ProgramContainer container(&grid);
  CVRKLadderCmtViewManager views(&container, nullptr);
  for (auto _ : state) {
    kv::bench::EvictCaches(state);
    benchmark::DoNotOptimize(views.CreateWAInfoAllLines(width, 1));
  }
}
BENCHMARK_CAPTURE(BM_CreateViewRows, w32, 32)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CreateViewRows, w8, 8)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_EmptyGridBytes(benchmark::State& state) {
  long long bytes = 0;
  for (auto _ : state) {
    const long long before = g_allocated.load();
    {
      CVRKLadderCmtManager grid;
      grid.AddLineObArray(7999);
      bytes = g_allocated.load() - before;
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  if (bytes >= kEmptyGridLimit) state.SkipWithError("an empty grid allocates 16 MB or more");
}
BENCHMARK(BM_EmptyGridBytes)->Unit(benchmark::kMillisecond);

}  // namespace
