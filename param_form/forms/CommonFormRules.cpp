/*
 * Turns the text of timer, time-interrupt and latch entries into a refusal message, where an empty
 * string means the entry is accepted, and computes what a latch row displays and stores. The
 * refusal checks first make sure the text is plain digits and then compare its saturated value
 * with the limits. Latch rows are plain values: a row starts from the tag and its record, clicks
 * produce a new row, and LatchRecord turns the final one back into a record.
 */
#include "param_form/forms/CommonFormRules.h"

#include <limits>

#include "VRKRatchInfo.h"
#include "VRKTagInfo.h"

namespace kv::common_form {

bool IsDigits(const QString& text) {
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

quint64 NumberOf(const QString& text) {
  // The cap is 2^32. Returning as soon as it is reached also keeps the 64-bit sum from wrapping,
  // however long the text is.
  constexpr quint64 kCeiling = std::numeric_limits<quint32>::max() + quint64{1};
  quint64 value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    value = value * 10 + static_cast<quint64>(c.unicode() - u'0');
    if (value >= kCeiling) return kCeiling;
  }
  return value;
}

// The typed character replaces the selection: with a limit of 14, a full text of 14 is refused
// with nothing selected (15), but accepted with 3 selected (12).
bool TextEditAccepts(int length, int selected, int maxLength) { return length - selected + 1 <= maxLength; }

QString RefuseTimerTyped(int row, int col, const QString& text) {
  // This must come before NumberOf, which stops at the first non-digit and would read "12a" as 12.
  if (!IsDigits(text)) return kPositiveNumber;
  if (text.isEmpty()) return QString();
  const quint64 value = NumberOf(text);
  if (value >= 256) return kTimerRange;
  if (row == kLast100msRow && col == kLast100msCol && value == 255) return kTimer100msRange;
  if (row == kFirst10msRow && col == kFirst10msCol && value == 0) return kTimer10msMinimum;
  return QString();
}

QString RefuseTimerEnd(int row, int col, const QString& text) {
  // Cell (2,1) therefore refuses an edit that ends empty, since 0 is below its minimum, while the
  // other cells accept it.
  return RefuseTimerTyped(row, col, text.isEmpty() ? QStringLiteral("0") : text);
}

QString RefuseTimeInterrupt(const QString& text) {
  if (!IsDigits(text)) return kPositiveNumber;
  if (NumberOf(text) > 65535) return kTimeInterruptRange;
  return QString();
}

QString RefuseLatchEnd(bool isStart, const QString& text, int otherAddress, const QString& tagName, int firstWord,
                       int lastWord) {
  if (!IsDigits(text)) return kPositiveNumber;
  const quint64 value = NumberOf(text);
  // Negative bounds are raised to 0 before the cast, which would otherwise turn them into huge
  // unsigned values.
  if (value < static_cast<quint64>(qMax(firstWord, 0)) || value > static_cast<quint64>(qMax(lastWord, 0)))
    return QString::asprintf(kLatchAreaFormat, tagName.toUtf8().constData(), firstWord, lastWord);
  // Equal addresses pass both checks, so a range of one word is allowed.
  if (isStart && value > static_cast<quint64>(qMax(otherAddress, 0))) return kStartAboveEnd;
  if (!isStart && value < static_cast<quint64>(qMax(otherAddress, 0))) return kEndBelowStart;
  return QString();
}

namespace {

LatchRow DefaultRange(bool use, const CVRKTagInfo& tag) {
  LatchRow row;
  row.use = use;
  row.modify = false;
  row.start = use ? QString::number(tag.GetStartAddr()) : kNoRange;
  row.end = use ? QString::number(tag.GetEndAddr()) : kNoRange;
  return row;
}

int Shown(const QString& text) { return text == kNoRange ? 0 : static_cast<int>(NumberOf(text)); }

}  // namespace

LatchRow InitialLatchRow(const CVRKTagInfo& tag, const CVRKRatchInfo* record) {
  const bool use = record != nullptr && record->GetUseLatchDevice() != 0;
  // A latched record without a user range shows the tag's full range; the addresses stored in it
  // are ignored.
  if (!use || record->GetUseUserRange() == 0) return DefaultRange(use, tag);
  LatchRow row;
  row.use = true;
  row.modify = true;
  row.start = QString::number(record->GetStartAddr());
  row.end = QString::number(record->GetEndAddr());
  return row;
}

// The previous row is dropped, so switching "Use" off and on again loses a modified range.
LatchRow ClickLatchUse(const LatchRow&, bool checked, const CVRKTagInfo& tag) { return DefaultRange(checked, tag); }

LatchRow ClickLatchModify(const LatchRow& row, bool checked, const CVRKTagInfo& tag) {
  if (!row.use) return row;  // the box is disabled while the device is not latched
  if (!checked) return DefaultRange(true, tag);
  // The numbers shown stay as the starting point for editing; unchecking instead restores the
  // tag's range.
  LatchRow out = row;
  out.modify = true;
  return out;
}

std::unique_ptr<CVRKRatchInfo> LatchRecord(const LatchRow& row, const CVRKTagInfo& tag,
                                           CVRKDeviceContainer* deviceMap) {
  auto record = std::make_unique<CVRKRatchInfo>(deviceMap);
  record->SetDeviceCode(tag.GetCode());
  record->SetStartAddr(Shown(row.start));
  record->SetEndAddr(Shown(row.end));
  record->SetUseLatchDevice(row.use ? 1 : 0);
  record->SetUseUserRange(row.modify ? 1 : 0);
  return record;
}

}  // namespace kv::common_form
