// What the program window shows matches what was done: the ladder bar's
// zoom slider and label show the zoom of the ladder view in front, however
// it was zoomed (the View menu's Zoom entries, the slider by its keys,
// the program window or its Ladder tab coming to the front again, the
// project closing); long rung comments read whole wherever they are shown
// (the ladder, scrolled sideways too, the instruction list, both
// print-outs): wrapped by measured width within their band, no glyph cut,
// nothing left out, and laid out once; and label operands of up to 16 bytes
// read whole in their cells on the screen at every zoom and on paper.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/DiagramEntity.h"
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

// The same comments, as the window lays them out again and scrolls them
// sideways (a suite of its own: each case types its five comments anew).
class LongRungCommentLayout : public LongRungComment {};

// A rebuild of the view rows lays out only the comments it has not seen in
// the window's font and width: zooming back to an earlier zoom lays out
// nothing, an edited comment is laid out alone; a kept layout is never
// shown for another font (a larger font size gives a comment more rows).
TEST_F(LongRungCommentLayout, RebuildsLayOutOnlyWhatTheyHaveNotSeen) {
  CVRKLadderEditor* editor = program.LadderEditor();
  const kv::RungCommentLayouts& layouts = editor->CommentLayouts();
  CVRKLadderEntityContainer* box = program.Project()->GetProgramContainer();
  const auto rows = [&](int line) {
    int n = 0;
    for (int r = 0; r < editor->GetLadderCmtViewManager()->GetLineSize(); ++r)
      n += editor->GetLadderCmtViewManager()->GetAt(r)->m_nLineNo == line ? 1 : 0;
    return n;
  };
  editor->SetZoom(1.75);
  editor->SetZoom(1.0);
  const int measured = layouts.Measured();
  const std::vector<int> before{rows(0), rows(2), rows(4), rows(6), rows(8)};
  editor->SetZoom(1.75);
  editor->SetZoom(1.0);
  editor->SetWorkAreaHCellCnt(editor->GetWorkAreaHCellCnt());
  EXPECT_EQ(layouts.Measured(), measured) << "every comment kept at both zooms";
  EXPECT_EQ((std::vector<int>{rows(0), rows(2), rows(4), rows(6), rows(8)}), before);

  ASSERT_NO_FATAL_FAILURE(Comment(0, {kKoreanWords + QStringLiteral(" 확인")}));
  EXPECT_EQ(layouts.Measured(), measured + 1) << "the edited comment alone";

  // Twice the font size: the long comments need more rows.
  box->GetToolOption()->SetFontSize(2 * box->GetToolOption()->GetFontSize());
  editor->SetZoom(1.0);
  EXPECT_GT(rows(6), before[3]) << "the word of 127 characters";
  EXPECT_GT(rows(4), before[2]) << "the Latin comment";
}

// The comments' ink in the sideways test: the text colour is magenta there.
constexpr COLORREF kMagenta = 0xFF00FF;
bool IsCommentInk(QRgb p) { return qRed(p) > 200 && qBlue(p) > 200 && qGreen(p) < 120; }

// At 175 % in a window narrower than the work area, the scroll bar's arrow
// moves the ladder sideways a column at a time. At every position a
// comment's ink lies in the visible part of its band and nowhere else, and
// the positions together show every line of it: the ink each shows in the
// band, taken back by its scroll, is the ink of the comment drawn unscrolled
// across the whole work area.
TEST_F(LongRungCommentLayout, EveryLineIsReachedByScrollingSideways) {
  CVRKLadderEntityContainer* box = program.Project()->GetProgramContainer();
  box->GetToolOption()->SetColorRungCommentText(kMagenta);
  CVRKLadderEditor* editor = program.LadderEditor();
  const double zoom = 1.75;
  editor->SetZoom(zoom);
  program.Frame().resize(1100, 1500);
  ASSERT_TRUE(WaitFor([&] { return editor->viewport()->height() > 1200 && editor->viewport()->width() < 1100; }));
  const auto px = [zoom](int v) { return static_cast<int>(std::lround(v * zoom)); };
  const int W = editor->GetWorkAreaHCellCnt();
  const int ml = editor->Geometry().marginLeft;
  const int cell = editor->GetLadderWidth();
  std::vector<CellRect> bands;
  const auto bandOf = [&bands](int x, int y, int right) {
    for (std::size_t k = 0; k < bands.size(); ++k)
      if (y >= bands[k].top && y < bands[k].bottom && x >= bands[k].left && x < right) return static_cast<int>(k);
    return -1;
  };

  // The whole work area unscrolled, in an image as wide as it.
  QImage reference(px(ml + (W + 2) * cell), editor->viewport()->height(), QImage::Format_RGB32);
  {
    QPainter painter(&reference);
    kv::QtPainter dc(&painter);
    editor->Draw(&dc, reference.rect(), 0, 0);
  }
  // The bands in window pixels, as that painting placed them.
  for (int k = 0; k < texts.size(); ++k) {
    const CellRect band = box->GetCmtLine(2 * k)->GetLineRect();
    bands.emplace_back(px(ml), px(band.top), px(ml + W * cell), px(band.bottom));
    ASSERT_GT(bands.back().bottom, bands.back().top);
    ASSERT_LE(bands.back().bottom, editor->viewport()->height()) << "every comment on the screen at once";
  }

  std::vector<std::vector<bool>> reached(static_cast<std::size_t>(reference.height()),
                                         std::vector<bool>(static_cast<std::size_t>(reference.width()), false));
  QScrollBar* bar = editor->horizontalScrollBar();
  int outside = 0;
  std::vector<int> positions;
  for (int step = 0; step < 2 * W; ++step) {
    int h = 0;
    int v = 0;
    editor->GetStartScrollPos(h, v);
    ASSERT_EQ(v, 0);
    if (!positions.empty() && positions.back() == h) break;
    positions.push_back(h);
    const QImage shot = editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int shift = px(ml + h * cell) - px(ml);
    const int visibleRight = px(ml + (W - h) * cell);
    for (int y = 0; y < shot.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
      for (int x = 0; x < shot.width(); ++x) {
        if (!IsCommentInk(line[x])) continue;
        if (bandOf(x, y, visibleRight) < 0)
          ++outside;
        else if (x + shift < reference.width() && y < reference.height())
          reached[static_cast<std::size_t>(y)][static_cast<std::size_t>(x + shift)] = true;
      }
    }
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  }
  ASSERT_GE(positions.size(), 4U) << "the window scrolls sideways";
  EXPECT_EQ(outside, 0) << "no comment ink outside the visible part of its band";
  for (std::size_t k = 0; k < bands.size(); ++k) {
    SCOPED_TRACE("comment " + std::to_string(k));
    int ink = 0;
    int missing = 0;
    for (int y = bands[k].top; y < bands[k].bottom; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
      for (int x = bands[k].left; x < bands[k].right; ++x) {
        if (!IsCommentInk(line[x])) continue;
        ++ink;
        if (!reached[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) ++missing;
      }
    }
    EXPECT_GT(ink, 200);
    EXPECT_EQ(missing, 0) << "of " << ink << " pixels of ink";
  }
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

// ---------------------------------------------------------------------------
// Label operands

// Labels of up to 16 bytes (a Korean syllable takes two), Latin, Korean and
// mixed, each the operand of a CALL, JMP or LABEL typed into the list.
struct LabelCase {
  const char* instruction;
  QString label;
};
const LabelCase kLabels[] = {
    {"CALL", QStringLiteral("AB")},
    {"CALL", QStringLiteral("ABCDEFGHIJKLMNOP")},
    {"JMP", QStringLiteral("WWWWWWWWWWWWWWWW")},
    {"CALL", QStringLiteral("가나")},
    {"CALL", QStringLiteral("가나다라마바사아")},
    {"JMP", QStringLiteral("PUMP펌프VALVE밸")},
    {"CALL", QStringLiteral("A가B나C다D라E마")},
    {"LABEL", QStringLiteral("ABCDEFGH")},
    {"LABEL", QStringLiteral("탱크수위낮음")},
};

// Where a text drawn into a box lands: its box and the lines it makes there.
struct DrawnText {
  CellRect box;  // normalised
  QStringList lines;
  int lineHeight = 0;
  int widest = 0;
};
DrawnText LaidOut(const TextNotingPainter::Box& b) {
  const QFont font = kv::QtFontFor(b.font);
  const QFontMetrics metrics(font);
  DrawnText out;
  out.box = b.rect.Normalized();
  const bool wraps = (b.format & kv::kTextWordBreak) && !(b.format & kv::kTextSingleLine);
  out.lines = wraps ? kv::WrappedTextLines(font, b.text, out.box.Width()) : QStringList{b.text};
  out.lineHeight = metrics.height();
  for (const QString& line : out.lines) out.widest = std::max(out.widest, metrics.horizontalAdvance(line));
  return out;
}

class LabelOperands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.NewProject());
    program.ProgramWindow()->OnTimer(CChildFrame::kActivateTimer);
    QStringList rows;
    QStringList expected;
    int x = 0;
    for (const LabelCase& c : kLabels) {
      const QString instruction = QString::fromLatin1(c.instruction);
      if (instruction != QLatin1String("LABEL")) {
        rows << QStringLiteral("LOAD X%1").arg(x);
        expected << QStringLiteral("LOAD X%1").arg(x, 5, 10, QLatin1Char('0'));
        ++x;
      }
      rows << instruction + QLatin1Char(' ') + c.label;
      expected << instruction + QLatin1Char(' ') + c.label;
    }
    // Typed into the list row by row, the Korean through the input method.
    ASSERT_TRUE(kv::testing::ClickBackIntoList(program));
    for (const QString& row : rows) {
      program.Key(Qt::Key_End);
      program.Key(Qt::Key_Return);
      ASSERT_TRUE(WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
      kv::testing::TypeText(QApplication::focusWidget(), row);
      program.Key(Qt::Key_Return);
      ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.ListEditor(); })) << row.toStdString();
    }
    ASSERT_TRUE(kv::testing::ClickBackIntoLadder(program));
    expected << QStringLiteral("END");
    ASSERT_EQ(kv::testing::JoinLines(program.InstructionList()), kv::testing::JoinLines(expected));
    box = program.Project()->GetProgramContainer();
    box->GetToolOption()->SetColorCommandText(kMagenta);
  }

  // The cell of the box that shows the label.
  CDiagramEntity* LabelCell(const QString& label) const {
    CDiagramEntity* found = nullptr;
    for (int line = 0; line < 40; ++line) {
      const CVRKLadderCmtLine* cells = box->GetCmtLine(line);
      for (int c = 0; cells != nullptr && c < cells->GetSize(); ++c) {
        CDiagramEntity* cell = cells->GetCell(c);
        if (cell != nullptr && cell->GetColOffsetNo() > 0 && cell->GetSymbolString() == label) found = cell;
      }
    }
    return found;
  }

  // The label drawn once, whole, inside its cell, in lines that fit the box
  // it is drawn in, in a font at least half the size of the cell's own
  // (cellFont, in pixels or page units); its ink in the image (within the
  // cell) is the ink the same text makes drawn alone without any limit.
  // `toImage` maps painter units to the image's pixels, `units` sets them up.
  void ExpectWhole(const TextNotingPainter& dc, const QString& label, const CellRect& cell, int cellFont,
                   const QImage& image, const std::function<QRect(const CellRect&)>& toImage,
                   const std::function<void(QPainter&)>& units, int reach) {
    SCOPED_TRACE(label.toStdString());
    std::vector<const TextNotingPainter::Box*> drawn;
    for (const TextNotingPainter::Box& b : dc.boxes)
      if (b.text == label) drawn.push_back(&b);
    ASSERT_EQ(drawn.size(), 1U) << "drawn once";
    const TextNotingPainter::Box& b = *drawn.front();
    const DrawnText t = LaidOut(b);
    const CellRect c = cell.Normalized();
    EXPECT_GE(t.box.left, c.left);
    EXPECT_LE(t.box.right, c.right);
    EXPECT_GE(t.box.top, c.top);
    EXPECT_LE(t.box.bottom, c.bottom);
    EXPECT_EQ(t.lines.join(QString()), label) << "every character";
    EXPECT_LE(t.widest, t.box.Width()) << "no line wider than its box";
    // At 25 % (a font of 3 pixels) no font is small enough for two lines in
    // the box: they are drawn over its frame lines, within the cell.
    if (cellFont < 6) return;
    EXPECT_LE(static_cast<int>(t.lines.size()) * t.lineHeight, t.box.Height() + 1) << "every line in its box";
    // Below 100 % the glyphs are too small to count their ink.
    if (cellFont < 12) return;
    EXPECT_GE(std::abs(b.font.height), (cellFont + 1) / 2) << "a readable size";

    // The ink: the same text drawn alone, in the same place, font and
    // format, but nothing left out and nothing cut (`reach` around the cell).
    QImage alone(image.size(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
      QPainter p(&alone);
      units(p);
      kv::QtPainter whole(&p);
      whole.SetTextColor(kMagenta);
      whole.SetTransparentBackground();
      whole.SetFont(b.font);
      whole.DrawText(label, b.rect, b.format | kv::kTextNoClip);
    }
    const auto ink = [](const QImage& from, const QRect& r) {
      int n = 0;
      for (int y = std::max(0, r.top()); y <= std::min(from.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(from.width() - 1, r.right()); ++x)
          n += IsCommentInk(from.pixel(x, y)) ? 1 : 0;
      return n;
    };
    const int all = ink(alone, toImage(CellRect(c.left - reach, c.top - reach, c.right + reach, c.bottom + reach)));
    const int inCell = ink(image, toImage(c));
    EXPECT_GT(all, 20);
    EXPECT_GE(inCell, all - all / 50) << "the cell shows all of the label's ink";
  }

  ProgramDriver program;
  CVRKLadderEntityContainer* box = nullptr;
};

// On the screen, at every zoom the View menu offers, each label reads whole
// in its cell.
TEST_F(LabelOperands, ReadWholeOnTheScreenAtEveryZoom) {
  CVRKLadderEditor* editor = program.LadderEditor();
  program.Frame().resize(1600, 1500);
  ASSERT_TRUE(WaitFor([&] { return editor->viewport()->height() > 1200; }));
  for (int k = 1; k <= 7; ++k) {
    const double zoom = 0.25 * k;
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    editor->SetZoom(zoom);
    QImage image(editor->viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    TextNotingPainter dc(&painter);
    editor->Draw(&dc, editor->viewport()->rect(), 0, 0);
    painter.end();
    const auto px = [zoom](int v) { return static_cast<int>(std::lround(v * zoom)); };
    const int cellFont = px(box->GetToolOption()->GetFontSize());
    for (const LabelCase& c : kLabels) {
      CDiagramEntity* cell = LabelCell(c.label);
      ASSERT_NE(cell, nullptr) << c.label.toStdString();
      ASSERT_TRUE(std::any_of(editor->PaintRecord().paintedCells.begin(), editor->PaintRecord().paintedCells.end(),
                              [cell](const kv::LadderPaintedCell& p) { return p.cell == cell; }));
      const CellRect r = cell->GetRect();
      const CellRect pixels(px(r.left), px(r.top), px(r.right), px(r.bottom));
      ASSERT_LE(pixels.bottom, image.height()) << "every label on the screen";
      ExpectWhole(
          dc, c.label, pixels, cellFont, image,
          [](const CellRect& p) { return QRect(p.left, p.top, p.Width(), p.Height()); }, [](QPainter&) {}, 200);
    }
  }
}

// On paper (the print to PDF, and the same page as an image), each label
// reads whole in its cell: a Korean one never prints empty.
TEST_F(LabelOperands, PrintWhole) {
  constexpr int kPrintNameFont = 21;  // page units: a name of more than 7 characters
  CVRKLadderEditor* editor = program.LadderEditor();
  CPrintInfo info;
  ASSERT_EQ(editor->OnPreparePrinting(&info, 0, 99999), 1);
  ASSERT_EQ(editor->PrintLayout().PageCount(), 1);
  const CellRect pageRect(kv::testing::kPageLeft, kv::testing::kPageTop, kv::testing::kPageRight,
                          kv::testing::kPageBottom);
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("labels.pdf")));
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  QPainter painter;
  ASSERT_TRUE(painter.begin(&printer));
  const double s = printer.resolution() / 254.0;
  painter.scale(s, -s);
  TextNotingPainter dc(&painter);
  info.m_nCurPage = 1;
  editor->OnPrint(&dc, &info, pageRect);
  painter.end();
  // Each label cell where the print put it.
  std::vector<CellRect> cells;
  for (const LabelCase& c : kLabels) {
    CDiagramEntity* cell = LabelCell(c.label);
    ASSERT_NE(cell, nullptr) << c.label.toStdString();
    cells.push_back(cell->GetRect());
  }
  EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("labels.pdf"))).size(), 1000);

  const double d = 300 / 254.0;
  const QImage page = kv::testing::PrintLadderPageToImage(*editor, 1, 300);
  const auto toImage = [d](const CellRect& r) {
    return QRect(static_cast<int>(r.left * d), static_cast<int>(-r.bottom * d), static_cast<int>(r.Width() * d),
                 static_cast<int>(r.Height() * d));
  };
  for (std::size_t k = 0; k < std::size(kLabels); ++k)
    ExpectWhole(dc, kLabels[k].label, cells[k], kPrintNameFont, page, toImage,
                [d](QPainter& p) { p.scale(d, -d); }, 300);
}

}  // namespace
