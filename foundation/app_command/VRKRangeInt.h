#pragma once
// Constant ranges of instruction operands. A range is an operand-type code
// with an inclusive 64-bit signed minimum and maximum. It starts from the
// default of its type and is narrowed by a range text "min_max" (or the n-th
// piece of a "|"-separated list of them).
//
// Default ranges by type:
//   0 (bit)                                   [0, 1]
//   1, 3 (word), 30 (timer), 31 (counter)     [-32768, 65535]
//   2, 4 (double word)                        [-2147483648, 4294967295]
//   40 (string), 41 (label)                   [0, 256]
//   any other type                            [-32768, 65535]
// Word and double-word ranges cover both the signed and the unsigned reading.

#include <QString>
#include <QtGlobal>

#include <array>

class CVRKRangeInt {
 public:
  // A default-constructed range (an element of an array of ranges) has type 3.
  CVRKRangeInt() : CVRKRangeInt(3) {}
  // Type and its default range.
  explicit CVRKRangeInt(quint8 type);
  CVRKRangeInt(quint8 type, qint64 minValue, qint64 maxValue);
  // The type's default range, then the text read as SetRangeText does (so a
  // text without "_" leaves the default).
  CVRKRangeInt(quint8 type, const QString& rangeText);

  void SetType(quint8 type);  // type and its default range
  void SetDefaultRange();     // default of the current type
  void SetRange(quint8 type, qint64 minValue, qint64 maxValue);
  void SetMinMax(qint64 minValue, qint64 maxValue);
  void SetTypeAndRangeText(quint8 type, const QString& rangeText);

  // "min_max", each bound read as a decimal (sign, leading digits, 0 when
  // none). A text without "_" leaves the range unchanged.
  void SetRangeText(const QString& rangeText);
  // The n-th (from 0) "|"-separated piece of the list applied as a range
  // text. 1 when the list has that piece (an empty piece or one without "_"
  // changes nothing but still counts), 0 for an empty list, a negative n or
  // too few pieces.
  int SetRangeTextAt(const QString& listText, int n);

  int IsInRange(qint64 value) const { return m_minValue <= value && value <= m_maxValue ? 1 : 0; }

  quint8 GetType() const { return m_type; }
  qint64 GetMinValue() const { return m_minValue; }
  qint64 GetMaxValue() const { return m_maxValue; }

  static qint64 DefaultMinValue(quint8 type);
  static qint64 DefaultMaxValue(quint8 type);

 private:
  quint8 m_type = 3;
  qint64 m_minValue = 0;
  qint64 m_maxValue = 0;
};

// The constant ranges of one instruction: one range per operand position,
// each of type 3 with its default after construction. Every per-operand call
// checks the index: outside 0 to GetSize() - 1 it is refused and nothing is
// read or written.
class CVRKRangeIntArray {
 public:
  static constexpr int kSize = 32;

  CVRKRangeIntArray() = default;

  int GetSize() const { return kSize; }
  int IsValidIndex(int i) const { return i >= 0 && i < kSize ? 1 : 0; }

  // Null outside the array.
  const CVRKRangeInt* GetAt(int i) const;
  CVRKRangeInt* GetAt(int i);

  // Sets operand i's type and its default range; 0 for a bad index.
  int SetType(int i, quint8 type);
  // Operand i (0 to operandCount - 1, at most kSize operands) takes the i-th
  // piece of the list; operands without a piece, and all of them for an
  // empty list, keep what they have. Returns the number of pieces taken.
  int SetConstRange(const QString& listText, int operandCount);

  // 0 for a bad index.
  int IsInRange(int i, qint64 value) const;
  // Bounds of operand i; 0 for a bad index.
  qint64 GetRangeMinValue(int i) const;
  qint64 GetRangeMaxValue(int i) const;

 private:
  std::array<CVRKRangeInt, kSize> m_ranges;
};
