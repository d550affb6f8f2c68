// The ladder-to-instruction converter over whole programs of 1,000 to 8,000
// ladder lines of mixed rungs (bench/ladder_program.h): every rung converted
// once into instruction records, with a fresh converter per rung as the
// instruction-list manager does, the records freed. The grid, the device
// map and the catalogue are built outside the timed loop. Goal: linear,
// time(8,000) / time(2,000) <= 5 (bounds.txt).

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "bench/ladder_program.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandTable.h"
#include "foundation/device_map/testing/operand_fixture.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderNmemonicCvtTool.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"

namespace {

struct Setup {
  explicit Setup(int lines) : grid(std::make_unique<CVRKLadderCmtManager>()) {
    CWordArray ids;
    for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) ids.Add(row.wID);
    catalogue.SetManyUseManager(
        std::make_unique<CVRKManyUseManager>(dir.filePath(QStringLiteral("MNUSECMD.BIN"))));
    catalogue.Create(&ids, &devices.map);
    nm.SetAppCommand(&catalogue);
    end = kv::bench::FillMixedProgram(*grid, lines);
    for (int line = 0; line <= end; ++line) {
      for (int col = 0; col < 40; ++col) {
        CDiagramEntity* cell = grid->GetEntity(line, col);
        if (cell == nullptr || cell->GetName().isEmpty()) continue;
        CVRKDeviceEntity* device = devices.map.GetDeviceEntity(cell->GetName(), 1);
        if (device == nullptr) device = devices.map.GetDeviceEntity(cell->GetName(), 0);
        cell->GetUsedDeviceEntity()->SetDeviceEntity(device);
      }
    }
  }

  // Converts every rung once; the number of records made.
  int ConvertAll() {
    int made = 0;
    for (int line = 0; line <= end;) {
      const CVRKLadderCmtLine* l = grid->GetCmtLine(line);
      if (l == nullptr || l->GetLineKind() == 1) {
        ++line;
        continue;
      }
      CVRKLadderNmemonicCvtTool tool(grid.get(), &nm);
      QStringList texts;
      CObArray records;
      tool.GetTovicArrayNmemonicData(texts, records, 0, 1, -1, line, 0, -1);
      made += records.GetSize();
      for (int i = 0; i < records.GetSize(); ++i) delete records.GetAt(i);
      const int next = grid->GetEndBlockLineNo(line) + 1;
      line = next > line ? next : line + 1;
    }
    return made;
  }

  QTemporaryDir dir;
  devmap_test::OperandController devices;
  CVRKAppCommand catalogue;
  CVRKLadderCmtNMManager nm;
  std::unique_ptr<CVRKLadderCmtManager> grid;
  int end = 0;
};

void BM_ConvertRungs(benchmark::State& state) {
  Setup setup(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(setup.ConvertAll());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConvertRungs)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
