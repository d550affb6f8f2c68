// The ladder editor window offscreen: set-up and destruction, state, scroll
// bars and positions, the wheel, the border drag, the popup menu and its
// commands, Delete against the main program's shortcut, the status texts,
// keeping view lines in step and the find and trace positions.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <vector>

#include "comm/testing/recording_comm_manager.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "ladder_editor/editor/CommentPopup.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "ladder_editor/testing/grid_cells.h"
#include "ladder_editor/testing/recording_comment_popup.h"
#include "platform/testing/test_support.h"

namespace {

using grid_test::Contact;
using grid_test::Link;
using grid_test::Put;

// The editor with the handlers of the later editing parts recorded.
class TestEditor : public CVRKLadderEditor {
 public:
  // One text per handler call, in call order. The overrides below don't call the base class, so a
  // command reaches the log without changing the grid, and tests clear the log before a step they
  // compare exactly.
  QStringList log;
  using CDiagramEditor::OnMouseWheel;

 protected:
  // The third argument is left out of the text, so a test can't tell from the log which flags came
  // with a key.
  void OnKeyDown(int key, int repeat, int) override { log << QStringLiteral("Key(%1,%2)").arg(key).arg(repeat); }
  void OnLButtonDblClk(int flags, const QPoint& p) override {
    log << QStringLiteral("DblClk(%1,%2,%3)").arg(flags).arg(p.x()).arg(p.y());
  }
  void CutLadder() override { log << "CutLadder"; }
  void CopyLadder() override { log << "CopyLadder"; }
  void PasteLadder() override { log << "PasteLadder"; }
  void SelectAll() override { log << "SelectAll"; }
  void AddLine() override { log << "AddLine"; }
  void DeleteLine() override { log << "DeleteLine"; }
  void AddUserLibraryFunction() override { log << "AddUserLibraryFunction"; }
  void OnEditUndo() override { log << "OnEditUndo"; }
  void OnEditFind() override { log << "OnEditFind"; }
  void OnEditReplace() override { log << "OnEditReplace"; }
  void OnEditFindStep() override { log << "OnEditFindStep"; }
  void OnEditTcChange() override { log << "OnEditTcChange"; }
  // The eight arguments are written in call order, so a swapped pair of line ranges shows up as a
  // different text. Returning 0 without calling the base keeps the refresh under test from
  // starting a real line edit.
  int OnLineEditRun1(int kind, int from, int to, int from2, int to2, int modify, int a, int b) override {
    log << QStringLiteral("Run1(%1,%2,%3,%4,%5,%6,%7,%8)").arg(kind).arg(from).arg(to).arg(from2).arg(to2).arg(modify).arg(a).arg(b);
    return 0;
  }
  int OnLineEditRun2(int from, int to, int from2, int to2, int flag) override {
    log << QStringLiteral("Run2(%1,%2,%3,%4,%5)").arg(from).arg(to).arg(from2).arg(to2).arg(flag);
    return 0;
  }
};

// A container with `lines` grid lines, an instruction list that records,
// and an editor over it in a shown window whose viewport is 800 x 360.
struct Fixture {
  // With withEditor false no window is made, so a test can change the container first and then
  // call Make itself. In that case editor stays null, and Rebuild, which uses it unchecked, must
  // not be called until it is set.
  explicit Fixture(int lines = 100, bool withEditor = true) {
    auto made = std::make_unique<CVRKLadderCmtManager>();
    // A new manager already has one line, so lines - 1 are added. Fixture(100) adds 99 and the
    // editor then shows 100 view lines.
    made->AddLineObArray(lines - 1);
    // The raw pointer is taken before the move, because made is null afterwards. The container
    // owns the grid, and grid merely refers to it.
    grid = made.get();
    box.SetLadderCmtManager(std::move(made));
    auto fake = std::make_unique<kv::testing::FakeLadderCmtNMManager>();
    list = fake.get();
    box.SetLadderCmtNMManager(std::move(fake));
    box.SetRunBlockFlag(1);
    host.resize(900, 500);
    if (withEditor) editor = Make();
    // The host is shown and exposed before Fit runs, since the viewport size Fit measures depends
    // on the laid-out window with its scroll bars.
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    if (editor != nullptr) Fit(*editor, QSize(800, 360));
    // Making and resizing the editor may already have called the instruction list. Clearing here
    // lets a test read calls.front() as the first call it caused itself.
    list->calls.clear();
  }

  // Makes one more editor over the same container and host. Nothing here stops when Create fails:
  // the caller still gets the window and has to look at created, which holds the result of the
  // latest Make.
  std::unique_ptr<TestEditor> Make() {
    auto e = std::make_unique<TestEditor>();
    created = e->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    // Runs even for an editor that Create refused, so SetMargins and SetupScrollbars have to work
    // without a container. The left margin of 60 is the offset in the pixel positions of the
    // tests, such as 60 + 8 * 80 = 700 for the work-area border.
    e->SetMargins(60, 0, 0, 0);
    e->SetupScrollbars();
    return e;
  }

  // Resizes the editor so that its viewport has the size.
  static void Fit(CDiagramEditor& e, const QSize& viewport) {
    // Adds the difference between the wanted and the present viewport size to the outer size. One
    // pass can be too few when the frame or scroll bars change with the resize, so it tries up to
    // three times.
    for (int i = 0; i < 3 && e.viewport()->size() != viewport; ++i)
      e.resize(e.size() + viewport - e.viewport()->size());
    // ASSERT needs a function returning void and leaves just this function, so on a wrong size the
    // test is marked failed but its remaining lines still run.
    ASSERT_EQ(e.viewport()->size(), viewport);
  }

  // Rebuilds the editor's view lines after the grid changed.
  void Rebuild() { editor->OnUpdateViewLineInfo(0, -1, -1, -1, -1); }

  // Members are destroyed in reverse order. The editor goes first, while its host, container and
  // popup recorder still exist, and the main window that receives its messages goes last. Moving
  // editor further up would let the host, its Qt parent, delete it before the unique_ptr does.
  kv::testing::ScopedMainWindow main;
  kv::testing::RecordingCommentPopups popups;
  CVRKLadderEntityContainer box;
  CVRKLadderCmtManager* grid = nullptr;
  // Points into box and is valid as long as the container keeps this list. A test that sets
  // another list on the container must use its own pointer from then on.
  kv::testing::FakeLadderCmtNMManager* list = nullptr;
  QWidget host;
  std::unique_ptr<TestEditor> editor;
  bool created = false;
};

QPoint Scroll(const CDiagramEditor& e) {
  int h = 0;
  int v = 0;
  e.GetStartScrollPos(h, v);
  return {h, v};
}

// Sends the event straight to the viewport and returns after it was handled, so the scroll
// position can be checked on the next line. delta is the vertical angle, where 120 is one notch
// and a positive value turns the wheel away from the user.
void Wheel(CDiagramEditor& e, int delta) {
  const QPointF at(10, 10);
  QWheelEvent wheel(at, e.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(e.viewport(), &wheel);
}

// A line of contacts 0..count-1.
void PutContacts(CVRKLadderCmtManager& grid, int line, int count) {
  for (int c = 0; c < count; ++c) Put(grid, line, c, Contact());
}

// ---------------------------------------------------------------- set-up

TEST(LadderEditorWindow, CreateBindsBuildsRegistersAndMakesThePopup) {
  Fixture f(100, false);
  // Has to come before Make: Create reads the minimum, and the expected widths below show which of
  // its steps already use it.
  f.box.SetMinWorkAreaWidth(10);
  f.editor = f.Make();
  ASSERT_TRUE(f.created);
  EXPECT_EQ(f.editor->parentWidget(), &f.host);
  EXPECT_EQ(f.editor->GetDiagramEntityContainer(), &f.box);
  // The virtual size from the width before it was raised; the view lines
  // with the container minimum.
  EXPECT_EQ(f.box.GetVirtualWidth(), 12);
  // The height doesn't follow the program: it is 8000 cells with the 100 lines here and also with
  // the 10 lines of the scroll size test. The width of 12 above is the default 8 columns plus 4.
  EXPECT_EQ(f.box.GetVirtualHeight(), 8000);
  EXPECT_EQ(f.editor->GetWorkAreaHCellCnt(), 10);
  EXPECT_EQ(f.editor->GetLadderCmtViewManager()->GetWidth(), 10);
  EXPECT_EQ(f.editor->GetLadderCmtViewManager()->GetLineSize(), 100);
  EXPECT_EQ(f.box.GetViewLineInfoCount(), 1);
  int kind = 0;
  // Create makes the new window the focus window by itself, while the current editor checked below
  // has to be set by a separate call.
  EXPECT_EQ(f.box.GetCurrFocusWindow(kind), f.editor.get());
  EXPECT_EQ(kind, 1);
  // The selection owner is set by a press, not by Create.
  EXPECT_EQ(f.editor->IsThisFocus(), 0);
  f.box.SetCurEditor(f.editor.get());
  EXPECT_EQ(f.editor->IsThisFocus(), 1);
  ASSERT_NE(f.editor->GetCommentPopup(), nullptr);
  // The comparison is exact, so it also fixes the order: the popup is set up, hidden and emptied
  // before its timer starts.
  EXPECT_EQ(f.popups.log,
            (QStringList{"SetUp(editor,parent)", "Hide", "SetText()", "SetActive(0)", "StartTimer(100)"}));
  EXPECT_NE(f.editor->GetArrowCell(), nullptr);
}

TEST(LadderEditorWindow, AFifthEditorIsRefusedAndDestructionUnbinds) {
  Fixture f(20, false);
  std::vector<std::unique_ptr<TestEditor>> editors;
  // Four view-line managers fit in one container. Each Make adds one, and ASSERT stops at the
  // first refusal, since the checks on the fifth editor mean nothing unless four were accepted.
  for (int i = 0; i < 4; ++i) {
    editors.push_back(f.Make());
    ASSERT_TRUE(f.created) << i;
  }
  // Without this a "destroyed" from earlier would satisfy the check below, which is meant for the
  // popup of the fifth editor.
  f.popups.log.clear();
  auto fifth = f.Make();
  EXPECT_FALSE(f.created);
  EXPECT_EQ(f.box.GetViewLineInfoCount(), 4);
  // A refused Create must not take over the focus role, so it is still with the fourth editor, the
  // last one accepted.
  EXPECT_EQ(f.box.GetCurrFocusWindow(), editors[3].get());
  EXPECT_EQ(fifth->GetCommentPopup(), nullptr);
  EXPECT_TRUE(f.popups.log.contains("destroyed"));
  EXPECT_EQ(fifth->GetDiagramEntityContainer(), nullptr);
  fifth.reset();

  // Destruction: the manager leaves the container, the container's
  // selections are cleared and it names the window no more.
  f.box.SetCurEditor(editors[3].get());
  // One record in each selection list gives the destructor something to clear. Without them the
  // two size checks after the reset would pass whatever it does.
  f.box.GetSelectArray().Add(new CVRKSelectObj);
  f.box.GetLineSelectArray().Add(new CVRKLineSelectObj);
  editors[3].reset();
  EXPECT_EQ(f.box.GetViewLineInfoCount(), 3);
  EXPECT_EQ(f.box.GetCurEditor(), nullptr);
  // Nobody set this role by hand: editors[3] got it in Create as the last accepted window, and its
  // destructor has to take it back.
  EXPECT_EQ(f.box.GetCurrFocusWindow(), nullptr);
  EXPECT_EQ(f.box.GetSelectArray().GetSize(), 0);
  EXPECT_EQ(f.box.GetLineSelectArray().GetSize(), 0);
  // Another window's roles stay with it.
  f.box.SetCurEditor(editors[0].get());
  f.box.SetCurrFocusWindow(1, editors[0].get());
  // editors[1] holds neither role at this point, so its destruction must leave both with
  // editors[0].
  editors[1].reset();
  EXPECT_EQ(f.box.GetCurEditor(), editors[0].get());
  EXPECT_EQ(f.box.GetCurrFocusWindow(), editors[0].get());
}

TEST(LadderEditorWindow, WorksWithoutAPopupAndWithoutAContainer) {
  Fixture f(10, false);
  {
    // While this recorder exists it takes the place of the one in the fixture, and its popups
    // report a failed set-up. The block ends before the next editor is created, and inside it e is
    // destroyed before the recorder.
    kv::testing::RecordingCommentPopups failing(false);
    auto e = f.Make();
    EXPECT_TRUE(f.created);
    EXPECT_EQ(e->GetCommentPopup(), nullptr);
    // A popup whose set-up fails is destroyed at once, without the Hide, SetText and timer calls
    // of the normal case, and Create still succeeds.
    EXPECT_EQ(failing.log, (QStringList{"SetUp(editor,parent)", "destroyed"}));
  }
  // No container given: the window makes its own ladder container.
  CVRKLadderEditor own;
  // The window lives on the stack but has the host as its Qt parent. That works because own is
  // declared after f and is destroyed first, which removes it from the host's children.
  EXPECT_TRUE(own.Create(QRect(0, 0, 400, 300), &f.host, nullptr, nullptr, nullptr));
  ASSERT_NE(own.GetDiagramEntityContainer(), nullptr);
  EXPECT_NE(own.GetDiagramEntityContainer(), &f.box);
  EXPECT_EQ(own.GetDiagramEntityContainer()->GetViewLineInfoCount(), 1);
}

TEST(LadderEditorWindow, LadderLookAndState) {
  Fixture f(10);
  TestEditor& e = *f.editor;
  EXPECT_EQ(e.GetBackgroundColor(), QColor(250, 250, 230));
  EXPECT_EQ(e.GetMarginColor(), QColor(128, 128, 128));
  EXPECT_EQ(e.GetSnapToGrid(), 1);
  EXPECT_EQ(e.GetRestraints(), 2);
  EXPECT_EQ(e.IsGridVisible(), 0);
  EXPECT_EQ(e.GetInsertMode(), 1);
  EXPECT_EQ(e.GetDisplayMode(), 1);
  int l = 0, t = 0, r = 0, b = 0;
  e.GetMargins(l, t, r, b);
  // Make passed 0 for the right margin, yet 1 is read back. The restraint test at the end counts
  // on this one pixel.
  EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{60, 0, 1, 0}));
  e.SetZoomMax(-2);
  e.SetZoomMin(-1);
  // Negative limits become 0. The maximum is then put back to 10 further down, because the zoom
  // checks that follow need a usable upper limit.
  EXPECT_EQ(e.GetZoomMax(), 0.0);
  EXPECT_EQ(e.GetZoomMin(), 0.0);
  e.SetZoomMax(10.0);
  e.SetDisplayMode(3);
  EXPECT_EQ(e.GetLadderHeight(), 55);
  EXPECT_EQ(e.GetLadderVHeight(), 9);
  e.SetDisplayMode(1);
  e.SetZoom(1.25);
  EXPECT_EQ(e.GetLadderZoomWidth(), 100);
  // 35 * 1.25 = 43.75 is rounded to 44, while the width comes out even at 80 * 1.25 = 100.
  EXPECT_EQ(e.GetLadderZoomHeight(), 44);
  e.SetZoom(12);
  EXPECT_DOUBLE_EQ(e.GetZoom(), 10.0);
  e.SetZoom(-1);
  // The lower limit is a quarter even though the minimum was set to 0 above, so this floor doesn't
  // come from GetZoomMin.
  EXPECT_DOUBLE_EQ(e.GetZoom(), 0.25);
  e.SetZoom(0.3);
  EXPECT_DOUBLE_EQ(e.GetZoom(), 0.3);
}

TEST(LadderEditorWindow, ClearResetsTheViewAndKeepsTheProgram) {
  Fixture f(100);
  TestEditor& e = *f.editor;
  CDiagramEntity* cell = Contact();
  Put(*f.grid, 40, 2, cell);
  e.SetVScroll(6);
  e.SetHScroll(2);
  e.SetZoom(1.5);
  e.SetInteractMode(3, 1);
  e.StartDrawingLadderObject(new CVRKLadderEntityOpen, 80);
  // Makes sure that the view really moved. If the scroll calls had no effect, the checks for
  // position 0 after Clear would prove nothing.
  ASSERT_NE(Scroll(e), QPoint(0, 0));
  e.Clear();
  EXPECT_DOUBLE_EQ(e.GetZoom(), 1.0);
  EXPECT_EQ(Scroll(e), QPoint(0, 0));
  EXPECT_EQ(e.verticalScrollBar()->value(), 0);
  EXPECT_EQ(e.GetInteractMode(), 0);
  EXPECT_EQ(e.GetDrawingObject(), nullptr);
  // The same pointer, not just an equal cell: Clear resets the window and leaves the grid as it
  // is.
  EXPECT_EQ(f.grid->GetEntity(40, 2), cell);
}

TEST(LadderEditorWindow, LadderScrollSizeMarksTheProgramModified) {
  Fixture f(10);
  f.editor->SetWorkAreaHCellCnt(14);
  // Setting the width may already have sent this message, so the test compares with the count so
  // far instead of expecting a fixed number.
  const int before = f.main.receiver.count(kv::UM_PROGRAM_CHANGED);
  f.box.SetModified(0);
  f.editor->SetLadderScrollSize();
  // Four columns more than the work area: 14 + 4 = 18.
  EXPECT_EQ(f.box.GetVirtualWidth(), 18);
  EXPECT_EQ(f.box.GetVirtualHeight(), 8000);
  EXPECT_EQ(f.box.IsModified(), 1);
  EXPECT_GT(f.main.receiver.count(kv::UM_PROGRAM_CHANGED), before);
  // Unchanged size: marked modified all the same.
  f.box.SetModified(0);
  f.editor->SetLadderScrollSize();
  EXPECT_EQ(f.box.IsModified(), 1);
}

TEST(LadderEditorWindow, NewEntityMakesTheLinkContactAndCoilKinds) {
  CVRKLadderEditor e;
  struct Case {
    int code;
    const char* kind;
  };
  const Case cases[] = {{32, typeid(CVRKLadderEntityVHLine).name()},  {80, typeid(CVRKLadderEntityOpen).name()},
                        {96, typeid(CVRKLadderEntityNOpen).name()},   {97, typeid(CVRKLadderEntityReverse).name()},
                        {112, typeid(CVRKLadderEntityCoil).name()},   {113, typeid(CVRKLadderEntityCoilP).name()},
                        {114, typeid(CVRKLadderEntityCoilF).name()},  {258, typeid(CVRKLadderEntitySet).name()},
                        {259, typeid(CVRKLadderEntityReset).name()}};
  // The cells come back as base pointers. typeid on the dereferenced pointer gives the real class,
  // so a base or sibling class returned for a code fails the comparison.
  for (const Case& c : cases) {
    std::unique_ptr<CDiagramEntity> cell = e.NewEntity(c.code);
    ASSERT_NE(cell, nullptr) << c.code;
    EXPECT_STREQ(typeid(*cell).name(), c.kind) << c.code;
  }
  // For these codes the ladder editor returns null, so a caller has to check the result before
  // using it.
  for (int code : {48, 128, 2432, 0, -1}) EXPECT_EQ(e.NewEntity(code), nullptr) << code;
  // The plain diagram editor makes a plain cell for every code.
  CDiagramEditor plain;
  ASSERT_NE(plain.NewEntity(48), nullptr);
  EXPECT_STREQ(typeid(*plain.NewEntity(48)).name(), typeid(CDiagramEntity).name());
}

// ---------------------------------------------------------------- scrolling

TEST(LadderEditorWindow, ScrollBarRangesFollowTheViewLines) {
  Fixture f(100);
  TestEditor& e = *f.editor;
  // The three numbers are minimum, end and page. The page is the count of whole cells in the 800 x
  // 360 viewport: (800 - 60) / 80 = 9 columns and 360 / 35 = 10 lines. The end of 12 is the width
  // of 8 plus 4.
  EXPECT_EQ(e.HScrollRange(), (kv::ScrollRange{0, 12, 9}));
  EXPECT_EQ(e.VScrollRange(), (kv::ScrollRange{0, 10, 10}));
  // The bars reach the same positions.
  EXPECT_EQ(e.horizontalScrollBar()->maximum(), 4);
  EXPECT_EQ(e.horizontalScrollBar()->pageStep(), 9);
  // A Qt bar stops at its maximum, while the range above includes its last page, so the maximum is
  // end - page + 1: 10 - 10 + 1 = 1 here and 12 - 9 + 1 = 4 for the horizontal bar.
  EXPECT_EQ(e.verticalScrollBar()->maximum(), 1);
  EXPECT_EQ(e.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(e.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  // One line more each time a position reaches past the end.
  e.SetVScroll(1);
  EXPECT_EQ(Scroll(e).y(), 1);
  EXPECT_EQ(e.VScrollRange().max, 11);
  e.SetVScroll(2);
  EXPECT_EQ(e.VScrollRange().max, 12);
  e.SetVScroll(1);
  // Going back doesn't shrink the range. It stays at the furthest end reached until a rebuild with
  // a reset.
  EXPECT_EQ(e.VScrollRange().max, 12);
  // The bar's own line-down goes through the same rule.
  e.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Scroll(e).y(), 2);
  EXPECT_EQ(e.verticalScrollBar()->value(), 2);
  // Never beyond the view-line count; the position stops at 100 - 10 - 1.
  for (int i = 0; i < 200; ++i) e.SetVScroll(Scroll(e).y() + 1);
  EXPECT_EQ(e.VScrollRange().max, 100);
  // 100 view lines - 10 visible - 1 = 89. The loop asks for 200 steps, so more than half of them
  // run against this limit.
  EXPECT_EQ(Scroll(e).y(), 89);
  // Rebuilding all view lines with a reset starts again at one screen.
  e.SetVScroll(0);
  e.OnUpdateViewLineInfo(0, -1, -1, -1, -1);
  EXPECT_EQ(e.VScrollRange(), (kv::ScrollRange{0, 10, 10}));

  // Horizontal: at most width - visible columns + 4.
  e.SetHScroll(7);
  // 8 columns - 9 visible + 4 = 3, so the request for 7 is cut down.
  EXPECT_EQ(Scroll(e).x(), 3);
  EXPECT_EQ(e.GetSavedWorkAreaHCellCnt(), 9);  // the range grew by one column
}

TEST(LadderEditorWindow, FewViewLinesKeepThePositionAtZero) {
  Fixture f(5);
  f.editor->SetVScroll(3);
  // Five lines fit into the ten of the screen, so both the direct call and the page step of the
  // bar must leave the position at 0.
  EXPECT_EQ(Scroll(*f.editor).y(), 0);
  f.editor->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Scroll(*f.editor).y(), 0);
}

TEST(LadderEditorWindow, WheelScrollsByWholeLinesAcrossWindows) {
  Fixture f(100);
  TestEditor& first = *f.editor;
  auto second = f.Make();
  Fixture::Fit(*second, QSize(800, 360));
  // The accumulator is shared by the windows of the process. A remainder left by an earlier test
  // would make the first half notch below scroll too soon.
  kv::LadderViewGeometry::ResetWheelAccumulator();
  first.SetVScroll(5);
  Wheel(first, 60);
  // 60 is half of the 120 that moves one line, so nothing moves yet. The next 60 completes the
  // notch and scrolls from 5 to 4.
  EXPECT_EQ(Scroll(first).y(), 5);
  Wheel(first, 60);
  EXPECT_EQ(Scroll(first).y(), 4);
  // Half a notch in one window and half in another: the second scrolls.
  second->SetVScroll(5);
  Wheel(first, 60);
  Wheel(*second, 60);
  // The first window collected 60 without moving, and the 60 sent to the second window completed
  // the notch. The line is scrolled in the window that gets the completing event.
  EXPECT_EQ(Scroll(first).y(), 4);
  EXPECT_EQ(Scroll(*second).y(), 4);
  // Downward.
  Wheel(first, -240);
  // -240 is two notches, so the position goes from 4 to 6 and no remainder is left in the
  // accumulator.
  EXPECT_EQ(Scroll(first).y(), 6);
  EXPECT_EQ(kv::LadderViewGeometry::WheelAccumulator(), 0);
}

TEST(LadderEditorWindow, WheelZoomStopsAtAQuarter) {
  Fixture f(10);
  f.editor->SetScrollWheelMode(1);
  // One notch changes the zoom by 0.01, and turning the wheel up makes it smaller. The first notch
  // reaches 0.25, the second is held there, and one notch down leads back to 0.26.
  f.editor->SetZoom(0.26);
  Wheel(*f.editor, 120);
  Wheel(*f.editor, 120);
  EXPECT_DOUBLE_EQ(f.editor->GetZoom(), 0.25);
  Wheel(*f.editor, -120);
  EXPECT_NEAR(f.editor->GetZoom(), 0.26, 1e-9);
}

// ---------------------------------------------------------------- width

TEST(LadderEditorWindow, WorkAreaWidthIsAtLeastTheContainerMinimum) {
  Fixture f(10);
  // The view starts scrolled to show that a change of the width takes it back to column 0.
  f.editor->SetHScroll(2);
  f.editor->SetWorkAreaHCellCnt(4);
  // The container minimum of 8 replaces the 4 asked for, and the saved width and the view lines
  // follow the raised value.
  EXPECT_EQ(f.editor->GetWorkAreaHCellCnt(), 8);
  EXPECT_EQ(f.editor->GetSavedWorkAreaHCellCnt(), 8);
  EXPECT_EQ(f.editor->GetLadderCmtViewManager()->GetWidth(), 8);
  EXPECT_EQ(Scroll(*f.editor).x(), 0);
  f.editor->SetWorkAreaHCellCnt(40);  // no upper limit here
  EXPECT_EQ(f.editor->GetWorkAreaHCellCnt(), 40);
  EXPECT_EQ(f.editor->GetReadyFlag(), 1);
}

TEST(LadderEditorWindow, BorderDragRoundsToTheNearerColumn) {
  Fixture f(10);
  TestEditor& e = *f.editor;
  QWidget* vp = e.viewport();
  // The border of a width of 8 at zoom 1 is at 60 + 640 = 700.
  struct Case {
    int release, width;
  };
  // The width is (x - 60) / 80 rounded to the nearer column. 825 gives 9.56 and so 10, while 820
  // gives exactly 9.5 and stays at 9. A drag is also limited: 50 columns become 32, and 2 become
  // the minimum of 8.
  const Case cases[] = {{60 + 9 * 80 + 45, 10}, {60 + 9 * 80 + 40, 9}, {60 + 50 * 80, 32}, {60 + 2 * 80, 8}};
  for (const Case& c : cases) {
    // Each case starts again at 8 columns, because the press at x = 700 hits the border at that
    // width alone.
    e.SetWorkAreaHCellCnt(8);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(700, 20));
    ASSERT_EQ(e.IsViewLineSizeDragging(), 1) << c.release;
    QTest::mouseMove(vp, QPoint(760, 22));
    // During the drag just the position is recorded. The new width is taken from the release
    // point, which differs from this one.
    EXPECT_EQ(e.GetViewLineSizeDragPos(), QPoint(760, 22));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(c.release, 22));
    EXPECT_EQ(e.GetWorkAreaHCellCnt(), c.width) << c.release;
    EXPECT_EQ(e.GetSavedWorkAreaHCellCnt(), c.width) << c.release;
    EXPECT_EQ(e.IsViewLineSizeDragging(), 0);
  }
  // Off the border, or with a tool armed, a press starts no drag.
  e.SetWorkAreaHCellCnt(8);
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(500, 20));
  EXPECT_EQ(e.IsViewLineSizeDragging(), 0);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(500, 20));
  e.StartDrawingLadderObject(new CVRKLadderEntityOpen, 80);
  kv::testing::ScopedMessageBoxes boxes;  // the press enters the contact: the comment area refuses it
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(700, 20));
  EXPECT_EQ(e.IsViewLineSizeDragging(), 0);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(900, 20));
  // The release at 900 would have given more than 8 columns if the press had started a drag, so
  // the unchanged width shows that the armed tool had priority.
  EXPECT_EQ(e.GetWorkAreaHCellCnt(), 8);
  // An abandoned drag restores the saved width.
  e.StartDrawingLadderObject(nullptr, 0);
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(700, 20));
  // Ends the gesture without a button release, so no release point is there to compute a width
  // from.
  e.ClearEditorFlag(0);
  EXPECT_EQ(e.IsViewLineSizeDragging(), 0);
  EXPECT_EQ(e.GetWorkAreaHCellCnt(), 8);
}

// ---------------------------------------------------------------- popup

TEST(LadderEditorWindow, PopupEnablesCommandsFromTheProgramState) {
  Fixture f(10);
  TestEditor& e = *f.editor;
  // The clipboard is shared with other programs and tests, and a ladder block left on it would
  // enable Paste in the first check.
  QApplication::clipboard()->clear();
  const std::vector<int> guarded = {kIdLadderCancel, kIdLadderCut, kIdLadderCopy, kIdLadderPaste,
                                    kIdLadderChangeCurrValue};
  // Calls PreparePopup for each query, since that is where the enabled states are brought up to
  // date. Actions are found by their object name, the command id in decimal. An id without an
  // action counts as disabled.
  auto enabled = [&](int id) {
    QMenu* menu = e.PreparePopup();
    QAction* action = menu->findChild<QAction*>(QString::number(id));
    return action != nullptr && action->isEnabled();
  };
  for (int id : guarded) EXPECT_FALSE(enabled(id)) << id;
  for (int id : {kIdLadderArrow, kIdLadderErase, kIdLadderSelectAll, kIdLadderAddLine, kIdLadderDelLine,
                 kIdLadderRungCommentEdit, kIdLadderSearch, kIdLadderReplace, kIdLadderStepSearch,
                 kIdLadderRegUserFunc})
    EXPECT_TRUE(enabled(id)) << id;
  EXPECT_EQ(e.IsCommandEnabled(kIdLadderForceIo), 0);
  CDiagramMenu* menu = e.GetPopupMenu();
  ASSERT_NE(menu, nullptr);

  // An undo record enables Cancel.
  ASSERT_EQ(f.box.CreateUndo(1, 1, 0, 0), 1);
  // The record is opened by CreateUndo, filled here and closed by the release that follows. The
  // state is queried after the three calls, when the record is complete.
  f.box.PushUndoLadderData(-1, -1, -1, 0, 0, 1);
  f.box.ReleaseUndoLadderData();
  EXPECT_TRUE(enabled(kIdLadderCancel));
  EXPECT_FALSE(enabled(kIdLadderCut));
  // A selection record enables Cut and Copy.
  f.box.GetSelectArray().Add(new CVRKSelectObj);
  EXPECT_TRUE(enabled(kIdLadderCut));
  EXPECT_TRUE(enabled(kIdLadderCopy));
  // Paste depends on the clipboard and not on the selection, so it stays off while Cut and Copy
  // come on.
  EXPECT_FALSE(enabled(kIdLadderPaste));
  // A ladder block on the clipboard enables Paste.
  auto* data = new QMimeData;
  // The payload is eight zero bytes and is enough to enable the command. The clipboard takes over
  // data with the call that follows, so the test must not delete it.
  data->setData(QString::fromLatin1(CDiagramClipboardHandler::kClipboardFormat), QByteArray(8, '\0'));
  QApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(enabled(kIdLadderPaste));
  // Monitoring enables Change Present Value and forced I/O.
  kv::comm::testing::RecordingCommManager comm(0, nullptr, nullptr, nullptr);
  // comm is declared after f and is destroyed before it. The container therefore has to let go of
  // it again at the end of the test.
  comm.MonitorStart(1);
  f.box.SetCommManager(&comm);
  EXPECT_TRUE(enabled(kIdLadderChangeCurrValue));
  EXPECT_EQ(e.IsCommandEnabled(kIdLadderForceIo), 1);
  // The menu is made once and kept.
  EXPECT_EQ(e.GetPopupMenu(), menu);
  f.box.SetCommManager(nullptr);
  QApplication::clipboard()->clear();
}

TEST(LadderEditorWindow, PopupCommandsRunTheirHandlersAndTheRepaintTimer) {
  Fixture f(10);
  TestEditor& e = *f.editor;
  kv::testing::RecordingReceiver view;
  e.SetParentView(&view);
  e.SetCursorCell(QPoint(2, 3));
  e.SetZoom(1.25);
  struct Case {
    int id;
    QString logged;  // empty: nothing recorded by the editor
    bool timer;
  };
  // The timer column separates two groups. The popup commands start the delayed repaint, except
  // Select All, and the three kIdEdit commands run the same handlers as their popup twins without
  // starting it.
  const Case cases[] = {
      {kIdLadderArrow, "", true},
      {kIdLadderCancel, "OnEditUndo", true},
      {kIdLadderCut, "CutLadder", true},
      {kIdLadderCopy, "CopyLadder", true},
      {kIdLadderPaste, "PasteLadder", true},
      {kIdLadderErase, QStringLiteral("Key(%1,1)").arg(Qt::Key_Delete), true},
      {kIdLadderSelectAll, "SelectAll", false},
      {kIdLadderAddLine, "AddLine", true},
      {kIdLadderDelLine, "DeleteLine", true},
      // y = rnd(35 * 3 * 1.25) = rnd(131.25)
      {kIdLadderRungCommentEdit, "DblClk(1,1,131)", true},
      {kIdLadderChangeCurrValue, "", true},
      {kIdLadderSearch, "OnEditFind", true},
      {kIdLadderReplace, "OnEditReplace", true},
      {kIdLadderStepSearch, "OnEditFindStep", true},
      {kIdLadderRegUserFunc, "AddUserLibraryFunction", true},
      {kIdLadderForceIo, "", true},
      {kIdLadderTcSetting, "OnEditTcChange", true},
      {kIdEditCut, "CutLadder", false},
      {kIdEditCopy, "CopyLadder", false},
      {kIdEditPaste, "PasteLadder", false},
  };
  for (const Case& c : cases) {
    e.log.clear();
    // Arms a tool before each command, so that the Arrow case has something to put down.
    e.StartDrawingLadderObject(new CVRKLadderEntityOpen, 80);
    QTest::qWait(0);
    // A timer still running from the previous case would make the check after the command pass or
    // fail for the wrong reason.
    ASSERT_FALSE(e.RepaintTimer().isActive());
    EXPECT_TRUE(e.OnCommand(c.id)) << c.id;
    // An empty text in the table means that no handler was recorded. Comparing the whole list also
    // catches a command that runs two handlers.
    EXPECT_EQ(e.log, c.logged.isEmpty() ? QStringList{} : QStringList{c.logged}) << c.id;
    EXPECT_EQ(e.RepaintTimer().isActive(), c.timer) << c.id;
    if (c.timer) {
      EXPECT_EQ(e.RepaintTimer().interval(), 100);
    }
    if (c.id == kIdLadderArrow) {
      EXPECT_EQ(e.GetDrawingObject(), nullptr);
      EXPECT_EQ(e.GetLadderDrawMode(), 0);
    }
    // Let the timer fire before the next command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !e.RepaintTimer().isActive(); }, 30000)) << c.id;
  }
  // An unknown id returns false, which tells the caller that the command was not handled.
  EXPECT_FALSE(e.OnCommand(12345));
  // The two online commands go to the hosting view.
  ASSERT_EQ(view.received.size(), 2u);
  // Messages arrive in the order of the table. A count of two also shows that none of the other
  // commands sent something to the view.
  EXPECT_EQ(view.received[0].message, kv::UM_CHANGE_PRESENT_VALUE);
  EXPECT_EQ(view.received[0].wParam, 0u);
  EXPECT_EQ(view.received[0].lParam, 0);
  EXPECT_EQ(view.received[1].message, kv::UM_FORCE_IO_AT_CURSOR);

  // A triggered menu action runs its command.
  e.log.clear();
  QMenu* menu = e.PreparePopup();
  // Goes through the action of the menu instead of OnCommand, which also checks the connection
  // between the two.
  menu->findChild<QAction*>(QString::number(kIdLadderAddLine))->trigger();
  EXPECT_EQ(e.log, QStringList{"AddLine"});
}

// ---------------------------------------------------------------- keys

TEST(LadderEditorWindow, DeleteGoesToTheEditorWhileEditingIsPossible) {
  Fixture f(10);
  TestEditor& e = *f.editor;
  // The main program's accelerator: Delete is forced I/O.
  int forced = 0;
  QAction shortcut(&f.host);
  shortcut.setShortcut(QKeySequence(Qt::Key_Delete));
  // This context requires the host to be the active window, which is why the test waits for
  // activation and focus before it sends a key.
  shortcut.setShortcutContext(Qt::WindowShortcut);
  QObject::connect(&shortcut, &QAction::triggered, [&] { ++forced; });
  f.host.addAction(&shortcut);
  f.host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.host));
  e.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return e.hasFocus(); }));

  QTest::keyClick(&e, Qt::Key_Delete);
  // Qt first offers a key to the focused widget as a shortcut override and runs the shortcut
  // unless the widget accepts it. The editor has to claim Delete at that stage. Handling the key
  // press alone would come too late.
  EXPECT_EQ(forced, 0);
  EXPECT_EQ(e.log, QStringList{QStringLiteral("Key(%1,1)").arg(Qt::Key_Delete)});

  // In PAUSE no edit is possible: the shortcut acts as before.
  kv::comm::testing::RecordingCommManager comm(0, nullptr, nullptr, nullptr);
  // The one thing that changes before the same key is sent again is the PLC mode, so the different
  // result comes from the editor's check of whether editing is possible.
  comm.SetPLCMode(33);
  f.box.SetCommManager(&comm);
  e.log.clear();
  QTest::keyClick(&e, Qt::Key_Delete);
  EXPECT_EQ(forced, 1);
  EXPECT_TRUE(e.log.isEmpty());
  // The container must not keep a pointer to comm, which is destroyed before it at the end of the
  // test.
  f.box.SetCommManager(nullptr);

  // Tab and Enter reach the editor.
  e.log.clear();
  QTest::keyClick(&e, Qt::Key_Tab);
  QTest::keyClick(&e, Qt::Key_Return);
  EXPECT_EQ(e.log, (QStringList{QStringLiteral("Key(%1,1)").arg(Qt::Key_Tab),
                                QStringLiteral("Key(%1,1)").arg(Qt::Key_Return)}));
  // Qt would normally use Tab to move to the next widget. The key was logged and the focus is
  // still here, so the editor took it first.
  EXPECT_TRUE(e.hasFocus());
}

TEST(LadderEditorWindow, ReplaceAllMessageIsAnsweredWithZero) {
  Fixture f(10);
  kv::WindowMessageEvent message(kv::UM_REPLACE_ALL, 7, 9);
  // The result and the accepted state start out wrong on purpose, so both checks can pass only if
  // the editor answered the message.
  message.setResult(55);
  message.ignore();
  QApplication::sendEvent(f.editor.get(), &message);
  EXPECT_TRUE(message.isAccepted());
  EXPECT_EQ(message.result(), 0);
}

// ---------------------------------------------------------------- status texts

TEST(LadderEditorWindow, DetailOfTheCursorCell) {
  Fixture f(10);
  TestEditor& e = *f.editor;
  CVRKDeviceEntity x0(nullptr, nullptr);
  x0.SetName(QStringLiteral("X0"));
  x0.SetVariable(QStringLiteral("START"));
  x0.SetComment(QStringLiteral("Start button"));
  auto* contact = new CVRKLadderEntityOpen;
  contact->SetCmdString(QStringLiteral("LOAD X0"));
  // The device texts expected below come from this entity, while the instruction text comes from
  // the command string of the cell.
  contact->GetUsedDeviceEntity()->SetDeviceEntity(&x0);
  Put(*f.grid, 0, 1, contact);
  Put(*f.grid, 0, 2, Link(1, 0));
  PutContacts(*f.grid, 1, 20);  // wraps over several view lines at width 8
  f.grid->GetCmtLine(4)->SetLineKind(1);
  f.Rebuild();
  const CVRKLadderCmtViewManager* views = e.GetLadderCmtViewManager();
  int commentRow = -1;
  int continuedRow = -1;
  int continuingRow = -1;
  for (int r = 0; r < views->GetLineSize(); ++r) {
    const CVRKCurrentWorkArea* wa = views->GetAt(r);
    if (wa->m_nLineNo == 4 && commentRow < 0) commentRow = r;
    if (wa->m_nLineNo == 1 && wa->m_nLeadingMarker != 0 && continuedRow < 0) continuedRow = r;
    if (wa->m_nLineNo == 1 && wa->m_nNextRow != -1 && continuingRow < 0) continuingRow = r;
  }
  ASSERT_GE(commentRow, 0);
  ASSERT_TRUE(f.box.IsRungComment(4));
  ASSERT_GE(continuedRow, 0);
  ASSERT_GE(continuingRow, 0);

  struct Case {
    QPoint cursor;
    int result;
    const char* label;
  };
  // The cursor counts view columns and view lines. With a width of 8 the columns are 0 to 7, so 8
  // is already outside. On a wrapped line column 0 of a continuation and column 7 of a continued
  // row hold the arrows and not cells.
  const Case cases[] = {
      {QPoint(1, 0), 1, "the contact"},
      {QPoint(2, 0), 1, "a link"},
      {QPoint(0, 0), 0, "no cell"},
      {QPoint(1, views->GetLineSize()), 0, "past the view lines"},
      {QPoint(1, -1), 0, "above the view lines"},
      {QPoint(1, commentRow), 0, "a rung-comment line"},
      {QPoint(8, 0), 0, "at the work-area width"},
      {QPoint(0, continuedRow), 0, "the first column of a continuation"},
      {QPoint(7, continuingRow), 0, "the last column of a line that continues"},
  };
  for (const Case& c : cases) {
    e.SetCursorCell(c.cursor);
    // The four texts start filled, so an empty result shows that the call cleared them and didn't
    // just leave them alone when it returned 0.
    QString instruction = "x", device = "x", variable = "x", comment = "x";
    EXPECT_EQ(e.GetDetailCurEntityInfo(instruction, device, variable, comment), c.result) << c.label;
    if (c.result == 0) {
      EXPECT_TRUE(instruction.isEmpty() && device.isEmpty() && variable.isEmpty() && comment.isEmpty()) << c.label;
    }
  }
  e.SetCursorCell(QPoint(1, 0));
  QString instruction, device, variable, comment;
  ASSERT_EQ(e.GetDetailCurEntityInfo(instruction, device, variable, comment), 1);
  EXPECT_EQ(instruction, "LOAD X0");
  EXPECT_EQ(device, "X0");
  EXPECT_EQ(variable, "START");
  EXPECT_EQ(comment, "Start button");
  // A cell without operand: its command text, the others empty.
  e.SetCursorCell(QPoint(2, 0));
  ASSERT_EQ(e.GetDetailCurEntityInfo(instruction, device, variable, comment), 1);
  EXPECT_TRUE(device.isEmpty() && variable.isEmpty() && comment.isEmpty());
  // Scrolled one column: the cursor column counts from the scroll origin.
  e.SetHScroll(1);
  // Cursor column 0 plus scroll origin 1 is grid column 1, the contact again.
  e.SetCursorCell(QPoint(0, 0));
  ASSERT_EQ(e.GetDetailCurEntityInfo(instruction, device, variable, comment), 1);
  EXPECT_EQ(instruction, "LOAD X0");
}

// ---------------------------------------------------------------- keeping in step

TEST(LadderEditorWindow, ViewUpdatesGoToTheMainFrameWithTheirRecord) {
  Fixture f(20);
  TestEditor& e = *f.editor;
  f.box.SetDocument(reinterpret_cast<CDocument*>(&f.host));
  std::vector<std::vector<int>> seen;
  // Copies the numbers out of the record while the message is being handled, so the checks below
  // don't depend on the record still existing after the call.
  f.main.receiver.handler = [&](const kv::testing::ReceivedMessage& m) -> qintptr {
    if (m.message == kv::UM_SYNC_DOCUMENT_VIEWS) {
      const auto [sender, info] = m.args<kv::wm::UM_SYNC_DOCUMENT_VIEWS>();
      EXPECT_EQ(sender, &e);
      seen.push_back({info->m_nRowFlag, info->m_lines[0], info->m_lines[1], info->m_lines[2], info->m_lines[3],
                      info->m_rows[0], info->m_rows[1], info->m_rows[2], info->m_rows[3]});
    }
    return 0;
  };
  e.UpdateLadderAllView_Cmt(3, 5, -1, -1);
  e.UpdateLadderAllView_Wa(3, 5, -1, -1);
  e.UpdateLadderAllView_WaToCmt(2, 4, -1, -1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::vector<int>{0, 3, 5, -1, -1, -1, -1, -1, -1}));
  // The flag tells which half of the record counts: 0 for ladder lines in m_lines, 1 for view
  // lines in m_rows. The unused half stays at -1.
  EXPECT_EQ(seen[1], (std::vector<int>{1, -1, -1, -1, -1, 3, 5, -1, -1}));
  // View lines to ladder lines (one view line per line here); -1 become 0.
  EXPECT_EQ(seen[2], (std::vector<int>{0, 2, 4, 0, 0, -1, -1, -1, -1}));
  // The handler refers to seen and e, which are destroyed before the fixture. A message sent while
  // the fixture is taken down would otherwise use them after their end.
  f.main.receiver.handler = nullptr;
}

TEST(LadderEditorWindow, OnUpdateViewLineInfoRebuildsWhatItIsTold) {
  Fixture f(20);
  TestEditor& e = *f.editor;
  const CVRKLadderCmtViewManager* views = e.GetLadderCmtViewManager();
  ASSERT_EQ(views->GetLineSize(), 20);
  PutContacts(*f.grid, 6, 20);  // now four view lines at width 8
  e.OnUpdateViewLineInfo(100, -1, -1, -1, -1);
  // The grid has changed already, but a first argument of 100 leaves the view lines as they were.
  EXPECT_EQ(views->GetLineSize(), 20);
  e.OnUpdateViewLineInfo(0, 6, 6, -1, -1);
  EXPECT_EQ(views->GetLineSize(), 23);
  EXPECT_EQ(views->GetAt(7)->m_nLineNo, 6);
  EXPECT_EQ(views->GetAt(9)->m_nLineNo, 6);
  EXPECT_EQ(views->GetAt(10)->m_nLineNo, 7);
  // Four times -1: everything, with the line-scroll count reset.
  PutContacts(*f.grid, 9, 20);
  e.OnUpdateViewLineInfo(0, -1, -1, -1, -1);
  EXPECT_EQ(views->GetLineSize(), 26);
  EXPECT_EQ(views->GetAt(12)->m_nLineNo, 9);
  // A width below the container minimum: raised and all rebuilt.
  f.box.SetMinWorkAreaWidth(12);
  e.OnUpdateViewLineInfo(0, 2, 2, -1, -1);
  EXPECT_EQ(e.GetWorkAreaHCellCnt(), 12);
  EXPECT_EQ(views->GetWidth(), 12);
}

TEST(LadderEditorWindow, RefreshRealViewLineReconvertsBothRangesOfAMove) {
  Fixture f(30);
  TestEditor& e = *f.editor;
  // The moved lines come from 10 to 11 and go to 3 to 4. Each range is widened by one line on both
  // sides, which gives 9 to 12 and 2 to 5.
  e.RefreshRealViewLine(0, 1, 10, 11, 3, 4, 0, 0, 0, 0, 0, 0, 0);
  // Destination 2..5, then source 9..12: blocks dropped line by line, then
  // each rung (here one line each) refreshed.
  std::vector<QString> expected;
  for (const auto& [a, b] : {std::pair{2, 5}, std::pair{9, 12}}) {
    for (int l = a; l <= b; ++l) expected.push_back(QStringLiteral("BX_DeleteBlockFromLineNo(%1)").arg(l));
    for (int l = a; l <= b; ++l) expected.push_back(QStringLiteral("RefreshRealNmemonic(%1,0)").arg(l));
  }
  // The whole list is compared, so the order matters: within a range the blocks of all its lines
  // are dropped before the first rung is converted again.
  EXPECT_EQ(f.list->calls, expected);
  // The bracket with the range that starts higher first.
  EXPECT_EQ(e.log, (QStringList{"Run1(1,3,4,10,11,0,0,0)", "Run2(3,4,10,11,0)"}));

  // Overwrite, one range: the bracket's end gets the ranges swapped.
  f.list->calls.clear();
  e.log.clear();
  e.SetInsertMode(0);
  e.RefreshRealViewLine(0, 0, 7, 7, 20, 20, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(e.log, (QStringList{"Run1(0,7,7,7,7,0,0,0)", "Run2(20,20,7,7,0)"}));
  EXPECT_EQ(f.list->calls.front(), "BX_DeleteBlockFromLineNo(19)");
}

TEST(LadderEditorWindow, FindPositionViewCentresAFarLine) {
  Fixture f(100);
  TestEditor& e = *f.editor;
  EXPECT_EQ(e.FindPositionView(60, 3, 0), 1);
  EXPECT_EQ(Scroll(e), QPoint(0, 55));
  EXPECT_EQ(e.GetCursorCell(), QPoint(3, 5));
  // A visible line: the position stays.
  EXPECT_EQ(e.FindPositionView(58, 1, 0), 1);
  EXPECT_EQ(Scroll(e), QPoint(0, 55));
  EXPECT_EQ(e.GetCursorCell(), QPoint(1, 3));
  // Kind 1: the first column; kind 2: the work-area width.
  e.FindPositionView(57, 5, 1);
  EXPECT_EQ(e.GetCursorCell(), QPoint(0, 2));
  e.FindPositionView(57, 5, 2);
  EXPECT_EQ(e.GetCursorCell(), QPoint(8, 2));
}

TEST(LadderEditorWindow, TraceViewMovesTheDebugCursor) {
  Fixture f(100);
  TestEditor& e = *f.editor;
  CDiagramEntity* before = Contact();
  Put(*f.grid, 1, 0, before);
  // The old position carries both marks, the break flag on the cell and the pointer in the
  // container. The trace has to move both, or two cells would show as current.
  before->SetCurBreak(1);
  f.box.SetDebugCursorEntity(before);
  CDiagramEntity* cell = Contact();
  Put(*f.grid, 60, 2, cell);
  CVRKRealNmemonicData instruction;
  CObArray cells;
  cells.Add(cell);
  instruction.SetDiagramEntity(cells);
  f.list->instructionAnswer = &instruction;
  EXPECT_EQ(e.TraceView(42), 1);
  EXPECT_EQ(f.list->calls.front(), "GetRealNmemonicData(&,42)");
  EXPECT_EQ(before->GetCurBreak(), 0);
  EXPECT_EQ(cell->GetCurBreak(), 1);
  EXPECT_EQ(f.box.GetDebugCursorEntity(), cell);
  EXPECT_EQ(Scroll(e), QPoint(0, 52));  // 60 - 10 + 2
  // No instruction at the step; an instruction without cells.
  f.list->instructionAnswer = nullptr;
  // With no instruction for the step the result is 0, and the same holds below for an instruction
  // without cells.
  EXPECT_EQ(e.TraceView(43), 0);
  CVRKRealNmemonicData empty;
  EXPECT_EQ(e.TraceView(nullptr, &empty), 0);
  // The form with a text returns 1 even though the list has no instruction to give at this point.
  EXPECT_EQ(e.TraceView(QStringLiteral("M0"), 2), 1);
}

TEST(LadderEditorWindow, LadderToMnemonicRebuildsTheWholeList) {
  Fixture f(10);
  EXPECT_EQ(f.editor->LadderToNMemonic(), 1);
  // The list may be rebuilt only once and as a whole. The next check makes sure that the call with
  // 0 and -99 isn't made as well.
  EXPECT_EQ(std::count(f.list->calls.begin(), f.list->calls.end(), QStringLiteral("AllRefreshRealNmemonic()")), 1);
  EXPECT_EQ(std::count(f.list->calls.begin(), f.list->calls.end(), QStringLiteral("RefreshRealNmemonic(0,-99)")), 0);
}

// An instruction list whose blocks are a table.
class BlockTable : public kv::testing::FakeLadderCmtNMManager {
 public:
  // An index outside the table, negative ones included, gives null, so a caller that walks the
  // blocks by index can stop there.
  CVRKBlockNmemonicData* GetBlockNmemonicDataFromIndex(int index) override {
    return index >= 0 && index < static_cast<int>(blocks.size()) ? blocks[static_cast<size_t>(index)].get() : nullptr;
  }
  // Writes the start lines of the first and last block instead of real codes, so a test can see
  // which blocks were chosen. A null block shows as -1.
  int BX_GetDownloadCodeString(QString& text, CVRKBlockNmemonicData* first, CVRKBlockNmemonicData* last) override {
    text = QStringLiteral("%1..%2").arg(first ? first->GetBlockStartLineNo() : -1).arg(last ? last->GetBlockStartLineNo() : -1);
    return 1;
  }
  std::vector<std::unique_ptr<CVRKBlockNmemonicData>> blocks;
};

TEST(LadderEditorWindow, DownloadCodesOfTheRungsStartingInTheLines) {
  Fixture f(10);
  auto table = std::make_unique<BlockTable>();
  BlockTable* list = table.get();
  // From here on the container works with the table, so the test uses list and leaves f.list
  // alone.
  f.box.SetLadderCmtNMManager(std::move(table));
  // Rungs on lines 0-2 (steps 0..4), 3-4 (5..7) and 5 (8, 9).
  for (const auto& [line, step, count] : {std::tuple{0, 0, 5}, std::tuple{3, 5, 3}, std::tuple{5, 8, 2}}) {
    auto b = std::make_unique<CVRKBlockNmemonicData>();
    b->SetBlockStartLineNo(line);
    b->SetStartStepNo(step);
    b->SetStepCount(count);
    list->blocks.push_back(std::move(b));
  }
  struct Case {
    int a, b;
    QString text;
    int from, to;
  };
  const Case cases[] = {
      {1, 4, "3..3", 5, 8},   // the rung at 3 alone
      {0, 5, "0..5", 0, 10},  // all three
      {1, 2, "-1..-1", 0, 0}, // no rung starts there
  };
  for (const Case& c : cases) {
    QString text;
    // Starting from -1 shows that the 0 and 0 expected without a rung were written by the call.
    int from = -1;
    int to = -1;
    EXPECT_EQ(f.editor->GetDownloadCodeString(text, from, to, c.a, c.b, c.a, c.b), 1) << c.a << " " << c.b;
    EXPECT_EQ(text, c.text) << c.a << " " << c.b;
    EXPECT_EQ(from, c.from) << c.a << " " << c.b;
    EXPECT_EQ(to, c.to) << c.a << " " << c.b;
  }
}

TEST(LadderEditorWindow, EndLineByContent) {
  Fixture f(20);
  // Without an END box there is no end line, and the answer is -1 rather than the last line.
  EXPECT_EQ(f.editor->GetEndLineNo(), -1);
  // An END box: ladder code 128, command id 0xFFFF; a rung-comment line
  // holding one does not count.
  for (int line : {12, 15}) {
    auto* end = new CVRKLadderEntityAppCmd;
    end->SetLadderCode(128);
    end->SetCommandID(0xFFFF);
    Put(*f.grid, line, 30, end);
  }
  f.grid->GetCmtLine(15)->SetLineKind(1);
  auto* other = new CVRKLadderEntityAppCmd;
  other->SetLadderCode(128);
  other->SetCommandID(0x10);
  Put(*f.grid, 17, 30, other);
  EXPECT_EQ(f.editor->GetEndLineNo(), 12);
  f.editor->SetEndLineNo();
  // GetEndLineNo just searches. The container learns the line from SetEndLineNo.
  EXPECT_EQ(f.box.GetEndLineNo(), 12);
}

}  // namespace

namespace {

TEST(LadderEditorWindow, LeftoversOfTheDiagramEditor) {
  Fixture f(100);
  TestEditor& e = *f.editor;
  // Restraints: 1 inside the virtual size (12 x 8000 cells), 2 inside the
  // margins (60, 0, 1, 0), 0 none.
  struct Case {
    int restraint;
    QRect in;
    QPoint out;
  };
  // The virtual width is 12 * 80 = 960 pixels. Inside the margins the right limit is 960 - 1 - 80
  // = 879 for the left edge, and inside the virtual size it is 960 - 80 = 880. The rectangle is
  // moved and keeps its size.
  const Case cases[] = {
      {2, QRect(10, 5, 80, 35), QPoint(60, 5)},   {2, QRect(900, 5, 80, 35), QPoint(879, 5)},
      {1, QRect(-20, -5, 80, 35), QPoint(0, 0)},  {1, QRect(900, 5, 80, 35), QPoint(880, 5)},
      {0, QRect(-20, -5, 80, 35), QPoint(-20, -5)},
  };
  for (const Case& c : cases) {
    e.SetRestraints(c.restraint);
    QRect r = c.in;
    e.AdjustForRestraints(r);
    EXPECT_EQ(r.topLeft(), c.out) << c.restraint << " " << c.in.x();
    EXPECT_EQ(r.size(), c.in.size());
  }
  // Snapping to the cell step, 88 by the cell height.
  EXPECT_EQ(e.GetGridSizeEx(), QSize(88, 35));
  // Values go to the nearest multiple of 88, on the negative side as well: 130 / 88 = 1.48 gives
  // 88, 140 / 88 = 1.59 gives 176, and -50 / 88 = -0.57 gives -88.
  const std::pair<int, int> xs[] = {{130, 88}, {140, 176}, {-50, -88}, {0, 0}};
  for (const auto& [in, out] : xs) EXPECT_EQ(e.SnapX(in), out) << in;
  EXPECT_EQ(e.SnapY(50), 35);
  EXPECT_EQ(e.SnapY(53), 70);
  e.SetSnapToGrid(0);
  EXPECT_EQ(e.SnapX(130), 130);

  // Panning: the middle button toggles it while a scroll bar exists; the
  // left button ends it.
  QTest::mousePress(e.viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(200, 30));
  EXPECT_EQ(e.GetPanning(), 1);
  EXPECT_EQ(e.GetPanningOrigin(), QPoint(200, 30));
  QTest::mousePress(e.viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(210, 30));
  EXPECT_EQ(e.GetPanning(), 0);
  QTest::mousePress(e.viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(200, 30));
  QTest::mouseClick(e.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 30));
  EXPECT_EQ(e.GetPanning(), 0);
  // Without scroll bars (a short virtual size in a wide window) it stays off.
  e.SetInternalVirtualSize(QSize(4, 5));
  // 1800 pixels show (1800 - 60) / 80 = 21 columns and 360 pixels show 10 lines, more than the 4
  // by 5 cells set above. SetupScrollbars then switches both bars off.
  Fixture::Fit(e, QSize(1800, 360));
  e.SetupScrollbars();
  // The panning check below means something only without bars, so the test stops here if one is
  // still on.
  ASSERT_EQ(e.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  ASSERT_EQ(e.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QTest::mousePress(e.viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(200, 30));
  EXPECT_EQ(e.GetPanning(), 0);
}

}  // namespace

namespace {

TEST(LadderEditorWindow, ViewLinesToTheGridOnAWrappedLine) {
  Fixture f(10);
  TestEditor& e = *f.editor;
  PutContacts(*f.grid, 2, 20);  // four view lines at width 8
  // Two neighbouring cells with code 128 form one box over columns 9 and 10. With the contact
  // after it in column 11 they serve the column counts near the end of the test.
  for (int c : {9, 10}) {
    auto* box = new CVRKLadderEntityAppCmd;
    box->SetLadderCode(128);
    Put(*f.grid, 5, c, box);
  }
  Put(*f.grid, 5, 11, Contact());
  f.Rebuild();
  const CVRKLadderCmtViewManager* views = e.GetLadderCmtViewManager();
  std::vector<int> rows;
  for (int r = 0; r < views->GetLineSize(); ++r)
    if (views->GetAt(r)->m_nLineNo == 2) rows.push_back(r);
  ASSERT_EQ(rows.size(), 4u);
  // The first view line shows columns from 0; a continuation starts with
  // the arrow column and goes on where the one before stopped.
  int line = -1;
  int col = -1;
  e.GetWACurLineColIndex(line, col, rows[0], 3);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(col, 3);
  const CVRKCurrentWorkArea* second = views->GetAt(rows[1]);
  e.GetWACurLineColIndex(line, col, rows[1], 1);
  EXPECT_EQ(line, 2);
  // Column 0 of a continuation is the arrow, so view column 1 is its first real cell.
  EXPECT_EQ(col, second->m_nFirstCol);
  EXPECT_EQ(e.GetWACurColIndex(rows[1], 1), second->m_nFirstCol);
  EXPECT_EQ(e.GetWACurLineIndex(rows[1]), 2);
  EXPECT_EQ(e.GetWACurLineIndex(-1), -1);
  // The first and last view lines of the line from any of its view lines.
  int out = -1;
  e.GetStartWALineBlock(out, rows[2], rows[3]);
  // The block is found from its third and fourth rows, so the walk goes back to the first. The
  // next call starts further up and goes forward to the last.
  EXPECT_EQ(out, rows[0]);
  e.GetEndWALineBlock(out, rows[1], rows[0]);
  EXPECT_EQ(out, rows[3]);
  // A rung-comment line stops the walk without a result.
  f.grid->GetCmtLine(7)->SetLineKind(1);
  // Line kinds set on the grid reach the view records with the rebuild. The walk below would still
  // see an ordinary line without it.
  f.Rebuild();
  out = -5;
  e.GetStartWALineBlock(out, views->GetLineSize() - 3, views->GetLineSize() - 3);
  EXPECT_EQ(views->GetAt(views->GetLineSize() - 3)->m_nLineNo, 7);
  EXPECT_EQ(out, -5);

  // Points past the ends.
  int viewLine = -1;
  int waCol = -1;
  // Both coordinates lie far outside. They are limited to the last view line and to column 9, and
  // the result is still 1.
  EXPECT_EQ(e.GetWALineCol(5000, 35 * 500, viewLine, waCol), 1);
  EXPECT_EQ(viewLine, views->GetLineSize() - 1);
  EXPECT_EQ(waCol, 9);  // width + 1
  EXPECT_EQ(e.GetWALineCol(32, 1, 110, 40, viewLine, waCol), 1);
  EXPECT_EQ(waCol, 0);
  EXPECT_EQ(viewLine, 1);
  // The cell form: with a cell its kind decides; without one, whether the
  // grid holds a cell at the position.
  CVRKLadderEntityVHLine link;
  link.SetVLadderFlag(1);
  link.SetLadderCode(32);
  EXPECT_EQ(e.GetWALineCol(&link, 110, 0, viewLine, waCol), 1);
  EXPECT_EQ(waCol, 0);
  EXPECT_EQ(e.GetWALineCol(nullptr, 85, 70, viewLine, waCol), 1);  // (2, 1): a contact
  EXPECT_EQ(e.GetWALineCol(nullptr, 85, 35, viewLine, waCol), 0);  // (1, 1): empty

  // Columns a work area of 8 shows from a grid column, boxes kept whole.
  EXPECT_EQ(e.GetWAHerizCellCnt(2, 0), 8);
  // The result is the start column plus 8, moved back to where a box begins if it would cut one.
  // From column 2 that is 10, the second cell of the box, so the answer is 9. From column 3 it is
  // 11, a contact, and stays.
  EXPECT_EQ(e.GetWAHerizCellCnt(5, 2), 9);   // index 10 lies in the box: where the box starts
  EXPECT_EQ(e.GetWAHerizCellCnt(5, 1), 9);   // index 9, the box's first cell
  EXPECT_EQ(e.GetWAHerizCellCnt(5, 3), 11);  // index 11, a contact
  EXPECT_EQ(e.GetWAHerizCellCnt(5, 40), 40);  // past the cells: their count
  EXPECT_EQ(e.GetWAHerizCellCnt(-1, 0), 8);

  int zero = 7;
  // 360 / 35 = 10.3, so the partly visible eleventh line is counted here, unlike in the page of
  // the scroll bar.
  EXPECT_EQ(e.GetCurrentWorkAreaList(QRect(0, 0, 800, 360), zero), 11);
  EXPECT_EQ(zero, 0);
}

TEST(LadderEditorWindow, ScrollingByDeltasAndPoints) {
  Fixture f(100);
  TestEditor& e = *f.editor;
  EXPECT_EQ(e.VScroll(1), 1);
  EXPECT_EQ(e.VScroll(-1), -1);
  // The return value is the distance really scrolled. The position is already at 0, so a further
  // step up gives 0.
  EXPECT_EQ(e.VScroll(-1), 0);
  EXPECT_EQ(e.HScroll(1), 1);
  EXPECT_EQ(e.HScroll(-1), -1);
  EXPECT_EQ(Scroll(e), QPoint(0, 0));
  // Points outside the client scroll toward them.
  e.ScrollPoint(QPoint(805, 365));
  // The point is 5 pixels past the right and lower edges of the 800 x 360 client, and the view
  // moves by one cell each way, whatever the distance.
  EXPECT_EQ(Scroll(e), QPoint(1, 1));
  e.ScrollPoint(QPoint(-1, -1));
  EXPECT_EQ(Scroll(e), QPoint(0, 0));
  e.ScrollPoint(QPoint(400, 100));
  EXPECT_EQ(Scroll(e), QPoint(0, 0));
  // The bar's page and ends.
  e.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Scroll(e).y(), 10);
  e.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(Scroll(e).y(), 0);
  e.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(Scroll(e).x(), 3);  // range end 12, limited to 8 - 9 + 4
  // A new size keeps the view line and returns to column 0.
  e.SetVScroll(4);
  Fixture::Fit(e, QSize(700, 300));
  EXPECT_EQ(Scroll(e), QPoint(0, 4));
}

TEST(LadderEditorWindow, WorkAreaRecordsWithoutCaller) {
  Fixture f(10);
  TestEditor& e = *f.editor;
  // The six values differ from one another, so the field check below would notice two arguments
  // stored in each other's place.
  EXPECT_EQ(e.SetCurrentWorkAreaInfo(3, 7, 1, 8, 15, 2, -1), 1);
  const CVRKCurrentWorkArea* wa = e.GetLadderCmtViewManager()->GetAt(3);
  EXPECT_EQ((std::vector<int>{wa->m_nLineNo, wa->m_nRowIndex, wa->m_nFirstCol, wa->m_nLastCol, wa->m_nPrevRow,
                              wa->m_nNextRow}),
            (std::vector<int>{7, 1, 8, 15, 2, -1}));
  // Index 10 is one past the last of the ten view lines, and the call refuses it with 0.
  EXPECT_EQ(e.SetCurrentWorkAreaInfo(10, 7, 1, 8, 15, 2, -1), 0);
  // Spare records: row 0 only, columns 0 to 3.
  EXPECT_EQ(e.SetCurrentWorkAreaInfo(0, 0, 3), 1);
  EXPECT_EQ(e.GetWorkAreaRecord(0)->m_nPrevRow, -1);
  EXPECT_EQ(e.SetCurrentWorkAreaInfo(0, 1, 0), 0);
  EXPECT_EQ(e.SetCurrentWorkAreaInfo(0, 0, 4), 0);
  EXPECT_EQ(e.SetCurrentWorkAreaInfo(1, 0, 0), 0);
  EXPECT_EQ(e.GetTempHLineData(), e.GetTempHLine());
  EXPECT_EQ(e.GetTempVLineData(), e.GetTempVLine());
}

}  // namespace

namespace {

TEST(LadderEditorWindow, ClearEditorFlagEndsTheGesture) {
  Fixture f(10);
  TestEditor& e = *f.editor;
  // Selections left by the pass with 0 are still there in the pass with 1, which adds a second
  // pair and then has to clear both. That is why the pass with 0 runs first and expects a count of
  // 1.
  for (int clear : {0, 1}) {
    f.box.GetSelectArray().Add(new CVRKSelectObj);
    f.box.GetLineSelectArray().Add(new CVRKLineSelectObj);
    e.StartDrawingLadderObject(new CVRKLadderEntityCoil, 112);
    e.ClearEditorFlag(clear);
    EXPECT_EQ(e.GetDrawingObject(), nullptr) << clear;
    EXPECT_EQ(e.GetLadderDrawMode(), 0) << clear;
    // The armed tool is dropped with either value. The argument decides just whether the two
    // selection lists are emptied too.
    EXPECT_EQ(f.box.GetSelectArray().GetSize(), clear == 1 ? 0 : 1) << clear;
    EXPECT_EQ(f.box.GetLineSelectArray().GetSize(), clear == 1 ? 0 : 1) << clear;
  }
}

TEST(LadderEditorWindow, SaveWritesTheHeaderAndClearsModified) {
  Fixture f(10);
  f.box.SetModified(1);
  QStringList out;
  f.editor->Save(out);
  ASSERT_FALSE(out.isEmpty());
  // The first line written is the header that the container builds for itself. Saving also takes
  // back the modified mark set above.
  EXPECT_EQ(out.front(), f.box.GetString());
  EXPECT_EQ(f.editor->IsModified(), 0);
  // This editor had no Create and so has no container. Its calls must answer with empty results, 0
  // or null instead of reaching for one.
  CDiagramEditor unbound;
  QStringList none;
  unbound.Save(none);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(unbound.FromString(QStringLiteral("paper:40,8000;")), 0);
  EXPECT_EQ(unbound.IsModified(), 0);
  EXPECT_EQ(unbound.GetObjectCount(), 0);
  EXPECT_EQ(unbound.GetObject(0), nullptr);
}

}  // namespace
