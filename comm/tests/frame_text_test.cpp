// The frame text helpers shared by the dialog libraries.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/frame_text.h"
#include "comm/link.h"
#include "comm/sim_controller.h"
#include "comm/testing/reply_forwarder.h"
#include "platform/codepage.h"

namespace {

using namespace kv::frame;

const QString kEnq(QChar(0x05));
const QString kEtx(QChar(0x03));
const QString kEtb(QChar(0x17));

// Byte, word and double word read at most the first 2, 4 and 8 characters and ignore the rest;
// shorter text is not padded. 12345 gives 12, 1234 and 12345, while ABC gives AB as a byte and
// 0ABC as a word.
TEST(FrameText, HexTextAndDigits) {
  const struct {
    const char* text;
    quint32 byte, word, dword;
  } hex[] = {
      {"", 0, 0, 0},
      {"FF", 0xFF, 0xFF, 0xFF},
      {"ABC", 0xAB, 0xABC, 0xABC},
      {"1G", 0x10, 0x10, 0x10},  // a non-digit counts as 0 and still shifts
      {"1G2", 0x10, 0x102, 0x102},
      {"12345", 0x12, 0x1234, 0x12345},
      {"ffff", 0xFF, 0xFFFF, 0xFFFF},
      {"FFFFFFFF1", 0xFF, 0xFFFF, 0xFFFFFFFF},
  };
  for (const auto& c : hex) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(HexTextToByte(text), c.byte) << c.text;
    EXPECT_EQ(HexTextToWord(text), c.word) << c.text;
    EXPECT_EQ(HexTextToDWord(text), c.dword) << c.text;
  }

  const struct {
    char16_t c;
    int value;
  } digits[] = {{u'0', 0}, {u'9', 9}, {u'a', 10}, {u'F', 15}, {u'f', 15}, {u'g', 0}, {u'G', 0}, {u' ', 0}, {u'가', 0}};
  // A character that is no hex digit cannot be told from 0 by the result, so callers that care
  // must check the text beforehand.
  for (const auto& d : digits) EXPECT_EQ(HexCharToValue(QChar(d.c)), d.value) << int(d.c);

  const struct {
    int value;
    char16_t c;
  } chars[] = {{0, u'0'}, {9, u'9'}, {10, u'A'}, {15, u'F'}, {16, 0}, {-1, 0}};
  // Values outside 0 to 15 give the null character instead of a digit.
  for (const auto& c : chars) EXPECT_EQ(ValueToHexChar(c.value), QChar(c.c)) << c.value;

  EXPECT_EQ(XorByte(0x5A, 0xFF), 0xA5);
  EXPECT_EQ(XorByte(0x00, 0x00), 0x00);
}

// The check byte is the XOR from byte 5 up to and including ETX or ETB, so ENQ and the four digits
// after it do not count. For the first frame 31 ^ 45 ^ 30 ^ 03 = 47. Without an end mark the last
// two bytes are taken for check digits and left out: 00001AB counts only the 1, and 00000 leaves
// nothing, which gives 0.
TEST(FrameText, CheckByte) {
  const QString first = kEnq + QStringLiteral("00001E0") + kEtx;
  const struct {
    const char* name;
    QString frame;
    int bcc;
  } frames[] = {
      {"request ending in ETX", first, 0x47},
      {"longer request", kEnq + QStringLiteral("00004E0010012") + kEtx, 0x40},
      {"with its check digits", first + QStringLiteral("47"), 0x47},
      {"ending in ETB", kEnq + QStringLiteral("00001E0") + kEtb, 0x31 ^ 0x45 ^ 0x30 ^ 0x17},
      // Korean text counts with both of its code-page bytes (B0 A1).
      {"Korean at index 5", kEnq + QStringLiteral("0000가") + kEtx, 0xB0 ^ 0xA1 ^ 0x03},
      {"five bytes", kEnq + QStringLiteral("0000"), 0},
      {"empty text", QString(), 0},
      {"empty range", kEnq + QStringLiteral("00000"), 0},
      {"one byte at index 5, no ETX", kEnq + QStringLiteral("00001AB"), 0x31},
  };
  for (const auto& f : frames) EXPECT_EQ(CalcFrameBCC(f.frame), f.bcc) << f.name;
  // Guards the assumption behind the Korean row, whose expected value is built from these two
  // bytes.
  ASSERT_EQ(MultiByteFromWide(QStringLiteral("가")), QByteArray("\xB0\xA1"));

  QString frame = first;
  // Changes the string in place, adding the check byte as two hex characters.
  AppendFrameBCC(frame);
  EXPECT_EQ(frame, first + QStringLiteral("47"));
  QString low = kEnq + QStringLiteral("00001") + kEtx;  // 0x31 ^ 0x03 = 0x32
  AppendFrameBCC(low);
  EXPECT_TRUE(low.endsWith(QStringLiteral("32")));
}

// Every frame the controller received, and every answer it gave, after a
// connect chain and a break-list read carries the check digits the helper
// computes.
TEST(FrameText, SimulatedControllerFramesCheckOut) {
  auto sim = std::make_shared<kv::comm::SimController>();
  sim->setMode(34);
  kv::testing::ReplyForwarder frame;
  CVRKCommManager manager(1, nullptr, nullptr, nullptr);
  // In manual mode the chains queued below are worked off by pump() on this thread, so the replies
  // can be counted right after it without waiting.
  manager.SetManualMode(true);
  manager.SetLink(std::make_unique<kv::comm::InProcessLink>(sim));
  ASSERT_EQ(manager.Create(&frame), 1);
  ASSERT_EQ(manager.Connect(), 1);
  CVRKOnline* online = manager.GetClassOnline();
  // The null chain makes ENQ create one, and the three calls after it add to that chain: four
  // items in one WriteComm.
  CVRKMakeCommEx* connect = online->ENQ(nullptr, &frame, 1084);
  online->ReadVersion(connect, &frame, 2, 1084);
  online->ReadVersion(connect, &frame, 1, 1084);
  online->ModeRead(connect, &frame, 1084);
  ASSERT_EQ(online->WriteComm(connect, 1), 1);
  ASSERT_EQ(online->WriteComm(online->ReadBreakPointBitDevice(nullptr, &frame, 1136), 1), 1);
  manager.pump();
  ASSERT_EQ(frame.own.size(), 2u);

  QStringList frames;
  // The log holds raw bytes, whereas the helpers take wide text and convert back through the code
  // page.
  for (const QByteArray& f : sim->log()) frames << WideFromMultiByte(f);
  // Four requests from the connect chain and one from the break-list read.
  ASSERT_EQ(frames.size(), 5);
  for (const auto& chain : frame.own) {
    for (int i = 0; i < chain->GetCommDataSize(); ++i) frames << chain->GetCommData(i)->GetRecvDataArray();
  }
  // Makes sure answers were collected too; otherwise the loop below could pass on the requests
  // alone.
  ASSERT_GT(frames.size(), 5);
  for (const QString& f : frames) {
    ASSERT_GE(f.size(), 8);
    // Computed twice, without and with the check digits. Both must agree, because the calculation
    // ends at ETX and ignores what follows.
    EXPECT_EQ(CalcFrameBCC(f.left(f.size() - 2)), HexTextToByte(f.right(2))) << f.toStdString();
    EXPECT_EQ(CalcFrameBCC(f), HexTextToByte(f.right(2))) << f.toStdString();
  }
  manager.DisConnect();
}

}  // namespace
