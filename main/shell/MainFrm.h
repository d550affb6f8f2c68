#pragma once
// The application's main MDI window: menu 128, the toolbars, the status
// panes, the "Output" and "Workspace" bars, the logo as MDI background, the
// auto-save timer, the editors' tool options and the numbered messages the
// libraries send to the main window.
//
// The frame owns the list of open projects, the project steps and the
// project commands; the commands of the "Project(&F)" menu and the recent
// projects go to the project commands through one handler
// (SetProjectCommandHandler replaces it). The "Workspace" bar is the tree
// of the open projects (CVRKProjectExplorer). Until the connection and the
// project documents have their own classes it uses stand-ins: no
// connection, and empty MDI children per document kind
// (main/shell/ProjectWindows.h).
//
// GUI thread only.

#include <QMainWindow>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "main/shell/VRKConnection.h"
#include "main/shell/VRKMonitorDebug.h"
#include "main/views/system_monitor_host.h"

class CLogoMdi;
class CObArray;
class CVRKCommManager;
class CVRKDocEntity;
class CVRKDocManager;
class CVRKExternalPrograms;
class CVRKMdiDocumentRegistry;
class CVRKOutPut;
class CVRKProjectExplorer;
class CVRKToolLadder;
class CVRKProjectCommands;
class CVRKProjectSteps;
class CVRKToolOption;
class CVRKMessageEventInfo;
class QDialog;
class CVRKTransfer;
class QDockWidget;
class QLabel;
class QMenu;
class QPrinter;
class QTimer;
class QToolBar;

class CChildFrame;
class CDiagramClipboardHandler;

namespace kv {
class FileManagerLibrary;
class ProgramViewServices;
class ProjectShell;
}

class CMainFrame : public QMainWindow {
 public:
  // The state the commands' enabling depends on.
  struct CommandState {
    int treeActiveProject = 0;  // the active project of the workspace tree
    int openProjects = 0;
    bool connected = false;
    bool programChildActive = false;  // the active MDI child shows a program
    bool parameterChildActive = false;  // the active MDI child shows parameters
    bool systemMonitorPossible = false;  // an active project while the connection monitors
    kv::OnlineState online = {};  // the Online commands' state
    bool debugFlag = false;       // the connection manager's debug flag
    int activeTypeCode = 0;       // the active project's type code, 0 without one
  };

  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  // ---- Bars and panes ----
  CLogoMdi* logoWindow() const { return logo_; }
  CVRKOutPut* GetOutputBar() const { return output_; }
  QDockWidget* GetWorkspaceBar() const { return workspace_; }
  // The toolbar of the resource id (103, 154, ...), or null.
  QToolBar* GetToolBar(int id) const;
  // The status pane's text: 0 message, 1 system operation mode, 2 insert
  // mode, 3 CAP, 4 NUM, 5 SCRL.
  QString GetPaneText(int pane) const;
  static constexpr int kPanes = 6;

  // ---- Commands ----
  // The action of the command id, or null.
  QAction* GetCommandAction(int id) const;
  // Runs the command as its menu entry does (also when it is disabled).
  void OnCommand(int id);
  // Whether the command is enabled in the state (commands without a rule
  // are enabled).
  static bool IsCommandEnabled(int id, const CommandState& state);
  CommandState GetCommandState() const;
  // Sets every action's enabled and checked state and the texts that
  // follow the state (run when a menu opens and every 200 ms).
  void UpdateCommandStates();

  // The commands of the "Project(&F)" menu and the recent projects (57616
  // to 57619).
  static bool IsProjectCommand(int id);
  // The handler of the project commands; the default runs them through
  // GetProjectCommands().
  using ProjectCommandHandler = std::function<void(int commandId)>;
  void SetProjectCommandHandler(ProjectCommandHandler handler) { projectCommands_ = std::move(handler); }
  // Asks to save every modified project before the window closes: 1 go on,
  // 0 stay open. The default is the project commands' SaveAllModified.
  void SetSaveAllModifiedHandler(std::function<int()> handler) { saveAllModified_ = std::move(handler); }
  int SaveAllModified();

  // ---- Open projects ----
  CVRKDocManager& GetDocManager() const { return *docManager_; }
  CVRKProjectSteps& GetProjectSteps() const { return *steps_; }
  CVRKProjectCommands& GetProjectCommands() const { return *commands_; }
  CVRKProjectExplorer& GetProjectTree() const { return *tree_; }
  CVRKMdiDocumentRegistry& GetDocumentRegistry() const { return *registry_; }
  CVRKDocEntity* GetDocEntity(int projectId) const;
  CVRKDocEntity* GetActiveDocEntity() const;
  int GetActiveProjectID() const;
  void SetActiveProjectID(int projectId);
  int GetProjectCount() const;
  // The connection manager while connected (any project), or null.
  int IsConnected() const;
  CVRKCommManager* GetCommManager() const;

  // ---- System-device monitor ----
  // 33039 opens it on GetCommManager() and the active project; it is
  // destroyed when the frame closes and before its project goes.
  kv::SystemMonitorHost& GetSystemMonitor() { return systemMonitor; }
  // Opens a window of the kind (1 program ... 5 used devices) for the
  // project, titled as the kind's title (the project steps' work).
  int OpenProjectDocument(int projectId, int kind);
  // Brings the project's first window of the kind to the front; 0 when none.
  int ActivateProjectDocument(int projectId, int kind);

  // ---- Insert mode ----
  // 1 insert, 0 overwrite; the frame starts in overwrite mode.
  int GetInsertMode() const { return insertMode_; }
  // Flips the mode, shows "INS" or "OVR" in pane 2 and tells every ladder
  // and instruction-list editor of every program document.
  void ToggleInsertMode();
  // "Overwrite Mode\tInsert" in insert mode, "Insert Mode\tInsert" in
  // overwrite mode.
  static QString InsertModeMenuText(int insertMode);

  // ---- Tool options, font, styles ----
  CVRKToolOption* GetToolOption() const { return toolOption_; }
  void LoadToolOptions();
  int SaveToolOptions();
  // The font dialog; a new face is stored and saved.
  void OnFontSettings();
  // 32769 or 32770; the look in force is stored in the application
  // profile when `store` is set.
  int GetFrameStyle() const { return frameStyle_; }
  void SetFrameStyle(int style, bool store = true);

  // ---- Auto-save ----
  int GetAutoSaveInterval() const { return autoSaveInterval_; }
  // What the timer does: with an interval above 0, auto-save with it.
  void OnTimer(int timerId);
  // Replaces the auto-save call (the default is the open projects'
  // AutoSave); tests record it.
  void SetAutoSaveFunction(std::function<void(int minutes)> autoSave) { autoSave_ = std::move(autoSave); }

  // ---- External programs, help, about ----
  CVRKExternalPrograms& GetExternalPrograms() const { return *programs_; }
  // Reads the programs' images again and puts them on the buttons.
  void LoadExternalPrograms();
  // Opens "Help/Help.chm" of the program folder, or shows its path in a box
  // when it is missing.
  void OnHelp();
  // Replaces how the help file is opened (the default: the desktop's handler).
  void SetHelpOpener(std::function<bool(const QString& path)> opener) { helpOpener_ = std::move(opener); }
  static QString HelpFilePath();
  void OnAbout();

  // ---- Settings library commands ----
  // The settings library is loaded by its stored name for each of these
  // commands and freed after it.
  // Colour settings (32923): the library edits the tool options in place;
  // a result of 1 saves them. Every view is repainted whatever it returns.
  void OnColorSettings();
  // Program checking options (33065).
  void OnExamOptionSettings();
  // External program connection (32850): the buttons' images and paths are
  // read again whatever the dialog returns.
  void OnExternalProgramSettings();
  // The stored name the three commands load; empty restores
  // "VRKUserDialog.dll". Tests load stand-ins under other names.
  void SetUserDialogLibrary(const QString& name);
  QString GetUserDialogLibrary() const { return userDialogLibrary_; }

  // ---- Program windows (MainFrmViews.cpp) ----
  // The program window of the active MDI child and its active view, or null.
  CChildFrame* GetActiveProgramFrame() const;
  QWidget* GetActiveProgramView() const;
  // Every open program window.
  std::vector<CChildFrame*> ProgramFrames() const;
  // Offers the command to the active view of the active child: true when
  // the view ran it.
  bool RouteCommandToView(int id);
  // The views' command states and texts, the detail bar and the function
  // keys (table 129 in a program window, 128 otherwise).
  void UpdateViewCommandStates();
  void UpdateDetailBar();
  // The ladder bar shows the zoom of the active ladder view (100% with no
  // program view active; another view keeps what the slider shows).
  void UpdateZoomBar();
  void SwitchFunctionKeys(bool programWindow);
  bool ProgramFunctionKeys() const { return programKeys_; }
  // Brings the MDI child holding `child` (a project window) to the front;
  // nothing for null or a window of no child.
  void ActivateChild(QWidget* child);
  // A project window is closing: its tab goes with its MDI child.
  void RemoveChildTab(QWidget* child);
  // The application's ladder clipboard handler, shared by every program.
  CDiagramClipboardHandler* GetLadderClipboard() const { return ladderClipboard_.get(); }
  // Replaces the services the program windows use (the frame's own when
  // null); tests record dialogs through their own.
  void SetProgramViewServices(std::unique_ptr<kv::ProgramViewServices> services);

  // ---- Connection and online control ----
  // The connection: Online commands, communication replies and errors, the
  // mode and model queries (MainFrmConnection.cpp).
  CVRKConnection& GetConnection() const { return *connection_; }
  // The connection manager when its project is `projectId`, else null:
  // views and editors learn whether their project is the connected one.
  CVRKCommManager* GetCommManager(int projectId) const;
  // Communication settings (32961).
  void OnCommunicationOption();
  void SetPaneText(int pane, const QString& text);

  // Workspace tree and shell dialogs
  // The tree's "Project Registered Information": the project detail dialog
  // for an open project; when confirmed, the frame keeps the interval for
  // its timer and the open-project list takes interval and undo depth.
  void ProjectDetail(int projectId);
  CVRKToolLadder* GetLadderBar() const { return ladderBar_; }

  // ---- Used-device windows ----
  // 32917's window (document kind 5) and 33097's modal "Status of Used
  // Devices" dialog on the active project (MainFrmUsedDevices.cpp).
  void InstallUsedDeviceWindows();
  void OnUsedDevices();
  // Runs instead of the dialog's exec when set (tests): gets the dialog.
  void SetUsedDevicesDialogRunner(std::function<void(QDialog&)> runner) { usedDevicesRunner_ = std::move(runner); }

  // ---- Variable window ----
  // Document kind 3, and its print commands (MainFrmVariables.cpp).
  void InstallVariableWindows();
  bool RouteVariableWindowCommand(int id);

  // ---- Printer ----
  // The application's printer setting, which every print starts from
  // (MainFrmViews.cpp). Printer Setup (57606) edits it in the page set-up
  // dialog; direct print (57608) prints the active program view on it
  // without a dialog.
  QPrinter* GetPrinter() const { return printer_.get(); }
  void OnPrintSetup();
  void OnFilePrintDirect();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  qintptr OnWindowMessage(int message, quintptr wParam, qintptr lParam, bool& handled);
  void CreateMenus();
  void CreateToolBars();
  void CreateStatusBar();
  void CreateBars();
  // Focus back to the editor when a modal dialog closes (MainFrmFocus.cpp).
  void KeepFocusAcrossDialogs();
  // The program windows' commands in the menus and on the bars
  // (MainFrmMenus.cpp), once every command exists.
  void CompleteMenusAndBars();
  QAction* AddCommand(int id, const QString& text, bool checkable = false);
  QAction* AddBarToggle(int id, int secondId, const QString& text, QWidget* bar);
  QToolBar* AddToolBar(int id, const QString& title);
  void UpdateRecentMenu();
  void RefreshAllViews();
  void SetInsertModeTexts();

  CLogoMdi* logo_;  // the central widget
  CVRKOutPut* output_ = nullptr;
  QDockWidget* workspace_ = nullptr;
  QLabel* panes_[kPanes] = {};
  QMenu* recentMenu_ = nullptr;
  QTimer* autoSaveTimer_ = nullptr;
  QTimer* updateTimer_ = nullptr;
  std::map<int, QAction*> actions_;
  std::map<int, QToolBar*> toolBars_;

  std::unique_ptr<CVRKToolOption> ownToolOption_;  // when the application gave none
  CVRKToolOption* toolOption_ = nullptr;
  CVRKProjectExplorer* tree_;  // the "Workspace" bar, a child of the frame
  // A member, so the monitor goes before the frame's children; declared
  // before the open projects, whose going it is told of.
  kv::SystemMonitorHost systemMonitor{this};
  // The file manager, the projects' project-file library; it outlives them.
  std::unique_ptr<kv::FileManagerLibrary> fileLibrary_;
  std::unique_ptr<CVRKDocManager> docManager_;
  std::unique_ptr<kv::ProjectShell> shell_;
  std::unique_ptr<CVRKProjectSteps> steps_;
  std::unique_ptr<CVRKProjectCommands> commands_;
  CVRKMdiDocumentRegistry* registry_ = nullptr;  // installed as the document registry
  std::unique_ptr<CVRKExternalPrograms> programs_;

  int insertMode_ = 1;
  int autoSaveInterval_ = 0;
  int undoCount_ = 10;
  int frameStyle_ = 0;

  ProjectCommandHandler projectCommands_;
  std::function<int()> saveAllModified_;
  std::function<void(int)> autoSave_;
  std::function<bool(const QString&)> helpOpener_;

  // Settings library commands
  QString userDialogLibrary_;

  // Program windows
  void CreateProgramViewCommands();
  void ApplyFrameAccelerators();
  void SyncProgramViews(int mode, const QWidget* sender, const CVRKMessageEventInfo* info);
  std::unique_ptr<CDiagramClipboardHandler> ladderClipboard_;
  std::unique_ptr<kv::ProgramViewServices> viewServices_;
  std::unique_ptr<QPrinter> printer_;
  bool programKeys_ = false;

  // Mnemonic view: the instruction-list clipboard of every instruction-list
  // editor (its blocks go with the editor of the program they came from).
 public:
  CObArray* GetNmemonicClipboard() { return &nmemonicClipboard_; }

 private:
  CObArray nmemonicClipboard_;

  // Connection and online control
  void CreateOnlineMenu(QMenu* online);
  void CreateConnection();
  void InvalidateProgramViews(int projectId);  // 0: every project
  std::unique_ptr<kv::ConnectionHost> connectionHost_;
  std::unique_ptr<CVRKConnection> connection_;

  // Monitoring and debugging commands (MainFrmMonitorDebug.cpp)
 public:
  CVRKMonitorDebug& GetMonitorDebug() const { return *monitorDebug_; }
  // Where the program and monitoring views are found (null: the frame's
  // own documents).
  void SetMonitorViewSource(kv::MonitorViewSource* views);
  // Services for the views: the debugging library's value change and
  // forced I/O of the devices.
  int ChangeCurrentValue(CObArray* devices);
  int SetEffectIOEntity(CObArray* devices);

 private:
  void CreateMonitorDebug(QMenu* online);
  std::unique_ptr<kv::MonitorDebugHost> monitorDebugHost_;
  std::unique_ptr<CVRKMonitorDebug> monitorDebug_;  // goes before the connection

  // Workspace tree and shell dialogs
  void ConnectWorkspace();
  CVRKToolLadder* ladderBar_ = nullptr;
  std::function<void(QDialog&)> usedDevicesRunner_;  // used-device windows

  // Write, read and compare (MainFrmTransfer.cpp)
 public:
  CVRKTransfer& GetTransfer() const { return *transfer_; }

 private:
  void AddTransferCommands(QMenu* online);
  void CreateTransfer();
  std::unique_ptr<CVRKTransfer> transfer_;
};
