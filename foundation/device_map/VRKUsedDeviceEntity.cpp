/*
 * Turns one instruction operand into its display texts, its monitored value and its download code.
 * Setters fill in either bound device pointers or bare code and address pairs, and
 * MakeDeviceEntity resolves those pairs into pointers through the device map. The text, monitor
 * and code methods work from the bound pointers, the type and the value, so an operand holding
 * stored codes alone has to be bound before they see its device. Some text methods also rewrite
 * the kept value text or swap the bound device, which changes what later calls return. Writing and
 * matching a download code share one template, so both follow the same format.
 */
#include "foundation/device_map/VRKUsedDeviceEntity.h"

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKOperandType.h"

#include <limits>

namespace {

// Timers and counters count as 16-bit operands here. Bit, string, label and -1 are neither word
// nor double, so callers must handle that third case.
bool isWordType(int type) {
  using namespace VRKOperandType;
  return type == kWord || type == kWordOrConstant || type == kTimer || type == kCounter;
}
bool isDoubleType(int type) {
  return type == VRKOperandType::kDoubleWord || type == VRKOperandType::kDoubleWordOrConstant;
}

// The device that stands behind a UW/UB device, when it has one.
CVRKDeviceEntity* realOf(CVRKDeviceEntity* device) {
  // A device without a link stays as it is, so a non-null argument gives a non-null result.
  if (device && device->IsUWUBDeviceEntity() && device->GetLinkDeviceEntity())
    return device->GetLinkDeviceEntity();
  return device;
}

// The casts in these helpers keep just the low 16 or 32 bits: as a word, 65535 reads "-1" when
// signed, and 70000 reads "4464".
QString signed16(qint64 value) { return QString::number(static_cast<qint16>(value)); }
QString unsigned16(qint64 value) { return QString::number(static_cast<quint16>(value)); }
QString signed32(qint64 value) { return QString::number(static_cast<qint32>(value)); }
QString unsigned32(qint64 value) { return QString::number(static_cast<quint32>(value)); }
QString hex16(qint64 value) {
  // Narrowing to quint16 before widening stops sign extension: -1 gives "HFFFF", where a direct
  // cast to unsigned would print eight digits.
  return QString::asprintf("H%04X", static_cast<unsigned>(static_cast<quint16>(value)));
}
QString hex32(qint64 value) {
  return QString::asprintf("H%08X", static_cast<unsigned>(static_cast<quint32>(value)));
}

}  // namespace

CVRKUsedDeviceEntity::~CVRKUsedDeviceEntity() = default;

std::unique_ptr<CVRKUsedDeviceEntity> CVRKUsedDeviceEntity::Clone() const {
  // The copy points at the same device entities as this operand, since they belong to the device
  // map.
  return std::make_unique<CVRKUsedDeviceEntity>(*this);
}

void CVRKUsedDeviceEntity::SetUsedDeviceEntity(CVRKUsedDeviceEntity* other) {
  if (other == nullptr || other == this) return;
  // Fields are copied one by one, so a field added to the class must be added here too, while
  // Clone picks it up through the copy constructor.
  m_strType = other->m_strType;
  m_nType = other->m_nType;
  m_pDevice = other->m_pDevice;
  m_bPointer = other->m_bPointer;
  m_pIndexRegister = other->m_pIndexRegister;
  m_strValue = other->m_strValue;
  m_nValue = other->m_nValue;
  m_nDeviceCode = other->m_nDeviceCode;
  m_nDeviceAddr = other->m_nDeviceAddr;
  m_nIndexDeviceCode = other->m_nIndexDeviceCode;
  m_nIndexDeviceAddr = other->m_nIndexDeviceAddr;
}

void CVRKUsedDeviceEntity::SetUsedDeviceEntity(CVRKDeviceEntity* device, int pointer, CVRKDeviceEntity* index,
                                               const QString& valueText, int value) {
  // The type and the stored codes and addresses stay as they were, so the type has to be set
  // separately for the constant, monitor and code methods to choose the right width.
  m_pDevice = device;
  m_bPointer = pointer;
  m_pIndexRegister = index;
  m_strValue = valueText;
  m_nValue = value;
}

void CVRKUsedDeviceEntity::SetDeviceEntity(int code, int address) {
  // Keeps the numbers without looking anything up. While a device is bound, GetDeviceCode and
  // GetDeviceAddr answer from it and not from these.
  m_nDeviceCode = code;
  m_nDeviceAddr = address;
}

void CVRKUsedDeviceEntity::SetIndexRegister(int code, int address) {
  m_nIndexDeviceCode = code;
  m_nIndexDeviceAddr = address;
}

void CVRKUsedDeviceEntity::SetType(int type) {
  m_nType = type;
  using namespace VRKOperandType;
  switch (type) {
    case kBit: m_strType = QStringLiteral("BIT DEVICE"); break;
    case kWord:
    case kWordOrConstant: m_strType = QStringLiteral("WORD DEVICE"); break;
    case kDoubleWord:
    case kDoubleWordOrConstant: m_strType = QStringLiteral("DOUBLE WORD DEVICE"); break;
    case kTimer: m_strType = QStringLiteral("TIMER DEVICE"); break;
    case kCounter: m_strType = QStringLiteral("COUNTER DEVICE"); break;
    case kString: m_strType = QStringLiteral("STRING"); break;
    case kLabel: m_strType = QStringLiteral("LABEL"); break;
    default: break;
  }
}

void CVRKUsedDeviceEntity::SetType(int type, const QString& typeText) {
  m_nType = type;
  m_strType = typeText;
}

void CVRKUsedDeviceEntity::SetValue(const QString& valueText, qint64 value) {
  // The text and the number are not checked against each other. MakeText shows the text, while the
  // download code of a constant comes from the number.
  m_strValue = valueText;
  m_nValue = value;
}

int CVRKUsedDeviceEntity::GetType(QString& typeText) const {
  typeText = m_strType;
  return m_nType;
}

qint64 CVRKUsedDeviceEntity::GetValue(QString& valueText) const {
  valueText = m_strValue;
  return m_nValue;
}

int CVRKUsedDeviceEntity::GetDeviceCode() const { return m_pDevice ? m_pDevice->GetCode() : m_nDeviceCode; }
int CVRKUsedDeviceEntity::GetDeviceAddr() const { return m_pDevice ? m_pDevice->GetAddr() : m_nDeviceAddr; }

int CVRKUsedDeviceEntity::GetIndexDeviceCode() const {
  return m_pIndexRegister ? m_pIndexRegister->GetCode() : m_nIndexDeviceCode;
}

int CVRKUsedDeviceEntity::GetIndexDeviceAddr() const {
  return m_pIndexRegister ? m_pIndexRegister->GetAddr() : m_nIndexDeviceAddr;
}

int CVRKUsedDeviceEntity::IsSameEntity(const CVRKUsedDeviceEntity* other) const {
  if (other == nullptr) return 0;
  // Compares the bound pointers, not codes or names. Type, value and stored codes take no part, so
  // two constants without an index register count as the same entity.
  return (m_pDevice == other->m_pDevice && m_pIndexRegister == other->m_pIndexRegister &&
          m_bPointer == other->m_bPointer)
             ? 1
             : 0;
}

CVRKDeviceContainer* CVRKUsedDeviceEntity::DeviceMap() const {
  if (m_pDevice) return m_pDevice->GetOrvane();
  if (m_pIndexRegister) return m_pIndexRegister->GetOrvane();
  return nullptr;
}

void CVRKUsedDeviceEntity::MakeDeviceEntity(CVRKDeviceContainer* deviceMap) {
  if (deviceMap == nullptr) return;
  const auto bind = [deviceMap](int code, int address) -> CVRKDeviceEntity* {
    CVRKDeviceEntity* entity = deviceMap->GetDeviceEntity(code, address);
    if (entity) return entity;
    // Codes from 128 up fall back to the unknown word device, lower ones to the unknown bit
    // device. The address is kept, so code 130 at address 7 with no entry becomes the unknown word
    // device at address 7.
    const int unknown = code >= 128 ? deviceMap->GetUnknownWordDeviceID() : deviceMap->GetUnknownBitDeviceID();
    return deviceMap->GetDeviceEntity(unknown, address);
  };
  // Both numbers must be set, as -1 marks one that was never stored. The device and the index
  // register are bound independently, so a constant with an index register gets just the latter.
  if (m_nDeviceCode >= 0 && m_nDeviceAddr >= 0) m_pDevice = bind(m_nDeviceCode, m_nDeviceAddr);
  if (m_nIndexDeviceCode >= 0 && m_nIndexDeviceAddr >= 0)
    m_pIndexRegister = bind(m_nIndexDeviceCode, m_nIndexDeviceAddr);
}

// ---- Texts ----

QString CVRKUsedDeviceEntity::MakeText() const {
  // The pointer flag is ignored here. Otherwise the parts are joined without separators: a pointer
  // to a device named D10 with an index register named Z1 gives "*D10Z1".
  if (m_pDevice == nullptr && m_pIndexRegister == nullptr) return m_strValue;
  QString text;
  if (m_bPointer) text += QLatin1Char('*');
  text += m_pDevice ? m_pDevice->GetName() : m_strValue;
  if (m_pIndexRegister) text += m_pIndexRegister->GetName();
  return text;
}

QString CVRKUsedDeviceEntity::GetTextVariable() const {
  // The fallback to the name is decided for the device and the index register separately, so one
  // text can mix a variable with a plain name.
  const auto variableOf = [](const CVRKDeviceEntity* device) {
    const QString variable = device->GetVariable();
    return variable.isEmpty() ? device->GetName() : variable;
  };
  if (m_pDevice == nullptr && m_pIndexRegister == nullptr) return m_strValue;
  QString text;
  if (m_bPointer) text += QLatin1Char('*');
  text += m_pDevice ? variableOf(m_pDevice) : m_strValue;
  if (m_pIndexRegister) text += variableOf(m_pIndexRegister);
  return text;
}

QString CVRKUsedDeviceEntity::GetTextComment() const {
  QString text;
  if (m_pDevice) text = m_pDevice->GetComment();
  if (m_pIndexRegister) {
    // The dot follows a non-empty device comment, so an index register's comment standing alone
    // gets no leading dot.
    if (!text.isEmpty()) text += QLatin1Char('.');
    text += m_pIndexRegister->GetComment();
  }
  return text;
}

QString CVRKUsedDeviceEntity::GetTextSymbol(int radix, int mode) {
  const bool word = isWordType(m_nType);
  if (!word && !isDoubleType(m_nType)) return QString();
  // A device operand shows its device; only constants are rewritten.
  if (m_pDevice != nullptr) return QString();

  // The new form is stored in m_strValue, so a later MakeText shows it too. A word constant 26
  // becomes "26" or "H001A"; any other radix leaves the text as it was.
  if (radix == 10) {
    m_strValue = word ? signed16(m_nValue) : signed32(m_nValue);
  } else if (radix == 16) {
    m_strValue = word ? hex16(m_nValue) : hex32(m_nValue);
  }
  QString result = m_strValue;
  // Outside modes 1 to 4 the constant stands alone, even when an index register is bound.
  if (m_pIndexRegister && mode >= 1 && mode <= 4) {
    const QString variable = m_pIndexRegister->GetVariable();
    result += (mode == 2 && !variable.isEmpty()) ? variable : m_pIndexRegister->GetName();
  }
  return result;
}

QString CVRKUsedDeviceEntity::MakeText10Digit(int unsignedForm) {
  // The range test relies on the numeric order of the type codes, 1 to 4 being the word and
  // double-word types; timers and counters fall outside it. The rewritten text is kept: a word
  // value of -1 becomes "65535" in unsigned form and "-1" in signed form.
  if (m_pDevice == nullptr && m_nType >= 1 && m_nType <= 4) {
    if (isDoubleType(m_nType))
      m_strValue = unsignedForm ? unsigned32(m_nValue) : signed32(m_nValue);
    else
      m_strValue = unsignedForm ? unsigned16(m_nValue) : signed16(m_nValue);
  }
  return MakeText();
}

QString CVRKUsedDeviceEntity::MakeTextHexaCode() {
  // Replaces the kept value text as MakeText10Digit does, so the last of the two called decides
  // the form MakeText shows for a constant.
  if (m_pDevice == nullptr && m_nType >= 1 && m_nType <= 4)
    m_strValue = isDoubleType(m_nType) ? hex32(m_nValue) : hex16(m_nValue);
  return MakeText();
}

void CVRKUsedDeviceEntity::MakeTextReal() {
  // Changes the binding itself, not just a text, so names, monitoring and download code all follow
  // the real device from here on. The stored codes are left alone.
  if (m_pDevice && m_pDevice->IsUWUBDeviceEntity() && m_pDevice->GetLinkDeviceEntity())
    m_pDevice = m_pDevice->GetLinkDeviceEntity();
  if (m_pIndexRegister && m_pIndexRegister->IsUWUBDeviceEntity() && m_pIndexRegister->GetLinkDeviceEntity())
    m_pIndexRegister = m_pIndexRegister->GetLinkDeviceEntity();
}

void CVRKUsedDeviceEntity::MakeTextUBUW() {
  // Follows the same link as MakeTextReal in the other direction, which is why the UW/UB test is
  // negated. The "S" exception applies to the operand's device, not to its index register.
  if (m_pDevice && !m_pDevice->IsUWUBDeviceEntity() && m_pDevice->GetSymbol() != QLatin1String("S") &&
      m_pDevice->GetLinkDeviceEntity())
    m_pDevice = m_pDevice->GetLinkDeviceEntity();
  if (m_pIndexRegister && !m_pIndexRegister->IsUWUBDeviceEntity() && m_pIndexRegister->GetLinkDeviceEntity())
    m_pIndexRegister = m_pIndexRegister->GetLinkDeviceEntity();
}

QString CVRKUsedDeviceEntity::ConvValToText(qint64 value, int radix, int isDouble) const {
  if (radix == -10) return isDouble ? signed32(value) : signed16(value);
  if (radix == 10) return isDouble ? signed32(value) : unsigned16(value);
  if (isDouble) return hex32(value);
  // Four digits are a minimum here, not a limit as in hex16: 70000 gives "H11170".
  return QString::asprintf("H%04X", static_cast<unsigned>(static_cast<quint32>(value)));
}

// ---- Monitoring ----

CVRKDeviceEntity* CVRKUsedDeviceEntity::GetMonitorDeviceEntity() const {
  CVRKDeviceEntity* device = m_pDevice;
  if (device == nullptr) return nullptr;
  // The pointer is followed first, then a UW/UB device is replaced, and the index offset comes
  // last, so the offset applies to the address of the real target.
  if (m_bPointer) {
    device = device->GetPointerDeviceEntity();
    if (device == nullptr) return nullptr;
  }
  device = realOf(device);
  if (m_pIndexRegister) {
    CVRKDeviceContainer* map = device->GetOrvane();
    if (map == nullptr) return nullptr;
    // The sum is made in 64 bits so that a large index value cannot overflow int before the range
    // check. Address 100 with an index value of 5 looks up address 105 under the same device code.
    const qint64 address = static_cast<qint64>(device->GetAddr()) + m_pIndexRegister->GetCurrValue();
    if (address > std::numeric_limits<int>::max()) return nullptr;
    device = map->GetDeviceEntity(device->GetCode(), static_cast<int>(address));
  }
  return device;
}

qint64 CVRKUsedDeviceEntity::GetMonitorValue() const {
  if (const CVRKDeviceEntity* device = GetMonitorDeviceEntity()) {
    // A bit device is read through GetCurrValue even when the operand has a double-word type.
    if (isDoubleType(m_nType) && !device->IsBitDevice()) return device->GetCurrDValue();
    return device->GetCurrValue();
  }
  if (m_pIndexRegister) return static_cast<qint64>(m_pIndexRegister->GetCurrValue()) + m_nValue;
  return 0;
}

QString CVRKUsedDeviceEntity::GetMonitorValue(int radix, int noReal) const {
  const QString unreachable = QStringLiteral("????");
  CVRKDeviceEntity* device = m_pDevice;
  if (device != nullptr) {
    device = realOf(device);
    if (m_bPointer) {
      CVRKDeviceContainer* map = device->GetOrvane();
      // The device's current value serves as the address of the target, looked up under the
      // device's own code.
      device = map ? map->GetDeviceEntity(device->GetCode(), static_cast<int>(device->GetCurrValue())) : nullptr;
      if (device == nullptr) return unreachable;
    }
  } else if (m_pIndexRegister == nullptr) {
    // Leaving here when both are missing guarantees an index register wherever device is null
    // further down.
    return QString();
  }

  // Comes after the pointer step, so it is the pointer's target that is exchanged for its real
  // device.
  if (device && !noReal && device->IsVirtualDeviceEntity() && device->GetRealDeviceEntity())
    device = device->GetRealDeviceEntity();

  if (device && device->IsBitDevice())
    return device->GetCurrValue() ? QStringLiteral("ON") : QStringLiteral("OFF");

  // A failed pointer has already returned, so this is a constant with an index register. The sum
  // is shown as 16 bits whatever the type: index value 5 and constant -6 give "-1", "65535" or
  // "HFFFF" depending on the radix.
  if (device == nullptr) {
    const qint64 value = static_cast<qint64>(m_pIndexRegister->GetCurrValue()) + m_nValue;
    if (radix == -10) return signed16(value);
    if (radix == 10) return unsigned16(value);
    return hex16(value);
  }

  if (m_pIndexRegister) {
    CVRKDeviceContainer* map = device->GetOrvane();
    const qint64 address = static_cast<qint64>(device->GetAddr()) + m_pIndexRegister->GetCurrValue();
    device = (map && address <= std::numeric_limits<int>::max())
                 ? map->GetDeviceEntity(device->GetCode(), static_cast<int>(address))
                 : nullptr;
    if (device == nullptr) return unreachable;
  }

  const CVRKDeviceContainer* map = device->GetOrvane();
  if (map == nullptr) return unreachable;
  const bool isDouble = isDoubleType(m_nType);
  const int direct = device->GetDirectAddr();
  const bool wide = map->IsWideSeries();
  // A double word also reads the entry after direct, so the last entry touched is the one that
  // must lie inside the value image.
  const int last = isDouble ? direct + 1 : direct;
  if (wide) {
    if (direct < 0 || last >= CVRKDeviceContainer::kValueImageSize) return QStringLiteral("??????");
  } else if (direct < 0 || last > CVRKDeviceContainer::kValueImageSize - 2) {
    return unreachable;
  }

  // The value is read from the map's image at the checked index, and both decimal radices show a
  // double word as signed.
  if (isDouble) {
    const quint32 value = map->GetCurrDBWordValue(direct);
    return (radix == 10 || radix == -10) ? signed32(value) : hex32(value);
  }
  const quint16 value = map->GetCurrWordValue(direct);
  if (radix == -10) return signed16(value);
  if (radix == 10) return unsigned16(value);
  return hex16(value);
}

// ---- Download code ----

namespace {

// The sinks of an operand's code: the hex writer and matcher, and the
// device codes they take whole.
struct OperandCodeWriter : CVRKHexaConv::CodeWriter {
  // Like the inherited Text and Hex, this accepts whatever it is given, so a writing run goes
  // through to the end.
  bool Device(const CVRKDeviceEntity* device, int pointer, int indexed) {
    device->AppendDownloadCode(out, pointer, indexed);
    return true;
  }
};
struct OperandCodeMatcher : CVRKHexaConv::CodeMatcher {
  bool Device(const CVRKDeviceEntity* device, int pointer, int indexed) {
    return device->MatchDownloadCode(text, at, pointer, indexed);
  }
};

}  // namespace

template <typename Sink>
bool CVRKUsedDeviceEntity::EmitDownloadCode(Sink& sink) const {
  // Once a piece is refused, the short-circuit on ok keeps later pieces from reaching the sink. A
  // type without a branch below, such as a bit operand with no device, emits nothing and still
  // succeeds.
  bool ok = true;
  // "ABC" gives "FE", "03", "41", "42", "43" and a closing "00", since its odd length would
  // otherwise end in the middle of a word.
  if (m_nType == VRKOperandType::kString) {
    // "FE", the length, each unit's code ("%02X"), padded to whole words.
    ok = sink.Text(QLatin1StringView("FE")) && sink.Hex(static_cast<quint32>(m_strValue.size()), 2);
    for (const QChar unit : m_strValue) ok = ok && sink.Hex(unit.unicode(), 2);
    if (m_strValue.size() % 2 != 0) ok = ok && sink.Text(QLatin1StringView("00"));
  } else if (m_nType == VRKOperandType::kLabel) {
    ok = sink.Text(QLatin1StringView("FF00FFFF"));
  } else if (m_pDevice) {
    // The last argument tells the device's code that an index register's code follows it.
    ok = sink.Device(m_pDevice, m_bPointer, m_pIndexRegister != nullptr ? 1 : 0);
  } else if (isWordType(m_nType) || isDoubleType(m_nType)) {
    // "FF", the index flag, the size ("0" word, "1" double), the value.
    const bool word = isWordType(m_nType);
    // A word constant 26 gives "FF00001A", or "FF40001A" with an index register; as a double word
    // it gives "FF010000001A". The quint16 cast keeps a negative word at four digits.
    ok = sink.Text(m_pIndexRegister ? QLatin1StringView("FF4") : QLatin1StringView("FF0")) &&
         sink.Text(word ? QLatin1StringView("0") : QLatin1StringView("1")) &&
         sink.Hex(word ? static_cast<quint32>(static_cast<quint16>(m_nValue)) : static_cast<quint32>(m_nValue),
                  word ? 4 : 8);
  }
  // The index register's code comes last, after whichever branch ran, and is written as a plain
  // device without pointer or index flags.
  if (ok && m_pIndexRegister) ok = sink.Device(m_pIndexRegister, 0, 0);
  return ok;
}

QString CVRKUsedDeviceEntity::GetDownloadCode() {
  QString code;
  AppendDownloadCode(code);
  return code;
}

void CVRKUsedDeviceEntity::AppendDownloadCode(QString& out) const {
  // The inner braces initialise the CodeWriter base with a reference to out, so the pieces land
  // directly in the caller's text. The result can be dropped because this sink refuses nothing.
  OperandCodeWriter writer{{out}};
  EmitDownloadCode(writer);
}

bool CVRKUsedDeviceEntity::MatchDownloadCode(QStringView text, qsizetype& at) const {
  // The matcher advances the caller's own position piece by piece. After a false result it may
  // stand partway through the operand, so a caller that wants to try again must save it first.
  OperandCodeMatcher matcher{{text, at}};
  return EmitDownloadCode(matcher);
}
