#pragma once
// The main frame's monitoring and debugging commands: the checksum-gated
// start of monitoring and of debug mode, the answers to the communication
// library's monitoring queries, the debug runs and their replies, and the
// display of the step where debugging stopped.
//
// The frame owns one CVRKMonitorDebug beside its connection, forwards the
// commands and messages of this area to it and lets it fill the
// connection's hooks:
//
//   CVRKMonitorDebug monitor(&host);       // host: the frame's parts
//   monitor.InstallHooks();                // checksum, debug stop, 1114
//   monitor.OnCommand(32952);              // Start Monitoring
//   monitor.OnWindowMessage(message, wParam, lParam, result);
//
// GUI thread only.

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class CObArray;
class CVRKBlockNmemonicDataList;
class CVRKCommAnal;
class CVRKCommData;
class CVRKCommManager;
class CVRKConnection;
class CVRKDocEntity;
class CVRKLadderEntityContainer;
class CVRKMakeCommEx;
class QObject;

namespace kv {

struct OnlineState;

// The commands of this area.
namespace monitor_command {
inline constexpr int kStartMonitoring = 32952;
inline constexpr int kStopMonitoring = 32844;
inline constexpr int kDebugOneScan = 33048;
inline constexpr int kDebugBit = 32897;
inline constexpr int kDebugWord = 32899;
inline constexpr int kDebugLine = 32893;
inline constexpr int kDebugScan = 32865;
inline constexpr int kDebugStep = 32891;
inline constexpr int kStopDebugging = 32889;
inline constexpr int kForcedIO = 32896;
inline constexpr int kTrigger = 32898;
inline constexpr int kTimeChart = 32903;
}  // namespace monitor_command

// A ladder or instruction-list view of a program document, as monitoring
// and the debug display reach it.
class MonitorProgramView {
 public:
  virtual ~MonitorProgramView() = default;
  // 1 when the view has devices whose values must be fetched again.
  virtual int CheckOnlineUpData() = 0;
  // Appends the direct addresses the view shows.
  virtual void GetOnlineUpData(std::vector<quint32>* addresses, int flag) = 0;
  // Appends the device entities the view shows.
  virtual void GetMonitoringDevice(CObArray* devices, int flag) = 0;
  // 1 for a ladder view, 0 for an instruction-list view.
  virtual int IsLadderView() const = 0;
  // A ladder view moves its editor to the line and column.
  virtual void FindPositionView(int line, int column, int kind) = 0;
  // An instruction-list view traces to the list row.
  virtual void ViewTrace(int row, int flag) = 0;
  // Repaints without erasing.
  virtual void InvalidateView() = 0;
};

// Where the program views and the monitoring views are found.
class MonitorViewSource {
 public:
  virtual ~MonitorViewSource() = default;
  // The ladder and instruction-list views of the project's program document.
  virtual std::vector<MonitorProgramView*> ProgramViews(int projectId) = 0;
  // The views of the project's monitoring documents.
  virtual std::vector<QObject*> MonitoringViews(int projectId) = 0;
  // The project of the active MDI child's active view when that is a ladder
  // or instruction-list view, else 0.
  virtual int ActiveProgramViewProject() = 0;
};

// The frame's parts the commands use.
class MonitorDebugHost : public MonitorViewSource {
 public:
  virtual CVRKConnection& Connection() = 0;
  // The window replies and queries go to.
  virtual QObject* ReplyWindow() = 0;
  // The open project of the id, or null.
  virtual CVRKDocEntity* FindProject(int projectId) = 0;
  virtual void OutputLine(const QString& line) = 0;
};

}  // namespace kv

class CVRKMonitorDebug {
 public:
  // Analysis codes of debug answers.
  static constexpr int kAcknowledged = 6;
  static constexpr int kDebugStopped = 90;

  explicit CVRKMonitorDebug(kv::MonitorDebugHost* host);
  // Empties the hooks it filled.
  ~CVRKMonitorDebug();
  CVRKMonitorDebug(const CVRKMonitorDebug&) = delete;
  CVRKMonitorDebug& operator=(const CVRKMonitorDebug&) = delete;

  // Fills the connection's hooks: the checksum answer, the debug stop, the
  // debug-run replies, the restart after an online edit, the Debug command
  // and the end of the connection.
  void InstallHooks();
  // The connection ended: no checksum answer is awaited and no list waits
  // to be read again.
  void ConnectionEnded();

  // ---- Step breaks ----
  // Debugging starts (on a new connection, after a download, after Stop
  // Debugging): the controller holds no step break of the project for sure,
  // so the marks the program shows go, and every marked step is asked of
  // the controller again; each acknowledgement marks its step anew.
  void SendStepBreaksAgain();
  // The answer to one of those requests: acknowledged, the step is marked;
  // refused, it stays unmarked and the output says so.
  void OnStepBreakAnswer(const CVRKCommData& item, const CVRKCommAnal& answer);

  // ---- Commands ----
  // Whether `id` is one of this area's commands; `enabled` gets the
  // frame's enabling (the debug runs are enabled by the program views
  // alone, so the frame disables them, and Undo with them).
  static bool IsCommandEnabled(int id, const kv::OnlineState& state, bool debugFlag, bool& enabled);
  // Runs the command when it is one of this area's: true, else false.
  bool OnCommand(int id);

  // The checksum check before monitoring (1) or debug mode (2).
  void RequestChecksum(int pending);
  void OnChecksumAnswer(const CVRKCommAnal& answer);
  void StartMonitoringNow();
  // 1 while a connection exists, its debug flag is on and the active view
  // is a program view of the connected project.
  int IsDebugCommandAllowed();
  void OnDebugOneScan();
  void OnDebugScan();
  void OnDebugStep();
  void OnDebugLine();
  // Where a Debug-Line run from `step` ends: the start step of the block
  // after the step's rung (rung comments passed over); 0 on END, after the
  // last rung and when no instruction has the step.
  static int DebugLineEnd(const CVRKBlockNmemonicDataList& blocks, int step);
  void OnDebugBreakRun(bool word);
  void OnStopDebugging();
  void OnForcedIOSettings();
  void OnTrigger();
  void OnTimeChart();

  // ---- Services for the views ----
  int ChangeCurrentValue(CObArray* devices);
  int SetEffectIOEntity(CObArray* devices);

  // ---- Messages ----
  // UM_MONITOR_*, UM_REPAINT_PROJECT_VIEWS and UM_ANALYSE_DEBUG_ANSWER:
  // true when handled, with the message's result.
  bool OnWindowMessage(int message, quintptr wParam, qintptr lParam, qintptr& result);
  qintptr OnCanPollMonitor();
  qintptr OnCollectMonitorAddresses(std::vector<quint32>* addresses);
  qintptr OnCollectMonitorDevices(CObArray* devices);
  void OnMonitorValuesArrived(int projectId);
  void RepaintProjectViews();
  void OnAnalyseDebugAnswer(const QString* answer);
  // A reply with id 1114; takes the chain.
  void OnDebugRunReply(std::unique_ptr<CVRKMakeCommEx> chain);
  void ShowDebugStep(int step);

  int GetWaitState() const { return pending_; }
  void SetWaitState(int pending) { pending_ = pending; }
  int IsMonitorListChanged() const { return listChanged_ ? 1 : 0; }

 private:
  CVRKCommManager* Manager() const;
  CVRKDocEntity* ConnectedProject() const;
  CVRKLadderEntityContainer* ConnectedProgram() const;
  // The focused editor of the program gets the step; then the stop shows.
  void DebugStoppedAt(int step);

  kv::MonitorDebugHost* host_;
  int pending_ = 0;
  bool listChanged_ = false;
  bool hooksInstalled_ = false;
};
