/*
 * Turns requests and answers into payload bytes and back, mostly as hex fields of fixed width with
 * no separators. A writer and its reader must agree on the order and width of the fields, so a
 * change to one needs the same change in the other. Lists start with their count, which is checked
 * against the size of the data before a loop trusts it. A reader that returns false may already
 * have changed its output, so callers must use the result only on true.
 */
#include "comm/payload.h"

#include <algorithm>

#include "comm/protocol.h"

namespace kv::comm::payload {

namespace {

// Five hex digits hold at most 0xFFFFF, or 1048575.
constexpr int kAddressDigits = 5;
// Four hex digits hold at most 0xFFFF, so a request can name 65535 items.
constexpr int kCountDigits = 4;

// Reads a count and refuses one that cannot fit in what is left, so a
// damaged count never makes a reader reserve or loop beyond the data.
bool readCount(PayloadReader& r, int digits, qsizetype minEntrySize, qsizetype left, int& count) {
  const quint64 value = r.hex(digits);
  count = 0;
  // With entries of at least 4 bytes and 14 bytes of data, a count of 3 passes and 4 is refused.
  // The callers pass the size of the whole payload, count field included, so this bounds the loop
  // and does not prove an exact fit; the reads that follow settle that.
  if (r.fail() || value > static_cast<quint64>(left / minEntrySize)) return false;
  count = static_cast<int>(value);
  return true;
}

}  // namespace

QByteArray number(quint64 value, int digits) { return PayloadWriter().hex(value, digits).data(); }

// The number must fill the data exactly, which lets readExecForm() cut out single fields and check
// each one here.
bool readNumber(const QByteArray& data, int digits, quint64& value) {
  PayloadReader r(data);
  value = r.hex(digits);
  return r.done();
}

// The count has two digits, so a list holds at most 255 steps. Steps 1 and 16 give "0200010010".
QByteArray stepList(const std::vector<int>& steps) {
  PayloadWriter w;
  w.hex(steps.size(), 2);
  for (int s : steps) w.hex(static_cast<quint32>(s), 4);
  return w.data();
}

bool readStepList(const QByteArray& data, std::vector<int>& steps) {
  PayloadReader r(data);
  int n = 0;
  if (!readCount(r, 2, 4, data.size(), n)) return false;
  steps.clear();
  for (int i = 0; i < n; ++i) steps.push_back(static_cast<int>(r.hex(4)));
  return r.done();
}

QByteArray wordRead(const WordRead& q) {
  return PayloadWriter().hex(static_cast<quint32>(q.address), kAddressDigits).hex(static_cast<quint32>(q.count), kCountDigits).data();
}

bool readWordRead(const QByteArray& data, WordRead& q) {
  PayloadReader r(data);
  q.address = static_cast<int>(r.hex(kAddressDigits));
  q.count = static_cast<int>(r.hex(kCountDigits));
  return r.done();
}

// Address 16 with the values 1 and 2 gives "00010", "0002", "0001", "0002", joined without a gap.
QByteArray wordWrite(const WordWrite& ww) {
  PayloadWriter w;
  w.hex(static_cast<quint32>(ww.address), kAddressDigits).hex(ww.values.size(), kCountDigits);
  for (quint16 v : ww.values) w.hex(v, 4);
  return w.data();
}

bool readWordWrite(const QByteArray& data, WordWrite& ww) {
  PayloadReader r(data);
  ww.address = static_cast<int>(r.hex(kAddressDigits));
  int n = 0;
  if (!readCount(r, kCountDigits, 4, data.size(), n)) return false;
  ww.values.clear();
  for (int i = 0; i < n; ++i) ww.values.push_back(static_cast<quint16>(r.hex(4)));
  return r.done();
}

// Bits are sent as one character each, not packed: address 16, bit 3 and the bits "101" give
// "00010", "03", "0003", "101".
QByteArray bitWrite(const BitWrite& bw) {
  PayloadWriter w;
  w.hex(static_cast<quint32>(bw.address), kAddressDigits).hex(static_cast<quint32>(bw.bit), 2);
  w.hex(static_cast<quint64>(bw.bits.size()), kCountDigits).raw(bw.bits);
  return w.data();
}

bool readBitWrite(const QByteArray& data, BitWrite& bw) {
  PayloadReader r(data);
  bw.address = static_cast<int>(r.hex(kAddressDigits));
  bw.bit = static_cast<int>(r.hex(2));
  // This count drives no loop and reserves nothing, so it needs no readCount(); it is only
  // compared with what really follows.
  const auto n = static_cast<qsizetype>(r.hex(kCountDigits));
  // rest() takes everything left, so the comparison of sizes below does the work that done() does
  // elsewhere: a missing or surplus bit is refused.
  bw.bits = r.rest();
  if (r.fail() || bw.bits.size() != n) return false;
  for (char c : bw.bits) {
    if (c != '0' && c != '1') return false;
  }
  return true;
}

QByteArray monitorRead(const std::vector<int>& addresses) {
  PayloadWriter w;
  w.hex(addresses.size(), kCountDigits);
  for (int a : addresses) w.hex(static_cast<quint32>(a), kAddressDigits);
  return w.data();
}

bool readMonitorRead(const QByteArray& data, std::vector<int>& addresses) {
  PayloadReader r(data);
  int n = 0;
  if (!readCount(r, kCountDigits, kAddressDigits, data.size(), n)) return false;
  addresses.clear();
  // The reservation relies on the check above: n is at most a fifth of the payload's size.
  addresses.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) addresses.push_back(static_cast<int>(r.hex(kAddressDigits)));
  return r.done();
}

QByteArray words(const std::vector<quint16>& values) {
  PayloadWriter w;
  for (quint16 v : values) w.hex(v, 4);
  return w.data();
}

// There is no count here: the length alone tells how many words there are, so "00010010" is 1 and
// 16. The values land in 32-bit elements although each field carries 16 bits.
bool readWords(const QByteArray& data, std::vector<quint32>& values) {
  // A length that is not a multiple of four would leave a cut-off word at the end; it is refused
  // before the output is touched.
  if (data.size() % 4 != 0) return false;
  PayloadReader r(data);
  values.clear();
  values.reserve(static_cast<std::size_t>(data.size() / 4));
  while (!r.atEnd() && !r.fail()) values.push_back(static_cast<quint32>(r.hex(4)));
  return r.done();
}

// The count of a range takes five digits here, while wordRead() gives its count four, so the two
// layouts cannot share a reader.
QByteArray wordRanges(const std::vector<WordRange>& ranges) {
  PayloadWriter w;
  w.hex(ranges.size(), 2);
  for (const WordRange& range : ranges) {
    w.hex(static_cast<quint32>(range.start), kAddressDigits).hex(static_cast<quint32>(range.count), kAddressDigits);
  }
  return w.data();
}

bool readWordRanges(const QByteArray& data, std::vector<WordRange>& ranges) {
  PayloadReader r(data);
  int n = 0;
  if (!readCount(r, 2, 2 * kAddressDigits, data.size(), n)) return false;
  ranges.clear();
  for (int i = 0; i < n; ++i) {
    WordRange range;
    range.start = static_cast<int>(r.hex(kAddressDigits));
    range.count = static_cast<int>(r.hex(kAddressDigits));
    ranges.push_back(range);
  }
  return r.done();
}

QByteArray texts(const std::vector<QByteArray>& items) {
  PayloadWriter w;
  w.hex(items.size(), kLengthDigits);
  for (const QByteArray& t : items) w.bytes(t);
  return w.data();
}

bool readTexts(const QByteArray& data, std::vector<QByteArray>& items) {
  PayloadReader r(data);
  int n = 0;
  // An empty text still takes its length field, so that field is the smallest entry and the right
  // divisor for the count.
  if (!readCount(r, kLengthDigits, kLengthDigits, data.size(), n)) return false;
  items.clear();
  // The texts vary in length, so a count can pass the check and the data still run out; the loop
  // stops at the first failed read.
  for (int i = 0; i < n && !r.fail(); ++i) items.push_back(r.bytes());
  return r.done();
}

// Each text of a patch goes as its step count in two digits, then the text and its tail, each
// through bytes(), so either may be empty.
QByteArray patch(const Patch& p) {
  PayloadWriter w;
  w.hex(static_cast<quint32>(p.from), 4).hex(static_cast<quint32>(p.to), 4).hex(p.texts.size(), kLengthDigits);
  for (const PatchText& t : p.texts) w.hex(static_cast<quint32>(t.steps), 2).bytes(t.text).bytes(t.tail);
  return w.data();
}

bool readPatch(const QByteArray& data, Patch& p) {
  PayloadReader r(data);
  p.from = static_cast<int>(r.hex(4));
  p.to = static_cast<int>(r.hex(4));
  int n = 0;
  // The smallest entry is the two digits of the step count and the length fields of two empty
  // texts.
  if (!readCount(r, kLengthDigits, 2 + 2 * kLengthDigits, data.size(), n)) return false;
  p.texts.clear();
  for (int i = 0; i < n && !r.fail(); ++i) {
    PatchText t;
    t.steps = static_cast<int>(r.hex(2));
    t.text = r.bytes();
    t.tail = r.bytes();
    p.texts.push_back(std::move(t));
  }
  return r.done();
}

QByteArray variables(const std::vector<Variable>& items) {
  PayloadWriter w;
  w.hex(items.size(), kLengthDigits);
  for (const Variable& v : items) {
    w.hex(static_cast<quint32>(v.code), 4).hex(v.address, 8).hex(v.isBit ? 1 : 0, 1);
    // Name and comment carry no length; a carriage return ends each one. They go through
    // hexOfText() first, and its output must not contain that byte, or the reader would split the
    // entry in the wrong place.
    w.raw(hexOfText(v.name)).raw(QByteArray(1, kCr)).raw(hexOfText(v.comment)).raw(QByteArray(1, kCr));
  }
  return w.data();
}

bool readVariables(const QByteArray& data, std::vector<Variable>& items) {
  PayloadReader r(data);
  int n = 0;
  // The smallest variable takes 15 bytes: 4 + 8 + 1 digits and the two carriage returns after an
  // empty name and an empty comment.
  if (!readCount(r, kLengthDigits, 15, data.size(), n)) return false;
  items.clear();
  for (int i = 0; i < n && !r.fail(); ++i) {
    Variable v;
    v.code = static_cast<int>(r.hex(4));
    v.address = static_cast<quint32>(r.hex(8));
    v.isBit = static_cast<int>(r.hex(1));
    const auto name = textOfHex(r.untilCr());
    const auto comment = textOfHex(r.untilCr());
    // A text that cannot be decoded refuses the whole list; the variables read before it stay in
    // items.
    if (!name || !comment) return false;
    v.name = *name;
    v.comment = *comment;
    items.push_back(std::move(v));
  }
  return r.done();
}

// Both numbers have four digits, and neither side compares them: whether from may exceed to is
// left to the callers.
QByteArray numberRange(int from, int to) {
  return PayloadWriter().hex(static_cast<quint32>(from), 4).hex(static_cast<quint32>(to), 4).data();
}

bool readNumberRange(const QByteArray& data, int& from, int& to) {
  PayloadReader r(data);
  from = static_cast<int>(r.hex(4));
  to = static_cast<int>(r.hex(4));
  return r.done();
}

// Each end is a step in four digits and a sequence number in one, so a sequence number above 15
// does not fit.
QByteArray rungRange(const RungRange& q) {
  PayloadWriter w;
  w.hex(static_cast<quint32>(q.fromStep), 4).hex(static_cast<quint32>(q.fromSeq), 1);
  w.hex(static_cast<quint32>(q.toStep), 4).hex(static_cast<quint32>(q.toSeq), 1);
  return w.data();
}

bool readRungRange(const QByteArray& data, RungRange& q) {
  PayloadReader r(data);
  q.fromStep = static_cast<int>(r.hex(4));
  q.fromSeq = static_cast<int>(r.hex(1));
  q.toStep = static_cast<int>(r.hex(4));
  q.toSeq = static_cast<int>(r.hex(1));
  return r.done();
}

// The payload does not say which kind of list it is: the reader must be given the same word flag,
// because the value takes eight digits for words and one for bits.
QByteArray deviceBreaks(const std::vector<DeviceBreak>& items, bool word) {
  PayloadWriter w;
  w.hex(items.size(), 2);
  for (const DeviceBreak& b : items) {
    w.hex(static_cast<quint32>(b.code), 4).hex(b.address, 8);
    // A negative direct is sent as 0. Cast to unsigned as it stands, -1 would become 4294967295,
    // which five digits cannot hold. The reader therefore gets 0 back, not -1.
    w.hex(static_cast<quint32>(std::max(b.direct, 0)), 5).hex(static_cast<quint32>(b.bit), 2).hex(b.value, word ? 8 : 1);
  }
  return w.data();
}

bool readDeviceBreaks(const QByteArray& data, bool word, std::vector<DeviceBreak>& items) {
  PayloadReader r(data);
  int n = 0;
  const int valueDigits = word ? 8 : 1;
  // The fixed fields take 4 + 8 + 5 + 2 = 19 digits, so an entry is 27 digits for words and 20 for
  // bits.
  if (!readCount(r, 2, 19 + valueDigits, data.size(), n)) return false;
  items.clear();
  for (int i = 0; i < n; ++i) {
    DeviceBreak b;
    b.code = static_cast<int>(r.hex(4));
    b.address = static_cast<quint32>(r.hex(8));
    b.direct = static_cast<int>(r.hex(5));
    b.bit = static_cast<int>(r.hex(2));
    b.value = static_cast<quint32>(r.hex(valueDigits));
    items.push_back(b);
  }
  return r.done();
}

QByteArray effectIO(const std::vector<EffectIO>& items) {
  PayloadWriter w;
  w.hex(items.size(), 2);
  for (const EffectIO& e : items) {
    w.hex(static_cast<quint32>(e.code), 4).hex(e.address, 8).hex(static_cast<quint32>(e.direct), kAddressDigits);
    w.hex(static_cast<quint32>(e.bit), 2).hex(static_cast<quint32>(e.state), 1);
  }
  return w.data();
}

bool readEffectIO(const QByteArray& data, std::vector<EffectIO>& items) {
  PayloadReader r(data);
  int n = 0;
  // One entry is 4 + 8 + 5 + 2 + 1 = 20 digits.
  if (!readCount(r, 2, 20, data.size(), n)) return false;
  items.clear();
  for (int i = 0; i < n; ++i) {
    EffectIO e;
    e.code = static_cast<int>(r.hex(4));
    e.address = static_cast<quint32>(r.hex(8));
    e.direct = static_cast<int>(r.hex(kAddressDigits));
    e.bit = static_cast<int>(r.hex(2));
    e.state = static_cast<int>(r.hex(1));
    items.push_back(e);
  }
  return r.done();
}

// The answer leaves out direct and bit, which the request carries, so it needs a reader of its
// own.
QByteArray effectIOAnswer(const std::vector<EffectIO>& items) {
  PayloadWriter w;
  w.hex(items.size(), 2);
  for (const EffectIO& e : items) w.hex(static_cast<quint32>(e.code), 4).hex(e.address, 8).hex(static_cast<quint32>(e.state), 1);
  return w.data();
}

bool readEffectIOAnswer(const QByteArray& data, std::vector<EffectIO>& items) {
  PayloadReader r(data);
  int n = 0;
  // One entry is 4 + 8 + 1 = 13 digits. The fields direct and bit keep the values a new EffectIO
  // starts with.
  if (!readCount(r, 2, 13, data.size(), n)) return false;
  items.clear();
  for (int i = 0; i < n; ++i) {
    EffectIO e;
    e.code = static_cast<int>(r.hex(4));
    e.address = static_cast<quint32>(r.hex(8));
    e.state = static_cast<int>(r.hex(1));
    items.push_back(e);
  }
  return r.done();
}

QByteArray modules(const std::vector<Module>& items) {
  PayloadWriter w;
  w.hex(items.size(), 2);
  for (const Module& m : items) {
    w.hex(static_cast<quint32>(m.slot), 2).hex(static_cast<quint32>(m.number), 4);
    // The texts are converted before bytes() measures them, so the lengths count encoded bytes and
    // not characters.
    w.bytes(toCodePage(m.text)).bytes(toCodePage(m.ioType));
  }
  return w.data();
}

bool readModules(const QByteArray& data, std::vector<Module>& items) {
  PayloadReader r(data);
  int n = 0;
  // The smallest module is 2 + 4 digits and the length fields of two empty texts.
  if (!readCount(r, 2, 6 + 2 * kLengthDigits, data.size(), n)) return false;
  items.clear();
  for (int i = 0; i < n && !r.fail(); ++i) {
    Module m;
    m.slot = static_cast<int>(r.hex(2));
    m.number = static_cast<int>(r.hex(4));
    m.text = fromCodePage(r.bytes());
    m.ioType = fromCodePage(r.bytes());
    items.push_back(std::move(m));
  }
  return r.done();
}

// A letter marks each operand: K for a constant, D for a word and bit. The contact comes last, as
// C or as "-" when there is none. Id 16 with the constant 5 and no contact gives
// "00101K00000005-". The operand count has one digit, so 15 is the most.
QByteArray execForm(const ExecForm& f) {
  PayloadWriter w;
  w.hex(static_cast<quint32>(f.id), 4).hex(f.operands.size(), 1);
  for (const Operand& o : f.operands) {
    if (o.constant) {
      w.raw("K").hex(static_cast<quint32>(o.value), 8);
    } else {
      w.raw("D").hex(static_cast<quint32>(o.word), 5).hex(static_cast<quint32>(o.bit), 2);
    }
  }
  if (f.hasContact) {
    w.raw("C").hex(static_cast<quint32>(f.contactWord), 5).hex(static_cast<quint32>(f.contactBit), 2);
  } else {
    w.raw("-");
  }
  return w.data();
}

bool readExecForm(const QByteArray& data, ExecForm& f) {
  // The form is emptied first because operands are appended below and hasContact is set on one
  // path only; a reused form would keep old ones.
  f = ExecForm{};
  quint64 id = 0;
  quint64 count = 0;
  if (!readNumber(data.left(4), 4, id) || !readNumber(data.mid(4, 1), 1, count)) return false;
  f.id = static_cast<int>(id);
  // The kind letters are not hex digits: each field is read on its own.
  qsizetype pos = 5;
  for (quint64 i = 0; i < count; ++i) {
    if (pos >= data.size()) return false;
    const char kind = data[pos];
    Operand o;
    if (kind == 'K') {
      quint64 v = 0;
      if (!readNumber(data.mid(pos + 1, 8), 8, v)) return false;
      o.constant = true;
      // The cast through 32 unsigned bits restores the sign: eight F digits come back as -1.
      o.value = static_cast<qint32>(static_cast<quint32>(v));
      // The letter and eight digits make nine bytes; a D operand below takes 1 + 5 + 2 = 8.
      pos += 9;
    } else if (kind == 'D') {
      quint64 word = 0;
      quint64 bit = 0;
      if (!readNumber(data.mid(pos + 1, 5), 5, word) || !readNumber(data.mid(pos + 6, 2), 2, bit)) return false;
      o.word = static_cast<int>(word);
      o.bit = static_cast<int>(bit);
      pos += 8;
    } else {
      return false;
    }
    f.operands.push_back(o);
  }
  // The contact mark is required even when there is no contact, so data that ends after the
  // operands is refused.
  if (pos >= data.size()) return false;
  if (data[pos] == '-') return pos + 1 == data.size();
  // The contact must be exactly the last eight bytes: C, five digits of word and two of bit.
  // Anything after it is refused.
  if (data[pos] != 'C' || pos + 8 != data.size()) return false;
  quint64 word = 0;
  quint64 bit = 0;
  if (!readNumber(data.mid(pos + 1, 5), 5, word) || !readNumber(data.mid(pos + 6, 2), 2, bit)) return false;
  f.hasContact = true;
  f.contactWord = static_cast<int>(word);
  f.contactBit = static_cast<int>(bit);
  return true;
}

QByteArray entryTail(const ProgramEntry& e) {
  PayloadWriter w;
  w.raw(e.form);
  // Without relays no carriage return is written, and the reader takes its absence to mean that
  // there are none. With width 5 and one relay at offset 3, the form is followed by a carriage
  // return and "50003".
  if (!e.relays.empty()) {
    w.raw(QByteArray(1, kCr)).hex(static_cast<quint32>(e.relayWidth), 1);
    for (int at : e.relays) w.hex(static_cast<quint32>(at), 4);
  }
  return w.data();
}

bool readEntryTail(const QByteArray& tail, ProgramEntry& e) {
  // Both are cleared first, so an entry used again does not keep the relays of the one before.
  e.relays.clear();
  e.relayWidth = 0;
  // The first carriage return ends the form, so a form must not contain one.
  const qsizetype cr = tail.indexOf(kCr);
  e.form = cr < 0 ? tail : tail.left(cr);
  if (cr < 0) return true;
  const QByteArray relays = tail.mid(cr + 1);
  PayloadReader r(relays);
  e.relayWidth = static_cast<int>(r.hex(1));
  while (!r.atEnd() && !r.fail()) e.relays.push_back(static_cast<int>(r.hex(4)));
  // A carriage return with no offset after it is refused, as entryTail() never writes that; so is
  // any width other than 5 or 9.
  if (r.fail() || e.relays.empty() || (e.relayWidth != 5 && e.relayWidth != 9)) return false;
  for (int at : e.relays) {
    // The offsets point into e.text, so the text must be set before this function is called, as
    // readProgramEntry() does. In a text of 12 bytes with width 5 the last valid offset is 7.
    if (at < 0 || at + e.relayWidth > e.text.size()) return false;
  }
  return true;
}

QByteArray programEntry(const ProgramEntry& e) {
  PayloadWriter w;
  w.hex(static_cast<quint32>(e.step), 4).hex(static_cast<quint32>(e.steps), 2).raw(e.text).raw(QByteArray(1, kCr));
  w.raw(entryTail(e));
  return w.data();
}

bool readProgramEntry(const QByteArray& data, ProgramEntry& e) {
  PayloadReader r(data);
  e.step = static_cast<int>(r.hex(4));
  e.steps = static_cast<int>(r.hex(2));
  // The text ends at the first carriage return; a second one, before the relays, belongs to the
  // tail.
  e.text = r.untilCr();
  const QByteArray tail = r.rest();
  return !r.fail() && readEntryTail(tail, e);
}

// Rewrites each relay field from bit first to word first. With width 5, "00312" is bit 3 in three
// digits and word 12 in two, and becomes "01203": three digits of word, two of bit. With width 9
// the bit has two digits on both sides, so only the order changes.
QByteArray uploadLayout(const QByteArray& text, int width, const std::vector<int>& relays) {
  QByteArray out = text;
  const int bitDigits = width == 9 ? 2 : 3;
  const int wordDigits = width - bitDigits;
  for (int at : relays) {
    // An offset that does not fit is passed over and its text stays as it is; the same goes for a
    // field that is not a number.
    if (at < 0 || at + width > out.size()) continue;
    quint64 bit = 0;
    quint64 word = 0;
    if (!readNumber(out.mid(at, bitDigits), bitDigits, bit) || !readNumber(out.mid(at + bitDigits, width - bitDigits), wordDigits, word)) {
      continue;
    }
    // Word field first, then the bit field (two digits).
    const QByteArray field = PayloadWriter().hex(word, width - 2).hex(bit, 2).data();
    // The new field is as wide as the old one, so the offsets still to come stay valid.
    out.replace(at, width, field);
  }
  return out;
}

QByteArray downloadBegin(const DownloadBegin& b) {
  return PayloadWriter()
      .hex(static_cast<quint32>(b.parts), 1)
      .hex(static_cast<quint32>(b.from), 4)
      .hex(static_cast<quint32>(b.to), 4)
      .hex(b.projectId, 8)
      .data();
}

// The payload is always 1 + 4 + 4 + 8 = 17 digits.
bool readDownloadBegin(const QByteArray& data, DownloadBegin& b) {
  PayloadReader r(data);
  b.parts = static_cast<int>(r.hex(1));
  b.from = static_cast<int>(r.hex(4));
  b.to = static_cast<int>(r.hex(4));
  b.projectId = static_cast<quint32>(r.hex(8));
  return r.done();
}

// This has the same widths as downloadBegin(), so the payload alone does not tell the two apart.
QByteArray areaRead(const AreaRead& a) {
  return PayloadWriter()
      .hex(static_cast<quint32>(a.kind), 1)
      .hex(static_cast<quint32>(a.from), 4)
      .hex(static_cast<quint32>(a.to), 4)
      .hex(a.chunk, 8)
      .data();
}

bool readAreaRead(const QByteArray& data, AreaRead& a) {
  PayloadReader r(data);
  a.kind = static_cast<int>(r.hex(1));
  a.from = static_cast<int>(r.hex(4));
  a.to = static_cast<int>(r.hex(4));
  a.chunk = static_cast<quint32>(r.hex(8));
  return r.done();
}

QByteArray areaAnswer(bool more, const std::vector<QByteArray>& items) {
  return PayloadWriter().hex(more ? 1 : 0, 1).raw(texts(items)).data();
}

bool readAreaAnswer(const QByteArray& data, bool& more, std::vector<QByteArray>& items) {
  if (data.isEmpty()) return false;
  // The flag is read by hand so that all that follows can go to readTexts() as a payload of its
  // own, with its count checked against its own size.
  const int flag = hexDigit(data[0]);
  if (flag != 0 && flag != 1) return false;
  more = flag == 1;
  return readTexts(data.mid(1), items);
}

QByteArray uploadHeader(const UploadHeader& h) {
  return PayloadWriter()
      .hex(static_cast<quint32>(h.series), 4)
      .hex(static_cast<quint32>(h.type), 4)
      .hex(h.projectId, 8)
      .hex(static_cast<quint32>(h.programFlag), 1)
      .hex(static_cast<quint32>(h.paramFlag), 1)
      .data();
}

// The payload is 4 + 4 + 8 + 1 + 1 = 18 digits.
bool readUploadHeader(const QByteArray& data, UploadHeader& h) {
  PayloadReader r(data);
  h.series = static_cast<int>(r.hex(4));
  h.type = static_cast<int>(r.hex(4));
  h.projectId = static_cast<quint32>(r.hex(8));
  h.programFlag = static_cast<int>(r.hex(1));
  h.paramFlag = static_cast<int>(r.hex(1));
  return r.done();
}

// Fills each group in order until the next item would pass the limit. Items of 40 bytes with a
// limit of twice 40 + kLengthDigits go two to a group. The size covers the items and their length
// fields, not the count or the flag that areaAnswer() adds, so the limit must leave room for
// those. No items give no groups.
std::vector<std::vector<QByteArray>> chunks(const std::vector<QByteArray>& items, qsizetype limit) {
  std::vector<std::vector<QByteArray>> out;
  qsizetype size = 0;
  for (const QByteArray& item : items) {
    // An item larger than the limit is neither split nor dropped: it gets a group of its own,
    // which then exceeds the limit.
    if (out.empty() || (size + item.size() + kLengthDigits > limit && !out.back().empty())) {
      out.emplace_back();
      size = 0;
    }
    out.back().push_back(item);
    size += item.size() + kLengthDigits;
  }
  return out;
}

}  // namespace kv::comm::payload
