#pragma once
// Cell input and modification in the ladder editor: arming a tool, entering
// contacts, coils, boxes and user-function calls at the cursor, replacing a
// cell through its property dialog, opening the in-place comment popup on
// comments, the cell primitives that line editing, moves and pastes share,
// the line checks and the target checks of a block of new or moved cells.
//
// A plain object over the program container, the window's view-line manager,
// a geometry the window keeps current (zoom, margins, work-area width,
// scroll positions, client size), its selection state and its edit state
// (insert mode and gesture flags, handed over when the object is made).
// What only the window can do (message boxes, the online-edit bracket,
// repaints, telling the other views) it asks of its host. The line and
// target checks are the model's (kv::ladder::PlacementRules), made with the
// window's state.
//
// Positions: a "row"/"col" pair named relative is a cursor cell relative to
// the scroll origin; view rows and view columns are absolute; lines and
// columns are the grid's. GUI thread only.

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

#include "ladder_editor/editor/LadderEditState.h"
#include "ladder_editor/model/PlacementRules.h"

class CDiagramEntity;
class CObArray;
class CVRKCurrentWorkArea;
class CVRKLadderCmtViewManager;
class CVRKLadderEntityContainer;
class CVRKSelectObjArray;
class CVRKUserFuncEntity;
class QWidget;

namespace kv {

class CommentPopup;
class CommentPopupHost;
class LadderSelection;
class LadderViewGeometry;

// What cell input asks of the window it works for.
class LadderCellInputHost {
 public:
  virtual ~LadderCellInputHost() = default;
  // A numbered message in an OK box.
  virtual void ShowMessage(int id) = 0;
  // The online-edit bracket around a changed line.
  virtual int OnLineEditRun1(int kind, int from, int to, int from2, int to2, int modify, int a, int b) = 0;
  virtual int OnLineEditRun2(int from, int to, int from2, int to2, int flag) = 0;
  // Enter or a click with the link tool: the line-edit drawing.
  virtual void KeyLineEdit() = 0;
  // The parent of the property dialogs.
  virtual QWidget* DialogParent() = 0;
  virtual void Redraw() = 0;
  virtual void SetupScrollbars() = 0;
  // Pending gesture flags cleared and the cursor marker closed.
  virtual void ClearPendingFlags() = 0;
  // The other views of the document are told that lines first..last changed.
  virtual void UpdateViews(int first, int last) = 0;
  // The other views rebuild every row.
  virtual void UpdateAllViews() = 0;
  // The work-area width became `cells` (a user function wider than it).
  virtual void SetWorkAreaWidth(int cells) = 0;
  virtual void TakeFocus() = 0;
};

class LadderCellInput {
 public:
  // Ladder codes the rules name.
  enum Code : int {
    kErase = 16,
    kLinkCell = 32,
    kHLineTool = 48,
    kHArrowTool = 49,
    kVLineTool = 64,
    kOpen = 80,
    kClosed = 96,
    kNot = 97,
    kCoil = 112,
    kCoilP = 113,
    kCoilF = 114,
    kAppBox = 128,
    kAppInput = 129,
    kAppLabel = 130,
    kUpPulse = 256,
    kDownPulse = 257,
    kSet = 258,
    kReset = 259,
    kUserFunction = 2432,
  };
  // Limits of the comment popup in characters.
  static constexpr int kRungCommentLimit = 127;
  static constexpr int kLineCommentLimit = 24;

  // The window's edit state, which outlives the object.
  explicit LadderCellInput(LadderEditState& state) : m_state(state) {}
  LadderCellInput(const LadderCellInput&) = delete;
  LadderCellInput& operator=(const LadderCellInput&) = delete;

  // Binds the object; `armed` is the slot that owns the armed prototype.
  // `editor` (may be null) is handed to the comment popup. The window binds
  // once, when it is made, and again only when its program or its popup
  // changes (SetDocument).
  void Bind(CVRKLadderEntityContainer* container, CVRKLadderCmtViewManager* views,
            const LadderViewGeometry* geometry, const LadderSelection* selection, LadderCellInputHost* host,
            std::unique_ptr<CDiagramEntity>* armed, CommentPopup* popup, CommentPopupHost* editor) {
    m_container = container;
    m_views = views;
    m_geo = geometry;
    m_sel = selection;
    m_host = host;
    m_armed = armed;
    m_popup = popup;
    m_editor = editor;
  }
  // The program and the comment popup the window shows now.
  void SetDocument(CVRKLadderEntityContainer* container, CommentPopup* popup) {
    m_container = container;
    m_popup = popup;
  }

  // ---- Window state the editor keeps in step ----
  CDiagramEntity* m_pVLine = nullptr;  // the shared vertical-link cell (not owned)
  // Results of the last arming and of edits.
  int m_nTool = 0;
  int m_nCursorKind = 0;
  int m_nInteractMode = 0;
  int m_nDevicesChanged = 0;  // the list of drawn devices must be collected again

  // ---- Arming ----
  // Takes the prototype (null disarms); the previous one is deleted.
  void StartDrawingLadderObject(CDiagramEntity* prototype, int tool);
  // Drawing mode and cursor kind for a prototype (not kept).
  void StartDrawingObject(const CDiagramEntity* prototype);
  CDiagramEntity* Prototype() const { return m_armed != nullptr ? m_armed->get() : nullptr; }
  // 0x30 with an armed horizontal link, 0x40 with only a vertical one, else 0.
  int GetHVLineLadderDrawMode() const;

  // ---- Positions ----
  // The grid column of an absolute view column on a view row (see the
  // source for the output box and the comment strip).
  int LadderColumnOf(const CVRKCurrentWorkArea* row, int viewCol) const;
  int GetOutLadderVirtualPos(const CVRKCurrentWorkArea* row, int viewCol) const;

  // ---- Entering and modifying ----
  int InputLadder(int& ok, int row, int col, int& out);
  int OnEnterModifyLadderObject(int row, int col);
  int OnModifyLadderObject(const CVRKCurrentWorkArea* rowRecord, const QPoint& point, int row, int col);
  int SetLadderProperty(CObArray* cells, CVRKUserFuncEntity** function, int isNew, CDiagramEntity* model);
  int ShowProperties(CObArray* cells, CVRKUserFuncEntity** function, CObArray* ignored, int isNew,
                     CDiagramEntity* model);
  int IsAddLadder(CObArray* cells, int kind);
  int IsModifyLadder(int lineOffset, int colOffset, CDiagramEntity* old, CObArray* cells);
  void SetCurrentPositionIndex(int lineOffset, int colOffset, CDiagramEntity* ignored, CObArray* cells);
  int SetAutoPositionAppCmd(int viewRow, int viewCol, int ignored, CObArray* cells);
  int AddUpdateLadder(int& line, int& column, int viewRow, int viewCol, CObArray* cells, int isNew);
  // Handler of UM_UPDATE_RUNG_COMMENT_INFO: wParam 1 rebuilds every view
  // row and tells all views; 0 refreshes the rows of lines lParam - 1 ..
  // lParam + 1 (the popup tells the other views about its line).
  int OnUpdateRungCommentInfo(int wParam, int lParam);
  // Relative cursor cell of the current call (set by the entry points).
  int m_nCursorRow = 0;
  int m_nCursorCol = 0;

  // ---- Cell primitives ----
  // A link cell stays the caller's (a copy is placed); any other cell is
  // taken: the grid holds it or it is deleted. The array form leaves in
  // `cells` only the cells the grid holds.
  int AddLadder(int viewRow, int viewCol, int line, int column, CObArray* cells);
  int AddLadder(int line, int column, CDiagramEntity* cell);
  int AddLadder(const QPoint& point, CDiagramEntity* cell);
  int DelLadder(int line, int column);
  int DelLadder(int line, int column, const QPoint& point);
  int DelLadder(const QPoint& point);
  void DelLadder(CObArray* cells, int keepLayout);
  void AddObject(CDiagramEntity* cell);
  int AddObjectCmt(CDiagramEntity* cell, int line, int column);
  int DelObjectCmt(int line, int column);
  int DelBlockObjectCmt(CDiagramEntity* cell, int& firstLine, int& firstColumn);

  // ---- Line and target checks ----
  // The placement rules over this object's program and view lines with the
  // window's insert mode, work-area width and selection area; the block is
  // whole lines when lineSelection is 1 (the first form: cells, not lines).
  ladder::PlacementRules Rules() const { return Rules(0); }
  ladder::PlacementRules Rules(int lineSelection) const;
  // The target checks of a block of cells (mode: 0 copy, 1 move, 2 paste),
  // the refusal the rules want told shown by the host; lineSelection as
  // for Rules.
  int IsLadderBlockPositionOK(int col, int line, CVRKSelectObjArray& array, int mode, int missingLine) {
    return IsLadderBlockPositionOK(col, line, array, mode, missingLine, 0);
  }
  int IsLadderBlockPositionOK(int col, int line, CVRKSelectObjArray& array, int mode, int missingLine,
                              int lineSelection);
  int IsLadderBlockPositionOK(CVRKSelectObjArray& array, int mode) const {
    return IsLadderBlockPositionOK(array, mode, 0);
  }
  int IsLadderBlockPositionOK(CVRKSelectObjArray& array, int mode, int lineSelection) const;

  // ---- The comment popup's rectangle (client pixels) ----
  void GetCommentDlgRect(QRect& out, int row, int line, int column, int isLineComment) const;
  void GetCommentDlgRect(const QString& text, QRect& out, int row, int line, int column, int isLineComment) const;

  static bool IsOutputCode(int code) { return ladder::PlacementRules::IsOutputCode(code); }
  static bool IsPlainLine(const CDiagramEntity* cell) { return ladder::PlacementRules::IsPlainLine(cell); }

 private:
  int Width() const;
  // The press landed on a vertical link's strip, or the keyboard cursor or
  // the band's end stands on one.
  bool OnVLinkStrip() const;
  int CellHeight() const;
  const CVRKCurrentWorkArea* RowRecord(int viewRow) const;
  int LineOfRow(int viewRow) const;
  void Message(int id) const;
  void OpenUndo(int type, int line, int count);
  void OpenPopup(int limit, int line, int column, int kind, const QRect& rect, const QString& text);
  void Reconvert(int line);
  // Once the placement's record is committed: the rows in error after the
  // rung at `line`, drawn after that rung as it was, are drawn again
  // (NmeRedrawRunAfterLine); true when they were.
  bool RedrawRunAfter(int line);
  void RerenderConstants();
  void RefreshRows(int first, int last);
  int ModifyCell(CDiagramEntity* cell, int line, int pushColumn, bool byEnter);
  CDiagramEntity* NewLinkCell(int hFlag, int vFlag) const;
  // AddLadder of one cell; `dropped` tells whether a taken cell was deleted
  // in place of being placed.
  int AddLadderCell(int line, int column, CDiagramEntity* cell, bool& dropped);
  // The message AddUpdateLadder showed for its refusal (0: none).
  int m_nPlacementMessage = 0;
  // A new box that reaches down to the END line gets the lines it needs in
  // front of END before it is checked and placed: the lines are made under
  // a pending EXPANDED undo record (the box's step), and go again with the
  // record when the box is not placed.
  void MakeLinesBeforeEnd(CObArray* cells, const CDiagramEntity* model);
  void DropLinesBeforeEnd();
  int m_nMadeLines = 0;
  int m_nMadeAt = -1;

  LadderEditState& m_state;
  CVRKLadderEntityContainer* m_container = nullptr;
  CVRKLadderCmtViewManager* m_views = nullptr;
  const LadderViewGeometry* m_geo = nullptr;
  const LadderSelection* m_sel = nullptr;
  LadderCellInputHost* m_host = nullptr;
  std::unique_ptr<CDiagramEntity>* m_armed = nullptr;
  CommentPopup* m_popup = nullptr;
  CommentPopupHost* m_editor = nullptr;
};

}  // namespace kv
