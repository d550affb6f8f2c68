/*
 * Checks single devices: how names and addresses are formed, where a value sits in the map's value
 * image, which codes go to the controller, and how UW/UB devices pair with the real ones behind
 * them. Tests fetch an entity from a map, put words into the image at the entity's direct address
 * and read them back through the entity, or write through the entity and read the image. A
 * device's own number and its direct address are separate things that may differ, and many cases
 * turn on that difference.
 */
#include <gtest/gtest.h>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/testing/device_map_fixture.h"

using devmap_test::Controller;
using devmap_test::Definition;

namespace {

const QChar CR(13);

CVRKDeviceEntity* named(CVRKDeviceContainer& map, const char* name, int isBit) {
  return map.GetDeviceEntity(QString::fromLatin1(name), isBit);
}

TEST(DeviceEntity, NamesFollowTheGroupsAddressShape) {
  Definition hexD = devmap_test::wordD();
  hexD.highMath = 16;
  hexD.endAddr = QStringLiteral("FFFF");
  CVRKDeviceContainer hexMap(1, 100);
  devmap_test::add(hexMap, hexD);

  Controller c;
  // P, UB and K pack 16 bits to a word, S packs 100. P word 10, bit 11 is 10 * 16 + 11 = 171; S
  // word 1, bit 5 is 1 * 100 + 5 = 105. K shares the dotted form of S but not its words, so word
  // 6, bit 9 is 6 * 16 + 9 = 105 and is named K001.05.
  const struct {
    CVRKDeviceContainer* map;
    int code;
    int word;
    int bit;
    int isBit;
    const char* name;
    int addr;
  } cases[] = {
      {&c.map, 0xA8, 7, 0, 0, "D0007", 7},      {&hexMap, 0xA8, 26, 0, 0, "D001A", 26},
      {&c.map, 0x02, 10, 11, 1, "P010B", 171},  {&c.map, 0x82, 10, 0, 0, "P010", 10},
      {&c.map, 0x20, 1, 5, 1, "S001.05", 105},  {&c.map, 0x20, 127, 99, 1, "S127.99", 12799},
      {&c.map, 0x10, 6, 9, 1, "K001.05", 105},  {&c.map, 0xF8, 12, 0, 0, "UW0012", 12},
      {&c.map, 0x78, 12, 3, 1, "UB00123", 195},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.name);
    // The lookup by code, word and bit skips the UW/UB group, so codes 0xF8 and 0x78 take the
    // other call.
    CVRKDeviceEntity* entity = e.code == 0xF8 || e.code == 0x78
                                   ? e.map->GetGpDeviceEntity(e.word, e.bit, 0, e.isBit)
                                   : e.map->GetDeviceEntity(e.code, e.word, e.bit, e.isBit);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetName(), QString::fromLatin1(e.name));
    EXPECT_EQ(entity->GetAddr(), e.addr);
    EXPECT_EQ(entity->GetCode(), e.code);
    // The name parses back to the same entity.
    EXPECT_EQ(e.map->GetDeviceEntity(entity->GetName(), e.isBit), entity);
  }
}

TEST(DeviceEntity, EveryNameOfAGroupParsesBackToItsEntity) {
  Controller c;
  for (int word = 0; word <= 63; ++word) {
    for (int bit = 0; bit < 16; ++bit) {
      CVRKDeviceEntity* entity = c.map.GetDeviceEntity(0x02, word, bit, 1);
      ASSERT_NE(entity, nullptr);
      ASSERT_EQ(c.map.GetDeviceEntity(entity->GetName(), 1), entity) << entity->GetName().toStdString();
    }
  }
  // S is sampled in steps; a bit step of 9 still reaches both 0 and 99, the ends of a word.
  for (int word = 0; word <= 127; word += 7) {
    for (int bit = 0; bit < 100; bit += 9) {
      CVRKDeviceEntity* entity = c.map.GetDeviceEntity(0x20, word, bit, 1);
      ASSERT_NE(entity, nullptr);
      ASSERT_EQ(c.map.GetDeviceEntity(entity->GetName(), 1), entity) << entity->GetName().toStdString();
    }
  }
}

TEST(DeviceEntity, FixedDirectAddressMap) {
  // Both direct offsets stay 0 in this definition, which is what brings the fixed map into play.
  Definition d = devmap_test::wordD();
  d.wordSymbol = QStringLiteral("L");
  d.highLen = 5;
  d.endAddr = QStringLiteral("65535");
  d.startUWAddr = 9000;  // outside the general-purpose space
  CVRKDeviceContainer map(1, 100);
  devmap_test::add(map, d);

  // Each moved block shifts by one constant, and the cases take its first and last word: 8000 to
  // 8999 go down by 700 (8000 gives 7300), 11000 to 12999 by 3300, 16000 to 17999 by 7600. Words
  // outside the blocks, such as 13000 and 39000, keep their number.
  const struct {
    int word;
    int direct;
  } cases[] = {
      {7999, 7999},   {8000, 7300},   {8999, 8299},   {9000, 9000},   {11000, 7700},
      {12999, 9699},  {13000, 13000}, {16000, 8400},  {17999, 10399}, {20000, 9000},
      {35999, 24999}, {36000, 19500}, {37999, 21499}, {38000, 20000}, {38999, 20999},
      {39000, 39000}, {40000, 21000}, {59999, 40999}, {60000, 60000},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.word);
    CVRKDeviceEntity* entity = map.GetDeviceEntity(0xA8, e.word);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetDirectAddr(), e.direct);
    // Two devices can share one image word, as 9000 and 20000 both lead to 9000, so the value is
    // written right before it is read.
    map.SetCurrWordValue(e.direct, static_cast<unsigned short>(e.word));
    EXPECT_EQ(entity->GetCurrValue(), static_cast<quint32>(e.word));
  }
}

TEST(DeviceEntity, DirectOffsetReplacesTheFixedMap) {
  Definition d = devmap_test::wordD();
  d.directWordAddr = 100;
  d.directBitAddr = 200;
  CVRKDeviceContainer map(1, 100);
  devmap_test::add(map, d);
  CVRKDeviceEntity* word = map.GetDeviceEntity(0xA8, 8000);
  ASSERT_NE(word, nullptr);
  // 8000 + 100 = 8100; the fixed map, which would give 7300, is not applied once an offset is set.
  EXPECT_EQ(word->GetDirectAddr(), 8100);
  map.SetCurrWordValue(8100, 5);
  EXPECT_EQ(word->GetCurrValue(), 5u);
  CVRKDeviceEntity* bit = word->GetBitDeviceEntity(2);
  ASSERT_NE(bit, nullptr);
  // A bit uses the bit offset with the number of its word, 8000 + 200 = 8200; its own bit number
  // plays no part.
  EXPECT_EQ(bit->GetDirectAddr(), 8200);
}

TEST(DeviceEntity, STypeBitIsOnExactlyWhenItsWordHoldsItsNumber) {
  Controller c;
  CVRKDeviceEntity* word = c.map.GetDeviceEntity(0x20, 4, 0, 0);
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->GetBitSlotCount(), 100);
  EXPECT_NE(word->GetBitDeviceEntity(99), nullptr);
  EXPECT_EQ(word->GetBitDeviceEntity(100), nullptr);

  CVRKDeviceEntity* bit5 = word->GetBitDeviceEntity(5);
  ASSERT_NE(bit5, nullptr);
  EXPECT_EQ(bit5->GetDirectAddr(), 3004);
  // The whole word is compared with the bit's number and no mask is used: 0x25 agrees with 5 in
  // its last digit and 0x105 in its low byte, yet both leave the bit off.
  const struct {
    unsigned short stored;
    quint32 expected;
  } cases[] = {{0, 0}, {4, 0}, {5, 1}, {6, 0}, {0x25, 0}, {0x105, 0}};
  for (const auto& e : cases) {
    c.map.SetCurrWordValue(3004, e.stored);
    EXPECT_EQ(bit5->GetCurrValue(), e.expected) << e.stored;
  }

  // Setting a step makes it the word's active step; clearing it clears only
  // the step that is active.
  bit5->SetCurrValue(1);
  EXPECT_EQ(c.map.GetCurrWordValue(3004), 5);
  word->GetBitDeviceEntity(7)->SetCurrValue(0);
  EXPECT_EQ(c.map.GetCurrWordValue(3004), 5);
  bit5->SetCurrValue(0);
  EXPECT_EQ(c.map.GetCurrWordValue(3004), 0);
}

TEST(DeviceEntity, WordAndBitValues) {
  Controller c;
  CVRKDeviceEntity* t = c.map.GetDeviceEntity(QStringLiteral("T0010"), 0);  // direct 5010
  ASSERT_NE(t, nullptr);
  c.map.SetCurrWordValue(5010, 0xFFFE);
  c.map.SetCurrWordValue(5011, 0x0001);
  EXPECT_EQ(t->GetCurrValue(), 0xFFFEu);
  EXPECT_EQ(t->GetCurrDValue(), 0x0001FFFEu);

  // Radix -10 reads the word as signed, so 0xFFFE is -2. Type 2 takes in the second word in the
  // hexadecimal text, but the decimal text stays 65534 and not 131070. Types 0 and 3 give an empty
  // text.
  const struct {
    int radix;
    int type;
    const char* text;
  } texts[] = {{-10, 1, "-2"},       {10, 1, "65534"}, {10, 2, "65534"}, {16, 1, "HFFFE"},
               {16, 2, "H0001FFFE"}, {16, 0, ""},      {16, 3, ""}};
  for (const auto& e : texts)
    EXPECT_EQ(t->GetCurrValue(e.radix, e.type, 0), QString::fromLatin1(e.text)) << e.text;

  CVRKDeviceEntity* bit = t->GetBitDeviceEntity(1);
  ASSERT_NE(bit, nullptr);
  EXPECT_EQ(bit->GetCurrValue(), 1u);
  EXPECT_EQ(bit->GetCurrValue(10, 1, 0), QStringLiteral("ON"));
  EXPECT_EQ(t->GetBitDeviceEntity(0)->GetCurrValue(16, 2, 0), QStringLiteral("OFF"));

  // Writes: a word is cut to 16 bits; a bit touches only its own bit.
  t->SetCurrValue(0x12345);
  EXPECT_EQ(c.map.GetCurrWordValue(5010), 0x2345);
  t->GetBitDeviceEntity(2)->SetCurrValue(0);
  // 0x2345 without bit 2 (value 4) is 0x2341, and bit 15 makes it 0xA341. The 7 written to bit 15
  // counts as on, just as 1 does.
  EXPECT_EQ(c.map.GetCurrWordValue(5010), 0x2341);
  t->GetBitDeviceEntity(15)->SetCurrValue(7);
  EXPECT_EQ(c.map.GetCurrWordValue(5010), 0xA341);
  EXPECT_EQ(c.map.GetCurrWordValue(5011), 0x0001) << "the next word is untouched";
}

TEST(DeviceEntity, VirtualDevicesReadTheirRealDevice) {
  Controller c;
  CVRKDeviceEntity* vw = c.map.GetDeviceEntity(0xF0, 3);
  CVRKDeviceEntity* vw2 = c.map.GetDeviceEntity(0xF0, 4);
  CVRKDeviceEntity* vb = c.map.GetDeviceEntity(0x0F, 2);
  CVRKDeviceEntity* d = c.map.GetDeviceEntity(0xA8, 100);
  CVRKDeviceEntity* pBit = c.map.GetDeviceEntity(0x02, 5 * 16 + 2);
  ASSERT_TRUE(vw && vw2 && vb && d && pBit);
  EXPECT_EQ(vw->IsVirtualDeviceEntity(), 1);
  EXPECT_EQ(vb->IsVirtualDeviceEntity(), 1);
  EXPECT_EQ(d->IsVirtualDeviceEntity(), 0);

  c.map.SetCurrWordValue(d->GetDirectAddr(), 0x1111);
  c.map.SetCurrWordValue(d->GetDirectAddr() + 1, 0x0002);
  c.map.SetCurrWordValue(vw->GetDirectAddr(), 0x9999);
  EXPECT_EQ(vw->GetCurrValue(), 0x9999u) << "no real device: its own word";

  // Chain VW4 -> VW3 -> D100.
  vw->SetRealDeviceEntity(d);
  // The chain is followed to its end, so the value comes from D100 and not from the 0x9999 kept at
  // VW3's own address.
  vw2->SetRealDeviceEntity(vw);
  EXPECT_EQ(vw2->GetCurrValue(), 0x1111u);
  EXPECT_EQ(vw2->GetCurrDValue(), 0x00021111u) << "a double word reads both halves of the real device";
  EXPECT_EQ(vw2->GetCurrValue(16, 2, 0), QStringLiteral("H00021111"));

  // P bit 82 is word 5, bit 2, and 0x0004 sets just that bit.
  c.map.SetCurrWordValue(pBit->GetDirectAddr(), 0x0004);
  vb->SetRealDeviceEntity(pBit);
  EXPECT_EQ(vb->GetCurrValue(), 1u);
  EXPECT_EQ(vb->GetCurrDValue(), 1u) << "a virtual bit answers with its real bit";

  // A loop of virtual devices reads 0 instead of running forever.
  vw->SetRealDeviceEntity(vw2);
  EXPECT_EQ(vw2->GetCurrValue(), 0u);
  EXPECT_EQ(vw2->GetCurrDValue(), 0u);
}

TEST(DeviceEntity, PointerDevice) {
  Controller c;
  CVRKDeviceEntity* d = c.map.GetDeviceEntity(QStringLiteral("D0005"), 0);
  ASSERT_NE(d, nullptr);
  // The word's content is taken as an address in the same device: 18 in D0005 leads to D0018,
  // while 10000 is past D9999 and gives no target.
  c.map.SetCurrWordValue(d->GetDirectAddr(), 18);
  EXPECT_EQ(d->GetPointerDeviceEntity(), c.map.GetDeviceEntity(QStringLiteral("D0018"), 0));
  c.map.SetCurrWordValue(d->GetDirectAddr(), 10000);
  EXPECT_EQ(d->GetPointerDeviceEntity(), nullptr);
}

TEST(DeviceEntity, KindQueries) {
  Controller c;
  CVRKDeviceEntity* t = c.map.GetDeviceEntity(QStringLiteral("T0001"), 0);
  CVRKDeviceEntity* d = c.map.GetDeviceEntity(QStringLiteral("D0001"), 0);
  CVRKDeviceEntity* p = c.map.GetDeviceEntity(QStringLiteral("P0011"), 1);
  CVRKDeviceEntity* uw = c.map.GetDeviceEntity(QStringLiteral("UW0001"), 0);
  ASSERT_TRUE(t && d && p && uw);
  EXPECT_EQ(t->IsTimerCountDeviceEntity(), 1);
  EXPECT_EQ(d->IsTimerCountDeviceEntity(), 0);
  EXPECT_EQ(p->GetSymbol(), QStringLiteral("P"));
  EXPECT_EQ(uw->GetSymbol(), QStringLiteral("UW"));
  EXPECT_EQ(uw->IsGPDevice(), 1);
  EXPECT_EQ(uw->IsUWUBDeviceEntity(), 1);
  EXPECT_EQ(d->IsUWUBDeviceEntity(), 0);
  EXPECT_EQ(p->IsBitDevice(), 1);
  int word = -1;
  int bit = -1;
  p->GetDeviceAddr(word, bit);
  EXPECT_EQ(word, 1);
  EXPECT_EQ(bit, 1);
  EXPECT_EQ(p->GetDeviceGroup(), c.map.GetGroupByIndex(0));
  EXPECT_EQ(p->GetOrvane(), &c.map);
  EXPECT_EQ(p->GetBitDeviceEntity(0), nullptr) << "a bit has no bits";
}

// ---- Codes sent to the controller ----

TEST(DeviceEntity, DownloadCodes) {
  // A code is two digits of device code, a flag digit (8 for pointer, 4 for indexed, C for both)
  // and the address in hex: D0018 with both is A8, C, 00012, as 18 is 0x12. Series 138 uses four
  // more address digits. S001.05 is not sent as its flat address 105: step 05 stands ahead of word
  // 1.
  const struct {
    int series;
    const char* name;
    int isBit;
    int pointer;
    int indexed;
    const char* code;
  } cases[] = {
      {100, "D0018", 0, 1, 1, "A8C00012"},       {100, "D0018", 0, 0, 0, "A8000012"},
      {100, "D0018", 0, 1, 0, "A8800012"},       {100, "D0018", 0, 0, 1, "A8400012"},
      {138, "D0018", 0, 1, 1, "A8C000000012"},   {100, "P010B", 1, 0, 0, "020000AB"},
      {138, "P010B", 1, 0, 0, "0200000000AB"},   {100, "S001.05", 1, 0, 0, "20000501"},
      {138, "S001.05", 1, 1, 0, "208050000001"},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(::testing::Message() << e.series << " " << e.name);
    Controller c(e.series);
    CVRKDeviceEntity* entity = named(c.map, e.name, e.isBit);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetDownloadCode(e.pointer, e.indexed), QString::fromLatin1(e.code));
    EXPECT_EQ(entity->GetLastDownloadCode(), QString::fromLatin1(e.code));
    // Appended to a text, and found in one without being made.
    QString text = QStringLiteral("00");
    entity->AppendDownloadCode(text, e.pointer, e.indexed);
    EXPECT_EQ(text, QStringLiteral("00") + QString::fromLatin1(e.code));
    // Matching starts past the leading 00 and, on success, moves the position to the end of the
    // code, so a caller can read on from there.
    qsizetype at = 2;
    EXPECT_TRUE(entity->MatchDownloadCode(text, at, e.pointer, e.indexed));
    EXPECT_EQ(at, text.size());
    // Put back because the match above has moved it. A different pointer flag or a missing last
    // digit has to fail.
    at = 2;
    EXPECT_FALSE(entity->MatchDownloadCode(text, at, e.pointer == 0 ? 1 : 0, e.indexed));
    at = 2;
    EXPECT_FALSE(entity->MatchDownloadCode(text.left(text.size() - 1), at, e.pointer, e.indexed));
  }
}

TEST(DeviceEntity, BreakPointAndMonitorCodes) {
  // The break-point code carries the device's own number, the monitor code its direct address:
  // D8000 is 0x1F40 in the one and 7300, or 0x1C84, in the other; T0010 goes from 10 to 5010, or
  // 0x1392. Bits take one digit more than words.
  const struct {
    int series;
    const char* name;
    int isBit;
    const char* breakPoint;
    const char* monitor;
  } cases[] = {
      {100, "P010B", 1, "000AB", "000AB"}, {138, "P010B", 1, "0000000AB", "0000000AB"},
      {100, "D8000", 0, "1F40", "1C84"},   {138, "D8000", 0, "00001F40", "00001C84"},
      {100, "T0010", 0, "000A", "1392"},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(::testing::Message() << e.series << " " << e.name);
    Controller c(e.series);
    CVRKDeviceEntity* entity = named(c.map, e.name, e.isBit);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetDownloadCodeBreakPoint(), QString::fromLatin1(e.breakPoint));
    EXPECT_EQ(entity->GetDirectMonitorCode(), QString::fromLatin1(e.monitor));
  }
}

TEST(DeviceEntity, VariableDownloadCodes) {
  Controller c;
  CVRKDeviceEntity* d = named(c.map, "D0018", 0);
  CVRKDeviceEntity* p = named(c.map, "P010B", 1);
  ASSERT_TRUE(d && p);
  EXPECT_EQ(d->GetDownloadCodeVarDel(), QStringLiteral("A80000121"));
  EXPECT_EQ(p->GetDownloadCodeVarDel(), QStringLiteral("020000AB0"));

  d->SetVariable(QStringLiteral("AB"));
  // AB is 41 42, filled with zero bytes to twice its length, 4 bytes. The empty comment adds
  // nothing but its CR.
  EXPECT_EQ(d->GetDownloadCodeVarAdd(), QStringLiteral("A80000121") + QStringLiteral("41420000") + CR + CR);

  // Korean text: its code-page bytes, then zero bytes to twice its length.
  p->SetVariable(QStringLiteral("V_1"));
  p->SetComment(QString::fromUtf8("가A"));
  EXPECT_EQ(p->GetDownloadCodeVarAdd(),
            QStringLiteral("020000AB0") + QStringLiteral("565F31000000") + CR + QStringLiteral("B0A14100") + CR);

  // Each text gives at most 1,024 bytes.
  d->SetVariable(QString(600, QLatin1Char('A')));
  d->SetComment(QString());
  const QString code = d->GetDownloadCodeVarAdd();
  // Nine digits of head, 1,024 bytes as 2,048 hex digits, and two CRs. Digit 1024 after the head
  // begins byte 512, which is already zero although the name has 600 letters, so at most 512 bytes
  // of text go in.
  EXPECT_EQ(code.size(), 9 + 2048 + 1 + 1);
  EXPECT_EQ(code.mid(9, 4), QStringLiteral("4141"));
  EXPECT_EQ(code.mid(9 + 1024, 4), QStringLiteral("0000"));
}

// ---- UW/UB links ----

TEST(DeviceEntity, LinksResolveBothWaysWhicheverSideComesFirst) {
  struct LinkCase {
    const char* what;
    const char* real;
    int realIsBit;
    const char* general;
    int generalIsBit;
    bool generalFirst;
  };
  const LinkCase cases[] = {
      {"P word, real first", "P005", 0, "UW0005", 0, false},  {"P word, UW first", "P005", 0, "UW0005", 0, true},
      {"P bit, real first", "P0053", 1, "UB00053", 1, false}, {"P bit, UB first", "P0053", 1, "UB00053", 1, true},
      {"D word, real first", "D0012", 0, "UW1012", 0, false}, {"D word, UW first", "D0012", 0, "UW1012", 0, true},
  };
  for (const LinkCase& e : cases) {
    SCOPED_TRACE(e.what);
    // A new controller for each case, so neither entity has been asked for before and the order
    // below is the one tested.
    Controller c;
    CVRKDeviceEntity* general = nullptr;
    CVRKDeviceEntity* real = nullptr;
    if (e.generalFirst) {
      general = named(c.map, e.general, e.generalIsBit);
      real = named(c.map, e.real, e.realIsBit);
    } else {
      real = named(c.map, e.real, e.realIsBit);
      general = named(c.map, e.general, e.generalIsBit);
    }
    ASSERT_TRUE(real && general);
    EXPECT_EQ(real->GetLinkDeviceEntity(), general);
    EXPECT_EQ(general->GetLinkDeviceEntity(), real);
    // UW/UB operands travel as their real device.
    EXPECT_EQ(general->GetDownloadCode(0, 0), real->GetDownloadCode(0, 0));
  }
}

TEST(DeviceEntity, DevicesOutsideTheRangesHaveNoLink) {
  Controller c;
  CVRKDeviceEntity* uw = named(c.map, "UW0500", 0);  // no range covers UW500
  CVRKDeviceEntity* t = named(c.map, "T0001", 0);    // T lies outside the UW space
  ASSERT_TRUE(uw && t);
  EXPECT_EQ(uw->GetLinkDeviceEntity(), nullptr);
  EXPECT_EQ(t->GetLinkDeviceEntity(), nullptr);
  EXPECT_EQ(uw->GetDownloadCode(0, 0), QStringLiteral("F80001F4"));

  // Without a general-purpose group nothing links.
  CVRKDeviceContainer plain(1, 100);
  // P has UW and UB positions in its definition, but with no UW/UB group in the map there is
  // nothing to pair it with.
  devmap_test::add(plain, devmap_test::bitP());
  CVRKDeviceEntity* p = plain.GetDeviceEntity(QStringLiteral("P005"), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetLinkDeviceEntity(), nullptr);
  EXPECT_EQ(plain.GetGpDeviceEntity(5, 0, 1, 0), nullptr);
}

TEST(DeviceEntity, LinkedGeneralPurposeEntityShowsAndSetsTheRealTexts) {
  Controller c;
  CVRKDeviceEntity* uw = named(c.map, "UW1012", 0);
  CVRKDeviceEntity* d = named(c.map, "D0012", 0);
  ASSERT_TRUE(uw && d);
  d->SetVariable(QStringLiteral("Speed"));
  d->SetComment(QStringLiteral("motor speed"));
  EXPECT_EQ(uw->GetVariable(), QStringLiteral("Speed"));
  EXPECT_EQ(uw->GetComment(), QStringLiteral("motor speed"));

  // A write through UW1012 lands in D0012, so the pair shows one name and one comment from either
  // side.
  uw->SetVariable(QStringLiteral("Rate"));
  uw->SetComment(QStringLiteral("set through UW"));
  EXPECT_EQ(d->GetVariable(), QStringLiteral("Rate"));
  EXPECT_EQ(d->GetComment(), QStringLiteral("set through UW"));

  // An unlinked general-purpose entity keeps its own texts.
  CVRKDeviceEntity* lone = named(c.map, "UW0500", 0);
  ASSERT_NE(lone, nullptr);
  lone->SetVariable(QStringLiteral("Own"));
  EXPECT_EQ(lone->GetVariable(), QStringLiteral("Own"));
}

}  // namespace
