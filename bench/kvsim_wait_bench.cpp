// How long kvsim keeps a client that asks one thing at a time waiting while
// another floods it with 3,000 reads that no frame can answer, in one write
// after another, and 250 idle connections ask at the same moment, burst
// after burst (comm/testing/wire_client.h). BM_PoliteWorstWait reports the
// longest of the client's waits as its time (KV_BENCH_ROUNDS bursts, 20
// unless set); BM_HundredMs reports 100 ms, so the bound on their ratio is
// the goal: a wait of tens of milliseconds at worst, whatever the others
// send (the library gives up after 3 s).
//
// BM_LoadWorstWait/<load> does the same behind loads whose work lies in what
// kvsim does rather than in what it answers (comm/testing/wire_client.h,
// kv::testing::Load): 0 pipelined one-step online patches of a 64,001-step
// program, 1 a debug run that meets none of the step breaks asked for,
// 2 the same run going on the controller's clock, 3 a client that connects
// after 250 others each sent a first request that takes a whole turn.

#include <benchmark/benchmark.h>

#include <QProcess>

#include <algorithm>
#include <functional>
#include <numeric>

#include "bench/core_app.h"
#include "comm/testing/wire_client.h"

namespace {

// Starts kvsim, has `run` put its polite client to the test once an
// iteration and reports the client's longest wait as the iteration's time,
// its mean wait as a counter, and the most answers of the load that came
// before one of the client's (behind_max; the order, apart from how busy
// the machine is).
void TimeWaits(benchmark::State& state, const std::function<kv::testing::FairnessRun(int port)>& run) {
  kv::bench::CoreApp("kvsim_wait_bench");
  QProcess kvsim;
  const int port = kv::bench::StartKvsim(kvsim);
  if (port <= 0) {
    state.SkipWithError("kvsim did not start");
    return;
  }
  double waits = 0;
  std::size_t count = 0;
  std::size_t behind = 0;
  for (auto _ : state) {
    const kv::testing::FairnessRun result = run(port);
    if (!result.failure.isEmpty()) {
      state.SkipWithError(result.failure.toStdString().c_str());
      break;
    }
    state.SetIterationTime(static_cast<double>(result.worstWaitMs()) / 1000.0);
    waits += static_cast<double>(std::accumulate(result.waitsMs.begin(), result.waitsMs.end(), qint64{0}));
    count += result.waitsMs.size();
    for (std::size_t b : result.loadAnsweredBefore) behind = std::max(behind, b);
  }
  if (count > 0) state.counters["mean_ms"] = waits / static_cast<double>(count);
  state.counters["behind_max"] = static_cast<double>(behind);
  kvsim.kill();
  kvsim.waitForFinished(5000);
}

int Rounds() { return qEnvironmentVariableIntValue("KV_BENCH_ROUNDS"); }

void BM_PoliteWorstWait(benchmark::State& state) {
  kv::testing::FairnessOptions options;
  if (Rounds() > 0) options.rounds = Rounds();
  TimeWaits(state, [&options](int port) { return kv::testing::RunFloodsAndBursts(port, options); });
}

void BM_LoadWorstWait(benchmark::State& state) {
  kv::testing::LoadOptions options;
#if defined(__SANITIZE_ADDRESS__)
  // The test build runs every benchmark once with the least work.
  options.programSteps = 4001;
  options.patches = 20;
  options.breaks = 1024;
  options.idleClients = 20;
  options.rounds = 1;
#endif
  if (Rounds() > 0) options.rounds = Rounds();
  const auto load = static_cast<kv::testing::Load>(state.range(0));
  TimeWaits(state, [&options, load](int port) { return kv::testing::RunLoad(port, load, options); });
}

void BM_HundredMs(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(0.1);
}

BENCHMARK(BM_PoliteWorstWait)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWorstWait)
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredMs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
