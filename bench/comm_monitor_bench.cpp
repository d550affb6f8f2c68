// The whole round trip of the library's own monitor read of 64 addresses
// over the in-process transport: building the frame, the simulated
// controller's answer, delivery and the 64 parsed values. Goal: under 1 ms
// median.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "bench/core_app.h"
#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "platform/message_traits.h"

namespace {

// Receives the manager's replies and owns the latest chain, so the benchmark loop can parse it
// after the event has gone.
class Sink : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    // The message id is not checked: whatever window message arrives is read as a chain reply.
    // Taking the new chain frees the one before it.
    chain.reset(kv::argsOf<kv::ChainReply>(*m).lParam);
    m->accept();
    return true;
  }
  std::unique_ptr<CVRKMakeCommEx> chain;
};

QCoreApplication& app() { return kv::bench::CoreApp("comm_monitor_bench"); }

void BM_MonitorRead64(benchmark::State& state) {
  app();
  auto sim = std::make_shared<kv::comm::SimController>();
  std::vector<int> addresses;
  for (int i = 0; i < 64; ++i) {
    // Addresses lie 97 apart, from 0 to 63 * 97 = 6111, so they are not one contiguous block.
    addresses.push_back(i * 97);
    sim->poke(i * 97, static_cast<quint16>(i));
  }
  // Declared before the manager, so it is destroyed after it.
  Sink sink;
  CVRKCommManager manager(1, nullptr, nullptr, nullptr);
  manager.SetManualMode(true);
  manager.SetLink(std::make_unique<kv::comm::InProcessLink>(sim));
  manager.Create(&sink);
  if (manager.Connect() != 1) {
    state.SkipWithError("no connection");
    return;
  }
  CVRKOnline* online = manager.GetClassOnline();
  for (auto _ : state) {
    online->WriteComm(online->MonitorRead(nullptr, nullptr, addresses, 1064), 1);
    // No event loop runs here, so the reply has to reach the sink within this call.
    manager.pump();
    CVRKCommAnal anal;
    if (!sink.chain || anal.Anal(&sink.chain->GetCommData(0)->GetRecvDataArray()) < 1 ||
        anal.GetDWordArray().size() != 64) {
      state.SkipWithError("monitor read failed");
      return;
    }
    benchmark::DoNotOptimize(anal.GetDWordArray().data());
    // Runs inside the timing; keeps the controller's log from growing with the iterations.
    sim->clearLog();
  }
}
// Five repetitions yield the median that the goal is stated in.
BENCHMARK(BM_MonitorRead64)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
