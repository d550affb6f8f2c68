#pragma once
// The program container of one ladder document: the single object through
// which the editors, the converters and the main program reach a program.
//
// It owns the grid of ladder lines, the instruction list kept in step with
// it and the user-function manager, and a flat list of cells for the plain
// diagram operations with their snapshot undo. It points to the project's
// device map, instruction catalogue, label manager and tool options, and,
// while online, to the connection manager. Every change made through it sets
// the modified flag and sends UM_PROGRAM_CHANGED to the main window at once.
//
// Cells the plain list gives up (Remove, RemoveAt, RemoveAllSelected, Cut)
// are kept by the container until it is destroyed unless something else
// deletes them first through DelCmt, so no cell leaks and none dangles.
//
// GUI thread only.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/model/DiagramClipboardHandler.h"
#include "ladder_editor/model/DiagramEntityContainer.h"
#include "ladder_editor/model/LadderInstructionList.h"
#include "ladder_editor/model/UndoItem.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "ladder_editor/model/VRKUserFuncManager.h"

class CDocument;
class CVRKAppCommand;
class CVRKBlockNmemonicData;
class CVRKCommManager;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKLadderCmtLine;
class CVRKLadderCmtNMManager;
class CVRKLadderCmtViewManager;
class CVRKLadderLabelManager;
class CVRKLineCommentDataList;
class CVRKMessageEventInfo;
class CVRKOnline;
class CVRKRealNmemonicData;
class CVRKRungCommentDataList;
class CVRKToolOption;
class CVRKUpdateLineInfo;
class CVRKUserFuncEntity;
class CVRKUserFuncManager;
class QSize;

class CVRKLadderEntityContainer : public CDiagramEntityContainer, private VRKRungBounds, private VRKDebugCursor {
 public:
  // Builds the grid (lines 0..7999), the instruction list, the undo manager
  // and the user-function manager and sends one UM_PROGRAM_CHANGED;
  // modified 0. The clipboard handler (not owned) may be null: the first
  // clipboard operation then uses the container's own.
  explicit CVRKLadderEntityContainer(CDiagramClipboardHandler* clipboard = nullptr);
  ~CVRKLadderEntityContainer() override;
  CVRKLadderEntityContainer(const CVRKLadderEntityContainer&) = delete;
  CVRKLadderEntityContainer& operator=(const CVRKLadderEntityContainer&) = delete;

  // ---- Bindings (none owned unless said) ----
  void SetDocument(CDocument* document) { m_pDocument = document; }
  CDocument* GetDocument() const { return m_pDocument; }
  // Also handed to the grid and the instruction list.
  void SetDeviceContainer(CVRKDeviceContainer* devices);
  CVRKDeviceContainer* GetDeviceContainer() override { return m_pDeviceMap; }
  CVRKDeviceContainer* GetOrvane() { return m_pDeviceMap; }
  void SetAppCommand(CVRKAppCommand* catalogue);
  CVRKAppCommand* GetAppCommand() const { return m_pAppCommand; }
  void SetLadderLabelManager(CVRKLadderLabelManager* labels) { m_pLabelManager = labels; }
  CVRKLadderLabelManager* GetLadderLabelManager() const { return m_pLabelManager; }
  // The setters of owned managers take ownership and delete the old one.
  void SetUserFuncManager(std::unique_ptr<CVRKUserFuncManager> manager);
  CVRKUserFuncManager* GetUserFuncManager() override { return m_pUserFuncManager.get(); }
  void SetLadderCmtManager(std::unique_ptr<CVRKLadderCmtManager> grid);
  CVRKLadderCmtManager* GetLadderCmtManager() override { return m_pGrid.get(); }
  CVRKLadderCmtManager* GetDataCmt() { return m_pGrid.get(); }
  // Takes the list and deletes the one held before.
  void SetLadderCmtNMManager(std::unique_ptr<kv::LadderInstructionList> manager) {
    SetInstructionList(std::move(manager));
  }
  CVRKLadderCmtNMManager* GetLadderCmtNMManager() override {
    return m_pNMManager != nullptr ? m_pNMManager->GetManager() : nullptr;
  }
  // The same list as the model calls it.
  kv::LadderInstructionList* GetInstructionList() const { return m_pNMManager.get(); }
  void SetToolOption(CVRKToolOption* options) { m_pToolOption = options; }
  CVRKToolOption* GetToolOption() const { return m_pToolOption; }
  void SetMaxSteps(int steps) { m_nMaxSteps = steps; }
  int GetMaxSteps() const { return m_nMaxSteps; }
  void SetViewDegitMode(int mode) { m_nViewDegitMode = mode; }
  int GetViewDegitMode() override { return m_nViewDegitMode; }
  void SetCurrFocusWindow(int kind, QObject* window) {
    m_nFocusKind = kind;
    m_pFocusWindow = window;
  }
  QObject* GetCurrFocusWindow(int& kind) const {
    kind = m_nFocusKind;
    return m_pFocusWindow;
  }
  QObject* GetCurrFocusWindow() const { return m_pFocusWindow; }
  // The focused window as the object messages go to, for callers that do
  // not know widgets.
  QObject* GetCurrFocusObject() const;
  void SetCurEditor(QWidget* editor) { m_pCurEditor = editor; }
  QWidget* GetCurEditor() const { return m_pCurEditor; }
  void SetEndLineNo(int line) { m_nEndLineNo = line; }
  int GetEndLineNo() const { return m_nEndLineNo; }
  void SetRunBlockFlag(int flag) { m_nRunBlockFlag = flag; }
  int GetRunBlockFlag() const { return m_nRunBlockFlag; }
  int GetSelectPointFlag() const { return 1; }
  // Work-area widths in cells; the minimum is the project's ladder column
  // count (8 unless set, at most the maximum of 32).
  void SetMinWorkAreaWidth(int cells) { m_nMinWorkAreaWidth = cells; }
  int GetMinWorkAreaWidth() const { return m_nMinWorkAreaWidth; }
  int GetMaxWorkAreaWidth() const { return m_nMaxWorkAreaWidth; }
  // The outline of the ladder editor's selection, one point per pixel: at
  // most kMaxSelectionPoints; AddSelectionPoint refuses one more (0).
  static constexpr int kMaxSelectionPoints = 4001;
  int AddSelectionPoint(const QPoint& point);
  int GetSelectionPointCount() const { return m_nSelectionPoints; }
  // (0, 0) outside the stored points.
  QPoint GetSelectionPoint(int index) const;
  void ClearSelectionPoints() { m_nSelectionPoints = 0; }
  CVRKSelectObjArray& GetSelectArray() { return m_selection; }
  CVRKLineSelectObjArray& GetLineSelectArray() { return m_lineSelection; }

  // Parameter block of the controller: a 32-bit little-endian length L, 16
  // version bytes (Korean code page), ...; from version 2 the phases are the
  // signed 16-bit values at L - 40 and L - 20. Bytes are read only inside
  // the `size` bytes given.
  void SetParamData(const unsigned char* block, int size, int seriesCode);
  QString GetParamVersion() const { return m_strParamVersion; }
  int GetSeriesCode() const { return m_nSeriesCode; }
  int GetParamCh1Phase() const { return m_nCh1Phase; }
  int GetParamCh2Phase() const { return m_nCh2Phase; }
  int GetUserFuncMaxCellSize() const;
  int GetUbuwShowState() const { return m_nUbuwShowState; }
  void ChangeDeviceReal();
  void ChangeDeviceUbuw();

  // Colour of the document (0 at construction).
  quint32 GetColor() const { return m_color; }
  void SetColor(quint32 color) { m_color = color; }

  // ---- Change tracking and views ----
  void SetModified(int flag);
  int IsModified() const { return m_nModified; }
  // 1, or 0 when four managers are registered already (or for null).
  int AddViewLineInfo(CVRKLadderCmtViewManager* views);
  void RemoveViewLineInfo(CVRKLadderCmtViewManager* views);
  // Position of the manager; 0 when it is not registered.
  int GetViewLineInfoIndex(const CVRKLadderCmtViewManager* views) override;
  int GetViewLineInfoCount() const { return static_cast<int>(m_views.size()); }
  void UpdateLadderView(CVRKMessageEventInfo* info, QWidget* sender, int later);
  void Clear();

  // ---- Plain diagram operations on the cell list ----
  // Takes the cell.
  void Add(CDiagramEntity* cell);
  CDiagramEntity* GetAt(int index) const;
  int GetSize() const { return static_cast<int>(m_cells.size()); }
  const std::vector<CDiagramEntity*>& GetData() const { return m_cells; }
  int Find(const CDiagramEntity* cell) const;
  void Remove(CDiagramEntity* cell);
  void RemoveAt(int index);
  void RemoveAll();
  void RemoveAllSelected();
  void RemoveCmt(int, int) {}
  void Up(CDiagramEntity* cell) override;
  void Down(CDiagramEntity* cell) override;
  void Front(CDiagramEntity* cell) override;
  void Bottom(CDiagramEntity* cell) override;
  void Duplicate(CDiagramEntity* cell) override;
  // Copy, then Remove.
  void Cut(CDiagramEntity* cell) override;
  void Copy(CDiagramEntity* cell) override;
  void SelectAll();
  void UnselectAll();
  int GetSelectCount() const;
  void Group();
  void Ungroup();
  int SendMessageToObjects(int command, int selectedOnly, CDiagramEntity* sender, QWidget* window) override;
  QPoint GetStartPoint() const;
  QSize GetTotalSize() const;
  void Export(QStringList& out, unsigned int format) const;
  QString GetString() const;
  int FromString(const QString& text);
  void SetVirtualSize(int width, int height) {
    m_nVirtualWidth = width;
    m_nVirtualHeight = height;
  }
  int GetVirtualWidth() const { return m_nVirtualWidth; }
  int GetVirtualHeight() const { return m_nVirtualHeight; }
  void Snapshot();
  void Undo();
  void ClearUndo();
  int IsUndoPossible() const { return static_cast<int>(m_snapshots.size()); }
  void SetUndoStackSize(int limit) { m_nUndoLimit = limit; }
  int GetUndoStackSize() const { return m_nUndoLimit; }
  CUndoItem* GetUndo() const { return m_snapshots.empty() ? nullptr : m_snapshots.back().get(); }

  // ---- Clipboard (through the handler in use) ----
  void SetClipboardHandler(CDiagramClipboardHandler* handler) { m_pClipboard = handler; }
  CDiagramClipboardHandler* GetClipboardHandler() const { return m_pClipboard; }
  void Paste();
  void CopyAllSelected();
  // The selection's image onto the clipboard.
  void CopyAllSelected(CVRKLadderCmtViewManager* views, CVRKSelectObjArray* selection);
  // The clipboard's image into the selection.
  void PasteLadder(CVRKLadderCmtViewManager* views, CVRKSelectObjArrayEx* selection);
  int CheckPasteLadder(CVRKLadderCmtViewManager* views);
  int ObjectsInPaste();
  void ClearPaste();

  // ---- Undo (see VRKUndoManager.h) ----
  int CreateUndo(int type, int ladder, int extra, int inserted) {
    return m_pUndo->CreateUndo(type, ladder, extra, inserted);
  }
  int PushUndoLadderData(int a1, int a2, int a3, int a4, int a5, int a6) {
    return m_pUndo->PushUndoLadderData(a1, a2, a3, a4, a5, a6);
  }
  int PushUndoLadderData(int firstLine, int position, int count) {
    return m_pUndo->PushUndoLadderData(firstLine, position, count);
  }
  int PushUndoNmemonicData(const CObArray* blocks, int firstIndex, int firstLine) {
    return m_pUndo->PushUndoNmemonicData(blocks, firstIndex, firstLine);
  }
  void SaveNmemonicLinesTo(int firstLine, int lastLine) { m_pUndo->SaveNmemonicLinesTo(firstLine, lastLine); }
  void ReleaseUndoLadderData() { m_pUndo->ReleaseUndoLadderData(); }
  void ReleaseUndoLadderData(unsigned long group) { m_pUndo->ReleaseUndoLadderData(group); }
  void ReleaseUndoNmemonicData(int a, int b) { m_pUndo->ReleaseUndoNmemonicData(a, b); }
  void ReleaseUndoNmemonicData(int a, int b, unsigned long group) {
    m_pUndo->ReleaseUndoNmemonicData(a, b, group);
  }
  void CancelUndoLadderData() { m_pUndo->CancelUndoLadderData(); }
  void SetUndoCursorPos(int index) { m_pUndo->SetUndoCursorPos(index); }
  void SetUndoCursorPos(int a, int b, int c1, int c2, int c3, int c4) {
    m_pUndo->SetUndoCursorPos(a, b, c1, c2, c3, c4);
  }
  std::unique_ptr<CVRKUndoData> PopUndo() { return m_pUndo->PopUndo(); }
  void DeleteAllUndo() { m_pUndo->DeleteAllUndo(); }
  int IsUndoEmpty() const { return m_pUndo->IsUndoEmpty(); }
  int IsUndoPrevReplaceAll(unsigned long group) const { return m_pUndo->IsUndoPrevReplaceAll(group); }
  void SetUndoCount(int count) { m_pUndo->SetUndoCount(count); }
  CVRKUndoManager* GetUndoManager() const { return m_pUndo.get(); }

  // ---- Cells of the grid ----
  CVRKLadderCmtLine* GetCmtLine(int line) const;
  CDiagramEntity* GetAtCmt(int line, int col, int check) override;
  // Meaning check 0.
  CDiagramEntity* GetAtCmt(int line, int col) { return GetAtCmt(line, col, 0); }
  void SetAtCmt(CDiagramEntity* cell, int line, int col);
  // The grid takes the cell.
  void AddCmt(CDiagramEntity* cell, int line, int col);
  // Changes made between BeginChanges and its EndChanges mark the program
  // modified at once but send one UM_PROGRAM_CHANGED, from EndChanges, and
  // only when something changed; the pairs nest. For work on many cells at
  // once, such as reading a program.
  void BeginChanges() { ++m_nChangeBatch; }
  void EndChanges();
  void DelCmt(int line, int col);
  void RemoveAtCmt(int line, int col);
  void PostEventCmtIndex(int line, int col);

  // ---- Lines ----
  int AddLine(int line);
  int DelLine(int line);
  int DelLineOnly(int line);
  int AddLineNmemonic(int line);
  int DelLineNmemonic(int line);
  int InsertLine(int line);
  int InsertLine(int line, int count);
  int AddLineObArray(int line);
  int IsRungComment(int line) const;
  void RefreshLineColNumber();
  void ReplaceCmtLine(int line, CVRKLadderCmtLine* newLine);
  int MoveEndLadder(int from, int to);
  int GetLineSize() const;
  int GetColSize() const;
  QSize GetVirtualSize() const;
  QSize GetLineColSize() const;
  int CheckOutLadderForLineComment(int line, int from, int to) const;
  int CheckOutLadder(CVRKSelectObjArray& selection) const { return CheckAnchor(selection, 2); }
  int CheckLeftLadder(CVRKSelectObjArray& selection) const { return CheckAnchor(selection, 1); }
  // The grid's selection queries; null without the grid.
  CDiagramEntity* GetOutLadderInPasteLadder(CVRKSelectObjArray& selection, int viewRow) const;
  CDiagramEntity* GetLeftLadderInPasteLadder(CVRKSelectObjArray& selection, int viewRow) const;
  CVRKSelectObj* GetDeletedEntity(CVRKSelectObjArray& selection, CDiagramEntity* cell) const;
  int SearchEndLineNo() const;
  int SetSearchEndLineNo(int from, int to);
  int SetSearchEndLineNo();
  int GetNextLadderLineNo(int start) const;
  int GetRungCommentIndex(int line) const;
  int IsAddRungOK(int line);

  // ---- Links and user-function blocks ----
  // direction 1 a horizontal link, 0 a vertical one; set 1 sets, 0 clears.
  int SetVHLine(int unused, int line, int col, int c, int d, int direction, int set);
  int CheckVHLineEnable(int line, int unused, int other, int unused2, int flag) const;
  // Appends the selected cells standing on lines that open or close a
  // user-function region, one per line.
  int GetUserFunctionBlock(CVRKSelectObjArray& selection, CObArray& cells) const;
  // 0 when a CVRKDelLineInfo record of infos already names the line.
  static int CheckDelLine(CObArray& infos, CVRKLadderCmtLine* line);
  // Deletes the line when its delete flag is set, and only then renumbers the
  // instruction list after it.
  void DelUserFunctionBlock(CVRKLadderCmtViewManager& views, int line, int unused);

  // Drops the selection (or paste) through the grid's InsertLineCol
  // (a = checkOnly, c = the END line itself moves, g = move; see
  // VRKLadderCmtManager.h) at the ladder line `line`: the editor turns its
  // view row into the ladder line, the records carry their view positions.
  // A copy, paste or move onto the END line first adds a line there. On
  // success the update
  // record gets the model lines of the four view rows the grid names (-1 for
  // none) and its flag is cleared when p comes back 1. Every change, also
  // that of an insertion stopped part way (result 0), marks the program
  // modified and sends UM_PROGRAM_CHANGED; a check (a != 0) changes nothing.
  int InsertLineCol(CVRKLadderCmtViewManager& views, CVRKUpdateLineInfo* update, int a, int b, int c, int d,
                    int line, int f, CVRKSelectObjArray& selection, int& p, int g);
  // The grid's user-function placement and its preview.
  int AddUserFunction(CVRKLadderCmtViewManager& views, int line, int& headerLine, int& bodyFirst, int& bodyLast,
                      int& returnLine, int a, int b, CVRKUserFuncEntity* function);
  int GetUserFunctionInfo(CVRKLadderCmtViewManager& views, int& firstLine, int& headerLine, int& bodyFirst,
                          int& bodyLast, int& returnLine, int a, int b, CVRKUserFuncEntity* function);
  // Collects the user-function regions that the view rows firstRow..lastRow
  // touch: CVRKDelLineInfo records (owned by infos) for whole lines and for
  // the parts of wrapped lines, delete flags on the whole lines, the line
  // range in firstLine..lastLine. measureOnly 1 adds no record and sets no
  // flag. Returns the number of regions, one more when a region is still
  // open after the rows (regionLast is then its closing line).
  int GetUserFunctionBlock(int mode, CVRKLadderCmtViewManager& views, CObArray& infos, int& firstLine,
                           int& lastLine, int measureOnly, int firstRow, int lastRow, int& regionFirst,
                           int& regionLast);
  // Deletes what the records name (last first), then the records; infos is
  // left empty.
  void DelUserFunctionBlockEx(CVRKLadderCmtViewManager& views, CObArray& infos, int firstRow, int lastRow, int,
                              int, int);

  // ---- Instruction list (neutral answers without the manager) ----
  int GetRangeNmemonicData(QStringList& out, int asCodes, int fromStep, int toStep);
  int GetBlockStepNo(int& step1, int& step2, int line1, int column1, int line2, int column2);
  int GetStepNo(int line, int col);
  int DelBlockNmemonic(int line);
  int DeleteBlock(int line, int mode, int withLines);
  CVRKRealNmemonicData* GetFirstRealNmemonicData(int step);
  CVRKRealNmemonicData* GetNextRealNmemonicData();
  CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int step);
  CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int line, int col);
  CVRKRealNmemonicData* GetRealNmemonicData(int line, int col);
  CVRKBlockNmemonicData* GetBlockNmemonicDataFromIndex(int index);
  CVRKBlockNmemonicData* GetBlockNmemonicData(int line);
  int GetNextRungStepNo(int step);
  int RefreshStartLineNo(int line, int count, int mode);
  int GetComment(QString& text, int step, int n, int kind);
  int GetRungComment(QString& text, int step, int n);
  int GetRungBlockCount(int step);
  int GetRungCommentSeqNo(int& step, int& seq, int line, int col);
  int GetRungCommentData(int fromStep, int toStep, CVRKRungCommentDataList& out);
  int GetLineCommentData(int fromStep, int toStep, CVRKLineCommentDataList& out);
  int BX_DeleteBlockFromLineNo(int fromLine, int toLine);
  int BX_DeleteBlockFromLineNo(int line);
  int BX_MoveLine(int a, int b);
  int BX_UpdateLineNo(int line, int count, int insert);
  int BX_GetStepNoFromEntity(CVRKBlockNmemonicData* block, CDiagramEntity* cell);
  int BX_GetTotalStepNoFromLineNo(int line);
  int BX_GetDownloadCodeString(QString& text, CVRKBlockNmemonicData* first, CVRKBlockNmemonicData* last);
  int GetBlockArray(CObArray& out, int lineA, int lineB);
  int AllRefreshRealNmemonic();
  void ChangeConst10Digit(int unsignedForm);
  void ChangeConstHexaCode();
  void DisplayRealNmemonicWindow();
  // Reach the list only while the run-block flag is 1.
  void RefreshRealNmemonic(int line, int unused);
  int RefreshRealNmemonicInsert(int& nextLine, int line, int unused);
  void RefreshLineComment(const QString& text, int n);
  void RefreshRungComment(const QString& text, int n);
  // An edit of a rung comment in the grid and the instruction list; marks
  // the program modified.
  int AddRungComment(int line, const QString& text, int mode);
  int SetRungCommentData(CVRKRungCommentDataList& list);
  int SetLineCommentData(CVRKLineCommentDataList& list);

  // ---- Online state ----
  void SetCommManager(CVRKCommManager* manager);
  CVRKCommManager* GetCommManager() const { return m_pComm; }
  CVRKOnline* GetCommOnline() const;
  void SetMonMode(int mode);
  int GetMonMode() const { return m_nMonMode; }
  void SetDebugMode(int mode);
  int GetDebugMode() const { return m_nDebugMode; }
  int IsOnlineMonitoring() const;
  int IsPLCDebugMode() const;
  int IsPossibleEditMode() const;
  int IsWriteCommThread() const;
  int IsLadderUpdateOK() const;
  int IsOnlineEditMode() const;
  void ClearOnlineInfo();
  void SetDebugCursorEntity(CDiagramEntity* cell) override { m_pDebugCursor = cell; }
  CDiagramEntity* GetDebugCursorEntity() override { return m_pDebugCursor; }
  void SetDebugStepNo(int step);
  int GetDebugStepNo() const { return m_nDebugStepNo; }
  void SetiItemDebugStepNo(int index);
  int GetiItemDebugStepNo() const { return m_nDebugIndex; }
  void Comm_SetBreakPoint(int step) { SetBreakPointAt(step, 1); }
  void Comm_ResetBreakPoint(int step) { SetBreakPointAt(step, 0); }
  void Comm_SetDebugPLCRunF5(int flag) { m_nDebugRunF5 = flag; }
  int Comm_GetDebugPLCRunF5() const { return m_nDebugRunF5; }

  // The instruction list's online edits, unchanged; 0 without a list.
  int OnlineEdit_EditProgramPatch(QWidget* window, int fromStep, int toStep, CObArray* editedBlocks);
  int OnlineEdit_EditProgramDownload(QWidget* window);
  int OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, QStringList* comments, int edit);
  int OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, const QString& comment, int edit);
  int OnlineEdit_DeleteRungComment(QWidget* window, int fromStep, int fromSequence, int toStep, int toSequence);
  int OnlineEdit_DeleteRungComment(QWidget* window, int step, int sequence);
  int OnlineEdit_EditLineComment(QWidget* window, int step, QStringList* comments, int unused);
  int OnlineEdit_EditLineComment(QWidget* window, int step, const QString& comment, int unused);
  int OnlineEdit_DeleteLineComment(QWidget* window, int fromStep, int toStep);
  int OnlineEdit_DeleteLineComment(QWidget* window, int step);
  int OnlineEdit_EditDeviceEntity(QWidget* window, CObArray* devices, int flag);
  int OnlineEdit_EditDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag);
  int OnlineEdit_DeleteDeviceEntity(QWidget* window, CObArray* devices, int flag);
  int OnlineEdit_DeleteDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag);
  int OnlineEdit_EditLabelName(QWidget* window, QStringList* labels, int edit);
  int OnlineEdit_EditLabelName(QWidget* window, int number, const QString& name, int edit);
  int OnlineEdit_DeleteLabelName(QWidget* window, int fromNumber, int toNumber);
  int OnlineEdit_DeleteLabelName(QWidget* window, int number);

  // The online-edit patch state, read and written by the editors.
  CObArray m_arrOnlineEditBlocks;
  int m_nOnlineEditPatch = 1;
  int m_nOnlineEditFirstStep = -1;
  int m_nOnlineEditEndStep = -1;

  // Inert fields kept for the main program.
  QString m_strText1;
  QString m_strText2;
  QString m_strText3;
  QString m_strText4;
  int m_nValue = 0;

 protected:
  // The clone list of the handler in use; null when none is set.
  CObArray* GetPaste() const { return m_pClipboard != nullptr ? m_pClipboard->GetPaste() : nullptr; }

 private:
  // The handler in use, made the container's own when none was set.
  CDiagramClipboardHandler* Clipboard();

  // VRKRungBounds for the instruction list: the grid's rung bounds.
  int GetStartBlockLineNo(int line) const override;
  int GetEndBlockLineNo(int line) const override;

  void Changed();
  // Cells pasted or copied from `line` down whose rows reach the END line's
  // row: END goes down by as many empty lines as rows land on it or below,
  // so that no cell lands on END. False when the grid has no room.
  bool PushEndBelowRows(CVRKLadderCmtViewManager& views, CVRKSelectObjArray& selection, int line);
  void ReportRung(int line, int col);
  int CheckAnchor(CVRKSelectObjArray& selection, int anchor) const;
  // Keeps a cell the list gave up until something deletes it or the
  // container goes.
  void Release(CDiagramEntity* cell);
  void LinkManagers();
  // Unlinks the list held, takes the new one and links it.
  void SetInstructionList(std::unique_ptr<kv::LadderInstructionList> list);
  void SetBreakPointAt(int step, int flag);

  std::unique_ptr<CVRKLadderCmtManager> m_pGrid;
  std::unique_ptr<kv::LadderInstructionList> m_pNMManager;
  std::unique_ptr<CVRKUserFuncManager> m_pUserFuncManager;
  std::unique_ptr<CVRKUndoManager> m_pUndo;
  CDiagramClipboardHandler m_ownClipboard;
  CDiagramClipboardHandler* m_pClipboard = nullptr;
  CVRKLadderLabelManager* m_pLabelManager = nullptr;
  CVRKDeviceContainer* m_pDeviceMap = nullptr;
  CVRKAppCommand* m_pAppCommand = nullptr;
  CVRKToolOption* m_pToolOption = nullptr;
  CVRKCommManager* m_pComm = nullptr;
  CDocument* m_pDocument = nullptr;
  int m_nEndLineNo = 0;
  CDiagramEntity* m_pDebugCursor = nullptr;
  std::vector<CDiagramEntity*> m_cells;  // owned
  std::vector<std::unique_ptr<CDiagramEntity>> m_released;
  std::vector<std::unique_ptr<CUndoItem>> m_snapshots;
  int m_nUndoLimit = 0;
  int m_nVirtualWidth = 0;
  int m_nVirtualHeight = 0;
  std::vector<CVRKLadderCmtViewManager*> m_views;
  int m_nModified = 0;
  int m_nChangeBatch = 0;
  bool m_bChangeWaiting = false;
  int m_nRunBlockFlag = 0;
  int m_nDebugMode = 0;
  int m_nMonMode = 0;
  QWidget* m_pCurEditor = nullptr;
  int m_nMinWorkAreaWidth = 8;
  int m_nMaxWorkAreaWidth = 32;
  CVRKSelectObjArray m_selection;
  CVRKLineSelectObjArray m_lineSelection;
  int m_nMaxSteps = 0;
  QObject* m_pFocusWindow = nullptr;
  int m_nFocusKind = 0;
  int m_nDebugStepNo = 0;
  int m_nDebugIndex = 0;
  int m_nDebugRunF5 = 0;
  int m_nViewDegitMode = 16;
  QString m_strParamVersion;
  int m_nSeriesCode = 0;
  int m_nCh1Phase = 0;
  int m_nCh2Phase = 0;
  int m_nUbuwShowState = 0;
  quint32 m_color = 0;
  std::array<QPoint, kMaxSelectionPoints> m_selectionPoints{};
  int m_nSelectionPoints = 0;
};
