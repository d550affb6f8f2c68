#pragma once
// For tests of the frame's monitoring and debugging: program views that
// record what monitoring and the debug display ask of them, and a source
// that hands them out by project id.
//
//   kv::testing::RecordingMonitorViews views;
//   views.projects[7].push_back(std::make_unique<RecordingProgramView>(true));
//   frame->SetMonitorViewSource(&views);

#include <QObject>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "main/shell/VRKMonitorDebug.h"

namespace kv::testing {

// A ladder (or instruction-list) view. It answers `upData` to
// CheckOnlineUpData, appends `addresses` and `devices`, and records the
// rest as "FindPositionView(l,c,k)", "ViewTrace(r,f)" and "Invalidate".
class RecordingProgramView : public MonitorProgramView {
 public:
  explicit RecordingProgramView(bool ladder) : ladder_(ladder) {}
  int CheckOnlineUpData() override { return upData; }
  void GetOnlineUpData(std::vector<quint32>* out, int flag) override {
    calls << QStringLiteral("GetOnlineUpData(%1)").arg(flag);
    out->insert(out->end(), addresses.begin(), addresses.end());
  }
  void GetMonitoringDevice(CObArray* out, int flag) override {
    calls << QStringLiteral("GetMonitoringDevice(%1)").arg(flag);
    for (CObject* device : devices) out->Add(device);
  }
  int IsLadderView() const override { return ladder_ ? 1 : 0; }
  void FindPositionView(int line, int column, int kind) override {
    calls << QStringLiteral("FindPositionView(%1,%2,%3)").arg(line).arg(column).arg(kind);
  }
  void ViewTrace(int row, int flag) override { calls << QStringLiteral("ViewTrace(%1,%2)").arg(row).arg(flag); }
  void InvalidateView() override { ++invalidated; }

  int upData = 0;
  std::vector<quint32> addresses;
  std::vector<CObject*> devices;  // not owned
  QStringList calls;
  int invalidated = 0;

 private:
  bool ladder_;
};

class RecordingMonitorViews : public MonitorViewSource {
 public:
  std::vector<MonitorProgramView*> ProgramViews(int projectId) override {
    std::vector<MonitorProgramView*> found;
    for (const auto& view : projects[projectId]) found.push_back(view.get());
    return found;
  }
  std::vector<QObject*> MonitoringViews(int projectId) override { return monitoring[projectId]; }
  int ActiveProgramViewProject() override { return activeProject; }

  RecordingProgramView* Add(int projectId, bool ladder) {
    projects[projectId].push_back(std::make_unique<RecordingProgramView>(ladder));
    return projects[projectId].back().get();
  }

  std::map<int, std::vector<std::unique_ptr<RecordingProgramView>>> projects;
  std::map<int, std::vector<QObject*>> monitoring;  // not owned
  int activeProject = 0;
};

}  // namespace kv::testing
