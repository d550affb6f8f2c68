// Parsing of the program text read from the controller: one instruction of
// hex fields becomes a mnemonic line, which is analysed.
//
// Field layout (all hex digits):
//   code         4   the instruction code (MCS-section codes are mapped back)
//   operand      per operand of the definition:
//                  constant "FFxL": 4 more digits, 8 when L is 1 or 2
//                  device   "HHFA": device code HH, flags F (8 pointer,
//                           4 index register), address from the head's last
//                           digit: 5 digits, 9 for series 138 (8 / 12 in all)
//                after a field with flag 4 the index register: code RR,
//                2 digits, address 4 digits (series 138: RR, 6 digits, 4)
//   FCALL extra  4 digits not read, 4 digits argument count N, N argument
//                fields of 8 (head, 5-digit address; flag 0x80 pointer,
//                0x40 an index-register field of the same form follows)
//   FOR extra    8 digits, skipped

#include <climits>
#include <cstring>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/VRKAppCommandOperand.h"
#include "foundation/app_command/VRKInstructionCode.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/WordArray.h"

namespace {

using VRKInstructionCode::kFCALL;
using VRKInstructionCode::kFOR;
using VRKInstructionCode::kFUNC;
using VRKInstructionCode::kJMP;
using VRKInstructionCode::kLABEL;
using VRKInstructionCode::kSUBRT;

const char16_t* const kDeviceUnable = u"There is a device unable to use.";
const char16_t* const kLabelIndex = u"The label index is not correct.";
const char16_t* const kLabelNotRegistered = u"The label is not registered.";

constexpr int kVirtualBitCode = 0x0F;
constexpr int kVirtualWordCode = 0xF0;
constexpr int kConstantHead = 0xFF;
constexpr int kAddressDigits = 5;
constexpr int kWideAddressDigits = 9;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The code an instruction of an MCS section is uploaded with, mapped to the
// plain code of the catalogue.
quint16 plainCode(quint16 code) {
  if (code >= 0x0090 && code <= 0x0093) return static_cast<quint16>(code - 0x0080);
  if (code >= 0x00B0 && code <= 0x00B3) return static_cast<quint16>(code - 0x0080);
  const quint16 base = code & 0xFFF0;
  const quint16 digit = code & 0x000F;
  switch (base) {
    case 0x1430: return static_cast<quint16>(0x1030 + digit);
    case 0x1440: return static_cast<quint16>(0x1040 + digit);
    case 0x1630: return static_cast<quint16>(0x1230 + digit);
    case 0x1640: return static_cast<quint16>(0x1240 + digit);
    default: return code;
  }
}

}  // namespace

// Reads fixed-width fields from the uploaded text, never past its NUL.
class CVRKAppCommand::UploadReader {
 public:
  explicit UploadReader(const char* text) : text_(text) {}

  int Position() const { return pos_; }
  const char* Here() const { return text_ + pos_; }

  // True when the next n characters exist.
  bool Has(int n) const {
    return n >= 0 && strnlen(Here(), static_cast<std::size_t>(n)) == static_cast<std::size_t>(n);
  }
  // True when the next n characters exist and are hex digits.
  bool HasHex(int n) const {
    if (!Has(n)) return false;
    for (int i = 0; i < n; ++i) {
      if (!isHexDigit(Here()[i])) return false;
    }
    return true;
  }
  bool Skip(int n) {
    if (!Has(n)) return false;
    pos_ += n;
    return true;
  }
  // An n-digit hex value; false (nothing read) when the text ends first or
  // holds another character.
  bool Hex(int n, quint64& value) {
    if (!HasHex(n)) return false;
    const CVRKHexaConv conv;
    quint64 v = 0;
    for (int i = 0; i < n; ++i) v = (v << 4) | conv.HexaAsciiToBin(QLatin1Char(Here()[i]));
    value = v;
    pos_ += n;
    return true;
  }

 private:
  const char* text_;
  int pos_ = 0;
};

int CVRKAppCommand::ReadUploadOperand(UploadReader& reader, QString& line, qint64& lastConstant) const {
  quint64 head = 0;
  if (!reader.Hex(4, head)) return 0;
  const int code = static_cast<int>(head >> 8);
  const int flags = static_cast<int>((head >> 4) & 15);
  const int last = static_cast<int>(head & 15);
  const bool wide = m_pDeviceMap && m_pDeviceMap->IsWideSeries();

  QString text;
  if (code == kConstantHead) {
    quint64 value = 0;
    if (!reader.Hex((last == 1 || last == 2) ? 8 : 4, value)) return 0;
    text = QString::asprintf("H%llX", static_cast<unsigned long long>(value));
    lastConstant = static_cast<qint64>(value);
  } else {
    // The address starts at the head's last digit.
    const int rest = (wide ? kWideAddressDigits : kAddressDigits) - 1;
    if (m_pDeviceMap == nullptr || !reader.HasHex(rest)) return 0;
    CVRKDeviceEntity* device = m_pDeviceMap->AnalUploadCode(code, reader.Here() - 1);
    if (device == nullptr) return 0;
    reader.Skip(rest);
    if (flags & 8) text = QStringLiteral("*");
    text += device->GetName();
  }

  if (flags & 4) {
    // The index register: its code, the flag and high address digits, and
    // the low four address digits.
    quint64 indexCode = 0;
    quint64 address = 0;
    if (m_pDeviceMap == nullptr || !reader.Hex(2, indexCode)) return 0;
    if (static_cast<int>(indexCode) != m_pDeviceMap->GetIndexRegisterDeviceID()) return 0;
    if (!reader.Skip(wide ? 6 : 2) || !reader.Hex(4, address)) return 0;
    CVRKDeviceEntity* index =
        m_pDeviceMap->GetDeviceEntity(static_cast<int>(indexCode), static_cast<int>(address));
    if (index == nullptr) return 0;
    text += index->GetName();
  }
  line += QLatin1Char(' ') + text;
  return 1;
}

int CVRKAppCommand::ReadUploadArgument(UploadReader& reader, QString& line) const {
  // One field of 8: head and a 5-digit address, also for series 138, whose
  // device map reads 9 digits: the address is widened with leading zeros.
  const bool wide = m_pDeviceMap && m_pDeviceMap->IsWideSeries();
  const auto device = [&](quint64& head) -> CVRKDeviceEntity* {
    if (m_pDeviceMap == nullptr || !reader.HasHex(8)) return nullptr;
    const char* field = reader.Here();
    quint64 h = 0;
    reader.Hex(3, h);
    head = h << 4;
    const int code = static_cast<int>(h >> 4);
    char address[kWideAddressDigits + 1] = {};
    if (wide) {
      std::memset(address, '0', kWideAddressDigits - kAddressDigits);
      std::memcpy(address + (kWideAddressDigits - kAddressDigits), field + 3, kAddressDigits);
    } else {
      std::memcpy(address, field + 3, kAddressDigits);
    }
    reader.Skip(kAddressDigits);
    return m_pDeviceMap->AnalUploadCode(code, address);
  };

  quint64 head = 0;
  CVRKDeviceEntity* argument = device(head);
  if (argument == nullptr) return 0;
  QString text = (head & 0x80) ? QStringLiteral("*") : QString();
  text += argument->GetName();
  if (head & 0x40) {
    quint64 indexHead = 0;
    CVRKDeviceEntity* index = device(indexHead);
    if (index == nullptr) return 0;
    text += index->GetName();
  }
  line += QLatin1Char(' ') + text;
  return 1;
}

int CVRKAppCommand::ParsingProgram(const char* text) {
  // A failed instruction describes no instruction; the last error is set
  // only where a text says why.
  const QString error = m_strLastError;
  ClearCheckData();
  m_strLastError = error;
  if (text == nullptr) return -1;

  UploadReader reader(text);
  quint64 code = 0;
  if (!reader.Has(4)) return -1;
  if (!reader.Hex(4, code)) return -1;
  CVRKAppCommandEntity* entry = Find(plainCode(static_cast<quint16>(code)));
  if (entry == nullptr) return -1;
  const quint16 id = entry->GetID();

  QString line = entry->GetName();
  qint64 lastConstant = -1;
  for (int i = 0; i < entry->GetOpSize(); ++i) {
    if (!ReadUploadOperand(reader, line, lastConstant)) return Fail(kDeviceUnable);
  }

  if (id >= kJMP && id <= kFUNC) {
    if (lastConstant == -1) return Fail(kLabelIndex);
    const int labelNo = lastConstant > INT_MAX ? INT_MAX : static_cast<int>(lastConstant);  // no such label
    CVRKLadderLabelData* label = m_pLabelManager ? m_pLabelManager->GetEntity(labelNo) : nullptr;
    if (label == nullptr) return Fail(kLabelNotRegistered);

    line = entry->GetName() + QLatin1Char(' ') + label->name;
    if (id == kLABEL || id == kSUBRT || id == kFUNC) {
      // The function's own operands are its virtual devices.
      for (int i = 0; i < label->operandKinds.GetSize(); ++i) {
        const int kind = label->operandKinds.GetAt(i);
        CVRKDeviceEntity* device = nullptr;
        if (m_pDeviceMap && kind == 0) device = m_pDeviceMap->GetDeviceEntity(kVirtualBitCode, 16 * i);
        if (m_pDeviceMap && kind == 1) device = m_pDeviceMap->GetDeviceEntity(kVirtualWordCode, i);
        if (device == nullptr) return Fail(kDeviceUnable);
        line += QLatin1Char(' ') + device->GetName();
      }
    }
    if (id == kFCALL) {
      quint64 count = 0;
      if (!reader.Skip(4) || !reader.Hex(4, count)) return Fail(kDeviceUnable);
      for (quint64 i = 0; i < count; ++i) {
        if (!ReadUploadArgument(reader, line)) return Fail(kDeviceUnable);
      }
    }

    if (!AppCommandAnal(line)) return -1;
    if (id == kFUNC) {
      CVRKLadderLabelData* function = m_pLabelManager->GetEntity(labelNo);
      if (function && function->operandDevices.IsEmpty()) {
        for (int i = 1; i < m_arrayOperand.GetSize(); ++i) {
          CVRKUsedDeviceEntity* operand = GetUsedDeviceEntity(i);
          function->operandDevices.Add(operand->GetDeviceEntity());
        }
      }
    }
    return reader.Position();
  }

  if (id == kFOR && !reader.Skip(8)) return Fail(kDeviceUnable);
  if (!AppCommandAnal(line)) return -1;
  return reader.Position();
}
