#pragma once
// The three small classes of the ladder grid.
//
// CVRKLadderCmtLine: one model line, one slot per column. A slot holds a
// ladder cell or null for an empty column; the line owns its cells. A line is
// a ladder line (kind 0) or a rung-comment line (kind 1, a text, no cells in
// use). The END of a program is an ordinary ladder line holding the END box.
// Besides its cells a line keeps the rung-comment text and position, the
// first step of its rung, its drawing rectangles, its rows in up to four
// editor views (view indexes 0 to 3) and a few edit marks.
//
// CVRKLadderCmt: the array of model lines; owns them.
//
// CVRKCurrentWorkArea: one view row of a model line in a wrapped editor view.
//
// Terms: a link cell has ladder code 32 and carries a horizontal flag (wire
// through the cell) and a vertical flag (wire up to the line above along the
// column). A plain horizontal link is a link cell with vertical flag 0. An
// output cell has anchor (start-position flag) 2; an output box stands in the
// last columns of its line.

#include <QString>

#include <array>
#include <vector>

#include "CellRect.h"
#include "foundation/device_map/ObArray.h"
#include "ladder_editor/model/VRKSelectObj.h"

class CDiagramEntity;
class CDiagramEntityContainer;
class CVRKCurrentWorkArea;
class CVRKLadderCmtManager;
class CVRKLadderCmtViewManager;
class CVRKUserFuncEntity;

class CVRKLadderCmtLine : public CObArray {
 public:
  // Editor views a line keeps rows for.
  static constexpr int kViewCount = 4;

  CVRKLadderCmtLine() = default;
  // Deletes every cell in its slots.
  ~CVRKLadderCmtLine() override;
  CVRKLadderCmtLine(const CVRKLadderCmtLine&) = delete;
  CVRKLadderCmtLine& operator=(const CVRKLadderCmtLine&) = delete;

  // The cell in the slot; null for an empty or missing slot.
  CDiagramEntity* GetCell(int col) const;

  // A new line with the members CopyTo copies; no slots. The arguments are
  // not used.
  virtual CVRKLadderCmtLine* Clone(CDiagramEntityContainer* container, CVRKLadderCmtViewManager* views);
  // Copies the rung-comment positions, the per-view rows, kind, text and user
  // function into the target; cells, rectangles, step, flags and paste rows
  // stay.
  void CopyTo(CVRKLadderCmtLine* target) const;

  // Edit marks.
  void SetAddLineFlag(int v) { m_nAddLineFlag = v; }
  int GetAddLineFlag() const { return m_nAddLineFlag; }
  void SetDelFlag(int v) { m_nDelFlag = v; }
  int GetDelFlag() const { return m_nDelFlag; }
  void SetEditInfo(int v) { m_nEditInfo = v; }
  int GetEditInfo() const { return m_nEditInfo; }
  void SetTmpInsertColSize(int v) { m_nTmpInsertColSize = v; }
  int GetTmpInsertColSize() const { return m_nTmpInsertColSize; }
  // Kind 2 (the END line) is stored as 0: the END line is a ladder line.
  void SetLineKind(int kind) { m_nLineKind = kind == 2 ? 0 : kind; }
  int GetLineKind() const { return m_nLineKind; }

  // Rung-comment position in the model.
  int GetRungCommentLineNo() const { return m_nRungCommentLineNo; }
  void SetRungCommentLineNo(int v) { m_nRungCommentLineNo = v; }
  int GetRungCommentColNo() const { return m_nRungCommentColNo; }
  void SetRungCommentColNo(int v) { m_nRungCommentColNo = v; }
  int GetRungCommentOrgLineNo() const { return m_nRungCommentOrgLineNo; }
  void SetRungCommentOrgLineNo(int v) { m_nRungCommentOrgLineNo = v; }
  int GetRungCommentOrgColNo() const { return m_nRungCommentOrgColNo; }
  void SetRungCommentOrgColNo(int v) { m_nRungCommentOrgColNo = v; }

  // Paste rows.
  int GetWAPasteLineNo() const { return m_nWAPasteLineNo; }
  void SetWAPasteLineNo(int v) { m_nWAPasteLineNo = v; }
  int GetWAOrgPasteLineNo() const { return m_nWAOrgPasteLineNo; }
  void SetWAOrgPasteLineNo(int v) { m_nWAOrgPasteLineNo = v; }
  int GetWAPasteRungLineNo() const { return m_nWAPasteRungLineNo; }
  void SetWAPasteRungLineNo(int v) { m_nWAPasteRungLineNo = v; }
  int GetWAOrgPasteRungLineNo() const { return m_nWAOrgPasteRungLineNo; }
  void SetWAOrgPasteRungLineNo(int v) { m_nWAOrgPasteRungLineNo = v; }

  // Per-view members. A view index outside 0 to 3 is ignored by the setters;
  // the getters then give the construction value.
  int GetWALineNo(int view) const { return Read(m_waLineNo, view, -1); }
  void SetWALineNo(int view, int n) { Write(m_waLineNo, view, n); }
  int GetWALineCount(int view) const { return Read(m_waLineCount, view, 0); }
  void SetWALineCount(int view, int n) { Write(m_waLineCount, view, n); }
  int GetWABlkLineCount(int view) const { return Read(m_waBlkLineCount, view, 0); }
  void SetWABlkLineCount(int view, int n) { Write(m_waBlkLineCount, view, n); }
  int GetWARungCommentLineNo(int view) const { return Read(m_waRungCommentLineNo, view, 0); }
  void SetWARungCommentLineNo(int view, int n) { Write(m_waRungCommentLineNo, view, n); }
  int GetWARungCommentColNo(int view) const { return Read(m_waRungCommentColNo, view, 0); }
  void SetWARungCommentColNo(int view, int n) { Write(m_waRungCommentColNo, view, n); }
  int GetWARungCommentOrgLineNo(int view) const { return Read(m_waRungCommentOrgLineNo, view, 0); }
  void SetWARungCommentOrgLineNo(int view, int n) { Write(m_waRungCommentOrgLineNo, view, n); }
  int GetWARungCommentOrgColNo(int view) const { return Read(m_waRungCommentOrgColNo, view, 0); }
  void SetWARungCommentOrgColNo(int view, int n) { Write(m_waRungCommentOrgColNo, view, n); }

  // Rectangles; the four-int forms take left, top, width and height.
  void GetLineRect(CellRect& out) const { out = m_lineRect; }
  CellRect GetLineRect() const { return m_lineRect; }
  void SetLineRect(int x, int y, int cx, int cy) { m_lineRect = CellRect(x, y, x + cx, y + cy); }
  void SetLineRect(const CellRect& r) { m_lineRect = r; }
  void GetOrgLineRect(CellRect& out) const { out = m_orgLineRect; }
  CellRect GetOrgLineRect() const { return m_orgLineRect; }
  void SetOrgLineRect(int x, int y, int cx, int cy) { m_orgLineRect = CellRect(x, y, x + cx, y + cy); }
  void SetOrgLineRect(const CellRect& r) { m_orgLineRect = r; }

  void SetSelect(int v) { m_nSelect = v; }
  int GetSelect() const { return m_nSelect; }
  void SetUserFuncKind(int v) { m_nUserFuncKind = v; }
  int GetUserFuncKind() const { return m_nUserFuncKind; }
  // The function whose body starts on this line; not owned.
  void SetUserFuncEntity(CVRKUserFuncEntity* f) { m_pUserFunc = f; }
  CVRKUserFuncEntity* GetUserFuncEntity() const { return m_pUserFunc; }
  void SetStartStepNo(int v) { m_nStartStepNo = v; }
  int GetStartStepNo() const { return m_nStartStepNo; }
  void SetRungComment(const QString& text) { m_strRungComment = text; }
  void GetRungComment(QString& out) const { out = m_strRungComment; }
  QString GetRungComment() const { return m_strRungComment; }
  int GetRungFirst() const { return m_nRungFirst; }
  void SetRungFirst(int v) { m_nRungFirst = v; }
  int GetRungOK() const { return m_nRungOK; }
  void SetRungOK(int v) { m_nRungOK = v; }

  // 1 when the point lies in the rectangle (right and bottom edges outside).
  int GetRungCommentHitCode(const QPoint& p, const CellRect& r) const { return r.Contains(p) ? 1 : 0; }
  int GetRungCommentHitCode(const QPoint& p) const { return GetRungCommentHitCode(p, m_lineRect); }

  // Whole-line queries.
  // Rung-comment line: isComment = 1 and 1. Otherwise isComment = 0 and 1
  // when every slot is empty.
  int IsNull(int& isComment) const;
  // 1 for a rung-comment line or when some slot holds a cell.
  int IsNothing() const;
  // 1 for a rung-comment line or when every cell is a link cell.
  int IsLadderNull() const;
  // 1 when some cell has vertical flag 1 or is a lower cell of a box of
  // several lines.
  int IsVLadderFlag() const;
  // 1 when some cell is an output cell.
  int IsCurrentLineOutLaddert() const;
  // 1 when every slot from col - 1 on holds a link cell or an output cell.
  int IsOutStream(int col) const;

  // Output and last-column queries.
  // When the last slot holds an output cell: colCount = its column count and
  // the box's first column; else colCount = 0 and -1.
  int GetOutLadderIndex(int& colCount) const;
  // The same test; returns the last cell (null without output).
  CDiagramEntity* GetOutLadderIndex(int& colCount, int& startCol) const;
  // The last column holding a cell that is neither output nor a plain
  // horizontal link; -1 when none.
  int GetLadderLastCol() const;
  // The last column holding a cell other than a plain horizontal link;
  // after = columns right of it (size - 1 when none, result -1).
  int GetLadderLastIndexNormal(int& after) const;
  // The last column of the contact part, left of the wire to the output.
  int GetLadderLastIndex(int width, int& multiLineOut) const;
  // Asked of the line below upper: the last column at which this line's
  // vertical links reach into upper.
  int GetVLineLadderLastIndex(const CVRKLadderCmtLine* upper, int width) const;
  // Trailing columns forming the wire to the output.
  int GetLadderStreamCount() const;

  // Selection queries.
  // The view-line manager is not used.
  int GetOutLadderCount(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection) const;
  CDiagramEntity* GetOutLadderInPasteLadder(CVRKSelectObjArray& selection, int viewRow) const;
  CDiagramEntity* GetLeftLadderInPasteLadder(CVRKSelectObjArray& selection, int viewRow) const;
  // Takes the first kind-1 or kind-8 record naming the cell out of the array
  // (the record is handed back, not deleted; null when none).
  CVRKSelectObj* GetDeletedEntity(CVRKSelectObjArray& selection, CDiagramEntity* cell) const;

  // Over count consecutive row arrays (object arrays of CVRKCurrentWorkArea*):
  // 0 when one with more than index rows has, at index, a row cut before a
  // box; -2 otherwise; -1 without arrays.
  int GetStartFlag(int count, CObArray* rowArrays, CVRKCurrentWorkArea* unusedRow, int unused, int index) const;
  // Lays the cells of `line` (this line or a temporary copy of it) out in
  // view rows of `width` cells and appends the rows to `rows` (the caller
  // owns them); returns their number. notEmpty becomes 1 when this line is
  // not empty; minLast is a model column that must stay in view (-1 none).
  int GetWAInfo(int& notEmpty, const CVRKLadderCmtLine* line, CObArray& rows, int lineNo, int width,
                int minLast) const;

  // ---- Free columns and wire repair ----
  // A free column is an empty slot or a link cell with horizontal flag 1.
  // The counts give 0 at once for a rung-comment line.
  // Free columns from the end down to fromCol (output cells passed; empty
  // slots count only without reserved columns, never in the last column). A
  // blocking cell ends the scan when stopAtBlock is set or need is reached
  // (pos = the column right of it), else restarts the count. pos is the last
  // column looked at (-1 none); with reserved > 0, pos = size - reserved and
  // the result is reserved + the count.
  int GetInsertCellCount(CVRKLadderCmtViewManager& views, int fromCol, int& pos, int need, int stopAtBlock,
                         int reserved) const;
  // Trailing free columns right of fromCol; output cells count when
  // skipOutput is 0 and are passed otherwise.
  int GetInsertCellCount(CVRKLadderCmtViewManager& views, int skipOutput, int fromCol, int unused) const;
  // As the six-argument count, but only a plain horizontal link (horizontal
  // flag 1, vertical flag 0) is a free cell.
  int GetInsertOKCellCount(CVRKLadderCmtViewManager& views, int fromCol, int& pos, int need, int stopAtBlock,
                           int reserved) const;
  // The count for a view row, below the columns already reserved by this
  // insertion (the temporary insert column count), which grows by the result.
  int GetInsertOKWACellCount(CVRKLadderCmtViewManager& views, CVRKCurrentWorkArea* row, int fromWACol, int& pos,
                             int need, int stopAtBlock, int reserved);
  // The length of the run of columns without a blocking cell (empty or link
  // without vertical flag) reached from start rightwards, stopping at need;
  // runStart = the run's first column (start with acceptStart), -1 without
  // a run. start < 0 gives 0.
  int GetInsertOKCellCountStream(int start, int& runStart, int need, int unused, int acceptStart) const;
  int GetInsertOKWACellCountStream(CVRKCurrentWorkArea* row, int start, int& runStart, int need, int unused,
                                   int acceptStart) const;
  // 0 when a selected left-anchored cell does not start at column 0 or an
  // output cell's column offset is not below its column count.
  int GetInsertOKLadder(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int, int, int) const;
  int GetInsertOKWALadder(CVRKLadderCmtViewManager& views, CVRKCurrentWorkArea* row, CVRKSelectObjArray& selection,
                          int, int, int) const;
  // 1 when every cell of this line moved right by shift stays in the line.
  int GetInsertOKLadderAfter(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int, int, int shift,
                             int width, int strict, int ignoreContacts) const;
  int GetInsertOKWALadderAfter(CVRKLadderCmtViewManager& views, CVRKCurrentWorkArea* row,
                               CVRKSelectObjArray& selection, int, int, int shift, int width, int mode,
                               int ignoreContacts) const;

  // Wire repair. The Origin forms take plain horizontal links out of their
  // slots: from the end leftwards in front of the output, or from column 0
  // rightwards after the left-anchored cells. The plain forms hand the links
  // to the caller through `removed`; the Ex forms take each link's record
  // out of the selection and delete the link (scratch is a working list
  // only). The Ex output form also stops where `lower` has a vertical link.
  void ReSetOriginOutLadder(CObArray& removed, int lineNo, CVRKLadderCmtManager* grid);
  void ReSetOriginLeftLadder(CObArray& removed, int lineNo, CVRKLadderCmtManager* grid);
  void ReSetOriginOutLadderEx(CVRKLadderCmtLine* lower, CVRKSelectObjArray& selection, CObArray& scratch,
                              int lineNo);
  void ReSetOriginLeftLadderEx(CVRKSelectObjArray& selection, CObArray& scratch, int lineNo);
  // Every empty slot gets a new horizontal link.
  void ReSetNewLineOutLadder(int lineNo);
  // Extends the wire leftwards from the output box into the empty slots, up
  // to a cell with a vertical flag or a broken link, or a column where
  // `lower` has a vertical link.
  void ReSetNewLineOutLadderReal(CVRKLadderCmtLine* lower, int lineNo);
  // Extends the wire rightwards from a left-anchored box into empty slots.
  void ReSetNewLineLeftLadderReal(int lineNo);
  // From the end leftwards, fills empty slots with new links placed at view
  // row waLine and view column waCol (one less per column).
  void ReSetNewLineOutLadderEx(CVRKLadderCmtLine* lower, CVRKSelectObjArray& selection, int lineNo, int waLine,
                               int waCol);
  void ReSetNewLineLeftLadderEx(CVRKSelectObjArray& selection, int lineNo, int waLine, int waCol);

  // ---- Moving and pasting selected cells ----
  // The image is a column image of selection records (entry i stands for
  // targetCol + i; a null entry or an empty record is an empty column). A
  // record's cell flag (GetSelLadder) and link flag (GetSelVLadder) say
  // whether the cell itself and its vertical link were selected. Every slot
  // inserted is paid for by removing a free column (an empty slot other
  // than the last, or a link with horizontal flag 1 and vertical flag 0)
  // from the end of the line down to the insertion point, so the line keeps
  // its size; when the free columns do not cover the slots to insert, the
  // line and the source are left unchanged and the result is 0. Cells in
  // removed slots are deleted and their pointers appended to `removed` (when
  // given). For a move the cells leave the source line (a vertical link that
  // was not selected stays there as a new link cell); for a copy a cell that
  // still stands in a grid slot is cloned, any other cell is taken over.
  // Returns 1 when the line was changed.
  int MoveInsLadderCell(CVRKLadderCmtViewManager& views, int unused, int lineNo, CVRKLadderCmtLine* source,
                        CVRKSelectObjArray& image, int count, int targetCol, int targetEnd, int sourceFirst,
                        int sourceLast, int unused2, int unused3, int move, CObArray* removed = nullptr);
  // Moves the image's cells within this line: their slots close up and the
  // cells go in again at targetCol (counted in the line as it was).
  int MoveEqualLine(CVRKLadderCmtViewManager& views, int unused, int lineNo, CVRKSelectObjArray& image,
                    int targetCol, int unused2, int sourceFirst, int sourceLast, int unused3, int afterSource,
                    CObArray* removed = nullptr);
  // The form used when the target has a run of free columns: the run's
  // first `count` columns give way to the entries; output cells go to the
  // line end and a line comment goes with the line's output.
  int MoveInsLadderCellStream(CVRKLadderCmtViewManager& views, int unused, int lineNo, CVRKLadderCmtLine* source,
                              CVRKSelectObjArray& image, int count, int targetCol, int unused2, int sourceFirst,
                              int sourceLast, int move, int reserved, CObArray* removed = nullptr);
  // Makes this line the rung-comment line of the image's first rung-comment
  // record: for a move the text leaves `source`, otherwise it is copied.
  // 0 when the image holds none.
  int MoveInsRungComment(CVRKLadderCmtViewManager& views, int unused, int lineNo, CVRKLadderCmtLine* source,
                         CVRKSelectObjArray& image, int unused2, int move);

  // The end of the first view row (k = 0, 1, ...) that reaches model column
  // col, for rows of the width with (hasOut 1) or without an output box.
  int GetEndPos(int hasOut, int col, int outCols, int width) const;

 private:
  template <class Array>
  static int Read(const Array& a, int view, int fallback) {
    return view >= 0 && view < kViewCount ? a[static_cast<std::size_t>(view)] : fallback;
  }
  template <class Array>
  static void Write(Array& a, int view, int n) {
    if (view >= 0 && view < kViewCount) a[static_cast<std::size_t>(view)] = n;
  }

  int m_nSelect = 0;
  int m_nRungCommentLineNo = 0;
  int m_nRungCommentColNo = 0;
  int m_nRungCommentOrgLineNo = 0;
  int m_nRungCommentOrgColNo = 0;
  CellRect m_lineRect;
  CellRect m_orgLineRect;
  std::array<int, kViewCount> m_waLineNo{-1, -1, -1, -1};
  std::array<int, kViewCount> m_waLineCount{};
  std::array<int, kViewCount> m_waBlkLineCount{};
  std::array<int, kViewCount> m_waRungCommentLineNo{};
  std::array<int, kViewCount> m_waRungCommentColNo{};
  std::array<int, kViewCount> m_waRungCommentOrgLineNo{};
  std::array<int, kViewCount> m_waRungCommentOrgColNo{};
  int m_nWAPasteLineNo = 0;
  int m_nWAOrgPasteLineNo = 0;
  int m_nWAPasteRungLineNo = 0;
  int m_nWAOrgPasteRungLineNo = 0;
  int m_nTmpInsertColSize = 0;
  int m_nLineKind = 0;
  int m_nStartStepNo = -1;
  QString m_strRungComment;
  int m_nUserFuncKind = 0;
  CVRKUserFuncEntity* m_pUserFunc = nullptr;
  int m_nEditInfo = 0;
  int m_nAddLineFlag = 0;
  int m_nDelFlag = 0;
  int m_nRungFirst = 0;
  int m_nRungOK = 1;
};

// The model lines of a grid; deletes every line it holds.
class CVRKLadderCmt : public CObArray {
 public:
  CVRKLadderCmt() = default;
  ~CVRKLadderCmt() override;
  CVRKLadderCmt(const CVRKLadderCmt&) = delete;
  CVRKLadderCmt& operator=(const CVRKLadderCmt&) = delete;

  CVRKLadderCmtLine* GetLine(int index) const { return static_cast<CVRKLadderCmtLine*>(GetAt(index)); }

  // Moves one line so that it stands just before the line that was at to.
  virtual void ChangeIndex(int to, int from);
  // Moves count lines from `from` before the line at to and renumbers them
  // (and their cells) with the places they end at. Ranges outside the array
  // change nothing.
  virtual void ChangeIndex(int to, int from, int count);
  // Gives the line and its cells the model line number n.
  virtual void UpdateLineNo(CVRKLadderCmtLine* line, int n);
};

// One view row of a model line.
class CVRKCurrentWorkArea : public CObject {
 public:
  CVRKCurrentWorkArea() = default;
  // Deletes each fill record's cell, then the record.
  ~CVRKCurrentWorkArea() override;
  CVRKCurrentWorkArea(const CVRKCurrentWorkArea&) = delete;
  CVRKCurrentWorkArea& operator=(const CVRKCurrentWorkArea&) = delete;

  // Appends a fill link (horizontal flag 1) at the view column.
  void AddHLineEntity(int firstCol, int waCol);
  // Drops the fill record of the cell (deleting the cell when deleteCell is
  // 1); nothing when the cell is no fill cell of this row.
  void DeleteEntity(CDiagramEntity* cell, int deleteCell);
  // The fill cell at the view column; null when none.
  CDiagramEntity* GetEntityByWACol(int waCol) const;
  // 1 when a fill cell added for this row's first column stands at waCol + 1.
  int IsWAColReserved(int waCol, int unused) const;
  // The view column of the model column in this row; a column the row does
  // not show gives the first view column of the output box (width + 1 in a
  // row without it).
  int GetCmtColToWACol(int col, int width) const;
  // The model line and column of a view column. Negative columns mark view
  // columns without a model cell: -2 the leading marker, -3 the trailing
  // marker, -4 right of the last column of a row without output, -5 a gap
  // before the output box, -1 left of the row's start.
  void GetWAColToCmtCol(int& line, int& col, int unused, int waCol, int colCount, int width) const;

  // Fill cells: kind-8 selection records of link cells drawn only by this
  // row, and for each the first model column of the row when it was added.
  // The row owns the records and their cells.
  CObArray m_fillCells;
  std::vector<unsigned int> m_fillColumns;

  int m_nRungFirstLine = 0;
  int m_nRungLastLine = 0;
  int m_nRungRowIndex = 0;
  int m_nRungRowCount = 0;
  // 1 when the row ends at a box's last cell (or a one-column cell), 0 when
  // it was cut before a box that then starts the next row.
  int m_nCutComplete = 0;
  int m_nCutColCount = 0;
  int m_nLineNo = 0;
  int m_nRowIndex = 0;
  int m_nFirstCol = 0;
  int m_nLastCol = 0;
  int m_nPrevRow = -1;
  int m_nNextRow = -1;
  int m_nOutStartCol = -1;
  int m_nOutColCount = -1;
  int m_nLeadingMarker = 0;
  int m_nLastViewCol = -1;
  int m_nLineRowCount = 0;
};
