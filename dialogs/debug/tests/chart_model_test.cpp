// The time chart's plain parts: samples, ids, the trigger's edge watch and
// the drawing plan of a channel, and the pixels the channel window paints.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>

#include "dialogs/debug/core/TimeChartModel.h"
#include "dialogs/debug/core/VRKTimeChart.h"

namespace {

using kv::debug::ChartLine;
using kv::debug::ChartPlan;
using kv::debug::ChartSamples;

bool Has(const std::vector<ChartLine>& lines, const ChartLine& line) {
  // The match is exact, including the direction of a line: {402, 5, 402, 25} is not found if the
  // plan stores its ends the other way round.
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The order of the plan is kept, so a comparison with Steps also tells whether the grid was laid
// out from the left or from the right.
std::vector<int> VerticalGridX(const ChartPlan& plan) {
  std::vector<int> xs;
  for (const ChartLine& l : plan.grid) {
    if (l.x1 == l.x2) xs.push_back(l.x1);
  }
  return xs;
}

// Steps(402, -45, 9) runs 402, 357 and so on down to 42, and Steps(45, 45, 9) runs from 45 up to
// 405.
std::vector<int> Steps(int from, int step, int count) {
  std::vector<int> xs;
  for (int i = 0; i < count; ++i) xs.push_back(from + step * i);
  return xs;
}

// This is the size of a channel window in the chart. Its width holds nine full cells of 45 pixels
// and a narrower one of 42.
const QRect kRect(0, 0, 447, 30);

TEST(ChartSamples, StartEmptyDropTheOldestAndKeepTheNewestLast) {
  ChartSamples s;
  for (int i = 0; i < ChartSamples::kSize; ++i) ASSERT_EQ(s.At(i), ChartSamples::kNoSample);
  EXPECT_EQ(s.ViewPosition(), 999);
  // One value more than the buffer holds pushes out just the first, so index 0 ends with 2.
  for (quint32 v = 1; v <= 1001; ++v) {
    s.Add(v);
    ASSERT_EQ(s.At(999), v);
  }
  EXPECT_EQ(s.At(0), 2u);  // the first sample was dropped
  EXPECT_EQ(s.At(998), 1000u);
  // Reading outside 0 to 999 is allowed and gives the same result as an empty slot.
  EXPECT_EQ(s.At(-1), ChartSamples::kNoSample);
  EXPECT_EQ(s.At(1000), ChartSamples::kNoSample);
  // The return value tells whether the position changed. Values out of range are clamped first, so
  // -4 becomes 0 and 5000 becomes 999, and asking for 999 again returns false.
  EXPECT_TRUE(s.SetViewPosition(-4));
  EXPECT_EQ(s.ViewPosition(), 0);
  EXPECT_TRUE(s.SetViewPosition(5000));
  EXPECT_EQ(s.ViewPosition(), 999);
  EXPECT_FALSE(s.SetViewPosition(999));
}

TEST(ChartIdPool, GivesTheLowestFreeIdAndTakesItBack) {
  kv::debug::ChartIdPool pool;
  for (int id = 1000; id < 1020; ++id) EXPECT_EQ(pool.Take(), id);
  // An exhausted pool answers 0, which is not a valid id.
  EXPECT_EQ(pool.Take(), 0);
  pool.Give(1005);
  pool.Give(1003);
  pool.Give(999);  // not one of ours
  // The ids were given back as 1005, then 1003, but come out lowest first. The 0 after them shows
  // that 999 was not added.
  EXPECT_EQ(pool.Take(), 1003);
  EXPECT_EQ(pool.Take(), 1005);
  EXPECT_EQ(pool.Take(), 0);
}

TEST(EdgeWatch, FiresOnlyOnItsEdge) {
  const struct {
    kv::debug::Edge edge;
    // This is the value known before the first read, so an edge can already fire at index 0, as
    // the last case does.
    quint32 last;
    std::vector<quint32> reads;
    int firesAt;  // index into reads, -1 never
  } cases[] = {
      {kv::debug::Edge::Rising, 1, {1, 1, 0, 1}, 3},  // already on: waits for off and on again
      {kv::debug::Edge::Rising, 0, {0, 0}, -1},
      {kv::debug::Edge::Falling, 1, {1, 0}, 1},
      {kv::debug::Edge::Falling, 0, {1, 1, 0}, 2},
      {kv::debug::Edge::Reversing, 0, {0, 0, 1}, 2},
      {kv::debug::Edge::Reversing, 1, {0}, 0},
  };
  for (const auto& c : cases) {
    kv::debug::EdgeWatch watch(c.edge, c.last);
    int fired = -1;
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      if (watch.Step(c.reads[i])) {
        // Only the first firing counts; the watch is not stepped any further after it.
        fired = static_cast<int>(i);
        break;
      }
    }
    EXPECT_EQ(fired, c.firesAt) << static_cast<int>(c.edge) << " from " << c.last;
  }
}

TEST(ChartPlan, EmptyChannelDrawsTheGridOnly) {
  // The positions include 988 and 989, between which the layout changes from left-aligned to
  // right-aligned. The number of grid lines must not depend on that.
  for (int view : {0, 500, 988, 989, 995, 999}) {
    ChartSamples s;
    s.SetViewPosition(view);
    for (bool device : {false, true}) {
      const ChartPlan plan = kv::debug::PlanChannel(kRect, s, device, true);
      // Ten cells have nine borders between them; the outer edges get no line.
      EXPECT_EQ(VerticalGridX(plan).size(), 9u) << view;
      EXPECT_TRUE(Has(plan.grid, {0, 29, 447, 29}));
      EXPECT_EQ(plan.cells, 10);
      EXPECT_TRUE(plan.trace.empty());
      EXPECT_TRUE(plan.texts.empty());
    }
  }
}

TEST(ChartPlan, NewestBitSamplesFromTheRight) {
  ChartSamples s;
  s.Add(1);  // sample 998
  s.Add(0);  // sample 999
  const ChartPlan plan = kv::debug::PlanChannel(kRect, s, true, true);
  // The newest sample takes the rightmost cell, which starts at 447 - 45 = 402, and the borders
  // follow leftwards.
  EXPECT_EQ(VerticalGridX(plan), Steps(402, -45, 9));
  // Two samples give two level lines, at y 5 for on and y 25 for off, and one edge where they
  // meet.
  EXPECT_EQ(plan.trace.size(), 3u);
  EXPECT_TRUE(Has(plan.trace, {402, 25, 447, 25}));
  EXPECT_TRUE(Has(plan.trace, {357, 5, 402, 5}));
  EXPECT_TRUE(Has(plan.trace, {402, 5, 402, 25}));  // the edge
  // Nothing was sampled before the 1, so no edge is drawn at its left side.
  EXPECT_FALSE(Has(plan.trace, {357, 5, 357, 25}));
}

TEST(ChartPlan, LeftmostDrawnCellHasNoEdge) {
  // A full channel of alternating values: every cell but the leftmost has
  // an edge, though the sample before the leftmost one differs too.
  ChartSamples s;
  // Even samples are 0 and odd ones 1, so neighbouring cells always differ.
  for (int i = 0; i < 1000; ++i) s.Add(static_cast<quint32>(i % 2));
  s.SetViewPosition(500);
  const ChartPlan plan = kv::debug::PlanChannel(kRect, s, true, true);
  int edges = 0;
  for (const ChartLine& l : plan.trace) edges += l.x1 == l.x2 ? 1 : 0;
  EXPECT_EQ(edges, 9);
  EXPECT_FALSE(Has(plan.trace, {0, 5, 0, 25}));
}

TEST(ChartPlan, MiddlePositionsFillTheCellsFromTheLeft) {
  ChartSamples s;
  for (int i = 0; i < 1000; ++i) s.Add(static_cast<quint32>(i));  // sample i holds i
  s.SetViewPosition(500);
  const ChartPlan plan = kv::debug::PlanChannel(kRect, s, true, false);
  // With the view at 500 the sample at that position takes the leftmost cell, and the grid starts
  // from the left too.
  EXPECT_EQ(VerticalGridX(plan), Steps(45, 45, 9));
  ASSERT_EQ(plan.texts.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(plan.texts[static_cast<std::size_t>(k)].cell, QRect(45 * k, 0, 45, 30));
    EXPECT_EQ(plan.texts[static_cast<std::size_t>(k)].text, QStringLiteral("%1").arg(500 + k, 5, 10, QLatin1Char('0')));
  }
}

TEST(ChartPlan, GridAndSamplesTakeTheSameSide) {
  ChartSamples s;
  for (int i = 0; i < 1000; ++i) s.Add(static_cast<quint32>(i));
  const struct {
    int view;
    bool fromRight;
  } cases[] = {{988, false}, {989, true}, {995, true}, {997, true}, {998, true}, {999, true}};
  for (const auto& c : cases) {
    s.SetViewPosition(c.view);
    const ChartPlan plan = kv::debug::PlanChannel(kRect, s, true, false);
    EXPECT_EQ(VerticalGridX(plan), c.fromRight ? Steps(402, -45, 9) : Steps(45, 45, 9)) << c.view;
    ASSERT_FALSE(plan.texts.empty());
    const kv::debug::ChartText& last = plan.texts.back();
    if (c.fromRight) {
      EXPECT_EQ(last.cell.left(), 402) << c.view;
      EXPECT_EQ(last.text, QStringLiteral("00999"));
    } else {
      EXPECT_EQ(plan.texts.front().cell.left(), 0);
      EXPECT_EQ(plan.texts.front().text, QStringLiteral("00988"));
    }
  }
}

TEST(ChartPlan, WordSamplesAsFiveDigitsAndPartialChannels) {
  ChartSamples s;
  s.Add(42);
  s.Add(65535);
  s.Add(7);
  const ChartPlan plan = kv::debug::PlanChannel(kRect, s, true, false);
  ASSERT_EQ(plan.texts.size(), 3u);  // three samples: the three rightmost cells
  EXPECT_EQ(plan.texts[0].text, QStringLiteral("00042"));
  // Three cells from the right start at 447 - 3 * 45 = 312, and the texts run from the oldest
  // sample to the newest.
  EXPECT_EQ(plan.texts[0].cell, QRect(312, 0, 45, 30));
  EXPECT_EQ(plan.texts[1].text, QStringLiteral("65535"));
  EXPECT_EQ(plan.texts[2].text, QStringLiteral("00007"));
  EXPECT_EQ(plan.texts[2].cell, QRect(402, 0, 45, 30));

  ChartSamples on;
  for (int i = 0; i < 3; ++i) on.Add(1);
  const ChartPlan bits = kv::debug::PlanChannel(kRect, on, true, true);
  // Equal neighbours have no edge between them, so the trace is three level lines and nothing
  // else.
  EXPECT_EQ(bits.trace, (std::vector<ChartLine>{{312, 5, 357, 5}, {357, 5, 402, 5}, {402, 5, 447, 5}}));
}

TEST(ChartPlan, CellCountFollowsTheWidth) {
  const struct {
    int width;
    int cells;
  } cases[] = {{1, 1}, {45, 1}, {46, 2}, {447, 10}, {451, 11}};
  for (const auto& c : cases) EXPECT_EQ(kv::debug::ChartCellCount(c.width), c.cells) << c.width;
}

TEST(ChartPaint, ColoursOfTheNewestBitCase) {
  ChartSamples s;
  s.Add(1);
  s.Add(0);
  QImage image(447, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter lives in its own scope so that it has finished with the image before any pixel
    // is read.
    QPainter painter(&image);
    CVRKTimeChartEntity::Paint(painter, kRect, kv::debug::PlanChannel(kRect, s, true, true));
  }
  const QColor yellow(255, 255, 0);
  // The image was filled with white, so black here shows that the painting covers the background
  // itself.
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(357, 15), QColor(0, 128, 0));
  EXPECT_EQ(image.pixelColor(420, 25), yellow);
  // A grid line and the edge share x 402. Yellow wins, so the trace must be painted after the
  // grid; at x 357 there is no edge and the green line shows.
  EXPECT_EQ(image.pixelColor(402, 15), yellow);
  EXPECT_EQ(image.pixelColor(100, 29), QColor(0, 128, 0));
}

}  // namespace
