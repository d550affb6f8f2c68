/*
 * Checks how a device group turns names, codes and uploaded hex text into device entities, and
 * which inputs it refuses. The name tests build a map with a single group and run tables of names
 * through expectParses, which clears the map's error code, looks the name up and compares word,
 * bit and kind. Tests that need several groups side by side use the fixture's Controller and pick
 * groups by index. Other tests call create on a bare group, to see its return value and the stored
 * definition. The series number given to a map matters for uploads, where it selects the field
 * widths.
 */
#include <gtest/gtest.h>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/testing/device_map_fixture.h"

using devmap_test::Controller;
using devmap_test::Definition;

namespace {

// A map with one group only.
struct OneGroup {
  explicit OneGroup(const Definition& d, int series = 100) : map(1, series) { devmap_test::add(map, d); }
  CVRKDeviceGroup* group() { return map.GetGroupByIndex(0); }
  CVRKDeviceContainer map;
};

// One name lookup and its outcome. When found is false the lookup must give null, and word and bit
// are not looked at.
struct ParseCase {
  const char* name;
  int isBit;
  bool found;
  int word;
  int bit;
};

// The ASSERT below leaves this helper and not the calling test, so the remaining rows of a table
// still run after a failure.
void expectParses(CVRKDeviceContainer& map, const ParseCase& c) {
  SCOPED_TRACE(c.name);
  // The error code lives in the map and outlasts a lookup, so it is cleared here. After a refused
  // name it is left as the lookup set it, for the caller to read.
  map.SetErrorCode(0);
  CVRKDeviceEntity* entity = map.GetDeviceEntity(QString::fromLatin1(c.name), c.isBit);
  if (!c.found) {
    EXPECT_EQ(entity, nullptr);
    return;
  }
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetWordAddr(), c.word);
  EXPECT_EQ(entity->GetBitAddr(), c.bit);
  EXPECT_EQ(entity->IsBitDevice(), c.isBit);
  EXPECT_EQ(map.GetErrorCode(), 0);
}

TEST(DeviceGroup, DecimalWordAddresses) {
  OneGroup g(devmap_test::wordD());
  // Leading zeros do not count: D00012 and D12 both give word 12. D10012 has as many digits as
  // D00012 and is still refused, so the value decides and not the length.
  const ParseCase cases[] = {
      {"D0012", 0, true, 12, 0}, {"D12", 0, true, 12, 0},     {"D00012", 0, true, 12, 0}, {"d12", 0, true, 12, 0},
      {"D0", 0, true, 0, 0},     {"D9999", 0, true, 9999, 0}, {"D10012", 0, false, 0, 0}, {"D1A", 0, false, 0, 0},
      {"D 12", 0, false, 0, 0},  {"D12", 1, false, 0, 0},  // D has no bits
  };
  for (const ParseCase& c : cases) expectParses(g.map, c);

  // All three spellings are one entity.
  EXPECT_EQ(g.map.GetDeviceEntity(QStringLiteral("D0012"), 0), g.map.GetDeviceEntity(QStringLiteral("D00012"), 0));
}

TEST(DeviceGroup, BitGroupWithHexLowDigit) {
  OneGroup g(devmap_test::bitP());
  // With isBit 1 the last digit is the hex bit and the digits before it are the decimal word:
  // P010B is word 10, bit 11. With isBit 0 the digits are the word alone, so P10 is word 10. P063F
  // is the last bit, and P0640 would already be word 64.
  const ParseCase cases[] = {
      {"P0101", 1, true, 10, 1}, {"P010B", 1, true, 10, 11}, {"p010b", 1, true, 10, 11}, {"P10", 0, true, 10, 0},
      {"P0", 1, true, 0, 0},     {"P063F", 1, true, 63, 15}, {"P0640", 1, false, 0, 0},  {"P064", 0, false, 0, 0},
      {"P010G", 1, false, 0, 0}, {"P10101", 1, false, 0, 0},
  };
  for (const ParseCase& c : cases) expectParses(g.map, c);

  // The flat address is word * 16 + bit, here 10 * 16 + 1 = 161.
  CVRKDeviceEntity* p0101 = g.map.GetDeviceEntity(QStringLiteral("P0101"), 1);
  ASSERT_NE(p0101, nullptr);
  EXPECT_EQ(p0101->GetAddr(), 161);
}

TEST(DeviceGroup, DottedAddressesAreZeroFilledAndNeedTheDot) {
  OneGroup g(devmap_test::stepS());
  // Both parts are filled with zeros on the left, so S1.5 means bit 5 and not bit 50. An empty
  // word part reads as 0, as in S.7, but a missing dot or a third digit after it is refused.
  const ParseCase cases[] = {
      {"S1.5", 1, true, 1, 5},       {"S001.05", 1, true, 1, 5}, {"S001.5", 1, true, 1, 5},
      {"S127.99", 1, true, 127, 99}, {"S.7", 1, true, 0, 7},     {"S105", 1, false, 0, 0},
      {"S1-5", 1, false, 0, 0},      {"S1,05", 1, false, 0, 0},  {"S1.123", 1, false, 0, 0},
      {"S128.00", 1, false, 0, 0},   {"S1.5", 0, false, 0, 0},  // S has no words
  };
  for (const ParseCase& c : cases) expectParses(g.map, c);
}

TEST(DeviceGroup, HexHighPartIsReadFromItsFirstFourDigits) {
  Definition d = devmap_test::wordD();
  d.wordSymbol = QStringLiteral("R");
  // The field is five digits wide but four are read, so R12345 gives 0x1234 and the trailing 5 has
  // no effect on the word.
  d.highLen = 5;
  d.highMath = 16;
  d.endAddr = QStringLiteral("FFFF0");  // read as FFFF
  OneGroup g(d);
  EXPECT_EQ(g.group()->GetEndWordAddr(), 0xFFFF);
  CVRKDeviceEntity* entity = g.map.GetDeviceEntity(QStringLiteral("R12345"), 0);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetWordAddr(), 0x1234);
}

TEST(DeviceGroup, NameOnlyTheSymbolIsNotTheGroups) {
  OneGroup g(devmap_test::wordD());
  CVRKDeviceGroup* group = g.group();
  // The symbol needs something after it before the group claims the name. Case is ignored, and the
  // kind must be one the group has: D1 asked for as a bit is not its own.
  EXPECT_EQ(group->IsThisGroup(QStringLiteral("D"), 0), 0);
  EXPECT_EQ(group->IsThisGroup(QStringLiteral("D1"), 0), 1);
  EXPECT_EQ(group->IsThisGroup(QStringLiteral("d1"), 0), 1);
  EXPECT_EQ(group->IsThisGroup(QStringLiteral("D1"), 1), 0);
  EXPECT_EQ(group->IsThisGroup(QString(), 0), 0);

  g.map.SetErrorCode(0);
  EXPECT_EQ(g.map.GetDeviceEntity(QStringLiteral("D"), 0), nullptr);
  EXPECT_EQ(g.map.GetErrorCode(), 0) << "a name that is not the group's records no address error";
}

TEST(DeviceGroup, AddressOutsideTheRangeRecordsError80) {
  Definition d = devmap_test::wordD();
  d.startAddr = QStringLiteral("100");
  d.endAddr = QStringLiteral("199");
  OneGroup g(d);
  // Both ends of the range belong to it: 100 and 199 are found, 99 and 200 are not. The negative
  // address ends in the same error as one out of range.
  const ParseCase cases[] = {
      {"D99", 0, false, 0, 0},  {"D100", 0, true, 100, 0}, {"D199", 0, true, 199, 0},
      {"D200", 0, false, 0, 0}, {"D-5", 0, false, 0, 0},
  };
  for (const ParseCase& c : cases) {
    expectParses(g.map, c);
    // expectParses returns early for a refused name without touching the error code, so the value
    // read here comes from that lookup.
    if (!c.found) {
      EXPECT_EQ(g.map.GetErrorCode(), 80) << c.name;
    }
  }
}

TEST(DeviceGroup, RangeThatDoesNotParseLeavesTheGroupEmpty) {
  struct RangeCase {
    const char* start;
    const char* end;
  };
  // An empty end, a letter among the digits and a sign each make create return 0.
  const RangeCase cases[] = {{"", "9999"}, {"0", ""}, {"0", "X1"}, {"-001", "10"}};
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.start) + ".." + c.end);
    Definition d = devmap_test::wordD();
    d.startAddr = QString::fromLatin1(c.start);
    d.endAddr = QString::fromLatin1(c.end);
    CVRKDeviceContainer map(1, 100);
    // The group is given a pointer to the map. The map is declared first, so it is destroyed after
    // the group.
    CVRKDeviceGroup group(&map);
    EXPECT_EQ(devmap_test::create(group, d), 0);
    EXPECT_EQ(group.GetEntitySlotCount(), 0);
    // The three lookup forms, by code, by word number and by name, must all cope with a group that
    // has no slots.
    EXPECT_EQ(group.GetDeviceEntity(0xA8, 0), nullptr);
    EXPECT_EQ(group.GetDeviceEntity(0xA8, 0, 0, 0), nullptr);
    EXPECT_EQ(group.GetDeviceEntity(QStringLiteral("D0"), 0), nullptr);
  }
}

TEST(DeviceGroup, CreateKeepsTheDefinition) {
  CVRKDeviceContainer map(1, 100);
  CVRKDeviceGroup group(&map);
  ASSERT_EQ(devmap_test::create(group, devmap_test::stepS()), 1);
  // A kind the group lacks is stored as code -1 with an empty symbol of length 0.
  EXPECT_EQ(group.GetWordCode(), -1);
  EXPECT_EQ(group.GetWordSymbol(), QString());
  EXPECT_EQ(group.GetWordSymbolLen(), 0);
  EXPECT_EQ(group.GetBitCode(), 0x20);
  EXPECT_EQ(group.GetBitSymbolLen(), 1);
  EXPECT_EQ(group.GetTotalLen(), 6);
  // MulHigh is the number of low values per word: two decimal digits give 100 here, one hex digit
  // gives 16 for P below.
  EXPECT_EQ(group.GetMulHigh(), 100);
  EXPECT_EQ(group.GetMulLow(), 1);
  EXPECT_EQ(group.GetDiecrtAddr(), -1);
  EXPECT_EQ(group.GetFixedUWAddr(), -1);
  EXPECT_EQ(group.GetStartAddr(), 0);
  // 127 * 100 + 99 = 12799. There is one slot per word and not per bit, so words 0 to 127 make 128
  // slots.
  EXPECT_EQ(group.GetEndAddr(), 12799);
  EXPECT_EQ(group.GetStartWordAddr(), 0);
  EXPECT_EQ(group.GetEndWordAddr(), 127);
  EXPECT_EQ(group.GetEntitySlotCount(), 128);
  EXPECT_EQ(group.IsShowMonitorValueSType(), 1);
  EXPECT_EQ(group.GetDirectBitAddr(), 3000);

  // P: the range ends parse as bit addresses (low length 1, radix 16).
  CVRKDeviceGroup p(&map);
  ASSERT_EQ(devmap_test::create(p, devmap_test::bitP()), 1);
  EXPECT_EQ(p.GetMulHigh(), 16);
  EXPECT_EQ(p.GetEndAddr(), 63 * 16 + 15);
  EXPECT_EQ(p.GetEndWordAddr(), 63);
}

TEST(DeviceGroup, LookupByCode) {
  Controller c;
  CVRKDeviceGroup* p = c.map.GetGroupByIndex(0);
  CVRKDeviceGroup* s = c.map.GetGroupByIndex(2);

  CVRKDeviceEntity* word = p->GetDeviceEntity(0x82, 10);
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->GetName(), QStringLiteral("P010"));
  EXPECT_EQ(p->GetDeviceEntity(0x82, 10), word) << "one entity per device";

  // The code picks the kind. Under the bit code, 171 is split as 10 * 16 + 11, so its word entity
  // must be the very object found above for word 10.
  CVRKDeviceEntity* bit = p->GetDeviceEntity(0x02, 171);
  ASSERT_NE(bit, nullptr);
  EXPECT_EQ(bit->GetWordDeviceEntity(), word);
  EXPECT_EQ(bit->GetBitAddr(), 11);

  // An S-type group splits the address by MulHigh, not by 16.
  CVRKDeviceEntity* step = s->GetDeviceEntity(0x20, 105);
  ASSERT_NE(step, nullptr);
  // 105 = 1 * 100 + 5. A split by 16 would give word 6, bit 9.
  EXPECT_EQ(step->GetWordAddr(), 1);
  EXPECT_EQ(step->GetBitAddr(), 5);

  const struct {
    CVRKDeviceGroup* group;
    int code;
    // The upper addresses are the first ones past the end: word 64 after 63, bit 1024 after 63 *
    // 16 + 15, and 12800 after 127 * 100 + 99.
    int address;
  } misses[] = {
      {p, 0x82, 64}, {p, 0x82, -1},        {p, 0x02, 64 * 16}, {p, 0x02, -3},
      {p, 0x55, 1},  {s, 0x20, 128 * 100}, {s, -1, 0},
  };
  for (const auto& m : misses) {
    SCOPED_TRACE(::testing::Message() << m.code << " @ " << m.address);
    EXPECT_EQ(m.group->GetDeviceEntity(m.code, m.address), nullptr);
  }
}

TEST(DeviceGroup, LookupByWordNumberStaysInsideTheSlots) {
  Controller c;
  CVRKDeviceGroup* p = c.map.GetGroupByIndex(0);
  CVRKDeviceGroup* s = c.map.GetGroupByIndex(2);
  // The arguments after the code are word, bit and kind. The code passed is 0, which is neither of
  // P's codes, and the lookup still succeeds.
  EXPECT_NE(p->GetDeviceEntity(0, 63, 15, 1), nullptr);
  EXPECT_EQ(p->GetDeviceEntity(0, 64, 0, 0), nullptr);
  EXPECT_EQ(p->GetDeviceEntity(0, -1, 0, 0), nullptr);
  // The bit limit follows the group: 0 to 15 for P, 0 to 99 for S.
  EXPECT_EQ(p->GetDeviceEntity(0, 5, 16, 1), nullptr);
  EXPECT_EQ(p->GetDeviceEntity(0, 5, -1, 1), nullptr);
  EXPECT_NE(s->GetDeviceEntity(0, 3, 99, 1), nullptr);
  EXPECT_EQ(s->GetDeviceEntity(0, 3, 100, 1), nullptr);
}

TEST(DeviceGroup, UnusedKindNeverAnswersCodeMinusOne) {
  Controller c;
  CVRKDeviceGroup* s = c.map.GetGroupByIndex(2);  // bits only: its word code is -1
  // -1 marks the missing kind and must not work as a key, although address 5 would lie inside S.
  // The lookup through the map has to hold to the same rule.
  EXPECT_EQ(s->IsThisGroup(-1, 0), 0);
  EXPECT_EQ(s->GetDeviceEntity(-1, 5), nullptr);
  EXPECT_EQ(c.map.GetDeviceEntity(-1, 5), nullptr);
}

TEST(DeviceGroup, MonitorValueUsesTheDirectWordOffsetOnly) {
  Controller c;
  CVRKDeviceGroup* t = c.map.GetGroupByIndex(4);  // direct word offset 5000
  c.map.SetCurrWordValue(5010, 0x1234);
  c.map.SetCurrWordValue(5011, 0x0001);
  // Word 10 is read from image word 5000 + 10. With the second argument 1 the next word supplies
  // the upper half: 0x0001 and 0x1234 make 0x00011234. A word as far out as 70000 reads as 0.
  EXPECT_EQ(t->GetDeviceMonitorValue(10, 0), 0x1234u);
  EXPECT_EQ(t->GetDeviceMonitorValue(10, 1), 0x00011234u);
  EXPECT_EQ(t->GetDeviceMonitorValue(70000, 0), 0u);

  // D has offset 0: word 8000 reads image word 8000 here, not the fixed map.
  CVRKDeviceGroup* d = c.map.GetGroupByIndex(1);
  c.map.SetCurrWordValue(8000, 77);
  EXPECT_EQ(d->GetDeviceMonitorValue(8000, 0), 77u);
}

// ---- Operands read back from the controller ----

struct UploadCase {
  // The series sets the length of the field, five characters for 100 and nine for 138, while the
  // code selects the group and the layout.
  const char* what;
  int series;
  int code;
  const char* data;
  const char* expectedName;  // null: no entity
};

TEST(DeviceGroup, AnalUploadCode) {
  // Without a dot the whole field is one hex number: 000AB is 171, so word 10, bit 11. For code 32
  // the high and low parts are separate hex numbers: 07F and 63 are 127 and 99. For code 0x10 the
  // leading characters are skipped, and 00AB = 171 is split by 100 into 1.71.
  const UploadCase cases[] = {
      {"no dot, 5 digits", 100, 0x02, "000AB", "P010B"},
      {"no dot, word", 100, 0x82, "0003F", "P063"},
      {"no dot, 9 digits for series 138", 138, 0x02, "0000000AB", "P010B"},
      {"no dot, text continues after the field", 100, 0xA8, "00012FF00", "D0018"},
      {"code 32, 3+2 digits", 100, 0x20, "07F63", "S127.99"},
      {"code 32, seven high digits for series 138", 138, 0x20,
       "0000064"
       "05",
       "S100.05"},
      {"code 32, seven high digits within the range", 138, 0x20,
       "000007F"
       "05",
       "S127.05"},
      {"dot, other code: characters 2-5", 100, 0x10, "X00AB", "K001.71"},
      {"dot, other code: characters 6-9 for series 138", 138, 0x10, "XXXXX00AB", "K001.71"},
      {"short text", 100, 0x02, "000A", nullptr},
      {"short text for series 138", 138, 0x02, "0000000A", nullptr},
      {"empty text", 100, 0xA8, "", nullptr},
      {"code of no group", 100, 0x33, "00001", nullptr},
  };
  for (const UploadCase& u : cases) {
    SCOPED_TRACE(u.what);
    // The map takes its series when it is constructed, so each row builds its own controller.
    Controller c(u.series);
    CVRKDeviceEntity* entity = c.map.AnalUploadCode(u.code, u.data);
    if (u.expectedName == nullptr) {
      EXPECT_EQ(entity, nullptr);
    } else {
      ASSERT_NE(entity, nullptr);
      EXPECT_EQ(entity->GetName(), QString::fromLatin1(u.expectedName));
    }
  }
}

TEST(DeviceGroup, AnalUploadCodeReadsAllSevenHighDigits) {
  // A wide S group, S0000000.00 to S0199999.99: the high value 0x186A0 has
  // five significant hex digits.
  Definition d = devmap_test::stepS();
  d.highLen = 7;
  d.endAddr = QStringLiteral("199999.99");
  CVRKDeviceContainer map(1, 138);
  devmap_test::add(map, d);
  // 0x186A0 is 100000. Keeping just the last four digits, 86A0, would give 34464, which is also
  // inside this range and so would go unnoticed without the checks below.
  CVRKDeviceEntity* entity = map.AnalUploadCode(0x20,
                                                "00186A0"
                                                "07");
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetName(), QStringLiteral("S0100000.07"));
  EXPECT_EQ(entity->GetWordAddr(), 100000);
  EXPECT_EQ(entity->GetBitAddr(), 7);
}

TEST(DeviceGroup, AnalUploadCodeNeverReadsPastTheText) {
  Controller c(138);
  CVRKDeviceGroup* p = c.map.GetGroupByIndex(0);
  // Exactly the bytes given, without a terminator: a short length is refused.
  const char field[9] = {'0', '0', '0', '0', '0', '0', '0', 'A', 'B'};
  // The length argument decides, not the content: the ninth byte is there, but with 8 given the
  // field counts as too short.
  EXPECT_EQ(p->AnalUploadCode(0x02, field, 8), nullptr);
  CVRKDeviceEntity* entity = p->AnalUploadCode(0x02, field, 9);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetName(), QStringLiteral("P010B"));
  EXPECT_EQ(p->AnalUploadCode(0x02, nullptr), nullptr);
  // Without a length the text ends at its first NUL, so it counts as two characters although the
  // literal holds nine before its terminator. The literal is split because an octal escape takes
  // up to three digits and would swallow the zeros that follow.
  EXPECT_EQ(p->AnalUploadCode(0x02,
                              "00\0"
                              "0000AB"),
            nullptr);
}

}  // namespace
