#pragma once
// For tests: the in-process link to a simulated controller that writes each
// request it sends into a log, as "code:payload", in order.
//
//   auto log = std::make_shared<kv::testing::RequestLog>();
//   auto link = std::make_unique<kv::testing::RecordingLink>(sim, log);
//   ...
//   QStringList sent = log->Take();

#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "comm/link.h"

namespace kv::comm {
class SimController;
}

namespace kv::testing {

// The requests a connection sent; written from the connection's thread.
struct RequestLog {
  std::mutex mutex;
  QStringList sent;
  // What was sent since the last call.
  QStringList Take();
};

class RecordingLink : public kv::comm::Link {
 public:
  RecordingLink(std::shared_ptr<kv::comm::SimController> controller, std::shared_ptr<RequestLog> log);

  bool open(int timeoutMs) override;
  void close() override;
  Result exchange(const QByteArray& request, std::vector<QByteArray>& answers, int timeoutMs) override;
  void abort() override;
  void setUnsolicited(std::function<void(const QByteArray&)> receiver) override;

 private:
  kv::comm::InProcessLink inner_;
  std::shared_ptr<RequestLog> log_;
};

}  // namespace kv::testing
