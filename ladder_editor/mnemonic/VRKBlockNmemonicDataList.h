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
// Line order: every block with lines has 0 <= start line <= end line and
// starts below the end of the one before it, plain blocks have no lines
// (-1). The list knows whether it is in line order: its own changes keep
// that knowledge where they can check it on the spot, any other change of
// the list or of a block's kind or lines makes it look again (one pass) when
// asked. While it is in line order, lookups by line search by halves; while
// it is not (the instruction-list editor asks in such states), they walk.
//
// The list does not own its blocks: the instruction-list manager that embeds
// it deletes them (ClearAll, DeleteBlock). It never holds null: adding or
// inserting null does nothing. Indexes are checked: outside the list a
// lookup answers null or -1 and a change does nothing.
//
// Line shifts and step renumbering after an edit cost the edited place, not
// the blocks after it: the list keeps its blocks in runs of consecutive
// blocks that share a shift of lines and steps (CVRKBlockShift), so moving
// every later block moves a few runs. It also knows which neighbours' steps
// do not follow on from each other (none, once renumbered): renumbering
// from a block then moves the blocks after it together. A change it cannot
// follow (a block's steps set from outside) makes it renumber block by
// block once.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"

class CDiagramEntity;
class CVRKDeviceContainer;
class CVRKLadderCmtManager;
class CVRKRealNmemonicData;

class CVRKBlockNmemonicDataList : public CObArray {
 public:
  CVRKBlockNmemonicDataList() = default;
  // The blocks still held take their numbers back into themselves.
  ~CVRKBlockNmemonicDataList() override;
  CVRKBlockNmemonicDataList(const CVRKBlockNmemonicDataList&) = delete;
  CVRKBlockNmemonicDataList& operator=(const CVRKBlockNmemonicDataList&) = delete;

  // Null is refused (-1, nothing inserted).
  int Add(CVRKBlockNmemonicData* block);
  void InsertAt(int index, CVRKBlockNmemonicData* block);
  // The array's changes, counted for the line order.
  void SetAt(int index, CObject* object);
  void RemoveAt(int index, int count = 1);
  void RemoveAll();
  void SetSize(int size);
  // Not offered: the list takes blocks one by one.
  void InsertAt(int index, const CObArray* other) = delete;
  int Append(const CObArray& other) = delete;
  void Copy(const CObArray& other) = delete;

  // True when the blocks stand in line order (see above).
  bool IsInLineOrder() const;
  // The index of the first block whose end line is at or after the line;
  // the block count when there is none.
  int GetFirstIndexEndingFrom(int line) const;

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
  // Instructions by grid position (PositionKey), in one sorted array.
  class PositionMap {
   public:
    using value_type = std::pair<qint64, CVRKRealNmemonicData*>;
    using const_iterator = std::vector<value_type>::const_iterator;
    // The entry of the key, or end().
    const_iterator find(qint64 key) const {
      const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                       [](const value_type& e, qint64 k) { return e.first < k; });
      return it != entries_.end() && it->first == key ? it : entries_.end();
    }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }

   private:
    friend class CVRKBlockNmemonicDataList;
    std::vector<value_type> entries_;
  };
  // What GetRealNmemonicData (line, column) finds, for every position it
  // finds something at, from one walk of the list.
  PositionMap MapRealNmemonicDataByPosition() const;
  static qint64 PositionKey(int line, int column) {
    return static_cast<qint64>((static_cast<quint64>(static_cast<quint32>(line)) << 32) |
                               static_cast<quint32>(column));
  }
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
  // The block holding the row and its index (-1 when none). Searches the
  // row index of the last renumbering while it matches the list.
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

  // ---- Blocks made from converted rungs ----
  // The instruction arrays given to these operations hold instructions the
  // caller owns. Afterwards the array is empty: its instructions went into
  // the new block or, where nothing was placed, were deleted.
  //
  // A block from the instructions, for the grid line `startLine`: a rung
  // block (instructions in order, offset lines from the start line, step
  // offsets summed into `stepCount`), or, when that grid line carries a rung
  // comment, a rung-comment block (its text, 0 steps; the instructions are
  // deleted). Rung OK is 1 when every instruction's is. Start step and lines
  // are the caller's to set. Null, instructions untouched, when the grid has
  // no line there.
  std::unique_ptr<CVRKBlockNmemonicData> BX_CreateBlock(CObArray& instructions, int& stepCount, int startLine,
                                                        int endLine) const;
  // Inserts the block made from the instructions at the index (appended for
  // -1 or an index at or past the end) and renumbers the start steps after
  // it; 1. 0, nothing changed, when no block could be made.
  int BX_InsertBlock(CObArray& instructions, int index, int startLine, int endLine);
  // Replaces the block at the index by the one made from the instructions,
  // deletes the old one and renumbers from the index; 1. 0, nothing changed,
  // for an index outside the list or when no block could be made.
  int BX_ChangeEditBlock(CObArray& instructions, int index, int startLine, int endLine);
  // Appends a rung block made directly from the instructions (no grid
  // lookup); it starts where the last block that is not a rung comment
  // ends (0 when there is none); 1.
  int BX_AppendBlock(CObArray& instructions, int startLine, int endLine);
  int AppendBlock(CObArray& instructions, int startLine, int endLine) {
    return BX_AppendBlock(instructions, startLine, endLine);
  }
  // The same block inserted at the index, starting where the nearest block
  // before it that is not a rung comment ends; the blocks after it are
  // renumbered (UpdateBlockStartStepNo). 0 for an index outside 0..size.
  int InsertBlock(CObArray& instructions, int index, int startLine, int endLine);
  // Deletes and removes the block at the index, renumbering from the index;
  // 0 for an index outside the list.
  int BX_DeleteBlock(int index);
  // Deletes a block the caller already took out of the list, with its
  // instructions; 1.
  int BX_DeleteBlock(CVRKBlockNmemonicData* block);
  // Deletes the block's instructions (the block stays); 1.
  int BX_DeleteRealNmemonicData(CVRKBlockNmemonicData* block);
  int DeleteRealNmemonicData(CVRKBlockNmemonicData* block) { return BX_DeleteRealNmemonicData(block); }

  // ---- Blocks by line ----
  // Deletes the block holding the line; 0 when none does.
  int BX_DeleteBlockFromLineNo(int line);
  // Deletes the block holding each line of from..to; 1.
  int BX_DeleteBlockFromLineNo(int fromLine, int toLine);
  // Deletes the blocks holding the lines between a and b; 0.
  int BX_MoveLine(int a, int b);
  // The block holding the old line gets start and end line := line; 0 when
  // no block holds the old line.
  int BX_EndMoveLineNo(int line, int oldLine);
  // Deletes every block holding a line of first..last and leaves the start
  // steps after them as they were: the caller renumbers (a block inserted
  // there does). Returns the index where the first one stood, -1 for none.
  int BX_DeleteBlocksKeepingSteps(int firstLine, int lastLine);
  // Deletes every block holding a line of first..last. With keep the block
  // at the index stays; without, the index names a place in the list (-1:
  // the end). Returns where that block or place is afterwards.
  int DeleteBlocksInLines(int firstLine, int lastLine, int index, bool keep);

  // ---- Line shifts ----
  // count lines were inserted (mode 1) or deleted (other modes) at the line:
  // the first block ending at or after the line takes the change (inside
  // it, the offset lines of its instructions at or after the line move),
  // every later block moves by count. 0 when no block ends there. Plain
  // blocks are passed over; UpdateLineNo shifts them too.
  int BX_UpdateLineNo(int line, int count, int mode);
  int UpdateLineNo(int line, int count, int mode);
  // Every block from the index on that is not a plain block: lines grow by
  // count (mode 1) or shrink.
  void BX_UpdateStartLineNo(int index, int count, int mode);
  // From the index on each block, rung comments included, starts where the
  // block before it ends (0 for the first block).
  void BX_UpdateBlockStartStepNo(int index);

  // ---- Rung comments ----
  // A rung-comment block for the grid line, before the first block starting
  // after the line (without shift) or before the first block not entirely
  // above it (with shift: that block and all after it move down one line).
  // The new block's lines are the line itself. 1, or 0 when nothing was
  // inserted.
  int InsertRungCommentBlock(const QString& text, int line, int shift);

 private:
  static bool HoldsLine(const CVRKBlockNmemonicData* block, int line);
  // Line order: whether it is still known (nothing changed since it was
  // last found), remembering a finding, and whether the block at the index
  // fits between its neighbours.
  bool LineOrderKnown() const;
  void NoteLineOrder(int state) const;
  void KeepLineOrder(bool wasOrdered, int index) const;
  bool FitsInLineOrder(int index) const;
  // In line order: the first index at or after `from` holding a block with
  // lines whose end line is at or after the line; the block count for none.
  int SearchEndingFrom(int line) const;
  void InsertKeepingOrder(int index, CVRKBlockNmemonicData* block, bool wasOrdered);
  void ReplaceKeepingOrder(int index, CVRKBlockNmemonicData* block, bool wasOrdered);
  // Counts the list in or out of the block's lists.
  static void Hold(CObject* object, int delta);
  int ShiftLines(int line, int count, int mode, bool skipPlain);
  // A rung block of the instructions with offsets from the start line.
  static std::unique_ptr<CVRKBlockNmemonicData> MakeRungBlock(CObArray& instructions, int& stepCount,
                                                              int startLine);
  void Renumber(bool forLadder);

  // ---- Runs of blocks sharing a shift ----
  struct Run : CVRKBlockShift {
    int size = 0;
  };
  static constexpr int kRunSize = 64;
  static Run* RunOf(const CVRKBlockNmemonicData* block);
  // Whether the runs stand; they are made (kRunSize blocks each) when they
  // do not, unless a null entry or a block of another list's run is held.
  bool EnsureRuns();
  // Every block takes its numbers back into itself; no runs.
  void DropRuns();
  // The block at the index joins the run of its neighbour (a new run in an
  // empty list); leaves the run it is in.
  void JoinRun(int index);
  void LeaveRun(CVRKBlockNmemonicData* block);
  void SplitRun(Run* run);
  // Every block from the index on: lines grow by `lines` (plain blocks
  // aside), start steps by `steps`.
  void ShiftFrom(int index, int lines, int steps);

  // ---- Steps that follow on ----
  // Pair i (i >= 1) follows on when block i starts where block i - 1 ends.
  bool PairFollowsOn(int i) const;
  // The known breaks up to date with the blocks' step epoch; false when not
  // known.
  bool StepBreaksKnown() const;
  void NoteStepBreaks();
  // A pair checked on the spot: noted as a break or not.
  void CheckPair(int i);
  // Every pair from 1 to `to` checked (breaks beyond are dropped).
  void CheckPairsUpTo(int to);
  void ForgetStepBreaks();
  // The row index of the last renumbering: per block index, the block and
  // its first row and row count then. Lookups by row search it and check
  // the entry against the list; an entry the list no longer matches sends
  // the lookup back to the walk.
  struct RowEntry {
    const CObject* block;
    int begin;
    int count;
  };
  int FindByRowIndex(int row) const;

  CVRKLadderCmtManager* m_pGrid = nullptr;
  std::vector<RowEntry> m_rowIndex;
  // The runs in list order, when made; the array changes at which making
  // them was refused.
  std::vector<std::unique_ptr<Run>> m_runs;
  bool m_bRuns = false;
  unsigned m_nRunsRefused = ~0u;
  // The pairs whose steps do not follow on, in order (see PairFollowsOn),
  // while known: a handful at most, more is not known.
  static constexpr std::size_t kMaxStepBreaks = 16;
  std::vector<int> m_stepBreaks;
  bool m_bStepBreaksKnown = false;
  unsigned long long m_nStepBreaksEpoch = 0;
  // Changes of the array; the line order as last found (0 unknown, 1 in
  // order, 2 not) with the array changes and block layout epoch then.
  unsigned m_nChanges = 0;
  mutable int m_nLineOrder = 0;
  mutable unsigned m_nLineOrderChanges = 0;
  mutable unsigned long long m_nLineOrderEpoch = 0;
  int m_niItemCount = 0;
  int m_nStepCount = 0;
};
