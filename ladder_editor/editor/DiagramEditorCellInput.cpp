// The ladder editor window's cell input: the window side of
// kv::LadderCellInput (its host), the forwarding members, the Enter row of
// the key table, the double click and a click with a tool armed.

#include <QCoreApplication>
#include <QMouseEvent>
#include <algorithm>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/DiagramEditorTools.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKUndoData.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "platform/message_traits.h"

using kv::diagram_tools::kAppBoxTool;
using kv::diagram_tools::kUserFunctionTool;
using kv::diagram_tools::kEraseTool;

// What cell input asks of the window.
class CDiagramEditor::CellInputWindow : public kv::LadderCellInputHost {
 public:
  explicit CellInputWindow(CDiagramEditor* editor) : m_editor(editor) {}
  void ShowMessage(int id) override {
    m_editor->NoteRefusal();
    m_editor->ShowCellInputMessage(id);
  }
  int OnLineEditRun1(int kind, int from, int to, int from2, int to2, int modify, int a, int b) override {
    return m_editor->OnLineEditRun1(kind, from, to, from2, to2, modify, a, b);
  }
  int OnLineEditRun2(int from, int to, int from2, int to2, int flag) override {
    return m_editor->OnLineEditRun2(from, to, from2, to2, flag);
  }
  void KeyLineEdit() override { m_editor->OnCellInputLineEdit(); }
  QWidget* DialogParent() override { return m_editor; }
  void Redraw() override { m_editor->Redraw(); }
  void SetupScrollbars() override { m_editor->SetupScrollbars(); }
  void ClearPendingFlags() override {
    // The gesture in progress ends; the armed tool stays.
    m_editor->m_editState.EndGesture();
    m_editor->CloseSelectionPoint();
  }
  void UpdateViews(int first, int last) override { m_editor->UpdateLadderAllView_Cmt(first, last, -1, -1); }
  void UpdateAllViews() override {
    const int last = m_editor->m_pContainer != nullptr ? m_editor->m_pContainer->GetLineSize() - 1 : 0;
    m_editor->UpdateLadderAllView_Cmt(0, last, -1, -1);
  }
  void SetWorkAreaWidth(int cells) override {
    if (m_editor->m_pContainer != nullptr && cells > m_editor->m_pContainer->GetMinWorkAreaWidth())
      m_editor->m_pContainer->SetMinWorkAreaWidth(std::min(cells, m_editor->m_pContainer->GetMaxWorkAreaWidth()));
    m_editor->SetWorkAreaHCellCnt(cells);
  }
  void TakeFocus() override { m_editor->setFocus(); }

 private:
  CDiagramEditor* m_editor;
};

void CDiagramEditor::BindCellInput() {
  m_cellInputHost = std::make_unique<CellInputWindow>(this);
  m_cellInput.Bind(m_pContainer, &m_views, &m_geo, &m_sel, m_cellInputHost.get(), &m_drawingObject, m_popup.get(),
                   this);
}

kv::LadderCellInput& CDiagramEditor::CellInput() {
  SyncClientSize();
  return m_cellInput;
}

void CDiagramEditor::ShowCellInputMessage(int id) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(id, VRKMessageMessages::kCaption, this);
}

// ---- Forwarding members ----

int CDiagramEditor::InputLadder(int& ok, int row, int col, int& out) { return CellInput().InputLadder(ok, row, col, out); }
int CDiagramEditor::OnEnterModifyLadderObject(int row, int col) {
  return CellInput().OnEnterModifyLadderObject(row, col);
}
int CDiagramEditor::OnModifyLadderObject(const CVRKCurrentWorkArea* row, const QPoint& point, int viewRow, int col) {
  return CellInput().OnModifyLadderObject(row, point, viewRow, col);
}
int CDiagramEditor::SetLadderProperty(CObArray* cells, CVRKUserFuncEntity** function, int isNew,
                                      CDiagramEntity* model) {
  return CellInput().SetLadderProperty(cells, function, isNew, model);
}
int CDiagramEditor::ShowProperties(CObArray* cells, CVRKUserFuncEntity** function, CObArray* ignored, int isNew,
                                   CDiagramEntity* model) {
  return CellInput().ShowProperties(cells, function, ignored, isNew, model);
}
int CDiagramEditor::IsAddLadder(CObArray* cells, int kind) { return CellInput().IsAddLadder(cells, kind); }
int CDiagramEditor::IsModifyLadder(int lineOffset, int colOffset, CDiagramEntity* old, CObArray* cells) {
  return CellInput().IsModifyLadder(lineOffset, colOffset, old, cells);
}
void CDiagramEditor::SetCurrentPositionIndex(int lineOffset, int colOffset, CDiagramEntity* ignored, CObArray* cells) {
  CellInput().SetCurrentPositionIndex(lineOffset, colOffset, ignored, cells);
}
int CDiagramEditor::SetAutoPositionAppCmd(int viewRow, int viewCol, int ignored, CObArray* cells) {
  return CellInput().SetAutoPositionAppCmd(viewRow, viewCol, ignored, cells);
}
int CDiagramEditor::AddUpdateLadder(int& line, int& column, int viewRow, int viewCol, CObArray* cells, int isNew) {
  return CellInput().AddUpdateLadder(line, column, viewRow, viewCol, cells, isNew);
}
int CDiagramEditor::AddLadder(int viewRow, int viewCol, int line, int column, CObArray* cells) {
  return CellInput().AddLadder(viewRow, viewCol, line, column, cells);
}
int CDiagramEditor::AddLadder(int line, int column, CDiagramEntity* cell) {
  return CellInput().AddLadder(line, column, cell);
}
int CDiagramEditor::AddLadder(const QPoint& point, CDiagramEntity* cell) { return CellInput().AddLadder(point, cell); }
int CDiagramEditor::DelLadder(int line, int column) { return CellInput().DelLadder(line, column); }
int CDiagramEditor::DelLadder(int line, int column, const QPoint& point) {
  return CellInput().DelLadder(line, column, point);
}
int CDiagramEditor::DelLadder(const QPoint& point) { return CellInput().DelLadder(point); }
void CDiagramEditor::DelLadder(CObArray* cells, int keepLayout) { CellInput().DelLadder(cells, keepLayout); }
void CDiagramEditor::AddObject(CDiagramEntity* cell) { CellInput().AddObject(cell); }
int CDiagramEditor::AddObjectCmt(CDiagramEntity* cell, int line, int column) {
  return CellInput().AddObjectCmt(cell, line, column);
}
int CDiagramEditor::DelObjectCmt(int line, int column) { return CellInput().DelObjectCmt(line, column); }
int CDiagramEditor::DelBlockObjectCmt(CDiagramEntity* cell, int& firstLine, int& firstColumn) {
  return CellInput().DelBlockObjectCmt(cell, firstLine, firstColumn);
}
// The line and target checks are the model's placement rules, made with
// this window's state.
int CDiagramEditor::CheckNotInpuut(CDiagramEntity* cell, int line, int column, int emptyAnswer) {
  return m_cellInput.Rules().CheckNotInpuut(cell, line, column, emptyAnswer);
}
int CDiagramEditor::CheckNotInpuut(int line, int column, CObArray* cells) {
  return m_cellInput.Rules().CheckNotInpuut(line, column, cells);
}
int CDiagramEditor::CheckOutLadderColEnd(int line, int column, CObArray* cells) {
  return m_cellInput.Rules().CheckOutLadderColEnd(line, column, cells);
}
int CDiagramEditor::CheckOutLadderColEnd(CDiagramEntity* cell, int line, int column, int emptyAnswer) {
  return m_cellInput.Rules().CheckOutLadderColEnd(cell, line, column, emptyAnswer);
}
int CDiagramEditor::CheckDoubleLadder(int line) { return m_cellInput.Rules().CheckDoubleLadder(line); }
int CDiagramEditor::CheckSingleLadder(CDiagramEntity* cell, int line) {
  return m_cellInput.Rules().CheckSingleLadder(cell, line);
}
int CDiagramEditor::CheckLadderOutputForExpand(int line, int n) {
  return m_cellInput.Rules().CheckLadderOutputForExpand(line, n);
}
int CDiagramEditor::GetOutLadderVirtualPos(const CVRKCurrentWorkArea* row, int viewCol) {
  return CellInput().GetOutLadderVirtualPos(row, viewCol);
}
int CDiagramEditor::IsNullOfColObject(const CVRKLadderCmtLine* line) {
  return m_cellInput.Rules().IsNullOfColObject(line);
}
int CDiagramEditor::IsOROnlyOfColObject(const CVRKLadderCmtLine* line) {
  return m_cellInput.Rules().IsOROnlyOfColObject(line);
}
int CDiagramEditor::GetColCntOfNotNullObject(const CVRKLadderCmtLine* line, int kind) {
  return m_cellInput.Rules().GetColCntOfNotNullObject(line, kind);
}
int CDiagramEditor::IsLadderBlockPositionOK(int col, int line, CVRKSelectObjArray& array, int mode,
                                            int missingLine) {
  return CellInput().IsLadderBlockPositionOK(col, line, array, mode, missingLine);
}
int CDiagramEditor::IsLadderBlockPositionOK(CVRKSelectObjArray& array, int mode) {
  return CellInput().IsLadderBlockPositionOK(array, mode);
}
int CDiagramEditor::CheckOverColSize(int col, int line, CVRKSelectObjArray& array, int mode, int lineForm) {
  return m_cellInput.Rules().CheckOverColSize(col, line, array, mode, lineForm);
}
int CDiagramEditor::IsLineCommentPositionOK(CDiagramEntity* owner) {
  return m_cellInput.Rules().IsLineCommentPositionOK(owner);
}
int CDiagramEditor::IsRungCommentPositionOK(CVRKLadderCmtLine* line) {
  return m_cellInput.Rules().IsRungCommentPositionOK(line);
}
void CDiagramEditor::GetCommentDlgRect(QRect& out, int row, int line, int column, int isLineComment) {
  CellInput().GetCommentDlgRect(out, row, line, column, isLineComment);
}
void CDiagramEditor::GetCommentDlgRect(const QString& text, QRect& out, int row, int line, int column,
                                       int isLineComment) {
  CellInput().GetCommentDlgRect(text, out, row, line, column, isLineComment);
}

void CDiagramEditor::StartDrawingObject(CDiagramEntity* prototype) {
  kv::LadderCellInput& in = CellInput();
  in.StartDrawingObject(prototype);
  m_nInteractMode = in.m_nInteractMode;
  m_nCursorKind = in.m_nCursorKind;
  OnSetCursor();
}

int CDiagramEditor::GetHVLineLadderDrawMode() const { return m_cellInput.GetHVLineLadderDrawMode(); }

qintptr CDiagramEditor::OnUpdateRungCommentInfo(quintptr wParam, qintptr lParam) {
  return CellInput().OnUpdateRungCommentInfo(static_cast<int>(wParam), static_cast<int>(lParam));
}

// ---- Commands ----

void CDiagramEditor::OnEditAppCommand() { PlaceAtCursor(NewEntity(kAppBoxTool).release(), kAppBoxTool); }

// A call of a user function: the function list (dialog 9020) of a new
// user-function cell chooses the function; registering one is a command of
// its own.
void CDiagramEditor::OnEditUserFunc() { PlaceAtCursor(new CVRKLadderEntityUserFunction, kUserFunctionTool); }

void CDiagramEditor::PlaceAtCursor(CDiagramEntity* prototype, int tool) {
  const RefusalScope refusal(this);
  StartDrawingLadderObject(prototype, tool);
  int ok = 0;
  int out = 0;
  InputLadder(ok, m_cursorCell.y(), m_cursorCell.x(), out);
  CloseSelectionPoint();
  if (ok == 1) {
    Redraw();
    if (m_pContainer != nullptr) {
      const int line = m_views.GetAt(m_geo.vScroll + m_cursorCell.y()) != nullptr
                           ? m_views.GetAt(m_geo.vScroll + m_cursorCell.y())->m_nLineNo
                           : -1;
      CVRKMessageEventInfo info;
      info.m_nRowFlag = 0;
      info.m_lines = {line, line, -1, -1};
      m_pContainer->UpdateLadderView(&info, this, 1);
    }
    setFocus();
  }
}

void CDiagramEditor::OnEditRungComment() {
  const RefusalScope refusal(this);
  EditRungCommentAtRow(m_cursorCell.y());
}

void CDiagramEditor::EditRungCommentAtRow(int row) {
  // The left margin of the row: a double click of the left button there
  // opens the comment entry of the row's line.
  constexpr int kLeftButton = 0x0001;
  const int y = kv::Rnd(static_cast<double>(GetLadderHeight()) * row * m_geo.zoom);
  OnLButtonDblClk(kLeftButton, QPoint(1, y));
}

// ---- Enter, double click and a click with a tool ----

void CDiagramEditor::OnEnterKeyDown() {
  if (m_pContainer == nullptr || m_pContainer->IsPossibleEditMode() != 1) return;
  if (m_nLadderDrawMode == kEraseTool) {
    OnKeyDown(Qt::Key_Delete, 1, 0);
    return;
  }
  SyncClientSize();
  const int row = m_cursorCell.y();
  const int col = m_cursorCell.x();
  const int viewLine = m_geo.vScroll + row;
  if (viewLine < 0 || viewLine >= ViewLineCount()) return;
  const CVRKCurrentWorkArea* wa = m_views.GetAt(viewLine);
  CVRKLadderCmtManager* grid = m_pContainer->GetDataCmt();
  if (wa == nullptr || grid == nullptr) return;
  const int line = wa->m_nLineNo;
  if (grid->IsEndLine(line) == 1) {
    // Plain Enter does nothing on the END line; an armed cell goes on a new
    // line above it.
    if (GetDrawingObject() != nullptr) InputLadderAboveEnd(row, col);
  } else if (grid->IsRungComment(line)) {
    OnEnterModifyLadderObject(row, col);
  } else if (GetDrawingObject() != nullptr) {
    int ok = 0;
    int out = 0;
    InputLadder(ok, row, col, out);
  } else {
    int cellLine = -1;
    int cellCol = -1;
    GetWACurLineColIndex(cellLine, cellCol, viewLine, m_geo.hScroll + col);
    const CDiagramEntity* cell = cellLine >= 0 && cellCol >= 0 ? m_pContainer->GetAtCmt(cellLine, cellCol) : nullptr;
    if (cell != nullptr && cell->GetLadderCode() != kv::ladder_cells::kLinkCode)
      OnEnterModifyLadderObject(row, col);
  }
  // Each edit above has rebuilt its view lines and told the other windows
  // once; nothing changed when none ran.
  SetupScrollbars();
  SetSelectionPoint();
  viewport()->update();
}

void CDiagramEditor::InputLadderAboveEnd(int row, int col) {
  CVRKUndoManager* undo = m_pContainer->GetUndoManager();
  if (undo == nullptr) return;
  // The new line and its cells are one change for the other windows: they
  // hear of it once, when both are made.
  ++m_nHeldViewUpdates;
  struct Release {
    CDiagramEditor* editor;
    ~Release() {
      if (--editor->m_nHeldViewUpdates == 0 && editor->m_bViewUpdateHeld) {
        editor->m_bViewUpdateHeld = false;
        editor->UpdateLadderAllView_Cmt(-1, -1, -1, -1);
      }
    }
  } release{this};
  auto top = [undo] { return undo->GetAt(undo->GetCount() - 1); };
  const CVRKUndoData* before = top();
  // Insert Line at the cursor: END moves down and the cursor stands on the
  // new empty line.
  AddLine();
  const CVRKUndoData* inserted = top();
  if (inserted == nullptr || inserted == before) return;
  int ok = 0;
  int out = 0;
  InputLadder(ok, row, col, out);
  // Every placement leaves an undo record of its own (a link drawn by the
  // line tools too, which report no cell placed).
  CVRKUndoData* placed = top();
  if (placed != inserted && placed != nullptr) {
    // One step for the user, one record: the placement's record puts back
    // the blocks it saved (the rung above too, which a link drawn up into it
    // joins or changes) and takes the new line out with any lines a tall
    // box added. A record that cannot take the line is taken back together
    // with the inserted line's.
    if (undo->JoinInsertedLineWithPlacement() == 0) placed->m_nWithPrevious = 1;
  } else {
    // Nothing placed (cancelled or refused): the new line goes again.
    OnEditUndo();
  }
  (void)ok;
}

void CDiagramEditor::OnLButtonDblClk(int /*flags*/, const QPoint& point) {
  SyncClientSize();
  const QPoint wa = m_geo.ToWorkArea(point);
  m_pressPoint = wa;
  m_movePoint = wa;
  kv::LadderSelection& s = Selection();
  s.m_anchorScrollCol = m_geo.hScroll;
  s.m_anchorScrollLine = m_geo.vScroll;
  s.m_anchorLine = s.m_curLine = std::max(m_geo.WALineIndex(wa.y()), 0) + m_geo.vScroll;
  s.m_anchorCol = s.m_curCol = std::max(m_geo.WAColIndex(wa.y(), wa.x()), 0) + m_geo.hScroll;
  m_cursorCell = QPoint(s.m_curCol - m_geo.hScroll, s.m_curLine - m_geo.vScroll);
  s.ClearSelectObjArray();
  m_editState.EndGesture();
  if (m_pContainer == nullptr || m_pContainer->IsPossibleEditMode() != 1) return;
  if (s.m_curLine >= ViewLineCount()) return;
  OnModifyLadderObject(m_views.GetAt(s.m_curLine), m_geo.Unzoomed(point), m_cursorCell.y(), m_cursorCell.x());
  viewport()->update();
}

