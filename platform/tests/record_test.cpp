#include <gtest/gtest.h>

#include "platform/record.h"

namespace {

TEST(RecordWriter, WritesLittleAndBigEndianAtOffsets) {
  kv::RecordWriter w(16);
  w.setU8(0, 0xAB);
  w.setI16(1, -2);
  w.setU32(3, 0x01020304);
  w.setU16BE(7, 0x0A0B);
  w.setU32BE(9, 0x11223344);
  EXPECT_TRUE(w.ok());
  EXPECT_EQ(w.bytes(), QByteArray("\xAB\xFE\xFF\x04\x03\x02\x01\x0A\x0B\x11\x22\x33\x44\0\0\0", 16));
}

TEST(RecordWriter, WriteOutsideRecordIsDroppedAndReported) {
  kv::RecordWriter w(4);
  w.setU32(1, 0xFFFFFFFF);
  EXPECT_FALSE(w.ok());
  EXPECT_EQ(w.bytes(), QByteArray(4, '\0'));
}

TEST(RecordWriter, TextFieldIsZeroFilledOrCut) {
  kv::RecordWriter w(10);
  w.setBytes(0, QByteArray(10, 'x'));
  w.setText(0, 5, QStringLiteral("AB"));
  w.setText(5, 3, QStringLiteral("가나"));  // four bytes, cut after three
  EXPECT_EQ(w.bytes(), QByteArray("AB\0\0\0\xB0\xA1\xB3xx", 10));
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
  EXPECT_EQ(r.text(20, 4), QStringLiteral("가나"));
  EXPECT_EQ(r.u8(24), 0x7F);
  EXPECT_TRUE(r.ok());
}

TEST(RecordReader, TextCutInsideCharacterLosesThatCharacter) {
  kv::RecordWriter w(3);
  w.setText(0, 3, QStringLiteral("가나"));
  kv::RecordReader r(w.bytes());
  EXPECT_EQ(r.text(0, 3), QStringLiteral("가"));
}

TEST(RecordReader, ReadsOutsideDataGiveZeroAndClearOk) {
  const QByteArray data("\x01\x02\x03", 3);
  kv::RecordReader r(data);
  EXPECT_EQ(r.u16(1), 0x0302);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.u32(0), 0u);
  EXPECT_FALSE(r.ok());
  kv::RecordReader r2(data);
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
  EXPECT_EQ(r.remaining(), 4);
  EXPECT_EQ(r.takeText(4), QStringLiteral("AB"));
  EXPECT_EQ(r.remaining(), 0);
  EXPECT_EQ(r.takeU8(), 0);
  EXPECT_FALSE(r.ok());
}

}  // namespace
