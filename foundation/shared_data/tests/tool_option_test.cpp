/*
 * Checks the tool options: their 86-byte image, the modified flag and the messages sent to the
 * main window. The image holds 13 colours of four bytes, a font name of 15 UTF-16 units at offset
 * 52 and the font size at 82. The kColours table drives the colour tests, its index i standing for
 * offset 4 * i. The flag is not part of the image, and changing it through SetModified notifies
 * the main window, so those tests set up a ScopedMainWindow first.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include "foundation/shared_data/VRKToolOption.h"
#include "platform/testing/test_support.h"

namespace {

QByteArray image(const CVRKToolOption& t) {
  QByteArray b;
  EXPECT_EQ(t.MakeBin(b), 86);
  return b;
}

quint32 u32At(const QByteArray& b, int offset) {
  quint32 v = 0;
  // Starts at the highest byte, so FF FF FF 00 becomes 0x00FFFFFF. The cast to quint8 matters
  // where char is signed: FF would otherwise widen to -1 and set all the higher bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<quint8>(b.at(offset + i));
  return v;
}

using Getter = COLORREF (CVRKToolOption::*)() const;
using Setter = void (CVRKToolOption::*)(COLORREF);

// The colours in the order of the image.
const struct {
  // Rows have to stay in image order, because the tests derive each offset from the row number;
  // row 2, for example, is read at offset 8.
  Getter get;
  Setter set;
  // A COLORREF keeps red in its lowest byte, so 0x4040C0 is red C0 with green and blue 40.
  COLORREF initial;
} kColours[] = {
    {&CVRKToolOption::GetColorCommandText, &CVRKToolOption::SetColorCommandText, 0x000000},
    {&CVRKToolOption::GetColorBackground, &CVRKToolOption::SetColorBackground, 0xFFFFFF},
    {&CVRKToolOption::GetColorSelectArea, &CVRKToolOption::SetColorSelectArea, 0xCBCD98},
    {&CVRKToolOption::GetColorSelectAreaCursor, &CVRKToolOption::SetColorSelectAreaCursor, 0x808040},
    {&CVRKToolOption::GetColorEditAreaBackground, &CVRKToolOption::SetColorEditAreaBackground, 0xC0C0C0},
    {&CVRKToolOption::GetColorEditSelectArea, &CVRKToolOption::SetColorEditSelectArea, 0xC04040},
    {&CVRKToolOption::GetColorEditSelectAreaCursor, &CVRKToolOption::SetColorEditSelectAreaCursor, 0xFFFFFF},
    {&CVRKToolOption::GetColorIOCommentText, &CVRKToolOption::SetColorIOCommentText, 0x000000},
    {&CVRKToolOption::GetColorIOCommentBackground, &CVRKToolOption::SetColorIOCommentBackground, 0xFFFFFF},
    {&CVRKToolOption::GetColorRungCommentText, &CVRKToolOption::SetColorRungCommentText, 0x000000},
    {&CVRKToolOption::GetColorRungCommentBackground, &CVRKToolOption::SetColorRungCommentBackground, 0xFFFFFF},
    {&CVRKToolOption::GetColorMonitoringText, &CVRKToolOption::SetColorMonitoringText, 0x4040C0},
    {&CVRKToolOption::GetColorEffectIOText, &CVRKToolOption::SetColorEffectIOText, 0x4040C0},
};

TEST(ToolOption, DefaultsAndTheirImage) {
  const CVRKToolOption t;
  EXPECT_EQ(t.IsModified(), 0);
  EXPECT_EQ(t.GetFontName(), QStringLiteral("Arial"));
  EXPECT_EQ(t.GetFontSize(), 12);
  const QByteArray b = image(t);
  ASSERT_EQ(b.size(), 86);
  EXPECT_EQ(b.mid(0, 4), QByteArray(4, '\0'));
  EXPECT_EQ(b.mid(4, 4), QByteArray("\xFF\xFF\xFF\x00", 4));
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ((t.*kColours[i].get)(), kColours[i].initial) << i;
    EXPECT_EQ(u32At(b, 4 * i), kColours[i].initial) << i;
  }
  // Five letters take ten bytes, and the remaining 20 of the 30-byte name field are zero.
  EXPECT_EQ(b.mid(52, 10), QByteArray("A\0r\0i\0a\0l\0", 10));
  EXPECT_EQ(b.mid(62, 20), QByteArray(20, '\0'));
  EXPECT_EQ(b.mid(82, 4), QByteArray("\x0C\x00\x00\x00", 4));
}

TEST(ToolOption, EachColourHasItsSlotAndRoundTrips) {
  CVRKToolOption t;
  // Each slot gets its own value, so two swapped colours cannot go unnoticed.
  for (int i = 0; i < 13; ++i) (t.*kColours[i].set)(0x00A00000u + static_cast<COLORREF>(i));
  t.SetFontName(QStringLiteral("맑은 고딕"));
  t.SetFontSize(-9);
  const QByteArray b = image(t);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(u32At(b, 4 * i), 0x00A00000u + static_cast<COLORREF>(i)) << i;
  EXPECT_EQ(b.mid(52, 4), QByteArray("\xD1\xB9\x40\xC7", 4));  // UTF-16LE, not the code page
  // The size is signed: -9 is stored as 0xFFFFFFF7 and has to come back negative.
  EXPECT_EQ(u32At(b, 82), static_cast<quint32>(-9));

  CVRKToolOption back;
  ASSERT_EQ(back.ParsingBin(b), 86);
  for (int i = 0; i < 13; ++i) EXPECT_EQ((back.*kColours[i].get)(), (t.*kColours[i].get)()) << i;
  EXPECT_EQ(back.GetFontName(), QStringLiteral("맑은 고딕"));
  EXPECT_EQ(back.GetFontSize(), -9);
  EXPECT_EQ(image(back), b);
}

TEST(ToolOption, LongFontNameIsStoredAsFifteenUnits) {
  CVRKToolOption t;
  t.SetFontName(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
  const QByteArray b = image(t);
  EXPECT_EQ(b.size(), 86);
  // The fifteenth letter sits at bytes 80 and 81, directly before the font size. The reader
  // therefore has to stop after 15 units, and a longer name must not overwrite the size.
  EXPECT_EQ(b.mid(52 + 28, 2), QByteArray("O\0", 2));  // the 15th unit; no terminator
  EXPECT_EQ(b.mid(82, 4), QByteArray("\x0C\x00\x00\x00", 4));
  CVRKToolOption back;
  back.ParsingBin(b);
  EXPECT_EQ(back.GetFontName(), QStringLiteral("ABCDEFGHIJKLMNO"));
}

TEST(ToolOption, ParsingLeavesTheFlagAndRefusesShortBuffers) {
  CVRKToolOption t;
  {
    // SetModified needs the main window for its message; the window is gone again before the
    // parsing below.
    kv::testing::ScopedMainWindow main;
    t.SetModified(1);
  }
  CVRKToolOption source;
  source.SetFontSize(20);
  QByteArray b = image(source);
  EXPECT_EQ(t.ParsingBin(QByteArrayView(b).first(85)), 0);
  EXPECT_EQ(t.GetFontSize(), 12);
  b.append("tail");
  EXPECT_EQ(t.ParsingBin(b), 86);
  EXPECT_EQ(t.GetFontSize(), 20);
  // Parsing replaced the values, yet the flag set earlier is still 1.
  EXPECT_EQ(t.IsModified(), 1);
}

TEST(ToolOption, SetModifiedAlwaysTellsTheMainWindow) {
  kv::testing::ScopedMainWindow main;
  CVRKToolOption t;
  // The flag is already 0, and the message is sent even so; receivers cannot take it as proof of a
  // change.
  t.SetModified(0);
  EXPECT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 1);
  EXPECT_EQ(t.IsModified(), 0);
  t.SetModified(1);
  EXPECT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 2);
  EXPECT_EQ(t.IsModified(), 1);
  for (const auto& m : main.receiver.received) {
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, 0);
  }
}

TEST(ToolOption, SettersSendNothing) {
  kv::testing::ScopedMainWindow main;
  CVRKToolOption t;
  for (const auto& c : kColours) (t.*c.set)(1);
  t.SetFontName(QStringLiteral("Gulim"));
  t.SetFontSize(10);
  // Setters leave both flag and message to the caller, who has to call SetModified after a change.
  EXPECT_TRUE(main.receiver.received.empty());
  EXPECT_EQ(t.IsModified(), 0);
}

TEST(ToolOption, CopyToCopiesTheValuesAndClearsTheTargetsFlag) {
  kv::testing::ScopedMainWindow main;
  CVRKToolOption source;
  for (int i = 0; i < 13; ++i) (source.*kColours[i].set)(0x100u + static_cast<COLORREF>(i));
  source.SetFontName(QStringLiteral("Gulim"));
  source.SetFontSize(9);
  source.SetModified(1);
  CVRKToolOption target;
  // Both flags are set so that clearing the target's is visible. These two calls send messages of
  // their own, which are dropped below to count just what CopyTo sends.
  target.SetModified(1);
  main.receiver.received.clear();

  source.CopyTo(&target);
  EXPECT_EQ(target.IsModified(), 0);
  EXPECT_EQ(source.IsModified(), 1);
  EXPECT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 1);
  for (int i = 0; i < 13; ++i) EXPECT_EQ((target.*kColours[i].get)(), 0x100u + static_cast<COLORREF>(i)) << i;
  EXPECT_EQ(target.GetFontName(), QStringLiteral("Gulim"));
  EXPECT_EQ(target.GetFontSize(), 9);
  // The images match although the flags differ, as the flag has no bytes.
  EXPECT_EQ(image(target), image(source));

  // A null target neither sends a message nor changes the count, which stays at 1.
  source.CopyTo(nullptr);  // ignored
  EXPECT_EQ(main.receiver.count(kv::UM_PROGRAM_CHANGED), 1);
}

}  // namespace
