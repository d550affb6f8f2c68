// The project's own file: the sections written from the program and lists,
// the whole-file save and the auto-save copy, and the reader that refuses a
// damaged file before it builds anything.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "file_manager/core/VRKFileDialog.h"
#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/VRKProjectFileFormat.h"
#include "main/testing/project_file_fixture.h"
#include "main/testing/project_test_support.h"
#include "platform/record.h"
#include "platform/testing/test_support.h"

namespace {

namespace pf = kv::projfile;
using project_test::MessageText;
using project_test::SharedToolOption;

using project_test::ReadAll;

// A failed ASSERT here marks the test as failed but returns from this helper only, so the caller
// still runs on. An existing file is cut to nothing first, and it is closed on return, so a
// project can read the path right afterwards.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A project of the hand-made controller; with a path it reads that file.
struct Project {
  // Builds at once, so by the time the object exists the file has been read or refused and any
  // message box has been shown. An empty path gives a new project. The id given here is replaced
  // by the stored one when a file is read.
  explicit Project(const QString& path = QString(), int id = 7) : project(nullptr, id) {
    built = project.BuildProject(project_fixture::ShippedInfo(QStringLiteral("plant.kvp"), path));
  }
  CVRKDocEntity project;
  // What BuildProject answered: 1 for a project that was made, 0 for a file that was refused.
  // Tests check it before they look into the project.
  int built = 0;
};

// The file a project would write now, split into its sections.
pf::ParsedFile SectionsOf(CVRKDocEntity& p) {
  QByteArray image;
  // The id 1 goes into the header only; the callers compare sections, so it does not matter that
  // it differs from the project's own id.
  EXPECT_EQ(p.MakeProjectFileImage(pf::kVersionSave, 1, image), 1);
  pf::ParsedFile parsed;
  EXPECT_EQ(pf::ParseFile(image, parsed), 0);
  return parsed;
}

// One field of the section table.
int Entry(const QByteArray& file, pf::Section s, int which) { return pf::GetInt32(file, pf::TableOffset(s) + 4 * which); }

// gtest makes a new fixture for each test, so no test sees another's files. The tool options and
// the directory are there before the test body makes its first project and outlast the last one.
class ProjectFile : public ::testing::Test {
 protected:
  // Only joins the name to the directory; nothing is created, so a path in a folder that does not
  // exist can be formed as well.
  QString path(const QString& name) const { return dir.filePath(name); }
  // The fixture saved under `name`; its bytes.
  QByteArray SavedFixture(const QString& name = QStringLiteral("plant.kvp")) {
    Project source;
    project_fixture::FillEverySection(source.project);
    // Saved as its own file, so that the property block names the path too.
    source.project.GetProjectInfo()->SetPathName(path(name));
    // The stored file name stays plant.kvp whatever `name` is. The place comes from the path set
    // above, because saving under an empty name writes to the project information's own path.
    source.project.GetProjectInfo()->SetFileName(QStringLiteral("plant.kvp"));
    EXPECT_EQ(source.project.SaveProjectData(QString()), 1);
    return ReadAll(path(name));
  }

  // The tool options the projects write their last section from and read it back into.
  SharedToolOption tools;
  QTemporaryDir dir;
};

// ---- Layout ----

TEST_F(ProjectFile, TheHeaderAndTheSectionsFollowTheLayout) {
  // An id with two different non-zero bytes, so that a swapped or cut value at offset 236 would
  // show.
  Project p{QString(), 0x2345};
  project_fixture::FillEverySection(p.project);
  ASSERT_EQ(p.project.SaveProjectData(path("plant.kvp")), 1);
  const QByteArray file = ReadAll(path("plant.kvp"));
  // The code tells the kind of device and the address tells which one, so the code of D1 also
  // serves below for D5, D6 and D100.
  const int dCode = project_fixture::D(p.project, 1)->GetCode();

  // The text is 15 characters and the written \0 makes the sixteenth. The length is passed because
  // the terminator belongs to the bytes compared.
  EXPECT_EQ(file.left(16), QByteArray(".VRK.PROJ.FILE.\0", 16));
  EXPECT_EQ(pf::GetInt32(file, 128), 2);
  EXPECT_EQ(pf::GetInt32(file, 236), 0x2345);
  // The reserved bytes must be zero. Bytes 128 to 131 are the version checked above, and the loop
  // stops at 140; the 96 bytes from there to the id at 236 are as many as twelve pairs of 4-byte
  // offsets take.
  for (int i = 16; i < 140; ++i) {
    if (i < 128 || i >= 132) {
      EXPECT_EQ(file[i], '\0') << "byte " << i;
    }
  }
  for (int i = 240; i < 260; ++i) EXPECT_EQ(file[i], '\0') << "byte " << i;
  // MakeProjectPart gives an image counted from offset 0 of the file, so its first 260 bytes are
  // cut off before the two are compared.
  EXPECT_EQ(file.mid(260, pf::kProjectPartSize),
            CVRKFileDialog::MakeProjectPart(p.project.GetProjectInfo()).mid(260));

  // Contiguous from 1,934 in writing order, every one of them non-empty.
  int at = pf::kSectionsStart;
  // Field 0 of a table entry is the start and field 1 the end, one past the last byte. Each start
  // must be the end before it, so a gap, an overlap or a changed writing order fails here.
  for (int s = 0; s < pf::kSectionCount; ++s) {
    const auto section = static_cast<pf::Section>(s);
    EXPECT_EQ(Entry(file, section, 0), at) << "section " << s;
    EXPECT_GT(Entry(file, section, 1), at) << "section " << s;
    at = Entry(file, section, 1);
  }
  // The last end is the file size, so nothing follows the last section.
  EXPECT_EQ(at, file.size());

  const auto length = [&file](pf::Section s) { return Entry(file, s, 1) - Entry(file, s, 0); };
  // Contact, a run of 38 links folded to one, coil: twice; then the END
  // line's run and box.
  EXPECT_EQ(length(pf::kCells), 8 * 576);
  EXPECT_EQ(length(pf::kMonitor), 2 * 20);
  // 58 bytes a variable: code and address of 4 bytes each, 20 for the name and 30 for the comment
  // (8 + 20 + 30).
  EXPECT_EQ(length(pf::kVariables), 2 * 58);
  EXPECT_EQ(length(pf::kRungComments), 268);
  EXPECT_EQ(length(pf::kLineComments), 56);
  // A label is a head of 36 bytes and then 12 bytes for each operand; with two operands that is 60
  // bytes.
  EXPECT_EQ(length(pf::kLabels), 36 + 2 * 12);
  // The first four bytes hold the section's own length, here 40; a file where they differ from the
  // table is refused (see the damaged files below).
  EXPECT_EQ(length(pf::kParameters), 40);
  EXPECT_EQ(length(pf::kTimeChart), 8);
  EXPECT_EQ(length(pf::kBreaks), 4 * 24);
  EXPECT_EQ(length(pf::kToolOptions), 86);
  // Line records are 16 bytes each. Only the remainder is checked, as the number of records is not
  // fixed by this test.
  EXPECT_EQ(length(pf::kLines) % 16, 0);

  // The records as laid out: the second monitor entry has no second device,
  // the Korean variable text is in the code page, the line comment names
  // the coil's place, the breaks carry their list's option.
  const QByteArray monitor = file.mid(Entry(file, pf::kMonitor, 0), length(pf::kMonitor));
  kv::RecordReader m(monitor);
  EXPECT_EQ(m.i32(0), dCode);
  EXPECT_EQ(m.i32(4), 5);
  EXPECT_EQ(m.i32(8), dCode);
  EXPECT_EQ(m.i32(12), 6);
  EXPECT_EQ(m.i32(16), 1);
  // The second entry starts at 20, so its second device is at 20 + 8 and 20 + 12. A missing device
  // is written as -1 for both code and address, not as 0.
  EXPECT_EQ(m.i32(28), -1);
  EXPECT_EQ(m.i32(32), -1);
  const QByteArray variable = file.mid(Entry(file, pf::kVariables, 0), 58);
  kv::RecordReader v(variable);
  EXPECT_EQ(v.i32(0), dCode);
  EXPECT_EQ(v.i32(4), 100);
  EXPECT_EQ(v.text(8, 20), QStringLiteral("모터"));
  EXPECT_EQ(v.text(28, 30), QStringLiteral("주 모터 속도"));
  const QByteArray lineComment = file.mid(Entry(file, pf::kLineComments, 0), 56);
  kv::RecordReader lc(lineComment);
  EXPECT_EQ(lc.i32(0), 1);
  EXPECT_EQ(lc.i32(4), 39);
  EXPECT_EQ(lc.text(8, 48), QStringLiteral("motor on"));
  const QByteArray labels = file.mid(Entry(file, pf::kLabels, 0), length(pf::kLabels));
  kv::RecordReader lb(labels);
  EXPECT_EQ(lb.i32(0), 3);
  EXPECT_EQ(lb.text(4, 16), QStringLiteral("FN1"));
  // The operand count, which the reader checks against its limit; the type code follows it at 32
  // and closes the head.
  EXPECT_EQ(lb.i32(28), 2);
  EXPECT_EQ(lb.i32(32), 5);
  // The second operand: past the 36-byte head and one 12-byte operand, so at 48. It holds the
  // kind, then the device's code and address, here D2.
  EXPECT_EQ(lb.i32(36 + 12 + 0), 1);
  EXPECT_EQ(lb.i32(36 + 12 + 4), dCode);
  EXPECT_EQ(lb.i32(36 + 12 + 8), 2);
  const QByteArray breaks = file.mid(Entry(file, pf::kBreaks, 0), length(pf::kBreaks));
  kv::RecordReader br(breaks);
  // The first field of a 24-byte break record is the option, 1 to 4. The four lists share one
  // section, and the option is what sends a record back to its own list.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(br.i32(24 * i), i + 1);
}

// A section with nothing in it has 0 for both start and end, which the reader must take as absent
// and not as an offset inside the header. The parameters are the exception: their empty section
// still has a real place.
TEST_F(ProjectFile, AnEmptyProjectHasOnlyItsProgramAndToolOptions) {
  Project p;
  ASSERT_EQ(p.project.SaveProjectData(path("empty.kvp")), 1);
  const QByteArray file = ReadAll(path("empty.kvp"));
  for (pf::Section s : {pf::kCells, pf::kLines, pf::kImage, pf::kToolOptions}) {
    EXPECT_LT(Entry(file, s, 0), Entry(file, s, 1)) << "section " << s;
  }
  for (pf::Section s : {pf::kMonitor, pf::kVariables, pf::kRungComments, pf::kLineComments, pf::kLabels,
                        pf::kTimeChart, pf::kBreaks}) {
    EXPECT_EQ(Entry(file, s, 0), 0) << "section " << s;
    EXPECT_EQ(Entry(file, s, 1), 0) << "section " << s;
  }
  // The empty parameter image marks its place: start = end.
  EXPECT_GE(Entry(file, pf::kParameters, 0), pf::kSectionsStart);
  EXPECT_EQ(Entry(file, pf::kParameters, 0), Entry(file, pf::kParameters, 1));

  Project back{path("empty.kvp")};
  ASSERT_EQ(back.built, 1);
  // The buffer of a project without parameters is zero throughout. ASSERT stops at the first wrong
  // byte, where EXPECT could report thousands.
  for (int i = 0; i < CVRKDocEntity::kParamBufferSize; ++i) ASSERT_EQ(back.project.GetParamBuffer()[i], 0) << i;
  EXPECT_EQ(back.project.GetProgramContainer()->GetEndLineNo(), 0);
}

// ---- The saved file is the image, whatever its size ----

// The cell records go to the file in chunks: a program whose cell section
// spans several of them is written byte for byte as its in-memory image.
TEST_F(ProjectFile, AProgramOfManyCellRecordsIsSavedAsItsImage) {
  struct Case {
    const char* name;
    int lines;
  } cases[] = {{"one line", 1}, {"over one write chunk", 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    project_fixture::MakeRoom(p.project, c.lines);
    // Contacts between single links: forty records a line, none folded.
    QString line;
    // Even columns get a contact and odd ones a link: column 0 is M0000, column 1 a link, column
    // 38 is M0038. With the coil in column 39 that fills all forty columns, and no two links are
    // neighbours.
    for (int col = 0; col < 39; ++col) line += col % 2 == 0 ? QStringLiteral("C:M%1 ").arg(col, 4, 10, QLatin1Char('0')) : QStringLiteral("- ");
    line += QStringLiteral("O:M0100");
    project_fixture::Draw(p.project, 0, std::vector<QString>(static_cast<size_t>(c.lines), line));
    project_fixture::Convert(p.project);
    QByteArray image;
    // The image gets the project's own id, as the save does; another id would make the headers
    // differ.
    ASSERT_EQ(p.project.MakeProjectFileImage(pf::kVersionSave, p.project.GetProjectID(), image), 1);
    ASSERT_EQ(p.project.SaveProjectData(path("many.kvp")), 1);
    const QByteArray file = ReadAll(path("many.kvp"));
    // At least, not exactly, because the END line adds its own records. For 60 lines the bound is
    // 60 * 40 * 576 = 1,382,400 bytes.
    EXPECT_GE(Entry(file, pf::kCells, 1) - Entry(file, pf::kCells, 0), c.lines * 40 * 576);
    // Compared as a plain truth value, so that a failure does not print both files in full.
    EXPECT_TRUE(file == image);
  }
}

// A grid whose slots could hold more records than the table's 32-bit
// offsets address has its records counted before the save; what it holds
// fits and is written whole.
TEST_F(ProjectFile, AGridOfMoreRoomThanAFileAddressesIsSavedWhenItsCellsFit) {
  Project p;
  project_fixture::MakeRoom(p.project, 1);
  CVRKLadderCmtManager& grid = *p.project.GetProgramContainer()->GetDataCmt();
  // 500 slots a line: room for millions of records of 576 bytes.
  for (int line = 0; line < grid.GetSize(); ++line) grid.GetCmtLine(line)->SetSize(500);
  project_fixture::Convert(p.project);
  // Keeps the test meaningful: 500 * 576 is 288,000 bytes a line, so the grid needs at least 7,457
  // lines to pass the 32-bit limit of 2,147,483,647. The product is taken in 64 bits because it
  // would overflow an int.
  ASSERT_GT(qint64{grid.GetSize()} * 500 * 576, qint64{std::numeric_limits<qint32>::max()});
  QByteArray image;
  ASSERT_EQ(p.project.MakeProjectFileImage(pf::kVersionSave, p.project.GetProjectID(), image), 1);
  kv::testing::ScopedMessageBoxes boxes;
  ASSERT_EQ(p.project.SaveProjectData(path("wide.kvp")), 1);
  EXPECT_TRUE(boxes.shown().empty());
  const QByteArray file = ReadAll(path("wide.kvp"));
  EXPECT_TRUE(file == image);
  // The END line: its links as one run and its box.
  EXPECT_EQ(Entry(file, pf::kCells, 1) - Entry(file, pf::kCells, 0), 2 * 576);
}

// ---- Folding runs of horizontal links ----

TEST_F(ProjectFile, RunsOfHorizontalLinksFoldIntoOneRecord) {
  // A dot is an empty cell and a dash a link, counted from column 0: in the first drawing column 0
  // is empty and the five links start at column 1. In the third, column 2 differs by its vertical
  // flag, so it stands alone between a run of two and another of two.
  struct Case {
    const char* name;
    std::vector<QString> drawn;
    // (line, column, repeat count) of every link record, in order.
    std::vector<std::array<int, 3>> runs;
  } cases[] = {
      {"columns 1 to 5", {QStringLiteral(". - - - - -")}, {{0, 1, 5}}},
      {"columns 1 and 3", {QStringLiteral(". - . -")}, {{0, 1, 1}, {0, 3, 1}}},
      {"a vertical flag breaks the run",
       {QStringLiteral("C"), QStringLiteral("- - -^ - -")},
       {{1, 0, 2}, {1, 2, 1}, {1, 3, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    const int lines = static_cast<int>(c.drawn.size());
    project_fixture::MakeRoom(p.project, lines);
    project_fixture::Draw(p.project, 0, c.drawn);
    project_fixture::Convert(p.project);
    ASSERT_EQ(p.project.SaveProjectData(path("runs.kvp")), 1);
    const pf::ParsedFile parsed = SectionsOf(p.project);
    std::vector<std::array<int, 3>> runs;
    const QByteArray& cells = parsed.sections[pf::kCells];
    // Walks the cell records by their fixed size. In each, the ladder code is at 0, the line at 8,
    // the column at 12 and the repeat count in the single byte at 512.
    for (int at = 0; at < cells.size(); at += 576) {
      kv::RecordReader r(QByteArrayView(cells).sliced(at, 576));
      if (r.i32(0) != kLadderVHLine) continue;
      runs.push_back({r.i32(8), r.i32(12), r.u8(512)});
    }
    // The END line's links are one more run, at the line after the drawing.
    ASSERT_FALSE(runs.empty());
    // END stands on the line after the drawing, so its run comes last; it is checked and taken
    // off, which leaves the drawing's own runs to compare.
    EXPECT_EQ(runs.back()[0], lines);
    runs.pop_back();
    EXPECT_EQ(runs, c.runs);

    // Saving changes no cell; the file reads back cell for cell.
    CVRKLadderCmtManager& grid = *p.project.GetProgramContainer()->GetDataCmt();
    // Read from the file saved above, while `grid` is still the project that wrote it, so the two
    // can be compared cell by cell.
    Project back{path("runs.kvp")};
    ASSERT_EQ(back.built, 1);
    CVRKLadderCmtManager& read = *back.project.GetProgramContainer()->GetDataCmt();
    // Up to and including `lines`, which is the END line.
    for (int line = 0; line <= lines; ++line) {
      for (int col = 0; col < 40; ++col) {
        const CDiagramEntity* before = grid.GetEntity(line, col);
        const CDiagramEntity* after = read.GetEntity(line, col);
        if (before != nullptr) {
          // Folding belongs to the records alone. If the writer left its count in a cell, the next
          // save would write that cell as a longer run.
          EXPECT_EQ(before->GetRepeatCnt(), 1);
        }
        // An ASSERT, since the lines below use both pointers once one is known to be there.
        ASSERT_EQ(after != nullptr, before != nullptr) << line << "," << col;
        if (after == nullptr) continue;
        // A folded run must come back as single links in each of its columns, each with a count of
        // 1.
        EXPECT_EQ(after->GetLadderCode(), before->GetLadderCode()) << line << "," << col;
        EXPECT_EQ(after->GetRepeatCnt(), 1);
      }
    }
  }
}

// A run is normally ended by the next different cell or line. Here nothing follows it, so the
// writer has to write the pending run when the grid ends, or the last links would be lost.
TEST_F(ProjectFile, ARunThatEndsTheLastLineIsWritten) {
  Project p;
  // Links after the END line are the program's last cells.
  CVRKLadderCmtManager& grid = *p.project.GetProgramContainer()->GetDataCmt();
  grid.AddLineObArray(1);
  project_fixture::Draw(p.project, 1, {QStringLiteral(". . - - -")});
  const pf::ParsedFile parsed = SectionsOf(p.project);
  const QByteArray& cells = parsed.sections[pf::kCells];
  ASSERT_GE(cells.size(), 576);
  kv::RecordReader last(QByteArrayView(cells).last(576));
  EXPECT_EQ(last.i32(0), kLadderVHLine);
  EXPECT_EQ(last.i32(8), 1);
  EXPECT_EQ(last.i32(12), 2);
  EXPECT_EQ(last.u8(512), 3);
}

// ---- Round trip ----

TEST_F(ProjectFile, TheFixtureReadsBackAndWritesTheSameBytes) {
  const QByteArray first = SavedFixture();
  // With the variable set, the saved file is also copied to that directory as a seed. QFile::copy
  // does not overwrite, so a file already there stays as it is.
  if (const QString seeds = qEnvironmentVariable("KV_PROJECT_FILE_SEED_DIR"); !seeds.isEmpty()) {
    QFile::copy(path("plant.kvp"), seeds + QStringLiteral("/fixture.kvp"));
  }

  // Id 99 differs from the 7 in the file, so the check below shows that the id was read and not
  // kept from the constructor.
  Project back{path("plant.kvp"), 99};
  ASSERT_EQ(back.built, 1);
  CVRKDocEntity& p = back.project;
  // The stored id comes in (the open-project list then draws a fresh one).
  EXPECT_EQ(p.GetProjectID(), 7);
  EXPECT_EQ(p.IsModified(), 0);

  // The program.
  CVRKLadderEntityContainer& program = *p.GetProgramContainer();
  CVRKLadderCmtManager& grid = *program.GetDataCmt();
  EXPECT_EQ(grid.IsRungComment(0), 1);
  EXPECT_EQ(grid.GetCmtLine(0)->GetRungComment(), QStringLiteral("첫 번째 rung"));
  ASSERT_NE(grid.GetEntity(1, 0), nullptr);
  EXPECT_EQ(grid.GetEntity(1, 0)->GetLadderCode(), kLadderOpen);
  // Devices are compared by pointer: the reader must find the opened project's own device object
  // from the stored code and address, as the fixture helper does.
  EXPECT_EQ(grid.GetEntity(1, 0)->GetUsedDeviceEntity()->GetDeviceEntity(), project_fixture::M(p, 1));
  // The one folded record of 38 links is spread out again over columns 1 to 38.
  for (int col = 1; col < 39; ++col) {
    ASSERT_NE(grid.GetEntity(1, col), nullptr) << col;
    EXPECT_EQ(grid.GetEntity(1, col)->GetLadderCode(), kLadderVHLine) << col;
  }
  ASSERT_NE(grid.GetEntity(1, 39), nullptr);
  EXPECT_EQ(grid.GetEntity(1, 39)->GetLineComment(), QStringLiteral("motor on"));
  EXPECT_EQ(grid.GetEntity(2, 0)->GetLadderCode(), kLadderNotOpen);
  EXPECT_EQ(program.GetEndLineNo(), 3);
  EXPECT_EQ(program.GetRunBlockFlag(), 1);
  // The line comment has to reach both sides: the cell in the ladder, checked above, and the
  // instruction the list keeps for the same line and column.
  CVRKRealNmemonicData* coil = program.GetLadderCmtNMManager()->GetRealNmemonicData(1, 39);
  ASSERT_NE(coil, nullptr);
  EXPECT_EQ(coil->GetLineComment(), QStringLiteral("motor on"));

  // The lists.
  ASSERT_EQ(p.GetVariableList()->GetSize(), 2);
  EXPECT_EQ(p.GetVariableList()->GetAt(0), project_fixture::D(p, 100));
  EXPECT_EQ(project_fixture::D(p, 100)->GetVariable(), QStringLiteral("모터"));
  EXPECT_EQ(project_fixture::D(p, 100)->GetComment(), QStringLiteral("주 모터 속도"));
  ASSERT_EQ(p.GetMonitorList()->GetSize(), 2);
  const auto* second = dynamic_cast<CVRKMonitorDeviceEntity*>(p.GetMonitorList()->GetAt(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->firstDevice, project_fixture::M(p, 3));
  EXPECT_EQ(second->secondDevice, nullptr);
  ASSERT_EQ(p.GetTimeChartList()->GetSize(), 1);
  EXPECT_EQ(p.GetTimeChartList()->GetAt(0), project_fixture::D(p, 7));
  // One entry in each list: the records of the shared section were sorted out by their option, and
  // none went to two lists or to the wrong one.
  for (CVRKDataArray* list : {p.GetStepBreakList(), p.GetBitBreakList(), p.GetWordBreakList(), p.GetForcedIoList()}) {
    EXPECT_EQ(list->GetSize(), 1);
  }
  const auto* word = dynamic_cast<CVRKBreakPointInfo*>(p.GetWordBreakList()->GetAt(0));
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->GetDeviceEntity(), project_fixture::D(p, 5));
  EXPECT_EQ(word->GetOptionValue(), 1234u);
  const CVRKLadderLabelData* label = p.GetLabelManager()->GetEntity(3);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->name, QStringLiteral("FN1"));
  EXPECT_EQ(label->typeCode, 5);
  ASSERT_EQ(label->operandDevices.GetSize(), 2);
  EXPECT_EQ(label->operandDevices.GetAt(1), project_fixture::D(p, 2));
  EXPECT_EQ(label->operandKinds.GetAt(1), 1);
  // The image is 40 bytes, so index 39 is its last byte and index 40 must still be zero.
  EXPECT_EQ(p.GetParamBuffer()[39], 0x30 + 39);
  EXPECT_EQ(p.GetParamBuffer()[40], 0);

  // Every section equal, and the same bytes again but for the id.
  ASSERT_EQ(p.SaveProjectData(path("again.kvp")), 1);
  QByteArray again = ReadAll(path("again.kvp"));
  EXPECT_EQ(again.size(), first.size());
  pf::ParsedFile a, b;
  ASSERT_EQ(pf::ParseFile(first, a), 0);
  ASSERT_EQ(pf::ParseFile(again, b), 0);
  // Compared section by section before the whole file, so that a difference is reported with the
  // section it is in.
  for (int s = 0; s < pf::kSectionCount; ++s) {
    EXPECT_EQ(a.sections[static_cast<size_t>(s)], b.sections[static_cast<size_t>(s)]) << "section " << s;
  }
  // A new id must change bytes 236 to 239 and nothing else: once the 7 is put back there, the file
  // has to equal the first one from end to end.
  p.SetProjectID(1234);
  ASSERT_EQ(p.SaveProjectData(path("again.kvp")), 1);
  again = ReadAll(path("again.kvp"));
  EXPECT_EQ(pf::GetInt32(again, 236), 1234);
  pf::PutInt32(again, 236, 7);
  EXPECT_EQ(again, first);
}

// A program read from the controller (stack instructions without cells, a
// rung comment) saves as a file that opening and saving again reproduces
// byte for byte, and so does that file again.
TEST_F(ProjectFile, AProgramReadFromTheControllerIsTheFixedPointOfOpenAndSave) {
  Project source;
  ASSERT_EQ(source.built, 1);
  CVRKAppCommand* catalogue = source.project.GetAppCommand();
  ASSERT_NE(catalogue, nullptr);
  QString program;
  for (const char* line : {"LOAD X0", "MPUSH", "AND X1", "OUT Y0", "MPOP", "AND X2", "OUT Y1", "LOAD X3", "OUT Y2"}) {
    // Turns the instruction's text into the code a controller would send. An empty result means
    // the catalogue does not know it, and the test stops there instead of going on with a shorter
    // program.
    const QString code = catalogue->GetNmemonicCode(QString::fromLatin1(line));
    ASSERT_FALSE(code.isEmpty()) << line;
    program += code;
  }
  CVRKLadderCmtNMManager* list = source.project.GetProgramContainer()->GetLadderCmtNMManager();
  const QStringList texts{program};
  // The 1 marks the text as program code; the later call with 4 brings the rung comments. The
  // program goes first, because a comment is tied to a step that must exist by then.
  ASSERT_EQ(list->ParsingUploadData(nullptr, 1, &texts, nullptr), 1);
  // Index 1 is the second rung, the one that starts with LOAD X3.
  const int step = list->GetBlockNmemonicDataFromIndex(1)->GetBlockStartStepNo();
  // The step as four hex digits, a 0, the text's bytes in hex and a carriage return. For a step of
  // 7 it would read 000707365636f6e64 and the return.
  const QStringList comment{QString::asprintf("%04X0", step) + QString::fromLatin1(QByteArray("second").toHex()) +
                            QStringLiteral("\r")};
  ASSERT_EQ(list->ParsingUploadData(nullptr, 4, &comment, nullptr), 1);

  ASSERT_EQ(source.project.SaveProjectData(path("read.kvp")), 1);
  Project opened{path("read.kvp")};
  ASSERT_EQ(opened.built, 1);
  ASSERT_EQ(opened.project.SaveProjectData(path("again.kvp")), 1);
  Project reopened{path("again.kvp")};
  ASSERT_EQ(reopened.built, 1);
  // Three files in a row: the second shows that opening loses nothing of the first, the third that
  // a file made from an opened project is stable too.
  ASSERT_EQ(reopened.project.SaveProjectData(path("third.kvp")), 1);
  pf::ParsedFile first, second, third;
  ASSERT_EQ(pf::ParseFile(ReadAll(path("read.kvp")), first), 0);
  ASSERT_EQ(pf::ParseFile(ReadAll(path("again.kvp")), second), 0);
  ASSERT_EQ(pf::ParseFile(ReadAll(path("third.kvp")), third), 0);
  // Where two sections part: -1 when they are equal.
  const auto parting = [](const QByteArray& a, const QByteArray& b) {
    // Gives the index of the first different byte, which tells far more in a long section than the
    // two dumps would.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i]) return i;
    // No difference in the shared length: equal sizes give -1, otherwise the shorter size is the
    // answer. Sections of 576 and 1,152 bytes with the same beginning give 576.
    return a.size() == b.size() ? qsizetype{-1} : std::min(a.size(), b.size());
  };
  for (int s = 0; s < pf::kSectionCount; ++s) {
    const auto at = static_cast<size_t>(s);
    EXPECT_EQ(parting(first.sections[at], second.sections[at]), -1) << "section " << s;
    EXPECT_EQ(parting(second.sections[at], third.sections[at]), -1) << "section " << s;
  }
}

// The counterpart of the damaged files: records that are well formed but name something unknown or
// out of range are dropped or cut short, and the rest of the project still opens.
TEST_F(ProjectFile, TheReaderTakesWhatThePartIsLenientAbout) {
  const QByteArray fixture = SavedFixture();
  pf::ParsedFile parsed;
  ASSERT_EQ(pf::ParseFile(fixture, parsed), 0);
  CVRKDeviceContainer* none = nullptr;
  auto breakRecord = [none](int option) {
    CVRKBreakPointInfo info(none);
    info.option = option;
    info.stepNo = 9;
    QByteArray b;
    info.CreateBinFile(b);
    return b;
  };
  // Records for things the reader does not find.
  QByteArray cell = parsed.sections[pf::kCells].left(576);
  pf::PutInt32(cell, 12, 40);  // column above 39
  // The fixture's second cell record is its first folded run; the ASSERT makes sure of that before
  // the record is changed.
  QByteArray folded = parsed.sections[pf::kCells].mid(576, 576);
  ASSERT_EQ(pf::GetInt32(folded, 0), kLadderVHLine);
  // On an empty line below END, where links alone change no program.
  pf::PutInt32(folded, 8, 20);
  pf::PutInt32(folded, 12, 37);  // a run of 38 from column 37: copies up to 39
  // Only there to look up codes and addresses, as the project that will read the file does not
  // exist until the file is written.
  Project probe;
  const CVRKDeviceEntity* d300 = project_fixture::D(probe.project, 300);
  const CVRKDeviceEntity* m4 = project_fixture::M(probe.project, 4);
  // Two variables as bare pairs of code and address, 8 bytes each, without the texts of the
  // 58-byte form. The reader must tell the forms apart, and 16 is no multiple of 58.
  QByteArray variables(16, '\0');
  pf::PutInt32(variables, 0, d300->GetCode());
  pf::PutInt32(variables, 4, d300->GetAddr());
  pf::PutInt32(variables, 8, m4->GetCode());
  pf::PutInt32(variables, 12, m4->GetAddr());
  constexpr int kNoSuchKind = 0x7777;
  QByteArray monitor(40, '\0');
  // Entry 0 has an unknown first device and entry 1 a known first device, D300; both have an
  // unknown second one.
  for (int i : {0, 1}) {
    pf::PutInt32(monitor, 20 * i + 0, i == 0 ? kNoSuchKind : d300->GetCode());
    pf::PutInt32(monitor, 20 * i + 4, d300->GetAddr());
    pf::PutInt32(monitor, 20 * i + 8, kNoSuchKind);
    pf::PutInt32(monitor, 20 * i + 12, 1);
  }
  QByteArray lines = parsed.sections[pf::kLines];
  QByteArray missingLine(16, '\0');
  // A line record for a line the grid does not have, added after the good ones.
  pf::PutInt32(missingLine, 0, 9000);
  pf::PutInt32(missingLine, 4, 1);
  lines += missingLine;

  // A copy, so that the sections parsed from the fixture stay as they were.
  pf::Sections s = parsed.sections;
  s[pf::kCells] += cell + folded;
  s[pf::kLines] = lines;
  s[pf::kVariables] = variables;
  s[pf::kMonitor] = monitor;
  // Options 0 and 5 lie just outside the range 1 to 4. They stand between and before valid
  // records, so dropping one must not end the reading.
  s[pf::kBreaks] = breakRecord(0) + breakRecord(1) + breakRecord(5) + breakRecord(4);
  // Built with the auto-save version, which the reader must take as well. BuildFile lays out the
  // table anew, so the longer and shorter sections still have correct offsets.
  WriteAll(path("lenient.kvp"), pf::BuildFile(pf::kVersionAutoSave, 5, parsed.projectPart, s));

  Project p{path("lenient.kvp")};
  ASSERT_EQ(p.built, 1);
  CVRKDocEntity& d = p.project;
  CVRKLadderCmtManager& grid = *d.GetProgramContainer()->GetDataCmt();
  // The record's count of 38 would run from column 37 to 74; only the copies in columns 37, 38 and
  // 39 have a place.
  EXPECT_EQ(grid.GetEntity(20, 37)->GetLadderCode(), kLadderVHLine);
  EXPECT_EQ(grid.GetEntity(20, 38)->GetLadderCode(), kLadderVHLine);
  EXPECT_EQ(grid.GetEntity(20, 39)->GetLadderCode(), kLadderVHLine);
  EXPECT_EQ(d.ProgramPartsDisagreed(), 0);
  // Two (code, address) pairs.
  ASSERT_EQ(d.GetVariableList()->GetSize(), 2);
  EXPECT_EQ(d.GetVariableList()->GetAt(0), project_fixture::D(d, 300));
  EXPECT_EQ(d.GetVariableList()->GetAt(1), project_fixture::M(d, 4));
  // An unknown first device drops the entry, an unknown second is none.
  ASSERT_EQ(d.GetMonitorList()->GetSize(), 1);
  EXPECT_EQ(dynamic_cast<CVRKMonitorDeviceEntity*>(d.GetMonitorList()->GetAt(0))->secondDevice, nullptr);
  // Options 0 and 5 are dropped.
  EXPECT_EQ(d.GetStepBreakList()->GetSize(), 1);
  // The record with option 4 was the last one, after the dropped 5, and still reached its list.
  EXPECT_EQ(d.GetForcedIoList()->GetSize(), 1);
  EXPECT_EQ(d.GetBitBreakList()->GetSize() + d.GetWordBreakList()->GetSize(), 0);
}

// ---- Refused files ----

TEST_F(ProjectFile, AWrongMagicGives9144AndNoOtherBox) {
  QByteArray file = SavedFixture();
  // Changes the K of the magic text and nothing else, so no other check can be the cause of the
  // refusal.
  file[3] = 'X';
  WriteAll(path("bad.kvp"), file);
  // Must stand before the project, whose constructor opens the file and shows the box.
  kv::testing::ScopedMessageBoxes boxes;
  Project p{path("bad.kvp")};
  EXPECT_EQ(p.built, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, MessageText(VRKKelvarionMessages::kProjectFileBadMagic));
}

// Each case spoils one thing in a good file and expects the same answer: no project and exactly
// one box. A second box would mean that reading went on after the refusal.
TEST_F(ProjectFile, ADamagedFileGives9011AndNoProject) {
  const QByteArray fixture = SavedFixture();
  pf::ParsedFile parsed;
  ASSERT_EQ(pf::ParseFile(fixture, parsed), 0);
  const auto start = [&fixture](pf::Section s) { return Entry(fixture, s, 0); };
  const auto end = [&fixture](pf::Section s) { return Entry(fixture, s, 1); };
  // Overwrites one 32-bit value in a copy. The rest, including the table, stays as saved, so only
  // the changed value can be at fault.
  const auto patched = [&fixture](int offset, int value) {
    QByteArray f = fixture;
    pf::PutInt32(f, offset, value);
    return f;
  };
  // Builds the file again around one replaced section, so the table is right and only the
  // section's content or size is wrong.
  const auto withSection = [&parsed](pf::Section s, const QByteArray& bytes) {
    pf::Sections sections = parsed.sections;
    sections[s] = bytes;
    return pf::BuildFile(pf::kVersionSave, 7, parsed.projectPart, sections);
  };

  // The numbers miss narrowly: 1,933 is one byte short of where the sections begin, 577 is one
  // more than a cell record, and 60 is a multiple of neither 58 nor 8, the two sizes of a
  // variable. 2,731 breaks of 24 bytes are 65,544 bytes, over that section's limit.
  std::vector<std::pair<std::string, QByteArray>> cases = {
      {"cut at 1,933", fixture.left(1933)},
      {"start inside the first 1,934 bytes", patched(pf::TableOffset(pf::kVariables), 1000)},
      {"end past the file", patched(pf::TableOffset(pf::kToolOptions) + 4, fixture.size() + 1)},
      {"start after end", patched(pf::TableOffset(pf::kMonitor), end(pf::kMonitor) + 1)},
      {"cells of 577 bytes", patched(pf::TableOffset(pf::kCells) + 4, start(pf::kCells) + 577)},
      {"variables of 60 bytes", patched(pf::TableOffset(pf::kVariables) + 4, start(pf::kVariables) + 60)},
      {"an operand count of 17", patched(start(pf::kLabels) + 28, 17)},
      {"a parameter length that differs", patched(start(pf::kParameters), 41)},
      {"a refused program image", patched(start(pf::kImage) + 8, 0x7FFFFFFF)},
      {"break points over their limit", withSection(pf::kBreaks, QByteArray(2731 * 24, '\0'))},
  };
  // Cuts the file in the middle of each section in turn. The fixture fills every section, so each
  // cut leaves a section whose end lies past the file.
  for (int s = 0; s < pf::kSectionCount; ++s) {
    const auto section = static_cast<pf::Section>(s);
    cases.push_back({"cut inside section " + std::to_string(s), fixture.left((start(section) + end(section)) / 2)});
  }
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteAll(path("damaged.kvp"), bytes);
    kv::testing::ScopedMessageBoxes boxes;
    Project p{path("damaged.kvp")};
    EXPECT_EQ(p.built, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, MessageText(VRKKelvarionMessages::kProjectFileDamaged));
  }
}

// A rung comment of any length the file keeps (up to 256 bytes: 128 Korean
// syllables, as earlier builds let one be typed), in a file whose ladder
// disagrees with its list, comes back once the ladder is made again from
// the list: whole, or (past the 128 characters the list's image keeps of
// it) cut after a whole character; and the next rung's comment stays whole
// on its own line: no comment moves, no stray character appears.
TEST_F(ProjectFile, ALongRungCommentKeepsItsPlaceWhenTheLadderIsMadeFromTheList) {
  // Eight syllables sixteen times are 128 characters, or 256 bytes at two bytes each.
  const QString syllables = QStringLiteral("가나다라마바사아").repeated(16);
  const QString second = QStringLiteral("두 번째 설명");
  // Also 256 bytes but 256 characters, so this is the text that comes back cut to 128.
  const QString letters(256, QLatin1Char('W'));
  // What is typed and what must come back. The second text is 127 syllables and a letter, 255
  // bytes, so its last character starts at an even byte but is only one byte long.
  const struct {
    QString text;
    QString comes;
  } cases[] = {
      {syllables, syllables},
      {syllables.left(127) + QStringLiteral("A"), syllables.left(127) + QStringLiteral("A")},
      {syllables.left(64), syllables.left(64)},
      {letters, letters.left(128)},
  };
  for (const auto& [text, comes] : cases) {
    SCOPED_TRACE(text.size());
    Project source;
    ASSERT_EQ(source.built, 1);
    CVRKDocEntity& p = source.project;
    // Four lines: a comment and its rung, then the second comment and its rung.
    project_fixture::MakeRoom(p, 4);
    CVRKLadderCmtManager& grid = *p.GetProgramContainer()->GetDataCmt();
    grid.AddRungComment(0, text, 1);
    project_fixture::Draw(p, 1, {QStringLiteral("C:M0001 ~ O:M0010")});
    grid.AddRungComment(2, second, 1);
    project_fixture::Draw(p, 3, {QStringLiteral("C:M0002 ~ O:M0011")});
    project_fixture::Convert(p);
    ASSERT_EQ(p.SaveProjectData(path("long.kvp")), 1);

    // The first rung's coil moved to column 20: the ladder and the list part.
    QByteArray file = ReadAll(path("long.kvp"));
    int moved = 0;
    for (int at = Entry(file, pf::kCells, 0); at + pf::kCellRecordSize <= Entry(file, pf::kCells, 1);
         at += pf::kCellRecordSize) {
      if (pf::GetInt32(file, at) == kLadderCoil && pf::GetInt32(file, at + 8) == 1 && pf::GetInt32(file, at + 12) == 39) {
        pf::PutInt32(file, at + 12, 20);
        ++moved;
      }
    }
    // Exactly one coil must have moved, otherwise the file would still agree and the rest would
    // test nothing.
    ASSERT_EQ(moved, 1);
    WriteAll(path("damaged.kvp"), file);
    if (const QString seeds = qEnvironmentVariable("KV_PROJECT_FILE_SEED_DIR");
        !seeds.isEmpty() && text == syllables) {
      QFile::copy(path("damaged.kvp"), seeds + QStringLiteral("/long_rung_comment.kvp"));
    }

    kv::testing::ScopedMessageBoxes boxes;
    Project back{path("damaged.kvp"), 99};
    ASSERT_EQ(back.built, 1);
    // The project opens all the same, with this flag set and one box to tell the user, unlike a
    // damaged file, which gives no project.
    EXPECT_EQ(back.project.ProgramPartsDisagreed(), 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    CVRKLadderEntityContainer& program = *back.project.GetProgramContainer();
    QStringList comments;
    // Six lines are read although four are used, so that a comment moved down or a stray one after
    // END would show up.
    for (int line = 0; line < 6; ++line) {
      const CVRKLadderCmtLine* l = program.GetDataCmt()->GetCmtLine(line);
      comments << (l != nullptr && l->GetLineKind() == 1 ? l->GetRungComment() : QString());
    }
    EXPECT_EQ(comments, (QStringList{comes, QString(), second, QString(), QString(), QString()}));
    QStringList blocks;
    CVRKLadderCmtNMManager& list = *program.GetLadderCmtNMManager();
    // The list must hold the same two comments in the same order, as the ladder was made from it.
    for (int b = 0; b < list.GetBlockCount(); ++b) {
      const CVRKBlockNmemonicData* block = list.GetBlockNmemonicDataFromIndex(b);
      if (block != nullptr && block->IsRungCommentBlock() != 0) blocks << block->GetRungComment();
    }
    EXPECT_EQ(blocks, (QStringList{comes, second}));
  }
}

// ---- Failed saves change nothing ----

struct ProjectState {
  // What a save may change in the project, taken as plain values so that the state before and
  // after can be compared with one ==.
  QString name, path;
  int id, modified, isNew;
  QString paramVersion;
  bool operator==(const ProjectState&) const = default;
};

ProjectState StateOf(CVRKDocEntity& p) {
  return {p.GetProjectName(), p.GetProjectPath(), p.GetProjectID(), p.IsModified(), p.IsNewProject(),
          p.GetProgramContainer()->GetParamVersion()};
}

// The old file must survive each way a save can fail, whether it fails before, during or after the
// making of the new content, and the project must not take on any of the state of a finished save.
TEST_F(ProjectFile, AFailedSaveKeepsTheOldFileAndTheProject) {
  const QByteArray old = SavedFixture(QStringLiteral("target.kvp"));
  struct Case {
    const char* name;
    QString target;
    std::function<void(CVRKDocEntity&)> prepare;
    int message;
  } cases[] = {
      {"no temporary file can be made", path("missing/target.kvp"), nullptr, VRKKelvarionMessages::kProjectFileNoTemp},
      {"the write fails", path("target.kvp"),
       [](CVRKDocEntity&) { pf::SetWriteHookForTesting([](const QString&) { return 0; }); },
       VRKKelvarionMessages::kProjectFileWriteFailed},
      {"a section over its limit", path("target.kvp"),
       [](CVRKDocEntity& p) {
         // 2,731 step breaks alone make 65,544 bytes, so the section is over its limit even
         // without the fixture's own breaks. The list takes each point over through release().
         for (int i = 0; i < 2731; ++i) {
           auto point = std::make_unique<CVRKBreakPointInfo>(p.GetDeviceContainer());
           point->SetStepNo(i);
           p.GetStepBreakList()->Add(point.release());
         }
       },
       VRKKelvarionMessages::kProjectFileWriteFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    project_fixture::FillEverySection(p.project);
    p.project.GetProjectInfo()->SetPathName(c.target);
    p.project.GetProjectInfo()->SetFileName(QStringLiteral("target.kvp"));
    // Before the state is taken, so that what the preparation changes does not count as a change
    // made by the save.
    if (c.prepare) c.prepare(p.project);
    const ProjectState before = StateOf(p.project);
    kv::testing::ScopedMessageBoxes boxes;
    EXPECT_EQ(p.project.SaveProjectData(QString()), 0);
    // Taken off before the next ASSERT, which could leave the test early and let the hook make the
    // saves of later tests fail.
    pf::SetWriteHookForTesting(nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, MessageText(c.message));
    EXPECT_EQ(StateOf(p.project), before);
    EXPECT_EQ(ReadAll(path("target.kvp")), old);
    // Hidden files are listed too, so a temporary file left behind would be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.kvp"});
  }
}

// An empty name means the project's own file: the save goes to the path in the project
// information, and only after it has worked does the project take over the new path and name and
// count as saved and no longer new.
TEST_F(ProjectFile, ASaveOfTheOwnFileTakesNameAndPathAndClearsTheState) {
  Project p;
  project_fixture::FillEverySection(p.project);
  p.project.SetModified(1);
  p.project.GetProjectInfo()->SetPathName(path("chosen.kvp"));
  p.project.GetProjectInfo()->SetFileName(QStringLiteral("chosen.kvp"));
  ASSERT_EQ(p.project.SaveProjectData(QString()), 1);
  EXPECT_EQ(p.project.GetProjectPath(), path("chosen.kvp"));
  EXPECT_EQ(p.project.GetProjectName(), QStringLiteral("chosen.kvp"));
  EXPECT_EQ(p.project.IsModified(), 0);
  EXPECT_EQ(p.project.IsNewProject(), 0);
  EXPECT_TRUE(QFileInfo::exists(path("chosen.kvp")));
}

// A copy must not look like a save: the project stays modified and keeps its path and name, or the
// user would not be asked to save the real file.
TEST_F(ProjectFile, TheAutoSaveCopyIsVersionOneAndChangesNothing) {
  Project p;
  project_fixture::FillEverySection(p.project);
  p.project.SetModified(1);
  const ProjectState before = StateOf(p.project);
  // Without a name there is nowhere to put the copy, so the answer is 0 and the directory stays
  // empty.
  EXPECT_EQ(p.project.SaveProjectDataTemp(QString()), 0);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  ASSERT_EQ(p.project.SaveProjectDataTemp(path("$plant.kvp")), 1);
  EXPECT_EQ(StateOf(p.project), before);
  const QByteArray copy = ReadAll(path("$plant.kvp"));
  // Version 1 marks the auto-save copy; a normal save writes 2.
  EXPECT_EQ(pf::GetInt32(copy, 128), 1);

  // The copy opens like a saved file.
  Project back{path("$plant.kvp")};
  ASSERT_EQ(back.built, 1);
  EXPECT_EQ(back.project.GetVariableList()->GetSize(), 2);
  EXPECT_EQ(back.project.GetProgramContainer()->GetEndLineNo(), 3);
}

// A plain TEST without the fixture, so it makes its own tool options, declared before the project
// so that they outlast it. With no parameter window open, the first two calls answer 1 so that
// their callers can go on, and the release answers 0 as there is nothing to release.
TEST(ProjectParameterWindow, WithoutAWindowTheOperationsAnswerOneOneZero) {
  SharedToolOption tools;
  Project p;
  EXPECT_EQ(p.project.MakeParamMotionData(), 1);
  EXPECT_EQ(p.project.IsParamMotionDownloadOK(), 1);
  EXPECT_EQ(p.project.ReleaseParamWindowData(), 0);
}

}  // namespace
