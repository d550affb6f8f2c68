#pragma once
// Recording stand-ins for what the list of open projects reaches: the
// workspace tree, the project-file library (no dialogs: results and chosen
// files are scripted) and a scripted id generator.

#include <QString>
#include <QStringList>

#include <deque>
#include <utility>

#include "VRKProjectInfo.h"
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

  int active = 0;
  QStringList calls;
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
  int ProjectCreate(CVRKProjectInfo*, int, int) override { return 0; }

  std::deque<int> results;
  QString chosenPath;
  QString chosenName;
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

}  // namespace kv::testing
