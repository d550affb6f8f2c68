/*
 * Carries one controller link from the connect command to its end and turns the replies into
 * output lines, mode changes and hook calls. OnOnlineConnect makes the manager, a timer then sends
 * the confirmation chain, and OnConnectReply marks the link confirmed once the chain's answers
 * were accepted. Replies and errors enter through OnWindowMessage; OnCommReply sorts the replies
 * by receive window and first reply id. A link ends in TearDown, which detaches the project before
 * the manager is given up. While a dialog library's function runs, entryDepth_ holds back both
 * deleting the manager and unloading the libraries.
 */
#include "main/shell/VRKConnection.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "VRKUserDialog.h"
#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "comm/VRKCommManager.h"
#include "comm/VRKOnline.h"
#include "comm/protocol.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/shell/VRKCommPassword.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"
#include "platform/wait_cursor.h"

namespace {

namespace mode = kv::plc_mode;
namespace cmd = kv::online_command;
namespace rid = kv::reply_id;

// The analysis code expected for request 10 and for the mode requests 31 to 34; the other requests
// checked in OnConnectReply are answered with their own request code.
constexpr int kAcknowledged = 6;
constexpr int kDebugStopped = 90;
// A status, not a reply id: a chain without a receive window that carries it is deleted with no
// output and no restart of monitoring.
constexpr int kOnlineEditAny = 65;

const char kOnlineLibrary[] = "VRKOnline.dll";
const char kDebugLibrary[] = "VRKDebug.dll";

const char kUnableToConnect[] = "It is unable to connect to the PLC.";
const char kUnknownData[] = "The communication has been disconnected due to the unknown data.";
const char kNoResponse[] = "There is no response from the main device. The communication has been disconnected.";
const char kDisconnected[] = "The communication has been disconnected.";

QString ModeSwitchText(int plcMode) {
  switch (plcMode) {
    case mode::kRun: return QStringLiteral("It has been switched to the run mode.");
    case mode::kStop: return QStringLiteral("It has been switched to the stop mode.");
    case mode::kPause: return QStringLiteral("It has been shifted to pause mode.");
    case mode::kDebug: return QStringLiteral("It has been shifted to debug mode.");
    case mode::kHardwareStop: return QStringLiteral("It has been shifted to H/W STOP mode.");
    default: return QString();
  }
}

// All 64 bits set stands for no password, and the prompt is then skipped. No typed text could
// match this value, since Matches wants the high 32 bits to be 0.
bool IsNoPassword(quint64 code) { return code == ~quint64{0}; }

// What the output says of an online edit the controller refused, or an
// empty text when every request of the chain was taken.
QString OnlineEditRefusal(const CVRKMakeCommEx& chain) {
  // The first answer with analysis code 255 decides the text and later ones are not read. Answers
  // that cannot be analysed are passed over, so they do not count as a refusal. A negative refused
  // step means that the instruction and step are not named.
  for (int i = 0; i < chain.GetCommDataSize(); ++i) {
    const CVRKCommData* item = chain.GetCommData(i);
    if (item == nullptr) continue;
    for (const QString& answer : item->GetRecvDataArray()) {
      CVRKCommAnal anal;
      if (anal.Anal(answer) < 1 || anal.GetAnalCode() != 255) continue;
      if (anal.GetRefusedStep() < 0) return QStringLiteral("The online editing contents have been refused by the PLC.");
      return QStringLiteral("The online editing contents have been refused by the PLC: it does not run the "
                            "instruction %1 (step %2).")
          .arg(kv::comm::instructionName(anal.GetRefusedInstruction()))
          .arg(anal.GetRefusedStep());
    }
  }
  return QString();
}

// 1 when the entry point was found; an int, so that "&" looks up every entry
// point of a library, also after a missing one.
template <typename Fn>
int Resolve(const kv::PluginLibrary& library, const char* name, Fn& out) {
  out = library.entryPoint<Fn>(name);
  return out != nullptr ? 1 : 0;
}

}  // namespace

CVRKConnection::CVRKConnection(kv::ConnectionHost* host)
    : host_(host),
      connectTimer_(std::make_unique<QTimer>()),
      onlineName_(QLatin1String(kOnlineLibrary)),
      debugName_(QLatin1String(kDebugLibrary)) {
  // The timer belongs to this object and goes with it, so the captured pointer cannot outlive its
  // target.
  connectTimer_->setSingleShot(true);
  QObject::connect(connectTimer_.get(), &QTimer::timeout, [this] { OnConnectDelayOver(); });
}

CVRKConnection::~CVRKConnection() {
  // The host must still exist here, because ending a live connection writes to its pane and
  // repaints its views. doomed_ is cleared last, as OnOnlineDisconnect may have just moved the
  // manager there.
  connectTimer_->stop();
  OnOnlineDisconnect();
  doomed_.reset();
}

// ---- Lookups ----

CVRKCommManager* CVRKConnection::GetCommManager(int projectId) const {
  return manager_ != nullptr && manager_->GetProjectID() == projectId ? manager_.get() : nullptr;
}

// A manager alone is not enough: its flag is set at the end of OnConnectReply, so from Connect
// until the last confirmation answer the link is connected but not confirmed.
int CVRKConnection::IsConfirmed() const { return manager_ != nullptr && manager_->IsConnectionOK() ? 1 : 0; }

CVRKDocEntity* CVRKConnection::ConnectedProject() const {
  // The project is looked up by id on each call and no pointer is kept, so a closed project gives
  // null while the manager still exists. Callers have to test for that.
  if (manager_ == nullptr || manager_->GetProjectID() == 0) return nullptr;
  return host_->FindProject(manager_->GetProjectID());
}

void CVRKConnection::ConnectForOpenFromPlc(int flag) {
  if (openFromPlc_) openFromPlc_(flag);
}

// ---- Commands ----

kv::OnlineState CVRKConnection::GetState() const {
  kv::OnlineState state;
  state.activeProject = host_->ActiveProjectId() != 0;
  state.connected = manager_ != nullptr;
  state.confirmed = IsConfirmed() != 0;
  // The mode can already be set while the confirmation chain is still being read, which is why
  // most enabling rules ask for confirmed as well.
  state.mode = manager_ != nullptr ? manager_->GetPLCMode() : 0;
  state.monitoring = manager_ != nullptr && manager_->GetMonitorMode() != 0;
  return state;
}

// Works on the passed state alone, and leaves `enabled` untouched for an unknown id. With a
// confirmed, monitoring controller in mode 33 (pause), Run, Stop and Debug are enabled, while
// Pause is not because it needs mode 31.
bool CVRKConnection::IsCommandEnabled(int id, const kv::OnlineState& s, bool& enabled) {
  const auto in = [&s](std::initializer_list<int> modes) {
    for (int m : modes) {
      if (s.mode == m) return true;
    }
    return false;
  };
  switch (id) {
    case cmd::kConnect:
    case cmd::kCommunicationOption: enabled = !s.connected; return true;
    case cmd::kDisconnect: enabled = s.confirmed; return true;
    case cmd::kRun: enabled = s.confirmed && in({mode::kStop, mode::kPause, mode::kDebug}); return true;
    case cmd::kStop: enabled = s.confirmed && in({mode::kRun, mode::kPause}); return true;
    case cmd::kPause: enabled = s.confirmed && s.mode == mode::kRun; return true;
    case cmd::kDebug: enabled = s.monitoring && in({mode::kRun, mode::kStop, mode::kPause}); return true;
    case cmd::kReadInformation: enabled = s.activeProject && s.confirmed && !s.monitoring; return true;
    case cmd::kChangePassword: enabled = s.confirmed && !s.monitoring; return true;
    case cmd::kVerify: enabled = false; return true;  // the program views enable it
    case cmd::kDeleteData:
    case cmd::kDeleteProgram: enabled = s.activeProject && s.confirmed && s.mode == mode::kStop; return true;
    default: return false;
  }
}

// Enabling is not tested again here. A mode or library command that arrives without a connection
// ends at the null checks of RequestMode and RunOnlineEntry. kCommunicationOption is not run here,
// since OnCommunicationOption needs a library name.
bool CVRKConnection::OnCommand(int id) {
  switch (id) {
    case cmd::kConnect: OnOnlineConnect(); return true;
    case cmd::kDisconnect: {
      // The user's Disconnecting (F12) says that the connection ended.
      const bool connected = manager_ != nullptr;
      // Whether a manager existed has to be read before this call, which leaves manager_ null.
      // TearDown itself writes no line, so the message is added here.
      OnOnlineDisconnect();
      if (connected) host_->OutputLine(QLatin1String(kDisconnected));
      return true;
    }
    case cmd::kRun: RequestMode(mode::kRun); return true;
    case cmd::kStop: RequestMode(mode::kStop); return true;
    case cmd::kPause: RequestMode(mode::kPause); return true;
    case cmd::kDebug:
      if (hooks_.debugCommand) hooks_.debugCommand();
      return true;
    case cmd::kReadInformation: RunOnlineEntry(online_.plcInfo); return true;
    case cmd::kChangePassword: RunOnlineEntry(online_.password); return true;
    case cmd::kVerify: RunOnlineEntry(online_.compare); return true;
    case cmd::kDeleteData: RunOnlineEntry(online_.delData); return true;
    case cmd::kDeleteProgram: RunOnlineEntry(online_.delParam); return true;
    default: return false;
  }
}

// ---- Connecting ----

void CVRKConnection::SetManagerFactory(ManagerFactory factory) { factory_ = std::move(factory); }

void CVRKConnection::OnOnlineConnect() {
  // A second connect while a manager exists does nothing, which keeps the link to one manager.
  if (manager_ != nullptr) return;
  const int projectId = host_->ActiveProjectId();
  CVRKDocEntity* project = projectId != 0 ? host_->FindProject(projectId) : nullptr;
  CVRKDeviceContainer* devices = project != nullptr ? project->GetDeviceContainer() : nullptr;
  CVRKAppCommand* catalogue = project != nullptr ? project->GetAppCommand() : nullptr;
  // The manager stays in a local until Create and Connect have both succeeded. On failure it is
  // deleted on return and manager_ remains null, so the connect command can be tried again.
  // Without an active project it is still made, with null project parts.
  std::unique_ptr<CVRKCommManager> manager =
      factory_ ? factory_(projectId, project, devices, catalogue)
               : std::make_unique<CVRKCommManager>(projectId, project, devices, catalogue);
  if (manager == nullptr) return;
  if (project != nullptr) manager->SetControllerType(project->GetSeriesCode(), project->GetTypeCode());
  if (manager->Create(host_->ReplyWindow()) == 0 || manager->Connect() == 0) return;  // nothing shown
  manager_ = std::move(manager);
  // A negative delay counts as 0. Even then the timer fires from the event loop, so
  // OnConnectDelayOver does not run inside this call.
  connectTimer_->start(connectDelayMs_ > 0 ? connectDelayMs_ : 0);
}

void CVRKConnection::OnConnectDelayOver() {
  if (manager_ == nullptr) return;
  // The check writes its findings to the output window; its result does not
  // stop the connection. Without a project there is nothing to check.
  if (CVRKDocEntity* project = ConnectedProject()) {
    if (CVRKLadderEntityContainer* program = project->GetProgramContainer()) {
      if (CVRKLadderCmtNMManager* list = program->GetLadderCmtNMManager()) list->DownloadProgramCheck(0);
    }
  }
  // The check and the output it writes run code outside this class, so the manager is tested again
  // before it is used.
  if (manager_ == nullptr) return;
  CVRKOnline* online = manager_->GetClassOnline();
  QObject* window = host_->ReplyWindow();
  // Passing null starts a new chain, and the three requests after it are added to that one. The
  // shared id kConnect brings the answers to OnConnectReply and makes an error of any code end the
  // connection in OnCommError.
  CVRKMakeCommEx* chain = online->ENQ(nullptr, window, rid::kConnect);
  online->ReadVersion(chain, window, 2, rid::kConnect);
  online->ReadVersion(chain, window, 1, rid::kConnect);
  online->ModeRead(chain, window, rid::kConnect);
  // The cursor is set before sending and normally goes when the reply or an error arrives. If
  // WriteComm returns 0 there is no reply to wait for, so it is taken back at once.
  waitCursor_ = std::make_unique<kv::ScopedWaitCursor>();
  if (online->WriteComm(chain, 1) == 0) waitCursor_.reset();
}

// ---- Replies ----

bool CVRKConnection::OnWindowMessage(int message, quintptr wParam, qintptr lParam, qintptr& result) {
  result = 0;
  switch (message) {
    case kv::UM_COMM_REPLY: {
      // The message carries a raw chain pointer, and OnCommReply takes over its ownership. The
      // error message below hands its chain to OnCommError in the same way.
      const auto [code, chain] = kv::argsOf<kv::wm::UM_COMM_REPLY>(wParam, lParam);
      OnCommReply(code, chain);
      return true;
    }
    case kv::UM_COMM_ERROR: {
      const auto [error, chain] = kv::argsOf<kv::wm::UM_COMM_ERROR>(wParam, lParam);
      OnCommError(error, chain);
      return true;
    }
    case kv::UM_QUERY_PLC_MODE:
      // Answers 0 until the controller is confirmed, even if the manager already holds a mode. The
      // test also keeps a null manager from being used.
      result = kv::answerOf<kv::wm::UM_QUERY_PLC_MODE>(IsConfirmed() ? manager_->GetPLCMode() : 0);
      return true;
    case kv::UM_CHANGE_PLC_MODE:
      result = kv::answerOf<kv::wm::UM_CHANGE_PLC_MODE>(
          OnChangeMode(kv::argsOf<kv::wm::UM_CHANGE_PLC_MODE>(wParam, lParam).wParam));
      return true;
    case kv::UM_QUERY_SERIES_CODE: result = kv::answerOf<kv::wm::UM_QUERY_SERIES_CODE>(ProjectCode(true)); return true;
    case kv::UM_GET_SERIES_CODE: result = kv::answerOf<kv::wm::UM_GET_SERIES_CODE>(ProjectCode(true)); return true;
    case kv::UM_QUERY_TYPE_CODE: result = kv::answerOf<kv::wm::UM_QUERY_TYPE_CODE>(ProjectCode(false)); return true;
    case kv::UM_GET_TYPE_CODE: result = kv::answerOf<kv::wm::UM_GET_TYPE_CODE>(ProjectCode(false)); return true;
    default: return false;
  }
}

int CVRKConnection::ProjectCode(bool series) const {
  // Uses the active project, which need not be the one the manager is bound to. The answer is 0
  // when no project is active or it is not found.
  const int id = host_->ActiveProjectId();
  CVRKDocEntity* project = id != 0 ? host_->FindProject(id) : nullptr;
  if (project == nullptr) return 0;
  return series ? project->GetSeriesCode() : project->GetTypeCode();
}

// Answers 1 in every case, also when nothing was sent, so the sender cannot tell from it whether
// the mode changed. The range covers 31 to 33; DEBUG (34) is left out and has its own command.
int CVRKConnection::OnChangeMode(int plcMode) {
  if (IsConfirmed() && plcMode >= mode::kRun && plcMode <= mode::kPause) RequestMode(plcMode);
  return 1;
}

// Sends the request and changes nothing locally. The manager's mode, the pane and the output line
// follow in ModeAcknowledged, once the controller has accepted, so a refused request leaves the
// shown mode as it was.
void CVRKConnection::RequestMode(int plcMode) {
  if (manager_ == nullptr) return;
  CVRKOnline* online = manager_->GetClassOnline();
  QObject* window = host_->ReplyWindow();
  CVRKMakeCommEx* chain = nullptr;
  switch (plcMode) {
    case mode::kRun: chain = online->ModeRun(nullptr, window, rid::kFrame); break;
    case mode::kStop: chain = online->ModeStop(nullptr, window, rid::kFrame); break;
    case mode::kPause: chain = online->ModePause(nullptr, window, rid::kFrame); break;
    default: return;
  }
  online->WriteComm(chain, 1);
}

void CVRKConnection::OnCommReply(int status, CVRKMakeCommEx* chain) {
  // Owns the chain from here on, so every return below deletes it unless it was released or moved.
  // The raw pointer stays usable in the handlers because they run before this object goes.
  std::unique_ptr<CVRKMakeCommEx> owned(chain);
  if (chain == nullptr) return;
  QObject* frame = host_->ReplyWindow();
  QObject* window = chain->GetReceiveWindow();
  const int first = chain->GetFirstReplyID();

  // Online-edit chains come back here whoever sent them: no editor
  // handles their reply.
  if (first == rid::kOnlineEdit) {
    // The last argument tells whether the frame itself was the receive window, which decides
    // between the variable-name messages and the download message with its monitoring restart.
    OnOnlineEditReply(status, chain, window != nullptr && window == frame);
    return;
  }
  // Another window's reply: to that window while it exists; it deletes the
  // chain when it takes the message. A window destroyed since reads null
  // and its reply is dropped below.
  if (window != nullptr && window != frame) {
    kv::WindowMessageEvent forwarded = kv::makeMessage<kv::ChainReply>(first, status, chain);

    QCoreApplication::sendEvent(window, &forwarded);
    // Ownership is given up only for an accepted event. Releasing an unaccepted chain would leak
    // it, and keeping an accepted one would delete it twice.
    if (forwarded.isAccepted()) (void)owned.release();
    return;
  }
  // The receive window is the frame here. The three connect ids share one handler and differ in
  // the flag: id 1086 passes 1, which arrives at readProgram as 1, while id 1084 passes -1 for a
  // plain connect.
  if (window != nullptr) {
    switch (first) {
      case rid::kFrame: OnFrameReply(chain); break;
      case rid::kConnect: OnConnectReply(chain, -1); break;
      case rid::kUploadPassword: OnConnectReply(chain, 0); break;
      case rid::kUploadPasswordSameId: OnConnectReply(chain, 1); break;
      default: break;
    }
    return;
  }
  // Without a receive window.
  if (status == 0) status = static_cast<quintptr>(first);
  if (status == kOnlineEditAny) return;
  // Chains whose first id is 1125 have already left above, so this is reached when the status
  // itself is 1125.
  if (status == rid::kOnlineEdit) {
    OnOnlineEditReply(status, chain, false);
    return;
  }
  if (first == rid::kDebugRun && hooks_.debugRun) hooks_.debugRun(std::move(owned));
}

// For the frame, a refusal goes before the status, and a status other than 52, 53 or 54 stays
// silent. Otherwise a line is written in every case and monitoring starts again, also after a
// refusal.
void CVRKConnection::OnOnlineEditReply(quintptr status, CVRKMakeCommEx* chain, bool frameWindow) {
  const QString refusal = chain != nullptr ? OnlineEditRefusal(*chain) : QString();
  if (frameWindow) {
    if (!refusal.isEmpty()) {
      host_->OutputLine(refusal);
    } else if (status == 52 || status == 54) {
      host_->OutputLine(QStringLiteral("Edited variable name has been downloaded."));
    } else if (status == 53) {
      host_->OutputLine(QStringLiteral("The deleted variable name has been downloaded."));
    }
    return;
  }
  host_->OutputLine(refusal.isEmpty() ? QStringLiteral("The online editing contents have been downloaded.") : refusal);
  if (hooks_.startMonitoringNow) hooks_.startMonitoringNow();
}

void CVRKConnection::OnConnectReply(CVRKMakeCommEx* chain, int uploadFlag) {
  // The cursor goes first, before any early return and before the password prompt can open.
  waitCursor_.reset();
  if (manager_ == nullptr) return;
  if (chain->IsSendedPackitOK() == 0) {
    host_->OutputLine(QLatin1String(kUnableToConnect));
    TearDown();
    return;
  }
  CVRKDocEntity* project = ConnectedProject();
  QString text;
  for (int i = 0; i < chain->GetCommDataSize(); ++i) {
    const CVRKCommData* item = chain->GetCommData(i);
    if (item == nullptr) continue;
    const QStringList answers = item->GetRecvDataArray();
    CVRKCommAnal anal;
    // All answers of one request are analysed together. A result below 1 ends the connection here,
    // whereas OnFrameReply merely stops reading the chain.
    if (anal.Anal(&answers) < 1) {
      host_->OutputLine(QLatin1String(kUnknownData));
      TearDown();
      return;
    }
    const int code = item->GetRequestCode();
    const bool matches = anal.GetAnalCode() == code;
    bool failed = false;
    switch (code) {
      // The one request in this chain whose good answer is 6 and not its own code, so `matches` is
      // not used for it.
      case 10:
        if (anal.GetAnalCode() == kAcknowledged) {
          text = QStringLiteral("The connection has been confirmed.");
        } else {
          text = QLatin1String(kUnknownData);
          failed = true;
        }
        break;
      case 28:
        if (matches) {
          // `text` outlives one turn of the loop. Without clearing it, the confirmation line of an
          // earlier request would be written a second time.
          text.clear();
        } else {
          text = QLatin1String(kUnknownData);
          failed = true;
        }
        break;
      case 27:
        // The model is compared only when the connected project is found; without one, a matching
        // answer is enough to go on. Series and type must both agree, and a difference in either
        // ends the connection.
        if (!matches) {
          text = QLatin1String(kUnknownData);
          failed = true;
        } else if (project != nullptr) {
          int series = 0;
          int type = 0;
          anal.GetModelCode(series, type);
          const QString model = project->GetModelName();
          if (series == project->GetSeriesCode() && type == project->GetTypeCode()) {
            text = QStringLiteral("It is connected to the %1 model.").arg(model);
          } else {
            text = QStringLiteral("[Error] It is not %1 model. It is unable to communicate.").arg(model);
            failed = true;
          }
        }
        break;
      case 30:
        if (matches) {
          QString modeText;
          const int plcMode = anal.GetPLCMode(modeText);
          text = QStringLiteral("Currently the PLC is %1 mode").arg(modeText);
          // The manager takes the mode before the final confirmation; mode queries still answer 0
          // until then.
          manager_->SetPLCMode(plcMode);
          SetStatusPane(1, modeText);
        } else {
          text = QLatin1String(kUnknownData);
          failed = true;
        }
        break;
      case 21: {
        // The password read of a program read: the handling ends here and
        // the connection stays.
        if (!matches) {
          host_->OutputLine(QLatin1String(kUnknownData));
          return;
        }
        const quint64 stored = anal.GetPassword();
        // Both -1 and 0 become 0, so readProgram sees only 0 or 1.
        const int flag = uploadFlag > 0 ? 1 : 0;
        if (!IsNoPassword(stored)) {
          CVRKCommPassword prompt(qobject_cast<QWidget*>(host_->ReplyWindow()));
          prompt.SetPasswordCode(stored);
          // Cancelling leaves without a message: the program is not read and the connection stays.
          // A wrong password does not get here, since the prompt remains open for it.
          if (prompt.exec() != QDialog::Accepted) return;
        }
        if (hooks_.readProgram) hooks_.readProgram(flag);
        return;
      }
      default: break;
    }
    // The line is written before the failure is acted on, so the reason shows even though TearDown
    // itself is silent. If the manager has meanwhile gone, TearDown returns at once.
    if (!text.isEmpty()) host_->OutputLine(text);
    if (failed || manager_ == nullptr) {
      TearDown();
      return;
    }
  }
  // Reached when no request of the chain has failed. From here IsConfirmed answers 1 and the mode
  // commands can be enabled.
  manager_->SetIsConnectionOK(1);
  manager_->MonitorStart(0);
  if (project != nullptr) {
    // The project gets a plain pointer while manager_ keeps ownership, so TearDown has to clear it
    // before the manager is deleted. It is set ahead of the two mode calls because those act only
    // while the project has a manager.
    project->SetCommManager(manager_.get());
    project->SetMonitorMode(0);
    project->SetDebugMode(0);
  }
  host_->OutputLine(QStringLiteral("The communication was connected."));
  // The results are not used: a library that fails to load shows its own message box and the
  // connection goes on. Its entry points then stay null, and RunOnlineEntry returns 0 for them.
  LoadOnlineLibrary();
  LoadDebugLibrary();
}

void CVRKConnection::OnFrameReply(CVRKMakeCommEx* chain) {
  if (manager_ == nullptr) return;
  // A failed frame chain ends the connection without an output line, unlike a failed connect
  // chain.
  if (chain->IsSendedPackitOK() == 0) {
    TearDown();
    return;
  }
  for (int i = 0; i < chain->GetCommDataSize(); ++i) {
    const CVRKCommData* item = chain->GetCommData(i);
    if (item == nullptr) continue;
    const int code = item->GetRequestCode();
    for (const QString& answer : item->GetRecvDataArray()) {
      CVRKCommAnal anal;
      if (anal.Anal(answer) < 1) return;
      // Tested before the request code, so a debug stop is recognised whichever request of the
      // chain it came with.
      if (anal.GetAnalCode() == kDebugStopped) {
        if (hooks_.debugStop) hooks_.debugStop(anal.GetStepNo());
      } else if (code == 30) {
        if (anal.GetAnalCode() == 30) {
          QString modeText;
          manager_->SetPLCMode(anal.GetPLCMode(modeText));
          SetStatusPane(1, modeText);
        }
      } else if (code >= mode::kRun && code <= mode::kDebug) {
        // Anything but an acknowledgement leaves the mode and the pane as they were, and the
        // remaining answers are not read.
        if (anal.GetAnalCode() != kAcknowledged) return;
        ModeAcknowledged(code);
      } else if (code == 38) {
        if (hooks_.checksumAnswer) hooks_.checksumAnswer(anal);
      } else if (code == 78) {
        if (hooks_.stepBreakAnswer) hooks_.stepBreakAnswer(*item, anal);
      }
      // A hook or host call above may have ended the connection, and the next answer would then
      // use a null manager. The chain itself is still valid, as OnCommReply holds it.
      if (manager_ == nullptr) return;
    }
  }
}

// Debugging is switched only when the acknowledged mode differs from the manager's debug flag.
// STOP (32) with the flag on turns the project's debug mode off and repaints its views, while a
// second DEBUG (34) with the flag on does neither. Without a connected project only the mode, pane
// and output line change.
void CVRKConnection::ModeAcknowledged(int plcMode) {
  bool debugStarts = false;
  if (CVRKDocEntity* project = ConnectedProject()) {
    bool changed = false;
    if (plcMode == mode::kDebug && !manager_->IsDebugMode()) {
      project->SetDebugMode(1);
      changed = true;
    } else if (plcMode != mode::kDebug && manager_->IsDebugMode()) {
      project->SetDebugMode(0);
      changed = true;
    }
    if (changed) host_->RepaintProjectViews(project->GetProjectID());
    debugStarts = changed && plcMode == mode::kDebug;
  }
  manager_->SetPLCMode(plcMode);
  SetStatusPane(1, CVRKCommAnal::PLCModeText(plcMode));
  host_->OutputLine(ModeSwitchText(plcMode));
  // Called last, so the hook finds the new mode already in the manager and the pane.
  if (debugStarts && hooks_.debugStarted) hooks_.debugStarted();
}

// ---- Errors ----

void CVRKConnection::OnCommError(qintptr code, CVRKMakeCommEx* chain) {
  std::unique_ptr<CVRKMakeCommEx> owned(chain);
  // Codes -1 and -2 end the connection with or without a chain. Other codes end it only for a
  // connect chain: -5 on a chain with id 1064 writes one line and the link stays, but on id 1084
  // it tears down. Without a chain, a code that is not fatal does nothing.
  const bool fatalCode = code == -1 || code == -2;
  if (chain != nullptr && chain->GetFirstReplyID() == rid::kConnect) waitCursor_.reset();
  if (chain != nullptr && (chain->GetFirstReplyID() == rid::kConnect || fatalCode)) {
    host_->OutputLine(QLatin1String(kNoResponse));
    TearDown();
  } else if (chain != nullptr) {
    host_->OutputLine(code == -5 ? QStringLiteral("There is not part answer back in communication.")
                                 : QStringLiteral("The communication detection error was found."));
  } else if (fatalCode) {
    host_->OutputLine(QLatin1String(kNoResponse));
    TearDown();
  }
}

// ---- Ending ----

// However the connection ends, the online state that belongs to it ends
// with it: the next connection starts from none.
void CVRKConnection::TearDown() {
  // Makes a repeated call do nothing, so an error followed by Disconnect runs the ending once.
  if (manager_ == nullptr) return;
  connectTimer_->stop();
  waitCursor_.reset();
  // Looked up while manager_ still exists, because the project id comes from it.
  CVRKDocEntity* project = ConnectedProject();
  manager_->DisConnect();
  if (project != nullptr) {
    // A link that failed before it was confirmed was never handed to the project, so there is
    // nothing to take back. The comparison also leaves a different manager held by the project
    // alone.
    if (project->GetCommManager() == manager_.get()) {
      // No value the views show is live any more, and the program is
      // edited offline again. Both act only while the project still has
      // its manager.
      project->SetDebugMode(0);
      project->SetMonitorMode(0);
      project->SetCommManager(nullptr);
    }
    // No debug run goes on and the controller stopped nowhere: the run,
    // step and scan commands of the next debugging are not refused for a
    // run of this connection.
    if (CVRKLadderEntityContainer* program = project->GetProgramContainer()) {
      program->Comm_SetDebugPLCRunF5(0);
      program->SetDebugStepNo(0);
    }
  }
  // The manager is disconnected but still set here. A hook must not disconnect on its own, since
  // TearDown would then start over.
  if (hooks_.connectionEnded) hooks_.connectionEnded();
  DropManager();
  // Without a controller there is no mode to show.
  host_->SetPaneText(1, QString());
  host_->InvalidateProgramViews();
}

void CVRKConnection::DropManager() {
  // A running library function still holds the raw manager pointer. Moving the object to doomed_
  // makes manager_ null, so the commands see no connection, yet keeps the object alive until
  // RunEntryPoint deletes it.
  if (entryDepth_ > 0) {
    doomed_ = std::move(manager_);
    return;
  }
  manager_.reset();
}

void CVRKConnection::OnOnlineDisconnect() {
  TearDown();
  // The libraries are freed also after a fatal error took the manager.
  if (entryDepth_ > 0) {
    // Unloading now would remove the code that the running function has to return to, so
    // RunEntryPoint does it later.
    freeAfterEntry_ = true;
    return;
  }
  FreeOnlineLibrary();
  FreeDebugLibrary();
}

// ---- Status pane and monitoring ----

void CVRKConnection::SetStatusPane(int pane, const QString& text) {
  host_->SetPaneText(pane, text);
  // Pane 1 holds the controller mode; text for another pane, or outside debugging, is merely
  // shown.
  if (pane != 1 || manager_ == nullptr || !manager_->IsDebugMode()) return;
  // The comparison is by displayed text, so these words must stay equal to the mode texts
  // CVRKCommAnal supplies. Any other text leaves monitoring as it is.
  if (text == QLatin1String("H/W STOP") || text == QLatin1String("RUN") || text == QLatin1String("STOP")) {
    StopMonitoring();
  }
}

void CVRKConnection::StopMonitoring() {
  if (manager_ == nullptr) return;
  manager_->MonitorStart(0);
  if (CVRKDocEntity* project = ConnectedProject(); project != nullptr && project->GetCommManager() != nullptr) {
    project->SetDebugMode(0);
    project->SetMonitorMode(0);
  }
  // Cleared on the manager directly as well, because the connected project may be missing or have
  // no manager.
  manager_->SetDebugMode(0);
  host_->InvalidateProgramViews();
}

// ---- Dialog libraries ----

void CVRKConnection::SetLibraryNames(const QString& onlineName, const QString& debugName) {
  // The names take effect at the next load; a library that is already loaded stays until it is
  // freed.
  onlineName_ = onlineName.isEmpty() ? QLatin1String(kOnlineLibrary) : onlineName;
  debugName_ = debugName.isEmpty() ? QLatin1String(kDebugLibrary) : debugName;
}

int CVRKConnection::LoadOnlineLibrary() {
  if (onlineLibrary_.isLoaded()) return 1;
  if (!onlineLibrary_.load(onlineName_)) {
    kv::showMessageBox(QStringLiteral("VRKComm.dll Initialize Error"));
    return 0;
  }
  const kv::PluginLibrary& l = onlineLibrary_;
  // The entries are gathered in a local table and copied to online_ only when complete, so the
  // member holds either a full set or nulls.
  VRKOnlineEntries e;
  const bool all = Resolve(l, "VRKOnline_PLCInfo", e.plcInfo) & Resolve(l, "VRKOnline_Password", e.password) &
                   Resolve(l, "VRKOnline_Compare", e.compare) & Resolve(l, "VRKOnline_DelData", e.delData) &
                   Resolve(l, "VRKOnline_DelParam", e.delParam) &
                   Resolve(l, "VRKOnline_FirmwareDownload", e.firmwareDownload);
  if (!all) {
    kv::showMessageBox(QStringLiteral("VRKONLINE DLL Library Load Error"));
    // One missing entry unloads the whole library. Otherwise the isLoaded test at the top would
    // answer 1 on the next call with an empty table.
    FreeOnlineLibrary();
    return 0;
  }
  online_ = e;
  return 1;
}

int CVRKConnection::LoadDebugLibrary() {
  if (debugLibrary_.isLoaded()) return 1;
  if (!debugLibrary_.load(debugName_)) {
    kv::showMessageBox(QStringLiteral("VRKComm.dll Initialize Error"));
    return 0;
  }
  // Follows the same all-or-nothing rule as LoadOnlineLibrary but on its own: a failure here
  // leaves the online entries usable.
  const kv::PluginLibrary& l = debugLibrary_;
  VRKDebugEntries e;
  const bool all = Resolve(l, "VRKDebug_Trace", e.trace) & Resolve(l, "VRKDebug_Stop", e.stop) &
                   Resolve(l, "VRKDebug_StepRun", e.stepRun) & Resolve(l, "VRKDebug_LineRun", e.lineRun) &
                   Resolve(l, "VRKDebug_ScanRun", e.scanRun) & Resolve(l, "VRKDebug_BitRun", e.bitRun) &
                   Resolve(l, "VRKDebug_WordRun", e.wordRun) &
                   Resolve(l, "VRKDebug_CurrentValueChange", e.currentValueChange) &
                   Resolve(l, "VRKDebug_EffectIOSet", e.effectIOSet) &
                   Resolve(l, "VRKDebug_EffectIOSetEntity", e.effectIOSetEntity) &
                   Resolve(l, "VRKDebug_Trigger", e.trigger) & Resolve(l, "VRKDebug_TimeChart", e.timeChart);
  if (!all) {
    kv::showMessageBox(QStringLiteral("VRKDEBUG DLL Library Load Error"));
    FreeDebugLibrary();
    return 0;
  }
  debug_ = e;
  return 1;
}

void CVRKConnection::FreeOnlineLibrary() {
  // The pointers are cleared before unloading, so the table does not keep addresses of code that
  // is gone.
  online_ = VRKOnlineEntries();
  onlineLibrary_.unload();
}

void CVRKConnection::FreeDebugLibrary() {
  debug_ = VRKDebugEntries();
  debugLibrary_.unload();
}

int CVRKConnection::RunEntryPoint(const std::function<int()>& call) {
  // The depth counts nested calls. If a function called at depth 1 leads to another at depth 2 and
  // the connection ends there, the inner return leaves depth 1 and deletes nothing; the outer
  // return reaches 0 and cleans up. `call` must return normally, as an exception would skip the
  // decrement.
  ++entryDepth_;
  const int result = call();
  if (--entryDepth_ == 0) {
    // The parked manager goes before the libraries are unloaded.
    doomed_.reset();
    if (freeAfterEntry_) {
      freeAfterEntry_ = false;
      FreeOnlineLibrary();
      FreeDebugLibrary();
    }
  }
  return result;
}

int CVRKConnection::RunOnlineEntry(VRKOnlineConnectionFn entry) {
  if (entry == nullptr || manager_ == nullptr) return 0;
  // The pointer is copied because manager_ can become null during the call. DropManager keeps the
  // object alive until the entry returns. The 0 returned above also covers a library that is not
  // loaded, whose entries are null.
  CVRKCommManager* manager = manager_.get();
  return RunEntryPoint([entry, manager] { return entry(manager); });
}

void CVRKConnection::OnCommunicationOption(const QString& userDialogLibrary) {
  // The settings library is held by a local, apart from the two stored ones, and is loaded anew
  // for each use.
  kv::PluginLibrary library;
  if (!library.load(userDialogLibrary)) {
    kv::showMessageBox(QStringLiteral("VRKUserDialog.dll Initialize Error"));
    return;
  }
  const auto setup = library.entryPoint<UserDLG_ComportSetupFn>("UserDLG_ComportSetup");
  if (setup == nullptr) {
    kv::showMessageBox(QStringLiteral("Comport Setup DLL Library Load Error"));
    return;
  }
  // The setup function receives the active project's series code (0 without one) and no manager,
  // so it is called directly and not through RunEntryPoint. The views are repainted only for a
  // nonzero result.
  if (setup(ProjectCode(true)) != 0) host_->InvalidateProgramViews();
}
