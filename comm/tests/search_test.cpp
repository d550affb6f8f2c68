// The Ethernet search over real sockets: the listener of the program and
// kvsim's responder.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <memory>

#include "comm/BroadCastServer.h"
#include "comm/testing/kvsim_process.h"
#include "platform/codepage.h"
#include "platform/testing/test_support.h"
#include "platform/window_messages.h"

namespace {

using kv::testing::RecordingReceiver;

// The size is passed along, 13 bytes, and the length sums below such as 512 - 13 count on it.
const QByteArray kRequest(CBroadCastServer::kRequest, CBroadCastServer::kRequestSize);

// A UDP port nobody holds right now.
quint16 freeUdpPort() {
  // Port 0 lets the system choose. The probe closes on return, which releases the port for the
  // caller; a result of 0 means that the bind failed.
  QUdpSocket probe;
  if (!probe.bind(QHostAddress::AnyIPv4, 0)) return 0;
  return probe.localPort();
}

// Records the search messages with the text read while each is handled.
struct SearchReceiver {
  SearchReceiver() {
    // wParam carries a pointer to the text, so it is converted to a QString here, while the
    // message is being handled. The handler captures this, so the object has to stay where it was
    // constructed.
    receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_SEARCH_MESSAGE)
        texts << WideFromMultiByte(QByteArray(reinterpret_cast<const char*>(m.wParam)));
      return 0;
    };
  }
  RecordingReceiver receiver;
  QStringList texts;
};

TEST(SearchListener, OnlyAnswersArePostedWithTheirSender) {
  const quint16 port = freeUdpPort();
  ASSERT_NE(port, 0);
  SearchReceiver r;
  CBroadCastServer listener(&r.receiver, port);
  ASSERT_EQ(listener.RunBroadCastServer(), 1);
  EXPECT_EQ(listener.GetSenderAddress(), 0u);

  QUdpSocket controller;
  // A loopback address other than the one the listener is reached on, so the address reported
  // below can only be that of the sender.
  ASSERT_TRUE(controller.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
  const QHostAddress to(QHostAddress::LocalHost);
  // Sent in order on the loopback: the answer last, so everything before it
  // has been read when it arrives.
  const QByteArray dropped[] = {kRequest, QByteArray("hello"), kRequest + QByteArray(2000 - 13, 'A'),
                                kRequest.left(12) + "X8A42", kRequest + QByteArray(512 - 13 + 1, 'B')};
  // The bare request has no answer data, 2000 and 513 bytes exceed the limit of 512, and the
  // fourth datagram has a good length of 17 but an X as its thirteenth byte.
  for (const QByteArray& d : dropped) ASSERT_EQ(controller.writeDatagram(d, to, port), d.size());
  const QByteArray longest = kRequest + QByteArray(512 - 13, 'C');
  ASSERT_EQ(controller.writeDatagram(kRequest + "8A42", to, port), 17);
  ASSERT_EQ(controller.writeDatagram(longest, to, port), 512);
  ASSERT_TRUE(QTest::qWaitFor([&] { return r.receiver.count(kv::UM_CONTROLLER_FOUND) == 2; }, 30000));
  // Lets messages that are still queued come out, so that the exact count of two also proves that
  // nothing was posted for the dropped datagrams.
  QCoreApplication::processEvents();
  ASSERT_EQ(r.receiver.received.size(), 2u);
  for (const auto& m : r.receiver.received) {
    EXPECT_EQ(m.message, kv::UM_CONTROLLER_FOUND);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, 0x7F000002);
  }
  EXPECT_EQ(listener.GetSenderAddress(), 0x7F000002u);

  // Stopped, it hears nothing more.
  listener.StopBroadCastServer();
  controller.writeDatagram(kRequest + "8A42", to, port);
  QTest::qWait(100);  // a fixed wait: a datagram not heard gives no condition to wait for
  EXPECT_EQ(r.receiver.received.size(), 2u);
}

TEST(SearchListener, APortHeldWithoutSharingIsReported) {
  QUdpSocket holder;
  // Without address sharing the holder keeps the port to itself, and the listener's own bind on it
  // must fail.
  ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
  SearchReceiver r;
  CBroadCastServer listener(&r.receiver, holder.localPort());
  EXPECT_EQ(listener.RunBroadCastServer(), 0);
  // The failure text is posted, not sent directly, so it arrives once the event loop runs.
  QCoreApplication::processEvents();
  ASSERT_EQ(r.receiver.received.size(), 1u);
  EXPECT_EQ(r.receiver.received[0].message, kv::UM_SEARCH_MESSAGE);
  EXPECT_EQ(r.receiver.received[0].lParam, 0);
  ASSERT_EQ(r.texts.size(), 1);
  EXPECT_EQ(r.texts[0], QStringLiteral("The Ethernet search cannot use UDP port %1.").arg(holder.localPort()));

  // The program's own port gives the fixed text.
  QUdpSocket holder9000;
  // Checked only if port 9000 can be taken here; where another program has it, this part is left
  // out. The listener gets no port argument and so falls back to its default.
  if (holder9000.bind(QHostAddress::AnyIPv4, 9000, QUdpSocket::DontShareAddress)) {
    CBroadCastServer onDefault(&r.receiver);
    EXPECT_EQ(onDefault.RunBroadCastServer(), 0);
    QCoreApplication::processEvents();
    // Both listeners report to the same receiver, so the second text comes after the first one.
    ASSERT_EQ(r.texts.size(), 2);
    EXPECT_EQ(r.texts[1], QStringLiteral("The Ethernet search cannot use UDP port 9000."));
  }
}

TEST(SearchListener, AMessageDroppedWithItsReceiverFreesItsText) {
  QUdpSocket holder;
  ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
  // Held on the heap so that it can be destroyed while the message is still in the queue.
  auto gone = std::make_unique<RecordingReceiver>();
  CBroadCastServer listener(gone.get(), holder.localPort());
  EXPECT_EQ(listener.RunBroadCastServer(), 0);
  gone.reset();  // the queued message goes with it; the leak checker watches the text
  QCoreApplication::processEvents();
  SUCCEED();
}

TEST(SearchListener, InterfacesHoldTheLoopback) {
  CBroadCastServer listener(nullptr);
  std::vector<quint32> addresses;
  const int count = listener.GetEthernetInterfaces(addresses);
  EXPECT_EQ(count, static_cast<int>(addresses.size()));
  EXPECT_NE(std::find(addresses.begin(), addresses.end(), 0x7F000001u), addresses.end());
  const quint32 server = listener.GetServerAddress();
  // The top byte 127 marks a loopback address, which is of no use as the server address. A result
  // of 0 is accepted, for a machine that has no other interface.
  EXPECT_NE(server >> 24, 127u);
  if (server != 0) {
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), server), addresses.end());
  }
}

TEST(SearchResponder, AnswersOnlyTheExactRequest) {
  const quint16 port = freeUdpPort();
  ASSERT_NE(port, 0);
  kv::testing::KvsimProcess sim({QStringLiteral("--series"), QStringLiteral("138"), QStringLiteral("--type"),
                                 QStringLiteral("B"), QStringLiteral("--search-address"),
                                 QStringLiteral("127.0.0.2"), QStringLiteral("--search-port"),
                                 QString::number(port)});
  ASSERT_TRUE(sim.started());
  QUdpSocket client;
  // Client and responder sit on different loopback addresses, which lets both hold the same port
  // number at once.
  ASSERT_TRUE(client.bind(QHostAddress(QStringLiteral("127.0.0.3")), port));
  const QHostAddress responder(QStringLiteral("127.0.0.2"));
  QByteArray altered = kRequest;
  // Changes one byte and keeps the length at 13, so a check of the length alone would not refuse
  // it.
  altered[5] = 'X';
  // No answer for these; the exact request last, so its answer would come
  // after any answer to them.
  for (const QByteArray& d : {kRequest.left(12), altered, kRequest + "0", QByteArray("hello")})
    ASSERT_EQ(client.writeDatagram(d, responder, port), d.size());
  ASSERT_EQ(client.writeDatagram(kRequest, responder, port), 13);
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.hasPendingDatagrams(); }, 30000));
  // Larger than the 17 bytes expected and then cut to the count read, so that extra bytes would
  // show up in the comparison.
  QByteArray answer(64, '\0');
  QHostAddress from;
  quint16 fromPort = 0;
  answer.resize(client.readDatagram(answer.data(), answer.size(), &from, &fromPort));
  // The four characters after the request follow from the options given to kvsim: 138 is 8A in
  // hexadecimal, and the letter B has the code 42.
  EXPECT_EQ(answer, kRequest + "8A42");
  EXPECT_EQ(from, responder);
  EXPECT_EQ(fromPort, port);
}

TEST(SearchResponder, AnAddressItCannotUseEndsIt) {
  QProcess p;
  // The search address is from a range reserved for documentation, so the machine is not expected
  // to own it and the bind fails.
  p.start(kv::testing::KvsimProcess::program(), {QStringLiteral("--port"), QStringLiteral("0"),
                                                 QStringLiteral("--search-address"), QStringLiteral("192.0.2.1")});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 1);
  const QList<QByteArray> lines = p.readAllStandardError().trimmed().split('\n');
  // One line is all that may be printed. It names port 9000 because no search port was given.
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith("kvsim: cannot receive the search on 192.0.2.1:9000")) << lines[0].constData();
}

}  // namespace

namespace {

// Checks the rule on the bytes alone, without a socket: an answer starts with the request and is
// 14 to 512 bytes long. The case with another start is 17 bytes long, so its content alone makes
// it fail.
TEST(SearchListener, AnswerShape) {
  const QByteArray request(CBroadCastServer::kRequest, CBroadCastServer::kRequestSize);
  const struct {
    const char* name;
    QByteArray datagram;
    bool answer;
  } cases[] = {
      {"request alone", request, false},
      {"one byte more", request + "8", true},
      {"512 bytes", request + QByteArray(512 - 13, 'x'), true},
      {"513 bytes", request + QByteArray(513 - 13, 'x'), false},
      {"other start", QByteArray("PhxwbvdpIA231") + "8A42", false},
      {"empty", QByteArray(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CBroadCastServer::IsAnswer(c.datagram.constData(), c.datagram.size()), c.answer) << c.name;
  }
}

}  // namespace
