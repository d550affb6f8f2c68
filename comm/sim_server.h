#pragma once
// The simulated controller served over TCP on the loopback interface, in
// the records of comm/envelope.h: what kvsim runs. Every connection is a
// client of its own (its own download, the stops of the runs it starts).
//
// Greedy or broken clients cannot grow the server nor keep others waiting:
// - a connection's answers waiting to be sent are bounded
//   (kAnswerQueueBytes; over it, the server reads no further requests of
//   that connection until its answers are taken), and what it reads ahead
//   of a whole record is bounded (kReadAheadBytes, and a record is at most
//   a frame); it reads what has come, no more;
// - connections are served by the work they cause: every request counts
//   kRequestWork besides what answering it took (SimController::Answer::
//   work: the request, the bytes of its answer, a refusal's too, what was
//   made on the way to it, the program a download or a patch rebuilt, the
//   instructions a debug run executed and the breaks it checked). A
//   connection that had nothing to do is served its first request as soon
//   as it comes; connections that have more to do take turns of kTurnWork
//   each (a request is never split). Between two looks at the network the
//   server does no more than kPassWork, however many connections are
//   ready: first the first requests, then the turns, at least one; what is
//   left waits for the next pass. First requests that wait for a pass are
//   served by how much work each connection has had lately (the work done
//   for it, halved with every kHalfLifeWork the server does), the least
//   first and in the order they came among equals: a connection that has
//   just connected, or that asks one thing at a time, is served ahead of
//   those whose requests keep the server busy, however many of those ask
//   at the same moment. So a client that asks one thing at a time is
//   answered within a pass or two however many others keep asking;
// - nothing is written to a connection whose client has gone: what it
//   left unread is dropped with it;
// - at most maxConnections() connections are open, and no more than the
//   process's descriptor limit allows with kDescriptorReserve descriptors
//   left for the rest of the process; at that number, and when no
//   descriptor is left all the same, the server stops accepting (says so
//   once through the log) and accepts again when one closes, so waiting
//   clients are served in turn without a busy loop.
// Accepted sockets send without delay (TCP_NODELAY). Lives on the thread of
// its event loop.

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <set>

class QSocketNotifier;
class QTimer;

namespace kv::comm {

class SimController;

class SimServer : public QObject {
 public:
  static constexpr qsizetype kAnswerQueueBytes = 256 * 1024;
  static constexpr qsizetype kReadAheadBytes = 64 * 1024;
  static constexpr qsizetype kRequestWork = 256;
  static constexpr qsizetype kTurnWork = 16 * 1024;
  static constexpr qsizetype kPassWork = 64 * 1024;
  static constexpr qsizetype kHalfLifeWork = 4 * kPassWork;
  static constexpr int kDefaultMaxConnections = 256;
  static constexpr int kDescriptorReserve = 16;

  explicit SimServer(std::shared_ptr<SimController> controller, QObject* parent = nullptr);
  ~SimServer() override;
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Listens on 127.0.0.1:port (0: any free port); false with errorText().
  bool listen(quint16 port);
  quint16 port() const;
  QString errorText() const;
  void close();

  // At least 1; applies to the connections accepted from now on.
  void setMaxConnections(int count);
  int maxConnections() const { return maxConnections_; }
  // Where the server says that it stopped accepting (one line each time).
  void setLog(std::function<void(const QString&)> log);
  // Whether the server waits for a connection to close before it accepts.
  bool acceptingPaused() const { return paused_; }

  // The connections open now, and the bytes they hold in the server:
  // answers not yet sent and requests read but not yet handled.
  int connections() const;
  qsizetype queuedBytes() const;
  // The most work one pass has done since the server was made: at most
  // kPassWork, one first request and one turn beyond it.
  qsizetype largestPass() const { return largestPass_; }

 private:
  class Connection;
  enum class Pause { None, Limit, DescriptorLimit, Descriptors };

  void acceptPending();
  void pauseAccepting(Pause why, int error);
  void resumeAccepting();
  void connectionClosed(Connection* connection);
  // A connection that had nothing to do has a request: served at once while
  // the pass has room, else first in the next pass.
  void firstRequest(Connection* connection);
  // Wants a turn for a connection that has more to do.
  void queue(Connection* connection);
  // Counts work done in the pass under way for the connection.
  void passWorked(Connection* connection, qsizetype work);
  // The work done lately for the connection: what was done for it, halved
  // with every kHalfLifeWork of the server's since.
  double recentWork(const Connection* connection) const;
  void runPass();

  std::shared_ptr<SimController> controller_;
  int listener_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> retry_;  // while paused for descriptors
  std::unique_ptr<QTimer> pass_;
  QString errorText_;
  int maxConnections_ = kDefaultMaxConnections;
  int descriptorLimit_ = 0;  // the process's, when it bounds the connections
  int descriptorRoom_ = 0;   // the connections it allows
  bool paused_ = false;
  Pause lastPause_ = Pause::None;  // said in the log since clients last stopped waiting
  std::function<void(const QString&)> log_;
  std::set<Connection*> connections_;  // children of this object
  std::deque<Connection*> first_;      // first requests waiting for a pass, in order
  std::deque<Connection*> turns_;      // waiting for a turn, in order
  qsizetype passWork_ = 0;             // done in the pass under way
  qsizetype largestPass_ = 0;
  qint64 totalWork_ = 0;               // done since the server was made
};

}  // namespace kv::comm
