/*
 * Checks fixed-width binary records: RecordWriter puts numbers and text at given offsets,
 * RecordReader gets them back by offset or with a moving cursor, and PutTextField writes one text
 * field straight into a buffer. Text takes one byte for an ASCII character and two for a Korean
 * one, which is why many cases turn on where a field's width falls inside a character. An access
 * outside the record shows up in ok(), while text that is too long is simply cut.
 */
#include <gtest/gtest.h>

#include "platform/record.h"

#include <string>

namespace {

TEST(RecordWriter, WritesLittleAndBigEndianAtOffsets) {
  kv::RecordWriter w(16);
  w.setU8(0, 0xAB);
  w.setI16(1, -2);
  w.setU32(3, 0x01020304);
  w.setU16BE(7, 0x0A0B);
  w.setU32BE(9, 0x11223344);
  EXPECT_TRUE(w.ok());
  // The value -2 is 0xFFFE, stored low byte first as FE FF, while the BE setters store the high
  // byte first. The fields end at offset 12, and the three bytes after them stay zero.
  EXPECT_EQ(w.bytes(), QByteArray("\xAB\xFE\xFF\x04\x03\x02\x01\x0A\x0B\x11\x22\x33\x44\0\0\0", 16));
}

TEST(RecordWriter, WriteOutsideRecordIsDroppedAndReported) {
  kv::RecordWriter w(4);
  w.setU32(1, 0xFFFFFFFF);
  EXPECT_FALSE(w.ok());
  // Four bytes from offset 1 would need offset 4, one past the end. The whole value is dropped,
  // including the three bytes that would have fitted.
  EXPECT_EQ(w.bytes(), QByteArray(4, '\0'));
}

TEST(RecordWriter, TextFieldIsZeroFilledOrCut) {
  kv::RecordWriter w(10);
  // The x filling shows which bytes setText touches: offsets 0 to 4 become AB and three zeros, 5
  // to 7 one Korean character and a zero, and 8 and 9 keep their x.
  w.setBytes(0, QByteArray(10, 'x'));
  w.setText(0, 5, QStringLiteral("AB"));
  w.setText(5, 3, QStringLiteral("가나"));  // four bytes: the second character does not fit
  EXPECT_EQ(w.bytes(), QByteArray("AB\0\0\0\xB0\xA1\0xx", 10));
}

TEST(RecordWriter, TextIsCutAfterTheLastWholeCharacter) {
  struct Case {
    QString text;
    qsizetype width;
    QByteArray field;
  };
  // In width 3 the second Korean character would need bytes 2 and 3, so it is left out and byte 2
  // becomes zero. Width 1 cannot hold even the first one, so the field is all zero.
  const Case cases[] = {
      {QStringLiteral("가나"), 3, QByteArray("\xB0\xA1\0", 3)},
      {QStringLiteral("가나"), 4, QByteArray("\xB0\xA1\xB3\xAA", 4)},
      {QStringLiteral("가나"), 1, QByteArray(1, '\0')},
      {QStringLiteral("A가B"), 2, QByteArray("A\0", 2)},
      {QStringLiteral("A가B"), 3, QByteArray("A\xB0\xA1", 3)},
      {QStringLiteral("Kelvarion"), 4, QByteArray("Kelv", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.width));
    kv::RecordWriter w(c.width);
    w.setBytes(0, QByteArray(c.width, 'x'));
    w.setText(0, c.width, c.text);
    EXPECT_EQ(w.bytes(), c.field);
    // Cutting text to its field is no error, unlike a write outside the record.
    EXPECT_TRUE(w.ok());

    // Read back and written again, the field keeps its bytes.
    kv::RecordWriter again(c.width);
    // Half a character left in the field would be lost in reading, and the second write would put
    // a zero in its place.
    again.setText(0, c.width, kv::RecordReader(w.bytes()).text(0, c.width));
    EXPECT_EQ(again.bytes(), w.bytes());
  }
}

// The field written in place: the text's bytes, zero-filled, never a byte
// outside the field.
TEST(PutTextField, WritesTheFieldAndNothingAround) {
  QString zeroInside = QStringLiteral("AB");
  zeroInside.append(QChar(0));
  zeroInside.append(QStringLiteral("CD"));
  QString zeroBeforeKorean = QStringLiteral("A");
  zeroBeforeKorean.append(QChar(0));
  zeroBeforeKorean.append(QStringLiteral("가"));
  struct Case {
    const char* name;
    QString text;
    qsizetype width;
    QByteArray field;
  };
  // Text ends at a zero character, so AB, zero, CD in width 6 gives AB and four zeros. A character
  // the encoding cannot hold ends it in the same way, with no substitute written and nothing after
  // it kept.
  const Case cases[] = {
      {"empty", QString(), 4, QByteArray(4, '\0')},
      {"ASCII shorter", QStringLiteral("M001"), 6, QByteArray("M001\0\0", 6)},
      {"ASCII exactly", QStringLiteral("M001"), 4, QByteArray("M001", 4)},
      {"ASCII longer", QStringLiteral("Kelvarion"), 4, QByteArray("Kelv", 4)},
      {"ASCII before Korean past the width", QStringLiteral("ABCD가"), 4, QByteArray("ABCD", 4)},
      {"a zero character ends it", zeroInside, 6, QByteArray("AB\0\0\0\0", 6)},
      {"a zero before Korean ends it", zeroBeforeKorean, 4, QByteArray("A\0\0\0", 4)},
      {"Korean", QStringLiteral("가나"), 5, QByteArray("\xB0\xA1\xB3\xAA\0", 5)},
      {"Korean cut after a whole character", QStringLiteral("A가나"), 4, QByteArray("A\xB0\xA1\0", 4)},
      {"an unrepresentable character ends it", QStringLiteral("AB\u0E01CD"), 6, QByteArray("AB\0\0\0\0", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two x bytes on each side of the field reveal a write that starts too early or runs too far.
    QByteArray buffer(c.width + 4, 'x');
    kv::PutTextField(buffer.data() + 2, c.width, c.text);
    EXPECT_EQ(buffer, QByteArray("xx") + c.field + QByteArray("xx"));

    // The record writer gives the same field.
    kv::RecordWriter w(c.width);
    w.setBytes(0, QByteArray(c.width, 'x'));
    w.setText(0, c.width, c.text);
    EXPECT_EQ(w.bytes(), c.field);
  }
}

TEST(RecordReader, ReadsBackWhatWasWritten) {
  kv::RecordWriter w(32);
  w.setI32(0, -123456);
  w.setI64(4, -5);
  w.setText(12, 8, QStringLiteral("Kelv"));
  w.setText(20, 4, QStringLiteral("가나"));  // fills the field exactly
  w.setU8(24, 0x7F);
  kv::RecordReader r(w.bytes());
  EXPECT_EQ(r.i32(0), -123456);
  EXPECT_EQ(r.i64(4), -5);
  EXPECT_EQ(r.text(12, 8), QStringLiteral("Kelv"));
  // A full field has no zero at its end, so the reader has to stop at the width.
  EXPECT_EQ(r.text(20, 4), QStringLiteral("가나"));
  EXPECT_EQ(r.u8(24), 0x7F);
  EXPECT_TRUE(r.ok());
}

TEST(RecordReader, TextCutInsideCharacterLosesThatCharacter) {
  const QByteArray field("\xB0\xA1\xB3", 3);  // a field written elsewhere, cut inside its second character
  kv::RecordReader r(field);
  // The lone byte B3 only begins a character; it is dropped without a replacement character.
  EXPECT_EQ(r.text(0, 3), QStringLiteral("가"));
}

TEST(RecordReader, ReadsOutsideDataGiveZeroAndClearOk) {
  const QByteArray data("\x01\x02\x03", 3);
  kv::RecordReader r(data);
  // Bytes 1 and 2 are the last pair that fits: 02 03 reads as 0x0302.
  EXPECT_EQ(r.u16(1), 0x0302);
  EXPECT_TRUE(r.ok());
  // Four bytes are asked of three, and the answer is 0 rather than a value made of the bytes
  // present.
  EXPECT_EQ(r.u32(0), 0u);
  EXPECT_FALSE(r.ok());
  // A second reader is needed because ok() of the first is already false.
  kv::RecordReader r2(data);
  // One byte of this field does lie inside the data, yet the result is empty.
  EXPECT_EQ(r2.text(2, 5), QString());
  EXPECT_EQ(r2.u8(-1), 0);
  EXPECT_FALSE(r2.ok());
}

TEST(RecordReader, SequentialReadsMoveTheCursor) {
  kv::RecordWriter w(10);
  w.setU16(0, 7);
  w.setI32(2, -1);
  w.setText(6, 4, QStringLiteral("AB"));
  kv::RecordReader r(w.bytes());
  EXPECT_EQ(r.takeU16(), 7);
  EXPECT_EQ(r.takeI32(), -1);
  // The cursor has passed 2 + 4 of the 10 bytes.
  EXPECT_EQ(r.remaining(), 4);
  EXPECT_EQ(r.takeText(4), QStringLiteral("AB"));
  EXPECT_EQ(r.remaining(), 0);
  EXPECT_EQ(r.takeU8(), 0);
  EXPECT_FALSE(r.ok());
}

}  // namespace
