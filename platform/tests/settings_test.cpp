#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/settings.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = kv::settingsDirectory();
    kv::setSettingsDirectory(dir_.path());
  }
  void TearDown() override { kv::setSettingsDirectory(previous_); }
  QTemporaryDir dir_;
  QString previous_;
};

TEST_F(SettingsTest, StringsAndNumbersRoundTrip) {
  const kv::Profile app = kv::Profile::application();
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
  EXPECT_EQ(win.readInt(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), 9), 12);
  win.writeString(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), QStringLiteral("abc"));
  EXPECT_EQ(win.readInt(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), 9), 0);
}

TEST_F(SettingsTest, BinaryValues) {
  const kv::Profile app = kv::Profile::application();
  const QByteArray blob("\x00\x01\xFF", 3);
  ASSERT_TRUE(app.writeBinary(QStringLiteral("BARS"), QStringLiteral("STATE"), blob));
  EXPECT_EQ(app.readBinary(QStringLiteral("BARS"), QStringLiteral("STATE")), blob);
}

TEST_F(SettingsTest, StoresAreSeparateFiles) {
  kv::Profile::application().writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("1"));
  EXPECT_FALSE(kv::Profile::windows().contains(QStringLiteral("A"), QStringLiteral("K")));
  const kv::Profile ini = kv::Profile::iniFile(QStringLiteral("DARUZIDU.INI"));
  ini.writeString(QStringLiteral("EXE_FILES"), QStringLiteral("PROGRAM_1"), QStringLiteral("/usr/bin/calc"));
  EXPECT_EQ(QFileInfo(ini.filePath()).fileName(), QStringLiteral("DARUZIDU.INI"));
  EXPECT_EQ(QFileInfo(ini.filePath()).absolutePath(), QFileInfo(dir_.path()).absoluteFilePath());
}

TEST_F(SettingsTest, IniFileNameCannotLeaveTheSettingsFolder) {
  const kv::Profile ini = kv::Profile::iniFile(QStringLiteral("..\\..\\evil.ini"));
  EXPECT_EQ(QFileInfo(ini.filePath()).absolutePath(), QFileInfo(dir_.path()).absoluteFilePath());
}

}  // namespace
