#pragma once
// One instruction of the instruction list: its id, texts, operands, download
// code, line comment, its place in the ladder grid and its step numbers.
//
// Ownership:
//  - the parent block is a link; the block that holds the instruction owns it;
//  - the operand records (CVRKUsedDeviceEntity) belong to the cells that carry
//    the operands; the instruction never deletes them, except the records it
//    made itself reading a program image, which it keeps until it is bound to
//    its cells or deleted;
//  - the cells belong to the ladder grid, except while the delete-cells flag is
//    set (copies with cloned cells): the instruction then deletes them with
//    itself.
//
// Indexes are checked: an index outside an array reads null, 0 or an empty
// text, and a write there changes nothing (unless the operation appends).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "foundation/shared_data/WordArray.h"

class CDiagramEntity;
class CVRKBlockNmemonicData;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKUsedDeviceEntity;
namespace kv::nmemonic_image {
class Texts;
class Writer;
}

class CVRKRealNmemonicData : public CObject {
 public:
  CVRKRealNmemonicData();
  ~CVRKRealNmemonicData() override;
  CVRKRealNmemonicData(const CVRKRealNmemonicData&) = delete;
  CVRKRealNmemonicData& operator=(const CVRKRealNmemonicData&) = delete;

  // Instructions come from the cell pool, as the cells do: a program's list
  // holds tens of thousands of them, made and freed with the program.
  static void* operator new(std::size_t size);
  static void operator delete(void* record, std::size_t size) noexcept;

  // Instruction ids the records and the block list look at.
  static constexpr int kIdNop = 0x0000;
  static constexpr int kIdMPush = 0x0A07;
  static constexpr int kIdMLoad = 0x0A08;
  static constexpr int kIdMPop = 0x0A09;
  static constexpr int kIdEnd = 0xFFFF;

  // Parent block (set by the block's recount).
  CVRKBlockNmemonicData* GetParentBlockData() const { return m_pParentBlock; }
  void SetParentBlockData(CVRKBlockNmemonicData* block) { m_pParentBlock = block; }

  int GetRungOK() const { return m_nRungOK; }
  void SetRungOK(int v) { m_nRungOK = v; }

  // Stores the flag and marks the first cell, when there is one.
  int IsBreakPoint() const { return m_nBreakPoint; }
  void SetBreakPoint(int flag);

  int GetSpareNo() const { return m_nSpareNo; }
  void SetSpareNo(int v) { m_nSpareNo = v; }
  int GetStepCount() const { return m_nStepCount; }
  void SetStepCount(int v) { m_nStepCount = v; }
  // Step relative to the start step of the parent block.
  int GetStepAZ() const { return m_nStepAZ; }
  void SetStepAZ(int v) { m_nStepAZ = v; }

  // The 16-bit instruction id, widened (END reads 65535).
  int GetCommandID() const { return m_nCommandID; }
  void SetCommandID(int id) { m_nCommandID = static_cast<quint16>(id & 0xFFFF); }

  QString GetCommandName() const { return m_strCommandName; }
  void GetCommandName(QString& out) const { out = m_strCommandName; }
  void SetCommandName(const QString& v) { m_strCommandName = v; }
  QString GetNmemonicCode() const { return m_strNmemonicCode; }
  void GetNMemonicCode(QString& out) const { out = m_strNmemonicCode; }
  void SetNmemonicCode(const QString& v) { m_strNmemonicCode = v; }
  void SetNMemonicCode(const QString& v) { m_strNmemonicCode = v; }
  QString GetNMemonicName() const { return m_strNMemonicName; }
  void SetNMemonicName(const QString& v) { m_strNMemonicName = v; }
  QString GetSpareText() const { return m_strSpare; }
  void SetSpareText(const QString& v) { m_strSpare = v; }
  // The download text: for jumps, labels, calls and FOR the form built from
  // the reference number, else the stored text ("0000" for a NOP filler).
  QString GetDownloadCode() const;
  QString GetStoredDownloadCode() const { return m_strDownloadCode; }
  void SetDownloadCode(const QString& v) { m_strDownloadCode = v; }
  // The stored text becomes the id and the operand codes; the MCS-form flag
  // is cleared.
  void MakeDownloadCode();
  // For the loads and ORs that have an MCS form: the stored text becomes the
  // MCS id and the operand codes, and the flag is set. Others stay as they are.
  void MakeMCSDownloadCode();
  // 1 when the stored text is one the id and the operand records make: the
  // id, or its MCS form, followed by the operands' codes. Jumps, labels,
  // calls and FOR, whose text is built from the reference number when it is
  // read, and an instruction of no steps without text (a refused one that
  // sends nothing) pass as well. 0 for any other text.
  int StoredDownloadCodeIsMade() const;
  // The 16-bit groups of the download text added into a 32-bit sum.
  quint32 GetProgramCRC() const;
  // Rebuilds the download text with the wider operand codes, reading the old
  // text along the operand texts of the mnemonic name. A text too short for
  // its operands stays as it was.
  void RemakeDownloadCode();
  // The line-comment download text of the first cell's line comment; empty
  // when there is no cell or no comment.
  QString GetDownloadLineComment() const;

  // The instruction's record of the program image, appended; its length.
  int MakeBin(QByteArray& out) const;
  // The same record through the writer of a whole image.
  void WriteImage(kv::nmemonic_image::Writer& out) const;
  // Reads one record from the start of the bytes, binding operand devices in
  // the map (none without one); the bytes read, 0 for a damaged record (the
  // instruction is then as it was).
  int ParsingBin(QByteArrayView bytes, CVRKDeviceContainer* devices);
  // The same into a new instruction, with the texts of the records read
  // before; after a damaged record (0) the instruction is to be dropped.
  int ReadImage(QByteArrayView bytes, CVRKDeviceContainer* devices, kv::nmemonic_image::Texts& texts);
  // Binds the instruction to its cells: the cell list becomes the cells and,
  // when every operand cell index names one of them, the operand records and
  // texts become the cells' own. Otherwise the operands stay as they were.
  // Returns 1 when the operands were taken from the cells.
  int RelinkCells(const CObArray& cells);
  // The same for cells already known as cells.
  int RelinkCells(std::span<CDiagramEntity* const> cells);
  // Operand records the instruction made itself (read from an image).
  int GetOwnedOperandCount() const { return static_cast<int>(m_ownedOperands.size()); }

  // The operand count the catalogue gave. The const form answers the number
  // of operand texts instead.
  int GetOperandCount() { return m_nOperandCount; }
  int GetOperandCount() const { return static_cast<int>(m_arrOperandName.size()); }
  void SetOperandCount(int v) { m_nOperandCount = v; }

  // Index, in the cell list, of the cell that carries operand i.
  CWordArray* GetOperandCellIndex() { return &m_arrOperandCellIndex; }
  const CWordArray* GetOperandCellIndex() const { return &m_arrOperandCellIndex; }
  void AddOperandCellIndex(int index) { m_arrOperandCellIndex.Add(static_cast<quint16>(index)); }

  // Operand texts. GetOpName answers an empty text outside the texts.
  QString GetOpName(int i) const;
  void GetOperandName(QString& out, int i) const;
  // Replaces text i; past the end, appends empty texts up to i, then the text.
  // A negative index changes nothing.
  void SetOpName(int i, const QString& text);
  void AddOperandName(const QString& text) { m_arrOperandName.append(text); }
  const QStringList& GetOperandNames() const { return m_arrOperandName; }
  // Empties operand texts and operand records; count and cell indexes stay.
  void DeleteAllOperandInfo();

  // Every operand record whose device or index register is the old device
  // gets the new one and rebuilds its text; in every operand text the old
  // device's name becomes the new one's. Nothing when either is null.
  void ReplaceOperand(CVRKDeviceEntity* oldDevice, CVRKDeviceEntity* newDevice);

  // Operand records (not owned). Null outside the array.
  CVRKUsedDeviceEntity* GetUsedDeviceEntity(int i) const;
  // Replaces entry i, or appends past the end; a negative index changes nothing.
  void SetUsedDeviceEntity(int i, CVRKUsedDeviceEntity* device);
  int GetUsedDeviceEntityCount() const { return static_cast<int>(m_arrUsedDevice.size()); }

  // Cells, the first one first. Null outside the list.
  CDiagramEntity* GetAtDiagramEntity(int i) const;
  CObArray* GetDiagramEntityPtr() { return &m_arrCells; }
  const CObArray* GetDiagramEntityPtr() const { return &m_arrCells; }
  int GetSizeOfDiagramEntity() const { return m_arrCells.GetSize(); }
  // Replaces cell i, or appends past the end; a negative index changes nothing.
  void SetDiagramEntity(int i, CDiagramEntity* cell);
  // The cell list becomes a copy of the array (whose entries must be cells;
  // anything else is taken as null). With operand cell indexes, the operand
  // records and texts are taken again from the cells they name: a missing
  // cell gives a null record and an empty text.
  void SetDiagramEntity(const CObArray& cells);

  // Stores the text; the first cell gets the same comment and its original
  // line and column are set to its current ones.
  QString GetLineComment() const { return m_strLineComment; }
  void GetLineComment(QString& out) const { out = m_strLineComment; }
  void SetLineComment(const QString& text);

  // Grid position of the first cell. SetLineNo and SetLadderLineNo both set
  // the line and the ladder line; SetLadderColNo the column and the ladder
  // column.
  int GetLineNo() const { return m_nLineNo; }
  void SetLineNo(int v) { m_nLineNo = m_nLadderLineNo = v; }
  void SetLadderLineNo(int v) { m_nLineNo = m_nLadderLineNo = v; }
  int GetColNo() const { return m_nColNo; }
  void SetColNo(int v) { m_nColNo = v; }
  void SetLadderColNo(int v) { m_nColNo = m_nLadderColNo = v; }
  int GetOffsetLineNo() const { return m_nOffsetLineNo; }
  void SetOffsetLineNo(int v) { m_nOffsetLineNo = v; }
  int GetFillHLineStartColNo() const { return m_nFillHLineStartColNo; }
  void SetFillHLineStartColNo(int v) { m_nFillHLineStartColNo = v; }

  int IsOnlyThisCommand() const { return m_nOnlyThis; }
  void IsOnlyThisCommand(int v) { m_nOnlyThis = v; }
  int IsOutputCommand() const { return m_nOutput; }
  void IsOutputCommand(int v) { m_nOutput = v; }
  int IsLeftSideCommand() const { return m_nLeftSide; }
  void IsLeftSideCommand(int v) { m_nLeftSide = v; }

  // Place and size of an application box, for the rebuilder.
  int GetLadderLineNo() const { return m_nLadderLineNo; }
  int GetLadderColNo() const { return m_nLadderColNo; }
  int GetLadderHeight() const { return m_nLadderHeight; }
  void SetLadderHeight(int v) { m_nLadderHeight = v; }
  int GetLadderWidth() const { return m_nLadderWidth; }
  void SetLadderWidth(int v) { m_nLadderWidth = v; }
  int GetLinkLineNo() const { return m_nLinkLineNo; }
  void SetLinkLineNo(int v) { m_nLinkLineNo = v; }
  int GetLinkColNo() const { return m_nLinkColNo; }
  void SetLinkColNo(int v) { m_nLinkColNo = v; }

  // Label number, or step distance to the matching instruction; -1 unmatched.
  int GetReferenceNo() const { return m_nReferenceNo; }
  void SetReferenceNo(int v) { m_nReferenceNo = v; }
  int IsDeleteItem() const { return m_nDeleteItem; }
  void SetDeleteItem(int v) { m_nDeleteItem = v; }
  int GetUserFuncKind() const { return m_nUserFuncKind; }
  void SetUserFuncKind(int v) { m_nUserFuncKind = v; }
  // 1 while the download code holds the MCS form of the id.
  int GetChangeMCRCode() const { return m_nChangeMCRCode; }
  void SetChangeMCRCode(int v) { m_nChangeMCRCode = v; }
  // While set, the instruction owns its cells.
  int GetDeleteDiagramEntity() const { return m_nDeleteDiagramEntity; }
  void SetDeleteDiagramEntity(int v) { m_nDeleteDiagramEntity = v; }

  // Predicates on the id.
  int IsNop() const { return m_nCommandID == kIdNop ? 1 : 0; }
  int IsLoad() const { return InRange(0x10, 0x13); }
  int IsAnd() const { return InRange(0x20, 0x23); }
  int IsAndLoad() const { return m_nCommandID == 0x24 ? 1 : 0; }
  int IsOr() const { return InRange(0x30, 0x33); }
  int IsOrLoad() const { return m_nCommandID == 0x34 ? 1 : 0; }
  int IsMPush() const { return m_nCommandID == kIdMPush ? 1 : 0; }
  int IsMLoad() const { return m_nCommandID == kIdMLoad ? 1 : 0; }
  int IsMPop() const { return m_nCommandID == kIdMPop ? 1 : 0; }
  // LABEL, SUBRT and FUNC: the definitions of a jump or call target.
  int IsLabel() const;
  // The first operand text of a jump, call or label instruction; else empty.
  QString GetLabelName() const;

  // Cells whose input (output) flag is set.
  int GetInputCount() const;
  int GetOutputCount() const;

  // Absolute step: the parent's start step plus the step offset; the step
  // after the instruction adds its step count. -1 without a parent.
  int GetRealStepNo() const;
  int GetRealNextStepNo() const;

  // Copies into an existing record: everything but the parent, the MCS-form
  // flag and the delete-cells flag; the target's break point and delete mark
  // become 0 and the operand cell indexes are appended. With `full` also the
  // operand texts and records (the same record objects) and clones of the
  // cells, up to the first null cell; the target owns the clones only once
  // the caller sets its delete-cells flag. The source never changes.
  void CopyTo(CVRKRealNmemonicData* target, int full) const;

 private:
  int InRange(int first, int last) const { return (m_nCommandID >= first && m_nCommandID <= last) ? 1 : 0; }

  CVRKBlockNmemonicData* m_pParentBlock = nullptr;
  int m_nRungOK = 0;
  int m_nBreakPoint = 0;
  int m_nSpareNo = -1;
  int m_nStepCount = -1;
  int m_nStepAZ = -1;
  quint16 m_nCommandID = 0;
  QString m_strCommandName;
  QString m_strNmemonicCode;
  QString m_strNMemonicName;
  QString m_strSpare;
  QString m_strDownloadCode;
  int m_nOperandCount = 0;
  CWordArray m_arrOperandCellIndex;
  QStringList m_arrOperandName;
  // Most instructions have one or two operands: they are kept in place.
  QVarLengthArray<CVRKUsedDeviceEntity*, 2> m_arrUsedDevice;
  CObArray m_arrCells;
  QString m_strLineComment;
  int m_nLineNo = -1;
  int m_nColNo = -1;
  int m_nOffsetLineNo = 0;
  int m_nFillHLineStartColNo = -1;
  int m_nOnlyThis = 0;
  int m_nOutput = 0;
  int m_nLeftSide = 0;
  int m_nLadderLineNo = -1;
  int m_nLadderColNo = -1;
  int m_nLadderHeight = -1;
  int m_nLadderWidth = -1;
  int m_nLinkLineNo = -1;
  int m_nLinkColNo = -1;
  int m_nReferenceNo = -1;
  int m_nDeleteItem = 0;
  int m_nUserFuncKind = 0;
  int m_nChangeMCRCode = 0;
  int m_nDeleteDiagramEntity = 0;
  QVarLengthArray<std::unique_ptr<CVRKUsedDeviceEntity>, 2> m_ownedOperands;
};
