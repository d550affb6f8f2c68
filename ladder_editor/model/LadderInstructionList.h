#pragma once
// The instruction list as the ladder model sees it: the operations the
// program container, the grid and the undo manager call on the program's
// instruction list, and the two links the list reads back from the
// container (its rung bounds and its debug cursor).
//
// The instruction-list manager (CVRKLadderCmtNMManager) implements it; the
// model names the manager's records (CVRKBlockNmemonicData,
// CVRKRealNmemonicData) only as pointers it hands on, and asks the list
// itself what it needs of them. The container makes its list through
// MakeLadderInstructionList (the factory the manager installs), owns it
// through this class and deletes it through the virtual destructor.
//
// Lines are grid lines, rows rows of the instruction-list view, steps program
// steps, an index a block's position in the list.

#include <QString>
#include <QStringList>

#include <memory>

#include "foundation/device_map/ObArray.h"

class CDiagramEntity;
class CDiagramEntityContainer;
class CVRKAppCommand;
class CVRKBlockNmemonicData;
class CVRKCommManager;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKLadderCmtManager;
class CVRKLadderCmtNMManager;
class CVRKLineCommentDataList;
class CVRKRealNmemonicData;
class CVRKRungCommentDataList;
class QWidget;

// What the list reads of the ladder grid for line ranges: the first and
// last line of the rung that holds a line (-1 for a line outside the grid).
class VRKRungBounds {
 public:
  virtual ~VRKRungBounds() = default;
  virtual int GetStartBlockLineNo(int line) const = 0;
  virtual int GetEndBlockLineNo(int line) const = 0;
};

// The program's debug cursor: the cell where the controller stopped.
class VRKDebugCursor {
 public:
  virtual ~VRKDebugCursor() = default;
  virtual CDiagramEntity* GetDebugCursorEntity() = 0;
  virtual void SetDebugCursorEntity(CDiagramEntity* cell) = 0;
};

namespace kv {

class LadderInstructionList {
 public:
  virtual ~LadderInstructionList() = default;

  // The instruction-list manager this list is, for the editors and the
  // program that work on the manager itself; null for any other list.
  virtual CVRKLadderCmtNMManager* GetManager() { return nullptr; }

  // ---- Links; each only stores the pointer ----
  virtual void SetVRKLadderCmtManager(CVRKLadderCmtManager* grid) = 0;
  virtual void SetDiagramEntityContainer(CDiagramEntityContainer* container) = 0;
  virtual void SetAppCommand(CVRKAppCommand* catalogue) = 0;
  virtual void SetDeviceContainer(CVRKDeviceContainer* deviceMap) = 0;
  virtual void SetCommManager(CVRKCommManager* comm) = 0;
  virtual void SetRungBounds(VRKRungBounds* bounds) = 0;
  virtual void SetDebugCursor(VRKDebugCursor* cursor) = 0;

  // ---- Ladder edits ----
  virtual void SaveFirstCmtIndex(int line, int column, int blockFirstLine, int blockLastLine) = 0;
  virtual int AddLine(int line) = 0;
  virtual int DelLine(int line) = 0;
  virtual int DelBlockNmemonic(int line) = 0;
  virtual int DeleteBlock(int line, int mode, int withLines) = 0;

  // ---- Steps ----
  virtual int GetRangeNmemonicData(QStringList& out, int asCodes, int fromStep, int toStep) = 0;
  virtual int GetBlockStepNo(int& step1, int& step2, int line1, int column1, int line2, int column2) = 0;
  virtual int GetStepNo(int line, int column) = 0;
  virtual int GetNextRungStepNo(int step) = 0;
  virtual int RefreshStartLineNo(int line, int count, int mode) = 0;
  virtual int GetRungBlockCount(int step) = 0;
  virtual int GetRungCommentSeqNo(int& step, int& seq, int line, int column) = 0;
  virtual int GetComment(QString& text, int step, int n, int kind) = 0;
  virtual int GetRungComment(QString& text, int step, int n) = 0;
  virtual int GetStepNoByiItem(int row) = 0;
  virtual int GetIndexByStepNo(int step, int select) = 0;

  // ---- Instructions and blocks (the list's records, handed on) ----
  virtual CVRKRealNmemonicData* GetFirstRealNmemonicData(int step) = 0;
  virtual CVRKRealNmemonicData* GetNextRealNmemonicData() = 0;
  virtual CVRKRealNmemonicData* GetRealNmemonicData(int line, int column) = 0;
  virtual CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int line, int column) = 0;
  virtual CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int step) = 0;
  virtual CVRKBlockNmemonicData* GetBlockNmemonicData(int line) = 0;
  virtual CVRKBlockNmemonicData* GetBlockNmemonicDataFromIndex(int index) = 0;

  // ---- Conversion of rungs after ladder edits ----
  virtual void RefreshRealNmemonic(int line, int unused) = 0;
  virtual int RefreshRealNmemonicInsert(int& nextLine, int line, int unused) = 0;
  virtual int AllRefreshRealNmemonic() = 0;
  virtual void RefreshLineComment(const QString& text, int n) = 0;
  virtual void RefreshRungComment(const QString& text, int n) = 0;
  virtual void DisplayRealNmemonicWindow() = 0;

  // ---- Block maintenance by ladder line ----
  virtual int BX_DeleteBlockFromLineNo(int line) = 0;
  virtual int BX_DeleteBlockFromLineNo(int fromLine, int toLine) = 0;
  virtual int BX_UpdateLineNo(int line, int count, int insert) = 0;
  virtual int BX_MoveLine(int a, int b) = 0;
  virtual int BX_GetStepNoFromEntity(CVRKBlockNmemonicData* block, CDiagramEntity* cell) = 0;
  virtual int BX_GetTotalStepNoFromLineNo(int line) = 0;
  virtual int BX_GetDownloadCodeString(QString& text, CVRKBlockNmemonicData* first,
                                       CVRKBlockNmemonicData* last) = 0;

  // ---- Comments ----
  virtual int AddRungComment(int line, const QString& text, int mode) = 0;
  virtual int GetRungCommentData(int fromStep, int toStep, CVRKRungCommentDataList& out) = 0;
  virtual int GetLineCommentData(int fromStep, int toStep, CVRKLineCommentDataList& out) = 0;

  // ---- Block arrays of line ranges ----
  virtual int GetBlockArray(CObArray& out, int lineA, int lineB) = 0;
  virtual int GetBlockArrayWithIndex(CObArray& out, int firstLine, int lastLine) = 0;
  virtual int GetBlockArrayFromPrevBlock(CObArray& out, int firstLine, int lastLine) = 0;
  // The blocks from the index on (a negative index counts as 0), null
  // entries as they stand, appended until the array holds n; its size then.
  virtual int GetBlockArrayByCount(CObArray& out, int index, int n) = 0;

  // ---- Operand texts ----
  virtual void ChangeConst10Digit(int unsignedForm) = 0;
  virtual void ChangeConstHexaCode() = 0;
  virtual void ChangeDeviceReal(int mode) = 0;
  virtual void ChangeDeviceUbuw() = 0;

  // ---- Edits of the running program ----
  virtual int OnlineEdit_EditProgramPatch(QWidget* window, int fromStep, int toStep, CObArray* editedBlocks) = 0;
  virtual int OnlineEdit_EditProgramDownload(QWidget* window) = 0;
  virtual int OnlineEdit_EditLineComment(QWidget* window, int step, QStringList* comments, int unused) = 0;
  virtual int OnlineEdit_EditLineComment(QWidget* window, int step, const QString& comment, int unused) = 0;
  virtual int OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, QStringList* comments,
                                         int edit) = 0;
  virtual int OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, const QString& comment,
                                         int edit) = 0;
  virtual int OnlineEdit_DeleteRungComment(QWidget* window, int fromStep, int fromSequence, int toStep,
                                           int toSequence) = 0;
  virtual int OnlineEdit_DeleteRungComment(QWidget* window, int step, int sequence) = 0;
  virtual int OnlineEdit_DeleteLineComment(QWidget* window, int fromStep, int toStep) = 0;
  virtual int OnlineEdit_DeleteLineComment(QWidget* window, int step) = 0;
  virtual int OnlineEdit_EditLabelName(QWidget* window, QStringList* labels, int edit) = 0;
  virtual int OnlineEdit_EditLabelName(QWidget* window, int number, const QString& name, int edit) = 0;
  virtual int OnlineEdit_DeleteLabelName(QWidget* window, int fromNumber, int toNumber) = 0;
  virtual int OnlineEdit_DeleteLabelName(QWidget* window, int number) = 0;
  virtual int OnlineEdit_EditDeviceEntity(QWidget* window, CObArray* devices, int flag) = 0;
  virtual int OnlineEdit_EditDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) = 0;
  virtual int OnlineEdit_DeleteDeviceEntity(QWidget* window, CObArray* devices, int flag) = 0;
  virtual int OnlineEdit_DeleteDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) = 0;

  // ---- What the model asks of the list's records ----
  // The kind of the block GetBlockNmemonicData(line) gives (0 rung, 1 rung
  // comment, -999 plain block): 1, or 0 (kind untouched) when it gives none.
  virtual int GetBlockKindByLineNo(int line, int& kind) = 0;
  // The instruction GetRealNmemonicData(step) finds and its first cell get
  // the line comment: 1, or 0 when it finds none.
  virtual int SetLineCommentByStepNo(int step, const QString& text) = 0;
  // The instruction GetFirstRealNmemonicData(step) gives gets (flag 1) or
  // loses (0) its break point; nothing when it gives none.
  virtual void SetBreakPointByStepNo(int step, int flag) = 0;
  // A copy of one of the list's blocks with copies of its instructions (none
  // for a rung comment), for an undo record; the block's start and end lines
  // are written out. Null (lines untouched) when the object is not a block.
  virtual std::unique_ptr<CObject> CopyBlockForUndo(CObject* block, int& startLine, int& endLine) const = 0;

 protected:
  LadderInstructionList() = default;
  LadderInstructionList(const LadderInstructionList&) = default;
  LadderInstructionList& operator=(const LadderInstructionList&) = default;
};

// What makes a new, empty instruction list. The instruction-list manager's
// source installs its own (a new CVRKLadderCmtNMManager) when the library
// loads.
using LadderInstructionListFactory = std::unique_ptr<LadderInstructionList> (*)();
void SetLadderInstructionListFactory(LadderInstructionListFactory factory);
// A new list from the installed factory; null when none is installed.
std::unique_ptr<LadderInstructionList> MakeLadderInstructionList();

}  // namespace kv
