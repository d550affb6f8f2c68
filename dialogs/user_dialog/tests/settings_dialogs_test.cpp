// The program-check option and the external-program dialogs: what they read
// on opening, what OK and Cancel leave in the settings, and the entry points'
// results.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include <vector>

#include "dialogs/user_dialog/core/CExamOptionDialog.h"
#include "dialogs/user_dialog/core/CVRKLinkProgramDialog.h"
#include "dialogs/user_dialog/tests/settings_fixture.h"
#include "platform/settings.h"

namespace {

const QString kExam = QStringLiteral("EXAM_OPTION");
const QString kDual = QStringLiteral("DUAL_COIL");
const QString kExe = QStringLiteral("EXE_FILES");

kv::Profile ini() { return kv::Profile::iniFile(QStringLiteral("DARUZIDU.INI")); }

// Removing a group name deletes the keys under it. The sync writes the change to disk at once, so
// profiles that open the same files afterwards do not see old values.
void clearAll() {
  QSettings app(kv::Profile::application().filePath(), QSettings::IniFormat);
  app.remove(kExam);
  app.sync();
  QSettings exe(ini().filePath(), QSettings::IniFormat);
  exe.remove(kExe);
  exe.sync();
}

using user_dialog_test::child;

// Clears both before and after each test: before, so that an absent key really is absent, and
// after, so that nothing is left for other tests that use the same settings files.
class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { clearAll(); }
  void TearDown() override { clearAll(); }
};

TEST_F(SettingsDialogTest, ExamOptionAbsentIsUnchecked) {
  CExamOptionDialog dialog;
  EXPECT_EQ(dialog.objectName(), QStringLiteral("17017"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Checking Program Options"));
  EXPECT_FALSE(child<QCheckBox>(&dialog, "17077")->isChecked());
}

TEST_F(SettingsDialogTest, ExamOptionOkWritesCheckState) {
  struct Case {
    int stored;
    bool check;
    int written;
  };
  // The last row starts from 7: a stored value other than 0 shows as checked, and OK writes it
  // back as plain 1.
  for (const Case& c : std::vector<Case>{{0, true, 1}, {1, false, 0}, {7, true, 1}}) {
    kv::Profile::application().writeInt(kExam, kDual, c.stored);
    CExamOptionDialog dialog;
    auto* box = child<QCheckBox>(&dialog, "17077");
    EXPECT_EQ(box->isChecked(), c.stored != 0) << c.stored;
    box->setChecked(c.check);
    child<QPushButton>(&dialog, "1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Read as text, so the exact stored form is compared and not just a number that parses to the
    // same value.
    EXPECT_EQ(kv::Profile::application().readString(kExam, kDual), QString::number(c.written)) << c.stored;
  }
}

TEST_F(SettingsDialogTest, ExamOptionCancelWritesNothing) {
  CExamOptionDialog dialog;
  child<QCheckBox>(&dialog, "17077")->setChecked(true);
  child<QPushButton>(&dialog, "2")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // The key was absent at the start, so this also rules out a Cancel that writes a 0.
  EXPECT_FALSE(kv::Profile::application().contains(kExam, kDual));
}

// A file chooser that records its calls and answers from a list.
struct ScriptedChooser {
  struct Call {
    QString initial;
    QString filter;
  };
  std::vector<Call> calls;
  std::vector<QString> answers;

  kv::userdlg::OpenFileChooser chooser() {
    return [this](QWidget*, const QString& initial, const QString& filter) {
      calls.push_back({initial, filter});
      // With no answers left it returns an empty string, the same answer a cancelled chooser
      // gives.
      if (answers.empty()) return QString();
      QString a = answers.front();
      answers.erase(answers.begin());
      return a;
    };
  }
};

TEST_F(SettingsDialogTest, LinkProgramShowsStoredPathsWhole) {
  // At 605 characters the path would be cut by a short fixed-size buffer, and the comparison below
  // would show it.
  const QString longPath = QStringLiteral("/opt/") + QString(600, QLatin1Char('x'));
  ini().writeString(kExe, QStringLiteral("PROGRAM_1"), longPath);
  // PROGRAM_2 is left out on purpose, so its edit must come up empty. The control ids do not
  // follow the key order: 17063, 17058 and 17059 show PROGRAM_1, PROGRAM_2 and PROGRAM_3.
  ini().writeString(kExe, QStringLiteral("PROGRAM_3"), QStringLiteral("/usr/bin/calc"));
  ScriptedChooser files;
  CVRKLinkProgramDialog dialog(files.chooser());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("External Program Connection"));
  EXPECT_EQ(child<QLineEdit>(&dialog, "17063")->text(), longPath);
  EXPECT_EQ(child<QLineEdit>(&dialog, "17058")->text(), QString());
  EXPECT_EQ(child<QLineEdit>(&dialog, "17059")->text(), QStringLiteral("/usr/bin/calc"));
}

TEST_F(SettingsDialogTest, LinkProgramBrowseAndOk) {
  // Only PROGRAM_2 is stored. The rows end in Cancel, so each one starts again from /bin/old there
  // and from no PROGRAM_1 at all.
  ini().writeString(kExe, QStringLiteral("PROGRAM_2"), QStringLiteral("/bin/old"));
  struct Case {
    const char* browse;  // browse button pressed
    const char* edit;    // its edit
    QString answer;      // what the chooser returns
    bool changed;
    QString shown;
  };
  const std::vector<Case> cases{
      {"17061", "17058", QStringLiteral("/bin/new"), true, QStringLiteral("/bin/new")},
      {"17061", "17058", QStringLiteral("/bin/old"), false, QStringLiteral("/bin/old")},
      {"17061", "17058", QString(), false, QStringLiteral("/bin/old")},  // cancelled
      {"17060", "17063", QStringLiteral("/tmp/a b;c/run.sh"), true, QStringLiteral("/tmp/a b;c/run.sh")},
  };
  for (const Case& c : cases) {
    ScriptedChooser files;
    files.answers = {c.answer};
    CVRKLinkProgramDialog dialog(files.chooser());
    // Taken before the click, because browsing can replace the text and the chooser must be given
    // the path shown until then.
    const QString before = child<QLineEdit>(&dialog, c.edit)->text();
    child<QPushButton>(&dialog, c.browse)->click();
    ASSERT_EQ(files.calls.size(), 1u);
    EXPECT_EQ(files.calls[0].initial, before);
    EXPECT_EQ(files.calls[0].filter, QStringLiteral("Exe Files (*.exe);;All Files (*)"));
    // Browsing counts as a change only when the answer is not empty and differs from the text
    // shown: /bin/new over /bin/old does, /bin/old over itself does not.
    EXPECT_EQ(dialog.changed(), c.changed) << c.answer.toStdString();
    EXPECT_EQ(child<QLineEdit>(&dialog, c.edit)->text(), c.shown);
    // Cancel writes nothing.
    child<QPushButton>(&dialog, "2")->click();
    EXPECT_EQ(ini().readString(kExe, QStringLiteral("PROGRAM_2")), QStringLiteral("/bin/old"));
    EXPECT_FALSE(ini().contains(kExe, QStringLiteral("PROGRAM_1")));
  }
}

TEST_F(SettingsDialogTest, LinkProgramOkWritesAllThreeKeys) {
  ScriptedChooser files;
  files.answers = {QStringLiteral("/tmp/a b;c/run.sh")};
  CVRKLinkProgramDialog dialog(files.chooser());
  child<QPushButton>(&dialog, "17060")->click();
  child<QLineEdit>(&dialog, "17059")->setText(QStringLiteral("/typed/by hand"));
  child<QPushButton>(&dialog, "1")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.changed());
  EXPECT_EQ(ini().readString(kExe, QStringLiteral("PROGRAM_1")), QStringLiteral("/tmp/a b;c/run.sh"));
  // OK writes an empty edit as an empty value. Reading the text alone could not show this, since a
  // missing key also reads as empty, so the key's presence is checked first.
  EXPECT_TRUE(ini().contains(kExe, QStringLiteral("PROGRAM_2")));
  EXPECT_EQ(ini().readString(kExe, QStringLiteral("PROGRAM_2")), QString());
  EXPECT_EQ(ini().readString(kExe, QStringLiteral("PROGRAM_3")), QStringLiteral("/typed/by hand"));
}

// The changed mark follows the browse buttons, not the edits. A caller that looks only at
// changed() will not learn of a typed path, although OK has stored it.
TEST_F(SettingsDialogTest, LinkProgramTypedPathIsStoredButNotChanged) {
  ScriptedChooser files;
  CVRKLinkProgramDialog dialog(files.chooser());
  child<QLineEdit>(&dialog, "17058")->setText(QStringLiteral("/typed"));
  child<QPushButton>(&dialog, "1")->click();
  EXPECT_FALSE(dialog.changed());
  EXPECT_EQ(ini().readString(kExe, QStringLiteral("PROGRAM_2")), QStringLiteral("/typed"));
}

}  // namespace
