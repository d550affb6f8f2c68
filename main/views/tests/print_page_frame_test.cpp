// The print page frame and the ladder print-out's pages, on a recording
// painter.

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

#include "ladder_editor/testing/recording_painter.h"
#include "main/views/ladder_view_commands.h"
#include "main/views/print_page_frame.h"
#include "main/views/testing/recording_ladder_view_editor.h"

namespace {

using Op = kv::testing::RecordingPainter::Op;
using Painter = kv::testing::RecordingPainter;

// Fills the host pointer that the commands need. Its methods do nothing and answer 0 or null,
// which is enough because the tests with it call just PrintPage.
class NoHost : public kv::LadderViewHost {
 public:
  void RepaintDocumentViews() override {}
  void SwitchToMnemonic() override {}
  void ProgramCheck() override {}
  void ProgramLadderLineJoin() override {}
  void ProgramRebuild() override {}
  void ProgramDeleteNop() override {}
  int RunOptimizeDialog(int&) override { return 0; }
  int RunPrintDialog(int, kv::PrintRange&) override { return 0; }
  void StartPrinting(int) override {}
  void ShowMessage(int) override {}
  CVRKCommManager* GetCommManager() override { return nullptr; }
  void ChangeCurrentValue(CVRKDeviceEntity*) override {}
  void SetEffectIOEntity(CVRKDeviceEntity*) override {}
};

// Finds the first text put at exactly this point, or null, so callers check the result before
// using it. Texts drawn into a rectangle are recorded as Op::Text and are not found here. The
// result points into the painter's own list, so it must not be kept beyond the painter or across
// further drawing.
const Painter::Call* TextAt(const Painter& p, int x, int y) {
  for (const Painter::Call& c : p.calls) {
    if (c.op == Op::TextOut && c.from == QPoint(x, y)) return &c;
  }
  return nullptr;
}

// Compares both end points exactly, taking them as the left, top, right and bottom of a CellRect.
// A rule that is one unit too short does not count.
bool HasLine(const Painter& p, int x1, int y1, int x2, int y2) {
  const auto lines = p.Lines();
  return std::find(lines.begin(), lines.end(), CellRect(x1, y1, x2, y2)) != lines.end();
}

TEST(PrintPageFrame, DrawsBoxesRulesAndFooterTexts) {
  Painter p;
  kv::PrintPageFrame::Draw(&p, QStringLiteral("Mnemonic Program"),
                           {QStringLiteral("line1"), QStringLiteral("Vantorel"), QStringLiteral("Kim"),
                            QStringLiteral("2026/12/14")},
                           3, 7);
  const auto rects = p.Of(Op::Rectangle);
  ASSERT_EQ(rects.size(), 4u);
  // Listed in drawing order: the outer box, the title band, the body and the footer. The inner
  // boxes are set in by 5 on each side, 150 + 5 = 155 and 1800 - 5 = 1795, and are 5 apart from
  // one another, as between -320 and -325.
  const CellRect expected[] = {{150, -250, 1800, -2610},
                               {155, -255, 1795, -320},
                               {155, -325, 1795, -2410},
                               {155, -2415, 1795, -2605}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rects[i].rect, expected[i]) << i;
    EXPECT_EQ(rects[i].pen.width, 2);
  }
  const auto title = p.Of(Op::Text);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].text, QStringLiteral("Mnemonic Program"));
  EXPECT_EQ(title[0].rect, CellRect(155, -255, 1795, -320));
  // The format is a set of flags, so the bit is tested by itself and the other flags are left
  // open.
  EXPECT_NE(title[0].format & kv::kTextCenter, 0u);

  // The three footer rows start 65 apart: -2415, -2480 and -2545.
  for (int y : {-2415, -2480, -2545}) EXPECT_TRUE(HasLine(p, 155, y, 1795, y)) << y;
  // The divider begins at the second row, which leaves the first row's full width to the program
  // name.
  EXPECT_TRUE(HasLine(p, 1000, -2480, 1000, -2605));
  for (const auto& c : p.Of(Op::Line)) EXPECT_EQ(c.pen.width, 1);

  // Each text starts 20 below the top of its row, for example -2415 - 20 = -2435. The right column
  // starts at 1030, which is 30 past the divider at 1000.
  const struct {
    int x, y;
    const char* text;
  } texts[] = {{180, -2435, "Program : line1"},
               {180, -2500, "Company : Vantorel"},
               {1030, -2500, "Writer : Kim"},
               {180, -2565, "Date : 2026/12/14"},
               {1030, -2565, "Page : 3/7"}};
  for (const auto& t : texts) {
    const Painter::Call* c = TextAt(p, t.x, t.y);
    ASSERT_NE(c, nullptr) << t.text;
    EXPECT_EQ(c->text, QString::fromUtf8(t.text));
  }
}

// The commands object is given the addresses of the editor and the host, so both must stay
// declared before it: members are built in this order and destroyed in reverse. The project texts
// all differ, so two swapped fields cannot pass unnoticed.
struct Printout {
  kv::testing::RecordingLadderViewEditor editor;
  NoHost host;
  kv::LadderViewCommands commands{&editor, &host};
  kv::LadderViewCommands::ProjectTexts texts{QStringLiteral("Line one"), QStringLiteral("VT130-A"),
                                             QStringLiteral("Vantorel"), QStringLiteral("Kim"),
                                             QStringLiteral("2026/12/14"), QStringLiteral("Pumps")};
};

TEST(LadderPrintout, CoverPageHoldsTitleCommentAndTable) {
  Printout o;
  Painter p;
  // Page 0 of the range 0 to 1 is being drawn, and page 0 is the cover.
  kv::PrintPages pages{0, 1, 0};
  o.commands.PrintPage(&p, pages, o.texts);

  const auto rects = p.Of(Op::Rectangle);
  // One box fewer than on a program page: the cover has no title band, and its lower box holds the
  // table instead of the footer.
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].rect, CellRect(150, -250, 1800, -2610));
  EXPECT_EQ(rects[1].rect, CellRect(155, -255, 1795, -2280));
  EXPECT_EQ(rects[2].rect, CellRect(155, -2285, 1795, -2605));
  for (const auto& r : rects) EXPECT_EQ(r.pen.width, 2);

  const Painter::Call* title = TextAt(p, 500, -700);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, QStringLiteral("Title: Line one"));
  EXPECT_EQ(title->font.face, QStringLiteral("Arial"));
  EXPECT_EQ(title->font.height, 60);
  ASSERT_NE(TextAt(p, 250, -1850), nullptr);
  EXPECT_EQ(TextAt(p, 250, -1850)->text, QStringLiteral("Comment :"));
  EXPECT_EQ(TextAt(p, 250, -1850)->font.height, 30);
  ASSERT_NE(TextAt(p, 450, -1850), nullptr);
  EXPECT_EQ(TextAt(p, 450, -1850)->text, QStringLiteral("Pumps"));
  // Four writing lines for the comment, 70 apart; the comment text itself stands above the first.
  for (int y : {-1900, -1970, -2040, -2110}) EXPECT_TRUE(HasLine(p, 450, y, 1700, y)) << y;

  const QStringList labels{"Program", "PLC type", "Company", "Writer", "Date"};
  const QStringList values{"Line one", "VT130-A", "Vantorel", "Kim", "2026/12/14"};
  const auto cells = p.Of(Op::Text);
  // Five rows with a label and a value each. The label is drawn first, so row r is found at 2 * r
  // and 2 * r + 1.
  ASSERT_EQ(cells.size(), 10u);
  for (int row = 0; row < 5; ++row) {
    // Rows are 65 high: row 0 starts at -2285 and row 4 at -2285 - 260 = -2545.
    const int top = -2285 - 65 * row;
    EXPECT_TRUE(HasLine(p, 155, top, 1795, top)) << row;
    const auto& label = cells[static_cast<size_t>(2 * row)];
    const auto& value = cells[static_cast<size_t>(2 * row + 1)];
    EXPECT_EQ(label.text, labels[row]);
    EXPECT_EQ(label.rect, CellRect(155, top, 500, top - 65));
    EXPECT_NE(label.format & kv::kTextCenter, 0u);
    EXPECT_EQ(value.text, values[row]);
    EXPECT_EQ(value.rect.left, 550);
    EXPECT_EQ(value.rect.right, 2000);
    // Labels are centred, while values start at a fixed left edge and are centred just vertically.
    EXPECT_EQ(value.format & kv::kTextCenter, 0u);
    EXPECT_NE(value.format & kv::kTextVCenter, 0u);
    EXPECT_EQ(label.pen.width, 1);
  }
  EXPECT_TRUE(HasLine(p, 500, -2285, 500, -2605));
  // The cover is drawn by the commands alone; the editor must not be asked to print a page for it.
  EXPECT_TRUE(o.editor.calls.filter(QStringLiteral("OnPrint")).isEmpty());
}

TEST(LadderPrintout, ProgramPageHasTheFrameAndHandsTheBodyToTheEditor) {
  Printout o;
  Painter p;
  kv::PrintPages pages{0, 1, 1};
  o.commands.PrintPage(&p, pages, o.texts);
  ASSERT_NE(TextAt(p, 180, -2435), nullptr);
  EXPECT_EQ(TextAt(p, 180, -2435)->text, QStringLiteral("Program : Line one"));
  ASSERT_NE(TextAt(p, 1030, -2565), nullptr);
  // The cover does not count: with pages 0 to 1, the first program page is 1 of 1.
  EXPECT_EQ(TextAt(p, 1030, -2565)->text, QStringLiteral("Page : 1/1"));
  EXPECT_EQ(TextAt(p, 1030, -2565)->font, kv::PrintPageFrame::PageFont());
  EXPECT_TRUE(TextAt(p, 1030, -2565)->transparent);
  const auto title = p.Of(Op::Text);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].text, QStringLiteral("Ladder Program"));
  // The rectangle handed over is the frame's body box, so the ladder stays clear of the title band
  // and the footer.
  EXPECT_EQ(o.editor.calls, QStringList{"OnPrint 1 (155, -325)-(1795, -2410)"});
}

TEST(LadderPrintout, PainterStateIsRestoredAfterEveryPage) {
  // Page 0 takes the cover's path and pages 1 and 2 the program page's path, and both have to
  // restore the painter.
  for (int page : {0, 1, 2}) {
    Printout o;
    Painter p;
    // None of these settings matches what the pages draw with (their boxes and rules use pen
    // widths 2 and 1), so a setting that was not put back shows up as a difference.
    const kv::FontSpec font{QStringLiteral("Nanum"), 12, 700};
    const kv::PenSpec pen{kv::kColorRed, 3, kv::PenStyle::Dot};
    const kv::BrushSpec brush{true, kv::kColorBlue};
    p.SetFont(font);
    p.SetPen(pen);
    p.SetBrush(brush);
    kv::PrintPages pages{0, 2, page};
    o.commands.PrintPage(&p, pages, o.texts);
    EXPECT_EQ(p.Font(), font) << page;
    EXPECT_EQ(p.Pen(), pen) << page;
    EXPECT_EQ(p.Brush(), brush) << page;
  }
}

}  // namespace
