#pragma once
// The arithmetic of the ladder editor window: cell sizes in both display
// heights, zoom, the conversions between window points, view lines and
// work-area columns, the hit areas, the scroll-bar ranges, the wheel
// accumulator and the rounding of a dragged work-area border.
//
// A plain value: the window copies its state into it (client size, margins,
// zoom, widths, scroll positions) and asks. All lengths are in unzoomed
// units unless a name says pixels; rnd() rounds halves away from zero and a
// quotient of integers is truncated toward zero.

#include <QPoint>
#include <QRect>

namespace kv {

// Rounds to the nearest integer, halves away from zero.
int Rnd(double value);

// One scroll bar's range as the window keeps it: positions min .. max - page
// + 1 are reachable, page is the visible part. All 0: no scrolling.
struct ScrollRange {
  int min = 0;
  int max = 0;
  int page = 0;
  bool operator==(const ScrollRange&) const = default;
};

class LadderViewGeometry {
 public:
  static constexpr int kCellWidth = 80;
  static constexpr int kVLinkWidth = 8;
  static constexpr int kVirtualLines = 8000;
  // The lowest zoom: below it the cell height would round to nothing.
  static constexpr double kZoomFloor = 0.25;

  // ---- State (copied in by the window) ----
  int displayMode = 1;
  double zoom = 1.0;
  double zoomStep = 0.01;
  double zoomMax = 10.0;
  double zoomMin = 0.0;
  int marginLeft = 8;
  int marginTop = 8;
  int marginRight = 8;
  int marginBottom = 16;
  int workAreaWidth = 8;       // cells
  int savedWorkAreaWidth = 8;  // cells; also the horizontal scroll range
  int hScroll = 0;             // first visible work-area column
  int vScroll = 0;             // first visible view line
  int clientWidth = 0;         // pixels
  int clientHeight = 0;        // pixels

  // ---- Cell sizes ----
  int LadderWidth() const { return kCellWidth; }
  int LadderHeight() const;
  int LadderVWidth() const { return kVLinkWidth; }
  int LadderVHeight() const;
  int LadderZoomWidth() const { return Rnd(LadderWidth() * zoom); }
  int LadderZoomHeight() const { return Rnd(LadderHeight() * zoom); }
  int LadderZoomVWidth() const { return Rnd(LadderVWidth() * zoom); }
  int LadderZoomVHeight() const { return Rnd(LadderVHeight() * zoom); }

  // The zoom `z` becomes: clamped to [max(zoom minimum, 0.25), zoom maximum].
  double ClampZoom(double z) const;
  // Margins as stored: the right margin is always 1.
  void SetMargins(int left, int top, int right, int bottom);

  // ---- Values of the client rectangle ----
  // Fully visible cell columns and view lines.
  int VisibleColumns() const;
  int VLadderCount() const;
  // The visible columns when fewer than width + 2, else width - h + 2.
  int HLadderCount() const;
  // View lines a rectangle reaching down to `bottom` shows, a partial one
  // included.
  int CurrentWorkAreaListCount(int bottom) const;

  // ---- Point conversions ----
  QPoint ScreenToVirtual(const QPoint& p) const;
  QRect ScreenToVirtual(const QRect& r) const;  // r as (left, top, right, bottom)
  QPoint VirtualToScreen(const QPoint& p) const;
  QRect VirtualToScreen(const QRect& r) const;
  // A window point in unzoomed units, margins included: rnd(p / zoom).
  QPoint Unzoomed(const QPoint& window) const { return ScreenToVirtual(window); }
  // A window point in work-area coordinates: rnd(p / zoom) - margins.
  QPoint ToWorkArea(const QPoint& window) const;

  // ---- Work-area position of a work-area point ----
  int WALineIndex(int y) const;
  int WAColIndex(int y, int x) const;
  int WAColIndex(int drawMode, int vLinkFlag, int y, int x) const;
  // WALineIndex limited to the last of `viewLines` view lines.
  int WALineIndexIn(int y, int viewLines) const;

  // ---- Hit areas ----
  // x unzoomed, margins included: 0 <= x <= left margin.
  bool IsSelectLineBlock(int x) const;
  // x unzoomed, margins included: within 2 pixels left and 1 pixel right of
  // the work area's right edge.
  bool IsSelectViewLineSizeBorder(int x) const;
  // x in work-area coordinates: in the vertical-link band (72 .. 80) of its
  // cell.
  bool PtInVLineRect(int y, int x) const;
  // A window point in the left-margin strip.
  bool PtInStepNoAreaRect(const QPoint& window) const;

  // ---- Scroll bars ----
  struct ScrollSetup {
    bool hWanted = false;
    bool vWanted = false;
    ScrollRange h;
    ScrollRange v;
    int lineScroll = 0;  // the view-line manager's count afterwards
  };
  // The bars for a virtual size (cells, lines) and the manager's
  // line-scroll count.
  ScrollSetup SetupScrollbars(int virtualWidth, int virtualHeight, int lineScroll) const;
  // A range maximum as the position rules read it (zoomed below zoom 1).
  int RangeMaxForLimit(int rangeMax) const;
  // The horizontal position `pos` would become; `grow` is set when the
  // saved width must grow by one first (pos + visible columns beyond the
  // range).
  int LimitHScroll(int pos, const ScrollRange& range, bool& grow) const;
  // The same for the vertical position with `viewLines` view lines; `grow`
  // when the line-scroll count must grow by one first.
  int LimitVScroll(int pos, const ScrollRange& range, int viewLines, bool& grow) const;
  // The new position of a scroll-bar action (SB code) from `current`.
  static int ScrollActionPosition(int code, int current, int thumb, const ScrollRange& range);

  // ---- The work-area border ----
  // The width a border released at x (unzoomed, margins included) gives.
  int BorderWidth(int x, int minimumWidth, int maximumWidth) const;

  // ---- The wheel ----
  // Adds the delta to the accumulator all editor windows share and returns
  // the whole lines of it (120 a line, toward zero); the accumulator keeps
  // only the remainder when `consume` is set.
  static int WheelLines(int delta, bool consume);
  static int WheelAccumulator();
  static void ResetWheelAccumulator();
};

// Scroll-bar codes of the window's scroll handlers.
enum ScrollCode : int {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};

}  // namespace kv
