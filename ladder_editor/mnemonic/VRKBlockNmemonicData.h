#pragma once
// One block of the instruction list: a rung (kind 0, the instructions of one
// ladder rung), a rung comment (kind 1) or a plain block (kind -999: NOP
// fillers and instructions bound to no rung, with no ladder lines).
//
// The block owns its instructions and deletes them with itself. SetAtData,
// RemoveAtItem, RemoveAllItemDataArray and MoveArray hand pointers over
// without deleting: the caller then holds what was taken out. SetSize deletes
// the instructions it drops.
//
// Rows are rows of the instruction-list view (one per instruction, one for an
// empty or rung-comment block); steps are program steps.
//
// Indexes are checked: outside the array a getter answers null and a setter
// or removal changes nothing.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/ObjArray.h"

class CVRKDeviceContainer;
class CVRKRealNmemonicData;
namespace kv::nmemonic_image {
class Texts;
class Writer;
}

// A shift a block list keeps for a run of its blocks at once, so that
// moving every later block by some lines or steps touches the runs, not the
// blocks: `lines` is added to the start and end lines of the run's blocks
// that have lines (not plain blocks), `steps` to the start steps of all of
// them. A block outside a list has none; its getters and setters speak
// the numbers themselves either way.
struct CVRKBlockShift {
  int lines = 0;
  int steps = 0;
};

class CVRKBlockNmemonicData : public CObject {
 public:
  static constexpr int kKindRung = 0;
  static constexpr int kKindRungComment = 1;
  static constexpr int kKindPlain = -999;

  CVRKBlockNmemonicData() = default;
  ~CVRKBlockNmemonicData() override;
  CVRKBlockNmemonicData(const CVRKBlockNmemonicData&) = delete;
  CVRKBlockNmemonicData& operator=(const CVRKBlockNmemonicData&) = delete;

  int GetBlockKind() const { return m_nBlockKind; }
  void SetBlockKind(int v) {
    // A plain block takes no line shift: its lines stay what they were.
    const int start = GetBlockStartLineNo();
    const int end = GetBlockEndLineNo();
    m_nBlockKind = v;
    m_nStartLineNo = start - LineShift();
    m_nEndLineNo = end - LineShift();
    LayoutChanged();
  }
  void GetRungComment(QString& out) const { out = m_strRungComment; }
  QString GetRungComment() const { return m_strRungComment; }
  void SetRungComment(const QString& v) { m_strRungComment = v; }
  // Place within a run of consecutive rung comments, 0 for the first.
  int GetRungCommentIndex() const { return m_nRungCommentIndex; }
  void SetRungCommentIndex(int v) { m_nRungCommentIndex = v; }

  int GetBlockStartStepNo() const { return m_nStartStepNo + StepShift(); }
  int GetStartStepNo() const { return GetBlockStartStepNo(); }
  void SetBlockStartStepNo(int v) {
    m_nStartStepNo = v - StepShift();
    StepsChanged();
  }
  void SetStartStepNo(int v) { SetBlockStartStepNo(v); }
  int GetBlockStepCount() const { return m_nStepCount; }
  int GetStepCount() const { return m_nStepCount; }
  void SetBlockStepCount(int v) {
    m_nStepCount = v;
    StepsChanged();
  }
  void SetStepCount(int v) { SetBlockStepCount(v); }
  int GetBlockStartLineNo() const { return m_nStartLineNo + LineShift(); }
  void SetBlockStartLineNo(int v) {
    m_nStartLineNo = v - LineShift();
    LayoutChanged();
  }
  int GetBlockEndLineNo() const { return m_nEndLineNo + LineShift(); }
  void SetBlockEndLineNo(int v) {
    m_nEndLineNo = v - LineShift();
    LayoutChanged();
  }
  // Grows with every change of the kind or lines of a block that stands in a
  // block list: a list that knew its blocks in line order learns from it
  // that they may no longer be.
  static unsigned long long LayoutEpoch() { return s_nLayoutEpoch; }
  // The same for changes of the start step or step count: a list that knew
  // its steps to follow on from each other learns that they may not.
  static unsigned long long StepEpoch() { return s_nStepEpoch; }
  int GetBlockError() const { return m_nBlockError; }
  int IsBlockError() const { return m_nBlockError; }
  void SetBlockError(int v) { m_nBlockError = v; }

  int GetiItemBegin() const { return m_niItemBegin; }
  void SetiItemBegin(int v) { m_niItemBegin = v; }
  // Recomputes the row count (the instruction count, 1 when empty), stores
  // and returns it.
  int GetiItemCount();
  void SetiItemCount(int v) { m_niItemCount = v; }
  // The stored row count, as the last recount left it.
  int GetStoredItemCount() const { return m_niItemCount; }
  int GetiItemEnd() const { return m_niItemBegin + m_niItemCount - 1; }

  // The instructions, in step order. The array owns them.
  CObjArray* GetRealNmemonicDataList() { return &m_arrData; }
  const CObjArray* GetRealNmemonicDataList() const { return &m_arrData; }
  int GetDataCount() const { return m_arrData.GetSize(); }

  int IsRungOK() const { return m_nRungOK; }
  void IsRungOK(int v) { m_nRungOK = v; }
  void SetIsRungOK(int v) { m_nRungOK = v; }
  int IsDeleteItem() const { return m_nDeleteItem; }
  void SetDeleteItem(int v) { m_nDeleteItem = v; }
  // A temporary part cut out of a list block; its instructions belong to the
  // list block.
  int IsCreatedPasteProc() const { return m_nCreatedPasteProc; }
  void SetCreatedPasteProc(int v) { m_nCreatedPasteProc = v; }

  // Instruction i; null outside the array.
  CVRKRealNmemonicData* GetAtData(int i) const;
  // Replaces the pointer at i without deleting the old one.
  void SetAtData(int i, CVRKRealNmemonicData* data);
  void SetAt(int i, CVRKRealNmemonicData* data) { SetAtData(i, data); }
  // The instruction at list row `row`; null outside the block's instructions.
  CVRKRealNmemonicData* GetiItem(int row) const;
  // Inserts at row - first row, or appends when that is past the end; the
  // row count becomes the instruction count. A row before the block inserts
  // nothing and the caller keeps the instruction.
  void InsertItem(int row, CVRKRealNmemonicData* data);
  // Appends and recounts; 1.
  int AddNew(int unused, CVRKRealNmemonicData* data);
  // Deletes and removes the instruction at the row.
  void DeleteItem(int row);
  // Removes n pointers from index i without deleting them.
  void RemoveAtItem(int i, int n);
  void RemoveAllItemDataArray() { m_arrData.RemoveAll(); }
  // New entries are null; dropped instructions are deleted.
  void SetSize(int n);
  // Hands every instruction from the row on to the end of the target and
  // recounts both blocks.
  void MoveArray(int row, CVRKBlockNmemonicData* target);
  // Append and MoveAllTo as AddNew and MoveArray from the first row, but
  // without counting rows and steps again: for a builder that adds many
  // instructions one by one and then counts each block once (Rebuild).
  // The instructions moved know their new block.
  void Append(CVRKRealNmemonicData* data);
  void MoveAllTo(CVRKBlockNmemonicData* target);

  // First, last instruction that is not NOP; null when none.
  CVRKRealNmemonicData* GetFirstData() const;
  CVRKRealNmemonicData* GetLastData() const;
  // The instruction whose absolute step is the step; null in a rung-comment
  // block.
  CVRKRealNmemonicData* GetItemByStepNo(int step) const;

  // End line - start line + 1; 0 when either is negative.
  int GetLadderLineSize() const;
  int IsCommand() const { return m_nBlockKind == kKindRung ? 1 : 0; }
  int IsRungCommentBlock() const { return m_nBlockKind == kKindRungComment ? 1 : 0; }
  int IsAllNOP();
  int IsLastNOP() const;
  // The first instruction that is not NOP is a load (0x10..0x13) or a
  // comparison load (0x1030..0x104F).
  int IsFirstLoadCommand() const;
  int IsInMxxxCommand() const;
  int IsInOutputCommand() const;
  int IsInLeastOneOutput() const;
  int LastBlockIsOutput() const { return m_arrData.GetSize() > 0 ? 1 : 0; }
  int IsInStepNo(int step) const;
  int IsIniItem(int row) const;

  // Appends the download text of each present instruction, in order.
  void GetDownloadCode(QString& text) const;
  // Sum of the instructions' checksums; 0 for rung comments and plain blocks.
  quint32 GetProgramCRC() const;

  // The block's record of the program image with its instruction records,
  // appended; its length. A rung comment is written cut to 128 characters.
  int MakeBin(QByteArray& out) const;
  // The same record through the writer of a whole image.
  void WriteImage(kv::nmemonic_image::Writer& out) const;
  // Reads one record with its instructions from the start of the bytes into
  // an empty block; the bytes read, 0 for a damaged record.
  int ParsingBin(QByteArrayView bytes, CVRKDeviceContainer* devices);
  // The same into a new block, with the texts of the records read before;
  // after a damaged record (0) the block is to be dropped.
  int ReadImage(QByteArrayView bytes, CVRKDeviceContainer* devices, kv::nmemonic_image::Texts& texts);

  // Recount of step offsets and parents; the block's step count.
  void Rebuild();
  // Recount of lines from the cells; steps stay.
  void RebuildForLadder();
  // Judges whether the rung is complete; stores and returns the flag.
  int CompileGoodRung();
  // Copies the block's fields (not its instructions nor the created-by-paste
  // flag); the target's delete mark becomes 0.
  void CopyTo(CVRKBlockNmemonicData* target) const;

 private:
  friend class CVRKBlockNmemonicDataList;
  void LayoutChanged() {
    if (m_nListRefs > 0) ++s_nLayoutEpoch;
  }
  void StepsChanged() {
    if (m_nListRefs > 0) ++s_nStepEpoch;
  }
  int LineShift() const { return m_pShift != nullptr && m_nBlockKind != kKindPlain ? m_pShift->lines : 0; }
  int StepShift() const { return m_pShift != nullptr ? m_pShift->steps : 0; }
  // The start step and lines given as the numbers themselves, stored less
  // the shift, without telling the lists.
  void StorePlaces(int startStep, int startLine, int endLine) {
    m_nStartStepNo = startStep - StepShift();
    m_nStartLineNo = startLine - LineShift();
    m_nEndLineNo = endLine - LineShift();
  }
  // Takes the shift (null: none), keeping the numbers the block speaks.
  void TakeShift(const CVRKBlockShift* shift) {
    const int step = GetBlockStartStepNo();
    const int start = GetBlockStartLineNo();
    const int end = GetBlockEndLineNo();
    m_pShift = shift;
    StorePlaces(step, start, end);
  }
  static unsigned long long s_nLayoutEpoch;
  static unsigned long long s_nStepEpoch;
  // The block lists that hold the block (kept by the lists).
  int m_nListRefs = 0;
  // The shift of the run this block belongs to in the list that holds it
  // (set by that list); null outside a list.
  const CVRKBlockShift* m_pShift = nullptr;

  int m_nBlockKind = kKindRung;
  QString m_strRungComment;
  int m_nRungCommentIndex = 0;
  int m_nStartStepNo = -1;
  int m_nStepCount = 0;
  int m_nStartLineNo = -1;
  int m_nEndLineNo = -1;
  int m_nBlockError = 0;
  int m_niItemBegin = 0;
  int m_niItemCount = 0;
  CObjArray m_arrData;
  int m_nRungOK = 0;
  int m_nDeleteItem = 0;
  int m_nCreatedPasteProc = 0;
};
