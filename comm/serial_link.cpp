/*
 * Runs one serial port with two threads: the port thread in portLoop opens the port and does the
 * reading, while the thread that calls exchange writes the request straight to the descriptor.
 * They meet through mutex_ and cv_. Because the port thread sits in poll() and cannot hear a
 * condition variable, the caller sets drainWanted_ or stopping_ and then writes a byte to the wake
 * pipe; the port thread answers by changing state_, pending_ or lost_ and notifying. Within an
 * exchange the order is drain, write, await.
 */
#include "comm/serial_link.h"

#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kv::comm {

namespace {

// Why the port did not open, from the port's error and the device file.
QString describeFailure(const PortSettings& s, const QSerialPort& port) {
  const QFileInfo file(s.path);
  // A missing device file counts as Missing whatever error the port reports, so the user is told
  // about the name and not about a system error.
  if (port.error() == QSerialPort::DeviceNotFoundError || !file.exists()) {
    return openFailureText(OpenFailure::Missing, s.name, s.path, {}, {});
  }
  if (port.error() == QSerialPort::PermissionError) {
    // Readable and writable, yet refused: another program holds the port
    // or its lock.
    const QByteArray local = QFile::encodeName(s.path);
    if (::access(local.constData(), R_OK | W_OK) == 0) return openFailureText(OpenFailure::Busy, s.name, s.path, {}, {});
    return openFailureText(OpenFailure::Forbidden, s.name, s.path, file.group(), {});
  }
  return openFailureText(OpenFailure::Other, s.name, s.path, {}, port.errorString());
}

}  // namespace

SerialLink::SerialLink(PortSettings settings) : settings_(std::move(settings)) {}

SerialLink::~SerialLink() { close(); }

QString SerialLink::errorText() const {
  std::lock_guard lock(mutex_);
  return errorText_;
}

qint64 SerialLink::bytesRead() const {
  std::lock_guard lock(mutex_);
  return bytesRead_;
}

bool SerialLink::lost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

void SerialLink::setUnsolicited(std::function<void(const QByteArray&)> receiver) {
  unasked_.set(std::move(receiver));
}

bool SerialLink::open(int timeoutMs) {
  (void)timeoutMs;  // opening a device file does not wait on the peer
  // Joins the thread of an earlier open and frees its pipe, so opening a link that is already open
  // starts over.
  close();
  if (settings_.invalid) {
    std::lock_guard lock(mutex_);
    errorText_ = openFailureText(OpenFailure::Invalid, settings_.name, settings_.path, {}, settings_.invalidValue);
    return false;
  }
  // Both ends are non-blocking: the port thread empties the pipe until a read fails, and a waker
  // must not hang on a full pipe.
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::lock_guard lock(mutex_);
    errorText_ = openFailureText(OpenFailure::Other, settings_.name, settings_.path, {}, QString::fromLocal8Bit(strerror(errno)));
    return false;
  }
  {
    // The flags are reset before the thread starts. close() above has just set stopping_, and a
    // loop that found it still set would end at once.
    std::lock_guard lock(mutex_);
    state_ = PortState::Opening;
    errorText_.clear();
    stopping_ = aborted_ = lost_ = pending_.bad = pending_.badReported = drainWanted_ = pending_.partial = false;
    pending_.answers.clear();
  }
  // A QThread, so the port's notifiers have a dispatcher; no event loop
  // runs there, so only this link reads the port.
  thread_.reset(QThread::create([this] { portLoop(); }));
  thread_->start();
  std::unique_lock lock(mutex_);
  // No time limit is needed for the state to change: portLoop leaves Opening whether the port
  // opened or not.
  cv_.wait(lock, [this] { return state_ != PortState::Opening; });
  if (state_ == PortState::Open) {
    open_ = true;
    return true;
  }
  // close() locks mutex_ itself, so the lock must be given up first. It leaves errorText_ alone,
  // and the reason stays readable after the failed open.
  lock.unlock();
  close();
  return false;
}

// The result is ignored because a full pipe already holds bytes that will wake the poll.
void SerialLink::wakePort() {
  const char byte = 1;
  if (wake_[1] >= 0) (void)!::write(wake_[1], &byte, 1);
}

// The order matters: flag, wake, join, and then the pipe, which the port thread polls until it has
// ended. A second call finds no thread and descriptors of -1 and does no harm.
void SerialLink::close() {
  {
    std::lock_guard lock(mutex_);
    open_ = false;
    stopping_ = true;
    cv_.notify_all();
  }
  wakePort();
  if (thread_) {
    thread_->wait();
    thread_.reset();
  }
  for (int& fd : wake_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

// Releases a waiting exchange and makes later ones return Lost until the next open() clears the
// flag. The port itself stays open until close().
void SerialLink::abort() {
  std::lock_guard lock(mutex_);
  aborted_ = true;
  cv_.notify_all();
}

void SerialLink::portLoop() {
  QSerialPort port;
  port.setPortName(settings_.path);
  port.setBaudRate(settings_.baudRate);
  port.setParity(settings_.parity);
  port.setStopBits(settings_.stopBits);
  port.setDataBits(settings_.dataBits);
  port.setFlowControl(settings_.flowControl);
  const bool opened = port.open(QIODevice::ReadWrite);
  {
    std::lock_guard lock(mutex_);
    if (!opened) {
      errorText_ = describeFailure(settings_, port);
      state_ = PortState::Failed;
      cv_.notify_all();
      return;
    }
    // From here the bytes go through the descriptor directly; the QSerialPort object stays on this
    // stack to own the port until the loop ends.
    fd_ = static_cast<int>(port.handle());
    bytesRead_ = 0;
    // Reads here wait in poll(): a read with nothing there must say so
    // (EAGAIN), and poll() must not see an empty line as readable.
    termios t{};
    if (::tcgetattr(fd_, &t) == 0) {
      t.c_cc[VMIN] = 1;
      t.c_cc[VTIME] = 0;
      ::tcsetattr(fd_, TCSANOW, &t);
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
    state_ = PortState::Open;
    cv_.notify_all();
  }
  // Half a record left over from an earlier opening must not be joined to the first bytes of this
  // one.
  reader_ = envelope::Reader();
  const int fd = fd_;
  for (;;) {
    bool drain = false;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      drain = drainWanted_;
    }
    if (drain) {
      // Whatever is waiting now belongs to no request: keep only whole
      // unsolicited records, and start the next answer afresh.
      const bool ok = readAvailable(fd, true);
      reader_ = envelope::Reader();
      std::lock_guard lock(mutex_);
      drainWanted_ = false;
      pending_.partial = false;
      // Answers that came in between two exchanges were queued by the ordinary read below.
      // Dropping them under the same lock that ends the drain keeps a late one from being taken
      // for the next answer.
      pending_.answers.clear();
      cv_.notify_all();
      if (!ok) break;
      continue;
    }
    pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    const int n = ::poll(p, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::lock_guard lock(mutex_);
      lost_ = true;
      cv_.notify_all();
      break;
    }
    // Several wake bytes count as one: what is wanted stands in the flags, read again at the top
    // of the loop. Left in the pipe, they would make every later poll return at once.
    if (p[1].revents & POLLIN) {
      char sink[64];
      while (::read(wake_[0], sink, sizeof(sink)) > 0) {
      }
    }
    // Read before the hang-up is looked at, so bytes that arrived together with it are still
    // delivered.
    if (p[0].revents & POLLIN) {
      if (!readAvailable(fd, false)) break;
    }
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      // Hang-up: the device or the program on the other end is gone.
      std::lock_guard lock(mutex_);
      lost_ = true;
      cv_.notify_all();
      break;
    }
  }
  // Copied under the lock but called after it is released and the port is closed, so the receiver
  // does not run with mutex_ held.
  std::function<void()> ended;
  {
    std::lock_guard lock(mutex_);
    fd_ = -1;
    // The port went away under an open link (not closed by us).
    if (lost_ && !stopping_ && !aborted_) ended = ended_;
  }
  port.close();
  if (ended) ended();
}

void SerialLink::setEnded(std::function<void()> receiver) {
  std::lock_guard lock(mutex_);
  ended_ = std::move(receiver);
}

// Reads until nothing is left. With dropAnswers set the records are still taken apart, so
// unsolicited ones reach the receiver while answers are discarded.
bool SerialLink::readAvailable(int fd, bool dropAnswers) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if ((n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) || n == 0) return true;
    if (n < 0) {
      // The device or the program on the other end is gone.
      std::lock_guard lock(mutex_);
      lost_ = true;
      cv_.notify_all();
      return false;
    }
    reader_.append(QByteArray(buffer, n));
    {
      std::lock_guard lock(mutex_);
      bytesRead_ += n;
    }
    const bool readable = envelope::deliverToClient(
        reader_, {[&](std::vector<QByteArray>&& frames) {
                    if (dropAnswers) return;
                    std::lock_guard lock(mutex_);
                    pending_.answers.push_back(std::move(frames));
                    cv_.notify_all();
                  },
                  [&](const QByteArray& frame) { unasked_(frame); }});
    if (!readable) {
      std::lock_guard lock(mutex_);
      pending_.bad = true;
      cv_.notify_all();
      return false;
    }
    std::lock_guard lock(mutex_);
    // Each block read moves the time of the last byte, and partial tells whether the reader still
    // holds the beginning of an unfinished record.
    pending_.lastByte = Clock::now();
    pending_.partial = reader_.buffered() > 0;
    cv_.notify_all();
  }
}

Link::Result SerialLink::exchange(const QByteArray& request, std::vector<QByteArray>& answers, int timeoutMs) {
  answers.clear();
  const auto deadline = std::chrono::milliseconds(std::max(timeoutMs, 1));
  std::unique_lock lock(mutex_);
  // Reads shared state, so it must be called with the lock held.
  auto gone = [this] { return aborted_ || lost_ || pending_.bad || !open_ || fd_ < 0; };
  // A stream that went bad between exchanges is reported as Bad once; after that the same flag
  // makes gone() true and the result is Lost.
  if (pending_.bad && !pending_.badReported) {
    pending_.badReported = true;
    return Result::Bad;
  }
  if (gone()) return Result::Lost;

  // Drop what is waiting before the request goes out.
  drainWanted_ = true;
  lock.unlock();
  wakePort();
  lock.lock();
  cv_.wait(lock, [&] { return !drainWanted_ || gone(); });
  if (pending_.bad) {
    pending_.badReported = true;
    return Result::Bad;
  }
  if (gone()) return Result::Lost;

  // The whole request, within its time on the line at the set rate plus
  // the deadline.
  const QByteArray bytes = envelope::request(request);
  const int fd = fd_;
  // Ten bits are counted for each byte: 1152 bytes at 115200 take 100 ms, and 101 ms are added to
  // the deadline. The max keeps a rate of zero from dividing.
  const auto writeEnd = Clock::now() + deadline +
                        std::chrono::milliseconds(bytes.size() * 10LL * 1000 / std::max(settings_.baudRate, 1) + 1);
  lock.unlock();
  qsizetype sent = 0;
  bool lostOnWrite = false;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent));
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(writeEnd - Clock::now()).count();
      if (left <= 0) break;
      // Waits at most 100 ms at a time, then tries the write again and looks at the time left.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
      continue;
    }
    lostOnWrite = true;
    break;
  }
  lock.lock();
  if (lostOnWrite) lost_ = true;
  // Bad goes before Lost, and is marked as reported so the next exchange gives Lost.
  if (gone()) return pending_.bad ? (pending_.badReported = true, Result::Bad) : Result::Lost;
  if (sent < bytes.size()) return Result::Timeout;

  const auto sentAt = Clock::now();
  return pending_.await(lock, cv_, sentAt, deadline, gone, answers);
}

}  // namespace kv::comm
