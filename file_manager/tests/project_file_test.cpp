/*
 * Tests saving a project to a .kvp file, reading it back, and the checks made when a file name is
 * confirmed. The write tests fill a CVRKProjectInfo, pass it to a CVRKFileDialog whose pathName
 * and fileName stand for the choice made, then compare the bytes on disk, the backup copy and the
 * path left in the information. The failure tests expect one message and unchanged information.
 * Message texts come from a small catalogue, and files go to a temporary folder that is removed
 * with its test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

#include "file_manager/core/VRKFileDialog.h"
#include "file_manager/core/VRKFileManagerMessages.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/messages/testing/scoped_message_catalogue.h"
#include "platform/record.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ScopedMessageBoxes;
using kv::testing::ScopedMessageCatalogue;

const QString kFilter = QStringLiteral("Project File (*.kvp)|*.kvp|All Files (*.*)|*.*||");

// Messages by number; 100 is the caption of the boxes. In 6003 the text holds a backslash and the
// letter n, not a line break. The box shows \r\n in that place and the file name instead of %s.
std::vector<std::pair<int, QString>> catalogueMessages() {
  return {{100, QStringLiteral("Kelvarion")},
          {6000, QStringLiteral("The file does not exist.")},
          {6003, QStringLiteral("%s already exists.\\nDo you want to replace it?")},
          {6004, QStringLiteral("The project file cannot be written.")},
          {6005, QStringLiteral("The project file cannot be read.")}};
}

// A file that cannot be opened looks like an empty one, so callers compare with content or a size
// that is not empty.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Holds values that a careless round trip would change: 0x8A would come back as -118 through a
// signed byte, the writer has Korean letters that Latin-1 cannot store, and the device path has a
// backslash that must not become a slash.
void fillProperty(CVRKProjectProperty& p) {
  p.version = QStringLiteral("VT VER1.00");
  p.seriesCode = 0x8A;
  p.typeCode = 0x41;
  p.seriesName = QStringLiteral("A Series");
  p.typeName = QStringLiteral("K16");
  p.deviceInfoPath = QStringLiteral("8a41\\deviceinfo.xml");
  p.writtenDate = QStringLiteral("2024/03/05");
  p.writer = QStringLiteral("작성자");
  p.company = QStringLiteral("Morvanex");
  p.comment = QStringLiteral("line one");
  p.title = QStringLiteral("Press");
  p.language = 1;
}

// Both records exist from construction on, so the other tests fill them without creating them.
// ASSERT_NE ends the test before a null pointer would be used below.
TEST(ProjectInfo, StartsAsANewProjectWithItsOwnRecords) {
  CVRKProjectInfo info;
  EXPECT_EQ(info.IsNewProject(), 1);
  ASSERT_NE(info.property, nullptr);
  ASSERT_NE(info.deviceConfig, nullptr);
  EXPECT_TRUE(info.appCommands.empty());
  info.SetFileName(QStringLiteral("a.kvp"));
  info.SetPathName(QStringLiteral("/w/a.kvp"));
  EXPECT_EQ(info.property->fileName, QStringLiteral("a.kvp"));
  EXPECT_EQ(info.GetPathName(), QStringLiteral("/w/a.kvp"));
  QString name;
  info.GetFileName(name);
  EXPECT_EQ(name, QStringLiteral("a.kvp"));
  info.SetNewProject(0);
  EXPECT_EQ(info.IsNewProject(), 0);
}

class ProjectFile : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body. The 16000 steps differ from the
  // default of 0, which lets the read-back test see that this block is not loaded.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    fillProperty(*info_.property);
    info_.deviceConfig->programSteps = 16000;
    info_.deviceConfig->parameterDll = QStringLiteral("VRKParamA.so");
  }
  QString path(const QString& name) const { return dir_.filePath(name); }

  ScopedMessageCatalogue catalogue_{catalogueMessages()};
  QTemporaryDir dir_;
  CVRKProjectInfo info_;
};

// Pins the file layout. The header has 260 bytes: 54 characters and a NUL, 73 zeros up to 128, a
// 32-bit 1 at 128, then 128 zeros from 132. The property takes 1382 bytes, so the configuration
// starts at 260 + 1382 = 1642 and has 1934 - 1642 = 292 bytes.
TEST_F(ProjectFile, WriteGivesHeaderAndBothBlocks) {
  CVRKFileDialog dialog(0, QStringLiteral("kvp"), QString(), CVRKFileDialog::kHideReadOnly, kFilter);
  dialog.pathName = path(QStringLiteral("line1.kvp"));
  dialog.fileName = QStringLiteral("line1.kvp");
  ASSERT_EQ(dialog.WriteProjectFile(&info_), 1);

  const QByteArray bytes = readAll(path(QStringLiteral("line1.kvp")));
  ASSERT_EQ(bytes.size(), 1934);
  // The explicit length of 55 takes in the literal's closing NUL; without it the array would stop
  // at 54 characters.
  EXPECT_EQ(bytes.left(55), QByteArray("Kelvarion Project File for Vantorel PLC - Header V1.00", 55));
  EXPECT_EQ(bytes.at(54), '\0');
  kv::RecordReader reader(bytes);
  EXPECT_EQ(reader.i32(128), 1);
  EXPECT_EQ(bytes.mid(55, 73), QByteArray(73, '\0'));
  EXPECT_EQ(bytes.mid(132, 128), QByteArray(128, '\0'));

  // The property as it stood when written (its path and name were not yet set).
  CVRKProjectProperty written;
  ASSERT_EQ(written.ParsingBin(QByteArrayView(bytes).sliced(260)), 1382);
  EXPECT_EQ(written.typeName, QStringLiteral("K16"));
  EXPECT_EQ(written.writer, QStringLiteral("작성자"));
  EXPECT_EQ(written.language, 1);
  QByteArray config;
  info_.deviceConfig->MakeBin(config);
  EXPECT_EQ(bytes.mid(1642), config);

  EXPECT_EQ(info_.GetPathName(), path(QStringLiteral("line1.kvp")));
  EXPECT_EQ(info_.GetFileName(), QStringLiteral("line1.kvp"));
}

// MakeProjectPart builds the bytes of the whole file in memory. The temporary writer serves for
// the comparison because it leaves the information alone, while WriteProjectFile stores a new path
// and name in it.
TEST_F(ProjectFile, ProjectPartIsWhatTheWriterWrites) {
  CVRKFileDialog dialog(0, QStringLiteral("kvp"), QString(), CVRKFileDialog::kHideReadOnly, kFilter);
  dialog.pathName = path(QStringLiteral("part.kvp"));
  const QByteArray part = CVRKFileDialog::MakeProjectPart(&info_);
  ASSERT_EQ(part.size(), 1934);
  ASSERT_EQ(dialog.WriteProjectFileTemp(&info_), 1);
  EXPECT_EQ(readAll(path(QStringLiteral("part.kvp"))), part);
  EXPECT_TRUE(CVRKFileDialog::MakeProjectPart(nullptr).isEmpty());
}

// An empty pathName in the dialog is filled from the information. No plant.kvp exists yet, so the
// save must also succeed with nothing to back up.
TEST_F(ProjectFile, WriteTakesThePathFromTheInformationWhenNoneWasChosen) {
  info_.SetPathName(path(QStringLiteral("plant.kvp")));
  info_.SetFileName(QStringLiteral("plant.kvp"));
  CVRKFileDialog dialog(0, QStringLiteral("kvp"), QString(), CVRKFileDialog::kHideReadOnly, kFilter);
  ASSERT_EQ(dialog.WriteProjectFile(&info_), 1);
  EXPECT_EQ(QFileInfo(path(QStringLiteral("plant.kvp"))).size(), 1934);
  EXPECT_EQ(dialog.pathName, path(QStringLiteral("plant.kvp")));
}

// The copy has to be made before the target is overwritten, or the backup would hold the new 1934
// bytes instead of the 11 old ones. An older backup is replaced.
TEST_F(ProjectFile, SavingCopiesTheCurrentFileToItsBackupFirst) {
  ASSERT_TRUE(writeBytes(path(QStringLiteral("line1.kvp")), "old project"));
  ASSERT_TRUE(writeBytes(path(QStringLiteral("line1_Backup.kvp")), "older backup"));
  info_.SetPathName(path(QStringLiteral("line1.kvp")));
  info_.SetFileName(QStringLiteral("line1.kvp"));
  CVRKFileDialog dialog(0, QStringLiteral("kvp"), QString(), CVRKFileDialog::kHideReadOnly, kFilter);
  ASSERT_EQ(dialog.WriteProjectFile(&info_), 1);
  EXPECT_EQ(readAll(path(QStringLiteral("line1_Backup.kvp"))), QByteArray("old project"));
  EXPECT_EQ(readAll(path(QStringLiteral("line1.kvp"))).size(), 1934);
}

// BackupPath is empty for such a name, and the save goes on without a copy. The folder listing
// would reveal a line1_Backup_Backup.kvp.
TEST_F(ProjectFile, SavingABackupFileMakesNoCopy) {
  ASSERT_TRUE(writeBytes(path(QStringLiteral("line1_Backup.kvp")), "old"));
  info_.SetPathName(path(QStringLiteral("line1_Backup.kvp")));
  info_.SetFileName(QStringLiteral("line1_Backup.kvp"));
  CVRKFileDialog dialog(0, QStringLiteral("kvp"), QString(), CVRKFileDialog::kHideReadOnly, kFilter);
  ASSERT_EQ(dialog.WriteProjectFile(&info_), 1);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("line1_Backup.kvp")});
}

// The backup follows the path in the information, not the one chosen in the dialog: first.kvp is
// copied, second.kvp is overwritten without a copy. The old path must therefore be used before the
// new one is stored.
TEST_F(ProjectFile, SavingUnderANewNameBacksUpTheFileTheProjectCameFrom) {
  ASSERT_TRUE(writeBytes(path(QStringLiteral("first.kvp")), "first"));
  ASSERT_TRUE(writeBytes(path(QStringLiteral("second.kvp")), "second"));
  info_.SetPathName(path(QStringLiteral("first.kvp")));
  info_.SetFileName(QStringLiteral("first.kvp"));
  CVRKFileDialog dialog(0, QStringLiteral("kvp"), QString(), CVRKFileDialog::kHideReadOnly, kFilter);
  dialog.pathName = path(QStringLiteral("second.kvp"));
  dialog.fileName = QStringLiteral("second.kvp");
  ASSERT_EQ(dialog.WriteProjectFile(&info_), 1);
  EXPECT_EQ(readAll(path(QStringLiteral("first_Backup.kvp"))), QByteArray("first"));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("second_Backup.kvp"))));
  EXPECT_EQ(info_.GetFileName(), QStringLiteral("second.kvp"));
}

TEST(ProjectFileBackup, PathReplacesTheExtension) {
  EXPECT_EQ(CVRKFileDialog::BackupPath(QStringLiteral("/w/line1.kvp")), QStringLiteral("/w/line1_Backup.kvp"));
  EXPECT_EQ(CVRKFileDialog::BackupPath(QStringLiteral("D:\\work\\line1.KVP")),
            QStringLiteral("D:\\work\\line1_Backup.kvp"));
  EXPECT_EQ(CVRKFileDialog::BackupPath(QStringLiteral("/w/line1_Backup.kvp")), QString());
  // The ending Backup is enough to count as a backup file; the underscore before it is not needed.
  EXPECT_EQ(CVRKFileDialog::BackupPath(QStringLiteral("/w/lineBackup.kvp")), QString());
  EXPECT_EQ(CVRKFileDialog::BackupPath(QStringLiteral("/w/line1_backup.kvp")),
            QStringLiteral("/w/line1_backup_Backup.kvp"));  // compared exactly
  // A dot in a folder name is no extension.
  EXPECT_EQ(CVRKFileDialog::BackupPath(QStringLiteral("/w.1/line1")), QStringLiteral("/w.1/line1_Backup.kvp"));
}

// The target's folder does not exist, so the write fails with message 6004. The information must
// go on naming old.kvp, or the next save would aim at a file that was never written. Null
// information gives 0 without a message, so the count stays at 1.
TEST_F(ProjectFile, AWriteFailureShowsItsMessageAndKeepsTheInformation) {
  info_.SetPathName(path(QStringLiteral("old.kvp")));
  info_.SetFileName(QStringLiteral("old.kvp"));
  CVRKFileDialog dialog(0, QStringLiteral("kvp"), QString(), CVRKFileDialog::kHideReadOnly, kFilter);
  dialog.pathName = path(QStringLiteral("no such folder/new.kvp"));
  dialog.fileName = QStringLiteral("new.kvp");
  ScopedMessageBoxes boxes;
  EXPECT_EQ(dialog.WriteProjectFile(&info_), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The project file cannot be written."));
  EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Kelvarion"));
  EXPECT_EQ(info_.GetFileName(), QStringLiteral("old.kvp"));
  EXPECT_EQ(dialog.WriteProjectFile(nullptr), 0);
  EXPECT_EQ(dialog.WriteProjectFileTemp(nullptr), 0);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// The bytes go to the dialog's path although the information names line1.kvp. That stored path
// must not change, so that a later normal save still goes to the project's own file.
TEST_F(ProjectFile, TemporaryWriteMakesNoBackupAndLeavesTheInformation) {
  ASSERT_TRUE(writeBytes(path(QStringLiteral("line1.kvp")), "project"));
  info_.SetPathName(path(QStringLiteral("line1.kvp")));
  info_.SetFileName(QStringLiteral("line1.kvp"));
  CVRKFileDialog dialog(0, QString(), QString(), CVRKFileDialog::kHideReadOnly, kFilter);
  dialog.pathName = path(QStringLiteral("$line1.kvp"));
  dialog.fileName = QStringLiteral("line1.kvp");
  ASSERT_EQ(dialog.WriteProjectFileTemp(&info_), 1);
  EXPECT_EQ(QFileInfo(path(QStringLiteral("$line1.kvp"))).size(), 1934);
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("line1_Backup.kvp"))));
  EXPECT_EQ(info_.GetPathName(), path(QStringLiteral("line1.kvp")));
}

// Reading replaces the whole property, so the spare text set beforehand comes back empty. Path and
// name end up as chosen in the dialog, not as spelled on disk or as stored in the file.
TEST_F(ProjectFile, ReadBackGivesThePropertyWithTheChosenPathAndName) {
  {
    CVRKFileDialog writer(0, QStringLiteral("kvp"), QString(), CVRKFileDialog::kHideReadOnly, kFilter);
    writer.pathName = path(QStringLiteral("Plant.kvp"));
    writer.fileName = QStringLiteral("Plant.kvp");
    ASSERT_EQ(writer.WriteProjectFile(&info_), 1);
  }
  CVRKProjectInfo read;
  read.property->spare = QStringLiteral("replaced");
  CVRKFileDialog dialog(1, QStringLiteral("kvp"), QString(), 0, kFilter);
  dialog.pathName = path(QStringLiteral("PLANT.KVP"));  // found without regard to case
  dialog.fileName = QStringLiteral("plant.kvp");
  ASSERT_EQ(dialog.ReadProjectFile(&read), 1);
  EXPECT_EQ(read.property->typeName, QStringLiteral("K16"));
  EXPECT_EQ(read.property->seriesCode, 0x8A);
  EXPECT_EQ(read.property->writer, QStringLiteral("작성자"));
  EXPECT_EQ(read.property->deviceInfoPath, QStringLiteral("8a41\\deviceinfo.xml"));
  EXPECT_TRUE(read.property->spare.isEmpty());
  EXPECT_EQ(read.GetPathName(), path(QStringLiteral("PLANT.KVP")));
  EXPECT_EQ(read.GetFileName(), QStringLiteral("plant.kvp"));
  EXPECT_EQ(kv::RecordReader(dialog.header).i32(128), 1);
  EXPECT_EQ(read.deviceConfig->programSteps, 0);  // the configuration block is not read back
}

struct ReadFailure {
  const char* name;
  int size;  // -1: no file
};

class ProjectFileReadFailure : public ::testing::TestWithParam<ReadFailure> {};

// A negative size writes no file. The type name and the empty path must both survive, so nothing
// may be stored in the information before the file has been accepted.
TEST_P(ProjectFileReadFailure, ShowsItsMessageAndLeavesTheInformation) {
  ScopedMessageCatalogue catalogue(catalogueMessages());
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("short.kvp"));
  if (GetParam().size >= 0) {
    QByteArray bytes(GetParam().size, '\0');
    bytes.replace(0, 5, "VT VE");
    ASSERT_TRUE(writeBytes(file, bytes));
  }
  CVRKProjectInfo info;
  info.property->typeName = QStringLiteral("kept");
  CVRKFileDialog dialog(1, QStringLiteral("kvp"), QString(), 0, kFilter);
  dialog.pathName = file;
  dialog.fileName = QStringLiteral("short.kvp");
  ScopedMessageBoxes boxes;
  EXPECT_EQ(dialog.ReadProjectFile(&info), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The project file cannot be read."));
  EXPECT_EQ(info.property->typeName, QStringLiteral("kept"));
  EXPECT_TRUE(info.GetPathName().isEmpty());
}

// The sizes follow the layout: 260 ends after the header, 1642 after the property, and 1933 lacks
// the last byte. The last two show that the configuration block must be complete although it is
// not read back. NotAProjectFile has 8192 bytes, more than the full 1934, so it does not fail for
// being too short.
INSTANTIATE_TEST_SUITE_P(Files, ProjectFileReadFailure,
                         ::testing::Values(ReadFailure{"Missing", -1}, ReadFailure{"Empty", 0},
                                           ReadFailure{"HeaderOnly", 260},
                                           ReadFailure{"WithoutConfigurationBlock", 1642},
                                           ReadFailure{"OneByteShort", 1933},
                                           ReadFailure{"NotAProjectFile", 8192}),
                         [](const ::testing::TestParamInfo<ReadFailure>& p) { return std::string(p.param.name); });

// The checks when the user confirms a name.
class NameCheck : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }

  ScopedMessageCatalogue catalogue_{catalogueMessages()};
  QTemporaryDir dir_;
  // The first argument is 1 for opening and 0 for saving. The overwrite flag is given to open_
  // alone, yet save_ asks before replacing a file, so that question does not depend on the flag.
  CVRKFileDialog open_{1, QStringLiteral("kvp"), QString(),
                       CVRKFileDialog::kHideReadOnly | CVRKFileDialog::kOverwritePrompt, kFilter};
  CVRKFileDialog save_{0, QStringLiteral("kvp"), QStringLiteral("NewProject.kvp"), CVRKFileDialog::kHideReadOnly,
                       kFilter};
};

TEST_F(NameCheck, OpenKeepsTheNameInLowerCaseAndThePathAsChosen) {
  ASSERT_TRUE(writeBytes(path(QStringLiteral("MyProject.KVP")), "x"));
  EXPECT_EQ(open_.OnFileNameOK(path(QStringLiteral("MyProject.KVP"))), 1);
  EXPECT_EQ(open_.fileName, QStringLiteral("myproject.kvp"));
  EXPECT_EQ(open_.pathName, path(QStringLiteral("MyProject.KVP")));
}

// The folder holds Plant.kvp but no Plant, so the extension has to be added before the file is
// looked for.
TEST_F(NameCheck, OpenAddsTheExtension) {
  ASSERT_TRUE(writeBytes(path(QStringLiteral("Plant.kvp")), "x"));
  EXPECT_EQ(open_.OnFileNameOK(path(QStringLiteral("Plant"))), 1);
  EXPECT_EQ(open_.fileName, QStringLiteral("plant.kvp"));
  EXPECT_EQ(open_.pathName, path(QStringLiteral("Plant.kvp")));
}

TEST_F(NameCheck, OpenWithoutAFileShows6000AndStaysOpen) {
  ScopedMessageBoxes boxes;
  EXPECT_EQ(open_.OnFileNameOK(path(QStringLiteral("gone.kvp"))), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The file does not exist."));
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::Ok);
}

// Neither name exists, so there is nothing to ask. Plant.KVP counts as having its extension and is
// kept as typed, whereas the open dialog lowers the file name.
TEST_F(NameCheck, SaveAddsTheExtensionInTheCaseTyped) {
  EXPECT_EQ(save_.OnFileNameOK(path(QStringLiteral("Plant"))), 1);
  EXPECT_EQ(save_.fileName, QStringLiteral("Plant.kvp"));
  EXPECT_EQ(save_.pathName, path(QStringLiteral("Plant.kvp")));
  EXPECT_EQ(save_.OnFileNameOK(path(QStringLiteral("Plant.KVP"))), 1);
  EXPECT_EQ(save_.fileName, QStringLiteral("Plant.KVP"));
  EXPECT_EQ(save_.pathName, path(QStringLiteral("Plant.KVP")));
}

TEST_F(NameCheck, SaveOverAnExistingFileAsks6003WithTheName) {
  ASSERT_TRUE(writeBytes(path(QStringLiteral("Plant.kvp")), "x"));
  ScopedMessageBoxes boxes;
  // One answer is used up per box, in the order queued: No and Cancel refuse the name, Yes accepts
  // it.
  boxes.answer(kv::Answer::No);
  boxes.answer(kv::Answer::Cancel);
  boxes.answer(kv::Answer::Yes);
  EXPECT_EQ(save_.OnFileNameOK(path(QStringLiteral("Plant"))), 0);
  EXPECT_EQ(save_.OnFileNameOK(path(QStringLiteral("Plant"))), 0);
  EXPECT_EQ(save_.OnFileNameOK(path(QStringLiteral("Plant"))), 1);
  ASSERT_EQ(boxes.shown().size(), 3u);
  // The question shows the name in lower case, while pathName keeps the capital that was typed.
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("plant.kvp already exists.\r\nDo you want to replace it?"));
  EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Kelvarion"));
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].icon, kv::Icon::Question);
  EXPECT_EQ(save_.pathName, path(QStringLiteral("Plant.kvp")));
}

}  // namespace
