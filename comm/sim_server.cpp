#include "comm/sim_server.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "comm/envelope.h"
#include "comm/sim_controller.h"

namespace kv::comm {

namespace {

// While paused for want of descriptors, the server tries again this often
// even when none of its own connections closes.
constexpr int kDescriptorRetryMs = 1000;

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

// The process's descriptor limit (0: none) and the descriptors it has open.
int descriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<int>::max()));
}

int openDescriptors() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(dir);
  return count - 1;  // the listing's own
}

}  // namespace

// One client connection; a child of the server object, deleted when the
// client leaves.
class SimServer::Connection : public QObject {
 public:
  enum class After { Idle, More, Blocked };

  Connection(QTcpSocket* socket, std::shared_ptr<SimController> controller, SimServer& server)
      : QObject(&server), socket_(socket), controller_(std::move(controller)), server_(server),
        id_(controller_->newClient()) {
    server_.connections_.insert(this);
    socket_->setParent(this);
    // Qt reads no further from the network than this ahead of us.
    socket_->setReadBufferSize(kReadAheadBytes);
    connect(socket_, &QTcpSocket::readyRead, this, [this] { incoming(); });
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] { answersTaken(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
      closed_ = true;
      deleteLater();
    });
    QPointer<Connection> self(this);
    controller_->setListener(id_, [self](const QByteArray& frame) {
      // From the controller's clock thread: hand it to this thread.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [self, frame] {
            if (self && self->open()) self->socket_->write(envelope::unsolicited(frame));
          },
          Qt::QueuedConnection);
    });
  }
  ~Connection() override {
    controller_->setListener(id_, nullptr);
    controller_->clientClosed(id_);
    server_.connectionClosed(this);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  qsizetype queuedBytes() const { return socket_->bytesToWrite() + socket_->bytesAvailable() + reader_.buffered(); }

  // One turn: requests until their work comes to `budget` (a request is
  // never split, and one is handled when there is one); `work` grows by
  // what they took. A client that has gone gets nothing more.
  After turn(qsizetype budget, qsizetype& work) {
    qsizetype spent = 0;
    bool handled = false;
    for (;;) {
      if (!open()) return After::Idle;
      if (socket_->bytesToWrite() >= kAnswerQueueBytes) return After::Blocked;
      if (handled && spent >= budget) return hasInput() ? After::More : After::Idle;
      envelope::Record record;
      const auto status = reader_.next(record);
      if (status == envelope::Reader::Status::NeedMore) {
        // What has come, no more than the bound: the reader refuses a
        // record longer than a frame, so what it holds stays bounded.
        const qint64 available = socket_->bytesAvailable();
        if (available <= 0) return After::Idle;
        reader_.append(socket_->read(std::min<qint64>(available, kReadAheadBytes)));
        continue;
      }
      if (status == envelope::Reader::Status::Bad || record.kind != 'Q') {
        abort();
        return After::Idle;
      }
      handled = true;
      SimController::Answer a = controller_->handle(record.frames.front(), id_);
      const qsizetype cost = kRequestWork + a.work;
      spent += cost;
      work += cost;
      if (a.drop) {
        abort();
        return After::Idle;
      }
      if (a.frames.empty()) continue;
      const QByteArray out = envelope::answers(a.frames);
      if (a.delayMs > 0) {
        QPointer<Connection> self(this);
        QTimer::singleShot(a.delayMs, this, [self, out] {
          if (self && self->open()) self->socket_->write(out);
        });
      } else {
        socket_->write(out);
      }
    }
  }

  // After a turn: a connection with more to do waits for its next one.
  void settle(After after) {
    blocked_ = after == After::Blocked;
    if (after == After::More) server_.queue(this);
  }

  bool queued = false;  // in one of the server's lines
  // The work done for it, as of the server's total work `servedAt`.
  double served = 0;
  qint64 servedAt = 0;

 private:
  // Whether the client is still there to be answered.
  bool open() const { return !closed_ && socket_->state() == QAbstractSocket::ConnectedState; }

  // Requests came: a connection that had nothing to do asks for its first
  // one to be served; one that waits for its turn, or for its answers to be
  // taken, keeps waiting.
  void incoming() {
    if (queued || blocked_ || !open()) return;
    server_.firstRequest(this);
  }

  // Answers went out: a connection that stopped at its bound may go on.
  void answersTaken() {
    if (!blocked_ || !open() || socket_->bytesToWrite() >= kAnswerQueueBytes) return;
    blocked_ = false;
    server_.queue(this);
  }

  bool hasInput() const { return reader_.buffered() > 0 || socket_->bytesAvailable() > 0; }

  void abort() {
    closed_ = true;
    socket_->abort();
    deleteLater();
  }

  QTcpSocket* socket_;
  std::shared_ptr<SimController> controller_;
  SimServer& server_;
  const int id_;
  envelope::Reader reader_;
  bool blocked_ = false;
  bool closed_ = false;
};

SimServer::SimServer(std::shared_ptr<SimController> controller, QObject* parent)
    : QObject(parent),
      controller_(std::move(controller)),
      retry_(std::make_unique<QTimer>()),
      pass_(std::make_unique<QTimer>()) {
  retry_->setSingleShot(true);
  connect(retry_.get(), &QTimer::timeout, this, [this] { resumeAccepting(); });
  pass_->setSingleShot(true);
  pass_->setInterval(0);
  connect(pass_.get(), &QTimer::timeout, this, [this] { runPass(); });
}

SimServer::~SimServer() {
  close();
  // The connections go first: they leave the set as they go.
  for (Connection* c : std::set<Connection*>(connections_)) delete c;
}

bool SimServer::listen(quint16 port) {
  close();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    errorText_ = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    errorText_ = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return false;
  }
  listener_ = fd;
  paused_ = false;
  lastPause_ = Pause::None;
  descriptorLimit_ = descriptorLimit();
  descriptorRoom_ = descriptorLimit_ > 0 ? std::max(descriptorLimit_ - openDescriptors() - kDescriptorReserve, 1)
                                         : std::numeric_limits<int>::max();
  notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { acceptPending(); });
  // What pausing calls, once now: with no descriptor left even a sanitizer
  // cannot look at a type it meets for the first time.
  notifier_->setEnabled(true);
  retry_->stop();
  return true;
}

quint16 SimServer::port() const {
  if (listener_ < 0) return 0;
  sockaddr_in at{};
  socklen_t size = sizeof at;
  if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) != 0) return 0;
  return ntohs(at.sin_port);
}

QString SimServer::errorText() const { return errorText_; }

void SimServer::close() {
  retry_->stop();
  notifier_.reset();
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
  paused_ = false;
}

void SimServer::setMaxConnections(int count) { maxConnections_ = std::max(count, 1); }

void SimServer::setLog(std::function<void(const QString&)> log) { log_ = std::move(log); }

void SimServer::acceptPending() {
  while (listener_ >= 0 && !paused_) {
    const int open = static_cast<int>(connections_.size());
    if (open >= maxConnections_ || open >= descriptorRoom_) {
      pauseAccepting(open >= maxConnections_ ? Pause::Limit : Pause::DescriptorLimit, 0);
      return;
    }
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      if (error == EINTR || error == ECONNABORTED) continue;
      if (error == EAGAIN || error == EWOULDBLOCK) {
        lastPause_ = Pause::None;  // nobody waits: the next pause is news
        return;
      }
      // Out of descriptors (or anything else the call cannot get past by
      // itself): waiting here would only spin.
      pauseAccepting(Pause::Descriptors, error);
      return;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(fd)) {
      delete socket;
      ::close(fd);
      continue;
    }
    new Connection(socket, controller_, *this);
  }
}

void SimServer::pauseAccepting(Pause why, int error) {
  paused_ = true;
  if (notifier_) notifier_->setEnabled(false);
  if (why == Pause::Descriptors) retry_->start(kDescriptorRetryMs);
  if (why == lastPause_) return;
  lastPause_ = why;
  if (!log_) return;
  const int open = static_cast<int>(connections_.size());
  const QString reason = QString::fromLocal8Bit(std::strerror(error));
  if (why == Pause::Limit) {
    log_(QStringLiteral("%1 connections open, the most it serves; new connections wait until one closes").arg(open));
  } else if (why == Pause::DescriptorLimit) {
    log_(QStringLiteral("%1 connections open, as many as its limit of %2 descriptors allows; new connections wait "
                        "until one closes")
             .arg(open)
             .arg(descriptorLimit_));
  } else if (outOfDescriptors(error)) {
    log_(QStringLiteral("no descriptor left for a new connection (%1; %2 connections open); new connections wait "
                        "until one closes")
             .arg(reason)
             .arg(open));
  } else {
    log_(QStringLiteral("cannot accept a new connection (%1); trying again each second").arg(reason));
  }
}

void SimServer::connectionClosed(Connection* connection) {
  connections_.erase(connection);
  first_.erase(std::remove(first_.begin(), first_.end(), connection), first_.end());
  turns_.erase(std::remove(turns_.begin(), turns_.end(), connection), turns_.end());
  if (listener_ < 0 || !paused_) return;
  // A place (and a descriptor) is free: accept again once this connection
  // has gone.
  QMetaObject::invokeMethod(this, [this] { resumeAccepting(); }, Qt::QueuedConnection);
}

void SimServer::resumeAccepting() {
  if (listener_ < 0 || !paused_) return;
  paused_ = false;
  retry_->stop();
  notifier_->setEnabled(true);
  acceptPending();
}

void SimServer::firstRequest(Connection* connection) {
  if (connection->queued) return;
  // At once while the pass has room and none waits for it before this one.
  if (passWork_ < kPassWork && first_.empty()) {
    qsizetype work = 0;
    connection->settle(connection->turn(1, work));  // the one request
    passWorked(connection, work);
    // The pass ends at the next look at the network.
    if (!pass_->isActive()) pass_->start();
    return;
  }
  connection->queued = true;
  first_.push_back(connection);
  if (!pass_->isActive()) pass_->start();
}

void SimServer::queue(Connection* connection) {
  if (connection->queued) return;
  connection->queued = true;
  turns_.push_back(connection);
  if (!pass_->isActive()) pass_->start();
}

void SimServer::passWorked(Connection* connection, qsizetype work) {
  passWork_ += work;
  largestPass_ = std::max(largestPass_, passWork_);
  connection->served = recentWork(connection) + static_cast<double>(work);
  totalWork_ += work;
  connection->servedAt = totalWork_;
}

double SimServer::recentWork(const Connection* connection) const {
  const double since = static_cast<double>(totalWork_ - connection->servedAt);
  return connection->served * std::exp2(-since / static_cast<double>(kHalfLifeWork));
}

void SimServer::runPass() {
  // The first requests that found the last pass full, in the order they
  // came; then each waiting connection at most one turn, at least one of
  // them, while the pass has room.
  while (!first_.empty() && passWork_ < kPassWork) {
    // The one that has had the least work lately; the earliest among equals.
    auto next = first_.begin();
    double least = recentWork(*next);
    for (auto it = std::next(first_.begin()); it != first_.end(); ++it) {
      const double recent = recentWork(*it);
      if (recent < least) {
        least = recent;
        next = it;
      }
    }
    Connection* c = *next;
    first_.erase(next);
    c->queued = false;
    qsizetype work = 0;
    c->settle(c->turn(1, work));
    passWorked(c, work);
  }
  bool one = false;
  for (std::size_t left = turns_.size(); left > 0 && !turns_.empty() && (!one || passWork_ < kPassWork); --left) {
    one = true;
    Connection* c = turns_.front();
    turns_.pop_front();
    c->queued = false;
    qsizetype work = 0;
    c->settle(c->turn(kTurnWork, work));
    passWorked(c, work);
  }
  // The network is looked at before the next pass.
  passWork_ = 0;
  if ((!first_.empty() || !turns_.empty()) && !pass_->isActive()) pass_->start();
}

int SimServer::connections() const { return static_cast<int>(connections_.size()); }

qsizetype SimServer::queuedBytes() const {
  qsizetype bytes = 0;
  for (const Connection* c : connections_) bytes += c->queuedBytes();
  return bytes;
}

}  // namespace kv::comm
