#pragma once
// The listener of the Ethernet search. A controller that hears the search
// request answers with a datagram that starts with the request text; the
// listener reports each answer to its notify object:
//   UM_CONTROLLER_FOUND (0x805)  wParam 0, lParam the sender's IPv4 address
//                                (host byte order);
//   UM_SEARCH_MESSAGE (0x806)    wParam a zero-terminated text in the Korean
//                                code page, owned by the message; lParam a
//                                code: 0 the port cannot be used (show the
//                                text), 1 the socket failed after it was
//                                bound (start the search over).
// The socket receives on the thread that made the listener (the GUI
// thread); every datagram is read into a bounded buffer.

#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include <memory>
#include <vector>

class QUdpSocket;

class CBroadCastServer {
 public:
  static constexpr quint16 kSearchPort = 9000;
  // The request a controller answers, 13 bytes without a terminator.
  static constexpr char kRequest[] = "PhxwbvdpIA230";
  static constexpr int kRequestSize = 13;
  // Answers are the request text and at least one more byte, at most 512.
  static constexpr int kMaxAnswerSize = 512;

  explicit CBroadCastServer(QObject* notify, quint16 port = kSearchPort);
  ~CBroadCastServer();  // stops
  CBroadCastServer(const CBroadCastServer&) = delete;
  CBroadCastServer& operator=(const CBroadCastServer&) = delete;

  // Binds the port on every IPv4 address, shared with other listeners, with
  // broadcasting on. 1 when bound; 0 after posting UM_SEARCH_MESSAGE code 0.
  int RunBroadCastServer();
  void StopBroadCastServer();

  // IPv4 addresses of the network interfaces that are up, loopback
  // included, in host byte order. Returns their number.
  int GetEthernetInterfaces(std::vector<quint32>& addresses) const;
  // The first of them that is not a loopback address, else 0.
  quint32 GetServerAddress() const;
  // Whether a datagram of `size` bytes is an answer: 14 to 512 bytes that
  // begin with the request text. Reads nothing beyond `size`.
  static bool IsAnswer(const char* data, qint64 size);

  // The sender of the latest answer, 0 before the first.
  quint32 GetSenderAddress() const { return sender_; }

 private:
  void readPending();
  void failed();

  QPointer<QObject> notify_;
  quint16 port_;
  std::unique_ptr<QUdpSocket> socket_;
  quint32 sender_ = 0;
  bool failureReported_ = false;
};
