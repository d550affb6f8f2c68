#pragma once
// A simulated controller: it answers request frames as a Vantorel
// controller would, keeps its state in memory and can be told to misbehave.
// Thread-safe: the communication worker calls handle() while tests and the
// program read and set its state from other threads. It does not depend on
// any connection and outlives the managers that talk to it.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "comm/payload.h"

namespace kv::comm {

enum class Fault {
  NoAnswer,       // the request gets no answer
  LinkDrop,       // the link breaks while the request is sent
  Truncated,      // the answer stops in the middle
  BadBcc,         // the answer's check digits are wrong
  OtherCode,      // the answer names another request code
  Refusal,        // the request is refused with the given error
  Delay,          // the answer comes after the given milliseconds
  ConnectRefused  // opening a link fails
};

class SimController {
 public:
  struct Identity {
    int series = 130;
    int type = 0x41;
    QString name = QStringLiteral("VRK-130A");
    QString version = QStringLiteral("1.00");
    std::vector<payload::Module> modules;
  };

  struct Instruction {
    int step = 0;
    int steps = 1;
    QByteArray text;
  };

  struct Variable {
    int isBit = 0;
    QString name;
    QString comment;
  };

  // What the controller does with one request.
  struct Answer {
    std::vector<QByteArray> frames;
    int delayMs = 0;    // wait this long before answering
    bool drop = false;  // the link breaks instead
  };

  static constexpr quint64 kNoPassword = ~quint64{0};

  SimController();

  // The controller the program talks to unless told otherwise.
  static std::shared_ptr<SimController> processDefault();

  // Answers one request frame. A frame that cannot be read gets no answer.
  Answer handle(const QByteArray& request);
  // Whether a link may open (a ConnectRefused fault says no).
  bool acceptConnect();

  // Makes the next `count` requests with this code (0: any code) misbehave.
  // `param` is the refusal error or the delay in milliseconds.
  void inject(int code, Fault fault, int count = 1, int param = 0);
  void clearFaults();

  // ---- State (each call takes the lock) ----
  Identity identity() const;
  void setIdentity(const Identity& id);
  int mode() const;
  void setMode(int mode);
  // While held, mode changes are refused and the mode reads 35 (H/W STOP);
  // releasing it leaves the controller in STOP.
  void setHardwareStop(bool held);
  quint64 password() const;
  void setPassword(quint64 code);
  quint32 projectId() const;
  void setProjectId(quint32 id);

  std::vector<Instruction> program() const;
  void setProgram(const std::vector<Instruction>& program);
  quint32 checksum() const;

  std::map<std::pair<int, int>, QByteArray> rungComments() const;  // (step, seq) -> text
  std::map<int, QByteArray> lineComments() const;                   // step -> text
  std::map<int, QByteArray> labels() const;                         // number -> name
  std::map<std::pair<int, quint32>, Variable> variables() const;    // (code, address)
  void setLineComment(int step, const QByteArray& text);
  void setRungComment(int step, int seq, const QByteArray& text);

  quint16 memory(int address) const;
  void poke(int address, quint16 value);
  bool parametersCleared() const;
  void setParametersCleared(bool cleared);

  std::vector<payload::EffectIO> effectIO() const;
  std::vector<int> stepBreaks() const;
  std::vector<payload::DeviceBreak> bitBreaks() const;
  std::vector<payload::DeviceBreak> wordBreaks() const;

  // Every request frame handled, in order.
  std::vector<QByteArray> log() const;
  void clearLog();

 private:
  struct PendingFault {
    int code;
    Fault fault;
    int count;
    int param;
  };

  std::vector<QByteArray> answer(int code, int seq, const QByteArray& payload);
  int check(int code) const;  // 0 or a refusal error for the current mode
  void writeWord(int address, quint16 value);
  void applyForced();
  void clearProgram();
  void resetProgram();

  mutable std::mutex mutex_;
  Identity identity_;
  int mode_ = 32;
  bool hardwareStop_ = false;
  quint64 password_ = kNoPassword;
  quint32 projectId_ = 0;
  std::vector<Instruction> program_;
  std::map<std::pair<int, int>, QByteArray> rungComments_;
  std::map<int, QByteArray> lineComments_;
  std::map<int, QByteArray> labels_;
  std::map<std::pair<int, quint32>, Variable> variables_;
  std::vector<quint16> memory_;
  bool parametersCleared_ = false;
  std::vector<payload::EffectIO> effectIO_;
  std::vector<int> stepBreaks_;
  std::vector<payload::DeviceBreak> bitBreaks_;
  std::vector<payload::DeviceBreak> wordBreaks_;
  std::vector<PendingFault> faults_;
  std::vector<QByteArray> log_;
};

}  // namespace kv::comm
