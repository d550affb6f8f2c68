// Inserting and deleting a line through the program container must not grow
// with the program beyond the grid's own line moves and, with a converted
// list, the line shift of the blocks after the line.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

#include "bench/ladder_program.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandTable.h"
#include "foundation/device_map/testing/operand_fixture.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

namespace {

// An instruction list that takes line edits and does nothing else.
class QuietList : public CVRKLadderCmtNMManager {
 public:
  int AddLine(int) override { return 1; }
  int DelLine(int) override { return 1; }
};

void BM_AddDelLine(benchmark::State& state) {
  CVRKLadderEntityContainer program;
  program.SetLadderCmtNMManager(std::make_unique<QuietList>());
  kv::bench::FillContactCoilLines(*program.GetLadderCmtManager(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(program.AddLine(10));
    benchmark::DoNotOptimize(program.DelLine(10));
  }
}
BENCHMARK(BM_AddDelLine)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

// The same with the real instruction list (empty: nothing converted yet).
void BM_AddDelLineRealList(benchmark::State& state) {
  CVRKLadderEntityContainer program;
  kv::bench::FillContactCoilLines(*program.GetLadderCmtManager(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(program.AddLine(10));
    benchmark::DoNotOptimize(program.DelLine(10));
  }
}
BENCHMARK(BM_AddDelLineRealList)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

// The same with the real instruction list converted from the whole program:
// one block per rung, every block after the edited line moving with it.
void BM_AddDelLineConverted(benchmark::State& state) {
  QTemporaryDir dir;
  devmap_test::OperandController devices;
  CVRKAppCommand catalogue;
  CWordArray ids;
  for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) ids.Add(row.wID);
  catalogue.SetManyUseManager(std::make_unique<CVRKManyUseManager>(dir.filePath(QStringLiteral("MNUSECMD.BIN"))));
  catalogue.Create(&ids, &devices.map);
  CVRKLadderEntityContainer program;
  program.SetAppCommand(&catalogue);
  const int lines = static_cast<int>(state.range(0));
  CVRKLadderCmtManager& grid = *program.GetLadderCmtManager();
  kv::bench::FillContactCoilLines(grid, lines);
  // Wired and given devices: every line a rung of its own.
  const int last = grid.GetColumnCount() - 1;
  for (int line = 0; line < lines; ++line) {
    for (int col = 1; col < last; ++col) {
      grid.SetEntity(kv::bench::Placed(kv::bench::ProgramLink(1, 0), line, col), line, col);
    }
    const QString number = QStringLiteral("%1").arg(line % 10, 4, 10, QLatin1Char('0'));
    grid.GetEntity(line, 0)->SetFirstCellFlag(1);
    grid.GetEntity(line, 0)->GetUsedDeviceEntity()->SetDeviceEntity(
        devices.map.GetDeviceEntity(QLatin1Char('X') + number, 0));
    grid.GetEntity(line, last)
        ->GetUsedDeviceEntity()
        ->SetDeviceEntity(devices.map.GetDeviceEntity(QLatin1Char('Y') + number, 0));
  }
  program.AllRefreshRealNmemonic();
  if (program.GetLadderCmtNMManager()->GetBlockCount() < lines) state.SkipWithError("the program did not convert");
  for (auto _ : state) {
    benchmark::DoNotOptimize(program.AddLine(10));
    benchmark::DoNotOptimize(program.DelLine(10));
  }
}
BENCHMARK(BM_AddDelLineConverted)->Arg(1000)->Arg(7990)->Unit(benchmark::kMicrosecond);

}  // namespace
