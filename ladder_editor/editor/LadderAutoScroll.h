#pragma once
// Scrolling by itself while a drag (or a pasted block) nears or leaves the
// edges of the ladder editor window.
//
// kv::AutoScrollRounds is the pacing logic alone: given the window rectangle
// taken at the start, the pointer, the buttons and the clock, one round says
// which scroll codes to send now or that the scrolling ends.
// CVRKEditorAutoScrollThread runs the rounds for an editor on the GUI thread
// from a QTimer; the editor owns it, so it never outlives its window.

#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QtGlobal>

class CDiagramEditor;

namespace kv {

// A window rectangle in screen coordinates; right and bottom lie one past the
// last pixel.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Whether the pointer `p` (screen) lies in the band that starts the
// scrolling: a fifth of the client size (at least 1 pixel) from each edge of
// the window `w`.
bool InAutoScrollStartBand(const ScreenRect& w, const QSize& client, const QPoint& p);

// The zoom step of the rounds for a zoom factor: the factor truncated.
inline int AutoScrollZoomStep(double zoom) { return static_cast<int>(zoom); }

struct AutoScrollRound {
  bool end = false;  // the scrolling ends
  int hCode = -1;    // the horizontal scroll code to send now, or -1
  int vCode = -1;    // the vertical scroll code to send now, or -1
};

class AutoScrollRounds {
 public:
  static constexpr int kStartPeriodMs = 200;
  static constexpr int kZonePeriodMs = 400;
  static constexpr int kFloorPeriodMs = 100;

  void Start(const ScreenRect& window, int zoomStep, qint64 now);
  // One round with the pointer `p` (screen), whether the left or right button
  // is down, whether a pasted block follows the pointer, and the clock.
  AutoScrollRound Round(const QPoint& p, bool buttonDown, bool pastePlacement, qint64 now);

  int Period() const { return m_period; }
  int Zone() const { return m_zone; }
  const ScreenRect& Window() const { return m_window; }

 private:
  ScreenRect m_window;
  int m_zone = 10;
  int m_period = kStartPeriodMs;
  qint64 m_lastPost = 0;
};

}  // namespace kv

// The runner of the rounds for one editor (not owned: the editor owns the
// runner). Each tick of its timer runs one round: the pointer and the buttons
// come from the input-state source, the time from kv::tickCount(); scroll
// codes go to the editor's OnHScroll, then OnVScroll. At the end it clears
// the editor's running flag and repaints the editor.
class CVRKEditorAutoScrollThread {
 public:
  static constexpr int kIntervalMs = 10;

  explicit CVRKEditorAutoScrollThread(CDiagramEditor* editor);
  CVRKEditorAutoScrollThread(const CVRKEditorAutoScrollThread&) = delete;
  CVRKEditorAutoScrollThread& operator=(const CVRKEditorAutoScrollThread&) = delete;

  // Takes the window rectangle and the zoom step and starts the timer.
  void Start(int zoomStep, int mode);
  // One round; returns false when the scrolling ended.
  bool RunRound();
  bool IsRunning() const { return m_running; }
  const kv::AutoScrollRounds& Rounds() const { return m_rounds; }

 private:
  void End();

  CDiagramEditor* m_pEditor;
  int m_nZoomStep = 1;
  int m_nMode = 0;
  bool m_running = false;
  kv::AutoScrollRounds m_rounds;
  QTimer m_timer;
};
