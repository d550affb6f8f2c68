/*
 * Turns a caller's arguments into request items for a controller and collects them in a chain. The
 * builders check their arguments, encode a payload and describe the call as text, then reach Add
 * directly or through a helper shared by requests of the same shape. Add creates the chain when it
 * is given null, so requests are strung together by passing the returned chain into the next
 * builder. Unusable arguments do not stop the building: the item joins the chain marked as bad.
 * Nothing is queued until WriteComm hands the chain to the manager, which also supplies the device
 * map and instruction catalogue some builders check against.
 */
#include "comm/VRKOnline.h"

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/analysis.h"
#include "comm/payload.h"
#include "comm/protocol.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"

using namespace kv::comm;

namespace {

// Accepts null because the argument text is put together for refused requests too, where the
// device may be missing.
QString deviceText(const CVRKDeviceEntity* device) { return device ? device->GetName() : QStringLiteral("null"); }

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Gives ["a", "b"] for two texts and [] for an empty list; quotes inside a text are not escaped,
// so the result is for reading, not for parsing back.
QString quotedList(const QStringList& texts) {
  QStringList q;
  for (const QString& t : texts) q << quoted(t);
  return QLatin1Char('[') + q.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Step numbers have to fit 16 bits, 0 to 65535. Builders call this before encoding, since the
// steps arrive as plain ints and may be negative.
bool fitsStep(int step) { return step >= 0 && step <= 0xFFFF; }

// Where a device's bits start in the controller's memory.
void bitPosition(const CVRKDeviceEntity* device, int& word, int& bit) {
  word = device->GetDirectAddr();
  // A word device has no bit of its own, so its position is reported as bit 0 of its word.
  bit = device->IsBitDevice() ? device->GetBitAddr() : 0;
}

}  // namespace

// The chain changes hands here: the manager deletes one it cannot queue, so the caller must not
// touch the pointer afterwards, whatever the result.
int CVRKOnline::WriteComm(CVRKMakeCommEx* chain, int flag) { return m_pManager->QueueChain(chain, flag); }

void CVRKOnline::MonitorStart(int on) { m_pManager->MonitorStart(on); }

// The one place where items are made. `payload` is already encoded, `ok` is the builder's verdict
// on its arguments, and `args` only feeds the readable text kept with the item. The returned chain
// is the one passed in, or a new one the caller has to hand on to WriteComm.
CVRKMakeCommEx* CVRKOnline::Add(CVRKMakeCommEx* chain, QObject* window, int code, const QByteArray& payload, bool ok,
                                const QString& args, unsigned replyId) {
  // The window matters only when the chain is created; later items share the receive window of the
  // first call.
  if (chain == nullptr) chain = new CVRKMakeCommEx(window);
  // Only the low 16 bits of the reply id are kept, so 0x12345 is stored as 0x2345 and ids that
  // differ only above bit 15 cannot be told apart. The text reads like a call, the code's name
  // followed by the arguments in brackets.
  auto item = std::make_unique<CVRKCommData>(code, static_cast<int>(replyId & 0xFFFF), payload,
                                             codeName(code) + QLatin1Char('(') + args + QLatin1Char(')'));
  // The mark has to be set before the item is moved into the chain, as `item` is empty after that.
  if (!ok) item->setBadArgument();
  chain->Add(std::move(item));
  return chain;
}

// For requests that carry no arguments: an empty payload that counts as good.
CVRKMakeCommEx* CVRKOnline::Simple(CVRKMakeCommEx* chain, QObject* window, int code, unsigned replyId) {
  return Add(chain, window, code, {}, true, {}, replyId);
}

CVRKMakeCommEx* CVRKOnline::ENQ(CVRKMakeCommEx* c, QObject* w, unsigned id) { return Simple(c, w, kEnquiry, id); }

CVRKMakeCommEx* CVRKOnline::ReadVersion(CVRKMakeCommEx* c, QObject* w, int kind, unsigned id) {
  // The three version requests have consecutive codes, so kind 3 becomes kReadVersion1 + 2. A kind
  // outside 1 to 3 borrows the first code, which gives the marked item a real code and name, while
  // the text still shows the kind that was asked for.
  const bool ok = kind >= 1 && kind <= 3;
  return Add(c, w, ok ? kReadVersion1 + kind - 1 : kReadVersion1, {}, ok, QString::number(kind), id);
}

CVRKMakeCommEx* CVRKOnline::ModeRead(CVRKMakeCommEx* c, QObject* w, unsigned id) { return Simple(c, w, kModeRead, id); }
CVRKMakeCommEx* CVRKOnline::ModeRun(CVRKMakeCommEx* c, QObject* w, unsigned id) { return Simple(c, w, kModeRun, id); }
CVRKMakeCommEx* CVRKOnline::ModeStop(CVRKMakeCommEx* c, QObject* w, unsigned id) { return Simple(c, w, kModeStop, id); }
CVRKMakeCommEx* CVRKOnline::ModePause(CVRKMakeCommEx* c, QObject* w, unsigned id) {
  return Simple(c, w, kModePause, id);
}
CVRKMakeCommEx* CVRKOnline::ModeDebug(CVRKMakeCommEx* c, QObject* w, unsigned id) {
  return Simple(c, w, kModeDebug, id);
}

CVRKMakeCommEx* CVRKOnline::ReadPassword(CVRKMakeCommEx* c, QObject* w, unsigned id) {
  return Simple(c, w, kReadPassword, id);
}

CVRKMakeCommEx* CVRKOnline::WritePassword(CVRKMakeCommEx* c, QObject* w, const QString& code, unsigned id) {
  // The code is never recorded in the clear.
  return Add(c, w, kWritePassword, toCodePage(code), isCodePageText(code), QStringLiteral("****"), id);
}

CVRKMakeCommEx* CVRKOnline::DeletePassword(CVRKMakeCommEx* c, QObject* w, unsigned id) {
  return Simple(c, w, kDeletePassword, id);
}

CVRKMakeCommEx* CVRKOnline::ClearProgram(CVRKMakeCommEx* c, QObject* w, const QString& area, unsigned id) {
  // Only the character set is checked here; the area digits themselves go out as given.
  return Add(c, w, kClearProgram, toCodePage(area), isCodePageText(area), quoted(area), id);
}

// Translates each two-digit hex code into a run of words in the controller's memory, using the
// manager's device map. One code that cannot be resolved refuses the whole request, so a partial
// list of areas is never encoded.
CVRKMakeCommEx* CVRKOnline::ClearDevice(CVRKMakeCommEx* c, QObject* w, const QString& codes, unsigned id) {
  CVRKDeviceContainer* map = m_pManager->GetOrvane();
  std::vector<payload::WordRange> ranges;
  // An odd length would leave half a code at the end, so it is refused before the loop. "0A10"
  // passes and is read as codes 10 and 16.
  bool ok = map != nullptr && !codes.isEmpty() && codes.size() % 2 == 0;
  for (qsizetype i = 0; ok && i < codes.size(); i += 2) {
    bool parsed = false;
    const int code = codes.mid(i, 2).toInt(&parsed, 16);
    ok = parsed;
    CVRKDeviceGroup* group = nullptr;
    // The first group that accepts the code wins; empty slots in the map are skipped. A code that
    // failed to parse leaves `ok` false, so the search does not start.
    for (int g = 0; ok && g < map->GetGroupCount() && group == nullptr; ++g) {
      CVRKDeviceGroup* candidate = map->GetGroupByIndex(g);
      if (candidate != nullptr && candidate->IsThisGroup(code, 0)) group = candidate;
    }
    if (!ok || group == nullptr || group->GetEntitySlotCount() <= 0) {
      ok = false;
      break;
    }
    // The group's words lie in the controller's memory from the entity of
    // its first word on (the first bit's entity for a group of bits only).
    const int isBit = group->IsUseWord() && group->GetWordCode() == code ? 0 : 1;
    CVRKDeviceEntity* first = group->GetDeviceEntity(code, group->GetStartWordAddr(), 0, isBit);
    if (first == nullptr) {
      ok = false;
      break;
    }
    // The end address is inclusive, hence the + 1: a group from word 0 to word 99 gives 100 words.
    const int words = group->GetEndWordAddr() - group->GetStartWordAddr() + 1;
    ranges.push_back({first->GetDirectAddr(), words});
  }
  return Add(c, w, kClearDevice, ok ? payload::wordRanges(ranges) : QByteArray(), ok, quoted(codes), id);
}

CVRKMakeCommEx* CVRKOnline::ReadProgramCRC(CVRKMakeCommEx* c, QObject* w, unsigned id) {
  return Simple(c, w, kReadProgramCRC, id);
}

CVRKMakeCommEx* CVRKOnline::WriteProjectID(CVRKMakeCommEx* c, QObject* w, int projectId, unsigned id) {
  // Every int is accepted. A negative id is encoded as its unsigned 32-bit value, -1 as
  // 4294967295, while the readable text keeps the sign.
  return Add(c, w, kWriteProjectID, payload::number(static_cast<quint32>(projectId), 8), true,
             QString::number(projectId), id);
}

CVRKMakeCommEx* CVRKOnline::ReadMoudule(CVRKMakeCommEx* c, QObject* w, unsigned id) {
  return Simple(c, w, kReadModule, id);
}

CVRKMakeCommEx* CVRKOnline::ReadWordDeviceValue(CVRKMakeCommEx* c, QObject* w, CVRKDeviceEntity* device, int count,
                                                unsigned id) {
  // The count is limited to 1 to 65535, and the null check comes first because the address is
  // fetched only when `ok` holds.
  const bool ok = device != nullptr && count > 0 && count <= 0xFFFF;
  const QByteArray data = ok ? payload::wordRead({device->GetDirectAddr(), count}) : QByteArray();
  return Add(c, w, kReadWordValue, data, ok, deviceText(device) + QStringLiteral(", %1").arg(count), id);
}

CVRKMakeCommEx* CVRKOnline::WriteWordDeviceValue(CVRKMakeCommEx* c, QObject* w, CVRKDeviceEntity* device, int count,
                                                 const std::vector<quint32>& values, unsigned id) {
  // The count is known to be positive before it is cast to size_t, so a negative one cannot turn
  // into a huge size. There may be more values than `count`, but not fewer.
  const bool ok = device != nullptr && count > 0 && count <= 0xFFFF && values.size() >= static_cast<std::size_t>(count);
  payload::WordWrite write;
  QStringList shown;
  if (ok) {
    write.address = device->GetDirectAddr();
    // Values are cut to 16 bits, so 0x12345 is written as 0x2345, and anything past the first
    // `count` values is left out of the payload.
    for (int i = 0; i < count; ++i) write.values.push_back(static_cast<quint16>(values[static_cast<std::size_t>(i)]));
  }
  // The text lists the values as the caller gave them, uncut and including the surplus ones, so it
  // can differ from what the payload holds.
  for (quint32 v : values) shown << QString::number(v);
  return Add(c, w, kWriteWordValue, ok ? payload::wordWrite(write) : QByteArray(), ok,
             deviceText(device) + QStringLiteral(", %1, [%2]").arg(count).arg(shown.join(QStringLiteral(", "))), id);
}

CVRKMakeCommEx* CVRKOnline::WriteWordDeviceValue(CVRKMakeCommEx* c, QObject* w, CVRKDeviceEntity* device, int count,
                                                 quint32 value, unsigned id) {
  // Repeats the value `count` times and leaves the checks to the vector overload. The lower bound
  // of 1 keeps a negative count from becoming an enormous vector size; the original count is still
  // passed on, so 0 or less is refused there.
  return WriteWordDeviceValue(c, w, device, count, std::vector<quint32>(static_cast<std::size_t>(std::max(count, 1)), value),
                              id);
}

CVRKMakeCommEx* CVRKOnline::WriteBitDeviceValue(CVRKMakeCommEx* c, QObject* w, CVRKDeviceEntity* device, int count,
                                                const QString& bits, unsigned id) {
  // The length test protects the indexing in the loop below. Only the first `count` characters are
  // examined and sent: count 3 with "10110" writes "101".
  bool ok = device != nullptr && count > 0 && count <= 0xFFFF && bits.size() >= count;
  for (qsizetype i = 0; ok && i < count; ++i) ok = bits[i] == QLatin1Char('0') || bits[i] == QLatin1Char('1');
  payload::BitWrite write;
  if (ok) {
    bitPosition(device, write.address, write.bit);
    write.bits = bits.left(count).toLatin1();
  }
  return Add(c, w, kWriteBitValue, ok ? payload::bitWrite(write) : QByteArray(), ok,
             deviceText(device) + QStringLiteral(", %1, %2").arg(count).arg(quoted(bits)), id);
}

CVRKMakeCommEx* CVRKOnline::MonitorRead(CVRKMakeCommEx* c, QObject* w, const std::vector<int>& addresses,
                                        unsigned id) {
  // An empty list is refused, as is one of more than 65535 addresses or with an address outside 0
  // to kMemoryWords - 1. One bad address refuses the whole read, since the reply could not be
  // matched to the list if entries were dropped.
  bool ok = !addresses.empty() && addresses.size() <= 0xFFFF;
  for (int a : addresses) ok = ok && a >= 0 && a < kMemoryWords;
  return Add(c, w, kMonitorRead, ok ? payload::monitorRead(addresses) : QByteArray(), ok,
             QString::number(addresses.size()), id);
}

// Replaces a range of steps with the given instructions. Each text is analysed against the
// catalogue and device map to fill in its step count and the tail that travels with it. An empty
// list of texts passes the checks, but `to` may not lie before `from`.
CVRKMakeCommEx* CVRKOnline::ProgramPatch(CVRKMakeCommEx* c, QObject* w, int from, int to, const QStringList& texts,
                                         unsigned id) {
  bool ok = fitsStep(from) && fitsStep(to) && to >= from;
  payload::Patch patch{from, to, {}};
  CVRKAppCommand* catalogue = m_pManager->GetAppCommand();
  for (const QString& text : texts) {
    payload::ProgramEntry e;
    e.text = toCodePage(text);
    // The order counts: analysis runs only on text the code page can hold, and stops for the
    // remaining texts once one has failed. The step count is read only after a successful analysis
    // and must lie in 1 to 255.
    ok = ok && isCodePageText(text) && analyseInstruction(catalogue, m_pManager->GetOrvane(), e);
    ok = ok && e.steps > 0 && e.steps <= 0xFF;
    patch.texts.push_back({e.steps, e.text, payload::entryTail(e)});
  }
  return Add(c, w, kProgramPatch, ok ? payload::patch(patch) : QByteArray(), ok,
             QStringLiteral("%1, %2, %3").arg(from).arg(to).arg(quotedList(texts)), id);
}

// Common body of the insert, delete and edit requests for variables, which differ only in `code`.
// The list is borrowed, and its names and comments are collected into the payload items.
CVRKMakeCommEx* CVRKOnline::Variables(CVRKMakeCommEx* c, QObject* w, int code, const CObArray* devices,
                                      unsigned id) {
  bool ok = devices != nullptr && !devices->IsEmpty();
  std::vector<payload::Variable> items;
  QStringList shown;
  if (devices != nullptr) {
    for (CObject* o : *devices) {
      const auto* device = dynamic_cast<const CVRKDeviceEntity*>(o);
      shown << deviceText(device);
      // The cast gives null for an empty slot or an object of another type. Such an entry, or a
      // name or comment the code page cannot hold, refuses the whole request, yet the loop goes on
      // so that the text still names the other devices.
      if (device == nullptr || !isCodePageText(device->GetVariable()) || !isCodePageText(device->GetComment())) {
        ok = false;
        continue;
      }
      items.push_back({device->GetCode(), static_cast<quint32>(device->GetAddr()), device->IsBitDevice(),
                       device->GetVariable(), device->GetComment()});
    }
  }
  return Add(c, w, code, ok ? payload::variables(items) : QByteArray(), ok,
             QLatin1Char('[') + shown.join(QStringLiteral(", ")) + QLatin1Char(']'), id);
}

CVRKMakeCommEx* CVRKOnline::InsertVariable(CVRKMakeCommEx* c, QObject* w, const CObArray* d, unsigned id) {
  return Variables(c, w, kInsertVariable, d, id);
}
CVRKMakeCommEx* CVRKOnline::DeleteVariable(CVRKMakeCommEx* c, QObject* w, const CObArray* d, unsigned id) {
  return Variables(c, w, kDeleteVariable, d, id);
}
CVRKMakeCommEx* CVRKOnline::EditVariable(CVRKMakeCommEx* c, QObject* w, const CObArray* d, unsigned id) {
  return Variables(c, w, kEditVariable, d, id);
}

// Common body of the label, rung comment and line comment requests that carry texts. The list must
// not be empty, and a single text outside the code page refuses them all.
CVRKMakeCommEx* CVRKOnline::Texts(CVRKMakeCommEx* c, QObject* w, int code, const QStringList& texts, unsigned id) {
  bool ok = !texts.isEmpty();
  std::vector<QByteArray> items;
  for (const QString& t : texts) {
    ok = ok && isCodePageText(t);
    items.push_back(toCodePage(t));
  }
  return Add(c, w, code, ok ? payload::texts(items) : QByteArray(), ok, quotedList(texts), id);
}

CVRKMakeCommEx* CVRKOnline::InsertLabel(CVRKMakeCommEx* c, QObject* w, const QStringList& t, unsigned id) {
  return Texts(c, w, kInsertLabel, t, id);
}
CVRKMakeCommEx* CVRKOnline::EditLabel(CVRKMakeCommEx* c, QObject* w, const QStringList& t, unsigned id) {
  return Texts(c, w, kEditLabel, t, id);
}
CVRKMakeCommEx* CVRKOnline::InsertRungComment(CVRKMakeCommEx* c, QObject* w, const QStringList& t, unsigned id) {
  return Texts(c, w, kInsertRungComment, t, id);
}
CVRKMakeCommEx* CVRKOnline::EditRungComment(CVRKMakeCommEx* c, QObject* w, const QStringList& t, unsigned id) {
  return Texts(c, w, kEditRungComment, t, id);
}
CVRKMakeCommEx* CVRKOnline::InsertLineComment(CVRKMakeCommEx* c, QObject* w, const QStringList& t, unsigned id) {
  return Texts(c, w, kInsertLineComment, t, id);
}

CVRKMakeCommEx* CVRKOnline::DeleteLabel(CVRKMakeCommEx* c, QObject* w, int from, int to, unsigned id) {
  const bool ok = fitsStep(from) && fitsStep(to) && to >= from;
  return Add(c, w, kDeleteLabel, ok ? payload::numberRange(from, to) : QByteArray(), ok,
             QStringLiteral("%1, %2").arg(from).arg(to), id);
}

CVRKMakeCommEx* CVRKOnline::DeleteLineComment(CVRKMakeCommEx* c, QObject* w, int from, int to, unsigned id) {
  const bool ok = fitsStep(from) && fitsStep(to) && to >= from;
  return Add(c, w, kDeleteLineComment, ok ? payload::numberRange(from, to) : QByteArray(), ok,
             QStringLiteral("%1, %2").arg(from).arg(to), id);
}

// A rung comment is addressed by its step and a sequence number from 0 to 15 within that step, so
// the range needs both at each end.
CVRKMakeCommEx* CVRKOnline::DeleteRungComment(CVRKMakeCommEx* c, QObject* w, int fromStep, int fromSeq, int toStep,
                                              int toSeq, unsigned id) {
  // Pairs compare by step first and by sequence number only when the steps are equal. From (5, 3)
  // to (6, 0) is in order, while (5, 3) to (5, 2) is refused. Equal ends are allowed and name a
  // single comment.
  const bool ok = fitsStep(fromStep) && fitsStep(toStep) && fromSeq >= 0 && fromSeq <= 15 && toSeq >= 0 &&
                  toSeq <= 15 && std::pair(toStep, toSeq) >= std::pair(fromStep, fromSeq);
  return Add(c, w, kDeleteRungComment, ok ? payload::rungRange({fromStep, fromSeq, toStep, toSeq}) : QByteArray(), ok,
             QStringLiteral("%1, %2, %3, %4").arg(fromStep).arg(fromSeq).arg(toStep).arg(toSeq), id);
}

CVRKMakeCommEx* CVRKOnline::GoStartEnd(CVRKMakeCommEx* c, QObject* w, int from, int to, unsigned id) {
  // Unlike the delete ranges, `to` may be smaller than `from` here; only the range of each step is
  // checked.
  const bool ok = fitsStep(from) && fitsStep(to);
  return Add(c, w, kGoStartEnd, ok ? payload::numberRange(from, to) : QByteArray(), ok,
             QStringLiteral("%1, %2").arg(from).arg(to), id);
}

CVRKMakeCommEx* CVRKOnline::GoStart(CVRKMakeCommEx* c, QObject* w, int step, unsigned id) {
  // The payload is built even for a step that is refused. The mask keeps the number within 16 bits
  // in that case, -1 becoming 65535, and the mark set through fitsStep is what refuses the item.
  return Add(c, w, kGoStart, payload::number(static_cast<quint32>(step) & 0xFFFF, 4), fitsStep(step),
             QString::number(step), id);
}

CVRKMakeCommEx* CVRKOnline::Go(CVRKMakeCommEx* c, QObject* w, unsigned id) { return Simple(c, w, kGo, id); }
CVRKMakeCommEx* CVRKOnline::StepGo(CVRKMakeCommEx* c, QObject* w, unsigned id) { return Simple(c, w, kStepGo, id); }

CVRKMakeCommEx* CVRKOnline::GoEnd(CVRKMakeCommEx* c, QObject* w, int step, unsigned id) {
  return Add(c, w, kGoEnd, payload::number(static_cast<quint32>(step) & 0xFFFF, 4), fitsStep(step),
             QString::number(step), id);
}

CVRKMakeCommEx* CVRKOnline::GoExitFunc(CVRKMakeCommEx* c, QObject* w, unsigned id) {
  return Simple(c, w, kGoExitFunc, id);
}

CVRKMakeCommEx* CVRKOnline::ScanGo(CVRKMakeCommEx* c, QObject* w, int count, unsigned id) {
  // A count of 0 is accepted; only negative counts are refused, although the cast encodes them as
  // well.
  return Add(c, w, kScanGo, payload::number(static_cast<quint32>(count), 8), count >= 0, QString::number(count), id);
}

CVRKMakeCommEx* CVRKOnline::Stop(CVRKMakeCommEx* c, QObject* w, unsigned id) { return Simple(c, w, kStop, id); }

CVRKMakeCommEx* CVRKOnline::Go1Scan(CVRKMakeCommEx* c, QObject* w, int step, unsigned id) {
  return Add(c, w, kGo1Scan, payload::number(static_cast<quint32>(step) & 0xFFFF, 4), fitsStep(step),
             QString::number(step), id);
}

CVRKMakeCommEx* CVRKOnline::SetBreakPointStep(CVRKMakeCommEx* c, QObject* w, int step, unsigned id) {
  // The single step is sent as a list of one, and a step out of range leaves the payload empty.
  return Add(c, w, kSetStepBreak, fitsStep(step) ? payload::stepList({step}) : QByteArray(), fitsStep(step),
             QString::number(step), id);
}

CVRKMakeCommEx* CVRKOnline::ResetBreakPointStep(CVRKMakeCommEx* c, QObject* w, int step, unsigned id) {
  return Add(c, w, kResetStepBreak, fitsStep(step) ? payload::stepList({step}) : QByteArray(), fitsStep(step),
             QString::number(step), id);
}

// Common body of the four requests that set device breaks. With `records` true, the items are
// break-point records carrying their own device and value; otherwise they are device entities that
// share `value`. The code also decides between word and bit handling.
CVRKMakeCommEx* CVRKOnline::DeviceBreaks(CVRKMakeCommEx* c, QObject* w, int code, const CObArray* items, bool records,
                                         quint32 value, unsigned id) {
  const bool word = code == kSetWordBreak;
  // At most 255 breaks fit into one request; a longer list is refused, not split.
  bool ok = items != nullptr && !items->IsEmpty() && items->GetSize() <= 0xFF;
  std::vector<payload::DeviceBreak> breaks;
  QStringList shown;
  if (items != nullptr) {
    for (CObject* o : *items) {
      const CVRKDeviceEntity* device = nullptr;
      quint32 v = value;
      if (records) {
        const auto* record = dynamic_cast<const CVRKBreakPointInfo*>(o);
        const int option = word ? CVRKBreakPointInfo::kWordDevice : CVRKBreakPointInfo::kBitDevice;
        // A record of the other kind is treated like a missing device, so a word record in a bit
        // request refuses the whole request instead of being skipped quietly.
        if (record != nullptr && record->GetBreakOption() == option) {
          device = record->GetDeviceEntity();
          v = record->GetOptionValue();
        }
      } else {
        device = dynamic_cast<const CVRKDeviceEntity*>(o);
      }
      // For bits, any non-zero value means On, so 5 is sent as 1. Word values keep all 32 bits
      // here.
      if (!word) v = v ? 1 : 0;
      shown << deviceText(device) + (word ? QStringLiteral("=%1").arg(v) : (v ? QStringLiteral(" On") : QStringLiteral(" Off")));
      // Checked after the text is extended, so an unusable entry still shows up there as "null"
      // and the entries after it are listed too.
      if (device == nullptr) {
        ok = false;
        continue;
      }
      int direct = 0;
      int bit = 0;
      bitPosition(device, direct, bit);
      // Each break carries the device both ways: by code and address as the map knows it, and by
      // its word and bit in the controller's memory.
      breaks.push_back({device->GetCode(), static_cast<quint32>(device->GetAddr()), direct, bit, v});
    }
  }
  return Add(c, w, code, ok ? payload::deviceBreaks(breaks, word) : QByteArray(), ok,
             QLatin1Char('[') + shown.join(QStringLiteral(", ")) + QLatin1Char(']'), id);
}

CVRKMakeCommEx* CVRKOnline::SetBreakPointBitDevice(CVRKMakeCommEx* c, QObject* w, const CObArray* records,
                                                   unsigned id) {
  // The 0 is only a filler, as usable records bring their own value.
  return DeviceBreaks(c, w, kSetBitBreak, records, true, 0, id);
}
CVRKMakeCommEx* CVRKOnline::SetBreakPointBitDevice(CVRKMakeCommEx* c, QObject* w, const CObArray* devices, int on,
                                                   unsigned id) {
  return DeviceBreaks(c, w, kSetBitBreak, devices, false, on ? 1 : 0, id);
}
CVRKMakeCommEx* CVRKOnline::SetBreakPointWordDevice(CVRKMakeCommEx* c, QObject* w, const CObArray* records,
                                                    unsigned id) {
  return DeviceBreaks(c, w, kSetWordBreak, records, true, 0, id);
}
CVRKMakeCommEx* CVRKOnline::SetBreakPointWordDevice(CVRKMakeCommEx* c, QObject* w, const CObArray* devices,
                                                    quint32 value, unsigned id) {
  return DeviceBreaks(c, w, kSetWordBreak, devices, false, value, id);
}

CVRKMakeCommEx* CVRKOnline::ReadBreakPointBitDevice(CVRKMakeCommEx* c, QObject* w, unsigned id) {
  return Simple(c, w, kReadBitBreaks, id);
}
CVRKMakeCommEx* CVRKOnline::ReadBreakPointWordDevice(CVRKMakeCommEx* c, QObject* w, unsigned id) {
  return Simple(c, w, kReadWordBreaks, id);
}

CVRKMakeCommEx* CVRKOnline::ClearAllDeviceBreakPoint(CVRKMakeCommEx* c, QObject* w, int kind, unsigned id) {
  // Kinds other than 1 and 2 are refused; there is no value that clears both at once, so that
  // takes two items.
  const bool ok = kind == 1 || kind == 2;
  return Add(c, w, kClearDeviceBreaks, ok ? payload::number(static_cast<quint32>(kind), 1) : QByteArray(), ok,
             QString::number(kind), id);
}

// Parses the text strictly, looks up each device in the map and encodes it again with its place in
// the controller's memory. One unknown device or bad digit refuses the whole text.
CVRKMakeCommEx* CVRKOnline::SetEffectIO(CVRKMakeCommEx* c, QObject* w, const QString& text, unsigned id) {
  // Each entry: code (2), word address (4, or 8 for the wide series), bit
  // (1), state (1). Both kinds of forced device are bit devices.
  CVRKDeviceContainer* map = m_pManager->GetOrvane();
  const QByteArray t = text.toLatin1();
  const int addressDigits = map != nullptr && map->IsWideSeries() ? 8 : 4;
  // An entry takes 2 + 4 + 1 + 1 = 8 characters, or 12 with the eight-digit address of a wide
  // series.
  const int entrySize = 2 + addressDigits + 1 + 1;
  PayloadReader r(t);
  const int count = static_cast<int>(r.hex(2));
  // The length must match the count exactly, with nothing left over: two entries need 2 + 2 * 8 =
  // 18 characters, or 26 for a wide series. "00" alone is accepted and gives an empty list.
  bool ok = map != nullptr && !r.fail() && t.size() == 2 + static_cast<qsizetype>(count) * entrySize &&
            text.size() == t.size();
  std::vector<payload::EffectIO> entries;
  for (int i = 0; ok && i < count; ++i) {
    const int code = static_cast<int>(r.hex(2));
    const int wordAddr = static_cast<int>(r.hex(addressDigits));
    const int bit = static_cast<int>(r.hex(1));
    const int state = static_cast<int>(r.hex(1));
    // The reader's failure state is tested once after the four fields, before any of them is used
    // for the lookup. The last argument asks for a bit device.
    CVRKDeviceEntity* device = r.fail() ? nullptr : map->GetDeviceEntity(code, wordAddr, bit, 1);
    // The state digit can be any hex digit in the text, but only 0 to 3 are accepted.
    if (device == nullptr || state > 3) {
      ok = false;
      break;
    }
    int direct = 0;
    int directBit = 0;
    bitPosition(device, direct, directBit);
    entries.push_back({device->GetCode(), static_cast<quint32>(device->GetAddr()), direct, directBit, state});
  }
  return Add(c, w, kSetEffectIO, ok ? payload::effectIO(entries) : QByteArray(), ok, quoted(text), id);
}

CVRKMakeCommEx* CVRKOnline::ReadEffectIO(CVRKMakeCommEx* c, QObject* w, unsigned id) {
  return Simple(c, w, kReadEffectIO, id);
}
