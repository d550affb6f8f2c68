// The project file's header, section table, reader checks and the
// whole-or-nothing write.

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "main/project/VRKProjectFileFormat.h"
#include "main/testing/project_test_support.h"

namespace pf = kv::projfile;

namespace {

QByteArray Filled(int size, char c) { return QByteArray(size, c); }

// The count is stored as given, but the size treats a negative count as zero. Label(-1) is
// therefore a complete head holding -1, and Label(17) has room for all 17 operands, so in both
// cases the count itself is the only thing a reader can object to.
QByteArray Label(int operands, char fill = 'L') {
  QByteArray label =
      Filled(pf::kLabelHeadSize + std::max(operands, 0) * pf::kLabelOperandSize, fill);
  pf::PutInt32(label, pf::kLabelOperandCountOffset, operands);
  return label;
}

// The first four bytes hold the length of the whole block, themselves included: Params(40) is 40
// bytes that begin with the number 40. The size must be at least 4 for that number to fit.
QByteArray Params(int size) {
  QByteArray p = Filled(size, 'P');
  pf::PutInt32(p, 0, size);
  return p;
}

QByteArray ProjectPart() {
  QByteArray part(pf::kProjectPartSize, '\0');
  // Since 7 and 256 share no factor, the pattern repeats only after 256 bytes, so a part written a
  // few bytes off its place doesn't compare equal.
  for (int i = 0; i < part.size(); ++i) part[i] = static_cast<char>(i * 7 + 1);
  return part;
}

// Every section non-empty, each of a distinct fill byte.
pf::Sections FullSections() {
  pf::Sections s;
  s[pf::kCells] = Filled(2 * pf::kCellRecordSize, 'C');
  s[pf::kLines] = Filled(3 * pf::kLineRecordSize, 'N');
  s[pf::kImage] = Filled(100, 'I');
  s[pf::kMonitor] = Filled(2 * pf::kMonitorRecordSize, 'M');
  s[pf::kVariables] = Filled(pf::kVariableRecordSize, 'V');
  s[pf::kRungComments] = Filled(pf::kRungCommentRecordSize, 'R');
  s[pf::kLineComments] = Filled(pf::kLineCommentRecordSize, 'O');
  // Labels vary in length and lie back to back, so the second is found only by reading the operand
  // count of the first. The one with no operands covers a label that is just a head.
  s[pf::kLabels] = Label(2) + Label(0);
  s[pf::kParameters] = Params(40);
  s[pf::kTimeChart] = Filled(pf::kTimeChartRecordSize, 'T');
  s[pf::kBreaks] = Filled(4 * pf::kBreakRecordSize, 'B');
  s[pf::kToolOptions] = Filled(pf::kToolOptionsSize, 'X');
  return s;
}

using project_test::ReadAll;

}  // namespace

// With no sections the file ends where the first section would start, which leaves only the header
// and the project part to check, once for each version number.
TEST(ProjectFileFormat, HeaderHoldsMagicVersionIdAndNothingElse) {
  for (int version : {pf::kVersionSave, pf::kVersionAutoSave}) {
    const QByteArray file = pf::BuildFile(version, 0x1234567, ProjectPart(), pf::Sections{});
    ASSERT_EQ(file.size(), pf::kSectionsStart);
    // The explicit length of 16 keeps the closing NUL in the comparison; without it the array
    // would stop after 15 characters.
    EXPECT_EQ(file.left(16), QByteArray(".VRK.PROJ.FILE.\0", 16));
    EXPECT_EQ(pf::GetInt32(file, 128), version);
    EXPECT_EQ(pf::GetInt32(file, 236), 0x1234567);
    for (int i = 16; i < pf::kHeaderSize; ++i) {
      // The version takes bytes 128 to 131 and the project id bytes 236 to 239. The section table
      // lies between them, from 140 up to 236, and is all zero here apart from the parameters
      // pair.
      if ((i >= 128 && i < 132) || (i >= 236 && i < 240)) continue;
      if (i >= 140 && i < 148) continue;  // empty parameters: start = end = 1,934
      EXPECT_EQ(file[i], '\0') << "byte " << i;
    }
    EXPECT_EQ(file.mid(260, pf::kProjectPartSize), ProjectPart());
  }
}

TEST(ProjectFileFormat, SectionsAreContiguousInWriteOrderWithTheirTableEntries) {
  const pf::Sections s = FullSections();
  const QByteArray file = pf::BuildFile(2, 7, ProjectPart(), s);
  // Table order of the header: parameters first, tool options last.
  const int tableOrder[] = {pf::kParameters,    pf::kMonitor,      pf::kVariables, pf::kCells,
                            pf::kLines,         pf::kImage,        pf::kRungComments,
                            pf::kLineComments,  pf::kLabels,       pf::kTimeChart, pf::kBreaks,
                            pf::kToolOptions};
  // Each entry is a start and an end of four bytes each. Tool options, at index 11, sit at 140 +
  // 88 = 228 and end at 236, right where the project id begins.
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(pf::TableOffset(static_cast<pf::Section>(tableOrder[i])), 140 + 8 * i);
  // Walks the sections in enum order, which is the order of their bytes in the file and differs
  // from the table order above. Each end is exclusive and equals the next start. This holds only
  // because every section has bytes, as an empty one may have a zero pair.
  int pos = pf::kSectionsStart;
  for (int i = 0; i < pf::kSectionCount; ++i) {
    const int entry = pf::TableOffset(static_cast<pf::Section>(i));
    EXPECT_EQ(pf::GetInt32(file, entry), pos) << "section " << i;
    EXPECT_EQ(pf::GetInt32(file, entry + 4), pos + s[i].size()) << "section " << i;
    EXPECT_EQ(file.mid(pos, s[i].size()), s[i]) << "section " << i;
    pos += static_cast<int>(s[i].size());
  }
  // Nothing follows the last section.
  EXPECT_EQ(pos, file.size());
}

TEST(ProjectFileFormat, EmptySectionsGetZeroPairsAndEmptyParametersStartEqualsEnd) {
  pf::Sections s;
  s[pf::kCells] = Filled(pf::kCellRecordSize, 'C');
  s[pf::kLines] = Filled(pf::kLineRecordSize, 'N');
  s[pf::kImage] = Filled(20, 'I');
  s[pf::kToolOptions] = Filled(pf::kToolOptionsSize, 'X');
  const QByteArray file = pf::BuildFile(2, 1, ProjectPart(), s);
  for (pf::Section e : {pf::kMonitor, pf::kVariables, pf::kRungComments, pf::kLineComments,
                        pf::kLabels, pf::kTimeChart, pf::kBreaks}) {
    EXPECT_EQ(pf::GetInt32(file, pf::TableOffset(e)), 0) << e;
    EXPECT_EQ(pf::GetInt32(file, pf::TableOffset(e) + 4), 0) << e;
  }
  // Of the sections written ahead of the parameters, only cells, lines and the 20-byte image have
  // bytes here. Tool options come later and aren't empty, so this position differs from the end of
  // the file.
  const int paramStart = pf::kSectionsStart + pf::kCellRecordSize + pf::kLineRecordSize + 20;
  EXPECT_EQ(pf::GetInt32(file, 140), paramStart);
  EXPECT_EQ(pf::GetInt32(file, 144), paramStart);
  pf::ParsedFile parsed;
  ASSERT_EQ(pf::ParseFile(file, parsed), 0);
  EXPECT_TRUE(parsed.sections[pf::kParameters].isEmpty());
}

TEST(ProjectFileFormat, ParseGivesBackEverySectionAndRebuildsTheSameBytes) {
  const QByteArray file = pf::BuildFile(2, 99, ProjectPart(), FullSections());
  pf::ParsedFile parsed;
  ASSERT_EQ(pf::ParseFile(file, parsed), 0);
  EXPECT_EQ(parsed.version, 2);
  EXPECT_EQ(parsed.projectId, 99);
  EXPECT_EQ(parsed.projectPart, ProjectPart());
  EXPECT_EQ(parsed.sections, FullSections());
  // Building again from the parsed values must match byte for byte, so the parser loses nothing
  // that the builder needs.
  EXPECT_EQ(pf::BuildFile(parsed.version, parsed.projectId, parsed.projectPart, parsed.sections),
            file);
  // An auto-save copy reads the same way.
  ASSERT_EQ(pf::ParseFile(pf::BuildFile(1, 99, ProjectPart(), FullSections()), parsed), 0);
  // The same object still held version 2 from the first parse, so a 1 here shows that a second
  // parse writes over it.
  EXPECT_EQ(parsed.version, 1);
}

TEST(ProjectFileFormat, WrongMagicIsItsOwnMessage) {
  QByteArray file = pf::BuildFile(2, 1, ProjectPart(), FullSections());
  file[15] = 'x';  // the NUL after the magic
  pf::ParsedFile parsed;
  EXPECT_EQ(pf::ParseFile(file, parsed), pf::kMsgBadMagic);
  // The NUL is put back first, so the next check fails on the changed letter alone.
  file[15] = '\0';
  file[1] = 'W';
  EXPECT_EQ(pf::ParseFile(file, parsed), pf::kMsgBadMagic);
}

TEST(ProjectFileFormat, VariablesShorterThanOneRecordArePairs) {
  pf::Sections s = FullSections();
  // Sixteen bytes are less than one variable record, yet they are accepted and come back
  // unchanged. The damaged cases below show that 12 bytes are not.
  s[pf::kVariables] = Filled(16, 'v');
  pf::ParsedFile parsed;
  ASSERT_EQ(pf::ParseFile(pf::BuildFile(2, 1, ProjectPart(), s), parsed), 0);
  EXPECT_EQ(parsed.sections[pf::kVariables].size(), 16);
}

// Sets one section's (start, end) pair in a built file.
QByteArray WithEntry(QByteArray file, pf::Section s, int start, int end) {
  // The array is passed by value, so the caller's good file keeps its own table and can serve for
  // the next case.
  pf::PutInt32(file, pf::TableOffset(s), start);
  pf::PutInt32(file, pf::TableOffset(s) + 4, end);
  return file;
}

TEST(ProjectFileFormat, DamagedFilesAreRefused) {
  const QByteArray good = pf::BuildFile(2, 1, ProjectPart(), FullSections());
  pf::ParsedFile probe;
  // The undamaged file has to parse first; otherwise the refusals below could come from something
  // all the cases share.
  ASSERT_EQ(pf::ParseFile(good, probe), 0);
  // The builder writes whatever bytes it gets and a table that fits them, so these files are sound
  // except for the content or size of one section.
  auto withSection = [](pf::Section which, const QByteArray& bytes) {
    pf::Sections s = FullSections();
    s[which] = bytes;
    return pf::BuildFile(2, 1, ProjectPart(), s);
  };
  QByteArray badParamLength = Params(40);
  pf::PutInt32(badParamLength, 0, 44);
  const int cellsStart = pf::GetInt32(good, pf::TableOffset(pf::kCells));
  const int cellsEnd = pf::GetInt32(good, pf::TableOffset(pf::kCells) + 4);
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // Each case breaks one rule. "Magic only" passes the magic check and so reports damage, not a
  // bad magic. The over-limit cases otherwise keep the form: 16,388 parameter bytes state that
  // same length, and 2,731 break points or 256,001 lines are whole records, so only the limit can
  // refuse them.
  std::vector<Case> cases = {
      {"cut at 1,933", good.left(1933)},
      {"magic only", good.left(16)},
      {"cut inside the last section", good.left(good.size() - 1)},
      {"start inside the first 1,934 bytes", WithEntry(good, pf::kCells, 1933, cellsEnd)},
      {"end past the file", WithEntry(good, pf::kCells, cellsStart, static_cast<int>(good.size()) + 1)},
      {"start above end", WithEntry(good, pf::kCells, cellsEnd, cellsStart)},
      {"negative start", WithEntry(good, pf::kCells, -5, cellsEnd)},
      {"cells of 577 bytes", withSection(pf::kCells, Filled(577, 'C'))},
      {"lines not whole", withSection(pf::kLines, Filled(17, 'N'))},
      {"monitor not whole", withSection(pf::kMonitor, Filled(21, 'M'))},
      {"variables of 60", withSection(pf::kVariables, Filled(60, 'V'))},
      {"variable pairs not whole", withSection(pf::kVariables, Filled(12, 'V'))},
      {"rung comments not whole", withSection(pf::kRungComments, Filled(269, 'R'))},
      {"line comments not whole", withSection(pf::kLineComments, Filled(55, 'O'))},
      {"time chart not whole", withSection(pf::kTimeChart, Filled(9, 'T'))},
      {"break points not whole", withSection(pf::kBreaks, Filled(25, 'B'))},
      {"operand count of 17", withSection(pf::kLabels, Label(17))},
      {"negative operand count", withSection(pf::kLabels, Label(2) + Label(-1))},
      {"label running past its section", withSection(pf::kLabels, Label(2).left(50))},
      {"label head cut", withSection(pf::kLabels, Label(0) + Filled(10, 'L'))},
      {"parameter length differs", withSection(pf::kParameters, badParamLength)},
      {"parameters shorter than their length", withSection(pf::kParameters, Filled(3, 'P'))},
      {"parameters over their limit", withSection(pf::kParameters, Params(16388))},
      {"break points over their limit", withSection(pf::kBreaks, Filled(2731 * 24, 'B'))},
      {"image over its limit", withSection(pf::kImage, Filled(pf::kMaxImageBytes + 1, 'I'))},
      {"lines over their limit", withSection(pf::kLines, Filled(256001 * 16, 'N'))},
  };
  for (const Case& c : cases) {
    pf::ParsedFile parsed;
    // A marker that no file here contains: if it survives, the failed parse didn't set the
    // version.
    parsed.version = -7;
    EXPECT_EQ(pf::ParseFile(c.bytes, parsed), pf::kMsgDamaged) << c.name;
    EXPECT_EQ(parsed.version, -7) << c.name << ": nothing filled in";
  }
  // Cuts inside each section.
  for (int i = 0; i < pf::kSectionCount; ++i) {
    // Keeping end - 1 bytes drops the section's last byte and all that follows, while the table
    // still points past the cut. Every section must be non-empty, or its end could be 0 and give
    // no place to cut.
    const int end = pf::GetInt32(good, pf::TableOffset(static_cast<pf::Section>(i)) + 4);
    pf::ParsedFile parsed;
    EXPECT_EQ(pf::ParseFile(good.left(end - 1), parsed), pf::kMsgDamaged) << "cut in " << i;
  }
}

// The writing side refuses the same oversized parameters and break points as the parser, so such a
// project can be stopped before it becomes a file that won't open again.
TEST(ProjectFileFormat, OverLimitProjectsAreNotWritable) {
  EXPECT_TRUE(pf::SectionsWritable(FullSections()));
  EXPECT_TRUE(pf::SectionsWritable(pf::Sections{}));
  pf::Sections s = FullSections();
  s[pf::kParameters] = Params(16388);
  EXPECT_FALSE(pf::SectionsWritable(s));
  // Starts from a full set again, so that the break points are the only section over its limit.
  s = FullSections();
  s[pf::kBreaks] = Filled(2731 * 24, 'B');
  EXPECT_FALSE(pf::SectionsWritable(s));
  s = FullSections();
  // Four bytes are the smallest block, a length with nothing after it.
  s[pf::kParameters] = Params(4);
  EXPECT_TRUE(pf::SectionsWritable(s));
}

class ProjectFileWrite : public ::testing::Test {
 protected:
  // The hook is set through a free function and outlives the test object, so it is cleared after
  // each test, even one that stops at a failed ASSERT. Otherwise later writes would fail too.
  void TearDown() override { pf::SetWriteHookForTesting(nullptr); }
  // Hidden files are listed as well, so a leftover temporary file with a leading dot would show
  // up.
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
  QTemporaryDir dir;
};

TEST_F(ProjectFileWrite, ReplacesTheTargetWhole) {
  const QString path = dir.filePath("a.kvp");
  const QByteArray old = pf::BuildFile(2, 1, ProjectPart(), pf::Sections{});
  ASSERT_EQ(pf::WriteWhole(path, old), 0);
  EXPECT_EQ(ReadAll(path), old);
  const QByteArray next = pf::BuildFile(2, 2, ProjectPart(), FullSections());
  ASSERT_EQ(pf::WriteWhole(path, next), 0);
  EXPECT_EQ(ReadAll(path), next);
  EXPECT_EQ(Entries(), QStringList{"a.kvp"});
}

TEST_F(ProjectFileWrite, AnUnwritableFolderGives9020AndLeavesTheOldFile) {
  const QString sub = dir.filePath("ro");
  ASSERT_TRUE(QDir().mkdir(sub));
  const QString path = sub + "/a.kvp";
  const QByteArray old = "old bytes";
  ASSERT_EQ(pf::WriteWhole(path, old), 0);
  // The folder can still be entered and read, but no new file can be made in it. The old file had
  // to be written before this.
  QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
  // An account such as root can write despite the permission bits, so the failure can't be brought
  // about there.
  if (QFileInfo(sub).isWritable()) GTEST_SKIP() << "running with rights over every folder";
  EXPECT_EQ(pf::WriteWhole(path, "new"), pf::kMsgNoTempFile);
  // Write permission comes back before the checks, so that the temporary folder can be deleted
  // with its contents when the test ends.
  QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(QDir(sub).entryList(QDir::Files | QDir::Hidden), QStringList{"a.kvp"});
}

TEST_F(ProjectFileWrite, AMissingFolderGives9020AndMakesNothing) {
  EXPECT_EQ(pf::WriteWhole(dir.filePath("missing/a.kvp"), "new"), pf::kMsgNoTempFile);
  // The write doesn't create the folders missing from its path.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
  EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(ProjectFileWrite, AFailedWriteGives9021AndLeavesNoTemporaryFile) {
  const QString path = dir.filePath("a.kvp");
  const QByteArray old = pf::BuildFile(2, 1, ProjectPart(), pf::Sections{});
  ASSERT_EQ(pf::WriteWhole(path, old), 0);
  // Set only after the first write, so the old file is stored normally and just the second write
  // fails.
  pf::SetWriteHookForTesting([](const QString&) { return 0; });
  EXPECT_EQ(pf::WriteWhole(path, pf::BuildFile(2, 2, ProjectPart(), FullSections())),
            pf::kMsgWriteFailed);
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(Entries(), QStringList{"a.kvp"});
}
