/*
 * Checks the 576-byte record of a ladder cell, both the bytes written at each offset and the cell
 * read back from them. Most tests set up a cell, write it with RecordOf, and then look at the
 * bytes through kv::RecordReader or parse them into a second cell. Values that do not fit their
 * field, such as wide constants, long texts and large command ids, are followed through to what
 * reading makes of them. The last tests cover buffers longer than a record and data shorter than
 * one. Each test builds its own cells, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "platform/codepage.h"
#include "platform/record.h"

namespace {

// Writes into an empty buffer, which the call has to grow. The check is an EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value.
QByteArray RecordOf(const CDiagramEntity& cell) {
  QByteArray buffer;
  EXPECT_EQ(cell.CreateBinFromEntity(buffer), 576);
  return buffer;
}

// A box piece with every recorded field set to a recognisable value.
void Fill(CDiagramEntity& cell) {
  cell.SetLadderCode(128);
  cell.SetCmdCode(0x0801);
  cell.SetSaveLineNo(12);
  cell.SetSaveColNo(3);
  cell.SetLineNo(99);  // the record keeps the saved position
  cell.SetSelLadder(1);
  cell.SetSelVLadder(5);  // any non-zero flag is written as 1
  cell.SetLineCnt(1);
  cell.SetColCnt(3);
  cell.SetColOffsetNo(2);
  // Set after the box size: with 1 line, 3 columns and column offset 2, the cell is the last piece
  // of its box.
  cell.SetVLadderFlag(1);
  cell.SetHLadderFlag(1);
  cell.SetFirstCellFlag(0);
  cell.SetCmdString(QStringLiteral("MOV D0 D1"));
  cell.SetInputFlag(0);
  cell.SetOutputFlag(1);
  cell.SetNotInputFlag(1);
  cell.SetStartPosFlag(2);
  cell.SetNotOutputFlag(1);
  cell.SetDrawKind(1);
  cell.SetDrawFormat(0x25);
  cell.SetSymbolString(QStringLiteral("장치 D1"));
  cell.SetCommandID(0x0801);
  cell.SetCommandName(QStringLiteral("MOV"));
  cell.SetLabelIndex(4);
  cell.SetEditInfo(6);
  cell.SetRepeatCnt(3);
  CVRKUsedDeviceEntity* operand = cell.GetUsedDeviceEntity();
  operand->SetType(1);
  operand->SetDeviceEntity(0x90, 1);
  operand->SetPointerDevice(1);
  operand->SetIndexRegister(0xA0, 2);
}

// Pins the offsets as they are stored, so a change in the order or width of a field fails here
// even if writer and reader were changed together. The fields are packed without padding: the
// 16-bit one at 164 is followed directly by a 32-bit one at 166.
TEST(CellRecord, LayoutOfAFilledCell) {
  CVRKLadderEntityAppCmd cell;
  Fill(cell);
  const QByteArray record = RecordOf(cell);
  ASSERT_EQ(record.size(), 576);
  kv::RecordReader r(record);
  EXPECT_EQ(r.i32(0), 128);
  EXPECT_EQ(r.i32(4), 0x0801);
  EXPECT_EQ(r.i32(8), 12);
  EXPECT_EQ(r.i32(12), 3);
  EXPECT_EQ(r.i16(16), 1);
  // The vertical selection was set to 5, yet each of the flags from 16 to 22 reads 1.
  EXPECT_EQ(r.i16(18), 1);
  EXPECT_EQ(r.i16(20), 1);
  EXPECT_EQ(r.i16(22), 1);
  EXPECT_EQ(r.i16(24), 0);
  // The text field takes bytes 26 to 153, and the next field starts right behind it at 154.
  EXPECT_EQ(r.text(26, 128), QStringLiteral("MOV D0 D1"));
  EXPECT_EQ(r.i16(154), 0);
  EXPECT_EQ(r.i16(156), 1);
  EXPECT_EQ(r.i16(158), 1);
  EXPECT_EQ(r.i32(160), 2);  // full value
  EXPECT_EQ(r.i16(164), 1);
  EXPECT_EQ(r.i32(166), 1);
  EXPECT_EQ(r.i32(170), 0x25);
  EXPECT_EQ(r.i32(174), 1);
  EXPECT_EQ(r.i32(178), 3);
  EXPECT_EQ(r.i32(182), 0);
  EXPECT_EQ(r.i32(186), 2);
  // The symbol is stored in the multi-byte code page: two Korean characters of 2 bytes each, then
  // the space, D and 1, which makes 7 bytes.
  EXPECT_EQ(r.bytes(190, 7), MultiByteFromWide(QStringLiteral("장치 D1")));
  EXPECT_EQ(r.i32(446), 0x0801);
  EXPECT_EQ(r.text(450, 20), QStringLiteral("MOV"));
  EXPECT_EQ(r.i32(470), 4);
  EXPECT_EQ(r.i32(474), 6);
  EXPECT_EQ(r.i32(478), 1);
  EXPECT_EQ(r.i32(482), 0x90);
  EXPECT_EQ(r.i32(486), 1);
  EXPECT_EQ(r.i32(490), 1);
  EXPECT_EQ(r.i32(494), 0xA0);
  EXPECT_EQ(r.i32(498), 2);
  // The operand has a device and no constant, so both the mark for a present value and the value
  // itself stay 0.
  EXPECT_EQ(r.i32(502), 0);
  EXPECT_EQ(r.i32(506), 0);
  EXPECT_EQ(r.i16(510), 0);
  EXPECT_EQ(r.u8(512), 3);
  // Bytes 513 to 575 must be written as zeros, which fills the record up to 576.
  EXPECT_EQ(record.mid(513), QByteArray(63, '\0'));
}

TEST(CellRecord, ReadBackIntoAFreshCell) {
  CVRKLadderEntityAppCmd source;
  Fill(source);
  const QByteArray record = RecordOf(source);

  CVRKLadderEntityAppCmd cell;
  ASSERT_EQ(cell.ParsingEntityFromBin(record), 1);
  EXPECT_EQ(cell.GetLadderCode(), 128);
  EXPECT_EQ(cell.GetCmdCode(), 0x0801);
  EXPECT_EQ(cell.GetLineNo(), 12);
  EXPECT_EQ(cell.GetOrgLineNo(), 12);
  EXPECT_EQ(cell.GetColNo(), 3);
  EXPECT_EQ(cell.GetOrgColNo(), 3);
  EXPECT_EQ(cell.GetSelLadder(), 1);
  EXPECT_EQ(cell.GetSelVLadder(), 1);
  // The flag is read before the box size: a fresh 1 x 1 cell keeps it.
  EXPECT_EQ(cell.GetVLadderFlag(), 1);
  EXPECT_EQ(cell.GetHLadderFlag(), 1);
  EXPECT_EQ(cell.GetCmdString(), QStringLiteral("MOV D0 D1"));
  EXPECT_EQ(cell.GetOutputFlag(), 1);
  EXPECT_EQ(cell.GetNotInputFlag(), 1);
  EXPECT_EQ(cell.GetStartPosFlag(), 2);
  EXPECT_EQ(cell.GetNotOutputFlag(), 1);
  EXPECT_EQ(cell.GetDrawKind(), 1);
  EXPECT_EQ(cell.GetDrawFormat(), 0x25u);
  EXPECT_EQ(cell.GetColCnt(), 3);
  EXPECT_EQ(cell.GetColOffsetNo(), 2);
  EXPECT_EQ(cell.GetSymbolString(), QStringLiteral("장치 D1"));
  EXPECT_EQ(cell.GetCommandID(), 0x0801);
  EXPECT_EQ(cell.GetCommandName(), QStringLiteral("MOV"));
  EXPECT_EQ(cell.GetLabelIndex(), 4);
  EXPECT_EQ(cell.GetEditInfo(), 6);
  EXPECT_EQ(cell.GetRepeatCnt(), 3);
  const CVRKUsedDeviceEntity* operand = cell.GetUsedDeviceEntity();
  EXPECT_EQ(operand->GetType(), 1);
  EXPECT_EQ(operand->GetDeviceCode(), 0x90);
  EXPECT_EQ(operand->GetDeviceAddr(), 1);
  EXPECT_EQ(operand->GetPointerDevice(), 1);
  EXPECT_EQ(operand->GetIndexDeviceCode(), 0xA0);
  EXPECT_EQ(operand->GetIndexDeviceAddr(), 2);
  EXPECT_TRUE(operand->GetValueText().isEmpty());
  EXPECT_EQ(operand->IsNullDeviceEntity(), 1);  // bound to the device map only later

  int ladderCode = 0;
  int commandCode = 0;
  // Reads just the two codes at the start of the record, so the kind can be known before a cell is
  // parsed.
  EXPECT_EQ(cell.GetLadderCodeFromBin(ladderCode, commandCode, record), 1);
  EXPECT_EQ(ladderCode, 128);
  EXPECT_EQ(commandCode, 0x0801);

  // The cell made this way keeps the ladder code 128 while its type text is "basic".
  const std::unique_ptr<CDiagramEntity> plain = CDiagramEntity::CreateEntityFromBin(record);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetLadderCode(), 128);
  EXPECT_EQ(plain->GetType(), QStringLiteral("basic"));
}

TEST(CellRecord, CellWithoutDevice) {
  CVRKLadderEntityOpen cell;
  const QByteArray record = RecordOf(cell);
  kv::RecordReader r(record);
  // Compared with the cell's own type rather than a fixed number, so the test does not depend on
  // what the constructor chooses.
  EXPECT_EQ(r.i32(478), cell.GetUsedDeviceEntity()->GetType());
  // A code or address that is not set is stored as -1, while the pointer mark and the value fields
  // are 0.
  EXPECT_EQ(r.i32(482), -1);
  EXPECT_EQ(r.i32(486), -1);
  EXPECT_EQ(r.i32(490), 0);
  EXPECT_EQ(r.i32(494), -1);
  EXPECT_EQ(r.i32(498), -1);
  EXPECT_EQ(r.i32(502), 0);
  EXPECT_EQ(r.i32(506), 0);
  EXPECT_EQ(r.u8(512), 1);

  CVRKLadderEntityOpen back;
  ASSERT_EQ(back.ParsingEntityFromBin(record), 1);
  // The -1 must come back as -1, so that reading a cell without a device does not give it one.
  EXPECT_EQ(back.GetUsedDeviceEntity()->GetDeviceCode(), -1);
  EXPECT_EQ(back.GetUsedDeviceEntity()->GetIndexDeviceCode(), -1);
  EXPECT_EQ(back.GetUsedDeviceEntity()->IsNullDeviceEntity(), 1);
}

TEST(CellRecord, ConstantOperandValues) {
  struct Case {
    const char* text;
    qint64 value;
    qint32 field;     // what the record stores
    qint64 readBack;  // what reading gives
  };
  // The field holds the low 32 bits of the value. 4294967295 is 2^32 - 1, whose low bits are all
  // ones and read as -1; 4294967296 is 2^32, whose low bits are all 0. Since "-1" and "4294967295"
  // leave the same field, only the text can tell them apart.
  const Case cases[] = {
      {"100", 100, 100, 100},
      {"-1", -1, -1, -1},
      {"4294967295", 4294967295LL, -1, 4294967295LL},  // beyond 32 bits: the text restores it
      {"HFFFFFFFF", 4294967295LL, -1, 4294967295LL},
      {"H10", 16, 16, 16},
      {"-2147483648", -2147483648LL, INT32_MIN, -2147483648LL},
      {"4294967296", 4294967296LL, 0, 4294967296LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CVRKLadderEntityAppCmd cell;
    // The symbol has to carry the constant's text, because on reading the upper bits and the value
    // text are taken from it.
    cell.SetSymbolString(QString::fromLatin1(c.text));
    cell.GetUsedDeviceEntity()->SetType(3);
    cell.GetUsedDeviceEntity()->SetValue(QString::fromLatin1(c.text), c.value);
    const QByteArray record = RecordOf(cell);
    kv::RecordReader r(record);
    EXPECT_EQ(r.i32(502), 1);
    EXPECT_EQ(r.i32(506), c.field);

    CVRKLadderEntityAppCmd back;
    ASSERT_EQ(back.ParsingEntityFromBin(record), 1);
    EXPECT_EQ(back.GetUsedDeviceEntity()->GetValue(), c.readBack);
    EXPECT_EQ(back.GetUsedDeviceEntity()->GetValueText(), QString::fromLatin1(c.text));  // the symbol
  }
}

// The stored symbol is what a read cell shows, whatever symbol the cell had
// before the read: the same text, one that only starts alike or differs in
// its last character, a longer or shorter one, Korean text, none.
TEST(CellRecord, StoredSymbolIsRead) {
  // Taken from a new cell and not spelled out, so the cases built on it stay near the standard
  // symbol if that text changes.
  const QString standard = CVRKLadderEntityVHLine().GetSymbolString();
  struct Case {
    QString before;
    QString stored;
  };
  const Case cases[] = {
      {standard, standard},
      {standard, standard.left(standard.size() - 1)},
      {standard, standard + u'x'},
      {standard, standard.left(standard.size() - 1) + u'x'},
      {standard, QString()},
      {standard, QStringLiteral("장치 D1")},
      {QStringLiteral("장치 D1"), QStringLiteral("장치 D2")},
      {QStringLiteral("장치 D1"), standard},
      {QString(), QStringLiteral("M0001")},
      {QStringLiteral("M0001"), QStringLiteral("M0001")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.toStdString() + " -> " + c.stored.toStdString());
    CVRKLadderEntityVHLine source;
    source.SetSymbolString(c.stored);
    const QByteArray record = RecordOf(source);
    CVRKLadderEntityVHLine back;
    back.SetSymbolString(c.before);
    ASSERT_EQ(back.ParsingEntityFromBin(record), 1);
    EXPECT_EQ(back.GetSymbolString(), c.stored);
    // No constant was stored, so the symbol must not turn up as the operand's value text, even
    // when there is one.
    EXPECT_TRUE(back.GetUsedDeviceEntity()->GetValueText().isEmpty());
  }
}

TEST(CellRecord, RestoreOperandValue) {
  struct Case {
    qint32 field;
    int present;
    const char* text;
    qint64 value;
  };
  // The text's value is taken only if the text is a whole constant, the present mark is exactly 1
  // and the low 32 bits equal the field. For 4294967294 the low bits read as -2, which is not the
  // -1 in the field, so the field wins. Rejected texts also fall back to the field.
  const Case cases[] = {
      {-1, 1, "4294967295", 4294967295LL},
      {-1, 1, "HFFFFFFFF", 4294967295LL},
      {-1, 1, "Hffffffff", 4294967295LL},
      {-1, 1, "-1", -1},
      {-1, 0, "4294967295", -1},  // no value present
      {-1, 2, "4294967295", -1},  // only a present value of 1 counts
      {-1, 1, "4294967294", -1},  // low bits differ: the field holds
      {-1, 1, "X0", -1},          // not a constant
      {-1, 1, "H", -1},
      {-1, 1, "", -1},
      {-1, 1, " 4294967295", -1},
      {-1, 1, "FFFFFFFF", -1},            // hex needs its H
      {0, 1, "99999999999999999999", 0},  // beyond 64 bits: not a constant
      {7, 1, "7", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CVRKLadderAnal::RestoreOperandValue(c.field, c.present, QString::fromLatin1(c.text)), c.value)
        << c.field << " " << c.present << " " << c.text;
  }
}

TEST(CellRecord, RepeatCountCommandIdAndTextWidths) {
  CVRKLadderEntityOpen cell;
  cell.SetRepeatCnt(0);
  // 128 letters fill the field from 26 to 153 to the last byte, so a reader must stop at the
  // field's width and cannot count on a terminator.
  const QString command128(128, u'C');
  cell.SetCmdString(command128);
  cell.SetCommandName(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  QByteArray record = RecordOf(cell);
  kv::RecordReader r(record);
  EXPECT_EQ(r.u8(512), 1);         // 0 is written as 1
  EXPECT_EQ(r.u8(26 + 127), 'C');  // fills its field, no terminator
  // The field has 20 bytes, so the last 6 of the 26 letters are cut off.
  EXPECT_EQ(r.text(450, 20), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));

  CVRKLadderEntityOpen back;
  back.ParsingEntityFromBin(record);
  EXPECT_EQ(back.GetCmdString(), command128);

  struct Id {
    qint32 stored;
    int read;
  };
  // Only 0 to 65535 is kept as a command id. Anything below or above reads as -1, so 65536 does
  // not wrap round to 0.
  const Id ids[] = {{70000, -1}, {-1, -1}, {-2, -1}, {0, 0}, {65535, 65535}, {65536, -1}};
  for (const Id& id : ids) {
    // The values are patched into a copy of a valid record, since they have to reach the reader
    // without passing through the cell's setters or the writer.
    kv::RecordWriter w(576);
    w.setBytes(0, record);
    w.setI32(446, id.stored);
    w.setU8(512, 0);
    CVRKLadderEntityOpen c;
    ASSERT_EQ(c.ParsingEntityFromBin(w.bytes()), 1);
    EXPECT_EQ(c.GetCommandID(), id.read) << id.stored;
    EXPECT_EQ(c.GetRepeatCnt(), 1);  // 0 is read as 1
  }

  // A Korean character cut at the field's end is dropped.
  CVRKLadderEntityOpen korean;
  // One letter and ten Korean characters of 2 bytes make 21 bytes. The cut at 20 falls inside the
  // last character, so 19 bytes of text are left.
  korean.SetCommandName(QStringLiteral("A가나다라마바사아자차"));  // 21 bytes
  const QByteArray cut = RecordOf(korean);
  CVRKLadderEntityOpen koreanBack;
  koreanBack.ParsingEntityFromBin(cut);
  EXPECT_EQ(koreanBack.GetCommandName(), QStringLiteral("A가나다라마바사아자"));
}

// Cells read one after another share the text of a command name they
// hold alike; each still reads as its own record says, whatever came before
// (the same name again, a longer or shorter one with the same start, none).
TEST(CellRecord, CommandNamesReadInTurnAreEachTheirOwn) {
  const QString names[] = {QStringLiteral("LOAD"),
                           QStringLiteral("LOAD"),
                           QStringLiteral("LOADN"),
                           QStringLiteral("LOA"),
                           QString(),
                           QStringLiteral("LOAD"),
                           QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                           QStringLiteral("출력"),
                           QStringLiteral("A가나다라마바사아자차"),
                           QStringLiteral("출력"),
                           QStringLiteral("OUT"),
                           QStringLiteral("AND"),
                           QStringLiteral("OUT")};
  // In the second round each name has been read before, and LOAD now follows OUT instead of coming
  // first.
  for (int round = 0; round < 2; ++round) {
    for (const QString& name : names) {
      CVRKLadderEntityOpen source;
      source.SetCommandName(name);
      const QByteArray record = RecordOf(source);
      CVRKLadderEntityOpen back;
      // An old name that differs from each of the stored ones shows that reading replaces it, also
      // when the stored name is empty.
      back.SetCommandName(QStringLiteral("before"));
      ASSERT_EQ(back.ParsingEntityFromBin(record), 1);
      // The expected text is decoded from the record's own 20 bytes and not taken from the name,
      // because two of the names are longer than the field and come back cut.
      EXPECT_EQ(back.GetCommandName(), WideFromMultiByte(QByteArrayView(record).sliced(450, 20)))
          << name.toStdString();
      EXPECT_EQ(back.GetCommandName().isEmpty(), name.isEmpty()) << name.toStdString();
    }
  }
}

TEST(CellRecord, WriterKeepsTheRestOfALongerBuffer) {
  CVRKLadderEntityOpen cell;
  // The filler shows which bytes were written: the zero tail from 513 to 575 belongs to the
  // record, and the 448 bytes from 576 on must keep 0x7F.
  QByteArray buffer(1024, '\x7F');
  EXPECT_EQ(cell.CreateBinFromEntity(buffer), 576);
  EXPECT_EQ(buffer.size(), 1024);
  EXPECT_EQ(buffer.mid(513, 63), QByteArray(63, '\0'));
  EXPECT_EQ(buffer.mid(576), QByteArray(448, '\x7F'));
}

TEST(CellRecord, ShortDataIsRefused) {
  CVRKLadderEntityOpen source;
  source.SetLadderCode(112);
  const QByteArray record = RecordOf(source);

  CVRKLadderEntityCoil cell;
  cell.SetSymbolString(QStringLiteral("kept"));
  // One byte short is enough to refuse the record, and the cell must then be left as it was, with
  // no field half read.
  EXPECT_EQ(cell.ParsingEntityFromBin(QByteArrayView(record).first(575)), 0);
  EXPECT_EQ(cell.GetSymbolString(), QStringLiteral("kept"));
  EXPECT_EQ(cell.GetLadderCode(), 112);
  EXPECT_EQ(CDiagramEntity::CreateEntityFromBin(QByteArrayView(record).first(575)), nullptr);
  EXPECT_EQ(CDiagramEntity::CreateEntityFromBin(QByteArrayView()), nullptr);

  // Values that no record here holds, so the checks below can see whether a refused call wrote to
  // them.
  int ladderCode = -5;
  int commandCode = -5;
  EXPECT_EQ(cell.GetLadderCodeFromBin(ladderCode, commandCode, QByteArrayView(record).first(7)), 0);
  EXPECT_EQ(ladderCode, -5);
  EXPECT_EQ(commandCode, -5);
  // The two codes take 4 bytes each, so 8 bytes are enough and 7 are not.
  EXPECT_EQ(cell.GetLadderCodeFromBin(ladderCode, commandCode, QByteArrayView(record).first(8)), 1);
  EXPECT_EQ(ladderCode, 112);

  CVRKLadderAnal anal;
  // A null cell is answered with 0, the same result as for data that is too short.
  EXPECT_EQ(anal.FromEntityBin(nullptr, record), 0);
  QByteArray out;
  EXPECT_EQ(anal.CreateEntityBin(nullptr, out), 0);
}

}  // namespace
