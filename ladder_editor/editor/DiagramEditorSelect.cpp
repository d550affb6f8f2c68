// The ladder editor window's selection: the arrow tool's press, drag and
// release, Select All, the drag-start test and the selection outline with
// its timer.

#include <QGuiApplication>

#include <algorithm>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/DiagramEditorTools.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKSelectObj.h"

using kv::diagram_tools::kEraseTool;
using kv::diagram_tools::kLinkTool;
using kv::diagram_tools::kShiftKeyFlag;

namespace {

// A press records an anchor cell in kv::LadderSelection and decides what the gesture is: placing a
// paste, moving the selection, taking whole lines, using a tool or spanning a band. Moves update
// the current cell, and the release turns anchor and current cell into selected objects. The
// selected objects, the outline points and the current editor are kept in the container, so
// windows on one program share them and a press first takes them over from the previous owner.
// While a gesture is under way, m_editState.leftButton is nonzero; the move and release handlers
// ignore calls when it is 0.
constexpr int kOutlineMs = 200;

}  // namespace

kv::LadderSelection& CDiagramEditor::Selection() {
  SyncClientSize();
  // The binding is renewed on each call, so the selection follows a container that was exchanged
  // in the meantime.
  m_sel.Bind(m_pContainer, &m_views, &m_geo);
  // The timer's interval differs from kOutlineMs only until the first call sets it, so the
  // connection is made once. Without this test, repeated calls would add connections and a tick
  // would advance the outline several times.
  if (!m_outlineTimer.isActive() && m_outlineTimer.interval() != kOutlineMs) {
    m_outlineTimer.setInterval(kOutlineMs);
    QObject::connect(&m_outlineTimer, &QTimer::timeout, this, [this] { OnOutlineTick(); });
  }
  return m_sel;
}

void CDiagramEditor::SelectAll() {
  Selection().SelectAll();
  viewport()->update();
}

void CDiagramEditor::ShowSelectionMessage(int id) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(id, VRKMessageMessages::kCaption, this);
}

// Tells whether a press should move the existing selection instead of starting a new one. It reads
// m_curCol, so the press handler must store the pressed cell before asking.
int CDiagramEditor::IsDragStartPoint(const QPoint& window) {
  kv::LadderSelection& s = Selection();
  if (m_pContainer == nullptr || (m_pContainer->GetSelectArray().GetSize() == 0 && s.m_selectAll == 0)) return 0;
  const QRect area = s.m_lineSelection == 1 ? s.GetLineSelectionInvertRect(s.m_selLineFrom, s.m_selLineTo)
                                            : s.GetSelectionInvertRect(0);
  if (!area.contains(window)) return 0;
  const int cw = m_geo.LadderZoomWidth();
  // An area wider than one cell can be dragged from any point inside it; the checks below concern
  // narrow areas.
  if (area.width() > cw) return 1;
  if (s.m_curCol < s.m_moveStartCol || s.m_curCol > s.m_moveEndCol) return 0;
  if (area.width() != cw) return 1;
  const QPoint wa = m_geo.ToWorkArea(window);
  int line = -1;
  int col = -1;
  GetWACurLineColIndex(line, col, m_geo.WALineIndex(wa.y()), m_geo.WAColIndex(wa.y(), wa.x()));
  const CDiagramEntity* cell = line >= 0 && col >= 0 ? m_pContainer->GetAtCmt(line, col) : nullptr;
  if (cell == nullptr || cell->GetVLadderFlag() != 1) return 1;
  // In a one-cell area whose cell has a vertical link, a press on the link itself does not drag,
  // which leaves it free to start a new selection there.
  return m_geo.PtInVLineRect(wa.y(), wa.x()) ? 0 : 1;
}

void CDiagramEditor::SelectionLButtonDown(int flags, const QPoint& point) {
  if (m_pContainer == nullptr) return;
  kv::LadderSelection& s = Selection();
  // The selection owner changes hands.
  if (QWidget* owner = m_pContainer->GetCurEditor(); owner != this) {
    if (auto* other = dynamic_cast<CDiagramEditor*>(owner)) {
      // The former owner stops its outline timer and repaints, or its outline would go on in a
      // window that no longer owns the selection.
      other->CloseSelectionPoint();
      other->ClearEditorFlag(1);
      other->viewport()->update();
    }
    m_pContainer->SetCurEditor(this);
  }
  const QPoint unzoomed = m_geo.Unzoomed(point);
  const QPoint wa = m_geo.ToWorkArea(point);
  // This returns before leftButton is set, so the move and release that follow the placing press
  // are ignored.
  if (m_nPastePlacement != 0) {
    // A pasted block follows the pointer: the press places it.
    DoPasteMouseClick(wa);
    CloseSelectionPoint();
    return;
  }
  setFocus();
  m_editState.leftButton = 1;
  const bool shift = (flags & kShiftKeyFlag) != 0;
  // Absolute view line and column (the geometry adds the scroll).
  const int viewLine = m_geo.WALineIndex(wa.y());
  const int viewCol = m_geo.WAColIndex(wa.y(), wa.x());
  s.m_anchorScrollLine = m_geo.vScroll;
  s.m_anchorScrollCol = m_geo.hScroll;
  // Anchor and current cell start out equal, so a press and release without a move covers one
  // cell.
  s.m_anchorLine = s.m_curLine = viewLine;
  s.m_anchorCol = s.m_curCol = viewCol;
  s.m_moveArmed = 0;
  bool armed = false;
  bool changed = false;
  if (m_nLadderDrawMode == 0) {
    // A plain press saves its cell as the shift anchor, and a shift press leaves it alone and
    // takes it over further down. A press in column 2 and then a shift press in column 6 thus span
    // columns 2 to 6.
    if (!shift) {
      s.m_shiftAnchorScrollLine = s.m_anchorScrollLine;
      s.m_shiftAnchorScrollCol = s.m_anchorScrollCol;
      s.m_shiftAnchorCol = s.m_anchorCol;
      s.m_shiftAnchorLine = s.m_anchorLine;
    }
    s.m_anchorOnVLink = s.m_cursorOnVLink = 0;
    const bool hasSelection = m_pContainer->GetSelectArray().GetSize() > 0 || s.m_selectAll == 1;
    if (hasSelection && !shift && IsDragStartPoint(point) == 1) {
      s.m_moveArmed = 1;
      armed = true;
    } else if (hasSelection && !shift) {
      s.m_lineSelection = 0;
      s.m_selectAll = 0;
      s.ClearSelectObjArray(m_pContainer->GetSelectArray());
    }
    if (!armed && IsSelectLineBlock(unzoomed) != 0) {
      s.ClearSelectObjArray();
      s.m_lineBlockMode = 1;
      s.m_lineSelection = 1;
    } else if (!armed) {
      s.m_lineBlockMode = 0;
      // A hit comment counts as armed, which skips the branch below and keeps its new selection
      // from being cleared.
      armed = s.SelectCommentAt(viewLine, viewCol) == 1;
    }
  }
  if (!armed) {
    if (s.m_lineBlockMode == 0) {
      s.ClearSelectObjArray();
      s.m_lineSelection = 0;
    }
    // The press proper.
    SetEndLineNo();
    if (m_nLadderDrawMode == kEraseTool) {
      OnMouseErase(flags, point);
    } else if (m_nLadderDrawMode != 0) {
      int ok = 0;
      int out = 0;
      // An armed cell pressed onto the END line goes on a new line above
      // it, as with Enter (the link tool draws by its drag).
      const CVRKCurrentWorkArea* pressed = m_views.GetAt(viewLine);
      CVRKLadderCmtManager* grid = m_pContainer->GetDataCmt();
      if (m_nLadderDrawMode != kLinkTool && GetDrawingObject() != nullptr && pressed != nullptr && grid != nullptr &&
          grid->IsEndLine(pressed->m_nLineNo) == 1) {
        m_cursorCell = QPoint(viewCol - m_geo.hScroll, viewLine - m_geo.vScroll);
        InputLadderAboveEnd(viewLine - m_geo.vScroll, viewCol - m_geo.hScroll);
        changed = true;
      } else {
        changed = InputLadder(ok, viewLine - m_geo.vScroll, viewCol - m_geo.hScroll, out) == 1;
      }
    } else if (s.m_lineBlockMode == 0) {
      int line = -1;
      int col = -1;
      GetWACurLineColIndex(line, col, viewLine, viewCol);
      const CDiagramEntity* cell = line >= 0 && col >= 0 ? m_pContainer->GetAtCmt(line, col) : nullptr;
      // Whether the press hit the vertical link and not the cell body is recorded for the release,
      // which uses it to select the link.
      s.m_downOnVLink = cell != nullptr && cell->GetVLadderFlag() == 1 && m_geo.PtInVLineRect(wa.y(), wa.x()) ? 1 : 0;
      s.m_anchorOnVLink = s.m_cursorOnVLink = s.m_downOnVLink;
      if (shift) {
        s.m_anchorCol = s.m_shiftAnchorCol;
        s.m_anchorLine = s.m_shiftAnchorLine;
      }
    }
  } else {
    SetEndLineNo();
  }
  m_cursorCell = QPoint(viewCol - m_geo.hScroll, viewLine - m_geo.vScroll);
  CloseSelectionPoint();
  viewport()->update();
  if (changed) {
    // The other windows of the program follow once the press is over.
    CVRKMessageEventInfo info;
    info.m_nRowFlag = 0;
    const int line = GetWACurLineIndex(std::max(s.m_curLine, 0));
    // The same line stands for the first and last changed line, since a press edits at one place.
    info.m_lines = {line, line, -1, -1};
    m_pContainer->UpdateLadderView(&info, this, 1);
    setFocus();
  }
  // The open find and replace dialogs search on from the pressed cell.
  if (const CVRKCurrentWorkArea* pressed = m_views.GetAt(std::max(s.m_curLine, 0)))
    TellFindStartPosition(pressed->m_nLineNo, GetWACurColIndex(std::max(s.m_curLine, 0), std::max(s.m_curCol, 0)));
}

void CDiagramEditor::SelectionMouseMove(int flags, const QPoint& point) {
  if (m_editState.leftButton == 0) return;
  kv::LadderSelection& s = Selection();
  // With a tool chosen or a move armed, the drag belongs to the gesture code and the band must not
  // change.
  if (m_nLadderDrawMode != 0 || s.m_moveArmed == 1) {
    GestureMouseMove(flags, point);
    return;
  }
  // Bit 1 is added to the pressed bit 0, so leftButton goes from 1 to 3.
  m_editState.leftButton |= 2;
  const QPoint wa = m_geo.ToWorkArea(point);
  // A pointer dragged above or left of the work area can give a negative index; it is held at 0.
  s.m_curLine = std::max(m_geo.WALineIndex(wa.y()), 0);
  s.m_curCol = std::max(m_geo.WAColIndex(wa.y(), wa.x()), 0);
  m_cursorCell = QPoint(s.m_curCol - m_geo.hScroll, s.m_curLine - m_geo.vScroll);
  if (s.m_moveArmed == 0 && s.m_lineBlockMode == 0) {
    s.m_bandState = 1;
    int line = -1;
    int col = -1;
    GetWACurLineColIndex(line, col, s.m_curLine, s.m_curCol);
    const CDiagramEntity* cell = line >= 0 && col >= 0 && m_pContainer != nullptr ? m_pContainer->GetAtCmt(line, col) : nullptr;
    s.m_cursorOnVLink = cell != nullptr && cell->GetVLadderFlag() == 1 && m_geo.PtInVLineRect(wa.y(), wa.x()) ? 1 : 0;
  }
  viewport()->update();
}

void CDiagramEditor::SelectionLButtonUp(int flags, const QPoint& point) {
  if (m_editState.leftButton == 0) return;
  if (GestureLButtonUp(flags, point)) return;
  // The release runs through the move handler once more, so its own position ends the band even if
  // no move came before it. This has to happen before leftButton is cleared, as the handler would
  // ignore it.
  if (m_nLadderDrawMode == 0) SelectionMouseMove(flags, point);
  m_editState.leftButton = 0;
  if (m_pContainer == nullptr || m_nLadderDrawMode != 0) return;
  kv::LadderSelection& s = Selection();
  if (s.m_lineBlockMode == 1) {
    s.ClearSelectObjArray();
    s.SelectLineObjArray(0);
    s.m_lineSelection = 1;
  } else if (s.m_moveArmed == 0) {
    if (s.m_anchorCol == s.m_curCol) {
      // Within one column the two link flags are put in order: the anchor keeps its flag only if
      // both were set, the cursor gets it if either was. Anchor 1 and cursor 0 become 0 and 1. The
      // either value is taken first because the next line overwrites the anchor.
      const int either = s.m_anchorOnVLink == 1 || s.m_cursorOnVLink == 1 ? 1 : 0;
      s.m_anchorOnVLink = s.m_anchorOnVLink == 1 && s.m_cursorOnVLink == 1 ? 1 : 0;
      s.m_cursorOnVLink = either;
    }
    s.ClearSelectObjArray(m_pContainer->GetSelectArray());
    const int r = s.SelectObjArray(1);
    s.m_bandState = 2;
    // A result of -1 means the selection was refused; the view is repainted before the message box
    // comes up.
    if (r == -1) {
      viewport()->update();
      NoteRefusal();
      ShowSelectionMessage(VRKTovicLadderEditorMessages::kSelectionIntoEnd);
    }
  }
  s.m_moveArmed = 0;
  SetSelectionPoint();
  viewport()->update();
}

void CDiagramEditor::SetSelectionPoint() {
  if (m_pContainer == nullptr || IsThisFocus() == 0 || m_pContainer->GetSelectPointFlag() != 1) return;
  kv::LadderSelection& s = Selection();
  // The outline is built when the selection has come to rest, not during a move or while the
  // button is down.
  if (s.m_moveArmed == 1 || m_editState.leftButton != 0) return;
  if (m_popup != nullptr && m_popup->IsActive()) {
    CloseSelectionPoint();
    return;
  }
  QRect r;
  s.GetDragSelectionRgn(r, m_pContainer->GetSelectArray().GetSize() > 0);
  m_pContainer->ClearSelectionPoints();
  m_outlineTimer.stop();
  if (r.isNull()) return;
  // The rectangle is cut to one pixel outside the viewport, so a left edge at -40 becomes -1. This
  // bounds the number of points while edges out of view stay out of view.
  int left = std::max(r.left(), -1);
  int top = std::max(r.top(), -1);
  const int right = std::min(r.right(), viewport()->width() + 1);
  const int bottom = std::min(r.bottom(), viewport()->height() + 1);
  if ((s.m_lineSelection == 1 || s.m_lineBlockMode == 1) && m_geo.hScroll == 0) left = std::max(left, kv::Rnd(m_geo.marginLeft * m_geo.zoom));
  // Clockwise from the top-left corner, one point per pixel.
  bool room = true;
  // Each side leaves out its last corner, which the next side adds as its first point, so no
  // corner is stored twice. When the container takes no more points, room turns false and the
  // remaining sides are skipped.
  for (int x = left; room && x < right; ++x) room = m_pContainer->AddSelectionPoint(QPoint(x, top)) == 1;
  for (int y = top; room && y < bottom; ++y) room = m_pContainer->AddSelectionPoint(QPoint(right, y)) == 1;
  for (int x = right; room && x > left; --x) room = m_pContainer->AddSelectionPoint(QPoint(x, bottom)) == 1;
  for (int y = bottom; room && y > top; --y) room = m_pContainer->AddSelectionPoint(QPoint(left, y)) == 1;
  // Fewer than two points make no outline, so the timer stays off.
  if (m_pContainer->GetSelectionPointCount() >= 2) m_outlineTimer.start(kOutlineMs);
}

void CDiagramEditor::CloseSelectionPoint() {
  m_outlineTimer.stop();
  if (m_pContainer != nullptr) m_pContainer->ClearSelectionPoints();
  // m_sel is used directly because resetting the phase needs no binding.
  m_sel.m_outlinePhase = 0;
}

void CDiagramEditor::OnOutlineTick() {
  if (IsThisFocus() == 0) {
    CloseSelectionPoint();
    return;
  }
  // The phase runs from 0 to 7 and starts over, so a full cycle takes 8 ticks, or 1600 ms.
  m_sel.m_outlinePhase = m_sel.m_outlinePhase >= 7 ? 0 : m_sel.m_outlinePhase + 1;
}
