// The ladder editor window's line editing and erasing: Insert Line, Delete
// Line, the Delete key, drawing links, the erase tool and the online-edit
// bracket, forwarded to kv::LadderLineEdit.

#include <exception>
#include <memory>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "platform/wait_cursor.h"

namespace {

// The window as the line edits see it.
class EditorHost : public kv::LadderLineEditHost {
 public:
  explicit EditorHost(CDiagramEditor* editor) : m_editor(editor) {}
  // The refusal is noted before the message is shown; ShowText keeps the same order.
  void ShowMessage(int id) override {
    m_editor->NoteRefusal();
    m_editor->ShowSelectionMessage(id);
  }
  bool AskYesNoCancel(int id) override { return m_editor->AskLineEditQuestion(id); }
  void ShowText(const QString& text) override {
    m_editor->NoteRefusal();
    m_editor->ShowLineEditText(text);
  }
  QWidget* OnlineWindow() override { return m_editor; }
  void UpdateViews(int a, int b, int c, int d) override { m_editor->UpdateLadderAllView_Cmt(a, b, c, d); }

 private:
  // Not owned. The editor holds this host through m_lineEditHost, so the pointer stays valid for
  // as long as the host exists.
  CDiagramEditor* m_editor;
};

// A pending undo record left by an exception is committed so that undo
// gives back what changed.
void CommitPending(CVRKLadderEntityContainer* container) {
  if (container != nullptr && container->GetUndoManager() != nullptr &&
      container->GetUndoManager()->GetPending() != nullptr)
    container->ReleaseUndoLadderData();
}

}  // namespace

// Binds again on each call, so the edit works with the present container, work area width and
// temporary links. The host is made once. Callers that depend on the width call SyncClientSize
// first.
kv::LadderLineEdit& CDiagramEditor::LineEdit() {
  if (m_lineEditHost == nullptr) m_lineEditHost = std::make_unique<EditorHost>(this);
  m_lineEdit.Bind(m_pContainer, &m_views, m_lineEditHost.get(), m_geo.workAreaWidth);
  m_lineEdit.SetTempVHData(m_pTempHLine, m_pTempVLine);
  return m_lineEdit;
}

// The same pointers are kept in several places, so they must be changed through here. The line
// edit takes both links, while the cell input and the moves take the vertical one.
void CDiagramEditor::SetTempVHData(CDiagramEntity* hLine, CDiagramEntity* vLine) {
  m_pTempHLine = hLine;
  m_pTempVLine = vLine;
  m_lineEdit.SetTempVHData(hLine, vLine);
  m_cellInput.m_pVLine = vLine;
  m_moves.m_pVLine = vLine;
}

// Only Yes gives true. No, which is the default button, and Cancel both give false, so the caller
// cannot tell them apart.
bool CDiagramEditor::AskLineEditQuestion(int id) {
  const CVRKMessageStr messages;
  return messages.VRKMessageBox(id, VRKMessageMessages::kCaption, this, kv::Buttons::YesNoCancel,
                                kv::Icon::Question, kv::Answer::No) == static_cast<int>(kv::Answer::Yes);
}

void CDiagramEditor::ShowLineEditText(const QString& text) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(text, VRKMessageMessages::kCaption, this);
}

// Copies the selection and scroll offsets by value, so the edit keeps its starting position even
// when the selection is cleared meanwhile.
kv::LadderLineEditCursor CDiagramEditor::LineEditCursor() const {
  kv::LadderLineEditCursor c;
  c.row = m_sel.m_curLine;
  c.col = m_sel.m_curCol;
  c.anchorRow = m_sel.m_anchorLine;
  c.anchorCol = m_sel.m_anchorCol;
  c.onStrip = m_sel.m_cursorOnVLink;
  // The strip flags are sorted by column, not by which end was set first. With the anchor in
  // column 7 and the cursor in column 3, the left flag comes from the cursor. In the same column
  // the anchor counts as left.
  if (m_sel.m_anchorCol <= m_sel.m_curCol) {
    c.leftOnStrip = m_sel.m_anchorOnVLink;
    c.rightOnStrip = m_sel.m_cursorOnVLink;
  } else {
    c.leftOnStrip = m_sel.m_cursorOnVLink;
    c.rightOnStrip = m_sel.m_anchorOnVLink;
  }
  c.wholeLines = m_sel.m_lineSelection == 1 || m_sel.m_lineBlockMode == 1 ? 1 : 0;
  c.vScroll = m_geo.vScroll;
  c.hScroll = m_geo.hScroll;
  return c;
}

// ---- Lines ----

void CDiagramEditor::AddLine() {
  if (m_pContainer == nullptr || m_pContainer->IsPossibleEditMode() == 0) return;
  SyncClientSize();
  // The insertion must read the selection before the lines below clear it.
  LineEdit().InsertLines(LineEditCursor());
  Selection().ClearSelectObjArray();
  m_sel.m_lineSelection = m_sel.m_lineBlockMode = m_sel.m_bandState = 0;
  CloseSelectionPoint();
  SetupLineEditScrollRange();
  Redraw();
}

// Measures the scroll setup once to learn the page size, adjusts the line scroll from it, and then
// sets up the real scroll bars with the new value.
void CDiagramEditor::SetupLineEditScrollRange() {
  SyncClientSize();
  const QSize size = GetVirtualSize();
  const kv::LadderViewGeometry::ScrollSetup now =
      m_geo.SetupScrollbars(size.width(), size.height(), m_views.GetLineScroll());
  if (now.vWanted)
    m_views.SetLineScroll(kv::LadderLineEdit::LineScrollAfterLineEdit(m_views.GetLineScroll(), now.v.page,
                                                                      m_sel.m_curLine - m_geo.vScroll));
  SetupScrollbars();
}

// Goes through the Delete key's routine with wholeLines set to 1. The range it fills is not used
// here.
void CDiagramEditor::DeleteLine() {
  if (m_pContainer == nullptr || m_pContainer->IsPossibleEditMode() == 0) return;
  QRect range;
  OnDelKeyDown(range, 0, 0, 0, 1);
  Selection().ClearSelectObjArray();
  m_sel.m_lineSelection = m_sel.m_lineBlockMode = m_sel.m_bandState = 0;
  CloseSelectionPoint();
  SetupLineEditScrollRange();
  Redraw();
}

void CDiagramEditor::OnDelKeyDown(QRect& range, unsigned /*key*/, unsigned /*repeat*/, unsigned /*flags*/,
                                  int wholeLines) {
  if (m_pContainer == nullptr) return;
  const kv::ScopedWaitCursor wait;
  SyncClientSize();
  // The cursor is copied before the selection point is closed, so the deletion uses the band as it
  // stood when the key arrived.
  const kv::LadderLineEditCursor cursor = LineEditCursor();
  CloseSelectionPoint();
  try {
    LineEdit().DeleteKey(range, cursor, wholeLines);
  } catch (const std::exception& e) {
    // The exception ends here: the pending undo record is committed, the text is shown, and the
    // clean-up below runs just as after a normal deletion.
    CommitPending(m_pContainer);
    const CVRKMessageStr messages;
    messages.VRKMessageBox(QString::fromLocal8Bit(e.what()).left(1024), VRKMessageMessages::kCaption, this,
                           kv::Buttons::Ok, kv::Icon::Stop);
  }
  Selection().ClearSelectObjArray();
  // Anchor and cursor are joined because the old band may cover cells that are gone.
  m_sel.m_anchorLine = m_sel.m_curLine;
  m_sel.m_anchorCol = m_sel.m_curCol;
  m_sel.m_bandState = 0;
  CloseSelectionPoint();
  SetupScrollbars();
  Redraw();
}

// ---- Links ----

void CDiagramEditor::OnKeyLineEdit() {
  if (m_pContainer == nullptr) return;
  // Another ladder editor that was current loses its selection point and flags before this one
  // takes over. A current window of another type, or none, fails the cast and is simply replaced.
  if (QWidget* last = m_pContainer->GetCurEditor(); last != this) {
    if (auto* other = dynamic_cast<CDiagramEditor*>(last)) {
      other->CloseSelectionPoint();
      other->ClearEditorFlag(0);
      other->viewport()->update();
    }
    m_pContainer->SetCurEditor(this);
  }
  AddVHLineBlock();
  Redraw();
  const CVRKCurrentWorkArea* wa = m_sel.m_curLine >= 0 ? m_views.GetAt(m_sel.m_curLine) : nullptr;
  // -1 marks a cursor line without a row, and the other views are then not updated.
  const int line = wa != nullptr ? wa->m_nLineNo : -1;
  if (line >= 0) UpdateLadderAllView_Cmt(line, line, line, line);
}

int CDiagramEditor::AddVHLineBlock() {
  // Returns 1 without drawing when there is no container, no drawing object or no permission to
  // edit; otherwise the result is that of DrawLinks.
  if (m_pContainer == nullptr || m_drawingObject == nullptr || m_pContainer->IsPossibleEditMode() == 0) return 1;
  SyncClientSize();
  return LineEdit().DrawLinks(LineEditCursor(), m_drawingObject.get());
}

// ---- The erase tool ----

void CDiagramEditor::OnMouseErase(int /*flags*/, const QPoint& point) {
  SyncClientSize();
  const QPoint wa = m_geo.ToWorkArea(point);
  OnMouseErase(m_geo.WALineIndex(wa.y()), m_geo.WAColIndex(wa.y(), wa.x()), point);
}

void CDiagramEditor::OnMouseErase(int line, int column, const QPoint& point) {
  if (m_pContainer == nullptr || m_pContainer->IsPossibleEditMode() == 0) return;
  const kv::ScopedWaitCursor wait;
  SyncClientSize();
  const int row = line + m_geo.vScroll;
  const int col = column + m_geo.hScroll;
  // The click is on a vertical-link strip only where the cell has a link.
  int gridLine = -1;
  int gridCol = -1;
  GetWACurLineColIndex(gridLine, gridCol, row, col);
  // The link flag is read from the cell at the grid position, while Erase further down takes the
  // view row and column. A negative index means no cell, and so no strip.
  const CDiagramEntity* cell = gridLine >= 0 && gridCol >= 0 ? m_pContainer->GetAtCmt(gridLine, gridCol) : nullptr;
  const QPoint wa = m_geo.ToWorkArea(point);
  const int onStrip = cell != nullptr && cell->GetVLadderFlag() == 1 && m_geo.PtInVLineRect(wa.y(), wa.x()) ? 1 : 0;
  try {
    LineEdit().Erase(row, col, onStrip);
  } catch (const std::exception& e) {
    // A failed erase commits its pending undo record before the message, and the scroll bars and
    // the window are still refreshed afterwards.
    CommitPending(m_pContainer);
    const CVRKMessageStr messages;
    messages.VRKMessageBox(QString::fromLocal8Bit(e.what()).left(1024), VRKMessageMessages::kCaption, this,
                           kv::Buttons::Ok, kv::Icon::Stop);
  }
  SetupScrollbars();
  Redraw();
}

// ---- The online-edit bracket ----

int CDiagramEditor::OnLineEditRun1(int /*kind*/, int from, int to, int /*from2*/, int /*to2*/, int modify, int a,
                                   int b) {
  return LineEdit().Run1(from, to, modify, a, b);
}

int CDiagramEditor::OnLineEditRun2(int from, int to, int /*from2*/, int /*to2*/, int compare) {
  const int result = LineEdit().Run2(from, to, compare);
  // A result of 1 also drops the band and the line block mode; with other results both stay as
  // they are.
  if (result == 1) {
    m_sel.m_bandState = 0;
    m_sel.m_lineBlockMode = 0;
  }
  return result;
}

// ---- Small operations ----

void CDiagramEditor::UpdateTMPHLineXYPosition(int row, int col, int x, int y, int width, int height, int vWidth) {
  if (m_pContainer == nullptr) return;
  CVRKSelectObjArray& selection = m_pContainer->GetSelectArray();
  for (int i = 0; i < selection.GetSize(); ++i) {
    CVRKSelectObj* record = selection.GetRecord(i);
    // Only view cells with an entity are considered, and the search ends at the first one whose
    // original line and column match. Without a match nothing changes.
    if (record == nullptr || record->m_kind != CVRKSelectObj::kViewCell || record->m_entity == nullptr) continue;
    CDiagramEntity* cell = record->m_entity;
    if (cell->GetWAOrgLineNo() != row || cell->GetWAOrgColNo() != col) continue;
    cell->SetVWidth(vWidth);
    // Equal default, minimum and maximum sizes fix the cell at exactly this size. They are set
    // before the rectangle, so that no older limit stands against it.
    cell->SetDefaultSize(QSize(width, height));
    cell->SetMinimumSize(QSize(width, height));
    cell->SetMaximumSize(QSize(width, height));
    cell->SetRect(x, y, x + width, y + height);
    return;
  }
}

void CDiagramEditor::DeleteAll() {
  if (m_pContainer == nullptr) return;
  // The snapshot has to come before RemoveAll, while the cells are still there to be recorded.
  m_pContainer->Snapshot();
  m_pContainer->RemoveAll();
  Redraw();
}

void CDiagramEditor::New() {
  // Painting is held back until both the window and the container are cleared, so that no repaint
  // shows one without the other.
  setUpdatesEnabled(false);
  Clear();
  if (m_pContainer != nullptr) m_pContainer->Clear();
  setUpdatesEnabled(true);
  Redraw();
}

void CDiagramEditor::Undo() {
  if (m_pContainer == nullptr) return;
  m_pContainer->Undo();
  Redraw();
}

// Gives 1 when the container can undo, and 0 when it cannot or when there is no container.
int CDiagramEditor::UpdateUndo() const {
  return m_pContainer != nullptr && m_pContainer->IsUndoPossible() != 0 ? 1 : 0;
}
