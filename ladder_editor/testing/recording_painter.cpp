/*
 * Turns drawing calls into Call records kept in order, so that a test can look at them afterwards.
 * Each drawing method starts from Make, which copies the drawing state of that moment, and then
 * fills in the fields of its own kind. Because the state is copied, a pen or font set later does
 * not alter earlier records. Clips are only noted in the record; no call is cut or dropped because
 * of them.
 */
#include "ladder_editor/testing/recording_painter.h"

#include <algorithm>

namespace kv::testing {

RecordingPainter::Call RecordingPainter::Make(Op op) const {
  Call c;
  c.op = op;
  c.pen = pen_;
  c.brush = brush_;
  c.textColour = textColour_;
  c.font = font_;
  c.transparent = transparent_;
  c.rop = rop_;
  c.clipped = !clips_.empty();
  if (c.clipped) c.clip = clips_.back();
  return c;
}

// A nested clip is cut to the one in force: (0,0,10,10) followed by (5,5,20,20) leaves
// (5,5,10,10).
void RecordingPainter::PushClip(const CellRect& rect) {
  CellRect r = rect.Normalized();
  if (!clips_.empty()) {
    const CellRect& outer = clips_.back();
    r = CellRect(std::max(r.left, outer.left), std::max(r.top, outer.top), std::min(r.right, outer.right),
                 std::min(r.bottom, outer.bottom));
    // Clips that do not meet give crossed edges; they become a rectangle of no size, still pushed
    // so that each PopClip has its partner.
    if (r.IsEmpty()) r = CellRect(r.left, r.top, r.left, r.top);
  }
  clips_.push_back(r);
}

// A pop with no clip in force does nothing.
void RecordingPainter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void RecordingPainter::Line(int x1, int y1, int x2, int y2) {
  Call c = Make(Op::Line);
  c.from = QPoint(x1, y1);
  c.to = QPoint(x2, y2);
  calls.push_back(c);
}

void RecordingPainter::Rectangle(const CellRect& rect) {
  Call c = Make(Op::Rectangle);
  c.rect = rect;
  calls.push_back(c);
}

void RecordingPainter::Ellipse(const CellRect& rect) {
  Call c = Make(Op::Ellipse);
  c.rect = rect;
  calls.push_back(c);
}

void RecordingPainter::Arc(const CellRect& bounds, const QPoint& start, const QPoint& end) {
  Call c = Make(Op::Arc);
  c.rect = bounds;
  c.from = start;
  c.to = end;
  calls.push_back(c);
}

void RecordingPainter::DrawText(const QString& text, const CellRect& rect, unsigned int format) {
  Call c = Make(Op::Text);
  c.text = text;
  c.rect = rect;
  c.format = format;
  calls.push_back(c);
}

void RecordingPainter::TextOut(int x, int y, const QString& text) {
  Call c = Make(Op::TextOut);
  c.from = QPoint(x, y);
  c.text = text;
  calls.push_back(c);
}

// A lone surrogate counts as one unit, like a pair: "A" and an emoji make two units, 20 by 16
// pixels with the default metrics. Line breaks add width, not height.
QSize RecordingPainter::TextExtent(const QString& text) const {
  int units = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    ++units;
  }
  return QSize(units * charWidth, charHeight);
}

void RecordingPainter::InvertRect(const CellRect& rect) {
  Call c = Make(Op::Invert);
  c.rect = rect;
  calls.push_back(c);
}

void RecordingPainter::FillSolidRect(const CellRect& rect, COLORREF colour) {
  Call c = Make(Op::Fill);
  c.rect = rect;
  c.fill = colour;
  calls.push_back(c);
}

std::vector<RecordingPainter::Call> RecordingPainter::Of(Op op) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.op == op) out.push_back(c);
  return out;
}

std::vector<CellRect> RecordingPainter::Lines() const {
  std::vector<CellRect> out;
  for (const Call& c : calls)
    if (c.op == Op::Line) out.emplace_back(c.from.x(), c.from.y(), c.to.x(), c.to.y());
  return out;
}

}  // namespace kv::testing
