/*
 * Connects the Ethernet page's search interfaces to real sockets, the broadcast server and the
 * host name look-up. The page receives factories instead of objects, so it can make a new sender
 * for each request and a new listener whenever it opens. Sender and listener are thin wrappers
 * that own what they forward to.
 */
#include "dialogs/user_dialog/core/SearchSeams.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QUdpSocket>

#include <sys/socket.h>

#include "comm/BroadCastServer.h"

namespace kv::userdlg {

SearchEnvironment SearchEnvironment::program(quint16 listenPort) {
  SearchEnvironment e;
  e.makeSender = [] { return std::make_unique<UdpSearchSender>(); };
  // The port is captured by value because the factory outlives this call.
  e.makeListener = [listenPort](QObject* notify) {
    return std::make_unique<BroadCastListener>(notify, listenPort);
  };
  e.hostAddress = [] { return lookUpHostAddress(); };
  return e;
}

UdpSearchSender::UdpSearchSender() : socket_(std::make_unique<QUdpSocket>()) {}

// Defined here, where QUdpSocket is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
UdpSearchSender::~UdpSearchSender() = default;

// Port 0 lets the system pick a free local port, so the sender does not compete for the
// listener's.
bool UdpSearchSender::bind(quint32 address) { return socket_->bind(QHostAddress(address), 0); }

void UdpSearchSender::setBroadcast(bool on) {
  // There is no descriptor until the socket is bound, so bind has to come first; called earlier,
  // this does nothing. Without the option the system refuses to send to 255.255.255.255.
  if (socket_->socketDescriptor() < 0) return;
  const int value = on ? 1 : 0;
  ::setsockopt(static_cast<int>(socket_->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &value, sizeof value);
}

qint64 UdpSearchSender::send(const QByteArray& datagram, quint32 address, quint16 port) {
  return socket_->writeDatagram(datagram, QHostAddress(address), port);
}

void UdpSearchSender::close() { socket_->close(); }

BroadCastListener::BroadCastListener(QObject* notify, quint16 port)
    : server_(std::make_unique<CBroadCastServer>(notify, port)) {}

BroadCastListener::~BroadCastListener() = default;

int BroadCastListener::run() { return server_->RunBroadCastServer(); }

void BroadCastListener::stop() { server_->StopBroadCastServer(); }

void BroadCastListener::interfaces(std::vector<quint32>& addresses) { server_->GetEthernetInterfaces(addresses); }

quint32 BroadCastListener::serverAddress() { return server_->GetServerAddress(); }

quint32 lookUpHostAddress() {
  const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
  // The name may resolve to IPv6 addresses as well; those without an IPv4 form are passed over.
  for (const QHostAddress& a : info.addresses()) {
    bool ipv4 = false;
    const quint32 value = a.toIPv4Address(&ipv4);
    if (ipv4) return value;
  }
  return 0;
}

}  // namespace kv::userdlg
