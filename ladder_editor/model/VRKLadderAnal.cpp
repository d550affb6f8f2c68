/*
 * Converts ladder cells between the live object, a fixed-size binary record and an XML element.
 * The binary writer and reader share one set of offsets, so they must change together. The XML
 * writer picks attribute names by index from one table, while the reader looks them up by name and
 * accepts an element only when all of them are present. In a selection, cells, line comments and
 * rung comments use the same element and are told apart by ladder code. The conversions keep no
 * state in the object; the cache of command names belongs to the thread.
 */
#include "ladder_editor/model/VRKLadderAnal.h"

#include <QRegularExpression>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderGridBounds.h"
#include "ladder_editor/model/LadderRecordFields.h"
#include "ladder_editor/model/Tokenizer.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "platform/codepage.h"
#include "platform/record.h"

namespace {

// Record offsets and field widths.
enum : int {
  // These offsets are the stored format: moving one makes existing records read wrongly. Each
  // field starts where the one before it ends, so the command text at 26 with 128 bytes is
  // followed by the input flag at 154. The two-byte flags push later 32-bit fields off four-byte
  // boundaries, for instance the draw kind at 166.
  kOffLadderCode = 0,
  kOffCmdCode = 4,
  kOffLine = 8,
  kOffColumn = 12,
  kOffSelLadder = 16,
  kOffSelVLadder = 18,
  kOffVLadderFlag = 20,
  kOffHLadderFlag = 22,
  kOffFirstCellFlag = 24,
  kOffCmdString = 26,
  kOffInputFlag = 154,
  kOffOutputFlag = 156,
  kOffNotInputFlag = 158,
  kOffStartPosFlag = 160,
  kOffNotOutputFlag = 164,
  kOffDrawKind = 166,
  kOffDrawFormat = 170,
  kOffLineCnt = 174,
  kOffColCnt = 178,
  kOffLineOffset = 182,
  kOffColOffset = 186,
  kOffSymbol = 190,
  kOffCommandId = 446,
  kOffCommandName = 450,
  kOffLabelIndex = 470,
  kOffEditInfo = 474,
  kOffOperandType = 478,
  kOffDeviceCode = 482,
  kOffDeviceAddr = 486,
  kOffPointer = 490,
  kOffIndexCode = 494,
  kOffIndexAddr = 498,
  kOffValuePresent = 502,
  kOffValue = 506,
  kOffInDevice = 510,
  kOffRepeatCnt = 512,
};
using namespace kv::ladder_record;
constexpr int kCommandNameWidth = 20;
constexpr int kCodesLength = 8;
constexpr int kMaxCommandId = 65535;
// Counted in UTF-16 units before escaping, so the written value can be longer: 256 ampersands
// become 1,280 characters.
constexpr qsizetype kXmlTextLimit = 256;

// The XML attribute names in writing order.
constexpr std::array<const char16_t*, 25> kAttributes = {
    u"laddercode",        u"cmdcode",      u"lineno",      u"walineno",     u"colno",
    u"wacolno",           u"selflag",      u"vselflag",    u"vlineflag",    u"hlineflag",
    u"firstflag",         u"cmdstring",    u"inputflag",   u"outputflag",   u"drawkind",
    u"drawformat",        u"linecnt",      u"colcnt",      u"notinputflag", u"startposflag",
    u"notinputflagright", u"lineoffsetno", u"coloffsetno", u"symbol",       u"editinfo",
};

// Whether XML 1.0 can carry the character at all: tab, line feed and
// carriage return of the control characters, no lone surrogate, neither
// U+FFFE nor U+FFFF.
bool XmlCarries(const QString& text, qsizetype i) {
  const char16_t c = text[i].unicode();
  if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
  if (c == 0xFFFE || c == 0xFFFF) return false;
  // A surrogate counts only as half of a pair: a high one needs a low one after it, a low one a
  // high one before it. Both halves of a pair pass, so EscapeXml can copy them one unit at a time.
  if (QChar::isHighSurrogate(c)) return i + 1 < text.size() && text[i + 1].isLowSurrogate();
  if (QChar::isLowSurrogate(c)) return i > 0 && text[i - 1].isHighSurrogate();
  return true;
}

// The text as an attribute value. Characters XML cannot carry are left out,
// so that every element written reads back (a reader stops at the first
// one); tabs and line breaks go as character references, which a reader
// keeps (literal ones it turns into blanks).
QString EscapeXml(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Each source character is looked at once, so the ampersand that an escape itself adds is not
  // escaped again. A tab, for instance, goes out as the reference with decimal number 9.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    switch (c.unicode()) {
      case u'&': out += QStringLiteral("&amp;"); break;
      case u'<': out += QStringLiteral("&lt;"); break;
      case u'>': out += QStringLiteral("&gt;"); break;
      case u'"': out += QStringLiteral("&quot;"); break;
      case u'\t':
      case u'\n':
      case u'\r': out += QStringLiteral("&#%1;").arg(c.unicode()); break;
      default:
        if (XmlCarries(text, i)) out += c;
    }
  }
  return out;
}

// The attributes of the first ENTITY element, when the text is well-formed
// up to it.
std::optional<QXmlStreamAttributes> FirstEntityAttributes(const QString& text) {
  QXmlStreamReader reader(text);
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"ENTITY") {
      QXmlStreamAttributes attributes = reader.attributes();
      // The element must close properly too.
      int depth = 1;
      // Depth counts open elements, so a child inside ENTITY is passed over: its start tag takes 1
      // to 2, its end tag back to 1, and the end tag of ENTITY gives 0. Text that breaks off
      // earlier leaves the depth above 0 and gives no result. What follows the end tag is not
      // read.
      while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType t = reader.readNext();
        if (t == QXmlStreamReader::StartElement) ++depth;
        if (t == QXmlStreamReader::EndElement) --depth;
      }
      if (depth > 0 || reader.hasError()) return std::nullopt;
      return attributes;
    }
  }
  return std::nullopt;
}

// A text field of a record the caller checked to be whole: what
// RecordReader::text gives.
QString RecordText(QByteArrayView record, int offset, int width) {
  return WideFromMultiByte(record.sliced(offset, width));
}

// The command name field of a record the caller checked to be whole. The
// cells of a program hold a handful of names between them, so a name read
// is kept (a few per thread) and the next cell with the same bytes shares
// its text instead of decoding its own.
QString RecordCommandName(QByteArrayView record) {
  const QByteArrayView field = record.sliced(kOffCommandName, kCommandNameWidth);
  const qsizetype zero = field.indexOf('\0');
  const QByteArrayView bytes = zero < 0 ? field : field.first(zero);
  // Empty names leave here, so the slots below hold only names of 1 to 20 bytes and the starting
  // size of -1 matches none of them.
  if (bytes.isEmpty()) return QString();
  struct Slot {
    std::array<char, kCommandNameWidth> bytes{};
    qsizetype size = -1;
    QString text;
  };
  constexpr unsigned kSlots = 8;
  thread_local std::array<Slot, kSlots> recent;
  unsigned hash = 2166136261u;
  // The hash only picks the slot. Length and bytes decide equality, so two names that fall into
  // the same slot replace each other and cost a new decode, not a wrong text.
  for (const char c : bytes) hash = (hash ^ static_cast<quint8>(c)) * 16777619u;
  Slot& slot = recent[hash % kSlots];
  const auto size = static_cast<size_t>(bytes.size());
  if (slot.size == bytes.size() && std::memcmp(slot.bytes.data(), bytes.data(), size) == 0) return slot.text;
  slot.text = WideFromMultiByte(bytes);
  std::memcpy(slot.bytes.data(), bytes.data(), size);
  slot.size = bytes.size();
  return slot.text;
}

// The number fields of a record the caller checked to be whole, read in
// place (little-endian, as RecordReader reads them).
struct RecordNumbers {
  // Borrowed, so the record bytes must outlive this view. No offset is checked here; callers first
  // make sure the data holds kCellRecordSize bytes. qFromLittleEndian reads from any address,
  // which the fields off four-byte boundaries need.
  const uchar* at;
  qint16 i16(int offset) const { return qFromLittleEndian<qint16>(at + offset); }
  qint32 i32(int offset) const { return qFromLittleEndian<qint32>(at + offset); }
  quint32 u32(int offset) const { return qFromLittleEndian<quint32>(at + offset); }
  quint8 u8(int offset) const { return at[offset]; }
};

}  // namespace

// ---------------------------------------------------------------- record

int CVRKLadderAnal::CreateEntityBin(const CDiagramEntity* cell, QByteArray& buffer) const {
  if (cell == nullptr) return 0;
  if (buffer.size() < kCellRecordSize) buffer.resize(kCellRecordSize);
  return CreateEntityBin(cell, buffer.data());
}

int CVRKLadderAnal::CreateEntityBin(const CDiagramEntity* cell, char* record) const {
  if (cell == nullptr || record == nullptr) return 0;
  const CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
  // The operand's device is read last; its memory is asked for first.
  __builtin_prefetch(operand->GetDeviceEntity());
  // Every byte of the record is written: the fields below, zeros between them.
  std::memset(record, 0, kCellRecordSize);
  const auto put32 = [record](int offset, quint32 value) { qToLittleEndian(value, record + offset); };
  const auto put16 = [record](int offset, qint16 value) { qToLittleEndian(value, record + offset); };
  put32(kOffLadderCode, static_cast<quint32>(cell->GetLadderCode()));
  put32(kOffCmdCode, static_cast<quint32>(cell->GetCmdCode()));
  // The saved line and column go into the record, not the current ones that the XML form writes.
  // FromEntityBin loads them into both the current and the original place.
  put32(kOffLine, static_cast<quint32>(cell->GetSaveLineNo()));
  put32(kOffColumn, static_cast<quint32>(cell->GetSaveColNo()));
  put16(kOffSelLadder, Flag16(cell->GetSelLadder()));
  put16(kOffSelVLadder, Flag16(cell->GetSelVLadder()));
  put16(kOffVLadderFlag, Flag16(cell->GetVLadderFlag()));
  put16(kOffHLadderFlag, Flag16(cell->GetHLadderFlag()));
  put16(kOffFirstCellFlag, Flag16(cell->GetFirstCellFlag()));
  kv::PutTextField(record + kOffCmdString, kCmdStringWidth, cell->GetCmdString());
  put16(kOffInputFlag, Flag16(cell->GetInputFlag()));
  put16(kOffOutputFlag, Flag16(cell->GetOutputFlag()));
  put16(kOffNotInputFlag, Flag16(cell->GetNotInputFlag()));
  put32(kOffStartPosFlag, static_cast<quint32>(cell->GetStartPosFlag()));
  put16(kOffNotOutputFlag, Flag16(cell->GetNotOutputFlag()));
  put32(kOffDrawKind, static_cast<quint32>(cell->GetDrawKind()));
  put32(kOffDrawFormat, cell->GetDrawFormat());
  put32(kOffLineCnt, static_cast<quint32>(cell->GetLineCnt()));
  put32(kOffColCnt, static_cast<quint32>(cell->GetColCnt()));
  put32(kOffLineOffset, static_cast<quint32>(cell->GetLineOffsetNo()));
  put32(kOffColOffset, static_cast<quint32>(cell->GetColOffsetNo()));
  kv::PutTextField(record + kOffSymbol, kSymbolWidth, cell->GetSymbolString());
  put32(kOffCommandId, static_cast<quint32>(cell->GetCommandID()));
  kv::PutTextField(record + kOffCommandName, kCommandNameWidth, cell->GetCommandName());
  put32(kOffLabelIndex, static_cast<quint32>(cell->GetLabelIndex()));
  put32(kOffEditInfo, static_cast<quint32>(cell->GetEditInfo()));
  put32(kOffOperandType, static_cast<quint32>(operand->GetType()));
  // A device counts as present when its code is set or an entity is attached; otherwise code and
  // address both go out as -1, whatever the getters give. The index register below follows the
  // same rule.
  const bool hasDevice = operand->GetDeviceCode() >= 0 || operand->GetDeviceEntity() != nullptr;
  put32(kOffDeviceCode, static_cast<quint32>(hasDevice ? operand->GetDeviceCode() : -1));
  put32(kOffDeviceAddr, static_cast<quint32>(hasDevice ? operand->GetDeviceAddr() : -1));
  put32(kOffPointer, static_cast<quint32>(operand->GetPointerDevice()));
  const bool hasIndex = operand->GetIndexDeviceCode() >= 0 || operand->GetIndexRegister() != nullptr;
  put32(kOffIndexCode, static_cast<quint32>(hasIndex ? operand->GetIndexDeviceCode() : -1));
  put32(kOffIndexAddr, static_cast<quint32>(hasIndex ? operand->GetIndexDeviceAddr() : -1));
  // Only the presence of a value text is stored, not the text itself; FromEntityBin takes the
  // symbol as that text.
  put32(kOffValuePresent, operand->GetValueText().isEmpty() ? 0 : 1);
  // Keeps the low 32 bits: 4294967301 is stored as 5, and RestoreOperandValue regains the rest
  // from the symbol text.
  put32(kOffValue, static_cast<quint32>(static_cast<quint64>(operand->GetValue())));
  // kOffInDevice stays 0.
  const quint8 repeat = cell->GetRepeatCnt();
  record[kOffRepeatCnt] = static_cast<char>(repeat == 0 ? 1 : repeat);
  return kCellRecordSize;
}

int CVRKLadderAnal::FromEntityBin(CDiagramEntity* cell, QByteArrayView data) const {
  // This one length test covers every field read below, since neither RecordNumbers nor RecordText
  // tests the length again. Data longer than a record is accepted and its tail ignored.
  if (cell == nullptr || data.size() < kCellRecordSize) return 0;
  const RecordNumbers r{reinterpret_cast<const uchar*>(data.data())};
  cell->SetLadderCode(r.i32(kOffLadderCode));
  cell->SetCmdCode(r.i32(kOffCmdCode));
  const int line = r.i32(kOffLine);
  cell->SetLineNo(line);
  cell->SetOrgLineNo(line);
  const int column = r.i32(kOffColumn);
  cell->SetColNo(column);
  cell->SetOrgColNo(column);
  cell->SetSelLadder(FlagOf(r.i16(kOffSelLadder)));
  cell->SetSelVLadder(FlagOf(r.i16(kOffSelVLadder)));
  cell->SetVLadderFlag(FlagOf(r.i16(kOffVLadderFlag)));
  cell->SetHLadderFlag(FlagOf(r.i16(kOffHLadderFlag)));
  cell->SetFirstCellFlag(FlagOf(r.i16(kOffFirstCellFlag)));
  cell->SetCmdString(RecordText(data, kOffCmdString, kCmdStringWidth));
  cell->SetInputFlag(FlagOf(r.i16(kOffInputFlag)));
  cell->SetOutputFlag(FlagOf(r.i16(kOffOutputFlag)));
  cell->SetNotInputFlag(FlagOf(r.i16(kOffNotInputFlag)));
  cell->SetStartPosFlag(r.i32(kOffStartPosFlag));
  cell->SetNotOutputFlag(FlagOf(r.i16(kOffNotOutputFlag)));
  cell->SetDrawKind(r.i32(kOffDrawKind));
  cell->SetDrawFormat(r.u32(kOffDrawFormat));
  cell->SetLineCnt(r.i32(kOffLineCnt));
  cell->SetColCnt(r.i32(kOffColCnt));
  cell->SetLineOffsetNo(r.i32(kOffLineOffset));
  cell->SetColOffsetNo(r.i32(kOffColOffset));
  const int valuePresent = r.i32(kOffValuePresent);
  // A cell whose symbol is already the stored one keeps its own text, which
  // for a new cell's default symbol is shared with every other cell; the
  // stored text is made only when it differs or is the operand's value.
  const QString current = cell->GetSymbolString();
  QString symbol = current;
  // With a value present the stored text is always decoded, because it also serves as the value
  // text for RestoreOperandValue and SetValue below. Otherwise the stored bytes are first compared
  // with the current symbol, and on a match both `symbol` and the cell stay as they are.
  if (valuePresent != 0 || !MultiByteReadsAs(data.sliced(kOffSymbol, kSymbolWidth), current)) {
    symbol = RecordText(data, kOffSymbol, kSymbolWidth);
    if (symbol != current) cell->SetSymbolString(symbol);
  }
  const int commandId = r.i32(kOffCommandId);
  // Ids outside -1 to 65535 become -1: 65535 is kept, 65536 is not.
  cell->SetCommandID(commandId < -1 || commandId > kMaxCommandId ? -1 : commandId);
  cell->SetCommandName(RecordCommandName(data));
  cell->SetLabelIndex(r.i32(kOffLabelIndex));
  cell->SetEditInfo(r.i32(kOffEditInfo));

  CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
  operand->SetType(r.i32(kOffOperandType));
  operand->SetDeviceEntity(r.i32(kOffDeviceCode), r.i32(kOffDeviceAddr));
  operand->SetPointerDevice(r.i32(kOffPointer));
  operand->SetIndexRegister(r.i32(kOffIndexCode), r.i32(kOffIndexAddr));
  // Number first, then text. Restoring the full number needs a flag of exactly 1, while the text
  // is set for any nonzero flag; with a flag of 2 the number is just the sign-extended field.
  operand->SetValue(RestoreOperandValue(r.i32(kOffValue), valuePresent, symbol));
  if (valuePresent != 0) operand->SetValue(symbol);

  cell->SetIsInDevice(FlagOf(r.i16(kOffInDevice)));
  const quint8 repeat = r.u8(kOffRepeatCnt);
  cell->SetRepeatCnt(repeat == 0 ? 1 : repeat);
  return 1;
}

int CVRKLadderAnal::GetLadderCodeFromBin(int& ladderCode, int& commandCode, QByteArrayView data) const {
  if (data.size() < kCodesLength) return 0;
  kv::RecordReader r(data);
  ladderCode = r.i32(kOffLadderCode);
  commandCode = r.i32(kOffCmdCode);
  return 1;
}

// Rebuilds a value wider than the 32 bits a record keeps. For the text 3000000000 the field reads
// as -1294967296; both have the same low 32 bits, so 3000000000 is returned. For the text 5 with a
// field of 7 the bits differ, and the result is 7.
qint64 CVRKLadderAnal::RestoreOperandValue(qint32 field, int valuePresent, const QString& valueText) {
  const qint64 extended = field;
  if (valuePresent != 1) return extended;
  // Both patterns are built once and shared by later calls. They are stricter than the number
  // parsers, which would also take a leading plus sign or blanks, and only a capital H marks a hex
  // constant.
  static const QRegularExpression kDecimal(QStringLiteral("^-?[0-9]+$"));
  static const QRegularExpression kHex(QStringLiteral("^H[0-9A-Fa-f]+$"));
  bool ok = false;
  qint64 constant = 0;
  if (kDecimal.match(valueText).hasMatch()) {
    constant = valueText.toLongLong(&ok, 10);
  } else if (kHex.match(valueText).hasMatch()) {
    const quint64 u = valueText.mid(1).toULongLong(&ok, 16);
    constant = static_cast<qint64>(u);
  }
  // ok is still false here when neither pattern matched, and also when the digits overflow 64
  // bits; both cases fall back to the field.
  if (!ok) return extended;
  const auto low32 = static_cast<quint32>(static_cast<quint64>(constant));
  return low32 == static_cast<quint32>(field) ? constant : extended;
}

// ---------------------------------------------------------------- XML

void CVRKLadderAnal::SetAttribute(QString& text, const QString& name, const QString& value) {
  // The first 256 characters; a character of two UTF-16 units is not split.
  qsizetype length = std::min(value.size(), kXmlTextLimit);
  // If the 256th unit is the high half of a pair, its low half lies past the cut, so only 255
  // units are taken. A text that fits is left whole.
  if (length < value.size() && length > 0 && value[length - 1].isHighSurrogate()) --length;
  text += u' ' + name + QStringLiteral("=\"") + EscapeXml(value.left(length)) + u'"';
}

void CVRKLadderAnal::SetAttribute(QString& text, const QString& name, int value) {
  text += u' ' + name + QStringLiteral("=\"") + QString::number(value) + u'"';
}

// Has a name of its own because flags are plain ints, and an overload could not tell them from
// numbers.
void CVRKLadderAnal::SetAttributeBool(QString& text, const QString& name, int value) {
  text +=
      u' ' + name + QStringLiteral("=\"") + (value == 1 ? QStringLiteral("true") : QStringLiteral("false")) + u'"';
}

// A null cell gives an element without attributes, which FromEntityXML refuses.
QString CVRKLadderAnal::CreateEntityXML(const CDiagramEntity* cell) const {
  return QStringLiteral("<ENTITY") + CellAttributes(cell) + QStringLiteral("></ENTITY>");
}

QString CVRKLadderAnal::CellAttributes(const CDiagramEntity* cell) {
  QString attributes;
  if (cell != nullptr) {
    // The numbers below are positions in kAttributes, so inserting or moving a name there changes
    // the name each value is written under, here and in RungCommentAttributes. The pairing must
    // also agree with FillFromAttributes, which reads by name.
    const auto name = [](int i) { return QString::fromUtf16(kAttributes[static_cast<std::size_t>(i)]); };
    SetAttribute(attributes, name(0), cell->GetLadderCode());
    SetAttribute(attributes, name(1), cell->GetCmdCode());
    SetAttribute(attributes, name(2), cell->GetLineNo());
    SetAttribute(attributes, name(3), cell->GetWALineNo());
    SetAttribute(attributes, name(4), cell->GetColNo());
    SetAttribute(attributes, name(5), cell->GetWAColNo());
    SetAttributeBool(attributes, name(6), cell->GetSelLadder());
    SetAttributeBool(attributes, name(7), cell->GetSelVLadder());
    SetAttributeBool(attributes, name(8), cell->GetVLadderFlag());
    SetAttributeBool(attributes, name(9), cell->GetHLadderFlag());
    SetAttributeBool(attributes, name(10), cell->GetFirstCellFlag());
    SetAttribute(attributes, name(11), cell->GetCmdString());
    SetAttributeBool(attributes, name(12), cell->GetInputFlag());
    SetAttributeBool(attributes, name(13), cell->GetOutputFlag());
    SetAttribute(attributes, name(14), cell->GetDrawKind());
    // Written as a signed number, so a format with its top bit set comes out negative;
    // FillFromAttributes casts the number it reads back to unsigned.
    SetAttribute(attributes, name(15), static_cast<int>(cell->GetDrawFormat()));
    SetAttribute(attributes, name(16), cell->GetLineCnt());
    SetAttribute(attributes, name(17), cell->GetColCnt());
    SetAttributeBool(attributes, name(18), cell->GetNotInputFlag());
    SetAttribute(attributes, name(19), cell->GetStartPosFlag());
    SetAttributeBool(attributes, name(20), cell->GetNotOutputFlag());
    SetAttribute(attributes, name(21), cell->GetLineOffsetNo());
    SetAttribute(attributes, name(22), cell->GetColOffsetNo());
    SetAttribute(attributes, name(23), cell->GetSymbolString());
    SetAttribute(attributes, name(24), cell->GetEditInfo());
  }
  return attributes;
}

namespace {

// Tests presence only, so an attribute with an empty value counts. Both readers call this before
// FillFromAttributes, which cannot tell a missing attribute from an empty one: a missing flag
// would read as 1.
bool HasAllAttributes(const QXmlStreamAttributes& a) {
  for (const char16_t* name : kAttributes) {
    if (!a.hasAttribute(QString::fromUtf16(name))) return false;
  }
  return true;
}

// The cell's positions, flags, texts, box shape and edit info from the
// attributes of its element.
void FillFromAttributes(CDiagramEntity* cell, const QXmlStreamAttributes& a) {
  // Neither laddercode nor cmdcode is copied: the cell keeps the codes it came with, which is why
  // Parsing first creates the cell from its code.
  const auto text = [&a](const char16_t* name) { return a.value(QString::fromUtf16(name)).toString(); };
  const auto number = [&a](const char16_t* name) { return ReadLeadingInt(a.value(QString::fromUtf16(name))); };
  // Only the exact lower-case text false gives 0; True, 0 or an empty value all read as 1.
  const auto flag = [&a](const char16_t* name) { return a.value(QString::fromUtf16(name)) == u"false" ? 0 : 1; };

  const int line = number(u"lineno");
  cell->SetLineNo(line);
  cell->SetOrgLineNo(line);
  const int viewLine = number(u"walineno");
  cell->SetWALineNo(viewLine);
  cell->SetWAOrgLineNo(viewLine);
  const int column = number(u"colno");
  cell->SetColNo(column);
  cell->SetOrgColNo(column);
  const int viewColumn = number(u"wacolno");
  cell->SetWAColNo(viewColumn);
  cell->SetWAOrgColNo(viewColumn);
  cell->SetSelLadder(flag(u"selflag"));
  cell->SetSelVLadder(flag(u"vselflag"));
  cell->SetVLadderFlag(flag(u"vlineflag"));
  cell->SetHLadderFlag(flag(u"hlineflag"));
  cell->SetFirstCellFlag(flag(u"firstflag"));
  cell->SetCmdString(text(u"cmdstring"));
  cell->SetInputFlag(flag(u"inputflag"));
  cell->SetOutputFlag(flag(u"outputflag"));
  cell->SetNotInputFlag(flag(u"notinputflag"));
  cell->SetStartPosFlag(number(u"startposflag"));
  cell->SetNotOutputFlag(flag(u"notinputflagright"));
  cell->SetDrawKind(number(u"drawkind"));
  cell->SetDrawFormat(static_cast<unsigned int>(number(u"drawformat")));
  cell->SetLineCnt(number(u"linecnt"));
  cell->SetColCnt(number(u"colcnt"));
  cell->SetLineOffsetNo(number(u"lineoffsetno"));
  cell->SetColOffsetNo(number(u"coloffsetno"));
  cell->SetSymbolString(text(u"symbol"));
  cell->SetEditInfo(number(u"editinfo"));
}

}  // namespace

int CVRKLadderAnal::FromEntityXML(CDiagramEntity* cell, const QString& elementText) const {
  if (cell == nullptr) return 0;
  const std::optional<QXmlStreamAttributes> found = FirstEntityAttributes(elementText);
  if (!found || !HasAllAttributes(*found)) return 0;
  FillFromAttributes(cell, *found);
  return 1;
}

// ---------------------------------------------------------------- selection XML

namespace {

constexpr int kLineCommentCode = 2456;
constexpr int kRungCommentCode = 2457;

// The attributes of an element for a rung-comment line: its comment's
// place, the view row it is pasted at and its edit info; nothing else.
QString RungCommentAttributes(const CVRKLadderCmtLine* line) {
  // Writes all 25 attributes, most of them as zero, false or empty text, because Parsing skips an
  // element that lacks one.
  const auto name = [](int i) { return QString::fromUtf16(kAttributes[static_cast<std::size_t>(i)]); };
  QString a;
  CVRKLadderAnal::SetAttribute(a, name(0), kRungCommentCode);
  CVRKLadderAnal::SetAttribute(a, name(1), 0);
  CVRKLadderAnal::SetAttribute(a, name(2), line->GetRungCommentLineNo());
  CVRKLadderAnal::SetAttribute(a, name(3), line->GetWAPasteRungLineNo());
  CVRKLadderAnal::SetAttribute(a, name(4), line->GetRungCommentColNo());
  CVRKLadderAnal::SetAttribute(a, name(5), 0);
  for (int i = 6; i <= 10; ++i) CVRKLadderAnal::SetAttributeBool(a, name(i), 0);
  CVRKLadderAnal::SetAttribute(a, name(11), QString());
  CVRKLadderAnal::SetAttributeBool(a, name(12), 0);
  CVRKLadderAnal::SetAttributeBool(a, name(13), 0);
  for (int i = 14; i <= 17; ++i) CVRKLadderAnal::SetAttribute(a, name(i), 0);
  CVRKLadderAnal::SetAttributeBool(a, name(18), 0);
  CVRKLadderAnal::SetAttribute(a, name(19), 0);
  CVRKLadderAnal::SetAttributeBool(a, name(20), 0);
  CVRKLadderAnal::SetAttribute(a, name(21), 0);
  CVRKLadderAnal::SetAttribute(a, name(22), 0);
  CVRKLadderAnal::SetAttribute(a, name(23), QString());
  CVRKLadderAnal::SetAttribute(a, name(24), line->GetEditInfo());
  return a;
}

}  // namespace

// Gives only the attribute list, which starts with a blank, so MakeXML can set it straight after
// the element name. An empty result makes an element that Parsing skips.
QString CVRKLadderAnal::MakeXMLString(const CVRKSelectObj* record) const {
  if (record == nullptr || record->m_entity == nullptr) return QString();
  if (record->m_kind == CVRKSelectObj::kRungComment) {
    return record->m_cmtLine != nullptr ? RungCommentAttributes(record->m_cmtLine) : QString();
  }
  QString a = CellAttributes(record->m_entity);
  if (record->m_kind == CVRKSelectObj::kLineComment) {
    // The element names a line comment; the rest is the cell's.
    const qsizetype end = a.indexOf(u'"', a.indexOf(u'"') + 1);
    a = QStringLiteral(" laddercode=\"%1\"").arg(kLineCommentCode) + a.mid(end + 1);
  }
  return a;
}

QString CVRKLadderAnal::MakeXML(const CVRKSelectObj* record) const {
  return QStringLiteral("<ENTITIES><ENTITY") + MakeXMLString(record) + QStringLiteral("></ENTITY></ENTITIES>");
}

QString CVRKLadderAnal::MakeXML(const CVRKSelectObjArray& selection) const {
  QString text = QStringLiteral("<ENTITIES>");
  for (int i = 0; i < selection.GetSize(); ++i) {
    text += QStringLiteral("<ENTITY") + MakeXMLString(selection.GetRecord(i)) + QStringLiteral("></ENTITY>");
  }
  return text + QStringLiteral("</ENTITIES>");
}

// Goes through the text once and takes an element as soon as its start tag is read, without
// waiting for the end tag. Malformed text ends the loop, but records added before that point stay
// in the selection and are counted: two good elements followed by broken text give 2.
int CVRKLadderAnal::Parsing(const QString& text, CVRKSelectObjArray& selection) const {
  QXmlStreamReader reader(text);
  int added = 0;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"ENTITY") continue;
    const QXmlStreamAttributes a = reader.attributes();
    // An element lacking any attribute is skipped: nothing has a default.
    if (!HasAllAttributes(a)) continue;
    const int code = ReadLeadingInt(a.value(QStringLiteral("laddercode")));
    // Places and box shapes a program grid cannot hold are skipped, as the
    // clipboard image's reader skips them.
    const auto number = [&a](const char16_t* name) { return ReadLeadingInt(a.value(QString::fromUtf16(name))); };
    const bool placeFits = kv::ladder_bounds::PlaceFits(number(u"lineno"), number(u"colno"), number(u"walineno"));
    const bool cellFits =
        kv::ladder_bounds::CellFits(number(u"lineno"), number(u"colno"), number(u"walineno"), number(u"wacolno"),
                                    number(u"linecnt"), number(u"colcnt"), number(u"lineoffsetno"),
                                    number(u"coloffsetno"));
    // RungCommentAttributes writes a zero box and a zero view column, so a rung comment is tested
    // by its place alone; cells and line comments must also fit with their size and offsets.
    if (code == kRungCommentCode ? !placeFits : !cellFits) continue;
    if (IsCellCode(code)) {
      std::unique_ptr<CDiagramEntity> cell = CreateLadderEntity(code);
      if (!cell) continue;
      FillFromAttributes(cell.get(), a);
      // Must follow FillFromAttributes, since it copies the positions set there.
      SetLineCommentPlace(cell.get());
      selection.Add(new CVRKSelectObj(CVRKSelectObj::kCell, cell.release()));
      ++added;
    } else if (code == kLineCommentCode) {
      // The code 2456 has replaced the ladder code of the cell that held the comment, so an open
      // contact serves as the carrier.
      auto cell = std::make_unique<CVRKLadderEntityOpen>();
      FillFromAttributes(cell.get(), a);
      SetLineCommentPlace(cell.get());
      cell->SetLineComment(cell->GetComment());
      selection.Add(new CVRKSelectObj(CVRKSelectObj::kLineComment, cell.release()));
      ++added;
    } else if (code == kRungCommentCode) {
      CVRKLadderEntityOpen scratch;
      FillFromAttributes(&scratch, a);
      selection.Add(NewRungCommentRecord(scratch, scratch.GetComment()));
      ++added;
    }
  }
  return added;
}

CVRKSelectObj* CVRKLadderAnal::NewRungCommentRecord(const CDiagramEntity& place, const QString& text) {
  // Held by a unique_ptr until the record exists, so the line is freed if creating the record
  // throws.
  auto line = std::make_unique<CVRKLadderCmtLine>();
  line->SetLineKind(1);
  line->SetRungCommentLineNo(place.GetLineNo());
  line->SetRungCommentOrgLineNo(place.GetLineNo());
  line->SetRungCommentColNo(place.GetColNo());
  // The view line of the place becomes the paste row, the same value that RungCommentAttributes
  // writes as walineno.
  line->SetWAPasteRungLineNo(place.GetWALineNo());
  line->SetWAOrgPasteRungLineNo(place.GetWALineNo());
  line->SetRungComment(text);
  auto* record = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
  record->m_cmtLine = line.release();
  return record;
}

void CVRKLadderAnal::SetLineCommentPlace(CDiagramEntity* cell) {
  cell->SetLineCommentLineNo(cell->GetLineNo());
  cell->SetOrgLineCommentLineNo(cell->GetLineNo());
  cell->SetWALineCommentLineNo(cell->GetWALineNo());
  cell->SetWAOrgLineCommentLineNo(cell->GetWALineNo());
  cell->SetLineCommentColNo(cell->GetColNo());
  cell->SetOrgLineCommentColNo(cell->GetColNo());
  cell->SetWALineCommentColNo(cell->GetWAColNo());
  cell->SetWAOrgLineCommentColNo(cell->GetWAColNo());
}
