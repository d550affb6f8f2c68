#pragma once
// The link to a controller simulated in another process (kvsim) over a
// TCP connection, in the records of comm/envelope.h. A reader thread takes
// every record: answers wake the waiting exchange, unsolicited stops go to
// the receiver. A record that cannot be read closes the connection: the
// exchange that waits for it fails as Bad and later ones as Lost. An
// answer that began but stops short ends as Unfinished, as on a serial
// line: each byte that comes restarts the deadline. The socket's end is
// noticed when it comes, whether or not an exchange waits (setEnded).

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "comm/link.h"

namespace kv::comm {

class TcpLink : public Link {
 public:
  TcpLink(QString host, int port);
  ~TcpLink() override;
  TcpLink(const TcpLink&) = delete;
  TcpLink& operator=(const TcpLink&) = delete;

  bool open(int timeoutMs) override;
  void close() override;
  Result exchange(const QByteArray& request, std::vector<QByteArray>& answers, int timeoutMs) override;
  void abort() override;
  void setUnsolicited(std::function<void(const QByteArray&)> receiver) override;
  void setEnded(std::function<void()> receiver) override;

 private:
  void readerLoop(int fd);

  const QString host_;
  const int port_;
  std::mutex mutex_;
  std::condition_variable cv_;
  int fd_ = -1;
  bool open_ = false;
  bool aborted_ = false;
  bool lost_ = false;
  PendingAnswers pending_;
  UnaskedReceiver unasked_;
  std::function<void()> ended_;  // guarded by mutex_
  std::thread reader_;
};

}  // namespace kv::comm
