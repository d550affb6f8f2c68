// The program window's four panes show one program. The engineer edits in
// one; a pane that shows nothing (collapsed by its divider, or its Ladder
// tab lying behind its List tab) lays its rows out when it is shown, not at
// every edit, and then shows the program as it is: the rows a layout of the
// whole program gives, drawn as the pane that was edited draws them; from
// then on edits keep it in step as any shown pane.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include <algorithm>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "main/shell/MainFrm.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/program_document.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

// Two rungs with branches and a stack, then a counter with a joined reset:
// rows of several lines each.
const QStringList kFirstRungs{QStringLiteral("LOAD X0"),  QStringLiteral("OR X1"),   QStringLiteral("AND X2"),
                              QStringLiteral("OUT Y0"),   QStringLiteral("LOAD X3"), QStringLiteral("MPUSH"),
                              QStringLiteral("AND X4"),   QStringLiteral("OUT Y1"),  QStringLiteral("MPOP"),
                              QStringLiteral("OUT Y2")};
const QStringList kMoreRungs{QStringLiteral("LOAD X5"), QStringLiteral("LOAD X6"), QStringLiteral("OR X7"),
                             QStringLiteral("CTU C0 5"), QStringLiteral("LOAD C0"), QStringLiteral("OUT Y3")};

// The rows the editor holds now, as they are (nothing laid out for asking),
// a text each.
QStringList HeldRows(CVRKLadderEditor* editor) {
  QStringList rows;
  const CVRKLadderCmtViewManager* views = editor->GetLadderCmtViewManager();
  for (int r = 0; r < views->GetLineSize(); ++r) {
    const CVRKCurrentWorkArea* row = views->GetAt(r);
    rows << QStringLiteral("line %1 cols %2-%3 rung %4-%5 row %6/%7 wires %8")
                .arg(row->m_nLineNo)
                .arg(row->m_nFirstCol)
                .arg(row->m_nLastCol)
                .arg(row->m_nRungFirstLine)
                .arg(row->m_nRungLastLine)
                .arg(row->m_nRungRowIndex)
                .arg(row->m_nRungRowCount)
                .arg(row->m_fillCells.GetSize());
  }
  return rows;
}

// The same rows, or where they first part (a program window's grid holds
// thousands of empty lines: the whole lists would not read).
::testing::AssertionResult SameRows(const QStringList& a, const QStringList& b) {
  for (qsizetype r = 0; r < std::min(a.size(), b.size()); ++r) {
    if (a[r] != b[r])
      return ::testing::AssertionFailure() << "row " << r << ": " << a[r].toStdString() << " / " << b[r].toStdString();
  }
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " rows / " << b.size() << " rows";
  return ::testing::AssertionSuccess();
}

// The rows a layout of the whole program gives the editor.
QStringList LaidOutRows(CVRKLadderEditor* editor) {
  editor->OnUpdateViewLineInfo(0, -1, -1, -1, -1);
  return HeldRows(editor);
}

class ProgramPanes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.NewProject());
    window = program.ProgramWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->TabViews().size(), 4u);
  }

  // The ladder editor of the pane in row 1, column 0 (collapsed at first).
  CVRKLadderEditor* LowerLeft() const { return window->TabViews()[2]->GetLadderView()->GetLadderEditor(); }

  ProgramDriver program;
  CChildFrame* window = nullptr;
};

TEST_F(ProgramPanes, ACollapsedPaneShowsTheProgramAsItIsWhenOpened) {
  CVRKLadderEditor* edited = program.LadderEditor();
  CVRKLadderEditor* collapsed = LowerLeft();
  ASSERT_NE(edited, collapsed);
  ASSERT_EQ(window->TabViews()[2]->width(), 0);
  // A new window lays out the pane it shows, and only that one.
  for (CVRKFlatTabbedViewView* pane : window->TabViews()) {
    CVRKLadderEditor* editor = pane->GetLadderView()->GetLadderEditor();
    EXPECT_EQ(editor->ViewRowsPutOff(), editor != edited) << pane->width() << "x" << pane->height();
  }

  ASSERT_TRUE(kv::testing::TypeIntoList(program, kFirstRungs));
  EXPECT_TRUE(collapsed->ViewRowsPutOff()) << "a collapsed pane lays nothing out at each edit";
  const QStringList painted = kv::testing::PaintedLadderRows(program);
  const QStringList rows = HeldRows(edited);
  EXPECT_TRUE(SameRows(rows, LaidOutRows(edited)));

  // The window as the engineer sees it, when KV_SCREENSHOT_DIR names a folder.
  const QString shots = qEnvironmentVariable("KV_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    EXPECT_TRUE(program.SaveScreenshot(shots + QStringLiteral("/panes-collapsed.png")));
  }

  // The divider drawn to the right opens the pane: it holds the rows the
  // edited pane holds, and draws what it draws.
  window->GetSplitter()->MoveColumnDivider(300);
  ASSERT_TRUE(WaitFor([&] { return window->TabViews()[2]->width() > 0; }));
  if (!shots.isEmpty()) {
    EXPECT_TRUE(program.SaveScreenshot(shots + QStringLiteral("/panes-opened.png")));
  }
  EXPECT_FALSE(collapsed->ViewRowsPutOff());
  EXPECT_TRUE(SameRows(HeldRows(collapsed), rows));
  collapsed->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(WaitFor([&] { return program.LadderEditor() == collapsed; }));
  EXPECT_EQ(kv::testing::JoinLines(kv::testing::PaintedLadderRows(program)), kv::testing::JoinLines(painted));

  // Both shown: an edit in the opened pane keeps the first in step, at once.
  ASSERT_TRUE(kv::testing::TypeIntoList(program, kMoreRungs));
  EXPECT_FALSE(edited->ViewRowsPutOff());
  EXPECT_TRUE(SameRows(HeldRows(edited), HeldRows(collapsed)));
  EXPECT_TRUE(SameRows(HeldRows(edited), LaidOutRows(edited)));
}

// The list typed into, undone and typed again with the pane's Ladder tab
// behind it: the tab shows the program as it is when it comes to the front.
TEST_F(ProgramPanes, TheLadderTabBehindTheListShowsTheProgramWhenBroughtToTheFront) {
  CVRKLadderEditor* ladder = program.LadderEditor();
  ASSERT_TRUE(kv::testing::TypeIntoList(program, kFirstRungs));
  const QStringList before = HeldRows(ladder);

  // A rung of two lines (rows), typed as TypeIntoList does but staying in
  // the list.
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
  for (const QString& row : {QStringLiteral("LOAD X9"), QStringLiteral("OR X8")}) {
    program.Key(Qt::Key_End);
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() != program.ListEditor(); }));
    program.Type(row);
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); }));
  }
  EXPECT_TRUE(ladder->ViewRowsPutOff()) << "the Ladder tab lies behind the list "
                                        << program.InstructionList().join('|').toStdString();
  EXPECT_TRUE(SameRows(HeldRows(ladder), before)) << "nothing laid out yet";

  ASSERT_TRUE(program.FocusLadder());
  EXPECT_FALSE(ladder->ViewRowsPutOff());
  const QStringList shown = HeldRows(ladder);
  EXPECT_FALSE(SameRows(shown, before));
  EXPECT_TRUE(SameRows(shown, LaidOutRows(ladder)));

  // Both rows undone in the list (Ctrl+Z), the tab behind it again.
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
  for (const QString& row : {QStringLiteral("OR X00008"), QStringLiteral("LOAD X00009")}) {
    program.Key(Qt::CTRL | Qt::Key_Z);
    ASSERT_TRUE(WaitFor([&] { return !program.InstructionList().contains(row); })) << row.toStdString();
  }
  EXPECT_TRUE(ladder->ViewRowsPutOff());
  ASSERT_TRUE(program.FocusLadder());
  EXPECT_TRUE(SameRows(HeldRows(ladder), before));
  EXPECT_TRUE(SameRows(HeldRows(ladder), LaidOutRows(ladder)));
}

}  // namespace
