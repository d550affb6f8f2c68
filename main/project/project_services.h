#pragma once
// What the list of open projects reaches outside itself: the workspace
// tree, the project-file library and the random source of project ids.
// Each is a small interface; the program installs the real ones, tests
// recording fakes (main/testing/recording_project_services.h).

#include <QtGlobal>

#include <memory>

class CVRKProjectInfo;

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
};

// The project-file library's calls the open projects use.
class ProjectFileLibrary {
 public:
  virtual ~ProjectFileLibrary() = default;
  virtual int ProjectSave(CVRKProjectInfo* info, int write) = 0;
  virtual int ProjectSaveAs(CVRKProjectInfo* info, int write) = 0;
  virtual int ProjectCreate(CVRKProjectInfo* info, int seriesCode, int typeCode) = 0;
};

// The library itself (VRKFileManager).
class FileManagerLibrary : public ProjectFileLibrary {
 public:
  int ProjectSave(CVRKProjectInfo* info, int write) override;
  int ProjectSaveAs(CVRKProjectInfo* info, int write) override;
  int ProjectCreate(CVRKProjectInfo* info, int seriesCode, int typeCode) override;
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

}  // namespace kv
