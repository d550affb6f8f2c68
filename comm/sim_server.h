#pragma once
// The simulated controller served over TCP on the loopback interface, in
// the records of comm/envelope.h: what kvsim runs. Every connection is a
// client of its own (its own download, the stops of the runs it starts).
//
// Greedy or broken clients cannot grow the server: a connection's answers
// waiting to be sent are bounded (kAnswerQueueBytes; over it, the server
// reads no further requests of that connection until its answers are
// taken), what it reads ahead of a whole record is bounded
// (kReadAheadBytes, and a record is at most a frame), and connections are
// served in turns of at most kRequestsPerTurn requests, so a client that
// pipelines many requests never keeps another waiting. Lives on the thread
// of its event loop.

#include <QObject>
#include <QString>

#include <memory>
#include <set>

class QTcpServer;

namespace kv::comm {

class SimController;

class SimServer : public QObject {
 public:
  static constexpr qsizetype kAnswerQueueBytes = 256 * 1024;
  static constexpr qsizetype kReadAheadBytes = 64 * 1024;
  static constexpr int kRequestsPerTurn = 4;

  explicit SimServer(std::shared_ptr<SimController> controller, QObject* parent = nullptr);
  ~SimServer() override;
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Listens on 127.0.0.1:port (0: any free port); false with errorText().
  bool listen(quint16 port);
  quint16 port() const;
  QString errorText() const;
  void close();

  // The connections open now, and the bytes they hold in the server:
  // answers not yet sent and requests read but not yet handled.
  int connections() const;
  qsizetype queuedBytes() const;

 private:
  class Connection;
  std::shared_ptr<SimController> controller_;
  std::unique_ptr<QTcpServer> server_;
  std::set<Connection*> connections_;  // children of this object
};

}  // namespace kv::comm
