/*
 * Opens a raw pseudo-terminal pair and gives tests timed reads and writes on its master end. The
 * master is non-blocking, so poll() does the waiting, against a deadline fixed when the call
 * starts. Once closeMaster() has set the descriptor to -1, reads return empty and writes return
 * false without waiting.
 */
#include "comm/testing/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace kv::testing {

namespace {
using Clock = std::chrono::steady_clock;
int leftMs(Clock::time_point end) {
  // Clamped at 0 because poll() takes a negative timeout as no limit.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}
}  // namespace

PtyPair::PtyPair() {
  char name[256] = {};
  termios raw{};
  cfmakeraw(&raw);
  // Raw mode keeps the terminal from echoing bytes or translating line ends. Both ends are then
  // marked close-on-exec, since a child process that inherited the master would keep the line up
  // after closeMaster().
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
    master_ = slave_ = -1;
    return;
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL, 0) | O_NONBLOCK);
  slavePath_ = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
  closeMaster();
  if (slave_ >= 0) ::close(slave_);
}

void PtyPair::closeMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

QByteArray PtyPair::readExactly(qsizetype size, int timeoutMs) {
  QByteArray out;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  while (master_ >= 0 && out.size() < size) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, leftMs(end)) <= 0) break;
    // Never asks for more than is missing, so later bytes stay for the next read. For a size of
    // 5000 the requests are at most 4096 and then 904 bytes.
    const ssize_t n = ::read(master_, buffer, static_cast<std::size_t>(std::min<qsizetype>(sizeof(buffer), size - out.size())));
    if (n > 0) out.append(buffer, n);
    else if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    else break;
  }
  return out;
}

QByteArray PtyPair::read(int timeoutMs) {
  QByteArray out;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  while (master_ >= 0) {
    pollfd p{master_, POLLIN, 0};
    // Once something came, a quiet of 50 ms ends the read.
    const int wait = out.isEmpty() ? leftMs(end) : 50;
    // With a timeout of 1000 ms and one burst after 300 ms, the read ends at about 350 ms. Steady
    // input can carry it past timeoutMs, since each chunk starts a new 50 ms wait.
    if (::poll(&p, 1, wait) <= 0) break;
    const ssize_t n = ::read(master_, buffer, sizeof(buffer));
    if (n > 0) out.append(buffer, n);
    else if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    else break;
  }
  return out;
}

bool PtyPair::write(const QByteArray& bytes, int timeoutMs) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  qsizetype sent = 0;
  while (master_ >= 0 && sent < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent));
    if (n > 0) {
      sent += n;
      continue;
    }
    // The terminal's buffer is full until the client reads, so this waits for room in steps of at
    // most 50 ms until the deadline.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{master_, POLLOUT, 0};
      if (leftMs(end) == 0) return false;
      ::poll(&p, 1, std::min(leftMs(end), 50));
      continue;
    }
    return false;
  }
  return master_ >= 0 && sent == bytes.size();
}

}  // namespace kv::testing
