/*
 * Exercises a 64-bit integer range bound to an operand type, and the fixed array of 32 such ranges
 * that serves one instruction. The first tests settle a single range: the default its type gives,
 * inclusive membership, and how "min_max" text overrides the bounds. The array tests build on
 * those results, as SetConstRange deals the pieces of a "|" separated text out to operands in
 * order. In both classes a type supplies the default bounds and a text then replaces them, so the
 * type has to be set first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include <QStringList>

#include "foundation/app_command/VRKRangeInt.h"

namespace {

// The word range joins the signed and the unsigned reading of 16 bits, so both -1 and 65535 are
// accepted for the same operand.
constexpr qint64 kWordMin = -32768;
constexpr qint64 kWordMax = 65535;
// The LL suffix makes 2147483648 a signed 64-bit literal before the minus sign applies, so the
// negation cannot wrap on a platform with a narrower long.
constexpr qint64 kDWordMin = -2147483648LL;
constexpr qint64 kDWordMax = 4294967295LL;

// Failures are reported at the lines in here, not at the caller's, so the table loops that call
// this helper open a SCOPED_TRACE to name the failing case.
void ExpectRange(const CVRKRangeInt& range, qint64 minValue, qint64 maxValue) {
  EXPECT_EQ(range.GetMinValue(), minValue);
  EXPECT_EQ(range.GetMaxValue(), maxValue);
}

// ---------------------------------------------------------------------------
// Default ranges by operand type

TEST(RangeInt, DefaultRangePerOperandType) {
  // The type is held as int, not quint8, so that a failure message prints it as a number instead
  // of a character; it is cast back at each call.
  struct Case {
    int type;
    qint64 minValue;
    qint64 maxValue;
  };
  const Case cases[] = {
      {0, 0, 1},  // bit
      {1, kWordMin, kWordMax},
      {3, kWordMin, kWordMax},  // word
      {30, kWordMin, kWordMax},
      {31, kWordMin, kWordMax},  // timer, counter
      {2, kDWordMin, kDWordMax},
      {4, kDWordMin, kDWordMax},  // double word
      {40, 0, 256},
      {41, 0, 256},  // string, label
      {7, kWordMin, kWordMax},
      {5, kWordMin, kWordMax},
      {255, kWordMin, kWordMax},  // any other
  };
  // Three routes must agree for a type: the constructor, the static default functions, and SetType
  // on a range that held other bounds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const CVRKRangeInt constructed(static_cast<quint8>(c.type));
    EXPECT_EQ(constructed.GetType(), c.type);
    ExpectRange(constructed, c.minValue, c.maxValue);
    EXPECT_EQ(CVRKRangeInt::DefaultMinValue(static_cast<quint8>(c.type)), c.minValue);
    EXPECT_EQ(CVRKRangeInt::DefaultMaxValue(static_cast<quint8>(c.type)), c.maxValue);

    // SetType replaces a narrowed range by the default of the new type.
    CVRKRangeInt narrowed(3, 5, 6);
    narrowed.SetType(static_cast<quint8>(c.type));
    EXPECT_EQ(narrowed.GetType(), c.type);
    ExpectRange(narrowed, c.minValue, c.maxValue);
  }
  const CVRKRangeInt element;  // as in an array of ranges
  EXPECT_EQ(element.GetType(), 3);
  ExpectRange(element, kWordMin, kWordMax);
}

// ---------------------------------------------------------------------------
// Membership is inclusive and 64-bit signed

TEST(RangeInt, IsInRangeIsInclusiveAndSigned) {
  struct Case {
    int type;
    qint64 value;
    int inside;
  };
  // The rows sit on a bound or one step past it, and the large ones catch a comparison cut to 32
  // bits: 4294967296 would become 0, LLONG_MIN 0 and LLONG_MAX -1, all of which would wrongly
  // count as inside.
  const Case cases[] = {
      {2, 4294967295LL, 1},
      {2, 4294967296LL, 0},
      {2, -2147483648LL, 1},
      {2, -2147483649LL, 0},
      {4, 4294967296LL, 0},
      {4, -2147483649LL, 0},
      {4, 0, 1},
      {3, 65535, 1},
      {3, 65536, 0},
      {3, -32768, 1},
      {3, -32769, 0},
      {0, 0, 1},
      {0, 1, 1},
      {0, 2, 0},
      {0, -1, 0},
      {40, 256, 1},
      {41, 257, 0},
      {1, LLONG_MIN, 0},
      {2, LLONG_MAX, 0},
  };
  for (const Case& c : cases) {
    const CVRKRangeInt range(static_cast<quint8>(c.type));
    EXPECT_EQ(range.IsInRange(c.value), c.inside) << "type " << c.type << " value " << c.value;
  }
  // Explicit bounds take over from the type's default: 8 and -1 both lie within the word range but
  // are refused by [0, 7].
  const CVRKRangeInt seven(3, 0, 7);
  EXPECT_EQ(seven.IsInRange(0), 1);
  EXPECT_EQ(seven.IsInRange(7), 1);
  EXPECT_EQ(seven.IsInRange(8), 0);
  EXPECT_EQ(seven.IsInRange(-1), 0);
}

// ---------------------------------------------------------------------------
// Range texts

TEST(RangeInt, SetRangeTextReadsMinimumAndMaximum) {
  struct Case {
    const char* text;
    qint64 minValue;
    qint64 maxValue;
  };
  // Each side is read as a leading number and stops at the first character that does not belong to
  // it; a side without digits reads as 0. The bounds are not put in order, so "4_" yields a
  // minimum of 4 and a maximum of 0.
  const Case cases[] = {
      {"0_4294967295", 0, 4294967295LL},
      {"1_100", 1, 100},
      {"0_7", 0, 7},
      {"-5_+7", -5, 7},
      {" 3_ 8", 3, 8},  // leading blanks, as the C runtime reads
      {"_9", 0, 9},
      {"4_", 4, 0},
      {"x_y", 0, 0},
      {"12ab_34cd", 12, 34},
      {"1_2_3", 1, 2},  // the first "_" splits; the rest stops at the next "_"
      {"-9223372036854775808_9223372036854775807", LLONG_MIN, LLONG_MAX},
  };
  // The range starts at the word default, -32768 to 65535, so an expected 0 such as that of "x_y"
  // proves that the bound was written and not merely left alone.
  for (const Case& c : cases) {
    CVRKRangeInt range(3);
    range.SetRangeText(QString::fromLatin1(c.text));
    EXPECT_EQ(range.GetType(), 3) << c.text;
    EXPECT_EQ(range.GetMinValue(), c.minValue) << c.text;
    EXPECT_EQ(range.GetMaxValue(), c.maxValue) << c.text;
  }
}

// Starting from 10 to 20 instead of the default also exposes a reset: falling back to the word
// default would fail here just as a misread text would.
TEST(RangeInt, RangeTextWithoutSeparatorChangesNothing) {
  for (const char* text : {"5", "", "1-2", "|"}) {
    CVRKRangeInt range(3, 10, 20);
    range.SetRangeText(QString::fromLatin1(text));
    ExpectRange(range, 10, 20);
  }
}

TEST(RangeInt, SetRangeTextAtTakesThePieceOfItsOperand) {
  const QString motion = QStringLiteral("1_2|0_4294967295|0_65535|0_65535|0_65535");
  // The result `taken` says whether the list has a piece at index n, not whether the bounds
  // changed: "5|6_9" at 0 returns 1, yet the default stays because "5" has no "_".
  struct Case {
    QString list;
    int n;
    int taken;
    qint64 minValue;
    qint64 maxValue;
  };
  // An empty list has no pieces at all, so index 0 returns 0, whereas the empty piece after a
  // trailing "|" does count. Negative and huge indices are simply pieces that do not exist.
  const Case cases[] = {
      {motion, 0, 1, 1, 2},
      {motion, 1, 1, 0, 4294967295LL},
      {motion, 4, 1, 0, 65535},
      {motion, 5, 0, kWordMin, kWordMax},  // no sixth piece: default kept
      {QStringLiteral("0_7"), 0, 1, 0, 7},
      {QStringLiteral("0_7"), 1, 0, kWordMin, kWordMax},
      {QStringLiteral("0_7"), -1, 0, kWordMin, kWordMax},
      {QStringLiteral("0_7"), INT_MIN, 0, kWordMin, kWordMax},
      {QStringLiteral("0_7"), INT_MAX, 0, kWordMin, kWordMax},
      {QString(), 0, 0, kWordMin, kWordMax},
      // A trailing "|" makes an empty last piece: taken, nothing changes.
      {QStringLiteral("1_2|"), 1, 1, kWordMin, kWordMax},
      {QStringLiteral("1_2|"), 2, 0, kWordMin, kWordMax},
      {QStringLiteral("|0_7"), 0, 1, kWordMin, kWordMax},
      {QStringLiteral("|0_7"), 1, 1, 0, 7},
      {QStringLiteral("1_2||3_4"), 1, 1, kWordMin, kWordMax},
      {QStringLiteral("1_2||3_4"), 2, 1, 3, 4},
      {QStringLiteral("5|6_9"), 0, 1, kWordMin, kWordMax},  // piece without "_"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 @ %2").arg(c.list).arg(c.n).toStdString());
    CVRKRangeInt range(3);
    EXPECT_EQ(range.SetRangeTextAt(c.list, c.n), c.taken);
    EXPECT_EQ(range.GetType(), 3);
    ExpectRange(range, c.minValue, c.maxValue);
  }
}

// ---------------------------------------------------------------------------
// Constructors and setters

TEST(RangeInt, ConstructorsAndSetters) {
  // Bounds given explicitly are not clamped to the type: the default of 41 starts at 0, but -1 is
  // kept.
  const CVRKRangeInt explicitRange(41, -1, 9);
  EXPECT_EQ(explicitRange.GetType(), 41);
  ExpectRange(explicitRange, -1, 9);

  const CVRKRangeInt fromText(2, QStringLiteral("1_2"));
  EXPECT_EQ(fromText.GetType(), 2);
  ExpectRange(fromText, 1, 2);
  // A text without "_" leaves the type's default rather than unset bounds.
  const CVRKRangeInt fromBadText(0, QStringLiteral("5"));
  ExpectRange(fromBadText, 0, 1);

  CVRKRangeInt range(0);
  // SetRange changes type and bounds together, while SetMinMax leaves the type alone.
  // SetDefaultRange works from the current type, here 4, and so brings back the double word
  // bounds.
  range.SetRange(4, 10, 11);
  EXPECT_EQ(range.GetType(), 4);
  ExpectRange(range, 10, 11);
  range.SetMinMax(-3, 3);
  EXPECT_EQ(range.GetType(), 4);
  ExpectRange(range, -3, 3);
  range.SetDefaultRange();
  ExpectRange(range, kDWordMin, kDWordMax);
  range.SetTypeAndRangeText(0, QStringLiteral("0_7"));
  EXPECT_EQ(range.GetType(), 0);
  ExpectRange(range, 0, 7);
  // The text has no "_", so the result is the default of the new type 40; the earlier bounds 0 to
  // 7 do not survive the type change.
  range.SetTypeAndRangeText(40, QStringLiteral("nothing"));
  ExpectRange(range, 0, 256);

  // Assignment has to carry the type as well as the bounds, hence a target of type 1 that must end
  // as 41.
  CVRKRangeInt copy(1);
  copy = explicitRange;
  EXPECT_EQ(copy.GetType(), 41);
  ExpectRange(copy, -1, 9);
}

// ---------------------------------------------------------------------------
// The ranges of one instruction

TEST(RangeIntArray, StartsWithWordDefaultsForEveryOperand) {
  const CVRKRangeIntArray ranges;
  EXPECT_EQ(ranges.GetSize(), 32);
  for (int i = 0; i < ranges.GetSize(); ++i) {
    // A fatal assertion, because the next line dereferences the pointer.
    ASSERT_NE(ranges.GetAt(i), nullptr);
    EXPECT_EQ(ranges.GetAt(i)->GetType(), 3);
    EXPECT_EQ(ranges.GetRangeMinValue(i), kWordMin);
    EXPECT_EQ(ranges.GetRangeMaxValue(i), kWordMax);
  }
}

TEST(RangeIntArray, ConstRangeTextSetsOnlyTheOperandsWithAPiece) {
  // "0_7" sets operand 0 to [0, 7].
  CVRKRangeIntArray one;
  // The return value counts the operands that took a piece, not the pieces in the text.
  EXPECT_EQ(one.SetConstRange(QStringLiteral("0_7"), 1), 1);
  EXPECT_EQ(one.GetRangeMinValue(0), 0);
  EXPECT_EQ(one.GetRangeMaxValue(0), 7);
  EXPECT_EQ(one.IsInRange(0, 7), 1);
  EXPECT_EQ(one.IsInRange(0, 8), 0);
  EXPECT_EQ(one.GetRangeMaxValue(1), kWordMax);

  // A six-operand instruction with five pieces: operands 0 to 4 set, operand
  // 5 keeps the default of its type.
  CVRKRangeIntArray motion;
  const char types[] = {3, 0, 4, 3, 3, 2};
  // Types go in before the text, since setting a type puts its default range in place; operand 5
  // gets no piece and shows exactly that default.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(motion.SetType(i, static_cast<quint8>(types[i])), 1);
  EXPECT_EQ(motion.SetConstRange(QStringLiteral("1_2|0_4294967295|0_65535|0_65535|0_65535"), 6), 5);
  // A text may also widen a range: operand 1 has type 0, whose default ends at 1, and still
  // receives 4294967295.
  const qint64 expected[6][2] = {{1, 2},     {0, 4294967295LL}, {0, 65535},
                                 {0, 65535}, {0, 65535},        {kDWordMin, kDWordMax}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(motion.GetRangeMinValue(i), expected[i][0]) << i;
    EXPECT_EQ(motion.GetRangeMaxValue(i), expected[i][1]) << i;
    EXPECT_EQ(motion.GetAt(i)->GetType(), types[i]) << i;  // the text narrows, the type stays
  }

  // Only the operands the instruction has take a piece.
  CVRKRangeIntArray fewer;
  EXPECT_EQ(fewer.SetConstRange(QStringLiteral("1_2|0_9"), 1), 1);
  // The second piece would have made this maximum 9.
  EXPECT_EQ(fewer.GetRangeMaxValue(1), kWordMax);

  // A trailing "|" piece is taken and changes nothing.
  CVRKRangeIntArray trailing;
  // Both pieces are counted, the empty one included, which gives 2 although just one range
  // changes.
  EXPECT_EQ(trailing.SetConstRange(QStringLiteral("1_2|"), 2), 2);
  EXPECT_EQ(trailing.GetRangeMaxValue(0), 2);
  EXPECT_EQ(trailing.GetRangeMinValue(1), kWordMin);
  EXPECT_EQ(trailing.GetRangeMaxValue(1), kWordMax);

  // Empty text and no operands change nothing.
  CVRKRangeIntArray untouched;
  EXPECT_EQ(untouched.SetConstRange(QString(), 3), 0);
  EXPECT_EQ(untouched.SetConstRange(QStringLiteral("0_7"), 0), 0);
  EXPECT_EQ(untouched.SetConstRange(QStringLiteral("0_7"), -4), 0);
  EXPECT_EQ(untouched.GetRangeMaxValue(0), kWordMax);
}

TEST(RangeIntArray, ConstRangeNeverGoesPastTheLastOperand) {
  QStringList pieces;
  // Piece i reads i to i + 100, so the bounds found in a slot reveal which piece landed there:
  // slot 31 must hold 31 to 131. Both the 40 pieces and the operand count of 1000 exceed the 32
  // slots.
  for (int i = 0; i < 40; ++i) pieces << QStringLiteral("%1_%2").arg(i).arg(i + 100);
  CVRKRangeIntArray ranges;
  EXPECT_EQ(ranges.SetConstRange(pieces.join(QLatin1Char('|')), 1000), 32);
  EXPECT_EQ(ranges.GetRangeMinValue(31), 31);
  EXPECT_EQ(ranges.GetRangeMaxValue(31), 131);
}

TEST(RangeIntArray, OutOfRangeOperandIndicesAreRefused) {
  CVRKRangeIntArray ranges;
  // -1 and 32 lie just outside the valid 0 to 31; the extremes catch index arithmetic that
  // overflows.
  for (int i : {-1, 32, 33, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ranges.IsValidIndex(i), 0);
    EXPECT_EQ(ranges.GetAt(i), nullptr);
    // The array is not const here, so as_const is needed to reach the const overload of GetAt.
    EXPECT_EQ(std::as_const(ranges).GetAt(i), nullptr);
    EXPECT_EQ(ranges.SetType(i, 0), 0);
    // The value 0 lies inside the word default, so a result of 0 can come only from the refused
    // index.
    EXPECT_EQ(ranges.IsInRange(i, 0), 0);
    EXPECT_EQ(ranges.GetRangeMinValue(i), 0);
    EXPECT_EQ(ranges.GetRangeMaxValue(i), 0);
  }
  // Nothing inside was touched.
  for (int i = 0; i < ranges.GetSize(); ++i) EXPECT_EQ(ranges.GetAt(i)->GetType(), 3);
  EXPECT_EQ(ranges.IsValidIndex(0), 1);
  EXPECT_EQ(ranges.IsValidIndex(31), 1);
}

}  // namespace
