// Cut and paste keep what the program computes: blocks of the ladder that
// hold a rung comment, a line comment, a vertical link and outputs, inside
// or outside the selection, cut and pasted back where they were taken
// from, in insert and in overwrite mode, give back the same program (the
// same instruction list with its line comments and rung errors, the same
// ladder), and undo takes the paste back, then the cut. A copy pasted where
// its lines fit adds them whole; one that cannot go back as it was is
// refused with a message and changes nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <string>
#include <vector>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "main/project/VRKDocEntity.h"
#include "main/shell/MainFrm.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::JoinLines;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

// What the program computes: the instruction list with the line comments
// of its instructions ("// text") and the instructions of rungs that did
// not convert marked "!".
QStringList Computed(const CVRKDocEntity* project) { return kv::testing::InstructionListOf(project, true); }

// A block: the band from (line, view column) to (line, view column), cut or
// copied, pasted at a cell; what the paste gives (empty: the program before
// the cut, "refused": nothing changes).
struct BlockCase {
  const char* what;
  int fromLine, fromCol, toLine, toCol;
  bool cut;
  int atLine, atCol;
  QStringList expected;
};

const QStringList kRefused{QStringLiteral("refused")};

class BlockCutPaste : public ::testing::Test {
 protected:
  // Lines 0 a rung comment, 1 X20 to the coil Y1 with its line comment,
  // 2 X22 joined to line 1 by a vertical link (an OR), 3 X21 with no
  // output (a rung error), 4 END.
  void SetUp() override {
    ASSERT_TRUE(program.NewProject());
    ASSERT_TRUE(kv::testing::TypeIntoList(program, {"LOAD X20", "OR X22", "OUT Y1", "LOAD X21"}));
    ASSERT_TRUE(program.ClickLadderCell(0, 0));
    program.Key(Qt::CTRL | Qt::Key_E);
    ASSERT_NO_FATAL_FAILURE(TypeIntoPopup(QStringLiteral("pump start")));
    // The coil's line comment: a double click right of the work area.
    const int width = program.LadderEditor()->GetWorkAreaHCellCnt();
    QTest::mouseDClick(program.LadderEditor()->viewport(), Qt::LeftButton, {}, At(1, width));
    ASSERT_NO_FATAL_FAILURE(TypeIntoPopup(QStringLiteral("motor")));
    ASSERT_EQ(JoinLines(Computed(program.Project())),
              JoinLines({"; pump start", "LOAD X00020", "OR X00022", "OUT Y00001 // motor", "LOAD X00021 !", "END"}));
    program.Project()->SetModified(0);
  }

  void TypeIntoPopup(const QString& text) {
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
    kv::testing::TypeText(QApplication::focusWidget(), text);
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  }

  // The centre of a view column of the line's first view row.
  QPoint At(int line, int viewColumn) const {
    const QPoint first = program.LadderCellCentre(line, 0);
    return first + QPoint(viewColumn * program.LadderEditor()->Geometry().LadderZoomWidth(), 0);
  }
  void Click(int line, int viewColumn, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(program.LadderEditor()->viewport(), Qt::LeftButton, modifiers, At(line, viewColumn));
  }

  void Run(const BlockCase& c) {
    const QStringList before = Computed(program.Project());
    const QStringList ladderBefore = kv::testing::LadderLines(program.Project());
    Click(c.fromLine, c.fromCol);
    Click(c.toLine, c.toCol, Qt::ShiftModifier);
    program.UpdateCommandStates();
    program.Key(Qt::CTRL | (c.cut ? Qt::Key_X : Qt::Key_C));
    const QStringList taken = Computed(program.Project());
    const QStringList ladderTaken = kv::testing::LadderLines(program.Project());
    if (!c.cut) {
      EXPECT_EQ(JoinLines(taken), JoinLines(before)) << "a copy changes nothing";
    }
    Click(c.atLine, c.atCol);
    program.UpdateCommandStates();
    const std::size_t shown = boxes.shown().size();
    program.Key(Qt::CTRL | Qt::Key_V);
    const QStringList pasted = Computed(program.Project());
    if (c.expected == kRefused) {
      ASSERT_EQ(boxes.shown().size(), shown + 1) << "a refused paste says so";
      EXPECT_EQ(boxes.shown().back().text, QStringLiteral("It is unable to move."));
      EXPECT_EQ(JoinLines(pasted), JoinLines(taken)) << "a refused paste changes nothing";
      EXPECT_EQ(JoinLines(kv::testing::LadderLines(program.Project())), JoinLines(ladderTaken));
      return;
    }
    EXPECT_EQ(boxes.shown().size(), shown) << boxes.shown().back().text.toStdString();
    if (c.expected.isEmpty()) {
      EXPECT_EQ(JoinLines(pasted), JoinLines(before)) << "pasted back, the program computes what it did";
      EXPECT_EQ(JoinLines(kv::testing::LadderLines(program.Project())), JoinLines(ladderBefore));
    } else {
      EXPECT_EQ(JoinLines(pasted), JoinLines(c.expected));
    }
    // Undo takes the paste back, then the cut.
    program.Key(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(JoinLines(Computed(program.Project())), JoinLines(taken)) << "undo of the paste";
    EXPECT_EQ(JoinLines(kv::testing::LadderLines(program.Project())), JoinLines(ladderTaken));
    if (c.cut) {
      program.Key(Qt::CTRL | Qt::Key_Z);
      EXPECT_EQ(JoinLines(Computed(program.Project())), JoinLines(before)) << "undo of the cut";
      EXPECT_EQ(JoinLines(kv::testing::LadderLines(program.Project())), JoinLines(ladderBefore));
    }
  }

  void Table(int insertMode) {
    if (program.Frame().GetInsertMode() != insertMode) program.Frame().ToggleInsertMode();
    ASSERT_EQ(program.Frame().GetInsertMode(), insertMode);
    const int W = program.LadderEditor()->GetWorkAreaHCellCnt();
    const std::vector<BlockCase> cases = {
        // The case: comment, a rung, a rung without output; the
        // coil column outside the band.
        {"the comment and two rungs up to the coil column", 0, 0, 3, W - 2, true, 0, 0, {}},
        {"the comment alone", 0, 0, 0, W - 2, true, 0, 0, {}},
        {"the comment and the middle of a rung", 0, 3, 1, W - 2, true, 0, 3, {}},
        {"two contacts of the OR, its link outside", 1, 0, 2, 0, true, 1, 0, {}},
        {"the OR with its link, up to the coil column", 1, 0, 2, W - 2, true, 1, 0, {}},
        {"wires and the OR line's inside", 1, 1, 3, W - 2, true, 1, 1, {}},
        {"the lower rungs without outputs", 2, 0, 3, W - 2, true, 2, 0, {}},
        {"the rung with its coil and line comment (whole lines)", 1, 0, 1, W - 1, true, 1, 0, {}},
        {"the line comment with its coil, from the comment area", 1, 0, 1, W + 1, true, 1, 0, {}},
        {"everything (whole lines)", 0, 0, 3, W - 1, true, 0, 0, {}},
        {"the comment and the rung with its coil (whole lines)", 0, 0, 1, W - 1, true, 0, 0, {}},
        {"the last rung before END (whole line)", 3, 0, 3, W - 1, true, 3, 0, {}},
        {"a copy of the comment and the rung with its coil, onto END", 0, 0, 1, W - 1, false, 4, 0,
         {"; pump start", "LOAD X00020", "OR X00022", "OUT Y00001 // motor", "LOAD X00021 !", "; pump start",
          "LOAD X00020", "OUT Y00001 // motor", "END"}},
        {"a copy whose comment would land on a rung", 0, 0, 2, W - 2, false, 3, 0, kRefused},
        {"a copy whose cells would land on the comment", 1, 0, 1, 3, false, 0, 0, kRefused},
    };
    for (const BlockCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (insertMode == 1 ? ", insert mode" : ", overwrite mode"));
      const QStringList start = Computed(program.Project());
      ASSERT_NO_FATAL_FAILURE(Run(c));
      // Undone, the program is as it was made for the next case.
      ASSERT_EQ(JoinLines(Computed(program.Project())), JoinLines(start));
      ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    }
    program.Project()->SetModified(0);
  }

  ProgramDriver program;
  kv::testing::ScopedMessageBoxes boxes;
};

TEST_F(BlockCutPaste, PastedBackInInsertModeTheProgramComputesWhatItDid) { Table(1); }

// A rung comment longer than 64 Korean syllables (more than 128 bytes in
// the code page) goes through the clipboard whole: cut and pasted back, and
// copied onto END.
TEST_F(BlockCutPaste, ALongKoreanRungCommentTravelsWhole) {
  const QString comment = QStringLiteral("탱크 수위 낮음 펌프 기동 조건 확인 ").repeated(8).left(120);
  ASSERT_GT(comment.size() - comment.count(QLatin1Char(' ')), 64);
  ASSERT_TRUE(program.ClickLadderCell(0, 0));
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  ASSERT_NO_FATAL_FAILURE(TypeIntoPopup(comment));
  const QString line = QStringLiteral("; ") + comment;
  ASSERT_EQ(JoinLines(Computed(program.Project())),
            JoinLines({line, "LOAD X00020", "OR X00022", "OUT Y00001 // motor", "LOAD X00021 !", "END"}));
  program.Project()->SetModified(0);
  const int W = program.LadderEditor()->GetWorkAreaHCellCnt();
  const std::vector<BlockCase> cases = {
      {"the comment and two rungs up to the coil column", 0, 0, 3, W - 2, true, 0, 0, {}},
      {"everything (whole lines)", 0, 0, 3, W - 1, true, 0, 0, {}},
      {"a copy of the comment and the rung with its coil, onto END", 0, 0, 1, W - 1, false, 4, 0,
       {line, "LOAD X00020", "OR X00022", "OUT Y00001 // motor", "LOAD X00021 !", line, "LOAD X00020",
        "OUT Y00001 // motor", "END"}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList start = Computed(program.Project());
    ASSERT_NO_FATAL_FAILURE(Run(c));
    ASSERT_EQ(JoinLines(Computed(program.Project())), JoinLines(start));
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  }
  program.Project()->SetModified(0);
}

TEST_F(BlockCutPaste, PastedBackInOverwriteModeTheProgramComputesWhatItDid) { Table(0); }

}  // namespace
