/*
 * Paces the scrolling that starts by itself when a drag or a pasted block comes near the window's
 * edges. A timer tick runs one round: the pointer is compared with the rectangle taken at the
 * start, each axis gets a scroll code and a period, and the codes are sent when that period has
 * passed. The scrolling ends once the pointer is back inside, or once the button is up and no
 * paste is being placed.
 */
#include "ladder_editor/editor/LadderAutoScroll.h"

#include <algorithm>

#include <QScrollBar>

#include "ladder_editor/editor/DiagramEditor.h"
#include "platform/clock.h"
#include "platform/gui/input_state.h"

namespace kv {
namespace {

constexpr int kLineLeft = 0;
constexpr int kLineRight = 1;
constexpr int kLineUp = 0;
constexpr int kLineDown = 1;
constexpr int kPageUp = 2;
constexpr int kPageDown = 3;

// The farther outside, the faster: 30 pixels give 170 ms, and from 100 pixels on the period stays
// at 100 ms.
int PeriodFor(int distance) {
  return std::max(AutoScrollRounds::kFloorPeriodMs, AutoScrollRounds::kStartPeriodMs - distance);
}

// The code and period of one axis; code -1 when the axis does not scroll.
// `lowCode`/`highCode` are the line codes, `lowEdgeCode`/`highEdgeCode` the
// codes beyond the edges.
struct Axis {
  int code = -1;
  int period = 0;
};

// The high edge is tested first and wins where both zones overlap. With low 0, high 800 and zone
// 10, p 830 gives the high edge code at 170 ms, 795 the high zone code at 400 ms, and 400 no
// scrolling.
Axis Decide(int p, int low, int high, int zone, int lowEdgeCode, int lowZoneCode, int highEdgeCode,
            int highZoneCode) {
  if (p >= high) return {highEdgeCode, PeriodFor(p - high)};
  if (p > high - zone) return {highZoneCode, AutoScrollRounds::kZonePeriodMs};
  if (p <= low) return {lowEdgeCode, PeriodFor(low - std::max(p, 0))};
  if (p < low + zone) return {lowZoneCode, AutoScrollRounds::kZonePeriodMs};
  return {};
}

}  // namespace

bool InAutoScrollStartBand(const ScreenRect& w, const QSize& client, const QPoint& p) {
  const int bx = std::max(1, client.width() / 5);
  const int by = std::max(1, client.height() / 5);
  return p.x() >= w.right - bx || p.x() <= w.left + bx || p.y() >= w.bottom - by || p.y() <= w.top + by;
}

void AutoScrollRounds::Start(const ScreenRect& window, int zoomStep, qint64 now) {
  m_window = window;
  // A zoom below 1 truncates to step 0 and leaves no zone, so scrolling then needs the pointer at
  // or beyond an edge.
  m_zone = zoomStep * 10;
  m_period = kStartPeriodMs;
  m_lastPost = now;
}

AutoScrollRound AutoScrollRounds::Round(const QPoint& p, bool buttonDown, bool pastePlacement, qint64 now) {
  AutoScrollRound r;
  const Axis h = Decide(p.x(), m_window.left, m_window.right, m_zone, kLineLeft, kLineLeft, kLineRight, kLineRight);
  const Axis v = Decide(p.y(), m_window.top, m_window.bottom, m_zone, kPageUp, kLineUp, kPageDown, kLineDown);
  if (h.code >= 0) m_period = h.period;
  // Both axes share one period, and the vertical one wins when both scroll.
  if (v.code >= 0) m_period = v.period;
  if (h.code < 0 && v.code < 0) {
    r.end = true;
    return r;
  }
  if (!buttonDown && !pastePlacement) {
    r.end = true;
    return r;
  }
  // Rounds come far more often than the period, so most of them return -1 for both codes without
  // ending the scrolling.
  if (now > m_lastPost + m_period) {
    m_lastPost = now;
    r.hCode = h.code;
    r.vCode = v.code;
  }
  return r;
}

}  // namespace kv

CVRKEditorAutoScrollThread::CVRKEditorAutoScrollThread(CDiagramEditor* editor) : m_pEditor(editor) {
  m_timer.setInterval(kIntervalMs);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { RunRound(); });
}

void CVRKEditorAutoScrollThread::Start(int zoomStep, int mode) {
  m_nZoomStep = zoomStep;
  m_nMode = mode;
  m_rounds.Start(m_pEditor->AutoScrollWindowRect(), zoomStep, kv::tickCount());
  m_running = true;
  m_timer.start();
}

bool CVRKEditorAutoScrollThread::RunRound() {
  // Ignores a tick that arrives after the end.
  if (!m_running) return false;
  const Qt::MouseButtons buttons = kv::mouseButtons();
  const bool down = (buttons & (Qt::LeftButton | Qt::RightButton)) != 0;
  const kv::AutoScrollRound r =
      m_rounds.Round(kv::cursorPos(), down, m_pEditor->IsPastePlacement() != 0, kv::tickCount());
  if (r.end) {
    End();
    return false;
  }
  if (r.hCode >= 0) m_pEditor->OnHScroll(r.hCode, m_pEditor->horizontalScrollBar()->sliderPosition());
  if (r.vCode >= 0) m_pEditor->OnVScroll(r.vCode, m_pEditor->verticalScrollBar()->sliderPosition());
  return true;
}

void CVRKEditorAutoScrollThread::End() {
  m_running = false;
  m_timer.stop();
  m_pEditor->SetAutoScrollFlag(0);
  m_pEditor->viewport()->update();
}
