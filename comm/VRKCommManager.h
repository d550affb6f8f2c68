#pragma once
// One connection to a controller, made by the main frame for a project.
//
//   auto manager = std::make_unique<CVRKCommManager>(id, doc, devices, catalogue);
//   manager->Create(mainFrame);   // the window that gets replies and errors
//   manager->Connect();           // opens the link
//   CVRKOnline* online = manager->GetClassOnline();
//   online->WriteComm(online->ModeRead(nullptr, window, 1064), 1);
//
// A worker thread per manager exchanges the chains' frames with the
// controller, one chain at a time. Each chain comes back exactly once, on
// the GUI thread, to the window given to Create:
//   UM_COMM_REPLY  wParam the request code of item 0, lParam the chain;
//   UM_COMM_ERROR  wParam the error, lParam the chain:
//                  -1 no answer in time, -2 link lost, -3 an answer that
//                  cannot be read, -4 an answer to another request,
//                  -5 an unfinished answer. Items after an error are not
//                  sent; a refusal does not stop a chain.
// A handler that accepts the message owns the chain and deletes it; when
// the window is gone or does not accept it, the library deletes it. After
// a link was lost, later chains come back as replies with
// IsSendedPackitOK 0.
//
// Any handler of a reply, an error or a query may disconnect the manager or
// delete it (the main frame does on -1 and -2): the call that handed it the
// message touches nothing of the manager afterwards.
//
// Everything is called on the GUI thread. Nothing here throws.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "ObArray.h"

class CVRKAppCommand;
class CVRKDeviceContainer;
class CVRKDocEntity;
class CVRKMakeCommEx;
class CVRKOnline;
class CVRKCommManager;

namespace kv::comm {
class Engine;
class Link;
class DeliveryProxy;
}  // namespace kv::comm

// The program download. Its data comes from the main frame's setters,
// which copy at once.
class CVRKCommDownload {
 public:
  explicit CVRKCommDownload(CVRKCommManager* manager) : m_pManager(manager) {}

  void SetNmemonicData(const QStringList& data) { m_arrayNmemonic = data; }
  void SetRungCommentData(const QStringList& data) { m_arrayRungComment = data; }
  void SetLineCommentData(const QStringList& data) { m_arrayLineComment = data; }
  void SetVariableData(const QStringList& data) { m_arrayVariable = data; }
  void SetLabelData(const QStringList& data) { m_arrayLabel = data; }
  void SetParameterData(const QStringList& data) { m_arrayParameter = data; }
  void SetProjectID(int id) { m_nProjectID = id; }

  // Sets the range 0..99999, sends UM_COMM_DOWNLOAD_DATA to the bound
  // window and builds the frames of the parts m_nProgramPart and
  // m_nParamPart select: their count, 0 for nothing.
  int MakeFrame();
  // The frames of MakeFrame as one job, without window and with reply id
  // 1125: 1 when queued, else 0.
  int DoDownload();
  // flag 0 both parts, replying to `window` with reply id 1064; flag 1 the
  // program only, without window and with reply id 1125. 1 when the job is
  // queued; 0 when not connected or while a job runs.
  int DoDownload(QObject* window, int flag);

  quint32 m_nProgramPart = 1;
  quint32 m_nParamPart = 1;
  int m_nFromStep = 0;
  int m_nToStep = 0;
  QStringList m_arrayNmemonic;
  QStringList m_arrayRungComment;
  QStringList m_arrayLineComment;
  QStringList m_arrayVariable;
  QStringList m_arrayLabel;
  QStringList m_arrayParameter;
  int m_nProjectID = 0;

 private:
  friend class CVRKCommManager;
  CVRKCommManager* m_pManager;
  std::shared_ptr<void> m_pFrames;  // built by MakeFrame
};

// The program upload: what it read lands in the public members.
class CVRKCommUpload {
 public:
  explicit CVRKCommUpload(CVRKCommManager* manager) : m_pManager(manager) {}

  // Reads every area of the controller, waiting for it: 1 when all was
  // read, else 0. A controller that stopped answering (-1) or went away
  // (-2) is also reported afterwards as for a chain: UM_COMM_ERROR with the
  // chain of the reads. While waiting, the worker's queries are answered
  // but no posted message is dispatched.
  int DoUpload(QObject* window, int flag);

  int m_nSeriesCode = 0;
  int m_nTypeCode = 0;
  int m_nProjectID = 0;       // 0 when the controller holds none
  quint32 m_nProgramFlag = 0;  // the program is more than a lone END
  quint32 m_nParamFlag = 0;    // the controller holds a parameter image
  QStringList m_arrProgram;
  QStringList m_arrRungComment;
  QStringList m_arrLineComment;
  QStringList m_arrVariable;
  QStringList m_arrLabel;
  QStringList m_arrParameter;
  QStringList m_arrKind7;  // the program checksum as "%08X"

 private:
  CVRKCommManager* m_pManager;
};

// The compare of project and controller.
class CVRKCommCompare {
 public:
  explicit CVRKCommCompare(CVRKCommManager* manager) : m_pManager(manager) {}

  void SetNmemonicData(const QStringList& data) { m_arrayNmemonic = data; }
  void SetRungCommentData(const QStringList& data) { m_arrayRungComment = data; }
  void SetLineCommentData(const QStringList& data) { m_arrayLineComment = data; }
  void SetVariableData(const QStringList& data) { m_arrayVariable = data; }
  void SetLabelData(const QStringList& data) { m_arrayLabel = data; }
  void SetParameterData(const QStringList& data) { m_arrayParameter = data; }

  // Queues the compare of the program steps [fromStep, toStep] and/or the
  // parameters; the outcome arrives as output lines. 1 when queued.
  int DoCompare(QObject* window, int program, int parameter, int fromStep, int toStep);

  int m_nFromStep = 0;
  int m_nToStep = 0;
  QStringList m_arrayNmemonic;
  QStringList m_arrayRungComment;
  QStringList m_arrayLineComment;
  QStringList m_arrayVariable;
  QStringList m_arrayLabel;
  QStringList m_arrayParameter;

 private:
  CVRKCommManager* m_pManager;
};

class CVRKCommManager : public CObject {
 public:
  // Does no I/O; every pointer may be null.
  CVRKCommManager(int projectId, CVRKDocEntity* document, CVRKDeviceContainer* devices, CVRKAppCommand* catalogue);
  ~CVRKCommManager() override;
  CVRKCommManager(const CVRKCommManager&) = delete;
  CVRKCommManager& operator=(const CVRKCommManager&) = delete;

  // Binds the window for replies and errors: 1, or 0 for a null window.
  virtual int Create(QObject* window);
  // Opens the link within 3 s: 1 when open, else 0 (nothing is shown).
  virtual int Connect();
  // Stops the worker and deletes every queued and unfinished chain; once it
  // returns nothing of this manager reaches any window.
  virtual void DisConnect();

  CVRKOnline* GetClassOnline() { return m_pOnline.get(); }
  CVRKCommDownload* GetClassDownload() { return m_pDownload.get(); }
  CVRKCommUpload* GetClassUpload() { return m_pUpload.get(); }
  CVRKCommCompare* GetClassCompare() { return m_pCompare.get(); }

  QObject* GetWindow() const { return m_pWindow.data(); }
  int GetProjectID() const { return m_nProjectID; }
  void SetProjectID(int id) { m_nProjectID = id; }
  CVRKDocEntity* GetDocEntity() const { return m_pDocEntity; }
  void SetDocEntity(CVRKDocEntity* document) { m_pDocEntity = document; }
  CVRKDeviceContainer* GetOrvane() const { return m_pOrvane; }
  void SetOrvane(CVRKDeviceContainer* devices) { m_pOrvane = devices; }
  CVRKAppCommand* GetAppCommand() const { return m_pAppCommand; }
  void SetAppCommand(CVRKAppCommand* catalogue) { m_pAppCommand = catalogue; }

  // The last known controller mode (31 to 35); 0 until set. The library
  // never changes it.
  int GetPLCMode() const { return m_nPLCMode; }
  void SetPLCMode(int mode) { m_nPLCMode = mode; }
  int IsConnectionOK() const { return m_bConnectionOK; }
  void SetIsConnectionOK(int ok) { m_bConnectionOK = ok ? 1 : 0; }
  int IsDebugMode() const { return m_bDebugMode; }
  int GetDebugMode() const { return m_bDebugMode; }
  void SetDebugMode(int on) { m_bDebugMode = on ? 1 : 0; }
  // Monitoring: a cycle every period (100 ms unless set) while on; on
  // again while on collects the addresses again on the next cycle.
  void MonitorStart(int on);
  void SetMonitorPeriod(int milliseconds);
  int GetMonitorMode() const { return m_bMonitorMode; }
  // Monitoring on and debugging off.
  int IsOnlineEditMode() const { return m_bMonitorMode && !m_bDebugMode ? 1 : 0; }
  // 1 while a chain or job is queued or being sent (never for monitoring).
  virtual int IsWriteCommThread() const;

  // ---- Transport (set before Connect) ----
  // The link to use. Without one, Connect reads COMMUNICATION_SETUP/
  // COMM_KIND of the application profile: "ETHERNET" opens a TCP link to
  // ETHERNET:ETHERNET_PORT (kvsim), anything else talks to the process-wide
  // simulated controller.
  void SetLink(std::unique_ptr<kv::comm::Link> link);
  // The series and type of the project that connects. The controller
  // inside the program becomes a controller of that type when Connect
  // reaches it (a fresh one when it was of another type). Unset, the
  // device map's codes are used when it has both.
  void SetControllerType(int series, int type) {
    m_nControllerSeries = series;
    m_nControllerType = type;
  }
  // Manual mode runs the same engine without a thread: chains are sent and
  // delivered only by pump().
  void SetManualMode(bool manual) { m_bManual = manual; }
  // How long an answer may take; 3000 ms unless set.
  void SetReplyTimeout(int milliseconds) { m_nTimeoutMs = milliseconds; }
  int IsConnected() const { return m_pEngine != nullptr ? 1 : 0; }
  // Manual mode: sends every queued chain and delivers the results; chains
  // that handlers write meanwhile wait for the next pump(). Returns the
  // number of chains delivered.
  int pump();

 protected:
  friend class CVRKOnline;
  friend class CVRKCommDownload;
  friend class CVRKCommUpload;
  friend class CVRKCommCompare;
  friend class kv::comm::DeliveryProxy;

  // Takes the chain (see CVRKOnline::WriteComm).
  virtual int QueueChain(CVRKMakeCommEx* chain, int flag);
  // A job of the download, upload or compare object, named with its
  // arguments, e.g. "DoDownload(window, 0)"; `start` queues it and gives
  // the result.
  virtual int StartJob(const QString& call, const std::function<int()>& start);
  // Hands the chain to the bound window with the message (see above).
  void DeliverToWindow(int message, quintptr wParam, std::unique_ptr<CVRKMakeCommEx> chain);

 private:
  struct CallState;
  class CallScope;
  void DeliverPending();
  void ServeGui();
  void Retire(std::unique_ptr<kv::comm::Engine> engine);
  int StartDownload(QObject* window, int flag);
  int QueueFrames();
  int RunUpload(CVRKCommUpload* upload);
  int StartCompare(QObject* window, int program, int parameter, int fromStep, int toStep);
  // Work on the GUI thread for the jobs (jobs.cpp).
  int BuildFrames(CVRKCommDownload* download, std::shared_ptr<void>& frames, unsigned replyId, QObject* window);
  void InstallMonitor();
  // What the monitoring keeps between two polls (jobs.cpp).
  struct MonitorState;
  int MonitorCollect(MonitorState& state);
  void MonitorValues(const std::vector<int>& addresses, const std::vector<quint32>& values);
  void OutputLine(const QString& line);

  int m_nProjectID;
  CVRKDocEntity* m_pDocEntity;
  CVRKDeviceContainer* m_pOrvane;
  CVRKAppCommand* m_pAppCommand;
  QPointer<QObject> m_pWindow;
  int m_nPLCMode = 0;
  int m_bConnectionOK = 0;
  int m_bDebugMode = 0;
  int m_bMonitorMode = 0;
  bool m_bManual = false;
  bool m_bLinkInjected = false;
  int m_nControllerSeries = 0;
  int m_nControllerType = 0;
  int m_nTimeoutMs = 3000;

  std::unique_ptr<CVRKOnline> m_pOnline;
  std::unique_ptr<CVRKCommDownload> m_pDownload;
  std::unique_ptr<CVRKCommUpload> m_pUpload;
  std::unique_ptr<CVRKCommCompare> m_pCompare;
  std::unique_ptr<kv::comm::Link> m_pLink;
  std::unique_ptr<kv::comm::Engine> m_pEngine;
  std::unique_ptr<kv::comm::DeliveryProxy> m_pProxy;
  // The calls of this manager that hand control to the window (a served
  // GUI call, a delivery, a job's wait): whoever they call may disconnect
  // or delete the manager, so what such a call still uses (its engine and
  // the link under it) lives on in this state until the outermost one
  // returns, and a call looks here, not at the manager, to learn whether
  // the manager is still there.
  std::shared_ptr<CallState> m_pCalls;
  std::shared_ptr<std::atomic<int>> m_pJobs = std::make_shared<std::atomic<int>>(0);
  int m_nMonitorPeriod = 100;
  bool m_bRecollect = false;
  std::shared_ptr<MonitorState> m_pMonitorState;
};

// To the instruction-list editors of a project when it gets a connection:
// lParam the connection.
#include "platform/message_traits.h"

template <> struct kv::MessageTraits<kv::wm::UM_COMM_START> : kv::MessageTypes<kv::NoParam, CVRKCommManager*> {};
