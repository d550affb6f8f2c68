#pragma once
// The instruction-list manager of one program: the program's blocks of
// instructions (CVRKBlockNmemonicDataList), kept in step with the ladder grid,
// and every question asked about them: which block holds a grid line, a list
// row or a step; which instruction stands at a grid position or a step; the
// rung comments and line comments of a step range; the devices to monitor for
// a range of rows; the download text of a block range.
//
// The program container creates one, owns it and forwards to it; the grid
// tells it about inserted, deleted and moved lines and has rungs converted
// again. Both reach it through kv::LadderInstructionList (model/), which it
// implements. The manager owns its blocks (and through them their instructions)
// and the list window; every other link is borrowed.
//
// Lines are grid lines, rows rows of the instruction-list view, steps program
// steps, an index a block's position in the list. Blocks are rungs (kind 0),
// rung comments (1) or plain blocks (-999).
//
// The operations are virtual so that tests can stand in for the manager.
// Members whose work belongs to the online edit answer neutrally (0, -1,
// null or nothing) here.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKEditBlockArray.h"
#include "ladder_editor/model/LadderInstructionList.h"

class CDiagramEntity;
class CDiagramEntityContainer;
class CVRKAppCommand;
class VRKUserFunctionCallHook;
class CVRKBlockNmemonicData;
class CVRKCommManager;
class CVRKDataArray;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKLadderCmtManager;
class CVRKLadderCmtNMManager;
class CVRKLineCommentDataList;
class CVRKRealNmemonicData;
class CVRKRungCommentDataList;
class CWordArray;
class QObject;
class QWidget;

// The real-time instruction window (dialog 9051) and how one is made. The
// manager owns the window until the window, closing, calls
// NmemonicListDialogClose: from then on the window deletes itself.
class CVRKNmemonicListDialog {
 public:
  virtual ~CVRKNmemonicListDialog() = default;
  // Empties the window's list.
  virtual void ResetContent() = 0;
};

class VRKNmemonicListDialogFactory {
 public:
  virtual ~VRKNmemonicListDialogFactory() = default;
  // A window owned by the manager, placed topmost at (0, 350) and shown.
  virtual std::unique_ptr<CVRKNmemonicListDialog> Create(CVRKLadderCmtNMManager* owner) = 0;
};

// Registers the factory the managers use (null: no list window is made).
void SetNmemonicListDialogFactory(VRKNmemonicListDialogFactory* factory);

// The conversion-array window (dialog 9071 "Ladder array in memory"): shows
// the lines in a list, modally.
class VRKLadderArrayDialogHook {
 public:
  virtual ~VRKLadderArrayDialogHook() = default;
  virtual void ShowLadderArray(const QStringList& lines) = 0;
};

// Registers the window the managers show (null: none is shown).
void SetLadderArrayDialogHook(VRKLadderArrayDialogHook* hook);

class CVRKLadderCmtNMManager : public CObject, public kv::LadderInstructionList {
 public:
  CVRKLadderCmtNMManager();
  ~CVRKLadderCmtNMManager() override;
  CVRKLadderCmtNMManager(const CVRKLadderCmtNMManager&) = delete;
  CVRKLadderCmtNMManager& operator=(const CVRKLadderCmtNMManager&) = delete;

  CVRKLadderCmtNMManager* GetManager() override { return this; }

  // ---- Links; each only stores the pointer ----
  // The grid also becomes the list's.
  void SetVRKLadderCmtManager(CVRKLadderCmtManager* grid) override;
  CVRKLadderCmtManager* GetVRKLadderCmtManager() const { return m_pGrid; }
  void SetDiagramEntityContainer(CDiagramEntityContainer* container) override;
  CDiagramEntityContainer* GetDiagramEntityContainer() const { return m_pContainer; }
  void SetAppCommand(CVRKAppCommand* catalogue) override;
  virtual CVRKAppCommand* GetAppCommand() const { return m_pAppCommand; }
  // The coder of user-function calls the converter asks for cells of
  // ladder code 2432 (a link; null: such calls are refused).
  void SetUserFunctionCallHook(VRKUserFunctionCallHook* hook) { m_pUserFunctionHook = hook; }
  VRKUserFunctionCallHook* GetUserFunctionCallHook() const { return m_pUserFunctionHook; }
  void SetDeviceContainer(CVRKDeviceContainer* deviceMap) override;
  virtual CVRKDeviceContainer* GetDeviceContainer() const { return m_pDeviceMap; }
  void SetCommManager(CVRKCommManager* comm) override;
  CVRKCommManager* GetCommManager() const { return m_pComm; }
  // Rung bounds of the grid for GetBlockArray; the debug cursor that
  // GetIndexByStepNo moves.
  void SetRungBounds(VRKRungBounds* bounds) override { m_pRungBounds = bounds; }
  void SetDebugCursor(VRKDebugCursor* cursor) override { m_pDebugCursor = cursor; }

  // ---- The list and its totals ----
  CVRKBlockNmemonicDataList* GetBlockNmemonicDataList() { return &m_list; }
  int GetBlockCount() const { return m_list.GetSize(); }
  int GetiItemCount() const { return m_list.GetiItemCount(); }
  int GetStepCount() const { return m_list.GetLastStepCount(); }
  void RebuildDataList() { m_list.RebuildDataList(); }
  void RebuildDataListForLadder() { m_list.RebuildDataListForLadder(); }
  virtual int GetLastStepNo() const { return m_list.GetLastStepNo(); }
  int BX_GetTotalStepNo(int index) const { return m_list.BX_GetTotalStepNo(index); }
  int GetUndoStepNo(int index, int count, int& first, int& last) const {
    return m_list.GetUndoStepNo(index, count, first, last);
  }

  // ---- Fields kept for the main program and the editors ----
  int IsWorkingFileRead() const { return m_nWorkingFileRead; }
  void SetIsWorkingFileRead(int v) { m_nWorkingFileRead = v; }
  int GetOldStartStepNo() const { return m_nOldStartStepNo; }
  void SetOldStartStepNo(int v) { m_nOldStartStepNo = v; }
  int GetOldEndStepNo() const { return m_nOldEndStepNo; }
  void SetOldEndStepNo(int v) { m_nOldEndStepNo = v; }
  int GetNewStartStepNo() const { return m_nNewStartStepNo; }
  void SetNewStartStepNo(int v) { m_nNewStartStepNo = v; }
  int GetNewEndStepNo() const { return m_nNewEndStepNo; }
  void SetNewEndStepNo(int v) { m_nNewEndStepNo = v; }
  int IsLabelChanged() const { return m_nLabelChanged; }
  // The edit range of the instruction-list editor.
  int GetStartIndex() const { return m_nEditStartIndex; }
  int GetEndIndex() const { return m_nEditEndIndex; }
  int GetIndexCount() const { return m_nEditIndexCount; }
  int GetStartLineNo() const { return m_nEditStartLine; }
  int GetEndLineNo() const { return m_nEditEndLine; }
  int GetEditStartStepNo() const { return m_nEditStartStep; }
  int GetEditEndStepNo() const { return m_nEditEndStep; }
  // The pending comment position.
  void SaveFirstCmtIndex(int line, int column, int blockFirstLine, int blockLastLine) override;
  void GetFirstCmtIndex(int& line, int& column, int& blockFirstLine, int& blockLastLine) const;

  // ---- Ladder edits ----
  // A grid line was inserted (deleted) at the line: the blocks' lines
  // follow (BX_UpdateLineNo); 1.
  int AddLine(int line) override;
  int DelLine(int line) override;
  // Deletes the block that starts at the grid line; later blocks are
  // renumbered and move up one line; 1.
  int DelBlockNmemonic(int line) override;
  // The list's DeleteBlock (line, mode, with lines).
  int DeleteBlock(int line, int mode, int withLines) override;

  // ---- Steps ----
  // Instruction texts of a step range (as stored, or as the catalogue's
  // download codes); a last step of -1 is the program's last step. 0 for an
  // empty program, else 1.
  int GetRangeNmemonicData(QStringList& out, int asCodes, int fromStep, int toStep) override;
  int GetBlockStepNo(int& step1, int& step2, int line1, int column1, int line2, int column2) override;
  // The step of the instruction at the grid position; -1 when none.
  int GetStepNo(int line, int column) override;
  int GetNextRungStepNo(int step) override;
  int RefreshStartLineNo(int line, int count, int mode) override;
  int GetRungBlockCount(int step) override;
  int GetRungCommentSeqNo(int& step, int& seq, int line, int column) override;
  // Kind 0: rung comment n before the step; kind 1: the line comment of the
  // instruction at the step.
  int GetComment(QString& text, int step, int n, int kind) override;
  int GetRungComment(QString& text, int step, int n) override;
  int GetStartStepLineNoByStepNo(int step, int& startStep, int& startLine);
  int GetEndStepLineNoByStepNo(int step, int& endStep, int& endLine);

  // ---- Instructions and blocks ----
  // The instruction walk: the instruction starting at the step (null when
  // none does), then at each following step.
  CVRKRealNmemonicData* GetFirstRealNmemonicData(int step) override;
  CVRKRealNmemonicData* GetNextRealNmemonicData() override;
  CVRKRealNmemonicData* GetRealNmemonicData(int line, int column) override;
  CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int line, int column) override;
  CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int step) override;
  CVRKBlockNmemonicData* GetBlockNmemonicData(int line) override;
  // Null outside the list.
  CVRKBlockNmemonicData* GetBlockNmemonicDataFromIndex(int index) override;
  CVRKBlockNmemonicData* GetBlockDataByLineNo(int line);
  void GetBlockDataInLineNo(int line, CObArray& out, int& index);
  int GetBlockLineCount(int line, int& count);
  int GetStepNoByLineNo(int line);
  CVRKBlockNmemonicData* GetRung(int index) { return m_list.GetBlockNmemonicDataFromIndex(index); }
  int GetIndexNoByBlockData(CVRKBlockNmemonicData* block) const;
  CVRKBlockNmemonicData* GetLastRungNotNOP(int n, int& index);

  // ---- Rows ----
  CVRKBlockNmemonicData* GetBlockByiItem(int row) { return m_list.GetBlockByiItem(row); }
  CVRKBlockNmemonicData* GetRungByiItem(int row);
  // The block count when no block holds the row.
  int GetBlockIndexByiItem(int row);
  CVRKRealNmemonicData* GetAtiItem(int row);
  // -1 for a rung-comment row, the row of an empty block or no row.
  int GetStepNoByiItem(int row) override;
  CVRKBlockNmemonicData* GetPrevRung(int row);
  int GetPrevNotRung(int row, int n, CObArray& out);
  // The list row of the instruction at the step; -1 when none. With select
  // the debug cursor walks the block's instructions up to the one found.
  int GetIndexByStepNo(int step, int select) override;

  // ---- Conversion of rungs after ladder edits ----
  // Converts the rung that now holds the line and puts its block where the
  // old rung's blocks stood; the step numbering stays contiguous. Nothing
  // while the working-file-read flag is set.
  void RefreshRealNmemonic(int line, int unused) override;
  // Converts the rung at the line as a new rung before the block that held
  // the line, after moving the lines from the line on by that block's line
  // count (1 without one). nextLine := the line after the new rung (line + 1
  // when nothing was converted). 1; 0 while a working file is read.
  int RefreshRealNmemonicInsert(int& nextLine, int line, int unused) override;
  // Empties the list and converts the grid from line 0: a rung-comment block
  // per comment line, a block per rung; 1.
  int AllRefreshRealNmemonic() override;
  // With code -99: shows the conversion-array window with empty lists;
  // converts nothing.
  virtual void RefreshRealNmemonicDebug(int line, int code);
  void RefreshLineComment(const QString& text, int n) override;
  void RefreshRungComment(const QString& text, int n) override;
  void DisplayRealNmemonicWindow() override;

  // ---- Block maintenance by ladder line ----
  int BX_DeleteBlockFromLineNo(int line) override;
  int BX_DeleteBlockFromLineNo(int fromLine, int toLine) override;
  int BX_UpdateLineNo(int line, int count, int insert) override;
  int BX_MoveLine(int a, int b) override;
  virtual int BX_EndMoveLineNo(int line, int oldLine);
  int BX_GetStepNoFromEntity(CVRKBlockNmemonicData* block, CDiagramEntity* cell) override;
  int BX_GetTotalStepNoFromLineNo(int line) override;
  // The download texts from the first block through the last; 1 when the
  // last block was met, else 0.
  int BX_GetDownloadCodeString(QString& text, CVRKBlockNmemonicData* first, CVRKBlockNmemonicData* last) override;

  // ---- Download texts, checksum and the program image ----
  // The list's download texts of a step range; the count.
  virtual int GetDownloadData(int fromStep, int toStep, QStringList* texts);
  virtual int GetDownloadLineComment(int fromStep, int toStep, QStringList* texts);
  virtual int GetDownloadRungComment(int fromStep, int toStep, QStringList* texts);
  // Widens the operand codes of a step range (controller series 130 to 138).
  virtual void RemakeDownloadCode(int fromStep, int toStep);
  virtual quint32 GetProgramCRC() const;
  // The program image in the project file: the array becomes the image
  // (its length, no limit of its own); read in place of the list (the bytes
  // read; a damaged image leaves the list empty and gives 0).
  int MakeBin(QByteArray& out) const;
  int ParsingBin(QByteArrayView image, CVRKDeviceContainer* devices);
  // After a project load: binds every instruction that has a grid place to
  // the cells of its rectangle in the grid, so that both share the cells'
  // operand records. After a refused image the list is rebuilt from the
  // loaded ladder instead.
  virtual void BuildDiagramEntityBeforeFileLoad();

  // ---- Comments and labels ----
  // Mode 0 and 3: a rung-comment block for the comment line; 2: the same for
  // a comment line inserted there, the blocks from it on moving down; 1: a
  // new text for the line's rung-comment block (0). Nothing (0) while a
  // working file is read.
  int AddRungComment(int line, const QString& text, int mode) override;
  int InsertRungCommentBlock(const QString& text, int line, int shift) {
    return m_list.InsertRungCommentBlock(text, line, shift);
  }
  int GetRungCommentData(int fromStep, int toStep, CVRKRungCommentDataList& out) override;
  int GetLineCommentData(int fromStep, int toStep, CVRKLineCommentDataList& out) override;
  int FindLabelName(const QString& name) const { return m_list.FindLabelName(name); }

  // ---- Block arrays of line ranges and indexes ----
  // The rungs of a line range for the online edit; 0 at the first rung that
  // did not convert (the blocks before it stay in the array), else 1.
  int GetBlockArray(CObArray& out, int lineA, int lineB) override;
  int GetBlockArrayWithIndex(CObArray& out, int firstLine, int lastLine) override;
  int GetBlockArrayIsInLineNo(CObArray& out, int firstLine, int lastLine);
  int GetBlockArrayFromPrevBlock(CObArray& out, int firstLine, int lastLine) override;
  int GetBlockArrayAll(CObArray& out);
  int GetBlockArrayByCount(CObArray& out, int index, int n) override;

  // ---- Monitoring and display ----
  // Devices (or their word addresses) to monitor for rows from..to; the
  // array's size, 0 for a negative first row.
  int GetMonitoringData(int fromRow, int toRow, CObArray* devices, int pointersOnly);
  int GetMonitoringData(int fromRow, int toRow, CWordArray* words, int pointersOnly);
  // Respells constant operand texts in radix 10 or 16.
  void SetViewDigitMode(int mode);

  // ---- Operand texts of all instructions: constant radix and device names ----
  // Every instruction of the rungs and plain blocks (not rung comments, not
  // blocks of NOPs only) with an operand gets its operand texts, its
  // mnemonic code and its cells' texts rewritten. An instruction missing an
  // operand record at some position is left wholly as it is.
  // Radix 10: decimal, unsigned unless unsignedForm is 0; any other radix:
  // hexadecimal.
  void ChangeDecimalHexa(int radix, int unsignedForm);
  void ChangeConst10Digit(int unsignedForm) override;
  void ChangeConstHexaCode() override;
  // Mode 1: devices in their UW/UB form; 0: the controller's own devices. A
  // missing operand record keeps its operand text.
  void ChangeDeviceReal(int mode) override;
  void ChangeDeviceUbuw() override;

  // ---- Small lookups by step and line ----
  // The first rung-comment block starting at the line: its start step and
  // place in its run of comments; 1. 0 (outputs untouched) when none.
  int GetRungCommentStepNoByLineNo(int line, int& step, int& sequence);
  // The instruction starting at the step, in the blocks (not rung comments)
  // that hold it; null when none.
  CVRKRealNmemonicData* GetiItemByStepNo(int step);
  // The start (end) line of the first block, not a rung comment, holding the
  // step; when none holds it, the end line + 1 of the last such block before
  // the step (0 when there is none).
  int GetBlockStartLineNoByStepNo(int step);
  int GetBlockEndLineNoByStepNo(int step);
  // 1, nothing else.
  int RefreshNmemonicData(int unused1, int unused2);
  // Word helpers.
  static quint32 MakeDWord(quint16 high, quint16 low) { return (static_cast<quint32>(high) << 16) | low; }
  static quint16 GetHWord(quint32 value) { return static_cast<quint16>(value >> 16); }
  static quint16 GetLWord(quint32 value) { return static_cast<quint16>(value & 0xFFFF); }
  // Both halves; a null output is skipped.
  static void GetHLWord(quint32 value, quint16* high, quint16* low);

  // ---- Program check before download ----
  // One pass over the whole program: finds errors and warnings, rebuilds the
  // project's label table, sets the reference numbers and, when no error was
  // found, the MCS download forms of contacts inside MCS..MCR. Every finding
  // goes to the main window in one UM_OUTPUT_LINES (lParam a QStringList*,
  // wParam 1 without error, else 0); an empty program sends nothing. 1 when
  // no error was found (warnings allowed), else 0. The argument is not used.
  virtual int DownloadProgramCheck(int unused);
  // The ladder lines first..end-1: for each line, the first link cell with
  // neither a horizontal nor a vertical wire adds one line to the messages.
  // 1 when a line was added (found), else 0. Missing lines are skipped.
  int DownloadProgramCheckLadder(int firstLine, int endLine, QStringList* messages);
  // 1 when the cell stands in column 0 or only plain link cells without a
  // vertical wire stand to its left on its line; else 0 (also for a line that
  // cannot be read or a null cell).
  int IsMCSLoadOrCommand(CDiagramEntity* cell);

  // ---- The list window and the conversion log ----
  virtual void CreateNmemonicListDialog();
  void NmemonicListDialogClose();
  CVRKNmemonicListDialog* GetNmemonicListDialog() const { return m_pListDialog.get(); }
  // UM_CONVERSION_LOG to the main window: a line (wParam 0), a fresh log
  // (wParam 1), or as given.
  void AddNemonic(const QString& text);
  void ClearList();
  void RealNmemonicDebugDisplay(const QString& text, int wParam);
  int GetStartLineNoByiItem() const { return -999; }
  int GetStartLineNoByIndex() const { return -999; }
  int GetEndLineSizeByArray() const { return -999; }

  // ---- Edit ranges of the instruction-list editor ----
  // An edit of the instruction list rebuilds the blocks of its range: start
  // and end index (an end of -1 replaces no block: the rebuilt rungs go in
  // before the start index), with the incomplete rungs around the edit and,
  // when the edited instructions need its condition, the complete rung before
  // them. The range's lines and steps are stored with it: the start line is
  // the first line of the range's rungs (without one, the line after the rung
  // before the range, 0 at the top), the end line the last (-1 without one);
  // the start step is the first block's start step (the program's step count
  // past the end), the end step where the last block ends (= start step for
  // an end of -1). A range left at (-1, -1) keeps -1 lines and steps.
  //
  // Entering an instruction at a row, replacing the row's instruction (insert
  // 0) or before it (insert 1); 0.
  int GetEditIndexRangeByiItem(int row, const CVRKRealNmemonicData* data, int insert);
  // The parts of the above: a row of block `index` (outside the list: the
  // range stays (-1, -1)); a row of a rung-comment block; an instruction
  // appended after the last block.
  int GetEditIndexRangeEditMode(int index, int row, const CVRKRealNmemonicData* data, int insert);
  int GetEditIndexRangeNextRungComment(int index, int row, const CVRKRealNmemonicData* data);
  int GetLastAddCommandIndexRange(const CVRKRealNmemonicData* data);
  // The append rules over n blocks.
  int GetConditionAnd(int n);
  int GetConditionOutput(int n) { return GetConditionAnd(n); }
  int GetConditionAndLoad(int n);
  int GetConditionOrLoad(int n);
  int GetConditionOr(int n);
  int GetConditionMPush(int n) { return GetConditionOr(n); }
  int GetConditionMLoad(int n);
  int GetConditionMPop(int n) { return GetConditionMLoad(n); }
  int GetConditionMultiOutput(int n, int inputs);
  int GetEditIndexRangeBottom() { return 0; }
  // Pasting the blocks at a row; 0.
  int GetInsertIndexRangeByiItem(int row, const CObArray& pasted);
  // Deleting rows first..last: marks the rung comments and instructions on
  // those rows (and unmarks the others of the range); 0, or -1 when nothing
  // can be deleted.
  int GetDeleteIndexRangeByiItem(int firstRow, int lastRow);
  // After a ladder edit converted the rung at `line` again: the range that
  // draws again the run of incomplete rungs after that rung (the last block
  // other than a plain one that starts at the line or above), as an edit of
  // the list draws it, with the incomplete rungs before it and the rung
  // whose condition it takes. They were drawn after the rung as it was. 0,
  // or -1 (and no range) when no incomplete rung the list drew in error
  // follows it.
  int GetRunRangeAfterLine(int line);
  // Appends links to the range's blocks, sets the index count and lowers the
  // end index to the last block taken. A range left at (-1, -1) takes nothing
  // and says so in message box 7560. 0.
  int GetEditIndexBlockData(CObArray& out);
  // Splits the range at a row for a paste: the blocks before the row and from
  // it. A block cut by the row gives two new created-by-paste parts, owned by
  // the arrays and sharing the list block's instructions; whole blocks are
  // links. 0.
  int GetEditIndexBlockData(int row, CVRKEditBlockArray& before, CVRKEditBlockArray& after);

  // ---- Filling, copying and cutting ----
  // Puts the instruction into the range's blocks (the list's own): replacing
  // (insert 0) or inserting (insert 1) at the row; a rung-comment row, or a
  // row no block holds, gets a new rung block of the instruction alone, which
  // the array owns. 0.
  int SetItemData(int row, std::unique_ptr<CVRKRealNmemonicData> data, CVRKEditBlockArray& blocks, int insert);
  // Splits the block holding the row into two at the row and renumbers; 0.
  int BlockSplite(int row);
  // Copies rows from..to into new blocks owned by the array (instructions
  // with cloned cells); 0 when to < from, else 1.
  int Copy(CVRKEditBlockArray& out, int fromRow, int toRow);
  // Pads the list with NOP fillers up to the row count.
  void FillNOP(int rows);
  // Removes every NOP instruction and every block of NOPs only; renumbers.
  void OptimizedDeleteNop();

  // ---- Upload: the controller's texts read back into the project ----
  // Joins the texts of one kind and parses them: 1 program, 3 line
  // comments, 4 rung comments, 5 variables (into the list given), 6 labels;
  // 2 and 7 are accepted and ignored. 1 for an empty text or an unknown kind,
  // else the parser's result (0 after a failure, with its message shown
  // where one belongs). Progress messages go to the window, synchronously.
  int ParsingUploadData(QObject* progress, int kind, const QStringList* texts, CVRKDataArray* variables);
  int ParsingProgram(QObject* progress, const QString& text);
  // The instructions of a program's codes (download texts one after the
  // other) as the program parser reads them, each owning its ladder cells,
  // appended to `records` (the caller owns them); 1, or 0 (and nothing
  // appended) when a code cannot be read. Functions whose definition is
  // read get its operand devices only when `bindLabels` is set and the
  // whole text was read.
  int ReadProgramCodes(QObject* progress, const QString& text, CObArray& records, bool bindLabels);
  int ParsingLineComment(QObject* progress, const QString& text);
  int ParsingRungComment(QObject* progress, const QString& text);
  int ParsingLabel(QObject* progress, const QString& text);
  int ParsingVariable(QObject* progress, const QString& text, CVRKDataArray* variables);
  int ParsingProjectCheckSum(QObject* progress, const QString& text);
  // Copies the field up to the first CR or NUL, at most 512 characters and
  // never past `length`; the characters consumed, CR included.
  static int GetTextCr(const char* text, qsizetype length, QString& field);
  // The same on a NUL-terminated text.
  static int GetTextCr(const char* text, QString& field);
  // Draws the parsed instructions (owned records, deleted here) as rungs in
  // place of the whole program; 1. An instruction that cannot be drawn is
  // kept in an error rung and reported once.
  int BuildUploadData(CObArray* instructions);
  // Replaces hex digit pairs by one character per byte; the new length.
  static int ConvertHexaCodeToComment(QString& text);

  // ---- Block-list operations of the editor, its undo and the upload ----
  // None renumbers: the callers run RebuildDataList. Blocks given in a
  // VRKBlockVector belong to the list afterwards; those it cannot place are
  // deleted.
  void InsertRungs(int index, VRKBlockVector blocks);
  // (-1, -1): deletes every block. Otherwise hands count blocks from the
  // index back to the caller undeleted.
  VRKBlockVector RemoveRungs(int index, int count);
  // Deletes the list's block and puts the blocks in its place. A block that
  // is not in the list is not the list's: it is left alone, and the blocks go
  // to the front (appended to an empty list). 1 when the block was found.
  int ReplaceRungs(CVRKBlockNmemonicData* block, VRKBlockVector blocks);
  // The same for a block the caller hands over, deleted in any case.
  int ReplaceRungs(std::unique_ptr<CVRKBlockNmemonicData> block, VRKBlockVector blocks);
  // Deletes as many blocks as the old array holds, from the index of its
  // first block, and puts the new blocks there. 1 when they were placed.
  int ReplaceRungs(const CObArray& oldBlocks, VRKBlockVector newBlocks);
  void InsertBlock(CVRKBlockNmemonicData* before, std::unique_ptr<CVRKBlockNmemonicData> block);
  void InsertBlockRange(int index, VRKBlockVector blocks);
  void DeleteBlockRange(int index, int count);
  void DeleteBlockArray();
  // Lines of every block from the index on that is not a plain block; the
  // number of blocks changed.
  int ChangeCalcLineNo(int index, int delta);
  void ReplaceLines(int row, int unused, int oldEndLine, int newEndLine);
  void ReplaceLines(CVRKBlockNmemonicData* block, int unused, int oldEndLine, int newEndLine);
  void ReleaseLineNoForDelete(int row, CVRKBlockNmemonicData* block, int count);
  int AddBlockDataAtLineNo(std::unique_ptr<CVRKBlockNmemonicData> block, int line);
  int AddRungCommentAtLast(std::unique_ptr<CVRKBlockNmemonicData> block);
  void AddRungCommentBeforeCurrBlock(CVRKBlockNmemonicData* current, std::unique_ptr<CVRKBlockNmemonicData> block);
  void AddRungCommentByiItem(int row, std::unique_ptr<CVRKBlockNmemonicData> block);
  void AddRungCommentAfterLineNoRecalc(int index, int delta);
  int IsInItemEndForRange(int fromRow, int toRow) const;

  // ---- Edits of the running program ----
  // Each first applies the online gate (IsPossibleOnlineEdit), runs the
  // program check where the edit needs it, asks message 7536 (only Yes goes
  // on) and sends one request chain with reply id UM_REPLY_ONLINE_EDIT; the
  // first request names `window` (may be null) as receive window. 1 when the
  // chain was handed over, a device was queued or a repeat was dropped, else 0.
  //
  // The patch replaces the instructions that start in [fromStep, toStep) with
  // those of the edited blocks (the range the edited rungs held before the
  // edit; fromStep == toStep inserts). After a change of the label table it
  // becomes a full online-edit download.
  int OnlineEdit_EditProgramPatch(QWidget* window, int fromStep, int toStep, CObArray* editedBlocks) override;
  int OnlineEdit_EditProgramDownload(QWidget* window) override;
  int OnlineEdit_EditLineComment(QWidget* window, int step, QStringList* comments, int unused) override;
  // Dropped (1) within 100 ms of the last accepted call of this form.
  int OnlineEdit_EditLineComment(QWidget* window, int step, const QString& comment, int unused) override;
  int OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, QStringList* comments,
                                 int edit) override;
  // Dropped (1) within 100 ms of the last accepted call of this form.
  int OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, const QString& comment,
                                 int edit) override;
  int OnlineEdit_DeleteRungComment(QWidget* window, int fromStep, int fromSequence, int toStep,
                                   int toSequence) override;
  int OnlineEdit_DeleteRungComment(QWidget* window, int step, int sequence) override;
  int OnlineEdit_DeleteLineComment(QWidget* window, int fromStep, int toStep) override;
  int OnlineEdit_DeleteLineComment(QWidget* window, int step) override;
  int OnlineEdit_EditLabelName(QWidget* window, QStringList* labels, int edit) override;
  // One label as "%02X" number, name, CR.
  int OnlineEdit_EditLabelName(QWidget* window, int number, const QString& name, int edit) override;
  int OnlineEdit_DeleteLabelName(QWidget* window, int fromNumber, int toNumber) override;
  int OnlineEdit_DeleteLabelName(QWidget* window, int number) override;
  // Flag 99 queues the devices for the next patch (no check, no question);
  // otherwise EditVariable (flag not 0) or InsertVariable.
  int OnlineEdit_EditDeviceEntity(QWidget* window, CObArray* devices, int flag) override;
  int OnlineEdit_EditDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) override;
  // Flag 99 queues the devices for deletion; otherwise DeleteVariable, and
  // the array is emptied.
  int OnlineEdit_DeleteDeviceEntity(QWidget* window, CObArray* devices, int flag) override;
  int OnlineEdit_DeleteDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) override;

  // ---- What the model asks of the records (LadderInstructionList.cpp) ----
  int GetBlockKindByLineNo(int line, int& kind) override;
  int SetLineCommentByStepNo(int step, const QString& text) override;
  void SetBreakPointByStepNo(int step, int flag) override;
  std::unique_ptr<CObject> CopyBlockForUndo(CObject* block, int& startLine, int& endLine) const override;

  // A connection manager is set, monitoring is on and the controller is not
  // in PAUSE (33), DEBUG (34) or H/W STOP (35).
  int IsPossibleOnlineEdit() const;
  // Takes the device out of both variable queues (its first occurrence).
  void DeleteDeviceEntityQueue(CVRKDeviceEntity* device);
  // The variable queues of the pending patch (read by tests and the frame).
  const CObArray& GetInsertVariableQueue() const { return m_arrEditedVariables; }
  const CObArray& GetDeleteVariableQueue() const { return m_arrDeletedVariables; }

 private:
  CVRKRealNmemonicData* WalkFind();
  // The records of the rung holding the line (owned by the array), from a
  // converter made for the call.
  void ConvertRung(int line, CObArray& records);
  // Edit ranges.
  void ResetEditRange(int steps);
  void SetEditRange(int start, int end);
  void StoreEditRangeLinesAndSteps();
  // The range of the run whose block `index` is fed (with `data` at `row`
  // when data is given) and whose last incomplete rung is block `e`: back
  // over the incomplete rungs and plain blocks before it, from the rung
  // before them when the run takes that rung's condition.
  void SetRunRange(int index, int e, int row, const CVRKRealNmemonicData* data, int insert);

  CVRKLadderCmtManager* m_pGrid = nullptr;
  CVRKDeviceContainer* m_pDeviceMap = nullptr;
  CVRKAppCommand* m_pAppCommand = nullptr;
  VRKUserFunctionCallHook* m_pUserFunctionHook = nullptr;
  int m_nCmtLine = -1;
  int m_nCmtColumn = -1;
  int m_nCmtBlockFirstLine = -1;
  int m_nCmtBlockLastLine = -1;
  int m_nOldStartStepNo = -1;
  int m_nOldEndStepNo = -1;
  int m_nNewStartStepNo = -1;
  int m_nNewEndStepNo = -1;
  int m_nWalkStep = 0;
  int m_nWalkIndex = -1;
  CVRKBlockNmemonicDataList m_list;
  std::unique_ptr<CVRKNmemonicListDialog> m_pListDialog;
  CDiagramEntityContainer* m_pContainer = nullptr;
  int m_nWorkingFileRead = 0;
  int m_nEditStartIndex = -1;
  int m_nEditEndIndex = -1;
  int m_nEditIndexCount = -1;
  int m_nEditStartLine = -1;
  int m_nEditEndLine = -1;
  int m_nEditStartStep = -1;
  int m_nEditEndStep = -1;
  CVRKCommManager* m_pComm = nullptr;
  CObArray m_arrEditedVariables;
  CObArray m_arrDeletedVariables;
  int m_nLabelChanged = 0;
  VRKRungBounds* m_pRungBounds = nullptr;
  VRKDebugCursor* m_pDebugCursor = nullptr;
  // The last image read was refused.
  int m_nImageRefused = 0;
};
