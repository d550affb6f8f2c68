#pragma once
// The checks of the debugging dialogs as plain functions: the number edits,
// the devices a break-point registration picks, and the scan and step
// numbers of the run dialogs.

#include <QString>
#include <QValidator>

#include <limits>
#include <vector>

class CVRKDeviceContainer;
class CVRKDeviceEntity;

namespace kv::debug {

// An optional minus sign and decimal digits; empty reads 0. False for any
// other text and for a number beyond 64 bits.
bool ParseNumber(const QString& text, qint64* value);

// What the number edits accept while typing: an optional minus sign and
// digits, the value within [minimum, maximum] once it has a digit.
class NumberValidator : public QValidator {
 public:
  explicit NumberValidator(QObject* parent, qint64 minimum = std::numeric_limits<qint64>::min(),
                           qint64 maximum = std::numeric_limits<qint64>::max())
      : QValidator(parent), minimum_(minimum), maximum_(maximum) {}
  State validate(QString& input, int& pos) const override;

 private:
  qint64 minimum_;
  qint64 maximum_;
};

// The devices of a break-point registration.
struct BreakDevicePick {
  int message = 0;                         // 0, or the message number that refuses the input
  CVRKDeviceEntity* device = nullptr;      // the named device
  std::vector<CVRKDeviceEntity*> chosen;   // it and the next count - 1 addresses that exist
};

// The name is resolved as a bit (isBit 1) or word (0) device; the count text
// must read as 1 to 32 (empty reads 0).
BreakDevicePick PickBreakDevices(CVRKDeviceContainer* devices, const QString& name, const QString& countText,
                                 int isBit);

// The value of the word break-point edit: a 32-bit integer, 0 when empty.
// False when the text is no such number.
bool ReadBreakValue(const QString& text, quint32* value);

// 0 and the count when the text is a scan count from 0 to 99,999,999; else
// message 4070 (a negative count is taken without sign, so it is too large).
int CheckScanCount(const QString& text, int* count);
// 0 and the step when the text is a step number from 0 to 99,999; else 4080.
int CheckStepNumber(const QString& text, int* step);

}  // namespace kv::debug
