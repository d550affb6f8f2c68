// The ladder editor window's moves, copies and pastes: the window side of
// kv::LadderMoves (its host) and the forwarding members to it and to
// kv::LadderPaste.

#include <algorithm>
#include <memory>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "platform/gui/input_state.h"

namespace {
// Connects the window with the helpers that move, copy and paste cells. BindMoves gives
// LadderMoves pointers to the window's own views, geometry and selection, so both sides work on
// the same state, and a host object through which the helper shows messages, deletes a band and
// repaints. Calls to the helpers go through Moves() and Paste(), which bring the client size up to
// date first. After a finished move, cut or paste the scroll bars are set up again before the
// redraw.
constexpr unsigned kDeleteKey = 46;
}  // namespace

// What moves ask of the window.
class CDiagramEditor::MovesWindow : public kv::LadderMovesHost {
 public:
  explicit MovesWindow(CDiagramEditor* editor) : m_editor(editor) {}
  void ShowMessage(int id) override {
    m_editor->NoteRefusal();
    m_editor->ShowMovesMessage(id);
  }
  void ShowText(const QString& text) override {
    m_editor->NoteRefusal();
    m_editor->ShowEditorMessage(text);
  }
  void ShowError(const QString& text) override {
    m_editor->NoteRefusal();
    m_editor->ShowMovesError(text);
  }
  // Asks for the keyboard state at this moment instead of using m_keyModifiers, so Ctrl pressed or
  // released during a drag counts.
  bool CtrlDown() override { return kv::keyboardModifiers().testFlag(Qt::ControlModifier); }
  void ResetWindow(int clearSelection) override { m_editor->ClearEditorFlag(clearSelection); }
  void RefreshRealViewLine(int full, int kind, int a1, int a2, int b1, int b2, int lineBlock) override {
    m_editor->RefreshRealViewLine(full, kind, a1, a2, b1, b2, lineBlock, -1, -1, -1, -1, -1, -1);
  }
  // Uses the Delete key's routine, with whole lines when m_lineSelection is set. That routine
  // clears the selection and joins the anchor to the cursor, so the band is gone when this
  // returns.
  void DeleteBand(QRect& range) override {
    m_editor->OnDelKeyDown(range, kDeleteKey, 0, 0, m_editor->m_sel.m_lineSelection);
  }
  void Repaint() override { m_editor->Redraw(); }
  void UpdateViews(int first, int last) override { m_editor->UpdateLadderAllView_Cmt(first, last, -1, -1); }

 private:
  // Not owned: the editor holds this object through m_movesHost.
  CDiagramEditor* m_editor;
};

void CDiagramEditor::BindMoves() {
  // Assigning the new host destroys the previous one, so the Bind call must follow at once to
  // replace the old pointer.
  m_movesHost = std::make_unique<MovesWindow>(this);
  m_moves.Bind(m_pContainer, &m_views, &m_geo, &m_sel, &m_cellInput, m_movesHost.get());
}

// Use this instead of m_moves directly, since the helper reads m_geo through a pointer and needs
// the current client size.
kv::LadderMoves& CDiagramEditor::Moves() {
  SyncClientSize();
  return m_moves;
}

kv::LadderPaste& CDiagramEditor::Paste() {
  SyncClientSize();
  return m_paste;
}

void CDiagramEditor::ShowMovesMessage(int id) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(id, VRKMessageMessages::kCaption, this);
}

void CDiagramEditor::ShowMovesError(const QString& text) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(text, VRKMessageMessages::kCaption, this, kv::Buttons::Ok, kv::Icon::Stop);
}

int CDiagramEditor::MoveCellSelectedObjList() { return Moves().MoveCellSelectedObjList(); }

// The point is ignored; the target is given by line and column alone.
void CDiagramEditor::MovedCellSelectedObjList(QPoint* /*point*/, int line, int col, int mode) {
  Moves().MovedCellSelectedObjList(line, col, mode);
  SetupScrollbars();
  Redraw();
}

int CDiagramEditor::AutoCloneSelectObjArray(int, int, int) { return Moves().AutoCloneSelectObjArray(); }

CDiagramEntity* CDiagramEditor::Clone(CDiagramEntity* cell) { return Moves().Clone(cell); }

int CDiagramEditor::IsMovingEndLadder(CVRKSelectObjArray& array) { return Moves().IsMovingEndLadder(array); }

void CDiagramEditor::ClearOrgLadderPosition(int lineForm) { Moves().ClearOrgLadderPosition(lineForm); }

// Goes straight to the grid rather than through LadderMoves, and gives 0 when there is no
// container or no grid.
int CDiagramEditor::MoveEndToLastLine(int from, int endLine, int to) {
  CVRKLadderCmtManager* grid = m_pContainer != nullptr ? m_pContainer->GetDataCmt() : nullptr;
  return grid != nullptr ? grid->MoveEndToLastLine(from, endLine, to) : 0;
}

void CDiagramEditor::SetRectMovedCellSelectedObjList(int& minCol, int& minLine, int& maxCol, int& maxLine,
                                                     CObArray& cells) {
  minCol = 10000;
  minLine = 100000;
  maxCol = -1;
  maxLine = -1;
  for (int i = 0; i < cells.GetSize(); ++i) {
    const auto* c = static_cast<const CDiagramEntity*>(cells.GetAt(i));
    if (c == nullptr) continue;
    minCol = std::min(minCol, c->GetColNo());
    minLine = std::min(minLine, c->GetLineNo());
    maxCol = std::max(maxCol, c->GetColNo());
    maxLine = std::max(maxLine, c->GetLineNo());
  }
}

int CDiagramEditor::SetPasteCellSelect(CVRKSelectObjArrayEx* array, int col, int line) {
  return Paste().SetPasteCellSelect(array, col, line);
}

void CDiagramEditor::GetFirstLadderObjectOffsetEx(CVRKSelectObjArrayEx* array, int withRungComments, int line,
                                                  int col, int& dLine, int& dCol, int& dViewLine, int& dViewCol) {
  Paste().GetFirstLadderObjectOffsetEx(array, withRungComments, line, col, dLine, dCol, dViewLine, dViewCol);
}

void CDiagramEditor::GetFirstLadderObjectOffset(CVRKSelectObjArrayEx* array, int line, int col, int& dLine,
                                                int& dCol, int& dViewLine, int& dViewCol) {
  Paste().GetFirstLadderObjectOffset(array, line, col, dLine, dCol, dViewLine, dViewCol);
}

// Takes the column before the line, as SetPasteCellSelect does, while the offset methods above
// take the line first.
void CDiagramEditor::OnPasteProcess(QPoint* /*point*/, int col, int line) { Paste().OnPasteProcess(col, line); }

void CDiagramEditor::CopyLadder() {
  if (m_pContainer == nullptr) return;
  // Unlike cut and paste, copying does not set up the scroll bars again.
  Paste().CopyLadder();
  CloseSelectionPoint();
  Redraw();
}

void CDiagramEditor::CutLadder() {
  if (m_pContainer == nullptr) return;
  Paste().CutLadder();
  // The left button no longer counts as held once the cut is done.
  m_editState.leftButton = 0;
  CloseSelectionPoint();
  SetupScrollbars();
  Redraw();
}

void CDiagramEditor::PasteLadder() {
  if (m_pContainer == nullptr) return;
  const QPoint mouse = viewport()->mapFromGlobal(kv::cursorPos());
  // The mouse may be outside the viewport, for example over a menu. A position of (-30, 12)
  // becomes (0, 12); there is no limit to the right or below here.
  Paste().PasteLadder(QPoint(std::max(mouse.x(), 0), std::max(mouse.y(), 0)));
  m_editState.leftButton = 0;
  m_cursorCell = QPoint(m_sel.m_curCol - m_geo.hScroll, m_sel.m_curLine - m_geo.vScroll);
  CloseSelectionPoint();
  SetupScrollbars();
  Redraw();
  // Takes the keyboard focus so that the next keys reach this window.
  setFocus();
}
