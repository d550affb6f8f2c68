#pragma once
// The undo records of a program. Before an edit the editor has the program
// container open a pending record of the edit's kind and fill it with copies
// of the ladder lines and instruction blocks the edit will touch; after the
// edit the record is completed with the blocks that now cover the range and
// pushed on the undo stack (VRKUndoManager.h). The replay belongs to the
// editors.
//
// Types: 1 edit, 2 delete, 3 move, 4 line insert, 5 paste insert, 6 user
// function, 9 one step of a replace-all run, 10 expand; the instruction-list
// editor also uses 7 (add rung comment) and 11 (add line).
//
// Saved lines are copies of grid lines with a clone of every cell (an empty
// slot where the grid had no line); saved blocks are copies of instruction
// blocks with copies of their instructions. A record owns both and deletes
// them with itself; ClearSavedData hands them over undeleted.

#include <QString>

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/ObjArray.h"

class CVRKLadderCmtLine;

class CVRKUndoData : public CObject {
 public:
  enum Type : int {
    kEdit = 1,
    kDelete = 2,
    kMoved = 3,
    kLineInsert = 4,
    kPasteInsert = 5,
    kUserFunc = 6,
    kAddRungComment = 7,
    kReplaceAll = 9,
    kExpanded = 10,
    kAddLine = 11,
  };

  CVRKUndoData() = default;
  ~CVRKUndoData() override = default;
  CVRKUndoData(const CVRKUndoData&) = delete;
  CVRKUndoData& operator=(const CVRKUndoData&) = delete;

  // The name of a type: "VRK_UNDO_EDIT" ... ; empty for 7, 11 and others.
  static QString TypeName(int type);

  // Empties the arrays of saved lines and blocks without deleting them: the
  // replay has taken them over. Nothing in records that save nothing.
  virtual void ClearSavedData() {}

  // The container's modified flag when the record was made.
  int m_nModified = 0;
  QString m_strName;
  // 1 for a ladder edit, 0 for an instruction-list edit.
  int m_nLadder = 0;
  // The third argument of CreateUndo.
  int m_nExtra = 0;
  int m_nType = 0;
  // Set on a record whose edit belongs to the record below it (one user
  // action that made both): undo takes them back together.
  int m_nWithPrevious = 0;
  // Set on each step of a replace-all run, with the run's id.
  int m_nGroup = 0;
  quint32 m_nGroupId = 0;
  // The instruction-list editor's cursor index.
  int m_nListCursor = -1;
  // The ladder editor's position: cursor column and view line, both
  // relative to the scroll origin, then the vertical and the horizontal
  // scroll position.
  int m_nCursor[4] = {-1, -1, -1, -1};
};

// The records that keep copies of lines and blocks.
class CVRKUndoDataSaved : public CVRKUndoData {
 public:
  void ClearSavedData() override {
    m_arrSavedLines.RemoveAll();
    m_arrSavedBlocks.RemoveAll();
  }

  // The range asked for: first line, position, line count. (Instruction-list
  // record: first block index, first line, block count given.)
  int m_nReqFirstLine = -1;
  int m_nPosition = -1;
  int m_nReqLineCount = -1;
  // The widened range whose lines were saved, and how many were.
  int m_nFirstSavedLine = -1;
  int m_nLastSavedLine = -1;
  int m_nSavedLineCount = -1;
  // CVRKLadderCmtLine copies (null for a missing line), owned.
  CObjArray m_arrSavedLines;
  // CVRKBlockNmemonicData copies, owned.
  CObjArray m_arrSavedBlocks;
  int m_nFirstBlockIndex = -1;
  int m_nBlockCount = 0;
  // The lines the saved lines and blocks cover together.
  int m_nCoveredFirstLine = -1;
  int m_nCoveredLastLine = -1;
  // The blocks that cover the range once the edit is made.
  int m_nAfterBlockIndex = -1;
  int m_nAfterBlockCount = 0;
  // The list's blocks without lines (NOP rows) that saved blocks copy, by
  // identity only (never read through): the blocks the edit leaves are found
  // by their lines, and these go with them (see CVRKUndoManager). Emptied
  // when the record is completed.
  std::vector<const CObject*> m_savedLinelessBlocks;
};

// Types 1 and 9.
class CVRKUndoDataEdit : public CVRKUndoDataSaved {};

// Type 2: also the identities of the lines at the saved positions; at
// release those still in the grid are dropped from it, leaving the lines the
// delete took out.
class CVRKUndoDataDelete : public CVRKUndoDataSaved {
 public:
  std::vector<const CVRKLadderCmtLine*> m_deletedLines;
};

// Type 3: the source range is the requested one, the target range follows.
class CVRKUndoDataMoved : public CVRKUndoDataSaved {
 public:
  int m_nTargetFirstLine = -1;
  int m_nTargetPosition = -1;
  int m_nTargetLineCount = -1;
};

// Type 5: saves blocks only.
class CVRKUndoDataPasteInsert : public CVRKUndoDataSaved {};

// Type 6: a second range, given by a later push with a negative first
// argument, and the blocks that cover it after the edit.
class CVRKUndoDataUserFunc : public CVRKUndoDataSaved {
 public:
  int m_nSecondStart = -1;
  int m_nSecondCount = 0;
  int m_nSecondAfterBlockIndex = -1;
  int m_nSecondAfterBlockCount = 0;
};

// Type 10: also the number of lines the edit adds.
class CVRKUndoDataExpanded : public CVRKUndoDataSaved {
 public:
  int m_nAddedLines = 0;
};

// Any type made by the instruction-list editor; two ints set at release.
class CVRKUndoDataNmemonic : public CVRKUndoDataSaved {
 public:
  int m_nReleaseA = 0;
  int m_nReleaseB = 0;
};

// Type 4: saves nothing.
class CVRKUndoDataLineInsert : public CVRKUndoData {
 public:
  explicit CVRKUndoDataLineInsert(int inserted) : m_nInserted(inserted) {}

  int m_nReqFirstLine = -1;
  int m_nPosition = -1;
  int m_nReqLineCount = -1;
  int m_nFirstLine = -1;
  int m_nLastLine = -1;
  int m_nLineCount = -1;
  // The fourth argument of CreateUndo.
  int m_nInserted = 0;
};
