#pragma once
// For tests and benchmarks: a client of the simulated controller's TCP
// server that knows the records of comm/envelope.h and nothing more, on a
// raw non-blocking socket. What it is to send waits in it until the socket
// takes it; every answer frame it reads is kept, in order.
//
//   kv::testing::WireClient client(port);
//   client.queue(kv::comm::makeRequest(10, 0, {}));
//   client.send();
//   while (client.read() < 1) client.await(5);
//   client.answers().front();                  // the ACK frame
//
// And a server's fairness put to the test: one client floods it with reads
// that no frame can answer, idle connections all ask at the same moment,
// burst after burst, and a client asking one thing at a time times each
// answer it waits for.
//
//   kv::testing::FairnessRun run = kv::testing::RunFloodsAndBursts(port, {});
//   run.worstWaitMs();
//
// GUI or any one thread; `pump` runs while it waits (the event loop of a
// server in the same thread).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <vector>

#include "comm/envelope.h"

namespace kv::testing {

class WireClient {
 public:
  explicit WireClient(int port);
  ~WireClient();
  WireClient(const WireClient&) = delete;
  WireClient& operator=(const WireClient&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Closes its end.
  void close();
  // Goes at once, as a client killed: the connection is reset.
  void reset();
  // The request frame `times` over, as records, to be sent.
  void queue(const QByteArray& frame, int times = 1);
  bool sending() const { return sent_ < out_.size(); }
  // Sends what the socket takes now.
  void send();
  // Reads what has come; the answer frames read so far.
  std::size_t read();
  // Waits at most `timeoutMs` for something to read.
  void await(int timeoutMs) const;
  // Whether something has come that is not read yet.
  bool waiting() const;
  const std::vector<QByteArray>& answers() const { return answers_; }
  // The answer records read so far: one a request answered, whatever the
  // number of its frames (the stops sent unasked not counted).
  std::size_t answered() const { return answered_; }

 private:
  int fd_ = -1;
  QByteArray out_;
  qsizetype sent_ = 0;
  kv::comm::envelope::Reader reader_;
  std::vector<QByteArray> answers_;
  std::size_t answered_ = 0;
};

// The error of a refusal frame (NAK), -1 for any other frame.
int RefusalError(const QByteArray& frame);
// A read of `count` words from word 0.
QByteArray WordReadRequest(int count);

struct FairnessOptions {
  int floodReads = 3000;    // reads of 65,535 words the flood sends in one write
  int idleClients = 250;    // connections that ask at the same moment
  int burstRequests = 16;   // one-word reads each of them sends at once
  int rounds = 20;          // bursts, each with one request of the polite client
  int deadlineMs = 60000;   // for anything the run waits for
};

struct FairnessRun {
  QString failure;             // empty when everything was answered
  std::vector<qint64> waitsMs;  // the polite client's, one a round
  int floodRefused = 0;        // the flood's reads refused (error 2)
  int floodOther = 0;          // anything else the flood got
  // RunLoad: per round, how many of the load's answers had come when the
  // polite client's came, and how many the round's load asked for.
  std::vector<std::size_t> loadAnsweredBefore;
  std::size_t loadRequests = 0;
  qint64 worstWaitMs() const;
};

// The flood and the idle connections keep sending from start to end; the
// polite client sends its request at the moment of each burst, and each
// burst is answered before the next (each is again the first request of
// idle connections).
FairnessRun RunFloodsAndBursts(int port, const FairnessOptions& options, const std::function<void()>& pump = {});

// Loads whose work lies in what the controller does, not in what it
// answers, each while a polite client asks one thing at a time.
enum class Load {
  // One-step online patches of a long program, sent in one write: each
  // rebuilds the whole program and is answered by an ACK.
  Patches,
  // DEBUG mode, step breaks asked for (more than the controller takes)
  // past the program's end, then a GoStartEnd that meets none of them and
  // runs until the controller's bound.
  BreakRun,
  // The same breaks, then a GoStart that runs on the controller's clock.
  BreakRunOn,
  // Connections that each asked once send a request that takes a whole
  // turn, all at the same moment; then the polite client connects and asks.
  LateConnection,
};

struct LoadOptions {
  int programSteps = 64001;  // Patches: NOPs and the END
  int patches = 600;
  int breaks = 65024;        // BreakRun, BreakRunOn
  int idleClients = 250;     // LateConnection
  int rounds = 5;
  int deadlineMs = 120000;   // for anything the run waits for
};

// Each round the load is sent, the polite client asks (or connects and
// asks) at once and times its answer, and the round ends once the load's
// answers have all come. The controller is left in STOP.
FairnessRun RunLoad(int port, Load load, const LoadOptions& options, const std::function<void()>& pump = {});

}  // namespace kv::testing
