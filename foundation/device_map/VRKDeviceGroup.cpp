/*
 * Turns device codes, names and uploaded operand fields into the word and bit entities of one
 * memory area. Create sets the symbols, address shape and range, running both range ends through
 * the same parser that later reads names. That parser leaves its results in shared scratch
 * members, so a caller must read them before the next parse in this group. Entity lookups end in
 * GetWordEntity, which makes the word entity on first use and keeps ownership of it; a bit entity
 * is then asked from its word entity. Until Create succeeds the slot count is 0 and these lookups
 * give null.
 */
#include "foundation/device_map/VRKDeviceGroup.h"

#include <cstring>
#include <limits>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/XMLDeviceInfo.h"
#include "platform/codepage.h"

namespace {

// Address digits of an uploaded operand, widened to text.
QString uploadField(const char* data, int offset, int count) {
  // Copies exactly count bytes without looking for a terminator, so the caller must have checked
  // that the field is long enough.
  return WideFromMultiByte(QByteArray(data + offset, count));
}

}  // namespace

CVRKDeviceGroup::CVRKDeviceGroup(CVRKDeviceContainer* deviceMap) : m_pDeviceMap(deviceMap) {}

// Defined here because destroying the owned entities needs their full type, which the header only
// declares.
CVRKDeviceGroup::~CVRKDeviceGroup() = default;

int CVRKDeviceGroup::Create(const CXMLDeviceInfo& d) {
  // The fields are passed by position. Many neighbours are plain ints, so a swapped pair would
  // still compile.
  return Create(d.wordUsed, d.wordCode, d.wordSymbol, d.bitUsed, d.bitCode, d.bitSymbol, d.gpdevice, d.tcDevice,
                d.showUsedDevice, d.usedDeviceName, d.comment, d.highLen, d.highMath, d.lowLen, d.lowMath,
                d.dotSymbol, d.startAddr, d.endAddr, d.startUWAddr, d.endUWAddr, d.startUBAddr, d.endUBAddr,
                d.directWordAddr, d.directBitAddr, d.changeUBUW, d.showMonitorSType);
}

int CVRKDeviceGroup::Create(int wordUsed, int wordCode, const QString& wordSymbol, int bitUsed, int bitCode,
                            const QString& bitSymbol, int gpdevice, int tcDevice, int showUsedDevice,
                            const QString& usedDeviceName, const QString& comment, int highLen, int highMath,
                            int lowLen, int lowMath, const QString& dotSymbol, const QString& startAddr,
                            const QString& endAddr, int startUWAddr, int endUWAddr, int startUBAddr, int endUBAddr,
                            int directWordAddr, int directBitAddr, int changeUBUW, int showMonitorSType) {
  m_bWordUsed = wordUsed ? 1 : 0;
  // A kind that is not used gets code -1 and an empty symbol, so neither a code nor a name can
  // match it.
  m_nWordCode = wordUsed ? wordCode : -1;
  m_strWordSymbol = wordUsed ? wordSymbol : QString();
  m_nWordSymbolLen = static_cast<int>(m_strWordSymbol.size());
  m_bBitUsed = bitUsed ? 1 : 0;
  m_nBitCode = bitUsed ? bitCode : -1;
  m_strBitSymbol = bitUsed ? bitSymbol : QString();
  m_nBitSymbolLen = static_cast<int>(m_strBitSymbol.size());

  m_strUsedDeviceName = usedDeviceName;
  m_strComment = comment;
  m_bGPDevice = gpdevice;
  m_bTCDevice = tcDevice;
  m_bShowUsedDevice = showUsedDevice;
  m_nDirectAddr = -1;
  m_nFixedUWAddr = -1;
  m_nHighLen = std::max(highLen, 0);
  m_strDotSymbol = dotSymbol;
  m_nLowLen = std::max(lowLen, 0);
  m_nDotSymbolLen = static_cast<int>(dotSymbol.size());
  m_nTotalLen = m_nHighLen + m_nDotSymbolLen + m_nLowLen;
  m_nHighMath = highMath;
  m_nLowMath = lowMath;
  m_bChangeUBUW = changeUBUW;
  m_bShowMonitorSType = showMonitorSType;
  m_nStartUWAddr = startUWAddr;
  m_nEndUWAddr = endUWAddr;
  m_nStartUBAddr = startUBAddr;
  m_nEndUBAddr = endUBAddr;
  m_nDirectWordAddr = directWordAddr;
  m_nDirectBitAddr = directBitAddr;

  // MulHigh: the low radix raised to the low length. A product that does not
  // fit an int leaves the group without addresses.
  qint64 mul = 1;
  // Checked after each factor, so the 64-bit product of two int-sized values cannot overflow
  // before the test sees it. Low radix 10 with two low digits gives 100; radix 16 with one digit
  // gives 16.
  bool mulFits = true;
  for (int i = 0; i < m_nLowLen && mulFits; ++i) {
    mul *= lowMath;
    if (mul > std::numeric_limits<int>::max() || mul < std::numeric_limits<int>::min()) mulFits = false;
  }
  // Never left at zero, because the lookups and the parser may divide by it.
  if (mul == 0 || !mulFits) mul = 1;
  m_nMulHigh = static_cast<int>(mul);
  m_nMulLow = 1;
  m_strUpperWordSymbol = m_strWordSymbol.toUpper();
  m_strUpperBitSymbol = m_strBitSymbol.toUpper();
  m_strUpperDotSymbol = m_strDotSymbol.toUpper();

  // Destroys the entities made so far, so pointers handed out before a repeated Create end here.
  // The range is emptied before parsing so that an early return leaves no old range behind.
  m_arrayEntity.clear();
  m_nSlotCount = 0;
  m_nStartAddr = 0;
  m_nEndAddr = -1;
  m_nStartWordAddr = 0;
  m_nEndWordAddr = -1;
  if (!mulFits) return 0;

  // With low digits the range ends are full addresses and are split into high and low parts;
  // without them the whole text is the word number.
  const int parseAsBit = m_nLowLen != 0 ? 1 : 0;
  if (!IsAvailableAddr(startAddr, parseAsBit) || m_nLinearAddr < 0) return 0;
  // Saved now because parsing the end address overwrites the same scratch members.
  const int startWord = m_nParsedWord;
  const int startLinear = m_nLinearAddr;
  if (!IsAvailableAddr(endAddr, parseAsBit) || m_nLinearAddr < 0) return 0;

  m_nStartWordAddr = startWord;
  m_nStartAddr = startLinear;
  m_nEndWordAddr = m_nParsedWord;
  m_nEndAddr = m_nLinearAddr;
  // Slots count from word 0, not from the start word, so a range of words 10 to 19 has 20 slots.
  m_nSlotCount = m_nEndWordAddr + 1;
  return 1;
}

int CVRKDeviceGroup::IsThisGroup(int code, int) const {
  // Unused kinds hold -1, which a negative code could otherwise match.
  if (code < 0) return 0;
  return (code == m_nWordCode || code == m_nBitCode) ? 1 : 0;
}

int CVRKDeviceGroup::IsThisGroup(const QString& name, int isBit) const {
  const int used = isBit ? m_bBitUsed : m_bWordUsed;
  const int symbolLen = isBit ? m_nBitSymbolLen : m_nWordSymbolLen;
  // The name needs at least one character after the symbol, so a bare symbol is refused.
  if (!used || symbolLen <= 0 || name.size() <= symbolLen) return 0;
  const QString& symbol = isBit ? m_strUpperBitSymbol : m_strUpperWordSymbol;
  return QStringView(name).left(symbolLen).compare(symbol, Qt::CaseInsensitive) == 0 ? 1 : 0;
}

CVRKDeviceEntity* CVRKDeviceGroup::GetWordEntity(int word) {
  // Only the slot bounds are tested here; a caller that cares about the start word tests it first.
  if (word < 0 || word >= m_nSlotCount) return nullptr;
  auto found = m_arrayEntity.find(word);
  if (found != m_arrayEntity.end()) return found->second.get();

  auto entity = std::make_unique<CVRKDeviceEntity>(m_pDeviceMap, this);
  entity->Create(0, word, 0);
  CVRKDeviceEntity* raw = entity.get();
  // Stored before it is linked, so that the other side finds it when it
  // links back instead of creating it again.
  m_arrayEntity.emplace(word, std::move(entity));
  raw->MakeLinkDeviceEntity();
  return raw;
}

CVRKDeviceEntity* CVRKDeviceGroup::GetDeviceEntity(int code, int address) {
  if (code < 0) return nullptr;
  // The word code is tested first, so a group with equal word and bit codes treats the address as
  // a word number.
  if (code == m_nWordCode) {
    if (address < m_nStartWordAddr || address > m_nEndWordAddr) return nullptr;
    return GetWordEntity(address);
  }
  if (code == m_nBitCode) {
    if (address < 0) return nullptr;
    // Must stay the same step as in IsAvailableAddr, or a code and a name would reach different
    // bits. With step 16, address 35 is word 2, bit 3.
    const int step = m_bShowMonitorSType ? m_nMulHigh : 16;
    const int word = address / step;
    const int bit = address % step;
    if (word < m_nStartWordAddr || word > m_nEndWordAddr) return nullptr;
    CVRKDeviceEntity* wordEntity = GetWordEntity(word);
    return wordEntity ? wordEntity->GetBitDeviceEntity(bit) : nullptr;
  }
  return nullptr;
}

CVRKDeviceEntity* CVRKDeviceGroup::GetDeviceEntity(int, int word, int bit, int isBit) {
  CVRKDeviceEntity* wordEntity = GetWordEntity(word);
  if (wordEntity == nullptr || !isBit) return wordEntity;
  return wordEntity->GetBitDeviceEntity(bit);
}

CVRKDeviceEntity* CVRKDeviceGroup::GetDeviceEntity(const QString& name, int isBit) {
  const int symbolLen = isBit ? m_nBitSymbolLen : m_nWordSymbolLen;
  if (!IsThisGroup(name, isBit)) return nullptr;
  const QString address = name.mid(symbolLen).toUpper();

  // The linear address is compared with the range ends in the same unit, high value times the
  // multiplier plus low value. The slot test then covers the word number derived from it.
  if (!IsAvailableAddr(address, isBit) || m_nLinearAddr == -1 || m_nLinearAddr < m_nStartAddr ||
      m_nLinearAddr > m_nEndAddr || m_nParsedWord < 0 || m_nParsedWord >= m_nSlotCount) {
    if (m_pDeviceMap) m_pDeviceMap->SetErrorCode(80);
    return nullptr;
  }
  // Copied before GetWordEntity, which may create and link entities; another parse in this group
  // would replace the scratch bit.
  const int bit = m_nParsedBit;
  CVRKDeviceEntity* wordEntity = GetWordEntity(m_nParsedWord);
  if (wordEntity == nullptr || !isBit) return wordEntity;
  return m_bBitUsed ? wordEntity->GetBitDeviceEntity(bit) : nullptr;
}

quint32 CVRKDeviceGroup::GetDeviceMonitorValue(int word, int isDouble) const {
  if (m_pDeviceMap == nullptr) return 0;
  // Added in 64 bits so that a large word number cannot wrap round into the image's index range.
  const qint64 index = static_cast<qint64>(word) + m_nDirectWordAddr;
  if (index < 0 || index >= CVRKDeviceContainer::kValueImageSize) return 0;
  const int i = static_cast<int>(index);
  return isDouble ? m_pDeviceMap->GetCurrDBWordValue(i) : m_pDeviceMap->GetCurrWordValue(i);
}

CVRKDeviceEntity* CVRKDeviceGroup::AnalUploadCode(int code, const char* data) {
  if (data == nullptr) return nullptr;
  // Reads no further than the field's width nor past the text's end.
  return AnalUploadCode(code, data, static_cast<int>(strnlen(data, 9)));
}

CVRKDeviceEntity* CVRKDeviceGroup::AnalUploadCode(int code, const char* data, int length) {
  if (data == nullptr || m_pDeviceMap == nullptr) return nullptr;
  const bool wide = m_pDeviceMap->IsWideSeries();
  const int width = wide ? 9 : 5;
  if (length < width) return nullptr;

  const CVRKHexaConv conv;
  // Without a dot symbol the whole field is one linear hex address. A value above the int range
  // turns negative in the cast and finds no entity.
  if (m_nDotSymbolLen == 0) {
    const quint32 address = conv.HexaAsciiToDWord(uploadField(data, 0, width));
    return GetDeviceEntity(code, static_cast<int>(address));
  }
  // Here the field holds separate high and low numbers in hex. They are rewritten as a decimal
  // name and looked up by name, so the range check and error 80 apply. The narrow field "00A0F"
  // gives 10 and 15, hence the bit symbol followed by "010.15".
  if (code == 32) {
    int high = 0;
    int low = 0;
    if (wide) {
      // The high field has seven hex digits; all of them are read.
      high = static_cast<int>(conv.HexaAsciiToDWord(uploadField(data, 0, 7)));
      low = conv.HexaAsciiToWord(uploadField(data, 7, 2));
    } else {
      high = conv.HexaAsciiToWord(uploadField(data, 0, 3));
      low = conv.HexaAsciiToWord(uploadField(data, 3, 2));
    }
    const QString name = m_strBitSymbol + (wide ? QString::asprintf("%07d.%02d", high, low)
                                                : QString::asprintf("%03d.%02d", high, low));
    return GetDeviceEntity(name, 1);
  }
  // Both widths use the last four digits of the field as the address.
  const int address = conv.HexaAsciiToWord(wide ? uploadField(data, 5, 4) : uploadField(data, 1, 4));
  return GetDeviceEntity(code, address);
}

int CVRKDeviceGroup::ReadDigits(const QString& digits, int radix, int& value) const {
  const CVRKHexaConv conv;
  // Only radix 10 and 16 are known; another radix fails the parse. The value is left untouched on
  // failure, and the hex branch yields at most 65535.
  if (radix == 10) {
    if (!conv.Is10Digit(digits)) return 0;
    value = conv.AsciiToInt32(digits);
    return 1;
  }
  if (radix == 16) {
    if (!conv.Is16Digit(digits)) return 0;
    value = conv.HexaAsciiToWord(digits);
    return 1;
  }
  return 0;
}

int CVRKDeviceGroup::IsAvailableAddr(QString address, int isBit) {
  if (address.isEmpty()) return 0;

  // Zero fill to the group's lengths.
  const QChar zero = QLatin1Char('0');
  // With a dot in the text each side is padded on its own: lengths 3 and 2 turn "1.5" into
  // "001.05". Without one, zeros go in front of the whole text up to the total length.
  const int dotPos =
      m_nDotSymbolLen > 0 ? static_cast<int>(address.indexOf(m_strDotSymbol, 0, Qt::CaseInsensitive)) : -1;
  if (dotPos >= 0) {
    QString high = address.left(dotPos);
    QString low = address.mid(dotPos + m_nDotSymbolLen);
    while (low.size() < m_nLowLen) low.prepend(zero);
    while (high.size() < m_nHighLen) high.prepend(zero);
    address = high + address.mid(dotPos, m_nDotSymbolLen) + low;
  } else {
    while (address.size() < m_nTotalLen) address.prepend(zero);
  }

  if (!isBit) return IsAvailableWordAddr(address);

  address = address.toUpper();
  if (address.size() < m_nLowLen + m_nDotSymbolLen) return 0;
  QString low = address.right(m_nLowLen);
  if (m_nLowLen == 0) low.clear();
  const qsizetype dotStart = address.size() - m_nLowLen - m_nDotSymbolLen;
  const QString dot = address.mid(dotStart, m_nDotSymbolLen);
  QString high = address.left(dotStart);

  // Surplus leading digits are accepted only when they are zeros: with a high length of 3, "0001"
  // passes and "1001" fails.
  if (high.size() > m_nHighLen) {
    const qsizetype extra = high.size() - m_nHighLen;
    for (qsizetype i = 0; i < extra; ++i) {
      if (high[i] != zero) return 0;
    }
    high = high.mid(extra);
  }
  if (m_nDotSymbolLen > 0 && dot != m_strUpperDotSymbol) return 0;

  // Worked out in locals and stored only after the last check, so a failed parse leaves the
  // previous results in place. Callers must test the return value before reading them.
  int highValue = 0;
  int lowValue = 0;
  if (m_nHighLen >= 1 && !ReadDigits(high, m_nHighMath, highValue)) return 0;
  if (!low.isEmpty() && !ReadDigits(low, m_nLowMath, lowValue)) return 0;

  const qint64 linear = static_cast<qint64>(highValue) * m_nMulHigh + static_cast<qint64>(lowValue) * m_nMulLow;
  if (linear > std::numeric_limits<int>::max() || linear < std::numeric_limits<int>::min()) return 0;

  m_strHighText = high;
  m_strLowText = low;
  m_nHighValue = highValue;
  m_nLowValue = lowValue;
  m_nLinearAddr = static_cast<int>(linear);
  // Splits the linear address again, by the multiplier or by 16. With high length 3, one hex low
  // digit and no dot, "1F" becomes "001F", linear 1 * 16 + 15 = 31, so word 1, bit 15.
  const int step = m_bShowMonitorSType ? m_nMulHigh : 16;
  m_nParsedWord = m_nLinearAddr / step;
  m_nParsedBit = m_nLinearAddr % step;
  return 1;
}

// Reads the whole text as the high part. It is padded to the total length, then the surplus in
// front must be zeros and is cut off.
int CVRKDeviceGroup::IsAvailableWordAddr(QString address) {
  const QChar zero = QLatin1Char('0');
  while (address.size() < m_nTotalLen) address.prepend(zero);
  address = address.toUpper();
  if (address.size() > m_nHighLen) {
    const qsizetype extra = address.size() - m_nHighLen;
    for (qsizetype i = 0; i < extra; ++i) {
      if (address[i] != zero) return 0;
    }
    address = address.mid(extra);
  }

  int value = 0;
  if (m_nHighLen >= 1 && !ReadDigits(address, m_nHighMath, value)) return 0;
  const qint64 linear = static_cast<qint64>(value) * m_nMulHigh;
  if (linear > std::numeric_limits<int>::max() || linear < std::numeric_limits<int>::min()) return 0;

  m_strHighText = address;
  m_strLowText.clear();
  m_nHighValue = value;
  m_nLowValue = 0;
  m_nLinearAddr = static_cast<int>(linear);
  // The value is the word number itself, while the linear address is scaled by the multiplier to
  // compare with the range: word 5 with multiplier 100 has linear address 500.
  m_nParsedWord = value;
  m_nParsedBit = 0;
  return 1;
}

int CVRKDeviceGroup::GetRealAddr(const QString& address, int isBit) {
  // Overwrites the scratch results like any other successful parse; -1 stands for text that does
  // not parse.
  return IsAvailableAddr(address, isBit) ? m_nLinearAddr : -1;
}
