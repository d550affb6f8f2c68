#include "comm/payload.h"

#include "comm/protocol.h"

namespace kv::comm::payload {

namespace {

constexpr int kAddressDigits = 5;
constexpr int kCountDigits = 4;

// Reads a count and refuses one that cannot fit in what is left, so a
// damaged count never makes a reader reserve or loop beyond the data.
bool readCount(PayloadReader& r, int digits, qsizetype minEntrySize, qsizetype left, int& count) {
  const quint64 value = r.hex(digits);
  count = 0;
  if (r.fail() || value > static_cast<quint64>(left / minEntrySize)) return false;
  count = static_cast<int>(value);
  return true;
}

}  // namespace

QByteArray number(quint64 value, int digits) { return PayloadWriter().hex(value, digits).data(); }

bool readNumber(const QByteArray& data, int digits, quint64& value) {
  PayloadReader r(data);
  value = r.hex(digits);
  return r.done();
}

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
  const auto n = static_cast<qsizetype>(r.hex(kCountDigits));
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
  addresses.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) addresses.push_back(static_cast<int>(r.hex(kAddressDigits)));
  return r.done();
}

QByteArray words(const std::vector<quint16>& values) {
  PayloadWriter w;
  for (quint16 v : values) w.hex(v, 4);
  return w.data();
}

bool readWords(const QByteArray& data, std::vector<quint32>& values) {
  if (data.size() % 4 != 0) return false;
  PayloadReader r(data);
  values.clear();
  values.reserve(static_cast<std::size_t>(data.size() / 4));
  while (!r.atEnd() && !r.fail()) values.push_back(static_cast<quint32>(r.hex(4)));
  return r.done();
}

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
  if (!readCount(r, kLengthDigits, kLengthDigits, data.size(), n)) return false;
  items.clear();
  for (int i = 0; i < n && !r.fail(); ++i) items.push_back(r.bytes());
  return r.done();
}

QByteArray patch(const Patch& p) {
  PayloadWriter w;
  w.hex(static_cast<quint32>(p.from), 4).hex(static_cast<quint32>(p.to), 4).hex(p.texts.size(), kLengthDigits);
  for (const PatchText& t : p.texts) w.hex(static_cast<quint32>(t.steps), 2).bytes(t.text);
  return w.data();
}

bool readPatch(const QByteArray& data, Patch& p) {
  PayloadReader r(data);
  p.from = static_cast<int>(r.hex(4));
  p.to = static_cast<int>(r.hex(4));
  int n = 0;
  if (!readCount(r, kLengthDigits, 2 + kLengthDigits, data.size(), n)) return false;
  p.texts.clear();
  for (int i = 0; i < n && !r.fail(); ++i) {
    PatchText t;
    t.steps = static_cast<int>(r.hex(2));
    t.text = r.bytes();
    p.texts.push_back(std::move(t));
  }
  return r.done();
}

QByteArray variables(const std::vector<Variable>& items) {
  PayloadWriter w;
  w.hex(items.size(), kLengthDigits);
  for (const Variable& v : items) {
    w.hex(static_cast<quint32>(v.code), 4).hex(v.address, 8).hex(v.isBit ? 1 : 0, 1);
    w.raw(hexOfText(v.name)).raw(QByteArray(1, kCr)).raw(hexOfText(v.comment)).raw(QByteArray(1, kCr));
  }
  return w.data();
}

bool readVariables(const QByteArray& data, std::vector<Variable>& items) {
  PayloadReader r(data);
  int n = 0;
  if (!readCount(r, kLengthDigits, 15, data.size(), n)) return false;
  items.clear();
  for (int i = 0; i < n && !r.fail(); ++i) {
    Variable v;
    v.code = static_cast<int>(r.hex(4));
    v.address = static_cast<quint32>(r.hex(8));
    v.isBit = static_cast<int>(r.hex(1));
    const auto name = textOfHex(r.untilCr());
    const auto comment = textOfHex(r.untilCr());
    if (!name || !comment) return false;
    v.name = *name;
    v.comment = *comment;
    items.push_back(std::move(v));
  }
  return r.done();
}

QByteArray numberRange(int from, int to) {
  return PayloadWriter().hex(static_cast<quint32>(from), 4).hex(static_cast<quint32>(to), 4).data();
}

bool readNumberRange(const QByteArray& data, int& from, int& to) {
  PayloadReader r(data);
  from = static_cast<int>(r.hex(4));
  to = static_cast<int>(r.hex(4));
  return r.done();
}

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

QByteArray deviceBreaks(const std::vector<DeviceBreak>& items, bool word) {
  PayloadWriter w;
  w.hex(items.size(), 2);
  for (const DeviceBreak& b : items) {
    w.hex(static_cast<quint32>(b.code), 4).hex(b.address, 8).hex(b.value, word ? 8 : 1);
  }
  return w.data();
}

bool readDeviceBreaks(const QByteArray& data, bool word, std::vector<DeviceBreak>& items) {
  PayloadReader r(data);
  int n = 0;
  const int valueDigits = word ? 8 : 1;
  if (!readCount(r, 2, 12 + valueDigits, data.size(), n)) return false;
  items.clear();
  for (int i = 0; i < n; ++i) {
    DeviceBreak b;
    b.code = static_cast<int>(r.hex(4));
    b.address = static_cast<quint32>(r.hex(8));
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

QByteArray effectIOAnswer(const std::vector<EffectIO>& items) {
  PayloadWriter w;
  w.hex(items.size(), 2);
  for (const EffectIO& e : items) w.hex(static_cast<quint32>(e.code), 4).hex(e.address, 8).hex(static_cast<quint32>(e.state), 1);
  return w.data();
}

bool readEffectIOAnswer(const QByteArray& data, std::vector<EffectIO>& items) {
  PayloadReader r(data);
  int n = 0;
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
    w.bytes(toCodePage(m.text)).bytes(toCodePage(m.ioType));
  }
  return w.data();
}

bool readModules(const QByteArray& data, std::vector<Module>& items) {
  PayloadReader r(data);
  int n = 0;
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

}  // namespace kv::comm::payload
