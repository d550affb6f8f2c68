/*
 * Passes link calls through to an in-process link and notes each request that parses on the way.
 * The connection's thread appends to the shared log while a test empties it, so both hold the
 * log's mutex.
 */
#include "comm/testing/recording_link.h"

#include <utility>

#include "comm/protocol.h"
#include "comm/sim_controller.h"

namespace kv::testing {

QStringList RequestLog::Take() {
  std::lock_guard<std::mutex> lock(mutex);
  QStringList out = sent;
  sent.clear();
  return out;
}

RecordingLink::RecordingLink(std::shared_ptr<kv::comm::SimController> controller, std::shared_ptr<RequestLog> log)
    : inner_(std::move(controller)), log_(std::move(log)) {}

bool RecordingLink::open(int timeoutMs) { return inner_.open(timeoutMs); }

void RecordingLink::close() { inner_.close(); }

kv::comm::Link::Result RecordingLink::exchange(const QByteArray& request, std::vector<QByteArray>& answers,
                                               int timeoutMs) {
  kv::comm::Frame f;
  if (kv::comm::parseFrame(request, f) == kv::comm::FrameStatus::Ok) {
    // The entry is written before the request goes on, so it stands even when the exchange fails.
    // The lock ends with this block, leaving Take() free during the exchange.
    std::lock_guard<std::mutex> lock(log_->mutex);
    log_->sent << QStringLiteral("%1:%2").arg(f.code).arg(QString::fromLatin1(f.payload));
  }
  return inner_.exchange(request, answers, timeoutMs);
}

void RecordingLink::abort() { inner_.abort(); }

void RecordingLink::setUnsolicited(std::function<void(const QByteArray&)> receiver) {
  inner_.setUnsolicited(std::move(receiver));
}

}  // namespace kv::testing
