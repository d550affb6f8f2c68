#pragma once
// The controller's end of a pseudo-terminal (Linux): an openpty pair in raw
// mode, the slave readable and writable by the user only. A program opens
// the slave path as its serial port; a thread of the endpoint hands every
// byte received on the master to the handler and writes its answer back.
// The slave path stays usable while clients open and close it (the master
// keeps it); the endpoint holds no slave of its own, so it sees the last
// client close (a hang-up on the master) and tells the close handler.

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>
#include <thread>

namespace kv::comm {

class PtyEndpoint {
 public:
  // Called on the endpoint's thread with what came; returns what to send
  // back (may be empty).
  using Handler = std::function<QByteArray(const QByteArray&)>;
  // Called on the endpoint's thread when the last client has closed the
  // slave.
  using CloseHandler = std::function<void()>;

  PtyEndpoint();
  ~PtyEndpoint();
  PtyEndpoint(const PtyEndpoint&) = delete;
  PtyEndpoint& operator=(const PtyEndpoint&) = delete;

  // Opens the pair; false (with errorText()) when the system gives none.
  bool open();
  QString slavePath() const { return slavePath_; }
  QString errorText() const { return errorText_; }
  // Starts handing bytes to the handler.
  void start(Handler handler, CloseHandler onClose = {});
  // Sends bytes to the client; from any thread. False when they could not
  // all go out within a second.
  bool write(const QByteArray& bytes);
  void stop();

 private:
  void loop();

  int master_ = -1;
  int slave_ = -1;
  int wake_[2] = {-1, -1};
  QString slavePath_;
  QString errorText_;
  Handler handler_;
  CloseHandler onClose_;
  std::mutex writeMutex_;
  std::thread thread_;
};

}  // namespace kv::comm
