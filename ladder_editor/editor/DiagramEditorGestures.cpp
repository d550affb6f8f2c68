// The ladder editor window's tool gestures: a drag with the link tool, the
// erase tool or an armed cell, the drop of the armed cell into a band, and
// the end of a drag that moves the selection.

#include <algorithm>
#include <memory>

#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/DiagramEditorTools.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"

using kv::diagram_tools::kEraseTool;
using kv::diagram_tools::kLinkTool;
using kv::diagram_tools::kShiftKeyFlag;

int CDiagramEditor::IsDragStartPoint(CDiagramEntity* cell, const QPoint& workArea) {
  if (cell == nullptr) return 0;
  if (cell->GetVLadderFlag() == 1 && m_geo.PtInVLineRect(workArea.y(), workArea.x())) return 2;
  // A link cell counts by its horizontal part only.
  return cell->GetLadderCode() != kLinkTool || cell->GetHLadderFlag() == 1 ? 1 : 0;
}

void CDiagramEditor::GestureMouseMove(int /*flags*/, const QPoint& point) {
  kv::LadderSelection& s = Selection();
  const QPoint wa = m_geo.ToWorkArea(point);
  const int line = std::max(m_geo.WALineIndex(wa.y()), 0);
  const int col = std::max(m_geo.WAColIndex(wa.y(), wa.x()), 0);
  CDiagramEntity* armed = m_drawingObject.get();
  if (m_nLadderDrawMode == kLinkTool) {
    // A link cell follows the pointer along its own direction.
    if (armed != nullptr && armed->GetHLadderFlag() == 1) s.m_curCol = col;
    if (armed != nullptr && armed->GetVLadderFlag() == 1) s.m_curLine = line;
  } else if (m_nLadderDrawMode == kEraseTool) {
    // The position only.
    m_movePoint = point;
  } else if (armed != nullptr && m_nLadderDrawMode != 0) {
    int l = 0;
    int c = 0;
    GetWALineCol(armed, wa.x(), wa.y(), l, c);
    s.m_curLine = l;
    s.m_curCol = c;
  } else {
    s.m_curLine = line;
    s.m_curCol = col;
  }
  m_editState.leftButton |= 2;
  if (m_nLadderDrawMode == 0 && s.m_moveArmed == 1 && s.m_lineSelection == 0) {
    // The moving copy follows the pointer.
    s.m_curLine = line;
    s.m_curCol = col;
    s.MoveSelectPoint();
  }
  m_cursorCell = QPoint(s.m_curCol - m_geo.hScroll, s.m_curLine - m_geo.vScroll);
  viewport()->update();
}

int CDiagramEditor::PlaceArmedCellInBand() {
  kv::LadderSelection& s = Selection();
  CDiagramEntity* armed = m_drawingObject.get();
  if (m_pContainer == nullptr || armed == nullptr) return 0;
  const int l1 = std::min(s.m_anchorLine, s.m_curLine);
  const int l2 = std::max(s.m_anchorLine, s.m_curLine);
  const int c1 = std::min(s.m_anchorCol, s.m_curCol);
  const int c2 = std::max(s.m_anchorCol, s.m_curCol);
  const int first = GetWACurLineIndex(std::max(l1, 0));
  const int last = GetWACurLineIndex(std::max(l2, 0));
  // The drop ends the move gesture without moving: the selection goes
  // first, as the cells it names may be replaced in the band.
  s.ClearSelectObjArray();
  s.m_moveArmed = 0;
  m_pContainer->CreateUndo(1, 1, 0, 0);
  // The scroll origin is the position: the cursor at its top left cell.
  m_pContainer->SetUndoCursorPos(0, 0, 0, 0, m_geo.vScroll, m_geo.hScroll);
  if (first >= 0) m_pContainer->PushUndoLadderData(first, 0, std::max(last, first) - first + 1);
  int placed = 0;
  for (int j = std::max(l1, 0); j <= l2; ++j) {
    for (int c = std::max(c1, 0); c <= c2; ++c) {
      int line = -1;
      int col = -1;
      GetWACurLineColIndex(line, col, j, c);
      if (line < 0 || col < 0) continue;
      // The armed cell stays the editor's: a link tool is copied by
      // AddLadder itself, any other cell is handed over as a copy the grid
      // takes (placed or deleted).
      if (armed->GetLadderCode() == kLinkTool) {
        AddLadder(line, col, armed);
      } else if (std::unique_ptr<CDiagramEntity> piece = armed->Clone()) {
        AddLadder(line, col, piece.release());
      }
      ++placed;
    }
  }
  if (placed > 0)
    m_pContainer->ReleaseUndoLadderData();
  else
    m_pContainer->CancelUndoLadderData();
  return placed;
}

bool CDiagramEditor::GestureLButtonUp(int flags, const QPoint& point) {
  kv::LadderSelection& s = Selection();
  if (m_nLadderDrawMode == 0 && s.m_moveArmed == 0) return false;
  const bool shift = (flags & kShiftKeyFlag) != 0;
  const QPoint wa = m_geo.ToWorkArea(point);
  const int line = std::max(m_geo.WALineIndex(wa.y()), 0);
  const int col = std::max(m_geo.WAColIndex(wa.y(), wa.x()), 0);
  bool changed = false;
  if (m_pContainer != nullptr && m_nViewLineSizeDrag == 0) {
    if (m_nLadderDrawMode == kLinkTool) {
      AddVHLineBlock();
      SetModified(1);
      changed = true;
      if (m_drawingObject != nullptr && m_drawingObject->GetVLadderFlag() == 1)
        s.m_anchorOnVLink = s.m_cursorOnVLink = 1;
    } else if (m_nLadderDrawMode == 0 && m_drawingObject != nullptr) {
      // An armed cell dropped on the band of a move.
      changed = PlaceArmedCellInBand() > 0;
    } else if (m_nLadderDrawMode == 0) {
      const bool lineForm = s.m_lineSelection == 1 || s.m_pasteLineBlock == 1;
      if (!lineForm) {
        s.m_curLine = line;
        s.m_curCol = col;
        s.MoveSelectPoint();
      }
      const bool moved =
          lineForm ? s.m_moveLineFrom != s.m_selLineFrom || s.m_moveLineTo != s.m_selLineTo
                   : s.m_moveStartLine != s.m_selStartLine || s.m_moveStartCol != s.m_selStartCol ||
                         s.m_moveEndLine != s.m_selEndLine || s.m_moveEndCol != s.m_selEndCol;
      if (moved) {
        if (MoveCellSelectedObjList() == 1) {
          QPoint p = point;
          MovedCellSelectedObjList(&p, line, col, 1);
          changed = true;
        } else {
          ClearEditorFlag(1);
          NoteRefusal();
          ShowEditorMessage(QStringLiteral("It is unable to move."));
        }
      }
      s.m_bandState = 0;
      s.m_lineBlockMode = 0;
      s.m_moveArmed = 0;
      s.m_curLine = line;
      s.m_curCol = col;
      if (!shift) {
        s.m_anchorLine = line;
        s.m_anchorCol = col;
      }
    }
    if (m_nLadderDrawMode != 0) {
      // A release on a cell's link marks the link end.
      int ml = -1;
      int mc = -1;
      GetWACurLineColIndex(ml, mc, line, col);
      CDiagramEntity* cell = ml >= 0 && mc >= 0 ? m_pContainer->GetAtCmt(ml, mc) : nullptr;
      if (IsDragStartPoint(cell, wa) == 2) s.m_anchorOnVLink = s.m_cursorOnVLink = 1;
    }
  }
  m_cursorCell = QPoint(s.m_curCol - m_geo.hScroll, s.m_curLine - m_geo.vScroll);
  m_editState.EndGesture();
  SetSelectionPoint();
  viewport()->update();
  if (changed) {
    const int l = GetWACurLineIndex(std::max(s.m_curLine, 0));
    UpdateLadderAllView_Cmt(l, l, -1, -1);
  }
  return true;
}
