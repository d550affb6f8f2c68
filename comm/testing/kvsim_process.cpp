/*
 * Runs kvsim as a child process and points the application profile at it for as long as the object
 * lives. The constructor launches on port 0, learns the real port from the first output line,
 * saves the profile's old values and only then overwrites them. Later launches reuse that port, so
 * the profile stays right across a restart. If the first launch fails, the port stays 0 and the
 * profile is left alone.
 */
#include "comm/testing/kvsim_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

#include "platform/settings.h"

namespace kv::testing {

namespace {

const QString kSection = QStringLiteral("COMMUNICATION_SETUP");
// The order matters: saved_ uses the same indices, and useTcp() and useSerialPort() pick keys by
// number. A new key also needs kSavedKeys raised, or it is not restored.
const QString kKeys[] = {QStringLiteral("COMM_KIND"), QStringLiteral("ETHERNET"), QStringLiteral("ETHERNET_PORT"),
                         QStringLiteral("COMPORT")};
const QByteArray kPrefix = "kvsim listening on 127.0.0.1:";

}  // namespace

QString KvsimProcess::program() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kvsim")); }

KvsimProcess::KvsimProcess(const QStringList& arguments) : KvsimProcess(arguments, 0) {}

KvsimProcess::KvsimProcess(const QStringList& arguments, int descriptorLimit)
    : arguments_(arguments), descriptorLimit_(descriptorLimit) {
  const int port = launch(0);
  if (port <= 0) return;
  port_ = port;
  const Profile profile = Profile::application();
  for (int i = 0; i < kSavedKeys; ++i) {
    saved_[i].had = profile.contains(kSection, kKeys[i]);
    saved_[i].value = profile.readString(kSection, kKeys[i]);
  }
  // Must be set before useTcp(), which does nothing while it is false.
  profileSet_ = true;
  useTcp();
}

int KvsimProcess::launch(int port) {
  process_ = std::make_unique<QProcess>();
  process_->setProgram(program());
  process_->setArguments(QStringList{QStringLiteral("--port"), QString::number(port)} + arguments_);
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  if (descriptorLimit_ > 0) {
    const auto limit = static_cast<rlim_t>(descriptorLimit_);
    // Runs in the child before kvsim is executed, so the limit of the test program itself is
    // unchanged.
    process_->setChildProcessModifier([limit] {
      const rlimit lowered{limit, limit};
      ::setrlimit(RLIMIT_NOFILE, &lowered);
    });
  }
  process_->start();
  if (!process_->waitForStarted(30000)) return 0;
  QElapsedTimer timer;
  timer.start();
  QByteArray line;
  // A sanitizer build of kvsim on a loaded machine may take seconds to print its port.
  constexpr qint64 kFirstLineMs = 30000;
  // The line is read before the state is checked, so a port printed by a process that has just
  // ended still counts. The wait is at least 1 ms because a timeout of -1 would make Qt wait
  // without end.
  while (timer.elapsed() < kFirstLineMs && !line.endsWith('\n')) {
    if (!process_->canReadLine())
      process_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, kFirstLineMs - timer.elapsed())));
    if (process_->canReadLine()) line = process_->readLine();
    if (process_->state() != QProcess::Running) break;
  }
  if (!line.startsWith(kPrefix)) return 0;
  bool ok = false;
  const int listening = line.mid(kPrefix.size()).trimmed().toInt(&ok);
  return ok ? listening : 0;
}

bool KvsimProcess::restart(const QStringList& arguments) {
  if (port_ <= 0) return false;
  if (!arguments.isEmpty()) arguments_ = arguments;
  kill();
  // port_ is kept when this fails, so restart() can be tried again on the same port.
  return launch(port_) == port_;
}

bool KvsimProcess::running() const { return process_ && process_->state() == QProcess::Running; }

qint64 KvsimProcess::processId() const { return process_ ? process_->processId() : 0; }

QByteArray KvsimProcess::standardError() { return process_ ? process_->readAllStandardError() : QByteArray(); }

void KvsimProcess::interrupt() {
  if (!running()) return;
  ::kill(static_cast<pid_t>(process_->processId()), SIGINT);
  // A process that has not ended 30 s after SIGINT is killed.
  if (!process_->waitForFinished(30000)) kill();
}

void KvsimProcess::useTcp() {
  if (!profileSet_) return;
  const Profile profile = Profile::application();
  profile.writeString(kSection, kKeys[0], QStringLiteral("ETHERNET"));
  profile.writeString(kSection, kKeys[1], QStringLiteral("127.0.0.1"));
  profile.writeInt(kSection, kKeys[2], port_);
}

void KvsimProcess::useSerialPort(const QString& port) {
  if (!profileSet_) return;
  const Profile profile = Profile::application();
  profile.writeString(kSection, kKeys[0], QStringLiteral("SERIAL"));
  profile.writeString(kSection, kKeys[3], port);
}

QString KvsimProcess::waitForLine(const QByteArray& prefix, int timeoutMs) {
  if (!process_) return {};
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    // Lines that do not match are read and dropped, so a test must wait for lines in the order
    // they are printed. Lines already buffered are searched before the process state is checked,
    // so output from an ended process is still found.
    while (process_->canReadLine()) {
      const QByteArray line = process_->readLine();
      if (line.startsWith(prefix)) return QString::fromLocal8Bit(line.mid(prefix.size()).trimmed());
    }
    const qint64 left = timeoutMs - timer.elapsed();
    if (left <= 0 || process_->state() != QProcess::Running) return {};
    process_->waitForReadyRead(static_cast<int>(left));
  }
}

KvsimProcess::~KvsimProcess() {
  kill();
  restoreProfile();
}

void KvsimProcess::kill() {
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  process_->kill();
  // Waiting reaps the child, so its port is no longer held when restart() launches the next one.
  process_->waitForFinished(30000);
}

void KvsimProcess::restoreProfile() {
  if (!profileSet_) return;
  const Profile profile = Profile::application();
  for (int i = 0; i < kSavedKeys; ++i) {
    // A key that did not exist before is written with a null string instead of a saved value.
    profile.writeString(kSection, kKeys[i], saved_[i].had ? saved_[i].value : QString());
  }
  profileSet_ = false;
}

}  // namespace kv::testing
