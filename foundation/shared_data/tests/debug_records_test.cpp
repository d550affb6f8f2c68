/*
 * Checks break-point records, object lists, monitor groups and comment lines against exact bytes,
 * numbers and texts. For break points, record() builds the expected bytes by hand while image()
 * asks the object for its own, so an error shared by writer and reader still shows. Cases that
 * need devices build their own map and compare entities by pointer, because looking up the same
 * code and address again returns the same object. The lists hold plain pointers, so much of the
 * checking concerns who keeps an object alive and which map an entity belongs to.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "foundation/device_map/testing/device_map_fixture.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"
#include "foundation/shared_data/VRKCommentEntity.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKMonitorArray.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"
#include "foundation/shared_data/WordArray.h"
#include "foundation/shared_data/tests/word_values.h"
#include "platform/testing/test_support.h"

namespace {

using devmap_test::Controller;

QByteArray image(const CVRKBreakPointInfo& b) {
  QByteArray bytes;
  // EXPECT rather than ASSERT: a fatal assertion returns without a value and does not compile in a
  // function that returns one.
  EXPECT_EQ(b.CreateBinFile(bytes), 24);
  return bytes;
}

// Six little-endian int32, as a break-point image holds them.
QByteArray record(std::vector<qint32> values) {
  QByteArray bytes;
  // The low byte comes first, so 500 (0x1F4) becomes F4 01 00 00. The cast to unsigned before the
  // shift makes -1 come out as four FF bytes.
  for (qint32 v : values)
    for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((static_cast<quint32>(v) >> (8 * i)) & 0xFF));
  return bytes;
}

using shared_data_test::words;

// ---- Break points ----

TEST(BreakPointInfo, FreshRecord) {
  Controller c;
  const CVRKBreakPointInfo b(&c.map);
  EXPECT_EQ(b.container, &c.map);
  EXPECT_EQ(b.GetBreakOption(), 0);
  EXPECT_EQ(b.GetStepNo(), -1);
  EXPECT_EQ(b.GetDeviceEntity(), nullptr);
  EXPECT_EQ(b.GetOptionValue(), 0u);
  // The six values are the break option, step number, device code, device address, bit flag and
  // option value. The step number starts at -1, so a fresh image is not all zeros.
  EXPECT_EQ(image(b), record({0, -1, 0, 0, 0, 0}));
}

TEST(BreakPointInfo, WordBreakOnD100WritesItsRecordAndFindsD100Again) {
  Controller c;
  CVRKDeviceEntity* d100 = c.map.GetDeviceEntity(0xA8, 100);
  ASSERT_NE(d100, nullptr);
  ASSERT_EQ(d100->GetName(), QStringLiteral("D0100"));

  CVRKBreakPointInfo b(&c.map);
  // Sets option 3 and copies the code and address out of the entity; these numbers, not the
  // pointer, go into the image.
  b.SetWordBreak(d100, 500);
  EXPECT_EQ(b.GetBreakOption(), 3);
  EXPECT_EQ(b.GetStepNo(), -1);
  EXPECT_EQ(b.GetDeviceEntity(), d100);
  EXPECT_EQ(b.deviceCode, 0xA8);
  EXPECT_EQ(b.deviceAddress, 100);
  EXPECT_EQ(b.bitFlag, 0);
  EXPECT_EQ(b.GetOptionValue(), 500u);
  const QByteArray bytes = image(b);
  EXPECT_EQ(bytes, record({3, -1, 0xA8, 100, 0, 500}));

  CVRKBreakPointInfo back(&c.map);
  ASSERT_EQ(back.PasingBinFile(bytes), 24);
  EXPECT_EQ(back.GetBreakOption(), 3);
  // The image holds only 0xA8 and 100, so getting d100 back shows that the reader looked the pair
  // up in its own map.
  EXPECT_EQ(back.GetDeviceEntity(), d100);
  EXPECT_EQ(back.GetOptionValue(), 500u);
  EXPECT_EQ(image(back), bytes);
}

TEST(BreakPointInfo, DeviceOptionsRoundTrip) {
  Controller c;
  CVRKDeviceEntity* p010B = c.map.GetDeviceEntity(0x02, 171);
  CVRKDeviceEntity* d9999 = c.map.GetDeviceEntity(0xA8, 9999);
  ASSERT_NE(p010B, nullptr);
  ASSERT_NE(d9999, nullptr);
  // Address 171 is 10 * 16 + 11: word 10, bit B.
  ASSERT_EQ(p010B->GetName(), QStringLiteral("P010B"));

  // Each row names its setter through a lambda without captures, which converts to a plain
  // function pointer. The expected records show option 2 for a bit break, 3 for a word break and 4
  // for a forced output, with the bit flag 1 for P010B and 0 for D9999. The value 0xFFFFFFFE has
  // the same 32 bits as -2, so it must pass through the signed field unchanged.
  struct Case {
    const char* what;
    void (*set)(CVRKBreakPointInfo&, CVRKDeviceEntity*);
    CVRKDeviceEntity* device;
    QByteArray expected;
  } cases[] = {
      {"bit break on", [](CVRKBreakPointInfo& b, CVRKDeviceEntity* e) { b.SetBitBreak(e, 1); }, p010B,
       record({2, -1, 0x02, 171, 1, 1})},
      {"bit break off", [](CVRKBreakPointInfo& b, CVRKDeviceEntity* e) { b.SetBitBreak(e, 0); }, p010B,
       record({2, -1, 0x02, 171, 1, 0})},
      {"word break, full 32 bits",
       [](CVRKBreakPointInfo& b, CVRKDeviceEntity* e) { b.SetWordBreak(e, 0xFFFFFFFEu); }, d9999,
       record({3, -1, 0xA8, 9999, 0, -2})},
      {"forced output", [](CVRKBreakPointInfo& b, CVRKDeviceEntity* e) { b.SetEffectIO(e, 1); }, p010B,
       record({4, -1, 0x02, 171, 1, 1})},
  };
  for (const Case& k : cases) {
    CVRKBreakPointInfo b(&c.map);
    k.set(b, k.device);
    const QByteArray bytes = image(b);
    EXPECT_EQ(bytes, k.expected) << k.what;
    CVRKBreakPointInfo back(&c.map);
    ASSERT_EQ(back.PasingBinFile(bytes), 24) << k.what;
    EXPECT_EQ(back.GetDeviceEntity(), k.device) << k.what;
    // Writing the parsed record again also covers the fields that have no check of their own here.
    EXPECT_EQ(image(back), bytes) << k.what;
  }
}

TEST(BreakPointInfo, OnlyDeviceOptionsBindAnEntity) {
  Controller c;
  CVRKDeviceEntity* d100 = c.map.GetDeviceEntity(0xA8, 100);
  // These values lie outside the device options 2 to 4. Even 5 and -1 are kept as read and still
  // consume a full record.
  for (int option : {0, 1, 5, -1}) {
    CVRKBreakPointInfo b(&c.map);
    b.SetWordBreak(d100, 7);  // a device bound before the read must not survive it
    ASSERT_EQ(b.PasingBinFile(record({option, 12, 0xA8, 100, 0, 7})), 24);
    EXPECT_EQ(b.GetBreakOption(), option);
    EXPECT_EQ(b.GetStepNo(), 12);
    EXPECT_EQ(b.GetDeviceEntity(), nullptr) << "option " << option;
    EXPECT_EQ(b.deviceCode, 0xA8) << "the stored fields are kept";
    EXPECT_EQ(b.deviceAddress, 100);
  }
}

TEST(BreakPointInfo, DeviceTheMapLacksReadsAsNoDevice) {
  Controller c;
  CVRKBreakPointInfo b(&c.map);
  // An unknown device is not a read error: the call still returns 24 and the code stays in the
  // record, only the entity is null.
  ASSERT_EQ(b.PasingBinFile(record({3, -1, 0x55, 3, 0, 9})), 24);
  EXPECT_EQ(b.GetDeviceEntity(), nullptr);
  EXPECT_EQ(b.deviceCode, 0x55);

  // A record without a map must still be readable, so the lookup may not rely on the container
  // being there.
  CVRKBreakPointInfo noMap(nullptr);
  ASSERT_EQ(noMap.PasingBinFile(record({3, -1, 0xA8, 100, 0, 9})), 24);
  EXPECT_EQ(noMap.GetDeviceEntity(), nullptr);
}

TEST(BreakPointInfo, ShortBufferIsRefusedAndLongerOneReadsOneRecord) {
  Controller c;
  CVRKBreakPointInfo b(&c.map);
  // Setting a step also sets option 1, which gives the refused reads below a state to preserve
  // that differs from a fresh record.
  b.SetStepNo(40);
  const QByteArray full = record({3, -1, 0xA8, 100, 0, 500});
  // One byte short of a record, then no bytes at all.
  EXPECT_EQ(b.PasingBinFile(full.first(23)), 0);
  EXPECT_EQ(b.PasingBinFile(QByteArrayView()), 0);
  EXPECT_EQ(b.GetBreakOption(), 1);
  EXPECT_EQ(b.GetStepNo(), 40);

  // Two records one after another: each read consumes exactly one.
  const QByteArray two = full + record({1, 77, 0, 0, 0, 0});
  ASSERT_EQ(b.PasingBinFile(two), 24);
  EXPECT_EQ(b.GetDeviceEntity(), c.map.GetDeviceEntity(0xA8, 100));
  // The caller moves on by the returned 24 bytes; the second record then replaces the option and
  // step of the first.
  ASSERT_EQ(b.PasingBinFile(QByteArrayView(two).sliced(24)), 24);
  EXPECT_EQ(b.GetStepNo(), 77);
}

TEST(BreakPointInfo, StepBreakKeepsTheDeviceFields) {
  Controller c;
  CVRKDeviceEntity* d100 = c.map.GetDeviceEntity(0xA8, 100);
  CVRKBreakPointInfo b(&c.map);
  b.SetWordBreak(d100, 500);
  b.SetStepNo(12);
  EXPECT_EQ(b.GetBreakOption(), 1);
  EXPECT_EQ(b.GetStepNo(), 12);
  EXPECT_EQ(b.GetDeviceEntity(), d100);
  // Only the option and step change; 0xA8, 100 and 500 remain in the image. Reading this image
  // back would bind no entity, since option 1 is not a device option.
  EXPECT_EQ(image(b), record({1, 12, 0xA8, 100, 0, 500}));
}

TEST(BreakPointInfo, NullDeviceLeavesNoStaleDeviceFields) {
  Controller c;
  CVRKBreakPointInfo b(&c.map);
  // Fills the code, address and bit flag with non-zero values first, so the zeros expected below
  // can only come from the call with a null device.
  b.SetBitBreak(c.map.GetDeviceEntity(0x02, 171), 1);
  b.SetWordBreak(nullptr, 5);
  EXPECT_EQ(b.GetDeviceEntity(), nullptr);
  // Option 3 and the value 5 are still taken over although there is no device.
  EXPECT_EQ(image(b), record({3, -1, 0, 0, 0, 5}));
}

TEST(BreakPointInfo, CloneHasTheSameMapAndValues) {
  Controller c;
  CVRKDeviceEntity* d100 = c.map.GetDeviceEntity(0xA8, 100);
  CVRKBreakPointInfo b(&c.map);
  b.SetWordBreak(d100, 500);
  const std::unique_ptr<CVRKBreakPointInfo> copy = b.Clone();
  ASSERT_NE(copy, nullptr);
  // The clone is a separate object, but it points to the same map and the same entity as the
  // source.
  EXPECT_NE(copy.get(), &b);
  EXPECT_EQ(copy->container, &c.map);
  EXPECT_EQ(copy->GetDeviceEntity(), d100);
  EXPECT_EQ(image(*copy), image(b));
}

// ---- Data arrays ----

TEST(DataArray, SetModifiedAlwaysTellsTheMainWindow) {
  // Must exist before SetModified is called, so that the messages arrive in its receiver.
  kv::testing::ScopedMainWindow main;
  CVRKDataArray list;
  EXPECT_EQ(list.IsModified(), 0);
  list.SetModified(1);
  EXPECT_EQ(list.IsModified(), 1);
  list.SetModified(0);
  EXPECT_EQ(list.IsModified(), 0);
  // One message for setting the flag and one for clearing it.
  ASSERT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 2);
  for (const auto& m : main.receiver.received) {
    // The literal pins the message number itself, so renumbering the constant fails here.
    EXPECT_EQ(m.message, 1164);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, 0);
  }
}

TEST(DataArray, OnlineMonitorFlagSendsNothing) {
  kv::testing::ScopedMainWindow main;
  CVRKDataArray list;
  EXPECT_EQ(list.IsOnlineMonitorRegist(), 0);
  list.SetOnlineMonitorRegist(1);
  EXPECT_EQ(list.IsOnlineMonitorRegist(), 1);
  // This flag is independent of the modified flag: setting it neither marks the list as changed
  // nor sends a message.
  EXPECT_EQ(list.IsModified(), 0);
  EXPECT_TRUE(main.receiver.received.empty());
}

TEST(DataArray, DestroyingTheListDeletesNoElement) {
  Controller c;
  CVRKMonitorDeviceEntity entry;  // on the stack: deleting it would be caught
  CVRKBreakPointInfo breakPoint(&c.map);
  auto list = std::make_unique<CVRKDataArray>();
  list->Add(&entry);
  list->Add(&breakPoint);
  list->Add(c.map.GetDeviceEntity(0xA8, 1));
  CObArray* asArray = list.get();  // handed around as a plain object array
  EXPECT_EQ(asArray->GetSize(), 3);
  list.reset();
  // The entity belongs to the map and must outlive the list; had the list deleted it, this lookup
  // would meet a freed object.
  EXPECT_EQ(c.map.GetDeviceEntity(0xA8, 1)->GetName(), QStringLiteral("D0001"));
}

// A smaller controller with P and D only.
struct SmallController {
  // Only the kinds added here can be found, which the copy test below uses to make a timer lookup
  // fail.
  SmallController() : map(9, 100) {
    devmap_test::add(map, devmap_test::bitP());
    devmap_test::add(map, devmap_test::wordD());
  }
  CVRKDeviceContainer map;
};

TEST(DataArray, CopyToDeviceEntityFindsTheSameDevicesInAnotherMap) {
  Controller from;
  SmallController to;
  CVRKBreakPointInfo notADevice(&from.map);
  CVRKDataArray list;
  // Five entries, of which two can be copied: T5 has no counterpart in the small map, the break
  // point is not a device, and the null entry is skipped.
  list.Add(from.map.GetDeviceEntity(0xA8, 100));
  list.Add(from.map.GetDeviceEntity(0xC0, 5));  // T5: the small map has no timers
  list.Add(&notADevice);
  list.Add(nullptr);
  list.Add(from.map.GetDeviceEntity(0x02, 171));

  CObject kept;
  CObArray out;
  out.Add(&kept);
  list.CopyToDeviceEntity(&out, &to.map);
  // One entry from before plus D100 and P010B, in the order of the source list.
  ASSERT_EQ(out.GetSize(), 3);
  EXPECT_EQ(out.GetAt(0), &kept) << "the output list is appended to";
  EXPECT_EQ(out.GetAt(1), to.map.GetDeviceEntity(0xA8, 100));
  EXPECT_EQ(out.GetAt(2), to.map.GetDeviceEntity(0x02, 171));
  // Devices match by code and address; the result is the target map's own entity, not the source's
  // pointer.
  EXPECT_NE(out.GetAt(1), list.GetAt(0));

  // A missing output list or map makes the call do nothing, so the size stays 3.
  list.CopyToDeviceEntity(nullptr, &to.map);
  list.CopyToDeviceEntity(&out, nullptr);
  EXPECT_EQ(out.GetSize(), 3);
}

TEST(DataArray, CopyToVariableCarriesTheTexts) {
  Controller from;
  SmallController to;
  CVRKDeviceEntity* d3 = from.map.GetDeviceEntity(0xA8, 3);
  d3->SetVariable(QStringLiteral("Speed"));
  d3->SetComment(QStringLiteral("모터 속도"));
  CVRKDataArray list;
  list.Add(d3);
  CObArray out;
  // Finds D3 in the target map and writes the variable and comment onto that map's entity, so the
  // map's data changes as well as the output list.
  list.CopyToVariable(&out, &to.map);
  ASSERT_EQ(out.GetSize(), 1);
  auto* found = dynamic_cast<CVRKDeviceEntity*>(out.GetAt(0));
  ASSERT_EQ(found, to.map.GetDeviceEntity(0xA8, 3));
  EXPECT_EQ(found->GetVariable(), QStringLiteral("Speed"));
  EXPECT_EQ(found->GetComment(), QStringLiteral("모터 속도"));

  // Into the list itself: only the elements present before are copied.
  list.CopyToVariable(&list, &from.map);
  // The list grows from 1 to 2. A loop that read the size again after each append would meet its
  // own additions and never end.
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.GetAt(1), d3);
  // Here source and target are the same entity, so its texts are copied onto themselves and must
  // survive.
  EXPECT_EQ(d3->GetVariable(), QStringLiteral("Speed"));
}

// ---- Monitor records ----

TEST(MonitorDeviceEntity, StartsEmpty) {
  const CVRKMonitorDeviceEntity e;
  EXPECT_EQ(e.firstDevice, nullptr);
  EXPECT_EQ(e.secondDevice, nullptr);
  EXPECT_EQ(e.option, 0);
}

TEST(MonitorArray, HasTwelveGroupsThatOutliveChangesToItsList) {
  CVRKMonitorArray a;
  ASSERT_EQ(a.GetSize(), 12);
  for (int i = 0; i < 12; ++i) {
    ASSERT_NE(a.GetGroup(i), nullptr);
    EXPECT_EQ(a.GetAt(i), a.GetGroup(i));
    EXPECT_EQ(a.GetGroup(i)->option, 0);
  }
  // An index just outside 0 to 11 gives null on either side.
  EXPECT_EQ(a.GetGroup(12), nullptr);
  EXPECT_EQ(a.GetGroup(-1), nullptr);
  // Empties only the list of pointers; the groups are held apart from it, so GetGroup still finds
  // them.
  a.RemoveAll();
  ASSERT_NE(a.GetGroup(3), nullptr);
  a.GetGroup(3)->option = 2;  // still alive; freed once with the array
}

TEST(MonitorArray, SameDataNeedsEqualNonEmptyGroups) {
  Controller c;
  CVRKDeviceEntity* d1 = c.map.GetDeviceEntity(0xA8, 1);
  CVRKDeviceEntity* d2 = c.map.GetDeviceEntity(0xA8, 2);
  CVRKMonitorArray a;
  CVRKMonitorArray b;
  EXPECT_EQ(a.IsSameData(&b), 0) << "empty groups never compare equal";
  EXPECT_EQ(a.IsSameData(nullptr), 0);

  // All twelve groups are filled, because a single empty pair already makes the arrays differ.
  for (int i = 0; i < 12; ++i) {
    a.GetGroup(i)->devices.Add(d1);
    a.GetGroup(i)->devices.Add(d2);
    b.GetGroup(i)->devices.Add(d1);
    b.GetGroup(i)->devices.Add(d2);
  }
  EXPECT_EQ(a.IsSameData(&b), 1);
  EXPECT_EQ(a.GetGroup(0)->IsSameData(b.GetGroup(0)), 1);

  // Swaps the two devices in the last group only, so a comparison that stopped early would miss
  // the difference.
  b.GetGroup(11)->devices.SetAt(0, d2);
  b.GetGroup(11)->devices.SetAt(1, d1);
  EXPECT_EQ(b.GetGroup(11)->IsSameData(a.GetGroup(11)), 0) << "order counts";
  EXPECT_EQ(a.IsSameData(&b), 0);
  // Leaves d1 alone in this group. It equals the first device of the other group, so only the
  // length tells them apart.
  b.GetGroup(11)->devices.RemoveAt(0);
  EXPECT_EQ(b.GetGroup(11)->IsSameData(a.GetGroup(11)), 0) << "length counts";
  EXPECT_EQ(a.GetGroup(0)->IsSameData(nullptr), 0);
}

TEST(MonitorArray, WordMonitorIdsAreDescendingAndUnique) {
  Controller c;
  CVRKMonitorArray a;
  a.GetGroup(0)->devices.Add(c.map.GetDeviceEntity(0xA8, 5));
  a.GetGroup(0)->devices.Add(c.map.GetDeviceEntity(0xA8, 9));
  // A null entry gives no id, and D5 is present in groups 0 and 5, so four entries yield two ids.
  a.GetGroup(1)->devices.Add(nullptr);
  a.GetGroup(5)->devices.Add(c.map.GetDeviceEntity(0xA8, 5));
  CWordArray out;
  out.Add(1234);  // emptied first
  EXPECT_EQ(a.MakeWordMonitorID(&out), 2);
  EXPECT_EQ(words(out), (std::vector<int>{9, 5}));

  // A bit device gives its word's direct address; timers their offset one.
  a.GetGroup(11)->devices.Add(c.map.GetDeviceEntity(0x02, 171));  // P010B: word 10
  a.GetGroup(2)->devices.Add(c.map.GetDeviceEntity(0xC0, 5));     // T5: 5005
  a.GetGroup(3)->devices.Add(c.map.GetDeviceEntity(0xA8, 7));
  // The earlier result is replaced, not extended. P010B gives 171 / 16 = 10 and T5 gives 5005, and
  // the sort runs across the groups: 5005 comes from group 2 but stands first.
  EXPECT_EQ(a.MakeWordMonitorID(&out), 5);
  EXPECT_EQ(words(out), (std::vector<int>{5005, 10, 9, 7, 5}));
  EXPECT_EQ(a.MakeWordMonitorID(nullptr), 0);
}

TEST(MonitorArray, AddressBeyondTheValueImageGivesMinusOne) {
  CVRKDeviceContainer map(3, 100);
  devmap_test::Definition far = devmap_test::blank();
  far.wordUsed = 1;
  far.wordCode = 0xB0;
  far.wordSymbol = QStringLiteral("W");
  far.endAddr = QStringLiteral("9999");
  // Puts the limit inside the range: 65000 + 535 = 65535 is the largest value a 16-bit word holds,
  // while 65000 + 536 = 65536 would wrap to 0.
  far.directWordAddr = 65000;
  devmap_test::add(map, far);
  CVRKDeviceEntity* inside = map.GetDeviceEntity(0xB0, 535);   // 65,535
  CVRKDeviceEntity* outside = map.GetDeviceEntity(0xB0, 536);  // 65,536
  ASSERT_NE(inside, nullptr);
  ASSERT_NE(outside, nullptr);
  ASSERT_EQ(outside->GetDirectAddr(), 65536);

  CVRKMonitorArray a;
  a.GetGroup(0)->devices.Add(inside);
  CWordArray out;
  EXPECT_EQ(a.MakeWordMonitorID(&out), 1);
  EXPECT_EQ(words(out), (std::vector<int>{65535}));
  a.GetGroup(4)->devices.Add(outside);
  // One address out of range fails the whole call: the valid 65535 from group 0 is dropped too,
  // and the output is left empty.
  EXPECT_EQ(a.MakeWordMonitorID(&out), -1);
  EXPECT_TRUE(out.IsEmpty());
}

// ---- Comment lines ----

TEST(CommentEntity, TextFormAndBack) {
  const struct {
    int kind;
    unsigned line;
    QString comment;
    QString text;
  } cases[] = {
      {3, 7, QStringLiteral("ABC"), QStringLiteral("007ABC\r")},
      {5, 7, QStringLiteral("ABC"), QStringLiteral("00007ABC\r")},
      {3, 0, QString(), QStringLiteral("000\r")},
      {5, 65535, QStringLiteral("한글 설명"), QStringLiteral("65535한글 설명\r")},
      {3, 42, QStringLiteral("12"), QStringLiteral("04212\r")},
  };
  for (const auto& k : cases) {
    CVRKCommentEntity e(k.kind, k.line, k.comment);
    EXPECT_EQ(e.GetMakeString(), k.text);
    // GetMakeString also stores its result in madeText.
    EXPECT_EQ(e.madeText, k.text);

    // The reader is given only the kind, which tells Parsing how many digits belong to the number.
    CVRKCommentEntity back(k.kind);
    back.Parsing(k.text);
    EXPECT_EQ(back.GetLineNum(), k.line) << k.text.toStdString();
    EXPECT_EQ(back.GetComment(), k.comment) << k.text.toStdString();
    EXPECT_EQ(back.madeText, k.text);
  }
}

TEST(CommentEntity, Constructors) {
  const CVRKCommentEntity byKind(3);
  EXPECT_EQ(byKind.kind, 3);
  EXPECT_EQ(byKind.GetLineNum(), 0u);
  EXPECT_TRUE(byKind.GetComment().isEmpty());
  EXPECT_TRUE(byKind.madeText.isEmpty());

  CVRKCommentEntity byLine(12u, QStringLiteral("X"));
  // Without an explicit kind the entity takes kind 5, hence the five digits.
  EXPECT_EQ(byLine.kind, 5);
  EXPECT_EQ(byLine.GetMakeString(), QStringLiteral("00012X\r"));
  byLine.SetLineNum(3);
  byLine.SetComment(QStringLiteral("Y"));
  // The text is built from the current values at each call, so both setters show in it.
  EXPECT_EQ(byLine.GetMakeString(), QStringLiteral("00003Y\r"));
}

TEST(CommentEntity, OtherKindsKeepTheirText) {
  CVRKCommentEntity e(4, 7, QStringLiteral("ABC"));
  // Kind 4 has no text form of its own: GetMakeString hands back madeText, which is empty until
  // Parsing stores a text.
  EXPECT_TRUE(e.GetMakeString().isEmpty());
  e.Parsing(QStringLiteral("0007ABC\r"));
  EXPECT_EQ(e.GetLineNum(), 7u);
  EXPECT_EQ(e.GetComment(), QStringLiteral("ABC"));
  e.SetComment(QStringLiteral("changed"));
  // The parsed text comes back as it was, without the changed comment.
  EXPECT_EQ(e.GetMakeString(), QStringLiteral("0007ABC\r"));
}

TEST(CommentEntity, ParsingOddTexts) {
  // One entity serves all the texts below, so each parse must replace both the line and the
  // comment of the one before.
  CVRKCommentEntity e(3);
  e.Parsing(QStringLiteral("12"));  // shorter than the number
  EXPECT_EQ(e.GetLineNum(), 12u);
  EXPECT_TRUE(e.GetComment().isEmpty());

  e.Parsing(QStringLiteral("005NoReturn"));  // no carriage return: nothing is cut
  EXPECT_EQ(e.GetLineNum(), 5u);
  EXPECT_EQ(e.GetComment(), QStringLiteral("NoReturn"));

  // The number's width stays three although reading stops at the x: "1x9" is consumed whole, and
  // the comment starts at "Rest".
  e.Parsing(QStringLiteral("1x9Rest\r"));  // the number stops at the first non-digit
  EXPECT_EQ(e.GetLineNum(), 1u);
  EXPECT_EQ(e.GetComment(), QStringLiteral("Rest"));

  // An empty text resets the line to 0 and clears the comment.
  e.Parsing(QString());
  EXPECT_EQ(e.GetLineNum(), 0u);
  EXPECT_TRUE(e.GetComment().isEmpty());
}

}  // namespace
