// The simulated controller running its program: scans on its clock, debug
// runs to a stop or a break, and the execution of one instruction.

#include <algorithm>
#include <chrono>
#include <limits>

#include "comm/protocol.h"
#include "comm/sim_controller.h"

namespace kv::comm {

namespace {

// The low two bits pick the variant that execute() decodes: 0 plain, 1 inverted, 2 rising edge, 3
// falling edge. LOAD and OR have a second code range with the same meaning; AND has none, since it
// never looks at the rail.
bool isLoad(int id) { return (id >= 0x10 && id <= 0x13) || (id >= 0x90 && id <= 0x93); }
bool isAnd(int id) { return id >= 0x20 && id <= 0x23; }
bool isOr(int id) { return (id >= 0x30 && id <= 0x33) || (id >= 0xB0 && id <= 0xB3); }

// A comparison contact: its word (0 LOAD, 1 AND, 2 OR), whether it compares
// double words, and its comparison (0 =, 1 >, 2 <, 3 <>, 4 >=, 5 <=);
// false for any other instruction. The codes of the LOAD and OR forms
// inside an MCS section are the same contacts.
struct Comparison {
  int word = 0;
  bool wide = false;
  int test = 0;
};
// The low digit is the comparison and the rest the family: 0x1432 falls under 0x1430, so it is a
// LOAD of single words testing "<". On false, c may already hold a new test and must not be used.
bool comparisonOf(int id, Comparison& c) {
  if ((id & 0xF) > 5) return false;
  c.test = id & 0xF;
  switch (id & 0xFFF0) {
    case 0x1030: case 0x1430: c = {0, false, c.test}; return true;
    case 0x1040: case 0x1440: c = {0, true, c.test}; return true;
    case 0x1130: c = {1, false, c.test}; return true;
    case 0x1140: c = {1, true, c.test}; return true;
    case 0x1230: case 0x1630: c = {2, false, c.test}; return true;
    case 0x1240: case 0x1640: c = {2, true, c.test}; return true;
    default: return false;
  }
}

bool compare(int test, qint64 a, qint64 b) {
  switch (test) {
    case 0: return a == b;
    case 1: return a > b;
    case 2: return a < b;
    case 3: return a != b;
    case 4: return a >= b;
    default: return a <= b;
  }
}

// Binary-coded decimal: four digits in a word, eight in a double word.
// False when a digit is not 0 to 9.
bool fromBcd(quint32 bcd, int digits, qint64& value) {
  value = 0;
  // Works from the highest digit down: 0x0125 gives 0, 1, 12, 125. On a bad digit the value holds
  // only the digits read so far, so it counts only when the result is true.
  for (int i = digits - 1; i >= 0; --i) {
    const quint32 digit = (bcd >> (4 * i)) & 0xF;
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  return true;
}

// Keeps the low digits of a result that does not fit: with four digits, 12340 becomes 0x2340.
quint32 toBcd(qint64 value, int digits) {
  qint64 modulus = 1;
  for (int i = 0; i < digits; ++i) modulus *= 10;
  value %= modulus;
  // The C++ remainder takes the sign of the dividend, so -1 stays -1 here and is lifted to 9999; a
  // decrement below 0 wraps this way.
  if (value < 0) value += modulus;
  quint32 bcd = 0;
  for (int i = 0; i < digits; ++i) {
    bcd |= static_cast<quint32>(value % 10) << (4 * i);
    value /= 10;
  }
  return bcd;
}

}  // namespace

// Sets the time each scan adds to the timers, not how often the clock thread scans; that thread
// keeps the period it was started with.
void SimController::setScanPeriod(int periodMs) {
  std::lock_guard lock(mutex_);
  scanMs_ = std::max(periodMs, 1);
}

void SimController::advanceScans(int count) {
  std::lock_guard lock(mutex_);
  if (mode_ == kModeDebug && !hardwareStop_) {
    // The run in progress goes on for that many scans, or until it stops.
    for (int i = 0; i < count && async_.active; ++i) {
      scanEnded_ = false;
      bool stopped = false;
      // debugStep() moves one instruction per call and sets scanEnded_ when it wraps, so a scan
      // needs no more calls than the program has instructions. A run resumed in mid-program only
      // finishes the current pass.
      for (std::size_t k = 0; k <= program_.size() && !stopped && !scanEnded_; ++k) stopped = debugStep(async_);
      if (stopped) stopAsyncRun();
    }
    return;
  }
  for (int i = 0; i < count && mode_ == kModeRun && !hardwareStop_; ++i) scan();
}

void SimController::advanceSteps(int count) {
  std::lock_guard lock(mutex_);
  if (mode_ != kModeDebug || hardwareStop_) return;
  // stopAsyncRun() resets the run, which clears active and ends the loop early.
  for (int i = 0; i < count && async_.active; ++i) {
    if (debugStep(async_)) stopAsyncRun();
  }
}

int SimController::debugStep() const {
  std::lock_guard lock(mutex_);
  return pc_ < program_.size() ? program_[pc_].step : 0;
}

void SimController::stopAsyncRun() {
  // The client is read first because resetting the run wipes it. The listener is called with
  // mutex_ held, and the report has sequence 0 because it answers no request.
  const int client = async_.client;
  async_ = DebugRun{};
  const auto it = listeners_.find(client);
  if (it == listeners_.end() || !it->second) return;
  const int step = pc_ < program_.size() ? program_[pc_].step : 0;
  it->second(makeData(kStopReport, 0, payload::number(static_cast<quint32>(step), 8)));
}

// Finds the first instruction at or after the step, which relies on ascending steps: with steps 0,
// 1 and 4, asking for 2 gives the one at 4. A step past the last one gives index 0.
std::size_t SimController::indexOfStep(int step) const {
  for (std::size_t i = 0; i < program_.size(); ++i) {
    if (program_[i].step >= step) return i;
  }
  return 0;
}

// Tests the stop conditions before executing, so a stop leaves pc_ on an instruction that has not
// run yet. The program must hold at least one instruction.
bool SimController::debugStep(DebugRun& r) {
  if (pc_ >= program_.size()) pc_ = 0;
  const int step = program_[pc_].step;
  // The first call skips the tests; otherwise a run starting on a step break would stop there
  // again without moving.
  if (!r.first) {
    if (r.stepOnce) return true;
    // When start and end are the same step, arriving there counts only after the run has wrapped
    // past the end of the program.
    if (r.endStep >= 0 && step == r.endStep && (r.wrapped || step != r.startStep)) return true;
    ++made_;  // the break looked for
    if (stepBreaks_.count(step) != 0) return true;
    // For a run that started past index 0, a scan is complete on coming back to the start. From
    // index 3 with one scan left, it runs 3 to the end, then 0 to 2, and stops at 3.
    if (pc_ == r.start && r.wrapped && r.scansLeft > 0 && --r.scansLeft == 0) return true;
  }
  if (r.wrapped && pc_ == r.start) r.wrapped = false;
  r.first = false;
  // An instruction without a usable form can still be the END, so it is recognised by its text.
  const bool end = !runnable_[pc_] ? program_[pc_].text == "FFFF" : forms_[pc_].id == 0xFFFF;
  if (!end && runnable_[pc_]) {
    execute(pc_, forms_[pc_]);
    // Turning the run into a single step makes the next call stop, once this instruction is done.
    if (r.exitFunc && forms_[pc_].id == 0x0906) r.stepOnce = true;
  }
  // A program without an END also ends its scan, after executing its last instruction.
  if (end || pc_ + 1 >= program_.size()) {
    // The end of a scan: the device breaks are tested, and the run goes on at 0.
    stack_.clear();
    branch_.clear();
    mcsOpen_.fill(false);
    made_ += static_cast<qsizetype>(bitBreaks_.size() + wordBreaks_.size());
    pc_ = 0;
    r.wrapped = true;
    scanEnded_ = true;
    bool hit = false;
    // Device breaks compare the value at the end of the scan, so a bit that changed and changed
    // back within the scan is not noticed.
    for (const payload::DeviceBreak& b : bitBreaks_) {
      if (bitAt(b.direct, b.bit) == (b.value != 0)) hit = true;
    }
    for (const payload::DeviceBreak& b : wordBreaks_) {
      if (b.direct < kMemoryWords && memory_[static_cast<std::size_t>(b.direct)] == b.value) hit = true;
    }
    if (hit) return true;
    // A run from index 0 completes its scan right here. Clearing wrapped below keeps the test at
    // the top from counting the same scan twice.
    if (r.start == 0 && r.scansLeft > 0 && --r.scansLeft == 0) return true;
    if (r.endStep == 0) return true;
    if (r.start == 0) r.wrapped = false;
    return false;
  }
  ++pc_;
  return false;
}

// A run that reaches the bound simply ends where it is, and answerDebug() then reports that
// position like any other stop.
void SimController::runToStop(DebugRun& r) {
  for (int i = 0; i < kRunBound; ++i) {
    ++made_;
    if (debugStep(r)) return;
  }
}

std::vector<QByteArray> SimController::answerDebug(int code, int seq, const QByteArray& data) {
  const auto refuse = [&](int error) { return std::vector<QByteArray>{makeRefusal(code, seq, error)}; };
  // A synchronous run is answered with two frames: the acknowledgement, then the stop report with
  // the step at pc_.
  const auto stopped = [&] {
    const int step = pc_ < program_.size() ? program_[pc_].step : 0;
    return std::vector<QByteArray>{makeAck(code, seq),
                                   makeData(kStopReport, seq, payload::number(static_cast<quint32>(step), 8))};
  };
  quint64 a = 0;
  int from = 0;
  int to = 0;
  DebugRun r;
  r.client = handlingClient_;
  switch (code) {
    case kScanGo:
      if (!payload::readNumber(data, 8, a) || a > static_cast<quint64>(std::numeric_limits<int>::max())) {
        return refuse(kBadArgument);
      }
      // The count waits for the next GoStart or Go, which uses it once; the other run requests
      // leave it armed. A count of 0 sets no limit.
      armedScans_ = static_cast<int>(a);
      return {makeAck(code, seq)};
    case kStop:
      if (!data.isEmpty()) return refuse(kBadArgument);
      async_ = DebugRun{};
      return stopped();
    case kGo1Scan:
    case kGoStart:
    case kGoEnd:
      if (!payload::readNumber(data, 4, a)) return refuse(kBadArgument);
      // For GoEnd this number is the end step; the run itself starts at pc_.
      from = static_cast<int>(a);
      break;
    case kGoStartEnd:
      if (!payload::readNumberRange(data, from, to)) return refuse(kBadArgument);
      break;
    default:
      if (!data.isEmpty()) return refuse(kBadArgument);
      break;
  }
  // A new run replaces the one in progress, whose client gets no stop report.
  async_ = DebugRun{};
  if (code == kGo1Scan || code == kGoStart || code == kGoStartEnd) pc_ = indexOfStep(from);
  if (pc_ >= program_.size()) pc_ = 0;
  r.start = pc_;
  r.startStep = program_[pc_].step;
  switch (code) {
    case kGo1Scan: r.scansLeft = 1; break;
    case kGoStartEnd: r.endStep = to; break;
    case kGoEnd: r.endStep = from; break;
    case kStepGo: r.stepOnce = true; break;
    case kGoExitFunc: {
      // After the next RET; without one, as a single step.
      bool ret = false;
      // The search goes forward from pc_ only; a RET lying before it does not count.
      for (std::size_t i = pc_; i < program_.size() && !ret; ++i) ret = runnable_[i] && forms_[i].id == 0x0906;
      r.exitFunc = ret;
      r.stepOnce = !ret;
      break;
    }
    default: break;  // GoStart and Go run on
  }
  // These runs are only set up here and acknowledged at once. advanceScans() and advanceSteps()
  // move them on, and stopAsyncRun() reports their stop to the listener.
  if (code == kGoStart || code == kGo) {
    if (armedScans_ > 0) r.scansLeft = armedScans_;
    armedScans_ = -1;
    r.active = true;
    async_ = r;
    return {makeAck(code, seq)};
  }
  runToStop(r);
  return stopped();
}

void SimController::startClock(int periodMs) {
  // The old thread must be joined first, because assigning to a std::thread that is still joinable
  // terminates the program.
  stopClock();
  setScanPeriod(periodMs);
  std::lock_guard lock(clockMutex_);
  clockOn_ = true;
  clock_ = std::thread([this, periodMs] {
    std::unique_lock held(clockMutex_);
    auto next = std::chrono::steady_clock::now();
    while (clockOn_) {
      // Deadlines build on the previous deadline, not on the current time, so the period does not
      // drift. After a slow scan, the overdue ones follow without waiting.
      next += std::chrono::milliseconds(std::max(periodMs, 1));
      if (clockCv_.wait_until(held, next, [this] { return !clockOn_; })) break;
      // The lock is released during the scan so that stopClock() can clear clockOn_ meanwhile; it
      // is taken again before the flag is read.
      held.unlock();
      advanceScans(1);
      held.lock();
    }
  });
}

// Takes the thread out under the lock but joins it outside: the clock thread needs clockMutex_ to
// see the flag, so joining with it held would deadlock. Must not be called from the clock thread,
// for example from a listener. Does nothing when no clock runs.
void SimController::stopClock() {
  std::thread clock;
  {
    std::lock_guard lock(clockMutex_);
    clockOn_ = false;
    clockCv_.notify_all();
    clock.swap(clock_);
  }
  if (clock.joinable()) clock.join();
}

// The bit may run past its word: word 10, bit 35 is bit 3 of word 12. Outside the memory it reads
// false.
bool SimController::bitAt(int word, int bit) const {
  const int w = word + bit / 16;
  if (w < 0 || w >= kMemoryWords) return false;
  return (memory_[static_cast<std::size_t>(w)] >> (bit % 16)) & 1u;
}

void SimController::setBit(int word, int bit, bool on) {
  const int w = word + bit / 16;
  if (w < 0 || w >= kMemoryWords) return;
  const auto mask = static_cast<quint16>(1u << (bit % 16));
  const quint16 old = memory_[static_cast<std::size_t>(w)];
  writeWord(w, static_cast<quint16>(on ? (old | mask) : (old & ~mask)));
}

// A word from memory is taken as unsigned, so a timer or counter set value of 40000 does not turn
// negative.
qint32 SimController::valueOf(const payload::Operand& o) const {
  if (o.constant) return o.value;
  return o.word >= 0 && o.word < kMemoryWords ? memory_[static_cast<std::size_t>(o.word)] : 0;
}

// Every scan starts with empty stacks and no open MCS section, while the edge memories and timer
// times carry over from the last one. Nothing after the END is executed.
void SimController::scan() {
  stack_.clear();
  branch_.clear();
  mcsOpen_.fill(false);
  for (std::size_t i = 0; i < program_.size(); ++i) {
    if (!runnable_[i]) continue;
    if (forms_[i].id == 0xFFFF) break;
    execute(i, forms_[i]);
  }
}

// Contacts and stack instructions change the operation result and return early; the rest read that
// result as their power. Each instruction owns two edge memories, so index 3 uses last_[6] and
// last_[7].
void SimController::execute(std::size_t index, const payload::ExecForm& f) {
  // Input k of n, the first deepest.
  const auto input = [this](int k, int n) { return k < n && stack_.below(static_cast<std::size_t>(n - 1 - k)); };
  const payload::Operand none;
  const payload::Operand& op0 = f.operands.empty() ? none : f.operands[0];
  const payload::Operand& op1 = f.operands.size() < 2 ? none : f.operands[1];
  const int id = f.id;

  if (isLoad(id) || isAnd(id) || isOr(id)) {
    const bool v = bitAt(op0.word, op0.bit);
    bool c = v;
    switch (id & 0x3) {
      case 1: c = !v; break;
      case 2: c = v && !last_[index * 2]; break;
      case 3: c = !v && last_[index * 2]; break;
      default: break;
    }
    // Stores the raw bit, before the rail is applied, so an edge that occurs while the section has
    // no power is used up and does not show when power returns.
    last_[index * 2] = v;
    // Inside an MCS section a branch begins at the section's rail.
    if (!isAnd(id)) c = c && rail();
    if (isLoad(id)) {
      stack_.push(c);
    } else if (isAnd(id)) {
      stack_.setTop(stack_.top() && c);
    } else {
      stack_.setTop(stack_.top() || c);
    }
    return;
  }
  Comparison cmp;
  if (comparisonOf(id, cmp)) {
    bool c = false;
    if (cmp.wide) {
      // Both widths compare as signed numbers: a word of 0xFFFF is -1 and therefore less than 1.
      c = compare(cmp.test, static_cast<qint32>(doubleOf(op0)), static_cast<qint32>(doubleOf(op1)));
    } else {
      c = compare(cmp.test, static_cast<qint16>(wordOf(op0)), static_cast<qint16>(wordOf(op1)));
    }
    if (cmp.word != 1) c = c && rail();
    if (cmp.word == 0) {
      stack_.push(c);
    } else if (cmp.word == 1) {
      stack_.setTop(stack_.top() && c);
    } else {
      stack_.setTop(stack_.top() || c);
    }
    return;
  }
  switch (id) {
    case 0x24:
    case 0x34: {
      // Both entries are popped before they are combined; with the pops inside the && or ||,
      // short-circuiting could leave the second on the stack. A missing block counts as false.
      const bool a = stack_.pop();
      const bool b = stack_.pop();
      stack_.push(id == 0x24 ? (a && b) : (a || b));
      return;
    }
    case 0xA06: stack_.setTop(!stack_.top()); return;
    // MPUSH copies the result, MLOAD reads the copy and keeps it, MPOP reads and removes it, so
    // one result can feed several branches.
    case 0xA07: branch_.push(stack_.top()); return;
    case 0xA08: stack_.setTop(branch_.top()); return;
    case 0xA09: stack_.setTop(branch_.pop()); return;
    default: break;
  }
  // The result is read but not popped, so several outputs in a row get the same power.
  const bool on = stack_.top();
  switch (id) {
    case 0x40: setBit(op0.word, op0.bit, on); break;
    case 0x41:
    case 0x42: {
      const bool before = last_[index * 2];
      last_[index * 2] = on;
      // For an input of 0, 1, 1, 0 over four scans, 0x41 writes 0, 1, 0, 0 and 0x42 writes 0, 0,
      // 0, 1.
      setBit(op0.word, op0.bit, id == 0x41 ? (on && !before) : (!on && before));
      break;
    }
    case 0x43:
      if (on) setBit(op0.word, op0.bit, true);
      break;
    case 0x44:
      if (on) {
        if (f.hasContact) {
          writeWord(op0.word, 0);
          setBit(f.contactWord, f.contactBit, false);
          // The time lives in elapsed_, not in the device word, so every instruction on this word
          // is cleared too; otherwise a timer at 2500 ms would write 25 back on its next scan.
          for (std::size_t i = 0; i < forms_.size(); ++i) {
            if (!forms_[i].operands.empty() && forms_[i].operands[0].word == op0.word) {
              elapsed_[i] = 0;
              timing_[i] = 0;
            }
          }
        } else {
          setBit(op0.word, op0.bit, false);
        }
      }
      break;
    case 0x880:  // TON
    case 0x882: {  // TMR
      int& ms = elapsed_[index];
      if (on) {
        // The word counts units of 100 ms, and the cap keeps it at 65535 at most. With 10 ms scans
        // and a set value of 5, the contact closes on the 50th scan.
        ms = std::min(ms + scanMs_, 100 * 0xFFFF);
      } else if (id == 0x880) {
        ms = 0;
      }
      const int value = ms / 100;
      writeWord(op0.word, static_cast<quint16>(value));
      if (f.hasContact) setBit(f.contactWord, f.contactBit, value >= valueOf(op1));
      break;
    }
    case 0x881: {  // TOFF
      int& ms = elapsed_[index];
      std::uint8_t& counting = timing_[index];
      // Starts from the contact as it is in memory, so it stays unchanged while the input is off
      // and nothing is counting.
      bool contact = f.hasContact && bitAt(f.contactWord, f.contactBit);
      if (on) {
        ms = 0;
        counting = 1;
        contact = true;
      } else if (counting) {
        ms = std::min(ms + scanMs_, 100 * 0xFFFF);
        // With a set value of 3 and 100 ms scans, the contact survives two scans after the input
        // goes off and opens on the third. The time then stands still until the input returns.
        if (ms / 100 >= valueOf(op1)) {
          contact = false;
          counting = 0;
        }
      }
      writeWord(op0.word, static_cast<quint16>(ms / 100));
      if (f.hasContact) setBit(f.contactWord, f.contactBit, contact);
      break;
    }
    case 0x800:  // CTU: count, reset
    case 0x801:  // CTD: count, reset (loads the set value)
    case 0x802: {  // CTUD: up, down, reset
      const int n = id == 0x802 ? 3 : 2;
      // The inputs were loaded in order, so the reset is on top of the stack and the count input
      // is deepest.
      const bool reset = input(n - 1, n);
      const bool up = input(0, n);
      const bool down = id == 0x802 && input(1, n);
      const bool upBefore = last_[index * 2];
      const bool downBefore = last_[index * 2 + 1];
      // The edges are stored even during a reset, so an input that rose while the reset was on is
      // not counted afterwards.
      last_[index * 2] = up;
      last_[index * 2 + 1] = down;
      const qint32 set = valueOf(op1);
      // The count is kept only in the device word, so a value written there by other means is
      // counted on from.
      qint32 value = valueOf({false, op0.word, 0, 0});
      if (reset) {
        value = id == 0x801 ? set : 0;
      } else {
        if (id == 0x801) {
          if (up && !upBefore && value > 0) --value;
        } else {
          // The limits stop the count at 65535 and 0 instead of letting it wrap.
          if (up && !upBefore && value < 0xFFFF) ++value;
          if (down && !downBefore && value > 0) --value;
        }
      }
      writeWord(op0.word, static_cast<quint16>(value));
      if (f.hasContact) setBit(f.contactWord, f.contactBit, id == 0x801 ? value == 0 : value >= set);
      break;
    }
    case 0x940: {  // MCS n: its section's rail is the input under the rail it stands on
      const std::size_t n = static_cast<std::size_t>(std::clamp(op0.value, 0, 7));
      // Includes the surrounding rail, so a section opened inside one without power has none
      // either. It must be read before the loop closes sections, this number's own among them.
      const bool power = on && rail();
      for (std::size_t k = n; k < mcsOpen_.size(); ++k) mcsOpen_[k] = false;
      mcsOpen_[n] = true;
      mcsRail_[n] = power;
      break;
    }
    case 0x941:  // MCR n closes its section and those within it
      for (std::size_t k = static_cast<std::size_t>(std::clamp(op0.value, 0, 7)); k < mcsOpen_.size(); ++k) {
        mcsOpen_[k] = false;
      }
      break;
    default:
      // There is no edge memory here: an INC whose input stays on adds 1 in every scan.
      if (on) executeWordOperation(f);
      break;
  }
}

// The highest open number is the innermost section, and its rail already includes those around it,
// so one lookup is enough. With no section open there is power.
bool SimController::rail() const {
  for (std::size_t k = mcsOpen_.size(); k-- > 0;) {
    if (mcsOpen_[k]) return mcsRail_[k];
  }
  return true;
}

quint16 SimController::wordOf(const payload::Operand& o) const {
  if (o.constant) return static_cast<quint16>(o.value);
  return o.word >= 0 && o.word < kMemoryWords ? memory_[static_cast<std::size_t>(o.word)] : 0;
}

// The low word comes first: 0x5678 at address 10 and 0x1234 at 11 read as 0x12345678. A half
// outside the memory reads 0.
quint32 SimController::doubleOf(const payload::Operand& o) const {
  if (o.constant) return static_cast<quint32>(o.value);
  const auto at = [this](int w) {
    return w >= 0 && w < kMemoryWords ? static_cast<quint32>(memory_[static_cast<std::size_t>(w)]) : 0u;
  };
  return at(o.word) | (at(o.word + 1) << 16);
}

void SimController::writeDouble(const payload::Operand& o, quint32 value) {
  if (o.constant) return;
  writeWord(o.word, static_cast<quint16>(value & 0xFFFF));
  writeWord(o.word + 1, static_cast<quint16>(value >> 16));
}

bool SimController::executeWordOperation(const payload::ExecForm& f) {
  const payload::Operand none;
  const auto operand = [&](std::size_t i) -> const payload::Operand& {
    return i < f.operands.size() ? f.operands[i] : none;
  };
  const payload::Operand& a = operand(0);
  const payload::Operand& b = operand(1);
  const payload::Operand& d = operand(2);
  const auto word = [this](const payload::Operand& o, qint64 v) {
    // Results are computed in 64 bits and cut to the destination here, so 65535 + 1 stores 0.
    if (!o.constant) writeWord(o.word, static_cast<quint16>(v & 0xFFFF));
  };
  const auto wide = [this](const payload::Operand& o, qint64 v) { writeDouble(o, static_cast<quint32>(v & 0xFFFFFFFF)); };
  const auto s16 = [this](const payload::Operand& o) { return static_cast<qint64>(static_cast<qint16>(wordOf(o))); };
  const auto u16 = [this](const payload::Operand& o) { return static_cast<qint64>(wordOf(o)); };
  const auto s32 = [this](const payload::Operand& o) { return static_cast<qint64>(static_cast<qint32>(doubleOf(o))); };
  const auto u32 = [this](const payload::Operand& o) { return static_cast<qint64>(doubleOf(o)); };
  // BCD: an operand that is no BCD number, or a division by 0, leaves the
  // destination as it was.
  const auto bcd = [](quint32 v, int digits, qint64& out) { return fromBcd(v, digits, out); };
  qint64 x = 0;
  qint64 y = 0;
  switch (f.id) {
    case 0x2003: word(b, u16(a)); return true;                        // MOV S D
    case 0x2004: wide(b, u32(a)); return true;                        // DMOV
    case 0x2103: word(b, ~u16(a)); return true;                       // CMOV: the complement
    case 0x2104: wide(b, ~u32(a)); return true;                       // DCMOV
    // Signed and unsigned forms can share a case because the low bits of a sum or a difference are
    // the same for both.
    case 0x3003: case 0x300A: word(d, u16(a) + u16(b)); return true;  // ADD, ADDU S1 S2 D
    case 0x3004: case 0x300B: wide(d, u32(a) + u32(b)); return true;  // DADD, DADDU
    case 0x3103: case 0x310A: word(d, u16(a) - u16(b)); return true;  // SUB, SUBU
    case 0x3104: case 0x310B: wide(d, u32(a) - u32(b)); return true;  // DSUB, DSUBU
    case 0x3203: wide(d, s16(a) * s16(b)); return true;               // MUL: a double word product
    case 0x320A: wide(d, u16(a) * u16(b)); return true;               // MULU
    case 0x3204: wide(d, s32(a) * s32(b)); return true;               // DMUL: its low double word
    case 0x320B:                                                       // DMULU
      // Multiplied as unsigned because the product of two large double words can exceed the range
      // of qint64, and signed overflow is undefined.
      wide(d, static_cast<qint64>((static_cast<quint64>(u32(a)) * static_cast<quint64>(u32(b))) & 0xFFFFFFFFu));
      return true;
    case 0x3303:                                                       // DIV: the quotient
      // Rounds toward zero: -7 / 2 gives -3. The 64-bit operands also let -32768 / -1 through,
      // stored as 0x8000.
      if (s16(b) != 0) word(d, s16(a) / s16(b));
      return true;
    case 0x330A:                                                       // DIVU: quotient, then remainder
      // Fills two words: 17 / 5 stores quotient 3 in the low word and remainder 2 in the high one,
      // 0x00020003.
      if (u16(b) != 0) wide(d, (u16(a) / u16(b)) | ((u16(a) % u16(b)) << 16));
      return true;
    case 0x3304:                                                       // DDIV
      if (s32(b) != 0) wide(d, s32(a) / s32(b));
      return true;
    case 0x330B:                                                       // DDIVU
      if (u32(b) != 0) wide(d, u32(a) / u32(b));
      return true;
    case 0x3403: word(a, u16(a) + 1); return true;                    // INC D
    case 0x3404: wide(a, u32(a) + 1); return true;                    // DINC
    case 0x3503: word(a, u16(a) - 1); return true;                    // DEC
    case 0x3504: wide(a, u32(a) - 1); return true;                    // DDEC
    case 0x3803: case 0x3903: case 0x3A03: case 0x3B03:               // ADDB SUBB MULB DIVB
    case 0x3804: case 0x3904: case 0x3A04: case 0x3B04: {             // and their double words
      const bool dw = (f.id & 0xF) == 4;
      const int digits = dw ? 8 : 4;
      // Returns true although nothing is written, because the result says whether the instruction
      // is known, not whether it had an effect.
      if (!bcd(dw ? doubleOf(a) : wordOf(a), digits, x) || !bcd(dw ? doubleOf(b) : wordOf(b), digits, y)) return true;
      qint64 r = 0;
      switch (f.id & 0xFF00) {
        case 0x3800: r = x + y; break;
        case 0x3900: r = x - y; break;
        case 0x3A00: r = x * y; break;
        default:
          if (y == 0) return true;
          r = x / y;
          break;
      }
      if (dw) {
        wide(d, toBcd(r, digits));
      } else {
        word(d, toBcd(r, digits));
      }
      return true;
    }
    case 0x3C03: case 0x3D03:                                          // INCB, DECB
      // The step is taken in decimal: 0x0099 goes up to 0x0100, 0x9999 wraps to 0x0000, and 0x0000
      // goes down to 0x9999.
      if (bcd(wordOf(a), 4, x)) word(a, toBcd(f.id == 0x3C03 ? x + 1 : x - 1, 4));
      return true;
    case 0x3C04: case 0x3D04:                                          // DINCB, DDECB
      if (bcd(doubleOf(a), 8, x)) wide(a, toBcd(f.id == 0x3C04 ? x + 1 : x - 1, 8));
      return true;
    default: return false;
  }
}

}  // namespace kv::comm
