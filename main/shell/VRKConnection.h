#pragma once
// The main frame's connection to a controller: connecting and confirming
// the controller, the dispatch of every reply and error the communication
// library delivers to the frame, the run-mode commands and queries, the
// debugging and online dialog libraries, the password prompt of a program
// read, and disconnecting.
//
// The frame owns one CVRKConnection and forwards its Online commands and
// the communication messages to it:
//
//   CVRKConnection connection(&host);        // host: the frame's parts
//   connection.OnCommand(32946);             // Connecting
//   ... UM_COMM_REPLY arrives at the frame ...
//   connection.OnWindowMessage(message, wParam, lParam, result);
//
// At most one connection manager exists; it is bound to the project that
// was active when it was made (the connected project), which is found again
// by its id. The manager is deleted by Disconnect, by a fatal error, by a
// failed reply and with this object; while a dialog library's entry point
// runs it is only disconnected and goes once the entry point returned.
//
// GUI thread only.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

#include "VRKDebug.h"
#include "VRKOnlineEntries.h"
#include "main/project/project_services.h"
#include "platform/plugin_library.h"

class CVRKAppCommand;
class CVRKCommAnal;
class CVRKCommData;
class CVRKCommManager;
class CVRKDeviceContainer;
class CVRKDocEntity;
class CVRKMakeCommEx;
class QTimer;

namespace kv {

class ScopedWaitCursor;

// The commands of the Online menu handled by the connection.
namespace online_command {
inline constexpr int kConnect = 32946;
inline constexpr int kDisconnect = 32887;
inline constexpr int kRun = 32949;
inline constexpr int kStop = 32944;
inline constexpr int kPause = 32950;
inline constexpr int kDebug = 32951;
inline constexpr int kReadInformation = 32953;
inline constexpr int kChangePassword = 32954;
inline constexpr int kVerify = 32956;
inline constexpr int kDeleteData = 32957;
inline constexpr int kDeleteProgram = 32959;
inline constexpr int kCommunicationOption = 32961;
}  // namespace online_command

// Controller modes as the controller and the manager keep them.
namespace plc_mode {
inline constexpr int kRun = 31;
inline constexpr int kStop = 32;
inline constexpr int kPause = 33;
inline constexpr int kDebug = 34;
inline constexpr int kHardwareStop = 35;
}  // namespace plc_mode

// Reply ids of the requests the frame handles itself.
namespace reply_id {
inline constexpr int kFrame = 1064;
inline constexpr int kConnect = 1084;
inline constexpr int kUploadPassword = 1085;
inline constexpr int kUploadPasswordSameId = 1086;
inline constexpr int kDebugRun = 1114;
inline constexpr int kOnlineEdit = 1125;
}  // namespace reply_id

// What the Online commands' enabling depends on.
struct OnlineState {
  bool activeProject = false;  // the workspace tree has an active project
  bool connected = false;      // a connection manager exists
  bool confirmed = false;      // ... and the controller was confirmed
  int mode = 0;                // the manager's controller mode
  bool monitoring = false;     // the manager monitors
};

// The frame's parts the connection uses.
class ConnectionHost {
 public:
  virtual ~ConnectionHost() = default;
  // The window bound to the manager: replies, errors and queries go to it.
  virtual QObject* ReplyWindow() = 0;
  // The workspace tree's active project id (0: none).
  virtual int ActiveProjectId() = 0;
  // The open project of the id, or null.
  virtual CVRKDocEntity* FindProject(int projectId) = 0;
  virtual void OutputLine(const QString& line) = 0;
  virtual void SetPaneText(int pane, const QString& text) = 0;
  // Every ladder and mnemonic view of every program document, without erasing.
  virtual void InvalidateProgramViews() = 0;
  // The program views of one project (UM_REPAINT_PROJECT_VIEWS).
  virtual void RepaintProjectViews(int projectId) = 0;
};

}  // namespace kv

// The debugging library's entry points the frame looks up (all but
// VRKDebug_Go); null while the library is not loaded.
struct VRKDebugEntries {
  VRKDebugTraceFn trace = nullptr;
  VRKDebugStopFn stop = nullptr;
  VRKDebugStepRunFn stepRun = nullptr;
  VRKDebugLineRunFn lineRun = nullptr;
  VRKDebugScanRunFn scanRun = nullptr;
  VRKDebugBitRunFn bitRun = nullptr;
  VRKDebugWordRunFn wordRun = nullptr;
  VRKDebugCurrentValueChangeFn currentValueChange = nullptr;
  VRKDebugEffectIOSetFn effectIOSet = nullptr;
  VRKDebugEffectIOSetEntityFn effectIOSetEntity = nullptr;
  VRKDebugTriggerFn trigger = nullptr;
  VRKDebugTimeChartFn timeChart = nullptr;
};

// The online library's entry points the frame looks up.
struct VRKOnlineEntries {
  VRKOnlineConnectionFn plcInfo = nullptr;
  VRKOnlineConnectionFn password = nullptr;
  VRKOnlineConnectionFn compare = nullptr;
  VRKOnlineConnectionFn delData = nullptr;
  VRKOnlineConnectionFn delParam = nullptr;
  VRKOnlineFirmwareDownloadFn firmwareDownload = nullptr;
};

class CVRKConnection : public kv::ProjectConnection {
 public:
  using ManagerFactory = std::function<std::unique_ptr<CVRKCommManager>(
      int projectId, CVRKDocEntity* project, CVRKDeviceContainer* devices, CVRKAppCommand* catalogue)>;

  // Work of neighbouring commands, called from the reply handling. Each is
  // optional; without one the step does nothing (and a request handed to
  // it is deleted).
  struct Hooks {
    // Reads the program from the controller after the password check of
    // an upload: flag 0 reply id 1085, 1 reply id 1086.
    std::function<void(int flag)> readProgram;
    // A program checksum answer (request 38) of a frame reply.
    std::function<void(const CVRKCommAnal& answer)> checksumAnswer;
    // Shows the step where debugging stopped (analysis code 90).
    std::function<void(int step)> debugStop;
    // A reply with id 1114; the handler takes the chain and deletes it.
    std::function<void(std::unique_ptr<CVRKMakeCommEx> chain)> debugRun;
    // Monitoring starts again after an online-edit download.
    std::function<void()> startMonitoringNow;
    // The Debug command (32951).
    std::function<void()> debugCommand;
    // The controller acknowledged DEBUG while the manager's debug flag was
    // off: debugging starts (the step breaks the project shows go to the
    // controller again).
    std::function<void()> debugStarted;
    // The answer to one step-break request of a frame chain (code 78).
    std::function<void(const CVRKCommData& item, const CVRKCommAnal& answer)> stepBreakAnswer;
    // The connection ended, however it ended (Disconnect, a fatal error, a
    // failed reply, the frame going), while its manager still exists:
    // what the neighbours keep of its online state goes.
    std::function<void()> connectionEnded;
  };

  explicit CVRKConnection(kv::ConnectionHost* host);
  // Ends the connection first.
  ~CVRKConnection() override;
  CVRKConnection(const CVRKConnection&) = delete;
  CVRKConnection& operator=(const CVRKConnection&) = delete;

  // ---- kv::ProjectConnection ----
  CVRKCommManager* GetCommManager() override { return manager_.get(); }
  void Disconnect() override { OnOnlineDisconnect(); }
  // Reading a program from the controller belongs to the read command.
  void ConnectForOpenFromPlc(int flag) override;
  void SetOpenFromPlcHandler(std::function<void(int flag)> handler) { openFromPlc_ = std::move(handler); }

  // The manager when it exists and is bound to the project id, else null.
  CVRKCommManager* GetCommManager(int projectId) const;
  int IsConnected() const { return manager_ != nullptr ? 1 : 0; }
  int IsConfirmed() const;

  // ---- Commands ----
  kv::OnlineState GetState() const;
  // Whether `id` is an Online command of the connection; `enabled` gets
  // its enabling in the state.
  static bool IsCommandEnabled(int id, const kv::OnlineState& state, bool& enabled);
  // Runs the command when it is one of the connection's: true, else false.
  bool OnCommand(int id);

  // Connecting: creates, binds and connects a manager for the active
  // project, then after the delay runs the program check and sends the
  // confirmation chain.
  void OnOnlineConnect();
  // Ends the connection (TearDown) and frees the dialog libraries.
  void OnOnlineDisconnect();
  // RUN (31), STOP (32) or PAUSE (33) with the frame as receive window and
  // reply id 1064; other modes send nothing. Needs a connection.
  void RequestMode(int mode);

  // ---- Messages ----
  // UM_COMM_REPLY, UM_COMM_ERROR and the mode and model queries: true
  // when handled, with the message's result.
  bool OnWindowMessage(int message, quintptr wParam, qintptr lParam, qintptr& result);
  void OnCommReply(int status, CVRKMakeCommEx* chain);
  void OnCommError(qintptr code, CVRKMakeCommEx* chain);

  // ---- Status pane and monitoring ----
  // Sets the pane; mode texts that end debugging stop monitoring while the
  // manager's debug flag is on.
  void SetStatusPane(int pane, const QString& text);
  // Stop Monitoring: the manager stops, the connected project's monitoring
  // and debugging go off and every program view is repainted.
  void StopMonitoring();

  // ---- Dialog libraries ----
  // 1 when loaded (at once when it already is), else 0 with a message box.
  int LoadOnlineLibrary();
  int LoadDebugLibrary();
  void FreeOnlineLibrary();
  void FreeDebugLibrary();
  bool IsOnlineLibraryLoaded() const { return onlineLibrary_.isLoaded(); }
  bool IsDebugLibraryLoaded() const { return debugLibrary_.isLoaded(); }
  const VRKOnlineEntries& GetOnlineEntries() const { return online_; }
  const VRKDebugEntries& GetDebugEntries() const { return debug_; }
  // Runs an entry point of a dialog library: an error during the call ends
  // the connection, but the manager goes only after the call returned.
  int RunEntryPoint(const std::function<int()>& call);
  // The stored names the libraries load; empty restores the shipped names.
  // Tests load stand-ins under other names.
  void SetLibraryNames(const QString& onlineName, const QString& debugName);
  // Communication settings (32961): the settings library of the stored
  // name runs its port dialog for the active project's series.
  void OnCommunicationOption(const QString& userDialogLibrary);

  // ---- Seams ----
  // Makes the managers; the default makes a CVRKCommManager.
  void SetManagerFactory(ManagerFactory factory);
  // The wait between Connect and the confirmation chain (3000 ms).
  void SetConnectDelay(int milliseconds) { connectDelayMs_ = milliseconds; }
  Hooks& GetHooks() { return hooks_; }

 private:
  void OnConnectDelayOver();
  void OnConnectReply(CVRKMakeCommEx* chain, int uploadFlag);
  void OnFrameReply(CVRKMakeCommEx* chain);
  void OnOnlineEditReply(quintptr status, CVRKMakeCommEx* chain, bool frameWindow);
  // How every connection ends (Disconnect, a fatal error, a failed reply,
  // the frame going): the project leaves monitoring and debugging and
  // forgets the manager, its program keeps no debug run nor the step where
  // the controller stopped, the neighbours hear of it (connectionEnded),
  // the manager goes and the program views are repainted. The libraries
  // stay loaded; Disconnect frees them.
  void TearDown();
  // Deletes the manager now, or after the running entry point returned.
  void DropManager();
  CVRKDocEntity* ConnectedProject() const;
  int RunOnlineEntry(VRKOnlineConnectionFn entry);
  void ModeAcknowledged(int mode);
  int OnChangeMode(int mode);
  int ProjectCode(bool series) const;

  kv::ConnectionHost* host_;
  std::unique_ptr<CVRKCommManager> manager_;
  std::unique_ptr<CVRKCommManager> doomed_;  // disconnected, goes after the entry point
  std::unique_ptr<kv::ScopedWaitCursor> waitCursor_;
  std::unique_ptr<QTimer> connectTimer_;
  int connectDelayMs_ = 3000;
  int entryDepth_ = 0;
  bool freeAfterEntry_ = false;  // Disconnect ran inside an entry point
  ManagerFactory factory_;
  Hooks hooks_;
  std::function<void(int)> openFromPlc_;

  kv::PluginLibrary onlineLibrary_;
  kv::PluginLibrary debugLibrary_;
  QString onlineName_;
  QString debugName_;
  VRKOnlineEntries online_;
  VRKDebugEntries debug_;
};
