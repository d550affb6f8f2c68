#pragma once
// The blocks of one program's instruction list, in program order, with the
// numbering kept over them: each block's first list row and start step, the
// sequence numbers of runs of rung comments, the row and step totals.
//
// Three numberings are never mixed: a line is a ladder grid line, a row a row
// of the instruction-list view (one per instruction, one per rung-comment or
// empty block), a step a program step. An index is a block's place in the
// list.
//
// A block holds a line when start line <= line <= end line (plain blocks
// have no lines and hold none), a row when its row count is not 0 and first
// row <= row < first row + row count, a step when start step <= step <
// start step + step count. Lookups by line walk in list order and stop at the
// first block that starts after the line.
//
// The list does not own its blocks: the instruction-list manager that embeds
// it deletes them (ClearAll, DeleteBlock). It never holds null: adding or
// inserting null does nothing. Indexes are checked: outside the list a
// lookup answers null or -1 and a change does nothing.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "ObArray.h"

class CDiagramEntity;
class CVRKBlockNmemonicData;
class CVRKDeviceContainer;
class CVRKLadderCmtManager;
class CVRKRealNmemonicData;

class CVRKBlockNmemonicDataList : public CObArray {
 public:
  CVRKBlockNmemonicDataList() = default;
  CVRKBlockNmemonicDataList(const CVRKBlockNmemonicDataList&) = delete;
  CVRKBlockNmemonicDataList& operator=(const CVRKBlockNmemonicDataList&) = delete;

  // Null is refused (-1, nothing inserted).
  int Add(CVRKBlockNmemonicData* block);
  void InsertAt(int index, CVRKBlockNmemonicData* block);

  void SetCmtManager(CVRKLadderCmtManager* grid) { m_pGrid = grid; }
  CVRKLadderCmtManager* GetCmtManager() const { return m_pGrid; }
  // Totals set by the renumbering.
  int GetiItemCount() const { return m_niItemCount; }
  int GetLastStepCount() const { return m_nStepCount; }

  // ---- Numbering ----
  // Rows, start steps and rung-comment sequence numbers from the top; blocks
  // recounted with Rebuild (RebuildDataListForLadder: with RebuildForLadder,
  // which takes lines from the cells and keeps the steps).
  void RebuildDataList();
  void RebuildDataListForLadder();
  // Start step + step count of the last block; -1 for an empty list.
  int GetLastStepNo() const;
  // The step at which block `index` starts: where block index - 1 ends; 0
  // for an index below 1 or past the block count.
  int BX_GetTotalStepNo(int index) const;
  // Where the blocks before the first one starting at or after the line end;
  // the total when none starts there; 0 when that is the first block.
  int BX_GetTotalStepNoFromLineNo(int line) const;
  // First block's start step and last block's end step over index ..
  // index + count - 1 (a rung comment ends at its start step); 1. -1, -1 and
  // 0 when count <= 0 or the range leaves the list.
  int GetUndoStepNo(int index, int count, int& first, int& last) const;

  // ---- Blocks by line ----
  CVRKBlockNmemonicData* GetBlockNmemonicDataFromIndex(int index) const;
  // The block holding the line and its index; without one: null, and index
  // := the first block that starts after the line (-1 when none).
  CVRKBlockNmemonicData* BX_GetBlockNmemonicData(int line, int& index) const;
  CVRKBlockNmemonicData* GetBlockNmemonicData(int line) const;
  // First block holding the line or starting after it; -1 when none.
  int GetBlockIndex(int line) const;
  // First block starting after the line; -1 when none.
  int GetBlockOverIndex(int line) const;
  // Block holding the line; -1 when none.
  int BX_GetBlockIndexFromLineNo(int line) const;
  // In the blocks holding the line, the instruction on that line (block
  // start line + offset line) at the column; the block when asked.
  CVRKRealNmemonicData* GetRealNmemonicData(int line, int column) const;
  CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int line, int column) const;
  // The step of the instruction at the grid position; -1 when none.
  int GetStepNo(int line, int column) const;
  // Both positions' steps and 1; -1, -1 and 0 unless both have one.
  int GetBlockStepNo(int& step1, int& step2, int line1, int column1, int line2, int column2) const;
  // Smallest and largest line of the instructions (of the array) that have
  // cells; -1, -1 when none has.
  void BX_GetNmemonicArrayStartEndLineNo(const CObArray& instructions, int& first, int& last) const;

  // ---- Blocks by row ----
  // Null when the row is at or past the row total; else the block holding it.
  CVRKBlockNmemonicData* GetBlockByiItem(int row) const;
  // The block holding the row and its index (-1 when none).
  CVRKBlockNmemonicData* FindBlockByiItem(int row, int& index) const;

  // ---- Blocks and instructions by step ----
  // Block holding the step, stopping at the first that starts after it; -1.
  int GetBlockIndexFromStepNo(int step) const;
  // The instruction starting at the step in the blocks whose range, end
  // counted in, reaches the step; stops at a block that starts after it.
  // The block is where it was found, else the first block reaching the step.
  CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int step) const;
  // The instruction starting at the step, searched from block `index` on;
  // index := the block where it was found.
  CVRKRealNmemonicData* GetRealNmemonicDataFromStepNo(int step, int& index) const;
  // Start step of the block after the one holding the step (the first block
  // when none holds it); -1 when there is none.
  int GetNextRungStepNo(int step) const;
  // Rung-comment blocks directly before the block holding the step.
  int GetRungBlockCount(int step) const;
  // Absolute step of the block's instruction that has the cell; 0 when none.
  int BX_GetStepNoFromEntity(CVRKBlockNmemonicData* block, CDiagramEntity* cell) const;

  // ---- Comments and labels ----
  // Rung comment n (0 = first) of the run before the block holding the step:
  // its text and line, 1. "NOTHING" and 0 when the run is shorter; 0 when no
  // block holds the step.
  int GetRungComment(QString& text, int& line, int step, int n) const;
  // 1 when a label definition of a rung has the name.
  int FindLabelName(const QString& name) const;

  // Download texts of the blocks from `first` through `last`, see the
  // manager.
  int BX_GetDownloadCodeString(QString& text, CVRKBlockNmemonicData* first, CVRKBlockNmemonicData* last) const;

  // ---- Download texts, checksum, program image ----
  // One text per instruction, line comment or rung comment whose step lies
  // in fromStep..toStep (both counted), in program order; the count. 0 and
  // the array untouched for a program without rows; else it is emptied
  // first.
  int MakeDownloadData(int fromStep, int toStep, QStringList* texts) const;
  int MakeDownloadLineComment(int fromStep, int toStep, QStringList* texts) const;
  int MakeDownloadRungComment(int fromStep, int toStep, QStringList* texts) const;
  // Widens the operand codes of the instructions in the step range.
  void RemakeDownloadCode(int fromStep, int toStep);
  // The 32-bit (wrapping) sum of the blocks' checksums.
  quint32 GetProgramCRC() const;
  // The array becomes the program image; its length.
  int MakeBin(QByteArray& out) const;
  // Replaces the list by the image's blocks, renumbered; the bytes read. A
  // damaged image leaves the list empty and gives 0.
  int ParsingBin(QByteArrayView image, CVRKDeviceContainer* devices);

  // ---- Changes ----
  // From index + 1 on, every block that is not a rung comment starts at the
  // step, which grows by its step count.
  void UpdateBlockStartStepNo(int index, int step);
  // Every block from the index on: lines grow by count (mode 1) or shrink.
  void UpdateStartLineNo(int index, int count, int mode);
  // Deletes the block at the index and renumbers the start steps after it;
  // 0 outside the list.
  int DeleteBlock(int index);
  // Deletes the first block that starts (mode 1) or ends (other modes) at the
  // line, renumbers the start steps after it and, with lines, moves the
  // blocks after it up one line. Returns its index; -1 when the walk meets a
  // block that starts (ends) after the line first, or none matches.
  int DeleteBlock(int line, int mode, int withLines);
  // Deletes every block with its instructions.
  void ClearAll();

 private:
  static bool HoldsLine(const CVRKBlockNmemonicData* block, int line);
  void Renumber(bool forLadder);

  CVRKLadderCmtManager* m_pGrid = nullptr;
  int m_niItemCount = 0;
  int m_nStepCount = 0;
};
