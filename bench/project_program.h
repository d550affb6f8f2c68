#pragma once
// The program of the project-file benchmarks: `lines` full-width ladder lines
// plus END in a built project (contacts in columns 0 and 1 and a coil in 39
// bound to their bit devices, links in 2..38), with its instruction list.

#include <QCoreApplication>
#include <QLatin1Char>
#include <QString>
#include <QTemporaryDir>

#include "bench/ladder_program.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "platform/settings.h"

namespace kv::bench {

// The process's application, settings kept in a scratch folder and the tool
// options every project shares; made on the first call. The folder is the
// benchmark's scratch space for files.
inline QTemporaryDir& ProjectBenchScratch() {
  static int argc = 1;
  static char name[] = "project_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir dir;
  static const bool ready = [] {
    kv::setSettingsDirectory(dir.path());
    static CVRKToolOption options;
    CVRKDocEntity::SetSharedToolOption(&options);
    return true;
  }();
  (void)ready;
  return dir;
}

inline void FillProjectProgram(CVRKDocEntity& p, int lines) {
  CVRKDeviceContainer& map = *p.GetDeviceContainer();
  CVRKLadderCmtManager& grid = *p.GetProgramContainer()->GetDataCmt();
  for (int col = 0; col < grid.GetColumnCount(); ++col) {
    delete grid.GetEntity(0, col);
    grid.SetEntity(nullptr, 0, col);
  }
  const auto bitName = [](int n) { return QStringLiteral("M%1").arg(n % 8000, 4, 10, QLatin1Char('0')); };
  FillFullWidthLines(grid, lines, bitName);
  grid.AddEndAppCmd(lines);
  for (int line = 0; line < lines; ++line) {
    for (int col : {0, 1, 39}) {
      CDiagramEntity* cell = grid.GetEntity(line, col);
      if (CVRKDeviceEntity* device = map.GetDeviceEntity(cell->GetName(), 1))
        cell->GetUsedDeviceEntity()->SetDeviceEntity(device);
      cell->SetParent(p.GetProgramContainer());
    }
  }
}

// The instruction list made from the cells.
inline void RebuildProjectList(CVRKDocEntity& p) {
  CVRKLadderCmtNMManager& list = *p.GetProgramContainer()->GetLadderCmtNMManager();
  list.AllRefreshRealNmemonic();
  list.RebuildDataList();
}

}  // namespace kv::bench
