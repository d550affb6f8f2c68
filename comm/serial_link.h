#pragma once
// The link to a controller on a serial port, in the records of
// comm/envelope.h (the same as over TCP). The port is opened and set up
// through QSerialPort on a port thread of the link's own, which then reads
// every byte: answers wake the waiting exchange, unsolicited stops go to the
// receiver at once. A request is written by the exchanging thread.
//
// Timing: the answer must begin within the deadline (Timeout); once it has
// begun, each byte restarts the deadline, and a pause longer than it gives
// Unfinished. Before each request whatever is waiting is dropped, except
// whole unsolicited records, so a late answer never passes as the next
// one's. A record that cannot be read closes the port (Bad, then Lost); a
// port that goes away (hang-up, adapter removed) gives Lost, and is
// noticed when it goes, whether or not an exchange waits (setEnded).

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "comm/envelope.h"
#include "comm/link.h"
#include "comm/serial_port.h"

class QThread;

namespace kv::comm {

class SerialLink : public Link {
 public:
  explicit SerialLink(PortSettings settings);
  ~SerialLink() override;
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  bool open(int timeoutMs) override;
  void close() override;
  Result exchange(const QByteArray& request, std::vector<QByteArray>& answers, int timeoutMs) override;
  void abort() override;
  void setUnsolicited(std::function<void(const QByteArray&)> receiver) override;
  void setEnded(std::function<void()> receiver) override;

  // Why the last open() failed (one line for the user); empty after a
  // successful one.
  QString errorText() const;
  // Every byte the port thread has read since the port opened.
  qint64 bytesRead() const;
  // The port went away (hang-up, adapter removed, a stream that cannot be
  // read).
  bool lost() const;

 private:
  using Clock = std::chrono::steady_clock;
  enum class PortState { Opening, Open, Failed };

  void portLoop();
  // Port thread: reads what is there; false when the port is gone or the
  // stream went bad.
  bool readAvailable(int fd, bool dropAnswers);
  void wakePort();

  const PortSettings settings_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::unique_ptr<QThread> thread_;
  int wake_[2] = {-1, -1};
  int fd_ = -1;
  PortState state_ = PortState::Opening;
  QString errorText_;
  bool stopping_ = false;
  bool open_ = false;
  bool aborted_ = false;
  bool lost_ = false;
  bool drainWanted_ = false;
  qint64 bytesRead_ = 0;
  PendingAnswers pending_;
  UnaskedReceiver unasked_;
  std::function<void()> ended_;  // guarded by mutex_
  envelope::Reader reader_;  // port thread only
};

}  // namespace kv::comm
