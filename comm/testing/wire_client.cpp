/*
 * Drives a server over loopback TCP and measures how long one polite client waits while others
 * load it. WireClient buffers outgoing records and collects answer frames without blocking, and
 * both runs use several such clients in one thread. Data leaves or enters a client only when
 * send() or read() is called, so the wait loops keep serving the loading clients. Progress is
 * judged by cumulative answer counts. A run that misses a deadline returns its failure text with
 * the waits measured up to then.
 */
#include "comm/testing/wire_client.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "comm/payload.h"
#include "comm/protocol.h"

namespace kv::testing {

// The connect runs while the socket still blocks, so ok() is settled when the constructor returns;
// only then is the socket made non-blocking. A failed socket() or connect() leaves fd_ at -1, on
// which send() and read() do nothing.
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
  // Lingering switched on with a time of zero makes close() drop unsent data and send a reset
  // instead of the normal end of stream. The option must be set before the close.
  const linger now{1, 0};
  if (fd_ >= 0) ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  close();
}

// The frame is wrapped once and the finished record repeated. New records go behind the unsent
// rest, which keeps sent_ valid.
void WireClient::queue(const QByteArray& frame, int times) {
  const QByteArray record = kv::comm::envelope::request(frame);
  out_.reserve(out_.size() + record.size() * times);
  for (int i = 0; i < times; ++i) out_ += record;
}

void WireClient::send() {
  while (fd_ >= 0 && sent_ < out_.size()) {
    const ssize_t n =
        ::send(fd_, out_.constData() + sent_, static_cast<std::size_t>(out_.size() - sent_), MSG_NOSIGNAL);
    // A full socket or an error ends the loop with sent_ at the first byte not taken: if 60 of 100
    // bytes went, the next call starts at byte 60. MSG_NOSIGNAL turns a write to a closed
    // connection into an error instead of a SIGPIPE.
    if (n <= 0) break;
    sent_ += n;
  }
  if (sent_ == out_.size()) {
    out_.clear();
    sent_ = 0;
  }
}

// Drains the socket until it would block, fails or has ended. TCP may cut a record anywhere, so
// reader_ lives on between calls and gets the bytes in order. The result is the total of frames
// kept so far, not the number of new ones.
std::size_t WireClient::read() {
  char buffer[16384];
  while (fd_ >= 0) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reader_.append(QByteArray(buffer, n));
    kv::comm::envelope::Record record;
    while (reader_.next(record) == kv::comm::envelope::Reader::Status::Record) {
      answers_.insert(answers_.end(), record.frames.begin(), record.frames.end());
      if (record.kind == 'A') ++answered_;
    }
  }
  return answers_.size();
}

void WireClient::await(int timeoutMs) const {
  pollfd p{fd_, POLLIN, 0};
  ::poll(&p, 1, timeoutMs);
}

bool WireClient::waiting() const {
  int bytes = 0;
  return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &bytes) == 0 && bytes > 0;
}

int RefusalError(const QByteArray& frame) {
  // NAK "00" code(4) seq(1) error(2) ETX BCC(2)
  if (frame.size() != 13 || frame[0] != kv::comm::kNak) return -1;
  // One byte of NAK, two of "00", four of code and one of seq put the error at 8 and 9; "1F" there
  // gives 1 * 16 + 15 = 31.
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

namespace {

// `count` connections that each sent `request`; the failure when one could
// not connect.
QString ConnectAsking(int port, int count, const QByteArray& request, std::vector<std::unique_ptr<WireClient>>& into) {
  for (int i = 0; i < count; ++i) {
    into.push_back(std::make_unique<WireClient>(port));
    if (!into.back()->ok()) return QStringLiteral("cannot connect idle client %1").arg(i);
    into.back()->queue(request);
    into.back()->send();
  }
  return {};
}

}  // namespace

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
    // A new batch is queued only when the socket has taken the last one whole, so the buffer holds
    // one batch at most. Reading each time keeps unread answers from filling the receive buffer
    // and holding up the server's writes.
    if (!flood.sending()) flood.queue(oversized, options.floodReads);
    flood.send();
    flood.read();
  };
  // Waits until `done`, flooding; false at the deadline.
  const auto waitFor = [&](const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    // The condition is tested before the clock, so one already true passes without a wait. The
    // limit applies to each wait separately. await(1) sleeps at most 1 ms and ends early when
    // flood answers arrive.
    while (!done()) {
      if (waited.elapsed() > options.deadlineMs) return false;
      keepFlooding();
      flood.await(1);
    }
    return true;
  };

  // The idle connections: each asked once and had its answer.
  std::vector<std::unique_ptr<WireClient>> idle;
  run.failure = ConnectAsking(port, options.idleClients, enquiry, idle);
  if (!run.failure.isEmpty()) return run;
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
    // The clock starts after the bursts are handed over, so the time spent writing them is not
    // part of the wait.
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
    // The count includes the first enquiry and all bursts so far: with 16 requests a burst, round
    // 2 needs 1 + 2 * 16 = 33 frames from each client.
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
    // Index 0 holds the answer to the enquiry and is skipped; the rest must be data frames, which
    // begin with STX.
    for (std::size_t i = 1; i < c->answers().size(); ++i) {
      if (c->answers()[i].isEmpty() || c->answers()[i][0] != kv::comm::kStx) {
        run.failure = QStringLiteral("a one-word read was not answered with its word");
      }
    }
  }
  return run;
}

}  // namespace kv::testing

namespace kv::testing {

namespace {

using kv::comm::makeRequest;
namespace payload = kv::comm::payload;

// Contacts and coils, one step each: LOAD X(n) and OUT Y(n) by turns.
payload::ExecForm FormAt(int step) {
  // Even steps are contacts and odd ones coils; each pair shares an index that wraps at 16. Steps
  // 4 and 5 give index 2, steps 34 and 35 give 17 % 16 = 1.
  const bool coil = step % 2 == 1;
  return {coil ? 0x40 : 0x10, {payload::Operand{false, coil ? 0x100 : 0, (step / 2) % 16, 0}}, false, 0, 0};
}

QByteArray ProgramEntryOf(int step, const QByteArray& text, const payload::ExecForm& form) {
  payload::ProgramEntry e;
  e.step = step;
  e.steps = 1;
  e.text = text;
  e.form = payload::execForm(form);
  return payload::programEntry(e);
}

// The requests that write a program of `steps` steps: contacts and coils
// ending with END.
std::vector<QByteArray> DownloadRequests(int steps) {
  std::vector<QByteArray> out;
  out.push_back(makeRequest(kv::comm::kDownloadBegin, 0, payload::downloadBegin({1, 0, 0xFFFF, 1})));
  std::vector<QByteArray> entries;
  // The loop leaves the last step for END: 1000 steps give entries 0 to 998 and END at 999. For 1
  // or 0 steps it does not run, and max() puts END at step 0.
  for (int step = 0; step + 1 < steps; ++step) {
    entries.push_back(ProgramEntryOf(step, step % 2 == 1 ? "00400100000" : "00100000000", FormAt(step)));
  }
  entries.push_back(ProgramEntryOf(std::max(steps - 1, 0), "FFFF", {0xFFFF, {}, false, 0, 0}));
  for (const std::vector<QByteArray>& group : payload::chunks(entries, 16000)) {
    out.push_back(makeRequest(kv::comm::kDownloadProgram, 0, payload::texts(group)));
  }
  out.push_back(makeRequest(kv::comm::kDownloadCommit, 0, {}));
  return out;
}

// The requests that ask for `count` step breaks past step `from`, 255 a
// request.
std::vector<QByteArray> BreakRequests(int from, int count) {
  std::vector<QByteArray> out;
  for (int at = 0; at < count; at += 255) {
    std::vector<int> steps;
    // The last request takes what is left: 65024 breaks make 254 full requests and one of 254. The
    // mask wraps numbers to 16 bits, so step 65536 becomes 0.
    for (int i = at; i < std::min(count, at + 255); ++i) steps.push_back((from + i) & 0xFFFF);
    out.push_back(makeRequest(kv::comm::kSetStepBreak, 0, payload::stepList(steps)));
  }
  return out;
}

}  // namespace

FairnessRun RunLoad(int port, Load load, const LoadOptions& options, const std::function<void()>& pump) {
  FairnessRun run;
  const QByteArray enquiry = makeRequest(kv::comm::kEnquiry, 0, {});
  auto busy = std::make_unique<WireClient>(port);
  if (!busy->ok()) {
    run.failure = QStringLiteral("cannot connect");
    return run;
  }
  // Waits until `done`, sending and reading; false at the deadline.
  std::vector<std::unique_ptr<WireClient>> idle;
  const auto waitFor = [&](const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
      if (waited.elapsed() > options.deadlineMs) return false;
      if (pump) pump();
      busy->send();
      busy->read();
      for (auto& c : idle) {
        c->send();
        c->read();
      }
      busy->await(1);
    }
    return true;
  };
  std::size_t asked = 0;  // by the busy client so far
  const auto ask = [&](const std::vector<QByteArray>& requests) {
    for (const QByteArray& r : requests) busy->queue(r);
    // This total is compared with answered(), not with the frame count, because one answer may
    // have several frames.
    asked += requests.size();
    busy->send();
  };
  const auto settled = [&] { return waitFor([&] { return (busy->read(), busy->answered()) >= asked; }); };
  // The polite client asks once more; its wait, from `waited`'s start to
  // its `answers`-th answer, is recorded. False at the deadline. The idle
  // connections' answers stay in the network meanwhile: reading them is
  // this process's work, not the server's, and would be timed as the
  // polite client's wait.
  const auto timedAnswer = [&](WireClient& polite, std::size_t answers, const QElapsedTimer& waited) {
    polite.queue(enquiry);
    polite.send();
    while (polite.read() < answers) {
      if (waited.elapsed() > options.deadlineMs) return false;
      if (pump) pump();
      busy->send();
      busy->read();
      // Waiting on the polite socket itself ends the sleep as soon as its answer arrives, so the 1
      // ms is not added to the measured time.
      polite.await(1);
    }
    run.waitsMs.push_back(waited.elapsed());
    return true;
  };

  // The controller as the load needs it.
  const int programSteps = load == Load::Patches ? options.programSteps : 1000;
  ask({makeRequest(kv::comm::kModeStop, 0, {})});
  ask(DownloadRequests(programSteps));
  kv::comm::Frame f;
  if (!settled() || kv::comm::parseFrame(busy->answers().back(), f) != kv::comm::FrameStatus::Ok ||
      f.kind != kv::comm::kAck) {
    run.failure = QStringLiteral("the program was not written");
    return run;
  }
  if (load == Load::LateConnection) {
    // Connections that each asked once and had their answer.
    run.failure = ConnectAsking(port, options.idleClients, enquiry, idle);
    if (!run.failure.isEmpty()) return run;
    if (!waitFor([&] { return std::all_of(idle.begin(), idle.end(), [](const auto& c) { return c->read() >= 1; }); })) {
      run.failure = QStringLiteral("the idle connections' first requests were not answered");
      return run;
    }
  }

  for (int round = 1; round <= options.rounds; ++round) {
    std::vector<QByteArray> requests;
    switch (load) {
      case Load::Patches:
        for (int i = 0; i < options.patches; ++i) {
          // 97 shares no factor with 32000, so at the default 64001 steps the 600 patches hit
          // different steps; i = 1 gives 97 * 2 = 194. Doubling keeps the step even, where the
          // program has contacts, and max() avoids a division by zero for a program shorter than
          // two steps.
          const int step = ((i * 97) % std::max(programSteps / 2, 1)) * 2;
          // The contact at an even step reads another input.
          payload::ProgramEntry contact;
          contact.text = "00100000001";
          contact.form = payload::execForm({0x10, {payload::Operand{false, 0, (step + i) % 16, 0}}, false, 0, 0});
          requests.push_back(makeRequest(
              kv::comm::kProgramPatch, 0,
              payload::patch({step, step + 1, {{1, contact.text, payload::entryTail(contact)}}})));
        }
        break;
      case Load::BreakRun:
      case Load::BreakRunOn:
        // Debug mode, breaks and start go in this order as one load; with 65024 breaks that is 1 +
        // 255 + 1 = 257 requests.
        requests.push_back(makeRequest(kv::comm::kModeDebug, 0, {}));
        for (const QByteArray& r : BreakRequests(programSteps, options.breaks)) requests.push_back(r);
        requests.push_back(load == Load::BreakRun
                               ? makeRequest(kv::comm::kGoStartEnd, 0, payload::numberRange(0, 0xFFFF))
                               : makeRequest(kv::comm::kGoStart, 0, payload::number(0, 4)));
        break;
      case Load::LateConnection: break;
    }
    // Whatever is still unread must be counted before the mark is taken, or it would pass for an
    // answer to this round's load.
    busy->read();
    const std::size_t before = busy->answered();
    std::size_t loadAnswers = 0;
    std::unique_ptr<WireClient> polite;
    QElapsedTimer waited;
    if (load == Load::LateConnection) {
      // Every idle connection asks for the largest answer at once; the
      // polite client connects behind them.
      std::vector<std::size_t> had;
      for (auto& c : idle) {
        // Reading here empties the socket, so waiting() later means an answer to this round's
        // request, and had[i] marks where the new frames begin.
        had.push_back(c->read());
        c->queue(WordReadRequest(16381));
        c->send();
      }
      // The clock starts before the connection is made, so this wait includes connecting.
      waited.start();
      polite = std::make_unique<WireClient>(port);
      const auto idleAnswered = [&] {
        std::size_t n = 0;
        for (std::size_t i = 0; i < idle.size(); ++i) n += idle[i]->read() - had[i];
        return n;
      };
      loadAnswers = idle.size();
      if (!polite->ok()) {
        run.failure = QStringLiteral("round %1: the polite client cannot connect").arg(round);
        return run;
      }
      if (!timedAnswer(*polite, 1, waited)) {
        run.failure = QStringLiteral("round %1: the polite client was not answered").arg(round);
        return run;
      }
      // The idle connections answered by then: their answers wait unread.
      run.loadAnsweredBefore.push_back(static_cast<std::size_t>(
          std::count_if(idle.begin(), idle.end(), [](const auto& c) { return c->waiting(); })));
      if (!waitFor([&] { return idleAnswered() >= idle.size(); })) {
        run.failure = QStringLiteral("round %1: the idle connections were not answered").arg(round);
        return run;
      }
    } else {
      // A new client each round starts its answers from zero, so the answer before the load is
      // number 1 and the timed one number 2.
      polite = std::make_unique<WireClient>(port);
      // Connected and answered once before the load starts.
      polite->queue(enquiry);
      polite->send();
      if (!waitFor([&] { return polite->read() >= 1; })) {
        run.failure = QStringLiteral("round %1: the polite client was not answered at first").arg(round);
        return run;
      }
      ask(requests);
      loadAnswers = requests.size();
      // A GoStart's run goes on after its answer: the polite client asks
      // once it has come.
      if (load == Load::BreakRunOn && !settled()) {
        run.failure = QStringLiteral("round %1: the load was not answered").arg(round);
        return run;
      }
      waited.start();
      if (!timedAnswer(*polite, 2, waited)) {
        run.failure = QStringLiteral("round %1: the polite client was not answered").arg(round);
        return run;
      }
      // This read picks up load answers that came together with the polite one before the count is
      // taken; those read later by settled() are left out of it.
      busy->read();
      run.loadAnsweredBefore.push_back(busy->answered() - before);
      if (!settled()) {
        run.failure = QStringLiteral("round %1: the load was not answered").arg(round);
        return run;
      }
    }
    run.loadRequests = loadAnswers;
    if (load == Load::Patches) {
      // Each patch is answered by one frame, so the round's answers are the last loadAnswers ones:
      // with 600 patches and 1800 frames, indexes 1200 to 1799.
      for (std::size_t i = busy->answers().size() - loadAnswers; i < busy->answers().size(); ++i) {
        if (busy->answers()[i] != kv::comm::makeAck(kv::comm::kProgramPatch, 0)) {
          run.failure = QStringLiteral("round %1: a patch was not acknowledged").arg(round);
          return run;
        }
      }
    }
    if (polite->answers().back() != kv::comm::makeAck(kv::comm::kEnquiry, 0)) {
      run.failure = QStringLiteral("round %1: the polite client's answer is no acknowledgement").arg(round);
      return run;
    }
  }
  ask({makeRequest(kv::comm::kModeStop, 0, {})});
  if (!settled()) run.failure = QStringLiteral("the controller did not stop");
  return run;
}

}  // namespace kv::testing
