#pragma once
// The rectangle of a ladder cell in whole drawing units. Left and top lie
// inside, right and bottom just outside, so the width is right - left and a
// point on the right or bottom edge is not in the rectangle.

#include <QPoint>
#include <QRect>

#include <algorithm>

struct CellRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr CellRect() = default;
  constexpr CellRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }

  // Left and right, top and bottom swapped where they are reversed.
  constexpr CellRect Normalized() const {
    return CellRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
  }
  // Right and bottom edges are outside.
  constexpr bool Contains(const QPoint& p) const {
    return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
  }
  // The two rectangles share a non-empty area.
  constexpr bool Intersects(const CellRect& other) const {
    return std::max(left, other.left) < std::min(right, other.right) &&
           std::max(top, other.top) < std::min(bottom, other.bottom);
  }
  // The same area as a QRect (whose right and bottom lie inside).
  QRect ToQRect() const { return QRect(left, top, Width(), Height()); }

  friend constexpr bool operator==(const CellRect&, const CellRect&) = default;
};
