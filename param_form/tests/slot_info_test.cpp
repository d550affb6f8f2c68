// The extension slot record: its 512-byte block, reading it back, copying,
// the setters' ranges and the print lines.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "VRKSlotInfo.h"
#include "file_manager/testing/scoped_controller_data.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "param_form/testing/shipped_device_map.h"
#include "platform/testing/test_support.h"

// Stands outside the unnamed namespace because GoogleTest finds PrintTo by the argument's type,
// and QString is a global class.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using kv::testing::ScopedControllerData;
using kv::testing::ShippedDeviceMap;

// The two series numbers used here. Under kS some devices are written in a narrow form with a
// 16-bit address, and under kA in a wide form with a 32-bit one.
constexpr int kS = 130;
constexpr int kA = 138;
constexpr int kD = 0xC0;  // data register word code of the shipped types

// The block is filled with 0x55 first, so a byte that MakeBin leaves alone shows up as 0x55 and
// cannot pass for a written zero. The size is checked with EXPECT because the fatal ASSERT macros
// cannot be used in a function that returns a value.
QByteArray Block(const CVRKSlotInfo& slot, int series) {
  QByteArray block(CVRKSlotInfo::kBlockSize, '\x55');
  EXPECT_EQ(slot.MakeBin(block.data(), series), CVRKSlotInfo::kBlockSize);
  return block;
}

// ---------------------------------------------------------------------------
// Block

struct Field {
  const char* what;
  int series;
  // Applied to a new record whose settings are all zero, so the bytes it changes are the only ones
  // that may differ from zero.
  std::function<void(CVRKSlotInfo&)> set;
  int offset;
  // The expected bytes from offset on; all others must be zero. An empty array therefore means
  // that the whole block stays zero.
  QByteArray bytes;
};

// Each row changes one setting or one small group and then compares all 512 bytes, which catches a
// value at the wrong offset as well as one that spills into its neighbours.
TEST(SlotBlock, EachSettingLandsAtItsOffsetAndNowhereElse) {
  // A plain literal ends at its first zero byte when it becomes a QByteArray, so rows with a zero
  // byte pass the length too. Numbers such as the version stand high byte first, but the interrupt
  // words stand low byte first: input 7 of port A with value 3 is 3 << 14 = 0xC000, whose 0xC0
  // lands at 19, the second byte of port A's word at 18. Port D's word starts at 18 + 3 * 2 = 24.
  const std::vector<Field> fields = {
      {"slot number", kS, [](CVRKSlotInfo& s) { s.SetSlotNo(15); }, 0, "\x0F"},
      {"module code", kS, [](CVRKSlotInfo& s) { s.SetModuleCode(0xA1); }, 1, "\xA1"},
      {"version", kS, [](CVRKSlotInfo& s) { s.SetVersion(0x0065); }, 2, QByteArray("\x00\x65", 2)},
      {"filter used", kS, [](CVRKSlotInfo& s) { s.SetFilterUsedFlag(1); }, 4, "\x01"},
      {"filter inner device used", kS, [](CVRKSlotInfo& s) { s.SetFilterInnerDeviceUsedFlag(1); }, 5, "\x01"},
      {"filter port B", kS,
       [](CVRKSlotInfo& s) {
         // Half 0 is the low four bits of the port's byte and half 1 the high four, so 9 and 5
         // give 0x59. The port letter is taken in either case.
         s.SetFilter('B', 0, 9);
         s.SetFilter('b', 1, 5);
       },
       7, "\x59"},
      {"filter port D high half", kS, [](CVRKSlotInfo& s) { s.SetFilter('D', 1, 0x1F); }, 9, "\xF0"},
      {"filter inner device, narrow", kS,
       [](CVRKSlotInfo& s) {
         // Narrow form: the code takes one byte, then a zero, then the low 16 bits of the address.
         // 0x12345 loses its leading 1 and becomes 23 45, and the last two of the six bytes stay
         // zero.
         s.SetFilterInnerDeviceCode(kD);
         s.SetFilterInnerDeviceAddr(0x12345);
       },
       10, QByteArray("\xC0\x00\x23\x45\x00\x00", 6)},
      {"filter inner device, wide", kA,
       [](CVRKSlotInfo& s) {
         // Wide form in the same six bytes: two for the code and four for the address, high byte
         // first, so 0x12345 is kept whole.
         s.SetFilterInnerDeviceCode(kD);
         s.SetFilterInnerDeviceAddr(0x12345);
       },
       10, QByteArray("\x00\xC0\x00\x01\x23\x45", 6)},
      {"interrupt used", kS, [](CVRKSlotInfo& s) { s.SetInterruptUsedFlag(1); }, 16, "\x01"},
      {"interrupt inner device used", kS, [](CVRKSlotInfo& s) { s.SetInterruptInnerDeviceUsedFlag(1); }, 17,
       "\x01"},
      {"interrupt A input 7", kS, [](CVRKSlotInfo& s) { s.SetInterrupt('A', 7, 3); }, 19, "\xC0"},
      {"interrupt D input 0", kS, [](CVRKSlotInfo& s) { s.SetInterrupt('d', 0, 6); }, 24, "\x02"},
      {"interrupt inner device, narrow", kS,
       [](CVRKSlotInfo& s) {
         // The interrupt device follows the same two forms as the filter device, only at offset
         // 26.
         s.SetInterruptInnerDeviceCode(kD);
         s.SetInterruptInnerDeviceAddr(0x12345);
       },
       26, QByteArray("\xC0\x00\x23\x45\x00\x00", 6)},
      {"interrupt inner device, wide", kA,
       [](CVRKSlotInfo& s) {
         s.SetInterruptInnerDeviceCode(kD);
         s.SetInterruptInnerDeviceAddr(0x12345);
       },
       26, QByteArray("\x00\xC0\x00\x01\x23\x45", 6)},
      {"matrix used", kS, [](CVRKSlotInfo& s) { s.Set10KeyUsedFlag(1); }, 272, "\x01"},
      {"matrix inner device used", kS, [](CVRKSlotInfo& s) { s.SetMatrixInnerDeviceUsedFlag(1); }, 273, "\x01"},
      {"matrix input register", kS, [](CVRKSlotInfo& s) { s.Set10KeyInRegist(3); }, 274, "\x03"},
      {"matrix output register", kS, [](CVRKSlotInfo& s) { s.Set10KeyOutRegist(4); }, 275, "\x04"},
      {"matrix inner device, wide", kA,
       [](CVRKSlotInfo& s) {
         // Run with the wide series on purpose: the matrix device keeps the four-byte form with a
         // 16-bit address even there, so 0x12345 is cut to 0x2345.
         s.SetMatrixInnerDeviceCode(kD);
         s.SetMatrixInnerDeviceAddr(0x12345);
       },
       276, QByteArray("\xC0\x00\x23\x45", 4)},
      {"7-segment used", kS, [](CVRKSlotInfo& s) { s.Set7SegUsedFlag(1); }, 284, "\x01"},
      {"7-segment inner device used", kS, [](CVRKSlotInfo& s) { s.Set7SegmentInnerDeviceUsedFlag(1); }, 285,
       "\x01"},
      {"7-segment COM", kS, [](CVRKSlotInfo& s) { s.Set7SegOutRegistCom(2); }, 286, "\x02"},
      {"7-segment device, wide", kA,
       [](CVRKSlotInfo& s) {
         // Like the matrix device, this one has only four bytes under kA, and its address is cut
         // to 16 bits.
         s.Set7SegmentInnerDeviceCode(kD);
         s.Set7SegmentInnerDeviceAddr(0x12345);
       },
       288, QByteArray("\xC0\x00\x23\x45", 4)},
      {"SIO used", kS, [](CVRKSlotInfo& s) { s.SetSIOUsedFlag(1); }, 296, "\x01"},
      {"SIO inner device used", kS, [](CVRKSlotInfo& s) { s.SetSIOInnerDeviceUsedFlag(1); }, 297, "\x01"},
      {"SIO output register", kS, [](CVRKSlotInfo& s) { s.SetSIOOutReg(5); }, 298, "\x05"},
      {"SIO data bit", kS, [](CVRKSlotInfo& s) { s.SetSIODatabit(6); }, 299, "\x06"},
      {"SIO data count", kS, [](CVRKSlotInfo& s) { s.SetSIOCount(7); }, 300, "\x07"},
      {"SIO device, narrow", kS,
       [](CVRKSlotInfo& s) {
         s.SetSIODeviceCode(kD);
         s.SetSIODeviceAddr(0x12345);
       },
       302, QByteArray("\xC0\x00\x23\x45", 4)},
      // Settings that the block does not carry.
      {"outside the block", kA,
       [](CVRKSlotInfo& s) {
         // If one of these settings were given a place in the block, the row would fail, because
         // its empty byte array expects zeros throughout.
         s.Set7SegOutRegistSeg(1);
         s.SetInterruptLabel(0, QStringLiteral("start"));
         s.SetPulseUsedFlag(1);
         s.SetPulseOutRegist(2);
         s.SetPulseFreq(1000);
         s.SetPulseDuty(50);
         s.SetEncodeUsedFlag(1);
         s.SetEncodeInReg(1);
         s.SetEncodeOutReg(1);
         s.SetCountUsedFlag(1);
         s.SetCountInRegiste(1);
         s.SetPaternUsedFlag(1);
         s.SetPaternOutRegiste(1);
       },
       0, QByteArray()},
      // Ports, halves and inputs outside their ranges change nothing.
      {"out of range", kS,
       [](CVRKSlotInfo& s) {
         // The values sit just beyond each limit: '@' and 'E' enclose the ports A to D, -1 and 2
         // the two halves, -1 and 8 the eight inputs. All values are nonzero, so a stray write
         // would show.
         s.SetFilter('E', 0, 5);
         s.SetFilter('@', 1, 5);
         s.SetFilter('A', 2, 5);
         s.SetFilter('A', -1, 5);
         s.SetInterrupt('e', 0, 3);
         s.SetInterrupt('A', 8, 3);
         s.SetInterrupt('A', -1, 3);
       },
       0, QByteArray()},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(field.what);
    // No device map is needed for writing, as the series is handed to MakeBin. Only reading back
    // takes it from the map.
    CVRKSlotInfo slot(0, 0, 0, nullptr);
    field.set(slot);
    QByteArray expected(CVRKSlotInfo::kBlockSize, '\0');
    // Replaces as many bytes as it inserts, so the expected block keeps its 512 bytes.
    expected.replace(field.offset, field.bytes.size(), field.bytes);
    const QByteArray block = Block(slot, field.series);
    // A failure stops the whole test at the first wrong byte. The casts to unsigned char make both
    // sides print and compare as 0 to 255.
    for (int i = 0; i < CVRKSlotInfo::kBlockSize; ++i)
      ASSERT_EQ(static_cast<unsigned char>(block[i]), static_cast<unsigned char>(expected[i])) << "offset " << i;
  }
}

TEST(SlotBlock, GettersReadWhatTheSettersKept) {
  CVRKSlotInfo slot(1, 2, 3, nullptr);
  // 0x1A is 1 1010 in binary, and the low four bits leave 0x0A. The upper bit must not leak into
  // half 1.
  slot.SetFilter('C', 0, 0x1A);  // low 4 bits kept
  slot.SetFilter('C', 1, 7);
  EXPECT_EQ(slot.GetFilter('c', 0), 0x0A);
  EXPECT_EQ(slot.GetFilter('C', 1), 7);
  // Reading an unknown port or half gives 0, the same answer as for a setting that was never made.
  EXPECT_EQ(slot.GetFilter('E', 0), 0);
  EXPECT_EQ(slot.GetFilter('C', 2), 0);
  // 7 is 111 in binary, so two bits leave 3. The neighbouring input 2 must stay 0.
  slot.SetInterrupt('B', 3, 7);  // low 2 bits kept
  EXPECT_EQ(slot.GetInterrupt('b', 3), 3);
  EXPECT_EQ(slot.GetInterrupt('B', 2), 0);
  EXPECT_EQ(slot.GetInterrupt('B', 8), 0);
  EXPECT_EQ(slot.GetInterrupt('Z', 3), 0);
  // The overload with four numbers sets the ports A to D as whole bytes. Port D gets 0x78, so its
  // high half is 7.
  slot.SetFilter(0x12, 0x34, 0x56, 0x78);
  EXPECT_EQ(slot.GetFilter('D', 1), 7);
  // Here each number is a whole port of eight inputs with two bits each. 0xC000 has only bits 14
  // and 15 set, which belong to input 7.
  slot.SetInterrupt(0, 0, 0, 0xC000);
  EXPECT_EQ(slot.GetInterrupt('D', 7), 3);
  slot.SetInterruptLabel(QStringList{QStringLiteral("a"), QStringLiteral("b")});
  // Labels have the indexes 0 to 15, so this call is ignored, and reading index 16 or -1 gives an
  // empty text.
  slot.SetInterruptLabel(16, QStringLiteral("none"));
  EXPECT_EQ(slot.GetInterruptLabel(1), QStringLiteral("b"));
  EXPECT_EQ(slot.GetInterruptLabel(16), QString());
  EXPECT_EQ(slot.GetInterruptLabel(-1), QString());
}

// A record with every setting other than zero.
std::unique_ptr<CVRKSlotInfo> FullSlot(CVRKDeviceContainer* map) {
  auto slot = std::make_unique<CVRKSlotInfo>(3, 0x21, 0x0102, map);
  slot->SetFilterUsedFlag(1);
  // One hexadecimal digit per half makes the nibbles easy to tell apart: port A = 0x21 has 1 in
  // half 0 and 2 in half 1, and port D = 0x87 has 8 in half 1.
  slot->SetFilter(0x21, 0x43, 0x65, 0x87);
  slot->SetFilterInnerDeviceUsedFlag(1);
  slot->SetFilterInnerDeviceCode(kD);
  // Needs 17 bits, so it shows whether an address was kept whole or cut to 16 bits. The matrix
  // address below has the same purpose.
  slot->SetFilterInnerDeviceAddr(0x12345);
  slot->SetInterruptUsedFlag(1);
  // Port D = 0xC001 holds 3 for input 7 and 1 for input 0, the two ends of the word.
  slot->SetInterrupt(0x1111, 0x2222, 0x3333, 0xC001);
  slot->SetInterruptInnerDeviceUsedFlag(1);
  slot->SetInterruptInnerDeviceCode(0x88);
  slot->SetInterruptInnerDeviceAddr(0x10);
  slot->Set10KeyUsedFlag(1);
  slot->Set10KeyInRegist(2);
  slot->Set10KeyOutRegist(3);
  slot->SetMatrixInnerDeviceUsedFlag(1);
  slot->SetMatrixInnerDeviceCode(kD);
  slot->SetMatrixInnerDeviceAddr(0x12345);
  slot->Set7SegUsedFlag(1);
  slot->Set7SegOutRegistCom(2);
  // Reading a block with COM 2 sets SEG to 0, so the 3 here can only survive in a copy that takes
  // the setting itself.
  slot->Set7SegOutRegistSeg(3);
  slot->Set7SegmentInnerDeviceUsedFlag(1);
  slot->Set7SegmentInnerDeviceCode(kD);
  slot->Set7SegmentInnerDeviceAddr(200);
  slot->SetSIOUsedFlag(1);
  slot->SetSIOOutReg(4);
  slot->SetSIODatabit(5);
  slot->SetSIOCount(6);
  slot->SetSIOInnerDeviceUsedFlag(1);
  slot->SetSIODeviceCode(kD);
  slot->SetSIODeviceAddr(300);
  slot->SetInterruptLabel(15, QStringLiteral("last"));
  slot->SetPulseUsedFlag(1);
  slot->SetPulseOutRegist(7);
  slot->SetPulseFreq(5000);
  slot->SetPulseDuty(40);
  slot->SetEncodeUsedFlag(1);
  slot->SetEncodeInReg(8);
  slot->SetEncodeOutReg(9);
  slot->SetCountUsedFlag(1);
  slot->SetCountInRegiste(10);
  slot->SetPaternUsedFlag(1);
  slot->SetPaternOutRegiste(11);
  return slot;
}

// The values must match those that FullSlot sets for the settings missing from the block. The SEG
// register is not among them: it is missing from the block too, but ParsingBin derives it from
// COM.
void ExpectOutsideTheBlock(const CVRKSlotInfo& slot) {
  EXPECT_EQ(slot.GetInterruptLabel(15), QStringLiteral("last"));
  EXPECT_EQ(slot.GetPulseUsedFlag(), 1);
  EXPECT_EQ(slot.GetPulseOutRegist(), 7);
  EXPECT_EQ(slot.GetPulseFreq(), 5000);
  EXPECT_EQ(slot.GetPulseDuty(), 40);
  EXPECT_EQ(slot.GetEncodeUsedFlag(), 1);
  EXPECT_EQ(slot.GetEncodeInReg(), 8);
  EXPECT_EQ(slot.GetEncodeOutReg(), 9);
  EXPECT_EQ(slot.GetCountUsedFlag(), 1);
  EXPECT_EQ(slot.GetCountInRegiste(), 10);
  EXPECT_EQ(slot.GetPaternUsedFlag(), 1);
  EXPECT_EQ(slot.GetPaternOutRegiste(), 11);
}

TEST(SlotBlock, ReadsBackInTheDeviceFormOfItsMapsSeries) {
  for (int series : {kS, kA}) {
    SCOPED_TRACE(series);
    // ParsingBin gets no series and goes by the one of the record's map, so the map has to be of
    // the same series as the block. It must also outlive the records that point to it.
    CVRKDeviceContainer map(1, series);
    const QByteArray block = Block(*FullSlot(&map), series);

    std::unique_ptr<CVRKSlotInfo> read = FullSlot(&map);  // keeps what the block does not carry
    const QByteArray zeros(CVRKSlotInfo::kBlockSize, '\0');
    // Reading zeros first wipes every setting that the block carries. Without this step the checks
    // below could pass on values left over from FullSlot.
    ASSERT_EQ(read->ParsingBin(zeros.constData(), zeros.size()), CVRKSlotInfo::kBlockSize);
    EXPECT_EQ(read->GetSlotNo(), 0);
    // The SEG register follows from the COM register just read: COM 0 gives SEG 1, and COM 2
    // further down gives SEG 0.
    EXPECT_EQ(read->Get7SegOutRegistSeg(), 1);  // COM 0
    ExpectOutsideTheBlock(*read);
    ASSERT_EQ(read->ParsingBin(block.constData(), block.size()), CVRKSlotInfo::kBlockSize);

    EXPECT_EQ(read->GetSlotNo(), 3);
    EXPECT_EQ(read->GetModuleCode(), 0x21);
    EXPECT_EQ(read->GetVersion(), 0x0102);
    EXPECT_EQ(read->GetFilter('A', 0), 1);
    EXPECT_EQ(read->GetFilter('D', 1), 8);
    EXPECT_EQ(read->GetFilterInnerDeviceCode(), kD);
    // The wide block carried all of 0x12345, and the narrow one only its low 16 bits.
    EXPECT_EQ(read->GetFilterInnerDeviceAddr(), series == kA ? 0x12345 : 0x2345);
    EXPECT_EQ(read->GetInterrupt('D', 7), 3);
    EXPECT_EQ(read->GetInterrupt('D', 0), 1);
    EXPECT_EQ(read->GetInterruptInnerDeviceCode(), 0x88);
    EXPECT_EQ(read->GetInterruptInnerDeviceAddr(), 0x10);
    EXPECT_EQ(read->GetMatrixInnerDeviceAddr(), 0x2345);  // 16 bits in both series
    EXPECT_EQ(read->Get10KeyInRegist(), 2);
    EXPECT_EQ(read->Get10KeyOutRegist(), 3);
    EXPECT_EQ(read->Get7SegOutRegistCom(), 2);
    EXPECT_EQ(read->Get7SegOutRegistSeg(), 0);  // COM 2
    EXPECT_EQ(read->Get7SegmentInnerDeviceAddr(), 200);
    EXPECT_EQ(read->GetSIOOutReg(), 4);
    EXPECT_EQ(read->GetSIODatabit(), 5);
    EXPECT_EQ(read->GetSIOCount(), 6);
    EXPECT_EQ(read->GetSIODeviceAddr(), 300);
    ExpectOutsideTheBlock(*read);
    // What was read writes the same block, but for the addresses cut to 16 bits.
    const QByteArray again = Block(*read, series);
    EXPECT_EQ(again, block);
  }
}

TEST(SlotBlock, AShortBufferIsNotRead) {
  CVRKSlotInfo slot(4, 5, 6, nullptr);
  // One byte less than a block, filled with 1. Had any of it been read, the slot number would be 1
  // and not the 4 from the constructor.
  const QByteArray shortBlock(CVRKSlotInfo::kBlockSize - 1, '\x01');
  EXPECT_EQ(slot.ParsingBin(shortBlock.constData(), shortBlock.size()), 0);
  // A null pointer is refused even with the right size, and 0 is returned as for a short buffer.
  EXPECT_EQ(slot.ParsingBin(nullptr, CVRKSlotInfo::kBlockSize), 0);
  EXPECT_EQ(slot.GetSlotNo(), 4);
}

TEST(SlotBlock, CloneCopiesEverySetting) {
  CVRKDeviceContainer map(1, kA);
  const std::unique_ptr<CVRKSlotInfo> slot = FullSlot(&map);
  const std::unique_ptr<CVRKSlotInfo> copy = slot->Clone();
  ASSERT_NE(copy, nullptr);
  // Comparing blocks covers the settings that a block carries. The wide series is used so that the
  // filter address is compared whole. SEG and the settings outside the block need the checks that
  // follow.
  EXPECT_EQ(Block(*copy, kA), Block(*slot, kA));
  EXPECT_EQ(copy->Get7SegOutRegistSeg(), 3);
  ExpectOutsideTheBlock(*copy);
  // The copy stands alone.
  slot->SetSlotNo(9);
  EXPECT_EQ(copy->GetSlotNo(), 3);
}

TEST(SlotBlock, TheMainProgramReadsTheIdentityThroughTheBase) {
  CVRKSlotInfo slot(7, 0x31, 0x0065, nullptr);
  // The reference is const, so the three getters have to stay const members for this to compile.
  const CVRKSlotInfo& base = slot;
  EXPECT_EQ(base.GetSlotNo(), 7);
  EXPECT_EQ(base.GetModuleCode(), 0x31);
  EXPECT_EQ(base.GetVersion(), 0x0065);
}

// ---------------------------------------------------------------------------
// Print

const QByteArray kOptions =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<IOOPTIONS>\n"
    "<FILTER_TAG_NAME><ITEM code=\"00\" name=\"X0-X3\" value=\"0\"/><ITEM code=\"01\" name=\"X4-X7\" value=\"0\"/>"
    "<ITEM code=\"02\" name=\"X8-X11\" value=\"0\"/></FILTER_TAG_NAME>\n"
    "<FILTER_OPTIONS><ITEM code=\"00\" name=\"1 ms\" value=\"0\"/><ITEM code=\"01\" name=\"10 ms\" value=\"0\"/>"
    "<ITEM code=\"01\" name=\"second 10 ms\" value=\"0\"/></FILTER_OPTIONS>\n"
    "<INTERRUPT_TAG_NAME><ITEM code=\"00\" name=\"X0\" value=\"0\"/><ITEM code=\"01\" name=\"X1\" value=\"0\"/>"
    "</INTERRUPT_TAG_NAME>\n"
    "<INTERRUPT_OPTIONS><ITEM code=\"00\" name=\"Not Use\" value=\"0\"/><ITEM code=\"03\" name=\"Both\" "
    "value=\"0\"/>"
    "</INTERRUPT_OPTIONS>\n"
    "<MATRIX_INREG><ITEM code=\"00\" name=\"X0-X7\" value=\"00000007\"/></MATRIX_INREG>\n"
    "<MATRIX_OUTREG><ITEM code=\"00\" name=\"Y0-Y7\" value=\"00000007\"/></MATRIX_OUTREG>\n"
    "<SEVENSEG_OUTCOM><ITEM code=\"02\" name=\"Y0-Y3\" value=\"00000003\"/></SEVENSEG_OUTCOM>\n"
    "<SEVENSEG_OUTSEG><ITEM code=\"00\" name=\"Y8-Y15\" value=\"0008000F\"/></SEVENSEG_OUTSEG>\n"
    "<SIO_OUTREG><ITEM code=\"00\" name=\"Y0-Y1\" value=\"00000001\"/></SIO_OUTREG>\n"
    "<SIO_DATABIT><ITEM code=\"01\" name=\"16 bit\" value=\"0\"/></SIO_DATABIT>\n"
    "<SIO_DATACOUNT><ITEM code=\"02\" name=\"4 words\" value=\"0\"/></SIO_DATACOUNT>\n"
    "</IOOPTIONS>\n";

// Prints records against the small option file in kOptions and real device maps, so the expected
// lines can be worked out from that text. An option is found by its code, and where two share a
// code the first one is printed.
class SlotPrint : public ::testing::Test {
 protected:
  SlotPrint() : shipped(kS, 'A'), wide(kA, 'A') {}

  void SetUp() override {
    ASSERT_TRUE(shipped.Loaded());
    ASSERT_TRUE(wide.Loaded());
    // Must come after the maps are loaded, which the constructor has already done. As the last
    // member, it is also destroyed before them.
    data = std::make_unique<ScopedControllerData>();
    ASSERT_TRUE(data->writeDescription(QStringLiteral("8241"), QStringLiteral("io.xml"), kOptions));
  }

  // Every bit of capability asks for one section: 0x01 filter, 0x02 interrupt, 0x04 matrix, 0x08
  // 7-segment, 0x10 SIO. The list starts empty on each call, so the result holds the lines of this
  // call alone.
  QStringList Print(CVRKSlotInfo& slot, int capability) {
    QStringList lines;
    slot.MakePrintData(lines, QStringLiteral("8241\\io.xml"), capability);
    return lines;
  }

  // Built before the data folder moves: the S series type A and the A
  // series type A.
  ShippedDeviceMap shipped;
  ShippedDeviceMap wide;
  std::unique_ptr<ScopedControllerData> data;
};

TEST_F(SlotPrint, NoCapabilityPrintsNothing) {
  // Every section of this record is in use, so the empty result comes from the capability alone.
  const std::unique_ptr<CVRKSlotInfo> slot = FullSlot(&shipped.map);
  EXPECT_EQ(Print(*slot, 0), QStringList());
}

TEST_F(SlotPrint, FilterSection) {
  CVRKSlotInfo slot(0, 1, 0x65, &shipped.map);
  EXPECT_EQ(Print(slot, 0x01), (QStringList{"    (1) FILTER Set", "        > Not Use"}));

  slot.SetFilterUsedFlag(1);
  // Rows go through the ports half by half: A0 is X0-X3, A1 is X4-X7 and B0 is X8-X11. Code 1
  // exists twice in the filter options, and "10 ms" comes first.
  slot.SetFilter('A', 1, 1);
  slot.SetFilter('B', 0, 5);  // no option has code 5
  // The unknown code 5 still gets its row, with nothing after the colon. Rows end with the three
  // tag names in the file, although four ports have eight halves.
  const QStringList rows{"    (1) FILTER Set", "        > X0-X3 : 1 ms", "        > X4-X7 : 10 ms",
                         "        > X8-X11 : "};
  EXPECT_EQ(Print(slot, 0x01), rows + QStringList{"        > Innder Device : Not Use"});

  slot.SetFilterInnerDeviceUsedFlag(1);
  slot.SetFilterInnerDeviceCode(kD);
  // The S series map writes data registers with four decimal digits, so 100 appears as D0100.
  slot.SetFilterInnerDeviceAddr(100);
  EXPECT_EQ(Print(slot, 0x01), rows + QStringList{"        > Inner Device : D0100"});
  // Printing again gives the same lines: the option lists were emptied.
  EXPECT_EQ(Print(slot, 0x01), rows + QStringList{"        > Inner Device : D0100"});

  slot.SetFilterInnerDeviceCode(0x55);  // the map has no such device
  // With the flag set but a device the map cannot name, the device line is left out altogether; it
  // does not fall back to "Not Use".
  EXPECT_EQ(Print(slot, 0x01), rows);
}

TEST_F(SlotPrint, SectionsAreNumberedInTheOrderPrinted) {
  CVRKSlotInfo slot(0, 1, 0x65, &shipped.map);
  // 0x0A is 0x02 + 0x08, interrupt and 7-segment. The number counts printed sections, so 7-segment
  // is (2) here and (4) with 0x1F. Each section but the filter starts with an empty line, even
  // when it is printed first.
  EXPECT_EQ(Print(slot, 0x0A), (QStringList{"", "    (1) Interrupt Set", "        > Not Use", "",
                                            "    (2) 7Segment Set", "        > 7Segment : Not Use"}));
  EXPECT_EQ(
      Print(slot, 0x1F),
      (QStringList{"    (1) FILTER Set", "        > Not Use", "", "    (2) Interrupt Set", "        > Not Use", "",
                   "    (3) MATRIX Set", "        > MATRIX : Not Use", "", "    (4) 7Segment Set",
                   "        > 7Segment : Not Use", "", "    (5) SIO Set", "        > SIO : Not Use"}));
}

TEST_F(SlotPrint, InterruptAndMatrixSections) {
  CVRKSlotInfo slot(0, 1, 0x65, &shipped.map);
  slot.SetInterruptUsedFlag(1);
  // Input 1 of port A is the row X1, and code 3 is "Both". X0 keeps code 0, which is an option of
  // its own named "Not Use".
  slot.SetInterrupt('A', 1, 3);
  slot.Set10KeyUsedFlag(1);
  slot.Set10KeyOutRegist(9);  // not an option: no line
  // The matrix input register was never set, and its 0 matches the option X0-X7. The output
  // register 9 matches nothing, so its whole line is missing, unlike a filter row, which keeps its
  // name.
  EXPECT_EQ(Print(slot, 0x06),
            (QStringList{"", "    (1) Interrupt Set", "        > X0 : Not Use", "        > X1 : Both",
                         "        > Inner Device  : Not Use", "", "    (2) MATRIX Set",
                         "        > Input register  : X0-X7", "        > Inner Device  : Not Use"}));

  slot.SetInterruptInnerDeviceUsedFlag(1);
  slot.SetInterruptInnerDeviceCode(kD);
  slot.SetInterruptInnerDeviceAddr(7);
  // Code 0 is in the output register options, so the line missing above now appears between the
  // input register and the device.
  slot.Set10KeyOutRegist(0);
  slot.SetMatrixInnerDeviceUsedFlag(1);
  slot.SetMatrixInnerDeviceCode(kD);
  slot.SetMatrixInnerDeviceAddr(8);
  EXPECT_EQ(
      Print(slot, 0x06),
      (QStringList{"", "    (1) Interrupt Set", "        > X0 : Not Use", "        > X1 : Both",
                   "        > Inner Device : D0007", "", "    (2) MATRIX Set", "        > Input register  : X0-X7",
                   "        > Output Register : Y0-Y7", "        > Inner Device : D0008"}));
}

TEST_F(SlotPrint, SevenSegmentAndSerialOutputSections) {
  CVRKSlotInfo slot(0, 1, 0x65, &shipped.map);
  slot.Set7SegUsedFlag(1);
  slot.Set7SegOutRegistCom(2);
  slot.Set7SegOutRegistSeg(0);
  // The inner device flag stays off, yet the address is printed: the head address line does not
  // depend on the flag, which only decides between "Use" and "Not Use".
  slot.Set7SegmentInnerDeviceCode(kD);
  slot.Set7SegmentInnerDeviceAddr(200);
  slot.SetSIOUsedFlag(1);
  // Codes, not amounts: 1 finds "16 bit" and 2 finds "4 words" in the option file.
  slot.SetSIODatabit(1);
  slot.SetSIOCount(2);
  slot.SetSIOOutReg(7);  // not an option
  slot.SetSIODeviceCode(kD);
  slot.SetSIODeviceAddr(300);
  slot.SetSIOInnerDeviceUsedFlag(1);
  EXPECT_EQ(
      Print(slot, 0x18),
      (QStringList{"", "    (1) 7Segment Set", "        > Output Register(COM) : Y0-Y3",
                   "        > Output Register(SEG) : Y8-Y15", "        > Head ADDRESS : D0200",
                   "        > Inner Device : Not Use", "", "    (2) SIO Set", "        > Bit Count : 16 bit",
                   "        > Data Count : 4 words", "        > Device : D0300", "        > Inner Device : Use"}));

  // Devices the map lacks; registers without options.
  slot.Set7SegOutRegistCom(0);
  slot.Set7SegOutRegistSeg(1);
  slot.Set7SegmentInnerDeviceCode(0x55);
  slot.Set7SegmentInnerDeviceUsedFlag(1);
  slot.SetSIODeviceCode(0x55);
  slot.SetSIOInnerDeviceUsedFlag(0);
  // The two sections treat an unknown device differently. 7-segment keeps its head address line
  // with an empty name, while SIO drops the device line. Both register lines are gone because COM
  // 0 and SEG 1 have no option.
  EXPECT_EQ(Print(slot, 0x18),
            (QStringList{"", "    (1) 7Segment Set", "        > Head ADDRESS : ", "        > Inner Device : Use",
                         "", "    (2) SIO Set", "        > Bit Count : 16 bit", "        > Data Count : 4 words",
                         "        > Inner Device : Not Use"}));
}

TEST_F(SlotPrint, DeviceNamesComeFromTheSlotsOwnMap) {
  // The A series writes data registers with five digits; a wide address
  // names its device there.
  CVRKSlotInfo slot(0, 1, 0x65, &wide.map);
  slot.SetInterruptUsedFlag(1);
  slot.SetInterruptInnerDeviceUsedFlag(1);
  slot.SetInterruptInnerDeviceCode(kD);
  // A decimal address with five digits, which the four-digit form of the S series could not show
  // in full.
  slot.SetInterruptInnerDeviceAddr(12345);
  EXPECT_EQ(Print(slot, 0x02), (QStringList{"", "    (1) Interrupt Set", "        > X0 : Not Use",
                                            "        > X1 : Not Use", "        > Inner Device : D12345"}));
}

TEST_F(SlotPrint, AMissingOptionFileShowsItsMessageAndPrintsWithoutOptions) {
  // Catches the message about the missing file, so the test can count it at the end.
  kv::testing::ScopedMessageBoxes boxes;
  CVRKSlotInfo slot(0, 1, 0x65, &shipped.map);
  slot.SetFilterUsedFlag(1);
  QStringList lines;
  slot.MakePrintData(lines, QStringLiteral("8241\\none.xml"), 0x01);
  // Without tag names there are no rows, but the heading and the device line do not come from the
  // file and are still printed.
  EXPECT_EQ(lines, (QStringList{"    (1) FILTER Set", "        > Innder Device : Not Use"}));
  EXPECT_EQ(boxes.shown().size(), 1u);
}

}  // namespace
