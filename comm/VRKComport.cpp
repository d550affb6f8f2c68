/*
 * Runs a serial port on a thread of its own and posts the bytes it receives to a window. Open
 * starts the thread and blocks until it reports whether the port opened; after that the thread
 * alternates between writing what Send queued and polling the port together with a wake pipe. Both
 * sides share one state under a mutex, while the pipe exists from before the thread starts until
 * after it is joined. Close performs that shutdown, and Open begins with it.
 */
#include "comm/VRKComport.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QFileInfo>
#include <QPointer>
#include <QSerialPort>
#include <QThread>

#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "comm/serial_port.h"
#include "platform/message_traits.h"
#include "platform/settings.h"

struct CVRKComport::Impl {
  mutable std::mutex mutex;
  std::condition_variable cv;
  QPointer<QObject> window;
  std::unique_ptr<QThread> thread;
  int wake[2] = {-1, -1};
  bool opened = false;
  // Separates "not tried yet" from "failed", since opened is false in both cases.
  bool openDone = false;
  bool stopping = false;
  bool notify = true;
  int portFd = -1;  // the port's, while the thread has it open
  QByteArray outgoing;
  QString errorText;
  int receiveSize = 4096;

  void Wake() {
    const char byte = 1;
    // The pipe does not block. If it is full the byte is lost, which does no harm because the
    // unread bytes already wake the poll.
    if (wake[1] >= 0) (void)!::write(wake[1], &byte, 1);
  }

  void Loop(kv::comm::PortSettings settings) {
    QSerialPort port;
    port.setPortName(settings.path);
    port.setBaudRate(settings.baudRate);
    port.setParity(settings.parity);
    port.setStopBits(settings.stopBits);
    port.setDataBits(settings.dataBits);
    port.setFlowControl(QSerialPort::NoFlowControl);
    const bool ok = port.open(QIODevice::ReadWrite);
    int fd = -1;
    {
      std::lock_guard lock(mutex);
      openDone = true;
      opened = ok;
      if (!ok) {
        // The text is set before the notify and under the same lock, so Open finds it complete
        // when it wakes.
        const bool missing = port.error() == QSerialPort::DeviceNotFoundError || !QFileInfo::exists(settings.path);
        errorText =
            kv::comm::openFailureText(missing ? kv::comm::OpenFailure::Missing : kv::comm::OpenFailure::Other,
                                      settings.name, settings.path, {}, port.errorString());
      }
      cv.notify_all();
      if (!ok) return;
      fd = static_cast<int>(port.handle());
      portFd = fd;
    }
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
      // One byte satisfies a read and no timer between bytes applies, so short answers are not
      // held back.
      t.c_cc[VMIN] = 1;
      t.c_cc[VTIME] = 0;
      ::tcsetattr(fd, TCSANOW, &t);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    // Limits a single read; a longer burst reaches the window as several messages.
    QByteArray buffer(receiveSize > 0 ? receiveSize : 4096, '\0');
    for (;;) {
      QByteArray toWrite;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        // Takes the whole queue and leaves it empty, so the slow writes run without the lock and
        // Send can go on appending.
        toWrite.swap(outgoing);
      }
      qsizetype written = 0;
      // The port may accept only part: of 10 bytes with 6 taken, the next write offers the 4 from
      // offset 6.
      while (written < toWrite.size()) {
        const ssize_t n =
            ::write(fd, toWrite.constData() + written, static_cast<size_t>(toWrite.size() - written));
        if (n > 0) {
          written += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
          pollfd out{fd, POLLOUT, 0};
          ::poll(&out, 1, 100);
        } else {
          break;
        }
      }
      pollfd p[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      // No timeout: an idle thread sleeps until the port has something or Wake writes to the pipe.
      const int n = ::poll(p, 2, -1);
      if (n < 0 && errno != EINTR) break;
      // Emptied before the next pass looks at stopping and outgoing. A byte written later stays in
      // the pipe and ends the next poll, so no request is missed.
      if (p[1].revents & POLLIN) {
        char drain[64];
        while (::read(wake[0], drain, sizeof drain) > 0) {
        }
      }
      if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        // Data that arrived before a hang-up is still read first.
        if (!(p[0].revents & POLLIN)) {
          // The other end went away; wait to be closed without spinning.
          pollfd w{wake[0], POLLIN, 0};
          ::poll(&w, 1, 100);
          continue;
        }
      }
      if (p[0].revents & POLLIN) {
        const ssize_t got = ::read(fd, buffer.data(), static_cast<size_t>(buffer.size()));
        if (got > 0) {
          QPointer<QObject> target;
          bool post = false;
          {
            std::lock_guard lock(mutex);
            target = window;
            post = notify;
          }
          if (post && target) {
            // The bytes are copied because the buffer is reused by the next read.
            kv::postWithData<kv::wm::UM_COMPORT_RECEIVED>(target.data(), QByteArray(buffer.constData(), got),
                                                           static_cast<qint64>(got));

          }
        }
      }
    }
    {
      std::lock_guard lock(mutex);
      // Cleared under the lock before the port closes, so HasEnded cannot poll a descriptor that
      // is closed or reused.
      portFd = -1;
    }
    port.close();
  }
};

CVRKComport::CVRKComport() : d_(std::make_unique<Impl>()) {}

CVRKComport::~CVRKComport() { Close(); }

void CVRKComport::SetNotifyWindow(QObject* window) {
  std::lock_guard lock(d_->mutex);
  d_->window = window;
}

int CVRKComport::Create(QObject* window, int receiveSize, int sendSize) {
  (void)sendSize;  // writes are queued whole
  std::lock_guard lock(d_->mutex);
  // A null window keeps the one already bound. The receive size takes effect at the next Open,
  // when the thread allocates its buffer.
  if (window != nullptr) d_->window = window;
  d_->receiveSize = receiveSize;
  return 1;
}

int CVRKComport::Open(const QString& name, quint32 baudRate, quint8 parity, quint8 dataBits, quint8 stopBits,
                      int notify) {
  // Joins an earlier thread first, so the pipe and flags below have no other user. A rejected Open
  // therefore still closes the previous port.
  Close();
  kv::comm::PortSettings s;
  s.name = name;
  s.path = kv::comm::portPath(name, kv::Profile::application());
  s.baudRate = static_cast<qint32>(baudRate);
  s.parity = parity == 1 ? QSerialPort::OddParity : parity == 2 ? QSerialPort::EvenParity : QSerialPort::NoParity;
  s.stopBits = stopBits == 0 ? QSerialPort::OneStop : QSerialPort::TwoStop;
  switch (dataBits) {
    case 5: s.dataBits = QSerialPort::Data5; break;
    case 6: s.dataBits = QSerialPort::Data6; break;
    case 7: s.dataBits = QSerialPort::Data7; break;
    default: s.dataBits = QSerialPort::Data8; break;
  }
  if (s.path.isEmpty() || baudRate == 0 || baudRate > 4000000) {
    std::lock_guard lock(d_->mutex);
    d_->errorText = kv::comm::openFailureText(kv::comm::OpenFailure::Invalid, name, s.path, {}, name);
    return 0;
  }
  if (::pipe2(d_->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::lock_guard lock(d_->mutex);
    d_->errorText =
        kv::comm::openFailureText(kv::comm::OpenFailure::Other, name, s.path, {}, QStringLiteral("pipe"));
    return 0;
  }
  {
    std::lock_guard lock(d_->mutex);
    d_->openDone = false;
    d_->opened = false;
    // Close left this set; without the reset the new thread would leave its loop on the first
    // pass.
    d_->stopping = false;
    d_->notify = notify != 0;
    d_->outgoing.clear();
    d_->errorText.clear();
  }
  d_->thread.reset(QThread::create([this, s] { d_->Loop(s); }));
  d_->thread->start();
  std::unique_lock lock(d_->mutex);
  // The condition also covers a result that came before this wait began.
  d_->cv.wait(lock, [this] { return d_->openDone; });
  const bool ok = d_->opened;
  lock.unlock();
  if (!ok) {
    const QString reason = ErrorText();
    // Joins the finished thread and closes the pipe made for it.
    Close();
    std::lock_guard relock(d_->mutex);
    d_->errorText = reason;
  }
  return ok ? 1 : 0;
}

int CVRKComport::Send(const char* bytes, int count) {
  if (bytes == nullptr || count <= 0) return 0;
  {
    std::lock_guard lock(d_->mutex);
    if (!d_->opened || d_->stopping) return 0;
    d_->outgoing.append(bytes, count);
  }
  d_->Wake();
  // Counts bytes queued, not bytes transmitted.
  return count;
}

// The order matters: set the flag, wake the poll, join, and only then close the pipe the thread
// was polling. Bytes still queued are not sent. A repeated call finds no thread and descriptors of
// -1, and does nothing more.
void CVRKComport::Close() {
  {
    std::lock_guard lock(d_->mutex);
    d_->stopping = true;
  }
  d_->Wake();
  if (d_->thread) {
    d_->thread->wait();
    d_->thread.reset();
  }
  for (int& fd : d_->wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  std::lock_guard lock(d_->mutex);
  d_->opened = false;
}

bool CVRKComport::IsOpen() const {
  std::lock_guard lock(d_->mutex);
  return d_->opened && !d_->stopping;
}

bool CVRKComport::HasEnded() const {
  std::lock_guard lock(d_->mutex);
  if (!d_->opened || d_->stopping || d_->portFd < 0) return true;
  // Asked now: the port thread may not have woken for the hang-up yet.
  pollfd p{d_->portFd, 0, 0};
  // Zero timeout, so this never waits. Hang-up and error are reported even though no events are
  // requested.
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

QString CVRKComport::ErrorText() const {
  std::lock_guard lock(d_->mutex);
  return d_->errorText;
}
