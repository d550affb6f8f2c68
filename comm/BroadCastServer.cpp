/*
 * Listens on a UDP port for controllers answering the Ethernet search and posts the results to a
 * notify object. RunBroadCastServer binds a socket and hooks its signals; from then on the event
 * loop drives readPending, which filters datagrams through IsAnswer, and failed, which reports
 * socket errors. The interface queries do not use the socket and work without a run.
 */
#include "comm/BroadCastServer.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <sys/socket.h>
#include <cstring>

#include "platform/codepage.h"
#include "platform/message_traits.h"

CBroadCastServer::CBroadCastServer(QObject* notify, quint16 port) : notify_(notify), port_(port) {}

CBroadCastServer::~CBroadCastServer() { StopBroadCastServer(); }

int CBroadCastServer::RunBroadCastServer() {
  StopBroadCastServer();
  auto socket = std::make_unique<QUdpSocket>();
  // The socket stays local until bind succeeds, so a refused port leaves the listener stopped.
  if (!socket->bind(QHostAddress::AnyIPv4, port_, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
    const QString text = QStringLiteral("The Ethernet search cannot use UDP port %1.").arg(port_);
    kv::postWithData<kv::wm::UM_SEARCH_MESSAGE>(notify_.data(), MultiByteFromWide(text), 0);
    return 0;
  }
  const int on = 1;
  ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // The socket is also the context object, so these connections, which capture this, end with it.
  QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(), [this] { readPending(); });
  QObject::connect(socket.get(), &QUdpSocket::errorOccurred, socket.get(), [this] { failed(); });
  failureReported_ = false;
  socket_ = std::move(socket);
  return 1;
}

void CBroadCastServer::StopBroadCastServer() {
  if (!socket_) return;
  // Disconnecting first keeps close from calling back into readPending or failed.
  socket_->disconnect();
  socket_->close();
  socket_.reset();
}

void CBroadCastServer::readPending() {
  // The extra byte lets an oversized datagram show: one of 600 bytes reads as 513, over the limit
  // of 512.
  char buffer[kMaxAnswerSize + 1];
  while (socket_ && socket_->hasPendingDatagrams()) {
    // The whole size first: a longer datagram would be cut to the buffer.
    const qint64 size = socket_->pendingDatagramSize();
    QHostAddress from;
    const qint64 got = socket_->readDatagram(buffer, sizeof buffer, &from);
    if (got < 0) break;
    if (size > kMaxAnswerSize || !IsAnswer(buffer, got)) continue;
    bool ipv4 = false;
    const quint32 address = from.toIPv4Address(&ipv4);
    if (!ipv4) continue;
    sender_ = address;
    kv::post<kv::wm::UM_CONTROLLER_FOUND>(notify_.data(), {}, address);
  }
}

bool CBroadCastServer::IsAnswer(const char* data, qint64 size) {
  // The bare request, 13 bytes, is refused, so a search request heard on this port is not taken
  // for an answer.
  if (data == nullptr || size <= kRequestSize || size > kMaxAnswerSize) return false;
  return std::memcmp(data, kRequest, kRequestSize) == 0;
}

void CBroadCastServer::failed() {
  // Only the first error of a run is posted; the next successful bind clears the flag.
  if (failureReported_) return;
  failureReported_ = true;
  const QString text =
      QStringLiteral("The Ethernet search stopped: %1").arg(socket_ ? socket_->errorString() : QString());
  kv::postWithData<kv::wm::UM_SEARCH_MESSAGE>(notify_.data(), MultiByteFromWide(text), 1);

}

int CBroadCastServer::GetEthernetInterfaces(std::vector<quint32>& addresses) const {
  addresses.clear();
  const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& i : interfaces) {
    if (!i.flags().testFlag(QNetworkInterface::IsUp)) continue;
    const QList<QNetworkAddressEntry> entries = i.addressEntries();
    for (const QNetworkAddressEntry& e : entries) {
      bool ipv4 = false;
      const quint32 a = e.ip().toIPv4Address(&ipv4);
      if (ipv4) addresses.push_back(a);
    }
  }
  return static_cast<int>(addresses.size());
}

quint32 CBroadCastServer::GetServerAddress() const {
  std::vector<quint32> addresses;
  GetEthernetInterfaces(addresses);
  for (quint32 a : addresses) {
    // In host byte order the first octet is the top eight bits, and 127 there covers the whole
    // loopback range.
    if ((a >> 24) != 127) return a;
  }
  return 0;
}
