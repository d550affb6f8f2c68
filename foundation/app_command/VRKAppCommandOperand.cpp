#include "foundation/app_command/VRKAppCommandOperand.h"

#include <limits>

#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKOperandType.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "platform/codepage.h"

namespace {

const char16_t* const kIncorrect = u"The operand input is incorrect";
const char16_t* const kIncorrectDot = u"The operand input is incorrect.";
const char16_t* const kLabelLength = u"The label name should have input within 3-16 letters.";
// A label of sixteen characters or fewer refused for the bytes the project
// file keeps of it, or for a character the code page lacks (%1).
const char16_t* const kLabelBytes =
    u"The label name is too long: it is kept in 16 bytes, and a Korean character takes two.";
const char16_t* const kLabelCharacter =
    u"The label name cannot hold the character %1: the project file has no code for it.";
const char16_t* const kUwUbArea = u"You are only able to input the UW/UB devices in actual device area.";
const char16_t* const kUwUbStep = u"You are unable to insert the step device (S) in UW/UB.";

constexpr int kMinLabel = 3;
constexpr int kMaxLabel = 16;
// Hex digits that still fit a signed 64-bit value.
constexpr int kMaxHexDigits = 15;

bool allows(const QString& allowed, const char* word) {
  return CVRKAppCommandEntity::IsAllowedEntry(allowed, QString::fromLatin1(word)) != 0;
}

// The value of an "H" constant. Up to eight significant digits it is the
// 32-bit reading; a longer constant keeps its full value (saturated), so the
// range check refuses it instead of a silently cut value.
qint64 hexValue(const CVRKHexaConv& conv, const QString& text) {
  QStringView digits = QStringView(text).mid(1);
  while (!digits.isEmpty() && digits.front() == QLatin1Char('0')) digits = digits.mid(1);
  if (digits.size() <= 8) return static_cast<qint64>(conv.HexaAsciiToDWord(text));
  if (digits.size() > kMaxHexDigits) return std::numeric_limits<qint64>::max();
  return conv.HexaAsciiToDouble(digits.toString());
}

// A device where a word or a bit may stand. A word is tried first, so a
// name reads as the word wherever both forms accept it ("Y0050" is the word,
// and so is "Y50"), except for the bit's own name as the program writes it:
// a bit such as Y0005 bit 0 is written "Y00050", which the word form also
// accepts (as Y0050, with a leading zero). Read as the word, a stored line
// would come back naming another device than it was written for. The map's
// last error is left as the word lookup left it.
CVRKDeviceEntity* WordOrBitDevice(CVRKDeviceContainer* map, const QString& name) {
  CVRKDeviceEntity* word = map->GetDeviceEntity(name, 0);
  const int wordError = map->GetErrorCode();
  const QString wordErrorText = map->GetErrorCodeString();
  CVRKDeviceEntity* bit = map->GetDeviceEntity(name, 1);
  if (word == nullptr) return bit;
  if (map->GetErrorCode() != wordError) map->SetErrorCode(wordError);
  map->SetErrorCodeString(wordErrorText);
  if (bit != nullptr && bit != word && name.compare(bit->GetName(), Qt::CaseInsensitive) == 0 &&
      name.compare(word->GetName(), Qt::CaseInsensitive) != 0)
    return bit;
  return word;
}

}  // namespace

CVRKAppCommandOperand::CVRKAppCommandOperand(CVRKDeviceContainer* deviceMap)
    : m_pDeviceMap(deviceMap), m_pOperand(std::make_unique<CVRKUsedDeviceEntity>()) {}

CVRKAppCommandOperand::~CVRKAppCommandOperand() = default;

int CVRKAppCommandOperand::Fail(const char16_t* message) {
  m_strLastError = QString::fromUtf16(message);
  return 0;
}

int CVRKAppCommandOperand::AnalOperand(int index, int type, QString& text, CVRKAppCommandEntity* definition) {
  // 1. A blank operand of this type showing the text.
  m_pOperand = std::make_unique<CVRKUsedDeviceEntity>();
  m_strLastError.clear();
  m_strDevicePart.clear();
  m_strIndexPart.clear();
  m_pDefinition = definition;
  m_nOperandIndex = index;
  m_pOperand->SetTextDevice(text);
  m_pOperand->SetType(type);
  m_strUseForDevice = definition ? definition->GetUseForDevice(index) : QString();

  // 2, 3. Strings and labels.
  if (type == VRKOperandType::kString) {
    m_pOperand->SetValue(text);
    return CheckStringOperand();
  }
  if (type == VRKOperandType::kLabel) {
    m_pOperand->SetValue(text);
    return CheckLabelOperand();
  }

  // 4. Pointer mark.
  if (text.startsWith(QLatin1Char('*'))) {
    m_pOperand->SetPointerDevice(1);
    text.remove(0, 1);
  }

  // 5. Index register, searched from the third character on (a device
  // symbol may hold the register's letter). A decimal constant holds no
  // symbol and may be a single digit, as the normalised text writes it
  // ("5Z1"): there the search starts at the second character.
  const QString indexSymbol = m_pDeviceMap ? m_pDeviceMap->GetIndexRegisterSymbol() : QString();
  const bool digitFirst = !text.isEmpty() && text.front() >= QLatin1Char('0') && text.front() <= QLatin1Char('9');
  const qsizetype p = indexSymbol.isEmpty() ? -1 : text.indexOf(indexSymbol, digitFirst ? 1 : 2, Qt::CaseInsensitive);
  if (p >= 0) {
    m_strDevicePart = text.left(p);
    m_strIndexPart = text.mid(p);
  } else {
    m_strDevicePart = text;
  }

  const CVRKHexaConv conv;
  if (conv.IsNumeric(m_strDevicePart)) {
    // 6. Constant.
    qint64 value = 0;
    QString valueText;
    if (conv.Is10Digit(m_strDevicePart)) {
      value = conv.AsciiToInt64(m_strDevicePart);
      valueText = QString::number(value);
    } else {
      value = hexValue(conv, m_strDevicePart);
      valueText = QStringLiteral("H%1").arg(static_cast<quint64>(value), 0, 16).toUpper();
    }
    m_pOperand->SetValue(value);
    m_pOperand->SetValue(valueText);
    if (!CheckIntOperand()) return 0;
  } else {
    // 7. Device.
    CVRKDeviceEntity* device = nullptr;
    if (m_pDeviceMap) {
      using namespace VRKOperandType;
      switch (type) {
        case kBit: device = m_pDeviceMap->GetDeviceEntity(m_strDevicePart, 1); break;
        case kWord:
        case kDoubleWord:
        case kTimer:
        case kCounter: device = m_pDeviceMap->GetDeviceEntity(m_strDevicePart, 0); break;
        case kWordOrConstant:
        case kDoubleWordOrConstant:
          device = WordOrBitDevice(m_pDeviceMap, m_strDevicePart);
          break;
        default: break;
      }
    }
    if (device == nullptr) {
      m_strLastError = QStringLiteral("The operand input was incorrect at %1 position.").arg(index + 1);
      return 0;
    }
    m_pOperand->SetDeviceEntity(device);
    if (!CheckDeviceOperand()) return 0;
  }

  // 8. Index register.
  if (!m_strIndexPart.isEmpty()) {
    CVRKDeviceEntity* indexRegister = m_pDeviceMap ? m_pDeviceMap->GetDeviceEntity(m_strIndexPart, 0) : nullptr;
    if (indexRegister == nullptr) return Fail(kIncorrect);
    m_pOperand->SetIndexRegister(indexRegister);
    if (!CheckIndexRegister()) return 0;
  }

  // 9. A bit device cannot be indexed; 10. a constant cannot be a pointer.
  CVRKDeviceEntity* device = m_pOperand->GetDeviceEntity();
  if (device && device->IsBitDevice() && m_pOperand->GetIndexRegister()) return Fail(kIncorrect);
  if (device == nullptr && m_pOperand->GetPointerDevice()) return Fail(kIncorrect);

  // 11.
  m_pOperand->MakeText();
  return 1;
}

void CVRKAppCommandOperand::SetOperandInfo(int index, int type, const QString& text,
                                           CVRKAppCommandEntity* definition) {
  m_nOperandIndex = index;
  m_pDefinition = definition;
  m_pOperand->SetType(type);
  m_pOperand->SetTextDevice(text);
  m_pOperand->SetValue(text);
}

int CVRKAppCommandOperand::CheckStringOperand() {
  if (allows(m_strUseForDevice, "STRING")) return 1;
  return Fail(kIncorrect);
}

QString CVRKAppCommandOperand::LabelNameRefusal(const QString& name) {
  // The length in characters as written; the project file keeps the name
  // in 16 bytes of the code page, where a Korean character takes two.
  if (name.size() > kMaxLabel) return QString::fromUtf16(kLabelLength);
  const kv::CodePageFit fit = kv::FitCodePageField(name, kMaxLabel);
  if (fit.verdict == kv::CodePageFit::kNoCodePageForm)
    return QString::fromUtf16(kLabelCharacter).arg(kv::NamedCharacter(fit.character));
  if (fit.verdict == kv::CodePageFit::kTooLong) return QString::fromUtf16(kLabelBytes);
  return QString();
}

int CVRKAppCommandOperand::CheckLabelOperand() {
  if (!allows(m_strUseForDevice, "LABEL")) return Fail(kIncorrectDot);
  QString label;
  m_pOperand->GetValue(label);
  if (label.size() < kMinLabel) return Fail(kLabelLength);
  m_strLastError = LabelNameRefusal(label);
  return m_strLastError.isEmpty() ? 1 : 0;
}

int CVRKAppCommandOperand::CheckIntOperand() {
  if (!allows(m_strUseForDevice, "INT")) return Fail(kIncorrect);
  const qint64 minValue = m_pDefinition ? m_pDefinition->GetRangeMinValue(m_nOperandIndex) : 0;
  const qint64 maxValue = m_pDefinition ? m_pDefinition->GetRangeMaxValue(m_nOperandIndex) : 0;
  const qint64 value = m_pOperand->GetValue();
  if (minValue <= value && value <= maxValue) return 1;
  // Both operand messages count the operands from 1, as a user reads them:
  // the first operand is "1 operand", as it is "1 position".
  m_strLastError = QStringLiteral("This is not the range of %1 operand's setting value(%2 ~ %3) .")
                       .arg(m_nOperandIndex + 1)
                       .arg(minValue)
                       .arg(maxValue);
  return 0;
}

int CVRKAppCommandOperand::CheckDeviceOperand() {
  CVRKDeviceEntity* device = m_pOperand->GetDeviceEntity();
  if (device == nullptr) return Fail(kIncorrect);
  if (m_strUseForDevice.isEmpty()) return 1;
  if (device->IsVirtualDeviceEntity()) return 1;
  if (!CVRKAppCommandEntity::IsAllowedEntry(m_strUseForDevice, device->GetSymbol())) return Fail(kIncorrect);
  if (device->IsUWUBDeviceEntity()) {
    const CVRKDeviceEntity* real = device->GetLinkDeviceEntity();
    if (real == nullptr) return Fail(kUwUbArea);
    const QString symbol = real->GetSymbol();
    if (!CVRKAppCommandEntity::IsAllowedEntry(m_strUseForDevice, symbol)) return Fail(kIncorrectDot);
    if (symbol == QLatin1String("S")) return Fail(kUwUbStep);
  }
  return 1;
}

int CVRKAppCommandOperand::CheckIndexRegister() { return 1; }

QString CVRKAppCommandOperand::GetTextDevice() const { return m_pOperand->GetTextDevice(); }

QString CVRKAppCommandOperand::GetDownloadCode() const { return m_pOperand->GetDownloadCode(); }

qint64 CVRKAppCommandOperand::GetValue() const { return m_pOperand->GetValue(); }

void CVRKAppCommandOperand::SetValue(qint64 value) { m_pOperand->SetValue(value); }

void CVRKAppCommandOperand::SetValue(const QString& valueText) { m_pOperand->SetValue(valueText); }
