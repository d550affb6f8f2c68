#pragma once
// The grid of one ladder program: an array of model lines of one cell slot
// per column (40 columns, at most 8000 lines by default). It answers which
// cell stands where, creates, inserts, deletes and moves lines, places the
// END box and user-function bodies, turns lines into rung-comment lines and
// answers the rung and neighbour questions of the editors and converters.
//
// Ownership: the grid owns its lines and every cell in a slot. SetEntity,
// Add and DelLine (line, 0) hand the replaced cell or removed line to their
// caller without deleting it; every other operation deletes what it puts out
// of the grid.
//
// The END line is the ladder line holding a cell of the END box (ladder code
// 128, command id 0xFFFF); it is recognised by that content.
//
// GUI thread only.

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"

class CDiagramEntity;
class CDiagramEntityContainer;
class CVRKAppCommand;
class CVRKDeviceContainer;
class CVRKLadderCmtNMManager;
class CVRKLadderCmtViewManager;
class CVRKLadderLibManager;
class CVRKUserFuncEntity;
namespace kv {
class LadderInstructionList;
}

// A column number in a column list.
class CVRKColumnNo : public CObject {
 public:
  explicit CVRKColumnNo(int col) : m_nCol(col) {}
  ~CVRKColumnNo() override = default;
  int m_nCol;
};

class CVRKLadderCmtManager : public CObject {
 public:
  CVRKLadderCmtManager();
  ~CVRKLadderCmtManager() override;
  CVRKLadderCmtManager(const CVRKLadderCmtManager&) = delete;
  CVRKLadderCmtManager& operator=(const CVRKLadderCmtManager&) = delete;

  // ---- Bindings and sizes ----
  void SetVRKLadderCmtNMManager(kv::LadderInstructionList* m) { m_pNMManager = m; }
  // Null when the list given is not an instruction-list manager.
  CVRKLadderCmtNMManager* GetVRKLadderCmtNMManager() const;
  void SetDeviceContainer(CVRKDeviceContainer* d) { m_pDeviceContainer = d; }
  CVRKDeviceContainer* GetDeviceContainer() const { return m_pDeviceContainer; }
  void SetAppCommand(CVRKAppCommand* c) { m_pAppCommand = c; }
  CVRKAppCommand* GetAppCommand() const { return m_pAppCommand; }
  void SetDiagramEntityContainer(CDiagramEntityContainer* c) { m_pContainer = c; }
  CDiagramEntityContainer* GetDiagramEntityContainer() const { return m_pContainer; }
  // The controller series of the device map; 0 without one.
  int GetSeriesCode() const;

  // Column count = cx, maximum line count = cy.
  void SetCmtSize(const QSize& size);
  // (column count, lines held).
  QSize GetCmtSize() const;
  int GetSize() const { return m_lines->GetSize(); }
  int GetRealTotalLineCount() const { return GetSize(); }
  int GetMaxLineCount() const { return m_nMaxLine; }
  int GetColumnCount() const { return m_nColCount; }
  // A new, empty grid manager: no lines, no bindings.
  std::unique_ptr<CVRKLadderCmtManager> Clone() const;
  void Copy(const CVRKLadderCmtManager*) {}
  void ClearDelVHLineObjArrary() { m_removedLinks.RemoveAll(); }
  CVRKLadderLibManager* GetLadderLibManager() const { return m_libManager.get(); }
  CVRKLadderCmt* GetLines() const { return m_lines.get(); }

  // ---- Lines and cells ----
  // Null outside the grid (and, with a column, outside the line).
  CVRKLadderCmtLine* GetCmtLine(int line) const { return m_lines->GetLine(line); }
  CVRKLadderCmtLine* GetCmtLine(int line, int col) const {
    CVRKLadderCmtLine* l = GetCmtLine(line);
    return l == nullptr || col < 0 || col >= l->GetSize() ? nullptr : l;
  }
  CDiagramEntity* GetEntity(int line, int col) const;
  // Stores the pointer into the slot; what was there is the caller's. 1, or
  // 0 when the slot does not exist.
  int SetEntity(CDiagramEntity* cell, int line, int col);
  // 1 when the line exists, is a ladder line and col is one of its slots.
  int IsCmtIndexOver(int line, int col) const;
  // Creates the line if needed, then stores the cell at col; the old
  // pointer is the caller's. 0 when the line cannot be created.
  int Add(int line, int col, CDiagramEntity* cell);
  void AddFullNULLCol(CVRKLadderCmtLine* line) const;
  // Appends lines until lines 0..line exist; 0 when line >= maximum.
  int AddLineObArray(int line);
  int AddLineObArrayEnd(int line, int kind);
  int AddLineObArrayLib(int& n, int upTo, int userKind);
  // 1 when a line inserted at line would split a box of several lines.
  int CheckAddLineOK(int line) const;
  // Inserts an empty line at line, continuing vertical links through it,
  // and keeps the line count; 0 when the last line is not empty.
  int AddLine(int line);
  int InsertLine(int line);
  int InsertLine(int line, int count);
  // Replaces count lines at start by the array's lines (taken over) and
  // keeps the line count where trailing empty lines allow. Their cells
  // without a container take the grid's.
  int InsertLine(int start, int count, CObArray* lines);
  // Removes the line; deleteCells != 0 deletes it and refills the grid to
  // the maximum, else the removed line is the caller's.
  int DelLine(int line, int deleteCells);
  void DeleteLine(int start, int count);
  void DeleteBlockRange(int start, int count);
  void InsertBlockRange(int at, CObArray* lines);
  void ReplaceCmtLine(int line, CVRKLadderCmtLine* newLine);
  // Saved line and column of every cell := its slot.
  void RefreshLineColNumber();
  // The same for the cells of lines from..to (clipped to the grid).
  void RefreshLineColNumber(int from, int to);
  // The last line holding a cell; -1 when none does.
  int GetLastCellLine() const;
  // The last line holding a cell (rung-comment lines aside); the line count
  // when none.
  int GetLastCmtIndex() const;
  // The lines that can still go into the grid before a line that holds
  // something is pushed past its last line: the empty lines below the last
  // line in use, up to the maximum line count.
  int GetFreeLineCount() const;
  int IsRungComment(int line) const;

  // ---- END and rung comments ----
  int AddEndAppCmd(int line, int unused = 0);
  // 1 when the line exists, is no rung-comment line and holds an END cell.
  int IsEndLine(int line) const;
  // The last END line, scanning up from the grid's last line; -1 when none.
  int GetEndLadderLineNo() const;
  // The last END line from `to` down to `from`; -1 when none.
  int GetEndLadderLineNo(int from, int to) const;
  int GetRealEndLineCount() const { return GetEndLadderLineNo(); }
  // Moves the END at endLine up to `to` by deleting the empty ladder lines
  // to .. endLine - 1; 0 and nothing changed otherwise.
  int MoveEndToLastLine(int unused, int endLine, int to);
  int AddRungComment(int line, const QString& text, int mode);
  void InsertRungComment() {}
  void EditRungComment() {}
  void DeleteRungComment() {}

  // ---- User functions ----
  int GetMyUserFunctionKind(int line) const;
  int AddUserFunction(CVRKLadderCmtViewManager* views, int line, int& headerLine, int& bodyFirst, int& bodyLast,
                      int& returnLine, int a, int b, CVRKUserFuncEntity* function);
  int GetUserFunctionInfo(CVRKLadderCmtViewManager* views, int& firstLine, int& headerLine, int& bodyFirst,
                          int& bodyLast, int& returnLine, int a, int b, CVRKUserFuncEntity* function) const;

  // ---- Rungs ----
  int GetStartBlockLineNo(int line) const;
  int GetEndBlockLineNo(int line) const;
  int GetStartBlockLineNoForAnything(int line) const;
  int IsLadderBlockNull(int from, int to) const;

  // ---- Vertical links ----
  int IsORLadder(const CVRKLadderCmtLine* line, int lineNo, int fromCol) const;
  int IsORLadder(int line, int fromCol) const;
  int IsORLadderPrev(const CVRKLadderCmtLine* line, int lineNo, int& out, int fromCol) const;
  int IsORLadderNext(const CVRKLadderCmtLine* line, int lineNo, int& out, int fromCol) const;
  int IsCurrentVLineFlag(const CVRKLadderCmtLine* line, int col) const;
  int IsNextCurrentVLineFlag(int line, int col) const;
  int IsVLineOnthisLine(int line, int col) const;
  int GetVLinePositonLeft(const CVRKLadderCmtLine* line, int col) const;
  int GetVLinePositonLeft(int line, int col) const;
  int GetVLinePositonRight(const CVRKLadderCmtLine* line, int col) const;
  int GetVLinePositonRight(int line, int col) const;
  int GetVLineStartPositonLeft(const CVRKLadderCmtLine* line, int col) const;
  int GetVLineStartPositonLeft(int line, int col) const;
  int IsBlockRectLeftOK(int top, int bottom, int col) const;
  int IsBlockRectRightOK(int top, int bottom, int col, int minCol) const;

  // ---- Neighbours of a cell ----
  CDiagramEntity* GetLeftEntity(int line, int col, int follow) const;
  CDiagramEntity* GetRightEntity(int line, int col, int follow) const;
  CDiagramEntity* GetRightEntityForFirstLadder(int line, int col) const;
  CDiagramEntity* GetUpEntity(int line, int col, int needV) const;
  CDiagramEntity* GetDownEntity(int line, int col, int unused) const;

  // ---- Output cells and the last column ----
  int IsLastColNo(int, int col) const { return col == m_nColCount - 1 ? 1 : 0; }
  int IsLastColNoOver(int, int col) const { return col > m_nColCount - 1 ? 1 : 0; }
  int IsLastColNoOverTmp(int, int col) const { return col >= m_nColCount - 1 ? 1 : 0; }
  int CheckOutLadder(int line, int col) const;
  int GetOutLadder(int line, int col) const;
  int GetAppCmdLastPoint(int line, int col) const;
  int GetOutLadderEx(int line, int col) const;
  int CheckOutLadderForLineComment(int line, int from, int to) const;
  int CheckOutLadderSingle(CVRKSelectObjArray& selection, int line, const CVRKLadderCmtLine* lineObj) const;
  int IsOutLadderMultiLine(const CVRKLadderCmtLine* line) const;

  // Selection queries answered by the line code.
  CDiagramEntity* GetOutLadderInPasteLadder(CVRKSelectObjArray& selection, int viewRow) const;
  CDiagramEntity* GetLeftLadderInPasteLadder(CVRKSelectObjArray& selection, int viewRow) const;
  CVRKSelectObj* GetDeletedEntity(CVRKSelectObjArray& selection, CDiagramEntity* cell) const;

  // ---- Free columns and link repair ----
  // The column lists below receive one new CVRKColumnNo per column (the
  // caller deletes them). Column scans stay inside the line: a bound below 0
  // is taken as 0.
  // 1 when every slot from fromCol to the end holds a cell and no link there
  // breaks the wire (horizontal flag 0).
  int Check1LineStream(const CVRKLadderCmtLine* line, int fromCol) const;
  // 0 when a selected ordinary cell would land in the last column, or (with
  // exact) an output box would not end at the line end.
  int CheckOutLadderOK(CVRKSelectObjArray& image, int, int, int startCol, const CVRKLadderCmtLine* line,
                       int exact) const;
  // The column left of the output box; size - 2 when the last slot is empty;
  // -1 for another last cell or a null line.
  int GetNotRightLadderEndIndex(const CVRKLadderCmtLine* line) const;
  // The last column from the end down to fromCol holding a cell other than
  // an output cell or a plain horizontal link (a column, not a count).
  int GetMaxInsertEnableColCnt(const CVRKLadderCmtLine* line, int fromCol) const;
  // The column at which count free columns have been met from the end; -1.
  int DelColStartPosition(const CVRKLadderCmtLine* line, int fromCol, int count) const;
  // The first non-null cell's origin column minus its index; -1.
  int DelOrgStartColPos(CObArray& cells) const;
  // Finds need columns of the line to give up for an insertion at startCol.
  int CheckDelColInfo(int minCol, int continuous, CVRKLadderCmtLine* line, CVRKSelectObjArray& image, int lineNo,
                      int startCol, int need, CObArray& cols, CObArray& cells, int sameLine) const;
  int CheckDelColInfoEx(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection, int firstLine,
                        int lastLine, int maxCol, int minCol, int lineNo, int startCol, int need, CObArray& cols,
                        CObArray& cells, int sameLine) const;
  int CheckInsertCol(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection, int firstLine, int lastLine,
                     int lineNo, int startCol, int maxCol, int minCol, int need, int sameLine) const;
  int CheckInsertColOK(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection, int line, int, int,
                       int fromCol) const;
  // Removes the listed columns' slots (last listed first); the cells are
  // the caller's. Returns the number listed.
  int DelCol(CVRKLadderCmtLine* line, CObArray& cols, CObArray& cells);
  int DelInsOutLadderBeforeVHLine() { return 1; }
  // Makes room for the selection at startCol in every line of the rung.
  int DelInsOutLadderBeforeVHLineEx(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection, int line, int,
                                    int, int startCol, int sameLine);
  void InsertBeforeArray(const CVRKLadderCmtLine* line, int start, int count, CObArray& out) const;
  // The line forms for the line number; nothing when the line is missing.
  void ReSetOriginOutLadder(CObArray& removed, int lineNo);
  void ReSetOriginLeftLadder(CObArray& removed, int lineNo);
  void ReSetOriginOutLadderEx(CVRKSelectObjArray& selection, CObArray& scratch, int lineNo);
  void ReSetOriginLeftLadderEx(CVRKSelectObjArray& selection, CObArray& scratch, int lineNo);
  void ReSetNewLineOutLadder(int lineNo);
  void ReSetNewLineOutLadderReal(int lineNo);
  void ReSetNewLineLeftLadderReal(int lineNo);
  void ReSetNewLineOutLadderEx(CVRKSelectObjArray& selection, int lineNo, int waLine, int waCol);
  void ReSetNewLineLeftLadderEx(CVRKSelectObjArray& selection, int lineNo, int waLine, int waCol);
  void ResetNewLineOutLadderCurCmtLine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int line);
  void ResetNewLineLeftLadderCurCmtLine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int line);
  void LineBlockDelOutLadder(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int start, int count);
  void LineBlockDelLeftLadder(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int start,
                              int count);
  void LineBlockInsertOutLadder(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int start,
                                int count);
  void LineBlockInsertLeftLadder(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int start,
                                 int count);
  // Links removed by the insertion operations; the editor compares its
  // selection against them. The links themselves are deleted.
  const CObArray& GetDelVHLineObjArray() const { return m_removedLinks; }

  // ---- Moving and pasting selected cells ----
  // The selection's records carry their target positions (line, column,
  // view row and column) and their origin positions (the Org forms); target
  // is the ladder line the drop aims at. checkOnly 1 only checks. lineBlock 1 on entry (or an edit mark on a
  // record) moves or copies whole lines; otherwise cells go into the target
  // view rows. move is 1 for a move, otherwise a copy or paste. The four
  // range outputs receive the first and last target view row and the first
  // and last origin line. 1 when the selection fits (and was inserted); in
  // cell mode the insertion stops at the first row without room and the
  // rows before it stay changed (changed is then 1 with the result 0).
  int InsertLineCol(CVRKLadderCmtViewManager& views, int checkOnly, int p2, int unused, int p4, int target, int p6,
                    CVRKSelectObjArray& selection, int& lineBlock, int& firstRow, int& lastRow, int& firstLine,
                    int& lastLine, int move, int* changed = nullptr);
  int CheckInsertWARungComment(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int, int, int,
                               int kindArg, int, int firstRow, int lastRow) const;
  int CheckInsertWAObjs(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int, int, int, int,
                        int stopAtBlock, int firstRow, int lastRow) const;
  // The model-line counterpart of CheckInsertWAObjs over the selection's
  // target lines from the line of view row firstRow on.
  int CheckInsertObjs(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int, int, int, int,
                      int stopAtBlock, int firstRow, int lastRow) const;
  int CheckInsertRungComment(CVRKSelectObjArray& selection, int, int, int, int kindArg, int, int firstLine,
                             int lastLine) const;
  int CheckInsertRungComment(CVRKSelectObjArray& selection) const;
  int CheckOverColSize(CVRKLadderCmtViewManager& views, int byLine, int firstRow, int lastRow,
                       CVRKSelectObjArray& selection, int sameLine, int allowOutput) const;
  int GetInsertOKCellCountStream(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int firstLine,
                                 int lastLine, int maxCol, int minCol, int mode, int need) const;
  int GetInsertOKWACellCountStream(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int firstRow,
                                   int lastRow, int maxCol, int minCol, int mode, int need) const;
  // Line-block mode: moves the selected lines before the target line, or
  // copies them as new lines at their target lines.
  int InsertLineBlock(CVRKLadderCmtViewManager& views, int unused, CVRKSelectObjArray& selection, int target,
                      int firstRow, int lastRow, int rowCount, int move);
  // Cell mode by view row; 1 when a row was changed, 0 at the first row
  // without room (`changed` tells whether an earlier row was changed).
  int InsertWAGo(CVRKLadderCmtViewManager& views, int p2, CVRKSelectObjArray& selection, int target, int p6,
                 int move, int firstRow, int lastRow, int* changed = nullptr);
  // Cell mode by model line, from the line of view row `first` on.
  int InsertGo(CVRKLadderCmtViewManager& views, int p1, CVRKSelectObjArray& selection, int unused, int fromCol,
               int move, int first, int last);
  // Moves the block of the selection's origin lines to `to`; 0 on the
  // container's full grid.
  int MoveEndLadderMoving(CVRKSelectObjArray& selection, int to, int refreshTo, int count);
  // Moves the count lines at `from` to `to` (see the source for the rules
  // around user-function regions).
  void ChangeIndexEndLadder(int to, int from, int count);

  // ---- Selection by line ----
  // These only read and build arrays. Sorted outputs share the selection's
  // records (the caller empties them without deleting); column images hold
  // record copies of their own.
  int GetSelObjLineKind(CVRKSelectObjArray& selection, int, int) const;
  int GetModeLineBlock(CVRKSelectObjArray& selection) const;
  int GetModeLineBlockEx(CVRKSelectObjArrayEx& selection) const;
  int CheckEqualLineBlock(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection) const;
  int CheckEqualLineBlock(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int line) const;
  int CheckEqualWALineBlock(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection) const;
  int CheckMyBlocksCurLine(CVRKSelectObjArray& selection, int line, int, int) const;
  int CheckMyBlocksCur1Line(CVRKSelectObjArray& selection, int, int from, int to) const;
  int CheckLadderOverIndex(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection) const;
  int CheckWALadderOverIndex(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection) const {
    return CheckLadderOverIndex(views, selection);
  }
  int GetLineCount(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection, int& min, int& max) const;
  int GetWALineCount(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& selection, int& min, int& max) const;
  int GetWALineCount(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int row) const;
  int GetColCount(int line, CVRKSelectObjArray& selection) const;
  int GetInsertLadderMaxLineCount(CVRKSelectObjArray& selection, int& min, int& max) const;
  int GetInsertLadderMaxNewLineCount(CVRKSelectObjArray& selection, int& min, int& max) const;
  int GetInsertWALadderMaxLineCount(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int& min,
                                    int& max) const;
  int GetInsertLadderMaxColCount(CVRKSelectObjArray& selection, int& max, int& min) const;
  int GetInsertLadderMaxColCount(CVRKSelectObjArray& selection, int& max, int& min, int& maxOrg,
                                 int& minOrg) const;
  int GetInsertWALadderMaxColCount(CVRKSelectObjArray& selection, int& max, int& min) const;
  int GetInsertWALadderMaxColCount(CVRKSelectObjArray& selection, int& max, int& min, int& maxOrg,
                                   int& minOrg) const;
  int GetMinColAndCount(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int& min, int& max,
                        int& minOrg, int& maxOrg) const;
  int GetInsertStartCol(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int, int row) const;
  int GetInsertColCount(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& cells, CVRKSelectObjArray& outputs,
                        CVRKSelectObjArray&, CVRKSelectObjArray&, int row, int span) const;
  int GetSelObjsByLine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& cells, CVRKSelectObjArray& outputs,
                       CVRKSelectObjArray& rungComments, CVRKSelectObjArray& lineComments,
                       CVRKSelectObjArray& selection, int line) const;
  int GetSelObjsByWALine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& cells, CVRKSelectObjArray& outputs,
                         CVRKSelectObjArray& rungComments, CVRKSelectObjArray& lineComments,
                         CVRKSelectObjArray& selection, int row) const;
  int GetSelObjsByLine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& image, CVRKSelectObjArray& selection,
                       int& kinds, int& orgLine, int line, int count, int, int firstCol) const;
  int GetSelObjsByLineForCmtLineBlock(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& image,
                                      CVRKSelectObjArray& selection, int& kinds, int& orgLine, int line, int count,
                                      int, int firstCol) const;
  int GetSelObjsByNewLineForCmtLineBlock(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& image,
                                         CVRKSelectObjArray& selection, int& kinds, int& orgLine, int line,
                                         int count, int, int firstCol) const;
  int GetSelObjsByLineForLineBlock(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& image,
                                   CVRKSelectObjArray& selection, int& kinds, int& orgLine, int row, int count,
                                   int, int firstCol) const;
  int GetSelWAObjsByLine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& image, CVRKSelectObjArray& selection,
                         int& kinds, int& orgRow, int& rowOut, int row, int count, int, int firstWACol) const;
  int GetInsertLadderArraye(CVRKLadderCmtViewManager* views, CVRKSelectObjArray& image, int row, int maxCol,
                            int minCol, CVRKSelectObjArray& selection) const;
  // Copies the selection into out without the wire in front of each output
  // (those records get skip mark 1). out shares the records.
  int RefreshOriginOutLadder(CVRKSelectObjArray& out, CVRKSelectObjArray& selection) const;
  int GetCmtLineNoListFromWALineNo(CVRKLadderCmtViewManager& views, std::vector<unsigned int>& lines, int fromRow,
                                   int toRow) const;
  static int CheckNewLineNo(const std::vector<unsigned int>& lines, int value);
  static int CreateSelectObjArray(CVRKSelectObjArray& selection, CObArray* cells);
  // Unselects what each record names, deletes the records, empties the array.
  static void ClearObjArray(CObArray& selection);

 private:
  // One view row of a cell-mode insertion: -1 nothing to do, 0 no room
  // (nothing changed), 1 fits (and, with commit, was done).
  int InsertWARow(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int row, int move, bool commit);
  // The same for one model line of InsertGo; with stream the cells go into
  // a run of free columns (MoveInsLadderCellStream).
  int InsertGoLine(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int line, int move, bool commit,
                   bool stream = false);
  // A new ladder line of column-count null slots.
  CVRKLadderCmtLine* NewLine() const;
  // A new link cell with first-cell and horizontal flag 1.
  static CDiagramEntity* NewHLink();
  // Stores the cell at the slot, deleting what was there.
  void PutCell(int line, int col, CDiagramEntity* cell);
  int IsEmptyLadderLine(int line) const;

  std::unique_ptr<CVRKLadderCmt> m_lines;
  std::unique_ptr<CVRKLadderLibManager> m_libManager;
  kv::LadderInstructionList* m_pNMManager = nullptr;
  CVRKDeviceContainer* m_pDeviceContainer = nullptr;
  CVRKAppCommand* m_pAppCommand = nullptr;
  CObArray m_removedLinks;
  int m_nMaxLine = 8000;
  int m_nColCount = 40;
  CDiagramEntityContainer* m_pContainer = nullptr;
};
