/*
 * Keeps a ladder program as an array of lines with one cell slot per column, and edits it by line
 * and by cell. SetCmtSize has to come first, because new lines take their width from the column
 * count and growth stops at the maximum line count. Growing appends empty lines until an index
 * exists, while inserting and deleting shift the lines below, so line numbers held by a caller go
 * stale. END and user functions are built on top of this: the lines are grown, cells go in through
 * PutCell, and horizontal links fill the remaining columns.
 */
#include "ladder_editor/model/VRKLadderCmtManager.h"

#include <algorithm>
#include <cstdint>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderInstructionList.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKLadderLibManager.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"

namespace {

constexpr int kBoxCode = 128;
// Tells END apart from other cells with kBoxCode; IsEndLine needs both values to match.
constexpr int kEndCommandId = 0xFFFF;

// True when a slot of the line holds a cell. Every slot is read, without
// stopping at the first cell, so that the compiler makes a few vector
// operations of the test: most lines a search from the bottom meets are
// empty.
bool HoldsCell(const CVRKLadderCmtLine& line) {
  std::uintptr_t any = 0;
  for (const CObject* object : line) any |= reinterpret_cast<std::uintptr_t>(object);
  return any != 0;
}

}  // namespace

CVRKLadderCmtManager::CVRKLadderCmtManager()
    : m_lines(std::make_unique<CVRKLadderCmt>()), m_libManager(std::make_unique<CVRKLadderLibManager>()) {}

CVRKLadderCmtManager::~CVRKLadderCmtManager() = default;

CVRKLadderCmtNMManager* CVRKLadderCmtManager::GetVRKLadderCmtNMManager() const {
  return m_pNMManager != nullptr ? m_pNMManager->GetManager() : nullptr;
}

int CVRKLadderCmtManager::GetSeriesCode() const {
  return m_pDeviceContainer != nullptr ? m_pDeviceContainer->m_nSeriesCode : 0;
}

// Only stores the limits. Lines already in the grid keep their width, and no line is added or
// removed here.
void CVRKLadderCmtManager::SetCmtSize(const QSize& size) {
  m_nColCount = size.width();
  m_nMaxLine = size.height();
}

// The height is the number of lines present now, not the maximum given to SetCmtSize.
QSize CVRKLadderCmtManager::GetCmtSize() const { return QSize(m_nColCount, GetSize()); }

std::unique_ptr<CVRKLadderCmtManager> CVRKLadderCmtManager::Clone() const {
  auto copy = std::make_unique<CVRKLadderCmtManager>();
  copy->Copy(this);
  return copy;
}

// ---------------------------------------------------------------- lines and cells

CVRKLadderCmtLine* CVRKLadderCmtManager::NewLine() const {
  // The line is not in the grid yet; the caller has to put it there or delete it.
  auto* line = new CVRKLadderCmtLine;
  AddFullNULLCol(line);
  return line;
}

// Makes a link that carries the wire sideways only. The caller owns it until PutCell takes it.
CDiagramEntity* CVRKLadderCmtManager::NewHLink() {
  auto* link = new CVRKLadderEntityVHLine;
  link->SetFirstCellFlag(1);
  link->SetHLadderFlag(1);
  link->SetVLadderFlag(0);
  return link;
}

// Takes ownership of the cell in every case: it is deleted when the slot does not exist, and
// otherwise replaces and deletes the slot's old cell. The cell passed in must therefore not be the
// one already there. Null just empties the slot.
void CVRKLadderCmtManager::PutCell(int line, int col, CDiagramEntity* cell) {
  CVRKLadderCmtLine* l = GetCmtLine(line, col);
  if (l == nullptr) {
    delete cell;
    return;
  }
  delete l->GetCell(col);
  l->SetAt(col, cell);
  if (cell != nullptr) {
    cell->SetLineNo(line);
    cell->SetOrgLineNo(line);
    cell->SetColNo(col);
    cell->SetOrgColNo(col);
  }
}

// A missing line gives 0, the same as a line in use, so loops that trim empty lines stop there.
int CVRKLadderCmtManager::IsEmptyLadderLine(int line) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line);
  if (l == nullptr) return 0;
  int isComment = 0;
  return l->IsNull(isComment) == 1 && isComment == 0 ? 1 : 0;
}

CDiagramEntity* CVRKLadderCmtManager::GetEntity(int line, int col) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line, col);
  return l != nullptr ? l->GetCell(col) : nullptr;
}

// Unlike PutCell, this neither deletes the cell being overwritten nor updates the new cell's line
// and column numbers; both are left to the caller.
int CVRKLadderCmtManager::SetEntity(CDiagramEntity* cell, int line, int col) {
  CVRKLadderCmtLine* l = GetCmtLine(line, col);
  if (l == nullptr) return 0;
  l->SetAt(col, cell);
  return 1;
}

// Returns 1 when the column lies inside an existing line of kind 0, and 0 when it is outside.
int CVRKLadderCmtManager::IsCmtIndexOver(int line, int col) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line);
  return l != nullptr && l->GetLineKind() == 0 && col >= 0 && col < l->GetSize() ? 1 : 0;
}

// Grows the grid to reach the line first, so lines may have been added even when a bad column then
// makes it return 0.
int CVRKLadderCmtManager::Add(int line, int col, CDiagramEntity* cell) {
  if (AddLineObArray(line) == 0) return 0;
  CVRKLadderCmtLine* l = GetCmtLine(line);
  if (l == nullptr || col < 0 || col >= l->GetSize()) return 0;
  l->SetAt(col, cell);
  return 1;
}

void CVRKLadderCmtManager::AddFullNULLCol(CVRKLadderCmtLine* line) const {
  if (line == nullptr) return;
  // Adds to the present size instead of setting it, so a second call on the same line would widen
  // it again.
  line->SetSize(line->GetSize() + std::max(m_nColCount, 0));
}

int CVRKLadderCmtManager::AddLineObArray(int line) {
  if (line >= m_nMaxLine) return 0;
  while (GetSize() <= line) m_lines->Add(NewLine());
  return 1;
}

int CVRKLadderCmtManager::AddLineObArrayEnd(int line, int kind) {
  if (line >= m_nMaxLine) return 0;
  while (GetSize() <= line) {
    CVRKLadderCmtLine* l = NewLine();
    // The kind goes only to lines added here; a line that already existed keeps its own.
    l->SetLineKind(kind);
    m_lines->Add(l);
  }
  return 1;
}

int CVRKLadderCmtManager::AddLineObArrayLib(int& n, int upTo, int userKind) {
  const int first = GetLastCmtIndex() + n;
  const int last = upTo + n;
  for (int line = first; line <= last; ++line) {
    if (CVRKLadderCmtLine* l = GetCmtLine(line)) l->SetUserFuncKind(userKind);
    ++n;
  }
  return 1;
}

// Returns 1 when a new line must not go in here: a cell with a line offset above 0 belongs to a
// box begun on an earlier line, and the insertion would split it. A box's first row does not
// block, since the new line lands above it.
int CVRKLadderCmtManager::CheckAddLineOK(int line) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line);
  if (l == nullptr) return 0;
  for (int c = 0; c < l->GetSize(); ++c) {
    const CDiagramEntity* cell = l->GetCell(c);
    if (cell == nullptr) continue;
    const int code = cell->GetLadderCode();
    if ((code == kBoxCode || code == 2432) && cell->GetLineOffsetNo() > 0 && cell->GetLineCnt() > 1) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::AddLine(int line) {
  if (CheckAddLineOK(line) == 1) return 0;
  const int last = GetSize() - 1;
  // The insertion is paid for with the last line, so it is refused when that line holds cells or a
  // comment.
  if (last < 0 || IsEmptyLadderLine(last) == 0) return 0;
  // The empty last line makes room for the new one.
  delete GetCmtLine(last);
  m_lines->RemoveAt(last);
  if (GetSize() < m_nMaxLine + 1 && AddLineObArray(line) == 1 && GetCmtLine(line) != nullptr) {
    const CVRKLadderCmtLine* current = GetCmtLine(line);
    CVRKLadderCmtLine* added = NewLine();
    added->SetUserFuncKind(GetMyUserFunctionKind(line));
    for (int c = 0; c < current->GetSize() && c < added->GetSize(); ++c) {
      CDiagramEntity* cell = current->GetCell(c);
      // A vertical link on the line being pushed down must continue through the new line, or the
      // wire would be cut. Each such column therefore gets a link that has the vertical flag but
      // no horizontal one.
      if (cell == nullptr || cell->GetVLadderFlag() != 1) continue;
      std::unique_ptr<CDiagramEntity> link;
      if (cell->GetLadderCode() == 32) {
        link = cell->Clone();
      } else {
        link = std::make_unique<CVRKLadderEntityVHLine>();
        link->SetVLadderFlag(1);
      }
      link->SetHLadderFlag(0);
      link->SetLineNo(line);
      link->SetOrgLineNo(line);
      link->SetColNo(c);
      link->SetOrgColNo(c);
      added->SetAt(c, link.release());
    }
    m_lines->InsertAt(line, static_cast<CObject*>(added));
    return 1;
  }
  // The grid lost its empty last line; give it back.
  m_lines->Add(NewLine());
  return 0;
}

// Pushes the lines below down without removing one at the end, so the grid grows by one line,
// unlike with AddLine.
int CVRKLadderCmtManager::InsertLine(int line) {
  if (line >= m_nMaxLine || line < 0) return 0;
  CVRKLadderCmtLine* l = NewLine();
  l->SetUserFuncKind(GetMyUserFunctionKind(line));
  m_lines->InsertAt(line, static_cast<CObject*>(l));
  return 1;
}

int CVRKLadderCmtManager::InsertLine(int line, int count) {
  for (int i = 0; i < count; ++i) {
    // Stops at the first line that cannot be inserted; those inserted before it stay.
    if (InsertLine(line + i) == 0) return 0;
  }
  return 1;
}

// Replaces count lines from start with the given ones, which the grid owns from then on; the
// caller keeps only the array. Afterwards the grid is brought back towards its old length n.
int CVRKLadderCmtManager::InsertLine(int start, int count, CObArray* lines) {
  const int n = GetSize();
  if (start < 0 || start > n || count < 0) return 0;
  const int size = lines != nullptr ? lines->GetSize() : 0;
  if (count > 0 && start < n) {
    for (int i = start; i < start + count && i < n; ++i) {
      delete GetCmtLine(i);
      // Clears the slot so that no pointer to the deleted line remains while the range is resized.
      m_lines->SetAt(i, nullptr);
    }
  }
  if (count < size) {
    m_lines->InsertAt(start, nullptr, size - count);
  } else if (count > size) {
    m_lines->RemoveAt(start, count - size);
  }
  for (int j = 0; j < size; ++j) {
    auto* l = static_cast<CVRKLadderCmtLine*>(lines->GetAt(j));
    // A cell made outside the program (a program rebuilt from an
    // instruction list read from the controller) belongs to it from now
    // on: its dialogs reach the device map and the catalogue through it.
    for (int c = 0; l != nullptr && m_pContainer != nullptr && c < l->GetSize(); ++c) {
      CDiagramEntity* cell = l->GetCell(c);
      if (cell != nullptr && cell->GetParent() == nullptr) cell->SetParent(m_pContainer);
    }
    if (start + j < GetSize()) {
      m_lines->SetAt(start + j, l);
    } else {
      m_lines->Add(l);
    }
  }
  // Slots the replaced range left past the end of a short grid.
  for (int i = 0; i < GetSize(); ++i) {
    // Also covers null entries in the given array, so that the grid ends up with a real line in
    // each slot.
    if (GetCmtLine(i) == nullptr) m_lines->SetAt(i, NewLine());
  }
  while (GetSize() < n) m_lines->Add(NewLine());
  // Only empty ladder lines are trimmed: a line holding cells stays.
  while (GetSize() > n && IsEmptyLadderLine(GetSize() - 1) == 1) {
    delete GetCmtLine(GetSize() - 1);
    m_lines->RemoveAt(GetSize() - 1);
  }
  return 1;
}

// With deleteCells 0 the line is only taken out and the caller has to keep its pointer. Other
// values delete it, and exactly 1 also refills the grid with empty lines up to the maximum.
int CVRKLadderCmtManager::DelLine(int line, int deleteCells) {
  if (line < 0 || line >= GetSize()) return 0;
  if (deleteCells != 0) delete GetCmtLine(line);
  m_lines->RemoveAt(line);
  if (deleteCells == 1) return AddLineObArray(m_nMaxLine - 1);
  return 1;
}

void CVRKLadderCmtManager::DeleteLine(int start, int count) {
  if (start < 0 || count <= 0 || start >= GetSize()) return;
  const int last = std::min(GetSize(), start + count);
  for (int i = start; i < last; ++i) delete GetCmtLine(i);
  m_lines->RemoveAt(start, last - start);
}

void CVRKLadderCmtManager::DeleteBlockRange(int start, int count) {
  if (start >= GetSize() || count <= 0) return;
  DeleteLine(start, count);
}

void CVRKLadderCmtManager::InsertBlockRange(int at, CObArray* lines) {
  if (lines == nullptr || lines->IsEmpty()) return;
  // Nothing is replaced or trimmed, so the grid grows by the number of lines passed in.
  m_lines->InsertAt(at, lines);
}

void CVRKLadderCmtManager::ReplaceCmtLine(int line, CVRKLadderCmtLine* newLine) {
  if (GetCmtLine(line) == nullptr) return;
  // Without this test the line would be deleted and then stored again. When the index has no line,
  // the method has already returned and newLine stays with the caller.
  if (GetCmtLine(line) == newLine) return;
  delete GetCmtLine(line);
  m_lines->SetAt(line, newLine);
}

void CVRKLadderCmtManager::RefreshLineColNumber() { RefreshLineColNumber(0, GetSize() - 1); }

// Writes each cell's present position into its save numbers only; the line, column and original
// numbers stay as they are. The range is clipped to the grid.
void CVRKLadderCmtManager::RefreshLineColNumber(int from, int to) {
  for (int l = std::max(from, 0); l <= std::min(to, GetSize() - 1); ++l) {
    const CVRKLadderCmtLine* line = GetCmtLine(l);
    if (line == nullptr) continue;
    int c = 0;
    for (CObject* object : *line) {
      if (object != nullptr) {
        auto* cell = static_cast<CDiagramEntity*>(object);
        cell->SetSaveLineNo(l);
        cell->SetSaveColNo(c);
      }
      ++c;
    }
  }
}

// Looks at slots only, so a rung comment without cells does not count. Returns -1 when no line
// holds a cell.
int CVRKLadderCmtManager::GetLastCellLine() const {
  for (int l = GetSize() - 1; l >= 0; --l) {
    const CVRKLadderCmtLine* line = GetCmtLine(l);
    if (line != nullptr && HoldsCell(*line)) return l;
  }
  return -1;
}

int CVRKLadderCmtManager::GetLastCmtIndex() const {
  for (int l = GetSize() - 1; l >= 0; --l) {
    const CVRKLadderCmtLine* line = GetCmtLine(l);
    if (line != nullptr && line->GetLineKind() != 1 && line->IsNothing() == 1) return l;
  }
  // With no match the result is one past the last line, not -1, and callers that add to it start
  // from there.
  return GetSize();
}

int CVRKLadderCmtManager::GetFreeLineCount() const {
  // Counts the empty lines at the bottom as well as those not created yet. With a maximum of 100
  // and 40 lines of which the last 5 are empty, used drops to 35 and 65 are free.
  int used = GetSize();
  while (used > 0 && IsEmptyLadderLine(used - 1) == 1) --used;
  return std::max(m_nMaxLine - used, 0);
}

int CVRKLadderCmtManager::IsRungComment(int line) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line);
  return l != nullptr && l->GetLineKind() == 1 ? 1 : 0;
}

// ---------------------------------------------------------------- END

int CVRKLadderCmtManager::AddEndAppCmd(int line, int) {
  if (m_pAppCommand == nullptr || line < 0) return 0;
  CObArray built;
  {
    CVRKLadderEntityAppCmd probe;
    probe.SetLadderCode(kBoxCode);
    if (m_pAppCommand->AppCommandAnal(QStringLiteral("END")) != 1) return 0;
    m_pAppCommand->MakeAttrCommand(&probe, built);
  }
  // Holds the built cells so that an early return frees those not yet placed. Objects that are not
  // diagram cells are deleted in the loop.
  std::vector<std::unique_ptr<CDiagramEntity>> cells;
  for (CObject* object : built) {
    auto* cell = dynamic_cast<CDiagramEntity*>(object);
    if (cell == nullptr) delete object;
    cells.emplace_back(cell);
  }
  // The cells now belong to the vector, so the array must let go of its pointers.
  built.RemoveAll();
  std::erase(cells, nullptr);
  const int k = static_cast<int>(cells.size());
  if (k == 0 || k > m_nColCount) return 0;
  int lastLine = line;
  for (std::unique_ptr<CDiagramEntity>& cell : cells) {
    const int boxLine = line + cell->GetLineOffsetNo();
    // Right-aligns the command: with 20 columns and k = 2, column offsets 0 and 1 land in columns
    // 18 and 19.
    const int col = m_nColCount + cell->GetColOffsetNo() - k;
    if (AddLineObArrayEnd(boxLine, 2) == 0 || GetCmtLine(boxLine, col) == nullptr) return 0;
    cell->SetParent(m_pContainer);
    PutCell(boxLine, col, cell.release());
    lastLine = std::max(lastLine, boxLine);
  }
  // Runs the wire from the left edge up to the command, on the lowest line it reaches.
  for (int c = 0; c < m_nColCount - k; ++c) PutCell(lastLine, c, NewHLink());
  // Needed when the line existed before, because AddLineObArrayEnd sets the kind on new lines
  // only.
  GetCmtLine(lastLine)->SetLineKind(2);
  if (m_pNMManager != nullptr) m_pNMManager->RefreshRealNmemonic(line, 0);
  return 1;
}

int CVRKLadderCmtManager::IsEndLine(int line) const {
  const CVRKLadderCmtLine* l = GetCmtLine(line);
  if (l == nullptr || l->GetLineKind() == 1 || !HoldsCell(*l)) return 0;
  for (const CObject* object : *l) {
    if (object == nullptr) continue;
    const auto* cell = static_cast<const CDiagramEntity*>(object);
    if (cell->GetLadderCode() == kBoxCode && cell->GetCommandID() == kEndCommandId) return 1;
  }
  return 0;
}

int CVRKLadderCmtManager::GetEndLadderLineNo() const { return GetEndLadderLineNo(0, GetSize() - 1); }

int CVRKLadderCmtManager::GetEndLadderLineNo(int from, int to) const {
  // Searches upwards, so the lowest END in the range is found; -1 means there is none.
  for (int l = std::min(to, GetSize() - 1); l >= std::max(from, 0); --l) {
    if (IsEndLine(l) == 1) return l;
  }
  return -1;
}

// Moves END up by deleting the lines between to and endLine, all of which must be empty; a comment
// among them stops the move before anything changes.
int CVRKLadderCmtManager::MoveEndToLastLine(int, int endLine, int to) {
  if (IsEndLine(endLine) == 0 || to < 0 || to >= endLine) return 0;
  for (int l = to; l < endLine; ++l) {
    if (IsEmptyLadderLine(l) == 0) return 0;
  }
  for (int i = 0; i < endLine - to; ++i) {
    DelLine(to, 1);
    if (m_pNMManager != nullptr) m_pNMManager->DelLine(to);
  }
  return 1;
}

int CVRKLadderCmtManager::AddRungComment(int line, const QString& text, int mode) {
  const CVRKLadderCmtLine* current = GetCmtLine(line);
  // Read before mode 2 inserts, since the index then names the new line, which has to take over
  // this kind.
  const int userKind = current != nullptr ? current->GetUserFuncKind() : 0;
  CVRKLadderCmtLine* target = nullptr;
  // Mode 2 inserts a fresh line, also directly after the last one; mode 3 grows the grid as far as
  // needed; other modes need the line to exist.
  if (mode == 2) {
    if (line < 0 || line > GetSize()) return 0;
    target = NewLine();
    target->SetUserFuncKind(userKind);
    m_lines->InsertAt(line, static_cast<CObject*>(target));
  } else if (mode == 3) {
    if (line < 0 || AddLineObArray(line) == 0) return 0;
    target = GetCmtLine(line);
  } else {
    target = GetCmtLine(line);
  }
  if (target == nullptr) return 0;
  target->SetLineKind(1);
  target->SetRungComment(text);
  return 1;
}

// ---------------------------------------------------------------- user functions

int CVRKLadderCmtManager::GetMyUserFunctionKind(int line) const {
  for (int l = std::min(line, GetSize() - 1); l >= 0; --l) {
    const CVRKLadderCmtLine* cl = GetCmtLine(l);
    if (cl == nullptr) continue;
    if (cl->GetUserFuncKind() == 1) return 2;
    if (cl->GetUserFuncKind() == 3) return 0;
  }
  return 0;
}

namespace {

const CDiagramEntity* CellAt(CObArray* cells, int i) {
  return cells != nullptr ? dynamic_cast<const CDiagramEntity*>(cells->GetAt(i)) : nullptr;
}

// The last line the function's cells reach below its first line.
int LastRelativeLine(CVRKUserFuncEntity* f) {
  int last = 0;
  for (CObArray* cells : {f->GetHeader(), f->GetBody(), f->GetReturn()}) {
    for (int i = 0; i < cells->GetSize(); ++i) {
      if (const CDiagramEntity* c = CellAt(cells, i)) last = std::max(last, c->GetLineNo());
    }
  }
  return last;
}

}  // namespace

// The function's cells carry line numbers relative to its first line, so adding line gives the
// grid position. The output line numbers are written only when a matching cell is found; otherwise
// they keep the caller's values.
int CVRKLadderCmtManager::AddUserFunction(CVRKLadderCmtViewManager*, int line, int& headerLine, int& bodyFirst,
                                          int& bodyLast, int& returnLine, int, int, CVRKUserFuncEntity* function) {
  if (function == nullptr || function->GetHeader()->IsEmpty() || line < 0) return 0;
  // Every line the function needs must fit before anything changes.
  if (AddLineObArray(line + LastRelativeLine(function)) == 0) return 0;

  // Places a clone of the cell; the function keeps its own.
  const auto place = [this](const CDiagramEntity* source, int toLine, int toCol) {
    if (source == nullptr || GetCmtLine(toLine, toCol) == nullptr) return;
    std::unique_ptr<CDiagramEntity> copy = const_cast<CDiagramEntity*>(source)->Clone();
    if (!copy) return;
    PutCell(toLine, toCol, copy.release());
    GetCmtLine(toLine)->SetUserFuncKind(0);
  };

  CObArray* header = function->GetHeader();
  const int headerCount = header->GetSize();
  for (int i = 0; i < headerCount; ++i) {
    const CDiagramEntity* c = CellAt(header, i);
    if (c == nullptr) continue;
    const int at = line + c->GetLineNo();
    place(c, at, c->GetColNo());
    // Only the line of the first header cell is linked to the function object.
    if (i == 0 && GetCmtLine(at) != nullptr) GetCmtLine(at)->SetUserFuncEntity(function);
    headerLine = at;
  }
  // Fills the header line to the right of its cells; this relies on headerLine having been set by
  // the loop above.
  for (int c = headerCount; c < m_nColCount; ++c) PutCell(headerLine, c, NewHLink());

  CObArray* body = function->GetBody();
  for (int i = 0; i < body->GetSize(); ++i) {
    const CDiagramEntity* c = CellAt(body, i);
    if (c == nullptr) continue;
    const int at = line + c->GetLineNo();
    place(c, at, c->GetColNo());
    if (i == 0) bodyFirst = at;
    bodyLast = at;
  }

  CObArray* ret = function->GetReturn();
  const int returnCount = ret->GetSize();
  bool anyReturn = false;
  for (int i = 0; i < returnCount; ++i) {
    const CDiagramEntity* c = CellAt(ret, i);
    if (c == nullptr) continue;
    const int at = line + c->GetLineNo();
    // Right-aligns the return cells: with 20 columns and two entries, columns 0 and 1 become 18
    // and 19.
    place(c, at, m_nColCount + c->GetColNo() - returnCount);
    returnLine = at;
    anyReturn = true;
  }
  // Without a placed return cell, returnLine would still be the caller's value and the links would
  // overwrite some other line.
  if (anyReturn) {
    for (int c = 0; c < m_nColCount - returnCount; ++c) PutCell(returnLine, c, NewHLink());
  }
  return 1;
}

// Works out the lines a function would take if placed just after GetLastCmtIndex, using the same
// offsets as AddUserFunction but leaving the grid alone. It does not check that those lines fit.
int CVRKLadderCmtManager::GetUserFunctionInfo(CVRKLadderCmtViewManager*, int& firstLine, int& headerLine,
                                              int& bodyFirst, int& bodyLast, int& returnLine, int, int,
                                              CVRKUserFuncEntity* function) const {
  if (function == nullptr || function->GetHeader()->IsEmpty()) return 0;
  firstLine = GetLastCmtIndex() + 1;
  CObArray* header = function->GetHeader();
  for (int i = 0; i < header->GetSize(); ++i) {
    if (const CDiagramEntity* c = CellAt(header, i)) headerLine = firstLine + c->GetLineNo();
  }
  CObArray* body = function->GetBody();
  for (int i = 0; i < body->GetSize(); ++i) {
    const CDiagramEntity* c = CellAt(body, i);
    if (c == nullptr) continue;
    if (i == 0) bodyFirst = firstLine + c->GetLineNo();
    bodyLast = firstLine + c->GetLineNo();
  }
  CObArray* ret = function->GetReturn();
  for (int i = 0; i < ret->GetSize(); ++i) {
    if (const CDiagramEntity* c = CellAt(ret, i)) returnLine = firstLine + c->GetLineNo();
  }
  return 1;
}
