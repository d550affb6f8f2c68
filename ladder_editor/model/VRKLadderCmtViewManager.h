#pragma once
// The view rows of one editor window: one CVRKCurrentWorkArea per shown row,
// in display order, each naming the model line and columns it shows. A rung
// wider than the work area is shown in bands: every line's first row, then
// every line's second row, and so on. The manager owns its rows.
//
// The window registers the manager with the program container; the index
// the container gives it is the view index under which every line records
// its first view row, row count and rung row count for this window. Lines
// keep numbers for views 0 to 3 only: with another index the rows are still
// built but nothing is recorded in the lines.

#include <QString>

#include <functional>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"

class CDiagramEditor;
class CDiagramEntity;
class CDiagramEntityContainer;
class CVRKLadderCmtManager;
class CVRKLadderCmtNMManager;

// A run of consecutive lines ending in one multi-line output box.
class CVRKMutllineViewLineInfo : public CObject {
 public:
  CVRKMutllineViewLineInfo() = default;
  // Empties each copy's slots before deleting it: the cells are the grid's.
  ~CVRKMutllineViewLineInfo() override;
  CVRKMutllineViewLineInfo(const CVRKMutllineViewLineInfo&) = delete;
  CVRKMutllineViewLineInfo& operator=(const CVRKMutllineViewLineInfo&) = delete;

  // Copies of the run's lines sharing the grid's cells (owned).
  CObArray m_lines;
  int m_nFirstLine = -1;
  int m_nLastLine = -1;
  // Column j holds the cell any line of the run has in column j; belongs to
  // the array the caller passed in (its slots are the grid's cells).
  CVRKLadderCmtLine* m_pMergedLine = nullptr;
};

class CVRKLadderCmtViewManager : public CObArray {
 public:
  CVRKLadderCmtViewManager() = default;
  CVRKLadderCmtViewManager(CDiagramEntityContainer* container, CDiagramEditor* editor);
  // Deletes every row.
  ~CVRKLadderCmtViewManager() override;
  CVRKLadderCmtViewManager(const CVRKLadderCmtViewManager&) = delete;
  CVRKLadderCmtViewManager& operator=(const CVRKLadderCmtViewManager&) = delete;

  // Also takes the grid and instruction-list manager from the container.
  void SetEntityContainer(CDiagramEntityContainer* container);
  CDiagramEntityContainer* GetEntityContainer() const { return m_pContainer; }
  CDiagramEditor* GetLadderEditor() const { return m_pEditor; }
  int GetWidth() const { return m_nWidth; }

  // The view rows a rung comment of the text takes in rows of the width, at
  // least one; without a measure every rung comment takes one row. Its rows
  // are rows of its line numbered from 0, like those of a wrapped ladder
  // line. Rows built earlier keep their count until built again.
  using CommentRowsFn = std::function<int(const QString& comment, int width)>;
  void SetCommentRows(CommentRowsFn rows) { m_commentRows = std::move(rows); }
  bool MeasuresCommentRows() const { return static_cast<bool>(m_commentRows); }

  virtual int GetLineScroll() const { return m_nLineScroll; }
  virtual int GetColScroll() const { return m_nColScroll; }
  virtual void SetLineScroll(int v) { m_nLineScroll = v; }
  virtual void SetColScroll(int v) { m_nColScroll = v; }
  virtual void AddLineScroll() { ++m_nLineScroll; }
  virtual void AddColScroll() { ++m_nColScroll; }
  // Number of rows.
  virtual int GetLineSize() const { return GetSize(); }
  // The row; a negative row is row 0, a row at or beyond the count null.
  virtual CVRKCurrentWorkArea* GetAt(int row) const;

  // Deferred update: SetUpdateStart drops pending rows and opens the range;
  // SetUpdateEnd replaces the rows of the range by the pending rows.
  virtual void SetUpdateStart();
  virtual void SetUpdateEnd();
  // The pending row arrays (each an object array of rows) and the range
  // they replace.
  CObArray& GetPendingRows() { return m_pending; }
  void SetUpdateRange(int firstRow, int lastRow) {
    m_nUpdateFirst = firstRow;
    m_nUpdateLast = lastRow;
  }
  int IsUpdateActive() const { return m_nUpdateActive; }

  // The last row with content at or above the line scroll; 0 when none, -1
  // without a container.
  virtual int GetLastWALine() const;
  virtual void DeleteWAInfoAllLines();
  // Builds the rows of lines firstLine..lastLine into `rows` (the caller's),
  // numbered from firstRow; returns how many.
  virtual int CreateWAInfoAllLines(CObArray& rows, int width, int firstRow, int firstLine, int lastLine);
  // Builds the rows of the whole program; returns the number placed.
  virtual int CreateWAInfoAllLines(int width, int reset);
  // The multi-line output runs of lines firstLine..lastLine; their merged
  // lines are appended to mergedLines (the caller deletes them with
  // ReleaseMergedLines).
  virtual int GetMultiLineInfo(CObArray& mergedLines, CObArray& infos, int firstLine, int lastLine) const;
  // The run holding the line; null when none.
  virtual CVRKMutllineViewLineInfo* IsMultiLine(const CObArray& infos, int line) const;
  // Appends the rows of one rung in display order; returns their number.
  virtual int GetBlockViewLineInfo(int& flag, CObArray& rows, int width, int firstLine, int lastLine) const;
  virtual int GetWAColToCmtColIdx(int row, int viewCol, int width) const;
  // The view column of the model column in the first row from startRow that
  // shows it (row is set to that row); -1 when none.
  virtual int GetCmtColIdxToWACol(int& row, int startRow, int modelCol, int width) const;
  // The same from row index `line`, among the rows of that model line.
  virtual int GetCmtColIdxToWAColEx(int& row, int line, int modelCol, int width) const;
  // Rebuilds the rung shown at the row; 0 when the row is outside the list.
  virtual int UpdateViewLineInfo(int& firstRow, int& rowDelta, int width, int row, int fallbackLine);
  virtual int RefreshUpdateViewLineInfo_Cmt(int width, int l1, int l2, int l3, int l4);
  virtual int RefreshUpdateViewLineInfo_Cmt(int l1, int l2, int l3, int l4) {
    return RefreshUpdateViewLineInfo_Cmt(m_nWidth, l1, l2, l3, l4);
  }
  virtual int RefreshUpdateViewLineInfo(int r1, int r2, int r3, int r4) {
    return RefreshUpdateViewLineInfo(m_nWidth, r1, r2, r3, r4);
  }
  // Rebuilds the rows around the row ranges r1..r2 and r3..r4.
  virtual int RefreshUpdateViewLineInfo(int width, int r1, int r2, int r3, int r4);
  // Adds delta once to the recorded view row of each model line shown from
  // fromRow on.
  virtual void UpdateCmtLineWALineIndex(int fromRow, int delta);
  // The row of startRow's model line that shows the column: startRow, then
  // that line's earlier rows in the rung, then its later ones; null when
  // none (row is set to the row found).
  virtual CVRKCurrentWorkArea* GetCurrentWorkAreaFromCmtColIndex(int& row, int startRow, int modelCol) const;
  // startRow when it shows the output box or the column, else the nearest
  // earlier row that shows the output box, starts another rung or shows the
  // column.
  virtual CVRKCurrentWorkArea* GetCurrentWorkAreaFromBlkCmtColIndex(int& row, int startRow, int modelCol) const;
  // Removes the row and the other rows of its rung's count.
  virtual void WARemoveAt(int row);
  // The cell shown at the view position: a model cell or a fill cell.
  virtual CDiagramEntity* GetAtCmt(int row, int viewCol) const;

  // Deletes merged lines without deleting the grid's cells in them.
  static void ReleaseMergedLines(CObArray& mergedLines);

 private:
  int ViewIndex() const;
  int ColumnCount() const;
  // Places the rows of rung s..e at position pos (replacing existing rows
  // when replace is set); returns how many.
  int PlaceRung(CObArray& target, int pos, bool replace, int width, int s, int e, int recordFrom);
  void RecordRung(int s, int e, int firstRow, int rowCount) const;
  void RemoveRows(int first, int count);
  void InsertRows(int at, CObArray& rows);
  void RungOf(int line, int& s, int& e) const;

  CDiagramEntityContainer* m_pContainer = nullptr;
  CVRKLadderCmtManager* m_pGrid = nullptr;
  CVRKLadderCmtNMManager* m_pNMManager = nullptr;
  CDiagramEditor* m_pEditor = nullptr;
  int m_nWidth = 32;
  int m_nLineScroll = 0;
  int m_nColScroll = 0;
  CObArray m_pending;
  int m_nUpdateFirst = -1;
  int m_nUpdateLast = -1;
  int m_nUpdateActive = 0;
  CommentRowsFn m_commentRows;
};
