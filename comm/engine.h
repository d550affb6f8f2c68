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

#include "comm/VRKCommData.h"

namespace kv::comm {

class Link;

struct Finished {
  int message = 0;     // UM_COMM_REPLY or UM_COMM_ERROR
  quintptr wParam = 0;  // the code of item 0, or the error
  std::unique_ptr<CVRKMakeCommEx> chain;
  // Instead of a chain: what to do on the GUI thread at that point of the
  // delivery order (an output line of a job).
  std::function<void()> action;
};

class Engine;
// A job of the download, upload or compare object, or one monitoring
// cycle: it runs on the sending thread, sends items one by one and asks
// the GUI thread through the engine.
using Job = std::function<void(Engine&)>;

class Engine {
 public:
  // `wake` is called from the sending thread after a chain finished.
  // `wakeGui` is called from the sending thread when a call waits for the
  // GUI thread.
  Engine(Link& link, bool manual, int timeoutMs, std::function<void()> wake, std::function<void()> wakeGui = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Opens the link and, in threaded mode, starts the worker.
  bool start();
  // Ends the worker (an exchange in progress is aborted), then deletes
  // every queued, unfinished and undelivered chain and closes the link.
  // Once stopped, it leaves the link alone (another engine may use it).
  void stop();

  void enqueue(std::unique_ptr<CVRKMakeCommEx> chain, int flag);
  // Queued behind every queued chain, as a chain of flag 1.
  void enqueueJob(Job job);
  bool busy() const;

  // ---- For jobs, on the sending thread ----
  // Sends one item and keeps its answers: 0, or the error of the chain
  // (-1 to -5) as for chains. A lost link stays lost.
  int exchangeItem(CVRKCommData& item, int seq);
  // Runs the call on the GUI thread and returns its result; nullopt when
  // the connection ends meanwhile. The call must hold what it uses (it may
  // still run after the job gave up).
  std::optional<qintptr> callGui(std::function<qintptr()> call);
  // Queues a result for delivery on the GUI thread.
  void finish(Finished f);
  bool ending() const { return ending_; }

  // ---- GUI thread ----
  // Runs a call the sending thread waits for; false when none waits.
  bool serveGuiCall();
  // Threaded mode: waits until done() holds, serving the sending thread's
  // calls meanwhile; false when the connection ended first. Manual mode:
  // sends every queued chain and job, then tells done().
  bool waitFor(const std::function<bool()>& done);

  // A stop report the controller sent unasked: delivered as a reply
  // (wParam 90) of a chain to `window` with reply id 1064 and one item.
  void unsolicited(const QByteArray& frame, QObject* window);
  // The link's other end ended it (any thread): delivered once, as the
  // error of a lost link (-2) without a chain, as a request that met the
  // end would be.
  void linkEnded();

  // ---- Monitoring ----
  // The cycle runs every `periodMs` while on, after the waiting chains
  // (threaded mode); it never counts as busy.
  void setMonitor(Job cycle, int periodMs);
  void setMonitoring(bool on);
  // Manual mode: one cycle now when monitoring is on; 1 when it ran.
  int runMonitorCycle();
  // Manual mode: sends every queued chain. Returns how many finished.
  int runQueued();
  std::optional<Finished> takeFinished();

 private:
  struct Queued {
    std::unique_ptr<CVRKMakeCommEx> chain;
    int flag;
    Job job;
  };

  struct GuiCall {
    std::function<qintptr()> call;
    qintptr result = 0;
    bool done = false;
  };

  void workerLoop();
  // Sends the chain's items; returns false when the engine is ending.
  bool send(CVRKMakeCommEx& chain, Finished& result);

  Link& link_;
  const bool manual_;
  const int timeoutMs_;
  std::function<void()> wake_;
  std::function<void()> wakeGui_;
  std::condition_variable guiCv_;
  std::shared_ptr<GuiCall> guiCall_;
  Job monitor_;
  int monitorPeriodMs_ = 100;
  bool monitoring_ = false;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Queued> queue_;
  bool inFlight_ = false;
  std::deque<Finished> finished_;
  std::atomic<bool> ending_{false};
  bool endReported_ = false;  // guarded by mutex_
  bool stopped_ = false;  // GUI thread
  bool linkLost_ = false;  // touched only by the sending thread
  std::thread worker_;
};

}  // namespace kv::comm
