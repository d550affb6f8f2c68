/*
 * Converts motion records to grid texts and back, and judges what is typed into a numeric cell,
 * without touching a widget. Rows and columns are addressed by fixed numbers, so item names,
 * choices, cell rules and text lists must keep one common order. Both the checks and the storing
 * read numbers through ReadNumber; the checks limit a value, and storing then cuts it to the
 * field's width. The device helpers pack a device into a 32-bit word and look it up through the
 * device map.
 */
#include "param_form/forms/MotionFormRules.h"

#include <QtEndian>

#include <cstring>
#include <limits>

#include "VRKMotionCommonItem.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "param_form/model/VRKMoitonActItem.h"

namespace kv::motion_form {

namespace {

// Limits are inclusive and held in 64 bits, so a typed 2147483648 can be compared before anything
// is cut to int.
constexpr qint64 kLongMax = 2147483647;
constexpr qint64 kLongMin = -2147483647;
constexpr qint64 kWordMax = 65535;
constexpr qint64 kSpeedMax = 100000;
constexpr qint64 kStartSpeedMin = 30;

// ASCII digits only: QChar::isDigit also accepts digits of other scripts, which the u'0'
// subtraction in ReadNumber cannot convert.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString Flag(int value, const QString& set, const QString& clear) { return value != 0 ? set : clear; }

// Field values keep the low bits of what was read.
int Long(const QString& text) { return static_cast<int>(static_cast<quint32>(ReadNumber(text))); }
// Values outside 16 bits wrap instead of being clamped: "65536" gives 0 and "-1" gives 65535. The
// range must be enforced earlier, by RefuseTyped.
unsigned short Word(const QString& text) { return static_cast<unsigned short>(ReadNumber(text)); }

}  // namespace

QString LessThan(qint64 limit) { return QStringLiteral("input number less than %1").arg(limit); }

QString BiggerThan(qint64 limit) { return QStringLiteral("input number bigger than %1").arg(limit); }

const QStringList& CommonHeadings() {
  static const QStringList headings{"Item", "Ch1 Axis", "Ch2 Axis"};
  return headings;
}

const QStringList& ActionHeadings() {
  static const QStringList headings{"Num",        "Drv Type",      "Coodi Type",
                                    "Dst Pos",    "Drv Direction", "Drv Speed(pps)",
                                    "Accel Time", "Decel Time",    "Dwell Time(ms)"};
  return headings;
}

const QStringList& PatternHeadings() {
  static const QStringList headings{"No.", "Pattern String"};
  return headings;
}

// Entry r - 1 names row r, so the order must follow CommonRow; the common grid's Fill reads 25
// entries by index.
const QStringList& CommonItemNames() {
  static const QStringList names{
      "Enable Ch",
      "S/W Upper Limit",
      "S/W Lower Limit",
      "Start Speed(pps)",
      "Orgin Point",
      "Home Search Direction",
      "Acceleration Time1(ms)",
      "Acceleration Time2(ms)",
      "Acceleration Time3(ms)",
      "Acceleration Time4(ms)",
      "Acceleration Time5(ms)",
      "Deceleration Time1(ms)",
      "Deceleration Time2(ms)",
      "Deceleration Time3(ms)",
      "Deceleration Time4(ms)",
      "Deceleration Time5(ms)",
      "Jog Speed(pps)",
      "Jog Acceleration Time(ms)",
      "Jog Deceleration Time(ms)",
      "Acceleration Time to Orgin(ms) ",
      "Deceleration Time to Orgin(ms)",
      "Home Search Speed(pps)",
      "Enable S/W Limit",
      "Enable H/W Limit",
      "Origin Back Kind",
  };
  return names;
}

// An empty list makes the grid open a numeric editor. The position in the list is not the stored
// value: "Forward" comes first here but is stored as 1, because StoreCommonColumn looks at the
// text.
QStringList CommonRowChoices(int row) {
  switch (row) {
    case kEnableRow:
    case kSWLimitRow:
    case kHWLimitRow: return {kTrue, kFalse};
    case kHomeDirectionRow: return {kForward, kBackward};
    case kOriginBackRow: return {kHardware, kSoftware};
    default: return {};
  }
}

QStringList ActionColumnChoices(int col) {
  switch (col) {
    case kDriveTypeCol: return {kSpeed, kPosition};
    case kCoordinateCol: return {kRelative, kAbsolute};
    case kDirectionCol: return {kBackward, kForward};
    case kAccelNoCol:
    case kDecelNoCol: return {"1", "2", "3", "4", "5"};
    default: return {};
  }
}

// Reading stops at the first character that does not fit, so "12a" gives 12 and a lone "-" gives
// 0.
qint64 ReadNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == QLatin1Char(' ') || (text[i].unicode() >= 9 && text[i].unicode() <= 13)))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  // Accumulated as a negative number, whose range holds both limits.
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  qint64 value = 0;
  bool saturated = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int digit = text[i].unicode() - u'0';
    // Tests before multiplying whether value * 10 - digit would pass the minimum, as signed
    // overflow is undefined. Division truncates toward zero, which gives the exact bound: after
    // -922337203685477580 a digit 8 still fits and lands on the minimum, while a 9 moves the bound
    // to -922337203685477579 and saturates.
    if (value < (kMin + digit) / 10) {
      saturated = true;
      break;
    }
    value = value * 10 - digit;
  }
  if (saturated) return negative ? kMin : std::numeric_limits<qint64>::max();
  if (negative) return value;
  return value == kMin ? std::numeric_limits<qint64>::max() : -value;
}

// The switch has to come before the range test: jog speed, row 17, lies among the 16-bit rows 7 to
// 21 but takes the Speed rule. Drop-down rows end at None.
CellRule CommonRowRule(int row) {
  switch (row) {
    case kUpperLimitRow:
    case kLowerLimitRow:
    case kOriginPointRow: return CellRule::SignedLong;
    case kStartSpeedRow: return CellRule::StartSpeed;
    case kJogSpeedRow:
    case kHomeSpeedRow: return CellRule::Speed;
    default: break;
  }
  // The accelerations and decelerations, the jog times and the times to the
  // origin are all 16-bit fields.
  if (row >= kFirstAccelRow && row <= kOriginDecelRow) return CellRule::Word;
  return CellRule::None;
}

CellRule ActionColumnRule(int col) {
  switch (col) {
    case kDestinationCol: return CellRule::SignedLong;
    case kDriveSpeedCol: return CellRule::Speed;
    case kDwellCol: return CellRule::Dwell;
    default: return CellRule::None;
  }
}

// The number is read once from the whole text, so a range check decides at the first position,
// before a later bad character is seen: "70000a" under Word is refused as too large, not for its
// letter. An empty text skips the loop and passes, so a cell can be cleared while typing.
QString RefuseTyped(CellRule rule, const QString& text) {
  const qint64 value = ReadNumber(text);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool digit = IsDigit(text[i]);
    switch (rule) {
      case CellRule::None: return QString();
      case CellRule::SignedLong:
        // A lone "-" must pass, or no negative number could be started; it reads as 0 and so lies
        // in range.
        if (!digit && !(i == 0 && text[i] == QLatin1Char('-'))) return kPutNumber;
        if (value > kLongMax) return LessThan(kLongMax);
        if (value < kLongMin) return BiggerThan(kLongMin);
        break;
      case CellRule::StartSpeed:
        if (value > kSpeedMax) return kStartSpeedTooBig;
        break;
      case CellRule::Word:
        if (!digit) return kBiggerThanZero;
        if (value > kWordMax) return LessThan(kWordMax);
        break;
      case CellRule::Speed:
        if (!digit) return kBiggerThanZero;
        if (value > kSpeedMax) return LessThan(kSpeedMax);
        break;
      case CellRule::Dwell:
        // The range comes before the digit test, the reverse of Word. It shows for " 70000": Dwell
        // reports the limit, while Word stops at the blank with the other message.
        if (value > kWordMax) return LessThan(kWordMax);
        if (!digit) return kBiggerThanZero;
        break;
    }
  }
  return QString();
}

// The lower bound waits until the cell is left, because typing 250 passes through 2. An empty text
// reads as 0 and is refused.
QString RefuseLeaving(CellRule rule, const QString& text) {
  if (rule == CellRule::StartSpeed && ReadNumber(text) < kStartSpeedMin) return kBiggerThan30;
  return QString();
}

QStringList CommonColumnTexts(const CVRKMotionCommonItem& item) {
  QStringList texts;
  texts << Flag(item.GetChannelEnable(), kTrue, kFalse) << QString::number(item.GetSWUpperLimit())
        << QString::number(item.GetSWLowerLimit()) << QString::number(item.GetStartSpeed())
        << QString::number(item.GetOriginPoint()) << Flag(item.GetHomeSearchDirection(), kForward, kBackward);
  // Six texts precede these, so the two loops must yield five each to fill rows 7 to 16 and bring
  // the jog speed to row 17.
  for (int i = 0; i < CVRKMotionCommonItem::kTimeCount; ++i) texts << QString::number(item.GetAccelTime(i));
  for (int i = 0; i < CVRKMotionCommonItem::kTimeCount; ++i) texts << QString::number(item.GetDecelTime(i));
  texts << QString::number(item.GetJogSpeed()) << QString::number(item.GetJogAccelTime())
        << QString::number(item.GetJogDecelTime()) << QString::number(item.GetOriginAccelTime())
        << QString::number(item.GetOriginDecelTime()) << QString::number(item.GetHomeSearchSpeed())
        << Flag(item.GetSWLimitEnable(), kTrue, kFalse) << Flag(item.GetHWLimitEnable(), kTrue, kFalse)
        << Flag(item.GetOriginBackKind(), kSoftware, kHardware);
  return texts;
}

// Choice cells are matched by text, so an empty or missing one stores 0, meaning FALSE, Backward
// or H/W. The axis index is left to the grid's Store.
void StoreCommonColumn(const QStringList& texts, CVRKMotionCommonItem& item) {
  const auto row = [&texts](int r) { return r - 1 < texts.size() ? texts[r - 1] : QString(); };
  item.SetChannelEnable(row(kEnableRow).contains(kTrue) ? 1 : 0);
  item.SetSWUpperLimit(Long(row(kUpperLimitRow)));
  item.SetSWLowerLimit(Long(row(kLowerLimitRow)));
  item.SetStartSpeed(Long(row(kStartSpeedRow)));
  item.SetOriginPoint(Long(row(kOriginPointRow)));
  item.SetHomeSearchDirection(row(kHomeDirectionRow).contains(kForward) ? 1 : 0);
  for (int i = 0; i < CVRKMotionCommonItem::kTimeCount; ++i) {
    item.SetAccelTime(i, Word(row(kFirstAccelRow + i)));
    item.SetDecelTime(i, Word(row(kFirstDecelRow + i)));
  }
  item.SetJogSpeed(Long(row(kJogSpeedRow)));
  item.SetJogAccelTime(Word(row(kJogAccelRow)));
  item.SetJogDecelTime(Word(row(kJogDecelRow)));
  item.SetOriginAccelTime(Word(row(kOriginAccelRow)));
  item.SetOriginDecelTime(Word(row(kOriginDecelRow)));
  item.SetHomeSearchSpeed(Long(row(kHomeSpeedRow)));
  item.SetSWLimitEnable(row(kSWLimitRow).contains(kTrue) ? 1 : 0);
  item.SetHWLimitEnable(row(kHWLimitRow).contains(kTrue) ? 1 : 0);
  item.SetOriginBackKind(row(kOriginBackRow).contains(kSoftware) ? 1 : 0);
}

QStringList ActionRowTexts(const CVRKMoitonActItem& item) {
  return {QString::number(item.GetActionNo()),
          Flag(item.GetDriveType(), kPosition, kSpeed),
          Flag(item.GetCoordinateType(), kAbsolute, kRelative),
          QString::number(item.GetDestination()),
          Flag(item.GetDriveDirection(), kForward, kBackward),
          QString::number(item.GetDriveSpeed()),
          QString::number(item.GetAccelTimeNo()),
          QString::number(item.GetDecelTimeNo()),
          QString::number(item.GetDwellTime())};
}

std::unique_ptr<CVRKMoitonActItem> ActionFromRow(const QStringList& texts) {
  const auto col = [&texts](int c) { return c < texts.size() ? texts[c] : QString(); };
  auto item = std::make_unique<CVRKMoitonActItem>();
  item->SetActionNo(Word(col(kActNumberCol)));
  item->SetDriveType(col(kDriveTypeCol).contains(kPosition) ? 1 : 0);
  item->SetCoordinateType(col(kCoordinateCol).contains(kAbsolute) ? 1 : 0);
  item->SetDestination(Long(col(kDestinationCol)));
  item->SetDriveDirection(col(kDirectionCol).contains(kForward) ? 1 : 0);
  item->SetDriveSpeed(Long(col(kDriveSpeedCol)));
  item->SetAccelTimeNo(Word(col(kAccelNoCol)));
  item->SetDecelTimeNo(Word(col(kDecelNoCol)));
  item->SetDwellTime(Word(col(kDwellCol)));
  return item;
}

// The bytes are copied in memory order, so the numeric value depends on the host: code 1 with
// address 0x020304 gives the bytes 01 02 03 04, which a little-endian machine reads as 0x04030201.
// Higher bits of code and address are dropped.
quint32 DeviceWord(int code, int address) {
  const uchar bytes[4] = {static_cast<uchar>(code), static_cast<uchar>(address >> 16),
                          static_cast<uchar>(address >> 8), static_cast<uchar>(address)};
  quint32 word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

int DeviceWordCode(quint32 word) {
  uchar bytes[4];
  std::memcpy(bytes, &word, sizeof word);
  return bytes[0];
}

// Goes through memory like DeviceWord, so the two agree on any byte order; shifting the word
// itself would not.
int DeviceWordAddress(quint32 word) {
  uchar bytes[4];
  std::memcpy(bytes, &word, sizeof word);
  return (int{bytes[1]} << 16) | (int{bytes[2]} << 8) | int{bytes[3]};
}

quint32 Swap(quint32 value) {
  return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}

// 0 stands for no device in both directions, which is why DeviceNameOfWord returns before asking
// the map.
quint32 DeviceWordOfName(CVRKDeviceContainer* map, const QString& name) {
  if (map == nullptr || name.isEmpty()) return 0;
  const CVRKDeviceEntity* device = map->GetDeviceEntity(name, 0);
  return device != nullptr ? DeviceWord(device->GetCode(), device->GetAddr()) : 0;
}

QString DeviceNameOfWord(CVRKDeviceContainer* map, quint32 word) {
  if (map == nullptr || word == 0) return QString();
  const CVRKDeviceEntity* device = map->GetDeviceEntity(DeviceWordCode(word), DeviceWordAddress(word));
  return device != nullptr ? device->GetName() : QString();
}

// An unchecked option is ignored whatever its device text, so with both options off the answer is
// 1.
int DownDataOption(bool commonChecked, const QString& commonDevice, bool actChecked, const QString& actDevice) {
  if (commonChecked && commonDevice.isEmpty()) return 0;
  if (actChecked && actDevice.isEmpty()) return 0;
  return 1;
}

// Compares values and not spellings: "07" matches 7, and an empty text matches 0.
int HasActionNumber(const QStringList& numbers, int number) {
  for (const QString& text : numbers)
    if (ReadNumber(text) == number) return 1;
  return 0;
}

}  // namespace kv::motion_form
