#pragma once
// The painting of the ladder editor window: background, margins with the
// view-line and step numbers, the grid, the cells of the visible view lines
// with the continuation arrows of wrapped lines, rung and line comments, the
// filled selection with its frames, the cursor frame, the frame of a block
// being moved and the guide of a work-area border drag.
//
// A plain object made for one painting: it reads the window's state handed
// in a LadderPaintView (the container, the view lines, the geometry, the
// selection and the window's flags) and writes what the painting leaves
// behind into the window's LadderPaintRecord. Positions handed to the cells
// are unzoomed; the cells scale themselves. Everything else is in pixels.

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

#include "CellRect.h"
#include "Painter.h"

class CDiagramEntity;
class CVRKCurrentWorkArea;
class CVRKLadderCmtViewManager;
class CVRKLadderEntityContainer;
class CVRKToolOption;

namespace kv {

class LadderSelection;
class LadderViewGeometry;

// The heights rung comments are laid out to (CVRKTextRender::LaidOutHeight),
// measured on a painter of its own and kept: a window rebuilds its view rows
// on opening, zooming, a change of its width and many edits, and each
// rebuild asks every rung comment for the rows it needs. A height is kept
// under everything it depends on (the text, the font, the width of the text
// area and the renderer's flags), so a kept height is never stale; past
// kMaxKept heights all are dropped and measured again as asked for.
class RungCommentLayouts {
 public:
  static constexpr int kMaxKept = 1 << 15;

  RungCommentLayouts();
  ~RungCommentLayouts();
  RungCommentLayouts(const RungCommentLayouts&) = delete;
  RungCommentLayouts& operator=(const RungCommentLayouts&) = delete;

  int LaidOutHeight(const QString& text, const FontSpec& font, const CellRect& rect, const CellRect& margins,
                    int flags);
  int Kept() const { return static_cast<int>(heights_.size()); }
  // Heights measured (not found kept) so far.
  int Measured() const { return measured_; }

 private:
  struct Key {
    QString text;
    FontSpec font;
    int width = 0;
    int flags = 0;
    friend bool operator==(const Key&, const Key&) = default;
    friend size_t qHash(const Key& key, size_t seed) {
      return qHashMulti(seed, key.text, key.font.face, key.font.height, key.font.weight, key.font.italic,
                        key.font.underline, key.width, key.flags);
    }
  };
  struct Measuring;

  QHash<Key, int> heights_;
  std::unique_ptr<Measuring> measuring_;
  int measured_ = 0;
};

// The window's state the painting reads.
struct LadderPaintView {
  CVRKLadderEntityContainer* container = nullptr;
  CVRKLadderCmtViewManager* views = nullptr;
  const LadderViewGeometry* geo = nullptr;  // zoom, margins, widths, client size
  const LadderSelection* sel = nullptr;
  CDiagramEntity* arrowCell = nullptr;      // the continuation marker
  CDiagramEntity* drawingObject = nullptr;  // the armed tool cell
  CDiagramEntity* tempVLine = nullptr;      // the template vertical link
  QRect client;                             // the client rectangle, pixels
  int hasFocus = 0;       // the window has the keyboard focus
  int findHit = 0;        // its find or replace dialog shows the hit at the cursor
  int isThisFocus = 0;    // the window holds the container's selection
  int popupActive = 0;    // the in-place comment popup is open
  int borderDrag = 0;     // the work-area border is being dragged
  QPoint borderDragPos;   // its zoomed mouse point
  int marginsVisible = 0;
  int gridVisible = 0;
  int gridPenStyle = 3;   // 0 solid, else dotted
  COLORREF marginColour = 0x808080;
  COLORREF gridColour = 0xC0C0C0;
  COLORREF shadowColour = 0x808080;  // right of the continuation columns
  int insertMode = 1;
  int ladderDrawMode = 0;
  int leftButtonDown = 0;
  int pastePlacement = 0;
  // The window's kept layouts of rung comments; without them each is
  // measured on the painter at hand.
  RungCommentLayouts* commentLayouts = nullptr;
};

// One thing the painting drew on a view row: a cell of the program, a
// link the view row draws itself in front of a wrapped box, a continuation
// arrow (with the view row it points to) or a rung comment (with its
// ladder line). Positions are unzoomed.
struct LadderPaintedCell {
  enum Kind { kCell = 0, kRowLink = 1, kArrowLeft = 2, kArrowRight = 3, kRungComment = 4 };
  int x = 0;
  int y = 0;
  int kind = kCell;
  const CDiagramEntity* cell = nullptr;  // the program's cell (kCell), valid until the program changes
  int label = -1;                        // the arrow's view row, the rung comment's line
};

// What the painting leaves in the window.
struct LadderPaintRecord {
  // Direct addresses of the devices in the painted cells.
  std::vector<unsigned int> devicesOnScreen;
  // What the last painting drew on its view rows, in the order drawn.
  std::vector<LadderPaintedCell> paintedCells;
  int drawnViewLines = 0;
  // Set when the visible range changed; the monitoring reads and clears it.
  int monitorRefresh = 0;
  int firstVisibleLine = -1;
  int lastVisibleLadderLine = -1;
  // The last filled selection rectangle (left, top, right, bottom); all -1
  // when none.
  CellRect highlight{-1, -1, -1, -1};
  // The cursor frame the last painting drew and its colour; all -1 when it
  // drew none.
  CellRect cursorFrame{-1, -1, -1, -1};
  COLORREF cursorFrameColour = 0;
};

class LadderScreenPainter {
 public:
  // Fixed colours of the painting.
  static constexpr COLORREF kMarginFill = 0xE6E6E6;       // RGB(230,230,230)
  static constexpr COLORREF kRowNumberColour = 0xBE4166;  // RGB(102,65,190)
  static constexpr COLORREF kErrorBarColour = 0x0000FF;   // RGB(255,0,0)
  static constexpr COLORREF kMovingFrameColour = 0xFF0080;  // RGB(128,0,255)
  static constexpr COLORREF kNoFocusCursorColour = 0x67696B;  // RGB(107,105,103)
  // A rung comment on paper: its font (height in page units) and how much
  // of its band the text leaves free (the band's top is lowered by 8, its
  // bottom by 2).
  static constexpr int kPrintRungCommentFontHeight = 30;
  static constexpr int kPrintRungCommentInset = 6;

  LadderScreenPainter(const LadderPaintView& view, LadderPaintRecord& record);

  // The whole window: background, selection fill, margins, grid, cells,
  // cursor frame. rect is the client rectangle, h and v the scroll position.
  void Draw(Painter* dc, const QRect& rect, int h, int v);
  void DrawBackground(Painter* dc, const QRect& rect);
  void EraseBackground(Painter* dc, const QRect& rect) { DrawBackground(dc, rect); }
  void DrawMargins(Painter* dc, const QRect& rect);
  void DrawGrid(Painter* dc, const QRect& rect, int h, int v);
  void DrawObjects(Painter* dc, int h, int v);
  void DrawLadderObject(Painter* dc, const CVRKCurrentWorkArea* wa, CDiagramEntity* cell, int x, int y, int w,
                        int ht, int vw, int row, int col);
  int DisplayCmtWAIndex(Painter* dc, int index, int y, const CVRKCurrentWorkArea* wa);
  int DisplayStepCount(Painter* dc, int y, int ladderLine, int col, int printing, const CellRect& printRect);
  // On the screen the band is `rows` view rows high from view row `row`
  // (relative to the scroll position; above the window when negative). Its
  // text is laid out across the whole work area (wrapped between words, a
  // word wider than the band between two of its characters), moved with the
  // sideways scroll and cut at the visible part of the band.
  void DrawRungComment(Painter* dc, int row, const QString& text, int printing, const CellRect& printRect,
                       int rows = 1);
  // The view rows a rung comment needs on the screen to show its whole text
  // in a band of `width` cells (the window's font and zoom), at least one.
  // Measured through the window's kept layouts when it has them (dc may
  // then be null), else on dc.
  int RungCommentRows(Painter* dc, const QString& text, int width);
  void DrawLineComment(Painter* dc, const QString& text, int row, int line, int col, int printing,
                       const CellRect& printRect);
  void DrawRungCommentMoving(Painter* dc, const QString& text, int x, int y);
  void DrawLineCommentMoving(Painter* dc, const QString& text, int x, int y);
  void DrawModifyViewLineSize(Painter* dc);
  void DrawLadderEnd(Painter* dc, const QRect& client, int bottom);

  // ---- The selection ----
  void DrawDragSelection(Painter* dc, const QRect& rect, int h, int v);
  void DrawDragSelectionFrame(Painter* dc, const CellRect& rect);
  void DrawDragSelectionFrameMoving(Painter* dc, const CellRect& rect);
  void DrawMoveSelectionFrame(Painter* dc);
  // The cursor frame; a frame around a given rectangle.
  void DrawSelectionCell(Painter* dc);
  void DrawSelectionCell(Painter* dc, const CellRect& rect);
  // Eight black squares of the marker size at the corners and edge middles
  // of the area, and eight small circles around a comment rectangle (no
  // flow of the window draws them).
  void DrawSelectionMarkers(Painter* dc, const CellRect& area, int markerSize);
  void DrawCommentSelectionMarkers(Painter* dc, const CellRect& rect);

  // ---- Pixel rectangles the drawing uses ----
  // The band from the anchor to the cursor; single is 1 when they are one
  // cell (the cursor cell is given then).
  CellRect DragSelectionInvertRect(int& single) const;
  // The anchor cell; all -1 when the anchor lies on a vertical link.
  CellRect DragOrgSelectionInvertRect(int& single) const;
  // The cursor cell, or the vertical link it stands on.
  CellRect CellSelectionRect() const;
  // The rectangle the selection fill covers; false when there is none.
  bool DragSelectionRgn(CellRect& out) const;
  // The band rectangle widened or narrowed for selected vertical links.
  void VLineNormal(CellRect& rect) const;

 private:
  const CVRKToolOption& Options() const;
  int Rnd(double value) const;
  int CellHeight() const;
  int Width() const;
  double Zoom() const;
  bool HasSelection() const;
  void Frame(Painter* dc, const CellRect& rect, const PenSpec& pen);
  // Left and right pixel edges of a rung comment's text across a band of
  // `width` cells, unscrolled (top and bottom 0).
  CellRect RungCommentArea(int width) const;
  // Fills the cells of a comment band starting at the unzoomed x `left`,
  // inset by 2 pixels at top and bottom, leaving the highlight free.
  void FillCommentCells(Painter* dc, int left, const CellRect& band, int cells, COLORREF colour);
  void AddDevices(const CDiagramEntity* cell, int x, bool followLinks);
  void DrawArrow(Painter* dc, const QString& type, int label, int x, int y);
  void DrawFiller(Painter* dc, CDiagramEntity* cell, int x, int y);
  CellRect LineFormRect(int first, int last) const;
  CellRect SelectionPixels(int moving) const;

  const LadderPaintView& view_;
  LadderPaintRecord& record_;
};

}  // namespace kv
