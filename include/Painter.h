#pragma once
// The drawing surface of ladder cells and comments: a small painter with the
// state of a device context (pen, brush, text colour, font) and the few
// primitives the cells use. Coordinates are device pixels; rectangles keep
// the cells' convention (right and bottom just outside).
//
// kv::QtPainter (QtPainter.h) draws on a QPainter (a window, an image or a
// printer); the tests use a recording painter that keeps every call with its
// coordinates and the state in force.

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <limits>

#include "CellRect.h"

// A colour as 0x00BBGGRR.
using COLORREF = quint32;

namespace kv {

// Text flags of DrawText, as stored with the cells.
enum TextFormat : unsigned int {
  kTextLeft = 0x000,
  kTextCenter = 0x001,
  kTextRight = 0x002,
  kTextVCenter = 0x004,
  kTextBottom = 0x008,  // with kTextSingleLine
  kTextWordBreak = 0x010,
  kTextSingleLine = 0x020,
  kTextNoClip = 0x100,
  kTextNoPrefix = 0x800,
};

// Fixed colours of the ladder drawing.
inline constexpr COLORREF kColorBlack = 0x000000;
inline constexpr COLORREF kColorWhite = 0xFFFFFF;
inline constexpr COLORREF kColorBlue = 0xFF0000;
inline constexpr COLORREF kColorRed = 0x0000FF;
inline constexpr COLORREF kColorGreen = 0x00FF00;

// The one conversion from a stored colour to Qt's.
inline QColor ColorFromRef(COLORREF colour) {
  return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                static_cast<int>((colour >> 16) & 0xFFu));
}

// A scaled coordinate truncated toward zero, or rounded to the nearest
// integer, kept within int (0 for a value that is not a number).
inline int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}
inline int RoundToInt(double v) { return TruncToInt(std::round(v)); }

enum class PenStyle { Solid, Dot };

struct PenSpec {
  COLORREF colour = kColorBlack;
  int width = 1;
  PenStyle style = PenStyle::Solid;
  friend bool operator==(const PenSpec&, const PenSpec&) = default;
};

// How the pen combines with what is drawn already: copied, or "merge not
// pen" (the inverted pen colour or-ed with the destination), which keeps
// lines visible on a filled highlight.
enum class RasterOp { CopyPen, MergeNotPen };

// A solid brush of a colour, or none (shapes are not filled).
struct BrushSpec {
  bool solid = true;
  COLORREF colour = kColorWhite;
  friend bool operator==(const BrushSpec&, const BrushSpec&) = default;
};

// A font description. height < 0 asks for a character height of -height
// pixels, height > 0 for a cell height of height pixels (both are taken as
// the pixel size), 0 for the default size. An empty face is the default GUI
// font. Weight 700 and up is bold.
struct FontSpec {
  QString face;
  int height = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The pen, brush and font a device context starts with.
inline constexpr PenSpec kStockPen{};
inline constexpr BrushSpec kStockBrush{};

class Painter {
 public:
  virtual ~Painter() = default;

  virtual PenSpec Pen() const = 0;
  virtual void SetPen(const PenSpec& pen) = 0;
  virtual BrushSpec Brush() const = 0;
  virtual void SetBrush(const BrushSpec& brush) = 0;
  virtual COLORREF TextColor() const = 0;
  virtual void SetTextColor(COLORREF colour) = 0;
  // Text is drawn without filling its background.
  virtual void SetTransparentBackground() = 0;
  virtual FontSpec Font() const = 0;
  virtual void SetFont(const FontSpec& font) = 0;

  // A straight line from one point to the other with the pen.
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // Outlined with the pen, filled with the brush.
  virtual void Rectangle(const CellRect& rect) = 0;
  virtual void Ellipse(const CellRect& rect) = 0;
  // The arc of the ellipse bounded by the rectangle, counter-clockwise from
  // the ray through start to the ray through end.
  virtual void Arc(const CellRect& bounds, const QPoint& start, const QPoint& end) = 0;
  // Text in a rectangle with the stored text flags, in the text colour.
  virtual void DrawText(const QString& text, const CellRect& rect, unsigned int format) = 0;
  // Text with its top-left corner at the point.
  virtual void TextOut(int x, int y, const QString& text) = 0;
  // Width and height of the text in the current font.
  virtual QSize TextExtent(const QString& text) const = 0;
  // Height of the text laid out as DrawText lays it out with kTextWordBreak
  // in the width: lines break at line ends and at blanks before a word that
  // would pass the width. This default measures with TextExtent.
  virtual int WrappedTextHeight(const QString& text, int width) const {
    const int lineHeight = TextExtent(QStringLiteral("X")).height();
    int lines = 0;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
      QString line;
      for (const QString& word : paragraph.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && TextExtent(candidate).width() > width) {
          ++lines;
          line = word;
        } else {
          line = candidate;
        }
      }
      ++lines;
    }
    return lines * lineHeight;
  }
  // Inverts the colours of the rectangle.
  virtual void InvertRect(const CellRect& rect) = 0;
  // Fills the rectangle (right and bottom outside) with the colour, without
  // outline; pen and brush stay.
  virtual void FillSolidRect(const CellRect& rect, COLORREF colour) {
    const PenSpec pen = Pen();
    const BrushSpec brush = Brush();
    SetPen(PenSpec{colour, 1, PenStyle::Solid});
    SetBrush(BrushSpec{true, colour});
    Rectangle(rect);
    SetPen(pen);
    SetBrush(brush);
  }
  // Limits all drawing to the rectangle (right and bottom outside), within
  // any limit already in force, until the matching PopClip. Limits nest.
  virtual void PushClip(const CellRect& rect) = 0;
  virtual void PopClip() = 0;
  // The raster operation of the pen's lines (CopyPen unless set).
  virtual RasterOp GetRasterOp() const { return RasterOp::CopyPen; }
  virtual void SetRasterOp(RasterOp /*op*/) {}
};

// Selects a font for a scope and selects the previous one back.
class ScopedFont {
 public:
  ScopedFont(Painter* dc, const FontSpec& font) : dc_(dc), previous_(dc->Font()) { dc_->SetFont(font); }
  ~ScopedFont() { dc_->SetFont(previous_); }
  ScopedFont(const ScopedFont&) = delete;
  ScopedFont& operator=(const ScopedFont&) = delete;

 private:
  Painter* dc_;
  FontSpec previous_;
};

// Limits the drawing to a rectangle for a scope.
class ScopedClip {
 public:
  ScopedClip(Painter* dc, const CellRect& rect) : dc_(dc) { dc_->PushClip(rect); }
  ~ScopedClip() { dc_->PopClip(); }
  ScopedClip(const ScopedClip&) = delete;
  ScopedClip& operator=(const ScopedClip&) = delete;

 private:
  Painter* dc_;
};

// Sets a text colour for a scope and sets the previous one back.
class ScopedTextColor {
 public:
  ScopedTextColor(Painter* dc, COLORREF colour) : dc_(dc), previous_(dc->TextColor()) { dc_->SetTextColor(colour); }
  ~ScopedTextColor() { dc_->SetTextColor(previous_); }
  ScopedTextColor(const ScopedTextColor&) = delete;
  ScopedTextColor& operator=(const ScopedTextColor&) = delete;

 private:
  Painter* dc_;
  COLORREF previous_;
};

}  // namespace kv
