// How much CPU the program spends while monitoring: a threaded connection
// polls 64 addresses every 100 ms, first against an in-process controller
// that scans a program of 64 devices every 10 ms, then against kvsim in a
// process of its own. Each probe runs for KV_BENCH_SECONDS of wall time
// (10 unless set) and reports this process's CPU time
// (CLOCK_PROCESS_CPUTIME_ID) as its time; BM_WallTime reports the wall time
// of one probe, so the bound on their ratio is the share of one core
// (goal: under 5 %).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <ctime>
#include <memory>
#include <vector>

#include "bench/core_app.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/link.h"
#include "comm/payload.h"
#include "comm/sim_controller.h"
#include "comm/tcp_link.h"
#include "platform/message_traits.h"

namespace {

QCoreApplication& app() { return kv::bench::CoreApp("comm_cpu_bench"); }

double seconds() {
  const int s = qEnvironmentVariableIntValue("KV_BENCH_SECONDS");
  return s > 0 ? s : 10;
}

double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

constexpr int kDevices = 64;
constexpr int kInputWord = 0;
constexpr int kOutputWord = 100;

// The main frame's part: 64 word addresses, values taken and dropped.
class Frame : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QObject::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    if (m->message() == kv::UM_MONITOR_ADDRESSES) {
      std::vector<quint32>* list = kv::argsOf<kv::wm::UM_MONITOR_ADDRESSES>(*m).lParam;
      for (int i = 0; i < kDevices; ++i) list->push_back(static_cast<quint32>(kOutputWord + i));
      m->setResult(1);
    } else if (m->message() == kv::UM_MONITOR_VALUES) {
      ++values;
    } else if (m->message() == kv::UM_COMM_REPLY || m->message() == kv::UM_COMM_ERROR) {
      delete kv::argsOf<kv::wm::UM_COMM_REPLY>(*m).lParam;  // an error carries its chain alike
    }
    m->accept();
    return true;
  }
  int values = 0;
};

// LOAD Xn, OUT Yn for 64 devices, then END.
std::vector<kv::comm::SimController::Instruction> program() {
  using kv::comm::payload::ExecForm;
  std::vector<kv::comm::SimController::Instruction> out;
  int step = 0;
  for (int i = 0; i < kDevices; ++i) {
    ExecForm load{0x10, {{false, kInputWord + i / 16, i % 16, 0}}, false, 0, 0};
    ExecForm outp{0x40, {{false, kOutputWord + i, 0, 0}}, false, 0, 0};
    out.push_back({step++, 1, "0010", kv::comm::payload::execForm(load)});
    out.push_back({step++, 1, "0040", kv::comm::payload::execForm(outp)});
  }
  out.push_back({step, 1, "FFFF", kv::comm::payload::execForm({0xFFFF, {}, false, 0, 0})});
  return out;
}

// Monitors for the probe's time and reports the process's CPU time.
void probe(benchmark::State& state, std::unique_ptr<kv::comm::Link> link) {
  app();
  Frame frame;
  CVRKCommManager manager(1, nullptr, nullptr, nullptr);
  manager.SetLink(std::move(link));
  manager.Create(&frame);
  if (manager.Connect() != 1) {
    state.SkipWithError("no connection");
    return;
  }
  manager.SetMonitorPeriod(100);
  manager.MonitorStart(1);
  for (auto _ : state) {
    const double before = cpuNow();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds() * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    state.SetIterationTime(cpuNow() - before);
  }
  manager.MonitorStart(0);
  manager.DisConnect();
  state.counters["cycles"] = frame.values;
}

void BM_MonitorCpuInProcess(benchmark::State& state) {
  auto sim = std::make_shared<kv::comm::SimController>();
  sim->setProgram(program());
  sim->setMode(31);
  sim->startClock(10);
  probe(state, std::make_unique<kv::comm::InProcessLink>(sim));
  sim->stopClock();
}

void BM_MonitorCpuKvsim(benchmark::State& state) {
  app();
  QProcess kvsim;
  const int port = kv::bench::StartKvsim(kvsim);
  if (port <= 0) {
    state.SkipWithError("kvsim did not start");
    return;
  }
  probe(state, std::make_unique<kv::comm::TcpLink>(QStringLiteral("127.0.0.1"), port));
  kvsim.kill();
  kvsim.waitForFinished(5000);
}

void BM_WallTime(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(seconds());
}

BENCHMARK(BM_MonitorCpuInProcess)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonitorCpuKvsim)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallTime)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
