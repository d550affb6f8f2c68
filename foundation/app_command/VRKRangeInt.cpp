/*
 * Turns operand-type codes and range texts into inclusive 64-bit bounds that constant operands are
 * checked against. A type change first lays down that type's default bounds, and a range text then
 * overwrites them, so the type has to be set before the text. The array form hands each operand
 * position its own piece of one list text and checks indexes before touching an element.
 */
#include "foundation/app_command/VRKRangeInt.h"

#include <QStringList>

#include <algorithm>
#include <cstddef>

#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKOperandType.h"

namespace {

qint64 ReadBound(const QString& text) { return CVRKHexaConv().AsciiToInt64(text); }

}  // namespace

CVRKRangeInt::CVRKRangeInt(quint8 type) { SetType(type); }

CVRKRangeInt::CVRKRangeInt(quint8 type, qint64 minValue, qint64 maxValue)
    : m_type(type), m_minValue(minValue), m_maxValue(maxValue) {}

CVRKRangeInt::CVRKRangeInt(quint8 type, const QString& rangeText) { SetTypeAndRangeText(type, rangeText); }

qint64 CVRKRangeInt::DefaultMinValue(quint8 type) {
  using namespace VRKOperandType;
  switch (type) {
    case kBit: return 0;
    case kDoubleWord:
    case kDoubleWordOrConstant: return -2147483648LL;
    case kString:
    case kLabel: return 0;
    default: return -32768;
  }
}

qint64 CVRKRangeInt::DefaultMaxValue(quint8 type) {
  using namespace VRKOperandType;
  switch (type) {
    case kBit: return 1;
    case kDoubleWord:
    case kDoubleWordOrConstant: return 4294967295LL;
    case kString:
    case kLabel: return 256;
    default: return 65535;
  }
}

void CVRKRangeInt::SetType(quint8 type) {
  // The type must be stored first, because SetDefaultRange reads it.
  m_type = type;
  SetDefaultRange();
}

void CVRKRangeInt::SetDefaultRange() {
  m_minValue = DefaultMinValue(m_type);
  m_maxValue = DefaultMaxValue(m_type);
}

void CVRKRangeInt::SetRange(quint8 type, qint64 minValue, qint64 maxValue) {
  m_type = type;
  SetMinMax(minValue, maxValue);
}

void CVRKRangeInt::SetMinMax(qint64 minValue, qint64 maxValue) {
  m_minValue = minValue;
  m_maxValue = maxValue;
}

void CVRKRangeInt::SetTypeAndRangeText(quint8 type, const QString& rangeText) {
  SetType(type);
  SetRangeText(rangeText);
}

// The first "_" splits the text, so "-5_10" gives -5 and 10, and "_10" gives a minimum of 0. The
// bounds are not put in order: "10_5" leaves a range that no value satisfies.
void CVRKRangeInt::SetRangeText(const QString& rangeText) {
  const qsizetype p = rangeText.indexOf(QLatin1Char('_'));
  if (p < 0) return;
  m_minValue = ReadBound(rangeText.left(p));
  m_maxValue = ReadBound(rangeText.mid(p + 1));
}

int CVRKRangeInt::SetRangeTextAt(const QString& listText, int n) {
  if (listText.isEmpty() || n < 0) return 0;
  // Empty pieces are kept so that positions match operands: in "0_10||1_5" piece 2 is "1_5", and
  // piece 1 leaves its range alone.
  const QStringList pieces = listText.split(QLatin1Char('|'), Qt::KeepEmptyParts);
  if (n >= pieces.size()) return 0;
  SetRangeText(pieces.at(n));
  return 1;
}

const CVRKRangeInt* CVRKRangeIntArray::GetAt(int i) const {
  return IsValidIndex(i) ? &m_ranges[static_cast<std::size_t>(i)] : nullptr;
}

CVRKRangeInt* CVRKRangeIntArray::GetAt(int i) {
  return IsValidIndex(i) ? &m_ranges[static_cast<std::size_t>(i)] : nullptr;
}

int CVRKRangeIntArray::SetType(int i, quint8 type) {
  CVRKRangeInt* range = GetAt(i);
  if (!range) return 0;
  range->SetType(type);
  return 1;
}

int CVRKRangeIntArray::SetConstRange(const QString& listText, int operandCount) {
  if (listText.isEmpty()) return 0;
  // The clamp keeps the unchecked indexing below inside the array and turns a negative count into
  // no operands.
  const int count = std::clamp(operandCount, 0, kSize);
  int taken = 0;
  for (int i = 0; i < count; ++i) taken += m_ranges[static_cast<std::size_t>(i)].SetRangeTextAt(listText, i);
  return taken;
}

int CVRKRangeIntArray::IsInRange(int i, qint64 value) const {
  const CVRKRangeInt* range = GetAt(i);
  return range ? range->IsInRange(value) : 0;
}

// 0 is also a genuine bound, so a caller that must tell the two apart checks IsValidIndex first.
qint64 CVRKRangeIntArray::GetRangeMinValue(int i) const {
  const CVRKRangeInt* range = GetAt(i);
  return range ? range->GetMinValue() : 0;
}

qint64 CVRKRangeIntArray::GetRangeMaxValue(int i) const {
  const CVRKRangeInt* range = GetAt(i);
  return range ? range->GetMaxValue() : 0;
}
