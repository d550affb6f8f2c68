/*
 * Turns window pixels into ladder cells and back, using client size, margins, zoom and scroll
 * positions that must be set in the object first. Points divided by the zoom are measured against
 * the plain cell size, while counts of what fits in the client use the cell size rounded to whole
 * pixels. A window point goes through ToWorkArea and then WALineIndex or WAColIndex, which add the
 * scroll position. The limit functions move nothing: they return a position and a grow flag to act
 * on. The wheel remainder alone lives outside the object, shared by the process.
 */
#include "ladder_editor/editor/LadderViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
// Shared by every editor window of the process; GUI thread only.
int g_wheelAccumulator = 0;
}  // namespace

int Rnd(double value) { return static_cast<int>(std::lround(value)); }

int LadderViewGeometry::LadderHeight() const { return displayMode == 3 || displayMode == 4 ? 55 : 35; }

int LadderViewGeometry::LadderVHeight() const { return displayMode == 3 || displayMode == 4 ? 9 : 5; }

// The lower bound is the larger of zoomMin and 0.25, and it wins over a zoomMax set below it. With
// zoomMin 0, a request for 0.1 gives 0.25.
double LadderViewGeometry::ClampZoom(double z) const {
  const double floor = std::max(zoomMin, kZoomFloor);
  if (!(z >= floor)) return floor;  // also a NaN
  return std::min(z, std::max(zoomMax, floor));
}

void LadderViewGeometry::SetMargins(int left, int top, int /*right*/, int bottom) {
  marginLeft = left;
  marginTop = top;
  marginRight = 1;
  marginBottom = bottom;
}

int LadderViewGeometry::VisibleColumns() const {
  const int w = LadderZoomWidth();
  // The client width is already in pixels, so only margin and cell are zoomed. At zoom 1, width
  // 1000 and margin 8, 992 / 80 gives 12; the partial column after them is not counted.
  return w > 0 ? (clientWidth - Rnd(marginLeft * zoom)) / w : 0;
}

int LadderViewGeometry::VLadderCount() const {
  const int h = LadderZoomHeight();
  return h > 0 ? (clientHeight - Rnd(marginTop * zoom)) / h : 0;
}

int LadderViewGeometry::HLadderCount() const {
  const int cols = VisibleColumns();
  return cols < workAreaWidth + 2 ? cols : workAreaWidth - hScroll + 2;
}

int LadderViewGeometry::CurrentWorkAreaListCount(int bottom) const {
  const int h = LadderZoomHeight();
  return h > 0 ? (bottom - marginTop) / h + 1 : 0;
}

QPoint LadderViewGeometry::ScreenToVirtual(const QPoint& p) const {
  if (zoom <= 0) return p;
  return {Rnd(p.x() / zoom), Rnd(p.y() / zoom)};
}

QRect LadderViewGeometry::ScreenToVirtual(const QRect& r) const {
  // r carries (left, top, right, bottom) with right and bottom exclusive.
  int l = r.left();
  int t = r.top();
  // QRect::right() is left + width - 1, so the exclusive edge is computed from the width.
  int rt = r.left() + r.width();
  int b = r.top() + r.height();
  if (l > rt) std::swap(l, rt);
  if (t > b) std::swap(t, b);
  if (zoom <= 0) return QRect(l, t, rt - l, b - t);
  const int zl = Rnd(l / zoom);
  const int zt = Rnd(t / zoom);
  // Both edges are rounded before subtracting, so rectangles that touch still touch. At zoom 1.5,
  // 10 to 20 becomes 7 to 13, 6 wide, where rounding the width itself would give 7.
  return QRect(zl, zt, Rnd(rt / zoom) - zl, Rnd(b / zoom) - zt);
}

QPoint LadderViewGeometry::VirtualToScreen(const QPoint& p) const { return {Rnd(p.x() * zoom), Rnd(p.y() * zoom)}; }

QRect LadderViewGeometry::VirtualToScreen(const QRect& r) const {
  int l = r.left();
  int t = r.top();
  int rt = r.left() + r.width();
  int b = r.top() + r.height();
  if (l > rt) std::swap(l, rt);
  if (t > b) std::swap(t, b);
  const int zl = Rnd(l * zoom);
  const int zt = Rnd(t * zoom);
  return QRect(zl, zt, Rnd(rt * zoom) - zl, Rnd(b * zoom) - zt);
}

QPoint LadderViewGeometry::ToWorkArea(const QPoint& window) const {
  const QPoint u = ScreenToVirtual(window);
  return {u.x() - marginLeft, u.y() - marginTop};
}

int LadderViewGeometry::WALineIndex(int y) const { return std::max(vScroll + y / LadderHeight(), 0); }

int LadderViewGeometry::WAColIndex(int /*y*/, int x) const {
  return std::max(std::min(hScroll + x / LadderWidth(), workAreaWidth + 1), 0);
}

int LadderViewGeometry::WAColIndex(int drawMode, int vLinkFlag, int /*y*/, int x) const {
  int k = x / LadderWidth();
  // Here the left half of a cell counts as the column before it: x 90 gives column 0 and x 130
  // column 1, before scrolling is added.
  if (drawMode == 32 && vLinkFlag == 1 && x - k * LadderWidth() < LadderWidth() / 2) k = std::max(k - 1, 0);
  return std::max(k + hScroll, 0);
}

int LadderViewGeometry::WALineIndexIn(int y, int viewLines) const {
  const int line = WALineIndex(y);
  return line >= viewLines ? std::max(viewLines - 1, 0) : line;
}

bool LadderViewGeometry::IsSelectLineBlock(int x) const { return x >= 0 && x <= marginLeft; }

// Compared in pixels, so the grip keeps its width at any zoom. With 8 columns, no scroll, zoom 1
// and margin 8, the edge is 640 and x 646 to 649 hits it.
bool LadderViewGeometry::IsSelectViewLineSizeBorder(int x) const {
  const int pointer = Rnd(zoom * (x - marginLeft));
  const int edge = Rnd(zoom * (workAreaWidth - hScroll) * LadderWidth());
  return pointer >= edge - 2 && pointer <= edge + 1;
}

bool LadderViewGeometry::PtInVLineRect(int y, int x) const {
  // WAColIndex adds hScroll, but x is relative to the first visible column, so it is taken off
  // again. For x 155 the column is 1 and the offset 75, inside the band.
  const int c = std::max(WAColIndex(y, x) - hScroll, 0);
  const int offset = x - LadderWidth() * c;
  return offset >= LadderWidth() - LadderVWidth() && offset <= LadderWidth();
}

bool LadderViewGeometry::PtInStepNoAreaRect(const QPoint& window) const {
  return window.x() >= 0 && window.x() <= Rnd(marginLeft * zoom) && window.y() >= 0 && window.y() <= clientHeight;
}

LadderViewGeometry::ScrollSetup LadderViewGeometry::SetupScrollbars(int virtualWidth, int virtualHeight,
                                                                    int lineScroll) const {
  ScrollSetup s;
  s.lineScroll = lineScroll;
  s.hWanted = workAreaWidth + 2 >= VisibleColumns();
  // Page sizes over the unzoomed client rectangle.
  const QRect unzoomed = ScreenToVirtual(QRect(0, 0, clientWidth, clientHeight));
  const int rows = (unzoomed.height() - marginTop) / LadderHeight();
  const int cols = (unzoomed.width() - marginLeft) / LadderWidth();
  // The wanted tests over the client rectangle as it is.
  const int clientRows = (clientHeight - marginTop) / LadderHeight();
  const int clientCols = (clientWidth - marginLeft) / LadderWidth();
  s.vWanted = Rnd(clientRows * zoom) < Rnd(virtualHeight * zoom);
  if (Rnd(clientCols * zoom) < Rnd(static_cast<double>(LadderWidth()) * virtualWidth * zoom))
    s.h = ScrollRange{0, savedWorkAreaWidth + 4, cols};
  if (s.vWanted) {
    // The range never ends below one page: with 20 rows visible, a count of 12 is raised to 20 and
    // handed back in lineScroll.
    if (s.lineScroll < rows) s.lineScroll = rows;
    s.v = ScrollRange{0, s.lineScroll, rows};
  }
  return s;
}

int LadderViewGeometry::RangeMaxForLimit(int rangeMax) const {
  return zoom < 1.0 ? Rnd(rangeMax * zoom) : rangeMax;
}

int LadderViewGeometry::LimitHScroll(int pos, const ScrollRange& range, bool& grow) const {
  const int cols = VisibleColumns();
  // Judged on the position as asked, before the limit below cuts it. With width 30 and 12 visible
  // columns the position stops at 22.
  grow = pos + cols > RangeMaxForLimit(range.max);
  return std::max(std::min(pos, workAreaWidth - cols + 4), 0);
}

int LadderViewGeometry::LimitVScroll(int pos, const ScrollRange& range, int viewLines, bool& grow) const {
  const int rows = VLadderCount();
  grow = pos + rows > RangeMaxForLimit(range.max);
  return std::max(std::min(pos, viewLines - VLadderCount() - 1), 0);
}

// Steps and pages are held inside the range; a thumb position is returned as given, and an
// unlisted code such as SB_ENDSCROLL leaves the position alone.
int LadderViewGeometry::ScrollActionPosition(int code, int current, int thumb, const ScrollRange& range) {
  switch (code) {
    case SB_LINEUP:
      return std::max(current - 1, range.min);
    case SB_LINEDOWN:
      return std::min(current + 1, range.max);
    case SB_PAGEUP:
      return std::max(current - range.page, range.min);
    case SB_PAGEDOWN:
      return std::min(current + range.page, range.max);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return thumb;
    case SB_TOP:
      return range.min;
    case SB_BOTTOM:
      return range.max;
    default:
      return current;
  }
}

int LadderViewGeometry::BorderWidth(int x, int minimumWidth, int maximumWidth) const {
  const int inside = x - marginLeft;
  int k = inside / LadderWidth();
  // Exactly half a cell still rounds down: 200 inside gives 2 columns, 201 gives 3.
  if (inside % LadderWidth() > LadderWidth() / 2) ++k;
  k += hScroll;
  return k > minimumWidth ? std::min(k, maximumWidth) : minimumWidth;
}

int LadderViewGeometry::WheelLines(int delta, bool consume) {
  // Small deltas add up: two of 80, both consumed, return 0 and then 1 and leave 40. Without
  // consume the whole lines stay in and are counted again by the next call.
  g_wheelAccumulator += delta;
  const int lines = g_wheelAccumulator / 120;
  if (consume) g_wheelAccumulator %= 120;
  return lines;
}

int LadderViewGeometry::WheelAccumulator() { return g_wheelAccumulator; }

void LadderViewGeometry::ResetWheelAccumulator() { g_wheelAccumulator = 0; }

}  // namespace kv
