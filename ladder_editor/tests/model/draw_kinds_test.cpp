// The symbols of the cell kinds, asserted on a recording painter.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/model/DiagramEntityContainer.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/testing/draw_fixture.h"

namespace {

using namespace draw_test;
using L = CellRect;  // a segment as (x1, y1, x2, y2)

const CellRect kCell(0, 0, 80, 35);
// The tall cell goes with display modes 3 and 4, where the rung line sits at 28 instead of 30.
const CellRect kTall(0, 0, 80, 55);

// Each call records on a new painter, so the result belongs to one Draw alone. The cell is not
// reset: a device or label set on it stays for the next draw.
RecordingPainter DrawCell(CDiagramEntity& cell, int mode, int monitor, int display, const CellRect& rect,
                          int print = 0) {
  RecordingPainter dc;
  cell.Draw(&dc, mode, 0, monitor, display, rect, print);
  return dc;
}

// Expected output of one kind. The vectors are compared with ==, so order and number both matter,
// and an empty vector asserts that nothing of that shape is drawn.
struct KindCase {
  int code;
  std::vector<CellRect> lines;
  std::vector<CellRect> ellipses;
  std::vector<Arc> arcs;
};

// The segments on (0, 0, 80, 35) in display mode 0: W3 26, M 14, X 40,
// rung line at 30, symbol band 25 to 35.
const std::vector<CellRect> kOpenLines = {L(0, 30, 26, 30), L(26, 25, 26, 35), L(54, 25, 54, 35), L(54, 30, 80, 30)};
// The two arcs meet at x = 40. Their points lie at the outer corners, top first on the left and
// bottom first on the right, and that order is part of the comparison.
const std::vector<Arc> kBrackets = {Arc{CellRect(26, 25, 40, 35), QPoint(26, 25), QPoint(26, 35)},
                                    Arc{CellRect(40, 25, 54, 35), QPoint(54, 35), QPoint(54, 25)}};

// Takes a by value so that the shared kOpenLines stays unchanged. b goes behind it because the
// contacts draw their leads and bars before their mark.
std::vector<CellRect> Plus(std::vector<CellRect> a, const std::vector<CellRect>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DrawKinds, EachKindDrawsItsSymbol) {
  const std::vector<KindCase> cases = {
      {kLadderOpen, kOpenLines, {}, {}},
      {kLadderNotOpen, Plus(kOpenLines, {L(49, 27, 31, 33)}), {}, {}},
      {kLadderUpPulse, Plus(kOpenLines, {L(40, 27, 40, 35), L(33, 30, 40, 27), L(47, 30, 40, 27)}), {}, {}},
      {kLadderDownPulse, Plus(kOpenLines, {L(40, 27, 40, 35), L(33, 30, 40, 35), L(47, 30, 40, 35)}), {}, {}},
      {kLadderReverse,
       {L(0, 30, 40, 30), L(27, 25, 40, 30), L(27, 35, 40, 30), L(40, 25, 40, 35), L(40, 30, 80, 30),
        L(53, 25, 40, 30), L(53, 35, 40, 30)},
       {},
       {}},
      {kLadderCoil, {L(0, 30, 26, 30), L(54, 30, 80, 30)}, {CellRect(26, 26, 54, 35)}, {}},
      {kLadderCoilP,
       {L(0, 30, 26, 30), L(54, 30, 80, 30), L(40, 25, 40, 35), L(33, 28, 40, 25), L(47, 28, 40, 25)},
       {},
       kBrackets},
      {kLadderCoilF,
       {L(0, 30, 26, 30), L(54, 30, 80, 30), L(40, 25, 40, 35), L(33, 33, 40, 35), L(47, 33, 40, 35)},
       {},
       kBrackets},
      {kLadderSet, {L(0, 30, 26, 30), L(54, 30, 80, 30)}, {}, kBrackets},
      {kLadderReset, {L(0, 30, 26, 30), L(54, 30, 80, 30)}, {}, kBrackets},
      {kLadderHLine, {L(0, 30, 80, 30)}, {}, {}},
      {kLadderHArrowLine, {L(0, 30, 53, 30), L(40, 25, 53, 30), L(40, 35, 53, 30)}, {}, {}},
  };
  for (const KindCase& c : cases) {
    // A new cell per kind, with no device and monitoring off, so no state fill can add a rectangle
    // or ellipse to the bare symbol.
    const std::unique_ptr<CDiagramEntity> cell = CreateLadderEntity(c.code);
    const RecordingPainter dc = DrawCell(*cell, 0, 0, 0, kCell);
    EXPECT_EQ(dc.Lines(), c.lines) << c.code;
    EXPECT_EQ(Rects(dc, Op::Ellipse), c.ellipses) << c.code;
    EXPECT_EQ(Arcs(dc), c.arcs) << c.code;
    EXPECT_TRUE(dc.Of(Op::Rectangle).empty()) << c.code;
    for (const auto& line : dc.Of(Op::Line)) {
      EXPECT_EQ(line.pen, (kv::PenSpec{kv::kColorBlack, 1, kv::PenStyle::Solid})) << c.code;
    }
    EXPECT_EQ(dc.Pen(), kv::kStockPen) << c.code;  // the stock pen is selected back
    EXPECT_EQ(dc.Font(), kv::FontSpec{}) << c.code;
  }
}

TEST(DrawKinds, SetAndResetDrawTheirLetterInTheBand) {
  for (const auto& [code, letter] : {std::pair{kLadderSet, "S"}, std::pair{kLadderReset, "R"}}) {
    const std::unique_ptr<CDiagramEntity> cell = CreateLadderEntity(code);
    const RecordingPainter dc = DrawCell(*cell, 0, 0, 0, kCell);
    const auto texts = dc.Of(Op::Text);
    // Calling back() on an empty list would be undefined. The letter is looked up as the last
    // text, which lets a cell draw other texts before it.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, QString::fromLatin1(letter));
    EXPECT_EQ(texts.back().rect, CellRect(26, 25, 54, 35));
    EXPECT_EQ(texts.back().format, 0x125u);  // centred both ways, one line, no clipping
    EXPECT_EQ(texts.back().textColour, kv::kColorBlack);
    EXPECT_EQ(texts.back().font, kv::FontSpec{});  // the font from before the cell's
  }
}

TEST(DrawKinds, TallGeometryAndPrinting) {
  auto contact = CreateLadderEntity(kLadderOpen);
  // The bars reach 55 / 6 = 9 to each side of the rung: 28 - 9 = 19 and 28 + 9 = 37.
  EXPECT_EQ(DrawCell(*contact, 0, 0, 3, kTall).Lines(),
            (std::vector<CellRect>{L(0, 28, 26, 28), L(26, 19, 26, 37), L(54, 19, 54, 37), L(54, 28, 80, 28)}));
  auto coil = CreateLadderEntity(kLadderCoil);
  EXPECT_EQ(Rects(DrawCell(*coil, 0, 0, 3, kTall), Op::Ellipse), (std::vector<CellRect>{CellRect(26, 13, 54, 42)}));
  // Printing changes the ellipse in height only: 26 to 35 becomes 18 to 42 in the low cell, past
  // its bottom edge at 35, and 13 to 42 becomes 8 to 48 in the tall one.
  EXPECT_EQ(Rects(DrawCell(*coil, 0, 0, 0, kCell, 1), Op::Ellipse), (std::vector<CellRect>{CellRect(26, 18, 54, 42)}));
  EXPECT_EQ(Rects(DrawCell(*coil, 0, 0, 3, kTall, 1), Op::Ellipse), (std::vector<CellRect>{CellRect(26, 8, 54, 48)}));
  // With 55 / 4 = 13 the top is 28 - 13 = 15 and the bottom 55 - 13 = 42, so the symbol is not
  // symmetric: 13 above the rung, 14 below.
  auto reverse = CreateLadderEntity(kLadderReverse);  // s = r = H / 4 in the tall modes
  EXPECT_EQ(DrawCell(*reverse, 0, 0, 4, kTall).Lines(),
            (std::vector<CellRect>{L(0, 28, 40, 28), L(27, 15, 40, 28), L(27, 42, 40, 28), L(40, 15, 40, 42),
                                   L(40, 28, 80, 28), L(53, 15, 40, 28), L(53, 42, 40, 28)}));
}

TEST(DrawKinds, TheCellFontFollowsToolOptionsZoomAndPrinting) {
  // Declared before the cell, which is handed its address. Locals are destroyed in reverse order,
  // so the options outlive the cell.
  CVRKToolOption options;
  options.SetFontName(QStringLiteral("NanumGothic"));
  options.SetFontSize(10);
  CVRKLadderEntityOpen contact;
  contact.SetToolOption(&options);
  contact.SetBold(1);
  contact.SetSymbolString(QStringLiteral("K5"));  // drawn in the cell's font
  contact.SetZoom(1.5);
  RecordingPainter dc = DrawCell(contact, 0, 0, 1, kCell);
  const auto texts = dc.Of(Op::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].font, (kv::FontSpec{QStringLiteral("NanumGothic"), -15, 700, false, false}));
  EXPECT_TRUE(texts[0].transparent);
  // On screen the height is the option's size, 10 x 1.5 = 15. Printing replaces that size with 24,
  // while the zoom still applies.
  dc = DrawCell(contact, 0, 0, 1, kCell, 1);
  EXPECT_EQ(dc.Of(Op::Text)[0].font.height, -36);  // 1.5 x -24 while printing
}

TEST(DrawKinds, MonitoredFill) {
  Devices devices;
  CVRKDeviceEntity* on = devices.Bit(QStringLiteral("P0001"));
  CVRKDeviceEntity* off = devices.Bit(QStringLiteral("P0002"));
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  on->SetCurrValue(1);
  off->SetCurrValue(0);
  const CellRect band(26, 25, 54, 35);
  const kv::BrushSpec blue{true, kv::kColorBlue};

  // Attaches the device, draws, and reports whether a blue rectangle covers exactly the symbol
  // band; a fill of another size counts as none. The device stays attached afterwards, and the
  // later draws of the closed contact rely on that.
  const auto filledBand = [&](CDiagramEntity& cell, CVRKDeviceEntity* device, int monitor) {
    cell.GetUsedDeviceEntity()->SetDeviceEntity(device);
    const RecordingPainter dc = DrawCell(cell, 0, monitor, 0, kCell);
    for (const auto& r : dc.Of(Op::Rectangle))
      if (r.rect == band && r.brush == blue) return true;
    return false;
  };
  for (const int code : {kLadderOpen, kLadderUpPulse, kLadderDownPulse}) {
    auto cell = CreateLadderEntity(code);
    EXPECT_TRUE(filledBand(*cell, on, 1)) << code;
    EXPECT_FALSE(filledBand(*cell, off, 1)) << code;
    EXPECT_FALSE(filledBand(*cell, on, 0)) << code;  // monitoring off
  }
  auto word = CreateLadderEntity(kLadderOpen);  // a word device never fills a contact
  CVRKDeviceEntity* d = devices.Word(QStringLiteral("D0001"));
  d->SetCurrValue(1);
  EXPECT_FALSE(filledBand(*word, d, 1));

  CVRKLadderEntityNOpen closed;
  EXPECT_TRUE(filledBand(closed, off, 1));
  RecordingPainter dc = DrawCell(closed, 0, 1, 0, kCell);
  ASSERT_FALSE(dc.Of(Op::Line).empty());
  EXPECT_EQ(dc.Of(Op::Line).back().pen.colour, kv::kColorWhite);  // the diagonal over the fill
  EXPECT_FALSE(filledBand(closed, on, 1));
  // The call above attached the device with value 1, so the band is empty now and the diagonal
  // must be black again: white belongs to the fill, not to monitoring.
  dc = DrawCell(closed, 0, 1, 0, kCell);
  EXPECT_EQ(dc.Of(Op::Line).back().pen.colour, kv::kColorBlack);
  EXPECT_FALSE(filledBand(closed, off, 0));

  CVRKLadderEntitySet set;
  // An active set output fills an ellipse over the band instead of a rectangle. With monitoring
  // off the same kind draws no ellipse at all.
  set.GetUsedDeviceEntity()->SetDeviceEntity(on);
  dc = DrawCell(set, 0, 1, 0, kCell);
  ASSERT_EQ(dc.Of(Op::Ellipse).size(), 1u);
  EXPECT_EQ(dc.Of(Op::Ellipse)[0].rect, band);
  EXPECT_EQ(dc.Of(Op::Ellipse)[0].brush, blue);
  EXPECT_EQ(dc.Of(Op::Ellipse)[0].pen, (kv::PenSpec{kv::kColorBlue, 1, kv::PenStyle::Solid}));
  EXPECT_EQ(dc.Of(Op::Text).back().text, QStringLiteral("S"));
  EXPECT_EQ(dc.Of(Op::Text).back().textColour, kv::kColorWhite);
  EXPECT_EQ(dc.TextColor(), kv::kColorBlack);

  CVRKLadderEntityCoil coil;
  coil.GetUsedDeviceEntity()->SetDeviceEntity(on);
  dc = DrawCell(coil, 0, 1, 0, kCell);
  ASSERT_EQ(dc.Of(Op::Ellipse).size(), 1u);
  // The fill is the coil's outline box, 26, 26, 54, 35, drawn in by one on each side.
  EXPECT_EQ(dc.Of(Op::Ellipse)[0].rect, CellRect(27, 27, 53, 34));
  EXPECT_EQ(dc.Of(Op::Ellipse)[0].brush, blue);
  EXPECT_EQ(dc.Of(Op::Line).back().pen.colour, kv::kColorBlack);  // the right lead stays a rung line

  // These kinds show no state even with a monitored device at 1, so all recorded calls are
  // searched, not just the rectangles.
  for (const int code : {kLadderCoilP, kLadderCoilF, kLadderReverse}) {
    auto cell = CreateLadderEntity(code);
    cell->GetUsedDeviceEntity()->SetDeviceEntity(on);
    dc = DrawCell(*cell, 0, 1, 0, kCell);
    for (const auto& c : dc.calls) EXPECT_NE(c.brush, blue) << code;
  }
}

TEST(DrawKinds, ModeOneDrawsDottedLinesAndBlueTextsOfASelectedCell) {
  CVRKToolOption options;
  Devices devices;
  CVRKDeviceEntity* device = devices.Bit(QStringLiteral("P0001"));
  for (const int code : {kLadderOpen, kLadderNotOpen, kLadderCoil, kLadderCoilP, kLadderReverse, kLadderHLine,
                         kLadderAppCmd}) {
    auto cell = CreateLadderEntity(code);
    cell->SetToolOption(&options);
    cell->GetUsedDeviceEntity()->SetDeviceEntity(device);
    // Blue text needs both mode 1 and a selected cell; the unselected contact at the end is drawn
    // in the same mode and stays black.
    cell->Select(1);
    const RecordingPainter dc = DrawCell(*cell, 1, 0, 1, kCell);
    ASSERT_FALSE(dc.Of(Op::Line).empty()) << code;
    for (const auto& line : dc.Of(Op::Line))
      EXPECT_EQ(line.pen, (kv::PenSpec{kv::kColorBlack, 1, kv::PenStyle::Dot})) << code;
    if (code != kLadderReverse && code != kLadderHLine) {
      ASSERT_FALSE(dc.Of(Op::Text).empty()) << code;
      EXPECT_EQ(dc.Of(Op::Text)[0].textColour, kv::kColorBlue) << code;
    }
    EXPECT_EQ(dc.TextColor(), kv::kColorBlack) << code;
  }
  CVRKLadderEntityOpen unselected;
  unselected.GetUsedDeviceEntity()->SetDeviceEntity(device);
  EXPECT_EQ(DrawCell(unselected, 1, 0, 1, kCell).Of(Op::Text)[0].textColour, kv::kColorBlack);
}

TEST(DrawKinds, NothingDrawnWithoutTitleOrHorizontalFlag) {
  for (const int code : {kLadderOpen, kLadderCoil, kLadderReverse, kLadderHLine, kLadderHArrowLine, kLadderAppCmd,
                         kLadderUserFunction, kLadderVLine}) {
    auto cell = CreateLadderEntity(code);
    // An empty title turns the whole draw off, so the recorder must hold no call at all, not
    // merely no lines.
    cell->SetTitle(QString());
    EXPECT_TRUE(DrawCell(*cell, 0, 0, 0, kCell).calls.empty()) << code;
  }
  // This link keeps its title and is governed by the horizontal flag instead: without it nothing
  // is recorded, with it the line equals the one kLadderHLine draws.
  CVRKLadderEntityVHLine link;
  EXPECT_TRUE(DrawCell(link, 0, 0, 0, kCell).calls.empty());
  link.SetHLadderFlag(1);
  EXPECT_EQ(DrawCell(link, 0, 0, 0, kCell).Lines(), (std::vector<CellRect>{L(0, 30, 80, 30)}));
}

TEST(DrawKinds, VerticalLineRunsAlongTheStoredStrip) {
  CVRKLadderEntityVLine line;
  // The stored rectangle decides the position: the one passed to Draw lies 100 further right and
  // down, yet x stays at the stored right edge, 80. The ends are 0 - 5 = -5 and 35 - 5 = 30, one
  // row height apart, so strips of neighbouring rows meet.
  line.SetRect(0, 0, 80, 35);
  line.SetVWidth(1);
  // d = 35 / 6: the strip runs from the line above's level to this line's.
  EXPECT_EQ(DrawCell(line, 0, 0, 0, CellRect(100, 100, 180, 135)).Lines(), (std::vector<CellRect>{L(80, -5, 80, 30)}));
  line.SetRect(0, 0, 80, 55);
  EXPECT_EQ(DrawCell(line, 0, 0, 3, kTall).Lines(), (std::vector<CellRect>{L(80, -27, 80, 28)}));
}

TEST(DrawKinds, ArrowPieceFormsAndNumber) {
  CVRKLadderEntityHArrowLine arrow;
  arrow.SetLabel(12);
  struct Case {
    QString type;
    int print;
    std::vector<CellRect> lines;
    CellRect numberRect;
    unsigned int format;
  };
  // Printing mirrors the arrow's y in the cell of height 35: 30 becomes 5, 25 becomes 10 and 35
  // becomes 0. In the number rectangle only the bottom changes, while the top stays at 20. LEFT
  // keeps its head at the right end and starts the line at 26, leaving 0 to 25 for the number.
  const std::vector<Case> cases = {
      {QStringLiteral("Ladder_label"), 0, {L(0, 30, 53, 30), L(40, 25, 53, 30), L(40, 35, 53, 30)},
       CellRect(54, 20, 80, 35), 0x810},
      {QStringLiteral("RIGHT"), 1, {L(0, 5, 53, 5), L(40, 10, 53, 5), L(40, 0, 53, 5)}, CellRect(54, 20, 80, 0),
       0x810},
      {QStringLiteral("LEFT"), 0, {L(26, 30, 80, 30), L(67, 25, 80, 30), L(67, 35, 80, 30)},
       CellRect(0, 20, 25, 35), 0x812},
      {QStringLiteral("LEFT"), 1, {L(26, 5, 80, 5), L(67, 10, 80, 5), L(67, 0, 80, 5)}, CellRect(0, 20, 25, 0),
       0x812},
  };
  for (const Case& c : cases) {
    arrow.SetType(c.type);
    const RecordingPainter dc = DrawCell(arrow, 0, 0, 0, kCell, c.print);
    EXPECT_EQ(dc.Lines(), c.lines) << c.type.toStdString() << c.print;
    ASSERT_EQ(dc.Of(Op::Text).size(), 1u);
    const auto number = dc.Of(Op::Text)[0];
    EXPECT_EQ(number.text, QStringLiteral("12"));
    EXPECT_EQ(number.rect, c.numberRect) << c.type.toStdString() << c.print;
    EXPECT_EQ(number.format, c.format);
    EXPECT_EQ(number.font.height, c.print ? -24 : -12);  // the cell's font, still selected
    EXPECT_EQ(dc.Font(), kv::FontSpec{});
  }
}

}  // namespace
