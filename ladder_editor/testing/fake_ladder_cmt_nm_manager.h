/*
 * Double of the instruction-list manager for tests of the code that drives it. A test fills the
 * public answer fields first, hands the object over as a CVRKLadderCmtNMManager, and afterwards
 * compares `calls` with the sequence it expects. Call log and answers are separate: Record only
 * appends to `calls`, and Result only looks up a number, so an answer stays the same until the
 * test changes it. Arguments therefore show up in the log but do not select an answer.
 */
#pragma once
// An instruction-list manager that records every call as "Name(arguments)"
// (numbers in decimal, texts as given, text lists joined with "|", pointers
// as "null" or "ptr", out-arguments as "&") and answers from a table: an int
// operation gives results[name] (0 when not set), the instruction queries
// give `instructionAnswer`, the block queries `blockAnswer` (also written to
// their block out-argument); the three block-array queries append
// `blockArrayAnswer` to their array.

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"

namespace kv::testing {

// Each operation is marked override, so a changed signature in the base class stops the build here
// instead of silently leaving a call that goes past the log.
class FakeLadderCmtNMManager : public CVRKLadderCmtNMManager {
 public:
  void SetVRKLadderCmtManager(CVRKLadderCmtManager* grid) override;
  void SetDiagramEntityContainer(CDiagramEntityContainer* container) override;
  void SetAppCommand(CVRKAppCommand* catalogue) override;
  void SetDeviceContainer(CVRKDeviceContainer* deviceMap) override;
  void SetCommManager(CVRKCommManager* comm) override;
  int AddLine(int line) override;
  int DelLine(int line) override;
  int DelBlockNmemonic(int line) override;
  int DeleteBlock(int a, int b, int c) override;
  int GetRangeNmemonicData(QStringList& out, int asCodes, int fromStep, int toStep) override;
  int GetBlockStepNo(int& step1, int& step2, int line1, int column1, int line2, int column2) override;
  int GetStepNo(int line, int column) override;
  int GetNextRungStepNo(int step) override;
  int RefreshStartLineNo(int a, int b, int c) override;
  int GetRungBlockCount(int step) override;
  int GetRungCommentSeqNo(int& step, int& seq, int line, int column) override;
  int GetComment(QString& text, int step, int n, int kind) override;
  int GetRungComment(QString& text, int step, int n) override;
  CVRKRealNmemonicData* GetFirstRealNmemonicData(int step) override;
  // Takes no position and is answered from the one instructionAnswer field, like
  // GetFirstRealNmemonicData. A walk that runs until this gives null needs that field reset on the
  // way, or it will not end.
  CVRKRealNmemonicData* GetNextRealNmemonicData() override;
  CVRKRealNmemonicData* GetRealNmemonicData(int line, int column) override;
  CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int line, int column) override;
  // Needs a real pointer type or nullptr as first argument: a literal 0 is an exact match for int
  // and picks the (line, column) overload instead.
  CVRKRealNmemonicData* GetRealNmemonicData(CVRKBlockNmemonicData** block, int step) override;
  CVRKBlockNmemonicData* GetBlockNmemonicData(int line) override;
  CVRKBlockNmemonicData* GetBlockNmemonicDataFromIndex(int index) override;
  void RefreshRealNmemonic(int line, int unused) override;
  int RefreshRealNmemonicInsert(int& a, int b, int c) override;
  int AllRefreshRealNmemonic() override;
  void RefreshLineComment(const QString& text, int n) override;
  void RefreshRungComment(const QString& text, int n) override;
  void DisplayRealNmemonicWindow() override;
  int BX_DeleteBlockFromLineNo(int line) override;
  int BX_DeleteBlockFromLineNo(int fromLine, int toLine) override;
  int BX_UpdateLineNo(int line, int count, int insert) override;
  int BX_MoveLine(int a, int b) override;
  int BX_GetStepNoFromEntity(CVRKBlockNmemonicData* block, CDiagramEntity* cell) override;
  int BX_GetTotalStepNoFromLineNo(int line) override;
  int BX_GetDownloadCodeString(QString& text, CVRKBlockNmemonicData* first, CVRKBlockNmemonicData* last) override;
  int AddRungComment(int line, const QString& text, int mode) override;
  int GetRungCommentData(int fromStep, int toStep, CVRKRungCommentDataList& out) override;
  int GetLineCommentData(int fromStep, int toStep, CVRKLineCommentDataList& out) override;
  // The int answer and the array are set separately: two blocks in blockArrayAnswer do not make
  // the result 2, the test has to put that into `results` as well.
  int GetBlockArray(CObArray& out, int lineA, int lineB) override;
  int GetBlockArrayWithIndex(CObArray& out, int firstLine, int lastLine) override;
  int GetBlockArrayFromPrevBlock(CObArray& out, int firstLine, int lastLine) override;
  void SaveFirstCmtIndex(int line, int column, int blockFirstLine, int blockLastLine) override;
  int GetIndexByStepNo(int step, int moveCursor) override;
  int GetStepNoByiItem(int index) override;
  void ChangeConst10Digit(int unsignedForm) override;
  void ChangeConstHexaCode() override;
  void ChangeDeviceReal(int mode) override;
  void ChangeDeviceUbuw() override;
  int OnlineEdit_EditProgramPatch(QWidget* window, int fromStep, int toStep, CObArray* blocks) override;
  int OnlineEdit_EditProgramDownload(QWidget* window) override;
  int OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, QStringList* comments, int edit) override;
  int OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, const QString& comment, int edit) override;
  int OnlineEdit_DeleteRungComment(QWidget* window, int fromStep, int fromSequence, int toStep, int toSequence) override;
  int OnlineEdit_DeleteRungComment(QWidget* window, int step, int sequence) override;
  int OnlineEdit_EditLineComment(QWidget* window, int step, QStringList* comments, int unused) override;
  int OnlineEdit_EditLineComment(QWidget* window, int step, const QString& comment, int unused) override;
  int OnlineEdit_DeleteLineComment(QWidget* window, int fromStep, int toStep) override;
  int OnlineEdit_DeleteLineComment(QWidget* window, int step) override;
  int OnlineEdit_EditDeviceEntity(QWidget* window, CObArray* devices, int flag) override;
  int OnlineEdit_EditDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) override;
  int OnlineEdit_DeleteDeviceEntity(QWidget* window, CObArray* devices, int flag) override;
  int OnlineEdit_DeleteDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) override;
  int OnlineEdit_EditLabelName(QWidget* window, QStringList* labels, int edit) override;
  int OnlineEdit_EditLabelName(QWidget* window, int number, const QString& name, int edit) override;
  int OnlineEdit_DeleteLabelName(QWidget* window, int fromNumber, int toNumber) override;
  int OnlineEdit_DeleteLabelName(QWidget* window, int number) override;

  // The calls in order, e.g. "BX_UpdateLineNo(4,1,1)".
  std::vector<QString> calls;
  // Keyed by the bare operation name without arguments, so overloads recorded under one name share
  // an entry. With GetStepNo set to 12, each GetStepNo call gives 12 whatever the line and column.
  std::map<QString, int> results;
  // The answer pointers are plain and not owned: the test keeps the objects alive while the fake
  // is in use and frees them itself. Left at null, they act as "nothing found".
  CVRKRealNmemonicData* instructionAnswer = nullptr;
  CVRKBlockNmemonicData* blockAnswer = nullptr;
  std::vector<CVRKBlockNmemonicData*> blockArrayAnswer;

 private:
  // Adds the parentheses itself, so `args` is just the comma-separated list: "BX_UpdateLineNo"
  // with "4,1,1" is stored as "BX_UpdateLineNo(4,1,1)".
  void Record(const QString& name, const QString& args) { calls.push_back(name + u'(' + args + u')'); }
  // Uses find because operator[] would insert a missing name and could not be called from a const
  // method.
  int Result(const QString& name) const {
    const auto it = results.find(name);
    return it == results.end() ? 0 : it->second;
  }
  // Shared by the three block-array queries. It adds to what the caller's array already holds, so
  // a caller that wants only the answer passes an empty array.
  void FillBlocks(CObArray& out) const;
  // Addresses change from run to run, so the log tells only null from not null; which object was
  // passed cannot be read from it.
  static QString Ptr(const void* p) { return p == nullptr ? QStringLiteral("null") : QStringLiteral("ptr"); }
};

}  // namespace kv::testing
