// The instruction-list editor while connected: the "Present value" columns,
// the debug keys and their requests, the replies to them, the break-point
// marks of the instructions, and the monitoring queries.

#include <QScrollBar>

#include <memory>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/editor/DebugReplies.h"
#include "ladder_editor/editor/NmemonicLayout.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/message_traits.h"

namespace {

constexpr int kNmIdAndBlock = 0x24;
constexpr int kNmIdOrBlock = 0x34;
constexpr int kNmIdJump = 0x900;
constexpr int kNmIdReturn = 0x906;
constexpr int kNmIdInterruptReturn = 0x968;

bool NmNoBreakPointFor(int id) {
  return id == CVRKRealNmemonicData::kIdNop || id == kNmIdAndBlock || id == kNmIdOrBlock ||
         id == CVRKRealNmemonicData::kIdMPush || id == CVRKRealNmemonicData::kIdMLoad ||
         id == CVRKRealNmemonicData::kIdMPop;
}

}  // namespace

// ---- Guards and keys ----

int CVRKNmemonicEditor::DebugGuard(int run) const {
  // Returns 1 when a debug request may go out, else 0. The sign of run picks the state wanted:
  // negative needs a stopped controller, positive a running one, and 0 takes either. DebugF5
  // passes -1, so with running at 1 the guard gives 0 and the key does nothing.
  if (m_pContainer == nullptr || m_pContainer->GetCommOnline() == nullptr) return 0;
  if (m_pContainer->IsPLCDebugMode() == 0 || m_pContainer->IsWriteCommThread() != 0) return 0;
  const int running = m_pContainer->Comm_GetDebugPLCRunF5() != 0 ? 1 : 0;
  if (run < 0 && running != 0) return 0;
  if (run > 0 && running == 0) return 0;
  return 1;
}

void CVRKNmemonicEditor::DebugF5() {
  if (DebugGuard(-1) == 0) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->GoStart(nullptr, this, m_pContainer->GetDebugStepNo(), kv::UM_REPLY_DEBUG_RUN), 1);
}

void CVRKNmemonicEditor::DebugF6() {
  if (DebugGuard(1) == 0) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->Stop(nullptr, this, kv::UM_REPLY_DEBUG_STOP), 1);
}

// Asks the controller to run up to the step after the current instruction. The row comes from the
// container's debug step, not from the cursor, and a rung comment's block or a missing instruction
// ends the key without a request.
void CVRKNmemonicEditor::DebugF7() {
  if (DebugGuard(-1) == 0 || m_pNMManager == nullptr) return;
  const int row = m_pContainer->GetiItemDebugStepNo();
  const CVRKBlockNmemonicData* block = m_pNMManager->GetBlockByiItem(row);
  if (block == nullptr || block->IsRungCommentBlock() != 0) return;
  const CVRKRealNmemonicData* instr = m_pNMManager->GetAtiItem(row);
  if (instr == nullptr) return;
  const int id = instr->GetCommandID();
  // After a jump or a return, control need not reach the next instruction of the list, so a target
  // step there might not be hit; a single step is sent instead, and DebugF8 checks the guard
  // again.
  if (id == kNmIdJump || id == kNmIdReturn || id == kNmIdInterruptReturn) {
    DebugF8();
    return;
  }
  int target = 0;
  // An instruction at step 10 that takes 3 steps gives target 13. When no instruction is found at
  // 13, and for the end instruction, the target is 0.
  if (id != CVRKRealNmemonicData::kIdEnd) {
    target = instr->GetRealStepNo() + instr->GetStepCount();
    if (m_pContainer->GetFirstRealNmemonicData(target) == nullptr) target = 0;
  }
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->GoEnd(nullptr, this, target, kv::UM_REPLY_DEBUG_STEP), 1);
}

void CVRKNmemonicEditor::DebugF8() {
  if (DebugGuard(-1) == 0) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->StepGo(nullptr, this, kv::UM_REPLY_DEBUG_STEP), 1);
}

void CVRKNmemonicEditor::DebugF9() {
  if (DebugGuard(0) == 0 || m_pNMManager == nullptr) return;
  const int row = m_cursor->Cursor();
  if (row == -1 || m_cursor->IsBlockMode()) return;
  const CVRKBlockNmemonicData* block = m_pNMManager->GetBlockByiItem(row);
  if (block == nullptr || block->IsRungCommentBlock() != 0) return;
  const CVRKRealNmemonicData* instr = m_pNMManager->GetAtiItem(row);
  if (instr == nullptr) return;
  if (NmNoBreakPointFor(instr->GetCommandID())) {
    ShowDebugMessage(instr->GetCommandName() + QStringLiteral(" This instruction is unable to designate the BREAK POINT."));
    return;
  }
  // The instruction's offset counts from its block: a block starting at step 100 and an offset of
  // 4 give step 104.
  const int step = block->GetBlockStartStepNo() + instr->GetStepAZ();
  CVRKOnline* online = m_pContainer->GetCommOnline();
  // The present mark decides between set and reset but is not touched here. BreakReply changes it
  // once the request is acknowledged, so a refused request leaves the list as it was.
  if (instr->IsBreakPoint() != 0)
    online->WriteComm(online->ResetBreakPointStep(nullptr, this, step, kv::UM_REPLY_RESET_STEP_BREAK), 1);
  else
    online->WriteComm(online->SetBreakPointStep(nullptr, this, step, kv::UM_REPLY_SET_STEP_BREAK), 1);
}

void CVRKNmemonicEditor::DebugFuncExit() {
  if (DebugGuard(-1) == 0) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->GoExitFunc(nullptr, this, kv::UM_REPLY_DEBUG_EXIT_FUNC), 1);
}

void CVRKNmemonicEditor::ShowDebugMessage(const QString& text) {
  CVRKMessageStr().VRKMessageBox(text, VRKMessageMessages::kCaption, this);
}

// ---- Break points and rows by step ----

int CVRKNmemonicEditor::SetBreakPoint(int step, int flag) {
  // Returns 1 only when an instruction got the flag. The first block that contains the step
  // settles the search: if no instruction is found there, the result is 0 and later blocks are not
  // tried.
  if (m_pNMManager == nullptr) return 0;
  for (int i = 0; i < m_pNMManager->GetBlockCount(); ++i) {
    CVRKBlockNmemonicData* block = m_pNMManager->GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsInStepNo(step) == 0) continue;
    CVRKRealNmemonicData* instr = block->GetItemByStepNo(step);
    if (instr == nullptr) return 0;
    instr->SetBreakPoint(flag);
    if (flag == 1) kv::WriteDebugOutput(QString::asprintf("The Break Point has been inserted in %d step.", step));
    kv::RepaintProjectViews();
    return 1;
  }
  return 0;
}

// Gives the list row of the instruction that starts exactly at step, or -1. With a block at step
// 100 whose rows begin at 20 and whose offsets are 0, 1 and 3, step 103 gives row 22, while step
// 102, inside the second instruction, gives -1.
int CVRKNmemonicEditor::GetItemIndexByStepNo(int step) {
  if (m_pNMManager == nullptr) return -1;
  for (int i = 0; i < m_pNMManager->GetBlockCount(); ++i) {
    const CVRKBlockNmemonicData* block = m_pNMManager->GetBlockNmemonicDataFromIndex(i);
    if (block == nullptr || block->IsInStepNo(step) == 0) continue;
    for (int k = 0; k < block->GetDataCount(); ++k) {
      const CVRKRealNmemonicData* instr = block->GetAtData(k);
      if (instr != nullptr && block->GetBlockStartStepNo() + instr->GetStepAZ() == step)
        return block->GetiItemBegin() + k;
    }
    return -1;
  }
  return -1;
}

void CVRKNmemonicEditor::ViewTrace(int row, int /*unused*/) {
  const int visible = GetVisibleRowCount();
  // The modulo below would divide by zero without visible rows.
  if (visible == 0) return;
  // A row out of view brings in the whole page it belongs to: with 20 visible rows, row 47 scrolls
  // to 47 - 7 = 40. A row of -1 leaves the position alone, and the list is still repainted.
  if (row >= 0 && (row < GetFirstVisibleRow() || row > GetLastWholeRow())) SetVScrollPos(row - row % visible);
  Repaint();
}

// ---- Modes ----

void CVRKNmemonicEditor::SetDebugMode(int on) {
  if (on != 0) {
    SetCursorAndBlock(0, 1);
    SetVScrollPos(0);
  }
  Repaint();
}

void CVRKNmemonicEditor::SetMonitorMode(int on) {
  if (m_pHeader != nullptr) m_pHeader->SetMonitorColumn(on);
  Repaint();
}

// ---- Monitoring queries ----

int CVRKNmemonicEditor::Online_GetOnlineUpData(std::vector<quint32>* out, int /*unused*/) {
  // The change flag is cleared even when 0 is returned because no first row is recorded. The
  // addresses are appended; what out already holds stays.
  m_nVisibleRangeChanged = 0;
  if (m_nPrevFirstRow == -1 || out == nullptr) return 0;
  for (int address : m_arrMonitorAddr) out->push_back(static_cast<quint32>(address));
  return static_cast<int>(m_arrMonitorAddr.size());
}

int CVRKNmemonicEditor::Online_GetMonitoringDevice(CObArray* out, int flag) {
  if (m_nPrevFirstRow == -1 || m_pNMManager == nullptr) return 0;
  return m_pNMManager->GetMonitoringData(m_nPrevFirstRow, m_nPrevLastRow, out, flag);
}

// ---- Messages and replies ----

void CVRKNmemonicEditor::BreakReply(CVRKMakeCommEx* request, int set) {
  // The steps are read from the request that was sent, so one reply can change several marks.
  if (kv::IsAcknowledgedReply(request) == 0) return;
  for (int step : kv::SentBreakSteps(request)) {
    if (set != 0) {
      SetBreakPoint(step, 1);
    } else {
      // The controller cleared the step, whether or not an instruction of
      // the list starts there.
      SetBreakPoint(step, 0);
      kv::WriteDebugOutput(QString::asprintf("The Break Point has been removed in %d step.", step));
      kv::RepaintProjectViews();
    }
  }
  kv::RepaintProjectViews();
}

bool CVRKNmemonicEditor::OnOnlineMessage(int message, quintptr wParam, qintptr lParam, qintptr& result) {
  result = 0;
  switch (message) {
    case kv::UM_COMM_START:
    case kv::UM_COMM_END:
    case kv::UM_MONITOR_END:
      SetMonitorMode(0);
      return true;
    case kv::UM_MONITOR_START:
      SetMonitorMode(1);
      return true;
    case kv::UM_DEBUG_START:
      SetDebugMode(1);
      return true;
    case kv::UM_DEBUG_END:
      Repaint();
      return true;
    case kv::UM_UPDATE_MONITOR_DATA:
      viewport()->repaint();
      return true;
    case kv::UM_DEBUG_STEP_RETURN: {
      const int step = kv::argsOf<kv::wm::UM_DEBUG_STEP_RETURN>(wParam, lParam).lParam;
      // The step is stored before the repaint, so that a view reading it while drawing finds the
      // new one. A step without a row gives -1, which ViewTrace takes as a repaint without
      // scrolling.
      if (m_pContainer != nullptr) m_pContainer->SetDebugStepNo(step);
      ViewTrace(GetItemIndexByStepNo(step), 1);
      kv::RepaintProjectViews();
      return true;
    }
    default:
      break;
  }
  // lParam is read as a request only for the reply ids, so other messages must leave before it is
  // wrapped. The ids are tested as one range; one with no case below is still taken, and its
  // request is deleted.
  if (message < kv::UM_REPLY_SET_STEP_BREAK || message > kv::UM_REPLY_WRITE_WORD) return false;
  // The request is this handler's from here on, whatever happens to it.
  const std::unique_ptr<CVRKMakeCommEx> request(kv::argsOf<kv::ChainReply>(wParam, lParam).lParam);

  switch (message) {
    case kv::UM_REPLY_SET_STEP_BREAK:
      BreakReply(request.get(), 1);
      break;
    case kv::UM_REPLY_RESET_STEP_BREAK:
      BreakReply(request.get(), 0);
      break;
    case kv::UM_REPLY_DEBUG_RUN:
      kv::AcceptDebugRunReply(m_pContainer, request.get());
      break;
    case kv::UM_REPLY_DEBUG_STOP:
    case kv::UM_REPLY_DEBUG_STEP:
    case kv::UM_REPLY_DEBUG_EXIT_FUNC:
      if (kv::AnalyseDebugReply(request.get()) != 0 && m_pContainer != nullptr)
        ViewTrace(m_pContainer->GetiItemDebugStepNo(), 1);
      break;
    default:
      break;
  }
  return true;
}
