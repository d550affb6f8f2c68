#pragma once
// The sending engine of one connection: a queue of chains, the link, and
// the finished chains waiting to be delivered on the GUI thread. In threaded
// mode a worker thread sends; in manual mode runQueued() sends in the
// caller's thread. Delivery is never done here: the owner takes finished
// chains with takeFinished() on the GUI thread.

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "VRKCommData.h"

namespace kv::comm {

class Link;

struct Finished {
  int message = 0;     // UM_COMM_REPLY or UM_COMM_ERROR
  quintptr wParam = 0;  // the code of item 0, or the error
  std::unique_ptr<CVRKMakeCommEx> chain;
};

class Engine {
 public:
  // `wake` is called from the sending thread after a chain finished.
  Engine(Link& link, bool manual, int timeoutMs, std::function<void()> wake);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Opens the link and, in threaded mode, starts the worker.
  bool start();
  // Ends the worker (an exchange in progress is aborted), then deletes
  // every queued, unfinished and undelivered chain and closes the link.
  void stop();

  void enqueue(std::unique_ptr<CVRKMakeCommEx> chain, int flag);
  bool busy() const;
  // Manual mode: sends every queued chain. Returns how many finished.
  int runQueued();
  std::optional<Finished> takeFinished();

 private:
  struct Queued {
    std::unique_ptr<CVRKMakeCommEx> chain;
    int flag;
  };

  void workerLoop();
  // Sends the chain's items; returns false when the engine is ending.
  bool send(CVRKMakeCommEx& chain, Finished& result);

  Link& link_;
  const bool manual_;
  const int timeoutMs_;
  std::function<void()> wake_;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Queued> queue_;
  bool inFlight_ = false;
  std::deque<Finished> finished_;
  std::atomic<bool> ending_{false};
  bool linkLost_ = false;  // touched only by the sending thread
  std::thread worker_;
};

}  // namespace kv::comm
