// The ladder editor window's input: auto-scroll, tool cursors, focus and
// timers.

#include <array>
#include <utility>

#include <QFocusEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace {

// Turns ladder codes into painted tool cursors, reports focus to the container, ends two timers
// and starts auto-scrolling. A cursor request goes from the ladder code through the table below to
// a resource number, and that number selects the mark to paint. Losing the focus forgets the held
// space key and starts the repaint timer, whose tick stops it and redraws the viewport.
// m_nAutoScroll guards the scroll start: while it is 1, another call does not start the thread
// again.
constexpr int kPanningTimerId = 100;
constexpr int kRepaintTimerId = 13;

// Ladder code -> cursor resource.
constexpr std::array<std::pair<int, int>, 15> kCursorResources{{
    {16, 9220},
    {48, 9131},
    {64, 9140},
    {80, 9150},
    {96, 9160},
    {97, 9210},
    {112, 9190},
    {113, 9221},
    {114, 9222},
    {128, 9200},
    {256, 9170},
    {257, 9180},
    {258, 9017},
    {259, 9018},
    {2432, 9223},
}};

// A 32 x 32 cursor: an arrow at the hot spot and the tool's mark beside it.
QCursor DrawToolCursor(int resource) {
  QPixmap pixmap(32, 32);
  // A new QPixmap has undefined contents, so it is cleared first; whatever is not painted stays
  // see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  const QPoint arrow[] = {{0, 0}, {0, 12}, {3, 9}, {6, 14}, {8, 13}, {5, 8}, {9, 8}};
  p.drawPolygon(arrow, 7);
  // QRect edges are inclusive: the mark spans x 12 to 29 and y 14 to 27, so mid comes out as (14 +
  // 27) / 2 = 20.
  const QRect mark(12, 14, 18, 14);
  p.setBrush(Qt::NoBrush);
  const int mid = mark.center().y();
  switch (resource) {
    case 9220:  // erase
      p.drawRect(mark.adjusted(2, 2, -2, -2));
      p.drawLine(mark.topLeft(), mark.bottomRight());
      break;
    case 9131:  // horizontal link
      p.drawLine(mark.left(), mid, mark.right(), mid);
      break;
    case 9140:  // vertical link
      p.drawLine(mark.center().x(), mark.top(), mark.center().x(), mark.bottom());
      break;
    case 9190:
    case 9221:
    case 9222:
    case 9017:
    case 9018:  // coils
      p.drawLine(mark.left(), mid, mark.left() + 4, mid);
      // Qt measures arc angles in sixteenths of a degree, so 360 * 16 is the full circle.
      p.drawArc(mark.left() + 4, mark.top() + 2, 10, 10, 0, 360 * 16);
      if (resource != 9190) p.drawText(mark.left() + 6, mark.bottom() - 2, resource == 9221   ? "P"
                                                                           : resource == 9222 ? "F"
                                                                           : resource == 9017 ? "S"
                                                                                              : "R");
      break;
    case 9200:
    case 9223:  // boxes
      p.drawRect(mark.adjusted(1, 2, -1, -2));
      break;
    default:  // contacts and NOT
      p.drawLine(mark.left(), mid, mark.left() + 6, mid);
      p.drawLine(mark.left() + 6, mark.top(), mark.left() + 6, mark.bottom());
      p.drawLine(mark.left() + 11, mark.top(), mark.left() + 11, mark.bottom());
      p.drawLine(mark.left() + 11, mid, mark.right(), mid);
      if (resource == 9160 || resource == 9210) p.drawLine(mark.left() + 4, mark.bottom(), mark.left() + 13, mark.top());
      break;
  }
  // Painting has to end before the pixmap is copied into the cursor. The hot spot (0, 0) is the
  // tip of the arrow polygon.
  p.end();
  return QCursor(pixmap, 0, 0);
}

}  // namespace

// Gives 0 for a code without a table entry. No entry uses 0 as its resource, so GetMyCursor can
// take it as the sign to fall back to the plain arrow.
int CDiagramEditor::CursorResourceOf(int ladderCode) {
  for (const auto& [code, resource] : kCursorResources)
    if (code == ladderCode) return resource;
  return 0;
}

QCursor CDiagramEditor::GetMyCursor(int ladderCode) {
  const int resource = CursorResourceOf(ladderCode);
  if (resource == 0) return QCursor(Qt::ArrowCursor);
  return DrawToolCursor(resource);
}

int CDiagramEditor::OnSetCursor() {
  viewport()->setCursor(GetCursor());
  return 1;
}

void CDiagramEditor::OnSetFocus() {
  if (m_pContainer != nullptr) m_pContainer->SetCurrFocusWindow(1, this);
}

void CDiagramEditor::OnKillFocus() { StartRepaintTimer(); }

void CDiagramEditor::OnTimer(int id) {
  if (id == kPanningTimerId) {
    m_panningTimer.stop();
  } else if (id == kRepaintTimerId) {
    // Stopping the timer in its own tick makes one start give one repaint.
    m_repaintTimer.stop();
    viewport()->update();
  }
}

void CDiagramEditor::focusInEvent(QFocusEvent* e) {
  OnSetFocus();
  QAbstractScrollArea::focusInEvent(e);
}

void CDiagramEditor::focusOutEvent(QFocusEvent* e) {
  // The release of the space key may go to another window once the focus is gone, so the key would
  // otherwise seem held for good.
  m_nSpaceHeld = 0;
  OnKillFocus();
  QAbstractScrollArea::focusOutEvent(e);
}

// Measured from the whole widget, not the viewport, in global coordinates. Right and bottom lie
// one past the last pixel: a left of 100 and a width of 300 give 400.
kv::ScreenRect CDiagramEditor::AutoScrollWindowRect() const {
  const QPoint topLeft = mapToGlobal(QPoint(0, 0));
  return kv::ScreenRect{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
}

int CDiagramEditor::GoAutoScroll(const QPoint& point, int mode) {
  const kv::ScreenRect w = AutoScrollWindowRect();
  const QPoint p = viewport()->mapToGlobal(point);
  // The point is converted to global coordinates to match the window rectangle. Outside the start
  // band the running state is returned unchanged, so leaving the band does not stop a scroll here.
  if (!kv::InAutoScrollStartBand(w, viewport()->size(), p)) return m_nAutoScroll;
  if (m_nAutoScroll == 1) return 1;
  m_nAutoScroll = 1;
  // The thread object is made at the first start and used again for later ones.
  if (!m_autoScroll) m_autoScroll = std::make_unique<CVRKEditorAutoScrollThread>(this);
  m_autoScroll->Start(kv::AutoScrollZoomStep(GetZoom()), mode);
  return 1;
}
