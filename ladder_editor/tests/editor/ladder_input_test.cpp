// The ladder editor's input: the auto-scroll rounds and their runner, the
// tool cursors, focus and timers.

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <vector>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderAutoScroll.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/scoped_input_state.h"
#include "platform/testing/test_support.h"

namespace {

using kv::AutoScrollRound;
using kv::AutoScrollRounds;
using kv::ScreenRect;

// ---- The rounds ----

const ScreenRect kWindow{100, 100, 500, 400};

// One call to Round() with its pointer and button state, and the answer expected back. In both
// code fields -1 means nothing is posted on that axis, which leaves 0 free as a real scroll code.
struct RoundCase {
  const char* name;
  double zoom;
  QPoint pointer;
  bool button;
  bool paste;
  // A post needs more than the full period: with a period of 150 the row at 150 expects nothing
  // and the row at 151 a scroll.
  qint64 at;  // ms after the start
  bool end;
  int hCode;
  // Inside the edge zone the vertical codes are 0 at the top and 1 at the bottom; on or beyond an
  // edge they are 2 and 3. The horizontal axis keeps 0 and 1 in both situations.
  int vCode;
};

TEST(AutoScrollRounds, OneRoundFromTheStart) {
  const int midY = 250;
  // Rows on or beyond an edge follow period = 200 - distance, held at 100 or more: 40 above gives
  // 160, 20 left gives 180, the edge itself 200. In the corner rows the horizontal distance of 10
  // alone would give 190, yet both axes post at 101, because the vertical distance of 150 sets the
  // period.
  const RoundCase cases[] = {
      // 9 px inside the right edge at zoom 1: one column every 400 ms.
      {"zone right at 400", 1.0, {500 - 9, midY}, true, false, 400, false, -1, -1},
      {"zone right past 400", 1.0, {500 - 9, midY}, true, false, 401, false, 1, -1},
      {"clear of the zone ends", 1.0, {500 - 10, midY}, true, false, 1000, true, -1, -1},
      {"zone left", 1.0, {100 + 9, midY}, true, false, 401, false, 0, -1},
      {"zone top", 1.0, {300, 100 + 9}, true, false, 401, false, -1, 0},
      {"zone bottom", 1.0, {300, 400 - 9}, true, false, 401, false, -1, 1},
      // Beyond the edges the period shortens with the distance.
      {"50 below at 150", 1.0, {300, 450}, true, false, 150, false, -1, -1},
      {"50 below past 150", 1.0, {300, 450}, true, false, 151, false, -1, 3},
      {"100 below past 100", 1.0, {300, 500}, true, false, 101, false, -1, 3},
      {"150 below past 100", 1.0, {300, 550}, true, false, 101, false, -1, 3},
      {"on the bottom edge", 1.0, {300, 400}, true, false, 201, false, -1, 3},
      {"above the top", 1.0, {300, 60}, true, false, 161, false, -1, 2},
      {"left of the left", 1.0, {80, midY}, true, false, 181, false, 0, -1},
      // A negative screen coordinate counts as 0: d = 100, period 100.
      {"negative x", 1.0, {-50, midY}, true, false, 101, false, 0, -1},
      // Both axes: horizontal and vertical together, at the vertical period.
      {"corner at vertical period", 1.0, {510, 550}, true, false, 101, false, 1, 3},
      {"corner before it", 1.0, {510, 550}, true, false, 100, false, -1, -1},
      // Zoom 0.5: no zone inside the window.
      {"half zoom inside edge", 0.5, {500 - 1, midY}, true, false, 1000, true, -1, -1},
      {"half zoom on edge", 0.5, {500, midY}, true, false, 201, false, 1, -1},
      // Buttons up outside the window end, unless a pasted block follows.
      {"buttons up", 1.0, {600, midY}, false, false, 1000, true, -1, -1},
      {"buttons up pasting", 1.0, {600, midY}, false, true, 1000, false, 1, -1},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    AutoScrollRounds rounds;
    rounds.Start(kWindow, kv::AutoScrollZoomStep(c.zoom), 1000);
    const AutoScrollRound r = rounds.Round(c.pointer, c.button, c.paste, 1000 + c.at);
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.hCode, c.hCode);
    EXPECT_EQ(r.vCode, c.vCode);
  }
}

// With a period of 150 polled every 10 ms, the first post comes at 160. The next is measured from
// there: at 310 exactly 150 have passed, which is not enough, so it comes at 320. After 960 the
// next would be 1120, outside the loop.
TEST(AutoScrollRounds, PacesPostsFromTheLastOne) {
  AutoScrollRounds rounds;
  rounds.Start(kWindow, 1, 0);
  std::vector<qint64> posts;
  for (qint64 t = 0; t <= 1000; t += 10) {
    const AutoScrollRound r = rounds.Round({300, 450}, true, false, t);  // 50 below: 150 ms
    ASSERT_FALSE(r.end);
    if (r.vCode >= 0) posts.push_back(t);
  }
  EXPECT_EQ(posts, (std::vector<qint64>{160, 320, 480, 640, 800, 960}));
}

// A round sets the period even when it posts nothing, as both calls here are at time 0. The second
// pointer is near no edge and must leave the earlier 150 standing.
TEST(AutoScrollRounds, PeriodKeptWhenAnAxisStops) {
  AutoScrollRounds rounds;
  rounds.Start(kWindow, 1, 0);
  rounds.Round({300, 450}, true, false, 0);
  EXPECT_EQ(rounds.Period(), 150);
  rounds.Round({300, 250}, true, false, 0);  // clear of the zone: ends, period unchanged
  EXPECT_EQ(rounds.Period(), 150);
}

// The band is a fifth of the size in the second argument, rounded down but at least 1, measured
// inward from the window rectangle with its limits included. Size 4 gives 0, raised to 1, so x =
// 99 and 1 are in, 98 and 2 out. Size 50 gives 10, so 90 is in and 89 out.
TEST(AutoScrollStartBand, FifthOfTheClientAtLeastOnePixel) {
  const ScreenRect w{0, 0, 100, 100};
  EXPECT_TRUE(kv::InAutoScrollStartBand(w, {4, 4}, {99, 50}));
  EXPECT_FALSE(kv::InAutoScrollStartBand(w, {4, 4}, {98, 50}));
  EXPECT_TRUE(kv::InAutoScrollStartBand(w, {4, 4}, {1, 50}));
  EXPECT_FALSE(kv::InAutoScrollStartBand(w, {4, 4}, {2, 50}));
  EXPECT_TRUE(kv::InAutoScrollStartBand(w, {50, 50}, {90, 50}));
  EXPECT_FALSE(kv::InAutoScrollStartBand(w, {50, 50}, {89, 50}));
  EXPECT_TRUE(kv::InAutoScrollStartBand(w, {50, 50}, {50, 10}));
  EXPECT_TRUE(kv::InAutoScrollStartBand(w, {50, 50}, {50, 90}));
}

// ---- The cursors ----

TEST(LadderCursors, CodesGiveTheirResources) {
  const std::pair<int, int> table[] = {{16, 9220},  {48, 9131},  {64, 9140},  {80, 9150},  {96, 9160},
                                       {97, 9210},  {112, 9190}, {113, 9221}, {114, 9222}, {128, 9200},
                                       {256, 9170}, {257, 9180}, {258, 9017}, {259, 9018}, {2432, 9223}};
  for (const auto& [code, id] : table) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CDiagramEditor::CursorResourceOf(code), id);
    const QCursor c = CDiagramEditor::GetMyCursor(code);
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_FALSE(c.pixmap().isNull());
  }
  // Codes without a resource give 0 and the plain arrow. 49 and 129 directly follow the listed 48
  // and 128, so a lookup by range instead of by exact code would fail here.
  for (int code : {0, 32, 49, 129, 130, 1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CDiagramEditor::CursorResourceOf(code), 0);
    EXPECT_EQ(CDiagramEditor::GetMyCursor(code).shape(), Qt::ArrowCursor);
  }
}

// ---- The editor ----

class InputEditor : public CVRKLadderEditor {
 public:
  // Both axes share one list, so the tests can check the order of horizontal and vertical calls
  // too.
  QStringList log;
  void OnHScroll(int code, int thumb) override {
    log << QStringLiteral("H%1").arg(code);
    CVRKLadderEditor::OnHScroll(code, thumb);
  }
  void OnVScroll(int code, int thumb) override {
    log << QStringLiteral("V%1").arg(code);
    CVRKLadderEditor::OnVScroll(code, thumb);
  }
};

struct Fixture {
  Fixture() {
    auto made = std::make_unique<CVRKLadderCmtManager>();
    made->AddLineObArray(99);
    box.SetLadderCmtManager(std::move(made));
    box.SetLadderCmtNMManager(std::make_unique<kv::testing::FakeLadderCmtNMManager>());
    host.resize(900, 500);
    editor = std::make_unique<InputEditor>();
    editor->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    editor->SetupScrollbars();
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  ScreenRect W() const { return editor->AutoScrollWindowRect(); }
  // A window point at the global point.
  QPoint Local(const QPoint& global) const { return editor->viewport()->mapFromGlobal(global); }

  kv::testing::ScopedMainWindow main;
  kv::testing::ScopedClock clock{1000};
  kv::testing::ScopedInputState input;
  CVRKLadderEntityContainer box;
  QWidget host;
  // Declared last and so destroyed first, while the host and the container whose addresses went to
  // Create() still exist.
  std::unique_ptr<InputEditor> editor;
};

// The origin is mapped from the editor and not from its viewport, which leaves out the scroll
// bars. The right side is left + width, one more than QRect::right() would give.
TEST(AutoScrollRunner, WindowRectIncludesTheBarsOnePastTheEnd) {
  Fixture f;
  const QPoint tl = f.editor->mapToGlobal(QPoint(0, 0));
  const ScreenRect w = f.W();
  EXPECT_EQ(w.left, tl.x());
  EXPECT_EQ(w.top, tl.y());
  EXPECT_EQ(w.right, tl.x() + f.editor->width());
  EXPECT_EQ(w.bottom, tl.y() + f.editor->height());
}

// The pointer is 20 px right of the window and 100 px below it, so the vertical distance sets a
// common period of 100. The first round, with the clock unmoved, posts nothing but goes on; 101 ms
// later both axes post.
TEST(AutoScrollRunner, ScrollsHorizontalFirstThenEndsWithButtonsUp) {
  Fixture f;
  const ScreenRect w = f.W();
  const QPoint corner(w.right + 20, w.bottom + 100);
  f.input.setPos(corner);
  f.input.setButtons(Qt::LeftButton);
  EXPECT_EQ(f.editor->GoAutoScroll(f.Local(corner), 0), 1);
  CVRKEditorAutoScrollThread* runner = f.editor->AutoScrollThread();
  ASSERT_NE(runner, nullptr);
  EXPECT_TRUE(runner->IsRunning());
  // A second move starts nothing.
  EXPECT_EQ(f.editor->GoAutoScroll(f.Local(corner), 0), 1);
  EXPECT_EQ(f.editor->AutoScrollThread(), runner);

  EXPECT_TRUE(runner->RunRound());
  EXPECT_TRUE(f.editor->log.isEmpty());
  f.clock.advance(101);
  EXPECT_TRUE(runner->RunRound());
  EXPECT_EQ(f.editor->log, (QStringList{"H1", "V3"}));

  // The pointer is still outside the window, so letting go of the buttons is what ends the scroll.
  // The runner object outlives its run, so IsRunning() can still be asked.
  f.input.setButtons(Qt::NoButton);
  EXPECT_FALSE(runner->RunRound());
  EXPECT_EQ(f.editor->GetAutoScrollFlag(), 0);
  EXPECT_FALSE(runner->IsRunning());
}

TEST(AutoScrollRunner, PointerInsideTheBandButClearOfTheZoneEndsInTheFirstRound) {
  Fixture f;
  const ScreenRect w = f.W();
  // The start band, a fifth of the client, is far wider than 10 px here, so a runner starts. The
  // round's own zone reaches just 9 px inward, so the first round ends it.
  const QPoint p(w.right - 10, (w.top + w.bottom) / 2);
  f.input.setPos(p);
  f.input.setButtons(Qt::LeftButton);
  ASSERT_EQ(f.editor->GoAutoScroll(f.Local(p), 0), 1);
  // Longer than the slowest period of 400 ms, so the empty log comes from the pointer's place and
  // not from a post that was not yet due.
  f.clock.advance(1000);
  EXPECT_FALSE(f.editor->AutoScrollThread()->RunRound());
  EXPECT_EQ(f.editor->GetAutoScrollFlag(), 0);
  EXPECT_TRUE(f.editor->log.isEmpty());
}

TEST(AutoScrollRunner, OutsideTheBandStartsNothing) {
  Fixture f;
  const ScreenRect w = f.W();
  const QPoint p((w.left + w.right) / 2, (w.top + w.bottom) / 2);
  EXPECT_EQ(f.editor->GoAutoScroll(f.Local(p), 0), 0);
  EXPECT_EQ(f.editor->AutoScrollThread(), nullptr);
}

TEST(AutoScrollRunner, PastePlacementGoesOnWithoutButtons) {
  Fixture f;
  const ScreenRect w = f.W();
  const QPoint p(w.right + 100, (w.top + w.bottom) / 2);
  f.input.setPos(p);
  // Takes the place of a held button, which this test never sets.
  f.editor->SetPastePlacement(1);
  ASSERT_EQ(f.editor->GoAutoScroll(f.Local(p), 0), 1);
  f.clock.advance(101);
  EXPECT_TRUE(f.editor->AutoScrollThread()->RunRound());
  EXPECT_EQ(f.editor->log, QStringList{"H1"});
}

TEST(AutoScrollRunner, RunsFromItsTimerAndDiesWithTheEditor) {
  Fixture f;
  const ScreenRect w = f.W();
  const QPoint p(w.right + 100, w.bottom + 100);
  f.input.setPos(p);
  f.input.setButtons(Qt::LeftButton);
  ASSERT_EQ(f.editor->GoAutoScroll(f.Local(p), 0), 1);
  f.clock.advance(500);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.editor->log.isEmpty(); }, 30000));
  // The button is still down and the pointer outside, so the editor goes away in the middle of a
  // scroll.
  f.editor.reset();
  // Past the moment the runner's next round would have come: a round on the
  // destroyed window would run here.
  kv::testing::RunTimersStartedBefore(CVRKEditorAutoScrollThread::kIntervalMs);
}

TEST(EditorFocus, FocusSetsTheFocusWindowAndLeavingStartsTheRepaint) {
  Fixture f;
  QWidget other(&f.host);
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  f.host.activateWindow();
  other.setFocus();
  (void)QTest::qWaitFor([&] { return other.hasFocus(); }, 2000);
  f.box.SetCurrFocusWindow(0, nullptr);
  f.editor->setFocus();
  (void)QTest::qWaitFor([&] { return f.editor->hasFocus(); }, 2000);
  int kind = 0;
  // The platform may refuse to give the window real focus, so this part is checked when focus did
  // arrive. The direct calls to OnSetFocus() and OnKillFocus() below cover the handlers in either
  // case.
  if (f.editor->hasFocus()) {
    EXPECT_EQ(f.box.GetCurrFocusWindow(kind), f.editor.get());
    EXPECT_EQ(kind, 1);
  }
  f.editor->OnSetFocus();
  EXPECT_EQ(f.box.GetCurrFocusWindow(kind), f.editor.get());
  EXPECT_EQ(kind, 1);
  f.editor->OnKillFocus();
  EXPECT_TRUE(f.editor->RepaintTimer().isActive());
  EXPECT_TRUE(f.editor->RepaintTimer().isSingleShot());
  f.editor->OnTimer(13);
  EXPECT_FALSE(f.editor->RepaintTimer().isActive());
}

TEST(EditorFocus, PanningTimerIsKilledWhenItFires) {
  Fixture f;
  // The accessor hands out a const reference, hence the cast. Panning itself is not on; the timer
  // is started alone to see that its first firing leaves it stopped.
  const_cast<QTimer&>(f.editor->PanningTimer()).start(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.editor->PanningTimer().isActive(); }, 30000));
}

TEST(EditorCursor, ArmedToolShowsItsCursor) {
  Fixture f;
  f.editor->StartDrawingLadderObject(nullptr, 80);
  EXPECT_EQ(f.editor->OnSetCursor(), 1);
  EXPECT_EQ(f.editor->viewport()->cursor().shape(), Qt::BitmapCursor);
  // No OnSetCursor() call follows, so disarming the tool has to put the arrow back by itself.
  f.editor->StartDrawingLadderObject(nullptr, 0);
  EXPECT_EQ(f.editor->viewport()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
