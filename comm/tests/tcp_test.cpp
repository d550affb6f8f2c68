// The TCP link, its records, and kvsim as a separate process.

#include <QTcpServer>
#include <QTcpSocket>

#include "comm/envelope.h"
#include "comm/tcp_link.h"
#include "comm/testing/kvsim_process.h"
#include "comm/tests/project_fixture.h"
#include "platform/settings.h"

namespace {

using namespace comm_test;
namespace env = kv::comm::envelope;

// Exercises the TCP road from the record format up to the whole online manager. The reader is
// first fed raw bytes by itself; then the manager talks to a socket peer in the test process, and
// at last to a separate kvsim process. A chain of requests is built by the online class and handed
// to WriteComm, and its outcome lands in the window's got list while the event loop runs, so a
// test waits on that list before it looks at a result. Where a test brings its own link, it sets
// it before Create and Connect.
QByteArray ackFrame(int code) { return kv::comm::makeAck(code, 0); }

TEST(Envelope, RecordsReassembleAndBadStreamsStayBad) {
  const QByteArray two = env::answers({ackFrame(10), kv::comm::makeData(30, 1, "32")});
  // Fed one byte at a time, the record comes whole at its last byte.
  env::Reader reader;
  env::Record r;
  // The status is asked before the append, so i is the number of bytes already held: the first
  // pass asks an empty reader, the last one a reader that lacks a single byte.
  for (qsizetype i = 0; i < two.size(); ++i) {
    ASSERT_EQ(reader.next(r), env::Reader::Status::NeedMore) << i;
    reader.append(two.mid(i, 1));
  }
  ASSERT_EQ(reader.next(r), env::Reader::Status::Record);
  EXPECT_EQ(r.kind, 'A');
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.frames[0], ackFrame(10));
  EXPECT_EQ(reader.buffered(), 0);

  // The count is hexadecimal: 11 means 17 frames, one over the limit. The first overlong stream
  // has 65,537 characters and no ETX, so the reader must give up without waiting for one. The
  // second has its ETX after 65,536 characters, which makes the frame 65,539 long with the ETX and
  // the two characters behind it.
  const struct {
    const char* name;
    QByteArray stream;
  } bad[] = {
      {"unknown kind", QByteArray("X") + ackFrame(10)},
      {"count over 16", QByteArray("A11") + ackFrame(10)},
      {"count not hex", QByteArray("AZ1") + ackFrame(10)},
      {"frame over 65536 without ETX", QByteArray("Q") + QByteArray(env::kMaxFrame + 1, '0')},
      {"frame over 65536", QByteArray("Q") + QByteArray(env::kMaxFrame, '0') + kv::comm::kEtx + "00"},
  };
  for (const auto& c : bad) {
    env::Reader b;
    b.append(c.stream);
    EXPECT_EQ(b.next(r), env::Reader::Status::Bad) << c.name;
    // A good record behind the bad bytes must not revive the reader: in a broken stream there is
    // no telling where the next record begins.
    b.append(two);
    EXPECT_EQ(b.next(r), env::Reader::Status::Bad) << c.name;
  }
  // A frame of exactly 65,536 characters is read.
  env::Reader full;
  // The limit counts the ETX and the two characters after it: 65,533 + 1 + 2 = 65,536. The leading
  // U belongs to the record, not to the frame.
  QByteArray frame = QByteArray(env::kMaxFrame - 3, '0') + kv::comm::kEtx + "00";
  full.append("U" + frame);
  ASSERT_EQ(full.next(r), env::Reader::Status::Record);
  EXPECT_EQ(r.frames.front().size(), env::kMaxFrame);
}

// A peer that answers every request with the bytes given, split in two
// writes; or only the first half of them.
class FakePeer : public QObject {
 public:
  // Port 0 lets the system pick a free port, which PeerRig then reads from the server. Connections
  // are taken and answered only while the event loop runs.
  explicit FakePeer(QByteArray reply, bool halfOnly = false) : reply_(std::move(reply)) {
    server.listen(QHostAddress::LocalHost, 0);
    connect(&server, &QTcpServer::newConnection, this, [this, halfOnly] {
      QTcpSocket* s = server.nextPendingConnection();
      // The request is read and dropped unparsed; its arrival alone sets off the reply. With the
      // socket as context, the handler goes away together with it.
      connect(s, &QTcpSocket::readyRead, s, [this, s, halfOnly] {
        s->readAll();
        s->write(reply_.left(reply_.size() / 2));
        // Hands the first half to the system before the second is queued, so that the link can
        // meet a record cut in the middle.
        s->flush();
        if (!halfOnly) s->write(reply_.mid(reply_.size() / 2));
      });
    });
  }
  QTcpServer server;

 private:
  QByteArray reply_;
};

struct PeerRig {
  // The peer is a member and already listens when the body runs, so its port is known when the
  // link is made.
  explicit PeerRig(const QByteArray& reply, bool halfOnly = false) : peer(reply, halfOnly) {
    manager = std::make_unique<CVRKCommManager>(1, nullptr, nullptr, nullptr);
    // Must run out well within the wait in run(), or a peer that stays silent would fail the wait
    // before the manager reports the missing answer.
    manager->SetReplyTimeout(2000);
    manager->SetLink(std::make_unique<kv::comm::TcpLink>(QStringLiteral("127.0.0.1"), peer.server.serverPort()));
    EXPECT_EQ(manager->Create(&window), 1);
    EXPECT_EQ(manager->Connect(), 1);
  }
  // Sends the chain and waits for the next delivery. The count taken before sending is the index
  // of that delivery, so earlier ones are not mistaken for it. The reference points into
  // window.got; the callers finish with it before they run another chain.
  Delivered& run(CVRKMakeCommEx* chain) {
    const std::size_t before = window.got.size();
    EXPECT_EQ(manager->GetClassOnline()->WriteComm(chain, 1), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.got.size() > before; }, 30000));
    // Gives the reference something to point at when nothing came. The failure is already recorded
    // by then, and the caller goes on with an empty delivery.
    static Delivered none;
    return window.got.size() > before ? window.got[before] : none;
  }
  // Members are destroyed from the last to the first: the manager goes while the window and the
  // peer still exist.
  FakePeer peer;
  Window window;
  std::unique_ptr<CVRKCommManager> manager;
};

TEST(TcpLink, SplitRecordsArriveWholeAndAnOverlongFrameClosesTheLink) {
  {
    PeerRig rig(env::answers({ackFrame(10)}));
    Delivered& d = rig.run(rig.manager->GetClassOnline()->ENQ(nullptr, &rig.window, 1084));
    EXPECT_EQ(d.message, kv::UM_COMM_REPLY);
    EXPECT_EQ(analOf(d).GetAnalCode(), 6);
  }
  // 65,546 characters without an ETX, which the reader refuses as a bad stream; the manager
  // reports it as -3.
  PeerRig rig(QByteArray("Q") + QByteArray(env::kMaxFrame + 10, '0'));
  Delivered& first = rig.run(rig.manager->GetClassOnline()->ENQ(nullptr, &rig.window, 1084));
  EXPECT_EQ(first.message, kv::UM_COMM_ERROR);
  EXPECT_EQ(first.wParam, -3);
  CVRKMakeCommEx* chain = rig.manager->GetClassOnline()->ModeRead(nullptr, &rig.window, 1084);
  // The chain passed in is extended in place, so the result need not be kept; both requests go out
  // with one WriteComm.
  rig.manager->GetClassOnline()->ModeRead(chain, &rig.window, 1084);
  Delivered& later = rig.run(chain);
  EXPECT_EQ(later.chain->IsSendedPackitOK(), 0);
}

// The peer's end of the connection is reported when it comes, with nothing
// asked: once, as the error of a lost link without a chain. Our own end is
// not reported.
TEST(TcpLink, ThePeersEndIsReportedWhenItComes) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  for (const bool peerEnds : {true, false}) {
    SCOPED_TRACE(peerEnds ? "the peer ends it" : "we end it");
    Window window;
    auto manager = std::make_unique<CVRKCommManager>(1, nullptr, nullptr, nullptr);
    manager->SetLink(std::make_unique<kv::comm::TcpLink>(QStringLiteral("127.0.0.1"), server.serverPort()));
    ASSERT_EQ(manager->Create(&window), 1);
    ASSERT_EQ(manager->Connect(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 10000));
    // The socket is held until the end of the pass, after the count is checked. Dropped earlier,
    // it would itself end the connection from the peer's side and spoil the case where we end it.
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    if (peerEnds) {
      peer->close();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !window.got.empty(); }, 10000));
      EXPECT_EQ(window.got.front().message, kv::UM_COMM_ERROR);
      EXPECT_EQ(window.got.front().wParam, -2);
      EXPECT_EQ(window.got.front().chain, nullptr);
    } else {
      manager->DisConnect();
    }
    // A request meets the end as well, and nothing more is reported of it.
    manager->DisConnect();
    // Delivers whatever is still queued, so that a second report would show up in the count below.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.got.size(), peerEnds ? 1u : 0u);
  }
}

// An answer that begins and stops short ends with the unfinished error, as
// on a serial line; nothing at all is no answer.
TEST(TcpLink, AHalfAnswerIsUnfinishedAndNoneIsNoAnswer) {
  {
    // Half of the record is sent and then nothing more, so the reader is left waiting inside a
    // record.
    PeerRig rig(env::answers({kv::comm::makeData(30, 0, "32")}), true);
    Delivered& d = rig.run(rig.manager->GetClassOnline()->ModeRead(nullptr, &rig.window, 1084));
    EXPECT_EQ(d.message, kv::UM_COMM_ERROR);
    EXPECT_EQ(d.wParam, -5);
  }
  // Half of an empty reply is no bytes at all, which must give -1 and not the -5 of an answer that
  // has begun.
  PeerRig rig(QByteArray(), true);
  Delivered& d = rig.run(rig.manager->GetClassOnline()->ModeRead(nullptr, &rig.window, 1084));
  EXPECT_EQ(d.message, kv::UM_COMM_ERROR);
  EXPECT_EQ(d.wParam, -1);
}

TEST(Kvsim, BadOptionsExitTwo) {
  for (const QStringList& args : {QStringList{QStringLiteral("--bogus")}, QStringList{QStringLiteral("--series"), QStringLiteral("131")},
                                  QStringList{QStringLiteral("--port")}}) {
    QProcess p;
    p.start(kv::testing::KvsimProcess::program(), args);
    // The wait also shows that kvsim ends on bad options instead of staying up as a server.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
    EXPECT_TRUE(p.readAllStandardError().startsWith("usage: kvsim"));
  }
}

TEST(Kvsim, EndsCleanlyOnASignalAndFailsOnABusyPort) {
  QProcess first;
  first.start(kv::testing::KvsimProcess::program(), {QStringLiteral("--port"), QStringLiteral("0")});
  ASSERT_TRUE(first.waitForReadyRead(30000));
  const QByteArray line = first.readLine();
  ASSERT_TRUE(line.startsWith("kvsim listening on 127.0.0.1:"));
  const QString port = QString::fromLatin1(line.mid(line.lastIndexOf(':') + 1).trimmed());
  QProcess second;
  second.start(kv::testing::KvsimProcess::program(), {QStringLiteral("--port"), port});
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitCode(), 1);
  // One line end means one line of error text.
  EXPECT_EQ(second.readAllStandardError().count('\n'), 1);
  first.terminate();  // SIGTERM
  ASSERT_TRUE(first.waitForFinished(30000));
  // A process killed by the signal's default action would count as CrashExit, so this shows that
  // kvsim handles it and leaves by itself.
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
}

TEST(Kvsim, EthernetReachesKvsimAndUsbStaysInProcess) {
  kv::testing::KvsimProcess sim({QStringLiteral("--series"), QStringLiteral("138"), QStringLiteral("--type"), QStringLiteral("B")});
  ASSERT_TRUE(sim.started());
  {
    // No link is set here, so the manager makes its own from the settings. The block ends this
    // manager before the setting is changed.
    Window window;
    CVRKCommManager m(1, nullptr, nullptr, nullptr);
    ASSERT_EQ(m.Create(&window), 1);
    ASSERT_EQ(m.Connect(), 1);
    ASSERT_EQ(m.GetClassOnline()->WriteComm(m.GetClassOnline()->ReadVersion(nullptr, &window, 1, 1084), 1), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.got.empty(); }, 30000));
    int series = 0, type = 0;
    analOf(window.got[0]).GetModelCode(series, type);
    EXPECT_EQ(series, 138);
    EXPECT_EQ(type, 'B');
  }
  kv::Profile::application().writeString(QStringLiteral("COMMUNICATION_SETUP"), QStringLiteral("COMM_KIND"), QStringLiteral("USB"));
  Window window;
  CVRKCommManager m(1, nullptr, nullptr, nullptr);
  ASSERT_EQ(m.Create(&window), 1);
  ASSERT_EQ(m.Connect(), 1);
  sim.kill();  // USB never touches it
  // The process is gone by now, so a reply can only come from inside the test process.
  ASSERT_EQ(m.GetClassOnline()->WriteComm(m.GetClassOnline()->ENQ(nullptr, &window, 1084), 1), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.got.empty(); }, 30000));
  EXPECT_EQ(window.got[0].message, kv::UM_COMM_REPLY);
  EXPECT_EQ(window.got[0].chain->IsSendedPackitOK(), 1);
}

TEST(Kvsim, TheWholeOnlineRoadAgainstASeparateProcess) {
  kv::testing::KvsimProcess sim;
  ASSERT_TRUE(sim.started());
  Project p(Mode::Threaded, 130, 'A', true);
  ASSERT_TRUE(p.connected);
  CVRKOnline* on = p.manager->GetClassOnline();
  QObject* w = &p.window;
  // Works as PeerRig::run does, but passes the flag on, because the scan below is sent with 0.
  const auto run = [&](CVRKMakeCommEx* chain, int flag = 1) -> Delivered& {
    const std::size_t before = p.window.got.size();
    EXPECT_EQ(on->WriteComm(chain, flag), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.window.got.size() > before; }, 30000));
    static Delivered none;
    return p.window.got.size() > before ? p.window.got[before] : none;
  };
  // The connect chain.
  CVRKMakeCommEx* connect = on->ENQ(nullptr, w, 1084);
  on->ReadVersion(connect, w, 1, 1084);
  on->ModeRead(connect, w, 1084);
  Delivered& c = run(connect);
  ASSERT_EQ(c.message, kv::UM_COMM_REPLY);
  // Index 2 is the third request of the chain, ModeRead, after ENQ and ReadVersion.
  EXPECT_EQ(analOf(c, 2).GetPLCMode(), 32);

  // Download and an equal upload.
  p.window.program = {QStringLiteral("001010000000"), QStringLiteral("004014000000"), QStringLiteral("FFFF")};
  p.window.params = {QStringLiteral("0011")};
  ASSERT_EQ(p.manager->GetClassDownload()->DoDownload(w, 0), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.window.output.isEmpty(); }, 30000));
  EXPECT_EQ(p.window.output.front(), QStringLiteral("The download has been completed."));
  CVRKCommUpload* up = p.manager->GetClassUpload();
  // The download above is waited for, but the upload's arrays are compared as soon as the call
  // returns.
  ASSERT_EQ(up->DoUpload(w, 1), 1);
  EXPECT_EQ(up->m_arrProgram, p.window.program);
  EXPECT_EQ(up->m_arrParameter, p.window.params);

  // Forced I/O written and read back.
  CVRKDeviceEntity* y = p.devices.map.GetDeviceEntity(QStringLiteral("Y0000"), 1);
  ASSERT_NE(y, nullptr);
  // Ten digits: 01, the device code in two hex digits, the word in four, the bit in one, and 1 for
  // on. Code 1, word 0, bit 0 would give 0101000001.
  const QString forced = QStringLiteral("01%1%2%3%4")
                             .arg(y->GetCode(), 2, 16, QLatin1Char('0'))
                             .arg(y->GetWordAddr(), 4, 16, QLatin1Char('0'))
                             .arg(y->GetBitAddr(), 1, 16)
                             .arg(1)
                             .toUpper();
  EXPECT_EQ(analOf(run(on->SetEffectIO(nullptr, w, forced, 1064))).GetAnalCode(), 6);
  const CVRKCommAnal table = analOf(run(on->ReadEffectIO(nullptr, w, 1064)));
  ASSERT_EQ(table.GetEffectIOCount(), 1);

  // RUN: Y0000 forced on shows in the monitored values.
  EXPECT_EQ(analOf(run(on->ModeRun(nullptr, w, 1064))).GetAnalCode(), 6);
  const int yWord = y->GetDirectAddr();
  // The addresses are in place before monitoring starts, and the wait below is for the first
  // values to come back.
  p.window.addresses = {static_cast<quint32>(yWord)};
  p.manager->MonitorStart(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.window.valuesProject.empty(); }, 30000));
  p.manager->MonitorStart(0);
  EXPECT_NE(p.devices.map.GetCurrWordValue(yWord) & (1u << (y->GetBitAddr() % 16)), 0u);

  // DEBUG: one scan stops at 0.
  EXPECT_EQ(analOf(run(on->ModeDebug(nullptr, w, 1064))).GetAnalCode(), 6);
  Delivered& scan = run(on->Go1Scan(nullptr, nullptr, 0, 1114), 0);
  // One request brings two frames, first the ack and then the stop report. The check guards the
  // two indexes used below.
  ASSERT_EQ(scan.chain->GetCommData(0)->GetRecvDataArray().size(), 2);
  CVRKCommAnal ack;
  ack.Anal(scan.chain->GetCommData(0)->GetRecvDataArray()[0]);
  EXPECT_EQ(ack.GetAnalCode(), 6);
  CVRKCommAnal stop;
  stop.Anal(scan.chain->GetCommData(0)->GetRecvDataArray()[1]);
  EXPECT_EQ(stop.GetAnalCode(), 90);
  EXPECT_EQ(stop.GetStepNo(), 0);

  // Killing kvsim: the link is lost.
  sim.kill();
  // The same code as when the peer closes the connection by itself; the chain of the delivery is
  // left unchecked here.
  Delivered& lost = run(on->ModeRead(nullptr, w, 1064));
  EXPECT_EQ(lost.message, kv::UM_COMM_ERROR);
  EXPECT_EQ(lost.wParam, -2);
}

}  // namespace
