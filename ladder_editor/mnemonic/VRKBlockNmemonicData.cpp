/*
 * Holds one block's instructions and works out the numbers that depend on them: row count, step
 * count, each instruction's step offset and the ladder lines. AddNew and MoveArray call Rebuild
 * themselves, while the other editing methods leave step counts and offsets as they were until
 * Rebuild runs. Start step and lines are stored less the shift of the run the block belongs to, so
 * code here subtracts the shift when writing the fields. A change to a block that stands in a list
 * raises an epoch, which voids what the lists had concluded.
 */
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"

#include <algorithm>
#include <typeinfo>

#include "foundation/device_map/DeleteEachOnce.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"

// One pair of counters serves all blocks, so a change in one list makes the others check again
// too.
unsigned long long CVRKBlockNmemonicData::s_nLayoutEpoch = 0;
unsigned long long CVRKBlockNmemonicData::s_nStepEpoch = 0;

CVRKBlockNmemonicData::~CVRKBlockNmemonicData() {
  // Each instruction once, while the block is still whole.
  kv::DeleteEachOnce(m_arrData);
}

// An empty block still takes one row, so 0 instructions give 1. Rebuild stores the bare array
// size, and the list's renumbering calls this afterwards to correct it.
int CVRKBlockNmemonicData::GetiItemCount() {
  m_niItemCount = std::max(m_arrData.GetSize(), 1);
  return m_niItemCount;
}

// The null test must come first, because typeid throws on a dereferenced null pointer. An entry of
// another type comes back as null.
CVRKRealNmemonicData* CVRKBlockNmemonicData::GetAtData(int i) const {
  CObject* object = m_arrData.GetAt(i);
  // Almost every entry is a plain instruction: its exact type spares the
  // walk of the checked cast.
  if (object != nullptr && typeid(*object) == typeid(CVRKRealNmemonicData)) {
    return static_cast<CVRKRealNmemonicData*>(object);
  }
  return dynamic_cast<CVRKRealNmemonicData*>(object);
}

void CVRKBlockNmemonicData::SetAtData(int i, CVRKRealNmemonicData* data) { m_arrData.SetAt(i, data); }

CVRKRealNmemonicData* CVRKBlockNmemonicData::GetiItem(int row) const { return GetAtData(row - m_niItemBegin); }

// In a block beginning at row 10 with 3 instructions, row 11 inserts at index 1 and row 20 appends
// at index 3. Parent and step offsets are not set here; that takes a Rebuild.
void CVRKBlockNmemonicData::InsertItem(int row, CVRKRealNmemonicData* data) {
  const int i = row - m_niItemBegin;
  if (i < 0) return;
  if (i < m_arrData.GetSize()) {
    m_arrData.InsertAt(i, data);
  } else {
    m_arrData.Add(data);
  }
  m_niItemCount = m_arrData.GetSize();
}

int CVRKBlockNmemonicData::AddNew(int /*unused*/, CVRKRealNmemonicData* data) {
  m_arrData.Add(data);
  Rebuild();
  return 1;
}

void CVRKBlockNmemonicData::DeleteItem(int row) {
  const int i = row - m_niItemBegin;
  if (i < 0 || i >= m_arrData.GetSize()) return;
  CObject* data = m_arrData.GetAt(i);
  // Removed before the search, so that Find can meet only a further entry of the same pointer.
  m_arrData.RemoveAt(i);
  if (m_arrData.Find(data) < 0) delete data;  // still listed elsewhere: the array deletes it later
}

void CVRKBlockNmemonicData::RemoveAtItem(int i, int n) {
  if (n > 0) m_arrData.RemoveAt(i, n);
}

// Cuts from the end, so that no index still to be visited moves. With entries A, B, A cut to 1,
// the last A is found again at index 0 and kept, while B is deleted.
void CVRKBlockNmemonicData::SetSize(int n) {
  n = std::max(n, 0);
  for (int i = m_arrData.GetSize() - 1; i >= n; --i) {
    CObject* data = m_arrData.GetAt(i);
    m_arrData.RemoveAt(i);
    if (m_arrData.Find(data) < 0) delete data;
  }
  m_arrData.SetSize(n);
}

void CVRKBlockNmemonicData::MoveArray(int row, CVRKBlockNmemonicData* target) {
  const int i = row - m_niItemBegin;
  // A row just past the last instruction is allowed: nothing moves, but both blocks are recounted.
  if (target == nullptr || target == this || i < 0 || i > m_arrData.GetSize()) return;
  for (int k = i; k < m_arrData.GetSize(); ++k) target->m_arrData.Add(m_arrData.GetAt(k));
  m_arrData.RemoveAt(i, m_arrData.GetSize() - i);
  Rebuild();
  target->Rebuild();
}

void CVRKBlockNmemonicData::Append(CVRKRealNmemonicData* data) {
  m_arrData.Add(data);
  if (data != nullptr) data->SetParentBlockData(this);
}

void CVRKBlockNmemonicData::MoveAllTo(CVRKBlockNmemonicData* target) {
  if (target == nullptr || target == this) return;
  for (int k = 0; k < m_arrData.GetSize(); ++k) {
    target->m_arrData.Add(m_arrData.GetAt(k));
    if (CVRKRealNmemonicData* data = GetAtData(k)) data->SetParentBlockData(target);
  }
  // Comes last, because GetAtData(k) in the loop still reads this array.
  m_arrData.RemoveAll();
}

CVRKRealNmemonicData* CVRKBlockNmemonicData::GetFirstData() const {
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    CVRKRealNmemonicData* data = GetAtData(i);
    if (data != nullptr && data->IsNop() == 0) return data;
  }
  return nullptr;
}

CVRKRealNmemonicData* CVRKBlockNmemonicData::GetLastData() const {
  for (int i = m_arrData.GetSize() - 1; i >= 0; --i) {
    CVRKRealNmemonicData* data = GetAtData(i);
    if (data != nullptr && data->IsNop() == 0) return data;
  }
  return nullptr;
}

CVRKRealNmemonicData* CVRKBlockNmemonicData::GetItemByStepNo(int step) const {
  if (IsRungCommentBlock() != 0) return nullptr;
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    CVRKRealNmemonicData* data = GetAtData(i);
    if (data != nullptr && data->GetRealStepNo() == step) return data;
  }
  return nullptr;
}

int CVRKBlockNmemonicData::GetLadderLineSize() const {
  const int start = GetBlockStartLineNo();
  const int end = GetBlockEndLineNo();
  if (start < 0 || end < 0) return 0;
  return end - start + 1;
}

// Null entries do not count against it, so an empty block answers 1. The row count is refreshed on
// the way, which is why the method is not const.
int CVRKBlockNmemonicData::IsAllNOP() {
  if (IsRungCommentBlock() != 0) return 0;
  GetiItemCount();
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    const CVRKRealNmemonicData* data = GetAtData(i);
    if (data != nullptr && data->IsNop() == 0) return 0;
  }
  return 1;
}

int CVRKBlockNmemonicData::IsLastNOP() const {
  if (IsRungCommentBlock() != 0) return 0;
  // In an empty block the index is -1 and the entry null, so the answer is 0, unlike IsAllNOP.
  const CVRKRealNmemonicData* last = GetAtData(m_arrData.GetSize() - 1);
  return (last != nullptr && last->IsNop() != 0) ? 1 : 0;
}

int CVRKBlockNmemonicData::IsFirstLoadCommand() const {
  const CVRKRealNmemonicData* first = GetFirstData();
  if (first == nullptr) return 0;
  const int id = first->GetCommandID();
  return (first->IsLoad() != 0 || (id >= 0x1030 && id <= 0x104F)) ? 1 : 0;
}

int CVRKBlockNmemonicData::IsInMxxxCommand() const {
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    const CVRKRealNmemonicData* data = GetAtData(i);
    if (data != nullptr && (data->IsMPush() != 0 || data->IsMLoad() != 0 || data->IsMPop() != 0)) return 1;
  }
  return 0;
}

int CVRKBlockNmemonicData::IsInOutputCommand() const {
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    const CVRKRealNmemonicData* data = GetAtData(i);
    if (data != nullptr && (data->IsOutputCommand() != 0 || data->IsOnlyThisCommand() != 0)) return 1;
  }
  return 0;
}

int CVRKBlockNmemonicData::IsInLeastOneOutput() const {
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    const CVRKRealNmemonicData* data = GetAtData(i);
    if (data != nullptr && data->IsOutputCommand() != 0) return 1;
  }
  return 0;
}

int CVRKBlockNmemonicData::IsInStepNo(int step) const {
  if (IsRungCommentBlock() != 0) return 0;
  const int start = GetBlockStartStepNo();
  // The end is exclusive: start 10 with 4 steps holds 10 to 13, and a block of 0 steps holds none.
  return (start <= step && step < start + m_nStepCount) ? 1 : 0;
}

int CVRKBlockNmemonicData::IsIniItem(int row) const {
  return (m_niItemCount != 0 && m_niItemBegin <= row && row < m_niItemBegin + m_niItemCount) ? 1 : 0;
}

void CVRKBlockNmemonicData::GetDownloadCode(QString& text) const {
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    if (const CVRKRealNmemonicData* data = GetAtData(i)) text += data->GetDownloadCode();
  }
}

// The step count doubles as the running sum: instructions of 1, 2 and 3 steps get offsets 0, 1 and
// 3, and the block ends with 6.
void CVRKBlockNmemonicData::Rebuild() {
  m_nStepCount = 0;
  StepsChanged();
  m_niItemCount = m_arrData.GetSize();
  if (IsRungCommentBlock() != 0) {
    m_niItemCount = 1;
    return;
  }
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    CVRKRealNmemonicData* data = GetAtData(i);
    if (data == nullptr) continue;
    data->SetParentBlockData(this);
    data->SetStepAZ(m_nStepCount);
    m_nStepCount += data->GetStepCount();
  }
}

void CVRKBlockNmemonicData::RebuildForLadder() {
  m_niItemCount = m_arrData.GetSize();
  bool anyCell = false;
  for (int i = 0; i < m_arrData.GetSize(); ++i) {
    CVRKRealNmemonicData* data = GetAtData(i);
    if (data == nullptr) continue;
    data->SetParentBlockData(this);
    for (int c = 0; c < data->GetSizeOfDiagramEntity(); ++c) {
      const CDiagramEntity* cell = data->GetAtDiagramEntity(c);
      if (cell == nullptr) continue;
      const int line = cell->GetLineNo();
      if (c == 0) {
        data->SetLadderLineNo(line);
        data->SetColNo(cell->GetColNo());
      }
      // The rung reaches from its highest cell to its lowest: an output
      // may stand above the first contact (a rung whose first line begins
      // with links).
      if (!anyCell) {
        m_nStartLineNo = line - LineShift();
        m_nEndLineNo = line - LineShift();
        anyCell = true;
      } else {
        m_nStartLineNo = std::min(m_nStartLineNo, line - LineShift());
        m_nEndLineNo = std::max(m_nEndLineNo, line - LineShift());
      }
    }
  }
  // Each instruction's place within the rung follows its cells.
  for (int i = 0; anyCell && i < m_arrData.GetSize(); ++i) {
    CVRKRealNmemonicData* data = GetAtData(i);
    const CDiagramEntity* first = data != nullptr && data->GetSizeOfDiagramEntity() > 0 ? data->GetAtDiagramEntity(0) : nullptr;
    if (first != nullptr) data->SetOffsetLineNo(first->GetLineNo() - GetBlockStartLineNo());
  }
  // Without any cell the old lines stay and the lists are not told.
  if (anyCell) LayoutChanged();
  if (IsRungCommentBlock() != 0) m_niItemCount = 1;
}

int CVRKBlockNmemonicData::CompileGoodRung() {
  // The lambda lets each early return land in the stored flag.
  m_nRungOK = [this]() -> int {
    if (m_nBlockKind != kKindRung) return 1;
    const CVRKRealNmemonicData* last = GetLastData();
    if (last == nullptr) return 0;
    if (last->IsOnlyThisCommand() != 0 || last->IsLeftSideCommand() != 0) return 1;
    // depth counts open pushes; pending is 1 from a push, load or pop until the next output. Push,
    // output, load, output, pop, output passes, while push directly followed by pop fails. A push
    // is not tested for pending, so pushes may follow one another.
    int depth = 0;
    int pending = 0;
    for (int i = 0; i < m_arrData.GetSize(); ++i) {
      const CVRKRealNmemonicData* data = GetAtData(i);
      if (data == nullptr) continue;
      if (data->IsMPush() != 0) {
        ++depth;
        pending = 1;
      } else if (data->IsMLoad() != 0) {
        if (depth <= 0 || pending == 1) return 0;
        pending = 1;
      } else if (data->IsMPop() != 0) {
        if (depth <= 0 || pending == 1) return 0;
        --depth;
        pending = 1;
      } else if (data->IsOutputCommand() != 0) {
        pending = 0;
      }
    }
    if (depth > 0 || pending == 1) return 0;
    if (last->IsOutputCommand() != 0 && IsFirstLoadCommand() == 0) return 0;
    return 1;
  }();
  return m_nRungOK;
}

void CVRKBlockNmemonicData::CopyTo(CVRKBlockNmemonicData* target) const {
  if (target == nullptr || target == this) return;
  target->m_nBlockKind = m_nBlockKind;
  target->m_strRungComment = m_strRungComment;
  target->m_nStepCount = m_nStepCount;
  // Must follow the copy of the kind, on which the target's line shift depends. A start step
  // stored as 6 under shift 4 is passed as 10, and a target without a shift stores 10.
  target->StorePlaces(GetBlockStartStepNo(), GetBlockStartLineNo(), GetBlockEndLineNo());
  target->LayoutChanged();
  target->StepsChanged();
  target->m_nBlockError = m_nBlockError;
  target->m_niItemBegin = m_niItemBegin;
  target->m_niItemCount = m_niItemCount;
  target->m_nRungOK = m_nRungOK;
  target->m_nRungCommentIndex = m_nRungCommentIndex;
  target->m_nDeleteItem = 0;
}
