#pragma once
// The main frame's project steps and lookups: asking to save modified
// projects, saving, replacing and adding projects, closing them (ending the
// connection first when it is theirs), opening and bringing to front a
// project's windows by kind, following a changed project id into the
// connection, the variable messages of the editors and the lookups that
// views and dialogs reach a project by. CMainFrame owns one and forwards
// its members of the same names to it.
//
//   CVRKProjectSteps steps(&openProjects, &tree, &library, &connection, &shell);
//   steps.NewProject(std::move(info));      // 1: the project is open and active
//
// The open-project list does the list work; the tree shows the projects and
// the active one; windows are reached through kv::documentRegistry().
// Numbered boxes come from the message catalogue, caption message 100.
//
// GUI thread only. Nothing here throws.

#include <QString>

#include <memory>

#include "main/project/project_services.h"

class CVRKAppCommand;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKDocEntity;
class CVRKDocManager;
class CVRKProjectInfo;

class CVRKProjectSteps {
 public:
  // The output lines of a save, with the project name.
  static QString SavedText(const QString& name);   // "The project has been saved.( %s )"
  static QString FailedText(const QString& name);  // "Failed to save project( %s )"

  // Every link stays with its owner; null ones mean no tree, the dialog-free
  // project-file library (kv::DialogFreeFileLibrary), no connection and no
  // output.
  CVRKProjectSteps(CVRKDocManager* projects, kv::ProjectTree* tree = nullptr,
                   kv::ProjectFileLibrary* library = nullptr, kv::ProjectConnection* connection = nullptr,
                   kv::ProjectShell* shell = nullptr);
  ~CVRKProjectSteps();
  CVRKProjectSteps(const CVRKProjectSteps&) = delete;
  CVRKProjectSteps& operator=(const CVRKProjectSteps&) = delete;

  CVRKDocManager* GetDocManager() const { return projects; }
  kv::ProjectConnection* GetConnection() const { return connection; }
  kv::ProjectShell* GetShell() const { return shell; }

  // ---- Lookups ----
  CVRKDocEntity* GetDocEntity(int projectId) const;
  // The project of the active id, or null.
  CVRKDocEntity* GetActiveDocEntity() const;
  // The project that new documents and most commands act on; 0: none.
  int GetActiveProjectID() const { return activeProjectId; }
  void SetActiveProjectID(int projectId) { activeProjectId = projectId; }
  CVRKDeviceContainer* GetDeviceContainer(int projectId) const;
  CVRKAppCommand* GetAppCommand(int projectId) const;
  int GetProjectCount() const;
  void SelectExplorerProject(int projectId);
  // The connection manager's project id, 0 while not connected.
  int GetConnectedProjectID() const;

  // ---- Asking and saving ----
  // Asks "Do you want to save %s project? " about each modified project (of
  // `projectId`, or every one for -1) and saves it on Yes; a never-saved
  // project runs the save dialog and takes a new id. 1 when every question
  // was answered and every save done; 0 at Cancel or a failed save (the
  // projects asked before stay saved).
  int SaveModifiedProjects(int projectId);
  // Writes the project's sections into its file (its id stays) and reports
  // it in the output window: 1 saved, 0 failed.
  int SaveProject(CVRKDocEntity* project);
  // Saves the project under a new id (the library has chosen the file) and
  // follows the id into the connection and the active id: 1 saved, 0 failed
  // (nothing changed).
  int SaveProjectAs(CVRKDocEntity* project);
  // After a save drew `newId` for `oldId`: the connection takes it (and the
  // controller is told while editing online or debugging) and so does the
  // active id.
  void FollowProjectID(int oldId, int newId);

  // ---- Replacing and adding ----
  // End the connection, close every project without asking and open the
  // one of `info` alone, active, with its program window. New marks it new
  // and modified. 0 when it cannot be made or the tree refuses it (9120,
  // 9121); the project is then deleted.
  int NewProject(std::unique_ptr<CVRKProjectInfo> info);
  int OpenProject(std::unique_ptr<CVRKProjectInfo> info);
  // Add the project of `info` beside the open ones with its program window.
  // Without a connection it becomes active when it is the only one or the
  // user answers Yes to 9163. 0 when it cannot be made or the tree refuses
  // it (it is then deleted).
  int LoadNewProject(std::unique_ptr<CVRKProjectInfo> info);
  int LoadSavedProject(std::unique_ptr<CVRKProjectInfo> info);

  // ---- Closing ----
  // With `disconnect`, the connection ends first; then the open-project
  // list closes the projects (only the connected one with `connectedOnly`),
  // asking with `ask`. Its result.
  int CloseAllProjects(int disconnect, int ask, int connectedOnly);
  // Closes the project (ending the connection first when it is the
  // connected one); the first remaining project becomes active, or none.
  // 0 after 9030 when it is not open.
  int CloseProject(CVRKDocEntity* project);

  // ---- Windows ----
  // Opens a window of the kind (1 program ... 5 used devices) for the
  // project with its title; a program of the mnemonic language opens on its
  // mnemonic tab. Kind 2 needs the project's parameter library: without its
  // file, "<path> The parameter dll file does not exist." and 0. 1 opened.
  int OpenProjectDocument(int projectId, int kind);
  // Brings the project's first window of the kind to the front: 1, or 0
  // when it has none.
  int ActivateProjectDocument(int projectId, int kind);
  // UM_ACTIVATE_PROJECT: fronts the window or opens one. Returns 0.
  int OnActivateProject(int kind, int projectId);
  // UM_VARIABLE_ADDED / UM_VARIABLE_REMOVED: nothing for an unknown id.
  // Return 0.
  int OnVariableAdded(int projectId, CVRKDeviceEntity* device);
  int OnVariableRemoved(int projectId, CVRKDeviceEntity* device);
  // Command 32917: the active project's used-device window to the front, or
  // opened. 1 when one is shown.
  int OnUsedDeviceWindow();

  // ---- For the change of PLC type ----
  // Kind 2: closes the first parameter window and gives 1; else 0.
  int CloseParameterWindow(int kind);
  // Refreshes the tree's project nodes and shows "The PLC type changing
  // work has been completed."; 1.
  int OnPlcTypeChanged();

 private:
  int ReplaceWith(std::unique_ptr<CVRKProjectInfo> info, int isNew);
  int AddBeside(std::unique_ptr<CVRKProjectInfo> info, int isNew);
  // Ends the connection when there is one; the id it had, or 0.
  int Disconnect();
  void Output(const QString& line);
  // The active id follows the tree when its project is gone.
  void SettleActiveProject();
  // After projects were closed and the tree selected its active project
  // again (`reselected`, the id it selected): when that one was closed (a
  // later one kept open by a Cancel), the first open project becomes the
  // active one, in the tree as here.
  void KeepAProjectActive(int reselected);

  CVRKDocManager* projects;
  kv::ProjectTree* tree;
  kv::ProjectFileLibrary* library;
  kv::ProjectConnection* connection;
  kv::ProjectShell* shell;
  std::unique_ptr<kv::NoProjectTree> ownTree;
  std::unique_ptr<kv::ProjectFileLibrary> ownLibrary;  // kv::DialogFreeFileLibrary
  std::unique_ptr<kv::NoConnection> ownConnection;
  std::unique_ptr<kv::NoShell> ownShell;
  int activeProjectId = 0;
};
