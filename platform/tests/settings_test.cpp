/*
 * Checks Profile, which keeps values under a section and a key in one of several stores: the
 * application's, the Windows one and INI files by name. Values are written and read back through
 * the class, or put into the files by hand to see how it takes text from elsewhere. The fixture's
 * directory holds the files, so the tests can also check where each store places its own.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  kv::testing::ScopedSettingsDirectory dir_;
};

TEST_F(SettingsTest, StringsAndNumbersRoundTrip) {
  const kv::Profile app = kv::Profile::application();
  // Nothing is stored yet, so the given default comes back.
  EXPECT_EQ(app.readString(QStringLiteral("TOOLOPTION"), QStringLiteral("FONT"), QStringLiteral("Arial")),
            QStringLiteral("Arial"));
  ASSERT_TRUE(app.writeString(QStringLiteral("TOOLOPTION"), QStringLiteral("FONT"), QStringLiteral("나눔고딕")));
  ASSERT_TRUE(app.writeInt(QStringLiteral("COMMUNICATION_SETUP"), QStringLiteral("S-SERIES"), 1));
  EXPECT_EQ(app.readString(QStringLiteral("TOOLOPTION"), QStringLiteral("FONT")), QStringLiteral("나눔고딕"));
  EXPECT_EQ(app.readInt(QStringLiteral("COMMUNICATION_SETUP"), QStringLiteral("S-SERIES"), 0), 1);
}

TEST_F(SettingsTest, IntegersReadLikeTheCRuntime) {
  const kv::Profile win = kv::Profile::windows();
  EXPECT_EQ(win.readInt(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), 9), 9);
  win.writeString(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), QStringLiteral(" 12min"));
  // The leading space is skipped and reading stops at the first character that is no digit, so "
  // 12min" gives 12.
  EXPECT_EQ(win.readInt(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), 9), 12);
  win.writeString(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), QStringLiteral("abc"));
  // The default 9 stands in only for a missing key. A value that is present but has no leading
  // number reads as 0.
  EXPECT_EQ(win.readInt(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), 9), 0);
}

TEST_F(SettingsTest, ValuesAreReadWhole) {
  // Files as another program writes them: no value is cut to a fixed length.
  const QString longPath =
      QStringLiteral("/opt/tools/") + QString(580, QLatin1Char('p')) + QStringLiteral("/run.sh");
  // The length is 11 + 580 + 7, so a reader with a fixed buffer of, say, 256 characters would fail
  // the comparison below.
  ASSERT_EQ(longPath.size(), 598);
  {
    // The enclosing block matters: leaving it closes both files, which writes out what QFile still
    // buffers before the profiles read them.
    QFile win(kv::Profile::windows().filePath());
    ASSERT_TRUE(win.open(QIODevice::WriteOnly));
    win.write("[PROJECT]\nSAVE_INTERVAL=120\n[UNDO_INFO]\nUNDO_COUNT=1000\n");
    QFile ini(kv::Profile::iniFile(QStringLiteral("DARUZIDU.INI")).filePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[EXE_FILES]\nPROGRAM_1=" + longPath.toUtf8() + "\n");
  }
  const kv::Profile win = kv::Profile::windows();
  EXPECT_EQ(win.readInt(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), 0), 120);
  EXPECT_EQ(win.readInt(QStringLiteral("UNDO_INFO"), QStringLiteral("UNDO_COUNT"), 10), 1000);
  EXPECT_EQ(kv::Profile::iniFile(QStringLiteral("DARUZIDU.INI"))
                .readString(QStringLiteral("EXE_FILES"), QStringLiteral("PROGRAM_1")),
            longPath);
}

TEST_F(SettingsTest, BinaryValues) {
  const kv::Profile app = kv::Profile::application();
  // The length is given because the data begins with a zero byte, which would end a plain C string
  // at once. The stored form must bring back that byte and 0xFF unchanged.
  const QByteArray blob("\x00\x01\xFF", 3);
  ASSERT_TRUE(app.writeBinary(QStringLiteral("BARS"), QStringLiteral("STATE"), blob));
  EXPECT_EQ(app.readBinary(QStringLiteral("BARS"), QStringLiteral("STATE")), blob);
}

TEST_F(SettingsTest, StoresAreSeparateFiles) {
  kv::Profile::application().writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("1"));
  // The same section and key in another store must not see the value.
  EXPECT_FALSE(kv::Profile::windows().contains(QStringLiteral("A"), QStringLiteral("K")));
  const kv::Profile ini = kv::Profile::iniFile(QStringLiteral("DARUZIDU.INI"));
  ini.writeString(QStringLiteral("EXE_FILES"), QStringLiteral("PROGRAM_1"), QStringLiteral("/usr/bin/calc"));
  EXPECT_EQ(QFileInfo(ini.filePath()).fileName(), QStringLiteral("DARUZIDU.INI"));
  // The name given to iniFile becomes a file directly in the settings directory.
  EXPECT_EQ(QFileInfo(ini.filePath()).absolutePath(), QFileInfo(dir_.path()).absoluteFilePath());
}

TEST_F(SettingsTest, IniFileNameCannotLeaveTheSettingsFolder) {
  // Backslashes separate folders only on Windows, but the stored name may use them on other
  // platforms too. The check is on the folder alone; what file name remains is left open.
  const kv::Profile ini = kv::Profile::iniFile(QStringLiteral("..\\..\\evil.ini"));
  EXPECT_EQ(QFileInfo(ini.filePath()).absolutePath(), QFileInfo(dir_.path()).absoluteFilePath());
}

}  // namespace
