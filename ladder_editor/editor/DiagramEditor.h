#pragma once
// The ladder editor window: a scroll area whose viewport shows the ladder of
// one program container and whose two scroll bars move over its view lines
// and work-area columns. Several windows can show one container; they meet
// through the container (its focus window and its selection owner) and the
// main frame.
//
// Numbered messages arrive as kv::WindowMessageEvents; the popup menu's and
// the main program's commands arrive through OnCommand. The mouse, key,
// scroll and command handlers are virtual so that CVRKLadderEditor and the
// later editing operations can take them over.
//
// GUI thread only.

#include <QAbstractScrollArea>
#include <QColor>
#include <QCursor>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "ladder_editor/editor/LadderAutoScroll.h"
#include "ladder_editor/editor/LadderEditState.h"
#include "ladder_editor/editor/LadderLineEdit.h"
#include "ladder_editor/editor/LadderMoves.h"
#include "ladder_editor/editor/LadderPaste.h"
#include "ladder_editor/editor/LadderPrint.h"

#include <array>
#include <memory>
#include <vector>

#include "ladder_editor/editor/CommentPopup.h"
#include "ladder_editor/editor/DiagramMenu.h"
#include "ladder_editor/editor/LadderCellInput.h"
#include "ladder_editor/editor/LadderFind.h"
#include "ladder_editor/editor/LadderScreenPainter.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/LadderViewGeometry.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"

class CDiagramEntity;
class CLadderDocData;
class CObArray;
class CVRKBlockNmemonicData;
class CVRKFindDialog;
class CVRKReplaceDialog;
class CVRKCurrentWorkArea;
class CVRKDeviceEntity;
class CVRKLadderEntityContainer;
class CVRKMakeCommEx;
class CVRKNmemonicEditor;
class CVRKRealNmemonicData;
class CVRKSelectObjArray;
class CVRKSelectObjArrayEx;
class CVRKUserFuncEntity;
class QMenu;

// Commands of the ladder editor besides those of its popup menu.
enum LadderEditorCommand : int {
  kIdLadderForceIo = 32794,      // forced I/O at the cursor (accelerator of Delete)
  kIdLadderTcSetting = 32787,    // timer/counter set value
  kIdLadderInsertLine = 32811,   // AddLine from the main menu
  kIdLadderDeleteLine = 32812,   // DeleteLine from the main menu
  kIdEditCopy = 57634,
  kIdEditCut = 57635,
  kIdEditPaste = 57637,
  kIdEditSelectAll = 57642,
};

class CDiagramEditor : public QAbstractScrollArea, public kv::LadderCommandTarget, public kv::CommentPopupHost {
 public:
  // Timer 13: one repaint of the whole window this long after a request.
  static constexpr int kRepaintDelayMs = 100;

  explicit CDiagramEditor(QWidget* parent = nullptr);
  ~CDiagramEditor() override;
  CDiagramEditor(const CDiagramEditor&) = delete;
  CDiagramEditor& operator=(const CDiagramEditor&) = delete;

  // ---- Set-up ----
  // Binds the container (a null one: a container of the window's own),
  // places the window in `parent` at `rect`, makes the comment popup,
  // registers the view-line manager and builds the view lines. The window
  // takes the arrow cell. False when the container already shows four
  // editors: then nothing is registered.
  virtual bool Create(const QRect& rect, QWidget* parent, CLadderDocData* docData, CDiagramEntity* arrowCell,
                      CVRKLadderEntityContainer* container);
  // Zoom 1.0, scroll origin 0; the program stays.
  virtual void Clear();
  virtual void SetDocument(QObject* document) { m_pDocument = document; }
  QObject* GetDocument() const { return m_pDocument; }
  void SetDiagramEntityContainer(CVRKLadderEntityContainer* container);
  CVRKLadderEntityContainer* GetDiagramEntityContainer() const { return m_pContainer; }
  CVRKLadderCmtViewManager* GetLadderCmtViewManager() { return &m_views; }
  CLadderDocData* GetDocData() const { return m_pDocData; }
  CDiagramEntity* GetArrowCell() const { return m_arrowCell.get(); }
  void SetNmemonicEditor(CVRKNmemonicEditor* editor) { m_pNmemonicEditor = editor; }
  CVRKNmemonicEditor* GetNmemonicEditor() const { return m_pNmemonicEditor; }
  // The hosting view: receiver of the present-value and forced-I/O messages.
  void SetParentView(QObject* view) { m_pParentView = view; }
  QObject* GetParentView() const { return m_pParentView; }
  kv::CommentPopup* GetCommentPopup() const { return m_popup.get(); }
  // ---- kv::CommentPopupHost: the popup's owner is this window, and it is
  //      shown over the viewport ----
  QWidget* CommentPopupOwner() override { return this; }
  QWidget* CommentPopupSurface() override { return viewport(); }

  // Invalidates the view: the whole window is painted when the event loop
  // next runs. Every change of what the window shows ends here, also one
  // made from outside (a monitored value, another view's edit, a mode).
  void Redraw();

  // ---- Small state ----
  virtual void SetModified(int flag);
  int IsModified() const;
  virtual void SetInsertMode(int mode);
  virtual int GetInsertMode() const { return m_editState.insertMode; }
  virtual void SetLadderDrawMode(int mode) { m_nLadderDrawMode = mode; }
  virtual int GetLadderDrawMode() const { return m_nLadderDrawMode; }
  virtual void SetDisplayMode(int mode);
  virtual int GetDisplayMode() const { return m_geo.displayMode; }
  void SetBackgroundColor(const QColor& c);
  QColor GetBackgroundColor() const { return m_backgroundColor; }
  void SetNonClientColor(const QColor& c);
  QColor GetNonClientColor() const { return m_nonClientColor; }
  void SetGridColor(const QColor& c);
  QColor GetGridColor() const { return m_gridColor; }
  void SetGridPenStyle(int style);
  int GetGridPenStyle() const { return m_nGridPenStyle; }
  void SetGridSize(const QSize& size);
  QSize GetGridSize() const { return m_gridSize; }
  void SetMarginColor(const QColor& c);
  QColor GetMarginColor() const { return m_marginColor; }
  void ShowGrid(int show);
  int IsGridVisible() const { return m_nGridVisible; }
  void ShowMargin(int show);
  int IsMarginVisible() const { return m_nMarginVisible; }
  // The right margin is 1 whatever is passed.
  void SetMargins(int left, int top, int right, int bottom);
  void GetMargins(int& left, int& top, int& right, int& bottom) const;
  void SetSnapToGrid(int snap) { m_nSnapToGrid = snap; }
  int GetSnapToGrid() const { return m_nSnapToGrid; }
  // 0 none, 1 inside the virtual size, 2 inside the margins.
  void SetRestraints(int restraint) { m_nRestraints = restraint; }
  int GetRestraints() const { return m_nRestraints; }
  void SetKeyboardInterface(int value) { m_nKeyboardInterface = value; }
  int GetKeyboardInterface() const { return m_nKeyboardInterface; }
  void SetMarkerSize(const QSize& size) { m_markerSize = size; }
  QSize GetMarkerSize() const { return m_markerSize; }
  // 0 the wheel scrolls, 1 it zooms.
  void SetScrollWheelMode(int mode) { m_nScrollWheelMode = mode; }
  int GetScrollWheelMode() const { return m_nScrollWheelMode; }
  void SetZoomFactor(double step) { m_geo.zoomStep = step; }
  double GetZoomFactor() const { return m_geo.zoomStep; }
  // Negative values become 0.
  void SetZoomMax(double z) { m_geo.zoomMax = z < 0 ? 0 : z; }
  double GetZoomMax() const { return m_geo.zoomMax; }
  void SetZoomMin(double z) { m_geo.zoomMin = z < 0 ? 0 : z; }
  double GetZoomMin() const { return m_geo.zoomMin; }
  virtual void SetInteractMode(int mode, int sub = 0);
  virtual int GetInteractMode() const { return m_nInteractMode; }
  int GetInteractSubMode() const { return m_nInteractSub; }
  virtual CDiagramEntity* GetDrawingObject() const { return m_drawingObject.get(); }
  // 1 when a drawing object exists and the drawing flag is set.
  int IsDrawing() const;
  // The selection owner of the container is this window.
  virtual int IsThisFocus() const;
  void SetCmtSize(const QSize& size);
  QSize GetCmtSize() const { return m_cmtSize; }
  // The devices painted last (their direct addresses).
  const std::vector<unsigned int>& GetEntityArrayInClient() const { return m_devicesOnScreen; }
  CDiagramMenu* GetPopupMenu() const { return m_popupMenu.get(); }
  // Takes the menu; the current one goes.
  void SetPopupMenu(std::unique_ptr<CDiagramMenu> menu);
  int GetObjectCount() const;
  CDiagramEntity* GetObject(int index) const;
  int GetReadyFlag() const { return m_nReady; }

  // The cell factory by ladder code: a plain cell for every code.
  virtual std::unique_ptr<CDiagramEntity> NewEntity(int ladderCode);

  // ---- Program text ----
  // The container's header and every object's text; then not modified.
  void Save(QStringList& out);
  void SaveObjects(QStringList& out) const;
  int FromString(const QString& line);
  virtual int LadderToNMemonic();
  virtual int LadderToNMemonicDebug();
  // The END line by content: the last ladder line holding an END cell; -1
  // when none. SetEndLineNo stores it in the container.
  virtual int GetEndLineNo() const;
  virtual void SetEndLineNo();
  // The status texts of the cursor cell; 0 (all empty) when the cursor is
  // on no cell.
  virtual int GetDetailCurEntityInfo(QString& instruction, QString& device, QString& variable, QString& comment);
  // The download codes of the rungs whose first lines fall in the lines of
  // a .. d, and their step range.
  virtual int GetDownloadCodeString(QString& text, int& fromStep, int& toStep, int a, int b, int c, int d);
  virtual void GetStartEndLineNo(int& first, int& last, int a, int b, int c, int d) const;

  // ---- Geometry (see LadderViewGeometry) ----
  const kv::LadderViewGeometry& Geometry() const;
  virtual int GetLadderWidth() const { return Geometry().LadderWidth(); }
  virtual int GetLadderHeight() const { return Geometry().LadderHeight(); }
  virtual int GetLadderVWidth() const { return Geometry().LadderVWidth(); }
  virtual int GetLadderVHeight() const { return Geometry().LadderVHeight(); }
  virtual int GetLadderZoomWidth() const { return Geometry().LadderZoomWidth(); }
  virtual int GetLadderZoomHeight() const { return Geometry().LadderZoomHeight(); }
  virtual int GetLadderZoomVWidth() const { return Geometry().LadderZoomVWidth(); }
  virtual int GetLadderZoomVHeight() const { return Geometry().LadderZoomVHeight(); }
  virtual int GetVLadderCount() const { return Geometry().VLadderCount(); }
  virtual int GetHLadderCount() const { return Geometry().HLadderCount(); }
  virtual void SetZoom(double zoom);
  double GetZoom() const { return m_geo.zoom; }
  // Rung comments take the view rows their whole text needs at the window's
  // zoom, width and display mode (the program's windows); otherwise each
  // takes one row and shows what its band holds.
  void SetRungCommentsFitText(bool fit);
  bool RungCommentsFitText() const { return m_views.MeasuresCommentRows(); }
  // The view rows the comment text needs in a band of `width` cells.
  int RungCommentRowsFor(const QString& text, int width) const;
  // The rung-comment layouts the window keeps between rebuilds of its rows.
  const kv::RungCommentLayouts& CommentLayouts() const { return m_commentLayouts; }
  QPoint ScreenToVirtual(const QPoint& p) const { return Geometry().ScreenToVirtual(p); }
  QPoint VirtualToScreen(const QPoint& p) const { return Geometry().VirtualToScreen(p); }
  QSize GetVirtualSize() const;
  // Sets the container's virtual size, rebuilds the bars and marks the
  // program modified.
  virtual void SetVirtualSize(const QSize& size);
  // The same without marking the program modified.
  void SetInternalVirtualSize(const QSize& size);
  // (work-area width + 4, 8000).
  virtual void SetLadderScrollSize();
  virtual void SetViewLineScrollSize() { SetupScrollbars(); }

  // Work-area positions of work-area points (unzoomed, margins taken off).
  virtual int GetWALineIndex(int y) const { return Geometry().WALineIndex(y); }
  virtual int GetWAColIndex(int y, int x) const { return Geometry().WAColIndex(y, x); }
  virtual int GetWAColIndex(int drawMode, int vLinkFlag, int y, int x) const {
    return Geometry().WAColIndex(drawMode, vLinkFlag, y, x);
  }
  virtual int GetWALineCol(int x, int y, int& line, int& col) const;
  virtual int GetWALineCol(int drawMode, int vLinkFlag, int x, int y, int& line, int& col) const;
  virtual int GetWALineCol(CDiagramEntity* cell, int x, int y, int& line, int& col) const;
  int GetLineIndex(int y) const { return GetWALineIndex(y); }
  int GetColIndex(int y, int x) const { return GetWAColIndex(y, x); }
  int GetLineCol(int x, int y, int& line, int& col) const { return GetWALineCol(x, y, line, col); }
  // View line and work-area column to the grid.
  virtual int GetWACurLineIndex(int viewLine) const;
  virtual void GetWACurLineColIndex(int& line, int& col, int viewLine, int waCol) const;
  virtual int GetWACurColIndex(int viewLine, int waCol) const;
  virtual void GetCurLineCol(int col, int viewLine, int& line, int& gridCol) const;
  void GetWACurLineCol(int col, int viewLine, int& line, int& gridCol) const { GetCurLineCol(col, viewLine, line, gridCol); }
  virtual CVRKCurrentWorkArea* GetCurrentWorkAreaFromCmtColIndex(int& viewLine, int line, int col) const;
  virtual void GetStartWALineBlock(int& out, int a, int b) const;
  virtual void GetEndWALineBlock(int& out, int a, int b) const;
  virtual int GetWAHerizCellCnt(int line, int offset) const;
  // The view lines a rectangle shows, a partial one included; out is set to 0.
  virtual int GetCurrentWorkAreaList(const QRect& rect, int& out) const;
  // Writes six fields of view line `index`; 0 when there is no such line.
  virtual int SetCurrentWorkAreaInfo(int index, int line, int wrap, int first, int last, int previous, int next);
  // Copies those fields from spare record `col` of spare array `row` into
  // record `index` of the first work-area array; 0 (nothing copied) for a
  // row other than 0 or an index out of range.
  virtual int SetCurrentWorkAreaInfo(int index, int row, int col);
  const CVRKCurrentWorkArea* GetWorkAreaRecord(int index) const;
  // Hit areas.
  virtual int IsSelectLineBlock(const QPoint& p) const { return Geometry().IsSelectLineBlock(p.x()) ? 1 : 0; }
  virtual int IsSelectViewLineSizeBorder(const QPoint& p) const {
    return Geometry().IsSelectViewLineSizeBorder(p.x()) ? 1 : 0;
  }
  virtual int PtInVLineRect(int mode, const QPoint& p) const;
  virtual int PtInStepNoAreaRect(const QPoint& window) const { return Geometry().PtInStepNoAreaRect(window) ? 1 : 0; }

  // ---- Scrolling ----
  virtual void GetStartScrollPos(int& h, int& v) const;
  virtual void SetStartScrollPos(int h, int v);
  virtual void SetHScroll(int pos);
  virtual void SetVScroll(int pos);
  // Scroll by a delta (keys and auto-scroll); the change of position.
  int HScroll(int delta);
  int VScroll(int delta);
  void ScrollPoint(const QPoint& window);
  // Rebuilds both bars from the sizes, the zoom, the width and the view lines.
  void SetupScrollbars();
  // The bars' ranges as the position rules see them.
  kv::ScrollRange HScrollRange() const { return m_hRange; }
  kv::ScrollRange VScrollRange() const { return m_vRange; }
  virtual void OnHScroll(int code, int thumb);
  virtual void OnVScroll(int code, int thumb);
  virtual void OnMouseWheel(int flags, int delta, const QPoint& point);

  // ---- Work-area width and its border ----
  virtual void SetWorkAreaHCellCnt(int width);
  virtual int GetWorkAreaHCellCnt() const { return m_geo.workAreaWidth; }
  int GetSavedWorkAreaHCellCnt() const { return m_geo.savedWorkAreaWidth; }
  virtual void ComputeViewLineSize(const QPoint& zoomedPoint);
  virtual void ModifyViewLineSize(const QPoint& unzoomedPoint);
  int IsViewLineSizeDragging() const { return m_nViewLineSizeDrag; }
  QPoint GetViewLineSizeDragPos() const { return m_viewLineSizeDragPos; }
  virtual void GetViewLineManagerForPrint(CVRKLadderCmtViewManager* views, int width);

  // ---- Cursor ----
  QPoint GetCursorCell() const { return m_cursorCell; }
  void SetCursorCell(const QPoint& cell) { m_cursorCell = cell; }

  // ---- Keeping view lines in step ----
  virtual void UpdateLadderAllView_Cmt(int a, int b, int c, int d);
  virtual void UpdateLadderAllView_Wa(int a, int b, int c, int d);
  virtual void UpdateLadderAllView_WaToCmt(int a, int b, int c, int d);
  // Rebuilds the view rows of the rungs named (kind 0 ladder lines, 1 view
  // rows; all -1: every row); rows it cannot find rebuild them all.
  virtual void OnUpdateViewLineInfo(int kind, int a, int b, int c, int d);
  // When on, a window that shows no rows (a collapsed pane, a page behind
  // another) lays its rows out once when it is shown or used, not at every
  // change the other windows tell it of.
  void SetRowsLaidOutWhenShown(bool on) { m_bRowsWhenShown = on; }
  // Lays the rows out now if a change came while they were put off.
  void EnsureViewRows();
  bool ViewRowsPutOff() const { return m_bViewRowsStale; }
  // The first view row showing the ladder line; -1 when none does.
  int FirstViewRowOfLine(int line) const;
  // Finishes a block move: reconverts the ranges, rebuilds the view lines.
  // lineBlock is 1 when whole lines were moved.
  virtual void RefreshRealViewLine(int full, int kind, int a1, int a2, int b1, int b2, int lineBlock, int r1, int r2,
                                   int r3, int r4, int r5, int r6);
  virtual int FindPositionView(int line, int col, int kind);
  virtual int TraceView(int step);
  virtual int TraceView(CVRKBlockNmemonicData* block, CVRKRealNmemonicData* instruction);
  virtual int TraceView(const QString& text, int n);

  // ---- Gestures ----
  // Ends any editing gesture; with 1 also clears the container's selections.
  virtual void ClearEditorFlag(int clearSelection);
  // The template link cells of cell input (not owned).
  virtual void SetTempVHData(CDiagramEntity* hLine, CDiagramEntity* vLine);
  CDiagramEntity* GetTempHLineData() const { return m_pTempHLine; }
  CDiagramEntity* GetTempVLineData() const { return m_pTempVLine; }
  // Arms a tool (null: the arrow); the window takes the cell.
  virtual void StartDrawingLadderObject(CDiagramEntity* cell, int ladderCode);

  // ---- Leftovers of the diagram editor (no ladder path uses them) ----
  void SetPanning(int panning) { m_nPanning = panning; }
  int GetPanning() const { return m_nPanning; }
  void SetPanningOrigin(const QPoint& p) { m_panningOrigin = p; }
  QPoint GetPanningOrigin() const { return m_panningOrigin; }
  // The cell step: cell width plus vertical-link width, and the cell height.
  QSize GetGridSizeEx() const { return QSize(GetLadderWidth() + GetLadderVWidth(), GetLadderHeight()); }
  // With snapping on, the nearest multiple of the cell step; else unchanged.
  int SnapX(int x) const;
  int SnapY(int y) const;
  // Moves the rectangle (keeping its size) inside the virtual size
  // (restraint 1) or inside the margins (restraint 2); unchanged with 0.
  void AdjustForRestraints(QRect& rect) const;
  // One selected object of the container's object list moved to the
  // front, the bottom, one up or one down; grouping of the selected ones.
  void Front();
  void Bottom();
  void Up();
  void Down();
  void Group();
  void Ungroup();
  // Diagram object commands 100 to 200: handed to the selected objects.
  virtual void OnObjectCommand(int id);

  // ---- Commands ----
  // A popup command or a command of the main program; false when the id is
  // not the editor's.
  virtual bool OnCommand(int id);
  // 1 when the command can run now (the popup greys the others).
  virtual int IsCommandEnabled(int id) const;
  void OnLadderCommand(int id) override { OnCommand(id); }
  // The popup menu with its commands' states set for now; built at the first
  // call. ShowPopup also runs it at the screen point.
  QMenu* PreparePopup();
  virtual void ShowPopup(const QPoint& screenPoint);
  // Timer 13.
  const QTimer& RepaintTimer() const { return m_repaintTimer; }
  void StartRepaintTimer();

  // ---- Input: auto-scroll, cursors, focus ----
  // Starts the auto-scroll runner when the pointer (window pixels) lies in
  // the start band and none runs; returns the running flag.
  virtual int GoAutoScroll(const QPoint& point, int mode);
  virtual void SetAutoScrollFlag(int flag) { m_nAutoScroll = flag; }
  int GetAutoScrollFlag() const { return m_nAutoScroll; }
  CVRKEditorAutoScrollThread* AutoScrollThread() const { return m_autoScroll.get(); }
  // The window rectangle (screen, scroll bars included, right and bottom
  // one past the last pixel) the runner watches.
  kv::ScreenRect AutoScrollWindowRect() const;
  // Paste placement: a pasted block follows the pointer.
  int IsPastePlacement() const { return m_nPastePlacement; }
  void SetPastePlacement(int flag) { m_nPastePlacement = flag; }
  // The cursor resource of a ladder code, 0 for the arrow.
  static int CursorResourceOf(int ladderCode);
  // The cursor of a ladder code.
  static QCursor GetMyCursor(int ladderCode);
  QCursor GetCursor() const { return GetMyCursor(m_nCursorKind); }
  virtual int OnSetCursor();
  virtual void OnSetFocus();
  virtual void OnKillFocus();
  // The panning timer (id 100).
  const QTimer& PanningTimer() const { return m_panningTimer; }
  virtual void OnTimer(int id);
  virtual void DoPasteMouseClick(const QPoint& /*point*/) {}

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  std::unique_ptr<CVRKEditorAutoScrollThread> m_autoScroll;
  int m_nAutoScroll = 0;
  int m_nPastePlacement = 0;
  QTimer m_panningTimer;

 protected:
  // ---- Handlers of later parts (plain bodies until then) ----
  virtual void OnLButtonDown(int flags, const QPoint& point);
  virtual void OnLButtonUp(int flags, const QPoint& point);
  virtual void OnMouseMove(int flags, const QPoint& point);
  virtual void OnLButtonDblClk(int flags, const QPoint& point);
  virtual void OnRButtonDown(int flags, const QPoint& point);
  virtual void OnRButtonUp(int flags, const QPoint& point);
  virtual void OnMButtonDown(int flags, const QPoint& point);
  virtual void OnKeyDown(int key, int repeat, int flags);
  virtual void OnSize(int width, int height);
  virtual void SelectAll();
  virtual void AddLine();
  virtual void DeleteLine();
  virtual void AddUserLibraryFunction();
  virtual void OnEditUndo();
  virtual void OnEditFind();
  virtual void OnEditReplace();
  virtual void OnEditFindStep();
  virtual void OnEditTcChange();
  // Restart and close the cursor marker.
  virtual void SetSelectionPoint();
  virtual void CloseSelectionPoint();
  // The online-edit bracket around a change.
  virtual int OnLineEditRun1(int kind, int from, int to, int from2, int to2, int modify, int a, int b);
  virtual int OnLineEditRun2(int from, int to, int from2, int to2, int flag);
  // A numbered message; true when handled (result set).
  virtual bool OnWindowMessage(int message, quintptr wParam, qintptr lParam, qintptr& result);

  // ---- Qt ----
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;

  // The geometry with the current client size.
  void SyncClientSize() const;
  int ViewLineCount() const { return m_views.GetLineSize(); }

  mutable kv::LadderViewGeometry m_geo;
  kv::ScrollRange m_hRange;
  kv::ScrollRange m_vRange;
  // The program shown; every change of it (or of m_popup) is followed by
  // BindDocument(), which hands it to the cell input and the moves.
  CVRKLadderEntityContainer* m_pContainer = nullptr;
  std::unique_ptr<CVRKLadderEntityContainer> m_ownedContainer;
  void BindDocument();
  CVRKLadderCmtViewManager m_views;
  CLadderDocData* m_pDocData = nullptr;
  QObject* m_pDocument = nullptr;
  QPointer<QObject> m_pParentView;
  CVRKNmemonicEditor* m_pNmemonicEditor = nullptr;
  std::unique_ptr<CDiagramEntity> m_arrowCell;
  std::unique_ptr<CDiagramEntity> m_drawingObject;
  CDiagramEntity* m_pTempHLine = nullptr;
  CDiagramEntity* m_pTempVLine = nullptr;
  // One work-area record, and four spare ones.
  std::vector<std::unique_ptr<CVRKCurrentWorkArea>> m_workAreas;
  std::vector<std::unique_ptr<CVRKCurrentWorkArea>> m_spareWorkAreas;
  std::unique_ptr<kv::CommentPopup> m_popup;
  std::unique_ptr<CDiagramMenu> m_popupMenu;
  QTimer m_repaintTimer;

  int m_nLadderDrawMode = 0;
  int m_nCursorKind = 0;
  int m_nInteractMode = 0;
  int m_nInteractSub = 0;
  int m_nDrawing = 0;
  int m_nReady = 1;
  // The insert mode and the gesture flags, shared with the cell input and
  // the moves.
  kv::LadderEditState m_editState;
  std::array<int, 4> m_vLinkFlags{0, 0, 0, 0};
  int m_nViewLineSizeDrag = 0;
  QPoint m_viewLineSizeDragPos;
  QPoint m_pressPoint;
  QPoint m_movePoint;
  QPoint m_cursorCell;
  QPoint m_selectionAnchor;
  QPoint m_selectionEnd;
  int m_nPanning = 0;
  QPoint m_panningOrigin;
  std::array<int, 12> m_pasteMovePositions;

  QColor m_backgroundColor;
  QColor m_nonClientColor;
  QColor m_selectionFrameColor{72, 70, 84};
  QColor m_selectionFillColor{192, 190, 200};
  QColor m_gridColor{192, 192, 192};
  QColor m_marginColor{128, 128, 255};
  int m_nGridVisible = 1;
  int m_nGridPenStyle = 3;  // dotted
  QSize m_gridSize{8, 8};
  int m_nSnapToGrid = 0;
  int m_nMarginVisible = 0;
  int m_nRestraints = 0;
  QSize m_markerSize{8, 8};
  int m_nKeyboardInterface = -1;
  int m_nScrollWheelMode = 0;
  int m_nCellParameter = 16;
  QSize m_cmtSize{40, 8000};
  std::vector<unsigned int> m_devicesOnScreen;

  // ---- Cursor put back by an undo (DiagramEditorUndo.cpp) ----
 public:
  // The position an undo record keeps: the cursor column and view line,
  // both relative to the scroll origin, then the vertical and horizontal
  // scroll positions. The scroll goes back first (as far as the scroll
  // range allows) and the cursor to the same cell of the program; withBlock
  // also collapses the keyboard band onto the cursor. Nothing without a
  // position (a negative cursor column or line).
  void RestoreUndoCursor(int col, int line, int vScroll, int hScroll, int withBlock);

  // ---- Selection (DiagramEditorSelect.cpp) ----
 public:
  // The selection state and passes, bound to this window's container,
  // view lines and geometry.
  kv::LadderSelection& Selection();
  const kv::LadderSelection& SelectionState() const { return m_sel; }
  int SelectObjArray(int fromBand) { return Selection().SelectObjArray(fromBand); }
  int SelectLineObjArray(int fromStored) { return Selection().SelectLineObjArray(fromStored); }
  void ClearSelectObjArray() { Selection().ClearSelectObjArray(); }
  void SetSelPositionInfo(int l1, int c1, int l2, int c2) { Selection().SetSelPositionInfo(l1, c1, l2, c2); }
  int CheckEditMultiLineBlock(int first, int last) { return Selection().CheckEditMultiLineBlock(first, last); }
  int CheckAddMultiLineBlock(int line) { return Selection().CheckAddMultiLineBlock(line); }
  QRect GetSelectionInvertRect(int moving) { return Selection().GetSelectionInvertRect(moving); }
  // 1 when a press at the window point starts a move of the selection.
  int IsDragStartPoint(const QPoint& window);
  // Timer 12 of the selection outline.
  const QTimer& OutlineTimer() const { return m_outlineTimer; }
  // The message shown by number (7201); replaceable in tests.
  virtual void ShowSelectionMessage(int id);

 protected:
  // The arrow tool's part of the left press, move and release.
  void SelectionLButtonDown(int flags, const QPoint& point);
  void SelectionMouseMove(int flags, const QPoint& point);
  void SelectionLButtonUp(int flags, const QPoint& point);
  // Hand-over to the erase tool (the input tool's is InputLadder below).
  virtual void OnMouseErase(int flags, const QPoint& point);
  void OnOutlineTick();
  kv::LadderSelection m_sel;
  QTimer m_outlineTimer;


  // ---- Cell input and modification (DiagramEditorCellInput.cpp) ----
 public:
  // The cell input bound to this window's container, view lines, geometry,
  // selection, popup and armed tool (bound when the window is made, its
  // program and popup again when they change); it works on the window's
  // edit state. The members below forward to it (not virtual: the
  // algorithms live there, the line and target checks in
  // kv::ladder::PlacementRules, which the window asks directly).
  kv::LadderCellInput& CellInput();
  // Enter or a click with the armed tool at the cursor cell (relative to
  // the scroll origin); Enter or a double click on a cell or comment.
  virtual int InputLadder(int& ok, int row, int col, int& out);
  virtual int OnEnterModifyLadderObject(int row, int col);
  int OnModifyLadderObject(const CVRKCurrentWorkArea* row, const QPoint& point, int viewRow, int col);
  int SetLadderProperty(CObArray* cells, CVRKUserFuncEntity** function, int isNew, CDiagramEntity* model);
  int ShowProperties(CObArray* cells, CVRKUserFuncEntity** function, CObArray* ignored, int isNew,
                             CDiagramEntity* model);
  int IsAddLadder(CObArray* cells, int kind);
  int IsModifyLadder(int lineOffset, int colOffset, CDiagramEntity* old, CObArray* cells);
  void SetCurrentPositionIndex(int lineOffset, int colOffset, CDiagramEntity* ignored, CObArray* cells);
  int SetAutoPositionAppCmd(int viewRow, int viewCol, int ignored, CObArray* cells);
  int AddUpdateLadder(int& line, int& column, int viewRow, int viewCol, CObArray* cells, int isNew);
  // Cell primitives (see LadderCellInput.h).
  int AddLadder(int viewRow, int viewCol, int line, int column, CObArray* cells);
  virtual int AddLadder(int line, int column, CDiagramEntity* cell);
  int AddLadder(const QPoint& point, CDiagramEntity* cell);
  int DelLadder(int line, int column);
  int DelLadder(int line, int column, const QPoint& point);
  int DelLadder(const QPoint& point);
  void DelLadder(CObArray* cells, int keepLayout);
  void AddObject(CDiagramEntity* cell);
  int AddObjectCmt(CDiagramEntity* cell, int line, int column);
  int DelObjectCmt(int line, int column);
  int DelBlockObjectCmt(CDiagramEntity* cell, int& firstLine, int& firstColumn);
  int CheckNotInpuut(CDiagramEntity* cell, int line, int column, int emptyAnswer);
  int CheckNotInpuut(int line, int column, CObArray* cells);
  int CheckOutLadderColEnd(int line, int column, CObArray* cells);
  int CheckOutLadderColEnd(CDiagramEntity* cell, int line, int column, int emptyAnswer);
  int CheckDoubleLadder(int line);
  int CheckSingleLadder(CDiagramEntity* cell, int line);
  int CheckLadderOutputForExpand(int line, int n);
  int GetOutLadderVirtualPos(const CVRKCurrentWorkArea* row, int viewCol);
  int IsNullOfColObject(const CVRKLadderCmtLine* line);
  int IsOROnlyOfColObject(const CVRKLadderCmtLine* line);
  int GetColCntOfNotNullObject(const CVRKLadderCmtLine* line, int kind);
  // Target checks of a block of cells (moves and pastes use them too).
  int IsLadderBlockPositionOK(int col, int line, CVRKSelectObjArray& array, int mode, int missingLine);
  int IsLadderBlockPositionOK(CVRKSelectObjArray& array, int mode);
  int CheckOverColSize(int col, int line, CVRKSelectObjArray& array, int mode, int lineForm);
  int IsLineCommentPositionOK(CDiagramEntity* owner);
  int IsRungCommentPositionOK(CVRKLadderCmtLine* line);
  // The comment popup's rectangle in client pixels.
  void GetCommentDlgRect(QRect& out, int row, int line, int column, int isLineComment);
  void GetCommentDlgRect(const QString& text, QRect& out, int row, int line, int column, int isLineComment);
  void StartDrawingObject(CDiagramEntity* prototype);
  // 0x30 with a horizontal link armed, 0x40 with only a vertical one, else 0.
  int GetHVLineLadderDrawMode() const;
  // Commands the program view forwards.
  virtual void OnEditAppCommand();
  virtual void OnEditUserFunc();
  virtual void OnEditRungComment();
  // The comment entry of the view row (relative to the scroll origin), as a
  // double click in the row's left margin gives it: the rung comment above
  // the row's line, or the box saying that none may stand there.
  void EditRungCommentAtRow(int row);
  // Arms the prototype as the tool and places it at the cursor cell, as a
  // click with the tool there does; the tool stays armed.
  void PlaceAtCursor(CDiagramEntity* prototype, int tool);
  // UM_UPDATE_RUNG_COMMENT_INFO from the comment popup.
  virtual qintptr OnUpdateRungCommentInfo(quintptr wParam, qintptr lParam);
  // The Enter row of the key table.
  virtual void OnEnterKeyDown();
  // Enter with a cell armed on the END line: the cell goes on a new line
  // inserted above END, one undo step with the line.
  void InputLadderAboveEnd(int row, int col);
  // The flag that the list of drawn devices must be collected again.
  int GetDevicesChangedFlag() const { return m_cellInput.m_nDevicesChanged; }

 protected:
  // A numbered message of cell input in an OK box; replaceable in tests.
  virtual void ShowCellInputMessage(int id);
  // Enter or a click with the link tool: line editing draws the links.
  virtual void OnCellInputLineEdit() { OnKeyLineEdit(); }
  class CellInputWindow;
  // Binds the cell input to the window once, when the window is made.
  void BindCellInput();
  std::unique_ptr<kv::LadderCellInputHost> m_cellInputHost;
  kv::LadderCellInput m_cellInput{m_editState};
  // ---- end of cell input and modification ----

  // ---- Keys, tool gestures and the hand-over of the selection
  //      (DiagramEditorKeys.cpp, DiagramEditorGestures.cpp) ----
 public:
  // The selection for a copy or a move: fresh records (the caller's) and
  // the model-line span; 0 with a rung comment or a non-output cell.
  int GetSelectedObjArray(CVRKSelectObjArray& out, int& lineMin, int& lineMax) {
    return Selection().GetSelectedObjArray(out, lineMin, lineMax);
  }
  void SetLineBlockFlag() { Selection().SetLineBlockFlag(); }
  void GetStartEndLineNo(CVRKSelectObjArray& array, int& orgMin, int& orgMax, int& lineMin, int& lineMax) {
    Selection().GetStartEndLineNo(array, orgMin, orgMax, lineMin, lineMax);
  }
  void GetStartEndLineNoForLineBlock(int& orgMin, int& orgMax, int& lineMin, int& lineMax) {
    Selection().GetStartEndLineNoForLineBlock(orgMin, orgMax, lineMin, lineMax);
  }
  void MoveSelectPoint() { Selection().MoveSelectPoint(); }
  // 2 when the unzoomed work-area point lies on the cell's vertical link, 1
  // on its body, 0 elsewhere or without a cell.
  int IsDragStartPoint(CDiagramEntity* cell, const QPoint& workArea);
  // The on-vertical-link flag of the cursor (the selection's m_downOnVLink).
  int GetOnVLink() const { return m_sel.m_downOnVLink; }
  void SetOnVLink(int flag) { m_sel.m_downOnVLink = flag; }
  // The cursor frame in pixels: the cursor cell, or the zone of its link
  // when the cursor stands on it or a link tool with a vertical link is
  // armed.
  QRect GetCellSelectionRect(int unused);
  // Space held (the window's own Space press until its release).
  int IsSpaceHeld() const { return m_nSpaceHeld; }
  // The twelve paste and move positions (-1 when idle).
  const std::array<int, 12>& GetPasteMovePositions() const { return m_pasteMovePositions; }
  void SetPasteMovePositions(int value) { m_pasteMovePositions.fill(value); }
  // The message boxes of the gestures; replaceable in tests.
  virtual void ShowEditorMessage(const QString& text);
  // The operations of block moves the gestures hand over to (plain bodies
  // until those land).
  virtual int MoveCellSelectedObjList();
  virtual void MovedCellSelectedObjList(QPoint* point, int line, int col, int mode);

 protected:
  void keyReleaseEvent(QKeyEvent* e) override;
  // The tool branches of the move and the release.
  void GestureMouseMove(int flags, const QPoint& point);
  // True when the release was a tool's or a block move's and is done.
  bool GestureLButtonUp(int flags, const QPoint& point);
  // The armed cell into every cell of the band, under one undo record.
  int PlaceArmedCellInBand();
  int m_nSpaceHeld = 0;
  Qt::KeyboardModifiers m_keyModifiers;

  // ---- Line editing and erasing (DiagramEditorLineEdit.cpp) ----
 public:
  // The line edits bound to this window's container, view lines and width.
  kv::LadderLineEdit& LineEdit();
  // The Delete key: whole lines (also when whole lines are selected) or the
  // cells of the band; range gets the first and last deleted line.
  virtual void OnDelKeyDown(QRect& range, unsigned key, unsigned repeat, unsigned flags, int wholeLines);
  // Draws with the link tool over the cursor band (Enter or a click).
  virtual void OnKeyLineEdit();
  virtual int AddVHLineBlock();
  // The erase tool on a view cell (relative to the scroll origin). Not
  // virtual: the press's hand-over OnMouseErase (flags, point) is the one to
  // take over.
  void OnMouseErase(int line, int column, const QPoint& point);
  virtual void SetHArrowObject(CDiagramEntity* arrow) { m_lineEdit.SetHArrowObject(arrow); }
  int IsClearDelVHLine(CObArray& cells, CDiagramEntity* cell) { return kv::LadderLineEdit::IsClearDelVHLine(cells, cell); }
  virtual void UpdateTMPHLineXYPosition(int row, int col, int x, int y, int width, int height, int vWidth);
  virtual void DeleteAll();
  virtual void New();
  virtual void Undo();
  int UpdateUndo() const;
  // The boxes of the line edits; replaceable in tests.
  virtual bool AskLineEditQuestion(int id);
  virtual void ShowLineEditText(const QString& text);

 protected:
  kv::LadderLineEditCursor LineEditCursor() const;
  // The vertical range after Insert Line and Delete Line: the cursor keeps
  // its row on the page.
  void SetupLineEditScrollRange();
  kv::LadderLineEdit m_lineEdit;
  std::unique_ptr<kv::LadderLineEditHost> m_lineEditHost;

  // ---- Moving, copying and pasting (DiagramEditorMoves.cpp, LadderMoves,
  //      LadderPaste) ----
 public:
  // The moves bound to this window's container, view lines, geometry,
  // selection and cell input (bound as the cell input is); they work on the
  // window's edit state.
  kv::LadderMoves& Moves();
  // Copy, cut and paste over the window's moves.
  kv::LadderPaste& Paste();
  virtual void CutLadder();
  virtual void CopyLadder();
  virtual void PasteLadder();
  int AutoCloneSelectObjArray(int col, int line, int unused);
  CDiagramEntity* Clone(CDiagramEntity* cell);
  int IsMovingEndLadder(CVRKSelectObjArray& array);
  void ClearOrgLadderPosition(int lineForm);
  int MoveEndToLastLine(int from, int endLine, int to);
  void SetRectMovedCellSelectedObjList(int& minCol, int& minLine, int& maxCol, int& maxLine, CObArray& cells);
  int SetPasteCellSelect(CVRKSelectObjArrayEx* array, int col, int line);
  void GetFirstLadderObjectOffsetEx(CVRKSelectObjArrayEx* array, int withRungComments, int line, int col,
                                    int& dLine, int& dCol, int& dViewLine, int& dViewCol);
  void GetFirstLadderObjectOffset(CVRKSelectObjArrayEx* array, int line, int col, int& dLine, int& dCol,
                                  int& dViewLine, int& dViewCol);
  void OnPasteProcess(QPoint* point, int col, int line);
  virtual void OnEditCopy() { CopyLadder(); }
  virtual void OnEditCut() { CutLadder(); }
  virtual void OnEditPaste() { PasteLadder(); }
  int GetLineMoved() const { return m_moves.m_lineMoved; }
  // The boxes of moves and the clipboard operations; replaceable in tests.
  virtual void ShowMovesMessage(int id);
  virtual void ShowMovesError(const QString& text);

 protected:
  class MovesWindow;
  // Binds the moves to the window once, when the window is made.
  void BindMoves();
  std::unique_ptr<kv::LadderMovesHost> m_movesHost;
  kv::LadderMoves m_moves{m_editState};
  kv::LadderPaste m_paste{m_moves};
  // ---- end of moving, copying and pasting ----

  // ---- Online display and debug keys (DiagramEditorOnline.cpp) ----
  // While connected the program view hands the debug keys to these members;
  // each builds one request (no chain, this window as receive window, flag
  // 1 to WriteComm). The replies come back as messages numbered by their
  // reply ids; their handlers own and delete the request.
 public:
  virtual void Online_F5();
  virtual void Online_F6();
  virtual void Online_F7();
  virtual void Online_F8();
  virtual void Online_F9();
  virtual void Online_FuncExit();
  // Debug step 0; with show the view traces to step 0.
  virtual void Online_StartDebug(int show);
  // The debug display ended: the step marker goes at the next paint.
  virtual void Online_EndDebug();
  // Shows the step where the controller stopped.
  virtual void Online_SetTraceStep(int step);
  // Checks a debug reply (see kv::AnalyseDebugReply).
  static int AnalDebugPackit(CVRKMakeCommEx* request);
  // The cell at the grid slot when it has a bound device or is an
  // application box; else null.
  CDiagramEntity* Online_GetCursorPosition(int line, int column);
  // The device of the cell under the cursor; null on a rung comment, a
  // continuation arrow, an empty slot or a cell without operand.
  CVRKDeviceEntity* GetCurrCursorDeviceEntity();
  // Devices of the lines drawn last (mode 0: device and index register;
  // else the monitored device of pointers and indexed operands); the count.
  int Online_GetMonitoringDevice(CObArray* out, int mode);
  // Clears the changed flag and appends the drawn devices' direct
  // addresses; their count.
  int Online_GetOnlineUpData(std::vector<quint32>* out, int unused);
  int Online_CheckOnlineUpData() const { return m_paint.monitorRefresh; }
  // The constant radix of the box texts (16, 10 or -10).
  virtual void SetViewDegitMode(int mode);
  int GetViewDegitMode() const;
  // Requests no command makes; under the same guards as the keys.
  void Online_DB(CObArray* devices, int on);
  void Online_DW(CObArray* devices, quint32 value);
  void Online_SC(int scans);
  void Online_SG(int from, int to);
  void Online_DebugLineRun();
  void Online_WBWW(CObArray* devices, quint32 value);

 protected:
  // The replies and UM_DEBUG_STEP_RETURN; false for other messages.
  bool OnOnlineMessage(int message, quintptr wParam, qintptr lParam, qintptr& result);
  // The box of a step that cannot be shown; replaceable in tests.
  virtual void ShowOnlineMessage(const QString& text);

  // ---- Refusals ----
 public:
  // A box told the user why something was refused (every box the editor's
  // parts show goes through here first).
  void NoteRefusal() { ++m_refusalsShown; }

 protected:
  // Held by every input event and command: when it ends refused (a box said
  // why) without a new undo record, the program's modified flag is put back
  // as the scope found it. Scopes nest; the outermost decides.
  class RefusalScope;

 private:
  int m_refusalsShown = 0;
  int m_refusalScopes = 0;

 private:
  // 1 when a key may send: debug mode, no write; run -1 needs no debug run,
  // 1 needs one, 0 either; writeThread also refuses the manager's write thread.
  int OnlineGuard(int run, int writeThread) const;
  void OnlineBreakReply(CVRKMakeCommEx* request, int set);
  // ---- end of online display and debug keys ----

  // ---- Painting (DiagramEditorPaint.cpp, LadderScreenPainter) ----
 public:
  // The window's state as the painting reads it.
  kv::LadderPaintView PaintView() const;
  // Builds the view rows again when rung comments take the rows their text
  // needs (the zoom or the display mode changed how many).
  void RefitRungCommentRows();
  // What the last painting left: drawn view lines, the visible range for
  // the monitoring, the highlight rectangle.
  const kv::LadderPaintRecord& PaintRecord() const { return m_paint; }
  int GetDrawnViewLines() const { return m_paint.drawnViewLines; }
  int GetMonitorRefreshFlag() const { return m_paint.monitorRefresh; }
  void SetMonitorRefreshFlag(int flag) { m_paint.monitorRefresh = flag; }
  int GetFirstVisibleLine() const { return m_paint.firstVisibleLine; }
  int GetLastVisibleLadderLine() const { return m_paint.lastVisibleLadderLine; }
  // 1 while the window has the keyboard focus: the selection is filled and
  // the cursor frame takes the selection colour only then.
  virtual int HasEditorFocus() const;
  // The painting of the window onto a painter (the paint event hands it a
  // kv::QtPainter on the viewport); rect is the client rectangle, h and v
  // the scroll position.
  virtual void Draw(kv::Painter* dc, const QRect& rect, int h, int v);
  void DrawBackground(kv::Painter* dc, const QRect& rect);
  void EraseBackground(kv::Painter* dc, const QRect& rect);
  void DrawMargins(kv::Painter* dc, const QRect& rect);
  void DrawGrid(kv::Painter* dc, const QRect& rect, int h, int v);
  virtual void DrawObjects(kv::Painter* dc, int h, int v);
  int DisplayCmtWAIndex(kv::Painter* dc, int index, int y, const CVRKCurrentWorkArea* record);
  int DisplayStepCount(kv::Painter* dc, int y, int ladderLine, int col, int printing, const CellRect& printRect);
  void DrawRungComment(kv::Painter* dc, int row, const QString& text, int printing, const CellRect& printRect);
  void DrawLineComment(kv::Painter* dc, const QString& text, int row, int line, int col, int printing,
                       const CellRect& printRect);
  void DrawRungCommentMoving(kv::Painter* dc, const QString& text, int x, int y);
  void DrawLineCommentMoving(kv::Painter* dc, const QString& text, int x, int y);
  void DrawModifyViewLineSize(kv::Painter* dc);
  void DrawLadderEnd(kv::Painter* dc, const QRect& client, int bottom);
  void DrawDragSelection(kv::Painter* dc, const QRect& rect, int h, int v);
  void DrawDragSelectionFrame(kv::Painter* dc, const CellRect& rect);
  void DrawDragSelectionFrameMoving(kv::Painter* dc, const CellRect& rect);
  void DrawMoveSelectionFrame(kv::Painter* dc);
  void DrawSelectionCell(kv::Painter* dc);
  void DrawSelectionCell(kv::Painter* dc, const CellRect& rect);
  // Unselects the container's objects, draws the background and the cells.
  void Print(kv::Painter* dc, const QRect& rect, int a, int b);

 protected:
  kv::LadderPaintRecord m_paint;
  // The heights of the rung comments laid out so far (kept between rebuilds
  // of the view rows).
  mutable kv::RungCommentLayouts m_commentLayouts;

  // ---- Find, replace and find step (DiagramEditorFind.cpp, LadderFind);
  //      user functions (DiagramEditorUserFunction.cpp) ----
  // The editor owns at most one find and one replace dialog; opening one
  // closes the other. They ask by UM_FIND_TEXT ... UM_REPLACE_CONSTANT and
  // this window answers 1 (found, replaced) or 0.
 public:
  struct DialogDeleter {
    void operator()(CVRKFindDialog* dialog) const;
    void operator()(CVRKReplaceDialog* dialog) const;
  };
  void CloseFindDialog();
  void CloseReplaceDialog();
  CVRKFindDialog* GetFindDialog() const { return m_findDialog.get(); }
  CVRKReplaceDialog* GetReplaceDialog() const { return m_replaceDialog.get(); }
  // The ladder line and column of the cursor.
  int GetCurrLineNo() const;
  int GetCurrColNo() const;
  // The cells to register as a user function (the program's); 1 when any.
  int GetUserFunctionObjectList(CObArray* cells);
  long OnFind_FindText(quintptr wParam, qintptr lParam);
  long OnFind_ReplaceFind(quintptr wParam, qintptr lParam);
  long OnFind_ReplaceText(quintptr wParam, qintptr lParam);
  long OnFind_ReplaceBitDevice(quintptr wParam, qintptr lParam);
  long OnFind_ReplaceWordDevice(quintptr wParam, qintptr lParam);
  long OnFind_ReplaceConstant(quintptr wParam, qintptr lParam);

 protected:
  // The find and replace messages; false for others.
  bool FindMessage(int message, quintptr wParam, qintptr lParam, qintptr& result);
  // Tells the open dialogs where the next search starts (UM_FIND_START_POSITION).
  void TellFindStartPosition(int line, int col);
  // The modal dialogs; replaceable in tests. Find step: 1 with the step.
  // Registration: the dialog's result (1 OK).
  virtual int RunFindStepDialog(int& step);
  virtual int RunUserFunctionDialog(CObArray* cells);

 private:
  void RebuildFindRows();
  void ShowFindHit(const kv::LadderHit& hit);
  // 1 while a find or replace dialog of the window is shown holding a hit
  // (the cell at the cursor).
  int ShowsFindHit() const;
  kv::LadderReplace::Run ReplaceRun() const;
  long ReplaceBoxAtHit(const QString& newText, const QString& shownName);
  // The instruction list's constants in the display radix again.
  void RenderListConstants();
  // While above 0 the other windows are not told of changes (they are told
  // once, of every line, when it drops to 0 with a change held).
  bool HoldsViewUpdate();
  int m_nHeldViewUpdates = 0;
  bool m_bViewUpdateHeld = false;
  // Whether the window shows any row now.
  bool ShowsViewRows() const;
  // Lays out every row now, or puts it off while the window shows none
  // (false then).
  bool LayOutViewRows(int reset);
  bool m_bRowsWhenShown = false;
  bool m_bViewRowsStale = false;
  int m_nPutOffReset = 0;
  std::unique_ptr<CVRKFindDialog, DialogDeleter> m_findDialog;
  std::unique_ptr<CVRKReplaceDialog, DialogDeleter> m_replaceDialog;
  // ---- end of find, replace, find step, undo, user functions ----

  // ---- Printing (DiagramEditorPrint.cpp, LadderPrint) ----
 public:
  // Lays the steps firstStep..lastStep out over print rows of 13 cells and
  // sets the job's pages to 0..N; then every ladder window of the program
  // records its own rows again. Returns 1.
  virtual int OnPreparePrinting(CPrintInfo* info, int firstStep, int lastStep);
  // Draws the page the job names into the page rectangle (y up); page 0
  // and pages past N draw nothing.
  virtual void OnPrint(kv::Painter* dc, CPrintInfo* info, const CellRect& page);
  int GetPrintPageRange(int page, int& firstRow, int& firstCol, int& endRow, int& lastCol, int& cellWidth,
                        int& rowHeight, int& tag) const {
    return m_print.GetPrintPageRange(page, firstRow, firstCol, endRow, lastCol, cellWidth, rowHeight, tag);
  }
  // The geometry of the window's display mode.
  int GetPrintPageCount(int rows) {
    m_print.SetDisplayMode(GetDisplayMode());
    return m_print.GetPrintPageCount(rows);
  }
  void GetPrintHeightWidth(int& rowHeight, int& cellWidth, int& rowsPerPage, int& tag) {
    m_print.SetDisplayMode(GetDisplayMode());
    m_print.GetPrintHeightWidth(rowHeight, cellWidth, rowsPerPage, tag);
  }
  kv::LadderPrint& PrintLayout() { return m_print; }

 protected:
  kv::LadderPrint m_print;

 private:
  void ReconvertRange(int first, int last, bool overwrite);
  void SetBar(bool horizontal, const kv::ScrollRange& range, int pos);
  int m_nSetupDepth = 0;
};

class CDiagramEditor::RefusalScope {
 public:
  explicit RefusalScope(CDiagramEditor* editor);
  ~RefusalScope();
  RefusalScope(const RefusalScope&) = delete;
  RefusalScope& operator=(const RefusalScope&) = delete;

 private:
  CDiagramEditor* m_editor;
  CVRKLadderEntityContainer* m_container = nullptr;
  bool m_outermost;
  int m_refusals = 0;
  int m_modified = 0;
  int m_undoCount = 0;
  const void* m_newestUndo = nullptr;
};
