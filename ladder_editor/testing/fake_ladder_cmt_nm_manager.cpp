/*
 * Stands in for the instruction list by logging calls and giving preset answers. A method first
 * records its name with one comma-joined argument string; then an int method returns what Result
 * gives for that name, a lookup returns the preset instruction or block pointer, and a void method
 * ends. In the string, numbers are decimal, text is copied as it is, pointers go through Ptr and
 * most output references appear as "&". Apart from block pointers and block arrays, outputs keep
 * the caller's values, so callers must initialise them before the call.
 */
#include "ladder_editor/testing/fake_ladder_cmt_nm_manager.h"

#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"

namespace kv::testing {

// The grid is only logged, not kept: no later method in these bodies reads it, and the same holds
// for the other setters below.
void FakeLadderCmtNMManager::SetVRKLadderCmtManager(CVRKLadderCmtManager* grid) {
  Record(QStringLiteral("SetVRKLadderCmtManager"), Ptr(grid));
}

void FakeLadderCmtNMManager::SetDiagramEntityContainer(CDiagramEntityContainer* container) {
  Record(QStringLiteral("SetDiagramEntityContainer"), Ptr(container));
}

void FakeLadderCmtNMManager::SetAppCommand(CVRKAppCommand* catalogue) {
  Record(QStringLiteral("SetAppCommand"), Ptr(catalogue));
}

void FakeLadderCmtNMManager::SetDeviceContainer(CVRKDeviceContainer* deviceMap) {
  Record(QStringLiteral("SetDeviceContainer"), Ptr(deviceMap));
}

void FakeLadderCmtNMManager::SetCommManager(CVRKCommManager* comm) {
  Record(QStringLiteral("SetCommManager"), Ptr(comm));
}

// Result receives only the name, so the answer is chosen without looking at the line number. No
// block is inserted, and block lookups made afterwards still return the same preset pointer.
int FakeLadderCmtNMManager::AddLine(int line) {
  Record(QStringLiteral("AddLine"), QString::number(line));
  return Result(QStringLiteral("AddLine"));
}

int FakeLadderCmtNMManager::DelLine(int line) {
  Record(QStringLiteral("DelLine"), QString::number(line));
  return Result(QStringLiteral("DelLine"));
}

// The block covering the line is not looked up or freed; blockAnswer stays valid for the test that
// set it.
int FakeLadderCmtNMManager::DelBlockNmemonic(int line) {
  Record(QStringLiteral("DelBlockNmemonic"), QString::number(line));
  return Result(QStringLiteral("DelBlockNmemonic"));
}

// The three numbers are logged in parameter order, so DeleteBlock(2, 5, 0) gives the argument
// string "2,5,0".
int FakeLadderCmtNMManager::DeleteBlock(int a, int b, int c) {
  Record(QStringLiteral("DeleteBlock"),
         QString::number(a) + u',' + QString::number(b) + u',' + QString::number(c));
  return Result(QStringLiteral("DeleteBlock"));
}

// The list is not filled even when the answer reports success. Its place in the log is held by
// "&", so a call with codes on for steps 0 to 40 reads "&,1,0,40".
int FakeLadderCmtNMManager::GetRangeNmemonicData(QStringList& /*out*/, int asCodes, int fromStep, int toStep) {
  Record(QStringLiteral("GetRangeNmemonicData"), QStringLiteral("&") + u',' + QString::number(asCodes) + u',' +
                                                     QString::number(fromStep) + u',' + QString::number(toStep));
  return Result(QStringLiteral("GetRangeNmemonicData"));
}

int FakeLadderCmtNMManager::GetBlockStepNo(int& /*step1*/, int& /*step2*/, int line1, int column1, int line2,
                                           int column2) {
  Record(QStringLiteral("GetBlockStepNo"), QStringLiteral("&") + u',' + QStringLiteral("&") + u',' +
                                               QString::number(line1) + u',' + QString::number(column1) + u',' +
                                               QString::number(line2) + u',' + QString::number(column2));
  return Result(QStringLiteral("GetBlockStepNo"));
}

// Line comes before column in the string, as in every lookup here that takes both.
int FakeLadderCmtNMManager::GetStepNo(int line, int column) {
  Record(QStringLiteral("GetStepNo"), QString::number(line) + u',' + QString::number(column));
  return Result(QStringLiteral("GetStepNo"));
}

int FakeLadderCmtNMManager::GetNextRungStepNo(int step) {
  Record(QStringLiteral("GetNextRungStepNo"), QString::number(step));
  return Result(QStringLiteral("GetNextRungStepNo"));
}

// Start lines are not renumbered; a test checks the arguments of the request, not its effect on
// blocks.
int FakeLadderCmtNMManager::RefreshStartLineNo(int a, int b, int c) {
  Record(QStringLiteral("RefreshStartLineNo"),
         QString::number(a) + u',' + QString::number(b) + u',' + QString::number(c));
  return Result(QStringLiteral("RefreshStartLineNo"));
}

int FakeLadderCmtNMManager::GetRungBlockCount(int step) {
  Record(QStringLiteral("GetRungBlockCount"), QString::number(step));
  return Result(QStringLiteral("GetRungBlockCount"));
}

// The step and sequence outputs come first as "&,&", followed by the line and column; neither
// output is written.
int FakeLadderCmtNMManager::GetRungCommentSeqNo(int& /*step*/, int& /*seq*/, int line, int column) {
  Record(QStringLiteral("GetRungCommentSeqNo"), QStringLiteral("&") + u',' + QStringLiteral("&") + u',' +
                                                    QString::number(line) + u',' + QString::number(column));
  return Result(QStringLiteral("GetRungCommentSeqNo"));
}

// The text output is left alone, so a preset success does not supply a comment. The numbers after
// "&" are step, n and kind, in that order.
int FakeLadderCmtNMManager::GetComment(QString& /*text*/, int step, int n, int kind) {
  Record(QStringLiteral("GetComment"), QStringLiteral("&") + u',' + QString::number(step) + u',' +
                                           QString::number(n) + u',' + QString::number(kind));
  return Result(QStringLiteral("GetComment"));
}

int FakeLadderCmtNMManager::GetRungComment(QString& /*text*/, int step, int n) {
  Record(QStringLiteral("GetRungComment"),
         QStringLiteral("&") + u',' + QString::number(step) + u',' + QString::number(n));
  return Result(QStringLiteral("GetRungComment"));
}

// The step does not select anything: whatever it is, the caller gets instructionAnswer.
CVRKRealNmemonicData* FakeLadderCmtNMManager::GetFirstRealNmemonicData(int step) {
  Record(QStringLiteral("GetFirstRealNmemonicData"), QString::number(step));
  return instructionAnswer;
}

// There is no iteration position. With a non-null instructionAnswer each call returns that same
// record, so a caller that loops until null would not stop; such a loop needs a null answer.
CVRKRealNmemonicData* FakeLadderCmtNMManager::GetNextRealNmemonicData() {
  Record(QStringLiteral("GetNextRealNmemonicData"), QString());
  return instructionAnswer;
}

// This overload and the two below share one recorded name. Their argument strings tell them apart:
// "7,2" here, "&,7,2" with a block output and a line and column, "&,7" with a block output and a
// step.
CVRKRealNmemonicData* FakeLadderCmtNMManager::GetRealNmemonicData(int line, int column) {
  Record(QStringLiteral("GetRealNmemonicData"), QString::number(line) + u',' + QString::number(column));
  return instructionAnswer;
}

CVRKRealNmemonicData* FakeLadderCmtNMManager::GetRealNmemonicData(CVRKBlockNmemonicData** block, int line,
                                                                  int column) {
  Record(QStringLiteral("GetRealNmemonicData"),
         QStringLiteral("&") + u',' + QString::number(line) + u',' + QString::number(column));
  // A null block pointer is accepted and means the caller does not want the block; the log shows
  // "&" either way.
  if (block != nullptr) *block = blockAnswer;
  return instructionAnswer;
}

CVRKRealNmemonicData* FakeLadderCmtNMManager::GetRealNmemonicData(CVRKBlockNmemonicData** block, int step) {
  Record(QStringLiteral("GetRealNmemonicData"), QStringLiteral("&") + u',' + QString::number(step));
  // The preset block is handed out even when instructionAnswer is null, so a test can set up a
  // block without an instruction.
  if (block != nullptr) *block = blockAnswer;
  return instructionAnswer;
}

// The pointer is handed out unchanged for any line, including one outside the block's own range.
CVRKBlockNmemonicData* FakeLadderCmtNMManager::GetBlockNmemonicData(int line) {
  Record(QStringLiteral("GetBlockNmemonicData"), QString::number(line));
  return blockAnswer;
}

// No index is out of range here: a loop bounded by a count is fine, but one that waits for null
// ends only if blockAnswer is null.
CVRKBlockNmemonicData* FakeLadderCmtNMManager::GetBlockNmemonicDataFromIndex(int index) {
  Record(QStringLiteral("GetBlockNmemonicDataFromIndex"), QString::number(index));
  return blockAnswer;
}

void FakeLadderCmtNMManager::RefreshRealNmemonic(int line, int unused) {
  Record(QStringLiteral("RefreshRealNmemonic"), QString::number(line) + u',' + QString::number(unused));
}

// Although a is a reference, its incoming value is logged in place of "&", because it carries
// input. It is not changed, so the caller reads back what it passed.
int FakeLadderCmtNMManager::RefreshRealNmemonicInsert(int& a, int b, int c) {
  Record(QStringLiteral("RefreshRealNmemonicInsert"),
         QString::number(a) + u',' + QString::number(b) + u',' + QString::number(c));
  return Result(QStringLiteral("RefreshRealNmemonicInsert"));
}

// The empty argument string marks a call without arguments; no grid is read and no block is built.
int FakeLadderCmtNMManager::AllRefreshRealNmemonic() {
  Record(QStringLiteral("AllRefreshRealNmemonic"), QString());
  return Result(QStringLiteral("AllRefreshRealNmemonic"));
}

// Text is not escaped, so commas inside it look like separators: the text "a,b" with n 1 is logged
// as "a,b,1". Compare the whole string rather than splitting it.
void FakeLadderCmtNMManager::RefreshLineComment(const QString& text, int n) {
  Record(QStringLiteral("RefreshLineComment"), text + u',' + QString::number(n));
}

void FakeLadderCmtNMManager::RefreshRungComment(const QString& text, int n) {
  Record(QStringLiteral("RefreshRungComment"), text + u',' + QString::number(n));
}

void FakeLadderCmtNMManager::DisplayRealNmemonicWindow() {
  Record(QStringLiteral("DisplayRealNmemonicWindow"), QString());
}

// The two overloads record the same name and ask Result for the same name. A single line logs one
// number, a range logs two, which is how a test sees which was called.
int FakeLadderCmtNMManager::BX_DeleteBlockFromLineNo(int line) {
  Record(QStringLiteral("BX_DeleteBlockFromLineNo"), QString::number(line));
  return Result(QStringLiteral("BX_DeleteBlockFromLineNo"));
}

int FakeLadderCmtNMManager::BX_DeleteBlockFromLineNo(int fromLine, int toLine) {
  Record(QStringLiteral("BX_DeleteBlockFromLineNo"), QString::number(fromLine) + u',' + QString::number(toLine));
  return Result(QStringLiteral("BX_DeleteBlockFromLineNo"));
}

// The insert flag is logged as a number and does not turn count into a removal or an insertion
// here.
int FakeLadderCmtNMManager::BX_UpdateLineNo(int line, int count, int insert) {
  Record(QStringLiteral("BX_UpdateLineNo"),
         QString::number(line) + u',' + QString::number(count) + u',' + QString::number(insert));
  return Result(QStringLiteral("BX_UpdateLineNo"));
}

int FakeLadderCmtNMManager::BX_MoveLine(int a, int b) {
  Record(QStringLiteral("BX_MoveLine"), QString::number(a) + u',' + QString::number(b));
  return Result(QStringLiteral("BX_MoveLine"));
}

// Both arguments are logged through Ptr and neither is dereferenced in this body, so the block
// need not contain the cell.
int FakeLadderCmtNMManager::BX_GetStepNoFromEntity(CVRKBlockNmemonicData* block, CDiagramEntity* cell) {
  Record(QStringLiteral("BX_GetStepNoFromEntity"), Ptr(block) + u',' + Ptr(cell));
  return Result(QStringLiteral("BX_GetStepNoFromEntity"));
}

int FakeLadderCmtNMManager::BX_GetTotalStepNoFromLineNo(int line) {
  Record(QStringLiteral("BX_GetTotalStepNoFromLineNo"), QString::number(line));
  return Result(QStringLiteral("BX_GetTotalStepNoFromLineNo"));
}

// The code string stays as the caller left it, and the blocks between first and last are not
// walked.
int FakeLadderCmtNMManager::BX_GetDownloadCodeString(QString& /*text*/, CVRKBlockNmemonicData* first,
                                                     CVRKBlockNmemonicData* last) {
  Record(QStringLiteral("BX_GetDownloadCodeString"), QStringLiteral("&") + u',' + Ptr(first) + u',' + Ptr(last));
  return Result(QStringLiteral("BX_GetDownloadCodeString"));
}

int FakeLadderCmtNMManager::AddRungComment(int line, const QString& text, int mode) {
  Record(QStringLiteral("AddRungComment"), QString::number(line) + u',' + text + u',' + QString::number(mode));
  return Result(QStringLiteral("AddRungComment"));
}

// Unlike the step lookups above, the output is the last parameter, so the placeholder ends the
// string: steps 10 to 20 give "10,20,&".
int FakeLadderCmtNMManager::GetRungCommentData(int fromStep, int toStep, CVRKRungCommentDataList& /*out*/) {
  Record(QStringLiteral("GetRungCommentData"),
         QString::number(fromStep) + u',' + QString::number(toStep) + u',' + QStringLiteral("&"));
  return Result(QStringLiteral("GetRungCommentData"));
}

// The list is not filled or cleared; entries it already holds survive the call.
int FakeLadderCmtNMManager::GetLineCommentData(int fromStep, int toStep, CVRKLineCommentDataList& /*out*/) {
  Record(QStringLiteral("GetLineCommentData"),
         QString::number(fromStep) + u',' + QString::number(toStep) + u',' + QStringLiteral("&"));
  return Result(QStringLiteral("GetLineCommentData"));
}

// Here the output is really filled. The lines are only logged and do not filter the blocks, so a
// test presets exactly the blocks the range should yield.
int FakeLadderCmtNMManager::GetBlockArray(CObArray& out, int lineA, int lineB) {
  Record(QStringLiteral("GetBlockArray"),
         QStringLiteral("&") + u',' + QString::number(lineA) + u',' + QString::number(lineB));
  // Filling does not depend on the answer: even if Result gives a failure value, the blocks have
  // been added, and the returned value need not equal their number.
  FillBlocks(out);
  return Result(QStringLiteral("GetBlockArray"));
}

int FakeLadderCmtNMManager::GetBlockArrayWithIndex(CObArray& out, int firstLine, int lastLine) {
  Record(QStringLiteral("GetBlockArrayWithIndex"),
         QStringLiteral("&") + u',' + QString::number(firstLine) + u',' + QString::number(lastLine));
  FillBlocks(out);
  return Result(QStringLiteral("GetBlockArrayWithIndex"));
}

// The block before firstLine is not added by itself; a test that expects it must put it first in
// blockArrayAnswer.
int FakeLadderCmtNMManager::GetBlockArrayFromPrevBlock(CObArray& out, int firstLine, int lastLine) {
  Record(QStringLiteral("GetBlockArrayFromPrevBlock"),
         QStringLiteral("&") + u',' + QString::number(firstLine) + u',' + QString::number(lastLine));
  FillBlocks(out);
  return Result(QStringLiteral("GetBlockArrayFromPrevBlock"));
}

// The position is not stored beyond the log, so nothing is restored from it by a later refresh.
void FakeLadderCmtNMManager::SaveFirstCmtIndex(int line, int column, int blockFirstLine, int blockLastLine) {
  Record(QStringLiteral("SaveFirstCmtIndex"), QString::number(line) + u',' + QString::number(column) + u',' +
                                                  QString::number(blockFirstLine) + u',' +
                                                  QString::number(blockLastLine));
}

// The moveCursor flag is logged but moves no cursor.
int FakeLadderCmtNMManager::GetIndexByStepNo(int step, int moveCursor) {
  Record(QStringLiteral("GetIndexByStepNo"), QString::number(step) + u',' + QString::number(moveCursor));
  return Result(QStringLiteral("GetIndexByStepNo"));
}

int FakeLadderCmtNMManager::GetStepNoByiItem(int index) {
  Record(QStringLiteral("GetStepNoByiItem"), QString::number(index));
  return Result(QStringLiteral("GetStepNoByiItem"));
}

// The Change methods only log the request; no operand text is rewritten.
void FakeLadderCmtNMManager::ChangeConst10Digit(int unsignedForm) {
  Record(QStringLiteral("ChangeConst10Digit"), QString::number(unsignedForm));
}

void FakeLadderCmtNMManager::ChangeConstHexaCode() { Record(QStringLiteral("ChangeConstHexaCode"), QString()); }

void FakeLadderCmtNMManager::ChangeDeviceReal(int mode) {
  Record(QStringLiteral("ChangeDeviceReal"), QString::number(mode));
}

void FakeLadderCmtNMManager::ChangeDeviceUbuw() { Record(QStringLiteral("ChangeDeviceUbuw"), QString()); }

// The blocks array is logged as a pointer, not by its contents. A test that cares which blocks
// were sent has to inspect the array itself while it is still alive.
int FakeLadderCmtNMManager::OnlineEdit_EditProgramPatch(QWidget* window, int fromStep, int toStep, CObArray* blocks) {
  Record(QStringLiteral("OnlineEdit_EditProgramPatch"), Ptr(window) + u',' + QString::number(fromStep) + u',' + QString::number(toStep) + u',' + Ptr(blocks));
  return Result(QStringLiteral("OnlineEdit_EditProgramPatch"));
}

int FakeLadderCmtNMManager::OnlineEdit_EditProgramDownload(QWidget* window) {
  Record(QStringLiteral("OnlineEdit_EditProgramDownload"), Ptr(window));
  return Result(QStringLiteral("OnlineEdit_EditProgramDownload"));
}

// A list is flattened with '|' to keep it apart from the commas between arguments: after the
// window, step 120, sequence 0, comments "a" and "b" and edit 1 read "120,0,a|b,1". An empty list
// leaves an empty field, "120,0,,1", while a null list reads "120,0,null,1".
int FakeLadderCmtNMManager::OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, QStringList* comments, int edit) {
  Record(QStringLiteral("OnlineEdit_EditRungComment"), Ptr(window) + u',' + QString::number(step) + u',' + QString::number(sequence) + u',' + (comments ? comments->join(u'|') : QStringLiteral("null")) + u',' + QString::number(edit));
  return Result(QStringLiteral("OnlineEdit_EditRungComment"));
}

// Logs the same shape as the list overload, so a list holding one comment and this single comment
// give equal records.
int FakeLadderCmtNMManager::OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, const QString& comment, int edit) {
  Record(QStringLiteral("OnlineEdit_EditRungComment"), Ptr(window) + u',' + QString::number(step) + u',' + QString::number(sequence) + u',' + comment + u',' + QString::number(edit));
  return Result(QStringLiteral("OnlineEdit_EditRungComment"));
}

// The range is logged as two step and sequence pairs, from before to; the single form below logs
// one pair under the same name.
int FakeLadderCmtNMManager::OnlineEdit_DeleteRungComment(QWidget* window, int fromStep, int fromSequence, int toStep, int toSequence) {
  Record(QStringLiteral("OnlineEdit_DeleteRungComment"), Ptr(window) + u',' + QString::number(fromStep) + u',' + QString::number(fromSequence) + u',' + QString::number(toStep) + u',' + QString::number(toSequence));
  return Result(QStringLiteral("OnlineEdit_DeleteRungComment"));
}

int FakeLadderCmtNMManager::OnlineEdit_DeleteRungComment(QWidget* window, int step, int sequence) {
  Record(QStringLiteral("OnlineEdit_DeleteRungComment"), Ptr(window) + u',' + QString::number(step) + u',' + QString::number(sequence));
  return Result(QStringLiteral("OnlineEdit_DeleteRungComment"));
}

// Line comments have no sequence number, so the comment field follows the step directly.
int FakeLadderCmtNMManager::OnlineEdit_EditLineComment(QWidget* window, int step, QStringList* comments, int unused) {
  Record(QStringLiteral("OnlineEdit_EditLineComment"), Ptr(window) + u',' + QString::number(step) + u',' + (comments ? comments->join(u'|') : QStringLiteral("null")) + u',' + QString::number(unused));
  return Result(QStringLiteral("OnlineEdit_EditLineComment"));
}

int FakeLadderCmtNMManager::OnlineEdit_EditLineComment(QWidget* window, int step, const QString& comment, int unused) {
  Record(QStringLiteral("OnlineEdit_EditLineComment"), Ptr(window) + u',' + QString::number(step) + u',' + comment + u',' + QString::number(unused));
  return Result(QStringLiteral("OnlineEdit_EditLineComment"));
}

// A range adds a second step to the string, which separates it from the single-step overload of
// the same name.
int FakeLadderCmtNMManager::OnlineEdit_DeleteLineComment(QWidget* window, int fromStep, int toStep) {
  Record(QStringLiteral("OnlineEdit_DeleteLineComment"), Ptr(window) + u',' + QString::number(fromStep) + u',' + QString::number(toStep));
  return Result(QStringLiteral("OnlineEdit_DeleteLineComment"));
}

int FakeLadderCmtNMManager::OnlineEdit_DeleteLineComment(QWidget* window, int step) {
  Record(QStringLiteral("OnlineEdit_DeleteLineComment"), Ptr(window) + u',' + QString::number(step));
  return Result(QStringLiteral("OnlineEdit_DeleteLineComment"));
}

// The list and single-device overloads both log window, pointer and flag under one name. The log
// alone does not say which overload ran unless the test recognises the pointer.
int FakeLadderCmtNMManager::OnlineEdit_EditDeviceEntity(QWidget* window, CObArray* devices, int flag) {
  Record(QStringLiteral("OnlineEdit_EditDeviceEntity"), Ptr(window) + u',' + Ptr(devices) + u',' + QString::number(flag));
  return Result(QStringLiteral("OnlineEdit_EditDeviceEntity"));
}

int FakeLadderCmtNMManager::OnlineEdit_EditDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) {
  Record(QStringLiteral("OnlineEdit_EditDeviceEntity"), Ptr(window) + u',' + Ptr(device) + u',' + QString::number(flag));
  return Result(QStringLiteral("OnlineEdit_EditDeviceEntity"));
}

// No device is removed from the array or freed, so the caller's devices are unchanged after the
// call.
int FakeLadderCmtNMManager::OnlineEdit_DeleteDeviceEntity(QWidget* window, CObArray* devices, int flag) {
  Record(QStringLiteral("OnlineEdit_DeleteDeviceEntity"), Ptr(window) + u',' + Ptr(devices) + u',' + QString::number(flag));
  return Result(QStringLiteral("OnlineEdit_DeleteDeviceEntity"));
}

int FakeLadderCmtNMManager::OnlineEdit_DeleteDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) {
  Record(QStringLiteral("OnlineEdit_DeleteDeviceEntity"), Ptr(window) + u',' + Ptr(device) + u',' + QString::number(flag));
  return Result(QStringLiteral("OnlineEdit_DeleteDeviceEntity"));
}

// Label numbers are not part of this overload's arguments; only the joined names are logged, with
// "null" for a missing list.
int FakeLadderCmtNMManager::OnlineEdit_EditLabelName(QWidget* window, QStringList* labels, int edit) {
  Record(QStringLiteral("OnlineEdit_EditLabelName"), Ptr(window) + u',' + (labels ? labels->join(u'|') : QStringLiteral("null")) + u',' + QString::number(edit));
  return Result(QStringLiteral("OnlineEdit_EditLabelName"));
}

// For number 3, name "LOOP" and edit 1, the part after the window reads "3,LOOP,1".
int FakeLadderCmtNMManager::OnlineEdit_EditLabelName(QWidget* window, int number, const QString& name, int edit) {
  Record(QStringLiteral("OnlineEdit_EditLabelName"), Ptr(window) + u',' + QString::number(number) + u',' + name + u',' + QString::number(edit));
  return Result(QStringLiteral("OnlineEdit_EditLabelName"));
}

// Both ends are logged as given, without ordering them, so a reversed range stays visible to the
// test.
int FakeLadderCmtNMManager::OnlineEdit_DeleteLabelName(QWidget* window, int fromNumber, int toNumber) {
  Record(QStringLiteral("OnlineEdit_DeleteLabelName"), Ptr(window) + u',' + QString::number(fromNumber) + u',' + QString::number(toNumber));
  return Result(QStringLiteral("OnlineEdit_DeleteLabelName"));
}

int FakeLadderCmtNMManager::OnlineEdit_DeleteLabelName(QWidget* window, int number) {
  Record(QStringLiteral("OnlineEdit_DeleteLabelName"), Ptr(window) + u',' + QString::number(number));
  return Result(QStringLiteral("OnlineEdit_DeleteLabelName"));
}

// Appends without clearing first, so blocks already in the array stay in front and a second call
// on the same array adds the presets again. The pointers themselves are added, not clones, and an
// empty preset leaves the array unchanged.
void FakeLadderCmtNMManager::FillBlocks(CObArray& out) const {
  for (CVRKBlockNmemonicData* block : blockArrayAnswer) out.Add(block);
}

}  // namespace kv::testing
