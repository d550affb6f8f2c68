// The rules of the I/O contact setting dialog apart from its widgets: the
// pages a module version gets, the port-conflict rule, the validity checks,
// where filter rows and interrupt inputs are kept, the 7-segment SEG choices
// and the device field's lookup.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "VRKSlotInfo.h"
#include "VRKTagInfo.h"
#include "foundation/device_map/ObjArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "param_form/forms/IoContactRules.h"
#include "param_form/testing/shipped_device_map.h"

namespace io = kv::io_contact;

namespace {

// Keeps the order PagesToBuild returns, so comparing the result with a list checks which pages are
// built and also their order.
QStringList Tabs(int capability, int type) {
  QStringList tabs;
  for (const io::PageSpec& spec : io::PagesToBuild(capability, type)) tabs << QString::fromLatin1(spec.tabText);
  return tabs;
}

TEST(IoContactPages, CapabilityAndTypeChooseTheTabs) {
  struct Case {
    int capability;
    int type;
    QStringList tabs;
  };
  // The lists below follow this order. 0x08 alone gives "7 SEGMENT", and 0x14 (0x04 and 0x10)
  // gives "MATRIX" and "SIO". On type 'A' the same 0x1F that yields five tabs on 'E' leaves only
  // the first two.
  const QStringList all{"FILTER", "Interrupt", "MATRIX", "7 SEGMENT", "SIO"};
  const Case cases[] = {
      {0x1F, 'A', {"FILTER", "Interrupt"}}, {0x1F, 'E', all},   {0x08, 'E', {"7 SEGMENT"}}, {0x00, 'E', {}},
      {0x14, 'F', {"MATRIX", "SIO"}},       {0xFFFF, 'E', all},  // bits beyond 0x10 build nothing
  };
  for (const Case& c : cases) {
    // The type is held as an int, so it goes through QChar to show as a letter. The first case
    // reads "1f on A" in a failure.
    SCOPED_TRACE(QStringLiteral("%1 on %2").arg(c.capability, 0, 16).arg(QChar(c.type)).toStdString());
    EXPECT_EQ(Tabs(c.capability, c.type), c.tabs);
  }
  // Every type without register pages, and a few with them.
  for (int type : {'A', 'B', 'C', 'D', 'a', 'b'}) EXPECT_EQ(Tabs(0x1C, type), QStringList()) << char(type);
  // 0x1C is 0x04, 0x08 and 0x10 together, hence three pages. Letter case matters: 'C' gets none of
  // them above, while 'c' gets all three here.
  for (int type : {'E', 'c', 'F', '@'}) EXPECT_EQ(Tabs(0x1C, type).size(), 3) << char(type);
  const std::vector<io::PageSpec> built = io::PagesToBuild(0x1F, 'E');
  // A fatal check, because the lines below index the vector and would read past its end if fewer
  // pages were built.
  ASSERT_EQ(built.size(), 5u);
  // The template ids are not consecutive (2010, 2012, 2016), so they can't be worked out from a
  // page's position and are checked one by one.
  EXPECT_EQ(built[0].templateId, 2010);
  EXPECT_EQ(built[1].templateId, 2012);
  EXPECT_EQ(built[2].templateId, 2016);
  EXPECT_EQ(built[3].templateId, 2017);
  EXPECT_EQ(built[4].templateId, 2018);
}

TEST(IoContactPorts, RangesAndOverlap) {
  // A port range is packed into one int: the first port in the upper 16 bits and the last in the
  // lower 16. 0x0007000E therefore splits into 7 and 0x0E, which is 14.
  const io::PortRange r = io::RangeOfValue(0x0007000E);
  EXPECT_EQ(r.first, 7);
  EXPECT_EQ(r.last, 14);
  // With the top bit set the int is negative. A plain signed shift would give -1 for the first
  // port, so the unpacking has to yield 0xFFFF. A first port above the last is passed on as it
  // stands, neither swapped nor refused.
  const io::PortRange high = io::RangeOfValue(static_cast<int>(0xFFFF0001u));
  EXPECT_EQ(high.first, 0xFFFF);
  EXPECT_EQ(high.last, 1);
  struct Case {
    io::PortRange a, b;
    bool overlap;
  };
  // Both ends of a range belong to it: 0-7 and 7-14 share port 7 and overlap, while 0-7 and 8-15
  // only touch and do not. The cases where one range lies inside the other catch a rule that
  // compares just one pair of ends.
  const Case cases[] = {
      {{0, 7}, {7, 14}, true}, {{0, 7}, {8, 15}, false}, {{2, 3}, {0, 7}, true},  // inside
      {{0, 7}, {2, 3}, true},  {{5, 5}, {5, 5}, true},   {{16, 19}, {0, 15}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(io::Overlaps(c.a, c.b), c.overlap)
        << c.a.first << "-" << c.a.last << " " << c.b.first << "-" << c.b.last;
    // The rule has to be symmetric, because PortConflict may be asked from either side of the same
    // pair.
    EXPECT_EQ(io::Overlaps(c.b, c.a), c.overlap);
  }
}

TEST(IoContactPorts, ConflictNamesTheOtherFunction) {
  const io::PortPart matrix = io::PortRange{0, 7};
  const io::PortPart seg714 = io::PortRange{7, 14};
  const io::PortPart seg815 = io::PortRange{8, 15};
  const io::PortPart sio03 = io::PortRange{0, 3};
  const io::PortPart sio1215 = io::PortRange{12, 15};
  // A default PortPart is empty, which stands for a function that occupies no ports, unlike a
  // range of 0-0.
  const io::PortPart none;
  struct Case {
    const char* name;
    io::PortPart matrix, sevenSeg, sio;
    int asking;
    int result;
  };
  // Only clashes that involve the asking function count. The ranges are chosen around port 7:
  // matrix 0-7 meets SEG 7-14 there but misses SEG 8-15. When matrix 0-7 asks and clashes with
  // both SEG 7-14 and SIO 0-3, the 7-segment is the one named.
  const Case cases[] = {
      {"matrix vs SEG 7-14", matrix, seg714, none, io::kMatrixFunction, io::kSevenSegFunction},
      {"SEG 7-14 vs matrix", matrix, seg714, none, io::kSevenSegFunction, io::kMatrixFunction},
      {"matrix vs SEG 8-15", matrix, seg815, none, io::kMatrixFunction, io::kNoConflict},
      {"SEG 8-15 vs matrix", matrix, seg815, none, io::kSevenSegFunction, io::kNoConflict},
      {"matrix vs SIO", matrix, none, sio03, io::kMatrixFunction, io::kSioFunction},
      {"SIO vs matrix", matrix, none, sio03, io::kSioFunction, io::kMatrixFunction},
      {"SIO vs SEG", none, seg815, sio1215, io::kSioFunction, io::kSevenSegFunction},
      {"SEG vs SIO", none, seg815, sio1215, io::kSevenSegFunction, io::kSioFunction},
      {"7-segment named before SIO", matrix, seg714, sio03, io::kMatrixFunction, io::kSevenSegFunction},
      {"matrix named before 7-segment", matrix, seg815, sio03, io::kSioFunction, io::kMatrixFunction},
      {"asking function takes no part", none, seg714, sio03, io::kMatrixFunction, io::kNoConflict},
      {"other functions take no part", matrix, none, none, io::kMatrixFunction, io::kNoConflict},
      {"unknown kind", matrix, seg714, sio03, 4, io::kNoConflict},
  };
  // The three parts are passed in the fixed order matrix, 7-segment, SIO, whichever function is
  // asking; the first argument alone says who asks.
  for (const Case& c : cases)
    EXPECT_EQ(io::PortConflict(c.asking, c.matrix, c.sevenSeg, c.sio), c.result) << c.name;
}

TEST(IoContactPorts, UnusedOrUnselectedFunctionTakesNoPart) {
  // The entry's value carries the packed ports: 0x0007000E is 7 to 14, matching its name. PartOf
  // reads the value, and the name is just for display.
  const CVRKTagInfo seg(1, QStringLiteral("Y7-Y14"), 0x0007000E);
  // Either reason is enough for an empty part: a function not in use, even with an entry selected,
  // or a function in use with no entry selected.
  EXPECT_FALSE(io::PartOf(false, &seg).has_value());
  EXPECT_FALSE(io::PartOf(true, nullptr).has_value());
  const io::PortPart part = io::PartOf(true, &seg);
  // Must be fatal, since dereferencing an empty optional below is undefined.
  ASSERT_TRUE(part.has_value());
  EXPECT_EQ(part->first, 7);
  EXPECT_EQ(part->last, 14);
  // A used 7-segment without a selection cannot clash with the matrix.
  EXPECT_EQ(io::PortConflict(io::kMatrixFunction, io::PortRange{0, 7}, io::PartOf(true, nullptr), std::nullopt),
            io::kNoConflict);
}

class IoContactValidity : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts from this untouched record,
  // and settings made in one test cannot leak into the next. The tests then change one setting at
  // a time, so a changed result can be tied to it.
  CVRKSlotInfo record{0, 10, 0x0064, nullptr};
};

TEST_F(IoContactValidity, UnusedPagesAreAlwaysValid) {
  // Every setting 0, so every rule would fire on a used page.
  EXPECT_EQ(io::FilterError(record), QString());
  EXPECT_EQ(io::InterruptError(record), QString());
  // A conflict is passed in on purpose: even a reported port clash must not make an unused page
  // invalid.
  EXPECT_EQ(io::MatrixError(record, io::kSevenSegFunction), QString());
  EXPECT_EQ(io::SevenSegError(record, false, false, io::kMatrixFunction), QString());
  EXPECT_EQ(io::SioError(record, io::kMatrixFunction), QString());
}

TEST_F(IoContactValidity, FilterAndInterruptDevices) {
  // The rule has two gates: the page must be in use, and then the inner device must be in use.
  // Only past both does a device code of 0 count as an error, so this first check still passes
  // with the code at 0.
  record.SetFilterUsedFlag(1);
  EXPECT_EQ(io::FilterError(record), QString());  // no inner device used
  record.SetFilterInnerDeviceUsedFlag(1);
  EXPECT_EQ(io::FilterError(record), QStringLiteral("The filter device has been set incorrectly."));
  record.SetFilterInnerDeviceCode(0x88);
  EXPECT_EQ(io::FilterError(record), QString());

  // The interrupt page follows the same pattern with flags and a code of its own. The filter
  // settings made above stay in the record and do not affect it.
  record.SetInterruptUsedFlag(1);
  record.SetInterruptInnerDeviceUsedFlag(1);
  EXPECT_EQ(io::InterruptError(record), QStringLiteral("The interrupt device has been set incorrectly."));
  record.SetInterruptInnerDeviceCode(0x88);
  EXPECT_EQ(io::InterruptError(record), QString());
}

TEST_F(IoContactValidity, MatrixRulesInOrder) {
  record.Set10KeyUsedFlag(1);
  // Device code 0 is wrong whether or not "Device Extensions" is checked,
  // and is reported before a port clash.
  EXPECT_EQ(io::MatrixError(record, io::kSevenSegFunction),
            QStringLiteral("The matrix device has been set incorrectly."));
  record.SetMatrixInnerDeviceCode(0x88);
  EXPECT_EQ(io::MatrixError(record, io::kNoConflict), QString());
  // The clash is handed in as a function kind, so no ports have to be set up in the record. The
  // kind only selects which wording is returned.
  EXPECT_EQ(io::MatrixError(record, io::kSevenSegFunction),
            QStringLiteral("The Output Register of matrix and that of 7-segment have occupied the same port."));
  EXPECT_EQ(io::MatrixError(record, io::kSioFunction),
            QStringLiteral("The Output Register of matrix and that of  SIO have occupied the same port."));
}

TEST_F(IoContactValidity, SevenSegmentRulesInOrder) {
  record.Set7SegUsedFlag(1);
  // The two flags say whether a COM and a SEG entry are selected. A matrix clash is passed from
  // the start, yet it is reported last: the order is COM, SEG, device code, then port clash, and
  // each step below clears just the foremost error.
  EXPECT_EQ(io::SevenSegError(record, false, false, io::kMatrixFunction),
            QStringLiteral("The Output Register (COM) has not been set."));
  EXPECT_EQ(io::SevenSegError(record, true, false, io::kMatrixFunction),
            QStringLiteral("The Output Register (SEG) has not been set."));
  EXPECT_EQ(io::SevenSegError(record, true, true, io::kMatrixFunction),
            QStringLiteral("The 7-segment device has been set incorrectly."));
  record.Set7SegmentInnerDeviceCode(0x88);
  EXPECT_EQ(
      io::SevenSegError(record, true, true, io::kMatrixFunction),
      QStringLiteral("The Output Register of 7-segment (SEG) and that of matrix have occupied the same port."));
  EXPECT_EQ(io::SevenSegError(record, true, true, io::kSioFunction),
            QStringLiteral("The Output Register of 7-segment (SEG) and that of SIO have occupied the same port."));
  EXPECT_EQ(io::SevenSegError(record, true, true, io::kNoConflict), QString());
}

TEST_F(IoContactValidity, SioRulesInOrder) {
  // Count and head device are both set first, so that the missing data bit is the one thing wrong
  // with the page's own settings. It is reported ahead of the matrix clash passed in.
  record.SetSIOUsedFlag(1);
  record.SetSIOCount(1);
  record.SetSIODeviceCode(0xC0);
  EXPECT_EQ(io::SioError(record, io::kMatrixFunction), QStringLiteral("The data bit of SIO has not been set."));
  record.SetSIODatabit(1);
  EXPECT_EQ(io::SioError(record, io::kNoConflict), QString());
  EXPECT_EQ(io::SioError(record, io::kMatrixFunction),
            QStringLiteral("The Output Register of SIO and that of  MATRIX have occupied the same port."));
  EXPECT_EQ(io::SioError(record, io::kSevenSegFunction),
            QStringLiteral("The Output Register of SIO and that of  7-segment have occupied the same port."));
  // A data count without a head device, and a head device without a count.
  record.SetSIODeviceCode(0);
  // The data bit is set by now, and the missing head device still comes before the clash. Count
  // and head device are valid only together, and either one missing gives this same text.
  EXPECT_EQ(io::SioError(record, io::kMatrixFunction),
            QStringLiteral("The number of data of SIO have not been set."));
  record.SetSIODeviceCode(0xC0);
  record.SetSIOCount(0);
  EXPECT_EQ(io::SioError(record, io::kNoConflict), QStringLiteral("The number of data of SIO have not been set."));
}

TEST(IoContactPlaces, FilterRowsAndInterruptInputs) {
  // Two rows share a port: rows 0 and 1 are A, rows 2 and 3 are B, up to rows 6 and 7 on D. The
  // table has eight entries, so it has to grow with kFilterRows or the loop would read past it.
  const int ports[] = {'A', 'A', 'B', 'B', 'C', 'C', 'D', 'D'};
  for (int row = 0; row < io::kFilterRows; ++row) {
    EXPECT_EQ(io::FilterPlace(row).port, ports[row]) << row;
    EXPECT_EQ(io::FilterPlace(row).index, row % 2) << row;
  }
  struct Case {
    int input;
    std::optional<io::PortPlace> place;
  };
  // Each port holds eight inputs, so the port is input / 8 and the index is input % 8: 17 is 2 * 8
  // + 1, which gives C and 1. 31 is the last input with a place; 32 and -1 fall outside and give
  // none.
  const Case cases[] = {{0, io::PortPlace{'A', 0}},  {7, io::PortPlace{'A', 7}},  {8, io::PortPlace{'B', 0}},
                        {17, io::PortPlace{'C', 1}}, {31, io::PortPlace{'D', 7}}, {32, std::nullopt},
                        {-1, std::nullopt}};
  for (const Case& c : cases) {
    const auto place = io::InterruptPlace(c.input);
    // Once both sides agree on having a place, the next line can skip the empty pairs and the two
    // dereferences below are valid.
    ASSERT_EQ(place.has_value(), c.place.has_value()) << c.input;
    if (!place) continue;
    EXPECT_EQ(place->port, c.place->port) << c.input;
    EXPECT_EQ(place->index, c.place->index) << c.input;
  }
  // The lock depends on series and type together: neither series 138 with 'E' nor series 130 with
  // 'A' has it.
  for (int type : {'A', 'B', 'a', 'b'}) EXPECT_TRUE(io::LocksFirstInputs(138, type)) << char(type);
  EXPECT_FALSE(io::LocksFirstInputs(138, 'E'));
  EXPECT_FALSE(io::LocksFirstInputs(130, 'A'));
}

TEST(IoContactSevenSeg, ComLeavesTheSegEntriesOnOtherPorts) {
  CObjArray segs;
  // Each entry's code equals its index in this list, so 0, 1 and 2 below name the same entries
  // either way.
  segs.Add(new CVRKTagInfo(0, QStringLiteral("Y2-Y9"), 0x00020009));
  segs.Add(new CVRKTagInfo(1, QStringLiteral("Y7-Y14"), 0x0007000E));
  segs.Add(new CVRKTagInfo(2, QStringLiteral("Y8-Y15"), 0x0008000F));
  const CVRKTagInfo com03(1, QStringLiteral("Y0-Y3"), 0x00000003);
  const CVRKTagInfo com1619(2, QStringLiteral("Y16-Y19"), 0x00100013);
  const CVRKTagInfo com715(3, QStringLiteral("Y7-Y15"), 0x0007000F);
  EXPECT_EQ(io::SegChoices(segs, nullptr), (std::vector<int>{0, 1, 2}));
  // Y0-Y3 shares ports 2 and 3 with Y2-Y9, so entry 0 drops out; the other two start at 7 and 8
  // and stay.
  EXPECT_EQ(io::SegChoices(segs, &com03), (std::vector<int>{1, 2}));
  // 0x00100013 is ports 16 to 19, above the end of all three SEG entries, so nothing is removed.
  EXPECT_EQ(io::SegChoices(segs, &com1619), (std::vector<int>{0, 1, 2}));
  // Y7-Y15 meets all three entries, which leaves an empty list to choose from.
  EXPECT_EQ(io::SegChoices(segs, &com715), std::vector<int>{});
  // Positions among the offered entries.
  EXPECT_EQ(io::PositionOfCode(segs, {1, 2}, 2), 1);
  // Code 0 exists in the full list but is not among the offered entries, so it has no position and
  // gives -1.
  EXPECT_EQ(io::PositionOfCode(segs, {1, 2}, 0), -1);
}

TEST(IoContactDevice, LookupStoresCodeAndAddressOrNothing) {
  kv::testing::ShippedDeviceMap shipped(130, 'E');
  // The lookups below depend on the map's contents, so the test stops here if the map did not
  // load.
  ASSERT_TRUE(shipped.Loaded());
  CVRKDeviceEntity* m10 = shipped.map.GetDeviceEntity(QStringLiteral("M0010"), 0);
  ASSERT_NE(m10, nullptr);

  // Typed in lower case, the name is still found, and the text comes back in the map's own
  // spelling.
  const io::DeviceValue typed = io::LookUpDevice(&shipped.map, QStringLiteral("m0010"));
  EXPECT_EQ(typed.text, QStringLiteral("M0010"));
  EXPECT_EQ(typed.code, m10->GetCode());
  EXPECT_EQ(typed.address, m10->GetAddr());
  // Code 0 means "no device" in the results below, so a device that was found must have another
  // code.
  EXPECT_NE(typed.code, 0);

  // An unknown name keeps the typed text, but code and address are both cleared, so no earlier
  // device can linger behind it.
  const io::DeviceValue unknown = io::LookUpDevice(&shipped.map, QStringLiteral("Q9"));
  EXPECT_EQ(unknown.code, 0);
  EXPECT_EQ(unknown.address, 0);
  EXPECT_EQ(unknown.text, QStringLiteral("Q9"));
  const io::DeviceValue empty = io::LookUpDevice(&shipped.map, QString());
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.address, 0);
  EXPECT_EQ(empty.text, QString());
  EXPECT_EQ(io::LookUpDevice(nullptr, QStringLiteral("M0010")).code, 0);

  EXPECT_EQ(io::StoredDeviceName(&shipped.map, m10->GetCode(), m10->GetAddr()), QStringLiteral("M0010"));
  // Code 0 gives an empty name even when the address belongs to a real device: the code decides
  // whether there is a device at all.
  EXPECT_EQ(io::StoredDeviceName(&shipped.map, 0, m10->GetAddr()), QString());
  EXPECT_EQ(io::StoredDeviceName(nullptr, m10->GetCode(), m10->GetAddr()), QString());
}

}  // namespace
