// The simulated controller against a client that knows nothing but the
// frame format: requests built here by hand, answers read here by hand.
// Numbers past their range, a program past its steps, downloads of two
// connections, and greedy clients that send much and read little.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "comm/envelope.h"
#include "comm/firmware_receiver.h"
#include "comm/protocol.h"
#include "comm/sim_controller.h"
#include "comm/sim_server.h"
#include "comm/testing/kvsim_process.h"
#include "comm/testing/wire_client.h"
#include "platform/testing/test_support.h"

namespace {

using kv::comm::SimController;
using kv::testing::WireClient;

// ---- The frame format, written from its description ----

QByteArray hexOf(quint64 value, int digits) {
  return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

// ENQ "00" code(4) seq(1) payload ETX, then the two check digits: the
// exclusive or of the bytes from index 5 through ETX.
QByteArray wireRequest(int code, const QByteArray& payload, int seq = 0) {
  QByteArray f = QByteArray(1, '\x05') + "00" + hexOf(static_cast<quint64>(code), 4) + hexOf(static_cast<quint64>(seq), 1);
  f += payload;
  f += '\x03';
  unsigned x = 0;
  for (qsizetype i = 5; i < f.size(); ++i) x ^= static_cast<unsigned char>(f[i]);
  return f + hexOf(x, 2);
}

// A byte string: eight digits of length, then the bytes.
QByteArray wireBytes(const QByteArray& b) { return hexOf(static_cast<quint64>(b.size()), 8) + b; }
QByteArray wireTexts(const std::vector<QByteArray>& texts) {
  QByteArray out = hexOf(texts.size(), 8);
  for (const QByteArray& t : texts) out += wireBytes(t);
  return out;
}

struct WireAnswer {
  char kind = 0;  // ACK 0x06, NAK 0x15, STX 0x02; 0 for none
  int error = -1;
  QByteArray payload;
  qsizetype size = 0;
};

WireAnswer readAnswer(const QByteArray& frame) {
  WireAnswer a;
  a.size = frame.size();
  if (frame.size() < 11) return a;
  a.kind = frame[0];
  const QByteArray body = frame.mid(8, frame.size() - 11);
  if (a.kind == '\x15') a.error = body.toInt(nullptr, 16);
  if (a.kind == '\x02') a.payload = body;
  return a;
}

// ---- Requests ----

QByteArray areaRead(int kind, quint32 chunk) { return wireRequest(19, hexOf(kind, 1) + "0000FFFF" + hexOf(chunk, 8)); }
QByteArray downloadBegin(int parts) { return wireRequest(11, hexOf(parts, 1) + "0000FFFF" + "00000001"); }
// One program entry: step, steps, the text, CR (no execution form).
QByteArray entry(int step, const QByteArray& text) { return hexOf(step, 4) + "01" + text + "\r"; }
QByteArray downloadProgram(const std::vector<QByteArray>& texts) {
  std::vector<QByteArray> entries;
  int step = 0;
  for (const QByteArray& t : texts) entries.push_back(entry(step++, t));
  return wireRequest(12, wireTexts(entries));
}
QByteArray commit() { return wireRequest(18, {}); }
// A patch at step 0 inserting one text of 255 steps (a NOP without a form).
QByteArray bigPatch() { return wireRequest(50, QByteArray("00000000") + hexOf(1, 8) + "FF" + wireBytes("0000") + wireBytes({})); }
QByteArray wordRead(int count) { return wireRequest(41, hexOf(0, 5) + hexOf(static_cast<quint64>(count), 4)); }

std::vector<QByteArray> programTexts(const SimController& sim) {
  std::vector<QByteArray> texts;
  for (const SimController::Instruction& i : sim.program()) texts.push_back(i.text);
  return texts;
}
int programSteps(const SimController& sim) {
  int steps = 0;
  for (const SimController::Instruction& i : sim.program()) steps += i.steps;
  return steps;
}

// One step of a case: a request of a client and the answer expected, or
// the client's connection closing.
struct Step {
  int client = 1;
  QByteArray request;  // empty: the client's connection closes
  char kind = 0;
  int error = -1;
  std::function<void(SimController&, const WireAnswer&)> check = {};
};

Step ack(int client, QByteArray request) { return {client, std::move(request), '\x06'}; }
Step refused(int client, QByteArray request, int error) { return {client, std::move(request), '\x15', error}; }
Step data(int client, QByteArray request, std::function<void(SimController&, const WireAnswer&)> check = {}) {
  return {client, std::move(request), '\x02', -1, std::move(check)};
}
Step closes(int client) { return {client, {}, 0}; }

struct WireCase {
  const char* name;
  std::function<std::vector<Step>()> steps;
  std::function<void(SimController&)> after = {};
};

TEST(SimWire, BadAndGreedyRequestsAgainstTheController) {
  const auto emptyArea = [](SimController&, const WireAnswer& a) { EXPECT_EQ(a.payload, QByteArray("000000000")); };
  const WireCase cases[] = {
      {"area chunk 0x80000000 and 0xFFFFFFFF: an empty last chunk",
       [&] {
         return std::vector<Step>{data(1, areaRead(1, 0x80000000u), emptyArea), data(1, areaRead(9, 0xFFFFFFFFu), emptyArea),
                                  data(1, areaRead(1, 0))};
       }},
      {"scan count past the int range: refused",
       [] { return std::vector<Step>{ack(1, wireRequest(34, {})), refused(1, wireRequest(76, "80000000"), 2)}; }},
      {"ClearProgram 2 clears the parameters",
       [] {
         return std::vector<Step>{
             ack(1, downloadBegin(2)), ack(1, wireRequest(17, wireTexts({"0011"}))), ack(1, commit()),
             data(1, wireRequest(20, {}), [](SimController&, const WireAnswer& a) { EXPECT_TRUE(a.payload.endsWith('1')); }),
             ack(1, wireRequest(24, "2")),
             data(1, wireRequest(20, {}), [](SimController&, const WireAnswer& a) { EXPECT_TRUE(a.payload.endsWith('0')); }),
             data(1, areaRead(8, 0), [](SimController&, const WireAnswer& a) { EXPECT_EQ(a.payload, QByteArray("000000000")); })};
       },
       [](SimController& sim) {
         EXPECT_FALSE(sim.hasParameters());
         EXPECT_TRUE(sim.parameters().isEmpty());
         EXPECT_TRUE(sim.parametersCleared());
       }},
      {"a patch that would pass 65,536 steps: refused",
       [] {
         std::vector<Step> steps;
         for (int i = 0; i < 257; ++i) steps.push_back(ack(1, bigPatch()));  // 257 x 255 + END = 65,536
         steps.push_back(refused(1, bigPatch(), 2));
         return steps;
       },
       [](SimController& sim) {
         EXPECT_EQ(programSteps(sim), 65536);
         EXPECT_EQ(programTexts(sim).back(), QByteArray("FFFF"));
       }},
      {"a lone commit on another connection is refused",
       [] {
         return std::vector<Step>{ack(1, downloadBegin(1)), ack(1, downloadProgram({"0000", "FFFF"})),
                                  refused(2, commit(), 2)};
       },
       [](SimController& sim) { EXPECT_EQ(programTexts(sim), std::vector<QByteArray>{"FFFF"}); }},
      {"a dropped connection's download is gone",
       [] {
         return std::vector<Step>{ack(1, downloadBegin(1)), ack(1, downloadProgram({"0000", "FFFF"})), closes(1),
                                  refused(1, commit(), 2), refused(2, commit(), 2)};
       },
       [](SimController& sim) {
         EXPECT_EQ(programTexts(sim), std::vector<QByteArray>{"FFFF"});
         qsizetype logged = 0;
         for (const QByteArray& f : sim.log()) logged += f.size();
         EXPECT_EQ(sim.heldBytes(), logged);
       }},
      {"two interleaved downloads: each commit installs its own program",
       [] {
         const auto installed = [](std::vector<QByteArray> texts) {
           return [texts](SimController& sim, const WireAnswer&) { EXPECT_EQ(programTexts(sim), texts); };
         };
         Step a = ack(1, commit());
         a.check = installed({"0000", "FFFF"});
         Step b = ack(2, commit());
         b.check = installed({"0A06", "0A06", "FFFF"});
         return std::vector<Step>{ack(1, downloadBegin(1)), ack(2, downloadBegin(1)), ack(1, downloadProgram({"0000", "FFFF"})),
                                  ack(2, downloadProgram({"0A06", "0A06", "FFFF"})), a, b};
       }},
      {"refused frames fill no unbounded log",
       [] {
         std::vector<Step> steps;
         const QByteArray big = wireRequest(99, QByteArray(60000, '7'));
         for (int i = 0; i < 200; ++i) steps.push_back(refused(1, big, 5));  // 12 MB
         return steps;
       },
       [](SimController& sim) {
         EXPECT_LE(sim.heldBytes(), SimController::kLogBytes);
         EXPECT_LE(sim.log().size(), SimController::kLogFrames);
         EXPECT_FALSE(sim.log().empty());
         sim.setLogging(false);
         EXPECT_EQ(sim.heldBytes(), 0);
       }},
      {"uncommitted download data is bounded",
       [] {
         std::vector<Step> steps{ack(1, downloadBegin(1))};
         const QByteArray items = wireRequest(13, wireTexts({QByteArray(60000, 'A')}));
         const int fit = static_cast<int>(SimController::kDownloadBytes / 60000);
         for (int i = 0; i < fit; ++i) steps.push_back(ack(1, items));
         Step over = refused(1, items, 3);
         over.check = [](SimController& sim, const WireAnswer&) { EXPECT_LE(sim.heldBytes(), SimController::kLogBytes); };
         steps.push_back(over);
         steps.push_back(refused(1, commit(), 2));
         return steps;
       }},
      {"answers that no frame can carry are refused",
       [] {
         std::vector<quint64> addresses(16382, 5);
         QByteArray monitor = hexOf(addresses.size(), 4);
         for (quint64 a : addresses) monitor += hexOf(a, 5);
         return std::vector<Step>{
             data(1, wordRead(16381), [](SimController&, const WireAnswer& a) { EXPECT_EQ(a.size, kv::comm::envelope::kMaxFrame - 1); }),
             refused(1, wordRead(16382), 2), refused(1, wireRequest(65, monitor), 2)};
       }},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimController sim;
    const std::vector<Step> steps = c.steps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      if (s.request.isEmpty()) {
        sim.clientClosed(s.client);
        continue;
      }
      const SimController::Answer answer = sim.handle(s.request, s.client);
      ASSERT_EQ(answer.frames.size(), 1u) << "step " << i;
      const WireAnswer a = readAnswer(answer.frames.front());
      EXPECT_EQ(a.kind, s.kind) << "step " << i;
      if (s.error >= 0) {
        EXPECT_EQ(a.error, s.error) << "step " << i;
      }
      if (s.check) s.check(sim, a);
    }
    if (c.after) c.after(sim);
  }
}

// What answering takes, as a server counts it: every request costs its own
// bytes; a read that no frame can carry is refused before anything is made
// of it and costs its refusal; an answer costs its frame; a chunk of an
// upload costs the whole area it was cut from as well.
TEST(SimWire, AnAnswerCostsWhatWasMadeForIt) {
  SimController sim;
  sim.setLogging(false);
  for (int count : {16382, 65535}) {
    SCOPED_TRACE(count);
    const SimController::Answer refused = sim.handle(wordRead(count));
    ASSERT_EQ(refused.frames.size(), 1u);
    EXPECT_EQ(readAnswer(refused.frames.front()).error, 2);
    EXPECT_EQ(refused.work, wordRead(count).size() + refused.frames.front().size());
  }
  const SimController::Answer most = sim.handle(wordRead(16381));
  ASSERT_EQ(most.frames.size(), 1u);
  EXPECT_EQ(readAnswer(most.frames.front()).kind, '\x02');
  EXPECT_EQ(most.work, wordRead(16381).size() + most.frames.front().size());

  std::vector<SimController::Instruction> program;
  qsizetype area = 0;
  for (int step = 0; step < 4000; ++step) {
    program.emplace_back(step, 1, step + 1 < 4000 ? QByteArray("00100000") : QByteArray("FFFF"));
    area += 4 + 2 + program.back().text.size();  // step, steps, text
  }
  sim.setProgram(program);
  const SimController::Answer chunk = sim.handle(areaRead(1, 0));
  ASSERT_EQ(chunk.frames.size(), 1u);
  EXPECT_EQ(readAnswer(chunk.frames.front()).kind, '\x02');
  EXPECT_LT(chunk.frames.front().size(), area) << "the area comes in chunks";
  EXPECT_EQ(chunk.work, areaRead(1, 0).size() + area + chunk.frames.front().size());
}

// Work that is not in the answer counts as well: an online patch answered
// by an ACK costs the program it rebuilds, a debug run the instructions it
// executes and the breaks it checks.
TEST(SimWire, APatchAndADebugRunCostTheWorkTheyDid) {
  SimController sim;
  sim.setLogging(false);
  // Contacts and coils with their execution forms ("%04X" id, one operand
  // 'D' word bit, no contact), then END.
  std::vector<SimController::Instruction> program;
  qsizetype bytes = 0;
  for (int step = 0; step < 2000; ++step) {
    const bool coil = step % 2 == 1;
    const QByteArray form = hexOf(coil ? 0x40 : 0x10, 4) + "1D" + hexOf(coil ? 0x100 : 0, 5) + hexOf(step / 2 % 16, 2) + "-";
    program.emplace_back(step, 1, QByteArray(coil ? "0040" : "0010") + hexOf(static_cast<quint64>(step), 7), form);
    bytes += program.back().text.size() + form.size();
  }
  program.emplace_back(2000, 1, QByteArray("FFFF"), QByteArray("FFFF0-"));
  bytes += 4 + 6;
  sim.setProgram(program);
  // One NOP over step 0: from 0 to 1, one text of one step, its form.
  const QByteArray patch = wireRequest(50, "00000001" + hexOf(1, 8) + "01" + wireBytes("0000") + wireBytes("00000-"));
  const SimController::Answer patched = sim.handle(patch);
  ASSERT_EQ(patched.frames.size(), 1u);
  EXPECT_EQ(readAnswer(patched.frames.front()).kind, '\x06');
  qsizetype rebuilt = 0;
  for (const SimController::Instruction& i : sim.program()) rebuilt += i.text.size() + i.form.size();
  EXPECT_GT(rebuilt, bytes / 2);
  EXPECT_GE(patched.work, patch.size() + rebuilt + patched.frames.front().size()) << "the program rebuilt";

  sim.setMode(34);
  // A run from step 0 to a step no instruction has: it runs to the bound.
  const SimController::Answer run = sim.handle(wireRequest(70, "0000" "7FFF"));
  ASSERT_EQ(run.frames.size(), 2u);
  EXPECT_EQ(readAnswer(run.frames.front()).kind, '\x06');
  EXPECT_GE(run.work, 2 * static_cast<qsizetype>(SimController::kRunBound))
      << "each instruction executed and each step break looked for";
}

// Step breaks fill a table of the controller's size: a request that would
// take it past kMaxStepBreaks is refused (table full) and changes nothing;
// once breaks are reset there is room again.
TEST(SimWire, StepBreaksAreBoundedAsAControllersTableIs) {
  SimController sim;
  sim.setMode(34);
  const auto steps = [](int from, int count) {
    QByteArray list = hexOf(static_cast<quint64>(count), 2);
    for (int i = 0; i < count; ++i) list += hexOf(static_cast<quint64>(from + i), 4);
    return list;
  };
  int held = 0;
  while (held + 255 <= SimController::kMaxStepBreaks) {
    EXPECT_EQ(readAnswer(sim.handle(wireRequest(78, steps(held, 255))).frames.front()).kind, '\x06') << held;
    held += 255;
  }
  const int room = SimController::kMaxStepBreaks - held;
  if (room > 0) {
    EXPECT_EQ(readAnswer(sim.handle(wireRequest(78, steps(held, room))).frames.front()).kind, '\x06');
  }
  EXPECT_EQ(sim.stepBreaks().size(), static_cast<std::size_t>(SimController::kMaxStepBreaks));
  const WireAnswer over = readAnswer(sim.handle(wireRequest(78, steps(40000, 2))).frames.front());
  EXPECT_EQ(over.kind, '\x15');
  EXPECT_EQ(over.error, 3);
  EXPECT_EQ(sim.stepBreaks().size(), static_cast<std::size_t>(SimController::kMaxStepBreaks));
  EXPECT_EQ(sim.stepBreaks().back(), SimController::kMaxStepBreaks - 1) << "nothing of the refused request";
  // A break set again takes no room of its own.
  EXPECT_EQ(readAnswer(sim.handle(wireRequest(78, steps(0, 1))).frames.front()).kind, '\x06');
  EXPECT_EQ(readAnswer(sim.handle(wireRequest(79, steps(0, 2))).frames.front()).kind, '\x06');
  EXPECT_EQ(readAnswer(sim.handle(wireRequest(78, steps(40000, 2))).frames.front()).kind, '\x06');
  EXPECT_EQ(sim.stepBreaks().size(), static_cast<std::size_t>(SimController::kMaxStepBreaks));
}

// The type of the project that connects: the same type keeps the
// controller; another type is another controller, as delivered.
TEST(SimWire, PluggingInAnotherTypeGivesAFreshController) {
  SimController sim;
  ASSERT_EQ(sim.handle(downloadBegin(3), 1).frames.size(), 1u);
  sim.handle(downloadProgram({"0000", "FFFF"}), 1);
  sim.handle(wireRequest(17, wireTexts({"0011"})), 1);
  EXPECT_EQ(readAnswer(sim.handle(commit(), 1).frames.front()).kind, '\x06');
  sim.poke(7, 9);
  sim.plugIn(130, 'A');  // what it is: nothing changes
  EXPECT_EQ(programTexts(sim).size(), 2u);
  sim.plugIn(138, 'B');
  EXPECT_EQ(sim.identity().series, 138);
  EXPECT_EQ(sim.identity().type, 'B');
  EXPECT_EQ(sim.identity().name, QStringLiteral("VRK-138B"));
  EXPECT_EQ(programTexts(sim), std::vector<QByteArray>{"FFFF"});
  EXPECT_FALSE(sim.hasParameters());
  EXPECT_EQ(sim.memory(7), 0);
  EXPECT_EQ(sim.mode(), 32);
  const WireAnswer version = readAnswer(sim.handle(wireRequest(27, {}), 1).frames.front());
  EXPECT_EQ(version.payload, QByteArray("008A0042"));
}

// ---- kvsim's server: a raw TCP client ----

class RawClient {
 public:
  explicit RawClient(quint16 port) {
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    ok = socket.waitForConnected(5000);
  }
  void send(const QByteArray& frame) {
    socket.write(kv::comm::envelope::request(frame));
    socket.flush();
  }
  // The frames of the next answer record, within the deadline.
  std::vector<QByteArray> answer(int timeoutMs = 5000) {
    kv::comm::envelope::Record record;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      const auto status = reader.next(record);
      if (status == kv::comm::envelope::Reader::Status::Record) return record.frames;
      if (status == kv::comm::envelope::Reader::Status::Bad) return {};
      if (socket.bytesAvailable() == 0) QTest::qWait(5);
      reader.append(socket.readAll());
    }
    return {};
  }
  QTcpSocket socket;
  kv::comm::envelope::Reader reader;
  bool ok = false;
};

struct ServerRig {
  std::shared_ptr<SimController> sim = std::make_shared<SimController>();
  kv::comm::SimServer server{sim};
  ServerRig() {
    sim->setLogging(false);
    EXPECT_TRUE(server.listen(0));
  }
};

TEST(SimServer, AGreedyClientIsBoundedAndAnotherIsServedInTime) {
  ServerRig rig;
  // The greedy client: raw, so that nothing reads its answers.
  const int greedy = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(greedy, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(rig.server.port());
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(greedy, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ::fcntl(greedy, F_SETFL, ::fcntl(greedy, F_GETFL, 0) | O_NONBLOCK);
  const QByteArray read = kv::comm::envelope::request(wordRead(16381));
  QByteArray pending;
  for (int i = 0; i < 400; ++i) pending += read;  // 26 MB of answers asked for
  qsizetype sent = 0;
  qsizetype most = 0;
  RawClient other(rig.server.port());
  ASSERT_TRUE(other.ok);
  // Feeds the greedy client's requests while the server runs.
  const auto feed = [&] {
    while (sent < pending.size()) {
      const ssize_t n = ::send(greedy, pending.constData() + sent, static_cast<std::size_t>(pending.size() - sent), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
    }
    most = std::max(most, rig.server.queuedBytes());
  };
  // Half a second of the greedy client's requests while the server runs: the time is the case.
  for (int i = 0; i < 50; ++i) {
    feed();
    QTest::qWait(10);
  }
  // The other client's answer comes within the library's deadline.
  const auto start = std::chrono::steady_clock::now();
  other.send(wireRequest(10, {}));
  std::vector<QByteArray> frames;
  while (frames.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
    feed();
    frames = other.answer(20);
  }
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(readAnswer(frames.front()).kind, '\x06');
  for (int i = 0; i < 20; ++i) {  // and a little longer, still feeding
    feed();
    QTest::qWait(10);
  }
  // What the server holds for the greedy client stays within its bounds.
  EXPECT_GT(most, 0);
  EXPECT_LE(most, 2 * (kv::comm::SimServer::kAnswerQueueBytes + kv::comm::envelope::kMaxFrame + kv::comm::SimServer::kReadAheadBytes));
  ::close(greedy);
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.server.connections() == 1; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.server.queuedBytes() == 0; }, 5000));
}

TEST(SimServer, EachConnectionHasItsOwnDownload) {
  ServerRig rig;
  RawClient a(rig.server.port());
  RawClient b(rig.server.port());
  ASSERT_TRUE(a.ok && b.ok);
  const auto ask = [](RawClient& c, const QByteArray& frame) {
    c.send(frame);
    const std::vector<QByteArray> frames = c.answer();
    return frames.size() == 1 ? readAnswer(frames.front()) : WireAnswer{};
  };
  EXPECT_EQ(ask(a, downloadBegin(1)).kind, '\x06');
  EXPECT_EQ(ask(a, downloadProgram({"0000", "FFFF"})).kind, '\x06');
  EXPECT_EQ(ask(b, commit()).error, 2);
  // A leaves: its download goes with it.
  a.socket.abort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.server.connections() == 1; }, 5000));
  EXPECT_EQ(rig.sim->heldBytes(), 0);
  EXPECT_EQ(ask(b, commit()).error, 2);
  EXPECT_EQ(programTexts(*rig.sim), std::vector<QByteArray>{"FFFF"});
}

// At its most connections the server stops accepting, says so once, and
// accepts the waiting clients as others close; what it accepts sends
// without delay.
TEST(SimServer, AtItsMostConnectionsTheRestWaitUntilOneCloses) {
  ServerRig rig;
  QStringList log;
  rig.server.setLog([&log](const QString& line) { log << line; });
  rig.server.setMaxConnections(3);
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 5; ++i) {
    clients.push_back(std::make_unique<RawClient>(rig.server.port()));
    ASSERT_TRUE(clients.back()->ok) << i;  // the kernel takes them in
    clients.back()->send(wireRequest(10, {}));
  }
  const auto acknowledged = [](RawClient& c) {
    const std::vector<QByteArray> frames = c.answer();
    return frames.size() == 1 && readAnswer(frames.front()).kind == '\x06';
  };
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(acknowledged(*clients[static_cast<std::size_t>(i)])) << i;
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.server.acceptingPaused(); }, 5000));
  EXPECT_EQ(rig.server.connections(), 3);
  ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(log[0], QStringLiteral("3 connections open, the most it serves; new connections wait until one closes"));

  // Each close lets one waiting client in.
  for (int i = 0; i < 2; ++i) {
    clients[static_cast<std::size_t>(i)]->socket.abort();
    EXPECT_TRUE(acknowledged(*clients[static_cast<std::size_t>(i + 3)])) << i + 3;
  }
  EXPECT_EQ(rig.server.connections(), 3);
  EXPECT_EQ(log.size(), 1) << "said once while clients wait";

  // Every accepted socket sends without delay.
  int checked = 0;
  for (const QFileInfo& entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
    const int fd = entry.fileName().toInt();
    sockaddr_in local{};
    socklen_t size = sizeof local;
    int listening = 1;
    socklen_t flagSize = sizeof listening;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET ||
        ntohs(local.sin_port) != rig.server.port() ||
        ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagSize) != 0 || listening != 0) {
      continue;
    }
    int noDelay = 0;
    flagSize = sizeof noDelay;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &flagSize), 0);
    EXPECT_EQ(noDelay, 1) << "accepted socket " << fd;
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

// ---- kvsim itself ----

TEST(KvsimWire, SurvivesAHugeChunkIndexAndRefusesAnOversizedRead) {
  kv::testing::KvsimProcess sim;
  ASSERT_TRUE(sim.started());
  RawClient c(static_cast<quint16>(sim.port()));
  ASSERT_TRUE(c.ok);
  c.send(areaRead(1, 0x80000000u));
  std::vector<QByteArray> frames = c.answer();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(readAnswer(frames.front()).payload, QByteArray("000000000"));
  c.send(wordRead(16382));
  frames = c.answer();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(readAnswer(frames.front()).error, 2);
  c.send(wireRequest(10, {}));
  frames = c.answer();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(readAnswer(frames.front()).kind, '\x06');
}

// ---- kvsim at its limits ----

// A raw client that asks once and reads its answer without waiting.
struct OneShot {
  WireClient client;
  bool answered = false;
  bool closed = false;

  explicit OneShot(int port) : client(port) {
    client.queue(wireRequest(10, {}));
    client.send();
    if (!client.ok() || client.sending()) close();
  }
  bool ok() const { return client.ok(); }
  void close() {
    client.close();
    closed = true;
  }
  // Reads what has come; true once the acknowledgement is in.
  bool poll() {
    if (!answered && client.read() > 0) answered = readAnswer(client.answers().front()).kind == '\x06';
    return answered;
  }
};

// User and system time of a process so far, in clock ticks.
qint64 cpuTicks(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  // The fields after the command name, which ends with the last ')'.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return -1;
  return fields[11].toLongLong() + fields[12].toLongLong();
}

// kvsim allowed few descriptors and more clients than it can open: it serves
// those it has, waits for the rest without spinning, and serves them once
// descriptors are free again.
TEST(KvsimLimits, AtTheDescriptorLimitTheRestWaitWithoutSpinningAndAreServedLater) {
  kv::testing::KvsimProcess sim({}, 64);
  ASSERT_TRUE(sim.started());
  constexpr int kClients = 100;
  std::vector<std::unique_ptr<OneShot>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<OneShot>(sim.port()));
    ASSERT_TRUE(clients.back()->ok()) << i;
  }
  EXPECT_TRUE(sim.waitForLine("kvsim: ").contains(QStringLiteral("as many as its limit of 64 descriptors allows")));
  const auto served = [&] {
    int count = 0;
    for (auto& c : clients) count += c->poll() ? 1 : 0;
    return count;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return served() > 0; }, 30000));

  // While the rest wait, kvsim sleeps: over a second of waiting it takes a
  // small part of a second of processor time, where a loop around the
  // failing accept would take nearly all of it. The bound is loose for a
  // loaded machine, which slows a spinning kvsim too but not below it.
  const qint64 ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  const qint64 before = cpuTicks(sim.processId());
  ASSERT_GE(before, 0);
  QElapsedTimer wall;
  wall.start();
  QTest::qWait(1000);  // the time watched is the case
  const qint64 used = cpuTicks(sim.processId()) - before;
  EXPECT_LT(used * 1000, wall.elapsed() * ticksPerSecond / 4)
      << used << " ticks of " << ticksPerSecond << " a second in " << wall.elapsed() << " ms";
  const int first = served();
  EXPECT_LT(first, kClients) << "some clients wait";

  // Each client served leaves: the waiting ones are served in turn.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        int waiting = 0;
        for (auto& c : clients) {
          if (c->closed) continue;
          if (c->poll()) {
            c->close();
          } else {
            ++waiting;
          }
        }
        return waiting == 0;
      },
      30000))
      << "served " << served() << " of " << kClients;
}

// A client that asks one thing at a time is answered promptly however many
// greedy connections keep asking for the largest answers without reading
// them: once each of them has had its first turn, while they go on being
// answered.
TEST(KvsimLimits, AClientAskingOneThingAtATimeIsAnsweredPromptlyAmongGreedyOnes) {
  kv::testing::KvsimProcess sim;
  ASSERT_TRUE(sim.started());
  RawClient polite(static_cast<quint16>(sim.port()));
  ASSERT_TRUE(polite.ok);
  constexpr int kGreedy = 200;
  const QByteArray read = kv::comm::envelope::request(wordRead(16381));
  struct Greedy {
    int fd = -1;
    qsizetype sent = 0;
  };
  std::vector<Greedy> greedy(kGreedy);
  QByteArray pending;
  for (int i = 0; i < 64; ++i) pending += read;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<quint16>(sim.port()));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (Greedy& g : greedy) {
    g.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(g.fd, 0);
    ASSERT_EQ(::connect(g.fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ::fcntl(g.fd, F_SETFL, ::fcntl(g.fd, F_GETFL, 0) | O_NONBLOCK);
  }
  // Keeps every greedy connection asking, from the start to the end.
  const auto feed = [&] {
    for (Greedy& g : greedy) {
      if (g.sent == pending.size()) g.sent = 0;
      const ssize_t n = ::send(g.fd, pending.constData() + g.sent, static_cast<std::size_t>(pending.size() - g.sent),
                               MSG_NOSIGNAL);
      if (n > 0) g.sent += n;
    }
  };
  // Every greedy connection has had its first turn: from now on they all
  // keep the server busy.
  const auto received = [&](const Greedy& g) {
    int bytes = 0;
    return ::ioctl(g.fd, FIONREAD, &bytes) == 0 ? bytes : 0;
  };
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        feed();
        return std::all_of(greedy.begin(), greedy.end(), [&](const Greedy& g) { return received(g) > 0; });
      },
      60000));
  qint64 before = 0;
  for (const Greedy& g : greedy) before += received(g);
  qint64 worst = 0;
  for (int round = 0; round < 30; ++round) {
    feed();
    QElapsedTimer waited;
    waited.start();
    polite.send(wireRequest(10, {}));
    std::vector<QByteArray> frames;
    while (frames.empty() && waited.elapsed() < 10000) {
      feed();
      frames = polite.answer(5);
    }
    ASSERT_EQ(frames.size(), 1u) << "round " << round;
    EXPECT_EQ(readAnswer(frames.front()).kind, '\x06');
    worst = std::max(worst, waited.elapsed());
  }
  qint64 after = 0;
  for (const Greedy& g : greedy) after += received(g);
  EXPECT_GT(after, before) << "the greedy connections were answered meanwhile";
  // The library waits 3 s for an answer. A third of that is a loose bound
  // for a loaded machine: the wait is one short pass of the server, tens of
  // milliseconds in a sanitizer build, where turns of whole requests gave
  // every greedy connection several of the largest answers before the
  // client's turn (seconds with 200 of them).
  EXPECT_LT(worst, 1000) << "the longest wait, in ms";
  for (Greedy& g : greedy) ::close(g.fd);
}

// ---- Floods, bursts and clients that go ----


// One client floods the server with thousands of reads that no frame can
// answer, all in one write, again and again, while 250 idle connections
// ask at the same moment, burst after burst. Every request is answered
// (the reads refused), and no pass between two looks at the network does
// more than its bound, full as the passes are.
TEST(SimServer, FloodsOfRefusedReadsAndBurstsOfFirstRequestsKeepEveryPassBounded) {
  ServerRig rig;
  kv::testing::FairnessOptions options;
  options.rounds = 4;
  const kv::testing::FairnessRun run =
      kv::testing::RunFloodsAndBursts(rig.server.port(), options, [] { QCoreApplication::processEvents(); });
  ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
  EXPECT_GE(run.floodRefused, options.floodReads);
  EXPECT_EQ(run.floodOther, 0);

  // A one-word read is the largest of these: a request's work is its own
  // part, its frame and the frame of its answer. A pass does its bound,
  // then at most one first request and one turn beyond it.
  const qsizetype request = kv::comm::SimServer::kRequestWork + kv::testing::WordReadRequest(1).size() +
                            kv::comm::makeData(41, 0, "0000").size();
  EXPECT_LE(rig.server.largestPass(), kv::comm::SimServer::kPassWork + kv::comm::SimServer::kTurnWork + 2 * request);
  EXPECT_GE(rig.server.largestPass(), kv::comm::SimServer::kPassWork) << "the passes were full";
}

// Clients that ask for many turns' worth and go once their first answers
// came, some closing their end and some reset: nothing more is written to
// their connections once they have gone, and the server goes on serving.
// Each round, the clients given.
void clientsThatGo(int port, const std::function<void()>& pump) {
  for (int round = 0; round < 6; ++round) {
    std::vector<std::unique_ptr<WireClient>> going;
    for (int i = 0; i < 20; ++i) {
      going.push_back(std::make_unique<WireClient>(port));
      ASSERT_TRUE(going.back()->ok());
      going.back()->queue(wordRead(1), 4000);
      going.back()->send();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          pump();
          for (auto& c : going) c->send();
          return std::all_of(going.begin(), going.end(), [](const auto& c) { return c->read() > 0; });
        },
        30000))
        << round;
    for (auto& c : going) {
      if (round % 2 == 0) {
        c->reset();
      } else {
        c->close();
      }
    }
  }
}

TEST(SimServer, NothingIsWrittenToAClientThatHasGone) {
  ServerRig rig;
  kv::testing::ScopedLog log;
  ASSERT_NO_FATAL_FAILURE(clientsThatGo(rig.server.port(), [] { QCoreApplication::processEvents(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.server.connections() == 0; }, 30000));
  RawClient after(rig.server.port());
  ASSERT_TRUE(after.ok);
  after.send(wireRequest(10, {}));
  const std::vector<QByteArray> frames = after.answer();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(readAnswer(frames.front()).kind, '\x06');
  const QStringList writes = kv::testing::ScopedLog::Lines().filter(QStringLiteral("QIODevice"));
  EXPECT_TRUE(writes.isEmpty()) << writes.join(QLatin1Char('\n')).toStdString();
}

// kvsim itself, the same way: nothing on its standard error.
TEST(KvsimWire, NothingIsWrittenToAClientThatHasGone) {
  kv::testing::KvsimProcess sim;
  ASSERT_TRUE(sim.started());
  ASSERT_NO_FATAL_FAILURE(clientsThatGo(sim.port(), [] {}));
  RawClient after(static_cast<quint16>(sim.port()));
  ASSERT_TRUE(after.ok);
  after.send(wireRequest(10, {}));
  const std::vector<QByteArray> frames = after.answer(30000);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(readAnswer(frames.front()).kind, '\x06');
  sim.interrupt();
  const QByteArray errors = sim.standardError();
  EXPECT_FALSE(errors.contains("QIODevice::write")) << errors.toStdString();
  EXPECT_FALSE(errors.contains("device not open")) << errors.toStdString();
}

// A client that asks one thing at a time is answered promptly while
// another floods kvsim with thousands of reads that no frame can answer
// and 250 idle connections ask at the same moment, burst after burst: the
// client asks at the moment of each burst.
TEST(KvsimLimits, AClientAskingOneThingAtATimeIsAnsweredPromptlyAmongFloodsAndBursts) {
  kv::testing::KvsimProcess sim;
  ASSERT_TRUE(sim.started());
  const kv::testing::FairnessRun run = kv::testing::RunFloodsAndBursts(sim.port(), {});
  ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
  EXPECT_GE(run.floodRefused, kv::testing::FairnessOptions().floodReads) << "the flood was answered meanwhile";
  EXPECT_EQ(run.floodOther, 0);
  // The library waits 3 s for an answer; a third of that is a loose bound
  // for a loaded machine and a sanitizer build (bench/kvsim_wait_bench.cpp
  // times a plain build). Where every refused read was made whole first,
  // the flood alone kept the client waiting seconds.
  EXPECT_LT(run.worstWaitMs(), 1000) << "the longest wait, in ms";
}

// Behind loads whose work is not in their answers, a client asking one
// thing at a time is served in turn: a patch at a time of one client's
// pipelined online patches of a long program, and a connection made after
// many others each sent a request that takes a whole turn is served ahead
// of most of them. Order, not time, is checked (bench/kvsim_wait_bench.cpp
// times the full loads in a plain build).
TEST(KvsimLimits, BehindLoadsOfWorkAClientIsServedInTurn) {
  kv::testing::KvsimProcess sim;
  ASSERT_TRUE(sim.started());
  kv::testing::LoadOptions options;
  options.programSteps = 8001;
  options.patches = 40;
  options.idleClients = 40;
  options.rounds = 3;
  for (const kv::testing::Load load : {kv::testing::Load::Patches, kv::testing::Load::LateConnection}) {
    SCOPED_TRACE(static_cast<int>(load));
    const kv::testing::FairnessRun run = kv::testing::RunLoad(sim.port(), load, options);
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    ASSERT_EQ(run.loadAnsweredBefore.size(), static_cast<std::size_t>(options.rounds));
    for (std::size_t before : run.loadAnsweredBefore) {
      EXPECT_LT(before, run.loadRequests / 2) << "the client waited behind " << before << " of " << run.loadRequests;
    }
  }
}

// Writes to a pseudo-terminal's slave, reads what comes back.
class PtyClient {
 public:
  // Opens the port in raw mode, as a program opens a serial port.
  explicit PtyClient(const QString& path) {
    fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (fd >= 0 && ::tcgetattr(fd, &raw) == 0) {
      cfmakeraw(&raw);
      ::tcsetattr(fd, TCSANOW, &raw);
    }
  }
  ~PtyClient() {
    if (fd >= 0) ::close(fd);
  }
  PtyClient(const PtyClient&) = delete;
  PtyClient& operator=(const PtyClient&) = delete;
  bool write(const QByteArray& bytes) { return ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size(); }
  std::vector<QByteArray> answer(int timeoutMs = 5000) {
    kv::comm::envelope::Record record;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (reader.next(record) == kv::comm::envelope::Reader::Status::Record) return record.frames;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return {};
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) return {};
      char buffer[4096];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return {};
      reader.append(QByteArray(buffer, n));
    }
  }
  int fd = -1;
  kv::comm::envelope::Reader reader;
};

TEST(KvsimWire, APtyClientThatClosesMidRequestLeavesNothingForTheNext) {
  kv::testing::KvsimProcess sim({QStringLiteral("--serial-pty")});
  ASSERT_TRUE(sim.started());
  const QString path = sim.waitForLine("kvsim serial port ");
  ASSERT_FALSE(path.isEmpty());
  const QByteArray request = kv::comm::envelope::request(wireRequest(10, {}));
  for (int round = 0; round < 3; ++round) {
    {
      PtyClient half(path);
      ASSERT_GE(half.fd, 0);
      ASSERT_TRUE(half.write(request.left(request.size() / 2)));
      ::tcdrain(half.fd);
    }
    PtyClient next(path);
    ASSERT_GE(next.fd, 0);
    // The next client's first request is answered.
    ASSERT_TRUE(next.write(request));
    const std::vector<QByteArray> frames = next.answer();
    ASSERT_EQ(frames.size(), 1u) << round;
    EXPECT_EQ(readAnswer(frames.front()).kind, '\x06');
  }
}

}  // namespace
