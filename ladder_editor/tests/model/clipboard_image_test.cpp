// The clipboard image of a ladder selection: writing, reading, and reading
// bytes that another process put on the clipboard.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "platform/record.h"
#include "platform/testing/test_support.h"

namespace {

// An item is 620 bytes, so an image made from n records is n * 620 + 1 bytes long. The extra byte
// is the final zero. Three records therefore give 1861 bytes, which the first test checks.
constexpr int kItem = CVRKLadderAnal::kImageItemSize;

// Selection records that own their cells and lines, as the editor's copy
// hands them over.
struct Selection {
  // Declared first and so destroyed last: the records still hold raw pointers when the cells and
  // lines below are freed. That works only as long as a record does not touch its cell or line on
  // destruction.
  CVRKSelectObjArray records;
  std::vector<std::unique_ptr<CDiagramEntity>> cells;
  std::vector<std::unique_ptr<CVRKLadderCmtLine>> lines;

  // A null cell still adds a record, one whose entity is null, which is how the tests make a
  // record that has to be skipped. The returned pointer stays valid when the vector grows, because
  // only the unique_ptr moves and not the cell.
  CDiagramEntity* Cell(int kind, std::unique_ptr<CDiagramEntity> cell) {
    CDiagramEntity* raw = cell.get();
    if (cell) cells.push_back(std::move(cell));
    records.Add(new CVRKSelectObj(kind, raw));
    return raw;
  }
  // The record is built with a null entity and gets its comment line through m_cmtLine afterwards.
  // A null line gives a rung-comment record with nothing to write.
  CVRKLadderCmtLine* Line(std::unique_ptr<CVRKLadderCmtLine> line) {
    auto* record = new CVRKSelectObj(CVRKSelectObj::kRungComment, nullptr);
    record->m_cmtLine = line.get();
    records.Add(record);
    CVRKLadderCmtLine* raw = line.get();
    if (line) lines.push_back(std::move(line));
    return raw;
  }
};

// The records ParsingBin made; frees their cells and lines.
struct Parsed {
  CVRKSelectObjArray records;
  // A parsed record carries either a cell or a comment line, and deleting the pointer that is null
  // does nothing, so both can be deleted without looking at the kind. The records themselves are
  // left to the array.
  ~Parsed() {
    for (int i = 0; i < records.GetSize(); ++i) {
      CVRKSelectObj* r = records.GetRecord(i);
      delete r->m_entity;
      delete r->m_cmtLine;
    }
  }
  // Each call appends to the same array and returns only the number of records it added. A test
  // that reads twice must therefore compare GetSize() with the sum of the results.
  int Read(QByteArrayView image) { return CVRKLadderAnal().ParsingBin(image, records); }
  CVRKSelectObj* At(int i) const { return records.GetRecord(i); }
};

std::unique_ptr<CDiagramEntity> Placed(int code, int line, int col) {
  std::unique_ptr<CDiagramEntity> cell = CreateLadderEntity(code);
  cell->SetLineNo(line);
  cell->SetColNo(col);
  cell->SetWALineNo(line + 100);
  cell->SetWAColNo(col + 1);
  return cell;
}

// One item of a contact at (line, col), to be changed by the test.
QByteArray ContactItem(int line = 1, int col = 2) {
  Selection s;
  s.Cell(CVRKSelectObj::kCell, Placed(80, line, col));
  int length = 0;
  // Cutting at kItem drops the final zero byte, so the result can be joined with other items or
  // read alone without shifting any field.
  return CVRKLadderAnal().MakeBin(nullptr, length, s.records).first(kItem);
}

// Writes the low byte first, the order in which the reader's i32 takes it back. The value goes
// through unsigned so that the shifts are well defined for negatives: -2 becomes FE FF FF FF.
// Writing through the non-const image detaches it, so a copy taken before keeps its bytes.
void PutI32(QByteArray& image, qsizetype at, qint32 value) {
  const quint32 u = static_cast<quint32>(value);
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

}  // namespace

// The image gets room for all three records, but only the two that have a cell are written, one
// directly behind the other. The coil is the third record and still lands in the second item, so
// the unused room collects at the end.
TEST(ClipboardImage, SkippedRecordsLeaveZeroItemsAtTheEnd) {
  Selection s;
  CDiagramEntity* contact = s.Cell(CVRKSelectObj::kCell, Placed(80, 3, 4));
  contact->SetSymbolString(QStringLiteral("P0001"));
  contact->SetCmdString(QStringLiteral("LOAD P0001"));
  s.Cell(CVRKSelectObj::kCell, nullptr);  // a cell record without a cell
  CDiagramEntity* coil = s.Cell(CVRKSelectObj::kCell, Placed(112, 3, 9));
  coil->SetStartPosFlag(2);
  coil->SetEditInfo(5);

  int length = 0;
  int items = 0;
  const QByteArray image = CVRKLadderAnal().MakeBin(nullptr, length, s.records, &items);
  EXPECT_EQ(length, 1861);
  ASSERT_EQ(image.size(), 1861);
  EXPECT_EQ(items, 2);
  // From byte 1240 on, the 620 bytes of the unused item and the final zero remain, 621 zero bytes
  // in all.
  EXPECT_EQ(image.mid(2 * kItem), QByteArray(kItem + 1, '\0'));

  // Fields sit at fixed offsets from the start of their item: code at 0, line at 8, view line at
  // 12, column at 16 and view column at 20. For a later item, add kItem for each item before it.
  kv::RecordReader r(image);
  EXPECT_EQ(r.i32(0), 80);
  EXPECT_EQ(r.i32(8), 3);
  EXPECT_EQ(r.i32(12), 103);
  EXPECT_EQ(r.i32(16), 4);
  EXPECT_EQ(r.i32(20), 5);
  EXPECT_EQ(r.text(34, 128), QStringLiteral("LOAD P0001"));
  // The symbol field covers bytes 198 to 453 and the comment field follows it from 454 to 581. The
  // edit info at 582 comes straight after.
  EXPECT_EQ(r.text(198, 256), QStringLiteral("P0001"));
  EXPECT_EQ(r.i32(586), -1);  // operand type of a cell without operand
  EXPECT_EQ(r.i32(590), -1);
  EXPECT_EQ(r.i32(kItem), 112);
  EXPECT_EQ(r.i32(kItem + 168), 2);
  EXPECT_EQ(r.i32(kItem + 582), 5);

  Parsed back;
  // The zero item at the end adds no record, so the count read equals the count written.
  EXPECT_EQ(back.Read(image), 2);
  ASSERT_EQ(back.records.GetSize(), 2);
  EXPECT_EQ(back.At(0)->m_kind, CVRKSelectObj::kCell);
  // The code alone picks the class of the new cell: 80 gives an open contact, 112 a coil.
  EXPECT_NE(dynamic_cast<CVRKLadderEntityOpen*>(back.At(0)->m_entity), nullptr);
  EXPECT_EQ(back.At(0)->m_entity->GetLineNo(), 3);
  // The image's one line number comes back both as the current and as the original line, and the
  // view position is doubled in the same way.
  EXPECT_EQ(back.At(0)->m_entity->GetOrgLineNo(), 3);
  EXPECT_EQ(back.At(0)->m_entity->GetWALineNo(), 103);
  EXPECT_EQ(back.At(0)->m_entity->GetWAOrgColNo(), 5);
  EXPECT_EQ(back.At(0)->m_entity->GetSymbolString(), QStringLiteral("P0001"));
  EXPECT_NE(dynamic_cast<CVRKLadderEntityCoil*>(back.At(1)->m_entity), nullptr);
  EXPECT_EQ(back.At(1)->m_entity->GetStartPosFlag(), 2);
  EXPECT_EQ(back.At(1)->m_entity->GetEditInfo(), 5);

  // Nothing to write: the image is the final zero byte alone.
  CVRKSelectObjArray none;
  // With no records the length is 0 * 620 + 1. The item count still holds 2 from the first call,
  // so the 0 below shows that MakeBin resets it.
  EXPECT_EQ(CVRKLadderAnal().MakeBin(nullptr, length, none, &items), QByteArray(1, '\0'));
  EXPECT_EQ(items, 0);
}

TEST(ClipboardImage, RungCommentItemGivesACommentLine) {
  // The container sends a change message while it is constructed, so the window that receives it
  // is made first and, by reverse destruction, outlives it.
  kv::testing::ScopedMainWindow main;
  CVRKLadderEntityContainer box;
  CVRKLadderCmtViewManager first(&box, nullptr);
  CVRKLadderCmtViewManager second(&box, nullptr);
  ASSERT_EQ(box.AddViewLineInfo(&first), 1);
  ASSERT_EQ(box.AddViewLineInfo(&second), 1);

  Selection s;
  auto line = std::make_unique<CVRKLadderCmtLine>();
  line->SetLineKind(1);
  line->SetRungComment(QStringLiteral("펌프 기동 조건"));
  line->SetRungCommentLineNo(12);
  line->SetRungCommentColNo(3);
  // The line keeps one view line for each registered view. Different numbers show which one is
  // written: the second view has index 1, so the item must hold 31 and not 30.
  line->SetWARungCommentLineNo(0, 30);
  line->SetWARungCommentLineNo(1, 31);
  line->SetEditInfo(6);
  s.Line(std::move(line));
  // A record without a line is skipped but still counts for the image's size, 2 * 620 + 1 = 1241
  // bytes.
  s.Line(nullptr);  // skipped

  int length = 0;
  const QByteArray image = CVRKLadderAnal().MakeBin(&second, length, s.records);
  ASSERT_EQ(image.size(), 2 * kItem + 1);
  kv::RecordReader r(image);
  EXPECT_EQ(r.i32(0), 2457);
  EXPECT_EQ(r.i32(12), 31);  // the view line of the copying view
  EXPECT_EQ(r.i32(20), 0);
  EXPECT_EQ(r.i32(582), 6);
  // A comment has no operand, so the operand's type and the index register's device code read as
  // -1, not as 0.
  EXPECT_EQ(r.i32(586), -1);
  EXPECT_EQ(r.i32(602), -1);

  QByteArray changed = image;
  PutI32(changed, 20, 39);  // a view column: not read
  Parsed back;
  ASSERT_EQ(back.Read(changed), 1);
  const CVRKSelectObj* record = back.At(0);
  EXPECT_EQ(record->m_kind, CVRKSelectObj::kRungComment);
  EXPECT_EQ(record->m_entity, nullptr);
  ASSERT_NE(record->m_cmtLine, nullptr);
  EXPECT_EQ(record->m_cmtLine->GetLineKind(), 1);
  EXPECT_EQ(record->m_cmtLine->GetRungComment(), QStringLiteral("펌프 기동 조건"));
  EXPECT_EQ(record->m_cmtLine->GetRungCommentLineNo(), 12);
  EXPECT_EQ(record->m_cmtLine->GetRungCommentOrgLineNo(), 12);
  EXPECT_EQ(record->m_cmtLine->GetRungCommentColNo(), 3);
  // The item carries a single view line, so it comes back as the line's paste position and not as
  // an entry for one of the views.
  EXPECT_EQ(record->m_cmtLine->GetWAPasteRungLineNo(), 31);
  EXPECT_EQ(record->m_cmtLine->GetWAOrgPasteRungLineNo(), 31);
}

// A rung comment travels whole, however long the comment entry let it be
// (127 characters, up to 254 bytes in the code page, line breaks as CR LF):
// the item's symbol field keeps it all, its comment field the first 128
// bytes in whole characters. An item that holds the comment in its comment
// field only (as images made before were) gives that text; so does one whose
// symbol field does not carry on from it.
TEST(ClipboardImage, ARungCommentTravelsWhole) {
  const QString syllables = QStringLiteral("탱크수위낮음펌프기동조건확인");
  // The lengths surround the field limits. 127 syllables of two bytes make 254 bytes, which fit
  // the symbol field but not the comment field; 65 make 130, just too many for it. In the text
  // with spaces, 15 characters take 25 bytes: five repeats fill 125, one more syllable ends at
  // 127, and the next would straddle byte 128, so it has to be left out whole.
  const struct {
    const char* what;
    QString text;
  } cases[] = {
      {"127 Korean syllables", syllables.repeated(10).left(127)},
      {"90 Korean syllables with spaces", QStringLiteral("탱크 수위 낮음 펌프 기동 ").repeated(10).left(90)},
      {"Korean lines of their own", QStringLiteral("펌프 기동 조건 확인\r\n").repeated(8).left(127)},
      {"127 Latin characters", QStringLiteral("Start the pump when the tank is low ").repeated(4).left(127)},
      {"65 Korean syllables", syllables.repeated(5).left(65)},
      {"short", QStringLiteral("펌프")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Selection s;
    auto line = std::make_unique<CVRKLadderCmtLine>();
    line->SetLineKind(1);
    line->SetRungComment(c.text);
    s.Line(std::move(line));
    int length = 0;
    const QByteArray image = CVRKLadderAnal().MakeBin(nullptr, length, s.records);
    Parsed back;
    ASSERT_EQ(back.Read(image), 1);
    EXPECT_EQ(back.At(0)->m_cmtLine->GetRungComment().toStdString(), c.text.toStdString());
    // The comment field: whole characters, the text's start.
    kv::RecordReader r(image);
    const QString field = r.text(454, 128);
    EXPECT_TRUE(c.text.startsWith(field)) << field.toStdString();
    // 64 two-byte syllables would fill the field's 128 bytes exactly and 63 take 126. The bound
    // accepts either, so it does not depend on whether the last two bytes are used.
    EXPECT_GE(field.size(), std::min<qsizetype>(c.text.size(), 63));

    // As an image without the symbol field gives it: the comment field.
    QByteArray old = image;
    // Clears the symbol field, bytes 198 to 453, in the copy only, since data() detaches it from
    // image. The reader then has just the comment field to go by, and a long text comes back
    // shortened to what that field held.
    std::memset(old.data() + 198, 0, 256);
    Parsed oldBack;
    ASSERT_EQ(oldBack.Read(old), 1);
    EXPECT_EQ(oldBack.At(0)->m_cmtLine->GetRungComment(), field);
  }
  // A symbol field that does not carry on from the comment field is not the
  // comment.
  Selection s;
  auto line = std::make_unique<CVRKLadderCmtLine>();
  line->SetLineKind(1);
  line->SetRungComment(QStringLiteral("pump start"));
  s.Line(std::move(line));
  int length = 0;
  QByteArray image = CVRKLadderAnal().MakeBin(nullptr, length, s.records);
  // Both texts are ten bytes long, so the old symbol text is replaced completely without moving
  // its end. The symbol no longer begins with the comment field's text, and the comment field
  // wins.
  std::memcpy(image.data() + 198, "other text", 10);
  Parsed back;
  ASSERT_EQ(back.Read(image), 1);
  EXPECT_EQ(back.At(0)->m_cmtLine->GetRungComment(), QStringLiteral("pump start"));
}

TEST(ClipboardImage, LineCommentItemGivesAContactCarryingTheComment) {
  Selection s;
  CDiagramEntity* cell = s.Cell(CVRKSelectObj::kLineComment, Placed(96, 7, 0));
  cell->SetLineComment(QStringLiteral("비상 정지"));
  cell->SetLineCommentLineNo(8);
  cell->SetWALineCommentLineNo(20);
  cell->SetLineCommentColNo(1);
  cell->SetWALineCommentColNo(2);
  int length = 0;
  const QByteArray image = CVRKLadderAnal().MakeBin(nullptr, length, s.records);
  kv::RecordReader r(image);
  EXPECT_EQ(r.i32(0), 2456);
  EXPECT_EQ(r.i32(8), 8);
  EXPECT_EQ(r.text(454, 128), QStringLiteral("비상 정지"));

  Parsed back;
  ASSERT_EQ(back.Read(image), 1);
  const CVRKSelectObj* record = back.At(0);
  EXPECT_EQ(record->m_kind, CVRKSelectObj::kLineComment);
  CDiagramEntity* contact = record->m_entity;
  // The class of the copied cell does not survive: a line-comment item gives an open contact
  // whatever it was taken from. Its ladder code stays 2456, which sets it apart from an ordinary
  // contact.
  ASSERT_NE(dynamic_cast<CVRKLadderEntityOpen*>(contact), nullptr);
  EXPECT_EQ(contact->GetLadderCode(), 2456);
  EXPECT_EQ(contact->GetLineComment(), QStringLiteral("비상 정지"));
  EXPECT_EQ(contact->GetLineCommentLineNo(), 8);
  EXPECT_EQ(contact->GetOrgLineCommentLineNo(), 8);
  EXPECT_EQ(contact->GetWALineCommentLineNo(), 20);
  EXPECT_EQ(contact->GetWAOrgLineCommentLineNo(), 20);
  EXPECT_EQ(contact->GetLineCommentColNo(), 1);
  EXPECT_EQ(contact->GetOrgLineCommentColNo(), 1);
  EXPECT_EQ(contact->GetWALineCommentColNo(), 2);
  EXPECT_EQ(contact->GetWAOrgLineCommentColNo(), 2);
}

TEST(ClipboardImage, OperandFieldsSurviveAndValuesKeepTheirWidth) {
  Selection s;
  CDiagramEntity* box = s.Cell(CVRKSelectObj::kCell, Placed(128, 0, 0));
  box->SetSymbolString(QStringLiteral("4294967295"));
  // 4294967295 does not fit a signed 32-bit field: its low half is FFFFFFFF, which reads as -1.
  // That field alone could not tell the two apart, but the symbol string carries the same digits.
  // The -5 below checks that a value which really is negative keeps its sign.
  CVRKUsedDeviceEntity* operand = box->GetUsedDeviceEntity();
  operand->SetType(4);
  operand->SetValue(QStringLiteral("4294967295"), 4294967295LL);
  operand->SetDeviceEntity(0xA8, 1234);
  operand->SetIndexRegister(0xC0, 3);
  operand->SetPointerDevice(1);
  box->SetIsInDevice(3);
  CDiagramEntity* minus = s.Cell(CVRKSelectObj::kCell, Placed(128, 1, 0));
  minus->SetSymbolString(QStringLiteral("-5"));
  minus->GetUsedDeviceEntity()->SetValue(QStringLiteral("-5"), -5);
  CDiagramEntity* plain = s.Cell(CVRKSelectObj::kCell, Placed(128, 2, 0));
  plain->GetUsedDeviceEntity()->SetValue(77);  // no value text

  int length = 0;
  const QByteArray image = CVRKLadderAnal().MakeBin(nullptr, length, s.records);
  kv::RecordReader r(image);
  EXPECT_EQ(r.i32(610), 1);
  EXPECT_EQ(r.i32(614), -1);  // the low 32 bits
  EXPECT_EQ(r.i32(590), 0xA8);
  EXPECT_EQ(r.i32(594), 1234);
  EXPECT_EQ(r.i32(598), 1);
  EXPECT_EQ(r.i32(602), 0xC0);
  EXPECT_EQ(r.i32(606), 3);
  // The last field of the item, two bytes at 618 that end exactly at 620.
  EXPECT_EQ(r.i16(618), 3);

  Parsed back;
  ASSERT_EQ(back.Read(image), 3);
  const CVRKUsedDeviceEntity* read = back.At(0)->m_entity->GetUsedDeviceEntity();
  EXPECT_EQ(read->GetValue(), 4294967295LL);
  EXPECT_EQ(read->GetValueText(), QStringLiteral("4294967295"));
  EXPECT_EQ(read->GetType(), 4);
  EXPECT_EQ(read->GetDeviceCode(), 0xA8);
  EXPECT_EQ(read->GetDeviceAddr(), 1234);
  EXPECT_EQ(read->GetIndexDeviceCode(), 0xC0);
  EXPECT_EQ(read->GetPointerDevice(), 1);
  EXPECT_EQ(back.At(0)->m_entity->GetIsInDevice(), 3);
  EXPECT_EQ(back.At(1)->m_entity->GetUsedDeviceEntity()->GetValue(), -5);
  EXPECT_EQ(back.At(2)->m_entity->GetUsedDeviceEntity()->GetValue(), 77);
  // A value set without text must come back as the number alone; no text "77" may be made up for
  // it.
  EXPECT_TRUE(back.At(2)->m_entity->GetUsedDeviceEntity()->GetValueText().isEmpty());
}

TEST(ClipboardImage, UntrustedImagesGiveOnlyWhatTheyHold) {
  const QByteArray item = ContactItem();
  // Works on a copy, so each case differs from the good item in just the fields it names. The
  // offsets 182 and 186 hold the line and column count, 190 and 194 the offsets of the piece
  // within its box.
  const auto changed = [&item](qsizetype at, qint32 value) {
    QByteArray bytes = item;
    PutI32(bytes, at, value);
    return bytes;
  };
  struct Case {
    const char* name;
    QByteArray image;
    int records;
  };
  const std::vector<Case> cases = {
      {"empty", QByteArray(), 0},
      {"619 bytes", item.first(kItem - 1), 0},
      {"one item without the final zero", item, 1},
      {"two items and 5 stray bytes", item + item + QByteArray(5, '\x7f'), 2},
      {"column count 0", changed(186, 0), 0},
      {"column count 100000", changed(186, 100000), 0},
      {"line count 8001", changed(182, 8001), 0},
      {"line offset outside the box", changed(190, 1), 0},
      {"column offset -1", changed(194, -1), 0},
      {"line 9000", changed(8, 9000), 0},
      {"line -2", changed(8, -2), 0},
      {"column 41", changed(16, 41), 0},
      {"view column 41", changed(20, 41), 0},
      {"view line 320000", changed(12, 320000), 0},
      {"line -1", changed(8, -1), 1},
      {"column 40 and view line 319999",
       [&changed] {
         // Changes two fields at once, both at their highest accepted value, so the case fails if
         // either limit is one too low.
         QByteArray bytes = changed(16, 40);
         PutI32(bytes, 12, 319999);
         return bytes;
       }(),
       1},
      {"unknown code", changed(0, 81), 0},
      {"zero item", QByteArray(kItem, '\0') + item, 1},
  };
  for (const Case& c : cases) {
    Parsed back;
    EXPECT_EQ(back.Read(c.image), c.records) << c.name;
    EXPECT_EQ(back.records.GetSize(), c.records) << c.name;
    for (int i = 0; i < back.records.GetSize(); ++i) {
      EXPECT_NE(back.At(i)->m_entity, nullptr) << c.name;
    }
  }

  // A line-comment item is held to a cell's limits; a rung-comment item
  // only to its place.
  QByteArray lineComment = changed(0, 2456);
  Parsed comment;
  EXPECT_EQ(comment.Read(lineComment), 1);
  // A line count of 0 makes the same item unacceptable, as it would for a cell.
  PutI32(lineComment, 182, 0);
  EXPECT_EQ(comment.Read(lineComment), 0);
  QByteArray rung = changed(0, 2457);
  PutI32(rung, 182, 0);
  PutI32(rung, 20, 5000);
  EXPECT_EQ(comment.Read(rung), 1);
  PutI32(rung, 8, 8000);
  EXPECT_EQ(comment.Read(rung), 0);
  // The four reads share one array: one line comment and one rung comment were added, and the two
  // refused items left nothing behind.
  EXPECT_EQ(comment.records.GetSize(), 2);
}

TEST(ClipboardImage, AnImageOfTooManyItemsIsRefusedWhole) {
  const QByteArray item = ContactItem();
  QByteArray image((CVRKLadderAnal::kImageMaxItems + 1) * kItem, '\0');
  std::memcpy(image.data(), item.constData(), kItem);
  Parsed back;
  // The largest accepted image: the full number of items and the final zero byte. Its first item
  // is a contact and the rest are zero, hence one record.
  EXPECT_EQ(back.Read(QByteArrayView(image).first(CVRKLadderAnal::kImageMaxItems * kItem + 1)), 1);
  // One item more and the good first item is not read either. The record of the earlier read stays
  // in the array.
  EXPECT_EQ(back.Read(image), 0);
  EXPECT_EQ(back.records.GetSize(), 1);
}

TEST(ClipboardImage, RandomImagesNeverFail) {
  // The fixed seed repeats the same images on each run with a given standard library. The
  // distributions may produce other numbers in another library, so a failing round is not
  // portable.
  std::mt19937 random(20261214);
  Selection s;
  for (const int code : {32, 80, 96, 97, 112, 113, 114, 128, 129, 130, 256, 257, 258, 259, 2432}) {
    s.Cell(CVRKSelectObj::kCell, Placed(code, code % 50, code % 40));
  }
  s.Cell(CVRKSelectObj::kLineComment, Placed(80, 1, 1))->SetLineComment(QStringLiteral("주석"));
  auto line = std::make_unique<CVRKLadderCmtLine>();
  line->SetRungComment(QStringLiteral("rung"));
  s.Line(std::move(line));
  int length = 0;
  const QByteArray seed = CVRKLadderAnal().MakeBin(nullptr, length, s.records);

  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> flips(1, 40);
  for (int round = 0; round < 300; ++round) {
    // The cut can fall anywhere, from an empty image to the whole seed, and so mostly in the
    // middle of an item.
    QByteArray image = seed.first(std::uniform_int_distribution<qsizetype>(0, seed.size())(random));
    const int n = flips(random);
    // The test for an empty image is needed, since a distribution from 0 to -1 is not allowed.
    for (int i = 0; i < n && !image.isEmpty(); ++i) {
      const auto at = std::uniform_int_distribution<qsizetype>(0, image.size() - 1)(random);
      image[at] = static_cast<char>(byte(random));
    }
    Parsed back;
    const int added = back.Read(image);
    ASSERT_EQ(added, back.records.GetSize());
    // An item gives at most one record, so there can be no more records than whole items in the
    // cut image.
    ASSERT_LE(added, image.size() / kItem);
    for (int i = 0; i < added; ++i) {
      const CVRKSelectObj* record = back.At(i);
      ASSERT_TRUE(record->m_entity != nullptr || record->m_cmtLine != nullptr);
      if (record->m_entity != nullptr) {
        // An item that was accepted has passed the size limits, so damaged counts must not show up
        // in a cell. Rung comments have no cell and are left out here.
        EXPECT_GE(record->m_entity->GetLineCnt(), 1);
        EXPECT_LE(record->m_entity->GetColCnt(), 40);
      }
    }
  }
}
