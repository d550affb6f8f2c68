#pragma once
// The plain parts of the time chart and the trigger: a channel's samples and
// view position, the pool of channel window ids, the trigger's edge watch and
// the drawing plan of one channel.

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace kv::debug {

// A channel's last 1000 samples, oldest first; index 999 is the newest.
// kNoSample marks a slot that holds no sample yet.
class ChartSamples {
 public:
  static constexpr int kSize = 1000;
  static constexpr quint32 kNoSample = 0xFFFFFFFFu;
  static constexpr int kNewest = kSize - 1;

  ChartSamples() { values_.fill(kNoSample); }

  // Drops the oldest sample and appends the value as the newest.
  void Add(quint32 value);
  // The sample at index 0 to 999; kNoSample outside.
  quint32 At(int index) const;

  // The view position 0 to 999 (999 shows the newest samples).
  int ViewPosition() const { return view_; }
  // Clamped to 0 to 999; true when the position changed.
  bool SetViewPosition(int position);

 private:
  std::array<quint32, kSize> values_{};
  int view_ = kNewest;
};

// The 20 control ids 1000 to 1019 of the channel windows: Take gives the
// lowest free one (0 when all are taken), Give returns one.
class ChartIdPool {
 public:
  static constexpr int kFirst = 1000;
  static constexpr int kCount = 20;

  int Take();
  void Give(int id);
  bool IsTaken(int id) const;

 private:
  std::array<bool, kCount> taken_{};
};

// The trigger's watch on one bit device.
enum class Edge { Rising = 1, Falling = 2, Reversing = 3 };

class EdgeWatch {
 public:
  EdgeWatch(Edge edge, quint32 lastValue) : edge_(edge), last_(lastValue) {}
  // True when the value read now completes the edge; otherwise it becomes
  // the last value.
  bool Step(quint32 current);
  Edge GetEdge() const { return edge_; }
  quint32 LastValue() const { return last_; }

 private:
  Edge edge_;
  quint32 last_;
};

// What one channel draws in its rectangle.
struct ChartLine {
  int x1, y1, x2, y2;
  bool operator==(const ChartLine&) const = default;
};
struct ChartText {
  QRect cell;
  QString text;
  bool operator==(const ChartText&) const = default;
};
struct ChartPlan {
  std::vector<ChartLine> grid;   // vertical lines, then the bottom line
  std::vector<ChartLine> trace;  // bit levels and edges, left to right
  std::vector<ChartText> texts;  // word values, left to right
  int cells = 0;                 // grid cells: vertical lines + 1
};

inline constexpr int kChartCellWidth = 45;
inline constexpr int kChartHighY = 5;
inline constexpr int kChartLowY = 25;

// The grid cells of a rectangle of the given width.
int ChartCellCount(int width);

// The plan for the rectangle. Without a device only the grid is drawn.
// Near the newest end (view position at or above 999 - cells) the grid and
// the newest samples are laid out from the right edge; otherwise from the
// left edge, starting with the sample at the view position.
ChartPlan PlanChannel(const QRect& rect, const ChartSamples& samples, bool hasDevice, bool isBit);

}  // namespace kv::debug
