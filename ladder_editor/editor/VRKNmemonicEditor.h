#pragma once
// The instruction-list editor window: the program of one document as its
// instruction list, one row per instruction or rung comment and a blank row
// after the last instruction where new instructions are appended. It edits
// the same program as the document's ladder editor through the shared
// program container.
//
// The main program's instruction-list form view creates it (objectName
// "1000"), binds it and forwards the text and keys of its instruction box
// (UM_TOOLBAR_COMBO_TEXT, UM_TOOLBAR_COMBO_KEYDOWN with a Qt key code in
// wParam), the mouse wheel and the monitoring queries. The editor tells the
// view the instruction text of each new cursor row (UM_SET_INSTRUCTION_TEXT,
// wParam = length, lParam = QString*).
//
// Everything that needs a missing link (manager, container, parent view,
// dialog) does nothing without it. GUI thread only.

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "CellRect.h"
#include "Painter.h"

class CDiagramEntityContainer;
class CObArray;
class CTempRungManager;
class CVRKAppCommand;
class CVRKBlockNmemonicData;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKEditBlockArray;
class CVRKLadderCmtManager;
class CVRKLadderCmtNMManager;
class CVRKLadderEditor;
class CVRKLadderEntityContainer;
class CVRKMakeCommEx;
class CVRKNmemonicCellEdit;
class CVRKRealNmemonicData;
class CVRKUndoData;
class CVRKUndoDataSaved;
class CObject;
class QKeyEvent;
class QMenu;
class QStandardItemModel;

namespace kv::nm {
class NmRowLayout;
class NmCursor;
}  // namespace kv::nm

// What the editor needs of its open find and replace dialogs: the row where
// the next search starts.
class VRKNmemonicSearchDialog {
 public:
  virtual ~VRKNmemonicSearchDialog() = default;
  // The find dialog's list row.
  virtual void SetListRow(int row) = 0;
  // The replace dialog's current row.
  virtual void SetCurrentRow(int row) = 0;
};

// The instruction clipboard the editors of all open projects share holds
// blocks bound to the device map of the program they were copied from. The
// copy command records that program here; an editor that goes away empties
// the clipboard only when its own program filled it.
void SetNmemonicClipboardSource(const CObArray* clipboard, const CDiagramEntityContainer* program);
const CDiagramEntityContainer* GetNmemonicClipboardSource(const CObArray* clipboard);

// The header row above the list (objectName "1001").
class CVRKHeaderCtrl : public QHeaderView {
 public:
  explicit CVRKHeaderCtrl(QWidget* parent = nullptr);
  ~CVRKHeaderCtrl() override;

  int GetColumnWidth(int i) const;
  int GetTotalWidth() const;
  int GetColumnCount() const { return m_nColumnCount; }
  QString GetColumnText(int i) const;
  int GetViewMode() const { return m_nViewMode; }
  int GetMonitorColumn() const { return m_nMonitoring; }
  int GetOperandCount() const { return m_nOperandCount; }

  void SetViewDeviceOnly();
  void SetViewVariableOnly();
  void SetViewDeviceVariable();
  void SetViewDeviceComment();
  // Stores the flag; a change rebuilds the columns of a laid-out view mode.
  void SetMonitorColumn(int flag);
  // Deletes all columns and inserts those of the view mode.
  void SetViewColumns();

  // Repainted after a divider drag (the window that shows the rows).
  void SetRowsWindow(QWidget* window) { m_pRowsWindow = window; }
  // How many times the columns were rebuilt (for tests).
  int GetRebuildCount() const { return m_nRebuilds; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int m_nOperandCount = 16;
  int m_nViewMode = -1;
  int m_nMonitoring = 0;
  int m_nColumnCount = 0;
  int m_nRebuilds = 0;
  QStandardItemModel* m_pModel;  // child of the header
  QWidget* m_pRowsWindow = nullptr;
};

class CVRKNmemonicEditor : public QAbstractScrollArea {
 public:
  // Menu command ids of the context menu.
  enum Command {
    kCmdUndo = 32780,
    kCmdEditCut = 32782,
    kCmdEditCopy = 32786,
    kCmdPaste = 32790,
    kCmdDelete = 32794,
    kCmdFind = 32798,
    kCmdReplace = 32802,
    kCmdFindStep = 32778,
    kCmdChangePresentValue = 32796,
  };

  explicit CVRKNmemonicEditor(QWidget* parent = nullptr);
  ~CVRKNmemonicEditor() override;
  CVRKNmemonicEditor(const CVRKNmemonicEditor&) = delete;
  CVRKNmemonicEditor& operator=(const CVRKNmemonicEditor&) = delete;

  // ---- Set-up ----
  // Puts the window into the parent with the id as objectName; 1.
  int Create(QWidget* parent, int id);
  // Creates the header once (device-only view) and shows it; 1.
  int CreateEditor();
  void SetParentView(QWidget* view) { m_pParentView = view; }
  QWidget* GetParentView() const { return m_pParentView; }
  // UM_CLEAR_LADDER_SELECTION to the frame holding the view: every ladder
  // view of the frame drops its selection, whose records may name cells an
  // edit of the list or an undo deletes. The view's own parents on the way
  // (the pages of its tab widget) let the message pass.
  static void ClearLadderSelectionOfFrame(QWidget* view);
  void SetDeviceContainer(CVRKDeviceContainer* devices) { m_pDeviceMap = devices; }
  void SetAppCommand(CVRKAppCommand* catalogue) { m_pAppCommand = catalogue; }
  void SetClipboardPtr(CObArray* clipboard) { m_pClipboard = clipboard; }
  void SetTovicDocument(QObject* document) { m_pDocument = document; }
  void SetLadderEditor(CVRKLadderEditor* editor) { m_pLadderEditor = editor; }
  void SetEditorInsertMode(int mode) { m_nInsertMode = mode; }
  // Binds the program: its grid and instruction list, the rung builder,
  // the focus registration (kind 0); then rebuilds the list rows.
  void SetLadderEntityContainer(CVRKLadderEntityContainer* container);
  void RebuildDataListForLadder();

  CObArray* GetClipboardPtr() const { return m_pClipboard; }
  CVRKLadderEditor* GetLadderEditor() const { return m_pLadderEditor; }
  QObject* GetTovicDocument() const { return m_pDocument; }
  CVRKLadderEntityContainer* GetContainer() const { return m_pContainer; }
  CVRKHeaderCtrl* GetHeader() const { return m_pHeader; }
  int GetEditorInsertMode() const { return m_nInsertMode; }
  const CTempRungManager* GetRungBuilder() const { return m_pRungBuilder.get(); }

  int GetViewMode() const;
  int GetItemCount() const;
  int GetStepCount() const;
  // The container's index of the ladder editor's view-line manager; -1
  // without a container or ladder editor.
  int GetViewNo() const;
  CVRKDeviceEntity* GetCurrCursorDeviceEntity() const;
  int GetScrollPosition() const;
  int GetScrollSize() const;

  void InitViewDeviceOnly();
  void InitViewVariableOnly();
  void InitViewDeviceVariable();
  void InitViewDeviceComment();

  // ---- Cursor, block, keys, wheel ----
  int GetCursorRow() const;
  int GetBlockBegin() const;
  int GetBlockEnd() const;
  int IsBlockMode() const;
  // A negative row becomes 0; a new cursor row is announced to the parent
  // view and hides the cell editor.
  void SetCurSel(int row);
  // The row under the client point; dir := -1 above the rows, 1 below.
  int GetCurSel(const QPoint& point, int& dir) const;
  // Qt key codes; Enter, Page Up, Page Down, End, Home, Up and Down.
  void KeyDown(int key, int repeat = 1, int flags = 0);
  // The list's command keys (those of the context menu: Ctrl+Z, Ctrl+X,
  // Ctrl+C, Ctrl+V, Del, Ctrl+F, Ctrl+H, Ctrl+I; and Ctrl+A, Ctrl+L, Ctrl+E,
  // Ctrl+G, Alt+Backspace, Shift+Del, Ctrl+Ins, Shift+Ins) run their command;
  // false for any other key.
  bool RunKeyCommand(const QKeyEvent& event);
  // One row up or down; Shift alone (no button) extends the block. 1.
  int MouseWheelUp(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint& point);
  int MouseWheelDown(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint& point);
  void OnEditSelectAll();
  // Double click: the row under the point, or, for the point (-999, -999),
  // the first argument as the row; opens the cell editor on it.
  void OnLButtonDblClk(int rowOrFlags, const QPoint& point);

  // ---- Find and replace dialogs (owned, null when closed) ----
  void SetFindDialog(std::unique_ptr<VRKNmemonicSearchDialog> dialog);
  void SetReplaceDialog(std::unique_ptr<VRKNmemonicSearchDialog> dialog);
  VRKNmemonicSearchDialog* GetFindDialog() const { return m_pFindDialog.get(); }
  VRKNmemonicSearchDialog* GetReplaceDialog() const { return m_pReplaceDialog.get(); }
  void CloseFindDialog();
  void CloseReplaceDialog();
  void KillRungCommentWnd() {}

  // ---- Layout and painting ----
  // Invalidates the view: the rows are painted when the event loop next
  // runs. Every change of what the window shows ends here, also one made
  // from outside (a monitored value, another view's edit, a mode).
  void Redraw();
  // The row's rectangle in client pixels (columns 2 to 10); 0 outside the
  // whole visible rows.
  int GetItemRect(int row, CellRect& rect) const;
  // Paints the rows on the painter for a client area of the size.
  void PaintTo(kv::Painter* dc, int clientWidth, int clientBottom);
  int GetFirstVisibleRow() const;
  int GetLastWholeRow() const;
  int GetLastDrawnRow() const;
  int GetVisibleRowCount() const;
  const std::vector<int>& GetRowHeights() const;
  const std::vector<int>& GetMonitoredAddresses() const { return m_arrMonitorAddr; }
  int IsVisibleRangeChanged() const { return m_nVisibleRangeChanged; }
  void SetVisibleRangeChanged(int flag) { m_nVisibleRangeChanged = flag; }
  int GetHorizontalOffset() const { return m_nHOffset; }

  struct SystemColors {
    COLORREF window;
    COLORREF windowText;
    COLORREF highlight;
  };
  SystemColors GetSystemColors() const;

  // ---- Cell editor and context menu ----
  // Opens the in-place editor (dialog 9082) on the row with its code text.
  void OpenCellEditor(int row);
  // Opens it on the row for the row's rung comment: the comment of a
  // rung-comment row, else empty for a new comment above the row.
  void OpenRungCommentEditor(int row);
  CVRKNmemonicCellEdit* GetCellEditor() const { return m_pCellEdit.get(); }
  // Hides the cell editor; 0.
  int CancelNMCellEdit();
  // The context menu (actions named by command id) and its commands.
  std::unique_ptr<QMenu> MakeContextMenu();
  void OnContextCommand(int id);

  // ---- Handlers of the find and online commands ----
  // Each does nothing in this window; the find and online parts of the
  // editor fill them.
  virtual void OnNMEditFind();
  virtual void OnNMEditReplace();
  virtual void OnNMEditFindStep();

  // ---- Find and replace (NmemonicEditorFind.cpp) ----
  // The find and replace dialogs (at most one of each; opening one destroys
  // both) ask by sent messages and read the answers' effects from their
  // members. The find dialog's list row and the replace dialog's current
  // row are where the next search starts; 999 answers a hit.
  void OnEditFind() { OnNMEditFind(); }
  void OnEditReplace() { OnNMEditReplace(); }
  void OnEditGoStep() { OnNMEditFindStep(); }
  // UM_FIND_TEXT: kinds 0 instruction, 1 bit device, 2 word device,
  // 3 constant, 4 rung-comment text; up or down, never wrapping. 999 or 0.
  long OnFind_FindText(quintptr wParam, qintptr lParam);
  // UM_REPLACE_FIND: downward from the current row; kinds 0 bit device,
  // 1 word device, 2 rung-comment text, 3 constant. 999 or 0.
  long OnFind_ReplaceFind(quintptr wParam, qintptr lParam);
  // UM_REPLACE_TEXT at the current row's rung comment: 888 replaced with
  // another match behind it, 999 no (further) match, 0 no rung comment.
  long OnFind_ReplaceText(quintptr wParam, qintptr lParam);
  // UM_REPLACE_BIT_DEVICE, UM_REPLACE_WORD_DEVICE, UM_REPLACE_CONSTANT: the
  // operands of the instruction at the row rewritten; 1 or 0.
  long OnFind_ReplaceBitDevice(quintptr wParam, qintptr lParam);
  long OnFind_ReplaceWordDevice(quintptr wParam, qintptr lParam) {
    return OnFind_ReplaceBitDevice(wParam, lParam);
  }
  long OnFind_ReplaceConstant(quintptr wParam, qintptr lParam);
  // UM_REPLACE_ALL: the replace dialog runs Change All itself; 0.
  long OnFind_ReplaceAll(quintptr, qintptr) { return 0; }
  // Cursor and block to the row; a row outside the whole visible rows is
  // scrolled to the top of its page.
  void ViewSelect(int row, int unused = 0);

 private:
  // The find messages answered; false for any other message.
  bool FindMessage(int message, quintptr wParam, qintptr lParam, qintptr& result);
  // The instruction at the row rewritten as `text` by the catalogue: cells,
  // grid and record replaced under one undo record. 0 (after showing the
  // device or, with `constant`, the constant refusal naming `shownName`)
  // when refused.
  int ReplaceInstruction(int row, const QString& text, CVRKDeviceEntity* ioDevice, int constant,
                         const QString& shownName);
  CVRKDeviceContainer* FindDeviceMap() const;
  // ---- End of find and replace ----

 public:
  // ---- Instruction-list editing and undo replay (NmemonicEditorEdit.cpp) ----
  // Every edit takes the blocks of its range out of the instruction list,
  // rebuilds their rungs as ladder cells, puts the blocks and grid lines back,
  // commits one undo record and tells the ladder views. Undo is the stack
  // shared with the ladder editor: ladder records are replayed here too.
  //
  // UM_TOOLBAR_COMBO_TEXT: enters the text at the cursor row. -1 refused
  // (debug mode, the catalogue's error, shown unless wParam is 1, or a
  // second END), 0 not entered, 1 entered; the cursor then goes to the row
  // after the new instruction. END stays the program's last instruction:
  // typed over END or after it, the instruction goes in before END.
  virtual int Toolbar_EditComboBoxText(quintptr wParam, QString* text);
  // The row of the program's END instruction; -1 when it has none.
  int GetEndRow() const;
  // UM_CHECK_ONLINE_DOWNLOAD: the online follow-up of the last entered
  // instruction over the manager's edit steps.
  virtual void CheckOnlineDownload();
  virtual void OnEditUndo();
  virtual void OnEditCut();
  virtual void OnEditCopy();
  virtual void OnEditPaste();
  virtual void OnEditDelete();
  void OnNMEditUndo();
  void OnNMEditCut() { OnEditCut(); }
  int OnNMEditCopy();
  void OnNMEditPaste();
  void OnEditErase();
  void OnNMEditErase() { OnEditErase(); }
  // With copyFirst, deletes only when the copy succeeded.
  void OnNMEditDelete(int copyFirst);
  void OnEditAddline() { OnNMEditAddline(); }
  void OnNMEditAddline();
  void OnEditDelline() { OnNMEditDelline(); }
  void OnNMEditDelline();
  // The timer/counter set-value dialog (CVRKTCChangeDialog) over the
  // program's device map.
  void OnEditTcChange();
  void OnNMEditTcChange();
  void OnEditRungComment() { OnNMEditRungComment(); }
  void OnNMEditRungComment();
  void OnViewProgCheck();
  void OnViewProgDeleteNop();
  void OnViewProgLadderLineJoin();
  void OnViewProgRebuild();
  // Enters the catalogue's last analysed instruction at the row; 1 or 0.
  int AddNmemonicCommand(int row, CVRKAppCommand* catalogue, int insertMode);
  // Adds a rung comment at the row or changes the one there; 1, or 0 when a
  // new comment's line does not fit the grid.
  int AddRungComment(int row, const QString& text, int unused = 0);
  // Deletes the clipboard's blocks and forgets its source.
  void ClearClipboard();
  // Binds the instructions of the blocks to their grid cells.
  void SetNmemonicOperand(const CObArray* blocks);
  // Every grid cell's line and column := its slot.
  virtual void RefreshLadderLineColNo(int mode);
  // Tells the ladder views which model lines changed: (-1, -1) all, (0, -1)
  // from line 0 to the end.
  void RedrawLadderMessage(int fromLine, int toLine);
  int IsPossibleOnlineEdit() const;
  int IsOnlineEditRungOK() const;
  void SetOnlineEditRungOK(int flag);
  // The online follow-up of an edit over the steps the edited rungs held.
  void OnlineEdit(int fromStep, int toStep);
  int GetLabelNo() { return 0; }
  int LabelAddNew(const QString&) { return 0; }
  int LabelDelete(const QString&) { return 0; }
  int LabelReplace(const QString&, const QString&) { return 0; }
  int InsertAt(int, CObject*) { return 1; }
  int RemoveAt(int) { return 1; }
  // The rung blocks of the last rebuild (or restored by the last undo).
  const std::vector<CVRKBlockNmemonicData*>& GetRebuiltBlocks() const { return m_arrRebuiltBlocks; }

 private:
  // The edits' rebuilds of their ranges: 0 (and 'false') when the grid has
  // no room for the lines the range grows by, the list and the grid then
  // left as they were (NmemonicEditRange.h).
  int BuildNmemonicCommand(int row, CObArray* blocks, int firstBlock, int endBlock, int blockCount, int startLine,
                           int& endLine);
  bool BuildNmemonicDelete(int row, CObArray* blocks, int firstBlock, int endBlock, int blockCount, int startLine,
                           int endLine, int oldLineCount);
  bool BuildNmemonicPaste(int row, CObArray* pasted);
  // A refused edit's `count` blocks at `index`, changed in place before the
  // refusal, replaced by the copies the pending record saved of them; the
  // record is dropped.
  void PutBackPendingBlocks(int index, int count);
  // The clipboard's blocks entered again through this program's catalogue;
  // null (after the refusal was shown) when one is refused.
  std::unique_ptr<CVRKEditBlockArray> ReenterClipboard();
  // A new instruction record of the catalogue's analysed instruction with
  // its cells and operands; null (after the refusal was shown) when a
  // device is refused.
  std::unique_ptr<CVRKRealNmemonicData> MakeRecordFromCatalogue(CVRKAppCommand* catalogue);
  // Takes the record's saved blocks and lines back into the program in
  // place of `count` blocks at `index` and `lineCount` lines at its first
  // saved line (no lines for a negative count).
  void RestoreSaved(CVRKUndoDataSaved* record, int index, int count, int lineCount);
  void SetCursorAndBlock(int row, int withBlock);
  // Scrolls the cursor row into the whole visible rows.
  void ShowCursorRow();
  // One record; 1 when the next one belongs to the same replace-all run.
  int UndoOne();
  int UndoLadder(CVRKUndoData* record);
  // ---- End of instruction-list editing ----

  // ---- Print records (NmemonicPrintSpool.cpp) ----
 public:
  // Appends the print records (CVRKNmemonicPrint, new, the caller's) of the
  // blocks from the one holding fromStep to the last one starting at or
  // before toStep.
  void MakePrintSpool(CObArray* out, int fromStep, int toStep);
  // Appends the lines of the comment; the number of strings in `out`.
  int PrintSpliteRungCommentCR(const QString& text, QStringList* out);

  // ---- Online display and debug (NmemonicEditorOnline.cpp) ----
  // The debug keys build one request each (no chain, this window as receive
  // window, flag 1 to WriteComm); the replies come back as messages numbered
  // by their reply ids, and their handlers own and delete the request.
 public:
  virtual void DebugF5();
  virtual void DebugF6();
  virtual void DebugF7();
  virtual void DebugF8();
  virtual void DebugF9();
  virtual void DebugFuncExit();
  // Marks (flag 1) or unmarks the instruction starting at the step; 0 when
  // no instruction starts there.
  int SetBreakPoint(int step, int flag);
  // The row of the instruction starting at the step; -1 when none.
  int GetItemIndexByStepNo(int step);
  // Scrolls the row into view page-aligned when it lies outside the whole
  // visible rows; then repaints.
  void ViewTrace(int row, int unused);
  // On: cursor and block to row 0, scroll position 0. Repaints.
  void SetDebugMode(int on);
  // The "Present value" columns on or off. Repaints.
  void SetMonitorMode(int on);
  int Online_CheckOnlineUpData() const { return m_nVisibleRangeChanged; }
  // Clears the changed flag; 0 before the first paint, else appends the
  // addresses the last paint collected and returns their count.
  int Online_GetOnlineUpData(std::vector<quint32>* out, int unused);
  // 0 before the first paint, else the manager's monitoring devices of the
  // first visible to the last drawn row.
  int Online_GetMonitoringDevice(CObArray* out, int flag);

 protected:
  // The messages 1294 to 1300, the replies and UM_DEBUG_STEP_RETURN; false
  // for other messages.
  bool OnOnlineMessage(int message, quintptr wParam, qintptr lParam, qintptr& result);
  // The refusal box of F9; replaceable in tests.
  virtual void ShowDebugMessage(const QString& text);

 private:
  // Debug mode and no write; run -1 needs no debug run, 1 needs one, 0 either.
  int DebugGuard(int run) const;
  void BreakReply(CVRKMakeCommEx* request, int set);
  // ---- End of online display and debug ----

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // Sets the vertical scroll position, clamped to the range.
  void SetVScrollPos(int position);
  void Repaint() { Redraw(); }
  int ClientBottom() const;
  void WheelStep(bool down, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
  // Paints one row; the row's instruction (null for comment rows).
  CVRKRealNmemonicData* DrawItem(kv::Painter* dc, int kind, int row, CVRKBlockNmemonicData* block,
                                 const CellRect& rect);
  void DrawItemNULL(kv::Painter* dc, int row, const CellRect& rect);
  int CommentHeight(kv::Painter* dc, const QString& text) const;
  void AnnounceCursor();
  // Opens the cell editor on the row with the text; false when the row is
  // not shown.
  bool OpenCellEditorWith(int row, const QString& text);

  CVRKHeaderCtrl* m_pHeader = nullptr;  // child of the viewport
  QWidget* m_pParentView = nullptr;
  CVRKLadderEntityContainer* m_pContainer = nullptr;
  CVRKLadderCmtManager* m_pGrid = nullptr;
  CVRKLadderCmtNMManager* m_pNMManager = nullptr;
  CVRKDeviceContainer* m_pDeviceMap = nullptr;
  CVRKAppCommand* m_pAppCommand = nullptr;
  CVRKLadderEditor* m_pLadderEditor = nullptr;
  QObject* m_pDocument = nullptr;
  std::vector<int> m_arrMonitorAddr;
  std::unique_ptr<VRKNmemonicSearchDialog> m_pFindDialog;
  std::unique_ptr<VRKNmemonicSearchDialog> m_pReplaceDialog;
  std::unique_ptr<CVRKNmemonicCellEdit> m_pCellEdit;
  CObArray* m_pClipboard = nullptr;
  std::unique_ptr<kv::nm::NmRowLayout> m_layout;
  std::unique_ptr<kv::nm::NmCursor> m_cursor;
  int m_nThumbPos = 0;
  int m_nHOffset = 0;
  int m_nDragging = 0;
  int m_nInsertMode = 0;
  int m_nVisibleRangeChanged = 0;
  int m_nPrevFirstRow = -1;
  int m_nPrevLastRow = -1;
  std::vector<CVRKBlockNmemonicData*> m_arrRebuiltBlocks;
  std::unique_ptr<CTempRungManager> m_pRungBuilder;
};
