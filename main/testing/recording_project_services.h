#pragma once
// Recording stand-ins for what the open projects and the project commands
// reach: the workspace tree, the project-file library (no dialogs: results
// and chosen files are scripted; informations are filled by the library's
// dialog-free calls), a scripted id generator, the connection and the main
// window's output. Message boxes are scripted and recorded by
// kv::testing::ScopedMessageBoxes (platform/testing/test_support.h).

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <utility>

#include "comm/testing/recording_comm_manager.h"
#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/project_services.h"

namespace kv::testing {

// Records "Rename(id)", "Close(id)", "SetActive(id)".
class RecordingTree : public ProjectTree {
 public:
  void RenameProject(int id) override { calls << QStringLiteral("Rename(%1)").arg(id); }
  void CloseProject(int id) override { calls << QStringLiteral("Close(%1)").arg(id); }
  int GetActiveProjectID() override { return active; }
  void SetActiveProjectID(int id) override {
    active = id;
    calls << QStringLiteral("SetActive(%1)").arg(id);
  }
  // Also "ReplaceAll(id)", "Add(id)", "AddSaved(id)", "Select(id)",
  // "Reselect()", "Refresh()". A project whose id is in `refused` is not
  // taken; Select answers with `selectAnswer` when it is not 0.
  int ReplaceAll(CVRKDocEntity* project) override { return Take(QStringLiteral("ReplaceAll"), project); }
  int AddProject(CVRKDocEntity* project) override { return Take(QStringLiteral("Add"), project); }
  int AddSavedProject(CVRKDocEntity* project) override { return Take(QStringLiteral("AddSaved"), project); }
  int SelectProject(int id) override {
    calls << QStringLiteral("Select(%1)").arg(id);
    active = id;
    return selectAnswer != 0 ? selectAnswer : id;
  }
  int ReselectActiveProject() override {
    calls << QStringLiteral("Reselect()");
    return active;
  }
  void RefreshProjects() override { calls << QStringLiteral("Refresh()"); }

  int active = 0;
  bool refuse = false;  // the next project offered is refused
  int selectAnswer = 0;
  QStringList calls;

 private:
  int Take(const QString& what, CVRKDocEntity* project) {
    calls << QStringLiteral("%1(%2)").arg(what).arg(project != nullptr ? project->GetProjectID() : 0);
    if (refuse) {
      refuse = false;
      return 0;
    }
    return 1;
  }
};

// Save and Save As answer from `results` (1 when empty); on 1 the
// information takes `chosenPath` / `chosenName` when set. Records
// "Save(write)" and "SaveAs(write)".
class RecordingFileLibrary : public ProjectFileLibrary {
 public:
  int ProjectSave(CVRKProjectInfo* info, int write) override { return Answer(info, QStringLiteral("Save"), write); }
  int ProjectSaveAs(CVRKProjectInfo* info, int write) override {
    return Answer(info, QStringLiteral("SaveAs"), write);
  }
  // "Create(series,type)": with `createResult` 1 the library fills the
  // information (FileMGR_ProjectCreate); otherwise it answers that.
  int ProjectCreate(CVRKProjectInfo* info, int series, int type) override {
    calls << QStringLiteral("Create(%1,%2)").arg(series).arg(type);
    if (createResult != 1) return createResult;
    return FileMGR_ProjectCreate(info, series, type);
  }
  // "New()": with `dialogResult` 1 a new project of `newSeries`/`newType`
  // named `newName`, or, when `pickedPath` is set, that existing file.
  int ProjectNew(CVRKProjectInfo* info) override {
    calls << QStringLiteral("New()");
    if (dialogResult != 1) return dialogResult;
    if (!pickedPath.isEmpty()) return FileMGR_ProjectImportOpenEx(pickedPath, info);
    const int made = FileMGR_ProjectCreate(info, newSeries, newType);
    info->SetFileName(newName);
    return made;
  }
  // "ImportNew()": as New.
  int ProjectImportNew(CVRKProjectInfo* info) override {
    calls << QStringLiteral("ImportNew()");
    if (dialogResult != 1) return dialogResult;
    const int made = FileMGR_ProjectCreate(info, newSeries, newType);
    info->SetFileName(newName);
    return made;
  }
  // "Open(preset name)": the preset file when the information names one,
  // else `pickedPath` (the dialog's choice); reads it as the library does.
  int ProjectOpen(CVRKProjectInfo* info) override {
    calls << QStringLiteral("Open(%1)").arg(info->GetFileName());
    if (dialogResult != 1) return dialogResult;
    if (!info->GetFileName().isEmpty()) return kv::filemgr::OpenNamedProject(info);  // as FileMGR_ProjectOpen
    return FileMGR_ProjectImportOpenEx(pickedPath, info);
  }
  // "ImportOpen()": `pickedPath`.
  int ProjectImportOpen(CVRKProjectInfo* info) override {
    calls << QStringLiteral("ImportOpen()");
    if (dialogResult != 1) return dialogResult;
    return FileMGR_ProjectImportOpenEx(pickedPath, info);
  }
  // "ChangePLCType(series,type)" of the current controller: with
  // `changeResult` 1 the information takes the description of
  // `newSeries`/`newType` and the names `changedSeriesName` and
  // `changedTypeName`; otherwise it answers that.
  int ChangePLCType(CVRKProjectInfo* info, int series, int type) override {
    calls << QStringLiteral("ChangePLCType(%1,%2)").arg(series).arg(type);
    if (changeResult != 1) return changeResult;
    if (FileMGR_ProjectCreate(info, newSeries, newType) != 1) return 0;
    info->property->seriesName = changedSeriesName;
    info->property->typeName = changedTypeName;
    info->property->deviceInfoPath =
        QStringLiteral("%1%2\\deviceinfo.xml").arg(newSeries, 2, 16, QLatin1Char('0')).arg(newType, 2, 16, QLatin1Char('0'));
    return 1;
  }

  std::deque<int> results;
  QString chosenPath;
  QString chosenName;
  int createResult = 1;
  int dialogResult = 1;
  int changeResult = 1;
  int newSeries = 130;
  int newType = 'A';
  QString newName = QStringLiteral("NewProject.kvp");
  QString pickedPath;
  QString changedSeriesName;
  QString changedTypeName;
  QStringList calls;

 private:
  int Answer(CVRKProjectInfo* info, const QString& what, int write) {
    calls << QStringLiteral("%1(%2)").arg(what).arg(write);
    int result = 1;
    if (!results.empty()) {
      result = results.front();
      results.pop_front();
    }
    if (result == 1 && !chosenPath.isEmpty()) {
      info->SetPathName(chosenPath);
      info->SetFileName(chosenName);
    }
    return result;
  }
};

// Gives the scripted values in order, then counts up from 100; records the
// seeds.
class ScriptedIdRandom : public ProjectIdRandom {
 public:
  void Seed(qint64 seed) override { seeds.push_back(seed); }
  int Next() override {
    if (values.empty()) return next++;
    const int v = values.front();
    values.pop_front();
    return v;
  }

  std::deque<int> values;
  std::deque<qint64> seeds;
  int next = 100;
};

// The connection: Connect() makes a recording connection manager for a
// project; records "Disconnect(id)" and "OpenFromPlc(flag)".
class RecordingConnection : public ProjectConnection {
 public:
  comm::testing::RecordingCommManager* Connect(CVRKDocEntity* project) {
    manager = std::make_unique<comm::testing::RecordingCommManager>(project->GetProjectID(), project);
    project->SetCommManager(manager.get());
    return manager.get();
  }
  CVRKCommManager* GetCommManager() override { return manager.get(); }
  void Disconnect() override {
    calls << QStringLiteral("Disconnect(%1)").arg(manager ? manager->GetProjectID() : 0);
    if (manager && manager->GetDocEntity() != nullptr) manager->GetDocEntity()->SetCommManager(nullptr);
    manager.reset();
  }
  void ConnectForOpenFromPlc(int flag) override { calls << QStringLiteral("OpenFromPlc(%1)").arg(flag); }

  std::unique_ptr<comm::testing::RecordingCommManager> manager;
  QStringList calls;
};

// The main window's output lines, and "CloseSystemMonitor()".
class RecordingShell : public ProjectShell {
 public:
  void OutputLine(const QString& line) override { lines << line; }
  void CloseSystemMonitor() override { calls << QStringLiteral("CloseSystemMonitor()"); }
  QObject* ReplyWindow() override { return window; }

  QStringList lines;
  QStringList calls;
  QObject* window = nullptr;
};

}  // namespace kv::testing
