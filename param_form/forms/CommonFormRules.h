#pragma once
// The rules behind the COMMON parameter form and the grid editors, apart
// from any widget: the texts the form shows, the checks of typed and entered
// numbers, the length rule of the grid's text editor, and what a latch row
// shows and stores.

#include <QString>

#include <memory>

class CVRKDeviceContainer;
class CVRKRatchInfo;
class CVRKTagInfo;

namespace kv::common_form {

// ---- Texts ----
inline const QString kPositiveNumber = QStringLiteral("Please insert a positive number.");
inline const QString kLabelTooLong =
    QStringLiteral("The length of the time Interrupt label should be maximum 14 letters !!!");
inline const QString kScanPeriodTooLong =
    QStringLiteral("You have exceeded the maximum time driven.\n The maximum time driven is 65535 (msec).");
inline const QString kTimerRange = QStringLiteral("You are able to set a timer from 0 to 255.");
inline const QString kTimer100msRange = QStringLiteral("The 100ms timer is able to set from 0 to 254.");
inline const QString kTimer10msMinimum = QStringLiteral("The minimum range of 10ms timer should be above 1.");
inline const QString kTimeInterruptRange =
    QStringLiteral("The timer interrupt repetition time is unable to exeed 65535*10 (ms).");
// Tag name, first and last word address of the device kind.
inline const char kLatchAreaFormat[] = "The possbile latch[%s] area of device is %d~%d.";
inline const QString kStartAboveEnd = QStringLiteral("You have inserted a Start Address bigger than End Address.");
inline const QString kEndBelowStart = QStringLiteral("You have input an end address smaller than start address.");
inline const QString kNoLatchInfo = QStringLiteral("The latch information has not been found.");
inline const QString kNoDeviceGroup = QStringLiteral("It is unable to find device group information.");
inline const QString kColumnNotSupported = QStringLiteral("This colume is not supported by Latch Grid.");
// What a latch row shows in "START" and "END" while the device is not latched.
inline const QString kNoRange = QStringLiteral("****");

// ---- Numbers ----
// True for a text of decimal digits only (the empty text included).
bool IsDigits(const QString& text);
// The value of a digits-only text; an empty text is 0 and a value beyond
// 32 bits saturates, so "too big" stays too big.
quint64 NumberOf(const QString& text);

// ---- Text editor ----
// Whether a typed character may go into a text of `length` characters of
// which `selected` are selected (and replaced by it).
bool TextEditAccepts(int length, int selected, int maxLength);

// ---- Timer grid ----
// Cells (1,2), the last 100 ms timer, and (2,1), the first 10 ms timer.
inline constexpr int kLast100msRow = 1, kLast100msCol = 2;
inline constexpr int kFirst10msRow = 2, kFirst10msCol = 1;
// The refusal of a timer entry in the cell (empty text: none while typing).
QString RefuseTimerTyped(int row, int col, const QString& text);
// The refusal of the text an edit ends with; an empty text counts as 0.
QString RefuseTimerEnd(int row, int col, const QString& text);

// ---- Time-interrupt grid ----
QString RefuseTimeInterrupt(const QString& text);

// ---- Latch grid ----
// The refusal of the START (isStart) or END text an edit ends with, given
// the row's other address and the device kind's word range; empty text is 0.
QString RefuseLatchEnd(bool isStart, const QString& text, int otherAddress, const QString& tagName, int firstWord,
                       int lastWord);

// What one latch row shows.
struct LatchRow {
  bool use = false;
  bool modify = false;
  QString start;
  QString end;

  bool ModifyEnabled() const { return use; }
  bool RangeEditable() const { return use && modify; }
  bool operator==(const LatchRow&) const = default;
};

// The row of a tag at the initial update, from its record (may be null).
LatchRow InitialLatchRow(const CVRKTagInfo& tag, const CVRKRatchInfo* record);
// The row after a click on "Use" that leaves it `checked`.
LatchRow ClickLatchUse(const LatchRow& row, bool checked, const CVRKTagInfo& tag);
// The row after a click on "Modify" that leaves it `checked`.
LatchRow ClickLatchModify(const LatchRow& row, bool checked, const CVRKTagInfo& tag);
// The record a row stores: the tag's code, the numbers shown ("****" is 0)
// and the two check states.
std::unique_ptr<CVRKRatchInfo> LatchRecord(const LatchRow& row, const CVRKTagInfo& tag,
                                           CVRKDeviceContainer* deviceMap);

}  // namespace kv::common_form
