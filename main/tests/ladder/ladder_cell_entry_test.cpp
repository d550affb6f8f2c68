// Entering cells in the ladder of the assembled program: a box taller than
// one line at the END line and on the last rung, the views updated once per
// Enter, the hit of the Replace dialog marked while the dialog keeps the
// focus, and a device comment limited to what the project file keeps.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/LadderScreenPainter.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/MainFrm.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/program_document.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::DialogDriver;
using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

DialogDriver::Answer EnterDevice(const char* text) {
  return DialogDriver::TypeAndOk(QStringLiteral("18040"), QString::fromLatin1(text));
}
DialogDriver::Answer EnterInstruction(const char* text) {
  return DialogDriver::TypeAndOk(QStringLiteral("18022"), QString::fromLatin1(text));
}

class LadderCellEntry : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program.NewProject(130, 'A')); }

  // A key and the answers to the dialogs it opens; the ladder has the
  // keyboard again afterwards.
  void Press(QKeyCombination key, std::vector<DialogDriver::Answer> answers = {}) {
    DialogDriver dialogs;
    for (auto& answer : answers) dialogs.Queue(std::move(answer));
    program.Key(key);
    ASSERT_TRUE(dialogs.WaitUntilAnswered()) << QKeySequence(key).toString().toStdString();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.LadderEditor(); }));
  }

  // How often the program window's instruction lists were rebuilt.
  int ListRebuilds() const {
    int count = 0;
    for (CVRKFlatTabbedViewView* tab : program.ProgramWindow()->TabViews()) {
      if (tab->GetMnemonicView() != nullptr) count += tab->GetMnemonicView()->GetRebuildCount();
    }
    return count;
  }

  int EndLine() const { return program.LadderEditor()->GetEndLineNo(); }

  ProgramDriver program;
};

// A counter box (two lines) by F10 on the END line of a new program gets
// its two lines in front of END, and one Ctrl+Z takes them back.
TEST_F(LadderCellEntry, ATwoLineBoxOnTheEndLineGetsItsLinesAboveEnd) {
  kv::testing::ScopedMessageBoxes boxes;
  Press(Qt::Key_F10, {EnterInstruction("CTU C0 10")});
  EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
  EXPECT_EQ(kv::testing::JoinLines(program.InstructionList()), "CTU C000 H000A\nEND");
  EXPECT_EQ(EndLine(), 2);
  const QStringList painted = kv::testing::PaintedLadderRows(program);
  ASSERT_GE(painted.size(), 3) << kv::testing::JoinLines(painted);
  EXPECT_TRUE(painted[0].contains(QStringLiteral("CTU C000"))) << kv::testing::JoinLines(painted);
  EXPECT_TRUE(painted[2].contains(QStringLiteral("END"))) << kv::testing::JoinLines(painted);

  ASSERT_TRUE(program.FocusLadder());
  program.Key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(program.InstructionList(), QStringList{"END"});
  EXPECT_EQ(EndLine(), 0);
  EXPECT_EQ(program.Project()->GetProgramContainer()->IsUndoEmpty(), 1) << "one step for one key";
}

// On the last rung the box takes the line in front of END as its second
// line (one undo step); between two rungs the line below is taken and the
// box is refused, as before.
TEST_F(LadderCellEntry, ATwoLineBoxOnTheLastRungMakesRoomBeforeEndAndIsRefusedBetweenRungs) {
  kv::testing::ScopedMessageBoxes boxes;
  Press(Qt::Key_F3, {EnterDevice("X2")});
  ASSERT_EQ(EndLine(), 1);
  Press(Qt::Key_F10, {EnterInstruction("CTU C0 10")});
  EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text.toStdString();
  EXPECT_EQ(kv::testing::JoinLines(program.InstructionList()), "LOAD X00002\nCTU C000 H000A\nEND");
  EXPECT_EQ(EndLine(), 2);
  program.Key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(kv::testing::JoinLines(program.InstructionList()), "LOAD X00002\nEND");
  EXPECT_EQ(EndLine(), 1);

  // A second rung below the first: the box on the first would cover it.
  program.Key(Qt::Key_Down);
  Press(Qt::Key_F3, {EnterDevice("X3")});
  Press(Qt::Key_F9, {EnterDevice("Y3")});
  program.Key(Qt::Key_Up);
  program.Key(Qt::Key_Home);
  const QStringList before = program.InstructionList();
  Press(Qt::Key_F10, {EnterInstruction("CTU C0 10")});
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The instruction cannot be placed here."));
  EXPECT_EQ(program.InstructionList(), before);
}

// One Enter of the cell input (F3 places a contact by an Enter of the
// editor; Enter on a contact changes it) rebuilds the instruction list
// once.
TEST_F(LadderCellEntry, OneEnterUpdatesTheListOnce) {
  int before = ListRebuilds();
  Press(Qt::Key_F3, {EnterDevice("X0")});
  EXPECT_EQ(ListRebuilds() - before, 1) << "a contact placed";
  EXPECT_EQ(program.InstructionList(), (QStringList{"LOAD X00000", "END"}));

  program.Key(Qt::Key_Home);
  before = ListRebuilds();
  Press(Qt::Key_Return, {EnterDevice("X1")});
  EXPECT_EQ(ListRebuilds() - before, 1) << "a contact changed";
  EXPECT_EQ(program.InstructionList(), (QStringList{"LOAD X00001", "END"}));
}

// Find Next in the Replace dialog moves the cursor to the hit and marks it
// as the cell Replace changes, though the dialog keeps the focus: the
// cursor frame is drawn solid in the cursor colour, not in the grey of an
// editor without the focus.
TEST_F(LadderCellEntry, TheReplaceDialogsHitIsMarkedWhileTheDialogHasTheFocus) {
  Press(Qt::Key_F3, {EnterDevice("X5")});
  program.Key(Qt::Key_Right);
  Press(Qt::Key_F3, {EnterDevice("X0")});
  Press(Qt::Key_F9, {EnterDevice("Y0")});
  program.Key(Qt::Key_Home);  // the cursor in front of the hit
  ASSERT_EQ(program.CursorColumn(), 0);

  program.Key(Qt::CTRL | Qt::Key_H);
  QWidget* dialog = kv::testing::FindShownTopLevel(QStringLiteral("9111"));
  ASSERT_NE(dialog, nullptr) << "Ctrl+H opens Replace";
  // The user works in the dialog.
  dialog->activateWindow();
  QApplication::setActiveWindow(dialog);
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == dialog; }));
  auto* find = dialog->findChild<QLineEdit*>(QStringLiteral("9003"));
  ASSERT_NE(find, nullptr);
  find->setFocus();
  QTest::keyClicks(find, QStringLiteral("X0"));
  auto* with = dialog->findChild<QLineEdit*>(QStringLiteral("9014"));
  ASSERT_NE(with, nullptr);
  with->setFocus();
  QTest::keyClicks(with, QStringLiteral("X1"));
  auto* next = dialog->findChild<QPushButton*>(QStringLiteral("9015"));
  ASSERT_NE(next, nullptr);
  QTest::mouseClick(next, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return program.CursorLine() == 0 && program.CursorColumn() == 1; }))
      << "the cursor goes to the hit";
  EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << "the dialog keeps the focus";

  CVRKLadderEditor* editor = program.LadderEditor();
  editor->viewport()->repaint();
  const kv::LadderPaintRecord& painted = editor->PaintRecord();
  const COLORREF cursor = program.Project()->GetProgramContainer()->GetToolOption()->GetColorSelectAreaCursor();
  ASSERT_GE(painted.cursorFrame.left, 0) << "a frame is drawn";
  EXPECT_EQ(painted.cursorFrameColour, cursor);
  // What the user sees: the frame's top edge in the cursor colour.
  const QImage image = editor->viewport()->grab().toImage();
  const QColor colour(static_cast<int>(cursor & 0xFF), static_cast<int>((cursor >> 8) & 0xFF),
                      static_cast<int>((cursor >> 16) & 0xFF));
  int marked = 0;
  for (int x = painted.cursorFrame.left; x <= painted.cursorFrame.right; ++x) {
    if (image.pixelColor(x, painted.cursorFrame.top) == colour || image.pixelColor(x, painted.cursorFrame.top + 1) == colour)
      ++marked;
  }
  EXPECT_GT(marked, (painted.cursorFrame.right - painted.cursorFrame.left) * 3 / 4);
  dialog->close();
}

// A device comment of 20 Korean characters: the entry takes the 15 that
// the project file keeps (30 bytes), and they all come back from the file.
TEST_F(LadderCellEntry, ADeviceCommentTakesWhatTheFileKeeps) {
  QTemporaryDir dir;
  const QString korean = QString::fromUtf8("가나다라마바사아자차카타파하거너더러머버");
  ASSERT_EQ(korean.size(), 20);
  QString taken;
  Press(Qt::Key_F3, {[&](QDialog& dialog) {
          EXPECT_TRUE(DialogDriver::TypeInto(dialog, QStringLiteral("18040"), QStringLiteral("M7")));
          auto* comment = dialog.findChild<QLineEdit*>(QStringLiteral("18035"));
          ASSERT_NE(comment, nullptr);
          comment->setFocus();
          kv::testing::TypeText(comment, korean);
          taken = comment->text();
          EXPECT_TRUE(DialogDriver::PressOk(dialog));
        }});
  EXPECT_EQ(taken, korean.left(15));
  CVRKDeviceEntity* device = program.Project()->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("M7"), 1);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetComment(), korean.left(15));

  // Saved under a name, closed and opened again.
  const QString path = dir.filePath(QStringLiteral("comment.kvp"));
  {
    DialogDriver dialogs;
    dialogs.Queue(kv::testing::ChooseFile(path));
    ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kSaveProject));
    ASSERT_TRUE(dialogs.WaitUntilAnswered());
  }
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
  DialogDriver dialogs;
  dialogs.Queue(kv::testing::ChooseFile(path));
  ASSERT_TRUE(kv::testing::ClickOnMainWindow(program));
  program.Key(Qt::CTRL | Qt::Key_O);
  ASSERT_TRUE(dialogs.WaitUntilAnswered());
  CVRKDocEntity* opened = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (opened = kv::testing::ActiveProject(program.Frame())) != nullptr; }));
  CVRKDeviceEntity* again = opened->GetDeviceContainer()->GetDeviceEntity(QStringLiteral("M7"), 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetComment(), korean.left(15));
}

}  // namespace
