/*
 * Models one word or bit device of the project's device map. Create works out its name, code and
 * addresses from its group, and MakeLinkDeviceEntity then ties a general-purpose device to its
 * real counterpart or the other way round. A word entity owns its bit entities and makes them on
 * first request. Current values are not stored here: they are read from and written to the map's
 * value image at the entity's direct address. The rest turns the entity into hex texts for
 * download, variable, break point and monitor commands, in a wider format for the wide series.
 */
#include "foundation/device_map/VRKDeviceEntity.h"

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "platform/codepage.h"

#include <algorithm>

namespace {

// Longest chain of virtual devices followed to a real one; a longer chain
// is taken as a loop.
constexpr int kMaxRealDeviceHops = 64;
// Each text of a variable download carries at most this many bytes.
constexpr int kMaxVariableTextBytes = 1024;

// Image index of a word when the group gives no direct offset.
int fixedDirectAddress(int w) {
  // These ranges are shifted down to lower image indexes, so word 8000 has index 7300. A word in
  // none of the ranges, such as 7999 or 60000, is its own index.
  if (w >= 8000 && w <= 8999) return w - 700;
  if (w >= 11000 && w <= 12999) return w - 3300;
  if (w >= 16000 && w <= 17999) return w - 7600;
  if (w >= 20000 && w <= 35999) return w - 11000;
  if (w >= 36000 && w <= 37999) return w - 16500;
  if (w >= 38000 && w <= 38999) return w - 18000;
  if (w >= 40000 && w <= 59999) return w - 19000;
  return w;
}

// The text as exactly twice as many hex bytes as it has UTF-16 units: its
// Korean multibyte form, then zero bytes.
QString hexBytes(const QString& text) {
  // Two bytes are written per UTF-16 unit, so 512 units fill the limit exactly. "AB" becomes
  // 41420000: two single-byte characters, then two zero bytes to reach four. An empty text gives
  // an empty result.
  const QString cut = text.left(kMaxVariableTextBytes / 2);
  const QByteArray bytes = MultiByteFromWide(cut);
  const qsizetype count = cut.size() * 2;
  QString out;
  out.reserve(count * 2);
  for (qsizetype i = 0; i < count; ++i) {
    const unsigned byte = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
    out += QString::asprintf("%02X", byte);
  }
  return out;
}

// A device's name, its symbol and number (for a bit also the dot and the
// bit's number) as DecimalToString writes them, made as one text: a new
// device map names every device it makes.
QString joinedDeviceName(const CVRKHexaConv& conv, const QString& symbol, int number, int radix, int width,
                         const QString& dot = QString(), int bit = 0, int bitRadix = 10, int bitWidth = 0) {
  // Both numbers are written to stack buffers first, so that the full length is known and the name
  // takes a single allocation.
  char16_t first[CVRKHexaConv::kDecimalTextRoom];
  char16_t second[CVRKHexaConv::kDecimalTextRoom];
  const int firstLength = conv.DecimalToText(number, radix, width, first);
  const int secondLength = conv.DecimalToText(bit, bitRadix, bitWidth, second);
  const qsizetype total = symbol.size() + firstLength + dot.size() + secondLength;
  // What the pieces joined with operator+ would give: the symbol itself
  // when nothing follows it.
  if (total == symbol.size()) return symbol;
  // The new text is uninitialized, so the four copies below must fill exactly the length summed in
  // total. A piece added to one must be added to the other.
  QString name(total, Qt::Uninitialized);
  QChar* at = name.data();
  const auto put = [&at](const QChar* from, qsizetype n) { at = std::copy(from, from + n, at); };
  put(symbol.constData(), symbol.size());
  put(reinterpret_cast<const QChar*>(first), firstLength);
  put(dot.constData(), dot.size());
  put(reinterpret_cast<const QChar*>(second), secondLength);
  return name;
}

}  // namespace

// Only stores the two links. Create has to run before names, codes or addresses mean anything, and
// MakeLinkDeviceEntity after it, because linking uses the addresses Create computes.
CVRKDeviceEntity::CVRKDeviceEntity(CVRKDeviceContainer* deviceMap, CVRKDeviceGroup* group)
    : m_pDeviceMap(deviceMap), m_pGroup(group) {}

CVRKDeviceEntity::~CVRKDeviceEntity() = default;

int CVRKDeviceEntity::Create(int isBit, int word, int bit) {
  const CVRKHexaConv conv;
  const CVRKDeviceGroup* g = m_pGroup;
  const int mulHigh = g ? g->GetMulHigh() : 1;
  const bool sType = g && g->IsShowMonitorValueSType();

  m_bBitDevice = isBit ? 1 : 0;
  m_nWord = word;
  if (!isBit) {
    m_strName =
        g ? joinedDeviceName(conv, g->GetWordSymbol(), word, g->GetHighMath(), g->GetHighLen()) : QString();
    m_nCode = g ? g->GetWordCode() : -1;
    m_nAddr = word;
    m_nBit = 0;
    // Clearing before the resize destroys bit entities left from an earlier Create, which resize
    // alone would keep. Pointers to them become invalid. The new slots stay null until
    // GetBitDeviceEntity fills them.
    m_arrayBitEntity.clear();
    m_arrayBitEntity.resize(static_cast<std::size_t>(sType ? std::max(mulHigh, 0) : 16));
  } else {
    // A bit's address counts through all words, 16 per word or MulHigh per word for an S-type
    // group. The name splits that number by MulHigh again, so it need not show the word itself:
    // word 2, bit 5 gives 37, which is named with 2 and 5 when MulHigh is 16 but with 3 and 7 when
    // it is 10. MulHigh must not be 0 here.
    const int step = sType ? mulHigh : 16;
    const int linear = bit + step * word;
    if (g) {
      m_strName = joinedDeviceName(conv, g->GetBitSymbol(), linear / mulHigh, g->GetHighMath(), g->GetHighLen(),
                                   g->GetDotSymbol(), linear % mulHigh, g->GetLowMath(), g->GetLowLen());
    }
    m_nCode = g ? g->GetBitCode() : -1;
    m_nAddr = linear;
    m_nBit = bit;
  }

  m_nUWAddr = word + (g ? g->GetStartUWAddr() : 0);
  m_nUBAddr = word + (g ? g->GetStartUBAddr() : 0);
  // An offset of 0 means that the group defines none, and the fixed table decides. With an offset
  // of 500, word 20 gets image index 520.
  const int offset = g ? (isBit ? g->GetDirectBitAddr() : g->GetDirectWordAddr()) : 0;
  m_nDirectAddr = offset != 0 ? word + offset : fixedDirectAddress(word);
  m_bGPDevice = g ? g->IsGPDevice() : 0;
  return 1;
}

// Returns null for a bit outside the slots. The word keeps ownership, so the returned pointer
// lives only as long as this entity and its slots.
CVRKDeviceEntity* CVRKDeviceEntity::GetBitDeviceEntity(int bit) {
  if (bit < 0 || bit >= GetBitSlotCount()) return nullptr;
  std::unique_ptr<CVRKDeviceEntity>& slot = m_arrayBitEntity[static_cast<std::size_t>(bit)];
  if (slot) return slot.get();

  auto entity = std::make_unique<CVRKDeviceEntity>(m_pDeviceMap, m_pGroup);
  entity->Create(1, m_nWord, bit);
  entity->SetWordDeviceEntity(this);
  CVRKDeviceEntity* raw = entity.get();
  // The slot is filled before linking. Should the lookup made while linking come back to this bit,
  // it finds this entity instead of creating a second one.
  slot = std::move(entity);
  raw->MakeLinkDeviceEntity();
  return raw;
}

QString CVRKDeviceEntity::GetSymbol() const {
  if (m_pGroup == nullptr) return QString();
  return m_bBitDevice ? m_pGroup->GetBitSymbol() : m_pGroup->GetWordSymbol();
}

// Decided by the word symbol alone, compared exactly and with case, so a bit entity answers the
// same as its word.
int CVRKDeviceEntity::IsTimerCountDeviceEntity() const {
  if (m_pGroup == nullptr) return 0;
  const QString symbol = m_pGroup->GetWordSymbol();
  return (symbol == QLatin1String("T") || symbol == QLatin1String("C")) ? 1 : 0;
}

// Depends on the virtual codes already being set in the map. They start at 0, so before that an
// entity with code 0 would count as virtual.
int CVRKDeviceEntity::IsVirtualDeviceEntity() const {
  if (m_pDeviceMap == nullptr) return 0;
  return (m_nCode == m_pDeviceMap->GetVirtualBitDeviceID() || m_nCode == m_pDeviceMap->GetVirtualWordDeviceID())
             ? 1
             : 0;
}

// A linked general-purpose device shows the texts of its real device, so both addresses share one
// name and comment. Without a link it uses its own. The setters choose the same way, so a text set
// before linking stays in this entity and is no longer returned once the link exists.
QString CVRKDeviceEntity::GetVariable() const {
  return (m_bGPDevice && m_pLinkEntity) ? m_pLinkEntity->m_strVariable : m_strVariable;
}

QString CVRKDeviceEntity::GetComment() const {
  return (m_bGPDevice && m_pLinkEntity) ? m_pLinkEntity->m_strComment : m_strComment;
}

void CVRKDeviceEntity::SetVariable(const QString& variable) {
  if (m_bGPDevice && m_pLinkEntity)
    m_pLinkEntity->m_strVariable = variable;
  else
    m_strVariable = variable;
}

void CVRKDeviceEntity::SetComment(const QString& comment) {
  if (m_bGPDevice && m_pLinkEntity)
    m_pLinkEntity->m_strComment = comment;
  else
    m_strComment = comment;
}

// A general-purpose entity looks up its real device, and a real one looks up its general-purpose
// counterpart. Bits search by UB address, words by UW address. The link is null when the map finds
// nothing, and the text and download methods then fall back to this entity.
void CVRKDeviceEntity::MakeLinkDeviceEntity() {
  if (m_pDeviceMap == nullptr) return;
  const int mulHigh = m_pGroup ? m_pGroup->GetMulHigh() : 1;
  if (m_bBitDevice) {
    m_pLinkEntity = m_bGPDevice ? m_pDeviceMap->GetRealDeviceEntity(m_nUBAddr, m_nBit, mulHigh, 1)
                                : m_pDeviceMap->GetGpDeviceEntity(m_nUBAddr, m_nBit, mulHigh, 1);
  } else {
    m_pLinkEntity = m_bGPDevice ? m_pDeviceMap->GetRealDeviceEntity(m_nUWAddr, 0, 1, 0)
                                : m_pDeviceMap->GetGpDeviceEntity(m_nUWAddr, 0, 1, 0);
  }
}

// Uses the current value as an address within the same device code: a word holding 120 leads to
// device 120 of its kind. The result is null when the map has no such device.
CVRKDeviceEntity* CVRKDeviceEntity::GetPointerDeviceEntity() {
  if (m_pDeviceMap == nullptr) return nullptr;
  return m_pDeviceMap->GetDeviceEntity(m_nCode, static_cast<int>(GetCurrValue()));
}

// Follows virtual devices to the one whose image word is read. A virtual device without a real one
// is its own source. A chain of 64 steps still resolves, a longer one gives null, and the readers
// then return 0.
const CVRKDeviceEntity* CVRKDeviceEntity::ValueSource() const {
  const CVRKDeviceEntity* source = this;
  for (int hops = 0; source->m_pRealEntity != nullptr && source->IsVirtualDeviceEntity(); ++hops) {
    if (hops >= kMaxRealDeviceHops) return nullptr;
    source = source->m_pRealEntity;
  }
  return source;
}

quint32 CVRKDeviceEntity::GetCurrValue() const {
  const CVRKDeviceEntity* source = ValueSource();
  if (source == nullptr || source->m_pDeviceMap == nullptr) return 0;
  const quint16 word = source->m_pDeviceMap->GetCurrWordValue(source->m_nDirectAddr);
  if (!source->m_bBitDevice) return word;
  // An S-type word holds a number, not 16 flags: with 5 in the word, step 5 reads 1 and the others
  // 0.
  if (source->m_pGroup && source->m_pGroup->IsShowMonitorValueSType())
    return static_cast<int>(word) == source->m_nBit ? 1 : 0;
  // Keeps the shift within the 16 bits of the word. Other bit numbers read 0.
  if (source->m_nBit < 0 || source->m_nBit > 15) return 0;
  return (word >> source->m_nBit) & 1u;
}

quint32 CVRKDeviceEntity::GetCurrDValue() const {
  const CVRKDeviceEntity* source = ValueSource();
  if (source == nullptr || source->m_pDeviceMap == nullptr) return 0;
  // A virtual bit device answers with its real bit.
  if (source != this && source->m_bBitDevice) return source->GetCurrValue();
  return source->m_pDeviceMap->GetCurrDBWordValue(source->m_nDirectAddr);
}

// A bit ignores radix and type. For a word, radix -10 is signed and 10 unsigned, so FFFF reads as
// -1 or 65535. With another radix, type picks the hex width: 1 for the word, 2 for the double
// word. Anything else gives an empty text.
QString CVRKDeviceEntity::GetCurrValue(int radix, int type, int) const {
  if (m_bBitDevice) return GetCurrValue() ? QStringLiteral("ON") : QStringLiteral("OFF");
  const quint16 value = static_cast<quint16>(GetCurrValue());
  if (radix == -10) return QString::number(static_cast<qint16>(value));
  if (radix == 10) return QString::number(value);
  if (type == 2) return QString::asprintf("H%08X", GetCurrDValue());
  if (type == 1) return QString::asprintf("H%04X", static_cast<unsigned>(value));
  return QString();
}

void CVRKDeviceEntity::SetCurrValue(unsigned long value) {
  if (m_pDeviceMap == nullptr) return;
  // Only the low 16 bits count, for bits as well: 0x10000 turns a bit off.
  const auto v = static_cast<quint16>(value & 0xFFFFu);
  if (!m_bBitDevice) {
    m_pDeviceMap->SetCurrWordValue(m_nDirectAddr, v);
    return;
  }
  // Switching a step off clears the word only if that step is the active one. Otherwise it would
  // wipe out the number of another active step.
  if (m_pGroup && m_pGroup->IsShowMonitorValueSType()) {
    // A step word holds the number of its active step.
    if (v != 0)
      m_pDeviceMap->SetCurrWordValue(m_nDirectAddr, static_cast<unsigned short>(m_nBit));
    else if (m_pDeviceMap->GetCurrWordValue(m_nDirectAddr) == m_nBit)
      m_pDeviceMap->SetCurrWordValue(m_nDirectAddr, 0);
    return;
  }
  m_pDeviceMap->SetCurrBitValue(m_nDirectAddr, m_nBit, v != 0);
}

int CVRKDeviceEntity::IsWideSeries() const { return m_pDeviceMap && m_pDeviceMap->IsWideSeries(); }

QString CVRKDeviceEntity::GetDownloadCode(int pointer, int indexed) {
  // A linked general-purpose device is sent under its real device's code. The comparison with this
  // prevents endless recursion on a self-link.
  if (m_bGPDevice && m_pLinkEntity && m_pLinkEntity != this) {
    m_strDownloadCode = m_pLinkEntity->GetDownloadCode(pointer, indexed);
    return m_strDownloadCode;
  }
  QString text;
  text.reserve(16);
  AppendDownloadCode(text, pointer, indexed);
  m_strDownloadCode = text;
  return m_strDownloadCode;
}

// One field layout serves both writing and matching, so the two cannot drift apart. The first
// field the sink refuses ends the run with false.
template <typename Sink>
bool CVRKDeviceEntity::EmitDownloadCode(Sink& sink, int pointer, int indexed) const {
  if (m_bGPDevice && m_pLinkEntity && m_pLinkEntity != this)
    return m_pLinkEntity->EmitDownloadCode(sink, pointer, indexed);
  const unsigned code = static_cast<unsigned>(m_nCode) & 0xFFu;
  // Pointer and index marks share one hex digit: 8, 4, or C for both. An indexed device with code
  // 90 hex and address 100 gives 90400064, or 904000000064 in the wide series.
  const unsigned flag = (pointer ? 8u : 0u) + (indexed ? 4u : 0u);
  const bool wide = IsWideSeries();
  const bool dotted = m_pGroup && m_pGroup->GetDotSymbolLen() > 0;
  // "%02X%1X" then "%09X" / "%05X" of the address, or "%02X%07X" / "%03X%02X"
  // of bit and word for a dotted device.
  if (!sink.Hex(code, 2) || !sink.Hex(flag, 1)) return false;
  if (!dotted) return sink.Hex(static_cast<unsigned>(m_nAddr), wide ? 9 : 5);
  return sink.Hex(static_cast<unsigned>(m_nBit), wide ? 2 : 3) &&
         sink.Hex(static_cast<unsigned>(m_nWord), wide ? 7 : 2);
}

void CVRKDeviceEntity::AppendDownloadCode(QString& out, int pointer, int indexed) const {
  CVRKHexaConv::CodeWriter writer{out};
  EmitDownloadCode(writer, pointer, indexed);
}

// Compares the text with this device's code field by field, without building the code as a string
// first.
bool CVRKDeviceEntity::MatchDownloadCode(QStringView text, qsizetype& at, int pointer, int indexed) const {
  CVRKHexaConv::CodeMatcher matcher{text, at};
  return EmitDownloadCode(matcher, pointer, indexed);
}

// The closing digit tells a bit (0) from a word (1).
QString CVRKDeviceEntity::GetDownloadCodeVarDel() {
  return GetDownloadCode(0, 0) + (m_bBitDevice ? QStringLiteral("0") : QStringLiteral("1"));
}

QString CVRKDeviceEntity::GetDownloadCodeVarAdd() {
  const QChar cr(13);
  // A carriage return ends each text. Hex digits never contain one, so the name and comment stay
  // separable even when empty.
  return GetDownloadCodeVarDel() + hexBytes(m_strVariable) + cr + hexBytes(m_strComment) + cr;
}

// Built from the entity's own word and bit, with no device code and no redirect to a linked
// device. Word 100, bit 10 gives 0064A, or 00000064A in the wide series.
QString CVRKDeviceEntity::GetDownloadCodeBreakPoint() const {
  const bool wide = IsWideSeries();
  const auto word = static_cast<unsigned>(m_nWord);
  if (m_bBitDevice) return QString::asprintf(wide ? "%08X%1X" : "%04X%1X", word, static_cast<unsigned>(m_nBit));
  return QString::asprintf(wide ? "%08X" : "%04X", word);
}

// Same layout as the break point code, but with the image index in place of the word number. Word
// 8000 without a group offset gives 1C84 (7300), where the break point code has 1F40.
QString CVRKDeviceEntity::GetDirectMonitorCode() const {
  const bool wide = IsWideSeries();
  const auto direct = static_cast<unsigned>(m_nDirectAddr);
  if (m_bBitDevice) return QString::asprintf(wide ? "%08X%1X" : "%04X%1X", direct, static_cast<unsigned>(m_nBit));
  return QString::asprintf(wide ? "%08X" : "%04X", direct);
}
