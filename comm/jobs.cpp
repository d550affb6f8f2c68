// The jobs of the download, upload and compare objects, and the monitoring
// cycle. Each runs on the sending thread and asks the GUI thread for what
// only the main frame knows (the data to send, the slot check) through the
// engine; what it hands to the GUI thread it holds by shared pointer, since
// a call may outlive a job that gave up.

#include <QCoreApplication>

#include <algorithm>
#include <atomic>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/analysis.h"
#include "comm/engine.h"
#include "comm/manager_calls.h"
#include "comm/payload.h"
#include "comm/protocol.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "platform/message_traits.h"

using namespace kv::comm;

namespace {

// Lies above the largest step a frame can carry. BuildFrames clamps the range to 0xFFFF, so a main
// frame that leaves the range alone gets steps 0 to 65535.
constexpr int kWholeRangeTo = 99999;
constexpr qsizetype kChunkChars = 16000;
// Parameter texts are cut into pieces of this many characters: one of 1200 becomes pieces of 500,
// 500 and 200.
constexpr int kParamChars = 500;
// A compare names this many differing steps at most and then writes "..." once, so 25 differences
// give 21 lines.
constexpr int kMaxDifferences = 20;

const QString kCompleted = QStringLiteral("The download has been completed.");
const QString kRefused = QStringLiteral("The download has been refused by the PLC.");

// A refusal that names an instruction the controller does not run.
QString refusedInstructionText(const CVRKCommAnal& anal) {
  // A negative step means that the reply names no instruction, so the general refusal text is
  // used.
  if (anal.GetRefusedStep() < 0) return kRefused;
  return QStringLiteral("The download has been refused by the PLC: it does not run the instruction %1 (step %2).")
      .arg(instructionName(anal.GetRefusedInstruction()))
      .arg(anal.GetRefusedStep());
}
const QString kCancelled = QStringLiteral("The download has been cancelled.");

// The frames of one download, built on the GUI thread.
struct Frames {
  // Owned here between building and sending; sendFrames moves the items into the chain. Outside
  // this file the struct travels as a shared_ptr<void>.
  std::vector<std::unique_ptr<CVRKCommData>> items;
};

// One request with its readable call text, the code's name followed by `args` in brackets. The
// reply id is cut to its low 16 bits.
std::unique_ptr<CVRKCommData> item(int code, unsigned replyId, const QByteArray& payload, const QString& args) {
  return std::make_unique<CVRKCommData>(code, static_cast<int>(replyId & 0xFFFF), payload,
                                        codeName(code) + QLatin1Char('(') + args + QLatin1Char(')'));
}

// The execution form of the instruction the catalogue analysed last.
QByteArray formOf(CVRKAppCommand& catalogue, CVRKDeviceContainer* map) {
  // Reads the state that ParsingProgram left in the catalogue, so it has to run right after the
  // parse, before another text is analysed. At most 15 operands are taken.
  payload::ExecForm f;
  f.id = catalogue.GetCommandID();
  for (int i = 0; i < catalogue.GetOperandCount() && i < 15; ++i) {
    const CVRKUsedDeviceEntity* used = catalogue.GetUsedDeviceEntity(i);
    if (used == nullptr) continue;
    payload::Operand o;
    CVRKDeviceEntity* device = used->GetDeviceEntity();
    // An operand without a device is a plain number; its value goes into the form in place of an
    // address.
    if (device == nullptr) {
      o.constant = true;
      o.value = static_cast<qint32>(used->GetValue());
    } else {
      o.word = device->GetDirectAddr();
      o.bit = device->IsBitDevice() ? device->GetBitAddr() : 0;
      // A timer or counter also names its contact.
      CVRKDeviceGroup* group = device->GetDeviceGroup();
      // The first operand that is a timer or counter word supplies the contact: the bit device of
      // the same address in the group's bit code. Later ones leave it as it is, since a form has
      // room for one contact.
      if (!f.hasContact && map != nullptr && group != nullptr && device->IsTimerCountDeviceEntity() &&
          !device->IsBitDevice()) {
        CVRKDeviceEntity* contact = map->GetDeviceEntity(group->GetBitCode(), device->GetAddr());
        if (contact != nullptr && contact->IsBitDevice()) {
          f.hasContact = true;
          f.contactWord = contact->GetDirectAddr();
          f.contactBit = contact->GetBitAddr();
        }
      }
    }
    f.operands.push_back(o);
  }
  return payload::execForm(f);
}

// Where the address fields of the step-relay operands lie in the text, in
// the download layout (bit field first); the catalogue reads the upload
// layout (word field first), into which the controller turns them. Operand
// fields follow the instruction id, each a code, a flag digit and the
// address field; a field of code 32 is taken when the text then reads.
std::vector<int> relayFields(const QByteArray& text, int width) {
  // Walks fields of 3 + width characters after the four-character id. With width 5, "0012"
  // followed by "20", "0" and "00005" has its field at 4, so the position returned is 7, where the
  // address digits start. An incomplete field at the end stops the walk, and positions above
  // 0xFFFF are not reported.
  std::vector<int> out;
  const int operand = 3 + width;
  for (qsizetype at = 4; at + operand <= text.size() && at + 3 <= 0xFFFF; at += operand) {
    if (text.mid(at, 2) == "20") out.push_back(static_cast<int>(at + 3));
  }
  return out;
}

}  // namespace

// Fills in the steps, the form and the relay positions of `e` from its text. The defaults are set
// first, so an entry used before does not keep old results. Without a catalogue it succeeds with
// one step and no form; for a text the catalogue cannot read it returns false with zero steps,
// which the caller has to replace.
bool kv::comm::analyseInstruction(CVRKAppCommand* catalogue, CVRKDeviceContainer* map, payload::ProgramEntry& e) {
  e.steps = 1;
  e.form.clear();
  e.relays.clear();
  e.relayWidth = 0;
  if (catalogue == nullptr) return true;
  // Digits in an operand's address field: nine for the wide series, otherwise five. Without a map
  // five is assumed.
  const int width = map != nullptr && map->IsWideSeries() ? 9 : 5;
  const std::vector<int> relays = relayFields(e.text, width);
  // The catalogue gets a converted copy; e.text itself stays in the download layout, which is what
  // goes to the controller.
  const QByteArray upload = relays.empty() ? e.text : payload::uploadLayout(e.text, width, relays);
  const QByteArray terminated = upload + '\0';
  if (catalogue->ParsingProgram(terminated.constData()) <= 0 || catalogue->GetStepCount() <= 0) {
    e.steps = 0;
    return false;
  }
  e.steps = catalogue->GetStepCount();
  e.form = formOf(*catalogue, map);
  e.relays = relays;
  // A width of 0 goes with an empty relay list, so the two fields agree on whether there is
  // anything to convert.
  e.relayWidth = relays.empty() ? 0 : width;
  return true;
}

namespace {

// The program entries with their steps, counted from `from`. A text the
// catalogue cannot read counts one step and carries no form.
std::vector<payload::ProgramEntry> programEntries(const QStringList& texts, int from, CVRKAppCommand* catalogue,
                                                  CVRKDeviceContainer* map) {
  // Each entry starts where the one before it ended. From step 10, texts of 1 and 2 steps and then
  // an unreadable one get the steps 10, 11 and 13, and a following text would get 14.
  std::vector<payload::ProgramEntry> out;
  int step = from;
  for (const QString& text : texts) {
    payload::ProgramEntry e;
    e.step = step;
    e.text = text.toLatin1();
    // The failed analysis left zero steps; counting one keeps two entries from sharing a step
    // number.
    if (!analyseInstruction(catalogue, map, e)) e.steps = 1;
    // The cap comes before the addition, so the next entry's step agrees with the step count
    // stored in this one.
    e.steps = std::min(e.steps, 0xFF);
    step += e.steps;
    out.push_back(std::move(e));
  }
  return out;
}

// A variable text of the main frame ("%02X%1X%05X" code, flag, address,
// or "%02X%1X%09X" for the wide series, the kind digit, then name hex CR
// comment hex CR; texts without the kind digit are taken as well)
// in the controller's form: "%02X" code, "%08X" address, "%1X" marker,
// name hex CR, comment hex CR. False for a text of another shape.
bool normaliseVariable(const QByteArray& text, CVRKDeviceContainer* map, QByteArray& out) {
  const int addressDigits = map != nullptr && map->IsWideSeries() ? 9 : 5;
  quint64 code = 0;
  quint64 address = 0;
  // The flag digit is checked but not passed on. A text too short to have one yields 'x' here,
  // which is no hex digit, and is turned down.
  if (!payload::readNumber(text.left(2), 2, code) || hexDigit(text.size() > 2 ? text[2] : 'x') < 0 ||
      !payload::readNumber(text.mid(3, addressDigits), addressDigits, address)) {
    return false;
  }
  QByteArray rest = text.mid(3 + addressDigits);
  qsizetype cr = rest.indexOf(kCr);
  // The device's text carries its kind digit ("0" bit, "1" word) before the
  // name; a name in hex has an even length, so an odd one starts with it.
  int marker = 1;
  if (cr > 0 && cr % 2 == 1) {
    if (rest[0] != '0' && rest[0] != '1') return false;
    marker = rest[0] == '0' ? 0 : 1;
    rest.remove(0, 1);
    --cr;
  }
  // The rest must hold exactly two CRs, the second as its last character. An empty name or comment
  // passes, since two CRs next to each other satisfy this.
  if (cr < 0 || !rest.endsWith(kCr) || rest.indexOf(kCr, cr + 1) != rest.size() - 1) return false;
  for (char c : rest) {
    if (c != kCr && hexDigit(c) < 0) return false;
  }
  // When the map knows the device, its kind overrides the digit in the text and the default of 1.
  if (map != nullptr) {
    CVRKDeviceEntity* device = map->GetDeviceEntity(static_cast<int>(code), static_cast<int>(address));
    if (device != nullptr) marker = device->IsBitDevice() ? 0 : 1;
  }
  out = PayloadWriter().hex(code, 2).hex(address & 0xFFFFFFFF, 8).hex(static_cast<quint32>(marker), 1).raw(rest).data();
  return true;
}

// Spreads the texts over as many frames of one code as the chunk limit asks for. `ok` speaks for
// the whole list: if one text is bad, all its frames are marked as having a bad argument and carry
// an empty payload.
void addTexts(Frames& frames, int code, unsigned replyId, const std::vector<QByteArray>& texts, bool ok) {
  for (const std::vector<QByteArray>& group : payload::chunks(texts, kChunkChars)) {
    auto it = item(code, replyId, ok ? payload::texts(group) : QByteArray(), QString::number(group.size()));
    if (!ok) it->setBadArgument();
    frames.items.push_back(std::move(it));
  }
}

// toLatin1 loses characters outside Latin-1, so BuildFrames checks the same list with isLatin and
// passes the result on with the bytes.
std::vector<QByteArray> latin(const QStringList& list) {
  std::vector<QByteArray> out;
  for (const QString& t : list) out.push_back(t.toLatin1());
  return out;
}

// Stricter than the name suggests: characters up to 0x7E pass, so accented letters fail too.
// Control characters pass, which the CRs in variable texts need.
bool isLatin(const QStringList& list) {
  for (const QString& t : list) {
    for (QChar c : t) {
      if (c.unicode() > 0x7E) return false;
    }
  }
  return true;
}

// Reads one area chunk by chunk; 0 or the error.
int readArea(Engine& engine, CVRKMakeCommEx& chain, unsigned replyId, int kind, int from, int to,
             std::vector<QByteArray>& out) {
  // Asks for chunk 0, 1, 2 and so on until an answer says that no more follow. The items are
  // appended to `out`, so after an error it still holds those of the earlier chunks.
  for (quint32 chunk = 0;; ++chunk) {
    auto it = item(kReadArea, replyId, payload::areaRead({kind, from, to, chunk}),
                   QStringLiteral("%1, %2").arg(kind).arg(chunk));
    // Taken before the move; the chain then owns the object, and its address stays the same.
    CVRKCommData& data = *it;
    chain.Add(std::move(it));
    // The sequence number is the request's place in the chain, modulo 16. After the upload header
    // at 0, the first area request gets 1, and the seventeenth request of a chain gets 0 again.
    if (const int error = engine.exchangeItem(data, (chain.GetCommDataSize() - 1) % 16)) return error;
    const QStringList& answers = data.GetRecvDataArray();
    Frame f;
    // An exchange can succeed and still bring an unusable answer: none at all, a damaged frame, or
    // a kind other than STX. This is reported as -3, the same as a payload that cannot be read.
    if (answers.isEmpty() || parseFrame(toCodePage(answers.front()), f) != FrameStatus::Ok || f.kind != kStx) {
      return -3;
    }
    bool more = false;
    std::vector<QByteArray> items;
    if (!payload::readAreaAnswer(f.payload, more, items)) return -3;
    // Appended before the `more` test, so the items of the last chunk are kept as well.
    out.insert(out.end(), items.begin(), items.end());
    if (!more) return 0;
  }
}

QStringList strings(const std::vector<QByteArray>& items) {
  QStringList out;
  for (const QByteArray& b : items) out << QString::fromLatin1(b);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// GUI thread helpers

void CVRKCommManager::OutputLine(const QString& line) {
  // The message carries a pointer to this local copy, which is valid just for the length of the
  // send.
  QString text = line;
  kv::send<kv::wm::UM_OUTPUT_TEXT>(m_pWindow.data(), {}, &text);
}

// Asks the main frame for the data, then reads it from `d` and turns it into frames: begin, the
// program texts, the parameters, commit. Returns the number of frames, or 0 when the connection
// ended during the request or neither part is wanted.
int CVRKCommManager::BuildFrames(CVRKCommDownload* d, std::shared_ptr<void>& out, unsigned replyId, QObject*) {
  d->m_nFromStep = 0;
  d->m_nToStep = kWholeRangeTo;
  // Held before the send, because the handler may end the connection; the flag must be readable
  // without touching this object.
  const std::shared_ptr<CallState> calls = m_pCalls;
  kv::send<kv::wm::UM_COMM_DOWNLOAD_DATA>(m_pWindow.data(), m_nProjectID);
  if (!calls->alive) return 0;  // the handler ended the connection for good
  auto frames = std::make_shared<Frames>();
  // Read after the send, so a handler that changes the parts or the step range has its way.
  const bool program = d->m_nProgramPart != 0;
  const bool params = d->m_nParamPart != 0;
  if (!program && !params) {
    out.reset();
    return 0;
  }
  const int from = std::clamp(d->m_nFromStep, 0, 0xFFFF);
  const int to = std::clamp(d->m_nToStep, 0, 0xFFFF);
  // The parts are bits, 1 for the program and 2 for the parameters, so a download of both
  // announces 3.
  payload::DownloadBegin begin{(program ? 1 : 0) | (params ? 2 : 0), from, to, static_cast<quint32>(d->m_nProjectID)};
  frames->items.push_back(item(kDownloadBegin, replyId, payload::downloadBegin(begin),
                               QStringLiteral("%1, %2, %3, %4").arg(begin.parts).arg(from).arg(to).arg(begin.projectId)));
  if (program) {
    std::vector<QByteArray> entries;
    bool ok = isLatin(d->m_arrayNmemonic);
    for (const payload::ProgramEntry& e : programEntries(d->m_arrayNmemonic, from, m_pAppCommand, m_pOrvane)) {
      // Steps grow with the texts, so a long program can run past 0xFFFF even from a valid start.
      // That marks the program frames as bad.
      ok = ok && e.step <= 0xFFFF;
      entries.push_back(payload::programEntry(e));
    }
    addTexts(*frames, kDownloadProgram, replyId, entries, ok);
    addTexts(*frames, kDownloadRungComments, replyId, latin(d->m_arrayRungComment), isLatin(d->m_arrayRungComment));
    addTexts(*frames, kDownloadLineComments, replyId, latin(d->m_arrayLineComment), isLatin(d->m_arrayLineComment));
    std::vector<QByteArray> variables;
    bool varsOk = isLatin(d->m_arrayVariable);
    for (const QString& v : d->m_arrayVariable) {
      QByteArray normal;
      // After the first bad variable the others are no longer converted and go in as empty texts.
      // This does no harm, since addTexts then drops the payload of the whole list.
      varsOk = varsOk && normaliseVariable(v.toLatin1(), m_pOrvane, normal);
      variables.push_back(normal);
    }
    addTexts(*frames, kDownloadVariables, replyId, variables, varsOk);
    addTexts(*frames, kDownloadLabels, replyId, latin(d->m_arrayLabel), isLatin(d->m_arrayLabel));
  }
  if (params) {
    std::vector<QByteArray> pieces;
    bool ok = isLatin(d->m_arrayParameter);
    for (const QString& p : d->m_arrayParameter) {
      // Cut as characters before the conversion to bytes. An empty parameter text gives no piece.
      for (qsizetype at = 0; at < p.size(); at += kParamChars) pieces.push_back(p.mid(at, kParamChars).toLatin1());
    }
    addTexts(*frames, kDownloadParameters, replyId, pieces, ok);
  }
  // Goes last, after all the data frames; sendFrames stops at the first refusal, so a refused
  // download never gets as far as the commit.
  frames->items.push_back(item(kDownloadCommit, replyId, {}, {}));
  const int count = static_cast<int>(frames->items.size());
  out = frames;
  return count;
}

// ---------------------------------------------------------------------------
// Download

int CVRKCommDownload::MakeFrame() {
  // Keeps the frames in the object until DoDownload() without arguments sends them. The count
  // returned is that of BuildFrames.
  return m_pManager->BuildFrames(this, m_pFrames, 1125, nullptr);
}

// Needs MakeFrame to have been called before; with no frames waiting, QueueFrames returns 0 and
// sends nothing.
int CVRKCommDownload::DoDownload() {
  return m_pManager->StartJob(QStringLiteral("DoDownload()"), [this] { return m_pManager->QueueFrames(); });
}

// Builds its own frames inside the job, so it neither needs nor uses what MakeFrame left behind.
int CVRKCommDownload::DoDownload(QObject* window, int flag) {
  return m_pManager->StartJob(QStringLiteral("DoDownload(%1, %2)")
                                  .arg(window ? QStringLiteral("window") : QStringLiteral("null"))
                                  .arg(flag),
                              [this, window, flag] { return m_pManager->StartDownload(window, flag); });
}

namespace {

// Sends the frames as one chain; delivers the reply (or error) and the line.
void sendFrames(Engine& engine, std::shared_ptr<Frames> frames, QObject* window,
                std::function<void(const QString&)> line) {
  auto chain = std::make_unique<CVRKMakeCommEx>(window);
  // The chain takes over the items, since it is delivered with the reply and has to outlive this
  // call. The emptied list is then cleared.
  for (auto& it : frames->items) chain->Add(std::move(it));
  frames->items.clear();
  int error = 0;
  bool refused = false;
  QString refusal = kRefused;
  for (int i = 0; i < chain->GetCommDataSize() && !refused; ++i) {
    CVRKCommData& data = *chain->GetCommData(i);
    error = engine.exchangeItem(data, i % 16);
    // When the engine is shutting down, neither the reply nor the line is delivered.
    if (engine.ending()) return;
    if (error != 0) break;
    CVRKCommAnal anal;
    // A frame counts as accepted when its answer can be analysed and is an ACK; anything else ends
    // the loop as a refusal.
    refused = anal.Anal(&data.GetRecvDataArray()) < 1 || anal.GetAnalCode() != kAck;
    if (refused) refusal = refusedInstructionText(anal);
  }
  Finished f;
  const int first = chain->GetCommData(0) != nullptr ? chain->GetCommData(0)->GetRequestCode() : 0;
  chain->SetSendedPackitOK(error == 0 ? 1 : 0);
  // A refusal is not a communication error: `error` stays 0, so the window gets UM_COMM_REPLY and
  // the refusal shows in the output line alone.
  f.message = error == 0 ? kv::UM_COMM_REPLY : kv::UM_COMM_ERROR;
  // A reply carries the request code of the first frame. An error is negative and is widened as a
  // signed value first, so the receiver can turn it back into, say, -1.
  f.wParam = error == 0 ? static_cast<quintptr>(first) : static_cast<quintptr>(static_cast<qintptr>(error));
  f.chain = std::move(chain);
  engine.finish(std::move(f));
  const QString text = error != 0 ? kCancelled : refused ? refusal : kCompleted;
  Finished l;
  // Runs later on the GUI thread, so it holds copies of the callback and the text. It is queued
  // after the reply and so follows it.
  l.action = [line, text] { line(text); };
  engine.finish(std::move(l));
}

// Decrements the job count when the job ends, however it ends.
struct JobCount {
  // Takes over a count that was already raised; it does not raise it itself. Copying is ruled out
  // because a second object would lower the count twice.
  explicit JobCount(std::shared_ptr<std::atomic<int>> count) : count_(std::move(count)) {}
  ~JobCount() { --*count_; }
  JobCount(const JobCount&) = delete;
  JobCount& operator=(const JobCount&) = delete;
  std::shared_ptr<std::atomic<int>> count_;
};

}  // namespace

int CVRKCommManager::QueueFrames() {
  if (!m_pEngine) return 0;
  auto frames = std::static_pointer_cast<Frames>(m_pDownload->m_pFrames);
  // Taken out of the object at once, so calling DoDownload() twice after one MakeFrame sends the
  // frames once.
  m_pDownload->m_pFrames.reset();
  if (!frames || frames->items.empty()) return 0;
  auto jobs = m_pJobs;
  // Raised before the job is queued, so a StartDownload that follows already sees a job under way.
  ++*jobs;
  // Becomes null when the window is destroyed; the line is then dropped.
  QPointer<QObject> bound = m_pWindow;
  CVRKCommManager* self = this;
  m_pEngine->enqueueJob([self, frames, jobs, bound](Engine& engine) {
    JobCount count(jobs);
    sendFrames(engine, frames, nullptr, [self, bound](const QString& text) {
      if (bound) self->OutputLine(text);
    });
  });
  // Means that the job was queued; how the download went is told later by the reply and the line.
  return 1;
}

int CVRKCommManager::StartDownload(QObject* window, int flag) {
  // Any job still counted, whether a download, an upload or a compare, makes this return 0 without
  // queueing anything.
  if (!m_pEngine || m_pJobs->load() > 0) return 0;
  auto jobs = m_pJobs;
  ++*jobs;
  CVRKCommManager* self = this;
  QPointer<QObject> replyTo(window);
  m_pEngine->enqueueJob([self, jobs, replyTo, flag](Engine& engine) {
    JobCount count(jobs);
    // Flag 0 sends program and parameters under reply id 1064, after the module check. Any other
    // flag sends the program alone under 1125, without the check and without a window for the
    // reply.
    const unsigned replyId = flag == 0 ? 1064 : 1125;
    // The GUI call may still run after the job has given up, so it writes into a shared holder and
    // not into a local of the job.
    auto holder = std::make_shared<std::shared_ptr<void>>();
    const auto line = [self](const QString& text) { self->OutputLine(text); };
    const std::optional<qintptr> built = engine.callGui([self, holder, flag, replyId] {
      CVRKCommDownload* d = self->GetClassDownload();
      d->m_nProgramPart = 1;
      d->m_nParamPart = flag == 0 ? 1 : 0;
      return static_cast<qintptr>(self->BuildFrames(d, *holder, replyId, nullptr));
    });
    if (!built || engine.ending()) return;
    auto frames = std::static_pointer_cast<Frames>(*holder);
    // BuildFrames left nothing, because the connection ended or no part was wanted; the job ends
    // without a reply or a line.
    if (!frames) return;
    if (flag == 0) {
      // The installed modules, checked by the main frame against the project.
      CVRKCommData modules(kReadModule, 1064, {}, QStringLiteral("ReadMoudule()"));
      const int error = engine.exchangeItem(modules, 0);
      if (engine.ending()) return;
      CVRKCommAnal anal;
      if (error != 0 || anal.Anal(&modules.GetRecvDataArray()) < 1 || anal.GetAnalCode() != kReadModule) {
        Finished f;
        f.message = kv::UM_COMM_ERROR;
        f.wParam = static_cast<quintptr>(static_cast<qintptr>(error != 0 ? error : -3));
        // No chain exists yet at this point, and the request is a local object. A new chain with a
        // copy of the request and its answers is built for the error to carry.
        f.chain = std::make_unique<CVRKMakeCommEx>(replyTo.data());
        f.chain->Add(std::make_unique<CVRKCommData>(kReadModule, 1064, QByteArray(), modules.GetCallText()));
        f.chain->GetCommData(0)->setRecvDataArray(modules.GetRecvDataArray());
        engine.finish(std::move(f));
        Finished l;
        l.action = [line] { line(kCancelled); };
        engine.finish(std::move(l));
        return;
      }
      auto slotList = std::make_shared<std::vector<QStringList>>();
      for (int i = 0; i < anal.GetModuleCount(); ++i) {
        int slot = 0, number = 0;
        QString text, ioType;
        anal.GetModuleInfo(i, slot, number, text, ioType);
        // Slot and number become upper-case hex, and the first four characters of the text a
        // four-digit decimal: slot 10, number 26 and "0012" give "A", "1A" and "0012". Text that
        // is not a number gives "0000".
        slotList->push_back({QString::asprintf("%X", slot), QString::asprintf("%X", number),
                          QString::asprintf("%04d", text.left(4).toInt())});
      }
      const std::optional<qintptr> consistent = engine.callGui([self, slotList] {
        return qintptr{kv::send<kv::wm::UM_CHECK_EXT_SLOTS>(self->GetWindow(), {}, slotList.get())};
      });
      if (!consistent || engine.ending()) return;
      // The main frame answers 0 when the modules do not fit the project. Nothing has been sent by
      // then, and the cancel line is the sole report.
      if (*consistent == 0) {
        Finished l;
        l.action = [line] { line(kCancelled); };
        engine.finish(std::move(l));
        return;
      }
    }
    sendFrames(engine, frames, flag == 0 ? replyTo.data() : nullptr, line);
  });
  return 1;
}

// ---------------------------------------------------------------------------
// Upload

namespace {

// Shared by the job and the waiting caller, so it stays valid when either ends first. The areas
// are indexed by their kind, 1 to 8, and element 0 stays empty.
struct UploadState {
  std::atomic<bool> done{false};  // set last, by the sending thread
  bool ok = false;
  payload::UploadHeader header;
  std::vector<QByteArray> areas[9];
};

}  // namespace

int CVRKCommUpload::DoUpload(QObject* window, int flag) {
  return m_pManager->StartJob(QStringLiteral("DoUpload(%1, %2)")
                                  .arg(window ? QStringLiteral("window") : QStringLiteral("null"))
                                  .arg(flag),
                              [this] { return m_pManager->RunUpload(this); });
}

// Unlike a download, this waits: the job reads everything on the sending thread while waitFor
// serves calls here, and the results are then copied into `upload`. It returns 1 when all of it
// has arrived; otherwise it returns 0 and leaves `upload` as it was.
int CVRKCommManager::RunUpload(CVRKCommUpload* upload) {
  if (!m_pEngine) return 0;
  auto state = std::make_shared<UploadState>();
  auto jobs = m_pJobs;
  ++*jobs;
  m_pEngine->enqueueJob([state, jobs](Engine& engine) {
    {
      JobCount count(jobs);
      auto chain = std::make_unique<CVRKMakeCommEx>(nullptr);
      auto header = item(kUploadHeader, 1064, {}, {});
      CVRKCommData& h = *header;
      chain->Add(std::move(header));
      int error = engine.exchangeItem(h, 0);
      bool ok = error == 0;
      if (ok) {
        Frame f;
        const QStringList& answers = h.GetRecvDataArray();
        ok = !answers.isEmpty() && parseFrame(toCodePage(answers.front()), f) == FrameStatus::Ok && f.kind == kStx &&
             payload::readUploadHeader(f.payload, state->header);
      }
      // Stops at the first area that fails, so a partly read controller never counts as a success.
      for (int kind = 1; ok && kind <= 8; ++kind) {
        error = readArea(engine, *chain, 1064, kind, 0, 0xFFFF, state->areas[kind]);
        ok = error == 0;
      }
      // Written before `done`, whose atomic store makes this and the areas visible to the waiting
      // thread.
      state->ok = ok;
      // Other failures, such as an unreadable answer (-3), send no message; the caller learns of
      // them from the return value 0.
      if (!engine.ending() && (error == -1 || error == -2)) {
        // A controller that went away is reported as for any chain, once
        // the read has come back empty-handed.
        chain->SetSendedPackitOK(0);
        Finished f;
        f.message = kv::UM_COMM_ERROR;
        f.wParam = static_cast<quintptr>(static_cast<qintptr>(error));
        f.chain = std::move(chain);
        engine.finish(std::move(f));
      }
    }
    // The job stops counting as running before its caller sees it done, so
    // the caller can start the next one at once.
    state->done = true;
  });
  // Held in a local, because after the wait this object may no longer exist.
  const std::shared_ptr<CallState> calls = m_pCalls;
  bool finished = false;
  {
    // The calls served while waiting may delete this manager.
    CallScope scope(calls);
    finished = m_pEngine->waitFor([state] { return state->done.load(); });
  }
  // `alive` has to be tested first: if the manager is gone, neither its members nor `upload` may
  // be touched.
  if (!calls->alive || !finished || !state->ok) return 0;
  upload->m_nSeriesCode = state->header.series;
  upload->m_nTypeCode = state->header.type;
  upload->m_nProjectID = static_cast<int>(state->header.projectId);
  upload->m_nProgramFlag = static_cast<quint32>(state->header.programFlag);
  upload->m_nParamFlag = static_cast<quint32>(state->header.paramFlag);
  QStringList program;
  // An entry starts with four digits for the step and two for the number of steps, so the text
  // begins at index 6.
  for (const QByteArray& e : state->areas[1]) program << QString::fromLatin1(e.mid(6));  // step and steps first
  upload->m_arrProgram = program;
  upload->m_arrLineComment = strings(state->areas[3]);
  upload->m_arrRungComment = strings(state->areas[4]);
  upload->m_arrVariable = strings(state->areas[5]);
  upload->m_arrLabel = strings(state->areas[6]);
  upload->m_arrKind7 = strings(state->areas[7]);
  upload->m_arrParameter = strings(state->areas[8]);
  return 1;
}

// ---------------------------------------------------------------------------
// Compare

int CVRKCommCompare::DoCompare(QObject* window, int program, int parameter, int fromStep, int toStep) {
  return m_pManager->StartJob(QStringLiteral("DoCompare(%1, %2, %3, %4, %5)")
                                  .arg(window ? QStringLiteral("window") : QStringLiteral("null"))
                                  .arg(program)
                                  .arg(parameter)
                                  .arg(fromStep)
                                  .arg(toStep),
                              [=, this] { return m_pManager->StartCompare(window, program, parameter, fromStep, toStep); });
}

namespace {

// The project's side of the compare, written on the GUI thread and read by the job once the call
// has returned.
struct CompareData {
  std::vector<payload::ProgramEntry> program;
  QByteArray parameters;
};

}  // namespace

// Queues a job that takes the project's data from the GUI thread, reads the controller's and
// compares the two. The result arrives as output lines; the return value 1 just means that the job
// was queued.
int CVRKCommManager::StartCompare(QObject*, int program, int parameter, int fromStep, int toStep) {
  if (!m_pEngine) return 0;
  auto jobs = m_pJobs;
  ++*jobs;
  CVRKCommManager* self = this;
  const std::shared_ptr<CallState> calls = m_pCalls;
  m_pEngine->enqueueJob([self, calls, jobs, program, parameter, fromStep, toStep](Engine& engine) {
    JobCount count(jobs);
    auto data = std::make_shared<CompareData>();
    const std::optional<qintptr> got = engine.callGui([self, calls, data, fromStep, toStep] {
      CVRKCommCompare* c = self->GetClassCompare();
      // Set before the message, so the handler can see which steps are asked for.
      c->m_nFromStep = fromStep;
      c->m_nToStep = toStep;
      kv::send<kv::wm::UM_COMM_COMPARE_DATA>(self->GetWindow(), self->GetProjectID());
      if (!calls->alive) return qintptr{0};
      data->program = programEntries(c->m_arrayNmemonic, std::clamp(fromStep, 0, 0xFFFF), self->GetAppCommand(),
                                     self->GetOrvane());
      // Joined into one text, as the controller's pieces are further down, so it does not matter
      // where either side was cut.
      data->parameters = c->m_arrayParameter.join(QString()).toLatin1();
      return qintptr{1};
    });
    if (!got || *got == 0 || engine.ending()) return;
    auto chain = std::make_unique<CVRKMakeCommEx>(nullptr);
    std::vector<QByteArray> controllerProgram;
    std::vector<QByteArray> controllerParams;
    int error = 0;
    const int from = std::clamp(fromStep, 0, 0xFFFF);
    const int to = std::clamp(toStep, 0, 0xFFFF);
    if (program) error = readArea(engine, *chain, 1064, 9, from, to, controllerProgram);
    // The parameters are read as a whole; the step range applies to the program. An error in the
    // program area skips this read.
    if (error == 0 && parameter) error = readArea(engine, *chain, 1064, 8, 0, 0xFFFF, controllerParams);
    if (engine.ending()) return;
    if (error != 0) {
      Finished f;
      f.message = kv::UM_COMM_ERROR;
      f.wParam = static_cast<quintptr>(static_cast<qintptr>(error));
      f.chain = std::move(chain);
      engine.finish(std::move(f));
      return;
    }
    QStringList lines;
    if (program) {
      std::vector<int> differ;
      // Entries are compared by position and not by step. If the project holds A, B, C and the
      // controller A, C, then position 1 differs (B against C) and position 2 exists on one side,
      // so two differences are listed although one instruction is missing.
      const std::size_t n = std::max(controllerProgram.size(), data->program.size());
      int lastStep = from;
      for (std::size_t i = 0; i < n; ++i) {
        int step = lastStep;
        QByteArray theirText;
        if (i < controllerProgram.size()) {
          quint64 s = 0;
          payload::readNumber(controllerProgram[i].left(4), 4, s);
          step = static_cast<int>(s);
          theirText = controllerProgram[i].mid(6);
        }
        // The controller's step is used where it has an entry; past its end, the project's own
        // step names the place.
        if (i < data->program.size() && i >= controllerProgram.size()) step = data->program[i].step;
        const QByteArray ourText = i < data->program.size() ? data->program[i].text : QByteArray();
        if (i >= controllerProgram.size() || i >= data->program.size() || ourText != theirText) differ.push_back(step);
        lastStep = step;
      }
      if (differ.empty()) {
        lines << QStringLiteral("Program consistent (steps %1-%2).").arg(fromStep).arg(toStep);
      } else {
        for (std::size_t i = 0; i < differ.size() && i < kMaxDifferences; ++i) {
          lines << QStringLiteral("Program differs at step %1.").arg(differ[i]);
        }
        if (differ.size() > kMaxDifferences) lines << QStringLiteral("...");
      }
    }
    if (parameter) {
      QByteArray theirs;
      for (const QByteArray& p : controllerParams) theirs += p;
      lines << (theirs == data->parameters ? QStringLiteral("Parameters consistent.")
                                           : QStringLiteral("Parameters differ."));
    }
    // One delivery per line, queued in order, because the output window belongs to the GUI thread.
    for (const QString& text : lines) {
      Finished l;
      l.action = [self, text] { self->OutputLine(text); };
      engine.finish(std::move(l));
    }
  });
  return 1;
}

// ---------------------------------------------------------------------------
// Monitoring

struct CVRKCommManager::MonitorState {
  // Makes the first cycle collect the addresses, whatever the main frame answers.
  bool first = true;
  // Kept between cycles, so a cycle without a new collection polls the same words again.
  std::vector<int> addresses;
};

void CVRKCommManager::InstallMonitor() {
  if (!m_pEngine) return;
  auto state = std::make_shared<MonitorState>();
  m_pMonitorState = state;
  CVRKCommManager* self = this;
  m_pEngine->setMonitor(
      [self, state](Engine& engine) {
        // Collecting asks the main frame and so runs on the GUI thread; 0 or no result skips this
        // cycle.
        const std::optional<qintptr> go = engine.callGui([self, state] { return self->MonitorCollect(*state); });
        if (!go || *go == 0 || engine.ending()) return;
        std::vector<int> addresses = state->addresses;  // set on the GUI thread during the call
        if (addresses.empty()) return;
        CVRKCommData read(kMonitorRead, 0, payload::monitorRead(addresses), QString());
        int error = engine.exchangeItem(read, 0);
        if (engine.ending()) return;
        CVRKCommAnal anal;
        // Values are matched to addresses by index, so an answer with a different number of them
        // is useless and counts as -3.
        if (error == 0 && (anal.Anal(&read.GetRecvDataArray()) < 1 || anal.GetAnalCode() != kMonitorRead ||
                           anal.GetDWordArray().size() != addresses.size())) {
          error = -3;
        }
        if (error != 0) {
          engine.callGui([self, error] {
            kv::send<kv::wm::UM_COMM_ERROR>(self->GetWindow(), error, nullptr);
            return qintptr{0};
          });
          return;
        }
        const std::vector<quint32> values = anal.GetDWordArray();
        // Captures copies, since the call may still be waiting when this cycle has ended.
        engine.callGui([self, addresses, values] {
          self->MonitorValues(addresses, values);
          return qintptr{0};
        });
      },
      m_nMonitorPeriod);
  // The cycle is installed even when monitoring is off; the mode decides whether it runs.
  m_pEngine->setMonitoring(m_bMonitorMode != 0);
}

int CVRKCommManager::MonitorCollect(MonitorState& state) {
  if (!m_pEngine || !m_bMonitorMode) return 0;
  // Each answer may end the connection, or the manager.
  const std::shared_ptr<CallState> calls = m_pCalls;
  // Tests `alive` first, because m_pEngine may be read only while the manager still exists.
  const auto gone = [&] { return !calls->alive || !m_pEngine; };
  const int may = kv::send<kv::wm::UM_MONITOR_MAY_POLL>(m_pWindow.data());
  if (gone()) return 0;
  // An answer of 1 asks for a new address list. With any other answer the cycle goes on with the
  // list it has.
  if (may == 1 || state.first || m_bRecollect) {
    // Both flags are cleared before the questions, so a request for a new collection raised while
    // they are answered is kept for the next cycle.
    state.first = false;
    m_bRecollect = false;
    std::vector<quint32> addresses;
    kv::send<kv::wm::UM_MONITOR_ADDRESSES>(m_pWindow.data(), {}, &addresses);
    if (gone()) return 0;
    CObArray devices;
    kv::send<kv::wm::UM_MONITOR_DEVICES>(m_pWindow.data(), {}, &devices);
    if (gone()) return 0;
    std::vector<int> set;
    // Keeps the order of arrival and drops repeats and addresses outside 0 to kMemoryWords - 1, so
    // a word that several views show is read once.
    const auto add = [&set](int a) {
      if (a >= 0 && a < kMemoryWords && std::find(set.begin(), set.end(), a) == set.end()) set.push_back(a);
    };
    // Without the limit, an address above 0x7FFFFFFF would turn negative in the conversion to int.
    for (quint32 a : addresses) add(static_cast<int>(std::min<quint32>(a, 0x7FFFFFFF)));
    for (CObject* o : devices) {
      if (const auto* device = dynamic_cast<const CVRKDeviceEntity*>(o)) add(device->GetDirectAddr());
    }
    // Replaced after all answers are in, so leaving early does not store a half-built list.
    state.addresses = std::move(set);
  }
  return 1;
}

void CVRKCommManager::MonitorValues(const std::vector<int>& addresses, const std::vector<quint32>& values) {
  if (!m_pEngine) return;
  if (m_pOrvane != nullptr) {
    for (std::size_t i = 0; i < addresses.size() && i < values.size(); ++i) {
      // Stores the low 16 bits, one word per address.
      m_pOrvane->SetCurrWordValue(addresses[i], static_cast<unsigned short>(values[i]));
    }
  }
  // Posted and not sent: the window handles it later, when the device map already holds the new
  // values.
  kv::post<kv::wm::UM_MONITOR_VALUES>(m_pWindow.data(), m_nProjectID);

}
