// The motion records: defaults, their image items and their print lines.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <vector>

#include "VRKMotionCommonItem.h"
#include "param_form/model/VRKMoitonActItem.h"
#include "param_form/model/VRKMotionPatternItem.h"
#include "param_form/tests/qt_print.h"

namespace {

// Checks that the axis and action records write their fields little-endian at fixed offsets, read
// them back and print the expected lines. Each table row pairs a setter with an offset and the
// bytes it should produce; CheckFields patches those bytes into the image of a zeroed item and
// compares that with what MakeBin writes. The zeroed items come from helpers that clear the
// constructors' non-zero defaults, because the comparison needs a base of zero bytes. The pattern
// record is checked here only for its defaults and its print lines.
QByteArray LE(long long value, int width) {
  QByteArray out;
  for (int i = 0; i < width; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// The buffer starts as 0x55 rather than 0, so a byte that MakeBin skips stays visible as 55
// instead of passing for a zeroed reserved byte.
template <typename Item>
QByteArray ItemImage(const Item& item) {
  QByteArray out(Item::kImageSize, '\x55');
  EXPECT_EQ(item.MakeBin(out.data()), Item::kImageSize);
  return out;
}

// One row of an offset table. The setter must change a single field, and the size of bytes doubles
// as that field's width in the image.
template <typename Item>
struct Field {
  const char* what;
  std::function<void(Item&)> set;
  int offset;
  QByteArray bytes;
};

// Each field set from a zero item lands at its offset and nowhere else, and
// reads back.
template <typename Item>
void CheckFields(const std::vector<Field<Item>>& fields, const std::function<Item()>& zero) {
  const QByteArray base = ItemImage(zero());
  for (const auto& field : fields) {
    SCOPED_TRACE(field.what);
    // A new zero item for each row keeps the previous row's value out of this image.
    Item item = zero();
    field.set(item);
    QByteArray expected = base;
    expected.replace(field.offset, field.bytes.size(), field.bytes);
    const QByteArray image = ItemImage(item);
    // Compared as spaced hex so that a failure shows which byte moved.
    EXPECT_EQ(image.toHex(' '), expected.toHex(' '));
    // The image is read into a second item, so a value can come only from the bytes. Writing that
    // item again compares the whole record without a getter for each field.
    Item read = zero();
    EXPECT_EQ(read.ParsingBin(image.constData()), Item::kImageSize);
    EXPECT_EQ(ItemImage(read), image);
  }
}

// The constructor sets both limits and the search direction to non-zero values, so these are
// cleared by hand; the argument 0 takes care of the axis index.
CVRKMotionCommonItem ZeroCommon() {
  CVRKMotionCommonItem item(0);
  item.SetSWUpperLimit(0);
  item.SetSWLowerLimit(0);
  item.SetHomeSearchDirection(0);
  return item;
}

// Five fields of a new action start at 1 and have to be cleared; the others already start at 0.
CVRKMoitonActItem ZeroAction() {
  CVRKMoitonActItem item;
  item.SetDriveType(0);
  item.SetCoordinateType(0);
  item.SetDriveDirection(0);
  item.SetAccelTimeNo(0);
  item.SetDecelTimeNo(0);
  return item;
}

TEST(MotionRecords, DefaultsAndZeroedReservedBytes) {
  const CVRKMotionCommonItem common(1);
  EXPECT_EQ(common.GetAxisIndex(), 1);
  EXPECT_EQ(common.GetChannelEnable(), 0);
  EXPECT_EQ(common.GetSWUpperLimit(), 2147483647);
  // The lower default is the negated upper one, one above the smallest 32-bit value.
  EXPECT_EQ(common.GetSWLowerLimit(), -2147483647);
  EXPECT_EQ(common.GetHomeSearchDirection(), 1);
  EXPECT_EQ(common.GetOriginBackKind(), 0);
  EXPECT_EQ(common.GetAccelTime(4), 0);
  // There are five times, indexes 0 to 4; index 5 is outside them and reads as 0.
  EXPECT_EQ(common.GetAccelTime(5), 0);
  // The last field ends at byte 58, so this also proves that bytes 59 to 79 are written as zero
  // over the 0x55 fill.
  EXPECT_EQ(ItemImage(ZeroCommon()), QByteArray(80, '\0'));

  const CVRKMoitonActItem action;
  EXPECT_EQ(action.GetActionNo(), 0);
  EXPECT_EQ(action.GetDriveType(), 1);
  EXPECT_EQ(action.GetCoordinateType(), 1);
  EXPECT_EQ(action.GetDriveDirection(), 1);
  EXPECT_EQ(action.GetAccelTimeNo(), 1);
  EXPECT_EQ(action.GetDecelTimeNo(), 1);
  EXPECT_EQ(action.GetDwellTime(), 0);
  // The dwell time ends at byte 18; bytes 19 to 23 are reserved and must be zeroed too.
  EXPECT_EQ(ItemImage(ZeroAction()), QByteArray(24, '\0'));

  const CVRKMotionPatternItem pattern;
  EXPECT_EQ(pattern.GetPatternNo(), 0);
  EXPECT_EQ(pattern.GetPatternString(), QString());
}

TEST(MotionRecords, CommonItemFieldsLandAtTheirOffsets) {
  using C = CVRKMotionCommonItem;
  // The fields are packed without alignment: the one-byte enable at 2 puts the upper limit at 3.
  // Negative values check the sign, for example -3 becomes FD FF FF FF.
  std::vector<Field<C>> fields = {
      {"axis index", [](C& c) { c.SetAxisIndex(0x0102); }, 0, LE(0x0102, 2)},
      {"channel enable", [](C& c) { c.SetChannelEnable(1); }, 2, LE(1, 1)},
      {"upper limit", [](C& c) { c.SetSWUpperLimit(-3); }, 3, LE(-3, 4)},
      {"lower limit", [](C& c) { c.SetSWLowerLimit(0x11223344); }, 7, LE(0x11223344, 4)},
      {"start speed", [](C& c) { c.SetStartSpeed(100000); }, 11, LE(100000, 4)},
      {"origin point", [](C& c) { c.SetOriginPoint(-2147483647); }, 15, LE(-2147483647, 4)},
      {"home search direction", [](C& c) { c.SetHomeSearchDirection(1); }, 19, LE(1, 1)},
      {"jog speed", [](C& c) { c.SetJogSpeed(5000); }, 40, LE(5000, 4)},
      {"jog acceleration", [](C& c) { c.SetJogAccelTime(0xFFFE); }, 44, LE(0xFFFE, 2)},
      {"jog deceleration", [](C& c) { c.SetJogDecelTime(0x0304); }, 46, LE(0x0304, 2)},
      {"origin acceleration", [](C& c) { c.SetOriginAccelTime(0x0506); }, 48, LE(0x0506, 2)},
      {"origin deceleration", [](C& c) { c.SetOriginDecelTime(0x0708); }, 50, LE(0x0708, 2)},
      {"home search speed", [](C& c) { c.SetHomeSearchSpeed(0x090A0B0C); }, 52, LE(0x090A0B0C, 4)},
      {"S/W limit", [](C& c) { c.SetSWLimitEnable(1); }, 56, LE(1, 1)},
      {"H/W limit", [](C& c) { c.SetHWLimitEnable(1); }, 57, LE(1, 1)},
      {"origin back kind", [](C& c) { c.SetOriginBackKind(1); }, 58, LE(1, 1)},
  };
  // Five two-byte acceleration times fill bytes 20 to 29 and five deceleration times 30 to 39,
  // right up to the jog speed at 40. The index is captured by value because the setters run after
  // the loop has ended.
  for (int i = 0; i < 5; ++i) {
    fields.push_back({"acceleration time",
                      [i](C& c) { c.SetAccelTime(i, static_cast<unsigned short>(0x100 + i)); }, 20 + 2 * i,
                      LE(0x100 + i, 2)});
    fields.push_back({"deceleration time",
                      [i](C& c) { c.SetDecelTime(i, static_cast<unsigned short>(0x200 + i)); }, 30 + 2 * i,
                      LE(0x200 + i, 2)});
  }
  CheckFields<C>(fields, ZeroCommon);
}

TEST(MotionRecords, ActionItemFieldsLandAtTheirOffsets) {
  using A = CVRKMoitonActItem;
  // Values differ per byte or use the full width where they can: 0x01020304 shows the byte order,
  // and 65535 shows that the dwell time is unsigned.
  const std::vector<Field<A>> fields = {
      {"number", [](A& a) { a.SetActionNo(99); }, 0, LE(99, 2)},
      {"drive type", [](A& a) { a.SetDriveType(1); }, 2, LE(1, 1)},
      {"coordinate type", [](A& a) { a.SetCoordinateType(1); }, 3, LE(1, 1)},
      {"destination", [](A& a) { a.SetDestination(-100); }, 4, LE(-100, 4)},
      {"direction", [](A& a) { a.SetDriveDirection(1); }, 8, LE(1, 1)},
      {"speed", [](A& a) { a.SetDriveSpeed(0x01020304); }, 9, LE(0x01020304, 4)},
      {"acceleration number", [](A& a) { a.SetAccelTimeNo(5); }, 13, LE(5, 2)},
      {"deceleration number", [](A& a) { a.SetDecelTimeNo(4); }, 15, LE(4, 2)},
      {"dwell", [](A& a) { a.SetDwellTime(65535); }, 17, LE(65535, 2)},
  };
  CheckFields<A>(fields, ZeroAction);
}

TEST(MotionRecords, PrintLines) {
  QStringList common;
  CVRKMotionCommonItem(0).MakePrintData(common);
  // The indexes below rely on this count, so a wrong one must stop the test before the list is
  // read out of range.
  ASSERT_EQ(common.size(), 26);
  EXPECT_EQ(common[0], QStringLiteral("        > Ch Axis Number : 0"));
  EXPECT_EQ(common[1], QStringLiteral("            - Channel Axis Use : Not Using"));
  EXPECT_EQ(common[2], QStringLiteral("            - S/W Upper Limit : 2147483647"));
  EXPECT_EQ(common[3], QStringLiteral("            - S/W Lower Limit : -2147483647"));
  EXPECT_EQ(common[6], QStringLiteral("            - Direction To Orgin : Forward"));
  EXPECT_EQ(common[11], QStringLiteral("            - Accelling Speed Time5 : 0(ms)"));
  EXPECT_EQ(common[25], QStringLiteral("            - Use Function to go Origin : Not Using"));

  CVRKMotionCommonItem used(1);
  used.SetOriginBackKind(1);
  used.SetDecelTime(0, 65535);
  // Without clearing, indexes 12 and 25 could still refer to the first item's lines.
  common.clear();
  used.MakePrintData(common);
  EXPECT_EQ(common[12], QStringLiteral("            - Reducing Speed Time1 : 65535(ms)"));
  EXPECT_EQ(common[25], QStringLiteral("            - Use Function to go Origin : Using"));

  CVRKMoitonActItem action;
  action.SetActionNo(3);
  action.SetDriveType(0);
  action.SetDwellTime(65535);
  QStringList actionLines;
  action.MakePrintData(actionLines);
  // Fields not set above show the constructor's defaults, such as Absolute and Forward for the
  // value 1.
  EXPECT_EQ(actionLines,
            (QStringList{"        > Serial Number : 3", "            - drive Type : Speed",
                         "            - Coodinate Type : Absolute", "            - Destination Position : 0",
                         "            - Drive Direction : Forward", "            - Drive Speed : 0(pps)",
                         "            - Accelling Speed Time : 1(ms)", "            - Reducing Speed Time : 1(ms)",
                         "            - Dwelling time : 65535(ms)"}));

  QStringList patternLines;
  // The largest 16-bit number must not print as negative, and an empty pattern still gets its
  // line.
  CVRKMotionPatternItem(65535, QString()).MakePrintData(patternLines);
  EXPECT_EQ(patternLines,
            (QStringList{"        > Serial Number : 65535", "            - Motion Pattern String : "}));
}

}  // namespace
