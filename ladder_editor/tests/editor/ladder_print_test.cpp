// Printing the ladder: the print geometry, the rows a step range covers and
// its pages, the view update after laying out, each page recorded on the
// recording painter, and whole jobs printed into PDF files.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Painter.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderPrint.h"
#include "ladder_editor/editor/LadderScreenPainter.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/testing/ladder_drawing.h"
#include "ladder_editor/testing/ladder_print_driver.h"
#include "ladder_editor/testing/ladder_program_fixture.h"
#include "ladder_editor/testing/recording_comment_popup.h"
#include "ladder_editor/testing/recording_painter.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::RecordingPainter;
using Op = RecordingPainter::Op;

constexpr int kL = kv::testing::kPageLeft;
constexpr int kT = kv::testing::kPageTop;
constexpr int kR = kv::testing::kPageRight;
constexpr int kB = kv::testing::kPageBottom;
const CellRect kPage(kL, kT, kR, kB);

QString L(const char* s) { return QString::fromUtf8(s); }

// Nineteen contacts and a coil: one row in a window 32 cells wide, two in
// print.
const char* const kWideLine =
    "C:X0001 C:X0002 C:X0003 C:X0004 C:X0005 C:X0006 C:X0007 C:X0008 C:X0009 C:X000A C:X000B C:X000C C:X000D "
    "C:X000E C:X000F C:X0010 C:X0011 C:X0012 C:X0013 ~ O:Y0001";

// A continuation marker that notes where it was drawn.
class PrintedArrow : public CVRKLadderEntityHArrowLine {
 public:
  struct Drawn {
    QString type;
    int label;
    CellRect rect;
    int print;
  };
  explicit PrintedArrow(std::vector<Drawn>* log) : log_(log) {}
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override {
    log_->push_back({GetType(), GetLabel(), rect, print});
    CVRKLadderEntityHArrowLine::Draw(dc, mode, debugMode, monitorMode, displayMode, rect, print);
  }

 private:
  std::vector<Drawn>* log_;
};

// A program drawn and converted by the test, then a ladder window on it.
struct Fixture {
  explicit Fixture(const std::function<void(Fixture&)>& fill) {
    box.SetAppCommand(&cat.cmd);
    box.SetRunBlockFlag(1);
    box.SetDocument(reinterpret_cast<CDocument*>(&documentTag));
    fill(*this);
    box.AllRefreshRealNmemonic();
    host.resize(900, 500);
    editor = std::make_unique<CVRKLadderEditor>();
    editor->Create(QRect(0, 0, 820, 380), &host, nullptr, new CVRKLadderEntityHArrowLine, &box);
    editor->PrintLayout().SetArrowFactory([this] { return std::make_unique<PrintedArrow>(&arrows); });
  }

  void Draw(int first, const std::vector<QString>& lines) {
    const kv::testing::LadderDrawing d = kv::testing::DrawLadder(*box.GetLadderCmtManager(), first, lines);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    for (const auto& [name, cell] : d.cells) {
      if (CVRKDeviceEntity* device = kv::testing::DrawnCellDevice(cat.c.map, name))
        cell->GetUsedDeviceEntity()->SetDeviceEntity(device);
    }
    for (const auto& [name, cell] : d.cells) named[name] = cell;
  }
  void Comment(int line, const QString& text) { ASSERT_EQ(box.GetLadderCmtManager()->AddRungComment(line, text, 1), 1); }
  // n one-row rungs from line 0.
  void Rungs(int n) {
    for (int i = 0; i < n; ++i) Draw(i, {L("C:X0001 ~ O:Y0001")});
  }

  int Prepare(int first, int last) {
    CPrintInfo info;
    editor->OnPreparePrinting(&info, first, last);
    EXPECT_EQ(info.GetMinPage(), 0);
    return info.GetMaxPage();
  }
  RecordingPainter PrintPage(int page) {
    RecordingPainter rec;
    CPrintInfo info;
    info.SetMinPage(0);
    info.SetMaxPage(editor->PrintLayout().PageCount());
    info.m_nCurPage = page;
    editor->OnPrint(&rec, &info, kPage);
    return rec;
  }
  int StepOf(int line) { return box.GetLadderCmtNMManager()->GetStepNoByLineNo(line); }

  kv::testing::ScopedMainWindow main;
  kv::testing::RecordingCommentPopups popups;
  int documentTag = 0;
  appcmd_test::Catalogue cat;
  CVRKLadderEntityContainer box;
  QWidget host;
  std::unique_ptr<CVRKLadderEditor> editor;
  std::vector<PrintedArrow::Drawn> arrows;
  std::map<QString, CDiagramEntity*> named;
};

// The top of print row k of a page.
int Top(int k, int H = 61) { return kT - k * H; }

std::vector<RecordingPainter::Call> TextsIn(const RecordingPainter& rec, int left, int right) {
  std::vector<RecordingPainter::Call> out;
  for (const auto& c : rec.Of(Op::Text))
    if (c.rect.left == left && c.rect.right == right) out.push_back(c);
  return out;
}

bool HasLine(const RecordingPainter& rec, const CellRect& segment) {
  const std::vector<CellRect> lines = rec.Lines();
  return std::find(lines.begin(), lines.end(), segment) != lines.end();
}

// ---------------------------------------------------------------- geometry

TEST(PrintGeometry, RowHeightAndRowsPerPageFollowTheDisplayMode) {
  Fixture f([](Fixture& p) { p.Rungs(1); });
  struct Case {
    int mode, height, rows;
  };
  for (const Case c : {Case{1, 61, 34}, Case{2, 61, 34}, Case{3, 112, 18}, Case{4, 112, 18}}) {
    SCOPED_TRACE(c.mode);
    f.editor->SetDisplayMode(c.mode);
    int height = 0, width = 0, rows = 0, tag = 0;
    f.editor->GetPrintHeightWidth(height, width, rows, tag);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(width, 102);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(tag, 16);
  }
  f.editor->SetDisplayMode(1);
  EXPECT_EQ(f.editor->GetPrintPageCount(34), 1);
  EXPECT_EQ(f.editor->GetPrintPageCount(35), 2);
  EXPECT_EQ(f.editor->GetPrintPageCount(0), 0);
  f.editor->SetDisplayMode(3);
  EXPECT_EQ(f.editor->GetPrintPageCount(35), 2);
  EXPECT_EQ(f.editor->GetPrintPageCount(37), 3);
}

// ---------------------------------------------------------------- preparing

TEST(PrintPrepare, ToTheEndReachesTheTrailingRungComment) {
  Fixture f([](Fixture& p) {
    p.Draw(0, {L("C:X0001 ~ O:Y0001")});
    p.Draw(1, {L("C:X0002 ~ O:Y0002")});
    p.Comment(2, L("the end"));
  });
  EXPECT_EQ(f.Prepare(0, 9000), 1);
  const kv::LadderPrint& layout = f.editor->PrintLayout();
  EXPECT_EQ(layout.FirstRow(), 0);
  EXPECT_EQ(layout.LastRow(), 2);
  EXPECT_EQ(layout.Views()->GetAt(2)->m_nLineNo, 2);
}

TEST(PrintPrepare, ARangeInsideARungCoversTheWholeRung) {
  // Rung A on line 0, rung B on lines 1..3, rung C on line 4.
  Fixture f([](Fixture& p) {
    p.Draw(0, {L("C:X0001 ~ O:Y0001")});
    p.Draw(1, {L("C:X0002 C:X0003 ~ O:Y0002"), L("C:X0004^"), L("C:X0005^")});
    p.Draw(4, {L("C:X0006 ~ O:Y0003")});
  });
  const CVRKBlockNmemonicData* b = f.box.GetBlockNmemonicData(1);
  ASSERT_NE(b, nullptr);
  ASSERT_GE(b->GetBlockStepCount(), 3);
  const int inside = b->GetBlockStartStepNo() + 1;
  struct Case {
    int first, last, firstRow, lastRow;
  };
  const int stepC = f.StepOf(4);
  for (const Case c : {Case{inside, inside, 1, 3}, Case{inside, stepC, 1, 4}, Case{0, inside, 0, 3},
                       Case{stepC, 9000, 4, 4}}) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    EXPECT_EQ(f.Prepare(c.first, c.last), 1);
    EXPECT_EQ(f.editor->PrintLayout().FirstRow(), c.firstRow);
    EXPECT_EQ(f.editor->PrintLayout().LastRow(), c.lastRow);
  }
}

TEST(PrintPrepare, PagesOfFortyRowsAndOfARangeBeyondTheProgram) {
  Fixture f([](Fixture& p) { p.Rungs(40); });
  EXPECT_EQ(f.Prepare(0, 9000), 2);
  EXPECT_EQ(f.editor->PrintLayout().FirstRow(), 0);
  EXPECT_EQ(f.editor->PrintLayout().LastRow(), 39);
  // Page 2: row 34 of the range to its end.
  int first = 0, firstCol = -1, end = 0, lastCol = 0, width = 0, height = 0, tag = 0;
  EXPECT_EQ(f.editor->GetPrintPageRange(2, first, firstCol, end, lastCol, width, height, tag), 1);
  EXPECT_EQ(first, 34);
  EXPECT_EQ(end, 40);
  EXPECT_EQ(firstCol, 0);
  EXPECT_EQ(lastCol, 13);
  EXPECT_EQ(width, 102);
  EXPECT_EQ(height, 61);
  EXPECT_EQ(tag, 16);
  // From rung 10 on: 30 rows, one page, starting at row 10.
  EXPECT_EQ(f.Prepare(f.StepOf(10), 9000), 1);
  f.editor->GetPrintPageRange(1, first, firstCol, end, lastCol, width, height, tag);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(end, 40);

  const int pastEnd = f.StepOf(39) + 50;
  EXPECT_EQ(f.Prepare(pastEnd, 9000), 0);
  EXPECT_EQ(f.Prepare(pastEnd, pastEnd + 10), 0);
  EXPECT_TRUE(f.PrintPage(1).calls.empty());
}

TEST(PrintPrepare, SendsOneRebuildAllUpdateAndTheWindowKeepsItsRows) {
  // A line of 20 columns: one row in the window (width 32), two in print.
  Fixture f([](Fixture& p) {
    p.Draw(0, {L(kWideLine)});
    p.Draw(1, {L("C:X0002 ~ O:Y0002")});
  });
  f.editor->SetWorkAreaHCellCnt(32);
  std::vector<CVRKMessageEventInfo> updates;
  f.main.receiver.handler = [&](const kv::testing::ReceivedMessage& m) -> qintptr {
    if (m.message != kv::UM_SYNC_DOCUMENT_VIEWS_LATER) return 0;
    const auto [sender, info] = m.args<kv::wm::UM_SYNC_DOCUMENT_VIEWS_LATER>();
    updates.push_back(*info);
    // Laying out for print wrote its rows into the window's line records.
    EXPECT_EQ(f.box.GetCmtLine(0)->GetWALineCount(0), 2);
    // The main frame: every ladder window of the program rebuilds.
    EXPECT_EQ(sender, static_cast<QWidget*>(f.editor.get()));
    f.editor->OnUpdateViewLineInfo(info->m_nRowFlag, info->m_lines[0], info->m_lines[1], info->m_lines[2],
                                   info->m_lines[3]);
    return 0;
  };
  const CVRKLadderCmtLine* wide = f.box.GetCmtLine(0);
  ASSERT_EQ(wide->GetWALineCount(0), 1);

  EXPECT_EQ(f.Prepare(0, 9000), 1);
  ASSERT_EQ(updates.size(), 1U);
  EXPECT_EQ(f.main.receiver.count(kv::UM_SYNC_DOCUMENT_VIEWS), 0);
  EXPECT_EQ(updates[0].m_nNmemonicFlag, 1);
  EXPECT_EQ(updates[0].m_nRowFlag, 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(updates[0].m_lines[static_cast<std::size_t>(k)], -1);
    EXPECT_EQ(updates[0].m_rows[static_cast<std::size_t>(k)], -1);
  }
  // The window's rows are its own again; the print layout keeps 13 cells.
  EXPECT_EQ(wide->GetWALineCount(0), 1);
  EXPECT_EQ(f.box.GetCmtLine(1)->GetWALineNo(0), 1);
  EXPECT_EQ(f.editor->GetLadderCmtViewManager()->GetAt(0)->m_nNextRow, -1);
  const kv::LadderPrint& layout = f.editor->PrintLayout();
  EXPECT_EQ(layout.LastRow(), 2);
  EXPECT_EQ(layout.Views()->GetAt(0)->m_nNextRow, 0);
  EXPECT_EQ(layout.Views()->GetAt(1)->m_nPrevRow, 0);
  EXPECT_EQ(layout.Views()->GetAt(2)->m_nLineNo, 1);
}

// ---------------------------------------------------------------- pages

TEST(PrintPage, RailsStepNumbersCellsAndComments) {
  // Line 0: rung with a commented coil; line 1: a rung comment; lines 2..3:
  // a rung of two lines (the second joins the first with a vertical link).
  Fixture f([](Fixture& p) {
    p.Draw(0, {L("C:X0001 ~ O:Y0001")});
    p.Comment(1, L("a rung comment"));
    p.Draw(2, {L("C:X0002 ~ O:Y0002"), L("C:X0003^")});
  });
  f.named[L("Y0001")]->SetLineComment(L("motor on"));
  ASSERT_EQ(f.Prepare(0, 9000), 1);
  const RecordingPainter rec = f.PrintPage(1);

  EXPECT_TRUE(HasLine(rec, CellRect(257, kT, 257, kB)));
  EXPECT_TRUE(HasLine(rec, CellRect(1583, kT, 1583, kB)));

  // Step numbers: rows 0 and 2 only, Arial −25, right-aligned left of the rail.
  const auto steps = TextsIn(rec, kL, kL + 102 - 10);
  ASSERT_EQ(steps.size(), 2U);
  EXPECT_EQ(steps[0].text, QString::number(f.StepOf(0)));
  EXPECT_EQ(steps[0].rect, CellRect(155, Top(0), 247, Top(1)));
  EXPECT_EQ(steps[1].text, QString::number(f.StepOf(2)));
  EXPECT_EQ(steps[1].rect, CellRect(155, Top(2), 247, Top(3)));
  EXPECT_EQ(steps[0].font.height, -25);
  EXPECT_EQ(steps[0].font.face, L("Arial"));
  EXPECT_EQ(steps[0].font.weight, 400);
  EXPECT_EQ(steps[0].format, kv::kTextSingleLine | kv::kTextVCenter | kv::kTextRight);

  // Cells: the contact in the first box, the coil right-aligned.
  EXPECT_EQ(f.named[L("X0001")]->GetRect(), CellRect(257, Top(1), 359, Top(0)));
  EXPECT_EQ(f.named[L("Y0001")]->GetRect(), CellRect(1481, Top(1), 1583, Top(0)));
  EXPECT_EQ(f.named[L("X0003")]->GetRect(), CellRect(257, Top(4), 359, Top(3)));

  // The line comment right of the rail; the rung comment across the cells.
  const auto lineComments = TextsIn(rec, 1583, 1787);
  ASSERT_EQ(lineComments.size(), 1U);
  EXPECT_EQ(lineComments[0].text, L("motor on"));
  const auto rungComments = TextsIn(rec, 257, 1583);
  ASSERT_EQ(rungComments.size(), 1U);
  EXPECT_EQ(rungComments[0].text, L("a rung comment"));
  EXPECT_EQ(rungComments[0].rect.top, Top(1) + 2 - 10);
  EXPECT_EQ(rungComments[0].rect.bottom, Top(2) - 2);
  EXPECT_TRUE(f.arrows.empty());
}

TEST(PrintPage, VerticalLinksAreRaisedByTheDisplayMode) {
  struct Case {
    int mode, raise;
  };
  for (const Case c : {Case{1, 10}, Case{2, 10}, Case{3, 55}, Case{4, 55}}) {
    SCOPED_TRACE(c.mode);
    Fixture f([](Fixture& p) { p.Draw(0, {L("C:X0001 ~ O:Y0001"), L("C:X0002^")}); });
    f.editor->SetDisplayMode(c.mode);
    ASSERT_EQ(f.Prepare(0, 9000), 1);
    const RecordingPainter rec = f.PrintPage(1);
    const int H = kv::LadderPrint::RowHeightFor(c.mode);
    // X0002 stands in row 1; its link runs along the cell's right edge.
    EXPECT_TRUE(HasLine(rec, CellRect(359, Top(1, H) + c.raise, 359, Top(2, H) + c.raise)));
    EXPECT_FALSE(HasLine(rec, CellRect(359, Top(1, H), 359, Top(2, H))));
    EXPECT_EQ(f.named[L("X0002")]->GetRect(), CellRect(257, Top(2, H), 359, Top(1, H)));
  }
}

TEST(PrintPage, AWideLineContinuesWithArrows) {
  Fixture f([](Fixture& p) {
    p.Draw(0, {L(kWideLine)});
  });
  ASSERT_EQ(f.Prepare(0, 9000), 1);
  const kv::LadderPrint& layout = f.editor->PrintLayout();
  ASSERT_EQ(layout.LastRow(), 1);
  const RecordingPainter rec = f.PrintPage(1);

  std::vector<PrintedArrow::Drawn> lefts, rights;
  for (const auto& a : f.arrows) (a.type == L("LEFT") ? lefts : rights).push_back(a);
  ASSERT_EQ(rights.size(), 1U);
  ASSERT_EQ(lefts.size(), 1U);
  EXPECT_EQ(rights[0].rect, CellRect(1481, Top(0), 1583, Top(1)));
  EXPECT_EQ(lefts[0].rect, CellRect(257, Top(1), 359, Top(2)));
  EXPECT_EQ(rights[0].label, layout.Views()->GetAt(0)->m_nNextRow);
  EXPECT_EQ(lefts[0].label, layout.Views()->GetAt(1)->m_nPrevRow);
  EXPECT_EQ(rights[0].print, 1);

  // The first row: twelve contacts from the rail; the second row goes on
  // after the arrow, the coil at the right rail.
  EXPECT_EQ(f.named[L("X0001")]->GetRect().left, 257);
  EXPECT_EQ(f.named[L("X000C")]->GetRect().left, 257 + 11 * 102);
  EXPECT_EQ(f.named[L("X000D")]->GetRect(), CellRect(359, Top(2), 461, Top(1)));
  EXPECT_EQ(f.named[L("Y0001")]->GetRect(), CellRect(1481, Top(2), 1583, Top(1)));
  // One step number, on the first row.
  EXPECT_EQ(TextsIn(rec, kL, kL + 92).size(), 1U);
}

TEST(PrintPage, AWindowWithoutProgramPrintsNothing) {
  kv::testing::ScopedMainWindow main;
  CVRKLadderEditor editor;
  CPrintInfo info;
  EXPECT_EQ(editor.OnPreparePrinting(&info, 0, 99999), 1);
  EXPECT_EQ(info.GetMaxPage(), 0);
  RecordingPainter rec;
  info.m_nCurPage = 1;
  editor.OnPrint(&rec, &info, kPage);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(main.receiver.count(kv::UM_SYNC_DOCUMENT_VIEWS_LATER), 0);
}

TEST(PrintPage, PageZeroAndPagesPastTheEndDrawNothing) {
  Fixture f([](Fixture& p) { p.Rungs(3); });
  ASSERT_EQ(f.Prepare(0, 9000), 1);
  EXPECT_TRUE(f.PrintPage(0).calls.empty());
  EXPECT_TRUE(f.PrintPage(2).calls.empty());
  EXPECT_TRUE(f.PrintPage(-1).calls.empty());
  EXPECT_FALSE(f.PrintPage(1).calls.empty());
}

// ---------------------------------------------------------------- PDF

TEST(PrintPdf, OneHundredRungsGiveThreePagesOrSixInModeThree) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Fixture f([](Fixture& p) { p.Rungs(100); });
  ASSERT_NE(f.box.GetAtCmt(0, 39), nullptr);
  f.box.GetAtCmt(0, 39)->SetLineComment(L("모터 기동 출력"));
  struct Case {
    int mode, pages;
  };
  for (const Case c : {Case{1, 3}, Case{3, 6}}) {
    SCOPED_TRACE(c.mode);
    f.editor->SetDisplayMode(c.mode);
    const QString path = dir.filePath(QStringLiteral("ladder%1.pdf").arg(c.mode));
    EXPECT_EQ(kv::testing::PrintLadderToPdf(*f.editor, 0, 99999, path), c.pages);
    EXPECT_EQ(kv::testing::CountPdfPages(path), c.pages);
  }
  // Korean text lands on paper as dark pixels right of the rail.
  f.editor->SetDisplayMode(1);
  ASSERT_EQ(f.Prepare(0, 99999), 3);
  const QImage page = kv::testing::PrintLadderPageToImage(*f.editor, 1, 150);
  if (qEnvironmentVariableIsSet("KV_PRINT_PNG")) page.save(qEnvironmentVariable("KV_PRINT_PNG"));
  int dark = 0;
  const double s = 150 / 254.0;
  for (int y = static_cast<int>(325 * s); y < static_cast<int>(386 * s); ++y)
    for (int x = static_cast<int>(1590 * s); x < static_cast<int>(1787 * s); ++x)
      if (qGray(page.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 10);
}

TEST(PrintPdf, AMixedPageOnPaper) {
  // Mode 3: a rung with a commented coil, a rung comment, a rung of two
  // lines joined by a vertical link and a line too wide for one print row.
  Fixture f([](Fixture& p) {
    p.Draw(0, {L("C:X0001 ~ O:Y0001")});
    p.Comment(1, L("Conveyor start: both buttons held"));
    p.Draw(2, {L("C:X0002 C:X0003 ~ O:Y0002"), L("C:X0004^")});
    p.Draw(4, {L(kWideLine)});
  });
  ASSERT_NE(f.box.GetAtCmt(0, 39), nullptr);
  f.box.GetAtCmt(0, 39)->SetLineComment(L("conveyor motor"));
  f.editor->SetDisplayMode(3);
  ASSERT_EQ(f.Prepare(0, 99999), 1);
  const QImage page = kv::testing::PrintLadderPageToImage(*f.editor, 1, 150);
  if (qEnvironmentVariableIsSet("KV_PRINT_MIXED_PNG")) page.save(qEnvironmentVariable("KV_PRINT_MIXED_PNG"));
  const double s = 150 / 254.0;
  // Dark pixels in a page rectangle (x from left to right, y downwards from
  // the page top in 0.1 mm).
  const auto dark = [&](int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = static_cast<int>(top * s); y < static_cast<int>(bottom * s); ++y)
      for (int x = static_cast<int>(left * s); x < static_cast<int>(right * s); ++x)
        if (qGray(page.pixel(x, y)) < 128) ++n;
    return n;
  };
  const auto row = [](int k) { return 325 + k * 112; };
  // Row 0: the step number left of the rail and the line comment right of it.
  EXPECT_GT(dark(155, row(0), 247, row(1)), 5);
  EXPECT_GT(dark(1590, row(0), 1787, row(1)), 5);
  // Row 1: the rung comment across the cells, no step number.
  EXPECT_GT(dark(265, row(1), 1575, row(2)), 20);
  EXPECT_EQ(dark(155, row(1), 247, row(2)), 0);
  // Nothing below the last row (row 5) between the rails.
  EXPECT_EQ(dark(265, row(6) + 5, 1575, 2400), 0);
}

// A rung comment longer than a row is given the rows its wrapped lines need,
// and stays inside its band on paper, in every display mode: nothing of it
// lands right of the band or in the rows below, whether it is words or one
// word wider than the band (cut at the band's right edge).
TEST(PrintPdf, ALongRungCommentStaysInsideItsBandOnPaper) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString words = L("Start the pump when the tank is low ").repeated(4).left(127);
  const QString oneWord = QString(127, QLatin1Char('W'));
  for (const QString& comment : {words, oneWord}) {
    for (const int mode : {1, 3}) {
      SCOPED_TRACE(comment.left(8).toStdString() + " mode " + std::to_string(mode));
      Fixture f([&comment](Fixture& p) {
        p.Draw(0, {L("C:X0001 ~ O:Y0001")});
        p.Comment(1, comment);
        p.Draw(2, {L("C:X0002 ~ O:Y0002")});
      });
      f.editor->SetDisplayMode(mode);
      ASSERT_EQ(f.Prepare(0, 99999), 1);
      // The band the comment is given on the page (y upwards).
      const RecordingPainter rec = f.PrintPage(1);
      CellRect band;
      for (const auto& c : rec.Of(Op::Text))
        if (c.text == comment) band = c.rect.Normalized();
      ASSERT_GT(band.right, band.left);
      const QImage page = kv::testing::PrintLadderPageToImage(*f.editor, 1, 150);
      const QString png = qEnvironmentVariable("KV_PRINT_COMMENT_DIR");
      if (!png.isEmpty()) {
        const QString name = png + QStringLiteral("/comment%1%2").arg(mode).arg(comment == oneWord ? QChar('w') : QChar('s'));
        page.save(name + QStringLiteral(".png"));
        EXPECT_EQ(kv::testing::PrintLadderToPdf(*f.editor, 0, 99999, name + QStringLiteral(".pdf")), 1);
      }
      const double s = 150 / 254.0;
      // Dark pixels in a page rectangle given in page units (y upwards).
      const auto dark = [&](int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = static_cast<int>(-top * s); y < static_cast<int>(-bottom * s); ++y)
          for (int x = static_cast<int>(left * s); x < static_cast<int>(right * s); ++x)
            if (qGray(page.pixel(x, y)) < 128) ++n;
        return n;
      };
      const int H = kv::LadderPrint::RowHeightFor(mode);
      // The comment's rows: from the band's row of the page, as many as it
      // takes, from the band's left.
      const int rows = kv::LadderPrint::RungCommentRows(comment, H);
      // (Normalized: its top is the smaller y, the band's lower edge.)
      EXPECT_EQ(band.bottom, Top(1, H) + 2 - 10);
      EXPECT_EQ(band.top, Top(1 + rows, H) - 2);
      const int rowTop = Top(1, H);
      const int rowBottom = Top(1 + rows, H);
      EXPECT_GT(dark(band.left, band.bottom, band.right, band.top), 20) << "the comment is printed";
      // Right of the band up to the right rail (which is drawn at the page's
      // right edge of the cells).
      EXPECT_EQ(dark(band.right + 3, rowTop - 3, kR - 120, rowBottom + 3), 0);
      // Nothing of the comment below its row: the next row holds only its
      // wire (in its middle) between the contact and the coil.
      EXPECT_EQ(dark(band.left + 250, rowBottom - 3, band.right - 250, rowBottom - H / 2 + 8), 0);
    }
  }
}

// The ink of a page image (150 dpi) inside a rectangle of page units (y
// upwards): its dark pixels and the pixel rows from its first to its last
// dark pixel.
struct Ink {
  int dark = 0;
  int height = 0;
};
Ink InkIn(const QImage& page, const CellRect& r) {
  const double s = 150 / 254.0;
  const CellRect n = r.Normalized();
  Ink ink;
  int first = -1;
  int last = -1;
  for (int y = static_cast<int>(-n.bottom * s); y < static_cast<int>(-n.top * s); ++y) {
    for (int x = static_cast<int>(n.left * s); x < static_cast<int>(n.right * s); ++x) {
      if (y < 0 || x < 0 || y >= page.height() || x >= page.width() || qGray(page.pixel(x, y)) >= 160) continue;
      ++ink.dark;
      if (first < 0) first = y;
      last = y;
    }
  }
  ink.height = first < 0 ? 0 : last - first + 1;
  return ink;
}

// The text drawn on a blank page as the print draws a rung comment, in a
// band too tall to cut anything: what a whole comment puts on paper.
Ink InkOfWholeText(const QString& text, int left, int right, COLORREF colour) {
  const double s = 150 / 254.0;
  QImage image(static_cast<int>(2100 * s), static_cast<int>(2970 * s), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.scale(s, -s);
    kv::QtPainter dc(&painter);
    dc.SetTextColor(colour);
    dc.SetTransparentBackground();
    dc.SetFont(kv::FontSpec{QString(), kv::LadderScreenPainter::kPrintRungCommentFontHeight, 400, false, false});
    dc.DrawText(text, CellRect(left, -400, right, -2800), kv::kTextWordBreak | kv::kTextNoPrefix);
  }
  return InkIn(image, CellRect(0, 0, 2100, -2970));
}

// Every line of a rung comment is whole on paper: the comment gets the
// print rows its lines need (its own lines and those its words wrap into),
// all the ink the whole text makes lands in its band, and the rung below
// starts in the row after it.
TEST(PrintPdf, EveryLineOfARungCommentIsWholeOnPaper) {
  const QString wrapping = L("Start the pump when the tank is low and stop it again once the float switch reports "
                             "the tank full");
  struct Case {
    const char* what;
    QString text;
    int mode;
    int rows;
  };
  const std::vector<Case> cases = {
      {"one line", L("pump start"), 1, 1},
      {"two lines", L("pump start\nwhen the tank is low"), 1, 2},
      {"two lines in a tall row", L("pump start\nwhen the tank is low"), 3, 1},
      {"two lines ended by CR LF", L("pump start\r\nwhen the tank is low"), 2, 2},
      {"two lines of Korean", L("펌프 기동\n탱크 수위 낮음"), 1, 2},
      {"four lines", L("pump start\nwhen the tank is low\nstop when full\nalarm after 10 s"), 1, 3},
      {"four lines in tall rows", L("pump start\nwhen the tank is low\nstop when full\nalarm after 10 s"), 4, 2},
      {"one line wrapping across the band", wrapping, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f([&c](Fixture& p) {
      p.Draw(0, {L("C:X0001 ~ O:Y0001")});
      p.Comment(1, c.text);
      p.Draw(2, {L("C:X0002 ~ O:Y0002")});
    });
    f.editor->SetDisplayMode(c.mode);
    ASSERT_EQ(f.Prepare(0, 99999), 1);
    const int H = kv::LadderPrint::RowHeightFor(c.mode);
    EXPECT_EQ(kv::LadderPrint::RungCommentRows(c.text, H), c.rows);
    EXPECT_EQ(f.editor->PrintLayout().LastRow(), 1 + c.rows);

    const RecordingPainter rec = f.PrintPage(1);
    const auto comments = TextsIn(rec, 257, 1583);
    ASSERT_EQ(comments.size(), 1U);
    const CellRect band = comments[0].rect;
    EXPECT_EQ(band.top, Top(1, H) + 2 - 10);
    EXPECT_EQ(band.bottom, Top(1 + c.rows, H) - 2);
    // The rung below: its step number and its contact in the row after the
    // comment's rows.
    const auto steps = TextsIn(rec, kL, kL + 102 - 10);
    ASSERT_EQ(steps.size(), 2U);
    EXPECT_EQ(steps[1].rect, CellRect(155, Top(1 + c.rows, H), 247, Top(2 + c.rows, H)));
    EXPECT_EQ(f.named[L("X0002")]->GetRect(), CellRect(257, Top(2 + c.rows, H), 359, Top(1 + c.rows, H)));

    const QImage page = kv::testing::PrintLadderPageToImage(*f.editor, 1, 150);
    const QString png = qEnvironmentVariable("KV_PRINT_COMMENT_DIR");
    if (!png.isEmpty()) {
      const QString name = png + QStringLiteral("/lines-%1").arg(QString::fromLatin1(c.what).replace(' ', '-'));
      page.save(name + QStringLiteral(".png"));
      EXPECT_EQ(kv::testing::PrintLadderToPdf(*f.editor, 0, 99999, name + QStringLiteral(".pdf")), 1);
    }
    const Ink whole = InkOfWholeText(c.text, band.left, band.right,
                                     (f.box.GetToolOption() != nullptr ? *f.box.GetToolOption() : CVRKToolOption())
                                         .GetColorRungCommentText());
    ASSERT_GT(whole.dark, 100);
    // Inside the band the comment is given, clear of the rails: as much ink
    // as the whole text makes, from as high to as low.
    const Ink printed = InkIn(page, CellRect(band.left + 4, band.top, band.right - 4, band.bottom));
    EXPECT_GT(printed.dark, whole.dark * 9 / 10) << "printed " << printed.dark << " of " << whole.dark;
    EXPECT_LT(printed.dark, whole.dark * 11 / 10) << "printed " << printed.dark << " of " << whole.dark;
    EXPECT_NEAR(printed.height, whole.height, 2);
  }
}

// A comment of several rows that the rest of a page cannot hold starts the
// next page whole; the page it leaves ends with a blank row.
TEST(PrintPdf, ARungCommentOfSeveralRowsIsNotSplitOverTwoPages) {
  // 33 one-row rungs fill rows 0..32 of the first page (34 rows); the
  // comment needs two.
  Fixture f([](Fixture& p) {
    p.Rungs(33);
    p.Comment(33, L("pump start\nwhen the tank is low"));
    p.Draw(34, {L("C:X0002 ~ O:Y0002")});
  });
  ASSERT_EQ(kv::LadderPrint::RungCommentRows(L("pump start\nwhen the tank is low"), 61), 2);
  ASSERT_EQ(f.Prepare(0, 99999), 2);
  EXPECT_EQ(f.editor->PrintLayout().LastRow(), 36);  // 33 rungs, a blank row, the comment, the rung
  const RecordingPainter first = f.PrintPage(1);
  EXPECT_TRUE(TextsIn(first, 257, 1583).empty());
  // The first page's step numbers: one for each of its 33 rungs.
  EXPECT_EQ(TextsIn(first, kL, kL + 92).size(), 33U);
  const RecordingPainter second = f.PrintPage(2);
  const auto comments = TextsIn(second, 257, 1583);
  ASSERT_EQ(comments.size(), 1U);
  EXPECT_EQ(comments[0].rect, CellRect(257, Top(0) + 2 - 10, 1583, Top(2) - 2));
  const auto steps = TextsIn(second, kL, kL + 92);
  ASSERT_EQ(steps.size(), 1U);
  EXPECT_EQ(steps[0].rect, CellRect(155, Top(2), 247, Top(3)));
}

// Continuation numbers on paper: in every display mode the number of each
// arrow gets a box at least as tall as a line of its print font, inside the
// arrow's own row, so the number is not cut off at its top or bottom; in the
// tall display modes the arrow stands on the rung line.
TEST(PrintPdf, ContinuationNumbersAreWholeInEveryDisplayMode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Twelve one-row rungs, then a line of two print rows.
  Fixture f([](Fixture& p) {
    p.Rungs(12);
    p.Draw(12, {L(kWideLine)});
  });
  // The print font is 24 units high; a line of it, with its ascent and
  // descent, takes 28.
  constexpr int kLineHeight = 28;
  for (const int mode : {1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    f.editor->SetDisplayMode(mode);
    f.arrows.clear();
    ASSERT_EQ(f.Prepare(0, 99999), 1);
    const int H = kv::LadderPrint::RowHeightFor(mode);
    const RecordingPainter rec = f.PrintPage(1);
    ASSERT_EQ(f.arrows.size(), 2U);
    for (const PrintedArrow::Drawn& arrow : f.arrows) {
      SCOPED_TRACE(arrow.type.toStdString());
      const QString number = QString::number(arrow.label);
      // The print row the arrow stands in: rows 12 and 13 of the page.
      const int k = arrow.type == L("RIGHT") ? 12 : 13;
      const CellRect row = CellRect(arrow.rect.left, Top(k, H), arrow.rect.right, Top(k + 1, H)).Normalized();
      const CellRect drawn = arrow.rect.Normalized();
      EXPECT_GE(drawn.top, row.top);
      EXPECT_LE(drawn.bottom, row.bottom);
      // In the tall modes the arrow's line meets the cells' rung line in the
      // middle of the row.
      if (mode >= 3) {
        const int rung = Top(k, H) - H / 2;
        bool onRung = false;
        for (const CellRect& line : rec.Lines())
          if (line.top == rung && line.bottom == rung && line.left >= row.left && line.right <= row.right)
            onRung = true;
        EXPECT_TRUE(onRung);
      }
      std::vector<CellRect> boxes;
      for (const auto& c : rec.Of(Op::Text))
        if (c.text == number && c.rect.Normalized().left >= row.left && c.rect.Normalized().right <= row.right)
          boxes.push_back(c.rect.Normalized());
      ASSERT_EQ(boxes.size(), 1U);
      EXPECT_GE(boxes[0].bottom - boxes[0].top, kLineHeight);
      EXPECT_GE(boxes[0].top, row.top);
      EXPECT_LE(boxes[0].bottom, row.bottom);
    }
    const QString pdf = dir.filePath(QStringLiteral("arrows%1.pdf").arg(mode));
    EXPECT_EQ(kv::testing::PrintLadderToPdf(*f.editor, 0, 99999, pdf), 1);
    if (qEnvironmentVariableIsSet("KV_PRINT_ARROWS_DIR")) {
      QFile::copy(pdf, qEnvironmentVariable("KV_PRINT_ARROWS_DIR") + QStringLiteral("/arrows%1.pdf").arg(mode));
      ASSERT_EQ(f.Prepare(0, 99999), 1);
      kv::testing::PrintLadderPageToImage(*f.editor, 1, 300)
          .save(qEnvironmentVariable("KV_PRINT_ARROWS_DIR") + QStringLiteral("/arrows%1.png").arg(mode));
    }
  }
}

}  // namespace
