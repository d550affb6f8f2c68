#pragma once
// The selection of the ladder editor window: its state and the passes that
// fill and empty the program container's selection arrays from a click, a
// band, the step-number strip or Select All, and the pixel rectangle of what
// is selected.
//
// A plain object: it works on the container, the window's view-line manager
// and a geometry whose state the window keeps current (zoom, margins,
// work-area width, scroll positions). Positions are view lines and view
// columns; the band and the area are kept absolute (scroll included).

#include <QRect>

class CDiagramEntity;
class CVRKLadderCmtLine;
class CVRKLadderCmtViewManager;
class CVRKLadderEntityContainer;
class CVRKLineSelectObjArray;
class CVRKSelectObjArray;

namespace kv {

class LadderViewGeometry;

class LadderSelection {
 public:
  LadderSelection() = default;
  LadderSelection(CVRKLadderEntityContainer* container, CVRKLadderCmtViewManager* views,
                  const LadderViewGeometry* geometry)
      : m_container(container), m_views(views), m_geo(geometry) {}
  void Bind(CVRKLadderEntityContainer* container, CVRKLadderCmtViewManager* views,
            const LadderViewGeometry* geometry) {
    m_container = container;
    m_views = views;
    m_geo = geometry;
  }

  // ---- State (view positions; -1 where nothing is selected) ----
  int m_anchorCol = 0;
  int m_anchorLine = 0;
  int m_curCol = 0;
  int m_curLine = 0;
  int m_anchorScrollLine = 0;
  int m_anchorScrollCol = 0;
  int m_shiftAnchorScrollLine = 0;
  int m_shiftAnchorScrollCol = 0;
  int m_shiftAnchorCol = 0;
  int m_shiftAnchorLine = 0;
  int m_selStartLine = -1;
  int m_selStartCol = -1;
  int m_selEndLine = -1;
  int m_selEndCol = -1;
  int m_selLineFrom = -1;
  int m_selLineTo = -1;
  int m_moveStartLine = -1;
  int m_moveStartCol = -1;
  int m_moveEndLine = -1;
  int m_moveEndCol = -1;
  int m_moveLineFrom = -1;
  int m_moveLineTo = -1;
  int m_bandState = 0;
  int m_lineBlockMode = 0;
  int m_lineSelection = 0;
  int m_pasteLineBlock = 0;
  int m_selectAll = 0;
  int m_anchorOnVLink = 0;
  int m_cursorOnVLink = 0;
  int m_selFirstColVLink = 0;
  int m_selLastColVLink = 0;
  int m_moveArmed = 0;
  int m_downOnVLink = 0;
  int m_outlinePhase = 0;

  // ---- Area ----
  // The area, its moving copy and both line ranges (scroll added by the
  // caller where the values are relative).
  void SetSelPositionInfo(int l1, int c1, int l2, int c2);
  // The band from the anchor to the cursor, relative to the scroll position
  // of the geometry: first and last view line and column.
  void GetCursorSelectionRect(int& l1, int& c1, int& l2, int& c2) const;

  // ---- Clearing ----
  // Undoes every record by kind, deletes it and resets the area.
  void ClearSelectObjArray(CVRKSelectObjArray& array);
  // Undoes every record's selection mark by kind and deletes the records
  // (the area stays as it is).
  static void UnselectAndDelete(CVRKSelectObjArray& array);
  // The same for whole lines: their marks go, the records are deleted.
  static void UnselectAndDeleteLines(CVRKLineSelectObjArray& lines);
  void ClearLineSelectObjArray(CVRKLineSelectObjArray& array);
  // Both of the container's arrays.
  void ClearSelectObjArray();

  // ---- Passes ----
  // The band from the anchor to the cursor: 0 selected (or nothing to
  // select), -1 the band runs from ordinary lines into the END line, -2 the
  // band lies on the END line without a cell there.
  int SelectObjArray(int fromBand);
  // Whole lines of the band (fromStored 0) or of the stored line range.
  int SelectLineObjArray(int fromStored);
  // Every view line, columns 0 .. W.
  void SelectAll();
  // The click in the rung-comment line or the line-comment area of a view
  // line: 1 when a comment was selected (the move is then armed).
  int SelectCommentAt(int viewLine, int viewCol);

  // Deletes every record without touching the cells and lines it names.
  static void CancelSelectObjArray(CVRKSelectObjArray& array);

  // ---- The keyboard band ----
  // Shift with a navigation key: the band from the anchor to the cursor
  // (already moved) is selected anew; onLink is the keyboard cursor's
  // on-link flag. The result of SelectObjArray.
  int ExtendBandByKey(int onLink);
  // The same key without Shift: the selection goes, the anchor moves to the
  // cursor.
  void MoveAnchorByKey(int onLink);

  // ---- Moving copy ----
  // The area and line range shifted by the drag distance (cursor - anchor).
  void MoveSelectPoint();

  // ---- Handing the selection on ----
  // A band from column 0 that reaches a line's output cell becomes a line
  // selection.
  void SetLineBlockFlag();
  // Fresh records (the caller's) of what is selected and the model-line
  // span; 0 with a rung comment or a cell that is no output cell, else 1.
  int GetSelectedObjArray(CVRKSelectObjArray& out, int& lineMin, int& lineMax);
  // The model-line span (lineMin/lineMax) and the original-line span of the
  // records' view positions; -1 where none.
  void GetStartEndLineNo(const CVRKSelectObjArray& array, int& orgMin, int& orgMax, int& lineMin,
                         int& lineMax) const;
  // The same for the container's selection and its line records.
  void GetStartEndLineNoForLineBlock(int& orgMin, int& orgMax, int& lineMin, int& lineMax) const;
  // SetEditInfo(value) on the cell of every cell and line-comment record and
  // on the line of every other record.
  static void SetAllEditInfo(CVRKSelectObjArray& array, int value);

  // ---- Queries ----
  // 1 unless line first enters, or line last leaves, an output box that
  // spans several lines through the middle.
  int CheckEditMultiLineBlock(int first, int last) const;
  int CheckAddMultiLineBlock(int line) const;
  // (left column, top line, right column, bottom line) of the selection.
  QRect GetSelectionRect(int moving) const;
  // The selection in pixels, adjusted for selected vertical links.
  QRect GetSelectionInvertRect(int moving) const;
  // The line form in pixels of view lines first .. last.
  QRect GetLineSelectionInvertRect(int first, int last) const;
  // Widens or narrows a pixel rectangle for selected vertical links: by the
  // selection's link members when `hasSelection`, else by the band's ends.
  QRect GetVLineNormal(const QRect& rect, bool hasSelection) const;
  // The band in pixels; `single` 1 when anchor and cursor are one cell and
  // no link changed the rectangle.
  QRect GetDragSelectionInvertRect(int& single) const;
  // The anchor cell in pixels (all -1 when the anchor was on a link; the
  // link zone when anchor and cursor share a column and the cursor is on a
  // link).
  QRect GetDragOrgSelectionInvertRect(int& single) const;
  // The rectangle the selection fill covers: the selection (line form for
  // a line selection) when `hasSelection` and no band is being dragged,
  // else the band's line form in line-block mode, else the band unless it
  // is one cell. 0 when there is none.
  int GetDragSelectionRgn(QRect& out, bool hasSelection) const;
  // The cursor frame: the cell square of the cursor (col, line relative to
  // the scroll position), or the link zone of a link `vWidth` wide when
  // `onLink`.
  QRect GetCellSelectionRect(int col, int line, bool onLink, int vWidth) const;
  // A rung comment's place, its line in the model and its first row in this
  // view, as the one it was taken from and the one it goes to.
  void SetRungCommentPositions(CVRKLadderCmtLine* line, int modelLine, int viewLine) const;

 private:
  int Width() const;
  // The pixel rectangle of view cells (relative) c1..c2 by l1..l2.
  QRect CellsInPixels(int l1, int c1, int l2, int c2) const;
  int ViewIndex() const;
  int ModelLineOfView(int viewLine) const;
  bool HasVLinkAt(int viewLine, int viewCol) const;
  CDiagramEntity* CellAt(int viewLine, int viewCol) const;
  // The view line and column that show a piece of the multi-cell item
  // whose piece `shown` stands at (viewLine, viewCol); (viewLine, viewCol)
  // itself when no row shows the piece.
  void PiecePlace(const CDiagramEntity* piece, const CDiagramEntity* shown, int& viewLine, int& viewCol) const;
  void RecordCell(CVRKSelectObjArray& sel, CDiagramEntity* cell, int kind);

  CVRKLadderEntityContainer* m_container = nullptr;
  CVRKLadderCmtViewManager* m_views = nullptr;
  const LadderViewGeometry* m_geo = nullptr;
};

}  // namespace kv
