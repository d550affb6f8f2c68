// The ladder editor window's keys: the cursor over view lines, link strips
// and continuation columns, the band by Shift, Escape, Delete and Enter; and
// the plain bodies of the editing operations the keys and gestures hand
// over to until those are built.

#include <QKeyEvent>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/LadderKeyCursor.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"

namespace {

// Moves the ladder cursor and the selection band by key. A navigation key is turned into a state
// of cell and scroll offsets, LadderKeyCursor works out the next state by asking about the view
// lines through callbacks, and the result is written back to the scroll position, the cursor cell
// and the band. m_cursorCell counts from the scrolled corner, while m_curCol and m_curLine count
// from the start of the view, so the offsets in m_geo must be added when going from one to the
// other. Delete shares the final repaint but also refreshes the rows around the cursor.
constexpr int kVHLineCode = 32;

// Writes to out only when it returns true; for other keys the caller's value stays as it was.
bool NavKeyOf(int key, kv::LadderNavKey& out) {
  switch (key) {
    case Qt::Key_PageUp:
      out = kv::LadderNavKey::PageUp;
      return true;
    case Qt::Key_PageDown:
      out = kv::LadderNavKey::PageDown;
      return true;
    case Qt::Key_End:
      out = kv::LadderNavKey::End;
      return true;
    case Qt::Key_Home:
      out = kv::LadderNavKey::Home;
      return true;
    case Qt::Key_Left:
      out = kv::LadderNavKey::Left;
      return true;
    case Qt::Key_Up:
      out = kv::LadderNavKey::Up;
      return true;
    case Qt::Key_Right:
      out = kv::LadderNavKey::Right;
      return true;
    case Qt::Key_Down:
      out = kv::LadderNavKey::Down;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Shift, Ctrl and space are read from m_keyModifiers and m_nSpaceHeld, not from the arguments, so
// those members must be up to date before the call.
void CDiagramEditor::OnKeyDown(int key, int repeat, int flags) {
  if (m_pContainer == nullptr) return;
  kv::LadderSelection& s = Selection();
  CVRKSelectObjArray& sel = m_pContainer->GetSelectArray();
  // Paste placement, and Escape: cancel.
  auto cancel = [&] {
    // The placement flag decides how the selection is dropped, so it must not be reset until after
    // this test.
    if (m_nPastePlacement != 0)
      kv::LadderSelection::CancelSelectObjArray(sel);
    else
      s.ClearSelectObjArray(sel);
    ClearEditorFlag(1);
    m_pasteMovePositions.fill(-1);
    m_nPastePlacement = 0;
    viewport()->update();
  };
  // During paste placement whatever key arrives here cancels the placement and does nothing else.
  if (m_nPastePlacement != 0) {
    cancel();
    return;
  }
  const bool shift = m_keyModifiers.testFlag(Qt::ShiftModifier);
  const bool ctrl = m_keyModifiers.testFlag(Qt::ControlModifier);
  const bool space = m_nSpaceHeld != 0;
  SyncClientSize();
  const int cursorLine = m_geo.vScroll + m_cursorCell.y();
  if (cursorLine < 0 || cursorLine >= ViewLineCount()) return;
  const int width = m_geo.workAreaWidth;

  bool refreshRows = false;
  kv::LadderNavKey nav{};
  if (key == Qt::Key_Escape) {
    cancel();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    OnEnterKeyDown();
    return;
  }
  if (key == Qt::Key_Delete) {
    if (m_pContainer->IsPossibleEditMode() == 0) return;
    m_devicesOnScreen.clear();
    QRect rect;
    OnDelKeyDown(rect, key, repeat, flags, 0);
    s.ClearSelectObjArray(sel);
    // The anchor joins the cursor, so the band shrinks to the one cell under it before the
    // repaint.
    s.m_anchorCol = s.m_curCol;
    s.m_anchorLine = s.m_curLine;
    s.m_bandState = s.m_lineSelection = s.m_lineBlockMode = s.m_moveArmed = 0;
    s.m_anchorOnVLink = s.m_cursorOnVLink = s.m_downOnVLink = 0;
    m_editState.EndGesture();
    m_vLinkFlags.fill(0);
    // Deleting can change the rows, so they are read again below; navigation leaves this false.
    refreshRows = true;
  } else if (NavKeyOf(key, nav)) {
    kv::LadderKeyCursorView view;
    view.viewLines = ViewLineCount();
    view.visibleLines = m_geo.VLadderCount();
    view.visibleCols = m_geo.HLadderCount();
    view.width = width;
    view.vLinkToolArmed = m_nLadderDrawMode == kVHLineCode && m_drawingObject != nullptr &&
                          m_drawingObject->GetVLadderFlag() == 1;
    view.hasVLink = [this](int line, int col) {
      const CDiagramEntity* cell = m_views.GetAtCmt(line, col);
      return cell != nullptr && cell->GetVLadderFlag() == 1;
    };
    // The range test lets LadderKeyCursor ask about lines before the first or after the last one;
    // the answer there is false.
    view.isContinuation = [this](int line) {
      const CVRKCurrentWorkArea* wa = line >= 0 && line < ViewLineCount() ? m_views.GetAt(line) : nullptr;
      return wa != nullptr && wa->m_nLeadingMarker != 0;
    };
    // A row counts as the last wrap when its index is above 0 and no row follows it. A line that
    // is not wrapped has index 0 and does not count.
    view.isLastWrap = [this](int line) {
      const CVRKCurrentWorkArea* wa = line >= 0 && line < ViewLineCount() ? m_views.GetAt(line) : nullptr;
      return wa != nullptr && wa->m_nRowIndex > 0 && wa->m_nNextRow == -1;
    };
    const kv::LadderKeyCursorState before{m_cursorCell.x(), m_cursorCell.y(), m_geo.hScroll, m_geo.vScroll, s.m_downOnVLink};
    const kv::LadderKeyCursorState after = kv::LadderKeyCursor::Apply(nav, before, view);
    if (after.h != before.h || after.v != before.v) SetStartScrollPos(after.h, after.v);
    m_cursorCell = QPoint(after.col, after.line);
    s.m_downOnVLink = after.onLink;
    // With Ctrl or space held, the cursor cell and the scroll position move but the selection
    // stays where it was.
    if (!ctrl && !space) {
      // In whole-line selection the column is parked past the work area: a width of 10 gives
      // column 12.
      s.m_curCol = s.m_lineSelection == 1 ? width + 2 : m_geo.hScroll + after.col;
      s.m_curLine = m_geo.vScroll + after.line;
      const bool page = nav == kv::LadderNavKey::PageUp || nav == kv::LadderNavKey::PageDown;
      // Shift leaves the anchor to ExtendBandByKey. A page key without Shift sets the anchor
      // straight onto the cursor, and the other keys leave that to MoveAnchorByKey.
      if (shift) {
        s.ExtendBandByKey(s.m_downOnVLink);
      } else if (page) {
        s.m_anchorCol = s.m_curCol;
        s.m_anchorLine = s.m_curLine;
      } else {
        s.MoveAnchorByKey(s.m_downOnVLink);
      }
    }
  } else {
    return;
  }

  SetSelectionPoint();
  viewport()->update();
  if (refreshRows) {
    const int end = s.m_curLine;
    m_views.RefreshUpdateViewLineInfo(width, end - 1, end + 1, -1, -1);
    SetupScrollbars();
    const CVRKCurrentWorkArea* wa = end >= 0 && end < ViewLineCount() ? m_views.GetAt(end) : nullptr;
    // The other views are updated by the line number stored in the row, which can differ from the
    // view line where lines wrap. Without a row the view line itself is used.
    const int l = wa != nullptr ? wa->m_nLineNo : end;
    UpdateLadderAllView_Cmt(l - 1, l + 1, -1, -1);
  }
}

QRect CDiagramEditor::GetCellSelectionRect(int /*unused*/) {
  kv::LadderSelection& s = Selection();
  // The cursor's view line, the last one when the cursor lies below.
  const int lines = ViewLineCount();
  int viewLine = m_geo.vScroll + m_cursorCell.y();
  if (viewLine >= lines) viewLine = lines - 1;
  // With no lines at all viewLine is -1, and the missing cell then leads to an ordinary cell
  // rectangle.
  const CDiagramEntity* cell = viewLine >= 0 ? m_views.GetAtCmt(viewLine, m_geo.hScroll + m_cursorCell.x()) : nullptr;
  const bool toolLink = m_nLadderDrawMode == kVHLineCode && m_drawingObject != nullptr &&
                        m_drawingObject->GetVLadderFlag() == 1;
  // Requiring a cell here is what allows the GetVWidth calls below to go without a null test.
  const bool onLink = cell != nullptr && (toolLink || s.m_downOnVLink == 1);
  // A cell not drawn yet has no link width of its own: the standard one.
  const int vWidth = onLink && cell->GetVWidth() > 0 ? cell->GetVWidth() : kv::LadderViewGeometry::kVLinkWidth;
  return s.GetCellSelectionRect(m_cursorCell.x(), m_cursorCell.y(), onLink, vWidth);
}

void CDiagramEditor::keyReleaseEvent(QKeyEvent* e) {
  m_keyModifiers = e->modifiers();
  // Auto-repeat also sends release events while the key is still down, so those must not clear the
  // flag.
  if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) m_nSpaceHeld = 0;
  QAbstractScrollArea::keyReleaseEvent(e);
}

void CDiagramEditor::ShowEditorMessage(const QString& text) {
  CVRKMessageStr().VRKMessageBox(text, VRKMessageMessages::kCaption, this);
}

