// The comment renderer on a recording painter with fixed metrics: 10 pixels
// per character, 16 per line.

#include <gtest/gtest.h>

#include "ladder_editor/model/draw/VRKTextRender.h"
#include "ladder_editor/testing/draw_fixture.h"

namespace {

using namespace draw_test;

const CellRect kMargins(1, 1, 1, 1);

struct TextRun {
  QString text;
  int x, y;
  bool bold;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};
void PrintTo(const TextRun& r, std::ostream* os) {
  *os << '"' << r.text.toStdString() << "\" at (" << r.x << ", " << r.y << ")" << (r.bold ? " bold" : "");
}

// Renders into a rectangle whose text area is width x height at (1, 1).
std::vector<TextRun> Render(const QString& text, int width, int height = 200, int flags = 9, int count = -1) {
  RecordingPainter dc;
  const kv::FontSpec font{QStringLiteral("DejaVu Sans"), -12, 400, false, false};
  dc.SetFont(font);
  CVRKTextRender renderer;
  renderer.Render(&dc, text, count < 0 ? static_cast<int>(text.size()) : count,
                  CellRect(0, 0, width + 2, height + 2), kMargins, flags);
  EXPECT_EQ(dc.Font(), font);  // the painter's font is selected back
  std::vector<TextRun> runs;
  for (const auto& c : dc.Of(Op::TextOut))
    runs.push_back(TextRun{c.text, c.from.x(), c.from.y(), c.font.weight == 700});
  return runs;
}

TEST(TextRender, ControlWordsSwitchTheFontBetweenRuns) {
  EXPECT_EQ(Render(QStringLiteral("\\b1Ladder\\b0 text"), 300),
            (std::vector<TextRun>{{"Ladder", 1, 1, true}, {" text", 61, 1, false}}));
  EXPECT_EQ(Render(QStringLiteral("\\x1"), 300), (std::vector<TextRun>{{"x1", 1, 1, false}}));

  RecordingPainter dc;
  CVRKTextRender renderer;
  const QString text = QStringLiteral("\\i1a\\ul1b\\i0\\ul0c");
  renderer.Render(&dc, text, static_cast<int>(text.size()), CellRect(0, 0, 200, 40), kMargins, 9);
  const auto runs = dc.Of(Op::TextOut);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].font.italic && !runs[0].font.underline);
  EXPECT_TRUE(runs[1].font.italic && runs[1].font.underline);
  EXPECT_TRUE(!runs[2].font.italic && !runs[2].font.underline);
}

TEST(TextRender, LineBreaks) {
  const std::vector<TextRun> twoLines{{"ab", 1, 1, false}, {"cd", 1, 17, false}};
  EXPECT_EQ(Render(QStringLiteral("ab\r\ncd"), 300), twoLines);
  EXPECT_EQ(Render(QStringLiteral("ab\\parcd"), 300), twoLines);
}

TEST(TextRender, WrapsAtSpacesKeepingTheReserve) {
  // 100 pixels less the 20 of " 0": "aa bb cc" reaches 80 in the third word.
  EXPECT_EQ(Render(QStringLiteral("aa bb cccc"), 100),
            (std::vector<TextRun>{{"aa bb ", 1, 1, false}, {"cccc", 1, 17, false}}));
  // A word longer than the line is drawn whole.
  EXPECT_EQ(Render(QStringLiteral("abcdefghijklmno pq"), 100),
            (std::vector<TextRun>{{"abcdefghijklmno", 1, 1, false}, {"pq", 1, 17, false}}));
}

TEST(TextRender, BoldCarriesIntoTheWrappedLine) {
  EXPECT_EQ(Render(QStringLiteral("\\b1aaaa bbbb\\b0 cc"), 100),
            (std::vector<TextRun>{{"aaaa ", 1, 1, true}, {"bbbb", 1, 17, true}, {" cc", 41, 17, false}}));
}

TEST(TextRender, NothingOutsideTheArea) {
  EXPECT_TRUE(Render(QStringLiteral("abc"), 0).empty());  // margins 1 on a 2-pixel rectangle
  // Line tops 0, 16, 32 in an area 33 high: the third line would end at 47.
  EXPECT_EQ(Render(QStringLiteral("a\\parb\\parc"), 100, 33),
            (std::vector<TextRun>{{"a", 1, 1, false}, {"b", 1, 17, false}}));
}

TEST(TextRender, AlignmentInTheArea) {
  EXPECT_EQ(Render(QStringLiteral("ab"), 100, 100, 1 | 16), (std::vector<TextRun>{{"ab", 1, 43, false}}));
  EXPECT_EQ(Render(QStringLiteral("ab"), 100, 100, 1 | 32), (std::vector<TextRun>{{"ab", 1, 84, false}}));
  EXPECT_EQ(Render(QStringLiteral("ab"), 100, 100, 2 | 8), (std::vector<TextRun>{{"ab", 41, 1, false}}));
  EXPECT_EQ(Render(QStringLiteral("ab"), 100, 100, 4 | 8), (std::vector<TextRun>{{"ab", 81, 1, false}}));
}

TEST(TextRender, SurrogatePairsStayWhole) {
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two units
  ASSERT_EQ(face.size(), 2);
  // The second pair reaches the width: the line wraps before the pairs' word.
  EXPECT_EQ(Render(QStringLiteral("aaaaa ") + face + face + QStringLiteral("b"), 100),
            (std::vector<TextRun>{{"aaaaa ", 1, 1, false}, {face + face + QStringLiteral("b"), 1, 17, false}}));
  // A count that ends inside a pair reads no further: the high surrogate
  // stands alone.
  const std::vector<TextRun> cut = Render(QStringLiteral("ab") + face, 100, 100, 9, 3);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].text, QStringLiteral("ab") + face.left(1));
  EXPECT_EQ(Render(QStringLiteral("한글 ") + face, 100), (std::vector<TextRun>{{QStringLiteral("한글 ") + face, 1, 1, false}}));
}

TEST(TextRender, CountIsClampedToTheText) {
  EXPECT_EQ(Render(QStringLiteral("abc"), 100, 100, 9, 99), (std::vector<TextRun>{{"abc", 1, 1, false}}));
  EXPECT_EQ(Render(QStringLiteral("abc"), 100, 100, 9, 2), (std::vector<TextRun>{{"ab", 1, 1, false}}));
  RecordingPainter dc;
  CVRKTextRender renderer;
  renderer.Render(&dc, QStringLiteral("abc"), -5, CellRect(0, 0, 100, 100), kMargins, 9);
  EXPECT_TRUE(dc.calls.empty());
}

TEST(TextRender, MeasureTextWrapsAtTheFullWidth) {
  RecordingPainter dc;
  CVRKTextRender renderer;
  const QString text = QStringLiteral("aa bb cccc");
  EXPECT_EQ(renderer.MeasureText(&dc, text, 10, CellRect(), CellRect(), 100), 16);  // no reserve
  EXPECT_EQ(renderer.MeasureText(&dc, text, 10, CellRect(), CellRect(), 90), 32);
  EXPECT_EQ(renderer.MeasureText(&dc, QStringLiteral("a\\parb"), 6, CellRect(), CellRect(), 90), 32);
  EXPECT_EQ(renderer.MeasureText(&dc, text, 400, CellRect(), CellRect(), 90), 32);
  EXPECT_TRUE(dc.calls.empty());
}

TEST(TextRender, ParseControlWord) {
  CVRKTextRender renderer;
  struct Case {
    const char* text;
    int matched;
  };
  for (const Case& c : {Case{"\\b1x", 2}, Case{"\\ul0", 3}, Case{"\\par", 3}, Case{"\\pa", 0}, Case{"\\x1", 0},
                        Case{"\r\n", 1}, Case{"\\", 0}}) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(renderer.ParseControlWord(text, static_cast<int>(text.size())), c.matched) << c.text;
  }
}

// With kBreakWords a word wider than the line wraps before the character
// that would pass the width (a pair stays whole), so nothing of it is lost
// and nothing is cut; LaidOutHeight is the height those lines take, CR LF
// breaks included.
TEST(TextRender, BreakWordsWrapsAWordWiderThanTheLine) {
  // 100 pixels less the 20 of " 0": eight characters a line.
  EXPECT_EQ(Render(QStringLiteral("abcdefghijklmno pq"), 100, 200, 9 | CVRKTextRender::kBreakWords),
            (std::vector<TextRun>{{"abcdefg", 1, 1, false}, {"hijklmn", 1, 17, false}, {"o pq", 1, 33, false}}));
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
  const std::vector<TextRun> pairs =
      Render(QStringLiteral("aaaaaaa") + face + face, 100, 200, 9 | CVRKTextRender::kBreakWords);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].text, QStringLiteral("aaaaaaa"));
  EXPECT_EQ(pairs[1].text, face + face);

  RecordingPainter dc;
  CVRKTextRender renderer;
  const CellRect area(0, 0, 102, 0);
  EXPECT_EQ(renderer.LaidOutHeight(&dc, QStringLiteral("abcdefghijklmno pq"), area, kMargins,
                                   9 | CVRKTextRender::kBreakWords),
            48);
  EXPECT_EQ(renderer.LaidOutHeight(&dc, QStringLiteral("ab\r\ncd\r\nef"), area, kMargins, 9), 48);
  EXPECT_EQ(renderer.LaidOutHeight(&dc, QString(), area, kMargins, 9), 0);
  EXPECT_EQ(renderer.LaidOutHeight(&dc, QStringLiteral("abc"), CellRect(0, 0, 2, 0), kMargins, 9), 0);
}

}  // namespace
