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
  ~KvsimProcess();
  KvsimProcess(const KvsimProcess&) = delete;
  KvsimProcess& operator=(const KvsimProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  // Waits at most `timeoutMs` for a later stdout line beginning with
  // `prefix` and gives the rest of it (trimmed); empty when none came.
  QString waitForLine(const QByteArray& prefix, int timeoutMs = 5000);
  // Points COMMUNICATION_SETUP at a serial port (COMM_KIND "SERIAL",
  // COMPORT `port`) until the object ends, or back at the TCP port.
  void useSerialPort(const QString& port);
  void useTcp();
  // Kills the process now (the profile keeps pointing at the dead port).
  void kill();
  static QString program();

 private:
  struct Saved {
    bool had = false;
    QString value;
  };
  void restoreProfile();

  std::unique_ptr<QProcess> process_;
  int port_ = 0;
  static constexpr int kSavedKeys = 4;
  Saved saved_[kSavedKeys];
  bool profileSet_ = false;
};

}  // namespace kv::testing
