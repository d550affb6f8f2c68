#pragma once
// Whether cells may go where an edit wants them: the line checks of a
// ladder line (only plain links on it, room up to its end, lines a tall
// output needs) and the target checks of a block of new, moved, copied or
// pasted cells, in insert or overwrite mode (mode: 0 copy, 1 move, 2 paste).
//
// Reads the program container, its grid and a view-line manager of it; it
// changes nothing (in insert mode the block check asks the container's
// insertion whether the block would go in, without inserting). What the
// checks depend on besides the program comes in PlacementSettings: the
// editor window's insert mode, whether the block is whole lines, its
// work-area width and its selection area.
//
// Positions: the block checks take absolute view lines and view columns
// ("line"/"col"), the line checks the grid's lines and columns. A refusal
// the user is to be told about is left in LastNotice(); the window shows it.

class CDiagramEntity;
class CObArray;
class CVRKCurrentWorkArea;
class CVRKLadderCmtLine;
class CVRKLadderCmtViewManager;
class CVRKLadderEntityContainer;
class CVRKSelectObjArray;

namespace kv::ladder {

// The window state the checks read.
struct PlacementSettings {
  int insertMode = 0;     // 1 insert, 0 overwrite
  int lineSelection = 0;  // the block is whole lines (selected or pasted)
  int workAreaWidth = 8;  // cell columns of a view row
  // The selection area's first and last view line (-1: no selection area).
  int selStartLine = -1;
  int selEndLine = -1;
};

class PlacementRules {
 public:
  // What a refusal wants the user told.
  enum class Notice { kNone, kChangeNotPossible };

  PlacementRules(CVRKLadderEntityContainer* container, CVRKLadderCmtViewManager* views,
                 const PlacementSettings& settings)
      : m_container(container), m_views(views), m_settings(settings) {}

  // ---- Line checks (a plain line is a link cell without a vertical link) ----
  // 1 when every cell of the line is a plain line; a missing line answers
  // (emptyAnswer == 1).
  int CheckNotInpuut(CDiagramEntity* cell, int line, int column, int emptyAnswer) const;
  // The same on line + each cell's line offset; missing lines pass.
  int CheckNotInpuut(int line, int column, CObArray* cells) const;
  // For each cell, every cell of line + its line offset from column (its
  // column count) on is a plain line.
  int CheckOutLadderColEnd(int line, int column, CObArray* cells) const;
  // From the cell's column count on: the line's end gives 1, an empty slot
  // (emptyAnswer == 1), a plain line goes on, anything else gives 0.
  int CheckOutLadderColEnd(CDiagramEntity* cell, int line, int column, int emptyAnswer) const;
  int CheckDoubleLadder(int line) const;
  int CheckSingleLadder(CDiagramEntity* cell, int line) const;
  // How many lines must go in below `line` for an output n lines tall
  // there (all n on a rung-comment line).
  int CheckLadderOutputForExpand(int line, int n) const;
  int IsNullOfColObject(const CVRKLadderCmtLine* line) const;
  int IsOROnlyOfColObject(const CVRKLadderCmtLine* line) const;
  int GetColCntOfNotNullObject(const CVRKLadderCmtLine* line, int kind) const;

  // ---- Target checks of a block of cells ----
  // The whole check at view line `line`, view column `col`; missingLine is
  // CheckNotInpuut's answer for a missing target line. Sets LastNotice().
  int IsLadderBlockPositionOK(int col, int line, CVRKSelectObjArray& array, int mode, int missingLine);
  // The records' own target positions.
  int IsLadderBlockPositionOK(CVRKSelectObjArray& array, int mode) const;
  int CheckOverColSize(int col, int line, CVRKSelectObjArray& array, int mode, int lineForm) const;
  int IsLineCommentPositionOK(CDiagramEntity* owner) const;
  int IsRungCommentPositionOK(CVRKLadderCmtLine* line) const;
  // What the last whole check wants the user told.
  Notice LastNotice() const { return m_notice; }

  // ---- Positions ----
  // The grid column of an absolute view column on a view row: on a row
  // that shows an output, the output's displayed columns stand for its
  // origin column and the columns right of the work area continue after
  // the output's last column (the comment strip gives 40 and 41); otherwise
  // the row's first column + view column less the continuation mark. -1
  // without a row.
  int LadderColumnOf(const CVRKCurrentWorkArea* row, int viewCol) const;
  // The plain conversion: first column + view column less the continuation
  // mark.
  static int PlainColumn(const CVRKCurrentWorkArea* row, int viewCol);

  // Ladder codes: the outputs (coils, application boxes, SET, RESET).
  static bool IsOutputCode(int code);
  // A link cell without a vertical link.
  static bool IsPlainLine(const CDiagramEntity* cell);

 private:
  const CVRKCurrentWorkArea* RowRecord(int row) const;
  int LineOfRow(int row) const;
  // Whether `piece` is one of the block's own cells.
  static bool IsOwnItem(const CVRKSelectObjArray& array, const CDiagramEntity* piece);
  // Whether a block of whole lines leaves every tall item whole: 1 yes, 0
  // it cuts one, 2 the cells are no line block.
  int LineBlockKeepsTallItems(const CVRKSelectObjArray& array, int mode) const;
  bool InSelectionArea(int line) const;

  CVRKLadderEntityContainer* m_container;
  CVRKLadderCmtViewManager* m_views;
  PlacementSettings m_settings;
  Notice m_notice = Notice::kNone;
};

}  // namespace kv::ladder
