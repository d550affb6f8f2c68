// The engineer's path, steps 2 and 3: the ladder drawn by quick inserts and
// edited, and instructions typed into the "Mnemonic" tab, the ladder
// following.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "main/testing/engineer_path_fixture.h"

namespace {

using namespace engineer_path;

// The suite (the ctest entry) of this part of the path.
class EngineerPathDrawing : public EngineerPath {};

// ---------------------------------------------------------------------------
// Step 2: drawing by quick inserts, the rung comment, undo, copy and paste,
// deleting a line, replacing a device. The instruction list follows each
// edit and the ladder viewport is painted.

TEST_F(EngineerPathDrawing, Step2_DrawEditAndReplaceInTheLadder) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << "step 2: the first rung";

  // (The parallel branch is its own case below.)
  const QStringList branch{"LOAD X00000", "ANDN X00001", "OUT Y00000", "END"};

  // A second rung with a timer box.
  Keys({Qt::Key_Down, Qt::Key_Home});
  ASSERT_TRUE(Contact("X3")) << "step 2: the timer rung's contact";
  program.Key(Qt::Key_Right);
  ASSERT_TRUE(Box("TON T0 100")) << "step 2: the timer box (F10)";
  const QStringList timer = QStringList(branch.mid(0, 3)) << "LOAD X00003" << "TON T000 H0064" << "END";
  ASSERT_TRUE(WaitList(timer)) << "step 2: the timer rung\n" << Lines(List());

  // A rung comment in Korean above the timer rung.
  program.Key(Qt::CTRL | Qt::Key_E);
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }))
      << "step 2: the rung comment editor takes the keys";
  kv::testing::TypeText(QApplication::focusWidget(), QStringLiteral("모터 시작"));
  program.Key(Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }))
      << "step 2: the ladder has the keys again after the rung comment";
  QStringList commented = timer;
  commented.insert(3, QStringLiteral("; 모터 시작"));
  ASSERT_TRUE(WaitList(commented)) << "step 2: the rung comment\n" << Lines(List());

  // Undo takes the comment back.
  ASSERT_TRUE(Repainted([&] { program.Key(Qt::CTRL | Qt::Key_Z); })) << "step 2: undo is painted";
  ASSERT_TRUE(WaitList(timer)) << "step 2: undo of the comment\n" << Lines(List());

  // Copy the timer rung and paste it above END.
  Keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Home});
  ASSERT_EQ(program.CursorLine(), 0);
  const int timerLine = program.CursorLine() + 1;
  Keys({Qt::Key_Down, Qt::Key_Home});
  ASSERT_EQ(program.CursorLine(), timerLine);
  Keys({Qt::SHIFT | Qt::Key_End});
  program.Key(Qt::CTRL | Qt::Key_C);
  Keys({Qt::Key_Down, Qt::Key_Home});
  program.Key(Qt::CTRL | Qt::Key_L);
  program.Key(Qt::CTRL | Qt::Key_V);
  const QStringList pasted = QStringList(timer.mid(0, 5)) << "LOAD X00003" << "TON T000 H0064" << "END";
  ASSERT_TRUE(WaitList(pasted))
      << "step 2: copy and paste of a rung\n" << Lines(List());

  // Delete the pasted line.
  ASSERT_TRUE(Repainted([&] { program.Key(Qt::CTRL | Qt::Key_D); })) << "step 2: delete line is painted";
  ASSERT_TRUE(WaitList(timer))
      << "step 2: delete line\n" << Lines(List());

  // Replace X3 by X5 with the Replace dialog (modeless), from the top.
  Keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Home});
  program.Key(Qt::CTRL | Qt::Key_H);
  QWidget* replace = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (replace = kv::testing::FindShownTopLevel(QStringLiteral("9111"))) != nullptr; }))
      << "step 2: the Replace dialog opens";
  auto* findEdit = replace->findChild<QLineEdit*>(QStringLiteral("9003"));
  auto* withEdit = replace->findChild<QLineEdit*>(QStringLiteral("9014"));
  auto* changeAll = replace->findChild<QPushButton*>(QStringLiteral("9191"));
  ASSERT_TRUE(findEdit != nullptr && withEdit != nullptr && changeAll != nullptr);
  QTest::keyClicks(findEdit, QStringLiteral("X3"));
  QTest::keyClicks(withEdit, QStringLiteral("X5"));
  auto* findNext = replace->findChild<QPushButton*>(QStringLiteral("9015"));
  ASSERT_NE(findNext, nullptr);
  QTest::mouseClick(findNext, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return changeAll->isEnabled(); }))
      << "step 2: Find Next finds X3, Change All is offered\n" << BoxTexts();
  QTest::mouseClick(changeAll, Qt::LeftButton);
  QStringList replaced = timer;
  replaced.replace(replaced.indexOf(QStringLiteral("LOAD X00003")), QStringLiteral("LOAD X00005"));
  EXPECT_TRUE(WaitList(replaced))
      << "step 2: replace of X3 by X5\n" << Lines(List());
  if (auto* close = replace->findChild<QPushButton*>(QStringLiteral("9110"))) QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(program.Project()->IsModified(), 1) << "step 2: the project is marked modified";
  ASSERT_EQ(boxes.shown().size(), 1u) << "step 2: the boxes shown\n" << BoxTexts();
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("All matching items were changed."));
}

// A parallel branch drawn by keys: X2 on a new line below X0, then the
// vertical-link key (F6) on X2's cell draws the link along the cell's right
// edge up to the line above, joining X2 to the rung as an OR branch; the
// cursor steps down so that further presses extend the link downwards.
TEST_F(EngineerPathDrawing, Step2_ParallelBranchByTheVerticalLinkKey) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_NO_FATAL_FAILURE(DrawFirstRung()) << "step 2: the first rung";
  program.Key(Qt::Key_Down);
  program.Key(Qt::Key_Home);
  ASSERT_TRUE(Contact("X2")) << "step 2: quick contact of the branch";
  ASSERT_EQ(program.CursorLine(), 1);
  ASSERT_EQ(program.CursorColumn(), 0);
  ASSERT_TRUE(Repainted([&] { program.Key(Qt::Key_F6); })) << "step 2: the vertical link is painted";
  EXPECT_EQ(program.CursorLine(), 2) << "step 2: the cursor steps down after the vertical link";
  EXPECT_EQ(QApplication::focusWidget(), program.LadderEditor()) << "step 2: the ladder keeps the keys";
  const QStringList branch{"LOAD X00000", "OR X00002", "ANDN X00001", "OUT Y00000", "END"};
  ASSERT_TRUE(WaitList(branch)) << "step 2: the parallel branch\n" << Lines(List());
  const QStringList ladder = kv::testing::LadderLines(program.Project());
  ASSERT_EQ(ladder.size(), 2) << Lines(ladder);
  EXPECT_EQ(ladder[1], QStringLiteral("X00002^")) << "step 2: X2 joined to the line above\n" << Lines(ladder);
}

// A copied and pasted rung keeps the timer's set value as the drawn timer
// shows it ("H0064"), in the copy and in the original, which the paste
// converts again.
TEST_F(EngineerPathDrawing, Step2_CopyAndPasteKeepTheSetValueAsTyped) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(Contact("X3"));
  program.Key(Qt::Key_Right);
  ASSERT_TRUE(Box("TON T0 100"));
  ASSERT_TRUE(WaitList({"LOAD X00003", "TON T000 H0064", "END"})) << Lines(List());
  // A blank line below the rung to paste onto (the editor pastes over what
  // is there, and nothing may land on the END line).
  Keys({Qt::Key_Down, Qt::Key_Home, Qt::CTRL | Qt::Key_L, Qt::Key_Up});
  // Ctrl+V follows Ctrl+C with only cursor keys between, before the frame's
  // periodic command update: Paste is enabled by the copy itself.
  Keys({Qt::Key_Home, Qt::SHIFT | Qt::Key_End, Qt::CTRL | Qt::Key_C, Qt::Key_Down, Qt::Key_Home,
        Qt::CTRL | Qt::Key_V});
  EXPECT_TRUE(WaitList({"LOAD X00003", "TON T000 H0064", "LOAD X00003", "TON T000 H0064", "END"}))
      << "step 2: copy and paste of a timer rung\n" << Lines(List()) << BoxTexts();
  const QStringList ladder = kv::testing::LadderLines(program.Project());
  ASSERT_EQ(ladder.size(), 2) << Lines(ladder);
  EXPECT_EQ(ladder[0], ladder[1]) << "step 2: the copy is drawn as the original\n" << Lines(ladder);
  EXPECT_TRUE(ladder[1].endsWith(QStringLiteral("T000 H0064"))) << Lines(ladder);
}

// A quick insert on the END line of a fresh program opens the cell dialog
// and draws its cell on a new line above END.
TEST_F(EngineerPathDrawing, Step2_QuickInsertOnTheEndLineOfAFreshProgram) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(Contact("X0")) << "step 2: F3 on the END line opens the cell dialog";
  EXPECT_TRUE(WaitList({"LOAD X00000", "END"})) << "step 2: the contact is drawn above END\n"
                                                << Lines(List());
}

// The keyboard focus comes back to the ladder editor when a cell dialog
// closes, so the next key draws without a click.
TEST_F(EngineerPathDrawing, Step2_KeysReachTheLadderAfterACellDialogCloses) {
  ASSERT_TRUE(program.NewProject());
  DialogDriver dialogs(3000);
  dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QStringLiteral("X0")));
  program.Key(Qt::Key_F3);
  ASSERT_TRUE(dialogs.WaitUntilAnswered(3000));
  EXPECT_EQ(QApplication::focusWidget(), program.LadderEditor()) << "step 2: the focus is back in the ladder";
  program.Key(Qt::Key_Right);
  dialogs.Queue(DialogDriver::TypeAndOk(QStringLiteral("18040"), QStringLiteral("X1")));
  program.Key(Qt::Key_F4);
  EXPECT_TRUE(dialogs.WaitUntilAnswered(3000)) << "step 2: F4 after a cell dialog opens the next one";
  EXPECT_TRUE(WaitList({"LOAD X00000", "ANDN X00001", "END"})) << Lines(List());
}

// ---------------------------------------------------------------------------
// Step 3: instructions typed in the "Mnemonic" tab; the ladder follows.

// Typing into the instruction list of a program window: Enter opens the
// row's cell editor (a window of its own that takes the keys once it is
// active), the typed instruction goes in above END on the second Enter and
// the list takes the keys again; the ladder follows the list.
TEST_F(EngineerPathDrawing, Step3_TypedInstructionsAppearInTheListAndTheLadder) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program)) << "step 3: the Mnemonic tab takes the focus";
  PaintCounter listPaints(program.ListEditor()->viewport());
  for (const char* row : {"LOAD X0", "OUT Y1"}) {
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }))
        << "step 3: Enter opens the row's cell editor for " << row;
    program.Type(QLatin1String(row));
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }))
        << "step 3: the list takes the keys again after " << row;
  }
  EXPECT_TRUE(WaitList({"LOAD X00000", "OUT Y00001", "END"}))
      << "step 3: the typed instructions\n" << Lines(List());
  EXPECT_TRUE(listPaints.WaitForMore(0)) << "step 3: the list is painted";
  const QStringList ladder = kv::testing::LadderLines(program.Project());
  ASSERT_EQ(ladder.size(), 1) << "step 3: one rung in the ladder\n" << Lines(ladder);
  EXPECT_TRUE(ladder[0].startsWith(QStringLiteral("X00000 -"))) << "step 3: the ladder follows\n" << Lines(ladder);
  EXPECT_TRUE(ladder[0].endsWith(QStringLiteral("Y00001"))) << "step 3: the ladder follows\n" << Lines(ladder);
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
}

}  // namespace
