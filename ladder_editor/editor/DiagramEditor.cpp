// The ladder editor window: set-up, state, commands and the popup menu.
// Coordinates, scrolling and view lines: DiagramEditorView.cpp.

#include "ladder_editor/editor/DiagramEditor.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringList>
#include <QWheelEvent>

#include <algorithm>

#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderDocData.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKUndoManager.h"
#include "platform/message_traits.h"

namespace {

// Scroll-bar action to the scroll code the handlers take.
int ScrollCodeOf(int action) {
  // Actions without a scroll code of their own end as SB_ENDSCROLL, so the handlers get a valid
  // code for whatever the bar reports.
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return kv::SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
      return kv::SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
      return kv::SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
      return kv::SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
      return kv::SB_TOP;
    case QAbstractSlider::SliderToMaximum:
      return kv::SB_BOTTOM;
    case QAbstractSlider::SliderMove:
      return kv::SB_THUMBTRACK;
    default:
      return kv::SB_ENDSCROLL;
  }
}

// Packs buttons and modifiers into one word: the left button with Shift gives 0x0001 + 0x0004 =
// 0x0005. On a release Qt has already taken the released button out of buttons(), so its bit is
// missing then.
int MouseFlags(const QMouseEvent* e) {
  int flags = 0;
  if (e->buttons() & Qt::LeftButton) flags |= 0x0001;
  if (e->buttons() & Qt::RightButton) flags |= 0x0002;
  if (e->modifiers() & Qt::ShiftModifier) flags |= 0x0004;
  if (e->modifiers() & Qt::ControlModifier) flags |= 0x0008;
  if (e->buttons() & Qt::MiddleButton) flags |= 0x0010;
  return flags;
}

}  // namespace

// Sets up the window with view rows that have no container yet; Create supplies one. The helpers
// are bound before Clear, which already lays out rows and scroll bars and so has to cope with an
// editor without a program.
CDiagramEditor::CDiagramEditor(QWidget* parent)
    : QAbstractScrollArea(parent), m_views(nullptr, this) {
  m_pasteMovePositions.fill(-1);
  m_workAreas.push_back(std::make_unique<CVRKCurrentWorkArea>());
  for (int i = 0; i < 4; ++i) m_spareWorkAreas.push_back(std::make_unique<CVRKCurrentWorkArea>());
  m_backgroundColor = palette().color(QPalette::Base);
  m_nonClientColor = palette().color(QPalette::Dark);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // the painting covers the whole viewport
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  // Starting a running timer begins its delay again, so a quick series of commands ends in one
  // delayed repaint after the last of them.
  m_repaintTimer.setSingleShot(true);
  m_repaintTimer.setInterval(kRepaintDelayMs);
  QObject::connect(&m_repaintTimer, &QTimer::timeout, this, [this] { viewport()->update(); });
  QObject::connect(&m_panningTimer, &QTimer::timeout, this, [this] { OnTimer(100); });

  // The bars propose, the window's position rules decide.
  QObject::connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value. The handler reads the proposed position, and writing back m_geo.hScroll here replaces
    // the proposal before it takes effect.
    OnHScroll(ScrollCodeOf(action), horizontalScrollBar()->sliderPosition());
    horizontalScrollBar()->setSliderPosition(m_geo.hScroll);
  });
  QObject::connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
    OnVScroll(ScrollCodeOf(action), verticalScrollBar()->sliderPosition());
    verticalScrollBar()->setSliderPosition(m_geo.vScroll);
  });
  BindCellInput();
  BindMoves();
  Clear();
}

// Takes the editor out of the container while both still exist. A container passed to Create is
// not owned and may live on, and it would otherwise keep pointers to m_views and to this window.
// The current editor and the focus window are cleared only when they are this editor, so another
// editor of the same program keeps its place.
CDiagramEditor::~CDiagramEditor() {
  m_repaintTimer.stop();
  CloseFindDialog();
  CloseReplaceDialog();
  if (m_pContainer != nullptr) {
    m_pContainer->RemoveViewLineInfo(&m_views);
    m_pContainer->GetSelectArray().DeleteAll();
    m_pContainer->GetLineSelectArray().DeleteAll();
    if (m_pContainer->GetCurEditor() == this) m_pContainer->SetCurEditor(nullptr);
    if (m_pContainer->GetCurrFocusWindow() == this) m_pContainer->SetCurrFocusWindow(0, nullptr);
  }
  m_popup.reset();
  m_drawingObject.reset();
  m_popupMenu.reset();
  m_arrowCell.reset();
  // The rows go before the container whose grid they show.
  m_views.DeleteWAInfoAllLines();
  // An owned container is still alive here and goes later with the members. Binding null first
  // makes sure that the cell input and the moves are not left with a pointer to it or to the
  // deleted popup.
  m_pContainer = nullptr;
  BindDocument();
}

// ---- Set-up ----

bool CDiagramEditor::Create(const QRect& rect, QWidget* parent, CLadderDocData* docData, CDiagramEntity* arrowCell,
                            CVRKLadderEntityContainer* container) {
  m_pDocData = docData;
  // The editor owns the arrow cell from here on, also when Create fails further down, so the
  // caller must not delete it.
  m_arrowCell.reset(arrowCell);
  // A given container is borrowed and never deleted here; without one the editor makes and owns
  // its own. m_pContainer is the pointer to use in both cases.
  if (container != nullptr) {
    m_ownedContainer.reset();
    m_pContainer = container;
  } else {
    m_ownedContainer = std::make_unique<CVRKLadderEntityContainer>(nullptr);
    m_pContainer = m_ownedContainer.get();
  }
  BindDocument();

  if (parent != nullptr) setParent(parent);
  setGeometry(rect);
  setVisible(true);
  if (testAttribute(Qt::WA_PendingResizeEvent)) {
    // Not shown yet: lay the viewport out at the given size now, so that
    // the first scroll bars are built for it.
    QResizeEvent resize(size(), QSize());
    QCoreApplication::sendEvent(this, &resize);
    setAttribute(Qt::WA_PendingResizeEvent, false);
  }

  // The grid is four columns wider than the work area: 10 columns ask for 14. A container that
  // already has the wanted size is not resized.
  const QSize wanted(m_geo.workAreaWidth + 4, kv::LadderViewGeometry::kVirtualLines);
  if (QSize(m_pContainer->GetVirtualWidth(), m_pContainer->GetVirtualHeight()) != wanted) {
    m_pContainer->SetVirtualSize(wanted.width(), wanted.height());
    SetupScrollbars();
    Redraw();
  }

  // Remembered before setFocus() below, which may make this editor the container's focus window.
  // The failure path needs the earlier owner to give the focus back.
  int focusKind = 0;
  QObject* focusWindow = m_pContainer->GetCurrFocusWindow(focusKind);
  m_popup = kv::MakeCommentPopup();
  if (m_popup != nullptr && m_popup->SetUp(this, this)) {
    m_popup->Hide();
    m_popup->SetText(QString());
    m_popup->SetActive(false);
    setFocus();
    m_popup->StartTimer(100);
  } else {
    m_popup.reset();
  }
  // The binding above was made before the new popup existed; this one gives it to the cell input,
  // or null when there is none.
  BindDocument();

  // Registration can fail, so m_views gets its container only afterwards. On failure the popup,
  // the container pointer and an owned container all go, and the last binding leaves the helpers
  // without a document.
  if (m_pContainer->AddViewLineInfo(&m_views) == 0) {
    // The container shows four editors already: this one stays unbound.
    if (m_pContainer->GetCurrFocusWindow() == this) m_pContainer->SetCurrFocusWindow(focusKind, focusWindow);
    m_popup.reset();
    m_pContainer = nullptr;
    m_ownedContainer.reset();
    BindDocument();
    return false;
  }
  m_views.SetEntityContainer(m_pContainer);

  // The container's minimum can only widen the area: 10 columns with a minimum of 12 become 12.
  // The saved width is what ClearEditorFlag returns to when a drag of the border is broken off.
  m_geo.workAreaWidth = std::max(m_geo.workAreaWidth, m_pContainer->GetMinWorkAreaWidth());
  m_geo.savedWorkAreaWidth = m_geo.workAreaWidth;
  LayOutViewRows(0);
  m_pContainer->SetCurrFocusWindow(1, this);
  SetupScrollbars();
  return true;
}

// Resets gestures, zoom and scroll position but leaves the program and its selection alone. The
// zoom goes back to 1.0 before the rows and the bars are worked out again, and the positions are
// set to 0 after that.
void CDiagramEditor::Clear() {
  m_nInteractMode = 0;
  m_nInteractSub = 0;
  m_geo.zoom = 1.0;
  m_nDrawing = 0;
  m_nPanning = 0;
  m_drawingObject.reset();
  RefitRungCommentRows();
  SetupScrollbars();
  m_geo.hScroll = 0;
  m_geo.vScroll = 0;
  SetBar(true, m_hRange, 0);
  SetBar(false, m_vRange, 0);
  Redraw();
}

void CDiagramEditor::SetDiagramEntityContainer(CVRKLadderEntityContainer* container) {
  // An owned container that is being replaced is deleted here, so the rows that show its grid have
  // to go first. Passing the owned container itself keeps it.
  if (m_ownedContainer != nullptr && m_ownedContainer.get() != container) {
    m_views.DeleteWAInfoAllLines();
    m_ownedContainer.reset();
  }
  m_pContainer = container;
  BindDocument();
}

// Gives the current container and popup to the helpers as plain pointers. Call it after each
// change of m_pContainer or m_popup, and before the next user action, or the helpers work on the
// old document.
void CDiagramEditor::BindDocument() {
  m_cellInput.SetDocument(m_pContainer, m_popup.get());
  m_moves.SetContainer(m_pContainer);
}

// ---- Small state ----

void CDiagramEditor::SetModified(int flag) {
  if (m_pContainer != nullptr) m_pContainer->SetModified(flag);
}

int CDiagramEditor::IsModified() const { return m_pContainer != nullptr ? m_pContainer->IsModified() : 0; }

void CDiagramEditor::SetInsertMode(int mode) {
  // Any value other than 0 is stored as 1, so the mode can be compared with 1 elsewhere.
  m_editState.insertMode = mode != 0 ? 1 : 0;
  if (m_pContainer != nullptr) Redraw();
}

void CDiagramEditor::SetDisplayMode(int mode) {
  m_geo.displayMode = mode;
  // The mode is stored before this point because the row heights, the selection point and the bars
  // are worked out again for it, in that order.
  RefitRungCommentRows();
  SetSelectionPoint();
  SetupScrollbars();
  viewport()->update();
}

void CDiagramEditor::SetBackgroundColor(const QColor& c) {
  m_backgroundColor = c;
  Redraw();
}

void CDiagramEditor::SetNonClientColor(const QColor& c) {
  m_nonClientColor = c;
  Redraw();
}

void CDiagramEditor::SetGridColor(const QColor& c) {
  m_gridColor = c;
  Redraw();
}

void CDiagramEditor::SetGridPenStyle(int style) {
  m_nGridPenStyle = style;
  Redraw();
}

void CDiagramEditor::SetGridSize(const QSize& size) {
  m_gridSize = size;
  Redraw();
}

void CDiagramEditor::SetMarginColor(const QColor& c) {
  m_marginColor = c;
  Redraw();
}

void CDiagramEditor::ShowGrid(int show) {
  m_nGridVisible = show;
  Redraw();
}

void CDiagramEditor::ShowMargin(int show) {
  m_nMarginVisible = show;
  Redraw();
}

// Unlike the colour and grid setters this asks for no repaint. The margins also narrow the bounds
// that AdjustForRestraints applies in mode 2.
void CDiagramEditor::SetMargins(int left, int top, int right, int bottom) { m_geo.SetMargins(left, top, right, bottom); }

void CDiagramEditor::GetMargins(int& left, int& top, int& right, int& bottom) const {
  left = m_geo.marginLeft;
  top = m_geo.marginTop;
  right = m_geo.marginRight;
  bottom = m_geo.marginBottom;
}

void CDiagramEditor::SetInteractMode(int mode, int sub) {
  m_nInteractMode = mode;
  m_nInteractSub = sub;
}

// Needs both the object and the flag: StartDrawingLadderObject sets m_nDrawing for ladder cells
// too, which are not held in m_drawingObject.
int CDiagramEditor::IsDrawing() const { return m_drawingObject != nullptr && m_nDrawing != 0 ? 1 : 0; }

// Focus here means being the container's current editor, which is not the same as the Qt keyboard
// focus.
int CDiagramEditor::IsThisFocus() const {
  return m_pContainer != nullptr && m_pContainer->GetCurEditor() == this ? 1 : 0;
}

void CDiagramEditor::SetCmtSize(const QSize& size) {
  m_cmtSize = size;
  if (m_pContainer != nullptr && m_pContainer->GetLadderCmtManager() != nullptr)
    m_pContainer->GetLadderCmtManager()->SetCmtSize(size);
}

void CDiagramEditor::SetPopupMenu(std::unique_ptr<CDiagramMenu> menu) { m_popupMenu = std::move(menu); }

int CDiagramEditor::GetObjectCount() const { return m_pContainer != nullptr ? m_pContainer->GetSize() : 0; }

CDiagramEntity* CDiagramEditor::GetObject(int index) const {
  return m_pContainer != nullptr ? m_pContainer->GetAt(index) : nullptr;
}

// ---- Program text ----

void CDiagramEditor::Save(QStringList& out) {
  if (m_pContainer == nullptr) return;
  out << m_pContainer->GetString();
  SaveObjects(out);
  // The flag is cleared only here, after the container's line and the cells have been written.
  // SaveObjects called on its own leaves the program modified.
  SetModified(0);
}

// Empty slots are skipped, so the number of lines written can be smaller than GetSize().
void CDiagramEditor::SaveObjects(QStringList& out) const {
  if (m_pContainer == nullptr) return;
  for (int i = 0; i < m_pContainer->GetSize(); ++i)
    if (CDiagramEntity* cell = m_pContainer->GetAt(i)) out << cell->GetString();
}

int CDiagramEditor::FromString(const QString& line) {
  return m_pContainer != nullptr ? m_pContainer->FromString(line) : 0;
}

// Rebuilds the whole instruction list from the ladder, every rung and rung
// comment. The list is what the project file keeps, so a list that came out
// different marks the program modified.
int CDiagramEditor::LadderToNMemonic() {
  CVRKLadderCmtNMManager* list = m_pContainer != nullptr ? m_pContainer->GetLadderCmtNMManager() : nullptr;
  // Returns 1 without a list as well, so the result does not tell whether anything was rebuilt.
  if (list == nullptr) return 1;
  QStringList before;
  // The text has to be taken before the refresh, and over the same range as afterwards, or the
  // comparison would report a change that is only a difference in range.
  list->GetRangeNmemonicData(before, 0, -1, -1);
  list->AllRefreshRealNmemonic();
  list->RebuildDataList();
  QStringList after;
  list->GetRangeNmemonicData(after, 0, -1, -1);
  // The flag is only ever set here. Equal lists leave a program that was already modified as it
  // is.
  if (after != before) SetModified(1);
  kv::sendToMain<kv::wm::UM_REPAINT_PROJECT_VIEWS>();
  return 1;
}

int CDiagramEditor::LadderToNMemonicDebug() {
  if (m_pContainer != nullptr && m_pContainer->GetLadderCmtNMManager() != nullptr)
    m_pContainer->GetLadderCmtNMManager()->RefreshRealNmemonicDebug(0, -99);
  return 1;
}

int CDiagramEditor::GetEndLineNo() const {
  if (m_pContainer == nullptr || m_pContainer->GetLadderCmtManager() == nullptr) return -1;
  return m_pContainer->GetLadderCmtManager()->GetRealEndLineCount();
}

// Stores the computed end line in the container; without a comment manager GetEndLineNo gives -1
// and that value is stored.
void CDiagramEditor::SetEndLineNo() {
  if (m_pContainer != nullptr) m_pContainer->SetEndLineNo(GetEndLineNo());
}

// Describes the cell under the cursor by going from window position to view row, from there to the
// program's line and column, and then to the cell. A result of 0 leaves all four texts empty; 1
// promises only that a cell was found, since a cell without an operand fills the instruction
// alone.
int CDiagramEditor::GetDetailCurEntityInfo(QString& instruction, QString& device, QString& variable,
                                           QString& comment) {
  instruction.clear();
  device.clear();
  variable.clear();
  comment.clear();
  if (m_pContainer == nullptr) return 0;
  // The cursor is kept relative to the visible part: with the bar at 20 and the cursor in row 3
  // this is view row 23.
  const int row = m_geo.vScroll + m_cursorCell.y();
  if (row < 0 || row >= ViewLineCount()) return 0;
  const CVRKCurrentWorkArea* wa = m_views.GetAt(row);
  if (wa == nullptr || m_pContainer->IsRungComment(wa->m_nLineNo)) return 0;
  const int width = m_geo.workAreaWidth;
  const int waCol = m_cursorCell.x() + m_geo.hScroll;
  if (waCol < 0 || waCol >= width) return 0;
  // The first column of a row with a leading marker and the last column of a row that goes on in
  // another row hold the continuation marks and no cell, so they are refused before the column is
  // converted.
  if (waCol == 0 && wa->m_nLeadingMarker != 0) return 0;
  if (waCol == width - 1 && wa->m_nNextRow != -1) return 0;
  // Both start at -1 so that a position the conversion leaves unset is caught by the check below
  // it.
  int line = -1;
  int col = -1;
  wa->GetWAColToCmtCol(line, col, 0, waCol, m_pContainer->GetColSize(), width);
  if (line < 0 || col < 0) return 0;
  CDiagramEntity* cell = m_pContainer->GetAtCmt(line, col, 1);
  if (cell == nullptr) return 0;
  instruction = cell->GetCmdString();
  CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
  if (operand != nullptr && operand->IsNullDeviceEntity() == 0) {
    device = operand->GetTextDevice();
    variable = operand->GetTextVariable();
    comment = operand->GetTextComment();
  }
  return 1;
}

// The four line numbers come in any order and -1 may be among them: 5, 3, -1 and 4 give first -1
// and last 5. Callers have to limit first to 0 themselves.
void CDiagramEditor::GetStartEndLineNo(int& first, int& last, int a, int b, int c, int d) const {
  first = std::min({a, b, c, d});
  last = std::max({a, b, c, d, -1});
}

// Narrows the lines to the first and last block that hold steps and lets the container build the
// code between them. Without such a block the container is still asked, with null for both, and
// the two step numbers stay 0.
int CDiagramEditor::GetDownloadCodeString(QString& text, int& fromStep, int& toStep, int a, int b, int c, int d) {
  text.clear();
  fromStep = 0;
  toStep = 0;
  if (m_pContainer == nullptr) return 0;
  int first = -1;
  int last = -1;
  GetStartEndLineNo(first, last, a, b, c, d);
  // The block of at least one step that starts on the line; null when none.
  auto startingAt = [this](int line) -> CVRKBlockNmemonicData* {
    for (int i = 0;; ++i) {
      CVRKBlockNmemonicData* block = m_pContainer->GetBlockNmemonicDataFromIndex(i);
      if (block == nullptr) return nullptr;
      if (block->GetBlockStartLineNo() == line && block->GetStepCount() >= 1) return block;
      // Relies on the blocks being ordered by start line: the first one past the wanted line ends
      // the search.
      if (block->GetBlockStartLineNo() > line) return nullptr;
    }
  };
  CVRKBlockNmemonicData* firstBlock = nullptr;
  CVRKBlockNmemonicData* lastBlock = nullptr;
  for (int line = std::max(first, 0); line <= last && firstBlock == nullptr; ++line) firstBlock = startingAt(line);
  for (int line = last; line >= std::max(first, 0) && lastBlock == nullptr; --line) lastBlock = startingAt(line);
  const int result = m_pContainer->BX_GetDownloadCodeString(text, firstBlock, lastBlock);
  if (firstBlock != nullptr) fromStep = firstBlock->GetStartStepNo();
  // The end is exclusive: a last block that starts at step 40 and has 5 steps gives 45.
  if (lastBlock != nullptr) toStep = lastBlock->GetStartStepNo() + lastBlock->GetStepCount();
  return result;
}

// ---- Gestures ----

void CDiagramEditor::ClearEditorFlag(int clearSelection) {
  // Only the value 1 drops the selected cells. The anchors, the modes and the drawing state below
  // are reset in any case.
  if (clearSelection == 1 && m_pContainer != nullptr) Selection().ClearSelectObjArray();
  {
    kv::LadderSelection& sel = Selection();
    sel.m_anchorCol = sel.m_curCol;
    sel.m_anchorLine = sel.m_curLine;
    sel.m_lineBlockMode = sel.m_bandState = sel.m_moveArmed = sel.m_downOnVLink = sel.m_selectAll = 0;
    sel.m_lineSelection = 0;
    sel.m_anchorOnVLink = sel.m_cursorOnVLink = sel.m_selFirstColVLink = sel.m_selLastColVLink = 0;
  }
  // A null cell with code 0 goes back to the arrow tool, so a cell waiting to be placed is given
  // up as well.
  StartDrawingLadderObject(nullptr, 0);
  m_selectionAnchor = m_selectionEnd;
  m_editState.EndGesture();
  m_vLinkFlags.fill(0);
  // A border drag that was not finished has changed the width for preview only; the saved width
  // comes back and the bars are built for it.
  if (m_nViewLineSizeDrag != 0) {
    m_geo.workAreaWidth = m_geo.savedWorkAreaWidth;
    SetupScrollbars();
  }
  m_nViewLineSizeDrag = 0;
}

void CDiagramEditor::StartDrawingLadderObject(CDiagramEntity* cell, int ladderCode) {
  kv::LadderCellInput& in = CellInput();  // takes the cell
  in.StartDrawingLadderObject(cell, ladderCode);
  m_nLadderDrawMode = ladderCode;
  // The cell input decides on cursor and mode. Its values are copied before OnSetCursor runs, so
  // that the cursor shown fits the new tool.
  m_nCursorKind = in.m_nCursorKind;
  m_nInteractMode = in.m_nInteractMode;
  OnSetCursor();
  // The cell belongs to the cell input by now, so only whether the pointer is null may be looked
  // at here.
  m_nDrawing = cell != nullptr ? 1 : 0;
}

// ---- Leftovers of the diagram editor ----

int CDiagramEditor::SnapX(int x) const {
  if (m_nSnapToGrid == 0) return x;
  const int step = GetGridSizeEx().width();
  // The division is done in double so that Rnd still sees the fraction: x = 17 with a step of 10
  // hands it 1.7, where integer division would hand it 1.
  return kv::Rnd(static_cast<double>(x) / step) * step;
}

int CDiagramEditor::SnapY(int y) const {
  if (m_nSnapToGrid == 0) return y;
  const int step = GetGridSizeEx().height();
  return kv::Rnd(static_cast<double>(y) / step) * step;
}

void CDiagramEditor::AdjustForRestraints(QRect& rect) const {
  // Mode 1 keeps the rectangle inside the whole grid, mode 2 inside the grid less its margins;
  // with any other value it is left alone.
  if (m_nRestraints != 1 && m_nRestraints != 2) return;
  const QSize cells = GetVirtualSize();
  QRect bound(0, 0, cells.width() * GetLadderWidth(), cells.height() * GetLadderHeight());
  if (m_nRestraints == 2)
    bound.adjust(m_geo.marginLeft, m_geo.marginTop, -m_geo.marginRight, -m_geo.marginBottom);
  // Computed from position and width because QRect::right() is one less than this edge.
  const int right = bound.x() + bound.width();
  const int bottom = bound.y() + bound.height();
  if (rect.x() + rect.width() > right) rect.moveLeft(right - rect.width());
  if (rect.y() + rect.height() > bottom) rect.moveTop(bottom - rect.height());
  // Left and top are checked last, so they win when the rectangle is larger than the bounds. With
  // bounds 0 to 100, a rectangle at 30 that is 120 wide first moves to -20 and then to 0.
  if (rect.x() < bound.x()) rect.moveLeft(bound.x());
  if (rect.y() < bound.y()) rect.moveTop(bound.y());
}

namespace {
// The one selected object of the container's list; null for none or several.
CDiagramEntity* OnlySelected(CVRKLadderEntityContainer* box) {
  if (box == nullptr || box->GetSelectCount() != 1) return nullptr;
  for (int i = 0; i < box->GetSize(); ++i)
    if (CDiagramEntity* cell = box->GetAt(i); cell != nullptr && cell->IsSelected()) return cell;
  return nullptr;
}
}  // namespace

void CDiagramEditor::Front() {
  // A missing container also gives null here, so m_pContainer can be used inside the condition
  // without a check of its own. The same holds for the three commands that follow.
  if (CDiagramEntity* cell = OnlySelected(m_pContainer)) m_pContainer->Front(cell);
  Redraw();
}

void CDiagramEditor::Bottom() {
  if (CDiagramEntity* cell = OnlySelected(m_pContainer)) m_pContainer->Bottom(cell);
  Redraw();
}

void CDiagramEditor::Up() {
  if (CDiagramEntity* cell = OnlySelected(m_pContainer)) m_pContainer->Up(cell);
  Redraw();
}

void CDiagramEditor::Down() {
  if (CDiagramEntity* cell = OnlySelected(m_pContainer)) m_pContainer->Down(cell);
  Redraw();
}

void CDiagramEditor::Group() {
  if (m_pContainer == nullptr) return;
  // The snapshot has to come before the grouping, as it is to keep the state before the change.
  m_pContainer->Snapshot();
  m_pContainer->Group();
  Redraw();
}

void CDiagramEditor::Ungroup() {
  if (m_pContainer == nullptr) return;
  m_pContainer->Snapshot();
  m_pContainer->Ungroup();
  Redraw();
}

// Passes a command number to the container's objects; OnCommand sends 100 to 200 here. The
// snapshot is taken before it is known whether an object reacts.
void CDiagramEditor::OnObjectCommand(int id) {
  if (m_pContainer == nullptr) return;
  m_pContainer->Snapshot();
  m_pContainer->SendMessageToObjects(id, 1, nullptr, this);
  Redraw();
}

// ---- Commands and the popup menu ----

void CDiagramEditor::StartRepaintTimer() { m_repaintTimer.start(kRepaintDelayMs); }

// Decides for the popup menu which commands can be chosen. Without a container none can; an id
// that is not listed is enabled, so a new command that depends on some state needs its own case.
int CDiagramEditor::IsCommandEnabled(int id) const {
  if (m_pContainer == nullptr) return 0;
  switch (id) {
    case kIdLadderCancel:
      return m_pContainer->IsUndoEmpty() == 0 ? 1 : 0;
    case kIdLadderCut:
    case kIdLadderCopy:
      return m_pContainer->GetSelectArray().GetSize() > 0 ? 1 : 0;
    case kIdLadderPaste:
      // CheckPasteLadder takes a non-const view manager, hence the cast in this const method.
      return m_pContainer->CheckPasteLadder(const_cast<CVRKLadderCmtViewManager*>(&m_views)) == 1 ? 1 : 0;
    case kIdLadderChangeCurrValue:
    case kIdLadderForceIo:
      return m_pContainer->IsOnlineMonitoring() != 0 ? 1 : 0;
    default:
      return 1;
  }
}

QMenu* CDiagramEditor::PreparePopup() {
  // Made on first use, unless SetPopupMenu has supplied a menu before.
  if (m_popupMenu == nullptr) m_popupMenu = std::make_unique<CDiagramMenu>();
  QMenu* menu = m_popupMenu->LoadPopupMenu(this);
  if (menu == nullptr) return nullptr;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    // The action's object name carries the command id as text, and a name that is not a number
    // reads as 0. The states are set anew on each call because selection, undo list and monitoring
    // change between two openings.
    action->setEnabled(IsCommandEnabled(action->objectName().toInt()) != 0);
  }
  return menu;
}

void CDiagramEditor::ShowPopup(const QPoint& screenPoint) {
  QMenu* menu = PreparePopup();
  if (menu == nullptr) return;
  // Has to be set before exec(), which returns only when the menu has closed.
  m_popupMenu->SetShownPopup(menu);
  menu->exec(screenPoint);
}

// Runs a menu or main-program command and returns false for an id it does not know, so that the
// caller can pass it on. Cases that break start the delayed repaint at the end; cases that return
// true skip it.
bool CDiagramEditor::OnCommand(int id) {
  const RefusalScope refusal(this);
  switch (id) {
    case kIdLadderArrow:
      StartDrawingLadderObject(nullptr, 0);
      break;
    case kIdLadderCancel:
      OnEditUndo();
      break;
    case kIdLadderCut:
      CutLadder();
      break;
    case kIdLadderCopy:
      CopyLadder();
      break;
    case kIdLadderPaste:
      PasteLadder();
      break;
    case kIdLadderErase: {
      // Erasing goes through the same path as the Delete key, so both behave alike. The key
      // handler opens a second refusal scope, which stays passive inside the one above.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QCoreApplication::sendEvent(this, &press);
      break;
    }
    case kIdLadderSelectAll:
      SelectAll();
      return true;  // no repaint timer
    case kIdLadderAddLine:
      AddLine();
      break;
    case kIdLadderDelLine:
      DeleteLine();
      break;
    case kIdLadderRungCommentEdit:
      OnEditRungComment();
      break;
    case kIdLadderChangeCurrValue:
      // The parent view carries out these two commands; without one nothing is sent and only the
      // repaint timer starts.
      if (m_pParentView != nullptr) kv::send<kv::wm::UM_CHANGE_PRESENT_VALUE>(m_pParentView);
      break;
    case kIdLadderForceIo:
      if (m_pParentView != nullptr) kv::send<kv::wm::UM_FORCE_IO_AT_CURSOR>(m_pParentView);

      break;
    case kIdLadderSearch:
      OnEditFind();
      break;
    case kIdLadderReplace:
      OnEditReplace();
      break;
    case kIdLadderStepSearch:
      OnEditFindStep();
      break;
    case kIdLadderRegUserFunc:
      AddUserLibraryFunction();
      break;
    case kIdLadderTcSetting:
      OnEditTcChange();
      break;
    // The main program's commands: no repaint timer.
    case kIdEditCut:
      CutLadder();
      return true;
    case kIdEditCopy:
      CopyLadder();
      return true;
    case kIdEditPaste:
      PasteLadder();
      return true;
    case kIdLadderInsertLine:
      AddLine();
      return true;
    case kIdLadderDeleteLine:
      DeleteLine();
      return true;
    default:
      // Reached only by numbers that no case above has taken. The whole range counts as handled,
      // whether or not an object reacts.
      if (id >= 100 && id <= 200) {
        OnObjectCommand(id);
        return true;
      }
      return false;
  }
  StartRepaintTimer();
  return true;
}

// ---- Handlers (the later editing parts take them over) ----

void CDiagramEditor::OnLButtonDown(int flags, const QPoint& point) {
  m_pressPoint = point;
  m_nPanning = 0;
  const QPoint unzoomed = m_geo.Unzoomed(point);
  // The border can be caught only with the arrow tool; while a cell is being placed the press goes
  // to the selection code even on the border.
  if (m_nLadderDrawMode == 0 && IsSelectViewLineSizeBorder(unzoomed) != 0) {
    m_nViewLineSizeDrag = 1;
    // The start of the drag is kept in the same coordinates that OnMouseMove passes to
    // ComputeViewLineSize, so that the two can be compared.
    m_viewLineSizeDragPos = m_geo.VirtualToScreen(unzoomed);
    Redraw();
  } else {
    SelectionLButtonDown(flags, point);
  }
}

void CDiagramEditor::OnMouseMove(int flags, const QPoint& point) {
  m_movePoint = point;
  GoAutoScroll(point, 0);
  if (m_nViewLineSizeDrag != 0)
    ComputeViewLineSize(m_geo.VirtualToScreen(m_geo.Unzoomed(point)));
  else
    SelectionMouseMove(flags, point);
}

void CDiagramEditor::OnLButtonUp(int flags, const QPoint& point) {
  if (m_nViewLineSizeDrag != 0) {
    // This path does not go through SelectionLButtonUp, so the button state has to be cleared
    // here.
    m_editState.leftButton = 0;
    ModifyViewLineSize(m_geo.Unzoomed(point));
    m_nViewLineSizeDrag = 0;
    Redraw();
  } else {
    SelectionLButtonUp(flags, point);
  }
}

void CDiagramEditor::OnRButtonDown(int /*flags*/, const QPoint& point) {
  m_panningTimer.stop();
  m_nPanning = 0;
  if (m_pContainer != nullptr) {
    // The diagram objects of the container's list (no ladder cell is one).
    const QPoint p = m_geo.Unzoomed(point);
    // All objects are deselected first, then the first one in list order that lies under the
    // pointer is selected, so at most one stays selected.
    for (int i = 0; i < GetObjectCount(); ++i)
      if (CDiagramEntity* o = GetObject(i)) o->Select(0);
    for (int i = 0; i < GetObjectCount(); ++i) {
      CDiagramEntity* o = GetObject(i);
      if (o != nullptr && o->IsSelected() == 0 && o->GetHitCode(p) != 0) {
        o->Select(1);
        break;
      }
    }
    Redraw();
  }
  m_nInteractMode = 0;
  m_nDrawing = 0;
}

// The menu opens on release, after the press has settled the object selection. It takes screen
// coordinates, hence the mapping from the viewport.
void CDiagramEditor::OnRButtonUp(int /*flags*/, const QPoint& point) { ShowPopup(viewport()->mapToGlobal(point)); }

void CDiagramEditor::OnMButtonDown(int /*flags*/, const QPoint& point) {
  if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
    return;
  // Each middle press switches panning on or off, so it goes on after the button is released. With
  // both bars switched off there is nothing to pan and the press is ignored above.
  m_nPanning = m_nPanning != 0 ? 0 : 1;
  m_panningOrigin = point;
}

bool CDiagramEditor::OnWindowMessage(int message, quintptr wParam, qintptr lParam, qintptr& result) {
  // The online and find handlers are asked first, and the first one that takes the message ends
  // the search. The result counts only when this returns true.
  if (OnOnlineMessage(message, wParam, lParam, result)) return true;
  if (FindMessage(message, wParam, lParam, result)) return true;
  if (message == kv::UM_UPDATE_RUNG_COMMENT_INFO) {
    const auto [onRung, line] = kv::argsOf<kv::wm::UM_UPDATE_RUNG_COMMENT_INFO>(wParam, lParam);
    result = OnUpdateRungCommentInfo(onRung, line);  // the words as the traits read them
    return true;
  }
  if (message == kv::UM_REPLACE_ALL) {
    // The replace dialog runs replace-all itself.
    result = 0;
    return true;
  }
  return false;
}

// ---- Refusals ----

CDiagramEditor::RefusalScope::RefusalScope(CDiagramEditor* editor)
    : m_editor(editor), m_outermost(editor->m_refusalScopes++ == 0) {
  // Remembers the state before a user action, so that a refused action does not leave the program
  // marked as modified. Only the outermost scope records and judges; an inner one, such as the key
  // press sent by the erase command, sees just a part of the action.
  m_container = editor->m_pContainer;
  if (!m_outermost || m_container == nullptr) return;
  m_refusals = editor->m_refusalsShown;
  m_modified = m_container->IsModified();
  const CVRKUndoManager* undo = m_container->GetUndoManager();
  m_undoCount = undo != nullptr ? undo->GetCount() : 0;
  // The newest record is kept beside the count because the count alone would miss one record
  // taking the place of another.
  m_newestUndo = undo != nullptr && m_undoCount > 0 ? undo->GetAt(m_undoCount - 1) : nullptr;
}

CDiagramEditor::RefusalScope::~RefusalScope() {
  // Counted down before the early returns, so that the next action finds itself outermost again.
  --m_editor->m_refusalScopes;
  // Another container may have been bound during the action. The pointers are then only compared,
  // and the old container is not touched.
  if (!m_outermost || m_container == nullptr || m_editor->m_pContainer != m_container) return;
  // Goes on only when a refusal was shown and the flag changed. If the flag was 0, a refused paste
  // set it to 1 and the undo list is the same as before, it goes back to 0 below.
  if (m_editor->m_refusalsShown == m_refusals || m_container->IsModified() == m_modified) return;
  // A new undo record is a change the refusal let through (a part of it
  // went in); it stays, and so does the flag.
  const CVRKUndoManager* undo = m_container->GetUndoManager();
  const int count = undo != nullptr ? undo->GetCount() : 0;
  const void* newest = undo != nullptr && count > 0 ? undo->GetAt(count - 1) : nullptr;
  // A record still pending counts as a change too, even though it is not yet part of the count.
  if (count != m_undoCount || newest != m_newestUndo || (undo != nullptr && undo->GetPending() != nullptr)) return;
  m_container->SetModified(m_modified);
}

// ---- Qt ----

bool CDiagramEditor::event(QEvent* e) {
  // What the window does for the engineer or for the program reads its rows.
  const bool isMessage = e->type() == kv::WindowMessageEvent::eventType();
  // The rows have to be current before the handlers run, since these turn cursor positions into
  // rows.
  if (isMessage || e->type() == QEvent::KeyPress || e->type() == QEvent::FocusIn) EnsureViewRows();
  if (isMessage) {
    auto* message = static_cast<kv::WindowMessageEvent*>(e);
    qintptr result = 0;
    // The sender reads the answer from the event, so the result is stored before the event is
    // accepted. A message nobody takes goes on to the base class.
    if (OnWindowMessage(message->message(), message->wParam(), message->lParam(), result)) {
      message->setResult(result);
      message->accept();
      return true;
    }
    return QAbstractScrollArea::event(e);
  }
  return QAbstractScrollArea::event(e);
}

bool CDiagramEditor::viewportEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      // Done before the base class hands the event to the paint, mouse or wheel handler, which
      // find their cells through the rows. Mouse moves and releases pass without this step.
      EnsureViewRows();
      break;
    default:
      break;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

void CDiagramEditor::showEvent(QShowEvent* e) {
  QAbstractScrollArea::showEvent(e);
  if (ShowsViewRows()) EnsureViewRows();
}

void CDiagramEditor::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  if (ShowsViewRows()) EnsureViewRows();
  // Uses the viewport's size and not the widget's, because visible scroll bars take part of the
  // widget. The rows are brought up to date first.
  OnSize(viewport()->width(), viewport()->height());
}

void CDiagramEditor::mousePressEvent(QMouseEvent* e) {
  // Lives until the handler returns and so covers the whole press, including any message box shown
  // during it.
  const RefusalScope refusal(this);
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton)
    OnLButtonDown(MouseFlags(e), p);
  else if (e->button() == Qt::RightButton)
    OnRButtonDown(MouseFlags(e), p);
  else if (e->button() == Qt::MiddleButton)
    OnMButtonDown(MouseFlags(e), p);
  e->accept();
}

void CDiagramEditor::mouseReleaseEvent(QMouseEvent* e) {
  const RefusalScope refusal(this);
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton)
    OnLButtonUp(MouseFlags(e), p);
  else if (e->button() == Qt::RightButton)
    OnRButtonUp(MouseFlags(e), p);
  e->accept();
}

// Unlike press, release and double click, a move opens no refusal scope.
void CDiagramEditor::mouseMoveEvent(QMouseEvent* e) {
  OnMouseMove(MouseFlags(e), e->position().toPoint());
  e->accept();
}

void CDiagramEditor::mouseDoubleClickEvent(QMouseEvent* e) {
  const RefusalScope refusal(this);
  // Qt sends the second press of a double click as this event, so OnLButtonDown does not run for
  // it. Other buttons are accepted and ignored.
  if (e->button() == Qt::LeftButton) OnLButtonDblClk(MouseFlags(e), e->position().toPoint());
  e->accept();
}

void CDiagramEditor::keyPressEvent(QKeyEvent* e) {
  const RefusalScope refusal(this);
  int flags = 0;
  // The repeat bit is the only flag passed on, and the count is always 1, as each repeat arrives
  // as an event of its own.
  if (e->isAutoRepeat()) flags |= 0x4000;
  // OnKeyDown has no parameter for the modifiers, so they have to be stored before it is called.
  m_keyModifiers = e->modifiers();
  if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) m_nSpaceHeld = 1;
  OnKeyDown(e->key(), 1, flags);
  // Each key is accepted, also one the editor has no use for, so key presses do not go on to the
  // parent window.
  e->accept();
}

void CDiagramEditor::wheelEvent(QWheelEvent* e) {
  // The bits for Shift and Control are the same as in MouseFlags; buttons are not reported. Only
  // the vertical turn is passed on.
  int flags = 0;
  if (e->modifiers() & Qt::ShiftModifier) flags |= 0x0004;
  if (e->modifiers() & Qt::ControlModifier) flags |= 0x0008;
  OnMouseWheel(flags, e->angleDelta().y(), e->position().toPoint());
  e->accept();
}

// Repaints the whole viewport instead of shifting its pixels, so the distances are not needed.
void CDiagramEditor::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

// Refusing to move the focus makes Qt deliver Tab and Shift+Tab to keyPressEvent like other keys.
bool CDiagramEditor::focusNextPrevChild(bool /*next*/) { return false; }

// Only asks for a repaint. Qt joins requests made before the next paint, so handlers may call this
// several times at little cost.
void CDiagramEditor::Redraw() { viewport()->update(); }

std::unique_ptr<CDiagramEntity> CDiagramEditor::NewEntity(int /*ladderCode*/) {
  return std::make_unique<CDiagramEntity>();
}
