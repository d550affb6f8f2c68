/*
 * Calls a simulated controller in the caller's thread, and supplies the wait by which a link with
 * a reader thread collects its answers. An exchange checks the open and aborted flags under the
 * mutex, runs the controller without it, then locks again to turn the answer into a result. open()
 * comes first: it clears an earlier abort and attaches the receiver.
 */
#include "comm/link.h"

#include <algorithm>
#include <chrono>

#include "comm/sim_controller.h"

namespace kv::comm {

void UnaskedReceiver::set(std::function<void(const QByteArray&)> receiver) {
  std::lock_guard lock(mutex_);
  // A fresh object replaces the old one, so a call still running through a copied pointer keeps
  // its function alive.
  receiver_ = std::make_shared<std::function<void(const QByteArray&)>>(std::move(receiver));
}

std::shared_ptr<std::function<void(const QByteArray&)>> UnaskedReceiver::get() const {
  std::lock_guard lock(mutex_);
  return receiver_;
}

void UnaskedReceiver::operator()(const QByteArray& frame) const {
  const auto receiver = get();
  if (receiver && *receiver) (*receiver)(frame);
}

InProcessLink::InProcessLink(std::shared_ptr<SimController> controller) : controller_(std::move(controller)) {}

bool InProcessLink::open(int /*timeoutMs*/) {
  {
    std::lock_guard lock(mutex_);
    aborted_ = false;
    open_ = controller_ != nullptr && controller_->acceptConnect();
    if (!open_) return false;
    if (client_ == 0) client_ = controller_->newClient();
  }
  // The listener keeps the receiver set by now; one set later takes effect at the next open().
  const auto receiver = unasked_.get();
  if (receiver) {
    controller_->setListener(client_, [receiver](const QByteArray& frame) {
      if (*receiver) (*receiver)(frame);
    });
  }
  return true;
}

void InProcessLink::close() {
  {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  if (controller_ && client_ != 0) {
    controller_->setListener(client_, nullptr);
    // The connection ends: its download in progress goes with it.
    controller_->clientClosed(client_);
  }
}

void InProcessLink::setUnsolicited(std::function<void(const QByteArray&)> receiver) {
  unasked_.set(std::move(receiver));
}

Link::Result InProcessLink::exchange(const QByteArray& request, std::vector<QByteArray>& answers, int timeoutMs) {
  answers.clear();
  {
    std::lock_guard lock(mutex_);
    if (!open_ || aborted_) return Result::Lost;
  }
  // The mutex is free during this call, so abort() can set its flag meanwhile.
  SimController::Answer a = controller_->handle(request, client_);
  std::unique_lock lock(mutex_);
  if (a.drop) {
    open_ = false;
    return Result::Lost;
  }
  if (a.delayMs > 0) {
    // The answer is late: wait for it, or for the time-out, or for abort().
    const int wait = std::min(a.delayMs, timeoutMs);
    wake_.wait_for(lock, std::chrono::milliseconds(wait), [this] { return aborted_; });
    if (aborted_) return Result::Lost;
    // A delay of 500 ms with a time-out of 200 waits 200 and gives Timeout; a delay of 100 waits
    // 100 and goes on.
    if (a.delayMs > timeoutMs) return Result::Timeout;
  }
  if (a.frames.empty()) return Result::Timeout;
  answers = std::move(a.frames);
  return Result::Ok;
}

void InProcessLink::abort() {
  std::lock_guard lock(mutex_);
  aborted_ = true;
  wake_.notify_all();
}

Link::Result PendingAnswers::await(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                   Clock::time_point sentAt, std::chrono::milliseconds deadline,
                                   const std::function<bool()>& gone, std::vector<QByteArray>& out) {
  for (;;) {
    if (bad) {
      badReported = true;
      return Link::Result::Bad;
    }
    // Whole answers go out before gone() is asked, so one that came just before the link ended is
    // still delivered.
    if (!answers.empty()) {
      out = std::move(answers.front());
      answers.pop_front();
      return Link::Result::Ok;
    }
    if (gone()) return Link::Result::Lost;
    // Part of an answer older than the request does not count. Sent at 0 with a 1000 ms deadline
    // and a last byte at 800, the wait runs to 1800.
    const bool begun = partial && lastByte >= sentAt;
    const auto until = (begun ? lastByte : sentAt) + deadline;
    if (Clock::now() >= until) return begun ? Link::Result::Unfinished : Link::Result::Timeout;
    cv.wait_until(lock, until);
  }
}

}  // namespace kv::comm
