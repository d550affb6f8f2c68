#pragma once
// The undo stack of one program, oldest record first, with the pending
// record an edit is filling. The program container creates one and forwards
// its undo operations to it one to one (see VRKUndoData.h for the records).
//
// The depth is read on first use from the user profile, section "UNDO_INFO",
// key "MAX_COUNT" (default "10"; its first four characters as a decimal
// number, held to 10..100). SetUndoCount sets it unclamped and stores it.
//
// Line ranges past the grid's last line are cut at that line. The push
// operations and the cursor setters need a pending record (push gives 0
// without one); release and cancel without one do nothing.
//
// GUI thread only.

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/model/VRKUndoData.h"

class CObArray;
class CVRKLadderCmtLine;
class CVRKLadderCmtManager;
class CVRKLadderEntityContainer;
namespace kv {
class LadderInstructionList;
}

class CVRKUndoManager : public CObject {
 public:
  static constexpr int kDefaultCount = 10;
  static constexpr int kMinCount = 10;
  static constexpr int kMaxCount = 100;

  // The container whose grid, instruction list and modified flag the
  // records use; not owned.
  explicit CVRKUndoManager(CVRKLadderEntityContainer* container);
  ~CVRKUndoManager() override;
  CVRKUndoManager(const CVRKUndoManager&) = delete;
  CVRKUndoManager& operator=(const CVRKUndoManager&) = delete;

  // Makes the pending record (replacing any earlier one unpushed): with
  // ladder non-zero the class of the type (type 4 keeps `inserted`), none
  // for types 7, 8, 11 and others; with ladder 0 an instruction-list
  // record. 1 when one was made.
  int CreateUndo(int type, int ladder, int extra, int inserted);
  // Fills the pending ladder record with copies of what the edit touches:
  // the lines and the blocks of the rungs on them and on the lines just
  // above and below, which the edited cells may join.
  int PushUndoLadderData(int a1, int a2, int a3, int a4, int a5, int a6);
  int PushUndoLadderData(int firstLine, int position, int count) {
    return PushUndoLadderData(-1, -1, -1, firstLine, position, count);
  }
  // Fills the pending instruction-list record with copies of the blocks
  // (CVRKBlockNmemonicData) given.
  int PushUndoNmemonicData(const CObArray* blocks, int firstIndex, int firstLine);
  // The pending instruction-list record whose saved lines start at
  // `firstLine` keeps the lines down to `lastLine` too: an edit may replace
  // lines of links alone below its blocks (the branch an unfinished MPUSH
  // drew), and its undo puts them back.
  void SaveNmemonicLinesTo(int firstLine, int lastLine);
  // Completes the pending ladder record and pushes it.
  void ReleaseUndoLadderData();
  // The same for one step of the replace-all run `group`.
  void ReleaseUndoLadderData(unsigned long group);
  void ReleaseUndoNmemonicData(int a, int b);
  void ReleaseUndoNmemonicData(int a, int b, unsigned long group);
  // The two newest records are one action: an empty line inserted (type 4,
  // one line) and a placement on it (type 1 or 10) whose saved lines end at
  // that line. They become one record of type 10 that, undone, puts back
  // the blocks and lines the placement saved and takes the inserted line
  // out with the lines the placement added. 1 when joined; 0 leaves both.
  int JoinInsertedLineWithPlacement();
  void CancelUndoLadderData() { m_pending.reset(); }
  void SetUndoCursorPos(int index);
  // Keeps c1..c4; the first two are not used.
  void SetUndoCursorPos(int, int, int c1, int c2, int c3, int c4);

  // Takes the newest record off the stack (null when empty) and gives the
  // container the modified flag it had when the record was made.
  std::unique_ptr<CVRKUndoData> PopUndo();
  void DeleteAllUndo() { m_stack.clear(); }
  int IsUndoEmpty() const { return m_stack.empty() ? 1 : 0; }
  // 1 when the newest record is a step of the replace-all run `group` (or
  // a record of the run taken back with the step below it).
  int IsUndoPrevReplaceAll(unsigned long group) const;
  void SetUndoCount(int count);
  int GetUndoCount();

  // Inspection.
  int GetCount() const { return static_cast<int>(m_stack.size()); }
  CVRKUndoData* GetAt(int index) const;
  CVRKUndoData* GetPending() const { return m_pending.get(); }

 private:
  CVRKLadderCmtManager* Grid() const;
  kv::LadderInstructionList* List() const;
  int LastGridLine() const;
  void ReadCount();
  void Widen(int& first, int& last) const;
  void SaveLines(CVRKUndoDataSaved* record, int first, int last) const;
  // Copies of the grid's lines from..last, after those the record holds.
  void AppendSavedLines(CVRKUndoDataSaved* record, int from, int last) const;
  void SaveBlocks(CVRKUndoDataSaved* record, int first, int last) const;
  void SaveRange(CVRKUndoDataSaved* record, int first, int last, bool lines) const;
  // Index of the first block now covering first..last and their count.
  void BlocksNow(int first, int last, int& index, int& count) const;
  void CompleteLadder(CVRKUndoData* record) const;
  // The blocks the record's edit leaves reach back over the blocks without
  // lines just in front of them that it saved.
  void TakeInMovedBlocks(CVRKUndoDataSaved* record) const;
  void Trim();
  void Push();

  CVRKLadderEntityContainer* m_pContainer;
  std::unique_ptr<CVRKUndoData> m_pending;
  std::vector<std::unique_ptr<CVRKUndoData>> m_stack;
  int m_nMaxCount = -1;
};
