#pragma once
// The application's project commands: the "Project(&F)" menu. Each command
// id has one member; CVRKKelvarionApp (and the workspace tree's context
// menu) call them. The project-file library runs the dialogs and fills a
// CVRKProjectInfo; the main frame's project steps (CVRKProjectSteps) do
// the rest.
//
//   CVRKProjectCommands commands(&steps, &library);
//   menu->addAction(tr("New Project(&N)"), [&] { commands.OnProjectNew(); });
//   ...or, by id:  commands.OnCommand(32904);
//
// | id            | caption                             | member              |
// |---------------|-------------------------------------|---------------------|
// | 32904         | "New Project(&N)"                   | OnProjectNew        |
// | 32905         | "Open Project(&O)"                  | OnProjectOpen       |
// | 33035         | "Open from PLC"                     | OnOpenFromPlc       |
// | 32906         | "Save Project(&S)"                  | OnProjectSave       |
// | 32800         | "Save Project As(&A)"               | OnProjectSaveAs     |
// | 32907         | "Close Project(&C)"                 | OnProjectClose      |
// | 32979         | "Close all projects"                | OnCloseAllProjects  |
// | 32908         | Load Project: "New Project(&N)"     | OnLoadNewProject    |
// | 32909         | Load Project: "Saved Project(&R)"   | OnLoadSavedProject  |
// | 33036         | Load Project: "Open from PLC"       | OnLoadFromPlc       |
// | 32910         | "Change PLC Type(&C)"               | OnChangePlcType     |
// | 57616 - 57619 | "Recent Projects"                   | OnRecentProject(0-3)|
// | 57665         | "Exit(&X)"                          | SaveAllModified     |
//
// Each member returns 1 when the command did its work and 0 when it was
// cancelled, refused or failed (the user has been told). Exit: the
// framework closes the program only when SaveAllModified gives 1.
//
// GUI thread only. Nothing here throws.

#include <QString>

#include "main/project/project_services.h"
#include "platform/recent_file_list.h"

class CVRKProjectSteps;

class CVRKProjectCommands {
 public:
  enum CommandId {
    kNewProject = 32904,
    kOpenProject = 32905,
    kOpenFromPlc = 33035,
    kSaveProject = 32906,
    kSaveProjectAs = 32800,
    kCloseProject = 32907,
    kCloseAllProjects = 32979,
    kLoadNewProject = 32908,
    kLoadSavedProject = 32909,
    kLoadFromPlc = 33036,
    kChangePlcType = 32910,
    kRecentProjectFirst = 57616,
    kRecentProjectLast = 57619,
    kExit = 57665,
  };
  // Projects open at once at most.
  static constexpr int kMaxProjects = 5;

  // `library` null means the dialog-free one (kv::DialogFreeFileLibrary); the
  // connection is the steps'.
  explicit CVRKProjectCommands(CVRKProjectSteps* steps, kv::ProjectFileLibrary* library = nullptr,
                               kv::RecentFileList recent = kv::RecentFileList());
  ~CVRKProjectCommands();
  CVRKProjectCommands(const CVRKProjectCommands&) = delete;
  CVRKProjectCommands& operator=(const CVRKProjectCommands&) = delete;

  // Runs the command of the id; 0 also for an id that is not a project
  // command (IsProjectCommand tells them apart).
  int OnCommand(int commandId);
  static bool IsProjectCommand(int commandId);

  // New project: asks to save modified projects, runs the new-project
  // dialog, then replaces every open project by the new one (or by the
  // existing file the dialog picked).
  int OnProjectNew();
  // Open project: asks to save, runs the open dialog (or takes the preset
  // recent file), replaces every open project; the path goes to the recent
  // list.
  int OnProjectOpen();
  // Open from PLC: asks to save, then reads the controller's program in
  // place of the open projects (the connection's work).
  int OnOpenFromPlc();
  // Save: the active project into its file; a never-saved one runs Save
  // As. The path goes to the recent list.
  int OnProjectSave();
  // Save As: the save dialog, then the active project under a new id.
  int OnProjectSaveAs();
  // Close: asks about the active project, then closes it.
  int OnProjectClose();
  // Close all: asks about every modified project, then closes them all.
  int OnCloseAllProjects();
  // Load: adds a new or a saved project beside the open ones (at most
  // five: 9149).
  int OnLoadNewProject();
  int OnLoadSavedProject();
  // Load from PLC: reads the controller's program as a further project (at
  // most five: 9149).
  int OnLoadFromPlc();
  // Change PLC type of the active project: 9151 without one; the dialog;
  // 9168 when the program uses a motion instruction the new type lacks;
  // then the project is rebuilt for the new type.
  int OnChangePlcType();
  // Recent project `index` (0 to 3): 9071 when its file is gone, else it
  // is opened as Open does.
  int OnRecentProject(int index);
  // Exit: asks to save every modified project; Cancel gives 0 (the program
  // stays). Otherwise ends the connection, closes all and gives 1.
  int SaveAllModified();

  // The name and path preset for the open dialog; empty except while a
  // recent project is being opened.
  QString GetRecentFileName() const { return recentFileName; }
  QString GetRecentPathName() const { return recentPathName; }

 private:
  int LoadProject(int isNew);
  int RebuildForType(std::unique_ptr<CVRKProjectInfo> info);

  CVRKProjectSteps* steps;
  kv::ProjectFileLibrary* library;
  std::unique_ptr<kv::ProjectFileLibrary> ownLibrary;  // kv::DialogFreeFileLibrary
  kv::RecentFileList recent;
  QString recentFileName;
  QString recentPathName;
};
