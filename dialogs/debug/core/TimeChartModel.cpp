/*
 * Holds the samples of a time chart channel, hands out window ids, watches for a trigger edge and
 * computes what a channel draws. A new sample enters at the end of ChartSamples, and PlanChannel
 * turns the samples around the view position into lines and texts without painting anything
 * itself. ChartIdPool and EdgeWatch stand apart from that path and share no state with it.
 */
#include "dialogs/debug/core/TimeChartModel.h"

#include <algorithm>

namespace kv::debug {

void ChartSamples::Add(quint32 value) {
  std::copy(values_.begin() + 1, values_.end(), values_.begin());
  values_[kNewest] = value;
}

quint32 ChartSamples::At(int index) const {
  if (index < 0 || index >= kSize) return kNoSample;
  return values_[static_cast<std::size_t>(index)];
}

bool ChartSamples::SetViewPosition(int position) {
  const int clamped = std::clamp(position, 0, kNewest);
  if (clamped == view_) return false;
  view_ = clamped;
  return true;
}

int ChartIdPool::Take() {
  for (int i = 0; i < kCount; ++i) {
    if (!taken_[static_cast<std::size_t>(i)]) {
      taken_[static_cast<std::size_t>(i)] = true;
      return kFirst + i;
    }
  }
  // 0 lies outside the id range, so Give ignores it if it is handed back.
  return 0;
}

void ChartIdPool::Give(int id) {
  if (id >= kFirst && id < kFirst + kCount) taken_[static_cast<std::size_t>(id - kFirst)] = false;
}

bool ChartIdPool::IsTaken(int id) const {
  return id >= kFirst && id < kFirst + kCount && taken_[static_cast<std::size_t>(id - kFirst)];
}

bool EdgeWatch::Step(quint32 current) {
  bool met = false;
  switch (edge_) {
    case Edge::Rising:
      met = last_ == 0 && current == 1;
      break;
    case Edge::Falling:
      met = last_ == 1 && current == 0;
      break;
    case Edge::Reversing:
      met = current != last_;
      break;
  }
  // On a met edge last_ keeps the value from before it, so another call with the same value
  // reports the edge again.
  if (!met) last_ = current;
  return met;
}

// A width of 100 gives 99 / 45 + 1 = 3 cells and a width of 45 gives 1; an exact fit adds no empty
// cell.
int ChartCellCount(int width) { return width < 1 ? 1 : (width - 1) / kChartCellWidth + 1; }

ChartPlan PlanChannel(const QRect& rect, const ChartSamples& samples, bool hasDevice, bool isBit) {
  ChartPlan plan;
  const int left = rect.left();
  const int top = rect.top();
  const int right = rect.left() + rect.width();
  const int bottom = rect.top() + rect.height();
  plan.cells = ChartCellCount(rect.width());
  const int view = samples.ViewPosition();
  // With 3 cells, positions from 996 up all show samples 997 to 999; position 995 starts at the
  // left edge with 995 to 997.
  const bool fromRight = view >= ChartSamples::kNewest - plan.cells;

  if (fromRight) {
    for (int x = right - kChartCellWidth; x > left; x -= kChartCellWidth) plan.grid.push_back({x, top, x, bottom});
  } else {
    for (int x = left + kChartCellWidth; x < right; x += kChartCellWidth) plan.grid.push_back({x, top, x, bottom});
  }
  plan.grid.push_back({left, bottom - 1, right, bottom - 1});
  if (!hasDevice) return plan;

  // The cells to draw, left to right: sample index and cell's left edge.
  struct Cell {
    int index;
    int x;
  };
  std::vector<Cell> cells;
  if (fromRight) {
    for (int k = plan.cells - 1; k >= 0; --k) {
      const int index = ChartSamples::kNewest - k;
      cells.push_back({index, right - kChartCellWidth * (k + 1)});
    }
  } else {
    for (int k = 0; k < plan.cells && view + k <= ChartSamples::kNewest; ++k) {
      cells.push_back({view + k, left + kChartCellWidth * k});
    }
  }

  bool first = true;
  for (const Cell& cell : cells) {
    const quint32 value = samples.At(cell.index);
    if (value == ChartSamples::kNoSample) continue;
    if (isBit) {
      const int y = top + (value != 0 ? kChartHighY : kChartLowY);
      // For index 0 this asks for -1, which At() answers with kNoSample. The flag first keeps out
      // an edge against a sample that was not drawn.
      const quint32 before = samples.At(cell.index - 1);
      if (!first && before != ChartSamples::kNoSample && before != value) {
        plan.trace.push_back({cell.x, top + kChartHighY, cell.x, top + kChartLowY});
      }
      plan.trace.push_back({cell.x, y, cell.x + kChartCellWidth, y});
    } else {
      plan.texts.push_back({QRect(cell.x, top, kChartCellWidth, rect.height()),
                            QStringLiteral("%1").arg(static_cast<qint32>(value), 5, 10, QLatin1Char('0'))});
    }
    first = false;
  }
  return plan;
}

}  // namespace kv::debug
