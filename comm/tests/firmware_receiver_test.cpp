// The simulated firmware loader on its own: identity, frame checks and the
// kept firmware bytes.

#include <gtest/gtest.h>

#include "comm/firmware_receiver.h"

namespace {

using kv::comm::FirmwareReceiver;

// Builds FE, the length (low byte first), 02, command, byte5, byte6, data and checksum. The length
// counts what follows it, checksum included, hence data + 5. Frame(5, 2, 1) gives FE 05 00 02 05
// 02 01 0F.
QByteArray Frame(int command, int byte5, int byte6, const QByteArray& data = {}) {
  QByteArray f;
  const int length = static_cast<int>(data.size()) + 5;
  f.append('\xFE').append(static_cast<char>(length & 0xFF)).append(static_cast<char>(length >> 8));
  f.append('\x02')
      .append(static_cast<char>(command))
      .append(static_cast<char>(byte5))
      .append(static_cast<char>(byte6));
  f.append(data);
  unsigned sum = 0;
  // The sum starts after the leading FE and takes in both length bytes: 05+00+02+05+02+01 = 0F in
  // the example above.
  for (qsizetype i = 1; i < f.size(); ++i) sum += static_cast<unsigned char>(f[i]);
  return f.append(static_cast<char>(sum & 0xFF));
}

// Drops the delays between the writes, so a reply sent in pieces compares like one sent whole.
QByteArray Joined(const std::vector<FirmwareReceiver::Write>& writes) {
  QByteArray all;
  for (const auto& w : writes) all += w.bytes;
  return all;
}

TEST(FirmwareReceiver, AnswersHandshakesAndChecksFrames) {
  FirmwareReceiver rx;
  FirmwareReceiver::Identity id;
  const QByteArray info = Joined(rx.receive(Frame(5, 2, 1)));
  EXPECT_EQ(info, FirmwareReceiver::information(id));
  EXPECT_EQ(info.size(), 28);
  EXPECT_EQ(static_cast<unsigned char>(info[17]), 130);
  // The date fills bytes 19 to 26 of the 28, leaving one byte after it; an identity without a date
  // is shorter by exactly these 8.
  EXPECT_EQ(info.mid(19, 8), QByteArray("20240115"));
  const QByteArray second = Joined(rx.receive(Frame(6, 2, 1)));
  ASSERT_EQ(second.size(), 10);
  EXPECT_EQ(static_cast<unsigned char>(second[4]), 0x07);
  // A bad checksum, a wrong counter: refused, nothing kept.
  QByteArray bad = Frame(7, 1, 1, "AB");
  // Only the checksum changes, from 95 to 96, so nothing else in the frame can be the cause of the
  // refusal.
  bad[bad.size() - 1] = static_cast<char>(bad[bad.size() - 1] + 1);
  EXPECT_EQ(static_cast<unsigned char>(Joined(rx.receive(bad))[7]), 0x15);
  // Byte6 is the frame counter, which starts at 1. The correct frame on the next line is accepted
  // with counter 1, so neither refusal advanced it.
  EXPECT_EQ(static_cast<unsigned char>(Joined(rx.receive(Frame(7, 1, 2, "AB")))[7]), 0x15);
  EXPECT_EQ(static_cast<unsigned char>(Joined(rx.receive(Frame(7, 1, 1, "AB")))[7]), 0x06);
  EXPECT_FALSE(rx.finished());
  // Byte5 is 2 instead of 1 here and marks the last frame: finished() turns true only after it.
  EXPECT_EQ(static_cast<unsigned char>(Joined(rx.receive(Frame(7, 2, 2, "CD")))[7]), 0x06);
  EXPECT_TRUE(rx.finished());
  EXPECT_EQ(rx.firmware(), QByteArray("ABCD"));
}

TEST(FirmwareReceiver, RawAcknowledgesTheWholeEndRecordOnce) {
  FirmwareReceiver rx;
  rx.setRaw(true);
  rx.receive(Frame(5, 2, 1));
  const QByteArray second = Joined(rx.receive(Frame(6, 2, 1)));
  EXPECT_EQ(static_cast<unsigned char>(second[4]), 0x06);
  // The S8 end record is cut in the middle. The loader has to keep the partial line and stay quiet
  // until the newline arrives with the next call.
  EXPECT_TRUE(rx.receive("S0030000FC\nS8040000").empty());
  const QByteArray ack = Joined(rx.receive("00FB\n"));
  ASSERT_EQ(ack.size(), 10);
  EXPECT_EQ(static_cast<unsigned char>(ack[7]), 0x06);
  EXPECT_EQ(rx.firmware(), QByteArray("S0030000FC\nS804000000FB\n"));
}

TEST(FirmwareReceiver, IdentityWithoutDateAndBrokenReplies) {
  FirmwareReceiver rx;
  FirmwareReceiver::Identity id;
  id.withDate = false;
  rx.setIdentity(id);
  // The delay of 40 ms is only reported in the second write; receive() hands back both pieces at
  // once and the test does not wait.
  rx.setFault({FirmwareReceiver::Fault::SplitReply, 0, 0, 40});
  const auto writes = rx.receive(Frame(5, 2, 1));
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1].delayMs, 40);
  EXPECT_EQ(Joined(writes).size(), 20);
  FirmwareReceiver silent;
  silent.setFault({FirmwareReceiver::Fault::PartialThenSilence, 0});
  // Half of the 28 identity bytes come out, and the following handshake frame then gets no answer
  // at all.
  EXPECT_EQ(Joined(silent.receive(Frame(5, 2, 1))).size(), 14);
  EXPECT_TRUE(silent.receive(Frame(6, 2, 1)).empty());
}

// A transfer that stops before its last frame (refused, or cancelled by
// the sender) leaves the loader waiting for a new handshake, framed or raw.
TEST(FirmwareReceiver, ANewHandshakeAfterAStoppedTransferIsAnswered) {
  const struct {
    const char* name;
    bool raw;
    bool refuse;
  } cases[] = {{"refused frame", false, true}, {"cancelled framed", false, false}, {"cancelled raw", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FirmwareReceiver rx;
    rx.setRaw(c.raw);
    // With this fault the first data frame is answered 0x15 although its checksum and counter are
    // right.
    if (c.refuse) rx.setFault({FirmwareReceiver::Fault::RefuseFrame, 2, 1});
    ASSERT_EQ(Joined(rx.receive(Frame(5, 2, 1))).size(), 28);
    ASSERT_EQ(Joined(rx.receive(Frame(6, 2, 1))).size(), 10);
    if (c.raw) {
      EXPECT_TRUE(rx.receive("S0030000FC\n").empty());
    } else {
      const QByteArray first = Joined(rx.receive(Frame(7, 1, 1, "AB")));
      ASSERT_EQ(first.size(), 10);
      EXPECT_EQ(static_cast<unsigned char>(first[7]), c.refuse ? 0x15 : 0x06);
    }
    // The sender gives up and starts again.
    const QByteArray info = Joined(rx.receive(Frame(5, 2, 1)));
    EXPECT_EQ(info, FirmwareReceiver::information(FirmwareReceiver::Identity{}));
    // The new identity handshake alone discards the bytes kept from the stopped transfer, before
    // the second handshake is made.
    EXPECT_TRUE(rx.firmware().isEmpty());
    // Puts the default fault back, so that the data frame below is judged on its own contents.
    rx.setFault({});
    ASSERT_EQ(Joined(rx.receive(Frame(6, 2, 1))).size(), 10);
    if (!c.raw) {
      // One frame is both first and last. Counter 1 is accepted again, so the count restarted with
      // the handshake, and the firmware is CD without the earlier AB.
      EXPECT_EQ(static_cast<unsigned char>(Joined(rx.receive(Frame(7, 2, 1, "CD")))[7]), 0x06);
      EXPECT_TRUE(rx.finished());
      EXPECT_EQ(rx.firmware(), QByteArray("CD"));
    }
  }
}

}  // namespace
