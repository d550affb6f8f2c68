// The three download text lists (instructions, line comments, rung
// comments) over the whole step range of programs of 1,000 to 8,000
// instruction-list lines, each instruction on a cell of its own. The list
// is built once, outside the timed loop. Goal: 8,000 lines well under a
// second, and time(8,000) / time(4,000) <= 3 (bounds.txt).

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

#include "bench/cold_caches.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/model/DiagramEntity.h"

namespace {

// Rungs of a load, an AND and an output (three lines), a rung comment
// (one line) before every tenth rung, a Korean line comment on every
// output.
class Program {
 public:
  explicit Program(int lines) {
    int line = 0;
    int rows = 0;
    for (int rung = 0; rows < lines; ++rung) {
      if (rung % 10 == 0) {
        auto* comment = new CVRKBlockNmemonicData;
        comment->SetBlockKind(CVRKBlockNmemonicData::kKindRungComment);
        comment->SetBlockStartLineNo(line);
        comment->SetBlockEndLineNo(line++);
        comment->SetRungComment(QStringLiteral("공정 %1: conveyor start").arg(rung));
        manager.GetBlockNmemonicDataList()->Add(comment);
        ++rows;
      }
      auto* block = new CVRKBlockNmemonicData;
      block->SetBlockKind(CVRKBlockNmemonicData::kKindRung);
      block->SetBlockStartLineNo(line);
      block->SetBlockEndLineNo(line++);
      for (const int id : {0x10, 0x20, 0x40}) {
        auto* data = new CVRKRealNmemonicData;
        data->SetCommandID(id);
        data->SetStepCount(1);
        data->SetDownloadCode(QString::asprintf("%04X02%06X", id, static_cast<unsigned>(rung & 0xFFFF)));
        cells_.push_back(std::make_unique<CDiagramEntity>());
        data->SetDiagramEntity(0, cells_.back().get());
        if (id == 0x40) cells_.back()->SetLineComment(QStringLiteral("출력 %1 motor").arg(rung));
        block->GetRealNmemonicDataList()->Add(data);
        ++rows;
      }
      manager.GetBlockNmemonicDataList()->Add(block);
    }
    manager.RebuildDataList();
  }

  CVRKLadderCmtNMManager manager;

 private:
  std::vector<std::unique_ptr<CDiagramEntity>> cells_;
};

void BM_DownloadTexts(benchmark::State& state) {
  Program program(static_cast<int>(state.range(0)));
  const int last = program.manager.GetLastStepNo();
  QStringList instructions;
  QStringList lineComments;
  QStringList rungComments;
  for (auto _ : state) {
    kv::bench::EvictCaches(state);
    benchmark::DoNotOptimize(program.manager.GetDownloadData(0, last, &instructions));
    benchmark::DoNotOptimize(program.manager.GetDownloadLineComment(0, last, &lineComments));
    benchmark::DoNotOptimize(program.manager.GetDownloadRungComment(0, last, &rungComments));
  }
  state.counters["texts"] =
      static_cast<double>(instructions.size() + lineComments.size() + rungComments.size());
}
BENCHMARK(BM_DownloadTexts)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
