#include "comm/sim_server.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <set>

#include "comm/envelope.h"
#include "comm/sim_controller.h"

namespace kv::comm {

// One client connection; a child of the server object, deleted when the
// client leaves.
class SimServer::Connection : public QObject {
 public:
  Connection(QTcpSocket* socket, std::shared_ptr<SimController> controller, std::set<Connection*>& all, QObject* parent)
      : QObject(parent), socket_(socket), controller_(std::move(controller)), all_(all), id_(controller_->newClient()) {
    all_.insert(this);
    socket_->setParent(this);
    // Qt reads no further from the network than this ahead of us.
    socket_->setReadBufferSize(kReadAheadBytes);
    connect(socket_, &QTcpSocket::readyRead, this, [this] { serve(); });
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] { serve(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
    QPointer<Connection> self(this);
    controller_->setListener(id_, [self](const QByteArray& frame) {
      // From the controller's clock thread: hand it to this thread.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [self, frame] {
            if (self && self->socket_->state() == QAbstractSocket::ConnectedState) {
              self->socket_->write(envelope::unsolicited(frame));
            }
          },
          Qt::QueuedConnection);
    });
  }
  ~Connection() override {
    all_.erase(this);
    controller_->setListener(id_, nullptr);
    controller_->clientClosed(id_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  qsizetype queuedBytes() const { return socket_->bytesToWrite() + socket_->bytesAvailable() + reader_.buffered(); }

 private:
  // Handles requests while the answers are being taken, a few a turn; the
  // next turn comes after the other connections' events.
  void serve() {
    if (closed_) return;
    int handled = 0;
    while (socket_->bytesToWrite() < kAnswerQueueBytes) {
      if (handled == kRequestsPerTurn) {
        if (!turnQueued_) {
          turnQueued_ = true;
          QTimer::singleShot(0, this, [this] {
            turnQueued_ = false;
            serve();
          });
        }
        return;
      }
      envelope::Record record;
      const auto status = reader_.next(record);
      if (status == envelope::Reader::Status::NeedMore) {
        // No more than a turn's worth ahead: the reader refuses a record
        // longer than a frame, so what it holds stays bounded.
        if (socket_->bytesAvailable() == 0) return;
        reader_.append(socket_->read(kReadAheadBytes));
        continue;
      }
      if (status == envelope::Reader::Status::Bad || record.kind != 'Q') return abort();
      ++handled;
      SimController::Answer a = controller_->handle(record.frames.front(), id_);
      if (a.drop) return abort();
      if (a.frames.empty()) continue;  // no answer
      const QByteArray out = envelope::answers(a.frames);
      if (a.delayMs > 0) {
        QPointer<QTcpSocket> s(socket_);
        QTimer::singleShot(a.delayMs, this, [s, out] {
          if (s) s->write(out);
        });
      } else {
        socket_->write(out);
      }
    }
  }

  void abort() {
    closed_ = true;
    socket_->abort();
    deleteLater();
  }

  QTcpSocket* socket_;
  std::shared_ptr<SimController> controller_;
  std::set<Connection*>& all_;
  const int id_;
  envelope::Reader reader_;
  bool turnQueued_ = false;
  bool closed_ = false;
};

SimServer::SimServer(std::shared_ptr<SimController> controller, QObject* parent)
    : QObject(parent), controller_(std::move(controller)), server_(std::make_unique<QTcpServer>()) {
  connect(server_.get(), &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_->nextPendingConnection()) new Connection(socket, controller_, connections_, this);
  });
}

SimServer::~SimServer() {
  // The connections go first: they leave the set as they go.
  for (Connection* c : std::set<Connection*>(connections_)) delete c;
}

bool SimServer::listen(quint16 port) { return server_->listen(QHostAddress::LocalHost, port); }

quint16 SimServer::port() const { return server_->serverPort(); }

QString SimServer::errorText() const { return server_->errorString(); }

void SimServer::close() { server_->close(); }

int SimServer::connections() const {
  return static_cast<int>(connections_.size());
}

qsizetype SimServer::queuedBytes() const {
  qsizetype bytes = 0;
  for (const Connection* c : connections_) bytes += c->queuedBytes();
  return bytes;
}

}  // namespace kv::comm
