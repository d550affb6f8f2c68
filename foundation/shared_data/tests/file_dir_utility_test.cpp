/*
 * Runs CVRKFileDirUtility against real files: a test builds a small tree, calls an operation and
 * checks what is left on disk. Trees that may be changed lie under tmp_, a path the utility's own
 * guard accepts. QTemporaryDir supplies folders outside that guard, which moving and deleting must
 * leave intact even when a link leads there. Several cases rely on a file system that tells upper
 * from lower case, because they expect differently spelled names to be separate files.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <utime.h>

#include "foundation/shared_data/VRKFileDirUtility.h"
#include "platform/paths.h"
#include "platform/testing/test_support.h"

namespace {

// Creates the parent folders first, because QFile::open does not make them. The file is closed
// when f goes out of scope, so its content is on disk for the next call. A failed ASSERT here
// leaves only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
}

// Sorted by name so that a whole list can be compared at once. Hidden entries and broken links do
// not appear, since neither QDir::Hidden nor QDir::System is asked for.
QStringList listing(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets access and modification time in whole seconds. Call it after the folder has been filled:
// adding an entry sets the folder's modification time to now again.
void setDirectoryTime(const QString& path, const QDateTime& when) {
  struct utimbuf times;
  times.actime = static_cast<time_t>(when.toSecsSinceEpoch());
  times.modtime = times.actime;
  ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

class FileDirUtility : public ::testing::Test {
 protected:
  kv::testing::ProgramTempDir tmp_;
  CVRKFileDirUtility util_;
  // Joins the text as it stands, so backslashes, trailing slashes and ".." in rel reach the
  // utility unchanged.
  QString at(const QString& rel) const { return tmp_.path() + QLatin1Char('/') + rel; }
};

TEST_F(FileDirUtility, ProgramDirectoryEndsWithSeparator) {
  const QString dir = util_.GetExeModuleDirectory();
  ASSERT_TRUE(dir.endsWith(QLatin1Char('/')));
  // Looks for a file known to be there, so a wrong folder that merely ends in a slash does not
  // pass.
  EXPECT_TRUE(QFile::exists(dir + QStringLiteral("shared_data_tests")));
}

TEST_F(FileDirUtility, MakeDirectoryCreatesEveryLevelAndIsIdempotent) {
  util_.MakeDirectory(at(QStringLiteral("a/b/c")));
  EXPECT_TRUE(QFileInfo(at(QStringLiteral("a/b/c"))).isDir());
  writeFile(at(QStringLiteral("a/b/keep.txt")));
  // The same folder again, spelled with backslashes and a trailing one. The listing shows that the
  // existing level kept keep.txt and gained nothing.
  util_.MakeDirectory(at(QStringLiteral("a\\b\\c\\")));
  EXPECT_EQ(listing(at(QStringLiteral("a/b"))), QStringList({QStringLiteral("c"), QStringLiteral("keep.txt")}));
  util_.MakeDirectory(QString());  // nothing to do
}

TEST_F(FileDirUtility, DirectoryExistCheckComparesTitlesWithoutCase) {
  QDir().mkpath(at(QStringLiteral("Ladder")));
  QDir().mkpath(at(QStringLiteral("Lib.old")));
  writeFile(at(QStringLiteral("plain.txt")));
  EXPECT_EQ(util_.DirectoryExistCheck(tmp_.path(), QStringLiteral("ladder")), 1);
  // The title is the part before the dot, so Lib.old answers to Lib.
  EXPECT_EQ(util_.DirectoryExistCheck(tmp_.path(), QStringLiteral("Lib")), 1);
  // plain.txt has the right title but is a file, so it does not count.
  EXPECT_EQ(util_.DirectoryExistCheck(tmp_.path(), QStringLiteral("plain")), 0);
  EXPECT_EQ(util_.DirectoryExistCheck(tmp_.path(), QStringLiteral("Temp")), 0);
}

TEST_F(FileDirUtility, FindFileListMatchesFilesOnly) {
  writeFile(at(QStringLiteral("LIB/B.LIB")));
  writeFile(at(QStringLiteral("LIB/a.lib")));
  writeFile(at(QStringLiteral("LIB/notes")));
  QDir().mkpath(at(QStringLiteral("LIB/sub.LIB")));
  // The list starts with an entry to show that results are appended and the caller's content is
  // kept.
  QStringList names(QStringLiteral("kept"));
  // Both the folder and the pattern match without case: "lib" finds LIB, and *.LIB finds a.lib.
  // The folder sub.LIB fits the pattern but is skipped. The expected order also ignores case, as
  // B.LIB would come before a.lib in a plain character order.
  util_.FindFileList(at(QStringLiteral("lib")), QStringLiteral("*.LIB"), names);
  EXPECT_EQ(names, QStringList({QStringLiteral("kept"), QStringLiteral("a.lib"), QStringLiteral("B.LIB")}));
  QStringList all;
  // The pattern *.* also takes names without a dot: B.LIB, a.lib and notes make three.
  util_.FindFileList(at(QStringLiteral("LIB")), QStringLiteral("*.*"), all);
  EXPECT_EQ(all.size(), 3);
}

TEST_F(FileDirUtility, FileExistCheck) {
  writeFile(at(QStringLiteral("MNUSECMD.BIN")));
  EXPECT_EQ(util_.FileExistCheck(at(QStringLiteral("mnusecmd.bin"))), 1);
  EXPECT_EQ(util_.FileExistCheck(at(QStringLiteral("missing.bin"))), 0);
  // An existing directory is not a file, so the answer is 0.
  EXPECT_EQ(util_.FileExistCheck(tmp_.path()), 0);
}

TEST_F(FileDirUtility, CopyDirectoryCopiesFilesAndReplaces) {
  writeFile(at(QStringLiteral("src/one.kvp")), "new");
  writeFile(at(QStringLiteral("src/sub/deep.kvp")));
  writeFile(at(QStringLiteral("dst/one.kvp")), "old");
  // Only the files directly in src are copied; sub and its deep.kvp stay behind. An existing
  // one.kvp is overwritten, which the content check below proves.
  util_.CopyDirectory(at(QStringLiteral("src")), at(QStringLiteral("dst")));
  EXPECT_EQ(listing(at(QStringLiteral("dst"))), QStringList({QStringLiteral("one.kvp")}));
  QFile f(at(QStringLiteral("dst/one.kvp")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("new"));
  // With an empty source path the call stops before it creates the destination.
  util_.CopyDirectory(QString(), at(QStringLiteral("dst2")));
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("dst2"))));
}

TEST_F(FileDirUtility, CopyNamedFileCopiesOnlyTheExactName) {
  writeFile(at(QStringLiteral("src/Main.kvp")));
  // Differs from the first file only in case. The copy must not take it along, although other
  // lookups of this utility ignore case.
  writeFile(at(QStringLiteral("src/main.kvp")));
  util_.CopyNamedFile(at(QStringLiteral("src")), at(QStringLiteral("dst")), QStringLiteral("Main.kvp"));
  EXPECT_EQ(listing(at(QStringLiteral("dst"))), QStringList({QStringLiteral("Main.kvp")}));
}

TEST_F(FileDirUtility, RenameCopyDirectoryReplacesThePrefix) {
  writeFile(at(QStringLiteral("old/OLD_main.kvp")));
  writeFile(at(QStringLiteral("old/OLD_a_b.txt")));
  writeFile(at(QStringLiteral("old/plain.kvp")));
  // The text before the first underscore is exchanged: OLD_a_b.txt becomes NEW_a_b.txt, and its
  // second underscore is untouched. plain.kvp has no underscore and is not copied. The folder new
  // does not exist beforehand, so the call has to create it.
  util_.RenameCopyDirectory(at(QStringLiteral("old/")), at(QStringLiteral("new/")), QStringLiteral("NEW"));
  EXPECT_EQ(listing(at(QStringLiteral("new"))),
            QStringList({QStringLiteral("NEW_a_b.txt"), QStringLiteral("NEW_main.kvp")}));
}

TEST_F(FileDirUtility, MoveDirectoryMovesEverythingAndRemovesSource) {
  writeFile(at(QStringLiteral("src/a.txt")));
  writeFile(at(QStringLiteral("src/sub/b.txt")));
  // The result is 1 only if the whole tree was moved, and then src itself is gone too.
  EXPECT_EQ(util_.MoveDirectory(at(QStringLiteral("src")), at(QStringLiteral("dst"))), 1);
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("src"))));
  EXPECT_TRUE(QFile::exists(at(QStringLiteral("dst/a.txt"))));
  EXPECT_TRUE(QFile::exists(at(QStringLiteral("dst/sub/b.txt"))));
}

TEST_F(FileDirUtility, MoveDirectoryMovesLinksAsLinks) {
  QTemporaryDir outside;
  writeFile(outside.filePath(QStringLiteral("precious.txt")));
  QDir().mkpath(at(QStringLiteral("src/sub")));
  // If the move entered this link, precious.txt would be carried off from the outside folder.
  ASSERT_TRUE(QFile::link(outside.path(), at(QStringLiteral("src/dirlink"))));
  // The link's text is relative: from src/sub it means src/a.txt, and from dst/sub it means
  // dst/a.txt. Checking the target after the move shows that the text was kept and not turned into
  // an absolute path to the old place.
  ASSERT_TRUE(QFile::link(QStringLiteral("../a.txt"), at(QStringLiteral("src/sub/relative"))));
  writeFile(at(QStringLiteral("src/a.txt")));

  EXPECT_EQ(util_.MoveDirectory(at(QStringLiteral("src")), at(QStringLiteral("dst"))), 1);
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("src"))));
  const QFileInfo dirLink(at(QStringLiteral("dst/dirlink")));
  EXPECT_TRUE(dirLink.isSymLink());
  EXPECT_EQ(dirLink.symLinkTarget(), QFileInfo(outside.path()).canonicalFilePath());
  EXPECT_TRUE(QFileInfo(at(QStringLiteral("dst/sub/relative"))).isSymLink());
  EXPECT_EQ(QFile::symLinkTarget(at(QStringLiteral("dst/sub/relative"))), at(QStringLiteral("dst/a.txt")));
  EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("precious.txt"))));
}

TEST_F(FileDirUtility, MoveDirectoryReportsWhatCouldNotMove) {
  writeFile(at(QStringLiteral("src/a.txt")));
  writeFile(at(QStringLiteral("src/b.txt")));
  // The destination of b.txt is a directory with content: the copy fails.
  writeFile(at(QStringLiteral("dst/b.txt/inside.txt")));

  // 0 means that something stayed behind, not that nothing happened: a.txt has moved and is not
  // brought back when b.txt fails.
  EXPECT_EQ(util_.MoveDirectory(at(QStringLiteral("src")), at(QStringLiteral("dst"))), 0);
  EXPECT_TRUE(QFile::exists(at(QStringLiteral("dst/a.txt"))));
  EXPECT_FALSE(QFile::exists(at(QStringLiteral("src/a.txt"))));
  // Nothing is lost: what did not move stays, and so does its folder.
  EXPECT_TRUE(QFile::exists(at(QStringLiteral("src/b.txt"))));
  EXPECT_TRUE(QFile::exists(at(QStringLiteral("dst/b.txt/inside.txt"))));
}

TEST_F(FileDirUtility, DeleteOperations) {
  writeFile(at(QStringLiteral("d1/a.txt")));
  writeFile(at(QStringLiteral("d1/sub/b.txt")));
  // Empties the folder, sub-directories included, but keeps the folder itself.
  util_.DeleteDirWithoutSelfDir(at(QStringLiteral("d1")));
  EXPECT_TRUE(QFileInfo(at(QStringLiteral("d1"))).isDir());
  EXPECT_TRUE(listing(at(QStringLiteral("d1"))).isEmpty());

  writeFile(at(QStringLiteral("d2/a.txt")));
  writeFile(at(QStringLiteral("d2/sub/b.txt")));
  util_.DeleteDirIncludeSelDir(at(QStringLiteral("d2")));
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("d2"))));

  // Plain delete removes the files but keeps a directory that has sub-directories.
  writeFile(at(QStringLiteral("d3/a.txt")));
  writeFile(at(QStringLiteral("d3/sub/b.txt")));
  util_.DeleteDirectory(at(QStringLiteral("d3")));
  EXPECT_EQ(listing(at(QStringLiteral("d3"))), QStringList({QStringLiteral("sub")}));

  writeFile(at(QStringLiteral("d4/x.LIB")));
  writeFile(at(QStringLiteral("d4/y.kvp")));
  // The pattern ignores case here as well, so *.lib removes x.LIB.
  util_.DleteFileFromSelDirectory(at(QStringLiteral("d4/")), QStringLiteral("*.lib"));
  EXPECT_EQ(listing(at(QStringLiteral("d4"))), QStringList({QStringLiteral("y.kvp")}));
}

TEST_F(FileDirUtility, DestructiveOperationsRefuseOtherPaths) {
  QTemporaryDir outside;  // in the system's temporary folder, not the program directory
  writeFile(outside.filePath(QStringLiteral("keep/a.txt")));
  const QString keep = outside.filePath(QStringLiteral("keep"));

  util_.DeleteDirIncludeSelDir(keep);
  util_.DeleteDirWithoutSelfDir(keep);
  util_.DeleteDirectory(keep);
  // The pattern would match a.txt if the folder were accepted without a check, so the file's
  // survival depends on the path being refused.
  util_.DleteFileFromSelDirectory(keep + QLatin1Char('/'), QStringLiteral("*.*"));
  EXPECT_EQ(util_.MoveDirectory(keep, at(QStringLiteral("stolen"))), 0);
  EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("keep/a.txt"))));

  EXPECT_EQ(CVRKFileDirUtility::IsGuardedPathAllowed(QStringLiteral("/")), 0);
  EXPECT_EQ(CVRKFileDirUtility::IsGuardedPathAllowed(QString()), 0);
  EXPECT_EQ(CVRKFileDirUtility::IsGuardedPathAllowed(QStringLiteral("abc")), 0);
  // The program directory itself is refused, while tmp_ below is accepted.
  EXPECT_EQ(CVRKFileDirUtility::IsGuardedPathAllowed(util_.GetExeModuleDirectory()), 0);
  // This path starts with the text of the accepted tmp_ but climbs two levels above it. Comparing
  // the leading text alone would let it through, so ".." has to be resolved before the decision.
  EXPECT_EQ(CVRKFileDirUtility::IsGuardedPathAllowed(at(QStringLiteral("../.."))), 0);
  EXPECT_EQ(CVRKFileDirUtility::IsGuardedPathAllowed(tmp_.path()), 1);
}

TEST_F(FileDirUtility, LinksAreNeverFollowed) {
  QTemporaryDir outside;
  writeFile(outside.filePath(QStringLiteral("precious.txt")));
  QDir().mkpath(at(QStringLiteral("d")));
  ASSERT_TRUE(QFile::link(outside.path(), at(QStringLiteral("d/link"))));
  ASSERT_TRUE(QFile::link(outside.path(), at(QStringLiteral("toplink"))));

  // A link given as the path is refused; a link inside is removed, not entered.
  util_.DeleteDirIncludeSelDir(at(QStringLiteral("toplink")));
  EXPECT_TRUE(QFileInfo(at(QStringLiteral("toplink"))).isSymLink());
  // With a trailing slash the system resolves the link to its target folder, so this spelling
  // could reach the outside files even where the plain one is refused. The last check covers it.
  util_.DeleteDirIncludeSelDir(at(QStringLiteral("toplink/")));
  util_.DeleteDirIncludeSelDir(at(QStringLiteral("d")));
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("d"))));
  EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("precious.txt"))));
}

TEST_F(FileDirUtility, DeleteTemporaryRemovesOnlyOlderDirectories) {
  QDir().mkpath(at(QStringLiteral("Temp/today")));
  writeFile(at(QStringLiteral("Temp/old/a.kvp")));
  writeFile(at(QStringLiteral("Temp/year/a.kvp")));
  // The times are set only now, after a.kvp was written into each folder, because writing it made
  // the folder look new. The folder today keeps its creation time and must survive.
  setDirectoryTime(at(QStringLiteral("Temp/old")), QDateTime::currentDateTime().addDays(-1));
  // Across a year end a yymmdd number would compare wrongly; dates do not.
  setDirectoryTime(at(QStringLiteral("Temp/year")),
                   QDateTime(QDate(QDate::currentDate().year() - 1, 12, 31), QTime(23, 0)));
  util_.DleteTemporary(at(QStringLiteral("Temp")));
  EXPECT_EQ(listing(at(QStringLiteral("Temp"))), QStringList({QStringLiteral("today")}));
}

}  // namespace
