#pragma once
// The list of open projects: it creates and deletes the project objects,
// draws project ids, finds a project by id, saves a project under a new id,
// closes projects with or without asking, drives auto-save and keeps the
// window titles of the projects' documents in step with their names and
// modified state.
//
//   CVRKDocManager projects(tree, library, random);   // links, not owned
//   CVRKDocEntity* p = projects.AddSavedProject(std::move(info));
//   if (p == nullptr) { /* the file was refused: nothing was opened */ }
//
// GUI thread only. Nothing here throws.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "main/project/project_services.h"

class CVRKAppCommand;
class CVRKDeviceContainer;
class CVRKDocEntity;
class CVRKProjectInfo;

namespace kv {

// The backup copy of a project's file ("<name>_Backup.kvp" beside it) as it
// stood before a save began. The project-file library makes the copy when
// the file to save is chosen, before the project is written; a save that
// fails after that has changed no file, and Restore puts the copy back as it
// was: its older bytes, or no copy when there was none.
//
//   kv::ProjectBackupGuard backup(project->GetProjectPath());
//   if (library->ProjectSaveAs(info, 0) != 1 || steps->SaveProjectAs(project) != 1) backup.Restore();
class ProjectBackupGuard {
 public:
  // The project's current file (empty for a project without one).
  explicit ProjectBackupGuard(const QString& projectPath);
  void Restore();

 private:
  QString backupPath_;  // as resolved on this system; empty: no backup is made
  bool existed_ = false;
  QByteArray bytes_;
};

}  // namespace kv

class CVRKDocManager {
 public:
  // Window kinds of a project's documents.
  enum Kind { kProgram = 1, kParameter = 2, kVariable = 3, kMonitoring = 4, kDevice = 5 };

  // The links stay with their owners; null ones mean no tree, the
  // dialog-free project-file library (kv::DialogFreeFileLibrary) and the
  // standard generator.
  CVRKDocManager(kv::ProjectTree* tree = nullptr, kv::ProjectFileLibrary* library = nullptr,
                 kv::ProjectIdRandom* random = nullptr);
  ~CVRKDocManager();
  CVRKDocManager(const CVRKDocManager&) = delete;
  CVRKDocManager& operator=(const CVRKDocManager&) = delete;

  void SetProjectTree(kv::ProjectTree* tree);
  // Called with each project just before it is deleted (closed, replaced or
  // rebuilt), while its objects still exist: the main frame destroys the
  // windows that point into it.
  void SetProjectGoingHook(std::function<void(const CVRKDocEntity*)> hook) { projectGoing = std::move(hook); }

  // A fresh id: (r << 16) | (tick & 0xFFFF), r of 15 bits from a generator
  // seeded with the time once per draw; a value that is 0 or that an open
  // project holds takes the generator's next value.
  int NewProjectID();

  // A new project (no file) with a fresh id; null when it cannot be built.
  CVRKDocEntity* AddNewProject(std::unique_ptr<CVRKProjectInfo> info);
  // A project read from its file, then given a fresh id in place of the one
  // read; null, with nothing added, when the file was refused.
  CVRKDocEntity* AddSavedProject(std::unique_ptr<CVRKProjectInfo> info);
  // Deletes every project, then as AddSavedProject.
  CVRKDocEntity* ReplaceProjects(std::unique_ptr<CVRKProjectInfo> info);
  // A new project of the controller through the library (id 0 draws one);
  // null when the library fails.
  CVRKDocEntity* CreateProjectFromInfo(int id, int seriesCode, int typeCode);

  // Rebuilds the project from `info` (a new controller description): the
  // project's sections, made in memory, are read into new objects with the
  // project's id, which take the project's place in the list. The new
  // project, or null, with the old one unchanged, when its sections cannot
  // be made or read.
  CVRKDocEntity* RebuildProject(CVRKDocEntity* project, std::unique_ptr<CVRKProjectInfo> info);

  // Saves the project under a new id into the file its information names
  // (the library has chosen it). 1 on success: the project takes id, name
  // and path, the tree node and the documents follow. 0 when the write
  // failed: the project keeps its id, name and path, and the information
  // gets them back.
  int SaveProject(CVRKDocEntity* project);

  // Closes every project (only the one of `id` with `onlyThis`). With `ask`,
  // a modified project is asked about (9031): Cancel stops with 0 and the
  // rest open; Yes saves it first, and a failed save, or a window of the
  // project that stays open, stops the same way. `closedGiven` tells whether the project of `id` was closed.
  int CloseProjects(int& closedGiven, int id, int ask, int onlyThis);
  // Closes the project's windows and tree node and deletes it (the last
  // one also every document left over); 9030 and 0 when it is not in the
  // list, 0 with the project kept when one of its windows stays open.
  int CloseProject(CVRKDocEntity* project);
  // Deletes it without touching windows or tree; 0 when not in the list.
  int RemoveProject(CVRKDocEntity* project);

  CVRKDocEntity* FindProject(int id) const;
  CVRKDocEntity* GetAt(int index) const;
  int GetCount() const { return static_cast<int>(projects.size()); }
  CVRKAppCommand* GetAppCommand(int id) const;
  CVRKDeviceContainer* GetDeviceContainer(int id) const;

  // Auto-save copies of the modified projects that are due.
  void AutoSave(int minutes);
  void SetAutoSaveMinutes(int minutes) { autoSaveMinutes = minutes; }
  int GetAutoSaveMinutes() const { return autoSaveMinutes; }
  // Every program container takes the depth, and so does every project
  // made later.
  void SetUndoCount(int count);
  int GetUndoCount() const { return undoCount; }
  // The title of every document of an open project, "*" after the name
  // while the project is modified.
  void RefreshTitles();

  // "Program( %s )" and the like for the kind, with "*" when modified.
  static QString DocumentTitle(int kind, const QString& name, int modified);

 private:
  CVRKDocEntity* Append(std::unique_ptr<CVRKDocEntity> project);
  // Closes the windows, then the tree node, and deletes the project: 1, or
  // 0 with everything kept when a window stays open.
  int Close(CVRKDocEntity* project);
  // Asks about one modified project and saves it on Yes: 1 go on and close
  // it, 0 stop.
  int AskAndSave(CVRKDocEntity* project);

  kv::ProjectTree* explorer;
  kv::ProjectFileLibrary* library;
  kv::ProjectIdRandom* random;
  std::unique_ptr<kv::NoProjectTree> ownTree;
  std::unique_ptr<kv::ProjectFileLibrary> ownLibrary;  // kv::DialogFreeFileLibrary
  std::unique_ptr<kv::StandardIdRandom> ownRandom;
  std::vector<std::unique_ptr<CVRKDocEntity>> projects;
  int autoSaveMinutes = 5;
  int undoCount = 10;
  std::function<void(const CVRKDocEntity*)> projectGoing;
};
