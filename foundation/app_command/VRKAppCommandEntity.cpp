/*
 * Holds one instruction definition and answers questions about it: which devices or constants an
 * operand accepts, how many steps the instruction takes, and how it looks as a fixed-size binary
 * image. The setters cut the table's packed texts into arrays indexed by operand or by step
 * option, and the checks read those arrays. The setters depend on their order, since SetOpSize
 * resets the types that SetOperandType fills, and SetConstRange uses the operand count. MakeString
 * and Parsing share one set of offsets, so a change to the layout must reach both.
 */
#include "foundation/app_command/VRKAppCommandEntity.h"

#include <QStringList>

#include <algorithm>

#include "foundation/app_command/VRKAppCommandOperand.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKOperandType.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "platform/record.h"

namespace {

const char16_t* const kDeviceRefused = u"This device is unable to use.";
const char16_t* const kTypeRefused = u"The operand type is incorrect.";

// Offsets of the binary image.
constexpr int kOffGroup = 0;
constexpr int kOffId = 2;
constexpr int kOffName = 4;
constexpr int kOffDesc = 36;
constexpr int kOffOpSize = 68;
constexpr int kOffSyntax = 72;
constexpr int kOffOperands = 104;
// A 2-byte type and a 32-byte device text. The space from 104 to 1192 holds 32 such records, since
// 32 * 34 = 1088.
constexpr int kOperandRecord = 34;
constexpr int kOffStep = 1192;
constexpr int kOffStepOptions = 1196;
// A 4-byte count and a 32-byte name. Five records fill the space from 1196 to 1376, since 5 * 36 =
// 180.
constexpr int kStepOptionRecord = 36;
constexpr int kOffRanges = 1376;
// A 4-byte type followed by the 8-byte minimum and the 8-byte maximum.
constexpr int kRangeRecord = 20;
constexpr int kImageRanges = 5;
constexpr int kTextWidth = 32;

// Maps a type letter of the table to its operand type number. Case matters, and an unknown letter
// gives 1, the same type that SetOpSize fills in.
quint16 operandTypeOf(QChar letter) {
  switch (letter.unicode()) {
    case u'0': return 0;
    case u'1': return 1;
    case u'2': return 2;
    case u'3': return 3;
    case u'4': return 4;
    case u'T': return 30;
    case u'C': return 31;
    case u'S': return 40;
    case u'L': return 41;
    default: return 1;
  }
}

// The comma list of an allowed-device text without its "OPn " head.
QStringView entryList(const QString& allowed) {
  // The result is a view into the caller's text, so that text must outlive it.
  QStringView text(allowed);
  if (text.size() >= 2 && text.left(2).compare(u"OP", Qt::CaseInsensitive) == 0) {
    qsizetype i = 2;
    while (i < text.size() && text[i].isDigit()) ++i;
    // The head counts only when a blank follows the digits: "OP1 INT,STRING" gives "INT,STRING",
    // while a text such as "OPEN" is returned whole.
    if (i < text.size() && text[i] == QLatin1Char(' ')) return text.mid(i + 1);
  }
  return text;
}

// The used-device entity of one element of an analysed-operand array.
const CVRKUsedDeviceEntity* usedDeviceOf(const CObject* object) {
  // An array may hold analysed operands or used-device entities directly. A null element or an
  // object of another class gives null.
  if (const auto* operand = dynamic_cast<const CVRKAppCommandOperand*>(object))
    return operand->GetUsedDeviceEntity();
  return dynamic_cast<const CVRKUsedDeviceEntity*>(object);
}

}  // namespace

// Each member is copied by name, so a new one must be added here or the copy gets its default. The
// frequently-used mark is not taken over: a copy starts at 0.
CVRKAppCommandEntity::CVRKAppCommandEntity(const CVRKAppCommandEntity& other)
    : CObject(other),
      m_wGroupCode(other.m_wGroupCode),
      m_nDrawKind(other.m_nDrawKind),
      m_nLadderCode(other.m_nLadderCode),
      m_nLadderFlag(other.m_nLadderFlag),
      m_nAppCode(other.m_nAppCode),
      m_wID(other.m_wID),
      m_strName(other.m_strName),
      m_strDesc(other.m_strDesc),
      m_strDisplayName(other.m_strDisplayName),
      m_wCommandType(other.m_wCommandType),
      m_bIsOutput(other.m_bIsOutput),
      m_bOnlyThis(other.m_bOnlyThis),
      m_nOpSize(other.m_nOpSize),
      m_strSyntax(other.m_strSyntax),
      m_wOperandType(other.m_wOperandType),
      m_wPointerType(other.m_wPointerType),
      m_strOperandUseForDevice(other.m_strOperandUseForDevice),
      m_strUseForDevice(other.m_strUseForDevice),
      m_nPointerDevice(other.m_nPointerDevice),
      m_nStep(other.m_nStep),
      m_nStepOptionCount(other.m_nStepOptionCount),
      m_strStepOptionName(other.m_strStepOptionName),
      m_strStepOption(other.m_strStepOption),
      m_strConstRange(other.m_strConstRange),
      m_ranges(other.m_ranges),
      m_strLastError(other.m_strLastError),
      m_bCommandEnable(other.m_bCommandEnable),
      m_bManyUse(0) {}

CVRKAppCommandEntity::~CVRKAppCommandEntity() = default;

void CVRKAppCommandEntity::SetName(const QString& name) {
  m_strName = name;
  m_strDisplayName = name;
  const qsizetype p = name.indexOf(QLatin1Char('|'));
  // A bar splits the name into a prefix and the display name: "A|BC" gives the display name "BC"
  // and the name "ABC". A bar in first place does not split, so both stay as passed in.
  if (p > 0) {
    m_strDisplayName = name.mid(p + 1);
    m_strName = name.left(p) + m_strDisplayName;
  }
}

void CVRKAppCommandEntity::SetOpSize(int count) {
  m_nOpSize = count;
  // Only the loop is limited to the array; the count itself is stored as given.
  const int n = std::clamp(count, 0, kMaxOperand);
  for (int i = 0; i < n; ++i) m_wOperandType[static_cast<std::size_t>(i)] = 1;
}

// Each letter sets the type of one operand, so "13T" gives the types 1, 3 and 30. Operands beyond
// the letters keep the type they have.
void CVRKAppCommandEntity::SetOperandType(const QString& letters) {
  const int n = static_cast<int>(std::min<qsizetype>(letters.size(), kMaxOperand));
  for (int i = 0; i < n; ++i) {
    const quint16 type = operandTypeOf(letters[i]);
    m_wOperandType[static_cast<std::size_t>(i)] = type;
    // The range learns the type as well, so that its default limits are in place before
    // SetConstRange runs.
    m_ranges.SetType(i, static_cast<quint8>(type));
  }
}

void CVRKAppCommandEntity::SetPointerType(const QString& marks) {
  const int n = static_cast<int>(std::min<qsizetype>(marks.size(), kMaxOperand));
  // Only "*" marks an operand as a pointer; any other character holds the place of an operand that
  // is not one.
  for (int i = 0; i < n; ++i) m_wPointerType[static_cast<std::size_t>(i)] = marks[i] == QLatin1Char('*') ? 1 : 0;
}

void CVRKAppCommandEntity::SetUseForDevice(const QString& list) {
  m_strUseForDevice = list;
  if (list.isEmpty()) return;
  // Empty pieces are kept so that the positions match the operands: in "A||B" operand 1 gets an
  // empty text and operand 2 gets "B".
  const QStringList pieces = list.split(QLatin1Char('|'), Qt::KeepEmptyParts);
  const int n = static_cast<int>(std::min<qsizetype>(pieces.size(), kMaxOperand));
  for (int i = 0; i < n; ++i) m_strOperandUseForDevice[static_cast<std::size_t>(i)] = pieces.at(i);
}

void CVRKAppCommandEntity::SetStepOptionString(const QString& list) {
  m_strStepOption = list;
  if (list.isEmpty()) return;
  const CVRKHexaConv conv;
  int k = 0;
  for (const QString& piece : list.split(QLatin1Char('|'), Qt::KeepEmptyParts)) {
    if (k >= kMaxStepOption) break;
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    // A piece without "=" takes up no slot: in "A=3|B|C=5" the entry for C lands in slot 1, not 2.
    // GetStep matches operand i with slot i, so this numbering matters.
    if (eq < 0) continue;
    m_strStepOptionName[static_cast<std::size_t>(k)] = piece.left(eq);
    m_nStepOptionCount[static_cast<std::size_t>(k)] = conv.AsciiToInt32(piece.mid(eq + 1));
    ++k;
  }
}

void CVRKAppCommandEntity::SetConstRange(const QString& list) {
  m_strConstRange = list;
  m_ranges.SetConstRange(list, m_nOpSize);
}

quint16 CVRKAppCommandEntity::GetOperandType(int i) const {
  return IsOperandIndex(i) ? m_wOperandType[static_cast<std::size_t>(i)] : kNoOperandType;
}

// Changes the type alone; unlike the overload that takes letters, it leaves the operand's range as
// it was.
void CVRKAppCommandEntity::SetOperandType(int i, quint16 type) {
  if (IsOperandIndex(i)) m_wOperandType[static_cast<std::size_t>(i)] = type;
}

quint16 CVRKAppCommandEntity::GetPointerType(int i) const {
  return IsOperandIndex(i) ? m_wPointerType[static_cast<std::size_t>(i)] : 0;
}

QString CVRKAppCommandEntity::GetUseForDevice(int i) const {
  return IsOperandIndex(i) ? m_strOperandUseForDevice[static_cast<std::size_t>(i)] : QString();
}

void CVRKAppCommandEntity::SetUseForDevice(int i, const QString& text) {
  if (IsOperandIndex(i)) m_strOperandUseForDevice[static_cast<std::size_t>(i)] = text;
}

// For a timer or counter operand, gives the index of the operand before it, so 1 gives 0. Any
// other type gives -1, and so does a timer or counter in position 0 or an index out of range.
int CVRKAppCommandEntity::GetBaseValuePos(int i) const {
  const quint16 type = GetOperandType(i);
  return (type == VRKOperandType::kTimer || type == VRKOperandType::kCounter) ? i - 1 : -1;
}

int CVRKAppCommandEntity::GetStepOptionCount(int i) const {
  return IsStepOptionIndex(i) ? m_nStepOptionCount[static_cast<std::size_t>(i)] : 0;
}

void CVRKAppCommandEntity::SetStepOptionCount(int i, int count) {
  if (IsStepOptionIndex(i)) m_nStepOptionCount[static_cast<std::size_t>(i)] = count;
}

QString CVRKAppCommandEntity::GetStepOptionString(int i) const {
  return IsStepOptionIndex(i) ? m_strStepOptionName[static_cast<std::size_t>(i)] : QString();
}

void CVRKAppCommandEntity::SetStepOptionString(int i, const QString& name) {
  if (IsStepOptionIndex(i)) m_strStepOptionName[static_cast<std::size_t>(i)] = name;
}

// Takes the count from the first operand whose device symbol occurs in the step option name of the
// same index. Operand 0 is compared with slot 0, operand 1 with slot 1, and so on.
int CVRKAppCommandEntity::GetStep(const CObArray& operands) const {
  const int count = operands.GetSize();
  for (int i = 0; i < count && i < kMaxStepOption; ++i) {
    const CVRKUsedDeviceEntity* used = usedDeviceOf(operands.GetAt(i));
    const CVRKDeviceEntity* device = used ? used->GetDeviceEntity() : nullptr;
    // Operands without a device, such as constants, cannot match and are passed over.
    if (device == nullptr) continue;
    const QString symbol = device->GetSymbol();
    // An empty symbol is contained in every text, so without this test it would match any slot.
    if (symbol.isEmpty()) continue;
    if (m_strStepOptionName[static_cast<std::size_t>(i)].contains(symbol)) return GetStepOptionCount(i);
  }
  // Without a match, the slot just after the operands serves as the default: for two operands that
  // is slot 2. When no such slot exists, the fixed step count is returned.
  return IsStepOptionIndex(count) ? GetStepOptionCount(count) : m_nStep;
}

int CVRKAppCommandEntity::IsAllowedEntry(const QString& allowed, const QString& word) {
  // An empty allowed text still yields one empty entry, which an empty word would match.
  if (word.isEmpty()) return 0;
  // Entry by entry along the comma list, without making the list.
  QStringView rest = entryList(allowed);
  for (;;) {
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    const QStringView entry = comma < 0 ? rest : rest.left(comma);
    // Whole entries are compared, without regard to case or surrounding blanks: " int" matches
    // INT, but "IN" does not.
    if (entry.trimmed().compare(word, Qt::CaseInsensitive) == 0) return 1;
    if (comma < 0) return 0;
    rest = rest.mid(comma + 1);
  }
}

// Decides whether operand i accepts a device or, when device is null, the constant or text given.
// A refusal leaves its reason in m_strLastError; a success does not clear an older one.
int CVRKAppCommandEntity::IsAvailableData(int i, CVRKDeviceEntity* device, const QString& text) {
  if (!IsOperandIndex(i)) {
    m_strLastError = QString::fromUtf16(device ? kDeviceRefused : kTypeRefused);
    return 0;
  }
  const QString& allowed = m_strOperandUseForDevice[static_cast<std::size_t>(i)];
  if (device != nullptr) {
    // Virtual devices are accepted whatever the list says.
    if (device->IsVirtualDeviceEntity()) return 1;
    if (IsAllowedEntry(allowed, device->GetSymbol())) return 1;
    m_strLastError = QString::fromUtf16(kDeviceRefused);
    return 0;
  }
  // INT in the list settles the matter here: the text must read as a decimal or hexadecimal
  // number, and STRING or LABEL in the same list is not looked at.
  if (IsAllowedEntry(allowed, QStringLiteral("INT"))) {
    const CVRKHexaConv conv;
    if (conv.Is10Digit(text) || conv.Is16Digit(text)) return 1;
    m_strLastError = QString::fromUtf16(kTypeRefused);
    return 0;
  }
  if (IsAllowedEntry(allowed, QStringLiteral("STRING")) || IsAllowedEntry(allowed, QStringLiteral("LABEL")))
    return 1;
  m_strLastError = QString::fromUtf16(kTypeRefused);
  return 0;
}

// Replaces the buffer with the image. The display name, pointer marks, draw kind and ladder code
// are not part of it, so a definition read back from an image does not get them from there.
int CVRKAppCommandEntity::MakeString(QByteArray& buffer) const {
  kv::RecordWriter w(kImageSize);
  w.setU16(kOffGroup, m_wGroupCode);
  w.setU16(kOffId, m_wID);
  w.setText(kOffName, kTextWidth, m_strName);
  w.setText(kOffDesc, kTextWidth, m_strDesc);
  w.setI32(kOffOpSize, m_nOpSize);
  w.setText(kOffSyntax, kTextWidth, m_strSyntax);
  for (int i = 0; i < kMaxOperand; ++i) {
    const int at = kOffOperands + i * kOperandRecord;
    w.setU16(at, m_wOperandType[static_cast<std::size_t>(i)]);
    w.setText(at + 2, kTextWidth, m_strOperandUseForDevice[static_cast<std::size_t>(i)]);
  }
  w.setI32(kOffStep, m_nStep);
  for (int k = 0; k < kMaxStepOption; ++k) {
    const int at = kOffStepOptions + k * kStepOptionRecord;
    w.setI32(at, m_nStepOptionCount[static_cast<std::size_t>(k)]);
    w.setText(at + 4, kTextWidth, m_strStepOptionName[static_cast<std::size_t>(k)]);
  }
  // Only the first five ranges have room in the image; those of later operands are not written.
  for (int k = 0; k < kImageRanges; ++k) {
    const int at = kOffRanges + k * kRangeRecord;
    const CVRKRangeInt* range = m_ranges.GetAt(k);
    w.setU32(at, range->GetType());
    w.setI64(at + 4, range->GetMinValue());
    w.setI64(at + 12, range->GetMaxValue());
  }
  buffer = w.bytes();
  return kImageSize;
}

// Reads an image written by MakeString and returns the bytes used, or 0 when the buffer is too
// short. Members outside the image keep their present values.
int CVRKAppCommandEntity::Parsing(QByteArrayView buffer) {
  // Checked before the first assignment, so a short buffer leaves the definition untouched. Bytes
  // after the image are ignored.
  if (buffer.size() < kImageSize) return 0;
  kv::RecordReader r(buffer);
  m_wGroupCode = r.u16(kOffGroup);
  m_wID = r.u16(kOffId);
  m_strName = r.text(kOffName, kTextWidth);
  m_strDesc = r.text(kOffDesc, kTextWidth);
  m_nOpSize = r.i32(kOffOpSize);
  m_strSyntax = r.text(kOffSyntax, kTextWidth);
  for (int i = 0; i < kMaxOperand; ++i) {
    const int at = kOffOperands + i * kOperandRecord;
    m_wOperandType[static_cast<std::size_t>(i)] = r.u16(at);
    m_strOperandUseForDevice[static_cast<std::size_t>(i)] = r.text(at + 2, kTextWidth);
  }
  m_nStep = r.i32(kOffStep);
  for (int k = 0; k < kMaxStepOption; ++k) {
    const int at = kOffStepOptions + k * kStepOptionRecord;
    m_nStepOptionCount[static_cast<std::size_t>(k)] = r.i32(at);
    m_strStepOptionName[static_cast<std::size_t>(k)] = r.text(at + 4, kTextWidth);
  }
  for (int k = 0; k < kImageRanges; ++k) {
    const int at = kOffRanges + k * kRangeRecord;
    // The type takes 32 bits in the image but is held in 8, so only its low byte is used.
    m_ranges.GetAt(k)->SetRange(static_cast<quint8>(r.u32(at)), r.i64(at + 4), r.i64(at + 12));
  }
  return kImageSize;
}
