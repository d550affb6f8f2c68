/*
 * Carries the monitoring and online debug commands from the menu to the controller and brings the
 * answers back to the project's views. Starting either mode first requests the controller's
 * program checksum and goes on only if it equals that of the connected project's program. Debug
 * runs are written to the connection as request chains, and their replies update the program's
 * running flag, its debug step and the views. While monitoring, window messages ask whether
 * polling is due, collect the addresses to read and announce new values. Hooks on the connection
 * tie these paths together, so InstallHooks has to run before checksum answers and debug stops can
 * arrive through them.
 */
#include "main/shell/VRKMonitorDebug.h"

#include <QWidget>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/payload.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicDataList.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/shell/VRKConnection.h"
#include "platform/gui/input_state.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"

namespace {

namespace mc = kv::monitor_command;
namespace rid = kv::reply_id;

// Values of pending_, which remembers what a requested checksum is for; 0 means that no request is
// waiting.
constexpr int kPendingMonitor = 1;
constexpr int kPendingDebug = 2;
constexpr int kChecksumCode = 38;
// DebugLineEnd answers 0 for an instruction with this command ID, because no later block is to be
// run up to.
constexpr int kEndCommand = 0xFFFF;
constexpr int kUndo = 57643;

// Debug runs disabled by the frame: the program views enable them.
constexpr int kViewCommands[] = {32895,
                                 mc::kDebugBit,
                                 mc::kDebugWord,
                                 mc::kDebugLine,
                                 mc::kDebugScan,
                                 mc::kDebugStep,
                                 mc::kStopDebugging,
                                 mc::kTimeChart,
                                 32866,
                                 33046,
                                 32888,
                                 33047,
                                 32976,
                                 32978,
                                 mc::kDebugOneScan,
                                 kUndo};

const char kScanStarted[] = "The scan instruction execution has been started.";
const char kNotRegistered[] = "The using debug instruction has not been registered in MAIN_FRAME.";

void Box(int number) { CVRKMessageStr().VRKMessageBox(number, VRKMessageMessages::kCaption); }

// After a dialog answered with OK: the connection may have ended while it
// was up, and then nothing is sent.
bool EndedUnderTheDialog(const CVRKCommManager* manager) {
  // Callers pass the manager fetched again after the dialog; a pointer read before it would still
  // be non-null and hide the lost connection.
  if (manager != nullptr) return false;
  Box(VRKMessageMessages::kNotConnected);
  return true;
}

// The direct address of a list element: a device entity, or the first
// device of a monitoring record.
const CVRKDeviceEntity* DeviceOf(const CObject* element) {
  // The two element types are tried in turn. A null element fails both casts, and a record may
  // hold a null firstDevice, so callers check the result.
  if (const auto* device = dynamic_cast<const CVRKDeviceEntity*>(element)) return device;
  if (const auto* record = dynamic_cast<const CVRKMonitorDeviceEntity*>(element)) return record->firstDevice;
  return nullptr;
}

}  // namespace

// The host is kept as a plain pointer and must outlive this object once the hooks are installed,
// because the destructor reaches the connection through it.
CVRKMonitorDebug::CVRKMonitorDebug(kv::MonitorDebugHost* host) : host_(host) {}

// The hooks capture this object, so they are emptied before it goes; a later answer would
// otherwise call into a destroyed object. Without InstallHooks the host is not touched.
CVRKMonitorDebug::~CVRKMonitorDebug() {
  if (!hooksInstalled_) return;
  CVRKConnection::Hooks& hooks = host_->Connection().GetHooks();
  hooks.checksumAnswer = nullptr;
  hooks.debugStop = nullptr;
  hooks.debugRun = nullptr;
  hooks.startMonitoringNow = nullptr;
  hooks.debugCommand = nullptr;
  hooks.connectionEnded = nullptr;
  hooks.debugStarted = nullptr;
  hooks.stepBreakAnswer = nullptr;
}

// Each hook captures this object by pointer, so it must stay at the same address while they are
// installed.
void CVRKMonitorDebug::InstallHooks() {
  CVRKConnection::Hooks& hooks = host_->Connection().GetHooks();
  hooks.checksumAnswer = [this](const CVRKCommAnal& answer) { OnChecksumAnswer(answer); };
  hooks.debugStop = [this](int step) { ShowDebugStep(step); };
  // The reply chain is moved on, so OnDebugRunReply owns it and decides when it is freed.
  hooks.debugRun = [this](std::unique_ptr<CVRKMakeCommEx> chain) { OnDebugRunReply(std::move(chain)); };
  hooks.startMonitoringNow = [this] { StartMonitoringNow(); };
  // Debug mode is not requested straight away: the checksum comes first, and OnChecksumAnswer
  // sends the mode request if the programs match.
  hooks.debugCommand = [this] { RequestChecksum(kPendingDebug); };
  hooks.connectionEnded = [this] { ConnectionEnded(); };
  hooks.debugStarted = [this] { SendStepBreaksAgain(); };
  hooks.stepBreakAnswer = [this](const CVRKCommData& item, const CVRKCommAnal& answer) {
    OnStepBreakAnswer(item, answer);
  };
  // Tells the destructor that there are hooks to clear.
  hooksInstalled_ = true;
}

// Both values belong to the connection that ended. A purpose left in pending_ could otherwise be
// applied to a checksum answer of the next connection.
void CVRKMonitorDebug::ConnectionEnded() {
  pending_ = 0;
  listChanged_ = false;
}

// ---- Step breaks ----

void CVRKMonitorDebug::SendStepBreaksAgain() {
  // Works in two halves: the marked steps are gathered and unmarked here, and OnStepBreakAnswer
  // marks them again as the controller acknowledges them.
  CVRKCommManager* manager = Manager();
  CVRKLadderEntityContainer* program = ConnectedProgram();
  CVRKLadderCmtNMManager* list = program != nullptr ? program->GetLadderCmtNMManager() : nullptr;
  if (manager == nullptr || list == nullptr) return;
  std::vector<int> steps;
  const CVRKBlockNmemonicDataList& blocks = *list->GetBlockNmemonicDataList();
  for (int b = 0; b < blocks.GetSize(); ++b) {
    const CVRKBlockNmemonicData* block = blocks.GetBlockNmemonicDataFromIndex(b);
    if (block == nullptr || block->IsRungCommentBlock() != 0) continue;
    for (int i = 0; i < block->GetDataCount(); ++i) {
      const CVRKRealNmemonicData* item = block->GetAtData(i);
      // The step numbers are copied before the marks are reset below, since the marks are the
      // source of this list.
      if (item != nullptr && item->IsBreakPoint() != 0) steps.push_back(item->GetRealStepNo());
    }
  }
  // With no break marked, nothing is sent and nothing needs repainting.
  if (steps.empty()) return;
  // A mark shows a break the controller holds: none until it says so.
  for (int step : steps) program->Comm_ResetBreakPoint(step);
  CVRKOnline* online = manager->GetClassOnline();
  QObject* window = host_->ReplyWindow();
  CVRKMakeCommEx* chain = nullptr;
  // Each call receives the chain so far, so the breaks travel together: for steps 4 and 10, the
  // first call starts from null and the second from the chain holding step 4.
  for (int step : steps) chain = online->SetBreakPointStep(chain, window, step, rid::kFrame);
  online->WriteComm(chain, 1);
  RepaintProjectViews();
}

// The steps are read back from the payload of the request, while the answer supplies only the
// verdict. That verdict applies to every step in the request's list.
void CVRKMonitorDebug::OnStepBreakAnswer(const CVRKCommData& item, const CVRKCommAnal& answer) {
  CVRKLadderEntityContainer* program = ConnectedProgram();
  std::vector<int> steps;
  if (program == nullptr || !kv::comm::payload::readStepList(item.payload(), steps)) return;
  for (int step : steps) {
    if (answer.GetAnalCode() == kAcknowledged) {
      program->Comm_SetBreakPoint(step);
      host_->OutputLine(QStringLiteral("The Break Point has been inserted in %1 step.").arg(step));
    } else {
      // No mark has to be removed here, because SendStepBreaksAgain reset it before sending.
      host_->OutputLine(
          QStringLiteral("The PLC did not take the break point of %1 step again; it has been removed.").arg(step));
    }
  }
  RepaintProjectViews();
}

// ---- Lookups ----

CVRKCommManager* CVRKMonitorDebug::Manager() const { return host_->Connection().GetCommManager(); }

// Null without a connection, with project ID 0, or when the host finds no project for the ID. The
// commands treat each of these cases alike and do nothing.
CVRKDocEntity* CVRKMonitorDebug::ConnectedProject() const {
  CVRKCommManager* manager = Manager();
  if (manager == nullptr || manager->GetProjectID() == 0) return nullptr;
  return host_->FindProject(manager->GetProjectID());
}

// Looked up afresh on each call, so the result follows the connection and is null as soon as the
// connected project is.
CVRKLadderEntityContainer* CVRKMonitorDebug::ConnectedProgram() const {
  CVRKDocEntity* project = ConnectedProject();
  return project != nullptr ? project->GetProgramContainer() : nullptr;
}

// ---- Commands ----

bool CVRKMonitorDebug::IsCommandEnabled(int id, const kv::OnlineState& s, bool debugFlag, bool& enabled) {
  // The return value says whether the command is decided here; enabled is written only in that
  // case. Stopping monitoring is refused while debugFlag is set, whereas forced I/O and the
  // trigger need that flag and monitoring together.
  switch (id) {
    case mc::kStartMonitoring: enabled = s.activeProject && s.connected && !s.monitoring; return true;
    case mc::kStopMonitoring: enabled = s.activeProject && s.connected && s.monitoring && !debugFlag; return true;
    case mc::kForcedIO:
    case mc::kTrigger: enabled = s.confirmed && debugFlag && s.monitoring; return true;
    default: break;
  }
  // These commands are claimed and reported as disabled, which leaves it to the program views to
  // enable them.
  for (int viewCommand : kViewCommands) {
    if (viewCommand == id) {
      enabled = false;
      return true;
    }
  }
  return false;
}

// True means that the command belongs here, even if nothing could be done; false lets the caller
// look elsewhere. Monitoring and forced I/O leave before the debug gate, as they do not depend on
// the active program view.
bool CVRKMonitorDebug::OnCommand(int id) {
  switch (id) {
    case mc::kStartMonitoring: RequestChecksum(kPendingMonitor); return true;
    case mc::kStopMonitoring: host_->Connection().StopMonitoring(); return true;
    case mc::kForcedIO: OnForcedIOSettings(); return true;
    default: break;
  }
  // Every other debug command passes the gate first.
  switch (id) {
    // This first pass only sorts out foreign IDs. They must return false before the gate is asked,
    // or a closed gate would swallow commands that belong to others.
    case mc::kDebugOneScan:
    case mc::kDebugBit:
    case mc::kDebugWord:
    case mc::kDebugLine:
    case mc::kDebugScan:
    case mc::kDebugStep:
    case mc::kStopDebugging:
    case mc::kTrigger:
    case mc::kTimeChart: break;
    default: return false;
  }
  // A refused debug command still counts as handled and is dropped without a message.
  if (!IsDebugCommandAllowed()) return true;
  switch (id) {
    case mc::kDebugOneScan: OnDebugOneScan(); break;
    case mc::kDebugBit: OnDebugBreakRun(false); break;
    case mc::kDebugWord: OnDebugBreakRun(true); break;
    case mc::kDebugLine: OnDebugLine(); break;
    case mc::kDebugScan: OnDebugScan(); break;
    case mc::kDebugStep: OnDebugStep(); break;
    case mc::kStopDebugging: OnStopDebugging(); break;
    case mc::kTrigger: OnTrigger(); break;
    case mc::kTimeChart: OnTimeChart(); break;
    default: break;
  }
  return true;
}

// Debug commands need a connection in debug mode and an active program view of the connected
// project; a view of another open project does not open the gate.
int CVRKMonitorDebug::IsDebugCommandAllowed() {
  CVRKCommManager* manager = Manager();
  if (manager == nullptr || !manager->IsDebugMode()) return 0;
  const int viewProject = host_->ActiveProgramViewProject();
  // The test against 0 keeps a missing view from matching a manager whose project ID is also 0.
  return viewProject != 0 && viewProject == manager->GetProjectID() ? 1 : 0;
}

// ---- Checksum ----

void CVRKMonitorDebug::RequestChecksum(int pending) {
  CVRKCommManager* manager = Manager();
  if (manager == nullptr) return;
  // The check compares with the connected project's program.
  if (ConnectedProject() == nullptr) return;
  // Stored before the request is written, so the purpose is already in place when the answer
  // comes. A newer request replaces the purpose of one still waiting.
  pending_ = pending;
  CVRKOnline* online = manager->GetClassOnline();
  QObject* window = host_->ReplyWindow();
  // A write that returns 0 takes the purpose back, so that an unrelated checksum answer does not
  // start a mode.
  if (online->WriteComm(online->ReadProgramCRC(nullptr, window, rid::kFrame), 1) == 0) pending_ = 0;
}

void CVRKMonitorDebug::OnChecksumAnswer(const CVRKCommAnal& answer) {
  // Answers with another code leave pending_ alone, so the awaited checksum can still arrive.
  if (answer.GetAnalCode() != kChecksumCode) return;
  const int pending = pending_;
  // Taken and cleared at once: one request leads to at most one start, whichever way the checks
  // below end.
  pending_ = 0;
  CVRKCommManager* manager = Manager();
  CVRKDocEntity* project = ConnectedProject();
  CVRKLadderEntityContainer* program = project != nullptr ? project->GetProgramContainer() : nullptr;
  CVRKLadderCmtNMManager* list = program != nullptr ? program->GetLadderCmtNMManager() : nullptr;
  if (manager == nullptr || list == nullptr) return;
  // A mismatch ends the attempt. The message depends on the purpose, and an answer nobody was
  // waiting for shows none.
  if (answer.GetProgramCRC() != list->GetProgramCRC()) {
    if (pending == kPendingMonitor) Box(VRKKelvarionMessages::kMonitorChecksumDiffers);
    if (pending == kPendingDebug) Box(VRKKelvarionMessages::kDebugChecksumDiffers);
    return;
  }
  // Monitoring starts here and now, and the project is switched to monitor mode with debug mode
  // off.
  if (pending == kPendingMonitor) {
    StartMonitoringNow();
    project->SetMonitorMode(1);
    project->SetDebugMode(0);
  } else if (pending == kPendingDebug) {
    // For debugging, the match only leads to a request for debug mode; the project's own mode is
    // not changed at this point.
    CVRKOnline* online = manager->GetClassOnline();
    QObject* window = host_->ReplyWindow();
    online->WriteComm(online->ModeDebug(nullptr, window, rid::kFrame), 1);
  }
}

void CVRKMonitorDebug::StartMonitoringNow() {
  CVRKCommManager* manager = Manager();
  if (manager == nullptr) return;
  // Makes OnCanPollMonitor agree to the first poll even if no list or view reports a change;
  // OnCollectMonitorAddresses clears it.
  listChanged_ = true;
  manager->MonitorStart(1);
}

// ---- Debug runs ----

void CVRKMonitorDebug::OnDebugOneScan() {
  CVRKCommManager* manager = Manager();
  CVRKLadderEntityContainer* program = ConnectedProgram();
  // A run already under way blocks a further one. That flag is set when a run request is
  // acknowledged in OnDebugRunReply and cleared when the stop is shown.
  if (manager == nullptr || program == nullptr || program->Comm_GetDebugPLCRunF5()) return;
  CVRKOnline* online = manager->GetClassOnline();
  online->WriteComm(online->Go1Scan(nullptr, nullptr, program->GetDebugStepNo(), rid::kDebugRun), 0);
}

void CVRKMonitorDebug::OnDebugScan() {
  CVRKCommManager* manager = Manager();
  CVRKLadderEntityContainer* program = ConnectedProgram();
  const VRKDebugScanRunFn scanRun = host_->Connection().GetDebugEntries().scanRun;
  if (manager == nullptr || program == nullptr || scanRun == nullptr) return;
  int count = 0;
  int step = program->GetDebugStepNo();
  // The dialog writes the chosen scan count and start step through the two pointers; a result of 0
  // means that nothing is to be run.
  const int result = host_->Connection().RunEntryPoint([&] { return scanRun(&count, &step); });
  manager = Manager();  // the connection may have ended under the dialog
  if (result == 0 || EndedUnderTheDialog(manager) || program->Comm_GetDebugPLCRunF5()) return;
  CVRKOnline* online = manager->GetClassOnline();
  CVRKMakeCommEx* chain = online->ScanGo(nullptr, nullptr, count, rid::kDebugRun);
  // The count goes out first, then the start. With count 3 and step 120 the chain is ScanGo(3) and
  // GoStart(120); with step 0 it is ScanGo(3) and a plain Go.
  if (step != 0) {
    online->GoStart(chain, nullptr, step, rid::kDebugRun);
  } else {
    online->Go(chain, nullptr, rid::kDebugRun);
  }
  online->WriteComm(chain, 0);
}

void CVRKMonitorDebug::OnDebugStep() {
  CVRKCommManager* manager = Manager();
  CVRKLadderEntityContainer* program = ConnectedProgram();
  const VRKDebugStepRunFn stepRun = host_->Connection().GetDebugEntries().stepRun;
  if (manager == nullptr || program == nullptr || stepRun == nullptr) return;
  int start = program->GetDebugStepNo();
  int end = -1;
  const int result = host_->Connection().RunEntryPoint([&] { return stepRun(&start, &end); });
  // Fetched again, since the connection may have ended while the dialog was open.
  manager = Manager();
  if (result == 0 || EndedUnderTheDialog(manager)) return;
  if (CVRKLadderCmtNMManager* list = program->GetLadderCmtNMManager()) {
    // An end at or past the last step is sent as 0. With a last step of 120, both 120 and 150
    // become 0, while 119 stays.
    if (end >= list->GetLastStepNo()) end = 0;
  }
  // Debug mode was checked before the dialog opened and may have been left since, so it is checked
  // again before sending.
  if (!manager->IsDebugMode()) return;
  CVRKOnline* online = manager->GetClassOnline();
  online->WriteComm(online->GoStartEnd(nullptr, nullptr, start, end, rid::kDebugRun), 0);
}

void CVRKMonitorDebug::OnDebugLine() {
  CVRKCommManager* manager = Manager();
  CVRKLadderEntityContainer* program = ConnectedProgram();
  CVRKLadderCmtNMManager* list = program != nullptr ? program->GetLadderCmtNMManager() : nullptr;
  if (manager == nullptr || list == nullptr) return;
  // Asks for debug mode once more and also stays away while the communication thread is writing.
  if (!manager->IsDebugMode() || manager->IsWriteCommThread()) return;
  const int step = program->GetDebugStepNo();
  const int end = DebugLineEnd(*list->GetBlockNmemonicDataList(), step);
  CVRKOnline* online = manager->GetClassOnline();
  online->WriteComm(online->GoStartEnd(nullptr, nullptr, step, end, rid::kDebugRun), 0);
}

// Finds the block holding the step and answers the first step of the next block that is not a rung
// comment. With blocks starting at 0 and 5, the first five steps long, an instruction at step 3
// gives 5. The answer is 0 when no such block follows, at the end command, or when no instruction
// starts at that step.
int CVRKMonitorDebug::DebugLineEnd(const CVRKBlockNmemonicDataList& blocks, int step) {
  const int count = blocks.GetSize();
  for (int b = 0; b < count; ++b) {
    CVRKBlockNmemonicData* block = blocks.GetBlockNmemonicDataFromIndex(b);
    if (block == nullptr || block->GetBlockKind() == CVRKBlockNmemonicData::kKindRungComment) continue;
    const int first = block->GetBlockStartStepNo();
    // The range excludes its upper end: a block starting at 5 with 4 steps holds 5 to 8, and step
    // 9 belongs to a later block.
    if (step < first || step >= first + block->GetBlockStepCount()) continue;
    // An empty block answers 1 to the count and has no instruction.
    const int items = block->GetiItemCount();
    for (int i = 0; i < items; ++i) {
      const CVRKRealNmemonicData* item = block->GetAtData(i);
      // An instruction is matched by its own first step, so a step number inside a longer
      // instruction finds nothing and ends in 0.
      if (item == nullptr || item->GetRealStepNo() != step) continue;
      if (item->GetCommandID() == kEndCommand) return 0;
      // Comment blocks and null entries are passed over, because they offer no step to stop at.
      for (int next = b + 1; next < count; ++next) {
        const CVRKBlockNmemonicData* after = blocks.GetBlockNmemonicDataFromIndex(next);
        if (after != nullptr && after->GetBlockKind() != CVRKBlockNmemonicData::kKindRungComment)
          return after->GetBlockStartStepNo();
      }
      return 0;
    }
    return 0;
  }
  return 0;
}

// The flag picks both the dialog entry and the break list, and the two must agree: word breaks go
// with wordRun and bit breaks with bitRun.
void CVRKMonitorDebug::OnDebugBreakRun(bool word) {
  CVRKCommManager* manager = Manager();
  CVRKDocEntity* project = ConnectedProject();
  const VRKDebugEntries& entries = host_->Connection().GetDebugEntries();
  const VRKDebugBitRunFn run = word ? entries.wordRun : entries.bitRun;
  // An entry point that is not available is null, and the command then does nothing.
  if (manager == nullptr || project == nullptr || run == nullptr) return;
  CVRKDeviceContainer* devices = project->GetDeviceContainer();
  CObArray* breaks = word ? project->GetWordBreakList() : project->GetBitBreakList();
  host_->Connection().RunEntryPoint([&] { return run(devices, manager, breaks); });
}

void CVRKMonitorDebug::OnTrigger() {
  CVRKCommManager* manager = Manager();
  CVRKDocEntity* project = ConnectedProject();
  const VRKDebugTriggerFn run = host_->Connection().GetDebugEntries().trigger;
  if (manager == nullptr || project == nullptr || run == nullptr) return;
  CVRKDeviceContainer* devices = project->GetDeviceContainer();
  // The project's own list is handed over, the same one OnCanPollMonitor and
  // OnCollectMonitorAddresses read for polling.
  CVRKDataArray* list = project->GetTriggerList();
  host_->Connection().RunEntryPoint([&] { return run(devices, manager, list); });
}

void CVRKMonitorDebug::OnTimeChart() {
  CVRKCommManager* manager = Manager();
  CVRKDocEntity* project = ConnectedProject();
  const VRKDebugTimeChartFn run = host_->Connection().GetDebugEntries().timeChart;
  if (manager == nullptr || project == nullptr || run == nullptr) return;
  CVRKDeviceContainer* devices = project->GetDeviceContainer();
  CVRKDataArray* list = project->GetTimeChartList();
  host_->Connection().RunEntryPoint([&] { return run(devices, manager, list); });
}

void CVRKMonitorDebug::OnForcedIOSettings() {
  CVRKCommManager* manager = Manager();
  CVRKDocEntity* project = ConnectedProject();
  const VRKDebugEffectIOSetFn run = host_->Connection().GetDebugEntries().effectIOSet;
  // No debug mode check is made here, and OnCommand does not gate this command either; only
  // IsCommandEnabled ties it to debugging.
  if (manager == nullptr || project == nullptr || run == nullptr) return;
  CVRKDeviceContainer* devices = project->GetDeviceContainer();
  host_->Connection().RunEntryPoint([&] { return run(devices, manager); });
}

void CVRKMonitorDebug::OnStopDebugging() {
  CVRKCommManager* manager = Manager();
  CVRKLadderEntityContainer* program = ConnectedProgram();
  if (manager == nullptr || program == nullptr) return;
  CVRKOnline* online = manager->GetClassOnline();
  QObject* window = host_->ReplyWindow();
  CVRKMakeCommEx* chain = nullptr;
  // A run in progress is stopped before the mode changes; otherwise the chain begins with the mode
  // request.
  if (program->Comm_GetDebugPLCRunF5()) chain = online->Stop(nullptr, window, rid::kFrame);
  // The controller is taken through run mode and then to stop mode, in that order within one
  // chain.
  chain = online->ModeRun(chain, window, rid::kFrame);
  online->ModeStop(chain, window, rid::kFrame);
  online->WriteComm(chain, 0);
  // The manager is fetched again because the connection may have ended during the write. The
  // program leaves debug mode either way.
  if (CVRKCommManager* still = Manager()) still->SetDebugMode(0);
  program->SetDebugMode(0);
  RepaintProjectViews();
}

// ---- Services for the views ----

int CVRKMonitorDebug::ChangeCurrentValue(CObArray* devices) {
  CVRKCommManager* manager = Manager();
  CVRKDocEntity* project = ConnectedProject();
  const VRKDebugCurrentValueChangeFn run = host_->Connection().GetDebugEntries().currentValueChange;
  // 0 reports that nothing was done; otherwise the entry point's own result goes back to the view.
  if (manager == nullptr || project == nullptr || run == nullptr) return 0;
  CVRKDeviceContainer* map = project->GetDeviceContainer();
  return host_->Connection().RunEntryPoint([&] { return run(map, devices, manager); });
}

int CVRKMonitorDebug::SetEffectIOEntity(CObArray* devices) {
  CVRKCommManager* manager = Manager();
  CVRKDocEntity* project = ConnectedProject();
  const VRKDebugEffectIOSetEntityFn run = host_->Connection().GetDebugEntries().effectIOSetEntity;
  if (manager == nullptr || project == nullptr || run == nullptr) return 0;
  CVRKDeviceContainer* map = project->GetDeviceContainer();
  // This entry takes the manager before the device list, the reverse of the order in
  // ChangeCurrentValue.
  return host_->Connection().RunEntryPoint([&] { return run(map, manager, devices); });
}

// ---- Messages ----

bool CVRKMonitorDebug::OnWindowMessage(int message, quintptr wParam, qintptr lParam, qintptr& result) {
  // The return value tells whether the message was handled, and result carries its answer.
  // Messages without an answer leave 0 there.
  result = 0;
  switch (message) {
    case kv::UM_MONITOR_MAY_POLL: result = kv::answerOf<kv::wm::UM_MONITOR_MAY_POLL>(OnCanPollMonitor()); return true;
    case kv::UM_MONITOR_ADDRESSES:
      result = kv::answerOf<kv::wm::UM_MONITOR_ADDRESSES>(
          OnCollectMonitorAddresses(kv::argsOf<kv::wm::UM_MONITOR_ADDRESSES>(wParam, lParam).lParam));
      return true;
    case kv::UM_MONITOR_DEVICES:
      result = kv::answerOf<kv::wm::UM_MONITOR_DEVICES>(
          OnCollectMonitorDevices(kv::argsOf<kv::wm::UM_MONITOR_DEVICES>(wParam, lParam).lParam));
      return true;
    case kv::UM_MONITOR_VALUES:
      // Here wParam is the project ID, so the values reach the views of that project.
      OnMonitorValuesArrived(kv::argsOf<kv::wm::UM_MONITOR_VALUES>(wParam, lParam).wParam);
      return true;
    case kv::UM_REPAINT_PROJECT_VIEWS: RepaintProjectViews(); return true;
    case kv::UM_ANALYSE_DEBUG_ANSWER:
      OnAnalyseDebugAnswer(kv::argsOf<kv::wm::UM_ANALYSE_DEBUG_ANSWER>(wParam, lParam).lParam);
      return true;

    default: return false;
  }
}

qintptr CVRKMonitorDebug::OnCanPollMonitor() {
  if (Manager() == nullptr) return 0;
  // Every key is read, so each one's "newly pressed" mark is cleared.
  bool held = kv::isLeftButtonHeld();
  for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                  Qt::Key_End, Qt::Key_Home}) {
    if (kv::isKeyHeld(key)) held = true;
  }
  // Polling pauses while the mouse button or a navigation key is down, whatever has changed. The
  // change flags stay set, so a later query finds them.
  if (held) return 0;
  CVRKDocEntity* project = ConnectedProject();
  if (project == nullptr) return 0;
  if (listChanged_) return 1;
  const auto registered = [](const CVRKDataArray* list) {
    return list != nullptr && list->IsOnlineMonitorRegist();
  };
  // One registered change is enough, so the checks stop at the first hit: trigger and time chart
  // lists, then the program views, then the monitor lists.
  if (registered(project->GetTriggerList()) || registered(project->GetTimeChartList())) return 1;
  for (kv::MonitorProgramView* view : host_->ProgramViews(project->GetProjectID())) {
    if (view != nullptr && view->CheckOnlineUpData()) return 1;
  }
  if (registered(project->GetMonitorList()) || registered(project->GetSystemMonitorList())) return 1;
  return 0;
}

qintptr CVRKMonitorDebug::OnCollectMonitorAddresses(std::vector<quint32>* addresses) {
  CVRKDocEntity* project = ConnectedProject();
  if (project == nullptr || addresses == nullptr) return 0;
  // The request is being met by this collection; a set flag would make OnCanPollMonitor answer 1
  // on each later query.
  listChanged_ = false;
  const auto append = [addresses](const CObject* element, bool doubleWord) {
    const CVRKDeviceEntity* device = DeviceOf(element);
    if (device == nullptr) return;
    const auto address = static_cast<quint32>(device->GetDirectAddr());
    addresses->push_back(address);
    // A double word covers two neighbouring addresses: one at 200 adds 200 and 201.
    if (doubleWord) addresses->push_back(address + 1);
  };
  for (CVRKDataArray* list : {project->GetTriggerList(), project->GetTimeChartList()}) {
    if (list == nullptr) continue;
    for (const CObject* element : *list) append(element, false);
    // Cleared once the list has been read, so the same registration does not call for another
    // collection.
    list->SetOnlineMonitorRegist(0);
  }
  for (kv::MonitorProgramView* view : host_->ProgramViews(project->GetProjectID())) {
    if (view != nullptr) view->GetOnlineUpData(addresses, 0);
  }
  if (CVRKDataArray* list = project->GetMonitorList()) {
    for (const CObject* element : *list) {
      const auto* record = dynamic_cast<const CVRKMonitorDeviceEntity*>(element);
      // Only monitor list records with option 2 count as double words; plain device entities in
      // that list add one address.
      append(element, record != nullptr && record->option == 2);
    }
    list->SetOnlineMonitorRegist(0);
  }
  if (CVRKDataArray* list = project->GetSystemMonitorList()) {
    for (const CObject* element : *list) append(element, false);
    list->SetOnlineMonitorRegist(0);
  }
  return 1;
}

qintptr CVRKMonitorDebug::OnCollectMonitorDevices(CObArray* devices) {
  CVRKDocEntity* project = ConnectedProject();
  if (project == nullptr || devices == nullptr) return 0;
  for (kv::MonitorProgramView* view : host_->ProgramViews(project->GetProjectID())) {
    if (view != nullptr) view->GetMonitoringDevice(devices, 1);
  }
  // Counts the whole array, including entries it already held before the views added theirs.
  return devices->GetSize();
}

// Uses the project ID that came with the message instead of looking up the connected project.
// Program views are repainted directly, and the other monitoring views get the message passed on.
void CVRKMonitorDebug::OnMonitorValuesArrived(int projectId) {
  for (kv::MonitorProgramView* view : host_->ProgramViews(projectId)) {
    if (view != nullptr) view->InvalidateView();
  }
  for (QObject* view : host_->MonitoringViews(projectId)) {
    kv::post<kv::wm::UM_MONITOR_VALUES>(view, projectId);
  }
}

void CVRKMonitorDebug::RepaintProjectViews() {
  CVRKDocEntity* project = ConnectedProject();
  if (project == nullptr) return;
  for (kv::MonitorProgramView* view : host_->ProgramViews(project->GetProjectID())) {
    if (view != nullptr) view->InvalidateView();
  }
}

// ---- Replies and the debug stop ----

void CVRKMonitorDebug::OnAnalyseDebugAnswer(const QString* answer) {
  if (answer == nullptr) return;
  CVRKCommAnal anal;
  // Text that cannot be analysed and answers other than a debug stop are ignored.
  if (anal.Anal(*answer) < 1 || anal.GetAnalCode() != kDebugStopped) return;
  DebugStoppedAt(anal.GetStepNo());
}

// The focus window is told the step first, and then the program state and the views follow in
// ShowDebugStep.
void CVRKMonitorDebug::DebugStoppedAt(int step) {
  if (CVRKLadderEntityContainer* program = ConnectedProgram()) {
    if (QObject* focus = program->GetCurrFocusWindow()) {
      kv::send<kv::wm::UM_DEBUG_STEP_RETURN>(focus, {}, step);
    }
  }
  ShowDebugStep(step);
}

void CVRKMonitorDebug::OnDebugRunReply(std::unique_ptr<CVRKMakeCommEx> chain) {
  if (chain == nullptr) return;
  // A chain that was not sent properly is not evaluated at all; its answers could not be trusted
  // to match the requests.
  if (chain->IsSendedPackitOK() == 0) {
    // As after a fatal error: the connection ends.
    chain.reset();
    host_->Connection().OnCommError(-1, nullptr);
    return;
  }
  bool stop = false;
  for (int i = 0; i < chain->GetCommDataSize() && !stop; ++i) {
    const CVRKCommData* item = chain->GetCommData(i);
    if (item == nullptr) continue;
    // The request code decides how the first answer of this item is read.
    const int code = item->GetRequestCode();
    const QStringList& answers = item->GetRecvDataArray();
    for (int a = 0; a < answers.size(); ++a) {
      CVRKCommAnal anal;
      // One answer that cannot be analysed ends the evaluation of the whole chain, not just of
      // this item.
      if (anal.Anal(answers[a]) < 1) {
        stop = true;
        break;
      }
      // The first answer replies to the request; later ones matter only as debug stops. For
      // request 71 answered by an acknowledgement and a stop at step 57, the first sets the
      // running flag and the second clears it again through ShowDebugStep(57).
      if (a > 0) {
        if (anal.GetAnalCode() == kDebugStopped) DebugStoppedAt(anal.GetStepNo());
        continue;
      }
      const bool acknowledged = anal.GetAnalCode() == kAcknowledged;
      CVRKLadderEntityContainer* program = ConnectedProgram();
      switch (code) {
        case 71:
        case 72:
          if (acknowledged && program != nullptr) {
            // The run has begun, so the previous stopping place is forgotten: no cursor entity,
            // and -1 as the item step.
            program->Comm_SetDebugPLCRunF5(1);
            program->SetDebugCursorEntity(nullptr);
            program->SetiItemDebugStepNo(-1);
            kv::send<kv::wm::UM_REPAINT_PROJECT_VIEWS>(host_->ReplyWindow());
          }
          break;
        case 77:
          if (acknowledged && program != nullptr) program->Comm_SetDebugPLCRunF5(0);
          break;
        case 76:
        case 86:
          if (acknowledged) host_->OutputLine(QLatin1String(kScanStarted));
          break;
        case 75:
        case 78:
        case 79:
        case 80:
        case 81:
        case 82:
        case 83:
        case 84:
        // The message appears for these requests whether or not the controller acknowledged them.
        case 85: kv::showMessageBox(QLatin1String(kNotRegistered)); break;
        default: break;
      }
      // Handling an answer can outlast the connection, for example while the message box is open;
      // the remaining answers then have no program to act on.
      if (Manager() == nullptr) {
        stop = true;
        break;
      }
    }
  }
  chain.reset();
  RepaintProjectViews();
}

void CVRKMonitorDebug::ShowDebugStep(int step) {
  CVRKLadderEntityContainer* program = ConnectedProgram();
  CVRKDocEntity* project = ConnectedProject();
  if (program == nullptr || project == nullptr) return;
  // Reaching a stop means that the run is over, which lets OnDebugOneScan and OnDebugScan start
  // again.
  program->Comm_SetDebugPLCRunF5(0);
  program->SetDebugStepNo(step);
  const CDiagramEntity* cursor = program->GetDebugCursorEntity();
  for (kv::MonitorProgramView* view : host_->ProgramViews(project->GetProjectID())) {
    if (view == nullptr) continue;
    if (view->IsLadderView()) {
      // A ladder view can only move to a cursor entity; without one it stays where it is, while
      // the other views trace the item step.
      if (cursor != nullptr) view->FindPositionView(cursor->GetLineNo(), cursor->GetColNo(), 0);
    } else {
      view->ViewTrace(program->GetiItemDebugStepNo(), 1);
    }
  }
  host_->OutputLine(QStringLiteral("Debug has been executed up to %1 step.").arg(step));
}
