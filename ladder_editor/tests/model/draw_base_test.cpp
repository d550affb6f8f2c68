// The cell base's drawing: DrawObject, the vertical link, the device texts
// and box outlines, the markers, cursors, popup and font.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <memory>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/testing/draw_fixture.h"
#include "ladder_editor/testing/fake_diagram_entity_container.h"

namespace {

using namespace draw_test;
using L = CellRect;
using kv::testing::FakeDiagramEntityContainer;

// Of the arguments after the painter, the first is the draw mode, the second the debug flag, the
// fifth the zoom and the last the print flag. Mode 0 draws an unselected cell too, mode 1 needs
// the cell-selected flag, and mode 2 draws nothing.
TEST(DrawObject, ScalesAndRoundsTheRectangleAndDrawsByMode) {
  CDiagramEntity cell;  // the base draws its rectangle
  cell.SetRect(10.3, 3, 63.7, 26);
  RecordingPainter dc;
  cell.DrawObject(&dc, 0, 0, 0, 0, 1.5, 0);
  EXPECT_DOUBLE_EQ(cell.GetZoom(), 1.5);
  // Scaled edges go to the nearest pixel, with a positive half going up: 10.3 x 1.5 = 15.45 gives
  // 15, 3 x 1.5 = 4.5 gives 5 and 63.7 x 1.5 = 95.55 gives 96.
  EXPECT_EQ(Rects(dc, Op::Rectangle), (std::vector<CellRect>{CellRect(15, 5, 96, 39)}));

  RecordingPainter selectedOnly;
  cell.DrawObject(&selectedOnly, 1, 0, 0, 0, 1.0, 0);
  EXPECT_TRUE(selectedOnly.calls.empty());  // the cell-selected flag is not set
  cell.SetSelLadder(1);
  cell.DrawObject(&selectedOnly, 1, 0, 0, 0, 1.0, 0);
  EXPECT_EQ(selectedOnly.Of(Op::Rectangle).size(), 1u);

  // With a break point set and debug mode on, mode 2 still has to keep the marks away from the
  // painter.
  cell.SetBreakPoint(1);
  RecordingPainter nothing;
  cell.DrawObject(&nothing, 2, 1, 0, 0, 1.0, 0);
  EXPECT_TRUE(nothing.calls.empty());
}

TEST(DrawObject, BreakMarksInDebugModeOnly) {
  CDiagramEntity cell;
  cell.SetRect(0, 0, 80, 35);
  cell.SetBreakPoint(1);
  cell.SetCurBreak(1);
  RecordingPainter dc;
  cell.DrawObject(&dc, 0, 1, 0, 0, 1.0, 0);
  const auto rects = dc.Of(Op::Rectangle);
  ASSERT_EQ(rects.size(), 3u);  // the cell, the break point, the current break
  // The break point's outline is the cell's rectangle drawn in by 4 on every side: 80 - 4 = 76 and
  // 35 - 4 = 31. It has no fill, so it does not cover the cell, while the current break is a
  // filled square of 6 by 6.
  EXPECT_EQ(rects[1].rect, CellRect(4, 4, 76, 31));
  EXPECT_EQ(rects[1].pen, (kv::PenSpec{kv::kColorGreen, 2, kv::PenStyle::Solid}));
  EXPECT_FALSE(rects[1].brush.solid);
  EXPECT_EQ(rects[2].rect, CellRect(4, 8, 10, 14));
  EXPECT_EQ(rects[2].pen, (kv::PenSpec{kv::kColorRed, 2, kv::PenStyle::Solid}));
  EXPECT_EQ(rects[2].brush, (kv::BrushSpec{true, kv::kColorRed}));
  EXPECT_EQ(cell.GetBreakPoint(), 1);

  // Drawing changes the cell here: a pass without debug mode resets both break flags. The debug
  // checks therefore have to come first, and the flags must be set again before the marks can
  // reappear.
  RecordingPainter offline;
  cell.DrawObject(&offline, 0, 0, 0, 0, 1.0, 0);
  EXPECT_EQ(offline.Of(Op::Rectangle).size(), 1u);
  EXPECT_EQ(cell.GetBreakPoint(), 0);  // cleared outside debug mode
  EXPECT_EQ(cell.GetCurBreak(), 0);

  CVRKLadderEntityVHLine link;  // never on a link cell
  link.SetRect(0, 0, 80, 35);
  link.SetBreakPoint(1);
  link.SetCurBreak(1);
  // Both flags are set and debug mode is on, yet neither the marks nor the base's own rectangle
  // may appear.
  RecordingPainter linkDc;
  link.DrawObject(&linkDc, 0, 1, 0, 0, 1.0, 0);
  EXPECT_TRUE(linkDc.Of(Op::Rectangle).empty());
}

TEST(DrawObject, ModeThreeInvertsTheSelection) {
  CVRKLadderEntityOpen cell;
  cell.SetRect(0, 0, 80, 35);
  cell.SetVWidth(2);
  RecordingPainter none;
  cell.DrawObject(&none, 3, 0, 0, 0, 1.5, 0);
  EXPECT_TRUE(none.calls.empty());
  // The cell and its vertical link carry separate selection flags, and each selected part is
  // inverted as a rectangle of its own, so two are expected.
  cell.SetSelLadder(1);
  cell.SetSelVLadder(1);
  RecordingPainter dc;
  // The strip is as wide as the link, 80 - 2 = 78, and lies 5 higher than the cell. Halves round
  // away from zero on either side of it: 35 x 1.5 = 52.5 gives 53, and -5 x 1.5 = -7.5 gives -8.
  cell.DrawObject(&dc, 3, 0, 0, 0, 1.5, 0);
  // The cell at 1.5 and the link strip (78, -5, 80, 30) at 1.5, rounded.
  EXPECT_EQ(Rects(dc, Op::Invert), (std::vector<CellRect>{CellRect(0, 0, 120, 53), CellRect(117, -8, 120, 45)}));
}

TEST(DrawVLine, RunsAlongTheStripOrTheRectangleWhenPrinting) {
  CDiagramEntity cell;
  cell.SetRect(0, 0, 80, 35);
  cell.SetVWidth(1);
  RecordingPainter none;
  cell.DrawVLine(&none, 0, 0, 0, 0, cell.GetRect(), 0);
  EXPECT_TRUE(none.calls.empty());  // no vertical link

  cell.SetVLadderFlag(1);
  RecordingPainter dc;
  cell.DrawObject(&dc, 0, 0, 0, 0, 1.0, 0);
  // On the screen the link runs down the cell's right edge, moved up by 5: from 0 - 5 = -5 to 35 -
  // 5 = 30. Only lines are compared, because the base cell draws its rectangle in the same pass.
  ASSERT_EQ(dc.Lines(), (std::vector<CellRect>{L(80, -5, 80, 30)}));
  EXPECT_EQ(dc.Of(Op::Line)[0].pen, (kv::PenSpec{kv::kColorBlack, 1, kv::PenStyle::Solid}));
  EXPECT_EQ(dc.Pen(), kv::kStockPen);

  RecordingPainter print;
  // The print flag drops the upward shift, so the line covers exactly the cell's own height, 0 to
  // 35.
  cell.DrawObject(&print, 0, 0, 0, 0, 1.0, 1);
  EXPECT_EQ(print.Lines(), (std::vector<CellRect>{L(80, 0, 80, 35)}));

  RecordingPainter selected;
  cell.SetSelVLadder(1);
  // Display mode 3 moves the link up by half the cell's height instead of 5. In whole numbers 35 /
  // 2 = 17, so it runs from -17 to 35 - 17 = 18. Mode 1 draws the selected link with a dotted pen.
  cell.DrawObject(&selected, 1, 0, 0, 3, 1.0, 0);
  ASSERT_EQ(selected.Lines(), (std::vector<CellRect>{L(80, -17, 80, 18)}));  // tall: d = 35 / 2
  EXPECT_EQ(selected.Of(Op::Line)[0].pen, (kv::PenSpec{kv::kColorBlack, 1, kv::PenStyle::Dot}));
}

TEST(DrawDeviceEntity, OneCellBoxOutlineAndStubs) {
  const CellRect rect(0, 0, 80, 35);
  CVRKLadderEntityAppCmd box;
  box.SetVWidth(1);
  box.SetInputFlag(1);
  box.SetOutputFlag(1);
  box.SetSymbolString(QStringLiteral("MOV"));
  RecordingPainter dc;
  box.DrawDeviceEntity(0, 0, 0, &dc, rect, 1, 1, 0);
  // The order is part of the expectation: left side, top, left stub, right side, top again from
  // right to left, right stub, bottom. The frame takes the lower part of the cell, from y 18 to
  // 35, and the stubs at y 30 bridge the gaps to the cell's edges.
  EXPECT_EQ(dc.Lines(), (std::vector<CellRect>{L(2, 35, 2, 18), L(2, 18, 77, 18), L(0, 30, 2, 30), L(77, 35, 77, 18),
                                               L(77, 18, 2, 18), L(77, 30, 80, 30), L(2, 35, 77, 35)}));
  ASSERT_EQ(dc.Of(Op::Text).size(), 1u);
  EXPECT_EQ(dc.Of(Op::Text)[0].text, QStringLiteral("MOV"));
  EXPECT_EQ(dc.Of(Op::Text)[0].rect, CellRect(0, 18, 80, 35));
  EXPECT_EQ(dc.Of(Op::Text)[0].textColour, kv::kColorWhite);  // no tool options bound

  RecordingPainter print;  // r = g / 2 while printing
  box.DrawDeviceEntity(0, 0, 0, &print, rect, 1, 1, 1);
  // Index 3 is the frame's right side, counting the left stub before it. It stands 3 in from the
  // cell's edge on the screen, 80 - 3 = 77, but 1 in on paper, 3 / 2 in whole numbers, which gives
  // 79.
  EXPECT_EQ(print.Lines()[3], L(79, 35, 79, 18));

  box.SetInputFlag(0);
  box.SetOutputFlag(0);
  RecordingPainter noStubs;
  box.DrawDeviceEntity(0, 0, 0, &noStubs, rect, 1, 1, 0);
  // Clearing both flags takes away the two stubs, 7 - 2 = 5 lines, and leaves the frame whole.
  EXPECT_EQ(noStubs.Lines().size(), 5u);
}

TEST(DrawDeviceEntity, WideBoxPiecesAndTheComparisonBox) {
  const CellRect rect(0, 0, 80, 35);
  struct Case {
    int code, lines, columns, lineOffset, columnOffset;
    std::vector<CellRect> expected;
  };
  // A box spread over several cells is drawn cell by cell, and each cell contributes just the
  // sides that lie on the box's outer edge. Horizontal pieces run to the cell's border at 0 or 80
  // so that neighbours join up. On a lower line the sides start at y 0 instead of 18, and the
  // bottom appears on the last line only. The comparison box draws its two upright sides and no
  // top or bottom, so its middle cell is empty.
  const std::vector<Case> cases = {
      {kLadderAppCmd, 1, 3, 0, 0, {L(2, 35, 2, 18), L(2, 18, 80, 18), L(2, 35, 80, 35)}},
      {kLadderAppCmd, 1, 3, 0, 1, {L(0, 18, 80, 18), L(0, 35, 80, 35)}},
      {kLadderAppCmd, 1, 3, 0, 2, {L(77, 35, 77, 18), L(77, 18, 0, 18), L(0, 35, 77, 35)}},
      {kLadderAppCmdInput, 1, 3, 0, 0, {L(2, 35, 2, 18)}},
      {kLadderAppCmdInput, 1, 3, 0, 1, {}},
      {kLadderAppCmdInput, 1, 3, 0, 2, {L(77, 35, 77, 18)}},
      {kLadderAppCmd, 3, 2, 1, 0, {L(2, 0, 2, 35)}},
      {kLadderAppCmd, 3, 2, 1, 1, {L(77, 0, 77, 35)}},
      {kLadderAppCmd, 3, 2, 2, 0, {L(2, 0, 2, 35), L(2, 35, 80, 35)}},
      {kLadderAppCmd, 3, 2, 2, 1, {L(0, 35, 77, 35), L(77, 35, 77, 0)}},
      {kLadderAppCmd, 3, 3, 2, 1, {L(0, 35, 80, 35)}},
  };
  for (const Case& c : cases) {
    auto cell = CreateLadderEntity(c.code);
    cell->SetVWidth(1);
    cell->SetLineCnt(c.lines);
    cell->SetColCnt(c.columns);
    // The offsets count from 0 within the box, so in a box of 3 lines, offset 2 is the last one.
    cell->SetLineOffsetNo(c.lineOffset);
    cell->SetColOffsetNo(c.columnOffset);
    RecordingPainter dc;
    cell->DrawDeviceEntity(0, 0, 0, &dc, rect, 1, 1, 0);
    EXPECT_EQ(dc.Lines(), c.expected) << c.code << " " << c.lines << "x" << c.columns << " at " << c.lineOffset
                                      << "," << c.columnOffset;
  }
}

TEST(DrawDeviceEntity, LongSymbolFontOnlyWhilePrinting) {
  CVRKToolOption options;
  options.SetColorCommandText(0x00AA00);
  CVRKLadderEntityAppCmd box;
  box.SetToolOption(&options);
  // This is the cell's own text format. The second and third rows below must come out with it,
  // while the long-symbol font brings a format of its own.
  box.SetDrawFormat(0x25);
  // A cell wide and tall enough for eight letters of the recording
  // painter's metrics (10 by 16 pixels) on one line.
  const CellRect rect(0, 0, 200, 40);
  // The first row meets both conditions, eight letters and printing. The second takes away
  // printing and the third a letter, and either is enough to keep the painter's font.
  for (const auto& [symbol, print, longFont] :
       {std::tuple{"FMOVPSTR", 1, true}, std::tuple{"FMOVPSTR", 0, false}, std::tuple{"MOVPSTR", 1, false}}) {
    box.SetSymbolString(QString::fromLatin1(symbol));
    RecordingPainter dc;
    // A colour unlike the command text's makes it visible whether drawing puts the old one back.
    dc.SetTextColor(0x111111);
    box.DrawDeviceEntity(1, 0, 0, &dc, rect, 1, 1, print);
    const auto text = dc.Of(Op::Text).at(0);
    EXPECT_EQ(text.textColour, 0x00AA00u);
    EXPECT_EQ(text.font.height, longFont ? 21 : 0) << symbol << print;
    EXPECT_EQ(text.format, longFont ? 0x814u : 0x25u) << symbol << print;
    EXPECT_EQ(dc.TextColor(), 0x111111u);  // set back
    EXPECT_EQ(dc.Font(), kv::FontSpec{});
  }
}

// A name wider than the room between the box's frame lines is drawn in a
// smaller font, down to half the size, broken into lines and centred in
// that room; with the recording painter's fixed metrics nothing smaller
// fits, so it comes at half the size, every line drawn, cut at the cell.
TEST(DrawDeviceEntity, ANameWiderThanItsRoomShrinksWithinTheFrame) {
  CVRKLadderEntityAppCmd box;
  box.SetDrawFormat(1);
  box.SetColCnt(2);
  box.SetColOffsetNo(1);  // the operand cell at the box's right end
  const CellRect rect(0, 0, 80, 35);
  for (const int print : {0, 1}) {
    SCOPED_TRACE(print);
    box.SetSymbolString(QStringLiteral("ABCDEFGHIJKLMNOP"));
    RecordingPainter dc;
    // On the screen the shrinking starts from the font already selected in the painter, so a known
    // height is set here.
    dc.SetFont(kv::FontSpec{QString(), -12, 400, false, false});
    box.DrawDeviceEntity(1, 0, 0, &dc, rect, 1, 1, print);
    const auto texts = dc.Of(Op::Text);
    ASSERT_EQ(texts.size(), 1u);
    const auto& text = texts.front();
    EXPECT_EQ(text.text, QStringLiteral("ABCDEFGHIJKLMNOP"));
    // Halving rounds and keeps the sign: 21 / 2 = 10.5 comes out as 11, and -12 / 2 as -6.
    EXPECT_EQ(text.font.height, print != 0 ? 11 : -6);  // half of 21 (printing) or of 12
    // Between the cell's left edge and the frame's right line (x 77 on the
    // screen, 79 on paper), inside the frame's top (y 18) and bottom (35).
    const int right = print != 0 ? 78 : 76;
    // The room stays 1 clear of the frame: 18 + 1 = 19 at the top, 35 - 1 = 34 at the bottom, and
    // 77 - 1 = 76 or 79 - 1 = 78 at the right.
    EXPECT_EQ(text.rect, CellRect(1, 19, right, 34));
    EXPECT_EQ(text.format & (kv::kTextWordBreak | kv::kTextVCenter | kv::kTextNoClip),
              kv::kTextWordBreak | kv::kTextVCenter | kv::kTextNoClip);
    EXPECT_TRUE(text.clipped);
    // The clip is as wide as the text's room but as tall as the cell, so lines that spill over the
    // frame's top are still shown and are cut at the cell's border.
    EXPECT_EQ(text.clip, CellRect(1, 0, right, 35));
    EXPECT_EQ(dc.Font(), (kv::FontSpec{QString(), -12, 400, false, false}));  // set back
  }
}

TEST(DrawDeviceEntity, TextRowsByDisplayMode) {
  Devices devices;
  CVRKLadderEntityOpen contact;
  contact.GetUsedDeviceEntity()->SetDeviceEntity(devices.Bit(QStringLiteral("P0001")));
  contact.SetDrawFormat(0x25);
  const QString device = contact.GetUsedDeviceEntity()->GetTextDevice();
  const QString variable = contact.GetUsedDeviceEntity()->GetTextVariable();
  const QString comment = contact.GetUsedDeviceEntity()->GetTextComment();
  EXPECT_FALSE(device.isEmpty());

  // Returns the texts in drawing order on a fresh painter, so with two rows t[0] is the upper one.
  const auto texts = [&](int display, const CellRect& rect, int print) {
    RecordingPainter dc;
    contact.DrawDeviceEntity(display, 0, 0, &dc, rect, 0, 0, print);
    return dc.Of(Op::Text);
  };
  auto t = texts(1, CellRect(0, 0, 80, 35), 0);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, device);
  EXPECT_EQ(t[0].rect, CellRect(0, 5, 80, 35));
  EXPECT_EQ(t[0].format, 0x25u);

  t = texts(2, CellRect(0, 0, 80, 35), 0);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, variable);
  EXPECT_EQ(t[0].format, 0x811u);

  // Modes 3 and 4 split the cell: the device stays on top in both, and the row below, 55 - 14 = 41
  // down to 55, holds the variable or the comment.
  t = texts(3, CellRect(0, 0, 80, 55), 0);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, device);
  EXPECT_EQ(t[0].rect, CellRect(0, 0, 80, 18));
  EXPECT_EQ(t[1].text, variable);
  EXPECT_EQ(t[1].rect, CellRect(0, 41, 80, 55));
  EXPECT_EQ(t[1].format, 0x811u);

  t = texts(4, CellRect(0, 0, 80, 55), 1);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].text, comment);
  EXPECT_EQ(t[1].font.height, 20);  // the comment's print font
  // On the screen the comment keeps the painter's own font, whose height is 0 in a fresh recording
  // painter.
  EXPECT_EQ(texts(4, CellRect(0, 0, 80, 55), 0)[1].font.height, 0);

  EXPECT_TRUE(texts(0, CellRect(0, 0, 80, 35), 0).empty());

  // In a box the texts sit below the frame's top (f = 40): k = (40 / 6) x 2.
  CVRKLadderEntityAppCmd box;
  box.GetUsedDeviceEntity()->SetDeviceEntity(devices.Bit(QStringLiteral("P0001")));
  RecordingPainter dc;
  box.DrawDeviceEntity(3, 0, 0, &dc, CellRect(0, 0, 80, 55), 1, 0, 0);
  t = dc.Of(Op::Text);
  ASSERT_EQ(t.size(), 2u);
  // Here f is 55 - 15 = 40, and 40 / 6 is 6 in whole numbers, so a row is 6 x 2 = 12 high. The
  // upper one ends at 15 + 12 = 27 and the lower one starts at 55 - 12 = 43.
  EXPECT_EQ(t[0].rect, CellRect(0, 15, 80, 27));
  EXPECT_EQ(t[1].rect, CellRect(0, 43, 80, 55));
}

TEST(DrawDeviceEntity, MonitoredValueInTheContainersRadix) {
  Devices devices;
  CVRKDeviceEntity* word = devices.Word(QStringLiteral("D0010"));
  word->SetCurrValue(26);
  FakeDiagramEntityContainer container;
  CVRKLadderEntityAppCmd box;
  box.GetUsedDeviceEntity()->SetDeviceEntity(word);
  box.GetUsedDeviceEntity()->SetType(1);
  box.SetDrawFormat(0x25);
  const CellRect rect(0, 0, 80, 35);

  const auto value = [&](int monitor) {
    RecordingPainter dc;
    box.Draw(&dc, 0, 0, monitor, 1, rect, 0);
    std::vector<RecordingPainter::Call> out;
    // The value is drawn into the whole cell rectangle. Comparing rectangles picks it out from
    // other texts of the same pass, such as the device name.
    for (const auto& c : dc.Of(Op::Text))
      if (c.rect == rect) out.push_back(c);
    return out;
  };
  EXPECT_TRUE(value(0).empty());
  auto v = value(1);  // no container: the cell's own radix, 16
  ASSERT_EQ(v.size(), 1u);
  // 26 is 1A in hexadecimal, padded to four digits behind the H.
  EXPECT_EQ(v[0].text, QStringLiteral("H001A"));
  EXPECT_EQ(v[0].textColour, 0x4040C0u);  // the default monitoring colour
  EXPECT_EQ(v[0].format, 0x25u);

  container.AddCell(&box);
  // Once the box sits in a container, the container's radix wins over the cell's own, so the same
  // 26 is now shown in decimal.
  container.viewDigitMode = 10;
  CVRKToolOption options;
  options.SetColorMonitoringText(0x123456);
  box.SetToolOption(&options);
  v = value(1);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].text, QStringLiteral("26"));
  EXPECT_EQ(v[0].textColour, 0x123456u);

  CVRKLadderEntityAppCmd constant;  // a box without device shows no value
  constant.SetSymbolString(QStringLiteral("MOV"));
  RecordingPainter dc;
  constant.Draw(&dc, 0, 0, 1, 1, rect, 0);
  ASSERT_EQ(dc.Of(Op::Text).size(), 1u);
  EXPECT_EQ(dc.Of(Op::Text)[0].text, QStringLiteral("MOV"));
}

TEST(CellBase, SelectionMarkersCursorsPopupAndFont) {
  CDiagramEntity cell;
  cell.SetMarkerSize(QSize(6, 6));
  const CellRect rect(10, 20, 50, 40);
  // A marker is centred on its point: around the corner (10, 20) a size of 6 gives 7 to 13 and 17
  // to 23. Code 6 sits in the middle of the bottom edge, x (10 + 50) / 2 = 30, and code 9 in the
  // middle of the right edge. Code 1 has no marker and yields an empty rectangle.
  EXPECT_EQ(cell.GetSelectionMarkerRect(2, rect), CellRect(7, 17, 13, 23));
  EXPECT_EQ(cell.GetSelectionMarkerRect(6, rect), CellRect(27, 37, 33, 43));
  EXPECT_EQ(cell.GetSelectionMarkerRect(9, rect), CellRect(47, 27, 53, 33));
  EXPECT_EQ(cell.GetSelectionMarkerRect(1, rect), CellRect());
  RecordingPainter dc;
  dc.SetBrush(kv::BrushSpec{true, 0x445566});
  cell.DrawSelectionMarkers(&dc, rect);
  std::vector<CellRect> expected;
  // The comparison depends on drawing order, in which 9 comes before 8.
  for (const int code : {2, 3, 4, 5, 6, 7, 9, 8}) expected.push_back(cell.GetSelectionMarkerRect(code, rect));
  EXPECT_EQ(Rects(dc, Op::Ellipse), expected);
  for (const auto& c : dc.calls) EXPECT_FALSE(c.brush.solid);
  EXPECT_EQ(dc.Brush(), (kv::BrushSpec{true, 0x445566}));

  // Code 1 has a cursor although it has no marker. The entries for 0 and 10 check that codes just
  // outside the range give no cursor.
  const std::vector<std::pair<int, std::optional<Qt::CursorShape>>> cursors = {
      {0, std::nullopt},          {1, Qt::SizeAllCursor},   {2, Qt::SizeFDiagCursor}, {3, Qt::SizeVerCursor},
      {4, Qt::SizeBDiagCursor},   {5, Qt::SizeBDiagCursor}, {6, Qt::SizeVerCursor},   {7, Qt::SizeFDiagCursor},
      {8, Qt::SizeHorCursor},     {9, Qt::SizeHorCursor},   {10, std::nullopt}};
  for (const auto& [code, shape] : cursors) EXPECT_EQ(cell.GetCursor(code), shape) << code;

  const std::unique_ptr<QMenu> menu = cell.CreatePopupMenu(nullptr);
  QStringList entries;
  for (const QAction* a : menu->actions())
    entries << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'=' + a->objectName());
  // Each command's number travels as text in the action's object name, so the numbers are fixed
  // here along with the order. Properties comes last despite its lower number, 103.
  EXPECT_EQ(entries, (QStringList{"Cut=100", "Copy=101", "Duplicate=102", "-", "Up=104", "Down=105",
                                  "To front=106", "To back=107", "-", "Properties=103"}));

  CVRKLadderEntityOpen contact;
  RecordingPainter scratch;
  // Mode 2 serves as a dry run: it draws nothing but still passes the zoom on to the cell's font.
  contact.DrawObject(&scratch, 2, 0, 0, 0, 1.0, 0);
  // The qualified call reads the base class's font directly, whatever the derived cell may define.
  // The height is negative and follows the zoom, so going from 1.0 to 2.0 doubles it.
  const int height = contact.CDiagramEntity::GetFont().height;
  EXPECT_LT(height, 0);
  contact.DrawObject(&scratch, 2, 0, 0, 0, 2.0, 0);
  EXPECT_EQ(contact.CDiagramEntity::GetFont().height, 2 * height);
  EXPECT_TRUE(contact.CDiagramEntity::GetFont().face.isEmpty());
}

}  // namespace
