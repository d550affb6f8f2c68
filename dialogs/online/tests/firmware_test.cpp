// The firmware file check, the frames, the chunks and the reply assembly.

#include <gtest/gtest.h>

#include <QStringList>

#include "comm/firmware_receiver.h"
#include "dialogs/online/core/FirmwareFile.h"
#include "dialogs/online/core/FirmwareTransfer.h"
#include "dialogs/online/testing/firmware_files.h"
#include "platform/testing/scoped_clock.h"

namespace {

using namespace kv::firmware;
using kv::testing::FirmwareFile;
using kv::testing::InformationBlock;
using kv::testing::SRecord;

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

// This pins the builder that the file tests below rely on. The count 24 is 3 address bytes, 32
// data bytes and 1 checksum byte, 36 in decimal. Count, address and data add up to 0x126B, and the
// complement of the low byte 6B is the closing 94.
TEST(FirmwareFile, FixtureRecordIsTheOneBuilt) {
  EXPECT_EQ(SRecord('2', "0C0000", InformationBlock() + QByteArray(32, 'F')),
            QByteArray("S2240C000000001121563130353832343520240115") + QByteArray(32, 'F') + "94\n");
}

// The block stores the version without its point and the date as bare digits: 56313035 is the text
// V105, read as V1.05, and 20240115 becomes 2024.01.15.
TEST(FirmwareFile, ReadsTheInformationBlock) {
  FirmwareInfo info;
  ASSERT_TRUE(
      CheckFirmwareFile(FirmwareFile(), kv::testing::kFirmwareAddress, kv::testing::kFirmwareOffset, info));
  EXPECT_EQ(info.code, 0x1121);
  EXPECT_EQ(info.cpu, 1);
  EXPECT_EQ(info.versionKind, 1);
  EXPECT_EQ(LanguageName(info.language), QStringLiteral("CHINA"));
  EXPECT_EQ(info.package, 1);
  EXPECT_EQ(info.version, QStringLiteral("V1.05"));
  EXPECT_TRUE(info.hasNumber);
  EXPECT_EQ(info.major, 1);
  EXPECT_EQ(info.minor, 5);
  EXPECT_EQ(info.model, QStringLiteral("8245"));
  EXPECT_EQ(info.series, 130);
  EXPECT_EQ(info.type, 'E');
  EXPECT_EQ(info.date, QStringLiteral("2024.01.15"));
}

TEST(FirmwareFile, CheckTable) {
  // The block 28 bytes into the address record, continued on the next.
  const QByteArray block = InformationBlock();
  QByteArray across = SRecord('0', "0000", "4B56");
  // Offset 66 in the table is the 10 characters of S2240C0000 plus these 56 filler digits. Only 8
  // of the block's 32 digits fit here, so the check has to step over the checksum, the line end
  // and the next header to reach the other 24.
  across += SRecord('2', "0C0000", QByteArray(56, '1') + block.left(8));
  across += SRecord('2', "0C0020", block.mid(8) + "ABCD");
  across += SRecord('8', "000000", "");

  QByteArray badChecksum = FirmwareFile();
  const qsizetype lastData = badChecksum.lastIndexOf("\nS2") + 1;
  const qsizetype lineEnd = badChecksum.indexOf('\n', lastData);
  // The last checksum digit becomes 0, or 1 if it was 0, so it is sure to change whatever the
  // fixture holds.
  badChecksum[lineEnd - 1] = badChecksum[lineEnd - 1] == '0' ? '1' : '0';

  QByteArray zero = FirmwareFile();
  zero.insert(zero.indexOf("\nS8") + 1, '\0');

  QByteArray badCount = FirmwareFile();
  // The line carries four bytes after its count, three of address and one of checksum, so 05
  // claims one too many.
  badCount.replace("S804000000FB", "S805000000FB");

  QByteArray crlf = FirmwareFile();
  crlf.replace("\n", "\r\n");

  // The offset counts characters from the start of the address line: 10 is the first data digit
  // after S2240C0000, while 8 still falls inside the address. Where valid is false, the last three
  // columns are fillers that the loop does not read.
  struct Case {
    const char* name;
    QByteArray file;
    const char* address;
    int offset;
    bool valid;
    const char* version;
    bool hasNumber;
    const char* date;
  };
  // An unnumbered version or an odd date does not reject a file. In the S5 row count and checksum
  // still fit, since neither covers the type digit, so only the record type can cause the refusal.
  const Case cases[] = {
      {"fixture", FirmwareFile(), "S2240C0000", 10, true, "V1.05", true, "2024.01.15"},
      {"across records", across, "S2240C0000", 66, true, "V1.05", true, "2024.01.15"},
      {"CRLF", crlf, "S2240C0000", 10, true, "V1.05", true, "2024.01.15"},
      {"letters in the version", FirmwareFile(InformationBlock("1121", "VA05")), "S2240C0000", 10, true, "VA.05",
       false, "2024.01.15"},
      {"date of another century", FirmwareFile(InformationBlock("1121", "V105", "8245", "19991231")), "S2240C0000",
       10, true, "V1.05", true, "XXXX.XX.XX"},
      {"no line with the address", FirmwareFile(), "S2240D0000", 10, false, "", false, ""},
      {"model without 82", FirmwareFile(InformationBlock("1121", "V105", "8A45")), "S2240C0000", 10, false, "",
       false, ""},
      {"version of one character", FirmwareFile(InformationBlock("1121", QByteArray("V\0\0\0", 4))), "S2240C0000",
       10, false, "", false, ""},
      {"offset before the data", FirmwareFile(), "S2240C0000", 8, false, "", false, ""},
      {"block beyond the file", FirmwareFile(InformationBlock(), 0), "S2240C0000", 400, false, "", false, ""},
      {"bad record checksum", badChecksum, "S2240C0000", 10, false, "", false, ""},
      {"count that does not fit", badCount, "S2240C0000", 10, false, "", false, ""},
      {"zero byte", zero, "S2240C0000", 10, false, "", false, ""},
      {"not a record", FirmwareFile() + "hello\n", "S2240C0000", 10, false, "", false, ""},
      {"address line not a data record", FirmwareFile().replace("S2240C0000", "S5240C0000"), "S5240C0000", 10,
       false, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirmwareInfo info;
    EXPECT_EQ(CheckFirmwareFile(c.file, c.address, c.offset, info), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(info.version, QLatin1String(c.version));
    EXPECT_EQ(info.hasNumber, c.hasNumber);
    // V1.05 gives 1 * 100 + 5 = 105, and a version without a number, such as VA.05, gives 0.
    EXPECT_EQ(info.VersionNumber(), c.hasNumber ? 105 : 0);
    EXPECT_EQ(info.date, QLatin1String(c.date));
    EXPECT_EQ(info.series, 130);
  }
}

TEST(FirmwareFile, ChunksOf512Bytes) {
  // The count is the size divided by 512, rounded up, so an empty file gives no chunk rather than
  // an empty one. Joining must restore the file exactly, which rules out padding in the last
  // chunk.
  const struct {
    int size;
    std::size_t chunks;
  } cases[] = {{0, 0}, {1, 1}, {512, 1}, {513, 2}, {1024, 2}, {1025, 3}};
  for (const auto& c : cases) {
    const QByteArray file(c.size, 'S');
    const std::vector<QByteArray> chunks = SplitChunks(file);
    EXPECT_EQ(chunks.size(), c.chunks) << c.size;
    QByteArray joined;
    for (const QByteArray& chunk : chunks) joined += chunk;
    EXPECT_EQ(joined, file);
  }
}

TEST(FirmwareFrames, HandshakesAndDataFrames) {
  // The length after FE is sent low byte first and counts all that follows it, checksum included.
  // The checksum is the low byte of the sum of everything between FE and itself: 05 + 00 + 02 + 05
  // + 02 + 01 = 0F.
  EXPECT_EQ(HandshakeFrame(kFirstHandshake), Bytes({0xFE, 0x05, 0x00, 0x02, 0x05, 0x02, 0x01, 0x0F}));
  EXPECT_EQ(HandshakeFrame(kSecondHandshake), Bytes({0xFE, 0x05, 0x00, 0x02, 0x06, 0x02, 0x01, 0x10}));
  EXPECT_EQ(DataFrame("AB", true, 1), Bytes({0xFE, 0x07, 0x00, 0x02, 0x07, 0x02, 0x01, 0x41, 0x42, 0x96}));
  const QByteArray big = DataFrame(QByteArray(512, 'S'), false, 9);
  EXPECT_EQ(big.size(), 512 + 8);
  // 512 + 5 = 517 is 0x0205, so 05 goes out before 02. Byte 5 is 01 because more frames follow; a
  // last frame, like the AB one above, has 02 there.
  EXPECT_EQ(static_cast<unsigned char>(big[1]), (512 + 5) & 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(big[2]), (512 + 5) >> 8);
  EXPECT_EQ(static_cast<unsigned char>(big[5]), 0x01);
  int counter = 0;
  // The first 255 steps reach 255 and the 256th gives 1. A counter that simply wrapped as a byte
  // would give 0 and fail here.
  for (int i = 0; i < 256; ++i) counter = NextCounter(counter);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(NextCounter(255), 1);
}

using Receiver = kv::comm::FirmwareReceiver;

TEST(FirmwareReplies, AnalysedInTheirState) {
  const QByteArray info = Receiver::information({});
  const QByteArray ack = Receiver::acknowledgement(0x07, true);
  // The same bytes pass or fail by the state they arrive in: 0 is the first handshake, 1 the
  // second and 2 the data. For the second handshake, a third argument of 06 selects raw mode and
  // 07 framed mode; 05 is turned down. A reply that is turned down still reads as framed.
  const struct {
    const char* name;
    QByteArray reply;
    int state;
    bool acceptable;
    bool framed;
  } cases[] = {
      {"information, first handshake", info, 0, true, true},
      {"information during the data", info, 2, false, true},
      {"information, second handshake", info, 1, false, true},
      {"acknowledgement, first handshake", ack, 0, false, true},
      {"acknowledgement of a frame", ack, 2, true, true},
      {"refusal of a frame", Receiver::acknowledgement(0x07, false), 2, false, true},
      {"second handshake, raw", Receiver::acknowledgement(0x06, true, 0x06), 1, true, false},
      {"second handshake, framed", Receiver::acknowledgement(0x06, true, 0x07), 1, true, true},
      {"second handshake, other mode", Receiver::acknowledgement(0x06, true, 0x05), 1, false, true},
  };
  for (const auto& c : cases) {
    const Reply r = AnalyseReply(c.reply, c.state);
    EXPECT_EQ(r.acceptable, c.acceptable) << c.name;
    EXPECT_EQ(r.framed, c.framed) << c.name;
  }
}

TEST(FirmwareReplies, ControllerInformation) {
  Receiver::Identity id;
  FirmwareInfo info;
  ASSERT_TRUE(ReadControllerInfo(Receiver::information(id), info));
  EXPECT_EQ(info.version, QStringLiteral("V1.05"));
  EXPECT_EQ(info.VersionNumber(), 105);
  EXPECT_EQ(info.code, 0x1121);
  EXPECT_EQ(info.model, QStringLiteral("8245"));
  EXPECT_EQ(info.series, 130);
  EXPECT_EQ(info.type, 'E');
  EXPECT_EQ(info.date, QStringLiteral("2024.01.15"));
  // The second read goes into the same info, so the date and hasNumber left by the first must be
  // overwritten.
  id.withDate = false;
  id.version = "A.0B";
  ASSERT_TRUE(ReadControllerInfo(Receiver::information(id), info));
  EXPECT_EQ(info.date, QStringLiteral("XXXX.XX.XX"));
  EXPECT_FALSE(info.hasNumber);
  EXPECT_EQ(info.VersionNumber(), 0);
}

TEST(FirmwareReplies, AssembledAcrossPiecesAndStaleBytesDropped) {
  kv::testing::ScopedClock clock(1000);
  const QByteArray info = Receiver::information({});
  ReplyAssembler a;
  // Two pieces 100 ms apart.
  EXPECT_TRUE(a.Feed(info.left(5)).empty());
  clock.advance(100);
  std::vector<QByteArray> got = a.Feed(info.mid(5));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], info);
  EXPECT_EQ(a.Pending(), 0);

  // A stale partial reply, then a whole one, and then one split again.
  const QByteArray ack = Receiver::acknowledgement(0x07, true);
  for (bool split : {false, true}) {
    // These 12 bytes must be gone after 600 ms, or they would stand in front of ack and spoil it.
    // The split pass cuts ack after two bytes, inside its length field, so even an incomplete
    // header has to be kept.
    EXPECT_TRUE(a.Feed(info.left(12)).empty());
    clock.advance(600);
    got = split ? a.Feed(ack.left(2)) : a.Feed(ack);
    if (split) {
      EXPECT_TRUE(got.empty());
      clock.advance(100);
      got = a.Feed(ack.mid(2));
    }
    ASSERT_EQ(got.size(), 1u) << split;
    EXPECT_EQ(got[0], ack);
  }

  // A first byte other than FF empties the buffer.
  EXPECT_TRUE(a.Feed(Bytes({0x5A}) + ack).empty());
  EXPECT_EQ(a.Pending(), 0);
  // A length no reply has is refused at its header.
  EXPECT_TRUE(a.Feed(Bytes({0xFF, 300 & 0xFF, 300 >> 8})).empty());
  EXPECT_EQ(a.Pending(), 0);
  EXPECT_EQ(a.RefusedHeaders(), 1);
  // More than the buffer holds never overflows it.
  EXPECT_TRUE(a.Feed(Bytes({0xFF, 25, 0}) + QByteArray(5000, 'x')).size() == 1u);
}

TEST(FirmwareReplies, ReceiverSetsTheSharedFlags) {
  kv::testing::ScopedClock clock(1000);
  TransferShared shared;
  ReplyReceiver receiver(shared, 500);
  shared.transferState = kSecondHandshakeState;
  EXPECT_FALSE(receiver.Receive(Receiver::acknowledgement(0x06, true, 0x06)));
  EXPECT_EQ(shared.replyReceived, 1);
  EXPECT_EQ(shared.framedMode, 0);
  // The flag was just set by the acknowledgement; left at 1, it would defeat the checks for 0
  // below.
  shared.replyReceived = 0;
  shared.transferState = kDataState;
  EXPECT_FALSE(receiver.Receive(Receiver::information({})));
  EXPECT_EQ(shared.replyReceived, 0);
  EXPECT_EQ(shared.cancel, 0);
  // A refused acknowledgement: cancel, refused, and the error status.
  EXPECT_TRUE(receiver.Receive(Receiver::acknowledgement(0x07, false)));
  EXPECT_EQ(shared.cancel, 1);
  EXPECT_EQ(shared.refused, 1);
  EXPECT_EQ(shared.replyReceived, 0);
}

}  // namespace
