// Every edit a user makes in a program window marks the project modified,
// so that closing the main window asks to save it: one row per kind of edit,
// each done through the real editors of a program window in the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <vector>

#include "DiagramEntity.h"
#include "VRKLadderCmtLine.h"
#include "VRKLadderCmtManager.h"
#include "VRKLadderEditor.h"
#include "VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/shell/MainFrm.h"
#include "platform/testing/test_support.h"
#include "program_window_fixture.h"

namespace {

using program_window::ProgramWindow;

// A rung comment, a rung of a contact and a coil with room on an empty line
// below it, then END.
struct ProgramEdits : ProgramWindow {
  ProgramEdits() : ProgramWindow({QStringLiteral("#pump start"), QStringLiteral("C:M0001 ~ O:M0010"), QString()}) {}
  int CommentRow() { return RowOfLine(0); }
  int RungRow() { return RowOfLine(1); }
  int EmptyRow() { return RowOfLine(2); }
  void Quick(int command) { ASSERT_TRUE(Command(command)) << command; }
  // Opens the rung comment of line 0 with Enter on its row.
  void OpenRungComment() {
    Click(CommentRow(), 0);
    QTest::keyClick(editor->viewport(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(PopupOpen());
  }
};

constexpr int kQuickContact = 33051;

struct EditRow {
  const char* name;
  std::function<void(ProgramEdits&)> edit;
};

const std::vector<EditRow>& Rows() {
  static const std::vector<EditRow> rows = {
      {"a contact put in by its quick insert",
       [](ProgramEdits& p) {
         p.Click(p.EmptyRow(), 0);
         program_window::AnswerDeviceDialog(QStringLiteral("M0002"));
         p.Quick(kQuickContact);
         EXPECT_NE(p.Grid().GetEntity(2, 0), nullptr);
       }},
      {"a line inserted",
       [](ProgramEdits& p) {
         p.Click(p.RungRow(), 0);
         p.Quick(32824);
         EXPECT_EQ(p.EndLine(), 4);
       }},
      {"a line deleted",
       [](ProgramEdits& p) {
         p.Click(p.EmptyRow(), 0);
         p.Quick(32826);
         EXPECT_EQ(p.EndLine(), 2);
       }},
      {"a rung comment typed in the in-place popup",
       [](ProgramEdits& p) {
         p.Click(p.RungRow(), 0);
         p.Quick(32900);
         ASSERT_TRUE(p.PopupOpen());
         p.TypeIntoPopup(QStringLiteral("motor"));
         EXPECT_EQ(p.Grid().GetCmtLine(1)->GetRungComment(), QStringLiteral("motor"));
       }},
      {"a rung comment changed in the in-place popup",
       [](ProgramEdits& p) {
         p.OpenRungComment();
         p.TypeIntoPopup(QStringLiteral(" now"));
         EXPECT_EQ(p.Grid().GetCmtLine(0)->GetRungComment(), QStringLiteral("pump start now"));
       }},
      {"a rung comment emptied in the in-place popup",
       [](ProgramEdits& p) {
         p.OpenRungComment();
         p.TypeIntoPopup(QString(), true);
         EXPECT_NE(p.Grid().GetCmtLine(0)->GetLineKind(), 1);
       }},
      {"a line comment typed in the in-place popup",
       [](ProgramEdits& p) {
         p.DoubleClick(p.RungRow(), p.editor->GetWorkAreaHCellCnt());
         ASSERT_TRUE(p.PopupOpen());
         p.TypeIntoPopup(QStringLiteral("lamp"));
         const CDiagramEntity* coil = p.Grid().GetEntity(1, 39);
         ASSERT_NE(coil, nullptr);
         EXPECT_EQ(coil->GetLineComment(), QStringLiteral("lamp"));
       }},
  };
  return rows;
}

TEST(ProgramEdits, EveryEditMarksTheProjectModifiedAndClosingAsksToSave) {
  for (const EditRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    ProgramEdits p;
    ASSERT_TRUE(p.Ready());
    kv::testing::ScopedMessageBoxes boxes;
    boxes->defaultAnswer = kv::Answer::Yes;
    ASSERT_EQ(p.project->IsModified(), 0);
    row.edit(p);
    EXPECT_EQ(p.project->IsModified(), 1);
    const std::size_t before = boxes.shown().size();
    boxes.answer(kv::Answer::Cancel);
    EXPECT_FALSE(p.frame->close());
    EXPECT_EQ(boxes.shown().size(), before + 1);
    if (boxes.shown().size() == before + 1) {
      EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Do you want to save line1.kvp project? "));
    }
  }
}

// The rung comment typed into the ladder (Ctrl+E on a rung, or the comment
// line opened with Enter) keeps at most what the program keeps of it.
TEST(ProgramEdits, ALongRungCommentIsLimitedWhereItIsTyped) {
  const QString typed = QString(200, QLatin1Char('x'));
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing);
    ProgramEdits p;
    ASSERT_TRUE(p.Ready());
    kv::testing::ScopedMessageBoxes boxes;
    int line = 0;
    if (existing) {
      p.OpenRungComment();
    } else {
      p.Click(p.RungRow(), 0);
      QTest::keyClick(p.editor->viewport(), Qt::Key_E, Qt::ControlModifier);
      QApplication::processEvents();
      ASSERT_TRUE(p.PopupOpen());
      line = 1;
    }
    p.TypeIntoPopup(typed, true);
    const QString kept = p.Grid().GetCmtLine(line)->GetRungComment();
    EXPECT_EQ(kept, typed.left(127));
  }
}

}  // namespace
