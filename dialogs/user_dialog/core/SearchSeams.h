#pragma once
// What the Ethernet page uses to search the network, behind small
// interfaces so tests can put recording fakes in their place: the socket
// that sends the request, the listener that hears the answers, the look-up
// of the local host's address, where the request goes and how long the page
// waits before searching again after another network card is chosen.

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class CBroadCastServer;
class QUdpSocket;

namespace kv::userdlg {

// A plain UDP socket, used once per request.
class SearchSender {
 public:
  virtual ~SearchSender() = default;
  virtual bool bind(quint32 address) = 0;
  virtual void setBroadcast(bool on) = 0;
  virtual qint64 send(const QByteArray& datagram, quint32 address, quint16 port) = 0;
  virtual void close() = 0;
};

// The listener: reports answers to its notify object with UM_CONTROLLER_FOUND
// and UM_SEARCH_MESSAGE. Deleting it stops it.
class SearchListener {
 public:
  virtual ~SearchListener() = default;
  virtual int run() = 0;
  virtual void stop() = 0;
  // IPv4 addresses of the network cards, host byte order.
  virtual void interfaces(std::vector<quint32>& addresses) = 0;
  // The listener's own address.
  virtual quint32 serverAddress() = 0;
};

struct SearchEnvironment {
  std::function<std::unique_ptr<SearchSender>()> makeSender;
  std::function<std::unique_ptr<SearchListener>(QObject* notify)> makeListener;
  // The local host's first IPv4 address found by its host name, 0 if none.
  std::function<quint32()> hostAddress;
  quint32 destinationAddress = 0xFFFFFFFFu;  // 255.255.255.255
  quint16 destinationPort = 9000;
  int cardChangeWaitMs = 600;

  // The real ones: a UDP socket, the communication library's listener on
  // `listenPort`, the host name look-up.
  static SearchEnvironment program(quint16 listenPort = 9000);
};

// The real sending socket.
class UdpSearchSender : public SearchSender {
 public:
  UdpSearchSender();
  ~UdpSearchSender() override;
  bool bind(quint32 address) override;
  void setBroadcast(bool on) override;
  qint64 send(const QByteArray& datagram, quint32 address, quint16 port) override;
  void close() override;

 private:
  std::unique_ptr<QUdpSocket> socket_;
};

// The real listener, CBroadCastServer.
class BroadCastListener : public SearchListener {
 public:
  BroadCastListener(QObject* notify, quint16 port);
  ~BroadCastListener() override;
  int run() override;
  void stop() override;
  void interfaces(std::vector<quint32>& addresses) override;
  quint32 serverAddress() override;

 private:
  std::unique_ptr<CBroadCastServer> server_;
};

// The first IPv4 address of the local host's name.
quint32 lookUpHostAddress();

}  // namespace kv::userdlg
