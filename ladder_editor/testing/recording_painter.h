#pragma once
// A painter that records every drawing call with its coordinates and the
// pen, brush, text colour, font and clip in force, and measures text with fixed
// metrics: charWidth pixels per UTF-16 unit (a surrogate pair counts once)
// and charHeight pixels per line, whatever the font.

#include <QPoint>
#include <QString>

#include <vector>

#include "Painter.h"

namespace kv::testing {

class RecordingPainter : public kv::Painter {
 public:
  enum class Op { Line, Rectangle, Ellipse, Arc, Text, TextOut, Invert, Fill };

  struct Call {
    Op op = Op::Line;
    CellRect rect;       // Rectangle, Ellipse, Arc (bounds), Text, Invert, Fill
    QPoint from, to;     // Line (both), Arc (start, end), TextOut (from)
    QString text;        // Text, TextOut
    unsigned int format = 0;  // Text
    PenSpec pen;
    BrushSpec brush;
    COLORREF textColour = kColorBlack;
    FontSpec font;
    bool transparent = false;
    COLORREF fill = 0;   // Fill
    RasterOp rop = RasterOp::CopyPen;
    bool clipped = false;  // drawn under a clip: only inside `clip` shows
    CellRect clip;
  };

  PenSpec Pen() const override { return pen_; }
  void SetPen(const PenSpec& pen) override { pen_ = pen; }
  BrushSpec Brush() const override { return brush_; }
  void SetBrush(const BrushSpec& brush) override { brush_ = brush; }
  COLORREF TextColor() const override { return textColour_; }
  void SetTextColor(COLORREF colour) override { textColour_ = colour; }
  void SetTransparentBackground() override { transparent_ = true; }
  FontSpec Font() const override { return font_; }
  void SetFont(const FontSpec& font) override { font_ = font; }

  void Line(int x1, int y1, int x2, int y2) override;
  void Rectangle(const CellRect& rect) override;
  void Ellipse(const CellRect& rect) override;
  void Arc(const CellRect& bounds, const QPoint& start, const QPoint& end) override;
  void DrawText(const QString& text, const CellRect& rect, unsigned int format) override;
  void TextOut(int x, int y, const QString& text) override;
  QSize TextExtent(const QString& text) const override;
  void InvertRect(const CellRect& rect) override;
  void FillSolidRect(const CellRect& rect, COLORREF colour) override;
  RasterOp GetRasterOp() const override { return rop_; }
  void SetRasterOp(RasterOp op) override { rop_ = op; }
  void PushClip(const CellRect& rect) override;
  void PopClip() override;

  // The calls of one kind, in order.
  std::vector<Call> Of(Op op) const;
  // The segments drawn, as (x1, y1, x2, y2).
  std::vector<CellRect> Lines() const;
  void Clear() { calls.clear(); }

  std::vector<Call> calls;
  int charWidth = 10;
  int charHeight = 16;

 private:
  Call Make(Op op) const;

  PenSpec pen_;
  BrushSpec brush_;
  COLORREF textColour_ = kColorBlack;
  FontSpec font_;
  bool transparent_ = false;
  RasterOp rop_ = RasterOp::CopyPen;
  // The clips in force, each the intersection with the one before.
  std::vector<CellRect> clips_;
};

}  // namespace kv::testing
