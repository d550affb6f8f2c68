/*
 * Shows a ladder program as a scrollable instruction list and turns keys, mouse actions and window
 * messages into cursor moves, blocks and edits. SetLadderEntityContainer binds the program and
 * CreateEditor makes the header whose widths and view mode rule the columns. Painting also
 * computes the row layout, so hit tests, key steps and cell rectangles refer to the rows last
 * painted. Rows are numbered from 0, and the row equal to the item count is the empty one after
 * the last instruction. Text is edited in a separate cell editor window, which hands an
 * instruction back as a message handled in event().
 */
#include "ladder_editor/editor/VRKNmemonicEditor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <map>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/editor/NmemonicLayout.h"
#include "ladder_editor/editor/NmemonicMenuIcons.h"
#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/editor/VRKLadderEditor.h"
#include "ladder_editor/editor/VRKNmemonicCellEdit.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTempRungManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/gui/input_state.h"
#include "platform/message_traits.h"

namespace {

using kv::nm::NmKey;

// A COLORREF keeps red in the lowest byte: 0x4040C2 is blue 0x40, green 0x40, red 0xC2.
constexpr COLORREF kDebugRowColour = 0x4040C2;    // RGB(194, 64, 64)
constexpr COLORREF kBreakPointColour = 0x4040C0;  // RGB(192, 64, 64)
constexpr COLORREF kFailedRungColour = 0x0000C0;  // RGB(192, 0, 0)
// Rung comments are measured and drawn with this same width. If the two differed, the text would
// wrap into more or fewer lines than the row has room for.
constexpr int kCommentWidth = 600;
constexpr unsigned int kCellText = kv::kTextLeft | kv::kTextVCenter | kv::kTextSingleLine | kv::kTextNoPrefix;

// Packs red lowest and blue highest: the colour (0, 120, 215) becomes 0xD77800.
COLORREF RefFromColor(const QColor& c) {
  return static_cast<COLORREF>(c.red()) | (static_cast<COLORREF>(c.green()) << 8) |
         (static_cast<COLORREF>(c.blue()) << 16);
}

// Other marks a key that does not move the cursor: KeyDown ignores it and keyPressEvent passes it
// to the base class.
NmKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Up: return NmKey::Up;
    case Qt::Key_Down: return NmKey::Down;
    case Qt::Key_PageUp: return NmKey::PageUp;
    case Qt::Key_PageDown: return NmKey::PageDown;
    case Qt::Key_Home: return NmKey::Home;
    case Qt::Key_End: return NmKey::End;
    default: return NmKey::Other;
  }
}

// The list's own commands and their keys: the context menu's and the rest
// of the editing commands the list takes.
enum class NmKeyCommand {
  None,
  Undo,
  Cut,
  Copy,
  Paste,
  Delete,
  SelectAll,
  InsertNop,
  RungComment,
  Find,
  Replace,
  FindStep,
  ChangePresentValue,
};

NmKeyCommand KeyCommandOf(const QKeyEvent& event) {
  // The keypad flag is dropped so that Insert and Delete on the keypad count too. The remaining
  // modifiers are compared for equality, so Ctrl+Shift+C is not a copy.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const int key = event.key();
  if (modifiers == Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_Z: return NmKeyCommand::Undo;
      case Qt::Key_X: return NmKeyCommand::Cut;
      case Qt::Key_C:
      case Qt::Key_Insert: return NmKeyCommand::Copy;
      case Qt::Key_V: return NmKeyCommand::Paste;
      case Qt::Key_A: return NmKeyCommand::SelectAll;
      case Qt::Key_L: return NmKeyCommand::InsertNop;
      case Qt::Key_E: return NmKeyCommand::RungComment;
      case Qt::Key_F: return NmKeyCommand::Find;
      case Qt::Key_H: return NmKeyCommand::Replace;
      case Qt::Key_G: return NmKeyCommand::FindStep;
      case Qt::Key_I: return NmKeyCommand::ChangePresentValue;
      default: return NmKeyCommand::None;
    }
  }
  if (modifiers == Qt::ShiftModifier) {
    if (key == Qt::Key_Delete) return NmKeyCommand::Cut;
    if (key == Qt::Key_Insert) return NmKeyCommand::Paste;
    return NmKeyCommand::None;
  }
  if (modifiers == Qt::AltModifier && key == Qt::Key_Backspace) return NmKeyCommand::Undo;
  if (modifiers == Qt::NoModifier && key == Qt::Key_Delete) return NmKeyCommand::Delete;
  return NmKeyCommand::None;
}

// Records for each clipboard array which program its blocks were taken from. Both sides are plain
// addresses that own nothing, so an entry has to be removed before its program goes away.
std::map<const CObArray*, const CDiagramEntityContainer*>& ClipboardSources() {
  static std::map<const CObArray*, const CDiagramEntityContainer*> sources;
  return sources;
}

}  // namespace

// A null program removes the entry, after which GetNmemonicClipboardSource answers null for that
// clipboard.
void SetNmemonicClipboardSource(const CObArray* clipboard, const CDiagramEntityContainer* program) {
  if (clipboard == nullptr) return;
  if (program == nullptr) {
    ClipboardSources().erase(clipboard);
  } else {
    ClipboardSources()[clipboard] = program;
  }
}

const CDiagramEntityContainer* GetNmemonicClipboardSource(const CObArray* clipboard) {
  const auto it = ClipboardSources().find(clipboard);
  return it == ClipboardSources().end() ? nullptr : it->second;
}

// ---- Set-up ----

CVRKNmemonicEditor::CVRKNmemonicEditor(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_layout(std::make_unique<kv::nm::NmRowLayout>()),
      m_cursor(std::make_unique<kv::nm::NmCursor>()),
      m_pRungBuilder(std::make_unique<CTempRungManager>(1)) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The vertical bar counts rows and the horizontal one pixels, hence the different steps.
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(10);
  horizontalScrollBar()->setPageStep(100);
  viewport()->setAutoFillBackground(true);
  kv::installInputStateFilter();
}

CVRKNmemonicEditor::~CVRKNmemonicEditor() {
  // The cell editor is a child window that points back here, so it goes first, while the other
  // members still exist.
  m_pCellEdit.reset();
  // Another editor may have taken the focus slot since; only an entry naming this editor is
  // cleared.
  if (m_pContainer != nullptr && m_pContainer->GetCurrFocusWindow() == this)
    m_pContainer->SetCurrFocusWindow(0, nullptr);
  // The clipboard's blocks hold cells bound to the device map of the program
  // they came from: they go with that program's editor, not with another's.
  if (m_pClipboard != nullptr && m_pContainer != nullptr &&
      GetNmemonicClipboardSource(m_pClipboard) == m_pContainer) {
    // The array holds plain pointers, so the blocks are deleted before it is emptied. The source
    // entry goes last; left behind it would name a program whose editor is gone.
    for (int i = 0; i < m_pClipboard->GetSize(); ++i) delete m_pClipboard->GetAt(i);
    m_pClipboard->RemoveAll();
    SetNmemonicClipboardSource(m_pClipboard, nullptr);
  }
}

int CVRKNmemonicEditor::Create(QWidget* parent, int id) {
  setParent(parent);
  setObjectName(QString::number(id));
  return 1;
}

// A second call does nothing. Until the header exists GetViewMode answers -1, GetItemRect fails
// and so no cell editor can open.
int CVRKNmemonicEditor::CreateEditor() {
  if (m_pHeader != nullptr) return 1;
  m_pHeader = new CVRKHeaderCtrl(viewport());
  // The header is 19 pixels high and lies over the top of the viewport; PaintTo moves it sideways
  // with the rows.
  m_pHeader->setGeometry(0, 0, 1000, 19);
  m_pHeader->SetRowsWindow(viewport());
  m_pHeader->SetViewDeviceOnly();
  m_pHeader->show();
  return 1;
}

// Binds the list and its rung builder to the same program, grid and instruction manager; these
// must change together. A null container detaches them all, and the list then has no items. The
// data list is rebuilt last because that uses the manager just set.
void CVRKNmemonicEditor::SetLadderEntityContainer(CVRKLadderEntityContainer* container) {
  m_pContainer = container;
  m_pGrid = container != nullptr ? container->GetLadderCmtManager() : nullptr;
  m_pNMManager = container != nullptr ? container->GetLadderCmtNMManager() : nullptr;
  m_pRungBuilder->SetDiagramEntityContainer(container);
  m_pRungBuilder->SetLadderCmtManager(m_pGrid);
  m_pRungBuilder->SetLadderCmtNMManager(m_pNMManager);
  if (m_pGrid != nullptr) m_pRungBuilder->SetColumnCount(m_pGrid->GetCmtSize().width());
  if (container != nullptr) container->SetCurrFocusWindow(0, this);
  RebuildDataListForLadder();
}

void CVRKNmemonicEditor::RebuildDataListForLadder() {
  RefreshLadderLineColNo(0);
  if (m_pNMManager != nullptr) m_pNMManager->RebuildDataListForLadder();
}

int CVRKNmemonicEditor::GetViewMode() const { return m_pHeader != nullptr ? m_pHeader->GetViewMode() : -1; }
int CVRKNmemonicEditor::GetItemCount() const {
  return m_pNMManager != nullptr ? m_pNMManager->GetiItemCount() : 0;
}
int CVRKNmemonicEditor::GetStepCount() const { return m_pNMManager != nullptr ? m_pNMManager->GetStepCount() : 0; }

int CVRKNmemonicEditor::GetViewNo() const {
  if (m_pContainer == nullptr || m_pLadderEditor == nullptr) return -1;
  return m_pContainer->GetViewLineInfoIndex(m_pLadderEditor->GetLadderCmtViewManager());
}

CVRKDeviceEntity* CVRKNmemonicEditor::GetCurrCursorDeviceEntity() const {
  if (m_pNMManager == nullptr) return nullptr;
  const CVRKRealNmemonicData* instr = m_pNMManager->GetAtiItem(m_cursor->Cursor());
  if (instr == nullptr) return nullptr;
  // Operands without a device entity are passed over, so the answer is the first real device of
  // the instruction, or null.
  for (int i = 0; i < instr->GetUsedDeviceEntityCount(); ++i) {
    const CVRKUsedDeviceEntity* used = instr->GetUsedDeviceEntity(i);
    if (used != nullptr && used->GetDeviceEntity() != nullptr) return used->GetDeviceEntity();
  }
  return nullptr;
}

int CVRKNmemonicEditor::GetScrollPosition() const {
  // Worked out from the cursor, not read from the bar: the first row that puts the cursor on the
  // last visible line. With the cursor on row 24 and 20 rows visible that is 5; on row 10 it would
  // be -9 and becomes 0.
  return std::max(0, m_cursor->Cursor() + 1 - m_layout->VisibleCount());
}

int CVRKNmemonicEditor::GetScrollSize() const { return m_layout->ScrollSize(GetItemCount()); }

// The view mode is kept in the header, and DrawItem reads it at the next paint. The same holds for
// the three methods that follow.
void CVRKNmemonicEditor::InitViewDeviceOnly() {
  if (m_pHeader != nullptr) m_pHeader->SetViewDeviceOnly();
  Repaint();
}
void CVRKNmemonicEditor::InitViewVariableOnly() {
  if (m_pHeader != nullptr) m_pHeader->SetViewVariableOnly();
  Repaint();
}
void CVRKNmemonicEditor::InitViewDeviceVariable() {
  if (m_pHeader != nullptr) m_pHeader->SetViewDeviceVariable();
  Repaint();
}
void CVRKNmemonicEditor::InitViewDeviceComment() {
  if (m_pHeader != nullptr) m_pHeader->SetViewDeviceComment();
  Repaint();
}

// ---- Cursor and block ----

int CVRKNmemonicEditor::GetCursorRow() const { return m_cursor->Cursor(); }
int CVRKNmemonicEditor::GetBlockBegin() const { return m_cursor->BlockBegin(); }
int CVRKNmemonicEditor::GetBlockEnd() const { return m_cursor->BlockEnd(); }
int CVRKNmemonicEditor::IsBlockMode() const { return m_cursor->IsBlockMode() ? 1 : 0; }

void CVRKNmemonicEditor::SetCurSel(int row) {
  // The parent is told only when the cursor object answers true.
  if (m_cursor->SetCurSel(row)) AnnounceCursor();
}

void CVRKNmemonicEditor::AnnounceCursor() {
  const CVRKRealNmemonicData* instr =
      m_pNMManager != nullptr ? m_pNMManager->GetAtiItem(m_cursor->Cursor()) : nullptr;
  // A row without an instruction, such as the empty last one, is announced as NOP. The text is a
  // local lent by address for the length of the send.
  QString text = instr != nullptr ? instr->GetNmemonicCode() : QStringLiteral("NOP");
  if (m_pParentView != nullptr) {
    kv::send<kv::wm::UM_SET_INSTRUCTION_TEXT>(m_pParentView, text.size(), &text);
  }
  // An open cell editor lies over the row the cursor has just left, so it is hidden.
  if (m_pCellEdit != nullptr) m_pCellEdit->hide();
}

int CVRKNmemonicEditor::GetCurSel(const QPoint& point, int& dir) const {
  // dir reports on which side the point fell outside the rows; mouseMoveEvent scrolls on -1 and 1.
  return m_layout->HitTest(point.y(), ClientBottom(), m_cursor->Cursor(), GetItemCount(), &dir);
}

int CVRKNmemonicEditor::ClientBottom() const { return viewport()->height(); }

void CVRKNmemonicEditor::SetVScrollPos(int position) {
  QScrollBar* bar = verticalScrollBar();
  // The range is renewed first because the number of items may have changed since the last paint,
  // and the position is then held inside it: with a range of 0 to 30 a request for 35 gives 30.
  bar->setRange(0, GetScrollSize());
  bar->setValue(std::clamp(position, 0, bar->maximum()));
}

void CVRKNmemonicEditor::Redraw() { viewport()->update(); }

// Serves the list's own keys and those passed on by the toolbar combo box. Enter opens the cell
// editor on the cursor row or, when it is already open, sends its text to the parent view.
void CVRKNmemonicEditor::KeyDown(int key, int /*repeat*/, int /*flags*/) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (m_pCellEdit != nullptr && m_pCellEdit->isVisible()) {
      QString text = m_pCellEdit->GetEdit()->text();
      if (m_pParentView != nullptr) {
        kv::send<kv::wm::UM_SET_INSTRUCTION_TEXT>(m_pParentView, text.size(), &text);
      }
    } else {
      OpenCellEditor(m_cursor->Cursor());
    }
    return;
  }
  const NmKey which = KeyOf(key);
  if (which == NmKey::Other) return;
  // The cursor object works on a snapshot of the rows last painted and answers with the scroll
  // position it wants; the bar is touched only when that differs.
  kv::nm::NmView view;
  view.first = m_layout->FirstVisible();
  view.lastWhole = m_layout->LastWhole();
  view.visible = m_layout->VisibleCount();
  view.position = verticalScrollBar()->value();
  // The callers pass no modifiers, so the shift state is asked for here.
  const int position =
      m_cursor->Key(which, kv::isLeftShiftDown(), GetItemCount(), view, [this]() { AnnounceCursor(); });
  if (position != view.position) SetVScrollPos(position);
  Repaint();
}

// The wheel moves the cursor, not the view. The view follows by one row only when the cursor
// leaves the rows shown: with rows 10 to 29 whole and the cursor on 29, a step down gives 30 and
// the view moves one row on.
void CVRKNmemonicEditor::WheelStep(bool down, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  // Shift counts only when it is the sole modifier and no mouse button is held.
  const bool shift = modifiers == Qt::ShiftModifier && buttons == Qt::NoButton;
  kv::nm::NmView view;
  view.first = m_layout->FirstVisible();
  view.lastWhole = m_layout->LastWhole();
  view.visible = m_layout->VisibleCount();
  view.position = verticalScrollBar()->value();
  m_cursor->Key(down ? NmKey::Down : NmKey::Up, shift, GetItemCount(), view, [this]() { AnnounceCursor(); });
  const int cursor = m_cursor->Cursor();
  if (cursor > view.lastWhole) {
    SetVScrollPos(view.position + 1);
  } else if (cursor < view.first) {
    SetVScrollPos(view.position - 1);
  }
  Repaint();
}

int CVRKNmemonicEditor::MouseWheelUp(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint&) {
  WheelStep(false, modifiers, buttons);
  return 1;
}

int CVRKNmemonicEditor::MouseWheelDown(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint&) {
  WheelStep(true, modifiers, buttons);
  return 1;
}

void CVRKNmemonicEditor::OnEditSelectAll() {
  const int count = GetItemCount();
  // The end of the block is the item count, the number of the empty last row. An empty list keeps
  // its block.
  if (count > 0) m_cursor->SetBlock(0, count);
  Repaint();
}

void CVRKNmemonicEditor::OnLButtonDblClk(int rowOrFlags, const QPoint& point) {
  int row = rowOrFlags;
  // The point (-999, -999) means that the first argument is the row itself. With any other point
  // that argument is ignored and the row comes from the hit test.
  if (point != QPoint(-999, -999)) {
    int dir = 0;
    row = GetCurSel(point, dir);
  }
  if (row >= 0) OpenCellEditor(row);
}

// ---- Find and replace dialogs ----

void CVRKNmemonicEditor::SetFindDialog(std::unique_ptr<VRKNmemonicSearchDialog> dialog) {
  // The editor owns the dialog, and setting another destroys the previous one. The replace dialog
  // is kept the same way.
  m_pFindDialog = std::move(dialog);
}
void CVRKNmemonicEditor::SetReplaceDialog(std::unique_ptr<VRKNmemonicSearchDialog> dialog) {
  m_pReplaceDialog = std::move(dialog);
}
void CVRKNmemonicEditor::CloseFindDialog() { m_pFindDialog.reset(); }
void CVRKNmemonicEditor::CloseReplaceDialog() { m_pReplaceDialog.reset(); }

// ---- Layout and painting ----

int CVRKNmemonicEditor::GetFirstVisibleRow() const { return m_layout->FirstVisible(); }
int CVRKNmemonicEditor::GetLastWholeRow() const { return m_layout->LastWhole(); }
int CVRKNmemonicEditor::GetLastDrawnRow() const { return m_layout->LastDrawn(); }
int CVRKNmemonicEditor::GetVisibleRowCount() const { return m_layout->VisibleCount(); }
const std::vector<int>& CVRKNmemonicEditor::GetRowHeights() const { return m_layout->Heights(); }

int CVRKNmemonicEditor::GetItemRect(int row, CellRect& rect) const {
  if (m_pHeader == nullptr) return 0;
  // The cell editor covers columns 2 to 10 and leaves out the first two. With widths 20 and 50 and
  // a scroll offset of 30 the left edge is 40. A row for which the layout has no rectangle gives
  // 0.
  const int left = -m_nHOffset + m_pHeader->GetColumnWidth(0) + m_pHeader->GetColumnWidth(1);
  int right = left;
  for (int k = 2; k <= 10; ++k) right += m_pHeader->GetColumnWidth(k);
  return m_layout->RowRect(row, left, right, &rect) ? 1 : 0;
}

CVRKNmemonicEditor::SystemColors CVRKNmemonicEditor::GetSystemColors() const {
  const QPalette& p = palette();
  // The active palette group is used even when the window is inactive, so the marked rows keep
  // their colour while another window has the focus.
  return {RefFromColor(p.color(QPalette::Active, QPalette::Base)),
          RefFromColor(p.color(QPalette::Active, QPalette::Text)),
          RefFromColor(p.color(QPalette::Active, QPalette::Highlight))};
}

int CVRKNmemonicEditor::CommentHeight(kv::Painter* dc, const QString& text) const {
  return dc->WrappedTextHeight(text, kCommentWidth);
}

// Lays out the rows from the scroll position on, draws them and then brings the scroll bars and
// header into line. The size and painter are arguments, so nothing here depends on a paint event.
void CVRKNmemonicEditor::PaintTo(kv::Painter* dc, int clientWidth, int clientBottom) {
  if (m_pNMManager == nullptr || dc == nullptr) return;
  // DrawItem collects the addresses again for each painted row, so after a paint the list covers
  // only the rows drawn.
  m_arrMonitorAddr.clear();
  kv::FontSpec font;
  font.face = QStringLiteral("Arial");
  font.height = 14;
  kv::ScopedFont scopedFont(dc, font);

  const int first = verticalScrollBar()->value();
  // -1 means that no row was chosen yet. The first paint puts the cursor on row 0, announces it
  // and makes the block that one row.
  if (m_cursor->Cursor() == -1) {
    SetCurSel(0);
    m_cursor->SetBlock(0, 0);
  }
  const int count = m_pNMManager->GetiItemCount();
  std::vector<kv::nm::NmRowLayout::Row> rows;
  int emptyTop = -1;
  const bool complete = m_layout->Layout(
      first, count, clientBottom,
      [this, dc](int row) {
        // Gives the height of one row: -1 when no block holds it, the wrapped text height for a
        // rung comment, kRowHeight for an instruction.
        const CVRKBlockNmemonicData* block = m_pNMManager->GetBlockByiItem(row);
        if (block == nullptr) return -1;
        if (block->IsRungCommentBlock() != 0) return CommentHeight(dc, block->GetRungComment());
        return kv::nm::kRowHeight;
      },
      &rows, &emptyTop);

  const int x = -m_nHOffset;
  const int totalWidth = m_pHeader != nullptr ? m_pHeader->GetTotalWidth() : 0;
  // Rows reach at least to the window's edge, so a marked row is filled across the whole width.
  // With a window of 800, an offset of 100 and columns of 600 the right edge is 800, not 500.
  const int right = std::max(clientWidth, x + totalWidth);
  for (const auto& r : rows) {
    const CellRect rect{x, r.top, right, r.top + r.height};
    // The empty last row has no block, so it must be sorted out before the block is looked up and
    // used below.
    if (r.row == count) {
      DrawItemNULL(dc, r.row, rect);
      continue;
    }
    CVRKBlockNmemonicData* block = m_pNMManager->GetBlockByiItem(r.row);
    DrawItem(dc, block->IsRungCommentBlock() != 0 ? 1 : 0, r.row, block, rect);
  }
  if (emptyTop >= 0) {
    dc->SetPen(kv::PenSpec{kv::kColorWhite, 1, kv::PenStyle::Solid});
    dc->SetBrush(kv::BrushSpec{true, kv::kColorWhite});
    dc->Rectangle(CellRect{0, emptyTop, clientWidth, clientBottom});
  }
  // An incomplete layout keeps the scroll ranges and the visible range of the paint before.
  if (!complete) return;

  // The flag is raised when the first or last drawn row differs from the previous paint. It is
  // only set here, so it stays up until other code lowers it.
  if (first != m_nPrevFirstRow || m_layout->LastDrawn() != m_nPrevLastRow) {
    m_nPrevFirstRow = first;
    m_nPrevLastRow = m_layout->LastDrawn();
    m_nVisibleRangeChanged = 1;
  }
  QScrollBar* vbar = verticalScrollBar();
  vbar->setRange(0, GetScrollSize());
  vbar->setPageStep(std::max(1, m_layout->VisibleCount()));
  vbar->setValue(first);
  // The list reaches as far as its columns or a rung comment's rectangle,
  // whichever ends further right: scrolled sideways a window narrower than
  // that shows every line of a comment.
  const int commentRight =
      m_pHeader != nullptr && m_pHeader->GetColumnCount() >= 3
          ? m_pHeader->GetColumnWidth(0) + m_pHeader->GetColumnWidth(1) + 2 + kCommentWidth
          : 0;
  // With a window of 640, columns of 500 in all and the first two 40 and 60 wide, a comment ends
  // at 40 + 60 + 2 + 600 = 702 and the range is 0 to 62.
  horizontalScrollBar()->setRange(0, std::max(0, std::max(totalWidth, commentRight) - clientWidth));
  // The header takes the same offset as the rows, so its columns stay above theirs.
  if (m_pHeader != nullptr) m_pHeader->setGeometry(x, 0, 3000, 19);
}

void CVRKNmemonicEditor::DrawItemNULL(kv::Painter* dc, int row, const CellRect& rect) {
  const SystemColors colours = GetSystemColors();
  // The cursor can stand on this row and a block can reach it, so it is marked like the others
  // although it has no text.
  const bool marked = row == m_cursor->Cursor() || m_cursor->InBlock(row);
  const COLORREF fill = marked ? colours.highlight : colours.window;
  dc->SetPen(kv::PenSpec{fill, 1, kv::PenStyle::Solid});
  dc->SetBrush(kv::BrushSpec{true, fill});
  dc->Rectangle(rect);
}

// Draws one row and answers its instruction, or null for a rung comment (kind 1) and for a row
// without an instruction. Besides drawing it adds the addresses of the row's devices to
// m_arrMonitorAddr.
CVRKRealNmemonicData* CVRKNmemonicEditor::DrawItem(kv::Painter* dc, int kind, int row,
                                                   CVRKBlockNmemonicData* block, const CellRect& rect) {
  const SystemColors colours = GetSystemColors();
  const bool debugMode = m_pContainer != nullptr && m_pContainer->GetDebugMode() != 0;
  const bool debugRow = debugMode && row == m_pContainer->GetiItemDebugStepNo();
  COLORREF fill = colours.window;
  COLORREF text = colours.windowText;
  bool highlighted = false;
  // The cursor is tested before the block, and the two treat the debug row differently: under the
  // cursor it keeps the debug colour, elsewhere in a block the highlight wins.
  if (row == m_cursor->Cursor()) {
    fill = debugRow ? kDebugRowColour : colours.highlight;
    text = colours.window;
    highlighted = true;
  } else if (!m_cursor->InBlock(row)) {
    fill = debugRow ? kDebugRowColour : colours.window;
    text = debugRow ? colours.window : colours.windowText;
  } else {
    fill = colours.highlight;
    text = colours.window;
    highlighted = true;
  }
  dc->SetPen(kv::PenSpec{fill, 1, kv::PenStyle::Solid});
  dc->SetBrush(kv::BrushSpec{true, fill});
  dc->Rectangle(rect);
  dc->SetTransparentBackground();
  kv::ScopedTextColor scopedText(dc, text);

  CVRKRealNmemonicData* instr = kind == 0 ? block->GetiItem(row) : nullptr;
  // The background is already filled at this point, so a row without an instruction still shows
  // its marking.
  if (instr == nullptr && kind != 1) return nullptr;

  const int x = rect.left;
  const int top = rect.top;
  const int bottom = rect.bottom;
  const int height = bottom - top;
  // Column 0: the break point and the marker of a rung that did not convert.
  if (debugMode && instr != nullptr && instr->IsBreakPoint() != 0) {
    // The break point colour is almost that of the debug row (red 192 against 194), so on that row
    // the circle is drawn in the window colour to stay visible.
    const COLORREF circle = debugRow ? colours.window : kBreakPointColour;
    dc->SetPen(kv::PenSpec{circle, 1, kv::PenStyle::Solid});
    dc->SetBrush(kv::BrushSpec{true, circle});
    // The rectangle is a square with sides of height - 5: a row 17 high gets a circle of 12.
    dc->Ellipse(CellRect{x + 3, top + 3, x + height - 2, bottom - 2});
  }
  if (block->GetBlockKind() == CVRKBlockNmemonicData::kKindRung && block->IsRungOK() == 0) {
    dc->SetPen(kv::PenSpec{kFailedRungColour, 1, kv::PenStyle::Solid});
    dc->SetBrush(kv::BrushSpec{true, kFailedRungColour});
    dc->Rectangle(CellRect{x, top, x + 5, bottom});
  }

  // Column rectangles from the header's current widths.
  const int columnCount = m_pHeader != nullptr ? m_pHeader->GetColumnCount() : 0;
  // Each column after the first starts one pixel past the previous right edge. Widths 20 and 50
  // from x = 0 give 0 to 20 and 21 to 71, and column 2 starts at 72. The 2 added to the comment's
  // right edge in PaintTo comes from these two gaps.
  std::vector<CellRect> columns;
  columns.reserve(static_cast<std::size_t>(columnCount));
  int edge = x;
  for (int k = 0; k < columnCount; ++k) {
    const int left = k == 0 ? x : edge + 1;
    const int right = k == 0 ? x + m_pHeader->GetColumnWidth(0) : left + m_pHeader->GetColumnWidth(k);
    columns.push_back(CellRect{left, top, right, bottom});
    edge = right;
  }
  const auto column = [&columns](int k) { return columns[static_cast<std::size_t>(k)]; };
  // The code below uses columns 1 and 2 without a test, so a header with fewer than three columns
  // ends the drawing here.
  if (columnCount < 3) return instr;

  if (instr != nullptr) {
    // The instruction holds its step relative to its block: a block starting at step 100 and an
    // offset of 3 show 103.
    dc->DrawText(QString::number(block->GetStartStepNo() + instr->GetStepAZ()), column(1), kCellText);
    dc->DrawText(instr->GetCommandName(), column(2), kCellText);
  } else {
    // The comment starts at column 2 but ignores the column borders and wraps at the width its
    // height was measured with.
    const CellRect area{column(2).left, top, column(2).left + kCommentWidth, bottom};
    dc->DrawText(block->GetRungComment(), area, kv::kTextLeft | kv::kTextWordBreak | kv::kTextNoPrefix);
    return nullptr;
  }

  const int mode = m_pHeader->GetViewMode();
  const int monitoring = m_pHeader->GetMonitorColumn();
  // Takes the larger of the operand names and the devices, limited to the operand groups of the
  // header. With 3 names, 2 devices and 5 groups there are 3 operands.
  const int operands =
      std::min(std::max(static_cast<int>(instr->GetOperandNames().size()), instr->GetUsedDeviceEntityCount()),
               m_pHeader->GetOperandCount());
  const int radix = m_pContainer != nullptr ? m_pContainer->GetViewDegitMode() : 16;
  int k = 3;
  // k is the first column of an operand's group and c walks inside it. GroupWidth has to count
  // exactly the columns drawn below, for example device, variable and value in mode 2 with
  // monitoring, or the next operand lands under the wrong heading.
  for (int i = 0; i < operands; ++i, k += kv::nm::GroupWidth(mode, monitoring)) {
    CVRKUsedDeviceEntity* used = instr->GetUsedDeviceEntity(i);
    QString deviceText;
    QString variableText;
    QString commentText;
    QString valueText;
    if (used != nullptr) {
      deviceText = used->GetTextDevice();
      variableText = used->GetTextVariable();
      commentText = used->GetTextComment();
      valueText = used->GetMonitorValue(radix, 0);
      if (const CVRKDeviceEntity* device = used->GetDeviceEntity()) {
        const CVRKDeviceEntity* watched = device;
        // Such a device is watched at the address of the device it is linked to, when there is
        // one.
        if (device->IsUWUBDeviceEntity() != 0 && device->GetLinkDeviceEntity() != nullptr) {
          watched = device->GetLinkDeviceEntity();
        }
        m_arrMonitorAddr.push_back(watched->GetDirectAddr());
        // A double word takes two neighbouring addresses: a device at 100 adds 100 and 101.
        if (used->IsDoubleWordDeviceEntity() != 0) m_arrMonitorAddr.push_back(watched->GetDirectAddr() + 1);
      }
      if (const CVRKDeviceEntity* index = used->GetIndexRegister())
        m_arrMonitorAddr.push_back(index->GetDirectAddr());
    } else {
      // An operand without a used device entry shows its plain name; its other columns stay empty
      // and it adds no address.
      deviceText = instr->GetOpName(i);
    }
    int c = k;
    // The loop goes on instead of ending, so operands that no longer fit into the columns still
    // add their addresses above.
    if (c >= columnCount) continue;
    // Mode 1 shows the variable in place of the device and falls back to the device text when
    // there is no variable name. Modes 2 and 3 keep the device and use a second column.
    const QString shown = (mode == 1 && !variableText.isEmpty()) ? variableText : deviceText;
    dc->DrawText(shown, column(c), kCellText);
    if (mode == 2 && ++c < columnCount) dc->DrawText(variableText, column(c), kCellText);
    if (mode == 3 && ++c < columnCount) dc->DrawText(commentText, column(c), kCellText);
    if (monitoring != 0 && ++c < columnCount) {
      // Values stand out in the highlight colour, but on a row filled with that colour they would
      // vanish, so there the window colour is used.
      kv::ScopedTextColor valueColour(dc, highlighted ? colours.window : colours.highlight);
      dc->DrawText(valueText, column(c), kCellText);
    }
  }
  return instr;
}

void CVRKNmemonicEditor::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  kv::QtPainter dc(&painter);
  PaintTo(&dc, viewport()->width(), viewport()->height());
}

void CVRKNmemonicEditor::scrollContentsBy(int /*dx*/, int /*dy*/) {
  // The distances are ignored and the positions read from the bars. Row heights differ, so a step
  // of one row is no fixed number of pixels to shift the picture by.
  m_nHOffset = horizontalScrollBar()->value();
  m_nThumbPos = verticalScrollBar()->value();
  Repaint();
}

// ---- Cell editor and context menu ----

void CVRKNmemonicEditor::OpenRungCommentEditor(int row) {
  const CVRKBlockNmemonicData* block = m_pNMManager != nullptr ? m_pNMManager->GetBlockByiItem(row) : nullptr;
  // On a rung comment row its text is offered for editing; on other rows the entry starts empty.
  const QString text = block != nullptr && block->IsRungCommentBlock() != 0 ? block->GetRungComment() : QString();
  // The row is set only after a successful opening, since that creates a new cell editor. It
  // switches Enter from sending an instruction to storing a rung comment.
  if (OpenCellEditorWith(row, text)) m_pCellEdit->SetRungCommentRow(row);
}

void CVRKNmemonicEditor::OpenCellEditor(int row) {
  const CVRKRealNmemonicData* instr = m_pNMManager != nullptr ? m_pNMManager->GetAtiItem(row) : nullptr;
  OpenCellEditorWith(row, instr != nullptr ? instr->GetNmemonicCode() : QStringLiteral("NOP"));
}

bool CVRKNmemonicEditor::OpenCellEditorWith(int row, const QString& text) {
  CellRect rect;
  // A row that has no rectangle in the last layout, or a missing header, opens nothing and leaves
  // an existing editor as it is.
  if (GetItemRect(row, rect) == 0) return false;
  if (m_pCellEdit != nullptr) {
    // It may be the sender of the message being handled: it goes once that
    // handler has returned.
    m_pCellEdit->hide();
    m_pCellEdit.release()->deleteLater();
  }
  m_pCellEdit = std::make_unique<CVRKNmemonicCellEdit>(this, text);
  // The cell editor is a window of its own, so it needs screen coordinates, not those of the
  // viewport.
  const QPoint topLeft = viewport()->mapToGlobal(QPoint(rect.left, rect.top));
  m_pCellEdit->setGeometry(topLeft.x(), topLeft.y(), rect.right - rect.left, rect.bottom - rect.top + 1);
  m_pCellEdit->show();
  m_pCellEdit->raise();
  m_pCellEdit->activateWindow();
  m_pCellEdit->GetEdit()->setFocus();
  // What is typed replaces the row's text; a cursor key keeps it to edit.
  m_pCellEdit->GetEdit()->selectAll();
  return true;
}

int CVRKNmemonicEditor::CancelNMCellEdit() {
  // The editor is only hidden. The object stays until the next opening replaces it or the list is
  // destroyed.
  if (m_pCellEdit != nullptr) m_pCellEdit->hide();
  return 0;
}

// Builds the menu anew for each use, so the enabled state of Undo and the present value command
// fits the moment. The text after a tab is only displayed; the keys themselves are handled through
// KeyCommandOf.
std::unique_ptr<QMenu> CVRKNmemonicEditor::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  struct Item {
    int id;
    const char* text;
  };
  static const Item items[] = {
      {kCmdUndo, "Undo               \tCtrl+Z"},
      {0, nullptr},
      {kCmdEditCut, "Cut\tCtrl+X"},
      {kCmdEditCopy, "Copy\tCtrl+C"},
      {kCmdPaste, "Paste\tCtrl+V"},
      {kCmdDelete, "Delete\tDel"},
      {0, nullptr},
      {kCmdFind, "Find\tCtrl+F"},
      {kCmdReplace, "Replace\tCtrl+H"},
      {kCmdFindStep, "Find Step"},
      {0, nullptr},
      {kCmdChangePresentValue, "Change Present value\tCtrl+I"},
  };
  int icon = 0;
  for (const Item& item : items) {
    if (item.text == nullptr) {
      menu->addSeparator();
      continue;
    }
    // The icon number counts commands and skips separators: Undo has 0 and Cut has 1.
    QAction* action = menu->addAction(kv::nm::MenuIcon(icon++), QString::fromLatin1(item.text));
    // The command id travels in the object name, from which contextMenuEvent reads it back.
    action->setObjectName(QString::number(item.id));
    if (item.id == kCmdUndo) action->setEnabled(m_pContainer != nullptr && m_pContainer->IsUndoEmpty() == 0);
    if (item.id == kCmdChangePresentValue) {
      action->setEnabled(m_pContainer != nullptr && m_pContainer->IsOnlineMonitoring() != 0);
    }
  }
  return menu;
}

void CVRKNmemonicEditor::OnContextCommand(int id) {
  switch (id) {
    case kCmdUndo: OnEditUndo(); break;
    case kCmdEditCut: OnEditCut(); break;
    case kCmdEditCopy: OnEditCopy(); break;
    case kCmdPaste: OnEditPaste(); break;
    case kCmdDelete: OnEditDelete(); break;
    case kCmdFind: OnNMEditFind(); break;
    case kCmdReplace: OnNMEditReplace(); break;
    case kCmdFindStep: OnNMEditFindStep(); break;
    case kCmdChangePresentValue:
      if (m_pParentView != nullptr) kv::send<kv::wm::UM_CHANGE_PRESENT_VALUE>(m_pParentView);
      break;
    default: break;
  }
}

void CVRKNmemonicEditor::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu = MakeContextMenu();
  const QAction* chosen = menu->exec(event->globalPos());
  // A menu closed without a choice gives null and runs nothing.
  if (chosen != nullptr) OnContextCommand(chosen->objectName().toInt());
}

// ---- Events ----

bool CVRKNmemonicEditor::RunKeyCommand(const QKeyEvent& event) {
  // True means that the key is used up, even if the command did nothing, as with the present value
  // command while the program is not monitored.
  switch (KeyCommandOf(event)) {
    case NmKeyCommand::None: return false;
    case NmKeyCommand::Undo: OnEditUndo(); break;
    case NmKeyCommand::Cut: OnEditCut(); break;
    case NmKeyCommand::Copy: OnEditCopy(); break;
    case NmKeyCommand::Paste: OnEditPaste(); break;
    case NmKeyCommand::Delete: OnEditDelete(); break;
    case NmKeyCommand::SelectAll: OnEditSelectAll(); break;
    case NmKeyCommand::InsertNop: OnNMEditAddline(); break;
    case NmKeyCommand::RungComment: OnNMEditRungComment(); break;
    case NmKeyCommand::Find: OnNMEditFind(); break;
    case NmKeyCommand::Replace: OnNMEditReplace(); break;
    case NmKeyCommand::FindStep: OnNMEditFindStep(); break;
    case NmKeyCommand::ChangePresentValue:
      // As in the context menu: only while the program is monitored.
      if (m_pParentView != nullptr && m_pContainer != nullptr && m_pContainer->IsOnlineMonitoring() != 0)
        kv::send<kv::wm::UM_CHANGE_PRESENT_VALUE>(m_pParentView);
      break;
  }
  Repaint();
  return true;
}

bool CVRKNmemonicEditor::event(QEvent* event) {
  // The list's command keys are the list's while it has the focus; the main
  // window's shortcuts of the same keys do not take them.
  if (event->type() == QEvent::ShortcutOverride &&
      KeyCommandOf(*static_cast<QKeyEvent*>(event)) != NmKeyCommand::None) {
    // Accepting makes Qt deliver the key as an ordinary key press, and keyPressEvent then runs the
    // command.
    event->accept();
    return true;
  }
  if (event->type() == kv::WindowMessageEvent::eventType()) {
    auto* message = static_cast<kv::WindowMessageEvent*>(event);
    qintptr onlineResult = 0;
    // Online messages are offered first, then the two toolbar messages, then the find messages.
    // What none of them takes goes to the base class.
    if (OnOnlineMessage(message->message(), message->wParam(), message->lParam(), onlineResult)) {
      message->setResult(onlineResult);
      message->accept();
      return true;
    }
    switch (message->message()) {
      case kv::UM_TOOLBAR_COMBO_TEXT: {
        const auto [keep, text] = kv::argsOf<kv::wm::UM_TOOLBAR_COMBO_TEXT>(*message);
        // The answer goes back to the sender. The cell editor stays open on -1 and closes on any
        // other value.
        kv::answer<kv::wm::UM_TOOLBAR_COMBO_TEXT>(*message, Toolbar_EditComboBoxText(keep, text));
        return true;
      }
      case kv::UM_TOOLBAR_COMBO_KEYDOWN:
        // Keys pressed in the toolbar combo box move the list cursor in this way without the list
        // having the focus.
        KeyDown(kv::argsOf<kv::wm::UM_TOOLBAR_COMBO_KEYDOWN>(*message).wParam);
        message->accept();
        return true;
      default: {
        qintptr result = 0;
        if (FindMessage(message->message(), message->wParam(), message->lParam(), result)) {
          message->setResult(result);
          message->accept();
          return true;
        }
        break;
      }
    }
  }
  return QAbstractScrollArea::event(event);
}

void CVRKNmemonicEditor::keyPressEvent(QKeyEvent* event) {
  // Commands come before cursor keys; a key that is neither goes to the base class.
  if (RunKeyCommand(*event)) {
    event->accept();
    return;
  }
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || KeyOf(key) != NmKey::Other) {
    KeyDown(key, 1, 0);
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CVRKNmemonicEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  m_nDragging = 1;
  int dir = 0;
  const int row = GetCurSel(event->position().toPoint(), dir);
  // The old row is kept before the cursor moves, because Shift+click extends the block from there
  // to the row clicked.
  const int old = m_cursor->Cursor();
  SetCurSel(row);
  if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::ShiftModifier) {
    m_cursor->Extend(old, m_cursor->Cursor());
  } else {
    // A plain click also gives its row to an open find or replace dialog and shrinks the block to
    // the cursor.
    if (m_pFindDialog != nullptr) m_pFindDialog->SetListRow(m_cursor->Cursor());
    if (m_pReplaceDialog != nullptr) m_pReplaceDialog->SetCurrentRow(m_cursor->Cursor());
    m_cursor->CollapseBlock();
  }
  if (dir != 0) SetVScrollPos(verticalScrollBar()->value() + 1);
  Repaint();
  event->accept();
}

void CVRKNmemonicEditor::mouseMoveEvent(QMouseEvent* event) {
  if (m_nDragging != 0) {
    int dir = 0;
    const int row = GetCurSel(event->position().toPoint(), dir);
    // Moves within the same row do nothing. On a new row the block grows from the previous cursor
    // row, so a drag extends it step by step.
    if (row != m_cursor->Cursor()) {
      const int old = m_cursor->Cursor();
      SetCurSel(row);
      m_cursor->Extend(old, m_cursor->Cursor());
      if (dir == -1) SetVScrollPos(row);
      // Dragging past the lower end moves the view along: row 30 with 20 visible rows asks for
      // position 10.
      if (dir == 1) SetVScrollPos(row - m_layout->VisibleCount());
      Repaint();
    }
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void CVRKNmemonicEditor::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_nDragging = 0;
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void CVRKNmemonicEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // The 0 is a placeholder, as the row is found from the point.
    OnLButtonDblClk(0, event->position().toPoint());
    event->accept();
    return;
  }
  QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void CVRKNmemonicEditor::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A purely sideways turn has no vertical part and is left to the base class.
  if (delta == 0) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  // Only the sign counts: one event moves one row however large its delta is.
  if (delta > 0) {
    MouseWheelUp(event->modifiers(), event->buttons(), point);
  } else {
    MouseWheelDown(event->modifiers(), event->buttons(), point);
  }
  event->accept();
}

void CVRKNmemonicEditor::focusInEvent(QFocusEvent* event) {
  // The container remembers in this slot which window has the focus; the destructor clears it
  // again if it still names this editor.
  if (m_pContainer != nullptr) m_pContainer->SetCurrFocusWindow(0, this);
  QAbstractScrollArea::focusInEvent(event);
}
