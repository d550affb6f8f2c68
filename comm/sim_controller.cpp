/*
 * Plays the controller's side of the protocol: handle takes a request frame, logs it, applies an
 * injected fault if one matches, and answer, after check has screened the mode, works on the held
 * state and builds the reply frames. That state is guarded by mutex_; the public functions that
 * touch it take the lock, while helpers such as answer, area and commitDownload expect it held.
 * Beside program_ run the parallel arrays forms_, runnable_, last_, elapsed_ and timing_, so a
 * change of program must go through programChanged or replaceInstructions to keep them in step.
 * Downloads gather for each client and take effect at the commit.
 */
#include "comm/sim_controller.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "comm/envelope.h"
#include "comm/protocol.h"

namespace kv::comm {

namespace {

// These groups are ranges of request codes. They hold as long as the codes of a group stay next to
// each other in number, so a code added inside a range joins the group and its mode rules in
// check().
bool isModeChange(int code) { return code >= kModeRun && code <= kModeDebug; }
bool isBreakRequest(int code) { return code >= kSetStepBreak && code <= kClearDeviceBreaks; }
bool isOnlineEdit(int code) { return code >= kProgramPatch && code <= kDeleteLineComment; }
bool isDebugRun(int code) { return (code >= kGoStartEnd && code <= kStop) || code == kGo1Scan; }

// The most words one answer frame carries: four digits each, besides the
// frame's kind, "00", code, sequence digit, ETX and two check digits.
constexpr qsizetype kAnswerFrameOverhead = 11;
// 16381 words take 65524 digits, 65535 characters with the overhead. The assertion below makes a
// change of the frame size or the overhead show up at build time.
constexpr int kMaxReadWords = static_cast<int>((envelope::kMaxFrame - kAnswerFrameOverhead) / 4);
static_assert(kMaxReadWords == 16381);

// The 16-bit values of each complete group of four characters, summed.
quint32 textChecksum(const QByteArray& text) {
  quint32 sum = 0;
  // One to three characters left at the end are not counted, and a character that is no hex digit
  // counts as 0. The sum is kept in 32 bits: "FFFF0001" gives 0x10000, not 0.
  for (qsizetype i = 0; i + 4 <= text.size(); i += 4) {
    quint32 group = 0;
    for (qsizetype k = 0; k < 4; ++k) group = group * 16 + static_cast<quint32>(std::max(hexDigit(text[i + k]), 0));
    sum += group;
  }
  return sum;
}

// A label text in the table form: characters 2-3 give a count KK and KK
// characters "0"/"1" follow; the name comes after them. Otherwise the text
// is the single form: number, name, CR.
bool labelFromText(const QByteArray& text, int& number, QByteArray& name) {
  // For example "050210MAIN" and CR: the number is 5, the count 2, the flags "10", and the name
  // "MAIN" starts at character 6.
  if (text.size() < 2) return false;
  const int hi = hexDigit(text[0]);
  const int lo = hexDigit(text[1]);
  if (hi < 0 || lo < 0) return false;
  number = hi * 16 + lo;
  qsizetype start = 2;
  // The two forms are told apart by trying the table form first. In "05ADDR" the letters AD would
  // mean 173 flags, more than the text holds, so the name is "ADDR". A count of "00" has no flags
  // to check, and the name starts at character 4.
  if (text.size() >= 4 && hexDigit(text[2]) >= 0 && hexDigit(text[3]) >= 0) {
    const int kinds = hexDigit(text[2]) * 16 + hexDigit(text[3]);
    if (text.size() >= 4 + kinds) {
      bool table = true;
      for (qsizetype i = 4; i < 4 + kinds; ++i) table = table && (text[i] == '0' || text[i] == '1');
      if (table) start = 4 + kinds;
    }
  }
  name = text.mid(start);
  if (name.endsWith(kCr)) name.chop(1);
  return true;
}

}  // namespace

// Memory gets its full size here, and the range checks elsewhere compare with kMemoryWords, not
// with the vector's own size.
SimController::SimController() : memory_(kMemoryWords, 0) { resetProgram(); }

SimController::~SimController() { stopClock(); }

// The type is a character code, looked up among the letters of its series. An unknown series has
// no letters, so it gives an empty list just as an unknown type does.
std::vector<payload::Module> SimController::defaultModules(int series, int type) {
  static const char kSeries130[] = "ABCDEab";
  static const char kSeries138[] = "ABEab";
  const char* types = series == 130 ? kSeries130 : series == 138 ? kSeries138 : "";
  bool shipped = false;
  for (const char* t = types; *t != '\0'; ++t) shipped = shipped || type == *t;
  if (!shipped) return {};
  return {payload::Module{0, 0x40, QStringLiteral("0210"), QStringLiteral("MAIN I/O")}};
}

std::shared_ptr<SimController> SimController::processDefault() {
  // The language runs this initializer once even when several threads come first together, so the
  // process has one shared controller and its clock is started once.
  static const std::shared_ptr<SimController> controller = [] {
    auto c = std::make_shared<SimController>();
    c->startClock();
    return c;
  }();
  return controller;
}

// A cleared program is a single END at step 0 and not an empty list; the upload header recognises
// exactly this as having no program.
void SimController::resetProgram() {
  program_ = {Instruction{0, 1, QByteArrayLiteral("FFFF"), payload::execForm({0xFFFF, {}, false, 0, 0})}};
  programChanged();
}

// Brings the parallel arrays in line with a program_ that has already been replaced. Without the
// old program every instruction starts from nothing; with it, an instruction found again keeps its
// parsed form and its run state. The old arrays are moved out first because resetRunState fills
// them anew.
void SimController::programChanged(const std::vector<Instruction>* before) {
  std::vector<std::uint8_t> last = std::move(last_);
  std::vector<int> elapsed = std::move(elapsed_);
  std::vector<std::uint8_t> timing = std::move(timing_);
  std::vector<payload::ExecForm> forms = std::move(forms_);
  std::vector<bool> runnable = std::move(runnable_);
  // Each entry is the index in the old program of the instruction at that place in the new one, or
  // -1 for one that is new.
  const std::vector<std::ptrdiff_t> from = before != nullptr ? matchInstructions(*before) : std::vector<std::ptrdiff_t>{};
  forms_.assign(program_.size(), payload::ExecForm{});
  runnable_.assign(program_.size(), false);
  for (std::size_t i = 0; i < program_.size(); ++i) {
    // An instruction the change left as it was keeps its parsed form.
    const std::ptrdiff_t o = i < from.size() ? from[i] : -1;
    // Moving the form out is possible because matchInstructions gives an old index to one new
    // instruction at most. The size checks cover arrays shorter than the old program.
    if (o >= 0 && static_cast<std::size_t>(o) < forms.size() && static_cast<std::size_t>(o) < runnable.size()) {
      forms_[i] = std::move(forms[static_cast<std::size_t>(o)]);
      runnable_[i] = runnable[static_cast<std::size_t>(o)];
      continue;
    }
    runnable_[i] = payload::readExecForm(program_[i].form, forms_[i]);
  }
  // Must come before the carrying over: it gives the arrays the new program's size, and
  // carryRunState writes into them by new index.
  resetRunState();
  if (before != nullptr) carryRunState(from, std::move(last), std::move(elapsed), std::move(timing));
}

// For example, old A B C D and new A C X D: the head takes A, the tail takes D, and between them C
// is found at old index 2 while X has no match. The result is 0, 2, -1, 3.
std::vector<std::ptrdiff_t> SimController::matchInstructions(const std::vector<Instruction>& before) const {
  const std::size_t oldSize = before.size();
  const std::size_t newSize = program_.size();
  // Which instruction of the old program each new one is: the unchanged
  // head and tail of the program by position, the edited part between by
  // its execution form, in order of appearance.
  std::vector<std::ptrdiff_t> from(newSize, -1);
  const auto same = [&](std::size_t o, std::size_t n) { return before[o].form == program_[n].form; };
  std::size_t head = 0;
  while (head < oldSize && head < newSize && same(head, head)) {
    from[head] = static_cast<std::ptrdiff_t>(head);
    ++head;
  }
  std::size_t tail = 0;
  // The tail may not reach into the head, or an instruction would be matched twice. With old A A
  // and new A A A the head takes both old ones, the tail gets none, and the third A is new.
  while (tail < oldSize - head && tail < newSize - head && same(oldSize - 1 - tail, newSize - 1 - tail)) {
    from[newSize - 1 - tail] = static_cast<std::ptrdiff_t>(oldSize - 1 - tail);
    ++tail;
  }
  std::map<QByteArray, std::deque<std::size_t>> unused;
  for (std::size_t o = head; o < oldSize - tail; ++o) {
    if (!before[o].form.isEmpty()) unused[before[o].form].push_back(o);
  }
  for (std::size_t n = head; n < newSize - tail; ++n) {
    const auto it = unused.find(program_[n].form);
    if (it == unused.end() || it->second.empty()) continue;
    from[n] = static_cast<std::ptrdiff_t>(it->second.front());
    it->second.pop_front();
  }
  return from;
}

// last_ holds two entries for each instruction, at 2n and 2n+1; the other arrays hold one.
void SimController::resetRunState() {
  stack_.clear();
  branch_.clear();
  last_.assign(program_.size() * 2, 0);
  elapsed_.assign(program_.size(), 0);
  timing_.assign(program_.size(), 0);
}

// Copies the state of each matched instruction to its new index and collects the others. These go
// to startAfresh at the end, when the carried state is in place, because the scan made there runs
// the whole program.
void SimController::carryRunState(const std::vector<std::ptrdiff_t>& from, std::vector<std::uint8_t> last,
                                  std::vector<int> elapsed, std::vector<std::uint8_t> timing) {
  const std::size_t oldSize = std::min({elapsed.size(), timing.size(), last.size() / 2});
  const std::size_t newSize = std::min(program_.size(), from.size());
  std::vector<std::size_t> fresh;
  for (std::size_t n = 0; n < newSize; ++n) {
    if (from[n] < 0 || static_cast<std::size_t>(from[n]) >= oldSize) {
      fresh.push_back(n);
      continue;
    }
    const auto o = static_cast<std::size_t>(from[n]);
    last_[n * 2] = last[o * 2];
    last_[n * 2 + 1] = last[o * 2 + 1];
    elapsed_[n] = elapsed[o];
    timing_[n] = timing[o];
  }
  startAfresh(fresh);
}

// Replaces the instructions from index a up to but not including b, in program_ and in every
// parallel array, and moves the steps behind them by shift. The index a must not lie past the end
// of the program; the texts must already carry their own steps.
void SimController::replaceInstructions(std::size_t a, std::size_t b, std::vector<Instruction> texts, int shift) {
  b = std::max(a, std::min(b, program_.size()));
  a = std::min(a, b);
  const std::size_t k = texts.size();
  // Which replaced instruction each text is again (the same form, in order
  // of appearance); it keeps its parsed form and its run state.
  std::map<QByteArray, std::deque<std::size_t>> unused;
  for (std::size_t o = a; o < b; ++o) {
    if (!program_[o].form.isEmpty()) unused[program_[o].form].push_back(o);
  }
  struct Kept {
    payload::ExecForm form;
    bool runnable = false;
    std::uint8_t last[2] = {0, 0};
    int elapsed = 0;
    std::uint8_t timing = 0;
    bool found = false;
  };
  std::vector<Kept> kept(k);
  for (std::size_t n = 0; n < k; ++n) {
    const auto it = unused.find(texts[n].form);
    if (it == unused.end() || it->second.empty()) continue;
    const std::size_t o = it->second.front();
    it->second.pop_front();
    // Taken out before the arrays are cut, since after the erases below the old indexes no longer
    // point at the same instructions.
    kept[n] = Kept{std::move(forms_[o]), runnable_[o], {last_[o * 2], last_[o * 2 + 1]}, elapsed_[o], timing_[o], true};
  }
  // Done while b still marks the first instruction behind the replaced ones; afterwards it would
  // also reach the new texts, whose steps are already right.
  for (std::size_t i = b; i < program_.size(); ++i) program_[i].step += shift;
  // Makes the iterator anew at each use, because every erase and insert invalidates the earlier
  // ones. For last_ the positions count double: with a = 3, b = 5 and one new text, entries 6 to 9
  // go and two zeros come in at 6.
  const auto at = [a](auto& v, std::size_t per = 1) { return v.begin() + static_cast<std::ptrdiff_t>(a * per); };
  const auto span = static_cast<std::ptrdiff_t>(b - a);
  program_.erase(at(program_), at(program_) + span);
  program_.insert(at(program_), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
  forms_.erase(at(forms_), at(forms_) + span);
  forms_.insert(at(forms_), k, payload::ExecForm{});
  runnable_.erase(at(runnable_), at(runnable_) + span);
  runnable_.insert(at(runnable_), k, false);
  last_.erase(at(last_, 2), at(last_, 2) + 2 * span);
  last_.insert(at(last_, 2), 2 * k, 0);
  elapsed_.erase(at(elapsed_), at(elapsed_) + span);
  elapsed_.insert(at(elapsed_), k, 0);
  timing_.erase(at(timing_), at(timing_) + span);
  timing_.insert(at(timing_), k, 0);
  std::vector<std::size_t> fresh;
  for (std::size_t n = 0; n < k; ++n) {
    const std::size_t i = a + n;
    // A text that matched none of the replaced instructions is parsed here and started afresh. One
    // that matched gets its saved form and state back, so an edit beside a running timer does not
    // restart it.
    if (!kept[n].found) {
      runnable_[i] = payload::readExecForm(program_[i].form, forms_[i]);
      fresh.push_back(i);
      continue;
    }
    forms_[i] = std::move(kept[n].form);
    runnable_[i] = kept[n].runnable;
    last_[i * 2] = kept[n].last[0];
    last_[i * 2 + 1] = kept[n].last[1];
    elapsed_[i] = kept[n].elapsed;
    timing_[i] = kept[n].timing;
  }
  startAfresh(fresh);
}

// Gives instructions that a change brought in a state that fits the present memory, so they do not
// act on an edge that did not happen. Expects forms_, runnable_ and the run state to have the new
// program's size already.
void SimController::startAfresh(const std::vector<std::size_t>& fresh) {
  if (fresh.empty()) return;
  for (std::size_t n : fresh) {
    if (n >= program_.size() || !runnable_[n]) continue;
    const payload::ExecForm& f = forms_[n];
    if ((f.id == 0x880 || f.id == 0x881 || f.id == 0x882) && !f.operands.empty()) {
      // A timer goes on from its present value.
      const payload::Operand& timer = f.operands[0];
      // elapsed_ counts in units a hundred times finer than the timer's word: a present value of
      // 25 becomes 2500. An operand outside memory starts at 0.
      elapsed_[n] = timer.word >= 0 && timer.word < kMemoryWords
                        ? memory_[static_cast<std::size_t>(timer.word)] * 100
                        : 0;
      // This one also needs its timing flag when its contact is on now, since the flag of a new
      // instruction starts at 0.
      if (f.id == 0x881 && f.hasContact && bitAt(f.contactWord, f.contactBit)) timing_[n] = 1;
    }
  }
  // The edge memories of what the change brought take their inputs as
  // they are now: a scan on the side, whose every other effect is undone
  // (kept in buffers of their own, so that a change allocates nothing new).
  side_.memory = memory_;
  side_.elapsed = elapsed_;
  side_.timing = timing_;
  side_.last = last_;
  // Runs on the live arrays; the state to return to was copied into side_ just before.
  scan();
  // Just the two edge entries of each new instruction are taken over from the scan into the saved
  // state.
  for (std::size_t n : fresh) {
    if (n * 2 + 1 >= last_.size()) continue;
    side_.last[n * 2] = last_[n * 2];
    side_.last[n * 2 + 1] = last_[n * 2 + 1];
  }
  // Swapping makes the saved state live again and leaves the scan's results in side_, whose
  // storage serves the next change.
  memory_.swap(side_.memory);
  elapsed_.swap(side_.elapsed);
  timing_.swap(side_.timing);
  last_.swap(side_.last);
}

// Uses up one count of the first ConnectRefused fault that has any left, so a count of 2 turns two
// connections away and lets the third in. The fault's code plays no part here.
bool SimController::acceptConnect() {
  std::lock_guard lock(mutex_);
  for (PendingFault& f : faults_) {
    if (f.fault == Fault::ConnectRefused && f.count > 0) {
      --f.count;
      return false;
    }
  }
  return true;
}

// A code of 0 matches every request. What param means depends on the fault: the error code of a
// Refusal, the milliseconds of a Delay. Faults are tried in the order they were added.
void SimController::inject(int code, Fault fault, int count, int param) {
  std::lock_guard lock(mutex_);
  faults_.push_back({code, fault, count, param});
}

void SimController::clearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

// An empty function takes the client's listener away.
void SimController::setListener(int client, std::function<void(const QByteArray&)> listener) {
  std::lock_guard lock(mutex_);
  if (listener) {
    listeners_[client] = std::move(listener);
  } else {
    listeners_.erase(client);
  }
}

int SimController::newClient() {
  std::lock_guard lock(mutex_);
  return nextClient_++;
}

void SimController::setLog(std::function<void(const QString&)> log) {
  std::lock_guard lock(mutex_);
  say_ = std::move(log);
}

bool SimController::runs(int id) {
  if (id == 0x0000 || id == 0xFFFF) return true;                          // NOP, END
  if ((id >= 0x10 && id <= 0x13) || (id >= 0x90 && id <= 0x93)) return true;  // LOAD forms
  if ((id >= 0x20 && id <= 0x24) || (id >= 0x30 && id <= 0x34)) return true;  // AND, OR forms, ANDL, ORL
  if (id >= 0xB0 && id <= 0xB3) return true;                              // OR forms in a section
  if (id >= 0x40 && id <= 0x44) return true;                              // OUT, OUTP, OUTF, SET, RST
  if (id >= 0xA06 && id <= 0xA09) return true;                            // NOT, MPUSH, MLOAD, MPOP
  if (id == 0x940 || id == 0x941) return true;                            // MCS, MCR
  if ((id >= 0x800 && id <= 0x802) || (id >= 0x880 && id <= 0x882)) return true;  // CTU..CTUD, TON..TMR
  // The comparison contacts: LOAD, DLOAD, AND, DAND, OR, DOR and the
  // section forms of LOAD, DLOAD, OR and DOR, each with six comparisons.
  switch (id & 0xFFF0) {
    case 0x1030: case 0x1040: case 0x1130: case 0x1140: case 0x1230:
    case 0x1240: case 0x1430: case 0x1440: case 0x1630: case 0x1640:
      // The mask above cut off the last hex digit, which selects the comparison: 0x1035 passes and
      // 0x1036 does not.
      return (id & 0xF) <= 5;
    default: break;
  }
  switch (id) {
    case 0x2003: case 0x2004: case 0x2103: case 0x2104:  // MOV, DMOV, CMOV, DCMOV
    case 0x3003: case 0x3004: case 0x300A: case 0x300B:  // ADD, DADD, ADDU, DADDU
    case 0x3103: case 0x3104: case 0x310A: case 0x310B:  // SUB ...
    case 0x3203: case 0x3204: case 0x320A: case 0x320B:  // MUL ...
    case 0x3303: case 0x3304: case 0x330A: case 0x330B:  // DIV ...
    case 0x3403: case 0x3404: case 0x3503: case 0x3504:  // INC, DINC, DEC, DDEC
    case 0x3803: case 0x3804: case 0x3903: case 0x3904:  // ADDB, DADDB, SUBB, DSUBB
    case 0x3A03: case 0x3A04: case 0x3B03: case 0x3B04:  // MULB, DMULB, DIVB, DDIVB
    case 0x3C03: case 0x3C04: case 0x3D03: case 0x3D04:  // INCB, DINCB, DECB, DDECB
      return true;
    default: return false;
  }
}

// Finds the first instruction that the simulation cannot execute. The callers ask before they
// change anything, so a refused program or patch leaves the old one running.
std::optional<SimController::Unrun> SimController::firstUnrun(const std::vector<Instruction>& program) {
  for (const Instruction& i : program) {
    payload::ExecForm f;
    if (!i.form.isEmpty() && payload::readExecForm(i.form, f)) {
      if (!runs(f.id)) return Unrun{i.step, f.id};
      continue;
    }
    // Without a form only an instruction without operands can run.
    quint64 id = 0;
    payload::readNumber(i.text.left(4), 4, id);
    // The text must be just the four digits of an instruction that takes no operands, such as
    // "0024". An instruction that has a form which cannot be read is refused as well, because its
    // form is not empty.
    const bool bare = i.form.isEmpty() && i.text.size() == 4 &&
                      (id == 0x0000 || id == 0xFFFF || id == 0x24 || id == 0x34 || (id >= 0xA06 && id <= 0xA09));
    if (!bare) return Unrun{i.step, static_cast<int>(id)};
  }
  return std::nullopt;
}

// Says the reason in the log, if one is set, and puts the step and the instruction into the
// refusal so the client can point at the place.
QByteArray SimController::refuseUnrun(int code, int seq, const Unrun& unrun, const char* what) {
  if (say_) {
    say_(QStringLiteral("%1 refused: the instruction %2 at step %3 is not one the simulated controller runs")
             .arg(QLatin1String(what), instructionName(unrun.instruction))
             .arg(unrun.step));
  }
  return makeRefusal(code, seq, kNotSupported, unrun.step, unrun.instruction);
}

qsizetype SimController::programBytes() const {
  qsizetype bytes = 0;
  for (const Instruction& i : program_) bytes += i.text.size() + i.form.size();
  return bytes;
}

// Notes the client so that answerDownload can find its download, and adds up the work: the
// request's size, what the handlers add to made_ on the way, and the size of the frames returned.
// Both members are meaningful during this call alone, under the lock.
SimController::Answer SimController::handle(const QByteArray& request, int client) {
  std::lock_guard lock(mutex_);
  handlingClient_ = client;
  made_ = request.size();
  Answer a = answerRequest(request);
  a.work = made_;
  for (const QByteArray& frame : a.frames) a.work += frame.size();
  return a;
}

SimController::Answer SimController::answerRequest(const QByteArray& request) {
  if (logging_) {
    // The log keeps the most recent frames; a long session drops the oldest.
    log_.push_back(request);
    logBytes_ += request.size();
    // The newest frame stays even when it is larger than the byte limit by itself.
    while (log_.size() > 1 && (log_.size() > kLogFrames || logBytes_ > kLogBytes)) {
      logBytes_ -= log_.front().size();
      log_.pop_front();
    }
  }
  Frame f;
  // A request that does not parse gets no frames at all, not a refusal. It has been logged by
  // then.
  if (parseFrame(request, f) != FrameStatus::Ok || f.kind != kEnq) return {};

  const PendingFault* fault = nullptr;
  // The first fault that fits and has a count left is used, one for each request. The pointer
  // stays good because the held lock keeps inject and clearFaults out.
  for (PendingFault& pf : faults_) {
    if (pf.fault != Fault::ConnectRefused && pf.count > 0 && (pf.code == 0 || pf.code == f.code)) {
      --pf.count;
      fault = &pf;
      break;
    }
  }

  Answer a;
  if (fault != nullptr) {
    // These four return before the request is carried out, so it changes nothing in the
    // controller. Truncated, BadBcc and Delay work differently: the request takes effect and its
    // answer is spoiled or held back further down.
    switch (fault->fault) {
      case Fault::NoAnswer: return a;
      case Fault::LinkDrop: a.drop = true; return a;
      case Fault::Refusal: a.frames.push_back(makeRefusal(f.code, f.seq, fault->param)); return a;
      case Fault::OtherCode: a.frames.push_back(makeAck(f.code + 1, f.seq)); return a;
      default: break;
    }
  }
  a.frames = answer(f.code, f.seq, f.payload);
  // An answer that no frame can carry is refused instead (what was made
  // of it still counts).
  for (const QByteArray& frame : a.frames) {
    if (frame.size() > envelope::kMaxFrame) {
      for (const QByteArray& made : a.frames) made_ += made.size();
      a.frames = {makeRefusal(f.code, f.seq, kBadArgument)};
      break;
    }
  }
  if (fault != nullptr && !a.frames.empty()) {
    QByteArray& first = a.frames.front();
    if (fault->fault == Fault::Truncated) first.chop(3);
    // The last check digit is changed to one that surely differs: "0" becomes "1", and anything
    // else becomes "0".
    if (fault->fault == Fault::BadBcc) first[first.size() - 1] = first[first.size() - 1] == '0' ? '1' : '0';
    if (fault->fault == Fault::Delay) a.delayMs = fault->param;
  }
  return a;
}

// Returns 0 when the present mode allows the request. answer() asks this before it looks at the
// data, so a request in the wrong mode gets kWrongMode even if its data are bad too.
int SimController::check(int code) const {
  if (isDebugRun(code) && mode_ != kModeDebug) return kWrongMode;
  if (code >= kDownloadBegin && code <= kDownloadCommit && mode_ == kModeDebug) return kWrongMode;
  if (isModeChange(code) && hardwareStop_) return kWrongMode;
  if (isBreakRequest(code) && mode_ != kModeDebug) return kWrongMode;
  if (isOnlineEdit(code) && mode_ != kModeRun && mode_ != kModeStop) return kWrongMode;
  return 0;
}

// Stores a word as a client's write does: bits forced on or off in effectIO_ keep their forced
// value. An address outside memory is ignored.
void SimController::writeWord(int address, quint16 value) {
  if (address < 0 || address >= kMemoryWords) return;
  quint16 keep = 0;
  quint16 forced = 0;
  for (const payload::EffectIO& e : effectIO_) {
    if (e.state > 1) continue;
    // The bit offset may pass the end of its word: direct 10 with bit 18 means bit 2 of word 11.
    const int word = e.direct + e.bit / 16;
    if (word != address) continue;
    const auto mask = static_cast<quint16>(1u << (e.bit % 16));
    keep |= mask;
    if (e.state == 1) forced |= mask;
  }
  // With bit 0 forced off and bit 8 forced on, keep is 0x0101 and forced is 0x0100, so writing
  // 0x00FF stores 0x01FE.
  memory_[static_cast<std::size_t>(address)] = static_cast<quint16>((value & ~keep) | forced);
}

// Puts the forced bits into memory directly. It is needed after a change of the table and after a
// bulk fill, which does not pass through writeWord.
void SimController::applyForced() {
  for (const payload::EffectIO& e : effectIO_) {
    const int word = e.direct + e.bit / 16;
    if (e.state > 1 || word < 0 || word >= kMemoryWords) continue;
    const auto mask = static_cast<quint16>(1u << (e.bit % 16));
    quint16& w = memory_[static_cast<std::size_t>(word)];
    w = static_cast<quint16>(e.state == 1 ? (w | mask) : (w & ~mask));
  }
}

// Takes what belongs to the program, its comments, labels, variables and step breaks included.
// Memory, parameters, the password and the device breaks stay.
void SimController::clearProgram() {
  resetProgram();
  rungComments_.clear();
  lineComments_.clear();
  labels_.clear();
  labelTexts_.clear();
  variables_.clear();
  stepBreaks_.clear();
  projectId_ = 0;
}

std::vector<QByteArray> SimController::answer(int code, int seq, const QByteArray& data) {
  const auto ack = [&] { return std::vector<QByteArray>{makeAck(code, seq)}; };
  const auto refuse = [&](int error) { return std::vector<QByteArray>{makeRefusal(code, seq, error)}; };
  const auto reply = [&](const QByteArray& p) { return std::vector<QByteArray>{makeData(code, seq, p)}; };

  if (const int error = check(code)) return refuse(error);

  // This range must be tried before the switch; it covers reading an area and the upload header as
  // well as the download itself.
  if (code >= kDownloadBegin && code <= kUploadHeader) return answerDownload(code, seq, data);
  if (isDebugRun(code)) return answerDebug(code, seq, data);

  switch (code) {
    case kEnquiry:
      return data.isEmpty() ? ack() : refuse(kBadArgument);
    case kReadVersion1:
      return reply(PayloadWriter().hex(static_cast<quint32>(identity_.series), 4).hex(static_cast<quint32>(identity_.type), 4).data());
    case kReadVersion2: return reply(toCodePage(identity_.version));
    case kReadVersion3: return reply(toCodePage(identity_.name));
    case kReadModule: return reply(payload::modules(identity_.modules));
    case kModeRead: return reply(payload::number(static_cast<quint32>(hardwareStop_ ? kModeHardwareStop : mode_), 2));
    case kModeRun:
    case kModeStop:
    case kModePause:
    case kModeDebug:
      if (!data.isEmpty()) return refuse(kBadArgument);
      if (code != kModeDebug) async_ = DebugRun{};  // leaving DEBUG ends a run silently
      mode_ = code;
      return ack();
    case kReadPassword: return reply(payload::number(password_, 16));
    case kWritePassword: {
      if (data.size() != 16) return refuse(kBadArgument);
      for (char ch : data) {
        if (ch < '0' || ch > '9') return refuse(kBadArgument);
      }
      bool ok = false;
      // Sixteen decimal digits have been checked above, and the largest such number is far below
      // the limit of 64 bits.
      const quint64 value = data.toULongLong(&ok, 10);
      if (!ok) return refuse(kBadArgument);
      password_ = value;
      return ack();
    }
    case kDeletePassword:
      password_ = kNoPassword;
      return ack();
    case kClearProgram: {
      // The digits name what is cleared: "9" the program, "2" the parameters, "29" both.
      if (data != "9" && data != "2" && data != "29") return refuse(kBadArgument);
      if (data.contains('9')) clearProgram();
      if (data.contains('2')) {
        parameters_.clear();
        hasParameters_ = false;
        parametersCleared_ = true;
      }
      return ack();
    }
    case kClearDevice: {
      std::vector<payload::WordRange> ranges;
      if (!payload::readWordRanges(data, ranges)) return refuse(kBadArgument);
      // All ranges are checked before the first is filled, so a bad one leaves memory as it was.
      for (const payload::WordRange& r : ranges) {
        if (r.start < 0 || r.count < 0 || r.start + r.count > kMemoryWords) return refuse(kBadArgument);
      }
      for (const payload::WordRange& r : ranges) {
        std::fill_n(memory_.begin() + r.start, r.count, quint16{0});
      }
      applyForced();
      return ack();
    }
    case kReadProgramCRC: {
      quint32 sum = 0;
      for (const Instruction& i : program_) sum += textChecksum(i.text);
      return reply(payload::number(sum, 8));
    }
    case kWriteProjectID: {
      quint64 id = 0;
      if (!payload::readNumber(data, 8, id)) return refuse(kBadArgument);
      projectId_ = static_cast<quint32>(id);
      return ack();
    }
    case kReadWordValue: {
      payload::WordRead r;
      // A read whose answer no frame can carry is refused before anything
      // is made of it.
      if (!payload::readWordRead(data, r) || r.count <= 0 || r.count > kMaxReadWords ||
          r.address + r.count > kMemoryWords) {
        return refuse(kBadArgument);
      }
      return reply(payload::words({memory_.begin() + r.address, memory_.begin() + r.address + r.count}));
    }
    case kMonitorRead: {
      std::vector<int> addresses;
      if (!payload::readMonitorRead(data, addresses)) return refuse(kBadArgument);
      std::vector<quint16> values;
      values.reserve(addresses.size());
      for (int a : addresses) {
        // One address outside memory refuses the whole read, since the answer carries no mark for
        // a missing value.
        if (a >= kMemoryWords) return refuse(kBadArgument);
        values.push_back(memory_[static_cast<std::size_t>(a)]);
      }
      return reply(payload::words(values));
    }
    case kWriteWordValue: {
      payload::WordWrite w;
      if (!payload::readWordWrite(data, w) || w.values.empty() ||
          w.address + static_cast<int>(w.values.size()) > kMemoryWords) {
        return refuse(kBadArgument);
      }
      // Word by word through writeWord, so that forced bits hold against the client.
      for (std::size_t i = 0; i < w.values.size(); ++i) writeWord(w.address + static_cast<int>(i), w.values[i]);
      return ack();
    }
    case kWriteBitValue: {
      payload::BitWrite w;
      if (!payload::readBitWrite(data, w) || w.bits.isEmpty()) return refuse(kBadArgument);
      // A write may run over into the next words: four bits from bit 14 end at 17, which is bits
      // 14 and 15 of the first word and bits 0 and 1 of the next. The check is on the word of the
      // last bit.
      const qsizetype last = w.bit + w.bits.size() - 1;
      if (w.address + last / 16 >= kMemoryWords) return refuse(kBadArgument);
      for (qsizetype i = 0; i < w.bits.size(); ++i) {
        const qsizetype b = w.bit + i;
        const int word = w.address + static_cast<int>(b / 16);
        const auto mask = static_cast<quint16>(1u << (b % 16));
        // Read again for each bit, because the bits before it may have changed the same word.
        const quint16 old = memory_[static_cast<std::size_t>(word)];
        writeWord(word, static_cast<quint16>(w.bits[i] == '1' ? (old | mask) : (old & ~mask)));
      }
      return ack();
    }
    case kProgramPatch: {
      payload::Patch p;
      if (!payload::readPatch(data, p) || p.to < p.from) return refuse(kBadArgument);
      int newSteps = 0;
      for (const payload::PatchText& t : p.texts) {
        if (t.steps <= 0) return refuse(kBadArgument);
        newSteps += t.steps;
      }
      // How far the steps behind the edit move. Replacing steps 10 to 13 (to = 14) with texts of 6
      // steps gives 10 + 6 - 14 = 2; a negative value means the program gets shorter.
      const int shift = p.from + newSteps - p.to;
      // The program after the patch may not pass the steps a program holds.
      qint64 total = newSteps;
      for (const Instruction& i : program_) {
        if (i.step < p.from || i.step >= p.to) total += i.steps;
      }
      if (total > kMemoryWords) return refuse(kBadArgument);
      int step = p.from;
      std::vector<Instruction> texts;
      for (const payload::PatchText& t : p.texts) {
        payload::ProgramEntry e;
        e.text = t.text;
        if (!payload::readEntryTail(t.tail, e)) return refuse(kBadArgument);
        texts.push_back({step, t.steps, t.text, e.form,
                         e.relays.empty() ? QByteArray() : payload::uploadLayout(e.text, e.relayWidth, e.relays)});
        step += t.steps;
      }
      // The last check of the patch; from here on it is carried out.
      if (const std::optional<Unrun> unrun = firstUnrun(texts)) return {refuseUnrun(code, seq, *unrun, "online patch")};
      // The instructions from p.from up to p.to give way to the texts, in
      // place: the program is not copied.
      const auto before = [](const Instruction& i, int at) { return i.step < at; };
      // The binary search relies on program_ being in order of steps. When p.from and p.to are
      // equal, both searches end at the same place and the texts are inserted without replacing
      // anything.
      const auto a = std::lower_bound(program_.begin(), program_.end(), p.from, before) - program_.begin();
      const auto b = std::lower_bound(program_.begin() + a, program_.end(), p.to, before) - program_.begin();
      replaceInstructions(static_cast<std::size_t>(a), static_cast<std::size_t>(b), std::move(texts), shift);
      // A patch costs the whole program: what follows the edit moves, and
      // the scan on the side that starts what it brought runs it all.
      made_ += programBytes();
      std::map<int, QByteArray> lines;
      // Comments at or behind p.to move with their instructions, and those before it keep their
      // step. Rung comments and step breaks follow the same rule.
      for (const auto& [s, text] : lineComments_) lines[s >= p.to ? s + shift : s] = text;
      lineComments_ = std::move(lines);
      std::map<std::pair<int, int>, QByteArray> rungs;
      for (const auto& [key, text] : rungComments_) {
        rungs[{key.first >= p.to ? key.first + shift : key.first, key.second}] = text;
      }
      rungComments_ = std::move(rungs);
      std::set<int> breaks;
      for (int s : stepBreaks_) breaks.insert(s >= p.to ? s + shift : s);
      stepBreaks_ = std::move(breaks);
      return ack();
    }
    case kInsertVariable:
    case kEditVariable:
    case kDeleteVariable: {
      std::vector<payload::Variable> items;
      if (!payload::readVariables(data, items) || items.empty()) return refuse(kBadArgument);
      // Inserting and editing do the same: the entry under this code and address is written, new
      // or not. Deleting one that does not exist is no error.
      for (const payload::Variable& v : items) {
        if (code == kDeleteVariable) {
          variables_.erase({v.code, v.address});
        } else {
          variables_[{v.code, v.address}] = Variable{v.isBit, v.name, v.comment};
        }
      }
      return ack();
    }
    case kInsertLabel:
    case kEditLabel: {
      std::vector<QByteArray> items;
      if (!payload::readTexts(data, items) || items.empty()) return refuse(kBadArgument);
      std::map<int, QByteArray> labels = labels_;
      for (const QByteArray& t : items) {
        int number = 0;
        QByteArray name;
        if (!labelFromText(t, number, name)) return refuse(kBadArgument);
        labels[number] = name;
        // The text kept from a download goes, because area() prefers it and would go on giving out
        // the old name.
        labelTexts_.erase(number);
      }
      labels_ = std::move(labels);
      return ack();
    }
    case kDeleteLabel:
    case kDeleteLineComment: {
      int from = 0;
      int to = 0;
      if (!payload::readNumberRange(data, from, to) || to < from) return refuse(kBadArgument);
      auto& table = code == kDeleteLabel ? labels_ : lineComments_;
      // Both ends are included: from 2 to 4 removes 2, 3 and 4. An empty stretch is acknowledged
      // too.
      table.erase(table.lower_bound(from), table.upper_bound(to));
      if (code == kDeleteLabel) labelTexts_.erase(labelTexts_.lower_bound(from), labelTexts_.upper_bound(to));
      return ack();
    }
    case kInsertRungComment:
    case kEditRungComment: {
      std::vector<QByteArray> items;
      if (!payload::readTexts(data, items) || items.empty()) return refuse(kBadArgument);
      auto rungs = rungComments_;
      for (const QByteArray& t : items) {
        PayloadReader r(t);
        const int step = static_cast<int>(r.hex(4));
        const int at = static_cast<int>(r.hex(1));
        QByteArray text = r.rest();
        if (r.fail() || !text.endsWith(kCr)) return refuse(kBadArgument);
        // Inserting makes room at the place: the comments of the same step from there on move up
        // by one. With comments at 0, 1 and 2, a new one at 1 pushes the old ones to 2 and 3. An
        // edit skips this and overwrites.
        if (code == kInsertRungComment) {
          std::vector<std::pair<int, QByteArray>> later;
          for (auto it = rungs.lower_bound({step, at}); it != rungs.end() && it->first.first == step;) {
            later.emplace_back(it->first.second + 1, it->second);
            it = rungs.erase(it);
          }
          // The place travels as one hex digit, so 15 is the highest. The refusal drops the
          // working copy, and the stored comments stay as they were.
          for (auto& [s, moved] : later) {
            if (s > 15) return refuse(kTableFull);
            rungs[{step, s}] = moved;
          }
        }
        rungs[{step, at}] = text;
      }
      rungComments_ = std::move(rungs);
      return ack();
    }
    case kDeleteRungComment: {
      payload::RungRange r;
      if (!payload::readRungRange(data, r)) return refuse(kBadArgument);
      // Pairs compare by step first and by place second: from step 10 place 3 to step 12 place 0
      // takes the rest of step 10, all of step 11 and the first comment of step 12.
      const std::pair<int, int> from{r.fromStep, r.fromSeq};
      const std::pair<int, int> to{r.toStep, r.toSeq};
      if (to < from) return refuse(kBadArgument);
      rungComments_.erase(rungComments_.lower_bound(from), rungComments_.upper_bound(to));
      return ack();
    }
    case kInsertLineComment: {
      std::vector<QByteArray> items;
      if (!payload::readTexts(data, items) || items.empty()) return refuse(kBadArgument);
      std::map<int, QByteArray> lines = lineComments_;
      for (const QByteArray& t : items) {
        PayloadReader r(t);
        const int step = static_cast<int>(r.hex(4));
        QByteArray text = r.rest();
        if (r.fail() || !text.endsWith(kCr)) return refuse(kBadArgument);
        lines[step] = text;
      }
      lineComments_ = std::move(lines);
      return ack();
    }
    case kSetStepBreak:
    case kResetStepBreak: {
      std::vector<int> steps;
      if (!payload::readStepList(data, steps) || steps.empty()) return refuse(kBadArgument);
      std::set<int> breaks = stepBreaks_;
      for (int s : steps) {
        if (code == kSetStepBreak) {
          breaks.insert(s);
        } else {
          breaks.erase(s);
        }
      }
      // A table of its size: more breaks than it holds are refused whole.
      if (static_cast<int>(breaks.size()) > kMaxStepBreaks) return refuse(kTableFull);
      stepBreaks_ = std::move(breaks);
      return ack();
    }
    case kSetBitBreak:
    case kSetWordBreak: {
      const bool word = code == kSetWordBreak;
      std::vector<payload::DeviceBreak> items;
      if (!payload::readDeviceBreaks(data, word, items)) return refuse(kBadArgument);
      auto list = word ? wordBreaks_ : bitBreaks_;
      for (const payload::DeviceBreak& b : items) {
        // A break for a device that already has one replaces it, so the table holds one entry for
        // each code and address.
        const auto same = std::find_if(list.begin(), list.end(), [&](const payload::DeviceBreak& o) {
          return o.code == b.code && o.address == b.address;
        });
        if (same != list.end()) {
          *same = b;
        } else {
          list.push_back(b);
        }
      }
      if (static_cast<int>(list.size()) > kMaxDeviceBreaks) return refuse(kTableFull);
      (word ? wordBreaks_ : bitBreaks_) = std::move(list);
      return ack();
    }
    case kReadBitBreaks: return reply(payload::deviceBreaks(bitBreaks_, false));
    case kReadWordBreaks: return reply(payload::deviceBreaks(wordBreaks_, true));
    case kClearDeviceBreaks: {
      quint64 kind = 0;
      if (!payload::readNumber(data, 1, kind) || kind < 1 || kind > 2) return refuse(kBadArgument);
      (kind == 1 ? bitBreaks_ : wordBreaks_).clear();
      return ack();
    }
    case kSetEffectIO: {
      std::vector<payload::EffectIO> items;
      if (!payload::readEffectIO(data, items)) return refuse(kBadArgument);
      // An empty list lifts all forcing. The bits in memory keep the value they had, until
      // something writes them.
      if (items.empty()) {
        effectIO_.clear();
        return ack();
      }
      if (static_cast<int>(items.size()) > kMaxEffectIO) return refuse(kTableFull);
      auto table = effectIO_;
      for (const payload::EffectIO& e : items) {
        // State 0 forces the bit off and 1 forces it on; 2 keeps the entry without forcing; 3
        // takes the entry out.
        if (e.state > 3 || e.direct + e.bit / 16 >= kMemoryWords) return refuse(kBadArgument);
        const auto same = std::find_if(table.begin(), table.end(), [&](const payload::EffectIO& o) {
          return o.code == e.code && o.address == e.address;
        });
        if (e.state == 3) {
          if (same != table.end()) table.erase(same);
        } else if (same != table.end()) {
          *same = e;
        } else {
          table.push_back(e);
        }
      }
      // Checked again after merging, because a request within the limit can still overfill a table
      // that already has entries.
      if (static_cast<int>(table.size()) > kMaxEffectIO) return refuse(kTableFull);
      effectIO_ = std::move(table);
      applyForced();
      return ack();
    }
    case kReadEffectIO: return reply(payload::effectIOAnswer(effectIO_));
    default:
      return refuse(kNotSupported);
  }
}

SimController::Identity SimController::identity() const {
  std::lock_guard lock(mutex_);
  return identity_;
}
void SimController::setIdentity(const Identity& id) {
  std::lock_guard lock(mutex_);
  identity_ = id;
}
int SimController::mode() const {
  std::lock_guard lock(mutex_);
  return hardwareStop_ ? kModeHardwareStop : mode_;
}
void SimController::setMode(int mode) {
  std::lock_guard lock(mutex_);
  if (mode != kModeDebug) async_ = DebugRun{};
  mode_ = mode;
}
void SimController::setHardwareStop(bool held) {
  std::lock_guard lock(mutex_);
  // Letting go of the hardware stop leaves the controller in STOP, not in the mode it had before.
  // While the stop is held, mode_ is hidden behind kModeHardwareStop.
  if (hardwareStop_ && !held) mode_ = kModeStop;
  hardwareStop_ = held;
}
quint64 SimController::password() const {
  std::lock_guard lock(mutex_);
  return password_;
}
void SimController::setPassword(quint64 code) {
  std::lock_guard lock(mutex_);
  password_ = code;
}
quint32 SimController::projectId() const {
  std::lock_guard lock(mutex_);
  return projectId_;
}
void SimController::setProjectId(quint32 id) {
  std::lock_guard lock(mutex_);
  projectId_ = id;
}
std::vector<SimController::Instruction> SimController::program() const {
  std::lock_guard lock(mutex_);
  return program_;
}
// Does not pass through firstUnrun: an instruction whose form cannot be read is taken in and
// marked as not runnable. The run state starts from nothing.
void SimController::setProgram(const std::vector<Instruction>& program) {
  std::lock_guard lock(mutex_);
  program_ = program;
  programChanged();
}
quint32 SimController::checksum() const {
  std::lock_guard lock(mutex_);
  quint32 sum = 0;
  for (const Instruction& i : program_) sum += textChecksum(i.text);
  return sum;
}
std::map<std::pair<int, int>, QByteArray> SimController::rungComments() const {
  std::lock_guard lock(mutex_);
  return rungComments_;
}
std::map<int, QByteArray> SimController::lineComments() const {
  std::lock_guard lock(mutex_);
  return lineComments_;
}
std::map<int, QByteArray> SimController::labels() const {
  std::lock_guard lock(mutex_);
  return labels_;
}
std::map<std::pair<int, quint32>, SimController::Variable> SimController::variables() const {
  std::lock_guard lock(mutex_);
  return variables_;
}
void SimController::setLineComment(int step, const QByteArray& text) {
  std::lock_guard lock(mutex_);
  lineComments_[step] = text;
}
// Keeps the whole text beside the name, so that an upload gives back the label exactly as it was
// set, flags included.
bool SimController::setLabelText(const QByteArray& text) {
  int number = 0;
  QByteArray name;
  if (!labelFromText(text, number, name)) return false;
  std::lock_guard lock(mutex_);
  labels_[number] = name;
  labelTexts_[number] = text;
  return true;
}
void SimController::setRungComment(int step, int seq, const QByteArray& text) {
  std::lock_guard lock(mutex_);
  rungComments_[{step, seq}] = text;
}
quint16 SimController::memory(int address) const {
  std::lock_guard lock(mutex_);
  return address >= 0 && address < kMemoryWords ? memory_[static_cast<std::size_t>(address)] : 0;
}
// Writes the word as given, past the forced bits that writeWord would keep.
void SimController::poke(int address, quint16 value) {
  std::lock_guard lock(mutex_);
  if (address >= 0 && address < kMemoryWords) memory_[static_cast<std::size_t>(address)] = value;
}
bool SimController::parametersCleared() const {
  std::lock_guard lock(mutex_);
  return parametersCleared_;
}
void SimController::setParametersCleared(bool cleared) {
  std::lock_guard lock(mutex_);
  parametersCleared_ = cleared;
}
std::vector<payload::EffectIO> SimController::effectIO() const {
  std::lock_guard lock(mutex_);
  return effectIO_;
}
std::vector<int> SimController::stepBreaks() const {
  std::lock_guard lock(mutex_);
  return {stepBreaks_.begin(), stepBreaks_.end()};
}
std::vector<payload::DeviceBreak> SimController::bitBreaks() const {
  std::lock_guard lock(mutex_);
  return bitBreaks_;
}
std::vector<payload::DeviceBreak> SimController::wordBreaks() const {
  std::lock_guard lock(mutex_);
  return wordBreaks_;
}
std::vector<QByteArray> SimController::log() const {
  std::lock_guard lock(mutex_);
  return {log_.begin(), log_.end()};
}
void SimController::clearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
  logBytes_ = 0;
}
void SimController::setLogging(bool on) {
  std::lock_guard lock(mutex_);
  logging_ = on;
  // Frames already kept are freed too, so heldBytes() no longer counts them.
  if (!on) {
    log_.clear();
    logBytes_ = 0;
  }
}
// A download belongs to its connection, so one left unfinished goes with it and its bytes are no
// longer held.
void SimController::clientClosed(int client) {
  std::lock_guard lock(mutex_);
  downloads_.erase(client);
}
// Counts what clients can make the controller hold on to: the log and the texts of downloads not
// yet committed.
qsizetype SimController::heldBytes() const {
  std::lock_guard lock(mutex_);
  qsizetype bytes = logBytes_;
  for (const auto& [client, d] : downloads_) bytes += d.bytes;
  return bytes;
}

// ---------------------------------------------------------------------------
// Download and upload

std::vector<QByteArray> SimController::answerDownload(int code, int seq, const QByteArray& data) {
  const auto ack = [&] { return std::vector<QByteArray>{makeAck(code, seq)}; };
  const auto refuse = [&](int error) { return std::vector<QByteArray>{makeRefusal(code, seq, error)}; };
  const auto reply = [&](const QByteArray& p) { return std::vector<QByteArray>{makeData(code, seq, p)}; };

  if (code == kDownloadBegin) {
    payload::DownloadBegin b;
    // The parts are two bits, 1 for the program and 2 for the parameters, so 3 means both.
    if (!payload::readDownloadBegin(data, b) || b.parts < 1 || b.parts > 3) return refuse(kBadArgument);
    // A download belongs to the connection that begins it.
    Download& d = downloads_[handlingClient_];
    // Beginning again throws away what the client had sent before without a commit.
    d = Download{};
    d.parts = b.parts;
    d.projectId = b.projectId;
    return ack();
  }
  const auto own = downloads_.find(handlingClient_);
  if (code >= kDownloadProgram && code <= kDownloadParameters) {
    std::vector<QByteArray> items;
    if (own == downloads_.end() || !payload::readTexts(data, items)) return refuse(kBadArgument);
    Download& d = own->second;
    qsizetype bytes = 0;
    for (const QByteArray& t : items) bytes += t.size();
    // d.bytes does not pass the limit, so the subtraction cannot go below zero. Refusing drops all
    // that was gathered, and the client has to begin again.
    if (bytes > kDownloadBytes - d.bytes) {
      // More than any program needs: the download is dropped.
      downloads_.erase(own);
      return refuse(kTableFull);
    }
    d.bytes += bytes;
    // The order of the lists must follow the order of the request codes from kDownloadProgram to
    // kDownloadParameters, since the code's distance from the first is the index.
    std::vector<QByteArray>* into[] = {&d.program, &d.rungs, &d.lines, &d.variables, &d.labels, &d.parameters};
    std::vector<QByteArray>& list = *into[code - kDownloadProgram];
    list.insert(list.end(), items.begin(), items.end());
    return ack();
  }
  if (code == kDownloadCommit) {
    if (!data.isEmpty() || own == downloads_.end()) return refuse(kBadArgument);
    // Taken out before it is tried, so a refused commit ends the download as well; a second commit
    // finds nothing and is refused.
    const Download d = std::move(own->second);
    downloads_.erase(own);
    QByteArray refusal;
    const int error = commitDownload(d, seq, refusal);
    if (error == 0) return ack();
    // commitDownload fills the frame when it has more to say than an error code, such as the step
    // of an instruction that cannot run.
    return {refusal.isEmpty() ? makeRefusal(code, seq, error) : refusal};
  }
  if (code == kReadArea) {
    payload::AreaRead r;
    if (!payload::readAreaRead(data, r) || r.kind < 1 || r.kind > 9 || r.to < r.from) return refuse(kBadArgument);
    // The area is built whole for every chunk asked for, and made_ counts it whole each time. A
    // program changed between two chunks shows in the later one.
    const std::vector<QByteArray> whole = area(r.kind, r.from, r.to);
    for (const QByteArray& item : whole) made_ += item.size();
    const auto groups = payload::chunks(whole, 16000);
    // A chunk past the end is answered with an empty list and no more to come, not with a refusal.
    // Of three groups, chunks 0 and 1 say that more follows and chunk 2 does not.
    if (r.chunk >= groups.size()) return reply(payload::areaAnswer(false, {}));
    return reply(payload::areaAnswer(r.chunk + 1 < groups.size(), groups[r.chunk]));
  }
  // Upload header.
  if (!data.isEmpty()) return refuse(kBadArgument);
  // The single END that resetProgram leaves counts as no program.
  const bool program = program_.size() > 1 || (program_.size() == 1 && program_[0].text != "FFFF");
  return reply(payload::uploadHeader(
      {identity_.series, identity_.type, projectId_, program ? 1 : 0, hasParameters_ ? 1 : 0}));
}

// Reads every text into local tables and puts them in place once the last check has passed, so a
// refused program leaves the controller as it was. Returns 0 or the error, and sets frame when the
// refusal carries details.
int SimController::commitDownload(const Download& download, int seq, QByteArray& frame) {
  const int kBad = kBadArgument;
  if (download.parts & 1) {
    // Everything is checked before anything changes.
    std::vector<Instruction> program;
    int steps = 0;
    for (const QByteArray& t : download.program) {
      payload::ProgramEntry e;
      if (!payload::readProgramEntry(t, e) || e.steps <= 0 || e.text.isEmpty()) return kBad;
      program.push_back({steps, e.steps, e.text, e.form,
                         e.relays.empty() ? QByteArray() : payload::uploadLayout(e.text, e.relayWidth, e.relays)});
      // The texts carry lengths and no positions, so the steps are a running sum: entries of 1, 3
      // and 2 steps start at 0, 1 and 4.
      steps += e.steps;
      if (steps > kMemoryWords) return kBad;  // steps travel as four hex digits
    }
    std::map<std::pair<int, int>, QByteArray> rungs;
    for (const QByteArray& t : download.rungs) {
      // A rung comment is four hex digits of step, one of place, and the text with its closing CR,
      // which is kept in the table.
      PayloadReader r(t);
      const int step = static_cast<int>(r.hex(4));
      const int at = static_cast<int>(r.hex(1));
      const QByteArray text = r.rest();
      if (r.fail() || !text.endsWith(kCr)) return kBad;
      rungs[{step, at}] = text;
    }
    std::map<int, QByteArray> lines;
    for (const QByteArray& t : download.lines) {
      PayloadReader r(t);
      const int step = static_cast<int>(r.hex(4));
      const QByteArray text = r.rest();
      if (r.fail() || !text.endsWith(kCr)) return kBad;
      lines[step] = text;
    }
    std::map<int, QByteArray> labels;
    std::map<int, QByteArray> labelTexts;
    for (const QByteArray& t : download.labels) {
      int number = 0;
      QByteArray name;
      if (!labelFromText(t, number, name)) return kBad;
      labels[number] = name;
      labelTexts[number] = t;
    }
    std::map<std::pair<int, quint32>, Variable> variables;
    for (const QByteArray& t : download.variables) {
      // The record is two hex digits of code, eight of address and a marker, where 0 means a bit,
      // then the name and the comment as hex text, each closed by CR. Anything left over makes it
      // bad.
      PayloadReader r(t);
      const int code = static_cast<int>(r.hex(2));
      const auto address = static_cast<quint32>(r.hex(8));
      const int marker = static_cast<int>(r.hex(1));
      const auto name = textOfHex(r.untilCr());
      const auto comment = textOfHex(r.untilCr());
      if (!r.done() || !name || !comment) return kBad;
      variables[{code, address}] = Variable{marker == 0 ? 1 : 0, *name, *comment};
    }
    if (const std::optional<Unrun> unrun = firstUnrun(program)) {
      frame = refuseUnrun(kDownloadCommit, seq, *unrun, "download");
      return kNotSupported;
    }
    if (program.empty()) {
      resetProgram();
    } else if (mode_ == kModeStop || hardwareStop_) {
      // A new program written to a stopped controller starts afresh.
      program_ = std::move(program);
      programChanged();
    } else {
      // Written while it runs: an online change.
      const std::vector<Instruction> before = std::exchange(program_, std::move(program));
      programChanged(&before);
    }
    rungComments_ = std::move(rungs);
    lineComments_ = std::move(lines);
    labels_ = std::move(labels);
    labelTexts_ = std::move(labelTexts);
    variables_ = std::move(variables);
    // Breaks name steps of the program that has just been replaced.
    stepBreaks_.clear();
    made_ += programBytes();
  }
  // The blocks are joined in the order they came. A download of parameters alone skips the part
  // above and leaves program and run state untouched.
  if (download.parts & 2) {
    QByteArray image;
    for (const QByteArray& p : download.parameters) image += p;
    parameters_ = image;
    hasParameters_ = true;
    parametersCleared_ = false;
  }
  // Taken over whichever parts were sent.
  projectId_ = download.projectId;
  return 0;
}

// Lists one kind of stored data as the texts an upload carries. The limits from and to apply to
// steps, so they count for the program and the two kinds of comments; variables, labels, the
// checksum and the parameters are given whole. A kind without a case gives an empty list.
std::vector<QByteArray> SimController::area(int kind, int from, int to) const {
  std::vector<QByteArray> out;
  switch (kind) {
    case 1:
    case 9:
      for (const Instruction& i : program_) {
        if (i.step >= from && i.step <= to) {
          // Kind 1 prefers the layout prepared for upload where there is one, while kind 9 gives
          // the plain text.
          const QByteArray& text = kind == 1 && !i.upload.isEmpty() ? i.upload : i.text;
          out.push_back(PayloadWriter().hex(static_cast<quint32>(i.step), 4).hex(static_cast<quint32>(i.steps), 2).raw(text).data());
        }
      }
      break;
    case 3:
      for (const auto& [step, text] : lineComments_) {
        if (step >= from && step <= to) out.push_back(PayloadWriter().hex(static_cast<quint32>(step), 4).raw(text).data());
      }
      break;
    case 4:
      for (const auto& [key, text] : rungComments_) {
        if (key.first >= from && key.first <= to) {
          out.push_back(PayloadWriter()
                            .hex(static_cast<quint32>(key.first), 4)
                            .hex(static_cast<quint32>(key.second), 1)
                            .raw(text)
                            .data());
        }
      }
      break;
    case 5:
      for (const auto& [key, v] : variables_) {
        out.push_back(PayloadWriter()
                          .hex(static_cast<quint32>(key.first), 2)
                          .raw("00")
                          .hex(key.second & 0xFFFF, 4)
                          .hex(v.isBit ? 0 : 1, 1)
                          .raw(hexOfText(v.name))
                          .raw(QByteArray(1, kCr))
                          .raw(hexOfText(v.comment))
                          .raw(QByteArray(1, kCr))
                          .data());
      }
      break;
    case 6:
      for (const auto& [number, name] : labels_) {
        const auto text = labelTexts_.find(number);
        // A label without a kept text is written with a count of "00", which labelFromText reads
        // back as the table form without flags.
        out.push_back(text != labelTexts_.end()
                          ? text->second
                          : PayloadWriter().hex(static_cast<quint32>(number), 2).raw("00").raw(name).raw(QByteArray(1, kCr)).data());
      }
      break;
    case 7: {
      // The same sum that kReadProgramCRC answers and checksum() returns, so the three must change
      // together.
      quint32 sum = 0;
      for (const Instruction& i : program_) sum += textChecksum(i.text);
      out.push_back(payload::number(sum, 8));
      break;
    }
    case 8:
      // Cut into blocks of 500: an image of 1200 bytes gives 500, 500 and 200.
      for (qsizetype at = 0; at < parameters_.size(); at += 500) out.push_back(parameters_.mid(at, 500));
      break;
    default: break;
  }
  return out;
}

// Plugging in the same series and type again changes nothing, and the program and memory survive.
// Another one is set up from nothing, and downloads begun on the old one are dropped.
void SimController::plugIn(int series, int type) {
  std::lock_guard lock(mutex_);
  if (identity_.series == series && identity_.type == type) return;
  identity_.series = series;
  identity_.type = type;
  identity_.name = QStringLiteral("VRK-%1%2").arg(series).arg(QChar(type));
  identity_.modules = defaultModules(series, type);
  // Another controller: as delivered.
  clearProgram();
  mode_ = kModeStop;
  hardwareStop_ = false;
  password_ = kNoPassword;
  std::fill(memory_.begin(), memory_.end(), quint16{0});
  parameters_.clear();
  hasParameters_ = false;
  parametersCleared_ = false;
  effectIO_.clear();
  bitBreaks_.clear();
  wordBreaks_.clear();
  downloads_.clear();
  async_ = DebugRun{};
  armedScans_ = -1;
  pc_ = 0;
}

QByteArray SimController::parameters() const {
  std::lock_guard lock(mutex_);
  return parameters_;
}

bool SimController::hasParameters() const {
  std::lock_guard lock(mutex_);
  return hasParameters_;
}

}  // namespace kv::comm
