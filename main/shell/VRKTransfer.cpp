// Writing, reading and comparing programs (see VRKTransfer.h).

#include "main/shell/VRKTransfer.h"

#include <QDialog>

#include <algorithm>

#include "VRKOnlineEntries.h"
#include "VRKUserDialog.h"
#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/VRKProjectSteps.h"
#include "main/project/motion_check.h"
#include "main/project/parameter_plugin.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/ShellDialogs.h"
#include "main/shell/VRKCommPassword.h"
#include "main/shell/VRKProjectExplorer.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"
#include "platform/plugin_library.h"

namespace {

namespace transfer_msg = VRKKelvarionMessages;
namespace transfer_cmd = kv::transfer_command;

// The boxes return their answer as an int, so the two answers are kept as ints for comparing.
constexpr int kTransferYes = static_cast<int>(kv::Answer::Yes);
constexpr int kTransferNo = static_cast<int>(kv::Answer::No);

const char kPlcUnreachable[] = "It is unable to connect to the PLC.";
const char kPlcUnknownData[] = "The communication has been disconnected due to the unknown data.";
const char kEditInExisting[] =
    "Do you want to edit the uploaded program in existing project?\r\n\r\n[Yes] Open Current Project.\r\n[No] "
    "Open New Project.";
const char kSameAsUploaded[] =
    "The project is the same with uploaded project. Do you want to edit it in corresponding project?\r\n\r\n[Yes] "
    "Open Current Project.\r\n[No] Open New Project.";

// Both overloads use the common caption and return the pressed button, which callers compare with
// kTransferYes and kTransferNo. This one takes a message number, the other a finished text.
int TransferBox(int number, kv::Buttons buttons = kv::Buttons::Ok, kv::Icon icon = kv::Icon::None) {
  return CVRKMessageStr().VRKMessageBox(number, VRKMessageMessages::kCaption, nullptr, buttons, icon);
}

int TransferBox(const QString& text, kv::Buttons buttons = kv::Buttons::Ok, kv::Icon icon = kv::Icon::None) {
  return CVRKMessageStr().VRKMessageBox(text, VRKMessageMessages::kCaption, nullptr, buttons, icon);
}

// Series 130 with 'A' to 'D', 'a', 'b' and series 138 with 'A', 'B', 'a',
// 'b' carry motion data with their program.
bool IsMotionControllerType(int series, int type) {
  if (series == 130) return kv::TypeHasMotion(type) != 0;
  if (series == 138) return type == 'A' || type == 'B' || type == 'a' || type == 'b';
  return false;
}

// Only a code with all 64 bits set counts as no password. A stored code of 0 still brings up the
// prompt.
bool HasNoPassword(quint64 code) { return code == ~quint64{0}; }

}  // namespace

CVRKTransfer::CVRKTransfer(CMainFrame* frame) : frame_(frame) {}

CVRKTransfer::~CVRKTransfer() {
  // Only an open-from-PLC connection still running is ended here. The frame's own manager is not
  // owned by this object and is left alone.
  if (plcManager_) plcManager_->DisConnect();
}

// Finds the project by the ID held in the connection's manager, which need not be the active
// project. Null without a connection or when no open project has that ID.
CVRKDocEntity* CVRKTransfer::ConnectedProject() const {
  CVRKCommManager* manager = frame_->GetCommManager();
  return manager != nullptr ? frame_->GetDocManager().FindProject(manager->GetProjectID()) : nullptr;
}

// ---------------------------------------------------------------------------
// Commands

bool CVRKTransfer::IsCommandEnabled(int id, const kv::OnlineState& state, int activeTypeCode, bool& enabled) {
  // The return value says whether the command belongs to this class, and enabled says whether it
  // may run now. For a foreign command enabled is left as it was.
  switch (id) {
    case transfer_cmd::kDownload: enabled = state.activeProject && state.confirmed && !state.monitoring; return true;
    case transfer_cmd::kUpload: enabled = state.confirmed && !state.monitoring; return true;
    case transfer_cmd::kFirmwareDownload:
      // Unlike the other two commands, this one needs the connection to be closed. It also needs
      // an active project whose type has no motion.
      enabled = !state.connected && state.activeProject && kv::TypeHasMotion(activeTypeCode) == 0;
      return true;
    default: return false;
  }
}

bool CVRKTransfer::OnCommand(int id) {
  const CVRKDocEntity* active = frame_->GetActiveDocEntity();
  bool enabled = false;
  if (!IsCommandEnabled(id, frame_->GetConnection().GetState(), active != nullptr ? active->GetTypeCode() : 0,
                        enabled)) {
    return false;
  }
  // A disabled command still counts as handled, so it is swallowed here and not offered to another
  // handler.
  if (!enabled) return true;
  switch (id) {
    case transfer_cmd::kDownload: OnOnlineDownload(); break;
    case transfer_cmd::kUpload: OnOnlineUpload(); break;
    case transfer_cmd::kFirmwareDownload: OnFirmwareDownload(); break;
    default: break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Download

int CVRKTransfer::CheckMotionInstructions(CVRKDocEntity* project) const {
  // Returns 1 when the download may go on. A type with motion may use motion instructions, so its
  // program is not searched.
  if (project == nullptr || kv::TypeHasMotion(project->GetTypeCode())) return 1;
  QString instruction;
  if (kv::FindMotionInstruction(project->GetProgramContainer()->GetDataCmt(), instruction) == 0) return 1;
  CVRKMessageStr messages;
  QString text;
  messages.VRKGetMessage(text, transfer_msg::kMotionInstructionUsed);
  // The stored message marks its gap with "%s", which QString::arg does not fill, so the
  // instruction is put in by replacing the text.
  text.replace(QLatin1String("%s"), instruction);
  messages.VRKMessageBox(text, VRKMessageMessages::kCaption);
  return 0;
}

int CVRKTransfer::OnOnlineDownload() {
  CVRKCommManager* manager = frame_->GetCommManager();
  CVRKDocEntity* project = ConnectedProject();
  if (manager == nullptr || project == nullptr) return 0;
  CVRKLadderCmtNMManager* list = project->GetProgramContainer()->GetLadderCmtNMManager();
  // The program check comes first, so a program that fails it stops the download before any motion
  // data is built.
  if (list == nullptr || list->DownloadProgramCheck(0) == 0) {
    TransferBox(transfer_msg::kProgramCheckFailed);
    return 0;
  }
  const int series = project->GetSeriesCode();
  const int type = project->GetTypeCode();
  // This test looks at the series as well as the type. A type with motion in another series takes
  // the else branch, where CheckMotionInstructions lets it pass at once.
  if (IsMotionControllerType(series, type)) {
    // The motion data is built first and then tested. Either step returning 0 shows its own
    // message and ends the download.
    if (project->MakeParamMotionData() == 0) {
      TransferBox(transfer_msg::kMotionDataNotBuilt);
      return 0;
    }
    if (project->IsParamMotionDownloadOK() == 0) {
      TransferBox(QStringLiteral("the Device Addrress of Download Motion Data Not Exist"));
      return 0;
    }
    // The library's Init over the parameters (its data is deleted at once).
    // Init clears the modified flag; unsaved edits must still ask before
    // closing, so the state is put back. A library that cannot be loaded
    // skips this step; one without Init says so and skips it too.
    if (kv::ParameterPlugin* plugin = kv::parameterPlugin()) {
      const int before = project->IsModified();
      int modified = before;
      kv::ParameterSlots unused;
      const kv::ParameterCall call = plugin->readSlots(project->GetParamLibraryName(), project->GetParamBuffer(),
                                                       project->GetDeviceContainer(), series, type, &modified, unused);
      project->SetModified(before);
      if (call == kv::ParameterCall::NoEntryPoint) TransferBox(QStringLiteral("Function not found in DLL"));
    }
  } else if (CheckMotionInstructions(project) == 0) {
    return 0;
  }
  // A box shown on the way may have been up while the connection ended.
  manager = frame_->GetCommManager();
  if (manager == nullptr) {
    TransferBox(VRKMessageMessages::kNotConnected);
    return 0;
  }
  return manager->GetClassDownload()->DoDownload(frame_, 0);
}

// The step range limits the program and the two kinds of comment. Parameters, variables and labels
// are taken whole. Returns 0 when no open project has the ID.
int CVRKTransfer::BuildDownloadData(int projectId, int fromStep, int toStep, CVRKDownloadTexts& texts) const {
  CVRKDocEntity* project = frame_->GetDocManager().FindProject(projectId);
  if (project == nullptr) return 0;
  // The handlers pass the same member each time, so it is emptied first. A project without a
  // mnemonic list, variable list or label manager then leaves those texts empty instead of keeping
  // those of an earlier call.
  texts = CVRKDownloadTexts();
  if (CVRKLadderCmtNMManager* list = project->GetProgramContainer()->GetLadderCmtNMManager()) {
    list->GetDownloadData(fromStep, toStep, &texts.program);
    project->GetParamHexTexts(texts.parameters);
    list->GetDownloadRungComment(fromStep, toStep, &texts.rungComments);
    list->GetDownloadLineComment(fromStep, toStep, &texts.lineComments);
  } else {
    // Parameters do not depend on the mnemonic list, so they are collected even without one.
    project->GetParamHexTexts(texts.parameters);
  }
  if (CVRKDataArray* variables = project->GetVariableList()) {
    for (CObject* object : *variables) {
      // The list holds plain CObject pointers. Entries that are not device entities, null ones
      // included, fail the cast and are left out.
      if (auto* device = dynamic_cast<CVRKDeviceEntity*>(object)) texts.variables << device->GetDownloadCodeVarAdd();
    }
  }
  if (CVRKLadderLabelManager* labels = project->GetLabelManager()) {
    for (const auto& label : labels->GetArray()) {
      if (label) texts.labels << label->GetDownloadCode();
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Messages

bool CVRKTransfer::OnWindowMessage(int message, quintptr wParam, qintptr lParam, qintptr& result) {
  // Messages without an answer report 0. The return value is separate: true means the message was
  // handled here, false leaves it to others.
  result = 0;
  switch (message) {
    case kv::UM_COMM_DOWNLOAD_DATA: {
      CVRKCommManager* manager = frame_->GetCommManager();
      if (manager == nullptr) return true;
      CVRKCommDownload* download = manager->GetClassDownload();
      const int id = kv::argsOf<kv::wm::UM_COMM_DOWNLOAD_DATA>(wParam, lParam).wParam;
      // The step range is read from the download object, so it must be set before this message is
      // sent. The texts go into a member, so they outlive this handler.
      BuildDownloadData(id, download->m_nFromStep, download->m_nToStep, downloadTexts_);
      download->SetNmemonicData(downloadTexts_.program);
      download->SetRungCommentData(downloadTexts_.rungComments);
      download->SetLineCommentData(downloadTexts_.lineComments);
      download->SetVariableData(downloadTexts_.variables);
      download->SetLabelData(downloadTexts_.labels);
      download->SetParameterData(downloadTexts_.parameters);
      download->SetProjectID(id);
      return true;
    }
    case kv::UM_COMM_COMPARE_DATA: {
      CVRKCommManager* manager = frame_->GetCommManager();
      if (manager == nullptr) return true;
      CVRKCommCompare* compare = manager->GetClassCompare();
      // Uses the same member as the download, so the texts of a former download are replaced here.
      // The range comes from the compare object instead.
      BuildDownloadData(kv::argsOf<kv::wm::UM_COMM_COMPARE_DATA>(wParam, lParam).wParam, compare->m_nFromStep,
                        compare->m_nToStep, downloadTexts_);
      compare->SetNmemonicData(downloadTexts_.program);
      compare->SetRungCommentData(downloadTexts_.rungComments);
      compare->SetLineCommentData(downloadTexts_.lineComments);
      compare->SetVariableData(downloadTexts_.variables);
      compare->SetLabelData(downloadTexts_.labels);
      compare->SetParameterData(downloadTexts_.parameters);
      return true;
    }
    case kv::UM_CHECK_EXT_SLOTS:
      result = kv::answerOf<kv::wm::UM_CHECK_EXT_SLOTS>(
          CheckExtSlots(kv::argsOf<kv::wm::UM_CHECK_EXT_SLOTS>(wParam, lParam).lParam));
      return true;
    case kv::UM_EXT_MODULE_TYPE_NAME: {
      // names points to an array of two strings, and ExtModuleTypeName fills both.
      const auto [code, names] = kv::argsOf<kv::wm::UM_EXT_MODULE_TYPE_NAME>(wParam, lParam);
      result = kv::answerOf<kv::wm::UM_EXT_MODULE_TYPE_NAME>(ExtModuleTypeName(code, names));
      return true;
    }
    case kv::UM_DOWNLOAD_VARIABLE_INSERT: {
      const auto [projectId, devices] = kv::argsOf<kv::wm::UM_DOWNLOAD_VARIABLE_INSERT>(wParam, lParam);
      OnDownloadVariables(true, projectId, devices);
      return true;
    }
    case kv::UM_DOWNLOAD_VARIABLE_DELETE: {
      const auto [projectId, devices] = kv::argsOf<kv::wm::UM_DOWNLOAD_VARIABLE_DELETE>(wParam, lParam);
      OnDownloadVariables(false, projectId, devices);
      return true;
    }
    case kv::UM_COMM_REPLY:
    case kv::UM_COMM_ERROR: {
      // Only the replies of the open-from-PLC connection are this object's
      // (a reply and an error carry the chain alike).
      CVRKMakeCommEx* chain = kv::argsOf<kv::wm::UM_COMM_REPLY>(wParam, lParam).lParam;

      // Returning false leaves the chain untouched, so whoever handles the message next still owns
      // it. Without an open-from-PLC connection no reply is taken here.
      if (!plcManager_ || chain == nullptr) return false;
      const int first = chain->GetFirstReplyID();
      // These are the two reply IDs ConnectForOpenFromPlc passes with its password request. A
      // reply to 1084, sent by OnOnlineUpload, falls through to other handlers.
      if (first != 1085 && first != 1086) return false;
      if (message == kv::UM_COMM_ERROR) {
        // From here the chain belongs to this handler. The error path deletes it itself, while the
        // reply path hands it to OnPlcPasswordReply, which deletes it.
        delete chain;
        frame_->GetOutputBar()->AddLine(QLatin1String(kPlcUnreachable));
        EndPlcConnection();
        return true;
      }
      OnPlcPasswordReply(first, chain);
      return true;
    }
    default: return false;
  }
}

void CVRKTransfer::OnProgramChanged(qintptr flag) {
  CVRKCommManager* manager = frame_->GetCommManager();
  // Does nothing unless the flag is set and a connection is in online edit mode, so ordinary
  // offline edits bring up no question.
  if (flag == 0 || manager == nullptr || manager->IsOnlineEditMode() == 0) return;
  if (TransferBox(VRKTovicLadderEditorMessages::kOnlineEditConfirm, kv::Buttons::YesNoCancel, kv::Icon::Question) != kTransferYes)
    return;
  // The connection may have ended while the question was up.
  manager = frame_->GetCommManager();
  if (manager == nullptr) {
    TransferBox(VRKMessageMessages::kNotConnected);
    return;
  }
  // Done before MakeFrame, so the parameter windows' data is released by the time the frame is
  // built.
  if (CVRKDocEntity* project = frame_->GetActiveDocEntity()) project->ReleaseParamWindowData();
  CVRKCommDownload* download = manager->GetClassDownload();
  // The two part flags are set on the shared download object before MakeFrame runs. DoDownload
  // follows only when MakeFrame returns non-zero.
  download->m_nProgramPart = 0;
  download->m_nParamPart = 1;
  if (download->MakeFrame() != 0) download->DoDownload();
}

void CVRKTransfer::OnDownloadVariables(bool insert, int projectId, const CObArray* devices) {
  // The manager is looked up by the project ID in the message, not taken as the current one. With
  // no manager for that project, or no device list, nothing is sent.
  CVRKCommManager* manager = frame_->GetCommManager(projectId);
  if (manager == nullptr || devices == nullptr) return;
  CVRKOnline* online = manager->GetClassOnline();
  // Insert and delete pass the same 1125, so that number alone does not tell the two apart later.
  // A null chain means there is nothing to write.
  CVRKMakeCommEx* chain = insert ? online->InsertVariable(nullptr, frame_, devices, 1125)
                                 : online->DeleteVariable(nullptr, frame_, devices, 1125);
  if (chain != nullptr) online->WriteComm(chain, 1);
}

// ---------------------------------------------------------------------------
// Extension slots

namespace {

// One slot line of the inconsistency report.
QString SlotReportLine(int slot, int moduleCode, int version) {
  // Slot 3 with code 0x1A and version 100 reads "SLOT 03 : Module ID[001A] Version[00000064]". The
  // version is printed in hex, although ReadControllerSlot reads the controller's as decimal. The
  // casts match what %X expects.
  return QString::asprintf("\t\tSLOT %02d : Module ID[%04X] Version[%08X]\n", slot, static_cast<unsigned>(moduleCode),
                           static_cast<unsigned>(version));
}

// One controller slot: slot number and module code in hex, the version
// in decimal in the first four characters. False for anything else.
struct ControllerSlot {
  int slot = 0;
  int moduleCode = 0;
  int version = 0;
};
// The texts "0A", "1F" and "0012FF" give slot 10, module code 31 and version 12, since only "0012"
// of the last is read. With fewer than three texts out is not touched. When a number cannot be
// read, out may hold a mix of read values and zeros, so use it only after true.
bool ReadControllerSlot(const QStringList& texts, ControllerSlot& out) {
  if (texts.size() < 3) return false;
  bool okSlot = false;
  bool okCode = false;
  bool okVersion = false;
  out.slot = texts[0].toInt(&okSlot, 16);
  out.moduleCode = texts[1].toInt(&okCode, 16);
  out.version = texts[2].left(4).toInt(&okVersion, 10);
  return okSlot && okCode && okVersion;
}

}  // namespace

// Compares the slots set in the active project's parameters with those the controller reported.
// Returns 1 when they agree or nothing can be checked, and 0 after a message has been shown.
int CVRKTransfer::CheckExtSlots(const std::vector<QStringList>* controllerSlots) const {
  CVRKDocEntity* project = frame_->GetActiveDocEntity();
  kv::ParameterPlugin* plugin = kv::parameterPlugin();
  // Without the project's parameter library there is nothing to check.
  if (project == nullptr || plugin == nullptr) return 1;
  kv::ParameterSlots slotData;
  // Init clears the modified flag; unsaved edits must still ask.
  const int before = project->IsModified();
  int modified = before;
  const kv::ParameterCall call =
      plugin->readSlots(project->GetParamLibraryName(), project->GetParamBuffer(), project->GetDeviceContainer(),
                        project->GetSeriesCode(), project->GetTypeCode(), &modified, slotData);
  project->SetModified(before);
  switch (call) {
    // A library that cannot be loaded lets the check pass, while one that loads but lacks the
    // function or gives no data fails it with a message.
    case kv::ParameterCall::NotLoaded: return 1;
    case kv::ParameterCall::NoEntryPoint: TransferBox(QStringLiteral("Function not found in DLL")); return 0;
    case kv::ParameterCall::NoData: TransferBox(transfer_msg::kParamLibraryNotLoaded); return 0;
    case kv::ParameterCall::Done: break;
  }

  std::vector<ControllerSlot> body;
  bool consistent = true;
  if (controllerSlots != nullptr) {
    for (const QStringList& texts : *controllerSlots) {
      ControllerSlot slot;
      if (!ReadControllerSlot(texts, slot)) {
        // One unreadable slot already makes the result inconsistent, but the loop goes on so that
        // the readable ones still appear in the report.
        consistent = false;
        continue;
      }
      body.push_back(slot);
    }
  }
  // Counts the slots as sent, unreadable ones included. A null list counts as 0 and so agrees only
  // with a project that has no extension slots.
  const int bodyCount = controllerSlots != nullptr ? static_cast<int>(controllerSlots->size()) : 0;
  consistent = consistent && bodyCount == slotData.count;
  for (const ControllerSlot& slot : body) {
    if (!consistent) break;
    // The range must be tested before the slot number is used as an index into user below.
    if (slot.slot < 0 || slot.slot >= kv::ParameterSlots::kUserSlots) {
      consistent = false;
      break;
    }
    const kv::ParameterSlots::Slot& user = slotData.user[static_cast<std::size_t>(slot.slot)];
    // Has to come before the version lookup below: && stops at a false knownCode, so
    // moduleVersions is not indexed with a code outside the table.
    const bool knownCode = slot.moduleCode >= 0 && slot.moduleCode < kv::ParameterSlots::kModuleCodes;
    // Slot number and module code are compared with the project's slot, but the version is
    // compared with the library's table for that module code, not with user.version.
    consistent = user.exists && user.slotNo == slot.slot && user.moduleCode == slot.moduleCode && knownCode &&
                 slotData.moduleVersions[static_cast<std::size_t>(slot.moduleCode)] == slot.version;
  }
  if (consistent) return 1;

  // The report lists both sides in full, not just the slot that differs, because the comparison
  // stops at the first mismatch.
  QString report = QStringLiteral("Extended SLOT information is inconsistent.\n\n");
  report += QStringLiteral("EDIT\t==>>\tSLOT[%1개]\n").arg(slotData.count);
  for (const kv::ParameterSlots::Slot& user : slotData.user) {
    if (user.exists) report += SlotReportLine(user.slotNo, user.moduleCode, user.version);
  }
  report += QStringLiteral("\n\nBODY\t==>>\tSLOT[%1개]\n").arg(bodyCount);
  // Unreadable slots have no line here, so the count above can be higher than the lines that
  // follow: three sent with one unreadable gives a count of 3 and two lines.
  for (const ControllerSlot& slot : body) report += SlotReportLine(slot.slot, slot.moduleCode, slot.version);
  TransferBox(report);
  return 0;
}

// names must be null or point to two strings. A missing project, library or array is treated like
// a library that could not be loaded, so these cases share one message and return 0. CheckExtSlots
// differs, as it lets an unloaded library pass.
int CVRKTransfer::ExtModuleTypeName(quint32 code, QString* names) const {
  CVRKDocEntity* project = frame_->GetActiveDocEntity();
  kv::ParameterPlugin* plugin = kv::parameterPlugin();
  int result = 0;
  const kv::ParameterCall call =
      project == nullptr || plugin == nullptr || names == nullptr
          ? kv::ParameterCall::NotLoaded
          : plugin->extModuleTypeName(project->GetParamLibraryName(), project->GetDeviceContainer(),
                                      project->GetSeriesCode(), project->GetTypeCode(), static_cast<int>(code),
                                      names[0], &names[1], &result);
  if (call != kv::ParameterCall::Done) {
    TransferBox(transfer_msg::kParamLibraryNotLoaded);
    return 0;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Reading into the connected context

void CVRKTransfer::OnOnlineUpload() {
  CVRKCommManager* manager = frame_->GetCommManager();
  if (manager == nullptr) return;
  CVRKOnline* online = manager->GetClassOnline();
  // Only starts the upload by asking for the controller's password. The reply comes later under
  // 1084, and nothing has been read when this returns.
  online->WriteComm(online->ReadPassword(nullptr, frame_, 1084), 1);
}

// Gives each cell the line it stands on after the upload. A missing grid, line or cell is skipped.
void CVRKTransfer::NumberCells(CVRKDocEntity* project) {
  CVRKLadderCmtManager* grid = project->GetProgramContainer()->GetDataCmt();
  if (grid == nullptr) return;
  for (int line = 0; line < grid->GetSize(); ++line) {
    CVRKLadderCmtLine* cells = grid->GetCmtLine(line);
    if (cells == nullptr) continue;
    for (int column = 0; column < cells->GetSize(); ++column) {
      CDiagramEntity* cell = cells->GetCell(column);
      if (cell == nullptr) continue;
      cell->SetLineNo(line);
      if (!cell->GetLineComment().isEmpty()) cell->SetColNo(column);
    }
  }
}

// Fills the project from the texts the last DoUpload left in the manager's upload object, so it
// must run after a successful DoUpload. Returns 0 after showing a message if a part cannot be
// read. Parts read before that stay in the project.
int CVRKTransfer::ParseUpload(CVRKCommManager* manager, CVRKDocEntity* project) {
  CVRKCommUpload* upload = manager->GetClassUpload();
  CVRKLadderCmtNMManager* list = project->GetProgramContainer()->GetLadderCmtNMManager();
  // The conversion progress dialog, shown while the texts are parsed.
  auto progress = std::make_unique<CVRKProgressDialog>(frame_);
  progress->show();
  // The parts are parsed in the order of this table: labels and variables before the program,
  // comments after it. kind tells ParsingUploadData which sort of text it gets and is not the
  // position in the table.
  const struct {
    int kind;
    const QStringList* texts;
  } parts[] = {{6, &upload->m_arrLabel},      {5, &upload->m_arrVariable}, {1, &upload->m_arrProgram},
               {3, &upload->m_arrLineComment}, {4, &upload->m_arrRungComment}, {7, &upload->m_arrKind7}};
  bool ok = list != nullptr;
  for (const auto& part : parts) {
    // The first part that fails ends the loop, and the parameters are then skipped too. Without a
    // mnemonic list no part is tried.
    if (!ok) break;
    ok = list->ParsingUploadData(progress.get(), part.kind, part.texts, project->GetVariableList()) != 0;
  }
  if (ok) ok = project->SetParamFromHexTexts(upload->m_arrParameter) != 0;
  progress->hide();
  // The progress dialog is gone before the error box opens, so the two are not on screen together.
  progress.reset();
  if (!ok) TransferBox(transfer_msg::kUploadNotRead);
  return ok ? 1 : 0;
}

// Reads the program over the frame's connection and puts it into the active project or a new one.
// The receiver is chosen first, then emptied or created, filled, and shown in the tree and a
// program window. Returns 1 only when all of that has worked, or when parameters alone were taken
// over.
int CVRKTransfer::UploadIntoProject() {
  CVRKCommManager* manager = frame_->GetCommManager();
  if (manager == nullptr) return 0;
  CVRKCommUpload* upload = manager->GetClassUpload();
  if (upload->DoUpload(frame_, 1) == 0) return 0;
  // Only the low 16 bits hold the code: 0x10082 becomes 0x0082, which is series 130.
  const int series = upload->m_nSeriesCode & 0xFFFF;
  const int type = upload->m_nTypeCode & 0xFFFF;
  const int storedId = upload->m_nProjectID;
  CVRKDocManager& projects = frame_->GetDocManager();
  CVRKDocEntity* active = frame_->GetActiveDocEntity();

  CVRKDocEntity* receiver = nullptr;
  // Asks whether the active project takes the program: 1 yes, 0 new, -1 stop.
  const auto askExisting = [] {
    const int answer = TransferBox(QLatin1String(kEditInExisting), kv::Buttons::YesNoCancel, kv::Icon::Question);
    return answer == kTransferYes ? 1 : answer == kTransferNo ? 0 : -1;
  };
  // With a program in the upload, only an active project with the stored ID may take it, and the
  // user is asked. Any other case leaves receiver null, which means a new project.
  if (upload->m_nProgramFlag != 0) {
    if (active != nullptr && active->GetProjectID() == storedId) {
      const int answer = askExisting();
      if (answer < 0) return 0;
      if (answer == 1) receiver = active;
    }
  } else if (upload->m_nParamFlag != 0 && active != nullptr) {
    if (active->GetProjectID() != storedId) {
      // The active project would lose its program: ask as above.
      const int answer = askExisting();
      if (answer < 0) return 0;
      if (answer == 1) receiver = active;
    } else if (active->GetSeriesCode() == series && active->GetTypeCode() == type) {
      // The upload has parameters but no program, and they fit the active project by ID, series
      // and type. They are replaced in place, and the program and its windows stay as they are.
      active->SetParamFromHexTexts(upload->m_arrParameter);
      active->ReparseParameterViews();
      active->SetModified(1);
      return 1;
    }
  }

  const bool created = receiver == nullptr;
  if (created) {
    // Runs before the new project exists. A user who keeps a project open ends the upload here,
    // with the connection still bound to its former project.
    if (frame_->GetProjectSteps().CloseAllProjects(0, 1, 0) == 0) return 0;
    receiver = projects.CreateProjectFromInfo(projects.NewProjectID(), series, type);
    if (receiver == nullptr) {
      TransferBox(transfer_msg::kUploadProjectNotMade);
      return 0;
    }
    // The connection moves over to the new project. ConnectedProject looks the project up by this
    // ID, so later downloads go from the new project and not from the closed one.
    manager->SetProjectID(receiver->GetProjectID());
    manager->SetDocEntity(receiver);
    manager->SetOrvane(receiver->GetDeviceContainer());
    manager->SetAppCommand(receiver->GetAppCommand());
    receiver->SetCommManager(manager);
  } else {
    // A window that stays open (its user kept it) ends the upload like Cancel.
    if (receiver->CloseDocuments() == 0) return 0;
    // The program is cleared only after the windows showing it have closed.
    receiver->ResetProgram();
  }
  // Set before parsing, so the project counts as modified even if only some of the parts can be
  // read.
  receiver->SetModified(1);
  frame_->update();
  if (ParseUpload(manager, receiver) == 0) return 0;

  CVRKLadderLabelManager* labels = receiver->GetLabelManager();
  // Leaves three columns beyond the largest label cell size, and never fewer than 8: a size of 10
  // gives 13, while 4 gives 7 and so 8. Without a label manager the result is 8 as well.
  receiver->SetLadderColumnCount(std::max(8, (labels != nullptr ? labels->GetMaxCellSize() : 0) + 3));
  NumberCells(receiver);

  // A project made here is alone in the tree. An existing one keeps its
  // node (retitled) and the other open projects keep theirs: one node a
  // project, and no open project without one.
  kv::ProjectTree& tree = frame_->GetProjectTree();
  int added = 0;
  if (created) {
    added = tree.ReplaceAll(receiver);
  } else if (tree.HasProject(receiver->GetProjectID()) != 0) {
    tree.RenameProject(receiver->GetProjectID());
    added = 1;
  } else {
    added = tree.AddProject(receiver);
  }
  if (added == 0) {
    // Only a project made by this upload is closed again, and an existing one stays open. The
    // connection is detached first, so it does not keep pointing at the closed project.
    CVRKMessageStr().VRKMessageBox(transfer_msg::kNewProjectRefused, 100);
    if (created) {
      manager->SetProjectID(0);
      manager->SetDocEntity(nullptr);
      projects.CloseProject(receiver);
    }
    return 0;
  }
  frame_->SetActiveProjectID(receiver->GetProjectID());
  frame_->OpenProjectDocument(receiver->GetProjectID(), CVRKDocManager::kProgram);
  // Set a second time with the ID the tree returns, so the active project follows what the tree
  // really has selected.
  frame_->SetActiveProjectID(tree.SelectProject(receiver->GetProjectID()));
  frame_->update();
  return 1;
}

// ---------------------------------------------------------------------------
// Reading a project from the controller

void CVRKTransfer::ConnectForOpenFromPlc(int flag) {
  // A manager here means a reading is already under way, so a second request is ignored. Each
  // failure below resets it, or the command would stay blocked.
  if (plcManager_) return;
  // A factory, when set, supplies the manager. Otherwise one is made with project ID 0 and no
  // project, since the project is known only after the upload.
  plcManager_ = factory_ ? factory_() : std::make_unique<CVRKCommManager>(0, nullptr, nullptr, nullptr);
  if (!plcManager_ || plcManager_->Create(frame_) == 0) {
    plcManager_.reset();
    return;
  }
  plcMerge_ = flag != 0 ? 1 : 0;
  // Tries to connect, and after each failure opens the port setup and tries again. The loop ends
  // when a connection is made, the setup cannot be opened, or the user leaves it.
  for (;;) {
    if (plcManager_->Connect() != 0) {
      CVRKOnline* online = plcManager_->GetClassOnline();
      // The flag travels in the reply ID: 1086 for merging, 1085 for replacing. plcManager_ stays
      // alive after this return, because the reply arrives later through OnWindowMessage.
      online->WriteComm(online->ReadPassword(nullptr, frame_, plcMerge_ != 0 ? 1086 : 1085), 1);
      return;
    }
    kv::PluginLibrary library;
    if (!library.load(frame_->GetUserDialogLibrary())) {
      kv::showMessageBox(QStringLiteral("VRKUserDialog.dll Initialize Error"));
      plcManager_.reset();
      return;
    }
    const auto setup = library.entryPoint<UserDLG_ComportSetupFn>("UserDLG_ComportSetup");
    if (setup == nullptr) {
      kv::showMessageBox(QStringLiteral("Comport Setup DLL Library Load Error"));
      plcManager_.reset();
      return;
    }
    const CVRKDocEntity* active = frame_->GetActiveDocEntity();
    // Zero ends the attempt, anything else goes round to Connect with the new settings. Without an
    // active project the setup gets series 0.
    if (setup(active != nullptr ? active->GetSeriesCode() : 0) == 0) {
      plcManager_.reset();
      return;
    }
  }
}

void CVRKTransfer::EndPlcConnection() {
  if (!plcManager_) return;
  if (CVRKDocEntity* project = plcManager_->GetDocEntity()) {
    // The project's pointer is cleared before the manager is destroyed, or it would dangle. A
    // project that has meanwhile been given another manager keeps it.
    if (project->GetCommManager() == plcManager_.get()) project->SetCommManager(nullptr);
  }
  plcManager_->DisConnect();
  plcManager_.reset();
  frame_->update();
}

void CVRKTransfer::OnPlcPasswordReply(int replyId, void* raw) {
  // Takes over the chain, so every return below deletes it. Callers must not use raw afterwards.
  std::unique_ptr<CVRKMakeCommEx> chain(static_cast<CVRKMakeCommEx*>(raw));
  CVRKOutPut* output = frame_->GetOutputBar();
  if (chain->IsSendedPackitOK() == 0) {
    output->AddLine(QLatin1String(kPlcUnreachable));
    EndPlcConnection();
    return;
  }
  // The first item that is not null decides: each path through the body below returns. The line
  // after the loop is reached only when there is no item to read.
  for (int i = 0; i < chain->GetCommDataSize(); ++i) {
    const CVRKCommData* item = chain->GetCommData(i);
    if (item == nullptr) continue;
    const QStringList answers = item->GetRecvDataArray();
    CVRKCommAnal anal;
    // The answer counts only if it can be analysed and both the request and the analysed code are
    // 21, the password request. Anything else ends the connection as unknown data.
    if (anal.Anal(&answers) < 1 || item->GetRequestCode() != 21 || anal.GetAnalCode() != 21) {
      output->AddLine(QLatin1String(kPlcUnknownData));
      EndPlcConnection();
      return;
    }
    const quint64 stored = anal.GetPassword();
    if (!HasNoPassword(stored)) {
      // The prompt is opened only if the controller has a password. Leaving it without acceptance
      // ends the connection before any program is read.
      CVRKCommPassword prompt(frame_);
      prompt.SetPasswordCode(stored);
      if (prompt.exec() != QDialog::Accepted) {
        EndPlcConnection();
        return;
      }
    }
    OpenFromPlcUpload(replyId == 1086 ? 1 : 0);
    return;
  }
  EndPlcConnection();
}

// Reads the program over the open-from-PLC connection. With merge the other projects stay open,
// without it the new project replaces them. Returns 1 only when the project has been opened, and
// the connection has ended by then in either case.
int CVRKTransfer::OpenFromPlcUpload(int merge) {
  // The password prompt runs its own event loop, in which an error reply can end the connection,
  // so the manager is tested again here.
  if (!plcManager_) return 0;
  CVRKCommManager* manager = plcManager_.get();
  CVRKCommUpload* upload = manager->GetClassUpload();
  if (upload->DoUpload(frame_, 0) == 0) {
    EndPlcConnection();
    return 0;
  }
  CVRKDocManager& projects = frame_->GetDocManager();
  const int series = upload->m_nSeriesCode & 0xFFFF;
  const int type = upload->m_nTypeCode & 0xFFFF;
  int id = upload->m_nProjectID;
  // An upload without a project ID gets a fresh one, as it has no stored project to match.
  if (id == 0) id = projects.NewProjectID();

  CVRKDocEntity* project = nullptr;
  if (merge != 0) {
    CVRKDocEntity* same = projects.FindProject(id);
    // The question is asked only if an open project has the same ID, series and type. Otherwise
    // the upload goes straight into a new project.
    if (same != nullptr && same->GetSeriesCode() == series && same->GetTypeCode() == type) {
      const int answer = TransferBox(QLatin1String(kSameAsUploaded), kv::Buttons::YesNoCancel, kv::Icon::Question);
      // Yes works only if all the project's windows close. A window kept open lands in the last
      // branch and stops the reading, just like Cancel.
      if (answer == kTransferYes && same->CloseDocuments() != 0) {
        project = same;
        project->ResetProgram();
      } else if (answer == kTransferNo) {
        // The open project keeps its ID, so the second copy needs one of its own to stand beside
        // it.
        id = projects.NewProjectID();
      } else {
        plcManager_->DisConnect();
        plcManager_.reset();
        return 0;
      }
    }
  } else {
    frame_->GetProjectSteps().CloseAllProjects(0, 0, 0);
  }
  const bool reused = project != nullptr;
  if (!reused) {
    project = projects.CreateProjectFromInfo(id, series, type);
    if (project == nullptr) {
      TransferBox(transfer_msg::kUploadProjectNotMade);
      EndPlcConnection();
      return 0;
    }
  }
  // The manager learns the project, but the project is not given the manager as in
  // UploadIntoProject, since this connection ends with the function.
  manager->SetProjectID(project->GetProjectID());
  manager->SetDocEntity(project);
  manager->SetOrvane(project->GetDeviceContainer());
  manager->SetAppCommand(project->GetAppCommand());
  project->SetModified(1);
  int done = 0;
  if (ParseUpload(manager, project) != 0) {
    // Must follow ParseUpload, which puts the uploaded parameters into the project. Before that
    // the container would be handed the former contents.
    project->GetProgramContainer()->SetParamData(project->GetParamBuffer(), CVRKDocEntity::kParamBufferSize,
                                                 series);
    NumberCells(project);
    kv::ProjectTree& tree = frame_->GetProjectTree();
    // A reused project already has its node. A new one is added beside the others when merging, or
    // else takes the whole tree.
    const int added = reused ? 1 : merge != 0 ? tree.AddProject(project) : tree.ReplaceAll(project);
    if (added == 0) {
      CVRKMessageStr().VRKMessageBox(transfer_msg::kNewProjectRefused, 100);
      // Cleared before the project is closed, because EndPlcConnection below asks the manager for
      // its project and would otherwise reach a closed one.
      manager->SetDocEntity(nullptr);
      projects.CloseProject(project);
    } else {
      frame_->OpenProjectDocument(project->GetProjectID(), CVRKDocManager::kProgram);
      // Without merge the project is alone and becomes active. A new project beside others is
      // activated only if the user says yes, and a reused one leaves the active project as it is.
      bool activate = merge == 0;
      if (merge != 0 && !reused) {
        activate = TransferBox(QStringLiteral("Do you want to activate the uploaded project?"), kv::Buttons::YesNoCancel,
                       kv::Icon::Question) == kTransferYes;
      }
      // The active project changes only if the tree has really selected this one, which keeps the
      // two in agreement.
      if (activate && tree.SelectProject(project->GetProjectID()) == project->GetProjectID())
        frame_->SetActiveProjectID(project->GetProjectID());
      done = 1;
    }
  }
  // Reached after success and after a failed parse alike. The connection served only this one
  // reading.
  EndPlcConnection();
  return done;
}

// ---------------------------------------------------------------------------
// Firmware

void CVRKTransfer::OnFirmwareDownload() {
  kv::PluginLibrary library;
  // The library is loaded for this call only, and a failure shows a message and changes nothing
  // else.
  if (!library.load(onlineLibrary_)) {
    kv::showMessageBox(QStringLiteral("VRKComm.dll Initialize Error"));
    return;
  }
  const auto download = library.entryPoint<VRKOnlineFirmwareDownloadFn>("VRKOnline_FirmwareDownload");
  if (download == nullptr) {
    kv::showMessageBox(QStringLiteral("VRKComm.dll DLL Library Load Error"));
    return;
  }
  // The address and offset come from the active project. IsCommandEnabled already asks for one,
  // and without it nothing is called.
  if (const CVRKDocEntity* project = frame_->GetActiveDocEntity())
    download(project->GetFirmwareAddressValue(), project->GetFirmwareOffset());
}
