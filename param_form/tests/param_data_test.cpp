// The parameter model: defaults, the image byte for byte, reading it back,
// the reader's refusals, the slots, the writer's refusals and the listing.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "VRKParamData.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "param_form/model/VRKMoitonActItem.h"
#include "param_form/model/VRKMotionPatternItem.h"
#include "param_form/model/VRKTovicPlcParamFormMessages.h"
#include "param_form/tests/param_data_fixture.h"
#include "param_form/tests/qt_print.h"
#include "platform/testing/test_support.h"

namespace {

using namespace param_data_test;
using kv::testing::ScopedMainWindow;
using kv::testing::ScopedMessageBoxes;
namespace Msg = VRKTovicPlcParamFormMessages;

// Drives the parameter model through its whole cycle: settings go in, MakeBin writes one image,
// ParsingBin reads it into another model, and the bytes are compared again. The image has a fixed
// head up to byte 4600, then a 512-byte block for each occupied slot, then the motion part, whose
// position therefore depends on the slot count. Other tests damage an image or exceed a limit and
// expect a message box, a result of 0 and either default settings or an untouched project buffer.
// The models share the fixture's buffer, which Make replaces, so an image needed later is copied
// out first.
QString Message(int id, const QString& value = QString()) {
  QString text;
  EXPECT_EQ(CVRKMessageStr().VRKGetMessage(text, id), 1) << id;
  // A text without the placeholder comes back unchanged, so one helper serves both kinds of
  // message.
  return text.replace(QLatin1String("%s"), value);
}

// The list hands out base pointers and the cast is unchecked. Motion types here have two axes, so
// i is 0 or 1.
CVRKMotionCommonItem* Common(CVRKParamData& model, int i) {
  return static_cast<CVRKMotionCommonItem*>(model.GetMotionCommonList()->GetAt(i));
}

// The list receives a raw pointer and the tests do not delete it, except where an item is taken
// out of the list again.
void AddPattern(CVRKParamData& model, int number, const QString& text) {
  model.GetMotionPatternList()->Add(new CVRKMotionPatternItem(static_cast<unsigned short>(number), text));
}

// Everything but the number keeps the constructor's defaults.
void AddAction(CVRKParamData& model, int number) {
  auto* action = new CVRKMoitonActItem();
  action->SetActionNo(static_cast<unsigned short>(number));
  model.GetMotionActList()->Add(action);
}

// ---------------------------------------------------------------------------
// Defaults

TEST_F(ParamDataTest, DefaultImageOfAnSSeriesMotionTypeByteForByte) {
  auto model = Start(kS, 'A');
  // The sum is 4600 for the head, 512 for one slot block, 2 for the axis count, 160 for two axes,
  // 20 for the data addresses and their flag, 2 for the action count and 4 for the pattern count
  // and size.
  EXPECT_EQ(model->GetSizeOfParam(), 5300);
  EXPECT_EQ(model->GetSlotCount(), 1);
  const QByteArray image = buffer.left(5300);
  // The length is little-endian: 0x14B4 is 5300.
  EXPECT_EQ(At(image, 0, 4), Bytes({0xB4, 0x14, 0x00, 0x00}));
  EXPECT_EQ(At(image, 4, 152), QByteArray(152, '\0'));  // version, bytes, period, interrupts
  // The head's counts are big-endian, unlike the length: one latch entry, followed by two 16-bit
  // flag words that are zero for a latched entry with the tag's range.
  EXPECT_EQ(At(image, 156, 6), Bytes({0x00, 0x01, 0, 0, 0, 0}));
  // Each address is a device code and three big-endian bytes, so 00 02 00 is 512 and 00 03 FF is
  // 1023.
  EXPECT_EQ(At(image, 162, 8), Bytes({0x88, 0x00, 0x02, 0x00, 0x88, 0x00, 0x03, 0xFF}));
  EXPECT_EQ(At(image, 170, 120), QByteArray(120, '\0'));
  // Three start and end pairs, two big-endian bytes each: 0 to 127, 128 to 255, and an unused pair
  // of zeros.
  EXPECT_EQ(At(image, 290, 12), Bytes({0, 0, 0, 0x7F, 0, 0x80, 0, 0xFF, 0, 0, 0, 0}));
  EXPECT_EQ(At(image, 302, 198), QByteArray(198, '\0'));
  EXPECT_EQ(At(image, 500, 4), Bytes({0, 0, 0, 1}));
  EXPECT_EQ(At(image, 504, 256), QByteArray(256, '\0'));
  EXPECT_EQ(At(image, 760, 16), QByteArray("BASE IO") + QByteArray(9, '\0'));
  EXPECT_EQ(At(image, 776, 3824), QByteArray(3824, '\0'));
  // A slot block opens with slot number 0, module code 0x10 and the version 0x0065, high byte
  // first.
  EXPECT_EQ(At(image, 4600, 4), Bytes({0x00, 0x10, 0x00, 0x65}));
  // The motion part follows the only slot block at 4600 + 512 and is little-endian again: two
  // axes.
  EXPECT_EQ(At(image, 5112, 2), Bytes({0x02, 0x00}));
  // The first axis record: index 0, disabled, upper limit 2147483647 and lower limit -2147483647.
  EXPECT_EQ(At(image, 5114, 11), Bytes({0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80}));
  // Byte 19 of the record that starts at 5114 is the home search direction, which defaults to 1.
  EXPECT_EQ(static_cast<unsigned char>(image[5133]), 0x01);
  // The second record starts 80 bytes later and carries index 1.
  EXPECT_EQ(At(image, 5194, 2), Bytes({0x01, 0x00}));
  EXPECT_EQ(At(image, 5274, 26), QByteArray(26, '\0'));
  // The project buffer is larger than the image; what lies past the image's length stays zero.
  EXPECT_EQ(At(buffer, 5300, kParamImageCapacity - 5300), QByteArray(kParamImageCapacity - 5300, '\0'));

  // Read again: the same settings, and the same bytes written.
  auto again = Make(kS, 'A');
  // On success the reader returns how many bytes it used, here the whole image.
  ASSERT_EQ(again->ParsingBin(image.constData(), static_cast<int>(image.size())), 5300);
  EXPECT_EQ(again->GetLatchSize(), 1);
  EXPECT_EQ(again->GetAtLatch(0)->GetStartAddr(), 512);
  EXPECT_EQ(again->GetUserSlotInfo(0)->GetModuleCode(), 0x10);
  EXPECT_EQ(again->GetTimerAddressRange(1), 127);
  EXPECT_EQ(again->GetMotionCommonList()->GetSize(), 2);
  EXPECT_EQ(Image(*again), image);
}

TEST_F(ParamDataTest, DefaultImagesOfATypeWithoutMotionAndOfModulesWithoutVersions) {
  auto plain = Start(kS, 'E');
  ASSERT_EQ(plain->GetSizeOfParam(), 5120);
  EXPECT_EQ(At(buffer, 0, 4), Bytes({0x00, 0x14, 0x00, 0x00}));
  EXPECT_EQ(At(buffer, 5112, 8), QByteArray(8, '\0'));
  // Copied before the next Make call, which assigns a new buffer to the fixture.
  const QByteArray plainImage = buffer.left(5120);
  auto plainAgain = Make(kS, 'E');
  // 4600 + 512 + 2: for a type without motion the reader takes the axis count and nothing after
  // it, although the image is 5120 bytes long.
  EXPECT_EQ(plainAgain->ParsingBin(plainImage.constData(), 5120), 5114);  // stops after C
  EXPECT_EQ(Image(*plainAgain), plainImage);

  auto bare = Start(kS, 'A', /*withVersion=*/false);
  // The default slot is made from the description's version entry; with no version there is
  // nothing to put in slot 0.
  EXPECT_EQ(bare->GetUserSlotInfo(0), nullptr);
  EXPECT_EQ(bare->GetSlotCount(), 0);
  EXPECT_EQ(At(buffer, 500, 4), Bytes({0, 0, 0, 0}));
  // With no slot block, the motion part moves up to 4600.
  EXPECT_EQ(At(buffer, 4600, 2), Bytes({0x02, 0x00}));
  EXPECT_EQ(bare->GetSizeOfParam(), 4600 + 2 + 160 + 20 + 2 + 4);
}

TEST_F(ParamDataTest, ConstructionAndEmptyImageDefaults) {
  auto model = Make(kS, 'A');
  // Construction alone creates the axes and timer ranges; the latch entry and the slot appear only
  // once an image is read or the defaults are set.
  EXPECT_EQ(model->GetLatchSize(), 0);
  EXPECT_EQ(model->GetSlotCount(), 0);
  EXPECT_EQ(model->GetMotionCommonList()->GetSize(), 2);
  EXPECT_EQ(Common(*model, 1)->GetAxisIndex(), 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(model->GetTimerAddressRange(i), (std::array{0, 127, 128, 255, 0, 0}[i]));
  // Null pointers are accepted by the constructor, and a type without motion gets no axis records.
  EXPECT_EQ(CVRKParamData(nullptr, nullptr, nullptr, nullptr, kS, 'E').GetMotionCommonList()->GetSize(), 0);

  // Change several settings first, so that the checks below prove a reset and not just the state
  // after construction.
  model->SetVersion(QStringLiteral("3"));
  model->SetConstScanRun(100);
  AddAction(*model, 1);
  AddPattern(*model, 1, QStringLiteral("1"));
  model->InitParsingBin();
  EXPECT_EQ(model->GetVersion(), QString());
  EXPECT_EQ(model->GetConstScanRun(), 0u);
  EXPECT_EQ(model->GetLatchSize(), 1);
  EXPECT_EQ(model->GetAtLatch(0)->GetUseLatchDevice(), 1);
  EXPECT_EQ(model->GetSlotCount(), 1);
  EXPECT_EQ(model->GetMotionActList()->GetSize(), 0);
  EXPECT_EQ(model->GetMotionPatternList()->GetSize(), 0);
  // The lookup goes by module code, not by slot number; a code that no slot holds gives 0.
  EXPECT_EQ(model->GetSlotModuleVersion(0x10), 0x65);
  EXPECT_EQ(model->GetSlotModuleVersion(0x11), 0);
}

// ---------------------------------------------------------------------------
// Round trip

TEST_F(ParamDataTest, LatchEntriesInBothSeries) {
  // The series differ in entry size, which also moves the timer ranges: 162 + 16 * 8 is 290 and
  // 162 + 16 * 12 is 354.
  struct Case {
    int series;
    int entrySize;
    int timerAt;
    int address;  // read back
  };
  // The narrow form keeps only three address bytes, so 0x1234567 comes back as 0x234567; the wide
  // form has four and keeps it whole.
  for (const Case& c : {Case{kS, 8, 290, 0x234567}, Case{kW, 12, 354, 0x1234567}}) {
    SCOPED_TRACE(c.series);
    auto model = Make(c.series, 'A');
    auto entry = [](int code, int first, int last, int latched, int user) {
      auto e = std::make_unique<CVRKRatchInfo>();
      e->SetDeviceCode(code);
      e->SetStartAddr(first);
      e->SetEndAddr(last);
      e->SetUseLatchDevice(latched);
      e->SetUseUserRange(user);
      return e;
    };
    ASSERT_EQ(model->AddLatch(entry(0x88, 0x1234567, 1000, 1, 0)), 1);  // latched, tag range
    ASSERT_EQ(model->AddLatch(entry(0x90, 10, 20, 0, 1)), 1);           // not latched, user range
    ASSERT_EQ(model->AddLatch(entry(0xC0, 30, 40, 1, 1)), 1);           // latched, user range
    // The arguments are the timer, 0 for its start or 1 for its end, and the value. This makes the
    // pairs 5/0, 0/255 and 0/77.
    model->SetTimerAddressRange(0, 0, 5);
    model->SetTimerAddressRange(0, 1, 0);
    model->SetTimerAddressRange(1, 0, 0);
    model->SetTimerAddressRange(2, 1, 77);
    const QByteArray image = Image(*model);
    // Entry i uses bit i in both words. The second and third entries set bits 1 and 2 of the first
    // word, giving 6; only the third, latched with a user range, sets its bit in the second word,
    // giving 4.
    EXPECT_EQ(At(image, 156, 6), Bytes({0, 3, 0, 0x06, 0, 0x04}));
    if (c.series == kW) {
      EXPECT_EQ(At(image, 162, 12), Bytes({0, 0x88, 0x01, 0x23, 0x45, 0x67, 0, 0x88, 0, 0, 0x03, 0xE8}));
    } else {
      EXPECT_EQ(At(image, 162, 8), Bytes({0x88, 0x23, 0x45, 0x67, 0x88, 0, 0x03, 0xE8}));
    }
    // Room for sixteen entries is kept whatever the count, and the unused thirteen are zero.
    EXPECT_EQ(At(image, 162 + 3 * c.entrySize, c.timerAt - 162 - 3 * c.entrySize),
              QByteArray(c.timerAt - 162 - 3 * c.entrySize, '\0'));
    // The writer stores the pairs as they were set, even 5/0; it is the reader that corrects them.
    EXPECT_EQ(At(image, c.timerAt, 12), Bytes({0, 5, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 77}));

    auto read = Make(c.series, 'A');
    ASSERT_GT(read->ParsingBin(image.constData(), static_cast<int>(image.size())), 0);
    ASSERT_EQ(read->GetLatchSize(), 3);
    EXPECT_EQ(read->GetLatchCount(), 3);
    EXPECT_EQ(read->GetAtLatch(0)->GetStartAddr(), c.address);
    EXPECT_EQ(read->GetAtLatch(0)->GetEndAddr(), 1000);
    // The second entry comes back with its user range off: an entry that is not latched does not
    // keep that setting through the image.
    const int states[3][2] = {{1, 0}, {0, 0}, {1, 1}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(read->GetAtLatch(i)->GetUseLatchDevice(), states[i][0]) << i;
      EXPECT_EQ(read->GetAtLatch(i)->GetUseUserRange(), states[i][1]) << i;
    }
    // The reader puts back a timer's default pair when the stored one does not fit: 5/0 becomes
    // 0/127 and 0/255 becomes 128/255, while 0/77 stays.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(read->GetTimerAddressRange(i), (std::array{0, 127, 128, 255, 0, 77}[i]));
  }
}

TEST_F(ParamDataTest, SettingsPatternsAndSlotsReadBack) {
  auto model = Make(kS, 'A');
  model->SetVersion(QStringLiteral("V2.5 build 1234567"));  // cut to 16 bytes
  model->SetDebugOutUse(1);
  model->SetDebugModeOutput(1);
  model->SetDefaultFilter(2);
  model->SetExtIOFuncCondition(1);
  model->SetConstScanRun(0x01020304);
  model->SetTimeIntrruptTime(7, 0xABCD);
  model->SetTimeIntrruptLabel(7, QStringLiteral("never kept"));
  (void)model->SetUserSlotInfo(2, std::make_unique<CVRKSlotInfo>(2, 0x10, 0x65, &narrow.map));
  (void)model->SetUserSlotInfo(5, std::make_unique<CVRKSlotInfo>(5, 0x21, 0x102, &narrow.map));
  Common(*model, 0)->SetJogSpeed(-5);
  model->SetIsUsedCommonDataInSystem(1);
  AddAction(*model, 7);
  AddPattern(*model, 3, QStringLiteral("가1"));
  AddPattern(*model, 4, QString());
  const char compiled[] = {0x07, 0x53, 0x00, 0x00};
  ASSERT_EQ(model->SetPatternData(compiled, 4), 1);
  const QByteArray image = Image(*model);

  // The version fills all sixteen bytes without a terminator, and the four one-byte settings
  // follow directly; the filter is the third of them.
  EXPECT_EQ(At(image, 4, 20), QByteArray("V2.5 build 12345\x01\x01\x02\x01", 20));
  EXPECT_EQ(At(image, 24, 4), Bytes({1, 2, 3, 4}));
  // Interrupt entries are 16 bytes long. Only the time is written, and the label's 14 bytes stay
  // zero, which is why the label reads back empty below.
  EXPECT_EQ(At(image, 28 + 7 * 16, 16), Bytes({0xAB, 0xCD}) + QByteArray(14, '\0'));
  EXPECT_EQ(At(image, 500, 4), Bytes({0, 0, 0, 2}));
  // Blocks are packed in slot order with no gap for empty slots: slot 2 comes first and slot 5
  // follows 512 bytes later. The number in the block tells which slot it belongs to.
  EXPECT_EQ(At(image, 4600, 2), Bytes({2, 0x10}));
  EXPECT_EQ(At(image, 5112, 2), Bytes({5, 0x21}));
  // Two slot blocks put the motion part at 4600 + 2 * 512.
  const int m = 5624;
  EXPECT_EQ(At(image, m, 2), Bytes({2, 0}));
  // The flag for common data in the system is the first word after the two axis records; 18
  // address bytes follow it.
  EXPECT_EQ(At(image, m + 2 + 160, 2), Bytes({1, 0}));
  // Flag and addresses take 20 bytes, the action count 2 and the single action 24.
  const int patterns = m + 2 + 160 + 20 + 2 + 24;
  // Two items in 9 bytes. The first has its number, the two-byte Korean character B0 A1, the digit
  // and a NUL, 6 bytes; the empty one has its number and a NUL, 3 bytes.
  EXPECT_EQ(At(image, patterns, 4 + 6 + 3), Bytes({2, 0, 9, 0, 3, 0, 0xB0, 0xA1, 0x31, 0, 4, 0, 0}));
  // The compiled data closes the image and is not part of the 9 bytes counted above; it runs up to
  // the image's length.
  EXPECT_EQ(image.mid(patterns + 13), QByteArray(compiled, 4));

  auto read = Make(kS, 'A');
  ASSERT_EQ(read->ParsingBin(image.constData(), static_cast<int>(image.size())), image.size());
  EXPECT_EQ(read->GetVersion(), QStringLiteral("V2.5 build 12345"));
  EXPECT_EQ(read->GetDefaultFilter(), 2);
  EXPECT_EQ(read->GetConstScanRun(), 0x01020304u);
  EXPECT_EQ(read->GetTimeIntrruptTime(7), 0xABCD);
  EXPECT_EQ(read->GetTimeIntrruptLabel(7), QString());
  EXPECT_EQ(read->GetSlotCount(), 2);
  ASSERT_NE(read->GetUserSlotInfo(5), nullptr);
  EXPECT_EQ(read->GetUserSlotInfo(5)->GetVersion(), 0x102);
  // Slots come from the image alone: the default module is not put into slot 0 when the image
  // leaves it empty.
  EXPECT_EQ(read->GetUserSlotInfo(0), nullptr);
  EXPECT_EQ(Common(*read, 0)->GetJogSpeed(), -5);
  EXPECT_EQ(read->IsExistActNum(7), 1);
  EXPECT_EQ(read->IsExistActNum(8), 0);
  ASSERT_EQ(read->GetMotionPatternList()->GetSize(), 2);
  EXPECT_EQ(static_cast<CVRKMotionPatternItem*>(read->GetMotionPatternList()->GetAt(0))->GetPatternString(),
            QStringLiteral("가1"));
  EXPECT_EQ(read->GetPatternDataSize(), 4);
  EXPECT_EQ(Image(*read), image);
}

// The width of a data address depends on the series and the version text. A wide type with version
// 2 uses six bytes, with a device code in front of the address; the other cases here use four. The
// area is 18 bytes in both forms, so the action count stays in place.
TEST_F(ParamDataTest, DataAddressForms) {
  struct Case {
    int series;
    const char* version;
    QByteArray bytes;
  };
  const Case cases[] = {
      {kW, "2", Bytes({0x00, 0x88, 0x34, 0x12, 0, 0}) + QByteArray(12, '\0')},
      {kW, "1", Bytes({0x34, 0x12, 0, 0}) + QByteArray(14, '\0')},
      {kS, "2", Bytes({0x34, 0x12, 0, 0}) + QByteArray(14, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.series) + " " + c.version);
    auto model = Make(c.series, 'A');
    model->SetVersion(QLatin1String(c.version));
    model->SetCommonDataDeviceAddr(0x1234);
    const QByteArray image = Image(*model);
    // No slots are set, so the motion part starts at 4600; the last 2 skips the flag word.
    EXPECT_EQ(At(image, 4600 + 2 + 160 + 2, 18), c.bytes);
    auto read = Make(c.series, 'A');
    ASSERT_GT(read->ParsingBin(image.constData(), static_cast<int>(image.size())), 0);
    EXPECT_EQ(read->GetCommonDataDeviceAddr(), 0x1234u);
    EXPECT_EQ(read->GetActDataDeviceAddr(), 0u);
  }
  // The version 12a also selects the six-byte form. The second address carries code 0xC0, and the
  // first one, being 0, is written without any code.
  auto both = Make(kW, 'A');
  both->SetVersion(QStringLiteral("12a"));
  both->SetActDataDeviceAddr(0x10);
  EXPECT_EQ(At(Image(*both), 4600 + 2 + 160 + 2, 12), Bytes({0, 0, 0, 0, 0, 0, 0x00, 0xC0, 0x10, 0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Reader refusals

QByteArray SetLE16(QByteArray image, int at, int value) {
  // The image is passed by value, so the caller's copy stays valid and calls can be nested.
  image[at] = static_cast<char>(value & 0xFF);
  image[at + 1] = static_cast<char>(value >> 8);
  return image;
}

// Changes only the little-endian length in the first four bytes, not the array's size, so the two
// can be made to disagree.
QByteArray SetLength(QByteArray image, int length) {
  for (int i = 0; i < 4; ++i) image[i] = static_cast<char>((static_cast<unsigned>(length) >> (8 * i)) & 0xFF);
  return image;
}

// The default image with one pattern item of these bytes appended.
QByteArray WithPatternBytes(const QByteArray& image, const QByteArray& text) {
  // Works only on the 5300-byte default image, which has its pattern count at 5296 and the items'
  // byte count at 5298. The caller supplies the terminating NUL as part of the text, or leaves it
  // out on purpose.
  QByteArray out = SetLE16(SetLE16(image, 5296, 1), 5298, static_cast<int>(2 + text.size()));
  out += Bytes({1, 0}) + text;
  return SetLength(out, static_cast<int>(out.size()));
}

TEST_F(ParamDataTest, DamagedImagesAreRefusedAndGiveTheDefaults) {
  // The call is needed for the image it leaves in the buffer; the model itself is dropped.
  Start(kS, 'A');
  const QByteArray valid = buffer.left(5300);
  const QByteArray full = SetLength(buffer, 16385);

  struct Case {
    const char* what;
    QByteArray image;
  };
  QByteArray u17 = valid;
  // Byte 503 is the low byte of the big-endian slot count, whose limit is 16.
  u17[503] = 17;
  QByteArray slot16 = valid;
  // Byte 4600 is the slot number of the first block; valid numbers are 0 to 15.
  slot16[4600] = 16;
  QByteArray n17 = valid;
  // Byte 157 is the low byte of the latch count, which is limited to 16 as well.
  n17[157] = 17;
  const Case cases[] = {
      {"length 4601", SetLength(valid, 4601)},
      {"length past the bytes given", full},
      {"cut short of its length", valid.left(5299)},
      {"17 slots", u17},
      {"a block for slot 16", slot16},
      {"17 latch entries", n17},
      {"one axis", SetLE16(valid, 5112, 1)},
      {"three axes", SetLE16(valid, 5112, 3)},
      {"1000 actions", SetLE16(valid, 5294, 1000)},
      {"a pattern text without NUL", WithPatternBytes(valid, "1,2")},
      {"a 256-byte pattern text", WithPatternBytes(valid, QByteArray(256, '1') + '\0')},
      {"too short for a length", valid.left(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = Make(kS, 'A');
    // The model is given settings of its own, so that the final comparison shows that a refused
    // image leaves neither these nor half-read values behind.
    model->SetVersion(QStringLiteral("7"));
    model->SetConstScanRun(9);
    AddAction(*model, 1);
    (void)model->SetUserSlotInfo(3, std::make_unique<CVRKSlotInfo>(3, 1, 1, nullptr));
    ScopedMessageBoxes boxes;
    const ExactBuffer exact(c.image);
    EXPECT_EQ(model->ParsingBin(exact.data(), exact.size()), 0);
    // One message for each refusal, however much of the image is wrong.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, Message(Msg::kImageDamaged));
    EXPECT_EQ(boxes.shown()[0].caption, Message(VRKMessageMessages::kCaption));
    // The valid image is the default one, so equality means that all written settings went back to
    // their defaults.
    EXPECT_EQ(Image(*model), valid);
  }

  // A pattern of 255 bytes and a type without motion with C = 5 read fine.
  auto model = Make(kS, 'A');
  // 255 bytes and a NUL is the longest text accepted, one byte under the refused case above.
  const QByteArray longest = WithPatternBytes(valid, QByteArray(255, '1') + '\0');
  const ExactBuffer exact(longest);
  EXPECT_EQ(model->ParsingBin(exact.data(), exact.size()), exact.size());
  auto plain = Make(kS, 'E');
  // An axis count of 5 is refused for a motion type, but a type without motion reads past it and
  // stops at 5114.
  const ExactBuffer five(SetLE16(valid, 5112, 5));
  EXPECT_EQ(plain->ParsingBin(five.data(), five.size()), 5114);
}

// ---------------------------------------------------------------------------
// Slots

TEST_F(ParamDataTest, AReadReplacesTheUserSlots) {
  auto model = Make(kS, 'A');
  (void)model->SetUserSlotInfo(0, std::make_unique<CVRKSlotInfo>(0, 1, 1, nullptr));
  // Taken while only slot 0 is filled, so reading it later has to empty slot 3.
  const QByteArray one = Image(*model);
  (void)model->SetUserSlotInfo(3, std::make_unique<CVRKSlotInfo>(3, 2, 2, nullptr));
  ASSERT_GT(model->ParsingBin(one.constData(), static_cast<int>(one.size())), 0);
  EXPECT_NE(model->GetUserSlotInfo(0), nullptr);
  EXPECT_EQ(model->GetUserSlotInfo(3), nullptr);
  EXPECT_EQ(model->GetSlotCount(), 1);

  // Two blocks naming one slot: the later wins.
  (void)model->SetUserSlotInfo(1, std::make_unique<CVRKSlotInfo>(1, 5, 5, nullptr));
  QByteArray two = Image(*model);
  // Overwrites the slot number of the second block, so both blocks now name slot 0.
  two[4600 + 512] = 0;
  ASSERT_GT(model->ParsingBin(two.constData(), static_cast<int>(two.size())), 0);
  EXPECT_EQ(model->GetUserSlotInfo(0)->GetModuleCode(), 5);
  EXPECT_EQ(model->GetUserSlotInfo(1), nullptr);
  // The count follows the occupied slots, not the two blocks in the image.
  EXPECT_EQ(model->GetSlotCount(), 1);
}

TEST_F(ParamDataTest, SlotEntriesStayAtTheirSlotNumbers) {
  auto model = Make(kS, 'A');
  for (int i = 0; i < 3; ++i)
    (void)model->SetUserSlotInfo(i, std::make_unique<CVRKSlotInfo>(i, i + 1, 0, nullptr));
  // Deleting leaves a hole; later entries do not move down. The number 16 on the next line is
  // outside the array and changes nothing.
  model->DeleteUserSlotInfo(1);
  model->DeleteUserSlotInfo(16);
  EXPECT_EQ(model->GetUserSlotInfo(0)->GetSlotNo(), 0);
  EXPECT_EQ(model->GetUserSlotInfo(1), nullptr);
  EXPECT_EQ(model->GetUserSlotInfo(2)->GetSlotNo(), 2);
  EXPECT_EQ(model->GetUserSlotInfo(16), nullptr);
  EXPECT_EQ(model->GetUserSlotInfo(-1), nullptr);

  // Storing hands back the record replaced; outside the array, the given one.
  auto replaced = model->SetUserSlotInfo(2, std::make_unique<CVRKSlotInfo>(2, 9, 0, nullptr));
  ASSERT_NE(replaced, nullptr);
  // The loop stored code i + 1, so the record handed back for slot 2 has code 3.
  EXPECT_EQ(replaced->GetModuleCode(), 3);
  auto refused = model->SetUserSlotInfo(16, std::make_unique<CVRKSlotInfo>(16, 9, 0, nullptr));
  ASSERT_NE(refused, nullptr);
  // The caller gets its own record back and still owns it, so a refused store loses nothing.
  EXPECT_EQ(refused->GetSlotNo(), 16);
  // Controller slots are a separate set: user slot 0 is filled while this one is empty.
  EXPECT_EQ(model->GetPLCSlotInfo(0), nullptr);
  (void)model->SetPLCSlotInfo(0, std::make_unique<CVRKSlotInfo>(0, 9, 0, nullptr));
  EXPECT_EQ(model->GetPLCSlotInfo(0)->GetModuleCode(), 9);
  EXPECT_EQ(Image(*model).mid(500, 4), Bytes({0, 0, 0, 2}));  // controller slots are not in the image
}

// ---------------------------------------------------------------------------
// Writer refusals and limits

TEST_F(ParamDataTest, AnImageLongerThanTheBufferIsNotWritten) {
  auto model = Start(kS, 'A');
  // Kept to prove that a refused write leaves every byte of the project buffer alone.
  const QByteArray before = buffer;
  // The parts add up to 16950 bytes: 4600 for the head, 16 * 512 for slots, 184 for the axis
  // count, axes, addresses and action count, 60 * 24 for actions, 4 for the pattern header and 10
  // * 253 for patterns.
  for (int i = 0; i < 16; ++i)
    (void)model->SetUserSlotInfo(i, std::make_unique<CVRKSlotInfo>(i, 0x10, 0x65, nullptr));
  for (int i = 1; i <= 60; ++i) AddAction(*model, i);
  for (int i = 1; i <= 10; ++i) AddPattern(*model, i, QString(250, QLatin1Char('1')));
  ScopedMessageBoxes boxes;
  EXPECT_EQ(model->MakeBin(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, Message(Msg::kImageTooLong, QStringLiteral("16950")));
  EXPECT_EQ(buffer, before);
  // Size and slot count still describe the last successful write, even though sixteen slots are
  // now held.
  EXPECT_EQ(model->GetSizeOfParam(), 5300);
  EXPECT_EQ(model->GetSlotCount(), 1);
}

TEST_F(ParamDataTest, PatternTextsOver255BytesAreNotWritten) {
  auto model = Start(kS, 'A');
  const QByteArray before = buffer;
  AddPattern(*model, 1, QString(255, QLatin1Char('1')));
  // The limit counts encoded bytes, not characters: 127 Korean characters take 254 bytes and the
  // two digits make 256, from only 129 characters.
  AddPattern(*model, 2, QString(127, QChar(0xAC00)) + QStringLiteral("12"));  // 256 bytes
  ScopedMessageBoxes boxes;
  EXPECT_EQ(model->MakeBin(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The message names the pattern's number, not its place in the list, which would be 1.
  EXPECT_EQ(boxes.shown()[0].text, Message(Msg::kPatternTooLong, QStringLiteral("2")));
  EXPECT_EQ(buffer, before);

  // The item is taken into a unique_ptr before RemoveAt drops it from the list, so that it is
  // freed when the test ends.
  std::unique_ptr<CObject> tooLong(model->GetMotionPatternList()->GetAt(1));
  model->GetMotionPatternList()->RemoveAt(1);
  // The remaining pattern is exactly at the limit: 2 bytes of number, 255 of text and a NUL.
  EXPECT_EQ(model->MakeBin(), 5300 + 2 + 256);
  EXPECT_EQ(At(buffer, 5300, 258), Bytes({1, 0}) + QByteArray(255, '1') + '\0');
}

TEST_F(ParamDataTest, LatchEntriesStopAtSixteen) {
  auto model = Make(kS, 'A');
  for (int code = 1; code <= 16; ++code) {
    auto entry = std::make_unique<CVRKRatchInfo>();
    entry->SetDeviceCode(code);
    ASSERT_EQ(model->AddLatch(std::move(entry)), 1);
  }
  auto seventeenth = std::make_unique<CVRKRatchInfo>();
  seventeenth->SetDeviceCode(0x88);
  // The code is new and all sixteen places are taken, so the entry is refused.
  EXPECT_EQ(model->AddLatch(std::move(seventeenth)), 0);
  EXPECT_EQ(model->RefreshLatchData(), 1);  // the tag M finds no room either
  EXPECT_EQ(model->GetLatchSize(), 16);
  const QByteArray image = Image(*model);
  EXPECT_EQ(At(image, 156, 6), Bytes({0, 16, 0, 0, 0, 0}));
  // Entry 15 is the last one, 15 * 8 bytes after the first; its leading byte is its code.
  EXPECT_EQ(At(image, 162 + 15 * 8, 1), Bytes({16}));

  // Same code replaces; DeleteLatch removes by code.
  auto same = std::make_unique<CVRKRatchInfo>();
  same->SetDeviceCode(3);
  same->SetStartAddr(99);
  // Accepted although the list is full, because the entry with code 3 is replaced in place and
  // keeps index 2.
  EXPECT_EQ(model->AddLatch(std::move(same)), 1);
  EXPECT_EQ(model->GetLatchByCode(3)->GetStartAddr(), 99);
  CVRKRatchInfo copy;
  EXPECT_EQ(model->GetLatchIndexByCode(3, &copy), 2);
  EXPECT_EQ(copy.GetStartAddr(), 99);
  // Deletion matches the code, so a copy serves as well as the model's own entry.
  EXPECT_EQ(model->DeleteLatch(&copy, 0), 1);
  // A null second argument asks for the index alone; -1 means that no entry has the code.
  EXPECT_EQ(model->GetLatchIndexByCode(3, nullptr), -1);
  EXPECT_EQ(model->DeleteLatch(&copy, 0), 0);
  CVRKRatchInfo* held = model->GetLatchByCode(4);
  EXPECT_EQ(model->DeleteLatch(held, 1), 1);
  // Sixteen entries less codes 3 and 4.
  EXPECT_EQ(model->GetLatchSize(), 14);
}

TEST_F(ParamDataTest, PatternDataAndArgumentsOutsideTheirRanges) {
  auto model = Make(kS, 'A');
  const QByteArray big(65536, 'x');
  // The largest size accepted is 65535; one byte more is refused and leaves the stored size at 0.
  EXPECT_EQ(model->SetPatternData(big.constData(), 65536), 0);
  EXPECT_EQ(model->GetPatternDataSize(), 0);
  EXPECT_EQ(model->SetPatternData(big.constData(), 65535), 1);
  // A size above the limit is cut to 65535, while a smaller one shortens the data.
  model->SetPatternDataSize(70000);
  EXPECT_EQ(model->GetPatternDataSize(), 65535);
  model->SetPatternDataSize(10);
  EXPECT_EQ(model->GetPatternDataSize(), 10);

  // Timers run from 0 to 2 and the second argument is 0 or 1. Calls outside that are ignored, so
  // the defaults must still be there.
  model->SetTimerAddressRange(3, 0, 1);
  model->SetTimerAddressRange(0, 2, 1);
  model->SetTimerAddressRange(-1, 0, 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(model->GetTimerAddressRange(i), (std::array{0, 127, 128, 255, 0, 0}[i]));
  EXPECT_EQ(model->GetTimerAddressRange(6), 0);
  // There are eight interrupts, 0 to 7.
  model->SetTimeIntrruptTime(8, 5);
  EXPECT_EQ(model->GetTimeIntrruptTime(8), 0);
  EXPECT_EQ(model->GetAtLatch(0), nullptr);
  EXPECT_EQ(model->GetModule(256), nullptr);
  EXPECT_EQ(model->GetTag(0, 1), nullptr);

  // Labels keep whole characters of at most 15 bytes.
  model->SetTimeIntrruptLabel(0, QString(8, QChar(0xAC00)));
  // Eight characters would need 16 bytes, so the label keeps seven, which are 14 bytes.
  EXPECT_EQ(model->GetTimeIntrruptLabel(0), QString(7, QChar(0xAC00)));
}

TEST_F(ParamDataTest, TextsAreCutAfterTheirLastWholeCharacter) {
  auto model = Make(kS, 'A');
  model->SetVersion(QStringLiteral("1") + QString(8, QChar(0xAC00)));  // 17 bytes
  const QByteArray image = Image(*model);
  // A cut at 16 bytes would split the eighth Korean character. The text stops after the seventh,
  // at 15 bytes, and a NUL fills the last place.
  EXPECT_EQ(At(image, 4, 16), QByteArray("1") + QByteArray("\xB0\xA1", 2).repeated(7) + '\0');
  auto read = Make(kS, 'A');
  ASSERT_GT(read->ParsingBin(image.constData(), static_cast<int>(image.size())), 0);
  EXPECT_EQ(read->GetVersion(), QStringLiteral("1") + QString(7, QChar(0xAC00)));
}

TEST_F(ParamDataTest, SetModifiedTellsTheMainWindow) {
  auto model = Make(kS, 'A');
  ScopedMainWindow window;
  model->SetModified(1, 1);
  // The model writes through the pointer that Make gave it; the fixture starts this value at -1,
  // so 1 can come only from the call.
  EXPECT_EQ(modified, 1);
  ASSERT_EQ(window.receiver.received.size(), 1u);
  EXPECT_EQ(window.receiver.received[0].message, kv::UM_PROGRAM_CHANGED);
  EXPECT_EQ(window.receiver.received[0].wParam, 0u);
  EXPECT_EQ(window.receiver.received[0].lParam, 1);
}

// ---------------------------------------------------------------------------
// Print

TEST_F(ParamDataTest, ListingOfTheDefaults) {
  auto model = Start(kS, 'A');
  QStringList lines;
  model->MakePrintData(lines);
  // Line (2) is absent because the default filter is 0, and (4) says not use because the constant
  // scan time is 0.
  QStringList expected{"1. Parameter : Common Items",
                       "",
                       "    (1) Output Option : Output after completing which it scans",
                       "    (3) Expansion module function operational condition : Only run mode operation",
                       "    (4) Settlement flag operation : not use",
                       "",
                       "    (5) Latch device set",
                       "         > M : 512 ~ 1023",
                       "",
                       "    (6) Time Interrupt"};
  for (int i = 1; i <= 8; ++i) expected << QStringLiteral("        > TINT[%1] :: Time(0*10ms)").arg(i);
  expected << ""
           << "    (7) Timer scope set"
           << "        > 100ms :: 0 ~ 127"
           << "        >  10ms :: 128 ~ 255"
           << ""
           << "2. Parameter : Expansion set"
           << ""
           << "    Slot No : 0"
           << "    Module : BASE IO"
           << "    Version : V1.01"
           << "    (1) FILTER Set"
           << "        > Not Use"
           << ""
           << "    (2) Interrupt Set"
           << "        > Not Use"
           << "3. Parameter : Motion Item" << QStringLiteral("    1) 채널축 수 : 2");
  // Stops the test if the listing is short, before the sections are cut out of it.
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(lines.mid(0, expected.size()), expected);
  const QStringList rest = lines.mid(expected.size());
  // Two axes print 26 lines each, then come one line for the action count and one for the pattern
  // count.
  ASSERT_EQ(rest.size(), 2 * 26 + 2);
  EXPECT_EQ(rest[52], QStringLiteral("    2) 동작아이템 수 : 0"));
  EXPECT_EQ(rest[53], QStringLiteral("    3) 패턴아이템 수 : 0"));
}

TEST_F(ParamDataTest, ListingVariants) {
  auto model = Start(kS, 'A');
  model->SetDefaultFilter(2);
  model->SetConstScanRun(100);
  model->GetAtLatch(0)->SetUseLatchDevice(0);
  AddPattern(*model, 1, QStringLiteral("1,2"));
  AddPattern(*model, 2, QString());
  AddPattern(*model, 3, QStringLiteral("3"));
  QStringList lines;
  model->MakePrintData(lines);
  // Filter 2 is looked up in the description's default filters, and setting it makes the line
  // appear.
  EXPECT_TRUE(lines.contains(QStringLiteral("    (2) Default filter price : 10 ms")));
  EXPECT_TRUE(lines.contains(QStringLiteral("    (4) Settlement flag operation : 100 msec")));
  // An entry that is not latched stays in the listing with asterisks for its range.
  EXPECT_TRUE(lines.contains(QStringLiteral("         > M : **** ~ ****")));
  // Three patterns were added but two are counted: the one with an empty text is left out of both
  // the count and the lines.
  const qsizetype count = lines.indexOf(QStringLiteral("    3) 패턴아이템 수 : 2"));
  ASSERT_GE(count, 0);
  EXPECT_EQ(lines.mid(count + 1),
            (QStringList{"        > Serial Number : 1", "            - Motion Pattern String : 1,2",
                         "        > Serial Number : 3", "            - Motion Pattern String : 3"}));

  while (model->GetLatchSize() > 0) model->DeleteLatch(model->GetAtLatch(0), 1);
  auto plain = Start(kS, 'E');
  while (plain->GetLatchSize() > 0) plain->DeleteLatch(plain->GetAtLatch(0), 1);
  // Drops the first model's lines, which would break the checks for missing text and for the last
  // line.
  lines.clear();
  plain->MakePrintData(lines);
  EXPECT_TRUE(lines.contains(QStringLiteral("    (5) Latch device set  : None")));
  EXPECT_FALSE(lines.contains(QStringLiteral("3. Parameter : Motion Item")));
  // A type without motion has no third section, so the listing ends with the slot's interrupt
  // settings.
  EXPECT_EQ(lines.last(), QStringLiteral("        > Not Use"));
}

}  // namespace
