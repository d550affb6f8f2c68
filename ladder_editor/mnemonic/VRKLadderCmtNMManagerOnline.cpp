// Edits written into the running controller: program patches, comments,
// labels and variable names, each sent as one request chain of the
// connection's request builder. Replies go to the main frame under
// UM_REPLY_ONLINE_EDIT; nothing here waits for them.

#include <QWidget>

#include <limits>

#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/NmemonicHexText.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"

using kv::nmemonic_hex::CutMultiByte;
using kv::nmemonic_hex::Hex4;
using kv::nmemonic_hex::HexBytes;
using kv::nmemonic_hex::kMaxLineCommentBytes;

namespace {

using Block = CVRKBlockNmemonicData;
using Instr = CVRKRealNmemonicData;

constexpr unsigned kReplyId = kv::UM_REPLY_ONLINE_EDIT;
// Controller modes in which IsPossibleOnlineEdit refuses an edit; other modes pass as long as
// monitoring is on.
constexpr int kControllerPause = 33;
constexpr int kControllerDebug = 34;
constexpr int kControllerHwStop = 35;
// As the flag of the two variable edits this value sends nothing: it puts the variables into the
// manager's queues, which the next program patch empties.
constexpr int kQueueFlag = 99;
constexpr qint64 kRepeatMs = 100;

// Instructions that define a label of the label table.
constexpr int kLabelInstrLabel = 0x901;
constexpr int kLabelInstrSubrt = 0x903;
constexpr int kLabelInstrFunc = 0x905;

// The last accepted single comment edits, for every project of the process.
qint64 g_lastLineCommentTick = std::numeric_limits<qint64>::min();
qint64 g_lastRungCommentTick = std::numeric_limits<qint64>::min();

// A repeat comes less than 100 ms after the last accepted call.
bool IsRepeat(qint64 last, qint64 now) {
  // The minimum stands for "no call accepted yet" and has to be tested first, because subtracting
  // it from the current tick would overflow. A negative difference is no repeat either. With a
  // last tick of 1000, a call at 1099 is a repeat and one at 1100 is not.
  return last != std::numeric_limits<qint64>::min() && now - last >= 0 && now - last < kRepeatMs;
}

// The comment is cut before it is turned into hexadecimal, so the limit counts bytes of the
// comment and not digits of the request. The carriage return closes the entry.
QString LineCommentText(int step, const QString& comment) {
  return Hex4(step) + HexBytes(CutMultiByte(comment, kMaxLineCommentBytes)) + QChar(13);
}

// The sequence takes one hexadecimal digit, so just its low four bits survive: 10 becomes A, 16
// becomes 0. A step can therefore tell 16 comments apart, 0 to 15, which is the span the program
// patch deletes. The comment is not cut here.
QString RungCommentText(int step, int sequence, const QString& comment) {
  return Hex4(step) + QString::asprintf("%1X", static_cast<unsigned>(sequence) & 0xFu) +
         HexBytes(MultiByteFromWide(comment)) + QChar(13);
}

// Message 7536; only Yes goes on.
bool Confirmed(QWidget* window) {
  const CVRKMessageStr messages;
  return messages.VRKMessageBox(VRKTovicLadderEditorMessages::kOnlineEditConfirm, VRKMessageMessages::kCaption,
                                window, kv::Buttons::YesNoCancel,
                                kv::Icon::Question) == static_cast<int>(kv::Answer::Yes);
}

// Message 7536, and then the gate once more: the connection may have ended
// while the question was up (its manager is gone with it). Only Yes with
// the controller still there goes on; the edit stays in the project either
// way.
bool ConfirmedOnline(const CVRKLadderCmtNMManager& list, QWidget* window) {
  if (!Confirmed(window)) return false;
  if (list.GetCommManager() == nullptr) {
    CVRKMessageStr().VRKMessageBox(VRKMessageMessages::kNotConnected, VRKMessageMessages::kCaption, window);
    return false;
  }
  // The monitoring state and controller mode may have changed while the question was up, so the
  // gate is asked again. A true result also means that m_pComm is set, which the callers rely on
  // when they use it without a test of their own.
  return list.IsPossibleOnlineEdit() != 0;
}

bool DefinesLabel(const Instr* data) {
  const int id = data->GetCommandID();
  return id == kLabelInstrLabel || id == kLabelInstrSubrt || id == kLabelInstrFunc;
}

}  // namespace

int CVRKLadderCmtNMManager::IsPossibleOnlineEdit() const {
  if (m_pComm == nullptr || m_pComm->GetMonitorMode() == 0) return 0;
  const int mode = m_pComm->GetPLCMode();
  // The whole chain of comparisons is the condition of the choice: the three listed modes give 0,
  // anything else gives 1.
  return mode == kControllerPause || mode == kControllerDebug || mode == kControllerHwStop ? 0 : 1;
}

// Takes the device out of both queues before it is queued again, so that it waits either as edited
// or as deleted and not as both. One removal per queue is enough, since the queueing code calls
// this before it adds a device.
void CVRKLadderCmtNMManager::DeleteDeviceEntityQueue(CVRKDeviceEntity* device) {
  for (CObArray* queue : {&m_arrEditedVariables, &m_arrDeletedVariables}) {
    for (int i = 0; i < queue->GetSize(); ++i) {
      if (queue->GetAt(i) == device) {
        queue->RemoveAt(i);
        break;
      }
    }
  }
}

// ---- Program ----

int CVRKLadderCmtNMManager::OnlineEdit_EditProgramPatch(QWidget* window, int fromStep, int toStep,
                                                        CObArray* editedBlocks) {
  // The online edits share this order: the gate and the checks come first and the question after
  // them, so that the user is not asked about an edit that is refused anyway. Zero means that
  // nothing was sent or that the send failed.
  if (IsPossibleOnlineEdit() == 0) return 0;
  if (DownloadProgramCheck(0) != 1) return 0;
  if (!ConfirmedOnline(*this, window)) return 0;
  if (m_nLabelChanged != 0) {
    // The label numbers moved: only the whole program keeps jumps and
    // calls right, and it carries every variable.
    m_nLabelChanged = 0;
    m_arrEditedVariables.RemoveAll();
    m_arrDeletedVariables.RemoveAll();
    return OnlineEdit_EditProgramDownload(window);
  }
  // Tested after the label case on purpose: a whole download does not use the step range.
  if (toStep < fromStep) return 0;

  auto* program = dynamic_cast<CVRKLadderEntityContainer*>(m_pContainer);
  CVRKLadderLabelManager* labels = program != nullptr ? program->GetLadderLabelManager() : nullptr;
  // The texts are gathered completely before the first request is built, so the early return for
  // an unknown label leaves no half-made chain behind.
  QStringList programTexts;
  QStringList labelTexts;
  QStringList lineTexts;
  const Block* last = nullptr;
  const int blockCount = editedBlocks != nullptr ? editedBlocks->GetSize() : 0;
  for (int i = 0; i < blockCount; ++i) {
    const auto* block = dynamic_cast<const Block*>(editedBlocks->GetAt(i));
    if (block == nullptr) continue;
    // Set before comment blocks are skipped: a comment at the end of the edited blocks still
    // counts for the end step below.
    last = block;
    if (block->IsRungCommentBlock() != 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      Instr* data = block->GetAtData(k);
      if (data == nullptr) continue;
      programTexts << data->GetDownloadCode();
      if (DefinesLabel(data)) {
        CVRKLadderLabelData* label = labels != nullptr ? labels->GetEntity(data->GetLabelName()) : nullptr;
        // An instruction that defines a label needs its entry in the label table. Without the
        // entry, or without a label manager, the patch is given up.
        if (label == nullptr) return 0;
        labelTexts << label->GetDownloadCode();
      }
      const QString line = data->GetDownloadLineComment();
      if (!line.isEmpty()) lineTexts << line;
    }
  }

  // Rung comments from fromStep up to the first one after the edited range.
  const int endStep = last != nullptr ? last->GetBlockStartStepNo() + last->GetBlockStepCount() : fromStep;
  QStringList rungTexts;
  for (int i = 0; i < m_list.GetSize(); ++i) {
    const Block* block = m_list.GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsRungCommentBlock() == 0) continue;
    const int step = block->GetBlockStartStepNo();
    // A comment exactly at endStep is still taken, since it stands in front of the first block
    // after the range. With fromStep 100 and a last block of 5 steps starting at 110, endStep is
    // 115: comments at 100 to 115 are sent and one at 120 ends the walk, which relies on ascending
    // steps.
    if (step > endStep) break;
    if (step < fromStep) continue;
    rungTexts << RungCommentText(step, block->GetRungCommentIndex(), block->GetRungComment());
  }

  CVRKOnline* online = m_pComm->GetClassOnline();
  // The first request opens the chain with a null predecessor and the window; the later ones take
  // the chain and no window. Order matters: the old rung comments of the range, sequences 0 to 15,
  // go first, then the program changes, and the new comments are inserted after that at the steps
  // of the edited program.
  CVRKMakeCommEx* chain = online->DeleteRungComment(nullptr, window, fromStep, 0, toStep, 15, kReplyId);
  chain = online->ProgramPatch(chain, nullptr, fromStep, toStep, programTexts, kReplyId);
  if (!labelTexts.isEmpty()) chain = online->InsertLabel(chain, nullptr, labelTexts, kReplyId);
  if (labels != nullptr && labels->GetDeleteLabelCount() > 0) {
    CWordArray numbers;
    labels->GetDeleteLabelNo(&numbers);
    for (int i = 0; i < numbers.GetSize(); ++i) {
      // The deleted numbers need not be neighbours, so each one goes out as a range of its own.
      const int n = numbers.GetAt(i);
      chain = online->DeleteLabel(chain, nullptr, n, n, kReplyId);
    }
  }
  if (!lineTexts.isEmpty()) chain = online->InsertLineComment(chain, nullptr, lineTexts, kReplyId);
  if (!rungTexts.isEmpty()) chain = online->InsertRungComment(chain, nullptr, rungTexts, kReplyId);
  // Variables queued earlier travel with the patch. Their queue is emptied once they are in the
  // chain, so that the next patch does not send them again.
  if (!m_arrEditedVariables.IsEmpty()) {
    chain = online->InsertVariable(chain, nullptr, &m_arrEditedVariables, kReplyId);
    m_arrEditedVariables.RemoveAll();
  }
  if (!m_arrDeletedVariables.IsEmpty()) {
    chain = online->DeleteVariable(chain, nullptr, &m_arrDeletedVariables, kReplyId);
    m_arrDeletedVariables.RemoveAll();
  }
  if (online->WriteComm(chain, 1) == 0) return 0;
  // The caller's array is emptied after an accepted send; after a return of 0 from the line above
  // it still holds the edited blocks.
  if (editedBlocks != nullptr) editedBlocks->RemoveAll();
  return 1;
}

int CVRKLadderCmtNMManager::OnlineEdit_EditProgramDownload(QWidget* window) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  if (DownloadProgramCheck(0) != 1) return 0;
  if (!ConfirmedOnline(*this, window)) return 0;
  CVRKCommDownload* download = m_pComm->GetClassDownload();
  // When the download does not go through, the label manager keeps its list of deleted numbers for
  // a later attempt.
  if (download == nullptr || download->DoDownload(window, 1) == 0) return 0;
  // The whole label table went with the program.
  auto* program = dynamic_cast<CVRKLadderEntityContainer*>(m_pContainer);
  if (CVRKLadderLabelManager* labels = program != nullptr ? program->GetLadderLabelManager() : nullptr) {
    labels->ClearDeleteLabelNo();
  }
  return 1;
}

// ---- Comments ----

int CVRKLadderCmtNMManager::OnlineEdit_EditLineComment(QWidget* window, int step, QStringList* comments,
                                                       int /*unused*/) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  if (DownloadProgramCheck(0) != 1) return 0;
  if (comments == nullptr || comments->isEmpty()) return 0;
  if (!ConfirmedOnline(*this, window)) return 0;
  QStringList texts;
  // The comments in the list all get the same step. The caller's list is then used up, whatever
  // the send returns.
  for (const QString& comment : *comments) texts << LineCommentText(step, comment);
  comments->clear();
  CVRKOnline* online = m_pComm->GetClassOnline();
  return online->WriteComm(online->InsertLineComment(nullptr, window, texts, kReplyId), 1) != 0 ? 1 : 0;
}

int CVRKLadderCmtNMManager::OnlineEdit_EditLineComment(QWidget* window, int step, const QString& comment,
                                                       int unused) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  const qint64 now = kv::tickCount();
  // A repeat reports success without asking or sending. The gate stands before the tick is read,
  // so a refused call does not block the next one; the tick is stored before the question, so an
  // answer of No counts as an accepted call too.
  if (IsRepeat(g_lastLineCommentTick, now)) return 1;
  g_lastLineCommentTick = now;
  QStringList comments{comment};
  return OnlineEdit_EditLineComment(window, step, &comments, unused);
}

int CVRKLadderCmtNMManager::OnlineEdit_EditRungComment(QWidget* window, int step, int sequence,
                                                       QStringList* comments, int edit) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  if (DownloadProgramCheck(0) != 1) return 0;
  if (!ConfirmedOnline(*this, window)) return 0;
  if (comments == nullptr || comments->isEmpty()) return 0;
  QStringList texts;
  // Comments of one step are numbered onward from the given sequence: starting at 2, three
  // comments get 2, 3 and 4.
  for (const QString& comment : *comments) texts << RungCommentText(step, sequence++, comment);
  comments->clear();
  CVRKOnline* online = m_pComm->GetClassOnline();
  CVRKMakeCommEx* chain = edit != 0 ? online->EditRungComment(nullptr, window, texts, kReplyId)
                                    : online->InsertRungComment(nullptr, window, texts, kReplyId);
  return online->WriteComm(chain, 1) != 0 ? 1 : 0;
}

int CVRKLadderCmtNMManager::OnlineEdit_EditRungComment(QWidget* window, int step, int sequence,
                                                       const QString& comment, int edit) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  const qint64 now = kv::tickCount();
  // Rung comments have a tick of their own, so a rung comment edited right after a line comment is
  // not taken for a repeat.
  if (IsRepeat(g_lastRungCommentTick, now)) return 1;
  g_lastRungCommentTick = now;
  QStringList comments{comment};
  return OnlineEdit_EditRungComment(window, step, sequence, &comments, edit);
}

int CVRKLadderCmtNMManager::OnlineEdit_DeleteRungComment(QWidget* window, int fromStep, int fromSequence,
                                                         int toStep, int toSequence) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  if (DownloadProgramCheck(0) != 1) return 0;
  // Only the steps are compared; the two sequences are passed on as given.
  if (toStep < fromStep) return 0;
  if (!ConfirmedOnline(*this, window)) return 0;
  CVRKOnline* online = m_pComm->GetClassOnline();
  return online->WriteComm(
             online->DeleteRungComment(nullptr, window, fromStep, fromSequence, toStep, toSequence, kReplyId), 1) != 0
             ? 1
             : 0;
}

int CVRKLadderCmtNMManager::OnlineEdit_DeleteRungComment(QWidget* window, int step, int sequence) {
  return OnlineEdit_DeleteRungComment(window, step, sequence, step, sequence);
}

int CVRKLadderCmtNMManager::OnlineEdit_DeleteLineComment(QWidget* window, int fromStep, int toStep) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  if (DownloadProgramCheck(0) != 1) return 0;
  if (toStep < fromStep) return 0;
  if (!ConfirmedOnline(*this, window)) return 0;
  CVRKOnline* online = m_pComm->GetClassOnline();
  return online->WriteComm(online->DeleteLineComment(nullptr, window, fromStep, toStep, kReplyId), 1) != 0 ? 1 : 0;
}

int CVRKLadderCmtNMManager::OnlineEdit_DeleteLineComment(QWidget* window, int step) {
  return OnlineEdit_DeleteLineComment(window, step, step);
}

// ---- Labels ----

int CVRKLadderCmtNMManager::OnlineEdit_EditLabelName(QWidget* window, QStringList* labels, int edit) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  if (DownloadProgramCheck(0) != 1) return 0;
  // The entries are sent as they come, without any formatting here. A caller with its own list has
  // to supply them in the form that the overload for one label builds.
  if (labels == nullptr || labels->isEmpty()) return 0;
  if (!ConfirmedOnline(*this, window)) return 0;
  CVRKOnline* online = m_pComm->GetClassOnline();
  CVRKMakeCommEx* chain = edit != 0 ? online->EditLabel(nullptr, window, *labels, kReplyId)
                                    : online->InsertLabel(nullptr, window, *labels, kReplyId);
  return online->WriteComm(chain, 1) != 0 ? 1 : 0;
}

int CVRKLadderCmtNMManager::OnlineEdit_EditLabelName(QWidget* window, int number, const QString& name, int edit) {
  // The number gets at least two hexadecimal digits, then the name and a closing carriage return:
  // label 10 named START becomes 0ASTART.
  QStringList labels{QString::asprintf("%02X", static_cast<unsigned>(number)) + name + QChar(13)};
  return OnlineEdit_EditLabelName(window, &labels, edit);
}

int CVRKLadderCmtNMManager::OnlineEdit_DeleteLabelName(QWidget* window, int fromNumber, int toNumber) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  if (DownloadProgramCheck(0) != 1) return 0;
  if (toNumber < fromNumber) return 0;
  if (!ConfirmedOnline(*this, window)) return 0;
  CVRKOnline* online = m_pComm->GetClassOnline();
  return online->WriteComm(online->DeleteLabel(nullptr, window, fromNumber, toNumber, kReplyId), 1) != 0 ? 1 : 0;
}

int CVRKLadderCmtNMManager::OnlineEdit_DeleteLabelName(QWidget* window, int number) {
  return OnlineEdit_DeleteLabelName(window, number, number);
}

// ---- Variables ----

int CVRKLadderCmtNMManager::OnlineEdit_EditDeviceEntity(QWidget* window, CObArray* devices, int flag) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  // Queueing needs the gate alone. The program check and the question are left to the patch that
  // later sends the queue.
  if (flag == kQueueFlag) {
    for (int i = 0; devices != nullptr && i < devices->GetSize(); ++i) {
      auto* device = dynamic_cast<CVRKDeviceEntity*>(devices->GetAt(i));
      if (device == nullptr) continue;
      // Removing first keeps a device from being queued twice, and an edit made after a queued
      // deletion takes the deletion back.
      DeleteDeviceEntityQueue(device);
      m_arrEditedVariables.Add(device);
    }
    return 1;
  }
  if (DownloadProgramCheck(0) != 1) return 0;
  if (devices == nullptr || devices->IsEmpty()) return 0;
  if (!ConfirmedOnline(*this, window)) return 0;
  CVRKOnline* online = m_pComm->GetClassOnline();
  CVRKMakeCommEx* chain = flag != 0 ? online->EditVariable(nullptr, window, devices, kReplyId)
                                    : online->InsertVariable(nullptr, window, devices, kReplyId);
  return online->WriteComm(chain, 1) != 0 ? 1 : 0;
}

int CVRKLadderCmtNMManager::OnlineEdit_EditDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) {
  CObArray devices;
  // A null device leaves the array empty: with the queue flag the call then returns 1 and changes
  // nothing, otherwise it returns 0 without asking the user.
  if (device != nullptr) devices.Add(device);
  return OnlineEdit_EditDeviceEntity(window, &devices, flag);
}

int CVRKLadderCmtNMManager::OnlineEdit_DeleteDeviceEntity(QWidget* window, CObArray* devices, int flag) {
  if (IsPossibleOnlineEdit() == 0) return 0;
  if (flag == kQueueFlag) {
    for (int i = 0; devices != nullptr && i < devices->GetSize(); ++i) {
      auto* device = dynamic_cast<CVRKDeviceEntity*>(devices->GetAt(i));
      if (device == nullptr) continue;
      // The counterpart of the queued edit: a deletion replaces an edit of the same device that
      // still waits, so the patch sends just the deletion.
      DeleteDeviceEntityQueue(device);
      m_arrDeletedVariables.Add(device);
    }
    return 1;
  }
  if (devices == nullptr || devices->IsEmpty()) return 0;
  if (!ConfirmedOnline(*this, window)) return 0;
  CVRKOnline* online = m_pComm->GetClassOnline();
  // The result is kept in a variable because the caller's array is emptied before returning, after
  // a failed send as well.
  const int sent = online->WriteComm(online->DeleteVariable(nullptr, window, devices, kReplyId), 1);
  devices->RemoveAll();
  return sent != 0 ? 1 : 0;
}

int CVRKLadderCmtNMManager::OnlineEdit_DeleteDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) {
  CObArray devices;
  if (device != nullptr) devices.Add(device);
  return OnlineEdit_DeleteDeviceEntity(window, &devices, flag);
}
