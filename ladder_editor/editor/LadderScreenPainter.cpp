// The painting of the ladder editor window.

#include "ladder_editor/editor/LadderScreenPainter.h"

#include <QImage>
#include <QPainter>
#include <QSize>

#include <algorithm>
#include <utility>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/draw/VRKTextRender.h"

namespace kv {

namespace {

// Paints the ladder editor's window from a view description and writes back what it painted. Draw
// sets the order: background, selection fill, margins, grid, cells with their comments, then the
// cursor frame, so later layers lie on earlier ones. Selection helpers turn anchor, cursor and
// scroll position into pixel rectangles, and the selection pass leaves its rectangle in the shared
// record, where the comment background fill reads it to keep the selection visible. Cells are
// placed in unzoomed units and scaled by their own drawing; frames, grid and comments are scaled
// here. Rung comment heights are measured separately and kept, so that rows are counted with the
// same wrapping as the drawing.
constexpr int kCellW = LadderViewGeometry::kCellWidth;
constexpr int kVLinkW = LadderViewGeometry::kVLinkWidth;
// Font size for comments when the view has no container; with one, the size comes from its tool
// options.
constexpr int kDefaultCommentSize = 12;
// Left-aligned, top-aligned text of the comment renderer.
constexpr int kCommentFormat = CVRKTextRender::kLeft | CVRKTextRender::kTop;
// The draw mode in which DrawObjects previews the link tool over the dragged range, and in which
// CellSelectionRect can put the cursor on a vertical link.
constexpr int kVHLinkTool = 32;

// The outside edge, one more than QRect::right() gives: x 10 and width 100 make 110, not 109.
// Bottom does the same for y. CellRect edges are built from these, so mixing in QRect's own
// right() or bottom() would lose a pixel.
int Right(const QRect& r) { return r.x() + r.width(); }
int Bottom(const QRect& r) { return r.y() + r.height(); }

// A rectangle of LadderSelection (QRect whose right() and bottom() carry
// the outside edges) as a CellRect.
CellRect FromSelectionRect(const QRect& r) { return CellRect(r.left(), r.top(), r.right(), r.bottom()); }

}  // namespace

// ---------------------------------------------------------------- kept layouts

struct RungCommentLayouts::Measuring {
  // One pixel is enough, because this surface serves for measuring text and its picture is not
  // used.
  Measuring() : image(1, 1, QImage::Format_RGB32), painter(&image), dc(&painter) {}
  // The order of these members matters: the painter is opened on the image and dc wraps the
  // painter. Destruction runs the other way, so the painter ends before its image goes.
  QImage image;
  QPainter painter;
  QtPainter dc;
};

// Constructor and destructor are defaulted here, after Measuring is defined, because destroying
// the owned Measuring needs its complete type.
RungCommentLayouts::RungCommentLayouts() = default;
RungCommentLayouts::~RungCommentLayouts() = default;

// Looks the height up by text, font, usable width and flags, and lays the text out just on a miss.
// The position and height of rect are not part of the key, so a result must not come to depend on
// them.
int RungCommentLayouts::LaidOutHeight(const QString& text, const FontSpec& font, const CellRect& rect,
                                      const CellRect& margins, int flags) {
  // The usable width is what remains between the margins: a rect from 60 to 1000 with margins of 1
  // gives 938. Two rects at different places but of equal width share an entry.
  Key key{text, font, rect.right - margins.right - rect.left - margins.left, flags};
  if (const auto found = heights_.constFind(key); found != heights_.cend()) return found.value();
  // The measuring surface is made at the first miss and then kept for later ones.
  if (measuring_ == nullptr) measuring_ = std::make_unique<Measuring>();
  // The painter is this object's own: the font stays selected for the next
  // comment, which is most often in the same font.
  measuring_->dc.SetFont(font);
  CVRKTextRender render;
  const int height = render.LaidOutHeight(&measuring_->dc, text, rect, margins, flags);
  // Counts real layouts; an answer from the kept heights returns earlier and leaves it alone.
  ++measured_;
  // A full table is dropped whole rather than entry by entry. Clearing comes before the insert, so
  // the height just measured survives.
  if (heights_.size() >= kMaxKept) heights_.clear();
  heights_.insert(std::move(key), height);
  return height;
}

// ---------------------------------------------------------------- the painting

LadderScreenPainter::LadderScreenPainter(const LadderPaintView& view, LadderPaintRecord& record)
    : view_(view), record_(record) {}

// Gives the container's options, or a shared default set when there is no container or it has
// none, so callers can use the reference without a null check.
const CVRKToolOption& LadderScreenPainter::Options() const {
  static const CVRKToolOption defaults;
  if (view_.container != nullptr && view_.container->GetToolOption() != nullptr)
    return *view_.container->GetToolOption();
  return defaults;
}

// The kv:: qualifier is needed: without it the name would resolve to this member, which would call
// itself.
int LadderScreenPainter::Rnd(double value) const { return kv::Rnd(value); }
// Without a geometry, this and the next two getters fall back to zoom 1, rows 35 high and 8
// columns, so text can be measured and laid out before a view is set up.
double LadderScreenPainter::Zoom() const { return view_.geo != nullptr ? view_.geo->zoom : 1.0; }
int LadderScreenPainter::CellHeight() const { return view_.geo != nullptr ? view_.geo->LadderHeight() : 35; }
int LadderScreenPainter::Width() const { return view_.geo != nullptr ? view_.geo->workAreaWidth : 8; }

// A selection object alone is not enough: the container's select array must hold something. A drag
// still in progress is therefore told apart from a selection already made.
bool LadderScreenPainter::HasSelection() const {
  return view_.sel != nullptr && view_.container != nullptr && view_.container->GetSelectArray().GetSize() > 0;
}

// ---------------------------------------------------------------- the order

void LadderScreenPainter::Draw(Painter* dc, const QRect& rect, int h, int v) {
  // Reset first, because DrawSelectionCell can return without a frame and the record would
  // otherwise keep the one from the last painting.
  record_.cursorFrame = CellRect(-1, -1, -1, -1);
  DrawBackground(dc, rect);
  // The fill goes under the grid and the cells; painted later it would hide them. This call also
  // sets record_.highlight, which the comment fills inside DrawObjects need.
  if (view_.borderDrag == 0 && view_.popupActive == 0) DrawDragSelection(dc, rect, h, v);
  if (view_.marginsVisible != 0) DrawMargins(dc, rect);
  if (view_.gridVisible != 0) DrawGrid(dc, rect, h, v);
  DrawObjects(dc, h, v);
  // While a move is armed, DrawObjects draws the moving frame, and the cursor frame is left out.
  const bool moving = view_.sel != nullptr && view_.sel->m_moveArmed != 0;
  if (view_.borderDrag == 0 && view_.popupActive == 0 && !moving) DrawSelectionCell(dc);
}

void LadderScreenPainter::DrawBackground(Painter* dc, const QRect& rect) {
  if (view_.container == nullptr) return;
  dc->FillSolidRect(CellRect(rect.x(), rect.y(), Right(rect), Bottom(rect)), Options().GetColorBackground());
}

// ---------------------------------------------------------------- margins and grid

void LadderScreenPainter::DrawMargins(Painter* dc, const QRect& rect) {
  if (view_.geo == nullptr) return;
  const LadderViewGeometry& g = *view_.geo;
  const double z = g.zoom;
  const int L = rect.x() + Rnd(g.marginLeft * z);
  const int T = rect.y() + Rnd(g.marginTop * z);
  // Bottom and Right are outside edges, so one pixel is taken off to bring the lines inside the
  // window: with a bottom of 700 and a margin of 10 at zoom 1 the line lies at 689.
  const int B = Bottom(rect) - Rnd(g.marginBottom * z) - 1;
  const int R = Right(rect) - Rnd(g.marginRight * z) - 1;
  const PenSpec saved = dc->Pen();
  const PenSpec marginPen{view_.marginColour, 2, PenStyle::Solid};
  dc->SetPen(marginPen);
  if (g.marginLeft != 0) {
    // Filled before its line is drawn, since the strip reaches up to L and would otherwise cover
    // part of the two-pixel line.
    dc->FillSolidRect(CellRect(-1, 0, L, B), kMarginFill);
    dc->Line(L, T, L, B);
  }
  if (g.marginRight != 0) {
    // W spans the columns still in view after scrolling and C the two cells beyond them where line
    // comments are drawn. With 8 columns and a scroll of 2, the border stands 6 + 2 cells right of
    // the margin.
    const int W = TruncToInt(kCellW * (g.workAreaWidth - g.hScroll) * z);
    const int C = TruncToInt(kCellW * 2 * z);
    dc->SetPen(PenSpec{kColorBlack, 2, PenStyle::Solid});
    dc->Line(L + W + C + 1, rect.y(), L + W + C + 1, Bottom(rect));
    // Starts two pixels beyond the border's position so that the shadow does not paint over the
    // line.
    dc->FillSolidRect(CellRect(L + W + C + 3, T, Right(rect), Bottom(rect)), view_.shadowColour);
    // The top and bottom margin lines below use the margin pen again, not the black one of the
    // border.
    dc->SetPen(marginPen);
  }
  if (g.marginTop != 0) dc->Line(L, T, R, T);
  if (g.marginBottom != 0) dc->Line(L, B, R, B);
  dc->SetPen(saved);
}

// Draws the grid segment by segment, so that pieces inside the selection can be merged with its
// fill while the others are drawn plainly. It works out the selection rectangle itself through
// DragSelectionRgn instead of reading the record.
void LadderScreenPainter::DrawGrid(Painter* dc, const QRect& rect, int h, int /*v*/) {
  if (view_.geo == nullptr) return;
  const LadderViewGeometry& g = *view_.geo;
  const double z = g.zoom;
  const int H = CellHeight();
  const int W = Width();
  const int X0 = rect.x() + Rnd(g.marginLeft * z);
  const int Y0 = rect.y() + Rnd(g.marginTop * z);
  // At least one pixel, because both values are divisors just below and a very small zoom would
  // truncate them to zero.
  const int cw = std::max(1, TruncToInt(kCellW * z));
  const int ch = std::max(1, TruncToInt(H * z));
  const int nCols = rect.width() / cw;
  const int nRows = rect.height() / ch;

  CellRect hl;
  // When the first two tests fail, DragSelectionRgn is not called and hl stays as constructed; the
  // lambdas below therefore test highlight before they use hl.
  const bool highlight = view_.isThisFocus != 0 && view_.borderDrag == 0 && DragSelectionRgn(hl);
  const LadderSelection* s = view_.sel;
  const int aCol = s != nullptr ? s->m_anchorCol : 0;
  const int cCol = s != nullptr ? s->m_curCol : 0;
  const int aOn = s != nullptr ? s->m_anchorOnVLink : 0;
  const int cOn = s != nullptr ? s->m_cursorOnVLink : 0;
  const int rightCol = std::max(aCol, cCol);
  // The link flag of whichever end lies further right; in the same column either end counts. With
  // the anchor in column 5 on a link and the cursor in column 3, rightCol is 5 and the anchor's
  // flag decides.
  const int rightOn = aCol > cCol ? aOn : aCol < cCol ? cOn : (aOn | cOn);
  // Horizontal segments keep the plain pen on a selected vertical link.
  const bool plainHorizontal = aCol == cCol && (aOn != 0 || cOn != 0);
  const bool cutRight = highlight && (rightOn != 0 || rightCol >= W);
  // Left edge of the rightmost selected column in pixels, with the scrolled columns taken off.
  // Horizontal pieces that start right of it are dropped when cutRight holds.
  const int cutX = X0 + Rnd(kCellW * (rightCol - h) * z);
  // Row ticks in the left margin are highlighted just for selections of whole lines, and not while
  // a paste is being placed.
  const bool lineTicks = s != nullptr && (s->m_lineSelection == 1 || s->m_lineBlockMode == 1) &&
                         view_.pastePlacement == 0;

  const PenSpec gridPen{view_.gridColour, 1, view_.gridPenStyle == 0 ? PenStyle::Solid : PenStyle::Dot};
  // Sets the raster operation for each piece. Merging combines the inverted pen with the pixels
  // already there, which is why the selection fill must be painted before the grid. The last mode
  // stays set, so it is put back at the end of the method.
  auto segment = [&](int x1, int y1, int x2, int y2, bool merge) {
    dc->SetRasterOp(merge ? RasterOp::MergeNotPen : RasterOp::CopyPen);
    dc->Line(x1, y1, x2, y2);
  };
  auto startsIn = [&](int x, int y) { return highlight && hl.Contains(QPoint(x, y)); };

  dc->SetPen(gridPen);
  // Draws just the lines between columns: with 8 columns and a scroll of 2, k runs from 1 to 5.
  // The left edge belongs to DrawMargins, and the right edge is not drawn here.
  for (int k = 1; k < W - h && h + k < W + 2; ++k) {
    const int x = X0 + Rnd(kCellW * k * z);
    for (int row = 0; row <= nRows; ++row) {
      const int y = Y0 + Rnd(H * row * z);
      // A piece is merged when it lies wholly inside the highlight; one that sticks out at the
      // bottom is drawn plainly.
      segment(x, y, x, y + ch, startsIn(x, y) && y + ch <= hl.bottom);
    }
  }
  // The right edge of the work area. Its width is truncated as a whole, whereas the column
  // positions are rounded one by one, so the two can differ by a pixel.
  const int E = X0 + TruncToInt(kCellW * (W - h) * z);
  const int maxCol = std::max(aCol, cCol);
  for (int j = 1; j <= nRows; ++j) {
    const int y = Y0 + Rnd(H * j * z);
    dc->SetPen(PenSpec{kColorBlack, 1, PenStyle::Solid});
    segment(0, y, X0, y, lineTicks && startsIn(0, y));
    dc->SetPen(gridPen);
    // One horizontal segment: highlighted inside the rectangle, left out
    // right of a selected link column.
    auto horizontal = [&](int x1, int x2) {
      const bool in = startsIn(x1, y);
      if (in && cutRight && x1 > cutX) return;
      segment(x1, y, x2, y, in && !plainHorizontal && x2 <= hl.right);
    };
    int lastEnd = E;
    // Goes two columns past the work area, so the row lines also run through the line comment
    // cells.
    for (int col = 0; col <= nCols && col + h < W + 2; ++col) {
      const int x = X0 + Rnd(kCellW * col * z);
      horizontal(x, x + cw);
      lastEnd = x + cw;
    }
    // The closing piece from the right edge is one cell long when the selection's right end is
    // column W, two cells when it lies further right, and otherwise ends where the loop above
    // stopped.
    const int end = maxCol == W ? E + cw : maxCol > W ? E + 2 * cw : lastEnd;
    horizontal(E, end);
  }
  // A merging raster operation left behind would distort whatever is drawn next, so copy mode and
  // the stock pen are put back.
  dc->SetRasterOp(RasterOp::CopyPen);
  dc->SetPen(kStockPen);
}

// ---------------------------------------------------------------- cells

void LadderScreenPainter::AddDevices(const CDiagramEntity* cell, int x, bool followLinks) {
  // x is unzoomed while the client rectangle is in pixels, hence the scaling. A cell that starts
  // right of the window adds no devices.
  if (Rnd(x * Zoom()) > Right(view_.client)) return;
  const CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
  if (operand == nullptr || operand->IsNullDeviceEntity() != 0) return;
  std::vector<unsigned int>& out = record_.devicesOnScreen;
  if (CVRKDeviceEntity* device = operand->GetDeviceEntity(); device != nullptr) {
    // A GP device is replaced by the device it links to when there is one. DrawObjects asks for
    // this just for the cells of a right-aligned box.
    if (followLinks && device->IsGPDevice() != 0 && device->GetLinkDeviceEntity() != nullptr)
      device = device->GetLinkDeviceEntity();
    const auto address = static_cast<unsigned int>(device->GetDirectAddr());
    out.push_back(address);
    // A double word takes two consecutive addresses: one at 100 adds 100 and 101. Nothing is
    // filtered here, so an address used by two cells appears twice in the list.
    if (operand->IsDoubleWordDeviceEntity() != 0) out.push_back(address + 1);
  }
  // The index register is recorded separately, even when the operand has no device of its own.
  if (const CVRKDeviceEntity* index = operand->GetIndexRegister(); index != nullptr)
    out.push_back(static_cast<unsigned int>(index->GetDirectAddr()));
}

// Draws a continuation arrow with the one shared arrow cell, set up anew at each call; label is
// the view row the line comes from or goes on in. Apart from the arrow cell nothing is checked for
// null, so container and geometry must exist, as DrawObjects makes sure.
void LadderScreenPainter::DrawArrow(Painter* dc, const QString& type, int label, int x, int y) {
  CDiagramEntity* arrow = view_.arrowCell;
  if (arrow == nullptr) return;
  const int H = CellHeight();
  // Size and position are given in unzoomed units; the zoom is passed to DrawObject. Scaling them
  // here as well would apply it twice.
  arrow->SetToolOption(view_.container->GetToolOption());
  arrow->SetVWidth(kVLinkW);
  arrow->SetDefaultSize(QSize(kCellW, H));
  arrow->SetConstraints(QSize(kCellW, H), QSize(kCellW, H));
  arrow->SetRect(x, y, x + kCellW, y + H);
  arrow->SetType(type);
  arrow->SetLabel(label);
  record_.paintedCells.push_back(LadderPaintedCell{x, y,
                                                   type == QLatin1String("LEFT") ? LadderPaintedCell::kArrowLeft
                                                                                 : LadderPaintedCell::kArrowRight,
                                                   nullptr, label});
  arrow->DrawObject(dc, 0, view_.container->GetDebugMode(), view_.container->GetMonMode(), view_.geo->displayMode,
                    Zoom(), 0);
}

// Draws a view row's own link cell, which carries the line across columns where the program has no
// cell. The flags are forced to a plain horizontal link, and the record gets no cell pointer, so
// such a place can be told from a real cell.
void LadderScreenPainter::DrawFiller(Painter* dc, CDiagramEntity* cell, int x, int y) {
  const int H = CellHeight();
  cell->SetToolOption(view_.container->GetToolOption());
  cell->SetVLadderFlag(0);
  cell->SetHLadderFlag(1);
  cell->SetVWidth(kVLinkW);
  cell->SetDefaultSize(QSize(kCellW, H));
  cell->SetConstraints(QSize(kCellW, H), QSize(kCellW, H));
  cell->SetRect(x, y, x + kCellW, y + H);
  record_.paintedCells.push_back(LadderPaintedCell{x, y, LadderPaintedCell::kRowLink, nullptr, -1});
  cell->DrawObject(dc, 0, view_.container->GetDebugMode(), view_.container->GetMonMode(), view_.geo->displayMode,
                   Zoom(), 0);
}

// Walks the visible view rows from top to bottom and draws each as a rung comment or as a row of
// cells, then puts the moving frame, tool preview or border line on top. It also rebuilds the
// lists of painted cells and of devices on screen.
void LadderScreenPainter::DrawObjects(Painter* dc, int h, int v) {
  CVRKLadderEntityContainer* box = view_.container;
  if (box == nullptr || view_.views == nullptr || view_.geo == nullptr) return;
  const LadderViewGeometry& g = *view_.geo;
  // The end values of -1 make the range empty, so without a selection object neither the skip test
  // nor the preview loops below match anything.
  int l1 = 0, c1 = 0, l2 = -1, c2 = -1;
  if (view_.sel != nullptr) view_.sel->GetCursorSelectionRect(l1, c1, l2, c2);
  const int count = g.CurrentWorkAreaListCount(Bottom(view_.client));
  record_.drawnViewLines = count;
  record_.devicesOnScreen.clear();
  record_.paintedCells.clear();
  // Asks for a monitor refresh when the first row changed or the recorded last line falls short:
  // from row 10 with 20 rows shown, 29 must be reached. The last line then restarts at v and is
  // raised row by row below. The request is set here but not cleared.
  if (v != record_.firstVisibleLine || record_.lastVisibleLadderLine < v + count - 1) {
    record_.monitorRefresh = 1;
    record_.firstVisibleLine = v;
    record_.lastVisibleLadderLine = v;
  }

  const int H = CellHeight();
  const int W = Width();
  const bool vhDrag = view_.ladderDrawMode == kVHLinkTool && view_.leftButtonDown != 0;
  const int rows = view_.views->GetLineSize();
  int y = g.marginTop;
  // y advances in the loop header, so a row left early by continue still takes up its height and
  // the rows below keep their places.
  for (int r = 0; r < count && v + r < rows; ++r, y += H) {
    const int index = v + r;
    const CVRKCurrentWorkArea* wa = view_.views->GetAt(index);
    if (wa == nullptr) continue;
    record_.lastVisibleLadderLine = std::max(record_.lastVisibleLadderLine, wa->m_nLineNo);
    int x = g.marginLeft + view_.client.x();
    DisplayCmtWAIndex(dc, index, y, wa);

    CVRKLadderCmtLine* line = box->GetCmtLine(wa->m_nLineNo);
    if (line != nullptr && line->GetLineKind() == 1) {
      // A rung comment's band covers its rows; it is drawn with its first
      // row, or with the first row of the window when that one lies above.
      if (wa->m_nRowIndex == 0 || r == 0) {
        const int commentRows = std::max(1, wa->m_nLineRowCount);
        // Negative when the band starts above the window: at r 0 with row index 2 it is -2, which
        // places the band two rows higher, so its text lines up with what is visible.
        const int first = r - wa->m_nRowIndex;
        record_.paintedCells.push_back(
            LadderPaintedCell{x, y - wa->m_nRowIndex * H, LadderPaintedCell::kRungComment, nullptr, wa->m_nLineNo});
        DrawRungComment(dc, first, line->GetRungComment(), 0, CellRect(), commentRows);
        line->SetLineRect(x, y - wa->m_nRowIndex * H, kCellW * W, H * commentRows);
      }
      // A rung comment row has no cells, so the rest of the loop body does not apply to it.
      continue;
    }

    // Takes the arrow's column back out of the cell index. With first column 8 and a marker of 1,
    // the arrow fills view column 0 and column 1 shows cell 8 + 1 - 1 = 8. Scrolled to column 3,
    // the index starts at 10, the same cell that column shows unscrolled.
    const int flag = wa->m_nLeadingMarker;
    int col = h;
    // Just the first row of a wrapped line gets the step number and the error bar.
    if (wa->m_nRowIndex == 0) DisplayStepCount(dc, y, wa->m_nLineNo, wa->m_nFirstCol + col - flag, 0, CellRect());
    // The arrow stands in view column 0, so it disappears as soon as the view is scrolled to the
    // right.
    if (wa->m_nPrevRow != -1 && h == 0) {
      DrawArrow(dc, QStringLiteral("LEFT"), wa->m_nPrevRow, x, y);
      x += kCellW;
      ++col;
    }

    // A row that ends in an output box keeps its last columns for the box: with 8 columns and a
    // box 3 wide, ordinary cells stop at column 4 and the box takes 5 to 7. The cell index also
    // stops just before the box, so its cells are not drawn twice.
    const int blockStart = wa->m_nOutStartCol;
    const int blockWidth = blockStart != -1 ? std::max(0, wa->m_nOutColCount) : 0;
    const int limit = blockStart != -1 ? blockStart - 1 : wa->m_nLastCol;
    for (int gc = wa->m_nFirstCol + col - flag; gc <= limit && col < W - blockWidth; ++gc, ++col, x += kCellW) {
      // The index can be negative, since the marker is subtracted from it; such a place counts as
      // an empty one.
      CDiagramEntity* cell = gc >= 0 ? box->GetAtCmt(wa->m_nLineNo, gc) : nullptr;
      if (cell == nullptr) {
        // A gap in front of a wrapped box shows the view line's own link.
        if (blockStart != -1 && wa->m_nPrevRow != -1) {
          if (CDiagramEntity* own = wa->GetEntityByWACol(col); own != nullptr) DrawFiller(dc, own, x, y);
        }
        continue;
      }
      // Cells under the dragged range are left out because the tool is drawn in their place
      // further down. The range is relative to the window, so the scroll is taken off col.
      if (vhDrag && r >= l1 && r <= l2 && col - h >= c1 && col - h <= c2) continue;
      AddDevices(cell, x, false);
      DrawLadderObject(dc, wa, cell, x, y, kCellW, H, kVLinkW, r, gc);
    }

    if (blockStart != -1) {
      // The view line's own links up to the box, then the box right-aligned.
      for (; col < W - blockWidth; ++col, x += kCellW) {
        if (wa->m_nPrevRow == -1) continue;
        if (CDiagramEntity* own = wa->GetEntityByWACol(col); own != nullptr) DrawFiller(dc, own, x, y);
      }
      // When fewer columns are in view than the box is wide, its first cells are skipped. With 8
      // columns, a scroll of 6 and a box 3 wide, 2 columns remain and drawing starts at the box's
      // second cell.
      int gc = blockStart + (W - h < blockWidth ? blockWidth - (W - h) : 0);
      for (; col < W; ++col, ++gc, x += kCellW) {
        CDiagramEntity* cell = box->GetAtCmt(wa->m_nLineNo, gc);
        if (cell == nullptr) continue;
        AddDevices(cell, x, true);
        DrawLadderObject(dc, wa, cell, x, y, kCellW, H, kVLinkW, r, gc);
      }
    }

    // Fills up rows without a box. A box row has already reached W, so this loop does not run for
    // it.
    for (; col < W; ++col, x += kCellW) {
      // The last column belongs to the arrow when the line goes on in another row; otherwise it
      // gets a link like the columns before it.
      if (col == W - 1 && wa->m_nNextRow != -1 && blockStart == -1) {
        DrawArrow(dc, QStringLiteral("RIGHT"), wa->m_nNextRow, x, y);
      } else if (CDiagramEntity* own = wa->GetEntityByWACol(col); own != nullptr) {
        DrawFiller(dc, own, x, y);
      }
    }
  }

  DrawLadderEnd(dc, view_.client, 0);

  if (view_.sel != nullptr && view_.sel->m_moveArmed != 0) {
    DrawMoveSelectionFrame(dc);
  } else if (vhDrag && view_.drawingObject != nullptr) {
    CDiagramEntity* tool = view_.drawingObject;
    // Previews the tool in each cell of the dragged range, reusing one object that is moved from
    // place to place. A vertical link tool is first given the temporary line, if there is one.
    for (int line = l1; line <= l2; ++line) {
      for (int c = c1; c <= c2; ++c) {
        const int cx = Rnd(g.marginLeft) + c * kCellW;
        const int cy = Rnd(g.marginTop) + line * H;
        if (tool->GetVLadderFlag() != 0 && view_.tempVLine != nullptr) tool->SetVLine(view_.tempVLine);
        tool->SetToolOption(box->GetToolOption());
        tool->SetVWidth(kVLinkW);
        tool->SetDefaultSize(QSize(kCellW, H));
        tool->SetConstraints(QSize(kCellW, H), QSize(kCellW, H));
        tool->SetRect(cx, cy, cx + kCellW, cy + H);
        tool->DrawObject(dc, 0, box->GetDebugMode(), box->GetMonMode(), g.displayMode, g.zoom, 0);
      }
    }
  }
  // Drawn last, so that the cells do not cover the line that follows the mouse.
  if (view_.borderDrag != 0) DrawModifyViewLineSize(dc);
}

// Sets a program cell up for its place, records and draws it, then draws the line comment that
// goes with it. The cell keeps the rectangle and sizes afterwards, so they describe its last
// drawing.
void LadderScreenPainter::DrawLadderObject(Painter* dc, const CVRKCurrentWorkArea* wa, CDiagramEntity* cell, int x,
                                           int y, int w, int ht, int vw, int row, int col) {
  CVRKLadderEntityContainer* box = view_.container;
  if (box == nullptr || cell == nullptr) return;
  cell->SetToolOption(box->GetToolOption());
  cell->SetVWidth(vw);
  cell->SetDefaultSize(QSize(w, ht));
  cell->SetConstraints(QSize(w, ht), QSize(w, ht));
  cell->SetRect(x, y, x + w, y + ht);
  record_.paintedCells.push_back(LadderPaintedCell{x, y, LadderPaintedCell::kCell, cell, -1});
  cell->DrawObject(dc, 0, box->GetDebugMode(), box->GetMonMode(), view_.geo != nullptr ? view_.geo->displayMode : 1,
                   Zoom(), 0);
  QString text = cell->GetLineComment();
  const int line = wa != nullptr ? wa->m_nLineNo : cell->GetLineNo();
  // A cell further along a box has no comment text of its own, so it is fetched from the box's
  // first cell in this row. The comment can then still appear when that first cell is scrolled out
  // of view.
  if (text.isEmpty() && cell->GetStartPosFlag() == 2 && cell->GetColOffsetNo() != 0 && wa != nullptr) {
    if (const CDiagramEntity* head = box->GetAtCmt(line, wa->m_nOutStartCol); head != nullptr)
      text = head->GetLineComment();
  }
  if (text.isEmpty()) return;
  // Puts the comment area directly right of the box, whichever of its cells this is: in a box 3
  // wide, the cell at offset 1 adds 3 - 1 = 2 cells to its own x.
  cell->SetLineCommentRect(x + (cell->GetColCnt() - cell->GetColOffsetNo()) * w, y, 2 * w, ht);
  DrawLineComment(dc, text, row, line, col, 0, CellRect());
}

// ---------------------------------------------------------------- the left margin

int LadderScreenPainter::DisplayCmtWAIndex(Painter* dc, int index, int y, const CVRKCurrentWorkArea* /*wa*/) {
  // Writes the view row's index into the left margin, counted from 0 and padded to five digits, so
  // row 42 shows 00042. Font and text colour return to their earlier values when the scoped
  // objects end.
  const double z = Zoom();
  const int ml = view_.geo != nullptr ? view_.geo->marginLeft : 0;
  const ScopedFont font(dc, FontSpec{Options().GetFontName(), -Rnd(9 * z), 400, false, false});
  dc->SetTransparentBackground();
  const ScopedTextColor colour(dc, kRowNumberColour);
  const CellRect rect(Rnd(1 * z), Rnd((y + 5) * z), Rnd((ml - 2) * z), Rnd((y + CellHeight()) * z));
  dc->DrawText(QStringLiteral("%1").arg(index, 5, 10, QLatin1Char('0')), rect, kTextSingleLine | kTextBottom);
  return 0;
}

// Draws the step number of a block on the block's first line, and an error bar beside the ladder
// when its rung is not sound. For printing, the number goes into the rectangle passed in instead
// of the margin. The return value is 0 on each path.
int LadderScreenPainter::DisplayStepCount(Painter* dc, int y, int ladderLine, int /*col*/, int printing,
                                          const CellRect& printRect) {
  CVRKLadderEntityContainer* box = view_.container;
  if (box == nullptr) return 0;
  const double z = Zoom();
  const int ml = view_.geo != nullptr ? view_.geo->marginLeft : 0;
  const int H = CellHeight();
  const int height = printing != 0 ? -TruncToInt(24 * z) : -Rnd(15 * z);
  const ScopedFont font(dc, FontSpec{Options().GetFontName(), height, 400, false, false});
  dc->SetTransparentBackground();
  // The bar runs from 7 to 2 units left of the ladder. The step number below ends at 8 units, so
  // the two do not overlap.
  const CellRect bar(Rnd((ml - 7) * z), Rnd(y * z), Rnd((ml - 2) * z), Rnd((y + H) * z));

  CVRKLadderCmtManager* grid = box->GetLadderCmtManager();
  const CVRKBlockNmemonicData* block = box->GetBlockNmemonicData(ladderLine);
  // Without block data there is no step number to show; the bar still marks the line if it starts
  // a block that is not empty.
  if (block == nullptr) {
    if (grid != nullptr && grid->GetStartBlockLineNo(ladderLine) == ladderLine &&
        grid->IsLadderBlockNull(ladderLine, grid->GetEndBlockLineNo(ladderLine)) == 0) {
      dc->FillSolidRect(bar, kErrorBarColour);
    }
    return 0;
  }
  // The number belongs to the block as a whole, so its further lines show nothing.
  if (block->GetBlockKind() == 1 || block->GetBlockStartLineNo() != ladderLine) return 0;

  if (block->IsRungOK() == 0) {
    // A lower line of a multi-line output box whose own rung is sound shows
    // no bar.
    bool excused = false;
    const CVRKRealNmemonicData* first = block->GetAtData(0);
    const CDiagramEntity* firstLast =
        first != nullptr ? first->GetAtDiagramEntity(first->GetSizeOfDiagramEntity() - 1) : nullptr;
    const CVRKLadderCmtLine* line = box->GetCmtLine(ladderLine);
    const CDiagramEntity* lineLast = nullptr;
    // Searches from the right for the last cell that exists. A missing line starts the search at
    // -1 and leaves lineLast null, which rules the excuse out.
    for (int c = line != nullptr ? line->GetSize() - 1 : -1; c >= 0 && lineLast == nullptr; --c)
      lineLast = line->GetCell(c);
    if ((firstLast == nullptr || firstLast->GetStartPosFlag() != 2) && lineLast != nullptr &&
        lineLast->GetStartPosFlag() == 2 && lineLast->GetLineCnt() > 1 && lineLast->GetLineOffsetNo() != 0) {
      const CVRKBlockNmemonicData* boxBlock = box->GetBlockNmemonicData(ladderLine - lineLast->GetLineOffsetNo());
      excused = boxBlock != nullptr && boxBlock->IsRungOK() != 0;
    }
    // The bar does not replace the step number, which is still drawn below.
    if (!excused) dc->FillSolidRect(bar, kErrorBarColour);
  }

  const QString text = QString::number(block->GetStartStepNo());
  const unsigned int format = kTextSingleLine | kTextVCenter | kTextRight;
  if (printing != 0)
    dc->DrawText(text, printRect, format);
  else
    dc->DrawText(text, CellRect(Rnd(10 * z), Rnd((y + 3) * z), Rnd((ml - 8) * z), Rnd((y + H) * z)), format);
  return 0;
}

// ---------------------------------------------------------------- comments

void LadderScreenPainter::FillCommentCells(Painter* dc, int left, const CellRect& band, int cells,
                                           COLORREF colour) {
  // Fills the background cell by cell and leaves out what the selection covers, because comments
  // are painted after the selection fill and would hide it. This relies on record_.highlight
  // having been set earlier in the same painting.
  const double z = Zoom();
  const CellRect& hl = record_.highlight;
  // The cleared value, -1 on all four sides, has no width and so counts as no highlight.
  const bool hasHighlight = hl.right > hl.left && hl.bottom > hl.top;
  for (int k = 0; k < cells; ++k) {
    // Two pixels stay free at top and bottom, which keeps the background off the grid lines.
    CellRect cell(Rnd((left + kCellW * k) * z), band.top + 2, Rnd((left + kCellW * (k + 1)) * z), band.bottom - 2);
    if (hasHighlight && hl.top < cell.bottom && hl.bottom > cell.top) {
      if (hl.left <= cell.left && hl.right >= cell.right) continue;
      // The cut leaves room for the selection frame, which lies two pixels outside the highlight.
      // For a cell from 100 to 200, a highlight starting at 150 ends the fill at 148, and one
      // ending at 150 starts it at 153.
      if (hl.left > cell.left && hl.left < cell.right) cell.right = hl.left - 2;
      if (hl.right > cell.left && hl.right < cell.right) cell.left = hl.right + 3;
    }
    if (!cell.IsEmpty()) dc->FillSolidRect(cell, colour);
  }
}

// Draws a rung comment across its band of rows, or into printRect when printing. In the window,
// row counts from the first visible row and may be negative for a band that begins above it.
void LadderScreenPainter::DrawRungComment(Painter* dc, int row, const QString& text, int printing,
                                          const CellRect& printRect, int rows) {
  const CVRKToolOption& options = Options();
  const double z = Zoom();
  const int size = view_.container != nullptr ? options.GetFontSize() : kDefaultCommentSize;
  const ScopedFont font(dc, FontSpec{options.GetFontName(),
                                     printing != 0 ? -TruncToInt(24 * z) : -Rnd(z * size), 400, false, false});
  const ScopedTextColor colour(dc, options.GetColorRungCommentText());
  dc->SetTransparentBackground();
  if (printing != 0) {
    const CellRect rect(printRect.left, printRect.top + 2 - 10, printRect.right, printRect.bottom - 2);
    // Replaces the font selected above for the printed text. The scoped objects end in reverse
    // order, so the outer font comes back first and then the caller's.
    const ScopedFont printFont(dc, FontSpec{QString(), kPrintRungCommentFontHeight, 400, false, false});
    const ScopedClip clip(dc, rect);
    dc->DrawText(text, rect, kTextWordBreak | kTextNoPrefix | kTextVCenter);
    return;
  }
  if (view_.geo == nullptr) return;
  const LadderViewGeometry& g = *view_.geo;
  const int H = CellHeight();
  const int cells = Width() - g.hScroll;
  const int top = g.marginTop + row * H;
  // The visible part of the band: the work-area columns from the scroll
  // position on.
  const CellRect band(Rnd(g.marginLeft * z), Rnd(top * z), Rnd((g.marginLeft + cells * kCellW) * z),
                      Rnd((top + std::max(rows, 1) * H) * z));
  // The background goes first, since it would cover the text.
  FillCommentCells(dc, g.marginLeft, band, cells, options.GetColorRungCommentBackground());
  // With the whole work area scrolled away the band has no width and there is no text to place.
  if (band.IsEmpty()) return;
  // The text is laid out across the whole work area, as its rows were
  // counted (RungCommentRows), moved left with the columns scrolled away and
  // cut at the edges of the visible part: every line stays whole and is
  // reached by scrolling. It wraps between words, a word wider than the
  // band between two characters.
  const int shift = Rnd((g.marginLeft + g.hScroll * kCellW) * z) - band.left;
  // The full width is used here even when part of it is scrolled away; wrapping to the visible
  // part would give more lines than the rows counted for the comment.
  const CellRect area = RungCommentArea(Width());
  const ScopedClip clip(dc, band);
  CVRKTextRender render;
  render.Render(dc, text, static_cast<int>(text.size()),
                CellRect(area.left - shift, band.top + 2, area.right - shift, band.bottom - 2), CellRect(1, 1, 1, 1),
                kCommentFormat | CVRKTextRender::kBreakWords);
}

// The horizontal extent of a rung comment at the current zoom, regardless of scrolling.
// DrawRungComment and RungCommentRows must both take it from here, or the counted rows would not
// fit the drawn text. Top and bottom stay 0 because callers use just the left and right edges.
CellRect LadderScreenPainter::RungCommentArea(int width) const {
  const double z = Zoom();
  const int ml = view_.geo != nullptr ? view_.geo->marginLeft : 0;
  return CellRect(Rnd(ml * z), 0, Rnd((ml + width * kCellW) * z), 0);
}

// Counts the rows a rung comment needs at the given width in columns. Font, margins and flags have
// to match those in DrawRungComment, otherwise lines could be cut off or rows left blank.
int LadderScreenPainter::RungCommentRows(Painter* dc, const QString& text, int width) {
  RungCommentLayouts* kept = view_.commentLayouts;
  // One row is the answer for an empty text, and also when there is neither a painter nor a store
  // of kept heights to measure with.
  if (text.isEmpty() || (dc == nullptr && kept == nullptr)) return 1;
  const CVRKToolOption& options = Options();
  const double z = Zoom();
  const int size = view_.container != nullptr ? options.GetFontSize() : kDefaultCommentSize;
  const FontSpec font{options.GetFontName(), -Rnd(z * size), 400, false, false};
  const int H = CellHeight();
  const CellRect area = RungCommentArea(width);
  const CellRect margins(1, 1, 1, 1);
  constexpr int kFlags = kCommentFormat | CVRKTextRender::kBreakWords;
  int need = 0;
  // Kept heights are preferred, and they need no painter from the caller, so dc may be null on
  // this path.
  if (kept != nullptr) {
    need = kept->LaidOutHeight(text, font, area, margins, kFlags);
  } else {
    const ScopedFont selected(dc, font);
    CVRKTextRender render;
    need = render.LaidOutHeight(dc, text, area, margins, kFlags);
  }
  // The band of n rows leaves its text n rows less the insets (2 + 1 at
  // top and bottom): the first n where the text fits whole.
  int rows = 1;
  while (rows < 64 && Rnd(rows * H * z) - 7 < need) ++rows;
  // With rows 35 high at zoom 1, a text 60 high gets 2 rows: one row leaves 28 and two leave 63.
  // The count stops at 64 even if the text is taller.
  return rows;
}

// Draws a line comment in the two cells right of the work area, one row high, or into printRect
// when printing.
void LadderScreenPainter::DrawLineComment(Painter* dc, const QString& text, int row, int /*line*/, int /*col*/,
                                          int printing, const CellRect& printRect) {
  const CVRKToolOption& options = Options();
  const double z = Zoom();
  const int H = CellHeight();
  const int size = view_.container != nullptr ? options.GetFontSize() : kDefaultCommentSize;
  const ScopedFont font(dc, FontSpec{options.GetFontName(),
                                     printing != 0 ? -TruncToInt(24 * z) : -Rnd(z * size), 400, false, false});
  const ScopedTextColor colour(dc, options.GetColorIOCommentText());
  dc->SetTransparentBackground();
  if (printing != 0) {
    const CellRect rect(printRect.left, printRect.top + 2, printRect.right,
                        printRect.bottom - 2 - Rnd(H * z));
    const ScopedFont printFont(dc, FontSpec{QString(), 20, 400, false, false});
    dc->DrawText(text, rect, kTextWordBreak | kTextNoPrefix | kTextVCenter);
    return;
  }
  if (view_.geo == nullptr) return;
  const LadderViewGeometry& g = *view_.geo;
  // The columns scrolled away are taken off, so the comment moves left together with the end of
  // its row.
  const int left = g.marginLeft + (Width() - g.hScroll) * kCellW;
  const int top = g.marginTop + row * H;
  const CellRect box(Rnd(left * z), Rnd(top * z), Rnd((left + 2 * kCellW) * z), Rnd((top + H) * z));
  FillCommentCells(dc, left, box, 2, options.GetColorIOCommentBackground());
  // The text goes into the one-cell box (inset like the rung comment): a
  // box less one cell height would hold no line at all.
  CVRKTextRender render;
  render.Render(dc, text, static_cast<int>(text.size()), CellRect(box.left, box.top + 2, box.right, box.bottom - 2),
                CellRect(1, 1, 1, 1), kCommentFormat);
}

// Draws the text of a rung comment at a free position given in unzoomed units, one row high and as
// wide as the work area. No background is filled, so what lies below shows through.
void LadderScreenPainter::DrawRungCommentMoving(Painter* dc, const QString& text, int x, int y) {
  const CVRKToolOption& options = Options();
  const double z = Zoom();
  const int size = view_.container != nullptr ? options.GetFontSize() : kDefaultCommentSize;
  const ScopedFont font(dc, FontSpec{options.GetFontName(), -Rnd(z * size), 400, false, false});
  const ScopedTextColor colour(dc, options.GetColorRungCommentText());
  dc->SetTransparentBackground();
  const int H = CellHeight();
  const CellRect rect(Rnd(x * z), Rnd(y * z) + 2, Rnd((x + kCellW * Width()) * z), Rnd((y + H) * z) - 2);
  dc->DrawText(text, rect, kTextWordBreak | kTextNoPrefix);
}

// Like DrawRungCommentMoving, but two cells wide and in the line comment's colour.
void LadderScreenPainter::DrawLineCommentMoving(Painter* dc, const QString& text, int x, int y) {
  const CVRKToolOption& options = Options();
  const double z = Zoom();
  const int size = view_.container != nullptr ? options.GetFontSize() : kDefaultCommentSize;
  const ScopedFont font(dc, FontSpec{options.GetFontName(), -Rnd(z * size), 400, false, false});
  const ScopedTextColor colour(dc, options.GetColorIOCommentText());
  dc->SetTransparentBackground();
  const int H = CellHeight();
  const CellRect rect(Rnd(x * z), Rnd(y * z) + 2, Rnd((x + 2 * kCellW) * z), Rnd((y + H) * z) - 2);
  dc->DrawText(text, rect, kTextWordBreak | kTextNoPrefix);
}

void LadderScreenPainter::DrawModifyViewLineSize(Painter* dc) {
  const PenSpec saved = dc->Pen();
  dc->SetPen(PenSpec{Options().GetColorSelectAreaCursor(), 2, PenStyle::Dot});
  // The drag position is used without scaling, as a pixel position, and the line spans the height
  // of the client area.
  const int x = view_.borderDragPos.x();
  dc->Line(x, view_.client.y(), x, Bottom(view_.client));
  dc->SetPen(saved);
}

void LadderScreenPainter::DrawLadderEnd(Painter* dc, const QRect& /*client*/, int bottom) {
  if (view_.geo == nullptr) return;
  const LadderViewGeometry& g = *view_.geo;
  // Rounds the margin and truncates the column width, as DrawGrid does for its right edge, so that
  // the two fall on the same pixel when the painted area starts at x 0.
  const int x = Rnd(g.marginLeft * g.zoom) + TruncToInt(kCellW * (g.workAreaWidth - g.hScroll) * g.zoom);
  const int top = Rnd(g.marginTop * g.zoom);
  if (top == bottom) return;
  const PenSpec saved = dc->Pen();
  dc->SetPen(PenSpec{kColorBlack, 2, PenStyle::Solid});
  dc->Line(x, top, x, bottom);
  dc->SetPen(saved);
}

// ---------------------------------------------------------------- selection rectangles

CellRect LadderScreenPainter::LineFormRect(int first, int last) const {
  return view_.sel != nullptr ? FromSelectionRect(view_.sel->GetLineSelectionInvertRect(first, last)) : CellRect();
}

// The rectangle of a selection already made, or with moving 1 the place it is being moved to.
// Whole-line selections and line block pastes use the full-line form. view_.sel is dereferenced
// unchecked, so callers must test it first.
CellRect LadderScreenPainter::SelectionPixels(int moving) const {
  const LadderSelection& s = *view_.sel;
  if (s.m_lineSelection == 1 || s.m_pasteLineBlock == 1)
    return moving == 1 ? LineFormRect(s.m_moveLineFrom, s.m_moveLineTo) : LineFormRect(s.m_selLineFrom, s.m_selLineTo);
  return FromSelectionRect(s.GetSelectionInvertRect(moving));
}

// Adjusts a rectangle of whole cells for ends that lie on a vertical link. The link strip reaches
// a link width to both sides of a cell's right edge: if cells were 100 wide and links 10, a cell
// from 0 to 100 would become a strip from 90 to 110.
void LadderScreenPainter::VLineNormal(CellRect& rect) const {
  const LadderSelection* s = view_.sel;
  if (s == nullptr) return;
  const double z = Zoom();
  const int a = Rnd(z * kVLinkW);
  const int b = Rnd(z * kCellW);
  // A selection already made carries its own link flags; the anchor and cursor flags below matter
  // just while there is none.
  if (HasSelection()) {
    if (s->m_selFirstColVLink == 1) rect.left += b - a;
    if (s->m_selLastColVLink == 1) rect.right += a;
    return;
  }
  const int aOn = s->m_anchorOnVLink;
  const int cOn = s->m_cursorOnVLink;
  if (s->m_anchorCol == s->m_curCol) {
    // With both ends on the link just the strip remains. With one end on it, the next branch keeps
    // the whole cell and adds the half of the strip that lies beyond it.
    if (aOn != 0 && cOn != 0) {
      rect.left += b - a;
      rect.right += a;
    } else if (aOn != 0 || cOn != 0) {
      rect.right += a;
    }
    return;
  }
  if (s->m_bandState == 1) {
    // The left edge follows the flag of whichever end lies further left and the right edge that of
    // the other, so dragging leftwards gives the same rectangle as dragging rightwards.
    const bool anchorLeft = s->m_anchorCol < s->m_curCol;
    if ((anchorLeft ? aOn : cOn) != 0) rect.left += b - a;
    if ((anchorLeft ? cOn : aOn) != 0) rect.right += a;
    return;
  }
  if (aOn != 0 || s->m_anchorCol < s->m_curCol) {
    if (aOn != 0) rect.left += b - a;
    if (cOn != 0) rect.right += a;
  } else if (cOn != 0) {
    rect.left += b - a;
  }
}

// The cursor's rectangle in pixels: normally one cell, or the strip around the cell's right edge
// when the cursor is on a vertical link.
CellRect LadderScreenPainter::CellSelectionRect() const {
  const LadderSelection* s = view_.sel;
  if (s == nullptr || view_.geo == nullptr) return {};
  const LadderViewGeometry& g = *view_.geo;
  const double z = g.zoom;
  const int H = CellHeight();
  // Column and line are made relative to the window and can be negative when the cursor is
  // scrolled out of view; DrawSelectionCell tests for that before it calls this.
  const int col = s->m_curCol - g.hScroll;
  const int line = s->m_curLine - g.vScroll;
  const int left = g.marginLeft + kCellW * col;
  const int top = g.marginTop + H * line;
  // The cell under the cursor, through the cursor's view line (the last one
  // when the cursor lies below).
  CDiagramEntity* cell = nullptr;
  if (view_.views != nullptr && view_.views->GetLineSize() > 0 && s->m_curCol >= 0) {
    const int viewLine = std::min(std::max(s->m_curLine, 0), view_.views->GetLineSize() - 1);
    cell = view_.views->GetAtCmt(viewLine, s->m_curCol);
  }
  const CDiagramEntity* tool = view_.drawingObject;
  const bool toolLink = view_.ladderDrawMode == kVHLinkTool && tool != nullptr && tool->GetVLadderFlag() != 0;
  if ((toolLink || s->m_downOnVLink == 1) && (cell != nullptr || tool != nullptr)) {
    const CDiagramEntity* source = cell != nullptr ? cell : tool;
    // The cell's own link width is used when it has one, and the standard width otherwise. The
    // strip starts that far left of the cell's right edge and is twice as wide.
    const int vw = source->GetVWidth() > 0 ? source->GetVWidth() : kVLinkW;
    const int x = g.marginLeft + kCellW * (col + 1) - vw;
    return CellRect(Rnd(x * z), Rnd(top * z), Rnd((x + 2 * vw) * z), Rnd((top + H) * z));
  }
  return CellRect(Rnd(left * z), Rnd(top * z), Rnd((left + kCellW) * z), Rnd((top + H) * z));
}

// The rectangle of the running drag. single is set to 1 when it is just the plain cell under the
// cursor, which callers then do not treat as a selected range.
CellRect LadderScreenPainter::DragSelectionInvertRect(int& single) const {
  const LadderSelection* s = view_.sel;
  single = 0;
  if (s == nullptr || view_.geo == nullptr) return {};
  CellRect rect;
  if (s->m_anchorCol == s->m_curCol && s->m_anchorLine == s->m_curLine) {
    single = 1;
    rect = CellSelectionRect();
  } else {
    const LadderViewGeometry& g = *view_.geo;
    const double z = g.zoom;
    const int H = CellHeight();
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    s->GetCursorSelectionRect(l1, c1, l2, c2);
    // The last column and line belong to the range, hence the + 1. No scroll is taken off here,
    // unlike in CellSelectionRect.
    rect = CellRect(Rnd(z * (g.marginLeft + kCellW * c1)), Rnd(z * (g.marginTop + H * l1)),
                    Rnd(z * (g.marginLeft + kCellW * (c2 + 1))), Rnd(z * (g.marginTop + H * (l2 + 1))));
  }
  const CellRect before = rect;
  VLineNormal(rect);
  // A change made by VLineNormal means that a link takes part, so even a drag within one cell
  // counts as a range.
  if (!(rect == before)) single = 0;
  return rect;
}

// The rectangle of the cell where the drag began, which DrawDragSelection paints back in the
// background colour. An anchor on a link gives -1 on all sides, which that caller rejects.
CellRect LadderScreenPainter::DragOrgSelectionInvertRect(int& single) const {
  const LadderSelection* s = view_.sel;
  single = 0;
  if (s == nullptr || view_.geo == nullptr) return {};
  if (s->m_anchorOnVLink == 1) return CellRect(-1, -1, -1, -1);
  const LadderViewGeometry& g = *view_.geo;
  const double z = g.zoom;
  const int H = CellHeight();
  if (s->m_anchorCol == s->m_curCol && s->m_anchorLine == s->m_curLine) {
    single = 1;
    return CellSelectionRect();
  }
  const int left = g.marginLeft + kCellW * (s->m_anchorCol - g.hScroll);
  const int top = g.marginTop + H * (s->m_anchorLine - g.vScroll);
  CellRect rect(Rnd(left * z), Rnd(top * z), Rnd((left + kCellW) * z), Rnd((top + H) * z));
  // The drag ends on the link of the anchor's column, so the strip around that link takes the
  // place of the whole cell.
  if (s->m_anchorCol == s->m_curCol && s->m_cursorOnVLink == 1) {
    rect.left += Rnd(z * kCellW) - Rnd(z * kVLinkW);
    rect.right += Rnd(z * kVLinkW);
  }
  return rect;
}

// Decides which area counts as selected: first a selection already made, then a block of whole
// lines, then a running drag. A single plain cell gives false and leaves out untouched, because
// the cursor frame alone marks it.
bool LadderScreenPainter::DragSelectionRgn(CellRect& out) const {
  const LadderSelection* s = view_.sel;
  if (s == nullptr || view_.geo == nullptr) return false;
  if (HasSelection() && s->m_lineBlockMode == 0 && s->m_bandState == 0) {
    out = SelectionPixels(0);
    return true;
  }
  if (s->m_lineBlockMode == 1) {
    // Ordered by min and max, so a block dragged upwards gives the same lines as one dragged
    // downwards.
    out = LineFormRect(std::min(s->m_anchorLine, s->m_curLine), std::max(s->m_anchorLine, s->m_curLine));
    return true;
  }
  if (s->m_bandState != 0) {
    int single = 0;
    const CellRect band = DragSelectionInvertRect(single);
    if (single == 0) {
      out = band;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- selection drawing

void LadderScreenPainter::Frame(Painter* dc, const CellRect& r, const PenSpec& pen) {
  // The four lines run two pixels outside the rectangle, so the frame surrounds the fill instead
  // of covering its edge. The caller's pen is put back afterwards.
  const PenSpec saved = dc->Pen();
  dc->SetPen(pen);
  dc->Line(r.left - 2, r.top - 2, r.right + 2, r.top - 2);
  dc->Line(r.right + 2, r.top - 2, r.right + 2, r.bottom + 2);
  dc->Line(r.right + 2, r.bottom + 2, r.left - 2, r.bottom + 2);
  dc->Line(r.left - 2, r.bottom + 2, r.left - 2, r.top - 2);
  dc->SetPen(saved);
}

void LadderScreenPainter::DrawDragSelectionFrame(Painter* dc, const CellRect& rect) {
  Frame(dc, rect, PenSpec{Options().GetColorSelectAreaCursor(), 2, PenStyle::Solid});
}

void LadderScreenPainter::DrawDragSelectionFrameMoving(Painter* dc, const CellRect& rect) {
  Frame(dc, rect, PenSpec{kMovingFrameColour, 3, PenStyle::Solid});
}

void LadderScreenPainter::DrawMoveSelectionFrame(Painter* dc) {
  if (view_.sel == nullptr || view_.geo == nullptr) return;
  DrawDragSelectionFrameMoving(dc, SelectionPixels(1));
}

void LadderScreenPainter::DrawDragSelection(Painter* dc, const QRect& /*rect*/, int /*h*/, int /*v*/) {
  // Cleared before the early return, since a rectangle kept from the last painting would still cut
  // holes into the comment backgrounds.
  record_.highlight = CellRect(-1, -1, -1, -1);
  const LadderSelection* s = view_.sel;
  if (view_.hasFocus == 0 || s == nullptr || view_.geo == nullptr) return;
  const COLORREF fill = Options().GetColorSelectArea();
  CellRect filled;
  if (DragSelectionRgn(filled)) {
    dc->FillSolidRect(filled, fill);
    DrawDragSelectionFrame(dc, filled);
    record_.highlight = filled;
  }
  if (s->m_lineBlockMode == 0 && s->m_bandState != 0) {
    int single = 0;
    const CellRect anchor = DragOrgSelectionInvertRect(single);
    // Skips a drag that has not left its cell and the -1 rectangle of an anchor on a link. For the
    // rest, the anchor cell is cleared one pixel inside its edges and stands out as the start of
    // the range.
    if (single == 0 && anchor.right > anchor.left && anchor.left >= 0) {
      dc->FillSolidRect(CellRect(anchor.left + 1, anchor.top + 1, anchor.right - 1, anchor.bottom - 1),
                        Options().GetColorBackground());
    }
  }
}

// Frames the cell under the cursor and records the frame and its colour. It draws nothing when the
// cursor is scrolled off at the left or top, in line block mode, or when anchor and cursor lie in
// different cells.
void LadderScreenPainter::DrawSelectionCell(Painter* dc) {
  const LadderSelection* s = view_.sel;
  if (view_.container == nullptr || s == nullptr || view_.geo == nullptr) return;
  if (s->m_curCol - view_.geo->hScroll < 0 || s->m_curLine - view_.geo->vScroll < 0) return;
  if (s->m_lineBlockMode != 0 || s->m_anchorCol != s->m_curCol || s->m_anchorLine != s->m_curLine) return;
  // The hit of a find or replace dialog, which keeps the focus, is marked
  // as plainly as a cursor in overwrite mode: it is the cell a Replace
  // changes.
  const bool marked = view_.hasFocus != 0 || view_.findHit != 0;
  const COLORREF colour = marked ? Options().GetColorSelectAreaCursor() : kNoFocusCursorColour;
  // Insert mode gives a thin dotted frame and overwrite mode a thick solid one; a find hit gets
  // the solid frame in both modes.
  const PenSpec pen = view_.insertMode == 1 && view_.findHit == 0 ? PenSpec{colour, 1, PenStyle::Dot}
                                                                  : PenSpec{colour, 2, PenStyle::Solid};
  const PenSpec savedPen = dc->Pen();
  const BrushSpec savedBrush = dc->Brush();
  dc->SetPen(pen);
  // A brush without fill, so the rectangle outlines the cell and leaves its drawing visible.
  dc->SetBrush(BrushSpec{false, 0});
  record_.cursorFrame = CellSelectionRect();
  record_.cursorFrameColour = colour;
  dc->Rectangle(record_.cursorFrame);
  dc->SetPen(savedPen);
  dc->SetBrush(savedBrush);
}

// Frames a rectangle chosen by the caller. It tests neither scrolling nor mode, and leaves the
// recorded cursor frame as it is.
void LadderScreenPainter::DrawSelectionCell(Painter* dc, const CellRect& rect) {
  const COLORREF colour = view_.hasFocus != 0 ? Options().GetColorSelectAreaCursor() : kNoFocusCursorColour;
  const PenSpec savedPen = dc->Pen();
  const BrushSpec savedBrush = dc->Brush();
  dc->SetPen(PenSpec{colour, 2, PenStyle::Solid});
  dc->SetBrush(BrushSpec{false, 0});
  dc->Rectangle(rect);
  dc->SetPen(savedPen);
  dc->SetBrush(savedBrush);
}

// Draws eight filled squares at the corners and edge middles of an area. Their outline uses
// whatever pen is selected at the call.
void LadderScreenPainter::DrawSelectionMarkers(Painter* dc, const CellRect& area, int markerSize) {
  const BrushSpec savedBrush = dc->Brush();
  dc->SetBrush(BrushSpec{true, kColorBlack});
  // Each square starts half a marker before its centre and is then given the full size, so odd
  // sizes are kept: with 5 it runs from 2 before the centre to 3 after it.
  const int half = markerSize / 2;
  const int midX = (area.left + area.right) / 2;
  const int midY = (area.top + area.bottom) / 2;
  const QPoint centres[] = {{area.left, area.top},    {midX, area.top},    {area.right, area.top},
                            {area.left, area.bottom}, {midX, area.bottom}, {area.right, area.bottom},
                            {area.left, midY},        {area.right, midY}};
  for (const QPoint& c : centres)
    dc->Rectangle(CellRect(c.x() - half, c.y() - half, c.x() - half + markerSize, c.y() - half + markerSize));
  dc->SetBrush(savedBrush);
}

// Draws round markers of 4 pixels at the same eight places. Neither pen nor brush is set here, so
// the caller's selection decides how they look.
void LadderScreenPainter::DrawCommentSelectionMarkers(Painter* dc, const CellRect& rect) {
  const int midX = (rect.left + rect.right) / 2;
  const int midY = (rect.top + rect.bottom) / 2;
  const QPoint centres[] = {{rect.left, rect.top},    {midX, rect.top},    {rect.right, rect.top},
                            {rect.left, rect.bottom}, {midX, rect.bottom}, {rect.right, rect.bottom},
                            {rect.left, midY},        {rect.right, midY}};
  for (const QPoint& c : centres) dc->Ellipse(CellRect(c.x() - 2, c.y() - 2, c.x() + 2, c.y() + 2));
}

}  // namespace kv
