/*
 * Carries out the Painter drawing calls on a QPainter that it borrows, keeping GDI-like
 * conventions for rectangles, arcs and text. Pen, brush and font setters store the description and
 * pass the Qt equivalent on at once, while the text colour is only stored and applied when text is
 * drawn. Text takes one of two ways: word-broken text without prefix handling goes through a
 * QTextLayout shared with the measuring functions, the rest through QPainter::drawText. Clips form
 * a stack, so each PushClip needs its PopClip.
 */
#include "ladder_editor/editor/QtPainter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

constexpr int kDefaultPixelSize = 12;

// Qt tries the families in this order, so the requested face must come first.
QStringList FamiliesFor(const QString& face) {
  QStringList families;
  if (!face.isEmpty()) families << face;
  families << QStringLiteral("DejaVu Sans") << QStringLiteral("NanumGothic");
  return families;
}

// The angle of the ray from the ellipse's centre through the point, in
// degrees counter-clockwise from three o'clock as seen on the screen.
double RayAngle(const QRectF& ellipse, const QPoint& p) {
  const QPointF c = ellipse.center();
  const double rx = ellipse.width() / 2.0;
  const double ry = ellipse.height() / 2.0;
  // Dividing by the radii turns the ellipse into a unit circle, which gives the angle an ellipse
  // arc is measured in. With a box 20 wide and 10 high centred on (10, 5), the point (20, 0) gives
  // 45 degrees, not 26.6. A flat box yields 0 instead of a division by zero.
  const double dx = rx > 0 ? (p.x() - c.x()) / rx : 0.0;
  const double dy = ry > 0 ? (c.y() - p.y()) / ry : 0.0;
  return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

// A line break of its own: CR LF, CR or LF.
QString WithLineSeparators(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r')) {
      out += QChar::LineSeparator;
      // Skips the line feed of a CR LF pair, which would otherwise add an empty line.
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('\n')) {
      out += QChar::LineSeparator;
    } else {
      out += c;
    }
  }
  return out;
}

// The text laid out in lines of the width from y 0, horizontally aligned.
// Design metrics: the layout is the same on every device and at every
// scale, so what is measured is what is drawn.
void LayOutWrapped(QTextLayout& layout, int width, Qt::Alignment align) {
  QTextOption option(align);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  qreal y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // An empty or inverted rectangle would pass a width of 0 or less; 1 is the smallest used.
    line.setLineWidth(std::max(1, width));
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
}

Qt::Alignment HorizontalAlignmentFor(unsigned int format) {
  if (format & kTextCenter) return Qt::AlignHCenter;
  if (format & kTextRight) return Qt::AlignRight;
  return Qt::AlignLeft;
}

// Text without kTextNoPrefix is kept out because a QTextLayout would show the "&" of a mnemonic as
// a plain character.
bool LaysOutByWidth(unsigned int format) {
  return (format & kTextWordBreak) && !(format & kTextSingleLine) && (format & kTextNoPrefix);
}

}  // namespace

int WrappedTextHeightIn(const QFont& font, const QString& text, int width) {
  // Empty text still takes the height of one line.
  if (text.isEmpty()) return QFontMetrics(font).height();
  QTextLayout layout(WithLineSeparators(text), font);
  LayOutWrapped(layout, width, Qt::AlignLeft);
  return static_cast<int>(std::ceil(layout.boundingRect().height()));
}

QStringList WrappedTextLines(const QFont& font, const QString& text, int width) {
  QStringList lines;
  const QString laidOut = WithLineSeparators(text);
  QTextLayout layout(laidOut, font);
  LayOutWrapped(layout, width, Qt::AlignLeft);
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    // Line positions count in laidOut, not in text: each CR LF became one character there, so the
    // two strings can differ in length.
    QString part = laidOut.mid(line.textStart(), line.textLength());
    part.remove(QChar::LineSeparator);
    lines << part;
  }
  return lines;
}

QFont QtFontFor(const FontSpec& font) {
  QFont f;
  f.setFamilies(FamiliesFor(font.face));
  // The sign of the height is ignored: -16 and 16 both give 16 pixels. Qt accepts only sizes above
  // 0, hence the default for 0.
  const int size = std::abs(font.height);
  f.setPixelSize(size > 0 ? size : kDefaultPixelSize);
  f.setBold(font.weight >= 700);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  return f;
}

int QtTextFlagsFor(unsigned int format) {
  int flags = 0;
  if (format & kTextCenter)
    flags |= Qt::AlignHCenter;
  else if (format & kTextRight)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  // Centring wins over bottom, and bottom counts only for single-line text; otherwise the text
  // starts at the top.
  if (format & kTextVCenter)
    flags |= Qt::AlignVCenter;
  else if ((format & kTextBottom) && (format & kTextSingleLine))
    flags |= Qt::AlignBottom;
  else
    flags |= Qt::AlignTop;
  if ((format & kTextWordBreak) && !(format & kTextSingleLine)) flags |= Qt::TextWordWrap;
  if (format & kTextSingleLine) flags |= Qt::TextSingleLine;
  if (!(format & kTextNoPrefix)) flags |= Qt::TextShowMnemonic;
  if (format & kTextNoClip) flags |= Qt::TextDontClip;
  return flags;
}

// Pushes the default pen, brush and font into the QPainter so that it agrees with what Pen(),
// Brush() and Font() report from the start. metrics_ is built from qfont_, so qfont_ must stay
// declared before it.
QtPainter::QtPainter(QPainter* painter)
    : painter_(painter), qfont_(QtFontFor(FontSpec{})), metrics_(qfont_) {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  SetPen(pen_);
  SetBrush(brush_);
  painter_->setFont(qfont_);
  painter_->setBackgroundMode(Qt::OpaqueMode);
}

QtPainter::~QtPainter() = default;

void QtPainter::SetPen(const PenSpec& pen) {
  pen_ = pen;
  QPen p(ColorFromRef(pen.colour));
  // Qt treats width 0 as a cosmetic pen that ignores scaling, so the least width is 1.
  p.setWidth(std::max(1, pen.width));
  p.setStyle(pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
  p.setCapStyle(Qt::FlatCap);
  painter_->setPen(p);
}

void QtPainter::SetBrush(const BrushSpec& brush) {
  brush_ = brush;
  painter_->setBrush(brush.solid ? QBrush(ColorFromRef(brush.colour)) : QBrush(Qt::NoBrush));
}

void QtPainter::SetTransparentBackground() { painter_->setBackgroundMode(Qt::TransparentMode); }

void QtPainter::SetFont(const FontSpec& font) {
  // Works for the first call too, since the constructor has already set the font for a default
  // FontSpec.
  if (font == font_) return;
  font_ = font;
  qfont_ = QtFontFor(font);
  // TextExtent and the baseline in TextOut read these metrics, so they must change with the font.
  metrics_ = QFontMetrics(qfont_);
  painter_->setFont(qfont_);
}

void QtPainter::Line(int x1, int y1, int x2, int y2) { painter_->drawLine(x1, y1, x2, y2); }

QRect QtPainter::ShapeRect(const CellRect& rect) {
  const CellRect r = rect.Normalized();
  // A one-pixel outline covers one pixel more than the QRect's width and height. For a width of 10
  // the QRect is 9 wide and the outline covers 10 pixels.
  return QRect(r.left, r.top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1));
}

void QtPainter::Rectangle(const CellRect& rect) { painter_->drawRect(ShapeRect(rect)); }

void QtPainter::Ellipse(const CellRect& rect) { painter_->drawEllipse(ShapeRect(rect)); }

// Runs counter-clockwise from start to end. A start at 90 degrees and an end at 0 give a span of
// -90, raised to 270; equal angles give the full ellipse. drawArc takes sixteenths of a degree.
void QtPainter::Arc(const CellRect& bounds, const QPoint& start, const QPoint& end) {
  const QRect r = ShapeRect(bounds);
  const QRectF box(r);
  const double from = RayAngle(box, start);
  double span = RayAngle(box, end) - from;
  while (span <= 0) span += 360.0;
  painter_->drawArc(r, static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround(span * 16)));
}

bool QtPainter::YUp() const { return painter_->worldTransform().m22() < 0; }

void QtPainter::DrawText(const QString& text, const CellRect& rect, unsigned int format) {
  // Qt draws text in the pen's colour, so the shape pen is set aside and put back at the end.
  const QPen pen = painter_->pen();
  painter_->setPen(ColorFromRef(textColour_));
  const auto draw = [&](const QRect& r) {
    if (LaysOutByWidth(format))
      DrawWrappedText(text, r, format);
    else
      painter_->drawText(r, QtTextFlagsFor(format), text);
  };
  if (YUp()) {
    // Page units with y growing upwards (printing): the rectangle's top is
    // its larger y. The text is mirrored about the rectangle's middle so
    // that it stands upright and starts at that top.
    const CellRect r = rect.Normalized();
    painter_->save();
    // Maps y to top + bottom - y. In a rectangle from 100 to 200, text drawn at 100 lands at 200,
    // the upper edge on the page.
    painter_->translate(0, r.top + r.bottom);
    painter_->scale(1, -1);
    draw(r.ToQRect());
    painter_->restore();
  } else {
    draw(rect.ToQRect());
  }
  painter_->setPen(pen);
}

void QtPainter::DrawWrappedText(const QString& text, const QRect& rect, unsigned int format) {
  QTextLayout layout(WithLineSeparators(text), qfont_);
  LayOutWrapped(layout, rect.width(), HorizontalAlignmentFor(format));
  const qreal total = layout.boundingRect().height();
  qreal top = rect.top();
  // Text taller than the rectangle gets a negative offset and starts above it; its first lines are
  // then left out unless kTextNoClip is set.
  if (format & kTextVCenter) top += (rect.height() - total) / 2;
  const bool clip = !(format & kTextNoClip);
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const qreal lineTop = top + line.y();
    // A line that does not fit whole is left out, not cut.
    if (clip && (lineTop < rect.top() - 0.5 || lineTop + line.height() > rect.bottom() + 1.5)) continue;
    // draw adds the line's own y, so it is given the top of the whole text, not lineTop.
    line.draw(painter_, QPointF(rect.left(), top));
  }
}

void QtPainter::TextOut(int x, int y, const QString& text) {
  const QPen pen = painter_->pen();
  painter_->setPen(ColorFromRef(textColour_));
  if (YUp()) {
    painter_->save();
    // Mirrors about y itself, the top of the text. With y 500 and ascent 12 the baseline goes from
    // 512 to 488, below the top on a page whose y grows upwards.
    painter_->translate(0, 2 * y);
    painter_->scale(1, -1);
    painter_->drawText(QPoint(x, y + metrics_.ascent()), text);
    painter_->restore();
  } else {
    painter_->drawText(QPoint(x, y + metrics_.ascent()), text);
  }
  painter_->setPen(pen);
}

QSize QtPainter::TextExtent(const QString& text) const {
  return QSize(metrics_.horizontalAdvance(text), metrics_.height());
}

int QtPainter::WrappedTextHeight(const QString& text, int width) const {
  return WrappedTextHeightIn(qfont_, text, width);
}

void QtPainter::InvertRect(const CellRect& rect) {
  const QPainter::CompositionMode mode = painter_->compositionMode();
  painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // XOR with white flips the colour bits, so inverting the same rectangle again restores it.
  painter_->fillRect(rect.ToQRect(), Qt::white);
  painter_->setCompositionMode(mode);
}

void QtPainter::FillSolidRect(const CellRect& rect, COLORREF colour) {
  const CellRect r = rect.Normalized();
  if (r.IsEmpty()) return;
  const QPainter::CompositionMode mode = painter_->compositionMode();
  // A raster operation chosen with SetRasterOp must not affect the fill, so plain painting is used
  // and the mode put back.
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->fillRect(r.ToQRect(), ColorFromRef(colour));
  painter_->setCompositionMode(mode);
}

void QtPainter::PushClip(const CellRect& rect) {
  // The region is saved in logical coordinates, so the transform at PopClip must be the one in
  // force here.
  clips_.push_back(SavedClip{painter_->hasClipping(), painter_->clipRegion()});
  const CellRect r = rect.Normalized();
  painter_->setClipRect(QRect(r.left, r.top, r.Width(), r.Height()),
                        clips_.back().clipping ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtPainter::PopClip() {
  if (clips_.empty()) return;
  const SavedClip saved = clips_.back();
  clips_.pop_back();
  if (saved.clipping)
    painter_->setClipRegion(saved.region);
  else
    painter_->setClipping(false);
}

void QtPainter::SetRasterOp(RasterOp op) {
  // Remembers the requested operation even where the engine cannot do it, so GetRasterOp returns
  // what was asked for.
  rop_ = op;
  const bool raster = painter_->paintEngine() != nullptr && painter_->paintEngine()->type() == QPaintEngine::Raster;
  painter_->setCompositionMode(op == RasterOp::MergeNotPen && raster ? QPainter::RasterOp_NotSourceOrDestination
                                                                      : QPainter::CompositionMode_SourceOver);
}

}  // namespace kv
