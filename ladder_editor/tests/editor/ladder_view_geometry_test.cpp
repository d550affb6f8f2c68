// The arithmetic of the ladder editor window, headless: cell sizes, zoom,
// conversions, hit areas, scroll-bar ranges and positions, the wheel and
// the rounding of the work-area border.

#include <gtest/gtest.h>

#include "ladder_editor/editor/LadderViewGeometry.h"

namespace {

using kv::LadderViewGeometry;
using kv::ScrollRange;

// The main program's window: margins (60, 0, 1, 0), zoom 1, width 8, a
// client of 800 x 360 pixels.
LadderViewGeometry MainProgramView() {
  LadderViewGeometry g;
  g.SetMargins(60, 0, 0, 0);
  g.workAreaWidth = 8;
  g.savedWorkAreaWidth = 8;
  g.clientWidth = 800;
  g.clientHeight = 360;
  return g;
}

TEST(LadderViewGeometry, CellSizesByDisplayModeAndZoom) {
  struct Case {
    int mode;
    double zoom;
    int w, h, vw, vh;
  };
  const Case cases[] = {
      {1, 1.0, 80, 35, 8, 5},  {2, 1.0, 80, 35, 8, 5},  {3, 1.0, 80, 55, 8, 9},
      {4, 1.0, 80, 55, 8, 9},  {1, 1.25, 100, 44, 10, 6},  // rnd(43.75) = 44, rnd(6.25) = 6
      {3, 0.5, 40, 28, 4, 5},                               // rnd(27.5) = 28, rnd(4.5) = 5
  };
  for (const Case& c : cases) {
    LadderViewGeometry g;
    g.displayMode = c.mode;
    g.zoom = c.zoom;
    EXPECT_EQ(g.LadderWidth(), 80);
    EXPECT_EQ(g.LadderZoomWidth(), c.w) << c.mode << " " << c.zoom;
    EXPECT_EQ(g.LadderZoomHeight(), c.h) << c.mode << " " << c.zoom;
    EXPECT_EQ(g.LadderZoomVWidth(), c.vw) << c.mode << " " << c.zoom;
    EXPECT_EQ(g.LadderZoomVHeight(), c.vh) << c.mode << " " << c.zoom;
  }
}

TEST(LadderViewGeometry, ZoomIsClampedAboveAQuarter) {
  LadderViewGeometry g;
  const std::pair<double, double> cases[] = {{12, 10.0}, {10.0, 10.0}, {-1, 0.25}, {0, 0.25},
                                             {0.3, 0.3}, {0.25, 0.25}, {1.75, 1.75}};
  for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(g.ClampZoom(in), out) << in;
  // A minimum above the floor is the floor then; the cell height never rounds to 0.
  g.zoomMin = 0.5;
  EXPECT_DOUBLE_EQ(g.ClampZoom(0.3), 0.5);
  g.zoomMin = 0;
  g.zoom = g.ClampZoom(-1);
  EXPECT_GT(g.LadderZoomHeight(), 0);
}

TEST(LadderViewGeometry, MarginsKeepTheRightMarginAtOne) {
  LadderViewGeometry g;
  g.SetMargins(60, 0, 0, 0);
  EXPECT_EQ(g.marginLeft, 60);
  EXPECT_EQ(g.marginTop, 0);
  EXPECT_EQ(g.marginRight, 1);
  EXPECT_EQ(g.marginBottom, 0);
  g.SetMargins(8, 8, 25, 16);
  EXPECT_EQ(g.marginRight, 1);
}

TEST(LadderViewGeometry, ClientValues) {
  LadderViewGeometry g = MainProgramView();
  EXPECT_EQ(g.VisibleColumns(), 9);  // (800 - 60) / 80
  EXPECT_EQ(g.VLadderCount(), 10);   // 360 / 35
  EXPECT_EQ(g.HLadderCount(), 9);    // 9 < 8 + 2
  g.workAreaWidth = 6;
  g.hScroll = 1;
  EXPECT_EQ(g.HLadderCount(), 7);  // 6 - 1 + 2
  EXPECT_EQ(g.CurrentWorkAreaListCount(360), 11);
  g.zoom = 1.5;  // cells 120 x 53, margin 90
  EXPECT_EQ(g.VisibleColumns(), 5);
  EXPECT_EQ(g.VLadderCount(), 6);
}

TEST(LadderViewGeometry, PointConversions) {
  LadderViewGeometry g;
  g.SetMargins(60, 10, 0, 0);
  g.zoom = 1.5;
  EXPECT_EQ(g.ScreenToVirtual(QPoint(100, 3)), QPoint(67, 2));  // 66.67, 2
  EXPECT_EQ(g.VirtualToScreen(QPoint(67, 2)), QPoint(101, 3));  // 100.5 rounds away from zero
  EXPECT_EQ(g.ToWorkArea(QPoint(150, 30)), QPoint(40, 10));
  // A reversed rectangle is ordered first.
  EXPECT_EQ(g.ScreenToVirtual(QRect(QPoint(0, 0), QSize(-30, -15))), QRect(-20, -10, 20, 10));
}

TEST(LadderViewGeometry, WorkAreaColumnsAndLines) {
  struct Case {
    int drawMode, vLink, x, scroll, col;
  };
  // The draw-mode form places a vertical link on the right edge of the cell
  // to the left of the pointer when the pointer is in a cell's left half.
  const Case cases[] = {
      {32, 1, 30, 0, 0},  {32, 1, 110, 0, 0}, {32, 1, 120, 0, 1}, {32, 1, 130, 0, 1},
      {32, 1, 30, 3, 3},  {32, 1, 110, 3, 3}, {32, 1, 120, 3, 4}, {32, 1, 130, 3, 4},
      {32, 0, 110, 0, 1}, {80, 1, 110, 0, 1}, {32, 1, -50, 0, 0},
  };
  for (const Case& c : cases) {
    LadderViewGeometry g;
    g.hScroll = c.scroll;
    EXPECT_EQ(g.WAColIndex(c.drawMode, c.vLink, 0, c.x), c.col) << c.drawMode << " " << c.vLink << " " << c.x;
  }

  LadderViewGeometry g;
  g.workAreaWidth = 8;
  g.hScroll = 2;
  EXPECT_EQ(g.WAColIndex(0, 90), 3);
  EXPECT_EQ(g.WAColIndex(0, 8000), 9);  // at most the width + 1
  EXPECT_EQ(g.WAColIndex(0, -300), 0);
  g.vScroll = 4;
  EXPECT_EQ(g.WALineIndex(34), 4);
  EXPECT_EQ(g.WALineIndex(35), 5);
  EXPECT_EQ(g.WALineIndexIn(35 * 20, 10), 9);  // below the last view line: the last
  g.vScroll = 0;
  EXPECT_EQ(g.WALineIndex(-80), 0);
  g.displayMode = 3;
  EXPECT_EQ(g.WALineIndex(54), 0);
  EXPECT_EQ(g.WALineIndex(55), 1);
}

TEST(LadderViewGeometry, HitAreas) {
  LadderViewGeometry g = MainProgramView();
  // The line-selection strip: 0 .. left margin.
  for (const auto& [x, in] : std::vector<std::pair<int, bool>>{{-1, false}, {0, true}, {60, true}, {61, false}})
    EXPECT_EQ(g.IsSelectLineBlock(x), in) << x;

  // The border: from 2 pixels left to 1 pixel right of the work area's edge
  // (60 + 8 * 80 = 700 at zoom 1).
  for (const auto& [x, in] :
       std::vector<std::pair<int, bool>>{{697, false}, {698, true}, {700, true}, {701, true}, {702, false}})
    EXPECT_EQ(g.IsSelectViewLineSizeBorder(x), in) << x;
  // At zoom 1.5 the band is in pixels: rnd(1.5 (x - 60)) within 958 .. 961.
  g.zoom = 1.5;
  for (const auto& [x, in] :
       std::vector<std::pair<int, bool>>{{698, false}, {699, true}, {700, true}, {701, false}})
    EXPECT_EQ(g.IsSelectViewLineSizeBorder(x), in) << x;
  // Scrolled by two columns, the edge moves left by two cells.
  g.zoom = 1.0;
  g.hScroll = 2;
  EXPECT_TRUE(g.IsSelectViewLineSizeBorder(540));
  EXPECT_FALSE(g.IsSelectViewLineSizeBorder(700));

  // The vertical-link band of a cell: 72 .. 80 within it.
  g.hScroll = 0;
  for (const auto& [x, in] : std::vector<std::pair<int, bool>>{
           {71, false}, {72, true}, {79, true}, {80, false}, {151, false}, {152, true}, {159, true}})
    EXPECT_EQ(g.PtInVLineRect(0, x), in) << x;
  g.hScroll = 3;  // the column is taken relative to the scroll origin
  EXPECT_TRUE(g.PtInVLineRect(0, 75));

  g.zoom = 2.0;
  EXPECT_TRUE(g.PtInStepNoAreaRect(QPoint(120, 359)));
  EXPECT_FALSE(g.PtInStepNoAreaRect(QPoint(121, 10)));
}

TEST(LadderViewGeometry, ScrollBarRangesOfTheMainProgramView) {
  const LadderViewGeometry g = MainProgramView();
  const LadderViewGeometry::ScrollSetup s = g.SetupScrollbars(12, 8000, 0);
  EXPECT_TRUE(s.hWanted);  // 8 + 2 >= 9 visible columns
  EXPECT_TRUE(s.vWanted);
  EXPECT_EQ(s.h, (ScrollRange{0, 12, 9}));
  // The vertical range starts at one screen of view lines.
  EXPECT_EQ(s.v, (ScrollRange{0, 10, 10}));
  EXPECT_EQ(s.lineScroll, 10);
  // A count already past one screen stays.
  EXPECT_EQ(g.SetupScrollbars(12, 8000, 37).v, (ScrollRange{0, 37, 10}));

  // A wide client: no horizontal bar, the range stays (columns < pixels).
  LadderViewGeometry wide = MainProgramView();
  wide.clientWidth = 2000;
  EXPECT_FALSE(wide.SetupScrollbars(12, 8000, 0).hWanted);
  // Zoomed out, the pages are counted over the unzoomed client.
  LadderViewGeometry small = MainProgramView();
  small.zoom = 0.5;
  const LadderViewGeometry::ScrollSetup z = small.SetupScrollbars(12, 8000, 0);
  EXPECT_EQ(z.h.page, 19);  // (1600 - 60) / 80
  EXPECT_EQ(z.v.page, 20);  // 720 / 35
}

TEST(LadderViewGeometry, ScrollPositionLimits) {
  LadderViewGeometry g = MainProgramView();
  bool grow = false;
  // Vertical: the range grows by one line whenever a position reaches past
  // it; positions stop one line below (view lines - visible lines).
  const ScrollRange v{0, 10, 10};
  EXPECT_EQ(g.LimitVScroll(0, v, 100, grow), 0);
  EXPECT_FALSE(grow);
  EXPECT_EQ(g.LimitVScroll(1, v, 100, grow), 1);
  EXPECT_TRUE(grow);
  EXPECT_EQ(g.LimitVScroll(95, v, 100, grow), 89);
  EXPECT_EQ(g.LimitVScroll(3, v, 5, grow), 0);  // 5 view lines: stays 0
  EXPECT_EQ(g.LimitVScroll(-4, v, 100, grow), 0);
  // Horizontal: at most width - visible columns + 4.
  const ScrollRange h{0, 12, 9};
  EXPECT_EQ(g.LimitHScroll(2, h, grow), 2);
  EXPECT_FALSE(grow);
  EXPECT_EQ(g.LimitHScroll(7, h, grow), 3);
  EXPECT_TRUE(grow);
  // Below zoom 1 the range maximum is zoomed before the comparison.
  g.zoom = 0.5;  // 19 visible columns
  g.LimitHScroll(0, ScrollRange{0, 40, 19}, grow);
  EXPECT_FALSE(grow);  // 19 > rnd(20) no
  g.LimitHScroll(0, ScrollRange{0, 36, 19}, grow);
  EXPECT_TRUE(grow);  // 19 > rnd(18)
  EXPECT_EQ(g.RangeMaxForLimit(13), 7);

  // Scroll-bar codes.
  const ScrollRange r{0, 20, 5};
  struct Case {
    int code, current, thumb, expected;
  };
  const Case cases[] = {{kv::SB_LINEUP, 0, 0, 0},       {kv::SB_LINEUP, 4, 0, 3},     {kv::SB_LINEDOWN, 20, 0, 20},
                        {kv::SB_LINEDOWN, 4, 0, 5},     {kv::SB_PAGEUP, 3, 0, 0},     {kv::SB_PAGEDOWN, 18, 0, 20},
                        {kv::SB_PAGEDOWN, 4, 0, 9},     {kv::SB_THUMBTRACK, 4, 11, 11}, {kv::SB_THUMBPOSITION, 4, 7, 7},
                        {kv::SB_TOP, 9, 0, 0},          {kv::SB_BOTTOM, 9, 0, 20},    {kv::SB_ENDSCROLL, 9, 3, 9}};
  for (const Case& c : cases)
    EXPECT_EQ(LadderViewGeometry::ScrollActionPosition(c.code, c.current, c.thumb, r), c.expected) << c.code;
}

TEST(LadderViewGeometry, WheelAccumulatorIsSharedAndKeepsTheRemainder) {
  LadderViewGeometry::ResetWheelAccumulator();
  EXPECT_EQ(LadderViewGeometry::WheelLines(60, true), 0);
  EXPECT_EQ(LadderViewGeometry::WheelAccumulator(), 60);
  EXPECT_EQ(LadderViewGeometry::WheelLines(60, true), 1);
  EXPECT_EQ(LadderViewGeometry::WheelAccumulator(), 0);
  // Toward zero both ways; without a range nothing is taken off.
  EXPECT_EQ(LadderViewGeometry::WheelLines(-250, true), -2);
  EXPECT_EQ(LadderViewGeometry::WheelAccumulator(), -10);
  EXPECT_EQ(LadderViewGeometry::WheelLines(250, false), 2);
  EXPECT_EQ(LadderViewGeometry::WheelAccumulator(), 240);
  LadderViewGeometry::ResetWheelAccumulator();
}

TEST(LadderViewGeometry, BorderRoundsHalfACellAndKeepsTheLimits) {
  LadderViewGeometry g = MainProgramView();
  struct Case {
    int x, scroll, width;
  };
  const Case cases[] = {
      {60 + 9 * 80 + 45, 0, 10},  // past half a cell: the next column
      {60 + 9 * 80 + 40, 0, 9},   // exactly half: not
      {60 + 9 * 80 + 41, 2, 12},  // plus the scroll position
      {60 + 3 * 80, 0, 8},        // below the minimum: the minimum
      {60 + 8 * 80, 0, 8},        // at the minimum: the minimum
      {60 + 40 * 80, 0, 32},      // past the maximum: the maximum
      {20, 0, 8},
  };
  for (const Case& c : cases) {
    g.hScroll = c.scroll;
    EXPECT_EQ(g.BorderWidth(c.x, 8, 32), c.width) << c.x << " " << c.scroll;
  }
}

}  // namespace
