// The ladder editor window's painting: the paint event and the painting
// operations, which hand the window's state to kv::LadderScreenPainter.

#include <QPaintEvent>
#include <QPainter>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace {

// The painting operations take a fresh snapshot of the window through PaintView, join it with
// m_paint in a short-lived LadderScreenPainter and forward the call. The snapshot is rebuilt for
// each operation, while m_paint lives on in the window and carries results from one paint to the
// next, among them the devices on screen. Draw and DrawObjects copy those devices into
// m_devicesOnScreen, from which the monitoring takes its addresses. Colours go into the snapshot
// with red in the lowest byte, so pure red becomes 0x0000FF.
COLORREF RefOf(const QColor& c) {
  return static_cast<COLORREF>(c.red()) | (static_cast<COLORREF>(c.green()) << 8) |
         (static_cast<COLORREF>(c.blue()) << 16);
}

}  // namespace

kv::LadderPaintView CDiagramEditor::PaintView() const {
  // The client rectangle below is taken from m_geo, so its size must be brought up to date before
  // the fields are filled.
  SyncClientSize();
  kv::LadderPaintView v;
  v.container = m_pContainer;
  // This method is const, which makes m_views const here, while the view holds a plain pointer.
  // The cast bridges the two; the object itself is the window's own.
  v.views = const_cast<CVRKLadderCmtViewManager*>(&m_views);
  v.geo = &m_geo;
  v.sel = &m_sel;
  // The view borrows raw pointers, here and for the geometry, selection and layouts. The window
  // keeps ownership, so a view must not outlive the call it was made for.
  v.arrowCell = m_arrowCell.get();
  v.drawingObject = m_drawingObject.get();
  v.tempVLine = m_pTempVLine;
  v.client = QRect(0, 0, m_geo.clientWidth, m_geo.clientHeight);
  v.hasFocus = HasEditorFocus();
  v.findHit = ShowsFindHit();
  v.isThisFocus = IsThisFocus();
  v.popupActive = m_popup != nullptr && m_popup->IsActive() ? 1 : 0;
  v.borderDrag = m_nViewLineSizeDrag;
  v.borderDragPos = m_viewLineSizeDragPos;
  v.marginsVisible = m_nMarginVisible;
  v.gridVisible = m_nGridVisible;
  v.gridPenStyle = m_nGridPenStyle;
  v.marginColour = RefOf(m_marginColor);
  v.gridColour = RefOf(m_gridColor);
  v.shadowColour = RefOf(palette().color(QPalette::Dark));
  v.insertMode = GetInsertMode();
  v.ladderDrawMode = GetLadderDrawMode();
  // Bit 0 alone marks the pressed button. SelectionMouseMove adds bit 1 during a drag, giving 3,
  // and the result is still 1.
  v.leftButtonDown = (m_editState.leftButton & 1) != 0 ? 1 : 0;
  v.pastePlacement = m_nPastePlacement;
  v.commentLayouts = &m_commentLayouts;
  return v;
}

// Keyboard focus may rest on the scroll area itself or on its viewport; either one counts as the
// editor having it.
int CDiagramEditor::HasEditorFocus() const { return hasFocus() || viewport()->hasFocus() ? 1 : 0; }

void CDiagramEditor::paintEvent(QPaintEvent* /*e*/) {
  // The widget paints through its viewport, so the painter must be opened on that and not on this.
  // The whole viewport is redrawn, whatever region the event names.
  QPainter painter(viewport());
  kv::QtPainter dc(&painter);
  SyncClientSize();
  Draw(&dc, viewport()->rect(), m_geo.hScroll, m_geo.vScroll);
}

void CDiagramEditor::Draw(kv::Painter* dc, const QRect& rect, int h, int v) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).Draw(dc, rect, h, v);
  // Copied after the painter has run, because it is the painting that collects the addresses of
  // the drawn cells.
  m_devicesOnScreen = m_paint.devicesOnScreen;
}

void CDiagramEditor::DrawBackground(kv::Painter* dc, const QRect& rect) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawBackground(dc, rect);
}

// Erasing is the same as drawing the background, so a change to DrawBackground affects both.
void CDiagramEditor::EraseBackground(kv::Painter* dc, const QRect& rect) { DrawBackground(dc, rect); }

void CDiagramEditor::DrawMargins(kv::Painter* dc, const QRect& rect) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawMargins(dc, rect);
}

void CDiagramEditor::DrawGrid(kv::Painter* dc, const QRect& rect, int h, int v) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawGrid(dc, rect, h, v);
}

// Draws the cells without any background, which is why Print calls DrawBackground first.
void CDiagramEditor::DrawObjects(kv::Painter* dc, int h, int v) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawObjects(dc, h, v);
  // The same copy as in Draw, needed because this operation can be called without it.
  m_devicesOnScreen = m_paint.devicesOnScreen;
}

int CDiagramEditor::DisplayCmtWAIndex(kv::Painter* dc, int index, int y, const CVRKCurrentWorkArea* record) {
  const kv::LadderPaintView view = PaintView();
  // The painter's return value is passed through, unlike in the operations that return nothing;
  // callers get the result as it is.
  return kv::LadderScreenPainter(view, m_paint).DisplayCmtWAIndex(dc, index, y, record);
}

int CDiagramEditor::DisplayStepCount(kv::Painter* dc, int y, int ladderLine, int col, int printing,
                                     const CellRect& printRect) {
  const kv::LadderPaintView view = PaintView();
  return kv::LadderScreenPainter(view, m_paint).DisplayStepCount(dc, y, ladderLine, col, printing, printRect);
}

void CDiagramEditor::DrawRungComment(kv::Painter* dc, int row, const QString& text, int printing,
                                     const CellRect& printRect) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawRungComment(dc, row, text, printing, printRect);
}

void CDiagramEditor::DrawLineComment(kv::Painter* dc, const QString& text, int row, int line, int col, int printing,
                                     const CellRect& printRect) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawLineComment(dc, text, row, line, col, printing, printRect);
}

void CDiagramEditor::DrawRungCommentMoving(kv::Painter* dc, const QString& text, int x, int y) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawRungCommentMoving(dc, text, x, y);
}

void CDiagramEditor::DrawLineCommentMoving(kv::Painter* dc, const QString& text, int x, int y) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawLineCommentMoving(dc, text, x, y);
}

void CDiagramEditor::DrawModifyViewLineSize(kv::Painter* dc) {
  const kv::LadderPaintView view = PaintView();
  // The border being dragged and its position come from borderDrag and borderDragPos in the view,
  // so no further arguments are needed.
  kv::LadderScreenPainter(view, m_paint).DrawModifyViewLineSize(dc);
}

void CDiagramEditor::DrawLadderEnd(kv::Painter* dc, const QRect& client, int bottom) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawLadderEnd(dc, client, bottom);
}

void CDiagramEditor::DrawDragSelection(kv::Painter* dc, const QRect& rect, int h, int v) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawDragSelection(dc, rect, h, v);
}

void CDiagramEditor::DrawDragSelectionFrame(kv::Painter* dc, const CellRect& rect) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawDragSelectionFrame(dc, rect);
}

void CDiagramEditor::DrawDragSelectionFrameMoving(kv::Painter* dc, const CellRect& rect) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawDragSelectionFrameMoving(dc, rect);
}

void CDiagramEditor::DrawMoveSelectionFrame(kv::Painter* dc) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawMoveSelectionFrame(dc);
}

// Without a rectangle the painter has just the view to go by; the overload below is for callers
// that name the cells themselves.
void CDiagramEditor::DrawSelectionCell(kv::Painter* dc) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawSelectionCell(dc);
}

void CDiagramEditor::DrawSelectionCell(kv::Painter* dc, const CellRect& rect) {
  const kv::LadderPaintView view = PaintView();
  kv::LadderScreenPainter(view, m_paint).DrawSelectionCell(dc, rect);
}

void CDiagramEditor::Print(kv::Painter* dc, const QRect& rect, int a, int b) {
  if (m_pContainer == nullptr) return;
  // The selection is cleared so that its marks do not appear on the output. It is not restored
  // afterwards, so the window loses it too.
  m_pContainer->UnselectAll();
  DrawBackground(dc, rect);
  // DrawObjects expects the horizontal offset first, so b is the horizontal and a the vertical
  // one.
  DrawObjects(dc, b, a);
}
