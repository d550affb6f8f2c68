#pragma once
// For tests: kvsim started as a separate process on a free port. While the
// object lives, the test profile's COMMUNICATION_SETUP points the program
// at it (COMM_KIND "ETHERNET", ETHERNET 127.0.0.1, ETHERNET_PORT); the old
// values come back at the end, and the process is killed and reaped.
//
//   kv::testing::KvsimProcess sim({"--series", "138", "--type", "B"});
//   ASSERT_TRUE(sim.started());
//   manager.Connect();   // reaches kvsim
//
// Over the pseudo-terminal instead:
//   kv::testing::KvsimProcess sim({"--serial-pty"});
//   const QString path = sim.waitForLine("kvsim serial port ");
//   sim.useSerialPort(path);   // COMM_KIND "SERIAL", COMPORT path
//
// The controller going away and coming back on the same port:
//   sim.interrupt();           // Ctrl+C (SIGINT); kill() is SIGKILL
//   ASSERT_TRUE(sim.restart());

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv::testing {

class KvsimProcess {
 public:
  // Starts the kvsim built beside the running program with --port 0 and
  // the extra arguments, and waits at most 5 s for its first line.
  explicit KvsimProcess(const QStringList& arguments = {});
  // The same with at most `descriptorLimit` open files (RLIMIT_NOFILE) for
  // kvsim; 0 leaves the limit as it is.
  KvsimProcess(const QStringList& arguments, int descriptorLimit);
  ~KvsimProcess();
  KvsimProcess(const KvsimProcess&) = delete;
  KvsimProcess& operator=(const KvsimProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  // Waits at most `timeoutMs` for a later stdout line beginning with
  // `prefix` and gives the rest of it (trimmed); empty when none came.
  QString waitForLine(const QByteArray& prefix, int timeoutMs = 30000);
  // Points COMMUNICATION_SETUP at a serial port (COMM_KIND "SERIAL",
  // COMPORT `port`) until the object ends, or back at the TCP port.
  void useSerialPort(const QString& port);
  void useTcp();
  // Kills the process now (the profile keeps pointing at the dead port).
  void kill();
  // Ends it with SIGINT, as Ctrl+C does, and waits until it has ended.
  void interrupt();
  // Ends a running process, then starts kvsim again on the same port with
  // the same arguments (those given here, when any); false when it did not
  // come up listening there. The profile keeps pointing at the port.
  bool restart(const QStringList& arguments = {});
  bool running() const;
  qint64 processId() const;
  // What the process wrote to its standard error since the last call (of
  // this process: a restart begins afresh).
  QByteArray standardError();
  static QString program();

 private:
  struct Saved {
    bool had = false;
    QString value;
  };
  // Starts kvsim on the port (0: any free one) and reads its port.
  int launch(int port);
  void restoreProfile();

  std::unique_ptr<QProcess> process_;
  QStringList arguments_;
  int descriptorLimit_ = 0;
  int port_ = 0;
  static constexpr int kSavedKeys = 4;
  Saved saved_[kSavedKeys];
  bool profileSet_ = false;
};

}  // namespace kv::testing
