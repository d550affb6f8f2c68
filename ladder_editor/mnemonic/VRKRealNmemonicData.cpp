/*
 * Holds one instruction as parallel lists of operand texts, operand device records and ladder
 * cells, tied together by cell indexes that say which cell carries which operand. Handing over a
 * whole cell array refills texts and records from the cells those indexes name. Breakpoint and
 * line comment are stored here and passed on to the first cell. Record and cell pointers are plain
 * links unless the owned-record list or the delete flag says otherwise, and both copying and
 * destruction depend on that difference.
 */
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"

#include <algorithm>
#include <memory>

#include "foundation/device_map/DeleteEachOnce.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/model/CellPool.h"
#include "ladder_editor/model/DiagramEntity.h"

CVRKRealNmemonicData::CVRKRealNmemonicData() = default;

void* CVRKRealNmemonicData::operator new(std::size_t size) { return kv::CellPool::New(size); }

// The destructor is virtual, so the size passed here is that of the object's real type, and a
// derived record goes back to the pool with the size it was taken with.
void CVRKRealNmemonicData::operator delete(void* record, std::size_t size) noexcept {
  kv::CellPool::Delete(record, size);
}

// The cells go in the body, before the members are destroyed, so records in m_ownedOperands are
// still alive while the cells are being deleted.
CVRKRealNmemonicData::~CVRKRealNmemonicData() {
  if (m_nDeleteDiagramEntity == 0) return;
  // Each cell once, even when listed twice.
  kv::DeleteEachOnce(m_arrCells);
}

void CVRKRealNmemonicData::SetBreakPoint(int flag) {
  m_nBreakPoint = flag;
  if (CDiagramEntity* first = GetAtDiagramEntity(0)) first->SetBreakPoint(flag);
}

QString CVRKRealNmemonicData::GetOpName(int i) const {
  return (i >= 0 && i < m_arrOperandName.size()) ? m_arrOperandName.at(i) : QString();
}

void CVRKRealNmemonicData::GetOperandName(QString& out, int i) const { out = GetOpName(i); }

// With one text stored and i = 3, the loop appends two empty texts, and the new text then lands at
// index 3.
void CVRKRealNmemonicData::SetOpName(int i, const QString& text) {
  if (i < 0) return;
  while (m_arrOperandName.size() < i) m_arrOperandName.append(QString());
  if (i < m_arrOperandName.size()) {
    m_arrOperandName[i] = text;
  } else {
    m_arrOperandName.append(text);
  }
}

// Frees no record: the device list holds plain pointers, and records the instruction made itself
// stay alive in m_ownedOperands.
void CVRKRealNmemonicData::DeleteAllOperandInfo() {
  m_arrUsedDevice.clear();
  m_arrOperandName.clear();
}

CVRKUsedDeviceEntity* CVRKRealNmemonicData::GetUsedDeviceEntity(int i) const {
  if (i < 0 || i >= GetUsedDeviceEntityCount()) return nullptr;
  return m_arrUsedDevice[i];
}

void CVRKRealNmemonicData::SetUsedDeviceEntity(int i, CVRKUsedDeviceEntity* device) {
  if (i < 0) return;
  if (i < GetUsedDeviceEntityCount()) {
    m_arrUsedDevice[i] = device;
  } else {
    // Any index past the end appends just one entry, without padding: with one record stored, i =
    // 5 writes to index 1.
    m_arrUsedDevice.push_back(device);
  }
}

CDiagramEntity* CVRKRealNmemonicData::GetAtDiagramEntity(int i) const {
  return dynamic_cast<CDiagramEntity*>(m_arrCells.GetAt(i));
}

void CVRKRealNmemonicData::SetDiagramEntity(int i, CDiagramEntity* cell) {
  if (i < 0) return;
  if (i < m_arrCells.GetSize()) {
    m_arrCells.SetAt(i, cell);
  } else {
    m_arrCells.Add(cell);
  }
}

void CVRKRealNmemonicData::SetDiagramEntity(const CObArray& cells) {
  m_arrCells.RemoveAll();
  // An entry that is not a cell is still added, as null, so later cells keep the positions the
  // operand cell indexes refer to.
  for (CObject* object : cells) m_arrCells.Add(dynamic_cast<CDiagramEntity*>(object));
  if (m_arrOperandCellIndex.IsEmpty()) return;
  DeleteAllOperandInfo();
  // One record and one text are added per index, even for a missing cell, so both lists stay in
  // step. Indexes 0 and 2 over cells A, B, C give the operands of A and C.
  for (const quint16 k : m_arrOperandCellIndex) {
    CDiagramEntity* cell = GetAtDiagramEntity(k);
    CVRKUsedDeviceEntity* device = cell != nullptr ? cell->GetUsedDeviceEntity() : nullptr;
    m_arrUsedDevice.push_back(device);
    m_arrOperandName.append(device != nullptr ? device->GetTextDevice() : QString());
  }
}

void CVRKRealNmemonicData::SetLineComment(const QString& text) {
  m_strLineComment = text;
  CDiagramEntity* first = GetAtDiagramEntity(0);
  if (first == nullptr) return;
  first->SetLineComment(text);
  first->SetOrgLineNo(first->GetLineNo());
  first->SetOrgColNo(first->GetColNo());
}

int CVRKRealNmemonicData::IsLabel() const {
  return (m_nCommandID == 0x901 || m_nCommandID == 0x903 || m_nCommandID == 0x905) ? 1 : 0;
}

QString CVRKRealNmemonicData::GetLabelName() const {
  const int id = m_nCommandID;
  // Wider than IsLabel: 0x900, 0x902 and 0x904, for example, carry a name in operand 0 but are not
  // labels.
  const bool named = (id >= 0x900 && id <= 0x905) || id == 0x940 || id == 0x941 || id == 0x966 || id == 0x967;
  return named ? GetOpName(0) : QString();
}

int CVRKRealNmemonicData::GetInputCount() const {
  int count = 0;
  for (CObject* object : m_arrCells) {
    const auto* cell = dynamic_cast<const CDiagramEntity*>(object);
    if (cell != nullptr && cell->GetInputFlag() != 0) ++count;
  }
  return count;
}

int CVRKRealNmemonicData::GetOutputCount() const {
  int count = 0;
  for (CObject* object : m_arrCells) {
    const auto* cell = dynamic_cast<const CDiagramEntity*>(object);
    if (cell != nullptr && cell->GetOutputFlag() != 0) ++count;
  }
  return count;
}

int CVRKRealNmemonicData::GetRealStepNo() const {
  if (m_pParentBlock == nullptr) return -1;
  return m_pParentBlock->GetBlockStartStepNo() + m_nStepAZ;
}

int CVRKRealNmemonicData::GetRealNextStepNo() const {
  // Needs its own parent check: otherwise the -1 from GetRealStepNo plus a step count of 2 would
  // give 1, which looks like a real step. With a block start of 100, offset 5 and count 2, the
  // results are 105 and 107.
  if (m_pParentBlock == nullptr) return -1;
  return GetRealStepNo() + m_nStepCount;
}

void CVRKRealNmemonicData::CopyTo(CVRKRealNmemonicData* target, int full) const {
  // Copying onto itself must do nothing, because the lists below are appended to and the break
  // point is reset.
  if (target == nullptr || target == this) return;
  target->m_nRungOK = m_nRungOK;
  target->m_nSpareNo = m_nSpareNo;
  target->m_nStepCount = m_nStepCount;
  target->m_nStepAZ = m_nStepAZ;
  target->m_nCommandID = m_nCommandID;
  target->m_strCommandName = m_strCommandName;
  target->m_strNmemonicCode = m_strNmemonicCode;
  target->m_strNMemonicName = m_strNMemonicName;
  target->m_strSpare = m_strSpare;
  target->m_strDownloadCode = m_strDownloadCode;
  target->m_nOperandCount = m_nOperandCount;
  target->m_arrOperandCellIndex.Append(m_arrOperandCellIndex);
  target->m_strLineComment = m_strLineComment;
  target->m_nLineNo = m_nLineNo;
  target->m_nColNo = m_nColNo;
  target->m_nOffsetLineNo = m_nOffsetLineNo;
  target->m_nFillHLineStartColNo = m_nFillHLineStartColNo;
  target->m_nOnlyThis = m_nOnlyThis;
  target->m_nOutput = m_nOutput;
  target->m_nLeftSide = m_nLeftSide;
  target->m_nLadderLineNo = m_nLadderLineNo;
  target->m_nLadderColNo = m_nLadderColNo;
  target->m_nLadderHeight = m_nLadderHeight;
  target->m_nLadderWidth = m_nLadderWidth;
  target->m_nLinkLineNo = m_nLinkLineNo;
  target->m_nLinkColNo = m_nLinkColNo;
  target->m_nReferenceNo = m_nReferenceNo;
  target->m_nUserFuncKind = m_nUserFuncKind;
  target->m_nBreakPoint = 0;
  target->m_nDeleteItem = 0;
  if (full == 0) return;
  // Texts, records and cells are appended, so their positions match the source only when the
  // target's lists start empty.
  target->m_arrOperandName.append(m_arrOperandName);
  for (CVRKUsedDeviceEntity* device : m_arrUsedDevice) {
    // A record this instruction made itself dies with it: the copy gets its
    // own.
    const bool owned = std::any_of(m_ownedOperands.begin(), m_ownedOperands.end(),
                                   [device](const auto& mine) { return mine.get() == device; });
    if (owned && device != nullptr) {
      // The plain pointer taken from the new owner stays valid when m_ownedOperands grows, since
      // only the unique_ptr moves, not the record. Records not owned here are shared with the
      // target.
      target->m_ownedOperands.push_back(device->Clone());
      device = target->m_ownedOperands.back().get();
    }
    target->m_arrUsedDevice.push_back(device);
  }
  for (CObject* object : m_arrCells) {
    auto* cell = dynamic_cast<CDiagramEntity*>(object);
    if (cell == nullptr) break;
    std::unique_ptr<CDiagramEntity> clone = cell->Clone();
    if (clone != nullptr) target->m_arrCells.Add(clone.release());
  }
}
