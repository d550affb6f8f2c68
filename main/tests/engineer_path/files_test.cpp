// The engineer's path, step 4: the project saved, closed and opened again,
// a damaged copy refused, a Save As that cannot write.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <vector>

#include "main/shell/VRKProjectExplorer.h"
#include "main/testing/engineer_path_fixture.h"

namespace {

using namespace engineer_path;

// The suite (the ctest entry) of this part of the path.
class EngineerPathFiles : public EngineerPath {};

// Two project files with the same bytes but for the project id in the
// header, which every open draws afresh.
bool SameButProjectId(QByteArray a, QByteArray b) {
  constexpr int kIdOffset = 236;
  if (a.size() != b.size() || a.size() < kIdOffset + 4) return false;
  a.replace(kIdOffset, 4, QByteArray(4, '\0'));
  b.replace(kIdOffset, 4, QByteArray(4, '\0'));
  return a == b;
}


// ---------------------------------------------------------------------------
// Step 4: save, close, open again: everything is back and a second save
// writes the same bytes; a damaged copy is refused with a message.

TEST_F(EngineerPathFiles, Step4_SaveCloseReopenAndOpenADamagedCopy) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << "step 4: the program to save";
  ASSERT_NO_FATAL_FAILURE(AddRungComment(QStringLiteral("펌프 정지"))) << "step 4: the rung comment";
  const QStringList before = List();
  ASSERT_TRUE(before.contains(QStringLiteral("; 펌프 정지"))) << Lines(before);

  const QString path = dir.filePath(QStringLiteral("line1.kvp"));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    program.Key(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: Save As answered";
    EXPECT_EQ(dialogs.Seen(), QStringList{QStringLiteral("Save As")});
  }
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(path); })) << "step 4: the file is written";
  CVRKDocEntity* saved = kv::testing::ActiveProject(program.Frame());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->IsModified(), 0) << "step 4: saved means not modified";
  EXPECT_FALSE(kv::testing::OutputContaining(program.Frame(), QStringLiteral("The project has been saved.")).isEmpty())
      << "step 4: the output says so\n" << Lines(kv::testing::OutputLines(program.Frame()));
  QFile first(path);
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  const QByteArray bytes = first.readAll();
  first.close();

  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject)) << "step 4: Close Project offered";
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; })) << "step 4: closed";
  EXPECT_EQ(program.ProgramWindow(), nullptr) << "step 4: the program window went with the project";

  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    // Offscreen, the main window is no longer the active window once the
    // program window closed; the user's click on it is made here.
    ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
    program.Key(Qt::CTRL | Qt::Key_O);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: Open answered";
  }
  CVRKDocEntity* reopened = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (reopened = kv::testing::ActiveProject(program.Frame())) != nullptr; }))
      << "step 4: the project is open again\n" << BoxTexts();
  EXPECT_EQ(kv::testing::InstructionListOf(reopened), before) << "step 4: everything is back";
  EXPECT_EQ(reopened->IsModified(), 0);

  // Saved again, closed and opened again: the file stays as it is.
  // (The first save against the second is its own case below.)
  const QByteArray second = SaveCloseReopen(path);
  ASSERT_FALSE(second.isEmpty()) << "step 4: the second round";
  const QByteArray third = SaveCloseReopen(path);
  EXPECT_TRUE(SameButProjectId(third, second)) << "step 4: saving a reopened project again is byte-identical";
  EXPECT_EQ(kv::testing::InstructionListOf(kv::testing::ActiveProject(program.Frame())), before);
  EXPECT_TRUE(boxes.shown().empty()) << BoxTexts();

  // A damaged copy: cut short in the middle.
  const QString damaged = dir.filePath(QStringLiteral("damaged.kvp"));
  {
    QFile copy(damaged);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes.left(bytes.size() / 2));
  }
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(damaged));
    ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
    program.Key(Qt::CTRL | Qt::Key_O);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: Open answered";
  }
  ASSERT_TRUE(WaitFor([&] { return !boxes.shown().empty(); })) << "step 4: the damaged copy is refused with a box";
  ASSERT_EQ(boxes.shown().size(), 1u) << BoxTexts();
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The project file is damaged and cannot be opened."));
  EXPECT_TRUE(program.Frame().isVisible()) << "step 4: the program is still up";
}

// The first save of a drawn program writes what the project holds once
// opened again, so that opening and saving it changes no byte but for the
// project id (a rung comment inserted above a rung adds a grid line that
// no opened file has).
TEST_F(EngineerPathFiles, Step4_TheFirstSaveAndTheSaveAfterReopeningAreByteIdentical) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung());
  ASSERT_NO_FATAL_FAILURE(AddRungComment(QStringLiteral("펌프 정지")));
  const QString path = dir.filePath(QStringLiteral("line1.kvp"));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    program.Key(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: Save As answered";
  }
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray first = file.readAll();
  file.close();
  ASSERT_TRUE(kv::testing::OpenByKey(program, path));
  EXPECT_TRUE(SameButProjectId(SaveCloseReopen(path), first))
      << "step 4: the second save writes the bytes of the first";
}

// A Save As that cannot write (its folder does not exist) names the file it
// could not write; the project keeps its name and its file.
TEST_F(EngineerPathFiles, Step4_AFailedSaveAsNamesTheFileItCouldNotWrite) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(Contact("X0"));
  const QString path = dir.filePath(QStringLiteral("plant.kvp"));
  {
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    program.Key(Qt::CTRL | Qt::Key_S);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: the first Save As";
  }
  ASSERT_TRUE(QFile::exists(path));
  // The save drew the project a new id.
  CVRKDocEntity* project = kv::testing::ActiveProject(program.Frame());
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(project->GetProjectName(), QStringLiteral("plant.kvp"));
  kv::testing::ClearOutputForTest(program.Frame());

  const QString unwritable = dir.filePath(QStringLiteral("gone/pump.kvp"));
  DialogDriver dialogs(5000);
  // The folder is there while the dialog runs and gone when the file is written.
  dialogs.Queue([&](QDialog& dialog) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    kv::testing::ChooseFile(unwritable)(dialog);
    QDir(dir.path()).rmdir(QStringLiteral("gone"));
  });
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProjectAs));
  ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "step 4: Save As answered";
  const QStringList failed = kv::testing::OutputContaining(program.Frame(), QStringLiteral("Failed to save project"));
  ASSERT_EQ(failed.size(), 1) << Lines(kv::testing::OutputLines(program.Frame()));
  EXPECT_EQ(failed[0].toStdString(),
            QStringLiteral("Failed to save project( %1 )").arg(unwritable).toStdString());
  EXPECT_FALSE(QFile::exists(unwritable));
  ASSERT_EQ(kv::testing::ActiveProject(program.Frame()), project);
  EXPECT_EQ(project->GetProjectName(), QStringLiteral("plant.kvp")) << "step 4: the project keeps its name";
  EXPECT_EQ(project->GetProjectPath(), path);
  EXPECT_EQ(program.Frame().GetProjectTree().ProjectIds(), std::vector<int>{project->GetProjectID()});
}

}  // namespace
