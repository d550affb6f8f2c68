#pragma once
// Writing, reading and comparing programs: the main frame's download of the
// connected project, the download and compare data the communication
// library asks for, reading a program into a project (over the frame's
// connection, or over a connection of its own that always ends), the
// variable downloads of online editing and the firmware command.
//
// The frame owns one CVRKTransfer and forwards the Online commands and
// messages of this area to it:
//
//   CVRKTransfer transfer(frame);
//   transfer.OnCommand(32947);     // Download
//   transfer.OnWindowMessage(UM_COMM_DOWNLOAD_DATA, id, 0, result);
//
// GUI thread only.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

#include "main/shell/VRKConnection.h"

class CMainFrame;
class CVRKCommManager;
class CVRKDocEntity;
class CObArray;

namespace kv::transfer_command {
inline constexpr int kDownload = 32947;
inline constexpr int kUpload = 32948;
inline constexpr int kFirmwareDownload = 32960;
}  // namespace kv::transfer_command

// The six arrays of one download or compare.
struct CVRKDownloadTexts {
  QStringList program;
  QStringList rungComments;
  QStringList lineComments;
  QStringList variables;
  QStringList labels;
  QStringList parameters;
};

class CVRKTransfer {
 public:
  using ManagerFactory = std::function<std::unique_ptr<CVRKCommManager>()>;

  explicit CVRKTransfer(CMainFrame* frame);
  ~CVRKTransfer();
  CVRKTransfer(const CVRKTransfer&) = delete;
  CVRKTransfer& operator=(const CVRKTransfer&) = delete;

  // ---- Commands ----
  // Whether `id` is one of this area's commands; `enabled` gets its state
  // in the Online state with the active project's type code (0: none).
  static bool IsCommandEnabled(int id, const kv::OnlineState& state, int activeTypeCode, bool& enabled);
  // Runs the command when it is one of this area's: true, else false.
  bool OnCommand(int id);

  // Download (32947): the program check, the motion steps, then the
  // download object's DoDownload(frame, 0). 1 when the download started.
  int OnOnlineDownload();
  // Upload (32948): the controller's password is read with reply id 1084.
  void OnOnlineUpload();
  // Firmware download (32960).
  void OnFirmwareDownload();

  // ---- Data ----
  // Fills `texts` for the project and step range: 1, 0 for an unknown id.
  int BuildDownloadData(int projectId, int fromStep, int toStep, CVRKDownloadTexts& texts) const;
  // The motion instruction check of a type letter: 1 passes, 0 after 9168.
  int CheckMotionInstructions(CVRKDocEntity* project) const;

  // ---- Reading ----
  // Reads the program into the connected context (after the password
  // check of an upload): 1 when a project received it.
  int UploadIntoProject();
  // Open from PLC: `flag` 0 replaces every project, 1 adds one. The
  // connection is this object's own and always ends.
  void ConnectForOpenFromPlc(int flag);
  int OpenFromPlcUpload(int merge);
  // The open-from-PLC manager while it exists.
  CVRKCommManager* GetOpenFromPlcManager() const { return plcManager_.get(); }

  // ---- Messages ----
  // The messages of this area: true when handled, with the result.
  bool OnWindowMessage(int message, quintptr wParam, qintptr lParam, qintptr& result);
  // The online-edit part of UM_PROGRAM_CHANGED, after the frame refreshed.
  void OnProgramChanged(qintptr flag);

  // ---- Seams ----
  // Makes the open-from-PLC managers; the default makes a CVRKCommManager.
  void SetManagerFactory(ManagerFactory factory) { factory_ = std::move(factory); }
  // The online library the firmware command loads by itself.
  void SetOnlineLibraryName(const QString& name) { onlineLibrary_ = name; }

 private:
  CVRKDocEntity* ConnectedProject() const;
  // UM_CHECK_EXT_SLOTS: the controller's slots (slot and module code as
  // hex text, version as decimal text) against the project's: 1 consistent.
  int CheckExtSlots(const std::vector<QStringList>* controllerSlots) const;
  // UM_EXT_MODULE_TYPE_NAME: `names` holds the input and the output text;
  // `code` (module number and slot) is passed on.
  int ExtModuleTypeName(quint32 code, QString* names) const;
  void OnDownloadVariables(bool insert, int projectId, const CObArray* devices);
  void OnPlcPasswordReply(int replyId, void* chain);
  void EndPlcConnection();
  // Parsing of the upload object's arrays into the project with the
  // progress dialog; 0 after 9161.
  int ParseUpload(CVRKCommManager* manager, CVRKDocEntity* project);
  static void NumberCells(CVRKDocEntity* project);

  CMainFrame* frame_;
  CVRKDownloadTexts downloadTexts_;  // handed to the library by value
  std::unique_ptr<CVRKCommManager> plcManager_;
  int plcMerge_ = 0;
  ManagerFactory factory_;
  QString onlineLibrary_ = QStringLiteral("VRKOnline.dll");
};
