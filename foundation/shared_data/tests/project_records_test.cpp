/*
 * Fixes the binary layout of two records byte by byte: the 1382-byte project property and the
 * 292-byte device configuration. The image helpers write a record and check the reported size;
 * nonZero and range then show which bytes a single field touched, which works because a fresh
 * record writes zeros throughout. Most tests parse the image into a second record and compare.
 * Parsing returns the image size, or 0 for a buffer that is too short, in which case the record
 * keeps its old values. The description records are checked last, for their defaults and for an
 * image without bytes.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "foundation/shared_data/VRKDeviceConfig.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "platform/codepage.h"

namespace {

// "한" (U+D55C) is two bytes in the Korean code page: C7 D1.
const QChar kHan(0xD55C);

// The size check has to be an EXPECT: a GoogleTest ASSERT returns without a value, so it compiles
// just in functions that return void.
QByteArray image(const CVRKProjectProperty& p) {
  QByteArray b;
  EXPECT_EQ(p.MakeBin(b), 1382);
  return b;
}

QByteArray image(const CVRKDeviceConfig& c) {
  QByteArray b;
  EXPECT_EQ(c.MakeBin(b), 292);
  return b;
}

// Offsets of the nonzero bytes of an image.
std::vector<int> nonZero(const QByteArray& b) {
  std::vector<int> result;
  for (int i = 0; i < b.size(); ++i)
    if (b[i] != '\0') result.push_back(i);
  return result;
}

// The second argument is a count, not an end: range(8, 256) yields 8 to 263.
std::vector<int> range(int from, int count) {
  std::vector<int> result;
  for (int i = 0; i < count; ++i) result.push_back(from + i);
  return result;
}

// ---------------------------------------------------------------- property

TEST(ProjectProperty, FreshRecordWritesAllZeroImage) {
  const CVRKProjectProperty p;
  EXPECT_EQ(image(p), QByteArray(1382, '\0'));
  EXPECT_EQ(p.GetSize(), 1382);
}

TEST(ProjectProperty, EachTextFieldHasItsOffsetAndWidth) {
  // Together with the three numbers tested below, these fields cover the image without a gap:
  // fileName ends at 640 + 128 = 768, where seriesCode starts, title ends at 1126, where language
  // starts, and spare ends at 1130 + 252 = 1382. Changing one width shifts all that follows it and
  // breaks existing images.
  const struct {
    QString CVRKProjectProperty::*field;
    int offset;
    int width;
  } fields[] = {{&CVRKProjectProperty::version, 0, 128},      {&CVRKProjectProperty::pathName, 128, 512},
                {&CVRKProjectProperty::fileName, 640, 128},   {&CVRKProjectProperty::seriesName, 776, 32},
                {&CVRKProjectProperty::typeName, 808, 32},    {&CVRKProjectProperty::deviceInfoPath, 840, 128},
                {&CVRKProjectProperty::writtenDate, 968, 20}, {&CVRKProjectProperty::writer, 988, 32},
                {&CVRKProjectProperty::company, 1020, 32},    {&CVRKProjectProperty::comment, 1052, 42},
                {&CVRKProjectProperty::title, 1094, 32},      {&CVRKProjectProperty::spare, 1130, 252}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.offset);
    // A text longer than the field fills exactly the field and nothing else.
    CVRKProjectProperty p;
    // Seven characters too many would spill into the next field, or past the end for spare, if the
    // writer did not cut at the width.
    p.*f.field = QString(f.width + 7, QLatin1Char('x'));
    const QByteArray b = image(p);
    ASSERT_EQ(b.size(), 1382);
    EXPECT_EQ(nonZero(b), range(f.offset, f.width));
    CVRKProjectProperty back;
    EXPECT_EQ(back.ParsingBin(b), 1382);
    EXPECT_EQ(back.*f.field, QString(f.width, QLatin1Char('x')));
  }
}

TEST(ProjectProperty, NumbersAreLittleEndianAtTheirOffsets) {
  const struct {
    int CVRKProjectProperty::*field;
    int offset;
  } fields[] = {{&CVRKProjectProperty::seriesCode, 768},
                {&CVRKProjectProperty::typeCode, 772},
                {&CVRKProjectProperty::language, 1126}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.offset);
    CVRKProjectProperty p;
    // Four different nonzero bytes show both the byte order and the full width; with a value such
    // as 1, three of the bytes would be invisible to nonZero.
    p.*f.field = 0x04030201;
    const QByteArray b = image(p);
    EXPECT_EQ(nonZero(b), range(f.offset, 4));
    EXPECT_EQ(b.mid(f.offset, 4), QByteArray("\x01\x02\x03\x04", 4));
    CVRKProjectProperty back;
    back.ParsingBin(b);
    EXPECT_EQ(back.*f.field, 0x04030201);
  }
  // All four bytes are FF here, so the reader has to give back a signed value and not 4294967295.
  CVRKProjectProperty negative;
  negative.language = -1;
  CVRKProjectProperty back;
  back.ParsingBin(image(negative));
  EXPECT_EQ(back.language, -1);
}

TEST(ProjectProperty, FullRecordRoundTrips) {
  CVRKProjectProperty p;
  p.version = QStringLiteral("VT VER1.00");
  p.pathName = QStringLiteral("C:\\Projects\\프로젝트\\main.kvp");
  p.fileName = QStringLiteral("main.kvp");
  p.seriesCode = 0x8A;
  p.typeCode = 3;
  p.seriesName = QStringLiteral("VT-S");
  p.typeName = QStringLiteral("VT-S16");
  p.deviceInfoPath = QStringLiteral("8A03\\deviceinfo.xml");
  p.writtenDate = QStringLiteral("2024/05/17");
  p.writer = QStringLiteral("홍길동");
  p.company = QStringLiteral("Morvanex");
  p.comment = QStringLiteral("라인 1 제어");
  p.title = QStringLiteral("Line 1");
  p.language = 1;
  p.spare = QStringLiteral("spare");
  const QByteArray b = image(p);
  // The text has ten characters, and the eleventh byte is the zero fill that ends it inside its
  // 128-byte field.
  EXPECT_EQ(b.mid(0, 11), QByteArray("VT VER1.00\0", 11));

  CVRKProjectProperty back;
  ASSERT_EQ(back.ParsingBin(b), 1382);
  EXPECT_EQ(back.version, p.version);
  EXPECT_EQ(back.pathName, p.pathName);
  EXPECT_EQ(back.fileName, p.fileName);
  EXPECT_EQ(back.seriesCode, p.seriesCode);
  EXPECT_EQ(back.typeCode, p.typeCode);
  EXPECT_EQ(back.seriesName, p.seriesName);
  EXPECT_EQ(back.typeName, p.typeName);
  EXPECT_EQ(back.deviceInfoPath, p.deviceInfoPath);
  EXPECT_EQ(back.writtenDate, p.writtenDate);
  EXPECT_EQ(back.writer, p.writer);
  EXPECT_EQ(back.company, p.company);
  EXPECT_EQ(back.comment, p.comment);
  EXPECT_EQ(back.title, p.title);
  EXPECT_EQ(back.language, p.language);
  EXPECT_EQ(back.spare, p.spare);
  // Writing the parsed record again compares all 1382 bytes, including the fill behind each text,
  // which the comparisons above do not see.
  EXPECT_EQ(image(back), b);
  EXPECT_EQ(back.GetSize(), 1382);
}

TEST(ProjectProperty, KoreanWriterIsCutAtTheFieldWidth) {
  CVRKProjectProperty p;
  // Twenty syllables need 40 bytes, but the field has 32, so 16 of them stay. The width counts
  // encoded bytes, not characters.
  p.writer = QString(20, kHan);
  p.company = QStringLiteral("C");
  const QByteArray b = image(p);
  QByteArray expected;
  for (int i = 0; i < 16; ++i) expected.append("\xC7\xD1", 2);
  EXPECT_EQ(b.mid(988, 32), expected);
  EXPECT_EQ(b.at(1020), 'C');  // the next field starts right after the cut

  CVRKProjectProperty back;
  back.ParsingBin(b);
  EXPECT_EQ(back.writer, QString(16, kHan));
  EXPECT_EQ(back.company, QStringLiteral("C"));
}

TEST(ProjectProperty, TextThatExactlyFillsItsFieldHasNoTerminatorAndReadsBackWhole) {
  CVRKProjectProperty p;
  p.seriesName = QString(16, kHan);                        // 32 bytes in a 32-byte field
  p.typeName = QString(32, QLatin1Char('T'));              // 32 bytes in a 32-byte field
  // The trailing blank brings the text to 20 bytes and must survive, so the reader may not trim.
  p.writtenDate = QStringLiteral("2024/05/17 12:00:00 ");  // 20 bytes in a 20-byte field
  p.deviceInfoPath = QStringLiteral("N");
  const QByteArray b = image(p);
  // Byte 807 is the second half of the sixteenth syllable and byte 808 already belongs to
  // typeName. With no zero between them, a reader that looked for a terminator instead of stopping
  // at the width would run on into the next field.
  EXPECT_EQ(b.at(776 + 31), '\xD1');
  EXPECT_EQ(b.at(808), 'T');
  EXPECT_EQ(b.at(808 + 31), 'T');
  EXPECT_EQ(b.at(987), ' ');

  CVRKProjectProperty back;
  back.ParsingBin(b);
  EXPECT_EQ(back.seriesName, p.seriesName);
  EXPECT_EQ(back.typeName, p.typeName);
  EXPECT_EQ(back.writtenDate, p.writtenDate);
  EXPECT_EQ(back.deviceInfoPath, QStringLiteral("N"));
}

TEST(ProjectProperty, TextIsStoredUpToACharacterTheCodePageLacks) {
  CVRKProjectProperty p;
  // The emoji has no Korean code page form. Writing stops there, so "CD" is lost too although it
  // could be encoded, and just the two bytes of "AB" are stored at 1094 and 1095.
  p.title = QStringLiteral("AB") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("CD");
  const QByteArray b = image(p);
  EXPECT_EQ(nonZero(b), range(1094, 2));
  CVRKProjectProperty back;
  back.ParsingBin(b);
  EXPECT_EQ(back.title, QStringLiteral("AB"));
}

TEST(ProjectProperty, ShortBufferIsRefusedAndLongerOneReadsTheImageOnly) {
  CVRKProjectProperty p;
  p.title = QStringLiteral("kept");
  p.seriesCode = 7;
  CVRKProjectProperty source;
  source.title = QStringLiteral("new");
  QByteArray b = image(source);

  // One byte short is enough to be refused, and the length has to be checked before the first
  // field is assigned, or title and seriesCode would already have changed.
  EXPECT_EQ(p.ParsingBin(QByteArrayView(b).first(1381)), 0);
  EXPECT_EQ(p.ParsingBin(QByteArrayView()), 0);
  EXPECT_EQ(p.title, QStringLiteral("kept"));
  EXPECT_EQ(p.seriesCode, 7);

  b.append(QByteArray(100, 'z'));  // the next block of a file follows
  EXPECT_EQ(p.ParsingBin(b), 1382);
  EXPECT_EQ(p.title, QStringLiteral("new"));
  EXPECT_EQ(p.seriesCode, 0);
  // spare is the last field and ends at byte 1382, so an empty text here shows that none of the
  // 'z' bytes behind the image leaked in.
  EXPECT_EQ(p.spare, QString());
}

TEST(ProjectProperty, MakeBinReplacesTheBuffer) {
  // The buffer starts with text so that appending to it, or leaving its bytes in place, would show
  // up in the comparison.
  QByteArray b("old contents");
  EXPECT_EQ(CVRKProjectProperty().MakeBin(b), 1382);
  EXPECT_EQ(b, QByteArray(1382, '\0'));
}

// ---------------------------------------------------- device configuration

TEST(DeviceConfig, FreshRecordWritesAllZeroImage) {
  const CVRKDeviceConfig c;
  EXPECT_EQ(image(c), QByteArray(292, '\0'));
  EXPECT_EQ(c.GetSize(), 292);
}

TEST(DeviceConfig, NumbersHaveTheirOffsets) {
  // The gap between 4 + 4 = 8 and 264 is the 256-byte parameterDll text, and the two definition
  // counts follow the last of these numbers at 284 and 288.
  const struct {
    int CVRKDeviceConfig::*field;
    int offset;
  } fields[] = {{&CVRKDeviceConfig::programSteps, 0},       {&CVRKDeviceConfig::functionControls, 4},
                {&CVRKDeviceConfig::virtualBitCode, 264},   {&CVRKDeviceConfig::virtualWordCode, 268},
                {&CVRKDeviceConfig::unknownBitCode, 272},   {&CVRKDeviceConfig::unknownWordCode, 276},
                {&CVRKDeviceConfig::indexRegisterCode, 280}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.offset);
    CVRKDeviceConfig c;
    c.*f.field = 0x04030201;
    const QByteArray b = image(c);
    EXPECT_EQ(nonZero(b), range(f.offset, 4));
    EXPECT_EQ(b.mid(f.offset, 4), QByteArray("\x01\x02\x03\x04", 4));
    CVRKDeviceConfig back;
    ASSERT_EQ(back.ParsingBin(b), 292);
    EXPECT_EQ(back.*f.field, 0x04030201);
  }
}

TEST(DeviceConfig, ParameterDllIsA256ByteTextField) {
  CVRKDeviceConfig c;
  c.parameterDll = QString(300, QLatin1Char('p'));
  QByteArray b = image(c);
  // Of the 300 characters 256 are kept, at offsets 8 to 263; the next byte is the start of
  // virtualBitCode and has to stay zero.
  EXPECT_EQ(nonZero(b), range(8, 256));

  c.parameterDll = QStringLiteral("VRKParam_S.dll");
  b = image(c);
  CVRKDeviceConfig back;
  back.ParsingBin(b);
  EXPECT_EQ(back.parameterDll, QStringLiteral("VRKParam_S.dll"));
}

TEST(DeviceConfig, ImageCountsTheDefinitionsWhichHaveNoBytes) {
  CVRKDeviceConfig c;
  for (int i = 0; i < 2; ++i) c.bitDefinitions.push_back(std::make_unique<CXMLDeviceInfo>());
  c.wordDefinitions.push_back(std::make_unique<CXMLDeviceInfo>());
  c.deviceDefinitions.push_back(std::make_unique<CXMLDeviceInfo>());  // not part of the image
  const QByteArray b = image(c);
  EXPECT_EQ(b.size(), 292);
  // The counts are little-endian numbers, so small values show in their lowest byte alone: two bit
  // definitions at 284 and one word definition at 288. The contents of the definitions are not
  // saved, just how many there are.
  EXPECT_EQ(nonZero(b), (std::vector<int>{284, 288}));
  EXPECT_EQ(b.at(284), 2);
  EXPECT_EQ(b.at(288), 1);
}

TEST(DeviceConfig, ParsingCountsAddsEmptyDefinitionsAndReplacesOldOnes) {
  QByteArray b(292, '\0');
  // Setting the low byte gives a count of 3. The word count stays 0 while the record already holds
  // one word definition, so parsing has to clear that list rather than skip it.
  b[284] = 3;
  b[288] = 0;
  CVRKDeviceConfig c;
  c.wordDefinitions.push_back(std::make_unique<CXMLDeviceInfo>());
  ASSERT_EQ(c.ParsingBin(b), 292);
  ASSERT_EQ(c.bitDefinitions.size(), 3u);
  EXPECT_TRUE(c.wordDefinitions.empty());
  for (const auto& d : c.bitDefinitions) {
    // The new definitions carry their default codes, since the image holds nothing to fill them
    // with.
    EXPECT_EQ(d->wordCode, -1);
    EXPECT_EQ(d->bitCode, -1);
  }
  // Reading the image again must not double the definitions.
  ASSERT_EQ(c.ParsingBin(b), 292);
  EXPECT_EQ(c.bitDefinitions.size(), 3u);
  EXPECT_EQ(image(c), b);
}

TEST(DeviceConfig, CountsOutsideTheSaneRangeAreHeld) {
  QByteArray b(292, '\0');
  // A count comes straight from the buffer and decides how many objects are created. A negative
  // one has to give an empty list, and a huge one has to stop at kMaxImageDefinitions, or parsing
  // would try to create over two billion objects.
  b.replace(284, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));  // -1
  b.replace(288, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));  // 2^31 - 1
  CVRKDeviceConfig c;
  ASSERT_EQ(c.ParsingBin(b), 292);
  EXPECT_TRUE(c.bitDefinitions.empty());
  EXPECT_EQ(c.wordDefinitions.size(), static_cast<size_t>(CVRKDeviceConfig::kMaxImageDefinitions));
}

TEST(DeviceConfig, FieldsOutsideTheImageKeepTheirValues) {
  CVRKDeviceConfig c;
  // These members get values other than their defaults, so the zero image below proves that they
  // take no bytes, and the checks after parsing prove that reading does not reset them.
  c.specialFlagBitCode = 0x11;
  c.specialFlagWordCode = 0x91;
  c.gpUBCode = 0x12;
  c.gpUWCode = 0x92;
  c.firmwareOffset = 64;
  c.firmwareAddress = QStringLiteral("0800");
  c.deviceSymbols.push_back(std::make_unique<CVRKDeviceSymbol>());
  c.specialDevices.push_back(std::make_unique<CVRKSpecialDeviceInfo>());
  c.usedDeviceViews.push_back(std::make_unique<CVRKUsedDeviceViewInfo>());
  c.ubuwRanges.push_back(std::make_unique<CVRKUBUWDeviceRange>());
  c.deviceDefinitions.push_back(std::make_unique<CXMLDeviceInfo>());
  const QByteArray before = image(c);
  EXPECT_EQ(before, QByteArray(292, '\0'));

  CVRKDeviceConfig source;
  // The changed step count proves that the parse did take place; without it, the unchanged members
  // below would also pass for a call that did nothing.
  source.programSteps = 8000;
  ASSERT_EQ(c.ParsingBin(image(source)), 292);
  EXPECT_EQ(c.programSteps, 8000);
  EXPECT_EQ(c.specialFlagBitCode, 0x11);
  EXPECT_EQ(c.specialFlagWordCode, 0x91);
  EXPECT_EQ(c.gpUBCode, 0x12);
  EXPECT_EQ(c.gpUWCode, 0x92);
  EXPECT_EQ(c.firmwareOffset, 64);
  EXPECT_EQ(c.firmwareAddress, QStringLiteral("0800"));
  EXPECT_EQ(c.deviceSymbols.size(), 1u);
  EXPECT_EQ(c.specialDevices.size(), 1u);
  EXPECT_EQ(c.usedDeviceViews.size(), 1u);
  EXPECT_EQ(c.ubuwRanges.size(), 1u);
  EXPECT_EQ(c.deviceDefinitions.size(), 1u);
}

TEST(DeviceConfig, ShortBufferIsRefused) {
  CVRKDeviceConfig c;
  c.programSteps = 4000;
  c.bitDefinitions.push_back(std::make_unique<CXMLDeviceInfo>());
  // Every byte is 1, so a field read from this buffer would become 0x01010101 and could not be
  // mistaken for the old 4000.
  QByteArray b(292, '\x01');
  EXPECT_EQ(c.ParsingBin(QByteArrayView(b).first(291)), 0);
  EXPECT_EQ(c.programSteps, 4000);
  EXPECT_EQ(c.bitDefinitions.size(), 1u);
}

// ------------------------------------------------------ description records

TEST(DescriptionRecords, Defaults) {
  // Codes start at -1 in the records that use it for "not set", while flags and addresses start at
  // 0.
  const CXMLDeviceInfo d;
  EXPECT_EQ(d.wordCode, -1);
  EXPECT_EQ(d.bitCode, -1);
  for (int flag : {d.wordUsed, d.bitUsed, d.gpdevice, d.tcDevice, d.plcdevice, d.showUsedDevice, d.changeUBUW,
                   d.showMonitorSType})
    EXPECT_EQ(flag, 0);
  for (int number : {d.highLen, d.lowLen, d.highMath, d.lowMath, d.startUWAddr, d.endUWAddr, d.startUBAddr,
                     d.endUBAddr, d.directWordAddr, d.directBitAddr})
    EXPECT_EQ(number, 0);
  for (const QString* text :
       {&d.comment, &d.wordSymbol, &d.bitSymbol, &d.usedDeviceName, &d.startAddr, &d.endAddr, &d.dotSymbol})
    EXPECT_TRUE(text->isEmpty());

  const CVRKUsedDeviceViewInfo v;
  EXPECT_EQ(v.flag, 1);
  EXPECT_EQ(v.firstNumber, 16);
  EXPECT_EQ(v.secondNumber, 0);
  EXPECT_EQ(v.firstCode, -1);
  EXPECT_EQ(v.secondCode, -1);
  EXPECT_TRUE(v.name.isEmpty());

  const CVRKDeviceSymbol s;
  EXPECT_EQ(s.number, -1);
  EXPECT_EQ(s.firstCode, -1);
  EXPECT_EQ(s.secondCode, -1);
  EXPECT_TRUE(s.symbol.isEmpty());

  const CVRKSpecialDeviceInfo sp;
  EXPECT_EQ(sp.code, -1);
  EXPECT_EQ(sp.address, 0);

  const CVRKUBUWDeviceRange r;
  // Unlike the records above, a range starts its two codes at 0 instead of -1, so a test for -1
  // does not recognise a fresh one.
  EXPECT_EQ(r.startAddr, 0);
  EXPECT_EQ(r.endAddr, 0);
  EXPECT_EQ(r.firstCode, 0);
  EXPECT_EQ(r.secondCode, 0);
}

TEST(DescriptionRecords, DeviceInfoImageIsEmpty) {
  CXMLDeviceInfo d;
  d.comment = QStringLiteral("Input");
  QByteArray b("junk");
  // The return value 0 is the size of an empty image here, not a refusal, and the buffer is
  // emptied all the same. Parsing likewise takes nothing from its 64 bytes and leaves the comment
  // alone.
  EXPECT_EQ(d.MakeBin(b), 0);
  EXPECT_TRUE(b.isEmpty());
  EXPECT_EQ(d.ParsingBin(QByteArray(64, 'x')), 0);
  EXPECT_EQ(d.comment, QStringLiteral("Input"));
  EXPECT_EQ(d.GetSize(), 0);
}

}  // namespace
