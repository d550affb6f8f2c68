#pragma once
// A simulated controller: it answers request frames as a Vantorel
// controller would, keeps its state in memory and can be told to misbehave.
// Thread-safe: the communication worker calls handle() while tests and the
// program read and set its state from other threads. It does not depend on
// any connection and outlives the managers that talk to it.

#include <QByteArray>
#include <QString>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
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
    std::vector<payload::Module> modules = defaultModules(130, 0x41);
  };

  struct Instruction {
    Instruction() = default;
    Instruction(int s, int n, QByteArray t, QByteArray f = {}, QByteArray u = {})
        : step(s), steps(n), text(std::move(t)), form(std::move(f)), upload(std::move(u)) {}
    int step = 0;
    int steps = 1;
    QByteArray text;
    // The execution form the library sent with it. A download or patch
    // that holds an instruction the controller does not run (runs(), or
    // one with operands and no form) is refused.
    QByteArray form;
    // The text an upload reads when it differs from `text` (step relays).
    QByteArray upload;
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
    // What answering took, in bytes: the request and the frames of the
    // answer (a refusal's too), what was built on the way to them and
    // thrown away (the whole area an upload reads a chunk of), the program
    // a download or an online patch rebuilt (the bytes of its instructions
    // and forms), and for a debug run each instruction it executed and each
    // break it checked. A server measures its clients' turns by it.
    qsizetype work = 0;
  };

  static constexpr quint64 kNoPassword = ~quint64{0};
  // The step breaks the controller holds at most; a request that would
  // take it past them is refused (table full) and changes nothing.
  static constexpr int kMaxStepBreaks = 256;
  // The instructions a debug run executes at most before it stops by
  // itself (a run that meets no end and no break).
  static constexpr int kRunBound = 1000000;

  // Whether the controller runs the instruction: contacts and coils, the
  // stack and branch instructions, NOT, NOP, END, MCS and MCR, the timers
  // TON, TOFF and TMR, the counters CTU, CTD and CTUD, the comparison
  // contacts in every form, the moves MOV, DMOV, CMOV and DCMOV, the
  // arithmetic ADD, SUB, MUL and DIV (word, double word, unsigned and BCD
  // forms) and the increments INC, DEC, INCB and DECB with their double
  // word forms. Anything else is refused at download.
  static bool runs(int instruction);

  SimController();
  ~SimController();
  SimController(const SimController&) = delete;
  SimController& operator=(const SimController&) = delete;

  // The modules a controller of the type holds as delivered: the main unit
  // in slot 0 (module 0x40, version 2.10, its text starting with the
  // version in decimal), as the shipped descriptions' default parameters
  // expect it. None for a type that is not shipped.
  static std::vector<payload::Module> defaultModules(int series, int type);

  // The controller the program talks to unless told otherwise.
  static std::shared_ptr<SimController> processDefault();

  // Answers one request frame of a client. A frame that cannot be read
  // gets no answer.
  Answer handle(const QByteArray& request, int client = 0);
  // A client that wants the stop reports of the runs it starts (GoStart,
  // Go); the call comes from the thread that advances the controller, with
  // the controller busy: it must not call back into it. Null removes it.
  void setListener(int client, std::function<void(const QByteArray&)> listener);
  // A fresh client number.
  int newClient();
  // Where the controller says what it refused and why (a download or an
  // online patch holding an instruction it does not run); called with the
  // controller busy, from the thread that asked.
  void setLog(std::function<void(const QString&)> log);
  // Whether a link may open (a ConnectRefused fault says no).
  bool acceptConnect();

  // Makes the next `count` requests with this code (0: any code) misbehave.
  // `param` is the refusal error or the delay in milliseconds.
  void inject(int code, Fault fault, int count = 1, int param = 0);
  void clearFaults();

  // ---- Running the program ----
  // Mode 31 scans the program again and again; the other modes run
  // nothing here. Each scan counts the scan period as elapsed time.
  void advanceScans(int count);
  // DEBUG mode: runs `count` instructions of the run in progress.
  void advanceSteps(int count);
  // The step where the last debug run stopped.
  int debugStep() const;
  // Runs the clock on its own thread: one scan per period (default 10 ms).
  void startClock(int periodMs = 10);
  void stopClock();
  void setScanPeriod(int periodMs);
  // The parameter image as hex text (empty when none was written).
  QByteArray parameters() const;
  bool hasParameters() const;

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
  // Stores a label as a download wrote it ("%02X" number, "%02X" operand
  // count, one '0'/'1' per operand, the name, CR); false when the text does
  // not begin with the label number.
  bool setLabelText(const QByteArray& text);
  void setRungComment(int step, int seq, const QByteArray& text);

  quint16 memory(int address) const;
  void poke(int address, quint16 value);
  bool parametersCleared() const;
  void setParametersCleared(bool cleared);

  std::vector<payload::EffectIO> effectIO() const;
  std::vector<int> stepBreaks() const;
  std::vector<payload::DeviceBreak> bitBreaks() const;
  std::vector<payload::DeviceBreak> wordBreaks() const;

  // The most recent request frames handled, oldest first: at most
  // kLogFrames frames and kLogBytes bytes; the oldest go first. Off, it
  // keeps nothing (kvsim keeps no log).
  static constexpr std::size_t kLogFrames = 4096;
  static constexpr qsizetype kLogBytes = 4 * 1024 * 1024;
  std::vector<QByteArray> log() const;
  void clearLog();
  void setLogging(bool on);

  // A connection of the client ended: its download in progress is dropped.
  void clientClosed(int client);
  // The bytes held for requests: the log and every download not yet
  // committed.
  qsizetype heldBytes() const;
  // The bytes one download may hold before its commit: the largest program
  // (65,536 steps) with its forms, comments, labels, variables and
  // parameters takes far less.
  static constexpr qsizetype kDownloadBytes = 16 * 1024 * 1024;

  // This controller becomes one of the series and type: when it is one
  // already, nothing changes; otherwise it is a fresh controller of that
  // type (as delivered: END only, no parameters, memory cleared, STOP),
  // as if another controller had been plugged in. Faults, listeners and
  // clients stay.
  void plugIn(int series, int type);

 private:
  struct PendingFault {
    int code;
    Fault fault;
    int count;
    int param;
  };

  struct Download {
    int parts = 0;
    qsizetype bytes = 0;
    quint32 projectId = 0;
    std::vector<QByteArray> program, rungs, lines, variables, labels, parameters;
  };

  // The first instruction of a program that the controller does not run;
  // nullopt when it runs them all.
  struct Unrun {
    int step = 0;
    int instruction = 0;
  };
  static std::optional<Unrun> firstUnrun(const std::vector<Instruction>& program);
  // A refusal of the request that names the instruction, said in the log.
  QByteArray refuseUnrun(int code, int seq, const Unrun& unrun, const char* what);
  // The bytes of the instructions and forms of the program: what a rebuild
  // of it handles.
  qsizetype programBytes() const;

  Answer answerRequest(const QByteArray& request);
  std::vector<QByteArray> answer(int code, int seq, const QByteArray& payload);
  std::vector<QByteArray> answerDownload(int code, int seq, const QByteArray& payload);
  // 0, or the refusal that answers the commit (the unrun instruction named
  // in `frame` when that is why).
  int commitDownload(const Download& download, int seq, QByteArray& frame);
  std::vector<QByteArray> area(int kind, int from, int to) const;
  void scan();
  void execute(std::size_t index, const payload::ExecForm& form);
  // The comparison contacts, the moves, the arithmetic and the increments:
  // false for any other instruction.
  bool executeWordOperation(const payload::ExecForm& form);
  quint16 wordOf(const payload::Operand& o) const;
  quint32 doubleOf(const payload::Operand& o) const;
  void writeDouble(const payload::Operand& o, quint32 value);
  bool bitAt(int word, int bit) const;
  void setBit(int word, int bit, bool on);
  qint32 valueOf(const payload::Operand& o) const;
  void resetRunState();

  struct DebugRun {
    bool active = false;
    int client = 0;
    std::size_t start = 0;  // index of the starting instruction
    int startStep = 0;
    int endStep = -1;     // stop on arriving here (-1: no end)
    int scansLeft = -1;   // scans until the stop at the start step (-1: unlimited)
    bool stepOnce = false;
    bool exitFunc = false;
    bool first = true;
    bool wrapped = false;
  };
  std::vector<QByteArray> answerDebug(int code, int seq, const QByteArray& payload);
  // One instruction of the run: true when the run stopped (at pc_).
  bool debugStep(DebugRun& run);
  // Runs until it stops; a run that never stops ends after a bound.
  void runToStop(DebugRun& run);
  std::size_t indexOfStep(int step) const;
  void stopAsyncRun();
  // Parses the forms again. With `before`, the program an online change
  // replaced: each instruction it left as it was keeps its edge memories
  // and timer state, and every other one starts from the device memory
  // (a timer from its present value, an edge memory from its input as it
  // is at the change).
  void programChanged(const std::vector<Instruction>* before = nullptr);
  // Which instruction of `before` each one of the program is (-1: none):
  // the unchanged head and tail by position, the edited part between by
  // its execution form.
  std::vector<std::ptrdiff_t> matchInstructions(const std::vector<Instruction>& before) const;
  void carryRunState(const std::vector<std::ptrdiff_t>& from, std::vector<std::uint8_t> last,
                     std::vector<int> elapsed, std::vector<std::uint8_t> timing);
  // An online patch, in place: the instructions [a, b) give way to
  // `texts`, the later ones move by `shift` steps. A text with the form of
  // a replaced instruction is that instruction again (its state stays).
  void replaceInstructions(std::size_t a, std::size_t b, std::vector<Instruction> texts, int shift);
  // Instructions a change brought: a timer goes on from its present value,
  // edge memories take their inputs as they are now.
  void startAfresh(const std::vector<std::size_t>& fresh);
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
  std::set<int> stepBreaks_;
  std::vector<payload::DeviceBreak> bitBreaks_;
  std::vector<payload::DeviceBreak> wordBreaks_;
  std::vector<PendingFault> faults_;
  std::deque<QByteArray> log_;
  qsizetype logBytes_ = 0;
  bool logging_ = true;
  std::map<int, QByteArray> labelTexts_;  // number -> the label's download text
  std::map<int, Download> downloads_;  // client -> its download in progress
  QByteArray parameters_;
  bool hasParameters_ = false;

  // A stack of bits that keeps its newest kDepth entries: a push onto a
  // full stack lets the deepest go. A LOAD always opens a block of its own
  // (a rung's blocks are joined by ANDL and ORL, and a block loaded after an
  // output may still be joined to it), and what a rung pushes it joins or
  // takes again itself, so what earlier rungs left below is never read and
  // no rung boundary needs to be found.
  class BitStack {
   public:
    static constexpr std::size_t kDepth = 64;
    void clear() { size_ = 0; }
    bool empty() const { return size_ == 0; }
    void push(bool v) {
      top_ = (top_ + 1) % kDepth;
      bits_[top_] = v;
      if (size_ < kDepth) ++size_;
    }
    // The top entry taken off; false on an empty stack.
    bool pop() {
      if (size_ == 0) return false;
      const bool v = bits_[top_];
      top_ = (top_ + kDepth - 1) % kDepth;
      --size_;
      return v;
    }
    bool top() const { return size_ != 0 && bits_[top_]; }
    // Replaces the top entry (pushes onto an empty stack).
    void setTop(bool v) {
      if (size_ == 0) {
        push(v);
      } else {
        bits_[top_] = v;
      }
    }
    // The entry `depth` places below the top (0: the top); false past the
    // deepest.
    bool below(std::size_t depth) const { return depth < size_ && bits_[(top_ + kDepth - depth) % kDepth]; }

   private:
    std::array<bool, kDepth> bits_{};
    std::size_t top_ = 0;
    std::size_t size_ = 0;
  };

  // Run state.
  int scanMs_ = 10;
  BitStack stack_;   // the operation results: LOAD pushes, ANDL and ORL join the top two
  BitStack branch_;  // what MPUSH kept for MLOAD and MPOP
  // The master controls open in the scan: the power rail of the section of
  // each MCS number (0 to 7) that is open. The contacts that begin a
  // branch inside a section (LOAD and OR, the forms the library gives them
  // there and the plain ones alike) take the innermost section's rail as
  // their power.
  std::array<bool, 8> mcsOpen_{};
  std::array<bool, 8> mcsRail_{};
  bool rail() const;
  // Per instruction: two edge memories, timer time in ms, and whether an
  // off-delay timer is counting.
  std::vector<std::uint8_t> last_;
  std::vector<int> elapsed_;
  std::vector<std::uint8_t> timing_;
  std::vector<payload::ExecForm> forms_;  // parsed forms, one per instruction
  std::vector<bool> runnable_;
  // What a side scan puts back (startAfresh), kept between changes.
  struct SideScan {
    std::vector<quint16> memory;
    std::vector<int> elapsed;
    std::vector<std::uint8_t> timing;
    std::vector<std::uint8_t> last;
  } side_;

  std::size_t pc_ = 0;
  int armedScans_ = -1;
  bool scanEnded_ = false;
  DebugRun async_;
  std::map<int, std::function<void(const QByteArray&)>> listeners_;
  std::function<void(const QString&)> say_;  // setLog
  int nextClient_ = 1;
  int handlingClient_ = 0;
  qsizetype made_ = 0;  // the work of the request being handled besides its answer

  std::mutex clockMutex_;
  std::condition_variable clockCv_;
  bool clockOn_ = false;
  std::thread clock_;
};

}  // namespace kv::comm
