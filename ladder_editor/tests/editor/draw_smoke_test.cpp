// Cells and a comment drawn through kv::QtPainter onto an image.

#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/draw/VRKTextRender.h"
#include "ladder_editor/testing/draw_fixture.h"
#include "ladder_editor/testing/fake_diagram_entity_container.h"

namespace {

using namespace draw_test;

constexpr int kW = 80;
constexpr int kH = 35;

bool IsBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }
bool IsDark(QRgb p) { return qGray(p) < 100; }

int Count(const QImage& image, const QRect& area, bool (*test)(QRgb)) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += test(image.pixel(x, y)) ? 1 : 0;
  return n;
}

TEST(DrawSmoke, CellsAndCommentOnAnImage) {
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("NanumGothic")));

  Devices devices;
  devices.Bit(QStringLiteral("P0001"))->SetCurrValue(1);
  devices.Bit(QStringLiteral("P0003"))->SetCurrValue(1);
  devices.Word(QStringLiteral("D0010"))->SetCurrValue(1234);
  kv::testing::FakeDiagramEntityContainer container;
  container.viewDigitMode = 10;
  CVRKToolOption options;

  std::vector<std::unique_ptr<CDiagramEntity>> cells;
  const auto place = [&](int code, int row, int column, const QString& device, int displayRowHeight = kH) {
    std::unique_ptr<CDiagramEntity> cell = CreateLadderEntity(code);
    cell->SetToolOption(&options);
    cell->SetVWidth(1);
    cell->SetDrawFormat(kv::kTextCenter | kv::kTextWordBreak);
    cell->SetRect(column * kW, row * displayRowHeight, (column + 1) * kW, (row + 1) * displayRowHeight);
    if (!device.isEmpty()) {
      CVRKDeviceEntity* entity = devices.Bit(device);
      if (entity == nullptr) entity = devices.Word(device);
      cell->GetUsedDeviceEntity()->SetDeviceEntity(entity);
      cell->GetUsedDeviceEntity()->SetType(entity->IsBitDevice() ? 0 : 1);
    }
    container.AddCell(cell.get());
    cells.push_back(std::move(cell));
    return cells.back().get();
  };

  // Row 0: a monitored rung; row 1: the other symbols; row 2: a box and markers.
  place(kLadderOpen, 0, 0, QStringLiteral("P0001"));
  place(kLadderVHLine, 0, 1, QString())->SetHLadderFlag(1);
  place(kLadderNotOpen, 0, 2, QStringLiteral("P0002"));
  place(kLadderUpPulse, 0, 3, QStringLiteral("P0003"));
  place(kLadderDownPulse, 0, 4, QStringLiteral("P0004"));
  place(kLadderCoil, 0, 5, QStringLiteral("P0003"));
  CDiagramEntity* reverse = place(kLadderReverse, 1, 0, QString());
  place(kLadderCoilP, 1, 1, QStringLiteral("P0005"));
  place(kLadderCoilF, 1, 2, QStringLiteral("P0006"));
  place(kLadderSet, 1, 3, QStringLiteral("P0003"));
  place(kLadderReset, 1, 4, QStringLiteral("P0007"));
  CDiagramEntity* link = place(kLadderVHLine, 1, 5, QString());
  link->SetHLadderFlag(1);
  link->SetVLadderFlag(1);
  reverse->SetBreakPoint(1);
  reverse->SetCurBreak(1);
  for (int column = 0; column < 3; ++column) {
    CDiagramEntity* box = place(kLadderAppCmd, 2, column, column == 0 ? QString() : QStringLiteral("D0010"));
    box->SetColCnt(3);
    box->SetColOffsetNo(column);
    box->SetInputFlag(column == 0 ? 1 : 0);
    box->SetOutputFlag(column == 2 ? 1 : 0);
    box->SetSymbolString(QStringLiteral("MOV"));
  }
  CDiagramEntity* right = place(kLadderHArrowLine, 2, 3, QString());
  right->SetType(QStringLiteral("RIGHT"));
  right->SetLabel(7);
  CDiagramEntity* left = place(kLadderHArrowLine, 2, 4, QString());
  left->SetType(QStringLiteral("LEFT"));
  left->SetLabel(6);
  CDiagramEntity* selected = place(kLadderCoilF, 2, 5, QStringLiteral("P0008"));
  selected->SetSelLadder(1);

  QImage image(6 * kW + 20, 280, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    kv::QtPainter dc(&painter);
    for (const auto& cell : cells) cell->DrawObject(&dc, 0, 1, 1, 1, 1.0, 0);
    selected->DrawObject(&dc, 3, 1, 1, 1, 1.0, 0);
    selected->DrawSelectionMarkers(&dc, selected->GetRect());

    // The tall display with device and variable names, and a comment.
    CVRKLadderEntityOpen tallOpen;
    tallOpen.GetUsedDeviceEntity()->SetDeviceEntity(devices.Bit(QStringLiteral("P0001")));
    tallOpen.SetRect(320, 190, 320 + kW, 245);
    tallOpen.DrawObject(&dc, 0, 0, 1, 3, 1.0, 0);
    CVRKLadderEntityCoil tallCoil;
    tallCoil.GetUsedDeviceEntity()->SetDeviceEntity(devices.Bit(QStringLiteral("P0009")));
    tallCoil.SetRect(400, 190, 400 + kW, 245);
    tallCoil.DrawObject(&dc, 0, 0, 1, 3, 1.0, 0);
    dc.SetFont(kv::FontSpec{QStringLiteral("NanumGothic"), -13, 400, false, false});
    CVRKTextRender renderer;
    const QString comment = QStringLiteral("\\b1입력 신호\\b0 확인: the start button is pressed and the motor runs");
    renderer.Render(&dc, comment, static_cast<int>(comment.size()), CellRect(0, 190, 300, 270), CellRect(1, 1, 1, 1),
                    9);
  }
  const QString path = QDir::temp().filePath(QStringLiteral("ladder_draw_smoke.png"));
  EXPECT_TRUE(image.save(path));

  // The open contact's band is blue, the rung line dark, the comment inked.
  EXPECT_GT(Count(image, QRect(27, 26, 26, 8), IsBlue), 100);
  EXPECT_GE(Count(image, QRect(0, 30, 26, 1), IsDark), 24);
  EXPECT_GE(Count(image, QRect(80, 30, 80, 1), IsDark), 78);  // the link's horizontal wire
  EXPECT_GT(Count(image, QRect(1, 191, 298, 78), IsDark), 100);
  EXPECT_EQ(Count(image, QRect(80 * 2 + 27, 26, 26, 8), IsBlue) > 100, true);  // the closed contact on an off bit
  EXPECT_EQ(Count(image, QRect(80 * 4 + 27, 26, 26, 8), IsBlue), 0);           // P0004 is off
}

}  // namespace

namespace {

TEST(QtPainter, FontsAndTextFlagsMapToQt) {
  const QFont named = kv::QtFontFor(kv::FontSpec{QStringLiteral("Arial"), -13, 700, true, false});
  EXPECT_EQ(named.families(), (QStringList{"Arial", "DejaVu Sans", "NanumGothic"}));
  EXPECT_EQ(named.pixelSize(), 13);
  EXPECT_TRUE(named.bold());
  EXPECT_TRUE(named.italic());
  EXPECT_FALSE(named.underline());
  const QFont plain = kv::QtFontFor(kv::FontSpec{QString(), 21, 400, false, true});
  EXPECT_EQ(plain.families(), (QStringList{"DejaVu Sans", "NanumGothic"}));
  EXPECT_EQ(plain.pixelSize(), 21);
  EXPECT_FALSE(plain.bold());
  EXPECT_TRUE(plain.underline());

  struct Case {
    unsigned int format;
    int flags;
  };
  for (const Case& c : {
           Case{0x000, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic},
           Case{0x811, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap},
           Case{0x814, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap},
           Case{0x812, Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap},
           Case{0x125, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip |
                           Qt::TextShowMnemonic},
       })
    EXPECT_EQ(kv::QtTextFlagsFor(c.format), c.flags) << std::hex << c.format;
}

TEST(QtPainter, StateAndInversion) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  kv::QtPainter dc(&painter);
  EXPECT_EQ(dc.Pen(), kv::kStockPen);
  EXPECT_EQ(dc.Brush(), kv::kStockBrush);
  dc.SetBrush(kv::BrushSpec{true, kv::kColorBlue});
  dc.Rectangle(CellRect(0, 0, 10, 10));
  dc.InvertRect(CellRect(10, 10, 20, 20));
  EXPECT_GT(dc.TextExtent(QStringLiteral("MM")).width(), dc.TextExtent(QStringLiteral("M")).width());
  painter.end();
  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));    // the outline in the pen
  EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 0));  // white inverted
  EXPECT_EQ(image.pixel(10, 5), qRgb(255, 255, 255));
}

// A clip limits every drawing to its rectangle, nested clips to their
// intersection; each PopClip gives back the limit before it, the last one
// none. In page units (y up, as printing draws) the rectangle is the same
// area of the page.
TEST(QtPainter, ClipsNestAndComeOff) {
  const auto blue = [](const QImage& image) { return Count(image, image.rect(), IsBlue); };
  for (const bool yUp : {false, true}) {
    SCOPED_TRACE(yUp ? "y up" : "y down");
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (yUp) painter.scale(1, -1);
    const int s = yUp ? -1 : 1;  // logical y of an image row
    kv::QtPainter dc(&painter);
    const auto fill = [&](int row) { dc.FillSolidRect(CellRect(0, s * row, 40, s * (row + 10)), kv::kColorBlue); };
    dc.PushClip(CellRect(10, s * 0, 30, s * 40));
    fill(0);  // 20 columns of 10 rows
    dc.PushClip(CellRect(0, s * 10, 20, s * 20));
    fill(10);  // 10 columns (10..20)
    dc.PopClip();
    fill(20);  // 20 columns again
    dc.PopClip();
    fill(30);  // all 40
    dc.PopClip();  // one too many: nothing happens
    painter.end();
    EXPECT_EQ(blue(image), 200 + 100 + 200 + 400);
    EXPECT_FALSE(IsBlue(image.pixel(5, 5)));
    EXPECT_FALSE(IsBlue(image.pixel(25, 15)));
    EXPECT_TRUE(IsBlue(image.pixel(15, 15)));
    EXPECT_TRUE(IsBlue(image.pixel(5, 35)));
  }
}

// The comment renderer with a real font: a word wider than the line (a
// Korean run, one Latin word, Korean and Latin mixed) wraps just before the
// first character with which the line reaches its limit (the area less the
// width of " 0"), whatever the area's width; the lines together are the
// text, and LaidOutHeight is the height they take.
TEST(QtPainter, CommentLinesWrapAtTheFirstCharacterReachingTheWidth) {
  class Noting : public kv::QtPainter {
   public:
    using kv::QtPainter::QtPainter;
    void TextOut(int x, int y, const QString& text) override {
      lines.push_back(text);
      kv::QtPainter::TextOut(x, y, text);
    }
    QStringList lines;
  };
  const kv::FontSpec font{QStringLiteral("Arial"), -21, 400, false, false};
  const QFontMetrics metrics(kv::QtFontFor(font));
  for (const QString& text : {QStringLiteral("탱크수위낮음펌프기동조건").repeated(10), QString(127, QLatin1Char('W')),
                              QStringLiteral("Pump펌프Valve밸브").repeated(8)}) {
    for (const int width : {97, 301, 640, 1121}) {
      SCOPED_TRACE(text.left(6).toStdString() + " in " + std::to_string(width));
      QImage image(width + 4, 1400, QImage::Format_RGB32);
      QPainter painter(&image);
      Noting dc(&painter);
      dc.SetFont(font);
      const CellRect rect(0, 0, width + 2, 1400);
      CVRKTextRender renderer;
      constexpr int kFlags = CVRKTextRender::kLeft | CVRKTextRender::kTop | CVRKTextRender::kBreakWords;
      const int height = renderer.LaidOutHeight(&dc, text, rect, CellRect(1, 1, 1, 1), kFlags);
      renderer.Render(&dc, text, static_cast<int>(text.size()), rect, CellRect(1, 1, 1, 1), kFlags);
      painter.end();
      const int limit = width - metrics.horizontalAdvance(QStringLiteral(" 0"));
      ASSERT_GT(dc.lines.size(), 1);
      EXPECT_EQ(dc.lines.join(QString()), text);
      EXPECT_EQ(height, dc.lines.size() * metrics.height());
      for (qsizetype k = 0; k + 1 < dc.lines.size(); ++k) {
        const QString& line = dc.lines[k];
        EXPECT_LT(metrics.horizontalAdvance(line), limit) << line.toStdString();
        EXPECT_GE(metrics.horizontalAdvance(line + dc.lines[k + 1].left(1)), limit) << line.toStdString();
      }
    }
  }
}

// Word-broken text is laid out by measured width: a word wider than the
// width (Latin or Korean) wraps between two of its characters, words wrap
// at their spaces, CR LF, CR and LF end lines; every line fits the width,
// and together the lines are the whole text. What is measured is drawn: a
// rectangle of the measured height holds all the ink, one a line shorter
// leaves the last line out whole.
TEST(QtPainter, WordBrokenTextWrapsByMeasuredWidth) {
  const QFont font = kv::QtFontFor(kv::FontSpec{QString(), -14, 400, false, false});
  const QFontMetrics metrics(font);
  const int width = 200;
  const struct {
    const char* what;
    QString text;
    int lines;
  } cases[] = {
      {"one Latin word", QString(60, QLatin1Char('W')), -1},
      {"Korean without a space", QStringLiteral("탱크수위낮음펌프기동").repeated(4), -1},
      {"words", QStringLiteral("Start the pump when the tank is low and stop it when full"), -1},
      {"line breaks", QStringLiteral("one\r\ntwo\rthree\nfour"), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList lines = kv::WrappedTextLines(font, c.text, width);
    if (c.lines > 0) {
      EXPECT_EQ(lines.size(), c.lines);
    }
    EXPECT_GT(lines.size(), 1);
    QString joined;
    for (const QString& line : lines) {
      EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), width) << line.toStdString();
      joined += line;
    }
    QString whole = c.text;
    whole.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    EXPECT_EQ(joined.toStdString(), whole.toStdString());

    const int height = kv::WrappedTextHeightIn(font, c.text, width);
    const auto ink = [&](int rectHeight) {
      QImage image(width + 40, height + 60, QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        QPainter painter(&image);
        kv::QtPainter dc(&painter);
        dc.SetFont(kv::FontSpec{QString(), -14, 400, false, false});
        dc.DrawText(c.text, CellRect(10, 10, 10 + width, 10 + rectHeight), kv::kTextWordBreak | kv::kTextNoPrefix);
      }
      int n = 0;
      int right = 0;
      int bottom = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (qGray(image.pixel(x, y)) >= 160) continue;
          ++n;
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
      }
      EXPECT_LE(right, 10 + width) << "nothing right of the rectangle";
      EXPECT_LE(bottom, 10 + rectHeight) << "nothing below the rectangle";
      return n;
    };
    const int all = ink(height + 40);
    EXPECT_EQ(ink(height), all) << "the measured height holds every line";
    const int shorter = ink(height - metrics.height() / 2);
    EXPECT_LT(shorter, all) << "a line that does not fit is left out";
    EXPECT_GT(shorter, 0);
  }
}

}  // namespace
