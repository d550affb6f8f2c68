// Labels entered in a program window, by the instruction dialog of the
// ladder (F10) and typed into the instruction list: both ways give the same
// ladder and the same list, Ctrl+Z takes the label back, and the label comes
// back from its project file. And a cell kind armed in the ladder placed by
// a drag over a selection, twice: the editor keeps its own armed cell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/MainFrm.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

constexpr int kProgramCheck = 32918;
constexpr int kLadderToMnemonic = 32920;

// A list of texts as one text, a line each, for comparing and printing.
std::string Lines(const QStringList& texts) { return texts.join(QLatin1Char('\n')).toStdString(); }

// The ladder down to END as the grid holds it, a line a string: each cell
// as code, place in its box (column offset of column count), first-cell
// flag, command text and operand, and its link flags; a run of identical
// cells as one entry with its count.
QStringList GridOf(const CVRKDocEntity* project) {
  QStringList lines;
  CVRKLadderEntityContainer* program = project != nullptr ? project->GetProgramContainer() : nullptr;
  const CVRKLadderCmtManager* grid = program != nullptr ? program->GetDataCmt() : nullptr;
  if (grid == nullptr) return lines;
  const int endLine = grid->GetEndLadderLineNo();
  for (int l = 0; l < endLine; ++l) {
    const CVRKLadderCmtLine* line = grid->GetCmtLine(l);
    QStringList cells;
    QString last;
    int run = 0;
    const auto flush = [&] {
      if (run > 0) cells << (run > 1 ? QStringLiteral("%1 x%2").arg(last).arg(run) : last);
    };
    for (int c = 0; line != nullptr && c < line->GetSize(); ++c) {
      CDiagramEntity* cell = line->GetCell(c);
      const QString text =
          cell == nullptr ? QStringLiteral("empty")
                          : QStringLiteral("%1 %2/%3 f%4 [%5] [%6] h%7v%8")
                                .arg(cell->GetLadderCode())
                                .arg(cell->GetColOffsetNo())
                                .arg(cell->GetColCnt())
                                .arg(cell->GetFirstCellFlag())
                                .arg(cell->GetCmdString(), cell->GetUsedDeviceEntity()->GetTextDevice())
                                .arg(cell->GetHLadderFlag())
                                .arg(cell->GetVLadderFlag());
      if (text == last) {
        ++run;
        continue;
      }
      flush();
      last = text;
      run = 1;
    }
    flush();
    lines << cells.join(QStringLiteral(" | "));
  }
  return lines;
}

class LabelEntry : public ::testing::Test {
 public:
  // A new project with its program window (whose first activation the
  // driver runs at once).
  bool NewProject() { return program.NewProject() && program.ProgramWindow() != nullptr; }

  // F10 in the ladder at the cursor, the instruction typed into its dialog.
  void ByInstructionDialog(const QString& instruction) {
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    DialogDriver dialogs;
    dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18022"), instruction));
    program.Key(Qt::Key_F10);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << "F10 opens the instruction dialog";
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }));
  }

  // Typed into the instruction list in front of END: Enter opens the row's
  // cell editor, Enter again takes the text.
  void ByList(const QString& instruction) {
    ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
    program.Key(Qt::Key_End);
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }))
        << "Enter opens the row's cell editor";
    program.Type(instruction);
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }));
  }

  // A contact and a coil by their keys on the END line: the rung before the
  // label.
  void DrawRung() {
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    DialogDriver dialogs;
    dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QStringLiteral("X0")));
    program.Key(Qt::Key_F3);
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
    dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QStringLiteral("Y0")));
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }));
    program.Key(Qt::Key_F9);
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }));
    // The cursor onto the END line, where the label goes.
    program.Key(Qt::Key_Down);
  }

  // Saves the project into a file of its own, closes it and opens the file
  // again; the project open afterwards.
  CVRKDocEntity* SaveCloseReopen(const QString& path) {
    {
      DialogDriver dialogs(5000);
      dialogs.Queue(kv::testing::ChooseFile(path));
      if (!kv::testing::ClickBackIntoLadder(program)) return nullptr;
      program.Key(Qt::CTRL | Qt::Key_S);
      if (!dialogs.WaitUntilAnswered() || !WaitFor([&] { return QFile::exists(path); })) return nullptr;
    }
    if (!kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject)) return nullptr;
    if (!WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; })) return nullptr;
    DialogDriver dialogs(5000);
    dialogs.Queue(kv::testing::ChooseFile(path));
    if (!kv::testing::ClickOnMainWindow(program)) return nullptr;
    program.Key(Qt::CTRL | Qt::Key_O);
    if (!dialogs.WaitUntilAnswered()) return nullptr;
    CVRKDocEntity* reopened = nullptr;
    WaitFor([&] { return (reopened = kv::testing::ActiveProject(program.Frame())) != nullptr; });
    return reopened;
  }

  ProgramDriver program;
  kv::testing::ScopedMessageBoxes boxes;
  QTemporaryDir dir;
};

// "LABEL AAA" on an empty line (the END line, which moves down), entered by
// F10 in the ladder or typed into the list, with and without a rung before
// it: the label box keeps both its pieces, the rest of its line is wire, the
// list gets "LABEL AAA", the program check enters the label, and both ways
// leave the same ladder. Ctrl+Z takes the label back; saved and opened
// again, ladder and list are as they were.
TEST_F(LabelEntry, ByTheInstructionDialogAndByTheListGiveTheSameLabel) {
  struct Way {
    const char* what;
    void (LabelEntry::*enter)(const QString&);
  };
  const Way ways[] = {{"F10 in the ladder", &LabelEntry::ByInstructionDialog},
                      {"typed into the list", &LabelEntry::ByList}};
  for (const bool rungBefore : {false, true}) {
    QStringList firstWay;
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.what) + (rungBefore ? ", after a rung" : ", on an empty program"));
      ASSERT_TRUE(NewProject());
      if (rungBefore) {
        ASSERT_NO_FATAL_FAILURE(DrawRung());
      }
      const QStringList before = program.InstructionList();
      const QStringList gridBefore = GridOf(program.Project());
      const int labelLine = rungBefore ? 1 : 0;

      ASSERT_NO_FATAL_FAILURE((this->*way.enter)(QStringLiteral("LABEL AAA")));
      QStringList expected = before;
      expected.insert(expected.size() - 1, QStringLiteral("LABEL AAA"));
      EXPECT_EQ(Lines(program.InstructionList()), Lines(expected));
      const QStringList grid = GridOf(program.Project());
      ASSERT_EQ(grid.size(), labelLine + 1) << Lines(grid);
      EXPECT_EQ(grid[labelLine], QStringLiteral("130 0/2 f1 [LABEL AAA] [] h0v0 | 130 1/2 f0 [LABEL AAA] [AAA] h0v0 | "
                                                "32 0/1 f1 [] [] h1v0 x38"));
      EXPECT_EQ(program.LadderEditor()->GetEndLineNo(), labelLine + 1);
      if (firstWay.isEmpty())
        firstWay = grid;
      else
        EXPECT_EQ(Lines(grid), Lines(firstWay)) << "both ways leave the same ladder";

      // One Ctrl+Z, in the window the label was entered in, takes it back.
      ASSERT_TRUE(way.enter == ways[0].enter ? kv::testing::ClickBackIntoLadder(program)
                                             : kv::testing::ClickBackIntoList(program));
      program.Key(Qt::CTRL | Qt::Key_Z);
      EXPECT_EQ(Lines(program.InstructionList()), Lines(before));
      EXPECT_EQ(Lines(GridOf(program.Project())), Lines(gridBefore));
      EXPECT_EQ(program.LadderEditor()->GetEndLineNo(), labelLine);

      // Entered again: the program check finds the label.
      ASSERT_NO_FATAL_FAILURE((this->*way.enter)(QStringLiteral("LABEL AAA")));
      EXPECT_EQ(Lines(GridOf(program.Project())), Lines(grid));
      CVRKLadderLabelManager* labels = program.Project()->GetProgramContainer()->GetLadderLabelManager();
      ASSERT_NE(labels, nullptr);
      ASSERT_TRUE(kv::testing::Trigger(program, kProgramCheck));
      EXPECT_EQ(labels->GetLabelCount(), 1);
      // The whole list converted again from the ladder keeps the label.
      ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
      ASSERT_TRUE(kv::testing::Trigger(program, kLadderToMnemonic));
      EXPECT_EQ(Lines(program.InstructionList()), Lines(expected)) << "converted again";

      // Saved and opened again.
      const QString path =
          dir.filePath(QStringLiteral("label%1%2.kvp").arg(rungBefore ? 1 : 0).arg(way.enter == ways[0].enter ? 1 : 0));
      CVRKDocEntity* reopened = SaveCloseReopen(path);
      ASSERT_NE(reopened, nullptr) << "saved, closed and opened again";
      EXPECT_EQ(Lines(kv::testing::InstructionListOf(reopened)), Lines(expected));
      EXPECT_EQ(Lines(GridOf(reopened)), Lines(grid));
      // Closed again: the next way starts alone in the main window.
      ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
      ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
    }
  }
  EXPECT_TRUE(boxes.shown().empty());
}

// A cell kind armed in the ladder with the arrow tool (draw mode 0) and
// dropped by a drag from a selected cell: the armed cell goes into every
// cell of the dragged band as a cell of its own, and the editor keeps its
// armed cell for the next drag (the sanitizer build sees any cell the grid
// and the editor would share). Twice, then undone and the project closed.
TEST_F(LabelEntry, AnArmedCellDroppedOnABandTwiceStaysTheEditors) {
  ASSERT_TRUE(NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawRung());
  const QStringList drawn = program.InstructionList();
  const QStringList gridDrawn = GridOf(program.Project());
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  CVRKLadderEditor* editor = program.LadderEditor();
  editor->StartDrawingLadderObject(new CVRKLadderEntityNOpen, 0);
  CDiagramEntity* armed = editor->GetDrawingObject();
  ASSERT_NE(armed, nullptr);
  const CVRKLadderCmtManager* grid = program.Project()->GetProgramContainer()->GetDataCmt();

  struct Drop {
    int from, to;  // the band's columns on line 0
  };
  for (const Drop d : {Drop{1, 3}, Drop{4, 5}}) {
    SCOPED_TRACE(testing::Message() << "columns " << d.from << ".." << d.to);
    // The band's first cell selected, then dragged from across the band.
    ASSERT_TRUE(program.DragLadder(0, d.from, 0, d.from));
    ASSERT_GT(program.Project()->GetProgramContainer()->GetSelectArray().GetSize(), 0);
    ASSERT_TRUE(program.DragLadder(0, d.from, 0, d.to));
    for (int c = d.from; c <= d.to; ++c) {
      const CDiagramEntity* cell = grid->GetEntity(0, c);
      ASSERT_NE(cell, nullptr) << c;
      EXPECT_EQ(cell->GetLadderCode(), 96) << c;
      EXPECT_NE(cell, armed) << c << ": the grid holds a cell of its own";
      for (int other = d.from; other < c; ++other) EXPECT_NE(grid->GetEntity(0, other), cell) << c;
    }
    // Still armed, the same cell, intact.
    ASSERT_EQ(editor->GetDrawingObject(), armed);
    EXPECT_EQ(armed->GetLadderCode(), 96);
  }
  // Each drop is one undo step.
  program.Key(Qt::CTRL | Qt::Key_Z);
  program.Key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(Lines(GridOf(program.Project())), Lines(gridDrawn));
  EXPECT_EQ(Lines(program.InstructionList()), Lines(drawn));
  editor->StartDrawingLadderObject(nullptr, 0);
  boxes.answer(kv::Answer::No);  // no save on closing
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
  EXPECT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
}

}  // namespace
