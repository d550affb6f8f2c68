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
// - connections are served in turns measured in answer bytes: a turn ends
//   once its answers come to kTurnAnswerBytes (a request is never split). A
//   connection that had nothing to do is served as soon as its request
//   comes; connections that have more to do take turns, at most
//   kPassAnswerBytes of answers between two looks at the network, so a
//   client that asks one thing at a time is answered within one such pass
//   however many others keep asking;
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
  static constexpr qsizetype kTurnAnswerBytes = 16 * 1024;
  static constexpr qsizetype kPassAnswerBytes = 64 * 1024;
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

 private:
  class Connection;
  enum class Pause { None, Limit, DescriptorLimit, Descriptors };

  void acceptPending();
  void pauseAccepting(Pause why, int error);
  void resumeAccepting();
  void connectionClosed(Connection* connection);
  // Wants a turn for a connection that has more to do.
  void queue(Connection* connection);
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
  std::deque<Connection*> turns_;      // waiting for a turn, in order
};

}  // namespace kv::comm
