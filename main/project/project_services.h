#pragma once
// What the open projects and the project commands reach outside
// themselves: the workspace tree, the project-file library, the random
// source of project ids, the connection to the controller and the main
// window's own parts (output window, system-device monitor). Each is a
// small interface; the program installs the real ones, tests recording
// fakes (main/testing/recording_project_services.h).

#include <QString>
#include <QtGlobal>

#include <memory>

class CVRKCommManager;
class CVRKDocEntity;
class CVRKProjectInfo;
class QObject;

namespace kv {

// The workspace tree's project operations.
class ProjectTree {
 public:
  virtual ~ProjectTree() = default;
  // Resets the text of the project's node from the project's name.
  virtual void RenameProject(int projectId) = 0;
  // Removes the project's node.
  virtual void CloseProject(int projectId) = 0;
  virtual int GetActiveProjectID() = 0;
  virtual void SetActiveProjectID(int projectId) = 0;

  // The operations of the project steps. The defaults are those of a tree
  // without nodes that takes every project.
  //
  // Shows the project alone (New, Open): 1, or 0 when the tree refuses it.
  virtual int ReplaceAll(CVRKDocEntity* /*project*/) { return 1; }
  // Adds a node for a new or a saved project (Load): 1, or 0 when refused.
  virtual int AddProject(CVRKDocEntity* /*project*/) { return 1; }
  virtual int AddSavedProject(CVRKDocEntity* /*project*/) { return 1; }
  // Selects the project's node and makes it the tree's active project;
  // gives the id of the project now selected (0: none).
  virtual int SelectProject(int projectId) {
    SetActiveProjectID(projectId);
    return projectId;
  }
  // Selects the node of the tree's active project again (after closing);
  // gives the id selected, 0 when none.
  virtual int ReselectActiveProject() { return GetActiveProjectID(); }
  // 1 when the tree holds a node of the project.
  virtual int HasProject(int /*projectId*/) { return 1; }
  // Rewrites the text of every project node (after a change of PLC type).
  virtual void RefreshProjects() {}
};

// The project-file library's calls the open projects use.
class ProjectFileLibrary {
 public:
  virtual ~ProjectFileLibrary() = default;
  virtual int ProjectSave(CVRKProjectInfo* info, int write) = 0;
  virtual int ProjectSaveAs(CVRKProjectInfo* info, int write) = 0;
  virtual int ProjectCreate(CVRKProjectInfo* info, int seriesCode, int typeCode) = 0;
  // The dialogs of the project commands (VRKFileManager.h says what each
  // fills): 1 done, 0 cancelled or failed; ChangePLCType gives 2 when
  // nothing changes.
  virtual int ProjectNew(CVRKProjectInfo* info) = 0;
  virtual int ProjectOpen(CVRKProjectInfo* info) = 0;
  virtual int ProjectImportNew(CVRKProjectInfo* info) = 0;
  virtual int ProjectImportOpen(CVRKProjectInfo* info) = 0;
  virtual int ChangePLCType(CVRKProjectInfo* info, int seriesCode, int typeCode) = 0;
};

// The project-file library the projects use when they are given none: what
// the file manager's widget-free core (file_manager/core/VRKFileManagerCore.h)
// does without a dialog. The program hands its projects the file manager's
// own (kv::FileManagerLibrary, main/shell/FileManagerLibrary.h, which runs
// the dialogs of VRKFileManager); the project library itself links only the
// core, so its tests and fuzz targets load no widgets. ProjectCreate
// is FileMGR_ProjectCreate; ProjectOpen and ProjectSave of information that
// names its file are FileMGR_ProjectOpen and FileMGR_ProjectSave without
// their dialog. Every call that needs a dialog is answered as if the dialog
// was cancelled, without a message: ProjectOpen and ProjectSave without a
// file name, ProjectSaveAs, ProjectNew, ProjectImportNew and
// ProjectImportOpen give 0, ChangePLCType 2 (nothing changes).
class DialogFreeFileLibrary : public ProjectFileLibrary {
 public:
  int ProjectSave(CVRKProjectInfo* info, int write) override;
  int ProjectSaveAs(CVRKProjectInfo* info, int write) override;
  int ProjectCreate(CVRKProjectInfo* info, int seriesCode, int typeCode) override;
  int ProjectNew(CVRKProjectInfo* info) override;
  int ProjectOpen(CVRKProjectInfo* info) override;
  int ProjectImportNew(CVRKProjectInfo* info) override;
  int ProjectImportOpen(CVRKProjectInfo* info) override;
  int ChangePLCType(CVRKProjectInfo* info, int seriesCode, int typeCode) override;
};

// The random numbers of project ids: seeded once per draw, then values of
// 0 to 32767.
class ProjectIdRandom {
 public:
  virtual ~ProjectIdRandom() = default;
  virtual void Seed(qint64 seed) = 0;
  virtual int Next() = 0;
};

// The standard generator.
class StandardIdRandom : public ProjectIdRandom {
 public:
  void Seed(qint64 seed) override { state_ = static_cast<quint32>(seed); }
  int Next() override;

 private:
  quint32 state_ = 1;
};

// A tree that holds nothing, used until the main window installs one.
class NoProjectTree : public ProjectTree {
 public:
  void RenameProject(int) override {}
  void CloseProject(int) override {}
  int GetActiveProjectID() override { return active_; }
  void SetActiveProjectID(int projectId) override { active_ = projectId; }

 private:
  int active_ = 0;
};

// The connection to the controller as the project steps see it. The
// connection issue's code implements it over the main frame's connection
// manager.
class ProjectConnection {
 public:
  virtual ~ProjectConnection() = default;
  // The connection manager, or null while not connected; its project id is
  // the connected project's.
  virtual CVRKCommManager* GetCommManager() = 0;
  // Ends the connection (the Disconnect command's work); afterwards
  // GetCommManager() gives null.
  virtual void Disconnect() = 0;
  // Connects and reads the program from the controller: flag 0 replaces
  // the open projects, 1 adds it as a further project.
  virtual void ConnectForOpenFromPlc(int flag) = 0;
};

// No connection is ever made.
class NoConnection : public ProjectConnection {
 public:
  CVRKCommManager* GetCommManager() override { return nullptr; }
  void Disconnect() override {}
  void ConnectForOpenFromPlc(int) override {}
};

// The main window's parts the project steps use.
class ProjectShell {
 public:
  virtual ~ProjectShell() = default;
  // One line in the output window.
  virtual void OutputLine(const QString& line) = 0;
  // Empties the output window.
  virtual void ClearOutput() {}
  // Destroys the modeless system-device monitor when it is open.
  virtual void CloseSystemMonitor() {}
  // The window that takes the replies of requests the steps send (the
  // main frame).
  virtual QObject* ReplyWindow() { return nullptr; }
};

// Writes nothing.
class NoShell : public ProjectShell {
 public:
  void OutputLine(const QString&) override {}
};

}  // namespace kv
