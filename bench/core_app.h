#pragma once
// The one application object of a benchmark program without widgets, and
// kvsim started beside the program on a free port.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

namespace kv::bench {

inline QCoreApplication& CoreApp(const char* programName) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(programName), nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Starts the kvsim of the program directory with --port 0; the port it
// listens on, or 0 when it did not come up (a sanitizer build of kvsim
// may take seconds to say so).
inline int StartKvsim(QProcess& kvsim, const QStringList& arguments = {}) {
  kvsim.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kvsim")),
              QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
  if (!kvsim.waitForStarted(5000) || !kvsim.waitForReadyRead(30000)) return 0;
  const QByteArray line = kvsim.readLine();
  return line.mid(line.lastIndexOf(':') + 1).trimmed().toInt();
}

}  // namespace kv::bench
