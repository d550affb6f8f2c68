#include "comm/engine.h"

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

Engine::Engine(Link& link, bool manual, int timeoutMs, std::function<void()> wake)
    : link_(link), manual_(manual), timeoutMs_(timeoutMs), wake_(std::move(wake)) {}

Engine::~Engine() { stop(); }

bool Engine::start() {
  if (!link_.open(kOpenTimeoutMs)) return false;
  if (!manual_) worker_ = std::thread([this] { workerLoop(); });
  return true;
}

void Engine::stop() {
  ending_ = true;
  link_.abort();
  {
    std::lock_guard lock(mutex_);
    cv_.notify_all();
  }
  if (worker_.joinable()) worker_.join();
  std::deque<Queued> queue;
  std::deque<Finished> finished;
  {
    std::lock_guard lock(mutex_);
    queue.swap(queue_);
    finished.swap(finished_);
  }
  link_.close();
}

void Engine::enqueue(std::unique_ptr<CVRKMakeCommEx> chain, int flag) {
  std::lock_guard lock(mutex_);
  if (flag == 0) {
    // Ahead of the queued flag-1 chains, behind earlier flag-0 chains.
    auto at = queue_.begin();
    while (at != queue_.end() && at->flag == 0) ++at;
    queue_.insert(at, Queued{std::move(chain), 0});
  } else {
    queue_.push_back(Queued{std::move(chain), 1});
  }
  cv_.notify_all();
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
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty() || ending_) return done;
      chain = std::move(queue_.front().chain);
      queue_.pop_front();
      inFlight_ = true;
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
  for (;;) {
    std::unique_ptr<CVRKMakeCommEx> chain;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return ending_ || !queue_.empty(); });
      if (ending_) return;
      chain = std::move(queue_.front().chain);
      queue_.pop_front();
      inFlight_ = true;
    }
    Finished f;
    const bool keep = send(*chain, f);
    {
      std::lock_guard lock(mutex_);
      inFlight_ = false;
      if (!keep || ending_) return;  // stop() deletes the rest
      f.chain = std::move(chain);
      finished_.push_back(std::move(f));
    }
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

  if (linkLost_) {
    chain.SetSendedPackitOK(0);
    result.message = UM_COMM_REPLY;
    result.wParam = firstCode;
    return !ending_;
  }

  std::vector<QByteArray> answers;
  for (int i = 0; i < chain.GetCommDataSize(); ++i) {
    CVRKCommData* item = chain.GetCommData(i);
    const int code = item->GetRequestCode();
    const int seq = i % 16;
    if (item->isBadArgument()) {
      item->appendRecvData(fromCodePage(makeRefusal(code, seq, kBadArgument)));
      continue;
    }
    const QByteArray request = makeRequest(code, seq, item->payload());
    item->setSent(fromCodePage(request));
    const Link::Result r = link_.exchange(request, answers, timeoutMs_);
    if (ending_) return false;
    if (r == Link::Result::Lost) {
      linkLost_ = true;
      return fail(kLinkLost);
    }
    if (r == Link::Result::Timeout) return fail(kNoAnswer);
    for (const QByteArray& a : answers) {
      item->appendRecvData(fromCodePage(a));
      Frame f;
      switch (parseFrame(a, f)) {
        case FrameStatus::Ok: break;
        case FrameStatus::Unfinished: return fail(kUnfinished);
        default: return fail(kUnreadable);
      }
      if (f.kind == kEnq) return fail(kUnreadable);
      if (f.code != code && f.code != kStopReport) return fail(kOtherCode);
    }
  }
  chain.SetSendedPackitOK(1);
  result.message = UM_COMM_REPLY;
  result.wParam = firstCode;
  return !ending_;
}

}  // namespace kv::comm
