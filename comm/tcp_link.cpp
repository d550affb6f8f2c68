/*
 * Carries request and answer records over one TCP socket, with a reader thread doing the receiving
 * for each connection. open() drops the previous connection, connects, resets the state and starts
 * that thread. exchange() sends under the mutex and then waits on the condition variable until the
 * thread has stored an answer or a flag ends the wait. The mutex guards the descriptor, the flags
 * and the pending answers, while both receivers run on the reader thread without it.
 */
#include "comm/tcp_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "comm/envelope.h"

namespace kv::comm {

namespace {

// A connected socket within the time, or -1.
int connectTo(const QString& host, int port, int timeoutMs) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const QByteArray name = host.toLatin1();
  const QByteArray service = QByteArray::number(port);
  if (port <= 0 || port > 65535 || getaddrinfo(name.constData(), service.constData(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // The socket is non-blocking only while it connects, so that poll() can bound the wait. The
    // saved flags go back afterwards because sendAll() and readerLoop() count on calls that block.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    bool ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int error = 0;
      socklen_t length = sizeof(error);
      // A socket also turns writable when its connect fails, so SO_ERROR has to tell success from
      // refusal.
      ok = ::poll(&p, 1, timeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (!ok) {
      ::close(fd);
      fd = -1;
      continue;
    }
    ::fcntl(fd, F_SETFL, flags);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  }
  freeaddrinfo(found);
  return fd;
}

bool sendAll(int fd, const QByteArray& data) {
  qsizetype sent = 0;
  while (sent < data.size()) {
    // send() may take only part of the data, hence the offset. Without MSG_NOSIGNAL a connection
    // closed by the peer would raise SIGPIPE, which ends the process by default.
    const ssize_t n = ::send(fd, data.constData() + sent, static_cast<std::size_t>(data.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

}  // namespace

TcpLink::TcpLink(QString host, int port) : host_(std::move(host)), port_(port) {}

TcpLink::~TcpLink() { close(); }

bool TcpLink::open(int timeoutMs) {
  close();
  const int fd = connectTo(host_, port_, timeoutMs);
  if (fd < 0) return false;
  std::lock_guard lock(mutex_);
  fd_ = fd;
  open_ = true;
  aborted_ = lost_ = pending_.bad = pending_.badReported = pending_.partial = false;
  pending_.answers.clear();
  // open_ is already true and the mutex still held, so a connection that ends at once is seen by
  // the reader as the loss of an open link.
  reader_ = std::thread([this, fd] { readerLoop(fd); });
  return true;
}

void TcpLink::close() {
  std::thread reader;
  int fd = -1;
  {
    std::lock_guard lock(mutex_);
    open_ = false;
    fd = fd_;
    fd_ = -1;
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    // The thread is moved out to be joined after the mutex is released: readerLoop() takes the
    // mutex before it returns, so joining under it would deadlock. A second close() finds no
    // thread and no descriptor and does nothing.
    reader.swap(reader_);
    cv_.notify_all();
  }
  if (reader.joinable()) reader.join();
  // Closed only after the join, since the system could otherwise give the same number to a new
  // file while the reader still uses it.
  if (fd >= 0) ::close(fd);
}

void TcpLink::abort() {
  std::lock_guard lock(mutex_);
  // Stays set until the next open(); until then exchanges end as Lost and the ended receiver is
  // not called.
  aborted_ = true;
  cv_.notify_all();
}

void TcpLink::setUnsolicited(std::function<void(const QByteArray&)> receiver) {
  unasked_.set(std::move(receiver));
}

void TcpLink::setEnded(std::function<void()> receiver) {
  std::lock_guard lock(mutex_);
  ended_ = std::move(receiver);
}

void TcpLink::readerLoop(int fd) {
  envelope::Reader reader;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Copied under the mutex and called after it is released, so the receiver may use the link.
      // It must not call close(), which would join the thread it runs on.
      std::function<void()> ended;
      {
        std::lock_guard lock(mutex_);
        lost_ = true;
        cv_.notify_all();
        // Our own close() shuts the socket down after clearing open_.
        if (open_ && !aborted_) ended = ended_;
      }
      if (ended) ended();
      return;
    }
    reader.append(QByteArray(buffer, n));
    const bool readable = envelope::deliverToClient(
        reader, {[&](std::vector<QByteArray>&& frames) {
                   std::lock_guard lock(mutex_);
                   pending_.answers.push_back(std::move(frames));
                   cv_.notify_all();
                 },
                 [&](const QByteArray& frame) { unasked_(frame); }});
    std::lock_guard lock(mutex_);
    if (!readable) {
      pending_.bad = true;
      ::shutdown(fd, SHUT_RDWR);
      cv_.notify_all();
      return;
    }
    pending_.lastByte = std::chrono::steady_clock::now();
    // A record split over two recv() calls leaves this true after the first and false after the
    // second, if nothing follows it.
    pending_.partial = reader.buffered() > 0;
    cv_.notify_all();
  }
}

Link::Result TcpLink::exchange(const QByteArray& request, std::vector<QByteArray>& answers, int timeoutMs) {
  answers.clear();
  std::unique_lock lock(mutex_);
  // A bad record that came while no exchange was waiting is reported as Bad once here; the next
  // call falls through to Lost.
  if (pending_.bad && !pending_.badReported) {
    pending_.badReported = true;
    return Result::Bad;
  }
  if (!open_ || aborted_ || lost_ || pending_.bad) return Result::Lost;
  pending_.answers.clear();  // a late answer to an earlier request
  if (!sendAll(fd_, envelope::request(request))) {
    lost_ = true;
    return Result::Lost;
  }
  const auto deadline = std::chrono::milliseconds(std::max(timeoutMs, 1));
  const auto sentAt = std::chrono::steady_clock::now();
  return pending_.await(lock, cv_, sentAt, deadline, [this] { return aborted_ || lost_ || !open_; }, answers);
}

}  // namespace kv::comm
