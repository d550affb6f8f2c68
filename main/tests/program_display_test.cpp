// What the program window shows matches what was done: the ladder bar's
// zoom slider and label show the zoom of the ladder view in front, however
// it was zoomed (the View menu's Zoom entries, the slider by its keys,
// the program window or its Ladder tab coming to the front again, the
// project closing).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <string>

#include "ladder_editor/editor/VRKLadderEditor.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/MainFrm.h"
#include "main/shell/VRKToolBars.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/views/program_document.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

constexpr int kZoom25 = 32835;

// The View menu's Zoom submenu.
QMenu* ZoomMenu(CMainFrame& frame) {
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->text() != QStringLiteral("View(&V)") || top->menu() == nullptr) continue;
    for (QAction* entry : top->menu()->actions())
      if (entry->menu() != nullptr && entry->text() == QStringLiteral("Zoom")) return entry->menu();
  }
  return nullptr;
}

class ZoomShown : public ::testing::Test {
 protected:
  QSlider* Slider() const { return program.Frame().GetLadderBar()->GetSlider(); }
  QString Label() const { return program.Frame().GetLadderBar()->GetZoomLabel()->text(); }
  double Zoom() const { return program.LadderEditor()->GetZoom(); }
  static QString Percent(double zoom) { return QStringLiteral("%1%").arg(std::lround(zoom * 100)); }

  // Clicks the entry of the View menu's Zoom submenu as a user does.
  bool ClickZoomEntry(int command) {
    program.UpdateCommandStates();
    QMenu* menu = ZoomMenu(program.Frame());
    QAction* action = program.Action(command);
    if (menu == nullptr || action == nullptr || !menu->actions().contains(action) || !action->isEnabled()) return false;
    menu->popup(QPoint(10, 10));
    if (!WaitFor([&] { return menu->isVisible(); })) return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    return WaitFor([&] { return !menu->isVisible(); });
  }

  // What the bar shows is the zoom of the ladder in front.
  void ExpectShown(double zoom) {
    EXPECT_DOUBLE_EQ(Zoom(), zoom);
    EXPECT_EQ(Label(), Percent(zoom));
    EXPECT_EQ(Slider()->value(), CVRKToolLadder::PositionFor(zoom));
  }

  ProgramDriver program;
};

TEST_F(ZoomShown, EveryWayOfZoomingShowsTheZoomItSet) {
  ASSERT_TRUE(program.NewProject());
  program.ProgramWindow()->OnTimer(CChildFrame::kActivateTimer);
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  ExpectShown(1.0);

  // The View menu's entries, each of them.
  for (int k = 0; k < 7; ++k) {
    const double zoom = 0.25 * (k + 1);
    SCOPED_TRACE("View > Zoom > " + Percent(zoom).toStdString());
    ASSERT_TRUE(ClickZoomEntry(kZoom25 + k));
    ExpectShown(zoom);
  }
  ASSERT_TRUE(ClickZoomEntry(kZoom25 + 1));  // 50 %
  ExpectShown(0.5);

  // The slider by its keys zooms the ladder and shows it.
  Slider()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Slider(); }));
  QTest::keyClick(Slider(), Qt::Key_Right);
  ExpectShown(0.75);
  QTest::keyClick(Slider(), Qt::Key_End);
  ExpectShown(1.75);

  // Another window in front (the Variable/Comment window shows no ladder):
  // the bar has no ladder to show and stands at 100 %; the program window in
  // front again shows its zoom, and its Mnemonic tab keeps what the ladder
  // showed.
  CChildFrame* programWindow = program.ProgramWindow();
  ASSERT_EQ(program.Frame().OpenProjectDocument(program.Project()->GetProjectID(), CVRKDocManager::kVariable), 1);
  ASSERT_TRUE(WaitFor([&] { return program.ProgramWindow() == nullptr; }));
  program.UpdateCommandStates();
  EXPECT_EQ(Label(), QStringLiteral("100%"));
  EXPECT_EQ(Slider()->value(), CVRKToolLadder::kDefaultPosition);
  program.Frame().ActivateChild(programWindow);
  ASSERT_TRUE(WaitFor([&] { return program.ProgramWindow() == programWindow; }));
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  ExpectShown(1.75);
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
  program.UpdateCommandStates();
  EXPECT_EQ(Label(), Percent(1.75));
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  ASSERT_TRUE(ClickZoomEntry(kZoom25 + 4));  // 125 %
  ExpectShown(1.25);

  // With no program window the bar is back at 100 %.
  program.Project()->SetModified(0);
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
  program.UpdateCommandStates();
  EXPECT_EQ(Label(), QStringLiteral("100%"));
  EXPECT_EQ(Slider()->value(), CVRKToolLadder::kDefaultPosition);
}

}  // namespace
