// What the program window shows matches what was done: the ladder bar's
// zoom slider and label show the zoom of the ladder view in front, however
// it was zoomed (the View menu's Zoom entries, the slider by its keys,
// the program window or its Ladder tab coming to the front again, the
// project closing); and long rung comments read whole wherever they are
// shown (the ladder, the instruction list, both print-outs): wrapped by
// measured width within their band, no glyph cut, nothing left out.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/ladder_print_driver.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/shell/MainFrm.h"
#include "main/shell/VRKToolBars.h"
#include "main/testing/engineer_path_support.h"
#include "main/testing/program_driver.h"
#include "main/views/VRKTovicNmemonicFormView.h"
#include "main/views/program_document.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ProgramDriver;
using kv::testing::WaitFor;

constexpr int kZoom25 = 32835;

// The View menu's Zoom submenu.
QMenu* ZoomMenu(CMainFrame& frame) {
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->text() != QStringLiteral("View(&V)") || top->menu() == nullptr) continue;
    for (QAction* entry : top->menu()->actions())
      if (entry->menu() != nullptr && entry->text() == QStringLiteral("Zoom")) return entry->menu();
  }
  return nullptr;
}

class ZoomShown : public ::testing::Test {
 protected:
  QSlider* Slider() const { return program.Frame().GetLadderBar()->GetSlider(); }
  QString Label() const { return program.Frame().GetLadderBar()->GetZoomLabel()->text(); }
  double Zoom() const { return program.LadderEditor()->GetZoom(); }
  static QString Percent(double zoom) { return QStringLiteral("%1%").arg(std::lround(zoom * 100)); }

  // Clicks the entry of the View menu's Zoom submenu as a user does.
  bool ClickZoomEntry(int command) {
    program.UpdateCommandStates();
    QMenu* menu = ZoomMenu(program.Frame());
    QAction* action = program.Action(command);
    if (menu == nullptr || action == nullptr || !menu->actions().contains(action) || !action->isEnabled()) return false;
    menu->popup(QPoint(10, 10));
    if (!WaitFor([&] { return menu->isVisible(); })) return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    return WaitFor([&] { return !menu->isVisible(); });
  }

  // What the bar shows is the zoom of the ladder in front.
  void ExpectShown(double zoom) {
    EXPECT_DOUBLE_EQ(Zoom(), zoom);
    EXPECT_EQ(Label(), Percent(zoom));
    EXPECT_EQ(Slider()->value(), CVRKToolLadder::PositionFor(zoom));
  }

  ProgramDriver program;
};

TEST_F(ZoomShown, EveryWayOfZoomingShowsTheZoomItSet) {
  ASSERT_TRUE(program.NewProject());
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  ExpectShown(1.0);

  // The View menu's entries, each of them.
  for (int k = 0; k < 7; ++k) {
    const double zoom = 0.25 * (k + 1);
    SCOPED_TRACE("View > Zoom > " + Percent(zoom).toStdString());
    ASSERT_TRUE(ClickZoomEntry(kZoom25 + k));
    ExpectShown(zoom);
  }
  ASSERT_TRUE(ClickZoomEntry(kZoom25 + 1));  // 50 %
  ExpectShown(0.5);

  // The slider by its keys zooms the ladder and shows it.
  Slider()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Slider(); }));
  QTest::keyClick(Slider(), Qt::Key_Right);
  ExpectShown(0.75);
  QTest::keyClick(Slider(), Qt::Key_End);
  ExpectShown(1.75);

  // Another window in front (the Variable/Comment window shows no ladder):
  // the bar has no ladder to show and stands at 100 %; the program window in
  // front again shows its zoom, and its Mnemonic tab keeps what the ladder
  // showed.
  CChildFrame* programWindow = program.ProgramWindow();
  ASSERT_EQ(program.Frame().OpenProjectDocument(program.Project()->GetProjectID(), CVRKDocManager::kVariable), 1);
  ASSERT_TRUE(WaitFor([&] { return program.ProgramWindow() == nullptr; }));
  program.UpdateCommandStates();
  EXPECT_EQ(Label(), QStringLiteral("100%"));
  EXPECT_EQ(Slider()->value(), CVRKToolLadder::kDefaultPosition);
  program.Frame().ActivateChild(programWindow);
  ASSERT_TRUE(WaitFor([&] { return program.ProgramWindow() == programWindow; }));
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  ExpectShown(1.75);
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
  program.UpdateCommandStates();
  EXPECT_EQ(Label(), Percent(1.75));
  ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  ASSERT_TRUE(ClickZoomEntry(kZoom25 + 4));  // 125 %
  ExpectShown(1.25);

  // With no program window the bar is back at 100 %.
  program.Project()->SetModified(0);
  ASSERT_TRUE(kv::testing::Trigger(program, CVRKProjectCommands::kCloseProject));
  ASSERT_TRUE(WaitFor([&] { return program.Frame().GetDocManager().GetCount() == 0; }));
  program.UpdateCommandStates();
  EXPECT_EQ(Label(), QStringLiteral("100%"));
  EXPECT_EQ(Slider()->value(), CVRKToolLadder::kDefaultPosition);
}

// ---------------------------------------------------------------------------
// Long rung comments

// A QtPainter that notes the text it draws.
class TextNotingPainter : public kv::QtPainter {
 public:
  struct Run {
    QString text;
    QPoint at;
    kv::FontSpec font;
    COLORREF colour;
  };
  struct Box {
    QString text;
    CellRect rect;
    unsigned int format;
    kv::FontSpec font;
  };
  using kv::QtPainter::QtPainter;
  void TextOut(int x, int y, const QString& text) override {
    runs.push_back(Run{text, QPoint(x, y), Font(), TextColor()});
    kv::QtPainter::TextOut(x, y, text);
  }
  void DrawText(const QString& text, const CellRect& rect, unsigned int format) override {
    boxes.push_back(Box{text, rect, format, Font()});
    kv::QtPainter::DrawText(text, rect, format);
  }
  // The last box drawn with the text; null for none.
  const Box* LastBoxWith(const QString& text) const {
    const Box* found = nullptr;
    for (const Box& b : boxes)
      if (b.text == text) found = &b;
    return found;
  }
  std::vector<Run> runs;
  std::vector<Box> boxes;
};

QString WithoutSpaces(QString text) {
  static const QRegularExpression space(QStringLiteral("\\s"));
  return text.remove(space);
}

// The comments: Korean words, Korean without a space (it wraps between
// syllables), a Latin comment of 127 characters, one word of 127
// characters, and Korean lines of their own (Ctrl+Enter between them).
const QString kKoreanWords = QStringLiteral("탱크 수위 낮음 펌프 기동 ").repeated(6).trimmed();
const QString kKoreanRun = QStringLiteral("탱크수위낮음펌프기동조건").repeated(6).left(63);
const QString kLatin =
    QStringLiteral("Start the pump when the tank is low and stop it again once the float switch reports full ")
        .repeated(2)
        .left(127);
const QString kOneWord(127, QLatin1Char('W'));
const QStringList kKoreanLines{QStringLiteral("펌프 기동"), QStringLiteral("탱크 수위 낮음"),
                               QStringLiteral("밸브 열림 확인")};

class LongRungComment : public ::testing::Test {
 protected:
  // Five rungs, each with a rung comment typed in the ladder (Ctrl+E).
  void SetUp() override {
    ASSERT_TRUE(program.NewProject());
    QStringList rows;
    for (int k = 0; k < 5; ++k) rows << QStringLiteral("LOAD X%1").arg(k) << QStringLiteral("OUT Y%1").arg(k);
    ASSERT_TRUE(kv::testing::TypeIntoList(program, rows));
    // Rung k stands on line 2k once the comments above it went in.
    const QStringList comments{kKoreanWords, kKoreanRun, kLatin, kOneWord};
    for (int k = 0; k < comments.size(); ++k) ASSERT_NO_FATAL_FAILURE(Comment(2 * k, {comments[k]}));
    ASSERT_NO_FATAL_FAILURE(Comment(8, kKoreanLines));
    texts = comments;
    texts << kKoreanLines.join(QStringLiteral("\r\n"));
    QStringList expected;
    for (int k = 0; k < 5; ++k)
      expected << QStringLiteral("; ") + texts[k] << QStringLiteral("LOAD X%1").arg(k, 5, 10, QLatin1Char('0'))
               << QStringLiteral("OUT Y%1").arg(k, 5, 10, QLatin1Char('0'));
    expected << QStringLiteral("END");
    ASSERT_EQ(kv::testing::JoinLines(program.InstructionList()), kv::testing::JoinLines(expected))
        << "every comment is kept whole";
  }

  // Ctrl+E at the first cell of the line, its lines typed with Ctrl+Enter
  // between them.
  void Comment(int line, const QStringList& lines) {
    ASSERT_TRUE(program.ClickLadderCell(line, 0));
    program.Key(Qt::CTRL | Qt::Key_E);
    ASSERT_TRUE(WaitFor([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()) != nullptr; }));
    for (int i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
      kv::testing::TypeText(QApplication::focusWidget(), lines[i]);
    }
    program.Key(Qt::Key_Return);
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
  }

  // The ladder as the window paints it at the zoom: every comment's text,
  // in runs that each lie whole inside its band, and nothing left out.
  void ExpectWholeInTheLadder(double zoom) {
    CVRKLadderEditor* editor = program.LadderEditor();
    editor->SetZoom(zoom);
    // Every comment on the screen at once.
    program.Frame().resize(1600, 1400);
    ASSERT_TRUE(WaitFor([&] { return editor->viewport()->height() > 1000; }));
    QImage image(editor->viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    TextNotingPainter dc(&painter);
    editor->Draw(&dc, editor->viewport()->rect(), 0, 0);
    painter.end();
    CVRKLadderEntityContainer* program_ = program.Project()->GetProgramContainer();
    const COLORREF colour = program_->GetToolOption()->GetColorRungCommentText();
    for (int k = 0; k < texts.size(); ++k) {
      SCOPED_TRACE("comment " + std::to_string(k) + " at zoom " + std::to_string(zoom));
      const CellRect band = program_->GetCmtLine(2 * k)->GetLineRect();
      const auto px = [zoom](int v) { return static_cast<int>(std::lround(v * zoom)); };
      const CellRect pixels(px(band.left), px(band.top), px(band.right), px(band.bottom));
      QString shown;
      for (const TextNotingPainter::Run& run : dc.runs) {
        if (run.colour != colour || run.at.y() < pixels.top || run.at.y() >= pixels.bottom) continue;
        const QFontMetrics metrics(kv::QtFontFor(run.font));
        EXPECT_GE(run.at.x(), pixels.left) << run.text.toStdString();
        EXPECT_LE(run.at.x() + metrics.horizontalAdvance(run.text), pixels.right) << run.text.toStdString();
        EXPECT_LE(run.at.y() + metrics.height(), pixels.bottom) << run.text.toStdString();
        shown += run.text;
      }
      EXPECT_EQ(WithoutSpaces(shown).toStdString(), WithoutSpaces(texts[k]).toStdString());
    }
  }

  ProgramDriver program;
  QStringList texts;
};

TEST_F(LongRungComment, ReadsWholeInTheLadderAtEveryZoom) {
  for (const double zoom : {1.0, 0.5, 1.75}) ASSERT_NO_FATAL_FAILURE(ExpectWholeInTheLadder(zoom));
  // The comments that need more than one row take the rows they need.
  CVRKLadderEntityContainer* box = program.Project()->GetProgramContainer();
  const int rowHeight = program.LadderEditor()->GetLadderHeight();
  EXPECT_GT(box->GetCmtLine(6)->GetLineRect().Height(), rowHeight) << "the word of 127 characters";
  EXPECT_GT(box->GetCmtLine(8)->GetLineRect().Height(), rowHeight) << "three lines of their own";
}

// The instruction list: a comment wraps by measured width in its
// 600-pixel rectangle and its row is as tall as its lines; in a window
// narrower than that, scrolling sideways reaches the rectangle's right edge.
TEST_F(LongRungComment, ReadsWholeInTheInstructionList) {
  program.Frame().resize(760, 900);
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
  CVRKNmemonicEditor* list = program.ListEditor();
  ASSERT_TRUE(WaitFor([&] { return list->viewport()->width() < 600; }));
  QImage image(list->viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  TextNotingPainter dc(&painter);
  list->PaintTo(&dc, list->viewport()->width(), list->viewport()->height());
  painter.end();
  for (const QString& text : texts) {
    SCOPED_TRACE(text.left(12).toStdString());
    const TextNotingPainter::Box* box = dc.LastBoxWith(text);
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->rect.left, 0);
    EXPECT_EQ(box->rect.Width(), 600);
    EXPECT_GE(list->horizontalScrollBar()->maximum(), box->rect.right - list->viewport()->width())
        << "scrolled sideways, the window shows the comment's right edge";
    const QFont font = kv::QtFontFor(box->font);
    EXPECT_LE(kv::WrappedTextHeightIn(font, text, box->rect.Width()), box->rect.Height());
    const QStringList lines = kv::WrappedTextLines(font, text, box->rect.Width());
    EXPECT_GT(lines.size(), 1);
    QString joined;
    for (const QString& line : lines) {
      EXPECT_LE(QFontMetrics(font).horizontalAdvance(line.trimmed()), box->rect.Width()) << line.toStdString();
      joined += line;
    }
    EXPECT_EQ(WithoutSpaces(joined).toStdString(), WithoutSpaces(text).toStdString());
  }
}

// The ink of a page image (150 dpi) inside a rectangle of page units (y
// upwards): its dark pixels.
int InkIn(const QImage& page, const CellRect& r) {
  const double s = 150 / 254.0;
  const CellRect n = r.Normalized();
  int dark = 0;
  for (int y = static_cast<int>(-n.bottom * s); y < static_cast<int>(-n.top * s); ++y)
    for (int x = static_cast<int>(n.left * s); x < static_cast<int>(n.right * s); ++x)
      if (y >= 0 && x >= 0 && y < page.height() && x < page.width() && qGray(page.pixel(x, y)) < 160) ++dark;
  return dark;
}

// The ladder on paper: each comment's band lies between the rails, and the
// band holds all the ink the whole text makes (drawn alone in a band too
// tall to cut anything); nothing lands beyond the rails in its rows.
TEST_F(LongRungComment, ReadsWholeInTheLadderPrint) {
  CVRKLadderEditor* editor = program.LadderEditor();
  CPrintInfo info;
  ASSERT_EQ(editor->OnPreparePrinting(&info, 0, 99999), 1);
  ASSERT_EQ(editor->PrintLayout().PageCount(), 1);
  const double s = 150 / 254.0;
  const CellRect pageRect(kv::testing::kPageLeft, kv::testing::kPageTop, kv::testing::kPageRight,
                          kv::testing::kPageBottom);
  QImage scratch(static_cast<int>(2100 * s), static_cast<int>(2970 * s), QImage::Format_RGB32);
  QPainter painter(&scratch);
  painter.scale(s, -s);
  TextNotingPainter dc(&painter);
  info.m_nCurPage = 1;
  editor->OnPrint(&dc, &info, pageRect);
  painter.end();
  const QImage page = kv::testing::PrintLadderPageToImage(*editor, 1, 150);
  const int leftRail = kv::testing::kPageLeft + kv::LadderPrint::kCellWidth;
  const int rightRail = kv::testing::kPageLeft + 14 * kv::LadderPrint::kCellWidth;
  for (const QString& text : texts) {
    SCOPED_TRACE(text.left(12).toStdString());
    const TextNotingPainter::Box* box = dc.LastBoxWith(text);
    ASSERT_NE(box, nullptr);
    const CellRect band = box->rect.Normalized();
    EXPECT_GE(band.left, leftRail);
    EXPECT_LE(band.right, rightRail);
    // The whole text alone on a blank page.
    QImage alone(page.size(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
      QPainter p(&alone);
      p.scale(s, -s);
      kv::QtPainter whole(&p);
      whole.SetTextColor(kv::kColorBlack);
      whole.SetTransparentBackground();
      whole.SetFont(box->font);
      whole.DrawText(text, CellRect(band.left, -300, band.right, -2900), box->format & ~kv::kTextVCenter);
    }
    const int all = InkIn(alone, CellRect(0, 0, 2100, -2970));
    const int inBand = InkIn(page, CellRect(band.left, band.bottom, band.right, band.top));
    EXPECT_GT(all, 100);
    // (The band may hold a little ink of its neighbours' edges besides.)
    EXPECT_GE(inBand, all - all / 50) << "the band holds the whole text";
    EXPECT_EQ(InkIn(page, CellRect(0, band.bottom, leftRail - 3, band.top)), 0) << "nothing left of the left rail";
    EXPECT_EQ(InkIn(page, CellRect(rightRail + 3, band.bottom, 2100, band.top)), 0)
        << "nothing right of the right rail";
  }
}

// The instruction list on paper: a comment takes a row for each line it
// wraps into, each row holds a line that fits it, and the rows together
// give the whole comment.
TEST_F(LongRungComment, ReadsWholeInTheListPrint) {
  ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
  CVRKTovicNmemonicFormView* view = program.ListView();
  ASSERT_NE(view, nullptr);
  kv::PrintPages pages;
  ASSERT_EQ(view->PreparePrinting(pages, true), 1);
  const double s = 150 / 254.0;
  QImage scratch(static_cast<int>(2100 * s), static_cast<int>(2970 * s), QImage::Format_RGB32);
  QPainter painter(&scratch);
  painter.scale(s, -s);
  TextNotingPainter dc(&painter);
  for (int p = pages.minPage; p <= pages.maxPage; ++p) {
    pages.currentPage = p;
    view->PrintPage(&dc, pages);
  }
  painter.end();
  // The comment rows: the rows that run from the instruction column to the
  // comment column's right edge.
  QString printed;
  for (const TextNotingPainter::Box& b : dc.boxes) {
    if (b.rect.left != 305 || b.rect.right != 1795) continue;
    const QFontMetrics metrics(kv::QtFontFor(b.font));
    EXPECT_LE(metrics.horizontalAdvance(b.text), b.rect.Width()) << b.text.toStdString();
    printed += b.text;
  }
  QString all;
  for (const QString& text : texts) all += text;
  EXPECT_EQ(WithoutSpaces(printed).toStdString(), WithoutSpaces(all).toStdString());
}

}  // namespace
