#include "comm/pty_endpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kv::comm {

PtyEndpoint::PtyEndpoint() = default;

PtyEndpoint::~PtyEndpoint() {
  stop();
  for (int* fd : {&master_, &slave_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

bool PtyEndpoint::open() {
  char name[256] = {};
  termios raw{};
  cfmakeraw(&raw);
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0 || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    errorText_ = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL, 0) | O_NONBLOCK);
  // The user's alone, like any other device file we create.
  ::fchmod(slave_, S_IRUSR | S_IWUSR);
  slavePath_ = QString::fromLocal8Bit(name);
  // The slave stays reachable by its path while the master is open; not
  // holding it lets the master see each client's close.
  ::close(slave_);
  slave_ = -1;
  return true;
}

void PtyEndpoint::start(Handler handler, CloseHandler onClose) {
  if (master_ < 0 || thread_.joinable()) return;
  handler_ = std::move(handler);
  onClose_ = std::move(onClose);
  thread_ = std::thread([this] { loop(); });
}

void PtyEndpoint::stop() {
  if (!thread_.joinable()) return;
  const char byte = 1;
  (void)!::write(wake_[1], &byte, 1);
  thread_.join();
}

bool PtyEndpoint::write(const QByteArray& bytes) {
  std::lock_guard lock(writeMutex_);
  if (master_ < 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent));
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && std::chrono::steady_clock::now() < end) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 50);
      continue;
    }
    return false;
  }
  return true;
}

void PtyEndpoint::loop() {
  char buffer[4096];
  // While no client has the slave open the master reads as hung up (EIO);
  // the first hang-up after a client wrote is its close. What a client
  // wrote just before it closed may reach the master after the hang-up
  // shows, so a hang-up is read through before it counts.
  bool clientOpen = false;
  for (;;) {
    pollfd p[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents & POLLIN) return;
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    for (;;) {
      const ssize_t n = ::read(master_, buffer, sizeof(buffer));
      if (n > 0) {
        clientOpen = true;
        const QByteArray answer = handler_ ? handler_(QByteArray(buffer, n)) : QByteArray();
        if (!answer.isEmpty()) write(answer);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // Hung up: nobody has the slave open.
      if (clientOpen && onClose_) onClose_();
      clientOpen = false;
      // Look again shortly, or stop when told.
      pollfd wake{wake_[0], POLLIN, 0};
      if (::poll(&wake, 1, 20) > 0) return;
      break;
    }
  }
}

}  // namespace kv::comm
