// The ladder editor window while connected: the debug keys and their
// requests, the replies to them, the trace to the step where the controller
// stopped, the devices and addresses of the drawn lines for the monitoring,
// and the constant radix of the box texts.

#include <memory>

#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/editor/DebugReplies.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/message_traits.h"

namespace {

// The debug commands pass OnlineGuard, build a request through the container's CVRKOnline and give
// it to WriteComm together with the message its reply comes back as. OnOnlineMessage later
// receives that request, owns it, and either marks break points or scrolls to the debug cursor.
// The step where the controller stands is kept in the container, and F5, F7, F8 and the line run
// work from the value last stored there. The monitoring functions depend on the state left in
// m_paint and m_devicesOnScreen by painting, so their answers describe the rows last drawn.
constexpr int kDbgAppBoxCode = 128;
constexpr int kDbgBoxInputCode = 129;
constexpr int kDbgLinkCode = 32;
constexpr int kDbgIdJump = 0x900;
constexpr int kDbgIdCall = 0x904;
constexpr int kDbgIdReturn = 0x906;
constexpr int kDbgIdInterruptReturn = 0x968;

// F7 does not stop on these instructions: its loop moves past a run of them to the first one that
// is none of the three.
bool DbgSkippedByF7(const CVRKRealNmemonicData* instr) {
  return instr->IsMPush() != 0 || instr->IsMLoad() != 0 || instr->IsMPop() != 0;
}

// F7 finds its target by adding step counts, which gives the next instruction in program order.
// After a jump, a return or the end, execution need not go there, so these ids are handed to the
// single step of F8.
bool DbgSingleStepsOnF7(int id) {
  return id == kDbgIdJump || id == kDbgIdReturn || id == kDbgIdInterruptReturn || id == CVRKRealNmemonicData::kIdEnd;
}

}  // namespace

// ---- Guards and requests ----

int CDiagramEditor::OnlineGuard(int run, int writeThread) const {
  // Returns 1 when a request may be sent. A negative run demands a stopped program, a positive one
  // a running program, and 0 accepts both. Callers use m_pContainer and GetCommOnline without a
  // null test of their own, so this check must come before them.
  if (m_pContainer == nullptr || m_pContainer->GetCommOnline() == nullptr) return 0;
  if (m_pContainer->IsPLCDebugMode() == 0 || m_pContainer->IsWriteCommThread() != 0) return 0;
  const int running = m_pContainer->Comm_GetDebugPLCRunF5() != 0 ? 1 : 0;
  if (run < 0 && running != 0) return 0;
  if (run > 0 && running == 0) return 0;
  // The container's own write flag was tested above in any case; this asks the manager as well. A
  // null manager counts as not busy.
  if (writeThread != 0) {
    const CVRKCommManager* manager = m_pContainer->GetCommManager();
    if (manager != nullptr && manager->IsWriteCommThread() != 0) return 0;
  }
  return 1;
}

void CDiagramEditor::Online_F5() {
  if (OnlineGuard(-1, 0) == 0) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  // The run starts at the stored debug step, not at the cursor cell.
  online->WriteComm(online->GoStart(nullptr, this, m_pContainer->GetDebugStepNo(), kv::UM_REPLY_DEBUG_RUN), 1);
}

void CDiagramEditor::Online_F6() {
  // The reverse of F5: stopping makes sense only while the program runs, hence the positive run
  // argument.
  if (OnlineGuard(1, 0) == 0) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->Stop(nullptr, this, kv::UM_REPLY_DEBUG_STOP), 1);
}

// Steps by running to a target step. With the current instruction at step 10 and 2 steps long the
// target is 12; if a skipped instruction of 1 step stands at 12, it becomes 13.
void CDiagramEditor::Online_F7() {
  if (OnlineGuard(-1, 1) == 0) return;
  CVRKRealNmemonicData* current = m_pContainer->GetFirstRealNmemonicData(m_pContainer->GetDebugStepNo());
  if (current != nullptr && DbgSingleStepsOnF7(current->GetCommandID())) {
    // Online_F8 checks the guard again and sends its own request, so this path must return before
    // GoEnd or two requests would go out.
    Online_F8();
    return;
  }
  int target = 0;
  if (current != nullptr) {
    int step = current->GetRealStepNo() + current->GetStepCount();
    CVRKRealNmemonicData* next = m_pContainer->GetFirstRealNmemonicData(step);
    // The length of the skipped instruction is added to its own start, so several in a row are
    // passed one after the other.
    while (next != nullptr && DbgSkippedByF7(next)) {
      step = next->GetRealStepNo() + next->GetStepCount();
      next = m_pContainer->GetFirstRealNmemonicData(step);
    }
    // The target stays 0 when there is no current instruction or when the walk runs off the end of
    // the program.
    target = next != nullptr ? step : 0;
  }
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->GoEnd(nullptr, this, target, kv::UM_REPLY_DEBUG_STEP), 1);
}

void CDiagramEditor::Online_F8() {
  if (OnlineGuard(-1, 1) == 0) return;
  CVRKRealNmemonicData* current = m_pContainer->GetFirstRealNmemonicData(m_pContainer->GetDebugStepNo());
  CVRKLadderLabelManager* labels = m_pContainer->GetLadderLabelManager();
  // Before stepping on a call, its operands are given to the label manager under the number of the
  // called label. This is done ahead of the request, while the current instruction is still the
  // call.
  if (current != nullptr && current->GetCommandID() == kDbgIdCall && labels != nullptr) {
    CObArray devices;
    // Operand 0 is left out. A missing operand or device still adds a null, so that entry i - 1
    // belongs to operand i; skipping nulls would shift the later ones.
    for (int i = 1; i < current->GetUsedDeviceEntityCount(); ++i) {
      const CVRKUsedDeviceEntity* operand = current->GetUsedDeviceEntity(i);
      CVRKDeviceEntity* device = operand != nullptr ? operand->GetMonitorDeviceEntity() : nullptr;
      devices.Add(device);
    }
    int number = current->GetReferenceNo();
    // A negative reference number means the instruction carries none, and the number is looked up
    // by label name instead.
    if (number < 0) number = labels->GetLabelNo(current->GetLabelName());
    labels->SetVirtualOperand(number, &devices);
  }
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->StepGo(nullptr, this, kv::UM_REPLY_DEBUG_STEP), 1);
}

// Toggles the break point of the instruction under the cursor. The run argument 0 allows it both
// while the program runs and while it is stopped.
void CDiagramEditor::Online_F9() {
  if (OnlineGuard(0, 1) == 0) return;
  // m_cursorCell is relative to the visible corner, so the scroll is added first: with vScroll 20
  // and cursor row 3, the view row is 23.
  const int viewRow = m_geo.vScroll + m_cursorCell.y();
  const int waCol = m_geo.hScroll + m_cursorCell.x();
  const CVRKCurrentWorkArea* wa = m_views.GetAt(viewRow);
  if (wa == nullptr || m_pContainer->IsRungComment(wa->m_nLineNo) != 0) return;
  int line = -1;
  int col = -1;
  wa->GetWAColToCmtCol(line, col, 0, waCol, m_pContainer->GetColSize(), m_geo.workAreaWidth);
  // Columns at or right of the output's start all stand for the output cell: with m_nOutStartCol
  // 8, a press in column 10 is taken as column 8.
  if (wa->m_nOutStartCol >= 0 && col >= wa->m_nOutStartCol) col = wa->m_nOutStartCol;
  CDiagramEntity* cell = Online_GetCursorPosition(line, col);
  if (cell == nullptr) return;
  const int step = m_pContainer->GetStepNo(line, col);
  if (step < 0) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  // The cell's present state chooses the request. The state itself is not changed here; that waits
  // for the acknowledged reply in OnlineBreakReply.
  if (cell->GetBreakPoint() != 0)
    online->WriteComm(online->ResetBreakPointStep(nullptr, this, step, kv::UM_REPLY_RESET_STEP_BREAK), 1);
  else
    online->WriteComm(online->SetBreakPointStep(nullptr, this, step, kv::UM_REPLY_SET_STEP_BREAK), 1);
}

void CDiagramEditor::Online_FuncExit() {
  if (OnlineGuard(-1, 1) == 0) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->GoExitFunc(nullptr, this, kv::UM_REPLY_DEBUG_EXIT_FUNC), 1);
}

void CDiagramEditor::Online_DB(CObArray* devices, int on) {
  if (OnlineGuard(0, 0) == 0 || devices == nullptr || devices->GetSize() == 0) return;
  // The request takes an array, but just the first device is passed on, so further entries in the
  // caller's list have no effect.
  CObArray first;
  first.Add(devices->GetAt(0));
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->SetBreakPointBitDevice(nullptr, this, &first, on, kv::UM_REPLY_SET_BIT_BREAKS), 1);
}

void CDiagramEditor::Online_DW(CObArray* devices, quint32 value) {
  if (OnlineGuard(0, 0) == 0 || devices == nullptr || devices->GetSize() == 0) return;
  CObArray first;
  first.Add(devices->GetAt(0));
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->SetBreakPointWordDevice(nullptr, this, &first, value, kv::UM_REPLY_SET_WORD_BREAKS), 1);
}

void CDiagramEditor::Online_SC(int scans) {
  if (OnlineGuard(0, 0) == 0) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->ScanGo(nullptr, this, scans, kv::UM_REPLY_DEBUG_SCAN), 1);
}

void CDiagramEditor::Online_SG(int from, int to) {
  if (OnlineGuard(0, 0) == 0) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->GoStartEnd(nullptr, this, from, to, kv::UM_REPLY_DEBUG_RANGE), 1);
}

// Runs from the stored step to the start of the next block that is not a rung comment. Standing at
// step 12 in a block, with a comment block and then a block starting at 25 behind it, the range is
// 12 to 25.
void CDiagramEditor::Online_DebugLineRun() {
  if (OnlineGuard(0, 0) == 0) return;
  const int from = m_pContainer->GetDebugStepNo();
  int to = 0;
  CVRKBlockNmemonicData* block = nullptr;
  const CVRKRealNmemonicData* current = m_pContainer->GetRealNmemonicData(&block, from);
  // On the end instruction, or when no block is found, the end step stays 0; the same holds when
  // no later program block exists.
  if (current != nullptr && current->GetCommandID() != CVRKRealNmemonicData::kIdEnd && block != nullptr) {
    CVRKLadderCmtNMManager* list = m_pContainer->GetLadderCmtNMManager();
    const int index = list != nullptr ? list->GetIndexNoByBlockData(block) : -1;
    // The test of index keeps the loop from running when the list is null or the block is not in
    // it; without it, index -1 would start the search at block 0.
    for (int i = index + 1; index >= 0 && i < list->GetBlockCount(); ++i) {
      const CVRKBlockNmemonicData* next = list->GetBlockNmemonicDataFromIndex(i);
      if (next == nullptr || next->IsRungCommentBlock() != 0) continue;
      to = next->GetBlockStartStepNo();
      break;
    }
  }
  CVRKOnline* online = m_pContainer->GetCommOnline();
  online->WriteComm(online->GoStartEnd(nullptr, this, from, to, kv::UM_REPLY_DEBUG_RANGE), 1);
}

void CDiagramEditor::Online_WBWW(CObArray* devices, quint32 value) {
  if (OnlineGuard(0, 0) == 0 || devices == nullptr || devices->GetSize() == 0) return;
  auto* device = dynamic_cast<CVRKDeviceEntity*>(devices->GetAt(0));
  if (device == nullptr) return;
  CVRKOnline* online = m_pContainer->GetCommOnline();
  // A bit takes the text 1 for any nonzero value, so 5 is written as 1; a word takes the value
  // unchanged.
  if (device->IsBitDevice() != 0)
    online->WriteComm(online->WriteBitDeviceValue(nullptr, this, device, 1, value != 0 ? QStringLiteral("1")
                                                                                        : QStringLiteral("0"),
                                                  kv::UM_REPLY_WRITE_BIT),
                      1);
  else
    online->WriteComm(online->WriteWordDeviceValue(nullptr, this, device, 1, value, kv::UM_REPLY_WRITE_WORD), 1);
}

// ---- Replies ----

int CDiagramEditor::AnalDebugPackit(CVRKMakeCommEx* request) { return kv::AnalyseDebugReply(request); }

void CDiagramEditor::OnlineBreakReply(CVRKMakeCommEx* request, int set) {
  // Nothing is marked unless the controller acknowledged the request, so the drawn break points
  // follow its state. The steps are read back from the request that was sent.
  if (m_pContainer == nullptr || kv::IsAcknowledgedReply(request) == 0) return;
  for (int step : kv::SentBreakSteps(request)) {
    if (set != 0) {
      m_pContainer->Comm_SetBreakPoint(step);
      kv::WriteDebugOutput(QString::asprintf("The Break Point has been inserted in %d step.", step));
    } else {
      m_pContainer->Comm_ResetBreakPoint(step);
      kv::WriteDebugOutput(QString::asprintf("The Break Point has been removed in %d step.", step));
    }
    kv::RepaintProjectViews();
  }
}

bool CDiagramEditor::OnOnlineMessage(int message, quintptr wParam, qintptr lParam, qintptr& result) {
  result = 0;
  // This message carries a plain step number in lParam, not a request, so it must be handled
  // before the ownership is taken below.
  if (message == kv::UM_DEBUG_STEP_RETURN) {
    Online_SetTraceStep(kv::argsOf<kv::wm::UM_DEBUG_STEP_RETURN>(wParam, lParam).lParam);
    return true;
  }
  // The reply ids are tested as one range, so a new reply message has to lie between these two
  // bounds to get here. Messages outside it return false with nothing taken or freed.
  if (message < kv::UM_REPLY_SET_STEP_BREAK || message > kv::UM_REPLY_WRITE_WORD) return false;
  // The request is this handler's from here on, whatever happens to it.
  const std::unique_ptr<CVRKMakeCommEx> request(kv::argsOf<kv::ChainReply>(wParam, lParam).lParam);

  switch (message) {
    case kv::UM_REPLY_SET_STEP_BREAK:
      OnlineBreakReply(request.get(), 1);
      break;
    case kv::UM_REPLY_RESET_STEP_BREAK:
      OnlineBreakReply(request.get(), 0);
      break;
    case kv::UM_REPLY_DEBUG_RUN:
      kv::AcceptDebugRunReply(m_pContainer, request.get());
      break;
    case kv::UM_REPLY_DEBUG_STOP:
    case kv::UM_REPLY_DEBUG_STEP:
    case kv::UM_REPLY_DEBUG_EXIT_FUNC:
      // The view is scrolled only if the reply was analysed with success and the container then
      // has a debug cursor.
      if (AnalDebugPackit(request.get()) != 0 && m_pContainer != nullptr) {
        if (const CDiagramEntity* cursor = m_pContainer->GetDebugCursorEntity())
          FindPositionView(cursor->GetLineNo(), cursor->GetColNo(), 0);
      }
      break;
    // Other replies in the range, such as that of the word write, need no action; the request is
    // still deleted on return.
    default:
      break;
  }
  return true;
}

// ---- Tracing ----

void CDiagramEditor::Online_StartDebug(int show) {
  if (m_pContainer == nullptr) return;
  m_pContainer->SetDebugStepNo(0);
  if (show != 0) TraceView(0);
  Redraw();
}

void CDiagramEditor::Online_EndDebug() { Redraw(); }

// Stores the step and tries to show it. If the step has an instruction that cannot be shown, a
// message names the instruction and the step is kept; if it has no instruction at all, the trace
// goes back to step 0.
void CDiagramEditor::Online_SetTraceStep(int step) {
  if (m_pContainer == nullptr) return;
  m_pContainer->SetDebugStepNo(step);
  kv::RepaintProjectViews();
  if (TraceView(step) != 0) return;
  if (const CVRKRealNmemonicData* instr = m_pContainer->GetFirstRealNmemonicData(step)) {
    QString text;
    CVRKMessageStr().VRKGetMessage(text, VRKTovicLadderEditorMessages::kStepNotShown);
    ShowOnlineMessage(instr->GetCommandName() + text);
    return;
  }
  m_pContainer->SetDebugStepNo(0);
  TraceView(0);
}

void CDiagramEditor::ShowOnlineMessage(const QString& text) {
  CVRKMessageStr().VRKMessageBox(text, VRKMessageMessages::kCaption, this);
}

// ---- Devices at the cursor and on the screen ----

CDiagramEntity* CDiagramEditor::Online_GetCursorPosition(int line, int column) {
  if (m_pContainer == nullptr || line < 0 || column < 0) return nullptr;
  CDiagramEntity* cell = m_pContainer->GetAtCmt(line, column, 0);
  if (cell == nullptr) return nullptr;
  // A box cell of this code is accepted without looking at its operand. Any other cell needs an
  // operand with a device, otherwise null is returned and F9 does nothing.
  if (cell->GetLadderCode() == kDbgAppBoxCode) return cell;
  const CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
  return operand != nullptr && operand->GetDeviceEntity() != nullptr ? cell : nullptr;
}

CVRKDeviceEntity* CDiagramEditor::GetCurrCursorDeviceEntity() {
  if (m_pContainer == nullptr) return nullptr;
  SyncClientSize();
  const int viewRow = m_geo.vScroll + m_cursorCell.y();
  const int waCol = m_geo.hScroll + m_cursorCell.x();
  const CVRKCurrentWorkArea* wa = m_views.GetAt(viewRow);
  if (wa == nullptr || m_pContainer->IsRungComment(wa->m_nLineNo) != 0) return nullptr;
  // Cells outside the work area, such as those in the margin, have no device; the column is
  // checked before it is mapped to a ladder column.
  if (waCol < 0 || waCol >= m_geo.workAreaWidth) return nullptr;
  int line = -1;
  int col = -1;
  wa->GetWAColToCmtCol(line, col, 0, waCol, m_pContainer->GetColSize(), m_geo.workAreaWidth);
  if (wa->m_nOutStartCol >= 0 && col >= wa->m_nOutStartCol) col = wa->m_nOutStartCol;
  if (line < 0 || col < 0) return nullptr;
  CDiagramEntity* cell = m_pContainer->GetAtCmt(line, col, 0);
  CVRKUsedDeviceEntity* operand = cell != nullptr ? cell->GetUsedDeviceEntity() : nullptr;
  return operand != nullptr ? operand->GetDeviceEntity() : nullptr;
}

// Appends the devices of the visible ladder lines and returns how many were added. Duplicates are
// kept, and the entries stay owned by their operands' side, as plain pointers are added.
int CDiagramEditor::Online_GetMonitoringDevice(CObArray* out, int mode) {
  // The row range below is read from m_views and m_paint, so the view rows are brought up to date
  // first.
  EnsureViewRows();
  if (m_pContainer == nullptr || out == nullptr) return 0;
  const CVRKCurrentWorkArea* firstRow = m_paint.firstVisibleLine >= 0 ? m_views.GetAt(m_paint.firstVisibleLine) : nullptr;
  if (firstRow == nullptr) return 0;
  int added = 0;
  for (int l = firstRow->m_nLineNo; l <= m_paint.lastVisibleLadderLine; ++l) {
    const CVRKLadderCmtLine* line = m_pContainer->GetCmtLine(l);
    if (line == nullptr) continue;
    for (int c = 0; c < line->GetSize(); ++c) {
      CDiagramEntity* cell = line->GetCell(c);
      if (cell == nullptr || cell->GetLadderCode() == kDbgLinkCode) continue;
      const CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
      if (operand == nullptr || operand->IsNullDeviceEntity() != 0) continue;
      // Mode 0 takes the operand's device and its index register as two entries. Other modes take
      // just operands with a pointer or an index register, and add the device they resolve to.
      if (mode == 0) {
        if (CVRKDeviceEntity* device = operand->GetDeviceEntity()) {
          out->Add(device);
          ++added;
        }
        if (CVRKDeviceEntity* index = operand->GetIndexRegister()) {
          out->Add(index);
          ++added;
        }
      } else if (operand->GetPointerDevice() != 0 || operand->GetIndexRegister() != nullptr) {
        if (CVRKDeviceEntity* watched = operand->GetMonitorDeviceEntity()) {
          out->Add(watched);
          ++added;
        }
      }
    }
  }
  return added;
}

int CDiagramEditor::Online_GetOnlineUpData(std::vector<quint32>* out, int /*unused*/) {
  // The refresh mark is cleared even when out is null. The addresses are appended, so a caller
  // that reuses its vector must empty it first.
  m_paint.monitorRefresh = 0;
  if (out == nullptr) return 0;
  for (unsigned int address : m_devicesOnScreen) out->push_back(address);
  return static_cast<int>(m_devicesOnScreen.size());
}

// ---- Constant radix ----

int CDiagramEditor::GetViewDegitMode() const {
  return m_pContainer != nullptr ? m_pContainer->GetViewDegitMode() : 16;
}

void CDiagramEditor::SetViewDegitMode(int mode) {
  if (m_pContainer == nullptr) return;
  m_pContainer->SetViewDegitMode(mode);
  const int lines = m_pContainer->GetLineSize();
  for (int l = 0; l < lines; ++l) {
    const CVRKLadderCmtLine* line = m_pContainer->GetCmtLine(l);
    if (line == nullptr) continue;
    for (int c = 0; c < line->GetSize(); ++c) {
      CDiagramEntity* cell = line->GetCell(c);
      // Cells with the first-cell flag set keep their text, and so do those of the other ladder
      // codes.
      if (cell == nullptr || cell->GetFirstCellFlag() != 0) continue;
      if (cell->GetLadderCode() != kDbgAppBoxCode && cell->GetLadderCode() != kDbgBoxInputCode) continue;
      CVRKUsedDeviceEntity* operand = cell->GetUsedDeviceEntity();
      if (operand == nullptr) continue;
      const QString text = operand->GetTextSymbol(mode, GetDisplayMode());
      // An empty result means there is no text for this radix, and the old text stays rather than
      // blanking the box.
      if (!text.isEmpty()) cell->SetSymbolString(text);
    }
  }
  // The mnemonic list has its own radix setting and is told too, so that both representations
  // agree.
  if (CVRKLadderCmtNMManager* list = m_pContainer->GetLadderCmtNMManager()) list->SetViewDigitMode(mode);
  viewport()->update();
}
