// The ladder editor window: conversions, scrolling, zoom, the work-area
// width and its border, and keeping the view lines in step after edits.

#include <QScrollBar>

#include <algorithm>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderScreenPainter.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"

// Viewport sizes are copied into m_geo on every call, so a caller that measures through Geometry()
// works with the window's present size. Code that reads m_geo.clientWidth or clientHeight directly
// must call SyncClientSize first, as the scroll methods below do.
const kv::LadderViewGeometry& CDiagramEditor::Geometry() const {
  SyncClientSize();
  return m_geo;
}

// Writes m_geo from a const method, which lets the read-only conversions refresh the size before
// they measure.
void CDiagramEditor::SyncClientSize() const {
  m_geo.clientWidth = viewport()->width();
  m_geo.clientHeight = viewport()->height();
}

// ---- Zoom and virtual size ----

void CDiagramEditor::SetZoom(double zoom) {
  // ClampZoom comes first because the comment rows and the scroll ranges below are worked out from
  // the stored zoom. The rows are refitted before the scroll bars, since the number of view rows
  // feeds the vertical range.
  m_geo.zoom = m_geo.ClampZoom(zoom);
  RefitRungCommentRows();
  SetupScrollbars();
  Redraw();
}

// ---- Rung comments of several rows ----

void CDiagramEditor::SetRungCommentsFitText(bool fit) {
  // An unchanged setting returns early and so saves laying out the whole program again.
  if (fit == RungCommentsFitText()) return;
  if (fit) {
    // The callback captures this, so the view manager may call it only while the editor exists.
    m_views.SetCommentRows([this](const QString& text, int width) { return RungCommentRowsFor(text, width); });
  } else {
    m_views.SetCommentRows(nullptr);
  }
  // The callback takes effect only when rows are laid out, so a loaded program is laid out at
  // once. Without a program the setting just waits for the next layout.
  if (m_pContainer != nullptr) {
    LayOutViewRows(0);
    SetupScrollbars();
    Redraw();
  }
}

int CDiagramEditor::RungCommentRowsFor(const QString& text, int width) const {
  // An empty comment still takes one row, so the rung keeps a place in the view.
  if (text.isEmpty()) return 1;
  // Measured through the window's kept layouts: a rebuild of the rows lays
  // out only the comments it has not seen in this font and width.
  kv::LadderPaintRecord record;
  return kv::LadderScreenPainter(PaintView(), record).RungCommentRows(nullptr, text, width);
}

void CDiagramEditor::RefitRungCommentRows() {
  // Zoom changes the row count only while comments are fitted to their text; otherwise the
  // existing layout stays valid.
  if (!RungCommentsFitText() || m_pContainer == nullptr) return;
  LayOutViewRows(0);
}

QSize CDiagramEditor::GetVirtualSize() const {
  SyncClientSize();
  if (m_pContainer == nullptr) return QSize(m_geo.clientWidth, m_geo.clientHeight);
  const int w = m_pContainer->GetVirtualWidth();
  const int h = m_pContainer->GetVirtualHeight();
  // A width or height of 0 in the container counts as not set, and the client size takes its
  // place. Each dimension falls back on its own.
  return QSize(w != 0 ? w : m_geo.clientWidth, h != 0 ? h : m_geo.clientHeight);
}

void CDiagramEditor::SetInternalVirtualSize(const QSize& size) {
  if (m_pContainer == nullptr) return;
  // Only a real change reaches the container and the scroll bars. The modified mark is left to
  // SetVirtualSize, so this method can adjust the size without making the program count as edited.
  if (QSize(m_pContainer->GetVirtualWidth(), m_pContainer->GetVirtualHeight()) != size) {
    m_pContainer->SetVirtualSize(size.width(), size.height());
    SetupScrollbars();
    Redraw();
  }
}

void CDiagramEditor::SetVirtualSize(const QSize& size) {
  if (m_pContainer == nullptr) return;
  SetInternalVirtualSize(size);
  // The mark is set even when the size was already the same, because SetInternalVirtualSize does
  // not report whether it changed anything.
  m_pContainer->SetModified(1);
}

void CDiagramEditor::SetLadderScrollSize() {
  // The virtual width is four columns more than the work area: a work area of 10 columns gives 14.
  SetVirtualSize(QSize(m_geo.workAreaWidth + 4, kv::LadderViewGeometry::kVirtualLines));
}

// ---- Conversions ----

int CDiagramEditor::GetWALineCol(int x, int y, int& line, int& col) const {
  line = Geometry().WALineIndexIn(y, ViewLineCount());
  col = GetWAColIndex(y, x);
  return 1;
}

int CDiagramEditor::GetWALineCol(int drawMode, int vLinkFlag, int x, int y, int& line, int& col) const {
  line = Geometry().WALineIndexIn(y, ViewLineCount());
  col = GetWAColIndex(drawMode, vLinkFlag, y, x);
  return 1;
}

int CDiagramEditor::GetWALineCol(CDiagramEntity* cell, int x, int y, int& line, int& col) const {
  // The cell's own ladder code and vertical link flag take the place of the draw mode, so the
  // position is worked out as if that cell were being drawn. This path gives 1 whatever lies at
  // the position.
  if (cell != nullptr) return GetWALineCol(cell->GetLadderCode(), cell->GetVLadderFlag(), x, y, line, col);
  GetWALineCol(x, y, line, col);
  return m_pContainer != nullptr && m_pContainer->GetAtCmt(line, col, 0) != nullptr ? 1 : 0;
}

int CDiagramEditor::GetWACurLineIndex(int viewLine) const {
  const CVRKCurrentWorkArea* wa = m_views.GetAt(viewLine);
  return viewLine >= 0 && wa != nullptr ? wa->m_nLineNo : -1;
}

void CDiagramEditor::GetWACurLineColIndex(int& line, int& col, int viewLine, int waCol) const {
  // Both results are set to -1 before the lookup, so a missing row or program shows as -1.
  // GetWACurColIndex relies on this for its own answer.
  line = -1;
  col = -1;
  const CVRKCurrentWorkArea* wa = viewLine >= 0 ? m_views.GetAt(viewLine) : nullptr;
  if (wa == nullptr || m_pContainer == nullptr) return;
  wa->GetWAColToCmtCol(line, col, 0, waCol, m_pContainer->GetColSize(), m_geo.workAreaWidth);
}

int CDiagramEditor::GetWACurColIndex(int viewLine, int waCol) const {
  int line = -1;
  int col = -1;
  GetWACurLineColIndex(line, col, viewLine, waCol);
  return col;
}

void CDiagramEditor::GetCurLineCol(int col, int viewLine, int& line, int& gridCol) const {
  const CVRKCurrentWorkArea* wa = m_views.GetAt(std::max(viewLine - m_geo.vScroll, 0));
  line = wa != nullptr ? wa->m_nLineNo : -1;
  // A wrapped row begins at its first grid column: column 3 of a row whose m_nFirstCol is 10 is
  // grid column 13. Without a row, line becomes -1 and the column passes through unchanged.
  gridCol = col + (wa != nullptr ? wa->m_nFirstCol : 0);
}

CVRKCurrentWorkArea* CDiagramEditor::GetCurrentWorkAreaFromCmtColIndex(int& viewLine, int line, int col) const {
  return m_views.GetCurrentWorkAreaFromCmtColIndex(viewLine, line, col);
}

// Walks up from the higher of the two rows to the first row of the same ladder line. For a line
// shown on rows 5 to 7, the pair 7 and 6 starts at 6 and sets out to 5. On a rung comment or a
// missing row out keeps its old value, so the caller must set it beforehand.
void CDiagramEditor::GetStartWALineBlock(int& out, int a, int b) const {
  const int row = std::min(a, b);
  const CVRKCurrentWorkArea* wa = row >= 0 ? m_views.GetAt(row) : nullptr;
  if (wa == nullptr || m_pContainer == nullptr || m_pContainer->IsRungComment(wa->m_nLineNo)) return;
  // The line's rows lie among the rows of its rung, its first one above.
  for (int r = row; r >= 0; --r) {
    const CVRKCurrentWorkArea* w = m_views.GetAt(r);
    if (w == nullptr || m_pContainer->IsRungComment(w->m_nLineNo)) return;
    if (w->m_nLineNo == wa->m_nLineNo && w->m_nRowIndex == 0) {
      out = r;
      return;
    }
  }
}

// The counterpart of GetStartWALineBlock: it starts at the lower row and walks down. For a line on
// rows 5 to 7, the pair 5 and 6 starts at 6 and stops at 7, where row index 2 plus 1 equals the
// line's row count of 3. Here too out is untouched when no end is found.
void CDiagramEditor::GetEndWALineBlock(int& out, int a, int b) const {
  const int row = std::max(a, b);
  const CVRKCurrentWorkArea* wa = row >= 0 ? m_views.GetAt(row) : nullptr;
  if (wa == nullptr || m_pContainer == nullptr || m_pContainer->IsRungComment(wa->m_nLineNo)) return;
  for (int r = row; r < ViewLineCount(); ++r) {
    const CVRKCurrentWorkArea* w = m_views.GetAt(r);
    if (w == nullptr || m_pContainer->IsRungComment(w->m_nLineNo)) return;
    if (w->m_nLineNo == wa->m_nLineNo && w->m_nRowIndex + 1 == w->m_nLineRowCount) {
      out = r;
      return;
    }
  }
}

int CDiagramEditor::GetWAHerizCellCnt(int line, int offset) const {
  const int width = m_geo.workAreaWidth;
  CVRKLadderCmtLine* cmtLine = m_pContainer != nullptr ? m_pContainer->GetCmtLine(line) : nullptr;
  if (cmtLine == nullptr) return width;
  int index = offset + width;
  // A line that ends before the full width is reached gives its own size, so the cell read below
  // stays within the line.
  if (index >= cmtLine->GetSize()) return cmtLine->GetSize();
  auto isBox = [](const CDiagramEntity* cell) {
    if (cell == nullptr) return false;
    const int code = cell->GetLadderCode();
    return code == 128 || code == 129 || code == 130 || code == 2432;
  };
  // A break is moved only when it would fall on a box cell. With offset 0, width 10 and box cells
  // at 8 to 11, the walk goes back from 10 to 8, so the box is not cut in two.
  if (!isBox(cmtLine->GetCell(index))) return index;
  while (index > 0 && isBox(cmtLine->GetCell(index - 1))) --index;
  return index;
}

int CDiagramEditor::GetCurrentWorkAreaList(const QRect& rect, int& out) const {
  // The out parameter is always 0; the count comes back as the return value and depends only on
  // the rectangle's bottom edge.
  out = 0;
  return Geometry().CurrentWorkAreaListCount(rect.y() + rect.height());
}

namespace {
// Copies values into the existing record instead of replacing the object, so pointers already
// handed out by GetWorkAreaRecord stay valid.
void CopyFields(CVRKCurrentWorkArea& to, const CVRKCurrentWorkArea& from) {
  to.m_nLineNo = from.m_nLineNo;
  to.m_nRowIndex = from.m_nRowIndex;
  to.m_nFirstCol = from.m_nFirstCol;
  to.m_nLastCol = from.m_nLastCol;
  to.m_nPrevRow = from.m_nPrevRow;
  to.m_nNextRow = from.m_nNextRow;
}
}  // namespace

// Writes straight into a row of the view manager, while the three-argument overload works on
// m_workAreas. A missing row gives 0 and changes nothing.
int CDiagramEditor::SetCurrentWorkAreaInfo(int index, int line, int wrap, int first, int last, int previous,
                                           int next) {
  CVRKCurrentWorkArea* wa = index >= 0 ? m_views.GetAt(index) : nullptr;
  if (wa == nullptr) return 0;
  wa->m_nLineNo = line;
  wa->m_nRowIndex = wrap;
  wa->m_nFirstCol = first;
  wa->m_nLastCol = last;
  wa->m_nPrevRow = previous;
  wa->m_nNextRow = next;
  return 1;
}

int CDiagramEditor::SetCurrentWorkAreaInfo(int index, int row, int col) {
  // The spare records form a single row, so only row 0 is accepted and col picks the record. Both
  // indexes are checked before the copy.
  if (row != 0 || col < 0 || col >= static_cast<int>(m_spareWorkAreas.size()) || index < 0 ||
      index >= static_cast<int>(m_workAreas.size()))
    return 0;
  CopyFields(*m_workAreas[static_cast<size_t>(index)], *m_spareWorkAreas[static_cast<size_t>(col)]);
  return 1;
}

// The record stays owned by m_workAreas: callers must not delete it, and it is gone once the list
// drops it.
const CVRKCurrentWorkArea* CDiagramEditor::GetWorkAreaRecord(int index) const {
  return index >= 0 && index < static_cast<int>(m_workAreas.size()) ? m_workAreas[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

int CDiagramEditor::PtInVLineRect(int /*mode*/, const QPoint& p) const {
  return Geometry().PtInVLineRect(p.y(), p.x()) ? 1 : 0;
}

// ---- Scroll bars ----

void CDiagramEditor::SetBar(bool horizontal, const kv::ScrollRange& range, int pos) {
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  // A scroll bar's value is the first visible position, so the last page is taken off the range. A
  // range of 0 to 99 with a page of 20 can reach 80, which shows 80 to 99.
  const int reachable = range.page > 0 ? std::max(range.min, range.max - range.page + 1) : range.max;
  // With signals blocked, setting the range and value does not come back as a scroll by the user.
  // Qt's own reaction to the new value is silenced too, hence the explicit viewport update at the
  // end.
  const QSignalBlocker block(bar);
  bar->setRange(range.min, reachable);
  bar->setPageStep(std::max(range.page, 1));
  bar->setSingleStep(1);
  bar->setValue(pos);
  viewport()->update();
}

void CDiagramEditor::SetupScrollbars() {
  if (m_nSetupDepth > 0) return;  // a bar shown or hidden resizes the viewport
  ++m_nSetupDepth;
  SyncClientSize();
  const QSize virtualSize = GetVirtualSize();
  const kv::LadderViewGeometry::ScrollSetup s =
      m_geo.SetupScrollbars(virtualSize.width(), virtualSize.height(), m_views.GetLineScroll());
  // The geometry may settle on another line scroll than the view manager holds; it is written back
  // so that both work with the same figure next time.
  if (s.lineScroll != m_views.GetLineScroll()) m_views.SetLineScroll(s.lineScroll);
  m_hRange = s.h;
  m_vRange = s.v;
  setHorizontalScrollBarPolicy(s.hWanted ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(s.vWanted ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  SetBar(true, m_hRange, m_geo.hScroll);
  SetBar(false, m_vRange, m_geo.vScroll);
  --m_nSetupDepth;
}

void CDiagramEditor::GetStartScrollPos(int& h, int& v) const {
  h = m_geo.hScroll;
  v = m_geo.vScroll;
}

void CDiagramEditor::SetStartScrollPos(int h, int v) {
  // Each axis moves only when its bar has a range to move in; otherwise the old position stays.
  // Callers must therefore read m_geo afterwards and not assume that h and v were reached, as
  // FindPositionView does for its cursor.
  if (m_vRange.max != m_vRange.min) {
    SetVScroll(v);
    Redraw();
  }
  if (m_hRange.max != m_hRange.min) {
    SetHScroll(h);
    Redraw();
  }
}

void CDiagramEditor::SetHScroll(int pos) {
  SyncClientSize();
  bool grow = false;
  // This first call is made only for its grow answer, and the limited position is thrown away. If
  // the range has to grow, the bars are set up again, and the second call limits the same request
  // against the new range.
  m_geo.LimitHScroll(pos, m_hRange, grow);
  if (grow && (m_hRange.max != 0 || m_hRange.page != 0)) {
    // Growth goes one column at a time and stops once the saved width has passed the work area by
    // more than four columns.
    if (m_geo.savedWorkAreaWidth <= m_geo.workAreaWidth + 4) ++m_geo.savedWorkAreaWidth;
    SetupScrollbars();
  }
  m_geo.hScroll = m_geo.LimitHScroll(pos, m_hRange, grow);
  SetBar(true, m_hRange, m_geo.hScroll);
  SetSelectionPoint();
}

// Works in the same two passes as SetHScroll, but the range grows through the view manager's line
// scroll, which is added to only while it is below the number of view rows.
void CDiagramEditor::SetVScroll(int pos) {
  SyncClientSize();
  bool grow = false;
  m_geo.LimitVScroll(pos, m_vRange, ViewLineCount(), grow);
  if (grow && (m_vRange.max != 0 || m_vRange.page != 0)) {
    if (m_views.GetLineScroll() < ViewLineCount()) m_views.AddLineScroll();
    SetupScrollbars();
  }
  m_geo.vScroll = m_geo.LimitVScroll(pos, m_vRange, ViewLineCount(), grow);
  SetBar(false, m_vRange, m_geo.vScroll);
  SetSelectionPoint();
}

int CDiagramEditor::HScroll(int delta) {
  setFocus();
  const int before = m_geo.hScroll;
  const int h = m_geo.hScroll;
  // With 20 virtual columns and 10 visible ones, a step is tried up to position 11, as 11 + 10 - 2
  // is 19. From 12 on only a delta of -1 gets through.
  if (h + Geometry().VisibleColumns() - 2 < GetVirtualSize().width() || (h > 0 && delta == -1)) {
    SetHScroll(h + delta);
    if (m_geo.hScroll != before) Redraw();
  }
  SetSelectionPoint();
  // The difference tells the caller how far the view really moved, which is 0 when the limit held
  // it in place.
  return m_geo.hScroll - before;
}

int CDiagramEditor::VScroll(int delta) {
  setFocus();
  const int before = m_geo.vScroll;
  SyncClientSize();
  // When all virtual lines fit into the client height there is nothing to scroll, and the method
  // returns 0.
  if (m_geo.clientHeight / GetLadderHeight() < GetVirtualSize().height()) {
    SetVScroll(m_geo.vScroll + delta);
    if (m_geo.vScroll != before) Redraw();
  }
  SetSelectionPoint();
  return m_geo.vScroll - before;
}

// Each call moves at most one cell per axis, so a point held outside the window needs repeated
// calls to keep scrolling. Past a corner both axes move.
void CDiagramEditor::ScrollPoint(const QPoint& window) {
  SyncClientSize();
  if (window.x() >= m_geo.clientWidth) HScroll(1);
  if (window.x() < 0) HScroll(-1);
  if (window.y() >= m_geo.clientHeight) VScroll(1);
  if (window.y() < 0) VScroll(-1);
}

void CDiagramEditor::OnHScroll(int code, int thumb) {
  setFocus();
  SetHScroll(kv::LadderViewGeometry::ScrollActionPosition(code, m_geo.hScroll, thumb, m_hRange));
  SetSelectionPoint();
  Redraw();
}

void CDiagramEditor::OnVScroll(int code, int thumb) {
  setFocus();
  SetVScroll(kv::LadderViewGeometry::ScrollActionPosition(code, m_geo.vScroll, thumb, m_vRange));
  SetSelectionPoint();
  Redraw();
}

void CDiagramEditor::OnMouseWheel(int /*flags*/, int delta, const QPoint& /*point*/) {
  if (m_nScrollWheelMode == 0) {
    const bool scrollable = m_vRange.max != m_vRange.min;
    const int lines = kv::LadderViewGeometry::WheelLines(delta, scrollable);
    if (scrollable) {
      SetVScroll(m_geo.vScroll - lines);
      Redraw();
    }
  } else if (m_nScrollWheelMode == 1) {
    // Here a delta of zero or more lowers the zoom by one step and a negative one raises it;
    // SetZoom keeps the result within its limits.
    SetZoom(delta >= 0 ? m_geo.zoom - m_geo.zoomStep : m_geo.zoom + m_geo.zoomStep);
  }
  SetSelectionPoint();
}

void CDiagramEditor::OnSize(int /*width*/, int /*height*/) {
  // The passed sizes are not needed, because the client size is read from the viewport. A resize
  // takes the view back to the first column but asks for the same row.
  SetStartScrollPos(0, m_geo.vScroll);
  SetupScrollbars();
}

// ---- Work-area width and its border ----

void CDiagramEditor::SetWorkAreaHCellCnt(int width) {
  m_nReady = 0;
  const int minimum = m_pContainer != nullptr ? m_pContainer->GetMinWorkAreaWidth() : width;
  // The program's minimum width wins over a smaller request. Without a program the requested width
  // is its own minimum.
  m_geo.workAreaWidth = std::max(width, minimum);
  LayOutViewRows(0);
  // The saved width may have grown during horizontal scrolling, so it is brought back to the work
  // area before the scroll ranges are worked out from the new layout.
  m_geo.savedWorkAreaWidth = m_geo.workAreaWidth;
  SetupScrollbars();
  ClearEditorFlag(1);
  SetStartScrollPos(0, m_geo.vScroll);
  m_nReady = 1;
}

void CDiagramEditor::ComputeViewLineSize(const QPoint& zoomedPoint) {
  m_viewLineSizeDragPos = zoomedPoint;
  Redraw();
}

void CDiagramEditor::ModifyViewLineSize(const QPoint& unzoomedPoint) {
  const int minimum = m_pContainer != nullptr ? m_pContainer->GetMinWorkAreaWidth() : 8;
  const int maximum = m_pContainer != nullptr ? m_pContainer->GetMaxWorkAreaWidth() : 32;
  // The border position is turned into a width between the program's limits, or between 8 and 32
  // columns without a program. SetWorkAreaHCellCnt then lays out the rows for it.
  const int width = Geometry().BorderWidth(unzoomedPoint.x(), minimum, maximum);
  m_geo.workAreaWidth = width;
  m_geo.savedWorkAreaWidth = width;
  SetWorkAreaHCellCnt(width);
  Redraw();
}

void CDiagramEditor::GetViewLineManagerForPrint(CVRKLadderCmtViewManager* views, int width) {
  // The rows go into the caller's view manager at the print width, so the window's own rows keep
  // their layout.
  if (views != nullptr) views->CreateWAInfoAllLines(width, 0);
}

// ---- Keeping view lines in step ----

bool CDiagramEditor::HoldsViewUpdate() {
  if (m_nHeldViewUpdates <= 0) return false;
  m_bViewUpdateHeld = true;
  return true;
}

void CDiagramEditor::UpdateLadderAllView_Cmt(int a, int b, int c, int d) {
  if (m_pContainer == nullptr) return;
  if (HoldsViewUpdate()) return;
  CVRKMessageEventInfo info;
  info.m_nRowFlag = 0;
  info.m_lines = {a, b, c, d};
  m_pContainer->UpdateLadderView(&info, this, 0);
}

void CDiagramEditor::UpdateLadderAllView_Wa(int a, int b, int c, int d) {
  if (m_pContainer == nullptr) return;
  if (HoldsViewUpdate()) return;
  CVRKMessageEventInfo info;
  info.m_nRowFlag = 1;
  info.m_rows = {a, b, c, d};
  m_pContainer->UpdateLadderView(&info, this, 0);
}

void CDiagramEditor::UpdateLadderAllView_WaToCmt(int a, int b, int c, int d) {
  if (m_pContainer == nullptr) return;
  if (HoldsViewUpdate()) return;
  CVRKMessageEventInfo info;
  info.m_nRowFlag = 0;
  // View rows are numbered by this window's own layout, so they are turned into ladder lines
  // before they are sent out. A negative c or d is read as row 0, while a and b are passed on as
  // they are.
  info.m_lines = {info.GetCmtLineIndex(m_views, a), info.GetCmtLineIndex(m_views, b),
                  info.GetCmtLineIndex(m_views, std::max(c, 0)), info.GetCmtLineIndex(m_views, std::max(d, 0))};
  m_pContainer->UpdateLadderView(&info, this, 0);
}

bool CDiagramEditor::ShowsViewRows() const {
  return isVisible() && viewport()->width() > 0 && viewport()->height() > 0;
}

void CDiagramEditor::EnsureViewRows() {
  if (!m_bViewRowsStale) return;
  m_bViewRowsStale = false;
  if (m_pContainer == nullptr) return;
  // Lays out directly, since LayOutViewRows would put the work off again in a hidden window.
  // Methods that look up rows, such as FindPositionView, call this first and then find current
  // rows even when nothing is shown.
  m_views.CreateWAInfoAllLines(m_geo.workAreaWidth, m_nPutOffReset);
  m_nPutOffReset = 0;
  SetupScrollbars();
}

bool CDiagramEditor::LayOutViewRows(int reset) {
  if (m_bRowsWhenShown && !ShowsViewRows()) {
    // Rows nobody sees wait until the window shows them; one layout then
    // stands for every change that came meanwhile.
    m_bViewRowsStale = true;
    // The larger reset is kept: a postponed 1 followed by a 0 still gives a layout with 1.
    m_nPutOffReset = std::max(m_nPutOffReset, reset);
    return false;
  }
  m_bViewRowsStale = false;
  m_nPutOffReset = 0;
  m_views.CreateWAInfoAllLines(m_geo.workAreaWidth, reset);
  // True means that the rows are current and the scroll bars can be set from them; false means
  // that the layout was put off.
  return true;
}

void CDiagramEditor::OnUpdateViewLineInfo(int kind, int a, int b, int c, int d) {
  if (kind == 100 || m_pContainer == nullptr) return;
  const int minimum = m_pContainer->GetMinWorkAreaWidth();
  // A program whose minimum has outgrown the work area needs every row wrapped again, so the
  // single lines passed in no longer matter.
  if (m_geo.workAreaWidth < minimum) {
    m_geo.workAreaWidth = minimum;
    if (LayOutViewRows(0)) SetupScrollbars();
    return;
  }
  // Single rows can be refreshed only on top of a current layout. Stale rows, four times -1 (which
  // stands for everything) or a hidden window lead to a full layout instead.
  if (m_bViewRowsStale || (a == -1 && b == -1 && c == -1 && d == -1) || (m_bRowsWhenShown && !ShowsViewRows())) {
    if (!LayOutViewRows(1)) return;
  } else {
    // For kind 0 the four values are ladder lines and must become view rows first; for the other
    // kinds they are taken as rows already.
    if (kind == 0) {
      a = FirstViewRowOfLine(a);
      b = FirstViewRowOfLine(b);
      c = FirstViewRowOfLine(c);
      d = FirstViewRowOfLine(d);
    }
    // Lines that cannot be found among the view rows are shown anew with
    // all the others: a changed line is never left as it was drawn.
    if (m_views.RefreshUpdateViewLineInfo(m_geo.workAreaWidth, a, b, c, d) == 0 && (a != -1 || b != -1))
      m_views.CreateWAInfoAllLines(m_geo.workAreaWidth, 1);
  }
  SetupScrollbars();
}

int CDiagramEditor::FirstViewRowOfLine(int line) const {
  if (line < 0 || m_pContainer == nullptr) return -1;
  const CVRKLadderCmtLine* l = m_pContainer->GetCmtLine(line);
  if (l == nullptr) return -1;
  const int recorded = l->GetWALineNo(m_pContainer->GetViewLineInfoIndex(&m_views));
  const CVRKCurrentWorkArea* shown = recorded >= 0 && recorded < ViewLineCount() ? m_views.GetAt(recorded) : nullptr;
  // The recorded row is trusted only if that row still shows the line, because edits can shift
  // rows after the number was stored.
  if (shown != nullptr && shown->m_nLineNo == line) return recorded;
  // A line the instruction list put in place of another has no view row
  // recorded yet (or a made-up one); the rows still show its place. They
  // run in line order.
  int low = 0;
  int high = ViewLineCount();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    const CVRKCurrentWorkArea* row = m_views.GetAt(mid);
    if (row != nullptr && row->m_nLineNo < line) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  const CVRKCurrentWorkArea* row = low < ViewLineCount() ? m_views.GetAt(low) : nullptr;
  return row != nullptr && row->m_nLineNo == line ? low : -1;
}

// Rebuilds the instructions of a range of ladder lines. The container must exist, which
// RefreshRealViewLine checks. Callers may pass a line beyond either end, as the range is cut to
// the grid; if nothing remains, nothing happens.
void CDiagramEditor::ReconvertRange(int first, int last, bool overwrite) {
  CVRKLadderCmtManager* grid = m_pContainer->GetLadderCmtManager();
  if (grid == nullptr) return;
  first = std::max(first, 0);
  last = std::min(last, grid->GetSize() - 1);
  // A block the range cuts into goes whole: every line of it is converted
  // again, or the instructions of its lines outside the range are lost.
  if (CVRKLadderCmtNMManager* list = m_pContainer->GetLadderCmtNMManager(); list != nullptr && first <= last) {
    const CVRKBlockNmemonicDataList* blocks = list->GetBlockNmemonicDataList();
    int index = -1;
    if (const CVRKBlockNmemonicData* b = blocks->BX_GetBlockNmemonicData(first, index);
        b != nullptr && b->GetBlockStartLineNo() >= 0)
      first = std::min(first, b->GetBlockStartLineNo());
    if (const CVRKBlockNmemonicData* b = blocks->BX_GetBlockNmemonicData(last, index); b != nullptr)
      last = std::min(std::max(last, b->GetBlockEndLineNo()), grid->GetSize() - 1);
  }
  // All old blocks go before the first new one is made, so a fresh block cannot be deleted again
  // by a later line of the same range.
  for (int line = first; line <= last; ++line) m_pContainer->BX_DeleteBlockFromLineNo(line);
  for (int line = first; line <= last;) {
    if (overwrite && m_pContainer->IsRungComment(line)) {
      const CVRKLadderCmtLine* l = m_pContainer->GetCmtLine(line);
      if (CVRKLadderCmtNMManager* list = m_pContainer->GetLadderCmtNMManager())
        list->AddRungComment(line, l != nullptr ? l->GetRungComment() : QString(), 3);
    } else {
      m_pContainer->RefreshRealNmemonic(line, 0);
    }
    line = std::max(grid->GetEndBlockLineNo(line), line) + 1;
  }
}

void CDiagramEditor::RefreshRealViewLine(int full, int kind, int a1, int a2, int b1, int b2, int lineBlock, int, int,
                                         int, int, int, int) {
  if (m_pContainer == nullptr) return;
  // For a move between two ranges, the range that starts higher comes first.
  int f1 = a1, l1 = a2, f2 = a1, l2 = a2;
  // With a at 10 to 12 and b at 3 to 5, the first pair becomes 3 to 5 and the second 10 to 12. The
  // swap serves only the line edit runs; the conversions below still use a and b as passed.
  if (kind == 1) {
    f2 = b1;
    l2 = b2;
    if (b1 < a1) {
      std::swap(f1, f2);
      std::swap(l1, l2);
    }
  }
  const int width = m_geo.workAreaWidth;
  if (m_editState.insertMode != 0) {
    bool runAfter = false;
    if (lineBlock != 0) {
      CVRKLadderCmtManager* grid = m_pContainer->GetLadderCmtManager();
      // One line in the range for which IsNothing holds is enough to move the first edit run
      // behind the conversion; the search stops there.
      for (int line = std::max(a1, 0); grid != nullptr && line <= a2 && !runAfter; ++line) {
        const CVRKLadderCmtLine* l = m_pContainer->GetCmtLine(line);
        runAfter = l != nullptr && l->IsNothing() != 0;
      }
    }
    if (!runAfter) OnLineEditRun1(kind, f1, l1, f2, l2, 0, 0, 0);
    if (kind == 1) {
      // A move converts one extra line on each side of both ranges, so the neighbours are rebuilt
      // along with the moved lines.
      ReconvertRange(b1 - 1, b2 + 1, false);
      ReconvertRange(a1 - 1, a2 + 1, false);
    } else {
      ReconvertRange(a1, a2, false);
    }
    if (runAfter) OnLineEditRun1(kind, f1, l1, f2, l2, 0, 0, 0);
    OnLineEditRun2(f1, l1, f2, l2, 0);
    // A full refresh lays out all rows and announces four times -1, meaning everything; otherwise
    // only the two ranges are refreshed and announced.
    if (full == 1) {
      m_views.CreateWAInfoAllLines(width, 0);
      UpdateLadderAllView_Cmt(-1, -1, -1, -1);
    } else {
      m_views.RefreshUpdateViewLineInfo_Cmt(width, a1, a2, b1, b2);
      UpdateLadderAllView_Cmt(a1, a2, b1, b2);
    }
  } else {
    OnLineEditRun1(kind, f1, l1, f2, l2, 0, 0, 0);
    ReconvertRange(b1 - 1, b2 + 1, true);
    ReconvertRange(a1 - 1, a2 + 1, true);
    if (full == 1) {
      m_views.CreateWAInfoAllLines(width, 1);
      UpdateLadderAllView_Cmt(-1, -1, -1, -1);
    } else {
      m_views.RefreshUpdateViewLineInfo_Cmt(width, a1, a2, b1, b2);
      UpdateLadderAllView_Cmt(a1, a2, b1, b2);
    }
    if (kind == 1)
      OnLineEditRun2(f1, l1, f2, l2, 1);
    else
      OnLineEditRun2(b1, b2, a1, a2, 0);
  }
  SetupScrollbars();
}

// ---- Finding and tracing ----

int CDiagramEditor::FindPositionView(int line, int col, int kind) {
  EnsureViewRows();
  if (m_pContainer == nullptr) return 1;
  const int width = m_geo.workAreaWidth;
  int row = -1;
  int waCol = -1;
  // The loop does not stop at a match, so for a line wrapped over several rows the last fitting
  // row wins.
  for (int r = 0; r < ViewLineCount(); ++r) {
    const CVRKCurrentWorkArea* wa = m_views.GetAt(r);
    if (wa == nullptr || wa->m_nLineNo != line) continue;
    int c = -1;
    if (kind == 1) {
      c = 0;
    } else if (kind == 2) {
      c = width;
    } else {
      // A row without an output start column must contain the wanted column between its first and
      // last. Other rows are left to GetCmtColToWACol, whose negative answer rules the row out.
      if (wa->m_nOutStartCol < 0 && (col < wa->m_nFirstCol || col > wa->m_nLastCol)) continue;
      c = wa->GetCmtColToWACol(col, width);
      if (c < 0) continue;
    }
    row = r;
    waCol = c;
  }
  if (row < 0) return 1;
  const CDiagramEntity* cell = m_pContainer->GetAtCmt(line, col, 0);
  if (cell != nullptr && cell->GetStartPosFlag() == 2) waCol += cell->GetColOffsetNo();

  const kv::LadderViewGeometry& g = Geometry();
  const int rows = g.VLadderCount();
  const int cols = g.LadderZoomWidth() > 0 ? (g.clientWidth - (kv::Rnd(g.marginLeft * g.zoom) + 1)) / g.LadderZoomWidth() : 0;
  int v = m_geo.vScroll;
  // The view stays put while the row is visible; otherwise the row is placed in the middle. With
  // 10 visible rows, row 25 gives a start of 20.
  if (row < v || row >= v + rows) v = std::max(row - rows / 2, 0);
  int h = m_geo.hScroll;
  if (waCol < h || waCol >= h + cols) h = std::max(waCol - cols / 2, 0);
  SetStartScrollPos(h, v);
  // Subtracts the scroll position really reached, which may differ from h and v after limiting, so
  // the cursor stays on the found cell.
  m_cursorCell = QPoint(waCol - m_geo.hScroll, row - m_geo.vScroll);
  Redraw();
  return 1;
}

int CDiagramEditor::TraceView(int step) {
  if (m_pContainer == nullptr) return 0;
  CVRKBlockNmemonicData* block = nullptr;
  CVRKRealNmemonicData* instruction = m_pContainer->GetRealNmemonicData(&block, step);
  // Looks up the instruction for the step and leaves the marking and scrolling to the overload
  // below; an unknown step gives 0.
  return instruction != nullptr ? TraceView(block, instruction) : 0;
}

int CDiagramEditor::TraceView(CVRKBlockNmemonicData* /*block*/, CVRKRealNmemonicData* instruction) {
  EnsureViewRows();
  if (m_pContainer == nullptr || instruction == nullptr) return 0;
  const CObArray* cells = instruction->GetDiagramEntityPtr();
  auto* first = cells != nullptr ? dynamic_cast<CDiagramEntity*>(cells->GetAt(0)) : nullptr;
  if (first == nullptr) return 0;
  // The old mark is cleared before the new one is set. If both are the same cell, the reverse
  // order would leave it unmarked.
  if (CDiagramEntity* previous = m_pContainer->GetDebugCursorEntity()) previous->SetCurBreak(0);
  first->SetCurBreak(1);
  m_pContainer->SetDebugCursorEntity(first);

  int row = -1;
  const int c = m_views.GetCmtColIdxToWAColEx(row, first->GetLineNo(), first->GetColNo(), m_geo.workAreaWidth);
  const kv::LadderViewGeometry& g = Geometry();
  const int rows = g.VLadderCount();
  const int cols = g.VisibleColumns();
  if (row >= 0) {
    // Rows near the top are shown from 0; later ones land on the second-last visible row. With 10
    // visible rows, row 20 gives a start of 12 and appears at place 8, counted from 0. Columns
    // follow the same rule.
    const int v = row < rows - 1 ? 0 : row - rows + 2;
    const int h = c < cols - 1 ? 0 : c - cols + 2;
    SetStartScrollPos(h, v);
  }
  viewport()->update();
  return 1;
}

int CDiagramEditor::TraceView(const QString& /*text*/, int /*n*/) { return 1; }
