#pragma once
// The instruction-list manager of one program, as the ladder model uses it:
// the program's blocks of instructions, kept in step with the ladder grid.
// The program container creates one, owns it and forwards to it; the grid
// tells it about inserted, deleted and moved lines and has rungs converted
// again. Every operation is declared here; the block-list subsystem gives the
// working manager.
//
// Lines are grid lines, steps program steps, an index a block's position in
// the list. Blocks are rungs (kind 0), rung comments (1) or NOP blocks (-999).

#include <QString>
#include <QStringList>

#include "ObArray.h"

class CDiagramEntity;
class CDiagramEntityContainer;
class CVRKAppCommand;
class CVRKBlockNmemonicData;
class CVRKCommManager;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKLadderCmtManager;
class CVRKLineCommentDataList;
class CVRKRealNmemonicData;
class CVRKRungCommentDataList;
class QWidget;

class CVRKLadderCmtNMManager : public CObject {
 public:
  ~CVRKLadderCmtNMManager() override = default;

  // Links; each only stores the pointer.
  virtual void SetVRKLadderCmtManager(CVRKLadderCmtManager* grid) = 0;
  virtual void SetDiagramEntityContainer(CDiagramEntityContainer* container) = 0;
  virtual void SetAppCommand(CVRKAppCommand* catalogue) = 0;
  virtual void SetDeviceContainer(CVRKDeviceContainer* deviceMap) = 0;
  virtual void SetCommManager(CVRKCommManager* comm) = 0;

  // One line inserted (deleted) at the line: the blocks' lines move; 1.
  virtual int AddLine(int line) = 0;
  virtual int DelLine(int line) = 0;
  // Deletes the block that holds the grid line; 1.
  virtual int DelBlockNmemonic(int line) = 0;
  virtual int DeleteBlock(int a, int b, int c) = 0;

  // Texts (or download codes) of a step range.
  virtual int GetRangeNmemonicData(QStringList& out, int asCodes, int fromStep, int toStep) = 0;
  virtual int GetBlockStepNo(int& step1, int& step2, int line1, int column1, int line2, int column2) = 0;
  // The step of the instruction at the grid position; -1 when none.
  virtual int GetStepNo(int line, int column) = 0;
  virtual int GetNextRungStepNo(int step) = 0;
  virtual int RefreshStartLineNo(int a, int b, int c) = 0;
  virtual int GetRungBlockCount(int step) = 0;
  virtual int GetRungCommentSeqNo(int& step, int& seq, int line, int column) = 0;
  virtual int GetComment(QString& text, int step, int n, int kind) = 0;
  virtual int GetRungComment(QString& text, int step, int n) = 0;

  // Instructions and blocks.
  virtual CVRKRealNmemonicData* GetFirstRealNmemonicData(int step) = 0;
  virtual CVRKRealNmemonicData* GetNextRealNmemonicData() = 0;
  virtual CVRKRealNmemonicData* GetRealNmemonicData(int line, int column) = 0;
  virtual CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int line, int column) = 0;
  virtual CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int step) = 0;
  virtual CVRKBlockNmemonicData* GetBlockNmemonicData(int line) = 0;
  virtual CVRKBlockNmemonicData* GetBlockNmemonicDataFromIndex(int index) = 0;

  // Conversion of rungs after ladder edits.
  virtual void RefreshRealNmemonic(int line, int unused) = 0;
  virtual int RefreshRealNmemonicInsert(int& a, int b, int c) = 0;
  virtual int AllRefreshRealNmemonic() = 0;
  virtual void RefreshLineComment(const QString& text, int n) = 0;
  virtual void RefreshRungComment(const QString& text, int n) = 0;
  virtual void DisplayRealNmemonicWindow() = 0;

  // Block maintenance by ladder line.
  virtual int BX_DeleteBlockFromLineNo(int line) = 0;
  virtual int BX_DeleteBlockFromLineNo(int fromLine, int toLine) = 0;
  virtual int BX_UpdateLineNo(int line, int count, int insert) = 0;
  virtual int BX_MoveLine(int a, int b) = 0;
  virtual int BX_GetStepNoFromEntity(CVRKBlockNmemonicData* block, CDiagramEntity* cell) = 0;
  virtual int BX_GetTotalStepNoFromLineNo(int line) = 0;
  virtual int BX_GetDownloadCodeString(QString& text, CVRKBlockNmemonicData* first,
                                       CVRKBlockNmemonicData* last) = 0;

  // Comments.
  virtual int AddRungComment(int line, const QString& text, int mode) = 0;
  virtual int GetRungCommentData(int fromStep, int toStep, CVRKRungCommentDataList& out) = 0;
  virtual int GetLineCommentData(int fromStep, int toStep, CVRKLineCommentDataList& out) = 0;

  // Block arrays of line ranges.
  virtual int GetBlockArray(CObArray& out, int lineA, int lineB) = 0;
  virtual int GetBlockArrayWithIndex(CObArray& out, int firstLine, int lastLine) = 0;
  virtual int GetBlockArrayFromPrevBlock(CObArray& out, int firstLine, int lastLine) = 0;

  virtual void SaveFirstCmtIndex(int line, int column, int blockFirstLine, int blockLastLine) = 0;
  virtual int GetIndexByStepNo(int step, int moveCursor) = 0;
  virtual int GetStepNoByiItem(int index) = 0;

  // Operand texts of all instructions.
  virtual void ChangeConst10Digit(int unsignedForm) = 0;
  virtual void ChangeConstHexaCode() = 0;
  virtual void ChangeDeviceReal(int mode) = 0;
  virtual void ChangeDeviceUbuw() = 0;

  // Edits of the running program; 1 on success, 0 when refused or failed.
  virtual int OnlineEdit_EditProgramPatch(QWidget* window, int a, int b, CObArray* blocks) = 0;
  virtual int OnlineEdit_EditProgramDownload(QWidget* window) = 0;
  virtual int OnlineEdit_EditRungComment(QStringList& texts) = 0;
  virtual int OnlineEdit_EditRungComment(const QString& text) = 0;
  virtual int OnlineEdit_DeleteRungComment(int a, int b, int c, int d) = 0;
  virtual int OnlineEdit_DeleteRungComment(int a, int b) = 0;
  virtual int OnlineEdit_EditLineComment(QStringList& texts) = 0;
  virtual int OnlineEdit_EditLineComment(const QString& text) = 0;
  virtual int OnlineEdit_DeleteLineComment(int a, int b) = 0;
  virtual int OnlineEdit_DeleteLineComment(int a) = 0;
  virtual int OnlineEdit_EditDeviceEntity(CObArray* devices) = 0;
  virtual int OnlineEdit_EditDeviceEntity(CVRKDeviceEntity* device) = 0;
  virtual int OnlineEdit_DeleteDeviceEntity(CObArray* devices) = 0;
  virtual int OnlineEdit_DeleteDeviceEntity(CVRKDeviceEntity* device) = 0;
  virtual int OnlineEdit_EditLabelName(QStringList& texts) = 0;
  virtual int OnlineEdit_EditLabelName(int number, const QString& text) = 0;
  virtual int OnlineEdit_DeleteLabelName(int a, int b) = 0;
  virtual int OnlineEdit_DeleteLabelName(int a) = 0;
};
