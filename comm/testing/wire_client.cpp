#include "comm/testing/wire_client.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "comm/payload.h"
#include "comm/protocol.h"

namespace kv::testing {

WireClient::WireClient(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<quint16>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) close();
  if (fd_ >= 0) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
}

WireClient::~WireClient() { close(); }

void WireClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void WireClient::reset() {
  const linger now{1, 0};
  if (fd_ >= 0) ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  close();
}

void WireClient::queue(const QByteArray& frame, int times) {
  const QByteArray record = kv::comm::envelope::request(frame);
  out_.reserve(out_.size() + record.size() * times);
  for (int i = 0; i < times; ++i) out_ += record;
}

void WireClient::send() {
  while (fd_ >= 0 && sent_ < out_.size()) {
    const ssize_t n =
        ::send(fd_, out_.constData() + sent_, static_cast<std::size_t>(out_.size() - sent_), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent_ += n;
  }
  if (sent_ == out_.size()) {
    out_.clear();
    sent_ = 0;
  }
}

std::size_t WireClient::read() {
  char buffer[16384];
  while (fd_ >= 0) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reader_.append(QByteArray(buffer, n));
    kv::comm::envelope::Record record;
    while (reader_.next(record) == kv::comm::envelope::Reader::Status::Record) {
      answers_.insert(answers_.end(), record.frames.begin(), record.frames.end());
    }
  }
  return answers_.size();
}

void WireClient::await(int timeoutMs) const {
  pollfd p{fd_, POLLIN, 0};
  ::poll(&p, 1, timeoutMs);
}

int RefusalError(const QByteArray& frame) {
  // NAK "00" code(4) seq(1) error(2) ETX BCC(2)
  if (frame.size() != 13 || frame[0] != kv::comm::kNak) return -1;
  const int hi = kv::comm::hexDigit(frame[8]);
  const int lo = kv::comm::hexDigit(frame[9]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

QByteArray WordReadRequest(int count) {
  return kv::comm::makeRequest(kv::comm::kReadWordValue, 0, kv::comm::payload::wordRead({0, count}));
}

qint64 FairnessRun::worstWaitMs() const {
  return waitsMs.empty() ? 0 : *std::max_element(waitsMs.begin(), waitsMs.end());
}

FairnessRun RunFloodsAndBursts(int port, const FairnessOptions& options, const std::function<void()>& pump) {
  FairnessRun run;
  const QByteArray enquiry = kv::comm::makeRequest(kv::comm::kEnquiry, 0, {});
  const QByteArray oversized = WordReadRequest(65535);
  const QByteArray oneWord = WordReadRequest(1);
  WireClient polite(port);
  WireClient flood(port);
  if (!polite.ok() || !flood.ok()) {
    run.failure = QStringLiteral("cannot connect");
    return run;
  }
  const auto keepFlooding = [&] {
    if (pump) pump();
    if (!flood.sending()) flood.queue(oversized, options.floodReads);
    flood.send();
    flood.read();
  };
  // Waits until `done`, flooding; false at the deadline.
  const auto waitFor = [&](const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
      if (waited.elapsed() > options.deadlineMs) return false;
      keepFlooding();
      flood.await(1);
    }
    return true;
  };

  // The idle connections: each asked once and had its answer.
  std::vector<std::unique_ptr<WireClient>> idle;
  for (int i = 0; i < options.idleClients; ++i) {
    idle.push_back(std::make_unique<WireClient>(port));
    if (!idle.back()->ok()) {
      run.failure = QStringLiteral("cannot connect idle client %1").arg(i);
      return run;
    }
    idle.back()->queue(enquiry);
    idle.back()->send();
  }
  const auto allAnswered = [&](std::size_t count) {
    return std::all_of(idle.begin(), idle.end(), [count](const auto& c) { return c->read() >= count; });
  };
  if (!waitFor([&] { return allAnswered(1); })) {
    run.failure = QStringLiteral("the idle connections' first requests were not answered");
    return run;
  }

  for (int round = 1; round <= options.rounds; ++round) {
    keepFlooding();
    for (auto& c : idle) {
      c->queue(oneWord, options.burstRequests);
      c->send();
    }
    QElapsedTimer waited;
    waited.start();
    polite.queue(enquiry);
    polite.send();
    if (!waitFor([&] { return polite.read() >= static_cast<std::size_t>(round); })) {
      run.failure = QStringLiteral("round %1: the polite client was not answered").arg(round);
      return run;
    }
    run.waitsMs.push_back(waited.elapsed());
    if (polite.answers().back() != kv::comm::makeAck(kv::comm::kEnquiry, 0)) {
      run.failure = QStringLiteral("round %1: the polite client's answer is no acknowledgement").arg(round);
      return run;
    }
    if (!waitFor([&] { return allAnswered(1 + static_cast<std::size_t>(round * options.burstRequests)); })) {
      run.failure = QStringLiteral("round %1: a burst was not answered").arg(round);
      return run;
    }
  }
  // At least the flood's first write has been answered.
  if (!waitFor([&] { return flood.read() >= static_cast<std::size_t>(options.floodReads); })) {
    run.failure = QStringLiteral("the flood was not answered");
  }
  for (const QByteArray& frame : flood.answers()) {
    if (RefusalError(frame) == kv::comm::kBadArgument) {
      ++run.floodRefused;
    } else {
      ++run.floodOther;
    }
  }
  for (const auto& c : idle) {
    for (std::size_t i = 1; i < c->answers().size(); ++i) {
      if (c->answers()[i].isEmpty() || c->answers()[i][0] != kv::comm::kStx) {
        run.failure = QStringLiteral("a one-word read was not answered with its word");
      }
    }
  }
  return run;
}

}  // namespace kv::testing
