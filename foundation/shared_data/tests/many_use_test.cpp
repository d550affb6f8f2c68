/*
 * Checks the stored list of often used commands and the binary layout of tab data.
 * CVRKManyUseManager keeps commands in memory and in a file of 34-byte records; adding or deleting
 * writes the file at once, and the list changes only if that write succeeds. The tests build the
 * expected bytes on their own and compare them with the file, or put a file in place and load it.
 * The tab data test works on 16-bit units in memory, without a file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

#include "foundation/shared_data/VRKFileDirUtility.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/VRKTabData.h"
#include "platform/testing/test_support.h"

namespace {

// A missing file and an empty one both give an empty array, so tests that care about the
// difference check for existence as well.
QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

void writeManyUseFile(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
}

// Builds the expected record without the code under test: four bytes of id, lowest first, then 30
// bytes of name padded with zeros. 0x2003 gives 03 20 00 00. The cast to unsigned makes negative
// ids work too: -2 gives FE FF FF FF.
QByteArray record(qint32 id, const QByteArray& name) {
  QByteArray r(34, '\0');
  for (int i = 0; i < 4; ++i) r[i] = static_cast<char>((static_cast<quint32>(id) >> (8 * i)) & 0xFF);
  r.replace(4, std::min<qsizetype>(name.size(), 30), name.left(30));
  return r.left(34);
}

std::vector<int> ids(const CVRKManyUseManager& m) {
  std::vector<int> result;
  for (int i = 0; i < m.GetSize(); ++i) result.push_back(m.GetAt(i)->GetCommandID());
  return result;
}

class ManyUse : public ::testing::Test {
 protected:
  kv::testing::ProgramTempDir tmp_;
  // Initialised from tmp_, so it must stay declared after it.
  QString file_ = tmp_.filePath(QStringLiteral("MNUSECMD.BIN"));
};

TEST(ManyUseCommand, RecordLayout) {
  CVRKManyUseCommand c;
  EXPECT_EQ(c.GetCommandID(), -1);
  EXPECT_TRUE(c.GetName().isEmpty());
  c.SetCommandID(0x2003);
  c.SetName(QStringLiteral("MOV"));
  QByteArray b;
  ASSERT_EQ(c.MakeDataToBin(b), 34);
  EXPECT_EQ(b, record(0x2003, "MOV"));

  // A name that fills its 30 bytes has no terminator and still reads back whole.
  c.SetName(QString(15, QChar(0xD55C)));
  c.MakeDataToBin(b);
  // Fifteen characters of two bytes each fill bytes 4 to 33, so the last byte of the record is the
  // second half of a character and not a zero.
  EXPECT_EQ(b.at(33), '\xD1');
  CVRKManyUseCommand back;
  ASSERT_EQ(back.ParsingBinToData(b), 34);
  EXPECT_EQ(back.GetName(), QString(15, QChar(0xD55C)));
  EXPECT_EQ(back.GetCommandID(), 0x2003);

  // One byte short of a record: the result is 0 and the command keeps its earlier id.
  EXPECT_EQ(back.ParsingBinToData(QByteArrayView(b).first(33)), 0);
  EXPECT_EQ(back.GetCommandID(), 0x2003);
}

TEST(ManyUseManagerPath, DefaultFileIsInTheProgramDirectory) {
  const CVRKManyUseManager m;
  EXPECT_EQ(m.GetFilePath(), CVRKFileDirUtility().GetExeModuleDirectory() + QStringLiteral("MNUSECMD.BIN"));
  EXPECT_EQ(m.GetSize(), 0);
  EXPECT_EQ(m.GetAt(0), nullptr);
}

TEST_F(ManyUse, MissingFileGivesAnEmptyList) {
  CVRKManyUseManager m(file_);
  EXPECT_EQ(m.Load(), 0);
  EXPECT_EQ(m.GetSize(), 0);
  // -1 is the id of a fresh command, but in an empty list it must not count as found.
  EXPECT_EQ(m.IsManyUseCommand(-1), 0);
  EXPECT_FALSE(QFile::exists(file_));
}

TEST_F(ManyUse, AddingWritesOneRecordPerCommand) {
  CVRKManyUseManager m(file_);
  EXPECT_EQ(m.Add(0x2003, QStringLiteral("MOV")), 1);
  EXPECT_EQ(m.Add(0x3003, QStringLiteral("ADD")), 1);
  const QByteArray b = readFile(file_);
  // Two records of 34 bytes, written by Add without a separate Save.
  ASSERT_EQ(b.size(), 68);
  EXPECT_EQ(b.left(4), QByteArray("\x03\x20\x00\x00", 4));
  EXPECT_EQ(b, record(0x2003, "MOV") + record(0x3003, "ADD"));
  EXPECT_EQ(m.IsManyUseCommand(0x2003), 1);
  EXPECT_EQ(m.IsManyUseCommand(0x3003), 1);
  EXPECT_EQ(m.IsManyUseCommand(0x4003), 0);

  CVRKManyUseManager other(file_);
  EXPECT_EQ(other.Load(), 1);
  EXPECT_EQ(ids(other), (std::vector<int>{0x2003, 0x3003}));
  EXPECT_EQ(other.GetAt(1)->GetName(), QStringLiteral("ADD"));
}

TEST_F(ManyUse, SameIdTwiceGivesTwoRecords) {
  CVRKManyUseManager m(file_);
  m.Add(0x2003, QStringLiteral("MOV"));
  // Ids are not checked for duplicates; a caller that wants each command once has to ask
  // IsManyUseCommand first.
  m.Add(0x2003, QStringLiteral("MOV"));
  EXPECT_EQ(m.GetSize(), 2);
  EXPECT_EQ(readFile(file_).size(), 68);
}

TEST_F(ManyUse, LoadTakesCompleteRecordsOnly) {
  const struct {
    QByteArray content;
    std::vector<int> ids;
  } cases[] = {
      {QByteArray(), {}},
      {record(7, "LD").left(33), {}},
      {record(7, "LD") + "x", {7}},
      {record(7, "LD") + record(-2, "X") + QByteArray(33, 'y'), {7, -2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content.size());
    writeManyUseFile(file_, c.content);
    CVRKManyUseManager m(file_);
    // A file that exists loads with 1 even if it holds no record; 0 is the answer for a missing
    // one.
    EXPECT_EQ(m.Load(), 1);
    EXPECT_EQ(ids(m), c.ids);
  }
}

TEST_F(ManyUse, FileIsFoundWhateverItsCase) {
  writeManyUseFile(tmp_.filePath(QStringLiteral("mnusecmd.bin")), record(5, "OUT"));
  CVRKManyUseManager m(file_);
  EXPECT_EQ(m.Load(), 1);
  EXPECT_EQ(ids(m), (std::vector<int>{5}));
  // Saving goes to the file that was found, under its own spelling. A second file in the other
  // spelling would leave two lists side by side.
  m.Add(6, QStringLiteral("SET"));
  EXPECT_FALSE(QFile::exists(file_));  // the existing file was rewritten
  EXPECT_EQ(readFile(tmp_.filePath(QStringLiteral("mnusecmd.bin"))).size(), 68);
}

TEST_F(ManyUse, DeleteRemovesTheFirstMatchOnly) {
  CVRKManyUseManager m(file_);
  m.Add(1, QStringLiteral("A"));
  m.Add(2, QStringLiteral("B"));
  m.Add(1, QStringLiteral("C"));
  EXPECT_EQ(m.Delete(1), 1);
  EXPECT_EQ(ids(m), (std::vector<int>{2, 1}));
  EXPECT_EQ(m.GetAt(1)->GetName(), QStringLiteral("C"));
  EXPECT_EQ(readFile(file_), record(2, "B") + record(1, "C"));
}

TEST_F(ManyUse, DeletingAnUnlistedIdLeavesTheFileUntouched) {
  const QByteArray content = record(1, "A") + "!";  // a rewrite would drop the tail
  writeManyUseFile(file_, content);
  CVRKManyUseManager m(file_);
  m.Load();
  // No match means no save, so the odd byte at the end of the file is still there.
  EXPECT_EQ(m.Delete(99), 0);
  EXPECT_EQ(readFile(file_), content);
  EXPECT_EQ(m.GetSize(), 1);
}

TEST_F(ManyUse, DeleteAllRemovesTheFileAndTheList) {
  CVRKManyUseManager m(file_);
  m.Add(1, QStringLiteral("A"));
  m.Add(2, QStringLiteral("B"));
  EXPECT_EQ(m.DeleteAll(), 1);
  EXPECT_EQ(m.GetSize(), 0);
  // Clearing the list removes the file, whereas Save with an empty list leaves a file of zero
  // bytes.
  EXPECT_FALSE(QFile::exists(file_));
  EXPECT_EQ(m.DeleteAll(), 1);  // a missing file is no error
}

TEST_F(ManyUse, SaveOfAnEmptyListLeavesAnEmptyFile) {
  CVRKManyUseManager m(file_);
  EXPECT_EQ(m.Save(), 1);
  EXPECT_TRUE(QFile::exists(file_));
  EXPECT_EQ(readFile(file_).size(), 0);
}

TEST_F(ManyUse, UnwritableFileChangesNeitherFileNorList) {
  // The folder of the file does not exist: nothing can be written.
  CVRKManyUseManager lost(tmp_.filePath(QStringLiteral("missing/MNUSECMD.BIN")));
  // The failed write takes the new command back out of the list, so memory and file do not drift
  // apart.
  EXPECT_EQ(lost.Add(1, QStringLiteral("A")), 0);
  EXPECT_EQ(lost.GetSize(), 0);
  EXPECT_EQ(lost.Save(), 0);

  // A list read from a file that has since been replaced by a folder.
  writeManyUseFile(file_, record(1, "A") + record(2, "B"));
  CVRKManyUseManager m(file_);
  ASSERT_EQ(m.Load(), 1);
  // A folder in place of the file makes every later write fail while the two loaded commands are
  // still in memory.
  ASSERT_TRUE(QFile::remove(file_));
  ASSERT_TRUE(QDir().mkdir(file_));
  EXPECT_EQ(m.Add(3, QStringLiteral("C")), 0);
  EXPECT_EQ(m.Delete(1), 0);
  EXPECT_EQ(ids(m), (std::vector<int>{1, 2}));
  EXPECT_EQ(m.GetAt(0)->GetName(), QStringLiteral("A"));
  // The folder cannot be removed as a file, so the list is kept as well.
  EXPECT_EQ(m.DeleteAll(), 0);
  EXPECT_EQ(m.GetSize(), 2);
  EXPECT_TRUE(QFileInfo(file_).isDir());
  EXPECT_TRUE(QDir(file_).isEmpty());
}

TEST(TabData, UnitLayoutAndRoundTrip) {
  CVRKTabData t(0x00051234, QStringLiteral("Basic"));
  std::array<char16_t, 40> units;
  // The filler shows which units were written: 36 of them, with the 37th still '#'.
  units.fill(u'#');
  ASSERT_EQ(t.MakeDataToBin(units), 36);
  // The id is split with its low half first: 0x00051234 becomes 0x1234 and 0x0005. Two zero units
  // follow, then 32 units for the name.
  EXPECT_EQ(units[0], 0x1234);
  EXPECT_EQ(units[1], 0x0005);
  EXPECT_EQ(units[2], 0);
  EXPECT_EQ(units[3], 0);
  EXPECT_EQ(QString::fromUtf16(units.data() + 4, 6), QStringLiteral("Basic") + QChar(0));
  EXPECT_EQ(units[36], u'#');  // nothing past the 36 units

  units[2] = u'z';  // ignored by the reader
  CVRKTabData back(0, QString());
  ASSERT_EQ(back.ParsingBinToData(units), 36);
  EXPECT_EQ(back.GetSperatedID(), 0x00051234);
  EXPECT_EQ(back.GetName(), QStringLiteral("Basic"));

  // The name is cut from 40 to 32 characters. It then fills its field without a terminator, and
  // the reader has to stop at the field's end.
  CVRKTabData negative(-2, QString(40, QLatin1Char('n')));
  negative.MakeDataToBin(units);
  back.ParsingBinToData(units);
  EXPECT_EQ(back.GetSperatedID(), -2);
  EXPECT_EQ(back.GetName(), QString(32, QLatin1Char('n')));

  // One unit too few: nothing is written, and the reader leaves back with the -2 from before.
  std::array<char16_t, 35> small{};
  EXPECT_EQ(t.MakeDataToBin(small), 0);
  EXPECT_EQ(small[0], 0);
  EXPECT_EQ(back.ParsingBinToData(small), 0);
  EXPECT_EQ(back.GetSperatedID(), -2);
}

}  // namespace
