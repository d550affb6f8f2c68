// Opening project files in the assembled program by the Open command and
// its file dialog: a damaged file never opens showing two programs, and a
// file that is no project file is called unreadable.
//
// The file of each case comes from a program saved by the program (a coil
// rung and a compare rung typed into the instruction list); the cases damage
// it as a disk or a copy would:
// - ladder records changed (the coil moved into the middle of its line, the
//   compare contact's devices gone): the ladder disagrees with the list;
// - the instruction list changed (another program's list, a stack
//   instruction turned, an output turned in a rung drawn in error): the same;
// - nothing changed: both agree.
// A disagreeing file opens with the message that says so, the ladder made
// again from the file's list (what the controller would be given), the
// project modified and the file as it was.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <string>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/rung_read_back.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/VRKProjectCommands.h"
#include "main/project/VRKProjectFileFormat.h"
#include "main/shell/MainFrm.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "platform/testing/test_support.h"

namespace pf = kv::projfile;

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

using kv::testing::CatalogueText;

QByteArray ReadFileBytes(const QString& path) { return kv::testing::FileBytes(path); }

bool WriteFileBytes(const QString& path, const QByteArray& bytes) { return kv::testing::PutFileBytes(path, bytes); }

// The program's list and ladder as it shows them.
struct ProgramShown {
  QStringList list;
  QStringList painted;
};

class ProjectFileOpen : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program.NewProject()); }

  CVRKDocEntity* Active() const { return kv::testing::ActiveProject(program.Frame()); }

  ProgramShown Showing() {
    return {kv::testing::InstructionListOf(Active()), kv::testing::PaintedLadderRows(program)};
  }

  // A new program typed into the list and saved at `path`; what it shows.
  ProgramShown SaveProgram(const QStringList& rows, const QString& path) {
    if (Active() != nullptr) Active()->SetModified(0);
    EXPECT_TRUE(program.NewProject());
    EXPECT_TRUE(program.FocusList());
    program.UpdateCommandStates();
    for (const QString& row : rows) {
      program.Key(Qt::Key_Return);
      EXPECT_TRUE(WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
      program.Type(row);
      program.Key(Qt::Key_Return);
      EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }));
    }
    DialogDriver dialogs;
    dialogs.Queue(kv::testing::ChooseFile(path));
    EXPECT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProject));
    EXPECT_TRUE(dialogs.WaitUntilAnswered());
    return Showing();
  }

  // Opens the file by Ctrl+O and its dialog; true once it is the active
  // project.
  bool Open(const QString& path) {
    if (Active() != nullptr) Active()->SetModified(0);
    const CVRKDocEntity* before = Active();
    DialogDriver dialogs;
    dialogs.Queue(kv::testing::ChooseFile(path));
    if (!kv::testing::ClickOnMainWindow(program)) return false;
    program.Key(Qt::CTRL | Qt::Key_O);
    if (!dialogs.WaitUntilAnswered()) return false;
    return WaitFor([&] { return Active() != nullptr && Active() != before; }, 5000);
  }

  ProgramDriver program;
  QTemporaryDir dir;
};

const QStringList kSavedRows{"LOAD X0", "OUT Y0", "LOAD= D0 D1", "OUT Y1"};
const QStringList kOtherRows{"LOAD X0", "OUT Y5", "LOAD= D0 D1", "OUT Y1"};

// Fields of a cell record.
constexpr int kCellLine = 8;
constexpr int kCellColumn = 12;
constexpr int kCellDeviceCode = 482;
constexpr int kCellDeviceAddress = 486;

// The bytes of a cell record's field.
void PutCellField(QByteArray& file, qint64 record, int offset, int value) {
  pf::PutInt32(file, static_cast<int>(record + offset), value);
}

// Each cell record (its offset in the file) of the file's ladder.
void ForEachCell(const QByteArray& file, const std::function<void(qint64, int, int, int)>& visit) {
  const qint64 start = pf::GetInt32(file, pf::TableOffset(pf::kCells));
  const qint64 end = pf::GetInt32(file, pf::TableOffset(pf::kCells) + 4);
  for (qint64 at = start; at + pf::kCellRecordSize <= end; at += pf::kCellRecordSize) {
    visit(at, pf::GetInt32(file, static_cast<int>(at)), pf::GetInt32(file, static_cast<int>(at) + kCellLine),
          pf::GetInt32(file, static_cast<int>(at) + kCellColumn));
  }
}

TEST_F(ProjectFileOpen, ADamagedFileOpensWithTheLadderMadeFromItsListAndSaysSo) {
  const QString path = dir.filePath(QStringLiteral("line.kvp"));
  const QString otherPath = dir.filePath(QStringLiteral("other.kvp"));
  const ProgramShown other = SaveProgram(kOtherRows, otherPath);
  const ProgramShown saved = SaveProgram(kSavedRows, path);
  ASSERT_EQ(saved.list, (QStringList{"LOAD X00000", "OUT Y00000", "LOAD= D0000 D0001", "OUT Y00001", "END"}));
  const QByteArray good = ReadFileBytes(path);

  // The coil of the first rung moved to column 20; the compare contact's
  // cells without their devices.
  QByteArray ladderChanged = good;
  int changed = 0;
  ForEachCell(good, [&](qint64 at, int code, int line, int column) {
    if (code == 112 && line == 0 && column == 39) {
      PutCellField(ladderChanged, at, kCellColumn, 20);
      ++changed;
    }
    if (code == 129 && line == 1) {
      PutCellField(ladderChanged, at, kCellDeviceCode, -1);
      PutCellField(ladderChanged, at, kCellDeviceAddress, -1);
      ++changed;
    }
  });
  ASSERT_EQ(changed, 4) << "the coil and the three cells of the compare contact";


  // The other program's instruction list in place of this one's.
  pf::ParsedFile parsed;
  pf::ParsedFile otherParsed;
  ASSERT_EQ(pf::ParseFile(good, parsed), 0);
  ASSERT_EQ(pf::ParseFile(ReadFileBytes(otherPath), otherParsed), 0);
  pf::Sections sections = parsed.sections;
  sections[pf::kImage] = otherParsed.sections[pf::kImage];
  const QByteArray listChanged = pf::BuildFile(pf::kVersionSave, parsed.projectId, parsed.projectPart, sections);

  const QString disagree = CatalogueText(VRKKelvarionMessages::kProjectFilePartsDisagree);
  ASSERT_FALSE(disagree.isEmpty());
  const struct {
    const char* name;
    QByteArray file;
    const ProgramShown* shows;  // what opens
    bool disagrees;
  } cases[] = {
      {"ladder records changed", ladderChanged, &saved, true},
      {"instruction list changed", listChanged, &other, true},
      {"both as saved", good, &saved, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.filePath(QStringLiteral("case.kvp"));
    ASSERT_TRUE(WriteFileBytes(file, c.file));
    kv::testing::ScopedMessageBoxes boxes;
    ASSERT_TRUE(Open(file));
    const ProgramShown now = Showing();
    EXPECT_EQ(kv::testing::JoinLines(now.list), kv::testing::JoinLines(c.shows->list));
    EXPECT_EQ(kv::testing::JoinLines(now.painted), kv::testing::JoinLines(c.shows->painted));
    if (c.disagrees) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, disagree);
      EXPECT_EQ(Active()->IsModified(), 1);
      EXPECT_EQ(Active()->ProgramPartsDisagreed(), 1);
    } else {
      EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
      EXPECT_EQ(Active()->IsModified(), 0);
    }
    EXPECT_EQ(ReadFileBytes(file), c.file) << "the file stays as it is";
  }
}

// A file of random bytes named as a project is called unreadable, not a
// missing controller description.
TEST_F(ProjectFileOpen, AFileOfRandomBytesIsUnreadable) {
  std::mt19937 random(104);
  QByteArray bytes(8192, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  const QString path = dir.filePath(QStringLiteral("random.kvp"));
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  const CVRKDocEntity* before = Active();
  Active()->SetModified(0);  // nothing to save first
  kv::testing::ScopedMessageBoxes boxes;
  DialogDriver dialogs;
  dialogs.Queue(kv::testing::ChooseFile(path));
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  program.Key(Qt::CTRL | Qt::Key_O);
  ASSERT_TRUE(dialogs.WaitUntilAnswered());
  ASSERT_TRUE(WaitFor([&] { return !boxes.shown().empty(); }));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, CatalogueText(6005));
  EXPECT_EQ(Active(), before) << "the open project stays";
}

}  // namespace

namespace {

// The stored download text of the project's first instruction whose list
// text is `row`; empty when there is none.
QString StoredTextOf(CVRKDocEntity* project, const QString& row) {
  CVRKLadderCmtNMManager* list = project->GetProgramContainer()->GetLadderCmtNMManager();
  for (int b = 0; b < list->GetBlockCount(); ++b) {
    const CVRKBlockNmemonicData* block = list->GetBlockNmemonicDataFromIndex(b);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* data = block->GetAtData(k);
      if (data != nullptr && data->GetNmemonicCode().simplified() == row) return data->GetStoredDownloadCode();
    }
  }
  return {};
}

}  // namespace

// The list stores with each instruction the text the controller is given.
// A file whose stored text of OUT Y0 sends OUT Y5 shows one program in
// both views only once it is opened with the message that says so: the
// ladder and the list are made again from what would be sent (OUT Y5), the
// project is modified and the file stays as it was. Saved again, it opens
// with no message.
TEST_F(ProjectFileOpen, AFileWhoseStoredDownloadTextSendsAnotherProgramSaysSo) {
  const QString path = dir.filePath(QStringLiteral("texts.kvp"));
  const ProgramShown other = SaveProgram(kOtherRows, dir.filePath(QStringLiteral("other.kvp")));
  const QString sentForY5 = StoredTextOf(Active(), QStringLiteral("OUT Y00005"));
  const ProgramShown saved = SaveProgram(kSavedRows, path);
  const QString sentForY0 = StoredTextOf(Active(), QStringLiteral("OUT Y00000"));
  ASSERT_FALSE(sentForY0.isEmpty());
  ASSERT_EQ(sentForY5.size(), sentForY0.size());
  ASSERT_NE(sentForY5, sentForY0);

  // The text of OUT Y0 in the list's section, once, made the text of OUT Y5.
  const QByteArray good = ReadFileBytes(path);
  pf::ParsedFile parsed;
  ASSERT_EQ(pf::ParseFile(good, parsed), 0);
  pf::Sections sections = parsed.sections;
  QByteArray& image = sections[pf::kImage];
  const QByteArray from = sentForY0.toLatin1();
  const qsizetype at = image.indexOf(from);
  ASSERT_GE(at, 0);
  ASSERT_EQ(image.indexOf(from, at + 1), -1);
  image.replace(at, from.size(), sentForY5.toLatin1());
  const QByteArray damaged = pf::BuildFile(pf::kVersionSave, parsed.projectId, parsed.projectPart, sections);
  const QString file = dir.filePath(QStringLiteral("damaged.kvp"));
  ASSERT_TRUE(WriteFileBytes(file, damaged));

  {
    kv::testing::ScopedMessageBoxes boxes;
    ASSERT_TRUE(Open(file));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, CatalogueText(VRKKelvarionMessages::kProjectFilePartsDisagree));
    EXPECT_EQ(Active()->IsModified(), 1);
    EXPECT_EQ(Active()->ProgramPartsDisagreed(), 1);
    const ProgramShown now = Showing();
    EXPECT_EQ(kv::testing::JoinLines(now.list), kv::testing::JoinLines(other.list));
    EXPECT_EQ(kv::testing::JoinLines(now.painted), kv::testing::JoinLines(other.painted));
    EXPECT_NE(kv::testing::JoinLines(now.list), kv::testing::JoinLines(saved.list));
    EXPECT_EQ(StoredTextOf(Active(), QStringLiteral("OUT Y00005")), sentForY5);
    EXPECT_EQ(ReadFileBytes(file), damaged) << "the file stays as it is";
  }

  // Saved where it was opened from, it opens as it was saved.
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProject));
  ASSERT_EQ(Active()->IsModified(), 0);
  const CVRKDocEntity* mended = Active();
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
  ASSERT_TRUE(WaitFor([&] { return Active() != mended; })) << "closed";
  kv::testing::ScopedMessageBoxes boxes;
  ASSERT_TRUE(Open(file));
  EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
  EXPECT_EQ(Active()->IsModified(), 0);
  EXPECT_EQ(kv::testing::JoinLines(Showing().list), kv::testing::JoinLines(other.list));
}

// A file whose list has one instruction turned into another, the ladder
// left as it was: an MLOAD turned into an MPUSH, and in a rung the ladder
// draws in error (MPUSH right behind MPUSH) an OUT turned into SET. Either
// list writes another program than the ladder shows: the file opens with
// the message that says so.
TEST_F(ProjectFileOpen, AFileWhoseListHoldsAnotherStackOrErrorRungSaysSo) {
  const struct {
    const char* name;
    QStringList rows;
    int row;
    const char* into;
  } cases[] = {
      {"MLOAD turned into MPUSH",
       {"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MLOAD", "AND X2", "OUT Y1", "MPOP", "AND X3", "OUT Y2"},
       4,
       "MPUSH"},
      {"OUT turned into SET in a rung drawn in error",
       {"LOAD X1", "MPUSH", "MPUSH", "OUT Y0", "MPOP", "OUT Y1", "MPOP", "OUT Y2"},
       5,
       "SET Y1"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("stack%1.kvp").arg(++n));
    SaveProgram(c.rows, path);
    CVRKDeviceContainer* devices = Active()->GetDeviceContainer();
    CVRKAppCommand* catalogue = Active()->GetAppCommand();

    // The list section read, the row turned, the section written again.
    const QByteArray good = ReadFileBytes(path);
    pf::ParsedFile parsed;
    ASSERT_EQ(pf::ParseFile(good, parsed), 0);
    pf::Sections sections = parsed.sections;
    CVRKLadderCmtNMManager list;
    ASSERT_GT(list.ParsingBin(sections[pf::kImage], devices), 0);
    CVRKRealNmemonicData* turned = nullptr;
    for (int b = 0, row = 0; b < list.GetBlockCount() && turned == nullptr; ++b) {
      CVRKBlockNmemonicData* block = list.GetBlockNmemonicDataFromIndex(b);
      for (int k = 0; block != nullptr && block->IsRungCommentBlock() == 0 && k < block->GetDataCount(); ++k, ++row)
        if (row == c.row) turned = block->GetAtData(k);
    }
    ASSERT_NE(turned, nullptr);
    CVRKUsedDeviceEntity spare;
    ASSERT_TRUE(kv::testing::TurnInstruction(*turned, *catalogue, QLatin1String(c.into), spare));
    QByteArray image;
    list.MakeBin(image);
    sections[pf::kImage] = image;
    const QString file = dir.filePath(QStringLiteral("turned%1.kvp").arg(n));
    ASSERT_TRUE(WriteFileBytes(file, pf::BuildFile(pf::kVersionSave, parsed.projectId, parsed.projectPart, sections)));

    kv::testing::ScopedMessageBoxes boxes;
    ASSERT_TRUE(Open(file));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, CatalogueText(VRKKelvarionMessages::kProjectFilePartsDisagree));
    EXPECT_EQ(Active()->ProgramPartsDisagreed(), 1);
  }
}

