// The ladder editor window's painting, recorded: the order of the layers,
// margins, view-line and step numbers, the error bar, comments, wrapped
// lines, devices on screen, the monitor range, the selection and the frames;
// and a few pixels of the window painted offscreen.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderScreenPainter.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"
#include "ladder_editor/testing/grid_cells.h"
#include "ladder_editor/testing/recording_comment_popup.h"
#include "ladder_editor/testing/recording_painter.h"
#include "platform/testing/test_support.h"

namespace {

using grid_test::BoxPiece;
using grid_test::Coil;
using grid_test::Contact;
using grid_test::Link;
using grid_test::Put;
using kv::testing::RecordingPainter;
using Op = RecordingPainter::Op;
using kv::Rnd;

// Checks what the ladder editor draws by running its paint code into a recorder and comparing the
// logged calls with exact pixel rectangles. A Fixture lets the test fill the grid and the block
// list first, then opens the window; Paint runs Draw at the current scroll position, and Fills,
// IndexOf and TextCall search the result. Tests change selection fields and view settings directly
// between paints. Expected numbers come from a 60 px left margin and cells of 80 by 35 px, with
// eight work columns ending at x = 700. Two tests draw into images and check pixels instead.
constexpr COLORREF kBackground = 0x00E6FAFA;
// COLORREF keeps red in the low byte and blue in the third, the reverse of Qt's RGB order. This
// value therefore reads back from a grabbed image as 0xC0BEC8, which the pixel test at the end
// relies on.
constexpr COLORREF kSelectArea = 0x00C8BEC0;
constexpr COLORREF kSelectCursor = 0x00543F48;
constexpr COLORREF kRungText = 0x00000080;
constexpr COLORREF kRungBack = 0x00D0F0F0;
constexpr COLORREF kIoText = 0x00800000;
constexpr COLORREF kIoBack = 0x00F0D0D0;

// Instruction blocks by line range.
class BlockList : public kv::testing::FakeLadderCmtNMManager {
 public:
  CVRKBlockNmemonicData* GetBlockNmemonicData(int line) override {
    for (const auto& [first, last, block] : blocks)
      if (line >= first && line <= last) return block.get();
    return nullptr;
  }
  // The range lives in the tuple; the block itself learns just its first line. The returned
  // pointer survives later calls, because a growing vector moves the unique_ptr and not the block
  // it points to.
  CVRKBlockNmemonicData* Add(int first, int last, int step, int ok, int kind = 0) {
    auto b = std::make_unique<CVRKBlockNmemonicData>();
    b->SetBlockStartLineNo(first);
    b->SetStartStepNo(step);
    b->SetIsRungOK(ok);
    b->SetBlockKind(kind);
    blocks.emplace_back(first, last, std::move(b));
    return std::get<2>(blocks.back()).get();
  }
  std::vector<std::tuple<int, int, std::unique_ptr<CVRKBlockNmemonicData>>> blocks;
};

// The continuation marker, remembering how it was drawn.
class RecordingArrow : public CVRKLadderEntityHArrowLine {
 public:
  struct Drawn {
    QString type;
    int label;
    CellRect rect;
  };
  // The log is borrowed and has to outlive the marker. In Fixture it is a member declared ahead of
  // the editor, so it is destroyed later.
  explicit RecordingArrow(std::vector<Drawn>* log) : log_(log) {}
  void DrawObject(kv::Painter* dc, int drawMode, int debugMode, int monitorMode, int displayMode, double zoom,
                  int printing) override {
    // One marker object draws both ends of a wrap with changing type, label and rectangle, so the
    // values are copied at each call, before the base class draws.
    log_->push_back({GetType(), GetLabel(), GetRect()});
    CVRKLadderEntityHArrowLine::DrawObject(dc, drawMode, debugMode, monitorMode, displayMode, zoom, printing);
  }

 private:
  std::vector<Drawn>* log_;
};

class TestEditor : public CVRKLadderEditor {
 public:
  int focus = 1;
  // Replaces the real focus query, so a test decides by a plain field whether the editor is
  // painted as focused, whatever the offscreen window's activation state is.
  int HasEditorFocus() const override { return focus; }
  // Puts the editor straight into the state of a border drag at x, without sending mouse events.
  // The next paint reads it; there is no call here to end the drag.
  void SetBorderDrag(int x) {
    m_nViewLineSizeDrag = 1;
    m_viewLineSizeDragPos = QPoint(x, 0);
  }
};

// A program filled by the test, then a window on it (900 × 400, margins
// (60, 0, 1, 0), W = 8).
struct Fixture {
  explicit Fixture(const std::function<void(CVRKLadderCmtManager&, BlockList&)>& fill = {}, int width = 900) {
    options.SetColorBackground(kBackground);
    options.SetColorSelectArea(kSelectArea);
    options.SetColorSelectAreaCursor(kSelectCursor);
    options.SetColorRungCommentText(kRungText);
    options.SetColorRungCommentBackground(kRungBack);
    options.SetColorIOCommentText(kIoText);
    options.SetColorIOCommentBackground(kIoBack);
    // The container receives the address of the options, which is why options is declared before
    // box and outlives it.
    box.SetToolOption(&options);
    auto made = std::make_unique<CVRKLadderCmtManager>();
    made->AddLineObArray(39);
    grid = made.get();
    box.SetLadderCmtManager(std::move(made));
    auto list = std::make_unique<BlockList>();
    blocks = list.get();
    box.SetLadderCmtNMManager(std::move(list));
    // Runs once both managers are in place and before the editor is created, so the window opens
    // on the finished program. Local variables captured by reference are set when the constructor
    // returns.
    if (fill) fill(*grid, *blocks);
    host.resize(width + 40, 460);
    editor = std::make_unique<TestEditor>();
    editor->Create(QRect(0, 0, width, 400), &host, nullptr, new RecordingArrow(&arrows), &box);
    editor->SetMargins(60, 0, 0, 0);
    editor->SetupScrollbars();
    editor->show();
    host.show();
    // An EXPECT, since the ASSERT macros return from the function and can't be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  QRect Client() const { return editor->viewport()->rect(); }
  // Draws directly into a new recorder with the window's present scroll offsets, bypassing the
  // paint event. Each call therefore gives a complete and separate log, returned by value.
  RecordingPainter Paint() {
    RecordingPainter rec;
    editor->Draw(&rec, Client(), editor->Geometry().hScroll, editor->Geometry().vScroll);
    return rec;
  }
  // Gives the live selection state. Writing its fields sets up a cursor, a band or a move without
  // mouse input, and the next paint picks the change up.
  kv::LadderSelection& Sel() { return editor->Selection(); }

  kv::testing::ScopedMainWindow main;
  kv::testing::RecordingCommentPopups popups;
  CVRKToolOption options;
  CVRKLadderEntityContainer box;
  CVRKLadderCmtManager* grid = nullptr;
  BlockList* blocks = nullptr;
  std::vector<RecordingArrow::Drawn> arrows;
  QWidget host;
  // Last member, so destroyed first: the editor was given pointers to host, box and, through its
  // marker, arrows.
  std::unique_ptr<TestEditor> editor;
};

// A rung of n contacts, links and a coil at 39.
void Rung(CVRKLadderCmtManager& grid, int line, int contacts) {
  for (int c = 0; c < contacts; ++c) Put(grid, line, c, Contact());
  // Links fill every column between the contacts and the coil, so the rung has no gap: Rung(grid,
  // 0, 12) puts contacts at 0 to 11 and links at 12 to 38.
  for (int c = contacts; c < 39; ++c) Put(grid, line, c, Link(1, 0));
  Put(grid, line, 39, Coil());
}

std::vector<RecordingPainter::Call> Fills(const RecordingPainter& rec, COLORREF colour) {
  std::vector<RecordingPainter::Call> out;
  // Drawing order is kept, so callers may use the index of a fill or take the last one.
  for (const auto& c : rec.Of(Op::Fill))
    if (c.fill == colour) out.push_back(c);
  return out;
}

// Index of the first call matching, -1 when none.
int IndexOf(const RecordingPainter& rec, const std::function<bool(const RecordingPainter::Call&)>& match) {
  for (std::size_t i = 0; i < rec.calls.size(); ++i)
    if (match(rec.calls[i])) return static_cast<int>(i);
  return -1;
}

// Finds the first Op::Text call with exactly this text; Op::TextOut calls, used for comments
// placed in the grid, are not searched. The pointer leads into rec.calls, so it must be looked up
// again after rec is assigned a new paint.
const RecordingPainter::Call* TextCall(const RecordingPainter& rec, const QString& text) {
  for (const auto& c : rec.calls)
    if (c.op == Op::Text && c.text == text) return &c;
  return nullptr;
}

// The cursor frame is a rectangle without a solid brush, that is, an outline that leaves the
// cell's content visible.
bool IsCursorFrame(const RecordingPainter::Call& c) { return c.op == Op::Rectangle && !c.brush.solid; }

// ---------------------------------------------------------------- order

TEST(LadderPaint, LayersComeInOrder) {
  Fixture f([](CVRKLadderCmtManager& g, BlockList& b) {
    Rung(g, 0, 2);
    b.Add(0, 0, 0, 1);
  });
  f.editor->ShowMargin(1);
  f.editor->ShowGrid(1);
  kv::LadderSelection& s = f.Sel();
  s.m_anchorCol = 1, s.m_anchorLine = 0, s.m_curCol = 1, s.m_curLine = 0;
  ASSERT_EQ(f.editor->SelectObjArray(1), 0);

  const RecordingPainter rec = f.Paint();
  const int background = IndexOf(rec, [](auto& c) { return c.op == Op::Fill && c.fill == kBackground; });
  const int fill = IndexOf(rec, [](auto& c) { return c.op == Op::Fill && c.fill == kSelectArea; });
  const int margin = IndexOf(rec, [](auto& c) { return c.op == Op::Fill && c.fill == 0xE6E6E6; });
  const int grid = IndexOf(rec, [&](auto& c) { return c.op == Op::Line && c.pen.colour == 0xC0C0C0; });
  const int rowNumber = IndexOf(rec, [](auto& c) { return c.op == Op::Text && c.text == "00000"; });
  ASSERT_EQ(background, 0);
  // IndexOf gives -1 for a layer that was not drawn. As background is known to be 0 and each index
  // must exceed the one before, a missing layer breaks the chain just as a wrong order does.
  EXPECT_LT(background, fill);
  EXPECT_LT(fill, margin);
  EXPECT_LT(margin, grid);
  EXPECT_LT(grid, rowNumber);
  ASSERT_FALSE(rec.calls.empty());
  EXPECT_TRUE(IsCursorFrame(rec.calls.back()));

  // The comment popup open or a border drag: neither fill nor cursor
  // frame (a move: see the moving frame below).
  f.editor->GetCommentPopup()->SetActive(true);
  RecordingPainter popup = f.Paint();
  EXPECT_TRUE(Fills(popup, kSelectArea).empty());
  EXPECT_EQ(IndexOf(popup, IsCursorFrame), -1);
  // The row numbers must still be painted: the open popup suppresses the highlight, not the rows.
  EXPECT_GT(IndexOf(popup, [](auto& c) { return c.op == Op::Text && c.text == "00000"; }), 0);
  // Closed again so that the missing fill in the next paint can come from the border drag alone.
  f.editor->GetCommentPopup()->SetActive(false);

  f.editor->SetBorderDrag(500);
  RecordingPainter drag = f.Paint();
  EXPECT_TRUE(Fills(drag, kSelectArea).empty());
  EXPECT_EQ(IndexOf(drag, IsCursorFrame), -1);
}

// ---------------------------------------------------------------- margins

TEST(LadderPaint, MarginsGreyLeftBlackRailAndShadowRight) {
  Fixture f;
  f.editor->ShowMargin(1);
  const RecordingPainter rec = f.Paint();
  const QRect client = f.Client();
  const int B = client.height() - 1;
  const auto grey = Fills(rec, 0xE6E6E6);
  ASSERT_EQ(grey.size(), 1u);
  EXPECT_EQ(grey[0].rect, CellRect(-1, 0, 60, B));
  const auto lines = rec.Of(Op::Line);
  auto lineAt = [&](int x1, int y1, int x2, int y2) {
    for (const auto& c : lines)
      if (c.from == QPoint(x1, y1) && c.to == QPoint(x2, y2)) return &c;
    // The cast gives both return statements the same type, which the lambda's deduced return type
    // requires. A null result means that no line has exactly these end points in this direction.
    return static_cast<const RecordingPainter::Call*>(nullptr);
  };
  const auto* marginLine = lineAt(60, 0, 60, B);
  ASSERT_NE(marginLine, nullptr);
  EXPECT_EQ(marginLine->pen.width, 2);
  EXPECT_EQ(marginLine->pen.colour, 0x808080u);
  // Ten columns of 80 px after the 60 px margin end at 860, and the rail stands one pixel further
  // right. The shadow checked below begins at 863.
  const auto* rail = lineAt(861, 0, 861, client.height());
  ASSERT_NE(rail, nullptr);
  EXPECT_EQ(rail->pen, (kv::PenSpec{kv::kColorBlack, 2, kv::PenStyle::Solid}));
  const QColor dark = f.editor->palette().color(QPalette::Dark);
  // Packs the palette colour in COLORREF order, red lowest, so that it can be compared with
  // recorded fills.
  const COLORREF shadow = static_cast<COLORREF>(dark.red() | (dark.green() << 8) | (dark.blue() << 16));
  const auto shade = Fills(rec, shadow);
  ASSERT_FALSE(shade.empty());
  EXPECT_EQ(shade.back().rect, CellRect(863, 0, client.width(), client.height()));
}

// ---------------------------------------------------------------- rows

TEST(LadderPaint, ViewLineNumberAndStepNumberFollowTheZoom) {
  Fixture f([](CVRKLadderCmtManager& g, BlockList& b) {
    Rung(g, 2, 1);
    b.Add(2, 2, 17, 1);
  });
  RecordingPainter rec = f.Paint();
  const auto* number = TextCall(rec, "00002");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->rect, CellRect(1, 75, 58, 105));
  EXPECT_EQ(number->format, kv::kTextSingleLine | kv::kTextBottom);
  EXPECT_EQ(number->textColour, 0xBE4166u);
  EXPECT_EQ(number->font.height, -9);
  const auto* step = TextCall(rec, "17");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->rect, CellRect(10, 73, 52, 105));
  EXPECT_EQ(step->format, kv::kTextSingleLine | kv::kTextVCenter | kv::kTextRight);
  EXPECT_EQ(step->font.height, -15);
  EXPECT_TRUE(Fills(rec, 0x0000FF).empty());

  // Half the font heights 9 and 15 are 4.5 and 7.5, expected as 5 and 8, so halves are rounded up
  // in size before the height is made negative.
  f.editor->SetZoom(0.5);
  rec = f.Paint();
  ASSERT_NE(TextCall(rec, "00002"), nullptr);
  EXPECT_EQ(TextCall(rec, "00002")->font.height, -5);
  ASSERT_NE(TextCall(rec, "17"), nullptr);
  EXPECT_EQ(TextCall(rec, "17")->font.height, -8);
}

TEST(LadderPaint, ErrorBarLeftOfTheStepNumber) {
  struct Case {
    const char* name;
    std::function<void(CVRKLadderCmtManager&, BlockList&)> fill;
    bool bar;
    bool number;
  };
  // The cases pin down the rule for the bar: it marks a line that has cells but no block, or a
  // block that isn't a correct rung. Empty lines and rung-comment blocks get neither bar nor
  // number.
  const Case cases[] = {
      {"cells without a block", [](CVRKLadderCmtManager& g, BlockList&) { Rung(g, 1, 2); }, true, false},
      {"a block that is no correct rung",
       [](CVRKLadderCmtManager& g, BlockList& b) {
         Rung(g, 1, 2);
         b.Add(1, 1, 4, 0);
       },
       true, true},
      {"an empty rung", [](CVRKLadderCmtManager&, BlockList&) {}, false, false},
      {"a rung-comment block",
       [](CVRKLadderCmtManager& g, BlockList& b) {
         Rung(g, 1, 2);
         b.Add(1, 1, 4, 0, 1);
       },
       false, false},
      {"a lower line of a multi-line output whose rung is correct",
       [](CVRKLadderCmtManager& g, BlockList& b) {
         Put(g, 0, 0, Contact());
         // The first two arguments are the box's size in columns and lines, the next two the
         // piece's position in it. This one is the top of a box two lines high; (1, 2, 0, 1, 2) is
         // the piece below.
         Put(g, 0, 39, BoxPiece(1, 2, 0, 0, 2));
         Put(g, 1, 0, Contact());
         Put(g, 1, 39, BoxPiece(1, 2, 0, 1, 2));
         b.Add(0, 0, 0, 1);
         b.Add(1, 1, 4, 0);
       },
       false, true},
      {"a lower line of a multi-line output whose rung is not correct",
       [](CVRKLadderCmtManager& g, BlockList& b) {
         Put(g, 0, 0, Contact());
         Put(g, 0, 39, BoxPiece(1, 2, 0, 0, 2));
         Put(g, 1, 0, Contact());
         Put(g, 1, 39, BoxPiece(1, 2, 0, 1, 2));
         b.Add(0, 0, 0, 0);
         b.Add(1, 1, 4, 0);
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.fill);
    RecordingPainter rec;
    f.editor->DisplayStepCount(&rec, 35, 1, 0, 0, CellRect());
    const auto bars = Fills(rec, 0x0000FF);
    EXPECT_EQ(bars.size(), c.bar ? 1u : 0u);
    if (!bars.empty()) {
      EXPECT_EQ(bars[0].rect, CellRect(53, 35, 58, 70));
    }
    EXPECT_EQ(!rec.Of(Op::Text).empty(), c.number);
  }
}

// ---------------------------------------------------------------- comments

TEST(LadderPaint, RungCommentFillsTheWorkAreaAndLeavesTheHighlightFree) {
  Fixture f([](CVRKLadderCmtManager& g, BlockList& b) {
    Rung(g, 0, 1);
    b.Add(0, 0, 0, 1);
    g.GetCmtLine(1)->SetLineKind(1);
    g.GetCmtLine(1)->SetRungComment(QStringLiteral("Start the pump"));
    Rung(g, 2, 1);
    b.Add(2, 2, 3, 1);
  });
  RecordingPainter rec = f.Paint();
  const auto fills = Fills(rec, kRungBack);
  ASSERT_EQ(fills.size(), 8u);
  // One fill per work column, from 60..140 for k = 0 to 620..700 for k = 7. Each is inset 2 px at
  // top and bottom, while the stored line rectangle below keeps the full 35 to 70.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(fills[k].rect, CellRect(60 + 80 * k, 37, 140 + 80 * k, 68));
  EXPECT_EQ(f.box.GetCmtLine(1)->GetLineRect(), CellRect(60, 35, 700, 70));
  bool text = false;
  // The comment is written in several runs where it wraps, so one run with the word and the right
  // colour is enough.
  for (const auto& c : rec.Of(Op::TextOut)) text |= c.text.contains("pump") && c.textColour == kRungText;
  EXPECT_TRUE(text);
  // No step number and no bar in that row.
  for (const auto& c : rec.Of(Op::Text)) EXPECT_FALSE(c.rect.top >= 35 && c.rect.bottom <= 70 && c.text != "00001");
  EXPECT_TRUE(Fills(rec, 0x0000FF).empty());

  // A band over view columns 2 and 3 of that row: those cells stay free.
  kv::LadderSelection& s = f.Sel();
  // View columns 2 and 3 cover x = 60 + 160 = 220 to 380. Two of the eight comment fills must
  // therefore disappear, which leaves the highlight visible.
  s.m_anchorCol = 2, s.m_anchorLine = 1, s.m_curCol = 3, s.m_curLine = 1, s.m_bandState = 1;
  rec = f.Paint();
  const auto trimmed = Fills(rec, kRungBack);
  ASSERT_EQ(trimmed.size(), 6u);
  for (const auto& c : trimmed) EXPECT_TRUE(c.rect.right <= 220 || c.rect.left >= 380) << c.rect.left;
}

// Rungs on lines 0 and 2 (steps 0 and 3), the rung comment on line 1.
void CommentBetweenRungs(CVRKLadderCmtManager& g, BlockList& b, const QString& comment) {
  Rung(g, 0, 1);
  b.Add(0, 0, 0, 1);
  g.GetCmtLine(1)->SetLineKind(1);
  g.GetCmtLine(1)->SetRungComment(comment);
  Rung(g, 2, 1);
  b.Add(2, 2, 3, 1);
}

// A long rung comment stays inside its band: a word wider than the band is
// cut at the band's right edge, lines below the band are left out.
TEST(LadderPaint, LongRungCommentStaysInsideItsBand) {
  // The phrase has 36 characters, so six copies make 216 and the cut leaves 200, the length of the
  // single word. One comment can wrap at spaces, the other has no place to break.
  const QString words = QStringLiteral("Start the pump when the tank is low ").repeated(6).left(200);
  const QString oneWord = QString(200, QLatin1Char('W'));
  for (const QString& comment : {words, oneWord}) {
    Fixture f([&comment](CVRKLadderCmtManager& g, BlockList& b) { CommentBetweenRungs(g, b, comment); });
    const RecordingPainter rec = f.Paint();
    const CellRect band = f.box.GetCmtLine(1)->GetLineRect();
    ASSERT_EQ(band, CellRect(60, 35, 700, 70));
    int drawn = 0;
    for (const auto& c : rec.Of(Op::TextOut)) {
      // Other text may also be written with TextOut; the colour singles out the rung comment. The
      // count of its runs keeps the test from passing when nothing was drawn.
      if (c.textColour != kRungText) continue;
      ++drawn;
      EXPECT_GE(c.from.x(), band.left) << c.text.toStdString();
      EXPECT_LE(c.from.x() + rec.TextExtent(c.text).width(), band.right) << c.text.toStdString();
      EXPECT_GE(c.from.y(), band.top);
      EXPECT_LE(c.from.y() + rec.charHeight, band.bottom);
    }
    EXPECT_GT(drawn, 0);
  }
}

// Scrolled sideways, a rung comment keeps the lines it has across the whole
// work area: they move left with the columns scrolled away, and the
// visible part of the band clips them (its fill starts at the left margin).
TEST(LadderPaint, ScrolledRungCommentMovesWithTheColumnsUnderItsClip) {
  const QString comment = QStringLiteral("Start the pump when the tank is low and stop it again once it is full");
  Fixture f([&comment](CVRKLadderCmtManager& g, BlockList& b) { CommentBetweenRungs(g, b, comment); }, 500);
  const auto runs = [](const RecordingPainter& rec) {
    std::vector<RecordingPainter::Call> out;
    for (const auto& c : rec.Of(Op::TextOut))
      if (c.textColour == kRungText) out.push_back(c);
    return out;
  };
  const std::vector<RecordingPainter::Call> whole = runs(f.Paint());
  ASSERT_FALSE(whole.empty());
  for (const int h : {3, 7}) {
    SCOPED_TRACE(h);
    f.editor->SetHScroll(h);
    // Stops here if the requested position was not taken, because every offset below is computed
    // from h.
    ASSERT_EQ(f.editor->Geometry().hScroll, h);
    const RecordingPainter rec = f.Paint();
    const std::vector<RecordingPainter::Call> scrolled = runs(rec);
    ASSERT_EQ(scrolled.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(scrolled[i].text, whole[i].text);
      // Scrolling by 3 moves each run 240 px left with its text unchanged, so the comment isn't
      // wrapped again for the narrower visible part. Runs may then start left of the margin, which
      // makes the clip necessary.
      EXPECT_EQ(scrolled[i].from, whole[i].from - QPoint(80 * h, 0));
      EXPECT_TRUE(scrolled[i].clipped);
      // The right edge follows the scrolled columns: 60 + 80 * 5 = 460 for h = 3 and 140 for h =
      // 7. The number of background fills shrinks in the same way, to 5 and 1.
      EXPECT_EQ(scrolled[i].clip, CellRect(60, 35, 60 + 80 * (8 - h), 70));
    }
    const auto fills = Fills(rec, kRungBack);
    ASSERT_EQ(fills.size(), static_cast<std::size_t>(8 - h));
    EXPECT_EQ(fills.front().rect.left, 60);
  }
}

TEST(LadderPaint, LineCommentSitsInTheContinuationColumns) {
  CDiagramEntity* coil = nullptr;
  CDiagramEntity* lower = nullptr;
  Fixture f([&](CVRKLadderCmtManager& g, BlockList& b) {
    Rung(g, 0, 1);
    coil = g.GetCmtLine(0)->GetCell(39);
    coil->SetLineComment(QStringLiteral("Lamp on"));
    b.Add(0, 0, 0, 1);
    for (int c = 0; c < 38; ++c) Put(g, 1, c, c == 0 ? Contact() : Link(1, 0));
    // A box two columns wide: this piece at column 38 is its first column and carries the comment,
    // and the piece at 39 is its second.
    CDiagramEntity* head = BoxPiece(2, 1, 0, 0, 2);
    head->SetLineComment(QStringLiteral("Box note"));
    Put(g, 1, 38, head);
    lower = BoxPiece(2, 1, 1, 0, 2);
    Put(g, 1, 39, lower);
    b.Add(1, 1, 2, 1);
  });
  const RecordingPainter rec = f.Paint();
  // The work area ends at x = 700, and the comment takes the two 80 px columns after it, up to
  // 860. Its rectangle has the full row height; the fills below are inset 2 px.
  EXPECT_EQ(coil->GetLineCommentRect(), CellRect(700, 0, 860, 35));
  const auto fills = Fills(rec, kIoBack);
  ASSERT_GE(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, CellRect(700, 2, 780, 33));
  EXPECT_EQ(fills[1].rect, CellRect(780, 2, 860, 33));
  bool text = false;
  for (const auto& c : rec.Of(Op::TextOut)) text |= c.text.contains("Lamp") && c.textColour == kIoText;
  EXPECT_TRUE(text);
  // The lower piece has no comment of its own: it shows its box's.
  EXPECT_EQ(lower->GetLineCommentRect(), CellRect(700, 35, 860, 70));
}

TEST(LadderPaint, MovingCommentsAreTextOnly) {
  Fixture f;
  f.editor->SetZoom(0.5);
  RecordingPainter rec;
  // Positions are given unscaled. At zoom 0.5, x = 100 becomes 50 and eight columns become 320 px,
  // giving 370. The top is 35 + 2 = 37, and the bottom is 35 + 18 - 2 = 51, with the row height
  // 17.5 rounded to 18.
  f.editor->DrawRungCommentMoving(&rec, QStringLiteral("rung"), 100, 70);
  f.editor->DrawLineCommentMoving(&rec, QStringLiteral("line"), 100, 70);
  // One call per comment: no background is filled while a comment is being moved.
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[0].op, Op::Text);
  EXPECT_EQ(rec.calls[0].rect, CellRect(50, 37, 370, 51));  // 80 x 8 cells wide, inset 2 px
  EXPECT_EQ(rec.calls[0].textColour, kRungText);
  EXPECT_EQ(rec.calls[0].format, kv::kTextWordBreak | kv::kTextNoPrefix);
  EXPECT_EQ(rec.calls[1].rect, CellRect(50, 37, 130, 51));  // two cells wide
  EXPECT_EQ(rec.calls[1].textColour, kIoText);
  EXPECT_EQ(rec.calls[1].font.height, -Rnd(0.5 * f.options.GetFontSize()));
}

// The comment dragged with the mouse is drawn into the band it is dragged
// as: a comment longer than the band is cut at the band's edges.
TEST(LadderPaint, ADraggedLongRungCommentStaysInsideItsBand) {
  Fixture f;
  const QString words = QStringLiteral("Start the pump when the tank is low ").repeated(4).left(127);
  for (const QString& comment : {words, QString(127, QLatin1Char('W'))}) {
    SCOPED_TRACE(comment.left(8).toStdString());
    QImage image(1000, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image is saved and read, so all drawing has
      // reached the pixels.
      QPainter painter(&image);
      kv::QtPainter dc(&painter);
      f.editor->DrawRungCommentMoving(&dc, comment, 100, 40);
    }
    // Optional output for looking at the result. Both passes write to the same path, so the
    // picture left behind is that of the unbroken word.
    if (qEnvironmentVariableIsSet("KV_DRAG_COMMENT_PNG")) image.save(qEnvironmentVariable("KV_DRAG_COMMENT_PNG"));
    // The band of eight cells, inset 2 pixels at top and bottom.
    const QRect band(100, 42, 640, 32);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // The image starts out pure white, so every other pixel counts as drawn, antialiased edges
        // included. The lower limit on inside catches a comment that wasn't drawn.
        if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
        if (band.contains(x, y)) {
          ++inside;
        } else {
          ++outside;
        }
      }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
  }
}

// ---------------------------------------------------------------- wrapped lines

TEST(LadderPaint, WrappedLineShowsTheContinuationArrows) {
  Fixture f([](CVRKLadderCmtManager& g, BlockList& b) {
    Rung(g, 0, 12);
    b.Add(0, 0, 0, 1);
  });
  // The window has already painted itself while being shown, which logged markers too; they are
  // dropped so that the indexes below refer to this paint.
  f.arrows.clear();
  f.Paint();
  // Each label is the view line's next or previous link number: the view-line
  // manager numbers the links of a rung from 0, one number per wrap.
  const CVRKCurrentWorkArea* first = f.editor->GetLadderCmtViewManager()->GetAt(0);
  const CVRKCurrentWorkArea* second = f.editor->GetLadderCmtViewManager()->GetAt(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_GE(f.arrows.size(), 2u);
  EXPECT_EQ(f.arrows[0].type, "RIGHT");
  // The right marker takes the last work column, 60 + 80 * 7 = 620 to 700, and the left marker
  // takes the first column of the next view line.
  EXPECT_EQ(f.arrows[0].rect, CellRect(620, 0, 700, 35));
  EXPECT_EQ(f.arrows[0].label, first->m_nNextRow);
  EXPECT_EQ(f.arrows[1].type, "LEFT");
  EXPECT_EQ(f.arrows[1].rect, CellRect(60, 35, 140, 70));
  EXPECT_EQ(f.arrows[1].label, second->m_nPrevRow);
  EXPECT_EQ(first->m_nNextRow, second->m_nPrevRow);

  f.arrows.clear();
  RecordingPainter rec;
  // Scrolled by one column, the first column with the left marker is out of view, so that marker
  // must not be drawn.
  f.editor->Draw(&rec, f.Client(), 1, 0);
  for (const auto& a : f.arrows) EXPECT_NE(a.type, "LEFT");
}

// ---------------------------------------------------------------- devices

struct Devices {
  Devices() {
    plain.Create(1, 1, "D", 1, 2, "X", 0, 0, 1, "D", "", 4, 10, 0, 10, ".", "0", "9999", 0, 0, 0, 0, 1000, 100, 0, 0);
    linked.Create(1, 3, "G", 1, 4, "G", 1, 0, 1, "G", "", 4, 10, 0, 10, ".", "0", "99", 0, 0, 0, 0, 5000, 5000, 0, 0);
  }
  // The device is created with the address of the group, so the Devices object has to outlive what
  // is returned here. In the plain group, word n has the direct address 1000 + n.
  std::unique_ptr<CVRKDeviceEntity> Word(CVRKDeviceGroup& g, int word) {
    auto d = std::make_unique<CVRKDeviceEntity>(nullptr, &g);
    d->Create(0, word, 0);
    return d;
  }
  CVRKDeviceGroup plain{nullptr};
  CVRKDeviceGroup linked{nullptr};
};

TEST(LadderPaint, DevicesOnScreenCollectTheOperandsOfTheVisibleCells) {
  // Groups come first, then the devices, then the fixture. Destruction runs the other way, so the
  // cells holding plain device pointers go before the devices do.
  Devices groups;
  auto x0 = groups.Word(groups.plain, 0);
  auto d10 = groups.Word(groups.plain, 10);
  auto d20 = groups.Word(groups.plain, 20);
  auto z3 = groups.Word(groups.plain, 3);
  auto gp = groups.Word(groups.linked, 7);
  auto target = groups.Word(groups.plain, 40);
  auto far = groups.Word(groups.plain, 60);
  gp->SetLinkDeviceEntity(target.get());
  ASSERT_EQ(x0->GetDirectAddr(), 1000);
  ASSERT_EQ(gp->IsGPDevice(), 1);

  Fixture f([&](CVRKLadderCmtManager& g, BlockList& b) {
    Rung(g, 0, 5);
    CVRKLadderCmtLine* line = g.GetCmtLine(0);
    line->GetCell(0)->GetUsedDeviceEntity()->SetDeviceEntity(x0.get());
    CVRKUsedDeviceEntity* dword = line->GetCell(1)->GetUsedDeviceEntity();
    dword->SetDeviceEntity(d10.get());
    // With type 2 the operand occupies two words, so word 10 is listed as both 1010 and 1011.
    dword->SetType(2);
    CVRKUsedDeviceEntity* indexed = line->GetCell(2)->GetUsedDeviceEntity();
    indexed->SetDeviceEntity(d20.get());
    // An index register is a device to be read as well: it is listed right after its operand, here
    // 1020 and then 1003.
    indexed->SetIndexRegister(z3.get());
    line->GetCell(4)->GetUsedDeviceEntity()->SetDeviceEntity(far.get());
    line->GetCell(39)->GetUsedDeviceEntity()->SetDeviceEntity(gp.get());
    b.Add(0, 0, 0, 1);
  });
  f.Paint();
  // The list follows the cells from left to right. The contact at column 3 has no device and adds
  // nothing, and the coil's linked device appears under the address of its target, 1040, not under
  // its own.
  EXPECT_EQ(f.editor->GetEntityArrayInClient(),
            (std::vector<unsigned int>{1000, 1010, 1011, 1020, 1003, 1060, 1040}));

  // A client ending left of view column 4: that cell is drawn but not
  // listed, and neither is the coil.
  kv::LadderPaintView view = f.editor->PaintView();
  // View column 4 starts at 60 + 80 * 4 = 380, beyond this client's right edge at 360. The painter
  // is built by hand on a separate record, so the editor's own list stays as it was.
  view.client = QRect(0, 0, 360, 400);
  kv::LadderPaintRecord record;
  RecordingPainter rec;
  kv::LadderScreenPainter(view, record).DrawObjects(&rec, 0, 0);
  EXPECT_EQ(record.devicesOnScreen, (std::vector<unsigned int>{1000, 1010, 1011, 1020, 1003}));
  EXPECT_EQ(f.box.GetCmtLine(0)->GetCell(4)->GetRect(), CellRect(380, 0, 460, 35));
}

// ---------------------------------------------------------------- monitoring

TEST(LadderPaint, ScrollingRaisesTheMonitorRefresh) {
  Fixture f([](CVRKLadderCmtManager& g, BlockList& b) {
    for (int l = 0; l < 30; ++l) {
      Rung(g, l, 1);
      b.Add(l, l, 2 * l, 1);
    }
  });
  f.Paint();
  EXPECT_EQ(f.editor->GetMonitorRefreshFlag(), 1);
  EXPECT_EQ(f.editor->GetFirstVisibleLine(), 0);
  const int lines = f.editor->GetDrawnViewLines();
  // Each rung takes one view line here, so the last visible ladder line is the first plus the
  // drawn count minus one: lines - 1 at the top, and lines after scrolling by one.
  EXPECT_EQ(f.editor->GetLastVisibleLadderLine(), lines - 1);
  // Cleared by hand to show that repainting the same range leaves the flag at 0, and that a
  // changed first line raises it again.
  f.editor->SetMonitorRefreshFlag(0);
  f.Paint();
  EXPECT_EQ(f.editor->GetMonitorRefreshFlag(), 0);

  f.editor->SetVScroll(1);
  ASSERT_EQ(f.editor->Geometry().vScroll, 1);
  f.Paint();
  EXPECT_EQ(f.editor->GetMonitorRefreshFlag(), 1);
  EXPECT_EQ(f.editor->GetFirstVisibleLine(), 1);
  EXPECT_EQ(f.editor->GetLastVisibleLadderLine(), lines);
}

// ---------------------------------------------------------------- selection

TEST(LadderPaint, SelectedCellIsFilledAndFramedWithTheFocusOnly) {
  Fixture f([](CVRKLadderCmtManager& g, BlockList& b) {
    Rung(g, 0, 4);
    Rung(g, 1, 4);
    b.Add(0, 1, 0, 1);
  });
  kv::LadderSelection& s = f.Sel();
  s.m_anchorCol = 2, s.m_anchorLine = 1, s.m_curCol = 2, s.m_curLine = 1;
  ASSERT_EQ(f.editor->SelectObjArray(1), 0);
  ASSERT_GT(f.box.GetSelectArray().GetSize(), 0);

  RecordingPainter rec = f.Paint();
  const auto fill = Fills(rec, kSelectArea);
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_EQ(fill[0].rect, CellRect(220, 35, 300, 70));
  // CellRect serves here as a holder for a line's start and end points, not as an area. The
  // expected order is top, right, bottom, left, so two entries run backwards.
  std::vector<CellRect> frame;
  for (const auto& c : rec.Of(Op::Line))
    if (c.pen == kv::PenSpec{kSelectCursor, 2, kv::PenStyle::Solid}) frame.emplace_back(c.from.x(), c.from.y(), c.to.x(), c.to.y());
  EXPECT_EQ(frame, (std::vector<CellRect>{{218, 33, 302, 33}, {302, 33, 302, 72}, {302, 72, 218, 72}, {218, 72, 218, 33}}));
  EXPECT_EQ(f.editor->PaintRecord().highlight, CellRect(220, 35, 300, 70));

  f.editor->focus = 0;
  rec = f.Paint();
  EXPECT_TRUE(Fills(rec, kSelectArea).empty());
  // With no highlight painted, the record holds -1 in all four fields and not the previous
  // rectangle.
  EXPECT_EQ(f.editor->PaintRecord().highlight, CellRect(-1, -1, -1, -1));
}

TEST(LadderPaint, BandRefillsItsAnchorCellWithTheBackground) {
  Fixture f([](CVRKLadderCmtManager& g, BlockList&) { Rung(g, 0, 4); });
  kv::LadderSelection& s = f.Sel();
  s.m_anchorCol = 1, s.m_anchorLine = 0, s.m_curCol = 3, s.m_curLine = 2, s.m_bandState = 1;
  const RecordingPainter rec = f.Paint();
  const auto fill = Fills(rec, kSelectArea);
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_EQ(fill[0].rect, CellRect(140, 0, 380, 105));
  const auto background = Fills(rec, kBackground);
  // The first background fill is the whole client, the second the anchor cell at 140..220 by
  // 0..35, inset one pixel on each side. The anchor thus stands out inside the band.
  ASSERT_EQ(background.size(), 2u);
  EXPECT_EQ(background[1].rect, CellRect(141, 1, 219, 34));
  // Anchor and cursor apart: no cursor frame.
  EXPECT_EQ(IndexOf(rec, IsCursorFrame), -1);
}

TEST(LadderPaint, CursorFrameFollowsModeAndFocus) {
  struct Case {
    const char* name;
    int insert, focus, lineBlock;
    bool drawn;
    kv::PenSpec pen;
  };
  // Insert mode has a thin dotted pen, overwrite mode a solid one of width 2, and losing the focus
  // changes the colour but not the presence of the frame. Line-block mode draws none, so its empty
  // pen is not compared.
  const Case cases[] = {
      {"insert", 1, 1, 0, true, {kSelectCursor, 1, kv::PenStyle::Dot}},
      {"overwrite", 0, 1, 0, true, {kSelectCursor, 2, kv::PenStyle::Solid}},
      {"no focus", 0, 0, 0, true, {0x67696B, 2, kv::PenStyle::Solid}},
      {"line block", 1, 1, 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.editor->SetInsertMode(c.insert);
    f.editor->focus = c.focus;
    kv::LadderSelection& s = f.Sel();
    s.m_anchorCol = s.m_curCol = 3;
    s.m_anchorLine = s.m_curLine = 2;
    s.m_lineBlockMode = c.lineBlock;
    const RecordingPainter rec = f.Paint();
    const int at = IndexOf(rec, IsCursorFrame);
    ASSERT_EQ(at >= 0, c.drawn);
    if (!c.drawn) continue;
    EXPECT_EQ(rec.calls[static_cast<std::size_t>(at)].rect, CellRect(300, 70, 380, 105));
    EXPECT_EQ(rec.calls[static_cast<std::size_t>(at)].pen, c.pen);
  }
}

TEST(LadderPaint, BlockBeingMovedGetsThePurpleFrameAndNoCursorFrame) {
  Fixture f([](CVRKLadderCmtManager& g, BlockList&) { Rung(g, 0, 4); });
  kv::LadderSelection& s = f.Sel();
  s.m_anchorCol = s.m_curCol = 1;
  s.m_anchorLine = s.m_curLine = 0;
  ASSERT_EQ(f.editor->SelectObjArray(1), 0);
  s.m_moveStartCol = 2, s.m_moveEndCol = 2, s.m_moveStartLine = 3, s.m_moveEndLine = 3;
  s.m_moveArmed = 1;
  const RecordingPainter rec = f.Paint();
  std::vector<CellRect> frame;
  for (const auto& c : rec.Of(Op::Line))
    if (c.pen == kv::PenSpec{0xFF0080, 3, kv::PenStyle::Solid}) frame.emplace_back(c.from.x(), c.from.y(), c.to.x(), c.to.y());
  EXPECT_EQ(frame, (std::vector<CellRect>{{218, 103, 302, 103}, {302, 103, 302, 142}, {302, 142, 218, 142}, {218, 142, 218, 103}}));
  EXPECT_EQ(IndexOf(rec, IsCursorFrame), -1);
}

TEST(LadderPaint, GridSegmentsOnTheHighlightMergeNotPen) {
  Fixture f;
  f.editor->ShowGrid(1);
  // Makes this editor the owner of the selection, a condition for merging the grid lines, as the
  // second half of the test shows.
  f.box.SetCurEditor(f.editor.get());
  kv::LadderSelection& s = f.Sel();
  s.m_anchorCol = 1, s.m_anchorLine = 1, s.m_curCol = 2, s.m_curLine = 2, s.m_bandState = 1;
  const RecordingPainter rec = f.Paint();
  const CellRect band(140, 35, 300, 105);
  int merged = 0;
  for (const auto& c : rec.Of(Op::Line)) {
    if (c.pen.colour != 0xC0C0C0) continue;
    // A segment counts as inside when it starts in the band and neither end passes the right or
    // bottom edge. Comparing for equality checks both directions: inside segments must merge and
    // the others must not.
    const bool inside = band.Contains(c.from) && std::max(c.from.x(), c.to.x()) <= band.right &&
                        std::max(c.from.y(), c.to.y()) <= band.bottom;
    EXPECT_EQ(c.rop == kv::RasterOp::MergeNotPen, inside) << c.from.x() << "," << c.from.y();
    merged += inside ? 1 : 0;
  }
  // Segments starting on the band's left or top edge count as inside: the
  // vertical ones at x = 140 and 220 in both rows, the horizontal ones of
  // both columns at y = 35 and 70.
  EXPECT_EQ(merged, 8);

  // Not the selection owner: nothing merged.
  f.box.SetCurEditor(nullptr);
  const RecordingPainter other = f.Paint();
  for (const auto& c : other.Of(Op::Line)) EXPECT_EQ(c.rop, kv::RasterOp::CopyPen);
}

TEST(LadderPaint, BorderDragDrawsTheGuide) {
  Fixture f;
  // x = 500 lies between the column edges 460 and 540, so a line found there can't belong to a
  // cell border.
  f.editor->SetBorderDrag(500);
  const RecordingPainter rec = f.Paint();
  const auto lines = rec.Of(Op::Line);
  const auto guide = std::find_if(lines.begin(), lines.end(), [](const auto& c) { return c.from.x() == 500; });
  ASSERT_NE(guide, lines.end());
  EXPECT_EQ(guide->to, QPoint(500, f.Client().height()));
  EXPECT_EQ(guide->from.y(), 0);
  EXPECT_EQ(guide->pen, (kv::PenSpec{kSelectCursor, 2, kv::PenStyle::Dot}));
}

// ---------------------------------------------------------------- pixels

TEST(LadderPaint, PixelsOfTheWindowPaintedOffscreen) {
  Fixture f([](CVRKLadderCmtManager& g, BlockList&) { Rung(g, 1, 2); });
  f.editor->ShowMargin(1);
  // Overwrite mode gives the solid cursor pen. The dotted pen of insert mode could leave a gap at
  // the very pixel tested at the end.
  f.editor->SetInsertMode(0);
  kv::LadderSelection& s = f.Sel();
  s.m_anchorCol = s.m_curCol = 2;
  s.m_anchorLine = s.m_curLine = 3;
  ASSERT_EQ(f.editor->SelectObjArray(1), 0);
  // The selection lies on an empty line: fill a band over another cell.
  s.m_anchorCol = 5, s.m_anchorLine = 4, s.m_curCol = 6, s.m_curLine = 4, s.m_bandState = 1;
  f.editor->ClearSelectObjArray();
  // Grabbing the viewport goes through its normal paint event, so this also covers the path from
  // the window to the painter, which the recorded tests skip.
  const QImage image = f.editor->viewport()->grab().toImage();
  ASSERT_GE(image.width(), 880);
  auto at = [&](int x, int y) { return image.pixelColor(x, y).rgb() & 0xFFFFFF; };
  EXPECT_EQ(at(55, 35 + 17), 0xFF0000u);                         // the error bar of line 1
  // Taken in column 6 because the anchor cell in column 5 is refilled with the background colour.
  EXPECT_EQ(at(60 + 80 * 6 + 40, 140 + 17), 0xC0BEC8u);          // inside the band
  const QColor dark = f.editor->palette().color(QPalette::Dark);
  EXPECT_EQ(at(870, 300), dark.rgb() & 0xFFFFFF);                // right of the continuation columns

  // The cursor frame (overwrite mode) on the edge of its cell.
  s.m_anchorCol = s.m_curCol = 2;
  s.m_anchorLine = s.m_curLine = 3;
  // Ends the band, so anchor and cursor on the same cell give a cursor frame again.
  s.m_bandState = 0;
  const QImage framed = f.editor->viewport()->grab().toImage();
  EXPECT_EQ(framed.pixelColor(60 + 160, 105 + 17).rgb() & 0xFFFFFF, 0x483F54u);
}

}  // namespace
