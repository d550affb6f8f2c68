// Each ladder cell kind draws itself: its symbol (contact bars, coil circle
// or brackets, NOT chevrons, link lines, arrow) and its monitored state,
// with the device texts and instruction boxes drawn through the cell base.
//
// The geometry is relative to the rectangle passed: the left and right
// thirds carry the rung line, the middle third the symbol, and the upper
// part of the cell is left to the device texts.

#include <cmath>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

using kv::Painter;

// Used by CellFont in place of the cell's own point size when printing; it is still multiplied by
// the zoom.
constexpr int kPrintFontHeight = -24;
// No clipping, so the latch letter is drawn whole even when the middle third is narrower or lower
// than the glyph.
constexpr unsigned int kLetterFormat = kv::kTextCenter | kv::kTextVCenter | kv::kTextSingleLine | kv::kTextNoClip;
// Both number formats pull the arrow's label towards its shaft: right-aligned in the left third,
// left-aligned in the right third.
constexpr unsigned int kArrowNumberLeftFormat = kv::kTextRight | kv::kTextWordBreak | kv::kTextNoPrefix;
constexpr unsigned int kArrowNumberRightFormat = kv::kTextLeft | kv::kTextWordBreak | kv::kTextNoPrefix;

// The measures of a cell rectangle (integer divisions).
struct Measures {
  // For a 120 by 60 cell at the origin in a normal mode, W3 is 40, M 20, X 60 and Y 10, so the
  // rung runs at 50 and the band from 40 to 60. In modes 3 and 4 a 120 by 120 cell has Y 60 and
  // off 40: the rung runs at 60 and the band from 40 to 80. The remainder of W / 3 falls to the
  // middle third, so both side thirds stay equally wide.
  Measures(const CellRect& rect, int displayMode)
      : L(rect.left), T(rect.top), R(rect.right), B(rect.bottom), W(R - L), H(B - T), W3(W / 3),
        M((W - 2 * W3) / 2), X(L + W3 + M), tall(displayMode == 3 || displayMode == 4), Y(tall ? H / 2 : H / 6),
        off(tall ? H / 2 - H / 6 : 0), Ts(B + off - 2 * Y), Bs(B - off) {}
  // Members are initialised in the order they are declared, not in the order of the initialiser
  // list. Each may use only those above it: Y and off need H and tall, Ts and Bs need Y and off.
  int L, T, R, B, W, H, W3, M, X;
  bool tall;
  int Y;    // the rung line runs at B - Y
  int off;  // the symbol band runs from Ts to Bs, centred on the rung line
  int Ts, Bs;
};

// Selects the cell's font for the drawing of one cell and, at the end, the
// previous font and the stock pen (or the pen that was current before).
class CellDrawing {
 public:
  // The old font and pen are read before anything is changed, so build this before the first
  // SetPen of a cell. Callers test for an empty title first, which leaves the painter untouched
  // for an empty cell.
  CellDrawing(Painter* dc, const kv::FontSpec& font) : dc_(dc), font_(dc->Font()), pen_(dc->Pen()) {
    dc_->SetFont(font);
    dc_->SetTransparentBackground();
  }
  // Runs on leaving Draw, so a cell may leave its own pen selected. The brush and the text colour
  // are not covered here; code that changes them must put them back itself.
  ~CellDrawing() {
    ReleaseFont();
    dc_->SetPen(restorePen_ ? pen_ : kv::kStockPen);
  }
  CellDrawing(const CellDrawing&) = delete;
  CellDrawing& operator=(const CellDrawing&) = delete;

  // Called early by cells whose symbol follows their texts; the flag makes the destructor's second
  // call do nothing, so it cannot override a font chosen in between.
  void ReleaseFont() {
    if (released_) return;
    dc_->SetFont(font_);
    released_ = true;
  }
  // Without this call the stock pen is selected at the end, whatever pen the caller had.
  void RestorePreviousPen() { restorePen_ = true; }

 private:
  Painter* dc_;
  kv::FontSpec font_;
  kv::PenSpec pen_;
  bool released_ = false;
  bool restorePen_ = false;
};

// A contact's monitored bit: on (or off, for a closed contact) while
// monitoring, on a bit device.
bool ContactFilled(const CDiagramEntity& cell, int monitorMode, bool whenZero) {
  // With whenZero false a value of 1 fills the contact and 0 does not; with whenZero true it is
  // the reverse. A missing device or one that is not a bit device leaves both kinds unfilled, so
  // an unfilled closed contact does not prove that its bit is on.
  if (monitorMode != 1) return false;
  const CVRKDeviceEntity* device = cell.GetUsedDeviceEntity()->GetMonitorDeviceEntity();
  if (device == nullptr || device->IsBitDevice() == 0) return false;
  return (device->GetCurrValue() != 0) != whenZero;
}

// Stricter than the contact test: the value must be exactly 1, where a contact takes any nonzero
// value as on. The used device entity is dereferenced unchecked, so it must exist whenever
// monitoring is on.
bool CoilFilled(const CDiagramEntity& cell, int monitorMode) {
  return monitorMode == 1 && cell.GetUsedDeviceEntity()->GetMonitorValue() == 1;
}

// Fill before drawing the contact lines: the bars stand on the left and right edges of this
// rectangle and would otherwise be painted over. The brush is put back so that later closed shapes
// are not filled blue.
void FillBand(Painter* dc, const Measures& m) {
  const kv::BrushSpec brush = dc->Brush();
  dc->SetBrush(kv::BrushSpec{true, kv::kColorBlue});
  dc->Rectangle(CellRect(m.L + m.W3, m.Ts, m.R - m.W3, m.Bs));
  dc->SetBrush(brush);
}

// Two leads and two bars, with the middle third left open. In the 120 by 60 example the leads run
// from 0 to 40 and from 80 to 120 at height 50, and the bars stand at 40 and 80.
void ContactLines(Painter* dc, const Measures& m) {
  dc->Line(m.L, m.B - m.Y, m.L + m.W3, m.B - m.Y);
  dc->Line(m.L + m.W3, m.Ts, m.L + m.W3, m.Bs);
  dc->Line(m.R - m.W3, m.Ts, m.R - m.W3, m.Bs);
  dc->Line(m.R - m.W3, m.B - m.Y, m.R, m.B - m.Y);
}

// The lead lines and the brackets "(" and ")" of the pulse and latching coils.
void CoilBrackets(Painter* dc, const Measures& m) {
  // Each arc is cut from an ellipse filling half of the middle third, between the two corners on
  // its outer side. The right arc takes its corners in the opposite order, bottom first; with the
  // order swapped, the rest of the ellipse would be drawn instead of the bracket.
  dc->Line(m.L, m.B - m.Y, m.L + m.W3, m.B - m.Y);
  dc->Arc(CellRect(m.L + m.W3, m.Ts, m.X, m.Bs), QPoint(m.L + m.W3, m.Ts), QPoint(m.L + m.W3, m.Bs));
  dc->Line(m.R - m.W3, m.B - m.Y, m.R, m.B - m.Y);
  dc->Arc(CellRect(m.X, m.Ts, m.R - m.W3, m.Bs), QPoint(m.R - m.W3, m.Bs), QPoint(m.R - m.W3, m.Ts));
}

void HorizontalLine(Painter* dc, const Measures& m) { dc->Line(m.L, m.B - m.Y, m.R, m.B - m.Y); }

}  // namespace

// ---------------------------------------------------------------- shared

kv::FontSpec CVRKLadderKind::CellFont(int print) const {
  // On screen, zoom 1.2 and point size 12 give 14.4, rounded to a height of -14. In print the
  // point size is ignored and the product is truncated: zoom 1.3 gives -31.2, hence -31.
  kv::FontSpec font;
  font.face = GetFont();
  font.height = print != 0 ? kv::TruncToInt(GetZoom() * kPrintFontHeight)
                           : kv::RoundToInt(-(GetZoom() * GetPointsize()));
  font.weight = GetBold() != 0 ? 700 : 400;
  font.italic = GetItalic() != 0;
  font.underline = GetUnderline() != 0;
  return font;
}

kv::PenSpec CVRKLadderKind::LinePen(int mode) const {
  // Mode 1 ignores the configured line width and draws one unit wide, dotted.
  if (mode == 1) return kv::PenSpec{kv::kColorBlack, 1, kv::PenStyle::Dot};
  return kv::PenSpec{kv::kColorBlack, GetLineWidth(), kv::PenStyle::Solid};
}

void CVRKLadderKind::DrawTexts(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                               const CellRect& rect, int box, int print) {
  // A selected cell turns blue only in mode 1, and only its texts do: LinePen stays black in every
  // mode.
  const kv::ScopedTextColor colour(dc, IsSelected() != 0 && mode == 1 ? kv::kColorBlue : kv::kColorBlack);
  // Box kinds need their line pen before the base call. Symbol kinds pass 0 and select the pen
  // themselves after their texts and any band fill.
  if (box == 1) dc->SetPen(LinePen(mode));
  DrawDeviceEntity(displayMode, debugMode, monitorMode, dc, rect, box, box, print);
}

void CVRKLadderKind::DrawBox(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                             const CellRect& rect, int print) {
  // No ReleaseFont is needed here because nothing is drawn after the texts; the destructor
  // restores the font.
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  DrawTexts(dc, mode, debugMode, monitorMode, displayMode, rect, 1, print);
}

// ---------------------------------------------------------------- contacts

void CVRKLadderEntityOpen::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                const CellRect& rect, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  DrawTexts(dc, mode, debugMode, monitorMode, displayMode, rect, 0, print);
  cell.ReleaseFont();
  const Measures m(rect, displayMode);
  // The order matters: texts in the cell font, then the fill, then the lines over it. The other
  // contact kinds follow the same order.
  if (ContactFilled(*this, monitorMode, false)) FillBand(dc, m);
  dc->SetPen(LinePen(mode));
  ContactLines(dc, m);
}

void CVRKLadderEntityNOpen::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                 const CellRect& rect, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  DrawTexts(dc, mode, debugMode, monitorMode, displayMode, rect, 0, print);
  cell.ReleaseFont();
  const Measures m(rect, displayMode);
  // Inverted test: the closed contact is filled while its bit is 0.
  const bool filled = ContactFilled(*this, monitorMode, true);
  if (filled) FillBand(dc, m);
  dc->SetPen(LinePen(mode));
  ContactLines(dc, m);
  // The slash crosses the blue band, where a black line would hardly show, so it turns white while
  // filled. The bars and leads are already drawn and stay black.
  if (filled) dc->SetPen(kv::PenSpec{kv::kColorWhite, GetLineWidth(), kv::PenStyle::Solid});
  // The slash keeps 5 clear of the bars and 2 clear of the band's top and bottom: in the 120 by 60
  // example it runs from (75, 42) down to (45, 58).
  dc->Line(m.R - m.W3 - 5, m.Ts + 2, m.L + m.W3 + 5, m.Bs - 2);
  if (filled) dc->SetPen(LinePen(mode));
}

void CVRKLadderEntityUpPulse::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                   const CellRect& rect, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  DrawTexts(dc, mode, debugMode, monitorMode, displayMode, rect, 0, print);
  cell.ReleaseFont();
  const Measures m(rect, displayMode);
  const bool filled = ContactFilled(*this, monitorMode, false);
  if (filled) FillBand(dc, m);
  dc->SetPen(LinePen(mode));
  ContactLines(dc, m);
  if (filled) dc->SetPen(kv::PenSpec{kv::kColorWhite, GetLineWidth(), kv::PenStyle::Solid});
  // An upward arrow: the shaft stands on the centre line and both head strokes rise from the rung
  // line to its top. In the 120 by 60 example they start at (50, 50) and (70, 50) and meet at (60,
  // 42).
  dc->Line(m.X, m.Ts + 2, m.X, m.Bs);
  dc->Line(m.L + m.W3 + m.M / 2, m.B - m.Y, m.X, m.Ts + 2);
  dc->Line(m.R - m.W3 - m.M / 2, m.B - m.Y, m.X, m.Ts + 2);
}

void CVRKLadderEntityDownPulse::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                     const CellRect& rect, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  DrawTexts(dc, mode, debugMode, monitorMode, displayMode, rect, 0, print);
  cell.ReleaseFont();
  const Measures m(rect, displayMode);
  const bool filled = ContactFilled(*this, monitorMode, false);
  if (filled) FillBand(dc, m);
  dc->SetPen(LinePen(mode));
  ContactLines(dc, m);
  if (filled) dc->SetPen(kv::PenSpec{kv::kColorWhite, GetLineWidth(), kv::PenStyle::Solid});
  dc->Line(m.X, m.Ts + 2, m.X, m.Bs);
  // The downward counterpart: the head strokes start on the rung line as for the up pulse but meet
  // at the foot of the shaft, (60, 60) in the 120 by 60 example.
  dc->Line(m.L + m.W3 + m.M / 2, m.B - m.Y, m.X, m.Bs);
  dc->Line(m.R - m.W3 - m.M / 2, m.B - m.Y, m.X, m.Bs);
}

// Neither device texts nor a monitored state are drawn, so the debug and monitor arguments stay
// unnamed.
void CVRKLadderEntityReverse::Draw(Painter* dc, int mode, int, int, int displayMode, const CellRect& rect,
                                   int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  cell.RestorePreviousPen();
  cell.ReleaseFont();
  const Measures m(rect, displayMode);
  const int D = m.W / 6;
  const int Xc = m.L + m.W / 2;
  // s and r place the stroke ends at equal distances above and below the rung line. For H 60 the
  // ends lie at 40 and 60 around 50; for H 120 in a tall mode at 30 and 90 around 60.
  const int s = m.tall ? m.H / 4 : m.H / 6;
  const int r = m.tall ? m.H / 4 : 0;
  const int y = m.B - m.Y;
  dc->SetPen(LinePen(mode));
  dc->Line(m.L, y, Xc, y);
  dc->Line(Xc - D, m.B - s - m.Y, Xc, y);
  dc->Line(Xc - D, m.B - r, Xc, y);
  dc->Line(Xc, m.B - s - m.Y, Xc, m.B - r);
  dc->Line(Xc, y, m.R, y);
  dc->Line(Xc + D, m.B - s - m.Y, Xc, y);
  dc->Line(Xc + D, m.B - r, Xc, y);
}

// ---------------------------------------------------------------- coils

void CVRKLadderEntityCoil::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                const CellRect& rect, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  cell.RestorePreviousPen();
  DrawTexts(dc, mode, debugMode, monitorMode, displayMode, rect, 0, print);
  cell.ReleaseFont();
  const Measures m(rect, displayMode);
  // Lifts the ellipse by a quarter of the cell in the tall modes, where the rung line runs at half
  // height instead of near the bottom.
  const int I = m.tall ? m.H / 4 : 0;
  dc->SetPen(LinePen(mode));
  dc->Line(m.L, m.B - m.Y, m.L + m.W3, m.B - m.Y);
  // The monitored fill is tested before print, so a coil that is on is drawn filled on paper too.
  if (CoilFilled(*this, monitorMode)) {
    const kv::BrushSpec brush = dc->Brush();
    dc->SetBrush(kv::BrushSpec{true, kv::kColorBlue});
    dc->SetPen(kv::PenSpec{kv::kColorBlue, 1, kv::PenStyle::Solid});
    // One unit inside the plain outline on every side. The top edge follows from the width, so the
    // centre meets the rung line only when W3 is two thirds of H: a 120 by 60 cell gives an
    // outline from 40 to 60 around the rung at 50.
    dc->Ellipse(CellRect(m.L + m.W3 + 1, m.T + m.W3 - I + 1, m.R - m.W3 - 1, m.B - I - 1));
    dc->SetBrush(brush);
    // The right lead is a rung line like the left one, not part of the fill.
    dc->SetPen(LinePen(mode));
  } else if (print != 0) {
    // In print the half height is fixed and measured from the rung line, so the ellipse stays
    // centred on it whatever the cell's proportions.
    const int K = m.tall ? 20 : 12;
    dc->Ellipse(CellRect(m.L + m.W3, m.B - m.Y - K, m.R - m.W3, m.B - m.Y + K));
  } else {
    dc->Ellipse(CellRect(m.L + m.W3, m.T + m.W3 - I, m.R - m.W3, m.B - I));
  }
  dc->Line(m.R - m.W3, m.B - m.Y, m.R, m.B - m.Y);
}

void CVRKLadderEntityCoilP::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                 const CellRect& rect, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  DrawTexts(dc, mode, debugMode, monitorMode, displayMode, rect, 0, print);
  cell.ReleaseFont();
  const Measures m(rect, displayMode);
  dc->SetPen(LinePen(mode));
  // The monitor mode reaches only the texts here and in the falling coil: their symbols are never
  // filled.
  CoilBrackets(dc, m);
  dc->Line(m.X, m.Ts, m.X, m.Bs);
  // Where the head strokes start: 45 in the 120 by 60 example, rising to the band's top at 40.
  // With H 120 in a tall mode they start at 70 and rise to 40.
  const int y = m.B + m.off - m.Y - m.Y / 2;
  dc->Line(m.L + m.W3 + m.M / 2, y, m.X, m.Ts);
  dc->Line(m.R - m.W3 - m.M / 2, y, m.X, m.Ts);
}

void CVRKLadderEntityCoilF::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                 const CellRect& rect, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  DrawTexts(dc, mode, debugMode, monitorMode, displayMode, rect, 0, print);
  cell.ReleaseFont();
  const Measures m(rect, displayMode);
  dc->SetPen(LinePen(mode));
  CoilBrackets(dc, m);
  dc->Line(m.X, m.Ts, m.X, m.Bs);
  // Mirrors the rising coil's start height about the rung line: 55 falling to 60 in the 120 by 60
  // example, 50 falling to 80 with H 120 in a tall mode.
  const int y = m.B - m.Y / 2 - m.off;
  dc->Line(m.L + m.W3 + m.M / 2, y, m.X, m.Bs);
  dc->Line(m.R - m.W3 - m.M / 2, y, m.X, m.Bs);
}

namespace {

// Set and Reset: the latching coil with its letter.
template <class Cell>
void DrawLatch(Cell& self, Painter* dc, const Measures& m, int monitorMode, const QString& letter,
               const kv::PenSpec& linePen) {
  // The callers have released the cell font by now, so the letter is drawn in the font the painter
  // had before the cell.
  const bool filled = CoilFilled(self, monitorMode);
  dc->SetPen(linePen);
  if (filled) {
    const kv::BrushSpec brush = dc->Brush();
    dc->SetBrush(kv::BrushSpec{true, kv::kColorBlue});
    dc->SetPen(kv::PenSpec{kv::kColorBlue, 1, kv::PenStyle::Solid});
    dc->Ellipse(CellRect(m.L + m.W3, m.Ts, m.R - m.W3, m.Bs));
    dc->SetBrush(brush);
    // The fill's blue pen must go before the brackets are drawn, or they would vanish into the
    // ellipse.
    dc->SetPen(linePen);
  }
  CoilBrackets(dc, m);
  // White on the blue fill, black otherwise. Black is set again afterwards because the text colour
  // is not restored by CellDrawing.
  dc->SetTextColor(filled ? kv::kColorWhite : kv::kColorBlack);
  dc->DrawText(letter, CellRect(m.L + m.W3, m.Ts, m.R - m.W3, m.Bs), kLetterFormat);
  dc->SetTextColor(kv::kColorBlack);
}

}  // namespace

void CVRKLadderEntitySet::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                               const CellRect& rect, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  DrawTexts(dc, mode, debugMode, monitorMode, displayMode, rect, 0, print);
  cell.ReleaseFont();
  DrawLatch(*this, dc, Measures(rect, displayMode), monitorMode, QStringLiteral("S"), LinePen(mode));
}

void CVRKLadderEntityReset::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                 const CellRect& rect, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  DrawTexts(dc, mode, debugMode, monitorMode, displayMode, rect, 0, print);
  cell.ReleaseFont();
  DrawLatch(*this, dc, Measures(rect, displayMode), monitorMode, QStringLiteral("R"), LinePen(mode));
}

// ---------------------------------------------------------------- links

void CVRKLadderEntityHLine::Draw(Painter* dc, int mode, int, int, int displayMode, const CellRect& rect, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  cell.ReleaseFont();
  dc->SetPen(LinePen(mode));
  HorizontalLine(dc, Measures(rect, displayMode));
}

void CVRKLadderEntityVHLine::Draw(Painter* dc, int mode, int, int, int displayMode, const CellRect& rect,
                                  int print) {
  // The horizontal part is drawn only while the flag is set; a clear flag leaves the cell blank
  // whatever its title.
  if (GetHLadderFlag() == 0 || GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  cell.ReleaseFont();
  dc->SetPen(LinePen(mode));
  HorizontalLine(dc, Measures(rect, displayMode));
}

void CVRKLadderEntityVLine::Draw(Painter* dc, int mode, int, int, int displayMode, const CellRect&, int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  cell.ReleaseFont();
  dc->SetPen(LinePen(mode));
  // The passed rectangle is ignored: the line follows the right edge of the strip that the cell
  // works out for the display mode.
  const CellRect strip = GetVRect(displayMode);
  dc->Line(strip.right, strip.top, strip.right, strip.bottom);
}

void CVRKLadderEntityHArrowLine::Draw(Painter* dc, int mode, int, int, int displayMode, const CellRect& rect,
                                      int print) {
  if (GetTitle().isEmpty()) return;
  CellDrawing cell(dc, CellFont(print));
  const Measures m(rect, displayMode);
  const int h = m.H / 6;
  const QString number = QString::number(GetLabel());
  dc->SetPen(LinePen(mode));
  // The type says which side the number stands on, not where the arrow points: both kinds point
  // right. For a width of 120, LEFT runs from 40 to 120 with the number before it; any other type
  // runs from 0 to 79 with the number after it.
  const bool left = GetType() == QStringLiteral("LEFT");
  const int tipX = left ? m.R : m.R - m.W3 - 1;
  const int startX = left ? m.L + m.W3 : m.L;
  const int headX = left ? m.R - m.W3 / 2 : m.R - m.W3 / 2 - m.W3 - 1;
  // In print the heights are measured down from the top instead of up from the bottom. For H 60 in
  // a normal mode the shaft lies at 50 with head ends at 40 and 60; printed, it lies at 10 with
  // ends at 20 and 0.
  const int y = print != 0 ? m.T + m.Y : m.B - m.Y;
  const int headY1 = print != 0 ? m.T + h + m.Y : m.B - h - m.Y;
  const int headY2 = print != 0 ? m.T + m.off : m.B - m.off;
  dc->Line(startX, y, tipX, y);
  dc->Line(headX, headY1, tipX, y);
  dc->Line(headX, headY2, tipX, y);
  const int bottom = print != 0 ? m.T : m.B;
  if (left)
    dc->DrawText(number, CellRect(m.L, m.B - 2 * h - m.Y, m.L + m.W3 - 1, bottom), kArrowNumberLeftFormat);
  else
    dc->DrawText(number, CellRect(m.R - m.W3, m.B - 2 * h - m.Y, m.R, bottom), kArrowNumberRightFormat);
  // Released only now, unlike in the other links, because the number is drawn in the cell font.
  cell.ReleaseFont();
}

// ---------------------------------------------------------------- boxes

void CVRKLadderEntityAppCmd::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                  const CellRect& rect, int print) {
  // The box kinds differ only in type at this level; a change in DrawBox reaches all four of them.
  DrawBox(dc, mode, debugMode, monitorMode, displayMode, rect, print);
}

void CVRKLadderEntityAppCmdInput::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                       const CellRect& rect, int print) {
  DrawBox(dc, mode, debugMode, monitorMode, displayMode, rect, print);
}

void CVRKLadderEntityAppCmdLabel::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                       const CellRect& rect, int print) {
  DrawBox(dc, mode, debugMode, monitorMode, displayMode, rect, print);
}

void CVRKLadderEntityUserFunction::Draw(Painter* dc, int mode, int debugMode, int monitorMode, int displayMode,
                                        const CellRect& rect, int print) {
  DrawBox(dc, mode, debugMode, monitorMode, displayMode, rect, print);
}
