// The ladder editor's undo. The instruction-list editor replays the undo
// stack the two windows share, so the ladder's Undo forwards to it; the list
// editor hands an undone record's position back, and the ladder editor's
// cursor is put back where that record left it.

#include <algorithm>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"

void CDiagramEditor::OnEditUndo() {
  if (m_pNmemonicEditor != nullptr) m_pNmemonicEditor->OnEditUndo();
}

void CDiagramEditor::RestoreUndoCursor(int col, int line, int vScroll, int hScroll, int withBlock) {
  EnsureViewRows();
  if (col < 0 || line < 0) return;
  const int v = std::max(vScroll, 0);
  const int h = std::max(hScroll, 0);
  // The cell of the program the cursor stood on: where the scroll range
  // stops short of the old origin, the cursor keeps the cell, not the
  // place in the window.
  const int absLine = v + line;
  const int absCol = h + col;
  SetStartScrollPos(h, v);
  kv::LadderSelection& s = Selection();
  s.m_curLine = absLine;
  s.m_curCol = absCol;
  s.m_cursorOnVLink = 0;
  s.m_downOnVLink = 0;
  if (withBlock != 0) {
    s.m_anchorLine = s.m_curLine;
    s.m_anchorCol = s.m_curCol;
    s.m_anchorOnVLink = 0;
  }
  m_cursorCell = QPoint(absCol - m_geo.hScroll, absLine - m_geo.vScroll);
  SetSelectionPoint();
  viewport()->update();
}
