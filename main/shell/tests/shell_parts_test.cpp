// The main window's plain parts: tool options and numbers in the profiles,
// the output list, the external programs, the stand-in tree, the command
// rules and the font dialog.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/shared_data/VRKToolOption.h"
#include "main/shell/ExternalPrograms.h"
#include "main/shell/FrameSettings.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/XFontDialog.h"
#include "platform/settings.h"
#include "platform/testing/test_support.h"

namespace {

// A profile of its own for each test: an INI file lives in the settings
// folder, so each profile gets a settings folder of its own.
struct TempProfile {
  // The folder has to be declared ahead of the profile. Members are built in order of declaration,
  // so the temporary settings folder is already in force when iniFile resolves its relative name,
  // and the profile is destroyed before the folder is.
  kv::testing::ScopedSettingsDirectory settings;
  kv::Profile profile = kv::Profile::iniFile(QStringLiteral("profile.ini"));
};

// Turns a position in kToolOptionKeys into a getter call, so a loop over the keys can compare
// colours. The order here has to match that table, and i has to lie in 0 to 8 because nothing
// checks it. A new colour key needs an entry here and in the expected defaults below.
COLORREF Get(const CVRKToolOption& o, int i) {
  const COLORREF values[] = {
      o.GetColorCommandText(),      o.GetColorBackground(),          o.GetColorSelectArea(),
      o.GetColorSelectAreaCursor(), o.GetColorRungCommentText(),     o.GetColorRungCommentBackground(),
      o.GetColorIOCommentText(),    o.GetColorIOCommentBackground(), o.GetColorMonitoringText()};
  return values[i];
}

// ---- Tool options ----

TEST(ToolOptionsProfile, AbsentKeysGiveTheTenDefaults) {
  TempProfile t;
  CVRKToolOption options;
  // Neither value is a default, so the checks below also show that loading an absent key
  // overwrites what the object held before.
  options.SetFontName(QStringLiteral("Courier"));
  options.SetColorBackground(0x123456);
  kv::shell::LoadToolOptions(options, t.profile);
  // Nine colours in key order; the tenth default is the font name. A COLORREF keeps red in its
  // lowest byte, so 0xFFFF00, the background of the I/O comments, is cyan, and 0x4040C0, the
  // monitoring text, is red 0xC0 with green and blue at 0x40.
  const COLORREF expected[] = {0, 0xFFFFFF, 0xCBCD98, 0x808040, 0, 0xACAFCA, 0, 0xFFFF00, 0x4040C0};
  for (int i = 0; i < kv::shell::kToolOptionColorKeys; ++i) {
    SCOPED_TRACE(kv::shell::kToolOptionKeys[i].key);
    EXPECT_EQ(Get(options, i), expected[i]);
  }
  EXPECT_EQ(options.GetFontName(), QStringLiteral("Arial"));
}

TEST(ToolOptionsProfile, WrittenValuesReadBackAndSaveWritesTheTenKeys) {
  TempProfile t;
  const QString section = QStringLiteral("TOOLOPTION");
  // Stored by hand: each key reaches its own setter.
  for (int i = 0; i < kv::shell::kToolOptionColorKeys; ++i) {
    // The values run from 0x010101 for the first key to 0x090909 for the ninth. As no two are
    // equal, keys that reached each other's setters would show up.
    t.profile.writeInt(section, QString::fromLatin1(kv::shell::kToolOptionKeys[i].key), 0x010101 * (i + 1));
  }
  t.profile.writeString(section, QStringLiteral("FONT_NAME"), QStringLiteral("Nanum Gothic"));
  CVRKToolOption options;
  kv::shell::LoadToolOptions(options, t.profile);
  for (int i = 0; i < kv::shell::kToolOptionColorKeys; ++i) {
    SCOPED_TRACE(kv::shell::kToolOptionKeys[i].key);
    EXPECT_EQ(Get(options, i), static_cast<COLORREF>(0x010101 * (i + 1)));
  }
  EXPECT_EQ(options.GetFontName(), QStringLiteral("Nanum Gothic"));

  // Saved into an empty profile: the same ten keys, the same values.
  TempProfile saved;
  // Seen as a signed 32-bit number this is -1, so the round trip also shows that a negative stored
  // colour is not mistaken for an absent one.
  options.SetColorMonitoringText(0xFFFFFFFF);  // every bit of a 32-bit value survives
  EXPECT_EQ(kv::shell::SaveToolOptions(options, saved.profile), 1);
  for (int i = 0; i < kv::shell::kToolOptionColorKeys; ++i) {
    EXPECT_TRUE(saved.profile.contains(section, QString::fromLatin1(kv::shell::kToolOptionKeys[i].key)));
  }
  EXPECT_EQ(saved.profile.readString(section, QStringLiteral("FONT_NAME")), QStringLiteral("Nanum Gothic"));
  CVRKToolOption back;
  kv::shell::LoadToolOptions(back, saved.profile);
  for (int i = 0; i < kv::shell::kToolOptionColorKeys; ++i) EXPECT_EQ(Get(back, i), Get(options, i));
}

// ---- Windows-profile numbers ----

TEST(ProfileNumbers, ReadWholeWithDefaultsForAbsentAndNegative) {
  // Absent and negative texts give the default, 0 for the interval and 10 for the undo count.
  // Otherwise leading blanks are skipped and reading stops at the first character that is no
  // digit: " 42x" gives 42. Text without a number, like "abc", gives 0 for both, so the undo count
  // is then 0 and not its default of 10.
  struct Case {
    const char* stored;  // null: absent
    int interval;
    int undo;
  } cases[] = {
      {nullptr, 0, 10}, {"120", 120, 120}, {"5", 5, 5}, {"-3", 0, 10}, {" 42x", 42, 42}, {"abc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    TempProfile t;
    if (c.stored != nullptr) {
      t.profile.writeString(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"),
                            QString::fromLatin1(c.stored));
      t.profile.writeString(QStringLiteral("UNDO_INFO"), QStringLiteral("UNDO_COUNT"),
                            QString::fromLatin1(c.stored));
    }
    EXPECT_EQ(kv::shell::ReadAutoSaveInterval(t.profile), c.interval);
    EXPECT_EQ(kv::shell::ReadUndoCount(t.profile), c.undo);
  }
}

// ---- Output ----

TEST(OutputBar, KeepsAThousandAndOneLinesThenDropsTheOldest) {
  CVRKOutPut bar;
  for (int i = 0; i < 1001; ++i) bar.AddLine(QStringLiteral("line %1").arg(i));
  QListWidget* list = bar.GetMessageList();
  ASSERT_EQ(list->count(), 1001);
  EXPECT_EQ(list->currentRow(), 1000);
  bar.AddLine(QStringLiteral("line 1001"));
  ASSERT_EQ(list->count(), 1001);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("line 1"));
  EXPECT_EQ(list->item(1000)->text(), QStringLiteral("line 1001"));
  EXPECT_EQ(list->currentRow(), 1000);
}

// SetLines does not go through the limit that AddLine keeps: 1200 lines stay 1200, and the last
// one becomes current. The count also shows that the old line is gone, as it would otherwise be
// 1201.
TEST(OutputBar, SetLinesReplacesWithoutLimitAndNullEmpties) {
  CVRKOutPut bar;
  bar.AddLine(QStringLiteral("old"));
  QStringList many;
  for (int i = 0; i < 1200; ++i) many << QString::number(i);
  bar.SetLines(&many);
  EXPECT_EQ(bar.GetMessageList()->count(), 1200);
  EXPECT_EQ(bar.GetMessageList()->currentItem()->text(), QStringLiteral("1199"));
  bar.SetLines(nullptr);
  EXPECT_EQ(bar.GetMessageList()->count(), 0);
}

// The object names are numbers kept as text, so a lookup by name depends on these exact strings.
// The second list exists but has no tab of its own and stays hidden.
TEST(OutputBar, ControlsAndHiddenSecondList) {
  CVRKOutPut bar;
  EXPECT_EQ(bar.objectName(), QStringLiteral("2455"));
  EXPECT_EQ(bar.windowTitle(), QStringLiteral("Output"));
  EXPECT_EQ(bar.GetMessageList()->objectName(), QStringLiteral("1130"));
  EXPECT_EQ(bar.GetTabWindow()->objectName(), QStringLiteral("39321"));
  ASSERT_EQ(bar.GetTabWindow()->count(), 1);
  EXPECT_EQ(bar.GetTabWindow()->tabText(0), QStringLiteral("Message"));
  ASSERT_NE(bar.GetSecondList(), nullptr);
  EXPECT_EQ(bar.GetSecondList()->objectName(), QStringLiteral("2"));
  EXPECT_TRUE(bar.GetSecondList()->isHidden());
  // The message library writes through the bar.
  bar.GetOutputSink()->addLine(QStringLiteral("from the catalogue"));
  EXPECT_EQ(bar.GetMessageList()->currentItem()->text(), QStringLiteral("from the catalogue"));
}

TEST(OutputBar, LineColours) {
  const QColor red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0);
  // The words count wherever they stand in the line, and their case matters. "Error" is stronger
  // than "Warning": "Warning Error" holds both and is red. A line with neither word, the empty one
  // included, is black.
  const struct {
    const char* text;
    QColor color;
  } cases[] = {
      {"Error at start", red},
      {"x Error", red},
      {"x Warning", blue},
      {"Warning Error", red},
      {"Warning at start", blue},
      {"plain", black},
      {"", black},
      {"error in lower case", black},
      {"Error):The L1 label is not used.", red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CListBoxEx::LineColor(QString::fromLatin1(c.text)), c.color);
  }
}

TEST(OutputBar, ErrorLineIsDrawnRed) {
  CVRKOutPut bar;
  bar.resize(400, 200);
  bar.AddLine(QStringLiteral("x Error xxxxxxxxxxxxxxxxxxxxxxxxxxx"));
  bar.AddLine(QStringLiteral("plain line"));  // selected: the error line is drawn unselected
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  const QImage shot = bar.GetMessageList()->viewport()->grab().toImage();
  // Counts pixels that are clearly red instead of comparing an image, because fonts and smoothing
  // differ between machines. The long row of x gives the line enough strokes to pass the low limit
  // of 10.
  int red = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      red += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
    }
  EXPECT_GT(red, 10);
}

// ---- External programs ----

class ExternalProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // PROGRAM_1 an existing script (its path has a blank and a ";"),
    // PROGRAM_2 a file that is not there, PROGRAM_3 absent.
    script = dir.filePath(QStringLiteral("my tools;1/run me.sh"));
    QDir().mkpath(QFileInfo(script).absolutePath());
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    ini.writeString(QStringLiteral("EXE_FILES"), QStringLiteral("PROGRAM_1"), script);
    ini.writeString(QStringLiteral("EXE_FILES"), QStringLiteral("PROGRAM_2"),
                    dir.filePath(QStringLiteral("gone.exe")));
    // The launcher is replaced, so no process is started. The paths it is handed are kept in
    // started, and its true becomes the result of Run.
    programs.SetLauncher([this](const QString& path) {
      started << path;
      return true;
    });
  }

  QTemporaryDir dir;
  QString script;
  kv::testing::ScopedSettingsDirectory settings;
  // Built after the settings folder, which its relative name needs, and before programs, which
  // takes it. A value written to ini later is still seen by the next Load; AFolderIsNoProgram
  // relies on this.
  kv::Profile ini = kv::Profile::iniFile(QStringLiteral("DARUZIDU.INI"));
  CVRKExternalPrograms programs{ini};
  QStringList started;
};

// Image 0 belongs to the settings, and image n to PROGRAM_n. A path to a missing file and an
// absent key both end in the default image, so the list has four entries whatever the profile
// holds.
TEST_F(ExternalProgramsTest, ImagesAreSettingsOneFileIconAndTwoDefaults) {
  using K = CVRKExternalPrograms::ImageKind;
  const auto& images = programs.Load();
  ASSERT_EQ(images.size(), 4u);
  EXPECT_EQ(images[0].kind, K::Settings);
  EXPECT_EQ(images[1].kind, K::FileIcon);
  EXPECT_EQ(images[2].kind, K::Default);
  EXPECT_EQ(images[3].kind, K::Default);
  for (const auto& image : images) EXPECT_FALSE(image.icon.isNull());
}

// Run takes the number of the PROGRAM_ key, so 1 to 3 can name a program, and 0 and 4 fall
// outside. The path arrives in one piece although it holds a blank and a semicolon, and a refused
// number does not reach the launcher.
TEST_F(ExternalProgramsTest, RunStartsExactlyTheExistingFile) {
  EXPECT_TRUE(programs.Run(1));
  EXPECT_EQ(started, QStringList{script});
  EXPECT_FALSE(programs.Run(2));  // missing file
  EXPECT_FALSE(programs.Run(3));  // no key
  EXPECT_FALSE(programs.Run(0));
  EXPECT_FALSE(programs.Run(4));
  EXPECT_EQ(started.size(), 1);
}

TEST_F(ExternalProgramsTest, AFolderIsNoProgram) {
  ini.writeString(QStringLiteral("EXE_FILES"), QStringLiteral("PROGRAM_3"), dir.path());
  EXPECT_EQ(programs.Load()[3].kind, CVRKExternalPrograms::ImageKind::Default);
  EXPECT_FALSE(programs.Run(3));
  EXPECT_TRUE(started.isEmpty());
}

// ---- Command rules ----

TEST(FrameCommandRules, EnablingFollowsTreeProjectsConnectionAndChild) {
  using S = CMainFrame::CommandState;
  // The values of a state are the active project (0 for none), the open projects, the connection
  // and whether a program window is in front. An open project without an active one is a case of
  // its own: it enables 32906 but not 32907.
  const S none{};
  const S openNoActive{0, 1, false, false};
  const S active{7, 1, false, false};
  const S connected{7, 1, true, false};
  const S program{7, 1, false, true};
  // 33035 and 33036 are both blocked by a connection, but only 33036 also needs an active project.
  // 32894 needs the program window; an active project alone is not enough. The last three are
  // enabled with nothing open.
  const struct {
    int id;
    S state;
    bool enabled;
  } cases[] = {
      {32800, none, false},         {32908, none, false},   {32909, none, false},
      {32910, none, false},         {32921, none, false},   {32979, none, false},
      {32800, openNoActive, false}, {32800, active, true},  {32921, active, true},
      {32979, active, true},        {32906, none, false},   {32906, openNoActive, true},
      {32907, openNoActive, false}, {32907, active, true},  {33035, none, true},
      {33035, connected, false},    {33036, none, false},   {33036, active, true},
      {33036, connected, false},    {32894, active, false}, {32894, program, true},
      {32904, none, true},          {32905, none, true},    {57665, none, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(CMainFrame::IsCommandEnabled(c.id, c.state), c.enabled);
  }
  EXPECT_EQ(CMainFrame::InsertModeMenuText(1), QStringLiteral("Overwrite Mode\tInsert"));
  EXPECT_EQ(CMainFrame::InsertModeMenuText(0), QStringLiteral("Insert Mode\tInsert"));
}

// ---- Font dialog ----

TEST(FontDialog, SampleCaptionAndMonospacedLabel) {
  // The expected counts come from the fonts of the machine the test runs on, so no family name or
  // number is fixed here.
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty());
  CXFontDialog dialog(QFont(families.front()));
  EXPECT_EQ(dialog.GetCaption(), QStringLiteral("Font"));
  dialog.SetCaption(QStringLiteral("Font Settings"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Font Settings"));
  ASSERT_EQ(dialog.fontList()->objectName(), QStringLiteral("1136"));
  EXPECT_EQ(dialog.sampleLabel()->objectName(), QStringLiteral("1092"));
  EXPECT_EQ(dialog.sampleLabel()->text(), QStringLiteral("AaBbYyZz 0123456789"));
  EXPECT_EQ(dialog.monospacedLabel()->objectName(), QStringLiteral("1200"));
  EXPECT_EQ(dialog.monospacedLabel()->text(), QStringLiteral("MONOSPACED"));
  EXPECT_EQ(dialog.fontList()->count(), families.size());  // no filter

  int fixed = 0;
  for (int row = 0; row < dialog.fontList()->count(); ++row) {
    // Choosing the row is what updates the face name, the sample and the label, so it has to come
    // before the checks.
    dialog.fontList()->setCurrentRow(row);
    const QString family = dialog.fontList()->item(row)->text();
    SCOPED_TRACE(family.toStdString());
    EXPECT_EQ(dialog.GetFaceName(), family);
    EXPECT_EQ(dialog.sampleLabel()->font().family(), family);
    // The dialog is not shown here, so isVisible would be false for each family. isHidden reports
    // the label's own state.
    EXPECT_EQ(!dialog.monospacedLabel()->isHidden(), QFontDatabase::isFixedPitch(family));
    fixed += QFontDatabase::isFixedPitch(family) ? 1 : 0;
  }
  // The filters keep exactly their part of the list.
  EXPECT_EQ(CXFontDialog(QFont(), CXFontDialog::kNoProportional).fontList()->count(), fixed);
  // The two filters split the list without overlap: with 40 families of which 6 are fixed pitch,
  // the first dialog lists 6 and this one 34.
  EXPECT_EQ(CXFontDialog(QFont(), CXFontDialog::kNoMonospaced).fontList()->count(), families.size() - fixed);
}

}  // namespace
