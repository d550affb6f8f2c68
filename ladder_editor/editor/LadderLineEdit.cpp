// The ladder editor's structural edits and the online-edit bracket (see
// LadderLineEdit.h).

#include "ladder_editor/editor/LadderLineEdit.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/editor/LadderSelection.h"
#include "ladder_editor/editor/LadderViewRows.h"
#include "ladder_editor/editor/NmemonicEditRange.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/VRKDelLineInfo.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderCmtViewManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"
#include "ladder_editor/model/VRKUndoData.h"

namespace kv {

// Applies line inserts, deletes, link drawing and erasing to the ladder grid, and keeps the
// instruction blocks, undo records and view rows in step with it. An edit opens an undo record,
// changes cells or lines and then commits the record or cancels it when nothing came of it.
// ReconvertLines rebuilds the instruction blocks from the changed cells, and the view rows are
// shifted, refreshed or rebuilt to match. In online edit mode the code text is taken before the
// grid changes, because the later choice between a patch, a comment command and a program download
// depends on that earlier state.
const char* const LadderLineEdit::kOutputLocationText = "It is unable to input in output location.";

namespace {

bool IsLink(const CDiagramEntity* cell) { return cell != nullptr && cell->GetLadderCode() == LadderLineEdit::kLinkCode; }

// A link cell without a horizontal line: only a vertical link (or nothing).
bool IsBareLink(const CDiagramEntity* cell) { return IsLink(cell) && cell->GetHLadderFlag() == 0; }

}  // namespace

// ---------------------------------------------------------------- helpers

int LadderLineEdit::FirstRowOf(int line, int near) const {
  if (m_views == nullptr) return near;
  int row = std::clamp(near, 0, std::max(m_views->GetLineSize() - 1, 0));
  while (row > 0 && LineOfRow(row) > line) --row;
  while (row + 1 < m_views->GetLineSize() && LineOfRow(row) >= 0 && LineOfRow(row) < line) ++row;
  while (row > 0 && LineOfRow(row - 1) == line) --row;
  return row;
}

int LadderLineEdit::LastRowOf(int line, int near) const {
  if (m_views == nullptr) return near;
  // The two walks run in the opposite order to FirstRowOf, so a line without a row yields the last
  // row before it. The first and last row of a range therefore close in on lines that are shown.
  // The last loop then moves forward over the wraps of the line.
  int row = std::clamp(near, 0, std::max(m_views->GetLineSize() - 1, 0));
  while (row + 1 < m_views->GetLineSize() && LineOfRow(row) >= 0 && LineOfRow(row) < line) ++row;
  while (row > 0 && LineOfRow(row) > line) --row;
  while (row + 1 < m_views->GetLineSize() && LineOfRow(row + 1) == line) ++row;
  return row;
}

// Gives -1 when there are no views or the row does not exist. Callers test for a negative line
// before they touch the grid, and the row walks above stop moving forward on it.
int LadderLineEdit::LineOfRow(int row) const {
  const CVRKCurrentWorkArea* wa = m_views != nullptr && row >= 0 ? m_views->GetAt(row) : nullptr;
  return wa != nullptr ? wa->m_nLineNo : -1;
}

// Maps a work-area column to a grid column of the row's line, taking its wrap into account. With a
// width of 8, columns 8 and 9 are the strip that carries the output's line comment, and column 10
// gives -1. Other negative results come from the row itself and mark positions that hold no cell.
int LadderLineEdit::LadderColumn(const CVRKCurrentWorkArea* row, int waCol) const {
  if (row == nullptr || waCol < 0) return -1;
  if (waCol >= m_width) return waCol <= m_width + 1 ? kStripColumn : -1;
  int line = -1;
  int col = -1;
  row->GetWAColToCmtCol(line, col, 0, waCol, kColumns, m_width);
  if (col >= kColumns) return -1;
  return col;
}

// Kind 1 opens a user-function block and kind 3 closes it; these lines are protected from cell
// edits. A body line, kind 2, gives false, so its cells can be edited like those of other lines.
bool LadderLineEdit::IsUserFunctionLine(int line) const {
  const CVRKLadderCmtLine* l = m_container != nullptr ? m_container->GetCmtLine(line) : nullptr;
  return l != nullptr && (l->GetUserFuncKind() == 1 || l->GetUserFuncKind() == 3);
}

bool LadderLineEdit::IsEndLine(int line) const {
  const CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetLadderCmtManager() : nullptr;
  return grid != nullptr && grid->IsEndLine(line) != 0;
}

// The selection lists refer to cells and lines that an edit may delete, so the line edits empty
// them before they change the grid. Needs a container.
void LadderLineEdit::ClearSelection() {
  LadderSelection::UnselectAndDelete(m_container->GetSelectArray());
  LadderSelection::UnselectAndDeleteLines(m_container->GetLineSelectArray());
}

// Rebuilds the instruction blocks for the rungs touching the lines. It must run after the grid has
// changed and while the block list still describes the state before the change, because it takes
// the old rung bounds from the list and the new ones from the grid.
void LadderLineEdit::ReconvertLines(int first, int last) {
  CVRKLadderCmtManager* grid = m_container->GetLadderCmtManager();
  if (grid == nullptr) return;
  first = std::max(first, 0);
  last = std::min(last, grid->GetSize() - 1);
  if (last < first) return;
  // Every rung the blocks of the lines held, and every rung the lines now
  // belong to, is converted again: an edit can split or join rungs.
  const int asked = last;
  for (int line = first; line <= asked; ++line) {
    if (const CVRKBlockNmemonicData* block = m_container->GetBlockNmemonicData(line)) {
      first = std::min(first, block->GetBlockStartLineNo());
      last = std::max(last, block->GetBlockEndLineNo());
    }
  }
  // The opposite case is a join, where the new rung reaches beyond the old blocks and only the
  // grid knows it. The lower bound of 0 covers a negative answer for a line that belongs to no
  // rung.
  first = std::max(std::min(first, grid->GetStartBlockLineNo(first)), 0);
  last = std::min(std::max(last, grid->GetEndBlockLineNo(last)), grid->GetSize() - 1);
  // The blocks go without renumbering the steps after them: the first rung
  // converted into their place renumbers from there, and when none is, the
  // steps are renumbered once at the end.
  CVRKLadderCmtNMManager* nm = m_container->GetLadderCmtNMManager();
  CVRKBlockNmemonicDataList* list = nm != nullptr ? nm->GetBlockNmemonicDataList() : nullptr;
  const int at = list != nullptr ? list->BX_DeleteBlocksKeepingSteps(first, last) : -1;
  // One conversion covers a whole rung, so the loop jumps to the line after its end. Taking the
  // larger of the rung end and the current line makes each pass advance even when the grid reports
  // no later end.
  for (int line = first; line <= last;) {
    m_container->RefreshRealNmemonic(line, 0);
    line = std::max(grid->GetEndBlockLineNo(line), line) + 1;
  }
  if (at >= 0) {
    const CVRKBlockNmemonicData* there = list->GetBlockNmemonicDataFromIndex(at);
    if (there != nullptr && there->GetBlockStartStepNo() != list->BX_GetTotalStepNo(at))
      list->BX_UpdateBlockStartStepNo(at);
  }
}

// Lays out the rows of the given lines again after an edit that kept the number of grid lines. The
// range is clamped to the grid, so callers may pass L - 1 and L + 1 at its edges. When the views
// cannot refresh just this part, all rows are built again.
void LadderLineEdit::RefreshRows(int firstLine, int lastLine) {
  if (m_views == nullptr) return;
  const int last = m_container->GetLadderCmtManager() != nullptr ? m_container->GetLadderCmtManager()->GetSize() - 1 : 0;
  firstLine = std::clamp(firstLine, 0, std::max(last, 0));
  lastLine = std::clamp(lastLine, firstLine, std::max(last, 0));
  if (m_views->RefreshUpdateViewLineInfo_Cmt(m_width, firstLine, lastLine, firstLine, lastLine) == 0) RebuildAllRows();
}

void LadderLineEdit::ShiftRows(int at, int delta) { ShiftViewRows(m_container, m_views, m_width, at, delta); }

void LadderLineEdit::RebuildAllRows() {
  if (m_views != nullptr) m_views->CreateWAInfoAllLines(m_width, 0);
}

void LadderLineEdit::CommitOrCancel(bool changed) {
  if (changed)
    m_container->ReleaseUndoLadderData();
  else
    m_container->CancelUndoLadderData();
}

// Compares addresses, so another cell with equal contents does not count as a member.
int LadderLineEdit::IsClearDelVHLine(CObArray& cells, CDiagramEntity* cell) {
  for (int i = 0; i < cells.GetSize(); ++i) {
    if (cells.GetAt(i) == cell) return 1;
  }
  return 0;
}

// Gets the code text and step range of the rungs that start within the lines. The range is half
// open: a last block starting at step 20 with 5 steps gives toStep = 25. The outputs are reset
// first, so when no rung with steps starts there the caller sees an empty text and -1 for both
// steps.
int LadderLineEdit::DownloadCode(QString& text, int& fromStep, int& toStep, int first, int last) const {
  text.clear();
  fromStep = -1;
  toStep = -1;
  if (m_container == nullptr || last < first) return 0;
  // The first block of at least one step that starts on the line.
  auto startingAt = [this](int line) -> CVRKBlockNmemonicData* {
    // The scan stops at the first block starting below the line, which needs the list to be in
    // line order. Blocks without steps are passed over, since they have no code to send.
    for (int i = 0;; ++i) {
      CVRKBlockNmemonicData* block = m_container->GetBlockNmemonicDataFromIndex(i);
      if (block == nullptr || block->GetBlockStartLineNo() > line) return nullptr;
      if (block->GetBlockStartLineNo() == line && block->GetStepCount() >= 1) return block;
    }
  };
  CVRKBlockNmemonicData* firstBlock = nullptr;
  CVRKBlockNmemonicData* lastBlock = nullptr;
  // Only the starting line of a block counts. A range that begins in the middle of a rung leaves
  // that rung out, so PrepareOnline widens its lines to rung bounds before it asks.
  for (int line = std::max(first, 0); line <= last && firstBlock == nullptr; ++line) firstBlock = startingAt(line);
  for (int line = last; line >= std::max(first, 0) && lastBlock == nullptr; --line) lastBlock = startingAt(line);
  if (firstBlock == nullptr || lastBlock == nullptr) return 0;
  const int result = m_container->BX_GetDownloadCodeString(text, firstBlock, lastBlock);
  fromStep = firstBlock->GetStartStepNo();
  toStep = lastBlock->GetStartStepNo() + lastBlock->GetStepCount();
  return result;
}

// Must run before the grid is changed: it records what the controller is taken to hold, for
// comparison after the edit, and leaves the old step range in the container for the patch call.
// Outside online edit mode the result stays inactive and callers skip the sending part.
LadderLineEdit::Online LadderLineEdit::PrepareOnline(int firstLine, int lastLine) {
  Online on;
  CVRKLadderCmtManager* grid = m_container->GetLadderCmtManager();
  if (grid == nullptr || m_container->IsOnlineEditMode() == 0) return on;
  on.active = true;
  on.first = std::max(grid->GetStartBlockLineNo(std::max(firstLine, 0)), 0);
  on.last = std::max(grid->GetEndBlockLineNo(std::max(lastLine, 0)), on.first);
  // The flags describe the lines the user asked for, while the code text covers the widened rungs.
  // A neighbouring comment in the same rung range therefore does not count as part of the edit.
  for (int line = firstLine; line <= lastLine; ++line) {
    const CVRKLadderCmtLine* l = grid->GetCmtLine(line);
    if (l == nullptr) continue;
    if (l->GetLineKind() == 1)
      on.hasComment = true;
    else
      on.hasLadder = true;
  }
  DownloadCode(on.text, on.fromStep, on.toStep, on.first, on.last);
  m_container->m_nOnlineEditFirstStep = on.fromStep;
  m_container->m_nOnlineEditEndStep = on.toStep;
  return on;
}

// Returns the new value of m_nOnlineEditPatch, which the callers store back. With the patch state
// at 1 it sends the blocks collected in m_arrOnlineEditBlocks against the step range from before
// the edit, so that array has to be filled first. Without a change nothing is sent and the state
// stays as it was.
int LadderLineEdit::SendPatchOrProgram(bool changed) {
  QWidget* window = m_host != nullptr ? m_host->OnlineWindow() : nullptr;
  if (m_container->m_nOnlineEditPatch == 1) {
    if (!changed) return 1;
    return m_container->OnlineEdit_EditProgramPatch(window, m_container->m_nOnlineEditFirstStep,
                                                    m_container->m_nOnlineEditEndStep,
                                                    &m_container->m_arrOnlineEditBlocks);
  }
  if (!changed) return m_container->m_nOnlineEditPatch;
  return m_container->OnlineEdit_EditProgramDownload(window);
}

// ---------------------------------------------------------------- primitives

int LadderLineEdit::DeleteBlock(int line, int col) {
  CVRKLadderCmtManager* grid = m_container != nullptr ? m_container->GetLadderCmtManager() : nullptr;
  if (grid == nullptr || line < 0 || col < 0 || col >= kColumns) return 0;
  CDiagramEntity* cell = m_container->GetAtCmt(line, col);
  if (cell == nullptr) return 0;
  const int firstLine = line - std::max(cell->GetLineOffsetNo(), 0);
  const int firstCol = col - std::max(cell->GetColOffsetNo(), 0);
  const int lines = std::max(cell->GetLineCnt(), 1);
  const int cols = std::max(cell->GetColCnt(), 1);
  if (firstLine < 0 || firstCol < 0) return 0;
  for (int l = firstLine; l < firstLine + lines; ++l) {
    for (int c = firstCol; c < firstCol + cols && c < kColumns; ++c) {
      CDiagramEntity* piece = m_container->GetAtCmt(l, c);
      if (piece == nullptr) continue;
      if (piece->GetStartPosFlag() == ladder_cells::kAnchorOutput ||
          piece->GetStartPosFlag() == ladder_cells::kAnchorLeft) {
        // Resetting the anchor hands the cells it took out to this array, which does not free
        // them, so they are deleted here. The piece may be one of them and is not used again after
        // this; the next pass reads the grid anew.
        CObArray removed;
        if (piece->GetStartPosFlag() == ladder_cells::kAnchorOutput)
          grid->ReSetOriginOutLadder(removed, l);
        else
          grid->ReSetOriginLeftLadder(removed, l);
        for (int i = 0; i < removed.GetSize(); ++i) delete static_cast<CDiagramEntity*>(removed.GetAt(i));
      }
      m_container->DelCmt(l, c);
    }
  }
  return 1;
}

// Leaves a link with only its vertical part where a box or link stood, so that a branch running
// through the position stays connected. Callers read the vertical flag and delete the block first,
// because the deleted cell can no longer be asked. The grid takes over the new cell.
void LadderLineEdit::PutVerticalLinkCell(int line, int col) {
  auto link = std::make_unique<CVRKLadderEntityVHLine>();
  link->SetHLadderFlag(0);
  link->SetVLadderFlag(1);
  link->SetVLine(m_vLine);
  link->SetFirstCellFlag(1);
  link->SetLineNo(line);
  link->SetColNo(col);
  m_container->AddCmt(link.release(), line, col);
}

int LadderLineEdit::AddLinkCell(int line, int col, const CDiagramEntity* tool) {
  if (m_container == nullptr || tool == nullptr || line < 0 || col < 0 || col >= kColumns) return 0;
  CDiagramEntity* existing = m_container->GetAtCmt(line, col);
  const int v = tool->GetVLadderFlag();
  const int h = tool->GetHLadderFlag();
  // Holds the vertical link of a box that a horizontal link replaces. A tool with h = 1 and v = 0
  // drawn over a contact whose vertical flag is 1 removes the contact and leaves a link with both
  // flags set, so the branch is not broken.
  int carriedV = 0;
  if (existing != nullptr) {
    // Drawing on an existing link merges the tool into it: flags are added and none is cleared, so
    // crossing a vertical link with a horizontal one gives both.
    if (IsLink(existing)) {
      m_container->PostEventCmtIndex(line, col);
      if (v == 1) {
        existing->SetVLadderFlag(1);
        existing->SetVLine(m_vLine);
      }
      if (h == 1) existing->SetHLadderFlag(1);
      m_container->SetModified(1);
      return 1;
    }
    // A vertical link can share a cell with a box, so the box stays and gains just the flag, even
    // when the tool has a horizontal part as well.
    if (v == 1) {
      m_container->PostEventCmtIndex(line, col);
      existing->SetVLadderFlag(1);
      existing->SetVLine(m_vLine);
      m_container->SetModified(1);
      return 1;
    }
    carriedV = existing->GetVLadderFlag();
    DeleteBlock(line, col);
  }
  std::unique_ptr<CDiagramEntity> cell = const_cast<CDiagramEntity*>(tool)->Clone();
  if (!cell) return 0;
  cell->Select(0);
  if (carriedV == 1) cell->SetVLadderFlag(1);
  // The flag and the line pointer go together: a vertical flag of 1 comes with m_vLine and 0 with
  // null. The copy may carry the tool's own pointer, and the carried flag may have changed the
  // pair, so the pointer is set after the flag.
  cell->SetVLine(cell->GetVLadderFlag() == 1 ? m_vLine : nullptr);
  cell->SetLineNo(line);
  cell->SetColNo(col);
  cell->SetFirstCellFlag(1);
  m_container->AddCmt(cell.release(), line, col);
  return 1;
}

int LadderLineEdit::EraseAt(int line, int col, int onStrip) {
  CDiagramEntity* cell = m_container != nullptr ? m_container->GetAtCmt(line, col) : nullptr;
  if (cell == nullptr) return 0;
  if (onStrip != 0) {
    // On the strip the cursor points at the vertical link, so a box or a horizontal link keeps its
    // place and loses just the vertical part.
    if (!IsLink(cell) || cell->GetHLadderFlag() == 1) {
      m_container->PostEventCmtIndex(line, col);
      cell->SetVLadderFlag(0);
      cell->SetVLine(nullptr);
      m_container->SetModified(1);
      return 1;
    }
  }
  // Off the strip the body is erased and a vertical link survives: a box with one is replaced by a
  // bare vertical link, and a link with both parts loses the horizontal one. A link with only a
  // horizontal part is removed whole.
  if (!IsLink(cell)) {
    const int carried = cell->GetVLadderFlag();
    DeleteBlock(line, col);
    if (carried == 1) PutVerticalLinkCell(line, col);
  } else if (cell->GetVLadderFlag() == 1) {
    m_container->PostEventCmtIndex(line, col);
    cell->SetHLadderFlag(0);
    m_container->SetModified(1);
  } else {
    DeleteBlock(line, col);
  }
  return 1;
}

// The line comment of the line's right-anchored output and of its
// instruction emptied; 1 when there was one to empty. step: its step.
int LadderLineEdit::ClearOutputComment(int line, int& step) {
  step = -1;
  const CVRKLadderCmtLine* l = m_container->GetCmtLine(line);
  CDiagramEntity* last = l != nullptr ? l->GetCell(kColumns - 1) : nullptr;
  if (last == nullptr || last->GetStartPosFlag() != ladder_cells::kAnchorOutput) return 0;
  // An output is anchored to the right edge, so its origin is counted back from the last column:
  // with a column offset of 2 it lies in column 37. The comment is emptied on the origin and on
  // the last cell, as either may carry it, and in the instruction so that the list agrees with the
  // grid.
  const int originCol = kColumns - 1 - std::max(last->GetColOffsetNo(), 0);
  const int originLine = line - std::max(last->GetLineOffsetNo(), 0);
  CDiagramEntity* origin = m_container->GetAtCmt(originLine, originCol);
  if (origin == nullptr) origin = last;
  const bool had = !origin->GetLineComment().isEmpty() || !last->GetLineComment().isEmpty();
  step = m_container->GetStepNo(originLine, originCol);
  origin->SetLineComment(QString());
  last->SetLineComment(QString());
  if (CVRKRealNmemonicData* data = m_container->GetRealNmemonicData(originLine, originCol)) data->SetLineComment(QString());
  if (had) m_container->SetModified(1);
  return had ? 1 : 0;
}

// ---------------------------------------------------------------- insert line

int LadderLineEdit::InsertLines(const LadderLineEditCursor& cursor) {
  if (m_container == nullptr || m_container->IsPossibleEditMode() == 0) return 0;
  const int line = LineOfRow(cursor.row);
  if (line < 0) return 0;
  const CDiagramEntity* last = m_container->GetAtCmt(line, kColumns - 1);
  if (last != nullptr && last->GetLineCnt() > 1 && last->GetLineOffsetNo() != 0) {
    if (m_host != nullptr) m_host->ShowMessage(VRKTovicLadderEditorMessages::kLineInsideBox);
    return 0;
  }
  const int firstRow = std::min(cursor.row, cursor.anchorRow);
  const int lastRow = std::max(cursor.row, cursor.anchorRow);
  const int firstLine = LineOfRow(firstRow);
  const int lastLine = LineOfRow(lastRow);
  int at = line;
  int count = 1;
  // A selection of several rows asks for as many new lines as it has rows, placed above its first
  // line: rows 4 to 6 ask for three. Wraps count as rows of their own.
  if (lastRow > firstRow && firstLine >= 0 && lastLine >= firstLine) {
    at = firstLine;
    count = lastRow - firstRow + 1;
  }
  // Each new line takes the place of an empty line at the bottom of the
  // grid: no more go in than the grid holds below its last used line, so
  // that no line of the program and not END is pushed out of it.
  const CVRKLadderCmtManager* grid = m_container->GetLadderCmtManager();
  // A line counts as empty only when it holds neither cells nor a comment; the comment is reported
  // separately through the argument of IsNull.
  const auto empty = [grid](int l) {
    const CVRKLadderCmtLine* gridLine = grid->GetCmtLine(l);
    int comment = 0;
    return gridLine != nullptr && gridLine->IsNull(comment) == 1 && comment == 0;
  };
  int room = 0;
  for (int l = grid != nullptr ? grid->GetSize() - 1 : -1; l >= at && empty(l); --l) ++room;
  count = std::min(count, room);
  if (count == 0) {
    if (m_host != nullptr) m_host->ShowMessage(VRKTovicLadderEditorMessages::kNoRoomForLine);
    return 0;
  }
  // The record removes the lines that went in; no instruction block came
  // with them.
  m_container->CreateUndo(CVRKUndoData::kLineInsert, 1, 0, 0);
  m_container->SetUndoCursorPos(-1, -1, cursor.col - cursor.hScroll, cursor.row - cursor.vScroll, cursor.vScroll,
                                cursor.hScroll);
  m_container->PushUndoLadderData(at, 0, count);
  // The selection names the lines it holds; they move or go.
  ClearSelection();
  int inserted = 0;
  for (int i = 0; i < count; ++i) {
    if (m_container->AddLine(at) != 1) break;
    ++inserted;
  }
  if (inserted == 0) {
    m_container->CancelUndoLadderData();
    return 0;
  }
  // The record was opened for the full count, but AddLine may have stopped early. Undo has to take
  // out exactly the lines that went in, so the pending record is corrected before it is released.
  if (auto* record = dynamic_cast<CVRKUndoDataLineInsert*>(m_container->GetUndoManager()->GetPending()))
    record->m_nReqLineCount = inserted;
  m_container->ReleaseUndoLadderData();
  m_container->SetModified(1);
  ShiftRows(at, inserted);
  if (m_host != nullptr) m_host->UpdateViews(-1, -1, -1, -1);
  return 1;
}

// Moves the scroll by the distance of the cursor row from the last row of the page and keeps the
// result at one page or more. With page = 20, scroll 30 and cursor row 5 the distance is 14 and
// the result 44; with scroll 0 and cursor row 19 it is 20.
int LadderLineEdit::LineScrollAfterLineEdit(int lineScroll, int page, int cursorPageRow) {
  return std::max(lineScroll + std::abs(page - cursorPageRow - 1), page);
}

// ---------------------------------------------------------------- delete key

int LadderLineEdit::DeleteKey(QRect& range, const LadderLineEditCursor& cursor, int wholeLines) {
  // Two modes share this entry. In line mode whole lines leave the grid, the lines below move up
  // and range receives the deleted lines. In cell mode the lines stay, their cells and comments
  // are cleared and range is not written.
  if (m_container == nullptr || m_container->GetLadderCmtManager() == nullptr) return 0;
  CVRKLadderCmtManager* grid = m_container->GetLadderCmtManager();
  const int firstRow = std::max(std::min(cursor.row, cursor.anchorRow), 0);
  const int lastRow = std::max(std::max(cursor.row, cursor.anchorRow), 0);

  if (wholeLines != 0 || cursor.wholeLines != 0) {
    int F = LineOfRow(firstRow);
    int T = LineOfRow(lastRow);
    if (F < 0) {
      ClearSelection();
      return 0;
    }
    // The last row may lie past the rows that exist, which gives line -1; the range then shrinks
    // to its first line.
    if (T < F) T = F;
    // The END line stays.
    const int E = grid->GetEndLadderLineNo();
    if (E >= 0) {
      if (F == E) {
        ClearSelection();
        return 0;
      }
      if (F < E && E <= T) T = E - 1;
    }
    // The rows of the lines. Rows that hold only body lines of a
    // user-function block reach up to its opening line, so that the block
    // is found and goes whole.
    int firstLineRow = FirstRowOf(F, firstRow);
    const int lastLineRow = LastRowOf(T, lastRow);
    if (const CVRKLadderCmtLine* fl = grid->GetCmtLine(F); fl != nullptr && fl->GetUserFuncKind() == 2) {
      // Meeting a closing line before an opening one means that no block is open at F, so the rows
      // stay as they are.
      for (int l = F - 1; l >= 0; --l) {
        const CVRKLadderCmtLine* above = grid->GetCmtLine(l);
        if (above == nullptr || above->GetUserFuncKind() == 3) break;
        if (above->GetUserFuncKind() == 1) {
          firstLineRow = FirstRowOf(l, firstLineRow);
          break;
        }
      }
    }
    // The user-function blocks in the rows: asked about first.
    int reportedFirst = F;
    int reportedLast = T;
    int regionFirst = -1;
    int regionLast = -1;
    CObArray infos;
    const int regions = m_container->GetUserFunctionBlock(1, *m_views, infos, reportedFirst, reportedLast, 1,
                                                          firstLineRow, lastLineRow, regionFirst, regionLast);
    // The first query serves the question alone, before anything is changed. Without a host nobody
    // can agree to lose the user functions, so the delete is given up.
    if (regions > 0 && (m_host == nullptr || !m_host->AskYesNoCancel(VRKTovicLadderEditorMessages::kDeleteUserFunctions))) {
      ClearSelection();
      return 0;
    }
    // What goes: the lines of the rows and the whole of every block in them.
    reportedFirst = F;
    reportedLast = T;
    m_container->GetUserFunctionBlock(1, *m_views, infos, reportedFirst, reportedLast, 0, firstLineRow, lastLineRow,
                                      regionFirst, regionLast);
    // This call owns the records, and the array does not free them. The delete flags on the lines
    // they name are cleared as well, since a line left marked after a refusal would still look due
    // for deletion.
    auto dropRecords = [&infos]() {
      for (CObject* object : infos) {
        auto* info = dynamic_cast<CVRKDelLineInfo*>(object);
        if (info != nullptr && info->m_pLine != nullptr) info->m_pLine->SetDelFlag(0);
        delete object;
      }
      infos.RemoveAll();
    };
    F = std::min(F, reportedFirst);
    T = std::max(T, reportedLast);
    if (E >= 0 && T >= E) {
      // A block left open runs to the END line, which stays.
      T = E - 1;
      if (CVRKLadderCmtLine* end = grid->GetCmtLine(E)) end->SetDelFlag(0);
    }
    // The range must not cut a box of several lines.
    const CDiagramEntity* top = m_container->GetAtCmt(F, kColumns - 1);
    // Offsets count from 0, so the range may end on a box of three lines only where the offset is
    // 2, as 3 = 2 + 1. At the top the offset must be 0. The last column is enough to look at, as
    // in InsertLines.
    const CDiagramEntity* bottom = m_container->GetAtCmt(T, kColumns - 1);
    if ((top != nullptr && top->GetLineCnt() > 1 && top->GetLineOffsetNo() != 0) ||
        (bottom != nullptr && bottom->GetLineCnt() > 1 && bottom->GetLineCnt() != bottom->GetLineOffsetNo() + 1)) {
      dropRecords();
      if (m_host != nullptr) m_host->ShowMessage(VRKTovicLadderEditorMessages::kRangeCutsBox);
      ClearSelection();
      return 0;
    }
    // Online-edit preparation, and what the controller must be told of
    // deleted rung comments.
    Online on = PrepareOnline(F, T);
    // The steps and sequence numbers of the first and last rung comment are read now, because once
    // the lines are gone the container can no longer give them.
    int firstCommentStep = -1, firstCommentSeq = -1, lastCommentStep = -1, lastCommentSeq = -1;
    if (on.active) {
      for (int l = F; l <= T; ++l) {
        if (m_container->IsRungComment(l) == 0) continue;
        int step = -1, seq = -1;
        m_container->GetRungCommentSeqNo(step, seq, l, 0);
        if (firstCommentStep < 0) {
          firstCommentStep = step;
          firstCommentSeq = seq;
        }
        lastCommentStep = step;
        lastCommentSeq = seq;
      }
    }
    ClearSelection();
    m_container->CreateUndo(CVRKUndoData::kDelete, 1, 0, 0);
    m_container->SetUndoCursorPos(-1, -1, cursor.col - cursor.hScroll, cursor.row - cursor.vScroll, cursor.vScroll,
                                  cursor.hScroll);
    m_container->PushUndoLadderData(F, 0, T - F + 1);
    // The container takes the marked lines out of the grid and their blocks
    // out of the list; the rungs at the seam are converted again.
    m_container->DelUserFunctionBlockEx(*m_views, infos, FirstRowOf(F, firstLineRow), LastRowOf(T, lastLineRow), F, T,
                                        m_width);
    dropRecords();
    m_container->SetModified(1);
    // Line F now holds what followed the deleted range, so the seam lies between F - 1 and F. Both
    // sides are converted, each widened to its whole rung, whether the two now form one rung or
    // stay apart.
    ReconvertLines(F - 1, F - 1);
    ReconvertLines(F, F);
    m_container->ReleaseUndoLadderData();
    const bool redrawn = NmeRedrawRunAfterLine(m_container, F);
    range.setTop(F);
    range.setBottom(T);

    // A patch carries either ladder code or a rung comment. A range with both clears the patch
    // state, which sends the edit down the download path.
    if (on.active && m_container->m_nOnlineEditPatch == 1 && on.hasComment && on.hasLadder)
      m_container->m_nOnlineEditPatch = 0;
    if (on.active) {
      m_container->m_arrOnlineEditBlocks.RemoveAll();
      const int newLast = std::max(on.last - (T - F + 1), on.first);
      QString now;
      int fromStep = -1, toStep = -1;
      DownloadCode(now, fromStep, toStep, on.first, newLast);
      // The starting step is compared too, since equal code at another step is still a change. A
      // deleted rung comment counts as a change by itself because the code text need not show it.
      const bool changed = now != on.text || fromStep != on.fromStep || on.hasComment;
      if (m_container->GetBlockArray(m_container->m_arrOnlineEditBlocks, on.first, newLast) == 0)
        m_container->m_nOnlineEditPatch = 0;
      QWidget* window = m_host != nullptr ? m_host->OnlineWindow() : nullptr;
      if (m_container->m_nOnlineEditPatch == 1 && on.hasComment && !on.hasLadder) {
        m_container->m_nOnlineEditPatch = m_container->OnlineEdit_DeleteRungComment(
            window, firstCommentStep, firstCommentSeq, lastCommentStep, lastCommentSeq);
      } else if (!on.text.isEmpty()) {
        m_container->m_nOnlineEditPatch = SendPatchOrProgram(changed);
      }
    }
    // Until here the rows still describe the lines as they were before the delete, which the row
    // lookups for DelUserFunctionBlockEx rely on. Shifting them earlier would make those lookups
    // find the wrong rows.
    ShiftRows(F, -(T - F + 1));
    if (redrawn) RebuildAllRows();
    if (m_host != nullptr) m_host->UpdateViews(-1, -1, -1, -1);
    return 1;
  }

  // ---- Cell mode ----
  const int c1 = std::max(std::min(cursor.col, cursor.anchorCol), 0);
  const int c2 = std::max(std::max(cursor.col, cursor.anchorCol), 0);
  const int leftOnStrip = cursor.leftOnStrip;
  const int rightOnStrip = cursor.rightOnStrip;
  ClearSelection();
  const int firstLine = LineOfRow(firstRow);
  const int lastLine = std::max(LineOfRow(lastRow), firstLine);
  if (firstLine < 0) return 0;
  Online on = PrepareOnline(firstLine, lastLine);
  m_container->CreateUndo(CVRKUndoData::kEdit, 1, 0, 0);
  m_container->SetUndoCursorPos(-1, -1, cursor.col - cursor.hScroll, cursor.row - cursor.vScroll, cursor.vScroll,
                                cursor.hScroll);
  m_container->PushUndoLadderData(firstLine, 0, lastLine - firstLine + 1);

  // Counts the rows that may be edited, not the cells found. When all rows are END, user-function
  // borders or missing lines it stays 0 and the open record is cancelled.
  int handled = 0;
  bool cellDeleted = false;
  bool lineComment = false;
  bool rungComment = false;
  int reconvertFirst = firstLine;
  int reconvertLast = lastLine;
  int commentFirstStep = -1, commentLastStep = -1;
  int rungFirstStep = -1, rungFirstSeq = -1, rungLastStep = -1, rungLastSeq = -1;
  for (int row = firstRow; row <= lastRow; ++row) {
    const CVRKCurrentWorkArea* wa = m_views != nullptr ? m_views->GetAt(row) : nullptr;
    if (wa == nullptr) continue;
    const int L = wa->m_nLineNo;
    CVRKLadderCmtLine* line = grid->GetCmtLine(L);
    if (line == nullptr || IsUserFunctionLine(L)) continue;
    if (grid->IsEndLine(L) != 0) continue;  // the END line keeps its cells
    ++handled;
    if (line->GetLineKind() == 1) {
      int step = -1, seq = -1;
      // Asked before the line is cleared, while it still is a rung comment. The whole comment goes
      // whatever columns are selected, and the line becomes an ordinary ladder line.
      m_container->GetRungCommentSeqNo(step, seq, L, 0);
      if (rungFirstStep < 0) {
        rungFirstStep = step;
        rungFirstSeq = seq;
      }
      rungLastStep = step;
      rungLastSeq = seq;
      line->SetLineKind(0);
      line->SetRungComment(QString());
      m_container->SetModified(1);
      rungComment = true;
      continue;
    }
    for (int waCol = c1; waCol <= c2; ++waCol) {
      const int col = LadderColumn(wa, waCol);
      if (col == kStripColumn) {
        int step = -1;
        if (ClearOutputComment(L, step) == 1) {
          lineComment = true;
          if (commentFirstStep < 0) commentFirstStep = step;
          commentLastStep = std::max(commentLastStep, step);
        }
        continue;
      }
      if (col < 0) continue;  // continuation arrows and columns of no cell
      CDiagramEntity* cell = m_container->GetAtCmt(L, col);
      if (cell == nullptr) continue;
      if (cell->GetLineCnt() > 1) {
        const int top = L - std::max(cell->GetLineOffsetNo(), 0);
        reconvertFirst = std::min(reconvertFirst, top);
        reconvertLast = std::max(reconvertLast, top + cell->GetLineCnt() - 1);
      }
      // Read before DeleteBlock, which frees the cell.
      const int vflag = cell->GetVLadderFlag();
      bool deleted = false;
      // Within a single column the cursor decides what goes. On the body the box is removed and
      // its vertical link put back as a bare link. A selection running from the body onto the link
      // removes both, and so does one on a bare link. Otherwise just the vertical link goes.
      if (c1 == c2) {
        if (cursor.onStrip == 0 && leftOnStrip == 0 && rightOnStrip == 0) {
          DeleteBlock(L, col);
          if (vflag == 1) PutVerticalLinkCell(L, col);
          deleted = true;
        } else if (IsBareLink(cell) || (rightOnStrip != 0 && leftOnStrip == 0)) {
          DeleteBlock(L, col);
          deleted = true;
        } else {
          cell->SetVLadderFlag(0);
          cell->SetVLine(nullptr);
          m_container->PostEventCmtIndex(L, col);
          m_container->SetModified(1);
          deleted = true;
        }
      } else if (waCol == c2) {
        DeleteBlock(L, col);
        if (vflag == 1 && rightOnStrip == 0) PutVerticalLinkCell(L, col);
        deleted = true;
      } else if (waCol == c1 && leftOnStrip != 0) {
        // A range starting on the link of its first column does not include the body to its left.
        // Without a vertical link there is nothing to take here, and the cell stays.
        if (vflag == 0) continue;
        if (!(IsLink(cell) && cell->GetHLadderFlag() == 1)) {
          cell->SetVLadderFlag(0);
          cell->SetVLine(nullptr);
          m_container->PostEventCmtIndex(L, col);
          m_container->SetModified(1);
          deleted = true;
        } else {
          DeleteBlock(L, col);
          deleted = true;
        }
      } else {
        DeleteBlock(L, col);
        deleted = true;
      }
      cellDeleted = cellDeleted || deleted;
    }
  }

  if (handled == 0) {
    m_container->CancelUndoLadderData();
    return 0;
  }
  ReconvertLines(reconvertFirst, reconvertLast);
  m_container->ReleaseUndoLadderData();
  // The rows drawn again before anything goes to the controller: drawn as
  // they were, the program check would still find them in error.
  const bool redrawn = NmeRedrawRunAfterLine(m_container, reconvertLast);
  if (on.active) {
    // No line was removed in this mode, so the rung range taken before the edit still fits the
    // grid. When no blocks can be collected for it a patch is impossible, and the download is
    // used.
    if (m_container->GetBlockArray(m_container->m_arrOnlineEditBlocks, on.first, on.last) == 0)
      m_container->m_nOnlineEditPatch = 0;
    // Each patch command covers one kind of change: cells, line comments or rung comments. Two
    // kinds in one edit clear the patch state so that they go over together.
    if ((cellDeleted && (lineComment || rungComment)) || (lineComment && rungComment))
      m_container->m_nOnlineEditPatch = 0;
    QWidget* window = m_host != nullptr ? m_host->OnlineWindow() : nullptr;
    if (m_container->m_nOnlineEditPatch == 1) {
      if (lineComment && !cellDeleted && !rungComment) {
        m_container->m_nOnlineEditPatch =
            m_container->OnlineEdit_DeleteLineComment(window, commentFirstStep, commentLastStep);
      } else if (rungComment && !cellDeleted && !lineComment) {
        m_container->m_nOnlineEditPatch =
            m_container->OnlineEdit_DeleteRungComment(window, rungFirstStep, rungFirstSeq, rungLastStep, rungLastSeq);
      } else {
        m_container->m_nOnlineEditPatch = SendPatchOrProgram(true);
      }
    } else {
      m_container->m_nOnlineEditPatch = m_container->OnlineEdit_EditProgramDownload(window);
    }
  }
  if (redrawn) {
    RebuildAllRows();
    if (m_host != nullptr) m_host->UpdateViews(-1, -1, -1, -1);
    return 1;
  }
  if (rungComment) {
    RebuildAllRows();
  } else {
    RefreshRows(reconvertFirst, reconvertLast);
  }
  if (m_host != nullptr) m_host->UpdateViews(reconvertFirst, reconvertLast, reconvertFirst, reconvertLast);
  ClearSelection();
  return 1;
}

// ---------------------------------------------------------------- links

int LadderLineEdit::DrawLinks(const LadderLineEditCursor& cursor, const CDiagramEntity* tool) {
  if (m_container == nullptr || tool == nullptr || m_container->IsPossibleEditMode() == 0) return 1;
  CVRKLadderCmtManager* grid = m_container->GetLadderCmtManager();
  if (grid == nullptr) return 1;
  const int firstRow = std::max(std::min(cursor.row, cursor.anchorRow), 0);
  const int lastRow = std::max(std::max(cursor.row, cursor.anchorRow), 0);
  const int c1 = std::max(std::min(cursor.col, cursor.anchorCol), 0);
  const int c2 = std::max(std::max(cursor.col, cursor.anchorCol), 0);
  const int firstLine = LineOfRow(firstRow);
  const int lastLine = std::max(LineOfRow(lastRow), firstLine);
  if (firstLine < 0) return 0;
  const CDiagramEntity* lead = m_container->GetAtCmt(firstLine, 0);
  // The last work-area column is kept for outputs. With a width of 8 a selection reaching column 7
  // is refused, unless the line starts with a label box or its first cell is empty; in the latter
  // case the drawing loop leaves that column out.
  if (lead != nullptr && lead->GetLadderCode() != kLabelBoxCode && c2 >= m_width - 1) {
    if (m_host != nullptr) m_host->ShowText(QString::fromLatin1(kOutputLocationText));
    return 0;
  }
  m_container->CreateUndo(CVRKUndoData::kEdit, 1, 0, 0);
  m_container->SetUndoCursorPos(-1, -1, cursor.col - cursor.hScroll, cursor.row - cursor.vScroll, cursor.vScroll,
                                cursor.hScroll);
  m_container->PushUndoLadderData(firstLine, 0, lastLine - firstLine + 1);
  const int end = grid->GetEndLadderLineNo();
  // All rows are checked before the first cell is drawn, so a refusal on the last row leaves no
  // half-drawn links behind and the record can simply be cancelled.
  for (int row = firstRow; row <= lastRow; ++row) {
    const int L = LineOfRow(row);
    const CVRKLadderCmtLine* l = grid->GetCmtLine(L);
    // Nothing goes below END: it would never run.
    const bool beyond = end >= 0 && L > end;
    if (l == nullptr || l->GetLineKind() == 1 || grid->IsEndLine(L) != 0 || IsUserFunctionLine(L) || beyond) {
      m_container->CancelUndoLadderData();
      if (beyond && m_host != nullptr) m_host->ShowMessage(VRKTovicLadderEditorMessages::kLineBeyondProgram);
      return 0;
    }
  }
  // A link can join the rung above to the first line, so the code kept for comparison starts with
  // the rung of the line before.
  const int runFrom = firstLine > 0 ? std::max(grid->GetStartBlockLineNo(firstLine - 1), 0) : 0;
  Run1(runFrom, std::max(grid->GetStartBlockLineNo(lastLine), 0), 1, 0, 0);
  bool drawn = false;
  for (int row = firstRow; row <= lastRow; ++row) {
    const CVRKCurrentWorkArea* wa = m_views != nullptr ? m_views->GetAt(row) : nullptr;
    if (wa == nullptr) continue;
    const int L = wa->m_nLineNo;
    for (int waCol = c1; waCol <= c2; ++waCol) {
      const int col = LadderColumn(wa, waCol);
      if (col < 0 || col >= kColumns - 1) continue;
      const CDiagramEntity* zero = m_container->GetAtCmt(L, 0);
      // Links stay out of the last work-area column unless the line begins with a left-anchored
      // box. The first cell is read on each pass because the drawing itself may have filled it.
      if ((zero != nullptr && zero->GetStartPosFlag() == ladder_cells::kAnchorLeft) || waCol != m_width - 1) {
        if (AddLinkCell(L, col, tool) == 1) drawn = true;
      }
    }
  }
  const int from = firstLine > 0 && grid->GetStartBlockLineNo(firstLine) == firstLine ? firstLine - 1 : firstLine;
  ReconvertLines(from, lastLine);
  RefreshRows(from, lastLine);
  if (m_host != nullptr) m_host->UpdateViews(from, lastLine, from, lastLine);
  // The record stays open through the conversion and is dropped when no cell took a link, so undo
  // gets no empty step.
  CommitOrCancel(drawn);
  // The rows drawn again before the bracket closes (see DeleteKey).
  const bool redrawn = drawn && NmeRedrawRunAfterLine(m_container, lastLine);
  CloseBracket(std::max(grid->GetStartBlockLineNo(firstLine), 0), std::max(grid->GetEndBlockLineNo(lastLine), 0),
               0);
  if (redrawn) {
    RebuildAllRows();
    if (m_host != nullptr) m_host->UpdateViews(-1, -1, -1, -1);
  }
  return 1;
}

// ---------------------------------------------------------------- erase

int LadderLineEdit::Erase(int row, int waCol, int onStrip) {
  if (m_container == nullptr || m_container->IsPossibleEditMode() == 0) return 0;
  CVRKLadderCmtManager* grid = m_container->GetLadderCmtManager();
  const CVRKCurrentWorkArea* wa = m_views != nullptr ? m_views->GetAt(row) : nullptr;
  if (grid == nullptr || wa == nullptr) return 0;
  const int col = LadderColumn(wa, waCol);
  // A result of -1 is let through on purpose: a rung comment can be erased from a column that
  // holds no cell. On a ladder line it matches no case below and the record is cancelled.
  if (col == -2 || col == -3) return 0;  // a continuation arrow
  const int L = wa->m_nLineNo;
  CVRKLadderCmtLine* line = grid->GetCmtLine(L);
  if (line == nullptr) return 0;
  int first = L;
  int last = L;
  if (col >= 0 && col < kColumns) {
    // The record and the conversion must cover all lines of the box, since erasing one of its
    // cells removes it whole. Otherwise undo would bring back a part of it.
    if (const CDiagramEntity* cell = m_container->GetAtCmt(L, col); cell != nullptr && cell->GetLineCnt() > 1) {
      first = L - std::max(cell->GetLineOffsetNo(), 0);
      last = first + cell->GetLineCnt() - 1;
    }
  }
  m_container->CreateUndo(CVRKUndoData::kEdit, 1, 0, 0);
  m_container->SetUndoCursorPos(-1, -1, waCol, row, 0, 0);
  m_container->PushUndoLadderData(first, 0, last - first + 1);
  Online on = PrepareOnline(first, last);

  bool cellErased = false;
  bool lineComment = false;
  bool rungComment = false;
  int step = -1, seq = -1;
  // The protected lines come first so that no later case can touch them. The rung comment is
  // tested before the column, because on such a line the column has no meaning.
  if (grid->IsEndLine(L) != 0 || IsUserFunctionLine(L)) {
    // nothing
  } else if (line->GetLineKind() == 1) {
    m_container->GetRungCommentSeqNo(step, seq, L, 0);
    line->SetLineKind(0);
    line->SetRungComment(QString());
    m_container->SetModified(1);
    rungComment = true;
  } else if (col == kStripColumn) {
    lineComment = ClearOutputComment(L, step) == 1;
  } else if (col >= 0) {
    cellErased = EraseAt(L, col, onStrip) == 1;
  }
  if (!cellErased && !lineComment && !rungComment) {
    m_container->CancelUndoLadderData();
    return 0;
  }
  ReconvertLines(first, last);
  m_container->ReleaseUndoLadderData();
  const bool redrawn = NmeRedrawRunAfterLine(m_container, last);
  if (on.active) {
    if (m_container->GetBlockArray(m_container->m_arrOnlineEditBlocks, on.first, on.last) == 0)
      m_container->m_nOnlineEditPatch = 0;
    if (cellErased && (lineComment || rungComment)) m_container->m_nOnlineEditPatch = 0;
    QWidget* window = m_host != nullptr ? m_host->OnlineWindow() : nullptr;
    // Exactly one of the three changes has happened here, so each has its own command. The step
    // and sequence number were read before the comment was cleared.
    if (m_container->m_nOnlineEditPatch == 1) {
      if (cellErased) {
        m_container->m_nOnlineEditPatch = SendPatchOrProgram(true);
      } else if (lineComment) {
        m_container->m_nOnlineEditPatch = m_container->OnlineEdit_DeleteLineComment(window, step);
      } else {
        m_container->m_nOnlineEditPatch = m_container->OnlineEdit_DeleteRungComment(window, step, seq, step, seq);
      }
    } else {
      m_container->m_nOnlineEditPatch = m_container->OnlineEdit_EditProgramDownload(window);
    }
  }
  if (redrawn) {
    RebuildAllRows();
    if (m_host != nullptr) m_host->UpdateViews(-1, -1, -1, -1);
    return 1;
  }
  if (rungComment)
    RebuildAllRows();
  else
    RefreshRows(L - 1, L + 1);
  if (m_host != nullptr) m_host->UpdateViews(L - 1, L + 1, L - 1, L + 1);
  return 1;
}

// ---------------------------------------------------------------- bracket

int LadderLineEdit::Run1(int from, int to, int modify, int a, int b) {
  if (m_container == nullptr || m_container->IsOnlineEditMode() == 0 || m_container->m_nOnlineEditPatch != 1) return 0;
  // modify, a and b stand for three kinds of change; as soon as two of them are set the patch
  // state is cleared and no text is kept.
  if ((a == 1 && b == 1) || (modify == 1 && (a == 1 || b == 1))) {
    m_container->m_nOnlineEditPatch = 0;
    return 1;
  }
  m_container->m_nOnlineEditFirstStep = -1;
  m_container->m_nOnlineEditEndStep = -1;
  // Keeps the code from before the edit in the object, where CloseBracket compares against it.
  // Run1 must therefore come before the first cell changes, with lines that cover the same rungs
  // as the closing call.
  DownloadCode(m_keptText, m_keptFromStep, m_keptToStep, from, to);
  m_container->m_nOnlineEditFirstStep = m_keptFromStep;
  m_container->m_nOnlineEditEndStep = m_keptToStep;
  return 1;
}

int LadderLineEdit::Run2(int from, int to, int compare) {
  return CloseBracket(from, to, compare);
}

int LadderLineEdit::CloseBracket(int from, int to, int compare) {
  if (m_container == nullptr || m_container->IsOnlineEditMode() == 0) return 0;
  QWidget* window = m_host != nullptr ? m_host->OnlineWindow() : nullptr;
  // Collects the blocks as they are after the edit. If none can be built the patch state is
  // cleared and nothing is sent from here.
  const int built = m_container->GetBlockArray(m_container->m_arrOnlineEditBlocks, from, to);
  if (built == 0) {
    m_container->m_nOnlineEditPatch = 0;
    return 1;
  }
  // When compare matches the build result, the program is sent only if its code differs from the
  // kept text. A compare of 0, as DrawLinks passes, cannot match because a result of 0 has
  // returned above, so the program then goes out without a comparison.
  if (compare == built) {
    QString now;
    int fromStep = -1, toStep = -1;
    DownloadCode(now, fromStep, toStep, from, to);
    if (now != m_keptText) m_container->m_nOnlineEditPatch = m_container->OnlineEdit_EditProgramDownload(window);
  } else {
    m_container->m_nOnlineEditPatch = m_container->OnlineEdit_EditProgramDownload(window);
  }
  return 1;
}

}  // namespace kv
