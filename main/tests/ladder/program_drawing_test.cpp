// Drawing the ladder in the assembled program: the quick inserts by their
// keys (routed by Qt's shortcut map), the answers to their dialogs, the
// cursor afterwards, the instruction list that follows, and Undo.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyCombination>
#include <QMenu>
#include <QMenuBar>

#include <vector>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "main/project/VRKDocEntity.h"
#include "main/shell/MainFrm.h"
#include "main/testing/program_driver.h"
#include "main/views/program_document.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

// One key with the answers to the dialogs it opens.
struct DrawStep {
  QKeyCombination key;
  std::vector<DialogDriver::Answer> answers;
  bool edits = true;  // leaves an undo step
};

DialogDriver::Answer Device(const char* text) {
  return DialogDriver::TypeAndOk(QStringLiteral("18040"), QString::fromLatin1(text));
}
DialogDriver::Answer Instruction(const char* text) {
  return DialogDriver::TypeAndOk(QStringLiteral("18022"), QString::fromLatin1(text));
}

DrawStep Press(QKeyCombination key, std::vector<DialogDriver::Answer> answers = {}) {
  return {key, std::move(answers), true};
}

// A cursor key: moves, changes nothing, leaves no undo step.
DrawStep Move(QKeyCombination key) { return {key, {}, false}; }
// A key whose dialog is cancelled: nothing changes, no undo step.
DrawStep Refused(QKeyCombination key, std::vector<DialogDriver::Answer> answers) {
  return {key, std::move(answers), false};
}

struct DrawCase {
  const char* name;
  std::vector<DrawStep> steps;
  QStringList list;     // the instruction list afterwards
  int cursorLine;       // the ladder cursor afterwards (grid line, column)
  int cursorColumn;
  int endLine;          // where END stands afterwards
  QStringList dialogs;  // the titles of the dialogs seen
};

class ProgramDrawing : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program.NewProject(130, 'A')); }

  // Runs the steps, each step's dialogs answered before the next key; the
  // list after each step that edits.
  std::vector<QStringList> RunSteps(const std::vector<DrawStep>& steps) {
    std::vector<QStringList> lists{program.InstructionList()};
    for (const DrawStep& step : steps) {
      const std::string key = QKeySequence(step.key).toString().toStdString();
      for (const auto& answer : step.answers) dialogs.Queue(answer);
      program.Key(step.key);
      EXPECT_TRUE(dialogs.WaitUntilAnswered()) << "unanswered after " << key;
      // The editor has the keyboard again once its dialogs closed.
      EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); })) << key;
      if (step.edits) lists.push_back(program.InstructionList());
    }
    return lists;
  }

  void RunCases(const std::vector<DrawCase>& cases);

  ProgramDriver program;
  DialogDriver dialogs;
};

constexpr auto kShift = Qt::SHIFT;

// Runs each case on a fresh program (cursor on the END line): the dialog
// the cell needs (answered through its fields and OK, or Cancel), the
// cells placed on a new line above END, the cursor as the key moves it,
// the instruction list; then Ctrl+Z takes back one edit at a time.
void ProgramDrawing::RunCases(const std::vector<DrawCase>& cases) {
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(program.NewProject(130, 'A'));
    dialogs.ClearSeen();
    const std::vector<QStringList> lists = RunSteps(c.steps);
    EXPECT_EQ(program.InstructionList(), c.list);
    EXPECT_EQ(dialogs.Seen(), c.dialogs);
    EXPECT_EQ(program.CursorLine(), c.cursorLine);
    EXPECT_EQ(program.CursorColumn(), c.cursorColumn);
    EXPECT_EQ(program.LadderEditor()->GetEndLineNo(), c.endLine);
    // Ctrl+Z, once for every step that edits, walks the list back through
    // every state it had.
    for (int i = static_cast<int>(lists.size()) - 1; i > 0; --i) {
      program.Key(Qt::CTRL | Qt::Key_Z);
      EXPECT_EQ(program.InstructionList(), lists[static_cast<std::size_t>(i - 1)]) << "after undo " << i;
    }
    EXPECT_EQ(program.LadderEditor()->GetEndLineNo(), 0) << "END back on the first line";
  }
}

const QString kContact = QStringLiteral("Device Input  (-||-)");
const QString kCoil = QStringLiteral("Device Input  (-( )-)");
const QString kBox = QStringLiteral("Edit Ladder(Application Instructions)");

// The quick inserts of the program window's keys (one table over five
// suites, each its own process).
class ProgramQuickInsertInputs : public ProgramDrawing {};
class ProgramQuickInsertOutputs : public ProgramDrawing {};
class ProgramQuickInsertLines : public ProgramDrawing {};
class ProgramQuickInsertRungs : public ProgramDrawing {};
class ProgramQuickInsertBoxes : public ProgramDrawing {};

TEST_F(ProgramQuickInsertInputs, ContactsAndNotGoInAtTheCursor) {
  RunCases({
      {"F3 and F9 at END", {Press(Qt::Key_F3, {Device("X0")}), Press(Qt::Key_F9, {Device("Y0")})},
       {"LOAD X00000", "OUT Y00000", "END"}, 0, 0, 1, {kContact, kCoil}},
      {"F4", {Press(Qt::Key_F4, {Device("X1")})}, {"LOADN X00001", "END"}, 0, 0, 1,
       {QStringLiteral("Device Input  (-|/|-)")}},
      {"Shift+F1 and Shift+F2",
       {Press(kShift | Qt::Key_F1, {Device("X2")}), Move(Qt::Key_Right), Press(kShift | Qt::Key_F2, {Device("X3")})},
       {"LOADP X00002", "ANDF X00003", "END"}, 0, 1, 1,
       {QStringLiteral("Device Input  (-|↑|-)"), QStringLiteral("Device Input  (-|↓|-)")}},
  });
}

TEST_F(ProgramQuickInsertRungs, NotAndAnOccupiedCell) {
  RunCases({
      {"Shift+F9 needs no dialog", {Press(Qt::Key_F3, {Device("X0")}), Move(Qt::Key_Right), Press(kShift | Qt::Key_F9)},
       {"LOAD X00000", "NOT", "END"}, 0, 1, 1, {kContact}},
      {"a quick insert on an occupied cell replaces it",
       {Press(Qt::Key_F3, {Device("X0")}), Press(Qt::Key_F4, {Device("X1")})}, {"LOADN X00001", "END"}, 0, 0, 1,
       {kContact, QStringLiteral("Device Input  (-|/|-)")}},
  });
}

TEST_F(ProgramQuickInsertOutputs, OutputsGoToTheRightEnd) {
  RunCases({
      {"Shift+F5 and Shift+F6",
       {Press(Qt::Key_F3, {Device("X0")}), Press(kShift | Qt::Key_F5, {Device("Y1")}), Move(Qt::Key_Down),
        Press(kShift | Qt::Key_F6, {Device("Y2")})},
       {"LOAD X00000", "OUTP Y00001", "OUTF Y00002", "END"}, 1, 0, 2,
       {kContact, QStringLiteral("Device Input  (-(↑)-)"), QStringLiteral("Device Input  (-(↓)-)")}},
      {"Shift+F3 and Shift+F4",
       {Press(Qt::Key_F3, {Device("X0")}), Press(kShift | Qt::Key_F3, {Device("M0")}), Move(Qt::Key_Down),
        Press(Qt::Key_F3, {Device("X1")}), Press(kShift | Qt::Key_F4, {Device("M0")})},
       {"LOAD X00000", "SET M00000", "LOAD X00001", "RST M00000", "END"}, 1, 0, 2,
       {kContact, QStringLiteral("Device Input  (-(S)-)"), kContact, QStringLiteral("Device Input  (-(R)-)")}},
  });
}

TEST_F(ProgramQuickInsertBoxes, AnApplicationInstructionGoesToTheRightEnd) {
  RunCases({
      {"F10 with an application instruction", {Press(Qt::Key_F3, {Device("X0")}), Press(Qt::Key_F10, {Instruction("MOV D0 D1")})},
       {"LOAD X00000", "MOV D0000 D0001", "END"}, 0, 0, 1, {kContact, kBox}},
  });
}

// "LABEL AAA" by F10 on the END line: a new line above END takes the label
// at its left end (its pieces fill the line), and one Ctrl+Z takes it back.
TEST_F(ProgramQuickInsertBoxes, ALabelOnAnEmptyLineStandsAtTheLeft) {
  dialogs.ClearSeen();
  RunSteps({Press(Qt::Key_F10, {Instruction("LABEL AAA")})});
  EXPECT_EQ(dialogs.Seen(), QStringList{kBox});
  EXPECT_EQ(program.LadderEditor()->GetEndLineNo(), 1);
  const CVRKLadderCmtManager* grid = program.Project()->GetProgramContainer()->GetDataCmt();
  ASSERT_NE(grid, nullptr);
  const CDiagramEntity* label = grid->GetEntity(0, 0);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetLadderCode(), kLadderAppCmdLabel);
  EXPECT_EQ(label->GetFirstCellFlag(), 1);
  EXPECT_EQ(label->GetCmdString(), QStringLiteral("LABEL AAA"));
  for (int c = 1; c < grid->GetColumnCount(); ++c) EXPECT_NE(grid->GetEntity(0, c), nullptr) << c;
  program.Key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(program.LadderEditor()->GetEndLineNo(), 0);
  EXPECT_EQ(program.InstructionList(), QStringList{QStringLiteral("END")});
}

TEST_F(ProgramQuickInsertLines, LinesMoveTheCursorAndCancelPlacesNothing) {
  RunCases({
      {"F5 draws a line and moves right, F6 a link down",
       {Press(Qt::Key_F3, {Device("X0")}), Move(Qt::Key_Right), Press(Qt::Key_F5), Press(Qt::Key_F6),
        Press(Qt::Key_F9, {Device("Y0")})},
       {"LOAD X00000", "OUT Y00000", "END"}, 1, 2, 2, {kContact, kCoil}},
      {"Cancel places nothing",
       {Refused(Qt::Key_F3, {DialogDriver::Cancel()}), Refused(Qt::Key_F10, {DialogDriver::Cancel()})},
       {"END"}, 0, 0, 0, {kContact, kBox}},
  });
}

// Shift+F11 lists the user functions of the program folder's library
// folder; without that folder the user is told so, the empty list comes
// up, and its Cancel places nothing (no line stays above END).
TEST_F(ProgramDrawing, ShiftF11OffersTheUserFunctionsAndCancelPlacesNothing) {
  kv::testing::ScopedMessageBoxes boxes;
  dialogs.Queue(DialogDriver::Cancel());
  program.Key(kShift | Qt::Key_F11);
  ASSERT_TRUE(dialogs.WaitUntilAnswered());
  EXPECT_EQ(dialogs.Seen(), QStringList{QStringLiteral("Function List")});
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("The user defined function library folder does not exist."));
  EXPECT_EQ(program.InstructionList(), QStringList{QStringLiteral("END")});
  EXPECT_EQ(program.LadderEditor()->GetEndLineNo(), 0);
  EXPECT_EQ(program.Project()->GetProgramContainer()->GetUndoManager()->GetCount(), 0);
  EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }));
}

// Pictures of the program for a person to look at: a drawn rung, and each
// menu of the menu bar. Runs only when KV_SCREENSHOT_DIR names a folder.
TEST_F(ProgramDrawing, Screenshots) {
  const QString folder = qEnvironmentVariable("KV_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
  program.Frame().resize(1300, 850);
  RunSteps({Press(Qt::Key_F3, {Device("X0")}), Move(Qt::Key_Right), Press(Qt::Key_F4, {Device("X1")}),
            Press(Qt::Key_F9, {Device("Y0")}), Move(Qt::Key_Down), Press(Qt::Key_F3, {Device("M0")}),
            Press(Qt::Key_F10, {Instruction("MOV D0 D1")})});
  program.UpdateCommandStates();
  // The views' delayed repaints first.
  EXPECT_TRUE(WaitFor([&] { return !program.ProgramWindow()->RepaintTimer().isActive(); }));
  EXPECT_TRUE(program.SaveScreenshot(folder + QStringLiteral("/program.png")));
  for (QAction* top : program.Frame().menuBar()->actions()) {
    QMenu* menu = top->menu();
    if (menu == nullptr) continue;
    menu->popup(QPoint(0, 0));
    WaitFor([&] { return menu->isVisible(); });
    const QString name = top->text().remove(QLatin1Char('&')).section(QLatin1Char('('), 0, 0);
    EXPECT_TRUE(menu->grab().save(folder + QStringLiteral("/menu-%1.png").arg(name)));
    menu->hide();
  }
}

}  // namespace
