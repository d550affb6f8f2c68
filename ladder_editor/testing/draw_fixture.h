#pragma once
// Shared pieces of the drawing tests: a controller with bit and word
// devices, and readable failure output for rectangles and segments.

#include <QString>

#include <ostream>
#include <vector>

#include "CellRect.h"
#include "foundation/device_map/testing/device_map_fixture.h"
#include "ladder_editor/testing/recording_painter.h"

inline void PrintTo(const CellRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace draw_test {

using kv::testing::RecordingPainter;
using Op = RecordingPainter::Op;

// The ellipses (or other shapes) of a recording as rectangles.
inline std::vector<CellRect> Rects(const RecordingPainter& dc, Op op) {
  std::vector<CellRect> out;
  for (const auto& c : dc.Of(op)) out.push_back(c.rect);
  return out;
}

struct Arc {
  CellRect bounds;
  QPoint start, end;
  friend bool operator==(const Arc&, const Arc&) = default;
};
inline void PrintTo(const Arc& a, std::ostream* os) {
  ::PrintTo(a.bounds, os);
  *os << " from (" << a.start.x() << ", " << a.start.y() << ") to (" << a.end.x() << ", " << a.end.y() << ")";
}
inline std::vector<Arc> Arcs(const RecordingPainter& dc) {
  std::vector<Arc> out;
  for (const auto& c : dc.Of(Op::Arc)) out.push_back(Arc{c.rect, c.from, c.to});
  return out;
}

// A bit device P and a word device D of the test controller.
struct Devices {
  devmap_test::Controller controller;
  CVRKDeviceEntity* Bit(const QString& name) { return controller.map.GetDeviceEntity(name, 1); }
  CVRKDeviceEntity* Word(const QString& name) { return controller.map.GetDeviceEntity(name, 0); }
};

}  // namespace draw_test
