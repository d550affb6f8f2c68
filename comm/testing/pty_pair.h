#pragma once
// For tests: a pseudo-terminal pair in raw mode standing in for a serial
// cable. A link opens slavePath(); the test plays the controller on the
// master. The pair keeps the slave open itself, so the master reads nothing
// but what a client writes.
//
//   kv::testing::PtyPair pty;
//   ASSERT_TRUE(pty.ok());
//   QByteArray got = pty.read(1000);   // what the client sent
//   pty.write(answer);

#include <QByteArray>
#include <QString>

namespace kv::testing {

class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0; }
  QString slavePath() const { return slavePath_; }
  // What has come within the time (all that is there once something came
  // and a short quiet followed); empty when nothing did.
  QByteArray read(int timeoutMs);
  // Reads until `size` bytes came or the time is up.
  QByteArray readExactly(qsizetype size, int timeoutMs);
  // False when not everything went out within the time.
  bool write(const QByteArray& bytes, int timeoutMs = 2000);
  // The cable pulled out: the client sees a hang-up.
  void closeMaster();

 private:
  int master_ = -1;
  int slave_ = -1;
  QString slavePath_;
};

}  // namespace kv::testing
