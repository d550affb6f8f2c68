// The program container's cells and lines of the grid and its facade of the
// instruction list. Every forward answers a neutral value when its target is
// missing.

#include <QSize>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderCellKinds.h"
#include "ladder_editor/model/LadderInstructionList.h"
#include "ladder_editor/model/VRKCommentData.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace {
// DelCmt compares against these two link codes to decide whether a cell is only taken out of its
// slot or deleted as well.
constexpr int kCodeHLink = 48;
constexpr int kCodeVLink = 64;
constexpr int kCodeAppBox = 128;
constexpr int kCodeAppInputBox = 129;
constexpr int kCodeLabelBox = 130;
constexpr int kCodeUserFuncBox = 2432;
using kv::ladder_cells::kAnchorOutput;

// The codes are listed one by one because they do not form a single range: 128 to 130 count as
// boxes, 131 does not, 2432 does again. AddCmt uses the answer to hold back its report until a box
// is complete.
bool IsBoxCellCode(int code) {
  return code == kCodeAppBox || code == kCodeAppInputBox || code == kCodeLabelBox || code == kCodeUserFuncBox;
}
}  // namespace

// ---- Cells of the grid ----

CVRKLadderCmtLine* CVRKLadderEntityContainer::GetCmtLine(int line) const {
  return m_pGrid ? m_pGrid->GetCmtLine(line) : nullptr;
}

// With check set to 1, a missing line and the END line both answer null, so a caller cannot pick
// up the END cell by accident. Any other value of check goes straight to the grid.
CDiagramEntity* CVRKLadderEntityContainer::GetAtCmt(int line, int col, int check) {
  if (!m_pGrid) return nullptr;
  if (check == 1 && (m_pGrid->GetCmtLine(line) == nullptr || m_pGrid->IsEndLine(line) != 0)) return nullptr;
  return m_pGrid->GetEntity(line, col);
}

// Whatever the slot held before is not deleted here. RemoveAtCmt and DelCmt rely on that: they
// fetch the cell first, overwrite the slot with null, and still have a live object afterwards.
// Changed runs even when there is no grid.
void CVRKLadderEntityContainer::SetAtCmt(CDiagramEntity* cell, int line, int col) {
  if (m_pGrid) m_pGrid->SetEntity(cell, line, col);
  Changed();
}

// Hands the list the position together with the first and last line of its block. AddCmt and
// DelCmt call this before they touch the grid, so the bounds describe the block as it was before
// the edit. Nothing is reported unless the run flag is 1.
void CVRKLadderEntityContainer::ReportRung(int line, int col) {
  if (m_nRunBlockFlag != 1 || !m_pNMManager) return;
  m_pNMManager->SaveFirstCmtIndex(line, col, GetStartBlockLineNo(line), GetEndBlockLineNo(line));
}

// Takes over the cell. It ends up in the grid, or goes to Release when there is no grid or the
// grid refuses it, so a caller must not delete it afterwards. A cell that was waiting in
// m_released is taken out of there first, because otherwise both the container and the grid would
// hold it.
void CVRKLadderEntityContainer::AddCmt(CDiagramEntity* cell, int line, int col) {
  ReportRung(line, col);
  if (cell != nullptr) {
    // The grid holds the cell from now on.
    for (auto it = m_released.begin(); it != m_released.end(); ++it) {
      // release gives up the pointer without deleting it. Erasing the entry while it still owned
      // the cell would destroy the object that is about to enter the grid.
      if (it->get() == cell) {
        (void)it->release();
        m_released.erase(it);
        // The erase has invalidated the iterator, so the loop must not go on.
        break;
      }
    }
    cell->SetParent(this);
  }
  // Read before Add, since afterwards the slot answers with the new cell and the old one could no
  // longer be found.
  CDiagramEntity* replaced = m_pGrid ? m_pGrid->GetEntity(line, col) : nullptr;
  if (!m_pGrid || m_pGrid->Add(line, col, cell) == 0) {
    // Nowhere to put it: the container keeps the cell so it neither leaks
    // nor dangles.
    Release(cell);
  } else if (replaced != nullptr && replaced != cell) {
    // The displaced cell goes to the container instead of being deleted. Placing a cell again in
    // its own slot is excluded by the test above, as the grid still uses that object.
    Release(replaced);
  }
  if (m_nRunBlockFlag == 1 && cell != nullptr) {
    // Lets only the bottom right part of a box through. With 2 lines and 3 columns that is the
    // part at line offset 1 and column offset 2, since 1 + 1 = 2 and 2 + 1 = 3. The other five
    // return here, before the block is dropped from the list and before Changed.
    if (IsBoxCellCode(cell->GetLadderCode()) && cell->GetStartPosFlag() == kAnchorOutput &&
        (cell->GetLineOffsetNo() + 1 != cell->GetLineCnt() || cell->GetColOffsetNo() + 1 != cell->GetColCnt())) {
      return;  // the box's last part reports the change
    }
    // The rest of a label's line is filled by the first cell placed after
    // the label box, never by the box's own pieces: its name piece still
    // has to find its slot free.
    CVRKLadderCmtLine* lineObj = GetCmtLine(line);
    const int size = lineObj != nullptr ? lineObj->GetSize() : 0;
    // An occupied last slot means there is nothing to fill at the end of the line, so the empty
    // last slot is what starts the fill.
    if (size > 0 && cell->GetLadderCode() != kCodeLabelBox && lineObj->GetAt(size - 1) == nullptr) {
      auto* first = static_cast<CDiagramEntity*>(lineObj->GetAt(0));
      if (first != nullptr && first->GetLadderCode() == kCodeLabelBox) {
        // Runs from the right and stops at the first occupied slot. If the new cell lands in
        // column 4 of an otherwise empty ten-column line behind its label, columns 9 down to 5 are
        // filled, and gaps to the left of column 4 stay empty.
        for (int c = size - 1; c >= 0 && lineObj->GetAt(c) == nullptr; --c) {
          // Each slot needs an object of its own. The same pointer in several slots would be
          // deleted more than once when the cells are removed one by one.
          std::unique_ptr<CDiagramEntity> copy = cell->Clone();
          if (!copy) break;
          copy->SetParent(this);
          m_pGrid->Add(line, c, copy.release());
        }
      }
    }
    if (m_pNMManager) m_pNMManager->BX_DeleteBlockFromLineNo(line);
  }
  Changed();
}

// An empty slot ends the call after the rung has been reported, without Changed. For the two link
// codes the slot is emptied and the object lives on. Any other cell is first removed from both of
// the container's lists and then deleted by RemoveAtCmt.
void CVRKLadderEntityContainer::DelCmt(int line, int col) {
  ReportRung(line, col);
  CDiagramEntity* cell = m_pGrid ? m_pGrid->GetEntity(line, col) : nullptr;
  if (cell == nullptr) return;
  const int code = cell->GetLadderCode();
  if (code == kCodeHLink || code == kCodeVLink) {
    // The editor's own link pieces: the editor deletes them.
    SetAtCmt(nullptr, line, col);
  } else {
    // Unlink the cell from the plain list before RemoveAtCmt deletes it.
    const int index = Find(cell);
    if (index >= 0) m_cells.erase(m_cells.begin() + index);
    // An entry left in m_released would delete the cell a second time, so its ownership is given
    // up before RemoveAtCmt runs.
    for (auto it = m_released.begin(); it != m_released.end(); ++it) {
      if (it->get() == cell) {
        (void)it->release();
        m_released.erase(it);
        break;
      }
    }
    RemoveAtCmt(line, col);
  }
  Changed();
}

// Empties the slot before deleting, so the grid does not keep a pointer to a freed cell. It looks
// at neither m_cells nor m_released; a caller whose cell may be listed there has to unlink it
// first, as DelCmt does.
void CVRKLadderEntityContainer::RemoveAtCmt(int line, int col) {
  CDiagramEntity* cell = m_pGrid ? m_pGrid->GetEntity(line, col) : nullptr;
  if (cell == nullptr) return;
  SetAtCmt(nullptr, line, col);
  delete cell;
  Changed();
}

void CVRKLadderEntityContainer::PostEventCmtIndex(int line, int col) { ReportRung(line, col); }

// ---- Lines ----

int CVRKLadderEntityContainer::AddLine(int line) {
  if (!m_pGrid) return 0;
  const int result = m_pGrid->AddLine(line);
  // The instruction list follows only when the grid reports 1, which keeps its line numbers in
  // step with the grid. The caller gets the grid's answer; the list's own answer is dropped.
  if (result == 1) AddLineNmemonic(line);
  return result;
}

int CVRKLadderEntityContainer::DelLine(int line) {
  if (!m_pGrid) return 0;
  const int result = m_pGrid->DelLine(line, 1);
  if (result == 1) DelLineNmemonic(line);
  return result;
}

// Leaves the instruction list alone, unlike DelLine. DelUserFunctionBlock uses it and then brings
// the list up to date with its own calls.
int CVRKLadderEntityContainer::DelLineOnly(int line) { return m_pGrid ? m_pGrid->DelLine(line, 1) : 0; }
int CVRKLadderEntityContainer::AddLineNmemonic(int line) { return m_pNMManager ? m_pNMManager->AddLine(line) : 0; }
int CVRKLadderEntityContainer::DelLineNmemonic(int line) { return m_pNMManager ? m_pNMManager->DelLine(line) : 0; }
int CVRKLadderEntityContainer::InsertLine(int line) { return m_pGrid ? m_pGrid->InsertLine(line) : 0; }
int CVRKLadderEntityContainer::InsertLine(int line, int count) {
  return m_pGrid ? m_pGrid->InsertLine(line, count) : 0;
}
int CVRKLadderEntityContainer::AddLineObArray(int line) { return m_pGrid ? m_pGrid->AddLineObArray(line) : 0; }
int CVRKLadderEntityContainer::IsRungComment(int line) const { return m_pGrid ? m_pGrid->IsRungComment(line) : 0; }
void CVRKLadderEntityContainer::RefreshLineColNumber() {
  if (m_pGrid) m_pGrid->RefreshLineColNumber();
}
void CVRKLadderEntityContainer::ReplaceCmtLine(int line, CVRKLadderCmtLine* newLine) {
  if (m_pGrid) m_pGrid->ReplaceCmtLine(line, newLine);
}

int CVRKLadderEntityContainer::MoveEndLadder(int from, int to) {
  // Each new line goes in at the same number and pushes END down by one: from 5 to 8 makes three
  // calls. When to is not greater than from, no line is added and the answer is still 1.
  for (int i = from; i < to; ++i) AddLine(from);
  return 1;
}

// The grid's size carries the lines as its height and the columns as its width.
int CVRKLadderEntityContainer::GetLineSize() const { return m_pGrid ? m_pGrid->GetCmtSize().height() : 0; }
int CVRKLadderEntityContainer::GetColSize() const { return m_pGrid ? m_pGrid->GetCmtSize().width() : 0; }
QSize CVRKLadderEntityContainer::GetVirtualSize() const { return m_pGrid ? m_pGrid->GetCmtSize() : QSize(0, 0); }
QSize CVRKLadderEntityContainer::GetLineColSize() const { return GetVirtualSize(); }

int CVRKLadderEntityContainer::CheckOutLadderForLineComment(int line, int from, int to) const {
  return m_pGrid ? m_pGrid->CheckOutLadderForLineComment(line, from, to) : -1;
}

// Records that are not cells or carry no entity are passed over, and the first cell with the
// wanted anchor settles the answer. An empty selection gives 0.
int CVRKLadderEntityContainer::CheckAnchor(CVRKSelectObjArray& selection, int anchor) const {
  for (int i = 0; i < selection.GetSize(); ++i) {
    const CVRKSelectObj* record = selection.GetRecord(i);
    if (record != nullptr && record->m_kind == CVRKSelectObj::kCell && record->m_entity != nullptr &&
        record->m_entity->GetStartPosFlag() == anchor) {
      return 1;
    }
  }
  return 0;
}

CDiagramEntity* CVRKLadderEntityContainer::GetOutLadderInPasteLadder(CVRKSelectObjArray& selection,
                                                                     int viewRow) const {
  return m_pGrid ? m_pGrid->GetOutLadderInPasteLadder(selection, viewRow) : nullptr;
}

CDiagramEntity* CVRKLadderEntityContainer::GetLeftLadderInPasteLadder(CVRKSelectObjArray& selection,
                                                                      int viewRow) const {
  return m_pGrid ? m_pGrid->GetLeftLadderInPasteLadder(selection, viewRow) : nullptr;
}

CVRKSelectObj* CVRKLadderEntityContainer::GetDeletedEntity(CVRKSelectObjArray& selection,
                                                           CDiagramEntity* cell) const {
  return m_pGrid ? m_pGrid->GetDeletedEntity(selection, cell) : nullptr;
}

// Without a grid the answer is -1 and not 0, because 0 is a valid line number.
int CVRKLadderEntityContainer::SearchEndLineNo() const { return m_pGrid ? m_pGrid->GetEndLadderLineNo() : -1; }

// Looks for END in the given range first and falls back to the whole grid when that yields -1. The
// result is stored in m_nEndLineNo even if both searches fail, so the stored number can be -1.
int CVRKLadderEntityContainer::SetSearchEndLineNo(int from, int to) {
  int line = m_pGrid ? m_pGrid->GetEndLadderLineNo(from, to) : -1;
  if (line == -1) line = SearchEndLineNo();
  m_nEndLineNo = line;
  return line;
}

int CVRKLadderEntityContainer::SetSearchEndLineNo() {
  m_nEndLineNo = SearchEndLineNo();
  return m_nEndLineNo;
}

int CVRKLadderEntityContainer::GetNextLadderLineNo(int start) const {
  if (!m_pGrid || start >= m_pGrid->GetSize()) return start;
  for (int line = start;; ++line) {
    const CVRKLadderCmtLine* lineObj = m_pGrid->GetCmtLine(line);
    // This is also what ends the loop, which has no upper bound of its own: when no ladder line
    // follows, the number of the first missing line is returned.
    if (lineObj == nullptr) return line;
    int isComment = 0;
    const int empty = lineObj->IsNull(isComment);
    if (isComment == 0 && empty == 0) return line;
  }
}

int CVRKLadderEntityContainer::GetRungCommentIndex(int line) const {
  if (line < 0 || !m_pGrid) return -1;
  int count = 0;
  for (int l = line; l >= 0; --l) {
    const CVRKLadderCmtLine* lineObj = m_pGrid->GetCmtLine(l);
    if (lineObj == nullptr) break;
    int isComment = 0;
    const int empty = lineObj->IsNull(isComment);
    if (isComment != 0) {
      ++count;
    } else if (empty == 0) {
      break;
    }
  }
  return count - 1;
}

int CVRKLadderEntityContainer::IsAddRungOK(int line) {
  if (!m_pNMManager) return 0;
  int kind = 0;
  if (m_pNMManager->GetBlockKindByLineNo(line, kind) == 0 || kind == 1) return 1;
  return GetStartBlockLineNo(line) == line ? 1 : 0;
}

// ---- Instruction list ----

int CVRKLadderEntityContainer::GetRangeNmemonicData(QStringList& out, int asCodes, int fromStep, int toStep) {
  return m_pNMManager ? m_pNMManager->GetRangeNmemonicData(out, asCodes, fromStep, toStep) : 0;
}
int CVRKLadderEntityContainer::GetBlockStepNo(int& step1, int& step2, int line1, int column1, int line2,
                                              int column2) {
  return m_pNMManager ? m_pNMManager->GetBlockStepNo(step1, step2, line1, column1, line2, column2) : 0;
}
// A missing list answers -1, which cannot be mistaken for step 0.
int CVRKLadderEntityContainer::GetStepNo(int line, int col) {
  return m_pNMManager ? m_pNMManager->GetStepNo(line, col) : -1;
}
int CVRKLadderEntityContainer::DelBlockNmemonic(int line) {
  return m_pNMManager ? m_pNMManager->DelBlockNmemonic(line) : 0;
}
int CVRKLadderEntityContainer::DeleteBlock(int line, int mode, int withLines) {
  return m_pNMManager ? m_pNMManager->DeleteBlock(line, mode, withLines) : -1;
}
// Starts a walk that GetNextRealNmemonicData continues. That call takes no position, so the place
// is kept in the list itself, and starting a second walk before the first has finished disturbs
// it.
CVRKRealNmemonicData* CVRKLadderEntityContainer::GetFirstRealNmemonicData(int step) {
  return m_pNMManager ? m_pNMManager->GetFirstRealNmemonicData(step) : nullptr;
}
CVRKRealNmemonicData* CVRKLadderEntityContainer::GetNextRealNmemonicData() {
  return m_pNMManager ? m_pNMManager->GetNextRealNmemonicData() : nullptr;
}
CVRKRealNmemonicData* CVRKLadderEntityContainer::GetRealNmemonicData(CVRKBlockNmemonicData** block, int step) {
  return m_pNMManager ? m_pNMManager->GetRealNmemonicData(block, step) : nullptr;
}
CVRKRealNmemonicData* CVRKLadderEntityContainer::GetRealNmemonicData(CVRKBlockNmemonicData** block, int line,
                                                                     int col) {
  return m_pNMManager ? m_pNMManager->GetRealNmemonicData(block, line, col) : nullptr;
}
CVRKRealNmemonicData* CVRKLadderEntityContainer::GetRealNmemonicData(int line, int col) {
  return m_pNMManager ? m_pNMManager->GetRealNmemonicData(line, col) : nullptr;
}
CVRKBlockNmemonicData* CVRKLadderEntityContainer::GetBlockNmemonicDataFromIndex(int index) {
  return m_pNMManager ? m_pNMManager->GetBlockNmemonicDataFromIndex(index) : nullptr;
}
CVRKBlockNmemonicData* CVRKLadderEntityContainer::GetBlockNmemonicData(int line) {
  return m_pNMManager ? m_pNMManager->GetBlockNmemonicData(line) : nullptr;
}
int CVRKLadderEntityContainer::GetNextRungStepNo(int step) {
  return m_pNMManager ? m_pNMManager->GetNextRungStepNo(step) : -1;
}
int CVRKLadderEntityContainer::RefreshStartLineNo(int line, int count, int mode) {
  return m_pNMManager ? m_pNMManager->RefreshStartLineNo(line, count, mode) : 0;
}
int CVRKLadderEntityContainer::GetComment(QString& text, int step, int n, int kind) {
  return m_pNMManager ? m_pNMManager->GetComment(text, step, n, kind) : 0;
}
int CVRKLadderEntityContainer::GetRungComment(QString& text, int step, int n) {
  return m_pNMManager ? m_pNMManager->GetRungComment(text, step, n) : 0;
}
int CVRKLadderEntityContainer::GetRungBlockCount(int step) {
  return m_pNMManager ? m_pNMManager->GetRungBlockCount(step) : -1;
}
int CVRKLadderEntityContainer::GetRungCommentSeqNo(int& step, int& seq, int line, int col) {
  return m_pNMManager ? m_pNMManager->GetRungCommentSeqNo(step, seq, line, col) : 0;
}
int CVRKLadderEntityContainer::GetRungCommentData(int fromStep, int toStep, CVRKRungCommentDataList& out) {
  return m_pNMManager ? m_pNMManager->GetRungCommentData(fromStep, toStep, out) : 0;
}
int CVRKLadderEntityContainer::GetLineCommentData(int fromStep, int toStep, CVRKLineCommentDataList& out) {
  return m_pNMManager ? m_pNMManager->GetLineCommentData(fromStep, toStep, out) : 0;
}
int CVRKLadderEntityContainer::BX_DeleteBlockFromLineNo(int fromLine, int toLine) {
  return m_pNMManager ? m_pNMManager->BX_DeleteBlockFromLineNo(fromLine, toLine) : 0;
}
int CVRKLadderEntityContainer::BX_DeleteBlockFromLineNo(int line) {
  return m_pNMManager ? m_pNMManager->BX_DeleteBlockFromLineNo(line) : 0;
}
int CVRKLadderEntityContainer::BX_MoveLine(int a, int b) { return m_pNMManager ? m_pNMManager->BX_MoveLine(a, b) : 0; }
int CVRKLadderEntityContainer::BX_UpdateLineNo(int line, int count, int insert) {
  return m_pNMManager ? m_pNMManager->BX_UpdateLineNo(line, count, insert) : 0;
}
int CVRKLadderEntityContainer::BX_GetStepNoFromEntity(CVRKBlockNmemonicData* block, CDiagramEntity* cell) {
  return m_pNMManager ? m_pNMManager->BX_GetStepNoFromEntity(block, cell) : -1;
}
int CVRKLadderEntityContainer::BX_GetTotalStepNoFromLineNo(int line) {
  return m_pNMManager ? m_pNMManager->BX_GetTotalStepNoFromLineNo(line) : -1;
}
int CVRKLadderEntityContainer::BX_GetDownloadCodeString(QString& text, CVRKBlockNmemonicData* first,
                                                        CVRKBlockNmemonicData* last) {
  return m_pNMManager ? m_pNMManager->BX_GetDownloadCodeString(text, first, last) : 0;
}
int CVRKLadderEntityContainer::GetBlockArray(CObArray& out, int lineA, int lineB) {
  return m_pNMManager ? m_pNMManager->GetBlockArray(out, lineA, lineB) : 0;
}
int CVRKLadderEntityContainer::AllRefreshRealNmemonic() {
  return m_pNMManager ? m_pNMManager->AllRefreshRealNmemonic() : 0;
}
void CVRKLadderEntityContainer::ChangeConst10Digit(int unsignedForm) {
  if (m_pNMManager) m_pNMManager->ChangeConst10Digit(unsignedForm);
}
void CVRKLadderEntityContainer::ChangeConstHexaCode() {
  if (m_pNMManager) m_pNMManager->ChangeConstHexaCode();
}
void CVRKLadderEntityContainer::DisplayRealNmemonicWindow() {
  if (m_pNMManager) m_pNMManager->DisplayRealNmemonicWindow();
}

// Unlike the plain forwards above, this one and the three refresh methods after it do nothing
// unless the run flag is 1. A refresh asked for while the flag is off is not remembered.
void CVRKLadderEntityContainer::RefreshRealNmemonic(int line, int unused) {
  if (m_nRunBlockFlag == 1 && m_pNMManager) m_pNMManager->RefreshRealNmemonic(line, unused);
}
int CVRKLadderEntityContainer::RefreshRealNmemonicInsert(int& nextLine, int line, int unused) {
  // nextLine keeps the caller's value on this path, so it should be read only after a call that
  // did not answer 0.
  if (m_nRunBlockFlag != 1 || !m_pNMManager) return 0;
  return m_pNMManager->RefreshRealNmemonicInsert(nextLine, line, unused);
}
void CVRKLadderEntityContainer::RefreshLineComment(const QString& text, int n) {
  if (m_nRunBlockFlag == 1 && m_pNMManager) m_pNMManager->RefreshLineComment(text, n);
}
void CVRKLadderEntityContainer::RefreshRungComment(const QString& text, int n) {
  if (m_nRunBlockFlag == 1 && m_pNMManager) m_pNMManager->RefreshRungComment(text, n);
}

// The grid decides first, and its refusal is returned before the list is touched. After that the
// answer is the list's, or the grid's 1 when there is no list. Changed runs whatever the list
// answered, because the grid has already been altered.
int CVRKLadderEntityContainer::AddRungComment(int line, const QString& text, int mode) {
  if (!m_pGrid) return 0;
  const int result = m_pGrid->AddRungComment(line, text, mode);
  if (result != 1) return result;
  const int listed = m_pNMManager ? m_pNMManager->AddRungComment(line, text, mode) : result;
  if (mode == 2) {
    // The comment's line went in above the rung: the cells below it name
    // their new lines.
    for (int l = line + 1; l < m_pGrid->GetSize(); ++l) {
      const CVRKLadderCmtLine* moved = m_pGrid->GetCmtLine(l);
      for (int c = 0; moved != nullptr && c < moved->GetSize(); ++c) {
        if (CDiagramEntity* cell = moved->GetCell(c)) cell->SetLineNo(l);
      }
    }
  }
  Changed();
  return listed;
}

// Returns 0 on every path, so the result does not tell how many comments were placed. Null records
// are skipped.
int CVRKLadderEntityContainer::SetRungCommentData(CVRKRungCommentDataList& list) {
  if (!m_pNMManager || !m_pGrid) return 0;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CVRKRungCommentData* record = list.GetRecord(i);
    if (record == nullptr) continue;
    const QString text = record->GetRungComment();
    // The list gets the text only for a line whose comment the grid has accepted, so it does not
    // hold a comment that the grid lacks.
    if (m_pGrid->AddRungComment(record->GetLineNo(), text, 1) == 1) {
      m_pNMManager->AddRungComment(record->GetLineNo(), text, 3);
    }
  }
  return 0;
}

// Works by step number and goes straight to the list, which is why no grid is required here. As in
// SetRungCommentData, the answer is 0 in every case.
int CVRKLadderEntityContainer::SetLineCommentData(CVRKLineCommentDataList& list) {
  if (!m_pNMManager) return 0;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CVRKLineCommentData* record = list.GetRecord(i);
    if (record == nullptr) continue;
    m_pNMManager->SetLineCommentByStepNo(record->GetStepNo(), record->GetLineComment());
  }
  return 0;
}
