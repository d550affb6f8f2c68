/*
 * Sends queued chains and jobs over one link and holds the results until the GUI thread takes
 * them. Work enters queue_ and is run outside the lock, by workerLoop or, in manual mode, by
 * runQueued; both pass a chain through send and exchangeItem and then to finished_. A job that
 * needs the GUI thread blocks in callGui until serveGuiCall fills in the result. mutex_ guards the
 * queues, the monitor settings and the pending call, while the atomic ending_ tells both threads
 * to give up. A stopped engine cannot be started again.
 */
#include "comm/engine.h"

#include <algorithm>
#include <chrono>

#include "comm/link.h"
#include "comm/protocol.h"
#include "platform/window_messages.h"

namespace kv::comm {

namespace {

constexpr int kOpenTimeoutMs = 3000;

enum Error : int {
  kNoAnswer = -1,
  kLinkLost = -2,
  kUnreadable = -3,
  kOtherCode = -4,
  kUnfinished = -5,
};

}  // namespace

Engine::Engine(Link& link, bool manual, int timeoutMs, std::function<void()> wake, std::function<void()> wakeGui)
    : link_(link), manual_(manual), timeoutMs_(timeoutMs), wake_(std::move(wake)), wakeGui_(std::move(wakeGui)) {}

Engine::~Engine() { stop(); }

bool Engine::start() {
  if (!link_.open(kOpenTimeoutMs)) return false;
  if (!manual_) worker_ = std::thread([this] { workerLoop(); });
  return true;
}

// ending_ is raised before the abort, so that an exchange broken off by it is taken as the end of
// the engine and not latched as a lost link.
void Engine::stop() {
  if (stopped_) return;
  stopped_ = true;
  ending_ = true;
  link_.abort();
  {
    // ending_ changed outside the lock, so notifying under it keeps a waiter from checking its
    // predicate just before the change and then sleeping through the notification.
    std::lock_guard lock(mutex_);
    cv_.notify_all();
    guiCv_.notify_all();
  }
  if (worker_.joinable()) worker_.join();
  // Swapped into locals so that the chains are destroyed on return, with the mutex released and
  // the worker gone.
  std::deque<Queued> queue;
  std::deque<Finished> finished;
  {
    std::lock_guard lock(mutex_);
    queue.swap(queue_);
    finished.swap(finished_);
  }
  link_.close();
}

// With flag-0 chain A and flag-1 chains B and C waiting, a new flag-0 chain lands between A and B.
// A chain already being sent has left the queue and is not overtaken.
void Engine::enqueue(std::unique_ptr<CVRKMakeCommEx> chain, int flag) {
  std::lock_guard lock(mutex_);
  if (flag == 0) {
    // Ahead of the queued flag-1 chains, behind earlier flag-0 chains.
    auto at = queue_.begin();
    while (at != queue_.end() && at->flag == 0) ++at;
    queue_.insert(at, Queued{std::move(chain), 0, {}});
  } else {
    queue_.push_back(Queued{std::move(chain), 1, {}});
  }
  cv_.notify_all();
}

void Engine::enqueueJob(Job job) {
  std::lock_guard lock(mutex_);
  queue_.push_back(Queued{nullptr, 1, std::move(job)});
  cv_.notify_all();
}

void Engine::finish(Finished f) {
  std::lock_guard lock(mutex_);
  if (ending_) return;
  finished_.push_back(std::move(f));
}

// The sending thread blocks here, so one slot for a pending call is enough. The GuiCall is shared
// so that a GUI thread still inside the call when the connection ends has somewhere to write its
// result.
std::optional<qintptr> Engine::callGui(std::function<qintptr()> call) {
  if (ending_) return std::nullopt;
  if (manual_) return call();
  auto pending = std::make_shared<GuiCall>();
  pending->call = std::move(call);
  {
    std::lock_guard lock(mutex_);
    guiCall_ = pending;
    guiCv_.notify_all();
  }
  if (wakeGui_) wakeGui_();
  std::unique_lock lock(mutex_);
  guiCv_.wait(lock, [&] { return pending->done || ending_; });
  if (guiCall_ == pending) guiCall_.reset();
  if (!pending->done) return std::nullopt;
  return pending->result;
}

bool Engine::serveGuiCall() {
  std::shared_ptr<GuiCall> pending;
  {
    std::lock_guard lock(mutex_);
    if (!guiCall_ || guiCall_->done) return false;
    pending = guiCall_;
  }
  // The call may disconnect: it holds what it uses, and the engine is kept
  // alive by its owner until this returns.
  const std::function<qintptr()> call = pending->call;
  const qintptr result = call();
  std::lock_guard lock(mutex_);
  pending->result = result;
  pending->done = true;
  guiCv_.notify_all();
  return true;
}

bool Engine::waitFor(const std::function<bool()>& done) {
  if (manual_) {
    runQueued();
    return done();
  }
  for (;;) {
    if (done()) return true;
    if (ending_) return false;
    if (serveGuiCall()) continue;
    std::unique_lock lock(mutex_);
    // done() can become true without a notification on guiCv_, so the wait is cut to 5 ms and the
    // condition checked again.
    guiCv_.wait_for(lock, std::chrono::milliseconds(5), [&] { return ending_ || (guiCall_ && !guiCall_->done); });
  }
}

void Engine::setMonitor(Job cycle, int periodMs) {
  std::lock_guard lock(mutex_);
  monitor_ = std::move(cycle);
  // A period of 0 would make the next cycle due at once and keep the worker spinning.
  monitorPeriodMs_ = std::max(periodMs, 1);
  cv_.notify_all();
}

void Engine::setMonitoring(bool on) {
  std::lock_guard lock(mutex_);
  monitoring_ = on;
  cv_.notify_all();
}

int Engine::runMonitorCycle() {
  Job cycle;
  {
    std::lock_guard lock(mutex_);
    if (!monitoring_ || !monitor_ || ending_) return 0;
    cycle = monitor_;
  }
  cycle(*this);
  return 1;
}

bool Engine::busy() const {
  std::lock_guard lock(mutex_);
  return inFlight_ || !queue_.empty();
}

std::optional<Finished> Engine::takeFinished() {
  std::lock_guard lock(mutex_);
  if (finished_.empty()) return std::nullopt;
  Finished f = std::move(finished_.front());
  finished_.pop_front();
  return f;
}

int Engine::runQueued() {
  int done = 0;
  for (;;) {
    std::unique_ptr<CVRKMakeCommEx> chain;
    Job job;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty() || ending_) return done;
      chain = std::move(queue_.front().chain);
      job = std::move(queue_.front().job);
      queue_.pop_front();
      // Set under the same lock as the pop, so busy() has no gap in which the work is in neither
      // place.
      inFlight_ = true;
    }
    if (job) {
      job(*this);
      std::lock_guard lock(mutex_);
      inFlight_ = false;
      if (ending_) return done;
      ++done;
      continue;
    }
    Finished f;
    const bool keep = send(*chain, f);
    std::lock_guard lock(mutex_);
    inFlight_ = false;
    if (!keep) return done;
    f.chain = std::move(chain);
    finished_.push_back(std::move(f));
    ++done;
  }
}

void Engine::workerLoop() {
  auto nextCycle = std::chrono::steady_clock::now();
  for (;;) {
    std::unique_ptr<CVRKMakeCommEx> chain;
    Job job;
    Job cycle;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        if (ending_) return;
        if (!queue_.empty()) break;
        if (monitoring_ && monitor_) {
          if (std::chrono::steady_clock::now() >= nextCycle) break;
          cv_.wait_until(lock, nextCycle);
        } else {
          cv_.wait(lock);
        }
      }
      if (queue_.empty()) {
        // Waiting chains go first; the cycle runs when none waits.
        cycle = monitor_;
        // Counted from the start of the cycle: with a 100 ms period, a cycle that takes 130 ms
        // leaves the next one already due, yet a chain queued meanwhile still goes first.
        nextCycle = std::chrono::steady_clock::now() + std::chrono::milliseconds(monitorPeriodMs_);
      } else {
        chain = std::move(queue_.front().chain);
        job = std::move(queue_.front().job);
        queue_.pop_front();
        inFlight_ = true;
      }
    }
    if (cycle) {
      cycle(*this);
      if (ending_) return;
      if (wake_) wake_();
      continue;
    }
    // The wake-up is posted before the engine stops counting as busy, so
    // that once busy() is false the results are on their way to the GUI
    // thread's event queue.
    if (job) {
      job(*this);
      // The mutex stays held through wake_, so wake_ must not call an engine method that locks it.
      std::lock_guard lock(mutex_);
      inFlight_ = false;
      if (ending_) return;
      if (wake_) wake_();
      continue;
    }
    Finished f;
    const bool keep = send(*chain, f);
    std::lock_guard lock(mutex_);
    inFlight_ = false;
    if (!keep || ending_) return;  // stop() deletes the rest
    f.chain = std::move(chain);
    finished_.push_back(std::move(f));
    if (wake_) wake_();
  }
}

bool Engine::send(CVRKMakeCommEx& chain, Finished& result) {
  const CVRKCommData* first = chain.GetCommData(0);
  const quintptr firstCode = first != nullptr ? static_cast<quintptr>(first->GetRequestCode()) : 0;
  const auto fail = [&](int error) {
    chain.SetSendedPackitOK(0);
    result.message = UM_COMM_ERROR;
    result.wParam = static_cast<quintptr>(static_cast<qintptr>(error));
    return !ending_;
  };

  // Once an earlier exchange has lost the link, later chains come back as replies with the flag at
  // 0, so the error message is not repeated for each of them.
  if (linkLost_) {
    chain.SetSendedPackitOK(0);
    result.message = UM_COMM_REPLY;
    result.wParam = firstCode;
    return !ending_;
  }

  for (int i = 0; i < chain.GetCommDataSize(); ++i) {
    // Sequence numbers run from 0 to 15, so the item at index 16 gets 0 again.
    const int error = exchangeItem(*chain.GetCommData(i), i % 16);
    if (ending_) return false;
    if (error != 0) return fail(error);
  }
  chain.SetSendedPackitOK(1);
  result.message = UM_COMM_REPLY;
  result.wParam = firstCode;
  return !ending_;
}

void Engine::unsolicited(const QByteArray& frame, QObject* window) {
  Frame f;
  if (parseFrame(frame, f) != FrameStatus::Ok || f.kind != kStx || f.code != kStopReport) return;
  Finished done;
  done.message = UM_COMM_REPLY;
  done.wParam = kStopReport;
  done.chain = std::make_unique<CVRKMakeCommEx>(window);
  auto item = std::make_unique<CVRKCommData>(kStopReport, 1064, QByteArray(), codeName(kStopReport) + QStringLiteral("()"));
  item->appendRecvData(fromCodePage(frame));
  done.chain->Add(std::move(item));
  done.chain->SetSendedPackitOK(1);
  {
    std::lock_guard lock(mutex_);
    if (ending_) return;
    finished_.push_back(std::move(done));
  }
  if (wake_) wake_();
}

void Engine::linkEnded() {
  {
    std::lock_guard lock(mutex_);
    // linkLost_ is left alone here because it belongs to the sending thread, which sets it from
    // its own exchanges.
    if (ending_ || endReported_) return;
    endReported_ = true;
    Finished f;
    f.message = UM_COMM_ERROR;
    f.wParam = static_cast<quintptr>(static_cast<qintptr>(kLinkLost));
    finished_.push_back(std::move(f));
  }
  if (wake_) wake_();
}

int Engine::exchangeItem(CVRKCommData& item, int seq) {
  if (linkLost_) return kLinkLost;
  const int code = item.GetRequestCode();
  if (item.isBadArgument()) {
    // Nothing goes out for a bad argument: the item gets a locally built refusal, and 0 lets the
    // chain go on.
    item.appendRecvData(fromCodePage(makeRefusal(code, seq, kBadArgument)));
    return 0;
  }
  const QByteArray request = makeRequest(code, seq, item.payload());
  item.setSent(fromCodePage(request));
  std::vector<QByteArray> answers;
  const Link::Result r = link_.exchange(request, answers, timeoutMs_);
  if (ending_) return kLinkLost;
  // Lost and Bad latch linkLost_, whereas after a timeout or an unfinished answer a later item
  // still tries the link.
  if (r == Link::Result::Lost) {
    linkLost_ = true;
    return kLinkLost;
  }
  if (r == Link::Result::Bad) {
    linkLost_ = true;
    return kUnreadable;
  }
  if (r == Link::Result::Timeout) return kNoAnswer;
  if (r == Link::Result::Unfinished) return kUnfinished;
  for (const QByteArray& a : answers) {
    // Stored before parsing, so the item holds the frame even when it is the one that fails.
    item.appendRecvData(fromCodePage(a));
    Frame f;
    switch (parseFrame(a, f)) {
      case FrameStatus::Ok: break;
      case FrameStatus::Unfinished: return kUnfinished;
      default: return kUnreadable;
    }
    if (f.kind == kEnq) return kUnreadable;
    if (f.code != code && f.code != kStopReport) return kOtherCode;
  }
  return 0;
}

}  // namespace kv::comm
