/*
 * Parses the number text of the debug dialogs and turns it into checked values, refusing bad input
 * with a message number or false. ParseNumber is the common base: the validator, the break-point
 * functions and the scan and step checks call it and then apply their own range. The free
 * functions keep no state between calls; a caller must look at the result before using the
 * outputs.
 */
#include "dialogs/debug/core/DebugChecks.h"

#include "dialogs/debug/core/VRKDebugMessages.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"

namespace kv::debug {

namespace {

constexpr qint64 kMaxDevices = 32;
constexpr quint32 kMaxScanCount = 99999999;
constexpr quint32 kMaxStep = 99999;

// Whether the text has the form of a number: "-"? digit*.
bool IsNumberForm(const QString& text) {
  const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  for (qsizetype i = start; i < text.size(); ++i) {
    // isDigit() also accepts digits of other scripts, which lie above '9' in Unicode; the second
    // test keeps only 0 to 9.
    if (!text.at(i).isDigit() || text.at(i).unicode() > u'9') return false;
  }
  return true;
}

// A number that does not fit 32 bits counts as too large, and a negative one
// is compared without sign, so both fail.
int CheckUnsigned(const QString& text, quint32 maximum, int message, int* out) {
  qint64 value = 0;
  if (!ParseNumber(text, &value) || value < std::numeric_limits<qint32>::min() ||
      value > std::numeric_limits<qint32>::max()) {
    return message;
  }
  const auto asInt = static_cast<qint32>(value);
  // As unsigned, -1 becomes 4294967295 and fails this one comparison, so no separate test for
  // negative numbers is needed.
  if (static_cast<quint32>(asInt) > maximum) return message;
  *out = asInt;
  return 0;
}

}  // namespace

bool ParseNumber(const QString& text, qint64* value) {
  if (!IsNumberForm(text)) return false;
  if (text.isEmpty()) {
    *value = 0;
    return true;
  }
  if (text == QLatin1String("-")) return false;
  bool ok = false;
  const qint64 v = text.toLongLong(&ok, 10);
  if (!ok) return false;
  *value = v;
  return true;
}

QValidator::State NumberValidator::validate(QString& input, int& /*pos*/) const {
  if (!IsNumberForm(input)) return Invalid;
  // Both texts can still grow into a number, so typing has to get past them; code that reads the
  // edit may therefore meet a lone "-".
  if (input.isEmpty() || input == QLatin1String("-")) return Intermediate;
  qint64 value = 0;
  if (!ParseNumber(input, &value) || value < minimum_ || value > maximum_) return Invalid;
  return Acceptable;
}

BreakDevicePick PickBreakDevices(CVRKDeviceContainer* devices, const QString& name, const QString& countText,
                                 int isBit) {
  BreakDevicePick pick;
  if (name.isEmpty()) {
    pick.message = VRKDebugMessages::kNoDeviceName;
    return pick;
  }
  qint64 count = 0;
  if (!ParseNumber(countText, &count) || count < 1 || count > kMaxDevices) {
    pick.message = VRKDebugMessages::kDeviceCount;
    return pick;
  }
  CVRKDeviceEntity* device = devices != nullptr ? devices->GetDeviceEntity(name, isBit) : nullptr;
  if (device == nullptr) {
    pick.message = VRKDebugMessages::kUnknownDevice;
    return pick;
  }
  pick.device = device;
  const int code = device->GetCode();
  const int first = device->GetAddr();
  for (qint64 i = 0; i < count; ++i) {
    const qint64 address = first + i;
    // The sum is formed in 64 bits, so a start near the int limit ends the loop here instead of
    // overflowing in the cast.
    if (address > std::numeric_limits<int>::max()) break;
    CVRKDeviceEntity* next = devices->GetDeviceEntity(code, static_cast<int>(address));
    // chosen can end up shorter than count: a gap in the addresses is skipped and the search goes
    // on behind it.
    if (next != nullptr) pick.chosen.push_back(next);
  }
  return pick;
}

bool ReadBreakValue(const QString& text, quint32* value) {
  qint64 v = 0;
  if (!ParseNumber(text, &v) || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) {
    return false;
  }
  *value = static_cast<quint32>(static_cast<qint32>(v));
  return true;
}

int CheckScanCount(const QString& text, int* count) {
  return CheckUnsigned(text, kMaxScanCount, VRKDebugMessages::kScanCount, count);
}

int CheckStepNumber(const QString& text, int* step) {
  return CheckUnsigned(text, kMaxStep, VRKDebugMessages::kStepNumber, step);
}

}  // namespace kv::debug
