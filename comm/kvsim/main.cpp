// kvsim: the simulated controller as a program of its own, reached over a
// TCP connection on the loopback interface and, with --serial-pty, over a
// pseudo-terminal that a program opens as its serial port. With
// --firmware-pty it also serves the controller's firmware loader on a
// pseudo-terminal of its own ("kvsim firmware port PATH"), and reports each
// transfer that ends ("kvsim firmware received N bytes"). Every client
// talks to the one controller; the stop of a run goes to the client that
// started it.
//
//   kvsim [--port N] [--series 130|138] [--type LETTER] [--scan-ms MS] [--serial-pty]
//         [--firmware-pty] [--max-connections N] [--search-address A [--search-port P]]
//   kvsim [--series 130|138] [--type LETTER] --write-firmware FILE
//
// --write-firmware writes a small firmware file that its firmware loader
// takes (the series and type given) and ends: a file to try Firmware
// Download with.
//
// It listens on port 9000 unless given another: the port "Communication
// Options" writes for the Ethernet connection (always for series 138, and
// for the other series once its "S Series" setting is stored).
//
// It serves at most N TCP connections at once (256 unless given); at that
// number, or when it has no descriptor left, it stops accepting until one
// closes and says so on its standard output ("kvsim: ...").
//
// With --search-address kvsim also answers the Ethernet search: it receives
// UDP on A:P (P 9000 unless given; the address shared, as the program's
// listener shares it) and answers each exact 13-byte request with one
// datagram from A to the sender's address, port P: the request text, then
// the series and type codes as two hex digits each. Nothing else gets an
// answer.
//
// The links have no authentication, so kvsim listens on 127.0.0.1 only,
// makes the pseudo-terminal the user's alone (mode 0600), and bounds every
// record it reads (comm/envelope.h).

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QUdpSocket>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <memory>

#include "comm/envelope.h"
#include "comm/firmware_receiver.h"
#include "comm/protocol.h"
#include "comm/pty_endpoint.h"
#include "comm/sim_controller.h"
#include "comm/sim_server.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  (void)!::write(signalPipe[1], &byte, 1);
}

struct Options {
  int port = 9000;
  int series = 130;
  int type = 'A';
  int scanMs = 10;
  int maxConnections = kv::comm::SimServer::kDefaultMaxConnections;
  bool serialPty = false;
  bool firmwarePty = false;
  QString searchAddress;
  int searchPort = 9000;
  QString firmwareFile;  // --write-firmware
};

const char kSearchRequest[] = "PhxwbvdpIA230";
constexpr int kSearchRequestSize = 13;

void usage() {
  std::fputs(
      "usage: kvsim [--port N] [--series 130|138] [--type LETTER] [--scan-ms MS] [--serial-pty]\n"
      "             [--firmware-pty] [--max-connections N] [--search-address A [--search-port P]]\n"
      "       kvsim [--series 130|138] [--type LETTER] --write-firmware FILE\n",
      stderr);
}

bool parse(const QStringList& args, Options& o) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--serial-pty")) {
      o.serialPty = true;
      continue;
    }
    if (a == QLatin1String("--firmware-pty")) {
      o.firmwarePty = true;
      continue;
    }
    if (i + 1 >= args.size()) return false;
    const QString v = args[++i];
    bool ok = false;
    if (a == QLatin1String("--port")) {
      o.port = v.toInt(&ok);
      if (!ok || o.port < 0 || o.port > 65535) return false;
    } else if (a == QLatin1String("--series")) {
      o.series = v.toInt(&ok);
      if (!ok || (o.series != 130 && o.series != 138)) return false;
    } else if (a == QLatin1String("--type")) {
      if (v.size() != 1 || !v[0].isLetter() || v[0].unicode() > 0x7F) return false;
      o.type = v[0].unicode();
    } else if (a == QLatin1String("--write-firmware")) {
      if (v.isEmpty()) return false;
      o.firmwareFile = v;
    } else if (a == QLatin1String("--search-address")) {
      if (QHostAddress(v).protocol() != QAbstractSocket::IPv4Protocol) return false;
      o.searchAddress = v;
    } else if (a == QLatin1String("--search-port")) {
      o.searchPort = v.toInt(&ok);
      if (!ok || o.searchPort < 1 || o.searchPort > 65535) return false;
    } else if (a == QLatin1String("--max-connections")) {
      o.maxConnections = v.toInt(&ok);
      if (!ok || o.maxConnections < 1 || o.maxConnections > 65535) return false;
    } else if (a == QLatin1String("--scan-ms")) {
      o.scanMs = v.toInt(&ok);
      if (!ok || o.scanMs < 1 || o.scanMs > 60000) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The client on the pseudo-terminal. Bytes come on the endpoint's thread;
// answers go back from there, or later from the main thread when the
// controller delays them.
class SerialClient {
 public:
  SerialClient(kv::comm::PtyEndpoint& endpoint, std::shared_ptr<kv::comm::SimController> controller)
      : endpoint_(endpoint), controller_(std::move(controller)), id_(controller_->newClient()) {
    controller_->setListener(id_, [this](const QByteArray& frame) {
      endpoint_.write(kv::comm::envelope::unsolicited(frame));
    });
  }
  ~SerialClient() { controller_->setListener(id_, nullptr); }
  SerialClient(const SerialClient&) = delete;
  SerialClient& operator=(const SerialClient&) = delete;

  // A line has no connection to lose: the rest of a request that a client
  // left unfinished comes before the next client's request. A frame that
  // cannot be read starts again at its last ENQ.
  static QByteArray resynced(const QByteArray& frame) {
    kv::comm::Frame f;
    if (kv::comm::parseFrame(frame, f) == kv::comm::FrameStatus::Ok) return frame;
    const qsizetype last = frame.lastIndexOf(kv::comm::kEnq);
    return last > 0 ? frame.mid(last) : frame;
  }

  // The program on the other end closed the port: a request it left
  // unfinished is forgotten, and so is its download in progress.
  void closed() {
    reader_ = kv::comm::envelope::Reader();
    controller_->clientClosed(id_);
  }

  QByteArray received(const QByteArray& bytes) {
    reader_.append(bytes);
    QByteArray out;
    kv::comm::envelope::Record record;
    for (;;) {
      const auto status = reader_.next(record);
      if (status == kv::comm::envelope::Reader::Status::NeedMore) return out;
      if (status == kv::comm::envelope::Reader::Status::Bad || record.kind != 'Q') {
        // A line cannot be hung up on: forget the stream and read afresh.
        reader_ = kv::comm::envelope::Reader();
        return out;
      }
      kv::comm::SimController::Answer a = controller_->handle(resynced(record.frames.front()), id_);
      if (a.drop || a.frames.empty()) continue;
      const QByteArray answer = kv::comm::envelope::answers(a.frames);
      if (a.delayMs > 0) {
        kv::comm::PtyEndpoint* endpoint = &endpoint_;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [endpoint, answer, delay = a.delayMs] {
              QTimer::singleShot(delay, QCoreApplication::instance(), [endpoint, answer] { endpoint->write(answer); });
            },
            Qt::QueuedConnection);
      } else {
        out += answer;
      }
    }
  }

 private:
  kv::comm::PtyEndpoint& endpoint_;
  std::shared_ptr<kv::comm::SimController> controller_;
  const int id_;
  kv::comm::envelope::Reader reader_;
};

// Answers the Ethernet search on one address.
class SearchResponder {
 public:
  SearchResponder(int series, int type) : answer_(kSearchRequest, kSearchRequestSize) {
    answer_ += QByteArray::number(series & 0xFF, 16).rightJustified(2, '0').toUpper();
    answer_ += QByteArray::number(type & 0xFF, 16).rightJustified(2, '0').toUpper();
  }

  bool start(const QString& address, quint16 port) {
    port_ = port;
    if (!socket_.bind(QHostAddress(address), port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
      std::fprintf(stderr, "kvsim: cannot receive the search on %s:%d: %s\n", address.toLocal8Bit().constData(),
                   static_cast<int>(port), socket_.errorString().toLocal8Bit().constData());
      return false;
    }
    QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] { read(); });
    return true;
  }

 private:
  void read() {
    char buffer[kSearchRequestSize + 1];
    while (socket_.hasPendingDatagrams()) {
      const qint64 size = socket_.pendingDatagramSize();
      QHostAddress from;
      const qint64 got = socket_.readDatagram(buffer, sizeof buffer, &from);
      if (got < 0) return;
      if (size != kSearchRequestSize || got != kSearchRequestSize) continue;
      if (QByteArray(buffer, kSearchRequestSize) != QByteArray(kSearchRequest, kSearchRequestSize)) continue;
      socket_.writeDatagram(answer_, from, port_);
    }
  }

  QUdpSocket socket_;
  QByteArray answer_;
  quint16 port_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options o;
  if (!parse(app.arguments(), o)) {
    usage();
    return 2;
  }
  if (!o.firmwareFile.isEmpty()) {
    kv::comm::FirmwareReceiver::Identity loader;
    loader.series = o.series;
    loader.type = o.type;
    QFile file(o.firmwareFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(kv::comm::FirmwareReceiver::sampleFile(loader)) < 0 || !file.flush()) {
      std::fprintf(stderr, "kvsim: cannot write %s: %s\n", o.firmwareFile.toLocal8Bit().constData(),
                   file.errorString().toLocal8Bit().constData());
      return 1;
    }
    std::printf("kvsim firmware file %s (series %d, type %c)\n", o.firmwareFile.toLocal8Bit().constData(), o.series,
                static_cast<char>(o.type));
    return 0;
  }
  auto controller = std::make_shared<kv::comm::SimController>();
  kv::comm::SimController::Identity id = controller->identity();
  id.series = o.series;
  id.type = o.type;
  id.name = QStringLiteral("VRK-%1%2").arg(o.series).arg(QChar(o.type));
  id.modules = kv::comm::SimController::defaultModules(o.series, o.type);
  controller->setIdentity(id);

  // No log: nothing reads it here, and a long session must not grow.
  controller->setLogging(false);

  const auto say = [](const QString& line) {
    std::printf("kvsim: %s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
  };
  // What the controller refuses (a program with an instruction it does not
  // run) is said here too.
  controller->setLog(say);
  kv::comm::SimServer server(controller);
  server.setMaxConnections(o.maxConnections);
  server.setLog(say);
  if (!server.listen(static_cast<quint16>(o.port))) {
    std::fprintf(stderr, "kvsim: cannot listen on 127.0.0.1:%d: %s\n", o.port,
                 server.errorText().toLocal8Bit().constData());
    return 1;
  }

  if (::pipe(signalPipe) != 0) return 1;
  QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  std::unique_ptr<SearchResponder> search;
  if (!o.searchAddress.isEmpty()) {
    search = std::make_unique<SearchResponder>(o.series, o.type);
    if (!search->start(o.searchAddress, static_cast<quint16>(o.searchPort))) return 1;
  }

  kv::comm::PtyEndpoint pty;
  std::unique_ptr<SerialClient> serial;
  if (o.serialPty) {
    if (!pty.open()) {
      std::fprintf(stderr, "kvsim: cannot open a pseudo-terminal: %s\n", pty.errorText().toLocal8Bit().constData());
      return 1;
    }
    serial = std::make_unique<SerialClient>(pty, controller);
  }

  kv::comm::PtyEndpoint firmwarePty;
  kv::comm::FirmwareReceiver loader;
  if (o.firmwarePty) {
    if (!firmwarePty.open()) {
      std::fprintf(stderr, "kvsim: cannot open a pseudo-terminal: %s\n",
                   firmwarePty.errorText().toLocal8Bit().constData());
      return 1;
    }
    kv::comm::FirmwareReceiver::Identity loaderId;
    loaderId.series = o.series;
    loaderId.type = o.type;
    loader.setIdentity(loaderId);
  }

  controller->startClock(o.scanMs);
  std::printf("kvsim listening on 127.0.0.1:%d\n", static_cast<int>(server.port()));
  if (serial) {
    std::printf("kvsim serial port %s\n", pty.slavePath().toLocal8Bit().constData());
    SerialClient* client = serial.get();
    pty.start([client](const QByteArray& bytes) { return client->received(bytes); }, [client] { client->closed(); });
  }
  if (o.firmwarePty) {
    std::printf("kvsim firmware port %s\n", firmwarePty.slavePath().toLocal8Bit().constData());
    firmwarePty.start([&loader](const QByteArray& bytes) {
      QByteArray out;
      for (const kv::comm::FirmwareReceiver::Write& w : loader.receive(bytes)) out += w.bytes;
      if (loader.finished()) {
        std::printf("kvsim firmware received %d bytes\n", static_cast<int>(loader.firmware().size()));
        std::fflush(stdout);
        loader.reset();
      }
      return out;
    }, [&loader] { loader.reset(); });
  }
  if (search) std::printf("kvsim search on %s:%d\n", o.searchAddress.toLocal8Bit().constData(), o.searchPort);
  std::fflush(stdout);
  const int result = app.exec();
  pty.stop();
  firmwarePty.stop();
  server.close();
  controller->stopClock();
  return result == 0 ? 0 : 1;
}
