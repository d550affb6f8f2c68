#pragma once
// kv::Painter on a QPainter: pens, brushes and fonts are mapped to Qt when
// they are set, the stored text flags when text is drawn. A face that is
// missing falls back to "DejaVu Sans" (Latin) and then "NanumGothic"
// (Korean); an empty face is the default GUI font with the same fallbacks.

#include <QFont>
#include <QFontMetrics>
#include <QRegion>
#include <QStringList>

#include <vector>

#include "Painter.h"

class QPainter;

namespace kv {

// The Qt font for a font description.
QFont QtFontFor(const FontSpec& font);
// The Qt alignment and text flags for stored text flags.
int QtTextFlagsFor(unsigned int format);

// Word-broken text (kTextWordBreak without kTextSingleLine, with
// kTextNoPrefix) is laid out by measured width: its own line breaks (CR LF,
// CR, LF) end lines, a full line wraps before the word that does not fit,
// and a word wider than the whole width wraps between two of its
// characters, never inside one. The same layout measures and draws.
//
// The height of the text wrapped into lines of the width in the font.
int WrappedTextHeightIn(const QFont& font, const QString& text, int width);
// The lines the text wraps into, as that layout makes them.
QStringList WrappedTextLines(const QFont& font, const QString& text, int width);

class QtPainter : public Painter {
 public:
  // The painter must stay active while this object draws on it.
  explicit QtPainter(QPainter* painter);
  ~QtPainter() override;

  PenSpec Pen() const override { return pen_; }
  void SetPen(const PenSpec& pen) override;
  BrushSpec Brush() const override { return brush_; }
  void SetBrush(const BrushSpec& brush) override;
  COLORREF TextColor() const override { return textColour_; }
  void SetTextColor(COLORREF colour) override { textColour_ = colour; }
  void SetTransparentBackground() override;
  FontSpec Font() const override { return font_; }
  void SetFont(const FontSpec& font) override;

  void Line(int x1, int y1, int x2, int y2) override;
  void Rectangle(const CellRect& rect) override;
  void Ellipse(const CellRect& rect) override;
  void Arc(const CellRect& bounds, const QPoint& start, const QPoint& end) override;
  void DrawText(const QString& text, const CellRect& rect, unsigned int format) override;
  void TextOut(int x, int y, const QString& text) override;
  QSize TextExtent(const QString& text) const override;
  int WrappedTextHeight(const QString& text, int width) const override;
  void InvertRect(const CellRect& rect) override;
  void FillSolidRect(const CellRect& rect, COLORREF colour) override;
  void PushClip(const CellRect& rect) override;
  void PopClip() override;
  RasterOp GetRasterOp() const override { return rop_; }
  // "Merge not pen" works on the raster engine only (images, widgets);
  // elsewhere lines are copied.
  void SetRasterOp(RasterOp op) override;

 private:
  // The shape rectangle of a GDI-style rectangle (right and bottom outside).
  static QRect ShapeRect(const CellRect& rect);
  // True when the painter's units have y growing upwards (page units while
  // printing); text is then still drawn upright.
  bool YUp() const;
  // Word-broken text in the rectangle (y down): the lines that fit whole
  // (all of them with kTextNoClip).
  void DrawWrappedText(const QString& text, const QRect& rect, unsigned int format);

  QPainter* painter_;
  PenSpec pen_;
  BrushSpec brush_;
  COLORREF textColour_ = kColorBlack;
  FontSpec font_;
  RasterOp rop_ = RasterOp::CopyPen;
  QFont qfont_;
  QFontMetrics metrics_;
  // The clip each PushClip found in force (none: no clipping).
  struct SavedClip {
    bool clipping = false;
    QRegion region;
  };
  std::vector<SavedClip> clips_;
};

}  // namespace kv
