// The draw table of the instruction-box layout: its rows, the lookups, the
// 68-byte file records and the table file.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QFileInfo>

#include <memory>

#include "foundation/app_command/VRKAppCommandMessages.h"
#include "foundation/app_command/VRKDrawAttr.h"
#include "foundation/app_command/testing/app_command_fixture.h"
#include "foundation/messages/VRKMessageStr.h"
#include "platform/codepage.h"
#include "platform/testing/test_support.h"

namespace {

using appcmd_test::L;

// The rows as the layout defines them: command id, ladder code, record
// count, record index, line count, column count, line offset, column offset,
// input, output, draw symbol, display parameter, symbol, draw format, draw kind.
struct DrawAttrRow {
  // Rows are initialised by position and these are all ints, so swapping two names would still
  // compile and compare the wrong fields. Keep this order in step with the kRows initialisers.
  int id, code, count, index, lines, cols, line, col, input, output, drawSymbol, display;
  const char* symbol;
  unsigned format;
  int kind;
};

// clang-format off
const DrawAttrRow kRows[] = {
    {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},   {0, 16, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0, 32, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},  {0, 48, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0, 64, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},  {0, 80, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0, 96, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},  {0, 112, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0, 256, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0}, {0, 257, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0, 113, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0}, {0, 114, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0, 258, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0}, {0, 259, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, "", 1, 0},
    {0x0800, 0, 4, 0, 2, 2, 0, 0, 1, 0, 2, 0, "U CTU", 1, 0},
    {0x0800, 0, 4, 1, 2, 2, 0, 1, 0, 1, 0, 2, "", 1, 0},
    {0x0800, 0, 4, 2, 2, 2, 1, 0, 1, 0, 2, 0, "R <S>", 1, 0},
    {0x0800, 0, 4, 3, 2, 2, 1, 1, 0, 1, 1, 3, "", 1, 0},
    {0x0801, 0, 4, 0, 2, 2, 0, 0, 1, 0, 2, 0, "D CTD", 1, 0},
    {0x0801, 0, 4, 1, 2, 2, 0, 1, 0, 1, 0, 2, "", 1, 0},
    {0x0801, 0, 4, 2, 2, 2, 1, 0, 1, 0, 2, 0, "R <S>", 1, 0},
    {0x0801, 0, 4, 3, 2, 2, 1, 1, 0, 1, 1, 3, "", 1, 0},
    {0x0802, 0, 6, 0, 3, 2, 0, 0, 1, 0, 2, 0, "U CTUD", 1, 0},
    {0x0802, 0, 6, 1, 3, 2, 0, 1, 0, 1, 0, 2, "", 1, 0},
    {0x0802, 0, 6, 2, 3, 2, 1, 0, 1, 0, 2, 0, "D", 1, 0},
    {0x0802, 0, 6, 3, 3, 2, 1, 1, 0, 0, 2, 0, " ", 1, 0},
    {0x0802, 0, 6, 4, 3, 2, 2, 0, 1, 0, 2, 0, "R <S>", 1, 0},
    {0x0802, 0, 6, 5, 3, 2, 2, 1, 0, 1, 1, 3, "", 1, 0},
    {0x0803, 0, 4, 0, 2, 2, 0, 0, 1, 0, 2, 0, "U CTR", 1, 0},
    {0x0803, 0, 4, 1, 2, 2, 0, 1, 0, 1, 0, 2, "", 1, 0},
    {0x0803, 0, 4, 2, 2, 2, 1, 0, 1, 0, 2, 0, "R <S>", 1, 0},
    {0x0803, 0, 4, 3, 2, 2, 1, 1, 0, 1, 1, 3, "", 1, 0},
};
// clang-format on

void ExpectRow(const CVRKDrawAttrEntity* r, const DrawAttrRow& e) {
  // A failed ASSERT leaves only this helper, so a caller's loop goes on to its next row. It also
  // keeps the lines below from using a null pointer.
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetCommandID(), e.id);
  EXPECT_EQ(r->GetLadderCode(), e.code);
  EXPECT_EQ(r->GetRecordCount(), e.count);
  EXPECT_EQ(r->GetRecordIndex(), e.index);
  EXPECT_EQ(r->GetLineCount(), e.lines);
  EXPECT_EQ(r->GetColCount(), e.cols);
  EXPECT_EQ(r->GetLineOffset(), e.line);
  EXPECT_EQ(r->GetColOffset(), e.col);
  EXPECT_EQ(r->GetInputFlag(), e.input);
  EXPECT_EQ(r->GetOutputFlag(), e.output);
  EXPECT_EQ(r->GetDrawSymbol(), e.drawSymbol);
  EXPECT_EQ(r->GetDisplayParam(), e.display);
  EXPECT_EQ(r->GetSymbol(), L(e.symbol));
  EXPECT_EQ(r->GetDrawFormat(), e.format);
  EXPECT_EQ(r->GetDrawKind(), e.kind);
}

// The result already lists the compiled rows; the path matters only once Load or Write is called.
// The default empty path serves tests that need no file.
std::unique_ptr<CVRKDrawAttr> Loaded(const QString& path = QString()) {
  auto layout = std::make_unique<CVRKDrawAttr>(nullptr);
  layout->Create(path);
  return layout;
}

// The QFile closes when the function returns, so the bytes are on disk before a test calls Load.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Counts the boxes whose text is the given message. The text comes from the message table, so
// rewording a message does not break the tests. The lookup uses EXPECT because ASSERT cannot be
// used in a function that returns a value.
int Shown(const kv::testing::ScopedMessageBoxes& boxes, int number) {
  const CVRKMessageStr messages;
  QString text;
  EXPECT_TRUE(messages.VRKGetMessage(text, number));
  int n = 0;
  for (const auto& box : boxes.shown()) n += box.text == text ? 1 : 0;
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rows

TEST(DrawAttr, CompiledTableHoldsTheRowsThenItsEnd) {
  ASSERT_EQ(std::size(kRows), std::size_t(VRK_COMMAND_DRAW_ROW_COUNT));
  const VRK_COMMAND_DRAW_INFO* table = VRKCommandDrawTable();
  // The row view must start at the table itself, not at a copy.
  EXPECT_EQ(VRKCommandDrawRows().data(), table);
  const VRK_COMMAND_DRAW_INFO& end = table[VRK_COMMAND_DRAW_ROW_COUNT];
  // Both keys are -1 because 0 is in use: the first 14 rows have command id 0 and the counter rows
  // have ladder code 0.
  EXPECT_EQ(end.nCommandID, -1);
  EXPECT_EQ(end.nLadderCode, -1);
  EXPECT_EQ(end.nInputFlag, 1);
  EXPECT_EQ(end.nOutputFlag, 1);
  EXPECT_EQ(end.nRecordCount + end.nRecordIndex + end.nLineCount + end.nColCount + end.nLineOffset +
                end.nColOffset + end.nDrawSymbol + end.nDisplayParam + end.nDrawKind,
            0);
  EXPECT_EQ(end.nDrawFormat, 0u);
  EXPECT_EQ(end.szSymbol[0], '\0');
}

TEST(DrawAttr, CreateLoadsEveryRowButTheEnd) {
  const auto layout = Loaded();
  // Stops here on a wrong count, before the loop compares row by row. The 32 rows are 14 for
  // ladder codes and 4 + 4 + 6 + 4 for the counter commands.
  ASSERT_EQ(layout->GetRowCount(), 32);
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    ExpectRow(layout->GetDrawEntity(i), kRows[i]);
  }
  // A single blank is a real symbol and must not be trimmed to an empty one.
  EXPECT_EQ(layout->GetDrawEntity(25)->GetSymbol(), L(" "));
  // A second Create does not list the rows twice.
  CVRKDrawAttr again(nullptr);
  again.Create(QString());
  again.Create(QString());
  // Appending on the second call would give 64.
  EXPECT_EQ(again.GetRowCount(), 32);
}

TEST(DrawAttr, NewRowIsEmpty) {
  const CVRKDrawAttrEntity row;
  // The id starts at -1, so a fresh row cannot be taken for one of the ladder rows with id 0. The
  // draw format starts at 1, not 0.
  ExpectRow(&row, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", 1, 0});
}

TEST(DrawAttr, Lookups) {
  const auto layout = Loaded();
  // The rows with id 0 fill indexes 0 to 13, so the first counter command starts at 14.
  EXPECT_EQ(layout->FindFirstAttr(0x0800), 14);
  int i = 14;
  for (int next : {15, 16, 17}) {
    // The index is both input and output: the search starts after it and moves it to the row
    // found, here 14 to 15, 16 and 17.
    ASSERT_EQ(layout->FindNextAttr(0x0800, i), 1);
    EXPECT_EQ(i, next);
  }
  EXPECT_EQ(layout->FindNextAttr(0x0800, i), 0);
  // A search without a match leaves the index alone, although row 18 follows with id 0x0801.
  EXPECT_EQ(i, 17);
  EXPECT_EQ(layout->FindFirstAttr(0x0802), 22);
  EXPECT_EQ(layout->FindFirstAttr(0x2003), -1);
  EXPECT_EQ(layout->FindFirstAttr(0xFFFF), -1);  // END is not the end row

  EXPECT_EQ(layout->FindFirstLadder(258), 12);
  // Ladder codes are not in ascending order: 113 stands at row 10, after 257 at row 9. A binary
  // search over them would miss rows.
  EXPECT_EQ(layout->FindFirstLadder(113), 10);
  EXPECT_EQ(layout->FindFirstLadder(128), -1);
  i = 12;
  // Only row 12 has code 258, so there is no next one and the index stays at 12.
  EXPECT_EQ(layout->FindNextLadder(258, i), 0);
  EXPECT_EQ(i, 12);

  for (int bad : {32, 33, -1, -100}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(layout->GetDrawEntity(bad), nullptr);
    // Despite its name this takes a row index. Ladder code 32 exists, in row 2, yet 32 gives null
    // because the last index is 31.
    EXPECT_EQ(layout->GetDrawAttrEntityForLadderCode(bad), nullptr);
  }
  EXPECT_EQ(layout->GetDrawAttrEntityForLadderCode(31), layout->GetDrawEntity(31));
}

// ---------------------------------------------------------------------------
// File records

TEST(DrawAttr, FileRecordLayout) {
  CVRKDrawAttrEntity row;
  row.SetDataStructure(VRKCommandDrawTable()[17]);  // CTU set value
  // A negative id shows that the field is written with its sign over all four bytes.
  row.SetCommandID(-2);
  row.SetSymbol(QStringLiteral("AB"));
  // Four different bytes, so that a wrong byte order would show.
  row.SetDrawFormat(0x01020304);
  row.SetDrawKind(-3);
  // Old content must be replaced, not appended to: with the 5 bytes kept the size would be 73.
  QByteArray bin("stale");
  ASSERT_EQ(row.MakeDataToBin(bin), 68);
  ASSERT_EQ(bin.size(), 68);

  // Starts with zeros, so the unused part of the symbol field, offsets 32 to 61, is checked as
  // well.
  QByteArray expected(68, '\0');
  const auto put = [&expected](int at, std::initializer_list<int> bytes) {
    for (int b : bytes) expected[at++] = static_cast<char>(b);
  };
  put(0, {0xFE, 0xFF, 0xFF, 0xFF});                    // id -2 in 32 bits
  put(4, {0, 0, 4, 0, 3, 0, 2, 0, 2, 0, 1, 0, 1, 0});  // code 0, 4 rows, index 3, 2 x 2, at (1,1)
  // A 4-byte field at offset 18 shows that the record has no alignment gaps. Copying a normally
  // aligned struct as a whole would shift the fields from here on.
  put(18, {0, 0, 0, 0});                               // input
  put(22, {1, 0, 0, 0});                               // output
  put(26, {1, 0, 3, 0});                               // draw symbol 1, display 3
  put(30, {'A', 'B'});
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01. The symbol takes 32 bytes from offset
  // 30, which puts this field at 62.
  put(62, {4, 3, 2, 1});
  // -3 in 16 bits is 0xFFFD, stored as FD FF. It ends the record at 66 + 2 = 68.
  put(66, {0xFD, 0xFF});
  // Compared as spaced hex so that a failure prints readable bytes.
  EXPECT_EQ(bin.toHex(' '), expected.toHex(' '));

  CVRKDrawAttrEntity back;
  ASSERT_EQ(back.ParsingBinToData(bin), 68);
  ExpectRow(&back, {-2, 0, 4, 3, 2, 2, 1, 1, 0, 1, 1, 3, "AB", 0x01020304, -3});
}

TEST(DrawAttr, FileRecordSymbols) {
  const struct {
    QString symbol;
    QString readBack;
  } cases[] = {
      {QStringLiteral("R <S>"), QStringLiteral("R <S>")},
      // Korean text in the code page: two bytes a character.
      {QStringLiteral("카운터"), QStringLiteral("카운터")},
      // A symbol that fills the field has no terminator; a longer one is cut.
      {QString(32, QLatin1Char('x')), QString(32, QLatin1Char('x'))},
      {QString(40, QLatin1Char('y')), QString(32, QLatin1Char('y'))},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.symbol.toStdString());
    CVRKDrawAttrEntity row;
    row.SetSymbol(e.symbol);
    QByteArray bin;
    ASSERT_EQ(row.MakeDataToBin(bin), 68);
    // The limit counts bytes, not characters: the three Korean characters take 6 bytes and 26
    // zeros follow, while 32 letters leave no room for a zero.
    EXPECT_EQ(bin.mid(30, 32), MultiByteFromWide(e.readBack).leftJustified(32, '\0'));
    CVRKDrawAttrEntity back;
    ASSERT_EQ(back.ParsingBinToData(bin), 68);
    // Reading has to stop after 32 bytes by itself. Otherwise a full field would run on into the
    // draw format, whose first byte is 1 here.
    EXPECT_EQ(back.GetSymbol(), e.readBack);
  }
}

TEST(DrawAttr, ShortRecordIsNotRead) {
  CVRKDrawAttrEntity row;
  row.SetDataStructure(VRKCommandDrawTable()[14]);
  QByteArray bin;
  ASSERT_EQ(row.MakeDataToBin(bin), 68);
  CVRKDrawAttrEntity back;
  // One byte short of a record. The row must keep all its initial values, not just the ones past
  // the cut.
  EXPECT_EQ(back.ParsingBinToData(QByteArrayView(bin).first(67)), 0);
  EXPECT_EQ(back.ParsingBinToData(QByteArrayView()), 0);
  ExpectRow(&back, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", 1, 0});
}

// ---------------------------------------------------------------------------
// Table file

TEST(DrawAttr, WriteThenLoadGivesTheSameRows) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("DRAWATTR.BIN"));
  auto layout = Loaded(path);
  ASSERT_EQ(layout->Write(), 1);
  // 32 * 68 = 2176, so the file has neither a header nor an end row.
  EXPECT_EQ(QFileInfo(path).size(), 2176);

  auto other = Loaded(path);
  // Without this change the compiled rows alone would pass the comparison below, even if Load read
  // nothing.
  other->GetDrawEntity(0)->SetLadderCode(999);
  ASSERT_EQ(other->Load(), 1);
  ASSERT_EQ(other->GetRowCount(), 32);
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    ExpectRow(other->GetDrawEntity(i), kRows[i]);
  }
}

TEST(DrawAttr, LoadReadsWholeRecordsOnly) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("DRAWATTR.BIN"));
  CVRKDrawAttrEntity row;
  // Row 22 is the first CTUD row, so a loaded record differs from the compiled row 0 at the same
  // index.
  row.SetDataStructure(VRKCommandDrawTable()[22]);
  QByteArray bin;
  row.MakeDataToBin(bin);

  const struct {
    QByteArray bytes;
    int rows;
  } cases[] = {
      {bin + QByteArray(2, '\x7F'), 1},  // 70 bytes: one row, the rest ignored
      {bin.left(67), 0},
      {QByteArray(), 0},
      {bin + bin + bin, 3},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.bytes.size());
    WriteFile(path, e.bytes);
    auto layout = Loaded(path);
    // An empty or too short file still counts as loaded. It replaces the 32 compiled rows with
    // none, unlike a missing file, which keeps them.
    ASSERT_EQ(layout->Load(), 1);
    ASSERT_EQ(layout->GetRowCount(), e.rows);
    for (int i = 0; i < e.rows; ++i) ExpectRow(layout->GetDrawEntity(i), kRows[22]);
  }
}

TEST(DrawAttr, LoadFailures) {
  QTemporaryDir dir;
  {
    // No file: 0, no box, the rows stay.
    auto layout = Loaded(dir.filePath(QStringLiteral("NONE.BIN")));
    // A missing file is an ordinary case and returns 0 silently; an empty path below does the
    // same.
    EXPECT_EQ(layout->Load(), 0);
    EXPECT_EQ(layout->GetRowCount(), 32);
    auto unnamed = Loaded();
    EXPECT_EQ(unnamed->Load(), 0);
  }
  {
    // A path that exists but cannot be opened as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("FOLDER.BIN")));
    // Has to exist before Load runs, because it records the boxes shown during its lifetime.
    kv::testing::ScopedMessageBoxes boxes;
    auto layout = Loaded(dir.filePath(QStringLiteral("FOLDER.BIN")));
    EXPECT_EQ(layout->Load(), 0);
    EXPECT_EQ(layout->GetRowCount(), 32);
    // Must hold before the caption is read from the first box below.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(Shown(boxes, VRKAppCommandMessages::kLayoutNotOpened), 1);
    QString caption;
    CVRKMessageStr().VRKGetMessage(caption, 100);
    EXPECT_EQ(boxes.shown()[0].caption, caption);
  }
}

TEST(DrawAttr, WriteFailures) {
  QTemporaryDir dir;
  // A missing parent folder, a path that is itself a folder, and no path at all. Unlike Load,
  // Write reports the empty path with a box.
  for (const QString& path : {dir.filePath(QStringLiteral("NO/SUCH/FOLDER.BIN")), dir.path(), QString()}) {
    SCOPED_TRACE(path.toStdString());
    // Created anew in each round, so the count of one box applies to a single Write.
    kv::testing::ScopedMessageBoxes boxes;
    auto layout = Loaded(path);
    EXPECT_EQ(layout->Write(), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(Shown(boxes, VRKAppCommandMessages::kLayoutNotCreated), 1);
  }
}
