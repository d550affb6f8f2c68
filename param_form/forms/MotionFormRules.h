#pragma once
// The rules behind the MOTION form and its grids, apart from any widget: the
// texts the form and its editors show, the grid layouts, the check rules of
// the numeric cell editor, what a motion record shows in its grid cells and
// what the cells store back, the device word of the two internal-device
// options, and the two questions the form answers.

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class CVRKDeviceContainer;
class CVRKMotionCommonItem;
class CVRKMoitonActItem;

namespace kv::motion_form {

// ---- Texts ----
inline const QString kPutNumber = QStringLiteral("Put Number");
inline const QString kBiggerThanZero = QStringLiteral("Put in the possibility of being bigger 0 than.");
inline const QString kBiggerThan30 = QStringLiteral("Put in the possibility of being bigger 30 than.");
inline const QString kStartSpeedTooBig = QStringLiteral("input number less than 100000");
// With the largest value allowed.
QString LessThan(qint64 limit);
// With the smallest value allowed.
QString BiggerThan(qint64 limit);
// The output line of a successful pattern build.
inline const QString kPatternsMade = QStringLiteral("Pattern string has been made correctly");

inline const QString kTrue = QStringLiteral("TRUE");
inline const QString kFalse = QStringLiteral("FALSE");
inline const QString kForward = QStringLiteral("Forward");
inline const QString kBackward = QStringLiteral("Backward");
inline const QString kSoftware = QStringLiteral("S/W");
inline const QString kHardware = QStringLiteral("H/W");
inline const QString kPosition = QStringLiteral("Position");
inline const QString kSpeed = QStringLiteral("Speed");
inline const QString kAbsolute = QStringLiteral("Absolute");
inline const QString kRelative = QStringLiteral("Relative");

// ---- Layouts (row 0 and column 0 are fixed) ----
inline constexpr int kCommonRows = 26, kCommonCols = 3;
inline constexpr int kActionRows = 100, kActionCols = 9;
inline constexpr int kPatternRows = 100, kPatternCols = 2;
inline constexpr std::array<int, kCommonCols> kCommonWidths{220, 85, 85};
inline constexpr std::array<int, kActionCols> kActionWidths{40, 70, 75, 70, 95, 100, 80, 80, 105};
inline constexpr std::array<int, kPatternCols> kPatternWidths{40, 420};
const QStringList& CommonHeadings();
const QStringList& ActionHeadings();
const QStringList& PatternHeadings();
// The 25 item names of the common grid's fixed column, rows 1 to 25.
const QStringList& CommonItemNames();

// Rows of the common grid.
enum CommonRow : int {
  kEnableRow = 1,
  kUpperLimitRow = 2,
  kLowerLimitRow = 3,
  kStartSpeedRow = 4,
  kOriginPointRow = 5,
  kHomeDirectionRow = 6,
  kFirstAccelRow = 7,   // to 11
  kFirstDecelRow = 12,  // to 16
  kJogSpeedRow = 17,
  kJogAccelRow = 18,
  kJogDecelRow = 19,
  kOriginAccelRow = 20,
  kOriginDecelRow = 21,
  kHomeSpeedRow = 22,
  kSWLimitRow = 23,
  kHWLimitRow = 24,
  kOriginBackRow = 25,
};

// Columns of the action grid.
enum ActionColumn : int {
  kActNumberCol = 0,
  kDriveTypeCol = 1,
  kCoordinateCol = 2,
  kDestinationCol = 3,
  kDirectionCol = 4,
  kDriveSpeedCol = 5,
  kAccelNoCol = 6,
  kDecelNoCol = 7,
  kDwellCol = 8,
};

// The choices of a drop-down cell, in list order; empty for a numeric cell.
QStringList CommonRowChoices(int row);
QStringList ActionColumnChoices(int col);

// ---- Numbers ----
// The usual string-to-integer reading: leading blanks, an optional sign,
// then the leading digits; no digits give 0. The value saturates at the
// 64-bit limits.
qint64 ReadNumber(const QString& text);

// ---- Numeric cell rules ----
enum class CellRule {
  None,        // anything goes
  SignedLong,  // "-" first or digits, -2147483647 to 2147483647
  StartSpeed,  // at most 100000 while typing, at least 30 when leaving
  Word,        // digits, at most 65535
  Speed,       // digits, at most 100000
  Dwell,       // at most 65535, then digits
};

// The rule of a numeric cell; None for the drop-down rows and columns.
CellRule CommonRowRule(int row);
CellRule ActionColumnRule(int col);
// The message refusing the whole text typed so far, or empty. Each
// character position is checked from the first; the first failed check
// gives the message.
QString RefuseTyped(CellRule rule, const QString& text);
// The message refusing the text a cell is left with, or empty.
QString RefuseLeaving(CellRule rule, const QString& text);

// ---- Records and cell texts ----
// Rows 1 to 25 of one axis column.
QStringList CommonColumnTexts(const CVRKMotionCommonItem& item);
// Stores rows 1 to 25 (texts[0] is row 1) into the record; a missing row
// reads as empty.
void StoreCommonColumn(const QStringList& texts, CVRKMotionCommonItem& item);
// Columns 0 to 8 of an action row.
QStringList ActionRowTexts(const CVRKMoitonActItem& item);
// The record of columns 0 to 8 (texts[0] is column 0).
std::unique_ptr<CVRKMoitonActItem> ActionFromRow(const QStringList& texts);

// ---- Device word ----
// In memory order the device code byte, then the 24-bit address with its
// high byte first.
quint32 DeviceWord(int code, int address);
int DeviceWordCode(quint32 word);
int DeviceWordAddress(quint32 word);
// The four bytes of a 32-bit value in reverse order.
quint32 Swap(quint32 value);
// The word of a (word) device name through the map; 0 for an empty text, a
// name the map does not know, or no map.
quint32 DeviceWordOfName(CVRKDeviceContainer* map, const QString& name);
// The name of the device of a word; empty for 0, a device the map lacks, or
// no map.
QString DeviceNameOfWord(CVRKDeviceContainer* map, quint32 word);

// ---- Questions ----
// 0 when an option is checked with an empty device text, else 1.
int DownDataOption(bool commonChecked, const QString& commonDevice, bool actChecked, const QString& actDevice);
// 1 when one of the texts (column 0 of the action rows) reads as `number`.
int HasActionNumber(const QStringList& numbers, int number);

}  // namespace kv::motion_form
