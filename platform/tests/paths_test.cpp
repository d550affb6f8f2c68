/*
 * Checks how stored paths are matched to the disk: backslashes become slashes, and each part takes
 * the case of an existing entry. Temporary folders hold the entries, so a path's expected spelling
 * is known in full.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/paths.h"

namespace {

TEST(Paths, ExecutableDirectoryIsThisProgramsFolder) {
  const QString dir = kv::executableDirectory();
  ASSERT_FALSE(dir.isEmpty());
  // Holds only while the test executable is named platform_tests.
  EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/platform_tests")));
}

TEST(Paths, ResolvesSeparatorsAndCase) {
  QTemporaryDir tmp;
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("XML/8a41")));
  QFile f(tmp.path() + QStringLiteral("/XML/8a41/deviceinfo.xml"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  const QString stored = tmp.path() + QStringLiteral("\\xml\\8A41\\DeviceInfo.XML");
  EXPECT_EQ(kv::resolvePath(stored), tmp.path() + QStringLiteral("/XML/8a41/deviceinfo.xml"));
}

TEST(Paths, KeepsMissingComponentsAsWritten) {
  QTemporaryDir tmp;
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("Temp")));
  // TEMP exists as Temp and is corrected; New and File.kvp don't exist and keep their case, though
  // their separators still change.
  EXPECT_EQ(kv::resolvePath(tmp.path() + QStringLiteral("\\TEMP\\New\\File.kvp")),
            tmp.path() + QStringLiteral("/Temp/New/File.kvp"));
  EXPECT_EQ(kv::resolvePath(tmp.path() + QStringLiteral("/temp/")), tmp.path() + QStringLiteral("/Temp/"));
}

TEST(Paths, ExactMatchWinsOverOtherCase) {
  QTemporaryDir tmp;
  // Two folders that differ only in case need a case-sensitive file system.
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("lib")));
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("LIB")));
  EXPECT_EQ(kv::resolvePath(tmp.path() + QStringLiteral("/LIB")), tmp.path() + QStringLiteral("/LIB"));
  EXPECT_EQ(kv::resolvePath(tmp.path() + QStringLiteral("/lib")), tmp.path() + QStringLiteral("/lib"));
}

}  // namespace
