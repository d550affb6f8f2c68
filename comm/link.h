#pragma once
// The transport under a connection: it opens, closes and exchanges one
// request frame for the answer frames. A link is used by one thread at a
// time, except abort(), which any thread may call to end a waiting
// exchange at once.

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kv::comm {

class SimController;

// The receiver of what the controller sends unasked: set on the caller's
// thread, called from a link's reader thread.
class UnaskedReceiver {
 public:
  void set(std::function<void(const QByteArray&)> receiver);
  std::shared_ptr<std::function<void(const QByteArray&)>> get() const;
  void operator()(const QByteArray& frame) const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<std::function<void(const QByteArray&)>> receiver_;
};

class Link {
 public:
  // Bad: the peer sent what cannot be read; the link is closed.
  // Unfinished: the answer began but stopped before its end.
  enum class Result { Ok, Timeout, Lost, Bad, Unfinished };

  virtual ~Link() = default;
  // 1 when the link is open within the time.
  virtual bool open(int timeoutMs) = 0;
  virtual void close() = 0;
  virtual Result exchange(const QByteArray& request, std::vector<QByteArray>& answers, int timeoutMs) = 0;
  virtual void abort() = 0;
  // What the controller sends unasked (the stop of a run this link
  // started); called from any thread, never during close().
  virtual void setUnsolicited(std::function<void(const QByteArray&)> receiver) { (void)receiver; }
  // Called once, from the link's own thread, when the other end ends an
  // open link (the socket's end, the port's hang-up) whether or not an
  // exchange waits; never for close() or abort().
  virtual void setEnded(std::function<void()> receiver) { (void)receiver; }
};

// What a link's reader thread hands to the exchange that waits for an
// answer, guarded by the link's mutex: whole answers, whether part of one
// has come (and when its last byte came), and whether the stream went bad.
struct PendingAnswers {
  using Clock = std::chrono::steady_clock;
  bool bad = false;
  bool badReported = false;
  bool partial = false;
  Clock::time_point lastByte;
  std::deque<std::vector<QByteArray>> answers;

  // Waits for the answer to a request sent at `sentAt`, with `lock` held
  // (released while waiting on `cv`). Once an answer has begun, each byte
  // restarts the deadline, so a stream that stops short ends Unfinished.
  Link::Result await(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Clock::time_point sentAt,
                     std::chrono::milliseconds deadline, const std::function<bool()>& gone,
                     std::vector<QByteArray>& out);
};

// Calls a simulated controller in the caller's thread.
class InProcessLink : public Link {
 public:
  explicit InProcessLink(std::shared_ptr<SimController> controller);

  bool open(int timeoutMs) override;
  void close() override;
  Result exchange(const QByteArray& request, std::vector<QByteArray>& answers, int timeoutMs) override;
  void abort() override;
  void setUnsolicited(std::function<void(const QByteArray&)> receiver) override;

 private:
  std::shared_ptr<SimController> controller_;
  int client_ = 0;
  UnaskedReceiver unasked_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool open_ = false;
  bool aborted_ = false;
};

}  // namespace kv::comm
